#include "print_plugin.hpp"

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
    if (dialog) {
        std::string default_name;
        if (const auto name = call.args.find("defaultName");
            name != call.args.end() && name->is_string()) {
            // A file name only: the folder is the user's choice in the dialog.
            default_name = std::filesystem::path(name->get<std::string>()).filename().string();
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
    const auto it = call.args.find("path");
    if (it == call.args.end() || !it->is_string()) {
        call.respond(Reply::failure("invalid args `path` for command `to_pdf`: expected a string"));
        return true;
    }
    const std::filesystem::path path(it->get<std::string>());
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
