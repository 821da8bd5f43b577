#include "src/commands/firm_control.hpp"
#include "src/commands/handlers.hpp"

namespace fiskora::commands {
namespace {

constexpr std::string_view no_firm_mode =
    "Firm mode is set in the desktop program (fiskora-cli takes --server)";

host::Reply reply_of(const Result<nlohmann::json>& result) {
    return result ? host::Reply::success(result.value().dump())
                  : host::Reply::failure(result.error());
}

// The server's fields of the arguments, as given (the controller checks them).
Result<nlohmann::json> server_fields(const host::CommandArgs& args, bool with_mode) {
    nlohmann::json fields = nlohmann::json::object();
    for (const char* key : {"mode", "server", "database", "user", "tls"}) {
        if (!with_mode && std::string_view(key) == "mode") {
            continue;
        }
        auto text = args.optional_text(key);
        if (!text) {
            return Error{text.error()};
        }
        if (text.value()) {
            fields[key] = *text.value();
        }
    }
    auto port = args.optional_i32("port");
    if (!port) {
        return Error{port.error()};
    }
    if (port.value()) {
        fields["port"] = *port.value();
    }
    return fields;
}

template <class F>
host::Reply with_fields(DbState& state, const host::CommandArgs& args, bool with_mode, F&& fn) {
    auto* firm = state.firm();
    if (firm == nullptr) {
        return host::Reply::failure(std::string(no_firm_mode));
    }
    auto fields = server_fields(args, with_mode);
    if (!fields) {
        return host::Reply::failure(fields.error());
    }
    auto password = args.optional_text("password");
    if (!password) {
        // Not the usual text, which quotes the value: failures are logged.
        return host::Reply::failure(args.error("password", "expected a string"));
    }
    // An empty field is no new password.
    std::optional<std::string> typed = password.value();
    if (typed && typed->empty()) {
        typed.reset();
    }
    return reply_of(fn(*firm, fields.value(), typed));
}

} // namespace

host::Reply get_firm_settings(DbState& state, const host::CommandArgs&) {
    auto* firm = state.firm();
    return firm == nullptr ? host::Reply::failure(std::string(no_firm_mode))
                           : reply_of(firm->settings());
}

host::Reply set_firm_settings(DbState& state, const host::CommandArgs& args) {
    return with_fields(
        state, args, true,
        [](FirmControl& firm, const nlohmann::json& fields,
           const std::optional<std::string>& password) { return firm.change(fields, password); });
}

host::Reply test_firm_connection(DbState& state, const host::CommandArgs& args) {
    return with_fields(
        state, args, false,
        [](FirmControl& firm, const nlohmann::json& fields,
           const std::optional<std::string>& password) { return firm.test(fields, password); });
}

host::Reply copy_store(DbState& state, const host::CommandArgs& args) {
    auto* firm = state.firm();
    if (firm == nullptr) {
        return host::Reply::failure(std::string(no_firm_mode));
    }
    auto to = args.text("to");
    if (!to) {
        return host::Reply::failure(to.error());
    }
    if (to.value() != "server" && to.value() != "local") {
        return host::Reply::failure("copy_store needs {\"to\":\"server\"} or {\"to\":\"local\"}");
    }
    return reply_of(firm->copy(to.value()));
}

} // namespace fiskora::commands
