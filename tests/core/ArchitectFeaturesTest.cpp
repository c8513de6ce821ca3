// Dungeon features on small maps: how an area grows and what it draws, refusals that would cut
// the level apart, gas, follow-ups, cleared layers, evacuation, and the autogenerator count.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Math.h"
#include "Monsters.h"
#include "Utilities.h"
#include "support/ArchitectFixture.h"
#include "support/MapFixture.h"

namespace {

// Row indices into dungeonFeatureCatalog. Neither is 0, because a followUpFeature of 0 ends a
// chain and TEST_ROW_B has to be usable as a follow-up.
constexpr int32_t TEST_ROW_A = 1; // catalog rows the tests overwrite for themselves
constexpr int32_t TEST_ROW_B = 2;
constexpr int32_t TILE_GRASSY_FUNGUS = 117; // a surface tile
constexpr int32_t TILE_CAUSTIC_GAS = 168;

// Tests draw a map, overwrite a catalog row through level, spawn from that row, then read pmap.
// GoogleTest builds a new fixture object for each test, so spawnMap starts zeroed every time; a
// test that needs several areas declares its own charGrid.
class ArchitectFeaturesTest : public ::testing::Test {
protected:
    architectFixture level;
    charGrid spawnMap = {};

    // A 21 by 11 room of floor with its top left corner at (10, 5).
    void drawOpenRoom() {
        // The floor spans x 10 to 30 and y 5 to 15, so (20, 10), the origin most tests use, is its
        // centre. Areas of one or two rings around it never touch the granite.
        for (int y = 5; y < 16; y++) {
            drawMap(10, y, {"....................."});
        }
    }
};

TEST_F(ArchitectFeaturesTest, GrowthDrawsForEveryOfferIncludingCellsAlreadyReached) {
    drawOpenRoom();
    const uint32_t before = randomNumbersGenerated;
    // The chance goes 100, 50, 0, so growth ends after two rings and the number of draws is fixed,
    // whichever of the 50% offers succeed.
    spawnMapDF(20, 10, 0, false, 100, 50, spawnMap);
    // The first ring: four offers at 100%. The second: each of the four offers its four
    // neighbours, the origin among them, at 50%.
    EXPECT_EQ(randomNumbersGenerated - before, 4u + 16u);
    EXPECT_NE(spawnMap[20][10], 0);
    // The first ring is offered at 100%, so these four cells are certain; cells of the second ring
    // depend on the dice and are not checked.
    for (int dir = 0; dir < 4; dir++) {
        EXPECT_NE(spawnMap[20 + nbDirs[dir][0]][10 + nbDirs[dir][1]], 0);
    }
}

TEST_F(ArchitectFeaturesTest, NoStartChanceMarksTheOriginAlone) {
    drawOpenRoom();
    const uint32_t before = randomNumbersGenerated;
    spawnMapDF(20, 10, 0, false, 0, 10, spawnMap);
    // With a chance of 0 no ring is offered at all, so the random sequence must not advance.
    EXPECT_EQ(randomNumbersGenerated, before);
    EXPECT_EQ(countMarked(spawnMap), 1);
    EXPECT_EQ(spawnMap[20][10], 1);
}

// A decrement of 0 holds the chance at 100 and one of -5 would raise it, so the chance cannot be
// what ends growth. It has to stop once a ring adds no new cell.
TEST_F(ArchitectFeaturesTest, AChanceThatNeverFallsStillEnds) {
    drawMap(10, 5, {"#######", "#.....#", "#.....#", "#######"});
    for (const int16_t decrement : {0, -5}) {
        // A new map for each decrement, so that marks from the first pass do not count in the
        // second. The room holds 5 by 2 cells, hence the 10.
        charGrid map = {};
        spawnMapDF(12, 6, 0, false, 100, decrement, map);
        // Every floor cell is reached and granite, which blocks surfaces, never is.
        EXPECT_EQ(countMarked(map), 10) << "decrement " << decrement;
        EXPECT_EQ(map[10][5], 0);
    }
}

TEST_F(ArchitectFeaturesTest, GrowthStaysOnTheSpreadTileAndLeavesAnOriginWithout) {
    drawOpenRoom();
    // Fungus covers x 21 to 25, starting right beside the origin at x 20, which gets none.
    for (int x = 21; x < 26; x++) {
        setTile(x, 10, LAYER_SURFACE, TILE_GRASSY_FUNGUS);
    }
    // The origin still seeds the growth although it ends up unmarked. At a steady 100% the area
    // runs along the whole strip and stops where the fungus does, giving 5 cells in a room of 231.
    spawnMapDF(20, 10, TILE_GRASSY_FUNGUS, true, 100, 0, spawnMap);
    EXPECT_EQ(spawnMap[20][10], 0); // the origin holds no fungus
    EXPECT_EQ(countMarked(spawnMap), 5);
    for (int x = 21; x < 26; x++) {
        EXPECT_NE(spawnMap[x][10], 0);
    }
}

TEST_F(ArchitectFeaturesTest, AFeatureThatWouldCutTheLevelIsRefusedOnlyWhenAsked) {
    // Two rooms, at x 10 to 13 and x 17 to 20, are joined only by the corridor along y 7. A wall
    // at (15, 7) therefore separates them.
    drawMap(10, 5, {"....", "....", "...........", "....", "...."});
    drawMap(17, 5, {"....", "....", "    ", "....", "...."});
    level.setFeature(TEST_ROW_A, {.tileId = TILE_WALL, .layer = LAYER_DUNGEON});
    const mapSnapshot before = snapshotMap();

    // The last argument asks for the connectivity check. A refusal must leave no trace: no cell
    // changed, and the loop map not flagged as outdated.
    EXPECT_FALSE(spawnDungeonFeature(15, 7, &dungeonFeatureCatalog[TEST_ROW_A], false, true));
    EXPECT_TRUE(differencesFrom(before).empty());
    EXPECT_FALSE(tavrin.loopMapOutdated);

    // The same feature at the same cell without the check is written, and since a wall changes the
    // layout the loop map becomes outdated.
    EXPECT_TRUE(spawnDungeonFeature(15, 7, &dungeonFeatureCatalog[TEST_ROW_A], false, false));
    EXPECT_EQ(pmap[15][7].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    EXPECT_TRUE(tavrin.loopMapOutdated);
}

// A feature covers the cells that its area, grown and filled over the whole map, covers, with
// the same draws and the same refusals: origins all over the map, the edges among them, on rough
// maps where the area runs into granite and into cells that refuse its tile.
TEST_F(ArchitectFeaturesTest, AFeatureCoversWhatItsAreaGrownOverTheWholeMapCovers) {
    // The fixed seed makes every run produce the same 120 rounds, so the round number in a failure
    // message is enough to reproduce it.
    std::mt19937 random(11);
    int refused = 0;
    for (int round = 0; round < 120; round++) {
        const uint32_t mapSeed = (uint32_t)random();
        // Each round needs the same map twice, once for the reference result and once for the
        // feature. Restarting the generator from mapSeed on every call gives identical cells.
        const auto drawRoughMap = [mapSeed] {
            std::mt19937 cells(mapSeed);
            clearMapToGranite();
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    // About five cells in six become floor and the rest stay granite, which leaves
                    // ragged edges and pockets for the area to run into.
                    if (cells() % 6) {
                        setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
                    }
                    if (cells() % 8 == 0) {
                        setTile(x, y, LAYER_SURFACE, TILE_GRASSY_FUNGUS);
                    }
                }
            }
        };
        // About one round in four forces x onto the left or right edge, where growth would
        // otherwise step off the map.
        const int16_t x = (int16_t)(random() % 4 == 0 ? (random() % 2 ? 0 : MAP_WIDTH - 1)
                                                      : random() % MAP_WIDTH);
        const int16_t y = (int16_t)(random() % MAP_HEIGHT);
        // Kind 0 puts fungus on the surface, 1 lays carpet, and 2 raises walls. Only walls ask for
        // the connectivity check, so only kind 2 can be refused.
        const int kind = (int)(random() % 3);
        const int32_t layer = kind == 0 ? LAYER_SURFACE : LAYER_DUNGEON;
        const int32_t tile = kind == 0 ? TILE_GRASSY_FUNGUS : (kind == 1 ? TILE_CARPET : TILE_WALL);
        const bool blocking = kind == 2;
        const int16_t startChance = (int16_t)(40 + random() % 61);
        // The start chance is 40 to 100. One round in five has a decrement of 0, so its chance
        // never falls and growth ends only when it finds nothing new to cover.
        const int16_t decrement = (int16_t)(random() % 5 == 0 ? 0 : 1 + random() % 20);
        const uint64_t drawSeed = random();

        drawRoughMap();
        // Both passes start from drawSeed; without that the two areas would differ by chance and
        // the comparison would mean nothing.
        seedRandomGenerator(drawSeed);
        uint32_t before = randomNumbersGenerated;
        charGrid area = {};
        // The reference result is built by hand from the separate steps: grow the area over the
        // whole map, ask whether it would cut the level, and fill it only if it would not.
        spawnMapDF(x, y, 0, false, startChance, decrement, area);
        const bool cuts = blocking && levelIsDisconnectedWithBlockingMap(area, false);
        if (!cuts) {
            fillSpawnMap((int8_t)layer, tile, area, false, false, false);
        }
        const uint32_t plainDraws = randomNumbersGenerated - before;
        // Taken before the map is redrawn. In a refused round it holds the untouched map, so the
        // feature is also checked for writing nothing when it refuses.
        const mapSnapshot plain = snapshotMap();
        refused += cuts;

        drawRoughMap();
        seedRandomGenerator(drawSeed);
        before = randomNumbersGenerated;
        level.setFeature(TEST_ROW_A, {.tileId = tile,
                                      .layer = layer,
                                      .startChance = startChance,
                                      .chanceDecrement = decrement});
        EXPECT_EQ(spawnDungeonFeature(x, y, &dungeonFeatureCatalog[TEST_ROW_A], false, blocking),
                  !cuts)
            << "round " << round;
        // Equal draw counts matter beyond this feature: one extra or missing draw would shift
        // every later random result for the same seed.
        EXPECT_EQ(randomNumbersGenerated - before, plainDraws) << "round " << round;
        const std::vector<std::string> differences = differencesFrom(plain);
        // Stops at the first differing round. The message, and with it front(), is evaluated only
        // on failure, when the list is not empty.
        ASSERT_TRUE(differences.empty()) << "round " << round << ": " << differences.front();
    }
    // Guards the test itself: if no round were refused, the refusal path would have gone
    // unchecked.
    EXPECT_GT(refused, 0);
}

// A feature that closes a cell of a ring corridor is let through on a held map, after enough
// questions that a kept walk of the ring answers them; that walk is no longer used, and the
// cells of the ring now split the level.
TEST_F(ArchitectFeaturesTest, AFeatureWrittenOnAHeldMapLeavesNoStaleAnswers) {
    drawMap(10, 5, {"...........", ".         .", ".         .", "..........."});
    level.setFeature(TEST_ROW_A, {.tileId = TILE_WALL, .layer = LAYER_DUNGEON});
    // The hold lives to the end of the test, so the questions before and after the write are asked
    // under the same hold.
    openMapHold hold;
    // Three rounds over nine columns and two rows make 54 questions. Closing any one cell of an
    // intact ring leaves the way round the other side, so each answer is false.
    for (int round = 0; round < 3; round++) {
        for (int16_t x = 11; x < 20; x++) {
            EXPECT_FALSE(cellBlockingDisconnectsLevel(x, 5));
            EXPECT_FALSE(cellBlockingDisconnectsLevel(x, 8));
        }
    }
    EXPECT_TRUE(spawnDungeonFeature(15, 5, &dungeonFeatureCatalog[TEST_ROW_A], false, true));
    for (int round = 0; round < 3; round++) {
        for (int16_t x = 11; x < 20; x++) {
            // With (15, 5) walled, the ring is a single path ending at x 14 and x 16. Blocking an
            // end, or the wall itself, splits nothing; blocking any other cell, the whole bottom
            // row included, leaves floor on both sides.
            EXPECT_EQ(cellBlockingDisconnectsLevel(x, 5), x != 15 && x != 14 && x != 16);
            EXPECT_TRUE(cellBlockingDisconnectsLevel(x, 8));
        }
    }
}

TEST_F(ArchitectFeaturesTest, GasOnlyAddsItsVolumeAtTheOriginAndNeverWraps) {
    drawOpenRoom();
    // For gas, startChance is a volume rather than a percentage, which is why it may exceed 100
    // and why no random number is drawn.
    level.setFeature(TEST_ROW_A,
                     {.tileId = TILE_CAUSTIC_GAS, .layer = LAYER_GAS, .startChance = 350});
    const uint32_t draws = randomNumbersGenerated;
    EXPECT_TRUE(spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, true));
    EXPECT_EQ(randomNumbersGenerated, draws);
    EXPECT_EQ(pmap[20][10].gasVolume, 350);
    EXPECT_EQ(pmap[20][10].terrainLayers[LAYER_GAS], TILE_CAUSTIC_GAS);
    EXPECT_EQ(pmap[21][10].terrainLayers[LAYER_GAS], TILE_NOTHING);

    // 65400 + 350 is 65750, above the 16-bit maximum of 65535. The volume must stop there;
    // wrapping would leave a mere 214.
    pmap[20][10].gasVolume = 65400;
    spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, true);
    EXPECT_EQ(pmap[20][10].gasVolume, 65535);
}

TEST_F(ArchitectFeaturesTest, ACopyOfARowCarriesItsOwnChances) {
    drawOpenRoom();
    level.setFeature(TEST_ROW_A, {.tileId = TILE_CARPET,
                                  .layer = LAYER_DUNGEON,
                                  .startChance = 0,
                                  .featureFlags = SPAWN_OVERRIDES_PRIORITY});
    // The row itself has a start chance of 0 and would cover one cell. The copy's 100 falls to 0
    // after one ring, covering the origin and its four neighbours, so the 5 below shows that the
    // copy's values were used.
    dungeonFeature copy = dungeonFeatureCatalog[TEST_ROW_A];
    copy.startChance = 100;
    copy.chanceDecrement = 100;
    EXPECT_TRUE(spawnDungeonFeature(20, 10, &copy, false, false));
    int carpeted = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            carpeted += pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_CARPET;
        }
    }
    EXPECT_EQ(carpeted, 5);
    EXPECT_EQ(dungeonFeatureCatalog[TEST_ROW_A].startChance, 0);
}

TEST_F(ArchitectFeaturesTest, FollowUpsEverywhereReachEveryCoveredCell) {
    drawOpenRoom();
    // The chance drops from 100 to 0 after the first ring, so the carpet always covers exactly 5
    // cells.
    level.setFeature(TEST_ROW_A,
                     {.tileId = TILE_CARPET,
                      .layer = LAYER_DUNGEON,
                      .startChance = 100,
                      .chanceDecrement = 100,
                      .featureFlags = SPAWN_FOLLOW_UP_EVERYWHERE | SPAWN_OVERRIDES_PRIORITY,
                      .followUpFeature = TEST_ROW_B});
    // The follow-up grows an area of its own at each cell; it must not wipe out the area the
    // first feature is still walking.
    level.setFeature(TEST_ROW_B, {.tileId = TILE_GRASSY_FUNGUS,
                                  .layer = LAYER_SURFACE,
                                  .startChance = 0,
                                  .featureFlags = SPAWN_OVERRIDES_PRIORITY});
    EXPECT_TRUE(spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, true));
    int carpeted = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_CARPET) {
                carpeted++;
                // The follow-up has a start chance of 0 and marks only its own origin. Fungus on
                // every carpeted cell therefore means it was spawned once at each, not grown
                // outward from one of them.
                EXPECT_EQ(pmap[x][y].terrainLayers[LAYER_SURFACE], TILE_GRASSY_FUNGUS)
                    << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(carpeted, 5);
}

TEST_F(ArchitectFeaturesTest, ACycleOfFollowUpsEnds) {
    drawOpenRoom();
    // The rows name each other, so a chain followed without limit would never return. They write
    // to different layers, so both tiles can be seen at the origin afterwards.
    level.setFeature(TEST_ROW_A, {.tileId = TILE_CARPET,
                                  .layer = LAYER_DUNGEON,
                                  .featureFlags = SPAWN_OVERRIDES_PRIORITY,
                                  .followUpFeature = TEST_ROW_B});
    level.setFeature(TEST_ROW_B, {.tileId = TILE_GRASSY_FUNGUS,
                                  .layer = LAYER_SURFACE,
                                  .featureFlags = SPAWN_OVERRIDES_PRIORITY,
                                  .followUpFeature = TEST_ROW_A});
    EXPECT_TRUE(spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, true));
    EXPECT_EQ(pmap[20][10].terrainLayers[LAYER_DUNGEON], TILE_CARPET);
    EXPECT_EQ(pmap[20][10].terrainLayers[LAYER_SURFACE], TILE_GRASSY_FUNGUS);
}

TEST_F(ArchitectFeaturesTest, ACycleOfFollowUpsSpreadEverywhereEnds) {
    drawOpenRoom();
    // Each feature changes every cell the other left, and spawns the other at each of them.
    for (const auto &[row, tile, next] : {std::tuple{TEST_ROW_A, TILE_CARPET, TEST_ROW_B},
                                          std::tuple{TEST_ROW_B, TILE_MARBLE_FLOOR, TEST_ROW_A}}) {
        level.setFeature(row,
                         {.tileId = tile,
                          .layer = LAYER_DUNGEON,
                          .startChance = 100,
                          .chanceDecrement = 50,
                          .featureFlags = SPAWN_FOLLOW_UP_EVERYWHERE | SPAWN_OVERRIDES_PRIORITY,
                          .followUpFeature = next});
    }
    EXPECT_TRUE(spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, true));
    // Both rows write to the dungeon layer, so the surviving tile depends on where the chain
    // stops. Either is accepted; the point is that the call returns.
    const int32_t origin = pmap[20][10].terrainLayers[LAYER_DUNGEON];
    EXPECT_TRUE(origin == TILE_CARPET || origin == TILE_MARBLE_FLOOR);
}

TEST(DungeonFeatureCatalogTest, NoFeatureSpreadsItsFollowUpEverywhereIntoAnotherThatDoes) {
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        const dungeonFeature &feat = dungeonFeatureCatalog[row];
        // A spreading follow-up is spawned once for each covered cell, so nesting multiplies the
        // work: two five-cell features in a row would already mean 25 cells' worth of spawning.
        // Only the direct follow-up is looked at here.
        if ((feat.featureFlags & SPAWN_FOLLOW_UP_EVERYWHERE) && feat.followUpFeature) {
            EXPECT_FALSE(dungeonFeatureCatalog[feat.followUpFeature].featureFlags &
                         SPAWN_FOLLOW_UP_EVERYWHERE)
                << "row " << row;
        }
    }
}

TEST_F(ArchitectFeaturesTest, ClearingLayersLeavesTheGasAlone) {
    struct clearingCase {
        dungeonLayers layer;
        int32_t tile;
        int32_t dungeon, liquid, surface; // expected afterwards
    };
    // A dungeon feature empties liquid and surface; a liquid or surface feature turns the dungeon
    // layer back to plain floor and empties the other one.
    const clearingCase cases[] = {
        {LAYER_DUNGEON, TILE_CARPET, TILE_CARPET, TILE_NOTHING, TILE_NOTHING},
        {LAYER_LIQUID, TILE_DEEP_WATER, TILE_FLOOR, TILE_DEEP_WATER, TILE_NOTHING},
        // Gas covers no area of its own, so it clears nothing.
        {LAYER_GAS, TILE_CAUSTIC_GAS, TILE_MARBLE_FLOOR, TILE_SHALLOW_WATER, 118},
        {LAYER_SURFACE, TILE_GRASSY_FUNGUS, TILE_FLOOR, TILE_NOTHING, TILE_GRASSY_FUNGUS},
    };
    for (const clearingCase &c : cases) {
        // Every case spawns on the same cell, so all four layers are set again to values that
        // differ from what clearing leaves behind.
        drawOpenRoom();
        setTile(20, 10, LAYER_DUNGEON, TILE_MARBLE_FLOOR);
        setTile(20, 10, LAYER_LIQUID, TILE_SHALLOW_WATER);
        setTile(20, 10, LAYER_SURFACE, 118);
        setTile(20, 10, LAYER_GAS, 170);
        level.setFeature(TEST_ROW_A,
                         {.tileId = c.tile,
                          .layer = c.layer,
                          .featureFlags = SPAWN_CLEARS_LAYERS | SPAWN_OVERRIDES_PRIORITY});
        EXPECT_TRUE(spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, false));
        const int32_t *layers = pmap[20][10].terrainLayers;
        EXPECT_EQ(layers[LAYER_DUNGEON], c.dungeon) << "layer " << (int)c.layer;
        EXPECT_EQ(layers[LAYER_LIQUID], c.liquid) << "layer " << (int)c.layer;
        EXPECT_EQ(layers[LAYER_SURFACE], c.surface) << "layer " << (int)c.layer;
        // The old gas, tile 170, survives unless the feature is itself gas and replaces it with
        // its own tile.
        EXPECT_EQ(layers[LAYER_GAS], c.layer == LAYER_GAS ? TILE_CAUSTIC_GAS : 170)
            << "layer " << (int)c.layer;
    }
}

TEST_F(ArchitectFeaturesTest, ATileThatIsOutrankedIsNotWritten) {
    drawOpenRoom();
    spawnMap[20][10] = 1;
    spawnMap[21][10] = 1;
    setTile(21, 10, LAYER_DUNGEON, TILE_WALL); // walls outrank carpet
    EXPECT_TRUE(fillSpawnMap(LAYER_DUNGEON, TILE_CARPET, spawnMap, false, false, false));
    EXPECT_EQ(pmap[20][10].terrainLayers[LAYER_DUNGEON], TILE_CARPET);
    EXPECT_EQ(pmap[21][10].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    // A cell that refuses the tile is also unmarked, so afterwards the map does not claim a cell
    // that was not written.
    EXPECT_EQ(spawnMap[21][10], 0);
    // Nothing changes the second time: the tile is there already.
    EXPECT_FALSE(fillSpawnMap(LAYER_DUNGEON, TILE_CARPET, spawnMap, false, false, false));
}

TEST_F(ArchitectFeaturesTest, EvacuationMovesCreaturesOutOrLeavesThemWithNowhereToGo) {
    drawOpenRoom();
    creature *inRoom = level.addMonster(20, 10);
    spawnMap[20][10] = 1;
    evacuateCreatures(spawnMap);
    EXPECT_FALSE(inRoom->location == (position{20, 10}));
    // The creature goes to an adjacent cell, not just anywhere outside the area, and the occupancy
    // flag has to move with it.
    EXPECT_EQ(distanceBetween(inRoom->location.x, inRoom->location.y, 20, 10), 1);
    EXPECT_FALSE(pmap[20][10].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(pmap[inRoom->location.x][inRoom->location.y].cellFlags & CELL_HAS_MONSTER);

    // The only open cell of the level is covered: the creature stays where it is.
    clearMapToGranite();
    drawMap(40, 5, {"###", "#.#", "###"});
    creature *walledIn = level.addMonster(41, 6);
    charGrid covered = {};
    covered[41][6] = 1;
    // When no destination exists, the creature and its cell's flag must stay together; clearing
    // the flag alone would leave a creature the map does not know about.
    evacuateCreatures(covered);
    EXPECT_TRUE(walledIn->location == (position{41, 6}));
    EXPECT_TRUE(pmap[41][6].cellFlags & CELL_HAS_MONSTER);
}

TEST_F(ArchitectFeaturesTest, DormantMonstersInTheAreaWake) {
    drawOpenRoom();
    creature *inArea = level.addMonster(21, 10);
    creature *outside = level.addMonster(30, 14);
    // The call is a toggle, so one call on each newly added monster makes it dormant.
    toggleMonsterDormancy(inArea);
    toggleMonsterDormancy(outside);
    level.setFeature(TEST_ROW_A, {.tileId = TILE_GRASSY_FUNGUS,
                                  .layer = LAYER_SURFACE,
                                  .startChance = 100,
                                  .chanceDecrement = 100,
                                  .featureFlags = SPAWN_WAKES_DORMANT | SPAWN_OVERRIDES_PRIORITY});
    EXPECT_TRUE(spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, false));
    // The area is the origin and its four neighbours, which takes in (21, 10) but not (30, 14).
    // Waking also has to put the monster's flag back on its cell.
    EXPECT_FALSE(inArea->bookkeepingFlags & MARK_DORMANT);
    EXPECT_TRUE(pmap[21][10].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(outside->bookkeepingFlags & MARK_DORMANT);
}

TEST_F(ArchitectFeaturesTest, AFeatureMessageIsMarkedOnceUntilTheMarksAreReset) {
    drawOpenRoom();
    dungeonFeature worded = {.tileId = TILE_CARPET, .layer = LAYER_DUNGEON};
    // The size passed is that of the message array itself, which bounds the copy.
    copyText(worded.message, "the floor shifts.", sizeof worded.message);
    level.setFeature(TEST_ROW_A, worded);
    spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, false);
    EXPECT_FALSE(dungeonFeatureCatalog[TEST_ROW_A].messageShown); // unseen
    pmap[20][10].cellFlags |= CELL_VISIBLE;
    // The carpet is already down from the first spawn, so the message depends on the cell being
    // visible and not on the tile changing.
    spawnDungeonFeature(20, 10, &dungeonFeatureCatalog[TEST_ROW_A], false, false);
    EXPECT_TRUE(dungeonFeatureCatalog[TEST_ROW_A].messageShown);
    resetDFMessageEligibility();
    EXPECT_FALSE(dungeonFeatureCatalog[TEST_ROW_A].messageShown);
}

TEST_F(ArchitectFeaturesTest, TheAutogeneratorCountDrawsOnceMoreEvenAtItsMaximum) {
    struct countCase {
        autoGenerator gen;
        int16_t depth;
        int16_t count;
        uint32_t draws;
    };
    // The count is the intercept plus depth times slope, divided by 100 and capped at countMax.
    // Rolls against frequency follow, and the roll comes before the maximum is checked: with
    // frequency 100 and a maximum of 3, three rolls add one each and a fourth succeeds but adds
    // nothing, making 4 draws.
    const countCase cases[] = {
        // The formula alone reaches the maximum: one draw all the same.
        {{.frequency = 100, .countIntercept = 300, .countSlope = 0, .countMax = 3}, 5, 3, 1},
        {{.frequency = 0, .countIntercept = 500, .countSlope = 0, .countMax = 2}, 5, 2, 1},
        // A formula of 0 still draws; each success adds one until the maximum stops it.
        {{.frequency = 0, .countIntercept = 0, .countSlope = 0, .countMax = 4}, 5, 0, 1},
        {{.frequency = 100, .countIntercept = 0, .countSlope = 0, .countMax = 3}, 5, 3, 4},
        // The slope: (50 + 10 * 25) / 100 = 3, truncated.
        {{.frequency = 0, .countIntercept = 50, .countSlope = 25, .countMax = 9}, 10, 3, 1},
    };
    for (const countCase &c : cases) {
        const uint32_t before = randomNumbersGenerated;
        EXPECT_EQ(autoGeneratorCount(c.gen, c.depth), c.count);
        EXPECT_EQ(randomNumbersGenerated - before, c.draws);
    }
}

// The catalog cannot hang generation: every growing feature's chance falls, and follow-up
// chains are short and end.
TEST(DungeonFeatureCatalogTest, GrowingFeaturesEndAndFollowUpChainsAreShort) {
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        const dungeonFeature &feat = dungeonFeatureCatalog[row];
        // Gas is left out because its startChance is a volume. A feature with no tile or a start
        // chance of 0 does not grow, so its decrement does not matter.
        if (feat.tileId && feat.layer != LAYER_GAS && feat.startChance > 0) {
            EXPECT_GT(feat.chanceDecrement, 0) << "row " << row;
        }
        int length = 0;
        // The bound on length also ends the walk on a cycle: it leaves the loop with length 9,
        // which then fails the check against 8.
        for (int next = feat.followUpFeature; next && length <= 8; length++) {
            // These are ASSERTs because next indexes the catalog just below; going on with a bad
            // value would read outside it.
            ASSERT_GE(next, 0);
            ASSERT_LT(next, NUMBER_DUNGEON_FEATURES);
            next = dungeonFeatureCatalog[next].followUpFeature;
        }
        EXPECT_LE(length, 8) << "row " << row;
    }
}

} // namespace
