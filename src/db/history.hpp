#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace fiskora::db {

// Where a write came from, as recorded in `entity_history.origin`.
inline constexpr std::string_view origin_app = "app";
inline constexpr std::string_view origin_cli = "cli";

// Makes every write of `entities` through this connection record a row in
// `entity_history` in the same statement, and so in the same transaction: a
// batch that rolls back leaves no history either. The triggers are TEMP
// (they live in this connection only), so the file stays an ordinary SQLite
// file that other tools can write without our SQL functions.
Result<Unit> install_history(const Connection& conn, std::string_view origin);

// How many versions of each entity the history keeps: the newest ones, the
// older pruned in the same transaction as the write that adds a row. Stored
// in `app_settings` under history_limit_key; a missing or out-of-range value
// reads as the default.
inline constexpr std::string_view history_limit_key = "history_limit";
inline constexpr std::int64_t default_history_limit = 200;
inline constexpr std::int64_t min_history_limit = 10;
inline constexpr std::int64_t max_history_limit = 10000;

Result<std::int64_t> history_limit(const Connection& conn);
// Stores the limit (in range) and prunes every entity's history to it, in one transaction.
Result<Unit> set_history_limit(const Connection& conn, std::int64_t limit);

// The origin the connection records ("app" or "cli").
std::string history_origin(const Connection& conn);

// The operating-system user name of this process (recorded as `changed_by`).
std::string os_user_name();

} // namespace fiskora::db
