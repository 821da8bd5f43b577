// Preview of an import of 20,000 output invoices (60,000 goods/services lines)
// against reading and parsing the same file with pugixml alone, in the same
// run: median time of several rounds, and the peak memory each adds (measured
// in a forked child, so one measurement cannot inherit the other's peak).
// Not a test: it prints figures only.

#include "src/commands/dispatcher.hpp"
#include "src/db/db_state.hpp"
#include "src/db/store.hpp"
#include "tests/support/invoice_fixtures.hpp"
#include "tests/support/temp_dir.hpp"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

using namespace fiskora;

constexpr int invoice_count = 20000;
constexpr int rounds = 5;

// A figure of /proc/self/status in KiB (VmRSS, VmHWM).
long status_kib(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(std::string(key).size() + 1));
        }
    }
    return -1;
}

// Runs `work` once in a child; what its peak grew above the memory it started with, in KiB.
long peak_growth_kib(const std::function<void()>& work) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const long start = status_kib("VmRSS:");
        work();
        const long growth = status_kib("VmHWM:") - start;
        if (write(fds[1], &growth, sizeof growth) != sizeof growth) {
            _exit(1);
        }
        _exit(0);
    }
    close(fds[1]);
    long growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth) {
        growth = -1;
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return growth;
}

double median_ms(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    testing::TempDir dir;
    const auto path = (dir.path() / "faktur-keluaran.xml").string();
    {
        std::vector<testing::FixtureInvoice> invoices;
        invoices.reserve(invoice_count);
        for (int i = 0; i < invoice_count; ++i) {
            testing::FixtureInvoice invoice;
            char date[16];
            std::snprintf(date, sizeof date, "2025-%02d-%02d", i % 12 + 1, i % 28 + 1);
            invoice.date = date;
            invoice.code = i % 10 == 6 ? "07" : "04";
            invoice.reference = "INV/2025/" + std::to_string(i);
            invoice.lines.clear();
            for (int line = 0; line < 3; ++line) {
                const long price = 1000000 + 1000L * ((i * 7 + line) % 997);
                invoice.lines.push_back({std::to_string(price), std::to_string(price * 11 / 12),
                                         std::to_string(price * 11 / 12 * 12 / 100), "0"});
            }
            invoices.push_back(std::move(invoice));
        }
        testing::write_text(path, testing::bulk_xml("0012345678901000", invoices));
    }
    const auto size = std::filesystem::file_size(path);

    auto connection = db::open_store(dir.path() / "store");
    if (!connection) {
        std::cerr << connection.error() << "\n";
        return 1;
    }
    DbState state(std::move(connection.value()));
    const auto ticker = nlohmann::json::parse(commands::dispatch(state, "create_ticker",
                                                                 {{"data",
                                                                   {{"nama_perusahaan", "PT Bench"},
                                                                    {"ticker", "BNC"},
                                                                    {"npwp", "012345678901000"},
                                                                    {"status_pkp", "pkp"}}}})
                                                  .body);
    const nlohmann::json args = {{"tickerId", ticker.at("id")}, {"path", path}, {"dryRun", true}};

    std::size_t parsed_nodes = 0;
    const auto parse_only = [&] {
        // One read of the whole file, as the importer reads it (a stream
        // iterator would take about three times as long).
        std::ifstream stream(path, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
        stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
        pugi::xml_document document;
        // The options the importer parses with (it refuses a DOCTYPE).
        if (!document.load_buffer(bytes.data(), bytes.size(),
                                  pugi::parse_default | pugi::parse_doctype)) {
            throw std::runtime_error("parse failed");
        }
        parsed_nodes = static_cast<std::size_t>(
            std::distance(document.document_element().child("ListOfTaxInvoice").begin(),
                          document.document_element().child("ListOfTaxInvoice").end()));
    };
    nlohmann::json reply;
    const auto preview = [&] {
        const auto answer = commands::dispatch(state, "import_invoices", args);
        if (!answer.ok) {
            throw std::runtime_error(answer.body);
        }
        reply = nlohmann::json::parse(answer.body);
    };

    preview(); // warm the page cache and the store once
    const double parse_ms = median_ms(parse_only);
    const double preview_ms = median_ms(preview);
    const long parse_kib = peak_growth_kib(parse_only);
    const long preview_kib = peak_growth_kib(preview);

    const auto now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
#ifdef NDEBUG
    const char* build = "optimised (NDEBUG)";
#else
    const char* build = "debug";
#endif
    std::printf("Invoice import benchmark, %s, build %s, median of %d rounds\n", date, build,
                rounds);
    std::printf("file: %d invoices, %zu lines, %.1f MB; preview counted %zu new invoices in %zu "
                "months (parser saw %zu)\n",
                invoice_count, reply.at("line_count").get<std::size_t>(),
                static_cast<double>(size) / 1e6, reply.at("new_count").get<std::size_t>(),
                reply.at("months").size(), parsed_nodes);
    std::printf("%-28s %10s %14s\n", "", "time (ms)", "peak +MB");
    std::printf("%-28s %10.1f %14.1f\n", "read + parse (pugixml)", parse_ms, parse_kib / 1024.0);
    std::printf("%-28s %10.1f %14.1f\n", "import_invoices preview", preview_ms,
                preview_kib / 1024.0);
    std::printf("ratio preview / parse: time %.2fx, peak memory %.2fx\n", preview_ms / parse_ms,
                static_cast<double>(preview_kib) / static_cast<double>(parse_kib));
    return 0;
}
