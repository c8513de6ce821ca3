// Rooms and corridors: profiles by depth, the designers and their draws, door sites, corridors,
// fitting and attaching rooms, and the carved dungeon grid.
#include <gtest/gtest.h>

#include <algorithm>

#include "Architect.h"
#include "Cells.h"
#include "Grid.h"
#include "Math.h"
#include "support/GenerationFixture.h"
#include "support/MapFixture.h"

namespace {

constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;

// Weights that always choose one room type.
dungeonProfile onlyRoomType(int type, int16_t hallwayChance = 0) {
    dungeonProfile profile;
    profile.roomWeights[type] = 1;
    profile.hallwayChance = hallwayChance;
    return profile;
}

// The number of 4-connected regions of non-zero cells.
int regionCount(grid map) {
    ownedGrid labels;
    copyGrid(labels, map);
    findReplaceGrid(labels, 1, 30000, 1);
    findReplaceGrid(labels, -30000, 0, 0);
    int regions = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (labels[x][y] == 1) {
                floodFillGrid(labels, (int16_t)x, (int16_t)y, 1, 1, 2);
                regions++;
            }
        }
    }
    return regions;
}

class ArchitectRoomsTest : public ::testing::Test {
protected:
    void SetUp() override { seedLevel(2024, 5); }
};

// ---------------------------------------------------------------------------------------------
// Profiles

struct profileCase {
    int16_t depth;
    int16_t weights[ROOM_TYPE_COUNT];
    int16_t hallwayChance;
};

TEST_F(ArchitectRoomsTest, LevelProfileFollowsTheDepth) {
    // Row 0 is {2, 1, 1, 1, 7, 1, 0, 0; 10}.
    const profileCase cases[] = {
        {1, {22, 11, 1, 8, 7, 1, 0, 0}, 90}, {2, {21, 10, 1, 7, 7, 1, 0, 0}, 86},
        {13, {12, 6, 1, 4, 7, 5, 0, 0}, 51}, {26, {2, 1, 1, 1, 7, 11, 0, 0}, 10},
        {27, {2, 1, 1, 1, 7, 11, 0, 0}, 10}, {40, {2, 1, 1, 1, 7, 11, 0, 0}, 10},
    };
    for (const profileCase &c : cases) {
        tavrin.currentDepth = c.depth;
        dungeonProfile profile = dungeonProfileCatalog[DP_LEVEL_ROOMS];
        adjustDungeonProfileForDepth(&profile);
        for (int type = 0; type < ROOM_TYPE_COUNT; type++) {
            EXPECT_EQ(profile.roomWeights[type], c.weights[type])
                << "depth " << c.depth << " type " << type;
        }
        EXPECT_EQ(profile.hallwayChance, c.hallwayChance) << "depth " << c.depth;
    }
    EXPECT_EQ(dungeonProfileCatalog[DP_LEVEL_ROOMS].roomWeights[0], 2); // the row is not changed
}

TEST_F(ArchitectRoomsTest, FirstRoomProfileFollowsTheDepth) {
    // Row 1 is {10, 0, 0, 3, 7, 10, 10, 0; 0}.
    const profileCase cases[] = {
        {1, {0, 0, 0, 0, 0, 0, 0, 1}, 0},     {2, {10, 0, 0, 3, 7, 10, 12, 0}, 0},
        {26, {10, 0, 0, 3, 7, 10, 60, 0}, 0}, {27, {10, 0, 0, 3, 7, 10, 60, 0}, 0},
        {40, {10, 0, 0, 3, 7, 10, 60, 0}, 0},
    };
    for (const profileCase &c : cases) {
        tavrin.currentDepth = c.depth;
        dungeonProfile profile = dungeonProfileCatalog[DP_FIRST_ROOM];
        adjustDungeonFirstRoomProfileForDepth(&profile);
        for (int type = 0; type < ROOM_TYPE_COUNT; type++) {
            EXPECT_EQ(profile.roomWeights[type], c.weights[type])
                << "depth " << c.depth << " type " << type;
        }
        EXPECT_EQ(profile.hallwayChance, c.hallwayChance);
    }
}

// ---------------------------------------------------------------------------------------------
// Designers

TEST_F(ArchitectRoomsTest, EntranceRoomIsTwoFixedRectangles) {
    ownedGrid room(7);
    randomNumbersGenerated = 0;
    designEntranceRoom(room);
    EXPECT_EQ(randomNumbersGenerated, 0u);
    EXPECT_EQ(countEqual(room, 1), 8 * 10 + 20 * 5 - 8 * 5);
    EXPECT_EQ(countEqual(room, 0), CELL_COUNT - 140);
    EXPECT_EQ(room[34][17], 1);
    EXPECT_EQ(room[41][26], 1);
    EXPECT_EQ(room[28][22], 1);
    EXPECT_EQ(room[47][26], 1);
    EXPECT_EQ(room[33][21], 0);
    EXPECT_EQ(room[41][27], 0);
}

// Each designer draws a fixed number of times, or within known bounds, and leaves one room of
// 1s on a cleared grid, away from the map's edge.
TEST_F(ArchitectRoomsTest, DesignersDrawInTheirCountsAndDrawOneRoom) {
    struct designerCase {
        const char *name;
        void (*design)(grid);
        uint32_t fewestDraws;
        uint32_t mostDraws;
    };
    const designerCase cases[] = {
        {"cross", designCrossRoom, 9, 9},
        {"symmetrical cross", designSymmetricalCrossRoom, 3, 3},
        {"small", designSmallRoom, 2, 2},
        {"circular", designCircularRoom, 2, 4},
        {"chunky", designChunkyRoom, 5, 100000},
        {"entrance", designEntranceRoom, 0, 0},
    };
    ownedGrid room;
    for (const designerCase &c : cases) {
        for (uint64_t seed = 1; seed <= 60; seed++) {
            seedLevel(seed, 5);
            fillGrid(room, 9);
            c.design(room);
            EXPECT_GE(randomNumbersGenerated, c.fewestDraws) << c.name << " seed " << seed;
            EXPECT_LE(randomNumbersGenerated, c.mostDraws) << c.name << " seed " << seed;
            EXPECT_EQ(countEqual(room, 0) + countEqual(room, 1), CELL_COUNT) << c.name;
            EXPECT_EQ(regionCount(room), 1) << c.name << " seed " << seed;
            for (int x = 0; x < MAP_WIDTH; x++) {
                EXPECT_EQ(room[x][0], 0) << c.name;
                EXPECT_EQ(room[x][MAP_HEIGHT - 1], 0) << c.name;
            }
        }
    }
}

TEST_F(ArchitectRoomsTest, CircularRoomIsARingOnlyWhenLargeAndLucky) {
    ownedGrid room;
    int rings = 0, wideDiscs = 0;
    for (uint64_t seed = 1; seed <= 2000; seed++) {
        seedLevel(seed, 5);
        designCircularRoom(room);
        int width = 0; // the radius shows in the row through the centre
        for (int x = 0; x < MAP_WIDTH; x++) {
            width += room[x][14] != 0;
        }
        const bool ring = room[39][14] == 0;
        if (ring) {
            rings++;
            EXPECT_EQ(randomNumbersGenerated, 4u);
            // The hole's radius is at most the ring's less 3: three cells of floor remain
            // on each side of it.
            int leftOfCentre = 0;
            for (int x = 0; x < 39; x++) {
                leftOfCentre += room[x][14];
            }
            EXPECT_GE(leftOfCentre, 3);
        } else if (randomNumbersGenerated == 3) {
            wideDiscs++; // a radius above 6 whose 50% draw failed
        } else {
            EXPECT_EQ(randomNumbersGenerated, 2u);
        }
        EXPECT_GT(width, 0);
    }
    EXPECT_GT(rings, 0);
    EXPECT_GT(wideDiscs, 0);
}

// The plain form of designCavern: the blob copied from one column and one row beyond its first
// cell in scan order, with every column of the blob's grid looked at.
void designCavernByTheBook(grid map, int16_t minWidth, int16_t maxWidth, int16_t minHeight,
                           int16_t maxHeight) {
    fillGrid(map, 0);
    ownedGrid blob;
    int16_t blobX, blobY, blobWide, blobHigh;
    createBlobOnGrid(blob, &blobX, &blobY, &blobWide, &blobHigh, 5, minWidth, minHeight, maxWidth,
                     maxHeight, 55, "ffffffttt", "ffffttttt");
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (blob[x][y]) {
                insertRoomAt(map, blob, (int16_t)((MAP_WIDTH - blobWide) / 2 - blobX),
                             (int16_t)((MAP_HEIGHT - blobHigh) / 2 - blobY), (int16_t)(x + 1),
                             (int16_t)(y + 1));
                return;
            }
        }
    }
}

// Caves of every shape the designers ask for, and one no blob fits: the cells and the draws of
// the plain copy.
TEST_F(ArchitectRoomsTest, CavernMatchesThePlainCopy) {
    struct bounds {
        int16_t minWidth, maxWidth, minHeight, maxHeight;
    };
    const bounds shapes[] = {
        {3, 12, 4, 8}, {3, 12, 15, 27}, {20, 27, 4, 8}, {50, 77, 20, 27}, {60, 50, 4, 8}};
    ownedGrid fast(7), plain(7);
    for (const bounds &b : shapes) {
        for (uint64_t seed = 1; seed <= 8; seed++) {
            seedLevel(seed, 9);
            designCavern(fast, b.minWidth, b.maxWidth, b.minHeight, b.maxHeight);
            const uint32_t fastDraws = randomNumbersGenerated;
            seedLevel(seed, 9);
            designCavernByTheBook(plain, b.minWidth, b.maxWidth, b.minHeight, b.maxHeight);
            EXPECT_EQ(randomNumbersGenerated, fastDraws)
                << "width " << b.maxWidth << " seed " << seed;
            EXPECT_EQ(gridDigest(fast), gridDigest(plain))
                << "width " << b.maxWidth << " seed " << seed;
        }
    }
}

TEST_F(ArchitectRoomsTest, CavernIsCentredAndWithinItsBounds) {
    ownedGrid room;
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedLevel(seed, 5);
        designCavern(room, 50, 77, 20, 27);
        int minX = MAP_WIDTH, maxX = -1, minY = MAP_HEIGHT, maxY = -1;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (room[x][y]) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        EXPECT_GE(maxX - minX + 1, 50) << "seed " << seed;
        EXPECT_GE(maxY - minY + 1, 20) << "seed " << seed;
        EXPECT_GE(minX, 1);
        EXPECT_LE(maxX, MAP_WIDTH - 2);
        EXPECT_GE(minY, 1);
        EXPECT_LE(maxY, MAP_HEIGHT - 2);
        EXPECT_EQ(regionCount(room), 1);
    }
}

// designRandomRoom with a corridor wanted draws rand_range(0, 3) and drops it before the
// corridor: the same room built by hand with that draw in between comes out the same.
TEST_F(ArchitectRoomsTest, RandomRoomDropsOneDrawBeforeItsCorridor) {
    const dungeonProfile small = onlyRoomType(2);
    ownedGrid room, byHand;
    for (uint64_t seed = 1; seed <= 30; seed++) {
        position sites[4], handSites[4];
        seedLevel(seed, 5);
        designRandomRoom(room, true, sites, small.roomWeights);
        const uint32_t draws = randomNumbersGenerated;

        seedLevel(seed, 5);
        designSmallRoom(byHand); // one weight: the type draw is a range of one, no draw
        chooseRandomDoorSites(byHand, handSites);
        rand_range(0, 3);
        attachHallwayTo(byHand, handSites);

        EXPECT_EQ(randomNumbersGenerated, draws);
        EXPECT_EQ(gridDigest(room), gridDigest(byHand)) << "seed " << seed;
        for (int dir = 0; dir < 4; dir++) {
            EXPECT_EQ(sites[dir], handSites[dir]) << "seed " << seed << " dir " << dir;
        }
        // A small room in the middle has a site on each side: 2 for the shape, 4 for the sites,
        // 1 dropped, 3 for the shuffle, 1 for the length and 1 for the turn.
        EXPECT_EQ(draws, 12u);
    }
}

TEST_F(ArchitectRoomsTest, RandomRoomWithoutDoorSitesDrawsOnlyItsShape) {
    const dungeonProfile small = onlyRoomType(2);
    ownedGrid room;
    designRandomRoom(room, true, nullptr, small.roomWeights);
    EXPECT_EQ(randomNumbersGenerated, 2u); // no sites, so no corridor and no dropped draw
}

TEST_F(ArchitectRoomsTest, RandomRoomWalksTheWeightsInOrder) {
    // Weights {0, 0, 3, 0, 0, 0, 0, 2}: draws 0 to 2 give the small room, 3 and 4 the entrance.
    dungeonProfile profile;
    profile.roomWeights[2] = 3;
    profile.roomWeights[7] = 2;
    ownedGrid room;
    int entrances = 0, smalls = 0;
    for (uint64_t seed = 1; seed <= 200; seed++) {
        seedLevel(seed, 5);
        designRandomRoom(room, false, nullptr, profile.roomWeights);
        if (countEqual(room, 1) == 140) {
            entrances++;
            EXPECT_EQ(randomNumbersGenerated, 1u);
        } else {
            smalls++;
            EXPECT_EQ(randomNumbersGenerated, 3u);
        }
    }
    EXPECT_GT(entrances, 50);
    EXPECT_GT(smalls, 90);
}

// ---------------------------------------------------------------------------------------------
// Door sites and corridors

TEST_F(ArchitectRoomsTest, DoorSiteFacesAwayFromTheOneFloorBesideIt) {
    ownedGrid map(0);
    map[10][10] = 1;
    map[20][10] = 1; // two floors with (20, 11) between them and (20, 12)
    map[20][12] = 1;
    map[1][5] = 1; // beside the left edge
    struct siteCase {
        int16_t x, y, direction;
    };
    const siteCase cases[] = {
        {10, 9, UP},  {10, 11, DOWN}, {9, 10, LEFT}, {11, 10, RIGHT}, {10, 10, -1},
        {11, 11, -1}, {20, 11, -1},   {0, 5, -1},    {1, 4, UP},      {2, 5, RIGHT},
    };
    for (const siteCase &c : cases) {
        EXPECT_EQ(directionOfDoorSite(map, c.x, c.y), c.direction) << c.x << "," << c.y;
    }
    map[30][10] = 2; // a doorway is not floor
    EXPECT_EQ(directionOfDoorSite(map, 30, 9), -1);
    map[40][10] = -1;
    EXPECT_EQ(directionOfDoorSite(map, 40, 10), -1);
}

TEST_F(ArchitectRoomsTest, DoorSitesNeedOpenRockInFrontAndMarksCount) {
    // (10, 5) faces left and is marked first; (10, 8) faces up, and its view ahead runs into that
    // mark though the room grid has rock there: only (11, 4) remains a site facing up.
    ownedGrid room(0);
    room[11][5] = 1;
    room[10][9] = 1;
    for (uint64_t seed = 1; seed <= 30; seed++) {
        seedLevel(seed, 5);
        position sites[4];
        chooseRandomDoorSites(room, sites);
        EXPECT_EQ(sites[UP], (position{11, 4})) << "seed " << seed;
        EXPECT_TRUE(sites[LEFT].y == 5 || sites[LEFT].y == 9);
    }
}

TEST_F(ArchitectRoomsTest, DoorSitesDrawOnlyForDirectionsThatHaveOne) {
    ownedGrid room(0);
    drawRectangleOnGrid(room, 30, 1, 5, 3, 1); // row 0 above it: no site faces up
    position sites[4];
    chooseRandomDoorSites(room, sites);
    EXPECT_EQ(sites[UP], NO_POSITION);
    EXPECT_EQ(sites[DOWN].y, 4);
    EXPECT_EQ(sites[LEFT].x, 29);
    EXPECT_EQ(sites[RIGHT].x, 35);
    EXPECT_EQ(randomNumbersGenerated, 3u);
}

// The plain form of chooseRandomDoorSites: every cell of a copy of the grid in scan order, each
// site marked with its direction plus 2 where ten cells of the copy ahead of it hold 0, then
// randomLocationInGrid for each direction's mark.
void doorSitesByTheBook(grid room, position sites[4]) {
    ownedGrid marked;
    copyGrid(marked, room);
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            const int16_t dir = directionOfDoorSite(room, i, j);
            if (marked[i][j] != 0 || dir == -1) {
                continue;
            }
            bool clear = true;
            for (int k = 1; k <= 10; k++) {
                const int x = i + nbDirs[dir][0] * k;
                const int y = j + nbDirs[dir][1] * k;
                if (!coordinatesAreInMap(x, y)) {
                    break;
                }
                clear = clear && marked[x][y] == 0;
            }
            if (clear) {
                marked[i][j] = (int16_t)(dir + 2);
            }
        }
    }
    for (int16_t dir = 0; dir < 4; dir++) {
        randomLocationInGrid(marked, &sites[dir].x, &sites[dir].y, (int16_t)(dir + 2));
    }
}

// Random rooms of scattered rectangles, some holding values other than 0 and 1, and the rooms
// the designers draw: the sites and the draws are those of the plain form.
TEST_F(ArchitectRoomsTest, DoorSitesMatchThePlainMarkingOfTheWholeGrid) {
    ownedGrid room;
    for (int trial = 0; trial < 400; trial++) {
        seedLevel((uint64_t)trial + 1, 5);
        fillGrid(room, 0);
        if (trial % 4 == 3) {
            const dungeonProfile any = dungeonProfileCatalog[DP_LEVEL_ROOMS];
            position first[4]; // with or without a corridor drawn from one of them
            designRandomRoom(room, trial % 8 == 3, first, any.roomWeights);
        } else {
            const int rectangles = rand_range(1, 6);
            for (int r = 0; r < rectangles; r++) {
                const int16_t x = (int16_t)rand_range(-2, MAP_WIDTH - 1);
                const int16_t y = (int16_t)rand_range(-2, MAP_HEIGHT - 1);
                const int16_t value = (int16_t)(trial % 4 == 2 ? rand_range(-1, 5) : 1);
                drawRectangleOnGrid(room, x, y, (int16_t)rand_range(1, 12),
                                    (int16_t)rand_range(1, 8), value);
            }
        }
        seedLevel(99, 5);
        position fast[4], plain[4];
        chooseRandomDoorSites(room, fast);
        const uint32_t fastDraws = randomNumbersGenerated;
        seedLevel(99, 5);
        doorSitesByTheBook(room, plain);
        EXPECT_EQ(randomNumbersGenerated, fastDraws) << "trial " << trial;
        for (int dir = 0; dir < 4; dir++) {
            EXPECT_EQ(fast[dir], plain[dir]) << "trial " << trial << " dir " << dir;
        }
    }
}

TEST_F(ArchitectRoomsTest, CorridorRunsFromItsSiteAndMovesTheSites) {
    for (uint64_t seed = 1; seed <= 40; seed++) {
        seedLevel(seed, 5);
        ownedGrid room(0);
        drawRectangleOnGrid(room, 40, 13, 3, 3, 1);
        position sites[4] = {NO_POSITION, NO_POSITION, NO_POSITION, {43, 14}};
        attachHallwayTo(room, sites);
        EXPECT_EQ(randomNumbersGenerated, 5u); // shuffle 3, length 1, turn 1
        int length = 0;
        while (room[43 + length][14] == 1) {
            length++;
        }
        EXPECT_GE(length, 5);
        EXPECT_LE(length, 15);
        EXPECT_EQ(countEqual(room, 1), 9 + length);
        EXPECT_EQ(sites[RIGHT], (position{(int16_t)(43 + length), 14}));
        EXPECT_EQ(sites[LEFT], NO_POSITION); // behind the end lies the corridor itself
        if (sites[UP].x != -1) {
            EXPECT_EQ(sites[UP], (position{(int16_t)(42 + length), 13}));
            EXPECT_EQ(sites[DOWN], (position{(int16_t)(42 + length), 15}));
        }
    }
}

TEST_F(ArchitectRoomsTest, CorridorNeedsRoomBeforeTheEdge) {
    ownedGrid room(0);
    drawRectangleOnGrid(room, 40, 6, 3, 3, 1);
    // Up from (41, 5) needs row 5 - 9 on the map; right from (70, 7) needs column 85.
    position sites[4] = {{41, 5}, NO_POSITION, NO_POSITION, {70, 7}};
    const uint64_t before = gridDigest(room);
    attachHallwayTo(room, sites);
    EXPECT_EQ(randomNumbersGenerated, 3u); // the shuffle only
    EXPECT_EQ(gridDigest(room), before);
    EXPECT_EQ(sites[UP], (position{41, 5}));
    EXPECT_EQ(sites[RIGHT], (position{70, 7}));
}

// ---------------------------------------------------------------------------------------------
// Fitting and inserting rooms

TEST_F(ArchitectRoomsTest, RoomFitsOnlyWithARockMarginOnTheMap) {
    ownedGrid room(0);
    drawRectangleOnGrid(room, 10, 10, 3, 2, 1);
    ownedGrid dungeon(0);
    dungeon[20][10] = 1;
    dungeon[5][20] = -1; // outside a machine: counts as rock
    struct fitCase {
        int16_t offsetX, offsetY;
        bool fits;
    };
    const fitCase cases[] = {
        {0, 0, true},   {6, 0, true},    {7, 0, false}, // the floor at column 20
        {-9, 0, true},  {-10, 0, false},                // the left edge
        {0, -9, true},  {0, -10, false}, {0, 16, true},
        {0, 17, false}, {-6, 10, true}, // over the -1 cell
    };
    for (const fitCase &c : cases) {
        EXPECT_EQ(roomFitsAt(dungeon, room, c.offsetX, c.offsetY), c.fits)
            << c.offsetX << "," << c.offsetY;
    }
}

TEST_F(ArchitectRoomsTest, InsertCopiesOnlyTheConnectedRoom) {
    ownedGrid room(0), dungeon(0);
    drawRectangleOnGrid(room, 10, 10, 3, 3, 1);
    room[20][20] = 1; // not connected
    dungeon[16][16] = 2;
    insertRoomAt(dungeon, room, 5, 5, 10, 9); // from the door site above the room
    EXPECT_EQ(dungeon[15][14], 1);            // the site itself
    EXPECT_EQ(countEqual(dungeon, 1), 1 + 8); // the doorway cell was kept
    EXPECT_EQ(dungeon[16][16], 2);
    EXPECT_EQ(dungeon[25][25], 0);
}

// The plain form of insertRoomAt: a walk from the first cell to its four neighbours.
void insertRoomByTheBook(grid dungeon, grid room, int offsetX, int offsetY, int x, int y) {
    if (!coordinatesAreInMap(x + offsetX, y + offsetY)) {
        return;
    }
    dungeon[x + offsetX][y + offsetY] = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int newX = x + nbDirs[dir][0];
        const int newY = y + nbDirs[dir][1];
        if (coordinatesAreInMap(newX, newY) && room[newX][newY] &&
            coordinatesAreInMap(newX + offsetX, newY + offsetY) &&
            dungeon[newX + offsetX][newY + offsetY] == 0) {
            insertRoomByTheBook(dungeon, room, offsetX, offsetY, newX, newY);
        }
    }
}

// Rooms of scattered rectangles copied at random offsets from random cells onto grids that
// already hold some cells: the cells copied are those of the plain walk.
TEST_F(ArchitectRoomsTest, InsertMatchesThePlainWalk) {
    ownedGrid room, fast, plain;
    for (int trial = 0; trial < 300; trial++) {
        fillGrid(room, 0);
        fillGrid(fast, 0);
        for (int r = rand_range(1, 5); r > 0; r--) {
            drawRectangleOnGrid(room, (int16_t)rand_range(0, MAP_WIDTH - 1),
                                (int16_t)rand_range(0, MAP_HEIGHT - 1), (int16_t)rand_range(1, 15),
                                (int16_t)rand_range(1, 10),
                                (int16_t)(r % 2 ? 1 : rand_range(-1, 3)));
        }
        for (int r = rand_range(0, 4); r > 0; r--) {
            drawRectangleOnGrid(fast, (int16_t)rand_range(0, MAP_WIDTH - 1),
                                (int16_t)rand_range(0, MAP_HEIGHT - 1), (int16_t)rand_range(1, 9),
                                (int16_t)rand_range(1, 6), (int16_t)rand_range(-1, 2));
        }
        copyGrid(plain, fast);
        const int16_t offsetX = (int16_t)rand_range(-MAP_WIDTH / 4, MAP_WIDTH / 4);
        const int16_t offsetY = (int16_t)rand_range(-MAP_HEIGHT / 4, MAP_HEIGHT / 4);
        // Mostly from a room cell, now and then from any cell, one off the grid included.
        int16_t x = (int16_t)rand_range(-1, MAP_WIDTH);
        int16_t y = (int16_t)rand_range(-1, MAP_HEIGHT);
        if (trial % 5 != 0) {
            randomLocationInGrid(room, &x, &y, 1);
        }
        insertRoomAt(fast, room, offsetX, offsetY, x, y);
        insertRoomByTheBook(plain, room, offsetX, offsetY, x, y);
        EXPECT_EQ(gridDigest(fast), gridDigest(plain)) << "trial " << trial;
    }
}

// The plain form of attachRooms, built on roomFitsAt cell by cell. The fast attaching must
// build the same rooms from the same draws.
void attachRoomsByTheBook(grid map, const dungeonProfile *profile, int16_t attempts,
                          int16_t maxRoomCount) {
    int16_t candidates[CELL_COUNT];
    fillSequentialList(candidates, CELL_COUNT);
    shuffleList(candidates, CELL_COUNT);
    if (attempts <= 0 || maxRoomCount <= 0) {
        return;
    }
    ownedGrid room;
    position sites[4];
    int built = 0;
    for (int attempt = 0; built < maxRoomCount && attempt < attempts; attempt++) {
        fillGrid(room, 0);
        const bool hallway = attempt < attempts - 4 ? rand_percent(profile->hallwayChance) : false;
        designRandomRoom(room, hallway, sites, profile->roomWeights);
        for (int i = 0; i < CELL_COUNT; i++) {
            const int16_t x = (int16_t)(candidates[i] / MAP_HEIGHT);
            const int16_t y = (int16_t)(candidates[i] % MAP_HEIGHT);
            const int16_t dir = directionOfDoorSite(map, x, y);
            if (dir == -1) {
                continue;
            }
            const position site = sites[oppositeDirection[dir]];
            if (site.x != -1 &&
                roomFitsAt(map, room, (int16_t)(x - site.x), (int16_t)(y - site.y))) {
                insertRoomAt(map, room, (int16_t)(x - site.x), (int16_t)(y - site.y), site.x,
                             site.y);
                map[x][y] = 2;
                built++;
                break;
            }
        }
    }
}

TEST_F(ArchitectRoomsTest, AttachingRoomsMatchesThePlainRoomByRoomTest) {
    for (int16_t depth : {1, 4, 13, 30}) {
        for (uint64_t seed = 1; seed <= 6; seed++) {
            dungeonProfile profile = dungeonProfileCatalog[DP_LEVEL_ROOMS];
            seedLevel(seed, depth);
            adjustDungeonProfileForDepth(&profile);
            ownedGrid fast(0), plain(0);
            designEntranceRoom(fast);
            designEntranceRoom(plain);

            attachRooms(fast, &profile, 35, 35);
            const uint32_t fastDraws = randomNumbersGenerated;
            seedLevel(seed, depth);
            attachRoomsByTheBook(plain, &profile, 35, 35);
            EXPECT_EQ(randomNumbersGenerated, fastDraws) << "depth " << depth << " seed " << seed;
            EXPECT_EQ(gridDigest(fast), gridDigest(plain)) << "depth " << depth << " seed " << seed;
        }
    }
}

TEST_F(ArchitectRoomsTest, AttachRoomsShufflesEvenWithNothingToDo) {
    const dungeonProfile profile = onlyRoomType(2);
    ownedGrid map(0);
    attachRooms(map, &profile, 0, 35);
    EXPECT_EQ(randomNumbersGenerated, 2290u);
    seedLevel(7, 5);
    attachRooms(map, &profile, 35, 0);
    EXPECT_EQ(randomNumbersGenerated, 2290u);
    EXPECT_EQ(countEqual(map, 0), CELL_COUNT);
}

TEST_F(ArchitectRoomsTest, NoCorridorIsDrawnForInTheLastFourAttempts) {
    // With four attempts every one is among the last four: a hallway chance of 100 and one of
    // 0 make the same draws and the same rooms.
    for (uint64_t seed = 1; seed <= 10; seed++) {
        ownedGrid always(0), never(0);
        designEntranceRoom(always);
        designEntranceRoom(never);
        const dungeonProfile withCorridors = onlyRoomType(2, 100);
        const dungeonProfile without = onlyRoomType(2, 0);
        seedLevel(seed, 5);
        attachRooms(always, &withCorridors, 4, 4);
        const uint32_t draws = randomNumbersGenerated;
        seedLevel(seed, 5);
        attachRooms(never, &without, 4, 4);
        EXPECT_EQ(randomNumbersGenerated, draws);
        EXPECT_EQ(gridDigest(always), gridDigest(never));
    }
    // A fifth attempt draws for its corridor.
    ownedGrid always(0), never(0);
    designEntranceRoom(always);
    designEntranceRoom(never);
    const dungeonProfile withCorridors = onlyRoomType(2, 100);
    const dungeonProfile without = onlyRoomType(2, 0);
    seedLevel(3, 5);
    attachRooms(always, &withCorridors, 5, 5);
    const uint32_t draws = randomNumbersGenerated;
    seedLevel(3, 5);
    attachRooms(never, &without, 5, 5);
    EXPECT_NE(gridDigest(always), gridDigest(never));
    EXPECT_GT(draws, randomNumbersGenerated);
}

// ---------------------------------------------------------------------------------------------
// The carved dungeon

TEST_F(ArchitectRoomsTest, FirstRoomAtDepthOneIsTheEntranceRoom) {
    for (uint64_t seed = 1; seed <= 10; seed++) {
        seedLevel(seed, 1);
        ownedGrid map(0);
        carveDungeon(map);
        for (int x = 34; x < 42; x++) {
            for (int y = 17; y < 27; y++) {
                EXPECT_EQ(map[x][y], 1) << "seed " << seed;
            }
        }
        for (int x = 28; x < 48; x++) {
            EXPECT_EQ(map[x][26], 1);
        }
    }
}

// A carved grid holds only rock, floor and doorways, keeps the map's edge rock, is one
// connected whole, and every doorway joins floor on two opposite sides.
TEST_F(ArchitectRoomsTest, CarvedDungeonIsOneConnectedWholeInsideTheEdge) {
    for (int16_t depth : {1, 2, 7, 15, 26, 33, 40}) {
        for (uint64_t seed = 1; seed <= 12; seed++) {
            seedLevel(seed * 7919, depth);
            ownedGrid map(0);
            carveDungeon(map);
            int floors = 0, doorways = 0;
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    const int16_t v = map[x][y];
                    ASSERT_TRUE(v == 0 || v == 1 || v == 2);
                    if (x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1) {
                        EXPECT_EQ(v, 0) << x << "," << y;
                    }
                    floors += v == 1;
                    if (v == 2) {
                        doorways++;
                        const bool across = map[x - 1][y] && map[x + 1][y];
                        const bool along = map[x][y - 1] && map[x][y + 1];
                        EXPECT_TRUE(across || along) << "doorway " << x << "," << y;
                    }
                }
            }
            EXPECT_EQ(regionCount(map), 1) << "depth " << depth << " seed " << seed;
            EXPECT_GT(floors, 100);
            EXPECT_GT(doorways, 3);
        }
    }
}

// What a seed carves. These change only on purpose.
TEST_F(ArchitectRoomsTest, CarvedDungeonDigests) {
    struct digestCase {
        uint64_t seed;
        int16_t depth;
        uint64_t digest;
        uint32_t draws;
    };
    const digestCase cases[] = {
        {1, 1, 16267273560465078020ull, 6576},
        {12345, 4, 5959784261358239284ull, 7446},
        {987654321, 26, 7494028492500784260ull, 24693},
        {42, 40, 16198883319284146118ull, 26481},
    };
    for (const digestCase &c : cases) {
        seedLevel(c.seed, c.depth);
        ownedGrid map(0);
        carveDungeon(map);
        EXPECT_EQ(gridDigest(map), c.digest) << "seed " << c.seed << " depth " << c.depth;
        EXPECT_EQ(randomNumbersGenerated, c.draws) << "seed " << c.seed << " depth " << c.depth;
    }
}

} // namespace
