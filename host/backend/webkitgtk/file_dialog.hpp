#pragma once

#include "host/backend/desktop_services.hpp"

#include <gtk/gtk.h>

namespace fiskora::host::webkitgtk {

// The desktop's own file chooser (a portal where one runs), modal to `parent`.
FileDialogRunner file_dialog_runner(GtkWindow* parent);

} // namespace fiskora::host::webkitgtk
