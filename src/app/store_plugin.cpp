/*
 * Carries two kinds of news from other threads to the window. A show request arrives on the
 * instance's serving thread and is posted to the main thread. A backup failure is posted too, or
 * kept in pending_ until init supplies the host.
 */
#include "store_plugin.hpp"

#include "host/base/logger.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::app {
namespace {

void emit_backup_failed(host::HostServices& services, const std::string& message) {
    services.post_to_main([&services, payload = nlohmann::json{{"message", message}}.dump()] {
        services.emit("backup://failed", payload);
    });
}

} // namespace

void StorePlugin::init(host::HostServices& services) {
    if (instance_ != nullptr) {
        instance_->on_show([&services] {
            services.post_to_main([&services] {
                host::logger("fiskora_core")
                    ->info("Another start on this store: window brought to the front");
                services.present_window();
            });
        });
    }
    // Setting services_ and emptying pending_ under one lock means a failure reported meanwhile is
    // either sent here or sent directly, not lost.
    std::lock_guard lock(mutex_);
    services_ = &services;
    if (pending_) {
        emit_backup_failed(services, *pending_);
        pending_.reset();
    }
}

void StorePlugin::backup_failed(const std::string& message) {
    std::lock_guard lock(mutex_);
    if (services_ != nullptr) {
        emit_backup_failed(*services_, message);
    } else {
        // Only the latest message is kept.
        pending_ = message;
    }
}

} // namespace fiskora::app
