#pragma once

#include "src/db/db_state.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace fiskora::app {

// The daily backup into `backups` beside fsk.db: taken at start and after a
// save whenever the day has none yet. A failure is logged and reported once
// per run through `on_failure`; it never stops the program.
class AutoBackup {
public:
    using Today = std::function<std::string()>;
    explicit AutoBackup(std::function<void(const std::string&)> on_failure, Today today = {});

    void at_start(DbState& state);
    // After each command: a write command that succeeded may start a new day's backup.
    void after_command(DbState& state, std::string_view command, bool succeeded);

private:
    void run(DbState& state);

    std::function<void(const std::string&)> on_failure_;
    Today today_;
    std::string done_day_; // the day whose backup exists (or was tried)
    bool reported_ = false;
};

} // namespace fiskora::app
