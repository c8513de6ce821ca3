// The frames of a light moving over a saved light, on random levels: the bound on the cells a
// light may reach, which lets a fast-forwarded frame leave a light unpainted (every cell whose
// light or shadow a light changes lies within it), and the cells the frames keep from one frame to
// the next.
#include <gtest/gtest.h>

#include <cstring>

#include "Cells.h"
#include "FieldOfView.h"
#include "Light.h"
#include "Math.h"
#include "TerrainLog.h"
#include "Time.h"
#include "support/LightFrameFixture.h"

namespace {

struct cellLook {
    int16_t light[3];
    bool dark;
};

cellLook lookOf(int x, int y) {
    cellLook look;
    memcpy(look.light, tmap[x][y].currentLight, sizeof(look.light));
    look.dark = (pmap[x][y].cellFlags & CELL_DARK) != 0;
    return look;
}

bool sameLook(const cellLook &a, const cellLook &b) {
    return memcmp(a.light, b.light, sizeof(a.light)) == 0 && a.dark == b.dark;
}

// How the shadow casts of the random maps are made: with or without caution on walls, and with
// or without creatures stopping sight.
struct castCase {
    bool cautiousOnWalls;
    uint32_t forbiddenFlags;
};
constexpr castCase castCases[] = {
    {false, 0}, {true, 0}, {true, CELL_HAS_PLAYER | CELL_HAS_MONSTER}};
constexpr int wallPercents[] = {5, 25, 45, 65};

// The cast of the case from the cell with a radius of radius hundredths of a cell, into the mask
// cleared first.
void castInto(charGrid mask, position at, int16_t radius, const castCase &cast) {
    memset(mask, 0, sizeof(charGrid));
    getFOVMask(mask, at.x, at.y, (fixedPoint)radius * FIXED_ONE / 100, TERRAIN_BLOCKS_VISION,
               cast.forbiddenFlags, cast.cautiousOnWalls);
}

// Walls over about wallPercent of the cells inside the map's edge, random cells in view and, with
// creatures, a creature marked as standing in about one cell in twenty besides the level's own.
void layRandomWalls(lightFrameLevel &random, int wallPercent, bool withCreatures) {
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            pmap[x][y].terrainLayers[LAYER_DUNGEON] =
                random.pick(0, 99) < wallPercent ? TILE_WALL : TILE_FLOOR;
            pmap[x][y].terrainLayers[LAYER_LIQUID] = 0;
            pmap[x][y].terrainLayers[LAYER_SURFACE] = 0;
        }
    }
    noteWholeMapWrite();
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].cellFlags &= ~CELL_IN_VIEW;
            pmap[x][y].cellFlags |= random.pick(0, 1) == 1 ? (uint32_t)CELL_IN_VIEW : 0u;
            if (withCreatures && random.pick(0, 19) == 0) {
                pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
            }
        }
    }
}

// f(cast, wallPercent, seed, random) for each case of cast, on random maps (layRandomWalls) of each
// density of walls and a few seeds.
template <typename F>
void onRandomMaps(bool withCreatures, F f) {
    for (const castCase cast : castCases) {
        for (const int wallPercent : wallPercents) {
            for (uint32_t seed = 1; seed <= 4; seed++) {
                lightFrameLevel random(seed);
                layRandomWalls(random, wallPercent, withCreatures);
                f(cast, wallPercent, seed, random);
            }
        }
    }
}

// Lights of random colours and radii, some fading below nothing, painted at random cells of the
// map (walls and its edge included) over random levels, every cell in shadow before each: each
// changes no cell outside the bound.
TEST(MovingLightFramesTest, ALightChangesNoCellBeyondTheCellsItMayReach) {
    const color tints[] = {{.red = 100, .green = 40, .blue = 0},
                           {.red = 0, .green = 0, .blue = 60, .blueJitter = 40},
                           {.red = 20, .green = 80, .blue = 80, .sharedJitter = 30}};
    for (uint32_t seed = 1; seed <= 8; seed++) {
        lightFrameLevel random(seed);
        for (int n = 0; n < 300; n++) {
            lightSource light = {};
            light.tint = &tints[random.pick(0, 2)];
            light.radiusRange.low = light.radiusRange.high = random.pick(0, 900);
            light.fadePercent = random.pick(-50, 100);
            light.passesCreatures = random.pick(0, 1) == 1;
            const position at = {random.pick(0, MAP_WIDTH - 1), random.pick(0, MAP_HEIGHT - 1)};
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    pmap[x][y].cellFlags |= CELL_DARK;
                }
            }
            static cellLook before[MAP_WIDTH][MAP_HEIGHT];
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    before[x][y] = lookOf(x, y);
                }
            }
            uint32_t reached[MAP_WIDTH] = {};
            cellsALightMayReach(at, light.radiusRange.high, reached);
            paintLight(&light, at.x, at.y, false, false);
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    if (!sameLook(before[x][y], lookOf(x, y))) {
                        ASSERT_TRUE(reached[x] >> y & 1)
                            << "seed " << seed << ", light " << n << " at (" << at.x << ", " << at.y
                            << ") of radius " << light.radiusRange.high << " changed (" << x << ", "
                            << y << ")";
                    }
                }
            }
        }
    }
}

// The bound holds the light's own cell and no cell farther than its radius.
TEST(MovingLightFramesTest, TheCellsALightMayReachLieWithinItsRadius) {
    lightFrameLevel random(3);
    for (int n = 0; n < 200; n++) {
        const position at = random.anyCell();
        const int16_t radius = random.pick(0, 900);
        uint32_t reached[MAP_WIDTH] = {};
        cellsALightMayReach(at, radius, reached);
        EXPECT_TRUE(reached[at.x] >> at.y & 1);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const int64_t squared = (x - at.x) * (x - at.x) + (y - at.y) * (y - at.y);
                if (reached[x] >> y & 1) {
                    EXPECT_LE(10000 * squared, (int64_t)radius * radius)
                        << "(" << x << ", " << y << ") from (" << at.x << ", " << at.y << ")";
                }
            }
        }
    }
}

// Shadow casts of random radii from random cells (the map's edge included) over walls of a few
// densities, with or without caution on walls (random cells in view) and creatures stopping
// sight or not: each marks no cell outside the bound of a light of that radius there.
TEST(MovingLightFramesTest, AShadowCastMarksNoCellBeyondTheCellsALightMayReach) {
    onRandomMaps(
        false, [](const castCase &cast, int wallPercent, uint32_t seed, lightFrameLevel &random) {
            for (int n = 0; n < 500; n++) {
                const position at = {random.pick(0, MAP_WIDTH - 1), random.pick(0, MAP_HEIGHT - 1)};
                const int16_t radius = random.pick(0, 2500);
                static charGrid mask;
                castInto(mask, at, radius, cast);
                uint32_t reached[MAP_WIDTH] = {};
                cellsALightMayReach(at, radius, reached);
                for (int x = 0; x < MAP_WIDTH; x++) {
                    for (int y = 0; y < MAP_HEIGHT; y++) {
                        if (mask[x][y]) {
                            ASSERT_TRUE(reached[x] >> y & 1)
                                << (cast.cautiousOnWalls ? "cautious, " : "") << wallPercent
                                << "% walls, seed " << seed << ", cast " << n << " from (" << at.x
                                << ", " << at.y << ") of radius " << radius << " marked (" << x
                                << ", " << y << ")";
                        }
                    }
                }
            }
        });
}

// Pairs of shadow casts from random cells (the map's edge included) over walls of a few densities,
// with or without caution on walls (random cells in view) and creatures stopping sight or not: the
// cast of less radius marks only cells that the cast of more radius marks, so that a light of the
// frames that may go unpainted lets a light of less radius at its cell go unpainted too.
TEST(MovingLightFramesTest, AShadowCastOfLessRadiusMarksOnlyCellsTheCastOfMoreRadiusMarks) {
    onRandomMaps(
        true, [](const castCase &cast, int wallPercent, uint32_t seed, lightFrameLevel &random) {
            for (int n = 0; n < 300; n++) {
                const position at = {random.pick(0, MAP_WIDTH - 1), random.pick(0, MAP_HEIGHT - 1)};
                const int16_t radius = random.pick(1, 1000);
                const int16_t lessRadius = random.pick(0, radius - 1);
                static charGrid mask;
                static charGrid lessMask;
                castInto(mask, at, radius, cast);
                castInto(lessMask, at, lessRadius, cast);
                for (int x = 0; x < MAP_WIDTH; x++) {
                    for (int y = 0; y < MAP_HEIGHT; y++) {
                        ASSERT_TRUE(!lessMask[x][y] || mask[x][y])
                            << (cast.cautiousOnWalls ? "cautious, " : "") << wallPercent
                            << "% walls, seed " << seed << ", casts " << n << " from (" << at.x
                            << ", " << at.y << ") of radius " << lessRadius << " and " << radius
                            << ": (" << x << ", " << y << ")";
                    }
                }
            }
        });
}

// Frames of random lights moving over a saved light that differs from the light of the last pass
// in places, plotted, hallucinated or neither: after each frame, the cells the frames keep are
// those of the map. Frames that plot or draw keep the perceived cells whose saved light is not
// their previous light; the others keep, in each column they have looked at, the cells whose
// terrain lets light through and the cells perceived then, which are the cells perceived now among
// those not redrawn since the run began.
TEST(MovingLightFramesTest, TheCellsTheFramesKeepAreThoseOfTheMap) {
    struct framesCase {
        bool plotted;
        bool hallucinating;
    };
    const framesCase cases[] = {{true, false}, {false, true}, {false, false}};
    const color tint = {.red = 90, .green = 70, .blue = 40};
    for (uint32_t seed = 1; seed <= 6; seed++) {
        for (const framesCase mode : cases) {
            lightFrameLevel random(seed);
            player.status[STATUS_HALLUCINATING] = mode.hallucinating ? 40 : 0;
            tavrin.fastForwarding = !mode.plotted;
            lightSource light = {.tint = &tint, .radiusRange = {0, 0, 1}};
            const auto paintAnywhere = [&](cellSquare *lit) {
                for (int n = random.pick(0, 3); n > 0; n--) {
                    light.radiusRange.low = light.radiusRange.high = random.pick(100, 700);
                    const position at = random.anyCell();
                    paintLight(&light, at.x, at.y, false, false, lit);
                }
            };
            // The saved light: the light of the pass, taken as the light before it too, with a few
            // lights more.
            recordOldLights();
            cellSquare ignored;
            paintAnywhere(&ignored);
            static lightBuffer saved;
            backUpLighting(saved);
            static movingLightFrames frames;
            fieldOfViewChanges changes;
            cellSquare lit;
            demoteVisibility();
            paintAnywhere(&lit);
            updateFieldOfViewDisplay(WHOLE_MAP, false, true, &changes);
            ASSERT_FALSE(changes.sensesChanging);
            startMovingLightFrames(frames, saved, lit, mode.plotted, mode.hallucinating);
            const bool keepsSavedLightMoved = mode.plotted || mode.hallucinating;
            for (int frame = 0; frame < 40; frame++) {
                for (int x = 0; x < MAP_WIDTH; x++) {
                    for (int y = 0; y < MAP_HEIGHT; y++) {
                        const bool perceived = (pmap[x][y].cellFlags & CELL_SEEN_MASK) != 0;
                        const bool moved =
                            perceived &&
                            memcmp(saved[x][y], tmap[x][y].previousLight, sizeof(saved[x][y])) != 0;
                        if (keepsSavedLightMoved) {
                            ASSERT_EQ((bool)(frames.savedLightMoved[x] >> y & 1), moved)
                                << "seed " << seed << ", frame " << frame << ", (" << x << ", " << y
                                << ")";
                            if (moved) {
                                ASSERT_GE(x, frames.savedLightMovedFromX);
                                ASSERT_LT(x, frames.savedLightMovedToX);
                            }
                        } else if (frames.columnNoted[x]) {
                            ASSERT_EQ((bool)(frames.openRows[x] >> y & 1),
                                      !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_VISION))
                                << "seed " << seed << ", frame " << frame << ", (" << x << ", " << y
                                << ")";
                            if (!(frames.redrawnInRun[x] >> y & 1)) {
                                ASSERT_EQ((bool)(frames.perceivedRows[x] >> y & 1), perceived)
                                    << "seed " << seed << ", frame " << frame << ", (" << x << ", "
                                    << y << ")";
                            }
                        }
                    }
                }
                restoreLighting(saved, lit);
                lit = {};
                paintAnywhere(&lit);
                if (!keepsSavedLightMoved) {
                    const position at = random.anyCell();
                    movingLightMayGoUnpainted(frames, saved, at, random.pick(100, 700), false);
                }
                updateFieldOfViewDisplayOfMovingLight(frames, saved, lit, &changes);
            }
            player.status[STATUS_HALLUCINATING] = 0;
            tavrin.fastForwarding = false;
        }
    }
}

} // namespace
