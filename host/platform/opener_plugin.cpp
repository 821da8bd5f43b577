/*
 * Hands addresses and folders to the system's default handlers for the page. Both operations reply
 * with null on success or with an error text, where an empty text means success. `open_url` holds
 * the address check, so page calls and host calls pass the same one.
 */
#include "opener_plugin.hpp"

#include "permissions.hpp"

#include "host/base/args.hpp"

#include <filesystem>

namespace fiskora::host {

std::string OpenerPlugin::open_url(const std::string& url) {
    if (!opener_url_allowed(url)) {
        return "Not allowed to open url " + url;
    }
    return system_.open_uri(url);
}

bool OpenerPlugin::handle(OpCall& call) {
    if (call.name == "plugin:opener|open_url") {
        auto url = CommandArgs("open_url", call.args).text("url");
        // A missing or unusable argument becomes the reply's error text, and nothing is opened.
        auto error = url ? open_url(url.value()) : url.error();
        call.respond(error.empty() ? Reply::success("null") : Reply::failure(std::move(error)));
        return true;
    }
    if (call.name == "plugin:opener|reveal_item_in_dir") {
        auto path = CommandArgs("reveal_item_in_dir", call.args).text("path");
        if (!path) {
            call.respond(Reply::failure(path.error()));
            return true;
        }
        const std::filesystem::path item(path.value());
        std::error_code ec;
        // With the error code, `exists` returns false on a failed lookup instead of throwing, so
        // an unreadable path is also reported as not found.
        if (!item.is_absolute() || !std::filesystem::exists(item, ec)) {
            call.respond(Reply::failure("Path not found: " + item.string()));
            return true;
        }
        // For "/home/a/b.pdf" this opens "/home/a"; the file itself is neither opened nor
        // selected.
        auto folder = system_.file_uri(item.parent_path());
        auto error = folder ? system_.open_uri(folder.value()) : folder.error();
        call.respond(error.empty() ? Reply::success("null") : Reply::failure(std::move(error)));
        return true;
    }
    return false;
}

} // namespace fiskora::host
