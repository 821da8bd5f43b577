#pragma once

#include "host/base/result.hpp"

#include <memory>
#include <optional>
#include <string>

// The firm server's password in the desktop keyring (the Secret Service),
// one item per server, port, database and user. Behind an interface so tests
// can stand in for the desktop.
namespace fiskora::server {

struct KeyringEntry {
    std::string server;
    int port = 0;
    std::string database;
    std::string user;
};

class Keyring {
public:
    virtual ~Keyring() = default;
    // Whether a keyring answers at all (none in a session without one).
    virtual bool available() = 0;
    // The saved password, none when there is no item.
    virtual Result<std::optional<std::string>> lookup(const KeyringEntry& entry) = 0;
    virtual Result<Unit> store(const KeyringEntry& entry, const std::string& password) = 0;
    virtual Result<Unit> clear(const KeyringEntry& entry) = 0;
};

// The desktop's keyring through libsecret, which is loaded the first time it
// is asked: a program that never uses firm mode never loads it. Without
// libsecret or a session bus, available() is false and every call fails.
std::unique_ptr<Keyring> make_desktop_keyring();

} // namespace fiskora::server
