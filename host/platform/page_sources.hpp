#pragma once

#include <string_view>

// The text of the scripts in ui/bridge, compiled in by the build
// (cmake/embed_script.cmake). page_scripts.hpp gives them out ready to run.
namespace fiskora::host::page_sources {

// Names HOST_CHANNEL and PAGE_PROTOCOL, which bridge_script fills in.
extern const std::string_view bridge_script;
extern const std::string_view link_click_script;

} // namespace fiskora::host::page_sources
