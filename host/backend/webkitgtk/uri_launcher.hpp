#pragma once

#include <string>

namespace fiskora::host::webkitgtk {

// Opens an address with the system's default handler for its scheme (GIO, no
// shell). "" on success, else GIO's message.
std::string launch_default_for_uri(const std::string& uri);

} // namespace fiskora::host::webkitgtk
