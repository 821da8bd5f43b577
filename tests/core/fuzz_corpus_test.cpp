// The fuzzer's seed corpus starts every command it calls from a well-formed
// argument object: without a seed, a command is reached only by chance.

#include "src/commands/dispatcher.hpp"
#include "tests/fuzz/fuzzed_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

TEST(FuzzCorpus, EveryFuzzedCommandHasASeed) {
    std::set<std::string> seeded;
    for (const auto& entry : std::filesystem::directory_iterator(FISKORA_FUZZ_CORPUS)) {
        std::ifstream in(entry.path());
        std::string first_line;
        std::getline(in, first_line);
        seeded.insert(first_line);
    }
    std::set<std::string> missing;
    for (const auto name : fiskora::commands::command_names()) {
        if (fiskora::fuzz::fuzzed(name) && !seeded.contains(std::string(name))) {
            missing.insert(std::string(name));
        }
    }
    EXPECT_TRUE(missing.empty()) << "no seed in tests/fuzz/corpus for: "
                                 << ::testing::PrintToString(missing);
}

} // namespace
