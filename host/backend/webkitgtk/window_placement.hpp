#pragma once

#include "host/backend/backend.hpp"
#include "host/backend/window_setup.hpp"

#include <gtk/gtk.h>

namespace fiskora::host {

// Sizes and centres the not yet shown window on the primary monitor's work area (see fit_window),
// and sets the configured minimum size.
void place_window(GtkWindow* window, const WindowConfig& config);

// An installed program takes the theme's icon, the one its menu entry shows;
// a program run from the build folder falls back to the embedded one.
void set_window_icon(GtkWindow* window, const WindowConfig& config);

// Where the window is, its size and its flags, as the page reads them.
WindowState window_state_of(GtkWindow* window);

} // namespace fiskora::host
