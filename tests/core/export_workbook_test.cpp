#include "support.hpp"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fiskora::testing {
namespace {

using json = nlohmann::json;

// The workbook as Debian's openpyxl reads it back, with gnumeric's recalculation.
json read_back(const std::filesystem::path& file) {
    const std::string command =
        std::string("/usr/bin/python3 ") + FISKORA_READ_WORKBOOK + " '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << "reader failed on " << file;
    return json::parse(text, nullptr, false);
}

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> folder_listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ExportWorkbook : public StoreTest {
protected:
    ExportWorkbook() {
        ticker_ = ok("create_ticker", {{"data",
                                        {{"nama_perusahaan", "PT Sumber Makmur Abadi"},
                                         {"ticker", "SMA"},
                                         {"npwp", "01.234.567.8-901.000"},
                                         {"status_pkp", "pkp"}}}})
                      .at("id")
                      .get<std::string>();
    }

    void annual(const json& document) { child("spt_tahunan", document); }

    void month(const std::string& period, double dpp, double untaxed,
               const char* status = nullptr) {
        json document = {
            {"masa_pajak", period},
            {"data_keuangan",
             {{"penyerahan_barang_jasa",
               {{"penyerapan_terutang", {{"dpp", dpp}, {"ppn", dpp * 0.11}, {"ppnbm", 0}}},
                {"penyerahaan_tidak_terutang", untaxed}}},
              {"perhitungan_kurang_lebih_bayar", {{"ppn_kurang_bayar", 12.5}}}}}};
        if (status != nullptr) {
            document["status_spt"] = status;
        }
        child("spt_ppn", document);
    }

    void child(const char* type, const json& document) {
        ok("create_entity",
           {{"input", {{"entity_type", type}, {"parent_id", ticker_}, {"data", document}}}});
    }

    // A client with fractions (2026), a loss year without stored derived items
    // (2025), an empty year (2024), a sparse year (2023) and VAT months, one of
    // them in 2020 (outside the years: the 2021 change compares with it).
    void seed() {
        annual(
            {{"tahun", 2026},
             {"laporan_keuangan",
              {{"peredaran_usaha", 1000000},
               {"pembelian", 400000},
               {"biaya_produksi",
                {{"total", 100250.38},
                 {"rincian", {{"biaya_gaji", 100000.125}, {"biaya_bahan_baku", 250.25}}}}},
               {"persediaan_awal", 50000},
               {"persediaan_akhir", 30000},
               {"harga_pokok_penjualan", 520250.38},
               {"laba_bruto", 479749.62},
               {"biaya_usaha_lain", {{"total", 80000.5}, {"rincian", {{"biaya_sewa", 80000.5}}}}},
               {"laba_netto_usaha", 399749.12},
               {"penghasilan_dari_luar_usaha", 20000},
               {"biaya_dari_luar_usaha", {{"total", 10000}, {"rincian", json::object()}}},
               {"laba_netto_komersial", 409749.12},
               {"penyesuaian_fiskal_positif", 5000},
               {"penyesuaian_fiskal_negatif", 15000},
               {"penghasilan_netto_fiskal", 399749.12},
               {"kompensasi_kerugian_fiskal", 50000},
               {"penghasilan_kena_pajak", 349749.12},
               {"pph_terutang", 77000},
               {"pph_final", 0},
               {"laba_netto_setelah_pajak", 322749.12}}}});
        annual({{"tahun", 2025},
                {"laporan_keuangan",
                 {{"peredaran_usaha", 500000},
                  {"pembelian", 700000.75},
                  {"persediaan_awal", 30000},
                  {"persediaan_akhir", 10000},
                  {"biaya_usaha_lain", {{"total", 0}, {"rincian", {{"biaya_gaji", 40000}}}}},
                  {"biaya_dari_luar_usaha", {{"total", 1000}, {"rincian", {{"denda", 500}}}}},
                  {"pph_terutang", 0},
                  {"laba_netto_setelah_pajak", -261500.75}}}});
        annual({{"tahun", 2023}, {"laporan_keuangan", {{"peredaran_usaha", 750000}}}});
        month("Januari 2026", 1000.5, 200);
        month("Maret 2026", 500000, 100000, "PEMBETULAN 1");
        month("Desember 2025", 300000, 0);
        month("Januari 2021", 80000, 0);
        month("Januari 2020", 100000, 0);
        child("equalisasi_item", {{"kunci", "k1"},
                                  {"tahun", 2026},
                                  {"kategori", "lainnya"},
                                  {"uraian", "Penjualan aset"},
                                  {"jumlah", 50000.5},
                                  {"referensi", ""}});
        child("equalisasi_item", {{"kunci", "k2"},
                                  {"tahun", 2026},
                                  {"kategori", "uang_muka"},
                                  {"uraian", "DP proyek"},
                                  {"jumlah", 150000},
                                  {"referensi", "Faktur 12"}});
        child("equalisasi_item", {{"kunci", "k3"},
                                  {"tahun", 2025},
                                  {"kategori", "retur"},
                                  {"uraian", ""},
                                  {"jumlah", -1000},
                                  {"referensi", ""}});
        child("catatan_rasio", {{"rasio", "gross_profit_margin"},
                                {"tahun", 2026},
                                {"catatan", "Harga bahan baku naik"}});
    }

    std::string ticker_;
};

TEST_F(ExportWorkbook, WritesTheFourWorkingPapersWithFormulasThatRecompute) {
    seed();
    const auto target = dir_.path() / "SMA-Kertas-Kerja-2026.xlsx";
    EXPECT_EQ(ok("export_workbook", {{"tickerId", ticker_}, {"path", target.string()}}),
              target.string());
    const auto book = read_back(target);
    ASSERT_TRUE(book.is_object());
    EXPECT_EQ(book["sheets"],
              json({"SPT Masa PPN", "SPT Tahunan", "Equalisasi", "Rasio Keuangan", "Temuan"}));

    const std::map<std::string, std::string> titles = {
        {"SPT Masa PPN", "SPT Masa PPN"},
        {"SPT Tahunan", "SPT Tahunan PPh Badan"},
        {"Equalisasi", "Equalisasi PPh vs PPN (Omzet)"},
        {"Rasio Keuangan", "Rasio Keuangan"}};
    for (const auto& [sheet, title] : titles) {
        SCOPED_TRACE(sheet);
        const auto& cells = book["cells"][sheet];
        EXPECT_EQ(cells["A1"]["stored"], "PT Sumber Makmur Abadi");
        EXPECT_EQ(cells["A2"]["stored"], "NPWP: 01.234.567.8-901.000");
        EXPECT_EQ(cells["A3"]["stored"], "Kode: SMA");
        EXPECT_EQ(cells["A4"]["stored"], title);
        EXPECT_EQ(cells["A5"]["stored"], "Tahun 2026 \xE2\x80\x93 2021");
        EXPECT_TRUE(cells["A6"]["stored"].get<std::string>().starts_with("Diekspor: "));
        const auto& setup = book["setup"][sheet];
        EXPECT_EQ(setup["orientation"], "landscape");
        EXPECT_EQ(setup["paper"], 9);
        EXPECT_EQ(setup["fit_to_page"], true);
        EXPECT_EQ(setup["fit_height"], 0);
        EXPECT_TRUE(setup["fit_width"].is_null() || setup["fit_width"] == 1); // absent means 1
        EXPECT_EQ(setup["print_titles"], "$1:$8");

        // Every formula recomputes to the value stored beside it.
        int formulas = 0;
        for (const auto& [name, cell] : cells.items()) {
            if (!cell.contains("formula")) {
                continue;
            }
            ++formulas;
            const auto& stored = cell["stored"];
            const auto& engine = cell["recalculated"];
            if (stored.is_string()) {
                EXPECT_EQ(engine, stored) << name << " " << cell["formula"];
                continue;
            }
            ASSERT_TRUE(stored.is_number() && engine.is_number()) << name << " " << cell.dump();
            const double a = stored.get<double>(), b = engine.get<double>();
            EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(1.0, std::fabs(a)))
                << name << " " << cell["formula"] << " stored " << a << " recomputed " << b;
        }
        EXPECT_GT(formulas, 0);
    }

    // SPT Tahunan: columns B..G are 2026..2021; rows from 10.
    const auto& tahunan = book["cells"]["SPT Tahunan"];
    EXPECT_EQ(book["setup"]["SPT Tahunan"]["freeze"], "B9");
    EXPECT_EQ(tahunan["A8"]["stored"], "Uraian");
    EXPECT_EQ(tahunan["B8"]["stored"], "2026");
    EXPECT_EQ(tahunan["A10"]["stored"], "Peredaran Usaha");
    EXPECT_EQ(tahunan["B10"]["stored"], 1000000);
    EXPECT_FALSE(tahunan["B10"].contains("formula"));
    EXPECT_EQ(tahunan["B13"]["stored"], 100000.125); // typed, as stored
    EXPECT_EQ(tahunan["B13"]["format"], "#,##0.000;(#,##0.000);0");
    // Biaya Produksi adds a stored detail that has no row of its own.
    EXPECT_EQ(tahunan["B12"]["formula"], "=SUM(B13:B22)+250.25");
    EXPECT_EQ(tahunan["B12"]["stored"], 100250.375);
    EXPECT_EQ(tahunan["A25"]["stored"], "Harga Pokok Penjualan");
    EXPECT_EQ(tahunan["B25"]["formula"], "=B11+B12+B23-B24");
    EXPECT_EQ(tahunan["B25"]["stored"], 520250.375);
    EXPECT_EQ(tahunan["B49"]["formula"], "=MAX(0,B47-B48)");
    // Profit after tax is the commercial profit less the taxes: the fiscal corrections
    // of 2026 (+5.000, -15.000) are left out.
    EXPECT_EQ(tahunan["A53"]["stored"], "Laba Netto Setelah Pajak");
    EXPECT_EQ(tahunan["B53"]["formula"], "=B44-B50-B52");
    EXPECT_EQ(tahunan["B53"]["stored"], 409749.125 - 77000);
    EXPECT_EQ(tahunan["B53"]["recalculated"], 409749.125 - 77000);
    // The loss year: no taxable income, a negative profit in brackets.
    EXPECT_EQ(tahunan["C49"]["stored"], 0);
    EXPECT_LT(tahunan["C53"]["stored"].get<double>(), 0);
    EXPECT_EQ(tahunan["C53"]["format"], "#,##0.00;(#,##0.00);0");
    // The empty year: nothing at all, derived rows included.
    for (int row = 9; row <= 53; ++row) {
        EXPECT_FALSE(tahunan.contains("D" + std::to_string(row))) << "D" << row;
    }
    for (const int row : {12, 25, 26, 28, 39, 44, 47, 49, 53}) {
        for (const char* col : {"B", "C", "E"}) {
            EXPECT_TRUE(tahunan[col + std::to_string(row)].contains("formula")) << col << row;
        }
    }
    // Non-operating costs: the typed total plus details that have no row.
    EXPECT_EQ(tahunan["C44"]["formula"], "=C39+C41-(C42+500)");
    // A stored profit after tax that its figures do not give is figured again, as on screen.
    EXPECT_EQ(tahunan["E53"]["formula"], "=E44-E50-E52");
    EXPECT_EQ(tahunan["E53"]["stored"], 750000);

    // SPT Masa PPN: one block per year, newest first, months without a return blank.
    const auto& ppn = book["cells"]["SPT Masa PPN"];
    EXPECT_EQ(ppn["B8"]["stored"], "Januari");
    EXPECT_EQ(ppn["M8"]["stored"], "Desember");
    EXPECT_EQ(ppn["A9"]["stored"], "Tahun 2026");
    EXPECT_EQ(ppn["A10"]["stored"], "Status SPT");
    EXPECT_EQ(ppn["B10"]["stored"], "NORMAL");
    EXPECT_EQ(ppn["D10"]["stored"], "PEMBETULAN 1");
    EXPECT_FALSE(ppn.contains("C10"));
    EXPECT_EQ(ppn["A13"]["stored"], "- DPP");
    EXPECT_EQ(ppn["B13"]["stored"], 1000.5);
    EXPECT_EQ(ppn["A31"]["stored"], "Tahun 2025");
    EXPECT_EQ(ppn["M35"]["stored"], 300000);
    // The year's total of each amount row; none in a year without returns.
    EXPECT_EQ(ppn["N8"]["stored"], "Jumlah");
    EXPECT_EQ(ppn["N13"]["formula"], "=SUM(B13:M13)");
    EXPECT_EQ(ppn["N13"]["stored"], 501000.5);
    EXPECT_FALSE(ppn.contains("N10")); // the status has no total
    EXPECT_EQ(ppn["A53"]["stored"], "Tahun 2024");
    EXPECT_FALSE(ppn.contains("N57"));

    // Equalisasi: columns C..H are 2026..2021.
    const auto& eq = book["cells"]["Equalisasi"];
    EXPECT_EQ(book["setup"]["Equalisasi"]["freeze"], "C9");
    EXPECT_EQ(eq["C10"]["formula"], "='SPT Tahunan'!B10");
    EXPECT_EQ(eq["C12"]["formula"], "='SPT Masa PPN'!B13+'SPT Masa PPN'!B16");
    EXPECT_EQ(eq["C11"]["formula"], "=SUM(C12:C23)");
    EXPECT_EQ(eq["C11"]["stored"], 601200.5);
    EXPECT_EQ(eq["C25"]["stored"], 398799.5); // annual return above the VAT returns
    EXPECT_EQ(eq["C24"]["stored"], 0);
    EXPECT_EQ(eq["C27"]["format"], "0.00%");
    EXPECT_NEAR(eq["C27"]["stored"].get<double>(), (601200.5 - 300000) / 300000, 1e-12);
    EXPECT_EQ(eq["C27"]["formula"], "=IF(D11=0,0,(C11-D11)/D11)");
    // 2021 compares with 2020, which is not in the workbook.
    EXPECT_EQ(eq["H27"]["formula"], "=IF(100000=0,0,(H11-100000)/100000)");
    EXPECT_NEAR(eq["H27"]["stored"].get<double>(), -0.2, 1e-12);
    for (int row = 10; row <= 34; ++row) {
        EXPECT_FALSE(eq.contains("E" + std::to_string(row))) << "E" << row; // 2024
    }
    // The reconciling items, newest year first and in category order, explain the difference.
    EXPECT_EQ(eq["B28"]["stored"], "B. REKONSILIASI SELISIH");
    EXPECT_EQ(eq["C29"]["formula"], "=C11-C10");
    EXPECT_EQ(eq["B30"]["stored"], "Uang muka diterima: DP proyek");
    EXPECT_EQ(eq["B30"]["comment"], "Bukti: Faktur 12");
    EXPECT_EQ(eq["C30"]["stored"], 150000);
    EXPECT_EQ(eq["B31"]["stored"], "Lainnya: Penjualan aset");
    EXPECT_EQ(eq["B32"]["stored"], "Retur dan nota kredit");
    EXPECT_EQ(eq["D32"]["stored"], -1000);
    EXPECT_FALSE(eq.contains("C32"));
    EXPECT_EQ(eq["B33"]["stored"], "Jumlah Pos Rekonsiliasi");
    EXPECT_EQ(eq["C33"]["formula"], "=SUM(C30:C32)");
    EXPECT_EQ(eq["C33"]["stored"], 200000.5);
    EXPECT_EQ(eq["B34"]["stored"], "Selisih yang belum dijelaskan");
    EXPECT_EQ(eq["C34"]["formula"], "=ROUND(C29-C33,2)");
    EXPECT_EQ(eq["C34"]["stored"], 601200.5 - 1000000 - 200000.5);
    EXPECT_EQ(eq["D34"]["stored"], 300000 - 500000 + 1000);
    EXPECT_EQ(eq["C34"]["format"], "\"Rp \"#,##0;(\"Rp \"#,##0);\"Sesuai\"");

    // Rasio Keuangan: columns C..H are 2026..2021, B the average.
    const auto& ratio = book["cells"]["Rasio Keuangan"];
    EXPECT_EQ(ratio["A10"]["stored"], "Gross Profit Margin");
    EXPECT_EQ(ratio["C10"]["format"], "0.00%");
    EXPECT_EQ(ratio["C10"]["formula"],
              "=IF('SPT Tahunan'!B10=0,0,'SPT Tahunan'!B26/'SPT Tahunan'!B10)");
    EXPECT_NEAR(ratio["C10"]["stored"].get<double>(), 0.479749625, 1e-12);
    // Net profit margin divides the profit after tax.
    EXPECT_EQ(ratio["C13"]["formula"],
              "=IF('SPT Tahunan'!B10=0,0,'SPT Tahunan'!B53/'SPT Tahunan'!B10)");
    EXPECT_NEAR(ratio["C13"]["stored"].get<double>(), (409749.125 - 77000) / 1000000, 1e-12);
    // The average is over the years with a return (2026, 2025, 2023), not over six.
    const double average =
        (ratio["C10"]["stored"].get<double>() + ratio["D10"]["stored"].get<double>() +
         ratio["F10"]["stored"].get<double>()) /
        3;
    EXPECT_NEAR(ratio["B10"]["stored"].get<double>(), average, 1e-12);
    EXPECT_FALSE(ratio.contains("E10"));
    EXPECT_EQ(ratio["C10"]["comment"], "Catatan: Harga bahan baku naik");
    EXPECT_FALSE(ratio.contains("G10"));
    EXPECT_EQ(ratio["C22"]["formula"], "=IF(C21=0,0,365/C21)");
    EXPECT_EQ(ratio["D19"]["formula"],
              "=IF('SPT Tahunan'!C10=0,0,('SPT Tahunan'!C42+500)/'SPT Tahunan'!C10)");
    EXPECT_NEAR(ratio["D19"]["stored"].get<double>(), 0.003, 1e-12);
}

TEST_F(ExportWorkbook, WithoutAnyReturnTheAveragesShowADash) {
    const auto target = dir_.path() / "kosong.xlsx";
    ok("export_workbook",
       {{"tickerId", ticker_}, {"path", target.string()}, {"years", {2024, 2025}}});
    const auto book = read_back(target);
    const auto& ratio = book["cells"]["Rasio Keuangan"];
    EXPECT_EQ(book["cells"]["SPT Tahunan"]["A5"]["stored"], "Tahun 2025 \xE2\x80\x93 2024");
    EXPECT_EQ(ratio["C8"]["stored"], "2025");
    EXPECT_EQ(ratio["B10"]["stored"], "-");
    EXPECT_EQ(ratio["B10"]["recalculated"], "-");
    EXPECT_FALSE(ratio.contains("C10"));
    EXPECT_EQ(book["cells"]["Temuan"]["A9"]["stored"],
              "Tidak ada temuan: semua pemeriksaan sesuai.");
}

// Every kind of failed check the workbook lists, beside figures that agree and are not listed.
TEST_F(ExportWorkbook, TheFindingsSheetListsTheChecksThatFailAsThePageShowsThem) {
    const auto vat = [&](const char* period, double ppn, double credit, double kb, double lb) {
        child("spt_ppn", {{"masa_pajak", period},
                          {"data_keuangan",
                           {{"penyerahan_barang_jasa",
                             {{"penyerapan_terutang", {{"dpp", 1000000}, {"ppn", ppn}}}}},
                            {"perolehan_barang_jasa",
                             {{"pajak_masukan_dapat_dikreditkan", {{"dpp", 0}, {"ppn", credit}}}}},
                            {"perhitungan_kurang_lebih_bayar",
                             {{"ppn_kurang_bayar", kb}, {"ppn_lebih_bayar", lb}}}}}});
    };
    const auto pay = [&](const char* type, const std::string& period, double amount) {
        child("pembayaran_pajak", {{"jenis_pajak", type},
                                   {"masa_pajak", period},
                                   {"tanggal_bayar", nullptr},
                                   {"jumlah_bayar", amount},
                                   {"ntb_ntpn", "ABCDEFGH12345678"}});
    };
    vat("Januari 2026", 110000, 0, 100000, 0);    // typed 10.000 short
    vat("Februari 2026", 50000, 80000, 0, 30000); // adds up, at 5 %
    vat("Maret 2026", 120000, 0, 120000, 0);      // adds up, paid 100.000 of it
    vat("April 2026", 110000, 0, 110000, 0);      // adds up and paid
    vat("Mei 2024", 110000, 0, 110000, 0);        // a year with VAT returns only
    pay("PPN", "Mei 2024", 110000);
    pay("PPN", "Maret 2026", 100000);
    pay("PPN", "April 2026", 110000);
    // 2026 under the general rate with art. 31E: PKP 999.500.000 × 11 % = 109.945.000.
    annual({{"tahun", 2026},
            {"laporan_keuangan",
             {{"peredaran_usaha", 1000000000},
              {"kompensasi_kerugian_fiskal", 500000},
              {"pph_terutang", 100000000},
              {"kredit_pph_25", 12000000}}}});
    for (const char* month : {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli",
                              "Agustus", "September", "Oktober", "November"}) {
        pay("PPh 25", std::string(month) + " 2026", 1000000); // December's is missing
    }
    pay("PPh 29", "2026", 88000000); // 100.000.000 less the credit: paid in full
    // 2025 under the final regime, its tax right but its turnover above the limit; a loss of
    // 200.000.
    annual(
        {{"tahun", 2025},
         {"laporan_keuangan",
          {{"peredaran_usaha", 5000000000}, {"pembelian", 5000200000}, {"pph_final", 25000000}}}});
    child("pengaturan_pph", {{"fasilitas_31e", true},
                             {"fasilitas_31e_tahun", json::object()},
                             {"rezim", {{"2025", "final"}}},
                             {"final_tahun_pertama", nullptr},
                             {"final_batas_tahun", 3}});

    // 2026's gross margin of 100 % is above 30 ± 5; 2025 has a benchmark of its own that it meets.
    child("benchmark_rasio", {{"rasio", "gross_profit_margin"},
                              {"nilai", 30},
                              {"toleransi", 5},
                              {"per_tahun", {{"2025", {{"nilai", 0}, {"toleransi", 0.5}}}}}});
    // Net margins of 90 % (2026) and -0,504 % (2025) under 95: the risky side.
    child("benchmark_rasio",
          {{"rasio", "net_profit_margin"}, {"nilai", 95}, {"toleransi", nullptr}});
    const auto target = dir_.path() / "temuan.xlsx";
    ok("export_workbook",
       {{"tickerId", ticker_}, {"path", target.string()}, {"years", {2024, 2025, 2026}}});
    const auto book = read_back(target);
    const auto& cells = book["cells"]["Temuan"];
    EXPECT_EQ(cells["A1"]["stored"], "PT Sumber Makmur Abadi");
    EXPECT_EQ(cells["A4"]["stored"], "Temuan");
    EXPECT_EQ(cells["A5"]["stored"], "Tahun 2026 \xE2\x80\x93 2024");
    const std::vector<std::string> headings = {"Kertas Kerja", "Masa/Tahun", "Baris", "Temuan"};
    const std::string minus = "\xE2\x88\x92";
    const std::string rp = "Rp\xC2\xA0";
    const std::vector<std::vector<std::string>> expected = {
        {"SPT Masa PPN", "Februari 2026", "Penyerahan Terutang: PPN",
         "Tarif efektif PPN \xC3\xB7 DPP 5,00%; tarif yang berlaku: 12% \xC3\x97 DPP nilai lain "
         "(11/12 harga jual) = 11% dari harga jual, atau 12% untuk barang mewah (toleransi "
         "pembulatan per faktur Rp 1.000 atau 0,05% DPP)."},
        {"SPT Masa PPN", "Januari 2026", "PPN Kurang Bayar",
         "Menurut hitungan (PPN dipungut sendiri " + minus + " PPN disetor dimuka " + minus +
             " (PM dapat dikreditkan + kompensasi masa sebelumnya)):\n110.000 " + minus + " 0 " +
             minus + " (0 + 0) = kurang bayar 110.000\nDiisi (Kurang Bayar " + minus +
             " Lebih Bayar): kurang bayar 100.000\nSelisih: -10.000"},
        {"SPT Masa PPN", "Maret 2026", "PPN Kurang Bayar",
         "Kurang bayar 120.000 belum dibayar sejumlah itu: pembayaran PPN masa Maret 2026 "
         "tercatat 100.000."},
        {"SPT Tahunan", "2026", "Kompensasi Kerugian Fiskal",
         "Kompensasi kerugian 500.000 melebihi sisa kerugian fiskal lima tahun sebelumnya "
         "(200.000). SPT Tahunan 2021, 2022, 2023, 2024 belum ada di data.\nRugi 2025: 200.000, "
         "dipakai sebelumnya 0, tahun ini 200.000, sisa 0 (batas 2030)"},
        {"SPT Tahunan", "2026", "PPh Terutang",
         "Menurut hitungan: 109.945.000\nPKP 999.500.000: 999.500.000 \xC3\x97 11% (Pasal "
         "31E)\nDiisi: 100.000.000\nSelisih: -9.945.000"},
        {"SPT Tahunan", "2026", "Kredit PPh Pasal 25",
         "Kredit PPh Pasal 25 12.000.000; angsuran 2026 tercatat di Pembayaran Pajak: "
         "11.000.000"},
        {"SPT Tahunan", "2025", "PPh Final",
         "Menurut hitungan: 25.000.000\nPPh Final 0,5% \xC3\x97 peredaran bruto "
         "5.000.000.000\nDiisi: 25.000.000\nPeredaran bruto melebihi Rp 4.800.000.000: tahun "
         "pajak berikutnya dikenai tarif umum."},
        {"Equalisasi", "2026", "Selisih yang belum dijelaskan",
         "Selisih omset -" + rp + "996.000.000, pos rekonsiliasi " + rp + "0: -" + rp +
             "996.000.000 belum dijelaskan. 8 bulan belum diisi: selisih belum final."},
        {"Equalisasi", "2025", "Selisih yang belum dijelaskan",
         "Selisih omset -" + rp + "5.000.000.000, pos rekonsiliasi " + rp + "0: -" + rp +
             "5.000.000.000 belum dijelaskan. 12 bulan belum diisi: selisih belum final."},
        {"Equalisasi", "2024", "Selisih yang belum dijelaskan",
         "Omset SPT Masa PPN " + rp +
             "1.000.000 belum dapat dibandingkan. SPT Tahunan belum ada; 11 bulan belum diisi: "
             "selisih belum final."},
        {"Rasio Keuangan", "2026", "Gross Profit Margin",
         "100,00% di atas benchmark 30,00% \xC2\xB1 5,00"},
        {"Rasio Keuangan", "2026", "Net Profit Margin",
         "90,00% di bawah benchmark 95,00% (berisiko)"},
        {"Rasio Keuangan", "2025", "Net Profit Margin",
         "-0,50% di bawah benchmark 95,00% (berisiko)"},
    };
    const std::string columns = "ABCD";
    for (std::size_t c = 0; c < headings.size(); ++c) {
        EXPECT_EQ(cells[columns.substr(c, 1) + "8"]["stored"], headings[c]);
    }
    for (std::size_t r = 0; r < expected.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto name = columns.substr(c, 1) + std::to_string(9 + r);
            EXPECT_EQ(cells[name]["stored"], expected[r][c]) << name;
        }
    }
    EXPECT_FALSE(cells.contains("A" + std::to_string(9 + expected.size())));
}

TEST_F(ExportWorkbook, OnlyTheChosenPapersShowWithTheReturnsTheyReferToHidden) {
    seed();
    const auto target = dir_.path() / "rasio.xlsx";
    ok("export_workbook", {{"tickerId", ticker_},
                           {"path", target.string()},
                           {"years", {2026}},
                           {"papers", {"Rasio Keuangan", "SPT Masa PPN", "Rasio Keuangan"}}});
    const auto book = read_back(target);
    EXPECT_EQ(book["sheets"], json({"SPT Masa PPN", "SPT Tahunan", "Rasio Keuangan", "Temuan"}));
    EXPECT_EQ(book["setup"]["SPT Masa PPN"]["state"], "visible");
    EXPECT_EQ(book["setup"]["SPT Tahunan"]["state"], "hidden");
    EXPECT_EQ(book["setup"]["Rasio Keuangan"]["state"], "visible");
    // The ratios still refer to the hidden return and recompute from it.
    const auto& ratio = book["cells"]["Rasio Keuangan"];
    EXPECT_EQ(ratio["C13"]["formula"],
              "=IF('SPT Tahunan'!B10=0,0,'SPT Tahunan'!B53/'SPT Tahunan'!B10)");
    EXPECT_NEAR(ratio["C13"]["recalculated"].get<double>(), (409749.125 - 77000) / 1000000, 1e-12);
    // Findings of the chosen papers only: the 2026 VAT months, whose kurang bayar is mistyped.
    const auto& findings = book["cells"]["Temuan"];
    EXPECT_EQ(findings["A9"]["stored"], "SPT Masa PPN");
    EXPECT_EQ(findings["B9"]["stored"], "Januari 2026");
    EXPECT_EQ(findings["B10"]["stored"], "Maret 2026");
    EXPECT_FALSE(findings.contains("A11"));
}

TEST_F(ExportWorkbook, BadInputIsRefusedAndNothingIsWritten) {
    seed();
    auto spt = ok("get_entities", {{"query", {{"entity_type", "spt_tahunan"}}}})[0]["id"];
    const auto folder = dir_.path();
    const auto good = (folder / "a.xlsx").string();
    const auto before = folder_listing(folder);
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"tickerId", ticker_}, {"path", (folder / "missing" / "a.xlsx").string()}},
         "Folder not found: " + (folder / "missing").string()},
        {{{"tickerId", ticker_}, {"path", "a.xlsx"}},
         "The workbook path must be an absolute file path: a.xlsx"},
        {{{"tickerId", ticker_}, {"path", folder.string()}}, "Not a file: " + folder.string()},
        {{{"tickerId", "no-such-id"}, {"path", good}}, "Ticker not found: no-such-id"},
        {{{"tickerId", spt}, {"path", good}}, "Ticker not found: " + spt.get<std::string>()},
        {{{"tickerId", ticker_}, {"path", good}, {"years", {2026, 1899}}},
         "Year out of range (1900 to 2100): 1899"},
        {{{"tickerId", ticker_}, {"path", good}, {"years", {2101}}},
         "Year out of range (1900 to 2100): 2101"},
        {{{"tickerId", ticker_}, {"path", good}, {"years", json::array()}}, "No years to export"},
        {{{"tickerId", ticker_}, {"path", good}, {"papers", json::array()}},
         "No working papers to export"},
        {{{"tickerId", ticker_}, {"path", good}, {"papers", {"SPT Tahunan", "Temuan"}}},
         "Unknown working paper: Temuan (SPT Masa PPN, SPT Tahunan, Equalisasi or Rasio "
         "Keuangan)"},
        {{{"tickerId", ticker_}, {"path", good}, {"papers", "SPT Tahunan"}},
         "invalid args `papers` for command `export_workbook`: invalid type: string \"SPT "
         "Tahunan\", expected a sequence"},
        {{{"tickerId", ticker_}, {"path", good}, {"years", 2026}},
         "invalid args `years` for command `export_workbook`: invalid type: integer `2026`, "
         "expected a sequence"},
        {{{"tickerId", ticker_}, {"path", good}, {"years", {"2026"}}},
         "invalid args `years` for command `export_workbook`: invalid type: string \"2026\", "
         "expected i32"},
        {{{"path", good}},
         "invalid args `tickerId` for command `export_workbook`: command export_workbook missing "
         "required key tickerId"},
    };
    for (const auto& [args, error] : cases) {
        EXPECT_EQ(call("export_workbook", args), "ERR: " + error) << args.dump();
    }
    EXPECT_EQ(folder_listing(folder), before);
}

TEST_F(ExportWorkbook, AFailedWriteLeavesTheOldFileAsItWas) {
    seed();
    const auto target = dir_.path() / "lama.xlsx";
    { std::ofstream(target) << "the workbook of last week"; }
    const auto before = folder_listing(dir_.path());
    // A file size limit makes every write past 4 KB fail, as a full disk would.
    struct rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto reply = call("export_workbook", {{"tickerId", ticker_}, {"path", target.string()}});
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(reply.starts_with("ERR: Cannot write the workbook " + target.string() + ": "))
        << reply;
    EXPECT_EQ(file_text(target), "the workbook of last week");
    EXPECT_EQ(folder_listing(dir_.path()), before); // no temporary file left behind

    // Without the limit the same export replaces it.
    EXPECT_EQ(ok("export_workbook", {{"tickerId", ticker_}, {"path", target.string()}}),
              target.string());
    EXPECT_EQ(file_text(target).substr(0, 2), "PK");
}

} // namespace
} // namespace fiskora::testing
