// The store on a firm-sized PostgreSQL server: 50 consultants, 2,000 clients
// with 84 documents each (168,000 documents), on a private server the
// benchmark starts and stops. Three figures, each beside what libpq alone
// takes for the same work in the same run:
// listing: one client's documents through get_entities against the same
// SELECT through libpq, reading the same columns into strings;
// saving: twelve changed months in one save_entities against one raw
// transaction of the same twelve UPDATEs (the server's triggers write the
// history rows and the announcements in both);
// refresh: from one program's save to the other program's listener telling
// it, as the page would hear it.
// Not a test: it prints figures only.

#include "bench/core/spt_ppn_document.hpp"
#include "src/commands/dispatcher.hpp"
#include "src/commands/document.hpp"
#include "src/db/db_state.hpp"
#include "src/db/history.hpp"
#include "src/db/ids.hpp"
#include "src/server/listener.hpp"
#include "src/server/server_store.hpp"
#include "tests/support/postgres_server.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>

#ifndef FISKORA_BUILD_TYPE
#define FISKORA_BUILD_TYPE "unknown"
#endif

namespace {

using namespace fiskora;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int role_count = 50;
constexpr int client_count = 2000;
constexpr int documents_per_client = 84; // seven years of monthly returns
constexpr int rounds = 200;
constexpr int refresh_rounds = 30;
const std::string consultant = "konsultan_07";

// A monthly VAT return as the page stores it; versions differ in a note.
json spt_ppn_document(int month, int version) {
    json doc = bench::spt_ppn_document(month);
    doc["catatan"] = "versi " + std::to_string(version);
    return doc;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// libpq alone, on a connection of its own: one statement, the rows' columns
// read into strings as the store reads them.
class Raw {
public:
    explicit Raw(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            throw std::runtime_error(PQerrorMessage(conn_));
        }
    }
    ~Raw() { PQfinish(conn_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // nullopt is NULL.
    std::vector<std::vector<std::string>>
    exec(const char* sql, const std::vector<std::optional<std::string>>& params = {}) {
        std::vector<const char*> values;
        for (const auto& param : params) {
            values.push_back(param ? param->c_str() : nullptr);
        }
        PGresult* result = PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        const auto status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(message);
        }
        std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(PQntuples(result)));
        for (int row = 0; row < PQntuples(result); ++row) {
            for (int column = 0; column < PQnfields(result); ++column) {
                rows[static_cast<std::size_t>(row)].emplace_back(
                    PQgetvalue(result, row, column),
                    static_cast<std::size_t>(PQgetlength(result, row, column)));
            }
        }
        PQclear(result);
        return rows;
    }

    int server_version() const { return PQserverVersion(conn_); }

private:
    PGconn* conn_;
};

json ok(DbState& state, std::string_view command, const json& args) {
    const auto reply = commands::dispatch(state, command, args);
    if (!reply.ok) {
        throw std::runtime_error(std::string(command) + ": " + reply.body);
    }
    return json::parse(reply.body);
}

std::shared_ptr<server::ServerStore> open_store(const std::string& conninfo) {
    auto store = server::ServerStore::open(conninfo, db::origin_app);
    if (!store) {
        throw std::runtime_error(store.error());
    }
    return store.value();
}

// The firm: roles konsultan_00..49, clients assigned round the roles, each
// client's returns written through the server's triggers (history rows too).
void seed(testing::PostgresServer& server, const std::string& database) {
    std::string roles;
    for (int role = 0; role < role_count; ++role) {
        char name[32];
        std::snprintf(name, sizeof name, "konsultan_%02d", role);
        roles += std::string("CREATE ROLE ") + name + " LOGIN IN ROLE fiskora_consultants;";
    }
    server.admin_sql(roles);
    const std::string document = commands::stored_document(spt_ppn_document(1, 0));
    Raw owner(server.uri(database));
    owner.exec("BEGIN");
    owner.exec("INSERT INTO entities (id, entity_type, entity_status, parent_id, data_json, "
               "created_at, updated_at) "
               "SELECT 'client-' || lpad(c::text, 4, '0'), 'ticker', 'active', NULL, "
               "json_build_object('ticker', 'K' || c, 'nama_perusahaan', 'PT Klien ' || c)::text, "
               "t, t FROM generate_series(1, $1::int) c, LATERAL (SELECT to_char(timestamp "
               "'2026-01-01' + c * interval '1 second', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"') t) "
               "s",
               {std::to_string(client_count)});
    owner.exec("INSERT INTO entities (id, entity_type, entity_status, parent_id, data_json, "
               "created_at, updated_at) "
               "SELECT gen_random_uuid()::text, 'spt_ppn', 'active', 'client-' || lpad(c::text, "
               "4, '0'), $3, t, t FROM generate_series(1, $1::int) c, generate_series(1, $2::int) "
               "d, LATERAL (SELECT to_char(timestamp '2026-02-01' + (c * $2::int + d) * interval "
               "'1 second', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"') t) s",
               {std::to_string(client_count), std::to_string(documents_per_client), document});
    owner.exec("INSERT INTO fiskora_client_roles (client_id, role_name) "
               "SELECT id, 'konsultan_' || lpad(((row_number() OVER (ORDER BY id)) % $1)::text, "
               "2, '0') FROM entities WHERE entity_type = 'ticker'",
               {std::to_string(role_count)});
    owner.exec("COMMIT");
    owner.exec("ANALYZE");
}

// A save of the first twelve returns of `client`, each from `bases`.
json twelve_months(const std::vector<std::string>& ids, const std::vector<std::string>& bases,
                   int version) {
    json changes = json::array();
    for (std::size_t month = 0; month < ids.size(); ++month) {
        changes.push_back(
            {{"id", ids[month]},
             {"updated_at", bases[month]},
             {"input", {{"data", spt_ppn_document(static_cast<int>(month) + 1, version)}}}});
    }
    return {{"changes", changes}};
}

constexpr const char* listing_sql =
    "SELECT id, entity_type, entity_status, parent_id, data_json, metadata_json, created_at, "
    "updated_at FROM entities WHERE true AND parent_id = $1 AND entity_status = 'active' ORDER "
    "BY created_at DESC";
constexpr const char* update_sql =
    "UPDATE entities SET data_json = coalesce($1, data_json), metadata_json = CASE WHEN "
    "$2::text IS NULL THEN metadata_json ELSE $2 END, updated_at = $3 WHERE id = $4 AND "
    "updated_at = $5 RETURNING id, entity_type, entity_status, parent_id, data_json, "
    "metadata_json, created_at, updated_at";

} // namespace

int main() {
    try {
        testing::PostgresServer server;
        const std::string database = server.create_database();
        const auto seeding = Clock::now();
        open_store(server.uri(database)); // the owner creates the tables
        seed(server, database);
        const double seed_s = ms_since(seeding) / 1000.0;

        const std::string conninfo = server.uri(database, consultant);
        auto store = open_store(conninfo);
        DbState state(store);
        Raw raw(conninfo);
        const auto clients = ok(state, "get_tickers", json::object());
        std::vector<std::string> client_ids;
        for (const auto& client : clients) {
            client_ids.push_back(client["id"]);
        }
        if (client_ids.size() < 3) {
            throw std::runtime_error("the consultant sees too few clients");
        }

        // Listing, the two ways alternating over the consultant's clients.
        std::vector<double> listed, listed_raw;
        std::size_t documents = 0;
        for (int round = -5; round < rounds; ++round) { // five rounds to warm up
            const auto& client =
                client_ids[static_cast<std::size_t>(round + 5) % client_ids.size()];
            auto start = Clock::now();
            const auto reply =
                commands::dispatch(state, "get_entities", {{"query", {{"parent_id", client}}}});
            const double program_ms = ms_since(start);
            start = Clock::now();
            const auto rows = raw.exec(listing_sql, {client});
            const double raw_ms = ms_since(start);
            if (!reply.ok || json::parse(reply.body).size() != rows.size()) {
                throw std::runtime_error("the two listings differ: " + reply.body.substr(0, 200));
            }
            documents = rows.size();
            if (round >= 0) {
                listed.push_back(program_ms);
                listed_raw.push_back(raw_ms);
            }
        }

        // Saving twelve months: the program on one client, libpq on another.
        const auto months_of = [&](const std::string& client) {
            const auto rows = raw.exec(
                "SELECT id, updated_at FROM entities WHERE parent_id = $1 ORDER BY created_at "
                "LIMIT 12",
                {client});
            std::pair<std::vector<std::string>, std::vector<std::string>> months;
            for (const auto& row : rows) {
                months.first.push_back(row[0]);
                months.second.push_back(row[1]);
            }
            return months;
        };
        auto [program_ids, program_bases] = months_of(client_ids[0]);
        auto [raw_ids, raw_bases] = months_of(client_ids[1]);
        std::vector<std::string> raw_texts[2];
        for (int version = 0; version < 2; ++version) {
            for (std::size_t month = 0; month < raw_ids.size(); ++month) {
                raw_texts[version].push_back(commands::stored_document(
                    spt_ppn_document(static_cast<int>(month) + 1, version)));
            }
        }
        std::vector<double> saved, saved_raw;
        for (int round = -5; round < rounds; ++round) {
            const int version = (round + 5) % 2;
            const json args = twelve_months(program_ids, program_bases, version);
            auto start = Clock::now();
            const auto reply = ok(state, "save_entities", args);
            const double program_ms = ms_since(start);
            for (std::size_t month = 0; month < reply.size(); ++month) {
                program_bases[month] = reply[month]["updated_at"];
            }
            start = Clock::now();
            raw.exec("BEGIN");
            for (std::size_t month = 0; month < raw_ids.size(); ++month) {
                const auto row =
                    raw.exec(update_sql, {raw_texts[version][month], std::nullopt,
                                          db::timestamp_now(), raw_ids[month], raw_bases[month]});
                if (row.size() != 1) {
                    throw std::runtime_error("the raw save found no row");
                }
                raw_bases[month] = row[0][7];
            }
            raw.exec("COMMIT");
            const double raw_ms = ms_since(start);
            if (round >= 0) {
                saved.push_back(program_ms);
                saved_raw.push_back(raw_ms);
            }
        }

        // Refresh: a second program of the same consultant saves one month;
        // the time until the first program's listener tells it.
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<std::string> heard;
        auto listener =
            server::start_listener(store, [&](std::string_view event, std::string payload) {
                if (event != server::changed_event) {
                    return;
                }
                const auto changed = json::parse(payload);
                std::lock_guard lock(mutex);
                for (const auto& entity : changed["entities"]) {
                    heard.push_back(entity["id"]);
                }
                arrived.notify_all();
            });
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!listener->listening() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        DbState other(open_store(conninfo));
        auto [other_ids, other_bases] = months_of(client_ids[2]);
        std::vector<double> refreshed;
        for (int round = 0; round < refresh_rounds; ++round) {
            {
                std::lock_guard lock(mutex);
                heard.clear();
            }
            const json args = {{"changes",
                                {{{"id", other_ids[0]},
                                  {"updated_at", other_bases[0]},
                                  {"input", {{"data", spt_ppn_document(1, round)}}}}}}};
            const auto start = Clock::now();
            const auto reply = ok(other, "save_entities", args);
            std::unique_lock lock(mutex);
            if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] {
                    return std::find(heard.begin(), heard.end(), other_ids[0]) != heard.end();
                })) {
                throw std::runtime_error("the listener did not hear a save within 5 s");
            }
            refreshed.push_back(ms_since(start));
            other_bases[0] = reply[0]["updated_at"];
        }

        const auto now = std::time(nullptr);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
        std::printf("Firm server benchmark, %s, build %s, PostgreSQL %d on a unix socket, "
                    "medians of %d rounds\n",
                    date, FISKORA_BUILD_TYPE, raw.server_version() / 10000, rounds);
        std::printf("store: %d roles, %d clients, %d documents (%d each), seeded in %.1f s; "
                    "as %s (%zu clients, %zu documents listed)\n",
                    role_count, client_count, client_count * documents_per_client,
                    documents_per_client, seed_s, consultant.c_str(), client_ids.size(), documents);
        std::printf("%-40s %12s %12s %8s\n", "", "program ms", "libpq ms", "ratio");
        std::printf("%-40s %12.3f %12.3f %7.2fx\n", "one client's documents (get_entities)",
                    median(listed), median(listed_raw), median(listed) / median(listed_raw));
        std::printf("%-40s %12.3f %12.3f %7.2fx\n", "twelve-month save_entities", median(saved),
                    median(saved_raw), median(saved) / median(saved_raw));
        std::printf("save to the other program's listener: median %.1f ms, slowest %.1f ms of "
                    "%d saves\n",
                    median(refreshed), *std::max_element(refreshed.begin(), refreshed.end()),
                    refresh_rounds);
        std::printf("targets: listing and saving at most 1.3x, refresh under 1000 ms\n");
    } catch (const std::exception& failure) {
        std::cerr << "firm benchmark: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
