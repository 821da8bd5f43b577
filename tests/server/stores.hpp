#pragma once

#include "src/commands/dispatcher.hpp"
#include "src/db/db_state.hpp"
#include "src/db/store.hpp"
#include "src/server/server_store.hpp"
#include "tests/support/postgres_server.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace fiskora::testing {

// The one server of this test binary, started before the first test and
// stopped after the last (also when tests failed).
class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { server_ = std::make_unique<PostgresServer>(); }
    void TearDown() override { server_.reset(); }
    static PostgresServer& server() { return *server_; }

private:
    static inline std::unique_ptr<PostgresServer> server_;
};

enum class StoreKind { local, server };

// Two consultants and an administrator, made once per server (roles belong
// to the whole server); the group roles come from the schema's migration.
inline void ensure_people() {
    ServerEnvironment::server().admin_sql(
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'alice') THEN "
        "CREATE ROLE alice LOGIN IN ROLE fiskora_consultants; "
        "CREATE ROLE bob LOGIN IN ROLE fiskora_consultants; "
        "CREATE ROLE carol LOGIN IN ROLE fiskora_admins; END IF; END $$");
}

// The reply text of a command on any state, or "ERR: <text>".
inline std::string call_on(DbState& state, std::string_view name, const nlohmann::json& args) {
    const auto reply = commands::dispatch(state, name, args);
    return reply.ok ? reply.body : "ERR: " + reply.body;
}

inline std::vector<std::string> ids_of(const nlohmann::json& list) {
    std::vector<std::string> ids;
    if (list.is_array()) {
        for (const auto& entity : list) {
            ids.push_back(entity.at("id").get<std::string>());
        }
    }
    return ids;
}

inline std::string kind_name(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::local ? "local" : "server";
}

// One fresh store of either kind and the commands run on it: the local file
// in a temporary folder, or a new database on the test server.
class AnyStore {
public:
    explicit AnyStore(StoreKind kind, const std::string& user = PostgresServer::admin)
        : kind_(kind) {
        if (kind == StoreKind::local) {
            auto connection = db::open_store(dir_.path());
            if (!connection) {
                throw std::runtime_error(connection.error());
            }
            state_ = std::make_unique<DbState>(std::move(connection.value()));
            return;
        }
        database_ = ServerEnvironment::server().create_database();
        auto store = server::ServerStore::open(ServerEnvironment::server().uri(database_, user),
                                               db::origin_app);
        if (!store) {
            throw std::runtime_error(store.error());
        }
        server_ = store.value();
        state_ = std::make_unique<DbState>(server_);
    }

    StoreKind kind() const { return kind_; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    std::string uri(const std::string& user = PostgresServer::admin) const {
        return ServerEnvironment::server().uri(database_, user);
    }

    // Another program's state on the same store: a second connection to the
    // same file or the same database, as `user` on the server.
    std::unique_ptr<DbState> another(const std::string& user = PostgresServer::admin) {
        if (kind_ == StoreKind::local) {
            auto connection = db::open_store(dir_.path());
            if (!connection) {
                throw std::runtime_error(connection.error());
            }
            return std::make_unique<DbState>(std::move(connection.value()));
        }
        auto store = server::ServerStore::open(ServerEnvironment::server().uri(database_, user),
                                               db::origin_app);
        if (!store) {
            throw std::runtime_error(store.error());
        }
        return std::make_unique<DbState>(store.value());
    }
    DbState& state() { return *state_; }
    const std::string& database() const { return database_; }

    // The reply text on success, or "ERR: <text>".
    std::string call(std::string_view name, const nlohmann::json& args) {
        return call_on(*state_, name, args);
    }
    nlohmann::json ok(std::string_view name, const nlohmann::json& args) {
        const auto reply = commands::dispatch(*state_, name, args);
        EXPECT_TRUE(reply.ok) << name << ": " << reply.body;
        return reply.ok ? nlohmann::json::parse(reply.body) : nlohmann::json();
    }

    // Every entity and history row, to show that a refused call changed nothing.
    std::string rows() {
        const auto active = ok("get_entities", {{"query", {{"entity_status", "active"}}}});
        const auto deleted = ok("get_entities", {{"query", {{"entity_status", "deleted"}}}});
        std::string text = active.dump() + deleted.dump();
        for (const auto& list : {active, deleted}) {
            for (const auto& entity : list) {
                text += ok("get_entity_history", {{"id", entity["id"]}}).dump();
            }
        }
        return text;
    }

    // A trigger that refuses to write the document "boom" with `message`, in
    // the store's own dialect.
    void refuse_boom(const std::string& message) {
        if (kind_ == StoreKind::local) {
            auto done = state_->with_connection([&](db::Connection& conn) -> Result<Unit> {
                const std::string sql =
                    "CREATE TRIGGER refuse_update BEFORE UPDATE ON entities WHEN NEW.data_json = "
                    "'\"boom\"' BEGIN SELECT RAISE(ABORT, '" +
                    message +
                    "'); END;"
                    "CREATE TRIGGER refuse_insert BEFORE INSERT ON entities WHEN NEW.data_json = "
                    "'\"boom\"' BEGIN SELECT RAISE(ABORT, '" +
                    message + "'); END;";
                if (sqlite3_exec(conn.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                    return Error{conn.message()};
                }
                return Unit{};
            });
            ASSERT_TRUE(done.ok()) << done.error();
            return;
        }
        ServerEnvironment::server().admin_sql(
            "CREATE FUNCTION refuse_boom() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.data_json = '\"boom\"' THEN RAISE EXCEPTION '" +
                message +
                "'; END IF; "
                "RETURN NEW; END $$; CREATE TRIGGER refuse_boom BEFORE INSERT OR UPDATE ON "
                "entities "
                "FOR EACH ROW EXECUTE FUNCTION refuse_boom();",
            database_);
    }

private:
    StoreKind kind_;
    TempDir dir_;
    std::string database_;
    std::shared_ptr<server::ServerStore> server_;
    std::unique_ptr<DbState> state_;
};

} // namespace fiskora::testing
