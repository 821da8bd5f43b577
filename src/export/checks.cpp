#include "checks.hpp"

#include "figures.hpp"

#include <algorithm>
#include <cmath>

namespace fiskora::exporting {

namespace {
std::optional<int> whole_year(const nlohmann::json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end()) {
        return std::nullopt;
    }
    // Read as a stored amount, except that a boolean is never a year.
    if (it->is_boolean()) {
        return std::nullopt;
    }
    const double value = read_amount(&*it);
    if (value != std::floor(value) || value < 1900 || value > 2100) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}
} // namespace

int annual_return_year(const nlohmann::json& document) {
    if (!document.is_object()) {
        return 0;
    }
    if (const auto year = whole_year(document, "tahun")) {
        return *year;
    }
    return whole_year(document, "tahun_pajak").value_or(0);
}

double Statement::at(std::string_view name) const {
    const auto it = items.find(name);
    return it == items.end() ? 0 : it->second;
}

Statement derive_statement(const nlohmann::json* laporan) {
    static const nlohmann::json empty = nlohmann::json::object();
    const auto& lk = laporan != nullptr && laporan->is_object() ? *laporan : empty;
    Statement s;
    auto& v = s.items;
    for (const char* name : {"peredaran_usaha", "pembelian", "persediaan_awal", "persediaan_akhir",
                             "penghasilan_dari_luar_usaha", "penyesuaian_fiskal_positif",
                             "penyesuaian_fiskal_negatif", "kompensasi_kerugian_fiskal",
                             "pph_terutang", "penghasilan_final", "pph_final", "pph_final_lainnya",
                             "kredit_pph_22", "kredit_pph_23", "kredit_pph_24", "kredit_pph_25"}) {
        v[name] = read_amount(at_path(lk, name));
    }
    const double p = sum_members(at_path(lk, "biaya_produksi.rincian"));
    const double u = sum_members(at_path(lk, "biaya_usaha_lain.rincian"));
    v["biaya_produksi"] = p;
    v["biaya_usaha_lain"] = u;
    v["harga_pokok_penjualan"] = v["pembelian"] + p + v["persediaan_awal"] - v["persediaan_akhir"];
    v["laba_bruto"] = v["peredaran_usaha"] - v["harga_pokok_penjualan"];
    v["laba_netto_usaha"] = v["laba_bruto"] - u;
    v["biaya_dari_luar_usaha"] = read_amount(at_path(lk, "biaya_dari_luar_usaha.total")) +
                                 sum_members(at_path(lk, "biaya_dari_luar_usaha.rincian"));
    v["laba_netto_komersial"] =
        v["laba_netto_usaha"] + v["penghasilan_dari_luar_usaha"] - v["biaya_dari_luar_usaha"];
    v["penghasilan_netto_fiskal"] = v["laba_netto_komersial"] + v["penyesuaian_fiskal_positif"] -
                                    v["penyesuaian_fiskal_negatif"];
    v["penghasilan_kena_pajak"] =
        std::max(0.0, v["penghasilan_netto_fiskal"] - v["kompensasi_kerugian_fiskal"]);
    v["laba_netto_setelah_pajak"] = v["laba_netto_komersial"] - v["pph_terutang"] - v["pph_final"];
    return s;
}

std::optional<double> ratio_value(std::string_view formula, const Statement& s) {
    const double stock = (s.at("persediaan_awal") + s.at("persediaan_akhir")) / 2;
    if (formula == "inventory_turnover_ratio" || formula == "inventory_turnover") {
        if (stock <= 0) {
            return std::nullopt;
        }
        const double ratio = s.at("harga_pokok_penjualan") / stock;
        if (formula == "inventory_turnover_ratio") {
            return ratio;
        }
        return ratio <= 0 ? std::nullopt : std::optional<double>(365 / ratio);
    }
    const double turnover = s.at("peredaran_usaha");
    if (turnover <= 0) {
        return std::nullopt;
    }
    static const std::map<std::string_view, std::string_view> parts = {
        {"gross_profit_margin", "laba_bruto"},
        {"operational_profit_margin", "laba_netto_usaha"},
        {"pretax_profit_margin", "laba_netto_komersial"},
        {"net_profit_margin", "laba_netto_setelah_pajak"},
        {"corp_tax_turnover", "pph_terutang"},
        {"plu_pu", "penghasilan_dari_luar_usaha"},
        {"bu_pu", "biaya_produksi"},
        {"bul_pu", "biaya_usaha_lain"},
        {"blu_pu", "biaya_dari_luar_usaha"},
    };
    const auto it = parts.find(formula);
    if (it == parts.end()) {
        return std::nullopt;
    }
    return s.at(it->second) / turnover * 100;
}

std::optional<double> corporate_rate(int year, bool listed) {
    if (year < 2009) {
        return std::nullopt;
    }
    const double general = year == 2009 ? 0.28 : year < 2020 ? 0.25 : 0.22;
    return listed ? general - (year < 2020 ? 0.05 : 0.03) : general;
}

std::string TaxSettings::regime(int year) const {
    const auto it = regime_by_year.find(year);
    return it == regime_by_year.end() ? "umum" : it->second;
}

bool TaxSettings::facility(int year) const {
    const auto it = facility_by_year.find(year);
    return it == facility_by_year.end() ? facility_default : it->second;
}

TaxSettings read_tax_settings(const nlohmann::json& document) {
    TaxSettings settings;
    if (!document.is_object()) {
        return settings;
    }
    if (const auto it = document.find("fasilitas_31e"); it != document.end() && it->is_boolean()) {
        settings.facility_default = it->get<bool>();
    }
    const auto years = [&](const char* key, auto&& take) {
        const auto it = document.find(key);
        if (it == document.end() || !it->is_object()) {
            return;
        }
        for (const auto& [year, value] : it->items()) {
            const int y = std::atoi(year.c_str());
            if (y != 0) {
                take(y, value);
            }
        }
    };
    years("fasilitas_31e_tahun", [&](int y, const nlohmann::json& value) {
        if (value.is_boolean()) {
            settings.facility_by_year[y] = value.get<bool>();
        }
    });
    years("rezim", [&](int y, const nlohmann::json& value) {
        if (value.is_string()) {
            settings.regime_by_year[y] = value.get<std::string>();
        }
    });
    if (const auto it = document.find("final_tahun_pertama");
        it != document.end() && it->is_number()) {
        settings.final_first_year = it->get<int>();
    }
    if (const auto it = document.find("final_batas_tahun");
        it != document.end() && it->is_number()) {
        settings.final_allowed_years = it->get<int>();
    }
    return settings;
}

std::optional<IncomeTax> income_tax_working(int year, double turnover, double taxable_income,
                                            const TaxSettings& settings) {
    const auto regime = settings.regime(year);
    IncomeTax t;
    if (regime == "final") {
        t.rate = 0.005;
        t.tax = turnover * t.rate;
        return t;
    }
    const auto rate = corporate_rate(year, regime == "tbk");
    if (!rate) {
        return std::nullopt;
    }
    t.rate = *rate;
    t.pkp = std::floor(std::max(0.0, taxable_income) / 1000) * 1000;
    t.facility = regime == "umum" && settings.facility(year) && turnover <= 50e9;
    if (!t.facility) {
        t.tax = t.pkp * t.rate;
        return t;
    }
    t.halved = turnover <= 4.8e9 ? t.pkp : t.pkp * 4.8e9 / turnover;
    t.tax = t.halved * (t.rate / 2) + (t.pkp - t.halved) * t.rate;
    return t;
}

std::optional<double> income_tax(int year, double turnover, double taxable_income,
                                 const TaxSettings& settings) {
    const auto t = income_tax_working(year, turnover, taxable_income, settings);
    return t ? std::optional<double>(t->tax) : std::nullopt;
}

std::optional<FinalRegimeLimits> final_regime_limits(int year, double turnover,
                                                     const TaxSettings& settings) {
    if (settings.regime(year) != "final") {
        return std::nullopt;
    }
    FinalRegimeLimits limits;
    limits.first_year = year;
    for (const auto& [y, regime] : settings.regime_by_year) {
        if (regime == "final") {
            limits.first_year = std::min(limits.first_year, y);
        }
    }
    if (settings.final_first_year) {
        limits.first_year = *settings.final_first_year;
    }
    limits.last_allowed_year = limits.first_year + settings.final_allowed_years - 1;
    limits.over_turnover = turnover > 4.8e9;
    limits.past_allowed = year > limits.last_allowed_year;
    return limits;
}

VatMonth vat_month(const nlohmann::json& document, int year, int month_index) {
    const auto amount = [&](std::string_view path) { return read_amount(at_path(document, path)); };
    const std::string d = "data_keuangan.penyerahan_barang_jasa.";
    const std::string k = "data_keuangan.perhitungan_kurang_lebih_bayar.";
    const double ppn = amount(d + "penyerapan_terutang.ppn");
    const double dpp = amount(d + "penyerapan_terutang.dpp");
    const double ppn_export = amount(d + "ekspor.ppn");
    const double own =
        ppn - ppn_export - amount(d + "dipungut_pemungut.ppn") - amount(d + "tidak_dipungut.ppn");
    VatMonth m;
    m.own = own;
    m.advance = amount(k + "ppn_disetor_dimuka");
    m.input_credit =
        amount("data_keuangan.perolehan_barang_jasa.pajak_masukan_dapat_dikreditkan.ppn");
    m.brought_forward = amount(k + "kompensasi_masa_sebelumnya");
    m.correction = amount(k + "selisih_pembetulan");
    if (const auto it = document.find("status_spt");
        it != document.end() && it->is_string() && !it->get<std::string>().empty()) {
        auto status = it->get<std::string>();
        status.erase(0, status.find_first_not_of(" \t\n\r"));
        status.erase(status.find_last_not_of(" \t\n\r") + 1);
        std::transform(status.begin(), status.end(), status.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        m.corrected = status != "NORMAL";
    }
    m.kurang_bayar = amount(k + "ppn_kurang_bayar");
    m.lebih_bayar = amount(k + "ppn_lebih_bayar");
    m.computed = own - m.advance - (m.input_credit + m.brought_forward);
    m.declared = m.kurang_bayar - m.lebih_bayar;
    m.differs = std::fabs(m.declared - m.computed) > 1;
    const auto* choice = at_path(document, k + "lebih_bayar_diminta");
    if (choice != nullptr && choice->is_string()) {
        auto text = choice->get<std::string>();
        text.erase(0, text.find_first_not_of(" \t"));
        text.erase(text.find_last_not_of(" \t") + 1);
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        m.carries_forward = text != "restitusi";
    }
    const double base = dpp - amount(d + "ekspor.dpp");
    if (base > 0 && year >= 2010) {
        const double vat = ppn - ppn_export;
        const bool before_11 = year < 2022 || (year == 2022 && month_index < 3);
        const double low = before_11 ? 0.10 : 0.11;
        const double high = before_11 ? 0.10 : year < 2025 ? 0.11 : 0.12;
        const double slack = std::max(1000.0, base * 0.0005);
        m.rate = vat / base;
        m.rate_fits = vat >= low * base - slack && vat <= high * base + slack;
    }
    return m;
}

std::string vat_rate_label(int year, int month_index) {
    if (year < 2010) {
        return "";
    }
    if (year < 2022 || (year == 2022 && month_index < 3)) {
        return "10%";
    }
    if (year < 2025) {
        return "11%";
    }
    return "12% \xC3\x97 DPP nilai lain (11/12 harga jual) = 11% dari harga jual, atau 12% untuk "
           "barang mewah";
}

namespace {
// Sets `amount` of year `in_year` off against the usable losses, oldest first.
void consume(std::map<int, double>& left, std::map<int, double>& used, int in_year, double amount) {
    double rest = amount;
    for (auto& [y, remaining] : left) {
        if (rest <= 0) {
            break;
        }
        if (y < in_year - 5 || y >= in_year) {
            continue;
        }
        const double take = std::min(rest, remaining);
        remaining -= take;
        used[y] += take;
        rest -= take;
    }
}
} // namespace

LossSchedule loss_schedule(const std::map<int, std::pair<double, double>>& returns, int year) {
    std::map<int, double> left;
    std::map<int, double> used;
    for (const auto& [y, figures] : returns) {
        if (y >= year) {
            break;
        }
        consume(left, used, y, figures.second);
        if (figures.first < 0) {
            left[y] = -figures.first;
        }
    }
    const auto usable = [year](int y) { return y >= year - 5 && y < year; };
    LossSchedule schedule;
    for (const auto& [y, rest] : left) {
        if (usable(y)) {
            schedule.available += rest;
        }
    }
    const auto it = returns.find(year);
    schedule.claimed = it == returns.end() ? 0 : it->second.second;
    schedule.excess = std::max(0.0, schedule.claimed - schedule.available);
    std::map<int, double> now_used;
    auto rest_after = left;
    consume(rest_after, now_used, year, schedule.claimed);
    for (const auto& [y, rest] : left) {
        if (usable(y)) {
            schedule.lines.push_back(
                {y, -returns.at(y).first, used[y], now_used[y], rest_after[y]});
        }
    }
    for (int y = year - 5; y < year; ++y) {
        if (!returns.contains(y)) {
            schedule.missing_years.push_back(y);
        }
    }
    return schedule;
}

std::string_view benchmark_side(double value, const Benchmark& benchmark) {
    const double distance = std::round(value * 100) / 100 - benchmark.value;
    // A hair of slack, so that a value right on the edge counts as inside.
    if (std::fabs(distance) <= benchmark.tolerance + 1e-9) {
        return "within";
    }
    return distance < 0 ? "below" : "above";
}

bool benchmark_risky(std::string_view side, bool lower_is_better) {
    return side == (lower_is_better ? "above" : "below");
}

double paid_for(const std::vector<Payment>& payments, std::string_view type,
                std::string_view period) {
    double paid = 0;
    for (const auto& p : payments) {
        if (p.type == type && p.period == period) {
            paid += p.amount;
        }
    }
    return paid;
}

namespace {
PaymentCheck compare(double due, double paid) {
    return {due, paid, std::fabs(paid - due) > 1};
}
} // namespace

std::optional<PaymentCheck> vat_payment_check(const std::vector<Payment>& payments,
                                              std::string_view period, double kurang_bayar) {
    if (kurang_bayar <= 0) {
        return std::nullopt;
    }
    return compare(kurang_bayar, paid_for(payments, "PPN", period));
}

std::optional<PaymentCheck> pph25_check(const std::vector<Payment>& payments, int year,
                                        double credit) {
    double paid = 0;
    for (int m = 0; m < 12; ++m) {
        paid += paid_for(payments, "PPh 25", period_key(m, year));
    }
    if (paid == 0 && credit == 0) {
        return std::nullopt;
    }
    return compare(credit, paid);
}

std::optional<PaymentCheck> pph29_check(const std::vector<Payment>& payments, int year,
                                        const Statement& s) {
    const double credits = s.at("kredit_pph_22") + s.at("kredit_pph_23") + s.at("kredit_pph_24") +
                           s.at("kredit_pph_25");
    const double due = s.at("pph_terutang") - credits;
    if (due <= 0) {
        return std::nullopt;
    }
    return compare(due, paid_for(payments, "PPh 29", std::to_string(year)));
}

} // namespace fiskora::exporting
