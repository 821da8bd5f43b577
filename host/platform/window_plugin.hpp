#pragma once

#include "host/base/host_op.hpp"

#include <string>

namespace fiskora::host {

class Backend;

// "plugin:window|..." and "plugin:webview|...": queries about the one window.
// Nothing here moves, resizes, shows, hides or closes it.
class WindowPlugin : public Plugin {
public:
    WindowPlugin(Backend& backend, std::string label)
        : backend_(backend), label_(std::move(label)) {}
    std::string_view name() const override { return "window"; }
    bool handle(OpCall& call) override;

private:
    Backend& backend_;
    std::string label_;
};

} // namespace fiskora::host
