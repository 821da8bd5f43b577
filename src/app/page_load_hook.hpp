#pragma once

#include "host/platform/host_config.hpp"

#include <functional>
#include <string_view>

namespace fiskora::app {

// Shows the window of web view "main" each time its page finishes loading
// (a reload logs again); any other view or a started load does nothing.
void page_load_hook(std::string_view label, host::PageLoadEvent event,
                    const std::function<void()>& show_window);

} // namespace fiskora::app
