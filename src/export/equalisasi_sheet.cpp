#include "papers.hpp"

#include <algorithm>
#include <cmath>

namespace fiskora::exporting {
namespace {

// Where each line of the sheet stands: part A compares the turnover of both
// returns, part B lists the reconciling items that explain the difference.
struct Rows {
    explicit Rows(std::size_t items)
        : items_total(item0 + static_cast<lxw_row_t>(items)), unexplained(items_total + 1) {}

    lxw_row_t section = first_row;
    lxw_row_t tahunan = first_row + 1;
    lxw_row_t ppn = first_row + 2;
    lxw_row_t month0 = first_row + 3;
    lxw_row_t over = month0 + 12;
    lxw_row_t under = over + 1;
    lxw_row_t total = over + 2;
    lxw_row_t yoy = over + 3;
    lxw_row_t section_b = yoy + 1;
    lxw_row_t difference = yoy + 2;
    lxw_row_t item0 = yoy + 3;
    lxw_row_t items_total;
    lxw_row_t unexplained;
};

// Where the equalisation's figures come from: the returns' own sheets.
struct Sources {
    const Sheet& ppn;
    const std::map<int, PpnPlace>& ppn_places;
    const Sheet& tahunan;
};

// The codes and texts of the first two columns.
void write_labels(Sheet& sheet, const WorkbookInput& input, const Formats& f, const Rows& rows) {
    sheet.text(heading_row, 0, "Kode", f.heading);
    sheet.text(heading_row, 1, "Uraian", f.heading);
    sheet.text(rows.section, 0, "", f.section);
    sheet.text(rows.section, 1, "A. PEREDARAN USAHA", f.section);
    const auto label = [&](lxw_row_t r, std::string_view code, std::string_view text, int level) {
        if (!code.empty()) {
            sheet.text(r, 0, code, f.plain);
        }
        sheet.text(r, 1, text, f.label[level]);
    };
    label(rows.tahunan, "I", "cfm SPT Tahunan", 1);
    label(rows.ppn, "II", "cfm SPT Masa PPN", 1);
    for (int m = 0; m < 12; ++m) {
        label(rows.month0 + static_cast<lxw_row_t>(m), "",
              std::to_string(m + 1) + " " + std::string(month_names[static_cast<std::size_t>(m)]),
              2);
    }
    label(rows.over, "1)", "Omset Belum Dilaporkan di SPT Tahunan cfm SPT Masa (A.II. - A.I.)", 1);
    label(rows.under, "2)", "Omset Belum Dilaporkan di SPT Masa cfm SPT Tahunan (A.I. - A.II.)", 1);
    label(rows.total, "", "Jumlah omset cfm SPT Masa PPN s.d. Masa Pajak terakhir", 1);
    label(rows.yoy, "", "Naik / Turun Omset cfm SPT Masa PPN Periode Masa Pajak yang Sama", 1);

    // The reconciling items that explain the difference, year by year.
    const auto& items = input.documents.items;
    sheet.text(rows.section_b, 0, "", f.section);
    sheet.text(rows.section_b, 1, "B. REKONSILIASI SELISIH", f.section);
    label(rows.difference, "", "Selisih Omset (A.II. - A.I.)", 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto r = rows.item0 + static_cast<lxw_row_t>(i);
        const auto category = category_label(item.category);
        label(r, "", item.description.empty() ? category : category + ": " + item.description, 2);
        if (!item.reference.empty()) {
            worksheet_write_comment(sheet.ws(), r, 1, ("Bukti: " + item.reference).c_str());
        }
    }
    label(rows.items_total, "", "Jumlah Pos Rekonsiliasi", 1);
    sheet.text(rows.unexplained, 1, "Selisih yang belum dijelaskan", f.emphasis);
}

// Whether the year has an annual return, a reconciling item or a VAT return.
bool has_any_document(const WorkbookInput& input, int year) {
    const auto& items = input.documents.items;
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
}

// One year's column of part A. Answers the annual return's turnover (I) and
// the VAT returns' (II).
std::pair<Term, Term> write_turnover(Sheet& sheet, const WorkbookInput& input, const Formats& f,
                                     const Rows& rows, const Sources& from, int year, lxw_col_t col,
                                     const std::map<int, Term>& vat_by_year) {
    const auto money = [&](lxw_row_t r, const Term& term) {
        return sheet.formula(r, col, term.text, term.value, f.currency_calculated, 0);
    };
    Term annual{"", 0};
    if (const auto* document = input.documents.annual(year)) {
        const double turnover = read_amount(at_path(*document, "laporan_keuangan.peredaran_usaha"));
        annual = money(rows.tahunan,
                       {from.tahunan.qualified(tahunan_row("peredaran_usaha"), col - 1), turnover});
    } else {
        annual = sheet.number(rows.tahunan, col, 0, f.currency, 0);
    }
    const auto dpp_path = std::string(penyerahan) + "penyerapan_terutang.dpp";
    const auto tt_path = std::string(penyerahan) + "penyerahaan_tidak_terutang";
    std::vector<Term> months;
    for (int m = 0; m < 12; ++m) {
        const auto r = rows.month0 + static_cast<lxw_row_t>(m);
        const auto* document = input.documents.month(m, year);
        if (document == nullptr) {
            months.push_back(sheet.number(r, col, 0, f.currency, 0));
            continue;
        }
        const auto top = from.ppn_places.at(year).block_top;
        const auto ppn_col = static_cast<lxw_col_t>(m + 1);
        const Term dpp{from.ppn.qualified(ppn_row_of(dpp_path, top), ppn_col),
                       read_amount(at_path(*document, dpp_path))};
        const Term tt{from.ppn.qualified(ppn_row_of(tt_path, top), ppn_col),
                      read_amount(at_path(*document, tt_path))};
        months.push_back(money(r, plus(dpp, tt)));
    }
    const auto month_sum = sum_rows(months, rows.month0, rows.month0 + 11, col, 0);
    const auto vat = money(rows.ppn, month_sum);
    const auto over = minus(vat, annual);
    money(rows.over, {"MAX(0," + over.text + ")", std::max(0.0, over.value)});
    const auto under = minus(annual, vat);
    money(rows.under, {"MAX(0," + under.text + ")", std::max(0.0, under.value)});
    money(rows.total, month_sum);
    // The year before comes from the workbook where it is there, else from the store.
    const auto previous_it = vat_by_year.find(year - 1);
    const Term previous = previous_it != vat_by_year.end()
                              ? previous_it->second
                              : literal(annual_vat_turnover(input.documents, year - 1));
    const double change = previous.value == 0 ? 0 : (vat.value - previous.value) / previous.value;
    sheet.formula(rows.yoy, col,
                  "IF(" + previous.text + "=0,0,(" + vat.text + "-" + previous.text + ")/" +
                      previous.text + ")",
                  change, f.percent, 2);
    return {annual, vat};
}

// One year's column of part B: the difference, the year's items and what they leave.
void write_reconciliation(Sheet& sheet, const WorkbookInput& input, const Formats& f,
                          const Rows& rows, int year, lxw_col_t col, const Term& annual,
                          const Term& vat) {
    const auto money = [&](lxw_row_t r, const Term& term) {
        return sheet.formula(r, col, term.text, term.value, f.currency_calculated, 0);
    };
    const auto& items = input.documents.items;
    const auto difference = money(rows.difference, minus(vat, annual));
    std::vector<Term> year_items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].year == year) {
            year_items.push_back(sheet.number(rows.item0 + static_cast<lxw_row_t>(i), col,
                                              items[i].amount, f.currency, 0));
        }
    }
    const auto items_total =
        items.empty() ? sheet.number(rows.items_total, col, 0, f.currency, 0)
                      : money(rows.items_total,
                              sum_rows(year_items, rows.item0, rows.items_total - 1, col, 0));
    // Rounded to cents, so that float noise does not read as a difference.
    const auto left = minus(difference, items_total);
    sheet.formula(rows.unexplained, col, "ROUND(" + left.text + ",2)",
                  std::round(left.value * 100) / 100, f.unexplained, 0);
}

} // namespace

void write_equalisasi_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f,
                            const Sheet& ppn_sheet, const std::map<int, PpnPlace>& ppn_places,
                            const Sheet& tahunan_sheet) {
    begin_sheet(sheet, input, f, "Equalisasi PPh vs PPN (Omzet)",
                "Tahun " + years_text(input.years), 2);
    auto* ws = sheet.ws();
    const Rows rows(input.documents.items.size());
    const Sources from{ppn_sheet, ppn_places, tahunan_sheet};
    write_labels(sheet, input, f, rows);

    std::map<int, Term> vat_by_year; // the II cell of each year with figures
    // Oldest first, so that each year's change can refer to the year before it.
    for (std::size_t y = input.years.size(); y-- > 0;) {
        const int year = input.years[y];
        const auto col = static_cast<lxw_col_t>(y + 2);
        sheet.text(heading_row, col, std::to_string(year), f.heading_right);
        for (const auto r : {rows.section, rows.section_b}) {
            worksheet_write_blank(ws, r, col, f.section);
        }
        if (!has_any_document(input, year)) {
            // Blank, and a blank counts as 0 in the next year's change.
            vat_by_year.emplace(year, Term{cell_name(rows.ppn, col), 0});
            continue;
        }
        const auto [annual, vat] =
            write_turnover(sheet, input, f, rows, from, year, col, vat_by_year);
        vat_by_year.emplace(year, vat);
        write_reconciliation(sheet, input, f, rows, year, col, annual, vat);
    }
    // A difference that the items do not explain stands out; a nil one reads "Sesuai".
    lxw_conditional_format highlight{};
    highlight.type = LXW_CONDITIONAL_TYPE_CELL;
    highlight.criteria = LXW_CONDITIONAL_CRITERIA_NOT_EQUAL_TO;
    highlight.value = 0;
    highlight.format = f.attention;
    worksheet_conditional_format_range(ws, rows.unexplained, 2, rows.unexplained,
                                       static_cast<lxw_col_t>(input.years.size() + 1), &highlight);
    sheet.apply_widths(14, 70);
    worksheet_set_column(ws, 0, 0, 6, nullptr); // the codes: "I", "1)"
}

} // namespace fiskora::exporting
