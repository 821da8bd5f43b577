#include "log_plugin.hpp"

#include "host/base/logger.hpp"

namespace fiskora::app {

LogPlugin::~LogPlugin() {
    host::set_log_forwarder(nullptr);
}

void LogPlugin::init(host::HostServices& services) {
    host::set_log_forwarder([&services](std::string message, int level) {
        services.post_to_main([&services, payload = host::log_event_payload(message, level)] {
            services.emit("log://log", payload);
        });
    });
}

} // namespace fiskora::app
