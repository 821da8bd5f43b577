/*
 * Attempts the daily backup from two triggers, program start and a successful write command, which
 * both end in run. There the current day string is compared with the last one tried, and only a
 * new day goes on to the database connection. The result goes to the log, and the first failure
 * also to the callback. Calls must not overlap, since done_day_ and reported_ are plain members.
 */
#include "auto_backup.hpp"

#include "host/base/logger.hpp"
#include "src/db/backup.hpp"

#include <array>

namespace fiskora::app {
namespace {

// The commands that write documents.
constexpr std::array<std::string_view, 10> write_commands = {
    "create_entity",          "update_entity",      "delete_entity",  "hard_delete_entity",
    "create_ticker",          "create_spt_tahunan", "create_spt_ppn", "create_pembayaran",
    "create_analysis_result", "save_entities"};

} // namespace

AutoBackup::AutoBackup(std::function<void(const std::string&)> on_failure, Today today)
    : on_failure_(std::move(on_failure)),
      today_(today ? std::move(today) : Today(&db::local_day_today)) {}

void AutoBackup::at_start(DbState& state) {
    (void)state.with_connection([](db::Connection& conn) -> Result<Unit> {
        // Cleared before run, so the sweep cannot meet a temporary file of the backup that
        // follows.
        db::remove_stale_temporaries(db::store_path(conn).parent_path());
        return Unit{};
    });
    run(state);
}

void AutoBackup::after_command(DbState& state, std::string_view command, bool succeeded) {
    if (!succeeded ||
        std::find(write_commands.begin(), write_commands.end(), command) == write_commands.end()) {
        return;
    }
    run(state);
}

void AutoBackup::run(DbState& state) {
    const std::string day = today_();
    // A program left open past midnight gets its next backup at the first successful write command
    // of the new day.
    if (day == done_day_) {
        return;
    }
    // Tried once a day: a failing folder is not retried after every save.
    done_day_ = day;
    auto made = state.with_connection([&](db::Connection& conn) {
        return db::daily_backup(conn, db::store_path(conn).parent_path(), day);
    });
    const auto log = host::logger("fiskora_core::db");
    if (!made) {
        log->warn("Automatic backup failed: {}", made.error());
        if (!reported_ && on_failure_) {
            reported_ = true;
            on_failure_(made.error());
        }
        return;
    }
    // Success may come without a path; then there is no file to log.
    if (made.value()) {
        log->info("Automatic backup written to {}", made.value()->string());
    }
}

} // namespace fiskora::app
