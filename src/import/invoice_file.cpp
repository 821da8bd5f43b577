#include "src/import/invoice_file.hpp"

#include "src/import/invoice_values.hpp"
#include "src/import/xlsx_sheets.hpp"

#include <cstdio>

namespace fiskora::importing {

std::string date_text(const Invoice& invoice) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", invoice.year, invoice.month, invoice.day);
    return text;
}

Result<InvoiceFile> read_invoice_file(std::string_view bytes) {
    if (looks_like_zip(bytes)) {
        return read_invoice_workbook(bytes);
    }
    return read_invoice_xml(bytes);
}

} // namespace fiskora::importing
