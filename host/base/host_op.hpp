#pragma once

#include "reply.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fiskora::host {

// Services the running host offers to plugins. Implemented by the backend.
// post_to_main may be called from any thread; everything else only on the
// main thread.
class HostServices {
public:
    virtual ~HostServices() = default;
    // Runs fn on the main (event-loop) thread.
    virtual void post_to_main(std::function<void()> fn) = 0;
    // Sends a host event to the page: listeners of `event` get the parsed payload.
    virtual void emit(std::string_view event, std::string json_payload) = 0;
    // Ends the event loop and the process with the given code.
    virtual void exit(int code) = 0;
    // Brings the main window to the front (once it is shown).
    virtual void present_window() {}
};

// One host operation call from the page ("plugin:updater|check" and friends).
// `respond` must be called exactly once, on the main thread (use
// HostServices::post_to_main from a worker). `channel` is set when the page
// passed an event callback with the call; each message reaches that callback
// in order. It too must be called on the main thread.
struct OpCall {
    std::string name; // full name, e.g. "plugin:updater|check"
    nlohmann::json args;
    std::function<void(std::string json_message)> channel; // may be empty
    std::function<void(Reply)> respond;
};

using OpHandler = std::function<void(OpCall call)>;

// A plugin contributes operations under "plugin:<group>|<op>" names.
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string_view name() const = 0;
    // Called once when the host is built, in registration order.
    virtual void init(HostServices& services) { (void)services; }
    // Returns true when it took the call (and will respond); false when the
    // operation is not one of its own.
    virtual bool handle(OpCall& call) = 0;
};

} // namespace fiskora::host
