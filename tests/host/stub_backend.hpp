#pragma once

#include "host/backend/backend.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fiskora::host::testing {

// A backend without a display: its main loop is a queue of functions run on
// the thread that calls run(); the window is a record of what was asked of
// it. Tests drive the page's side through client().
class StubBackend : public Backend {
public:
    Result<Unit> init() override {
        calls.push_back("init");
        return Unit{};
    }
    void show_error(const std::string& title, const std::string& message) override {
        errors.emplace_back(title, message);
    }
    int ask_question(const std::string&, const std::string&,
                     const std::vector<std::string>&) override {
        return -1;
    }
    void create_view(PageSetup page, BackendClient& client) override {
        calls.push_back("create_view");
        setup = std::move(page);
        client_ = &client;
    }
    void load_page() override { calls.push_back("load_page"); }
    void create_window() override {
        calls.push_back("create_window");
        if (on_window) {
            post_to_main([this] { on_window(*this); });
        }
    }
    ChannelScript channel_script() const override { return "stubChannel()"; }

    // Runs posted work until quit() or the time limit (then `timed_out`).
    void run() override {
        main_thread = std::this_thread::get_id();
        const auto end = std::chrono::steady_clock::now() + limit;
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!posted_.wait_until(lock, end, [this] { return quit_ || !tasks_.empty(); })) {
                timed_out = true;
                return;
            }
            while (!tasks_.empty() && !quit_) {
                if (std::chrono::steady_clock::now() > end) {
                    timed_out = true;
                    return;
                }
                auto task = std::move(tasks_.front());
                tasks_.pop_front();
                lock.unlock();
                task();
                lock.lock();
            }
        }
    }
    void quit() override {
        std::lock_guard lock(mutex_);
        quit_ = true;
        posted_.notify_all();
    }
    void post_to_main(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(fn));
        posted_.notify_all();
    }
    // Kept until the test fires them (fire_delayed): tests do not wait for time.
    void post_delayed(std::chrono::milliseconds delay, std::function<void()> fn) override {
        delayed.emplace_back(delay, std::move(fn));
    }
    void fire_delayed() {
        for (auto& [delay, fn] : std::exchange(delayed, {})) {
            fn();
        }
    }

    void evaluate(const std::string& script) override { evaluated.push_back(script); }
    void evaluate_boolean(const std::string& body,
                          std::function<void(std::optional<bool>)> done) override {
        questions.emplace_back(body, std::move(done));
    }
    void show_window() override { ++shown; }
    void present_window() override {}
    void close_window() override {
        ++closed;
        quit();
    }
    WindowState window_state() const override { return window; }
    void toggle_maximize() override { window.maximized = !window.maximized; }
    // Every dialog is cancelled; every print fails: no test here needs more.
    FileDialogRunner file_dialogs() override {
        return [](const FileDialogRequest&, std::function<void(std::optional<std::string>)> done) {
            done(std::nullopt);
        };
    }
    Printer printer() override {
        return {
            [](const std::string&, std::function<void(std::string, bool)> done) {
                done("no printer", false);
            },
            [](const std::string&, std::function<void(std::string)> done) { done("no printer"); }};
    }

    std::string open_uri(const std::string& uri) override {
        opened.push_back(uri);
        return open_error;
    }
    Result<std::string> file_uri(const std::filesystem::path& path) const override {
        return "file://" + path.string(); // the real backends escape; see the backend's test
    }

    BackendClient& client() { return *client_; }

    // On the loop: checks `done` after the work posted so far, again and
    // again, and quits once it holds.
    void quit_when(std::function<bool()> done) {
        quit_check_ = std::move(done);
        post_to_main([this] { check_quit(); });
    }

    std::chrono::seconds limit{10};
    std::function<void(StubBackend&)> on_window; // runs on the loop once the window exists
    std::vector<std::string> calls;
    std::optional<PageSetup> setup;
    std::vector<std::pair<std::string, std::string>> errors;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> delayed;
    std::vector<std::string> evaluated;
    std::vector<std::pair<std::string, std::function<void(std::optional<bool>)>>> questions;
    std::vector<std::string> opened;
    std::string open_error;
    WindowState window;
    int shown = 0;
    int closed = 0;
    bool timed_out = false;
    std::thread::id main_thread;

private:
    void check_quit() {
        if (quit_check_()) {
            quit();
        } else {
            post_to_main([this] { check_quit(); });
        }
    }

    std::function<bool()> quit_check_;
    BackendClient* client_ = nullptr;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
};

} // namespace fiskora::host::testing
