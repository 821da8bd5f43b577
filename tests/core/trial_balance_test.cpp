#include "support.hpp"

#include "src/cli/cli.hpp"
#include "src/import/trial_balance.hpp"
#include "tests/support/invoice_fixtures.hpp"

#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

namespace fiskora::testing {
namespace {

using Value = std::variant<std::string, double>;
using Rows = std::vector<std::vector<Value>>;

// A one-sheet workbook: strings as shared strings, numbers as number cells.
void write_workbook(const std::string& path, const Rows& rows, const char* sheet = "TB") {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            if (const auto* text = std::get_if<std::string>(&rows[r][c])) {
                if (!text->empty()) {
                    worksheet_write_string(ws, row, col, text->c_str(), nullptr);
                }
            } else {
                worksheet_write_number(ws, row, col, std::get<double>(rows[r][c]), nullptr);
            }
        }
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class TrialBalanceTest : public StoreTest {
protected:
    TrialBalanceTest() {
        ticker_ =
            ok("create_ticker",
               {{"data",
                 {{"nama_perusahaan", "PT Contoh"}, {"ticker", "CTH"}, {"status_pkp", "pkp"}}}})
                .at("id")
                .get<std::string>();
    }
    std::string file(const std::string& name) const { return (dir_.path() / name).string(); }
    std::string csv(const std::string& name, const std::string& text) {
        write_text(file(name), text);
        return file(name);
    }
    nlohmann::json read(const std::string& path) {
        return ok("read_trial_balance", {{"tickerId", ticker_}, {"path", path}});
    }
    std::string error(const std::string& path) {
        return call("read_trial_balance", {{"tickerId", ticker_}, {"path", path}});
    }
    // "akun saldo" of every account, to compare a whole file at once.
    static std::vector<std::string> balances(const nlohmann::json& answer) {
        std::vector<std::string> out;
        for (const auto& a : answer.at("accounts")) {
            std::ostringstream line;
            line << a.at("akun").get<std::string>() << " " << a.at("saldo").get<double>();
            out.push_back(line.str());
        }
        return out;
    }
    std::string ticker_;
};

TEST(TrialBalanceAmounts, IndonesianPlainAndEnglishForms) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"1.234.567,89", 123456789},
        {"1234567.89", 123456789},
        {"1,234,567.89", 123456789},
        {"1.234", 123400},
        {"1,234", 123400},
        {"12,5", 1250},
        {"0.125", 13},
        {"(1.500)", -150000},
        {"-2.000,50", -200050},
        {"Rp 1.000", 100000},
        {"Rp. 25.000,-", 2500000},
        {"-", 0},
        {"1 000 000", 100000000},
        {"abc", std::nullopt},
        {"1.23.4", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12a", std::nullopt},
        {"1.234,5.6", std::nullopt},
        {"", std::nullopt},
        {"9999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(importing::parse_amount(text), expected) << text;
    }
}

TEST_F(TrialBalanceTest, WorkbookWithTitleRowsDebitCreditAndTotals) {
    const auto path = file("neraca-saldo.xlsx");
    write_workbook(path, {{std::string("PT Contoh")},
                          {std::string("Neraca Saldo 31 Desember 2024")},
                          {},
                          {std::string("Kode Akun"), std::string("Nama Akun"), std::string("Debet"),
                           std::string("Kredit")},
                          {4100.0, std::string("Penjualan"), std::string(""), 250000000.5},
                          {std::string("5100"), std::string("Pembelian"),
                           std::string("120.000.000"), std::string("")},
                          {std::string(""), std::string("Beban Usaha")},
                          {6100.0, std::string("Gaji"), 30000000.0, 1000000.0},
                          {std::string("TOTAL"), std::string(""), 151000000.0, 251000000.5}});
    const auto answer = read(path);
    EXPECT_EQ(answer.at("file").at("format"), "xlsx");
    EXPECT_EQ(answer.at("file").at("sheet"), "TB");
    EXPECT_EQ(answer.at("header_row"), 4);
    EXPECT_EQ(answer.at("basis"), "debit_kredit");
    EXPECT_EQ(balances(answer),
              (std::vector<std::string>{"4100 -2.5e+08", "5100 1.2e+08", "6100 2.9e+07"}));
    EXPECT_EQ(answer.at("accounts")[0].at("kredit"), 250000000.5);
    EXPECT_EQ(answer.at("accounts")[0].at("baris"), 5);
    EXPECT_EQ(answer.at("accounts")[2].at("nama"), "Gaji");
    EXPECT_EQ(answer.at("refused_count"), 0);
}

TEST_F(TrialBalanceTest, CsvHeaderVariantsAndBalanceColumn) {
    // Semicolons and Indonesian numbers; a balance column, credits negative.
    const auto semicolon = read(csv("id.csv", "\xEF\xBB\xBFNo. Akun;Nama Akun;Saldo\r\n"
                                              "4100;Penjualan;-1.500.000,00\r\n"
                                              "\"5100\";\"Pembelian; impor\";750.000\r\n"
                                              "6100;Biaya Sewa;(25.000)\r\n"));
    EXPECT_EQ(semicolon.at("basis"), "saldo");
    EXPECT_EQ(balances(semicolon),
              (std::vector<std::string>{"4100 -1.5e+06", "5100 750000", "6100 -25000"}));
    EXPECT_EQ(semicolon.at("accounts")[1].at("nama"), "Pembelian; impor");
    EXPECT_EQ(semicolon.at("accounts")[0].at("kredit"), 1500000);

    // Commas, English labels and numbers in quotes.
    const auto comma = read(csv("en.csv", "Account,Account Name,Debit,Credit\n"
                                          "4100,Sales,,\"1,234,567.50\"\n"
                                          "5100,Purchases,\"200,000\",0\n"));
    EXPECT_EQ(comma.at("basis"), "debit_kredit");
    EXPECT_EQ(balances(comma), (std::vector<std::string>{"4100 -1.23457e+06", "5100 200000"}));
    EXPECT_EQ(comma.at("accounts")[0].at("kredit"), 1234567.5);

    // Tabs, and the header below a title line.
    const auto tabs =
        read(csv("tab.csv", "Neraca saldo 2024\nKode\tUraian\tDr\tCr\n1100\tKas\t5\t0\n"));
    EXPECT_EQ(tabs.at("header_row"), 2);
    EXPECT_EQ(balances(tabs), (std::vector<std::string>{"1100 5"}));
}

TEST_F(TrialBalanceTest, BadRowsAreRefusedWithFileAndRow) {
    const auto path = csv("buruk.csv", "Kode Akun;Nama Akun;Debit;Kredit\n"
                                       "4100;Penjualan;;1.000\n"
                                       "5100;Pembelian;seratus;\n"
                                       ";Tanpa nomor;500;\n"
                                       "4100;Penjualan lagi;;2.000\n"
                                       "Jumlah;;500;3.000\n"
                                       "6100;Gaji;300;\n");
    const auto answer = read(path);
    EXPECT_EQ(balances(answer), (std::vector<std::string>{"4100 -1000", "6100 300"}));
    ASSERT_EQ(answer.at("refused_count"), 3);
    const auto& refused = answer.at("refused");
    EXPECT_EQ(refused[0].at("baris"), 3);
    EXPECT_EQ(refused[0].at("alasan"), "buruk.csv baris 3: Debit bukan angka: \"seratus\"");
    EXPECT_EQ(refused[1].at("alasan"), "buruk.csv baris 4: nomor akun kosong");
    EXPECT_EQ(refused[2].at("alasan"), "buruk.csv baris 5: akun 4100 sudah ada di baris 2");
}

TEST_F(TrialBalanceTest, BadFilesAreRefusedNamingTheFile) {
    const auto before = rows();
    std::string binary("\x01\x02\x00\x03", 4);
    write_text(file("gambar.csv"), binary);
    write_text(file("lama.xls"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    write_text(file("rusak.xlsx"), "PK\x03\x04 bukan zip");
    const auto no_header = csv("tanpa-judul.csv", "1100;Kas;5\n1200;Bank;7\n");
    const auto big = file("besar.csv");
    {
        std::ofstream out(big);
        out << "Kode Akun;Debit;Kredit\n";
    }
    std::filesystem::resize_file(big, importing::max_trial_balance_file + 1);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {file("gambar.csv"), "ERR: gambar.csv: bukan workbook .xlsx atau berkas CSV"},
        {file("lama.xls"),
         "ERR: lama.xls: workbook Excel lama (.xls) tidak dibaca; simpan sebagai .xlsx atau CSV"},
        {no_header, "ERR: tanpa-judul.csv: baris judul kolom tidak ditemukan dalam 50 baris "
                    "pertama (perlu kolom No Akun/Kode Akun/Account dan Debit dan Kredit, atau "
                    "Saldo)"},
        {big, "ERR: besar.csv: berkas terlalu besar (50 MB); paling besar 50 MB, tidak dibaca"},
        {file("tidak-ada.csv"), "ERR: tidak-ada.csv: berkas tidak ditemukan"},
        {"relatif.csv", "ERR: The trial balance path must be an absolute file path: relatif.csv"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(error(path), expected);
    }
    EXPECT_EQ(error(file("rusak.xlsx")).rfind("ERR: rusak.xlsx: bukan workbook xlsx", 0), 0u)
        << error(file("rusak.xlsx"));
    EXPECT_EQ(call("read_trial_balance", {{"tickerId", "nope"}, {"path", no_header}}),
              "ERR: Ticker not found: nope");
    EXPECT_EQ(rows(), before);
}

TEST_F(TrialBalanceTest, TheCommandLineToolReadsTheSameWay) {
    const auto path = csv("cli.csv", "Account;Balance\n4100;-10\n");
    state_.reset();
    std::ostringstream out, err;
    const auto args = nlohmann::json{{"path", path}};
    ASSERT_EQ(cli::run({"--db", dir_.path().string(), "read_trial_balance", args.dump()}, out, err),
              0)
        << err.str();
    EXPECT_EQ(balances(nlohmann::json::parse(out.str())), (std::vector<std::string>{"4100 -10"}));
}

} // namespace
} // namespace fiskora::testing
