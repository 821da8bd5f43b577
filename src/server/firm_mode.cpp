#include "firm_mode.hpp"

#include "host/base/logger.hpp"
#include "src/db/history.hpp"
#include "src/server/connection_check.hpp"
#include "src/server/copy_store.hpp"

namespace fiskora::server {
namespace {

constexpr std::string_view no_keyring_text =
    "Keyring desktop tidak tersedia, jadi kata sandi tidak dapat disimpan. Minta administrator "
    "kantor menyiapkan akses tanpa kata sandi tersimpan (misalnya berkas .pgpass).";

KeyringEntry entry_of(const FirmSettings& settings) {
    return {settings.server, settings.port, settings.database, settings.user};
}

bool names_a_server(const FirmSettings& settings) {
    return !settings.server.empty() && !settings.database.empty() && !settings.user.empty();
}

auto log() {
    return host::logger("fiskora_core::server");
}

} // namespace

FirmMode::FirmMode(std::shared_ptr<DbState> local, std::filesystem::path settings_file,
                   KeyringFactory keyring, int timeout_seconds)
    : local_(std::move(local)), active_(local_), settings_file_(std::move(settings_file)),
      make_keyring_(std::move(keyring)), timeout_seconds_(timeout_seconds) {
    local_->set_firm(this);
}

void FirmMode::start() {
    std::unique_lock lock(mutex_);
    auto loaded = load_firm_settings(settings_file_);
    if (!loaded) {
        log()->warn("Firm mode settings ignored: {}", loaded.error());
        notice_ = "Pengaturan Mode Kantor tidak dapat dibaca, jadi Fiskora memakai data lokal.";
        return;
    }
    settings_ = std::move(loaded).value();
    if (settings_.mode != "server") {
        return;
    }
    log()->info("Firm mode: opening the server {}:{}/{} as {}", settings_.server, settings_.port,
                settings_.database, settings_.user);
    const auto password = saved_password(settings_);
    auto opened = open_firm_store(settings_, password, db::origin_app, timeout_seconds_);
    if (!opened) {
        notice_ = "Server kantor tidak dapat dibuka saat Fiskora dimulai, jadi Fiskora memakai "
                  "data lokal. " +
                  opened.error();
        log()->warn("Firm mode: working on the local store, the server could not be opened");
        return;
    }
    log()->info("Firm mode: working on the server");
    use(std::move(opened).value());
}

std::shared_ptr<DbState> FirmMode::active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

void FirmMode::on_switch(SwitchObserver observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
    if (observer_) {
        observer_(server_);
    }
}

void FirmMode::use(std::shared_ptr<ServerStore> store) {
    server_ = std::move(store);
    if (server_) {
        active_ = std::make_shared<DbState>(server_);
        active_->set_firm(this);
    } else {
        active_ = local_;
    }
    if (observer_) {
        observer_(server_);
    }
}

Keyring& FirmMode::keyring() {
    if (!keyring_) {
        keyring_ = make_keyring_();
    }
    return *keyring_;
}

std::optional<std::string> FirmMode::saved_password(const FirmSettings& settings) {
    if (!names_a_server(settings)) {
        return std::nullopt;
    }
    auto& store = keyring();
    if (!store.available()) {
        return std::nullopt;
    }
    auto found = store.lookup(entry_of(settings));
    if (!found) {
        log()->warn("The keyring did not give the firm server's password: {}", found.error());
        return std::nullopt;
    }
    return found.value();
}

Result<nlohmann::json> FirmMode::settings() {
    std::lock_guard lock(mutex_);
    auto reply = firm_settings_json(settings_);
    const bool available = keyring().available();
    bool saved = false;
    if (available && names_a_server(settings_)) {
        auto found = keyring().lookup(entry_of(settings_));
        saved = found && found.value().has_value();
    }
    reply["passwordSaved"] = saved;
    reply["keyringAvailable"] = available;
    reply["active"] = server_ ? "server" : "local";
    reply["notice"] = notice_ ? nlohmann::json(*notice_) : nlohmann::json(nullptr);
    return reply;
}

Result<nlohmann::json> FirmMode::change(const nlohmann::json& fields,
                                        const std::optional<std::string>& password) {
    auto parsed = parse_firm_settings(fields, false);
    if (!parsed) {
        return Error{parsed.error()};
    }
    const auto& wanted = parsed.value();
    {
        std::unique_lock lock(mutex_);
        if (password && !keyring().available()) {
            return Error{std::string(no_keyring_text)};
        }
        std::shared_ptr<ServerStore> store;
        if (wanted.mode == "server") {
            auto opened = open_firm_store(wanted, password ? password : saved_password(wanted),
                                          db::origin_app, timeout_seconds_);
            if (!opened) {
                return Error{opened.error()};
            }
            store = std::move(opened).value();
        }
        if (password && names_a_server(wanted)) {
            if (auto kept = keyring().store(entry_of(wanted), *password); !kept) {
                log()->warn("The keyring did not keep the firm server's password: {}",
                            kept.error());
                return Error{"Kata sandi tidak dapat disimpan di keyring desktop. Buka kunci "
                             "keyring lalu coba lagi."};
            }
        }
        if (auto saved = save_firm_settings(settings_file_, wanted); !saved) {
            log()->warn("Firm mode settings not saved: {}", saved.error());
            return Error{"Pengaturan Mode Kantor tidak dapat disimpan. Rinciannya ada di berkas "
                         "log."};
        }
        settings_ = wanted;
        notice_.reset();
        if (store || server_) {
            log()->info("Firm mode: now working on the {}", store ? "server" : "local store");
            use(std::move(store));
        }
    }
    return settings();
}

Result<nlohmann::json> FirmMode::test(const nlohmann::json& fields,
                                      const std::optional<std::string>& password) {
    auto parsed = parse_firm_settings(fields, true);
    if (!parsed) {
        return Error{parsed.error()};
    }
    std::optional<std::string> used = password;
    if (!used) {
        std::lock_guard lock(mutex_);
        used = saved_password(parsed.value());
    }
    auto checked = check_server(parsed.value(), used, timeout_seconds_);
    if (!checked) {
        return Error{checked.error()};
    }
    return nlohmann::json{{"ok", true},
                          {"serverVersion", checked.value().server_version},
                          {"tls", checked.value().tls},
                          {"schema", checked.value().schema_ready ? "ready" : "will be created"}};
}

Result<std::shared_ptr<ServerStore>> FirmMode::server_for_copy() {
    if (server_) {
        return server_;
    }
    if (!names_a_server(settings_)) {
        return Error{std::string("Simpan dulu alamat server, database dan pengguna di Mode "
                                 "Kantor.")};
    }
    return open_firm_store(settings_, saved_password(settings_), db::origin_app, timeout_seconds_);
}

Result<nlohmann::json> FirmMode::copy(const std::string& to) {
    std::lock_guard lock(mutex_);
    auto server = server_for_copy();
    if (!server) {
        return Error{server.error()};
    }
    auto copied = local_->with_connection([&](db::Connection& local) {
        return to == "server" ? copy_local_to_server(local, *server.value())
                              : copy_server_to_local(*server.value(), local);
    });
    if (!copied) {
        return Error{copied.error()};
    }
    return copy_counts_json(copied.value());
}

} // namespace fiskora::server
