#include "host/base/json_text.hpp"
#include "src/commands/document.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fiskora::testing {
namespace {

TEST(StoredDocument, CompactByteOrderedAndNumbersInShortestForm) {
    struct Case {
        const char* input;
        const char* stored;
    };
    const Case cases[] = {
        // members sorted at every depth, blanks gone
        {R"({ "b" : 1, "a" : { "d" : true, "c" : [ 3, 2 ] } })",
         R"({"a":{"c":[3,2],"d":true},"b":1})"},
        // byte order: capitals before lower case, ASCII before multi-byte UTF-8
        {R"({"é":1,"z":2,"B":3,"a":4,"":5})", R"({"":5,"B":3,"a":4,"z":2,"é":1})"},
        {"1.0", "1.0"},
        {"1e2", "100.0"},
        {"2.50", "2.5"},
        {"0.1", "0.1"},
        {"-0.0", "-0.0"},
        {"1e300", "1e300"},
        {"1.5E-7", "1.5e-7"},
        {"0.00001", "0.00001"},
        {"1e15", "1000000000000000.0"},
        {"1e16", "1e16"},
        {"123456.789", "123456.789"},
        {"5e-324", "5e-324"},
        {"1.7976931348623157e308", "1.7976931348623157e308"},
        // integers stay integers, however large; beyond 64 bits they are doubles
        {"250", "250"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        {"100000000000000000000", "1e20"},
        {"null", "null"},
        {R"("tab\t \"q\" \\ \u0001 \u00e9 /")", "\"tab\\t \\\"q\\\" \\\\ \\u0001 \xc3\xa9 /\""},
        {"[]", "[]"},
        {"{}", "{}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commands::stored_document(nlohmann::json::parse(c.input)), c.stored) << c.input;
    }
}

TEST(JsonText, StringsEscapeAsTheParserReadsThemAndAppendAfterWhatIsThere) {
    std::string every_ascii;
    for (int c = 0; c < 128; ++c) {
        every_ascii.push_back(static_cast<char>(c));
    }
    for (const std::string& text :
         {std::string(), every_ascii, std::string("\"\"\\\x1f\x7f"), std::string("caf\xc3\xa9")}) {
        std::string out = "[1,";
        host::append_json_string(out, text);
        EXPECT_EQ(out, "[1," + nlohmann::json(text).dump());
        EXPECT_EQ(nlohmann::json::parse(out.substr(3)).get<std::string>(), text);
    }
}

TEST(StoredDocument, EveryDoubleReadsBackExactly) {
    const double values[] = {0.1 + 0.2, 1.0 / 3.0, 2.2250738585072014e-308,
                             4.9e-324,  123e18,    9007199254740993.0,
                             1e-5,      0.000123,  1234567890123456.7};
    for (const double value : values) {
        std::string text;
        host::append_json_double(text, value);
        EXPECT_EQ(nlohmann::json::parse(text).get<double>(), value) << text;
        EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text;
    }
}

} // namespace
} // namespace fiskora::testing
