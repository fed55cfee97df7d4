/*
 * Checks the contrast between two colours and the choice of a hint colour that stays readable on
 * its background. The contrast is tested first against known ratios, because the second test uses
 * it to judge its results. A hint that is readable already keeps its colour, and a weaker one is
 * brought towards the text colour only until it passes.
 */
#include "ReadableColour.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(ReadableColourTest, ContrastRatioFollowsTheAccessibilityGuidelines) {
    // The order of the colours does not matter: black and white give (1 + 0.05) / (0 + 0.05) = 21
    // both ways. The greys 119 and 118 on white lie on either side of 4.5, the guidelines' minimum
    // for normal text.
    const struct {
        Rgb a, b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},       {{255, 255, 255}, {0, 0, 0}, 21.0},
        {{119, 119, 119}, {255, 255, 255}, 4.48}, {{118, 118, 118}, {255, 255, 255}, 4.54},
        {{150, 150, 150}, {53, 53, 53}, 4.15},    {{127, 127, 127}, {53, 53, 53}, 3.06},
        {{12, 34, 56}, {12, 34, 56}, 1.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.Red << " on " << c.b.Red;
}

// Qt's own light palette and the dark palettes of desktops and of the screenshots: the hint
// keeps its colour where it is readable and comes just close enough to the text where not.
TEST(ReadableColourTest, AHintIsReadableInLightAndDarkPalettes) {
    const struct {
        const char *what;
        Rgb hint, text, background;
    } cases[] = {
        {"Fusion light", {0x7f, 0x7f, 0x7f}, {0, 0, 0}, {0xef, 0xef, 0xef}},
        {"light, readable already", {0x60, 0x60, 0x60}, {0, 0, 0}, {0xff, 0xff, 0xff}},
        {"dark", {150, 150, 150}, {220, 220, 220}, {53, 53, 53}},
        {"dark, hint near the window colour",
         {0x5e, 0x5e, 0x5e},
         {0xee, 0xee, 0xee},
         {0x31, 0x36, 0x3b}},
        {"text itself too faint", {90, 90, 90}, {100, 100, 100}, {80, 80, 80}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Rgb shown = ReadableHintColour(c.hint, c.text, c.background);
        // Where the text itself misses the limit, no colour between hint and text is sure to reach
        // it, so the text colour is expected as it is. The checks below do not apply then.
        if (ContrastRatio(c.text, c.background) < kReadableContrast) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_GE(ContrastRatio(shown, c.background), kReadableContrast);
        if (ContrastRatio(c.hint, c.background) >= kReadableContrast)
            EXPECT_EQ(shown, c.hint) << "a readable hint keeps its colour";
        else
            EXPECT_LT(ContrastRatio(shown, c.background), ContrastRatio(c.text, c.background))
                << "still a hint, not text";
    }
}

} // namespace
} // namespace quarn
