#include "app.hpp"

#include "build_config.hpp"
#include "embedded_page.hpp"
#include "external_navigation.hpp"
#include "live_refresh.hpp"
#include "log_plugin.hpp"
#include "page_load_hook.hpp"
#include "setup.hpp"

#include "auto_backup.hpp"
#include "store_guard.hpp"
#include "store_instance.hpp"
#include "store_plugin.hpp"

#include "host/backend/backend.hpp"
#include "host/base/logger.hpp"
#include "host/base/paths.hpp"
#include "host/platform/app_plugin.hpp"
#include "host/platform/host_runtime.hpp"
#include "host/platform/opener_plugin.hpp"
#include "host/platform/path_plugin.hpp"
#include "host/platform/process_plugin.hpp"
#include "src/commands/dispatcher.hpp"
#include "src/config.hpp"
#include "src/db/backup.hpp"
#include "src/db/db_state.hpp"
#include "src/server/firm_mode.hpp"

#if FISKORA_HAS_UPDATER
#include "host/updater/updater_plugin.hpp"
#endif

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace fiskora::app {
namespace {

namespace fs = std::filesystem;

bool has_flag(const std::vector<std::string>& args, std::string_view flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

// The log folder, or why there is none (the log goes to standard output then).
Result<fs::path> start_logging() {
    auto log_dir = host::app_log_dir(config::identifier);
    if (log_dir) {
        host::init_logging(log_dir.value(), config::product_name);
    } else {
        std::cerr << "Logging to standard output only: " << log_dir.error() << '\n';
    }
    return log_dir;
}

// This start's hold on the store: the instance that keeps the store's lock
// (none: running without it), or the exit code when the start ends here.
struct StoreClaim {
    std::unique_ptr<StoreInstance> instance;
    std::optional<int> exit_code;
};

// One program per store, and a damaged store is never written.
StoreClaim claim_store(host::Backend& backend) {
    StoreClaim claim;
    auto folder = host::app_data_dir(config::identifier);
    if (!folder) {
        return claim;
    }
    auto claimed = StoreInstance::claim(folder.value());
    if (!claimed) {
        host::logger("fiskora_core")->warn("Running without the store's lock: {}", claimed.error());
    } else if (!claimed.value()) {
        auto asked = StoreInstance::ask_first_to_show(folder.value(), std::chrono::seconds(10));
        std::cerr << "Fiskora already runs on " << folder.value().string() << ": "
                  << (asked ? std::string("its window was brought to the front") : asked.error())
                  << '\n';
        claim.exit_code = EXIT_SUCCESS;
        return claim;
    } else {
        claim.instance = std::move(claimed).value();
        // Holding the lock, nothing staged in the store's folders is still being written.
        db::remove_stale_temporaries(folder.value(), true);
    }
    claim.exit_code = guard_store_at_start(folder.value(), [&backend](const StartupQuestion& q) {
        return backend.ask_question(q.title, q.text, q.buttons);
    });
    return claim;
}

// Plugins in their order: logger, opener, updater, process, external
// navigation, then the host's own operation groups and the store's. The
// store's plugin is returned: the automatic backup reports through it.
StorePlugin& add_plugins(host::PluginRegistry& plugins, host::Backend& backend,
                         const fs::path& executable, const std::vector<std::string>& args,
                         StoreInstance* instance) {
    const auto& build = build_config();
    plugins.add(std::make_unique<LogPlugin>());
    auto opener_owned = std::make_unique<host::OpenerPlugin>(backend);
    auto& opener = *opener_owned;
    plugins.add(std::move(opener_owned));
#if FISKORA_HAS_UPDATER
    plugins.add(updater::make_updater_plugin(updater::UpdaterSettings{
        std::string(build.update_endpoint), std::string(build.update_public_key),
        std::string(build.version), executable, fs::path(build.update_extra_ca_file)}));
#endif
    plugins.add(std::make_unique<host::ProcessPlugin>(executable, args));
    plugins.add(std::make_unique<ExternalNavigationPlugin>(opener));
    plugins.add(std::make_unique<host::AppPlugin>(std::string(build.version),
                                                  std::string(config::identifier)));
    plugins.add(std::make_unique<host::EventPlugin>());
    auto store_plugin_owned = std::make_unique<StorePlugin>(instance);
    auto& store_plugin = *store_plugin_owned;
    plugins.add(std::move(store_plugin_owned));
    return store_plugin;
}

// A fatal failure of the set-up hook: to standard error and, when there is a
// display, to an error dialog that names the log file.
int report_setup_failure(host::Backend& backend, const std::string& failure,
                         const Result<fs::path>& log_dir) {
    std::cerr << failure << '\n';
    host::logger("fiskora_core")->error("{}", failure);
    if (backend.init()) {
        const auto log_file =
            log_dir ? log_dir.value() / (std::string(config::product_name) + ".log") : fs::path();
        backend.show_error("Error", startup_failure_text(failure, log_file));
    }
    return EXIT_FAILURE;
}

// The folders the page may name through the path plugin, those that exist.
std::map<std::string, fs::path> known_directories(const Result<fs::path>& log_dir) {
    std::map<std::string, fs::path> directories{{"temp", fs::temp_directory_path()}};
    const std::pair<const char*, Result<fs::path>> known[] = {
        {"appData", host::app_data_dir(config::identifier)},
        {"appCache", host::app_cache_dir(config::identifier)},
        {"appLog", log_dir},
        {"home", host::home_dir()},
    };
    for (const auto& [name, folder] : known) {
        if (folder) {
            directories.emplace(name, folder.value());
        }
    }
    return directories;
}

// The window, the embedded page and the web view's folders under `app_data`.
host::HostConfig window_config(const fs::path& app_data, bool automation) {
    host::HostConfig host_config;
    host_config.app_name = std::string(config::product_name);
    host_config.window.label = "main";
    host_config.window.title = std::string(config::window_title);
    host_config.window.app_id = std::string(config::identifier);
    host_config.window.width = 1400;
    host_config.window.height = 918;
    host_config.window.resizable = true;
    // The page's light background, so the first frame does not flash.
    host_config.window.background_rgb[0] = 0.973;
    host_config.window.background_rgb[1] = 0.980;
    host_config.window.background_rgb[2] = 0.984;
    host_config.window.icon_png = window_icon_png();
    host_config.assets = embedded_page();
    const auto web_folders = make_web_folders(app_data);
    host_config.web_data_dir = web_folders.data;
    host_config.web_cache_dir = web_folders.cache;
    host_config.dialog_folder_file = app_data / "last-folder";
    host_config.automation = automation;
    host_config.on_page_load = page_load_hook;
    host_config.on_asset_miss = [](const std::string& message) {
        host::logger("fiskora_host")->debug("{}", message);
    };
    return host_config;
}

} // namespace

int run(int argc, char** argv) {
    // Read once, now: after a self-update /proc/self/exe names a deleted file.
    const auto executable = host::current_executable_path();
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const auto& build = build_config();
    // Answered before anything is opened, so that scripts and support can ask any copy.
    if (has_flag(args, "--version")) {
        std::cout << config::product_name << ' ' << build.version << '\n';
        return 0;
    }
    const bool automation = build.automation && has_flag(args, "--automation");
    const auto log_dir = start_logging();

    // Kept until the process ends, like the host built on it: worker threads
    // (the logger's, the updater's) may still post to it while the process winds down.
    auto& backend = *host::make_backend().release();

    auto store = claim_store(backend);
    if (store.exit_code) {
        return *store.exit_code;
    }
    host::PluginRegistry plugins;
    auto& store_plugin = add_plugins(plugins, backend, executable, args, store.instance.get());

    // The set-up hook runs before the window exists, on a thread of its own
    // while the main thread opens the display (the longer of the two).
    host::AppState state;
    // The local file's daily backup, in firm mode too: it is what the program falls back to.
    auto auto_backup = std::make_shared<AutoBackup>(
        [&store_plugin](const std::string& message) { store_plugin.backup_failed(message); });
    std::optional<std::string> setup_failure;
    std::thread setup([&state, &setup_failure, &auto_backup] {
        setup_failure = run_setup(state);
        if (auto* firm = setup_failure ? nullptr : state.try_get<server::FirmMode>()) {
            auto_backup->at_start(firm->local());
        }
    });
    const auto display = backend.init();
    setup.join();
    if (setup_failure) {
        return report_setup_failure(backend, *setup_failure, log_dir);
    }
    auto* firm = state.try_get<server::FirmMode>();
    if (firm == nullptr) {
        std::cerr << "Failed to initialize database: no store after set-up\n";
        return EXIT_FAILURE;
    }

    auto directories = known_directories(log_dir);
    // The set-up hook has made the data folder, so appData is known here.
    auto host_config = window_config(directories["appData"], automation);
    plugins.add(std::make_unique<host::PathPlugin>(directories));
    // Other people's saves on the firm's server, told to the page while it is in use.
    auto live_owned = std::make_unique<LiveRefreshPlugin>();
    auto& live = *live_owned;
    plugins.add(std::move(live_owned));
    firm->on_switch(
        [&live](std::shared_ptr<server::ServerStore> store) { live.watch(std::move(store)); });

    // The command table: every call goes to the core's dispatcher with the
    // store in use, on the host's one command worker. A switch of store
    // (set_firm_settings) takes effect from the next command; the state a
    // command started on is kept until it ends.
    auto commands = [firm, auto_backup](std::string_view name, const nlohmann::json& arguments) {
        const auto db = firm->active();
        auto reply = commands::dispatch(*db, name, arguments);
        if (db.get() == &firm->local()) {
            auto_backup->after_command(*db, name, reply.ok);
        }
        return reply;
    };

    if (!display) {
        std::cerr << "error while running the application: " << display.error() << '\n';
        return EXIT_FAILURE;
    }
    return host::run_host(backend, std::move(host_config), plugins, std::move(commands));
}

} // namespace fiskora::app
