#pragma once

#include "host/base/host_op.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace fiskora::host {

// "plugin:path|...": string operations on POSIX paths, and the program's
// known folders by name ("appData", "appLog", "appCache", "home", "temp").
class PathPlugin : public Plugin {
public:
    explicit PathPlugin(std::map<std::string, std::filesystem::path> directories)
        : directories_(std::move(directories)) {}
    std::string_view name() const override { return "path"; }
    bool handle(OpCall& call) override;

private:
    std::map<std::string, std::filesystem::path> directories_;
};

} // namespace fiskora::host
