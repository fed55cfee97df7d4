#pragma once

namespace quarn {

// A rectangle on the desktop in the window system's logical pixels.
struct ScreenRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const ScreenRect &) const = default;
};

struct ScreenSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const ScreenSize &) const = default;
};

// Where a window goes so that it lies whole on a screen's available area (the screen less its
// panels). `frame` is the window with its frame as it would stand and `minimum` the smallest
// frame whose contents still show every control. A window that fits keeps its size and place;
// otherwise it is made smaller (never below `minimum`, never larger than the area, which wins
// when the two disagree) and moved only as far as it must to lie inside the area; where it
// cannot, its top left corner stays in sight. An empty area leaves the frame as it is.
ScreenRect FitOntoScreen(const ScreenRect &frame, const ScreenSize &minimum,
                         const ScreenRect &available);

} // namespace quarn
