// Colour approximation: the 256-colour palette, L*a*b* conversion and the 16-colour choice, on
// plain colours and on the colours of a game's first screen.
#include <gtest/gtest.h>

#include <vector>

#include "Cells.h"
#include "IO.h"
#include "TavrinMain.h"
#include "Term_local.h"
#include "support/GameFixture.h"

namespace {

TEST(TermColorsTest, The256ColorPaletteAtTheLevelsTerminalsShow) {
    const struct {
        int entry;
        int red, green, blue;
    } cases[] = {
        {16, 0, 0, 0},        {231, 255, 255, 255}, {196, 255, 0, 0},   {17, 0, 0, 95},
        {59, 95, 95, 95},     {145, 175, 175, 175}, {214, 255, 175, 0}, {232, 8, 8, 8},
        {244, 128, 128, 128}, {255, 238, 238, 238},
    };
    for (const auto &c : cases) {
        const termColor color = color256(c.entry);
        EXPECT_NEAR(color.red * 255, c.red, 1e-3) << c.entry;
        EXPECT_NEAR(color.green * 255, c.green, 1e-3) << c.entry;
        EXPECT_NEAR(color.blue * 255, c.blue, 1e-3) << c.entry;
    }
}

TEST(TermColorsTest, NearestOfThe240Entries) {
    const struct {
        termColor in;
        int entry;
    } cases[] = {
        {{0, 0, 0}, 16},
        {{1, 1, 1}, 231},
        {{1, 0, 0}, 196},
        {{0.5f, 0.5f, 0.5f}, 244}, // a grey of the grey ramp, not the cube's 145
        {{0.1f, 0.1f, 0.1f}, 234}, // a dark grey stays dark (the cube's first level is 37%)
        {{1, 0.5f, 0}, 208},
        {{0, 0, 0.6f}, 18},
        {{0.37f, 0.37f, 0.37f}, 59}, // the cube's grey of 95
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rgbTo256Color(c.in), c.entry)
            << c.in.red << "," << c.in.green << "," << c.in.blue;
    }
    // Colours between whole percentages are found the same way.
    EXPECT_EQ(rgbTo256Color({0.105f, 0.1f, 0.1f}), 234);
    EXPECT_EQ(rgbTo256Color({0.995f, 0.005f, 0}), 196);
}

// The kept entries of colours met before, against the plain search over the palette: many more
// random colours than the table has slots, each asked for twice, so that slots are taken over and
// asked for again.
TEST(TermColorsTest, KeptEntriesAgreeWithThePlainSearch) {
    const auto plainNearest = [](termColor in) {
        int best = 16;
        float bestDistance = 100000000;
        for (int entry = 16; entry < 256; entry++) {
            const float distance = labDistance(labOf(in), labOf256(entry));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = entry;
            }
        }
        return best;
    };
    uint64_t state = 12345;
    const auto nextPercent = [&state]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (float)((state >> 33) % 101) / 100;
    };
    std::vector<termColor> colors;
    for (int i = 0; i < 20000; i++) {
        const float red = nextPercent();
        const float green = nextPercent();
        colors.push_back({red, green, nextPercent()});
    }
    for (int pass = 0; pass < 2; pass++) {
        for (size_t i = 0; i < colors.size(); i += 1 + (size_t)pass) {
            const termColor c = colors[pass ? colors.size() - 1 - i : i];
            ASSERT_EQ(rgbTo256Color(c), plainNearest(c))
                << c.red << "," << c.green << "," << c.blue;
        }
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

// A glyph in the bright form of its background's hue (bold yellow on yellow).
bool onItsOwnHue(basicColorPair pair) {
    return pair.back >= 1 && pair.back <= 6 && pair.fore == pair.back + 8;
}

TEST(TermColorsTest, SixteenColorChoicesKeepGlyphsOffTheirOwnHue) {
    // Bold yellow, the nearest to the player's colour, on yellow, the nearest to the floor
    // under it: the glyph takes the nearest colour of another hue.
    EXPECT_EQ(choose16ColorPair({1, 1, 0.51f}, {0.33f, 0.23f, 0.24f}).fore, 15);
    for (int r = 0; r <= 10; r++) {
        for (int g = 0; g <= 10; g += 2) {
            for (int b = 0; b <= 10; b += 2) {
                const termColor back = {r / 10.0f, g / 10.0f, b / 10.0f};
                for (const termColor fore : {termColor{1, 1, 0.5f}, termColor{0.9f, 0.9f, 0.9f},
                                             termColor{0, 0.3f, 1}, termColor{1, 0.2f, 0.2f}}) {
                    const basicColorPair pair = choose16ColorPair(fore, back);
                    EXPECT_FALSE(onItsOwnHue(pair)) << r << " " << g << " " << b;
                }
            }
        }
    }
}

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

// The colours of a game's first screen at a map cell, as the console hands them over.
struct cellColors {
    termColor fore, back;
};

cellColors colorsOnScreen(int x, int y) {
    refreshDungeonCell((int16_t)x, (int16_t)y);
    const screenCell &cell = displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y];
    return {{cell.foreRgb[0] / 100.0f, cell.foreRgb[1] / 100.0f, cell.foreRgb[2] / 100.0f},
            {cell.backRgb[0] / 100.0f, cell.backRgb[1] / 100.0f, cell.backRgb[2] / 100.0f}};
}

// The first visible cell of the terrain with nothing on it.
position visibleCellOf(int tile) {
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (cellHasTerrainType(x, y, tile) && (pmap[x][y].cellFlags & CELL_VISIBLE) &&
                !(pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM))) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

float lightness(termColor c) {
    return xyzToLab(srgbToXyz(c)).L;
}

TEST(TermColorsTest, TheColorsOfAGame) {
    scratchDirectory scratch;
    startTestGame(1);
    const position floor = visibleCellOf(TILE_FLOOR);
    const position water = visibleCellOf(TILE_DEEP_WATER);
    ASSERT_GE(floor.x, 0);
    ASSERT_GE(water.x, 0);
    const cellColors lit = colorsOnScreen(floor.x, floor.y);
    const cellColors deep = colorsOnScreen(water.x, water.y);
    const cellColors you = colorsOnScreen(player.location.x, player.location.y);
    // The floor out of sight, as the player remembers it.
    pmap[floor.x][floor.y].cellFlags &= ~(CELL_SEEN_MASK | CELL_MEMORY_FIXED);
    const cellColors remembered = colorsOnScreen(floor.x, floor.y);
    freeEverything();

    struct gameCase {
        const char *what;
        cellColors colors;
        int fore256, back256;
        int fore16, back16;
    } cases[] = {
        // The player's light yellow on the floor's dark brown grey: with 16 colours not bold
        // yellow on yellow, but bold white.
        {"the player", you, 228, 238, 15, 3},
        {"a lit floor", lit, 252, 239, 15, 7},
        {"deep water", deep, 27, 19, 13, 4},
        // Dark blue-black remains dark: greys 234 and 233 (L* 10 and 6), not the cube's
        // first levels.
        {"a remembered floor", remembered, 234, 233, 4, 0},
    };
    for (const gameCase &c : cases) {
        EXPECT_EQ(rgbTo256Color(c.colors.fore), c.fore256) << c.what;
        EXPECT_EQ(rgbTo256Color(c.colors.back), c.back256) << c.what;
        // What the palette entry shows is about as light as the colour asked for (where the
        // cube's levels were taken as even, a colour of 10% was shown at 37%).
        EXPECT_NEAR(lightness(color256(c.back256)), lightness(c.colors.back), 7) << c.what;
        EXPECT_NEAR(lightness(color256(c.fore256)), lightness(c.colors.fore), 7) << c.what;
        const basicColorPair pair = choose16ColorPair(c.colors.fore, c.colors.back);
        EXPECT_EQ(pair.fore, c.fore16) << c.what;
        EXPECT_EQ(pair.back, c.back16) << c.what;
        // Never a glyph on a background of its own hue.
        EXPECT_FALSE(onItsOwnHue(pair)) << c.what;
    }
}

} // namespace
