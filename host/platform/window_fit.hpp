#pragma once

namespace fiskora::host {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// Where the main window opens on a monitor's work area (the screen minus panels and docks): the
// configured size where it fits, otherwise as large as the area allows but never below the
// configured minimum, centred on the area either way. An empty area (unknown) keeps the size.
ScreenRect fit_window(int width, int height, int min_width, int min_height,
                      const ScreenRect& work_area);

} // namespace fiskora::host
