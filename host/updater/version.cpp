/*
 * Parses semantic versions and orders them by precedence. parse_version() cuts the text from the
 * right, build part first, then pre-release, then the three core numbers, and gives nullopt as
 * soon as a part breaks the rules. compare_versions() relies on what parsing has let through:
 * identifiers are not empty and numeric ones have no leading zeros. The build part is checked but
 * not stored, so it plays no role in the order.
 */
#include "version.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace fiskora::updater {
namespace {

bool is_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '-';
    });
}

// Numbers in a version carry no leading zeros ("01" is not a version part).
std::optional<std::uint64_t> parse_number(std::string_view s) {
    if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A number beyond 64 bits is refused, not wrapped.
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto pos = s.find(sep, start);
        // Empty parts are kept, so "1..2" gives three parts and the caller's checks reject the
        // empty one.
        parts.push_back(s.substr(start, pos == std::string_view::npos ? pos : pos - start));
        if (pos == std::string_view::npos) {
            return parts;
        }
        start = pos + 1;
    }
}

} // namespace

std::optional<Version> parse_version(std::string_view text) {
    if (!text.empty() && text[0] == 'v') {
        text.remove_prefix(1);
    }
    // The build part has to go first because it may contain a dash: in 1.0.0+a-b the dash starts
    // no pre-release.
    if (auto plus = text.find('+'); plus != std::string_view::npos) {
        for (auto id : split(text.substr(plus + 1), '.')) {
            if (!is_identifier(id)) {
                return std::nullopt;
            }
        }
        text = text.substr(0, plus);
    }
    Version version;
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        for (auto id : split(text.substr(dash + 1), '.')) {
            // A numeric identifier follows the number rules, so rc.1 passes and rc.01 does not;
            // rc01 is not numeric and passes.
            if (!is_identifier(id) || (is_digits(id) && !parse_number(id))) {
                return std::nullopt;
            }
            version.prerelease.emplace_back(id);
        }
        text = text.substr(0, dash);
    }
    auto core = split(text, '.');
    if (core.size() != 3) {
        return std::nullopt;
    }
    auto major = parse_number(core[0]);
    auto minor = parse_number(core[1]);
    auto patch = parse_number(core[2]);
    if (!major || !minor || !patch) {
        return std::nullopt;
    }
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

std::strong_ordering compare_versions(const Version& a, const Version& b) {
    if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
        c != 0) {
        return c;
    }
    // A pre-release ranks below its release.
    if (a.prerelease.empty() != b.prerelease.empty()) {
        return a.prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    for (std::size_t i = 0; i < a.prerelease.size() && i < b.prerelease.size(); ++i) {
        const auto& x = a.prerelease[i];
        const auto& y = b.prerelease[i];
        bool x_num = is_digits(x);
        bool y_num = is_digits(y);
        std::strong_ordering c = std::strong_ordering::equal;
        if (x_num && y_num) {
            // Equal-length digit strings without leading zeros order like numbers.
            c = x.size() <=> y.size();
            // 9 against 10 is settled by length alone; 10 against 12 needs the text.
            if (c == 0) {
                c = x <=> y;
            }
        } else if (x_num != y_num) {
            // A number ranks below a word: 1.0.0-1 is older than 1.0.0-rc.
            c = x_num ? std::strong_ordering::less : std::strong_ordering::greater;
        } else {
            // Byte order, so capitals rank before small letters: RC is below alpha.
            c = x <=> y;
        }
        if (c != 0) {
            return c;
        }
    }
    // All shared identifiers are equal here, so the longer list is newer: 1.0.0-rc is older than
    // 1.0.0-rc.1.
    return a.prerelease.size() <=> b.prerelease.size();
}

} // namespace fiskora::updater
