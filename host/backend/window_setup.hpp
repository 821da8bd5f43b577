#pragma once

// What a backend is given to build its one window and serve the page.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fiskora::host {

// One embedded file: its request path ("/index.html") and its Brotli bytes.
struct EmbeddedAsset {
    std::string_view path;
    std::span<const std::uint8_t> brotli;
};

enum class PageLoadEvent { started, finished };

struct WindowConfig {
    std::string label = "main";
    std::string title;
    // The desktop entry's id: the window's application id (WM_CLASS) and its
    // themed icon's name, so the desktop groups the window under its menu entry.
    std::string app_id;
    int width = 800; // logical pixels
    int height = 600;
    // The window never opens below this size (0: no minimum), even where the screen is smaller.
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    // Painted before the page's first frame, so showing the window does not flash.
    double background_rgb[3] = {1.0, 1.0, 1.0};
    std::span<const std::uint8_t> icon_png; // empty: no icon
};

// What a backend needs to build the window and serve the page. The hooks run
// on the main thread.
struct HostConfig {
    std::string app_name;
    WindowConfig window;
    std::span<const EmbeddedAsset> assets;
    // Persistent web storage (local storage, IndexedDB) and the web cache.
    std::filesystem::path web_data_dir;
    std::filesystem::path web_cache_dir;
    // Where the file dialogs keep the folder they last chose (empty: for this run only).
    std::filesystem::path dialog_folder_file;
    // Lets a WebDriver session drive the window; only test builds set it.
    bool automation = false;
    // Every load event of every web view; `show_window` shows the view's window.
    std::function<void(std::string_view label, PageLoadEvent event,
                       const std::function<void()>& show_window)>
        on_page_load;
    // An asset request that fell back ("Asset `x` not found; fallback to y").
    std::function<void(const std::string& message)> on_asset_miss;
};

} // namespace fiskora::host
