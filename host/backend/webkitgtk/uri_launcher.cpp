#include "uri_launcher.hpp"

#include "gobject_ptr.hpp"

#include <gio/gio.h>

namespace fiskora::host::webkitgtk {

std::string launch_default_for_uri(const std::string& uri) {
    GError* raw = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
        return {};
    }
    GErrorPtr error(raw);
    return error ? error->message : "Failed to open " + uri;
}

} // namespace fiskora::host::webkitgtk
