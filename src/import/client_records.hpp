#pragma once

#include "host/base/result.hpp"
#include "src/commands/entity.hpp"
#include "src/db/db_state.hpp"
#include "src/import/month_fields.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

// What the store holds of a client that an invoice import reads: its monthly
// returns and what earlier imports added to them.
namespace fiskora::importing {

struct MonthEntity {
    std::string id;
    nlohmann::json document;
    nlohmann::json metadata;
    std::string updated_at; // the version read: a month changed since is not overwritten
};

struct ClientRecords {
    std::string client_name;
    std::string client_npwp;
    std::map<std::string, MonthEntity>
        months; // by masa_pajak: the first listed wins, as in the page
    std::unordered_set<std::string> imported_keys;
    std::map<std::string, Contribution> imported_by_month;
};

// The active client's identity, months and earlier imports.
Result<ClientRecords> load_client(DbState& state, const std::string& ticker_id);

// A stored document; a discarded value when the text is not JSON.
nlohmann::json parse_document(const std::string& text);

// A string member of an object, or "" when there is none.
std::string text_member(const nlohmann::json& document, const char* key);

// The entities a write gave back, as the page reads them, without the last
// (the record of the import itself).
nlohmann::json written_months(const std::vector<commands::Entity>& saved);

} // namespace fiskora::importing
