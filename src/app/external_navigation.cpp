/*
 * Compares an address with the page's own scheme and host and answers whether the window may load
 * it. Only the allow decision returns true. A refused address is just logged, and whatever remains
 * goes to the opener while the window stays on its page.
 */
#include "external_navigation.hpp"

#include "host/base/logger.hpp"
#include "host/platform/host_config.hpp"
#include "host/platform/navigation.hpp"

namespace fiskora::app {

bool ExternalNavigationPlugin::allow_navigation(std::string_view url) {
    const auto decision =
        host::decide_navigation(host::parse_url_parts(url), host::page_scheme, host::page_host);
    if (decision == host::NavigationDecision::allow) {
        return true;
    }
    const std::string text(url);
    if (decision == host::NavigationDecision::refuse) {
        const auto log = host::logger("fiskora_core");
        // The scheme only picks the wording of the log line; both branches cancel the load.
        if (host::parse_url_parts(url).scheme == "file") {
            log->info("not loading a local file in the window: {}", text);
        } else {
            log->info("not loading a page other than the program's own in the window: {}", text);
        }
        return false;
    }
    host::logger("fiskora_core")->info("opening external link in system browser: {}", text);
    // A failure to open is ignored: the navigation is cancelled either way.
    (void)opener_.open_url(text);
    return false;
}

} // namespace fiskora::app
