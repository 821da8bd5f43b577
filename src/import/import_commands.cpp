#include "src/commands/handlers.hpp"
#include "src/import/invoice_import.hpp"
#include "src/import/trial_balance.hpp"

#include <optional>
#include <string>

// The import commands of the dispatcher's table, declared with the other
// handlers. They live here, beside the imports, because the imports build on
// the repository in src/commands: that folder never includes this one.
namespace fiskora::commands {
namespace {

host::Reply json_reply(const Result<nlohmann::json>& result) {
    if (!result) {
        return host::Reply::failure(result.error());
    }
    return host::Reply::success(
        result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The error of the first argument that could not be read, in the order given.
template <typename... Read> std::optional<std::string> first_fault(const Read&... read) {
    std::optional<std::string> fault;
    const auto check = [&fault](const auto& one) {
        if (!fault && !one) {
            fault = one.error();
        }
    };
    (check(read), ...);
    return fault;
}

Result<importing::MergeMode> merge_mode(const host::CommandArgs& args,
                                        const std::optional<std::string>& mode) {
    if (!mode) {
        return importing::MergeMode::unset;
    }
    if (*mode == "add") {
        return importing::MergeMode::add;
    }
    if (*mode == "replace") {
        return importing::MergeMode::replace;
    }
    return Error{args.error("mode", "expected \"add\" or \"replace\", got \"" + *mode + "\"")};
}

} // namespace

host::Reply import_invoices(DbState& state, const host::CommandArgs& args) {
    const auto ticker_id = args.text("tickerId");
    const auto path = args.text("path");
    const auto dry_run = args.optional_bool("dryRun");
    const auto mode = args.optional_text("mode");
    const auto expected = args.optional_text("sha256");
    if (auto fault = first_fault(ticker_id, path, dry_run, mode, expected)) {
        return host::Reply::failure(std::move(*fault));
    }
    const auto merge = merge_mode(args, mode.value());
    if (!merge) {
        return host::Reply::failure(merge.error());
    }
    const importing::ImportRequest request{ticker_id.value(), path.value(),
                                           dry_run.value().value_or(true), merge.value(),
                                           expected.value()};
    return json_reply(importing::import_invoices(state, request));
}

host::Reply undo_invoice_import(DbState& state, const host::CommandArgs& args) {
    const auto ticker_id = args.text("tickerId");
    const auto import_id = args.text("importId");
    if (auto fault = first_fault(ticker_id, import_id)) {
        return host::Reply::failure(std::move(*fault));
    }
    return json_reply(importing::undo_invoice_import(state, ticker_id.value(), import_id.value()));
}

host::Reply read_trial_balance(DbState& state, const host::CommandArgs& args) {
    const auto ticker_id = args.optional_text("tickerId");
    const auto path = args.text("path");
    if (auto fault = first_fault(ticker_id, path)) {
        return host::Reply::failure(std::move(*fault));
    }
    return json_reply(importing::read_trial_balance(state, ticker_id.value(), path.value()));
}

} // namespace fiskora::commands
