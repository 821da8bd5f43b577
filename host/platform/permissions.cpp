#include "permissions.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace fiskora::host {
namespace {

struct Group {
    std::string_view name;
    std::vector<std::string_view> operations;
};

// Window operations are queries only: nothing that moves, resizes, shows,
// hides or closes a window.
const std::array<Group, 14> allowed_groups{{
    {"app",
     {"version", "identifier", "bundle_type", "host_version", "register_listener",
      "remove_listener"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"menu",
     {"append",
      "prepend",
      "insert",
      "remove",
      "remove_at",
      "items",
      "popup",
      "create_default",
      "set_as_app_menu",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp",
      "text",
      "set_text",
      "is_enabled",
      "set_enabled",
      "set_accelerator",
      "is_checked",
      "set_checked",
      "set_icon"}},
    {"path",
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
      "is_absolute"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
      "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
    {"webview",
     {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"window",
     {"get_all_windows",
      "scale_factor",
      "inner_position",
      "outer_position",
      "inner_size",
      "outer_size",
      "is_fullscreen",
      "is_minimized",
      "is_maximized",
      "is_focused",
      "is_decorated",
      "is_resizable",
      "is_maximizable",
      "is_minimizable",
      "is_closable",
      "is_visible",
      "is_enabled",
      "is_always_on_top",
      "title",
      "theme",
      "current_monitor",
      "primary_monitor",
      "monitor_from_point",
      "available_monitors",
      "cursor_position",
      "internal_toggle_maximize"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"updater", {"check", "download", "install", "download_and_install"}},
    {"process", {"restart"}},
    {"dialog", {"save", "open"}},
    {"print", {"print", "to_pdf"}},
}};

} // namespace

bool operation_allowed(std::string_view full_name) {
    constexpr std::string_view prefix = "plugin:";
    if (full_name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const auto rest = full_name.substr(prefix.size());
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
        return false;
    }
    const auto group = rest.substr(0, bar);
    const auto operation = rest.substr(bar + 1);
    for (const auto& g : allowed_groups) {
        if (g.name == group) {
            return std::find(g.operations.begin(), g.operations.end(), operation) !=
                   g.operations.end();
        }
    }
    return false;
}

std::optional<std::string> refuse_operation(std::string_view full_name) {
    if (operation_allowed(full_name)) {
        return std::nullopt;
    }
    return "Command " + std::string(full_name) + " not allowed by ACL";
}

bool opener_url_allowed(std::string_view url) {
    constexpr std::array<std::string_view, 4> prefixes{"http://", "https://", "mailto:", "tel:"};
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) {
        return url.size() > p.size() && url.substr(0, p.size()) == p;
    });
}

} // namespace fiskora::host
