#pragma once

#include "host/base/host_op.hpp"
#include "tests/support/temp_dir.hpp"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace fiskora::updater::testing {

// Keys, certificates and the signed release file, made at build time.
std::filesystem::path fixture(const std::string& name);
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& contents);
// The configured-key form: Base64 of the public-key file.
std::string public_key_setting(const std::string& pub_file);

using fiskora::testing::TempDir;

// The release host (tests/e2e/update-server.mjs) in a child process.
class UpdateServer {
public:
    UpdateServer(const std::filesystem::path& root, const std::string& cert_name = "server");
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;
    // https://127.0.0.1:<port><path>
    std::string url(const std::string& path) const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Plays the host's main thread: posted work queues up until the test pumps it.
class FakeHost : public host::HostServices {
public:
    void post_to_main(std::function<void()> fn) override;
    void emit(std::string_view, std::string) override {}
    void exit(int) override {}
    // Runs posted work until `done` holds; false after the timeout.
    bool pump_until(const std::function<bool()>& done, int timeout_seconds = 60);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> work_;
};

} // namespace fiskora::updater::testing
