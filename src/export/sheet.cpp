#include "sheet.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fiskora::exporting {
namespace {

std::string column_letters(lxw_col_t col) {
    std::string letters;
    for (auto n = static_cast<int>(col) + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

// A number as formula text: shortest form that reads back the same, no locale.
std::string number_text(double value) {
    char buffer[400]; // the longest fixed form of a double
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    return value < 0 ? "(" + text + ")" : text;
}

} // namespace

std::string cell_name(lxw_row_t row, lxw_col_t col) {
    return column_letters(col) + std::to_string(row + 1);
}

Term literal(double value) {
    return {number_text(value), value};
}

int shown_decimals(double value) {
    for (int d = 0; d < 3; ++d) {
        const double scaled = value * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < std::max(1e-6, std::fabs(scaled) * 4e-16)) {
            return d;
        }
    }
    return 3;
}

double amount_width(double value, int decimals) {
    const double whole = std::floor(std::fabs(value));
    const int digits = whole < 1 ? 1 : static_cast<int>(std::floor(std::log10(whole))) + 1;
    return digits + (digits - 1) / 3 + (decimals > 0 ? decimals + 1 : 0) + (value < 0 ? 2 : 0);
}

std::size_t text_width(std::string_view text) {
    std::size_t chars = 0;
    for (const unsigned char c : text) {
        chars += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return chars;
}

Term plus(const Term& a, const Term& b) {
    return {a.text + "+" + b.text, a.value + b.value};
}
Term minus(const Term& a, const Term& b) {
    return {a.text + "-" + b.text, a.value - b.value};
}
Term parenthesised(const Term& t) {
    return {"(" + t.text + ")", t.value};
}

Term sum_rows(const std::vector<Term>& cells, lxw_row_t top, lxw_row_t bottom, lxw_col_t col,
              double extra) {
    Term sum{"SUM(" + cell_name(top, col) + ":" + cell_name(bottom, col) + ")", 0};
    for (const auto& cell : cells) {
        sum.value += cell.value;
    }
    return extra != 0 ? plus(sum, literal(extra)) : sum;
}

Formats::Formats(lxw_workbook* wb) {
    const auto make = [wb] { return workbook_add_format(wb); };
    title = make();
    format_set_bold(title);
    format_set_font_size(title, 14);
    bold = make();
    format_set_bold(bold);
    plain = make();
    heading = make();
    format_set_bold(heading);
    format_set_bottom(heading, LXW_BORDER_THIN);
    format_set_bg_color(heading, 0xE8EDF2);
    heading_right = make();
    format_set_bold(heading_right);
    format_set_bottom(heading_right, LXW_BORDER_THIN);
    format_set_bg_color(heading_right, 0xE8EDF2);
    format_set_align(heading_right, LXW_ALIGN_RIGHT);
    section = make();
    format_set_bold(section);
    format_set_bg_color(section, 0xF1F5F9);
    for (int level = 0; level < 3; ++level) {
        label[level] = make();
        format_set_indent(label[level], static_cast<uint8_t>(level));
    }
    emphasis = make();
    format_set_bold(emphasis);
    text_cell = make();
    format_set_align(text_cell, LXW_ALIGN_RIGHT);
    const char* amount_codes[4] = {"#,##0;(#,##0);0", "#,##0.0;(#,##0.0);0",
                                   "#,##0.00;(#,##0.00);0", "#,##0.000;(#,##0.000);0"};
    for (int d = 0; d < 4; ++d) {
        amount[d] = make();
        format_set_num_format(amount[d], amount_codes[d]);
        calculated[d] = make();
        format_set_num_format(calculated[d], amount_codes[d]);
        format_set_bg_color(calculated[d], 0xF1F5F9);
    }
    const char* currency_code = "\"Rp \"#,##0;(\"Rp \"#,##0);\"-\"";
    currency = make();
    format_set_num_format(currency, currency_code);
    currency_calculated = make();
    format_set_num_format(currency_calculated, currency_code);
    format_set_bg_color(currency_calculated, 0xF1F5F9);
    unexplained = make();
    format_set_num_format(unexplained, "\"Rp \"#,##0;(\"Rp \"#,##0);\"Sesuai\"");
    format_set_bold(unexplained);
    format_set_bg_color(unexplained, 0xF1F5F9);
    attention = make();
    format_set_bg_color(attention, 0xFEF3C7);
    format_set_font_color(attention, 0x78350F);
    percent = make();
    format_set_num_format(percent, "0.00%");
    times = make();
    format_set_num_format(times, "0.00");
    average_percent = make();
    format_set_num_format(average_percent, "0.00%");
    format_set_bold(average_percent);
    format_set_align(average_percent, LXW_ALIGN_RIGHT);
    average_times = make();
    format_set_num_format(average_times, "0.00");
    format_set_bold(average_times);
    format_set_align(average_times, LXW_ALIGN_RIGHT);
}

std::string years_text(const std::vector<int>& years) {
    bool consecutive = true;
    for (std::size_t i = 1; i < years.size(); ++i) {
        consecutive = consecutive && years[i] == years[i - 1] - 1;
    }
    if (years.size() > 1 && consecutive) {
        return std::to_string(years.front()) + " \xE2\x80\x93 " + std::to_string(years.back());
    }
    std::string text;
    for (const int year : years) {
        text += (text.empty() ? "" : ", ") + std::to_string(year);
    }
    return text;
}

void begin_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f, std::string_view title,
                 std::string_view period, lxw_col_t frozen_cols) {
    auto* ws = sheet.ws();
    const auto write = [&](lxw_row_t row, const std::string& text, lxw_format* format) {
        worksheet_write_string(ws, row, 0, text.c_str(), format);
    };
    write(0, input.client.company_name, f.title);
    write(1, "NPWP: " + input.client.npwp, f.plain);
    write(2, "Kode: " + input.client.code, f.plain);
    write(3, std::string(title), f.bold);
    write(4, std::string(period), f.plain);
    write(5, "Diekspor: " + input.exported_at, f.plain);
    worksheet_freeze_panes(ws, first_row, frozen_cols);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9); // A4
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, 0, heading_row);
    worksheet_set_footer(ws, "&CHalaman &P dari &N");
    (void)header_rows;
}

} // namespace fiskora::exporting
