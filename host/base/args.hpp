#pragma once

#include "result.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fiskora::host {

// How a JSON value of a command argument is described in a conversion error:
// "null", "boolean `true`", "integer `5`", "floating point `2024.0`",
// "string \"x\"", "sequence", "map".
std::string describe_unexpected(const nlohmann::json& value);
// "invalid type: <found>, expected <expected>"
std::string invalid_type(const nlohmann::json& value, std::string_view expected);

Result<std::string> to_text(const nlohmann::json& value);
Result<std::int32_t> to_i32(const nlohmann::json& value); // refuses a fraction or exponent
Result<double> to_f64(const nlohmann::json& value);

// The deepest nesting a command argument may have. Several hundred levels is
// far beyond any document the page writes, while the code that copies and
// writes documents (recursive, like the JSON layer's own) stays well inside
// the stack with it.
inline constexpr std::size_t max_argument_depth = 512;

// "invalid args `KEY` for command `NAME`: nested deeper than 512 levels" for
// the first member of the argument object that nests deeper than the limit;
// none when all fit. Found without recursion, so it may see any input first.
std::optional<std::string> nesting_error(std::string_view command, const nlohmann::json& args);

// A record argument (an object converted member by member).
enum class FieldKind { text, integer, number, any };
struct FieldShape {
    std::string_view name;
    FieldKind kind;
    bool required;
};
struct RecordShape {
    std::string_view name; // named in a type error: "expected struct <name>"
    std::span<const FieldShape> fields;
};

// Converts an object to the record: the result holds every field of the shape
// and nothing else, an absent optional field as null, integers as JSON
// integers and numbers as doubles. Unknown members are ignored. Errors: the
// first member of the wrong type (in member order), then the first missing
// required field (in field order): "missing field `x`".
Result<nlohmann::json> to_record(const nlohmann::json& value, const RecordShape& shape);

// The top-level argument object of one command call. Every accessor reports
// "invalid args `KEY` for command `NAME`: <reason>".
class CommandArgs {
public:
    CommandArgs(std::string_view command, const nlohmann::json& args)
        : command_(command), args_(args) {}

    Result<std::string> text(std::string_view key) const;
    Result<std::optional<std::string>> optional_text(std::string_view key) const;
    Result<std::optional<std::int32_t>> optional_i32(std::string_view key) const;
    Result<std::vector<std::string>> text_list(std::string_view key) const;
    Result<std::optional<std::vector<std::string>>> optional_text_list(std::string_view key) const;
    Result<std::optional<bool>> optional_bool(std::string_view key) const;
    // A list of integers: "invalid type: <found>, expected a sequence" when no list.
    Result<std::optional<std::vector<std::int32_t>>> optional_i32_list(std::string_view key) const;
    Result<nlohmann::json> record(std::string_view key, const RecordShape& shape) const;
    // A required array, not copied: the caller converts its items.
    Result<const nlohmann::json*> array(std::string_view key) const;
    // The same, nullptr when absent or null.
    Result<const nlohmann::json*> optional_array(std::string_view key) const;

    std::string error(std::string_view key, std::string_view reason) const;

private:
    // The member, or nullptr when absent.
    const nlohmann::json* find(std::string_view key) const;
    Result<const nlohmann::json*> required(std::string_view key) const;
    Result<std::vector<std::string>> texts_of(std::string_view key,
                                              const nlohmann::json& list) const;

    std::string_view command_;
    const nlohmann::json& args_;
};

} // namespace fiskora::host
