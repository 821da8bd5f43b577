#pragma once

#include "host/base/result.hpp"
#include "src/commands/entity_store.hpp"
#include "src/server/pg.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The store on a PostgreSQL server: the same entities, replies and error
// texts as the local file, each write recorded with the database role that
// made it.
namespace fiskora::server {

// PostgreSQL 12 is the oldest server the schema's statements run on.
inline constexpr int oldest_server_version = 120000;

class ServerStore final : public commands::EntityStore {
public:
    // Connects, checks the server's version and encoding, and creates or
    // upgrades the schema. `origin` is recorded with every write ("app", "cli").
    static Result<std::shared_ptr<ServerStore>>
    open(const std::string& conninfo, std::string_view origin,
         const std::optional<std::string>& password = std::nullopt);

    Result<commands::Entity> insert(std::string_view entity_type,
                                    std::optional<std::string_view> parent_id,
                                    const std::string& data_json) override;
    Result<std::vector<commands::Entity>> query(std::optional<std::string_view> entity_type,
                                                std::optional<std::string_view> parent_id,
                                                std::optional<std::string_view> status) override;
    Result<std::optional<commands::Entity>> find(std::string_view id) override;
    Result<std::vector<commands::Entity>> with_children(std::string_view id) override;
    Result<Unit> replace(std::string_view id, const std::optional<std::string>& data_json,
                         const std::optional<std::string>& metadata_json) override;
    Result<commands::Entity> update(std::string_view id,
                                    const std::optional<std::string>& data_json,
                                    const std::optional<std::string>& metadata_json,
                                    const std::optional<std::string>& base) override;
    Result<std::vector<commands::Entity>>
    apply(const std::vector<commands::StoredChange>& changes) override;
    Result<bool> mark_deleted(std::string_view id) override;
    Result<bool> mark_active(std::string_view id) override;
    Result<bool> remove(std::string_view id) override;
    Result<std::string> history_json(std::string_view id) override;

    // Runs fn(connection) under the store's lock, after bringing a dropped
    // connection back; for tools that need more than the entity operations.
    template <class F> auto with_connection(F&& fn) {
        std::lock_guard lock(mutex_);
        using R = decltype(fn(conn_));
        if (auto ready = ensure_connected(); !ready) {
            return R(Error{ready.error()});
        }
        return fn(conn_);
    }

private:
    ServerStore(pg::Connection conn, std::string origin)
        : conn_(std::move(conn)), origin_(std::move(origin)) {}

    // A connection that broke is reset once per operation; a save on a
    // broken connection is refused, never half-written (the server rolled
    // its transaction back).
    Result<Unit> ensure_connected();
    Result<Unit> prepare_session();

    std::mutex mutex_;
    pg::Connection conn_;
    std::string origin_;
};

// A history document (an entity object) as the local store writes it:
// compact, keys in their order; "null" for none.
std::string compact_object(const std::optional<std::string>& text);

// Why a connection string given on a command line is refused: it cannot be
// parsed, or it carries a password (visible to every user in the process
// list and kept in shell histories). None when it is fine.
std::optional<std::string> password_in_conninfo(const std::string& conninfo);

// The schema steps this server has not taken yet, applied; for open() and tests.
Result<Unit> migrate(const pg::Connection& conn);

} // namespace fiskora::server
