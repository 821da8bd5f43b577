#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"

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

// The origin the connection records ("app" or "cli").
std::string history_origin(const Connection& conn);

// The operating-system user name of this process (recorded as `changed_by`).
std::string os_user_name();

} // namespace fiskora::db
