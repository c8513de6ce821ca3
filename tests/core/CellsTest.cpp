// Queries over one map cell: its layers, its flags and the player's memory of it.
#include <gtest/gtest.h>
#include <random>

#include "Cells.h"
#include "support/MapFixture.h"

namespace {

class CellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        drawMap(10, 5, {"...", ".~.", "..."});
        setTile(11, 6, LAYER_SURFACE, TILE_BRIDGE_EDGE);
    }
};

TEST_F(CellsTest, FlagsAreTheUnionOfTheLayers) {
    const uint32_t water = tileCatalog[TILE_DEEP_WATER].terrainFlags;
    const uint32_t bridge = tileCatalog[TILE_BRIDGE_EDGE].terrainFlags;
    EXPECT_EQ(terrainFlagsAtLoc(11, 6), tileCatalog[TILE_FLOOR].terrainFlags | water | bridge);
    EXPECT_EQ(mechanismFlagsAtLoc(11, 6), tileCatalog[TILE_FLOOR].mechanismFlags |
                                              tileCatalog[TILE_DEEP_WATER].mechanismFlags |
                                              tileCatalog[TILE_BRIDGE_EDGE].mechanismFlags);
    EXPECT_TRUE(cellHasTerrainFlag(11, 6, TERRAIN_DEEP_WATER));
    EXPECT_FALSE(cellHasTerrainFlag(10, 6, TERRAIN_DEEP_WATER));
    EXPECT_TRUE(cellHasTMFlag(11, 6, MECH_ALLOWS_SUBMERGING));
    EXPECT_TRUE(cellHasTerrainType(11, 6, TILE_BRIDGE_EDGE));
    EXPECT_FALSE(cellHasTerrainType(10, 6, TILE_DEEP_WATER));
}

TEST_F(CellsTest, FirstLayerWithAFlag) {
    EXPECT_EQ(layerWithFlag(11, 6, TERRAIN_DEEP_WATER), LAYER_LIQUID);
    EXPECT_EQ(layerWithFlag(11, 6, TERRAIN_FLAMMABLE), LAYER_LIQUID) << "water before bridge";
    EXPECT_EQ(layerWithFlag(10, 6, TERRAIN_DEEP_WATER), NO_LAYER);
    EXPECT_EQ(layerWithTMFlag(11, 6, MECH_ALLOWS_SUBMERGING), LAYER_LIQUID);
    EXPECT_EQ(layerWithTMFlag(0, 0, MECH_ALLOWS_SUBMERGING), NO_LAYER);
}

TEST_F(CellsTest, PlayerKnowledgeComesFromMemoryOnlyForKnownCellsOutOfSight) {
    mapCell &cell = pmap[11][6];
    cell.memoryTerrainFlags = 0x123;
    cell.memoryMechanismFlags = 0x45;
    cell.memoryCellFlags = CELL_HAS_ITEM;
    uint32_t terrain = 0, mechanism = 0, flags = 0;

    getLocationFlags(11, 6, &terrain, &mechanism, &flags, true);
    EXPECT_EQ(terrain, terrainFlagsAtLoc(11, 6)) << "an undiscovered cell gives the truth";

    const struct {
        uint32_t cellFlags;
        bool remembered;
    } cases[] = {
        {CELL_DISCOVERED, true},
        {CELL_MAGIC_MAPPED, true},
        {CELL_DISCOVERED | CELL_VISIBLE, false},
        {CELL_DISCOVERED | CELL_CLAIRVOYANT, false},
        {CELL_DISCOVERED | CELL_TELEPATHIC, false},
    };
    for (const auto &c : cases) {
        cell.cellFlags = c.cellFlags;
        getLocationFlags(11, 6, &terrain, &mechanism, &flags, true);
        EXPECT_EQ(terrain, c.remembered ? 0x123 : terrainFlagsAtLoc(11, 6)) << c.cellFlags;
        EXPECT_EQ(mechanism, c.remembered ? 0x45 : mechanismFlagsAtLoc(11, 6)) << c.cellFlags;
        EXPECT_EQ(flags, c.remembered ? (uint32_t)CELL_HAS_ITEM : c.cellFlags) << c.cellFlags;
    }

    cell.cellFlags = CELL_DISCOVERED;
    getLocationFlags(11, 6, &terrain, nullptr, nullptr, false);
    EXPECT_EQ(terrain, terrainFlagsAtLoc(11, 6)) << "without the limit, the truth";
}

TEST(CellGeometryTest, MapBoundsAndDistances) {
    EXPECT_TRUE(coordinatesAreInMap(0, 0));
    EXPECT_TRUE(coordinatesAreInMap(78, 28));
    EXPECT_FALSE(coordinatesAreInMap(79, 5));
    EXPECT_FALSE(coordinatesAreInMap(5, -1));
    EXPECT_EQ(distanceBetween(3, 4, 10, 6), 7);
    EXPECT_EQ(distanceBetween(10, 6, 3, 4), 7);
    EXPECT_EQ(distanceBetween(3, 4, 5, 20), 16);
    EXPECT_EQ(distanceBetween(3, 4, 3, 4), 0);
}

// The light of a cell read as vector lanes sees exactly where the three channels do: at the
// threshold, with negative channels, about the largest and smallest byte and their multiples, at
// the extremes of 16 bits whose sum overflows them, and whatever the previous light beside it
// holds.
TEST(CellLightTest, TheCellsLightSeesWhereItsChannelsDo) {
    const int16_t channels[][3] = {
        {51, 0, 0},
        {50, 0, 0},
        {17, 17, 17},
        {17, 17, 16},
        {60, -20, 0},
        {-1, -1, 52},
        {-32768, 40, 11},
        {-32768, -32768, -32768},
        {32767, 32767, 32767},
        {32767, -32768, 0},
        {0, 0, 0},
        {25, 0, 26},
        {255, 0, 0},
        {256, 0, 0},
        {0, 512, 0},
        {16, 16, 256},
        {-255, 26, 25},
        {-256, 0, 51},
        {255, 255, 255},
        {0, 300, -300},
    };
    const int16_t previous[] = {0, -32768, 32767, 51};
    for (const auto &c : channels) {
        for (const int16_t before : previous) {
            lightCell light;
            for (int i = 0; i < 3; i++) {
                light.currentLight[i] = c[i];
                light.previousLight[i] = before;
            }
            EXPECT_EQ(cellLightIsEnoughToSee(light), lightIsEnoughToSee(light.currentLight))
                << c[0] << " " << c[1] << " " << c[2] << " before " << before;
        }
    }
    // The channels taken alone, each from the one side of the threshold to the other.
    for (int value = -200; value <= 200; value++) {
        for (int channel = 0; channel < 3; channel++) {
            lightCell light;
            light.currentLight[channel] = (int16_t)value;
            ASSERT_EQ(cellLightIsEnoughToSee(light), value > VISIBILITY_THRESHOLD) << value;
        }
    }
}

// A set's column holds bit y exactly where the set holds the cell (x, y), and nothing above the
// column's rows: on random sets, sparse and dense, and on the full set, whose last column ends the
// set's cells.
TEST(SensedCellSetTest, AColumnHoldsTheSetsCellsOfThatColumn) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; round++) {
        const uint32_t oneIn = round == 0 ? 1 : 1 + (uint32_t)round % 9;
        sensedCellSet set;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (random() % oneIn == 0) {
                    set.add(x, y);
                }
            }
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            uint32_t expected = 0;
            for (int y = 0; y < MAP_HEIGHT; y++) {
                expected |= (uint32_t)set.holds(x, y) << y;
            }
            ASSERT_EQ(set.column(x), expected) << "round " << round << " column " << x;
        }
    }
}

} // namespace
