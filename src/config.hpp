#pragma once

#include <string_view>

// The program's fixed identity; nothing here is read at run time.
namespace fiskora::config {
inline constexpr std::string_view product_name = "fiskora";
inline constexpr std::string_view identifier = "com.fiskora.desk";
inline constexpr std::string_view window_title = "Fiskora";
} // namespace fiskora::config
