#include "paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fiskora::host {

Result<std::filesystem::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home);
    }
    // No usable $HOME (a service account, a stripped environment): ask the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return std::filesystem::path(found->pw_dir);
    }
    return Error{"could not determine the home directory"};
}

namespace {

// The XDG variable when it holds an absolute path (relative values are to be
// ignored), else $HOME joined with the fallback.
Result<std::filesystem::path> xdg_dir(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return std::filesystem::path(value);
    }
    auto home = home_dir();
    if (!home) {
        return Error{home.error()};
    }
    return home.value() / fallback;
}

} // namespace

Result<std::filesystem::path> app_data_dir(std::string_view identifier) {
    auto base = xdg_dir("XDG_DATA_HOME", ".local/share");
    if (!base) {
        return base;
    }
    return base.value() / identifier;
}

Result<std::filesystem::path> app_log_dir(std::string_view identifier) {
    auto base = xdg_dir("XDG_STATE_HOME", ".local/state");
    if (!base) {
        return base;
    }
    return base.value() / identifier / "logs";
}

Result<std::filesystem::path> app_config_dir(std::string_view identifier) {
    auto base = xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!base) {
        return base;
    }
    return base.value() / identifier;
}

Result<std::filesystem::path> app_cache_dir(std::string_view identifier) {
    auto base = xdg_dir("XDG_CACHE_HOME", ".cache");
    if (!base) {
        return base;
    }
    return base.value() / identifier;
}

} // namespace fiskora::host
