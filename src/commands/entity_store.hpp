#pragma once

#include "host/base/result.hpp"
#include "src/commands/entity.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fiskora::commands {

// The kinds of change of one save. `base`, when given, is the updated_at
// the change was made from: the save is refused when the row has moved on.
struct NewEntity {
    std::string entity_type;
    std::optional<std::string> parent_id;
    nlohmann::json document;
    std::optional<nlohmann::json> metadata = std::nullopt;
};
struct EntityUpdate {
    std::string id;
    std::optional<nlohmann::json> document;
    std::optional<nlohmann::json> metadata;
    std::optional<std::string> base = std::nullopt;
};
// A soft delete inside a save (an import taken back removes the months it made).
struct EntityRemoval {
    std::string id;
};
using EntityChange = std::variant<EntityUpdate, NewEntity, EntityRemoval>;

// A change with its documents already in their stored text.
struct StoredChange {
    const EntityChange* change;
    std::optional<std::string> data_json;
    std::optional<std::string> metadata_json;
};

// A store other than the local SQLite file (a database server) behind the
// repository's operations. The repository keeps the parts both share (the
// stored text of documents, the log lines); an implementation answers with
// the same entities, the same lists in the same order and the same error
// texts as the local store.
class EntityStore {
public:
    virtual ~EntityStore() = default;

    virtual Result<Entity> insert(std::string_view entity_type,
                                  std::optional<std::string_view> parent_id,
                                  const std::string& data_json) = 0;
    virtual Result<std::vector<Entity>> query(std::optional<std::string_view> entity_type,
                                              std::optional<std::string_view> parent_id,
                                              std::optional<std::string_view> status) = 0;
    virtual Result<std::optional<Entity>> find(std::string_view id) = 0;
    virtual Result<std::vector<Entity>> with_children(std::string_view id) = 0;
    virtual Result<Unit> replace(std::string_view id, const std::optional<std::string>& data_json,
                                 const std::optional<std::string>& metadata_json) = 0;
    virtual Result<Entity> update(std::string_view id, const std::optional<std::string>& data_json,
                                  const std::optional<std::string>& metadata_json,
                                  const std::optional<std::string>& base) = 0;
    virtual Result<std::vector<Entity>> apply(const std::vector<StoredChange>& changes) = 0;
    virtual Result<bool> mark_deleted(std::string_view id) = 0;
    virtual Result<bool> mark_active(std::string_view id) = 0;
    virtual Result<bool> remove(std::string_view id) = 0;
    // The history of one entity, newest first, as the JSON array the command replies.
    virtual Result<std::string> history_json(std::string_view id) = 0;
};

// Within one save, a later change of a row the save already wrote may carry
// the same base as the first: the save's own writes are no conflict. Gives
// the base to check the row against.
class SaveBases {
public:
    std::optional<std::string> effective(const std::string& id,
                                         const std::optional<std::string>& base) const {
        const auto found = written_.find(id);
        if (base && found != written_.end() && found->second.first == *base) {
            return found->second.second;
        }
        return base;
    }
    void wrote(const std::string& id, const std::optional<std::string>& base,
               const std::string& updated_at) {
        auto& entry = written_[id];
        if (entry.first.empty() && base) {
            entry.first = *base;
        }
        entry.second = updated_at;
    }

private:
    std::map<std::string, std::pair<std::string, std::string>> written_; // id -> first base, now
};

// The changes of one save applied in order inside the caller's transaction:
// update(EntityUpdate, StoredChange, base to check), insert(NewEntity,
// StoredChange) or remove(EntityRemoval) per change. The first failure ends
// it with "change N: " and that change's error (N from 0).
template <class Update, class Insert, class Remove>
Result<std::vector<Entity>> apply_in_order(const std::vector<StoredChange>& changes,
                                           Update&& update, Insert&& insert, Remove&& remove) {
    std::vector<Entity> entities;
    entities.reserve(changes.size());
    SaveBases bases;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto* change = std::get_if<EntityUpdate>(changes[i].change);
        const auto* created = std::get_if<NewEntity>(changes[i].change);
        Result<Entity> entity =
            change    ? update(*change, changes[i], bases.effective(change->id, change->base))
            : created ? insert(*created, changes[i])
                      : remove(std::get<EntityRemoval>(*changes[i].change));
        if (!entity) {
            return Error{"change " + std::to_string(i) + ": " + entity.error()};
        }
        if (change) {
            bases.wrote(change->id, change->base, entity.value().updated_at);
        }
        entities.push_back(std::move(entity.value()));
    }
    return entities;
}

// The text of an update that does not say which version it was made from, on
// a store where others write too.
inline constexpr std::string_view missing_base_message =
    "An update on the firm's server must carry the updated_at it was based on";

// The text of a save refused because a document changed since it was read.
std::string conflict_message(const Entity& current, std::string_view base);

} // namespace fiskora::commands
