#include "stores.hpp"

#include "src/cli/cli.hpp"

#include <sstream>

namespace fiskora::testing {
namespace {

using nlohmann::json;

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult cli_run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

// Every entity of a store (any status) with its history, history row numbers
// left out (each store numbers its own).
json everything(AnyStore& store) {
    json all = json::array();
    for (const char* status : {"active", "deleted"}) {
        for (auto entity : store.ok("get_entities", {{"query", {{"entity_status", status}}}})) {
            auto history = store.ok("get_entity_history", {{"id", entity["id"]}});
            for (auto& row : history) {
                row.erase("id");
            }
            all.push_back({{"entity", entity}, {"history", history}});
        }
    }
    return all;
}

// A local store with a client, documents in every state, and their history.
void fill(AnyStore& store) {
    const auto ticker =
        store.ok("create_entity", {{"input", {{"entity_type", "ticker"}, {"data", {{"t", "A"}}}}}});
    const auto march = store.ok("create_entity", {{"input",
                                                   {{"entity_type", "spt_ppn"},
                                                    {"parent_id", ticker["id"]},
                                                    {"data", {{"ppn", 1.5}, {"masa", "Maret"}}}}}});
    const auto gone = store.ok(
        "create_entity",
        {{"input", {{"entity_type", "spt_ppn"}, {"parent_id", ticker["id"]}, {"data", 2}}}});
    store.ok("update_entity", {{"id", march["id"]},
                               {"updatedAt", march["updated_at"]},
                               {"input", {{"data", {{"ppn", 3}}}, {"metadata", {{"m", "ü"}}}}}});
    store.ok("delete_entity", {{"id", gone["id"]}});
    const auto removed =
        store.ok("create_entity", {{"input", {{"entity_type", "note"}, {"data", "x"}}}});
    store.ok("hard_delete_entity", {{"id", removed["id"]}});
}

TEST(CopyStore, ToTheServerAndBackWithEverythingAndItsHistory) {
    AnyStore local(StoreKind::local);
    fill(local);
    AnyStore server(StoreKind::server);

    const auto to_server = cli_run({"--db", local.folder().string(), "--server", server.uri(),
                                    "copy_store", R"({"to":"server"})"});
    ASSERT_EQ(to_server.status, 0) << to_server.err;
    // 3 entities kept (one removed): 3 creations, 1 update and 1 delete; the removed one took
    // its history with it.
    EXPECT_EQ(to_server.out, "{\"entities\":3,\"history\":5}\n");
    EXPECT_EQ(everything(server), everything(local));

    // A second copy finds the server's store in use and writes nothing.
    const auto again = cli_run({"--db", local.folder().string(), "--server", server.uri(),
                                "copy_store", R"({"to":"server"})"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "The server's store is not empty (3 entities, 5 history rows); nothing "
                         "was copied\n");

    AnyStore back(StoreKind::local);
    const auto to_local = cli_run({"--db", back.folder().string(), "--server", server.uri(),
                                   "copy_store", R"({"to":"local"})"});
    ASSERT_EQ(to_local.status, 0) << to_local.err;
    EXPECT_EQ(to_local.out, "{\"entities\":3,\"history\":5}\n");
    EXPECT_EQ(everything(back), everything(local));

    // Into a local store that holds something: refused, nothing changed.
    const auto into_full = cli_run({"--db", local.folder().string(), "--server", server.uri(),
                                    "copy_store", R"({"to":"local"})"});
    EXPECT_EQ(into_full.status, 1);
    EXPECT_EQ(into_full.err, "The local store is not empty (3 entities, 5 history rows); nothing "
                             "was copied\n");
}

TEST(CopyStore, OnlyAnAdministratorCopiesIntoTheServer) {
    AnyStore local(StoreKind::local);
    fill(local);
    AnyStore server(StoreKind::server);
    ensure_people();
    const auto refused = cli_run({"--db", local.folder().string(), "--server", server.uri("alice"),
                                  "copy_store", R"({"to":"server"})"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Copying a store to the server needs an administrator of the firm's "
                           "server (a member of fiskora_admins)\n");
    EXPECT_EQ(everything(server), json::array());
}

// The command-line tool runs the same commands against the server.
TEST(CopyStore, TheCommandLineToolWorksOnTheServer) {
    AnyStore server(StoreKind::server);
    const auto created = cli_run({"--server", server.uri(), "create_entity",
                                  R"({"input":{"entity_type":"ticker","data":{"t":"A"}}})"});
    ASSERT_EQ(created.status, 0) << created.err;
    const auto entity = json::parse(created.out);
    EXPECT_EQ(server.ok("get_entity_by_id", {{"id", entity["id"]}}), entity);
    const auto history = server.ok("get_entity_history", {{"id", entity["id"]}});
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["origin"], "cli");
    EXPECT_EQ(history[0]["changed_by"], PostgresServer::admin);

    const auto listed = cli_run({"--server=" + server.uri(), "get_tickers"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(json::parse(listed.out), json::array({entity}));
    const auto stale = cli_run({"--server", server.uri(), "update_entity",
                                json{{"id", entity["id"]},
                                     {"updatedAt", "2024-01-01T00:00:00+00:00"},
                                     {"input", {{"data", 1}}}}
                                    .dump()});
    EXPECT_EQ(stale.status, 1);
    EXPECT_TRUE(stale.err.starts_with("Conflict: ticker " + entity["id"].get<std::string>()))
        << stale.err;

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err_start;
    };
    const std::vector<Case> cases = {
        {{"--server", server.uri() + " password=secret", "get_tickers"},
         2,
         "Leave the password out of the connection string"},
        {{"--server", "postgresql://ani:secret@localhost/db", "get_tickers"},
         2,
         "Leave the password out of the connection string"},
        {{"--server", "host='unterminated", "get_tickers"},
         2,
         "The server's connection string cannot be read: "},
        {{"--db", "/tmp/x", "--server", server.uri(), "get_tickers"},
         2,
         "--db and --server name two stores; only copy_store takes both"},
        {{"--server", "host=/nonexistent-socket-folder dbname=x", "get_tickers"},
         1,
         "Failed to open the server store: "},
        {{"copy_store", R"({"to":"server"})"}, 2, "copy_store needs --server"},
        {{"--server", server.uri(), "copy_store", R"({"to":"elsewhere"})"},
         2,
         R"(copy_store needs {"to":"server"} or {"to":"local"})"},
    };
    for (const auto& c : cases) {
        const auto result = cli_run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.back() << ": " << result.err;
        EXPECT_TRUE(result.err.starts_with(c.err_start)) << result.err;
        EXPECT_EQ(result.err.find("secret"), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace fiskora::testing
