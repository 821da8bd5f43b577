#pragma once

#include "assets.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fiskora::host {

enum class PageLoadEvent { started, finished };

struct WindowConfig {
    std::string label = "main";
    std::string title;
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
    std::string asset_scheme = "fiskora";
    std::string asset_host = "localhost";
    std::span<const EmbeddedAsset> assets;
    // Persistent web storage (local storage, IndexedDB) and the web cache.
    std::filesystem::path web_data_dir;
    std::filesystem::path web_cache_dir;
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
