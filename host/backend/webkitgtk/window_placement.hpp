#pragma once

#include "host/platform/host_config.hpp"

#include <gtk/gtk.h>

namespace fiskora::host {

// Sizes and centres the not yet shown window on the primary monitor's work area (see fit_window),
// and sets the configured minimum size.
void place_window(GtkWindow* window, const WindowConfig& config);

} // namespace fiskora::host
