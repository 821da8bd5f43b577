#include "stores.hpp"

#include <chrono>
#include <thread>

namespace fiskora::testing {
namespace {

using nlohmann::json;

// Waits until some session of the server waits for a lock (the save under test).
bool wait_for_blocked_session(const PostgresServer& server, const std::string& database) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        PGconn* conn = PQconnectdb(server.uri(database).c_str());
        PGresult* result =
            PQexec(conn, "SELECT count(*) FROM pg_stat_activity WHERE "
                         "wait_event_type = 'Lock' AND datname = current_database()");
        const bool blocked = PQresultStatus(result) == PGRES_TUPLES_OK &&
                             std::string(PQgetvalue(result, 0, 0)) != "0";
        PQclear(result);
        PQfinish(conn);
        if (blocked) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The server goes away in the middle of a save: the save fails with a clear
// text and nothing of it is written; once the server is back, the same
// store object saves again.
TEST(ServerFaults, AServerStoppedDuringASaveLeavesNothingHalfWritten) {
    PostgresServer server; // its own server, as this test stops it
    const std::string database = server.create_database();
    auto opened = server::ServerStore::open(server.uri(database), db::origin_app);
    ASSERT_TRUE(opened.ok()) << opened.error();
    DbState state(opened.value());
    const auto month = json::parse(call_on(
        state, "create_entity", {{"input", {{"entity_type", "spt_ppn"}, {"data", {{"ppn", 1}}}}}}));

    // Another session holds the month's row, so the save stops after writing
    // its first change, inside its transaction.
    PGconn* holder = PQconnectdb(server.uri(database).c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    PQclear(PQexec(holder, "BEGIN"));
    const std::string lock =
        "SELECT 1 FROM entities WHERE id = '" + month["id"].get<std::string>() + "' FOR UPDATE";
    PQclear(PQexec(holder, lock.c_str()));

    const json changes = json::array(
        {{{"input", {{"entity_type", "spt_ppn"}, {"data", {{"ppn", 2}}}}}},
         {{"id", month["id"]}, {"updated_at", month["updated_at"]}, {"input", {{"data", 3}}}}});
    std::string reply;
    std::thread save([&] { reply = call_on(state, "save_entities", {{"changes", changes}}); });
    ASSERT_TRUE(wait_for_blocked_session(server, database));
    server.stop();
    save.join();
    PQfinish(holder);
    // The save stopped at its second change.
    EXPECT_EQ(reply, "ERR: change 1: " + std::string(pg::connection_lost_message));

    // While it is down every command says so.
    EXPECT_EQ(call_on(state, "save_entities", {{"changes", changes}}),
              "ERR: " + std::string(pg::connection_lost_message));

    server.start();
    EXPECT_EQ(json::parse(call_on(state, "get_entities", {{"query", json::object()}})),
              json::array({month}));
    const auto saved = json::parse(call_on(state, "save_entities", {{"changes", changes}}));
    ASSERT_TRUE(saved.is_array()) << saved;
    EXPECT_EQ(saved[1]["data_json"], "3");
    EXPECT_EQ(json::parse(call_on(state, "get_entity_history", {{"id", month["id"]}})).size(), 2u);
}

} // namespace
} // namespace fiskora::testing
