#include "src/commands/handlers.hpp"
#include "src/import/invoice_import.hpp"
#include "src/import/trial_balance.hpp"

namespace fiskora::commands {
namespace {

host::Reply json_reply(const Result<nlohmann::json>& result) {
    if (!result) {
        return host::Reply::failure(result.error());
    }
    return host::Reply::success(
        result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

host::Reply import_invoices(DbState& state, const host::CommandArgs& args) {
    auto ticker_id = args.text("tickerId");
    if (!ticker_id) {
        return host::Reply::failure(ticker_id.error());
    }
    auto path = args.text("path");
    if (!path) {
        return host::Reply::failure(path.error());
    }
    auto dry_run = args.optional_bool("dryRun");
    if (!dry_run) {
        return host::Reply::failure(dry_run.error());
    }
    auto mode = args.optional_text("mode");
    if (!mode) {
        return host::Reply::failure(mode.error());
    }
    auto expected = args.optional_text("sha256");
    if (!expected) {
        return host::Reply::failure(expected.error());
    }
    importing::ImportRequest request{ticker_id.value(), path.value(),
                                     dry_run.value().value_or(true), importing::MergeMode::unset,
                                     expected.value()};
    if (mode.value()) {
        if (*mode.value() == "add") {
            request.mode = importing::MergeMode::add;
        } else if (*mode.value() == "replace") {
            request.mode = importing::MergeMode::replace;
        } else {
            return host::Reply::failure(args.error(
                "mode", "expected \"add\" or \"replace\", got \"" + *mode.value() + "\""));
        }
    }
    return json_reply(importing::import_invoices(state, request));
}

host::Reply undo_invoice_import(DbState& state, const host::CommandArgs& args) {
    auto ticker_id = args.text("tickerId");
    if (!ticker_id) {
        return host::Reply::failure(ticker_id.error());
    }
    auto import_id = args.text("importId");
    if (!import_id) {
        return host::Reply::failure(import_id.error());
    }
    return json_reply(importing::undo_invoice_import(state, ticker_id.value(), import_id.value()));
}

host::Reply read_trial_balance(DbState& state, const host::CommandArgs& args) {
    auto ticker_id = args.optional_text("tickerId");
    if (!ticker_id) {
        return host::Reply::failure(ticker_id.error());
    }
    auto path = args.text("path");
    if (!path) {
        return host::Reply::failure(path.error());
    }
    return json_reply(importing::read_trial_balance(state, ticker_id.value(), path.value()));
}

} // namespace fiskora::commands
