#include "dispatcher.hpp"

#include "src/commands/handlers.hpp"

#include <array>
#include <exception>
#include <string>
#include <utility>

namespace fiskora::commands {
namespace {

constexpr std::array<std::pair<std::string_view, Handler>, 36> command_table = {{
    {"greet", greet},
    {"create_entity", create_entity},
    {"get_entities", get_entities},
    {"get_entity_by_id", get_entity_by_id},
    {"get_ticker_with_children", get_ticker_with_children},
    {"update_entity", update_entity},
    {"delete_entity", delete_entity},
    {"hard_delete_entity", hard_delete_entity},
    {"create_ticker", create_ticker},
    {"get_tickers", get_tickers},
    {"get_ticker_by_id", get_ticker_by_id},
    {"create_spt_tahunan", create_spt_tahunan},
    {"get_spt_tahunan", get_spt_tahunan},
    {"create_spt_ppn", create_spt_ppn},
    {"get_spt_ppn", get_spt_ppn},
    {"create_pembayaran", create_pembayaran},
    {"get_pembayaran", get_pembayaran},
    {"create_analysis_result", create_analysis_result},
    {"get_latest_analysis", get_latest_analysis},
    {"get_all_entities_by_type", get_all_entities_by_type},
    {"save_entities", save_entities},
    {"export_workbook", export_workbook},
    {"import_invoices", import_invoices},
    {"undo_invoice_import", undo_invoice_import},
    {"read_trial_balance", read_trial_balance},
    {"backup_store", backup_store},
    {"list_backups", list_backups},
    {"restore_store", restore_store},
    {"get_entity_history", get_entity_history},
    {"restore_entity", restore_entity},
    {"get_history_limit", get_history_limit},
    {"set_history_limit", set_history_limit},
    {"get_firm_settings", get_firm_settings},
    {"set_firm_settings", set_firm_settings},
    {"test_firm_connection", test_firm_connection},
    {"copy_store", copy_store},
}};

} // namespace

const std::vector<std::string_view>& command_names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const auto& [name, handler] : command_table) {
            list.push_back(name);
        }
        return list;
    }();
    return names;
}

host::Reply dispatch(DbState& state, std::string_view name, const nlohmann::json& args) {
    for (const auto& [command, handler] : command_table) {
        if (command != name) {
            continue;
        }
        // Before anything copies or writes the arguments: those steps recurse.
        if (auto refused = host::nesting_error(command, args)) {
            return host::Reply::failure(std::move(*refused));
        }
        try {
            return handler(state, host::CommandArgs(command, args));
        } catch (const std::exception& e) {
            return host::Reply::failure(e.what());
        } catch (...) {
            return host::Reply::failure("command " + std::string(name) + " failed");
        }
    }
    return host::Reply::failure("Command " + std::string(name) + " not found");
}

} // namespace fiskora::commands
