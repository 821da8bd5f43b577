#include "store.hpp"

#include "host/base/debug_text.hpp"
#include "host/base/logger.hpp"
#include "host/base/private_files.hpp"
#include "host/base/utf8.hpp"
#include "src/db/schema.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace fiskora::db {

Result<int> try_lock_store_folder(const std::filesystem::path& folder) {
    const auto path = folder / lock_file_name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Error{"cannot open " + path.string() + ": " + std::strerror(errno)};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return -1;
        }
        return Error{"cannot lock " + path.string() + ": " + std::strerror(error)};
    }
    return fd;
}

Result<Connection> open_store(const std::filesystem::path& folder, std::string_view origin) {
    const auto log = host::logger("fiskora_core::db");

    // A failure to create surfaces as the open's own error below. A path with
    // a NUL would be cut short by the system call, so it is not created at all.
    if (folder.native().find('\0') == std::string::npos) {
        if (const auto ec = host::make_private_folder(folder);
            ec && std::filesystem::is_directory(folder)) {
            if (ec == std::errc::operation_not_permitted) {
                return Error{"The data folder " + folder.string() +
                             " belongs to another user. Fiskora keeps client figures only in a "
                             "folder of the user who runs it: give the folder back to this user "
                             "or move it aside, and start again"};
            }
            log->warn("Could not make the folder private: {}", ec.message());
        }
    }
    return open_store_file(folder / database_file_name, origin);
}

Result<Connection> open_store_file(const std::filesystem::path& path, std::string_view origin) {
    const auto log = host::logger("fiskora_core::db");
    const std::string& text = path.native();
    log->info("Opening database at: {}", host::debug_quoted(text));

    if (!host::valid_utf8(text)) {
        return Error{"Invalid path: " + host::debug_quoted(text)};
    }
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        return Error{fmt::format("path contains a NUL character at position {}", nul)};
    }

    // Created by us with 0600 rather than by SQLite with the umask's mode;
    // the journals SQLite makes later take the database file's mode.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const auto file = std::filesystem::path(text + suffix);
        if (const auto ec = host::make_private_file(file, *suffix == '\0');
            ec && std::filesystem::is_regular_file(file)) {
            if (ec == std::errc::operation_not_permitted) {
                return Error{"The store " + file.string() +
                             " belongs to another user. Fiskora opens only a store of the user "
                             "who runs it: give the file back to this user or move it aside, and "
                             "start again"};
            }
            log->warn("Could not make {} private: {}", host::debug_quoted(file.native()),
                      ec.message());
        }
    }

    sqlite3* raw = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(text.c_str(), &raw, flags, nullptr);
    Connection conn(raw);
    if (rc != SQLITE_OK) {
        std::string message = conn ? conn.message() : std::string(sqlite3_errstr(rc));
        if ((rc & 0xff) == SQLITE_CANTOPEN) {
            message += ": " + text;
        }
        return Error{message};
    }
    sqlite3_extended_result_codes(conn.get(), 1);
    sqlite3_busy_timeout(conn.get(), 5000);

    if (sqlite3_exec(conn.get(), schema_sql.data(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Error{conn.message()};
    }
    if (auto history = install_history(conn, origin); !history) {
        return Error{history.error()};
    }
    log->info("Database schema initialized successfully");
    return conn;
}

} // namespace fiskora::db
