#include "host/base/logger.hpp"
#include "src/commands/handlers.hpp"
#include "src/commands/repository.hpp"
#include "src/export/checks.hpp"
#include "src/export/workbook.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

namespace fiskora::commands {
namespace {

// The year list of the working papers, newest first.
const std::vector<int> default_years = {2026, 2025, 2024, 2023, 2022, 2021};

nlohmann::json parse_document(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}

std::string text_member(const nlohmann::json& document, const char* key) {
    const auto it = document.find(key);
    return it != document.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string local_time_text() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d-%m-%Y %H:%M", &local);
    return text;
}

// A benchmark value as the page reads it: a number, or text holding one; nullopt otherwise.
std::optional<exporting::Benchmark> read_benchmark_value(const nlohmann::json& value) {
    const auto nilai = value.find("nilai");
    if (nilai == value.end() || !(nilai->is_number() || nilai->is_string())) {
        return std::nullopt;
    }
    exporting::Benchmark b{exporting::read_amount(&*nilai), 0};
    if (const auto t = value.find("toleransi"); t != value.end() && !t->is_null()) {
        b.tolerance = exporting::read_amount(&*t);
    }
    return b;
}

std::optional<exporting::RatioBenchmark> read_benchmark(const nlohmann::json& document) {
    if (!document.is_object()) {
        return std::nullopt;
    }
    auto all = read_benchmark_value(document);
    if (!all) {
        return std::nullopt;
    }
    exporting::RatioBenchmark benchmark{*all, {}};
    if (const auto years = document.find("per_tahun");
        years != document.end() && years->is_object()) {
        for (const auto& [year, value] : years->items()) {
            const auto own = value.is_object() ? read_benchmark_value(value) : std::nullopt;
            if (own && std::atoi(year.c_str()) != 0) {
                benchmark.by_year.emplace(std::atoi(year.c_str()), *own);
            }
        }
    }
    return benchmark;
}

// The readers of the client's documents, one per entity type. Each takes one
// parsed document (a discarded value for text that is not JSON), newest first,
// and says whether the next one is wanted. As in the page, the first document
// of a year or month wins.
using ReadDocument = bool (*)(exporting::ClientDocuments& documents, nlohmann::json&& document);

bool read_annual_return(exporting::ClientDocuments& documents, nlohmann::json&& document) {
    if (document.is_object()) {
        if (const int year = exporting::annual_return_year(document); year != 0) {
            documents.tahunan.emplace(year, std::move(document));
        }
    }
    return true;
}

bool read_vat_return(exporting::ClientDocuments& documents, nlohmann::json&& document) {
    if (document.is_object()) {
        auto key = text_member(document, "masa_pajak");
        if (!key.empty()) {
            documents.ppn.emplace(std::move(key), std::move(document));
        }
    }
    return true;
}

bool read_reconciling_item(exporting::ClientDocuments& documents, nlohmann::json&& document) {
    if (!document.is_object() || !document.contains("tahun") || !document.contains("kategori")) {
        return true;
    }
    documents.items.push_back(
        {static_cast<int>(exporting::read_amount(&document["tahun"])),
         text_member(document, "kategori"), text_member(document, "uraian"),
         exporting::read_amount(document.contains("jumlah") ? &document["jumlah"] : nullptr),
         text_member(document, "referensi")});
    return true;
}

bool read_ratio_note(exporting::ClientDocuments& documents, nlohmann::json&& document) {
    if (!document.is_object() || !document.contains("tahun")) {
        return true;
    }
    auto note = text_member(document, "catatan");
    if (!note.empty()) {
        documents.ratio_notes.emplace(
            std::pair{text_member(document, "rasio"),
                      static_cast<int>(exporting::read_amount(&document["tahun"]))},
            std::move(note));
    }
    return true;
}

bool read_payment(exporting::ClientDocuments& documents, nlohmann::json&& document) {
    if (!document.is_object()) {
        return true;
    }
    const auto amount = document.find("jumlah_bayar");
    if (amount != document.end() && !amount->is_number()) {
        return true; // the page does not read it either
    }
    documents.payments.push_back({text_member(document, "jenis_pajak"),
                                  text_member(document, "masa_pajak"),
                                  amount == document.end() ? 0 : amount->get<double>()});
    return true;
}

bool read_ratio_benchmark(exporting::ClientDocuments& documents, nlohmann::json&& document) {
    const auto ratio = text_member(document, "rasio");
    if (ratio.empty() || documents.benchmarks.contains(ratio)) {
        return true; // the newest of a ratio counts
    }
    if (auto benchmark = read_benchmark(document)) {
        documents.benchmarks.emplace(ratio, std::move(*benchmark));
    }
    return true;
}

// The newest settings document counts, as on the page.
bool read_tax_settings(exporting::ClientDocuments& documents, nlohmann::json&& document) {
    if (!document.is_object()) {
        return true;
    }
    documents.tax_settings = std::move(document);
    return false;
}

constexpr std::array<std::pair<std::string_view, ReadDocument>, 7> document_readers = {{
    {"spt_tahunan", read_annual_return},
    {"spt_ppn", read_vat_return},
    {"equalisasi_item", read_reconciling_item},
    {"catatan_rasio", read_ratio_note},
    {"pembayaran_pajak", read_payment},
    {"benchmark_rasio", read_ratio_benchmark},
    {"pengaturan_pph", read_tax_settings},
}};

// Loads the ticker and the documents under it.
Result<exporting::WorkbookInput> load(DbState& state, const std::string& ticker_id) {
    auto ticker = find_entity(state, ticker_id);
    if (!ticker) {
        return Error{ticker.error()};
    }
    if (!ticker.value() || ticker.value()->entity_type != "ticker" ||
        ticker.value()->entity_status != "active") {
        return Error{"Ticker not found: " + ticker_id};
    }
    exporting::WorkbookInput input;
    const auto identity = parse_document(ticker.value()->data_json);
    if (identity.is_object()) {
        input.client = {text_member(identity, "nama_perusahaan"), text_member(identity, "npwp"),
                        text_member(identity, "ticker")};
    }
    for (const auto& [entity_type, read] : document_readers) {
        auto list = query_entities(state, entity_type, ticker_id, "active");
        if (!list) {
            return Error{list.error()};
        }
        for (const auto& entity : list.value()) {
            if (!read(input.documents, parse_document(entity.data_json))) {
                break;
            }
        }
    }
    std::stable_sort(input.documents.items.begin(), input.documents.items.end(),
                     [](const auto& a, const auto& b) {
                         return a.year != b.year ? a.year > b.year
                                                 : exporting::category_order(a.category) <
                                                       exporting::category_order(b.category);
                     });
    return input;
}

} // namespace

host::Reply export_workbook(DbState& state, const host::CommandArgs& args) {
    auto ticker_id = args.text("tickerId");
    if (!ticker_id) {
        return host::Reply::failure(ticker_id.error());
    }
    auto path = args.text("path");
    if (!path) {
        return host::Reply::failure(path.error());
    }
    auto years = args.optional_i32_list("years");
    if (!years) {
        return host::Reply::failure(years.error());
    }
    std::vector<int> chosen = years.value()
                                  ? std::vector<int>(years.value()->begin(), years.value()->end())
                                  : default_years;
    if (chosen.empty()) {
        return host::Reply::failure("No years to export");
    }
    for (const int year : chosen) {
        if (year < 1900 || year > 2100) {
            return host::Reply::failure("Year out of range (1900 to 2100): " +
                                        std::to_string(year));
        }
    }
    std::sort(chosen.begin(), chosen.end(), std::greater<>());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    auto papers = args.optional_text_list("papers");
    if (!papers) {
        return host::Reply::failure(papers.error());
    }
    std::vector<std::string> chosen_papers;
    if (papers.value()) {
        if (papers.value()->empty()) {
            return host::Reply::failure("No working papers to export");
        }
        for (const auto& paper : *papers.value()) {
            const auto end = exporting::sheet_names.begin() + 4; // the papers, not the findings
            if (std::find(exporting::sheet_names.begin(), end, paper) == end) {
                return host::Reply::failure(
                    "Unknown working paper: " + paper +
                    " (SPT Masa PPN, SPT Tahunan, Equalisasi or Rasio Keuangan)");
            }
            if (std::find(chosen_papers.begin(), chosen_papers.end(), paper) ==
                chosen_papers.end()) {
                chosen_papers.push_back(paper);
            }
        }
    }
    const std::filesystem::path target(path.value());
    if (!target.is_absolute() || target.filename().empty()) {
        return host::Reply::failure("The workbook path must be an absolute file path: " +
                                    path.value());
    }

    host::logger("fiskora_core::commands")
        ->info("Exporting workbook for ticker {} to {}", ticker_id.value(), target.string());
    auto input = load(state, ticker_id.value());
    if (!input) {
        return host::Reply::failure(input.error());
    }
    input.value().years = std::move(chosen);
    input.value().papers = std::move(chosen_papers);
    input.value().exported_at = local_time_text();
    auto written = exporting::write_workbook(input.value(), target);
    if (!written) {
        host::logger("fiskora_core::commands")->info("Export failed: {}", written.error());
        return host::Reply::failure(written.error());
    }
    return host::Reply::success(
        nlohmann::json(target.string())
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace fiskora::commands
