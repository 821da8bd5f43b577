#include "src/import/import_write.hpp"

#include "host/base/logger.hpp"
#include "src/commands/repository.hpp"
#include "src/db/ids.hpp"
#include "src/export/figures.hpp"

#include <string_view>
#include <vector>

namespace fiskora::importing {
namespace {

using commands::EntityChange;
using commands::EntityUpdate;
using commands::NewEntity;

const char* mode_name(MergeMode mode) {
    return mode == MergeMode::replace ? "replace" : "add";
}

// A new month as the page makes one: every amount 0, owned by the client's id.
nlohmann::json blank_month(const std::string& masa, const std::string& ticker_id) {
    return {{"masa_pajak", masa},
            {"status_spt", "NORMAL"},
            {"identitas_pkp", {{"ticker", ticker_id}, {"klu", ""}}},
            {"data_keuangan",
             {{"penyerahan_barang_jasa",
               {{"penyerapan_terutang", {{"dpp", 0}, {"ppn", 0}, {"ppnbm", 0}}},
                {"penyerahaan_tidak_terutang", 0}}},
              {"perolehan_barang_jasa",
               {{"pajak_masukan_dapat_dikreditkan", {{"dpp", 0}, {"ppn", 0}}},
                {"pajak_masukan_tidak_dikreditkan", {{"dpp", 0}, {"ppn", 0}, {"ppnbm", 0}}},
                {"pembelian_tidak_terutang", 0}}},
              {"perhitungan_kurang_lebih_bayar",
               {{"ppn_kurang_bayar", 0}, {"ppn_lebih_bayar", 0}, {"selisih_pembetulan", 0}}}}}};
}

// Sets a dotted path; false when it runs through something that is not an object.
bool set_path(nlohmann::json& document, std::string_view dotted, double value) {
    nlohmann::json* node = &document;
    while (true) {
        if (!node->is_object()) {
            return false;
        }
        const auto dot = dotted.find('.');
        const std::string key(dotted.substr(0, dot));
        if (dot == dotted.npos) {
            (*node)[key] = value;
            return true;
        }
        node = &(*node)[key];
        if (node->is_null()) {
            *node = nlohmann::json::object();
        }
        dotted.remove_prefix(dot + 1);
    }
}

// The import's own entry in each month's metadata.
nlohmann::json source_entry(const std::string& import_id, const std::string& imported_at,
                            const ImportSource& source, MergeMode mode) {
    nlohmann::json paths = nlohmann::json::array();
    for (std::size_t f = 0; f < used_fields; ++f) {
        paths.push_back(field_path(fields[f]));
    }
    return {{"import_id", import_id},     {"file_name", source.name}, {"sha256", source.sha256},
            {"imported_at", imported_at}, {"mode", mode_name(mode)},  {"fields", paths}};
}

// The month's figures with the import's: added to what is stored, or in
// place of what earlier imports added (the typed part kept either way).
// False when the stored document has no room for a field.
bool add_to_month(nlohmann::json& document, const MonthPlan& plan, const Contribution& earlier,
                  MergeMode mode) {
    for (std::size_t f = 0; f < used_fields; ++f) {
        const auto field = field_path(fields[f]);
        const std::int64_t now = cents(exporting::read_amount(exporting::at_path(document, field)));
        const std::int64_t base = mode == MergeMode::replace ? earlier.amounts[f] : now;
        const std::int64_t value = base + plan.adds.amounts[f];
        if (value == now && exporting::at_path(document, field)) {
            continue; // untouched, kept exactly as stored
        }
        if (!set_path(document, field, rupiah(value))) {
            return false;
        }
    }
    return true;
}

// The changes to the months the import adds to; `record_months` gets each
// month as it was before and after.
Result<std::vector<EntityChange>>
month_changes(const ImportRequest& request, const ImportSource& source, const ClientRecords& client,
              const ImportPlan& plan, const nlohmann::json& entry, nlohmann::json& record_months) {
    std::vector<EntityChange> changes;
    for (const auto& [when, month] : plan.months) {
        if (month.new_invoices == 0) {
            continue;
        }
        const auto masa = exporting::period_key(month.month - 1, month.year);
        const auto stored = client.months.find(masa);
        const bool exists = stored != client.months.end();
        nlohmann::json document =
            exists ? stored->second.document : blank_month(masa, request.ticker_id);
        if (!add_to_month(document, month, imported_before(client, masa), request.mode)) {
            return Error{source.name + ": dokumen " + masa +
                         " tersimpan tidak lengkap; tidak ada yang disimpan"};
        }
        nlohmann::json metadata = exists && stored->second.metadata.is_object()
                                      ? stored->second.metadata
                                      : nlohmann::json::object();
        if (!metadata["impor_faktur"].is_array()) {
            metadata["impor_faktur"] = nlohmann::json::array();
        }
        metadata["impor_faktur"].push_back(entry);
        record_months.push_back(
            {{"masa_pajak", masa},
             {"entity_id", exists ? nlohmann::json(stored->second.id) : nlohmann::json()},
             {"before", exists ? stored->second.document : nlohmann::json()},
             {"before_metadata", exists ? stored->second.metadata : nlohmann::json()},
             {"after", document}});
        if (exists) {
            changes.push_back(EntityUpdate{stored->second.id, std::move(document),
                                           std::move(metadata), stored->second.updated_at});
        } else {
            changes.push_back(
                NewEntity{"spt_ppn", request.ticker_id, std::move(document), std::move(metadata)});
        }
    }
    return changes;
}

// One row a new invoice: its key, month and code, then what it adds to each field.
nlohmann::json invoice_rows(const ImportSource& source, const ImportPlan& plan) {
    nlohmann::json invoices = nlohmann::json::array();
    for (const std::size_t i : plan.fresh) {
        const Invoice& invoice = source.file.invoices[i];
        const auto c = contribution_of(invoice);
        nlohmann::json row = {plan.keys[i], exporting::period_key(invoice.month - 1, invoice.year),
                              invoice.code};
        for (std::size_t f = 0; f < used_fields; ++f) {
            row.push_back(c.amounts[f]);
        }
        invoices.push_back(std::move(row));
    }
    return invoices;
}

} // namespace

Result<nlohmann::json> write_import(DbState& state, const ImportRequest& request,
                                    const ImportSource& source, const ClientRecords& client,
                                    const ImportPlan& plan, nlohmann::json reply) {
    const std::string import_id = db::new_entity_id();
    const std::string imported_at = db::timestamp_now();
    const auto entry = source_entry(import_id, imported_at, source, request.mode);
    nlohmann::json record_months = nlohmann::json::array();
    auto changes = month_changes(request, source, client, plan, entry, record_months);
    if (!changes) {
        return Error{changes.error()};
    }
    changes.value().push_back(NewEntity{import_record_type,
                                        request.ticker_id,
                                        {{"import_id", import_id},
                                         {"file_name", source.name},
                                         {"sha256", source.sha256},
                                         {"format", source.file.format},
                                         {"imported_at", imported_at},
                                         {"mode", entry["mode"]},
                                         {"seller_npwp", source.seller16},
                                         {"invoice_columns", invoice_columns()},
                                         {"invoices", invoice_rows(source, plan)},
                                         {"months", std::move(record_months)}}});
    auto saved = commands::apply_entity_changes(state, changes.value());
    if (!saved) {
        return Error{source.name + ": " + saved.error()};
    }
    reply["written"] = true;
    reply["import_id"] = import_id;
    reply["mode"] = entry["mode"];
    reply["entities"] = written_months(saved.value());
    host::logger("fiskora_core::commands")
        ->info("Imported {} invoices from {} into {} months", plan.fresh.size(), source.name,
               reply["entities"].size());
    return reply;
}

} // namespace fiskora::importing
