#pragma once

#include "host/backend/window_setup.hpp"

#include <gtk/gtk.h>

namespace fiskora::host {

// Sizes and centres the not yet shown window on the primary monitor's work area (see fit_window),
// and sets the configured minimum size.
void place_window(GtkWindow* window, const WindowConfig& config);

} // namespace fiskora::host
