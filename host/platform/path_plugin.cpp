#include "path_plugin.hpp"

#include "host/base/args.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::host {
namespace {

std::string as_json(const std::filesystem::path& p) {
    return nlohmann::json(p.string()).dump();
}

std::string normalized(const std::filesystem::path& p) {
    auto out = p.lexically_normal().string();
    if (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out.empty() ? "." : out;
}

} // namespace

bool PathPlugin::handle(OpCall& call) {
    constexpr std::string_view prefix = "plugin:path|";
    if (call.name.rfind(prefix, 0) != 0) {
        return false;
    }
    const auto op = std::string_view(call.name).substr(prefix.size());
    const CommandArgs args(op, call.args);

    if (op == "join" || op == "resolve") {
        auto paths = args.text_list("paths");
        if (!paths) {
            call.respond(Reply::failure(paths.error()));
            return true;
        }
        std::filesystem::path joined = op == "resolve" ? std::filesystem::current_path() : "";
        for (const auto& part : paths.value()) {
            joined /= part;
        }
        call.respond(Reply::success(nlohmann::json(normalized(joined)).dump()));
        return true;
    }
    if (op == "resolve_directory") {
        const auto dir = args.optional_text("directory");
        const auto it = dir && dir.value() ? directories_.find(*dir.value()) : directories_.end();
        if (it == directories_.end()) {
            call.respond(Reply::failure("unknown path"));
            return true;
        }
        auto out = it->second;
        if (const auto sub = args.optional_text("path");
            sub && sub.value() && !sub.value()->empty()) {
            out /= *sub.value();
        }
        call.respond(Reply::success(as_json(out)));
        return true;
    }
    const auto path = args.text("path");
    if (!path) {
        call.respond(Reply::failure(path.error()));
        return true;
    }
    const std::filesystem::path p(path.value());
    if (op == "normalize") {
        call.respond(Reply::success(nlohmann::json(normalized(p)).dump()));
    } else if (op == "dirname") {
        call.respond(Reply::success(as_json(p.parent_path())));
    } else if (op == "basename") {
        auto base = p.filename().string();
        if (const auto ext = args.optional_text("ext");
            ext && ext.value() && !ext.value()->empty()) {
            const auto& suffix = *ext.value();
            if (base.size() > suffix.size() &&
                base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
                base.resize(base.size() - suffix.size());
            }
        }
        call.respond(Reply::success(nlohmann::json(base).dump()));
    } else if (op == "extname") {
        auto ext = p.extension().string();
        call.respond(ext.empty() ? Reply::failure("no extension")
                                 : Reply::success(nlohmann::json(ext.substr(1)).dump()));
    } else if (op == "is_absolute") {
        call.respond(Reply::success(p.is_absolute() ? "true" : "false"));
    } else {
        return false;
    }
    return true;
}

} // namespace fiskora::host
