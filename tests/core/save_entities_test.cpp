#include "support.hpp"

namespace fiskora::testing {
namespace {

using nlohmann::json;

class SaveEntities : public StoreTest {
protected:
    SaveEntities() {
        ticker_ = create("ticker", nullptr, {{"ticker", "AAA"}});
        march_ = create("spt_ppn", ticker_["id"], {{"masa_pajak", "Maret 2024"}, {"v", 1}});
        april_ = create("spt_ppn", ticker_["id"], {{"masa_pajak", "April 2024"}, {"v", 1}});
    }

    json create(const std::string& type, const json& parent, const json& data) {
        json input = {{"entity_type", type}, {"data", data}};
        if (!parent.is_null()) {
            input["parent_id"] = parent;
        }
        return ok("create_entity", {{"input", input}});
    }
    static json update(const json& id, const json& input) { return {{"id", id}, {"input", input}}; }
    json save(const json& changes) { return ok("save_entities", {{"changes", changes}}); }

    json ticker_, march_, april_;
};

TEST_F(SaveEntities, AppliesUpdatesAndCreationsInOrderAndAnswersWhatIsStored) {
    LogCapture log;
    const auto saved = save(
        json::array({update(march_["id"], {{"data", {{"v", 2}, {"masa_pajak", "Maret 2024"}}}}),
                     {{"input",
                       {{"entity_type", "spt_ppn"},
                        {"parent_id", ticker_["id"]},
                        {"data", {{"z", 1.5}, {"a", {{"d", 1}, {"c", 2}}}}}}}},
                     update(april_["id"], {{"metadata", {{"m", true}}}}),
                     {{"id", nullptr}, {"input", {{"entity_type", "note"}, {"data", 7}}}}}));
    ASSERT_EQ(saved.size(), 4u);

    // Each item is the entity as the store now holds it.
    for (const auto& entity : saved) {
        EXPECT_EQ(ok("get_entity_by_id", {{"id", entity["id"]}}), entity);
    }
    EXPECT_EQ(saved[0]["id"], march_["id"]);
    EXPECT_EQ(saved[0]["data_json"], R"({"masa_pajak":"Maret 2024","v":2})");
    EXPECT_EQ(saved[0]["created_at"], march_["created_at"]);
    EXPECT_GT(saved[0]["updated_at"], march_["updated_at"]);

    EXPECT_EQ(saved[1]["data_json"], R"({"a":{"c":2,"d":1},"z":1.5})");
    EXPECT_EQ(saved[1]["entity_status"], "active");
    EXPECT_EQ(saved[1]["parent_id"], ticker_["id"]);
    EXPECT_EQ(saved[1]["metadata_json"], nullptr);
    EXPECT_EQ(saved[1]["created_at"], saved[1]["updated_at"]);

    EXPECT_EQ(saved[2]["data_json"], april_["data_json"]); // only the metadata was given
    EXPECT_EQ(saved[2]["metadata_json"], R"({"m":true})");
    EXPECT_EQ(saved[3]["parent_id"], nullptr);

    // The creation lines of create_entity, one per new entity; updates log nothing.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "fiskora_core::commands|Created entity " + saved[1]["id"].get<std::string>() +
                      " with type spt_ppn and parent_id Some(\"" +
                      ticker_["id"].get<std::string>() + "\")",
                  "fiskora_core::commands|Created entity " + saved[3]["id"].get<std::string>() +
                      " with type note and parent_id None"}));
}

TEST_F(SaveEntities, EmptyListAndRepeatedIds) {
    const auto before = rows();
    EXPECT_EQ(call("save_entities", {{"changes", json::array()}}), "[]");
    EXPECT_EQ(rows(), before);

    // Items apply in order: the second write of one id wins, and each item
    // answers the state right after its own write.
    const auto saved = save(
        json::array({update(march_["id"], {{"data", 1}}), update(march_["id"], {{"data", 2}})}));
    EXPECT_EQ(saved[0]["data_json"], "1");
    EXPECT_EQ(saved[1]["data_json"], "2");
    EXPECT_EQ(ok("get_entity_by_id", {{"id", march_["id"]}})["data_json"], "2");
}

TEST_F(SaveEntities, AnyRefusedChangeWritesNothing) {
    // A trigger stands in for a statement that SQLite refuses (a full disk, a
    // read-only file): the error must be SQLite's own text.
    exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON entities WHEN NEW.data_json = '\"boom\"' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the store'); END;"
         "CREATE TRIGGER refuse_insert BEFORE INSERT ON entities WHEN NEW.data_json = '\"boom\"' "
         "BEGIN SELECT RAISE(ABORT, 'insert refused by the store'); END;");
    const json good_update = update(march_["id"], {{"data", {{"v", 9}}}});
    const json good_create = {{"input", {{"entity_type", "spt_ppn"}, {"data", {{"v", 9}}}}}};
    const std::string prefix = "invalid args `changes` for command `save_entities`: ";

    struct Case {
        std::string name;
        json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no changes key", json::object(),
         prefix + "command save_entities missing required key changes"},
        {"changes not an array",
         {{"changes", {{"id", "x"}}}},
         prefix + "invalid type: map, expected a sequence"},
        {"item not an object",
         {{"changes", json::array({good_update, 1})}},
         prefix + "change 1: invalid type: integer `1`, expected struct EntityChange"},
        {"item without input",
         {{"changes", json::array({good_create, {{"id", march_["id"]}}})}},
         prefix + "change 1: missing field `input`"},
        {"id not text",
         {{"changes", json::array({update(5, json::object())})}},
         prefix + "change 0: invalid type: integer `5`, expected a string"},
        {"update input not an object",
         {{"changes", json::array({good_create, update(march_["id"], 3)})}},
         prefix + "change 1: invalid type: integer `3`, expected struct UpdateEntityInput"},
        {"creation without a type",
         {{"changes", json::array({good_update, good_create, {{"input", {{"data", 1}}}}})}},
         prefix + "change 2: missing field `entity_type`"},
        {"creation with a numeric parent",
         {{"changes",
           json::array({{{"input", {{"entity_type", "t"}, {"parent_id", 1}, {"data", 1}}}}})}},
         prefix + "change 0: invalid type: integer `1`, expected a string"},
        {"unknown id after good changes",
         {{"changes",
           json::array({good_update, good_create, update("no-such-id", {{"data", 1}})})}},
         "change 2: Entity not found"},
        {"update refused by SQLite",
         {{"changes",
           json::array({good_create, good_update, update(april_["id"], {{"data", "boom"}})})}},
         "change 2: refused by the store"},
        {"delete not a boolean",
         {{"changes", json::array({{{"id", march_["id"]}, {"delete", "yes"}}})}},
         prefix + "change 0: invalid type: string \"yes\", expected a boolean"},
        {"delete without an id",
         {{"changes", json::array({good_update, {{"delete", true}}})}},
         prefix + "change 1: missing field `id`"},
        {"delete with an input",
         {{"changes",
           json::array({{{"id", march_["id"]}, {"delete", true}, {"input", json::object()}}})}},
         prefix + "change 0: an item with `delete` takes no `input`"},
        {"delete of an unknown id after a good delete",
         {{"changes", json::array({{{"id", march_["id"]}, {"delete", true}},
                                   {{"id", "no-such-id"}, {"delete", true}}})}},
         "change 1: Entity not found"},
        {"delete undone by a later refused change",
         {{"changes", json::array({{{"id", march_["id"]}, {"delete", true}},
                                   update(april_["id"], {{"data", "boom"}})})}},
         "change 1: refused by the store"},
        {"creation refused by SQLite",
         {{"changes",
           json::array({good_update, {{"input", {{"entity_type", "t"}, {"data", "boom"}}}}})}},
         "change 1: insert refused by the store"},
    };
    const auto before = rows();
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(call("save_entities", c.args), "ERR: " + c.error) << c.name;
        EXPECT_EQ(rows(), before) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{}) << c.name;
    }
}

// The documents are read from the arguments where they are: a document given
// as null is absent in an update but the document null in a creation, and
// members the inputs do not know are ignored whatever they hold.
TEST_F(SaveEntities, DocumentsGivenAsNullOrNextToUnknownMembers) {
    const auto saved = save(json::array(
        {update(march_["id"], {{"data", nullptr}, {"metadata", {{"m", 1}}}, {"x", {{"y", 2}}}}),
         update(april_["id"], {{"data", nullptr}, {"metadata", nullptr}}),
         {{"input", {{"entity_type", "t"}, {"data", nullptr}, {"metadata", {{"m", 1}}}}}},
         {{"input", {{"data", {1, 2}}, {"entity_type", "t"}, {"zz", "ignored"}}}}}));
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[0]["data_json"], march_["data_json"]);
    EXPECT_EQ(saved[0]["metadata_json"], R"({"m":1})");
    EXPECT_EQ(saved[1], april_); // nothing given: the row as it was, not written
    EXPECT_EQ(saved[2]["data_json"], "null");
    EXPECT_EQ(saved[2]["metadata_json"], nullptr); // a creation takes no metadata
    EXPECT_EQ(saved[3]["data_json"], "[1,2]");

    const auto before = rows();
    EXPECT_EQ(
        call("save_entities", {{"changes", json::array({update(march_["id"], {{"data", 3}}),
                                                        {{"input", {{"entity_type", "t"}}}}})}}),
        "ERR: invalid args `changes` for command `save_entities`: change 1: missing field "
        "`data`");
    EXPECT_EQ(rows(), before);
}

TEST_F(SaveEntities, DeleteItemsSoftDeleteAndAnswerTheId) {
    const auto saved =
        save(json::array({update(march_["id"], {{"data", {{"v", 2}}}}),
                          {{"id", april_["id"]}, {"delete", true}},
                          {{"id", march_["id"]}, {"delete", false}, {"input", {{"metadata", 1}}}},
                          {{"input", {{"entity_type", "note"}, {"data", 1}}}}}));
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[0]["data_json"], R"({"v":2})");
    EXPECT_EQ(saved[1], april_["id"]);
    EXPECT_EQ(saved[2]["metadata_json"], "1"); // `delete` false: an ordinary update
    EXPECT_EQ(saved[3]["entity_type"], "note");

    // What delete_entity does: the row stays, marked deleted, with its history row.
    const auto april = ok("get_entity_by_id", {{"id", april_["id"]}});
    EXPECT_EQ(april["entity_status"], "deleted");
    EXPECT_EQ(april["data_json"], april_["data_json"]);
    const auto history = ok("get_entity_history", {{"id", april_["id"]}});
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["change_kind"], "delete");
    EXPECT_EQ(history[0]["after"], april);

    // A deleted entity may be deleted again; the item still answers its id.
    EXPECT_EQ(save(json::array({{{"id", april_["id"]}, {"delete", true}}})),
              json::array({april_["id"]}));
}

TEST_F(SaveEntities, DocumentsOverEightMebibytesAreRefused) {
    // A JSON string is stored with its two quotes: these are exactly at the limit and one over.
    const std::size_t limit = 8u * 1024 * 1024;
    const json at_limit = std::string(limit - 2, 'a');
    const json over = std::string(limit - 1, 'a');
    const std::string refused =
        "ERR: The document is too large to store: 8388609 bytes, at most 8388608 (8 MiB). Remove "
        "what it does not need (pasted text, attachments) and save again";

    const auto before = rows();
    EXPECT_EQ(call("create_entity", {{"input", {{"entity_type", "t"}, {"data", over}}}}), refused);
    EXPECT_EQ(call("create_ticker",
                   {{"data", {{"nama_perusahaan", over}, {"ticker", "A"}, {"status_pkp", "PKP"}}}})
                  .substr(0, 40),
              refused.substr(0, 40));
    EXPECT_EQ(call("update_entity", {{"id", march_["id"]}, {"input", {{"data", over}}}}), refused);
    EXPECT_EQ(call("update_entity", {{"id", march_["id"]}, {"input", {{"metadata", over}}}}),
              refused);
    EXPECT_EQ(
        call("save_entities",
             {{"changes", json::array({update(march_["id"], {{"data", 1}}),
                                       {{"input", {{"entity_type", "t"}, {"data", over}}}}})}}),
        "ERR: change 1: " + refused.substr(5));
    EXPECT_EQ(rows(), before);

    const auto created =
        ok("create_entity", {{"input", {{"entity_type", "t"}, {"data", at_limit}}}});
    EXPECT_EQ(created["data_json"].get<std::string>().size(), limit);
    const auto saved = save(json::array({update(created["id"], {{"metadata", at_limit}})}));
    EXPECT_EQ(saved[0]["metadata_json"].get<std::string>().size(), limit);
}

TEST_F(SaveEntities, UpdateEntityWritesAndReadsBackInOneTransaction) {
    exec("CREATE TRIGGER refuse_metadata BEFORE UPDATE OF metadata_json ON entities "
         "BEGIN SELECT RAISE(ABORT, 'metadata refused'); END;");
    const auto before = rows();
    // The document statement ran before the metadata one failed; both go.
    EXPECT_EQ(call("update_entity",
                   {{"id", march_["id"]}, {"input", {{"data", 5}, {"metadata", {{"m", 1}}}}}}),
              "ERR: metadata refused");
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(call("update_entity", {{"id", "no-such-id"}, {"input", {{"data", 5}}}}),
              "ERR: Entity not found");
    EXPECT_EQ(rows(), before);
}

} // namespace
} // namespace fiskora::testing
