#include "src/app/setup.hpp"
#include "src/server/connection_check.hpp"
#include "src/server/firm_mode.hpp"
#include "stores.hpp"

#include <cstdlib>
#include <map>

namespace fiskora::testing {
namespace {

using nlohmann::json;

// The program's set-up with its folders in a temporary home and no keyring.
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, value] : std::map<std::string, std::string>{
                 {"XDG_DATA_HOME", (home_.path() / "data").string()},
                 {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
                 {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}}) {
            const char* before = std::getenv(name.c_str());
            saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            value ? (void)::setenv(name.c_str(), value->c_str(), 1)
                  : (void)::unsetenv(name.c_str());
        }
    }

    void write_settings(const json& settings) {
        const auto folder = home_.path() / "config" / "com.fiskora.desk";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / server::firm_settings_file_name) << settings.dump();
    }

    // The set-up's store switch and the reply of get_firm_settings on it.
    std::pair<server::FirmMode*, json> start() {
        auto failure = app::run_setup(state_);
        EXPECT_FALSE(failure) << *failure;
        auto* firm = state_.try_get<server::FirmMode>();
        EXPECT_NE(firm, nullptr);
        if (firm == nullptr) {
            return {nullptr, json()};
        }
        return {firm, json::parse(call_on(*firm->active(), "get_firm_settings", json::object()))};
    }

    json server_settings(const std::string& host) {
        const auto& server = ServerEnvironment::server();
        return {{"mode", "server"},
                {"server", host},
                {"port", server.port()},
                {"database", database_},
                {"user", PostgresServer::admin}};
    }

    TempDir home_;
    std::map<std::string, std::optional<std::string>> saved_;
    host::AppState state_;
    std::string database_ = ServerEnvironment::server().create_database();
};

TEST_F(ProgramStart, OnTheLocalFileWithoutFirmSettings) {
    auto [firm, reply] = start();
    ASSERT_NE(firm, nullptr);
    EXPECT_EQ(firm->active().get(), &firm->local());
    EXPECT_EQ(firm->active().get(), state_.try_get<DbState>());
    EXPECT_EQ(reply["active"], "local");
    EXPECT_FALSE(reply["keyringAvailable"].get<bool>());
    EXPECT_TRUE(reply["notice"].is_null());
}

TEST_F(ProgramStart, OnTheServerInFirmMode) {
    write_settings(server_settings(ServerEnvironment::server().socket_folder().string()));
    auto [firm, reply] = start();
    ASSERT_NE(firm, nullptr);
    EXPECT_EQ(reply["active"], "server");
    EXPECT_TRUE(reply["notice"].is_null());
    ASSERT_NE(firm->active().get(), &firm->local());
    EXPECT_NE(firm->active()->server(), nullptr);
}

TEST_F(ProgramStart, OnTheLocalFileWhenTheServerCannotBeOpened) {
    const auto settings = server_settings("/nonexistent");
    write_settings(settings);
    auto [firm, reply] = start();
    ASSERT_NE(firm, nullptr);
    EXPECT_EQ(firm->active().get(), &firm->local());
    EXPECT_EQ(reply["mode"], "server");
    EXPECT_EQ(reply["active"], "local");
    EXPECT_EQ(reply["notice"],
              "Server kantor tidak dapat dibuka saat Fiskora dimulai, jadi Fiskora memakai data "
              "lokal. " +
                  server::fault_text(server::ServerFault::unreachable, {}));
}

} // namespace
} // namespace fiskora::testing
