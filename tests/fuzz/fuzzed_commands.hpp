#pragma once

#include <array>
#include <string_view>

namespace fiskora::fuzz {

// Commands that write or replace files at a path from their arguments: left
// out of fuzzing, so that a run (often as root on a build machine) cannot write
// outside its store. A new command that takes a file path belongs here.
inline constexpr std::array<std::string_view, 3> file_writing_commands = {
    "export_workbook", "backup_store", "restore_store"};

inline bool fuzzed(std::string_view name) {
    for (const auto excluded : file_writing_commands) {
        if (name == excluded) {
            return false;
        }
    }
    return true;
}

} // namespace fiskora::fuzz
