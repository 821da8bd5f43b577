#pragma once

#include <filesystem>
#include <system_error>

namespace fiskora::host {

// The store and the log hold client figures and names: their folders are the
// user's alone (0700) and their files too (0600), whatever the umask, and
// ones made earlier with wider modes are tightened when opened.

// Creates the folder (and missing parents, which keep the umask's mode) and
// sets the folder itself to 0700; an existing folder is set to 0700.
std::error_code make_private_folder(const std::filesystem::path& folder);

// Sets an existing regular file to 0600; when `create` and nothing is there,
// creates it empty with 0600 first. Anything else (a folder, no file without
// `create`) is left alone.
std::error_code make_private_file(const std::filesystem::path& file, bool create);

} // namespace fiskora::host
