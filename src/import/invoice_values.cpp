/*
 * Turns the raw text of amounts, dates and transaction codes into checked values, or into the
 * sentence that says why the text is refused. Both date readers only work out a year, month and
 * day and hand them to checked_date, which holds the one rule on range and calendar. Nothing is
 * kept between calls, so their order does not matter.
 */
#include "src/import/invoice_values.hpp"

#include "src/import/import_file.hpp"

#include <charconv>
#include <chrono>
#include <cmath>

namespace fiskora::importing {
namespace {

Result<Date> checked_date(int year, int month, int day, std::string_view text) {
    if (year < 1900 || year > 2100) {
        return Error{"tanggal faktur di luar tahun 1900 sampai 2100: " + quoted(text)};
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // The int checks stand beside ok() because digits lets a minus sign through: a month written
    // "-1" arrives as -1, and the unsigned cast hides its sign. ok() adds the length of the month,
    // so 2023-02-29 is refused and 2024-02-29 passes.
    if (month < 1 || month > 12 || day < 1 || !date.ok()) {
        return Error{"tanggal faktur tidak sah: " + quoted(text)};
    }
    return Date{year, month, day};
}

bool digits(std::string_view text, int& out) {
    if (text.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "4a" parses as 4 but stops early and is refused.
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

Result<std::int64_t> amount(std::string_view raw, std::string_view name, bool missing_ok,
                            bool present) {
    const auto text = trim(raw);
    if (!present || text.empty()) {
        if (missing_ok) {
            return std::int64_t{0};
        }
        return Error{std::string(name) + (present ? " kosong" : " tidak ada")};
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as numbers, hence isfinite. A decimal comma or a blank
    // inside stops the parse early and is refused.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return Error{std::string(name) + " bukan angka: " + quoted(text)};
    }
    if (value < 0) {
        return Error{std::string(name) + " negatif: " + quoted(text)};
    }
    // 10^15 rupiah is beyond any invoice and keeps the sums of a year exact.
    if (value >= 1e15) {
        return Error{std::string(name) + " terlalu besar: " + quoted(text)};
    }
    // Rounds rather than truncates: 19.99 * 100 is just under 1999 in a double, and a plain cast
    // would give 1998.
    return static_cast<std::int64_t>(std::llround(value * 100));
}

Result<Date> text_date(std::string_view raw) {
    const auto text = trim(raw);
    int year = 0, month = 0, day = 0;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(text.substr(0, 4), year) &&
        digits(text.substr(5, 2), month) && digits(text.substr(8, 2), day)) {
        return checked_date(year, month, day, text);
    }
    // The day comes first here: 03/04/2025 is 3 April.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/' && digits(text.substr(0, 2), day) &&
        digits(text.substr(3, 2), month) && digits(text.substr(6, 4), year)) {
        return checked_date(year, month, day, text);
    }
    if (text.empty()) {
        return Error{"tanggal faktur kosong"};
    }
    return Error{"tanggal faktur bukan tanggal (YYYY-MM-DD): " + quoted(text)};
}

Result<Date> serial_date(std::string_view raw) {
    double serial = 0;
    const auto text = trim(raw);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), serial);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(serial) ||
        serial < 1 || serial > 2958465) {
        return Error{"tanggal faktur bukan tanggal: " + quoted(text)};
    }
    // The fraction of a serial is the time of day and is dropped: 45658.75 gives 2025-01-01.
    const std::chrono::sys_days day = std::chrono::sys_days(std::chrono::year(1899) / 12 / 30) +
                                      std::chrono::days(static_cast<long>(std::floor(serial)));
    const std::chrono::year_month_day date(day);
    return checked_date(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                        static_cast<int>(unsigned(date.day())), text);
}

Result<std::string> transaction_code(std::string_view raw) {
    const auto text = trim(raw);
    int code = 0;
    // The length is checked too, since "004" parses as 4.
    if (!digits(text, code) || code < 1 || code > 10 || text.size() > 2) {
        return Error{text.empty() ? std::string("kode transaksi kosong")
                                  : "kode transaksi bukan 01 sampai 10: " + quoted(text)};
    }
    return std::string(code < 10 ? "0" : "") + std::to_string(code);
}

} // namespace fiskora::importing
