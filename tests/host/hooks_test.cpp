#include "src/app/external_navigation.hpp"
#include "src/app/page_load_hook.hpp"

#include "host/base/logger.hpp"
#include "tests/host/stub_backend.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

namespace fiskora::app {
namespace {

// Captures the log lines written while it lives.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)) {
        sink_->set_pattern("[%n][%l] %v");
        host::add_log_sink(sink_);
    }
    ~LogCapture() { host::remove_log_sink(sink_); }
    std::string text() {
        sink_->flush();
        return out_.str();
    }

private:
    std::ostringstream out_;
    spdlog::sink_ptr sink_;
};

TEST(PageLoadHook, ShowsAndLogsOnlyWhenMainFinishes) {
    struct Case {
        const char* label;
        host::PageLoadEvent event;
        bool shown;
    };
    const Case cases[] = {
        {"main", host::PageLoadEvent::finished, true},
        {"main", host::PageLoadEvent::started, false},
        {"other", host::PageLoadEvent::finished, false},
        {"Main", host::PageLoadEvent::finished, false},
    };
    for (const auto& c : cases) {
        LogCapture log;
        int shown = 0;
        page_load_hook(c.label, c.event, [&] { ++shown; });
        EXPECT_EQ(shown, c.shown ? 1 : 0) << c.label;
        EXPECT_EQ(log.text(), c.shown ? "[fiskora_core][info] main webview finished loading\n" : "")
            << c.label;
    }
}

TEST(ExternalNavigation, LogsOpensAndDeniesExternalAddressesOnly) {
    host::testing::StubBackend system;
    system.open_error = "Operation not supported"; // no desktop session: ignored
    host::OpenerPlugin opener(system);
    ExternalNavigationPlugin guard(opener);
    const auto& opened = system.opened;

    LogCapture log;
    EXPECT_TRUE(guard.allow_navigation("fiskora://localhost/ratio"));
    EXPECT_TRUE(guard.allow_navigation("about:blank"));
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(opened.empty());

    // A dropped file arrives as a navigation to its file: address, a dropped
    // link as one to its own: neither replaces the page, nor is handed on.
    EXPECT_FALSE(guard.allow_navigation("file:///home/u/laporan.html"));
    EXPECT_FALSE(guard.allow_navigation("data:text/html,<h1>x</h1>"));
    EXPECT_FALSE(guard.allow_navigation("http://127.0.0.1:8080/"));
    EXPECT_EQ(log.text(), "[fiskora_core][info] not loading a local file in the window: "
                          "file:///home/u/laporan.html\n"
                          "[fiskora_core][info] not loading a page other than the program's own "
                          "in the window: data:text/html,<h1>x</h1>\n"
                          "[fiskora_core][info] not loading a page other than the program's own "
                          "in the window: http://127.0.0.1:8080/\n");
    EXPECT_TRUE(opened.empty());

    LogCapture external;
    EXPECT_FALSE(guard.allow_navigation("HTTPS://example.com/a?b=1"));
    EXPECT_FALSE(guard.allow_navigation("tel:+62211234567"));
    EXPECT_EQ(external.text(), "[fiskora_core][info] opening external link in system browser: "
                               "HTTPS://example.com/a?b=1\n"
                               "[fiskora_core][info] opening external link in system browser: "
                               "tel:+62211234567\n");
    // The address reaches the opener as the web view gives it (lower-case scheme there).
    EXPECT_EQ(opened, std::vector<std::string>{"tel:+62211234567"});
}

} // namespace
} // namespace fiskora::app
