/*
 * Turns host events into script text and holds that text while the page cannot take it. The queue
 * runs nothing itself: `push` and `mark_ready` return the scripts that the caller must evaluate,
 * in the order given.
 */
#include "events.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::host {

std::string event_dispatch_script(std::string_view event, std::string_view json_payload) {
    // The `&&` makes the script do nothing where the bridge object is absent.
    std::string script = "window.__FISKORA__&&window.__FISKORA__.__dispatch(";
    // Dumping the name as JSON quotes and escapes it, so a quote in it cannot end the literal.
    script += nlohmann::json(std::string(event)).dump();
    script += ',';
    script += json_payload.empty() ? std::string_view("null") : json_payload;
    script += ')';
    return script;
}

std::vector<std::string> EventQueue::push(std::string_view event, std::string_view json_payload) {
    auto script = event_dispatch_script(event, json_payload);
    if (ready_) {
        return {std::move(script)};
    }
    // With 1000 scripts waiting, the next one pushes out the oldest.
    if (pending_.size() >= capacity) {
        pending_.erase(pending_.begin());
    }
    pending_.push_back(std::move(script));
    return {};
}

std::vector<std::string> EventQueue::mark_ready() {
    ready_ = true;
    // The exchange leaves the queue empty, so a second ready signal repeats nothing.
    return std::exchange(pending_, {});
}

void EventQueue::mark_loading() {
    ready_ = false;
}

} // namespace fiskora::host
