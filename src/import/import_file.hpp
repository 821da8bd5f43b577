#pragma once

#include "host/base/result.hpp"
#include "src/commands/entity.hpp"
#include "src/db/db_state.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Reading a file the user chose for an import.
namespace fiskora::importing {

// The bytes of `path`; `name` (the file's name) starts every error text. A
// file above `max_bytes` is refused by its size before a byte is read, and an
// empty file is refused too.
Result<std::string> read_import_file(const std::filesystem::path& path, const std::string& name,
                                     std::uintmax_t max_bytes);

// The active client an import is for, or "Ticker not found: <id>".
Result<commands::Entity> active_client(DbState& state, const std::string& ticker_id);

// A cell or field without the blanks around it.
std::string_view trim(std::string_view text);

// A value as an error text shows it: in quotes, cut after 40 bytes.
std::string quoted(std::string_view text);

} // namespace fiskora::importing
