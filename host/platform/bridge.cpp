#include "bridge.hpp"

#include "permissions.hpp"

#include "host/base/args.hpp"
#include "host/base/logger.hpp"

#include <exception>
#include <utility>

namespace fiskora::host {
namespace {

// Guarantees the page an answer: a plugin that drops its call without
// responding (or responds twice) cannot leave the promise hanging.
class ReplyOnce {
public:
    ReplyOnce(std::string name, std::function<void(Reply)> respond)
        : name_(std::move(name)), respond_(std::move(respond)) {}
    ReplyOnce(const ReplyOnce&) = delete;
    ReplyOnce& operator=(const ReplyOnce&) = delete;
    ~ReplyOnce() {
        if (respond_) {
            respond_(Reply::failure("Operation " + name_ + " ended without an answer"));
        }
    }
    void operator()(Reply reply) {
        if (auto respond = std::exchange(respond_, nullptr)) {
            respond(std::move(reply));
        }
    }

private:
    std::string name_;
    std::function<void(Reply)> respond_;
};

} // namespace

EnvelopeResult parse_envelope(std::string_view text) {
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return {std::nullopt, "Invalid bridge message: not a JSON object"};
    }
    Envelope envelope;
    const auto cmd = parsed.find("cmd");
    if (cmd == parsed.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
        return {std::nullopt, "Invalid bridge message: missing command name"};
    }
    envelope.cmd = cmd->get<std::string>();
    if (const auto args = parsed.find("args"); args != parsed.end() && !args->is_null()) {
        if (!args->is_object()) {
            return {std::nullopt,
                    "Invalid args for command " + envelope.cmd + ": expected an object"};
        }
        // Refused before anything copies or writes the arguments: those steps recurse.
        if (auto refused = nesting_error(envelope.cmd, *args)) {
            return {std::nullopt, std::move(*refused)};
        }
        envelope.args = std::move(*args);
    }
    if (const auto channel = parsed.find("channel");
        channel != parsed.end() && !channel->is_null()) {
        if (!channel->is_number_integer()) {
            return {std::nullopt, "Invalid bridge message: channel must be a number"};
        }
        envelope.channel = channel->get<std::int64_t>();
    }
    return {std::move(envelope), {}};
}

void PluginRegistry::add(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
}

void PluginRegistry::init_all(HostServices& services) {
    for (auto& plugin : plugins_) {
        plugin->init(services);
    }
}

void PluginRegistry::dispatch(OpCall call) {
    if (auto refusal = refuse_operation(call.name)) {
        call.respond(Reply::failure(std::move(*refusal)));
        return;
    }
    auto once = std::make_shared<ReplyOnce>(call.name, std::move(call.respond));
    call.respond = [once](Reply reply) { (*once)(std::move(reply)); };
    for (auto& plugin : plugins_) {
        try {
            if (plugin->handle(call)) {
                return;
            }
        } catch (const std::exception& e) {
            (*once)(Reply::failure(e.what()));
            return;
        }
    }
    (*once)(Reply::failure("Operation " + call.name + " is not available in this build"));
}

bool PluginRegistry::allow_navigation(std::string_view url) {
    bool allowed = true;
    for (auto& plugin : plugins_) {
        if (auto* guard = dynamic_cast<NavigationGuard*>(plugin.get())) {
            allowed = guard->allow_navigation(url) && allowed;
        }
    }
    return allowed;
}

void PluginRegistry::listeners_changed(std::string_view event, bool listening) {
    for (auto& plugin : plugins_) {
        plugin->listeners_changed(event, listening);
    }
}

std::vector<std::string_view> PluginRegistry::names() const {
    std::vector<std::string_view> out;
    for (const auto& plugin : plugins_) {
        out.push_back(plugin->name());
    }
    return out;
}

void Bridge::handle(std::string_view message, std::function<void(Reply)> respond) {
    auto parsed = parse_envelope(message);
    if (!parsed.envelope) {
        respond(Reply::failure(std::move(parsed.error)));
        return;
    }
    auto& envelope = *parsed.envelope;
    // The page shows a refusal in plain words; its technical text is kept here.
    respond = [cmd = envelope.cmd, respond = std::move(respond)](Reply reply) {
        if (!reply.ok) {
            logger("fiskora_host")->warn("{} failed: {}", cmd, reply.body);
        }
        respond(std::move(reply));
    };
    if (envelope.cmd.rfind("plugin:", 0) == 0) {
        OpCall call;
        call.name = std::move(envelope.cmd);
        call.args = std::move(envelope.args);
        if (envelope.channel) {
            call.channel = [sink = channel_sink_, id = *envelope.channel](std::string msg) {
                sink(id, std::move(msg));
            };
        }
        call.respond = std::move(respond);
        if (order_ == nullptr) {
            plugins_.dispatch(std::move(call));
        } else {
            order_->on_main([&plugins = plugins_, call = std::move(call)]() mutable {
                plugins.dispatch(std::move(call));
            });
        }
        return;
    }
    if (order_ == nullptr) {
        respond(run_command(envelope));
    } else {
        order_->command([this, envelope = std::move(envelope)] { return run_command(envelope); },
                        std::move(respond));
    }
}

Reply Bridge::run_command(const Envelope& envelope) const {
    try {
        return commands_(envelope.cmd, envelope.args);
    } catch (const std::exception& e) {
        return Reply::failure(e.what());
    } catch (...) {
        return Reply::failure("Command " + envelope.cmd + " failed");
    }
}

} // namespace fiskora::host
