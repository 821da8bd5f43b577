#include "entity.hpp"

#include "host/base/json_text.hpp"
#include "src/db/ids.hpp"

namespace fiskora::commands {
namespace {

void append_optional(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        host::append_json_string(out, *text);
    } else {
        out += "null";
    }
}

} // namespace

void append_entity_json(std::string& out, const Entity& entity) {
    out += "{\"id\":";
    host::append_json_string(out, entity.id);
    out += ",\"entity_type\":";
    host::append_json_string(out, entity.entity_type);
    out += ",\"entity_status\":";
    host::append_json_string(out, entity.entity_status);
    out += ",\"parent_id\":";
    append_optional(out, entity.parent_id);
    out += ",\"data_json\":";
    host::append_json_string(out, entity.data_json);
    out += ",\"metadata_json\":";
    append_optional(out, entity.metadata_json);
    out += ",\"created_at\":";
    host::append_json_string(out, entity.created_at);
    out += ",\"updated_at\":";
    host::append_json_string(out, entity.updated_at);
    out.push_back('}');
}

namespace {
std::size_t estimated_size(const Entity& entity) {
    // Keys and punctuation, plus room for some escapes in the documents.
    return 160 + entity.data_json.size() + entity.data_json.size() / 4 +
           (entity.metadata_json ? entity.metadata_json->size() * 5 / 4 : 0);
}
} // namespace

std::string entity_json(const Entity& entity) {
    std::string out;
    out.reserve(estimated_size(entity));
    append_entity_json(out, entity);
    return out;
}

std::string entity_json(const std::optional<Entity>& entity) {
    return entity ? entity_json(*entity) : std::string("null");
}

std::string entity_list_json(const std::vector<Entity>& entities) {
    std::size_t size = 2;
    for (const auto& entity : entities) {
        size += estimated_size(entity) + 1;
    }
    std::string out;
    out.reserve(size);
    out.push_back('[');
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        append_entity_json(out, entities[i]);
    }
    out.push_back(']');
    return out;
}

Entity new_active_entity(std::string_view entity_type, std::optional<std::string_view> parent_id,
                         const std::string& data_json) {
    Entity entity{db::new_entity_id(),
                  std::string(entity_type),
                  "active",
                  parent_id ? std::optional<std::string>(*parent_id) : std::nullopt,
                  data_json,
                  std::nullopt,
                  db::timestamp_now(),
                  {}};
    entity.updated_at = entity.created_at;
    return entity;
}

} // namespace fiskora::commands
