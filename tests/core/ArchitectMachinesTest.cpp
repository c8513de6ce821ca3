// Machines on small maps: a machine that fails leaves no trace, machine numbers, carriers and
// their items, origin searches, choice groups, repeated features, clearance, room interiors,
// door guards and key locations.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Architect.h"
#include "ArchitectMachines_local.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "support/ArchitectFixture.h"
#include "support/GenerationFixture.h"
#include "support/MapFixture.h"

namespace {

// The choice group test tells its three members apart by the tile found in the surface layer, so
// these values must stay different from each other and from TILE_NOTHING.
constexpr int32_t TILE_GRASSY_FUNGUS = 117; // surface tiles
constexpr int32_t TILE_WITHERED_FUNGUS = 118;
constexpr int32_t TILE_LUMINESCENT_FUNGUS = 120;
// The middle of the room that SetUp draws: columns 10 to 30 and rows 5 to 15 centre on (20, 10).
// Tests start machines here or a few columns to the right, so moving the room means moving these
// too.
constexpr int16_t ORIGIN_X = 20;
constexpr int16_t ORIGIN_Y = 10;

// Makes a blueprint whose smallest and largest size are the same, so the interior has exactly the
// given number of cells. Features are built in list order, which the failing tests use by putting
// the impossible feature last. Nothing here checks the length of the list against the room in
// features.
blueprint areaBlueprint(int16_t size, std::initializer_list<blueprintFeature> features) {
    blueprint bp = {.depths = {1, 40}, .sizeRange = {size, size}, .frequency = 0};
    for (const blueprintFeature &feature : features) {
        bp.features[bp.featureCount++] = feature;
    }
    return bp;
}

// Gives each test a fresh level with one open room in it. Tests that build several machines call
// clearMapToGranite and then SetUp themselves, in that order, because SetUp writes only the 231
// floor cells and clears nothing. Machine numbers run on through such a redraw, so a test that
// needs the number reads it just before each build.
class ArchitectMachinesTest : public ::testing::Test {
protected:
    architectFixture level;

    // A 21 by 11 room of floor with its top left corner at (10, 5).
    void SetUp() override {
        for (int y = 5; y < 16; y++) {
            drawMap(10, y, {"....................."});
        }
    }

    // Counts by machine number alone, whatever the cell's terrain or marks. Number 0 means no
    // machine, so asking for it would count the cells outside every machine.
    int cellsOfMachine(int16_t number) const {
        int count = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                count += pmap[x][y].machineId == number;
            }
        }
        return count;
    }
};

// Whether a feature may stand at a cell, as the plain rule asks it: one test after another in the
// order they are written.
bool blocksMovement(int x, int y) {
    return cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT);
}
bool blocksPaths(int x, int y) {
    return cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING);
}
// The reference that cellIsFeatureCandidate is checked against, kept free of shortcuts. The order
// of the tests is part of the rule, because some of them settle the answer at once and the later
// ones are then never asked. Both distance bounds are inclusive, and the distances are taken as
// given, even where the map has changed since they were measured.
bool plainFeatureCandidate(int16_t x, int16_t y, int16_t originX, int16_t originY,
                           const int16_t distanceBound[2], charGrid interior, charGrid occupied,
                           charGrid viewMap, grid distanceMap, int16_t machineNumber,
                           uint32_t featureFlags, uint32_t blueprintFlags) {
    // More than one arc of passable neighbours means the cell joins separate open stretches, as a
    // corridor cell does with its two ends; a feature there could stand in the way.
    if ((featureFlags & FEATURE_NOT_IN_PASSAGE) && passableArcCount(x, y) > 1) {
        return false;
    }
    if ((featureFlags & FEATURE_NOT_ON_EDGE) &&
        (x == 0 || x == MAP_WIDTH - 1 || y == 0 || y == MAP_HEIGHT - 1)) {
        return false;
    }
    // This settles the matter for an origin feature: an occupied cell, a cell out of view or a
    // distance out of bounds no longer counts. Only the passage and edge tests above can still
    // refuse the origin.
    if (featureFlags & FEATURE_AT_ORIGIN) {
        return x == originX && y == originY;
    }
    // A room's origin is its doorway, so it is kept free of features that do not ask for the
    // origin by flag.
    if ((blueprintFlags & BLUEPRINT_ROOM) && x == originX && y == originY) {
        return false;
    }
    if (occupied[x][y]) {
        return false;
    }
    if ((featureFlags & (FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_IN_OPEN_VIEW_OF_ORIGIN)) &&
        !viewMap[x][y]) {
        return false;
    }

    // A blocked cell has no useful distance of its own, so it takes one step more than its nearest
    // open side neighbour: with neighbours at 4 and 7 it counts as 5. With no open neighbour
    // nearer than 9999 it stays at 10000, which an upper bound of 10000 still accepts, while an
    // open cell at 30000 is refused.
    int16_t distance = 10000;
    if (!blocksMovement(x, y)) {
        distance = distanceMap[x][y];
    } else {
        for (int dir = 0; dir < 4; dir++) {
            const int nx = x + nbDirs[dir][0];
            const int ny = y + nbDirs[dir][1];
            if (coordinatesAreInMap(nx, ny) && !blocksMovement(nx, ny) &&
                distanceMap[nx][ny] + 1 < distance) {
                distance = (int16_t)(distanceMap[nx][ny] + 1);
            }
        }
    }
    if (distance < distanceBound[0] || distance > distanceBound[1]) {
        return false;
    }

    if (!(featureFlags & FEATURE_IN_WALLS)) {
        if (blocksMovement(x, y)) {
            return false;
        }
        // A feature that may stand anywhere skips the interior test altogether, but keeps out of
        // the cells of every machine, this one included.
        if (featureFlags & FEATURE_ANYWHERE_ON_LEVEL) {
            if (pmap[x][y].cellFlags & CELL_MACHINE_MASK) {
                return false;
            }
            // An item needs more than an open cell: the terrain must let items lie and walkers
            // pass, and the cell may be neither on a loop nor a chokepoint.
            if ((featureFlags & FEATURE_GENERATE_ITEM) &&
                (cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING | TERRAIN_BLOCKS_ITEMS) ||
                 (pmap[x][y].cellFlags & (CELL_ON_LOOP | CELL_CHOKEPOINT | CELL_MACHINE_MASK)))) {
                return false;
            }
            return true;
        }
        return interior[x][y];
    }

    // A wall feature wants a blocked cell outside the interior. A wall that already carries a
    // number is accepted only if the number is this machine's, so two machines never share a wall
    // cell.
    if (interior[x][y] || !blocksMovement(x, y) ||
        (pmap[x][y].machineId && pmap[x][y].machineId != machineNumber)) {
        return false;
    }
    // One good side neighbour is enough, and diagonal ones do not count. The origin does not serve
    // as the interior neighbour, so a wall that touches the interior only at the origin is
    // refused.
    for (int dir = 0; dir < 4; dir++) {
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (!coordinatesAreInMap(nx, ny)) {
            continue;
        }
        if (interior[nx][ny] && !(nx == originX && ny == originY)) {
            return true;
        }
        // With the anywhere flag the wall may instead face any passable cell that belongs to no
        // machine, however far that is from the interior.
        if ((featureFlags & FEATURE_ANYWHERE_ON_LEVEL) && !blocksPaths(nx, ny) &&
            pmap[nx][ny].machineId == 0) {
            return true;
        }
    }
    return false;
}

// Random terrain, marks, machine numbers, interiors, occupied and seen cells, distances and every
// mix of the flags the test reads: each cell is a candidate just when the plain rule says so.
TEST_F(ArchitectMachinesTest, FeatureCandidatesAreThePlainRules) {
    // Repeated entries set the odds: four of the eight are floor, so about half the cells are open
    // floor and walls often have open neighbours.
    const int32_t tiles[] = {TILE_FLOOR, TILE_FLOOR, TILE_WALL,        TILE_GRANITE,
                             TILE_DOOR,  TILE_FLOOR, TILE_SECRET_DOOR, TILE_FLOOR};
    const uint32_t featureBits[] = {FEATURE_NOT_IN_PASSAGE, FEATURE_NOT_ON_EDGE,
                                    FEATURE_AT_ORIGIN,      FEATURE_IN_VIEW_OF_ORIGIN,
                                    FEATURE_IN_WALLS,       FEATURE_ANYWHERE_ON_LEVEL,
                                    FEATURE_GENERATE_ITEM,  FEATURE_IN_OPEN_VIEW_OF_ORIGIN};
    const uint32_t cellBits[] = {CELL_IN_ROOM_MACHINE, CELL_IN_AREA_MACHINE, CELL_ON_LOOP,
                                 CELL_CHOKEPOINT};
    static charGrid interior, occupied, viewMap;
    ownedGrid distances;
    int candidates = 0;
    for (uint64_t seed = 1; seed <= 60; seed++) {
        seedRandomGenerator(seed);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                setTile(x, y, LAYER_DUNGEON, tiles[rand_range(0, 7)]);
                setTile(x, y, LAYER_LIQUID, rand_percent(10) ? TILE_DEEP_WATER : TILE_NOTHING);
                // The marks and the machine number are drawn apart, so a cell may carry a machine
                // mark without a number or a number without a mark. A candidate test that read one
                // in place of the other would be caught.
                pmap[x][y].cellFlags = rand_percent(30) ? cellBits[rand_range(0, 3)] : 0;
                pmap[x][y].machineId = (uint16_t)(rand_percent(20) ? rand_range(1, 3) : 0);
                interior[x][y] = rand_percent(40);
                occupied[x][y] = rand_percent(10);
                viewMap[x][y] = rand_percent(60);
                // Most distances lie between 0 and 40, around the bounds drawn below; the 30000
                // lies past every upper bound used here, the 10000 included.
                distances[x][y] = (int16_t)(rand_percent(5) ? 30000 : rand_range(0, 40));
            }
        }
        for (int round = 0; round < 40; round++) {
            uint32_t featureFlags = 0;
            for (const uint32_t bit : featureBits) {
                // The origin flag answers for a cell almost at once, so it is drawn less often: at
                // 10% about 36 of the 40 rounds still reach the tests of view, distance, walls and
                // interior.
                featureFlags |= rand_percent(bit == FEATURE_AT_ORIGIN ? 10 : 35) ? bit : 0;
            }
            const uint32_t blueprintFlags = rand_percent(50) ? (uint32_t)BLUEPRINT_ROOM : 0u;
            const int16_t originX = (int16_t)rand_range(0, MAP_WIDTH - 1);
            const int16_t originY = (int16_t)rand_range(0, MAP_HEIGHT - 1);
            const int16_t low = (int16_t)rand_range(0, 20);
            // Either a window of sixteen distances, such as 12 to 27 for a low of 12, or one open
            // to 10000, where blocked cells without a near open neighbour also pass.
            const int16_t bounds[2] = {low, (int16_t)(rand_percent(30) ? 10000 : low + 15)};
            const int16_t machineNumber = (int16_t)rand_range(1, 3);
            for (int16_t x = 0; x < MAP_WIDTH; x++) {
                for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                    const bool expected = plainFeatureCandidate(
                        x, y, originX, originY, bounds, interior, occupied, viewMap, distances,
                        machineNumber, featureFlags, blueprintFlags);
                    // An assertion, not an expectation: the first difference ends the test,
                    // instead of one message for each of the millions of comparisons.
                    ASSERT_EQ(cellIsFeatureCandidate(x, y, originX, originY, bounds, interior,
                                                     occupied, viewMap, distances, machineNumber,
                                                     featureFlags, blueprintFlags),
                              expected)
                        << "seed " << seed << " round " << round << " at " << x << "," << y;
                    candidates += expected;
                }
            }
        }
    }
    // Two functions that both refused everything would agree everywhere, so enough cells must
    // really have been accepted.
    EXPECT_GT(candidates, 10000);
}

// A feature in the walls that goes everywhere stands in every wall beside the interior but the
// origin: rooms with pillars, interiors of every size, the room's own walls among them.
TEST_F(ArchitectMachinesTest, AWallFeatureEverywhereStandsInEveryWallBesideTheInterior) {
    int walls = 0;
    for (uint64_t seed = 1; seed <= 30; seed++) {
        clearMapToGranite();
        // Redraws the room for this seed, since the last seed's pillars, torch walls and machine
        // numbers would otherwise still be on the map.
        SetUp();
        seedRandomGenerator(seed);
        for (int x = 10; x < 31; x++) {
            for (int y = 5; y < 16; y++) {
                // The origin stays open because the machine is started there; every other cell of
                // the room has a 15% chance to become a pillar.
                if ((x != ORIGIN_X || y != ORIGIN_Y) && rand_percent(15)) {
                    setTile(x, y, LAYER_DUNGEON, TILE_GRANITE);
                }
            }
        }
        const blueprint bp = areaBlueprint(
            (int16_t)rand_range(5, 200), {{.tileId = TILE_TORCH_WALL,
                                           .layer = LAYER_DUNGEON,
                                           .featureFlags = FEATURE_IN_WALLS | FEATURE_EVERYWHERE}});
        // Notes which cells were blocked before the build, because the expectation is about the
        // walls that stood there then and not about what the machine made of them.
        bool blocked[MAP_WIDTH][MAP_HEIGHT];
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                blocked[x][y] = blocksMovement(x, y);
            }
        }
        // Every try that gets as far as a number uses one up, even if the machine then fails, so
        // the coming number has to be read afresh for each seed.
        const int16_t number = (int16_t)(tavrin.lastMachineNumber + 1);
        if (!buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr)) {
            continue; // the interior would cut the room apart
        }
        // A wall holding a feature may carry the machine's number too, so the number alone does
        // not make a cell interior; it must also have been open before the build.
        const auto inInterior = [number, &blocked](int x, int y) {
            return coordinatesAreInMap(x, y) && !blocked[x][y] && pmap[x][y].machineId == number;
        };
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                bool beside = false;
                for (int dir = 0; dir < 4; dir++) {
                    const int nx = x + nbDirs[dir][0];
                    const int ny = y + nbDirs[dir][1];
                    // The origin belongs to the interior but does not count as a neighbour here,
                    // the same exception that plainFeatureCandidate makes.
                    beside = beside || (inInterior(nx, ny) && (nx != ORIGIN_X || ny != ORIGIN_Y));
                }
                const bool expected = blocked[x][y] && beside;
                // Compared both ways: a bare wall beside the interior fails, and so does a torch
                // wall anywhere else on the map.
                ASSERT_EQ(pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_TORCH_WALL, expected)
                    << "seed " << seed << " at " << x << "," << y;
                walls += expected;
            }
        }
    }
    // Seeds whose machine fails are skipped, so this makes sure that enough machines were built
    // for the loop above to have tested something.
    EXPECT_GT(walls, 300);
}

// A machine's distances from its origin decide every candidate as the full walk's do. On rough
// maps of floor, walls, water and doors, an interior of cells near a random origin (now and then
// with a cell the origin cannot reach): the interior's distances are the full walk's, any other
// cell is the full walk's or left unreached beyond the interior's farthest, and after random
// cells open and close, every cell is a candidate for every mix of flags and every pair of
// interior bounds just when it is one with the full walk's distances. With a feature that may
// stand anywhere, the distances are the full walk's.
TEST_F(ArchitectMachinesTest, MachineDistancesDecideCandidatesAsTheFullWalkDoes) {
    const int32_t tiles[] = {TILE_FLOOR, TILE_FLOOR,       TILE_FLOOR, TILE_WALL,
                             TILE_DOOR,  TILE_SECRET_DOOR, TILE_WALL,  TILE_FLOOR};
    const uint32_t featureBits[] = {FEATURE_NOT_IN_PASSAGE, FEATURE_NOT_ON_EDGE,
                                    FEATURE_IN_VIEW_OF_ORIGIN, FEATURE_IN_WALLS,
                                    FEATURE_GENERATE_ITEM};
    static charGrid interior, occupied, viewMap;
    ownedGrid full, measured;
    int cutShort = 0;
    int differing = 0;
    for (uint64_t seed = 1; seed <= 80; seed++) {
        seedRandomGenerator(seed);
        clearMapToGranite();
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                setTile(x, y, LAYER_DUNGEON, tiles[rand_range(0, 7)]);
                setTile(x, y, LAYER_LIQUID, rand_percent(8) ? TILE_DEEP_WATER : TILE_NOTHING);
            }
        }
        int16_t originX = 0, originY = 0;
        // The walk has to start on a passable cell, so cells are drawn until one is found; water
        // and walls are drawn again.
        do {
            originX = (int16_t)rand_range(1, MAP_WIDTH - 2);
            originY = (int16_t)rand_range(1, MAP_HEIGHT - 2);
        } while (cellHasTerrainFlag(originX, originY, TERRAIN_PATH_BLOCKING));
        calculateDistances(full, originX, originY, TERRAIN_PATH_BLOCKING, nullptr, true, true);
        const int16_t reach = (int16_t)rand_range(0, 25);
        int interiorSize = 0;
        int16_t farthest = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // Leaving out a fifth of the cells within reach gives interiors with holes, so
                // cells that are not interior also lie nearer to the origin than the farthest
                // interior cell.
                interior[x][y] = full[x][y] <= reach && rand_percent(80);
                if (seed % 7 == 0 && full[x][y] == UNREACHED && rand_percent(1)) {
                    interior[x][y] = true; // a cell the walk never reaches
                }
                if (interior[x][y]) {
                    interiorSize++;
                    farthest = full[x][y] > farthest ? full[x][y] : farthest;
                }
                occupied[x][y] = rand_percent(10);
                viewMap[x][y] = rand_percent(70);
            }
        }
        // The last argument says that no feature may stand anywhere on the level, which is what
        // lets the walk stop once it has covered the interior.
        measureMachineDistances(measured, originX, originY, interior, interiorSize, false);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (interior[x][y]) {
                    ASSERT_EQ(measured[x][y], full[x][y])
                        << "seed " << seed << " at " << x << "," << y;
                } else if (measured[x][y] != full[x][y]) {
                    // A cell outside the interior may differ in one way only. If the farthest
                    // interior cell is 12 steps off, a cell at 9 or 12 must read exactly that,
                    // while one at 20 may read 20 or UNREACHED.
                    ASSERT_EQ(measured[x][y], UNREACHED) << "seed " << seed;
                    ASSERT_GT(full[x][y], farthest) << "seed " << seed;
                    differing++;
                }
            }
        }
        // Counts the seeds whose measured walk left more cells unreached than the full one, to
        // prove further down that the shorter walk was really exercised.
        cutShort += countEqual(measured, UNREACHED) > countEqual(full, UNREACHED);

        // Features built since the walk open and close cells.
        for (int change = 0; change < 150; change++) {
            const int x = rand_range(1, MAP_WIDTH - 2);
            const int y = rand_range(1, MAP_HEIGHT - 2);
            setTile(x, y, LAYER_DUNGEON, rand_percent(50) ? TILE_WALL : TILE_FLOOR);
        }
        for (int round = 0; round < 30; round++) {
            uint32_t featureFlags = 0;
            for (const uint32_t bit : featureBits) {
                featureFlags |= rand_percent(35) ? bit : 0;
            }
            const uint32_t blueprintFlags = rand_percent(50) ? (uint32_t)BLUEPRINT_ROOM : 0u;
            // The bounds are 0 or within the interior's distances, or else 10000. With a farthest
            // of 12, a wall next to an outside cell at 20 counts as 21 by the full walk but as
            // 10000 if that cell was left unreached: an upper bound of 12 refuses both and one of
            // 10000 accepts both.
            const int16_t low = rand_percent(50) ? 0 : (int16_t)rand_range(0, farthest);
            const int16_t high = rand_percent(50) ? 10000 : (int16_t)rand_range(low, farthest);
            const int16_t bounds[2] = {low, high};
            for (int16_t x = 0; x < MAP_WIDTH; x++) {
                for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(
                        cellIsFeatureCandidate(x, y, originX, originY, bounds, interior, occupied,
                                               viewMap, measured, 1, featureFlags, blueprintFlags),
                        cellIsFeatureCandidate(x, y, originX, originY, bounds, interior, occupied,
                                               viewMap, full, 1, featureFlags, blueprintFlags))
                        << "seed " << seed << " round " << round << " at " << x << "," << y;
                }
            }
        }

        // The flag is now set, so outside cells matter and no cell may be left short. The full
        // walk is repeated as well, because its old distances describe the map before the 150
        // changes.
        measureMachineDistances(measured, originX, originY, interior, interiorSize, true);
        calculateDistances(full, originX, originY, TERRAIN_PATH_BLOCKING, nullptr, true, true);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(measured[x][y], full[x][y]) << "seed " << seed;
            }
        }
    }
    EXPECT_GT(cutShort, 20);     // many walks end early
    EXPECT_GT(differing, 10000); // and leave many cells unreached
}

TEST_F(ArchitectMachinesTest, AMachineWhoseLastFeatureFallsShortLeavesNoTrace) {
    // The potion and the two goblins are built before the carpet fails, so there is an item, there
    // are creatures and there are marked cells to take back. The carpet can have one instance at
    // most, and one is less than its minimum of two.
    const blueprint bp = areaBlueprint(
        20, {
                {.countRange = {1, 1},
                 .minimumCount = 1,
                 .itemCategories = POTION,
                 .featureFlags = FEATURE_GENERATE_ITEM},
                {.countRange = {2, 2}, .minimumCount = 2, .monsterKindId = MONSTER_GOBLIN},
                // Only the origin can take this one, and two are needed.
                {.tileId = TILE_CARPET,
                 .countRange = {2, 2},
                 .minimumCount = 2,
                 .featureFlags = FEATURE_AT_ORIGIN},
            });
    tavrin.lastMachineNumber = 4;
    const mapSnapshot before = snapshotMap();

    EXPECT_FALSE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    // Comparing with an empty list, instead of asking whether the list is empty, prints the
    // differences themselves when the test fails.
    EXPECT_EQ(differencesFrom(before), std::vector<std::string>{});
    EXPECT_TRUE(floorItemList().empty());
    EXPECT_TRUE(liveMonsters().empty());
    EXPECT_EQ(tavrin.lastMachineNumber, 5); // the number stays used
}

TEST_F(ArchitectMachinesTest, MachineNumbersStopAtTheirLimitInsteadOfWrapping) {
    const blueprint bp = areaBlueprint(10, {{.tileId = TILE_CARPET,
                                             .countRange = {1, 1},
                                             .minimumCount = 1,
                                             .featureFlags = FEATURE_AT_ORIGIN}});
    // One below the limit, so the first build takes the last number there is and the second finds
    // none left.
    tavrin.lastMachineNumber = MAX_MACHINE_NUMBER - 1;
    ASSERT_TRUE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    EXPECT_EQ(pmap[ORIGIN_X][ORIGIN_Y].machineId, MAX_MACHINE_NUMBER);

    // The second try gets a room as good as the first had, so only the spent numbers can make it
    // fail. The counter is not touched by the redraw.
    clearMapToGranite();
    SetUp();
    const mapSnapshot before = snapshotMap();
    EXPECT_FALSE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    EXPECT_EQ(tavrin.lastMachineNumber, MAX_MACHINE_NUMBER);
    EXPECT_TRUE(differencesFrom(before).empty());
}

TEST_F(ArchitectMachinesTest, EveryCarrierGetsItsOwnItem) {
    // The item flag together with the carrier flag puts each potion in a goblin's hands instead of
    // on the floor. The clearance of 2 keeps the three goblins on separate cells.
    const blueprint bp =
        areaBlueprint(60, {{.countRange = {3, 3},
                            .minimumCount = 3,
                            .itemCategories = POTION,
                            .monsterKindId = MONSTER_GOBLIN,
                            .clearance = 2,
                            .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_MONSTER_CARRIES_ITEM}});
    ASSERT_TRUE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    const std::vector<creature *> carriers = liveMonsters();
    ASSERT_EQ(carriers.size(), 3u);
    // A set of pointers keeps one entry per item, so three carriers sharing one potion would leave
    // a size of 1 and not 3.
    std::set<item *> items;
    for (const creature *monst : carriers) {
        ASSERT_NE(monst->carriedItem, nullptr);
        items.insert(monst->carriedItem);
        EXPECT_EQ(monst->machine, 1);
        // The first key location names the cell where the carrier stands, although the item itself
        // lies on no cell.
        EXPECT_EQ(monst->carriedItem->keyLocations[0].x, monst->location.x);
        EXPECT_EQ(monst->carriedItem->keyLocations[0].y, monst->location.y);
    }
    EXPECT_EQ(items.size(), 3u);
    EXPECT_TRUE(floorItemList().empty());
}

TEST_F(ArchitectMachinesTest, TheFirstCreatureLeadsTheOthersOfItsMachine) {
    // All three goblins come from one feature, so they are instances of the same horde-like group;
    // the first one made becomes the leader and the other two point to it.
    const blueprint bp = areaBlueprint(60, {{.countRange = {3, 3},
                                             .minimumCount = 3,
                                             .monsterKindId = MONSTER_GOBLIN,
                                             .clearance = 2,
                                             .featureFlags = FEATURE_MONSTER_ASLEEP}});
    ASSERT_TRUE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    const std::vector<creature *> made = liveMonsters();
    ASSERT_EQ(made.size(), 3u);
    creature *head = made.back(); // made first, so last in the list
    EXPECT_TRUE(head->bookkeepingFlags & MARK_LEADER);
    for (const creature *monst : made) {
        EXPECT_EQ(monst->state, STATE_SLEEPING);
        // The mark of a new creature must be gone once the machine has taken it in, for the leader
        // and for the followers alike.
        EXPECT_FALSE(monst->bookkeepingFlags & MARK_JUST_SPAWNED);
        if (monst != head) {
            EXPECT_TRUE(monst->bookkeepingFlags & MARK_FOLLOWER);
            EXPECT_EQ(monst->leader, head);
        }
    }
}

TEST_F(ArchitectMachinesTest, DormantCreaturesWaitHuntingAndGoWithAFailedMachine) {
    const blueprint dormant = areaBlueprint(40, {{.countRange = {2, 2},
                                                  .minimumCount = 2,
                                                  .monsterKindId = MONSTER_GOBLIN,
                                                  .clearance = 2,
                                                  .featureFlags = FEATURE_MONSTERS_DORMANT}});
    ASSERT_TRUE(
        buildAMachineFromBlueprint(&dormant, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    // Dormant creatures are kept in a list of their own and not among the live ones; the map shows
    // them by CELL_HAS_DORMANT.
    EXPECT_TRUE(liveMonsters().empty());
    int sleepers = 0;
    for (creatureListNode *node = dormantMonsters->head; node; node = node->next) {
        const creature *monst = node->monst;
        EXPECT_EQ(monst->state, STATE_HUNTING);
        EXPECT_TRUE(pmap[monst->location.x][monst->location.y].cellFlags & CELL_HAS_DORMANT);
        sleepers++;
    }
    EXPECT_EQ(sleepers, 2);

    // The failing machine first makes two dormant goblins of its own and then falls short on the
    // carpet, so taking it back has to tell its own two from the two that were already there.
    blueprint failing = dormant;
    failing.features[failing.featureCount++] = {.tileId = TILE_CARPET,
                                                .countRange = {2, 2},
                                                .minimumCount = 2,
                                                .featureFlags = FEATURE_AT_ORIGIN};
    const mapSnapshot before = snapshotMap();
    EXPECT_FALSE(
        buildAMachineFromBlueprint(&failing, ORIGIN_X + 5, ORIGIN_Y, nullptr, nullptr, nullptr));
    EXPECT_TRUE(differencesFrom(before).empty());
    int alive = 0;
    for (creatureListNode *node = dormantMonsters->head; node; node = node->next) {
        // A removed creature may still be in the list with its death mark, so only the unmarked
        // ones are counted.
        alive += !(node->monst->bookkeepingFlags & MARK_DIED);
    }
    EXPECT_EQ(alive, 2); // the first machine's, untouched
}

TEST_F(ArchitectMachinesTest, MoreItemsOrCreaturesThanAMachineTracksGiveItUp) {
    // 220 instances, one on every cell: more than the machine's lists hold.
    const blueprintFeature overflowing[] = {
        {.itemCategories = FOOD, .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_EVERYWHERE},
        {.monsterKindId = MONSTER_GOBLIN, .featureFlags = FEATURE_EVERYWHERE},
    };
    for (const blueprintFeature &feature : overflowing) {
        clearMapToGranite();
        SetUp();
        const blueprint bp = areaBlueprint(220, {feature});
        const mapSnapshot before = snapshotMap();
        EXPECT_FALSE(
            buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
        EXPECT_TRUE(differencesFrom(before).empty());
        EXPECT_TRUE(floorItemList().empty());
        EXPECT_TRUE(liveMonsters().empty());
    }
    // At the limit itself the machine stands.
    clearMapToGranite();
    SetUp();
    // One food item for each interior cell, and exactly as many cells as there are slots. This and
    // the case of 220 hold the limit from both sides: a full list is fine, one entry more is not.
    const blueprint full = areaBlueprint(
        MACHINE_SLOT_COUNT,
        {{.itemCategories = FOOD, .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_EVERYWHERE}});
    EXPECT_TRUE(buildAMachineFromBlueprint(&full, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    EXPECT_EQ(floorItemList().size(), (size_t)MACHINE_SLOT_COUNT);
}

TEST_F(ArchitectMachinesTest, AMachineTakesInOnlyTheCreaturesItMade) {
    // A minion of a horde made earlier still carries its mark until its first turn.
    creature *minion = level.addMonster(12, 6);
    minion->bookkeepingFlags |= MARK_JUST_SPAWNED;
    const blueprint builds =
        areaBlueprint(20, {{.countRange = {1, 1},
                            .minimumCount = 1,
                            .monsterKindId = MONSTER_GOBLIN,
                            .featureFlags = FEATURE_MONSTER_ASLEEP | FEATURE_AT_ORIGIN}});
    ASSERT_TRUE(buildAMachineFromBlueprint(&builds, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    // The machine puts its own goblin to sleep, so a minion taken in by mistake would show the
    // machine's number, the sleeping state or the missing mark.
    EXPECT_EQ(minion->machine, 0);
    EXPECT_EQ(minion->state, STATE_HUNTING);
    EXPECT_TRUE(minion->bookkeepingFlags & MARK_JUST_SPAWNED);

    blueprint failing = builds;
    failing.features[failing.featureCount++] = {.tileId = TILE_CARPET,
                                                .countRange = {2, 2},
                                                .minimumCount = 2,
                                                .featureFlags = FEATURE_AT_ORIGIN};
    // The same minion must also outlive a machine that fails, since undoing it removes creatures.
    EXPECT_FALSE(
        buildAMachineFromBlueprint(&failing, ORIGIN_X + 6, ORIGIN_Y, nullptr, nullptr, nullptr));
    EXPECT_FALSE(minion->bookkeepingFlags & MARK_DIED);
}

TEST_F(ArchitectMachinesTest, AFailedOriginSearchFailsTheTryWithoutDrawingItsSize) {
    clearMapToGranite(); // nowhere to start
    const blueprint bp = areaBlueprint(10, {});
    const uint32_t before = randomNumbersGenerated;
    // The origin of -1, -1 leaves the machine to look for a place itself. On granite each search
    // runs to its end.
    EXPECT_FALSE(buildAMachineFromBlueprint(&bp, -1, -1, nullptr, nullptr, nullptr));
    // Nine attempts of one try each, every search spending its 1000 draws.
    EXPECT_EQ(randomNumbersGenerated - before, 9u * 1000u);
    // No number is used up here, unlike in a machine that fails on its features: the try ends
    // before it gets that far.
    EXPECT_EQ(tavrin.lastMachineNumber, 0);
}

TEST_F(ArchitectMachinesTest, AChoiceGroupBuildsExactlyOneOfItsMembers) {
    const blueprint bp =
        areaBlueprint(10, {
                              {.tileId = TILE_GRASSY_FUNGUS,
                               .layer = LAYER_SURFACE,
                               .countRange = {1, 1},
                               .featureFlags = FEATURE_AT_ORIGIN | FEATURE_CHOICE_GROUP_1},
                              {.tileId = TILE_WITHERED_FUNGUS,
                               .layer = LAYER_SURFACE,
                               .countRange = {1, 1},
                               .featureFlags = FEATURE_AT_ORIGIN | FEATURE_CHOICE_GROUP_1},
                              {.tileId = TILE_LUMINESCENT_FUNGUS,
                               .layer = LAYER_SURFACE,
                               .countRange = {1, 1},
                               .featureFlags = FEATURE_AT_ORIGIN | FEATURE_CHOICE_GROUP_1},
                          });
    std::set<int32_t> seen;
    // The room is the same each time and only the seed changes, so more than one kind of fungus
    // among the twelve machines shows that the choice is drawn and not fixed.
    for (uint64_t seed = 1; seed <= 12; seed++) {
        clearMapToGranite();
        SetUp();
        seedRandomGenerator(seed);
        ASSERT_TRUE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
        int fungi = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // Looks at the whole map, so a member built away from the origin would be noticed
                // too.
                fungi += pmap[x][y].terrainLayers[LAYER_SURFACE] != TILE_NOTHING;
            }
        }
        EXPECT_EQ(fungi, 1);
        seen.insert(pmap[ORIGIN_X][ORIGIN_Y].terrainLayers[LAYER_SURFACE]);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(ArchitectMachinesTest, AChoiceGroupDrawsOnceBeforeAnyFeatureAndNoGroupDrawsNothing) {
    const blueprintFeature member = {.tileId = TILE_GRASSY_FUNGUS,
                                     .layer = LAYER_SURFACE,
                                     .countRange = {1, 1},
                                     .featureFlags = FEATURE_AT_ORIGIN | FEATURE_CHOICE_GROUP_1};
    blueprintFeature loner = member;
    loner.featureFlags = FEATURE_AT_ORIGIN;
    struct drawCase {
        blueprint bp;
        uint32_t draws;
    };
    // The size is fixed and every count too, so the draws are the two shuffles of the
    // interior's search (78 + 28), and one for the group when it has members.
    const drawCase cases[] = {
        {areaBlueprint(10, {member, member, member}), 78 + 28 + 1},
        {areaBlueprint(10, {loner, loner, loner}), 78 + 28},
    };
    for (const drawCase &c : cases) {
        clearMapToGranite();
        SetUp();
        // The redraw above does not reset the counter, so each case is measured as a difference.
        const uint32_t before = randomNumbersGenerated;
        ASSERT_TRUE(
            buildAMachineFromBlueprint(&c.bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
        EXPECT_EQ(randomNumbersGenerated - before, c.draws);
    }
}

TEST_F(ArchitectMachinesTest, AnItemThatIsAlwaysRejectedIsKeptAfterTheLastRegeneration) {
    // No potion carries a runic, so every potion is rejected: the 1001st is kept.
    const blueprint bp = areaBlueprint(
        10, {{.countRange = {1, 1},
              .minimumCount = 1,
              .itemCategories = POTION,
              .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_REQUIRE_RUNIC | FEATURE_AT_ORIGIN}});
    // The build must end and succeed although no potion can ever meet the demand; without a limit
    // on the new tries it would never return.
    ASSERT_TRUE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    const std::vector<item *> items = floorItemList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->category, POTION);
    EXPECT_FALSE(items[0]->flags & ITEM_RUNIC);
    EXPECT_TRUE(items[0]->location == (position{ORIGIN_X, ORIGIN_Y}));
}

TEST_F(ArchitectMachinesTest, ARepeatingFeatureFillsItsAreaAndEndsWhateverItsClearance) {
    // The four pairs include the two that could keep a repeat going: a clearance of 0, which
    // closes no cell around an instance, and a minimum of 0, which a pass that builds nothing
    // still meets.
    for (const int16_t clearance : {0, 1}) {
        for (const int16_t minimum : {0, 1}) {
            clearMapToGranite();
            SetUp();
            const blueprint bp =
                areaBlueprint(30, {{.tileId = TILE_GRASSY_FUNGUS,
                                    .layer = LAYER_SURFACE,
                                    .countRange = {1, 1},
                                    .minimumCount = minimum,
                                    .clearance = clearance,
                                    .featureFlags = FEATURE_REPEAT_WHILE_MINIMUM}});
            const int16_t number = (int16_t)(tavrin.lastMachineNumber + 1);
            ASSERT_TRUE(
                buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
            int covered = 0;
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    if (pmap[x][y].machineId == number) {
                        EXPECT_EQ(pmap[x][y].terrainLayers[LAYER_SURFACE], TILE_GRASSY_FUNGUS);
                        covered++;
                    }
                }
            }
            // The count is the blueprint's size, and each of these cells was seen to carry the
            // fungus, so the repeat left no gap and did not stop early.
            EXPECT_EQ(covered, 30) << "clearance " << clearance << ", minimum " << minimum;
        }
    }
}

TEST_F(ArchitectMachinesTest, InstancesKeepTheirClearanceFromEachOther) {
    // Eight are wanted but one is enough for the machine to stand, so fewer may be built when
    // clearances use up the area; for that reason only more than one instance is required below.
    const blueprint bp = areaBlueprint(100, {{.tileId = TILE_GRASSY_FUNGUS,
                                              .layer = LAYER_SURFACE,
                                              .countRange = {8, 8},
                                              .minimumCount = 1,
                                              .clearance = 3}});
    ASSERT_TRUE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    std::vector<position> instances;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].terrainLayers[LAYER_SURFACE] == TILE_GRASSY_FUNGUS) {
                instances.push_back({x, y});
            }
        }
    }
    ASSERT_GT(instances.size(), 1u);
    // Every pair is compared once, whatever the order of building: the clearance has to hold
    // against all earlier instances and not just the last.
    for (size_t a = 0; a < instances.size(); a++) {
        for (size_t b = a + 1; b < instances.size(); b++) {
            EXPECT_GE(
                distanceBetween(instances[a].x, instances[a].y, instances[b].x, instances[b].y), 3);
        }
    }
}

TEST_F(ArchitectMachinesTest, AnAreaInteriorIsMarkedAndItsSecretDoorsOpen) {
    // The door stands one step from the origin, so an interior of twelve cells is sure to take it
    // in.
    setTile(ORIGIN_X + 1, ORIGIN_Y, LAYER_DUNGEON, TILE_SECRET_DOOR);
    const blueprint bp = areaBlueprint(12, {});
    ASSERT_TRUE(buildAMachineFromBlueprint(&bp, ORIGIN_X, ORIGIN_Y, nullptr, nullptr, nullptr));
    EXPECT_EQ(cellsOfMachine(1), 12);
    EXPECT_TRUE(pmap[ORIGIN_X][ORIGIN_Y].cellFlags & CELL_IN_AREA_MACHINE);
    EXPECT_EQ(pmap[ORIGIN_X + 1][ORIGIN_Y].terrainLayers[LAYER_DUNGEON], TILE_DOOR);
}

TEST_F(ArchitectMachinesTest, ARoomInteriorIsTheAreaBehindItsDoor) {
    clearMapToGranite();
    drawMap(10, 5,
            {
                "#########",
                "#.......#",
                "#.......#",
                "####+####",
            });
    for (int y = 9; y < 16; y++) {
        drawMap(5, y, {"..............................."});
    }
    // Has to come after the map is drawn and before the interior is grown: it sets the entrance
    // marks, and the interior is found from its results.
    analyzeMap(true);
    ASSERT_TRUE(pmap[14][8].cellFlags & CELL_ENTRANCE_SITE);
    charGrid interior = {};
    EXPECT_TRUE(addTileToMachineInteriorAndIterate(interior, 14, 8));
    // Two rows of seven floor cells and the door itself make 15. The hall cell in front of the
    // door at (14, 9) stays out.
    EXPECT_EQ(countMarked(interior), 15);
    EXPECT_TRUE(interior[11][6]);
    EXPECT_FALSE(interior[14][9]);

    // An item behind the door spoils it.
    pmap[12][7].cellFlags |= CELL_HAS_ITEM;
    // A fresh grid, because the first one still holds the 15 cells of the search that succeeded.
    charGrid again = {};
    EXPECT_FALSE(addTileToMachineInteriorAndIterate(again, 14, 8));
}

TEST_F(ArchitectMachinesTest, ADoorGuardRemembersTheVaultItGuards) {
    clearMapToGranite();
    tavrin.currentDepth = 3;
    // A vault of two rooms with doorways onto a hall.
    drawMap(10, 5,
            {
                "#######",
                "#.....#",
                "#.....#",
                "###.###",
            });
    for (int y = 9; y < 16; y++) {
        drawMap(5, y, {"..............................."});
    }
    const blueprint parent = areaBlueprint(
        10, {{.countRange = {1, 1},
              .minimumCount = 1,
              .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK}});
    // The vault thus becomes machine 3 and its vestibule, built from within it, gets a higher
    // number.
    tavrin.lastMachineNumber = 2;
    ASSERT_TRUE(buildAMachineFromBlueprint(&parent, 13, 8, nullptr, nullptr, nullptr));
    // The doorway was the vault's origin, but the vestibule built there leaves its own number on
    // the cell, which is how the test learns it.
    const int16_t vestibule = (int16_t)pmap[13][8].machineId;
    ASSERT_GT(vestibule, 3);
    EXPECT_EQ(guardedVaultNumber(vestibule), 3);
    // The vault itself guards nothing, and 0 is the answer for that.
    EXPECT_EQ(guardedVaultNumber(3), 0);
}

// Every cell of the map, closed alone, is judged by the quick test as the map analysis judges
// it; the cells that split the level are counted into *splitting.
void expectEveryCellJudgedAsTheAnalysisJudgesIt(uint64_t seed, int *splitting) {
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            // A new, empty blocking map for every cell, so that exactly one cell is closed at a
            // time.
            charGrid one = {};
            one[x][y] = 1;
            const bool expected = levelIsDisconnectedWithBlockingMap(one, false) != 0;
            // A failed assertion leaves only this helper, so callers wrap the call in
            // ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_EQ(cellBlockingDisconnectsLevel(x, y), expected)
                << "seed " << seed << " at " << x << ", " << y;
            *splitting += expected;
        }
    }
}

// The quick test of one closed cell agrees with the map analysis on every cell of rough maps
// of floor, walls, water and doors, open ones and ones walled into narrow ways and pockets.
TEST(MachineConnectivityTest, OneClosedCellIsJudgedAsTheAnalysisJudgesIt) {
    architectFixture level;
    const int32_t tiles[] = {TILE_FLOOR,      TILE_FLOOR, TILE_FLOOR,       TILE_WALL,
                             TILE_DEEP_WATER, TILE_DOOR,  TILE_SECRET_DOOR, TILE_LOCKED_DOOR,
                             TILE_WALL,       TILE_WALL,  TILE_WALL,        TILE_WALL};
    int splitting = 0;
    for (uint64_t seed = 1; seed <= 10; seed++) {
        seedRandomGenerator(seed);
        clearMapToGranite();
        // Seeds 1 to 5 draw from the first eight entries, where one is a wall; seeds 6 to 10 draw
        // from all twelve, where five are, which closes the map into narrow ways and pockets.
        const int32_t tileCount = seed <= 5 ? 8 : 12;
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                const int32_t tile = tiles[rand_range(0, tileCount - 1)];
                // Deep water belongs in the liquid layer and needs a floor beneath it, so this one
                // entry sets two layers.
                if (tile == TILE_DEEP_WATER) {
                    setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
                    setTile(x, y, LAYER_LIQUID, TILE_DEEP_WATER);
                } else {
                    setTile(x, y, LAYER_DUNGEON, tile);
                }
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectEveryCellJudgedAsTheAnalysisJudgesIt(seed, &splitting));
    }
    EXPECT_GT(splitting, 100); // the maps hold both kinds of cell
}

// The same on the terrain of generated levels, where most cells open onto one large area.
TEST(MachineConnectivityTest, OneClosedCellOnGeneratedTerrainIsJudgedAsTheAnalysisJudgesIt) {
    int splitting = 0;
    for (uint64_t seed = 1; seed <= 4; seed++) {
        const int16_t depth = (int16_t)(seed * 9);
        // The fixture is made anew for each seed, at depths 9, 18, 27 and 36, so nothing of one
        // level reaches the next.
        architectFixture level(depth, seed);
        seedLevel(seed, depth);
        digTerrainStages();
        ASSERT_NO_FATAL_FAILURE(expectEveryCellJudgedAsTheAnalysisJudgesIt(seed, &splitting));
    }
    EXPECT_GT(splitting, 20); // doors and narrow ways split the levels
}

// While the map is held, the cells after the first are judged from one kept walk of the open
// cells: the same answers on rough maps and on generated terrain, and again after random cells
// open and close and the holder says so.
TEST(MachineConnectivityTest, OneClosedCellOfAHeldMapIsJudgedAsTheAnalysisJudgesIt) {
    const int32_t tiles[] = {TILE_FLOOR, TILE_FLOOR, TILE_FLOOR,       TILE_WALL,
                             TILE_DOOR,  TILE_WALL,  TILE_SECRET_DOOR, TILE_WALL};
    int splitting = 0;
    for (uint64_t seed = 1; seed <= 6; seed++) {
        const int16_t depth = (int16_t)(seed * 6);
        architectFixture level(depth, seed);
        seedLevel(seed, depth);
        if (seed % 2 == 0) {
            digTerrainStages();
        } else {
            clearMapToGranite();
            for (int x = 1; x < MAP_WIDTH - 1; x++) {
                for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                    setTile(x, y, LAYER_DUNGEON, tiles[rand_range(0, 7)]);
                }
            }
        }
        // Declared once the terrain is finished and released at the end of each seed. While it
        // lives, every change of terrain must be followed by openMapChanged before the next
        // question.
        openMapHold hold;
        // The first round judges the map as it was made, the other three after 40 more random
        // changes each.
        for (int round = 0; round < 4; round++) {
            ASSERT_NO_FATAL_FAILURE(expectEveryCellJudgedAsTheAnalysisJudgesIt(seed, &splitting));
            for (int change = 0; change < 40; change++) {
                const int x = rand_range(1, MAP_WIDTH - 2);
                const int y = rand_range(1, MAP_HEIGHT - 2);
                setTile(x, y, LAYER_DUNGEON, rand_percent(50) ? TILE_WALL : TILE_FLOOR);
            }
            // Drops what was kept of the earlier map; without it the next round would be judged
            // from a walk of cells that have since opened or closed.
            openMapChanged();
        }
    }
    EXPECT_GT(splitting, 100);
}

TEST_F(ArchitectMachinesTest, InteriorFlagsClearDrainOpenAndWallOffTheInterior) {
    struct flagCase {
        uint32_t flags;
        int32_t deepCellLiquid;    // the interior cell that held deep water
        int32_t shallowCellLiquid; // the interior cell that held shallow water
        int32_t grassSurface;      // the interior cell that held fungus
        int32_t hazardOutside;     // the dungeon layer of the chasm cell beside the interior
    };
    // Each row differs from the first, which changes nothing. Clearing takes both liquids and the
    // fungus, making passable takes only the deep water, which blocks the way, draining takes both
    // liquids but leaves the fungus, and walling off alters only the cell outside.
    const flagCase cases[] = {
        {0, TILE_DEEP_WATER, TILE_SHALLOW_WATER, TILE_GRASSY_FUNGUS, TILE_FLOOR},
        {BLUEPRINT_CLEAR_INTERIOR, TILE_NOTHING, TILE_NOTHING, TILE_NOTHING, TILE_FLOOR},
        {BLUEPRINT_PASSABLE_INTERIOR, TILE_NOTHING, TILE_SHALLOW_WATER, TILE_GRASSY_FUNGUS,
         TILE_FLOOR},
        {BLUEPRINT_DRAIN_INTERIOR, TILE_NOTHING, TILE_NOTHING, TILE_GRASSY_FUNGUS, TILE_FLOOR},
        {BLUEPRINT_WALL_OFF_HAZARDS, TILE_DEEP_WATER, TILE_SHALLOW_WATER, TILE_GRASSY_FUNGUS,
         TILE_WALL},
    };
    for (const flagCase &c : cases) {
        clearMapToGranite();
        SetUp();
        charGrid interior = {};
        // Five cells in a row, 18 to 22, so the chasm at 23 touches the interior from outside. The
        // liquids and the fungus lie in three different cells, so each effect is seen by itself.
        for (int x = 18; x <= 22; x++) {
            interior[x][10] = true;
        }
        setTile(19, 10, LAYER_LIQUID, TILE_DEEP_WATER);
        setTile(20, 10, LAYER_LIQUID, TILE_SHALLOW_WATER);
        setTile(21, 10, LAYER_SURFACE, TILE_GRASSY_FUNGUS);
        setTile(23, 10, LAYER_LIQUID, TILE_CHASM); // a hazard beside the interior
        prepareInteriorWithMachineFlags(interior, 18, 10, c.flags, 0);
        EXPECT_EQ(pmap[19][10].terrainLayers[LAYER_LIQUID], c.deepCellLiquid) << c.flags;
        EXPECT_EQ(pmap[20][10].terrainLayers[LAYER_LIQUID], c.shallowCellLiquid) << c.flags;
        EXPECT_EQ(pmap[21][10].terrainLayers[LAYER_SURFACE], c.grassSurface) << c.flags;
        EXPECT_EQ(pmap[23][10].terrainLayers[LAYER_DUNGEON], c.hazardOutside) << c.flags;
    }
}

// An interior grown by distance takes the cells the plain rule takes: distance by distance from
// 0 to 999, each distance in the shuffled order, until the size is reached, and fails at the
// first cell taken with a failing flag. The distances include negative ones, ones at and past
// the limit and the unreached.
TEST_F(ArchitectMachinesTest, AnInteriorGrownByDistanceTakesThePlainRulesCells) {
    // Values on both sides of each limit: -1 is never taken while 0 is, and 999 is the last
    // distance taken while 1000 is not. The extremes would show a distance used as an index
    // without a check.
    const int16_t odd[] = {-32768, -1000, -1, 0, 998, 999, 1000, 1001, 31767, (int16_t)UNREACHED,
                           32767};
    grid distances = allocGrid();
    for (uint64_t seed = 1; seed <= 40; seed++) {
        seedRandomGenerator(seed);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const int roll = rand_range(0, 99);
                // Of a hundred cells about 40 get an ordinary distance, 20 one of the odd values
                // and 40 are unreached. Odd seeds crowd the distances into 0 to 12, so the
                // shuffled order decides much; even seeds spread them up to 1100, past the limit.
                distances[x][y] = roll < 40   ? (int16_t)rand_range(0, seed % 2 ? 12 : 1100)
                                  : roll < 60 ? odd[rand_range(0, 10)]
                                              : (int16_t)UNREACHED;
                // With 2% of the cells flagged, a growth of 100 cells meets one about 87 times in
                // 100, so both outcomes turn up among the seeds.
                pmap[x][y].cellFlags = rand_percent(2) ? (uint32_t)CELL_HAS_ITEM : 0u;
            }
        }
        const auto shuffledOrder = [](int16_t *order, int16_t count) {
            fillSequentialList(order, count);
            shuffleList(order, count);
        };
        int16_t columnOrder[MAP_WIDTH];
        int16_t rowOrder[MAP_HEIGHT];
        shuffledOrder(columnOrder, MAP_WIDTH);
        shuffledOrder(rowOrder, MAP_HEIGHT);
        const int16_t size = (int16_t)rand_range(1, 400);

        charGrid expected = {};
        bool expectedGrown = true;
        int taken = 0;
        // All three loops watch both stopping conditions, so growth ends at the very cell that
        // fills the size or carries the flag, and not at the end of its column or distance.
        for (int d = 0; d < 1000 && taken < size && expectedGrown; d++) {
            for (int i = 0; i < MAP_WIDTH && taken < size && expectedGrown; i++) {
                for (int j = 0; j < MAP_HEIGHT && taken < size && expectedGrown; j++) {
                    const int x = columnOrder[i];
                    const int y = rowOrder[j];
                    if (distances[x][y] == d) {
                        expected[x][y] = true;
                        taken++;
                        // The flagged cell is marked and counted before growth fails, and this
                        // holds even when it is the cell that would have reached the size.
                        expectedGrown = !(pmap[x][y].cellFlags & CELL_HAS_ITEM);
                    }
                }
            }
        }
        charGrid interior = {};
        ASSERT_EQ(
            growInteriorByDistance(interior, distances, columnOrder, rowOrder, size, CELL_HAS_ITEM),
            expectedGrown)
            << "seed " << seed;
        // Compares the grids byte by byte, so after a failed growth too the cells taken so far
        // must be the same, and a mark has to be stored as 1.
        ASSERT_EQ(memcmp(interior, expected, sizeof(charGrid)), 0) << "seed " << seed;
    }
    freeGrid(distances);
}

TEST_F(ArchitectMachinesTest, AnInteriorGrowsIntoAWallItNearlySurrounds) {
    clearMapToGranite();
    drawMap(10, 5,
            {
                "#.W.#", // the wall at (12, 5) has five open interior neighbours
                "#.+.#", // a door within the interior
                "#####",
            });
    // Marks the open cells and the door by hand; the wall at (12, 5) is left out, as it is the
    // cell expected to join.
    charGrid interior = {};
    for (const position p :
         {position{11, 5}, position{13, 5}, position{11, 6}, position{12, 6}, position{13, 6}}) {
        interior[p.x][p.y] = true;
    }
    // Opening (12, 5) gives (12, 4) above it a third interior neighbour, after (11, 5) and (13,
    // 5). That is still too few, so it turns from granite to plain wall and growth stops there.
    expandMachineInterior(interior, 4);
    EXPECT_TRUE(interior[12][5]);
    EXPECT_EQ(pmap[12][5].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
    EXPECT_EQ(pmap[12][4].terrainLayers[LAYER_DUNGEON], TILE_WALL); // granite beside it
    EXPECT_FALSE(interior[12][4]); // three open interior neighbours only
    EXPECT_FALSE(interior[12][7]);
    EXPECT_EQ(pmap[12][6].terrainLayers[LAYER_DUNGEON], TILE_FLOOR); // the door is gone
}

TEST(MachineKeysTest, KeyLocationsFillTheFirstFreeEntryUntilNoneIsLeft) {
    item key;
    addLocationToKey(&key, 5, 6, true);
    // Uses the next entry and not the first one, although it sets a machine number instead of a
    // cell: both calls share the same list of entries.
    addMachineNumberToKey(&key, 9, false);
    EXPECT_EQ(key.keyLocations[0].x, 5);
    EXPECT_EQ(key.keyLocations[0].y, 6);
    EXPECT_TRUE(key.keyLocations[0].consumedHere);
    EXPECT_EQ(key.keyLocations[1].machine, 9);
    EXPECT_FALSE(key.keyLocations[1].consumedHere);
    // Fills every entry that is left. The column 10 + i tells which entry was written, so the last
    // one must afterwards still hold 10 + KEY_LOCATION_COUNT - 1.
    for (int i = 2; i < KEY_LOCATION_COUNT; i++) {
        addLocationToKey(&key, (int16_t)(10 + i), 1, false);
    }
    addMachineNumberToKey(&key, 77, true); // no room: nothing changes
    EXPECT_EQ(key.keyLocations[KEY_LOCATION_COUNT - 1].x, 10 + KEY_LOCATION_COUNT - 1);
    EXPECT_EQ(key.keyLocations[KEY_LOCATION_COUNT - 1].machine, 0);
}

TEST(MachineKeysTest, DuplicatesShareCategoryAndKind) {
    item first = {.category = POTION, .kind = 3};
    item other = {.category = POTION, .kind = 4};
    item *list[] = {&first, &other};
    const item same = {.category = POTION, .kind = 4};
    const item scroll = {.category = SCROLL, .kind = 4};
    EXPECT_TRUE(itemIsADuplicate(&same, list, 2));
    // With a length of 1 only the first item, of kind 3, is compared; the match in second place
    // must not be seen.
    EXPECT_FALSE(itemIsADuplicate(&same, list, 1));
    EXPECT_FALSE(itemIsADuplicate(&scroll, list, 2));
}

// Blueprints the catalog relies on can end: every repeating feature keeps a clearance.
TEST(BlueprintCatalogTest, RepeatingFeaturesKeepAClearance) {
    // Row 0 is left out. Both values are required to be at least 1: a clearance makes each
    // instance use up cells, and a minimum lets a pass that builds nothing end the repeat.
    for (int row = 1; row < NUMBER_BLUEPRINTS; row++) {
        const blueprint &bp = blueprintCatalog[row];
        for (int f = 0; f < bp.featureCount; f++) {
            if (bp.features[f].featureFlags & FEATURE_REPEAT_WHILE_MINIMUM) {
                EXPECT_GE(bp.features[f].clearance, 1) << "row " << row << " slot " << f;
                EXPECT_GE(bp.features[f].minimumCount, 1) << "row " << row << " slot " << f;
            }
        }
    }
}

} // namespace

// The analysis kept for room machines is the analysis of the map as it is: after random layers
// of random cells change, and after changed cells are put back, its choke map and cell flags are
// those a fresh analysis finds.
TEST(MachineAnalysisTest, TheKeptAnalysisIsTheAnalysisOfTheMapAsItIs) {
    for (uint64_t seed = 1; seed <= 4; seed++) {
        const int16_t depth = (int16_t)(seed * 9);
        architectFixture level(depth, seed);
        seedLevel(seed, depth);
        digTerrainStages();
        for (int round = 0; round < 12; round++) {
            const int x = rand_range(1, MAP_WIDTH - 2);
            const int y = rand_range(1, MAP_HEIGHT - 2);
            const int layer = rand_range(0, NUMBER_TERRAIN_LAYERS - 1);
            const int32_t before = pmap[x][y].terrainLayers[layer];
            // Rounds 0, 3, 6 and 9 change nothing, which tests that results kept from an unchanged
            // map are still right.
            if (round % 3 != 0) {
                // A dungeon cell is switched between wall and floor, which can open or cut a way;
                // in the other layers any tile may appear, whether it blocks or not.
                pmap[x][y].terrainLayers[layer] =
                    layer == LAYER_DUNGEON ? (before == TILE_WALL ? TILE_FLOOR : TILE_WALL)
                                           : rand_range(0, NUMBER_TILETYPES - 1);
            }
            // The first pass looks at the changed map, the second at the map with the old tile
            // back in place.
            for (int pass = 0; pass < 2; pass++) {
                analyzeMapUnlessUnchanged();
                // The results are copied out first, because the fresh analysis below writes its
                // own into the same choke map and cell flags.
                std::vector<int16_t> kept;
                std::vector<uint32_t> keptFlags;
                for (int i = 0; i < MAP_WIDTH; i++) {
                    for (int j = 0; j < MAP_HEIGHT; j++) {
                        kept.push_back(chokeMap[i][j]);
                        keptFlags.push_back(pmap[i][j].cellFlags);
                    }
                }
                analyzeMap(true);
                // The counter n follows the order in which the copies were filled, column by
                // column, so both loops must keep the same nesting.
                for (int i = 0, n = 0; i < MAP_WIDTH; i++) {
                    for (int j = 0; j < MAP_HEIGHT; j++, n++) {
                        ASSERT_EQ(kept[n], chokeMap[i][j])
                            << "seed " << seed << " round " << round << " at " << i << "," << j;
                        ASSERT_EQ(keptFlags[n], pmap[i][j].cellFlags)
                            << "seed " << seed << " round " << round << " at " << i << "," << j;
                    }
                }
                // Put back: the map is as an earlier analysis left it.
                pmap[x][y].terrainLayers[layer] = before;
            }
        }
    }
}
