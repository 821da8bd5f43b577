#include "src/commands/entity_store.hpp"
#include "src/commands/handlers.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace fiskora::commands {
namespace {

std::string column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
               : std::string();
}

// The stored entity object as it is (SQLite wrote it as JSON), or null.
std::string stored_object(sqlite3_stmt* stmt, int column) {
    return sqlite3_column_type(stmt, column) == SQLITE_NULL ? "null" : column_text(stmt, column);
}

// The history of one entity, newest first, as one JSON array.
Result<std::string> history_json(DbState& state, std::string_view id) {
    return state.with_connection([&](db::Connection& conn) -> Result<std::string> {
        auto stmt = db::Statement::prepare(
            conn, "SELECT id, entity_id, changed_at, change_kind, before_json, after_json, "
                  "changed_by, origin FROM entity_history WHERE entity_id = ?1 "
                  "ORDER BY changed_at DESC, id DESC");
        if (!stmt) {
            return Error{stmt.error()};
        }
        auto& s = stmt.value();
        if (auto bound = s.bind_text(1, id); !bound) {
            return Error{bound.error()};
        }
        std::string out = "[";
        for (;;) {
            auto step = s.step();
            if (!step) {
                return Error{step.error()};
            }
            if (step.value() == db::Statement::Step::done) {
                break;
            }
            auto* row = s.get();
            if (out.size() > 1) {
                out += ',';
            }
            out += "{\"id\":" + std::to_string(sqlite3_column_int64(row, 0));
            for (const auto& [key, column] : {std::pair{"entity_id", 1}, std::pair{"changed_at", 2},
                                              std::pair{"change_kind", 3}}) {
                out += ",\"" + std::string(key) +
                       "\":" + nlohmann::json(column_text(row, column)).dump();
            }
            out += ",\"before\":" + stored_object(row, 4);
            out += ",\"after\":" + stored_object(row, 5);
            out += ",\"changed_by\":" + nlohmann::json(column_text(row, 6)).dump();
            out += ",\"origin\":" + nlohmann::json(column_text(row, 7)).dump();
            out += '}';
        }
        return out + "]";
    });
}

} // namespace

host::Reply get_entity_history(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "id", [&](const std::string& value) {
        auto history =
            state.server() ? state.server()->history_json(value) : history_json(state, value);
        return history ? host::Reply::success(std::move(history).value())
                       : host::Reply::failure(history.error());
    });
}

} // namespace fiskora::commands
