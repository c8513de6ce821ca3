// The flee maps: the safety map's scores and the rules of its two cost grids, the allies' map,
// the map to harmless ground, and the one-cell distance repair.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Monsters.h"
#include "TerrainLog.h"
#include "Time.h"
#include "support/MonsterFixture.h"

namespace {

constexpr int32_t TILE_SACRED_GLYPH = 149;
constexpr int32_t TILE_CAUSTIC_GAS = 168;

constexpr int16_t ROW = 5;

// A corridor along row 5 from column 1 to column 1 + length, the player at its west end.
void drawCorridor(monsterFixture &game, int length) {
    drawMap(1, ROW, {std::string((size_t)length + 1, '.').c_str()});
    game.placePlayer(1, ROW);
}

// The states a monster is put in when the random tests below stir them.
constexpr int32_t STATES[] = {STATE_SLEEPING, STATE_HUNTING, STATE_WANDERING, STATE_FLEEING,
                              STATE_ALLY};

// The player on a floor cell at (40, 14), then monsters on up to `tries` random free cells at
// least `margin` cells in from the map's edge.
template <typename picker>
std::vector<creature *> placePlayerAndMonsters(monsterFixture &game, picker &pick, int tries,
                                               int margin) {
    drawMap(40, 14, {"."});
    game.placePlayer(40, 14);
    std::vector<creature *> placed;
    for (int i = 0; i < tries; i++) {
        const int16_t x = (int16_t)pick(margin, MAP_WIDTH - 1 - margin);
        const int16_t y = (int16_t)pick(margin, MAP_HEIGHT - 1 - margin);
        if (!(pmap[x][y].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER))) {
            placed.push_back(game.addMonster(x, y));
        }
    }
    return placed;
}

// The safety map brought up to date from what it keeps is the one built with nothing kept.
void expectTheMapBuiltWithNothingKept(int step) {
    updateSafetyMap();
    ownedGrid incremental;
    copyGrid(incremental, safetyMap);
    discardKeptSafetyMap();
    updateSafetyMap();
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            ASSERT_EQ(incremental[x][y], safetyMap[x][y])
                << "step " << step << " at " << x << ", " << y;
        }
    }
}

class SafetyMapTest : public ::testing::Test {
protected:
    monsterFixture game;
};

// The far end of a dead-end corridor keeps its own score: nothing beyond it scores lower. A
// distance d scores -3 x (50d / (d + 50)).
TEST_F(SafetyMapTest, AWalkingDistanceBecomesItsScore) {
    const struct {
        int distance;
        int16_t score;
    } cases[] = {{1, 0}, {10, -24}, {50, -75}};
    for (const auto &c : cases) {
        clearMapToGranite();
        drawCorridor(game, c.distance);
        updateSafetyMap();
        EXPECT_EQ(safetyMap[1 + c.distance][ROW], c.score) << "distance " << c.distance;
    }
}

TEST_F(SafetyMapTest, ALoopCellScoresTenLess) {
    drawCorridor(game, 10);
    pmap[11][ROW].cellFlags |= CELL_ON_LOOP;
    noteTerrainWrite(11, ROW);
    updateSafetyMap();
    EXPECT_EQ(safetyMap[11][ROW], -34);
}

// A corridor that turns back on itself: its far end is 100 steps from the player.
TEST_F(SafetyMapTest, AHundredStepsScoreMinusNinetyNine) {
    drawMap(1, ROW, {std::string(71, '.').c_str()});
    drawMap(71, ROW + 1, {"."});
    drawMap(43, ROW + 2, {std::string(29, '.').c_str()});
    game.placePlayer(1, ROW);
    updateSafetyMap();
    EXPECT_EQ(safetyMap[43][ROW + 2], -99);
}

TEST_F(SafetyMapTest, GroundThePlayerCannotReachScoresMinusOneHundredEleven) {
    drawCorridor(game, 5);
    drawMap(60, 20, {"...", "...", "..."});
    updateSafetyMap();
    for (int x = 60; x <= 62; x++) {
        for (int y = 20; y <= 22; y++) {
            EXPECT_EQ(safetyMap[x][y], -111) << x << ", " << y;
        }
    }
    EXPECT_EQ(safetyMap[1][ROW], UNREACHED) << "no monster flees onto the player";
    EXPECT_EQ(safetyMap[0][0], UNREACHED) << "nor into granite";
    EXPECT_TRUE(tavrin.safetyMapUpdatedThisTurn);
}

// Lava is forbidden to fleeing monsters. For the player it is built the other way round from
// fire: it counts as open ground unless the player is immune to fire and not levitating.
TEST_F(SafetyMapTest, LavaCountsForThePlayerExactlyWhenNotImmuneToFireOrLevitating) {
    drawCorridor(game, 19);
    setTile(6, ROW, LAYER_LIQUID, TILE_LAVA);
    const struct {
        bool fireImmune;
        bool levitating;
        int16_t farEnd; // 19 steps through the lava, or no way through
    } cases[] = {{false, false, -39}, {true, false, -111}, {true, true, -39}, {false, true, -39}};
    for (const auto &c : cases) {
        player.status[STATUS_IMMUNE_TO_FIRE] = c.fireImmune ? 10 : 0;
        player.status[STATUS_LEVITATING] = c.levitating ? 10 : 0;
        updateSafetyMap();
        EXPECT_EQ(safetyMap[20][ROW], c.farEnd)
            << "immune " << c.fireImmune << ", levitating " << c.levitating;
        EXPECT_EQ(safetyMap[6][ROW], UNREACHED) << "no monster flees into lava";
    }
}

TEST_F(SafetyMapTest, FireCountsForThePlayerOnlyWhenImmuneToIt) {
    drawCorridor(game, 19);
    setTile(6, ROW, LAYER_SURFACE, 160); // flames
    player.status[STATUS_IMMUNE_TO_FIRE] = 0;
    updateSafetyMap();
    EXPECT_EQ(safetyMap[20][ROW], -111);
    player.status[STATUS_IMMUNE_TO_FIRE] = 10;
    updateSafetyMap();
    EXPECT_EQ(safetyMap[20][ROW], -39);
}

// A monster in the corridor at column 11: one that will not make way shuts the fleers' path
// through its cell but not the player's. Column 10, nine steps from the player, then keeps its
// own score, -21; with the way open it takes the better scores of the cells beyond.
TEST_F(SafetyMapTest, AMonsterThatStaysPutBlocksFleersButNotThePlayer) {
    drawCorridor(game, 20);
    creature *monst = game.addMonster(11, ROW);
    const struct {
        const char *name;
        int32_t state;
        int16_t turnsStationary;
        bool blocks;
    } cases[] = {{"asleep", STATE_SLEEPING, 0, true},
                 {"stationary three turns", STATE_HUNTING, 3, true},
                 {"stationary two turns", STATE_HUNTING, 2, false},
                 {"an ally", STATE_ALLY, 0, true},
                 {"fleeing, long stationary", STATE_FLEEING, 9, false},
                 {"wandering", STATE_WANDERING, 0, false}};
    for (const auto &c : cases) {
        monst->state = c.state;
        monst->turnsStationary = c.turnsStationary;
        updateSafetyMap();
        EXPECT_EQ(safetyMap[21][ROW], -42) << c.name << ": the player's distance runs through";
        if (c.blocks) {
            EXPECT_EQ(safetyMap[11][ROW], UNREACHED) << c.name;
            EXPECT_EQ(safetyMap[10][ROW], -21) << c.name;
        } else {
            EXPECT_NE(safetyMap[11][ROW], UNREACHED) << c.name;
            EXPECT_LT(safetyMap[10][ROW], -21) << c.name;
        }
    }
}

TEST_F(SafetyMapTest, StairsAreNeverPartOfAFleeingPath) {
    drawCorridor(game, 20);
    tavrin.upStairsLocation = {11, ROW};
    tavrin.downStairsLocation = {15, ROW};
    updateSafetyMap();
    EXPECT_EQ(safetyMap[11][ROW], UNREACHED);
    EXPECT_EQ(safetyMap[15][ROW], UNREACHED);
    EXPECT_EQ(safetyMap[10][ROW], -21) << "nothing draws it on past the stairs";
}

// A secret door at column 11 with a corridor behind it: out of the player's view the player is
// taken to need 100 steps for it, but fleeing monsters walk through as through a door.
TEST_F(SafetyMapTest, ASecretDoorOutOfViewIsASlowPassageForThePlayerOnly) {
    drawCorridor(game, 19);
    setTile(11, ROW, LAYER_DUNGEON, TILE_SECRET_DOOR);
    ASSERT_TRUE(cellHasTMFlag(11, ROW, MECH_SECRET));
    ASSERT_TRUE(isPassableOrSecretDoor(11, ROW));
    updateSafetyMap();
    EXPECT_EQ(safetyMap[20][ROW], -105) << "118 steps away";
    EXPECT_NE(safetyMap[11][ROW], UNREACHED) << "fleers may use it";
    EXPECT_LT(safetyMap[10][ROW], -90) << "the hiding place behind it draws fleers through";

    pmap[11][ROW].cellFlags |= CELL_IN_VIEW;
    updateSafetyMap();
    EXPECT_EQ(safetyMap[20][ROW], -39) << "in view it is an open door";
}

// A rebuild from unchanged inputs keeps what it built before; after any change it must give what
// a build from scratch gives. A build for the player standing elsewhere, then one back in place,
// is built from scratch: neither stage's inputs match what it kept. Random ground (floor, walls,
// doors, secret doors, water, chasm, lava, stairs, loops, cells in view) with monsters in random
// states, then random changes one at a time, each rebuilt both ways.
TEST_F(SafetyMapTest, AKeptMapIsTheMapBuiltAfreshAfterRandomChanges) {
    std::mt19937 random(23);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static const char GROUND[] = "......#W+S~:^<>";
    const auto drawRandomCell = [&](int x, int y) {
        const char cell[2] = {GROUND[pick(0, (int)sizeof GROUND - 2)], 0};
        drawMap(x, y, {cell});
        pmap[x][y].cellFlags &= ~(CELL_ON_LOOP | CELL_IN_VIEW);
        pmap[x][y].cellFlags |= (pick(0, 3) == 0 ? (uint32_t)CELL_ON_LOOP : 0u) |
                                (pick(0, 1) == 0 ? (uint32_t)CELL_IN_VIEW : 0u);
        noteTerrainWrite(x, y);
    };
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            drawRandomCell(x, y);
        }
    }
    const std::vector<creature *> placed = placePlayerAndMonsters(game, pick, 12, 1);
    const auto rebuildBothWays = [](int step) {
        updateSafetyMap();
        ownedGrid kept;
        copyGrid(kept, safetyMap);
        const position at = player.location;
        player.location = {(int16_t)(at.x == 1 ? 2 : 1), 1};
        updateSafetyMap();
        player.location = at;
        updateSafetyMap();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(kept[x][y], safetyMap[x][y])
                    << "step " << step << " at " << x << ", " << y;
            }
        }
    };
    rebuildBothWays(-1);
    for (int step = 0; step < 300; step++) {
        switch (pick(0, 5)) {
        case 0:
        case 1:
            drawRandomCell(pick(1, MAP_WIDTH - 2), pick(1, MAP_HEIGHT - 2));
            break;
        case 2:
            if (!placed.empty()) {
                creature *monst = placed[(size_t)pick(0, (int)placed.size() - 1)];
                monst->state = STATES[pick(0, 4)];
                monst->turnsStationary = (int16_t)pick(0, 4);
            }
            break;
        case 3:
            pmap[player.location.x][player.location.y].cellFlags &= ~CELL_HAS_PLAYER;
            player.location = {(int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2)};
            pmap[player.location.x][player.location.y].cellFlags |= CELL_HAS_PLAYER;
            break;
        case 4:
            player.status[STATUS_LEVITATING] = (int16_t)pick(0, 1);
            player.status[STATUS_IMMUNE_TO_FIRE] = (int16_t)pick(0, 1);
            break;
        default:
            break; // nothing changes: the kept map must still be right
        }
        rebuildBothWays(step);
    }
}

// What the map keeps of each cell between calls follows every change of the level: after a few
// random changes (ground redrawn, a cell's loop or view mark alone, monsters stepping or changing
// state, the player stepping or rising into the air, a stairway moved), the map is the one built
// with nothing kept.
TEST_F(SafetyMapTest, AMapOverKeptCellsIsTheMapBuiltWithNothingKept) {
    std::mt19937 random(4711);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static const char GROUND[] = ".....#W+SS~:^<>";
    const auto randomCell = [&pick]() -> position {
        return {(int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2)};
    };
    const auto drawRandomCell = [&](position at) {
        const char cell[2] = {GROUND[pick(0, (int)sizeof GROUND - 2)], 0};
        drawMap(at.x, at.y, {cell});
    };
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            drawRandomCell({(int16_t)x, (int16_t)y});
            pmap[x][y].cellFlags |= (pick(0, 3) == 0 ? (uint32_t)CELL_ON_LOOP : 0u) |
                                    (pick(0, 1) == 0 ? (uint32_t)CELL_IN_VIEW : 0u);
        }
    }
    const std::vector<creature *> placed = placePlayerAndMonsters(game, pick, 20, 1);
    tavrin.upStairsLocation = randomCell();
    tavrin.downStairsLocation = randomCell();
    for (int step = 0; step < 400; step++) {
        for (int n = pick(1, 4); n > 0; n--) {
            const position at = randomCell();
            switch (pick(0, 7)) {
            case 0:
                drawRandomCell(at);
                break;
            case 1:
                pmap[at.x][at.y].cellFlags ^= CELL_IN_VIEW;
                break;
            case 2:
                pmap[at.x][at.y].cellFlags ^= CELL_ON_LOOP;
                noteTerrainWrite(at.x, at.y);
                break;
            case 3:
                if (!placed.empty()) {
                    creature *monst = placed[(size_t)pick(0, (int)placed.size() - 1)];
                    monst->state = STATES[pick(0, 4)];
                    monst->turnsStationary = (int16_t)pick(0, 4);
                    if (pick(0, 1) == 0 &&
                        !(pmap[at.x][at.y].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER))) {
                        pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
                        monst->location = at;
                        pmap[at.x][at.y].cellFlags |= CELL_HAS_MONSTER;
                    }
                }
                break;
            case 4:
                if (!(pmap[at.x][at.y].cellFlags & CELL_HAS_MONSTER)) {
                    pmap[player.location.x][player.location.y].cellFlags &= ~CELL_HAS_PLAYER;
                    player.location = at;
                    pmap[at.x][at.y].cellFlags |= CELL_HAS_PLAYER;
                }
                break;
            case 5:
                player.status[STATUS_LEVITATING] = (int16_t)pick(0, 1);
                player.status[STATUS_IMMUNE_TO_FIRE] = (int16_t)pick(0, 1);
                break;
            case 6:
                (pick(0, 1) == 0 ? tavrin.upStairsLocation : tavrin.downStairsLocation) = at;
                break;
            default:
                break; // nothing changes
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectTheMapBuiltWithNothingKept(step));
    }
}

// The monsters under marks that stay where they are are followed too: monsters that trade cells
// (both marks stay), one that dies where it stands with its mark left behind, one that starts or
// stops moving only when activated, and monsters that change state or settle; after each few
// changes the map is the one built with nothing kept.
TEST_F(SafetyMapTest, AMapFollowsTheMonstersUnderMarksThatStay) {
    std::mt19937 random(1907);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            drawMap(x, y, {pick(0, 5) == 0 ? "#" : "."});
            pmap[x][y].cellFlags |= pick(0, 3) == 0 ? (uint32_t)CELL_ON_LOOP : 0u;
        }
    }
    const std::vector<creature *> placed = placePlayerAndMonsters(game, pick, 30, 1);
    ASSERT_GE(placed.size(), 2u);
    const auto any = [&]() { return placed[(size_t)pick(0, (int)placed.size() - 1)]; };
    for (int step = 0; step < 300; step++) {
        for (int n = pick(1, 3); n > 0; n--) {
            creature *monst = any();
            switch (pick(0, 4)) {
            case 0: {
                creature *other = any();
                std::swap(monst->location, other->location);
                break;
            }
            case 1:
                monst->bookkeepingFlags ^= MARK_DIED;
                break;
            case 2:
                monst->typeData.behaviorFlags ^= BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED;
                break;
            case 3:
                monst->state = STATES[pick(0, 4)];
                break;
            default:
                monst->turnsStationary = (int16_t)pick(0, 4);
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectTheMapBuiltWithNothingKept(step));
    }
    for (creature *monst : placed) {
        monst->bookkeepingFlags &= ~MARK_DIED;
    }
}

// With the player standing still, monsters that step, stop, wake, fall asleep, flee or join the
// player change only where fleers may step, a few cells at a time: each such map, respread from
// the changed cells, is the map built from scratch. Random ground as above, open enough for the
// changes to reach far, crowded with monsters, some on the map's border ring of floor.
TEST_F(SafetyMapTest, AMapRespreadAfterMonstersMoveIsTheMapBuiltAfresh) {
    std::mt19937 random(2312);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static const char GROUND[] = "..........#W~:^";
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const bool border = x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
            const char cell[2] = {border ? '.' : GROUND[pick(0, (int)sizeof GROUND - 2)], 0};
            drawMap(x, y, {cell});
            pmap[x][y].cellFlags &= ~CELL_ON_LOOP;
            pmap[x][y].cellFlags |= pick(0, 3) == 0 ? (uint32_t)CELL_ON_LOOP : 0u;
        }
    }
    const std::vector<creature *> placed = placePlayerAndMonsters(game, pick, 60, 0);
    updateSafetyMap();
    for (int step = 0; step < 300; step++) {
        for (int n = pick(1, 6); n > 0; n--) {
            creature *monst = placed[(size_t)pick(0, (int)placed.size() - 1)];
            if (pick(0, 1) == 0) {
                const int16_t x = (int16_t)pick(0, MAP_WIDTH - 1);
                const int16_t y = (int16_t)pick(0, MAP_HEIGHT - 1);
                if (!(pmap[x][y].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER))) {
                    pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
                    monst->location = {x, y};
                    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
                }
            }
            monst->state = STATES[pick(0, 4)];
            monst->turnsStationary = (int16_t)pick(0, 4);
        }
        updateSafetyMap();
        ownedGrid respread;
        copyGrid(respread, safetyMap);
        const position at = player.location;
        player.location = {1, 1};
        updateSafetyMap();
        player.location = at;
        updateSafetyMap();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(respread[x][y], safetyMap[x][y])
                    << "step " << step << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(SafetyMapTest, TheCellOfARepairIsOneMoreThanItsLeastCardinalNeighbour) {
    ownedGrid map(100);
    map[20][10] = 50;
    map[20][9] = 30;
    map[21][10] = 12;
    map[19][9] = 0; // diagonal: not counted
    resetDistanceCellInGrid(map, 20, 10);
    EXPECT_EQ(map[20][10], 13);
    resetDistanceCellInGrid(map, 20, 10);
    EXPECT_EQ(map[20][10], 13) << "never raised";
    map[1][0] = 5;
    resetDistanceCellInGrid(map, 0, 0);
    EXPECT_EQ(map[0][0], 6) << "neighbours off the map are left out";
}

class AllySafetyMapTest : public SafetyMapTest {};

TEST_F(AllySafetyMapTest, WithNoEnemyEveryCellAlliesMayEnterScoresMinusOneHundredEleven) {
    drawCorridor(game, 20);
    setTile(15, ROW, LAYER_LIQUID, TILE_LAVA);
    updateAllySafetyMap();
    EXPECT_TRUE(tavrin.allySafetyMapUpdatedThisTurn);
    for (int x = 2; x <= 21; x++) {
        EXPECT_EQ(allySafetyMap[x][ROW], x == 15 ? UNREACHED : -111) << x;
    }
    EXPECT_EQ(allySafetyMap[1][ROW], UNREACHED) << "the player's cell";
}

TEST_F(AllySafetyMapTest, AlliesScoreBetterTheFartherTheyAreFromTheEnemy) {
    drawCorridor(game, 20);
    game.addMonster(11, ROW); // a goblin: the player's enemy
    setTile(18, ROW, LAYER_SURFACE, TILE_SACRED_GLYPH);
    updateAllySafetyMap();
    EXPECT_EQ(allySafetyMap[11][ROW], 0) << "the enemy's own cell is left as the source";
    EXPECT_LT(allySafetyMap[4][ROW], allySafetyMap[9][ROW]);
    EXPECT_LT(allySafetyMap[17][ROW], allySafetyMap[13][ROW]);
    EXPECT_GT(allySafetyMap[18][ROW], 0) << "sacred ground: enemies pass, allies do not";
}

class SafeTerrainMapTest : public SafetyMapTest {};

TEST_F(SafeTerrainMapTest, EachCellHoldsTheWalkToHarmlessGround) {
    drawCorridor(game, 20);
    for (int x = 5; x <= 8; x++) {
        setTile(x, ROW, LAYER_GAS, TILE_CAUSTIC_GAS);
    }
    setTile(10, ROW, LAYER_DUNGEON, TILE_DOOR);
    setTile(14, ROW, LAYER_LIQUID, TILE_DEEP_WATER);
    creature *settled = game.addMonster(16, ROW);
    settled->turnsStationary = 2;
    creature *moving = game.addMonster(18, ROW);
    moving->turnsStationary = 1;
    updateSafeTerrainMap();
    EXPECT_TRUE(tavrin.safeTerrainMapUpdatedThisTurn);
    grid map = tavrin.safeTerrainMap;
    const int16_t expected[] = {0, 0, 0,         0, 1,         2, 2, 1, 0, 1, 0,
                                0, 0, UNREACHED, 0, UNREACHED, 0, 0, 0, 0, 0};
    for (int x = 1; x <= 21; x++) {
        EXPECT_EQ(map[x][ROW], expected[x - 1]) << x;
    }
    EXPECT_EQ(map[0][0], UNREACHED);
}

} // namespace
