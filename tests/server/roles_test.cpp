#include "stores.hpp"

namespace fiskora::testing {
namespace {

using nlohmann::json;

// Two consultants and an administrator on one server store: alice is
// assigned client A, bob client B, carol assigns.
class Roles : public ::testing::Test {
protected:
    Roles() : store_(StoreKind::server) {
        ensure_people();
        a_ = create("ticker", nullptr, {{"ticker", "AAA"}});
        b_ = create("ticker", nullptr, {{"ticker", "BBB"}});
        a_doc_ = create("spt_ppn", a_["id"], {{"ppn", 1}});
        b_doc_ = create("spt_ppn", b_["id"], {{"ppn", 2}});
        carol_ = store_.another("carol");
        alice_ = store_.another("alice");
        assign(a_, "alice");
        assign(b_, "bob");
    }

    json create(const std::string& type, const json& parent, const json& data) {
        json input = {{"entity_type", type}, {"data", data}};
        if (!parent.is_null()) {
            input["parent_id"] = parent;
        }
        return store_.ok("create_entity", {{"input", input}});
    }
    void assign(const json& client, const std::string& role) {
        auto& server = static_cast<server::ServerStore&>(*carol_->server());
        auto done = server.with_connection([&](const pg::Connection& conn) {
            return conn.exec(
                "INSERT INTO fiskora_client_roles (client_id, role_name) VALUES ($1, $2)",
                {client["id"].get<std::string>(), role});
        });
        ASSERT_TRUE(done.ok()) << done.error();
    }
    static json parsed(const std::string& reply) {
        return reply.starts_with("ERR: ") ? json(reply) : json::parse(reply);
    }
    static json update(const json& entity, const json& data) {
        return {{"id", entity["id"]},
                {"updated_at", entity["updated_at"]},
                {"input", {{"data", data}}}};
    }

    AnyStore store_; // the owner of the tables
    std::unique_ptr<DbState> carol_, alice_;
    json a_, b_, a_doc_, b_doc_;
};

// What alice reads: her client and its documents only, through every listing.
TEST_F(Roles, AConsultantReadsOnlyHerClients) {
    auto& alice = *alice_;
    const auto read = [&](const std::string& command, const json& args) {
        return parsed(call_on(alice, command, args));
    };
    EXPECT_EQ(ids_of(read("get_tickers", json::object())), std::vector<std::string>{a_["id"]});
    EXPECT_EQ(ids_of(read("get_entities", {{"query", {{"entity_type", "spt_ppn"}}}})),
              std::vector<std::string>{a_doc_["id"]});
    EXPECT_EQ(ids_of(read("get_entities", {{"query", {{"parent_id", b_["id"]}}}})),
              std::vector<std::string>{});
    EXPECT_EQ(ids_of(read("get_entities", {{"query", {{"entity_status", "active"}}}})),
              (std::vector<std::string>{a_doc_["id"], a_["id"]}));
    EXPECT_EQ(read("get_entity_by_id", {{"id", b_doc_["id"]}}), nullptr);
    EXPECT_EQ(read("get_entity_by_id", {{"id", a_doc_["id"]}}), a_doc_);
    EXPECT_EQ(ids_of(read("get_ticker_with_children", {{"tickerId", b_["id"]}})),
              std::vector<std::string>{});
    EXPECT_EQ(read("get_entity_history", {{"id", b_doc_["id"]}}), json::array());
    EXPECT_EQ(read("get_entity_history", {{"id", a_doc_["id"]}}).size(), 1u);

    // The administrator sees both clients.
    EXPECT_EQ(ids_of(parsed(call_on(*carol_, "get_tickers", json::object()))),
              (std::vector<std::string>{b_["id"], a_["id"]}));
}

// What alice writes: only her client's rows; a save touching another
// client's row is refused whole, as if the row did not exist.
TEST_F(Roles, AConsultantWritesOnlyHerClients) {
    auto& alice = *alice_;
    const auto before = store_.rows();
    EXPECT_EQ(call_on(alice, "save_entities",
                      {{"changes", json::array({update(a_doc_, {{"ppn", 5}}),
                                                update(b_doc_, {{"ppn", 5}})})}}),
              "ERR: change 1: Entity not found");
    EXPECT_EQ(
        call_on(alice, "save_entities",
                {{"changes",
                  json::array(
                      {update(a_doc_, {{"ppn", 5}}),
                       {{"input",
                         {{"entity_type", "spt_ppn"}, {"parent_id", b_["id"]}, {"data", 1}}}}})}}),
        "ERR: change 1: new row violates row-level security policy for table \"entities\"");
    EXPECT_EQ(
        call_on(
            alice, "update_entity",
            {{"id", b_doc_["id"]}, {"updatedAt", b_doc_["updated_at"]}, {"input", {{"data", 9}}}}),
        "ERR: Entity not found");
    EXPECT_EQ(call_on(alice, "delete_entity", {{"id", b_doc_["id"]}}), "true");
    EXPECT_EQ(call_on(alice, "hard_delete_entity", {{"id", b_["id"]}}), "false");
    // A client of her own making is no client of hers until an administrator assigns it.
    EXPECT_EQ(call_on(alice, "create_ticker",
                      {{"data",
                        {{"nama_perusahaan", "PT C"}, {"ticker", "CCC"}, {"status_pkp", "PKP"}}}}),
              "ERR: new row violates row-level security policy for table \"entities\"");
    EXPECT_EQ(store_.rows(), before);

    // Her own client's documents she writes, and the history names her.
    const auto saved = parsed(call_on(
        alice, "save_entities",
        {{"changes",
          json::array({update(a_doc_, {{"ppn", 5}}),
                       {{"input",
                         {{"entity_type", "spt_ppn"}, {"parent_id", a_["id"]}, {"data", 1}}}}})}}));
    ASSERT_TRUE(saved.is_array()) << saved;
    const auto history = parsed(call_on(alice, "get_entity_history", {{"id", a_doc_["id"]}}));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["changed_by"], "alice");
    EXPECT_EQ(history[1]["changed_by"], PostgresServer::admin);
    EXPECT_EQ(history[0]["after"], saved[0]);
}

// Only an administrator assigns clients.
TEST_F(Roles, OnlyAnAdministratorAssigns) {
    auto& alice = static_cast<server::ServerStore&>(*alice_->server());
    auto refused = alice.with_connection([&](const pg::Connection& conn) {
        return conn.exec("INSERT INTO fiskora_client_roles (client_id, role_name) VALUES ($1, $2)",
                         {b_["id"].get<std::string>(), "alice"});
    });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "permission denied for table fiskora_client_roles");
    // Her own assignments she may read, not bob's.
    auto seen = alice.with_connection([&](const pg::Connection& conn) {
        return conn.exec("SELECT client_id FROM fiskora_client_roles");
    });
    ASSERT_TRUE(seen.ok()) << seen.error();
    ASSERT_EQ(seen.value().size(), 1);
    EXPECT_EQ(seen.value().text(0, 0), a_["id"]);

    assign(b_, "alice");
    EXPECT_EQ(ids_of(parsed(call_on(*alice_, "get_tickers", json::object()))),
              (std::vector<std::string>{b_["id"], a_["id"]}));
}

} // namespace
} // namespace fiskora::testing
