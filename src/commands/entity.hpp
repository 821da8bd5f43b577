#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fiskora::commands {

// One row of `entities` as the core hands it out.
struct Entity {
    std::string id;
    std::string entity_type;
    std::string entity_status;
    std::optional<std::string> parent_id;
    std::string data_json;
    std::optional<std::string> metadata_json;
    std::string created_at;
    std::string updated_at;

    bool operator==(const Entity&) const = default;
};

// A new active row as every store writes it: a fresh id, created and updated
// now; the parent kept exactly as given (an empty one included).
Entity new_active_entity(std::string_view entity_type, std::optional<std::string_view> parent_id,
                         const std::string& data_json);

// The reply form: compact, the eight keys in their fixed order, the two
// documents as JSON text.
void append_entity_json(std::string& out, const Entity& entity);
std::string entity_json(const Entity& entity);
std::string entity_json(const std::optional<Entity>& entity); // null when none
std::string entity_list_json(const std::vector<Entity>& entities);

} // namespace fiskora::commands
