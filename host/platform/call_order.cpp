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
    queue_.push_back([this, work = std::move(work), respond = std::move(respond)]() mutable {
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
    wake_.notify_one();
}

void CallOrder::on_main(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return;
    }
    // The worker waits until fn has run, so a later command sees what it did
    // (a listener registered, say), as when every call ran on the main thread.
    queue_.push_back([this, fn = std::move(fn)]() mutable {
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
    wake_.notify_one();
}

void CallOrder::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
        worker_.join();
    }
}

void CallOrder::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

} // namespace fiskora::host
