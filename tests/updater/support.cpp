#include "support.hpp"

#include "host/updater/minisign.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fiskora::updater::testing {

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(FISKORA_UPDATER_FIXTURES) / name;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string public_key_setting(const std::string& pub_file) {
    return base64_encode(read_file(fixture(pub_file)));
}

UpdateServer::UpdateServer(const std::filesystem::path& root, const std::string& cert_name) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::string cert = fixture(cert_name + ".crt");
    std::string key = fixture(cert_name + ".key");
    std::string root_text = root;
    std::vector<std::string> args = {FISKORA_NODE, FISKORA_UPDATE_SERVER, root_text, cert, key};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int rc = posix_spawn(&pid_, FISKORA_NODE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start the update server");
    }
    FILE* stream = fdopen(out[0], "r");
    char line[128] = "";
    bool ready = fgets(line, sizeof line, stream) && std::sscanf(line, "listening %d", &port_) == 1;
    fclose(stream);
    if (!ready) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the update server did not start");
    }
}

UpdateServer::~UpdateServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::string UpdateServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void FakeHost::post_to_main(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(fn));
    }
    posted_.notify_one();
}

bool FakeHost::pump_until(const std::function<bool()>& done, int timeout_seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (!done()) {
        std::function<void()> fn;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, deadline, [this] { return !work_.empty(); })) {
                return false;
            }
            fn = std::move(work_.front());
            work_.pop_front();
        }
        fn();
    }
    return true;
}

} // namespace fiskora::updater::testing
