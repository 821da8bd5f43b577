#include "support.hpp"

#include "src/cli/cli.hpp"
#include "src/db/history.hpp"

#include <sstream>

namespace fiskora::testing {
namespace {

using nlohmann::json;

class History : public StoreTest {
protected:
    json history(const std::string& id) { return ok("get_entity_history", {{"id", id}}); }
    std::vector<std::string> kinds(const std::string& id) {
        std::vector<std::string> out;
        for (const auto& row : history(id)) {
            out.push_back(row.at("change_kind"));
        }
        return out;
    }
    json create(const json& data) {
        return ok("create_entity", {{"input", {{"entity_type", "spt_ppn"}, {"data", data}}}});
    }
};

TEST_F(History, EachKindOfWriteLeavesOneRowNewestFirst) {
    const json created = create({{"ppn", 1}});
    const std::string id = created["id"];
    const json updated =
        ok("update_entity", {{"id", id}, {"input", {{"data", {{"ppn", 2}}}, {"metadata", "m"}}}});
    ok("delete_entity", {{"id", id}});
    const json deleted = ok("get_entity_by_id", {{"id", id}});
    ok("hard_delete_entity", {{"id", id}});

    const json rows = history(id);
    ASSERT_EQ(rows.size(), 4u) << rows.dump();
    EXPECT_EQ(kinds(id), (std::vector<std::string>{"hard_delete", "delete", "update", "create"}));
    // Each row carries the entity before and after, as the commands reply with it.
    EXPECT_EQ(rows[3]["before"], nullptr);
    EXPECT_EQ(rows[3]["after"], created);
    EXPECT_EQ(rows[2]["before"], created);
    EXPECT_EQ(rows[2]["after"], updated); // data and metadata: one update, one row
    EXPECT_EQ(rows[1]["before"], updated);
    EXPECT_EQ(rows[1]["after"], deleted);
    EXPECT_EQ(rows[0]["before"], deleted);
    EXPECT_EQ(rows[0]["after"], nullptr);

    EXPECT_EQ(rows[3]["changed_at"], created["created_at"]);
    EXPECT_EQ(rows[2]["changed_at"], updated["updated_at"]);
    EXPECT_GE(rows[0]["changed_at"].get<std::string>(), rows[1]["changed_at"].get<std::string>());
    for (const auto& row : rows) {
        EXPECT_EQ(row["entity_id"], id);
        EXPECT_EQ(row["changed_by"], db::os_user_name());
        EXPECT_EQ(row["origin"], "app");
    }
    EXPECT_FALSE(db::os_user_name().empty());
}

TEST_F(History, TypedCommandsAndRepeatedUpdatesAreRecordedToo) {
    const json ticker = ok("create_ticker", {{"data",
                                              {{"nama_perusahaan", "PT A"},
                                               {"ticker", "A"},
                                               {"status_pkp", "PKP"}}}});
    const std::string id = ticker["id"];
    ok("update_entity", {{"id", id}, {"input", {{"data", {{"v", 1}}}}}});
    ok("update_entity", {{"id", id}, {"input", {{"data", {{"v", 2}}}}}});
    EXPECT_EQ(kinds(id), (std::vector<std::string>{"update", "update", "create"}));
    const json rows = history(id);
    EXPECT_EQ(rows[0]["before"]["data_json"], "{\"v\":1}");
    EXPECT_EQ(rows[0]["after"]["data_json"], "{\"v\":2}");
}

TEST_F(History, WritesThatFailOrRollBackLeaveNoRow) {
    const std::string id = create({{"a", 1}})["id"];
    // An update of nothing changes no row and records nothing.
    EXPECT_EQ(call("update_entity", {{"id", "missing"}, {"input", {{"data", 1}}}}),
              "ERR: Entity not found");
    EXPECT_EQ(history("missing"), json::array());
    // A failing statement, and a transaction rolled back after a write.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON entities WHEN NEW.data_json = '\"no\"' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_EQ(call("update_entity", {{"id", id}, {"input", {{"data", "no"}}}}), "ERR: refused");
    exec("BEGIN; UPDATE entities SET data_json = '2', updated_at = 'x' WHERE id = '" + id +
         "'; ROLLBACK;");
    EXPECT_EQ(kinds(id), std::vector<std::string>{"create"});
}

TEST_F(History, EachItemOfABatchSaveHasItsRowAndAFailedBatchNone) {
    const std::string a = create({{"v", 1}})["id"];
    const std::string b = create({{"v", 1}})["id"];
    const json saved = ok("save_entities",
                          {{"changes", json::array({{{"id", a}, {"input", {{"data", {{"v", 2}}}}}},
                                                    {{"id", b}, {"input", {{"data", {{"v", 2}}}}}},
                                                    {{"input", {{"entity_type", "spt_ppn"},
                                                                {"data", {{"v", 9}}}}}}})}});
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(kinds(a), (std::vector<std::string>{"update", "create"}));
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"update", "create"}));
    EXPECT_EQ(kinds(saved[2]["id"]), std::vector<std::string>{"create"});
    EXPECT_EQ(history(a)[0]["after"], saved[0]);

    // The last item fails: the whole batch is undone, its history with it.
    EXPECT_EQ(call("save_entities",
                   {{"changes", json::array({{{"id", a}, {"input", {{"data", {{"v", 3}}}}}},
                                             {{"input", {{"entity_type", "t"}, {"data", 1}}}},
                                             {{"id", "missing"}, {"input", {{"data", 1}}}}})}}),
              "ERR: change 2: Entity not found");
    EXPECT_EQ(kinds(a), (std::vector<std::string>{"update", "create"}));
    EXPECT_EQ(ok("get_all_entities_by_type", {{"entityType", "t"}}), json::array());
    std::size_t rows = 0;
    auto counted = state().with_connection([&](db::Connection& conn) -> Result<Unit> {
        auto stmt = db::Statement::prepare(conn, "SELECT count(*) FROM entity_history");
        EXPECT_TRUE(stmt.value().step().ok());
        rows = static_cast<std::size_t>(sqlite3_column_int64(stmt.value().get(), 0));
        return Unit{};
    });
    EXPECT_TRUE(counted.ok());
    EXPECT_EQ(rows, 5u); // 2 + 3 from above, nothing of the failed batch
}

TEST_F(History, UnknownIdHasEmptyHistoryAndIdIsRequired) {
    EXPECT_EQ(history("nobody"), json::array());
    EXPECT_EQ(call("get_entity_history", json::object()),
              "ERR: invalid args `id` for command `get_entity_history`: command "
              "get_entity_history missing required key id");
}

TEST_F(History, WritesFromTheCommandLineToolSayCli) {
    std::ostringstream out, err;
    ASSERT_EQ(cli::run({"--db", dir_.path().string(), "create_entity",
                        R"({"input":{"entity_type":"t","data":{}}})"},
                       out, err),
              0)
        << err.str();
    const std::string id = json::parse(out.str())["id"];
    const json rows = history(id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["origin"], "cli");
    EXPECT_EQ(rows[0]["change_kind"], "create");
}

TEST_F(History, AnotherToolWritingTheFileNeedsNoFunctionsOfOurs) {
    // The triggers live in our connection only: the file stays writable by sqlite3.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &raw), SQLITE_OK);
    db::Connection other(raw);
    EXPECT_EQ(sqlite3_exec(raw,
                           "INSERT INTO entities (id, entity_type, data_json) VALUES ('x', 't', "
                           "'{}'); UPDATE entities SET data_json = '1' WHERE id = 'x'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << other.message();
    EXPECT_EQ(history("x"), json::array());
}

} // namespace
} // namespace fiskora::testing
