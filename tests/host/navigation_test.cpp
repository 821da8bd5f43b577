#include "host/platform/navigation.hpp"

#include <gtest/gtest.h>

namespace fiskora::host {
namespace {

using enum NavigationDecision;

struct Case {
    const char* url;
    NavigationDecision expected;
};

TEST(Navigation, DecisionTable) {
    const Case cases[] = {
        {"http://localhost:1420/", allow},
        {"http://127.0.0.1:8080/any/path?q=1", allow},
        {"https://localhost/settings", allow},
        {"http://[::1]:3000/x", allow},
        {"http://[::1]/", allow},
        {"ws://localhost:9000/socket", allow}, // scheme does not matter on a local host
        {"fiskora://localhost/index.html", allow},
        {"fiskora:whatever", allow},
        {"https://example.com/page", open_externally},
        {"HTTPS://Example.COM/Path", open_externally},
        {"http://localhost.example.com/", open_externally},
        {"http://127.0.0.2/", open_externally},
        {"http://user:pw@example.com/", open_externally},
        {"http://localhost@example.com/", open_externally}, // userinfo is not the host
        {"mailto:someone@example.com", open_externally},
        {"tel:+62211234567", open_externally},
        {"ftp://example.com/file", allow},
        {"about:blank", allow},
        {"data:text/html,hi", allow},
        {"blob:fiskora://localhost/1234", allow},
        // A dropped file must not replace the page.
        {"file:///etc/passwd", refuse},
        {"FILE://localhost/home/u/laporan.html", refuse},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decide_navigation(parse_url_parts(c.url), "fiskora", "localhost"), c.expected)
            << c.url;
    }
}

TEST(Navigation, ParsesSchemeAndHost) {
    const auto parts = parse_url_parts("HTTP://User@WWW.Example.com:8080/a?b#c");
    EXPECT_EQ(parts.scheme, "http");
    EXPECT_EQ(parts.host, "www.example.com");
    EXPECT_EQ(parse_url_parts("http://[::1]:80/").host, "[::1]");
    EXPECT_EQ(parse_url_parts("mailto:a@b.c").host, "");
    EXPECT_EQ(parse_url_parts("not a url").scheme, "");
}

} // namespace
} // namespace fiskora::host
