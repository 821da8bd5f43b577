#include "opener_plugin.hpp"

#include "permissions.hpp"

#include <filesystem>

namespace fiskora::host {

std::string OpenerPlugin::open_url(const std::string& url) {
    if (!opener_url_allowed(url)) {
        return "Not allowed to open url " + url;
    }
    return launcher_(url);
}

bool OpenerPlugin::handle(OpCall& call) {
    if (call.name == "plugin:opener|open_url") {
        const auto url = call.args.find("url");
        if (url == call.args.end() || !url->is_string()) {
            call.respond(Reply::failure("invalid args `url` for command `open_url`: expected a "
                                        "string"));
            return true;
        }
        auto error = open_url(url->get<std::string>());
        call.respond(error.empty() ? Reply::success("null") : Reply::failure(std::move(error)));
        return true;
    }
    if (call.name == "plugin:opener|reveal_item_in_dir") {
        const auto path = call.args.find("path");
        if (path == call.args.end() || !path->is_string()) {
            call.respond(Reply::failure("invalid args `path` for command `reveal_item_in_dir`: "
                                        "expected a string"));
            return true;
        }
        const std::filesystem::path item(path->get<std::string>());
        if (!item.is_absolute() || !std::filesystem::exists(item)) {
            call.respond(Reply::failure("Path not found: " + item.string()));
            return true;
        }
        auto error = launcher_("file://" + item.parent_path().string());
        call.respond(error.empty() ? Reply::success("null") : Reply::failure(std::move(error)));
        return true;
    }
    return false;
}

} // namespace fiskora::host
