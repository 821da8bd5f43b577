#include "src/app/live_refresh.hpp"
#include "stores.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace fiskora::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A host whose main loop is the test's own thread: what is posted waits in
// a queue until the test runs it; each event remembers the thread it was
// sent on.
class QueuedServices : public host::HostServices {
public:
    void post_to_main(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    void emit(std::string_view event, std::string payload) override {
        emitted.push_back({std::string(event), json::parse(payload), std::this_thread::get_id()});
    }
    void exit(int) override {}

    // Runs what was posted until an event came, for up to `patience`.
    bool run_until_emitted(std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (emitted.empty() && std::chrono::steady_clock::now() < deadline) {
            std::deque<std::function<void()>> ready;
            {
                std::lock_guard lock(mutex_);
                ready.swap(queue_);
            }
            for (auto& fn : ready) {
                fn();
            }
            std::this_thread::sleep_for(2ms);
        }
        return !emitted.empty();
    }

    struct Emitted {
        std::string event;
        json payload;
        std::thread::id thread;
    };
    std::vector<Emitted> emitted; // only touched on the test's thread

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// The store the program opened before the host was up is watched once the
// host is; another program's save reaches the page through the main loop,
// never straight from the listener's thread.
TEST(LiveRefreshPlugin, AStoreOpenedBeforeTheHostIsWatchedAndToldOnTheMainThread) {
    AnyStore store(StoreKind::server);
    auto opened = server::ServerStore::open(store.uri(), db::origin_app);
    ASSERT_TRUE(opened.ok()) << opened.error();
    app::LiveRefreshPlugin plugin;
    plugin.watch(opened.value());
    EXPECT_FALSE(plugin.listening());

    QueuedServices services;
    plugin.init(services);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!plugin.listening() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(plugin.listening());

    const auto month = store.ok("create_entity",
                                {{"input", {{"entity_type", "spt_ppn"}, {"data", {{"ppn", 1}}}}}});
    ASSERT_TRUE(services.run_until_emitted(5s));
    ASSERT_EQ(services.emitted.size(), 1u);
    EXPECT_EQ(services.emitted[0].event, "store://changed");
    EXPECT_EQ(services.emitted[0].payload["entities"][0]["id"], month["id"]);
    EXPECT_EQ(services.emitted[0].thread, std::this_thread::get_id());

    // Back on the local file: nothing is watched any more.
    plugin.watch(nullptr);
    EXPECT_FALSE(plugin.listening());
}

} // namespace
} // namespace fiskora::testing
