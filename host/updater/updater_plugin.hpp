#pragma once

#include "host/base/host_op.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace fiskora::updater {

struct UpdaterSettings {
    std::string
        endpoint; // https://host/updates/latest.json; empty: "no update endpoint configured"
    std::string public_key;      // Base64 of a minisign public-key file (comment line + key line)
    std::string current_version; // e.g. "0.0.1"
    std::filesystem::path executable_path; // the file that an install replaces
    std::filesystem::path extra_ca_file;   // test builds only: a CA trusted in addition
};

// Operations "plugin:updater|check", "|download", "|install" and
// "|download_and_install". Network and file work runs on the plugin's own
// worker thread, one call at a time; answers and channel messages are posted
// to the main thread.
std::unique_ptr<fiskora::host::Plugin> make_updater_plugin(UpdaterSettings settings);

} // namespace fiskora::updater
