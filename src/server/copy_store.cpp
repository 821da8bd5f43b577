#include "copy_store.hpp"

#include "src/commands/entity.hpp"
#include "src/db/transaction.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace fiskora::server {
namespace {

// One history row without its number (the target numbers its own, in order).
struct HistoryRow {
    std::string entity_id;
    std::string changed_at;
    std::string change_kind;
    std::optional<std::string> before_json;
    std::optional<std::string> after_json;
    std::string changed_by;
    std::string origin;
};

struct Snapshot {
    std::vector<commands::Entity> entities;
    std::vector<HistoryRow> history;
};

std::optional<std::string> sqlite_text(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text != nullptr ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Runs a statement and hands each row to `row`.
template <class Row>
Result<Unit> each_row(const db::Connection& conn, std::string_view sql, Row&& row) {
    auto stmt = db::Statement::prepare(conn, sql);
    if (!stmt) {
        return Error{stmt.error()};
    }
    for (;;) {
        auto step = stmt.value().step();
        if (!step) {
            return Error{step.error()};
        }
        if (step.value() == db::Statement::Step::done) {
            return Unit{};
        }
        row(stmt.value().get());
    }
}

Result<long> sqlite_count(const db::Connection& conn, std::string_view table) {
    long count = 0;
    auto done = each_row(conn, fmt::format("SELECT count(*) FROM {}", table),
                         [&](sqlite3_stmt* stmt) { count = sqlite3_column_int64(stmt, 0); });
    if (!done) {
        return Error{done.error()};
    }
    return count;
}

// The whole local store in one read transaction.
Result<Snapshot> read_local(const db::Connection& conn) {
    if (sqlite3_exec(conn.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Error{conn.message()};
    }
    Snapshot snapshot;
    auto read =
        each_row(conn,
                 "SELECT id, entity_type, coalesce(entity_status, 'active'), parent_id, "
                 "data_json, metadata_json, created_at, updated_at FROM entities ORDER "
                 "BY created_at, id",
                 [&](sqlite3_stmt* stmt) {
                     snapshot.entities.push_back(
                         {sqlite_text(stmt, 0).value_or(""), sqlite_text(stmt, 1).value_or(""),
                          sqlite_text(stmt, 2).value_or(""), sqlite_text(stmt, 3),
                          sqlite_text(stmt, 4).value_or(""), sqlite_text(stmt, 5),
                          sqlite_text(stmt, 6).value_or(""), sqlite_text(stmt, 7).value_or("")});
                 });
    if (read) {
        read = each_row(
            conn,
            "SELECT entity_id, changed_at, change_kind, before_json, after_json, "
            "changed_by, origin FROM entity_history ORDER BY id",
            [&](sqlite3_stmt* stmt) {
                snapshot.history.push_back(
                    {sqlite_text(stmt, 0).value_or(""), sqlite_text(stmt, 1).value_or(""),
                     sqlite_text(stmt, 2).value_or(""), sqlite_text(stmt, 3), sqlite_text(stmt, 4),
                     sqlite_text(stmt, 5).value_or(""), sqlite_text(stmt, 6).value_or("")});
            });
    }
    sqlite3_exec(conn.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (!read) {
        return Error{read.error()};
    }
    return snapshot;
}

// The whole server store this user sees, as one snapshot.
Result<Snapshot> read_server(const pg::Connection& conn) {
    auto transaction = pg::Transaction::begin(conn);
    if (!transaction) {
        return Error{transaction.error()};
    }
    if (auto snapshot = conn.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
        !snapshot) {
        return Error{snapshot.error()};
    }
    auto entities = conn.exec("SELECT id, entity_type, coalesce(entity_status, 'active'), "
                              "parent_id, data_json, metadata_json, created_at, updated_at FROM "
                              "entities ORDER BY created_at, id");
    if (!entities) {
        return Error{entities.error()};
    }
    auto history = conn.exec("SELECT entity_id, changed_at, change_kind, before_json, "
                             "after_json, changed_by, origin FROM entity_history ORDER BY id");
    if (!history) {
        return Error{history.error()};
    }
    Snapshot snapshot;
    const auto& e = entities.value();
    for (int row = 0; row < e.size(); ++row) {
        snapshot.entities.push_back({e.text(row, 0), e.text(row, 1), e.text(row, 2),
                                     e.optional_text(row, 3), e.text(row, 4),
                                     e.optional_text(row, 5), e.text(row, 6), e.text(row, 7)});
    }
    const auto& h = history.value();
    for (int row = 0; row < h.size(); ++row) {
        // Written in the local store's form of the entity object.
        const auto before = h.optional_text(row, 3);
        const auto after = h.optional_text(row, 4);
        snapshot.history.push_back(
            {h.text(row, 0), h.text(row, 1), h.text(row, 2),
             before ? std::optional<std::string>(compact_object(before)) : std::nullopt,
             after ? std::optional<std::string>(compact_object(after)) : std::nullopt,
             h.text(row, 5), h.text(row, 6)});
    }
    if (auto done = transaction.value().commit(); !done) {
        return Error{done.error()};
    }
    return snapshot;
}

std::string not_empty(std::string_view target, long entities, long history) {
    return fmt::format("The {} store is not empty ({} entities, {} history rows); nothing was "
                       "copied",
                       target, entities, history);
}

std::string count_mismatch(const Snapshot& source, long entities, long history) {
    return fmt::format("The copy does not add up (read {} entities and {} history rows, the "
                       "target holds {} and {}); nothing was copied",
                       source.entities.size(), source.history.size(), entities, history);
}

Result<std::pair<long, long>> server_counts(const pg::Connection& conn) {
    auto counts = conn.exec("SELECT (SELECT count(*) FROM entities), (SELECT count(*) FROM "
                            "entity_history)");
    if (!counts) {
        return Error{counts.error()};
    }
    return std::pair{std::stol(counts.value().text(0, 0)), std::stol(counts.value().text(0, 1))};
}

Result<std::pair<long, long>> local_counts(const db::Connection& conn) {
    auto entities = sqlite_count(conn, "entities");
    if (!entities) {
        return Error{entities.error()};
    }
    auto history = sqlite_count(conn, "entity_history");
    if (!history) {
        return Error{history.error()};
    }
    return std::pair{entities.value(), history.value()};
}

std::optional<std::string_view> optional_view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Writes the snapshot through the target's own statements (entities, then
// `between`, then history) and checks the target's counts against it.
template <class Entity, class Between, class History, class Counts>
Result<CopyCounts> write_snapshot(const Snapshot& source, Entity&& entity, Between&& between,
                                  History&& history, Counts&& counts) {
    for (const auto& e : source.entities) {
        if (auto done = entity(e); !done) {
            return Error{"entity " + e.id + ": " + done.error()};
        }
    }
    if (auto done = between(); !done) {
        return Error{done.error()};
    }
    for (const auto& h : source.history) {
        if (auto done = history(h); !done) {
            return Error{"history of " + h.entity_id + ": " + done.error()};
        }
    }
    auto after = counts();
    if (!after) {
        return Error{after.error()};
    }
    if (after.value().first != static_cast<long>(source.entities.size()) ||
        after.value().second != static_cast<long>(source.history.size())) {
        return Error{count_mismatch(source, after.value().first, after.value().second)};
    }
    return CopyCounts{after.value().first, after.value().second};
}

} // namespace

Result<CopyCounts> copy_local_to_server(const db::Connection& local, ServerStore& server) {
    auto snapshot = read_local(local);
    if (!snapshot) {
        return Error{snapshot.error()};
    }
    const auto& source = snapshot.value();
    return server.with_connection([&](const pg::Connection& conn) -> Result<CopyCounts> {
        auto transaction = pg::Transaction::begin(conn);
        if (!transaction) {
            return Error{transaction.error()};
        }
        auto copying = conn.exec("SELECT set_config('fiskora.copying', 'on', true), "
                                 "fiskora_copying()");
        if (!copying) {
            return Error{copying.error()};
        }
        if (copying.value().text(0, 1) != "t") {
            return Error{"Copying a store to the server needs an administrator of the firm's "
                         "server (a member of fiskora_admins)"};
        }
        auto before = server_counts(conn);
        if (!before) {
            return Error{before.error()};
        }
        if (before.value().first != 0 || before.value().second != 0) {
            return Error{not_empty("server's", before.value().first, before.value().second)};
        }
        auto copied = write_snapshot(
            source,
            [&](const commands::Entity& e) {
                return conn.exec("INSERT INTO entities (id, entity_type, entity_status, "
                                 "parent_id, data_json, metadata_json, created_at, updated_at) "
                                 "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                                 {e.id, e.entity_type, e.entity_status, optional_view(e.parent_id),
                                  e.data_json, optional_view(e.metadata_json), e.created_at,
                                  e.updated_at});
            },
            [] { return Result<Unit>(Unit{}); },
            [&](const HistoryRow& h) {
                return conn.exec(
                    "INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, "
                    "after_json, changed_by, origin, client_id) VALUES ($1, $2, $3, $4, $5, $6, "
                    "$7, fiskora_client_of(coalesce($5, $4)::json->>'entity_type', $1, "
                    "coalesce($5, $4)::json->>'parent_id'))",
                    {h.entity_id, h.changed_at, h.change_kind, optional_view(h.before_json),
                     optional_view(h.after_json), h.changed_by, h.origin});
            },
            [&] { return server_counts(conn); });
        if (!copied) {
            return copied;
        }
        if (auto committed = transaction.value().commit(); !committed) {
            return Error{committed.error()};
        }
        return copied;
    });
}

Result<CopyCounts> copy_server_to_local(ServerStore& server, const db::Connection& local) {
    auto snapshot =
        server.with_connection([](const pg::Connection& conn) { return read_server(conn); });
    if (!snapshot) {
        return Error{snapshot.error()};
    }
    const auto& source = snapshot.value();
    auto transaction = db::Transaction::begin(local);
    if (!transaction) {
        return Error{transaction.error()};
    }
    auto before = local_counts(local);
    if (!before) {
        return Error{before.error()};
    }
    if (before.value().first != 0 || before.value().second != 0) {
        return Error{not_empty("local", before.value().first, before.value().second)};
    }
    auto insert = [&](std::string_view sql,
                      const std::vector<std::optional<std::string_view>>& values) -> Result<Unit> {
        auto stmt = db::Statement::prepare(local, sql);
        if (!stmt) {
            return Error{stmt.error()};
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (auto bound = stmt.value().bind_optional_text(static_cast<int>(i + 1), values[i]);
                !bound) {
                return bound;
            }
        }
        return stmt.value().run();
    };
    auto copied = write_snapshot(
        source,
        [&](const commands::Entity& e) {
            return insert("INSERT INTO entities (id, entity_type, entity_status, parent_id, "
                          "data_json, metadata_json, created_at, updated_at) VALUES (?1, ?2, ?3, "
                          "?4, ?5, ?6, ?7, ?8)",
                          {e.id, e.entity_type, e.entity_status, optional_view(e.parent_id),
                           e.data_json, optional_view(e.metadata_json), e.created_at,
                           e.updated_at});
        },
        // The connection's own history rows for these inserts give way to
        // the copied history (the store was empty, so they are all of them).
        [&]() -> Result<Unit> {
            if (sqlite3_exec(local.get(), "DELETE FROM entity_history", nullptr, nullptr,
                             nullptr) != SQLITE_OK) {
                return Error{local.message()};
            }
            return Unit{};
        },
        [&](const HistoryRow& h) {
            return insert("INSERT INTO entity_history (entity_id, changed_at, change_kind, "
                          "before_json, after_json, changed_by, origin) VALUES (?1, ?2, ?3, ?4, "
                          "?5, ?6, ?7)",
                          {h.entity_id, h.changed_at, h.change_kind, optional_view(h.before_json),
                           optional_view(h.after_json), h.changed_by, h.origin});
        },
        [&] { return local_counts(local); });
    if (!copied) {
        return copied;
    }
    if (auto committed = transaction.value().commit(); !committed) {
        return Error{committed.error()};
    }
    return copied;
}

nlohmann::json copy_counts_json(const CopyCounts& counts) {
    return {{"entities", counts.entities}, {"history", counts.history}};
}

} // namespace fiskora::server
