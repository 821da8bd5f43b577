#include "window_plugin.hpp"

#include "host/backend/backend.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::host {
namespace {

nlohmann::json size_json(int width, int height, int scale) {
    return {{"width", width * scale}, {"height", height * scale}};
}

} // namespace

bool WindowPlugin::handle(OpCall& call) {
    constexpr std::string_view window_prefix = "plugin:window|";
    constexpr std::string_view webview_prefix = "plugin:webview|";
    const std::string_view name = call.name;
    const bool webview = name.rfind(webview_prefix, 0) == 0;
    if (!webview && name.rfind(window_prefix, 0) != 0) {
        return false;
    }
    const auto state = backend_.window_state();
    const int scale = state.scale;

    nlohmann::json answer;
    if (webview) {
        const auto op = name.substr(webview_prefix.size());
        if (op == "get_all_webviews") {
            answer = nlohmann::json::array({{{"label", label_}, {"windowLabel", label_}}});
        } else if (op == "webview_size") {
            answer = size_json(state.view_width, state.view_height, scale);
        } else if (op == "webview_position") {
            answer = {{"x", 0}, {"y", 0}};
        } else {
            return false;
        }
        call.respond(Reply::success(answer.dump()));
        return true;
    }
    const auto op = name.substr(window_prefix.size());
    if (op == "get_all_windows") {
        answer = nlohmann::json::array({label_});
    } else if (op == "scale_factor") {
        answer = scale;
    } else if (op == "inner_size" || op == "outer_size") {
        answer = size_json(state.width, state.height, scale);
    } else if (op == "inner_position" || op == "outer_position") {
        answer = {{"x", state.x * scale}, {"y", state.y * scale}};
    } else if (op == "title") {
        answer = state.title;
    } else if (op == "is_visible") {
        answer = state.visible;
    } else if (op == "is_resizable") {
        answer = state.resizable;
    } else if (op == "is_decorated") {
        answer = state.decorated;
    } else if (op == "is_focused") {
        answer = state.focused;
    } else if (op == "is_maximized") {
        answer = state.maximized;
    } else if (op == "is_minimized") {
        answer = state.minimized;
    } else if (op == "is_fullscreen") {
        answer = state.fullscreen;
    } else if (op == "is_always_on_top") {
        answer = state.always_on_top;
    } else if (op == "is_maximizable" || op == "is_minimizable" || op == "is_closable" ||
               op == "is_enabled") {
        answer = true;
    } else if (op == "theme") {
        answer = nullptr; // follows the system
    } else if (op == "internal_toggle_maximize") {
        backend_.toggle_maximize();
    } else {
        return false;
    }
    call.respond(Reply::success(answer.dump()));
    return true;
}

} // namespace fiskora::host
