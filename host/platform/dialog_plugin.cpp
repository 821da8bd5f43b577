#include "dialog_plugin.hpp"

#include "host/base/args.hpp"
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

// The plugin's own short refusal for a member of the wrong type.
constexpr std::string_view expected_text = "expected a string";
constexpr std::string_view expected_filters = "expected a list of {name, extensions}";

// An optional text member: empty when absent or null.
Result<std::string> text_or_empty(const CommandArgs& args, std::string_view key) {
    auto text = args.optional_text(key);
    if (!text) {
        return Error{args.error(key, expected_text)};
    }
    return text.value().value_or("");
}

constexpr FieldShape filter_fields[] = {{"name", FieldKind::text, true},
                                        {"extensions", FieldKind::any, true}};
constexpr RecordShape filter_shape{"FileFilter", filter_fields};

Result<std::vector<FileFilter>> read_filters(const CommandArgs& args) {
    const Error refused{args.error("filters", expected_filters)};
    auto list = args.optional_array("filters");
    if (!list) {
        return refused;
    }
    std::vector<FileFilter> filters;
    if (list.value() == nullptr) {
        return filters;
    }
    for (const auto& entry : *list.value()) {
        auto record = to_record(entry, filter_shape);
        if (!record || !record.value()["extensions"].is_array()) {
            return refused;
        }
        FileFilter filter{record.value()["name"].get<std::string>(), {}};
        for (const auto& item : record.value()["extensions"]) {
            auto extension = to_text(item);
            if (!extension || extension.value().empty()) {
                return refused;
            }
            filter.extensions.push_back(std::move(extension.value()));
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

// The request the page asked for, or the first refusal.
Result<FileDialogRequest> read_request(FileDialogKind kind, const CommandArgs& args) {
    FileDialogRequest request;
    request.kind = kind;
    auto title = text_or_empty(args, "title");
    if (!title) {
        return Error{title.error()};
    }
    request.title = std::move(title.value());
    if (kind == FileDialogKind::save) {
        auto name = text_or_empty(args, "defaultName");
        if (!name) {
            return Error{name.error()};
        }
        request.default_name = std::move(name.value());
    }
    auto filters = read_filters(args);
    if (!filters) {
        return Error{filters.error()};
    }
    request.filters = std::move(filters.value());
    return request;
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
    FileDialogKind kind;
    std::string_view op;
    if (call.name == "plugin:dialog|save") {
        kind = FileDialogKind::save;
        op = "save";
    } else if (call.name == "plugin:dialog|open") {
        kind = FileDialogKind::open;
        op = "open";
    } else {
        return false;
    }
    auto read = read_request(kind, CommandArgs(op, call.args));
    if (!read) {
        call.respond(Reply::failure(read.error()));
        return true;
    }
    auto request = std::move(read.value());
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
