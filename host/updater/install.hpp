#pragma once

#include "host/base/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fiskora::updater {

// Fails when a new file cannot be created beside `executable`
// (its folder is missing or not writable for this process).
Result<Unit> check_install_folder(const std::filesystem::path& executable);

// Replaces `executable` with `contents` atomically: a temporary file in the same
// folder is written, flushed, given the old file's mode, and renamed over it.
// On any failure the old file is left as it was.
Result<Unit> install_executable(const std::filesystem::path& executable, std::string_view contents);

} // namespace fiskora::updater
