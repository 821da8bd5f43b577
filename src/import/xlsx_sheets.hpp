#pragma once

#include "host/base/result.hpp"

#include <string>
#include <string_view>
#include <vector>

// Reads the cells of named sheets from an .xlsx workbook held in memory.
namespace fiskora::importing {

struct Cell {
    std::string text;    // as stored: a number's digits, or the string
    bool number = false; // a numeric cell (dates are numbers with a date style)
};

struct SheetRow {
    int number = 0;          // the row's number in the sheet, from 1
    std::vector<Cell> cells; // by column, A first; missing cells are empty text
};

struct Sheet {
    std::string name;
    std::vector<SheetRow> rows; // only rows that hold a cell, in sheet order
};

// Workbook parts larger than this (uncompressed) are refused before inflating,
// so a small file that expands enormously cannot exhaust memory.
inline constexpr std::uint64_t max_workbook_part = 256ull << 20;

// The sheets of `names`, in that order; with no names, the workbook's first
// sheet. A sheet missing from the workbook is an error naming it. The texts returned name no file:
// the caller adds it.
Result<std::vector<Sheet>> read_sheets(std::string_view bytes,
                                       const std::vector<std::string>& names);

// Whether the bytes start like a zip archive (an .xlsx is one).
bool looks_like_zip(std::string_view bytes);

} // namespace fiskora::importing
