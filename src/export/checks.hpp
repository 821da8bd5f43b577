#pragma once

#include "figures.hpp"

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
// `tahun` holds no whole year from 1900 to 2100; 0 when neither does. Each is
// read as a stored amount is (2024, 2024.0, "2024"), never from a boolean.
// The workbook's years and the annual list's filter (get_spt_tahunan) both
// read the year so, as the page does.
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

// The income tax a year's figures give, with its working: PKP in whole thousands,
// of which `halved` is taxed at half the rate under art. 31E.
struct IncomeTax {
    double tax = 0;
    double pkp = 0;
    double rate = 0; // 0.005 of turnover under the final regime
    bool facility = false;
    double halved = 0;
};
// nullopt: "tidak dapat dihitung" (a year outside the rate table).
std::optional<IncomeTax> income_tax_working(int year, double turnover, double taxable_income,
                                            const TaxSettings& settings);
std::optional<double> income_tax(int year, double turnover, double taxable_income,
                                 const TaxSettings& settings);

// The limits of the final regime that a year under it breaks.
struct FinalRegimeLimits {
    bool over_turnover = false; // above Rp 4,8 miliar
    bool past_allowed = false;  // past the allowed number of years
    int first_year = 0;
    int last_allowed_year = 0;
};
// nullopt for a year not under the final regime.
std::optional<FinalRegimeLimits> final_regime_limits(int year, double turnover,
                                                     const TaxSettings& settings);

// A month's VAT result by the return's arithmetic: positive kurang bayar.
struct VatMonth {
    // The figures of the arithmetic.
    double own = 0; // VAT the company collects itself
    double advance = 0;
    double input_credit = 0;
    double brought_forward = 0;
    bool corrected = false; // status other than NORMAL
    double correction = 0;  // its "Selisih Pembetulan", shown but not checked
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

// The rate in force as the check names it ("11%"); empty before 2010.
std::string vat_rate_label(int year, int month_index);

struct LossLine {
    int year = 0; // the year the loss arose
    double loss = 0;
    double used_before = 0;
    double used = 0; // in the year looked at
    double left = 0;
};
struct LossSchedule {
    double available = 0;
    double claimed = 0;
    double excess = 0;
    std::vector<LossLine> lines;    // the five preceding years' losses, oldest first
    std::vector<int> missing_years; // of the five, those without a return
};
// From year → (fiscal net income, compensation) of every stored return.
LossSchedule loss_schedule(const std::map<int, std::pair<double, double>>& returns, int year);

// Where a ratio lies against its benchmark, compared as shown (two decimals): "below",
// "above", or "within" the tolerance.
std::string_view benchmark_side(double value, const Benchmark& benchmark);
// Whether that side is the risk: below for a ratio where higher is better, above otherwise.
bool benchmark_risky(std::string_view side, bool lower_is_better);

double paid_for(const std::vector<Payment>& payments, std::string_view type,
                std::string_view period);

struct PaymentCheck {
    double due = 0;
    double paid = 0;
    bool differs = false; // more than one rupiah apart
};
// A month's kurang bayar against its PPN payments; nullopt when nothing is due.
std::optional<PaymentCheck> vat_payment_check(const std::vector<Payment>& payments,
                                              std::string_view period, double kurang_bayar);
// The year's PPh 25 credit against its twelve instalments; nullopt when both are nil.
std::optional<PaymentCheck> pph25_check(const std::vector<Payment>& payments, int year,
                                        double credit);
// The year's PPh 29 (PPh terutang less all credits) against its payments; nullopt when none is due.
std::optional<PaymentCheck> pph29_check(const std::vector<Payment>& payments, int year,
                                        const Statement& statement);

} // namespace fiskora::exporting
