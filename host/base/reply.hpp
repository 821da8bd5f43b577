#pragma once

#include <string>
#include <utility>

namespace fiskora::host {

// What every call from the page settles with: the result as JSON text, or a
// plain error text. The bridge hands both to the page unchanged.
struct Reply {
    bool ok = false;
    std::string body;

    static Reply success(std::string json_text) { return {true, std::move(json_text)}; }
    static Reply failure(std::string message) { return {false, std::move(message)}; }
};

} // namespace fiskora::host
