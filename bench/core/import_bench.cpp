// Preview of an import of 20,000 output invoices (60,000 goods/services lines)
// against reading and parsing the same file with pugixml alone, in the same
// run: median time of several rounds, and the peak memory each adds (measured
// in a forked child, so one measurement cannot inherit the other's peak).
// The plain parse (pugixml's default options) is the baseline; the parse with
// the importer's own options is shown beside it. The three take turns round by
// round, so that each meets the allocator as the others left it.
// Not a test: it prints figures only.

#include "src/commands/dispatcher.hpp"
#include "src/db/db_state.hpp"
#include "src/db/store.hpp"
#include "src/import/xml_safety.hpp"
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
#include <thread>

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

double elapsed_ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The median time of each piece of work, the pieces run in turn each round.
std::vector<double> median_ms(const std::vector<std::function<void()>>& works) {
    std::vector<std::vector<double>> times(works.size());
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t w = 0; w < works.size(); ++w) {
            times[w].push_back(elapsed_ms(works[w]));
        }
    }
    std::vector<double> medians;
    for (auto& list : times) {
        std::sort(list.begin(), list.end());
        medians.push_back(list[list.size() / 2]);
    }
    return medians;
}

// The load average of the last minute, as /proc/loadavg gives it.
std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string first;
    file >> first;
    return first.empty() ? "?" : first;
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
    // One read of the whole file, as the importer reads it (a stream iterator
    // would take about three times as long), and one parse with `options`.
    const auto read_and_parse = [&](unsigned int options) {
        std::ifstream stream(path, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
        stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), bytes.size(), options)) {
            throw std::runtime_error("parse failed");
        }
        const auto list = document.document_element().child("ListOfTaxInvoice");
        parsed_nodes = static_cast<std::size_t>(std::distance(list.begin(), list.end()));
    };
    // The plain parse keeps a DOCTYPE as the importer does, which then refuses it.
    const auto parse_only = [&] { read_and_parse(pugi::parse_default | pugi::parse_doctype); };
    const auto parse_as_importer = [&] { read_and_parse(importing::parse_options); };
    nlohmann::json reply;
    const auto preview = [&] {
        const auto answer = commands::dispatch(state, "import_invoices", args);
        if (!answer.ok) {
            throw std::runtime_error(answer.body);
        }
        reply = nlohmann::json::parse(answer.body);
    };

    preview(); // warm the page cache and the store once
    parse_only();
    const auto medians = median_ms({parse_only, parse_as_importer, preview});
    const double parse_ms = medians[0];
    const double importer_parse_ms = medians[1];
    const double preview_ms = medians[2];
    const long parse_kib = peak_growth_kib(parse_only);
    const long importer_parse_kib = peak_growth_kib(parse_as_importer);
    const long preview_kib = peak_growth_kib(preview);

    const auto now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
#ifdef FISKORA_BUILD_TYPE
    const std::string type = *FISKORA_BUILD_TYPE != '\0' ? FISKORA_BUILD_TYPE : "none";
#else
    const std::string type = "unknown";
#endif
#ifdef NDEBUG
    const std::string build = type + ", optimised (NDEBUG)";
#else
    const std::string build = type + ", debug";
#endif
    std::printf("Invoice import benchmark, %s, build %s, median of %d rounds, load average %s "
                "on %u hardware threads\n",
                date, build.c_str(), rounds, load_average().c_str(),
                std::thread::hardware_concurrency());
    std::printf("file: %d invoices, %zu lines, %.1f MB; preview counted %zu new invoices in %zu "
                "months (parser saw %zu)\n",
                invoice_count, reply.at("line_count").get<std::size_t>(),
                static_cast<double>(size) / 1e6, reply.at("new_count").get<std::size_t>(),
                reply.at("months").size(), parsed_nodes);
    std::printf("%-28s %10s %14s\n", "", "time (ms)", "peak +MB");
    std::printf("%-28s %10.1f %14.1f\n", "read + parse (pugixml)", parse_ms, parse_kib / 1024.0);
    std::printf("%-28s %10.1f %14.1f\n", "  the same, importer options", importer_parse_ms,
                importer_parse_kib / 1024.0);
    std::printf("%-28s %10.1f %14.1f\n", "import_invoices preview", preview_ms,
                preview_kib / 1024.0);
    std::printf("ratio preview / parse: time %.2fx, peak memory %.2fx\n", preview_ms / parse_ms,
                static_cast<double>(preview_kib) / static_cast<double>(parse_kib));
    std::printf(
        "ratio preview / parse with the importer's options: time %.2fx, peak memory %.2fx\n",
        preview_ms / importer_parse_ms,
        static_cast<double>(preview_kib) / static_cast<double>(importer_parse_kib));
    return 0;
}
