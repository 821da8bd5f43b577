#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The figures of the four working papers, read from the stored documents the
// way the page reads them (docs/working-papers.md), for the workbook export.
namespace fiskora::exporting {

// A stored amount: a finite JSON number, or text holding a decimal number;
// anything else counts as 0.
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
struct ClientDocuments {
    std::map<int, nlohmann::json> tahunan;
    std::map<std::string, nlohmann::json> ppn;

    const nlohmann::json* annual(int year) const;
    const nlohmann::json* month(int month_index, int year) const;
};

// What the ratios read of one year (the stored derived figures preferred).
struct YearFigures {
    double turnover = 0;
    double purchases = 0;
    double opening_stock = 0;
    double closing_stock = 0;
    double production_costs = 0;
    double other_operating_costs = 0;
    double non_operating_costs = 0;
    double cost_of_goods_sold = 0;
    double gross_profit = 0;
    double net_operating_profit = 0;
    double commercial_net_profit = 0;
    double taxable_income = 0;
    double income_tax_due = 0;
    double non_operating_income = 0;
    double profit_after_tax = 0;
};

// Nothing when the document or its `laporan_keuangan` is missing.
std::optional<YearFigures> year_figures(const nlohmann::json* document);

// VAT turnover of one month: DPP of taxable deliveries plus non-taxable deliveries.
double monthly_turnover(const ClientDocuments& documents, int month_index, int year);
double annual_vat_turnover(const ClientDocuments& documents, int year);

} // namespace fiskora::exporting
