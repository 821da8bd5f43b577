#pragma once

#include "host/base/result.hpp"
#include "src/db/history.hpp"
#include "src/db/sqlite.hpp"

#include <filesystem>
#include <string_view>

namespace fiskora::db {

inline constexpr std::string_view database_file_name = "fsk.db";
// Held (flock, exclusive) by the program for as long as it runs on the folder,
// and by fiskora-cli while it restores.
inline constexpr std::string_view lock_file_name = "fsk.lock";

// The folder's lock without waiting: an open descriptor that holds it (close
// it to release), -1 when another process holds it, or why it cannot be had.
Result<int> try_lock_store_folder(const std::filesystem::path& folder);

// The open-store routine: creates the folder, opens (or creates) fsk.db in it
// and lays down the schema. Writes through the connection record their
// history with `origin` ("app" or "cli"). Logs on "fiskora_core::db".
Result<Connection> open_store(const std::filesystem::path& folder,
                              std::string_view origin = origin_app);

// The same routine on a store file whose folder exists (a restore's staged copy).
Result<Connection> open_store_file(const std::filesystem::path& path,
                                   std::string_view origin = origin_app);

} // namespace fiskora::db
