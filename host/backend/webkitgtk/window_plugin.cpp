/*
 * Answers the page's queries about the window and its web view by reading GTK state at the time of
 * the call and replying with JSON. The command prefix selects the webview or the window group, and
 * the rest of the name selects the operation. Apart from the maximize toggle, the operations
 * change nothing.
 */
#include "window_plugin.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::host::webkitgtk {
namespace {

// GTK measures in logical pixels, the reply is in device pixels: 800 by 600 at scale 2 becomes
// 1600 by 1200.
nlohmann::json size_json(int width, int height, int scale) {
    return {{"width", width * scale}, {"height", height * scale}};
}

} // namespace

// Returns false without responding when the name is not one of its own, and true after exactly one
// response.
bool WindowPlugin::handle(OpCall& call) {
    constexpr std::string_view window_prefix = "plugin:window|";
    constexpr std::string_view webview_prefix = "plugin:webview|";
    const std::string_view name = call.name;
    auto* widget = GTK_WIDGET(window_);
    const int scale = gtk_widget_get_scale_factor(widget);
    auto* gdk_window = gtk_widget_get_window(widget);
    // A window that is not yet realized has no GdkWindow; its state then counts as 0, so the
    // maximized, minimized, fullscreen and on-top queries answer false.
    const auto state =
        gdk_window != nullptr ? gdk_window_get_state(gdk_window) : static_cast<GdkWindowState>(0);

    nlohmann::json answer;
    if (name.rfind(webview_prefix, 0) == 0) {
        const auto op = name.substr(webview_prefix.size());
        if (op == "get_all_webviews") {
            answer = nlohmann::json::array({{{"label", label_}, {"windowLabel", label_}}});
        } else if (op == "webview_size") {
            answer = size_json(gtk_widget_get_allocated_width(widget),
                               gtk_widget_get_allocated_height(widget), scale);
        } else if (op == "webview_position") {
            answer = {{"x", 0}, {"y", 0}};
        } else {
            return false;
        }
        call.respond(Reply::success(answer.dump()));
        return true;
    }
    if (name.rfind(window_prefix, 0) != 0) {
        return false;
    }
    const auto op = name.substr(window_prefix.size());
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Read up front for the size and position branches; other operations ignore the values.
    gtk_window_get_position(window_, &x, &y);
    gtk_window_get_size(window_, &width, &height);
    if (op == "get_all_windows") {
        answer = nlohmann::json::array({label_});
    } else if (op == "scale_factor") {
        answer = scale;
    } else if (op == "inner_size" || op == "outer_size") {
        answer = size_json(width, height, scale);
    } else if (op == "inner_position" || op == "outer_position") {
        answer = {{"x", x * scale}, {"y", y * scale}};
    } else if (op == "title") {
        // A window without a title yields an empty string, since a null pointer must not be turned
        // into a JSON string.
        answer = gtk_window_get_title(window_) != nullptr ? gtk_window_get_title(window_) : "";
    } else if (op == "is_visible") {
        // gboolean is an int, so the comparison is what makes the JSON value true or false instead
        // of 1 or 0.
        answer = gtk_widget_get_visible(widget) == TRUE;
    } else if (op == "is_resizable") {
        answer = gtk_window_get_resizable(window_) == TRUE;
    } else if (op == "is_decorated") {
        answer = gtk_window_get_decorated(window_) == TRUE;
    } else if (op == "is_focused") {
        answer = gtk_window_is_active(window_) == TRUE;
    } else if (op == "is_maximized") {
        answer = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    } else if (op == "is_minimized") {
        answer = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    } else if (op == "is_fullscreen") {
        answer = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    } else if (op == "is_always_on_top") {
        answer = (state & GDK_WINDOW_STATE_ABOVE) != 0;
    } else if (op == "is_maximizable" || op == "is_minimizable" || op == "is_closable" ||
               op == "is_enabled") {
        answer = true;
    } else if (op == "theme") {
        answer = nullptr; // follows the system
    } else if (op == "internal_toggle_maximize") {
        // The direction comes from the state read at the start of the call. answer stays unset
        // here, so the page receives "null".
        if ((state & GDK_WINDOW_STATE_MAXIMIZED) != 0) {
            gtk_window_unmaximize(window_);
        } else {
            gtk_window_maximize(window_);
        }
    } else {
        return false;
    }
    call.respond(Reply::success(answer.dump()));
    return true;
}

} // namespace fiskora::host::webkitgtk
