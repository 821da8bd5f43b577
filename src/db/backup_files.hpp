#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

// What writing, listing, checking and restoring copies of the store share:
// the names of the files, staged copies beside their target, read-only
// checks and the texts of a refused restore.
namespace fiskora::db::copies {

namespace fs = std::filesystem;

inline constexpr std::array<std::string_view, 8> entity_columns = {
    "id",        "entity_type",   "entity_status", "parent_id",
    "data_json", "metadata_json", "created_at",    "updated_at"};

inline constexpr std::array<std::string_view, 8> history_columns = {
    "id",          "entity_id",  "changed_at", "change_kind",
    "before_json", "after_json", "changed_by", "origin"};

// The names of the automatic backups in the backups folder.
const std::regex& daily_name();
const std::regex& before_restore_name();

std::string errno_text(int error);

Result<Unit> run_sql(const Connection& conn, const char* sql);

// fsync of a file or folder by path; a rename is durable only once its folder is.
bool sync_path(const fs::path& path, bool directory);

fs::path parent_or_dot(const fs::path& path);

// A new empty file beside `target`, private to the user, for a copy to be
// written into before it is renamed over `target`.
Result<fs::path> temporary_beside(const fs::path& target);

// A staged copy and the journal SQLite may have left beside it.
void remove_staged(const fs::path& temp);

// The folders outside the store's own that a backup was written into, so a
// copy a killed run left there is found at the next start.
void remember_staging_folder(const fs::path& store_folder, const fs::path& target_folder);

// Opens a file read-only for a check; the connection is closed when dropped.
Result<Connection> open_read_only(const fs::path& path);

// The rows of a one-column PRAGMA, or SQLite's error with its code.
struct PragmaRows {
    int code = SQLITE_OK;
    std::string message;
    std::vector<std::string> rows;
};
PragmaRows pragma_rows(const Connection& conn, const std::string& sql, int column = 0);

bool is_corruption(int code);

// What a consultant can do about a file that cannot stand in for the store.
inline constexpr std::string_view choose_backup =
    "; choose a backup file written by Fiskora, for example one from its backups folder";
inline constexpr std::string_view choose_other_backup =
    "; choose another backup written by Fiskora, for example an older one from its backups folder";

// A refused candidate: the reply says what is wrong with the file and what to
// do; SQLite's own words, when there are any, go to the log only.
Error refuse_candidate(const fs::path& path, std::string_view why,
                       std::string_view advice = choose_backup, std::string_view detail = {});

// The copy beside the store could not be made: nothing is wrong with the
// chosen file, and the store is unchanged. The cause (a full disk, a folder
// not writable) is what the consultant acts on, so it stays in the reply.
Error staging_failed(const fs::path& store, std::string_view cause);

// Why one row of `entities` or `entity_history` cannot be restored, none
// when it can.
std::optional<std::string> entity_row_fault(sqlite3_stmt* row);
std::optional<std::string> history_row_fault(sqlite3_stmt* row);

} // namespace fiskora::db::copies
