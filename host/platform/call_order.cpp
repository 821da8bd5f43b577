#include "call_order.hpp"

#include <exception>
#include <utility>

namespace fiskora::host {

CallOrder::CallOrder(PostToMain post_to_main)
    : post_to_main_(std::move(post_to_main)), worker_([this] { run(); }) {}

CallOrder::~CallOrder() {
    stop();
}

void CallOrder::command(std::function<Reply()> work, std::function<void(Reply)> respond) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return;
    }
    push([this, work = std::move(work), respond = std::move(respond)]() mutable {
        Reply reply;
        try {
            reply = work();
        } catch (const std::exception& e) {
            reply = Reply::failure(e.what());
        }
        post_to_main_([respond = std::move(respond), reply = std::move(reply)]() mutable {
            respond(std::move(reply));
        });
    });
}

void CallOrder::on_main(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return;
    }
    // The worker waits until fn has run, so a later command sees what it did
    // (a listener registered, say), as when every call ran on the main thread.
    push([this, fn = std::move(fn)]() mutable {
        auto done = std::make_shared<bool>(false);
        post_to_main_([this, fn = std::move(fn), done]() mutable {
            fn();
            std::lock_guard lock(mutex_);
            *done = true;
            wake_.notify_all();
        });
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this, &done] { return *done || stopping_; });
    });
}

// Called with mutex_ held.
void CallOrder::push(std::function<void()> task) {
    queue_.push_back(std::move(task));
    work_or_stop_.store(true, std::memory_order_release);
    wake_.notify_one();
}

void CallOrder::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        work_or_stop_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
        worker_.join();
    }
}

void CallOrder::run() {
    for (;;) {
        // Awake for a moment first; a call that comes meanwhile is taken
        // without the sleep and wake-up.
        const auto until = std::chrono::steady_clock::now() + idle_spin;
        while (!work_or_stop_.load(std::memory_order_acquire) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
            work_or_stop_.store(!queue_.empty(), std::memory_order_relaxed);
        }
        task();
    }
}

} // namespace fiskora::host
