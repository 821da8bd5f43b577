#include "support.hpp"

#include "host/base/json_text.hpp"
#include "src/cli/cli.hpp"

#include <sstream>

namespace fiskora::testing {
namespace {

using nlohmann::json;

// `levels` arrays inside each other, or objects when `objects` is set.
std::string nested(std::size_t levels, bool objects = false) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) {
        text += objects ? "{\"a\":" : "[";
    }
    text += "1";
    text.append(levels, objects ? '}' : ']');
    return text;
}

TEST(JsonDepth, CountsLevelsWithoutRecursion) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"1", 0},
        {"[]", 1},
        {"{}", 1},
        {R"([1,[2,{"a":[]}],3])", 4},
        {R"({"a":[[[]]],"b":{"c":{}}})", 4},
        {nested(100000), 100000}, // far beyond what recursion would survive
    };
    for (const auto& [text, depth] : cases) {
        EXPECT_EQ(host::json_depth(json::parse(text), 1000000), depth) << text.substr(0, 40);
    }
    // Counting stops just past the limit.
    EXPECT_EQ(host::json_depth(json::parse(nested(100000)), 600), 601u);
}

class Nesting : public StoreTest {};

TEST_F(Nesting, DeepArgumentsAreRefusedAndStoreNothing) {
    const auto entity = ok("create_entity", {{"input", {{"entity_type", "t"}, {"data", 1}}}});
    const std::string id = entity["id"];
    const std::string limit_text = "nested deeper than 512 levels";

    struct Case {
        std::string command;
        std::string args;
        std::string error; // empty: accepted
    };
    // `input` adds one level to its document, `changes` three.
    const std::vector<Case> cases = {
        {"create_entity", R"({"input":{"entity_type":"t","data":)" + nested(511) + "}}", ""},
        {"create_entity", R"({"input":{"entity_type":"t","data":)" + nested(512) + "}}",
         "invalid args `input` for command `create_entity`: " + limit_text},
        {"create_entity", R"({"input":{"entity_type":"t","data":)" + nested(512, true) + "}}",
         "invalid args `input` for command `create_entity`: " + limit_text},
        {"create_entity", R"({"input":{"entity_type":"t","data":)" + nested(25000) + "}}",
         "invalid args `input` for command `create_entity`: " + limit_text},
        {"update_entity",
         R"({"id":")" + id + R"(","input":{"metadata":)" + nested(25000, true) + "}}",
         "invalid args `input` for command `update_entity`: " + limit_text},
        {"save_entities",
         R"({"changes":[{"id":")" + id + R"(","input":{"data":)" + nested(509) + "}}]}", ""},
        {"save_entities",
         R"({"changes":[{"id":")" + id + R"(","input":{"data":)" + nested(25000) + "}}]}",
         "invalid args `changes` for command `save_entities`: " + limit_text},
        {"create_ticker",
         R"({"data":{"nama_perusahaan":"A","ticker":"A","status_pkp":"x","extra":)" +
             nested(25000) + "}}",
         "invalid args `data` for command `create_ticker`: " + limit_text},
        // A member no command reads is refused too: nothing deeper gets in.
        {"greet", R"({"name":"x","junk":)" + nested(25000, true) + "}",
         "invalid args `junk` for command `greet`: " + limit_text},
    };
    for (const auto& c : cases) {
        const auto before = rows();
        const auto reply = commands::dispatch(state(), c.command, json::parse(c.args));
        EXPECT_EQ(reply.ok, c.error.empty()) << c.command << " " << c.args.size();
        if (c.error.empty()) {
            EXPECT_NE(rows(), before);
        } else {
            EXPECT_EQ(reply.body, c.error);
            EXPECT_EQ(rows(), before);
        }
    }

    // The deepest accepted document reads back as it was written.
    const auto stored = ok("get_entities", {{"query", {{"entity_type", "t"}}}});
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["data_json"], nested(511));
    EXPECT_EQ(stored[1]["data_json"], nested(509));
}

TEST(CliNesting, DeepArgumentIsRefusedWithoutTouchingTheStore) {
    TempDir dir;
    std::ostringstream out, err;
    const int status = cli::run({"--db", dir.path().string(), "create_entity",
                                 R"({"input":{"entity_type":"t","data":)" + nested(25000) + "}}"},
                                out, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "invalid args `input` for command `create_entity`: nested deeper than 512 levels\n");

    std::ostringstream listed, listed_err;
    ASSERT_EQ(cli::run({"--db", dir.path().string(), "get_entities", R"({"query":{}})"}, listed,
                       listed_err),
              0);
    EXPECT_EQ(listed.str(), "[]\n");
}

} // namespace
} // namespace fiskora::testing
