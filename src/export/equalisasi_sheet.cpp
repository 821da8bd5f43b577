#include "papers.hpp"

#include <algorithm>
#include <cmath>

namespace fiskora::exporting {

void write_equalisasi_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f,
                            const Sheet& ppn_sheet, const std::map<int, PpnPlace>& ppn_places,
                            const Sheet& tahunan_sheet) {
    begin_sheet(sheet, input, f, "Equalisasi PPh vs PPN (Omzet)",
                "Tahun " + years_text(input.years), 2);
    auto* ws = sheet.ws();
    sheet.text(heading_row, 0, "Kode", f.heading);
    sheet.text(heading_row, 1, "Uraian", f.heading);

    const lxw_row_t r_section = first_row;
    const lxw_row_t r_tahunan = first_row + 1;
    const lxw_row_t r_ppn = first_row + 2;
    const lxw_row_t r_month0 = first_row + 3;
    const lxw_row_t r_plus = r_month0 + 12;
    const lxw_row_t r_minus = r_plus + 1;
    const lxw_row_t r_total = r_plus + 2;
    const lxw_row_t r_yoy = r_plus + 3;

    sheet.text(r_section, 0, "", f.section);
    sheet.text(r_section, 1, "A. PEREDARAN USAHA", f.section);
    const auto label = [&](lxw_row_t r, std::string_view code, std::string_view text, int level) {
        if (!code.empty()) {
            sheet.text(r, 0, code, f.plain);
        }
        sheet.text(r, 1, text, f.label[level]);
    };
    label(r_tahunan, "I", "cfm SPT Tahunan", 1);
    label(r_ppn, "II", "cfm SPT Masa PPN", 1);
    for (int m = 0; m < 12; ++m) {
        label(r_month0 + static_cast<lxw_row_t>(m), "",
              std::to_string(m + 1) + " " + std::string(month_names[static_cast<std::size_t>(m)]),
              2);
    }
    label(r_plus, "1)", "Omset Belum Dilaporkan di SPT Tahunan cfm SPT Masa (A.II. - A.I.)", 1);
    label(r_minus, "2)", "Omset Belum Dilaporkan di SPT Masa cfm SPT Tahunan (A.I. - A.II.)", 1);
    label(r_total, "", "Jumlah omset cfm SPT Masa PPN s.d. Masa Pajak terakhir", 1);
    label(r_yoy, "", "Naik / Turun Omset cfm SPT Masa PPN Periode Masa Pajak yang Sama", 1);

    // The reconciling items that explain the difference, year by year.
    const auto& items = input.documents.items;
    const lxw_row_t r_section_b = r_yoy + 1;
    const lxw_row_t r_difference = r_yoy + 2;
    const lxw_row_t r_item0 = r_yoy + 3;
    const lxw_row_t r_items_total = r_item0 + static_cast<lxw_row_t>(items.size());
    const lxw_row_t r_unexplained = r_items_total + 1;
    sheet.text(r_section_b, 0, "", f.section);
    sheet.text(r_section_b, 1, "B. REKONSILIASI SELISIH", f.section);
    label(r_difference, "", "Selisih Omset (A.II. - A.I.)", 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto r = r_item0 + static_cast<lxw_row_t>(i);
        const auto category = category_label(item.category);
        label(r, "", item.description.empty() ? category : category + ": " + item.description, 2);
        if (!item.reference.empty()) {
            worksheet_write_comment(ws, r, 1, ("Bukti: " + item.reference).c_str());
        }
    }
    label(r_items_total, "", "Jumlah Pos Rekonsiliasi", 1);
    sheet.text(r_unexplained, 1, "Selisih yang belum dijelaskan", f.emphasis);

    const auto dpp_path = std::string(penyerahan) + "penyerapan_terutang.dpp";
    const auto tt_path = std::string(penyerahan) + "penyerahaan_tidak_terutang";
    std::map<int, Term> vat_by_year; // the II cell of each year with figures
    const auto has_any_document = [&](int year) {
        if (input.documents.annual(year) != nullptr ||
            std::any_of(items.begin(), items.end(),
                        [&](const auto& item) { return item.year == year; })) {
            return true;
        }
        for (int m = 0; m < 12; ++m) {
            if (input.documents.month(m, year) != nullptr) {
                return true;
            }
        }
        return false;
    };
    // Oldest first, so that each year's change can refer to the year before it.
    for (std::size_t y = input.years.size(); y-- > 0;) {
        const int year = input.years[y];
        const auto col = static_cast<lxw_col_t>(y + 2);
        sheet.text(heading_row, col, std::to_string(year), f.heading_right);
        for (const auto r : {r_section, r_section_b}) {
            worksheet_write_blank(ws, r, col, f.section);
        }
        if (!has_any_document(year)) {
            // Blank, and a blank counts as 0 in the next year's change.
            vat_by_year.emplace(year, Term{cell_name(r_ppn, col), 0});
            continue;
        }
        const auto money = [&](lxw_row_t r, const Term& term) {
            return sheet.formula(r, col, term.text, term.value, f.currency_calculated, 0);
        };
        Term annual{"", 0};
        if (const auto* document = input.documents.annual(year)) {
            const double turnover =
                read_amount(at_path(*document, "laporan_keuangan.peredaran_usaha"));
            annual =
                money(r_tahunan,
                      {tahunan_sheet.qualified(tahunan_row("peredaran_usaha"), col - 1), turnover});
        } else {
            annual = sheet.number(r_tahunan, col, 0, f.currency, 0);
        }
        std::vector<Term> months;
        for (int m = 0; m < 12; ++m) {
            const auto r = r_month0 + static_cast<lxw_row_t>(m);
            if (input.documents.month(m, year) == nullptr) {
                months.push_back(sheet.number(r, col, 0, f.currency, 0));
                continue;
            }
            const auto top = ppn_places.at(year).block_top;
            const auto ppn_col = static_cast<lxw_col_t>(m + 1);
            const Term dpp{ppn_sheet.qualified(ppn_row_of(dpp_path, top), ppn_col),
                           read_amount(at_path(*input.documents.month(m, year), dpp_path))};
            const Term tt{ppn_sheet.qualified(ppn_row_of(tt_path, top), ppn_col),
                          read_amount(at_path(*input.documents.month(m, year), tt_path))};
            months.push_back(money(r, plus(dpp, tt)));
        }
        const auto month_sum = sum_rows(months, r_month0, r_month0 + 11, col, 0);
        const auto vat = money(r_ppn, month_sum);
        const auto over = minus(vat, annual);
        money(r_plus, {"MAX(0," + over.text + ")", std::max(0.0, over.value)});
        const auto under = minus(annual, vat);
        money(r_minus, {"MAX(0," + under.text + ")", std::max(0.0, under.value)});
        money(r_total, month_sum);
        // The year before comes from the workbook where it is there, else from the store.
        const auto previous_it = vat_by_year.find(year - 1);
        const Term previous = previous_it != vat_by_year.end()
                                  ? previous_it->second
                                  : literal(annual_vat_turnover(input.documents, year - 1));
        const double change =
            previous.value == 0 ? 0 : (vat.value - previous.value) / previous.value;
        sheet.formula(r_yoy, col,
                      "IF(" + previous.text + "=0,0,(" + vat.text + "-" + previous.text + ")/" +
                          previous.text + ")",
                      change, f.percent, 2);
        vat_by_year.emplace(year, vat);

        const auto difference = money(r_difference, minus(vat, annual));
        std::vector<Term> year_items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].year == year) {
                year_items.push_back(sheet.number(r_item0 + static_cast<lxw_row_t>(i), col,
                                                  items[i].amount, f.currency, 0));
            }
        }
        const auto items_total =
            items.empty()
                ? sheet.number(r_items_total, col, 0, f.currency, 0)
                : money(r_items_total, sum_rows(year_items, r_item0, r_items_total - 1, col, 0));
        // Rounded to cents, so that float noise does not read as a difference.
        const auto left = minus(difference, items_total);
        sheet.formula(r_unexplained, col, "ROUND(" + left.text + ",2)",
                      std::round(left.value * 100) / 100, f.unexplained, 0);
    }
    // A difference that the items do not explain stands out; a nil one reads "Sesuai".
    lxw_conditional_format highlight{};
    highlight.type = LXW_CONDITIONAL_TYPE_CELL;
    highlight.criteria = LXW_CONDITIONAL_CRITERIA_NOT_EQUAL_TO;
    highlight.value = 0;
    highlight.format = f.attention;
    worksheet_conditional_format_range(ws, r_unexplained, 2, r_unexplained,
                                       static_cast<lxw_col_t>(input.years.size() + 1), &highlight);
    sheet.apply_widths(14, 70);
    worksheet_set_column(ws, 0, 0, 6, nullptr); // the codes: "I", "1)"
}

} // namespace fiskora::exporting
