#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fiskora::updater {

// A semantic version: MAJOR.MINOR.PATCH, optional pre-release identifiers;
// build metadata is accepted and ignored, as it carries no precedence.
struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> prerelease;
};

// Release tags are often written "v1.2.3", so one leading "v" is allowed.
std::optional<Version> parse_version(std::string_view text);

std::strong_ordering compare_versions(const Version& a, const Version& b);

} // namespace fiskora::updater
