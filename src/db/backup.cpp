#include "backup.hpp"

#include "host/base/logger.hpp"
#include "src/commands/ids.hpp"
#include "src/db/history.hpp"
#include "src/db/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <regex>
#include <set>

namespace fiskora::db {
namespace fs = std::filesystem;
namespace {

constexpr std::array<std::string_view, 8> entity_columns = {
    "id",           "entity_type",   "entity_status", "parent_id",
    "data_json",    "metadata_json", "created_at",    "updated_at"};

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
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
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
    std::string pattern = (parent_or_dot(target) / ("." + target.filename().string() + ".XXXXXX"))
                              .string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Error{"cannot write in " + parent_or_dot(target).string() + ": " +
                     errno_text(errno)};
    }
    ::close(fd);
    return fs::path(pattern);
}

// VACUUM INTO an empty temporary file, flushed, then renamed over `target`.
Result<Unit> vacuum_into(const Connection& conn, const fs::path& target) {
    auto temporary = temporary_beside(target);
    if (!temporary) {
        return Error{temporary.error()};
    }
    const auto& temp = temporary.value();
    auto fail = [&](std::string message) -> Result<Unit> {
        std::error_code ignored;
        fs::remove(temp, ignored);
        fs::remove(temp.string() + "-journal", ignored);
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

} // namespace

std::string file_time_text(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return commands::format_timestamp(info.st_mtim.tv_sec, 0);
}

fs::path store_path(const Connection& conn) {
    const char* name = sqlite3_db_filename(conn.get(), "main");
    return name != nullptr ? fs::path(name) : fs::path();
}

Result<Unit> backup_into(const Connection& conn, const fs::path& target) {
    if (target.empty()) {
        return Error{"The backup path is empty"};
    }
    const fs::path absolute = fs::absolute(target);
    std::error_code ec;
    if (fs::is_directory(absolute, ec)) {
        return Error{"Cannot write the backup to " + absolute.string() + ": it is a folder"};
    }
    if (fs::exists(absolute, ec) && fs::equivalent(absolute, store_path(conn), ec)) {
        return Error{"Cannot write the backup to " + absolute.string() +
                     ": it is the store itself"};
    }
    if (auto done = vacuum_into(conn, absolute); !done) {
        return Error{"Cannot write the backup to " + absolute.string() + ": " + done.error()};
    }
    return Unit{};
}

Result<Unit> check_store_file(const fs::path& path) {
    auto refuse = [&](const std::string& why) -> Result<Unit> {
        return Error{"Cannot restore from " + path.string() + ": " + why};
    };
    std::error_code ec;
    if (path.empty()) {
        return Error{"The restore path is empty"};
    }
    if (!fs::exists(path, ec)) {
        return refuse("the file does not exist");
    }
    if (!fs::is_regular_file(path, ec)) {
        return refuse("it is not a file");
    }
    if (fs::file_size(path, ec) == 0) {
        return refuse("the file is empty");
    }
    auto conn = open_read_only(path);
    if (!conn) {
        return refuse("it cannot be opened (" + conn.error() + ")");
    }
    auto integrity = pragma_rows(conn.value(), "PRAGMA integrity_check");
    if ((integrity.code & 0xff) == SQLITE_NOTADB) {
        return refuse("it is not an SQLite database (" + integrity.message + ")");
    }
    if (integrity.code != SQLITE_OK) {
        return refuse("the integrity check failed (" + integrity.message + ")");
    }
    if (integrity.rows != std::vector<std::string>{"ok"}) {
        return refuse("the integrity check failed (" +
                      (integrity.rows.empty() ? std::string("no answer") : integrity.rows[0]) +
                      ")");
    }
    auto columns = pragma_rows(conn.value(), "PRAGMA table_info(entities)", 1);
    if (columns.code != SQLITE_OK) {
        return refuse("its tables cannot be read (" + columns.message + ")");
    }
    if (columns.rows.empty()) {
        return refuse("it has no entities table");
    }
    std::string missing;
    for (const auto column : entity_columns) {
        if (std::find(columns.rows.begin(), columns.rows.end(), column) == columns.rows.end()) {
            missing += (missing.empty() ? "" : ", ") + std::string(column);
        }
    }
    if (!missing.empty()) {
        return refuse("its entities table lacks the columns " + missing);
    }
    return Unit{};
}

StoreCheck quick_check_store(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) {
        return {};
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
        // Not a database at all, or a journal left by a crash that only a
        // writing connection may roll back: the open routine deals with both.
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
        if (!entry.is_regular_file(ec) || (!daily && !std::regex_match(name, before_restore_name))) {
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

void remove_stale_temporaries(const fs::path& folder) {
    static const std::regex temporary(R"(\.fsk[^/]*\.db\.[A-Za-z0-9]{6})");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code ec;
    for (const auto& place : {folder, folder / backups_folder_name}) {
        for (const auto& entry : fs::directory_iterator(place, ec)) {
            const std::string name = entry.path().filename().string();
            if (std::regex_match(name, temporary) && entry.is_regular_file(ec) &&
                entry.last_write_time(ec) < old) {
                fs::remove(entry.path(), ec);
            }
        }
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
    if (auto done = backup_into(conn, target); !done) {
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
    std::sort(before_restore.rbegin(), before_restore.rend());
    for (std::size_t i = 4; i < before_restore.size(); ++i) {
        fs::remove(before_restore[i], ec);
    }
}

Result<Unit> copy_store_file(const fs::path& source, const fs::path& store) {
    if (auto checked = check_store_file(source); !checked) {
        return checked;
    }
    auto conn = open_read_only(source);
    if (!conn) {
        return Error{conn.error()};
    }
    if (auto done = vacuum_into(conn.value(), store); !done) {
        return Error{"Cannot restore from " + source.string() + ": " + done.error()};
    }
    return Unit{};
}

Result<fs::path> restore_from(Connection& conn, const fs::path& source) {
    if (auto checked = check_store_file(source); !checked) {
        return Error{checked.error()};
    }
    const fs::path store = store_path(conn);
    const fs::path folder = store.parent_path();

    // The new content is complete on disk beside the store before anything changes.
    auto source_conn = open_read_only(source);
    if (!source_conn) {
        return Error{"Cannot restore from " + source.string() + ": " + source_conn.error()};
    }
    auto staged = temporary_beside(store);
    if (!staged) {
        return Error{"Cannot restore from " + source.string() + ": " + staged.error()};
    }
    const fs::path temp = staged.value();
    auto discard = [&](std::string message) -> Result<fs::path> {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return Error{std::move(message)};
    };
    fs::remove(temp); // VACUUM INTO writes a fresh file; vacuum_into makes its own
    if (auto copied = vacuum_into(source_conn.value(), temp); !copied) {
        return discard("Cannot restore from " + source.string() + ": " + copied.error());
    }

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
        saved = backups / ("fsk-" + std::string(stamp) + "-" + std::to_string(n) +
                           "-before-restore.db");
    }
    if (auto kept = backup_into(conn, saved); !kept) {
        return discard("Cannot restore: the current store could not be saved first: " +
                       kept.error());
    }

    // The exclusive lock keeps a writer of another process (fiskora-cli) out
    // of the old file while it is replaced; SQLite refuses its later writes
    // to the moved file.
    if (auto locked = run_sql(conn, "BEGIN EXCLUSIVE"); !locked) {
        return discard("Cannot restore: the store is in use: " + locked.error());
    }
    if (::rename(temp.c_str(), store.c_str()) != 0) {
        const std::string why = errno_text(errno);
        (void)run_sql(conn, "ROLLBACK");
        return discard("Cannot restore: cannot replace " + store.string() + ": " + why);
    }
    sync_path(folder, true);
    (void)run_sql(conn, "ROLLBACK");

    auto reopened = open_store(folder, history_origin(conn));
    if (!reopened) {
        return Error{"The store was restored but could not be reopened: " + reopened.error()};
    }
    conn = std::move(reopened).value();
    prune_backups(backups);
    host::logger("fiskora_core::db")
        ->info("Restored the store from {}; the previous store is kept as {}", source.string(),
               saved.string());
    return saved;
}

} // namespace fiskora::db
