#include "entity_store.hpp"

namespace fiskora::commands {

std::string conflict_message(const Entity& current, std::string_view base) {
    return "Conflict: " + current.entity_type + " " + current.id +
           " was changed by someone else at " + current.updated_at + " after this copy was read (" +
           std::string(base) + "); nothing was saved";
}

} // namespace fiskora::commands
