#include "navigation.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace fiskora::host {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_scheme_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

} // namespace

UrlParts parse_url_parts(std::string_view url) {
    UrlParts parts;
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0])) ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon),
                     is_scheme_char)) {
        return parts;
    }
    parts.scheme = lower(url.substr(0, colon));
    auto rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
        return parts;
    }
    auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        parts.host =
            lower(authority.substr(0, close == std::string_view::npos ? close : close + 1));
    } else {
        parts.host = lower(authority.substr(0, authority.find(':')));
    }
    return parts;
}

NavigationDecision decide_navigation(const UrlParts& url, std::string_view page_scheme,
                                     std::string_view page_host) {
    // The window shows the program's own page and nothing else: a local
    // server, a data: or file: address (a dropped link or file) would replace
    // it with content the program does not control.
    if (url.scheme == page_scheme && url.host == page_host) {
        return NavigationDecision::allow;
    }
    // Empty, and the bridge answers nothing there.
    if (url.scheme == "about" && url.host.empty()) {
        return NavigationDecision::allow;
    }
    const std::array<std::string_view, 5> local{"localhost", "127.0.0.1", "[::1]", "0.0.0.0",
                                                page_host};
    const bool local_host = std::find(local.begin(), local.end(), url.host) != local.end() ||
                            url.host.starts_with("127.") || url.host.ends_with(".localhost");
    constexpr std::array<std::string_view, 4> external{"http", "https", "mailto", "tel"};
    if (!local_host && std::find(external.begin(), external.end(), url.scheme) != external.end()) {
        return NavigationDecision::open_externally;
    }
    return NavigationDecision::refuse;
}

} // namespace fiskora::host
