#include "src/import/invoice_import.hpp"

#include "host/base/logger.hpp"
#include "src/commands/repository.hpp"
#include "src/db/ids.hpp"
#include "src/export/figures.hpp"
#include "src/import/beside.hpp"
#include "src/import/import_file.hpp"
#include "src/import/invoice_file.hpp"
#include "src/import/invoice_rules.hpp"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace fiskora::importing {
namespace {

using commands::Entity;
using commands::EntityChange;
using commands::EntityRemoval;
using commands::EntityUpdate;
using commands::NewEntity;

struct Field {
    const char* path;
    const char* label;
};

constexpr const char* deliveries = "data_keuangan.penyerahan_barang_jasa.";

// The fields of the monthly return that imported invoices fill. The parts of
// the taxable deliveries ("of which": to collectors, not collected or exempt)
// are counted in the total as well.
constexpr std::array<Field, 10> fields = {{
    {"penyerapan_terutang.dpp", "Penyerahan Terutang - DPP"},
    {"penyerapan_terutang.ppn", "Penyerahan Terutang - PPN"},
    {"penyerapan_terutang.ppnbm", "Penyerahan Terutang - PPnBM"},
    {"penyerahaan_tidak_terutang", "Penyerahan Tidak Terutang"},
    {"dipungut_pemungut.dpp", "Dipungut oleh Pemungut - DPP"},
    {"dipungut_pemungut.ppn", "Dipungut oleh Pemungut - PPN"},
    {"dipungut_pemungut.ppnbm", "Dipungut oleh Pemungut - PPnBM"},
    {"tidak_dipungut.dpp", "Tidak Dipungut/Dibebaskan - DPP"},
    {"tidak_dipungut.ppn", "Tidak Dipungut/Dibebaskan - PPN"},
    {"tidak_dipungut.ppnbm", "Tidak Dipungut/Dibebaskan - PPnBM"},
}};
enum FieldIndex : std::size_t {
    taxable_dpp,
    taxable_ppn,
    taxable_ppnbm,
    non_taxable,
    collector_dpp,
    not_collected_dpp = collector_dpp + 3,
};

// Whether the monthly return keeps the deliveries to collectors and those not
// collected or exempt apart. Until it does, codes 07 and 08 count as
// non-taxable deliveries and 02 and 03 only in the taxable total.
constexpr bool return_keeps_parts_apart = false;
constexpr std::size_t used_fields = return_keeps_parts_apart ? fields.size() : 4;

std::string field_path(const Field& field) {
    return std::string(deliveries) + field.path;
}

// What invoices add to a month, field by field (hundredths of a rupiah).
struct Contribution {
    std::array<std::int64_t, fields.size()> amounts{};
    Contribution& operator+=(const Contribution& other) {
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            amounts[i] += other.amounts[i];
        }
        return *this;
    }
};

Contribution contribution_of(const Invoice& invoice) {
    Contribution c;
    const bool not_collected = delivery_of(invoice.code) == Delivery::not_collected;
    if (not_collected && !return_keeps_parts_apart) {
        c.amounts[non_taxable] = invoice.dpp_counted;
        return c;
    }
    const std::array<std::int64_t, 3> amounts = {invoice.dpp_counted, invoice.ppn, invoice.ppnbm};
    for (std::size_t i = 0; i < 3; ++i) {
        c.amounts[taxable_dpp + i] = amounts[i];
        if (return_keeps_parts_apart && not_collected) {
            c.amounts[not_collected_dpp + i] = amounts[i];
        } else if (return_keeps_parts_apart && (invoice.code == "02" || invoice.code == "03")) {
            c.amounts[collector_dpp + i] = amounts[i];
        }
    }
    return c;
}

// Where a code's invoices go, as the preview names it.
const char* destination_of(std::string_view code) {
    if (delivery_of(code) == Delivery::not_collected) {
        return return_keeps_parts_apart ? "Penyerahan Terutang: tidak dipungut/dibebaskan"
                                        : "Penyerahan Tidak Terutang";
    }
    if (return_keeps_parts_apart && (code == "02" || code == "03")) {
        return "Penyerahan Terutang: dipungut oleh pemungut";
    }
    return "Penyerahan Terutang";
}

double rupiah(std::int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}
std::int64_t cents(double rupiah_value) {
    return std::llround(rupiah_value * 100.0);
}

// The stored record of an import names the columns of its invoice rows once:
// the key, the month, the code, then each field's hundredths of a rupiah.
nlohmann::json invoice_columns() {
    nlohmann::json columns = {"key", "masa_pajak", "code"};
    for (std::size_t i = 0; i < used_fields; ++i) {
        columns.push_back(field_path(fields[i]));
    }
    return columns;
}

// Only the first 500 duplicates and refusals are listed; their counts are whole.
constexpr std::size_t listed_rows = 500;

nlohmann::json parse(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}

std::string text_member(const nlohmann::json& document, const char* key) {
    const auto it = document.find(key);
    return it != document.end() && it->is_string() ? it->get<std::string>() : "";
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

struct MonthEntity {
    std::string id;
    nlohmann::json document;
    nlohmann::json metadata;
    std::string updated_at; // the version read: a month changed since is not overwritten
};

struct Loaded {
    std::string client_name;
    std::string client_npwp;
    std::map<std::string, MonthEntity>
        months; // by masa_pajak: the first listed wins, as in the page
    std::unordered_set<std::string> imported_keys;
    std::map<std::string, Contribution> imported_by_month;
};

Result<Loaded> load_client(DbState& state, const std::string& ticker_id) {
    auto ticker = active_client(state, ticker_id);
    if (!ticker) {
        return Error{ticker.error()};
    }
    Loaded loaded;
    const auto identity = parse(ticker.value().data_json);
    if (identity.is_object()) {
        loaded.client_name = text_member(identity, "nama_perusahaan");
        loaded.client_npwp = text_member(identity, "npwp");
    }
    auto monthly = commands::query_entities(state, "spt_ppn", ticker_id, "active");
    if (!monthly) {
        return Error{monthly.error()};
    }
    for (const auto& entity : monthly.value()) {
        auto document = parse(entity.data_json);
        const auto masa = document.is_object() ? text_member(document, "masa_pajak") : "";
        if (masa.empty() || loaded.months.contains(masa)) {
            continue;
        }
        auto metadata = entity.metadata_json ? parse(*entity.metadata_json) : nlohmann::json();
        loaded.months.emplace(masa, MonthEntity{entity.id, std::move(document), std::move(metadata),
                                                entity.updated_at});
    }
    auto records = commands::query_entities(state, import_record_type, ticker_id, "active");
    if (!records) {
        return Error{records.error()};
    }
    for (const auto& entity : records.value()) {
        const auto record = parse(entity.data_json);
        if (!record.is_object() || !record.contains("invoices")) {
            continue;
        }
        // Columns by name, so a record written with other fields still reads.
        std::vector<std::optional<std::size_t>> field_of_column;
        for (const auto& column : record.value("invoice_columns", nlohmann::json::array())) {
            std::optional<std::size_t> index;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (column.is_string() && column.get<std::string>() == field_path(fields[i])) {
                    index = i;
                }
            }
            field_of_column.push_back(index);
        }
        for (const auto& row : record["invoices"]) {
            if (!row.is_array() || row.size() != field_of_column.size() || row.size() < 3 ||
                !row[0].is_string() || !row[1].is_string()) {
                continue;
            }
            loaded.imported_keys.insert(row[0].get<std::string>());
            auto& sum = loaded.imported_by_month[row[1].get<std::string>()];
            for (std::size_t c = 3; c < row.size(); ++c) {
                if (field_of_column[c] && row[c].is_number_integer()) {
                    sum.amounts[*field_of_column[c]] += row[c].get<std::int64_t>();
                }
            }
        }
    }
    return loaded;
}

struct MonthPlan {
    int year = 0, month = 0;
    int new_invoices = 0, duplicates = 0;
    std::map<std::string, std::array<std::int64_t, 6>>
        codes; // count, dpp, dpp nl, counted, ppn, ppnbm
    Contribution adds;
};

const char* mode_name(MergeMode mode) {
    return mode == MergeMode::add ? "add" : mode == MergeMode::replace ? "replace" : nullptr;
}

std::string npwp_shown(const std::string& text) {
    return text.empty() ? "(kosong)" : text;
}

} // namespace

Result<nlohmann::json> import_invoices(DbState& state, const ImportRequest& request) {
    const std::filesystem::path path(request.path);
    const std::string name = path.filename().string();
    if (!path.is_absolute() || name.empty()) {
        return Error{"The invoice file path must be an absolute file path: " + request.path};
    }
    host::logger("fiskora_core::commands")
        ->info("Importing invoices for ticker {} from {}{}", request.ticker_id, path.string(),
               request.dry_run ? " (preview)" : "");
    auto loaded = load_client(state, request.ticker_id);
    if (!loaded) {
        return Error{loaded.error()};
    }
    Loaded& client = loaded.value();
    auto bytes = read_import_file(path, name, max_import_file);
    if (!bytes) {
        return Error{bytes.error()};
    }
    // The digest of a large file costs about as much as parsing it: it is
    // worked out beside the parse, which keeps its own copy of the bytes.
    std::string hash;
    Result<InvoiceFile> read = Error{""};
    run_beside([&] { hash = sha256_hex(bytes.value()); },
               [&] { read = read_invoice_file(bytes.value()); });
    if (request.expected_sha256 && *request.expected_sha256 != hash) {
        return Error{name + ": berkas berubah sejak pratinjau; buka pratinjaunya lagi"};
    }
    if (!read) {
        return Error{name + ": " + read.error()};
    }
    bytes.value().clear();
    bytes.value().shrink_to_fit();
    InvoiceFile& file = read.value();

    const std::string client16 = npwp16(client.client_npwp);
    if (client16.empty()) {
        return Error{name + ": NPWP klien belum diisi dengan benar di Ticker Info (" +
                     npwp_shown(client.client_npwp) +
                     "); faktur hanya diimpor bila NPWP penjualnya sama"};
    }
    const std::string seller16 = npwp16(file.seller_npwp);
    if (seller16.empty()) {
        return Error{name + ": NPWP penjual di berkas tidak terbaca (" +
                     npwp_shown(file.seller_npwp) + ")"};
    }
    if (seller16 != client16) {
        return Error{name + ": berkas ini faktur milik NPWP " + seller16 + ", bukan milik " +
                     (client.client_name.empty() ? std::string("klien ini") : client.client_name) +
                     " (NPWP " + client16 + "); tidak diimpor"};
    }

    std::map<std::pair<int, int>, MonthPlan> months;
    nlohmann::json duplicates = nlohmann::json::array();
    std::size_t duplicate_count = 0;
    const auto keys = invoice_keys(seller16, file.invoices);
    std::unordered_set<std::string_view> seen; // views of `keys`
    seen.reserve(keys.size());
    std::vector<std::pair<std::string_view, const Invoice*>> fresh; // key, invoice
    for (std::size_t i = 0; i < file.invoices.size(); ++i) {
        const Invoice& invoice = file.invoices[i];
        const std::string& key = keys[i];
        auto& month = months[{invoice.year, invoice.month}];
        month.year = invoice.year;
        month.month = invoice.month;
        const char* status = client.imported_keys.contains(key) ? "sudah diimpor"
                             : seen.contains(key)               ? "ganda dalam berkas"
                                                                : nullptr;
        if (status) {
            ++month.duplicates;
            if (++duplicate_count <= listed_rows) {
                duplicates.push_back({{"where", invoice.where},
                                      {"tanggal", date_text(invoice)},
                                      {"referensi", invoice.reference},
                                      {"pembeli", invoice.buyer_name},
                                      {"status", status}});
            }
            continue;
        }
        seen.insert(key);
        ++month.new_invoices;
        auto& code = month.codes[invoice.code];
        code[0] += 1;
        code[1] += invoice.dpp;
        code[2] += invoice.dpp_nilai_lain;
        code[3] += invoice.dpp_counted;
        code[4] += invoice.ppn;
        code[5] += invoice.ppnbm;
        month.adds += contribution_of(invoice);
        fresh.emplace_back(key, &invoice);
    }

    nlohmann::json month_list = nlohmann::json::array();
    std::vector<std::string> typed_months;
    for (const auto& [when, plan] : months) {
        const auto masa = exporting::period_key(plan.month - 1, plan.year);
        const auto rule = dpp_rule(plan.year, plan.month, 1);
        const auto stored = client.months.find(masa);
        const auto earlier_it = client.imported_by_month.find(masa);
        const Contribution earlier =
            earlier_it == client.imported_by_month.end() ? Contribution{} : earlier_it->second;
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
        nlohmann::json field_list = nlohmann::json::array();
        bool has_typed = false;
        for (std::size_t f = 0; f < used_fields; ++f) {
            const auto field = field_path(fields[f]);
            const std::int64_t now = stored == client.months.end()
                                         ? 0
                                         : cents(exporting::read_amount(
                                               exporting::at_path(stored->second.document, field)));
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
        if (has_typed) {
            typed_months.push_back(masa);
        }
        month_list.push_back({{"masa_pajak", masa},
                              {"tahun", plan.year},
                              {"bulan", plan.month},
                              {"rule", {{"id", rule.id}, {"text", rule.text}}},
                              {"invoices", plan.new_invoices},
                              {"duplicates", plan.duplicates},
                              {"exists", stored != client.months.end()},
                              {"has_typed", has_typed},
                              {"codes", std::move(codes)},
                              {"fields", std::move(field_list)}});
    }
    nlohmann::json refused = nlohmann::json::array();
    for (std::size_t i = 0; i < file.refused.size() && i < listed_rows; ++i) {
        refused.push_back({{"where", file.refused[i].where}, {"reason", file.refused[i].reason}});
    }
    nlohmann::json reply = {
        {"file",
         {{"name", name}, {"path", path.string()}, {"sha256", hash}, {"format", file.format}}},
        {"seller_npwp", seller16},
        {"invoice_count", file.invoices.size()},
        {"line_count", file.line_count},
        {"new_count", fresh.size()},
        {"duplicate_count", duplicate_count},
        {"refused_count", file.refused.size()},
        {"months", std::move(month_list)},
        {"duplicates", std::move(duplicates)},
        {"refused", std::move(refused)},
        {"needs_mode", !typed_months.empty()},
        {"written", false},
    };
    if (request.dry_run) {
        return reply;
    }

    if (!file.refused.empty()) {
        const auto& first = file.refused.front();
        return Error{name + ": " + std::to_string(file.refused.size()) +
                     " faktur ditolak, tidak ada yang disimpan (" + first.where + ": " +
                     first.reason + ")"};
    }
    if (fresh.empty()) {
        reply["message"] = "Tidak ada faktur baru: semua faktur di berkas ini sudah diimpor";
        return reply;
    }
    if (!typed_months.empty() && request.mode == MergeMode::unset) {
        std::string list;
        for (const auto& masa : typed_months) {
            list += (list.empty() ? "" : ", ") + masa;
        }
        return Error{name + ": " + list +
                     " sudah berisi angka yang diketik; pilih mode \"add\" (tambahkan) atau "
                     "\"replace\" (ganti)"};
    }

    const std::string import_id = db::new_entity_id();
    const std::string imported_at = db::timestamp_now();
    nlohmann::json paths = nlohmann::json::array();
    for (std::size_t f = 0; f < used_fields; ++f) {
        paths.push_back(field_path(fields[f]));
    }
    const nlohmann::json source = {
        {"import_id", import_id},
        {"file_name", name},
        {"sha256", hash},
        {"imported_at", imported_at},
        {"mode", mode_name(request.mode) ? mode_name(request.mode) : "add"},
        {"fields", paths}};
    std::vector<EntityChange> changes;
    nlohmann::json record_months = nlohmann::json::array();
    for (const auto& [when, plan] : months) {
        if (plan.new_invoices == 0) {
            continue;
        }
        const auto masa = exporting::period_key(plan.month - 1, plan.year);
        const auto stored = client.months.find(masa);
        const bool exists = stored != client.months.end();
        nlohmann::json document =
            exists ? stored->second.document : blank_month(masa, request.ticker_id);
        const auto earlier_it = client.imported_by_month.find(masa);
        const Contribution earlier =
            earlier_it == client.imported_by_month.end() ? Contribution{} : earlier_it->second;
        for (std::size_t f = 0; f < used_fields; ++f) {
            const auto field = field_path(fields[f]);
            const std::int64_t now =
                cents(exporting::read_amount(exporting::at_path(document, field)));
            const std::int64_t base = request.mode == MergeMode::replace ? earlier.amounts[f] : now;
            const std::int64_t value = base + plan.adds.amounts[f];
            if (value == now && exporting::at_path(document, field)) {
                continue; // untouched, kept exactly as stored
            }
            if (!set_path(document, field, rupiah(value))) {
                return Error{name + ": dokumen " + masa +
                             " tersimpan tidak lengkap; tidak ada yang disimpan"};
            }
        }
        nlohmann::json metadata = exists && stored->second.metadata.is_object()
                                      ? stored->second.metadata
                                      : nlohmann::json::object();
        if (!metadata["impor_faktur"].is_array()) {
            metadata["impor_faktur"] = nlohmann::json::array();
        }
        metadata["impor_faktur"].push_back(source);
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
    nlohmann::json invoices = nlohmann::json::array();
    for (const auto& [key, invoice] : fresh) {
        const auto c = contribution_of(*invoice);
        nlohmann::json row = {key, exporting::period_key(invoice->month - 1, invoice->year),
                              invoice->code};
        for (std::size_t f = 0; f < used_fields; ++f) {
            row.push_back(c.amounts[f]);
        }
        invoices.push_back(std::move(row));
    }
    changes.push_back(NewEntity{import_record_type,
                                request.ticker_id,
                                {{"import_id", import_id},
                                 {"file_name", name},
                                 {"sha256", hash},
                                 {"format", file.format},
                                 {"imported_at", imported_at},
                                 {"mode", source["mode"]},
                                 {"seller_npwp", seller16},
                                 {"invoice_columns", invoice_columns()},
                                 {"invoices", std::move(invoices)},
                                 {"months", std::move(record_months)}}});
    auto saved = commands::apply_entity_changes(state, changes);
    if (!saved) {
        return Error{name + ": " + saved.error()};
    }
    nlohmann::json entities = nlohmann::json::array();
    for (std::size_t i = 0; i + 1 < saved.value().size(); ++i) {
        entities.push_back(nlohmann::json::parse(commands::entity_json(saved.value()[i])));
    }
    reply["written"] = true;
    reply["import_id"] = import_id;
    reply["mode"] = source["mode"];
    reply["entities"] = std::move(entities);
    host::logger("fiskora_core::commands")
        ->info("Imported {} invoices from {} into {} months", fresh.size(), name,
               reply["entities"].size());
    return reply;
}

Result<nlohmann::json> undo_invoice_import(DbState& state, const std::string& ticker_id,
                                           const std::string& import_id) {
    auto records = commands::query_entities(state, import_record_type, ticker_id, "active");
    if (!records) {
        return Error{records.error()};
    }
    const Entity* record_entity = nullptr;
    nlohmann::json record;
    for (const auto& entity : records.value()) {
        auto document = parse(entity.data_json);
        if (document.is_object() && text_member(document, "import_id") == import_id) {
            record_entity = &entity;
            record = std::move(document);
            break;
        }
    }
    if (!record_entity) {
        return Error{"Impor tidak ditemukan atau sudah diurungkan"};
    }
    auto monthly = commands::query_entities(state, "spt_ppn", ticker_id, "active");
    if (!monthly) {
        return Error{monthly.error()};
    }
    std::vector<EntityChange> changes;
    for (const auto& month : record["months"]) {
        const auto masa = text_member(month, "masa_pajak");
        const Entity* current = nullptr;
        for (const auto& entity : monthly.value()) {
            if (month["entity_id"].is_string()) {
                if (entity.id == month["entity_id"].get<std::string>()) {
                    current = &entity;
                }
            } else if (entity.metadata_json &&
                       entity.metadata_json->find(import_id) != std::string::npos &&
                       text_member(parse(entity.data_json), "masa_pajak") == masa) {
                const auto metadata = parse(*entity.metadata_json);
                for (const auto& source : metadata.value("impor_faktur", nlohmann::json::array())) {
                    if (source.is_object() && text_member(source, "import_id") == import_id) {
                        current = &entity;
                    }
                }
            }
            if (current) {
                break;
            }
        }
        if (!current || parse(current->data_json) != month["after"]) {
            return Error{masa + " sudah diubah setelah impor; impor tidak dapat diurungkan"};
        }
        if (month["entity_id"].is_string()) {
            changes.push_back(EntityUpdate{current->id, month["before"],
                                           month["before_metadata"].is_null()
                                               ? nlohmann::json::object()
                                               : month["before_metadata"],
                                           current->updated_at});
        } else {
            changes.push_back(EntityRemoval{current->id});
        }
    }
    changes.push_back(EntityRemoval{record_entity->id});
    auto saved = commands::apply_entity_changes(state, changes);
    if (!saved) {
        return Error{saved.error()};
    }
    nlohmann::json entities = nlohmann::json::array();
    for (std::size_t i = 0; i + 1 < saved.value().size(); ++i) {
        entities.push_back(nlohmann::json::parse(commands::entity_json(saved.value()[i])));
    }
    host::logger("fiskora_core::commands")
        ->info("Import {} taken back ({} months)", import_id, entities.size());
    return nlohmann::json{{"import_id", import_id}, {"entities", std::move(entities)}};
}

} // namespace fiskora::importing
