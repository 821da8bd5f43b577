#include "json_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace fiskora::host {
namespace {

// 0: copy as is; otherwise the letter after the backslash ('u' for \u00XX).
constexpr std::array<char, 256> escape_table = [] {
    // Marks all control characters 'u' first; the lines after the loop overwrite those that have a
    // short form, so they must stay after it.
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = 'u';
    }
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

template <class Int> void append_integer(std::string& out, Int value) {
    // The longest 64-bit values take 20 characters, sign included, so to_chars has room and its
    // error code needs no check.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void append_value(std::string& out, const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::object: {
        out.push_back('{');
        bool first = true;
        // The map itself rather than items(), whose proxies make strings of their own.
        for (const auto& [name, member] : value.get_ref<const nlohmann::json::object_t&>()) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            append_json_string(out, name);
            out.push_back(':');
            append_value(out, member);
        }
        out.push_back('}');
        break;
    }
    case Type::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            append_value(out, element);
        }
        out.push_back(']');
        break;
    }
    case Type::string:
        append_json_string(out, value.get_ref<const std::string&>());
        break;
    case Type::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Type::number_integer:
        append_integer(out, value.get<std::int64_t>());
        break;
    case Type::number_unsigned:
        append_integer(out, value.get<std::uint64_t>());
        break;
    case Type::number_float:
        append_json_double(out, value.get<double>());
        break;
    default: // null, and the parser's internal kinds that never reach a document
        out += "null";
        break;
    }
}

} // namespace

void append_json_string(std::string& out, std::string_view text) {
    // Written through a pointer into room made ahead (the text, a quarter more
    // for escapes, and the quotes), not appended piece by piece: a document
    // holds an escape at every quote of its own. An escape that might not leave
    // room for the rest of the text makes more room first.
    const char* p = text.data();
    const char* const end = p + text.size();
    const std::size_t at = out.size();
    out.resize(at + text.size() + text.size() / 4 + 8);
    char* q = out.data() + at;
    const char* limit = out.data() + out.size();
    *q++ = '"';
    for (; p != end; ++p) {
        const char escape = escape_table[static_cast<unsigned char>(*p)];
        if (escape == 0) {
            *q++ = *p;
            continue;
        }
        // At most six bytes for this escape, one for each byte after it, and the closing quote.
        const auto rest = static_cast<std::size_t>(end - p) + 6;
        if (static_cast<std::size_t>(limit - q) < rest) {
            const auto used = static_cast<std::size_t>(q - out.data());
            out.resize(used + rest + rest / 4);
            q = out.data() + used;
            limit = out.data() + out.size();
        }
        *q++ = '\\';
        *q++ = escape;
        if (escape == 'u') {
            static constexpr char hex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(*p);
            *q++ = '0';
            *q++ = '0';
            *q++ = hex[byte >> 4];
            *q++ = hex[byte & 0xf];
        }
    }
    *q++ = '"';
    out.resize(static_cast<std::size_t>(q - out.data()));
}

void append_json_double(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no form for these
        return;
    }
    // Shortest round-trip digits, read off the scientific form "d.ddde±XX".
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // The sign is handled apart from the digits, which also keeps the minus of -0.0.
    if (text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    std::string digits;
    // 1234.5 arrives as 1.2345e+03 and leaves the digits 12345 and the exponent 3.
    for (const char c : text.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exponent = 0;
    std::string_view exp_text = text.substr(e + 1);
    // from_chars accepts a minus sign but not a plus.
    if (exp_text.front() == '+') {
        exp_text.remove_prefix(1);
    }
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

    const int length = static_cast<int>(digits.size());
    const int point = exponent + 1; // digits before the decimal point
    // A whole number: 100 has the digit 1 and point 3, so two zeros and ".0" follow.
    if (length <= point && point <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (0 < point && point <= 16) {
        // At least one digit falls after the point: 1234.5 has point 4 and splits into 1234 and 5.
        out.append(digits, 0, static_cast<std::size_t>(point));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(point));
    } else if (-5 < point && point <= 0) {
        // 0.001 has the digit 1 and point -2, so two zeros go before the digit.
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        // Outside the plain range: 1e16 has point 17, and 1.5e-7 has point -6.
        out.push_back(digits[0]);
        if (length > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        append_integer(out, point - 1);
    }
}

std::size_t json_depth(const nlohmann::json& value, std::size_t limit) {
    if (!value.is_structured()) {
        return 0;
    }
    // A stack of our own: the value may nest deeper than the call stack allows.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        // Copied, not referenced, because the element is popped before it is used.
        const auto [node, level] = pending.back();
        pending.pop_back();
        if (level > deepest) {
            deepest = level;
            // Levels rise by one at a time, so the figure returned early is limit + 1.
            if (deepest > limit) {
                return deepest;
            }
        }
        for (const auto& child : *node) {
            if (child.is_structured()) {
                pending.emplace_back(&child, level + 1);
            }
        }
    }
    return deepest;
}

std::string compact_json(const nlohmann::json& value) {
    std::string out;
    append_value(out, value);
    return out;
}

} // namespace fiskora::host
