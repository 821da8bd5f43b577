#pragma once

#include "host/base/host_op.hpp"

namespace fiskora::app {

// The logger's third output: while the page listens to "log://log", every
// record reaches it as that event {message, level}; while nothing listens no
// record is handed over at all. The logger hands records over from its
// background task; each is sent after the replies to the calls made so far.
class LogPlugin : public host::Plugin {
public:
    static constexpr std::string_view event = "log://log";

    ~LogPlugin() override;
    std::string_view name() const override { return "log"; }
    void init(host::HostServices& services) override { services_ = &services; }
    bool handle(host::OpCall&) override { return false; }
    void listeners_changed(std::string_view changed, bool listening) override;

private:
    host::HostServices* services_ = nullptr;
};

} // namespace fiskora::app
