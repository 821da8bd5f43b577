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
        {"fiskora://localhost/index.html", allow},
        {"fiskora://localhost/", allow},
        {"about:blank", allow},
        {"https://example.com/page", open_externally},
        {"HTTPS://Example.COM/Path", open_externally},
        {"http://localhost.example.com/", open_externally},
        {"http://user:pw@example.com/", open_externally},
        {"http://localhost@example.com/", open_externally}, // userinfo is not the host
        {"mailto:someone@example.com", open_externally},
        {"tel:+62211234567", open_externally},
        // Anything else stays out of the window: local servers, data:, files.
        {"http://localhost:1420/", refuse},
        {"http://127.0.0.1:8080/any/path?q=1", refuse},
        {"http://127.0.0.2/", refuse},
        {"https://localhost/settings", refuse},
        {"http://[::1]:3000/x", refuse},
        {"http://0.0.0.0:8000/", refuse},
        {"http://app.localhost/", refuse},
        {"ws://localhost:9000/socket", refuse},
        {"fiskora:whatever", refuse},
        {"fiskora://evil/index.html", refuse},
        {"ftp://example.com/file", refuse},
        {"data:text/html,hi", refuse},
        {"DATA:text/html;base64,PGgxPmhpPC9oMT4=", refuse},
        {"blob:fiskora://localhost/1234", refuse},
        {"javascript:alert(1)", refuse},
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
