#include "keyring.hpp"

#include "src/config.hpp"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <mutex>
#include <string>
#include <type_traits>

namespace fiskora::server {
namespace {

// The functions of libsecret this program calls, found once with dlsym.
struct Secret {
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) free_password = nullptr;
    decltype(&g_error_free) free_error = nullptr;
};

// Null when the library or one of its functions is missing.
const Secret* load_secret() {
    static const Secret* loaded = []() -> const Secret* {
        void* library = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return nullptr;
        }
        static Secret secret;
        secret.lookup = reinterpret_cast<decltype(secret.lookup)>(
            ::dlsym(library, "secret_password_lookup_sync"));
        secret.store = reinterpret_cast<decltype(secret.store)>(
            ::dlsym(library, "secret_password_store_sync"));
        secret.clear = reinterpret_cast<decltype(secret.clear)>(
            ::dlsym(library, "secret_password_clear_sync"));
        secret.free_password = reinterpret_cast<decltype(secret.free_password)>(
            ::dlsym(library, "secret_password_free"));
        secret.free_error =
            reinterpret_cast<decltype(secret.free_error)>(::dlsym(library, "g_error_free"));
        if (!secret.lookup || !secret.store || !secret.clear || !secret.free_password ||
            !secret.free_error) {
            return nullptr;
        }
        return &secret;
    }();
    return loaded;
}

const SecretSchema* schema() {
    static const std::string name = std::string(config::identifier) + ".FirmServer";
    static const SecretSchema value = [] {
        SecretSchema made{};
        made.name = name.c_str();
        made.flags = SECRET_SCHEMA_NONE;
        int i = 0;
        for (const char* attribute : {"server", "port", "database", "user"}) {
            made.attributes[i++] = {attribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        }
        return made;
    }();
    return &value;
}

// The error's text, the error freed.
std::string take_error(const Secret& secret, GError* error) {
    std::string text =
        error != nullptr && error->message != nullptr ? error->message : "the keyring failed";
    if (error != nullptr) {
        secret.free_error(error);
    }
    return text;
}

class DesktopKeyring final : public Keyring {
public:
    bool available() override {
        // A lookup that answers, with or without an item, is a keyring.
        return lookup({}).ok();
    }

    Result<std::optional<std::string>> lookup(const KeyringEntry& entry) override {
        return call(entry, [&](const Secret& secret, const char* port, GError** error) {
            gchar* found = secret.lookup(schema(), nullptr, error, "server", entry.server.c_str(),
                                         "port", port, "database", entry.database.c_str(), "user",
                                         entry.user.c_str(), nullptr);
            std::optional<std::string> password;
            if (found != nullptr) {
                password = found;
                secret.free_password(found); // clears libsecret's copy
            }
            return password;
        });
    }

    Result<Unit> store(const KeyringEntry& entry, const std::string& password) override {
        const std::string label = std::string(config::product_name) + " – " + entry.user + "@" +
                                  entry.server + "/" + entry.database;
        return call(entry, [&](const Secret& secret, const char* port, GError** error) {
            secret.store(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                         nullptr, error, "server", entry.server.c_str(), "port", port, "database",
                         entry.database.c_str(), "user", entry.user.c_str(), nullptr);
            return Unit{};
        });
    }

    Result<Unit> clear(const KeyringEntry& entry) override {
        return call(entry, [&](const Secret& secret, const char* port, GError** error) {
            secret.clear(schema(), nullptr, error, "server", entry.server.c_str(), "port", port,
                         "database", entry.database.c_str(), "user", entry.user.c_str(), nullptr);
            return Unit{};
        });
    }

private:
    // fn(secret, port, &error) under the lock; a GError it leaves becomes the error.
    template <class F>
    auto call(const KeyringEntry& entry, F&& fn)
        -> Result<std::invoke_result_t<F, const Secret&, const char*, GError**>> {
        std::lock_guard lock(mutex_);
        const auto* secret = load_secret();
        if (secret == nullptr) {
            return Error{"libsecret is not installed"};
        }
        const auto port = std::to_string(entry.port);
        GError* error = nullptr;
        auto result = fn(*secret, port.c_str(), &error);
        if (error != nullptr) {
            return Error{take_error(*secret, error)};
        }
        return result;
    }

    std::mutex mutex_;
};

} // namespace

std::unique_ptr<Keyring> make_desktop_keyring() {
    return std::make_unique<DesktopKeyring>();
}

} // namespace fiskora::server
