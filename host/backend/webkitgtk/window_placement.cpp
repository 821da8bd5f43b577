#include "window_placement.hpp"

#include "host/platform/window_fit.hpp"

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

} // namespace fiskora::host
