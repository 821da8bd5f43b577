#include "support.hpp"

namespace fiskora::testing {
namespace {

using nlohmann::json;

class DomainCommands : public StoreTest {
protected:
    json ticker() {
        return ok(
            "create_ticker",
            {{"data", {{"nama_perusahaan", "PT A"}, {"ticker", "AAA"}, {"status_pkp", "pkp"}}}});
    }
    json ppn(const json& parent, int bulan, int tahun) {
        return ok("create_spt_ppn", {{"parentId", parent},
                                     {"data",
                                      {{"bulan", bulan},
                                       {"tahun", tahun},
                                       {"ppn_keluaran", 1100},
                                       {"ppn_masukan", 500},
                                       {"ppn_yang_harus_dibayar", 0},
                                       {"status", "draft"}}}});
    }
    json tahunan(const json& parent, const json& year) {
        return ok("create_spt_tahunan", {{"parentId", parent},
                                         {"data",
                                          {{"tahun_pajak", year},
                                           {"pendapatan_usaha", 1000.5},
                                           {"harga_pokok_penjualan", 400},
                                           {"laba_kotor", 600},
                                           {"beban_operasional", 100},
                                           {"laba_sebelum_pajak", 500},
                                           {"beban_pajak", 110},
                                           {"laba_bersih", 390},
                                           {"status", "final"}}}});
    }
    json analysis(const json& parent) {
        return ok("create_analysis_result", {{"parentId", parent},
                                             {"data",
                                              {{"tahun", 2024},
                                               {"risk_level", "low"},
                                               {"total_warnings", 0},
                                               {"total_errors", 0}}}});
    }
};

TEST_F(DomainCommands, RecordsAreStoredWithEveryMemberAndNumbersAsDoubles) {
    const auto t = ticker();
    EXPECT_EQ(t["entity_type"], "ticker");
    EXPECT_EQ(t["parent_id"], nullptr);
    EXPECT_EQ(t["data_json"],
              R"({"alamat":null,"klu":null,"nama_perusahaan":"PT A","npwp":null,)"
              R"("status_pkp":"pkp","telepon":null,"ticker":"AAA","user_id":null})");

    const auto p = ppn(t["id"], 3, 2024);
    EXPECT_EQ(p["entity_type"], "spt_ppn");
    EXPECT_EQ(p["parent_id"], t["id"]);
    EXPECT_EQ(p["data_json"], R"({"bulan":3,"ppn_keluaran":1100.0,"ppn_masukan":500.0,)"
                              R"("ppn_yang_harus_dibayar":0.0,"status":"draft","tahun":2024})");

    EXPECT_EQ(tahunan(t["id"], 2024)["data_json"],
              R"({"beban_operasional":100.0,"beban_pajak":110.0,"harga_pokok_penjualan":400.0,)"
              R"("laba_bersih":390.0,"laba_kotor":600.0,"laba_sebelum_pajak":500.0,)"
              R"("pendapatan_usaha":1000.5,"status":"final","tahun_pajak":2024})");

    const auto pay = ok("create_pembayaran", {{"parentId", ""},
                                              {"data",
                                               {{"jenis_pajak", "PPh 25"},
                                                {"masa_pajak", "Januari 2024"},
                                                {"jumlah_pajak", 250},
                                                {"status", "lunas"},
                                                {"tanggal_bayar", "2024-02-10"}}}});
    EXPECT_EQ(pay["entity_type"], "pembayaran_pajak");
    EXPECT_EQ(pay["parent_id"], "");
    EXPECT_EQ(pay["data_json"],
              R"({"jenis_pajak":"PPh 25","jumlah_pajak":250.0,"masa_pajak":"Januari 2024",)"
              R"("nop_nkp":null,"status":"lunas","tanggal_bayar":"2024-02-10",)"
              R"("tanggal_jatuh_tempo":null})");
    // Stored without a parent, so no ticker lists it.
    EXPECT_EQ(ok("get_entity_by_id", {{"id", pay["id"]}})["parent_id"], nullptr);
    EXPECT_EQ(ok("get_pembayaran", {{"tickerId", ""}}), json::array());

    const auto a = analysis(t["id"]);
    const auto doc = json::parse(a["data_json"].get<std::string>());
    EXPECT_EQ(doc.size(), 20u);
    EXPECT_EQ(doc["cttor_value"], nullptr);
    EXPECT_TRUE(doc["total_warnings"].is_number_integer());
}

TEST_F(DomainCommands, MissingRecordMemberStoresNothing) {
    EXPECT_EQ(call("create_ticker", {{"data", {{"nama_perusahaan", "PT A"}, {"ticker", "AAA"}}}}),
              "ERR: invalid args `data` for command `create_ticker`: missing field `status_pkp`");
    EXPECT_EQ(ok("get_tickers", json::object()), json::array());
}

TEST_F(DomainCommands, TickersForAnyUserAndLogLine) {
    const auto t1 = ticker()["id"];
    const auto t2 = ticker()["id"];
    LogCapture log;
    const auto all = ok("get_tickers", json::object());
    EXPECT_EQ(ids_of(all), (std::vector<std::string>{t2, t1}));
    EXPECT_EQ(ok("get_tickers", {{"userId", "someone"}}), all);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "fiskora_core::commands|Fetching tickers for user: None",
                  "fiskora_core::commands|get_entities query: entity_type=Some(\"ticker\"), "
                  "parent_id=None",
                  "fiskora_core::commands|Fetching tickers for user: Some(\"someone\")",
                  "fiskora_core::commands|get_entities query: entity_type=Some(\"ticker\"), "
                  "parent_id=None"}));
}

TEST_F(DomainCommands, TickerByIdDoesNotCheckTheType) {
    const auto t = ticker();
    const auto annual = tahunan(t["id"], 2023);
    EXPECT_EQ(ok("get_ticker_by_id", {{"tickerId", annual["id"]}}), annual);
    EXPECT_EQ(ok("get_ticker_by_id", {{"tickerId", "missing"}}), nullptr);
}

TEST_F(DomainCommands, AnnualReturnsFilteredByTheYearThePageReads) {
    const auto t = ticker()["id"];
    const auto y2023 = tahunan(t, 2023)["id"];
    const auto y2024 = tahunan(t, 2024)["id"];
    // Documents written through the generic command, as the page writes them and otherwise.
    const auto stored = [&](const json& data) {
        return ok("create_entity",
                  {{"input",
                    {{"entity_type", "spt_tahunan"}, {"parent_id", t}, {"data", data}}}})["id"]
            .get<std::string>();
    };
    const std::vector<std::pair<json, bool>> documents = {
        {{{"tahun", 2024}}, true},
        {{{"tahun", "2024"}}, true},
        {{{"tahun", "2024.0"}}, true},
        {{{"tahun_pajak", 2024.0}}, true},
        {{{"tahun", 2024.5}, {"tahun_pajak", 2024}}, true},
        {{{"tahun", 2023}, {"tahun_pajak", 2024}}, false},
        {{{"tahun", 2024.5}}, false},
        {{{"tahun", true}, {"tahun_pajak", true}}, false},
        {{{"tahun", 2101}}, false},
        {{{"tahun", "dua ribu"}}, false},
        {json::object(), false},
    };
    std::vector<std::string> listed{y2024};
    std::vector<std::string> all{y2024, y2023};
    for (const auto& [data, in_2024] : documents) {
        const auto id = stored(data);
        all.insert(all.begin(), id);
        if (in_2024) {
            listed.insert(listed.begin(), id);
        }
    }
    const auto no_year = stored(json::object());
    exec("UPDATE entities SET data_json = 'not json' WHERE id = '" + no_year + "'");
    all.insert(all.begin(), no_year);
    const auto other = ticker()["id"];
    tahunan(other, 2024);

    EXPECT_EQ(ids_of(ok("get_spt_tahunan", {{"tickerId", t}, {"tahun", 2024}})), listed);
    EXPECT_EQ(ids_of(ok("get_spt_tahunan", {{"tickerId", t}, {"tahun", nullptr}})), all);
    // A return without a year is not listed under 0, nor one outside the years under its number.
    EXPECT_EQ(ok("get_spt_tahunan", {{"tickerId", t}, {"tahun", 0}}), json::array());
    EXPECT_EQ(ok("get_spt_tahunan", {{"tickerId", t}, {"tahun", 2101}}), json::array());
    EXPECT_EQ(ok("get_spt_tahunan", {{"tickerId", "nobody"}}), json::array());
}

TEST_F(DomainCommands, VatReturnsFilteredByYearAndMonth) {
    const auto t = ticker()["id"];
    const auto mar24 = ppn(t, 3, 2024)["id"];
    const auto apr24 = ppn(t, 4, 2024)["id"];
    const auto mar23 = ppn(t, 3, 2023)["id"];
    const auto bare = ok("create_entity", {{"input",
                                            {{"entity_type", "spt_ppn"},
                                             {"parent_id", t},
                                             {"data", {{"masa_pajak", "Maret 2024"}}}}}})["id"];
    const auto broken =
        ok("create_entity",
           {{"input",
             {{"entity_type", "spt_ppn"}, {"parent_id", t}, {"data", json::object()}}}})["id"];
    exec("UPDATE entities SET data_json = '{' WHERE id = '" + broken.get<std::string>() + "'");

    using Ids = std::vector<std::string>;
    struct Case {
        json args;
        Ids expected;
    };
    const std::vector<Case> cases = {
        {{{"tickerId", t}}, {bare, mar23, apr24, mar24}},
        {{{"tickerId", t}, {"bulan", 3}}, {mar23, mar24}},
        {{{"tickerId", t}, {"tahun", 2024}}, {apr24, mar24}},
        {{{"tickerId", t}, {"tahun", 2024}, {"bulan", 3}}, {mar24}},
        {{{"tickerId", t}, {"tahun", 2022}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids_of(ok("get_spt_ppn", c.args)), c.expected) << c.args.dump();
    }
}

TEST_F(DomainCommands, LatestAnalysisIsTheGreatestCreationTime) {
    const auto t = ticker()["id"];
    EXPECT_EQ(ok("get_latest_analysis", {{"tickerId", t}}), nullptr);
    analysis(t);
    const auto second = analysis(t);
    EXPECT_EQ(ok("get_latest_analysis", {{"tickerId", t}}), second);
    ok("delete_entity", {{"id", second["id"]}});
    EXPECT_NE(ok("get_latest_analysis", {{"tickerId", t}})["id"], second["id"]);
}

TEST_F(DomainCommands, LatestAnalysisAmongEqualTimesIsTheLastListed) {
    const auto t = ticker()["id"].get<std::string>();
    exec("INSERT INTO entities VALUES ('x1', 'analysis_result', 'active', '" + t +
         "', '{}', NULL, '2026-01-01T00:00:00+00:00', 'u');"
         "INSERT INTO entities VALUES ('x2', 'analysis_result', 'active', '" +
         t +
         "', '{}', NULL, '2026-01-01T00:00:00+00:00', 'u');"
         "INSERT INTO entities VALUES ('x0', 'analysis_result', 'active', '" +
         t + "', '{}', NULL, '2025-12-31T23:59:59.999+00:00', 'u');");
    const auto listed = ids_of(
        ok("get_entities", {{"query", {{"entity_type", "analysis_result"}, {"parent_id", t}}}}));
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(ok("get_latest_analysis", {{"tickerId", t}})["id"], listed[1]);
}

} // namespace
} // namespace fiskora::testing
