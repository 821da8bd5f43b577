#include "support.hpp"

#include "src/commands/repository.hpp"
#include "src/db/ids.hpp"

#include <future>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

namespace fiskora::testing {
namespace {

using commands::Entity;
using nlohmann::json;

class Repository : public StoreTest {
protected:
    Entity insert(std::string_view type, std::optional<std::string_view> parent,
                  const json& document = json::object()) {
        auto inserted = commands::insert_entity(state(), type, parent, document);
        EXPECT_TRUE(inserted.ok()) << inserted.error();
        return inserted.ok() ? inserted.value() : Entity{};
    }
    std::vector<std::string> query(std::optional<std::string_view> type,
                                   std::optional<std::string_view> parent,
                                   std::optional<std::string_view> status) {
        auto listed = commands::query_entities(state(), type, parent, status);
        EXPECT_TRUE(listed.ok()) << listed.error();
        std::vector<std::string> ids;
        for (const auto& entity : listed.value()) {
            ids.push_back(entity.id);
        }
        return ids;
    }
    std::optional<Entity> find(std::string_view id) {
        auto found = commands::find_entity(state(), id);
        EXPECT_TRUE(found.ok()) << found.error();
        return found.ok() ? found.value() : std::nullopt;
    }
};

TEST_F(Repository, InsertReturnsTheNewActiveEntityAndLogsIt) {
    LogCapture log;
    const auto entity = insert("spt_ppn", "t1", json::parse(R"({"b":1,"a":2})"));

    EXPECT_TRUE(std::regex_match(
        entity.id,
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << entity.id;
    EXPECT_EQ(entity.entity_type, "spt_ppn");
    EXPECT_EQ(entity.entity_status, "active");
    EXPECT_EQ(entity.parent_id, "t1");
    EXPECT_EQ(entity.data_json, R"({"a":2,"b":1})");
    EXPECT_EQ(entity.metadata_json, std::nullopt);
    EXPECT_EQ(entity.created_at, entity.updated_at);
    EXPECT_TRUE(std::regex_match(
        entity.created_at,
        std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
        << entity.created_at;
    EXPECT_EQ(find(entity.id), entity);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"fiskora_core::commands|Created entity " + entity.id +
                                       " with type spt_ppn and parent_id "
                                       "Some(\"t1\")"});
}

TEST_F(Repository, EmptyParentIsStoredAsNullButEchoedAsGiven) {
    LogCapture log;
    const auto top = insert("ticker", std::nullopt);
    const auto empty = insert("pembayaran_pajak", "");

    EXPECT_EQ(empty.parent_id, "");
    EXPECT_EQ(find(empty.id)->parent_id, std::nullopt);
    EXPECT_EQ(top.parent_id, std::nullopt);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("with type ticker and parent_id None")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("with type pembayaran_pajak and parent_id Some(\"\")"))
        << lines[1];
}

TEST_F(Repository, SameDocumentTwiceMakesTwoRows) {
    const auto a = insert("ticker", std::nullopt, json{{"x", 1}});
    const auto b = insert("ticker", std::nullopt, json{{"x", 1}});
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(query("ticker", std::nullopt, std::nullopt).size(), 2u);
}

TEST_F(Repository, QueryFiltersAndOrdersNewestFirst) {
    const auto t1 = insert("ticker", std::nullopt).id;
    const auto t2 = insert("ticker", std::nullopt).id;
    const auto ppn = insert("spt_ppn", t1).id;
    const auto tahunan = insert("spt_tahunan", t1).id;
    const auto gone = insert("spt_ppn", t1).id;
    const auto other = insert("spt_ppn", t2).id;
    const auto odd = insert("", "").id; // empty type text, parent stored as NULL
    ASSERT_TRUE(commands::mark_entity_deleted(state(), gone).ok());

    using Ids = std::vector<std::string>;
    struct Case {
        std::optional<std::string_view> type, parent, status;
        Ids expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, {odd, other, tahunan, ppn, t2, t1}},
        {"ticker", std::nullopt, std::nullopt, {t2, t1}},
        {std::nullopt, t1, std::nullopt, {tahunan, ppn}},
        {"spt_ppn", t1, std::nullopt, {ppn}},
        {"spt_ppn", std::nullopt, "deleted", {gone}},
        {std::nullopt, t1, "deleted", {gone}},
        {"", std::nullopt, std::nullopt, {odd}},
        {std::nullopt, "", std::nullopt, {}},
        {"spt_ppn", std::nullopt, "Active", {}},
        {"x' OR '1'='1", std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(query(c.type, c.parent, c.status), c.expected)
            << "type=" << c.type.value_or("-") << " parent=" << c.parent.value_or("-")
            << " status=" << c.status.value_or("-");
    }
}

TEST_F(Repository, QueryLogsTypeAndParentButNotStatus) {
    LogCapture log;
    query(std::nullopt, std::nullopt, std::nullopt);
    query("ticker", "p\"1", "deleted");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "fiskora_core::commands|get_entities query: entity_type=None, parent_id=None",
                  "fiskora_core::commands|get_entities query: entity_type=Some(\"ticker\"), "
                  "parent_id=Some(\"p\\\"1\")"}));
}

TEST_F(Repository, SoftDeleteHardDeleteAndChildren) {
    const auto ticker = insert("ticker", std::nullopt).id;
    const auto child = insert("spt_ppn", ticker).id;
    const auto deleted_child = insert("spt_tahunan", ticker).id;
    const auto grandchild = insert("note", child).id;

    ASSERT_EQ(commands::mark_entity_deleted(state(), deleted_child).value(), true);
    ASSERT_EQ(commands::mark_entity_deleted(state(), ticker).value(), true);
    EXPECT_EQ(commands::mark_entity_deleted(state(), "no-such-id").value(), true);
    EXPECT_EQ(find(ticker)->entity_status, "deleted");
    EXPECT_EQ(find(child)->entity_status, "active");
    EXPECT_GE(find(ticker)->updated_at, find(ticker)->created_at);

    // The soft-deleted ticker still lists itself and every direct child, oldest first.
    auto family = commands::list_with_children(state(), ticker);
    ASSERT_TRUE(family.ok());
    std::vector<std::string> ids;
    for (const auto& e : family.value()) {
        ids.push_back(e.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{ticker, child, deleted_child}));
    (void)grandchild;

    EXPECT_EQ(commands::remove_entity(state(), ticker).value(), true);
    EXPECT_EQ(commands::remove_entity(state(), ticker).value(), false);
    EXPECT_EQ(find(ticker), std::nullopt);
    // Children stay and still point at the removed id.
    EXPECT_EQ(find(child)->parent_id, ticker);
    auto orphans = commands::list_with_children(state(), ticker);
    ASSERT_TRUE(orphans.ok());
    EXPECT_EQ(orphans.value().size(), 2u);
}

TEST_F(Repository, ReplaceDocuments) {
    const auto entity = insert("t", std::nullopt, json{{"v", 1}});
    const std::optional<json> none;

    ASSERT_TRUE(
        commands::replace_entity_documents(state(), entity.id, none, json{{"m", true}}).ok());
    auto after_meta = find(entity.id);
    EXPECT_EQ(after_meta->data_json, R"({"v":1})");
    EXPECT_EQ(after_meta->metadata_json, R"({"m":true})");
    EXPECT_GT(after_meta->updated_at, entity.updated_at);
    EXPECT_EQ(after_meta->created_at, entity.created_at);

    ASSERT_TRUE(
        commands::replace_entity_documents(state(), entity.id, json{{"w", 2.5}}, json(nullptr))
            .ok());
    auto after_both = find(entity.id);
    EXPECT_EQ(after_both->data_json, R"({"w":2.5})");
    EXPECT_EQ(after_both->metadata_json, "null");

    // Nothing given: nothing runs, updated_at included.
    ASSERT_TRUE(commands::replace_entity_documents(state(), entity.id, none, none).ok());
    EXPECT_EQ(find(entity.id), after_both);
    // An unknown id is not an error here.
    EXPECT_TRUE(commands::replace_entity_documents(state(), "nope", json(1), none).ok());
}

TEST_F(Repository, RowsThatCannotBeMappedAreLeftOut) {
    const auto good = insert("t", std::nullopt).id;
    exec("INSERT INTO entities VALUES (x'07', 't', 'active', NULL, '{}', NULL, 'a', 'a');"
         "INSERT INTO entities VALUES ('null-time', 't', 'active', NULL, '{}', NULL, NULL, 'a');"
         "INSERT INTO entities VALUES ('blob-meta', 't', 'active', NULL, '{}', x'00', 'a', 'a');"
         "INSERT INTO entities VALUES ('bad-utf8', 't', 'active', NULL, CAST(x'ff' AS TEXT), "
         "NULL, 'a', 'a');");
    EXPECT_EQ(query("t", std::nullopt, std::nullopt), std::vector<std::string>{good});
    EXPECT_EQ(find("null-time"), std::nullopt);
    EXPECT_EQ(find("blob-meta"), std::nullopt);
    EXPECT_EQ(find("bad-utf8"), std::nullopt);
}

TEST_F(Repository, StatementFailurePassesOnSqliteMessage) {
    exec("DROP TABLE entities");
    auto inserted = commands::insert_entity(state(), "t", std::nullopt, json::object());
    ASSERT_FALSE(inserted.ok());
    EXPECT_EQ(inserted.error(), "no such table: entities");
    auto listed = commands::query_entities(state(), std::nullopt, std::nullopt, std::nullopt);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error(), "no such table: entities");
    EXPECT_EQ(commands::remove_entity(state(), "x").error(), "no such table: entities");
}

TEST_F(Repository, FaultWhileHoldingTheLockPoisonsEveryLaterOperation) {
    const auto entity = insert("t", std::nullopt);
    EXPECT_THROW(state().with_connection([](db::Connection&) -> Result<Unit> {
        throw std::runtime_error("injected fault");
    }),
                 std::runtime_error);
    EXPECT_TRUE(state().poisoned());

    const std::string poisoned = "poisoned lock: another task failed inside";
    EXPECT_EQ(commands::insert_entity(state(), "t", std::nullopt, json{}).error(), poisoned);
    EXPECT_EQ(commands::find_entity(state(), entity.id).error(), poisoned);
    EXPECT_EQ(commands::query_entities(state(), std::nullopt, std::nullopt, std::nullopt).error(),
              poisoned);
    EXPECT_EQ(commands::mark_entity_deleted(state(), entity.id).error(), poisoned);
    EXPECT_EQ(call("get_entity_by_id", {{"id", entity.id}}), "ERR: " + poisoned);
    EXPECT_EQ(call("update_entity", {{"id", entity.id}, {"input", {{"data", 1}}}}),
              "ERR: " + poisoned);
}

TEST_F(Repository, FaultInsideACommandBecomesItsErrorReplyAndPoisons) {
    state().set_fault_injector([] { throw std::runtime_error("disk on fire"); });
    EXPECT_EQ(call("create_entity", {{"input", {{"entity_type", "t"}, {"data", 1}}}}),
              "ERR: disk on fire");
    state().set_fault_injector({});
    EXPECT_EQ(call("get_tickers", json::object()),
              "ERR: poisoned lock: another task failed inside");
    EXPECT_EQ(call("create_entity", {{"input", {{"entity_type", "t"}, {"data", 1}}}}),
              "ERR: poisoned lock: another task failed inside");
}

// SQLite runs without its own mutex: the state's lock is the only guard, so an
// operation must wait while another holds it.
TEST_F(Repository, OperationWaitsWhileAnotherHoldsTheLock) {
    std::promise<void> entered, release;
    std::thread holder([&] {
        (void)state().with_connection([&](db::Connection&) -> Result<Unit> {
            entered.set_value();
            release.get_future().wait();
            return Unit{};
        });
    });
    entered.get_future().wait();

    auto insert = std::async(std::launch::async, [&] {
        return commands::insert_entity(state(), "t", std::nullopt, json::object()).ok();
    });
    EXPECT_EQ(insert.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    release.set_value();
    EXPECT_TRUE(insert.get());
    holder.join();
}

TEST(Timestamp, FractionUsesTheFewestOfThreeSixOrNineDigits) {
    struct Case {
        std::uint32_t nanos;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, "2026-04-10T02:13:23+00:00"},
        {100000000, "2026-04-10T02:13:23.100+00:00"},
        {123456000, "2026-04-10T02:13:23.123456+00:00"},
        {123456700, "2026-04-10T02:13:23.123456700+00:00"},
        {100, "2026-04-10T02:13:23.000000100+00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db::format_timestamp(1775787203, c.nanos), c.expected);
    }
}

TEST(Timestamp, NowIsWholeHundredsOfNanoseconds) {
    const auto now = db::timestamp_now();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(now, match, std::regex(R"(.*T\d\d:\d\d:\d\d(\.(\d+))?\+00:00)")));
    if (match[2].length() == 9) {
        EXPECT_TRUE(match[2].str().ends_with("00")) << now;
    }
}

TEST(EntityId, VersionFourFromTheRandomSource) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        const auto id = db::new_entity_id();
        ASSERT_EQ(id.size(), 36u);
        ASSERT_EQ(id[14], '4') << id;
        ASSERT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u);
}

} // namespace
} // namespace fiskora::testing
