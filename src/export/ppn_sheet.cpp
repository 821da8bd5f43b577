#include "papers.hpp"

#include <memory>

namespace fiskora::exporting {
namespace {

struct PpnRow {
    std::string_view label;
    enum Kind { status, section, group, amount } kind;
    int level;
    std::string_view path;
};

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

} // namespace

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

} // namespace fiskora::exporting
