#pragma once

// The working papers of the workbook, one sheet each. The equalisation refers
// to cells of both returns and the ratios to the annual return's, so a sheet
// tells where its figures stand.

#include "sheet.hpp"

#include <map>
#include <string_view>

namespace fiskora::exporting {

// ---------------------------------------------------------------- SPT Masa PPN

inline constexpr std::string_view penyerahan = "data_keuangan.penyerahan_barang_jasa.";
inline constexpr std::string_view perolehan = "data_keuangan.perolehan_barang_jasa.";
inline constexpr std::string_view kurang_lebih = "data_keuangan.perhitungan_kurang_lebih_bayar.";

// Where the VAT figures of one month stand, for the equalisation's formulas.
struct PpnPlace {
    lxw_row_t block_top; // first row of the year's block (its title)
};

// The row of a VAT figure (its path in the return) in the year's block.
lxw_row_t ppn_row_of(std::string_view path, lxw_row_t block_top);

// Each year's block of twelve months; where each year's block starts.
std::map<int, PpnPlace> write_ppn_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f);

// ---------------------------------------------------------------- SPT Tahunan

// Cell of each SPT Tahunan row for one year: what the ratios refer to.
using YearCells = std::map<std::string_view, Term>;

// The row of an annual return's item (its path below laporan_keuangan).
lxw_row_t tahunan_row(std::string_view path);

// A column per year; the cells of each year that has a return.
std::map<int, YearCells> write_tahunan_sheet(Sheet& sheet, const WorkbookInput& input,
                                             const Formats& f);

// ---------------------------------------------------------------- Equalisasi

// The turnover of both returns side by side, year by year, and the reconciling
// items that explain their difference.
void write_equalisasi_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f,
                            const Sheet& ppn_sheet, const std::map<int, PpnPlace>& ppn_places,
                            const Sheet& tahunan_sheet);

// ---------------------------------------------------------------- Rasio Keuangan

// Each ratio as a formula over the annual return's cells, with its mean.
void write_ratio_sheet(Sheet& sheet, const WorkbookInput& input, const Formats& f,
                       const Sheet& tahunan_sheet, const std::map<int, YearCells>& tahunan_cells);

} // namespace fiskora::exporting
