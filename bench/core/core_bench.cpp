// Costs of the core's command path. Not a test: it prints figures only.
//
// listing: get_entities through the dispatcher (JSON in, JSON text out) for the
// 1,000 children of one ticker among 10,000 stored entities, against the same
// SELECT through the raw SQLite API reading the same columns into strings.
// writes: create_entity and update_entity of a ~1.5 KB spt_ppn document, and
// a 1 MiB document written and read back.
// saving: twelve changed months in one save_entities call against one raw
// SQLite transaction that writes the same twelve rows and their twelve
// history rows.
// history: one page (50 rows) of get_entity_history of a document updated
// 10,000 times (the history keeps its default 200 versions), beside
// get_entity_by_id of the same document.

#include "bench/core/spt_ppn_document.hpp"
#include "src/commands/dispatcher.hpp"
#include "src/commands/document.hpp"
#include "src/db/db_state.hpp"
#include "src/db/ids.hpp"
#include "src/db/store.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using fiskora::DbState;
using fiskora::bench::spt_ppn_document;
using fiskora::commands::dispatch;
using nlohmann::json;

// Fixture turns these into ten tickers and 9,990 children: the first 1,000 go under one ticker,
// the other 8,990 are spread over the remaining nine. target_children must not exceed
// total_entities - tickers, or the listed ticker gets fewer children than the figure says.
constexpr int total_entities = 10000;
constexpr int tickers = 10;
constexpr int target_children = 1000;

// The short counterpart to spt_ppn_document for the other entity types. The year cycles through
// 2021 to 2026 (i = 1 gives 2022, i = 6 gives 2021 again) and the amounts shift with i, so the
// rows are not copies of each other.
json small_document(int i) {
    return {{"tahun_pajak", 2021 + i % 6},
            {"pendapatan_usaha", 1.5e9 + i},
            {"status", "final"},
            {"laba_bersih", 2.1e8 - i},
            {"catatan", "ringkasan tahunan"}};
}

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<DbState> state;
    std::string target;
    std::string update_id;
    std::string big_id;
    json big_document;
    std::vector<std::string> month_ids; // twelve spt_ppn of one ticker, saved together
    std::string history_id;             // updated 10,000 times

    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::filesystem::path(tmp ? tmp : "/tmp") /
                 ("fiskora-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        auto connection = fiskora::db::open_store(folder);
        if (!connection) {
            throw std::runtime_error(connection.error());
        }
        state = std::make_unique<DbState>(std::move(connection.value()));

        run_sql("BEGIN");
        std::vector<std::string> ticker_ids;
        for (int t = 0; t < tickers; ++t) {
            ticker_ids.push_back(create("ticker", std::nullopt,
                                        {{"nama_perusahaan", "PT Contoh " + std::to_string(t)},
                                         {"ticker", "T" + std::to_string(t)},
                                         {"status_pkp", "pkp"}}));
        }
        target = ticker_ids[0];
        const char* types[] = {"spt_ppn", "spt_tahunan", "pembayaran_pajak", "analysis_result"};
        for (int i = 0; i < total_entities - tickers; ++i) {
            const std::string& parent =
                i < target_children ? target : ticker_ids[1 + i % (tickers - 1)];
            const char* type = types[i % 4];
            create(type, parent, i % 4 == 0 ? spt_ppn_document(1 + i % 12) : small_document(i));
        }
        run_sql("COMMIT");

        update_id = create("spt_ppn", ticker_ids[1], spt_ppn_document(1));
        std::string filler(1024, 'x');
        big_document = json::object();
        for (int i = 0; i < 1000; ++i) {
            big_document["item_" + std::to_string(i)] = {{"text", filler}, {"amount", i * 1.25}};
        }
        big_id = create("lampiran", ticker_ids[1], big_document);
        for (int month = 1; month <= 12; ++month) {
            month_ids.push_back(create("spt_ppn", ticker_ids[2], spt_ppn_document(month)));
        }

        // Each update is its own transaction, as from the page; without the
        // flushes only to keep the set-up short.
        history_id = create("spt_ppn", ticker_ids[3], spt_ppn_document(1));
        run_sql("PRAGMA synchronous = OFF");
        for (int version = 0; version < 10000; ++version) {
            json doc = spt_ppn_document(1 + version % 12);
            doc["catatan"] = "versi " + std::to_string(version);
            const auto reply =
                dispatch(*state, "update_entity", {{"id", history_id}, {"input", {{"data", doc}}}});
            if (!reply.ok) {
                throw std::runtime_error(reply.body);
            }
        }
        run_sql("PRAGMA synchronous = FULL");
    }

    // The body runs before the members are destroyed, so the files are unlinked while state still
    // exists; POSIX keeps unlinked files usable until they are closed.
    ~Fixture() { std::filesystem::remove_all(folder); }

    // Creates one entity through the dispatcher and returns its id, taken from the reply's JSON.
    // Without a parent the parent_id key is left out rather than sent as null. A refused command
    // throws the reply text, which stops the set-up instead of leaving a partly filled store to be
    // measured.
    std::string create(std::string type, std::optional<std::string> parent, const json& data) {
        json input = {{"entity_type", type}, {"data", data}};
        if (parent) {
            input["parent_id"] = *parent;
        }
        const auto reply = dispatch(*state, "create_entity", {{"input", input}});
        if (!reply.ok) {
            throw std::runtime_error(reply.body);
        }
        return json::parse(reply.body)["id"];
    }

    // Runs plain SQL on the connection inside state, which the dispatcher is also given; the
    // constructor uses it to put its inserts between BEGIN and COMMIT. The error text is fetched
    // inside the callback, where the connection is at hand, and thrown outside it.
    void run_sql(const char* sql) {
        auto done = state->with_connection(
            [&](fiskora::db::Connection& conn) -> fiskora::Result<fiskora::Unit> {
                if (sqlite3_exec(conn.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                    return fiskora::Error{conn.message()};
                }
                return fiskora::Unit{};
            });
        if (!done) {
            throw std::runtime_error(done.error());
        }
    }
};

// Built on first call and then shared. Google Benchmark may call a benchmark function several
// times to settle the iteration count, and a static keeps that from seeding again. Callers fetch
// it before their loop, so the seeding is not timed.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ListChildren_Dispatcher(benchmark::State& st) {
    auto& f = fixture();
    std::size_t bytes = 0;
    for (auto _ : st) {
        // The page's arguments arrive as JSON text; parsing them is part of the path.
        const json args = json::parse(R"({"query":{"parent_id":")" + f.target + R"("}})");
        auto reply = dispatch(*f.state, "get_entities", args);
        bytes = reply.body.size();
        benchmark::DoNotOptimize(reply);
    }
    st.counters["reply_bytes"] = static_cast<double>(bytes);
}

// The fields stand in the column order of the raw SELECT, because the rows are built by position.
// The two optional ones are the columns read as possibly NULL.
struct RawRow {
    std::string id, entity_type, entity_status;
    std::optional<std::string> parent_id;
    std::string data_json;
    std::optional<std::string> metadata_json;
    std::string created_at, updated_at;
};

// Copies the text, since SQLite's pointer is valid only until the next step or finalize. Braces
// evaluate left to right, so the text is fetched before its byte count, the order SQLite asks for.
// The column must not be NULL; optional_column tests that first.
std::string column(sqlite3_stmt* stmt, int i) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
            static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))};
}
std::optional<std::string> optional_column(sqlite3_stmt* stmt, int i) {
    // The type has to be asked before the text is read: SQLite leaves it undefined after a
    // conversion.
    if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
        return std::nullopt;
    }
    return column(stmt, i);
}

void BM_ListChildren_RawSqlite(benchmark::State& st) {
    auto& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2((f.folder / "fsk.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr); // without SQLite's own mutex, as the store opens its connection
    const char* sql = "SELECT id, entity_type, entity_status, parent_id, data_json, "
                      "metadata_json, created_at, updated_at FROM entities WHERE 1=1 AND "
                      "parent_id = ? AND entity_status = 'active' ORDER BY created_at DESC";
    std::size_t rows = 0;
    for (auto _ : st) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, f.target.c_str(), -1, SQLITE_STATIC);
        std::vector<RawRow> list;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            list.push_back({column(stmt, 0), column(stmt, 1), column(stmt, 2),
                            optional_column(stmt, 3), column(stmt, 4), optional_column(stmt, 5),
                            column(stmt, 6), column(stmt, 7)});
        }
        sqlite3_finalize(stmt);
        rows = list.size();
        benchmark::DoNotOptimize(list);
    }
    st.counters["rows"] = static_cast<double>(rows);
    sqlite3_close(db);
}

void BM_CreateSptPpn(benchmark::State& st) {
    auto& f = fixture();
    const json args = {
        {"input",
         {{"entity_type", "spt_ppn"}, {"parent_id", f.target}, {"data", spt_ppn_document(5)}}}};
    // This untimed call creates one row to measure its size. The reply holds the document as a
    // JSON text inside a string, so it takes one parse for the reply and another for data_json;
    // the count is that of the compact form.
    st.counters["stored_bytes"] = static_cast<double>(
        json::parse(json::parse(dispatch(*f.state, "create_entity", args).body)["data_json"]
                        .get<std::string>())
            .dump()
            .size());
    for (auto _ : st) {
        // Each iteration inserts another child under the listed ticker, so the table and that
        // ticker's list grow as this runs.
        benchmark::DoNotOptimize(dispatch(*f.state, "create_entity", args));
    }
}

void BM_UpdateSptPpn(benchmark::State& st) {
    auto& f = fixture();
    // The arguments are built once, so the loop times the command without parsing the page's text.
    // The same row receives the same month 7 document each time.
    const json args = {{"id", f.update_id}, {"input", {{"data", spt_ppn_document(7)}}}};
    for (auto _ : st) {
        benchmark::DoNotOptimize(dispatch(*f.state, "update_entity", args));
    }
}

// The host hands the page's text to the core and the reply text back: 1 MiB each way.
void BM_RoundTrip1MiB_Write(benchmark::State& st) {
    auto& f = fixture();
    // The text is made once outside the loop; parsing it is timed, as part of receiving it. It
    // carries the seeded document unchanged, so the read benchmark meets the same content whether
    // or not this one ran before.
    const std::string text = json{{"id", f.big_id}, {"input", {{"data", f.big_document}}}}.dump();
    for (auto _ : st) {
        auto reply = dispatch(*f.state, "update_entity", json::parse(text));
        benchmark::DoNotOptimize(reply);
    }
    // Turns the time into a bytes-per-second figure, counting the argument text including its
    // envelope.
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_RoundTrip1MiB_Read(benchmark::State& st) {
    auto& f = fixture();
    for (auto _ : st) {
        auto reply = dispatch(*f.state, "get_entity_by_id", json{{"id", f.big_id}});
        benchmark::DoNotOptimize(reply);
    }
}

// "Simpan Semua" of twelve changed months: one save_entities call from the
// page's argument text to the reply, against one raw SQLite transaction that
// writes the same rows (below). Two versions of the months alternate
// so that every save changes every row.
std::string month_changes_text(const Fixture& f, int version) {
    json changes = json::array();
    for (int month = 0; month < 12; ++month) {
        json doc = spt_ppn_document(month + 1);
        // Only this note differs between versions. "versi 0" and "versi 1" are equally long, so
        // both saves carry the same number of bytes.
        doc["catatan"] = "versi " + std::to_string(version);
        changes.push_back({{"id", f.month_ids[month]}, {"input", {{"data", doc}}}});
    }
    return json{{"changes", changes}}.dump();
}

void BM_SaveTwelveMonths_SaveEntities(benchmark::State& st) {
    auto& f = fixture();
    const std::string texts[2] = {month_changes_text(f, 0), month_changes_text(f, 1)};
    int version = 0;
    for (auto _ : st) {
        auto reply = dispatch(*f.state, "save_entities", json::parse(texts[version]));
        if (!reply.ok) {
            st.SkipWithError(reply.body.c_str());
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(reply);
        // Flips 0 to 1 and back, so two consecutive iterations never send the same text.
        version ^= 1;
    }
}

// One stored row as the history keeps it: the entity's eight columns as a
// JSON object, the documents as text.
std::string history_row_text(const std::string& id, const std::string& parent_id,
                             const std::string& data_json, const std::string& created_at,
                             const std::string& updated_at) {
    nlohmann::ordered_json row = {{"id", id},
                                  {"entity_type", "spt_ppn"},
                                  {"entity_status", "active"},
                                  {"parent_id", parent_id},
                                  {"data_json", data_json},
                                  {"metadata_json", nullptr},
                                  {"created_at", created_at},
                                  {"updated_at", updated_at}};
    return row.dump();
}

std::vector<std::string> text_row(sqlite3* db, const char* sql, const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::vector<std::string> row;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            row.push_back(sqlite3_column_type(stmt, i) == SQLITE_NULL ? "NULL" : column(stmt, i));
        }
    }
    sqlite3_finalize(stmt);
    return row;
}

constexpr const char* newest_history_sql =
    "SELECT entity_id, changed_at, change_kind, before_json, after_json, changed_by, origin FROM "
    "entity_history WHERE entity_id = ?1 ORDER BY id DESC LIMIT 1";
constexpr const char* entity_row_sql = "SELECT id, entity_type, entity_status, parent_id, "
                                       "data_json, metadata_json, created_at, updated_at FROM "
                                       "entities WHERE id = ?1";

// What the store must write for one save of the twelve months, nothing else:
// each row's new document and updated_at, one history row each with the row
// before and after, and the version beyond the history's limit (200) dropped.
struct RawSave {
    std::vector<std::string> data[2];             // stored document per version and month
    std::vector<std::string> before[2], after[2]; // history texts per version and month
    std::vector<std::string> now;                 // per month
    std::string user, origin;

    // `timestamps` are the save's, per month; `previous` the updated_at the rows have before it.
    RawSave(const Fixture& f, sqlite3* db, std::vector<std::string> timestamps,
            const std::vector<std::string>& previous, const std::string& changed_by,
            const std::string& from)
        : now(std::move(timestamps)), user(changed_by), origin(from) {
        for (int version = 0; version < 2; ++version) {
            const json args = json::parse(month_changes_text(f, version));
            for (const auto& change : args["changes"]) {
                data[version].push_back(
                    fiskora::commands::stored_document(change["input"]["data"]));
            }
        }
        for (int month = 0; month < 12; ++month) {
            const auto row = text_row(db, entity_row_sql, f.month_ids[month]);
            for (int version = 0; version < 2; ++version) {
                before[version].push_back(history_row_text(row[0], row[3], data[version ^ 1][month],
                                                           row[6], previous[month]));
                after[version].push_back(
                    history_row_text(row[0], row[3], data[version][month], row[6], now[month]));
            }
        }
    }

    // One transaction; false with the error left in db on a failure.
    bool write(sqlite3* db, const Fixture& f, int version) const {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return false;
        }
        const char* sql[3] = {
            "UPDATE entities SET data_json = ?1, updated_at = ?2 WHERE id = ?3",
            "INSERT INTO entity_history (entity_id, changed_at, change_kind, before_json, "
            "after_json, changed_by, origin) VALUES (?1, ?2, 'update', ?3, ?4, ?5, ?6)",
            "DELETE FROM entity_history WHERE entity_id = ?1 AND (changed_at, id) < (SELECT "
            "changed_at, id FROM entity_history WHERE entity_id = ?1 ORDER BY changed_at DESC, "
            "id DESC LIMIT 1 OFFSET 199)"};
        sqlite3_stmt* stmt[3] = {};
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            ok = ok && sqlite3_prepare_v2(db, sql[i], -1, &stmt[i], nullptr) == SQLITE_OK;
        }
        auto bind = [](sqlite3_stmt* s, int position, const std::string& text) {
            sqlite3_bind_text(s, position, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
        };
        for (int month = 0; ok && month < 12; ++month) {
            const std::string& id = f.month_ids[month];
            bind(stmt[0], 1, data[version][month]);
            bind(stmt[0], 2, now[month]);
            bind(stmt[0], 3, id);
            bind(stmt[1], 1, id);
            bind(stmt[1], 2, now[month]);
            bind(stmt[1], 3, before[version][month]);
            bind(stmt[1], 4, after[version][month]);
            bind(stmt[1], 5, user);
            bind(stmt[1], 6, origin);
            bind(stmt[2], 1, id);
            for (auto* s : stmt) {
                ok = ok && sqlite3_step(s) == SQLITE_DONE;
                sqlite3_reset(s);
            }
        }
        for (auto* s : stmt) {
            sqlite3_finalize(s);
        }
        if (!ok) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

// The baseline: one raw SQLite transaction on a connection of its own (no
// triggers), with the texts made once outside the loop and the statements
// prepared inside it. Before timing, one save_entities and one raw save of
// the same version are compared row by row, so the two write the same.
void BM_SaveTwelveMonths_RawSqlite(benchmark::State& st) {
    auto& f = fixture();
    sqlite3* db = nullptr;
    // Without SQLite's own mutex, as the store opens its connection.
    sqlite3_open_v2((f.folder / "fsk.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_busy_timeout(db, 5000);

    // Two saves (versions 0 then 1) keep the second's rows; two raw saves with
    // the same timestamps (1 over 0, then 0 over 1) must leave the same rows.
    std::vector<std::string> times[2];
    std::vector<std::vector<std::string>> saved;
    for (int version = 0; version < 2; ++version) {
        const auto reply =
            dispatch(*f.state, "save_entities", json::parse(month_changes_text(f, version)));
        saved.clear();
        for (const auto& id : f.month_ids) {
            saved.push_back(text_row(db, entity_row_sql, id));
            saved.push_back(text_row(db, newest_history_sql, id));
        }
        if (!reply.ok || saved[0].size() != 8 || saved[1].size() != 7) {
            st.SkipWithError("the save to compare with failed");
            sqlite3_close(db);
            return;
        }
        for (std::size_t month = 0; month < f.month_ids.size(); ++month) {
            times[version].push_back(saved[2 * month][7]);
        }
    }
    const std::string user = saved[1][5];
    const std::string origin = saved[1][6];
    const RawSave back(f, db, times[0], times[1], user, origin);
    const RawSave again(f, db, times[1], times[0], user, origin);
    if (!back.write(db, f, 0) || !again.write(db, f, 1)) {
        st.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    for (std::size_t month = 0; month < f.month_ids.size(); ++month) {
        if (text_row(db, entity_row_sql, f.month_ids[month]) != saved[2 * month] ||
            text_row(db, newest_history_sql, f.month_ids[month]) != saved[2 * month + 1]) {
            st.SkipWithError("the raw transaction writes other rows than save_entities");
            sqlite3_close(db);
            return;
        }
    }

    const std::vector<std::string> now(f.month_ids.size(), fiskora::db::timestamp_now());
    const RawSave raw(f, db, now, now, user, origin);
    int version = 0;
    for (auto _ : st) {
        if (!raw.write(db, f, version)) {
            st.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        version ^= 1;
    }
    sqlite3_close(db);
}

void BM_HistoryPage_AfterTenThousandUpdates(benchmark::State& st) {
    auto& f = fixture();
    for (auto _ : st) {
        auto reply =
            dispatch(*f.state, "get_entity_history", json{{"id", f.history_id}, {"limit", 50}});
        if (!reply.ok) {
            st.SkipWithError(reply.body.c_str());
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}

void BM_HistoryPage_EntityById(benchmark::State& st) {
    auto& f = fixture();
    for (auto _ : st) {
        auto reply = dispatch(*f.state, "get_entity_by_id", json{{"id", f.history_id}});
        benchmark::DoNotOptimize(reply);
    }
}

BENCHMARK(BM_ListChildren_Dispatcher)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_ListChildren_RawSqlite)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CreateSptPpn)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_UpdateSptPpn)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_RoundTrip1MiB_Write)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_RoundTrip1MiB_Read)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SaveTwelveMonths_SaveEntities)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_SaveTwelveMonths_RawSqlite)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_HistoryPage_AfterTenThousandUpdates)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_HistoryPage_EntityById)->Unit(benchmark::kMillisecond)->Repetitions(9);

// Keeps the medians so that the listing ratio comes from this same run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that saved figures stay plain text.
    MedianReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    // Picks the median out of the aggregate rows, then passes everything on to the console output.
    // function_name is the bare name without suffixes such as the repetition count, so main can
    // look it up as written in the code. The times are in each benchmark's own unit, so two that
    // are divided must share one.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                       run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> medians; // real, CPU
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
#ifdef FISKORA_BUILD_TYPE
    std::cout << "core benchmarks, build type: "
              << (*FISKORA_BUILD_TYPE != '\0' ? FISKORA_BUILD_TYPE : "none") << "\n";
#endif
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto dispatcher = reporter.medians.find("BM_ListChildren_Dispatcher");
    const auto raw = reporter.medians.find("BM_ListChildren_RawSqlite");
    if (dispatcher != reporter.medians.end() && raw != reporter.medians.end()) {
        std::cout << "listing ratio dispatcher/raw SQLite (medians, same run): real time "
                  << dispatcher->second.first / raw->second.first << ", CPU time "
                  << dispatcher->second.second / raw->second.second << " (target: at most 1.5)\n";
    }
    const auto save = reporter.medians.find("BM_SaveTwelveMonths_SaveEntities");
    const auto raw_save = reporter.medians.find("BM_SaveTwelveMonths_RawSqlite");
    if (save != reporter.medians.end() && raw_save != reporter.medians.end()) {
        std::cout << "twelve-month save ratio save_entities/raw SQLite transaction (medians, same "
                     "run): real time "
                  << save->second.first / raw_save->second.first << ", CPU time "
                  << save->second.second / raw_save->second.second << " (target: at most 1.3)\n";
    }
    const auto page = reporter.medians.find("BM_HistoryPage_AfterTenThousandUpdates");
    const auto by_id = reporter.medians.find("BM_HistoryPage_EntityById");
    if (page != reporter.medians.end() && by_id != reporter.medians.end()) {
        std::cout << "history page of 50 after 10,000 updates: " << page->second.first
                  << " ms median; get_entity_by_id of the same document: " << by_id->second.first
                  << " ms; ratio " << page->second.first / by_id->second.first
                  << " (target: under 50 ms)\n";
    }
    benchmark::Shutdown();
    return 0;
}
