// The workbook export of one client with six full years against reading the
// same documents with get_entities. Not a test: it prints figures only.
//
// The client: six annual returns with every field and detail filled, 72
// monthly VAT returns (twelve per year), eight reconciling items and notes.

#include "src/commands/dispatcher.hpp"
#include "src/db/db_state.hpp"
#include "src/db/store.hpp"
#include "tests/support/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

using fiskora::DbState;
using fiskora::commands::dispatch;
using nlohmann::json;

const std::array<const char*, 12> months = {"Januari",   "Februari", "Maret",    "April",
                                            "Mei",       "Juni",     "Juli",     "Agustus",
                                            "September", "Oktober",  "November", "Desember"};
const std::array<const char*, 10> details = {
    "biaya_gaji",      "biaya_transportasi", "biaya_penyusutan",           "biaya_sewa",
    "biaya_bunga",     "biaya_jasa",         "biaya_piutang_tak_tertagih", "biaya_royalti",
    "biaya_pemasaran", "biaya_lain"};

json annual_return(int year) {
    const double scale = 1.0 + (2026 - year) * 0.07;
    json production = json::object(), operating = json::object();
    for (std::size_t i = 0; i < details.size(); ++i) {
        production[details[i]] = 1250000.25 * scale * static_cast<double>(i + 1);
        operating[details[i]] = 830000.5 * scale * static_cast<double>(i + 1);
    }
    return {{"tahun", year},
            {"laporan_keuangan",
             {{"peredaran_usaha", 9876543210.5 * scale},
              {"pembelian", 4321000000.0 * scale},
              {"biaya_produksi", {{"total", 68750013.75 * scale}, {"rincian", production}}},
              {"persediaan_awal", 150000000.0},
              {"persediaan_akhir", 125000000.0},
              {"biaya_usaha_lain", {{"total", 45650027.5 * scale}, {"rincian", operating}}},
              {"penghasilan_dari_luar_usaha", 12500000.0},
              {"biaya_dari_luar_usaha", {{"total", 2500000.0}, {"rincian", json::object()}}},
              {"penyesuaian_fiskal_positif", 5000000.0},
              {"penyesuaian_fiskal_negatif", 1500000.0},
              {"kompensasi_kerugian_fiskal", 0},
              {"pph_terutang", 950000000.0 * scale},
              {"penghasilan_final", 0},
              {"pph_final", 0}}}};
}

json vat_return(int month, int year) {
    const double base = 800000000.0 + month * 1000000.5 + (2026 - year) * 3.25;
    return {{"masa_pajak",
             std::string(months[static_cast<std::size_t>(month)]) + " " + std::to_string(year)},
            {"status_spt", "NORMAL"},
            {"identitas_pkp", {{"ticker", "t"}, {"klu", ""}}},
            {"data_keuangan",
             {{"penyerahan_barang_jasa",
               {{"penyerapan_terutang", {{"dpp", base}, {"ppn", base * 0.11}, {"ppnbm", 0}}},
                {"penyerahaan_tidak_terutang", 1500000.0}}},
              {"perolehan_barang_jasa",
               {{"pajak_masukan_dapat_dikreditkan", {{"dpp", base * 0.6}, {"ppn", base * 0.066}}},
                {"pajak_masukan_tidak_dikreditkan", {{"dpp", 0}, {"ppn", 0}, {"ppnbm", 0}}},
                {"pembelian_tidak_terutang", 250000.0}}},
              {"perhitungan_kurang_lebih_bayar",
               {{"ppn_kurang_bayar", base * 0.044},
                {"ppn_lebih_bayar", 0},
                {"selisih_pembetulan", 0}}}}}};
}

struct Client {
    fiskora::testing::TempDir folder;
    std::filesystem::path dir = folder.path();
    std::unique_ptr<DbState> state;
    std::string ticker;

    Client() {
        auto connection = fiskora::db::open_store(dir);
        if (!connection) {
            throw std::runtime_error(connection.error());
        }
        state = std::make_unique<DbState>(std::move(connection.value()));
        ticker = json::parse(must("create_ticker", {{"data",
                                                     {{"nama_perusahaan", "PT Benchmark Sejahtera"},
                                                      {"ticker", "BNC"},
                                                      {"npwp", "01.234.567.8-901.000"},
                                                      {"status_pkp", "pkp"}}}}))["id"];
        for (int year = 2021; year <= 2026; ++year) {
            child("spt_tahunan", annual_return(year));
            for (int m = 0; m < 12; ++m) {
                child("spt_ppn", vat_return(m, year));
            }
            child("equalisasi_item", {{"kunci", "k" + std::to_string(year)},
                                      {"tahun", year},
                                      {"kategori", "uang_muka"},
                                      {"uraian", "DP"},
                                      {"jumlah", 1000000.0},
                                      {"referensi", "Faktur"}});
            child(
                "catatan_rasio",
                {{"rasio", "gross_profit_margin"}, {"tahun", year}, {"catatan", "Margin stabil"}});
        }
    }
    std::string must(const char* name, const json& args) {
        auto reply = dispatch(*state, name, args);
        if (!reply.ok) {
            throw std::runtime_error(std::string(name) + ": " + reply.body);
        }
        return reply.body;
    }
    void child(const char* type, const json& data) {
        must("create_entity",
             {{"input", {{"entity_type", type}, {"parent_id", ticker}, {"data", data}}}});
    }
};

Client& client() {
    static Client instance;
    return instance;
}

void BM_ExportWorkbook(benchmark::State& st) {
    auto& c = client();
    const auto path = (c.dir / "BNC-Kertas-Kerja-2026.xlsx").string();
    for (auto _ : st) {
        benchmark::DoNotOptimize(
            c.must("export_workbook", {{"tickerId", c.ticker}, {"path", path}}));
    }
    st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ExportWorkbook)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the page reads for the same working papers: both lists of returns.
void BM_GetEntitiesOfTheSameReturns(benchmark::State& st) {
    auto& c = client();
    for (auto _ : st) {
        for (const char* type : {"spt_tahunan", "spt_ppn"}) {
            benchmark::DoNotOptimize(c.must(
                "get_entities", {{"query", {{"entity_type", type}, {"parent_id", c.ticker}}}}));
        }
    }
}
BENCHMARK(BM_GetEntitiesOfTheSameReturns)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
