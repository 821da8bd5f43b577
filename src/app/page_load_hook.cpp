/*
 * Logs and calls show_window when the view labelled "main" reports a finished load, and returns
 * early for everything else.
 */
#include "page_load_hook.hpp"

#include "host/base/logger.hpp"

namespace fiskora::app {

void page_load_hook(std::string_view label, host::PageLoadEvent event,
                    const std::function<void()>& show_window) {
    if (label != "main" || event != host::PageLoadEvent::finished) {
        return;
    }
    host::logger("fiskora_core")->info("main webview finished loading");
    show_window();
}

} // namespace fiskora::app
