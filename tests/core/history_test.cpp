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
    std::string rows_text() { return rows(); }
    static std::string quoted(const std::string& text) {
        std::string out = "'";
        for (char c : text) {
            out += c == '\'' ? std::string("''") : std::string(1, c);
        }
        return out + "'";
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

    const json rows = history(id);
    ASSERT_EQ(rows.size(), 3u) << rows.dump();
    EXPECT_EQ(kinds(id), (std::vector<std::string>{"delete", "update", "create"}));
    // Each row carries the entity before and after, as the commands reply with it.
    EXPECT_EQ(rows[2]["before"], nullptr);
    EXPECT_EQ(rows[2]["after"], created);
    EXPECT_EQ(rows[1]["before"], created);
    EXPECT_EQ(rows[1]["after"], updated); // data and metadata: one update, one row
    EXPECT_EQ(rows[0]["before"], updated);
    EXPECT_EQ(rows[0]["after"], deleted);

    EXPECT_EQ(rows[2]["changed_at"], created["created_at"]);
    EXPECT_EQ(rows[1]["changed_at"], updated["updated_at"]);
    for (const auto& row : rows) {
        EXPECT_EQ(row["entity_id"], id);
        EXPECT_EQ(row["changed_by"], db::os_user_name());
        EXPECT_EQ(row["origin"], "app");
        EXPECT_EQ(row["unreadable"], json::array());
    }
    EXPECT_FALSE(db::os_user_name().empty());

    // A hard delete takes the history with it; another entity's stays.
    const std::string other = create({{"ppn", 3}})["id"];
    ok("hard_delete_entity", {{"id", id}});
    EXPECT_EQ(history(id), json::array());
    EXPECT_EQ(kinds(other), std::vector<std::string>{"create"});
}

TEST_F(History, TypedCommandsAndRepeatedUpdatesAreRecordedToo) {
    const json ticker =
        ok("create_ticker",
           {{"data", {{"nama_perusahaan", "PT A"}, {"ticker", "A"}, {"status_pkp", "PKP"}}}});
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
    const json saved =
        ok("save_entities",
           {{"changes",
             json::array({{{"id", a}, {"input", {{"data", {{"v", 2}}}}}},
                          {{"id", b}, {"input", {{"data", {{"v", 2}}}}}},
                          {{"input", {{"entity_type", "spt_ppn"}, {"data", {{"v", 9}}}}}}})}});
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

TEST_F(History, PagesFollowOneAnotherWithoutGapOrRepeat) {
    const std::string id = create({{"v", 0}})["id"];
    for (int v = 1; v <= 24; ++v) {
        ok("update_entity", {{"id", id}, {"input", {{"data", {{"v", v}}}}}});
    }
    const json all = history(id);
    ASSERT_EQ(all.size(), 25u);

    json paged = json::array();
    std::vector<std::size_t> sizes;
    json args = {{"id", id}, {"limit", 10}};
    for (;;) {
        const json page = ok("get_entity_history", args);
        sizes.push_back(page.size());
        if (page.empty()) {
            break;
        }
        paged.insert(paged.end(), page.begin(), page.end());
        args["before"] = page.back()["id"];
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 5, 0}));
    EXPECT_EQ(paged, all);
    // `before` of another entity's row, or of a row gone, gives an empty page.
    const std::string other = create({{"v", 0}})["id"];
    EXPECT_EQ(ok("get_entity_history", {{"id", other}, {"before", all[3]["id"]}}), json::array());
    EXPECT_EQ(ok("get_entity_history", {{"id", id}, {"limit", 1}, {"before", nullptr}}),
              json::array({all[0]}));

    const std::string prefix = "ERR: invalid args `";
    for (const auto& [args_, error] : std::vector<std::pair<json, std::string>>{
             {{{"id", id}, {"limit", 0}},
              "limit` for command `get_entity_history`: give a number of rows from 1 to 1000"},
             {{{"id", id}, {"limit", 1001}},
              "limit` for command `get_entity_history`: give a number of rows from 1 to 1000"},
             {{{"id", id}, {"limit", "10"}},
              "limit` for command `get_entity_history`: invalid type: string \"10\", expected "
              "i32"},
             {{{"id", id}, {"before", 0}},
              "before` for command `get_entity_history`: give the id of the last row of the page "
              "before"},
             {{{"id", id}, {"before", 1.5}},
              "before` for command `get_entity_history`: invalid type: floating point `1.5`, "
              "expected i32"},
         }) {
        EXPECT_EQ(call("get_entity_history", args_), prefix + error) << args_.dump();
    }
    EXPECT_EQ(ok("get_entity_history", {{"id", id}, {"limit", 1000}}).size(), 25u);
}

TEST_F(History, KeepsTheNewestVersionsUpToTheSetting) {
    EXPECT_EQ(ok("get_history_limit", json::object()), 200);
    const std::string id = create({{"v", 0}})["id"];
    for (int v = 1; v <= 204; ++v) {
        ok("update_entity", {{"id", id}, {"input", {{"data", {{"v", v}}}}}});
    }
    json rows = history(id);
    ASSERT_EQ(rows.size(), 200u); // 205 versions written
    EXPECT_EQ(rows.front()["after"]["data_json"], R"({"v":204})");
    EXPECT_EQ(rows.back()["after"]["data_json"], R"({"v":5})");

    // Out of range is refused and changes nothing.
    const auto before = rows_text();
    for (const auto& [limit, error] : std::vector<std::pair<json, std::string>>{
             {9, "keep from 10 to 10000 versions of each document"},
             {10001, "keep from 10 to 10000 versions of each document"},
             {nullptr, "missing required key limit"},
             {"20", "invalid type: string \"20\", expected i32"}}) {
        EXPECT_EQ(call("set_history_limit", {{"limit", limit}}),
                  "ERR: invalid args `limit` for command `set_history_limit`: " + error);
    }
    EXPECT_EQ(rows_text(), before);

    // A lower limit prunes every entity at once and every later write to it.
    const std::string other = create({{"v", 0}})["id"];
    EXPECT_EQ(ok("set_history_limit", {{"limit", 10}}), 10);
    EXPECT_EQ(ok("get_history_limit", json::object()), 10);
    rows = history(id);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.back()["after"]["data_json"], R"({"v":195})");
    for (int v = 1; v <= 12; ++v) {
        ok("save_entities",
           {{"changes", json::array({{{"id", other}, {"input", {{"data", {{"v", v}}}}}}})}});
    }
    rows = history(other);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.back()["after"]["data_json"], R"({"v":3})");
    EXPECT_EQ(history(id).size(), 10u);

    // A value another tool stored out of range reads as the default.
    exec("UPDATE app_settings SET value = '3' WHERE key = 'history_limit'");
    EXPECT_EQ(ok("get_history_limit", json::object()), 200);
}

TEST_F(History, PruningKeepsTheNewestByTimeThenIdAndDropsEveryOlderRowAtOnce) {
    const std::string id = create({{"v", 0}})["id"];
    ok("set_history_limit", {{"limit", 10}});
    // Fifteen rows of one instant, as another tool could leave them, beside the creation's.
    for (int i = 0; i < 15; ++i) {
        exec("INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, "
             "after_json, changed_by, origin) VALUES ('" +
             id + "', '2020-01-01 00:00:00', 'update', NULL, NULL, 'x', 'cli')");
    }
    auto ids = [&] {
        std::vector<std::int64_t> out;
        for (const auto& row : history(id)) {
            out.push_back(row.at("id"));
        }
        return out;
    };
    const auto before = ids(); // newest first: the creation, then the fifteen by id
    ASSERT_EQ(before.size(), 16u);
    ok("update_entity", {{"id", id}, {"input", {{"data", {{"v", 1}}}}}});
    const auto after = ids();
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(std::vector<std::int64_t>(after.begin() + 1, after.end()),
              std::vector<std::int64_t>(before.begin(), before.begin() + 9));
    EXPECT_EQ(history(id)[0]["after"]["data_json"], R"({"v":1})");
}

TEST_F(History, RowTextIsTheEntityObjectForAnyCharacters) {
    // Quotes, a backslash, control characters, DEL and text beyond ASCII.
    const json data = {{"catatan", "a \"b\" \\ c\n\t\x01\x1f\x7f é 𝄞"}, {"n", 1}};
    const json created = create(data);
    ok("update_entity", {{"id", created["id"]}, {"input", {{"metadata", "m\r\b\f"}}}});
    std::vector<std::string> texts;
    auto outcome = state().with_connection([&](db::Connection& conn) -> Result<Unit> {
        auto stmt =
            db::Statement::prepare(conn, "SELECT after_json FROM entity_history ORDER BY id");
        while (stmt.value().step().value() == db::Statement::Step::row) {
            texts.emplace_back(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt.value().get(), 0)));
        }
        return Unit{};
    });
    ASSERT_TRUE(outcome.ok());
    ASSERT_EQ(texts.size(), 2u);
    // The form of the general writer: members in the entity's order, compact.
    const json current = ok("get_entity_by_id", {{"id", created["id"]}});
    for (const auto& [text, entity] :
         {std::pair{texts[0], created}, std::pair{texts[1], current}}) {
        nlohmann::ordered_json expected = nlohmann::ordered_json::object();
        for (const char* key : {"id", "entity_type", "entity_status", "parent_id", "data_json",
                                "metadata_json", "created_at", "updated_at"}) {
            expected[key] = entity.at(key);
        }
        EXPECT_EQ(text, expected.dump());
    }
}

TEST_F(History, StoredTextThatIsNotAnEntityIsReportedNotPasted) {
    const std::string id = create({{"v", 0}})["id"];
    ok("update_entity", {{"id", id}, {"input", {{"data", {{"v", 1}}}}}});
    const json good = history(id);
    // Rows as a foreign restore or another tool could leave them.
    for (const std::string text :
         {"not json", R"({"id":"x"}], "evil": [1)", R"({"id":"x"})", "[1,2]",
          R"({"id":1,"entity_type":"t","entity_status":"active","parent_id":null,"data_json":"{}",)"
          R"("metadata_json":null,"created_at":"a","updated_at":"b"})"}) {
        exec("UPDATE entity_history SET before_json = " + quoted(text) +
             " WHERE change_kind = 'update'");
        const auto reply = commands::dispatch(state(), "get_entity_history", {{"id", id}});
        ASSERT_TRUE(reply.ok) << reply.body;
        const json rows = json::parse(reply.body); // throws on a reply that is not JSON
        ASSERT_EQ(rows.size(), 2u) << text;
        EXPECT_EQ(rows[0]["before"], nullptr) << text;
        EXPECT_EQ(rows[0]["unreadable"], json::array({"before"})) << text;
        EXPECT_EQ(rows[0]["after"], good[0]["after"]) << text;
        EXPECT_FALSE(rows[0].contains("evil"));
        EXPECT_EQ(rows[1], good[1]);
    }
    exec("UPDATE entity_history SET after_json = X'FF00' WHERE change_kind = 'update'");
    EXPECT_EQ(history(id)[0]["unreadable"], json::array({"before", "after"}));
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
