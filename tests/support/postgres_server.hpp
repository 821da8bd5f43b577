#pragma once

#include "tests/support/temp_dir.hpp"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fiskora::testing {

// A private PostgreSQL server for one test binary: initdb into a temporary
// folder, the postmaster started as a child of the test (listening on a unix
// socket in that folder only, no TCP), stopped and removed when the object
// goes. The postmaster is told to quit when the test process dies, so a
// crashed test leaves no server behind. Running as root, the server runs as
// `nobody` (initdb refuses root).
// What a test may ask of its server beyond the private socket: TCP on
// 127.0.0.1 (a free port is picked), pg_hba.conf lines placed before the
// default ones (the first line that matches decides), TLS with a
// self-signed certificate for 127.0.0.1 and localhost (certificate_file()).
struct PostgresOptions {
    bool tcp = false;
    std::vector<std::string> hba_lines = {};
    bool tls = false;
};

class PostgresServer {
public:
    static constexpr const char* admin = "fiskora_admin";

    explicit PostgresServer(PostgresOptions options = {}) : options_(std::move(options)) {
        bin_ = find_bin();
        if (::geteuid() == 0) {
            const passwd* entry = ::getpwnam("nobody");
            if (entry == nullptr) {
                throw std::runtime_error("no user nobody to run the test server as");
            }
            uid_ = entry->pw_uid;
            gid_ = entry->pw_gid;
            if (::chown(dir_.path().c_str(), uid_, gid_) != 0) {
                throw std::runtime_error("cannot hand the server folder to nobody");
            }
        }
        data_ = dir_.path() / "data";
        const auto log = dir_.path() / "initdb.log";
        const int status =
            run_as_server_user({(bin_ / "initdb").string(), "-D", data_.string(), "-U", admin,
                                "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"},
                               log, /*wait=*/true);
        if (status != 0) {
            throw std::runtime_error("initdb failed: " + read(log));
        }
        configure();
        start();
    }

    // The folder of the server's unix socket (trust: any role, no password).
    const std::filesystem::path& socket_folder() const { return dir_.path(); }

    // The port of the TCP listener (tcp), also the socket's number.
    int port() const { return port_; }

    // The server's certificate (tls), which is its own authority too.
    std::filesystem::path certificate_file() const { return data_ / "server.crt"; }

    // Starts the server on its data (again, after stop()); returns once it
    // accepts connections.
    void start() {
        if (postmaster_ > 0) {
            return;
        }
        std::vector<std::string> argv = {(bin_ / "postgres").string(),
                                         "-D",
                                         data_.string(),
                                         "-k",
                                         dir_.path().string(),
                                         "-p",
                                         std::to_string(port_),
                                         "-c",
                                         options_.tcp ? "listen_addresses=127.0.0.1"
                                                      : "listen_addresses=",
                                         "-c",
                                         "fsync=off"};
        if (options_.tls) {
            argv.insert(argv.end(), {"-c", "ssl=on"});
        }
        postmaster_ = run_as_server_user(argv, dir_.path() / "server.log", /*wait=*/false);
        wait_until_ready();
    }

    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Fast shutdown: open sessions are ended, the server exits cleanly.
    void stop() {
        if (postmaster_ <= 0) {
            return;
        }
        ::kill(postmaster_, SIGINT);
        int status = 0;
        ::waitpid(postmaster_, &status, 0);
        postmaster_ = -1;
    }

    bool running() const { return postmaster_ > 0; }

    // A connection string for `database` as `user` over the private socket.
    std::string uri(const std::string& database, const std::string& user = admin) const {
        return "host=" + dir_.path().string() + " port=" + std::to_string(port_) +
               " dbname=" + database + " user=" + user;
    }

    // Runs SQL as the administrator in `database`; throws with the server's text on failure.
    void admin_sql(const std::string& sql, const std::string& database = "postgres") const {
        PGconn* conn = PQconnectdb(uri(database).c_str());
        std::string error;
        if (PQstatus(conn) != CONNECTION_OK) {
            error = PQerrorMessage(conn);
        } else {
            PGresult* result = PQexec(conn, sql.c_str());
            const auto status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                error = PQresultErrorMessage(result);
            }
            PQclear(result);
        }
        PQfinish(conn);
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
    }

    // A new empty database with a unique name; returns the name.
    std::string create_database() {
        const std::string name = "fsk_" + std::to_string(++databases_);
        admin_sql("CREATE DATABASE " + name);
        return name;
    }

    std::string server_log() const { return read(dir_.path() / "server.log"); }

private:
    // A free TCP port (when asked for TCP), the extra pg_hba.conf lines and
    // the certificate, before the first start.
    void configure() {
        if (options_.tcp) {
            const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (probe < 0 ||
                ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
                throw std::runtime_error("no free port for the test server");
            }
            port_ = ntohs(address.sin_port);
            ::close(probe);
        }
        if (!options_.hba_lines.empty()) {
            const auto hba = data_ / "pg_hba.conf";
            std::string text;
            for (const auto& line : options_.hba_lines) {
                text += line + "\n";
            }
            text += read(hba);
            std::ofstream(hba, std::ios::trunc) << text;
        }
        if (options_.tls) {
            const auto key = data_ / "server.key";
            const std::string command =
                "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
                "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
                key.string() + "' -out '" + certificate_file().string() + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                throw std::runtime_error("openssl could not make the test certificate");
            }
            ::chmod(key.c_str(), 0600);
            for (const auto& file : {key, certificate_file()}) {
                if ((uid_ != 0 || gid_ != 0) && ::chown(file.c_str(), uid_, gid_) != 0) {
                    throw std::runtime_error("cannot hand the certificate to nobody");
                }
            }
        }
    }

    static std::filesystem::path find_bin() {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            if (std::filesystem::exists(entry.path() / "bin" / "postgres")) {
                found.push_back(entry.path() / "bin");
            }
        }
        if (found.empty()) {
            throw std::runtime_error("no PostgreSQL server under /usr/lib/postgresql "
                                     "(scripts/deps.sh installs postgresql-15)");
        }
        // The newest version: folders are named by major version.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::stoi(a.parent_path().filename().string()) <
                   std::stoi(b.parent_path().filename().string());
        });
        return found.back();
    }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Forks and execs argv with its output in `log`, as nobody when we are
    // root. The child asks for SIGQUIT (the server's immediate shutdown)
    // when this process dies.
    pid_t run_as_server_user(const std::vector<std::string>& argv, const std::filesystem::path& log,
                             bool wait) const {
        // Everything the child needs is made before the fork: it only calls
        // what is safe between fork and exec.
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            if (uid_ != 0 || gid_ != 0) {
                if (out >= 0) {
                    (void)::fchown(out, uid_, gid_);
                }
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0) {
                    ::_exit(126);
                }
            }
            // After the change of user, which clears the setting.
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
            if (::getppid() != parent) {
                ::_exit(125);
            }
            if (::chdir(dir_.path().c_str()) != 0) {
                ::_exit(124);
            }
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        if (!wait) {
            return pid;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    // Until the server accepts connections, or it exited, or a minute passed.
    void wait_until_ready() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        const std::string conninfo = uri("postgres");
        while (PQping(conninfo.c_str()) != PQPING_OK) {
            int status = 0;
            if (::waitpid(postmaster_, &status, WNOHANG) == postmaster_) {
                postmaster_ = -1;
                throw std::runtime_error("the test server did not start: " + server_log());
            }
            if (std::chrono::steady_clock::now() > deadline) {
                stop();
                throw std::runtime_error("the test server did not accept connections: " +
                                         server_log());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    PostgresOptions options_;
    int port_ = 5432;
    TempDir dir_;
    std::filesystem::path bin_;
    std::filesystem::path data_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t postmaster_ = -1;
    int databases_ = 0;
};

} // namespace fiskora::testing
