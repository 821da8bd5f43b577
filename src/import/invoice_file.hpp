#pragma once

#include "host/base/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The output invoices of one file, in either of the authority's two forms: the
// bulk XML (root TaxInvoiceBulk) or the converter workbook (sheets Faktur and
// DetailFaktur). Amounts are whole hundredths of a rupiah, so sums are exact.
namespace fiskora::importing {

struct Invoice {
    std::string where; // "faktur ke-3" or "sheet Faktur baris 7", for messages
    int year = 0, month = 0, day = 0;
    std::string code;      // transaction code "01" to "10"
    std::string reference; // the seller's own reference (RefDesc / Referensi)
    std::string buyer_tin, buyer_document, buyer_name;
    std::int64_t dpp = 0;            // TaxBase: the price
    std::int64_t dpp_nilai_lain = 0; // OtherTaxBase
    std::int64_t ppn = 0;            // VAT
    std::int64_t ppnbm = 0;          // STLG: luxury-goods tax
    std::int64_t dpp_counted = 0;    // the base VAT is reckoned on, by the rule of the date
    int lines = 0;
};

struct RefusedRow {
    std::string where;
    std::string reason;
};

struct InvoiceFile {
    std::string format;      // "xml" or "xlsx"
    std::string seller_npwp; // as written in the file
    std::vector<Invoice> invoices;
    std::vector<RefusedRow> refused;
    std::size_t line_count = 0;
};

// Reads the invoices of a file's bytes. A fault of the whole file is an error
// text (the caller names the file); a fault of one invoice refuses that row
// and reading goes on, so that every fault is shown at once.
Result<InvoiceFile> read_invoice_file(std::string_view bytes);

// "2025-01-31"
std::string date_text(const Invoice& invoice);

} // namespace fiskora::importing
