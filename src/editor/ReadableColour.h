#pragma once

namespace quarn {

// A colour of 8-bit red, green and blue.
struct Rgb {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    bool operator==(const Rgb &) const = default;
};

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it,
// from their relative luminance: 1 for equal colours, 21 for black on white.
double ContrastRatio(const Rgb &a, const Rgb &b);

// The contrast that small text needs to be read.
constexpr double kReadableContrast = 4.5;

// The colour of a grey hint on a background: the palette's hint colour where it is readable,
// else that colour moved towards the text colour just far enough to be (the text colour
// itself when even that is not).
Rgb ReadableHintColour(const Rgb &hint, const Rgb &text, const Rgb &background,
                       double least = kReadableContrast);

} // namespace quarn
