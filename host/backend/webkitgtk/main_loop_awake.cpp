#include "main_loop_awake.hpp"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fiskora::host::webkitgtk {
namespace {

using Clock = std::chrono::steady_clock;

// As long as the worker stays awake after a call (CallOrder::idle_spin).
constexpr std::chrono::microseconds awake_time{1000};
Clock::time_point awake_until; // main thread only

gint poll_awake(GPollFD* fds, guint count, gint timeout_ms) {
    auto now = Clock::now();
    if (timeout_ms == 0 || now >= awake_until) {
        return g_poll(fds, count, timeout_ms);
    }
    const auto start = now;
    const auto spin_until =
        timeout_ms < 0 ? awake_until
                       : std::min(awake_until, start + std::chrono::milliseconds(timeout_ms));
    while (now < spin_until) {
        const gint ready = g_poll(fds, count, 0);
        if (ready != 0) {
            return ready;
        }
        std::this_thread::yield();
        now = Clock::now();
    }
    if (timeout_ms < 0) {
        return g_poll(fds, count, -1);
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    return g_poll(fds, count, std::max<gint>(0, timeout_ms - static_cast<gint>(spent.count())));
}

} // namespace

void install_awake_poll() {
    g_main_context_set_poll_func(nullptr, &poll_awake);
}

void stay_awake() {
    awake_until = Clock::now() + awake_time;
}

} // namespace fiskora::host::webkitgtk
