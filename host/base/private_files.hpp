#pragma once

#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace fiskora::host {

// The store and the log hold client figures and names: their folders are the
// user's alone (0700) and their files too (0600), whatever the umask, and
// ones made earlier with wider modes are tightened when opened.

// Creates the folder and its missing parents, each 0700 whatever the umask,
// and sets the folder itself to 0700. Fails with operation_not_permitted when
// the folder belongs to another user.
std::error_code make_private_folder(const std::filesystem::path& folder);

// Sets an existing regular file to 0600; when `create` and nothing is there,
// creates it empty with 0600 first. Anything else (a folder, no file without
// `create`) is left alone. Fails with operation_not_permitted when the file
// belongs to another user.
std::error_code make_private_file(const std::filesystem::path& file, bool create);

// The process's umask, read once: from /proc/self/status, which leaves it
// untouched; only where that is missing by setting and restoring it, which
// is why the first call belongs at start, before any thread exists. Setting
// the umask anywhere later would let files other threads create meanwhile
// come out open to all.
mode_t process_umask();

} // namespace fiskora::host
