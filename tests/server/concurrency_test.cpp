#include "stores.hpp"

#include <atomic>
#include <barrier>
#include <thread>

namespace fiskora::testing {
namespace {

using nlohmann::json;

class Concurrency : public ::testing::TestWithParam<StoreKind> {
protected:
    Concurrency() : store_(GetParam()) {
        ticker_ =
            store_.ok("create_entity",
                      {{"input", {{"entity_type", "ticker"}, {"data", {{"ticker", "AAA"}}}}}});
        march_ = create(1);
        april_ = create(1);
    }
    json create(int v) {
        return store_.ok(
            "create_entity",
            {{"input",
              {{"entity_type", "spt_ppn"}, {"parent_id", ticker_["id"]}, {"data", {{"ppn", v}}}}}});
    }
    static json update(const json& entity, const json& data) {
        return {{"id", entity["id"]},
                {"updated_at", entity["updated_at"]},
                {"input", {{"data", data}}}};
    }
    static std::string conflict(const json& current, const json& base) {
        return "Conflict: spt_ppn " + current["id"].get<std::string>() +
               " was changed by someone else at " + current["updated_at"].get<std::string>() +
               " after this copy was read (" + base["updated_at"].get<std::string>() +
               "); nothing was saved";
    }

    AnyStore store_;
    json ticker_, march_, april_;
};

// Two people start from the same month; the second save is refused as a
// whole with a text naming the month, and the first one's figures stay.
TEST_P(Concurrency, TheSecondSaveFromAStaleCopyIsRefusedWhole) {
    auto other = store_.another();
    const auto first = json::parse(call_on(*other, "update_entity",
                                           {{"id", march_["id"]},
                                            {"updatedAt", march_["updated_at"]},
                                            {"input", {{"data", {{"ppn", 2}}}}}}));
    const auto before = store_.rows();

    EXPECT_EQ(store_.call("update_entity", {{"id", march_["id"]},
                                            {"updatedAt", march_["updated_at"]},
                                            {"input", {{"data", {{"ppn", 3}}}}}}),
              "ERR: " + conflict(first, march_));
    // One stale item among good ones: nothing of the save is written.
    EXPECT_EQ(store_.call(
                  "save_entities",
                  {{"changes", json::array({update(april_, {{"ppn", 5}}),
                                            {{"input", {{"entity_type", "spt_ppn"}, {"data", 1}}}},
                                            update(march_, {{"ppn", 3}})})}}),
              "ERR: change 2: " + conflict(first, march_));
    EXPECT_EQ(store_.rows(), before);

    // Read again, the save goes through; a repeated item of one row within
    // the save may carry the same base.
    const auto fresh = store_.ok("get_entity_by_id", {{"id", march_["id"]}});
    const auto saved = store_.ok(
        "save_entities",
        {{"changes", json::array({update(fresh, {{"ppn", 3}}), update(april_, {{"ppn", 5}}),
                                  update(fresh, {{"ppn", 4}})})}});
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(store_.ok("get_entity_by_id", {{"id", march_["id"]}})["data_json"], R"({"ppn":4})");

    // A soft delete moves the version on too.
    ASSERT_EQ(call_on(*other, "delete_entity", {{"id", april_["id"]}}), "true");
    const auto deleted = store_.ok("get_entity_by_id", {{"id", april_["id"]}});
    EXPECT_EQ(store_.call("update_entity", {{"id", april_["id"]},
                                            {"updatedAt", saved[1]["updated_at"]},
                                            {"input", {{"data", 1}}}}),
              "ERR: " + conflict(deleted, saved[1]));
    // A base of the wrong type is an argument error.
    EXPECT_EQ(store_.call("update_entity",
                          {{"id", april_["id"]}, {"updatedAt", 5}, {"input", {{"data", 1}}}}),
              "ERR: invalid args `updatedAt` for command `update_entity`: invalid type: integer "
              "`5`, expected a string");
}

// Two programs save the same month from the same copy at the same moment:
// exactly one wins, the other is told, and the month holds the winner's figures.
TEST_P(Concurrency, SimultaneousSavesFromOneCopyLetExactlyOneThrough) {
    auto a = store_.another();
    auto b = store_.another();
    json base = march_;
    for (int round = 0; round < 6; ++round) {
        std::barrier start(2);
        std::string replies[2];
        auto save = [&](DbState& state, int index) {
            start.arrive_and_wait();
            replies[index] =
                call_on(state, "save_entities",
                        {{"changes", json::array({update(base, {{"ppn", index}}),
                                                  update(april_, {{"ppn", round}})})}});
        };
        std::thread first(save, std::ref(*a), 0);
        std::thread second(save, std::ref(*b), 1);
        first.join();
        second.join();
        const int winner = replies[0].starts_with("ERR: ") ? 1 : 0;
        ASSERT_FALSE(replies[winner].starts_with("ERR: ")) << replies[winner];
        ASSERT_TRUE(replies[1 - winner].starts_with("ERR: change 0: Conflict: spt_ppn "))
            << replies[1 - winner];
        const auto current = store_.ok("get_entity_by_id", {{"id", march_["id"]}});
        EXPECT_EQ(current["data_json"], "{\"ppn\":" + std::to_string(winner) + "}");
        EXPECT_EQ(current, json::parse(replies[winner])[0]);
        base = current;
        april_ = store_.ok("get_entity_by_id", {{"id", april_["id"]}});
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Concurrency,
                         ::testing::Values(StoreKind::local, StoreKind::server), kind_name);

// Old callers that send no base keep working on the local file; the server,
// which several people share, refuses an update without one.
TEST(Concurrency, AnUpdateWithoutABaseWorksLocallyAndIsRefusedOnTheServer) {
    for (const auto kind : {StoreKind::local, StoreKind::server}) {
        AnyStore store(kind);
        const auto note =
            store.ok("create_entity", {{"input", {{"entity_type", "note"}, {"data", 1}}}});
        const json plain = {{"id", note["id"]}, {"input", {{"data", 2}}}};
        const json null_base = {
            {"id", note["id"]}, {"updated_at", nullptr}, {"input", {{"data", 3}}}};
        if (kind == StoreKind::local) {
            EXPECT_EQ(store.ok("update_entity", plain)["data_json"], "2");
            EXPECT_EQ(
                store.ok("save_entities", {{"changes", json::array({null_base})}})[0]["data_json"],
                "3");
            continue;
        }
        const std::string refusal(commands::missing_base_message);
        EXPECT_EQ(store.call("update_entity", plain), "ERR: " + refusal);
        EXPECT_EQ(store.call("save_entities", {{"changes", json::array({null_base})}}),
                  "ERR: change 0: " + refusal);
        EXPECT_EQ(store.ok("get_entity_by_id", {{"id", note["id"]}}), note);
    }
}

} // namespace
} // namespace fiskora::testing
