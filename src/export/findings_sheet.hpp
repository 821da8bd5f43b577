#pragma once

#include "workbook.hpp"

#include <xlsxwriter.h>

#include <string>
#include <vector>

// The "Temuan" sheet: the checks of the working papers that fail, with the
// texts the page's markers show.
namespace fiskora::exporting {

struct Finding {
    std::string paper;  // "SPT Masa PPN"
    std::string period; // "Maret 2026", or "2026"
    std::string row;    // "PPN Kurang Bayar"
    std::string text;   // one or more lines
};

// Paper by paper, then year by year (newest first), row by row, month by month.
std::vector<Finding> collect_findings(const WorkbookInput& input);

// Writes the column headings at `heading_row` and the findings below them.
void write_findings_rows(lxw_workbook* wb, lxw_worksheet* ws, const std::vector<Finding>& findings,
                         lxw_row_t heading_row, lxw_format* heading);

} // namespace fiskora::exporting
