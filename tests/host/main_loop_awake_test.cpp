#include "host/backend/webkitgtk/main_loop_awake.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fiskora::host::webkitgtk {
namespace {

struct LoopRun {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::vector<std::string> seen;
    ~LoopRun() { g_main_loop_unref(loop); }
};

gboolean note(LoopRun& run, const char* what) {
    run.seen.emplace_back(what);
    return G_SOURCE_REMOVE;
}

// While awake the loop polls without sleeping: what another thread posts, a
// timer that falls due meanwhile, and, after the moment, what is posted to
// the sleeping loop are all still taken, in their order.
TEST(MainLoopAwake, TakesPostedWorkAndTimersWhileAwakeAndAfter) {
    install_awake_poll();
    LoopRun run;
    // Stops a loop that would never take its sources.
    const auto guard = g_timeout_add_seconds(
        10,
        +[](gpointer data) {
            auto* r = static_cast<LoopRun*>(data);
            note(*r, "guard");
            g_main_loop_quit(r->loop);
            return G_SOURCE_REMOVE;
        },
        &run);
    stay_awake();
    std::thread poster([&run] {
        g_idle_add(
            +[](gpointer data) {
                auto* r = static_cast<LoopRun*>(data);
                note(*r, "posted");
                // Falls due while the loop is still awake.
                g_timeout_add(
                    0, +[](gpointer d) { return note(*static_cast<LoopRun*>(d), "timer"); }, r);
                // Due long after the moment: the loop has gone to sleep by then.
                g_timeout_add(
                    30,
                    +[](gpointer d) {
                        auto* rr = static_cast<LoopRun*>(d);
                        std::thread([rr] {
                            g_idle_add(
                                +[](gpointer x) {
                                    auto* r3 = static_cast<LoopRun*>(x);
                                    note(*r3, "posted to the sleeping loop");
                                    g_main_loop_quit(r3->loop);
                                    return G_SOURCE_REMOVE;
                                },
                                rr);
                        }).detach();
                        return note(*rr, "late timer");
                    },
                    r);
                return G_SOURCE_REMOVE;
            },
            &run);
    });
    g_main_loop_run(run.loop);
    poster.join();
    g_source_remove(guard);
    EXPECT_EQ(run.seen, (std::vector<std::string>{"posted", "timer", "late timer",
                                                  "posted to the sleeping loop"}));
}

} // namespace
} // namespace fiskora::host::webkitgtk
