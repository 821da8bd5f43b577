#include "src/import/import_plan.hpp"

#include "src/export/figures.hpp"
#include "src/import/invoice_rules.hpp"

#include <unordered_set>

namespace fiskora::importing {
namespace {

void count_new(MonthPlan& month, const Invoice& invoice) {
    ++month.new_invoices;
    auto& code = month.codes[invoice.code];
    code[0] += 1;
    code[1] += invoice.dpp;
    code[2] += invoice.dpp_nilai_lain;
    code[3] += invoice.dpp_counted;
    code[4] += invoice.ppn;
    code[5] += invoice.ppnbm;
    month.adds += contribution_of(invoice);
}

nlohmann::json code_previews(const MonthPlan& plan) {
    nlohmann::json codes = nlohmann::json::array();
    for (const auto& [code, sums] : plan.codes) {
        codes.push_back({{"code", code},
                         {"invoices", sums[0]},
                         {"dpp", rupiah(sums[1])},
                         {"dpp_nilai_lain", rupiah(sums[2])},
                         {"dpp_dihitung", rupiah(sums[3])},
                         {"ppn", rupiah(sums[4])},
                         {"ppnbm", rupiah(sums[5])},
                         {"tujuan", destination_of(code)}});
    }
    return codes;
}

// The fields of one month; `has_typed` when a field holds a figure typed by
// hand and the import adds to the month.
nlohmann::json field_previews(const MonthPlan& plan, const MonthEntity* stored,
                              const Contribution& earlier, bool& has_typed) {
    nlohmann::json field_list = nlohmann::json::array();
    for (std::size_t f = 0; f < used_fields; ++f) {
        const auto field = field_path(fields[f]);
        const std::int64_t now =
            stored ? cents(exporting::read_amount(exporting::at_path(stored->document, field))) : 0;
        const std::int64_t before = earlier.amounts[f];
        const std::int64_t typed = now - before;
        const std::int64_t adds = plan.adds.amounts[f];
        if (typed != 0 && plan.new_invoices > 0) {
            has_typed = true;
        }
        field_list.push_back({{"path", field},
                              {"label", fields[f].label},
                              {"stored", rupiah(now)},
                              {"imported_before", rupiah(before)},
                              {"typed", rupiah(typed)},
                              {"import", rupiah(adds)},
                              {"add", rupiah(now + adds)},
                              {"replace", rupiah(before + adds)}});
    }
    return field_list;
}

} // namespace

ImportPlan plan_import(const InvoiceFile& file, std::string_view seller16,
                       const ClientRecords& client) {
    ImportPlan plan;
    plan.keys = invoice_keys(seller16, file.invoices);
    std::unordered_set<std::string_view> seen; // views of plan.keys
    seen.reserve(plan.keys.size());
    for (std::size_t i = 0; i < file.invoices.size(); ++i) {
        const Invoice& invoice = file.invoices[i];
        const std::string& key = plan.keys[i];
        auto& month = plan.months[{invoice.year, invoice.month}];
        month.year = invoice.year;
        month.month = invoice.month;
        const char* status = client.imported_keys.contains(key) ? "sudah diimpor"
                             : seen.contains(key)               ? "ganda dalam berkas"
                                                                : nullptr;
        if (status) {
            ++month.duplicates;
            if (++plan.duplicate_count <= listed_rows) {
                plan.duplicates.push_back({{"where", invoice.where},
                                           {"tanggal", date_text(invoice)},
                                           {"referensi", invoice.reference},
                                           {"pembeli", invoice.buyer_name},
                                           {"status", status}});
            }
            continue;
        }
        seen.insert(key);
        count_new(month, invoice);
        plan.fresh.push_back(i);
    }
    return plan;
}

Contribution imported_before(const ClientRecords& client, const std::string& masa) {
    const auto found = client.imported_by_month.find(masa);
    return found == client.imported_by_month.end() ? Contribution{} : found->second;
}

nlohmann::json month_previews(const ImportPlan& plan, const ClientRecords& client,
                              std::vector<std::string>& typed_months) {
    nlohmann::json month_list = nlohmann::json::array();
    for (const auto& [when, month] : plan.months) {
        const auto masa = exporting::period_key(month.month - 1, month.year);
        const auto rule = dpp_rule(month.year, month.month, 1);
        const auto stored = client.months.find(masa);
        const MonthEntity* entity = stored == client.months.end() ? nullptr : &stored->second;
        bool has_typed = false;
        auto field_list = field_previews(month, entity, imported_before(client, masa), has_typed);
        if (has_typed) {
            typed_months.push_back(masa);
        }
        month_list.push_back({{"masa_pajak", masa},
                              {"tahun", month.year},
                              {"bulan", month.month},
                              {"rule", {{"id", rule.id}, {"text", rule.text}}},
                              {"invoices", month.new_invoices},
                              {"duplicates", month.duplicates},
                              {"exists", entity != nullptr},
                              {"has_typed", has_typed},
                              {"codes", code_previews(month)},
                              {"fields", std::move(field_list)}});
    }
    return month_list;
}

nlohmann::json refused_rows(const InvoiceFile& file) {
    nlohmann::json refused = nlohmann::json::array();
    for (std::size_t i = 0; i < file.refused.size() && i < listed_rows; ++i) {
        refused.push_back({{"where", file.refused[i].where}, {"reason", file.refused[i].reason}});
    }
    return refused;
}

} // namespace fiskora::importing
