#include "listener.hpp"

#include "host/base/logger.hpp"

#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fiskora::server {
namespace {

constexpr int retry_ms = 500;
constexpr int connect_wait_ms = 10'000;

using Params = std::vector<std::pair<std::string, std::string>>;

// The watched store's connection settings (its server, database, role and
// password), so that the listening connection is the same role's; the
// keepalives notice a connection whose network went away.
Result<Params> connection_params(ServerStore& store) {
    return store.with_connection([](const pg::Connection& conn) -> Result<Params> {
        PQconninfoOption* options = PQconninfo(conn.get());
        if (options == nullptr) {
            return Error{"out of memory"};
        }
        Params params;
        for (auto* option = options; option->keyword != nullptr; ++option) {
            if (option->val != nullptr && *option->val != '\0') {
                params.emplace_back(option->keyword, option->val);
            }
        }
        PQconninfoFree(options);
        const std::pair<const char*, const char*> listening[] = {
            {"application_name", "fiskora-listener"},
            {"connect_timeout", "10"},
            {"keepalives", "1"},
            {"keepalives_idle", "10"},
            {"keepalives_interval", "5"},
            {"keepalives_count", "3"},
        };
        for (const auto& [key, value] : listening) {
            std::erase_if(params,
                          [key = std::string_view(key)](const auto& p) { return p.first == key; });
            params.emplace_back(key, value);
        }
        return params;
    });
}

// Waits for `fd` to be ready for `events` or for the wake descriptor;
// false when woken (the listener stops) or the wait failed.
bool wait_for(int fd, short events, int wake_fd, int timeout_ms, bool& timed_out) {
    pollfd waits[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
    const int count = fd >= 0 ? 2 : 1;
    pollfd* first = fd >= 0 ? waits : waits + 1;
    for (;;) {
        const int ready = ::poll(first, static_cast<nfds_t>(count), timeout_ms);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        timed_out = ready == 0;
        return ready >= 0 && waits[1].revents == 0;
    }
}

// Connects without blocking the thread past a stop request; none when the
// server cannot be reached (`stopped` tells a stop request apart).
std::optional<pg::Connection> connect_listening(const Params& params, int wake_fd, bool& stopped,
                                                std::string& why) {
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : params) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg::Connection conn(PQconnectStartParams(keys.data(), values.data(), 0));
    if (!conn || PQstatus(conn.get()) == CONNECTION_BAD) {
        why = conn ? conn.message() : "out of memory";
        return std::nullopt;
    }
    auto state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) {
            why = conn.message();
            return std::nullopt;
        }
        bool timed_out = false;
        if (!wait_for(PQsocket(conn.get()), state == PGRES_POLLING_READING ? POLLIN : POLLOUT,
                      wake_fd, connect_wait_ms, timed_out)) {
            stopped = !timed_out;
            why = "no answer from the server";
            return std::nullopt;
        }
        if (timed_out) {
            why = "no answer from the server";
            return std::nullopt;
        }
        state = PQconnectPoll(conn.get());
    }
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    if (auto listen = conn.exec("LISTEN fiskora_entities"); !listen) {
        why = listen.error();
        return std::nullopt;
    }
    return conn;
}

constexpr std::string_view changed_columns =
    "SELECT e.id, e.parent_id, e.entity_type, e.updated_at, coalesce((SELECT h.changed_by FROM "
    "entity_history h WHERE h.entity_id = e.id ORDER BY h.id DESC LIMIT 1), '') ";

// The rows of a read of `changed_columns` as the page is told them; rows this
// role may not read are never among them.
Result<nlohmann::ordered_json> changed_rows(const pg::Connection& conn, const std::string& sql,
                                            std::string_view param) {
    auto rows = conn.exec(sql, {param});
    if (!rows) {
        return Error{rows.error()};
    }
    auto entities = nlohmann::ordered_json::array();
    for (int row = 0; row < rows.value().size(); ++row) {
        const auto parent = rows.value().optional_text(row, 1);
        entities.push_back({{"id", rows.value().text(row, 0)},
                            {"parent_id", parent ? nlohmann::ordered_json(*parent) : nullptr},
                            {"entity_type", rows.value().text(row, 2)},
                            {"updated_at", rows.value().text(row, 3)},
                            {"changed_by", rows.value().text(row, 4)}});
    }
    return entities;
}

// The announced rows as this role reads them now, in the order announced,
// with who wrote each last.
Result<nlohmann::ordered_json> read_changed(const pg::Connection& conn,
                                            const std::vector<std::string>& ids) {
    return changed_rows(conn,
                        std::string(changed_columns) +
                            "FROM json_array_elements_text($1::json) WITH ORDINALITY AS a(id, n) "
                            "JOIN entities e ON e.id = a.id ORDER BY a.n",
                        nlohmann::json(ids).dump());
}

// What may have been written while nobody listened: the rows written since
// `since` (a time text as the rows carry them), oldest first, at most a page's worth.
Result<nlohmann::ordered_json> read_written_since(const pg::Connection& conn,
                                                  const std::string& since) {
    return changed_rows(conn,
                        std::string(changed_columns) +
                            "FROM entities e WHERE e.updated_at >= $1 ORDER BY e.updated_at "
                            "LIMIT 1000",
                        since);
}

// Some time before now as the rows' time texts are written. The rows carry
// the writers' clocks, so the margin covers clocks a little apart; the text
// of a whole second sorts before the same second with a fraction.
std::string time_text_before_now() {
    constexpr auto clock_margin = std::chrono::minutes(5);
    const std::time_t at =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - clock_margin);
    std::tm utc{};
    ::gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
    return text;
}

} // namespace

Listener::Listener(std::shared_ptr<ServerStore> store, EmitFn emit)
    : store_(std::move(store)), emit_(std::move(emit)),
      wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] { run(); });
}

Listener::~Listener() {
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
    if (thread_.joinable()) {
        thread_.join();
    }
    ::close(wake_fd_);
}

std::unique_ptr<Listener> start_listener(std::shared_ptr<ServerStore> store, EmitFn emit) {
    return std::unique_ptr<Listener>(new Listener(std::move(store), std::move(emit)));
}

namespace {

// The ids others announced, each once, in the order heard; own_pid's are this program's own.
std::vector<std::string> others_ids(const std::vector<std::pair<int, std::string>>& heard,
                                    int own_pid) {
    std::vector<std::string> ids;
    std::set<std::string_view> seen;
    for (const auto& [pid, id] : heard) {
        if (pid != own_pid && seen.insert(id).second) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<std::pair<int, std::string>> heard_so_far(const pg::Connection& conn) {
    std::vector<std::pair<int, std::string>> heard;
    while (PGnotify* notify = PQnotifies(conn.get())) {
        heard.emplace_back(notify->be_pid, notify->extra);
        PQfreemem(notify);
    }
    return heard;
}

} // namespace

void Listener::tell_lost(std::string_view log_text) {
    host::logger("fiskora_core::db")->warn("{}", log_text);
    emit_(connection_event, R"({"connected":false})");
    lost_ = true;
    lost_since_ = time_text_before_now();
}

void Listener::tell_back(const pg::Connection& conn) {
    auto log = host::logger("fiskora_core::db");
    log->info("Live refresh: listening on the firm's server again");
    emit_(connection_event, R"({"connected":true})");
    lost_ = false;
    // Announcements made meanwhile are gone; what was written since
    // shortly before the loss is told instead.
    if (auto missed = read_written_since(conn, lost_since_); !missed) {
        log->warn("Live refresh: cannot read what changed meanwhile: {}", missed.error());
    } else if (!missed.value().empty()) {
        emit_(changed_event,
              nlohmann::ordered_json{{"entities", std::move(missed).value()}}.dump());
    }
}

std::optional<pg::Connection> Listener::connect(bool& stopped) {
    std::string why;
    if (!params_) {
        if (auto got = connection_params(*store_)) {
            params_ = std::move(got).value();
        } else {
            why = got.error();
        }
    }
    std::optional<pg::Connection> conn;
    if (params_) {
        conn = connect_listening(*params_, wake_fd_, stopped, why);
    }
    if (!conn && !stopped && !lost_) {
        tell_lost("Live refresh: cannot listen on the firm's server: " + why);
    }
    return conn;
}

void Listener::tell_changed(const pg::Connection& conn,
                            const std::vector<std::pair<int, std::string>>& heard) {
    // The store's session now is the one that made its own writes heard
    // here: it reconnects only after its connection broke, which rolled
    // back whatever it was writing.
    if (auto pid = store_->with_connection(
            [](const pg::Connection& c) -> Result<int> { return PQbackendPID(c.get()); })) {
        own_pid_ = pid.value();
    }
    const auto ids = others_ids(heard, own_pid_);
    if (ids.empty()) {
        return;
    }
    auto changed = read_changed(conn, ids);
    if (!changed) {
        if (PQstatus(conn.get()) == CONNECTION_OK) {
            host::logger("fiskora_core::db")
                ->warn("Live refresh: cannot read the changed rows: {}", changed.error());
        }
        return;
    }
    if (!changed.value().empty()) {
        emit_(changed_event,
              nlohmann::ordered_json{{"entities", std::move(changed).value()}}.dump());
    }
}

bool Listener::listen(const pg::Connection& conn) {
    for (;;) {
        // Announcements that came in with the last reply are already read.
        const auto heard = heard_so_far(conn);
        if (!heard.empty()) {
            tell_changed(conn, heard);
            if (PQstatus(conn.get()) != CONNECTION_OK) {
                return true;
            }
            continue;
        }
        bool timed_out = false;
        if (!wait_for(PQsocket(conn.get()), POLLIN, wake_fd_, -1, timed_out)) {
            return false;
        }
        if (PQconsumeInput(conn.get()) == 0 || PQstatus(conn.get()) != CONNECTION_OK) {
            return true;
        }
    }
}

void Listener::run() {
    for (;;) {
        // Connect (again); between tries, wait or stop.
        bool stopped = false;
        auto conn = connect(stopped);
        if (stopped) {
            return;
        }
        if (!conn) {
            bool timed_out = false;
            if (!wait_for(-1, 0, wake_fd_, retry_ms, timed_out)) {
                return;
            }
            continue;
        }
        if (lost_) {
            tell_back(*conn);
        }
        listening_ = true;
        // Listen until the connection breaks or the listener stops.
        if (!listen(*conn)) {
            return;
        }
        tell_lost("Live refresh: the connection to the firm's server was lost: " + conn->message());
    }
}

} // namespace fiskora::server
