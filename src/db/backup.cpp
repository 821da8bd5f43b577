#include "backup.hpp"

#include "host/base/logger.hpp"
#include "host/base/utf8.hpp"
#include "src/db/history.hpp"
#include "src/db/ids.hpp"
#include "src/db/schema.hpp"
#include "src/db/store.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <tuple>

namespace fiskora::db {
namespace fs = std::filesystem;
namespace {

constexpr std::array<std::string_view, 8> entity_columns = {
    "id",        "entity_type",   "entity_status", "parent_id",
    "data_json", "metadata_json", "created_at",    "updated_at"};

constexpr std::array<std::string_view, 8> history_columns = {
    "id",          "entity_id",  "changed_at", "change_kind",
    "before_json", "after_json", "changed_by", "origin"};

const std::regex daily_name(R"(fsk-(\d{4})-(\d{2})-(\d{2})\.db)");
const std::regex before_restore_name(R"(fsk-[0-9T-]+-before-restore\.db)");

std::string errno_text(int error) {
    return std::strerror(error);
}

Result<Unit> run_sql(const Connection& conn, const char* sql) {
    if (sqlite3_exec(conn.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Error{conn.message()};
    }
    return Unit{};
}

// fsync of a file or folder by path; a rename is durable only once its folder is.
bool sync_path(const fs::path& path, bool directory) {
    const int fd =
        ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

fs::path parent_or_dot(const fs::path& path) {
    return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

// A new empty file beside `target`, private to the user, for a copy to be
// written into before it is renamed over `target`.
Result<fs::path> temporary_beside(const fs::path& target) {
    std::string pattern = (parent_or_dot(target) / ("." + target.filename().string() + "." +
                                                    std::string(staging_marker) + "XXXXXX"))
                              .string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Error{"cannot write in " + parent_or_dot(target).string() + ": " +
                     errno_text(errno)};
    }
    ::close(fd);
    return fs::path(pattern);
}

void remember_staging_folder(const fs::path& store_folder, const fs::path& target_folder);

// Whether `path` lies in `folder` or below it, links and ".." resolved.
bool inside_folder(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) {
        return false;
    }
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) {
        return false;
    }
    auto b = base.begin();
    auto r = resolved.begin();
    for (; b != base.end(); ++b, ++r) {
        if (b->empty() && std::next(b) == base.end()) {
            break; // a trailing separator
        }
        if (r == resolved.end() || *r != *b) {
            return false;
        }
    }
    return true;
}

// A staged copy and the journal SQLite may have left beside it.
void remove_staged(const fs::path& temp) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::remove(temp.string() + suffix, ignored);
    }
}

// VACUUM INTO an empty temporary file, flushed, then renamed over `target`.
Result<Unit> vacuum_into(const Connection& conn, const fs::path& target) {
    auto temporary = temporary_beside(target);
    if (!temporary) {
        return Error{temporary.error()};
    }
    const auto& temp = temporary.value();
    auto fail = [&](std::string message) -> Result<Unit> {
        remove_staged(temp);
        return Error{std::move(message)};
    };
    auto stmt = Statement::prepare(conn, "VACUUM INTO ?1");
    if (!stmt) {
        return fail(stmt.error());
    }
    const std::string temp_text = temp.string();
    if (auto bound = stmt.value().bind_text(1, temp_text); !bound) {
        return fail(bound.error());
    }
    if (auto done = stmt.value().run(); !done) {
        return fail(done.error());
    }
    if (!sync_path(temp, false)) {
        return fail("cannot flush " + temp_text + ": " + errno_text(errno));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return fail("cannot rename " + temp_text + " to " + target.string() + ": " +
                    errno_text(errno));
    }
    sync_path(parent_or_dot(target), true);
    return Unit{};
}

// Opens a file read-only for a check; the connection is closed when dropped.
Result<Connection> open_read_only(const fs::path& path) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection conn(raw);
    if (rc != SQLITE_OK) {
        return Error{conn ? conn.message() : std::string(sqlite3_errstr(rc))};
    }
    sqlite3_extended_result_codes(conn.get(), 1);
    sqlite3_busy_timeout(conn.get(), 5000);
    return conn;
}

// The rows of a one-column PRAGMA, or SQLite's error with its code.
struct PragmaRows {
    int code = SQLITE_OK;
    std::string message;
    std::vector<std::string> rows;
};
PragmaRows pragma_rows(const Connection& conn, const std::string& sql, int column = 0) {
    PragmaRows out;
    sqlite3_stmt* raw = nullptr;
    out.code = sqlite3_prepare_v2(conn.get(), sql.c_str(), -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
    if (out.code != SQLITE_OK) {
        out.message = conn.message();
        return out;
    }
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
            out.rows.emplace_back(text != nullptr ? text : "");
            continue;
        }
        if (rc != SQLITE_DONE) {
            out.code = sqlite3_extended_errcode(conn.get());
            out.message = conn.message();
        }
        return out;
    }
}

bool is_corruption(int code) {
    return (code & 0xff) == SQLITE_CORRUPT;
}

// What a consultant can do about a file that cannot stand in for the store.
constexpr std::string_view choose_backup =
    "; choose a backup file written by Fiskora, for example one from its backups folder";
constexpr std::string_view choose_other_backup =
    "; choose another backup written by Fiskora, for example an older one from its backups folder";

// A refused candidate: the reply says what is wrong with the file and what to
// do; SQLite's own words, when there are any, go to the log only.
Error refuse_candidate(const fs::path& path, std::string_view why,
                       std::string_view advice = choose_backup, std::string_view detail = {}) {
    if (!detail.empty()) {
        host::logger("fiskora_core::db")
            ->info("Restore from {} refused: {} ({})", path.string(), why, detail);
    }
    return Error{"Cannot restore from " + path.string() + ": " + std::string(why) +
                 std::string(advice)};
}

// The copy beside the store could not be made: nothing is wrong with the
// chosen file, and the store is unchanged. The cause (a full disk, a folder
// not writable) is what the consultant acts on, so it stays in the reply.
Error staging_failed(const fs::path& store, std::string_view cause) {
    return Error{"Cannot restore: the copy of the backup cannot be made beside the store " +
                 store.string() + " (" + std::string(cause) +
                 "); your data is unchanged. Free some disk space or check the data folder's "
                 "permissions, then try again"};
}

} // namespace

std::string file_time_text(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return format_timestamp(info.st_mtim.tv_sec, 0);
}

fs::path store_path(const Connection& conn) {
    const char* name = sqlite3_db_filename(conn.get(), "main");
    return name != nullptr ? fs::path(name) : fs::path();
}

Result<Unit> backup_into(const Connection& conn, const fs::path& target, bool own_copy) {
    if (target.empty()) {
        return Error{"The backup path is empty; choose a folder and type a name for the backup"};
    }
    const fs::path absolute = fs::absolute(target);
    const std::string refused = "Cannot write the backup to " + absolute.string() + ": ";
    std::error_code ec;
    if (fs::is_directory(absolute, ec)) {
        return Error{refused + "it is a folder; type a name for the backup file in it"};
    }
    if (fs::exists(absolute, ec) && fs::equivalent(absolute, store_path(conn), ec)) {
        return Error{refused + "it is the store itself; choose another name or folder"};
    }
    const fs::path store_folder = store_path(conn).parent_path();
    if (!own_copy && inside_folder(absolute, store_folder)) {
        return Error{refused + "it is inside the program's data folder; choose another folder"};
    }
    remember_staging_folder(store_folder, parent_or_dot(absolute));
    if (auto done = vacuum_into(conn, absolute); !done) {
        // The program's own copies go into its backups folder, which the
        // consultant does not choose.
        return Error{refused + done.error() +
                     (own_copy ? ""
                               : "; choose another folder, or free some disk space, then try "
                                 "again")};
    }
    return Unit{};
}

Result<Unit> check_store_file(const fs::path& path) {
    auto refuse = [&](std::string_view why, std::string_view advice = choose_backup,
                      std::string_view detail = {}) -> Result<Unit> {
        return refuse_candidate(path, why, advice, detail);
    };
    std::error_code ec;
    if (path.empty()) {
        return Error{"The restore path is empty" + std::string(choose_backup)};
    }
    const auto status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status)) {
        return refuse("it is a link", "; choose the backup file itself");
    }
    if (!fs::exists(status)) {
        return refuse("the file does not exist");
    }
    if (fs::is_directory(status)) {
        return refuse("it is a folder");
    }
    if (!fs::is_regular_file(status)) {
        return refuse("it is not a file");
    }
    if (fs::file_size(path, ec) == 0) {
        return refuse("the file is empty");
    }
    auto conn = open_read_only(path);
    if (!conn) {
        return refuse("it cannot be opened",
                      "; check that you may read it, or choose another backup file", conn.error());
    }
    auto integrity = pragma_rows(conn.value(), "PRAGMA integrity_check");
    if ((integrity.code & 0xff) == SQLITE_NOTADB) {
        return refuse("it is not an SQLite database", choose_backup, integrity.message);
    }
    if (integrity.code != SQLITE_OK) {
        return refuse("it is damaged (its integrity check failed)", choose_other_backup,
                      integrity.message);
    }
    if (integrity.rows != std::vector<std::string>{"ok"}) {
        return refuse("it is damaged (its integrity check failed)", choose_other_backup,
                      integrity.rows.empty() ? std::string("no answer") : integrity.rows[0]);
    }
    for (const auto& [table, columns_wanted, required] :
         {std::tuple{"entities", std::span<const std::string_view>(entity_columns), true},
          std::tuple{"entity_history", std::span<const std::string_view>(history_columns),
                     false}}) {
        auto kind = pragma_rows(conn.value(), "SELECT type FROM sqlite_master WHERE name = '" +
                                                  std::string(table) + "' COLLATE NOCASE");
        if (kind.code != SQLITE_OK) {
            return refuse("its tables cannot be read", choose_other_backup, kind.message);
        }
        if (kind.rows.empty()) {
            if (required) {
                return refuse("it has no entities table");
            }
            continue;
        }
        if (kind.rows != std::vector<std::string>{"table"}) {
            return refuse("its " + std::string(table) + " is a " + kind.rows[0] +
                          ", not a table of a Fiskora store");
        }
        auto columns =
            pragma_rows(conn.value(), "PRAGMA table_info(" + std::string(table) + ")", 1);
        if (columns.code != SQLITE_OK) {
            return refuse("its tables cannot be read", choose_other_backup, columns.message);
        }
        std::string missing;
        for (const auto column : columns_wanted) {
            if (std::find(columns.rows.begin(), columns.rows.end(), column) == columns.rows.end()) {
                missing += (missing.empty() ? "" : ", ") + std::string(column);
            }
        }
        if (!missing.empty()) {
            return refuse("its " + std::string(table) + " table lacks the columns " + missing);
        }
    }
    return Unit{};
}

StoreCheck quick_check_store(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) {
        return {};
    }
    // A journal left by a crash is rolled back first, as any opening would do,
    // so the check sees the store as the program will: a read-only connection
    // cannot roll it back and reads nothing.
    const fs::path journal = path.string() + "-journal";
    if (fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) > 0) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Connection writer(raw);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(writer.get(), 5000);
            (void)pragma_rows(writer, "SELECT count(*) FROM sqlite_master");
        }
    }
    auto conn = open_read_only(path);
    if (!conn) {
        return {StoreHealth::unreadable, conn.error()};
    }
    auto check = pragma_rows(conn.value(), "PRAGMA quick_check");
    if (is_corruption(check.code)) {
        return {StoreHealth::damaged, check.message};
    }
    if (check.code != SQLITE_OK) {
        // Not a database at all: the open routine fails on it.
        return {StoreHealth::unreadable, check.message};
    }
    if (check.rows != std::vector<std::string>{"ok"}) {
        return {StoreHealth::damaged, check.rows.empty() ? "no answer" : check.rows[0]};
    }
    return {};
}

std::vector<BackupFile> list_backups(const fs::path& folder) {
    std::vector<BackupFile> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder / backups_folder_name, ec)) {
        const std::string name = entry.path().filename().string();
        const bool daily = std::regex_match(name, daily_name);
        if (!entry.is_regular_file(ec) ||
            (!daily && !std::regex_match(name, before_restore_name))) {
            continue;
        }
        files.push_back({entry.path(), file_time_text(entry.path()), entry.file_size(ec),
                         daily ? "daily" : "before_restore"});
    }
    std::sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.time != b.time ? a.time > b.time : a.path.filename() > b.path.filename();
    });
    return files;
}

namespace {

// Staged copies: ".<name>.fiskora-XXXXXX" and the journals SQLite puts beside
// them; in the store's own folders also the older ".fsk….db.XXXXXX".
const std::regex staging_name(R"(\..+\.fiskora-[A-Za-z0-9]{6}(-journal|-wal|-shm)?)");
const std::regex
    older_staging_name(R"(\.+fsk[^/]*\.db\.([A-Za-z0-9]{6}\.)?[A-Za-z0-9]{6}(-journal)?)");

constexpr std::string_view staging_folders_name = "staging-folders";
constexpr std::size_t staging_folders_kept = 20;

std::vector<std::string> staging_folders(const fs::path& folder) {
    std::vector<std::string> folders;
    std::ifstream in(folder / staging_folders_name);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '/' &&
            std::find(folders.begin(), folders.end(), line) == folders.end()) {
            folders.push_back(line);
        }
    }
    return folders;
}

void write_staging_folders(const fs::path& folder, const std::vector<std::string>& folders) {
    const fs::path list = folder / staging_folders_name;
    const fs::path temp = list.string() + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto& line : folders) {
            out << line << '\n';
        }
    }
    std::error_code ec;
    fs::rename(temp, list, ec);
}

// The folders outside the store's own that a backup was written into, so a
// copy a killed run left there is found at the next start.
void remember_staging_folder(const fs::path& store_folder, const fs::path& target_folder) {
    std::error_code ec;
    if (fs::equivalent(target_folder, store_folder, ec) ||
        fs::equivalent(target_folder, store_folder / backups_folder_name, ec)) {
        return;
    }
    auto folders = staging_folders(store_folder);
    const std::string text = fs::absolute(target_folder).lexically_normal().string();
    if (std::find(folders.begin(), folders.end(), text) != folders.end()) {
        return;
    }
    folders.push_back(text);
    if (folders.size() > staging_folders_kept) {
        folders.erase(folders.begin());
    }
    write_staging_folders(store_folder, folders);
}

void remove_staging_in(const fs::path& place, bool own_folder, fs::file_time_type older_than) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(place, ec)) {
        const std::string name = entry.path().filename().string();
        const bool staged = std::regex_match(name, staging_name) ||
                            (own_folder && std::regex_match(name, older_staging_name));
        std::error_code entry_ec;
        if (staged && entry.is_regular_file(entry_ec) &&
            entry.last_write_time(entry_ec) < older_than && !entry_ec) {
            fs::remove(entry.path(), entry_ec);
        }
    }
}

} // namespace

void remove_stale_temporaries(const fs::path& folder, bool holding_lock) {
    const auto now = fs::file_time_type::clock::now();
    const auto an_hour_ago = now - std::chrono::hours(1);
    // Under the folder's lock no other run can be writing a copy beside the
    // store or into its backups: whatever is staged there is a leftover.
    const auto own_limit = holding_lock ? now + std::chrono::hours(1) : an_hour_ago;
    remove_staging_in(folder, true, own_limit);
    remove_staging_in(folder / backups_folder_name, true, own_limit);
    std::vector<std::string> kept;
    for (const auto& other : staging_folders(folder)) {
        std::error_code ec;
        if (fs::is_directory(other, ec)) {
            remove_staging_in(other, false, an_hour_ago);
            kept.push_back(other);
        }
    }
    if (kept != staging_folders(folder)) {
        write_staging_folders(folder, kept);
    }
}

std::string local_day_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

Result<std::optional<fs::path>> daily_backup(const Connection& conn, const fs::path& folder,
                                             std::string_view day) {
    const fs::path backups = folder / backups_folder_name;
    const fs::path target = backups / ("fsk-" + std::string(day) + ".db");
    std::error_code ec;
    if (fs::exists(target, ec)) {
        return std::optional<fs::path>();
    }
    fs::create_directories(backups, ec);
    if (ec) {
        return Error{"Cannot create the backup folder " + backups.string() + ": " + ec.message()};
    }
    fs::permissions(backups, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (auto done = backup_into(conn, target, true); !done) {
        return Error{done.error()};
    }
    prune_backups(backups);
    return std::optional<fs::path>(target);
}

void prune_backups(const fs::path& backups_folder) {
    std::vector<std::pair<std::string, fs::path>> dailies; // (day, path)
    std::vector<fs::path> before_restore;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(backups_folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, daily_name)) {
            dailies.emplace_back(name.substr(4, 10), entry.path());
        } else if (std::regex_match(name, before_restore_name)) {
            before_restore.push_back(entry.path());
        }
    }
    std::sort(dailies.rbegin(), dailies.rend());
    std::set<std::string> weeks;
    for (std::size_t i = 0; i < dailies.size(); ++i) {
        if (i < 7) {
            continue;
        }
        // ISO week of the day: the newest backup of each of 4 weeks stays.
        std::tm day{};
        strptime(dailies[i].first.c_str(), "%Y-%m-%d", &day);
        day.tm_hour = 12;
        std::mktime(&day);
        char week[16];
        std::strftime(week, sizeof week, "%G-%V", &day);
        if (weeks.size() < 4 && weeks.insert(week).second) {
            continue;
        }
        fs::remove(dailies[i].second, ec);
    }
    // Copies taken before a restore go by age, never by count: several
    // restores in a row must not push out the copy of the day's work. The
    // newest stays whatever its age.
    std::sort(before_restore.rbegin(), before_restore.rend());
    const auto oldest_kept = fs::file_time_type::clock::now() - before_restore_kept_for;
    for (std::size_t i = 1; i < before_restore.size(); ++i) {
        const auto written = fs::last_write_time(before_restore[i], ec);
        if (!ec && written < oldest_kept) {
            fs::remove(before_restore[i], ec);
        }
    }
}

namespace {

// Whether a stored stamp reads as a time: "YYYY-MM-DD" then "T" or a space and
// "HH:MM:SS" (the core's own stamps and SQLite's datetime()).
bool readable_stamp(std::string_view text) {
    static constexpr std::string_view shape = "dddd-dd-ddXdd:dd:dd";
    if (text.size() < shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        const bool fits = shape[i] == 'd'   ? (c >= '0' && c <= '9')
                          : shape[i] == 'X' ? (c == 'T' || c == ' ')
                                            : c == shape[i];
        if (!fits) {
            return false;
        }
    }
    return host::valid_utf8(text);
}

std::optional<std::string_view> column_text_view(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string_view(data != nullptr ? data : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Valid UTF-8 JSON within `limit` bytes, and an object when `object`.
bool json_text(std::string_view text, std::size_t limit, bool object) {
    if (text.size() > limit || !host::valid_utf8(text)) {
        return false;
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    if (object && (first == std::string_view::npos || text[first] != '{')) {
        return false;
    }
    return nlohmann::json::accept(text);
}

// Why one row of `entities` cannot be restored, none when it can.
std::optional<std::string> entity_row_fault(sqlite3_stmt* row) {
    const auto id = column_text_view(row, 0);
    if (!id || id->empty() || !host::valid_utf8(*id)) {
        return std::string("an id that is not text");
    }
    for (const auto& [column, name] :
         {std::pair{1, "entity_type"}, std::pair{2, "entity_status"}}) {
        const auto text = column_text_view(row, column);
        if (!text || text->empty() || !host::valid_utf8(*text)) {
            return std::string("an ") + name + " that is not text";
        }
    }
    const auto parent = column_text_view(row, 3);
    if (sqlite3_column_type(row, 3) != SQLITE_NULL && (!parent || !host::valid_utf8(*parent))) {
        return std::string("a parent_id that is not text");
    }
    const auto data = column_text_view(row, 4);
    if (!data || !json_text(*data, max_document_bytes, true)) {
        return std::string("a document that is not a JSON object of at most 8 MiB");
    }
    const auto metadata = column_text_view(row, 5);
    if (sqlite3_column_type(row, 5) != SQLITE_NULL &&
        (!metadata || !json_text(*metadata, max_document_bytes, false))) {
        return std::string("metadata that is not JSON of at most 8 MiB");
    }
    for (const int column : {6, 7}) {
        const auto stamp = column_text_view(row, column);
        if (!stamp || !readable_stamp(*stamp)) {
            return std::string("a time stamp that cannot be read");
        }
    }
    return std::nullopt;
}

// Why one row of `entity_history` cannot be restored, none when it can.
std::optional<std::string> history_row_fault(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_INTEGER || sqlite3_column_int64(row, 0) < 1 ||
        sqlite3_column_int64(row, 0) > std::numeric_limits<std::int32_t>::max()) {
        return std::string("an id that is not a row number");
    }
    const auto entity_id = column_text_view(row, 1);
    if (!entity_id || entity_id->empty() || !host::valid_utf8(*entity_id)) {
        return std::string("an entity_id that is not text");
    }
    const auto stamp = column_text_view(row, 2);
    if (!stamp || !readable_stamp(*stamp)) {
        return std::string("a time stamp that cannot be read");
    }
    const auto kind = column_text_view(row, 3);
    if (!kind ||
        (*kind != "create" && *kind != "update" && *kind != "delete" && *kind != "hard_delete")) {
        return std::string("an unknown change_kind");
    }
    // A version holds a document as escaped text: room for the escapes.
    for (const int column : {4, 5}) {
        const auto version = column_text_view(row, column);
        if (sqlite3_column_type(row, column) != SQLITE_NULL &&
            (!version || !json_text(*version, 4 * max_document_bytes, true))) {
            return std::string("a version that is not a JSON object");
        }
    }
    const auto user = column_text_view(row, 6);
    if (!user || !host::valid_utf8(*user)) {
        return std::string("a changed_by that is not text");
    }
    const auto origin = column_text_view(row, 7);
    if (!origin || (*origin != origin_app && *origin != origin_cli)) {
        return std::string("an unknown origin");
    }
    return std::nullopt;
}

std::string joined(std::span<const std::string_view> columns) {
    std::string out;
    for (const auto column : columns) {
        out += (out.empty() ? "" : ", ") + std::string(column);
    }
    return out;
}

// Copies every row of `table` from `from` (the file at `source`) into `to`
// (the copy beside `store`), checking each: copied value by value, so nothing
// but the rows comes along.
Result<Unit> copy_rows(const Connection& from, const Connection& to, const fs::path& source,
                       const fs::path& store, std::string_view table,
                       std::span<const std::string_view> columns,
                       std::optional<std::string> (*fault)(sqlite3_stmt*)) {
    const std::string list = joined(columns);
    const std::string unreadable = "its " + std::string(table) + " cannot be read";
    auto read = Statement::prepare(from, "SELECT " + list + " FROM main." + std::string(table) +
                                             " ORDER BY rowid");
    if (!read) {
        return refuse_candidate(source, unreadable, choose_other_backup, read.error());
    }
    std::string places;
    for (std::size_t i = 1; i <= columns.size(); ++i) {
        places += (i > 1 ? ", ?" : "?") + std::to_string(i);
    }
    auto write = Statement::prepare(to, "INSERT INTO " + std::string(table) + " (" + list +
                                            ") VALUES (" + places + ")");
    if (!write) {
        return staging_failed(store, write.error());
    }
    for (std::size_t number = 1;; ++number) {
        auto step = read.value().step();
        if (!step) {
            return refuse_candidate(source, unreadable, choose_other_backup, step.error());
        }
        if (step.value() == Statement::Step::done) {
            return Unit{};
        }
        auto* row = read.value().get();
        const std::string which = "row " + std::to_string(number) + " of its " + std::string(table);
        if (auto why = fault(row)) {
            return refuse_candidate(source, which + " has " + *why);
        }
        auto* out = write.value().get();
        sqlite3_reset(out);
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            if (sqlite3_bind_value(out, i + 1, sqlite3_column_value(row, i)) != SQLITE_OK) {
                return staging_failed(store, to.message());
            }
        }
        if (auto done = write.value().run(); !done) {
            if ((sqlite3_extended_errcode(to.get()) & 0xff) == SQLITE_CONSTRAINT) {
                return refuse_candidate(source, which + " repeats the id of an earlier row");
            }
            return staging_failed(store, done.error());
        }
    }
}

// A new store file beside `store` holding the checked rows of `source` and
// nothing else of it: made by our schema, filled value by value, then opened
// by the normal opening routine and checked. The caller renames it into place
// or removes it. `limit` is the history setting to keep (the store's, not the file's).
Result<fs::path> stage_copy(const fs::path& source, const fs::path& store,
                            std::optional<std::int64_t> limit) {
    if (auto checked = check_store_file(source); !checked) {
        return Error{checked.error()};
    }
    auto candidate = open_read_only(source);
    if (!candidate) {
        return refuse_candidate(source, "it cannot be opened",
                                "; check that you may read it, or choose another backup file",
                                candidate.error());
    }
    const auto has_history = pragma_rows(
        candidate.value(), "SELECT 1 FROM sqlite_master WHERE name = 'entity_history' AND type = "
                           "'table'");
    auto staged = temporary_beside(store);
    if (!staged) {
        return staging_failed(store, staged.error());
    }
    const fs::path temp = staged.value();
    // `failure` is the whole reply already (a refused row), `cause` what went
    // wrong while writing the copy.
    auto discard = [&](const Error& failure) -> Result<fs::path> {
        remove_staged(temp);
        return failure;
    };
    auto failed = [&](std::string_view cause) { return discard(staging_failed(store, cause)); };
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(temp.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Connection fresh(raw);
        if (rc != SQLITE_OK) {
            return failed(fresh ? fresh.message() : std::string(sqlite3_errstr(rc)));
        }
        sqlite3_extended_result_codes(fresh.get(), 1);
        if (auto made = run_sql(fresh, std::string(schema_sql).c_str()); !made) {
            return failed(made.error());
        }
        if (auto begun = run_sql(fresh, "BEGIN"); !begun) {
            return failed(begun.error());
        }
        if (auto copied = copy_rows(candidate.value(), fresh, source, store, "entities",
                                    entity_columns, &entity_row_fault);
            !copied) {
            return discard(Error{copied.error()});
        }
        if (has_history.rows == std::vector<std::string>{"1"}) {
            if (auto copied = copy_rows(candidate.value(), fresh, source, store, "entity_history",
                                        history_columns, &history_row_fault);
                !copied) {
                return discard(Error{copied.error()});
            }
        }
        if (limit && *limit != default_history_limit) {
            auto stmt = Statement::prepare(
                fresh, "INSERT INTO app_settings (id, key, value) VALUES (?1, ?1, ?2)");
            const std::string value = std::to_string(*limit);
            Result<Unit> done = stmt ? stmt.value().bind_text(1, history_limit_key)
                                     : Result<Unit>(Error{stmt.error()});
            if (done) {
                done = stmt.value().bind_text(2, value);
            }
            if (done) {
                done = stmt.value().run();
            }
            if (!done) {
                return failed(done.error());
            }
        }
        if (auto committed = run_sql(fresh, "COMMIT"); !committed) {
            return failed(committed.error());
        }
    }
    if (!sync_path(temp, false)) {
        return failed("cannot flush " + temp.string() + ": " + errno_text(errno));
    }
    // What the program will open next, opened as the program opens it.
    auto opened = open_store_file(temp);
    if (!opened) {
        return failed("it does not open as a store: " + opened.error());
    }
    auto integrity = pragma_rows(opened.value(), "PRAGMA integrity_check");
    if (integrity.code != SQLITE_OK || integrity.rows != std::vector<std::string>{"ok"}) {
        return failed("it fails its integrity check");
    }
    return temp;
}

} // namespace

Result<Unit> copy_store_file(const fs::path& source, const fs::path& store) {
    auto staged = stage_copy(source, store, std::nullopt);
    if (!staged) {
        return Error{staged.error()};
    }
    if (::rename(staged.value().c_str(), store.c_str()) != 0) {
        const std::string why = errno_text(errno);
        remove_staged(staged.value());
        return Error{"Cannot restore from " + source.string() + ": cannot replace " +
                     store.string() + ": " + why +
                     "; check the data folder's permissions, then try again"};
    }
    sync_path(parent_or_dot(store), true);
    return Unit{};
}

Result<fs::path> restore_from(Connection& conn, const fs::path& source) {
    const fs::path store = store_path(conn);
    const fs::path folder = store.parent_path();

    // The new content is complete and checked on disk beside the store before anything changes.
    const auto limit = history_limit(conn);
    auto staged = stage_copy(source, store, limit ? std::optional(limit.value()) : std::nullopt);
    if (!staged) {
        return Error{staged.error()};
    }
    const fs::path temp = staged.value();
    auto discard = [&](std::string message) -> Result<fs::path> {
        remove_staged(temp);
        return Error{std::move(message)};
    };

    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
    const fs::path backups = folder / backups_folder_name;
    std::error_code ec;
    fs::create_directories(backups, ec);
    fs::path saved = backups / ("fsk-" + std::string(stamp) + "-before-restore.db");
    for (int n = 2; fs::exists(saved, ec); ++n) {
        saved = backups /
                ("fsk-" + std::string(stamp) + "-" + std::to_string(n) + "-before-restore.db");
    }
    if (auto kept = backup_into(conn, saved, true); !kept) {
        return discard(
            "Cannot restore: the current store could not be saved first: " + kept.error() +
            "; your data is unchanged. Free some disk space, then try again");
    }

    // The exclusive lock keeps a writer of another process (fiskora-cli) out
    // of the old file while it is replaced; SQLite refuses its later writes
    // to the moved file.
    if (auto locked = run_sql(conn, "BEGIN EXCLUSIVE"); !locked) {
        return discard("Cannot restore: the store is in use: " + locked.error() +
                       "; close fiskora-cli or any other program using the store, then try "
                       "again");
    }
    if (::rename(temp.c_str(), store.c_str()) != 0) {
        const std::string why = errno_text(errno);
        (void)run_sql(conn, "ROLLBACK");
        return discard("Cannot restore: cannot replace " + store.string() + ": " + why +
                       "; your data is unchanged. Check the data folder's permissions, then try "
                       "again");
    }
    sync_path(folder, true);
    (void)run_sql(conn, "ROLLBACK");

    auto reopened = open_store(folder, history_origin(conn));
    if (!reopened) {
        return Error{"The store was restored but could not be reopened: " + reopened.error() +
                     "; close Fiskora and start it again"};
    }
    conn = std::move(reopened).value();
    prune_backups(backups);
    host::logger("fiskora_core::db")
        ->info("Restored the store from {}; the previous store is kept as {}", source.string(),
               saved.string());
    return saved;
}

} // namespace fiskora::db
