#pragma once

#include <string_view>

namespace fiskora::host {

// Names of the script message handlers the start-up script posts to.
inline constexpr std::string_view bridge_handler_name = "fiskora";
inline constexpr std::string_view ready_handler_name = "fiskora_ready";

// Runs at document start in every page, before the page's own script: the
// desktop flag, the global script interface (invoke/listen/unlisten and the
// host's __dispatch), the cookie store for the custom-scheme origin, and the
// "ready" signal that releases queued host events.
std::string_view bridge_script();

// The opener's link clicks: a primary click on a link to an http(s), mailto or
// tel address that would open a new window (target _blank, Ctrl or Shift) is
// cancelled and handed to the opener instead.
std::string_view link_click_script();

} // namespace fiskora::host
