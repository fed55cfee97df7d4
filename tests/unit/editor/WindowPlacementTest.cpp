/*
 * Checks where a window goes when its stored place and size may not suit the screen it opens on.
 * The function gets the wanted frame, the smallest size and the screen's available area, and
 * returns the frame to use. The table gives exact results, and the loop also checks that each one
 * lies wholly inside the area.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

// Rectangles are written as X, Y, width, height in logical pixels. X and Y may be negative or
// start past zero, as on a second screen or below a panel.
struct PlacementCase {
    const char *what;
    ScreenRect frame;
    ScreenSize minimum;
    ScreenRect available;
    ScreenRect placed;
};

// A 1920x1080 screen at scale 1, 1.5 and 2 is 1920x1080, 1280x720 and 960x540 logical pixels;
// a panel takes 30 of them at the top.
const PlacementCase kCases[] = {
    {"fits: left alone",
     {194, 115, 900, 640},
     {640, 480},
     {0, 0, 1920, 1080},
     {194, 115, 900, 640}},
    {"scale 2, built-in place: moved up and left as far as it must, made lower",
     {194, 115, 900, 640},
     {640, 480},
     {0, 0, 960, 540},
     {60, 0, 900, 540}},
    {"scale 2, a size kept at scale 1",
     {388, 230, 1800, 1080},
     {640, 480},
     {0, 0, 960, 540},
     {0, 0, 960, 540}},
    {"scale 1.5: the bottom would be cut",
     {194, 115, 900, 700},
     {640, 480},
     {0, 0, 1280, 720},
     {194, 20, 900, 700}},
    {"below the panel", {100, 0, 800, 600}, {640, 480}, {0, 30, 1920, 1050}, {100, 30, 800, 600}},
    {"past the right edge: back by as much as it sticks out",
     {1500, 100, 800, 600},
     {640, 480},
     {0, 0, 1920, 1080},
     {1120, 100, 800, 600}},
    {"left of the screen",
     {-500, 100, 800, 600},
     {640, 480},
     {0, 0, 1920, 1080},
     {0, 100, 800, 600}},
    {"on a second screen to the right",
     {2000, 50, 800, 600},
     {640, 480},
     {1920, 0, 1280, 720},
     {2000, 50, 800, 600}},
    {"kept on a screen that is gone",
     {2500, 900, 800, 600},
     {640, 480},
     {0, 0, 1920, 1080},
     {1120, 480, 800, 600}},
    {"smaller than the minimum: made as large",
     {10, 10, 300, 200},
     {640, 480},
     {0, 0, 1920, 1080},
     {10, 10, 640, 480}},
    {"the area wins over the minimum",
     {0, 0, 900, 640},
     {1000, 600},
     {0, 0, 960, 540},
     {0, 0, 960, 540}},
    {"no screen: left alone", {5, 6, 7, 8}, {640, 480}, {0, 0, 0, 0}, {5, 6, 7, 8}},
};

TEST(WindowPlacementTest, AWindowIsPutWholeOntoTheScreensAvailableArea) {
    for (const PlacementCase &c : kCases) {
        SCOPED_TRACE(c.what);
        // At scale 2 the frame from 194 with width 900 ends at 1094, 134 past the screen's 960, so
        // X becomes 60. Its height of 640 is cut to 540, which leaves only 0 for Y. The smallest
        // size is a wish, the area a limit: a minimum of 1000x600 still gives 960x540.
        const ScreenRect placed = FitOntoScreen(c.frame, c.minimum, c.available);
        EXPECT_EQ(placed, c.placed)
            << placed.X << "," << placed.Y << " " << placed.Width << "x" << placed.Height;
        // A width of 0 stands for no screen. The frame is then returned as it came, and the limits
        // below would not hold for it.
        if (c.available.Width > 0) {
            EXPECT_GE(placed.X, c.available.X);
            EXPECT_GE(placed.Y, c.available.Y);
            EXPECT_LE(placed.X + placed.Width, c.available.X + c.available.Width);
            EXPECT_LE(placed.Y + placed.Height, c.available.Y + c.available.Height);
        }
    }
}

} // namespace
} // namespace quarn
