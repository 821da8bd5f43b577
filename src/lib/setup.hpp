#pragma once

#include "host/base/app_state.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace fiskora::app {

// The set-up hook: resolves the data folder, opens the store, places DbState
// in `state` and logs "Application setup complete". On failure: the text for
// standard error ("Failed to get app data dir: ..." or "Failed to initialize
// database: ...").
std::optional<std::string> run_setup(host::AppState& state);

// The start-up failure dialog's text: the failure, then where the log file is
// (nothing about it when there is none).
std::string startup_failure_text(const std::string& failure, const std::filesystem::path& log_file);

} // namespace fiskora::app
