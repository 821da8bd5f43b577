/*
 * Installs a log forwarder when the page starts listening to this plugin's event and removes it
 * when the page stops.
 */
#include "log_plugin.hpp"

#include "host/base/logger.hpp"

namespace fiskora::app {

// The forwarder holds a raw host pointer, so it must not outlive the plugin.
LogPlugin::~LogPlugin() {
    host::set_log_forwarder(nullptr);
}

void LogPlugin::listeners_changed(std::string_view changed, bool listening) {
    if (changed != event || services_ == nullptr) {
        return;
    }
    if (!listening) {
        host::set_log_forwarder(nullptr);
        return;
    }
    host::set_log_forwarder([services = services_](std::string message, int level) {
        services->post_after_calls([services, payload = host::log_event_payload(message, level)] {
            services->emit(event, payload);
        });
    });
}

} // namespace fiskora::app
