#pragma once

#include "host/base/result.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace fiskora::commands {

// Firm mode as the commands see it: the settings of the firm's server, the
// choice between the local file and the server, a trial connection and the
// copy of a whole store. Implemented by the desktop program, which owns the
// store the commands run on; each reply is the command's JSON, each error
// the sentence the settings page shows.
class FirmControl {
public:
    virtual ~FirmControl() = default;

    // {mode, server, port, database, user, tls, passwordSaved, keyringAvailable, active, notice}
    virtual Result<nlohmann::json> settings() = 0;
    // Saves the settings (and a new password) and switches the store when
    // that can be done; nothing changes when the server cannot be opened.
    virtual Result<nlohmann::json> change(const nlohmann::json& settings,
                                          const std::optional<std::string>& password) = 0;
    // {ok, serverVersion, tls, schema}
    virtual Result<nlohmann::json> test(const nlohmann::json& settings,
                                        const std::optional<std::string>& password) = 0;
    // {entities, history}
    virtual Result<nlohmann::json> copy(const std::string& to) = 0;
};

} // namespace fiskora::commands
