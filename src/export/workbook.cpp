#include "workbook.hpp"

#include "findings_sheet.hpp"

#include "host/base/private_files.hpp"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <memory>
#include <optional>

namespace fiskora::exporting {
namespace {

// Rows of every sheet: the header block, a blank row, the column headings.
constexpr lxw_row_t header_rows = 6;
constexpr lxw_row_t heading_row = 7;
constexpr lxw_row_t first_row = 8;

std::string column_letters(lxw_col_t col) {
    std::string letters;
    for (auto n = static_cast<int>(col) + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

std::string cell_name(lxw_row_t row, lxw_col_t col) {
    return column_letters(col) + std::to_string(row + 1);
}

// A number as formula text: shortest form that reads back the same, no locale.
std::string number_text(double value) {
    char buffer[400]; // the longest fixed form of a double
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    return value < 0 ? "(" + text + ")" : text;
}

// A value a formula refers to: its text in the formula and the value it has.
struct Term {
    std::string text;
    double value;
};

Term literal(double value) {
    return {number_text(value), value};
}

// How many decimals the page would show (at most three).
int shown_decimals(double value) {
    for (int d = 0; d < 3; ++d) {
        const double scaled = value * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < std::max(1e-6, std::fabs(scaled) * 4e-16)) {
            return d;
        }
    }
    return 3;
}

// Width in characters of an amount as the format shows it.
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

    explicit Formats(lxw_workbook* wb) {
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

// The header block, the print set-up and the frozen panes every sheet shares.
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

// ---------------------------------------------------------------- SPT Masa PPN

struct PpnRow {
    std::string_view label;
    enum Kind { status, section, group, amount } kind;
    int level;
    std::string_view path;
};

constexpr std::string_view penyerahan = "data_keuangan.penyerahan_barang_jasa.";
constexpr std::string_view perolehan = "data_keuangan.perolehan_barang_jasa.";
constexpr std::string_view kurang_lebih = "data_keuangan.perhitungan_kurang_lebih_bayar.";

const std::vector<PpnRow>& ppn_rows() {
    static const std::vector<PpnRow> rows = [] {
        const auto p = [](std::string_view base, std::string_view rest) {
            static std::vector<std::unique_ptr<std::string>> keep;
            keep.push_back(std::make_unique<std::string>(std::string(base) + std::string(rest)));
            return std::string_view(*keep.back());
        };
        return std::vector<PpnRow>{
            {"Status SPT", PpnRow::status, 0, "status_spt"},
            {"I. Penyerahan Barang dan Jasa", PpnRow::section, 0, ""},
            {"Total Penyerahan Terutang", PpnRow::group, 1, ""},
            {"- DPP", PpnRow::amount, 2, p(penyerahan, "penyerapan_terutang.dpp")},
            {"- PPN", PpnRow::amount, 2, p(penyerahan, "penyerapan_terutang.ppn")},
            {"- PPnBM", PpnRow::amount, 2, p(penyerahan, "penyerapan_terutang.ppnbm")},
            {"Penyerahan Tidak Terutang", PpnRow::amount, 1,
             p(penyerahan, "penyerahaan_tidak_terutang")},
            {"II. Perolehan Barang dan Jasa", PpnRow::section, 0, ""},
            {"PM Dapat Dikreditkan", PpnRow::group, 1, ""},
            {"- DPP", PpnRow::amount, 2, p(perolehan, "pajak_masukan_dapat_dikreditkan.dpp")},
            {"- PPN", PpnRow::amount, 2, p(perolehan, "pajak_masukan_dapat_dikreditkan.ppn")},
            {"PM Tidak Dikreditkan", PpnRow::group, 1, ""},
            {"- DPP", PpnRow::amount, 2, p(perolehan, "pajak_masukan_tidak_dikreditkan.dpp")},
            {"- PPN", PpnRow::amount, 2, p(perolehan, "pajak_masukan_tidak_dikreditkan.ppn")},
            {"- PPnBM", PpnRow::amount, 2, p(perolehan, "pajak_masukan_tidak_dikreditkan.ppnbm")},
            {"Pembelian Tidak Terutang", PpnRow::amount, 1,
             p(perolehan, "pembelian_tidak_terutang")},
            {"III. Perhitungan Kurang/Lebih Bayar", PpnRow::section, 0, ""},
            {"PPN Kurang Bayar", PpnRow::amount, 1, p(kurang_lebih, "ppn_kurang_bayar")},
            {"PPN Lebih Bayar", PpnRow::amount, 1, p(kurang_lebih, "ppn_lebih_bayar")},
            {"Selisih Pembetulan", PpnRow::amount, 1, p(kurang_lebih, "selisih_pembetulan")},
        };
    }();
    return rows;
}

// Where the VAT figures of one month stand, for the equalisation's formulas.
struct PpnPlace {
    lxw_row_t block_top; // first row of the year's block (its title)
};

lxw_row_t ppn_row_of(std::string_view path, lxw_row_t block_top) {
    const auto& rows = ppn_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].path == path) {
            return block_top + 1 + static_cast<lxw_row_t>(i);
        }
    }
    return block_top;
}

std::map<int, PpnPlace> write_ppn_sheet(Sheet& sheet, const WorkbookInput& input,
                                        const Formats& f) {
    begin_sheet(sheet, input, f, "SPT Masa PPN", "Tahun " + years_text(input.years), 1);
    auto* ws = sheet.ws();
    sheet.text(heading_row, 0, "Uraian", f.heading);
    for (int m = 0; m < 12; ++m) {
        sheet.text(heading_row, static_cast<lxw_col_t>(m + 1),
                   month_names[static_cast<std::size_t>(m)], f.heading_right);
    }
    constexpr lxw_col_t total_col = 13;
    sheet.text(heading_row, total_col, "Jumlah", f.heading_right);
    std::map<int, PpnPlace> places;
    std::vector<lxw_row_t> breaks;
    lxw_row_t row = first_row;
    for (const int year : input.years) {
        const lxw_row_t top = row;
        places[year] = {top};
        if (top != first_row) {
            breaks.push_back(top); // each year's block starts a printed page
        }
        worksheet_write_string(ws, top, 0, ("Tahun " + std::to_string(year)).c_str(), f.section);
        bool any_month = false;
        for (int m = 0; m < 12; ++m) {
            any_month = any_month || input.documents.month(m, year) != nullptr;
        }
        for (lxw_col_t col = 1; col <= total_col; ++col) {
            worksheet_write_blank(ws, top, col, f.section);
        }
        const auto& rows = ppn_rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& def = rows[i];
            const lxw_row_t r = top + 1 + static_cast<lxw_row_t>(i);
            const auto label_format = def.kind == PpnRow::section  ? f.section
                                      : def.kind == PpnRow::status ? f.emphasis
                                                                   : f.label[def.level];
            sheet.text(r, 0, def.label, label_format);
            if (def.kind == PpnRow::section || def.kind == PpnRow::group) {
                if (def.kind == PpnRow::section) {
                    for (lxw_col_t col = 1; col <= total_col; ++col) {
                        worksheet_write_blank(ws, r, col, f.section);
                    }
                }
                continue;
            }
            std::vector<Term> months;
            for (int m = 0; m < 12; ++m) {
                const auto* document = input.documents.month(m, year);
                if (document == nullptr) {
                    continue; // a month without a return stays blank
                }
                const auto col = static_cast<lxw_col_t>(m + 1);
                const auto* value = at_path(*document, def.path);
                if (def.kind == PpnRow::status) {
                    const std::string status = value == nullptr     ? "NORMAL"
                                               : value->is_string() ? value->get<std::string>()
                                                                    : value->dump();
                    sheet.text(r, col, status, f.text_cell);
                } else {
                    months.push_back(sheet.amount(r, col, read_amount(value)));
                }
            }
            // The year's total of an amount row, over its twelve months.
            if (def.kind == PpnRow::amount && any_month) {
                Term total{"SUM(" + cell_name(r, 1) + ":" + cell_name(r, 12) + ")", 0};
                for (const auto& month : months) {
                    total.value += month.value;
                }
                sheet.calculated_amount(r, total_col, total);
            }
        }
        row = top + 1 + static_cast<lxw_row_t>(ppn_rows().size()) + 1;
    }
    if (!breaks.empty()) {
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    sheet.apply_widths(12, 48);
    return places;
}

// ---------------------------------------------------------------- SPT Tahunan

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

lxw_row_t tahunan_row(std::string_view path) {
    const auto& rows = tahunan_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].path == path) {
            return first_row + static_cast<lxw_row_t>(i);
        }
    }
    throw std::logic_error("no SPT Tahunan row " + std::string(path));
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

Term plus(const Term& a, const Term& b) {
    return {a.text + "+" + b.text, a.value + b.value};
}
Term minus(const Term& a, const Term& b) {
    return {a.text + "-" + b.text, a.value - b.value};
}
Term parenthesised(const Term& t) {
    return {"(" + t.text + ")", t.value};
}

// SUM over a column's rows, plus any amount that has no row.
Term sum_rows(const std::vector<Term>& cells, lxw_row_t top, lxw_row_t bottom, lxw_col_t col,
              double extra) {
    Term sum{"SUM(" + cell_name(top, col) + ":" + cell_name(bottom, col) + ")", 0};
    for (const auto& cell : cells) {
        sum.value += cell.value;
    }
    return extra != 0 ? plus(sum, literal(extra)) : sum;
}

// Cell of each SPT Tahunan row for one year: what the ratios refer to.
using YearCells = std::map<std::string_view, Term>;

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

        YearCells cells;
        std::vector<Term> production, operating;
        for (const auto& def : rows) {
            if (def.kind != TahunanRow::input) {
                continue;
            }
            auto cell =
                sheet.amount(tahunan_row(def.path), col, read_amount(at_path(lk, def.path)));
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
            sum_rows(operating, first_detail("biaya_usaha_lain"), last_detail("biaya_usaha_lain"),
                     col, unlisted_details(lk, "biaya_usaha_lain")));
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
        by_year.emplace(year, std::move(cells));
    }
    sheet.apply_widths(14, 48);
    return by_year;
}

// ---------------------------------------------------------------- Equalisasi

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

// ---------------------------------------------------------------- Rasio Keuangan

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
            const auto& cells = tahunan_cells.at(year);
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
                return Term{"IF(OR(" + cogs.text + "=0," + average + "=0),0," + cogs.text + "/(" +
                                average + "))",
                            cogs.value == 0 || s == 0 ? 0 : cogs.value / s};
            };
            Term term;
            const auto& name = def.formula;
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
            sheet.formula(r, col, term.text, term.value, def.percentage ? f.percent : f.times, 2);
            const auto note = input.documents.ratio_notes.find({std::string(def.id), year});
            if (note != input.documents.ratio_notes.end()) {
                worksheet_write_comment(ws, r, col, ("Catatan: " + note->second).c_str());
            }
            values.push_back(term.value);
        }
        // The mean over the years that have a return; "-" without any.
        const auto range = cell_name(r, 2) + ":" + cell_name(r, last_col);
        const auto text = "=IF(COUNT(" + range + ")=0,\"-\",AVERAGE(" + range + "))";
        const auto format = def.percentage ? f.average_percent : f.average_times;
        if (values.empty()) {
            worksheet_write_formula_str(ws, r, 1, text.c_str(), format, "-");
        } else {
            double sum = 0;
            for (const double v : values) {
                sum += v;
            }
            worksheet_write_formula_num(ws, r, 1, text.c_str(), format,
                                        sum / static_cast<double>(values.size()));
        }
    }
    sheet.widen(1, 10);
    sheet.apply_widths(12, 48);
}

// Numbers are printed into the file with the C library's current LC_NUMERIC,
// which the GUI toolkit sets from the user's locale: "0,5" would break the file.
class CNumericLocale {
public:
    CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0))) {
        if (c_ != static_cast<locale_t>(0)) {
            previous_ = uselocale(c_);
        }
    }
    ~CNumericLocale() {
        if (c_ != static_cast<locale_t>(0)) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_ = static_cast<locale_t>(0);
};

std::string os_error(int error) {
    return std::strerror(error);
}

} // namespace

Result<Unit> write_workbook(const WorkbookInput& input, const std::filesystem::path& target) {
    const auto folder = target.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return Error{"Folder not found: " + folder.string()};
    }
    if (std::filesystem::is_directory(target, ec)) {
        return Error{"Not a file: " + target.string()};
    }
    // The temporary file is made beside the target so that the rename stays on one file system.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return Error{"Cannot write in folder " + folder.string() + ": " + os_error(errno)};
    }
    // mkstemp makes the file private; the workbook gets the usual permissions.
    ::fchmod(fd, 0666 & ~host::process_umask());
    ::close(fd);
    const auto discard = [&](std::string message) -> Result<Unit> {
        std::filesystem::remove(temp, ec);
        return Error{std::move(message)};
    };

    lxw_error written = LXW_NO_ERROR;
    {
        CNumericLocale c_numbers;
        lxw_workbook* wb = workbook_new(temp.c_str());
        if (wb == nullptr) {
            return discard("Cannot create the workbook " + target.string());
        }
        Formats formats(wb);
        const bool want[4] = {input.includes(sheet_names[0]), input.includes(sheet_names[1]),
                              input.includes(sheet_names[2]), input.includes(sheet_names[3])};
        // The equalisation refers to both returns, the ratios to the annual return.
        const bool need_ppn = want[0] || want[2];
        const bool need_tahunan = want[1] || want[2] || want[3];
        std::optional<Sheet> ppn, tahunan, equalisasi, ratio;
        std::vector<lxw_worksheet*> shown;
        const auto add = [&](std::optional<Sheet>& sheet, std::size_t index, bool needed) {
            if (!needed) {
                return;
            }
            sheet.emplace(wb, sheet_names[index], formats);
            if (want[index]) {
                shown.push_back(sheet->ws());
            } else {
                worksheet_hide(sheet->ws());
            }
        };
        add(ppn, 0, need_ppn);
        add(tahunan, 1, need_tahunan);
        add(equalisasi, 2, want[2]);
        add(ratio, 3, want[3]);
        std::map<int, PpnPlace> ppn_places;
        std::map<int, YearCells> tahunan_cells;
        if (ppn) {
            ppn_places = write_ppn_sheet(*ppn, input, formats);
        }
        if (tahunan) {
            tahunan_cells = write_tahunan_sheet(*tahunan, input, formats);
        }
        if (equalisasi) {
            write_equalisasi_sheet(*equalisasi, input, formats, *ppn, ppn_places, *tahunan);
        }
        if (ratio) {
            write_ratio_sheet(*ratio, input, formats, *tahunan, tahunan_cells);
        }
        Sheet findings(wb, sheet_names[4], formats);
        begin_sheet(findings, input, formats, "Temuan", "Tahun " + years_text(input.years), 0);
        write_findings_rows(wb, findings.ws(), collect_findings(input), heading_row,
                            formats.heading);
        // A hidden sheet can be neither the first tab nor the open one.
        const auto first = shown.empty() ? findings.ws() : shown.front();
        worksheet_activate(first);
        worksheet_set_first_sheet(first);
        written = workbook_close(wb);
    }
    if (written != LXW_NO_ERROR) {
        return discard("Cannot write the workbook " + target.string() + ": " +
                       lxw_strerror(written));
    }
    // On disk before it replaces the old file.
    if (const int sync_fd = ::open(temp.c_str(), O_RDONLY); sync_fd >= 0) {
        const bool synced = ::fsync(sync_fd) == 0;
        const int sync_error = errno;
        ::close(sync_fd);
        if (!synced) {
            return discard("Cannot write the workbook " + target.string() + ": " +
                           os_error(sync_error));
        }
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return discard("Cannot replace " + target.string() + ": " + os_error(errno));
    }
    return Unit{};
}

} // namespace fiskora::exporting
