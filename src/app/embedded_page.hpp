#pragma once

#include "host/platform/assets.hpp"

#include <cstdint>
#include <span>

namespace fiskora::app {

// The page build's files, Brotli-compressed (generated at build time).
std::span<const host::EmbeddedAsset> embedded_page();
// The window icon, 16x16 PNG.
std::span<const std::uint8_t> window_icon_png();

} // namespace fiskora::app
