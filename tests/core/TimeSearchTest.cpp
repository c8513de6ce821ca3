// Searching for secrets near the player: the chance by distance and solidity, the cells known to
// hold no trap, the draws, and revealing secret layers.
#include <gtest/gtest.h>

#include "Math.h"
#include "Time.h"
#include "support/TurnFixture.h"
#include "support/TurnLog.h"

namespace {

constexpr int32_t HIDDEN_LEVER = 26; // a secret in the dungeon layer
constexpr int32_t HIDDEN_TRAP = 53;  // a secret on open ground

// The room's top left corner is at (5,3), so the player at (10,5) stands five cells from the west
// wall at x = 5 and two cells below the top wall at y = 3. The expected chances below are worked
// out from those distances.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(5, 3,
                {"WWWWWWWWWWWWWWWWWWWWWWWWWWW", "W.........................W",
                 "W.........................W", "W.........................W",
                 "WWWWWWWWWWWWWWWWWWWWWWWWWWW"});
        game.placePlayer(10, 5);
        // Solid rock outside the room is made visible too, so a test that needs an unseen cell has
        // to clear the flag itself.
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                pmap[x][y].cellFlags |= CELL_VISIBLE;
            }
        }
        logDungeonFeatures();
    }
    turnFixture game;
};

TEST_F(SearchTest, EachVisibleSecretInRangeDrawsOnce) {
    setTile(12, 5, LAYER_DUNGEON, HIDDEN_TRAP);
    setTile(10, 3, LAYER_DUNGEON, TILE_SECRET_DOOR);
    setTile(20, 5, LAYER_DUNGEON, HIDDEN_TRAP); // out of range
    setTile(11, 6, LAYER_DUNGEON, HIDDEN_TRAP);
    pmap[11][6].cellFlags &= ~CELL_VISIBLE; // out of sight
    // Only the trap at (12,5) and the door at (10,3) count, each two cells away. The trap at
    // (20,5) is ten away, too far for strength 35.
    EXPECT_EQ(drawsOf([] { search(35); }), 2u);
}

// Strength 35 gives a secret wall two cells away 15 x 2 / 3 = 10 percent.
TEST_F(SearchTest, SolidSecretsAreHarderToFind) {
    const struct {
        int16_t x, y;
        int32_t tile;
        int lowest, highest;
    } cases[] = {
        {10, 3, TILE_SECRET_DOOR, 70, 130}, // two away, in the wall: 10%
        {12, 5, HIDDEN_TRAP, 110, 190},     // two away, open: 15%
    };
    for (const auto &c : cases) {
        int found = 0;
        for (uint64_t seed = 1; seed <= 1000; seed++) {
            // The secret is put back before each search because a find replaces it. Seeds 1 to
            // 1000 make the run repeatable, with about 100 finds expected at 10% and 150 at 15%.
            setTile(c.x, c.y, LAYER_DUNGEON, c.tile);
            seedRandomGenerator(seed);
            found += search(35);
        }
        EXPECT_GE(found, c.lowest) << c.tile;
        EXPECT_LE(found, c.highest) << c.tile;
        // Leaving the secret in place would add its finds to the next row's count.
        setTile(c.x, c.y, LAYER_DUNGEON, c.tile == TILE_SECRET_DOOR ? TILE_WALL : TILE_FLOOR);
    }
}

TEST_F(SearchTest, AStrongSearchClearsNearbyCellsOfHiddenTraps) {
    search(200);
    // The results fit a chance of strength less 10 per cell, cut to two thirds in solid cells,
    // with the mark given from 100 up. Open ground gets 200 - 100 = 100 at ten cells and 90 at
    // eleven; solid cells get 150 x 2 / 3 = 100 at five and 93 at six.
    EXPECT_TRUE(pmap[20][5].cellFlags & CELL_NO_HIDDEN_TRAP) << "open ground ten away";
    EXPECT_FALSE(pmap[21][5].cellFlags & CELL_NO_HIDDEN_TRAP);
    EXPECT_TRUE(pmap[5][5].cellFlags & CELL_NO_HIDDEN_TRAP) << "a wall five away";
    EXPECT_FALSE(pmap[4][5].cellFlags & CELL_NO_HIDDEN_TRAP) << "solid rock six away is not";
    // Six cells away in rock the chance is now (250 - 60) x 2 / 3 = 126, enough for the mark.
    search(250);
    EXPECT_TRUE(pmap[4][5].cellFlags & CELL_NO_HIDDEN_TRAP);
}

TEST_F(SearchTest, DiscoveringRevealsEverySecretLayerInOrder) {
    setTile(12, 5, LAYER_DUNGEON, HIDDEN_LEVER);
    setTile(12, 5, LAYER_SURFACE, HIDDEN_TRAP);
    tavrin.disturbed = false;
    discover(12, 5);
    EXPECT_EQ(pmap[12][5].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
    EXPECT_EQ(pmap[12][5].terrainLayers[LAYER_SURFACE], TILE_NOTHING);
    // The log keeps the order of the calls, so the dungeon layer's feature must come before the
    // surface layer's.
    const std::vector<featureSpawn> expected = {
        {12, 5, tileCatalog[HIDDEN_LEVER].discoverFeature},
        {12, 5, tileCatalog[HIDDEN_TRAP].discoverFeature},
    };
    EXPECT_EQ(spawnLog, expected);
    EXPECT_TRUE(tavrin.disturbed);

    spawnLog.clear();
    discover(13, 5);
    EXPECT_TRUE(spawnLog.empty()) << "nothing secret there";

    setTile(14, 5, LAYER_DUNGEON, HIDDEN_TRAP);
    pmap[14][5].cellFlags &= ~CELL_VISIBLE;
    tavrin.disturbed = false;
    discover(14, 5);
    EXPECT_FALSE(tavrin.disturbed) << "found out of sight";
}

} // namespace
