#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Copies of the store: written while the program keeps working, checked
// before one replaces the store, kept in `backups` beside fsk.db.
namespace fiskora::db {

inline constexpr std::string_view backups_folder_name = "backups";

// The file the connection's main database lives in.
std::filesystem::path store_path(const Connection& conn);

// A consistent copy of the whole store into `target` (VACUUM INTO, which reads
// one snapshot), written to a temporary file beside it, flushed and renamed
// into place: a crash leaves either no file or a complete one. Never the
// store itself.
Result<Unit> backup_into(const Connection& conn, const std::filesystem::path& target);

// Opens `path` read-only and checks that it can stand in for the store: an
// SQLite file whose integrity check is ok and whose `entities` table has the
// eight columns. The error names what failed.
Result<Unit> check_store_file(const std::filesystem::path& path);

// What a quick check of the store finds at start.
enum class StoreHealth { ok, damaged, unreadable };
struct StoreCheck {
    StoreHealth health = StoreHealth::ok;
    std::string message; // why it is damaged or unreadable
};
// PRAGMA quick_check on a read-only connection, so nothing is written. A
// missing or empty file is ok (it becomes a new store); a file that is not a
// database at all is `unreadable` and left to the open routine's failure.
StoreCheck quick_check_store(const std::filesystem::path& path);

struct BackupFile {
    std::filesystem::path path;
    std::string time; // RFC 3339 UTC of the file's last write
    std::uintmax_t size = 0;
    std::string kind; // "daily" or "before_restore"
};
// RFC 3339 UTC of the file's last write, empty when it cannot be read.
std::string file_time_text(const std::filesystem::path& path);

// The automatic backups of the store in `folder`, newest first.
std::vector<BackupFile> list_backups(const std::filesystem::path& folder);

// The daily backup: backups/fsk-<day>.db unless it exists already, then the
// older ones pruned. Returns the new file, or none when the day had one.
Result<std::optional<std::filesystem::path>>
daily_backup(const Connection& conn, const std::filesystem::path& folder, std::string_view day);

// Keeps the newest 7 daily backups, the newest of each of the 4 weeks before
// them, and the newest 4 taken before a restore; removes the rest.
void prune_backups(const std::filesystem::path& backups_folder);

// Removes temporary copies (".fsk.db.XXXXXX" beside the store, ".fsk-*.db.XXXXXX"
// in the backups) that a run killed in the middle of a copy left behind, once
// they are an hour old, so a copy still being written is never touched.
void remove_stale_temporaries(const std::filesystem::path& folder);

// Today in local time, "YYYY-MM-DD" (the day of an automatic backup).
std::string local_day_today();

// Replaces the store with the file at `source`: checks it, saves the current
// store into the backups, swaps the file in atomically while holding the
// store's exclusive lock, and reopens `conn` on it. A refused file leaves the
// store untouched. Returns the path of the backup of the old store.
Result<std::filesystem::path> restore_from(Connection& conn, const std::filesystem::path& source);

// Puts a checked copy of `source` in place of the file at `store` (no
// connection open on it), used at start to replace a damaged store after the
// damaged file was moved aside.
Result<Unit> copy_store_file(const std::filesystem::path& source,
                             const std::filesystem::path& store);

} // namespace fiskora::db
