#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The figures of the four working papers, read from the stored documents the
// way the page reads them (docs/working-papers.md), for the workbook export.
namespace fiskora::exporting {

// A stored amount: a finite JSON number, text holding a decimal number, or a
// boolean (true 1, false 0); anything else counts as 0.
double read_amount(const nlohmann::json* value);

// The member at a dotted path ("laporan_keuangan.biaya_produksi.total"), or
// nullptr where the path runs out.
const nlohmann::json* at_path(const nlohmann::json& document, std::string_view dotted);

// Sum of the amounts of an object's members (a cost group's `rincian`).
double sum_members(const nlohmann::json* object);

inline constexpr std::array<std::string_view, 12> month_names = {
    "Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
    "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};

// "Maret 2024": the `masa_pajak` of a monthly VAT document.
std::string period_key(int month_index, int year);

// The client's stored documents, as the page's two loaders map them: annual
// returns by `tahun` and VAT returns by `masa_pajak` (the one read last wins).
// A reconciling item of the equalisation (`equalisasi_item`).
struct ReconcilingItem {
    int year = 0;
    std::string category; // its code, e.g. "uang_muka"
    std::string description;
    double amount = 0;
    std::string reference;
};

// The label of a reconciling item's category ("Uang muka diterima"), and its place in the list.
std::string category_label(std::string_view code);
int category_order(std::string_view code);

// A tax payment (`pembayaran_pajak`).
struct Payment {
    std::string type;   // "PPN", "PPh 25", "PPh 29", ...
    std::string period; // "Maret 2024", or the year for PPh 29
    double amount = 0;
};

// A ratio's benchmark: its value and the allowed distance, in the ratio's own unit.
struct Benchmark {
    double value = 0;
    double tolerance = 0; // none stored: 0
};
// The benchmark of a ratio for every year, with the years that have a value of their own.
struct RatioBenchmark {
    Benchmark all;
    std::map<int, Benchmark> by_year;
    const Benchmark& for_year(int year) const {
        const auto it = by_year.find(year);
        return it == by_year.end() ? all : it->second;
    }
};

struct ClientDocuments {
    std::map<int, nlohmann::json> tahunan;
    std::map<std::string, nlohmann::json> ppn;
    std::vector<ReconcilingItem> items; // newest year first, then in category order
    // Notes on the ratios: (ratio row id, year) to the note.
    std::map<std::pair<std::string, int>, std::string> ratio_notes;
    std::vector<Payment> payments;
    // By the ratio's row id; the newest document of a ratio counts.
    std::map<std::string, RatioBenchmark, std::less<>> benchmarks;
    // The newest `pengaturan_pph` document: how each year is taxed (empty: the defaults).
    nlohmann::json tax_settings = nlohmann::json::object();

    const nlohmann::json* annual(int year) const;
    const nlohmann::json* month(int month_index, int year) const;
};

// A row of the ratio working paper, as the page's ratio view lists them.
struct RatioRow {
    std::string_view id; // the view's row id, which notes refer to
    std::string_view label;
    std::string_view formula; // empty: section header
    bool percentage;
    std::string_view description;
    bool lower_is_better = false; // a cost share: above its benchmark is the risk
};
const std::vector<RatioRow>& ratio_rows();

// VAT turnover of one month: DPP of taxable deliveries plus non-taxable deliveries.
double monthly_turnover(const ClientDocuments& documents, int month_index, int year);
double annual_vat_turnover(const ClientDocuments& documents, int year);

} // namespace fiskora::exporting
