#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"

#include <chrono>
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
// Unless `own_copy` (the program's automatic backups), a target inside the
// store's folder is refused: a copy there could replace the lock or the store's
// journal, and would go with the folder.
Result<Unit> backup_into(const Connection& conn, const std::filesystem::path& target,
                         bool own_copy = false);

// Opens `path` read-only and checks that it can stand in for the store: a
// regular file (not a link), SQLite, integrity check ok, `entities` a table
// with the eight columns and `entity_history`, when present, a table with its
// eight. The error names what failed. The rows are checked when copied.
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

// How long the copies taken before a restore are kept.
inline constexpr std::chrono::hours before_restore_kept_for{24 * 30};

// Keeps the newest 7 daily backups, the newest of each of the 4 weeks before
// them, and every copy taken before a restore in the last 30 days (and the
// newest of them in any case); removes the rest.
void prune_backups(const std::filesystem::path& backups_folder);

// Every copy is first written to ".<name>.fiskora-XXXXXX" beside its target.
inline constexpr std::string_view staging_marker = "fiskora-";

// Removes staged copies that a run killed in the middle of a copy left
// behind: beside the store and in its backups, and in the other folders a
// backup was written to (remembered in the file `staging-folders`). In other
// folders, and in the store's own when the caller does not hold the folder's
// lock, only those an hour old, so a copy still being written is never touched.
void remove_stale_temporaries(const std::filesystem::path& folder, bool holding_lock = false);

// Today in local time, "YYYY-MM-DD" (the day of an automatic backup).
std::string local_day_today();

// Replaces the store with the rows of the file at `source`: checks the file,
// copies its entities and history row by row (each checked) into a new file
// made by our own schema beside the store, opens that with the normal opening
// routine, saves the current store into the backups, renames the new file
// over the store while holding the store's exclusive lock, and reopens
// `conn` on it. Nothing else of the file (views, triggers, settings) comes
// along. A refused file leaves the store untouched. Returns the path of the
// backup of the old store.
Result<std::filesystem::path> restore_from(Connection& conn, const std::filesystem::path& source);

// Puts a checked copy of `source` in place of the file at `store` (no
// connection open on it), used at start to replace a damaged store after the
// damaged file was moved aside.
Result<Unit> copy_store_file(const std::filesystem::path& source,
                             const std::filesystem::path& store);

} // namespace fiskora::db
