#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fiskora::host {

// Host operations ("plugin:<group>|<op>") the page may invoke. Everything else
// is refused before any plugin sees the call.
bool operation_allowed(std::string_view full_name);

// The refusal text for an operation outside the list, or nothing when allowed.
std::optional<std::string> refuse_operation(std::string_view full_name);

// The address patterns the opener accepts: http://*, https://*, mailto:*, tel:*.
bool opener_url_allowed(std::string_view url);

} // namespace fiskora::host
