#pragma once

#include "host/backend/desktop_services.hpp"
#include "host/base/host_op.hpp"

#include <filesystem>
#include <string>

namespace fiskora::host {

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
