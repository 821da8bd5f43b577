#include "papers.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace fiskora::exporting {
namespace {

struct TahunanRow {
    std::string_view label;
    enum Kind { section, input, calculated } kind;
    int level;
    std::string_view path; // below laporan_keuangan; the item's name for calculated rows
};

const std::array<std::pair<std::string_view, std::string_view>, 10> cost_details = {{
    {"biaya_gaji", "- Biaya Gaji"},
    {"biaya_transportasi", "- Biaya Transportasi"},
    {"biaya_penyusutan", "- Biaya Penyusutan"},
    {"biaya_sewa", "- Biaya Sewa"},
    {"biaya_bunga", "- Biaya Bunga"},
    {"biaya_jasa", "- Biaya Jasa"},
    {"biaya_piutang_tak_tertagih", "- Piutang Tak Tertagih"},
    {"biaya_royalti", "- Biaya Royalti"},
    {"biaya_pemasaran", "- Biaya Pemasaran"},
    {"biaya_lain", "- Biaya Lainnya"},
}};

const std::vector<TahunanRow>& tahunan_rows() {
    static const std::vector<TahunanRow> rows = [] {
        static std::vector<std::unique_ptr<std::string>> keep;
        const auto details = [](std::vector<TahunanRow>& out, std::string_view group) {
            for (const auto& [key, label] : cost_details) {
                keep.push_back(std::make_unique<std::string>(std::string(group) + ".rincian." +
                                                             std::string(key)));
                out.push_back({label, TahunanRow::input, 2, *keep.back()});
            }
        };
        std::vector<TahunanRow> out;
        out.push_back({"I. PENGHASILAN NETTO", TahunanRow::section, 0, ""});
        out.push_back({"Peredaran Usaha", TahunanRow::input, 1, "peredaran_usaha"});
        out.push_back({"Pembelian", TahunanRow::input, 1, "pembelian"});
        out.push_back({"Biaya Produksi", TahunanRow::calculated, 1, "biaya_produksi.total"});
        details(out, "biaya_produksi");
        out.push_back({"Persediaan Awal", TahunanRow::input, 1, "persediaan_awal"});
        out.push_back({"Persediaan Akhir", TahunanRow::input, 1, "persediaan_akhir"});
        out.push_back(
            {"Harga Pokok Penjualan", TahunanRow::calculated, 1, "harga_pokok_penjualan"});
        out.push_back({"Laba Bruto", TahunanRow::calculated, 1, "laba_bruto"});
        out.push_back({"II. BIAYA OPERASIONAL", TahunanRow::section, 0, ""});
        out.push_back(
            {"Total Biaya Usaha Lain", TahunanRow::calculated, 1, "biaya_usaha_lain.total"});
        details(out, "biaya_usaha_lain");
        out.push_back({"Laba Netto Usaha", TahunanRow::calculated, 1, "laba_netto_usaha"});
        out.push_back({"III. PENGHASILAN/BIAYA LUAR USAHA", TahunanRow::section, 0, ""});
        out.push_back(
            {"Penghasilan Luar Usaha", TahunanRow::input, 1, "penghasilan_dari_luar_usaha"});
        out.push_back(
            {"Biaya Luar Usaha (Total)", TahunanRow::input, 1, "biaya_dari_luar_usaha.total"});
        out.push_back({"IV. PERHITUNGAN PPh", TahunanRow::section, 0, ""});
        out.push_back({"Laba Netto Komersial", TahunanRow::calculated, 1, "laba_netto_komersial"});
        out.push_back(
            {"Penyesuaian Fiskal Positif", TahunanRow::input, 1, "penyesuaian_fiskal_positif"});
        out.push_back(
            {"Penyesuaian Fiskal Negatif", TahunanRow::input, 1, "penyesuaian_fiskal_negatif"});
        out.push_back(
            {"Penghasilan Netto Fiskal", TahunanRow::calculated, 1, "penghasilan_netto_fiskal"});
        out.push_back(
            {"Kompensasi Kerugian Fiskal", TahunanRow::input, 1, "kompensasi_kerugian_fiskal"});
        out.push_back(
            {"Penghasilan Kena Pajak", TahunanRow::calculated, 1, "penghasilan_kena_pajak"});
        out.push_back({"PPh Terutang", TahunanRow::input, 1, "pph_terutang"});
        out.push_back({"Penghasilan Final", TahunanRow::input, 1, "penghasilan_final"});
        out.push_back({"PPh Final", TahunanRow::input, 1, "pph_final"});
        out.push_back(
            {"Laba Netto Setelah Pajak", TahunanRow::calculated, 1, "laba_netto_setelah_pajak"});
        return out;
    }();
    return rows;
}

// A cost group's details that have no row of their own still count in its total.
double unlisted_details(const nlohmann::json& statement, std::string_view group) {
    double extra = 0;
    const auto* rincian = at_path(statement, std::string(group) + ".rincian");
    if (rincian == nullptr || !rincian->is_object()) {
        return 0;
    }
    for (const auto& [key, value] : rincian->items()) {
        const bool listed = std::any_of(cost_details.begin(), cost_details.end(),
                                        [&name = key](const auto& d) { return d.first == name; });
        if (!listed) {
            extra += read_amount(&value);
        }
    }
    return extra;
}

} // namespace

lxw_row_t tahunan_row(std::string_view path) {
    const auto& rows = tahunan_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].path == path) {
            return first_row + static_cast<lxw_row_t>(i);
        }
    }
    throw std::logic_error("no SPT Tahunan row " + std::string(path));
}

namespace {

// One year's column: the return's items as typed, the derived rows as
// formulas over them. `lk` is the year's laporan_keuangan.
YearCells write_year_column(Sheet& sheet, const nlohmann::json& lk, lxw_col_t col) {
    YearCells cells;
    std::vector<Term> production, operating;
    for (const auto& def : tahunan_rows()) {
        if (def.kind != TahunanRow::input) {
            continue;
        }
        auto cell = sheet.amount(tahunan_row(def.path), col, read_amount(at_path(lk, def.path)));
        if (def.path.starts_with("biaya_produksi.rincian.")) {
            production.push_back(cell);
        } else if (def.path.starts_with("biaya_usaha_lain.rincian.")) {
            operating.push_back(cell);
        }
        cells.emplace(def.path, std::move(cell));
    }
    const auto at = [&](std::string_view path) { return cells.at(path); };
    const auto put = [&](std::string_view path, const Term& term) {
        cells.emplace(path, sheet.calculated_amount(tahunan_row(path), col, term));
    };
    const auto first_detail = [](std::string_view group) {
        return tahunan_row(std::string(group) + ".rincian." +
                           std::string(cost_details.front().first));
    };
    const auto last_detail = [](std::string_view group) {
        return tahunan_row(std::string(group) + ".rincian." +
                           std::string(cost_details.back().first));
    };
    put("biaya_produksi.total",
        sum_rows(production, first_detail("biaya_produksi"), last_detail("biaya_produksi"), col,
                 unlisted_details(lk, "biaya_produksi")));
    put("harga_pokok_penjualan",
        minus(plus(plus(at("pembelian"), at("biaya_produksi.total")), at("persediaan_awal")),
              at("persediaan_akhir")));
    put("laba_bruto", minus(at("peredaran_usaha"), at("harga_pokok_penjualan")));
    put("biaya_usaha_lain.total",
        sum_rows(operating, first_detail("biaya_usaha_lain"), last_detail("biaya_usaha_lain"), col,
                 unlisted_details(lk, "biaya_usaha_lain")));
    put("laba_netto_usaha", minus(at("laba_bruto"), at("biaya_usaha_lain.total")));
    // Details of the non-operating costs have no row; they add to its typed total.
    const double luar_details = sum_members(at_path(lk, "biaya_dari_luar_usaha.rincian"));
    auto luar = at("biaya_dari_luar_usaha.total");
    if (luar_details != 0) {
        luar = parenthesised(plus(luar, literal(luar_details)));
    }
    put("laba_netto_komersial",
        minus(plus(at("laba_netto_usaha"), at("penghasilan_dari_luar_usaha")), luar));
    put("penghasilan_netto_fiskal",
        minus(plus(at("laba_netto_komersial"), at("penyesuaian_fiskal_positif")),
              at("penyesuaian_fiskal_negatif")));
    const auto taxable_base =
        minus(at("penghasilan_netto_fiskal"), at("kompensasi_kerugian_fiskal"));
    put("penghasilan_kena_pajak",
        {"MAX(0," + taxable_base.text + ")", std::max(0.0, taxable_base.value)});
    // The accounts' profit after the year's income tax and final tax; fiscal
    // corrections are not profit, so it is figured from the commercial profit.
    put("laba_netto_setelah_pajak",
        minus(minus(at("laba_netto_komersial"), at("pph_terutang")), at("pph_final")));
    cells.emplace("biaya_dari_luar_usaha.rincian", Term{"", luar_details});
    return cells;
}

} // namespace

std::map<int, YearCells> write_tahunan_sheet(Sheet& sheet, const WorkbookInput& input,
                                             const Formats& f) {
    begin_sheet(sheet, input, f, "SPT Tahunan PPh Badan", "Tahun " + years_text(input.years), 1);
    const auto& rows = tahunan_rows();
    sheet.text(heading_row, 0, "Uraian", f.heading);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& def = rows[i];
        const lxw_row_t r = first_row + static_cast<lxw_row_t>(i);
        sheet.text(r, 0, def.label,
                   def.kind == TahunanRow::section ? f.section : f.label[def.level]);
        if (def.kind == TahunanRow::section) {
            for (lxw_col_t col = 1; col <= input.years.size(); ++col) {
                worksheet_write_blank(sheet.ws(), r, col, f.section);
            }
        }
    }
    std::map<int, YearCells> by_year;
    for (std::size_t y = 0; y < input.years.size(); ++y) {
        const int year = input.years[y];
        const auto col = static_cast<lxw_col_t>(y + 1);
        sheet.text(heading_row, col, std::to_string(year), f.heading_right);
        const auto* document = input.documents.annual(year);
        if (document == nullptr) {
            continue; // a year without a return stays blank, its derived rows too
        }
        static const nlohmann::json no_statement = nlohmann::json::object();
        const auto* found = at_path(*document, "laporan_keuangan");
        const auto& lk = found != nullptr && found->is_object() ? *found : no_statement;
        by_year.emplace(year, write_year_column(sheet, lk, col));
    }
    sheet.apply_widths(14, 48);
    return by_year;
}

} // namespace fiskora::exporting
