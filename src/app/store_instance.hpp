#pragma once

#include "host/base/result.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace fiskora::app {

// One program per store: the first start on a store's folder holds the lock
// `fsk.lock` in it and listens on the socket `fsk.sock` beside it; a later
// start finds the lock taken and asks the first, over the socket, to bring
// its window to the front. Keyed by the folder, so runs with their own data
// folders never meet, and no session bus is needed. fiskora-cli takes no part.
class StoreInstance {
public:
    // Holds the lock and serves requests until destroyed.
    ~StoreInstance();
    StoreInstance(const StoreInstance&) = delete;
    StoreInstance& operator=(const StoreInstance&) = delete;

    // The lock of `folder` (created when missing): an instance when this
    // process is the first, null when another process holds it.
    static Result<std::unique_ptr<StoreInstance>> claim(const std::filesystem::path& folder);

    // Asks the process holding the lock to show its window; waits up to
    // `wait` for it to listen and answer.
    static Result<Unit> ask_first_to_show(const std::filesystem::path& folder,
                                          std::chrono::milliseconds wait);

    // Called (on the serving thread) for each request; requests that arrive
    // before one is set are answered and otherwise dropped: the window shows
    // itself once its page has loaded.
    void on_show(std::function<void()> show);

private:
    StoreInstance(int lock_fd, int socket_fd);
    void serve();

    int lock_fd_;
    int socket_fd_;
    std::atomic<bool> stopping_{false};
    std::mutex show_mutex_;
    std::function<void()> show_;
    std::thread server_;
};

} // namespace fiskora::app
