#pragma once

#include <string>
#include <string_view>

namespace fiskora::host::webkitgtk {

// The script world that holds the bridge's message handlers. Nothing of the
// page's own world, and nothing in a subframe, can reach them.
inline constexpr const char* bridge_world = "fiskora-bridge";
inline constexpr const char* call_handler = "fiskora";
inline constexpr const char* ready_handler = "fiskora_ready";

// The page's side of the channel (Backend::channel_script): dispatches each
// call on the page's own window, where the bridge world picks it up.
std::string page_channel_script();

// Runs in the bridge world of the top frame at document start: takes calls
// dispatched on the top window on the application's origin, hands them to
// the call handler and dispatches the reply back.
std::string bridge_world_script();

// The two scripts' text as in ui/bridge, compiled in by the build
// (cmake/embed_script.cmake). Each names APP_ORIGIN once, which the
// functions above fill in.
namespace sources {
extern const std::string_view page_channel_script;
extern const std::string_view bridge_world_script;
} // namespace sources

} // namespace fiskora::host::webkitgtk
