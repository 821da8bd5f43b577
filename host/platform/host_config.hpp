#pragma once

#include "host/backend/window_setup.hpp"
#include "host/platform/assets.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fiskora::host {

// Where the embedded page is served: <page_scheme>://<page_host>/. The one
// place that names them.
inline constexpr std::string_view page_scheme = "fiskora";
inline constexpr std::string_view page_host = "localhost";
inline std::string page_origin() {
    return std::string(page_scheme) + "://" + std::string(page_host);
}

// Sent with every page asset. No frames and no connections beyond the page's
// own origin; scripts only from the page's own files (an inline script, also
// in a srcdoc frame, does not run). Styles may be inline: the page sets
// element styles from script.
inline constexpr std::string_view page_content_security_policy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
    "frame-src 'none'; child-src 'none'; worker-src 'self'; object-src 'none'; "
    "base-uri 'self'; form-action 'none'";

} // namespace fiskora::host
