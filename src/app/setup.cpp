/*
 * Prepares what the program needs before its window: the opened store and firm mode, placed in the
 * shared state, and the web view's private folders. It also words the message for a failed start.
 */
#include "setup.hpp"

#include "host/base/logger.hpp"
#include "host/base/paths.hpp"
#include "host/base/private_files.hpp"
#include "src/config.hpp"
#include "src/db/db_state.hpp"
#include "src/db/store.hpp"
#include "src/server/firm_mode.hpp"

namespace fiskora::app {

std::optional<std::string> run_setup(host::AppState& state) {
    auto folder = host::app_data_dir(config::identifier);
    if (!folder) {
        return "Failed to get app data dir: " + folder.error();
    }
    auto connection = db::open_store(folder.value());
    if (!connection) {
        return "Failed to initialize database: " + connection.error();
    }
    // Shared because both the state and FirmMode receive it. The failure returns come earlier, so
    // a failed set-up places nothing in the state.
    auto local = std::make_shared<DbState>(std::move(connection).value());
    state.manage(local);
    // Firm mode's settings beside the program's other settings; without a
    // config folder, in the data folder.
    const auto config_folder = host::app_config_dir(config::identifier);
    auto firm = std::make_shared<server::FirmMode>(
        local,
        (config_folder ? config_folder.value() : folder.value()) / server::firm_settings_file_name,
        &server::make_desktop_keyring);
    // Started before it is placed in the state, so whoever finds it there finds it started.
    firm->start();
    state.manage(firm);
    host::logger("fiskora_core")->info("Application setup complete");
    return std::nullopt;
}

WebFolders make_web_folders(const std::filesystem::path& data_dir) {
    WebFolders folders{data_dir / "webview", {}};
    const auto cache = host::app_cache_dir(config::identifier);
    // With data_dir "/d" and no cache folder, data is "/d/webview" and cache is
    // "/d/webview/cache".
    folders.cache = cache ? cache.value() / "webview" : folders.data / "cache";
    for (const auto& folder : {folders.data, folders.cache}) {
        // A failure is only logged; the paths are returned all the same.
        if (const auto ec = host::make_private_folder(folder)) {
            host::logger("fiskora_host")
                ->warn("The web view's folder {} cannot be made private: {}", folder.string(),
                       ec.message());
        }
    }
    return folders;
}

std::string startup_failure_text(const std::string& failure,
                                 const std::filesystem::path& log_file) {
    if (log_file.empty()) {
        return failure;
    }
    return failure + "\n\nLog file: " + log_file.string();
}

} // namespace fiskora::app
