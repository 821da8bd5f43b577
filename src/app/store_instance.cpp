/*
 * Makes the first start on a folder the only one, and lets later starts reach it. claim takes the
 * file lock, then binds the socket, and hands both descriptors to an instance whose thread answers
 * requests in serve. A start that gets null from claim calls ask_first_to_show, which sends one
 * request and waits for "ok". The callback is shared between threads under show_mutex_.
 */
#include "store_instance.hpp"

#include "host/base/private_files.hpp"
#include "src/db/store.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace fiskora::app {
namespace fs = std::filesystem;
namespace {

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
    // Equality counts as too long because the terminating zero needs a byte: with a 108-byte
    // sun_path, 107 characters fit and 108 go through the descriptor.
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

// Closes its descriptor on every way out of a scope; setting fd to -1 gives the ownership away.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

// The thread starts in the initializer list, so server_ must stay the last member: serve uses the
// others at once.
StoreInstance::StoreInstance(int lock_fd, int socket_fd)
    : lock_fd_(lock_fd), socket_fd_(socket_fd), server_([this] { serve(); }) {}

StoreInstance::~StoreInstance() {
    // Set before the shutdown, which wakes a poll that may be waiting without limit, so the loop
    // then sees it and ends. The join comes before the closes because the thread still uses the
    // socket.
    stopping_ = true;
    ::shutdown(socket_fd_, SHUT_RDWR);
    if (server_.joinable()) {
        server_.join();
    }
    ::close(socket_fd_);
    ::close(lock_fd_); // releases the lock
}

Result<std::unique_ptr<StoreInstance>> StoreInstance::claim(const fs::path& folder) {
    (void)host::make_private_folder(folder); // open_store refuses a folder it cannot own
    const fs::path lock_path = folder / db::lock_file_name;
    // Close-on-exec keeps the lock out of programs started later; an inherited descriptor would
    // hold it after this process ended.
    Fd lock{::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    if (lock.fd < 0) {
        return Error{"cannot open " + lock_path.string() + ": " + errno_text()};
    }
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
        // Another holder is an expected outcome, reported as a null instance; other errors become
        // an Error.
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
    // bind fails on a path that exists, hence the unlink before it. Non-blocking, so accept4
    // cannot hang when a client has gone since poll reported it.
    Fd listener{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (listener.fd < 0 ||
        ::bind(listener.fd, reinterpret_cast<const sockaddr*>(&address.value()),
               sizeof address.value()) != 0 ||
        ::listen(listener.fd, 32) != 0) {
        return Error{"cannot listen on " + (folder / socket_name).string() + ": " + errno_text()};
    }
    auto instance = std::unique_ptr<StoreInstance>(new StoreInstance(lock.fd, listener.fd));
    // The instance owns both descriptors now; without this the guards would close them under its
    // thread.
    lock.fd = -1;
    listener.fd = -1;
    return instance;
}

void StoreInstance::on_show(std::function<void()> show) {
    // serve holds this mutex while it runs the callback, so the callback must not call on_show,
    // and replacing it waits for a running one to end.
    std::lock_guard guard(show_mutex_);
    show_ = std::move(show);
}

void StoreInstance::serve() {
    // Every connected client is waited on at once: one that connects and says
    // nothing must not hold up the next start's request.
    struct Client {
        int fd;
        std::chrono::steady_clock::time_point since;
        std::string received;
    };
    constexpr std::size_t most_clients = 64;
    constexpr auto patience = std::chrono::seconds(2);
    std::vector<Client> clients;
    auto drop = [&clients](std::size_t i) {
        ::close(clients[i].fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
    };
    while (!stopping_) {
        // Rebuilt on each pass: slot 0 is the listening socket, and client i sits in slot i + 1.
        std::vector<pollfd> waits{{socket_fd_, POLLIN, 0}};
        for (const auto& client : clients) {
            waits.push_back({client.fd, POLLIN, 0});
        }
        // Without clients it waits until something happens. With clients it wakes at least every
        // 200 ms, so a silent one is normally dropped about 2 to 2.2 seconds after it connected.
        if (::poll(waits.data(), waits.size(), clients.empty() ? -1 : 200) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // Clients first, by index from the back, so drops keep the indices valid.
        for (std::size_t i = clients.size(); i-- > 0;) {
            const auto events = waits[i + 1].revents;
            if (events == 0) {
                if (std::chrono::steady_clock::now() - clients[i].since > patience) {
                    drop(i);
                }
                continue;
            }
            char buffer[16];
            const auto got = ::read(clients[i].fd, buffer, sizeof buffer);
            // Zero means the client closed its end; an error drops it as well.
            if (got <= 0) {
                drop(i);
                continue;
            }
            clients[i].received.append(buffer, static_cast<std::size_t>(got));
            // A request may arrive in pieces: "sh" is kept until "ow\n" completes the five bytes.
            // Anything else of that length is dropped without an answer.
            if (clients[i].received.size() < show_request.size()) {
                continue;
            }
            if (std::string_view(clients[i].received).substr(0, show_request.size()) ==
                show_request) {
                std::lock_guard guard(show_mutex_);
                if (show_) {
                    show_();
                }
                (void)!::write(clients[i].fd, "ok\n", 3);
            }
            drop(i);
        }
        // Accepted after the client loop, so a new client has no slot in waits until the next
        // pass. One is taken per pass; others stay queued and poll reports them again.
        if (waits[0].revents != 0) {
            const int fd = ::accept4(socket_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) {
                    continue;
                }
                break; // shut down
            }
            // Clients are appended as they are accepted, so index 0 is the oldest.
            if (clients.size() == most_clients) {
                drop(0); // the longest silent one
            }
            clients.push_back({fd, std::chrono::steady_clock::now(), {}});
        }
    }
    for (const auto& client : clients) {
        ::close(client.fd);
    }
}

Result<Unit> StoreInstance::ask_first_to_show(const fs::path& folder,
                                              std::chrono::milliseconds wait) {
    // One deadline covers both connecting and waiting for the answer.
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
            // With a wait of 1000 ms and a connection after 300, about 700 remain for the answer.
            // A negative rest is raised to 0, since poll would take it as no limit.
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
