#include "window_placement.hpp"

#include "host/platform/window_fit.hpp"

#include <gio/gio.h>

namespace fiskora::host {

void place_window(GtkWindow* window, const WindowConfig& config) {
    ScreenRect area;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
    if (monitor == nullptr && display != nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor != nullptr) {
        GdkRectangle work{};
        gdk_monitor_get_workarea(monitor, &work);
        area = {work.x, work.y, work.width, work.height};
    }
    if (config.min_width > 0 || config.min_height > 0) {
        gtk_widget_set_size_request(GTK_WIDGET(window), config.min_width, config.min_height);
    }
    const auto placed =
        fit_window(config.width, config.height, config.min_width, config.min_height, area);
    gtk_window_set_default_size(window, placed.width, placed.height);
    if (area.width > 0 && area.height > 0) {
        gtk_window_move(window, placed.x, placed.y);
    } else {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
}

void set_window_icon(GtkWindow* window, const WindowConfig& config) {
    if (!config.app_id.empty() &&
        gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), config.app_id.c_str())) {
        gtk_window_set_icon_name(window, config.app_id.c_str());
    } else if (!config.icon_png.empty()) {
        auto* stream = g_memory_input_stream_new_from_data(config.icon_png.data(),
                                                           config.icon_png.size(), nullptr);
        if (auto* icon = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) {
            gtk_window_set_icon(window, icon);
            g_object_unref(icon);
        }
        g_object_unref(stream);
    }
}

WindowState window_state_of(GtkWindow* window) {
    WindowState state;
    auto* widget = GTK_WIDGET(window);
    gtk_window_get_position(window, &state.x, &state.y);
    gtk_window_get_size(window, &state.width, &state.height);
    state.scale = gtk_widget_get_scale_factor(widget);
    state.view_width = gtk_widget_get_allocated_width(widget);
    state.view_height = gtk_widget_get_allocated_height(widget);
    state.title = gtk_window_get_title(window) != nullptr ? gtk_window_get_title(window) : "";
    state.visible = gtk_widget_get_visible(widget) == TRUE;
    state.resizable = gtk_window_get_resizable(window) == TRUE;
    state.decorated = gtk_window_get_decorated(window) == TRUE;
    state.focused = gtk_window_is_active(window) == TRUE;
    auto* gdk_window = gtk_widget_get_window(widget);
    const auto flags =
        gdk_window != nullptr ? gdk_window_get_state(gdk_window) : static_cast<GdkWindowState>(0);
    state.maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    state.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
    state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    state.always_on_top = (flags & GDK_WINDOW_STATE_ABOVE) != 0;
    return state;
}

} // namespace fiskora::host
