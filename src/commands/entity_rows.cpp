#include "entity_rows.hpp"

#include "host/base/utf8.hpp"
#include "src/db/ids.hpp"
#include "src/db/transaction.hpp"

#include <array>
#include <type_traits>
#include <utility>

namespace fiskora::commands::rows {
namespace {

using db::Statement;

#define FISKORA_ENTITY_COLUMNS                                                                     \
    "id, entity_type, entity_status, parent_id, data_json, metadata_json, created_at, updated_at"

constexpr std::string_view select_columns = "SELECT " FISKORA_ENTITY_COLUMNS " FROM entities";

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

// The cached statement with the texts bound in order.
template <class... Texts>
Result<Statement> prepared(const db::Connection& conn, std::string_view sql,
                           const Texts&... texts) {
    auto stmt = Statement::cached(conn, sql);
    if (!stmt) {
        return Error{stmt.error()};
    }
    if (auto bound = bind_all(stmt.value(), std::string_view(texts)...); !bound) {
        return Error{bound.error()};
    }
    return stmt;
}

// Prepares, binds the texts in order and runs a statement without rows.
template <class... Texts>
Result<Unit> execute(const db::Connection& conn, std::string_view sql, const Texts&... texts) {
    auto stmt = prepared(conn, sql, texts...);
    if (!stmt) {
        return Error{stmt.error()};
    }
    return stmt.value().run();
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
    auto stmt = prepared(conn, select_by_id, id);
    if (!stmt) {
        return Error{stmt.error()};
    }
    return only_row(stmt.value());
}

// replace_documents followed by read_back. The row is read back by a second
// statement rather than given back by the write (RETURNING): SQLite collects
// a RETURNING row in a temporary table of its own, opened and dropped at each
// write, which costs more than the read by id.
Result<Entity> replace_and_read(const db::Connection& conn, std::string_view id,
                                const std::optional<std::string>& data_json,
                                const std::optional<std::string>& metadata_json) {
    if (auto done = replace_documents(conn, id, data_json, metadata_json); !done) {
        return Error{done.error()};
    }
    return read_back(conn, id);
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

Result<Entity> soft_delete_row(const db::Connection& conn, std::string_view id) {
    auto done = mark_deleted(conn, id);
    if (!done) {
        return Error{done.error()};
    }
    return read_back(conn, id);
}

} // namespace

Result<std::vector<Entity>> select_matching(const db::Connection& conn,
                                            std::optional<std::string_view> entity_type,
                                            std::optional<std::string_view> parent_id,
                                            std::optional<std::string_view> status) {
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
}

Result<std::optional<Entity>> select_one(const db::Connection& conn, std::string_view id) {
    auto stmt = Statement::cached(conn, select_by_id);
    if (!stmt) {
        return Error{stmt.error()};
    }
    if (!stmt.value().bind_text(1, id)) {
        return std::optional<Entity>();
    }
    auto step = stmt.value().step();
    if (!step || step.value() != Statement::Step::row) {
        return std::optional<Entity>();
    }
    return map_row(stmt.value().get());
}

Result<std::vector<Entity>> select_with_children(const db::Connection& conn, std::string_view id) {
    auto stmt = prepared(conn,
                         std::string(select_columns) + " WHERE id = ?1 OR parent_id = ?1 ORDER BY "
                                                       "created_at",
                         id);
    if (!stmt) {
        return Error{stmt.error()};
    }
    return collect_rows(stmt.value());
}

Result<Entity> insert_row(const db::Connection& conn, std::string_view entity_type,
                          std::optional<std::string_view> parent_id, const std::string& data_json) {
    Entity entity = new_active_entity(entity_type, parent_id, data_json);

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

Result<Entity> update_in_transaction(const db::Connection& conn, std::string_view id,
                                     const std::optional<std::string>& data_json,
                                     const std::optional<std::string>& metadata_json,
                                     const std::optional<std::string>& base) {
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
}

Result<std::vector<Entity>> apply_in_transaction(const db::Connection& conn,
                                                 const std::vector<StoredChange>& changes) {
    auto transaction = db::Transaction::begin(conn);
    if (!transaction) {
        return Error{transaction.error()};
    }
    auto entities = apply_in_order(
        changes,
        [&](const EntityUpdate& update, const StoredChange& change,
            const std::optional<std::string>& base) {
            return update_row(conn, update.id, change.data_json, change.metadata_json, base);
        },
        [&](const NewEntity& entity, const StoredChange& change) {
            auto created =
                insert_row(conn, entity.entity_type, entity.parent_id, *change.data_json);
            if (created && change.metadata_json) {
                created = update_row(conn, created.value().id, std::nullopt, change.metadata_json,
                                     std::nullopt);
            }
            return created;
        },
        [&](const EntityRemoval& removal) { return soft_delete_row(conn, removal.id); });
    if (!entities) {
        return entities;
    }
    if (auto committed = transaction.value().commit(); !committed) {
        return Error{committed.error()};
    }
    return entities;
}

Result<Unit> mark_deleted(const db::Connection& conn, std::string_view id) {
    return execute(conn,
                   "UPDATE entities SET entity_status = 'deleted', updated_at = ?1 WHERE id = ?2",
                   db::timestamp_now(), id);
}

Result<bool> mark_active(const db::Connection& conn, std::string_view id) {
    auto done = execute(conn,
                        "UPDATE entities SET entity_status = 'active', updated_at = ?1 "
                        "WHERE id = ?2 AND entity_status <> 'active'",
                        db::timestamp_now(), id);
    if (!done) {
        return Error{done.error()};
    }
    return sqlite3_changes(conn.get()) != 0;
}

Result<bool> delete_row(const db::Connection& conn, std::string_view id) {
    auto done = execute(conn, "DELETE FROM entities WHERE id = ?1", id);
    if (!done) {
        return Error{done.error()};
    }
    return sqlite3_changes(conn.get()) != 0;
}

} // namespace fiskora::commands::rows
