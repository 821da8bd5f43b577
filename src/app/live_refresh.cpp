/*
 * Keeps a listener on the current server store and passes its events to the page. init and watch
 * may come in either order: each stores its half under the mutex, and start_locked does nothing
 * until both are present.
 */
#include "live_refresh.hpp"

#include <string>

namespace fiskora::app {

void LiveRefreshPlugin::init(host::HostServices& services) {
    std::lock_guard lock(mutex_);
    services_ = &services;
    start_locked();
}

void LiveRefreshPlugin::watch(std::shared_ptr<server::ServerStore> store) {
    std::lock_guard lock(mutex_);
    listener_.reset(); // stops listening to the store used so far
    store_ = std::move(store);
    start_locked();
}

bool LiveRefreshPlugin::listening() {
    std::lock_guard lock(mutex_);
    return listener_ != nullptr && listener_->listening();
}

void LiveRefreshPlugin::start_locked() {
    // After watch(nullptr) this leaves no listener running.
    if (services_ == nullptr || store_ == nullptr) {
        return;
    }
    listener_ = server::start_listener(
        store_, [services = services_](std::string_view event, std::string payload) {
            // The event name is copied because the posted task may run after the view it came from
            // has ended.
            services->post_after_calls(
                [services, event = std::string(event), payload = std::move(payload)]() mutable {
                    services->emit(event, std::move(payload));
                });
        });
}

} // namespace fiskora::app
