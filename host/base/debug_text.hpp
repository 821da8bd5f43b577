#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fiskora::host {

// Text between double quotes with backslash, quote and control characters
// escaped, the form log lines and argument errors quote values in.
std::string debug_quoted(std::string_view text);

// None, or Some("text") with the text quoted as above.
std::string debug_option(const std::optional<std::string_view>& text);

} // namespace fiskora::host
