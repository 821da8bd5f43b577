#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace fiskora::importing {

// Runs `aside` on a second thread while `here` runs on this one. Both have
// finished when it returns; a fault of either is thrown again here (that of
// `here` first).
template <typename Aside, typename Here> void run_beside(Aside&& aside, Here&& here) {
    std::exception_ptr aside_fault;
    std::thread helper([&] {
        try {
            aside();
        } catch (...) {
            aside_fault = std::current_exception();
        }
    });
    try {
        here();
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    if (aside_fault) {
        std::rethrow_exception(aside_fault);
    }
}

// How many parts `count` items are worth: one for each `per_thread` items, at
// most four and no more than the processor has threads.
inline std::size_t parts_for(std::size_t count, std::size_t per_thread) {
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(count / per_thread, 1, std::min<std::size_t>(4, threads));
}

// Calls work(part, from, to) for `parts` consecutive runs of [0, count), the
// first on this thread and each other on a thread of its own (or here, when no
// thread can be started). All have finished when it returns; the fault of the
// earliest part that had one is thrown again.
template <typename Work> void run_in_parts(std::size_t count, std::size_t parts, Work&& work) {
    const auto from = [&](std::size_t part) { return count * part / parts; };
    if (parts <= 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return;
    }
    std::vector<std::exception_ptr> faults(parts);
    const auto run = [&](std::size_t part) {
        try {
            work(part, from(part), from(part + 1));
        } catch (...) {
            faults[part] = std::current_exception();
        }
    };
    // Room made first: past this point only starting a thread can fail.
    std::vector<std::thread> helpers;
    helpers.reserve(parts - 1);
    std::vector<std::size_t> here; // the parts this thread runs
    here.reserve(parts);
    here.push_back(0);
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(run, part);
        } catch (const std::system_error&) {
            here.push_back(part); // no thread to be had: done here instead
        }
    }
    for (const auto part : here) {
        run(part);
    }
    for (auto& helper : helpers) {
        helper.join();
    }
    for (const auto& fault : faults) {
        if (fault) {
            std::rethrow_exception(fault);
        }
    }
}

} // namespace fiskora::importing
