/*
 * Checks the placement of a window on a screen's work area: each side shrinks to the area but not
 * below its minimum, and the result is centred, counting from the area's own origin.
 */
#include "host/platform/window_fit.hpp"

#include <gtest/gtest.h>

namespace fiskora::host {
namespace {

struct Case {
    const char* what;
    int width, height, min_width, min_height;
    ScreenRect area;
    ScreenRect expected;
};

TEST(WindowFit, KeepsFitsOrShrinksAndCentresOnTheWorkArea) {
    // On 1920 x 1080 the free space is 520 by 162, and half of it gives 260, 81; an area starting
    // at x = 1920 gives 1920 + 260 = 2180. A minimum wider than the area stays at the origin, not
    // at (640 - 800) / 2 = -80.
    const Case cases[] = {
        {"fits: kept, centred", 1400, 918, 0, 0, {0, 0, 1920, 1080}, {260, 81, 1400, 918}},
        {"laptop: both sides shrink", 1400, 918, 0, 0, {0, 0, 1366, 768}, {0, 0, 1366, 768}},
        {"panel at the top", 1400, 918, 0, 0, {0, 40, 1366, 728}, {0, 40, 1366, 728}},
        {"only the height is too large", 1400, 918, 0, 0, {0, 27, 1600, 873}, {100, 27, 1400, 873}},
        {"second monitor to the right",
         1400,
         918,
         0,
         0,
         {1920, 0, 1920, 1080},
         {2180, 81, 1400, 918}},
        {"minimum kept over the area", 1400, 918, 800, 600, {0, 0, 640, 480}, {0, 0, 800, 600}},
        {"minimum below the fitted size",
         1400,
         918,
         800,
         600,
         {0, 0, 1366, 768},
         {0, 0, 1366, 768}},
        {"unknown area keeps the size", 1400, 918, 0, 0, {0, 0, 0, 0}, {0, 0, 1400, 918}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit_window(c.width, c.height, c.min_width, c.min_height, c.area), c.expected)
            << c.what;
    }
}

} // namespace
} // namespace fiskora::host
