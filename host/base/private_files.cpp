#include "private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fiskora::host {
namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

} // namespace

std::error_code make_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), ec);
    }
    // Made with 0700 at once, so it is never open to others, not even briefly.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return last_error();
    }
    if (::chmod(folder.c_str(), 0700) != 0) {
        return last_error();
    }
    return {};
}

std::error_code make_private_file(const std::filesystem::path& file, bool create) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    const int fd = ::open(file.c_str(), flags, 0600);
    if (fd < 0) {
        return errno == ENOENT && !create ? std::error_code() : last_error();
    }
    std::error_code ec;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) != 0600 &&
        ::fchmod(fd, 0600) != 0) {
        ec = last_error();
    }
    ::close(fd);
    return ec;
}

} // namespace fiskora::host
