// Colour approximation: the 256-colour cube, L*a*b* conversion and the 16-colour choice.
#include <gtest/gtest.h>

#include "Term_local.h"

namespace {

struct cubeCase {
    termColor in;
    int red, green, blue, index;
};

TEST(TermColorsTest, CubeColors) {
    const cubeCase cases[] = {
        {{1, 0, 0}, 5, 0, 0, 196},    // two smallest equal: nothing is lowered
        {{1, 0.5f, 0}, 5, 3, 0, 214}, // blue lowered below zero, clamped
        {{0.5f, 0.5f, 0.5f}, 3, 3, 3, 145}, {{0, 0, 0}, 0, 0, 0, 16}, {{1, 1, 1}, 5, 5, 5, 231},
        {{0, 0, 0.6f}, 0, 0, 4, 20},        // both others smallest: nothing is lowered
        {{0.6f, 0.6f, 0.2f}, 4, 4, 1, 185}, // blue lowered from 1.86 to 1.356
        {{2, -1, 0.5f}, 5, 0, 3, 199},      // out of range: levels stay within 0..5
    };
    for (const cubeCase &c : cases) {
        cubeColor out;
        rgbToCubeColor(c.in, &out);
        EXPECT_EQ(out.red, c.red) << c.in.red << " " << c.in.green << " " << c.in.blue;
        EXPECT_EQ(out.green, c.green) << c.in.red << " " << c.in.green << " " << c.in.blue;
        EXPECT_EQ(out.blue, c.blue) << c.in.red << " " << c.in.green << " " << c.in.blue;
        EXPECT_EQ(out.index, c.index) << c.in.red << " " << c.in.green << " " << c.in.blue;
    }
}

TEST(TermColorsTest, WhiteAndBlackInLab) {
    termComputePalette();
    const labColor white = xyzToLab(srgbToXyz({1, 1, 1}));
    EXPECT_NEAR(white.L, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(white.b, 0, 0.01);
    const labColor black = xyzToLab(srgbToXyz({0, 0, 0}));
    EXPECT_NEAR(black.L, 0, 0.01);
    EXPECT_NEAR(black.a, 0, 0.01);
    EXPECT_NEAR(black.b, 0, 0.01);
    EXPECT_NEAR(whitePoint.X, 0.9505, 1e-4);
    EXPECT_NEAR(whitePoint.Y, 1.0, 1e-4);
    EXPECT_NEAR(whitePoint.Z, 1.089, 1e-4);
}

TEST(TermColorsTest, LabOfKnownColors) {
    // Both branches of the curve and of the linearisation, against the textbook sRGB values.
    const labColor red = xyzToLab(srgbToXyz({1, 0, 0}));
    EXPECT_NEAR(red.L, 53.24, 0.05);
    EXPECT_NEAR(red.a, 80.09, 0.1);
    EXPECT_NEAR(red.b, 67.20, 0.1);
    const labColor dark = xyzToLab(srgbToXyz({0.02f, 0.02f, 0.02f}));
    EXPECT_NEAR(dark.L, 1.40, 0.02);
    EXPECT_NEAR(labDistance({0, 0, 0}, {3, 4, 12}), 13, 1e-5);
    EXPECT_NEAR(cubeRoot(27), 3, 1e-6);
}

struct pairCase {
    termColor fore, back;
    int expectedFore, expectedBack;
};

TEST(TermColorsTest, SixteenColorChoices) {
    const pairCase cases[] = {
        {{0.9f, 0.9f, 0.9f}, {0, 0, 0}, 15, 0},
        {{1, 1, 1}, {0, 0, 0}, 15, 0},
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 7, 7}, // no contrast: drawn in the background
        {{0.2f, 0.1f, 0.6f}, {0.2f, 0.1f, 0.6f}, 4, 4},
        {{0.9f, 0, 0}, {0, 0, 0}, 9, 0},
        {{0, 0.9f, 0}, {0, 0, 0.3f}, 10, 4},
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, 7},
    };
    for (const pairCase &c : cases) {
        const basicColorPair pair = choose16ColorPair(c.fore, c.back);
        EXPECT_EQ(pair.fore, c.expectedFore)
            << c.fore.red << "," << c.fore.green << "," << c.fore.blue << " on " << c.back.red
            << "," << c.back.green << "," << c.back.blue;
        EXPECT_EQ(pair.back, c.expectedBack)
            << c.fore.red << "," << c.fore.green << "," << c.fore.blue << " on " << c.back.red
            << "," << c.back.green << "," << c.back.blue;
    }
}

TEST(TermColorsTest, VisibleContrastNeverVanishes) {
    // Whenever fore and back differ by more than the threshold, the character stays visible: it
    // never gets its background's colour, even where both are nearest to one palette colour.
    for (int r = 0; r <= 10; r++) {
        for (int g = 0; g <= 10; g += 2) {
            for (int b = 0; b <= 10; b += 5) {
                const termColor fore = {r / 10.0f, g / 10.0f, b / 10.0f};
                for (const termColor back : {termColor{0, 0, 0}, termColor{0.3f, 0.3f, 0.3f},
                                             termColor{0.1f, 0.1f, 0.4f}}) {
                    const float contrast =
                        labDistance(xyzToLab(srgbToXyz(fore)), xyzToLab(srgbToXyz(back)));
                    const basicColorPair pair = choose16ColorPair(fore, back);
                    EXPECT_GE(pair.fore, 0);
                    EXPECT_LE(pair.fore, 15);
                    EXPECT_GE(pair.back, 0);
                    EXPECT_LE(pair.back, 7);
                    if (contrast > 4.6f) {
                        EXPECT_NE(pair.fore, pair.back) << r << " " << g << " " << b;
                    } else {
                        EXPECT_EQ(pair.fore, pair.back) << r << " " << g << " " << b;
                    }
                }
            }
        }
    }
}

} // namespace
