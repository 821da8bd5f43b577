#include "host/base/json_text.hpp"
#include "src/commands/document.hpp"
#include "src/commands/handlers.hpp"
#include "src/commands/records.hpp"
#include "src/commands/repository.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::commands {
namespace {

// A record member that is null when absent (optional text members).
std::optional<std::string_view> optional_member(const nlohmann::json& record, const char* name) {
    // at() throws for a missing member, so the record has to hold the name even when no value was
    // given, with null in its place. The view returned points into the record's own string.
    const auto& value = record.at(name);
    return value.is_null() ? std::nullopt
                           : std::optional<std::string_view>(value.get_ref<const std::string&>());
}

std::optional<nlohmann::json> optional_document(nlohmann::json& record, const char* name) {
    auto& value = record.at(name);
    // The value is moved out, so a member can be fetched this way only once. A null given on
    // purpose is the same as none, so it cannot be used to ask for a null document.
    return value.is_null() ? std::nullopt : std::optional<nlohmann::json>(std::move(value));
}

// {"id": ID, "delete": true}: no input, and the id is required.
Result<EntityChange> to_entity_removal(const nlohmann::json& item) {
    const auto id = item.find("id");
    if (id == item.end() || id->is_null()) {
        return Error{"missing field `id`"};
    }
    if (!id->is_string()) {
        return Error{host::invalid_type(*id, "a string")};
    }
    if (item.contains("input")) {
        return Error{"an item with `delete` takes no `input`"};
    }
    return EntityChange{EntityRemoval{id->get<std::string>()}};
}

// A change of save_entities with its documents where they are in the
// arguments: the change itself carries none, and the stored text is made
// from these without copying them first.
struct ArgumentChange {
    EntityChange change;
    const nlohmann::json* data = nullptr;
    const nlohmann::json* metadata = nullptr;
};

// The fields of `shape` in an input object, each document (a field of any
// value) given as an empty object in its place unless it is null: a field of
// any value is never refused, so the record converts as from the input itself.
nlohmann::json without_documents(const nlohmann::json& input, const host::RecordShape& shape) {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& field : shape.fields) {
        const auto member = input.find(field.name);
        if (member == input.end()) {
            continue;
        }
        const bool document = field.kind == host::FieldKind::any && !member->is_null();
        fields[std::string(field.name)] = document ? nlohmann::json::object() : *member;
    }
    return fields;
}

// The member unless absent or null.
const nlohmann::json* present(const nlohmann::json& object, const char* name) {
    const auto member = object.find(name);
    return member == object.end() || member->is_null() ? nullptr : &*member;
}

// One item of save_entities: {"id": ID, "updated_at": BASE, "input":
// UpdateEntityInput}, {"input": CreateEntityInput} or {"id": ID, "delete":
// true}; an id or a base given as null counts as absent, and `delete` false
// as no delete.
Result<ArgumentChange> to_entity_change(const nlohmann::json& item) {
    if (item.is_object()) {
        if (const auto remove = item.find("delete"); remove != item.end()) {
            if (!remove->is_boolean()) {
                return Error{host::invalid_type(*remove, "a boolean")};
            }
            if (remove->get<bool>()) {
                auto removal = to_entity_removal(item);
                if (!removal) {
                    return Error{removal.error()};
                }
                return ArgumentChange{std::move(removal.value())};
            }
        }
    }
    // The record is read without its `input` (any JSON value, so never refused
    // there), which is converted from the item itself, and that without its
    // documents: they are not copied at all.
    nlohmann::json shallow = nlohmann::json::object();
    if (item.is_object()) {
        for (const auto& [name, member] : item.items()) {
            shallow[name] = name == "input" ? nlohmann::json() : member;
        }
    }
    auto change = host::to_record(item.is_object() ? shallow : item, records::entity_change);
    if (!change) {
        return Error{change.error()};
    }
    auto& record = change.value();
    const bool is_update = !record.at("id").is_null();
    const auto& shape = is_update ? records::update_entity_input : records::create_entity_input;
    const auto& given = item.at("input");
    auto input =
        host::to_record(given.is_object() ? without_documents(given, shape) : given, shape);
    if (!input) {
        return Error{input.error()};
    }
    auto& fields = input.value();
    if (is_update) {
        const auto base = optional_member(record, "updated_at");
        return ArgumentChange{EntityUpdate{record.at("id").get<std::string>(), std::nullopt,
                                           std::nullopt,
                                           base ? std::optional<std::string>(*base) : std::nullopt},
                              present(given, "data"), present(given, "metadata")};
    }
    const auto parent = optional_member(fields, "parent_id");
    // `data` is required: present, while null is a document too.
    return ArgumentChange{NewEntity{fields.at("entity_type").get<std::string>(),
                                    parent ? std::optional<std::string>(*parent) : std::nullopt,
                                    nlohmann::json()},
                          &given.at("data")};
}

} // namespace

host::Reply greet(DbState&, const host::CommandArgs& args) {
    auto name = args.text("name");
    if (!name) {
        return host::Reply::failure(name.error());
    }
    // Going through a JSON value escapes the name, so one that contains a quote still gives a
    // valid JSON string.
    return host::Reply::success(
        nlohmann::json("Hello, " + name.value() + "! You've been greeted from the native core!")
            .dump());
}

host::Reply create_entity(DbState& state, const host::CommandArgs& args) {
    auto input = args.record("input", records::create_entity_input);
    if (!input) {
        return host::Reply::failure(input.error());
    }
    const auto& record = input.value();
    // The type, parent and data are passed as references and views into input, which lives until
    // the call has returned.
    return to_reply(insert_entity(state, record.at("entity_type").get_ref<const std::string&>(),
                                  optional_member(record, "parent_id"), record.at("data")));
}

host::Reply get_entities(DbState& state, const host::CommandArgs& args) {
    auto query = args.record("query", records::query_entities_input);
    if (!query) {
        return host::Reply::failure(query.error());
    }
    const auto& record = query.value();
    // A filter that was not given is passed on as nullopt. No "active" is filled in for the
    // status, unlike in get_tickers, so a caller who wants only active entities has to ask for
    // them.
    return to_reply(query_entities(state, optional_member(record, "entity_type"),
                                   optional_member(record, "parent_id"),
                                   optional_member(record, "entity_status")));
}

host::Reply get_entity_by_id(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "id",
                     [&](const std::string& value) { return to_reply(find_entity(state, value)); });
}

host::Reply get_ticker_with_children(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "tickerId", [&](const std::string& value) {
        return to_reply(list_with_children(state, value));
    });
}

host::Reply update_entity(DbState& state, const host::CommandArgs& args) {
    auto id = args.text("id");
    if (!id) {
        return host::Reply::failure(id.error());
    }
    auto input = args.record("input", records::update_entity_input);
    if (!input) {
        return host::Reply::failure(input.error());
    }
    auto base = args.optional_text("updatedAt");
    if (!base) {
        return host::Reply::failure(base.error());
    }
    auto& record = input.value();
    return to_reply(update_entity_documents(state, id.value(), optional_document(record, "data"),
                                            optional_document(record, "metadata"), base.value()));
}

host::Reply save_entities(DbState& state, const host::CommandArgs& args) {
    auto changes = args.array("changes");
    if (!changes) {
        return host::Reply::failure(changes.error());
    }
    // Every change is converted before anything is written, so an argument
    // error in the last one still runs no statement.
    std::vector<ArgumentChange> converted;
    converted.reserve(changes.value()->size());
    std::size_t index = 0;
    for (const auto& item : *changes.value()) {
        auto change = to_entity_change(item);
        if (!change) {
            return host::Reply::failure(
                args.error("changes", "change " + std::to_string(index) + ": " + change.error()));
        }
        converted.push_back(std::move(change.value()));
        ++index;
    }
    std::vector<StoredChange> stored;
    stored.reserve(converted.size());
    for (const auto& change : converted) {
        auto text = [](const nlohmann::json* document) {
            return document ? std::optional<std::string>(stored_document(*document)) : std::nullopt;
        };
        stored.push_back({&change.change, text(change.data), text(change.metadata)});
    }
    auto saved = apply_stored_changes(state, stored);
    if (!saved) {
        return host::Reply::failure(saved.error());
    }
    // Entities, except that a removal answers with the id alone.
    std::string out = "[";
    for (std::size_t i = 0; i < converted.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        if (std::holds_alternative<EntityRemoval>(converted[i].change)) {
            host::append_json_string(out, saved.value()[i].id);
        } else {
            append_entity_json(out, saved.value()[i]);
        }
    }
    out.push_back(']');
    return host::Reply::success(std::move(out));
}

host::Reply delete_entity(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "id", [&](const std::string& value) {
        return to_reply(mark_entity_deleted(state, value));
    });
}

host::Reply restore_entity(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "id", [&](const std::string& value) {
        return to_reply(mark_entity_active(state, value));
    });
}

host::Reply hard_delete_entity(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "id", [&](const std::string& value) {
        return to_reply(remove_entity(state, value));
    });
}

host::Reply get_all_entities_by_type(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "entityType", [&](const std::string& value) {
        // Neither parent nor status is passed, so this listing does not ask for active entities
        // only.
        return to_reply(query_entities(state, value, std::nullopt, std::nullopt));
    });
}

} // namespace fiskora::commands
