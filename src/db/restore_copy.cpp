#include "src/db/backup.hpp"

#include "host/base/logger.hpp"
#include "src/db/backup_files.hpp"
#include "src/db/history.hpp"
#include "src/db/schema.hpp"
#include "src/db/store.hpp"

#include <cerrno>
#include <ctime>
#include <span>

// Restoring: the checked rows of a file copied into a new store beside the
// current one, which then takes its place.
namespace fiskora::db {
namespace {

using namespace copies;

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

// Keeps the store's history setting in the copy, where it is not the default.
Result<Unit> write_history_limit(const Connection& fresh, std::optional<std::int64_t> limit) {
    if (!limit || *limit == default_history_limit) {
        return Unit{};
    }
    auto stmt =
        Statement::prepare(fresh, "INSERT INTO app_settings (id, key, value) VALUES (?1, ?1, ?2)");
    const std::string value = std::to_string(*limit);
    Result<Unit> done =
        stmt ? stmt.value().bind_text(1, history_limit_key) : Result<Unit>(Error{stmt.error()});
    if (done) {
        done = stmt.value().bind_text(2, value);
    }
    if (done) {
        done = stmt.value().run();
    }
    return done;
}

// Fills the empty file `temp` beside `store`: our schema, then the checked
// rows of `candidate` (the file at `source`), in one transaction. The error
// is the whole reply (a refused row, or the copy that could not be written).
Result<Unit> fill_copy(const Connection& candidate, const fs::path& temp, const fs::path& source,
                       const fs::path& store, bool has_history, std::optional<std::int64_t> limit) {
    auto failed = [&](std::string_view cause) -> Result<Unit> {
        return staging_failed(store, cause);
    };
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    if (auto copied = copy_rows(candidate, fresh, source, store, "entities", entity_columns,
                                &entity_row_fault);
        !copied) {
        return copied;
    }
    if (has_history) {
        if (auto copied = copy_rows(candidate, fresh, source, store, "entity_history",
                                    history_columns, &history_row_fault);
            !copied) {
            return copied;
        }
    }
    if (auto written = write_history_limit(fresh, limit); !written) {
        return failed(written.error());
    }
    if (auto committed = run_sql(fresh, "COMMIT"); !committed) {
        return failed(committed.error());
    }
    return Unit{};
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
    auto failed = [&](std::string_view cause) -> Result<fs::path> {
        remove_staged(temp);
        return staging_failed(store, cause);
    };
    if (auto filled = fill_copy(candidate.value(), temp, source, store,
                                has_history.rows == std::vector<std::string>{"1"}, limit);
        !filled) {
        remove_staged(temp);
        return Error{filled.error()};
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
