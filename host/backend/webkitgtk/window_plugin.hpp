#pragma once

#include "host/base/host_op.hpp"

#include <gtk/gtk.h>

#include <string>

namespace fiskora::host::webkitgtk {

// "plugin:window|..." and "plugin:webview|...": queries about the one window.
// Nothing here moves, resizes, shows, hides or closes it.
class WindowPlugin : public Plugin {
public:
    WindowPlugin(GtkWindow* window, std::string label)
        : window_(window), label_(std::move(label)) {}
    std::string_view name() const override { return "window"; }
    bool handle(OpCall& call) override;

private:
    GtkWindow* window_;
    std::string label_;
};

} // namespace fiskora::host::webkitgtk
