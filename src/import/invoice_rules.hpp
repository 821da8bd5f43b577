#pragma once

#include "src/import/invoice_file.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The tax rules an imported invoice is read by.
namespace fiskora::importing {

// An NPWP as 16 digits: separators dropped, a 15-digit number with a leading
// 0 (the 16-digit form of the same number). Empty when the text holds neither.
std::string npwp16(std::string_view text);

// Which tax base counts for VAT on a date: until 2024 the price (DPP nilai lain
// only where code 04 or 05 gives one); from 1 January 2025 DPP nilai lain, 11/12
// of the price, for ordinary goods, and the price itself for luxury goods.
struct DppRule {
    const char* id;
    const char* text; // the sentence the preview shows
};
DppRule dpp_rule(int year, int month, int day);

// The DPP that counts for one goods/services line of an invoice.
std::int64_t counted_dpp(const Invoice& invoice, std::int64_t tax_base,
                         std::int64_t other_tax_base);

// Where a transaction code goes in the monthly return.
enum class Delivery {
    taxable,       // 01 to 06, 09, 10
    not_collected, // 07 (VAT not collected) and 08 (exempt)
};
Delivery delivery_of(std::string_view code);

// The stable key of an invoice: the file has no invoice number (the authority
// gives it later), so the key is what identifies the invoice in any file that
// holds it, in either form: seller, buyer, date, reference, code and amounts.
std::string invoice_key(std::string_view seller16, const Invoice& invoice);
// The keys of all of a file's invoices, in their order (a large file's in two halves at once).
std::vector<std::string> invoice_keys(std::string_view seller16,
                                      const std::vector<Invoice>& invoices);

// SHA-256 of bytes, lower-case hex.
std::string sha256_hex(std::string_view bytes);

} // namespace fiskora::importing
