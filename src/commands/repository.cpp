#include "repository.hpp"

#include "host/base/debug_text.hpp"
#include "host/base/logger.hpp"
#include "src/commands/document.hpp"
#include "src/commands/entity_rows.hpp"

#include <initializer_list>

namespace fiskora::commands {
namespace {

const std::shared_ptr<spdlog::logger>& log() {
    static const auto logger = host::logger("fiskora_core::commands");
    return logger;
}

// The row's parent as the creation line shows it: None for no parent.
void log_created(const Entity& entity) {
    log()->info("Created entity {} with type {} and parent_id {}", entity.id, entity.entity_type,
                host::debug_option(entity.parent_id));
}

std::optional<std::string> stored(const std::optional<nlohmann::json>& document) {
    return document ? std::optional<std::string>(stored_document(*document)) : std::nullopt;
}

// The first stored text over the size limit, as its refusal.
std::optional<std::string>
oversized(std::initializer_list<const std::optional<std::string>*> texts) {
    for (const auto* text : texts) {
        if (*text) {
            if (auto refused = document_size_error((*text)->size())) {
                return refused;
            }
        }
    }
    return std::nullopt;
}

} // namespace

Result<Entity> insert_entity(DbState& state, std::string_view entity_type,
                             std::optional<std::string_view> parent_id,
                             const nlohmann::json& document) {
    const std::string data_json = stored_document(document);
    if (auto refused = document_size_error(data_json.size())) {
        return Error{std::move(*refused)};
    }
    auto inserted = state.server()
                        ? state.server()->insert(entity_type, parent_id, data_json)
                        : state.with_connection([&](db::Connection& conn) {
                              return rows::insert_row(conn, entity_type, parent_id, data_json);
                          });
    if (inserted) {
        log_created(inserted.value());
    }
    return inserted;
}

Result<std::vector<Entity>> query_entities(DbState& state,
                                           std::optional<std::string_view> entity_type,
                                           std::optional<std::string_view> parent_id,
                                           std::optional<std::string_view> status) {
    log()->info("get_entities query: entity_type={}, parent_id={}", host::debug_option(entity_type),
                host::debug_option(parent_id));
    if (auto* server = state.server()) {
        return server->query(entity_type, parent_id, status);
    }
    return state.with_connection([&](db::Connection& conn) {
        return rows::select_matching(conn, entity_type, parent_id, status);
    });
}

Result<std::optional<Entity>> find_entity(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->find(id);
    }
    return state.with_connection([&](db::Connection& conn) { return rows::select_one(conn, id); });
}

Result<std::vector<Entity>> list_with_children(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->with_children(id);
    }
    return state.with_connection(
        [&](db::Connection& conn) { return rows::select_with_children(conn, id); });
}

Result<Unit> replace_entity_documents(DbState& state, std::string_view id,
                                      const std::optional<nlohmann::json>& document,
                                      const std::optional<nlohmann::json>& metadata) {
    const auto data_json = stored(document);
    const auto metadata_json = stored(metadata);
    if (auto refused = oversized({&data_json, &metadata_json})) {
        return Error{std::move(*refused)};
    }
    if (auto* server = state.server()) {
        return server->replace(id, data_json, metadata_json);
    }
    return state.with_connection([&](db::Connection& conn) {
        return rows::replace_documents(conn, id, data_json, metadata_json);
    });
}

Result<Entity> update_entity_documents(DbState& state, std::string_view id,
                                       const std::optional<nlohmann::json>& document,
                                       const std::optional<nlohmann::json>& metadata,
                                       const std::optional<std::string>& base) {
    const auto data_json = stored(document);
    const auto metadata_json = stored(metadata);
    if (auto refused = oversized({&data_json, &metadata_json})) {
        return Error{std::move(*refused)};
    }
    if (auto* server = state.server()) {
        return server->update(id, data_json, metadata_json, base);
    }
    return state.with_connection([&](db::Connection& conn) {
        return rows::update_in_transaction(conn, id, data_json, metadata_json, base);
    });
}

Result<std::vector<Entity>> apply_entity_changes(DbState& state,
                                                 const std::vector<EntityChange>& changes) {
    // The documents' stored text is made before the lock is taken.
    std::vector<StoredChange> stored_changes;
    stored_changes.reserve(changes.size());
    for (const auto& change : changes) {
        if (const auto* update = std::get_if<EntityUpdate>(&change)) {
            stored_changes.push_back({&change, stored(update->document), stored(update->metadata)});
        } else if (const auto* created = std::get_if<NewEntity>(&change)) {
            stored_changes.push_back(
                {&change, stored_document(created->document), stored(created->metadata)});
        } else {
            stored_changes.push_back({&change, {}, {}});
        }
    }
    return apply_stored_changes(state, stored_changes);
}

Result<std::vector<Entity>> apply_stored_changes(DbState& state,
                                                 const std::vector<StoredChange>& changes) {
    if (changes.empty()) {
        return std::vector<Entity>();
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (auto refused = oversized({&changes[i].data_json, &changes[i].metadata_json})) {
            return Error{"change " + std::to_string(i) + ": " + *refused};
        }
    }

    auto applied = state.server() ? state.server()->apply(changes)
                                  : state.with_connection([&](db::Connection& conn) {
                                        return rows::apply_in_transaction(conn, changes);
                                    });
    // Logged once committed, so a save that was rolled back logs no creation.
    if (applied) {
        for (std::size_t i = 0; i < changes.size(); ++i) {
            if (std::holds_alternative<NewEntity>(*changes[i].change)) {
                log_created(applied.value()[i]);
            }
        }
    }
    return applied;
}

Result<bool> mark_entity_deleted(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->mark_deleted(id);
    }
    return state.with_connection([&](db::Connection& conn) -> Result<bool> {
        auto done = rows::mark_deleted(conn, id);
        if (!done) {
            return Error{done.error()};
        }
        return true;
    });
}

Result<bool> mark_entity_active(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->mark_active(id);
    }
    return state.with_connection([&](db::Connection& conn) { return rows::mark_active(conn, id); });
}

Result<bool> remove_entity(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->remove(id);
    }
    return state.with_connection([&](db::Connection& conn) { return rows::delete_row(conn, id); });
}

} // namespace fiskora::commands
