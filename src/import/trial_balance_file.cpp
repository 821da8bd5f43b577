#include "src/import/trial_balance.hpp"

#include "src/import/import_file.hpp"
#include "src/import/xlsx_sheets.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace fiskora::importing {
namespace {

constexpr int header_search_rows = 50;
constexpr std::size_t csv_head_bytes = 64 * 1024; // where the delimiter is found
constexpr std::int64_t max_rupiah_digits = 15;    // 10^15 rupiah is beyond any account

// "No. Akun" -> "no akun": lower case, runs of other characters as one space.
std::string label_key(std::string_view text) {
    std::string key;
    for (const char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool upper = c >= 'A' && c <= 'Z';
        if (alnum || upper) {
            key += upper ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (!key.empty() && key.back() != ' ') {
            key += ' ';
        }
    }
    if (!key.empty() && key.back() == ' ') {
        key.pop_back();
    }
    return key;
}

enum class Column { account, name, debit, credit, balance };

std::optional<Column> column_of_label(std::string_view text) {
    static const std::map<std::string, Column, std::less<>> labels = {
        {"no akun", Column::account},
        {"nomor akun", Column::account},
        {"kode akun", Column::account},
        {"no rekening", Column::account},
        {"kode perkiraan", Column::account},
        {"no perkiraan", Column::account},
        {"akun", Column::account},
        {"account", Column::account},
        {"account no", Column::account},
        {"account number", Column::account},
        {"account code", Column::account},
        {"kode", Column::account},
        {"nama akun", Column::name},
        {"nama perkiraan", Column::name},
        {"nama rekening", Column::name},
        {"nama", Column::name},
        {"keterangan", Column::name},
        {"uraian", Column::name},
        {"account name", Column::name},
        {"description", Column::name},
        {"debit", Column::debit},
        {"debet", Column::debit},
        {"dr", Column::debit},
        {"saldo debit", Column::debit},
        {"saldo debet", Column::debit},
        {"kredit", Column::credit},
        {"credit", Column::credit},
        {"cr", Column::credit},
        {"saldo kredit", Column::credit},
        {"saldo", Column::balance},
        {"saldo akhir", Column::balance},
        {"balance", Column::balance},
        {"ending balance", Column::balance},
        {"closing balance", Column::balance},
    };
    const auto found = labels.find(label_key(text));
    return found == labels.end() ? std::nullopt : std::optional<Column>(found->second);
}

struct Header {
    std::map<Column, std::size_t> at;    // column index of each label found
    std::map<Column, std::string> label; // as written in the file
    std::vector<std::string> labels;     // in the file's order
};

// The labels of a row, when it is a header: an account column and either a
// balance or both debit and credit.
std::optional<Header> header_of(const SheetRow& row) {
    Header header;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const auto column = column_of_label(row.cells[c].text);
        if (column && !header.at.contains(*column)) {
            header.at[*column] = c;
            header.label[*column] = std::string(trim(row.cells[c].text));
            header.labels.push_back(header.label[*column]);
        }
    }
    const bool amounts = header.at.contains(Column::balance) ||
                         (header.at.contains(Column::debit) && header.at.contains(Column::credit));
    if (!header.at.contains(Column::account) || !amounts) {
        return std::nullopt;
    }
    return header;
}

std::optional<std::int64_t> digits_value(std::string_view digits) {
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whether `whole` is digits grouped by `group` in threes ("1.234.567").
bool grouped(std::string_view whole, char group, std::string& digits) {
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const auto end = whole.find(group, start);
        const auto part = whole.substr(start, end == whole.npos ? whole.npos : end - start);
        if (part.empty() || part.size() > 3 || (!first && part.size() != 3)) {
            return false;
        }
        digits += part;
        first = false;
        if (end == whole.npos) {
            return true;
        }
        start = end + 1;
    }
}

// The whole and fraction digits of an unsigned number text, by its separators.
bool split_number(std::string_view text, std::string& whole, std::string& fraction) {
    const auto dots = std::count(text.begin(), text.end(), '.');
    const auto commas = std::count(text.begin(), text.end(), ',');
    char decimal = 0;
    char group = 0;
    if (dots > 0 && commas > 0) {
        decimal = text.find_last_of(".,") == text.rfind('.') ? '.' : ',';
        group = decimal == '.' ? ',' : '.';
    } else if (dots + commas == 1) {
        const char sep = dots ? '.' : ',';
        // "1.234" is a thousand and more; "0.125" and "12,5" are fractions.
        const bool thousands = text.size() - text.find(sep) - 1 == 3 && text.front() != '0';
        (thousands ? group : decimal) = sep;
    } else if (dots + commas > 1) {
        group = dots ? '.' : ',';
    }
    std::string_view head = text;
    if (decimal) {
        if (std::count(text.begin(), text.end(), decimal) != 1) {
            return false;
        }
        head = text.substr(0, text.find(decimal));
        fraction = text.substr(text.find(decimal) + 1);
        if (fraction.empty() || !digits_value(fraction)) {
            return false;
        }
    }
    if (group) {
        return grouped(head, group, whole);
    }
    whole = head;
    return !whole.empty();
}

} // namespace

std::optional<std::int64_t> parse_amount(std::string_view raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 2, "\xC2\xA0") == 0) { // no-break space
            ++i;
        } else if (raw[i] != ' ' && raw[i] != '\t') {
            text += raw[i];
        }
    }
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ",-") == 0) {
        text.resize(text.size() - 2); // "25.000,-": no cents
    }
    if (text == "-") {
        return 0; // an accountant's zero
    }
    bool negative = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = text.substr(1, text.size() - 2);
    }
    if (!text.empty() && text.front() == '-' && !negative) {
        negative = true;
        text.erase(0, 1);
    }
    for (const char* unit : {"Rp.", "Rp", "rp", "IDR"}) {
        if (text.rfind(unit, 0) == 0) {
            text.erase(0, std::strlen(unit));
            break;
        }
    }
    std::string whole;
    std::string fraction;
    if (text.empty() || !split_number(text, whole, fraction)) {
        return std::nullopt;
    }
    const auto units = digits_value(whole);
    if (!units || static_cast<std::int64_t>(whole.size()) > max_rupiah_digits) {
        return std::nullopt;
    }
    fraction = (fraction + "000").substr(0, 3);
    const std::int64_t thousandths = *digits_value(fraction);
    const std::int64_t cents = *units * 100 + (thousandths + 5) / 10;
    return negative ? -cents : cents;
}

namespace {

// The rows of a CSV text split at `delimiter`; quoted fields may hold the
// delimiter, doubled quotes and line breaks. Rows without any text are left out.
std::vector<SheetRow> csv_rows(std::string_view text, char delimiter) {
    std::vector<SheetRow> rows;
    SheetRow row{1, {}};
    Cell field;
    bool quoted_field = false;
    int line = 1;
    auto end_field = [&] {
        field.text = std::string(trim(field.text));
        row.cells.push_back(std::move(field));
        field = Cell{};
    };
    auto end_row = [&] {
        end_field();
        const bool any = std::any_of(row.cells.begin(), row.cells.end(),
                                     [](const Cell& c) { return !c.text.empty(); });
        if (any) {
            rows.push_back(std::move(row));
        }
        row = SheetRow{line + 1, {}};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted_field) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.text += '"';
                ++i;
            } else if (c == '"') {
                quoted_field = false;
            } else {
                line += c == '\n';
                field.text += c;
            }
        } else if (c == '"') {
            quoted_field = true;
        } else if (c == delimiter) {
            end_field();
        } else if (c == '\n') {
            end_row();
            ++line;
        } else if (c != '\r') {
            field.text += c;
        }
    }
    if (!field.text.empty() || !row.cells.empty()) {
        end_row();
    }
    return rows;
}

// Whether the bytes can be a text file: no NUL byte and valid UTF-8 at the start.
bool looks_like_text(std::string_view bytes) {
    const auto head = bytes.substr(0, 64 * 1024);
    if (head.find('\0') != head.npos) {
        return false;
    }
    for (std::size_t i = 0; i < head.size();) {
        const auto c = static_cast<unsigned char>(head[i]);
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        if (length == 0) {
            return false;
        }
        for (std::size_t k = 1; k < length && i + k < head.size(); ++k) {
            if ((static_cast<unsigned char>(head[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

struct Located {
    std::vector<SheetRow> rows;
    std::size_t header_index = 0;
    Header header;
};

std::optional<Located> locate_header(std::vector<SheetRow> rows) {
    const std::size_t limit = std::min<std::size_t>(rows.size(), header_search_rows);
    for (std::size_t i = 0; i < limit; ++i) {
        if (auto header = header_of(rows[i])) {
            return Located{std::move(rows), i, std::move(*header)};
        }
    }
    return std::nullopt;
}

const Cell* cell_at(const SheetRow& row, const Header& header, Column column) {
    const auto found = header.at.find(column);
    if (found == header.at.end() || found->second >= row.cells.size()) {
        return nullptr;
    }
    return &row.cells[found->second];
}

// A workbook's number cell holds plain digits; any other cell is read as typed.
Result<std::int64_t> cell_amount(const Cell* cell, std::string_view label) {
    if (cell == nullptr || trim(cell->text).empty()) {
        return std::int64_t{0};
    }
    if (cell->number) {
        double value = 0;
        const auto& text = cell->text;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
            std::fabs(value) < 1e15) {
            return static_cast<std::int64_t>(std::llround(value * 100));
        }
    }
    if (auto amount = parse_amount(cell->text)) {
        return *amount;
    }
    return Error{std::string(label) + " bukan angka: " + quoted(trim(cell->text))};
}

bool is_total_text(std::string_view text) {
    const auto key = label_key(text);
    return key.rfind("total", 0) == 0 || key.rfind("jumlah", 0) == 0;
}

} // namespace

namespace {

// One row below the header: an account, nothing (a blank, heading or total
// row) or the reason it is refused.
struct RowRead {
    std::optional<TrialAccount> account;
    std::optional<std::string> refused;
};

RowRead read_row(const SheetRow& row, const Header& header) {
    const Cell* account_cell = cell_at(row, header, Column::account);
    const Cell* name_cell = cell_at(row, header, Column::name);
    const std::string account = account_cell ? std::string(trim(account_cell->text)) : "";
    const std::string name = name_cell ? std::string(trim(name_cell->text)) : "";
    if (is_total_text(account) || (account.empty() && is_total_text(name))) {
        return {};
    }
    std::map<Column, std::int64_t> amounts;
    bool any_amount = false;
    for (const auto column : {Column::debit, Column::credit, Column::balance}) {
        if (!header.at.contains(column)) {
            continue;
        }
        const Cell* cell = cell_at(row, header, column);
        auto amount = cell_amount(cell, header.label.at(column));
        if (!amount) {
            return {std::nullopt, amount.error()};
        }
        any_amount = any_amount || (cell != nullptr && !trim(cell->text).empty());
        amounts[column] = amount.value();
    }
    if (account.empty()) {
        if (any_amount) {
            return {std::nullopt, "nomor akun kosong"};
        }
        return {};
    }
    TrialAccount out{row.number, account, name, 0, 0, 0};
    const Cell* balance_cell = cell_at(row, header, Column::balance);
    if (balance_cell != nullptr && !trim(balance_cell->text).empty()) {
        out.balance = amounts[Column::balance];
        out.debit = std::max<std::int64_t>(out.balance, 0);
        out.credit = std::max<std::int64_t>(-out.balance, 0);
    } else {
        out.debit = amounts[Column::debit];
        out.credit = amounts[Column::credit];
        out.balance = out.debit - out.credit;
    }
    return {std::move(out), std::nullopt};
}

Result<std::vector<SheetRow>> rows_of(std::string_view bytes, TrialBalance& out,
                                      std::optional<Located>& located) {
    if (looks_like_zip(bytes)) {
        auto sheets = read_sheets(bytes, {});
        if (!sheets) {
            return Error{sheets.error()};
        }
        out.format = "xlsx";
        out.sheet = sheets.value().front().name;
        return std::move(sheets.value().front().rows);
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0", 4) == 0) {
        return Error{"workbook Excel lama (.xls) tidak dibaca; simpan sebagai .xlsx atau CSV"};
    }
    if (!looks_like_text(bytes)) {
        return Error{"bukan workbook .xlsx atau berkas CSV"};
    }
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        bytes.remove_prefix(3);
    }
    out.format = "csv";
    // The delimiter is the one under which the first lines hold a header row;
    // Indonesian spreadsheets write ";" (the comma is their decimal mark).
    const auto head_end =
        bytes.size() <= csv_head_bytes ? bytes.size() : bytes.rfind('\n', csv_head_bytes);
    const auto head = bytes.substr(0, head_end == bytes.npos ? csv_head_bytes : head_end);
    for (const char delimiter : {';', '\t', ','}) {
        if (locate_header(csv_rows(head, delimiter))) {
            located = locate_header(csv_rows(bytes, delimiter));
            break;
        }
    }
    return std::vector<SheetRow>{};
}

} // namespace

Result<TrialBalance> parse_trial_balance(std::string_view bytes) {
    TrialBalance out;
    std::optional<Located> located;
    auto rows = rows_of(bytes, out, located);
    if (!rows) {
        return Error{rows.error()};
    }
    if (!located && out.format == "xlsx") {
        located = locate_header(std::move(rows.value()));
    }
    if (!located) {
        return Error{"baris judul kolom tidak ditemukan dalam " +
                     std::to_string(header_search_rows) +
                     " baris pertama (perlu kolom No Akun/Kode Akun/Account dan Debit dan "
                     "Kredit, atau Saldo)"};
    }
    const Header& header = located->header;
    out.header_row = located->rows[located->header_index].number;
    out.basis = header.at.contains(Column::balance) ? "saldo" : "debit_kredit";
    out.columns = header.labels;
    std::map<std::string, int> seen; // account -> its row
    for (std::size_t i = located->header_index + 1; i < located->rows.size(); ++i) {
        const SheetRow& row = located->rows[i];
        auto read = read_row(row, header);
        if (read.refused) {
            out.refused.push_back({row.number, *read.refused});
            continue;
        }
        if (!read.account) {
            continue;
        }
        const auto [at, fresh] = seen.emplace(read.account->account, row.number);
        if (!fresh) {
            out.refused.push_back({row.number, "akun " + read.account->account +
                                                   " sudah ada di baris " +
                                                   std::to_string(at->second)});
            continue;
        }
        out.accounts.push_back(std::move(*read.account));
    }
    return out;
}

} // namespace fiskora::importing
