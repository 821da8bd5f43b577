#pragma once

#include <array>
#include <string_view>

// The server's schema, as numbered steps. A server records the steps it has
// taken in `fiskora_schema_migrations`; opening a store applies the missing
// ones in one transaction under an advisory lock, so two programs starting
// together do not both apply a step. Steps are only ever appended.
namespace fiskora::server {

inline constexpr std::string_view migrations_table_sql = R"sql(
CREATE TABLE fiskora_schema_migrations (
    version integer PRIMARY KEY,
    applied_at timestamptz NOT NULL DEFAULT now(),
    applied_by text NOT NULL DEFAULT current_user
)
)sql";

// Text columns compare by bytes ("C"), as the local file does: listings
// ordered by the timestamp texts come out the same in both stores.
inline constexpr std::string_view migration_1 = R"sql(
CREATE TABLE entities (
    id text COLLATE "C" PRIMARY KEY,
    entity_type text COLLATE "C" NOT NULL,
    entity_status text COLLATE "C" DEFAULT 'active',
    parent_id text COLLATE "C",
    data_json text NOT NULL,
    metadata_json text,
    created_at text COLLATE "C" NOT NULL,
    updated_at text COLLATE "C" NOT NULL
);
CREATE INDEX idx_entities_parent ON entities(parent_id);
CREATE INDEX idx_entities_type_parent_status ON entities(entity_type, parent_id, entity_status);
CREATE INDEX idx_entities_type_status ON entities(entity_type, entity_status);
CREATE TABLE entity_history (
    id bigserial PRIMARY KEY,
    entity_id text COLLATE "C" NOT NULL,
    changed_at text COLLATE "C" NOT NULL,
    change_kind text NOT NULL,
    before_json text,
    after_json text,
    changed_by text NOT NULL,
    origin text NOT NULL
);
CREATE INDEX idx_entity_history_entity ON entity_history(entity_id);

-- The row as the commands reply it: eight keys in their fixed order.
CREATE FUNCTION fiskora_entity_json(e entities) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT json_build_object('id', e.id, 'entity_type', e.entity_type,
        'entity_status', e.entity_status, 'parent_id', e.parent_id, 'data_json', e.data_json,
        'metadata_json', e.metadata_json, 'created_at', e.created_at,
        'updated_at', e.updated_at)::text
$$;

-- Every write of a row leaves one history row in the same transaction, with
-- the database role that wrote it. The session says where it comes from
-- (fiskora.origin) and, for a removal, the time of it (fiskora.now).
CREATE FUNCTION fiskora_record_history() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    origin text := coalesce(nullif(current_setting('fiskora.origin', true), ''), 'app');
BEGIN
    IF TG_OP = 'INSERT' THEN
        INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, after_json,
                                    changed_by, origin)
        VALUES (NEW.id, NEW.updated_at, 'create', NULL, fiskora_entity_json(NEW), current_user,
                origin);
        RETURN NEW;
    ELSIF TG_OP = 'UPDATE' THEN
        INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, after_json,
                                    changed_by, origin)
        VALUES (NEW.id, NEW.updated_at,
                CASE WHEN OLD.entity_status IS DISTINCT FROM NEW.entity_status THEN 'delete'
                     ELSE 'update' END,
                fiskora_entity_json(OLD), fiskora_entity_json(NEW), current_user, origin);
        RETURN NEW;
    END IF;
    INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, after_json,
                                changed_by, origin)
    VALUES (OLD.id,
            coalesce(nullif(current_setting('fiskora.now', true), ''),
                     to_char(clock_timestamp() AT TIME ZONE 'UTC',
                             'YYYY-MM-DD"T"HH24:MI:SS.US"+00:00"')),
            'hard_delete', fiskora_entity_json(OLD), NULL, current_user, origin);
    RETURN OLD;
END
$$;
CREATE TRIGGER fiskora_history AFTER INSERT OR UPDATE OR DELETE ON entities
    FOR EACH ROW EXECUTE FUNCTION fiskora_record_history();
)sql";

inline constexpr std::array<std::string_view, 1> migrations = {migration_1};

} // namespace fiskora::server
