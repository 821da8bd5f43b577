#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fiskora::host {

// The script that hands one host event to the page's listeners. The payload
// is JSON text and is inserted as is (parsed once, by the page's engine).
std::string event_dispatch_script(std::string_view event, std::string_view json_payload);

// Host events wait here until the page's script is ready to take them, then
// go out in the order they were emitted. A new page load starts waiting again.
class EventQueue {
public:
    // Returns the scripts to run now (empty while the page is not ready).
    std::vector<std::string> push(std::string_view event, std::string_view json_payload);
    // The page's script is ready: the queued scripts, in order.
    std::vector<std::string> mark_ready();
    void mark_loading();
    bool ready() const { return ready_; }
    std::size_t pending() const { return pending_.size(); }

    // Bound on what waits while no page listens; the oldest go first.
    static constexpr std::size_t capacity = 1000;

private:
    bool ready_ = false;
    std::vector<std::string> pending_;
};

} // namespace fiskora::host
