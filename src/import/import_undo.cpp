#include "src/import/invoice_import.hpp"

#include "host/base/logger.hpp"
#include "src/commands/repository.hpp"
#include "src/import/client_records.hpp"

#include <vector>

namespace fiskora::importing {

using commands::Entity;
using commands::EntityChange;
using commands::EntityRemoval;
using commands::EntityUpdate;

namespace {

// The month as the import left it: the entity it updated, or the one it made
// (which carries the import's entry in its metadata).
const Entity* month_written(const nlohmann::json& month, const std::string& masa,
                            const std::vector<Entity>& monthly, const std::string& import_id) {
    for (const auto& entity : monthly) {
        if (month["entity_id"].is_string()) {
            if (entity.id == month["entity_id"].get<std::string>()) {
                return &entity;
            }
            continue;
        }
        if (!entity.metadata_json || entity.metadata_json->find(import_id) == std::string::npos ||
            text_member(parse_document(entity.data_json), "masa_pajak") != masa) {
            continue;
        }
        const auto metadata = parse_document(*entity.metadata_json);
        for (const auto& source : metadata.value("impor_faktur", nlohmann::json::array())) {
            if (source.is_object() && text_member(source, "import_id") == import_id) {
                return &entity;
            }
        }
    }
    return nullptr;
}

} // namespace

Result<nlohmann::json> undo_invoice_import(DbState& state, const std::string& ticker_id,
                                           const std::string& import_id) {
    auto records = commands::query_entities(state, import_record_type, ticker_id, "active");
    if (!records) {
        return Error{records.error()};
    }
    const Entity* record_entity = nullptr;
    nlohmann::json record;
    for (const auto& entity : records.value()) {
        auto document = parse_document(entity.data_json);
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
        const Entity* current = month_written(month, masa, monthly.value(), import_id);
        if (!current || parse_document(current->data_json) != month["after"]) {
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
    auto entities = written_months(saved.value());
    host::logger("fiskora_core::commands")
        ->info("Import {} taken back ({} months)", import_id, entities.size());
    return nlohmann::json{{"import_id", import_id}, {"entities", std::move(entities)}};
}

} // namespace fiskora::importing
