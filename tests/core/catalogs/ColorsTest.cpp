// The named colours against their check values, and the table of depth-dependent colours.
#include <gtest/gtest.h>

#include <string>

#include "Varnok.h"

namespace {

// Expected channels sit beside a pointer to the live colour, so a colour is checked by its values
// here, whereas the bolt and feature tables compare colours by address. The numbers are filled in
// by position.
struct colorValues {
    const char *name;
    const color *actual;
    int red, green, blue;
    int redJitter, greenJitter, blueJitter, sharedJitter;
    bool dances;
};

// All eight comparisons are non-fatal, so one run reports every channel that differs. The trace
// supplies the colour's name, which the shared lines could not show.
void expectColor(const colorValues &c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual->red, c.red);
    EXPECT_EQ(c.actual->green, c.green);
    EXPECT_EQ(c.actual->blue, c.blue);
    EXPECT_EQ(c.actual->redJitter, c.redJitter);
    EXPECT_EQ(c.actual->greenJitter, c.greenJitter);
    EXPECT_EQ(c.actual->blueJitter, c.blueJitter);
    EXPECT_EQ(c.actual->sharedJitter, c.sharedJitter);
    EXPECT_EQ(c.actual->dances, c.dances);
}

// Turns one identifier into both the printed name and the address, so the two cannot drift apart.
// The remaining eight arguments fill red to dances in field order, so the first argument must be
// the name of a colour object itself, not an expression.
#define COLOR_CASE(name, ...)                                                                      \
    { #name, &name, __VA_ARGS__ }

// Holds the start and end colours of the miner's light and of the wall background, but not the
// colours blended from them. Channels are not limited to 0 to 100, as the negative and very large
// values show.
TEST(ColorCatalogTest, FixedColoursHaveTheirValues) {
    // clang-format off
    const colorValues cases[] = {
        COLOR_CASE(flameTitleColor,           0,    0,    0,   9,  9, 15,  0, true),
        COLOR_CASE(flameSourceColorSecondary, 7,    2,    0,  10,  0,  0,  0, true),
        COLOR_CASE(backgroundMessageColor,    60,   20,   70,  0,  0,  0,  0, false),
        COLOR_CASE(itemMessageColor,          100,  100,  50,  0,  0,  0,  0, false),
        COLOR_CASE(badMessageColor,           100,  50,   60,  0,  0,  0,  0, false),
        COLOR_CASE(goodMessageColor,          60,   50,   100, 0,  0,  0,  0, false),
        COLOR_CASE(playerInLightColor,        100,  90,   30,  0,  0,  0,  0, false),
        COLOR_CASE(interfaceButtonColor,      18,   15,   38,  0,  0,  0,  0, false),
        COLOR_CASE(itemColor,                 100,  95,  -30,  0,  0,  0,  0, false),
        COLOR_CASE(minersLightEndColor,       90,   90,   120, 0,  0,  0,  0, false),
        COLOR_CASE(minersLightStartColor,     180,  180,  180, 0,  0,  0,  0, false),
        COLOR_CASE(wallBackColorEnd,          40,   30,   35,  0, 20, 30, 20, false),
        COLOR_CASE(wallBackColorStart,        45,   40,   40, 15,  0,  5, 20, false),
        COLOR_CASE(ildrimLightColor,          50, -100,   30,  0,  0,  0,  0, true),
        COLOR_CASE(red,                       100,  0,    0,   0,  0,  0,  0, false),
        COLOR_CASE(lightBlue,                 40,   40,   100, 0,  0,  0,  0, false),
        COLOR_CASE(blue,                      0,    0,    100, 0,  0,  0,  0, false),
        COLOR_CASE(orange,                    100,  50,   0,   0,  0,  0,  0, false),
        COLOR_CASE(green,                     0,    100,  0,   0,  0,  0,  0, false),
        COLOR_CASE(purple,                    100,  0,    100, 0,  0,  0,  0, false),
        COLOR_CASE(teal,                      30,   100,  100, 0,  0,  0,  0, false),
        COLOR_CASE(yellow,                    100,  100,  0,   0,  0,  0,  0, false),
        COLOR_CASE(black,                     0,    0,    0,   0,  0,  0,  0, false),
        COLOR_CASE(darkGray,                  30,   30,   30,  0,  0,  0,  0, false),
        COLOR_CASE(gray,                      50,   50,   50,  0,  0,  0,  0, false),
        COLOR_CASE(white,                     100,  100,  100, 0,  0,  0,  0, false),
        // Lights that darken, and colours far beyond full intensity.
        COLOR_CASE(darknessCloudColor,       -20,  -20,  -20,  0,  0,  0,  0, false),
        COLOR_CASE(darknessPatchColor,       -10,  -10,  -10,  0,  0,  0,  0, false),
        COLOR_CASE(explosionFlareColor,      10000, 6000, 1000, 0, 0,  0,  0, false),
        COLOR_CASE(ironDoorForeColor,         500,  500,  500, 0,  0,  0,  0, false),
    };
    // clang-format on
    for (const colorValues &c : cases) {
        expectColor(c);
    }
    // Only the blue channel of this colour is fixed here. At 300 it is three times the 100 that
    // white has.
    EXPECT_EQ(superVictoryColor.blue, 300);
}

// Guards the sign of the channels: storing them unsigned or clamping them at 0 would fail here.
// Apart from ildrimLightColor, which is also in the table above, exact values are left open.
TEST(ColorCatalogTest, SomeColoursCarryNegativeChannels) {
    const struct {
        const char *name;
        const color *value;
    } cases[] = {
        {"slayingFlashColor", &slayingFlashColor},
        {"quietusFlashColor", &quietusFlashColor},
        {"sacrificeTargetColor", &sacrificeTargetColor},
        {"unicornLightColor", &unicornLightColor},
        {"lichLightColor", &lichLightColor},
        {"ildrimLightColor", &ildrimLightColor},
        {"descentBoltColor", &descentBoltColor},
        {"rainbow", &rainbow},
    };
    for (const auto &c : cases) {
        // One negative channel is enough. ildrimLightColor, with 50, -100 and 30, passes on green
        // alone.
        EXPECT_TRUE(c.value->red < 0 || c.value->green < 0 || c.value->blue < 0) << c.name;
    }
}

// No blending is carried out. The test checks that each row of dynamicColors links the right three
// objects, in this order. If DYNAMIC_COLOR_COUNT grows, the entries not filled in here are null
// and no longer match the catalog.
TEST(ColorCatalogTest, DynamicColoursBlendFromTheirStartToTheirEnd) {
    const struct {
        const color *target;
        const color *start;
        const color *end;
    } rows[DYNAMIC_COLOR_COUNT] = {
        {&minersLightColor, &minersLightStartColor, &minersLightEndColor},
        {&wallBackColor, &wallBackColorStart, &wallBackColorEnd},
        {&deepWaterBackColor, &deepWaterBackColorStart, &deepWaterBackColorEnd},
        {&shallowWaterBackColor, &shallowWaterBackColorStart, &shallowWaterBackColorEnd},
        {&floorBackColor, &floorBackColorStart, &floorBackColorEnd},
        {&chasmEdgeBackColor, &chasmEdgeBackColorStart, &chasmEdgeBackColorEnd},
    };
    for (int i = 0; i < DYNAMIC_COLOR_COUNT; i++) {
        SCOPED_TRACE("dynamic colour row " + std::to_string(i));
        // Compares addresses, because the target is the variable to be written. A different colour
        // with equal channels would not do.
        EXPECT_EQ(dynamicColors[i].target, rows[i].target);
        EXPECT_EQ(dynamicColors[i].start, rows[i].start);
        EXPECT_EQ(dynamicColors[i].end, rows[i].end);
    }
}

} // namespace
