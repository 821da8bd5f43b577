#include "src/import/beside.hpp"
#include "src/import/import_file.hpp"
#include "src/import/invoice_values.hpp"
#include "src/import/xml_safety.hpp"

#include <array>
#include <iterator>
#include <optional>
#include <vector>

// The bulk XML of output invoices: <TaxInvoiceBulk>, the seller's <TIN>, and
// a <TaxInvoice> for each invoice with its <GoodService> lines.
namespace fiskora::importing {
namespace {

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

} // namespace

Result<InvoiceFile> read_invoice_xml(std::string_view bytes) {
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

} // namespace fiskora::importing
