#include "src/db/backup_files.hpp"

#include "host/base/logger.hpp"
#include "src/db/backup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace fiskora::db::copies {

const std::regex& daily_name() {
    static const std::regex name(R"(fsk-(\d{4})-(\d{2})-(\d{2})\.db)");
    return name;
}

const std::regex& before_restore_name() {
    static const std::regex name(R"(fsk-[0-9T-]+-before-restore\.db)");
    return name;
}

std::string errno_text(int error) {
    return std::strerror(error);
}

Result<Unit> run_sql(const Connection& conn, const char* sql) {
    if (sqlite3_exec(conn.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Error{conn.message()};
    }
    return Unit{};
}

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

void remove_staged(const fs::path& temp) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::remove(temp.string() + suffix, ignored);
    }
}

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

PragmaRows pragma_rows(const Connection& conn, const std::string& sql, int column) {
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

Error refuse_candidate(const fs::path& path, std::string_view why, std::string_view advice,
                       std::string_view detail) {
    if (!detail.empty()) {
        host::logger("fiskora_core::db")
            ->info("Restore from {} refused: {} ({})", path.string(), why, detail);
    }
    return Error{"Cannot restore from " + path.string() + ": " + std::string(why) +
                 std::string(advice)};
}

Error staging_failed(const fs::path& store, std::string_view cause) {
    return Error{"Cannot restore: the copy of the backup cannot be made beside the store " +
                 store.string() + " (" + std::string(cause) +
                 "); your data is unchanged. Free some disk space or check the data folder's "
                 "permissions, then try again"};
}

} // namespace fiskora::db::copies
