#include "path_plugin.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace fiskora::host {
namespace {

std::optional<std::string> string_arg(const nlohmann::json& args, const char* key) {
    const auto it = args.find(key);
    if (it == args.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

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
    auto bad_args = [&](const char* key, const char* expected) {
        call.respond(Reply::failure("invalid args `" + std::string(key) + "` for command `" +
                                    std::string(op) + "`: expected " + expected));
    };

    if (op == "join" || op == "resolve") {
        const auto paths = call.args.find("paths");
        if (paths == call.args.end() || !paths->is_array()) {
            bad_args("paths", "an array of strings");
            return true;
        }
        std::filesystem::path joined = op == "resolve" ? std::filesystem::current_path() : "";
        for (const auto& part : *paths) {
            if (!part.is_string()) {
                bad_args("paths", "an array of strings");
                return true;
            }
            joined /= part.get<std::string>();
        }
        call.respond(Reply::success(nlohmann::json(normalized(joined)).dump()));
        return true;
    }
    if (op == "resolve_directory") {
        const auto dir = string_arg(call.args, "directory");
        const auto it = dir ? directories_.find(*dir) : directories_.end();
        if (it == directories_.end()) {
            call.respond(Reply::failure("unknown path"));
            return true;
        }
        auto out = it->second;
        if (const auto sub = string_arg(call.args, "path"); sub && !sub->empty()) {
            out /= *sub;
        }
        call.respond(Reply::success(as_json(out)));
        return true;
    }
    const auto path = string_arg(call.args, "path");
    if (!path) {
        bad_args("path", "a string");
        return true;
    }
    const std::filesystem::path p(*path);
    if (op == "normalize") {
        call.respond(Reply::success(nlohmann::json(normalized(p)).dump()));
    } else if (op == "dirname") {
        call.respond(Reply::success(as_json(p.parent_path())));
    } else if (op == "basename") {
        auto base = p.filename().string();
        if (const auto ext = string_arg(call.args, "ext");
            ext && !ext->empty() && base.size() > ext->size() &&
            base.compare(base.size() - ext->size(), ext->size(), *ext) == 0) {
            base.resize(base.size() - ext->size());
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
