#pragma once

#include "src/import/client_records.hpp"
#include "src/import/invoice_file.hpp"
#include "src/import/month_fields.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where the invoices of a file go: month by month and code by code, the new
// ones apart from those imported before or twice in the file.
namespace fiskora::importing {

// Only the first 500 duplicates and refusals are listed; their counts are whole.
inline constexpr std::size_t listed_rows = 500;

struct MonthPlan {
    int year = 0, month = 0;
    int new_invoices = 0, duplicates = 0;
    std::map<std::string, std::array<std::int64_t, 6>>
        codes; // count, dpp, dpp nl, counted, ppn, ppnbm
    Contribution adds;
};

struct ImportPlan {
    std::map<std::pair<int, int>, MonthPlan> months; // by year and month
    nlohmann::json duplicates = nlohmann::json::array();
    std::size_t duplicate_count = 0;
    std::vector<std::string> keys;  // of every invoice of the file, in its order
    std::vector<std::size_t> fresh; // the new invoices, by their index in the file
};

ImportPlan plan_import(const InvoiceFile& file, std::string_view seller16,
                       const ClientRecords& client);

// What the preview shows of each month: its codes and, field by field, the
// figure stored, the part typed by hand, the import and the result of either
// mode. `typed_months` gets each month whose typed figures a mode must settle.
nlohmann::json month_previews(const ImportPlan& plan, const ClientRecords& client,
                              std::vector<std::string>& typed_months);

// The first refused rows, with their reasons.
nlohmann::json refused_rows(const InvoiceFile& file);

// What earlier imports added to the month `masa` (nothing when none did).
Contribution imported_before(const ClientRecords& client, const std::string& masa);

} // namespace fiskora::importing
