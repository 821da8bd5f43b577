#pragma once

#include "figures.hpp"
#include "host/base/result.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fiskora::exporting {

struct ClientIdentity {
    std::string company_name;
    std::string npwp;
    std::string code;
};

struct WorkbookInput {
    ClientIdentity client;
    ClientDocuments documents;
    std::vector<int> years;  // newest first, no repeats
    std::string exported_at; // "16-12-2026 13:05", as shown in every header block
    // The working papers to write, by sheet name; empty: all four.
    std::vector<std::string> papers;

    bool includes(std::string_view paper) const {
        return papers.empty() || std::find(papers.begin(), papers.end(), paper) != papers.end();
    }
};

inline constexpr std::array<std::string_view, 5> sheet_names = {
    "SPT Masa PPN", "SPT Tahunan", "Equalisasi", "Rasio Keuangan", "Temuan"};

// Writes the chosen working papers and the list of their findings into `target`. A paper whose
// figures a chosen one refers to (the returns behind the equalisation and the ratios) is written
// too, hidden, so that every formula still recomputes. The file is written first into a
// temporary file beside the target, then renamed over it, so a failure leaves an existing file
// as it was. The error says what went wrong in plain words.
Result<Unit> write_workbook(const WorkbookInput& input, const std::filesystem::path& target);

} // namespace fiskora::exporting
