#pragma once

#include "host/base/reply.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace fiskora::host {

// Keeps the page's calls in the order they arrived while the commands run
// off the main thread. One worker thread takes the calls one at a time: a
// command runs there (the worker is the only thread that touches the
// store's connection) and its reply is posted to the main thread; a host
// operation is run on the main thread when it is reached, and the next call
// waits for it to have run. So calls take effect in the order they came, and
// whatever the page sees back (replies, and what is posted with on_main)
// keeps that order, while the window never waits for the store.
class CallOrder {
public:
    using PostToMain = std::function<void(std::function<void()>)>;

    // `post_to_main` must run its functions on the main thread in the order posted.
    explicit CallOrder(PostToMain post_to_main);
    ~CallOrder(); // stop()
    CallOrder(const CallOrder&) = delete;
    CallOrder& operator=(const CallOrder&) = delete;

    // Runs `work` on the worker after every earlier call; `respond` gets its
    // reply on the main thread.
    void command(std::function<Reply()> work, std::function<void(Reply)> respond);
    // Runs `fn` on the main thread after every earlier call has been
    // answered; later calls wait until it has run.
    void on_main(std::function<void()> fn);

    // Lets the running call finish, drops the waiting ones and ends the
    // worker. Nothing runs on the worker afterwards.
    void stop();

    // How long the worker stays awake for the next call before it sleeps:
    // the page's calls come in runs, and waking a sleeping thread takes
    // longer than a small command.
    static constexpr std::chrono::microseconds idle_spin{1000};

private:
    void run();
    void push(std::function<void()> task);

    PostToMain post_to_main_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::atomic<bool> work_or_stop_{false}; // queue_ not empty, or stopping_
    std::thread worker_;
};

} // namespace fiskora::host
