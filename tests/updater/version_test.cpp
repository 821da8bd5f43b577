/*
 * Checks version parsing and ordering through two tables: pairs that must parse and compare with a
 * given sign, and strings that the parser must refuse.
 */
#include "host/updater/version.hpp"

#include <gtest/gtest.h>

namespace fiskora::updater {
namespace {

// A strong_ordering has no conversion to int, so it is mapped to -1, 0 or 1, which can be negated
// and printed on failure.
int sign_of(std::strong_ordering order) {
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

TEST(Version, ComparesBySemanticVersionRules) {
    struct Case {
        const char* a;
        const char* b;
        int expected; // sign of a <=> b
    };
    const Case cases[] = {
        {"0.0.2", "0.0.1", 1},
        {"0.0.1", "0.0.1", 0},
        {"0.0.1", "0.0.2", -1},
        {"0.1.0", "0.0.9", 1},
        {"1.0.0", "0.99.99", 1},
        {"0.0.10", "0.0.9", 1},       // numbers, not text
        {"v0.0.2", "0.0.1", 1},       // a tag's leading "v"
        {"0.0.2-beta.1", "0.0.1", 1}, // a pre-release of a later version
        {"0.0.1-rc.1", "0.0.1", -1},  // a pre-release ranks below its release
        {"0.0.1-alpha", "0.0.1-alpha.1", -1},
        {"0.0.1-alpha.1", "0.0.1-alpha.beta", -1}, // numeric below alphanumeric
        {"0.0.1-beta.2", "0.0.1-beta.11", -1},
        {"0.0.1-beta", "0.0.1-alpha", 1},
        {"0.0.1+build.5", "0.0.1", 0}, // build metadata carries no precedence
        {"18446744073709551615.0.0", "1.0.0", 1},
    };
    for (const auto& c : cases) {
        auto a = parse_version(c.a);
        auto b = parse_version(c.b);
        // Both results are dereferenced below, so a failed parse has to end the test here.
        ASSERT_TRUE(a && b) << c.a << " / " << c.b;
        EXPECT_EQ(sign_of(compare_versions(*a, *b)), c.expected) << c.a << " vs " << c.b;
        // Swapping the operands must flip the sign: a row expecting 1 needs -1 here, and 0 stays
        // 0.
        EXPECT_EQ(sign_of(compare_versions(*b, *a)), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Version, RejectsWhatIsNotASemanticVersion) {
    // 18446744073709551616 is 2^64, one above the largest major number accepted in the table
    // above.
    for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.x", "1.2.3-",
                             "1.2.3-01", "1.2.3-a..b", "1.2.3+", "1.2.3-a_b", " 1.2.3",
                             "18446744073709551616.0.0", "V1.2.3", "vv1.2.3"}) {
        // The quotes keep the empty string and the leading space visible in a failure message.
        EXPECT_FALSE(parse_version(text)) << '"' << text << '"';
    }
}

} // namespace
} // namespace fiskora::updater
