#include "support.hpp"

#include "src/cli/cli.hpp"
#include "src/import/invoice_rules.hpp"
#include "tests/support/invoice_fixtures.hpp"

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <charconv>
#include <sstream>

namespace fiskora::testing {
namespace {

constexpr const char* client_npwp = "01.234.567.8-901.000"; // 15 digits
constexpr const char* seller_tin = "0012345678901000";      // the same as 16 digits

// The converter workbook of the same invoices: Faktur (the seller's NPWP in
// row 1, a header row, one row per invoice, END) and DetailFaktur (one row per line).
struct WorkbookOptions {
    bool end_row = true;
    bool serial_dates = false;
    bool with_detail = true;
};

std::string date_cell(const std::string& iso) {
    // "2024-03-15" -> "15/03/2024"
    return iso.size() == 10 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4)
                            : iso;
}

void cell(lxw_worksheet* sheet, int row, int column, const std::optional<std::string>& text) {
    if (!text) {
        return;
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (ec == std::errc() && end == text->data() + text->size() && !text->empty() &&
        text->front() != '0') {
        worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                               number, nullptr);
    } else {
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                               text->c_str(), nullptr);
    }
}

void write_workbook(const std::string& path, const std::string& tin,
                    const std::vector<FixtureInvoice>& invoices, WorkbookOptions options = {}) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* faktur = workbook_add_worksheet(book, "Faktur");
    worksheet_write_string(faktur, 0, 0, "NPWP Penjual", nullptr);
    worksheet_write_string(faktur, 0, 2, tin.c_str(), nullptr);
    const char* heads[] = {"Baris",
                           "Tanggal Faktur",
                           "Jenis Faktur",
                           "Kode Transaksi",
                           "Keterangan Tambahan",
                           "Dokumen Pendukung",
                           "Referensi",
                           "Cap Fasilitas",
                           "ID TKU Penjual",
                           "NPWP/NIK Pembeli",
                           "Jenis ID Pembeli",
                           "Negara Pembeli",
                           "Nomor Dokumen Pembeli",
                           "Nama Pembeli",
                           "Alamat Pembeli"};
    for (int c = 0; c < 15; ++c) {
        worksheet_write_string(faktur, 2, static_cast<lxw_col_t>(c), heads[c], nullptr);
    }
    int row = 3;
    for (std::size_t i = 0; i < invoices.size(); ++i, ++row) {
        const auto& invoice = invoices[i];
        worksheet_write_number(faktur, static_cast<lxw_row_t>(row), 0, double(i + 1), nullptr);
        if (options.serial_dates) {
            lxw_datetime when{std::stoi(invoice.date.substr(0, 4)),
                              std::stoi(invoice.date.substr(5, 2)),
                              std::stoi(invoice.date.substr(8, 2)),
                              0,
                              0,
                              0};
            worksheet_write_datetime(faktur, static_cast<lxw_row_t>(row), 1, &when, nullptr);
        } else {
            worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 1,
                                   date_cell(invoice.date).c_str(), nullptr);
        }
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 2, "Normal", nullptr);
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 3, invoice.code.c_str(),
                               nullptr);
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 6, invoice.reference.c_str(),
                               nullptr);
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 9, invoice.buyer_tin.c_str(),
                               nullptr);
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 10, "TIN", nullptr);
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 11, "IDN", nullptr);
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 13, invoice.buyer_name.c_str(),
                               nullptr);
    }
    if (options.end_row) {
        worksheet_write_string(faktur, static_cast<lxw_row_t>(row), 0, "END", nullptr);
    }
    if (options.with_detail) {
        lxw_worksheet* detail = workbook_add_worksheet(book, "DetailFaktur");
        const char* line_heads[] = {"Baris",
                                    "Barang/Jasa",
                                    "Kode Barang Jasa",
                                    "Nama Barang/Jasa",
                                    "Nama Satuan Ukur",
                                    "Harga Satuan",
                                    "Jumlah Barang Jasa",
                                    "Total Diskon",
                                    "DPP",
                                    "DPP Nilai Lain",
                                    "Tarif PPN",
                                    "PPN",
                                    "Tarif PPnBM",
                                    "PPnBM"};
        for (int c = 0; c < 14; ++c) {
            worksheet_write_string(detail, 0, static_cast<lxw_col_t>(c), line_heads[c], nullptr);
        }
        int line_row = 1;
        for (std::size_t i = 0; i < invoices.size(); ++i) {
            for (const auto& line : invoices[i].lines) {
                worksheet_write_number(detail, static_cast<lxw_row_t>(line_row), 0, double(i + 1),
                                       nullptr);
                worksheet_write_string(detail, static_cast<lxw_row_t>(line_row), 1, "A", nullptr);
                cell(detail, line_row, 8, line.tax_base);
                cell(detail, line_row, 9, line.other_tax_base);
                cell(detail, line_row, 11, line.vat);
                cell(detail, line_row, 13, line.stlg);
                ++line_row;
            }
        }
        worksheet_write_string(detail, static_cast<lxw_row_t>(line_row), 0, "END", nullptr);
    } else {
        workbook_add_worksheet(book, "Lain");
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

FixtureInvoice invoice(std::string date, std::string code, std::string reference,
                       std::string tax_base, std::string vat, std::string stlg = "0",
                       std::optional<std::string> other = std::nullopt) {
    FixtureInvoice inv;
    inv.date = std::move(date);
    inv.code = std::move(code);
    inv.reference = std::move(reference);
    inv.lines = {
        FixtureLine{std::move(tax_base), std::move(other), std::move(vat), std::move(stlg)}};
    return inv;
}

class ImportInvoices : public StoreTest {
protected:
    ImportInvoices() {
        ticker_ = ok("create_ticker", {{"data",
                                        {{"nama_perusahaan", "PT Penjual Contoh"},
                                         {"ticker", "PJC"},
                                         {"npwp", client_npwp},
                                         {"status_pkp", "pkp"}}}})
                      .at("id")
                      .get<std::string>();
    }

    std::string file(const std::string& name) const { return (dir_.path() / name).string(); }
    std::string xml_file(const std::string& name, const std::vector<FixtureInvoice>& invoices,
                         const std::string& tin = seller_tin) {
        write_text(file(name), bulk_xml(tin, invoices));
        return file(name);
    }

    nlohmann::json preview(const std::string& path) {
        return ok("import_invoices", {{"tickerId", ticker_}, {"path", path}, {"dryRun", true}});
    }
    nlohmann::json import(const std::string& path, std::optional<std::string> mode = {}) {
        nlohmann::json args = {{"tickerId", ticker_}, {"path", path}, {"dryRun", false}};
        if (mode) {
            args["mode"] = *mode;
        }
        return ok("import_invoices", args);
    }
    std::string import_error(const std::string& path) {
        return call("import_invoices", {{"tickerId", ticker_}, {"path", path}, {"dryRun", false}});
    }

    // The stored month documents by masa_pajak, and their metadata.
    std::map<std::string, nlohmann::json> months() {
        std::map<std::string, nlohmann::json> out;
        for (const auto& entity :
             ok("get_entities",
                {{"query", {{"entity_type", "spt_ppn"}, {"parent_id", ticker_}}}})) {
            auto doc = nlohmann::json::parse(entity.at("data_json").get<std::string>());
            doc["_metadata"] =
                entity.at("metadata_json").is_null()
                    ? nlohmann::json()
                    : nlohmann::json::parse(entity.at("metadata_json").get<std::string>());
            out[doc.at("masa_pajak").get<std::string>()] = doc;
        }
        return out;
    }
    static double at(const nlohmann::json& doc, const std::string& leaf) {
        const auto& deliveries = doc.at("data_keuangan").at("penyerahan_barang_jasa");
        if (leaf == "tidak_terutang") {
            return deliveries.at("penyerahaan_tidak_terutang").get<double>();
        }
        return deliveries.at("penyerapan_terutang").at(leaf).get<double>();
    }
    static const nlohmann::json& month(const nlohmann::json& reply, const std::string& masa) {
        for (const auto& m : reply.at("months")) {
            if (m.at("masa_pajak") == masa) {
                return m;
            }
        }
        throw std::runtime_error("no month " + masa);
    }

    std::string ticker_;
};

TEST_F(ImportInvoices, AllTenCodesGoToTheirDeliveriesAndTheSourceIsRecorded) {
    std::vector<FixtureInvoice> invoices;
    for (int code = 1; code <= 10; ++code) {
        const std::string c = (code < 10 ? "0" : "") + std::to_string(code);
        invoices.push_back(invoice("2024-03-" + std::to_string(10 + code), c, "R" + c,
                                   std::to_string(code * 1000000), std::to_string(code * 110000),
                                   code == 1 ? "200000" : "0"));
    }
    const auto path = xml_file("maret.xml", invoices);
    const auto shown = preview(path);
    EXPECT_EQ(shown.at("new_count"), 10);
    EXPECT_FALSE(shown.at("written").get<bool>());
    EXPECT_TRUE(months().empty()) << "a preview writes nothing";
    const auto& march = month(shown, "Maret 2024");
    EXPECT_EQ(march.at("codes").size(), 10u);
    EXPECT_EQ(march.at("codes")[6].at("tujuan"), "Penyerahan Tidak Terutang");
    EXPECT_EQ(march.at("rule").at("id"), "tarif_11");

    const auto done = import(path);
    EXPECT_TRUE(done.at("written").get<bool>());
    const auto doc = months().at("Maret 2024");
    // 01-06, 09, 10: 1+2+3+4+5+6+9+10 = 40 million; 07 and 08: 15 million.
    EXPECT_EQ(at(doc, "dpp"), 40000000.0);
    EXPECT_EQ(at(doc, "ppn"), 4400000.0);
    EXPECT_EQ(at(doc, "ppnbm"), 200000.0);
    EXPECT_EQ(at(doc, "tidak_terutang"), 15000000.0);
    EXPECT_EQ(doc.at("status_spt"), "NORMAL");
    EXPECT_EQ(doc.at("identitas_pkp").at("ticker"), ticker_);
    const auto& source = doc.at("_metadata").at("impor_faktur").at(0);
    EXPECT_EQ(source.at("file_name"), "maret.xml");
    EXPECT_EQ(source.at("sha256"), shown.at("file").at("sha256"));
    EXPECT_EQ(source.at("sha256").get<std::string>().size(), 64u);
    EXPECT_FALSE(source.at("imported_at").get<std::string>().empty());
    EXPECT_EQ(source.at("import_id"), done.at("import_id"));
}

TEST_F(ImportInvoices, TheDppThatCountsFollowsTheRuleOfTheInvoiceDate) {
    struct Case {
        const char* date;
        const char* code;
        const char* other; // OtherTaxBase, "" for none
        const char* masa;
        double counted;
        const char* rule;
    };
    // Price 12,000,000; DPP nilai lain 11/12 of it = 11,000,000.
    const std::vector<Case> cases = {
        {"2022-03-31", "01", "", "Maret 2022", 12000000, "tarif_10"},
        {"2022-04-01", "01", "", "April 2022", 12000000, "tarif_11"},
        {"2024-12-31", "01", "11000000", "Desember 2024", 12000000, "tarif_11"},
        {"2024-11-30", "04", "11000000", "November 2024", 11000000, "tarif_11"},
        {"2025-01-01", "04", "11000000", "Januari 2025", 11000000, "dpp_nilai_lain_11_12"},
        {"2025-01-31", "01", "11000000", "Januari 2025", 11000000, "dpp_nilai_lain_11_12"},
        {"2025-02-01", "01", "", "Februari 2025", 12000000, "dpp_nilai_lain_11_12"}, // luxury
        {"2024-02-29", "01", "", "Februari 2024", 12000000, "tarif_11"},
    };
    std::vector<FixtureInvoice> invoices;
    int n = 0;
    for (const auto& c : cases) {
        invoices.push_back(invoice(c.date, c.code, "D" + std::to_string(++n), "12000000", "1320000",
                                   "0",
                                   *c.other ? std::optional<std::string>(c.other) : std::nullopt));
    }
    const auto shown = preview(xml_file("tanggal.xml", invoices));
    ASSERT_EQ(shown.at("refused_count"), 0) << shown.at("refused").dump();
    std::map<std::string, double> expected;
    for (const auto& c : cases) {
        expected[c.masa] += c.counted;
        EXPECT_EQ(month(shown, c.masa).at("rule").at("id"), c.rule) << c.date;
    }
    for (const auto& [masa, dpp] : expected) {
        EXPECT_EQ(month(shown, masa).at("fields")[0].at("import"), dpp) << masa;
    }
    EXPECT_NE(month(shown, "Januari 2025").at("rule").at("text").get<std::string>().find("11/12"),
              std::string::npos);
}

TEST_F(ImportInvoices, NpwpOfTheSellerMustBeTheClients) {
    const auto other =
        xml_file("lain.xml", {invoice("2024-03-01", "01", "X", "100", "11")}, "0999888777666000");
    EXPECT_EQ(call("import_invoices", {{"tickerId", ticker_}, {"path", other}}),
              "ERR: lain.xml: berkas ini faktur milik NPWP 0999888777666000, bukan milik PT "
              "Penjual Contoh (NPWP 0012345678901000); tidak diimpor");
    // A 15-digit NPWP in the file is the same number as 16 digits.
    const auto fifteen = xml_file("lima-belas.xml", {invoice("2024-03-01", "01", "X", "100", "11")},
                                  "012345678901000");
    EXPECT_EQ(preview(fifteen).at("seller_npwp"), seller_tin);
    EXPECT_TRUE(months().empty());
}

TEST_F(ImportInvoices, RefusedRowsAreListedWithReasonsAndNothingIsWritten) {
    FixtureInvoice missing_base = invoice("2024-03-02", "01", "B", "1", "1");
    missing_base.lines[0].tax_base.reset();
    const std::vector<std::pair<FixtureInvoice, std::string>> bad = {
        {invoice("2024-3-2", "01", "A", "1", "1"),
         "tanggal faktur bukan tanggal (YYYY-MM-DD): \"2024-3-2\""},
        {invoice("2023-02-29", "01", "A", "1", "1"), "tanggal faktur tidak sah: \"2023-02-29\""},
        {invoice("1899-12-31", "01", "A", "1", "1"),
         "tanggal faktur di luar tahun 1900 sampai 2100: \"1899-12-31\""},
        {invoice("2101-01-01", "01", "A", "1", "1"),
         "tanggal faktur di luar tahun 1900 sampai 2100: \"2101-01-01\""},
        {missing_base, "barang/jasa ke-1: TaxBase tidak ada"},
        {invoice("2024-03-02", "01", "C", "1.000.000", "1"),
         "barang/jasa ke-1: TaxBase bukan angka: \"1.000.000\""},
        {invoice("2024-03-02", "01", "D", "1000", "-110"),
         "barang/jasa ke-1: VAT negatif: \"-110\""},
        {invoice("2024-03-02", "11", "E", "1", "1"), "kode transaksi bukan 01 sampai 10: \"11\""},
    };
    std::vector<FixtureInvoice> invoices = {invoice("2024-03-01", "01", "OK", "1000", "110")};
    for (const auto& [inv, reason] : bad) {
        invoices.push_back(inv);
    }
    const auto path = xml_file("rusak.xml", invoices);
    const auto shown = preview(path);
    ASSERT_EQ(shown.at("refused").size(), bad.size());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(shown.at("refused")[i].at("where"), "faktur ke-" + std::to_string(i + 2));
        EXPECT_EQ(shown.at("refused")[i].at("reason"), bad[i].second);
    }
    EXPECT_EQ(shown.at("new_count"), 1);
    const auto before = rows();
    EXPECT_EQ(import_error(path),
              "ERR: rusak.xml: 8 faktur ditolak, tidak ada yang disimpan (faktur ke-2: tanggal "
              "faktur bukan tanggal (YYYY-MM-DD): \"2024-3-2\")");
    EXPECT_EQ(rows(), before);
}

TEST_F(ImportInvoices, NoInvoiceIsCountedTwice) {
    const auto a = invoice("2024-05-31", "01", "A", "1000000", "110000");
    const auto b = invoice("2024-05-31", "01", "B", "2000000", "220000");
    const auto c = invoice("2024-06-01", "01", "C", "4000000", "440000");
    // The same invoice twice in one file counts once.
    const auto first = xml_file("mei.xml", {a, b, a});
    const auto shown = preview(first);
    EXPECT_EQ(shown.at("new_count"), 2);
    EXPECT_EQ(shown.at("duplicates")[0].at("status"), "ganda dalam berkas");
    import(first);
    EXPECT_EQ(at(months().at("Mei 2024"), "dpp"), 3000000.0);

    // The same file again: every invoice "sudah diimpor", nothing written.
    const auto before = rows();
    const auto again = preview(first);
    EXPECT_EQ(again.at("new_count"), 0);
    EXPECT_EQ(again.at("duplicate_count"), 3);
    EXPECT_EQ(again.at("duplicates")[0].at("status"), "sudah diimpor");
    const auto repeat = import(first);
    EXPECT_FALSE(repeat.at("written").get<bool>());
    EXPECT_EQ(rows(), before);

    // An overlapping file, and the same invoices as a workbook: only C is new.
    const auto overlap = xml_file("mei-juni.xml", {b, c});
    EXPECT_EQ(preview(overlap).at("new_count"), 1);
    write_workbook(file("mei.xlsx"), seller_tin, {a, b});
    EXPECT_EQ(preview(file("mei.xlsx")).at("duplicate_count"), 2);
    import(overlap);
    const auto stored = months();
    EXPECT_EQ(at(stored.at("Mei 2024"), "dpp"), 3000000.0);
    EXPECT_EQ(at(stored.at("Juni 2024"), "dpp"), 4000000.0);
}

TEST_F(ImportInvoices, TheWorkbookGivesTheSameFiguresAsTheXml) {
    std::vector<FixtureInvoice> invoices = {
        invoice("2025-01-31", "04", "W1", "12000000", "1320000", "0", "11000000"),
        invoice("2025-02-01", "01", "W2", "3000000", "360000", "600000"),
        invoice("2025-02-03", "07", "W3", "5000000", "0"),
    };
    invoices[1].lines.push_back(FixtureLine{"1000000", "916666.67", "110000", "0"});
    write_workbook(file("faktur.xlsx"), seller_tin, invoices);
    write_workbook(file("serial.xlsx"), seller_tin, invoices, {.serial_dates = true});
    const auto from_xml = preview(xml_file("faktur.xml", invoices));
    for (const char* name : {"faktur.xlsx", "serial.xlsx"}) {
        const auto from_book = preview(file(name));
        EXPECT_EQ(from_book.at("file").at("format"), "xlsx");
        EXPECT_EQ(from_book.at("months"), from_xml.at("months")) << name;
        EXPECT_EQ(from_book.at("line_count"), 4);
    }
    const auto& february = month(from_xml, "Februari 2025");
    EXPECT_EQ(february.at("fields")[0].at("import"), 3916666.67);
    EXPECT_EQ(february.at("fields")[2].at("import"), 600000.0);
    EXPECT_EQ(february.at("fields")[3].at("import"), 5000000.0);

    write_workbook(file("tanpa-end.xlsx"), seller_tin, invoices, {.end_row = false});
    EXPECT_EQ(import_error(file("tanpa-end.xlsx")),
              "ERR: tanpa-end.xlsx: sheet Faktur tidak memiliki baris END setelah data; berkas "
              "mungkin belum lengkap");
    write_workbook(file("tanpa-sheet.xlsx"), seller_tin, invoices, {.with_detail = false});
    EXPECT_EQ(import_error(file("tanpa-sheet.xlsx")),
              "ERR: tanpa-sheet.xlsx: workbook tidak memiliki sheet DetailFaktur");
    EXPECT_TRUE(months().empty());
}

TEST_F(ImportInvoices, BadFilesAreRefusedWithTheirNameAndNothingIsWritten) {
    const std::string valid = bulk_xml(seller_tin, {invoice("2024-03-01", "01", "A", "1", "1")});
    write_text((dir_.path() / "secret.txt").string(), "RAHASIA-DI-LUAR-BERKAS");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"teks biasa, bukan XML", "bukan berkas XML yang utuh"},
        {"<?xml version=\"1.0\"?><Invoice><TIN>1</TIN></Invoice>",
         "bukan berkas faktur keluaran: elemen akarnya <Invoice>, bukan <TaxInvoiceBulk>"},
        {valid.substr(0, valid.size() / 2), "bukan berkas XML yang utuh"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE TaxInvoiceBulk [<!ENTITY x SYSTEM \"file://" +
             (dir_.path() / "secret.txt").string() +
             "\">]>\n<TaxInvoiceBulk><TIN>&x;</TIN></TaxInvoiceBulk>",
         "berisi deklarasi DOCTYPE (entitas), ditolak demi keamanan"},
        {"<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
         "<TaxInvoiceBulk><TIN>&c;</TIN></TaxInvoiceBulk>",
         "berisi deklarasi DOCTYPE (entitas), ditolak demi keamanan"},
        {"PK\x03\x04 not really a zip", "bukan workbook xlsx yang dapat dibuka"},
    };
    const auto before = rows();
    int n = 0;
    for (const auto& [content, reason] : cases) {
        const auto name = "bad" + std::to_string(++n) + ".xml";
        write_text(file(name), content);
        const auto error = import_error(file(name));
        EXPECT_TRUE(error.starts_with("ERR: " + name + ": " + reason)) << error;
        EXPECT_EQ(error.find("RAHASIA"), std::string::npos);
    }
    EXPECT_EQ(import_error(file("none.xml")), "ERR: none.xml: berkas tidak ditemukan");
    EXPECT_EQ(call("import_invoices", {{"tickerId", ticker_}, {"path", "relatif.xml"}}),
              "ERR: The invoice file path must be an absolute file path: relatif.xml");

    // 500 MB (a sparse file): refused by its size without reading it.
    {
        std::ofstream big(file("besar.xml"), std::ios::binary);
        big.seekp((500ll << 20) - 1);
        big.put('\0');
    }
    rusage usage_before{}, usage_after{};
    getrusage(RUSAGE_SELF, &usage_before);
    EXPECT_EQ(import_error(file("besar.xml")),
              "ERR: besar.xml: berkas terlalu besar (500 MB); paling besar 100 MB, tidak dibaca");
    getrusage(RUSAGE_SELF, &usage_after);
    EXPECT_LT(usage_after.ru_maxrss - usage_before.ru_maxrss, 50 * 1024) << "KiB grown";
    EXPECT_EQ(rows(), before);
}

TEST_F(ImportInvoices, TypedFiguresAreKeptUntilTheUserChoosesAddOrReplace) {
    // March typed by hand: DPP 5,000,000.
    auto typed = nlohmann::json::parse(R"({"masa_pajak":"Maret 2024","status_spt":"NORMAL",
        "data_keuangan":{"penyerahan_barang_jasa":{"penyerapan_terutang":{"dpp":5000000,"ppn":550000,"ppnbm":0},
        "penyerahaan_tidak_terutang":0},"perolehan_barang_jasa":{"pembelian_tidak_terutang":7}}})");
    ok("create_entity",
       {{"input", {{"entity_type", "spt_ppn"}, {"parent_id", ticker_}, {"data", typed}}}});
    const auto path =
        xml_file("maret.xml", {invoice("2024-03-01", "01", "A", "1000000", "110000")});
    const auto shown = preview(path);
    EXPECT_TRUE(shown.at("needs_mode").get<bool>());
    const auto& dpp = month(shown, "Maret 2024").at("fields")[0];
    EXPECT_EQ(dpp.at("typed"), 5000000.0);
    EXPECT_EQ(dpp.at("import"), 1000000.0);
    EXPECT_EQ(dpp.at("add"), 6000000.0);
    EXPECT_EQ(dpp.at("replace"), 1000000.0);
    EXPECT_EQ(import_error(path), "ERR: maret.xml: Maret 2024 sudah berisi angka yang diketik; "
                                  "pilih mode \"add\" (tambahkan) atau \"replace\" (ganti)");

    const auto added = import(path, "add");
    auto doc = months().at("Maret 2024");
    EXPECT_EQ(at(doc, "dpp"), 6000000.0);
    EXPECT_EQ(doc.at("data_keuangan").at("perolehan_barang_jasa").at("pembelian_tidak_terutang"), 7)
        << "fields the invoices do not fill stay as typed";

    // A second file for March replaces what was typed, keeping what was imported.
    ok("undo_invoice_import", {{"tickerId", ticker_}, {"importId", added.at("import_id")}});
    EXPECT_EQ(at(months().at("Maret 2024"), "dpp"), 5000000.0);
    import(path, "replace");
    const auto path2 =
        xml_file("maret-2.xml", {invoice("2024-03-09", "01", "B", "2000000", "220000")});
    const auto second = preview(path2);
    EXPECT_FALSE(second.at("needs_mode").get<bool>()) << "nothing typed is left in March";
    import(path2);
    EXPECT_EQ(at(months().at("Maret 2024"), "dpp"), 3000000.0);
    EXPECT_EQ(at(months().at("Maret 2024"), "ppn"), 330000.0);
}

TEST_F(ImportInvoices, AnImportIsTakenBackInOneStep) {
    const auto typed = nlohmann::json::parse(R"({"masa_pajak":"April 2024","status_spt":"NORMAL",
        "data_keuangan":{"penyerahan_barang_jasa":{"penyerapan_terutang":{"dpp":0,"ppn":0,"ppnbm":0},
        "penyerahaan_tidak_terutang":0}}})");
    ok("create_entity",
       {{"input", {{"entity_type", "spt_ppn"}, {"parent_id", ticker_}, {"data", typed}}}});
    const auto before = months();
    const auto path = xml_file("tahun.xml", {invoice("2024-04-30", "01", "A", "1000", "110"),
                                             invoice("2024-05-01", "08", "B", "2000", "0"),
                                             invoice("2024-06-03", "01", "C", "3000", "330")});
    const auto done = import(path);
    EXPECT_EQ(done.at("entities").size(), 3u);
    const auto undone =
        ok("undo_invoice_import", {{"tickerId", ticker_}, {"importId", done.at("import_id")}});
    EXPECT_EQ(undone.at("entities").size(), 3u);
    auto after = months();
    after.at("April 2024").erase("_metadata");
    auto expected = before;
    expected.at("April 2024").erase("_metadata");
    EXPECT_EQ(after, expected) << "April as it was, May and June gone";
    EXPECT_EQ(
        call("undo_invoice_import", {{"tickerId", ticker_}, {"importId", done.at("import_id")}}),
        "ERR: Impor tidak ditemukan atau sudah diurungkan");
    // The invoices are new again; a month edited after the import is not taken back.
    const auto again = import(path);
    EXPECT_EQ(again.at("new_count"), 3);
    const auto& april = again.at("entities")[0];
    auto edited = nlohmann::json::parse(april.at("data_json").get<std::string>());
    edited["status_spt"] = "PEMBETULAN";
    ok("update_entity", {{"id", april.at("id")}, {"input", {{"data", edited}}}});
    EXPECT_EQ(
        call("undo_invoice_import", {{"tickerId", ticker_}, {"importId", again.at("import_id")}}),
        "ERR: April 2024 sudah diubah setelah impor; impor tidak dapat diurungkan");
}

TEST_F(ImportInvoices, TheCommandLineToolImportsTheSameWay) {
    const auto path = xml_file("cli.xml", {invoice("2024-07-01", "01", "A", "1000", "110")});
    const auto args = nlohmann::json{{"tickerId", ticker_}, {"path", path}, {"dryRun", false}};
    state_.reset(); // the tool opens the store itself
    std::ostringstream out, err;
    ASSERT_EQ(cli::run({"--db", dir_.path().string(), "import_invoices", args.dump()}, out, err), 0)
        << err.str();
    EXPECT_TRUE(nlohmann::json::parse(out.str()).at("written").get<bool>());
    std::ostringstream out2, err2;
    EXPECT_EQ(cli::run({"--db", dir_.path().string(), "import_invoices", args.dump()}, out2, err2),
              0);
    EXPECT_EQ(nlohmann::json::parse(out2.str()).at("duplicate_count"), 1);
}

// A large file is read and keyed in parts at once: refusals, ordinals and a
// duplicate on either side of the parts' borders come out as in one pass.
TEST_F(ImportInvoices, ALargeFileReadInPartsKeepsTheFilesOrder) {
    constexpr int count = 9000; // four parts where the processor has four threads
    std::vector<FixtureInvoice> invoices;
    for (int i = 0; i < count; ++i) {
        invoices.push_back(invoice("2024-03-15", "01", "R-" + std::to_string(i), "1000", "110"));
    }
    // Where the parts meet, whether they are two (at 4500) or four.
    const std::vector<int> refused = {0, 2249, 2250, 4499, 4500, 6749, 6750, count - 1};
    for (const int i : refused) {
        invoices[i].lines[0].vat = "-1";
    }
    invoices[count - 2] = invoices[1]; // the same invoice as the second, in another part
    const auto shown = preview(xml_file("besar.xml", invoices));
    ASSERT_EQ(shown.at("refused").size(), refused.size());
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(shown.at("refused")[i].at("where"),
                  "faktur ke-" + std::to_string(refused[i] + 1));
    }
    const int read = count - static_cast<int>(refused.size());
    EXPECT_EQ(shown.at("invoice_count"), read);
    EXPECT_EQ(shown.at("line_count"), count);
    EXPECT_EQ(shown.at("new_count"), read - 1);
    ASSERT_EQ(shown.at("duplicate_count"), 1);
    EXPECT_EQ(shown.at("duplicates")[0].at("where"), "faktur ke-" + std::to_string(count - 1));
    EXPECT_EQ(shown.at("duplicates")[0].at("status"), "ganda dalam berkas");
    const auto& march = month(shown, "Maret 2024");
    EXPECT_EQ(march.at("invoices"), read - 1);
    EXPECT_EQ(march.at("fields")[0].at("import"), 1000.0 * (read - 1));
}

// The digest a preview hands back and the invoice keys: lengths on each side of
// the block and padding edges, from a message of a single block to many.
TEST(InvoiceDigest, IsSha256AtEveryLengthEdge) {
    const std::vector<std::pair<std::string, const char*>> texts = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [text, digest] : texts) {
        EXPECT_EQ(importing::sha256_hex(text), digest) << text;
    }
    // Runs of "a" (some starting at an odd address): length, digest.
    const std::string as(1000001, 'a');
    const std::vector<std::pair<std::size_t, const char*>> runs = {
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {128, "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
        {1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [length, digest] : runs) {
        for (const std::size_t start : {0, 1}) {
            EXPECT_EQ(importing::sha256_hex(std::string_view(as).substr(start, length)), digest)
                << length << " bytes from " << start;
        }
    }
}
} // namespace
} // namespace fiskora::testing
