#include "host/platform/window_fit.hpp"

#include <algorithm>

namespace fiskora::host {
namespace {

// One axis: shrink to the area, keep the minimum, centre; a window larger than the area (its
// minimum does not fit) starts at the area's edge so its title bar stays reachable.
void fit_axis(int want, int minimum, int area_start, int area_size, int& start, int& size) {
    size = std::max(std::min(want, area_size), minimum);
    start = area_start + std::max(0, (area_size - size) / 2);
}

} // namespace

ScreenRect fit_window(int width, int height, int min_width, int min_height,
                      const ScreenRect& work_area) {
    if (work_area.width <= 0 || work_area.height <= 0) {
        return {0, 0, width, height};
    }
    ScreenRect placed;
    fit_axis(width, min_width, work_area.x, work_area.width, placed.x, placed.width);
    fit_axis(height, min_height, work_area.y, work_area.height, placed.y, placed.height);
    return placed;
}

} // namespace fiskora::host
