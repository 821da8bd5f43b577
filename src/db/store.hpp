#pragma once

#include "host/base/result.hpp"
#include "src/db/history.hpp"
#include "src/db/sqlite.hpp"

#include <filesystem>
#include <string_view>

namespace fiskora::db {

inline constexpr std::string_view database_file_name = "fsk.db";

// The open-store routine: creates the folder, opens (or creates) fsk.db in it
// and lays down the schema. Writes through the connection record their
// history with `origin` ("app" or "cli"). Logs on "fiskora_core::db".
Result<Connection> open_store(const std::filesystem::path& folder,
                              std::string_view origin = origin_app);

} // namespace fiskora::db
