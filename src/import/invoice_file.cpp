#include "src/import/invoice_file.hpp"

#include "src/import/invoice_rules.hpp"

#include "src/import/beside.hpp"
#include "src/import/import_file.hpp"
#include "src/import/xlsx_sheets.hpp"
#include "src/import/xml_safety.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>

namespace fiskora::importing {
namespace {

// An amount in hundredths of a rupiah. `missing_ok`: an absent or empty value is 0.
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
    return static_cast<std::int64_t>(std::llround(value * 100));
}

struct Date {
    int year = 0, month = 0, day = 0;
};

Result<Date> checked_date(int year, int month, int day, std::string_view text) {
    if (year < 1900 || year > 2100) {
        return Error{"tanggal faktur di luar tahun 1900 sampai 2100: " + quoted(text)};
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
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
    return ec == std::errc() && end == text.data() + text.size();
}

// YYYY-MM-DD (the XML and, as text, the workbook) or DD/MM/YYYY (the workbook).
Result<Date> text_date(std::string_view raw) {
    const auto text = trim(raw);
    int year = 0, month = 0, day = 0;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(text.substr(0, 4), year) &&
        digits(text.substr(5, 2), month) && digits(text.substr(8, 2), day)) {
        return checked_date(year, month, day, text);
    }
    if (text.size() == 10 && text[2] == '/' && text[5] == '/' && digits(text.substr(0, 2), day) &&
        digits(text.substr(3, 2), month) && digits(text.substr(6, 4), year)) {
        return checked_date(year, month, day, text);
    }
    if (text.empty()) {
        return Error{"tanggal faktur kosong"};
    }
    return Error{"tanggal faktur bukan tanggal (YYYY-MM-DD): " + quoted(text)};
}

// A workbook date cell: days since 1899-12-30 (the serial count of spreadsheets).
Result<Date> serial_date(std::string_view raw) {
    double serial = 0;
    const auto text = trim(raw);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), serial);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(serial) ||
        serial < 1 || serial > 2958465) {
        return Error{"tanggal faktur bukan tanggal: " + quoted(text)};
    }
    const std::chrono::sys_days day = std::chrono::sys_days(std::chrono::year(1899) / 12 / 30) +
                                      std::chrono::days(static_cast<long>(std::floor(serial)));
    const std::chrono::year_month_day date(day);
    return checked_date(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                        static_cast<int>(unsigned(date.day())), text);
}

// "4", "04" -> "04"; the codes run from 01 to 10.
Result<std::string> transaction_code(std::string_view raw) {
    const auto text = trim(raw);
    int code = 0;
    if (!digits(text, code) || code < 1 || code > 10 || text.size() > 2) {
        return Error{text.empty() ? std::string("kode transaksi kosong")
                                  : "kode transaksi bukan 01 sampai 10: " + quoted(text)};
    }
    return std::string(code < 10 ? "0" : "") + std::to_string(code);
}

struct LineAmounts {
    std::int64_t dpp = 0, dpp_nilai_lain = 0, ppn = 0, ppnbm = 0;
};

// Adds one goods/services line; the reason when one of its amounts is wrong.
// `label()` names the line, built only for a fault.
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

// A child's name against one wanted, letter by letter: most children differ
// in their first or second letter, and the name is not measured first.
bool named(const char* name, std::string_view wanted) {
    for (const char c : wanted) {
        if (*name++ != c) {
            return false;
        }
    }
    return *name == '\0';
}

// The first child element of each name, found in one pass over the children.
template <std::size_t N>
std::array<pugi::xml_node, N> first_children(const pugi::xml_node& node,
                                             const std::array<std::string_view, N>& names) {
    std::array<pugi::xml_node, N> found{};
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        for (std::size_t i = 0; i < N; ++i) {
            if (named(name, names[i])) {
                if (!found[i]) {
                    found[i] = child;
                }
                break;
            }
        }
    }
    return found;
}

std::optional<std::string_view> optional_text(const pugi::xml_node& child) {
    if (!child) {
        return std::nullopt;
    }
    return std::string_view(child.text().get());
}

// What one run of <TaxInvoice> elements holds.
struct XmlInvoices {
    std::vector<Invoice> invoices;
    std::vector<RefusedRow> refused;
    std::size_t line_count = 0;
};

// Adds the goods/services lines of one invoice; the reason when one is wrong.
std::optional<std::string> read_xml_lines(Invoice& invoice, const pugi::xml_node& list,
                                          std::size_t& line_count) {
    static constexpr const char* names[4] = {"TaxBase", "OtherTaxBase", "VAT", "STLG"};
    static constexpr std::array<std::string_view, 4> line_names = {names[0], names[1], names[2],
                                                                   names[3]};
    std::optional<std::string> fault;
    int line = 0;
    for (const auto& item : list.children("GoodService")) {
        ++line;
        const auto amounts = first_children(item, line_names);
        fault = add_line(
            invoice, [line] { return "barang/jasa ke-" + std::to_string(line); },
            optional_text(amounts[0]), optional_text(amounts[1]), optional_text(amounts[2]),
            optional_text(amounts[3]), names);
        if (fault) {
            break;
        }
    }
    line_count += static_cast<std::size_t>(line);
    if (!fault && line == 0) {
        fault = "tidak ada baris barang/jasa (GoodService)";
    }
    return fault;
}

// One invoice, or the reason it is refused.
std::optional<std::string> read_xml_invoice(Invoice& invoice, const pugi::xml_node& node,
                                            std::size_t& line_count) {
    static constexpr std::array<std::string_view, 7> invoice_names = {
        "TaxInvoiceDate",      "TrxCode",   "RefDesc",          "BuyerTin",
        "BuyerDocumentNumber", "BuyerName", "ListOfGoodService"};
    const auto parts = first_children(node, invoice_names);
    auto date = text_date(parts[0].text().get());
    if (!date) {
        return date.error();
    }
    invoice.year = date.value().year;
    invoice.month = date.value().month;
    invoice.day = date.value().day;
    auto code = transaction_code(parts[1].text().get());
    if (!code) {
        return code.error();
    }
    invoice.code = std::move(code.value());
    invoice.reference = trim(parts[2].text().get());
    invoice.buyer_tin = trim(parts[3].text().get());
    invoice.buyer_document = trim(parts[4].text().get());
    invoice.buyer_name = trim(parts[5].text().get());
    return read_xml_lines(invoice, parts[6], line_count);
}

// The invoices of nodes[from, to); "faktur ke-N" counts from the file's first.
XmlInvoices read_xml_invoices(const std::vector<pugi::xml_node>& nodes, std::size_t from,
                              std::size_t to) {
    XmlInvoices part;
    for (std::size_t i = from; i < to; ++i) {
        Invoice invoice;
        invoice.where = "faktur ke-" + std::to_string(i + 1);
        if (auto fault = read_xml_invoice(invoice, nodes[i], part.line_count)) {
            part.refused.push_back({std::move(invoice.where), std::move(*fault)});
        } else {
            part.invoices.push_back(std::move(invoice));
        }
    }
    return part;
}

// A large file's invoices are read in parts at once (the parsed document is
// only read); the parts join in the file's order.
constexpr std::size_t invoices_worth_a_thread = 2048;

void read_xml_list(const pugi::xml_node& list, InvoiceFile& file) {
    std::vector<pugi::xml_node> nodes;
    for (const auto& node : list.children("TaxInvoice")) {
        nodes.push_back(node);
    }
    std::vector<XmlInvoices> parts(parts_for(nodes.size(), invoices_worth_a_thread));
    run_in_parts(nodes.size(), parts.size(),
                 [&](std::size_t part, std::size_t from, std::size_t to) {
                     parts[part] = read_xml_invoices(nodes, from, to);
                 });
    if (parts.size() == 1) {
        file.invoices = std::move(parts.front().invoices);
        file.refused = std::move(parts.front().refused);
        file.line_count = parts.front().line_count;
        return;
    }
    std::size_t invoices = 0;
    for (const auto& part : parts) {
        invoices += part.invoices.size();
    }
    file.invoices.reserve(invoices);
    for (auto& part : parts) {
        file.invoices.insert(file.invoices.end(), std::make_move_iterator(part.invoices.begin()),
                             std::make_move_iterator(part.invoices.end()));
        file.refused.insert(file.refused.end(), std::make_move_iterator(part.refused.begin()),
                            std::make_move_iterator(part.refused.end()));
        file.line_count += part.line_count;
    }
}

Result<InvoiceFile> read_xml(std::string_view bytes) {
    pugi::xml_document document;
    if (auto fault = parse_xml(document, bytes)) {
        return Error{*fault == doctype_refused ? *fault : "bukan berkas XML yang utuh: " + *fault};
    }
    const auto root = document.document_element();
    if (std::string_view(root.name()) != "TaxInvoiceBulk") {
        return Error{"bukan berkas faktur keluaran: elemen akarnya <" + std::string(root.name()) +
                     ">, bukan <TaxInvoiceBulk>"};
    }
    InvoiceFile file;
    file.format = "xml";
    file.seller_npwp = std::string(trim(root.child("TIN").text().get()));
    read_xml_list(root.child("ListOfTaxInvoice"), file);
    return file;
}

// Header names compared without case, blanks or punctuation ("NPWP/NIK Pembeli").
std::string header_key(std::string_view text) {
    std::string key;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

const Cell* cell_at(const SheetRow& row, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= row.cells.size()) {
        return nullptr;
    }
    return &row.cells[static_cast<std::size_t>(column)];
}

std::string_view text_at(const SheetRow& row, int column) {
    const auto* cell = cell_at(row, column);
    return cell ? trim(cell->text) : std::string_view();
}

struct Table {
    std::size_t header = 0; // index of the header row in the sheet's rows
    std::map<std::string, int> columns;
    int column(const std::string& key) const {
        const auto found = columns.find(key);
        return found == columns.end() ? -1 : found->second;
    }
};

Result<Table> find_table(const Sheet& sheet,
                         const std::vector<std::pair<std::string, std::string>>& required) {
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
        if (header_key(text_at(sheet.rows[i], 0)) != "baris") {
            continue;
        }
        Table table{i, {}};
        for (std::size_t c = 0; c < sheet.rows[i].cells.size(); ++c) {
            table.columns.emplace(header_key(sheet.rows[i].cells[c].text), static_cast<int>(c));
        }
        for (const auto& [key, label] : required) {
            if (table.column(key) < 0) {
                return Error{"sheet " + sheet.name + " tidak memiliki kolom " + label};
            }
        }
        return table;
    }
    return Error{"sheet " + sheet.name + " tidak memiliki baris judul yang diawali Baris"};
}

bool is_end(const SheetRow& row) {
    return text_at(row, 0) == "END";
}

Result<InvoiceFile> read_workbook(std::string_view bytes) {
    auto sheets = read_sheets(bytes, {"Faktur", "DetailFaktur"});
    if (!sheets) {
        return Error{sheets.error()};
    }
    const Sheet& faktur = sheets.value()[0];
    const Sheet& detail = sheets.value()[1];
    auto head = find_table(faktur, {{"baris", "Baris"},
                                    {"tanggalfaktur", "Tanggal Faktur"},
                                    {"kodetransaksi", "Kode Transaksi"}});
    if (!head) {
        return Error{head.error()};
    }
    auto lines = find_table(detail, {{"baris", "Baris"}, {"dpp", "DPP"}, {"ppn", "PPN"}});
    if (!lines) {
        return Error{lines.error()};
    }
    InvoiceFile file;
    file.format = "xlsx";
    // The seller's NPWP stands in the first row, beside its label.
    if (!faktur.rows.empty()) {
        for (const auto& cell : faktur.rows.front().cells) {
            std::string number;
            for (const char c : cell.text) {
                if (std::isdigit(static_cast<unsigned char>(c))) {
                    number += c;
                }
            }
            if (number.size() == 15 || number.size() == 16) {
                file.seller_npwp = trim(cell.text);
                break;
            }
        }
    }

    const Table& h = head.value();
    std::map<std::string, std::size_t> by_baris; // Baris -> index in file.invoices
    std::map<std::string, std::string> refused_baris;
    bool ended = false;
    for (std::size_t i = h.header + 1; i < faktur.rows.size(); ++i) {
        const SheetRow& row = faktur.rows[i];
        if (is_end(row)) {
            ended = true;
            break;
        }
        Invoice invoice;
        invoice.where = "sheet Faktur baris " + std::to_string(row.number);
        const std::string baris(text_at(row, h.column("baris")));
        const auto refuse = [&](std::string reason) {
            file.refused.push_back({invoice.where, std::move(reason)});
            refused_baris.emplace(baris, invoice.where);
        };
        if (baris.empty()) {
            refuse("kolom Baris kosong");
            continue;
        }
        if (by_baris.contains(baris) || refused_baris.contains(baris)) {
            refuse("nomor Baris " + baris + " dipakai dua kali");
            continue;
        }
        const auto* date_cell = cell_at(row, h.column("tanggalfaktur"));
        auto date = date_cell && date_cell->number ? serial_date(date_cell->text)
                                                   : text_date(date_cell ? date_cell->text : "");
        if (!date) {
            refuse(date.error());
            continue;
        }
        invoice.year = date.value().year;
        invoice.month = date.value().month;
        invoice.day = date.value().day;
        auto code = transaction_code(text_at(row, h.column("kodetransaksi")));
        if (!code) {
            refuse(code.error());
            continue;
        }
        invoice.code = std::move(code.value());
        invoice.reference = text_at(row, h.column("referensi"));
        invoice.buyer_tin = text_at(row, h.column("npwpnikpembeli"));
        invoice.buyer_document = text_at(row, h.column("nomordokumenpembeli"));
        invoice.buyer_name = text_at(row, h.column("namapembeli"));
        by_baris.emplace(baris, file.invoices.size());
        file.invoices.push_back(std::move(invoice));
    }
    if (!ended) {
        return Error{"sheet Faktur tidak memiliki baris END setelah data; berkas mungkin belum "
                     "lengkap"};
    }

    const Table& d = lines.value();
    static constexpr const char* names[4] = {"DPP", "DPP Nilai Lain", "PPN", "PPnBM"};
    std::vector<std::optional<std::string>> faults(file.invoices.size());
    const auto optional_at = [](const SheetRow& row, int column) {
        return column < 0 ? std::nullopt : std::optional<std::string_view>(text_at(row, column));
    };
    for (std::size_t i = d.header + 1; i < detail.rows.size(); ++i) {
        const SheetRow& row = detail.rows[i];
        if (is_end(row)) {
            break;
        }
        const std::string where = "sheet DetailFaktur baris " + std::to_string(row.number);
        const std::string baris(text_at(row, d.column("baris")));
        ++file.line_count;
        const auto found = by_baris.find(baris);
        if (found == by_baris.end()) {
            if (!refused_baris.contains(baris)) {
                file.refused.push_back(
                    {where, "Baris " + (baris.empty() ? std::string("(kosong)") : baris) +
                                " tidak ada di sheet Faktur"});
            }
            continue;
        }
        auto& fault = faults[found->second];
        if (fault) {
            continue;
        }
        fault = add_line(
            file.invoices[found->second], [&where] { return where; }, text_at(row, d.column("dpp")),
            optional_at(row, d.column("dppnilailain")), text_at(row, d.column("ppn")),
            optional_at(row, d.column("ppnbm")), names);
    }
    // Invoices whose lines were wrong, or that have none, are refused whole.
    std::vector<Invoice> kept;
    kept.reserve(file.invoices.size());
    for (std::size_t i = 0; i < file.invoices.size(); ++i) {
        auto& invoice = file.invoices[i];
        if (!faults[i] && invoice.lines == 0) {
            faults[i] = "tidak ada baris di sheet DetailFaktur";
        }
        if (faults[i]) {
            file.refused.push_back({invoice.where, *faults[i]});
        } else {
            kept.push_back(std::move(invoice));
        }
    }
    file.invoices = std::move(kept);
    return file;
}

} // namespace

std::string date_text(const Invoice& invoice) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", invoice.year, invoice.month, invoice.day);
    return text;
}

Result<InvoiceFile> read_invoice_file(std::string_view bytes) {
    if (looks_like_zip(bytes)) {
        return read_workbook(bytes);
    }
    return read_xml(bytes);
}

} // namespace fiskora::importing
