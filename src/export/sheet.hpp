#pragma once

// What every sheet of the workbook writes with: cell names, formula terms, the
// formats, a sheet that sizes its columns to what it holds, and the header
// block each sheet starts with.

#include "workbook.hpp"

#include <xlsxwriter.h>

#include <string>
#include <string_view>
#include <vector>

namespace fiskora::exporting {

// Rows of every sheet: the header block, a blank row, the column headings.
inline constexpr lxw_row_t header_rows = 6;
inline constexpr lxw_row_t heading_row = 7;
inline constexpr lxw_row_t first_row = 8;

// "A1" for row 0, column 0.
std::string cell_name(lxw_row_t row, lxw_col_t col);

// A value a formula refers to: its text in the formula and the value it has.
struct Term {
    std::string text;
    double value;
};

// A number as it stands in a formula, with its value.
Term literal(double value);
Term plus(const Term& a, const Term& b);
Term minus(const Term& a, const Term& b);
Term parenthesised(const Term& t);
// SUM over a column's rows, plus any amount that has no row.
Term sum_rows(const std::vector<Term>& cells, lxw_row_t top, lxw_row_t bottom, lxw_col_t col,
              double extra);

// How many decimals the page would show (at most three).
int shown_decimals(double value);
// Width in characters of an amount as the format shows it.
double amount_width(double value, int decimals);
// Width in characters of a UTF-8 text.
std::size_t text_width(std::string_view text);

struct Formats {
    lxw_format* title;
    lxw_format* bold;
    lxw_format* plain;
    lxw_format* heading;
    lxw_format* heading_right;
    lxw_format* section;
    lxw_format* label[3];
    lxw_format* emphasis;
    lxw_format* text_cell;
    lxw_format* amount[4];     // by decimals 0..3
    lxw_format* calculated[4]; // the same, shaded like the screen's calculated cells
    lxw_format* currency;      // whole rupiah, "-" for 0
    lxw_format* currency_calculated;
    lxw_format* unexplained; // "Sesuai" for nil
    lxw_format* attention;
    lxw_format* percent;
    lxw_format* times;
    lxw_format* average_percent;
    lxw_format* average_times;

    explicit Formats(lxw_workbook* wb);
};

// One sheet being written: remembers the widest content of each column.
class Sheet {
public:
    Sheet(lxw_workbook* wb, std::string_view name, const Formats& formats)
        : ws_(workbook_add_worksheet(wb, std::string(name).c_str())), formats_(formats),
          name_(name) {}

    lxw_worksheet* ws() const { return ws_; }

    // "'SPT Tahunan'!C9"
    std::string qualified(lxw_row_t row, lxw_col_t col) const {
        return "'" + name_ + "'!" + cell_name(row, col);
    }

    void text(lxw_row_t row, lxw_col_t col, std::string_view value, lxw_format* format) {
        worksheet_write_string(ws_, row, col, std::string(value).c_str(), format);
        widen(col, static_cast<double>(text_width(value)));
    }

    Term number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format, int decimals) {
        worksheet_write_number(ws_, row, col, value, format);
        widen(col, amount_width(value, decimals));
        return {cell_name(row, col), value};
    }

    Term amount(lxw_row_t row, lxw_col_t col, double value) {
        const int d = shown_decimals(value);
        return number(row, col, value, formats_.amount[d], d);
    }

    Term formula(lxw_row_t row, lxw_col_t col, const std::string& text, double value,
                 lxw_format* format, int decimals) {
        worksheet_write_formula_num(ws_, row, col, ("=" + text).c_str(), format, value);
        widen(col, amount_width(value, decimals));
        return {cell_name(row, col), value};
    }

    Term calculated_amount(lxw_row_t row, lxw_col_t col, const Term& term) {
        const int d = shown_decimals(term.value);
        return formula(row, col, term.text, term.value, formats_.calculated[d], d);
    }

    void widen(lxw_col_t col, double chars) {
        if (widths_.size() <= col) {
            widths_.resize(col + 1, 0);
        }
        widths_[col] = std::max(widths_[col], chars);
    }

    // Widths that fit the content, within sensible bounds.
    void apply_widths(double min_width, double max_width) {
        for (lxw_col_t col = 0; col < widths_.size(); ++col) {
            worksheet_set_column(ws_, col, col, std::clamp(widths_[col] + 2, min_width, max_width),
                                 nullptr);
        }
    }

private:
    lxw_worksheet* ws_;
    const Formats& formats_;
    std::string name_;
    std::vector<double> widths_;
};

// "2026 – 2024" for consecutive years, else "2026, 2023".
std::string years_text(const std::vector<int>& years);

// The header block, the print set-up and the frozen panes every sheet shares.
void begin_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f, std::string_view title,
                 std::string_view period, lxw_col_t frozen_cols);

} // namespace fiskora::exporting
