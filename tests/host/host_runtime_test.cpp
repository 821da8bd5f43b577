// The host's start-up order, bridge, events, plugins and close guard on the
// stub backend: no display, no GTK.
#include "host/base/logger.hpp"
#include "host/platform/app_plugin.hpp"
#include "host/platform/host_runtime.hpp"
#include "host/platform/process_plugin.hpp"
#include "src/app/log_plugin.hpp"
#include "src/app/page_load_hook.hpp"
#include "tests/host/stub_backend.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fiskora::host {
namespace {

using testing::StubBackend;

// Notes the order in which the host initialises it and what it is told.
class OrderPlugin : public Plugin {
public:
    // The plugins of a test share one journal by reference, which puts their entries in a single
    // order. The journal must outlive the registry's use of them.
    OrderPlugin(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    std::string_view name() const override { return name_; }
    void init(HostServices&) override { journal_.push_back("init " + name_); }
    // Takes no call, so it can be registered beside other plugins without answering for them.
    bool handle(OpCall&) override { return false; }
    void listeners_changed(std::string_view event, bool listening) override {
        journal_.push_back(name_ + (listening ? " +" : " -") + std::string(event));
    }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

// A typed null pointer, since std::span's pointer-and-count constructor does not accept a bare
// nullptr. With a count of zero it makes an empty asset list.
const EmbeddedAsset* no_assets = nullptr;

// One host set-up on the stub backend. A test adds plugins and sets `backend.on_window` first,
// then calls run, which blocks until the loop ends; assertions on the replies follow. Reply
// callbacks capture `this`, so the object must stay in place for the whole run.
struct HostRun {
    StubBackend backend;
    PluginRegistry plugins;
    HostConfig config;
    std::vector<std::pair<std::string, Reply>> replies; // in the order the page got them
    std::vector<std::size_t> evaluated_at_reply;        // scripts the page had run by then

    HostRun() {
        config.app_name = "fiskora";
        config.window.title = "Fiskora";
        config.on_page_load = app::page_load_hook;
        config.assets = std::span<const EmbeddedAsset>(no_assets, 0);
    }

    // Sends a message as the page's channel would; its reply is recorded
    // under `label`, on the main loop.
    void send(const std::string& label, const std::string& message) {
        backend.client().on_message(message, [this, label](Reply reply) {
            EXPECT_EQ(std::this_thread::get_id(), backend.main_thread) << label;
            replies.emplace_back(label, std::move(reply));
            // Grows in step with `replies`, so index i in both lists is the same reply. It lets a
            // test tell whether a script ran before or after that reply.
            evaluated_at_reply.push_back(backend.evaluated.size());
        });
    }

    int run(CommandDispatcher commands) {
        const int code = run_host(backend, config, plugins, std::move(commands));
        // A loop that never quits is ended by the stub and reported here, so a missing quit fails
        // the test instead of hanging it.
        EXPECT_FALSE(backend.timed_out) << "the host's loop did not end";
        return code;
    }
};

TEST(HostRuntime, StartsInOrderAndShowsTheWindowWhenThePageHasLoaded) {
    HostRun run;
    std::vector<std::string> journal;
    run.plugins.add(std::make_unique<OrderPlugin>("first", journal));
    run.plugins.add(std::make_unique<OrderPlugin>("second", journal));
    run.backend.on_window = [&](StubBackend& backend) {
        journal.push_back("window");
        auto& page = backend.client();
        page.on_load(PageLoadEvent::started);
        EXPECT_EQ(backend.shown, 0);
        page.on_load(PageLoadEvent::finished);
        EXPECT_EQ(backend.shown, 1);
        backend.quit();
    };
    EXPECT_EQ(run.run(nullptr), 0);

    EXPECT_EQ(journal, (std::vector<std::string>{"init first", "init second", "window"}));
    // The load starts the web process, so it comes before the window and the plugins' start.
    EXPECT_EQ(run.backend.calls,
              (std::vector<std::string>{"create_view", "load_page", "create_window"}));
    ASSERT_TRUE(run.backend.setup);
    // The host adds its operations on the window after the program's plugins.
    const auto names = run.plugins.names();
    EXPECT_EQ(std::vector<std::string_view>(names.end() - 3, names.end()),
              (std::vector<std::string_view>{"window", "dialog", "print"}));
    // The bridge script runs on the backend's channel and names no backend's handlers.
    const auto& scripts = run.backend.setup->start_scripts;
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_NE(scripts[0].find("var transport = (stubChannel());"), std::string::npos);
    EXPECT_EQ(scripts[0].find("messageHandlers"), std::string::npos);
    EXPECT_NE(scripts[0].find(R"(location.protocol === "fiskora:")"), std::string::npos);
}

TEST(HostRuntime, ServesAssetsWithTheContentSecurityPolicy) {
    HostRun run;
    const std::uint8_t empty_brotli[] = {0x3b}; // an empty Brotli stream
    const EmbeddedAsset assets[] = {{"/index.html", empty_brotli}};
    run.config.assets = assets;
    std::optional<SchemeResponse> page;
    std::optional<SchemeResponse> missing_route;
    run.backend.on_window = [&](StubBackend& backend) {
        // The responses are kept in optionals outside the lambda and checked after the run, where
        // an empty one means the asset was not served.
        page = backend.client().serve("/");
        missing_route = backend.client().serve("/settings/ticker");
        backend.quit();
    };
    run.run(nullptr);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
    ASSERT_EQ(page->headers.size(), 1u);
    EXPECT_EQ(page->headers[0].first, "Content-Security-Policy");
    EXPECT_NE(page->headers[0].second.find("frame-src 'none'"), std::string::npos);
    EXPECT_NE(page->headers[0].second.find("connect-src 'self'"), std::string::npos);
    // No inline script runs, not even in a srcdoc frame.
    EXPECT_NE(page->headers[0].second.find("script-src 'self';"), std::string::npos);
    ASSERT_TRUE(missing_route); // falls back to the page
    // A route without an asset of its own gets the same headers as the page, so the policy holds
    // there too.
    EXPECT_EQ(missing_route->headers, page->headers);
}

TEST(HostRuntime, CommandsRunOnOneWorkerAndEverythingComesBackInArrivalOrder) {
    HostRun run;
    run.plugins.add(std::make_unique<AppPlugin>("0.0.2", "com.fiskora.desk"));
    // Filled on the worker thread without a lock and read only after run has returned.
    std::vector<std::thread::id> command_threads;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    auto commands = [&](std::string_view name, const nlohmann::json&) -> Reply {
        // A second command entering while one is inside raises the count to 2 and sets the flag.
        if (++running > 1) {
            overlapped = true;
        }
        command_threads.push_back(std::this_thread::get_id());
        if (name == "slow") {
            // Holds the worker while later calls arrive; the loop keeps running.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Lowered before the throw below; otherwise "fails" would leave the count at 1 and "fast"
        // would look like an overlap.
        --running;
        if (name == "fails") {
            throw std::runtime_error("database is locked");
        }
        return Reply::success("\"" + std::string(name) + "\"");
    };
    bool loop_ran_during_slow = false;
    run.backend.on_window = [&](StubBackend& backend) {
        run.send("slow", R"({"cmd":"slow"})");
        run.send("version", R"({"cmd":"plugin:app|version"})");
        run.send("fails", R"({"cmd":"fails"})");
        run.send("bad", R"({"cmd":""})");
        run.send("fast", R"({"cmd":"fast"})");
        // Runs on the loop while the worker is still in "slow".
        backend.post_to_main([&] { loop_ran_during_slow = run.replies.size() == 1; });
    };
    // Ends the loop once the five replies are in.
    run.backend.on_window = [&, send_all = run.backend.on_window](StubBackend& backend) {
        // The init capture copied the earlier handler before this lambda replaced it, so this
        // sends the messages and does not call itself.
        send_all(backend);
        backend.quit_when([&] { return run.replies.size() == 5; });
    };
    run.run(commands);

    std::vector<std::string> order;
    for (const auto& [label, reply] : run.replies) {
        order.push_back(label);
    }
    // The malformed message is answered at once; the others keep their order,
    // the host operation included, although it needs no worker.
    EXPECT_EQ(order, (std::vector<std::string>{"bad", "slow", "version", "fails", "fast"}));
    // Indexes follow the order in which replies arrived, not the order of sending: 0 is "bad", 1
    // "slow", 2 "version", 3 "fails" and 4 "fast".
    EXPECT_EQ(run.replies[0].second.body, "Invalid bridge message: missing command name");
    EXPECT_EQ(run.replies[2].second.body, R"("0.0.2")");
    EXPECT_FALSE(run.replies[3].second.ok);
    // An exception from a command becomes a failed reply with the exception's text as its body.
    EXPECT_EQ(run.replies[3].second.body, "database is locked");
    EXPECT_EQ(run.replies[4].second.body, R"("fast")");
    EXPECT_TRUE(loop_ran_during_slow) << "the main loop waited for the command";
    EXPECT_FALSE(overlapped);
    // Three commands reach the handler: "slow", "fails" and "fast". The version call is answered
    // by its plugin, and the malformed message is turned away earlier.
    ASSERT_EQ(command_threads.size(), 3u);
    EXPECT_NE(command_threads[0], run.backend.main_thread);
    EXPECT_EQ(command_threads[0], command_threads[1]);
    EXPECT_EQ(command_threads[1], command_threads[2]);
}

TEST(HostRuntime, LogRecordsReachThePageOnlyWhileItListensAndAfterTheReply) {
    HostRun run;
    run.plugins.add(std::make_unique<app::LogPlugin>());
    run.plugins.add(std::make_unique<EventPlugin>());
    std::vector<std::string> journal;
    run.plugins.add(std::make_unique<OrderPlugin>("watcher", journal));
    // Every command logs one record, so whether that record reaches the page depends only on who
    // is listening at the time.
    auto commands = [](std::string_view name, const nlohmann::json&) -> Reply {
        logger("fiskora_core::commands")->info("running {}", std::string(name));
        return Reply::success("null");
    };
    // The log events among the first `count` scripts the page ran.
    const auto log_events = [&](std::size_t count = SIZE_MAX) {
        std::vector<std::string> out;
        const auto& evaluated = run.backend.evaluated;
        // The default count is SIZE_MAX, so it is cut to the number of scripts that ran.
        for (std::size_t i = 0; i < std::min(count, evaluated.size()); ++i) {
            if (evaluated[i].find("log://log") != std::string::npos) {
                out.push_back(evaluated[i]);
            }
        }
        return out;
    };
    run.backend.on_window = [&](StubBackend& backend) {
        auto& page = backend.client();
        page.on_load(PageLoadEvent::started);
        page.on_page_ready();
        // Sent ahead of the listen call, so its record is logged while the page has no listener
        // and must not show up as an event.
        run.send("unheard", R"({"cmd":"unheard"})");
        run.send("listen", R"({"cmd":"plugin:event|listen","args":{"event":"log://log"}})");
        run.send("heard", R"({"cmd":"heard"})");
        // Waits for the event as well as the three replies, because the event follows the last
        // reply; stopping at the reply count could end the loop too soon.
        backend.quit_when([&] {
            if (log_events().empty() || run.replies.size() < 3) {
                return false;
            }
            // A new page load drops the old page's listeners.
            page.on_load(PageLoadEvent::started);
            return true;
        });
    };
    run.run(commands);
    // Clears the log forwarder so that records from later tests do not go to one left over from
    // this run.
    set_log_forwarder(nullptr);

    ASSERT_EQ(run.replies.size(), 3u);
    // Reply 2 is "heard". None of the scripts run by the time it arrived may be the log event its
    // command caused.
    EXPECT_TRUE(log_events(run.evaluated_at_reply[2]).empty()) << "the event came before the reply";
    const auto events = log_events();
    // Both commands logged, but only "heard" ran with a listener in place, so there is a single
    // event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(R"({"message":"running heard","level":3})"), std::string::npos);
    // The watcher is told when the first listener for the event appears and when the page load
    // removes it.
    EXPECT_EQ(journal, (std::vector<std::string>{"init watcher", "watcher +log://log",
                                                 "watcher -log://log"}));
}

TEST(HostRuntime, CloseRequestAsksThePage) {
    struct Case {
        const char* name;
        // The outer optional says whether the page answers at all, the inner one what it says. An
        // empty inner value is a guard that threw, and it closes the window just as true does.
        std::optional<std::optional<bool>> answer; // nothing: the page never answers
        bool closed;
    };
    const Case cases[] = {
        {"page agrees", std::optional<bool>(true), true},
        {"changes pending", std::optional<bool>(false), false},
        {"guard threw", std::optional<bool>(), true},
        {"hung page", std::nullopt, true},
    };
    for (const auto& c : cases) {
        HostRun run;
        run.backend.on_window = [&](StubBackend& backend) {
            backend.client().on_close_request();
            backend.client()
                .on_close_request(); // a second request while asking: no second question
            ASSERT_EQ(backend.questions.size(), 1u);
            // The question put to the page is the close guard script itself, and its answer comes
            // back through the stored callback.
            EXPECT_EQ(backend.questions[0].first, close_guard_script);
            ASSERT_EQ(backend.delayed.size(), 1u);
            EXPECT_EQ(backend.delayed[0].first, std::chrono::milliseconds(3000));
            if (c.answer) {
                backend.questions[0].second(*c.answer);
            }
            // Fired in every case. After true or a thrown guard the window must not be closed a
            // second time, after false it must stay open, and without an answer this is what
            // closes it.
            backend.fire_delayed(); // the time limit passes: decides only when unanswered
            // A refusal ends the pending question, so a later close request asks afresh instead of
            // being swallowed like the repeated one above.
            if (!c.closed) {
                // Asked again later, the page now agrees.
                backend.client().on_close_request();
                ASSERT_EQ(backend.questions.size(), 2u);
                EXPECT_EQ(backend.closed, 0) << c.name;
                backend.questions[1].second(true);
            }
        };
        // No quit is called in this test: closing the window is what ends the loop, with exit code
        // 0.
        EXPECT_EQ(run.run(nullptr), 0);
        EXPECT_EQ(run.backend.closed, 1) << c.name;
    }
}

TEST(HostRuntime, WindowQueriesAndExitGoThroughTheBackend) {
    HostRun run;
    run.plugins.add(std::make_unique<ProcessPlugin>("/opt/fiskora", std::vector<std::string>{}));
    run.backend.window = WindowState{10, 20, 1400, 918, 1400, 918, 2, "Fiskora"};
    run.backend.on_window = [&](StubBackend&) {
        run.send("size", R"({"cmd":"plugin:window|inner_size"})");
        run.send("title", R"({"cmd":"plugin:window|title"})");
        run.send("maximize", R"({"cmd":"plugin:window|internal_toggle_maximize"})");
        // The code given here becomes the return value of run_host, and the call itself is still
        // answered before the loop ends.
        run.send("exit", R"({"cmd":"plugin:process|exit","args":{"code":3}})");
    };
    EXPECT_EQ(run.run(nullptr), 3);
    ASSERT_EQ(run.replies.size(), 4u);
    // The size is reported in physical pixels: 1400 by 918 at scale 2 gives 2800 by 1836. Keys
    // come out in alphabetical order, so height is first.
    EXPECT_EQ(run.replies[0].second.body, R"({"height":1836,"width":2800})");
    EXPECT_EQ(run.replies[1].second.body, R"("Fiskora")");
    EXPECT_TRUE(run.backend.window.maximized);
    EXPECT_TRUE(run.replies[3].second.ok);
}

} // namespace
} // namespace fiskora::host
