// The autogenerator catalog: every row as given, and its agreement with the blueprints it
// builds.
#include "Varnok.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Compares a hand-written copy of the autogenerator catalog with the real one, then checks how
// that catalog fits the others. The first test walks the copy and finds each catalog row by the
// entry's row number, so a number changed in only one of the two places shows up as a mismatch.
// The other tests read the catalog directly: one bounds the ids a row holds, the other follows
// blueprintId into blueprintCatalog and compares depths, frequency and flags. The tests only read
// the catalogs, so their order does not matter.
struct autoGeneratorCase {
    // Index into autoGeneratorCatalog, written out so that a failure can name the row; it must be
    // the entry's place in the catalog.
    int row;
    int32_t tileId;
    int32_t layer;
    int32_t featureId;
    // Index into blueprintCatalog; 0 means that the row builds no machine, and the last test skips
    // it.
    int32_t blueprintId;
    int32_t floorTileRequired;
    int32_t liquidTileRequired;
    int16_t minDepth;
    int16_t maxDepth;
    int16_t frequency;
    int16_t countIntercept;
    int16_t countSlope;
    int16_t countMax;
};

// clang-format off
const autoGeneratorCase givenRows[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 2, 0, 6, 0, 14, 40, 15, -325, 25, 5},
    {2, 0, 0, 3, 0, 2, 0, 7, 40, 15, -300, 70, 14},
    {3, 0, 0, 4, 0, 2, 0, 0, 10, 0, 1000, -80, 10},
    {4, 0, 0, 5, 0, 2, 0, 4, 9, 0, -200, 80, 10},
    {5, 0, 0, 5, 0, 2, 0, 9, 14, 0, 1200, -80, 10},
    {6, 0, 0, 6, 0, 2, 0, 12, 39, 30, 0, 0, 4},
    {7, 0, 0, 7, 0, 2, 0, 0, 39, 30, 0, 0, 4},
    {8, 0, 0, 8, 0, 2, 0, 0, 8, 15, 1000, -333, 10},
    {9, 0, 0, 9, 0, 2, 0, 13, 40, 30, -600, 50, 12},
    {10, 0, 0, 77, 0, 2, 86, 10, 40, 50, 0, 0, 2},
    {11, 30, 0, 0, 0, 6, 0, 6, 39, 5, -100, 35, 3},
    {12, 30, 0, 0, 0, 2, 0, 10, 39, 50, 0, 0, 3},
    {13, 16, 0, 0, 0, 6, 0, 6, 39, 5, -200, 70, 12},
    {14, 54, 0, 0, 0, 2, 0, 2, 4, 20, 0, 0, 1},
    {15, 68, 0, 0, 0, 2, 0, 2, 5, 20, 0, 0, 1},
    {16, 0, 0, 0, 67, 2, 0, 2, 6, 20, 0, 0, 1},
    {17, 70, 0, 0, 0, 2, 0, 4, 7, 20, 0, 0, 1},
    {18, 62, 0, 0, 0, 2, 0, 2, 10, 20, 0, 0, 1},
    {19, 64, 0, 0, 0, 2, 0, 4, 12, 20, 0, 0, 1},
    {20, 66, 0, 0, 0, 2, 0, 10, 14, 20, 0, 0, 1},
    {21, 53, 0, 0, 0, 2, 0, 5, 39, 20, 100, 0, 3},
    {22, 67, 0, 0, 0, 2, 0, 6, 39, 20, 100, 0, 3},
    {23, 0, 0, 0, 68, 2, 0, 7, 39, 20, 100, 0, 3},
    {24, 69, 0, 0, 0, 2, 0, 8, 39, 20, 100, 0, 2},
    {25, 55, 0, 0, 0, 2, 0, 9, 39, 20, 100, 0, 2},
    {26, 61, 0, 0, 0, 2, 0, 11, 39, 20, 100, 0, 3},
    {27, 63, 0, 0, 0, 2, 0, 13, 39, 20, 100, 0, 3},
    {28, 65, 0, 0, 0, 2, 0, 15, 39, 20, 100, 0, 3},
    {29, 0, 0, 0, 61, 2, 0, 1, 39, 30, 0, 0, 2},
    {30, 0, 0, 11, 0, 2, 0, 0, 5, 15, 500, -150, 10},
    {31, 0, 0, 12, 0, 2, 0, 1, 15, 15, 500, -50, 10},
    {32, 77, 0, 0, 0, 2, 0, 16, 39, 30, 100, 0, 3},
    {33, 17, 0, 0, 0, 6, 0, 40, 40, 100, 0, 0, 600},
    {34, 82, 0, 76, 0, 2, 0, 8, 39, 2, 0, 0, 2},
    {35, 83, 0, 76, 0, 2, 0, 8, 39, 2, 0, 0, 2},
    {36, 84, 0, 76, 0, 2, 0, 8, 39, 2, 0, 0, 2},
    {37, 85, 0, 76, 0, 2, 0, 8, 39, 2, 0, 0, 2},
    {38, 0, 0, 3, 0, 2, 0, 40, 40, 100, 0, 0, 200},
    {39, 0, 0, 0, 58, 2, 0, 1, 30, 25, 140, -10, 3},
    {40, 0, 0, 0, 59, 2, 0, 5, 26, 7, 0, 0, 1},
    {41, 0, 0, 0, 60, 2, 0, 1, 5, 15, 0, 0, 1},
    {42, 0, 0, 0, 63, 2, 0, 10, 40, 15, 0, 0, 2},
    {43, 0, 0, 0, 64, 2, 0, 7, 40, 12, 0, 0, 5},
    {44, 0, 0, 0, 65, 2, 0, 5, 39, 6, 0, 0, 2},
    {45, 0, 0, 0, 66, 2, 0, 5, 39, 6, 0, 0, 2},
    {46, 0, 0, 0, 69, 2, 0, 6, 39, 15, 0, 0, 3},
    {47, 0, 0, 0, 71, 2, 0, 12, 39, 10, 0, 0, 2},
    {48, 0, 0, 0, 70, 2, 0, 12, 39, 12, 0, 0, 3},
};
// clang-format on

TEST(AutoGeneratorsTest, EveryRowMatches) {
    // This is an ASSERT because the loop below indexes the catalog by c.row. The copy runs from
    // row 0 to row 48, so it has 49 entries, and a catalog of another size ends the test before a
    // row is read. A new catalog row therefore needs a new entry above.
    ASSERT_EQ(std::size(givenRows), static_cast<size_t>(NUMBER_AUTOGENERATORS));
    for (const autoGeneratorCase &c : givenRows) {
        SCOPED_TRACE(testing::Message() << "autogenerator " << c.row);
        const autoGenerator &g = autoGeneratorCatalog[c.row];
        EXPECT_EQ(g.tileId, c.tileId);
        EXPECT_EQ(g.layer, c.layer);
        EXPECT_EQ(g.featureId, c.featureId);
        EXPECT_EQ(g.blueprintId, c.blueprintId);
        EXPECT_EQ(g.floorTileRequired, c.floorTileRequired);
        EXPECT_EQ(g.liquidTileRequired, c.liquidTileRequired);
        EXPECT_EQ(g.minDepth, c.minDepth);
        EXPECT_EQ(g.maxDepth, c.maxDepth);
        EXPECT_EQ(g.frequency, c.frequency);
        EXPECT_EQ(g.countIntercept, c.countIntercept);
        EXPECT_EQ(g.countSlope, c.countSlope);
        EXPECT_EQ(g.countMax, c.countMax);
    }
}

TEST(AutoGeneratorsTest, ReferencesAreInRange) {
    for (int row = 0; row < NUMBER_AUTOGENERATORS; row++) {
        const autoGenerator &g = autoGeneratorCatalog[row];
        SCOPED_TRACE(testing::Message() << "autogenerator " << row);
        // The casts to unsigned let one comparison check both ends of the range: an id of -1
        // becomes 4294967295 and fails just as an id that is too large does. Without them a
        // negative id would count as less than the limit and pass.
        EXPECT_LT(static_cast<unsigned>(g.tileId), static_cast<unsigned>(NUMBER_TILETYPES));
        EXPECT_LT(static_cast<unsigned>(g.featureId),
                  static_cast<unsigned>(NUMBER_DUNGEON_FEATURES));
        EXPECT_LT(static_cast<unsigned>(g.blueprintId), static_cast<unsigned>(NUMBER_BLUEPRINTS));
        EXPECT_LT(static_cast<unsigned>(g.floorTileRequired),
                  static_cast<unsigned>(NUMBER_TILETYPES));
        EXPECT_LT(static_cast<unsigned>(g.liquidTileRequired),
                  static_cast<unsigned>(NUMBER_TILETYPES));
        EXPECT_LT(static_cast<unsigned>(g.layer), static_cast<unsigned>(NUMBER_TERRAIN_LAYERS));
    }
}

// The machines that autogenerators build are never drawn at random, and are made for the
// depths at which they are built.
TEST(AutoGeneratorsTest, MachinesAreBuiltWhereTheirBlueprintsBelong) {
    for (int row = 1; row < NUMBER_AUTOGENERATORS; row++) {
        const autoGenerator &g = autoGeneratorCatalog[row];
        if (g.blueprintId == 0) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "autogenerator " << row);
        const blueprint &bp = blueprintCatalog[g.blueprintId];
        EXPECT_EQ(bp.frequency, 0);
        // The blueprint's range must enclose the row's range, ends included. Row 44 builds
        // blueprint 65 at depths 5 to 39, and that blueprint allows 1 to 39, so 1 <= 5 and 39 >=
        // 39 both hold; a maxDepth of 40 in that row would fail.
        EXPECT_LE(bp.depths[0], g.minDepth);
        EXPECT_GE(bp.depths[1], g.maxDepth);
        // The mask joins four flags, and a single one of them in the blueprint is enough to fail
        // the row.
        EXPECT_FALSE(bp.blueprintFlags & (BLUEPRINT_ADOPT_ITEM | BLUEPRINT_VESTIBULE |
                                          BLUEPRINT_REWARD | BLUEPRINT_ROOM));
    }
}

} // namespace
