#pragma once

#include "host/platform/bridge.hpp"
#include "host/platform/opener_plugin.hpp"

#include <string>

namespace fiskora::app {

// The program's own plugin: carries the navigation hook and nothing else.
// Web, mail and telephone addresses of other hosts never load in the window;
// they go to the system's default handler through the opener. Local files
// never load in it either.
class ExternalNavigationPlugin : public host::Plugin, public host::NavigationGuard {
public:
    explicit ExternalNavigationPlugin(host::OpenerPlugin& opener) : opener_(opener) {}
    std::string_view name() const override { return "external-navigation"; }
    bool handle(host::OpCall&) override { return false; }
    bool allow_navigation(std::string_view url) override;

private:
    host::OpenerPlugin& opener_;
};

} // namespace fiskora::app
