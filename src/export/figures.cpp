#include "figures.hpp"

#include <cmath>
#include <regex>

namespace fiskora::exporting {

double read_amount(const nlohmann::json* value) {
    if (value == nullptr) {
        return 0;
    }
    if (value->is_number()) {
        const auto number = value->get<double>();
        return std::isfinite(number) ? number : 0;
    }
    // As the page reads a stored field: true is 1, false and null are 0.
    if (value->is_boolean()) {
        return value->get<bool>() ? 1 : 0;
    }
    if (value->is_string()) {
        static const std::regex decimal(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)");
        const auto& text = value->get_ref<const std::string&>();
        if (!std::regex_match(text, decimal)) {
            return 0;
        }
        const auto number = std::strtod(text.c_str(), nullptr);
        return std::isfinite(number) ? number : 0;
    }
    return 0;
}

const nlohmann::json* at_path(const nlohmann::json& document, std::string_view dotted) {
    const nlohmann::json* node = &document;
    while (true) {
        const auto dot = dotted.find('.');
        const auto key = dotted.substr(0, dot);
        if (!node->is_object()) {
            return nullptr;
        }
        const auto it = node->find(key);
        if (it == node->end()) {
            return nullptr;
        }
        node = &*it;
        if (dot == std::string_view::npos) {
            return node;
        }
        dotted.remove_prefix(dot + 1);
    }
}

double sum_members(const nlohmann::json* object) {
    double sum = 0;
    if (object != nullptr && object->is_object()) {
        for (const auto& [key, value] : object->items()) {
            sum += read_amount(&value);
        }
    }
    return sum;
}

std::string period_key(int month_index, int year) {
    auto digits = std::to_string(year);
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), '0');
    }
    return std::string(month_names.at(static_cast<std::size_t>(month_index))) + " " + digits;
}

namespace {
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> categories = {{
    {"uang_muka", "Uang muka diterima"},
    {"beda_waktu", "Beda waktu pengakuan"},
    {"bukan_objek_ppn", "Bukan objek PPN / dibebaskan"},
    {"ekspor", "Ekspor"},
    {"dpp_nilai_lain", "DPP nilai lain (11/12)"},
    {"retur", "Retur dan nota kredit"},
    {"selisih_kurs", "Selisih kurs"},
    {"lainnya", "Lainnya"},
}};
} // namespace

std::string category_label(std::string_view code) {
    for (const auto& [kode, label] : categories) {
        if (kode == code) {
            return std::string(label);
        }
    }
    return std::string(code);
}

int category_order(std::string_view code) {
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].first == code) {
            return static_cast<int>(i);
        }
    }
    return 99;
}

const nlohmann::json* ClientDocuments::annual(int year) const {
    const auto it = tahunan.find(year);
    return it == tahunan.end() ? nullptr : &it->second;
}

const nlohmann::json* ClientDocuments::month(int month_index, int year) const {
    const auto it = ppn.find(period_key(month_index, year));
    return it == ppn.end() ? nullptr : &it->second;
}

double monthly_turnover(const ClientDocuments& documents, int month_index, int year) {
    const auto* document = documents.month(month_index, year);
    if (document == nullptr) {
        return 0;
    }
    const auto* deliveries = at_path(*document, "data_keuangan.penyerahan_barang_jasa");
    if (deliveries == nullptr) {
        return 0;
    }
    return read_amount(at_path(*deliveries, "penyerapan_terutang.dpp")) +
           read_amount(at_path(*deliveries, "penyerahaan_tidak_terutang"));
}

double annual_vat_turnover(const ClientDocuments& documents, int year) {
    double sum = 0;
    for (int m = 0; m < 12; ++m) {
        sum += monthly_turnover(documents, m, year);
    }
    return sum;
}

const std::vector<RatioRow>& ratio_rows() {
    static const std::vector<RatioRow> rows = {
        {"header1", "Profitabilitas (Margin Laba)", "", false, ""},
        {"gross_profit_margin", "Gross Profit Margin", "gross_profit_margin", true,
         "Persentase laba kotor dibandingkan dengan total pendapatan."},
        {"operational_profit_margin", "Operational Profit Margin", "operational_profit_margin",
         true, "Persentase laba dari kegiatan operasional murni sebelum bunga dan pajak."},
        {"pretax_profit_margin", "Pretax Profit Margin", "pretax_profit_margin", true,
         "Persentase laba yang diperoleh perusahaan sebelum dikurangi beban pajak penghasilan."},
        {"net_profit_margin", "Net Profit Margin", "net_profit_margin", true,
         "Persentase laba bersih setelah semua biaya dan pajak dikurangi dari pendapatan."},
        {"header2", "Efisiensi Pajak dan Operasional Khusus", "", false, ""},
        {"corp_tax_turnover", "Corp. Tax Turn Over Ratio", "corp_tax_turnover", true,
         "Rasio yang mengukur hubungan antara beban pajak korporasi terhadap perputaran usaha."},
        {"rasio_plu_pu", "Rasio PLU/PU", "plu_pu", true,
         "Penghasilan Luar Usaha dibandingkan Peredaran Usaha."},
        {"rasio_bu_pu", "Rasio BU/PU", "bu_pu", true,
         "Biaya Produksi (Usaha) dibandingkan Peredaran Usaha.", true},
        {"rasio_bul_pu", "Rasio BUL/PU", "bul_pu", true,
         "Biaya Usaha Lain dibandingkan Peredaran Usaha.", true},
        {"rasio_blu_pu", "Rasio BLU/PU", "blu_pu", true,
         "Biaya dari Luar Usaha dibandingkan Peredaran Usaha.", true},
        {"header3", "Manajemen Persediaan (Inventory)", "", false, ""},
        {"inventory_turnover_ratio", "Inventory Turnover Ratio", "inventory_turnover_ratio", false,
         "Rasio yang mengukur berapa kali persediaan barang dijual dan diganti dalam satu periode "
         "(HPP / Rata-rata Persediaan)."},
        {"inventory_turnover", "Inventory Turnover", "inventory_turnover", false,
         "Berapa hari rata-rata persediaan barang berada di gudang sebelum terjual "
         "(365 / Inventory Turnover Ratio).",
         true},
    };
    return rows;
}

} // namespace fiskora::exporting
