#pragma once

#include "host/base/result.hpp"
#include "src/import/invoice_file.hpp"
#include "src/import/invoice_rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The values of an invoice as either form of the file writes them: amounts,
// dates and transaction codes, each with the reason it is refused.
namespace fiskora::importing {

// An amount in hundredths of a rupiah; `name` starts the reason it is wrong.
// `missing_ok`: an absent (`present` false) or empty value is 0.
Result<std::int64_t> amount(std::string_view raw, std::string_view name, bool missing_ok,
                            bool present);

struct Date {
    int year = 0, month = 0, day = 0;
};

// YYYY-MM-DD (the XML and, as text, the workbook) or DD/MM/YYYY (the workbook).
Result<Date> text_date(std::string_view raw);

// A workbook date cell: days since 1899-12-30 (the serial count of spreadsheets).
Result<Date> serial_date(std::string_view raw);

// "4", "04" -> "04"; the codes run from 01 to 10.
Result<std::string> transaction_code(std::string_view raw);

// Adds one goods/services line; the reason when one of its amounts is wrong.
// `label()` names the line, built only for a fault. `names` are the four
// amounts' names in the file's form: the price, the other base, VAT, luxury tax.
template <typename Label>
std::optional<std::string>
add_line(Invoice& invoice, const Label& label, const std::optional<std::string_view>& tax_base,
         const std::optional<std::string_view>& other_tax_base,
         const std::optional<std::string_view>& vat, const std::optional<std::string_view>& stlg,
         const char* const names[4]) {
    auto dpp = amount(tax_base.value_or(""), names[0], false, tax_base.has_value());
    auto other = amount(other_tax_base.value_or(""), names[1], true, other_tax_base.has_value());
    auto ppn = amount(vat.value_or(""), names[2], false, vat.has_value());
    auto ppnbm = amount(stlg.value_or(""), names[3], true, stlg.has_value());
    for (const auto* result : {&dpp, &other, &ppn, &ppnbm}) {
        if (!*result) {
            return std::string(label()) + ": " + result->error();
        }
    }
    invoice.dpp_counted += counted_dpp(invoice, dpp.value(), other.value());
    invoice.dpp += dpp.value();
    invoice.dpp_nilai_lain += other.value();
    invoice.ppn += ppn.value();
    invoice.ppnbm += ppnbm.value();
    ++invoice.lines;
    return std::nullopt;
}

// The two forms of the file, each read whole: the bulk XML and the workbook.
Result<InvoiceFile> read_invoice_xml(std::string_view bytes);
Result<InvoiceFile> read_invoice_workbook(std::string_view bytes);

} // namespace fiskora::importing
