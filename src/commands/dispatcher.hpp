#pragma once

#include "host/base/reply.hpp"
#include "src/db/db_state.hpp"

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace fiskora::commands {

// The command names, in the order they are registered with the host.
const std::vector<std::string_view>& command_names();

// Runs one command: its JSON argument object in, JSON text or an error text
// out. An unknown name fails with "Command <name> not found"; a fault inside a
// command becomes an error reply.
host::Reply dispatch(DbState& state, std::string_view name, const nlohmann::json& args);

} // namespace fiskora::commands
