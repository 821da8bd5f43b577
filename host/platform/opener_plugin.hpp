#pragma once

#include "host/base/host_op.hpp"
#include "host/base/result.hpp"

#include <filesystem>
#include <string>

namespace fiskora::host {

// The system's default handlers, as the backend reaches them.
class SystemOpener {
public:
    virtual ~SystemOpener() = default;
    // "" on success, else the failure text.
    virtual std::string open_uri(const std::string& uri) = 0;
    // The escaped file: address of an absolute path.
    virtual Result<std::string> file_uri(const std::filesystem::path& path) const = 0;
};

// "plugin:opener|open_url" {url} for http, https, mailto and tel addresses, and
// "plugin:opener|reveal_item_in_dir" {path} (opens the folder that holds it).
class OpenerPlugin : public Plugin {
public:
    explicit OpenerPlugin(SystemOpener& system) : system_(system) {}
    std::string_view name() const override { return "opener"; }
    bool handle(OpCall& call) override;
    // The same path the page's call takes, for the host's own use.
    std::string open_url(const std::string& url);

private:
    SystemOpener& system_;
};

} // namespace fiskora::host
