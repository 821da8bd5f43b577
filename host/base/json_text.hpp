#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace fiskora::host {

// Appends text as a JSON string literal: quote, backslash and control
// characters escaped, everything else (UTF-8 included) as is.
void append_json_string(std::string& out, std::string_view text);

// Appends a double in the shortest form that reads back to the same value,
// always with a decimal point or an exponent: 1.0, 100.0, 0.1, -0.0, 1e300,
// 1.5e-7. Plain decimals up to 16 integer digits and down to 0.00001.
void append_json_double(std::string& out, double value);

// How deeply arrays and objects nest in a value (a scalar 0, [] 1, [[1]] 2),
// counted without recursion; stops counting once past `limit`, returning a
// figure above it.
std::size_t json_depth(const nlohmann::json& value, std::size_t limit);

// Compact JSON text (no blanks); object members in the object's own order,
// which for nlohmann::json is ascending byte order of the names.
std::string compact_json(const nlohmann::json& value);

} // namespace fiskora::host
