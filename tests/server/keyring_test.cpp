#include "src/server/keyring.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fiskora::server {
namespace {

// Run by with_keyring.sh in a session bus of its own with an unlocked
// keyring daemon, which sets FISKORA_KEYRING_SESSION; skipped elsewhere, so
// that a developer's own keyring is never written.
TEST(DesktopKeyring, KeepsOnePasswordPerServerDatabaseAndUser) {
    if (std::getenv("FISKORA_KEYRING_SESSION") == nullptr) {
        GTEST_SKIP() << "needs the private keyring session of with_keyring.sh";
    }
    auto keyring = make_desktop_keyring();
    ASSERT_TRUE(keyring->available());
    const KeyringEntry ani{"db.kantor", 5432, "fiskora", "ani"};
    const KeyringEntry other_port{"db.kantor", 6432, "fiskora", "ani"};
    const KeyringEntry other_user{"db.kantor", 5432, "fiskora", "budi"};

    auto none = keyring->lookup(ani);
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_FALSE(none.value().has_value());

    const std::string password = "kata 'sandi' \"ü\" \\ 1";
    ASSERT_TRUE(keyring->store(ani, password).ok());
    ASSERT_TRUE(keyring->store(other_user, "budi-pw").ok());
    EXPECT_EQ(keyring->lookup(ani).value(), password);
    EXPECT_FALSE(keyring->lookup(other_port).value().has_value());
    EXPECT_EQ(keyring->lookup(other_user).value(), "budi-pw");

    ASSERT_TRUE(keyring->store(ani, "baru").ok()); // replaces, does not add
    EXPECT_EQ(keyring->lookup(ani).value(), "baru");
    ASSERT_TRUE(keyring->clear(ani).ok());
    EXPECT_FALSE(keyring->lookup(ani).value().has_value());
    EXPECT_EQ(keyring->lookup(other_user).value(), "budi-pw");
}

// A session without a bus (or without a keyring on it) has no keyring,
// and every call says so rather than blocking or crashing.
TEST(DesktopKeyring, NoneWithoutASessionBus) {
    if (std::getenv("FISKORA_KEYRING_SESSION") != nullptr) {
        GTEST_SKIP() << "this session has a keyring";
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    auto keyring = make_desktop_keyring();
    EXPECT_FALSE(keyring->available());
    const KeyringEntry ani{"db.kantor", 5432, "fiskora", "ani"};
    EXPECT_FALSE(keyring->lookup(ani).ok());
    EXPECT_FALSE(keyring->store(ani, "x").ok());
}

} // namespace
} // namespace fiskora::server
