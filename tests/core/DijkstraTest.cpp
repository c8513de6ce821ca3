// Distance maps over cost grids, checked against a plain relaxation and the known cases.
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Monsters.h"
#include "support/ArchitectFixture.h"
#include "support/CreatureFixture.h"
#include "support/GenerationFixture.h"
#include "support/MapFixture.h"

namespace {

bool onEdge(int x, int y) {
    return x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
}

// A grid whose columns lie in memory last to first, so that it is not laid out as one run.
class scatteredGrid {
public:
    scatteredGrid() {
        for (int x = 0; x < MAP_WIDTH; x++) {
            columns[x] = block + (MAP_WIDTH - 1 - x) * MAP_HEIGHT;
        }
    }
    operator grid() { return columns; }

private:
    int16_t block[MAP_WIDTH * MAP_HEIGHT] = {};
    int16_t *columns[MAP_WIDTH];
};

// Relaxes every step until nothing changes: the shortest distances, by a route that shares
// nothing with the scan. Edge cells are never entered; a diagonal step may not pass a cell of
// cost -2 (edge cells count as -2). A cell passes its distance on when it starts the walk
// (a positive cost and a distance below UNREACHED) or once the walk has lowered it: a free cell
// (cost 0) with a distance of its own starts nothing.
// With a source given, that cell passes its distance on whatever its cost.
void relaxationOracle(grid distances, grid costs, bool allowDiagonals,
                      position source = NO_POSITION) {
    const auto cost = [&](int x, int y) { return onEdge(x, y) ? COST_OBSTRUCTION : costs[x][y]; };
    ownedGrid passesOn(0);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            passesOn[x][y] = (cost(x, y) > 0 || position{(int16_t)x, (int16_t)y} == source) &&
                             distances[x][y] < UNREACHED;
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                if (cost(x, y) < 0) {
                    continue;
                }
                for (int dir = 0; dir < (allowDiagonals ? 8 : 4); dir++) {
                    const int fromX = x + nbDirs[dir][0], fromY = y + nbDirs[dir][1];
                    if (!passesOn[fromX][fromY]) {
                        continue;
                    }
                    if (dir >= 4 && (cost(fromX, y) == COST_OBSTRUCTION ||
                                     cost(x, fromY) == COST_OBSTRUCTION)) {
                        continue;
                    }
                    const int reached = distances[fromX][fromY] + cost(x, y);
                    if (reached < distances[x][y]) {
                        distances[x][y] = (int16_t)reached;
                        passesOn[x][y] = 1;
                        changed = true;
                    }
                }
            }
        }
    }
}

// The scan of the distances over the costs gives what the relaxation gives; the first cell where
// they differ is named.
::testing::AssertionResult scanMatchesRelaxation(grid distances, grid costs, bool allowDiagonals) {
    ownedGrid expected;
    copyGrid(expected, distances);
    relaxationOracle(expected, costs, allowDiagonals);
    dijkstraScan(distances, costs, allowDiagonals);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (distances[x][y] != expected[x][y]) {
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << "): " << distances[x][y] << " instead of "
                       << expected[x][y];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(DijkstraTest, MatchesRelaxationOnRandomCostGrids) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 40; trial++) {
        const bool allowDiagonals = trial % 2 == 0;
        ownedGrid costs, distances(UNREACHED);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const unsigned roll = random() % 10;
                costs[x][y] = roll == 0   ? COST_FORBIDDEN
                              : roll == 1 ? COST_OBSTRUCTION
                                          : (int16_t)(1 + random() % 5);
            }
        }
        for (int start = 0; start < 1 + trial % 4; start++) {
            const int x = 1 + (int)(random() % (MAP_WIDTH - 2));
            const int y = 1 + (int)(random() % (MAP_HEIGHT - 2));
            distances[x][y] = (int16_t)(random() % 20);
            costs[x][y] = 1;
        }
        ASSERT_TRUE(scanMatchesRelaxation(distances, costs, allowDiagonals)) << "trial " << trial;
    }
}

// Free steps, starts below 0 (as a flight map has them), starts at every distance, and steps
// dear enough to need the sorted list instead of the ring of buckets.
TEST(DijkstraTest, MatchesRelaxationWithFreeStepsNegativeStartsAndDearSteps) {
    std::mt19937 random(20261220);
    for (int trial = 0; trial < 60; trial++) {
        const bool allowDiagonals = trial % 2 == 0;
        const int dearest = trial % 3 == 0 ? 2000 : (trial % 3 == 1 ? 255 : 12);
        ownedGrid costs, distances(UNREACHED);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const unsigned roll = random() % 12;
                costs[x][y] = roll == 0   ? COST_FORBIDDEN
                              : roll == 1 ? COST_OBSTRUCTION
                              : roll == 2 ? 0
                              : roll == 3 ? (int16_t)dearest
                                          : (int16_t)(1 + random() % 4);
                if (random() % 8 == 0) {
                    distances[x][y] = (int16_t)((int)(random() % 4000) - 3000);
                }
            }
        }
        ASSERT_TRUE(scanMatchesRelaxation(distances, costs, allowDiagonals)) << "trial " << trial;
    }
}

// A step cost of a random grid where every open step costs 1: one cell in six cannot be
// entered, one in six is an obstruction.
int16_t unitOrBlockedCost(std::mt19937 &random) {
    const unsigned roll = random() % 6;
    return roll == 0 ? COST_FORBIDDEN : roll == 1 ? COST_OBSTRUCTION : (int16_t)1;
}

// Maps where every step costs 1, as the level's maps are: few or many starts at distances of
// both signs, starts that a nearer one lowers before their turn, and distances on cells that
// cannot be entered.
TEST(DijkstraTest, MatchesRelaxationWhenEveryStepCostsOne) {
    std::mt19937 random(20261221);
    for (int trial = 0; trial < 60; trial++) {
        const bool allowDiagonals = trial % 2 == 0;
        const unsigned startOdds = trial % 3 == 0 ? 400 : (trial % 3 == 1 ? 40 : 3);
        ownedGrid costs, distances(UNREACHED);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                costs[x][y] = unitOrBlockedCost(random);
                if (random() % startOdds == 0) {
                    distances[x][y] = (int16_t)((int)(random() % 60) - 20);
                }
            }
        }
        ASSERT_TRUE(scanMatchesRelaxation(distances, costs, allowDiagonals)) << "trial " << trial;
    }
}

// Maps from many cells over one cost grid are the maps dijkstraScan gives from each cell alone:
// on grids where every step costs 1 and on grids with dearer steps, from open cells, from cells
// that cannot be entered and from the map's edge.
// Many starts at one distance (as the shore map has them: every cell of safe footing), with the
// cells beyond them few or many, and a start or two elsewhere now and then.
TEST(DijkstraTest, MatchesRelaxationWithManyStartsAtOneDistance) {
    std::mt19937 random(20261229);
    for (int trial = 0; trial < 40; trial++) {
        const bool allowDiagonals = trial % 2 == 0;
        const unsigned beyondOdds = 2 + trial % 5 * 3;
        const int16_t startDistance = (int16_t)((int)(random() % 20) - 5);
        ownedGrid costs, distances(UNREACHED);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                costs[x][y] = unitOrBlockedCost(random);
                if (random() % beyondOdds != 0) {
                    distances[x][y] = startDistance;
                }
            }
        }
        if (trial % 8 == 7) {
            distances[1 + random() % (MAP_WIDTH - 2)][1 + random() % (MAP_HEIGHT - 2)] =
                (int16_t)(startDistance + 1 + random() % 3);
        }
        ASSERT_TRUE(scanMatchesRelaxation(distances, costs, allowDiagonals)) << "trial " << trial;
    }
}

// The steepest step down the map from a cell, directions in order, the first of the steepest
// kept: a walk that reads only the cells lower than the one it stands on.
int steepestStepDown(grid map, int x, int y) {
    int best = -1;
    int bestGain = 0;
    for (int dir = 0; dir < 8; dir++) {
        const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
        if (nx >= 0 && ny >= 0 && nx < MAP_WIDTH && ny < MAP_HEIGHT &&
            map[x][y] - map[nx][ny] > bestGain) {
            bestGain = map[x][y] - map[nx][ny];
            best = dir;
        }
    }
    return best;
}

// A scan ended at a stop cell gives every cell that the full scan puts lower than the stop cell,
// and the stop cell, the full scan's distance, and every other cell no less than the full scan
// gives it; a walk down from the stop cell takes the same steps on both maps. Grids of unit
// steps (with many starts at one distance or few), of cheap steps (the ring of buckets) and of
// dear ones (the sorted list), with free cells and distances on cells that cannot be entered;
// stops anywhere, on starts, on cells that cannot be entered and on the map's edge.
TEST(DijkstraTest, ScansEndedAtAStopCellAreTheFullScanBelowIt) {
    std::mt19937 random(20261228);
    for (int trial = 0; trial < 90; trial++) {
        const bool allowDiagonals = trial % 2 == 0;
        const int kind = trial / 2 % 3; // unit steps, cheap steps, dear steps
        const unsigned startOdds = trial % 5 == 0 ? 2 : 40;
        ownedGrid costs, distances(UNREACHED);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const unsigned roll = random() % 10;
                costs[x][y] = roll == 0   ? COST_FORBIDDEN
                              : roll == 1 ? COST_OBSTRUCTION
                              : kind == 0 ? (int16_t)1
                              : roll == 2 ? (int16_t)(kind == 2 ? 600 : 0)
                                          : (int16_t)(1 + random() % 30);
                if (random() % startOdds == 0) {
                    distances[x][y] =
                        startOdds == 2 ? (int16_t)-5 : (int16_t)((int)(random() % 60) - 25);
                }
            }
        }
        ownedGrid full;
        copyGrid(full, distances);
        dijkstraScan(full, costs, allowDiagonals);
        for (int stopTrial = 0; stopTrial < 6; stopTrial++) {
            const position stop = stopTrial == 5 ? position{0, (int16_t)(random() % MAP_HEIGHT)}
                                                 : position{(int16_t)(random() % MAP_WIDTH),
                                                            (int16_t)(random() % MAP_HEIGHT)};
            ownedGrid ended;
            copyGrid(ended, distances);
            dijkstraScanUntil(ended, costs, allowDiagonals, stop);
            const int16_t stopDistance = full[stop.x][stop.y];
            ASSERT_EQ(ended[stop.x][stop.y], stopDistance) << "trial " << trial;
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    if (full[x][y] < stopDistance) {
                        ASSERT_EQ(ended[x][y], full[x][y])
                            << "trial " << trial << " at (" << x << ", " << y << ")";
                    } else {
                        ASSERT_GE(ended[x][y], full[x][y])
                            << "trial " << trial << " at (" << x << ", " << y << ")";
                    }
                }
            }
            int x = stop.x, y = stop.y;
            for (int step = 0; step < MAP_WIDTH * MAP_HEIGHT; step++) {
                const int dir = steepestStepDown(full, x, y);
                ASSERT_EQ(steepestStepDown(ended, x, y), dir) << "trial " << trial;
                if (dir < 0) {
                    break;
                }
                x += nbDirs[dir][0];
                y += nbDirs[dir][1];
            }
        }
    }
}

TEST(DijkstraTest, MapsFromEachCellAreTheScansFromThatCell) {
    std::mt19937 random(20261222);
    for (int trial = 0; trial < 18; trial++) {
        const bool allowDiagonals = trial % 2 == 0;
        const bool dearSteps = trial % 4 >= 2;
        // The later trials are open ground, where most cells may be left in every direction.
        const unsigned rolls = trial < 12 ? 6 : 40;
        ownedGrid costs;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const unsigned roll = random() % rolls;
                costs[x][y] = roll == 0   ? COST_FORBIDDEN
                              : roll == 1 ? COST_OBSTRUCTION
                                          : (int16_t)(dearSteps ? 1 + random() % 3 : 1);
            }
        }
        constexpr int MAP_COUNT = 6;
        const position cells[MAP_COUNT] = {
            {(int16_t)(1 + random() % (MAP_WIDTH - 2)), (int16_t)(1 + random() % (MAP_HEIGHT - 2))},
            {(int16_t)(1 + random() % (MAP_WIDTH - 2)), (int16_t)(1 + random() % (MAP_HEIGHT - 2))},
            {(int16_t)(1 + random() % (MAP_WIDTH - 2)), (int16_t)(1 + random() % (MAP_HEIGHT - 2))},
            {20, 10},
            {0, 12},
            {40, MAP_HEIGHT - 1},
        };
        costs[20][10] = COST_FORBIDDEN;
        ownedGrid maps[MAP_COUNT];
        grid mapList[MAP_COUNT];
        for (int i = 0; i < MAP_COUNT; i++) {
            mapList[i] = maps[i];
        }
        dijkstraScanFromEach(mapList, cells, MAP_COUNT, costs, allowDiagonals);
        for (int i = 0; i < MAP_COUNT; i++) {
            ownedGrid expected(UNREACHED);
            expected[cells[i].x][cells[i].y] = 0;
            dijkstraScan(expected, costs, allowDiagonals);
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(maps[i][x][y], expected[x][y])
                        << "trial " << trial << ", map " << i << " at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A map brought up to date after random changes of step costs is the scan over the new costs;
// where the update declines, the map is left as it was. The changes are mostly cells that
// creatures leave or take (cost 1 or -1), with obstructions, dear steps, the start cell and the
// map's edge among them now and then; the start is sometimes a cell that cannot be entered. Some
// maps are not laid out as one run, and some cost grids start with obstructions all round the
// edge, as a level's do.
TEST(DijkstraTest, UpdatesAfterCostChangesAreTheScansOverTheNewCosts) {
    std::mt19937 random(20261227);
    int followedChanges = 0;
    for (int trial = 0; trial < 16; trial++) {
        const bool allowDiagonals = trial % 4 != 3;
        const bool walledEdge = trial % 3 != 0;
        ownedGrid costs;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const unsigned roll = random() % 10;
                costs[x][y] = (roll == 1 || (walledEdge && onEdge(x, y))) ? COST_OBSTRUCTION
                              : roll == 0                                 ? COST_FORBIDDEN
                                                                          : 1;
            }
        }
        const position start = {(int16_t)(1 + random() % (MAP_WIDTH - 2)),
                                (int16_t)(1 + random() % (MAP_HEIGHT - 2))};
        costs[start.x][start.y] = trial % 8 == 5 ? COST_FORBIDDEN : 1;
        const auto scan = [&](grid out) {
            fillGrid(out, UNREACHED);
            out[start.x][start.y] = 0;
            dijkstraScan(out, costs, allowDiagonals);
        };
        ownedGrid oneRun, expected, previous;
        scatteredGrid scattered;
        const grid map = trial % 2 == 1 ? (grid)scattered : (grid)oneRun;
        scan(map);
        for (int step = 0; step < 120; step++) {
            constexpr int MOST_CHANGES = 8;
            position cells[MOST_CHANGES];
            int16_t before[MOST_CHANGES];
            const int count = 1 + (int)(random() % MOST_CHANGES);
            for (int i = 0; i < count; i++) {
                const unsigned where = random() % 40;
                cells[i] = where == 0   ? start
                           : where == 1 ? position{(int16_t)(random() % MAP_WIDTH), 0}
                                        : position{(int16_t)(random() % MAP_WIDTH),
                                                   (int16_t)(random() % MAP_HEIGHT)};
                int16_t &cost = costs[cells[i].x][cells[i].y];
                before[i] = cost;
                const unsigned roll = random() % 20;
                cost = roll == 0   ? COST_OBSTRUCTION
                       : roll == 1 ? (int16_t)(2 + random() % 3)
                       : cost == 1 ? COST_FORBIDDEN
                                   : (int16_t)1;
            }
            // A cell listed twice held, before the change, what its first listing says.
            for (int i = count - 1; i >= 0; i--) {
                for (int j = 0; j < i; j++) {
                    if (cells[j] == cells[i]) {
                        before[i] = before[j];
                        break;
                    }
                }
            }
            copyGrid(previous, map);
            scan(expected);
            const bool followed = dijkstraUpdateAfterCostChanges(map, start, costs, cells, before,
                                                                 count, allowDiagonals);
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(map[x][y], followed ? expected[x][y] : previous[x][y])
                        << "trial " << trial << ", step " << step << " at (" << x << ", " << y
                        << ")" << (followed ? ", followed" : ", declined");
                }
            }
            if (followed) {
                followedChanges += countEqual(previous, UNREACHED) != countEqual(map, UNREACHED);
            } else {
                copyGrid(map, expected);
            }
            // Dear steps are taken out again: the update follows only steps of 1.
            bool dear = false;
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    if (costs[x][y] > 1) {
                        costs[x][y] = 1;
                        dear = true;
                    }
                }
            }
            if (dear) {
                scan(map);
            }
        }
    }
    EXPECT_GT(followedChanges, 0); // the walk from opened cells was taken
}

// A creature that settles in a reached cell puts further off only the cells whose every shortest
// way passed it: in an open room, one cell sleeping in the way changes nothing beyond it with
// diagonal steps, and one more step in a walk along rows and columns for the cells straight behind
// it; in a corridor, it cuts off everything beyond. Each update is followed, not declined.
TEST(DijkstraTest, ClosingAReachedCellPutsFurtherOffOnlyWhatLayBehindIt) {
    for (const bool allowDiagonals : {true, false}) {
        ownedGrid costs(COST_OBSTRUCTION);
        for (int x = 10; x <= 30; x++) {
            for (int y = 5; y <= 15; y++) {
                costs[x][y] = 1; // the room
            }
        }
        for (int x = 31; x <= 60; x++) {
            costs[x][10] = 1; // the corridor out of its east wall
        }
        const position start = {10, 10};
        const auto scan = [&](grid out) {
            fillGrid(out, UNREACHED);
            out[start.x][start.y] = 0;
            dijkstraScan(out, costs, allowDiagonals);
        };
        ownedGrid map, expected;
        scan(map);
        for (const position cell : {position{15, 10}, position{40, 10}}) {
            const int16_t before = costs[cell.x][cell.y];
            costs[cell.x][cell.y] = COST_FORBIDDEN;
            ASSERT_TRUE(dijkstraUpdateAfterCostChanges(map, start, costs, &cell, &before, 1,
                                                       allowDiagonals));
            scan(expected);
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(map[x][y], expected[x][y]) << "at " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(map[16][10], allowDiagonals ? 6 : 8) << "just behind the sleeper";
        EXPECT_EQ(map[39][10], allowDiagonals ? 29 : 31);
        EXPECT_EQ(map[41][10], UNREACHED) << "beyond the corridor's sleeper";
    }
}

class OpenRoomTest : public ::testing::Test {
protected:
    ownedGrid costs{1};
    ownedGrid distances{UNREACHED};

    int16_t scanFrom(int x, int y, bool allowDiagonals, int toX, int toY) {
        distances[x][y] = 0;
        dijkstraScan(distances, costs, allowDiagonals);
        return distances[toX][toY];
    }
};

TEST_F(OpenRoomTest, StraightAndDiagonalDistances) {
    EXPECT_EQ(scanFrom(20, 10, true, 23, 10), 3);
    fillGrid(distances, UNREACHED);
    EXPECT_EQ(scanFrom(20, 10, true, 23, 13), 3);
    fillGrid(distances, UNREACHED);
    EXPECT_EQ(scanFrom(20, 10, false, 23, 13), 6);
}

TEST_F(OpenRoomTest, DiagonalStepPastObstructionsIsNeverTaken) {
    // (20, 10) to (21, 11) with both cells beside the step blocked.
    costs[21][10] = COST_OBSTRUCTION;
    costs[20][11] = COST_OBSTRUCTION;
    EXPECT_EQ(scanFrom(20, 10, true, 21, 11), 6) << "goes round by (22, 11)";

    costs[21][10] = COST_OBSTRUCTION;
    costs[20][11] = COST_FORBIDDEN;
    fillGrid(distances, UNREACHED);
    EXPECT_EQ(scanFrom(20, 10, true, 21, 11), 3)
        << "round the other side, past the forbidden cell: (19, 11), (20, 12)";

    costs[21][10] = COST_FORBIDDEN;
    costs[20][11] = COST_FORBIDDEN;
    fillGrid(distances, UNREACHED);
    EXPECT_EQ(scanFrom(20, 10, true, 21, 11), 1) << "cells that only forbid entry let it pass";
}

TEST_F(OpenRoomTest, EdgeCellsAreNeverEnteredNorPassOnTheirDistance) {
    EXPECT_EQ(scanFrom(1, 1, true, 0, 0), UNREACHED);
    EXPECT_EQ(distances[1][0], UNREACHED);
    EXPECT_EQ(distances[78][28], UNREACHED);
    EXPECT_EQ(distances[77][27], 76);

    fillGrid(distances, UNREACHED);
    EXPECT_EQ(scanFrom(0, 10, true, 1, 10), UNREACHED) << "a start on the edge spreads nothing";
    EXPECT_EQ(distances[0][10], 0) << "but keeps its own distance";
}

TEST_F(OpenRoomTest, CostsAreSummedWithoutWrapping) {
    // A corridor along row 10 whose second and third cells cost 20000 each: the third is
    // 40000 away, beyond reach, and must not wrap round to a short distance.
    fillGrid(costs, COST_FORBIDDEN);
    for (int x = 20; x <= 25; x++) {
        costs[x][10] = 1;
    }
    costs[21][10] = 20000;
    costs[22][10] = 20000;
    EXPECT_EQ(scanFrom(20, 10, true, 21, 10), 20000);
    EXPECT_EQ(distances[22][10], UNREACHED);
    EXPECT_EQ(distances[23][10], UNREACHED);
}

TEST_F(OpenRoomTest, SeveralStartsGiveTheNearest) {
    distances[10][5] = 0;
    distances[40][5] = 10;
    dijkstraScan(distances, costs, false);
    EXPECT_EQ(distances[20][5], 10);
    EXPECT_EQ(distances[30][5], 20);
    EXPECT_EQ(distances[26][5], 16);
    EXPECT_EQ(distances[35][5], 15);
    EXPECT_EQ(distances[40][5], 10);
}

} // namespace

namespace {

// Distances over the level: a room (10..29, 5..12) in granite.
class LevelDistancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearMapToGranite();
        for (int y = 5; y <= 12; y++) {
            drawMap(10, y, {"...................."});
        }
        tavrin = gameState{};
        tavrin.upStairsLocation = NO_POSITION;
        tavrin.downStairsLocation = NO_POSITION;
    }

    ownedGrid distances;
    creatureFixture creatures;
};

// On random levels of floor, walls, doors, secret doors and liquids, from random targets (walls
// and the map's edge among them), the level's distances are the relaxation over the step costs
// the terrain gives, with the target passing its distance on whatever it stands on; and the
// walking distance between two cells is the level's distance of the one from the other.
TEST_F(LevelDistancesTest, RandomLevelsMatchTheRelaxationOverTheirStepCosts) {
    std::mt19937 random(20261228);
    static const char kinds[] = "........#W+SL~:^";
    for (int trial = 0; trial < 24; trial++) {
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                const char cell[2] = {kinds[random() % 16], 0};
                drawMap(x, y, {cell});
            }
        }
        const bool allowSecretDoors = trial % 3 != 0;
        const bool allowDiagonals = trial % 4 != 1;
        const uint32_t blocking = trial % 2 ? TERRAIN_PATH_BLOCKING : 0;
        ownedGrid costs;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const uint32_t terrain = terrainFlagsAtLoc(x, y);
                if (!(terrain & TERRAIN_BLOCKS_MOVEMENT)) {
                    costs[x][y] = (terrain & blocking) ? COST_FORBIDDEN : 1;
                } else if (allowSecretDoors && cellHasTMFlag(x, y, MECH_SECRET) &&
                           !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT)) {
                    costs[x][y] = 1;
                } else {
                    costs[x][y] =
                        (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
                }
            }
        }
        const position target = trial == 5 ? position{0, 7}
                                           : position{(int16_t)(1 + random() % (MAP_WIDTH - 2)),
                                                      (int16_t)(1 + random() % (MAP_HEIGHT - 2))};
        ownedGrid expected(UNREACHED);
        if (!onEdge(target.x, target.y)) {
            expected[target.x][target.y] = 0;
            relaxationOracle(expected, costs, allowDiagonals, target);
        }
        calculateDistances(distances, target.x, target.y, blocking, nullptr, allowSecretDoors,
                           allowDiagonals);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(distances[x][y], expected[x][y])
                    << "trial " << trial << " at (" << x << ", " << y << ")";
            }
        }
        if (allowSecretDoors && allowDiagonals) {
            for (int pair = 0; pair < 20; pair++) {
                const int16_t x = (int16_t)(random() % MAP_WIDTH);
                const int16_t y = (int16_t)(random() % MAP_HEIGHT);
                ASSERT_EQ(pathingDistance(x, y, target.x, target.y, blocking), expected[x][y])
                    << "trial " << trial << " from (" << x << ", " << y << ")";
            }
            EXPECT_EQ(pathingDistance(target.x, target.y, target.x, target.y, blocking),
                      expected[target.x][target.y]);
        }
    }
}

// The scan that stops at the wanted nearest cells from target against the full scan: every cell up
// to the wanted cell's distance holds the full scan's distance, every other UNREACHED.
void expectNearestScanIsTheFullScanUpToTheWantedCell(position target, uint32_t blocking,
                                                     bool allowSecretDoors, bool allowDiagonals,
                                                     const std::vector<int> &wantedCounts) {
    ownedGrid full;
    calculateDistances(full, target.x, target.y, blocking, nullptr, allowSecretDoors,
                       allowDiagonals);
    std::vector<int16_t> reached;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (full[x][y] != UNREACHED) {
                reached.push_back(full[x][y]);
            }
        }
    }
    std::sort(reached.begin(), reached.end());
    for (const int wanted : wantedCounts) {
        const int16_t last = wanted < 1                      ? 0
                             : wanted <= (int)reached.size() ? reached[wanted - 1]
                                                             : UNREACHED;
        ownedGrid nearest;
        calculateNearestDistances(nearest, target.x, target.y, blocking, nullptr, allowSecretDoors,
                                  allowDiagonals, wanted);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(nearest[x][y], full[x][y] <= last ? full[x][y] : UNREACHED)
                    << "from (" << target.x << ", " << target.y << "), " << wanted
                    << " wanted, at (" << x << ", " << y << ")";
            }
        }
    }
}

// On random levels, the nearest cells' scan is the full scan up to the wanted cell's distance;
// with more wanted than can be reached, the full scan's map.
TEST_F(LevelDistancesTest, NearestScansAreTheFullScanUpToTheWantedCellsDistance) {
    std::mt19937 random(20261231);
    static const char kinds[] = "........#W+SL~:^";
    for (int trial = 0; trial < 40; trial++) {
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                const char cell[2] = {kinds[random() % (trial % 2 ? 16 : 9)], 0};
                drawMap(x, y, {cell});
            }
        }
        const position target = trial == 7 ? position{(int16_t)(MAP_WIDTH - 1), 9}
                                           : position{(int16_t)(1 + random() % (MAP_WIDTH - 2)),
                                                      (int16_t)(1 + random() % (MAP_HEIGHT - 2))};
        const int some = 1 + (int)(random() % 40);
        const int more = 1 + (int)(random() % 400);
        expectNearestScanIsTheFullScanUpToTheWantedCell(
            target, trial % 5 ? TERRAIN_PATH_BLOCKING : 0, trial % 3 != 0, trial % 4 != 1,
            {0, 1, 2, some, more, 1000, 2000, MAP_WIDTH * MAP_HEIGHT});
        if (HasFatalFailure()) {
            return;
        }
    }
}

// An area interior takes the cells nearest its origin by walking distance, the scan without
// diagonals over generated levels.
TEST(NearestDistancesTest, OnGeneratedLevelsTheyAreTheFullScanUpToTheWantedCell) {
    std::mt19937 random(20261227);
    for (uint64_t seed = 1; seed <= 4; seed++) {
        const int16_t depth = (int16_t)(seed * 9);
        architectFixture level(depth, seed);
        seedLevel(seed, depth);
        digTerrainStages();
        for (int origin = 0; origin < 30; origin++) {
            const position target = {(int16_t)(1 + random() % (MAP_WIDTH - 2)),
                                     (int16_t)(1 + random() % (MAP_HEIGHT - 2))};
            expectNearestScanIsTheFullScanUpToTheWantedCell(target, TERRAIN_PATH_BLOCKING, true,
                                                            false, {1 + (int)(random() % 300)});
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST_F(LevelDistancesTest, OpenRoom) {
    calculateDistances(distances, 15, 8, 0, nullptr, false, true);
    EXPECT_EQ(distances[15][8], 0);
    EXPECT_EQ(distances[18][8], 3);
    EXPECT_EQ(distances[18][11], 3);
    EXPECT_EQ(distances[30][8], UNREACHED) << "the wall";
    calculateDistances(distances, 15, 8, 0, nullptr, false, false);
    EXPECT_EQ(distances[18][11], 6);
}

// (16, 7) lies diagonally from the target (15, 8), with (16, 8) and (15, 7) beside the step.
TEST_F(LevelDistancesTest, DiagonalsPastWallCornersAreNeverTaken) {
    setTile(16, 8, LAYER_DUNGEON, TILE_WALL);
    setTile(15, 7, LAYER_DUNGEON, TILE_WALL);
    calculateDistances(distances, 15, 8, 0, nullptr, false, true);
    EXPECT_EQ(distances[16][7], 6) << "round by (16, 9), (17, 9), (17, 8) and (17, 7)";

    const int32_t portcullis = 18; // blocks movement but not diagonal steps
    setTile(16, 8, LAYER_DUNGEON, portcullis);
    setTile(15, 7, LAYER_DUNGEON, portcullis);
    calculateDistances(distances, 15, 8, 0, nullptr, false, true);
    EXPECT_EQ(distances[16][7], 1);
}

TEST_F(LevelDistancesTest, TargetOnTheEdgeReachesNothing) {
    drawMap(0, 8, {"..........."});
    calculateDistances(distances, 0, 8, 0, nullptr, false, true);
    EXPECT_EQ(countEqual(distances, UNREACHED), MAP_WIDTH * MAP_HEIGHT);
}

// The edge row is floor and the room is cut in two by a wall at column 20: its right half is
// reached only through the edge, which is never entered.
TEST_F(LevelDistancesTest, EdgeCellsAreNeverEnteredWhateverTheirTerrain) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        setTile(x, 0, LAYER_DUNGEON, TILE_FLOOR);
    }
    for (int y = 1; y <= 12; y++) {
        drawMap(10, y, {".........."});
        drawMap(20, y, {"W"});
        drawMap(21, y, {"........."});
    }
    calculateDistances(distances, 15, 1, 0, nullptr, false, true);
    EXPECT_EQ(distances[15][0], UNREACHED);
    EXPECT_EQ(distances[21][1], UNREACHED);
    EXPECT_EQ(distances[19][1], 4);
}

TEST_F(LevelDistancesTest, BlockingTerrainAndSecretDoors) {
    // A second room east of a wall at column 30 with a secret door at (30, 8).
    for (int y = 5; y <= 12; y++) {
        drawMap(31, y, {"....."});
    }
    drawMap(30, 8, {"S"});
    calculateDistances(distances, 15, 8, 0, nullptr, false, true);
    EXPECT_EQ(distances[32][8], UNREACHED) << "the secret door blocks";
    calculateDistances(distances, 15, 8, 0, nullptr, true, true);
    EXPECT_EQ(distances[30][8], 15) << "an ordinary step of cost 1";
    EXPECT_EQ(distances[32][8], 17);

    setTile(20, 8, LAYER_LIQUID, TILE_DEEP_WATER);
    calculateDistances(distances, 15, 8, TERRAIN_DEEP_WATER, nullptr, true, true);
    EXPECT_EQ(distances[20][8], UNREACHED);
    EXPECT_EQ(distances[21][8], 6) << "round the water";
}

TEST_F(LevelDistancesTest, ThePlayerPlansOnlyThroughCellsItKnows) {
    for (int x = 10; x <= 20; x++) {
        for (int y = 5; y <= 12; y++) {
            pmap[x][y].cellFlags |= CELL_DISCOVERED;
        }
    }
    pmap[22][8].cellFlags |= CELL_MAGIC_MAPPED;
    creatures.placePlayer(12, 8);
    calculateDistances(distances, 15, 8, 0, &player, false, true);
    EXPECT_EQ(distances[20][8], 5);
    EXPECT_EQ(distances[21][8], UNREACHED);
    EXPECT_EQ(distances[22][8], UNREACHED) << "known, but only across unknown cells";
}

// Lava along column 20 from row 5 to 11; from (12, 8) to (21, 5) is 9 steps straight across
// and 15 round its end at (20, 12).
TEST_F(LevelDistancesTest, AMoverWalksRoundWhatItAvoids) {
    creature *goblin = creatures.addMonster(12, 8);
    for (int y = 5; y <= 11; y++) {
        setTile(20, y, LAYER_LIQUID, TILE_LAVA);
    }
    calculateDistances(distances, 21, 5, 0, goblin, false, true);
    EXPECT_EQ(distances[12][8], 15);
    calculateDistances(distances, 21, 5, 0, nullptr, false, true);
    EXPECT_EQ(distances[12][8], 9) << "no mover, nothing blocked";
    calculateDistances(distances, 21, 5, TERRAIN_LAVA, nullptr, false, true);
    EXPECT_EQ(distances[12][8], 15);
}

TEST_F(LevelDistancesTest, ImmovableInvulnerableCreaturesBlockPaths) {
    for (int y = 5; y <= 12; y++) {
        drawMap(20, y, {"W"});
    }
    drawMap(20, 8, {"."});
    creature *totem = creatures.addMonster(20, 8);
    totem->typeData.behaviorFlags = BEHAVIOR_INVULNERABLE | BEHAVIOR_CANNOT_MOVE;
    calculateDistances(distances, 15, 8, 0, nullptr, false, true);
    EXPECT_EQ(distances[21][8], UNREACHED);
    totem->typeData.behaviorFlags = BEHAVIOR_INVULNERABLE;
    calculateDistances(distances, 15, 8, 0, nullptr, false, true);
    EXPECT_EQ(distances[21][8], 6) << "one that can move out of the way does not";
}

TEST_F(LevelDistancesTest, PathingDistance) {
    EXPECT_EQ(pathingDistance(12, 6, 18, 9, 0), 6);
    for (int y = 5; y <= 12; y++) {
        drawMap(20, y, {"W"});
    }
    EXPECT_EQ(pathingDistance(12, 6, 25, 9, 0), UNREACHED);
}

} // namespace
