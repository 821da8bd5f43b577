#include "store_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fiskora::app {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view lock_name = "fsk.lock";
constexpr std::string_view socket_name = "fsk.sock";
constexpr std::string_view show_request = "show\n";

std::string errno_text() {
    return std::strerror(errno);
}

// The socket's address. A folder path too long for sun_path is reached
// through a descriptor of the folder, which `dir_fd` keeps open meanwhile.
Result<sockaddr_un> socket_address(const fs::path& folder, int& dir_fd) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (folder / socket_name).string();
    if (path.size() >= sizeof address.sun_path) {
        dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir_fd < 0) {
            return Error{"cannot open " + folder.string() + ": " + errno_text()};
        }
        path = "/proc/self/fd/" + std::to_string(dir_fd) + "/" + std::string(socket_name);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

StoreInstance::StoreInstance(int lock_fd, int socket_fd)
    : lock_fd_(lock_fd), socket_fd_(socket_fd), server_([this] { serve(); }) {}

StoreInstance::~StoreInstance() {
    stopping_ = true;
    ::shutdown(socket_fd_, SHUT_RDWR);
    if (server_.joinable()) {
        server_.join();
    }
    ::close(socket_fd_);
    ::close(lock_fd_); // releases the lock
}

Result<std::unique_ptr<StoreInstance>> StoreInstance::claim(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path lock_path = folder / lock_name;
    Fd lock{::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    if (lock.fd < 0) {
        return Error{"cannot open " + lock_path.string() + ": " + errno_text()};
    }
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return std::unique_ptr<StoreInstance>();
        }
        return Error{"cannot lock " + lock_path.string() + ": " + errno_text()};
    }
    // Holding the lock, any socket left there belongs to a run that ended.
    Fd dir;
    auto address = socket_address(folder, dir.fd);
    if (!address) {
        return Error{address.error()};
    }
    ::unlink(address.value().sun_path);
    Fd listener{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (listener.fd < 0 ||
        ::bind(listener.fd, reinterpret_cast<const sockaddr*>(&address.value()),
               sizeof address.value()) != 0 ||
        ::listen(listener.fd, 8) != 0) {
        return Error{"cannot listen on " + (folder / socket_name).string() + ": " +
                     errno_text()};
    }
    auto instance = std::unique_ptr<StoreInstance>(new StoreInstance(lock.fd, listener.fd));
    lock.fd = -1;
    listener.fd = -1;
    return instance;
}

void StoreInstance::on_show(std::function<void()> show) {
    std::lock_guard guard(show_mutex_);
    show_ = std::move(show);
}

void StoreInstance::serve() {
    while (!stopping_) {
        Fd client{::accept4(socket_fd_, nullptr, nullptr, SOCK_CLOEXEC)};
        if (client.fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // shut down
        }
        char buffer[16] = {};
        pollfd wait_for{client.fd, POLLIN, 0};
        if (::poll(&wait_for, 1, 2000) != 1 || ::read(client.fd, buffer, sizeof buffer - 1) <= 0 ||
            std::string_view(buffer).substr(0, show_request.size()) != show_request) {
            continue;
        }
        {
            std::lock_guard guard(show_mutex_);
            if (show_) {
                show_();
            }
        }
        (void)!::write(client.fd, "ok\n", 3);
    }
}

Result<Unit> StoreInstance::ask_first_to_show(const fs::path& folder,
                                              std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    Fd dir;
    auto address = socket_address(folder, dir.fd);
    if (!address) {
        return Error{address.error()};
    }
    for (;;) {
        Fd client{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        if (client.fd >= 0 &&
            ::connect(client.fd, reinterpret_cast<const sockaddr*>(&address.value()),
                      sizeof address.value()) == 0) {
            if (::write(client.fd, show_request.data(), show_request.size()) !=
                static_cast<ssize_t>(show_request.size())) {
                return Error{"cannot ask the running program: " + errno_text()};
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd answer{client.fd, POLLIN, 0};
            char buffer[8] = {};
            if (::poll(&answer, 1, static_cast<int>(std::max<long>(left.count(), 0))) == 1 &&
                ::read(client.fd, buffer, sizeof buffer - 1) > 0 &&
                std::string_view(buffer).starts_with("ok")) {
                return Unit{};
            }
            return Error{"the running program did not answer"};
        }
        // The first is between taking the lock and listening: try again shortly.
        if (std::chrono::steady_clock::now() >= deadline) {
            return Error{"the running program does not listen on " +
                         (folder / socket_name).string() + ": " + errno_text()};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace fiskora::app
