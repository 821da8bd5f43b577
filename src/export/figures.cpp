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

const nlohmann::json* ClientDocuments::annual(int year) const {
    const auto it = tahunan.find(year);
    return it == tahunan.end() ? nullptr : &it->second;
}

const nlohmann::json* ClientDocuments::month(int month_index, int year) const {
    const auto it = ppn.find(period_key(month_index, year));
    return it == ppn.end() ? nullptr : &it->second;
}

namespace {

// A stored group total wins even when it is 0; a group without one falls back
// to the sum of its details.
double cost_group(const nlohmann::json& statement, const char* name) {
    const auto* group = at_path(statement, name);
    if (group == nullptr || !group->is_object()) {
        return 0;
    }
    if (group->contains("total")) {
        return read_amount(&(*group)["total"]);
    }
    return sum_members(at_path(*group, "rincian"));
}

// A stored derived figure of 0 means "not computed yet".
template <class Derive> double stored_or(const nlohmann::json* stored, Derive derive) {
    const auto value = read_amount(stored);
    return value != 0 ? value : derive();
}

} // namespace

std::optional<YearFigures> year_figures(const nlohmann::json* document) {
    if (document == nullptr) {
        return std::nullopt;
    }
    const auto* statement = at_path(*document, "laporan_keuangan");
    if (statement == nullptr || !statement->is_object()) {
        return std::nullopt;
    }
    const auto& lk = *statement;
    const auto field = [&](const char* name) { return read_amount(at_path(lk, name)); };
    YearFigures f;
    f.turnover = field("peredaran_usaha");
    f.purchases = field("pembelian");
    f.opening_stock = field("persediaan_awal");
    f.closing_stock = field("persediaan_akhir");
    f.production_costs = cost_group(lk, "biaya_produksi");
    f.other_operating_costs = cost_group(lk, "biaya_usaha_lain");
    f.non_operating_costs = cost_group(lk, "biaya_dari_luar_usaha");
    f.non_operating_income = field("penghasilan_dari_luar_usaha");
    f.cost_of_goods_sold = stored_or(at_path(lk, "harga_pokok_penjualan"), [&] {
        return f.purchases + f.production_costs + f.opening_stock - f.closing_stock;
    });
    f.gross_profit = stored_or(at_path(lk, "laba_bruto"),
                               [&] { return f.turnover - f.cost_of_goods_sold; });
    f.net_operating_profit = stored_or(at_path(lk, "laba_netto_usaha"), [&] {
        return f.gross_profit - f.other_operating_costs;
    });
    f.commercial_net_profit = stored_or(at_path(lk, "laba_netto_komersial"), [&] {
        return f.net_operating_profit + f.non_operating_income - f.non_operating_costs;
    });
    f.taxable_income = field("penghasilan_kena_pajak");
    f.income_tax_due = field("pph_terutang");
    f.profit_after_tax = field("laba_netto_setelah_pajak");
    return f;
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

} // namespace fiskora::exporting
