#pragma once

#include "host/base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

// Reading a file the user chose for an import.
namespace fiskora::importing {

// The bytes of `path`; `name` (the file's name) starts every error text. A
// file above `max_bytes` is refused by its size before a byte is read, and an
// empty file is refused too.
Result<std::string> read_import_file(const std::filesystem::path& path, const std::string& name,
                                     std::uintmax_t max_bytes);

} // namespace fiskora::importing
