#include "app_plugin.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::host {

// The version of this host layer itself, distinct from the program's.
constexpr std::string_view host_layer_version = "0.1.0";

bool AppPlugin::handle(OpCall& call) {
    const auto& n = call.name;
    if (n == "plugin:app|version") {
        call.respond(Reply::success(nlohmann::json(version_).dump()));
    } else if (n == "plugin:app|identifier") {
        call.respond(Reply::success(nlohmann::json(identifier_).dump()));
    } else if (n == "plugin:app|host_version") {
        call.respond(Reply::success(nlohmann::json(host_layer_version).dump()));
    } else if (n == "plugin:app|bundle_type") {
        // A plain executable, not an installer package.
        call.respond(Reply::success("null"));
    } else if (n == "plugin:app|register_listener" || n == "plugin:app|remove_listener") {
        call.respond(Reply::success("null"));
    } else {
        return false;
    }
    return true;
}

bool EventPlugin::handle(OpCall& call) {
    const auto& n = call.name;
    if (n == "plugin:event|emit" || n == "plugin:event|emit_to") {
        const auto event = call.args.find("event");
        if (event == call.args.end() || !event->is_string() ||
            event->get_ref<const std::string&>().empty()) {
            call.respond(Reply::failure("invalid args `event` for command `emit`: expected a "
                                        "non-empty string"));
            return true;
        }
        const auto payload = call.args.find("payload");
        services_->emit(event->get<std::string>(),
                        payload == call.args.end() ? "null" : payload->dump());
        call.respond(Reply::success("null"));
    } else if (n == "plugin:event|listen" || n == "plugin:event|unlisten") {
        call.respond(Reply::success("null"));
    } else {
        return false;
    }
    return true;
}

} // namespace fiskora::host
