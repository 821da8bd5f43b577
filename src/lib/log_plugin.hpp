#pragma once

#include "host/base/host_op.hpp"

namespace fiskora::app {

// The logger's third output: every record reaches the page as the host event
// "log://log" {message, level}. The logger hands records over from its
// background task; they are posted to the main thread before they are sent.
class LogPlugin : public host::Plugin {
public:
    ~LogPlugin() override;
    std::string_view name() const override { return "log"; }
    void init(host::HostServices& services) override;
    bool handle(host::OpCall&) override { return false; }
};

} // namespace fiskora::app
