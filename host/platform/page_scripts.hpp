#pragma once

#include <string>
#include <string_view>

namespace fiskora::host {

// Puts value in place of name in one of the scripts from ui/bridge, where
// host-scripts.d.ts declares the names the host fills in. Throws
// std::logic_error unless name occurs exactly once.
void fill_in(std::string& script, std::string_view name, std::string_view value);

// Runs at document start in the top frame, before the page's own script: the
// desktop flag, the global script interface (invoke/listen/unlisten and the
// host's __dispatch), the cookie store for the custom-scheme origin, and the
// "ready" signal that releases queued host events. `channel_script` is the
// backend's side of the message channel (Backend::channel_script). The first
// listener of an event and the last one leaving are told to the host
// ("plugin:event|listen" / "unlisten").
std::string bridge_script(std::string_view channel_script);

// The opener's link clicks: a primary click on a link to an http(s), mailto or
// tel address that would open a new window (target _blank, Ctrl or Shift) is
// cancelled and handed to the opener instead.
std::string_view link_click_script();

} // namespace fiskora::host
