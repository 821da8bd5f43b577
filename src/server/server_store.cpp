#include "server_store.hpp"

#include "src/db/ids.hpp"
#include "src/server/schema.hpp"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace fiskora::server {
namespace {

using commands::Entity;

constexpr std::string_view columns = "id, entity_type, entity_status, parent_id, data_json, "
                                     "metadata_json, created_at, updated_at";

std::string select_sql(std::string_view where) {
    return fmt::format("SELECT {} FROM entities {}", columns, where);
}

// Rows whose required columns are NULL are left out, as in the local store.
std::optional<Entity> map_row(const pg::Rows& rows, int row) {
    for (int column : {0, 1, 2, 4, 6, 7}) {
        if (rows.is_null(row, column)) {
            return std::nullopt;
        }
    }
    return Entity{rows.text(row, 0),          rows.text(row, 1), rows.text(row, 2),
                  rows.optional_text(row, 3), rows.text(row, 4), rows.optional_text(row, 5),
                  rows.text(row, 6),          rows.text(row, 7)};
}

std::vector<Entity> map_rows(const pg::Rows& rows) {
    std::vector<Entity> entities;
    entities.reserve(static_cast<std::size_t>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        if (auto entity = map_row(rows, row)) {
            entities.push_back(std::move(*entity));
        }
    }
    return entities;
}

pg::Param param(const std::optional<std::string>& text) {
    return text ? pg::Param(*text) : std::nullopt;
}

Result<Entity> insert_row(const pg::Connection& conn, std::string_view entity_type,
                          std::optional<std::string_view> parent_id, const std::string& data_json) {
    Entity entity = commands::new_active_entity(entity_type, parent_id, data_json);
    const bool has_parent = parent_id && !parent_id->empty();
    auto done = conn.exec("INSERT INTO entities (id, entity_type, entity_status, parent_id, "
                          "data_json, created_at, updated_at) VALUES ($1, $2, 'active', $3, $4, "
                          "$5, $5)",
                          {entity.id, entity_type, has_parent ? parent_id : std::nullopt,
                           entity.data_json, entity.created_at});
    if (!done) {
        return Error{done.error()};
    }
    return entity;
}

// Writes the given documents with one new updated_at and answers the row as
// written. Several people share the server, so every update must say which
// version it was made from: a base that no longer matches refuses the write
// with the conflict text; an id without a row is "Entity not found".
Result<Entity> update_row(const pg::Connection& conn, std::string_view id,
                          const std::optional<std::string>& data_json,
                          const std::optional<std::string>& metadata_json,
                          const std::optional<std::string>& base) {
    if (!base) {
        return Error{std::string(commands::missing_base_message)};
    }
    if (data_json || metadata_json) {
        const std::string now = db::timestamp_now();
        auto rows = conn.exec(
            fmt::format("UPDATE entities SET data_json = coalesce($1, data_json), metadata_json "
                        "= CASE WHEN $2::text IS NULL THEN metadata_json ELSE $2 END, updated_at "
                        "= $3 WHERE id = $4 AND updated_at = $5 "
                        "RETURNING {}",
                        columns),
            {param(data_json), param(metadata_json), now, id, *base});
        if (!rows) {
            return Error{rows.error()};
        }
        if (rows.value().size() == 1) {
            if (auto entity = map_row(rows.value(), 0)) {
                return std::move(*entity);
            }
        }
    }
    // Nothing written: no such row, a stale base, or nothing to write.
    auto rows = conn.exec(select_sql("WHERE id = $1"), {id});
    if (!rows) {
        return Error{rows.error()};
    }
    std::optional<Entity> current;
    if (rows.value().size() == 1) {
        current = map_row(rows.value(), 0);
    }
    if (!current) {
        return Error{"Entity not found"};
    }
    if (current->updated_at != *base) {
        return Error{commands::conflict_message(*current, *base)};
    }
    return std::move(*current);
}

} // namespace

std::string compact_object(const std::optional<std::string>& text) {
    if (!text) {
        return "null";
    }
    return nlohmann::ordered_json::parse(*text).dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> password_in_conninfo(const std::string& conninfo) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &message);
    if (options == nullptr) {
        std::string text = message != nullptr ? message : "out of memory";
        PQfreemem(message);
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return "The server's connection string cannot be read: " + text;
    }
    bool has_password = false;
    for (auto* option = options; option->keyword != nullptr; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val != nullptr &&
            *option->val != '\0') {
            has_password = true;
        }
    }
    PQconninfoFree(options);
    if (has_password) {
        return std::string("Leave the password out of the connection string: set PGPASSWORD or "
                           "use the password file of PostgreSQL");
    }
    return std::nullopt;
}

Result<Unit> migrate(const pg::Connection& conn) {
    auto transaction = pg::Transaction::begin(conn);
    if (!transaction) {
        return Error{transaction.error()};
    }
    // One program at a time looks at and changes the schema.
    if (auto locked = conn.exec("SELECT pg_advisory_xact_lock(hashtext('fiskora_schema'))");
        !locked) {
        return Error{locked.error()};
    }
    auto exists = conn.exec("SELECT to_regclass('fiskora_schema_migrations') IS NOT NULL");
    if (!exists) {
        return Error{exists.error()};
    }
    int version = 0;
    if (exists.value().text(0, 0) != "t") {
        if (auto made = conn.exec_script(migrations_table_sql); !made) {
            return Error{"The server has no Fiskora tables and this user may not create them: " +
                         made.error()};
        }
    } else {
        auto current = conn.exec("SELECT coalesce(max(version), 0) FROM fiskora_schema_migrations");
        if (!current) {
            return Error{current.error()};
        }
        version = std::stoi(current.value().text(0, 0));
    }
    if (version > static_cast<int>(migrations.size())) {
        return Error{fmt::format("The server's tables are of a newer Fiskora (schema {}, this "
                                 "program knows {}); update Fiskora",
                                 version, migrations.size())};
    }
    for (auto step = static_cast<std::size_t>(version); step < migrations.size(); ++step) {
        if (auto applied = conn.exec_script(migrations[step]); !applied) {
            return Error{fmt::format("Could not bring the server's tables up to date (step {}): "
                                     "{}",
                                     step + 1, applied.error())};
        }
        if (auto recorded = conn.exec("INSERT INTO fiskora_schema_migrations (version) VALUES ($1)",
                                      {std::to_string(step + 1)});
            !recorded) {
            return Error{recorded.error()};
        }
    }
    return transaction.value().commit();
}

Result<std::shared_ptr<ServerStore>> ServerStore::open(const std::string& conninfo,
                                                       std::string_view origin,
                                                       const std::optional<std::string>& password) {
    auto conn = pg::connect(conninfo, password);
    if (!conn) {
        return Error{conn.error()};
    }
    const int version = PQserverVersion(conn.value().get());
    if (version < oldest_server_version) {
        return Error{fmt::format("The server runs PostgreSQL {}.{}; Fiskora needs PostgreSQL 12 "
                                 "or newer",
                                 version / 10000, version % 10000)};
    }
    std::shared_ptr<ServerStore> store(
        new ServerStore(std::move(conn).value(), std::string(origin)));
    if (auto session = store->prepare_session(); !session) {
        return Error{session.error()};
    }
    if (auto migrated = migrate(store->conn_); !migrated) {
        return Error{migrated.error()};
    }
    return store;
}

Result<Unit> ServerStore::prepare_session() {
    auto encoding = conn_.exec("SHOW server_encoding");
    if (!encoding) {
        return Error{encoding.error()};
    }
    if (encoding.value().text(0, 0) != "UTF8") {
        return Error{"The server's database is not in UTF-8 (" + encoding.value().text(0, 0) +
                     "); Fiskora needs a UTF-8 database"};
    }
    auto set = conn_.exec("SELECT set_config('fiskora.origin', $1, false)", {origin_});
    if (!set) {
        return Error{set.error()};
    }
    return Unit{};
}

Result<Unit> ServerStore::ensure_connected() {
    if (PQstatus(conn_.get()) == CONNECTION_OK) {
        return Unit{};
    }
    PQreset(conn_.get());
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
        return Error{std::string(pg::connection_lost_message)};
    }
    return prepare_session();
}

Result<Entity> ServerStore::insert(std::string_view entity_type,
                                   std::optional<std::string_view> parent_id,
                                   const std::string& data_json) {
    return with_connection([&](const pg::Connection& conn) {
        return insert_row(conn, entity_type, parent_id, data_json);
    });
}

Result<std::vector<Entity>> ServerStore::query(std::optional<std::string_view> entity_type,
                                               std::optional<std::string_view> parent_id,
                                               std::optional<std::string_view> status) {
    return with_connection([&](const pg::Connection& conn) -> Result<std::vector<Entity>> {
        std::string where = "WHERE true";
        std::vector<pg::Param> params;
        for (const auto& [column, value] :
             {std::pair{"entity_type", entity_type}, std::pair{"parent_id", parent_id},
              std::pair{"entity_status", status}}) {
            if (value) {
                params.push_back(*value);
                where += fmt::format(" AND {} = ${}", column, params.size());
            }
        }
        if (!status) {
            where += " AND entity_status = 'active'";
        }
        auto rows = conn.exec(select_sql(where + " ORDER BY created_at DESC"), params);
        if (!rows) {
            return Error{rows.error()};
        }
        return map_rows(rows.value());
    });
}

Result<std::optional<Entity>> ServerStore::find(std::string_view id) {
    return with_connection([&](const pg::Connection& conn) -> Result<std::optional<Entity>> {
        auto rows = conn.exec(select_sql("WHERE id = $1"), {id});
        if (!rows) {
            return Error{rows.error()};
        }
        return rows.value().size() == 1 ? map_row(rows.value(), 0) : std::nullopt;
    });
}

Result<std::vector<Entity>> ServerStore::with_children(std::string_view id) {
    return with_connection([&](const pg::Connection& conn) -> Result<std::vector<Entity>> {
        auto rows =
            conn.exec(select_sql("WHERE id = $1 OR parent_id = $1 ORDER BY created_at"), {id});
        if (!rows) {
            return Error{rows.error()};
        }
        return map_rows(rows.value());
    });
}

Result<Unit> ServerStore::replace(std::string_view id, const std::optional<std::string>& data_json,
                                  const std::optional<std::string>& metadata_json) {
    if (!data_json && !metadata_json) {
        return Unit{};
    }
    return with_connection([&](const pg::Connection& conn) -> Result<Unit> {
        auto done = conn.exec("UPDATE entities SET data_json = coalesce($1, data_json), "
                              "metadata_json = CASE WHEN $2::text IS NULL THEN metadata_json "
                              "ELSE $2 END, updated_at = $3 WHERE id = $4",
                              {param(data_json), param(metadata_json), db::timestamp_now(), id});
        if (!done) {
            return Error{done.error()};
        }
        return Unit{};
    });
}

Result<Entity> ServerStore::update(std::string_view id, const std::optional<std::string>& data_json,
                                   const std::optional<std::string>& metadata_json,
                                   const std::optional<std::string>& base) {
    // One statement writes both documents, so no transaction is needed.
    return with_connection([&](const pg::Connection& conn) {
        return update_row(conn, id, data_json, metadata_json, base);
    });
}

Result<std::vector<Entity>> ServerStore::apply(const std::vector<commands::StoredChange>& changes) {
    return with_connection([&](const pg::Connection& conn) -> Result<std::vector<Entity>> {
        auto transaction = pg::Transaction::begin(conn);
        if (!transaction) {
            return Error{transaction.error()};
        }
        auto entities = commands::apply_in_order(
            changes,
            [&](const commands::EntityUpdate& update, const commands::StoredChange& change,
                const std::optional<std::string>& base) {
                return update_row(conn, update.id, change.data_json, change.metadata_json, base);
            },
            [&](const commands::NewEntity& entity, const commands::StoredChange& change) {
                auto created =
                    insert_row(conn, entity.entity_type, entity.parent_id, *change.data_json);
                if (created && change.metadata_json) {
                    created = update_row(conn, created.value().id, std::nullopt,
                                         change.metadata_json, created.value().updated_at);
                }
                return created;
            },
            [&](const commands::EntityRemoval& removal) -> Result<Entity> {
                auto rows = conn.exec(fmt::format("UPDATE entities SET entity_status = 'deleted', "
                                                  "updated_at = $1 WHERE id = $2 RETURNING {}",
                                                  columns),
                                      {db::timestamp_now(), removal.id});
                if (!rows) {
                    return Error{rows.error()};
                }
                std::optional<Entity> entity;
                if (rows.value().size() == 1) {
                    entity = map_row(rows.value(), 0);
                }
                if (!entity) {
                    return Error{"Entity not found"};
                }
                return std::move(*entity);
            });
        if (!entities) {
            return entities;
        }
        if (auto committed = transaction.value().commit(); !committed) {
            return Error{committed.error()};
        }
        return entities;
    });
}

Result<bool> ServerStore::mark_deleted(std::string_view id) {
    return with_connection([&](const pg::Connection& conn) -> Result<bool> {
        auto done = conn.exec(
            "UPDATE entities SET entity_status = 'deleted', updated_at = $1 WHERE id = $2",
            {db::timestamp_now(), id});
        if (!done) {
            return Error{done.error()};
        }
        return true;
    });
}

Result<bool> ServerStore::mark_active(std::string_view id) {
    return with_connection([&](const pg::Connection& conn) -> Result<bool> {
        auto done = conn.exec("UPDATE entities SET entity_status = 'active', updated_at = $1 "
                              "WHERE id = $2 AND entity_status <> 'active'",
                              {db::timestamp_now(), id});
        if (!done) {
            return Error{done.error()};
        }
        return done.value().affected() != 0;
    });
}

Result<bool> ServerStore::remove(std::string_view id) {
    return with_connection([&](const pg::Connection& conn) -> Result<bool> {
        auto transaction = pg::Transaction::begin(conn);
        if (!transaction) {
            return Error{transaction.error()};
        }
        // The history row of a removal takes its time from the program, like every other.
        if (auto now =
                conn.exec("SELECT set_config('fiskora.now', $1, true)", {db::timestamp_now()});
            !now) {
            return Error{now.error()};
        }
        auto done = conn.exec("DELETE FROM entities WHERE id = $1", {id});
        if (!done) {
            return Error{done.error()};
        }
        // A hard delete takes the entity's history with it, as in the local store.
        if (auto history = conn.exec("DELETE FROM entity_history WHERE entity_id = $1", {id});
            !history) {
            return Error{history.error()};
        }
        if (auto committed = transaction.value().commit(); !committed) {
            return Error{committed.error()};
        }
        return done.value().affected() != 0;
    });
}

Result<std::string> ServerStore::history_json(std::string_view id) {
    return with_connection([&](const pg::Connection& conn) -> Result<std::string> {
        auto rows = conn.exec("SELECT id, entity_id, changed_at, change_kind, before_json, "
                              "after_json, changed_by, origin FROM entity_history WHERE "
                              "entity_id = $1 ORDER BY changed_at DESC, id DESC",
                              {id});
        if (!rows) {
            return Error{rows.error()};
        }
        const auto& r = rows.value();
        std::string out = "[";
        for (int row = 0; row < r.size(); ++row) {
            if (row > 0) {
                out += ',';
            }
            out += "{\"id\":" + r.text(row, 0);
            for (const auto& [key, column] : {std::pair{"entity_id", 1}, std::pair{"changed_at", 2},
                                              std::pair{"change_kind", 3}}) {
                out +=
                    ",\"" + std::string(key) + "\":" + nlohmann::json(r.text(row, column)).dump();
            }
            out += ",\"before\":" + compact_object(r.optional_text(row, 4));
            out += ",\"after\":" + compact_object(r.optional_text(row, 5));
            out += ",\"changed_by\":" + nlohmann::json(r.text(row, 6)).dump();
            out += ",\"origin\":" + nlohmann::json(r.text(row, 7)).dump();
            // The server keeps versions as JSON objects, so none is unreadable.
            out += ",\"unreadable\":[]}";
        }
        return out + "]";
    });
}

} // namespace fiskora::server
