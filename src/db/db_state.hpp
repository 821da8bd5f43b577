#pragma once

#include "host/base/result.hpp"
#include "src/db/sqlite.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <utility>

namespace fiskora {

namespace commands {
class EntityStore;
class FirmControl;
} // namespace commands

inline constexpr std::string_view poisoned_lock_message =
    "poisoned lock: another task failed inside";

inline constexpr std::string_view server_store_refusal =
    "Not available while working on the firm's server";

// The core's application state: the one connection behind one mutex. SQLite
// is opened without its own mutex, so this lock is the only guard. In firm
// mode the state holds the server store instead, which guards itself; what
// only the local file can do (its backups) is then refused.
struct DbState {
    explicit DbState(db::Connection connection) : connection_(std::move(connection)) {}
    explicit DbState(std::shared_ptr<commands::EntityStore> server) : server_(std::move(server)) {}

    // The server store, or null for the local file.
    commands::EntityStore* server() const { return server_.get(); }

    // The desktop program's firm-mode settings and store switch (none in the
    // command-line tool and in tests that do not need it); it outlives the state.
    commands::FirmControl* firm() const { return firm_; }
    void set_firm(commands::FirmControl* firm) { firm_ = firm; }

    DbState(const DbState&) = delete;
    DbState& operator=(const DbState&) = delete;

    // Runs fn(connection) holding the lock; fn returns a Result. A fault
    // (exception) escaping fn poisons the connection and is passed on; from
    // then on every call fails at once without running fn.
    template <class F> auto with_connection(F&& fn) -> std::invoke_result_t<F, db::Connection&> {
        std::lock_guard lock(mutex_);
        if (poisoned_) {
            return Error{std::string(poisoned_lock_message)};
        }
        if (!connection_) {
            return Error{std::string(server_store_refusal)};
        }
        try {
            if (fault_injector_) {
                fault_injector_();
            }
            return std::forward<F>(fn)(connection_);
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

    bool poisoned() const {
        std::lock_guard lock(mutex_);
        return poisoned_;
    }

    // For tests: called inside the lock before every operation's work, so a
    // fault can be injected where a real one would poison the connection.
    void set_fault_injector(std::function<void()> injector) {
        std::lock_guard lock(mutex_);
        fault_injector_ = std::move(injector);
    }

private:
    std::function<void()> fault_injector_;
    mutable std::mutex mutex_;
    db::Connection connection_;
    std::shared_ptr<commands::EntityStore> server_;
    commands::FirmControl* firm_ = nullptr;
    bool poisoned_ = false;
};

} // namespace fiskora
