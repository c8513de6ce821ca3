// Populating a level with items: the heat map, the counts and supply rules, and placing an item
// on the floor.
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <utility>

#include "Architect.h"
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "support/CreatureFixture.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"

namespace {

// Checks how a level gets its items: heat floods out from a starting cell and rises behind doors,
// a cell is drawn with its heat as its weight, and the heat around a chosen cell is cooled along
// with a running total. The later tests run populateItems as a whole and then placeItem, which
// puts one item on the floor and sets off pressure plates. Map, floor chain, item tables and
// tavrin are global, so tests that loop over seeds or depths rebuild them each round before
// populating. Most floods here start on a map filled with 50000, the mark of a cell not reached.
class ItemsPopulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        clearMapToGranite();
        tavrin.currentDepth = 1;
    }

    // A heat map with every cell at the given heat.
    static void fillHeat(itemHeatMap map, uint16_t heat) {
        // Every cell is written, since a local itemHeatMap starts out with undefined contents. The
        // 50000 used for unreached cells fits in uint16_t, whose limit is 65535.
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                map[x][y] = heat;
            }
        }
    }

    // Two rooms joined by a door, the kind of level population works on.
    static void drawTwoRooms() {
        // The rooms cover x 6 to 18, the upper one y 4 to 8 and the lower one y 10 to 13. The only
        // way between them is the door at (12, 9), and the start (6, 4) used below is the upper
        // room's corner.
        drawMap(5, 3,
                {"###############", "#.............#", "#.............#", "#.............#",
                 "#.............#", "#.............#", "#######+#######", "#.............#",
                 "#.............#", "#.............#", "#.............#", "###############"});
    }

    itemFixture items;
    creatureFixture creatures;
};

std::set<std::pair<int, int>> floorItemCells() {
    // A set drops repeated cells, so two items on one cell leave it smaller than the chain. That
    // difference is what expectItemsSpreadOnOpenCells looks for.
    std::set<std::pair<int, int>> cells;
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        cells.insert({theItem->location.x, theItem->location.y});
    }
    return cells;
}

int countFloorItems(uint16_t category, int16_t kind = -1) {
    int count = 0;
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        // The comparison adds 1 or 0. A negative kind matches every kind, and the category has to
        // be equal, so a mask of several categories would count nothing.
        count += theItem->category == category && (kind < 0 || theItem->kind == kind);
    }
    return count;
}

// Every floor item on its own cell, flagged, on terrain that takes items.
void expectItemsSpreadOnOpenCells() {
    EXPECT_EQ((int)floorItemCells().size(), chainLength(floorItems)) << "two items share a cell";
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        const int16_t x = theItem->location.x, y = theItem->location.y;
        // The chain and the cell flag record the same fact in two places, and this holds them to
        // each other in one direction: an item in the chain needs its flag.
        EXPECT_TRUE(pmap[x][y].cellFlags & CELL_HAS_ITEM) << x << "," << y;
        EXPECT_FALSE(cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING | TERRAIN_BLOCKS_ITEMS))
            << x << "," << y;
    }
}

TEST_F(ItemsPopulationTest, HeatFloodsThroughPassableCellsAndRisesBehindDoors) {
    // The door on row 1 can be walked round along row 2; the secret door cannot.
    drawMap(10, 1, {"...+..S...~..", "......#######"});
    itemHeatMap heat;
    fillHeat(heat, 50000);
    // The flood starts with heat 5 at (10, 1), and each cell keeps the lowest heat any way gives
    // it. Going through the door would bring 15 to (14, 1), but the way along row 2 brings 5.
    fillItemSpawnHeatMap(heat, 5, 10, 1);

    EXPECT_EQ(heat[10][1], 5);
    EXPECT_EQ(heat[13][1], 15) << "a door is 10 hotter than the way to it";
    EXPECT_EQ(heat[14][1], 5) << "the cell beyond the door is reached round it";
    // Row 2 is wall from x 16 on, so there is no way round: 5 + 3000 = 3005. The surcharge stays
    // with the flood, and the floor behind has the same 3005.
    EXPECT_EQ(heat[16][1], 3005) << "a secret door is 3000 hotter";
    EXPECT_EQ(heat[17][1], 3005);
    EXPECT_EQ(heat[19][1], 3005);
    EXPECT_EQ(heat[20][1], 50000) << "deep water is not crossed";
    EXPECT_EQ(heat[21][1], 50000);
    EXPECT_EQ(heat[22][1], 50000);
    EXPECT_EQ(heat[19][2], 50000) << "walls are not entered";
    EXPECT_EQ(heat[10][0], 50000);
}

TEST_F(ItemsPopulationTest, HeatNeverCrossesChasmsOrLava) {
    // Chasm and lava stand one above the other at x 12 and granite closes the rows above and
    // below, so the right-hand side can only be reached by crossing one of them.
    drawMap(10, 1, {"..:..", "..^.."});
    itemHeatMap heat;
    fillHeat(heat, 50000);
    fillItemSpawnHeatMap(heat, 5, 10, 1);
    EXPECT_EQ(heat[11][2], 5);
    EXPECT_EQ(heat[12][1], 50000);
    EXPECT_EQ(heat[12][2], 50000);
    EXPECT_EQ(heat[13][1], 50000);
}

TEST_F(ItemsPopulationTest, HeatFillsALevelOpenFromEdgeToEdge) {
    // The deepest flood there can be: every cell of the map open.
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
        }
    }
    itemHeatMap heat;
    fillHeat(heat, 50000);
    // With no doors the heat never rises, so every cell must end at the starting 5. The flood runs
    // along all four edges here, which means it has to leave out neighbours that lie off the map.
    fillItemSpawnHeatMap(heat, 5, 40, 14);
    int atFive = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            atFive += heat[x][y] == 5;
        }
    }
    EXPECT_EQ(atFive, MAP_WIDTH * MAP_HEIGHT);
}

// Random open maps strewn with walls, doors, secret doors (runs of them too, so that some ways
// climb past the unreached heat), deep water, lava and chasms: heat spread cheapest first gives
// every cell the heat of the recursive flood, from starts on any kind of cell.
TEST_F(ItemsPopulationTest, HeatSpreadCheapestFirstIsTheFloodsHeat) {
    // Floor fills four of the twelve places and secret doors two, so that runs of secret doors
    // turn up by chance.
    const int32_t tiles[] = {TILE_FLOOR, TILE_FLOOR, TILE_FLOOR,       TILE_FLOOR,
                             TILE_WALL,  TILE_DOOR,  TILE_SECRET_DOOR, TILE_DEEP_WATER,
                             TILE_LAVA,  TILE_CHASM, TILE_GRANITE,     TILE_SECRET_DOOR};
    // The two maps are static and keep their values from one seed to the next, so both must be
    // filled with 50000 again before each flood.
    static itemHeatMap flooded;
    static itemHeatMap spread;
    int unreachedBehindSecretDoors = 0;
    for (uint64_t seed = 1; seed <= 200; seed++) {
        seedRandomGenerator(seed);
        const int openness = rand_range(8, 40);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const int roll = rand_range(0, 99);
                // A roll below the openness gives floor, any other picks from the table by its
                // remainder. With openness 20, a roll of 53 gives 53 % 12 = 5, a door.
                const int32_t tile = roll < openness ? TILE_FLOOR : tiles[roll % 12];
                const bool liquid =
                    tile == TILE_DEEP_WATER || tile == TILE_LAVA || tile == TILE_CHASM;
                // Liquids and chasms go on the liquid layer with floor underneath. The other layer
                // is written as well, or a cell would keep the liquid of the seed before.
                setTile(x, y, LAYER_DUNGEON, liquid ? TILE_FLOOR : tile);
                setTile(x, y, LAYER_LIQUID, liquid ? tile : TILE_NOTHING);
            }
        }
        if (seed % 10 == 0) {
            // A column of secret doors: the cells beyond are more than 50000 away.
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // The band is 20 columns wide, and each costs 3000. After 16 doors the heat is 5 +
                // 48000 = 48005; the next would make 51005, which is above the 50000 already
                // there, so nothing beyond gets a lower heat.
                for (int x = 20; x < 40; x++) {
                    setTile(x, y, LAYER_DUNGEON, TILE_SECRET_DOOR);
                    setTile(x, y, LAYER_LIQUID, TILE_NOTHING);
                }
            }
        }
        // On the seeds with the band the start stays left of it, at x 0 to 19. A start on the
        // right would reach the far cells directly and leave the climb untested.
        const int16_t startX = (int16_t)rand_range(0, seed % 10 == 0 ? 19 : MAP_WIDTH - 1);
        const int16_t startY = (int16_t)rand_range(0, MAP_HEIGHT - 1);
        fillHeat(flooded, 50000);
        fillHeat(spread, 50000);
        fillItemSpawnHeatMap(flooded, 5, startX, startY);
        // No starting heat is passed here, so the function has to begin with the same 5 that the
        // flood is given.
        spreadItemSpawnHeat(spread, startX, startY);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(spread[x][y], flooded[x][y])
                    << "seed " << seed << " at " << x << "," << y;
                unreachedBehindSecretDoors += seed % 10 == 0 && x >= 40 && flooded[x][y] == 50000;
            }
        }
    }
    // Guards against a test that passes without its hard case: at least one cell behind the bands
    // must really have stayed at 50000.
    EXPECT_GT(unreachedBehindSecretDoors, 0);
}

TEST_F(ItemsPopulationTest, CoolingTakesTheCellAndCalmsItsLikeNeighbours) {
    itemHeatMap heat;
    fillHeat(heat, 0);
    for (int x = 19; x <= 21; x++) {
        for (int y = 9; y <= 11; y++) {
            heat[x][y] = 40;
        }
    }
    heat[25][10] = 40; // the edge of the 11 by 11 square
    heat[26][10] = 40; // just outside it
    heat[21][11] = 39; // another heat
    // Nine cells of 40, less the one set to 39, plus the two outliers: 360 - 40 + 39 + 80 = 439.
    // The function only adjusts this number, so the caller has to start it at the true sum.
    int32_t total = 9 * 40 - 40 + 39 + 2 * 40;

    coolHeatMapAt(heat, 20, 10, &total);
    EXPECT_EQ(heat[20][10], 0);
    // Cells that had the same heat as the chosen one fall to a tenth, 40 to 4, within five cells
    // each way. The cell with 39 is just as near but of another heat, and is left alone.
    EXPECT_EQ(heat[19][9], 4);
    EXPECT_EQ(heat[25][10], 4);
    EXPECT_EQ(heat[26][10], 40);
    EXPECT_EQ(heat[21][11], 39);
    EXPECT_EQ(total, 7 * 4 + 4 + 40 + 39);

    heat[2][2] = 7;
    heat[3][2] = 7;
    total = 14;
    // The chosen cell loses 7 and its neighbour goes from 7 to 1, so 14 - 7 - 6 = 1. The total
    // ignores the heat left elsewhere, which is fine since only differences are applied. The
    // square around (2, 2) also hangs over the map's edge and has to be cut off there.
    coolHeatMapAt(heat, 2, 2, &total);
    EXPECT_EQ(heat[3][2], 1) << "heat below 10 cools to 1";
    EXPECT_EQ(total, 1);

    // The cell now has heat 0. Without stopping early, the zero cells around it would count as its
    // like and be raised to 1, giving heat to places that had none.
    coolHeatMapAt(heat, 2, 2, &total);
    EXPECT_EQ(total, 1) << "a cell without heat changes nothing";
}

TEST_F(ItemsPopulationTest, SpawnLocationsAreDrawnByHeatInColumnOrder) {
    itemHeatMap heat;
    fillHeat(heat, 0);
    int16_t x = -5, y = -5;
    int32_t total = 0;
    randomNumbersGenerated = 0;
    EXPECT_FALSE(getItemSpawnLoc(heat, &x, &y, &total));
    EXPECT_EQ(randomNumbersGenerated, 0u) << "no heat, no draw";

    heat[3][7] = 5;
    heat[3][4] = 10;
    heat[5][1] = 20;
    total = 35;
    for (uint64_t seed = 1; seed <= 100; seed++) {
        seedRandomGenerator(seed);
        // Seeding twice with the same number reveals the roll that getItemSpawnLoc is about to
        // make. This holds only as long as the function makes exactly this one draw, from 1 to the
        // total.
        const int32_t r = rand_range(1, 35);
        seedRandomGenerator(seed);
        ASSERT_TRUE(getItemSpawnLoc(heat, &x, &y, &total));
        // Column 3 comes first and is walked by rising y: (3, 4) takes rolls 1 to 10, (3, 7) takes
        // 11 to 15, and (5, 1) the remaining 20. The order in which the heats were set plays no
        // part.
        const std::pair<int, int> expected = r <= 10   ? std::pair{3, 4}
                                             : r <= 15 ? std::pair{3, 7}
                                                       : std::pair{5, 1};
        EXPECT_EQ((std::pair<int, int>(x, y)), expected) << "roll " << r;
    }
}

// On random heat maps, sparse and dense, the drawn cell is the one a walk of the cells in column
// order reaches by subtracting their heat from the draw, whatever columns it passes over.
TEST_F(ItemsPopulationTest, SpawnLocationsAreTheCellsAWalkInColumnOrderReaches) {
    itemHeatMap heat;
    for (uint64_t seed = 1; seed <= 60; seed++) {
        seedRandomGenerator(seed);
        // The seeds take turns at 2, 30 and 90 percent, so the walk meets maps with long empty
        // stretches as well as nearly full ones.
        const int heated = (int)(seed % 3 == 0 ? 2 : seed % 3 == 1 ? 30 : 90); // percent of cells
        int32_t total = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                heat[x][y] = rand_percent((int16_t)heated) ? (uint16_t)rand_range(1, 3000) : 0;
                total += heat[x][y];
            }
        }
        // A map without heat has no cell to draw, and the range from 1 to 0 would make no sense.
        if (total == 0) {
            continue;
        }
        for (int draw = 0; draw < 40; draw++) {
            // There are fewer than 1000 draws for each seed, so no two pairs of seed and draw
            // share a number.
            const uint64_t drawSeed = seed * 1000 + (uint64_t)draw;
            seedRandomGenerator(drawSeed);
            int32_t r = rand_range(1, total);
            int expectedX = -1, expectedY = -1;
            for (int x = 0; x < MAP_WIDTH && expectedX < 0; x++) {
                for (int y = 0; y < MAP_HEIGHT && expectedX < 0; y++) {
                    // With heats 10, 5 and 20 and a draw of 12, the first cell is too small and
                    // leaves 2, and the second holds it. Cells of heat 0 can't be chosen, because
                    // the rest of the draw is at least 1 until a cell is found.
                    if (heat[x][y] >= r) {
                        expectedX = x;
                        expectedY = y;
                    }
                    r -= heat[x][y];
                }
            }
            seedRandomGenerator(drawSeed);
            int16_t x = -1, y = -1;
            ASSERT_TRUE(getItemSpawnLoc(heat, &x, &y, &total));
            ASSERT_EQ((std::pair<int, int>(x, y)), (std::pair<int, int>(expectedX, expectedY)))
                << "seed " << seed << " draw " << draw;
        }
    }
}

// The bonus draws can add up to four gold piles on any depth: 60%, then 45%, 30% and 15%.
TEST_F(ItemsPopulationTest, FirstDepthGetsFiveOrMoreItemsAndOnlyBonusGold) {
    drawTwoRooms();
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedRandomGenerator(seed);
        // A fixture for each seed starts the round with fresh items, so the counts below are those
        // of one level and don't add up over the seeds.
        itemFixture level;
        tavrin = gameState{};
        // The depth is set after the whole state is replaced, or it would be lost with it.
        tavrin.currentDepth = 1;
        clearMapToGranite();
        drawTwoRooms();
        populateItems(6, 4);
        EXPECT_GE(chainLength(floorItems) - countFloorItems(GOLD), 5) << "seed " << seed;
        EXPECT_LE(countFloorItems(GOLD), 4) << "seed " << seed;
        expectItemsSpreadOnOpenCells();
        for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
            if (theItem->category != GOLD) {
                EXPECT_EQ(theItem->depthOfOrigin, 1);
            }
        }
        // The item tables are global, so a frequency left raised here would outlive the call.
        EXPECT_EQ(potionTable[POTION_LIFE].frequency, 0) << "the weights are put away";
        EXPECT_EQ(potionTable[POTION_STRENGTH].frequency, 0);
        EXPECT_EQ(scrollTable[SCROLL_ENCHANTING].frequency, 0);
    }
}

TEST_F(ItemsPopulationTest, FourthDepthGetsAGoldPileAndItsGoldIsCounted) {
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedRandomGenerator(seed);
        itemFixture level;
        tavrin = gameState{};
        tavrin.currentDepth = 4;
        clearMapToGranite();
        drawTwoRooms();
        populateItems(6, 4);
        EXPECT_GE(countFloorItems(GOLD), 1) << "seed " << seed;
        // One pile from the schedule and up to four from the bonus draws make five at the most.
        EXPECT_LE(countFloorItems(GOLD), 5) << "seed " << seed;
        EXPECT_GE(chainLength(floorItems) - countFloorItems(GOLD), 4) << "seed " << seed;
        int32_t gold = 0;
        for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
            // goldPlaced counts the coins, the quantity of each pile, and not the number of piles.
            gold += theItem->category == GOLD ? theItem->quantity : 0;
        }
        EXPECT_EQ(tavrin.goldPlaced, gold);
        expectItemsSpreadOnOpenCells();
    }
}

TEST_F(ItemsPopulationTest, LifePotionsAreForcedByTheirScheduleAndCostTheirWeight) {
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedRandomGenerator(seed);
        itemFixture level;
        tavrin = gameState{};
        tavrin.currentDepth = 10;
        tavrin.foodNutritionPlaced = 100000; // well fed: no food is forced
        clearMapToGranite();
        drawTwoRooms();
        populateItems(6, 4);
        // 0 * 4 + 3 and 1 * 4 + 3 are both below 10 plus any offset from -2 to 2.
        EXPECT_GE(tavrin.lifePotionsPlaced, 2) << "seed " << seed;
        EXPECT_EQ(countFloorItems(POTION, POTION_LIFE), tavrin.lifePotionsPlaced);
        // Each potion placed takes 150 off a weight that gains 34 on this level, so two leave 34 -
        // 300 = -266. The weight may go below zero and must be kept in a signed type.
        EXPECT_EQ(tavrin.lifePotionWeight, 34 - 150 * tavrin.lifePotionsPlaced);
    }
}

TEST_F(ItemsPopulationTest, BelowTheAmuletForcedFoodComesOnTopOfTheLumenstones) {
    // The depths sit on both sides of each step: 29 still gives three stones and 30 gives two, 34
    // still gives two and 35 gives one.
    const struct {
        int16_t depth;
        int lumenstones;
    } cases[] = {{27, 3}, {29, 3}, {30, 2}, {34, 2}, {35, 1}, {40, 1}};
    for (const auto &c : cases) {
        seedRandomGenerator(c.depth);
        itemFixture level;
        tavrin = gameState{};
        tavrin.currentDepth = c.depth;
        clearMapToGranite();
        drawTwoRooms();
        populateItems(6, 4);
        EXPECT_EQ(countFloorItems(GEM), c.lumenstones) << "depth " << c.depth;
        EXPECT_GT(countFloorItems(FOOD), 0) << "depth " << c.depth << ": no food given so far";
        // Stones and food add up to the whole chain, so nothing of another category was placed.
        EXPECT_EQ(chainLength(floorItems), c.lumenstones + countFloorItems(FOOD));
        EXPECT_EQ(countFloorItems(GOLD), 0);
        EXPECT_EQ(tavrin.lifePotionWeight, 0) << "no weights below the amulet";
        expectItemsSpreadOnOpenCells();
    }
}

TEST_F(ItemsPopulationTest, CellsTheHeatNeverReachedAreWalledUp) {
    drawTwoRooms();
    // The pocket's floor is x 41 to 43 and y 4 to 5, with wall all round and no door. Heat from
    // (6, 4) can't get in, so its six cells are the ones to be walled up.
    drawMap(40, 3, {"#####", "#...#", "#...#", "#####"}); // a sealed pocket
    seedRandomGenerator(3);
    populateItems(6, 4);
    for (int x = 41; x <= 43; x++) {
        EXPECT_EQ(pmap[x][4].terrainLayers[LAYER_DUNGEON], TILE_WALL);
        EXPECT_EQ(pmap[x][5].terrainLayers[LAYER_DUNGEON], TILE_WALL);
    }
    // The other side of the rule: floor and door that the heat did reach must be left as they
    // were.
    EXPECT_EQ(pmap[8][5].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
    EXPECT_EQ(pmap[12][9].terrainLayers[LAYER_DUNGEON], TILE_DOOR);
    expectItemsSpreadOnOpenCells();
}

TEST_F(ItemsPopulationTest, WithNoHeatEveryItemTakesARandomFloorCellOfItsOwn) {
    // A ring of corridor: every cell has two arcs, so no cell has heat and no cell suits food.
    drawMap(10, 5,
            {"##########", "#........#", "#.######.#", "#.######.#", "#........#", "##########"});
    // The state is otherwise fresh, so this debt is what makes sure food is among the items, and
    // food too has to find a cell without the help of the heat.
    tavrin.foodNutritionPlaced = -5000; // behind the schedule: food is forced
    seedRandomGenerator(11);
    populateItems(11, 6);
    EXPECT_GE(chainLength(floorItems), 5);
    EXPECT_GT(countFloorItems(FOOD), 0);
    expectItemsSpreadOnOpenCells();
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        EXPECT_EQ(pmap[theItem->location.x][theItem->location.y].terrainLayers[LAYER_DUNGEON],
                  TILE_FLOOR);
    }
}

TEST_F(ItemsPopulationTest, PlaceItemTakesARandomFloorCellForAMissingOne) {
    drawTwoRooms();
    // The random search accepts plain floor only. The carpet is open ground where an item could
    // lie, so an item landing there would show that the search had become too lenient.
    setTile(8, 5, LAYER_DUNGEON, TILE_CARPET);
    for (uint64_t seed = 1; seed <= 30; seed++) {
        seedRandomGenerator(seed);
        // An x of 0 is enough to count as no location, even with a proper y. The items pile up
        // over the 30 seeds on purpose, so that later searches also have to avoid taken cells.
        item *theItem = placeItem(itemFixture::make(GOLD, 0), 0, 7);
        const int16_t x = theItem->location.x, y = theItem->location.y;
        EXPECT_EQ(pmap[x][y].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
        EXPECT_EQ(floorItems->next, theItem) << "new items go first";
    }
    expectItemsSpreadOnOpenCells();
}

TEST_F(ItemsPopulationTest, AFailedSearchFallsBackToAFreeCellNotAnUntestedOne) {
    // No plain floor anywhere: the random search fails after its 1000 draws.
    drawMap(10, 5, {"...", "..."});
    // Carpet on all six open cells leaves the random search nothing to accept, while items can
    // still lie there.
    for (int x = 10; x <= 12; x++) {
        setTile(x, 5, LAYER_DUNGEON, TILE_CARPET);
        setTile(x, 6, LAYER_DUNGEON, TILE_CARPET);
    }
    std::set<std::pair<int, int>> carpet;
    for (int i = 0; i < 6; i++) {
        randomNumbersGenerated = 0;
        item *theItem = placeItem(itemFixture::make(GOLD, 0), -1, -1);
        // Exactly 1000 draws: the search gives up at its limit, and the fallback finds its cell
        // without drawing. By the sixth round a single free cell is left, and it has to be found.
        EXPECT_EQ(randomNumbersGenerated, 1000u);
        EXPECT_EQ(pmap[theItem->location.x][theItem->location.y].terrainLayers[LAYER_DUNGEON],
                  TILE_CARPET);
        carpet.insert({theItem->location.x, theItem->location.y});
    }
    EXPECT_EQ(carpet.size(), 6u) << "each on a cell of its own";
}

TEST_F(ItemsPopulationTest, AnItemIsNeverPutOnAnotherOne) {
    drawTwoRooms();
    item *first = items.floor(POTION, POTION_SPEED, 12, 5);
    randomNumbersGenerated = 0;
    item *second = placeItem(itemFixture::make(SCROLL, SCROLL_IDENTIFY), 12, 5);
    EXPECT_EQ(randomNumbersGenerated, 0u) << "the free cell is found without a draw";
    EXPECT_EQ(first->location, (position{12, 5}));
    // The cell asked for is taken, so the item goes to one right beside it, and the first item is
    // not moved.
    EXPECT_EQ(distanceBetween(12, 5, second->location.x, second->location.y), 1);
    expectItemsSpreadOnOpenCells();

    // Putting an item down again where it lies is no clash.
    EXPECT_EQ(placeItem(first, 12, 5)->location, (position{12, 5}));
    EXPECT_EQ(chainLength(floorItems), 2) << "an item already on the floor is moved, not doubled";
    // The item was second in the chain and is now first, so placing it again takes it out and puts
    // it back at the head.
    EXPECT_EQ(floorItems->next, first);
}

TEST_F(ItemsPopulationTest, SensedMagicIsMarkedOnTheCell) {
    drawTwoRooms();
    item *good = itemFixture::make(POTION, POTION_SPEED);
    good->flags |= ITEM_MAGIC_DETECTED;
    placeItem(good, 8, 5);
    EXPECT_TRUE(pmap[8][5].cellFlags & CELL_ITEM_DETECTED);

    item *plain = itemFixture::make(WEAPON, WEAPON_SWORD);
    // Both items have the detected flag. The mark on the cell also needs magic to show, which this
    // plain sword does not have.
    plain->flags |= ITEM_MAGIC_DETECTED;
    placeItem(plain, 9, 5);
    EXPECT_FALSE(pmap[9][5].cellFlags & CELL_ITEM_DETECTED) << "no magic to mark";
}

int32_t visibleTrapTile() {
    for (int32_t tile = 0; tile < NUMBER_TILETYPES; tile++) {
        // The tile is looked up by its description, so the test does not depend on its place in
        // the catalog. If the text isn't found the answer is -1, which must not be used as an
        // index.
        if (strcmp(tileCatalog[tile].description, "a caustic gas trap") == 0) {
            return tile;
        }
    }
    return -1;
}

TEST_F(ItemsPopulationTest, AnItemSetsOffAnArmedPressurePlateOnce) {
    drawTwoRooms();
    const int32_t trap = visibleTrapTile();
    ASSERT_GE(trap, 0);
    ASSERT_TRUE(tileCatalog[trap].terrainFlags & TERRAIN_TRAP);
    setTile(8, 5, LAYER_DUNGEON, trap);
    setTile(9, 5, LAYER_DUNGEON, trap);
    // Only the second plate is in view. The first is pressed as well, but without a message.
    pmap[9][5].cellFlags |= CELL_VISIBLE;

    placeItem(itemFixture::make(POTION, POTION_SPEED), 8, 5);
    EXPECT_TRUE(pmap[8][5].cellFlags & CELL_PLATE_DEPRESSED);
    EXPECT_EQ(archivedText(), "") << "unseen, it clicks unheard";

    // The message has to be acknowledged, so a key must be waiting before the item is placed.
    scriptFakeConsole({keyEvent(' ')});
    placeItem(itemFixture::make(WEAPON, WEAPON_AXE), 9, 5);
    EXPECT_TRUE(pmap[9][5].cellFlags & CELL_PLATE_DEPRESSED);
    EXPECT_EQ(archivedText(), "a pressure plate clicks underneath the axe!");
    EXPECT_EQ(getArchivedMessage(1)->flags & MSG_ACKNOWLEDGE, (uint32_t)MSG_ACKNOWLEDGE);

    item *axe = itemAtLoc(9, 5);
    removeItemFromChain(axe, floorItems);
    deleteItem(axe);
    // Taking the item out of the chain does not clear the cell's flag. Left set, it would make the
    // cell look taken, and the sword would land beside the plate and prove nothing.
    pmap[9][5].cellFlags &= ~CELL_HAS_ITEM;
    placeItem(itemFixture::make(WEAPON, WEAPON_SWORD), 9, 5);
    // A second click could show in two ways, as a repeat counted on the same message or as a new
    // one, so the count and the second entry are both checked.
    EXPECT_EQ(getArchivedMessage(1)->count, 1) << "a depressed plate stays quiet";
    EXPECT_EQ(archivedText(2), "");
}

TEST_F(ItemsPopulationTest, APlateUnderDeepWaterStaysArmed) {
    drawTwoRooms();
    setTile(8, 5, LAYER_DUNGEON, visibleTrapTile());
    // The water is on a layer of its own and the trap is still in the dungeon layer below it.
    // Looking at the trap alone would set it off, so the liquid above has to be taken into
    // account.
    setTile(8, 5, LAYER_LIQUID, TILE_DEEP_WATER);
    placeItem(itemFixture::make(POTION, POTION_SPEED), 8, 5);
    EXPECT_FALSE(pmap[8][5].cellFlags & CELL_PLATE_DEPRESSED);
}

} // namespace
