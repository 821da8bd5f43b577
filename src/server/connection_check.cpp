#include "connection_check.hpp"

#include "host/base/logger.hpp"
#include "src/server/schema.hpp"

#include <fmt/format.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>

namespace fiskora::server {
namespace {

using Clock = std::chrono::steady_clock;

struct Finish {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
using ConnPtr = std::unique_ptr<PGconn, Finish>;

// One connection attempt and what libpq knows of its end.
struct Attempt {
    ConnPtr conn;
    bool ok = false;
    std::string sqlstate; // of the server's refusal, when it refused
    bool needs_password = false;
    std::string message; // libpq's text, for the log
};

int milliseconds_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// With verbose errors libpq writes the server's SQLSTATE after the severity
// ("FATAL:  28P01: ..."); the last one is the attempt's (a name with several
// addresses tries each).
std::string sqlstate_of(const std::string& message) {
    static const std::regex code(":  ([0-9A-Z]{5}): ");
    std::string found;
    for (auto it = std::sregex_iterator(message.begin(), message.end(), code);
         it != std::sregex_iterator(); ++it) {
        found = (*it)[1].str();
    }
    return found;
}

Attempt attempt(const std::string& conninfo, const std::optional<std::string>& password,
                Clock::time_point deadline) {
    const auto params = pg::connect_params(conninfo, password);
    Attempt result;
    result.conn.reset(PQconnectStartParams(params.keys.data(), params.values.data(), 1));
    PGconn* conn = result.conn.get();
    if (conn == nullptr) {
        result.message = "out of memory";
        return result;
    }
    // Before the first exchange, so the server's refusal carries its code.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    auto status = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        pollfd wait{PQsocket(conn),
                    static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int left = milliseconds_left(deadline);
        const int ready = left > 0 ? ::poll(&wait, 1, left) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            result.message = "no answer from the server in time";
            return result;
        }
        status = PQconnectPoll(conn);
    }
    result.ok = status == PGRES_POLLING_OK && PQstatus(conn) == CONNECTION_OK;
    if (!result.ok) {
        result.message = PQerrorMessage(conn);
        result.sqlstate = sqlstate_of(result.message);
        result.needs_password = PQconnectionNeedsPassword(conn) != 0;
    }
    return result;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// What the server answers to PostgreSQL's request for TLS: 'S' (it offers
// TLS), 'N' (it does not), none when it could not be asked.
std::optional<char> ask_for_tls(const FirmSettings& settings, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const auto port = std::to_string(settings.port);
    if (::getaddrinfo(settings.server.c_str(), port.c_str(), &hints, &found) != 0) {
        return std::nullopt;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    // The length (8) and the code 80877103, both in network order.
    static constexpr unsigned char request[8] = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};
    for (auto* address = found; address != nullptr; address = address->ai_next) {
        Fd socket{::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                           address->ai_protocol)};
        if (socket.fd < 0) {
            continue;
        }
        if (::connect(socket.fd, address->ai_addr, address->ai_addrlen) != 0 &&
            errno != EINPROGRESS) {
            continue;
        }
        pollfd wait{socket.fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&wait, 1, milliseconds_left(deadline)) != 1 ||
            ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0 ||
            ::send(socket.fd, request, sizeof request, MSG_NOSIGNAL) != sizeof request) {
            continue;
        }
        wait = {socket.fd, POLLIN, 0};
        char answer = 0;
        if (::poll(&wait, 1, milliseconds_left(deadline)) == 1 &&
            ::recv(socket.fd, &answer, 1, 0) == 1) {
            return answer;
        }
    }
    return std::nullopt;
}

bool over_tcp(const FirmSettings& settings) {
    return !settings.server.empty() && settings.server.front() != '/' &&
           settings.server.front() != '@';
}

// Why an attempt that did not connect failed.
ServerFault failed_fault(const FirmSettings& settings, const Attempt& failed, bool had_password,
                         Clock::time_point deadline) {
    const std::string& code = failed.sqlstate;
    if (code == "28P01") {
        return ServerFault::wrong_password;
    }
    if (code == "28000" || code == "42501") {
        return ServerFault::no_access;
    }
    if (code == "3D000") {
        return ServerFault::no_database;
    }
    if (!code.empty()) {
        return ServerFault::refused;
    }
    if (failed.needs_password) {
        return had_password ? ServerFault::wrong_password : ServerFault::password_needed;
    }
    if (settings.tls != "prefer" && over_tcp(settings)) {
        const auto answer = ask_for_tls(settings, deadline);
        if (answer == 'N') {
            return ServerFault::tls_not_offered;
        }
        // The server offers TLS and the connection ended before the server
        // said anything: the handshake failed, which under verify-full is
        // the certificate check. (No second try without the check: that
        // would talk to a server that may not be the firm's.)
        if (answer == 'S' && settings.tls == "verify-full") {
            return ServerFault::certificate;
        }
    }
    return ServerFault::unreachable;
}

enum class Schema { ready, to_create, not_allowed, newer, no_access };

// The schema's state for this user: ready, to be created or upgraded by this
// user, or not to be touched by this program or this user.
Result<Schema> schema_state(const pg::Connection& conn) {
    auto exists = conn.exec("SELECT to_regclass('fiskora_schema_migrations') IS NOT NULL");
    if (!exists) {
        return Error{exists.error()};
    }
    const auto steps = static_cast<long>(migrations.size());
    if (exists.value().text(0, 0) == "t") {
        // A role outside the firm's group roles sees the tables but may not read them.
        auto readable = conn.exec("SELECT has_table_privilege('fiskora_schema_migrations', "
                                  "'SELECT') AND has_table_privilege('entities', 'SELECT')");
        if (!readable) {
            return Error{readable.error()};
        }
        if (readable.value().text(0, 0) != "t") {
            return Schema::no_access;
        }
        auto state =
            conn.exec("SELECT coalesce(max(version), 0), pg_has_role((SELECT relowner FROM "
                      "pg_class WHERE oid = 'fiskora_schema_migrations'::regclass), 'USAGE') "
                      "FROM fiskora_schema_migrations");
        if (!state) {
            return Error{state.error()};
        }
        const long version = std::stol(state.value().text(0, 0));
        if (version == steps) {
            return Schema::ready;
        }
        if (version > steps) {
            return Schema::newer;
        }
        return state.value().text(0, 1) == "t" ? Schema::to_create : Schema::not_allowed;
    }
    // The first migration makes tables and the group roles.
    auto allowed = conn.exec("SELECT coalesce(has_schema_privilege(current_schema(), 'CREATE'), "
                             "false) AND (rolsuper OR rolcreaterole) FROM pg_roles WHERE "
                             "rolname = current_user");
    if (!allowed) {
        return Error{allowed.error()};
    }
    return allowed.value().size() == 1 && allowed.value().text(0, 0) == "t" ? Schema::to_create
                                                                            : Schema::not_allowed;
}

void log_failure(const FirmSettings& settings, std::string_view what, const std::string& detail) {
    std::string line = detail;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    host::logger("fiskora_core::server")
        ->warn("Firm server {}@{}:{}/{}: {}: {}", settings.user, settings.server, settings.port,
               settings.database, what, line);
}

} // namespace

std::string fault_text(ServerFault fault, const FirmSettings& settings, int version) {
    switch (fault) {
    case ServerFault::unreachable:
        return "Server tidak dapat dihubungi. Periksa alamat, port dan jaringan kantor.";
    case ServerFault::wrong_password:
        return "Nama pengguna atau kata sandi salah.";
    case ServerFault::password_needed:
        return "Server meminta kata sandi untuk pengguna ini. Isi kata sandi lalu coba lagi.";
    case ServerFault::no_access:
        return "Pengguna ini tidak punya akses ke database " + settings.database +
               ". Minta administrator kantor memberi akses.";
    case ServerFault::no_database:
        return "Database " + settings.database + " tidak ada di server ini. Periksa nama database.";
    case ServerFault::refused:
        return "Server menolak koneksi saat ini. Coba lagi nanti atau hubungi administrator "
               "kantor.";
    case ServerFault::too_old:
        return "Versi server PostgreSQL " + version_text(version) +
               " terlalu lama. Fiskora memerlukan versi 12 atau lebih baru.";
    case ServerFault::tls_not_offered:
        return "Server tidak menawarkan koneksi aman (TLS), padahal koneksi aman diwajibkan.";
    case ServerFault::certificate:
        return "Sertifikat server tidak dapat diperiksa atau tidak cocok.";
    case ServerFault::schema_not_allowed:
        return "Database ini belum disiapkan untuk Fiskora dan pengguna ini tidak boleh "
               "menyiapkannya. Minta administrator kantor.";
    case ServerFault::schema_newer:
        return "Database ini disiapkan oleh Fiskora yang lebih baru. Perbarui Fiskora di "
               "komputer ini.";
    case ServerFault::cannot_open:
        break;
    }
    return "Database di server tidak dapat dibuka untuk Fiskora. Rinciannya ada di berkas log.";
}

std::string version_text(int server_version) {
    if (server_version >= 100000) {
        return fmt::format("{}.{}", server_version / 10000, server_version % 10000);
    }
    return fmt::format("{}.{}", server_version / 10000, server_version / 100 % 100);
}

Result<ServerCheck> check_server(const FirmSettings& settings,
                                 const std::optional<std::string>& password, int timeout_seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
    auto tried = attempt(firm_conninfo(settings, timeout_seconds), password, deadline);
    if (!tried.ok) {
        const auto fault = failed_fault(settings, tried, password.has_value(), deadline);
        log_failure(settings, "cannot connect", tried.message);
        return Error{fault_text(fault, settings)};
    }
    const int version = PQserverVersion(tried.conn.get());
    ServerCheck check;
    check.server_version = version_text(version);
    check.tls = PQsslInUse(tried.conn.get()) != 0;
    if (version < oldest_server_version) {
        log_failure(settings, "too old", "PostgreSQL " + check.server_version);
        return Error{fault_text(ServerFault::too_old, settings, version)};
    }
    // libpq takes no TLS on a local socket, whatever sslmode says.
    if (settings.tls != "prefer" && !check.tls) {
        log_failure(settings, "no TLS", "the connection is not encrypted");
        return Error{fault_text(ServerFault::tls_not_offered, settings)};
    }
    const pg::Connection conn(tried.conn.release());
    auto schema = schema_state(conn);
    if (!schema) {
        log_failure(settings, "cannot read the schema state", schema.error());
        return Error{fault_text(ServerFault::cannot_open, settings)};
    }
    struct Refusal {
        Schema state;
        ServerFault fault;
        const char* why;
    };
    for (const auto& refusal :
         {Refusal{Schema::not_allowed, ServerFault::schema_not_allowed,
                  "missing or old, and this role may not migrate it"},
          Refusal{Schema::newer, ServerFault::schema_newer, "made by a newer program"},
          Refusal{Schema::no_access, ServerFault::no_access,
                  "this role may not read the tables (not in fiskora_consultants)"}}) {
        if (schema.value() == refusal.state) {
            log_failure(settings, "schema", refusal.why);
            return Error{fault_text(refusal.fault, settings)};
        }
    }
    check.schema_ready = schema.value() == Schema::ready;
    return check;
}

Result<std::shared_ptr<ServerStore>> open_firm_store(const FirmSettings& settings,
                                                     const std::optional<std::string>& password,
                                                     std::string_view origin, int timeout_seconds) {
    if (auto checked = check_server(settings, password, timeout_seconds); !checked) {
        return Error{checked.error()};
    }
    auto opened = ServerStore::open(firm_conninfo(settings, timeout_seconds), origin, password);
    if (!opened) {
        log_failure(settings, "cannot open the store", opened.error());
        return Error{opened.error() == pg::connection_lost_message
                         ? fault_text(ServerFault::unreachable, settings)
                         : fault_text(ServerFault::cannot_open, settings)};
    }
    return opened;
}

} // namespace fiskora::server
