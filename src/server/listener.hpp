#pragma once

#include "src/server/server_store.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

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
    void run();

    std::shared_ptr<ServerStore> store_;
    EmitFn emit_;
    int wake_fd_ = -1; // an eventfd: written once to stop the thread
    std::atomic<bool> listening_{false};
    std::thread thread_;
};

// Starts listening for other people's writes to `store`'s database; call it
// right after a server store opens and keep the result as long as the store
// is in use (dropping it stops the listening).
std::unique_ptr<Listener> start_listener(std::shared_ptr<ServerStore> store, EmitFn emit);

} // namespace fiskora::server
