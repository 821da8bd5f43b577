#pragma once

// Invoice files written by the tests and the benchmark: the bulk XML and the
// converter workbook, with just the members the importer reads plus a few of
// the rest, so that a reader that needs more fails here.

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fiskora::testing {

struct FixtureLine {
    std::optional<std::string> tax_base = "1000000";
    std::optional<std::string> other_tax_base = std::nullopt;
    std::optional<std::string> vat = "110000";
    std::optional<std::string> stlg = "0";
};

struct FixtureInvoice {
    std::string date = "2024-03-15";
    std::string code = "01";
    std::string reference = "INV-1";
    std::string buyer_tin = "0987654321098000";
    std::string buyer_name = "PT Pembeli Satu";
    std::vector<FixtureLine> lines = {FixtureLine{}};
};

inline std::string bulk_xml(const std::string& tin, const std::vector<FixtureInvoice>& invoices) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TaxInvoiceBulk "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <TIN>" +
                      tin + "</TIN>\n  <ListOfTaxInvoice>\n";
    for (const auto& invoice : invoices) {
        xml += "    <TaxInvoice>\n      <TaxInvoiceDate>" + invoice.date +
               "</TaxInvoiceDate>\n      <TaxInvoiceOpt>Normal</TaxInvoiceOpt>\n      <TrxCode>" +
               invoice.code + "</TrxCode>\n      <AddInfo/>\n      <CustomDoc/>\n      <RefDesc>" +
               invoice.reference + "</RefDesc>\n      <FacilityStamp/>\n      <SellerIDTKU>" + tin +
               "000000</SellerIDTKU>\n      <BuyerTin>" + invoice.buyer_tin +
               "</BuyerTin>\n      <BuyerDocument>TIN</BuyerDocument>\n      "
               "<BuyerCountry>IDN</BuyerCountry>\n      <BuyerDocumentNumber/>\n      <BuyerName>" +
               invoice.buyer_name +
               "</BuyerName>\n      <BuyerAdress>Jl. Contoh No. 1, Jakarta</BuyerAdress>\n      "
               "<BuyerEmail/>\n      <BuyerIDTKU>" +
               invoice.buyer_tin + "000000</BuyerIDTKU>\n      <ListOfGoodService>\n";
        for (const auto& line : invoice.lines) {
            xml += "        <GoodService>\n          <Opt>A</Opt>\n          <Code>000000</Code>\n"
                   "          <Name>Barang contoh</Name>\n          <Unit>UM.0018</Unit>\n"
                   "          <Price>1000000</Price>\n          <Qty>1</Qty>\n"
                   "          <TotalDiscount>0</TotalDiscount>\n";
            const auto member = [&](const char* name, const std::optional<std::string>& value) {
                if (value) {
                    xml += std::string("          <") + name + ">" + *value + "</" + name + ">\n";
                }
            };
            member("TaxBase", line.tax_base);
            member("OtherTaxBase", line.other_tax_base);
            xml += "          <VATRate>12</VATRate>\n";
            member("VAT", line.vat);
            xml += "          <STLGRate>0</STLGRate>\n";
            member("STLG", line.stlg);
            xml += "        </GoodService>\n";
        }
        xml += "      </ListOfGoodService>\n    </TaxInvoice>\n";
    }
    return xml + "  </ListOfTaxInvoice>\n</TaxInvoiceBulk>\n";
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace fiskora::testing
