#pragma once

#include "src/server/server_store.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Live refresh on the firm's server: a second connection of the same role
// listens for the ids the server announces on every write of an entity,
// reads those rows again under the role's row-level security, and tells the
// program what changed. Writes made through the watched store itself (this
// program's own saves) are not told.
namespace fiskora::server {

// Events as the page receives them.
inline constexpr std::string_view changed_event = "store://changed";
inline constexpr std::string_view connection_event = "store://connection";

// Called on the listener's own thread, never on the window's: with
// "store://changed" {"entities":[{id, parent_id, entity_type, updated_at,
// changed_by}]} (rows this role may read, at least one) or
// "store://connection" {"connected": bool} when the listening connection
// drops and when it is back.
using EmitFn = std::function<void(std::string_view event, std::string json_payload)>;

class Listener {
public:
    // Stops the thread and closes its connection.
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // True once the first LISTEN is in place (tests wait for it, so that a
    // write made afterwards is sure to be heard).
    bool listening() const { return listening_; }

private:
    friend std::unique_ptr<Listener> start_listener(std::shared_ptr<ServerStore> store,
                                                    EmitFn emit);
    Listener(std::shared_ptr<ServerStore> store, EmitFn emit);
    // The thread: connects, listens until the connection breaks, and again, until stopped.
    void run();
    // A listening connection, or none (told once as lost); `stopped` when the listener stops
    // meanwhile.
    std::optional<pg::Connection> connect(bool& stopped);
    // Tells what others' announced writes changed; false once the listener is to stop.
    bool listen(const pg::Connection& conn);
    void tell_changed(const pg::Connection& conn,
                      const std::vector<std::pair<int, std::string>>& heard);
    void tell_lost(std::string_view log_text);
    void tell_back(const pg::Connection& conn);

    std::shared_ptr<ServerStore> store_;
    EmitFn emit_;
    int wake_fd_ = -1; // an eventfd: written once to stop the thread
    std::atomic<bool> listening_{false};
    // Only the thread reads and writes these.
    std::optional<std::vector<std::pair<std::string, std::string>>> params_;
    bool lost_ = false;      // the page was told the connection is gone
    std::string lost_since_; // and since when changes may have gone unheard
    int own_pid_ = 0;

    std::thread thread_;
};

// Starts listening for other people's writes to `store`'s database; call it
// right after a server store opens and keep the result as long as the store
// is in use (dropping it stops the listening).
std::unique_ptr<Listener> start_listener(std::shared_ptr<ServerStore> store, EmitFn emit);

} // namespace fiskora::server
