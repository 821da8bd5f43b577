#pragma once

#include <string>
#include <string_view>

namespace fiskora::host {

// The parts of an address the navigation rule looks at. The scheme is lower
// case (as a URL parser gives it); the host keeps IPv6 brackets ("[::1]").
struct UrlParts {
    std::string scheme;
    std::string host; // empty when the address has no authority (mailto:, tel:, about:)
};

UrlParts parse_url_parts(std::string_view url);

enum class NavigationDecision {
    allow,
    // Cancel in the window and hand the address to the system's default handler.
    open_externally,
    // Cancel in the window, nothing else: a local file, a data: address or a
    // page of a local server (a link dropped on the window, for instance)
    // never replaces the page.
    refuse,
};

// `page_scheme` and `page_host` name where the embedded page is served.
NavigationDecision decide_navigation(const UrlParts& url, std::string_view page_scheme,
                                     std::string_view page_host);

} // namespace fiskora::host
