#pragma once

#include "host/base/result.hpp"
#include "src/db/db_state.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// Output invoices of a file into a client's monthly VAT returns: the preview,
// the write (all months and the record of the import in one transaction) and
// taking an import back.
namespace fiskora::importing {

// Files above this are refused by their size alone, before a byte is read.
inline constexpr std::uintmax_t max_import_file = 100ull << 20;

// Entity type of the record of one import (child of the client): its invoice
// keys, so that no invoice is counted twice, and the months as they were.
inline constexpr const char* import_record_type = "impor_faktur";

enum class MergeMode { unset, add, replace };

struct ImportRequest {
    std::string ticker_id;
    std::string path;
    bool dry_run = true;
    MergeMode mode = MergeMode::unset;
    std::optional<std::string> expected_sha256; // the preview's hash: the file must be unchanged
};

// The preview (dry run) or the result of the write, as the page shows it.
Result<nlohmann::json> import_invoices(DbState& state, const ImportRequest& request);

// Puts back the months an import changed and forgets its invoices, in one
// transaction; refused when a month was changed after the import.
Result<nlohmann::json> undo_invoice_import(DbState& state, const std::string& ticker_id,
                                           const std::string& import_id);

} // namespace fiskora::importing
