#pragma once

#include "host/base/result.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

// Where the firm's server is: kept in a small file of the program's config
// folder (0600). The password is never in it: it lives in the desktop keyring.
namespace fiskora::server {

struct FirmSettings {
    std::string mode = "local"; // "local" | "server"
    std::string server;         // host name, address, or a socket folder (starts with '/')
    int port = 5432;
    std::string database;
    std::string user;
    std::string tls = "prefer"; // "prefer" | "require" | "verify-full"

    bool operator==(const FirmSettings&) const = default;
};

inline constexpr const char* firm_settings_file_name = "firm.json";

// The settings from a command's arguments or the file: unknown members are
// ignored, a missing one keeps its default. The Indonesian text of the first
// bad field otherwise. `need_server`: server, database and user must be given
// (the mode is then not read).
Result<FirmSettings> parse_firm_settings(const nlohmann::json& value, bool need_server);

nlohmann::json firm_settings_json(const FirmSettings& settings);

// The file's settings; defaults (local) when there is no file.
Result<FirmSettings> load_firm_settings(const std::filesystem::path& file);

// Written to a temporary file beside it (0600) and renamed over it, so a
// crash leaves the old file or the new one, never half of one.
Result<Unit> save_firm_settings(const std::filesystem::path& file, const FirmSettings& settings);

// The libpq connection string of the settings, every value quoted. The
// password is not part of it.
std::string firm_conninfo(const FirmSettings& settings, int connect_timeout_seconds = 10);

} // namespace fiskora::server
