#include "print_plugin.hpp"

#include "host/base/args.hpp"

#include <cmath>
#include <filesystem>

namespace fiskora::host {

PrintableArea printable_area() {
    // WebKit prints 1 CSS pixel as 0.8 pt. One pixel less in height keeps a
    // sheet of exactly this height from spilling onto a second page.
    constexpr double pt_per_mm = 72.0 / 25.4;
    constexpr double css_px_per_pt = 1.0 / 0.8;
    const auto px = [&](double mm) {
        return static_cast<int>(std::floor((mm - 2 * print_margin_mm) * pt_per_mm * css_px_per_pt));
    };
    return {px(297.0), px(210.0) - 1};
}

bool PrintPlugin::handle(OpCall& call) {
    const bool dialog = call.name == "plugin:print|print";
    const bool pdf = call.name == "plugin:print|to_pdf";
    if (!dialog && !pdf) {
        return false;
    }
    if (busy_) {
        call.respond(Reply::failure("Another print is still running"));
        return true;
    }
    const CommandArgs args(dialog ? "print" : "to_pdf", call.args);
    if (dialog) {
        std::string default_name;
        // A name of another type is no reason to refuse printing: the dialog offers none.
        if (const auto name = args.optional_text("defaultName"); name && name.value()) {
            // A file name only: the folder is the user's choice in the dialog.
            default_name = std::filesystem::path(*name.value()).filename().string();
        }
        busy_ = true;
        printer_.with_dialog(default_name, [this, respond = std::move(call.respond)](
                                               std::string error, bool printed) {
            busy_ = false;
            respond(error.empty() ? Reply::success(printed ? "true" : "false")
                                  : Reply::failure(std::move(error)));
        });
        return true;
    }
    const auto given = args.text("path");
    if (!given) {
        call.respond(Reply::failure(args.error("path", "expected a string")));
        return true;
    }
    const std::filesystem::path path(given.value());
    if (!path.is_absolute() || path.filename().empty()) {
        call.respond(
            Reply::failure("The PDF path must be an absolute file path: " + path.string()));
        return true;
    }
    if (!std::filesystem::is_directory(path.parent_path())) {
        call.respond(Reply::failure("Folder not found: " + path.parent_path().string()));
        return true;
    }
    busy_ = true;
    printer_.to_pdf(path.string(), [this, respond = std::move(call.respond),
                                    written = path.string()](std::string error) {
        busy_ = false;
        respond(error.empty() ? Reply::success(nlohmann::json(written).dump(
                                    -1, ' ', false, nlohmann::json::error_handler_t::replace))
                              : Reply::failure(std::move(error)));
    });
    return true;
}

} // namespace fiskora::host
