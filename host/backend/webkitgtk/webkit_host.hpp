#pragma once

#include "host/platform/bridge.hpp"
#include "host/platform/host_config.hpp"

namespace fiskora::host::webkitgtk {

// Builds the window and web view, initialises the plugins (in their order),
// loads the page and runs the GTK main loop until the window closes or a
// plugin ends the process. Returns the process's exit code. `startup_error`
// receives why the host could not be built (no display, for instance).
int run_host(HostConfig config, PluginRegistry& plugins, CommandDispatcher commands,
             std::string& startup_error);

} // namespace fiskora::host::webkitgtk
