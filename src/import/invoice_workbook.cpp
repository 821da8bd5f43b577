/*
 * Reads the workbook in two passes: the sheet Faktur gives the invoices, then the sheet
 * DetailFaktur adds its amounts to them by Baris number. BarisNumbers links the passes by index
 * into file.invoices, so no invoice may move or leave until the lines are in; only then does
 * refuse_incomplete drop the faulty ones. A fault in the layout, such as a missing required
 * column, ends the read with an Error, while a fault in one row or invoice goes to file.refused
 * and reading goes on.
 */
#include "src/import/import_file.hpp"
#include "src/import/invoice_values.hpp"
#include "src/import/xlsx_sheets.hpp"

#include <cctype>
#include <map>
#include <optional>
#include <vector>

// The converter workbook: a sheet Faktur of invoices and a sheet DetailFaktur
// of their lines, joined by the Baris column; each ends at a row END.
namespace fiskora::importing {
namespace {

// Header names compared without case, blanks or punctuation ("NPWP/NIK Pembeli").
std::string header_key(std::string_view text) {
    std::string key;
    for (const char c : text) {
        // The cast matters: isalnum and tolower are undefined for a negative char, which a byte of
        // UTF-8 text can be.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

const Cell* cell_at(const SheetRow& row, int column) {
    // A column of -1 (no such header) and a row shorter than its header both end here, so callers
    // need not check either.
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
    // Takes a key in the form header_key makes, such as "npwpnikpembeli"; -1 when the sheet lacks
    // the column.
    int column(const std::string& key) const {
        const auto found = columns.find(key);
        return found == columns.end() ? -1 : found->second;
    }
};

Result<Table> find_table(const Sheet& sheet,
                         const std::vector<std::pair<std::string, std::string>>& required) {
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
        // Rows above the header, such as the one with the seller's NPWP, are passed over. The
        // match on the first cell also fixes Baris as column 0.
        if (header_key(text_at(sheet.rows[i], 0)) != "baris") {
            continue;
        }
        Table table{i, {}};
        for (std::size_t c = 0; c < sheet.rows[i].cells.size(); ++c) {
            // emplace keeps the first of two equal headers, so the leftmost column counts.
            table.columns.emplace(header_key(sheet.rows[i].cells[c].text), static_cast<int>(c));
        }
        // Only the required columns are checked; the others may be absent and then give -1 on
        // lookup.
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
    // Compared exactly after trimming: "End" is an ordinary row.
    return text_at(row, 0) == "END";
}

// The seller's NPWP stands in the first row, beside its label: the first cell
// of 15 or 16 digits.
std::string seller_npwp_of(const Sheet& faktur) {
    if (faktur.rows.empty()) {
        return {};
    }
    for (const auto& cell : faktur.rows.front().cells) {
        std::string number;
        for (const char c : cell.text) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                number += c;
            }
        }
        if (number.size() == 15 || number.size() == 16) {
            return std::string(trim(cell.text));
        }
    }
    return {};
}

// The Baris numbers of the sheet Faktur: those of the invoices read (their
// index in the file's invoices) and those refused (where they stand).
struct BarisNumbers {
    std::map<std::string, std::size_t> read;
    std::map<std::string, std::string> refused;
};

// One row of the sheet Faktur into `invoice`, or the reason it is refused.
std::optional<std::string> read_faktur_row(const SheetRow& row, const Table& h,
                                           const std::string& baris, const BarisNumbers& known,
                                           Invoice& invoice) {
    if (baris.empty()) {
        return "kolom Baris kosong";
    }
    // Numbers are compared as text, so "1" and "01" are two different ones. The first row with a
    // number keeps it, and a later one is refused.
    if (known.read.contains(baris) || known.refused.contains(baris)) {
        return "nomor Baris " + baris + " dipakai dua kali";
    }
    const auto* date_cell = cell_at(row, h.column("tanggalfaktur"));
    // A numeric cell holds a serial day count, a text cell a written date. Without a cell,
    // text_date gets "" and reports an empty date.
    auto date = date_cell && date_cell->number ? serial_date(date_cell->text)
                                               : text_date(date_cell ? date_cell->text : "");
    if (!date) {
        return date.error();
    }
    // Date and code must be set before the lines are read: add_line passes the invoice to
    // counted_dpp, whose choice of tax base turns on them.
    invoice.year = date.value().year;
    invoice.month = date.value().month;
    invoice.day = date.value().day;
    auto code = transaction_code(text_at(row, h.column("kodetransaksi")));
    if (!code) {
        return code.error();
    }
    invoice.code = std::move(code.value());
    invoice.reference = text_at(row, h.column("referensi"));
    invoice.buyer_tin = text_at(row, h.column("npwpnikpembeli"));
    invoice.buyer_document = text_at(row, h.column("nomordokumenpembeli"));
    invoice.buyer_name = text_at(row, h.column("namapembeli"));
    return std::nullopt;
}

// The invoices of the sheet Faktur, up to its row END (an error without one).
Result<BarisNumbers> read_faktur(const Sheet& faktur, const Table& h, InvoiceFile& file) {
    BarisNumbers known;
    for (std::size_t i = h.header + 1; i < faktur.rows.size(); ++i) {
        const SheetRow& row = faktur.rows[i];
        // The only way out with a result: a sheet that runs out of rows before END is taken as cut
        // off.
        if (is_end(row)) {
            return known;
        }
        Invoice invoice;
        invoice.where = "sheet Faktur baris " + std::to_string(row.number);
        const std::string baris(text_at(row, h.column("baris")));
        if (auto fault = read_faktur_row(row, h, baris, known, invoice)) {
            file.refused.push_back({invoice.where, std::move(*fault)});
            // A repeated number may now stand in both maps; read_detail looks in `read` first, so
            // its lines go to the first invoice.
            known.refused.emplace(baris, invoice.where);
            continue;
        }
        // The size before push_back is the index the invoice is about to get.
        known.read.emplace(baris, file.invoices.size());
        file.invoices.push_back(std::move(invoice));
    }
    return Error{"sheet Faktur tidak memiliki baris END setelah data; berkas mungkin belum "
                 "lengkap"};
}

// The lines of the sheet DetailFaktur added to their invoices; the fault of
// each invoice whose lines were wrong (its first wrong line).
std::vector<std::optional<std::string>> read_detail(const Sheet& detail, const Table& d,
                                                    const BarisNumbers& known, InvoiceFile& file) {
    static constexpr const char* names[4] = {"DPP", "DPP Nilai Lain", "PPN", "PPnBM"};
    // One slot for each invoice, at the same index as in file.invoices.
    std::vector<std::optional<std::string>> faults(file.invoices.size());
    const auto optional_at = [](const SheetRow& row, int column) {
        // A missing column becomes nullopt, which add_line counts as 0 for the two optional
        // amounts.
        return column < 0 ? std::nullopt : std::optional<std::string_view>(text_at(row, column));
    };
    for (std::size_t i = d.header + 1; i < detail.rows.size(); ++i) {
        const SheetRow& row = detail.rows[i];
        // Unlike in the sheet Faktur, running out of rows without END is no error here.
        if (is_end(row)) {
            break;
        }
        const std::string where = "sheet DetailFaktur baris " + std::to_string(row.number);
        const std::string baris(text_at(row, d.column("baris")));
        // Counted before the lookup, so lines that are refused or skipped are in the total too.
        ++file.line_count;
        const auto found = known.read.find(baris);
        if (found == known.read.end()) {
            // Lines of a refused invoice are skipped silently, as the invoice is already reported;
            // only a number the sheet Faktur never had is reported here.
            if (!known.refused.contains(baris)) {
                file.refused.push_back(
                    {where, "Baris " + (baris.empty() ? std::string("(kosong)") : baris) +
                                " tidak ada di sheet Faktur"});
            }
            continue;
        }
        auto& fault = faults[found->second];
        // Without this stop a later good line would overwrite the fault with nullopt, and the
        // invoice would pass without the wrong line's amounts.
        if (fault) {
            continue;
        }
        fault = add_line(
            file.invoices[found->second], [&where] { return where; }, text_at(row, d.column("dpp")),
            optional_at(row, d.column("dppnilailain")), text_at(row, d.column("ppn")),
            optional_at(row, d.column("ppnbm")), names);
    }
    return faults;
}

// Invoices whose lines were wrong, or that have none, are refused whole.
void refuse_incomplete(InvoiceFile& file, std::vector<std::optional<std::string>>& faults) {
    std::vector<Invoice> kept;
    kept.reserve(file.invoices.size());
    for (std::size_t i = 0; i < file.invoices.size(); ++i) {
        auto& invoice = file.invoices[i];
        // A wrong first line also leaves `lines` at 0, so an existing fault is kept as the truer
        // reason.
        if (!faults[i] && invoice.lines == 0) {
            faults[i] = "tidak ada baris di sheet DetailFaktur";
        }
        if (faults[i]) {
            file.refused.push_back({invoice.where, *faults[i]});
        } else {
            kept.push_back(std::move(invoice));
        }
    }
    // From here on the indices in BarisNumbers no longer fit, so this must follow read_detail.
    file.invoices = std::move(kept);
}

} // namespace

Result<InvoiceFile> read_invoice_workbook(std::string_view bytes) {
    auto sheets = read_sheets(bytes, {"Faktur", "DetailFaktur"});
    if (!sheets) {
        return Error{sheets.error()};
    }
    // The sheets are taken in the order their names were asked for above.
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
    file.seller_npwp = seller_npwp_of(faktur);
    auto known = read_faktur(faktur, head.value(), file);
    if (!known) {
        return Error{known.error()};
    }
    auto faults = read_detail(detail, lines.value(), known.value(), file);
    refuse_incomplete(file, faults);
    return file;
}

} // namespace fiskora::importing
