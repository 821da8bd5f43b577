#pragma once

#include "host/platform/print_plugin.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace fiskora::host::webkitgtk {

// Prints what the view shows (its print style sheet) on A4 landscape.
Printer view_printer(WebKitWebView* view, GtkWindow* parent);

} // namespace fiskora::host::webkitgtk
