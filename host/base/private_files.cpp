#include "private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace fiskora::host {
namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

} // namespace

std::error_code make_private_folder(const std::filesystem::path& folder) {
    // Each missing folder on the way is made with 0700 at once, so none is
    // ever open to others, not even briefly, whatever the umask.
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (part.empty() || part == partial.root_path() || part == "." || part == "..") {
            continue;
        }
        if (::mkdir(partial.c_str(), 0700) == 0) {
            if (::chmod(partial.c_str(), 0700) != 0) {
                return last_error();
            }
        } else if (errno != EEXIST) {
            return last_error();
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return last_error();
    }
    if (!S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    // A folder of another user cannot be made ours; changing its mode as
    // root would still leave it theirs.
    if (info.st_uid != ::geteuid()) {
        return std::make_error_code(std::errc::operation_not_permitted);
    }
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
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
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_uid != ::geteuid()) {
            ec = std::make_error_code(std::errc::operation_not_permitted);
        } else if ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
            ec = last_error();
        }
    }
    ::close(fd);
    return ec;
}

mode_t process_umask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Umask:")) {
                try {
                    return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
                } catch (const std::exception&) {
                    break;
                }
            }
        }
        const mode_t read = ::umask(077);
        ::umask(read);
        return read;
    }();
    return mask;
}

} // namespace fiskora::host
