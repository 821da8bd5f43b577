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

// Who sees what: each consultant is a database role in
// `fiskora_consultants`; `fiskora_client_roles` assigns clients (ticker rows)
// to roles; row-level security lets a role see and change only the rows of
// its clients (a ticker is its own client, a document belongs to its
// parent's). Members of `fiskora_admins` see everything and assign. The
// owner of the tables (who migrated them) is not bound by the policies.
inline constexpr std::string_view migration_2 = R"sql(
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'fiskora_consultants') THEN
        CREATE ROLE fiskora_consultants NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'fiskora_admins') THEN
        CREATE ROLE fiskora_admins NOLOGIN;
    END IF;
END
$$;
GRANT fiskora_consultants TO fiskora_admins;

CREATE TABLE fiskora_client_roles (
    client_id text COLLATE "C" NOT NULL,
    role_name text NOT NULL,
    assigned_by text NOT NULL DEFAULT current_user,
    assigned_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (client_id, role_name)
);

CREATE FUNCTION fiskora_client_of(entity_type text, id text, parent_id text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN entity_type = 'ticker' THEN id ELSE parent_id END
$$;

-- Runs as the owner so that the policy can read the assignments; the role
-- asking is passed in (inside the function current_user is the owner).
CREATE FUNCTION fiskora_may_access(client text, who name) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_has_role(who, 'fiskora_admins', 'MEMBER')
        OR EXISTS (SELECT 1 FROM public.fiskora_client_roles r
                   WHERE r.client_id = client AND r.role_name = who::text)
$$;
REVOKE EXECUTE ON FUNCTION fiskora_may_access(text, name) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION fiskora_may_access(text, name) TO fiskora_consultants;

-- Only an administrator copying a whole store in writes rows without history
-- and history rows in other people's names.
CREATE FUNCTION fiskora_copying() RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT coalesce(current_setting('fiskora.copying', true), '') = 'on'
        AND pg_has_role(current_user, 'fiskora_admins', 'MEMBER')
$$;

ALTER TABLE entity_history ADD COLUMN client_id text COLLATE "C";
UPDATE entity_history SET client_id = fiskora_client_of(
    coalesce(after_json, before_json)::json->>'entity_type', entity_id,
    coalesce(after_json, before_json)::json->>'parent_id');
CREATE INDEX idx_entity_history_client ON entity_history(client_id);

CREATE OR REPLACE FUNCTION fiskora_record_history() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    origin text := coalesce(nullif(current_setting('fiskora.origin', true), ''), 'app');
BEGIN
    -- A store being copied in brings its own history rows.
    IF fiskora_copying() THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, after_json,
                                    changed_by, origin, client_id)
        VALUES (NEW.id, NEW.updated_at, 'create', NULL, fiskora_entity_json(NEW), current_user,
                origin, fiskora_client_of(NEW.entity_type, NEW.id, NEW.parent_id));
        RETURN NEW;
    ELSIF TG_OP = 'UPDATE' THEN
        INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, after_json,
                                    changed_by, origin, client_id)
        VALUES (NEW.id, NEW.updated_at,
                CASE WHEN OLD.entity_status IS DISTINCT FROM NEW.entity_status THEN 'delete'
                     ELSE 'update' END,
                fiskora_entity_json(OLD), fiskora_entity_json(NEW), current_user, origin,
                fiskora_client_of(NEW.entity_type, NEW.id, NEW.parent_id));
        RETURN NEW;
    END IF;
    INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, after_json,
                                changed_by, origin, client_id)
    VALUES (OLD.id,
            coalesce(nullif(current_setting('fiskora.now', true), ''),
                     to_char(clock_timestamp() AT TIME ZONE 'UTC',
                             'YYYY-MM-DD"T"HH24:MI:SS.US"+00:00"')),
            'hard_delete', fiskora_entity_json(OLD), NULL, current_user, origin,
            fiskora_client_of(OLD.entity_type, OLD.id, OLD.parent_id));
    RETURN OLD;
END
$$;

ALTER TABLE entities ENABLE ROW LEVEL SECURITY;
CREATE POLICY fiskora_assigned_clients ON entities
    USING (fiskora_may_access(fiskora_client_of(entity_type, id, parent_id), current_user))
    WITH CHECK (fiskora_may_access(fiskora_client_of(entity_type, id, parent_id), current_user));

ALTER TABLE entity_history ENABLE ROW LEVEL SECURITY;
CREATE POLICY fiskora_history_read ON entity_history FOR SELECT
    USING (fiskora_may_access(client_id, current_user));
-- Rows come from the trigger, in the name of whoever writes.
CREATE POLICY fiskora_history_write ON entity_history FOR INSERT
    WITH CHECK (changed_by = current_user OR fiskora_copying());

ALTER TABLE fiskora_client_roles ENABLE ROW LEVEL SECURITY;
CREATE POLICY fiskora_own_assignments ON fiskora_client_roles FOR SELECT
    USING (role_name = current_user::text OR pg_has_role(current_user, 'fiskora_admins', 'MEMBER'));
CREATE POLICY fiskora_admins_assign ON fiskora_client_roles
    USING (pg_has_role(current_user, 'fiskora_admins', 'MEMBER'))
    WITH CHECK (pg_has_role(current_user, 'fiskora_admins', 'MEMBER'));

GRANT SELECT, INSERT, UPDATE, DELETE ON entities TO fiskora_consultants;
GRANT SELECT, INSERT ON entity_history TO fiskora_consultants;
GRANT USAGE ON SEQUENCE entity_history_id_seq TO fiskora_consultants;
GRANT SELECT ON fiskora_client_roles, fiskora_schema_migrations TO fiskora_consultants;
GRANT INSERT, UPDATE, DELETE ON fiskora_client_roles TO fiskora_admins;
)sql";

// A hard delete takes the entity's history with it, so whoever may see a
// client's history may also remove it with the entity.
inline constexpr std::string_view migration_3 = R"sql(
CREATE POLICY fiskora_history_remove ON entity_history FOR DELETE
    USING (fiskora_may_access(client_id, current_user));
GRANT DELETE ON entity_history TO fiskora_consultants;
)sql";

// Every write of an entity is announced on the channel `fiskora_entities`
// with the row's id alone: a notification reaches every listener whatever
// row-level security says, so it carries no contents, and a listener reads
// the row again under its own role before telling anyone. A store being
// copied in announces nothing (no one can see it yet).
inline constexpr std::string_view migration_4 = R"sql(
CREATE FUNCTION fiskora_announce_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NOT fiskora_copying() THEN
        PERFORM pg_notify('fiskora_entities', CASE WHEN TG_OP = 'DELETE' THEN OLD.id
                                                   ELSE NEW.id END);
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER fiskora_announce AFTER INSERT OR UPDATE OR DELETE ON entities
    FOR EACH ROW EXECUTE FUNCTION fiskora_announce_change();
)sql";

// A client assigned to a role is announced like a write of the client's
// row, so that a consultant's open program shows the new client.
inline constexpr std::string_view migration_5 = R"sql(
CREATE FUNCTION fiskora_announce_assignment() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify('fiskora_entities', CASE WHEN TG_OP = 'DELETE' THEN OLD.client_id
                                               ELSE NEW.client_id END);
    RETURN NULL;
END
$$;
CREATE TRIGGER fiskora_announce_assignment AFTER INSERT OR UPDATE OR DELETE
    ON fiskora_client_roles FOR EACH ROW EXECUTE FUNCTION fiskora_announce_assignment();
)sql";

inline constexpr std::array<std::string_view, 5> migrations = {
    migration_1, migration_2, migration_3, migration_4, migration_5};

} // namespace fiskora::server
