#include "support.hpp"

#include "src/cli/cli.hpp"

#include <fstream>
#include <sstream>

namespace fiskora::testing {
namespace {

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(Cli, RunsCommandsAgainstTheGivenStore) {
    TempDir dir;
    const auto folder = dir.path().string();
    const auto created =
        run({"--db", folder, "create_ticker",
             R"({"data":{"nama_perusahaan":"PT A","ticker":"AAA","status_pkp":"pkp"}})"});
    ASSERT_EQ(created.status, 0) << created.err;
    const auto entity = nlohmann::json::parse(created.out);
    EXPECT_TRUE(created.out.ends_with("}\n"));

    // The file itself names the same store.
    const auto listed = run({"--db=" + (dir.path() / "fsk.db").string(), "get_tickers"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(nlohmann::json::parse(listed.out), nlohmann::json::array({entity}));
    EXPECT_EQ(listed.err, "");
}

TEST(Cli, FailuresGoToStandardErrorWithAFailureStatus) {
    TempDir dir;
    const auto folder = dir.path().string();
    const auto bad_args = run({"--db", folder, "get_entity_by_id", R"({"id":1})"});
    EXPECT_EQ(bad_args.status, 1);
    EXPECT_EQ(bad_args.out, "");
    EXPECT_EQ(bad_args.err, "invalid args `id` for command `get_entity_by_id`: invalid type: "
                            "integer `1`, expected a string\n");

    EXPECT_EQ(run({"--db", folder, "nope"}).err, "Command nope not found\n");

    std::filesystem::create_directories(dir.path() / "text");
    std::ofstream(dir.path() / "text" / "fsk.db") << "plain text, not a database at all........\n";
    const auto not_db = run({"--db", (dir.path() / "text").string(), "get_tickers"});
    EXPECT_EQ(not_db.status, 1);
    EXPECT_EQ(not_db.err, "Failed to initialize database: file is not a database\n");
}

TEST(Cli, UnreadableArgumentsSayWhyAndWhere) {
    TempDir dir;
    const auto folder = dir.path().string();
    const std::pair<std::string, std::string> cases[] = {
        {"not json", "JSON-ARGS is not valid JSON: parse error at line 1, column 2: syntax error "
                     "while parsing value - invalid literal; last read: 'no'"},
        {R"({"id":"x",})", "JSON-ARGS is not valid JSON: parse error at line 1, column 11: syntax "
                           "error while parsing object key - unexpected '}'; expected string "
                           "literal"},
        {"{\n\"id\": \"x\"", "JSON-ARGS is not valid JSON: parse error at line 2, column 10: "
                             "syntax error while parsing object - unexpected end of input; "
                             "expected '}'"},
        {"", "JSON-ARGS is not valid JSON: parse error at line 1, column 1: syntax error while "
             "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        // Valid JSON that is not an object keeps the old text.
        {"[1]", R"(JSON-ARGS must be a JSON object, e.g. '{"id":"..."}')"},
        {R"("id")", R"(JSON-ARGS must be a JSON object, e.g. '{"id":"..."}')"},
    };
    for (const auto& [text, reason] : cases) {
        const auto result = run({"--db", folder, "get_entity_by_id", text});
        EXPECT_EQ(result.status, 2) << text;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), reason);
        EXPECT_NE(result.err.find("usage: fiskora-cli"), std::string::npos);
    }
}

TEST(Cli, UsageErrorsExitTwo) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--db"},
        {"--verbose", "greet"},
        {"--db", dir.path().string(), "greet", "{", "x"},
        {"--db", dir.path().string(), "greet", "not json"},
        {"--db", dir.path().string(), "greet", "[1]"},
    };
    for (const auto& args : cases) {
        const auto result = run(args);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("usage: fiskora-cli"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "fsk.db"));
    const auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: fiskora-cli"));
}

} // namespace
} // namespace fiskora::testing
