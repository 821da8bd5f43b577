#pragma once

#include "host/base/host_op.hpp"
#include "src/app/store_instance.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace fiskora::app {

// The store's ties to the window: a second start on the same store brings
// this window to the front, and a failed automatic backup reaches the page
// once as the host event "backup://failed" {message}.
class StorePlugin : public host::Plugin {
public:
    explicit StorePlugin(StoreInstance* instance) : instance_(instance) {}
    std::string_view name() const override { return "store"; }
    void init(host::HostServices& services) override;
    bool handle(host::OpCall&) override { return false; }

    // From any thread; before init the message waits for the host.
    void backup_failed(const std::string& message);

private:
    StoreInstance* instance_;
    std::mutex mutex_;
    host::HostServices* services_ = nullptr;
    std::optional<std::string> pending_;
};

} // namespace fiskora::app
