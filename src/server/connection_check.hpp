#pragma once

#include "host/base/result.hpp"
#include "src/server/firm_settings.hpp"
#include "src/server/server_store.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Trying the firm's server from the settings page: what failed, in one
// Indonesian sentence a consultant understands. The reason comes from
// libpq's state (the connection's status, the server's SQLSTATE, the
// server's version, what the server answers to a request for TLS), never
// from the wording of its messages; libpq's own text goes to the log.
namespace fiskora::server {

enum class ServerFault {
    unreachable,
    wrong_password,
    password_needed,
    no_access,
    no_database,
    refused,
    too_old,
    tls_not_offered,
    certificate,
    schema_not_allowed,
    schema_newer,
    cannot_open,
};

// The sentence of a fault; `version` is PQserverVersion's number (too_old).
std::string fault_text(ServerFault fault, const FirmSettings& settings, int version = 0);

// "15.18" from 150018, "9.6" for 90624 (before 10 the minor was a third place).
std::string version_text(int server_version);

struct ServerCheck {
    std::string server_version;
    bool tls = false;
    bool schema_ready = false; // false: this user's first start creates or upgrades it
};

// Connects once with the settings (and the password, when there is one),
// reads the server's version, whether TLS is in use and the state of the
// schema, then disconnects; the error is the sentence of what failed. Gives
// up after `timeout_seconds`.
Result<ServerCheck> check_server(const FirmSettings& settings,
                                 const std::optional<std::string>& password,
                                 int timeout_seconds = 10);

// check_server, then the store itself (its schema created or upgraded); the
// error is the sentence of what failed.
Result<std::shared_ptr<ServerStore>> open_firm_store(const FirmSettings& settings,
                                                     const std::optional<std::string>& password,
                                                     std::string_view origin,
                                                     int timeout_seconds = 10);

} // namespace fiskora::server
