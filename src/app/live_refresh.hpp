#pragma once

#include "host/base/host_op.hpp"
#include "src/server/listener.hpp"

#include <memory>
#include <mutex>

namespace fiskora::app {

// Other people's saves on the firm's server reach the page as the host
// events "store://changed" and "store://connection" (see
// src/server/listener.hpp). The listener runs on its own thread; each event
// is handed to the main thread and sent after the replies to the calls made
// so far.
class LiveRefreshPlugin : public host::Plugin {
public:
    std::string_view name() const override { return "live"; }
    void init(host::HostServices& services) override;
    bool handle(host::OpCall&) override { return false; }

    // The server store the program now works on, right after it opened
    // (before init it waits for the host); null when the program works on
    // the local file. From any thread but the listener's.
    void watch(std::shared_ptr<server::ServerStore> store);

    // True while a listener has its LISTEN in place.
    bool listening();

private:
    void start_locked();

    std::mutex mutex_;
    host::HostServices* services_ = nullptr;
    std::shared_ptr<server::ServerStore> store_;
    std::unique_ptr<server::Listener> listener_;
};

} // namespace fiskora::app
