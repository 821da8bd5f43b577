#pragma once

#include "host/base/host_op.hpp"

#include <functional>
#include <string>

namespace fiskora::host {

// Opens an address with the system's default handler; "" on success, else the
// failure text. The backend supplies it (GIO, no shell).
using UriLauncher = std::function<std::string(const std::string& uri)>;

// "plugin:opener|open_url" {url} for http, https, mailto and tel addresses, and
// "plugin:opener|reveal_item_in_dir" {path} (opens the folder that holds it).
class OpenerPlugin : public Plugin {
public:
    explicit OpenerPlugin(UriLauncher launcher) : launcher_(std::move(launcher)) {}
    std::string_view name() const override { return "opener"; }
    bool handle(OpCall& call) override;
    // The same path the page's call takes, for the host's own use.
    std::string open_url(const std::string& url);

private:
    UriLauncher launcher_;
};

} // namespace fiskora::host
