#pragma once

#include "result.hpp"

#include <filesystem>
#include <string_view>

namespace fiskora::host {

// $HOME when it is an absolute path, else the user database's home folder.
Result<std::filesystem::path> home_dir();
// ${XDG_DATA_HOME:-$HOME/.local/share}/<identifier>
Result<std::filesystem::path> app_data_dir(std::string_view identifier);
// ${XDG_STATE_HOME:-$HOME/.local/state}/<identifier>/logs
Result<std::filesystem::path> app_log_dir(std::string_view identifier);
// ${XDG_CONFIG_HOME:-$HOME/.config}/<identifier>
Result<std::filesystem::path> app_config_dir(std::string_view identifier);
// ${XDG_CACHE_HOME:-$HOME/.cache}/<identifier>
Result<std::filesystem::path> app_cache_dir(std::string_view identifier);

} // namespace fiskora::host
