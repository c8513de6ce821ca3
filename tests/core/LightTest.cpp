// Lighting: the square a light paints, shadows and darkness, what stops light, its draws, the
// miner's light by depth, and light that saturates.
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "FieldOfView.h"

#include "IO.h"
#include "Light.h"
#include "Light_local.h"
#include "Math.h"
#include "TerrainLog.h"
#include "support/TurnFixture.h"

namespace {

constexpr color WHITE_LIGHT = {.red = 100, .green = 100, .blue = 100};
constexpr color DARK_LIGHT = {.red = -50, .green = -50, .blue = -50};
constexpr color JITTERY_LIGHT = {.red = 50,
                                 .green = 50,
                                 .blue = 50,
                                 .redJitter = 10,
                                 .greenJitter = 10,
                                 .blueJitter = 10,
                                 .sharedJitter = 10};
constexpr color BLINDING_LIGHT = {.red = 20000, .green = 20000, .blue = 20000};

// A light of even strength (fade 100) and a fixed radius in hundredths.
lightSource evenLight(const color *tint, int16_t radius, bool passesCreatures = true) {
    return lightSource{.tint = tint,
                       .radiusRange = {radius, radius, 1},
                       .fadePercent = 100,
                       .passesCreatures = passesCreatures};
}

class LightTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(5, 3,
                {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "W............................W",
                 "W............................W", "W............................W",
                 "W............................W", "W............................W",
                 "W............................W", "W............................W",
                 "W............................W", "W............................W",
                 "W............................W", "W............................W",
                 "W............................W", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"});
        for (auto &column : pmap) {
            for (mapCell &cell : column) {
                cell.cellFlags |= CELL_DARK;
            }
        }
    }
    static int16_t red(int x, int y) { return tmap[x][y].currentLight[0]; }
    turnFixture game;
};

// A radius of 3.4 cells rounds to 3: the square runs from x - 3 up to x + 2, though the field of
// view reaches x + 3.
TEST_F(LightTest, ALightPaintsAHalfOpenSquare) {
    const lightSource light = evenLight(&WHITE_LIGHT, 340);
    EXPECT_EQ(drawsOf([&] { paintLight(&light, 20, 10, false, false); }), 0u);
    EXPECT_EQ(red(20, 10), 100);
    EXPECT_EQ(red(17, 10), 100);
    EXPECT_EQ(red(22, 10), 100);
    EXPECT_EQ(red(23, 10), 0);
    EXPECT_EQ(red(20, 7), 100);
    EXPECT_EQ(red(20, 13), 0);
    EXPECT_FALSE(pmap[17][10].cellFlags & CELL_DARK) << "a bright light dispels the shadows";
    EXPECT_TRUE(pmap[23][10].cellFlags & CELL_DARK);
}

TEST_F(LightTest, ALightFadesTowardItsEdge) {
    lightSource light = evenLight(&WHITE_LIGHT, 500);
    light.fadePercent = 0;
    paintLight(&light, 20, 10, false, false);
    EXPECT_EQ(red(20, 10), 100);
    EXPECT_EQ(red(21, 10), 80) << "one cell of five: 100 - 100 x 1 / 5";
    EXPECT_EQ(red(24, 10), 20);
    EXPECT_LT(red(23, 12), red(23, 10));
}

TEST_F(LightTest, ALightOfNoWholeCellPaintsOnlyItsOwnCell) {
    const lightSource light = evenLight(&WHITE_LIGHT, 40);
    paintLight(&light, 20, 10, false, false);
    EXPECT_EQ(red(20, 10), 100);
    int lit = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            lit += red(x, y) != 0;
        }
    }
    EXPECT_EQ(lit, 1);
}

TEST_F(LightTest, ADarkLightNeverDispelsShadowsAndMakesCellsDark) {
    const lightSource light = evenLight(&DARK_LIGHT, 340);
    paintLight(&light, 20, 10, false, false);
    updateDisplayDetail();
    EXPECT_EQ(red(18, 10), -50);
    EXPECT_TRUE(pmap[18][10].cellFlags & CELL_DARK);
    EXPECT_EQ(displayDetail[18][10], 2);
    EXPECT_EQ(displayDetail[10][5], 0) << "unlit: in shadow";

    const lightSource bright = evenLight(&WHITE_LIGHT, 340);
    paintLight(&bright, 10, 5, false, false);
    updateDisplayDetail();
    EXPECT_EQ(displayDetail[10][5], 1);

    paintLight(&bright, 30, 10, false, true);
    EXPECT_TRUE(pmap[31][10].cellFlags & CELL_DARK) << "a light that keeps the shadows";
}

TEST_F(LightTest, ACreatureStopsALightThatDoesNotPassCreatures) {
    game.addMonster(22, 10);
    const lightSource blocked = evenLight(&WHITE_LIGHT, 600, false);
    paintLight(&blocked, 20, 10, false, false);
    EXPECT_EQ(red(24, 10), 0);
    EXPECT_EQ(red(20, 12), 100);

    const lightSource passing = evenLight(&WHITE_LIGHT, 600, true);
    paintLight(&passing, 20, 10, false, false);
    EXPECT_EQ(red(24, 10), 100);
}

TEST_F(LightTest, OnlyTheMinersLightIsNotCautiousOnWalls) {
    // Nothing is in view, so a cautious light marks no wall.
    drawMap(21, 10, {"W"});
    const lightSource light = evenLight(&WHITE_LIGHT, 600);
    paintLight(&light, 20, 10, false, false);
    EXPECT_EQ(red(21, 10), 0);
    paintLight(&light, 20, 10, true, false);
    EXPECT_EQ(red(21, 10), 100);
}

TEST_F(LightTest, PaintingDrawsTheRadiusThenTheFourColourParts) {
    const lightSource light = {.tint = &JITTERY_LIGHT, .radiusRange = {300, 500, 2}};
    EXPECT_EQ(drawsOf([&] { paintLight(&light, 20, 10, false, false); }), 2u + 4u);
    const lightSource steady = evenLight(&WHITE_LIGHT, 300);
    EXPECT_EQ(drawsOf([&] { paintLight(&steady, 20, 10, false, false); }), 0u);
}

TEST_F(LightTest, LightAddsUpAndSaturatesInsteadOfWrapping) {
    const lightSource light = evenLight(&BLINDING_LIGHT, 340);
    paintLight(&light, 20, 10, false, false);
    paintLight(&light, 20, 10, false, false);
    EXPECT_EQ(red(20, 10), INT16_MAX);
    EXPECT_EQ(red(19, 10), INT16_MAX);
}

TEST_F(LightTest, ALightFromOffTheMapPaintsOnlyTheMap) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
        }
    }
    lightSource light = evenLight(&WHITE_LIGHT, 9000);
    light.fadePercent = 0;
    paintLight(&light, -1, 0, true, false);
    EXPECT_EQ(red(0, 0), 99);
    EXPECT_EQ(red(MAP_WIDTH - 1, MAP_HEIGHT - 1), 7) << "83.8 cells of 90 away";
}

TEST_F(LightTest, ViewedCellsReportThatTheLightReachedThem) {
    const lightSource light = evenLight(&WHITE_LIGHT, 340);
    EXPECT_FALSE(paintLight(&light, 20, 10, false, false));
    pmap[21][10].cellFlags |= CELL_TELEPATHIC;
    EXPECT_TRUE(paintLight(&light, 20, 10, false, false));
}

TEST_F(LightTest, TheMinersLightShrinksWithDepthAndGrowsWithRings) {
    const struct {
        fixedPoint baseRadius;
        int16_t ringFactor;
        int16_t darkened;
        int16_t darkenedMaximum;
        bool submerged;
        int16_t radius;
        int16_t fade;
    } cases[] = {
        {4492492, 1, 0, 0, false, 6854, 40}, // depth 1, about 68.55 cells
        {222177, 1, 0, 0, false, 339, 40},   // depth 26
        {155133, 1, 0, 0, false, 236, 40},   // depth 40
        {4492492, -1, 0, 0, false, 3427, 35},        {4492492, 3, 0, 0, false, 20564, 50},
        {4492492, 14, 0, 0, false, 30000, 100}, // the largest radius and fade
        {4492492, 1, 50, 100, false, 856, 35},  // half darkened: an eighth of the light
        {4492492, 1, 50, 0, false, 342, 35},    // darkness with no maximum counts as fresh
        {4492492, 1, 0, 0, true, 3427, 40},     // under water: halved
        {4 * FIXED_ONE / 100, 1, 0, 0, true, 3, 40}, {0, 0, 0, 0, false, 2, 35},
    };
    for (const auto &c : cases) {
        tavrin.minersLightRadius = c.baseRadius;
        tavrin.lightRingFactor = c.ringFactor;
        player.status[STATUS_DARKENED] = c.darkened;
        player.statusMax[STATUS_DARKENED] = c.darkenedMaximum;
        tavrin.playerSubmerged = c.submerged;
        updateMinersLightRadius();
        EXPECT_EQ(tavrin.minersLight.radiusRange.low, c.radius)
            << c.baseRadius << " " << c.ringFactor;
        EXPECT_EQ(tavrin.minersLight.radiusRange.high, c.radius);
        EXPECT_EQ(tavrin.minersLight.fadePercent, c.fade) << c.baseRadius << " " << c.ringFactor;
    }
}

TEST_F(LightTest, TheLevelIsLitByItsTilesItsCreaturesAndTheMinersLight) {
    game.placePlayer(20, 10);
    tavrin.minersLight.radiusRange = {500, 500, 1};
    setTile(5, 9, LAYER_DUNGEON, TILE_TORCH_WALL);
    creature *burning = game.addMonster(30, 5);
    burning->status[STATUS_BURNING] = 3;

    updateLighting();
    EXPECT_FALSE(pmap[7][9].cellFlags & CELL_DARK) << "by the torch";
    EXPECT_FALSE(pmap[30][6].cellFlags & CELL_DARK) << "by the burning goblin";
    EXPECT_TRUE(pmap[20][10].cellFlags & CELL_DARK) << "the miner's light keeps the shadows";
    EXPECT_GT(red(20, 10), 0);
    EXPECT_EQ(player.typeData.glyphColor, &playerInShadowColor);

    updateLighting();
    EXPECT_EQ(tmap[20][10].previousLight[0], tmap[20][10].currentLight[0]);

    player.status[STATUS_INVISIBLE] = 5;
    updateLighting();
    EXPECT_EQ(player.typeData.glyphColor, &playerInvisibleColor);
}

TEST_F(LightTest, ThePlayerIsInDarknessBelowTheMinersLightColour) {
    game.placePlayer(20, 10);
    for (int k = 0; k < 3; k++) {
        tmap[20][10].currentLight[k] = -15;
    }
    EXPECT_TRUE(playerInDarkness());
    tmap[20][10].currentLight[1] = 200;
    EXPECT_FALSE(playerInDarkness());
}

// Every cell's light, the first and the last cell's too, is backed up without touching the
// previous light, and comes back.
TEST_F(LightTest, LightsCanBeBackedUpAndRestored) {
    static lightBuffer saved;
    const auto lightOf = [](int x, int y, int k, int turn) {
        return (int16_t)((x * 397 + y * 31 + k * 7 + turn * 1009) % 65536 - 32768);
    };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < 3; k++) {
                tmap[x][y].currentLight[k] = lightOf(x, y, k, 1);
                tmap[x][y].previousLight[k] = lightOf(x, y, k, 2);
            }
        }
    }
    backUpLighting(saved);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < 3; k++) {
                ASSERT_EQ(saved[x][y][k], lightOf(x, y, k, 1)) << x << "," << y;
                ASSERT_EQ(tmap[x][y].previousLight[k], lightOf(x, y, k, 2)) << x << "," << y;
                tmap[x][y].currentLight[k] = lightOf(x, y, k, 3);
            }
        }
    }
    recordOldLights();
    restoreLighting(saved);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < 3; k++) {
                ASSERT_EQ(tmap[x][y].currentLight[k], lightOf(x, y, k, 1)) << x << "," << y;
                ASSERT_EQ(tmap[x][y].previousLight[k], lightOf(x, y, k, 3)) << x << "," << y;
            }
        }
    }
}

// Paints the light at (x, y) and checks that each cell took its colour at the cell's distance
// where the light's field of view, cast here from the map, reached within its square, and its
// full colour at its own cell, each saturated to 16 bits, and left the shadow where it dispels
// shadows; and that the painting tells whether a lit cell is in view. The pass, when one is open,
// ends after the painting.
void expectEveryCellTakesItsShare(const lightSource &light, int16_t x, int16_t y, bool minersLight,
                                  bool maintainShadows, bool endsPass, const std::string &label) {
    static lightCell before[MAP_WIDTH][MAP_HEIGHT];
    static uint32_t flagsBefore[MAP_WIDTH][MAP_HEIGHT];
    memcpy(before, tmap, sizeof(before));
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            flagsBefore[i][j] = pmap[i][j].cellFlags;
        }
    }
    const int16_t radius = light.radiusRange.low;
    charGrid reached = {};
    getFOVMask(reached, x, y, (fixedPoint)radius * FIXED_ONE / 100, TERRAIN_BLOCKS_VISION,
               light.passesCreatures ? 0 : (uint32_t)(CELL_HAS_PLAYER | CELL_HAS_MONSTER),
               !minersLight);
    const drawnLight drawn = drawLight(&light, x, y, maintainShadows);
    const bool inView = paintLight(&light, x, y, minersLight, maintainShadows);
    if (endsPass) {
        endLightingPass();
    }

    bool anyInView = false;
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            const bool own = i == x && j == y;
            const bool lit = reached[i][j] && i >= drawn.minX && i < drawn.maxX &&
                             j >= drawn.minY && j < drawn.maxY;
            const int squared = (i - x) * (i - x) + (j - y) * (j - y);
            const int16_t multiplier =
                (int16_t)(100 - (100 - light.fadePercent) *
                                    fp_sqrt((fixedPoint)squared * FIXED_ONE) /
                                    ((fixedPoint)radius * FIXED_ONE / 100));
            const int16_t *components[] = {&light.tint->red, &light.tint->green, &light.tint->blue};
            for (int k = 0; k < 3; k++) {
                int32_t expected = before[i][j].currentLight[k];
                if (lit) {
                    expected = saturatedLight(expected + *components[k] * multiplier / 100);
                }
                if (own) {
                    expected = saturatedLight(expected + *components[k]);
                }
                ASSERT_EQ(tmap[i][j].currentLight[k], expected)
                    << label << " at " << i << "," << j << " channel " << k;
                ASSERT_EQ(tmap[i][j].previousLight[k], before[i][j].previousLight[k]);
            }
            const bool dispelled = (lit || own) && drawn.dispelShadows;
            EXPECT_EQ(pmap[i][j].cellFlags,
                      dispelled ? flagsBefore[i][j] & ~(uint32_t)CELL_DARK : flagsBefore[i][j])
                << label << " at " << i << "," << j;
            anyInView |= lit && (flagsBefore[i][j] & (CELL_VISIBLE | CELL_IN_VIEW |
                                                      CELL_CLAIRVOYANT | CELL_TELEPATHIC));
        }
    }
    EXPECT_EQ(inView, anyInView) << label;
}

// Random walls, creatures, cells in view and shadows, with random light in every cell up to the
// strongest.
void randomLitMap(int16_t strongest) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = mapCell{};
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = rand_percent(25) ? TILE_WALL : TILE_FLOOR;
            pmap[x][y].cellFlags = (rand_percent(10) ? (uint32_t)CELL_HAS_MONSTER : 0) |
                                   (rand_percent(30) ? (uint32_t)CELL_IN_VIEW : 0) |
                                   (rand_percent(50) ? (uint32_t)CELL_DARK : 0);
            for (int k = 0; k < 3; k++) {
                tmap[x][y].currentLight[k] = (int16_t)rand_range(-strongest, strongest);
                tmap[x][y].previousLight[k] = (int16_t)rand_range(-strongest, strongest);
            }
        }
    }
}

// A painted light adds to each cell of its field of view its colour at the cell's distance,
// saturated to 16 bits, as worked out here cell by cell, on random maps of walls, creatures and
// light, for lights dark and bright, fading up or down, small and as wide as the map, painted
// right after the map was written, within a lighting pass, and between passes after creatures
// moved.
TEST(PaintedLightTest, EveryCellTakesItsOwnShareOfTheLight) {
    turnFixture game;
    const int16_t fades[] = {-150, -100, -30, 0, 25, 50, 100, 120, 300};
    const int16_t radii[] = {100, 150, 250, 300, 420, 600, 1000, 1500, 1700, 2500, 8000};
    enum paintedWhen { AFTER_MAP_WRITTEN, IN_A_PASS, BETWEEN_PASSES, PAINTED_WHEN_COUNT };
    for (uint64_t run = 0; run < 120 * PAINTED_WHEN_COUNT; run++) {
        const uint64_t seed = run / PAINTED_WHEN_COUNT + 1;
        const paintedWhen when = (paintedWhen)(run % PAINTED_WHEN_COUNT);
        seedRandomGenerator(seed);
        const int16_t strongest = rand_range(0, 1) ? 300 : 32000;
        randomLitMap(strongest);
        noteWholeMapWrite();
        if (when != AFTER_MAP_WRITTEN) {
            // The start takes the light away and the glow is laid; between passes the cells take
            // light of their own again, and creatures move.
            startLightingPass();
            paintGlowingTerrain();
        }
        if (when == BETWEEN_PASSES) {
            endLightingPass();
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    for (int k = 0; k < 3; k++) {
                        tmap[x][y].currentLight[k] = (int16_t)rand_range(-strongest, strongest);
                    }
                    if (rand_percent(10)) {
                        pmap[x][y].cellFlags ^= CELL_HAS_MONSTER;
                    }
                }
            }
        }
        const color tint = {.red = (int16_t)rand_range(-strongest, strongest),
                            .green = (int16_t)rand_range(-strongest, strongest),
                            .blue = (int16_t)rand_range(-strongest, strongest)};
        const int16_t radius = radii[rand_range(0, (int)std::size(radii) - 1)];
        const lightSource light = {.tint = &tint,
                                   .radiusRange = {radius, radius, 1},
                                   .fadePercent = fades[rand_range(0, (int)std::size(fades) - 1)],
                                   .passesCreatures = rand_range(0, 1) == 1};
        const int16_t x = (int16_t)rand_range(-1, MAP_WIDTH);
        const int16_t y = (int16_t)rand_range(-1, MAP_HEIGHT);
        const bool minersLight = rand_range(0, 1) == 1;
        const bool maintainShadows = rand_range(0, 1) == 1;
        expectEveryCellTakesItsShare(light, x, y, minersLight, maintainShadows, when == IN_A_PASS,
                                     "seed " + std::to_string(seed) + " painted " +
                                         std::to_string(when));
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// Paints lights of the tints, radii and fades given one after another at random places on random
// maps, within a pass on odd seeds and between passes on even ones, each over the marks that
// earlier casts left: every cell takes its share as worked out cell by cell.
void expectLightsPaintedInTurnTakeTheirShares(std::span<const color> tints,
                                              std::span<const int16_t> radii, uint64_t seeds,
                                              int paintings) {
    const int16_t fades[] = {0, 35, 50, 100};
    for (uint64_t seed = 1; seed <= seeds; seed++) {
        seedRandomGenerator(seed);
        randomLitMap(300);
        noteWholeMapWrite();
        const bool inPass = seed % 2 == 1;
        startLightingPass();
        paintGlowingTerrain();
        if (!inPass) {
            endLightingPass();
        }
        for (int painting = 0; painting < paintings; painting++) {
            const color *tint = &tints[rand_range(0, (int)tints.size() - 1)];
            const int16_t radius = radii[rand_range(0, (int)radii.size() - 1)];
            const lightSource light = {.tint = tint,
                                       .radiusRange = {radius, radius, 1},
                                       .fadePercent =
                                           fades[rand_range(0, (int)std::size(fades) - 1)],
                                       .passesCreatures = rand_range(0, 1) == 1};
            const int16_t x = (int16_t)rand_range(0, MAP_WIDTH - 1);
            const int16_t y = (int16_t)rand_range(0, MAP_HEIGHT - 1);
            const bool minersLight = rand_range(0, 1) == 1;
            const std::string label =
                "seed " + std::to_string(seed) + " painting " + std::to_string(painting);
            expectEveryCellTakesItsShare(light, x, y, minersLight, rand_range(0, 1) == 1, false,
                                         label);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
        if (inPass) {
            endLightingPass();
        }
    }
}

const color TINTS_IN_TURN[] = {{.red = 300, .green = 120, .blue = 0},
                               {.red = -90, .green = -90, .blue = -90},
                               {.red = 32000, .green = 5, .blue = 700},
                               {.red = 0, .green = 0, .blue = 0}};

// The lights of a bolt's trail are painted frame after frame with the same few radii and
// colours: small lights of a few kinds, each painted again and again, their casts marking
// different cells each time, with kinds enough to meet at the places their additions are kept in.
TEST(PaintedLightTest, SmallLightsPaintedAgainTakeTheirShares) {
    turnFixture game;
    const int16_t radii[] = {150, 283, 255, 300, 420, 466, 590, 600};
    expectLightsPaintedInTurnTakeTheirShares(TINTS_IN_TURN, radii, 40, 30);
}

// Wide lights, whose casts reach past the small casts, from every part of the map, edges and last
// column included.
TEST(PaintedLightTest, WideLightsPaintedInTurnTakeTheirShares) {
    turnFixture game;
    const int16_t radii[] = {700, 950, 1500, 1720, 3000};
    expectLightsPaintedInTurnTakeTheirShares(TINTS_IN_TURN, radii, 30, 12);
}

// The small lights skip shadow casting; they must mark exactly what it would.
TEST(SmallLightTest, NeighboursAreMarkedAsShadowCastingMarksThem) {
    turnFixture game;
    // Around the cut of the diagonal cell two out, about 2.83 cells, and past both ends.
    const fixedPoint radii[] = {FIXED_ONE, FIXED_ONE + 1, 92681,        92682,
                                98304,     120000,        2 * FIXED_ONE};
    const position origins[] = {{20, 10}, {0, 0}, {78, 28}, {0, 14}, {40, 28}, {1, 1}};
    for (uint64_t seed = 1; seed <= 40; seed++) {
        seedRandomGenerator(seed);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                pmap[x][y] = mapCell{};
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = rand_percent(40) ? TILE_WALL : TILE_FLOOR;
                pmap[x][y].cellFlags = rand_percent(20) ? (uint32_t)CELL_HAS_MONSTER : 0;
                if (rand_percent(30)) {
                    pmap[x][y].cellFlags |= CELL_IN_VIEW;
                }
            }
        }
        for (const position origin : origins) {
            for (const fixedPoint radius : radii) {
                for (const bool cautious : {false, true}) {
                    for (const uint32_t stopFlags : {0u, (uint32_t)CELL_HAS_MONSTER}) {
                        charGrid cast = {};
                        charGrid neighbours = {};
                        getFOVMask(cast, origin.x, origin.y, radius, TERRAIN_BLOCKS_VISION,
                                   stopFlags, cautious);
                        getNeighbourFOVMask(neighbours, origin.x, origin.y, radius,
                                            TERRAIN_BLOCKS_VISION, stopFlags, cautious);
                        ASSERT_EQ(memcmp(cast, neighbours, sizeof(cast)), 0)
                            << "seed " << seed << " at " << origin.x << "," << origin.y
                            << " radius " << radius << (cautious ? " cautious" : "");
                    }
                }
            }
        }
    }
}

// The lights of a radius above two cells and up to three keep the marks of each neighbourhood;
// they must mark exactly what shadow casting marks, on maps of random stops, for neighbourhoods
// met for the first time and again, and mark nothing where they leave the cast to shadow casting
// (off the square, out of range, or at more radii than they keep).
TEST(SmallLightTest, ThreeColumnsAreMarkedAsShadowCastingMarksThem) {
    static uint8_t stops[MAP_WIDTH * MAP_HEIGHT];
    // Around the cut of the diagonal cell two out, about 2.83 cells, and past both ends.
    const fixedPoint radii[] = {
        2 * FIXED_ONE + 1, 150000, 170000, 185364, 185365, 190000, 3 * FIXED_ONE - 1, 3 * FIXED_ONE,
        3 * FIXED_ONE + 1, 140000, 160000, 180000};
    bool anyMarked = false;
    for (uint64_t seed = 1; seed <= 200; seed++) {
        seedRandomGenerator(seed);
        const int percent = rand_range(10, 60);
        for (uint8_t &stop : stops) {
            stop = (uint8_t)((rand_percent(percent) ? STOPPED_BY_TERRAIN : 0) |
                             (rand_percent(percent) ? STOPPED_BY_CREATURE : 0));
        }
        for (int n = 0; n < 40; n++) {
            const int16_t x = (int16_t)rand_range(0, MAP_WIDTH - 1);
            const int16_t y = (int16_t)rand_range(0, MAP_HEIGHT - 1);
            const fixedPoint radius = radii[rand_range(0, (int)std::size(radii) - 1)];
            const uint8_t stopBits = rand_range(0, 1)
                                         ? STOPPED_BY_TERRAIN
                                         : (uint8_t)(STOPPED_BY_TERRAIN | STOPPED_BY_CREATURE);
            charGrid cast = {};
            charGrid marked = {};
            getFOVMaskOfStops(cast, x, y, radius, stops, stopBits, false);
            const bool onSquare = x >= 2 && x + 2 < MAP_WIDTH && y >= 2 && y + 2 < MAP_HEIGHT;
            const bool inRange = radius > 2 * FIXED_ONE && radius <= 3 * FIXED_ONE;
            const charGrid none = {};
            if (markThreeColumnsOfStops(marked, x, y, radius, stops, stopBits)) {
                EXPECT_TRUE(onSquare && inRange);
                anyMarked = true;
                ASSERT_EQ(memcmp(cast, marked, sizeof(cast)), 0)
                    << "seed " << seed << " at " << x << "," << y << " radius " << radius;
            } else {
                ASSERT_EQ(memcmp(none, marked, sizeof(none)), 0);
            }
        }
    }
    EXPECT_TRUE(anyMarked);
}

} // namespace
