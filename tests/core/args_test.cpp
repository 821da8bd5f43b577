#include "support.hpp"

namespace fiskora::testing {
namespace {

using nlohmann::json;

class Arguments : public StoreTest {};

// Every malformed call gets its own text and stores nothing.
TEST_F(Arguments, ErrorsNameTheKeyTheCommandAndTheReason) {
    struct Case {
        const char* command;
        const char* args;
        const char* error;
    };
    const Case cases[] = {
        {"get_entities", "{}",
         "invalid args `query` for command `get_entities`: command get_entities missing "
         "required key query"},
        {"greet", "[1]",
         "invalid args `name` for command `greet`: command greet missing required key name"},
        {"greet", R"({"name":5})",
         "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string"},
        {"greet", R"({"name":null})",
         "invalid args `name` for command `greet`: invalid type: null, expected a string"},
        {"get_entity_by_id", R"({"id":true})",
         "invalid args `id` for command `get_entity_by_id`: invalid type: boolean `true`, "
         "expected a string"},
        {"get_entity_by_id", R"({"id":[]})",
         "invalid args `id` for command `get_entity_by_id`: invalid type: sequence, expected a "
         "string"},
        {"create_entity", R"({"input":"x\"y"})",
         "invalid args `input` for command `create_entity`: invalid type: string \"x\\\"y\", "
         "expected struct CreateEntityInput"},
        {"create_entity", R"({"input":{"data":{}}})",
         "invalid args `input` for command `create_entity`: missing field `entity_type`"},
        {"create_entity", R"({"input":{"entity_type":"t"}})",
         "invalid args `input` for command `create_entity`: missing field `data`"},
        {"create_entity", R"({"input":{"entity_type":"t","parent_id":1,"data":1}})",
         "invalid args `input` for command `create_entity`: invalid type: integer `1`, expected "
         "a string"},
        // a wrong member type is found before a missing one
        {"create_ticker", R"({"data":{"ticker":{},"nama_perusahaan":"A"}})",
         "invalid args `data` for command `create_ticker`: invalid type: map, expected a string"},
        {"create_ticker", R"({"data":{"nama_perusahaan":"A","ticker":"AA"}})",
         "invalid args `data` for command `create_ticker`: missing field `status_pkp`"},
        {"create_ticker", R"({"data":{"nama_perusahaan":"A","ticker":"AA","status_pkp":null}})",
         "invalid args `data` for command `create_ticker`: invalid type: null, expected a string"},
        {"get_entities", R"({"query":{"entity_status":1.5}})",
         "invalid args `query` for command `get_entities`: invalid type: floating point `1.5`, "
         "expected a string"},
        {"get_spt_tahunan", R"({"tickerId":"t","tahun":2024.5})",
         "invalid args `tahun` for command `get_spt_tahunan`: invalid type: floating point "
         "`2024.5`, expected i32"},
        {"get_spt_tahunan", R"({"tickerId":"t","tahun":2024.0})",
         "invalid args `tahun` for command `get_spt_tahunan`: invalid type: floating point "
         "`2024.0`, expected i32"},
        {"get_spt_tahunan", R"({"tickerId":"t","tahun":"2024"})",
         "invalid args `tahun` for command `get_spt_tahunan`: invalid type: string \"2024\", "
         "expected i32"},
        {"get_spt_ppn", R"({"tickerId":"t","bulan":2147483648})",
         "invalid args `bulan` for command `get_spt_ppn`: invalid value: integer `2147483648`, "
         "expected i32"},
        {"get_spt_ppn", R"({"tickerId":"t","tahun":-2147483649})",
         "invalid args `tahun` for command `get_spt_ppn`: invalid value: integer `-2147483649`, "
         "expected i32"},
        {"create_spt_tahunan",
         R"({"parentId":"t","data":{"tahun_pajak":2024.0,"pendapatan_usaha":1,"harga_pokok_penjualan":1,"laba_kotor":1,"beban_operasional":1,"laba_sebelum_pajak":1,"beban_pajak":1,"laba_bersih":1,"status":"s"}})",
         "invalid args `data` for command `create_spt_tahunan`: invalid type: floating point "
         "`2024.0`, expected i32"},
        {"create_spt_ppn", R"({"parentId":"t","data":{"bulan":1,"tahun":2024,"ppn_keluaran":"1"}})",
         "invalid args `data` for command `create_spt_ppn`: invalid type: string \"1\", expected "
         "f64"},
        {"get_tickers", R"({"userId":7})",
         "invalid args `userId` for command `get_tickers`: invalid type: integer `7`, expected a "
         "string"},
        // only the first failing argument, in the order of the command's keys
        {"update_entity", R"({"input":5})",
         "invalid args `id` for command `update_entity`: command update_entity missing required "
         "key id"},
        {"create_pembayaran", R"({"data":5,"parentId":9})",
         "invalid args `parentId` for command `create_pembayaran`: invalid type: integer `9`, "
         "expected a string"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.command, json::parse(c.args)), std::string("ERR: ") + c.error)
            << c.command << " " << c.args;
    }
    // Refused before the body: nothing logged, nothing stored.
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(ok("get_entities", {{"query", {{"entity_status", nullptr}}}}), json::array());
    EXPECT_EQ(ok("get_entities", {{"query", {{"entity_status", "deleted"}}}}), json::array());
}

TEST_F(Arguments, OptionalAbsentOrNullMeanNotGivenAndUnknownMembersAreIgnored) {
    const auto ticker = ok("create_ticker", {{"data",
                                              {{"nama_perusahaan", "PT A"},
                                               {"ticker", "AAA"},
                                               {"status_pkp", "pkp"},
                                               {"npwp", nullptr},
                                               {"unknown", "dropped"}}},
                                             {"extra", 1}});
    EXPECT_EQ(ticker["data_json"],
              R"({"alamat":null,"klu":null,"nama_perusahaan":"PT A","npwp":null,)"
              R"("status_pkp":"pkp","telepon":null,"ticker":"AAA","user_id":null})");
    EXPECT_EQ(ok("get_tickers", {{"userId", nullptr}}).size(), 1u);
    EXPECT_EQ(ok("get_tickers", json::object()).size(), 1u);
    EXPECT_EQ(
        ok("get_entities", {{"query", {{"entity_type", nullptr}, {"parent_id", nullptr}}}}).size(),
        1u);
}

} // namespace
} // namespace fiskora::testing
