#pragma once

#include "host/base/app_state.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace fiskora::app {

// The set-up hook: resolves the data folder, opens the store, places DbState
// (the local file) and server::FirmMode (the store the commands run on: the
// firm's server in firm mode) in `state` and logs "Application setup complete". On failure: the
// text for standard error ("Failed to get app data dir: ..." or "Failed to initialize database:
// ...").
std::optional<std::string> run_setup(host::AppState& state);

// The web view's own folders: its data in the data folder and its cache in
// the cache folder, each "webview" (the cache inside the data one when there
// is no cache folder). Both are made here, every folder on the way with them,
// 0700 whatever the umask, before the web view starts: left to the web
// engine they would come out with the umask's modes.
struct WebFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
};
WebFolders make_web_folders(const std::filesystem::path& data_dir);

// The start-up failure dialog's text: the failure, then where the log file is
// (nothing about it when there is none).
std::string startup_failure_text(const std::string& failure, const std::filesystem::path& log_file);

} // namespace fiskora::app
