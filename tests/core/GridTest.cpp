// Grid operations: fills, set operations, random picks, region labels, automaton rounds and
// blobs, and the nearest reachable qualifying cell.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Grid.h"
#include "Math.h"
#include "support/MapFixture.h"

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        seedRandomGenerator(12345);
        randomNumbersGenerated = 0;
    }
};

TEST_F(GridTest, FillCopyAndFindReplace) {
    ownedGrid a(7), b;
    copyGrid(b, a);
    EXPECT_EQ(countEqual(b, 7), MAP_WIDTH * MAP_HEIGHT);
    a[3][4] = 2;
    a[5][6] = 4;
    a[7][8] = 5;
    findReplaceGrid(a, 2, 4, -9);
    EXPECT_EQ(a[3][4], -9);
    EXPECT_EQ(a[5][6], -9);
    EXPECT_EQ(a[7][8], 5);
    EXPECT_EQ(countEqual(a, 7), MAP_WIDTH * MAP_HEIGHT - 3);
}

// The words of a column's cells that are not 0, that hold a value and that are above 0, against
// the cells one by one: columns of random values (the signs' and a lane's top and bottom bits
// included), sparse and dense.
TEST_F(GridTest, NonZeroCellsOfAColumnAsAWord) {
    static const int16_t values[] = {0, 0, 0, 1, -1, INT16_MIN, INT16_MAX, 0x100, 0x4000, 2};
    int16_t column[MAP_HEIGHT];
    for (int round = 0; round < 2000; round++) {
        const int zeros = round % 4; // more zeros in some rounds than others
        const int16_t sought = values[round % 10];
        uint32_t expected = 0, equal = 0, positive = 0;
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int pick = rand_range(0, 9 + zeros * 6);
            column[y] = pick < 10 ? values[pick] : 0;
            expected |= (uint32_t)(column[y] != 0) << y;
            equal |= (uint32_t)(column[y] == sought) << y;
            positive |= (uint32_t)(column[y] > 0) << y;
        }
        ASSERT_EQ(nonZeroCells(column), expected) << "round " << round;
        ASSERT_EQ(cellsEqualTo(column, sought), equal) << "round " << round;
        ASSERT_EQ(positiveCells(column), positive) << "round " << round;
        ASSERT_EQ(columnIsClear(column), expected == 0) << "round " << round;
    }
}

// A column is clear only when every one of its cells holds 0: one cell of each row in turn holds
// values with only a low bit, only a high bit or every bit set, while the cells of the columns
// beside it, which are not its own, are never 0.
TEST_F(GridTest, ColumnIsClearOnlyWhenEveryCellIsZero) {
    int16_t cells[3 * MAP_HEIGHT];
    std::fill(std::begin(cells), std::end(cells), (int16_t)-1);
    int16_t *column = cells + MAP_HEIGHT;
    std::fill(column, column + MAP_HEIGHT, (int16_t)0);
    ASSERT_TRUE(columnIsClear(column));
    static const int16_t values[] = {1, 0x80, 0x100, 0x4000, INT16_MIN, INT16_MAX, -1};
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (const int16_t value : values) {
            column[y] = value;
            ASSERT_FALSE(columnIsClear(column)) << "row " << y << ", value " << value;
        }
        column[y] = 0;
        ASSERT_TRUE(columnIsClear(column)) << "row " << y;
    }
}

// The next marked cell in scan order, against a walk over the cells one by one, on grids of
// random marks from sparse to dense, from every cell.
TEST_F(GridTest, NextMarkedCellInScanOrder) {
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    static const int16_t percents[] = {0, 1, 5, 30, 100};
    charGrid marks;
    for (int round = 0; round < 40; round++) {
        const int16_t percent = percents[round % 5];
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                marks[x][y] = rand_percent(percent) ? (char)rand_range(1, 127) : 0;
            }
        }
        for (int from = 0; from <= CELLS; from++) {
            int expected = from;
            while (expected < CELLS && marks[expected / MAP_HEIGHT][expected % MAP_HEIGHT] == 0) {
                expected++;
            }
            ASSERT_EQ(nextMarkedCell(marks, from), expected)
                << "round " << round << " from " << from;
        }
    }
}

// The cells joined to the seeds through the given cells, by a plain walk cell by cell.
cellColumns floodByTheBook(const cellColumns &within, const cellColumns &seeds) {
    cellColumns reached = seeds;
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (seeds.column[x] >> y & 1) {
                stack.push_back({x, y});
            }
        }
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        for (const auto &step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            if (nx >= 0 && ny >= 0 && nx < MAP_WIDTH && ny < MAP_HEIGHT &&
                (within.column[nx] >> ny & 1) && !(reached.column[nx] >> ny & 1)) {
                reached.column[nx] |= 1u << ny;
                stack.push_back({nx, ny});
            }
        }
    }
    return reached;
}

bool sameCells(const cellColumns &a, const cellColumns &b) {
    return std::equal(a.column, a.column + MAP_WIDTH, b.column);
}

// Floods through random cells from random seeds, sparse to dense: the cells a plain walk
// reaches.
TEST_F(GridTest, ColumnFloodsReachWhatAPlainWalkReaches) {
    for (int trial = 0; trial < 300; trial++) {
        const int density = 30 + trial % 60;
        cellColumns within, seeds;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (rand_percent((int16_t)density)) {
                    within.column[x] |= 1u << y;
                    if (rand_percent(2)) {
                        seeds.column[x] |= 1u << y;
                    }
                }
            }
        }
        const cellColumns expected = floodByTheBook(within, seeds);
        cellColumns whole = seeds;
        floodCellColumns(within, &whole);
        EXPECT_TRUE(sameCells(whole, expected)) << "trial " << trial;
    }
}

// A flood from one cell that stops at its targets or after a number of steps reaches no cell the
// whole flood does not, and ends as it says: with every target reached, or with the whole flood
// when the targets are not all in it, or short of both only when its steps ran out.
TEST_F(GridTest, ColumnFloodsUntilTargetsStopAsTheySay) {
    int ends[3] = {};
    for (int trial = 0; trial < 600; trial++) {
        const int density = 40 + trial % 50;
        cellColumns within, targets;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (rand_percent((int16_t)density)) {
                    within.column[x] |= 1u << y;
                    if (rand_percent(trial % 3 == 0 ? 1 : 5)) {
                        targets.column[x] |= 1u << y;
                    }
                }
            }
        }
        int startX = rand_range(0, MAP_WIDTH - 1), startY = 0;
        while (!within.column[startX]) {
            startX = (startX + 1) % MAP_WIDTH;
        }
        while (!((within.column[startX] >> startY) & 1)) {
            startY++;
        }
        cellColumns seed;
        seed.column[startX] = 1u << startY;
        const cellColumns whole = floodByTheBook(within, seed);
        const int steps = trial % 4 == 0 ? 0 : rand_range(1, 60);
        cellColumns reached;
        const floodEnd end =
            floodCellColumnsUntil(within, startX, startY, targets, steps, &reached);
        ends[end]++;
        bool allTargetsReached = true, allTargetsInWhole = true, inWhole = true;
        for (int x = 0; x < MAP_WIDTH; x++) {
            allTargetsReached = allTargetsReached && !(targets.column[x] & ~reached.column[x]);
            allTargetsInWhole = allTargetsInWhole && !(targets.column[x] & ~whole.column[x]);
            inWhole = inWhole && !(reached.column[x] & ~whole.column[x]);
        }
        EXPECT_TRUE(inWhole) << "trial " << trial;
        EXPECT_TRUE((reached.column[startX] >> startY) & 1) << "trial " << trial;
        switch (end) {
        case FLOOD_REACHED_TARGETS:
            EXPECT_TRUE(allTargetsReached) << "trial " << trial;
            break;
        case FLOOD_COMPLETE:
            EXPECT_TRUE(sameCells(reached, whole)) << "trial " << trial;
            EXPECT_FALSE(allTargetsInWhole) << "trial " << trial;
            break;
        case FLOOD_OUT_OF_STEPS:
            EXPECT_NE(steps, 0) << "trial " << trial;
            EXPECT_FALSE(allTargetsReached) << "trial " << trial;
            break;
        }
    }
    // Each way of ending was met.
    EXPECT_GT(ends[FLOOD_REACHED_TARGETS], 0);
    EXPECT_GT(ends[FLOOD_COMPLETE], 0);
    EXPECT_GT(ends[FLOOD_OUT_OF_STEPS], 0);
}

// The marked cells of a mask's column, eight at a time, against the cells one by one, with
// bytes of every top bit and low bit.
TEST_F(GridTest, MaskColumnCellsAreItsNonZeroBytes) {
    static const char values[] = {0, 0, 0, 1, -1, (char)0x80, 0x7f, 0x40, 2, 0x10};
    char column[MAP_HEIGHT];
    for (int round = 0; round < 2000; round++) {
        const int zeros = round % 4;
        uint32_t expected = 0;
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int pick = rand_range(0, 9 + zeros * 6);
            column[y] = pick < 10 ? values[pick] : 0;
            expected |= (uint32_t)(column[y] != 0) << y;
        }
        ASSERT_EQ(maskColumnCells(column), expected) << "round " << round;
    }
}

TEST_F(GridTest, FloodFillTakesTheFourConnectedRegionOnly) {
    ownedGrid map(0);
    drawRectangleOnGrid(map, 10, 10, 3, 2, 1); // six cells
    map[13][12] = 1;                           // touches the rectangle only diagonally
    map[12][12] = 5;                           // outside the eligible range
    EXPECT_EQ(floodFillGrid(map, 10, 10, 1, 1, 3), 6);
    EXPECT_EQ(countEqual(map, 3), 6);
    EXPECT_EQ(map[13][12], 1);
    EXPECT_EQ(map[12][12], 5);
}

TEST_F(GridTest, FloodFillRefusesAFillValueInsideItsRange) {
    ownedGrid map(1);
    EXPECT_EQ(floodFillGrid(map, 4, 4, 0, 2, 2), 0);
    EXPECT_EQ(countEqual(map, 1), MAP_WIDTH * MAP_HEIGHT);
}

// Only row 0 and (5, 1) are set: the region walk from (5, 1) goes up into (5, 0), which gives
// up at once because its first direction leaves the map; the flood fill takes the whole row.
TEST_F(GridTest, ContiguousRegionStopsAtTheEdgeWhereTheFloodFillGoesOn) {
    ownedGrid region(0), flood(0);
    drawRectangleOnGrid(region, 0, 0, MAP_WIDTH, 1, 1);
    region[5][1] = 1;
    copyGrid(flood, region);

    EXPECT_EQ(fillContiguousRegion(region, 5, 1, 2), 2);
    EXPECT_EQ(region[5][0], 2);
    EXPECT_EQ(region[4][0], 1);
    EXPECT_EQ(region[6][0], 1);

    EXPECT_EQ(floodFillGrid(flood, 5, 1, 1, 1, 2), MAP_WIDTH + 1);
}

TEST_F(GridTest, ContiguousRegionEdgeRules) {
    struct {
        int16_t x, y;
        uint16_t size;
        const char *why;
    } const cases[] = {
        {5, 0, 1, "in row 0 the first direction, up, is off the map"},
        {0, 5, 3, "in column 0 the walk gives up at left and never looks right"},
        {3, 5, 5, "inside the map the walk reaches the whole plus"},
    };
    for (const auto &c : cases) {
        ownedGrid map(0);
        // A plus around (c.x, c.y), clipped to the map.
        for (int d = 0; d < 4; d++) {
            const int x = c.x + nbDirs[d][0], y = c.y + nbDirs[d][1];
            if (x >= 0 && y >= 0) {
                map[x][y] = 1;
            }
        }
        map[c.x][c.y] = 1;
        EXPECT_EQ(fillContiguousRegion(map, c.x, c.y, 2), c.size) << c.why;
    }
}

TEST_F(GridTest, CircleOfRadiusTwoLeavesOutTheCorners) {
    ownedGrid map(0);
    drawCircleOnGrid(map, 10, 10, 2, 1);
    EXPECT_EQ(countEqual(map, 1), 21);
    EXPECT_EQ(map[8][8], 0);
    EXPECT_EQ(map[12][12], 0);
    EXPECT_EQ(map[8][9], 1);
    EXPECT_EQ(map[12][10], 1);

    ownedGrid corner(0);
    drawCircleOnGrid(corner, 0, 0, 2, 1);
    EXPECT_EQ(countEqual(corner, 1), 8) << "only the quarter on the grid";
}

TEST_F(GridTest, RectangleIsClippedToTheGrid) {
    ownedGrid map(0);
    drawRectangleOnGrid(map, 75, 26, 10, 10, 1);
    EXPECT_EQ(countEqual(map, 1), 4 * 3);
    drawRectangleOnGrid(map, -3, -3, 5, 5, 2);
    EXPECT_EQ(countEqual(map, 2), 2 * 2);
}

TEST_F(GridTest, SetOperations) {
    ownedGrid a(0), b(0);
    a[1][1] = 3;
    a[2][2] = 4;
    b[2][2] = 9;
    b[3][3] = 8;

    ownedGrid united(0);
    copyGrid(united, a);
    uniteGrids(united, b);
    EXPECT_EQ(united[1][1], 3);
    EXPECT_EQ(united[2][2], 4) << "a non-zero cell keeps its own value";
    EXPECT_EQ(united[3][3], 8);

    ownedGrid both(0);
    copyGrid(both, a);
    intersectGrids(both, b);
    EXPECT_EQ(both[2][2], 1);
    EXPECT_EQ(both[1][1], 0);
    EXPECT_EQ(countEqual(both, 1), 1);

    invertGrid(a);
    EXPECT_EQ(a[1][1], 0);
    EXPECT_EQ(a[0][0], 1);
    EXPECT_EQ(countEqual(a, 1), MAP_WIDTH * MAP_HEIGHT - 2);
}

TEST_F(GridTest, CountsAndLeastPositiveValue) {
    ownedGrid map(0);
    EXPECT_EQ(leastPositiveValueInGrid(map), 0);
    map[4][4] = -5;
    map[5][5] = 7;
    map[6][6] = 3;
    map[7][7] = 3;
    EXPECT_EQ(leastPositiveValueInGrid(map), 3);
    EXPECT_EQ(validLocationCount(map, 3), 2);
    EXPECT_EQ(validLocationCount(map, 0), MAP_WIDTH * MAP_HEIGHT - 4);
}

TEST_F(GridTest, RandomLocationWithoutTheValueDrawsNothing) {
    ownedGrid map(0);
    int16_t x = 0, y = 0;
    randomLocationInGrid(map, &x, &y, 1);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    randomLeastPositiveLocationInGrid(map, &x, &y, false);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(GridTest, RandomLocationIsTheDrawnCellInScanOrder) {
    ownedGrid map(0);
    const position cells[] = {{2, 20}, {3, 1}, {3, 5}, {40, 0}, {78, 28}}; // scan order
    for (position p : cells) {
        map[p.x][p.y] = 6;
    }
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedRandomGenerator(seed);
        const int32_t n = rand_range(0, 4);
        seedRandomGenerator(seed);
        int16_t x, y;
        randomLocationInGrid(map, &x, &y, 6);
        EXPECT_EQ(x, cells[n].x) << "seed " << seed;
        EXPECT_EQ(y, cells[n].y) << "seed " << seed;
    }
}

TEST_F(GridTest, DeterministicLeastPositivePickIsTheMiddleOne) {
    ownedGrid map(0);
    map[1][1] = 9;
    map[10][3] = 2;
    map[10][7] = 2;
    map[30][0] = 2;
    int16_t x, y;
    randomLeastPositiveLocationInGrid(map, &x, &y, true);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(randomNumbersGenerated, 0u);
}

TEST_F(GridTest, AutomatonRoundAppliesBirthAndSurvival) {
    ownedGrid map(0);
    // (10, 10) is dead with six live neighbours; (20, 10) dead with five; (30, 10) alive with
    // five; (40, 10) alive with six.
    const int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const struct {
        int x, live;
        bool alive;
    } cells[] = {{10, 6, false}, {20, 5, false}, {30, 5, true}, {40, 6, true}};
    for (const auto &c : cells) {
        for (int n = 0; n < c.live; n++) {
            map[c.x + ring[n][0]][10 + ring[n][1]] = 1;
        }
        map[c.x][10] = c.alive ? 4 : 0;
    }
    cellularAutomataRound(map, "ffffffttt", "ffffffttt");
    EXPECT_EQ(map[10][10], 1) << "born with six";
    EXPECT_EQ(map[20][10], 0) << "not born with five";
    EXPECT_EQ(map[30][10], 0) << "dies with five";
    EXPECT_EQ(map[40][10], 4) << "survives with six and keeps its value";
}

// A round works four columns at a time, and rules that say 't' from a count on by that count:
// against a plain round over the whole map, for random patches in corners, in the middle and
// across the map, with rules that do and do not give birth from nothing and rules that fall one
// letter short of saying 't' from a count on.
TEST_F(GridTest, AutomatonRoundMatchesAPlainRoundOverTheWholeMap) {
    const auto plainRound = [](grid map, const char *birth, const char *survival) {
        ownedGrid before;
        copyGrid(before, map);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                int live = 0;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                    live +=
                        nx >= 0 && ny >= 0 && nx < MAP_WIDTH && ny < MAP_HEIGHT && before[nx][ny];
                }
                if (!before[x][y]) {
                    map[x][y] = birth[live] == 't' ? 1 : 0;
                } else if (survival[live] != 't') {
                    map[x][y] = 0;
                }
            }
        }
    };
    const char *rules[][2] = {{"ffffffttt", "ffffttttt"}, {"ffffftttt", "ffffttttt"},
                              {"tffffffff", "ffttfffff"}, {"ftttttttt", "fffffffff"},
                              {"ffffffttf", "ffffttttt"}, {"ffffftttt", "fffftttt"},
                              {"fffffttt", "ffffttttt"},  {"ffffffttt", "fffftfttt"}};
    const int patches[][4] = {{0, 0, 12, 27}, {0, 0, 79, 29}, {60, 20, 19, 9}, {30, 10, 5, 5}};
    for (const auto &rule : rules) {
        for (const auto &patch : patches) {
            ownedGrid fast(0), plain(0);
            for (int x = patch[0]; x < patch[0] + patch[2]; x++) {
                for (int y = patch[1]; y < patch[1] + patch[3]; y++) {
                    fast[x][y] = plain[x][y] = rand_percent(55) ? 1 : 0;
                }
            }
            for (int round = 0; round < 5; round++) {
                cellularAutomataRound(fast, rule[0], rule[1]);
                plainRound(plain, rule[0], rule[1]);
                for (int x = 0; x < MAP_WIDTH; x++) {
                    for (int y = 0; y < MAP_HEIGHT; y++) {
                        ASSERT_EQ(fast[x][y], plain[x][y])
                            << rule[0] << " patch " << patch[0] << "," << patch[1] << " round "
                            << round << " cell " << x << "," << y;
                    }
                }
            }
        }
    }
    ownedGrid empty(0);
    cellularAutomataRound(empty, "ffffffttt", "ffffttttt");
    EXPECT_EQ(countEqual(empty, 0), MAP_WIDTH * MAP_HEIGHT);
}

// With every cell seeded and no rounds, the region walk decides the blob. On a strip two rows
// high and four wide, every cell of row 0 and (0, 1) stay regions of one; the walk from (1, 1)
// takes (1, 1), (2, 1), (2, 0), (3, 1) and (3, 0).
TEST_F(GridTest, BlobWithoutRoundsIsTheLargestRegionOfTheWalk) {
    ownedGrid map;
    int16_t minX, minY, width, height;
    ASSERT_TRUE(createBlobOnGrid(map, &minX, &minY, &width, &height, 0, 1, 1, 4, 2, 100,
                                 "ffffffttt", "ffffttttt"));
    EXPECT_EQ(minX, 1);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(countEqual(map, 1), 5);
    EXPECT_EQ(map[1][0], 0);
    EXPECT_EQ(map[1][1], 1);
    EXPECT_EQ(map[3][0], 1);
    EXPECT_EQ(countEqual(map, 0), MAP_WIDTH * MAP_HEIGHT - 5);
    EXPECT_EQ(randomNumbersGenerated, 8u) << "one draw per cell of the rectangle";
}

TEST_F(GridTest, BlobAlongRowZeroIsItsFirstCell) {
    ownedGrid map;
    int16_t minX, minY, width, height;
    ASSERT_TRUE(createBlobOnGrid(map, &minX, &minY, &width, &height, 0, 1, 1, 6, 1, 100,
                                 "ffffffttt", "ffffttttt"));
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(map[0][0], 1);
    EXPECT_EQ(countEqual(map, 1), 1);
}

TEST_F(GridTest, CaveBlobMeetsItsBoundsAndMatchesItsBox) {
    for (uint64_t seed = 1; seed <= 10; seed++) {
        seedRandomGenerator(seed);
        ownedGrid map;
        int16_t minX, minY, width, height;
        ASSERT_TRUE(createBlobOnGrid(map, &minX, &minY, &width, &height, 5, 3, 15, 12, 27, 55,
                                     "ffffffttt", "ffffttttt"));
        EXPECT_GE(width, 3);
        EXPECT_GE(height, 15);
        int boxMinX = MAP_WIDTH, boxMaxX = -1, boxMinY = MAP_HEIGHT, boxMaxY = -1;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_TRUE(map[x][y] == 0 || map[x][y] == 1);
                if (map[x][y]) {
                    boxMinX = std::min(boxMinX, x), boxMaxX = std::max(boxMaxX, x);
                    boxMinY = std::min(boxMinY, y), boxMaxY = std::max(boxMaxY, y);
                }
            }
        }
        EXPECT_EQ(minX, boxMinX);
        EXPECT_EQ(minY, boxMinY);
        EXPECT_EQ(width, boxMaxX - boxMinX + 1);
        EXPECT_EQ(height, boxMaxY - boxMinY + 1);
        EXPECT_LT(boxMaxX, 12) << "the blob stays within the seeded rectangle";
    }
}

// A blob as its steps read, on the grid: the rectangle seeded cell by cell, the rounds, the
// regions labelled by fillContiguousRegion in scan order, the first largest one kept.
bool plainBlob(grid map, int16_t box[4], int rounds, int minWidth, int minHeight, int maxWidth,
               int maxHeight, int percent, const char *birth, const char *survival) {
    for (int attempt = 0; attempt < BLOB_ATTEMPT_LIMIT; attempt++) {
        fillGrid(map, 0);
        for (int x = 0; x < maxWidth; x++) {
            for (int y = 0; y < maxHeight; y++) {
                map[x][y] = rand_percent(percent) ? 1 : 0;
            }
        }
        for (int round = 0; round < rounds; round++) {
            cellularAutomataRound(map, birth, survival);
        }
        int16_t topLabel = 0, label = 2;
        int topSize = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (map[x][y] == 1) {
                    const int size = fillContiguousRegion(map, (int16_t)x, (int16_t)y, label);
                    if (size > topSize) {
                        topSize = size, topLabel = label;
                    }
                    label++;
                }
            }
        }
        int minX = maxWidth, maxX = 0, minY = maxHeight, maxY = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (topLabel != 0 && map[x][y] == topLabel) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        }
        if (topLabel == 0 || maxX - minX + 1 < minWidth || maxY - minY + 1 < minHeight) {
            continue;
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                map[x][y] = map[x][y] == topLabel ? 1 : 0;
            }
        }
        box[0] = (int16_t)minX, box[1] = (int16_t)minY;
        box[2] = (int16_t)(maxX - minX + 1), box[3] = (int16_t)(maxY - minY + 1);
        return true;
    }
    return false;
}

// Blobs of caves, lakes and odd shapes, up to the whole map, so that regions reach row 0, the
// last row and column 0 where the region walk gives up on its remaining neighbours, rules that
// bring cells to life beside the seeded rectangle, and wide, low caves that most attempts fail to
// make: the same cells, box, result and draws as the plain steps.
TEST_F(GridTest, BlobMatchesItsPlainSteps) {
    const struct {
        int rounds, minWidth, minHeight, maxWidth, maxHeight, percent;
        const char *birth, *survival;
    } shapes[] = {{5, 3, 15, 12, 27, 55, "ffffffttt", "ffffttttt"},
                  {5, 20, 4, 27, 8, 55, "ffffffttt", "ffffttttt"},
                  {5, 4, 4, 30, 15, 55, "ffffftttt", "ffffttttt"},
                  {5, 10, 10, 79, 29, 55, "ffffftttt", "ffffttttt"},
                  {0, 1, 1, 79, 29, 50, "ffffffttt", "ffffttttt"},
                  {1, 2, 2, 20, 29, 45, "fffftttt", "fffttttt"},
                  {2, 1, 1, 79, 6, 60, "tffffffff", "ffttfffff"},
                  {3, 1, 1, 20, 10, 30, "fftffffff", "ffttfffff"},
                  {4, 2, 2, 75, 12, 20, "ftfffffff", "fttffffff"}};
    for (const auto &shape : shapes) {
        for (uint64_t seed = 1; seed <= 25; seed++) {
            ownedGrid fast, plain;
            int16_t box[4] = {}, plainBox[4] = {};
            seedRandomGenerator(seed);
            randomNumbersGenerated = 0;
            const bool made = createBlobOnGrid(
                fast, &box[0], &box[1], &box[2], &box[3], (int16_t)shape.rounds,
                (int16_t)shape.minWidth, (int16_t)shape.minHeight, (int16_t)shape.maxWidth,
                (int16_t)shape.maxHeight, (int16_t)shape.percent, shape.birth, shape.survival);
            const uint32_t draws = randomNumbersGenerated;
            const int32_t next = rand_range(0, 1 << 30);
            seedRandomGenerator(seed);
            randomNumbersGenerated = 0;
            const bool plainMade = plainBlob(plain, plainBox, shape.rounds, shape.minWidth,
                                             shape.minHeight, shape.maxWidth, shape.maxHeight,
                                             shape.percent, shape.birth, shape.survival);
            ASSERT_EQ(made, plainMade) << shape.maxWidth << " seed " << seed;
            EXPECT_EQ(draws, randomNumbersGenerated) << shape.maxWidth << " seed " << seed;
            EXPECT_EQ(next, rand_range(0, 1 << 30)) << shape.maxWidth << " seed " << seed;
            for (int k = 0; made && k < 4; k++) {
                EXPECT_EQ(box[k], plainBox[k]) << shape.maxWidth << " seed " << seed;
            }
            for (int x = 0; made && x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(fast[x][y], plain[x][y])
                        << shape.maxWidth << " seed " << seed << " cell " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(GridTest, BlobThatCannotFitFailsWithoutDrawing) {
    ownedGrid map(5);
    int16_t minX = 9, minY = 9, width = 9, height = 9;
    EXPECT_FALSE(createBlobOnGrid(map, &minX, &minY, &width, &height, 5, 90, 4, 200, 10, 55,
                                  "ffffffttt", "ffffttttt"));
    EXPECT_EQ(randomNumbersGenerated, 0u);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(countEqual(map, 0), MAP_WIDTH * MAP_HEIGHT);
}

TEST_F(GridTest, BlobThatNeverGrowsGivesUp) {
    ownedGrid map;
    int16_t minX, minY, width, height;
    EXPECT_FALSE(createBlobOnGrid(map, &minX, &minY, &width, &height, 0, 1, 1, 3, 3, 0, "ffffffttt",
                                  "ffffttttt"));
    EXPECT_EQ(randomNumbersGenerated, 9u * BLOB_ATTEMPT_LIMIT);
    EXPECT_EQ(countEqual(map, 0), MAP_WIDTH * MAP_HEIGHT);
}

TEST_F(GridTest, BlobLargerThanTheMapIsSeededOnTheMapOnly) {
    ownedGrid map;
    int16_t minX, minY, width, height;
    ASSERT_TRUE(createBlobOnGrid(map, &minX, &minY, &width, &height, 2, 10, 10, 300, 100, 55,
                                 "ffffffttt", "ffffttttt"));
    EXPECT_EQ(randomNumbersGenerated, (uint32_t)(MAP_WIDTH * MAP_HEIGHT))
        << "a blob this size succeeds at once";
    EXPECT_LE(minX + width, MAP_WIDTH);
    EXPECT_LE(minY + height, MAP_HEIGHT);
}

} // namespace
