#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"
#include "src/server/server_store.hpp"

#include <nlohmann/json.hpp>

// Moving a whole store between the local file and the firm's server: every
// entity as it is (ids, times, documents) and its history, into a target that
// holds nothing yet, in one transaction on the target. Before the commit the
// target's counts are compared with what was read; a difference writes nothing.
namespace fiskora::server {

struct CopyCounts {
    long entities = 0;
    long history = 0;
};

// {"entities": N, "history": N}, as the command line prints them.
nlohmann::json copy_counts_json(const CopyCounts& counts);

// Needs an administrator of the server (a member of fiskora_admins), as the
// rows arrive with other people's history.
Result<CopyCounts> copy_local_to_server(const db::Connection& local, ServerStore& server);

// Copies what the server lets this user see.
Result<CopyCounts> copy_server_to_local(ServerStore& server, const db::Connection& local);

} // namespace fiskora::server
