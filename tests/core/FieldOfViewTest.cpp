// The field of view: its radius rules, walls, cautious walls and forbidden cells.
#include <gtest/gtest.h>

#include <cstring>

#include "Cells.h"
#include "FieldOfView.h"
#include "Math.h"
#include "support/MapFixture.h"

namespace {

class FieldOfViewTest : public ::testing::Test {
protected:
    charGrid mask;

    void SetUp() override {
        clearMapToGranite();
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            for (int x = 1; x < MAP_WIDTH - 1; x++) {
                setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
            }
        }
        clear();
    }

    void clear() {
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                mask[x][y] = 0;
            }
        }
    }

    void look(int x, int y, int cells, uint32_t forbiddenFlags = 0, bool cautious = false) {
        clear();
        getFOVMask(mask, (int16_t)x, (int16_t)y, (fixedPoint)cells * FIXED_ONE,
                   TERRAIN_BLOCKS_VISION, forbiddenFlags, cautious);
    }
};

TEST_F(FieldOfViewTest, RadiusOneMarksNothing) {
    look(30, 14, 1);
    EXPECT_EQ(countMarked(mask), 0);
}

TEST_F(FieldOfViewTest, RadiusTwoMarksTheEightNeighbours) {
    look(30, 14, 2);
    EXPECT_EQ(countMarked(mask), 8);
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        EXPECT_EQ(mask[30 + nbDirs[dir][0]][14 + nbDirs[dir][1]], 1) << "direction " << dir;
    }
}

TEST_F(FieldOfViewTest, OriginIsNeverMarked) {
    for (int cells : {2, 3, 7, 20, 108}) {
        look(30, 14, cells);
        EXPECT_EQ(mask[30][14], 0) << "radius " << cells;
    }
    look(1, 1, 108);
    EXPECT_EQ(mask[1][1], 0);
}

// Radius 5: column 4 reaches rows -4 to 0, but 4^2 + 4^2 >= 25 moves the far row in to
// -sqrt(25 - 16) = -3; column 5 is at the radius.
TEST_F(FieldOfViewTest, OpenFloorIsSeenWithinTheRadius) {
    look(39, 14, 5);
    EXPECT_EQ(mask[43][14], 1);
    EXPECT_EQ(mask[44][14], 0);
    EXPECT_EQ(mask[43][11], 1);
    EXPECT_EQ(mask[43][10], 0);
    EXPECT_EQ(mask[42][10], 1) << "the same cell seen along the other axis";
    EXPECT_EQ(mask[35][18], 0) << "the same rule in every octant";
    EXPECT_EQ(mask[36][18], 1);
    EXPECT_EQ(countMarked(mask), 9 * 9 - 1 - 4) << "the 9 x 9 square less the origin and corners";
}

TEST_F(FieldOfViewTest, WallIsSeenButHidesWhatLiesBehind) {
    setTile(33, 14, LAYER_DUNGEON, TILE_WALL);
    look(30, 14, 20);
    EXPECT_EQ(mask[33][14], 1) << "the wall itself";
    EXPECT_EQ(mask[34][14], 0);
    EXPECT_EQ(mask[40][14], 0);
    EXPECT_EQ(mask[33][13], 1) << "beside the wall";
    EXPECT_EQ(mask[40][10], 1) << "past the shadow";
}

TEST_F(FieldOfViewTest, EdgeOfTheMapIsSafe) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
        }
    }
    look(0, 0, 108);
    EXPECT_EQ(mask[78][28], 1);
    EXPECT_EQ(mask[0][0], 0);
    look(78, 28, 108);
    EXPECT_EQ(mask[0][0], 1);
}

TEST_F(FieldOfViewTest, ForbiddenCellIsMarkedButBlocks) {
    pmap[33][14].cellFlags |= CELL_HAS_MONSTER;
    look(30, 14, 20, CELL_HAS_MONSTER);
    EXPECT_EQ(mask[33][14], 1);
    EXPECT_EQ(mask[34][14], 0);
    EXPECT_EQ(mask[45][14], 0);
    look(30, 14, 20);
    EXPECT_EQ(mask[34][14], 1) << "without the flag among the forbidden ones it is see-through";
}

// Octant 1 looks from the origin along +x with rows toward -y. The wall at (33, 13) is in
// front of (32, 14) seen from the axis, so with cautious walls it is marked only when (32, 14)
// is in view.
TEST_F(FieldOfViewTest, CautiousWallNeedsTheCellInFrontInView) {
    for (int x = 28; x <= 40; x++) {
        setTile(x, 13, LAYER_DUNGEON, TILE_WALL);
    }
    look(30, 14, 10, 0, true);
    EXPECT_EQ(mask[33][13], 0) << "nothing is in view yet";
    EXPECT_EQ(mask[33][14], 1) << "floor is marked as usual";

    pmap[32][14].cellFlags |= CELL_IN_VIEW;
    look(30, 14, 10, 0, true);
    EXPECT_EQ(mask[33][13], 1);
    EXPECT_EQ(mask[34][13], 0);

    look(30, 14, 10, 0, false);
    EXPECT_EQ(mask[34][13], 1) << "without caution every wall in sight is marked";
}

TEST(FieldOfViewOctantTest, OctantFramesMapAsTheirTable) {
    // The frame cell (i, j) = (2, -1) seen from (10, 20) in each octant.
    const struct {
        int16_t octant, x, y;
    } cases[] = {{1, 12, 19}, {2, 12, 21}, {3, 11, 22}, {4, 9, 22}, {5, 8, 21},
                 {6, 8, 19},  {7, 9, 18},  {8, 11, 18}, {9, 12, 19}};
    for (const auto &c : cases) {
        int16_t x = 12, y = 19;
        betweenOctant1andN(&x, &y, 10, 20, c.octant);
        EXPECT_EQ(x, c.x) << "octant " << c.octant;
        EXPECT_EQ(y, c.y) << "octant " << c.octant;
    }
}

// One column of one octant as the rule reads, each cell mapped through betweenOctant1andN.
void plainColumn(charGrid grid, int16_t xLoc, int16_t yLoc, int16_t octant, fixedPoint maxRadius,
                 int32_t i, int32_t startSlope, int32_t endSlope, uint32_t terrain, uint32_t flags,
                 bool cautious) {
    if ((int64_t)i * FIXED_ONE >= maxRadius) {
        return;
    }
    const int32_t a = (startSlope * i - 16383) / LOS_SLOPE_GRANULARITY;
    const int32_t b = (endSlope * i - 16383) / LOS_SLOPE_GRANULARITY;
    const int32_t nearRow = a > b ? a : b;
    int32_t farRow = a < b ? a : b;
    const int64_t r2 = maxRadius * maxRadius / ((int64_t)1 << 32);
    if ((int64_t)nearRow * nearRow + (int64_t)i * i >= r2) {
        return;
    }
    if ((int64_t)farRow * farRow + (int64_t)i * i >= r2) {
        farRow =
            -(int32_t)(fp_sqrt(maxRadius * maxRadius / FIXED_ONE - (int64_t)i * i * FIXED_ONE) /
                       FIXED_ONE);
    }
    const auto at = [&](int32_t fi, int32_t fj, int16_t *x, int16_t *y) {
        *x = (int16_t)(xLoc + fi);
        *y = (int16_t)(yLoc + fj);
        betweenOctant1andN(x, y, xLoc, yLoc, octant);
        return (uint16_t)*x < MAP_WIDTH && (uint16_t)*y < MAP_HEIGHT;
    };
    const auto stops = [&](int16_t x, int16_t y) {
        return cellHasTerrainFlag(x, y, terrain) || (pmap[x][y].cellFlags & flags);
    };
    int16_t x, y;
    bool lit = at(i, farRow, &x, &y) && !stops(x, y);
    for (int32_t j = farRow; j <= nearRow; j++) {
        if (!at(i, j, &x, &y)) {
            continue;
        }
        if (!stops(x, y)) {
            grid[x][y] = 1;
            if (!lit) {
                lit = true;
                startSlope = ((j * LOS_SLOPE_GRANULARITY - 16384) / (2 * i + 1)) * 2;
            }
            continue;
        }
        int16_t frontX, frontY;
        if (!cautious || (at(i - 1, j < 0 ? j + 1 : 0, &frontX, &frontY) &&
                          (pmap[frontX][frontY].cellFlags & CELL_IN_VIEW))) {
            grid[x][y] = 1;
        }
        if (lit) {
            lit = false;
            const int32_t newEnd = ((j * LOS_SLOPE_GRANULARITY - 16384) / (2 * i - 1)) * 2;
            if (startSlope <= newEnd) {
                plainColumn(grid, xLoc, yLoc, octant, maxRadius, i + 1, startSlope, newEnd, terrain,
                            flags, cautious);
            }
        }
    }
    if (lit && startSlope <= endSlope) {
        plainColumn(grid, xLoc, yLoc, octant, maxRadius, i + 1, startSlope, endSlope, terrain,
                    flags, cautious);
    }
}

// Walls at a chance of up to 60% drawn from the seed, with monsters on about a tenth of the
// cells and a third of them in view; the draws go on from there for the test's own choices.
void randomWalledMap(uint64_t seed) {
    seedRandomGenerator(seed);
    const int wallChance = rand_range(0, 60);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            setTile(x, y, LAYER_DUNGEON, rand_range(0, 99) < wallChance ? TILE_WALL : TILE_FLOOR);
            pmap[x][y].cellFlags = (rand_range(0, 9) == 0 ? (uint32_t)CELL_HAS_MONSTER : 0) |
                                   (rand_range(0, 2) == 0 ? (uint32_t)CELL_IN_VIEW : 0);
        }
    }
}

// What stops sight in each cell of the map as a byte: 1 its terrain, 2 a monster, and 4 in every
// cell, which no cast asks about.
void stopsOfTheMap(uint8_t *stops) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            stops[x * MAP_HEIGHT + y] =
                (uint8_t)((cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_VISION) ? 1 : 0) |
                          ((pmap[x][y].cellFlags & CELL_HAS_MONSTER) ? 2 : 0) | 4);
        }
    }
}

// Random walls, monsters and cells in view, origins on and off the map, radii up to beyond the
// map, with and without caution: the mask is the one the rule casts.
TEST_F(FieldOfViewTest, TheMaskIsTheOneTheRuleCasts) {
    charGrid plain;
    for (uint64_t seed = 1; seed <= 400; seed++) {
        randomWalledMap(seed);
        const int16_t x = (int16_t)rand_range(-2, MAP_WIDTH + 1);
        const int16_t y = (int16_t)rand_range(-2, MAP_HEIGHT + 1);
        const fixedPoint radius = rand_range(0, 120 * 100) * FIXED_ONE / 100;
        const uint32_t flags = rand_range(0, 1) ? (uint32_t)CELL_HAS_MONSTER : 0;
        const bool cautious = rand_range(0, 1);
        clear();
        memset(plain, 0, sizeof(plain));
        getFOVMask(mask, x, y, radius, TERRAIN_BLOCKS_VISION, flags, cautious);
        for (int16_t octant = 1; octant <= 8; octant++) {
            plainColumn(plain, x, y, octant, radius, 1, -LOS_SLOPE_GRANULARITY, 0,
                        TERRAIN_BLOCKS_VISION, flags, cautious);
        }
        ASSERT_EQ(memcmp(mask, plain, sizeof(mask)), 0)
            << "seed " << seed << " from " << x << "," << y << " radius " << radius;
    }
}

// What stops sight read from a byte per cell, alone or with the flags, against the cast that
// reads the terrain and the flags, on the random maps of the rule above: the same mask.
TEST_F(FieldOfViewTest, AMaskCastFromStopsIsTheMaskCastFromTheMap) {
    charGrid fromMap;
    static uint8_t stops[MAP_WIDTH * MAP_HEIGHT];
    for (uint64_t seed = 1; seed <= 300; seed++) {
        randomWalledMap(seed);
        stopsOfTheMap(stops);
        const int16_t x = (int16_t)rand_range(-2, MAP_WIDTH + 1);
        const int16_t y = (int16_t)rand_range(-2, MAP_HEIGHT + 1);
        const fixedPoint radius = rand_range(0, 120 * 100) * FIXED_ONE / 100;
        const bool creaturesStop = rand_range(0, 1);
        const bool cautious = rand_range(0, 1);
        memset(fromMap, 0, sizeof(fromMap));
        getFOVMask(fromMap, x, y, radius, TERRAIN_BLOCKS_VISION,
                   creaturesStop ? (uint32_t)CELL_HAS_MONSTER : 0, cautious);
        clear();
        getFOVMaskOfStops(mask, x, y, radius, stops, (uint8_t)(creaturesStop ? 3 : 1), cautious);
        ASSERT_EQ(memcmp(mask, fromMap, sizeof(mask)), 0)
            << "seed " << seed << " from " << x << "," << y << " radius " << radius;
        // The terrain from the bytes and the creatures from the map.
        clear();
        getFOVMaskOfTerrainStops(mask, x, y, radius, stops, 1,
                                 creaturesStop ? (uint32_t)CELL_HAS_MONSTER : 0, cautious);
        ASSERT_EQ(memcmp(mask, fromMap, sizeof(mask)), 0)
            << "seed " << seed << " from " << x << "," << y << " radius " << radius;
    }
}

// Radii of up to six and a half cells, whole and fractional, from every part of the map, edges
// included, with and without caution, from the map and from stops: the mask is the one the rule
// casts, whatever casts of other radii and patterns came before.
TEST_F(FieldOfViewTest, ASmallCastIsTheOneTheRuleCasts) {
    charGrid plain;
    static uint8_t stops[MAP_WIDTH * MAP_HEIGHT];
    for (uint64_t seed = 1; seed <= 200; seed++) {
        randomWalledMap(seed);
        stopsOfTheMap(stops);
        for (int cast = 0; cast < 40; cast++) {
            const int16_t x = (int16_t)rand_range(0, MAP_WIDTH - 1);
            const int16_t y = (int16_t)rand_range(0, MAP_HEIGHT - 1);
            const fixedPoint radius = rand_range(0, 1) ? rand_range(1, 6) * FIXED_ONE
                                                       : rand_range(100, 650) * FIXED_ONE / 100;
            const bool creaturesStop = rand_range(0, 1);
            const uint32_t flags = creaturesStop ? (uint32_t)CELL_HAS_MONSTER : 0;
            const bool cautious = rand_range(0, 1);
            memset(plain, 0, sizeof(plain));
            for (int16_t octant = 1; octant <= 8; octant++) {
                plainColumn(plain, x, y, octant, radius, 1, -LOS_SLOPE_GRANULARITY, 0,
                            TERRAIN_BLOCKS_VISION, flags, cautious);
            }
            const auto same = [&](const char *routine) {
                return ::testing::Message()
                       << routine << " seed " << seed << " from " << x << "," << y << " radius "
                       << radius << " cautious " << cautious << " creatures " << creaturesStop;
            };
            clear();
            getFOVMask(mask, x, y, radius, TERRAIN_BLOCKS_VISION, flags, cautious);
            ASSERT_EQ(memcmp(mask, plain, sizeof(mask)), 0) << same("map");
            clear();
            getFOVMaskOfStops(mask, x, y, radius, stops, (uint8_t)(creaturesStop ? 3 : 1),
                              cautious);
            ASSERT_EQ(memcmp(mask, plain, sizeof(mask)), 0) << same("stops");
            clear();
            getFOVMaskOfTerrainStops(mask, x, y, radius, stops, 1, flags, cautious);
            ASSERT_EQ(memcmp(mask, plain, sizeof(mask)), 0) << same("terrain stops");

            // The cells of the cast found one by one, each once, within a light's half-open
            // square of the least reach or one more, with their squared distances.
            const int columns = radius > FIXED_ONE ? (int)((radius - 1) / FIXED_ONE) : 0;
            const int reach = columns + cast % 2;
            const bool small = radius > FIXED_ONE && radius <= 6 * FIXED_ONE && x >= columns &&
                               x + columns < MAP_WIDTH && y >= columns && y + columns < MAP_HEIGHT;
            const bool byFlags = cast % 4 >= 2;
            ASSERT_EQ(smallCastColumns(x, y, radius), small ? columns : 0) << same("cells");
            if (small) {
                smallCastCells cells;
                getSmallFOVCells(cells, columns, x, y, radius, stops,
                                 (uint8_t)(byFlags || !creaturesStop ? 1 : 3), byFlags ? flags : 0,
                                 cautious, reach);
                static int found[MAP_WIDTH][MAP_HEIGHT];
                memset(found, 0, sizeof(found));
                forEachSmallCastCell(cells, [&](int cell, int bit) {
                    const int i = cell / MAP_HEIGHT;
                    const int j = cell % MAP_HEIGHT;
                    found[i][j]++;
                    EXPECT_EQ(SMALL_CAST_SQUARED[bit], (i - x) * (i - x) + (j - y) * (j - y))
                        << same("cells");
                });
                for (int i = 0; i < MAP_WIDTH; i++) {
                    for (int j = 0; j < MAP_HEIGHT; j++) {
                        const bool inSquare =
                            i >= x - reach && i < x + reach && j >= y - reach && j < y + reach;
                        ASSERT_EQ(found[i][j], plain[i][j] && inSquare ? 1 : 0)
                            << same("cells") << " reach " << reach << " at " << i << "," << j;
                    }
                }
            }
        }
    }
}

// A kept field of view against a fresh cast after random changes: tiles written on any layer
// (some that stop sight or scent, some that do not), origins moved now and then, and the radius
// and forbidden terrain changed, on and off the map.
TEST_F(FieldOfViewTest, AKeptMaskIsTheMaskCastAfresh) {
    static constexpr uint32_t SCENT_STOPS =
        TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION | TERRAIN_LAVA | TERRAIN_DEEP_WATER;
    const int32_t tiles[] = {TILE_FLOOR, TILE_WALL, TILE_DEEP_WATER,
                             TILE_DOOR,  TILE_LAVA, TILE_GRANITE};
    const dungeonLayers layersWritten[] = {LAYER_DUNGEON, LAYER_LIQUID, LAYER_SURFACE};
    keptFieldOfView sight;
    keptFieldOfView smelt;
    seedRandomGenerator(77);
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            setTile(x, y, LAYER_DUNGEON, rand_range(0, 99) < 15 ? TILE_WALL : TILE_FLOOR);
        }
    }
    int16_t x = 30;
    int16_t y = 14;
    fixedPoint radius = 108 * FIXED_ONE;
    for (int round = 0; round < 600; round++) {
        const int changes = rand_range(0, 3);
        for (int n = 0; n < changes; n++) {
            const dungeonLayers layer = layersWritten[rand_range(0, 2)];
            int32_t tile = tiles[rand_range(0, 5)];
            if (layer != LAYER_DUNGEON) {
                tile = rand_range(0, 1) ? TILE_NOTHING : tile;
            }
            setTile(rand_range(0, MAP_WIDTH - 1), rand_range(0, MAP_HEIGHT - 1), layer, tile);
        }
        if (rand_range(0, 9) == 0) {
            x = (int16_t)rand_range(-1, MAP_WIDTH);
            y = (int16_t)rand_range(-1, MAP_HEIGHT);
        }
        if (rand_range(0, 19) == 0) {
            radius = rand_range(100, 120 * 100) * FIXED_ONE / 100;
        }
        const uint32_t sightStops =
            rand_range(0, 19) == 0 ? TERRAIN_BLOCKS_MOVEMENT : (uint32_t)TERRAIN_BLOCKS_VISION;
        const struct {
            keptFieldOfView &keeper;
            uint32_t stops;
        } casts[] = {{sight, sightStops}, {smelt, SCENT_STOPS}};
        for (const auto &c : casts) {
            const bool offMap = rand_range(0, 49) == 0;
            const charGrid &kept =
                offMap ? c.keeper.cleared() : c.keeper.cast(x, y, radius, c.stops);
            clear();
            if (!offMap) {
                getFOVMask(mask, x, y, radius, c.stops, 0, false);
            }
            ASSERT_EQ(memcmp(kept, mask, sizeof(mask)), 0)
                << "round " << round << " from " << x << "," << y << " radius " << radius;
        }
    }
}

} // namespace
