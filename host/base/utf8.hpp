#pragma once

#include <string_view>

namespace fiskora::host {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool valid_utf8(std::string_view text);

} // namespace fiskora::host
