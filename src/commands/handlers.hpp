#pragma once

#include "host/base/args.hpp"
#include "host/base/reply.hpp"
#include "host/base/result.hpp"
#include "src/commands/entity.hpp"
#include "src/db/db_state.hpp"

#include <optional>
#include <vector>

// The command bodies behind the dispatcher.
namespace fiskora::commands {

using Handler = host::Reply (*)(DbState& state, const host::CommandArgs& args);

// Generic entity commands.
host::Reply greet(DbState& state, const host::CommandArgs& args);
host::Reply create_entity(DbState& state, const host::CommandArgs& args);
host::Reply get_entities(DbState& state, const host::CommandArgs& args);
host::Reply get_entity_by_id(DbState& state, const host::CommandArgs& args);
host::Reply get_ticker_with_children(DbState& state, const host::CommandArgs& args);
host::Reply update_entity(DbState& state, const host::CommandArgs& args);
host::Reply delete_entity(DbState& state, const host::CommandArgs& args);
host::Reply hard_delete_entity(DbState& state, const host::CommandArgs& args);
host::Reply restore_entity(DbState& state, const host::CommandArgs& args);
host::Reply get_all_entities_by_type(DbState& state, const host::CommandArgs& args);
host::Reply save_entities(DbState& state, const host::CommandArgs& args);

// Typed commands for tickers, returns, payments and analysis results.
host::Reply create_ticker(DbState& state, const host::CommandArgs& args);
host::Reply get_tickers(DbState& state, const host::CommandArgs& args);
host::Reply get_ticker_by_id(DbState& state, const host::CommandArgs& args);
host::Reply create_spt_tahunan(DbState& state, const host::CommandArgs& args);
host::Reply get_spt_tahunan(DbState& state, const host::CommandArgs& args);
host::Reply create_spt_ppn(DbState& state, const host::CommandArgs& args);
host::Reply get_spt_ppn(DbState& state, const host::CommandArgs& args);
host::Reply create_pembayaran(DbState& state, const host::CommandArgs& args);
host::Reply get_pembayaran(DbState& state, const host::CommandArgs& args);
host::Reply create_analysis_result(DbState& state, const host::CommandArgs& args);
host::Reply get_latest_analysis(DbState& state, const host::CommandArgs& args);

// The four working papers of a ticker as one .xlsx workbook.
host::Reply export_workbook(DbState& state, const host::CommandArgs& args);

// Output invoices of a file into the monthly VAT returns, and taking an import back.
host::Reply import_invoices(DbState& state, const host::CommandArgs& args);
host::Reply undo_invoice_import(DbState& state, const host::CommandArgs& args);
host::Reply read_trial_balance(DbState& state, const host::CommandArgs& args);

// Backups and restore of the whole store.
host::Reply backup_store(DbState& state, const host::CommandArgs& args);
host::Reply list_backups(DbState& state, const host::CommandArgs& args);
host::Reply restore_store(DbState& state, const host::CommandArgs& args);

// The history of every write of a document.
host::Reply get_entity_history(DbState& state, const host::CommandArgs& args);
// How many versions of each document the history keeps (a store setting).
host::Reply get_history_limit(DbState& state, const host::CommandArgs& args);
host::Reply set_history_limit(DbState& state, const host::CommandArgs& args);

// Firm mode: the server's settings, a trial connection, the copy of a store.
host::Reply get_firm_settings(DbState& state, const host::CommandArgs& args);
host::Reply set_firm_settings(DbState& state, const host::CommandArgs& args);
host::Reply test_firm_connection(DbState& state, const host::CommandArgs& args);
host::Reply copy_store(DbState& state, const host::CommandArgs& args);

// Runs body with the required text argument `key`, or fails with its error.
template <class Body>
host::Reply with_text(const host::CommandArgs& args, std::string_view key, Body&& body) {
    auto value = args.text(key);
    return value ? body(value.value()) : host::Reply::failure(value.error());
}

// Replies from repository results.
inline host::Reply to_reply(const Result<Entity>& result) {
    return result ? host::Reply::success(entity_json(result.value()))
                  : host::Reply::failure(result.error());
}
inline host::Reply to_reply(const Result<std::optional<Entity>>& result) {
    return result ? host::Reply::success(entity_json(result.value()))
                  : host::Reply::failure(result.error());
}
inline host::Reply to_reply(const Result<std::vector<Entity>>& result) {
    return result ? host::Reply::success(entity_list_json(result.value()))
                  : host::Reply::failure(result.error());
}
inline host::Reply to_reply(const Result<bool>& result) {
    return result ? host::Reply::success(result.value() ? "true" : "false")
                  : host::Reply::failure(result.error());
}

} // namespace fiskora::commands
