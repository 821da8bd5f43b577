#include "dialog_plugin.hpp"

#include "host/base/private_files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fiskora::host {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Reads the optional text member `key`; an error text when it is present but no text.
std::optional<std::string> read_text(const nlohmann::json& args, const char* key,
                                     const std::string& op, std::string& value) {
    const auto it = args.find(key);
    if (it == args.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        return "invalid args `" + std::string(key) + "` for command `" + op +
               "`: expected a string";
    }
    value = it->get<std::string>();
    return std::nullopt;
}

std::optional<std::string> read_filters(const nlohmann::json& args, const std::string& op,
                                        std::vector<FileFilter>& filters) {
    const auto it = args.find("filters");
    if (it == args.end() || it->is_null()) {
        return std::nullopt;
    }
    const std::string error =
        "invalid args `filters` for command `" + op + "`: expected a list of {name, extensions}";
    if (!it->is_array()) {
        return error;
    }
    for (const auto& entry : *it) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("extensions") || !entry["extensions"].is_array()) {
            return error;
        }
        FileFilter filter{entry["name"].get<std::string>(), {}};
        for (const auto& extension : entry["extensions"]) {
            if (!extension.is_string() || extension.get<std::string>().empty()) {
                return error;
            }
            filter.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(filter));
    }
    return std::nullopt;
}

} // namespace

std::string with_filter_extension(const std::string& path, const std::vector<FileFilter>& filters) {
    if (filters.empty() || filters.front().extensions.empty()) {
        return path;
    }
    const auto extension = lower(std::filesystem::path(path).extension().string());
    for (const auto& filter : filters) {
        for (const auto& allowed : filter.extensions) {
            if (extension == "." + lower(allowed) || allowed == "*") {
                return path;
            }
        }
    }
    return path + "." + filters.front().extensions.front();
}

DialogPlugin::DialogPlugin(FileDialogRunner runner, std::filesystem::path memory_file,
                           OverwriteQuestion ask_overwrite)
    : runner_(std::move(runner)), ask_overwrite_(std::move(ask_overwrite)),
      memory_file_(std::move(memory_file)) {
    if (memory_file_.empty()) {
        return;
    }
    std::ifstream in(memory_file_, std::ios::binary);
    std::string folder{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (std::filesystem::path(folder).is_absolute()) {
        last_folder_ = std::move(folder);
    }
}

void DialogPlugin::remember(std::string folder) {
    if (folder == last_folder_) {
        return;
    }
    last_folder_ = std::move(folder);
    if (memory_file_.empty()) {
        return;
    }
    // Written beside and renamed: a crash leaves the old folder or the new one, never half.
    // Losing it costs only the dialog's starting folder, so a failure is not reported.
    std::error_code ec;
    (void)make_private_folder(memory_file_.parent_path());
    auto temporary = memory_file_;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << last_folder_;
        if (!out.flush()) {
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, memory_file_, ec);
}

bool DialogPlugin::handle(OpCall& call) {
    FileDialogRequest request;
    std::string op;
    if (call.name == "plugin:dialog|save") {
        request.kind = FileDialogKind::save;
        op = "save";
    } else if (call.name == "plugin:dialog|open") {
        request.kind = FileDialogKind::open;
        op = "open";
    } else {
        return false;
    }
    auto error = read_text(call.args, "title", op, request.title);
    if (!error && request.kind == FileDialogKind::save) {
        error = read_text(call.args, "defaultName", op, request.default_name);
    }
    if (!error) {
        error = read_filters(call.args, op, request.filters);
    }
    if (error) {
        call.respond(Reply::failure(*error));
        return true;
    }
    if (request.title.empty()) {
        request.title = request.kind == FileDialogKind::save ? "Simpan" : "Buka";
    }
    // A name like "a/b" would escape the folder the user looks at.
    request.default_name = std::filesystem::path(request.default_name).filename().string();
    if (!last_folder_.empty() && std::filesystem::is_directory(last_folder_)) {
        request.start_folder = last_folder_;
    }
    show(std::move(request), std::move(call.respond));
    return true;
}

void DialogPlugin::show(FileDialogRequest request, std::function<void(Reply)> respond) {
    runner_(request, [this, request,
                      respond = std::move(respond)](std::optional<std::string> chosen) mutable {
        if (!chosen) {
            respond(Reply::success("null"));
            return;
        }
        const bool saving = request.kind == FileDialogKind::save;
        auto path = saving ? with_filter_extension(*chosen, request.filters) : *chosen;
        std::error_code ec;
        if (saving && path != *chosen && std::filesystem::exists(path, ec) && ask_overwrite_ &&
            !ask_overwrite_(path)) {
            // Back to the dialog, with the full name it now knows exists.
            const std::filesystem::path full(path);
            request.default_name = full.filename().string();
            request.start_folder = full.parent_path().string();
            show(std::move(request), std::move(respond));
            return;
        }
        remember(std::filesystem::path(path).parent_path().string());
        respond(Reply::success(
            nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    });
}

} // namespace fiskora::host
