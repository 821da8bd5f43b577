#pragma once

#include "host/backend/desktop_services.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace fiskora::host::webkitgtk {

// Prints what the view shows (its print style sheet) on A4 landscape.
// Printing through the system dialog offers the page's file name and, the
// first time, the documents folder for the file printer.
Printer view_printer(WebKitWebView* view, GtkWindow* parent);

// Adds the output format the file printer's dialog leaves out (PDF, or
// PostScript for a .ps name); other printers' settings stay as they are.
void complete_file_output(GtkPrintSettings* settings, bool file_printer);

} // namespace fiskora::host::webkitgtk
