#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The figures and checks of the working papers that the workbook writes,
// computed by the same rules as the page (tests/cases/stored-documents.json
// holds the cases both run).
namespace fiskora::exporting {

// The year a stored annual return belongs to: `tahun`, or `tahun_pajak` when
// `tahun` holds no whole year from 1900 to 2100; 0 when neither does.
int annual_return_year(const nlohmann::json& document);

// Every item of one year's statement, exact (no rounding), from `laporan_keuangan`.
struct Statement {
    std::map<std::string, double, std::less<>> items;
    double at(std::string_view name) const;
};
Statement derive_statement(const nlohmann::json* laporan);

// A ratio: nullopt for "n/a" (a denominator of zero or without meaning).
std::optional<double> ratio_value(std::string_view formula, const Statement& statement);

// 28 % for 2009, 25 % for 2010-2019, 22 % from 2020; a listed company 5 points
// less before 2020 and 3 points less from 2020; nullopt outside the table.
std::optional<double> corporate_rate(int year, bool listed);

struct TaxSettings {
    bool facility_default = true;
    std::map<int, bool> facility_by_year;
    std::map<int, std::string> regime_by_year; // "umum", "tbk", "final"
    std::optional<int> final_first_year;
    int final_allowed_years = 3;

    std::string regime(int year) const;
    bool facility(int year) const;
};
TaxSettings read_tax_settings(const nlohmann::json& document);

// The income tax a year's figures give (nullopt: "tidak dapat dihitung").
std::optional<double> income_tax(int year, double turnover, double taxable_income,
                                 const TaxSettings& settings);

// A month's VAT result by the return's arithmetic: positive kurang bayar.
struct VatMonth {
    double computed = 0;
    double declared = 0;
    bool differs = false;
    std::optional<bool> rate_fits; // nullopt: no DPP at a rate
    double rate = 0;
    double kurang_bayar = 0;
    double lebih_bayar = 0;
    bool carries_forward = true;
};
VatMonth vat_month(const nlohmann::json& document, int year, int month_index);

struct LossSchedule {
    double available = 0;
    double claimed = 0;
    double excess = 0;
};
// From year → (fiscal net income, compensation) of every stored return.
LossSchedule loss_schedule(const std::map<int, std::pair<double, double>>& returns, int year);

} // namespace fiskora::exporting
