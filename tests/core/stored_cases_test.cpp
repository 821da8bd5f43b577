// The table of stored documents under tests/cases, which the page's tests run
// too: the workbook must read every case as the screen does.
#include "src/export/checks.hpp"
#include "src/export/figures.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fiskora::testing {
namespace {

using json = nlohmann::json;
using namespace fiskora::exporting;

const json& cases() {
    static const json table = [] {
        std::ifstream in(FISKORA_STORED_CASES);
        return json::parse(in);
    }();
    return table;
}

TEST(StoredCases, Amounts) {
    for (const auto& c : cases().at("amounts")) {
        EXPECT_EQ(read_amount(&c.at("stored")), c.at("amount").get<double>()) << c.at("stored");
    }
}

TEST(StoredCases, YearOfAnAnnualReturn) {
    for (const auto& c : cases().at("annual_years")) {
        EXPECT_EQ(annual_return_year(c.at("document")), c.at("year").get<int>())
            << c.at("document");
    }
}

TEST(StoredCases, PeriodKeys) {
    for (const auto& c : cases().at("period_keys")) {
        EXPECT_EQ(period_key(c.at("month").get<int>(), c.at("year").get<int>()),
                  c.at("key").get<std::string>());
    }
}

TEST(StoredCases, StatementsAndRatios) {
    for (const auto& c : cases().at("statements")) {
        const auto name = c.at("name").get<std::string>();
        const auto statement = derive_statement(&c.at("laporan_keuangan"));
        for (const auto& [item, value] : c.at("expected").items()) {
            EXPECT_NEAR(statement.at(item), value.get<double>(), 1e-6) << name << ": " << item;
        }
        for (const auto& [formula, value] : c.at("ratios").items()) {
            const auto got = ratio_value(formula, statement);
            if (value.is_string()) {
                EXPECT_FALSE(got.has_value()) << name << ": " << formula;
            } else {
                ASSERT_TRUE(got.has_value()) << name << ": " << formula;
                EXPECT_NEAR(*got, value.get<double>(), 1e-6) << name << ": " << formula;
            }
        }
    }
}

TEST(StoredCases, IncomeTax) {
    for (const auto& c : cases().at("income_tax")) {
        const int year = c.at("year").get<int>();
        TaxSettings settings;
        settings.regime_by_year[year] = c.at("regime").get<std::string>();
        settings.facility_by_year[year] = c.at("fasilitas_31e").get<bool>();
        const auto tax = income_tax(year, c.at("peredaran_usaha").get<double>(),
                                    c.at("penghasilan_kena_pajak").get<double>(), settings);
        if (c.at("tax").is_null()) {
            EXPECT_FALSE(tax.has_value()) << c.at("name");
        } else {
            ASSERT_TRUE(tax.has_value()) << c.at("name");
            EXPECT_NEAR(*tax, c.at("tax").get<double>(), 1e-4) << c.at("name");
        }
    }
}

TEST(StoredCases, VatMonths) {
    for (const auto& c : cases().at("vat_months")) {
        const auto m =
            vat_month(c.at("document"), c.at("year").get<int>(), c.at("month").get<int>());
        EXPECT_NEAR(m.computed, c.at("computed").get<double>(), 1e-6) << c.at("name");
        EXPECT_EQ(m.differs, c.at("differs").get<bool>()) << c.at("name");
        if (c.at("rate_fits").is_null()) {
            EXPECT_FALSE(m.rate_fits.has_value()) << c.at("name");
        } else {
            EXPECT_EQ(m.rate_fits, std::optional<bool>(c.at("rate_fits").get<bool>()))
                << c.at("name");
        }
    }
}

TEST(StoredCases, Losses) {
    for (const auto& c : cases().at("losses")) {
        std::map<int, std::pair<double, double>> returns;
        for (const auto& [year, r] : c.at("returns").items()) {
            returns[std::stoi(year)] = {r.at("fiskal").get<double>(),
                                        r.at("kompensasi").get<double>()};
        }
        const auto schedule = loss_schedule(returns, c.at("year").get<int>());
        EXPECT_NEAR(schedule.available, c.at("available").get<double>(), 1e-6) << c.at("name");
        EXPECT_NEAR(schedule.excess, c.at("excess").get<double>(), 1e-6) << c.at("name");
    }
}

TEST(StoredCases, LossScheduleLines) {
    for (const auto& c : cases().at("loss_lines")) {
        std::map<int, std::pair<double, double>> returns;
        for (const auto& [year, r] : c.at("returns").items()) {
            returns[std::stoi(year)] = {r.at("fiskal").get<double>(),
                                        r.at("kompensasi").get<double>()};
        }
        const auto schedule = loss_schedule(returns, c.at("year").get<int>());
        json lines = json::array();
        for (const auto& l : schedule.lines) {
            lines.push_back({{"tahun", l.year},
                             {"rugi", l.loss},
                             {"dipakai_sebelumnya", l.used_before},
                             {"dipakai", l.used},
                             {"sisa", l.left}});
        }
        EXPECT_EQ(lines, c.at("lines")) << c.at("name");
        EXPECT_EQ(json(schedule.missing_years), c.at("missing_years")) << c.at("name");
    }
}

TEST(StoredCases, FinalRegimeLimits) {
    for (const auto& c : cases().at("final_regime")) {
        const auto limits =
            final_regime_limits(c.at("year").get<int>(), c.at("peredaran_usaha").get<double>(),
                                read_tax_settings(c.at("settings")));
        const auto& expected = c.at("expected");
        if (expected.is_null()) {
            EXPECT_FALSE(limits.has_value()) << c.at("name");
            continue;
        }
        ASSERT_TRUE(limits.has_value()) << c.at("name");
        EXPECT_EQ(json({{"over_turnover", limits->over_turnover},
                        {"past_allowed", limits->past_allowed},
                        {"first_year", limits->first_year},
                        {"last_allowed_year", limits->last_allowed_year}}),
                  expected)
            << c.at("name");
    }
}

TEST(StoredCases, PaymentChecks) {
    for (const auto& c : cases().at("payments")) {
        std::vector<Payment> payments;
        for (const auto& p : c.at("payments")) {
            payments.push_back({p.at("jenis_pajak").get<std::string>(),
                                p.at("masa_pajak").get<std::string>(),
                                p.at("jumlah_bayar").get<double>()});
        }
        const auto kind = c.at("check").get<std::string>();
        std::optional<PaymentCheck> check;
        if (kind == "vat") {
            check = vat_payment_check(payments, c.at("period").get<std::string>(),
                                      c.at("kurang_bayar").get<double>());
        } else if (kind == "pph25") {
            check = pph25_check(payments, c.at("year").get<int>(), c.at("credit").get<double>());
        } else {
            check = pph29_check(payments, c.at("year").get<int>(),
                                derive_statement(&c.at("laporan_keuangan")));
        }
        const auto& expected = c.at("expected");
        if (expected.is_null()) {
            EXPECT_FALSE(check.has_value()) << c.at("name");
            continue;
        }
        ASSERT_TRUE(check.has_value()) << c.at("name");
        EXPECT_EQ(json({{"due", check->due}, {"paid", check->paid}, {"differs", check->differs}}),
                  expected)
            << c.at("name");
    }
}

TEST(StoredCases, BenchmarkSides) {
    for (const auto& c : cases().at("benchmarks")) {
        const auto& b = c.at("benchmark");
        const Benchmark benchmark{b.at("nilai").get<double>(),
                                  b.at("toleransi").is_null() ? 0
                                                              : b.at("toleransi").get<double>()};
        const auto side = benchmark_side(c.at("value").get<double>(), benchmark);
        EXPECT_EQ(side, c.at("side").get<std::string>()) << c.at("name");
        EXPECT_EQ(benchmark_risky(side, c.at("lower_is_better").get<bool>()),
                  c.at("risky").get<bool>())
            << c.at("name");
    }
}

} // namespace
} // namespace fiskora::testing
