#pragma once

#include "host/base/host_op.hpp"

#include <string>

namespace fiskora::host {

// "plugin:app|..." : what the executable knows about itself.
class AppPlugin : public Plugin {
public:
    AppPlugin(std::string version, std::string identifier)
        : version_(std::move(version)), identifier_(std::move(identifier)) {}
    std::string_view name() const override { return "app"; }
    bool handle(OpCall& call) override;

private:
    std::string version_;
    std::string identifier_;
};

// "plugin:event|...": the page's listeners live in its own script; listen and
// unlisten tell the host that an event's first listener came or its last one
// went. emit sends the event to the page's listeners.
class EventPlugin : public Plugin {
public:
    std::string_view name() const override { return "event"; }
    void init(HostServices& services) override { services_ = &services; }
    bool handle(OpCall& call) override;

private:
    HostServices* services_ = nullptr;
};

} // namespace fiskora::host
