/*
 * Serves the commands that copy the store to a file, list the copies and bring one back. Work on
 * the live store runs inside the state's with_connection, while listing and checking files happen
 * outside it. The listing and the check-only restore describe a file in the same JSON form, so a
 * page can show both alike.
 */
#include "src/commands/handlers.hpp"

#include "host/base/logger.hpp"
#include "src/db/backup.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::commands {
namespace {

const std::shared_ptr<spdlog::logger>& log() {
    static const auto logger = host::logger("fiskora_core::commands");
    return logger;
}

nlohmann::json backup_file_json(const db::BackupFile& file) {
    return {{"path", file.path.string()},
            {"time", file.time},
            {"size", file.size},
            {"kind", file.kind.empty() ? nlohmann::json() : nlohmann::json(file.kind)}};
}

} // namespace

host::Reply backup_store(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "path", [&](const std::string& value) {
        // An empty text stays an empty path instead of being resolved against the working
        // directory. A relative one is made absolute, so the log and the reply name the full
        // location.
        const auto target = value.empty() ? std::filesystem::path()
                                          : std::filesystem::absolute(value);
        auto done = state.with_connection(
            [&](db::Connection& conn) { return db::backup_into(conn, target); });
        if (!done) {
            log()->info("Backup to {} failed: {}", target.string(), done.error());
            return host::Reply::failure(done.error());
        }
        log()->info("Backed up the store to {}", target.string());
        return host::Reply::success(nlohmann::json(target.string()).dump());
    });
}

host::Reply list_backups(DbState& state, const host::CommandArgs&) {
    // Only the folder is worked out inside with_connection; the scan for backups starts after it
    // has returned.
    auto folder = state.with_connection([](db::Connection& conn) -> Result<std::filesystem::path> {
        return db::store_path(conn).parent_path();
    });
    if (!folder) {
        return host::Reply::failure(folder.error());
    }
    auto list = nlohmann::json::array();
    for (const auto& file : db::list_backups(folder.value())) {
        list.push_back(backup_file_json(file));
    }
    return host::Reply::success(list.dump());
}

host::Reply restore_store(DbState& state, const host::CommandArgs& args) {
    auto check_only = args.optional_bool("checkOnly");
    // A malformed checkOnly ends the command here, so it cannot pass for false and start a real
    // restore. An absent one does count as false.
    if (!check_only) {
        return host::Reply::failure(check_only.error());
    }
    return with_text(args, "path", [&](const std::string& value) {
        const auto source = value.empty() ? std::filesystem::path()
                                          : std::filesystem::absolute(value);
        if (check_only.value().value_or(false)) {
            // Checked and described only, so the page can name the file's date
            // in its confirmation before anything changes.
            if (auto checked = db::check_store_file(source); !checked) {
                return host::Reply::failure(checked.error());
            }
            std::error_code ec;
            db::BackupFile file{source, {}, std::filesystem::file_size(source, ec), {}};
            // list_backups expects the store's folder, which is two levels up when the file lies
            // in a folder directly below it: "/s/b/x.db" gives "/s". A match brings the listed
            // time and kind; a file from elsewhere keeps an empty kind, which is reported as null.
            for (const auto& listed : db::list_backups(source.parent_path().parent_path())) {
                if (listed.path == source) {
                    file = listed;
                }
            }
            if (file.time.empty()) {
                file.time = db::file_time_text(source);
            }
            return host::Reply::success(backup_file_json(file).dump());
        }
        auto restored = state.with_connection(
            [&](db::Connection& conn) { return db::restore_from(conn, source); });
        if (!restored) {
            log()->info("Restore from {} refused: {}", source.string(), restored.error());
            return host::Reply::failure(restored.error());
        }
        return host::Reply::success(
            nlohmann::json{{"path", source.string()}, {"previous", restored.value().string()}}
                .dump());
    });
}

} // namespace fiskora::commands
