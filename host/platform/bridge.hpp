#pragma once

#include "host/base/host_op.hpp"
#include "host/base/reply.hpp"
#include "host/platform/call_order.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fiskora::host {

// One call as the start-up script posts it:
// {"cmd": "...", "args": {...}, "channel": <number or null>}.
struct Envelope {
    std::string cmd;
    nlohmann::json args = nlohmann::json::object();
    std::optional<std::int64_t> channel;
};

// A malformed message is an error text for the page, never an exception.
struct EnvelopeResult {
    std::optional<Envelope> envelope;
    std::string error;
};
EnvelopeResult parse_envelope(std::string_view text);

// A plugin that may also keep a navigation from happening in the window.
class NavigationGuard {
public:
    virtual ~NavigationGuard() = default;
    // false: the navigation is cancelled.
    virtual bool allow_navigation(std::string_view url) = 0;
};

class PluginRegistry {
public:
    void add(std::unique_ptr<Plugin> plugin);
    void init_all(HostServices& services);
    // Offers an allowed operation to the plugins in registration order. A
    // refused operation, or one no plugin takes, is answered at once.
    void dispatch(OpCall call);
    // Every guard must allow; all are asked so each may act (log, open).
    bool allow_navigation(std::string_view url);
    // The page's first listener of `event` came, or its last one went.
    void listeners_changed(std::string_view event, bool listening);
    std::vector<std::string_view> names() const;

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

// The core's command table: a name and its arguments to a reply.
using CommandDispatcher = std::function<Reply(std::string_view name, const nlohmann::json& args)>;

// Routes one posted message: core commands to the command table, "plugin:"
// operations to the registry. `respond` is called exactly once.
// `channel_sink(channel, message)` delivers channel messages. With a
// CallOrder, commands run on its worker and operations reach the registry on
// the main thread in arrival order; without one, both run at once on the
// caller's thread.
class Bridge {
public:
    Bridge(CommandDispatcher commands, PluginRegistry& plugins,
           std::function<void(std::int64_t, std::string)> channel_sink, CallOrder* order = nullptr)
        : commands_(std::move(commands)), plugins_(plugins), channel_sink_(std::move(channel_sink)),
          order_(order) {}

    void handle(std::string_view message, std::function<void(Reply)> respond);

private:
    Reply run_command(const Envelope& envelope) const;

    CommandDispatcher commands_;
    PluginRegistry& plugins_;
    std::function<void(std::int64_t, std::string)> channel_sink_;
    CallOrder* order_;
};

} // namespace fiskora::host
