#pragma once

#include "host/base/result.hpp"
#include "src/commands/entity.hpp"
#include "src/commands/entity_store.hpp"
#include "src/db/db_state.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The way into `entities`; the SQL itself is in entity_rows.hpp. Each
// operation holds the connection lock for its database work; every value is
// bound, never spliced. When the state holds a server store, each operation
// is that store's.
namespace fiskora::commands {

// Writes that take a document refuse one whose stored text is over
// max_document_bytes (document.hpp) before the store is touched.

// Stores a new active row; an empty parent id is stored as NULL, while the
// returned entity keeps the parent exactly as given.
Result<Entity> insert_entity(DbState& state, std::string_view entity_type,
                             std::optional<std::string_view> parent_id,
                             const nlohmann::json& document);

// Newest first. Without a status only active rows are listed.
Result<std::vector<Entity>> query_entities(DbState& state,
                                           std::optional<std::string_view> entity_type,
                                           std::optional<std::string_view> parent_id,
                                           std::optional<std::string_view> status);

// Any status. None also when a row exists but cannot be read.
Result<std::optional<Entity>> find_entity(DbState& state, std::string_view id);

// The row itself and its direct children, every status, oldest first.
Result<std::vector<Entity>> list_with_children(DbState& state, std::string_view id);

// Replaces the given documents (either may be absent) with one new updated_at.
// An id that matches nothing is not an error here.
Result<Unit> replace_entity_documents(DbState& state, std::string_view id,
                                      const std::optional<nlohmann::json>& document,
                                      const std::optional<nlohmann::json>& metadata);

// Replaces the given documents and reads the row back, in one transaction:
// "Entity not found" when no row has the id; a failed statement reports
// SQLite's own text. With a base (the updated_at the change was made from),
// a row that has moved on is left as it is and the conflict text names it.
Result<Entity> update_entity_documents(DbState& state, std::string_view id,
                                       const std::optional<nlohmann::json>& document,
                                       const std::optional<nlohmann::json>& metadata,
                                       const std::optional<std::string>& base = std::nullopt);

// Applies every change in order in one transaction and returns the resulting
// entities in the same order (a removal's entity as read back, status
// "deleted"). The first failing change rolls all of them back and fails with
// "change N: " + its own error text (N from 0); a document over the size
// limit fails before anything is written.
Result<std::vector<Entity>> apply_entity_changes(DbState& state,
                                                 const std::vector<EntityChange>& changes);

// The same, with the documents already in their stored text (only the texts
// are written; the changes' own documents are not read). save_entities makes
// the texts straight from its arguments, without copying the documents.
Result<std::vector<Entity>> apply_stored_changes(DbState& state,
                                                 const std::vector<StoredChange>& changes);

// Soft delete; true whether or not a row matched.
Result<bool> mark_entity_deleted(DbState& state, std::string_view id);
// Brings a soft-deleted entity back; false when there is no such entity or it is active already.
Result<bool> mark_entity_active(DbState& state, std::string_view id);

// Hard delete of the row alone; whether a row was removed.
Result<bool> remove_entity(DbState& state, std::string_view id);

} // namespace fiskora::commands
