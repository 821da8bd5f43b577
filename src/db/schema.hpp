#pragma once

#include <cstddef>
#include <string_view>

namespace fiskora::db {

// The largest stored text of one document (data or metadata). Far above any
// return the page writes, while every update of a document keeps its old text
// in the history, so one oversized paste would grow the store by its size
// again at every save.
inline constexpr std::size_t max_document_bytes = 8 * 1024 * 1024;

// Run as one batch on every start; every statement is idempotent.
inline constexpr std::string_view schema_sql = R"sql(
CREATE TABLE IF NOT EXISTS entities (
    id TEXT PRIMARY KEY,
    entity_type TEXT NOT NULL,
    entity_status TEXT DEFAULT 'active',
    parent_id TEXT,
    data_json TEXT NOT NULL,
    metadata_json TEXT,
    created_at TEXT DEFAULT (datetime('now')),
    updated_at TEXT DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_entities_type ON entities(entity_type);
CREATE INDEX IF NOT EXISTS idx_entities_parent ON entities(parent_id);
CREATE INDEX IF NOT EXISTS idx_entities_status ON entities(entity_status);
CREATE INDEX IF NOT EXISTS idx_entities_created ON entities(created_at);
-- Without these the planner takes the status index for every listing (the status is a literal in
-- the query) and reads every active row: a client's documents, or the client list, cost a scan of
-- the whole store.
CREATE INDEX IF NOT EXISTS idx_entities_type_parent_status ON entities(entity_type, parent_id, entity_status);
CREATE INDEX IF NOT EXISTS idx_entities_type_status ON entities(entity_type, entity_status);
CREATE TABLE IF NOT EXISTS app_settings (
    id TEXT PRIMARY KEY,
    key TEXT NOT NULL UNIQUE,
    value TEXT NOT NULL,
    created_at TEXT DEFAULT (datetime('now')),
    updated_at TEXT DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_app_settings_key ON app_settings(key);
CREATE TABLE IF NOT EXISTS entity_history (
    id INTEGER PRIMARY KEY,
    entity_id TEXT NOT NULL,
    changed_at TEXT NOT NULL,
    change_kind TEXT NOT NULL,
    before_json TEXT,
    after_json TEXT,
    changed_by TEXT NOT NULL,
    origin TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_entity_history_entity ON entity_history(entity_id);
-- The order a page of one entity's history is read and pruned in.
CREATE INDEX IF NOT EXISTS idx_entity_history_entity_time ON entity_history(entity_id, changed_at, id);
)sql";

} // namespace fiskora::db
