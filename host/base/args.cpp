#include "args.hpp"

#include "debug_text.hpp"
#include "json_text.hpp"

#include <limits>

namespace fiskora::host {

std::string describe_unexpected(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
        return "null";
    case Type::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Type::number_integer:
    case Type::number_unsigned:
        return "integer `" + value.dump() + "`";
    case Type::number_float: {
        std::string text = "floating point `";
        append_json_double(text, value.get<double>());
        return text + "`";
    }
    case Type::string:
        return "string " + debug_quoted(value.get_ref<const std::string&>());
    case Type::array:
        return "sequence";
    case Type::object:
        return "map";
    default:
        return "unknown value";
    }
}

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected);
}

Result<std::string> to_text(const nlohmann::json& value) {
    if (!value.is_string()) {
        return Error{invalid_type(value, "a string")};
    }
    return value.get<std::string>();
}

Result<std::int32_t> to_i32(const nlohmann::json& value) {
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(max)) {
            return Error{"invalid value: integer `" + value.dump() + "`, expected i32"};
        }
        return static_cast<std::int32_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < min || n > max) {
            return Error{"invalid value: integer `" + value.dump() + "`, expected i32"};
        }
        return static_cast<std::int32_t>(n);
    }
    return Error{invalid_type(value, "i32")};
}

Result<double> to_f64(const nlohmann::json& value) {
    if (!value.is_number()) {
        return Error{invalid_type(value, "f64")};
    }
    return value.get<double>();
}

std::optional<std::string> nesting_error(std::string_view command, const nlohmann::json& args) {
    if (!args.is_object() || json_depth(args, max_argument_depth + 1) <= max_argument_depth + 1) {
        return std::nullopt;
    }
    for (const auto& [key, value] : args.items()) {
        if (json_depth(value, max_argument_depth) > max_argument_depth) {
            return CommandArgs(command, args)
                .error(key, "nested deeper than " + std::to_string(max_argument_depth) + " levels");
        }
    }
    return std::nullopt;
}

namespace {

Result<nlohmann::json> convert_field(const nlohmann::json& value, FieldKind kind) {
    switch (kind) {
    case FieldKind::text:
        if (auto text = to_text(value); !text) {
            return Error{text.error()};
        }
        return value;
    case FieldKind::integer: {
        auto n = to_i32(value);
        if (!n) {
            return Error{n.error()};
        }
        return nlohmann::json(n.value());
    }
    case FieldKind::number: {
        auto n = to_f64(value);
        if (!n) {
            return Error{n.error()};
        }
        return nlohmann::json(n.value());
    }
    case FieldKind::any:
        return value;
    }
    return value;
}

} // namespace

Result<nlohmann::json> to_record(const nlohmann::json& value, const RecordShape& shape) {
    if (!value.is_object()) {
        return Error{invalid_type(value, "struct " + std::string(shape.name))};
    }
    nlohmann::json record = nlohmann::json::object();
    for (const auto& field : shape.fields) {
        record[std::string(field.name)] = nullptr;
    }
    for (const auto& [name, member] : value.items()) {
        for (const auto& field : shape.fields) {
            if (field.name != name) {
                continue;
            }
            // An optional field given as null has no value; a required one
            // still goes through the conversion and is refused there (except
            // a field of any JSON value, for which null is a value).
            if (member.is_null() && !field.required) {
                break;
            }
            auto converted = convert_field(member, field.kind);
            if (!converted) {
                return converted;
            }
            record[std::string(field.name)] = std::move(converted.value());
            break;
        }
    }
    for (const auto& field : shape.fields) {
        if (field.required && !value.contains(field.name)) {
            return Error{"missing field `" + std::string(field.name) + "`"};
        }
    }
    return record;
}

std::string CommandArgs::error(std::string_view key, std::string_view reason) const {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
           "`: " + std::string(reason);
}

const nlohmann::json* CommandArgs::find(std::string_view key) const {
    if (!args_.is_object()) {
        return nullptr;
    }
    auto it = args_.find(key);
    return it == args_.end() ? nullptr : &*it;
}

Result<const nlohmann::json*> CommandArgs::required(std::string_view key) const {
    const auto* value = find(key);
    if (value == nullptr) {
        return Error{error(key, "command " + std::string(command_) + " missing required key " +
                                    std::string(key))};
    }
    return value;
}

Result<std::string> CommandArgs::text(std::string_view key) const {
    auto value = required(key);
    if (!value) {
        return Error{value.error()};
    }
    auto text = to_text(*value.value());
    if (!text) {
        return Error{error(key, text.error())};
    }
    return text;
}

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
    const auto* value = find(key);
    if (value == nullptr || value->is_null()) {
        return std::optional<std::string>();
    }
    auto text = to_text(*value);
    if (!text) {
        return Error{error(key, text.error())};
    }
    return std::optional<std::string>(std::move(text.value()));
}

Result<std::optional<std::int32_t>> CommandArgs::optional_i32(std::string_view key) const {
    const auto* value = find(key);
    if (value == nullptr || value->is_null()) {
        return std::optional<std::int32_t>();
    }
    auto n = to_i32(*value);
    if (!n) {
        return Error{error(key, n.error())};
    }
    return std::optional<std::int32_t>(n.value());
}

Result<std::vector<std::string>> CommandArgs::text_list(std::string_view key) const {
    auto value = required(key);
    if (!value) {
        return Error{value.error()};
    }
    return texts_of(key, *value.value());
}

Result<std::optional<std::vector<std::string>>>
CommandArgs::optional_text_list(std::string_view key) const {
    const auto* value = find(key);
    if (value == nullptr || value->is_null()) {
        return std::optional<std::vector<std::string>>();
    }
    auto list = texts_of(key, *value);
    if (!list) {
        return Error{list.error()};
    }
    return std::optional<std::vector<std::string>>(std::move(list.value()));
}

Result<std::vector<std::string>> CommandArgs::texts_of(std::string_view key,
                                                       const nlohmann::json& list) const {
    if (!list.is_array()) {
        return Error{error(key, invalid_type(list, "a sequence"))};
    }
    std::vector<std::string> out;
    for (const auto& item : list) {
        auto text = to_text(item);
        if (!text) {
            return Error{error(key, text.error())};
        }
        out.push_back(std::move(text.value()));
    }
    return out;
}

Result<std::optional<bool>> CommandArgs::optional_bool(std::string_view key) const {
    const auto* value = find(key);
    if (value == nullptr || value->is_null()) {
        return std::optional<bool>();
    }
    if (!value->is_boolean()) {
        return Error{error(key, invalid_type(*value, "a boolean"))};
    }
    return std::optional<bool>(value->get<bool>());
}

Result<std::optional<std::vector<std::int32_t>>>
CommandArgs::optional_i32_list(std::string_view key) const {
    const auto* value = find(key);
    if (value == nullptr || value->is_null()) {
        return std::optional<std::vector<std::int32_t>>();
    }
    if (!value->is_array()) {
        return Error{error(key, invalid_type(*value, "a sequence"))};
    }
    std::vector<std::int32_t> list;
    for (const auto& item : *value) {
        auto n = to_i32(item);
        if (!n) {
            return Error{error(key, n.error())};
        }
        list.push_back(n.value());
    }
    return std::optional<std::vector<std::int32_t>>(std::move(list));
}

Result<nlohmann::json> CommandArgs::record(std::string_view key, const RecordShape& shape) const {
    auto value = required(key);
    if (!value) {
        return Error{value.error()};
    }
    auto converted = to_record(*value.value(), shape);
    if (!converted) {
        return Error{error(key, converted.error())};
    }
    return converted;
}

Result<const nlohmann::json*> CommandArgs::array(std::string_view key) const {
    auto value = required(key);
    if (!value) {
        return value;
    }
    if (!value.value()->is_array()) {
        return Error{error(key, invalid_type(*value.value(), "a sequence"))};
    }
    return value;
}

Result<const nlohmann::json*> CommandArgs::optional_array(std::string_view key) const {
    const auto* value = find(key);
    if (value == nullptr || value->is_null()) {
        return static_cast<const nlohmann::json*>(nullptr);
    }
    if (!value->is_array()) {
        return Error{error(key, invalid_type(*value, "a sequence"))};
    }
    return value;
}

} // namespace fiskora::host
