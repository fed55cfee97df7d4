/*
 * Blends the hint towards the text colour in small steps and measures each blend's luminance
 * contrast with the background, so the first that passes stays nearest the hint.
 */
#include "ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

double Channel(int value) {
    const double c = std::clamp(value, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Rgb &c) {
    return 0.2126 * Channel(c.Red) + 0.7152 * Channel(c.Green) + 0.0722 * Channel(c.Blue);
}

Rgb Blend(const Rgb &from, const Rgb &to, int step, int steps) {
    // Multiplies before dividing, as step / steps alone would be 0; from 100 to 0, step 1 of 64
    // gives 99.
    auto mix = [&](int a, int b) { return a + (b - a) * step / steps; };
    return {mix(from.Red, to.Red), mix(from.Green, to.Green), mix(from.Blue, to.Blue)};
}

} // namespace

double ContrastRatio(const Rgb &a, const Rgb &b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Lighter over darker, so argument order doesn't matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableHintColour(const Rgb &hint, const Rgb &text, const Rgb &background, double least) {
    constexpr int kSteps = 64;
    for (int step = 0; step < kSteps; ++step) {
        const Rgb colour = Blend(hint, text, step, kSteps);
        if (ContrastRatio(colour, background) >= least)
            return colour;
    }
    // Step 64 would be exactly this, returned even below least.
    return text;
}

} // namespace quarn
