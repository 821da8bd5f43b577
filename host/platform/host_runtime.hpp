#pragma once

#include "host/backend/backend.hpp"
#include "host/platform/bridge.hpp"
#include "host/platform/host_config.hpp"

#include <chrono>
#include <string_view>

namespace fiskora::host {

// What the window manager's close request asks the page. True (or no
// answer: a hung page) closes the window, false keeps it open.
inline constexpr std::string_view close_guard_script =
    "return window.__fiskoraCanClose ? window.__fiskoraCanClose() : true;";
inline constexpr std::chrono::milliseconds close_guard_timeout{3000};

// Runs the program's one window on `backend` (already initialised): builds
// the window, adds the window, dialog and print plugins after the program's
// own, initialises the plugins in their order, loads the page and
// runs the main loop until the window closes or a plugin ends the process.
// Commands run on one worker thread (see CallOrder), which is stopped before
// this returns. Returns the process's exit code.
int run_host(Backend& backend, HostConfig config, PluginRegistry& plugins,
             CommandDispatcher commands);

} // namespace fiskora::host
