#include "process_plugin.hpp"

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
        int code = 0;
        if (const auto c = call.args.find("code"); c != call.args.end() && !c->is_null()) {
            if (!c->is_number_integer()) {
                call.respond(Reply::failure("invalid args `code` for command `exit`: expected "
                                            "an integer"));
                return true;
            }
            code = c->get<int>();
        }
        call.respond(Reply::success("null"));
        services_->exit(code);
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
