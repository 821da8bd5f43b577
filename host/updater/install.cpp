#include "host/updater/install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fiskora::updater {
namespace {

std::string system_error(int error) {
    return std::strerror(error);
}

// The real file behind a link, so that the link keeps pointing at the update.
std::filesystem::path install_target(const std::filesystem::path& executable) {
    std::error_code ec;
    auto resolved = std::filesystem::canonical(executable, ec);
    return ec ? std::filesystem::absolute(executable) : resolved;
}

std::string folder_error(const std::filesystem::path& folder, int error) {
    return "cannot install the update: the folder " + folder.string() + " is not writable (" +
           system_error(error) + ")";
}

class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target)
        : path_((target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX"))
                    .string()) {
        fd_ = mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TempFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the descriptor; answers errno on failure, 0 on success.
    int close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

Result<Unit> check_install_folder(const std::filesystem::path& executable) {
    auto folder = install_target(executable).parent_path();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        return Error{folder_error(folder, errno)};
    }
    if (!S_ISDIR(st.st_mode)) {
        return Error{folder_error(folder, ENOTDIR)};
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return Error{folder_error(folder, errno)};
    }
    return Unit{};
}

Result<Unit> install_executable(const std::filesystem::path& executable,
                                std::string_view contents) {
    auto target = install_target(executable);
    auto folder = target.parent_path();
    struct stat old {};
    mode_t mode = 0755;
    bool has_old = ::stat(target.c_str(), &old) == 0;
    if (has_old) {
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Error{"cannot install the update: " + target.string() + ": " + system_error(errno)};
    }

    TempFile temp(target);
    if (temp.fd() < 0) {
        return Error{folder_error(folder, errno)};
    }
    if (int error = write_all(temp.fd(), contents)) {
        return Error{"cannot install the update: writing " + temp.path() + ": " +
                     system_error(error)};
    }
    if (has_old && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) {
        // Run as root over a user's copy: keep the file the user's.
        if (::fchown(temp.fd(), old.st_uid, old.st_gid) != 0) {
            return Error{"cannot install the update: " + system_error(errno)};
        }
    }
    if (::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0) {
        return Error{"cannot install the update: writing " + temp.path() + ": " +
                     system_error(errno)};
    }
    if (int error = temp.close()) {
        return Error{"cannot install the update: writing " + temp.path() + ": " +
                     system_error(error)};
    }
    if (::rename(temp.path().c_str(), target.c_str()) != 0) {
        return Error{"cannot install the update: replacing " + target.string() + ": " +
                     system_error(errno)};
    }
    temp.keep();
    // Make the rename itself durable; the new file is already in place, so
    // a failure here is not worth reporting.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Unit{};
}

} // namespace fiskora::updater
