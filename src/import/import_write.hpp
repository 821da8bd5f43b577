#pragma once

#include "host/base/result.hpp"
#include "src/db/db_state.hpp"
#include "src/import/client_records.hpp"
#include "src/import/import_plan.hpp"
#include "src/import/invoice_file.hpp"
#include "src/import/invoice_import.hpp"

#include <nlohmann/json.hpp>

#include <string>

// Writing an import: the months it adds to and the record of the import (its
// invoice keys and each month as it was before and after), in one transaction.
namespace fiskora::importing {

// The file an import is written from, as the preview read it.
struct ImportSource {
    std::string name; // the file's name, which starts every error text
    std::string sha256;
    std::string seller16;
    const InvoiceFile& file;
};

// Writes the planned months and the record; `reply` is the preview, which
// the written entities, the import's id and its mode complete.
Result<nlohmann::json> write_import(DbState& state, const ImportRequest& request,
                                    const ImportSource& source, const ClientRecords& client,
                                    const ImportPlan& plan, nlohmann::json reply);

} // namespace fiskora::importing
