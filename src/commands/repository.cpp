#include "repository.hpp"

#include "host/base/debug_text.hpp"
#include "host/base/logger.hpp"
#include "host/base/utf8.hpp"
#include "src/commands/document.hpp"
#include "src/db/ids.hpp"
#include "src/db/transaction.hpp"

#include <array>
#include <initializer_list>
#include <type_traits>

namespace fiskora::commands {
namespace {

using db::Statement;

#define FISKORA_ENTITY_COLUMNS                                                                     \
    "id, entity_type, entity_status, parent_id, data_json, metadata_json, created_at, updated_at"

constexpr std::string_view select_columns = "SELECT " FISKORA_ENTITY_COLUMNS " FROM entities";

const std::shared_ptr<spdlog::logger>& log() {
    static const auto logger = host::logger("fiskora_core::commands");
    return logger;
}

// A column as text: nullopt when it is NULL, not text or not UTF-8.
std::optional<std::string> text_column(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
    std::string_view text(data != nullptr ? data : "", size);
    if (!host::valid_utf8(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

// Maps the current row; nullopt when a required column is NULL or not text,
// or an optional one holds something other than NULL or text.
std::optional<Entity> map_row(sqlite3_stmt* stmt) {
    Entity entity;
    std::array<std::string*, 6> required = {
        &entity.id,        &entity.entity_type, &entity.entity_status,
        &entity.data_json, &entity.created_at,  &entity.updated_at};
    static constexpr std::array<int, 6> required_columns = {0, 1, 2, 4, 6, 7};
    for (std::size_t i = 0; i < required.size(); ++i) {
        auto text = text_column(stmt, required_columns[i]);
        if (!text) {
            return std::nullopt;
        }
        *required[i] = std::move(*text);
    }
    for (auto [column, target] :
         {std::pair{3, &entity.parent_id}, std::pair{5, &entity.metadata_json}}) {
        if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
            continue;
        }
        *target = text_column(stmt, column);
        if (!*target) {
            return std::nullopt;
        }
    }
    return entity;
}

// Steps through every row, leaving out rows that cannot be mapped.
Result<std::vector<Entity>> collect_rows(Statement& stmt) {
    std::vector<Entity> entities;
    for (;;) {
        auto step = stmt.step();
        if (!step) {
            return Error{step.error()};
        }
        if (step.value() == Statement::Step::done) {
            return entities;
        }
        if (auto entity = map_row(stmt.get())) {
            entities.push_back(std::move(*entity));
        }
    }
}

template <class... Texts> Result<Unit> bind_all(Statement& stmt, const Texts&... texts) {
    int position = 0;
    Result<Unit> result = Unit{};
    ((result = result ? stmt.bind_text(++position, texts) : result), ...);
    return result;
}

// Prepares, binds the texts in order and runs a statement without rows.
template <class... Texts>
Result<Unit> execute(const db::Connection& conn, std::string_view sql, const Texts&... texts) {
    auto stmt = Statement::cached(conn, sql);
    if (!stmt) {
        return Error{stmt.error()};
    }
    if (auto bound = bind_all(stmt.value(), std::string_view(texts)...); !bound) {
        return bound;
    }
    return stmt.value().run();
}

// The row's parent as the creation line shows it: None for no parent.
void log_created(const Entity& entity) {
    log()->info("Created entity {} with type {} and parent_id {}", entity.id, entity.entity_type,
                host::debug_option(entity.parent_id));
}

// A new active row; the reply keeps an empty parent id, the row stores NULL.
Result<Entity> insert_row(const db::Connection& conn, std::string_view entity_type,
                          std::optional<std::string_view> parent_id, const std::string& data_json) {
    Entity entity{db::new_entity_id(),
                  std::string(entity_type),
                  "active",
                  parent_id ? std::optional<std::string>(*parent_id) : std::nullopt,
                  data_json,
                  std::nullopt,
                  db::timestamp_now(),
                  {}};
    entity.updated_at = entity.created_at;

    auto stmt = Statement::cached(
        conn, "INSERT INTO entities (id, entity_type, entity_status, parent_id, data_json, "
              "created_at, updated_at) VALUES (?1, ?2, 'active', ?3, ?4, ?5, ?5)");
    if (!stmt) {
        return Error{stmt.error()};
    }
    auto& s = stmt.value();
    const bool has_parent = parent_id && !parent_id->empty();
    Result<Unit> bound = bind_all(s, std::string_view(entity.id), entity_type);
    if (bound) {
        bound = s.bind_optional_text(3, has_parent ? parent_id : std::nullopt);
    }
    if (bound) {
        bound = s.bind_text(4, entity.data_json);
    }
    if (bound) {
        bound = s.bind_text(5, entity.created_at);
    }
    if (bound) {
        bound = s.run();
    }
    if (!bound) {
        return Error{bound.error()};
    }
    return entity;
}

// Writes the given stored documents with one new updated_at; an id that
// matches nothing is not an error here.
Result<Unit> replace_documents(const db::Connection& conn, std::string_view id,
                               const std::optional<std::string>& data_json,
                               const std::optional<std::string>& metadata_json) {
    const std::string now = db::timestamp_now();
    if (data_json) {
        auto done =
            execute(conn, "UPDATE entities SET data_json = ?1, updated_at = ?2 WHERE id = ?3",
                    *data_json, now, id);
        if (!done) {
            return done;
        }
    }
    if (metadata_json) {
        return execute(conn,
                       "UPDATE entities SET metadata_json = ?1, updated_at = ?2 WHERE id = ?3",
                       *metadata_json, now, id);
    }
    return Unit{};
}

// The single row of a statement whose texts are bound (a select by id or a
// write returning its row), as read_back reports it.
Result<Entity> only_row(Statement& stmt) {
    auto step = stmt.step();
    if (!step) {
        return Error{step.error()};
    }
    std::optional<Entity> entity;
    if (step.value() == Statement::Step::row) {
        entity = map_row(stmt.get());
        // A write's changes are all made by its first step; this ends the statement.
        if (auto rest = stmt.run(); !rest) {
            return Error{rest.error()};
        }
    }
    if (!entity) {
        return Error{"Entity not found"};
    }
    return std::move(*entity);
}

constexpr std::string_view select_by_id =
    "SELECT " FISKORA_ENTITY_COLUMNS " FROM entities WHERE id = ?1";

// The row by id for a write's read-back: unlike find_entity, a failed step is
// an error with SQLite's text, and only a missing row is "Entity not found".
Result<Entity> read_back(const db::Connection& conn, std::string_view id) {
    auto stmt = Statement::cached(conn, select_by_id);
    if (!stmt) {
        return Error{stmt.error()};
    }
    if (auto bound = stmt.value().bind_text(1, id); !bound) {
        return Error{bound.error()};
    }
    return only_row(stmt.value());
}

// replace_documents followed by read_back, with the row given back by the
// last write itself rather than read again.
Result<Entity> replace_and_read(const db::Connection& conn, std::string_view id,
                                const std::optional<std::string>& data_json,
                                const std::optional<std::string>& metadata_json) {
    if (!data_json && !metadata_json) {
        return read_back(conn, id);
    }
    const std::string now = db::timestamp_now();
    if (data_json && metadata_json) {
        auto done =
            execute(conn, "UPDATE entities SET data_json = ?1, updated_at = ?2 WHERE id = ?3",
                    *data_json, now, id);
        if (!done) {
            return Error{done.error()};
        }
    }
    auto stmt = Statement::cached(
        conn, metadata_json ? "UPDATE entities SET metadata_json = ?1, updated_at = ?2 WHERE id = "
                              "?3 RETURNING " FISKORA_ENTITY_COLUMNS
                            : "UPDATE entities SET data_json = ?1, updated_at = ?2 WHERE id = ?3 "
                              "RETURNING " FISKORA_ENTITY_COLUMNS);
    if (!stmt) {
        return Error{stmt.error()};
    }
    const std::string& text = metadata_json ? *metadata_json : *data_json;
    if (auto bound = bind_all(stmt.value(), std::string_view(text), std::string_view(now), id);
        !bound) {
        return Error{bound.error()};
    }
    return only_row(stmt.value());
}

Result<Entity> update_row(const db::Connection& conn, std::string_view id,
                          const std::optional<std::string>& data_json,
                          const std::optional<std::string>& metadata_json,
                          const std::optional<std::string>& base) {
    // Inside the write transaction, so nothing can move the row between the check and the write.
    if (base) {
        auto current = read_back(conn, id);
        if (!current) {
            return current;
        }
        if (current.value().updated_at != *base) {
            return Error{conflict_message(current.value(), *base)};
        }
    }
    return replace_and_read(conn, id, data_json, metadata_json);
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

Result<Entity> soft_delete_row(const db::Connection& conn, std::string_view id) {
    auto done = execute(
        conn, "UPDATE entities SET entity_status = 'deleted', updated_at = ?1 WHERE id = ?2",
        db::timestamp_now(), id);
    if (!done) {
        return Error{done.error()};
    }
    return read_back(conn, id);
}

} // namespace

Result<Entity> insert_entity(DbState& state, std::string_view entity_type,
                             std::optional<std::string_view> parent_id,
                             const nlohmann::json& document) {
    const std::string data_json = stored_document(document);
    if (auto refused = document_size_error(data_json.size())) {
        return Error{std::move(*refused)};
    }
    auto inserted = state.server() ? state.server()->insert(entity_type, parent_id, data_json)
                                   : state.with_connection([&](db::Connection& conn) {
                                         return insert_row(conn, entity_type, parent_id, data_json);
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
    return state.with_connection([&](db::Connection& conn) -> Result<std::vector<Entity>> {
        std::string sql(select_columns);
        sql += " WHERE 1=1";
        std::vector<std::string_view> binds;
        if (entity_type) {
            sql += " AND entity_type = ?";
            binds.push_back(*entity_type);
        }
        if (parent_id) {
            sql += " AND parent_id = ?";
            binds.push_back(*parent_id);
        }
        if (status) {
            sql += " AND entity_status = ?";
            binds.push_back(*status);
        } else {
            sql += " AND entity_status = 'active'";
        }
        sql += " ORDER BY created_at DESC";

        auto stmt = Statement::cached(conn, sql);
        if (!stmt) {
            return Error{stmt.error()};
        }
        for (std::size_t i = 0; i < binds.size(); ++i) {
            if (auto bound = stmt.value().bind_text(static_cast<int>(i + 1), binds[i]); !bound) {
                return Error{bound.error()};
            }
        }
        return collect_rows(stmt.value());
    });
}

Result<std::optional<Entity>> find_entity(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->find(id);
    }
    return state.with_connection([&](db::Connection& conn) -> Result<std::optional<Entity>> {
        auto stmt = Statement::cached(conn, select_by_id);
        if (!stmt) {
            return Error{stmt.error()};
        }
        // Only a failed prepare is an error; anything later reads as no entity.
        if (!stmt.value().bind_text(1, id)) {
            return std::optional<Entity>();
        }
        auto step = stmt.value().step();
        if (!step || step.value() != Statement::Step::row) {
            return std::optional<Entity>();
        }
        return map_row(stmt.value().get());
    });
}

Result<std::vector<Entity>> list_with_children(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->with_children(id);
    }
    return state.with_connection([&](db::Connection& conn) -> Result<std::vector<Entity>> {
        auto stmt = Statement::cached(conn, std::string(select_columns) +
                                                " WHERE id = ?1 OR parent_id = ?1 ORDER BY "
                                                "created_at");
        if (!stmt) {
            return Error{stmt.error()};
        }
        if (auto bound = stmt.value().bind_text(1, id); !bound) {
            return Error{bound.error()};
        }
        return collect_rows(stmt.value());
    });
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
        return replace_documents(conn, id, data_json, metadata_json);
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
    return state.with_connection([&](db::Connection& conn) -> Result<Entity> {
        auto transaction = db::Transaction::begin(conn);
        if (!transaction) {
            return Error{transaction.error()};
        }
        auto updated = update_row(conn, id, data_json, metadata_json, base);
        if (!updated) {
            return updated;
        }
        if (auto committed = transaction.value().commit(); !committed) {
            return Error{committed.error()};
        }
        return updated;
    });
}

Result<std::vector<Entity>> apply_entity_changes(DbState& state,
                                                 const std::vector<EntityChange>& changes) {
    if (changes.empty()) {
        return std::vector<Entity>();
    }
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
        const auto& texts = stored_changes.back();
        if (auto refused = oversized({&texts.data_json, &texts.metadata_json})) {
            return Error{"change " + std::to_string(stored_changes.size() - 1) + ": " + *refused};
        }
    }

    auto applied =
        state.server()
            ? state.server()->apply(stored_changes)
            : state.with_connection([&](db::Connection& conn) -> Result<std::vector<Entity>> {
                  auto transaction = db::Transaction::begin(conn);
                  if (!transaction) {
                      return Error{transaction.error()};
                  }
                  auto entities = apply_in_order(
                      stored_changes,
                      [&](const EntityUpdate& update, const StoredChange& change,
                          const std::optional<std::string>& base) {
                          return update_row(conn, update.id, change.data_json, change.metadata_json,
                                            base);
                      },
                      [&](const NewEntity& entity, const StoredChange& change) {
                          auto created = insert_row(conn, entity.entity_type, entity.parent_id,
                                                    *change.data_json);
                          if (created && change.metadata_json) {
                              created = update_row(conn, created.value().id, std::nullopt,
                                                   change.metadata_json, std::nullopt);
                          }
                          return created;
                      },
                      [&](const EntityRemoval& removal) {
                          return soft_delete_row(conn, removal.id);
                      });
                  if (!entities) {
                      return entities;
                  }
                  if (auto committed = transaction.value().commit(); !committed) {
                      return Error{committed.error()};
                  }
                  return entities;
              });
    // Logged once committed, so a save that was rolled back logs no creation.
    if (applied) {
        for (std::size_t i = 0; i < changes.size(); ++i) {
            if (std::holds_alternative<NewEntity>(changes[i])) {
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
        auto done = execute(
            conn, "UPDATE entities SET entity_status = 'deleted', updated_at = ?1 WHERE id = ?2",
            db::timestamp_now(), id);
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
    return state.with_connection([&](db::Connection& conn) -> Result<bool> {
        auto done = execute(conn,
                            "UPDATE entities SET entity_status = 'active', updated_at = ?1 "
                            "WHERE id = ?2 AND entity_status <> 'active'",
                            db::timestamp_now(), id);
        if (!done) {
            return Error{done.error()};
        }
        return sqlite3_changes(conn.get()) != 0;
    });
}

Result<bool> remove_entity(DbState& state, std::string_view id) {
    if (auto* server = state.server()) {
        return server->remove(id);
    }
    return state.with_connection([&](db::Connection& conn) -> Result<bool> {
        auto done = execute(conn, "DELETE FROM entities WHERE id = ?1", id);
        if (!done) {
            return Error{done.error()};
        }
        return sqlite3_changes(conn.get()) != 0;
    });
}

} // namespace fiskora::commands
