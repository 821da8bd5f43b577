#pragma once

#include "host/base/result.hpp"
#include "src/commands/entity.hpp"
#include "src/commands/entity_store.hpp"
#include "src/db/sqlite.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The SQL on `entities` in the local database file, on a connection whose lock
// the caller holds. Every value is bound, never spliced. repository.hpp is the
// way in; these are the statements it runs when there is no server store.
namespace fiskora::commands::rows {

// Newest first. Without a status only active rows are listed; rows that
// cannot be read are left out.
Result<std::vector<Entity>> select_matching(const db::Connection& conn,
                                            std::optional<std::string_view> entity_type,
                                            std::optional<std::string_view> parent_id,
                                            std::optional<std::string_view> status);

// Only a failed prepare is an error; anything later reads as no entity.
Result<std::optional<Entity>> select_one(const db::Connection& conn, std::string_view id);

// The row and its direct children, oldest first.
Result<std::vector<Entity>> select_with_children(const db::Connection& conn, std::string_view id);

// A new active row; the entity keeps an empty parent id, the row stores NULL.
Result<Entity> insert_row(const db::Connection& conn, std::string_view entity_type,
                          std::optional<std::string_view> parent_id, const std::string& data_json);

// Writes the given stored documents with one new updated_at; an id that
// matches nothing is not an error here.
Result<Unit> replace_documents(const db::Connection& conn, std::string_view id,
                               const std::optional<std::string>& data_json,
                               const std::optional<std::string>& metadata_json);

// replace_documents and the row read back, in one transaction; with a base,
// a row whose updated_at has moved on is left as it is (conflict_message).
Result<Entity> update_in_transaction(const db::Connection& conn, std::string_view id,
                                     const std::optional<std::string>& data_json,
                                     const std::optional<std::string>& metadata_json,
                                     const std::optional<std::string>& base);

// Every change in order in one transaction (apply_in_order's rules).
Result<std::vector<Entity>> apply_in_transaction(const db::Connection& conn,
                                                 const std::vector<StoredChange>& changes);

// Status 'deleted' with a new updated_at; no row matching is not an error.
Result<Unit> mark_deleted(const db::Connection& conn, std::string_view id);

// Status 'active' again; whether a deleted row was brought back.
Result<bool> mark_active(const db::Connection& conn, std::string_view id);

// Hard delete of the row alone; whether a row was removed.
Result<bool> delete_row(const db::Connection& conn, std::string_view id);

} // namespace fiskora::commands::rows
