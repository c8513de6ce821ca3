// Level transitions: the light radius by depth, followers and their delays, a level stored and
// restored exactly, time spent away, the streams after a first visit, the amulet's depth and
// the deepest one, and where the player arrives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Cells.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "TavrinMainSeams.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"
#include "support/MapFixture.h"

namespace {

// Exact integers are expected, so a change in the rounding of the fixed-point arithmetic fails
// here. Depth 0 and depth -3 share one result, 80 and a quarter: depths below zero do not widen
// the light further.
TEST(LevelArithmetic, TheMinersLightShrinksWithDepth) {
    EXPECT_EQ(minersLightRadiusAtDepth(1), 4492492);
    EXPECT_EQ(minersLightRadiusAtDepth(26), 222177);
    EXPECT_EQ(minersLightRadiusAtDepth(40), 155133);
    EXPECT_EQ(minersLightRadiusAtDepth(0), 80 * FIXED_ONE + FIXED_ONE / 4);
    EXPECT_EQ(minersLightRadiusAtDepth(-3), 80 * FIXED_ONE + FIXED_ONE / 4);
}

// The cases fit distance times moveTicks divided by 100, rounded down, plus one, with a ceiling of
// 150. Three cells at 50 ticks give 150 / 100 = 1, plus one, hence 2; one cell at 99 ticks rounds
// to 0 and gives 1. The last case multiplies to 3,000,000, which does not fit in 16 bits, so the
// product has to be formed in a wider type than the arguments.
TEST(LevelArithmetic, FollowersArriveAfterTheirWalk) {
    const struct {
        int16_t distance, moveTicks, delay;
    } cases[] = {{0, 100, 1},     {3, 100, 4},     {3, 50, 2},      {1, 99, 1},       {1, 100, 2},
                 {149, 100, 150}, {150, 100, 150}, {200, 100, 150}, {30000, 100, 150}};
    for (const auto &c : cases) {
        EXPECT_EQ(followerArrivalDelay(c.distance, c.moveTicks), c.delay)
            << c.distance << " x " << c.moveTicks;
    }
}

// The callback takes no arguments, so it reports through this file-level vector. It keeps its
// contents between runs and must be cleared before each call of letTimePassAway.
std::vector<uint32_t> clocksSeen;

// Stands in for one environment update. It records the clock the update would see and checks that
// the player has been moved to (0, 0) for the duration; the test then checks that the real
// position is back afterwards.
void noteClock() {
    clocksSeen.push_back(tavrin.totalTurnCount);
    EXPECT_EQ(player.location, (position{0, 0}));
}

TEST(TimeAway, RunsAtMostAHundredUpdatesEndingAtTheRealClock) {
    EXPECT_EQ(environmentUpdatesForTimeAway(0), 0u);
    EXPECT_EQ(environmentUpdatesForTimeAway(3), 3u);
    EXPECT_EQ(environmentUpdatesForTimeAway(100), 100u);
    EXPECT_EQ(environmentUpdatesForTimeAway(500), 100u);
    // This count is above the largest signed 32-bit value, so it would turn negative, and slip
    // under the cap, if it were narrowed to int before the comparison.
    EXPECT_EQ(environmentUpdatesForTimeAway(4000000000u), 100u);

    // Three updates are to end exactly at the present turn, so with the clock at 40 they run at
    // 38, 39 and 40. Both the clock and the player's position must then read as they did before
    // the call.
    player.location = position{12, 7};
    tavrin.totalTurnCount = 40;
    clocksSeen.clear();
    letTimePassAway(3, noteClock);
    EXPECT_EQ(clocksSeen, (std::vector<uint32_t>{38, 39, 40}));
    EXPECT_EQ(tavrin.totalTurnCount, 40u);
    EXPECT_EQ(player.location, (position{12, 7}));

    // More updates than turns have passed: counting back from 2 would give -2 and -1 for the first
    // two, which the unsigned clock cannot hold. They are held at 0 instead, giving 0, 0, 0, 1, 2.
    tavrin.totalTurnCount = 2;
    clocksSeen.clear();
    letTimePassAway(5, noteClock);
    EXPECT_EQ(clocksSeen, (std::vector<uint32_t>{0, 0, 0, 1, 2}));
}

int generationDraws = 0;

// Consumes as many values from the current stream as the test asks for, imitating level generation
// that needs a varying amount of randomness. The count is a global because the callback has no
// parameter.
void drawingGeneration() {
    for (int i = 0; i < generationDraws; i++) {
        rand_range(0, 100);
    }
}

// Generation runs on a stream of its own, and the game's stream must resume from a point that does
// not depend on how much was drawn there. Otherwise any change in a level's generation would shift
// all later gameplay draws.
TEST(FirstVisit, TheGameGoesOnTheSameWhateverTheGenerationDrew) {
    std::vector<int32_t> first;
    for (int draws : {0, 1, 57, 5000}) {
        seedRandomGenerator(99);
        generationDraws = draws;
        generateUnderLevelSeed(123456, drawingGeneration);
        std::vector<int32_t> next;
        for (int i = 0; i < 8; i++) {
            next.push_back(rand_range(0, 1000000));
        }
        // The pass with no draws supplies the reference, so its own comparison holds trivially;
        // the passes with 1, 57 and 5000 draws do the testing.
        if (first.empty()) {
            first = next;
        }
        EXPECT_EQ(next, first) << draws;
    }
}

// The level's seed decides the generation, and the continuation was drawn before it.
std::vector<int32_t> generationValues;

void recordingGeneration() {
    generationValues.push_back(rand_range(0, 1000000));
}

// The surrounding stream is seeded differently, 1 and then 2, while the level seed stays 555. Both
// generations must draw the value that a stream seeded directly with 555 yields first, so nothing
// of the outer stream leaks in.
TEST(FirstVisit, TheLevelIsGeneratedFromItsOwnSeed) {
    generationValues.clear();
    seedRandomGenerator(1);
    generateUnderLevelSeed(555, recordingGeneration);
    seedRandomGenerator(2);
    generateUnderLevelSeed(555, recordingGeneration);
    seedRandomGenerator(555);
    const int32_t expected = rand_range(0, 1000000);
    EXPECT_EQ(generationValues, (std::vector<int32_t>{expected, expected}));
}

// Every field of two cells alike.
bool sameCell(const mapCell &a, const mapCell &b) {
    const screenCell &m = a.memoryAppearance;
    const screenCell &n = b.memoryAppearance;
    // Fields are compared one at a time because the structs may contain padding, whose bytes need
    // not match between equal cells; memcmp is kept for the plain arrays. A field added to mapCell
    // has to be added here too, or its loss in storage would go unnoticed.
    return memcmp(a.terrainLayers, b.terrainLayers, sizeof(a.terrainLayers)) == 0 &&
           a.cellFlags == b.cellFlags && a.gasVolume == b.gasVolume && a.machineId == b.machineId &&
           m.glyph == n.glyph && memcmp(m.foreRgb, n.foreRgb, sizeof(m.foreRgb)) == 0 &&
           memcmp(m.backRgb, n.backRgb, sizeof(m.backRgb)) == 0 && m.opacity == n.opacity &&
           a.memoryItemCategory == b.memoryItemCategory && a.memoryItemKind == b.memoryItemKind &&
           a.memoryItemQuantity == b.memoryItemQuantity && a.memoryItemDepth == b.memoryItemDepth &&
           a.memoryTerrain == b.memoryTerrain && a.memoryCellFlags == b.memoryCellFlags &&
           a.memoryTerrainFlags == b.memoryTerrainFlags &&
           a.memoryMechanismFlags == b.memoryMechanismFlags &&
           a.fireExposureCount == b.fireExposureCount;
}

// Each test begins on depth 1 of a game with a fixed seed, already entered. The scratch directory
// is a member, so it exists before SetUp starts the game and outlives the clean-up in TearDown.
class TransitionTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    void SetUp() override { startTestGame(4321); }
    void TearDown() override { freeEverything(); }

    // startLevel takes the depth being left as an argument and reads the new one from
    // tavrin.currentDepth, so the old value has to be saved before it is overwritten. Direction 1
    // is the way down the stairs, -1 the way up and 0 a fall; it is passed separately and need not
    // agree with the two depths.
    void go(int16_t depth, int16_t direction) {
        const int16_t oldDepth = tavrin.currentDepth;
        tavrin.currentDepth = depth;
        startLevel(oldDepth, direction);
    }

    // The monster joins the current level's list, which takes ownership, and its cell is flagged
    // so that map and list agree. With moveTicks at 100 a follower's delay is simply its walking
    // distance in cells plus one. Health of 20 is a default that tests override when it matters.
    static creature *addMonster(int16_t x, int16_t y, int32_t state) {
        creature *monst = new creature{};
        monst->typeData = monsterCatalog[1];
        monst->location = position{x, y};
        monst->state = state;
        monst->moveTicks = 100;
        monst->health = 20;
        prependCreature(monsters, monst);
        pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
        return monst;
    }

    // Inserts directly behind the list head, so the item added last comes first. The storing test
    // relies on this order when it expects second ahead of first.
    static item *addFloorItem(int16_t x, int16_t y, uint16_t category) {
        item *theItem = new item{};
        theItem->category = category;
        theItem->location = position{x, y};
        theItem->next = floorItems->next;
        floorItems->next = theItem;
        pmap[x][y].cellFlags |= CELL_HAS_ITEM;
        return theItem;
    }

    // A room in the middle of depth 1 with the player in it.
    // The generated level's creatures and items go, so that only the test's own stand on the
    // drawn map.
    static void emptyLevel() {
        freeCreatureList(monsters);
        freeCreatureList(dormantMonsters);
        while (floorItems->next != nullptr) {
            item *theItem = floorItems->next;
            // The item is unlinked before it is deleted, so the list does not point at freed
            // memory and next is read while the item still exists.
            floorItems->next = theItem->next;
            deleteItem(theItem);
        }
        clearMapToGranite();
    }

    void buildRoom() {
        emptyLevel();
        // The drawing's top left corner lies at (30, 10), so the floor spans x 31 to 38 and y 11
        // to 13. Follower distances in the tests are measured from the player at (33, 12).
        drawMap(30, 10, {"##########", "#........#", "#........#", "#........#", "##########"});
        // The flag and player.location have to move together: it is cleared at the old position
        // first, because that position is lost once the new one is assigned.
        pmap[player.location.x][player.location.y].cellFlags &= ~CELL_HAS_PLAYER;
        player.location = position{33, 12};
        pmap[33][12].cellFlags |= CELL_HAS_PLAYER;
    }
};

TEST_F(TransitionTest, TheFirstArrivalLeavesTheTurnCountAndEndsWithACheck) {
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(levels[0].wasVisited);
    EXPECT_EQ(tavrin.minersLightRadius, 4492492);
    EXPECT_TRUE(tavrin.replayBetweenTurns);
    // The recording's header takes 36 bytes and an arrival's check two more, so one arrival makes
    // 38. The replay test at the end of the file counts in the same way.
    EXPECT_EQ(lengthOfPlaybackFile, 38u);
    EXPECT_TRUE(pmap[player.location.x][player.location.y].cellFlags & CELL_HAS_PLAYER);
    EXPECT_NE(scentMap, nullptr);
    // The live scent map is the level record's own grid, not a copy, so scent written during play
    // is already in the record when the player leaves.
    EXPECT_EQ(scentMap, levels[0].savedScentMap);
}

// Only a level that has been left holds a saved map: none at the start of a game, one for depth
// 1 once the player goes down, and none for the depth below until it is left in its turn.
TEST_F(TransitionTest, ALevelKeepsASavedMapOnlyOnceItHasBeenLeft) {
    // Records are indexed by depth minus one: levels[0] is depth 1, and levels[2] belongs to depth
    // 3, which this journey does not reach.
    for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
        EXPECT_EQ(levels[i].savedCells, nullptr) << "depth " << i + 1;
    }
    go(2, 1);
    EXPECT_NE(levels[0].savedCells, nullptr);
    EXPECT_EQ(levels[1].savedCells, nullptr);
    go(1, -1);
    EXPECT_NE(levels[1].savedCells, nullptr);
    EXPECT_EQ(levels[2].savedCells, nullptr);
}

TEST_F(TransitionTest, ALevelIsStoredAndRestoredExactly) {
    buildRoom();
    // Lasting flags go on one cell, and a mixture on the next: CELL_DISCOVERED there has to
    // survive, while the other three last for a turn and must be dropped from the record.
    pmap[31][11].cellFlags |= CELL_DISCOVERED | CELL_MAGIC_MAPPED | CELL_ITEM_DETECTED;
    pmap[32][11].cellFlags |= CELL_VISIBLE | CELL_DARK | CELL_ON_PATH | CELL_DISCOVERED;
    pmap[33][11].gasVolume = 37;
    pmap[33][11].terrainLayers[LAYER_GAS] = 3;
    pmap[34][11].machineId = 2;
    creature *ogre = addMonster(35, 12, STATE_SLEEPING);
    // Distance maps are given to a monster and to the player so that the transition has something
    // to discard. Both describe the level being left and would mislead pathfinding if they were
    // kept.
    ogre->pathToMe = allocGrid();
    player.pathToMe = allocGrid();
    item *first = addFloorItem(36, 13, POTION);
    item *second = addFloorItem(37, 13, SCROLL);
    scentMap[31][11] = 1234;
    scentMap[70][20] = 7;

    // What the record must hold: the map as it is, seen cells remembered, the flags of a turn
    // dropped.
    mapCell expected[MAP_WIDTH][MAP_HEIGHT];
    // Leaving a level stores the appearance of visible cells as memories. Doing the same by hand
    // before the copy puts that memory into the expected map; copying first would make cell (32,
    // 11) differ.
    storeMemories(32, 11);
    memcpy(expected, pmap, sizeof(pmap));
    constexpr uint32_t transient = CELL_VISIBLE | CELL_HAS_PLAYER | CELL_DARK | CELL_ON_PATH;

    go(2, 1);
    // The record holds the level exactly, the flags of a turn dropped.
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            mapCell want = expected[x][y];
            want.cellFlags &= ~transient;
            // An assertion rather than an expectation, so that a broken store stops at the first
            // bad cell instead of printing a failure for much of the map.
            ASSERT_TRUE(sameCell(levels[0].savedCells[x][y], want)) << x << "," << y;
        }
    }
    EXPECT_EQ(ogre->pathToMe, nullptr);
    EXPECT_EQ(player.pathToMe, nullptr) << "the player's map was of the level left";
    // The record points straight at the first item, whereas floorItems is a list head whose next
    // is the first item.
    EXPECT_EQ(levels[0].storedItems, second);
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        EXPECT_TRUE(theItem != first && theItem != second); // depth 2 has its own floor
    }
    EXPECT_NE(monsters, &levels[0].storedMonsters);

    go(1, -1);
    // The monsters pointer is switched to the list head inside the record, so the very same
    // creature object comes back and its address can be compared.
    EXPECT_EQ(monsters, &levels[0].storedMonsters);
    EXPECT_EQ(firstCreature(monsters), ogre);
    EXPECT_EQ(ogre->location, (position{35, 12}));
    EXPECT_EQ(floorItems->next, second);
    EXPECT_EQ(second->next, first);
    // The items have moved back to the floor list. A pointer left in the record would give them
    // two owners.
    EXPECT_EQ(levels[0].storedItems, nullptr);
    EXPECT_EQ(scentMap, levels[0].savedScentMap);
    EXPECT_EQ(scentMap[31][11], 1234);
    EXPECT_EQ(scentMap[70][20], 7);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const mapCell &cell = pmap[x][y];
            const mapCell &want = expected[x][y];
            ASSERT_EQ(memcmp(cell.terrainLayers, want.terrainLayers, sizeof(cell.terrainLayers)), 0)
                << x << "," << y;
            // Vision and drawing on arrival rebuild the perception flags and may discover cells
            // and fix memories; everything else comes back as it was.
            constexpr uint32_t rebuilt = CELL_VISIBLE | CELL_HAS_PLAYER | CELL_IN_VIEW |
                                         CELL_WAS_VISIBLE | CELL_DARK | CELL_DISCOVERED |
                                         CELL_MEMORY_FIXED;
            // CELL_ON_PATH is masked out of the expected side but not out of the live cell, so
            // this also requires that the flag did not come back with the level.
            ASSERT_EQ(cell.cellFlags & ~rebuilt, want.cellFlags & ~(transient | rebuilt))
                << x << "," << y;
            ASSERT_EQ(cell.gasVolume, want.gasVolume);
            ASSERT_EQ(cell.machineId, want.machineId);
        }
    }
    EXPECT_TRUE(pmap[31][11].cellFlags & (CELL_MAGIC_MAPPED | CELL_ITEM_DETECTED));
    EXPECT_TRUE(pmap[player.location.x][player.location.y].cellFlags & CELL_HAS_PLAYER);
}

TEST_F(TransitionTest, EveryLaterArrivalCountsATurnAndRemembersWhenItLeft) {
    // The two counters get different values so that a mix-up shows: the arrival adds one to the
    // player's turns, 10 to 11, while the time of leaving is taken from the total count, 17.
    tavrin.playerTurnCount = 10;
    tavrin.totalTurnCount = 17;
    go(2, 1);
    EXPECT_EQ(tavrin.playerTurnCount, 11u);
    EXPECT_EQ(levels[0].leftAtTurn, 17u);
    EXPECT_EQ(tavrin.deepestDepth, 1); // the stairs command raises it, not the transition
    EXPECT_EQ(tavrin.minersLightRadius, minersLightRadiusAtDepth(2));
}

TEST_F(TransitionTest, HuntersAndAlliesFollowWithTheirDelays) {
    buildRoom();
    // The hunter stands three cells from the player and needs 3 + 1 = 4 turns. The ally is five
    // columns and one row away; diagonal steps make that five moves, so 6. The captive and the
    // entranced ally would follow by their state alone, which shows that the mark and the status
    // override it.
    creature *hunter = addMonster(36, 12, STATE_HUNTING);
    creature *ally = addMonster(38, 13, STATE_ALLY);
    creature *sleeper = addMonster(34, 13, STATE_SLEEPING);
    creature *captive = addMonster(35, 11, STATE_HUNTING);
    captive->bookkeepingFlags |= MARK_CAPTIVE;
    creature *entranced = addMonster(37, 11, STATE_ALLY);
    entranced->status[STATUS_ENTRANCED] = 5;
    go(2, 1);
    EXPECT_TRUE(hunter->bookkeepingFlags & MARK_TAKES_DOWN_STAIRS);
    EXPECT_EQ(hunter->status[STATUS_ARRIVAL_DELAY], 4);
    EXPECT_TRUE(ally->bookkeepingFlags & MARK_TAKES_DOWN_STAIRS);
    EXPECT_EQ(ally->status[STATUS_ARRIVAL_DELAY], 6);
    for (const creature *stays : {sleeper, captive, entranced}) {
        EXPECT_FALSE(stays->bookkeepingFlags &
                     (MARK_TAKES_DOWN_STAIRS | MARK_TAKES_UP_STAIRS | MARK_TAKES_PIT));
        EXPECT_EQ(stays->status[STATUS_ARRIVAL_DELAY], 0);
    }
}

TEST_F(TransitionTest, AnAllyThatCannotReachThePlayerStillFollows) {
    buildRoom();
    // A second room with no connection to the first, so no walking distance to the player exists
    // for either monster. The ally is still taken along with the longest delay, 150, while the
    // hunter stays behind.
    drawMap(60, 10, {"#####", "#...#", "#####"});
    creature *ally = addMonster(62, 11, STATE_ALLY);
    creature *hunter = addMonster(61, 11, STATE_HUNTING);
    // The depth number rises while the direction says up; the mark set on the follower goes by the
    // direction.
    go(2, -1);
    EXPECT_TRUE(ally->bookkeepingFlags & MARK_TAKES_UP_STAIRS);
    EXPECT_EQ(ally->status[STATUS_ARRIVAL_DELAY], 150);
    EXPECT_FALSE(hunter->bookkeepingFlags & MARK_TAKES_UP_STAIRS);
}

TEST_F(TransitionTest, AfterAFallOnlyFliersAndSturdyAlliesFollow) {
    buildRoom();
    creature *hunter = addMonster(36, 12, STATE_HUNTING);
    creature *flyingHunter = addMonster(36, 11, STATE_HUNTING);
    flyingHunter->status[STATUS_LEVITATING] = 1000;
    // The two allies straddle the health limit for jumping after the player: 11 points are enough
    // and 10 are not. The hunters differ in levitation alone.
    creature *sturdyAlly = addMonster(34, 11, STATE_ALLY);
    sturdyAlly->health = 11;
    creature *weakAlly = addMonster(34, 13, STATE_ALLY);
    weakAlly->health = 10;
    go(2, 0);
    EXPECT_FALSE(hunter->bookkeepingFlags & MARK_TAKES_PIT);
    EXPECT_TRUE(flyingHunter->bookkeepingFlags & MARK_TAKES_PIT);
    EXPECT_TRUE(sturdyAlly->bookkeepingFlags & MARK_TAKES_PIT);
    EXPECT_FALSE(weakAlly->bookkeepingFlags & MARK_TAKES_PIT);
    // The cell the player stood on when leaving is kept in the record, after a fall as well.
    EXPECT_EQ(levels[0].exitLocation, (position{33, 12}));
}

TEST_F(TransitionTest, TheAmuletsDepthAndTheDeepestDepthAnnounceThemselvesOnce) {
    go(26, 1);
    EXPECT_EQ(messagesContaining(
                  "An alien energy permeates the area. The Amulet of Ildrim must be nearby!"),
              1);
    int amulets = 0;
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        amulets += theItem->category == AMULET;
    }
    EXPECT_EQ(amulets, 1);
    // Leaves the amulet's depth and comes back, so that a message tied to arriving there, instead
    // of to the first arrival, would be counted twice.
    go(25, -1);
    go(26, 1);
    EXPECT_EQ(messagesContaining("An alien energy"), 1);
    go(40, 1);
    EXPECT_EQ(messagesContaining("An overwhelming sense of peace and tranquility settles upon "
                                 "you."),
              1);
}

TEST_F(TransitionTest, AnAmuletInThePackPreventsASecondOne) {
    // Linked into the pack by hand before the transition, so that the arrival at depth 26 finds it
    // there. The pack owns it from here on, and the fixture's clean-up frees it.
    item *amulet = new item{};
    amulet->category = AMULET;
    amulet->next = packItems->next;
    packItems->next = amulet;
    go(26, 1);
    // The amulet's own room may hold one; the arrival adds none beside it.
    int amulets = 0;
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        amulets += theItem->category == AMULET;
    }
    EXPECT_LE(amulets, 1);
}

TEST_F(TransitionTest, ThereIsNoDepthBelowTheDeepest) {
    go(40, 1);
    const position where = player.location;
    const uint32_t length = lengthOfPlaybackFile;
    // Stairs and a fall are both tried from the last depth. The transition must put currentDepth
    // back to 40, leave the player in place and write nothing to the recording, since a stray
    // check would put a replay out of step.
    for (int16_t direction : {1, 0}) {
        go(41, direction);
        EXPECT_EQ(tavrin.currentDepth, 40);
        EXPECT_EQ(player.location, where);
        EXPECT_EQ(lengthOfPlaybackFile, length);
    }
}

TEST_F(TransitionTest, ThePlayerArrivesBesideTheStairs) {
    // Depth 2 as a room around its stairs: up at (10, 10), down at (60, 10).
    go(2, 1);
    emptyLevel();
    drawMap(8, 8, {"#####", "#...#", "#.<.#", "#...#", "#####"});
    drawMap(58, 8, {"#####", "#...#", "#.>.#", "#...#", "#####"});
    pmap[10][10].cellFlags |= CELL_HAS_STAIRS;
    pmap[60][10].cellFlags |= CELL_HAS_STAIRS;
    // The flag alone, without an item behind it, is enough to disqualify the cell above the
    // stairs.
    pmap[60][9].cellFlags |= CELL_HAS_ITEM;
    // The stairs are held twice, in the level's record and in tavrin for the current level, and
    // both copies have to agree with the drawn map before the player leaves.
    levels[1].upStairsLocation = position{10, 10};
    levels[1].downStairsLocation = position{60, 10};
    tavrin.upStairsLocation = position{10, 10};
    tavrin.downStairsLocation = position{60, 10};
    go(3, 1);
    // Depth 3's stairs were placed meanwhile and may have moved depth 2's: put them back.
    levels[1].upStairsLocation = position{10, 10};
    levels[1].downStairsLocation = position{60, 10};
    go(2, -1);
    // Above the down stairs holds an item: the next cardinal neighbour is taken.
    EXPECT_EQ(player.location, (position{60, 11}));
    // Coming from above, the player now appears at the up stairs. The cell above them is free and
    // is taken first, unlike at the down stairs, where the search had to go on to the cell below.
    go(1, -1);
    go(2, 1);
    EXPECT_EQ(player.location, (position{10, 9}));
}

TEST_F(TransitionTest, KnownDownStairsRevealTheArrivalAroundTheUpStairs) {
    // Read before the transition, because tavrin's stairs locations are replaced by those of the
    // next level.
    const position down = tavrin.downStairsLocation;
    pmap[down.x][down.y].cellFlags |= CELL_MAGIC_MAPPED;
    go(2, 1);
    const position up = tavrin.upStairsLocation;
    for (int x = up.x - 1; x <= up.x + 1; x++) {
        for (int y = up.y - 1; y <= up.y + 1; y++) {
            EXPECT_TRUE(pmap[x][y].cellFlags & CELL_DISCOVERED) << x << "," << y;
        }
    }
}

TEST_F(TransitionTest, APlayerWithNowhereToStandStillLandsOnTheMap) {
    go(2, 1); // a level of solid granite
    EXPECT_TRUE(coordinatesAreInMap(player.location.x, player.location.y));
    EXPECT_TRUE(pmap[player.location.x][player.location.y].cellFlags & CELL_HAS_PLAYER);
}

TEST_F(TransitionTest, AFailedSearchFallsBackToTheNearestPassableCell) {
    go(2, 1);
    clearMapToGranite();
    // Every open cell holds an item, so no cell qualifies for an arrival; the stairs cell is
    // never stood on.
    drawMap(5, 5, {"...."});
    for (int x = 5; x <= 8; x++) {
        pmap[x][5].cellFlags |= CELL_HAS_ITEM;
    }
    // A plain assignment, so the item flag set by the loop is wiped and this cell is nothing but
    // stairs.
    pmap[6][5].cellFlags = CELL_HAS_STAIRS;
    levels[1].downStairsLocation = position{6, 5};
    tavrin.downStairsLocation = position{6, 5};
    go(3, 1);
    go(2, -1);
    EXPECT_EQ(player.location.y, 5);
    // Cells 5 and 7 are equally near to the stairs at x 6, so either is accepted; cell 8 is
    // passable too but lies two steps away.
    EXPECT_TRUE(player.location.x == 5 || player.location.x == 7) << player.location.x;
}

// The same journey played and then replayed from the file: every arrival's random check
// matches, and the player arrives on the same cells.
std::vector<position> journey() {
    // The legs cover new levels, returns by stairs to stored ones and a fall into the already
    // visited depth 3, so replay is tested both on generation and on restoring.
    const struct {
        int16_t depth, direction;
    } legs[] = {{2, 1}, {3, 1}, {2, -1}, {3, 0}, {4, 1}, {3, -1}};
    std::vector<position> arrivals;
    for (const auto &leg : legs) {
        const int16_t oldDepth = tavrin.currentDepth;
        tavrin.currentDepth = leg.depth;
        startLevel(oldDepth, leg.direction);
        arrivals.push_back(player.location);
    }
    return arrivals;
}

TEST(TransitionReplay, AJourneyReplaysInStepFromItsRecording) {
    scratchDirectory scratch;
    startTestGame(20261220);
    const std::vector<position> played = journey();
    freeEverything();
    // Seven arrivals, the start of the game and six legs, each add a two-byte check to the 36-byte
    // header. The file is read after freeEverything, by which time the whole recording must have
    // been written out.
    EXPECT_EQ(readWholeFile("TestGame.varnoksave").size(), 36u + 7 * 2);

    resetInterface(3);
    // The file has to be open and inPlayback set before initializeTavrin, which then sets the game
    // up from the recording; the 0 passed here is not the seed that gets played.
    ASSERT_TRUE(openFile("TestGame.varnoksave"));
    tavrin.inPlayback = true;
    initializeTavrin(0);
    startLevel(tavrin.currentDepth, 1);
    const std::vector<position> replayed = journey();
    // Equal positions alone would not show that the random streams agree. This flag reports a
    // check in the recording that did not match.
    EXPECT_FALSE(tavrin.playbackOutOfSync);
    EXPECT_EQ(replayed, played);
    freeEverything();
}

} // namespace
