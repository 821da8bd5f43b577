#pragma once

#include "src/commands/firm_control.hpp"
#include "src/db/db_state.hpp"
#include "src/server/firm_settings.hpp"
#include "src/server/keyring.hpp"
#include "src/server/server_store.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fiskora::server {

// The desktop program's choice of store. The local file is always open (it
// is the store unless firm mode is set, and what the program falls back to);
// in firm mode the commands run on the server's store instead. The settings
// live in `settings_file`, the password in the keyring, which is made the
// first time it is needed.
class FirmMode final : public commands::FirmControl {
public:
    using KeyringFactory = std::function<std::unique_ptr<Keyring>()>;
    // Called with the server store the commands now run on, null for the local file.
    using SwitchObserver = std::function<void(std::shared_ptr<ServerStore>)>;

    FirmMode(std::shared_ptr<DbState> local, std::filesystem::path settings_file,
             KeyringFactory keyring, int timeout_seconds = 10);
    FirmMode(const FirmMode&) = delete;
    FirmMode& operator=(const FirmMode&) = delete;

    // Reads the settings; in firm mode opens the server with the saved
    // password. A server that cannot be opened leaves the local file in use,
    // with the reason as the notice. Nothing is connected or loaded in local mode.
    void start();

    // The state the next command runs on. Between commands only: the
    // caller keeps the pointer for the length of one command.
    std::shared_ptr<DbState> active() const;
    DbState& local() const { return *local_; }

    // The observer is told the current store at once and every switch after.
    void on_switch(SwitchObserver observer);

    Result<nlohmann::json> settings() override;
    Result<nlohmann::json> change(const nlohmann::json& fields,
                                  const std::optional<std::string>& password) override;
    Result<nlohmann::json> test(const nlohmann::json& fields,
                                const std::optional<std::string>& password) override;
    Result<nlohmann::json> copy(const std::string& to) override;

private:
    Keyring& keyring();
    std::optional<std::string> saved_password(const FirmSettings& settings);
    // The server's store for a copy: the one in use, else opened from the settings.
    Result<std::shared_ptr<ServerStore>> server_for_copy();
    void use(std::shared_ptr<ServerStore> store);

    mutable std::mutex mutex_;
    std::shared_ptr<DbState> local_;
    std::shared_ptr<DbState> active_;
    std::shared_ptr<ServerStore> server_;
    std::filesystem::path settings_file_;
    KeyringFactory make_keyring_;
    std::unique_ptr<Keyring> keyring_;
    int timeout_seconds_;
    FirmSettings settings_;
    std::optional<std::string> notice_;
    SwitchObserver observer_;
};

} // namespace fiskora::server
