#include "logger.hpp"

#include "private_files.hpp"
#include "size_limited_file_sink.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace fiskora::host {
namespace {

// Level names in capitals, as the line form wants ("WARN", not "warning").
class UpperLevelFlag final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&,
                spdlog::memory_buf_t& dest) override {
        const std::string_view name = level_name(msg.level);
        dest.append(name.data(), name.data() + name.size());
    }
    // pattern_formatter copies its custom flags through clone(); this one holds no state, so a
    // fresh object will do.
    std::unique_ptr<custom_flag_formatter> clone() const override {
        return std::make_unique<UpperLevelFlag>();
    }

private:
    static std::string_view level_name(spdlog::level::level_enum level) {
        switch (level) {
        case spdlog::level::trace:
            return "TRACE";
        case spdlog::level::debug:
            return "DEBUG";
        case spdlog::level::info:
            return "INFO";
        case spdlog::level::warn:
            return "WARN";
        default:
            return "ERROR";
        }
    }
};

// Hands records to the forwarder on its own thread. The queue and the thread
// live for the whole process on purpose: loggers may still write while static
// objects are torn down at exit.
class Forwarder {
public:
    static Forwarder& instance() {
        static auto* forwarder = new Forwarder();
        return *forwarder;
    }

    void set(std::function<void(std::string, int)> fn) {
        std::lock_guard lock(mutex_);
        // Held by shared_ptr so that run() can keep the function alive during a call even if
        // another one replaces it meanwhile.
        forward_ = std::make_shared<std::function<void(std::string, int)>>(std::move(fn));
        // One thread serves all later forwarders too. An empty function does not start it, and
        // setting one later makes push() drop records.
        if (!thread_started_ && *forward_) {
            thread_started_ = true;
            std::thread([this] { run(); }).detach();
        }
    }

    void push(std::string message, int level) {
        {
            std::lock_guard lock(mutex_);
            // Without this test the queue would grow with no thread to empty it.
            if (!forward_ || !*forward_) {
                return;
            }
            queue_.emplace_back(std::move(message), level);
        }
        ready_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::pair<std::string, int> record;
            std::shared_ptr<std::function<void(std::string, int)>> forward;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty(); });
                record = std::move(queue_.front());
                queue_.pop_front();
                // Picked up with the record, so a queued record goes to the forwarder set at this
                // moment. The call itself waits until the lock is released, because a forwarder
                // that logs comes back to push(), which takes the same mutex.
                forward = forward_;
            }
            if (forward && *forward) {
                try {
                    (*forward)(std::move(record.first), record.second);
                } catch (...) {
                    // A failing page output must not end logging.
                }
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::pair<std::string, int>> queue_;
    std::shared_ptr<std::function<void(std::string, int)>> forward_;
    bool thread_started_ = false;
};

class ForwardSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is only a view, so it is copied before another thread reads it. It is the
        // bare message, without time, target or level name.
        Forwarder::instance().push(std::string(msg.payload.data(), msg.payload.size()),
                                   log_level_number(msg.level));
    }
    void flush_() override {}
};

struct Registry {
    std::mutex mutex;
    // The forwarding sink is present from the start, so loggers made before init_logging have it
    // too.
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<ForwardSink>()};
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
};

Registry& registry() {
    static auto* instance = new Registry();
    return *instance;
}

} // namespace

int log_level_number(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::trace:
        return 1;
    case spdlog::level::debug:
        return 2;
    case spdlog::level::info:
        return 3;
    case spdlog::level::warn:
        return 4;
    // Critical records share 5 with errors, matching the ERROR name they get in the line form.
    default:
        return 5;
    }
}

std::unique_ptr<spdlog::formatter> make_line_formatter() {
    auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
    // The flag must be added before set_pattern, which resolves %* while compiling the pattern.
    formatter->add_flag<UpperLevelFlag>('*').set_pattern("[%Y-%m-%d][%H:%M:%S][%n][%*] %v");
    return formatter;
}

void add_log_sink(spdlog::sink_ptr sink) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.sinks.push_back(sink);
    for (auto& [name, log] : reg.loggers) {
        log->sinks().push_back(sink);
    }
}

void remove_log_sink(const spdlog::sink_ptr& sink) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    // Sinks are matched by pointer, so the caller must pass the same object it gave to
    // add_log_sink.
    std::erase(reg.sinks, sink);
    for (auto& [name, log] : reg.loggers) {
        std::erase(log->sinks(), sink);
    }
}

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (auto it = reg.loggers.find(target); it != reg.loggers.end()) {
        return it->second;
    }
    auto log =
        std::make_shared<spdlog::logger>(std::string(target), reg.sinks.begin(), reg.sinks.end());
    // spdlog loggers start at info, which would drop trace and debug records before a sink saw
    // them.
    log->set_level(spdlog::level::trace);
    reg.loggers.emplace(std::string(target), log);
    return log;
}

void init_logging(const std::filesystem::path& log_dir, std::string_view product_name) {
    auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    console->set_formatter(make_line_formatter());
    add_log_sink(console);
    try {
        make_private_folder(log_dir); // the file is made private by its sink
        auto file =
            std::make_shared<SizeLimitedFileSink>(log_dir / (std::string(product_name) + ".log"));
        file->set_formatter(make_line_formatter());
        add_log_sink(file);
    } catch (const std::exception& e) {
        // Without its file the program still runs; standard output keeps the records.
        logger(product_name)
            ->error("cannot open the log file in {}: {}", log_dir.string(), e.what());
    }
    // Records of libraries that use spdlog's default logger reach the same outputs.
    spdlog::set_default_logger(logger(product_name));
}

void set_log_forwarder(std::function<void(std::string message, int level)> forwarder) {
    Forwarder::instance().set(std::move(forwarder));
}

std::string log_event_payload(std::string_view message, int level) {
    nlohmann::ordered_json payload;
    // ordered_json keeps insertion order, giving {"message":"ready","level":3}.
    payload["message"] = std::string(message);
    payload["level"] = level;
    // The default handler throws on invalid UTF-8; replace substitutes U+FFFD, so a message with
    // stray bytes still goes out.
    return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace fiskora::host
