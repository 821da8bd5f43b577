#include "src/db/backup.hpp"

#include "src/db/backup_files.hpp"

#include <cerrno>
#include <ctime>

// Writing copies of the store: a backup the consultant asks for and the daily one.
namespace fiskora::db {
namespace {

using namespace copies;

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

} // namespace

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

} // namespace fiskora::db
