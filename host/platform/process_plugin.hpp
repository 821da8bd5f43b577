#pragma once

#include "host/base/host_op.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fiskora::host {

// Starts a program without waiting for it; "" on success, else the failure text.
using ProgramSpawner =
    std::function<std::string(const std::filesystem::path&, const std::vector<std::string>&)>;

// The default spawner: posix_spawn, no shell, the environment inherited.
std::string spawn_detached(const std::filesystem::path& program,
                           const std::vector<std::string>& args);

// The running executable's path, read once at start-up: after a self-update
// /proc/self/exe names a deleted file while the new one sits at this path.
std::filesystem::path current_executable_path();

// "plugin:process|exit" {code} and "plugin:process|restart".
class ProcessPlugin : public Plugin {
public:
    ProcessPlugin(std::filesystem::path executable, std::vector<std::string> args,
                  ProgramSpawner spawner = spawn_detached)
        : executable_(std::move(executable)), args_(std::move(args)), spawner_(std::move(spawner)) {
    }
    std::string_view name() const override { return "process"; }
    void init(HostServices& services) override { services_ = &services; }
    bool handle(OpCall& call) override;

private:
    std::filesystem::path executable_;
    std::vector<std::string> args_; // without argv[0]
    ProgramSpawner spawner_;
    HostServices* services_ = nullptr;
};

} // namespace fiskora::host
