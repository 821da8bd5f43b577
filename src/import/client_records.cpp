#include "src/import/client_records.hpp"

#include "src/commands/repository.hpp"
#include "src/import/import_file.hpp"
#include "src/import/invoice_import.hpp"

#include <optional>

namespace fiskora::importing {
namespace {

// What the invoice rows of one stored record added, month by month.
void add_record(const nlohmann::json& record, ClientRecords& loaded) {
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

} // namespace

nlohmann::json parse_document(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}

std::string text_member(const nlohmann::json& document, const char* key) {
    const auto it = document.find(key);
    return it != document.end() && it->is_string() ? it->get<std::string>() : "";
}

Result<ClientRecords> load_client(DbState& state, const std::string& ticker_id) {
    auto ticker = active_client(state, ticker_id);
    if (!ticker) {
        return Error{ticker.error()};
    }
    ClientRecords loaded;
    const auto identity = parse_document(ticker.value().data_json);
    if (identity.is_object()) {
        loaded.client_name = text_member(identity, "nama_perusahaan");
        loaded.client_npwp = text_member(identity, "npwp");
    }
    auto monthly = commands::query_entities(state, "spt_ppn", ticker_id, "active");
    if (!monthly) {
        return Error{monthly.error()};
    }
    for (const auto& entity : monthly.value()) {
        auto document = parse_document(entity.data_json);
        const auto masa = document.is_object() ? text_member(document, "masa_pajak") : "";
        if (masa.empty() || loaded.months.contains(masa)) {
            continue;
        }
        auto metadata =
            entity.metadata_json ? parse_document(*entity.metadata_json) : nlohmann::json();
        loaded.months.emplace(masa, MonthEntity{entity.id, std::move(document), std::move(metadata),
                                                entity.updated_at});
    }
    auto records = commands::query_entities(state, import_record_type, ticker_id, "active");
    if (!records) {
        return Error{records.error()};
    }
    for (const auto& entity : records.value()) {
        const auto record = parse_document(entity.data_json);
        if (!record.is_object() || !record.contains("invoices")) {
            continue;
        }
        add_record(record, loaded);
    }
    return loaded;
}

nlohmann::json written_months(const std::vector<commands::Entity>& saved) {
    nlohmann::json entities = nlohmann::json::array();
    for (std::size_t i = 0; i + 1 < saved.size(); ++i) {
        entities.push_back(nlohmann::json::parse(commands::entity_json(saved[i])));
    }
    return entities;
}

} // namespace fiskora::importing
