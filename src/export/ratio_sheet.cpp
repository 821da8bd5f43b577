#include "papers.hpp"

namespace fiskora::exporting {
namespace {

// The ratio `name` of one year as a formula over that year's cells of the
// SPT Tahunan sheet; `r` is its own row (the days of stock refer to the row above).
Term ratio_formula(std::string_view name, lxw_row_t r, lxw_col_t col, const Sheet& tahunan_sheet,
                   const YearCells& cells) {
    // Every figure is the SPT Tahunan sheet's own cell of that year.
    const auto source = [&](std::string_view path) -> Term {
        return {tahunan_sheet.qualified(tahunan_row(path), col - 1), cells.at(path).value};
    };
    const auto non_operating_costs = [&] {
        auto total = source("biaya_dari_luar_usaha.total");
        const double details = cells.at("biaya_dari_luar_usaha.rincian").value;
        return details == 0 ? total : parenthesised(plus(total, literal(details)));
    };
    const auto share = [&](const Term& part) {
        const auto turnover = source("peredaran_usaha");
        return Term{"IF(" + turnover.text + "=0,0," + part.text + "/" + turnover.text + ")",
                    turnover.value == 0 ? 0 : part.value / turnover.value};
    };
    const auto inventory_ratio = [&] {
        const auto cogs = source("harga_pokok_penjualan");
        const auto opening = source("persediaan_awal");
        const auto closing = source("persediaan_akhir");
        const std::string average = "(" + opening.text + "+" + closing.text + ")/2";
        const double s = (opening.value + closing.value) / 2;
        return Term{"IF(OR(" + cogs.text + "=0," + average + "=0),0," + cogs.text + "/(" + average +
                        "))",
                    cogs.value == 0 || s == 0 ? 0 : cogs.value / s};
    };
    Term term;
    if (name == "gross_profit_margin") {
        term = share(source("laba_bruto"));
    } else if (name == "operational_profit_margin") {
        term = share(source("laba_netto_usaha"));
    } else if (name == "pretax_profit_margin") {
        term = share(source("laba_netto_komersial"));
    } else if (name == "net_profit_margin") {
        term = share(source("laba_netto_setelah_pajak"));
    } else if (name == "corp_tax_turnover") {
        term = share(source("pph_terutang"));
    } else if (name == "plu_pu") {
        term = share(source("penghasilan_dari_luar_usaha"));
    } else if (name == "bu_pu") {
        term = share(source("biaya_produksi.total"));
    } else if (name == "bul_pu") {
        term = share(source("biaya_usaha_lain.total"));
    } else if (name == "blu_pu") {
        term = share(non_operating_costs());
    } else if (name == "inventory_turnover_ratio") {
        term = inventory_ratio();
    } else {
        // Days: 365 over the ratio in the row above.
        const auto above = r - 1;
        const auto ratio = inventory_ratio();
        term = {"IF(" + cell_name(above, col) + "=0,0,365/" + cell_name(above, col) + ")",
                ratio.value == 0 ? 0 : 365 / ratio.value};
    }
    return term;
}

// The mean over the years that have a return; "-" without any.
void write_average(Sheet& sheet, lxw_row_t r, lxw_col_t last_col, const std::vector<double>& values,
                   lxw_format* format) {
    const auto range = cell_name(r, 2) + ":" + cell_name(r, last_col);
    const auto text = "=IF(COUNT(" + range + ")=0,\"-\",AVERAGE(" + range + "))";
    if (values.empty()) {
        worksheet_write_formula_str(sheet.ws(), r, 1, text.c_str(), format, "-");
        return;
    }
    double sum = 0;
    for (const double v : values) {
        sum += v;
    }
    worksheet_write_formula_num(sheet.ws(), r, 1, text.c_str(), format,
                                sum / static_cast<double>(values.size()));
}

} // namespace

void write_ratio_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f,
                       const Sheet& tahunan_sheet, const std::map<int, YearCells>& tahunan_cells) {
    begin_sheet(sheet, input, f, "Rasio Keuangan", "Tahun " + years_text(input.years), 2);
    auto* ws = sheet.ws();
    sheet.text(heading_row, 0, "Indikator Rasio", f.heading);
    sheet.text(heading_row, 1, "Rata-rata", f.heading_right);
    const auto last_col = static_cast<lxw_col_t>(input.years.size() + 1);
    for (std::size_t y = 0; y < input.years.size(); ++y) {
        sheet.text(heading_row, static_cast<lxw_col_t>(y + 2), std::to_string(input.years[y]),
                   f.heading_right);
    }
    for (std::size_t i = 0; i < ratio_rows().size(); ++i) {
        const auto& def = ratio_rows()[i];
        const lxw_row_t r = first_row + static_cast<lxw_row_t>(i);
        if (def.formula.empty()) {
            sheet.text(r, 0, def.label, f.section);
            for (lxw_col_t col = 1; col <= last_col; ++col) {
                worksheet_write_blank(ws, r, col, f.section);
            }
            continue;
        }
        sheet.text(r, 0, def.label, f.emphasis);
        lxw_comment_options comment{};
        comment.author = const_cast<char*>("Fiskora");
        comment.width = 300;
        worksheet_write_comment_opt(ws, r, 0, std::string(def.description).c_str(), &comment);

        std::vector<double> values;
        for (std::size_t y = 0; y < input.years.size(); ++y) {
            const int year = input.years[y];
            const auto col = static_cast<lxw_col_t>(y + 2);
            if (input.documents.annual(year) == nullptr) {
                continue; // no return that year: blank, and left out of the average
            }
            const auto term =
                ratio_formula(def.formula, r, col, tahunan_sheet, tahunan_cells.at(year));
            sheet.formula(r, col, term.text, term.value, def.percentage ? f.percent : f.times, 2);
            const auto note = input.documents.ratio_notes.find({std::string(def.id), year});
            if (note != input.documents.ratio_notes.end()) {
                worksheet_write_comment(ws, r, col, ("Catatan: " + note->second).c_str());
            }
            values.push_back(term.value);
        }
        write_average(sheet, r, last_col, values,
                      def.percentage ? f.average_percent : f.average_times);
    }
    sheet.widen(1, 10);
    sheet.apply_widths(12, 48);
}

} // namespace fiskora::exporting
