#pragma once

#include "host/base/app_state.hpp"

#include <optional>
#include <string>

namespace fiskora::app {

// The set-up hook: resolves the data folder, opens the store, places DbState
// in `state` and logs "Application setup complete". On failure: the text for
// standard error ("Failed to get app data dir: ..." or "Failed to initialize
// database: ...").
std::optional<std::string> run_setup(host::AppState& state);

} // namespace fiskora::app
