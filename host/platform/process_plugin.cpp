#include "process_plugin.hpp"

#include "host/base/args.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace fiskora::host {

std::string spawn_detached(const std::filesystem::path& program,
                           const std::vector<std::string>& args) {
    std::vector<std::string> argv_text;
    argv_text.push_back(program.string());
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        return "Failed to start " + program.string() + ": " + std::strerror(rc);
    }
    return {};
}

std::filesystem::path current_executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

bool ProcessPlugin::handle(OpCall& call) {
    if (call.name == "plugin:process|exit") {
        auto code = CommandArgs("exit", call.args).optional_i32("code");
        if (!code) {
            call.respond(Reply::failure(code.error()));
            return true;
        }
        call.respond(Reply::success("null"));
        services_->exit(code.value().value_or(0));
        return true;
    }
    if (call.name == "plugin:process|restart") {
        if (executable_.empty()) {
            call.respond(Reply::failure("Cannot restart: the executable's path is unknown"));
            return true;
        }
        if (auto error = spawner_(executable_, args_); !error.empty()) {
            call.respond(Reply::failure(std::move(error)));
            return true;
        }
        call.respond(Reply::success("null"));
        services_->exit(0);
        return true;
    }
    return false;
}

} // namespace fiskora::host
