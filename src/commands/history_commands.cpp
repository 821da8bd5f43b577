#include "src/commands/entity_store.hpp"
#include "src/commands/handlers.hpp"
#include "src/db/history.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace fiskora::commands {
namespace {

using OrderedJson = nlohmann::ordered_json;

// The largest page one call answers.
constexpr std::int32_t max_history_page = 1000;

std::string column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
               : std::string();
}

// A stored before/after as the Entity object it should be: eight members, the
// required ones text, parent_id and metadata_json text or null. Anything else
// (a row written by another tool, a damaged or foreign restore) is none.
std::optional<OrderedJson> stored_entity(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT) {
        return std::nullopt;
    }
    auto parsed = OrderedJson::parse(column_text(stmt, column), nullptr, false);
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    static constexpr std::array<std::pair<const char*, bool>, 8> keys = {{{"id", false},
                                                                          {"entity_type", false},
                                                                          {"entity_status", false},
                                                                          {"parent_id", true},
                                                                          {"data_json", false},
                                                                          {"metadata_json", true},
                                                                          {"created_at", false},
                                                                          {"updated_at", false}}};
    OrderedJson entity = OrderedJson::object();
    for (const auto& [key, nullable] : keys) {
        const auto member = parsed.find(key);
        if (member == parsed.end() || !(member->is_string() || (nullable && member->is_null()))) {
            return std::nullopt;
        }
        entity[key] = *member;
    }
    return entity;
}

struct HistoryPage {
    std::optional<std::int32_t> limit;
    std::optional<std::int32_t> before;
};

// One page of the history of one entity, newest first, as one JSON array.
Result<std::string> history_json(DbState& state, std::string_view id, const HistoryPage& page) {
    return state.with_connection([&](db::Connection& conn) -> Result<std::string> {
        // Newest first by the time of the change, the row id breaking ties; a
        // page goes on after the row `before` in that same order.
        std::string sql = "SELECT id, entity_id, changed_at, change_kind, before_json, after_json, "
                          "changed_by, origin FROM entity_history WHERE entity_id = ?1";
        if (page.before) {
            sql += " AND (changed_at, id) < (SELECT changed_at, id FROM entity_history WHERE id = "
                   "?2 AND entity_id = ?1)";
        }
        sql += " ORDER BY changed_at DESC, id DESC";
        if (page.limit) {
            sql += " LIMIT ?3";
        }
        auto stmt = db::Statement::prepare(conn, sql);
        if (!stmt) {
            return Error{stmt.error()};
        }
        auto& s = stmt.value();
        if (auto bound = s.bind_text(1, id); !bound) {
            return Error{bound.error()};
        }
        for (const auto& [position, value] :
             {std::pair{2, page.before}, std::pair{3, page.limit}}) {
            if (value) {
                if (auto bound = s.bind_int64(position, *value); !bound) {
                    return Error{bound.error()};
                }
            }
        }
        OrderedJson rows = OrderedJson::array();
        for (;;) {
            auto step = s.step();
            if (!step) {
                return Error{step.error()};
            }
            if (step.value() == db::Statement::Step::done) {
                break;
            }
            auto* row = s.get();
            OrderedJson item = OrderedJson::object();
            item["id"] = sqlite3_column_int64(row, 0);
            item["entity_id"] = column_text(row, 1);
            item["changed_at"] = column_text(row, 2);
            item["change_kind"] = column_text(row, 3);
            OrderedJson unreadable = OrderedJson::array();
            for (const auto& [key, column] : {std::pair{"before", 4}, std::pair{"after", 5}}) {
                auto entity = stored_entity(row, column);
                item[key] = entity ? std::move(*entity) : OrderedJson();
                if (!entity && sqlite3_column_type(row, column) != SQLITE_NULL) {
                    unreadable.push_back(key);
                }
            }
            item["unreadable"] = std::move(unreadable);
            item["changed_by"] = column_text(row, 6);
            item["origin"] = column_text(row, 7);
            rows.push_back(std::move(item));
        }
        // Text that is not UTF-8 (written by another tool) is shown replaced
        // rather than failing the whole reply.
        return rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
}

// `limit` from 1 to max_history_page; `before` the id of the last row of the
// page before (row ids are below 2^31: the history table never holds more).
Result<HistoryPage> history_page(const host::CommandArgs& args) {
    auto limit = args.optional_i32("limit");
    if (!limit) {
        return Error{limit.error()};
    }
    if (limit.value() && (*limit.value() < 1 || *limit.value() > max_history_page)) {
        return Error{args.error("limit", "give a number of rows from 1 to " +
                                             std::to_string(max_history_page))};
    }
    auto before = args.optional_i32("before");
    if (!before) {
        return Error{before.error()};
    }
    if (before.value() && *before.value() < 1) {
        return Error{args.error("before", "give the id of the last row of the page before")};
    }
    return HistoryPage{limit.value(), before.value()};
}

Result<std::int64_t> limit_argument(const host::CommandArgs& args) {
    auto limit = args.optional_i32("limit");
    if (!limit) {
        return Error{limit.error()};
    }
    if (!limit.value()) {
        return Error{args.error("limit", "missing required key limit")};
    }
    const auto value = *limit.value();
    if (value < db::min_history_limit || value > db::max_history_limit) {
        return Error{args.error("limit", "keep from " + std::to_string(db::min_history_limit) +
                                             " to " + std::to_string(db::max_history_limit) +
                                             " versions of each document")};
    }
    return value;
}

} // namespace

host::Reply get_entity_history(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "id", [&](const std::string& value) {
        auto page = history_page(args);
        if (!page) {
            return host::Reply::failure(page.error());
        }
        // The server store answers the whole history for now.
        auto history = state.server() ? state.server()->history_json(value)
                                      : history_json(state, value, page.value());
        return history ? host::Reply::success(std::move(history).value())
                       : host::Reply::failure(history.error());
    });
}

host::Reply get_history_limit(DbState& state, const host::CommandArgs&) {
    auto limit =
        state.with_connection([](db::Connection& conn) { return db::history_limit(conn); });
    return limit ? host::Reply::success(std::to_string(limit.value()))
                 : host::Reply::failure(limit.error());
}

host::Reply set_history_limit(DbState& state, const host::CommandArgs& args) {
    auto limit = limit_argument(args);
    if (!limit) {
        return host::Reply::failure(limit.error());
    }
    auto stored = state.with_connection(
        [&](db::Connection& conn) { return db::set_history_limit(conn, limit.value()); });
    return stored ? host::Reply::success(std::to_string(limit.value()))
                  : host::Reply::failure(stored.error());
}

} // namespace fiskora::commands
