#include "WindowPlacement.h"

#include <algorithm>

namespace quarn {

ScreenRect FitOntoScreen(const ScreenRect &frame, const ScreenSize &minimum,
                         const ScreenRect &available) {
    if (available.Width <= 0 || available.Height <= 0)
        return frame;
    // The area wins over the minimum: a window larger than the screen cannot be used whole.
    auto size = [](int now, int least, int room) { return std::min(std::max(now, least), room); };
    // Past the far edge: back by as much as it sticks out; before the near edge: onto it.
    auto place = [](int at, int length, int begin, int room) {
        return std::max(std::min(at, begin + room - length), begin);
    };
    ScreenRect placed;
    placed.Width = size(frame.Width, minimum.Width, available.Width);
    placed.Height = size(frame.Height, minimum.Height, available.Height);
    placed.X = place(frame.X, placed.Width, available.X, available.Width);
    placed.Y = place(frame.Y, placed.Height, available.Y, available.Height);
    return placed;
}

} // namespace quarn
