#include "app_plugin.hpp"

#include "host/base/args.hpp"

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
    constexpr std::string_view prefix = "plugin:event|";
    if (call.name.rfind(prefix, 0) != 0) {
        return false;
    }
    const auto op = std::string_view(call.name).substr(prefix.size());
    if (op != "emit" && op != "emit_to" && op != "listen" && op != "unlisten") {
        return false;
    }
    const CommandArgs args(op, call.args);
    auto event = args.text("event");
    if (event && event.value().empty()) {
        event = Error{args.error("event", "expected a non-empty string")};
    }
    if (!event) {
        call.respond(Reply::failure(event.error()));
        return true;
    }
    if (op == "listen" || op == "unlisten") {
        services_->set_listening(event.value(), op == "listen");
    } else {
        const auto payload = call.args.find("payload");
        services_->emit(event.value(), payload == call.args.end() ? "null" : payload->dump());
    }
    call.respond(Reply::success("null"));
    return true;
}

} // namespace fiskora::host
