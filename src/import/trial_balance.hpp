#pragma once

#include "host/base/result.hpp"
#include "src/db/db_state.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A trial balance from the accountant's spreadsheet (.xlsx, first sheet) or
// .csv: one account a row, found under a header row by its labels. Amounts
// are kept in hundredths of a rupiah; a balance is debit minus credit.
namespace fiskora::importing {

// Files above this are refused by their size alone, before a byte is read.
inline constexpr std::uintmax_t max_trial_balance_file = 50ull << 20;

struct TrialAccount {
    int row = 0; // the row's number in the file, from 1
    std::string account;
    std::string name;
    std::int64_t debit = 0;
    std::int64_t credit = 0;
    std::int64_t balance = 0; // debit - credit
};

struct RefusedAccountRow {
    int row = 0;
    std::string reason;
};

struct TrialBalance {
    std::string format;               // "xlsx" or "csv"
    std::string sheet;                // the workbook's sheet read (empty for a CSV)
    int header_row = 0;               // the row of the labels
    std::string basis;                // "saldo": a balance column; "debit_kredit": the two columns
    std::vector<std::string> columns; // the labels found, as written in the file
    std::vector<TrialAccount> accounts;
    std::vector<RefusedAccountRow> refused;
};

// A number as an accountant's spreadsheet writes it, in hundredths: Indonesian
// ("1.234.567,89"), plain or English ("1234567.89", "1,234,567.89"), with "Rp",
// a leading minus or parentheses for a negative. A single separator followed
// by exactly three digits groups thousands. Nothing for a text that is no number.
std::optional<std::int64_t> parse_amount(std::string_view text);

// The trial balance in `bytes`; the texts returned name no file: the caller adds it.
Result<TrialBalance> parse_trial_balance(std::string_view bytes);

// The `read_trial_balance` command: the file's accounts and refused rows, as
// the page shows them. Reads only; `ticker_id`, when given, must be a client.
Result<nlohmann::json> read_trial_balance(DbState& state,
                                          const std::optional<std::string>& ticker_id,
                                          const std::string& path);

} // namespace fiskora::importing
