#include "support.hpp"

namespace fiskora::testing {
namespace {

using nlohmann::json;

class EntityCommands : public StoreTest {
protected:
    json create(const std::string& type, const json& parent, const json& data) {
        json input = {{"entity_type", type}, {"data", data}};
        if (!parent.is_null()) {
            input["parent_id"] = parent;
        }
        return ok("create_entity", {{"input", input}});
    }
};

TEST(CommandTable, CommandsInRegistrationOrder) {
    const std::vector<std::string_view> expected = {"greet",
                                                    "create_entity",
                                                    "get_entities",
                                                    "get_entity_by_id",
                                                    "get_ticker_with_children",
                                                    "update_entity",
                                                    "delete_entity",
                                                    "hard_delete_entity",
                                                    "create_ticker",
                                                    "get_tickers",
                                                    "get_ticker_by_id",
                                                    "create_spt_tahunan",
                                                    "get_spt_tahunan",
                                                    "create_spt_ppn",
                                                    "get_spt_ppn",
                                                    "create_pembayaran",
                                                    "get_pembayaran",
                                                    "create_analysis_result",
                                                    "get_latest_analysis",
                                                    "get_all_entities_by_type",
                                                    "save_entities",
                                                    "export_workbook",
                                                    "import_invoices",
                                                    "undo_invoice_import",
                                                    "read_trial_balance",
                                                    "backup_store",
                                                    "list_backups",
                                                    "restore_store",
                                                    "get_entity_history",
                                                    "restore_entity",
                                                    "get_history_limit",
                                                    "set_history_limit",
                                                    "get_firm_settings",
                                                    "set_firm_settings",
                                                    "test_firm_connection",
                                                    "copy_store"};
    EXPECT_EQ(commands::command_names(), expected);
}

TEST_F(EntityCommands, UnknownCommandAndGreeting) {
    EXPECT_EQ(call("get_settings", json::object()), "ERR: Command get_settings not found");
    EXPECT_EQ(call("", json::object()), "ERR: Command  not found");
    EXPECT_EQ(ok("greet", {{"name", "Ana \"A\""}}),
              "Hello, Ana \"A\"! You've been greeted from the native core!");
}

TEST_F(EntityCommands, EntityReplyHasEightKeysInOrder) {
    const auto reply = call(
        "create_entity",
        {{"input",
          {{"entity_type", "note"}, {"parent_id", "p"}, {"data", {{"b", "x\ny"}, {"a", 1}}}}}});
    const auto entity = json::parse(reply);
    const std::string id = entity["id"];
    const std::string at = entity["created_at"];
    EXPECT_EQ(reply, R"({"id":")" + id +
                         R"(","entity_type":"note","entity_status":"active","parent_id":"p",)"
                         R"("data_json":"{\"a\":1,\"b\":\"x\\ny\"}","metadata_json":null,)"
                         R"("created_at":")" +
                         at + R"(","updated_at":")" + at + R"("})");
}

TEST_F(EntityCommands, CreateWithNullDataStoresNullAndUpdateWithNullKeepsIt) {
    const auto entity = create("note", nullptr, nullptr);
    EXPECT_EQ(entity["data_json"], "null");
    EXPECT_EQ(entity["parent_id"], nullptr);

    const auto kept = ok("update_entity", {{"id", entity["id"]}, {"input", {{"data", nullptr}}}});
    EXPECT_EQ(kept, entity); // nothing given: nothing changes, updated_at included
}

TEST_F(EntityCommands, UpdateReplacesWholeDocumentsAndReadsBack) {
    const auto entity = create("note", nullptr, {{"a", 1}, {"b", 2}});
    const auto id = entity["id"];

    const auto with_meta = ok("update_entity", {{"id", id}, {"input", {{"metadata", {{"m", 1}}}}}});
    EXPECT_EQ(with_meta["data_json"], R"({"a":1,"b":2})");
    EXPECT_EQ(with_meta["metadata_json"], R"({"m":1})");
    EXPECT_GT(with_meta["updated_at"], entity["updated_at"]);
    EXPECT_EQ(with_meta["created_at"], entity["created_at"]);

    const auto replaced = ok("update_entity", {{"id", id}, {"input", {{"data", {{"c", 3}}}}}});
    EXPECT_EQ(replaced["data_json"], R"({"c":3})"); // whole, not merged
    EXPECT_EQ(replaced["metadata_json"], R"({"m":1})");
    EXPECT_EQ(ok("get_entity_by_id", {{"id", id}}), replaced);
}

TEST_F(EntityCommands, UpdateOfMissingIdFailsAndSoftDeletedStaysDeleted) {
    const auto entity = create("note", nullptr, 1);
    ASSERT_EQ(ok("hard_delete_entity", {{"id", entity["id"]}}), true);
    EXPECT_EQ(call("update_entity", {{"id", entity["id"]}, {"input", {{"data", 2}}}}),
              "ERR: Entity not found");

    const auto other = create("note", nullptr, 1);
    ASSERT_EQ(ok("delete_entity", {{"id", other["id"]}}), true);
    const auto updated = ok("update_entity", {{"id", other["id"]}, {"input", {{"data", 2}}}});
    EXPECT_EQ(updated["entity_status"], "deleted");
    EXPECT_EQ(updated["data_json"], "2");
}

TEST_F(EntityCommands, SoftAndHardDelete) {
    const auto ticker = create("ticker", nullptr, json::object());
    const auto id = ticker["id"];
    const auto child = create("spt_ppn", id, json::object());

    EXPECT_EQ(ok("delete_entity", {{"id", id}}), true);
    EXPECT_EQ(ok("delete_entity", {{"id", "missing"}}), true);
    EXPECT_EQ(ok("get_entity_by_id", {{"id", id}})["entity_status"], "deleted");
    EXPECT_EQ(ids_of(ok("get_entities", {{"query", {{"entity_type", "ticker"}}}})),
              std::vector<std::string>{});
    EXPECT_EQ(ids_of(ok("get_entities", {{"query", {{"entity_status", "deleted"}}}})),
              std::vector<std::string>{id});
    EXPECT_EQ(ids_of(ok("get_ticker_with_children", {{"tickerId", id}})),
              (std::vector<std::string>{id, child["id"]}));

    // Brought back once: the second call and an unknown id change nothing.
    EXPECT_EQ(ok("restore_entity", {{"id", id}}), true);
    EXPECT_EQ(ok("restore_entity", {{"id", id}}), false);
    EXPECT_EQ(ok("restore_entity", {{"id", "missing"}}), false);
    EXPECT_EQ(ids_of(ok("get_tickers", json::object())), std::vector<std::string>{id});
    ASSERT_EQ(ok("delete_entity", {{"id", id}}), true);

    EXPECT_EQ(ok("hard_delete_entity", {{"id", id}}), true);
    EXPECT_EQ(ok("hard_delete_entity", {{"id", id}}), false);
    EXPECT_EQ(ok("get_entity_by_id", {{"id", id}}), nullptr);
    // The orphan is still listed under the id that no longer has a row.
    EXPECT_EQ(ids_of(ok("get_ticker_with_children", {{"tickerId", id}})),
              std::vector<std::string>{child["id"]});
}

TEST_F(EntityCommands, ListingsByTypeAndParent) {
    const auto t1 = create("ticker", nullptr, json::object())["id"];
    const auto t2 = create("ticker", nullptr, json::object())["id"];
    const auto a = create("spt_ppn", t1, json::object())["id"];
    const auto b = create("spt_tahunan", t1, json::object())["id"];
    const auto c = create("spt_ppn", t2, json::object())["id"];

    LogCapture log;
    EXPECT_EQ(ids_of(ok("get_entities", {{"query", {{"entity_type", "ticker"}}}})),
              (std::vector<std::string>{t2, t1}));
    EXPECT_EQ(ids_of(ok("get_entities", {{"query", {{"parent_id", t1}}}})),
              (std::vector<std::string>{b, a}));
    EXPECT_EQ(ok("get_entities", {{"query", json::object()}}).size(), 5u);
    EXPECT_EQ(ids_of(ok("get_all_entities_by_type", {{"entityType", "spt_ppn"}})),
              (std::vector<std::string>{c, a}));
    EXPECT_EQ(log.lines().back(),
              "fiskora_core::commands|get_entities query: entity_type=Some(\"spt_ppn\"), "
              "parent_id=None");
}

} // namespace
} // namespace fiskora::testing
