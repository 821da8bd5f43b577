#include "history.hpp"

#include "host/base/json_text.hpp"
#include "host/base/utf8.hpp"
#include "src/db/transaction.hpp"

#include <nlohmann/json.hpp>

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace fiskora::db {
namespace {

// SQLITE_TRANSIENT makes SQLite copy the text at once, so callers may pass a temporary string.
void text_result(sqlite3_context* context, const std::string& text) {
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The entity row as the JSON object the commands reply with (eight keys, the
// documents as text), so a history row reads like an Entity.
std::string entity_object(std::string_view row) {
    // For "OLD" this builds fiskora_entity(OLD.id, OLD.entity_type, ...). entity_function names
    // its arguments by position, so the column order here and its list of keys must stay the same.
    std::string out = "fiskora_entity(";
    bool first = true;
    for (const char* column : {"id", "entity_type", "entity_status", "parent_id", "data_json",
                               "metadata_json", "created_at", "updated_at"}) {
        out += first ? "" : ", ";
        first = false;
        out += std::string(row) + "." + column;
    }
    return out + ")";
}

// fiskora_entity(8 columns): NULL stays null, anything else is its text. Text
// that is not UTF-8 (written by another tool) is kept readable rather than
// failing the write it belongs to.
void entity_function(sqlite3_context* context, int count, sqlite3_value** values) {
    static constexpr std::array<const char*, 8> keys = {
        "id",        "entity_type",   "entity_status", "parent_id",
        "data_json", "metadata_json", "created_at",    "updated_at"};
    // Every save writes this twice per row: when all the texts are UTF-8 (as
    // the program writes them) the object is written directly, in the same
    // form as the general path below.
    std::array<std::optional<std::string_view>, keys.size()> texts;
    std::size_t size = 2;
    bool plain = count == static_cast<int>(keys.size());
    for (int i = 0; plain && i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
        texts[i] = std::string_view(text != nullptr ? text : "",
                                    static_cast<std::size_t>(sqlite3_value_bytes(values[i])));
        plain = host::valid_utf8(*texts[i]);
        size += texts[i]->size() + 24;
    }
    if (plain) {
        std::string out;
        out.reserve(size + size / 4 + 128); // the room the string writer makes ahead
        out.push_back('{');
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) {
                out.push_back(',');
            }
            out.push_back('"');
            out += keys[i];
            out += "\":";
            if (texts[i]) {
                host::append_json_string(out, *texts[i]);
            } else {
                out += "null";
            }
        }
        out.push_back('}');
        text_result(context, out);
        return;
    }
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (int i = 0; i < count && i < static_cast<int>(keys.size()); ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            object[keys[i]] = nullptr;
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
        object[keys[i]] = std::string(text != nullptr ? text : "",
                                      static_cast<std::size_t>(sqlite3_value_bytes(values[i])));
    }
    text_result(context, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The arguments are pieces of SQL, not values: a literal brings its own quotes, as in "'create'",
// and nothing is escaped. Pass only fixed text. An after of "NULL" marks a removed row, for which
// NEW does not exist, so the id comes from OLD.
std::string history_insert(std::string_view changed_at, std::string_view kind,
                           std::string_view before, std::string_view after) {
    return "INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, "
           "after_json, changed_by, origin) VALUES (" +
           std::string(after == "NULL" ? "OLD.id" : "NEW.id") + ", " + std::string(changed_at) +
           ", " + std::string(kind) + ", " + std::string(before) + ", " + std::string(after) +
           ", fiskora_user(), fiskora_origin());";
}

// update_entity writes the document and the metadata in two statements with
// one timestamp; the second folds into the first's row instead of adding one.
// Every write through these triggers leaves the newest row's changed_at equal
// to the entity's updated_at, so only a write that keeps updated_at can fold,
// and the history is read only then. Without that first test the fold would
// also match the row the other trigger has just added for the same write (the
// two fire one after the other) and write that row again with the same text.
constexpr std::string_view same_update =
    "(OLD.updated_at IS NEW.updated_at AND EXISTS (SELECT 1 FROM entity_history h WHERE h.id = "
    "(SELECT max(id) FROM entity_history WHERE entity_id = NEW.id) AND h.change_kind = 'update' "
    "AND h.changed_at = NEW.updated_at AND OLD.entity_status IS NEW.entity_status))";

// The configured limit as SQL, read at each write so a change of the setting
// applies from the next write on.
std::string limit_sql() {
    const std::string value = "CAST(value AS INTEGER)";
    return "(SELECT coalesce((SELECT " + value + " FROM app_settings WHERE key = '" +
           std::string(history_limit_key) + "' AND " + value + " BETWEEN " +
           std::to_string(min_history_limit) + " AND " + std::to_string(max_history_limit) + "), " +
           std::to_string(default_history_limit) + "))";
}

// Drops the versions of NEW.id beyond the limit, oldest first (the order the
// history is read in). The bound is the oldest version kept, found by walking
// the entity's index from the newest; only the rows below it are visited.
std::string prune_sql() {
    return "DELETE FROM entity_history WHERE entity_id = NEW.id AND (changed_at, id) < (SELECT "
           "changed_at, id FROM entity_history WHERE entity_id = NEW.id ORDER BY changed_at DESC, "
           "id DESC LIMIT 1 OFFSET " +
           limit_sql() + " - 1);";
}

std::string trigger_sql() {
    const std::string old_row = entity_object("OLD");
    const std::string new_row = entity_object("NEW");
    std::string sql;
    sql += "CREATE TEMP TRIGGER IF NOT EXISTS fiskora_history_insert AFTER INSERT ON "
           "main.entities BEGIN " +
           history_insert("NEW.updated_at", "'create'", "NULL", new_row) + prune_sql() + " END;";
    sql += "CREATE TEMP TRIGGER IF NOT EXISTS fiskora_history_update AFTER UPDATE ON "
           "main.entities WHEN NOT " +
           std::string(same_update) + " BEGIN " +
           history_insert("NEW.updated_at",
                          "CASE WHEN OLD.entity_status IS NOT NEW.entity_status THEN 'delete' "
                          "ELSE 'update' END",
                          old_row, new_row) +
           prune_sql() + " END;";
    sql += "CREATE TEMP TRIGGER IF NOT EXISTS fiskora_history_update_again AFTER UPDATE ON "
           "main.entities WHEN " +
           std::string(same_update) + " BEGIN UPDATE entity_history SET after_json = " + new_row +
           " WHERE id = (SELECT max(id) FROM entity_history WHERE entity_id = NEW.id); END;";
    // A hard delete takes the entity's whole history with it.
    sql += "CREATE TEMP TRIGGER IF NOT EXISTS fiskora_history_delete AFTER DELETE ON "
           "main.entities BEGIN DELETE FROM entity_history WHERE entity_id = OLD.id; END;";
    return sql;
}

} // namespace

std::string os_user_name() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user id without an entry gives 0 with found left null, so both are tested. pw_name points
    // into buffer and is copied into the returned string before the buffer goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr && *found->pw_name != '\0') {
        return found->pw_name;
    }
    for (const char* name : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return value;
        }
    }
    // The last resort, such as "uid 1000", means the result is never empty.
    return "uid " + std::to_string(geteuid());
}

Result<Unit> install_history(const Connection& conn, std::string_view origin) {
    static const std::string user = os_user_name();
    auto* db = conn.get();
    int rc = sqlite3_create_function_v2(
        db, "fiskora_user", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) { text_result(context, user); }, nullptr,
        nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_create_function_v2(db, "fiskora_entity", 8, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        nullptr, &entity_function, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_create_function_v2(
            db, "fiskora_origin", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new std::string(origin),
            [](sqlite3_context* context, int, sqlite3_value**) {
                text_result(context, *static_cast<std::string*>(sqlite3_user_data(context)));
            },
            nullptr, nullptr, [](void* text) { delete static_cast<std::string*>(text); });
    }
    if (rc != SQLITE_OK) {
        return Error{conn.message()};
    }
    const std::string sql = trigger_sql();
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Error{conn.message()};
    }
    return Unit{};
}

Result<std::int64_t> history_limit(const Connection& conn) {
    auto stmt = Statement::prepare(conn, "SELECT " + limit_sql());
    if (!stmt) {
        return Error{stmt.error()};
    }
    auto step = stmt.value().step();
    if (!step) {
        return Error{step.error()};
    }
    return sqlite3_column_int64(stmt.value().get(), 0);
}

Result<Unit> set_history_limit(const Connection& conn, std::int64_t limit) {
    if (limit < min_history_limit || limit > max_history_limit) {
        return Error{"The history keeps from " + std::to_string(min_history_limit) + " to " +
                     std::to_string(max_history_limit) + " versions of each document"};
    }
    auto transaction = Transaction::begin(conn);
    if (!transaction) {
        return Error{transaction.error()};
    }
    const std::string value = std::to_string(limit);
    for (const std::string_view sql :
         {"INSERT OR REPLACE INTO app_settings (id, key, value, updated_at) VALUES (?1, ?1, ?2, "
          "datetime('now'))",
          "DELETE FROM entity_history WHERE id IN (SELECT id FROM (SELECT id, row_number() OVER "
          "(PARTITION BY entity_id ORDER BY changed_at DESC, id DESC) AS n FROM entity_history) "
          "WHERE n > CAST(?2 AS INTEGER))"}) {
        auto stmt = Statement::prepare(conn, sql);
        if (!stmt) {
            return Error{stmt.error()};
        }
        auto& s = stmt.value();
        Result<Unit> done = s.bind_text(1, history_limit_key);
        if (done) {
            done = s.bind_text(2, value);
        }
        if (done) {
            done = s.run();
        }
        if (!done) {
            return done;
        }
    }
    return transaction.value().commit();
}

std::string history_origin(const Connection& conn) {
    auto stmt = Statement::prepare(conn, "SELECT fiskora_origin()");
    // On a connection without install_history the function is unknown and the prepare fails; the
    // origin then falls back to origin_app.
    if (!stmt || !stmt.value().step() ||
        sqlite3_column_type(stmt.value().get(), 0) != SQLITE_TEXT) {
        return std::string(origin_app);
    }
    // The text belongs to the statement, so it is copied into the returned string before stmt is
    // destroyed.
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt.value().get(), 0));
}

} // namespace fiskora::db
