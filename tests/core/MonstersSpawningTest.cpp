// Hordes: choosing them, placing them with their followers, stocking a level, periodic arrivals
// and leadership.
#include <algorithm>
#include <gtest/gtest.h>

#include "Architect.h"
#include "Cells.h"
#include "Grid.h"
#include "Math.h"
#include "Monsters.h"
#include "support/DrawTrace.h"
#include "support/LevelFixture.h"
#include "support/MapFixture.h"

namespace {

// The tests pass this same mask to pickHordeType in a replay and to spawnHorde in the real call.
// The two must agree, because a different mask changes which rows qualify and so shifts the
// weighted pick.
constexpr uint32_t LEVEL_STOCKING_FORBIDS = HORDE_SUMMONED | HORDE_MACHINE_MASK;

// Returns the lowest matching row, or -1 when no row matches, so callers assert on the result
// before they index hordeCatalog with it. The parameter is a plain function pointer, so a lambda
// passed here cannot capture anything.
int16_t firstHordeWith(bool (*wanted)(const hordeKind &)) {
    for (int16_t i = 0; i < NUMBER_HORDES; i++) {
        if (wanted(hordeCatalog[i])) {
            return i;
        }
    }
    return -1;
}

// Each seed is used twice: once to run hordeSpawnDepth under a trace, and once to repeat its first
// roll by hand. That repeated roll tells which of the two outcomes to expect from the traced call.
TEST(MonstersSpawningTest, DepthsHordesAreDrawnFrom) {
    // The roll is made from depth 2 on; the bonus is drawn only when it can be more than 1.
    const struct {
        int16_t depth;
        int16_t lowest, highest; // of a deeper depth when the roll succeeds
        // Counts the 10 percent roll itself. From depth 2 or 3 the only gain is one level, so the
        // roll is the sole draw; from 10 the bonus is 1 to 5 and costs a second. At 25 and 30 two
        // draws are still expected, though only one result is allowed: 26 from 25, and 30 from 30.
        uint32_t drawsOnSuccess;
    } cases[] = {{2, 3, 3, 1}, {3, 4, 4, 1}, {10, 11, 15, 2}, {25, 26, 26, 2}, {30, 30, 30, 2}};
    for (const auto &c : cases) {
        levelFixture level(c.depth);
        int deeper = 0;
        for (uint64_t seed = 1; seed <= 150; seed++) {
            // Starts with a flag already set, so the checks below show that the function adds
            // HORDE_NEVER_OUT_OF_DEPTH to the caller's mask and keeps what was there.
            uint32_t flags = HORDE_SUMMONED;
            int16_t depth = 0;
            const drawTrace trace = traceDraws(seed, [&] { depth = hordeSpawnDepth(&flags); });
            // Going back to the same seed makes this roll equal to the first one hordeSpawnDepth
            // made. It works only while that roll is the function's first draw.
            seedRandomGenerator(seed);
            const bool rolled = rand_percent(10);
            if (!rolled) {
                EXPECT_EQ(depth, c.depth);
                EXPECT_EQ(flags, HORDE_SUMMONED);
                EXPECT_EQ(trace.draws, 1u);
                continue;
            }
            deeper++;
            EXPECT_GE(depth, c.lowest) << "depth " << c.depth << " seed " << seed;
            EXPECT_LE(depth, c.highest) << "depth " << c.depth << " seed " << seed;
            EXPECT_EQ(flags, HORDE_SUMMONED | HORDE_NEVER_OUT_OF_DEPTH);
            EXPECT_EQ(trace.draws, c.drawsOnSuccess);
        }
        // Guards the loop against passing without testing anything: had no seed succeeded, the
        // range and flag checks above would never have run.
        EXPECT_GT(deeper, 0) << "depth " << c.depth;
    }
    // Depth 1 makes no roll at all, so the trace stays empty, the depth comes back as it was and
    // the mask gains no flag.
    levelFixture first(1);
    uint32_t flags = 0;
    EXPECT_EQ(traceDraws(5, [&] { EXPECT_EQ(hordeSpawnDepth(&flags), 1); }).draws, 0u);
    EXPECT_EQ(flags, 0u);
}

TEST(MonstersSpawningTest, PickedHordesQualify) {
    levelFixture level(1);
    for (int16_t depth = 1; depth <= DEEPEST_LEVEL; depth++) {
        for (uint64_t seed = 1; seed <= 20; seed++) {
            // Mixes the depth into the seed so that the depths do not share one random sequence.
            // Seed 2 at depth 5 gives 205, and no two pairs collide while depths stay below 100.
            seedRandomGenerator(seed * 100 + depth);
            const int16_t id = pickHordeType(depth, 0, LEVEL_STOCKING_FORBIDS, 0);
            ASSERT_GE(id, 0) << "every depth has hordes to stock it, depth " << depth;
            const hordeKind &horde = hordeCatalog[id];
            EXPECT_FALSE(horde.hordeFlags & LEVEL_STOCKING_FORBIDS) << "row " << id;
            EXPECT_LE(horde.minDepth, depth);
            EXPECT_GE(horde.maxDepth, depth);
            EXPECT_GT(horde.frequency, 0);
        }
    }
    // Naming a leader kind turns the call into a request for that monster's summons. No flag is
    // required or forbidden here, yet each result must be a HORDE_SUMMONED row led by the
    // conjurer.
    for (uint64_t seed = 1; seed <= 20; seed++) {
        seedRandomGenerator(seed);
        const int16_t id = pickHordeType(5, MONSTER_GOBLIN_CONJURER, 0, 0);
        ASSERT_GE(id, 0);
        EXPECT_TRUE(hordeCatalog[id].hordeFlags & HORDE_SUMMONED);
        EXPECT_EQ(hordeCatalog[id].leaderKind, MONSTER_GOBLIN_CONJURER);
    }
    // A flag both required and forbidden can never be had: nothing qualifies, nothing is drawn.
    int16_t none = 0;
    EXPECT_EQ(traceDraws(1, [&] { none = pickHordeType(5, 0, HORDE_ALLIED, HORDE_ALLIED); }).draws,
              0u);
    EXPECT_EQ(none, -1);
}

// Rebuilds the weighted choice independently and compares it row by row. Reordering the catalog or
// changing a frequency changes what a seed picks, but the test follows along because it reads the
// same table.
TEST(MonstersSpawningTest, PickWalksTheWeightsInRowOrder) {
    levelFixture level(1);
    const int16_t depth = 4;
    std::vector<int16_t> rows;
    int32_t total = 0;
    for (int16_t i = 0; i < NUMBER_HORDES; i++) {
        const hordeKind &h = hordeCatalog[i];
        if (!(h.hordeFlags & LEVEL_STOCKING_FORBIDS) && h.minDepth <= depth &&
            depth <= h.maxDepth) {
            rows.push_back(i);
            total += h.frequency;
        }
    }
    for (uint64_t seed = 1; seed <= 100; seed++) {
        seedRandomGenerator(seed);
        // One draw from 1 to the total decides the pick. With frequencies 10, 5 and 20 the total
        // is 35; a roll of 12 passes the first row, leaves 2, and stops at the second. A roll of
        // exactly 10 still belongs to the first row, hence the >= below.
        int32_t r = rand_range(1, total);
        int16_t expected = -1;
        for (int16_t row : rows) {
            if (hordeCatalog[row].frequency >= r) {
                expected = row;
                break;
            }
            r -= hordeCatalog[row].frequency;
        }
        seedRandomGenerator(seed);
        EXPECT_EQ(pickHordeType(depth, 0, LEVEL_STOCKING_FORBIDS, 0), expected) << seed;
    }
}

// Plays the spawn by hand on one level, then calls spawnHorde on a fresh level of the same depth
// with the same seed. Equal traces mean that the steps draw the same way in the same order, so
// moving a step in spawnHorde that draws will fail here.
TEST(MonstersSpawningTest, RandomHordeAtARandomPlaceDrawsInOrder) {
    for (const int16_t depth : {1, 4, 12}) {
        for (uint64_t seed = 1; seed <= 30; seed++) {
            // The results are kept as plain values outside the inner block, because the level and
            // its leader belong to a fixture that ends with that block.
            position expectedAt = NO_POSITION;
            int32_t expectedKind = -1;
            drawTrace expected;
            {
                levelFixture level(depth);
                level.openFloor();
                expected = traceDraws(seed, [&] {
                    // A local copy, since hordeSpawnDepth may add a flag to it. The pick that
                    // follows must use the enlarged mask, or a horde marked as never out of depth
                    // could be chosen after a successful roll.
                    uint32_t forbidden = LEVEL_STOCKING_FORBIDS;
                    const int16_t d = hordeSpawnDepth(&forbidden);
                    const int16_t id = pickHordeType(d, 0, forbidden, 0);
                    if (hordeCatalog[id].spawnTerrain) {
                        return; // open floor has no other terrain: another test's business
                    }
                    int16_t x = -1;
                    int16_t y = -1;
                    randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_NOTHING, -1);
                    // The machine is built after the place is known and before the leader is
                    // generated. Since building may draw random numbers, swapping these two steps
                    // would change the leader's own draws.
                    if (hordeCatalog[id].machine) {
                        buildAMachine(hordeCatalog[id].machine, x, y, 0, nullptr, nullptr, nullptr);
                    }
                    creature *leader = generateMonster(hordeCatalog[id].leaderKind, true, true);
                    // The leader must have its location and its cell must be marked before
                    // spawnMinions runs, because followers are placed around that spot and must
                    // not be put on top of the leader.
                    leader->location = {x, y};
                    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
                    spawnMinions(id, leader, false, true);
                    expectedAt = {x, y};
                    expectedKind = hordeCatalog[id].leaderKind;
                });
            }
            // The kind is still -1 when the replay returned early for a horde with its own
            // terrain, so this seed has nothing to compare.
            if (expectedKind < 0) {
                continue;
            }
            levelFixture level(depth);
            level.openFloor();
            creature *leader = nullptr;
            const drawTrace actual = traceDraws(
                seed, [&] { leader = spawnHorde(0, -1, -1, LEVEL_STOCKING_FORBIDS, 0); });
            EXPECT_EQ(actual, expected) << "depth " << depth << " seed " << seed;
            ASSERT_NE(leader, nullptr);
            EXPECT_EQ(leader->location, expectedAt);
            EXPECT_EQ(leader->typeData.id, expectedKind);
            EXPECT_EQ(monsterAtLoc(expectedAt.x, expectedAt.y), leader);
        }
    }
}

// Cells in the player's sight are refused, but not for ever. The replay draws 25 locations and
// keeps the last, so 24 refusals are followed by one cell that is accepted although it is visible.
TEST(MonstersSpawningTest, WhereThePlayerSeesEverythingThe25thCellIsTaken) {
    int checked = 0;
    for (uint64_t seed = 1; seed <= 30; seed++) {
        position expectedAt = NO_POSITION;
        drawTrace expected;
        {
            levelFixture level(1);
            level.openFloor();
            expected = traceDraws(seed, [&] {
                const int16_t id = pickHordeType(1, 0, LEVEL_STOCKING_FORBIDS, 0);
                // Limits the replay to lone monsters without special terrain, so that the location
                // search below can use plain floor and no follower draws have to be repeated.
                // Depth 1 also spares it the depth roll.
                if (hordeCatalog[id].spawnTerrain || hordeCatalog[id].memberKindCount) {
                    return;
                }
                int16_t x = -1;
                int16_t y = -1;
                // Each turn overwrites x and y, so only the coordinates of the 25th draw survive.
                // The 24 before it matter only for the random numbers they use up.
                for (int cell = 0; cell < 25; cell++) {
                    randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_NOTHING, -1);
                }
                generateMonster(hordeCatalog[id].leaderKind, true, true);
                expectedAt = {x, y};
            });
        }
        if (expectedAt == NO_POSITION) {
            continue;
        }
        levelFixture level(1);
        level.openFloor();
        // Only the level for the real call is marked visible. The replay does not test sight at
        // all; it simply draws the number of cells that the refusals should cost.
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                pmap[x][y].cellFlags |= CELL_VISIBLE;
            }
        }
        creature *leader = nullptr;
        EXPECT_EQ(
            traceDraws(seed, [&] { leader = spawnHorde(0, -1, -1, LEVEL_STOCKING_FORBIDS, 0); }),
            expected)
            << seed;
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->location, expectedAt);
        checked++;
    }
    // Seeds that pick an unsuitable horde are skipped, so this makes sure that at least one seed
    // reached the comparison.
    EXPECT_GT(checked, 0);
}

TEST(MonstersSpawningTest, ALevelOfCorridorsRefusesEveryTryAndGivesNoHorde) {
    // A ring of corridor: every cell of it has two open arcs.
    const auto drawCorridor = [] {
        // The four sides join into a closed loop from (2,4) to (69,20). A loop matters because a
        // dead end would have a single open arc and could be accepted as a place for a horde.
        for (int x = 2; x < 70; x++) {
            setTile(x, 4, LAYER_DUNGEON, TILE_FLOOR);
            setTile(x, 20, LAYER_DUNGEON, TILE_FLOOR);
        }
        for (int y = 4; y <= 20; y++) {
            setTile(2, y, LAYER_DUNGEON, TILE_FLOOR);
            setTile(69, y, LAYER_DUNGEON, TILE_FLOOR);
        }
    };
    for (uint64_t seed = 1; seed <= 5; seed++) {
        drawTrace expected;
        {
            levelFixture level(1);
            drawCorridor();
            expected = traceDraws(seed, [] {
                // The first pick is made before the loop and a new one follows each of the first
                // 49 failures. That makes 50 picks and 50 locations, with no pick after the last
                // failure because it would have no use.
                int16_t id = pickHordeType(1, 0, LEVEL_STOCKING_FORBIDS, 0);
                for (int failure = 1; failure <= 50; failure++) {
                    int16_t x, y;
                    const int32_t terrain = hordeCatalog[id].spawnTerrain;
                    randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_NOTHING,
                                           terrain ? terrain : -1);
                    if (failure < 50) {
                        id = pickHordeType(1, 0, LEVEL_STOCKING_FORBIDS, 0);
                    }
                }
            });
        }
        levelFixture level(1);
        drawCorridor();
        // Checks the premise of the test at a corner and on a straight stretch: both must have at
        // least two arcs, or the refusals expected below would have no ground.
        ASSERT_GE(passableArcCount(2, 4), 2);
        ASSERT_GE(passableArcCount(30, 20), 2);
        creature *leader = nullptr;
        EXPECT_EQ(
            traceDraws(seed, [&] { leader = spawnHorde(0, -1, -1, LEVEL_STOCKING_FORBIDS, 0); }),
            expected);
        EXPECT_EQ(leader, nullptr);
        // The empty list shows that the place is settled before the leader is generated, so giving
        // up leaves no creature behind to be removed.
        EXPECT_EQ(firstCreature(monsters), nullptr) << "nothing was made";
    }
}

// With both the horde and the place given, neither a pick nor a location search may draw. Depth 1
// covers the case without a depth roll and depth 6 the case with one.
TEST(MonstersSpawningTest, AGivenHordeAtAGivenPlaceDrawsOnlyForItsCreatures) {
    const int16_t kobolds = 1;
    // Row numbers are written out in these tests, so the row's content is asserted first. If the
    // catalog is reordered, the test stops here and not in a puzzling trace mismatch.
    ASSERT_EQ(hordeCatalog[kobolds].leaderKind, MONSTER_KOBOLD);
    ASSERT_EQ(hordeCatalog[kobolds].memberKindCount, 0);
    for (const int16_t depth : {1, 6}) {
        for (uint64_t seed = 1; seed <= 20; seed++) {
            drawTrace expected;
            {
                levelFixture level(depth);
                expected = traceDraws(seed, [] {
                    uint32_t forbidden = 0;
                    hordeSpawnDepth(&forbidden); // the roll is made even for a given horde
                    generateMonster(MONSTER_KOBOLD, true, true);
                });
            }
            levelFixture level(depth);
            level.openFloor();
            creature *leader = nullptr;
            EXPECT_EQ(traceDraws(seed, [&] { leader = spawnHorde(kobolds, 20, 10, 0, 0); }),
                      expected);
            ASSERT_NE(leader, nullptr);
            EXPECT_EQ(leader->location, (position{20, 10}));
            EXPECT_TRUE(pmap[20][10].cellFlags & CELL_HAS_MONSTER);
            EXPECT_FALSE(leader->bookkeepingFlags & MARK_LEADER) << "no followers, no leader";
        }
    }
}

TEST(MonstersSpawningTest, TheLeadersCellIsClearedFirstAndThePlayersIsRefused) {
    levelFixture level(1);
    level.openFloor();
    creature *occupant = spawnHorde(1, 20, 10, 0, 0);
    ASSERT_NE(occupant, nullptr);

    // Uses the same cell again. The earlier occupant has to be marked dead before the newcomer is
    // looked up there, so that the cell flag stays set and monsterAtLoc finds the new leader and
    // not the old one.
    creature *leader = spawnHorde(1, 20, 10, 0, 0);
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader, occupant);
    EXPECT_TRUE(occupant->bookkeepingFlags & MARK_DIED) << "the one who stood there goes";
    EXPECT_FALSE(leader->bookkeepingFlags & (MARK_DIED | MARK_DYING)) << "never the leader";
    EXPECT_TRUE(pmap[20][10].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(monsterAtLoc(20, 10), leader);

    // A new level is stocked while the player's coordinates are still those of the level it
    // left: a monster standing there is the occupant, not the player.
    player.location = {20, 10};
    creature *third = spawnHorde(1, 20, 10, 0, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(leader->bookkeepingFlags & MARK_DIED);
    EXPECT_FALSE(player.bookkeepingFlags & (MARK_DIED | MARK_DYING));
    // Three leaders were made on this cell and two of them were cleared away, so just the third
    // still counts as living.
    EXPECT_EQ(level.livingMonsterCount(), 1);

    // From here the player really stands on the level, in contrast to the bare coordinates set
    // above, and the spawn must be refused instead of clearing the cell.
    level.placePlayer(30, 10);
    const int before = level.livingMonsterCount();
    creature *refused = nullptr;
    EXPECT_EQ(traceDraws(2, [&] { refused = spawnHorde(1, 30, 10, 0, 0); }).draws, 0u);
    EXPECT_EQ(refused, nullptr);
    // Horde 0 asks for a random pick, which would normally draw. Zero draws therefore shows that
    // the player's cell is refused before any horde is picked.
    EXPECT_EQ(traceDraws(2, [&] { refused = spawnHorde(0, 30, 10, 0, 0); }).draws, 0u);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(level.livingMonsterCount(), before);
    EXPECT_EQ(player.health, 0) << "the player is untouched";
    EXPECT_FALSE(player.bookkeepingFlags & (MARK_DIED | MARK_DYING));
    // MAP_WIDTH is one past the last column, the smallest x that is outside the map on that side.
    EXPECT_EQ(spawnHorde(1, MAP_WIDTH, 10, 0, 0), nullptr) << "off the map";
}

// Requiring HORDE_MACHINE_WATER leaves only hordes that want deep water, while the given cell is
// dry floor. The picks can never suit it, so the search runs to its limit of 50 and then uses the
// last one.
TEST(MonstersSpawningTest, AHordeThatNeverSuitsTheCellIsPickedFiftyTimesAndUsed) {
    const int16_t waterHorde = firstHordeWith(
        [](const hordeKind &h) { return (h.hordeFlags & HORDE_MACHINE_WATER) != 0; });
    ASSERT_GE(waterHorde, 0);
    const int16_t depth = hordeCatalog[waterHorde].minDepth;
    int placed = 0;
    for (uint64_t seed = 1; seed <= 20; seed++) {
        creature *expectedLeader = nullptr;
        int32_t expectedKind = -1;
        drawTrace expected;
        {
            levelFixture level(depth);
            level.openFloor();
            expected = traceDraws(seed, [&] {
                uint32_t forbidden = 0;
                const int16_t d = hordeSpawnDepth(&forbidden);
                int16_t id = -1;
                // The 50 picks include the first one. Each replaces the id before it, and the
                // depth and mask from the single roll above serve for the whole run.
                for (int pick = 0; pick < 50; pick++) {
                    id = pickHordeType(d, 0, forbidden, HORDE_MACHINE_WATER);
                    ASSERT_GE(id, 0);
                    ASSERT_EQ(hordeCatalog[id].spawnTerrain, TILE_DEEP_WATER);
                }
                expectedLeader = generateMonster(hordeCatalog[id].leaderKind, true, true);
                expectedLeader->location = {20, 10};
                pmap[20][10].cellFlags |= CELL_HAS_MONSTER;
                spawnMinions(id, expectedLeader, false, true);
                expectedKind = hordeCatalog[id].leaderKind;
            });
        }
        levelFixture level(depth);
        level.openFloor();
        creature *leader = nullptr;
        EXPECT_EQ(traceDraws(seed, [&] { leader = spawnHorde(0, 20, 10, 0, HORDE_MACHINE_WATER); }),
                  expected)
            << seed;
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->typeData.id, expectedKind);
        EXPECT_EQ(leader->location, (position{20, 10})) << "used on dry floor all the same";
        placed++;
    }
    EXPECT_GT(placed, 0);

    // On its own water the first pick is used.
    levelFixture level(depth);
    level.openFloor();
    setTile(20, 10, LAYER_LIQUID, TILE_DEEP_WATER);
    const drawTrace onWater = traceDraws(1, [] { spawnHorde(0, 20, 10, 0, HORDE_MACHINE_WATER); });
    levelFixture again(depth);
    again.openFloor();
    setTile(20, 10, LAYER_LIQUID, TILE_DEEP_WATER);
    // The same seed is used beside the pool, at (21,10), where the floor is dry. Both calls start
    // with the same depth roll, but this one goes through 50 picks where the other stops after
    // one, so it must draw more.
    EXPECT_LT(onWater.draws,
              traceDraws(1, [] { spawnHorde(0, 21, 10, 0, HORDE_MACHINE_WATER); }).draws);
}

// The pool is one cell and the leader fills it, so a second eel has nowhere to go. The test pins
// down how many tries that eel gets, and that its failure stops further members of the same kind
// from being made.
TEST(MonstersSpawningTest, AMemberThatCannotStandOnItsTerrainIsRemovedAndEndsItsKind) {
    const int16_t eels = 26;
    ASSERT_EQ(hordeCatalog[eels].spawnTerrain, TILE_DEEP_WATER);
    ASSERT_EQ(hordeCatalog[eels].memberKindCount, 1);
    ASSERT_GE(hordeCatalog[eels].memberCounts[0].low, 1);
    const int16_t depth = hordeCatalog[eels].minDepth;
    // Serves only to ask which terrain an eel must avoid. The type data is filled in for that
    // question, and the probe is never added to a level.
    creature eelProbe;
    eelProbe.typeData = monsterCatalog[MONSTER_EEL];
    // The flags of the horde's own terrain are taken out of the forbidden set. Otherwise deep
    // water might count as a hazard in the placement search, although this horde is meant to stand
    // in it.
    const uint32_t forbidden =
        forbiddenFlagsForMonster(&eelProbe) & ~tileCatalog[TILE_DEEP_WATER].terrainFlags;

    for (uint64_t seed = 1; seed <= 10; seed++) {
        drawTrace expected;
        {
            levelFixture level(depth);
            level.openFloor();
            setTile(20, 10, LAYER_LIQUID, TILE_DEEP_WATER); // a single pool: the leader's
            expected = traceDraws(seed, [&] {
                uint32_t unused = 0;
                hordeSpawnDepth(&unused);
                creature *leader = generateMonster(MONSTER_EEL, true, true);
                leader->location = {20, 10};
                pmap[20][10].cellFlags |= CELL_HAS_MONSTER;
                // The size of the group is drawn before any member is made. Its value is ignored
                // here because the first member fails, but the draw must still be repeated to keep
                // the trace in step.
                randClump(hordeCatalog[eels].memberCounts[0]);
                generateMonster(MONSTER_EEL, true, true);
                // One member gets 21 placement searches, a first try and 20 more. Their results
                // are dropped, since no cell can suit; only what they draw counts.
                for (int placement = 0; placement < 21; placement++) {
                    int16_t x, y;
                    getQualifyingPathLocNear(
                        &x, &y, 20, 10, false,
                        forbidden & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH |
                                     TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_TRAP),
                        CELL_HAS_PLAYER | CELL_HAS_STAIRS, forbidden, CELL_HAS_MONSTER, false);
                }
            });
        }
        levelFixture level(depth);
        level.openFloor();
        setTile(20, 10, LAYER_LIQUID, TILE_DEEP_WATER);
        creature *leader = nullptr;
        EXPECT_EQ(traceDraws(seed, [&] { leader = spawnHorde(eels, 20, 10, 0, 0); }), expected)
            << "21 placements for the first member, none for the rest of its kind";
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(level.livingMonsterCount(), 1);
        // The newest creature heads the list, so the failed member comes first and the leader
        // second. The member is marked as dead but is still linked, which is why the living count
        // above is 1 while the list holds two.
        ASSERT_NE(monsters->head->next, nullptr);
        EXPECT_TRUE(firstCreature(monsters)->bookkeepingFlags & MARK_DIED);
        EXPECT_EQ(monsters->head->next->next, nullptr) << "only one member was ever made";
        // Leadership depends on a follower that was actually placed, not on the catalog promising
        // one.
        EXPECT_FALSE(leader->bookkeepingFlags & MARK_LEADER);
    }
}

// Checks what each follower gets at birth: a pointer to the leader, the follower mark, the
// leader's state, and a marked cell of its own close by. Ordinary followers must not be bound,
// since that mark is treated differently when leadership ends.
TEST(MonstersSpawningTest, MembersFollowTheirLeader) {
    const int16_t jackals = 3;
    ASSERT_EQ(hordeCatalog[jackals].memberKinds[0], MONSTER_JACKAL);
    levelFixture level(3);
    level.openFloor();
    seedRandomGenerator(11);
    creature *leader = spawnHorde(jackals, 40, 14, 0, 0);
    ASSERT_NE(leader, nullptr);
    int members = 0;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst == leader) {
            continue;
        }
        members++;
        EXPECT_EQ(monst->leader, leader);
        EXPECT_TRUE(monst->bookkeepingFlags & MARK_FOLLOWER);
        EXPECT_TRUE(monst->bookkeepingFlags & MARK_JUST_SPAWNED);
        EXPECT_FALSE(monst->bookkeepingFlags & MARK_BOUND_TO_LEADER);
        EXPECT_EQ(monst->state, leader->state);
        EXPECT_TRUE(pmap[monst->location.x][monst->location.y].cellFlags & CELL_HAS_MONSTER);
        // Open floor leaves room around the leader, so the members have no reason to be pushed
        // further out than two steps.
        EXPECT_LE(distanceBetween(monst->location.x, monst->location.y, 40, 14), 2);
    }
    EXPECT_GE(members, hordeCatalog[jackals].memberCounts[0].low);
    EXPECT_LE(members, hordeCatalog[jackals].memberCounts[0].high);
    EXPECT_TRUE(leader->bookkeepingFlags & MARK_LEADER);
}

TEST(MonstersSpawningTest, ACaptiveLeaderIsShackledAndWeakened) {
    // Picks a captive who comes alone and needs no special terrain, so the plain cell given below
    // suits it and no follower can stand in the way of the manacles.
    const int16_t captives = firstHordeWith([](const hordeKind &h) {
        return (h.hordeFlags & HORDE_LEADER_CAPTIVE) && !h.spawnTerrain && h.memberKindCount == 0 &&
               monsterCatalog[h.leaderKind].regenTurns > 0;
    });
    ASSERT_GE(captives, 0);
    levelFixture level(hordeCatalog[captives].minDepth);
    level.openFloor();
    creature *captive = spawnHorde(captives, 30, 10, 0, 0);
    ASSERT_NE(captive, nullptr);
    EXPECT_TRUE(captive->bookkeepingFlags & MARK_CAPTIVE);
    EXPECT_EQ(captive->state, STATE_WANDERING);
    // Integer division comes first, then the addition: a maximum of 18 gives 4 + 1 = 5. The added
    // 1 keeps even a maximum below 4 from leaving the captive with no health.
    EXPECT_EQ(captive->health, captive->typeData.maxHealth / 4 + 1);
    // Each diagonal neighbour has its own tile, so the numbers do not run in reading order. Since
    // y grows downward, the four checks go up-left, down-left, up-right and down-right.
    EXPECT_EQ(pmap[29][9].terrainLayers[LAYER_SURFACE], 150);
    EXPECT_EQ(pmap[29][11].terrainLayers[LAYER_SURFACE], 153);
    EXPECT_EQ(pmap[31][9].terrainLayers[LAYER_SURFACE], 152);
    EXPECT_EQ(pmap[31][11].terrainLayers[LAYER_SURFACE], 151);
}

TEST(MonstersSpawningTest, ManaclesGoOnBareGroundAroundTheCaptive) {
    levelFixture level(1);
    level.openFloor();
    // The diagonals and the cell above are walled off, and the cell to the left is flooded: each
    // corner stops at its first manacle, so only the corners with a free side get one.
    for (const position wall :
         {position{9, 9}, position{9, 11}, position{11, 9}, position{11, 11}}) {
        setTile(wall.x, wall.y, LAYER_DUNGEON, TILE_GRANITE);
    }
    setTile(10, 9, LAYER_DUNGEON, TILE_GRANITE);
    setTile(9, 10, LAYER_LIQUID, TILE_DEEP_WATER);
    // With the diagonals blocked, the sides are tried instead. Of the four sides only the cells
    // below and to the right are bare ground, so exactly those two should change.
    drawManacles(10, 10);
    EXPECT_EQ(pmap[10][9].terrainLayers[LAYER_SURFACE], TILE_NOTHING) << "not in the wall";
    EXPECT_EQ(pmap[10][11].terrainLayers[LAYER_SURFACE], 155) << "down";
    EXPECT_EQ(pmap[11][10].terrainLayers[LAYER_SURFACE], 157) << "right";
    EXPECT_EQ(pmap[9][10].terrainLayers[LAYER_SURFACE], TILE_NOTHING) << "not in the water";
    for (const position wall :
         {position{9, 9}, position{9, 11}, position{11, 9}, position{11, 11}}) {
        EXPECT_EQ(pmap[wall.x][wall.y].terrainLayers[LAYER_SURFACE], TILE_NOTHING);
    }
    // The cell up and left of (0,0) would be (-1,-1), so the call has to report failure before it
    // touches the map.
    EXPECT_FALSE(drawManacle(0, 0, UPLEFT)) << "off the map";
    // Ties the bare tile numbers used in both manacle tests to the catalog, so that inserting a
    // tile before them is noticed here.
    for (int i = 150; i <= 157; i++) {
        EXPECT_STREQ(tileCatalog[i].description, "an iron manacle");
    }
}

// A level with a room of every terrain a wandering horde may need.
void drawStockingLevel(levelFixture &level) {
    level.openFloor();
    for (int y = 2; y < 8; y++) {
        for (int x = 2; x < 12; x++) {
            setTile(x, y, LAYER_LIQUID, TILE_DEEP_WATER);
            setTile(x + 20, y, LAYER_LIQUID, TILE_LAVA);
            setTile(x + 40, y, LAYER_LIQUID, 88);
        }
    }
    for (int x = 2; x < 76; x++) {
        setTile(x, 20, LAYER_DUNGEON, TILE_WALL);
    }
}

TEST(MonstersSpawningTest, StockingALevelSpawnsItsNumberOfHordes) {
    const struct {
        int16_t depth;
        int base;
    } cases[] = {{1, 6}, {25, 6}, {26, 6}, {27, 9}, {30, 18}, {31, 20}, {40, 20}};
    // The base is 6 down to depth 26 and then grows by 3 a level: 27 gives 9 and 30 gives 6 + 12 =
    // 18. Depth 31 would reach 21 but is held at 20, as is 40.
    for (const auto &c : cases) {
        for (uint64_t seed = 1; seed <= 5; seed++) {
            seedRandomGenerator(seed);
            int expected = c.base;
            // Extra hordes come from a run of 60 percent rolls that ends at the first failure. Two
            // successes and a failure at depth 1 give 6 + 2 = 8. The extras are added after the
            // limit, so a deep level can exceed 20.
            while (rand_percent(60)) {
                expected++;
            }
            levelFixture level(c.depth);
            drawStockingLevel(level);
            // Returns to the start of the sequence, because the rolls above must be the first ones
            // populateMonsters makes.
            seedRandomGenerator(seed);
            populateMonsters();
            int leaders = 0;
            for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                const creature *monst = nextCreature(&it);
                // Adds 1 for a creature that follows nobody. A horde has one such creature whether
                // or not it has members, so this counts hordes and not monsters.
                leaders += !(monst->bookkeepingFlags & MARK_FOLLOWER);
                EXPECT_FALSE(monst->bookkeepingFlags & MARK_CAPTIVE && monst->leader);
            }
            EXPECT_EQ(leaders, expected) << "depth " << c.depth << " seed " << seed;
        }
    }
}

TEST(MonstersSpawningTest, StockedLevelsKeepEveryCreatureOnACellOfItsOwn) {
    for (int16_t depth = 1; depth <= DEEPEST_LEVEL; depth++) {
        for (uint64_t seed = 1; seed <= 4; seed++) {
            levelFixture level(depth);
            drawStockingLevel(level);
            // The player is placed before stocking, so that the hordes have to avoid this cell as
            // well as one another.
            level.placePlayer(38, 27);
            seedRandomGenerator(seed * 1000 + depth);
            populateMonsters();
            // A later arrival is added to the stocked level, because it must find free cells among
            // the monsters already there.
            spawnPeriodicHorde();
            bool taken[MAP_WIDTH][MAP_HEIGHT] = {};
            for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                const creature *monst = nextCreature(&it);
                const position at = monst->location;
                ASSERT_TRUE(coordinatesAreInMap(at.x, at.y));
                EXPECT_FALSE(taken[at.x][at.y]) << "two creatures at " << at.x << "," << at.y;
                taken[at.x][at.y] = true;
                EXPECT_TRUE(pmap[at.x][at.y].cellFlags & CELL_HAS_MONSTER);
                EXPECT_FALSE(at == player.location);
                // The creature list, the cell flag and the lookup by place have to agree. A
                // monster moved or removed without updating its cell would break one of these
                // checks.
                EXPECT_EQ(monsterAtLoc(at.x, at.y), monst);
                if (monst->bookkeepingFlags & MARK_FOLLOWER) {
                    ASSERT_NE(monst->leader, nullptr);
                    EXPECT_FALSE(monst->leader->bookkeepingFlags & MARK_DIED);
                    EXPECT_TRUE(monst->leader->bookkeepingFlags & MARK_LEADER);
                }
            }
        }
    }
}

TEST(MonstersSpawningTest, PeriodicHordesArriveFarAwayAndWander) {
    levelFixture level(4);
    level.openFloor();
    level.placePlayer(3, 3);
    for (uint64_t seed = 1; seed <= 10; seed++) {
        seedRandomGenerator(seed);
        int16_t x = -1;
        int16_t y = -1;
        ASSERT_TRUE(getRandomMonsterSpawnLocation(&x, &y));
        // Only places are asked for here and nothing is spawned, so the level stays the same for
        // each seed.
        EXPECT_GE(distanceBetween(x, y, 3, 3), 39) << "open floor: steps are king moves";
        EXPECT_LT(x, MAP_WIDTH - 1);
        EXPECT_LT(y, MAP_HEIGHT - 1);
    }
    seedRandomGenerator(3);
    spawnPeriodicHorde();
    ASSERT_GT(level.livingMonsterCount(), 0);
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        EXPECT_EQ(monst->state, STATE_WANDERING);
        EXPECT_FALSE(monst->bookkeepingFlags & MARK_CAPTIVE);
        // The bound is 39 for the chosen place less 2 for followers, who may stand up to two steps
        // nearer to the player than their leader does.
        EXPECT_GE(distanceBetween(monst->location.x, monst->location.y, 3, 3), 37);
    }
}

TEST(MonstersSpawningTest, ALevelWithNothingFarAwayStillGetsItsPeriodicHorde) {
    levelFixture level(4);
    drawMap(10, 10, {".....", ".....", "....."});
    level.placePlayer(10, 10);
    for (int x = 10; x < 15; x++) {
        for (int y = 10; y < 13; y++) {
            pmap[x][y].cellFlags |= CELL_IN_VIEW;
        }
    }
    pmap[14][12].cellFlags &= ~CELL_IN_VIEW; // out of view...
    pmap[13][12].cellFlags &= ~CELL_IN_VIEW;
    pmap[13][12].cellFlags |= CELL_IN_AREA_MACHINE; // ...but inside a machine
    // One cell is left that is both out of view and outside a machine, so each seed must give
    // (14,12). It is only four steps from the player, which shows that the demand for distance is
    // dropped when nothing far away exists.
    for (uint64_t seed = 1; seed <= 5; seed++) {
        seedRandomGenerator(seed);
        int16_t x = -1;
        int16_t y = -1;
        ASSERT_TRUE(getRandomMonsterSpawnLocation(&x, &y));
        EXPECT_EQ(x, 14);
        EXPECT_EQ(y, 12);
    }
    for (int x = 10; x < 15; x++) {
        for (int y = 10; y < 13; y++) {
            pmap[x][y].cellFlags |= CELL_IN_VIEW;
        }
    }
    // Starts at 0 so that the -1 found afterwards must have been written by the failed call.
    // Callers can thus tell failure from the coordinates as well as from the return value.
    int16_t x = 0;
    int16_t y = 0;
    EXPECT_FALSE(getRandomMonsterSpawnLocation(&x, &y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

// A leader and followers made on a level, in list order.
struct band {
    creature *leader;
    std::vector<creature *> followers;
};

// Builds the links by hand, without spawnHorde, so the leadership tests do not depend on
// placement. Waypoint 3 is the leader's target and is marked as visited by each follower, which
// lets a test see both values change on a handover.
band makeBand(int count) {
    band made{generateMonster(MONSTER_GOBLIN, false, false), {}};
    made.leader->bookkeepingFlags |= MARK_LEADER;
    made.leader->waypointTarget = 3;
    std::vector<creature *> reversed;
    for (int i = 0; i < count; i++) {
        creature *follower = generateMonster(MONSTER_GOBLIN, false, false);
        follower->bookkeepingFlags |= MARK_FOLLOWER;
        follower->leader = made.leader;
        follower->waypointsVisited[3] = true;
        reversed.push_back(follower);
    }
    // Followers made in the order A, B, C stand in the creature list as C, B, A, and the vector is
    // turned round to match. Index 0 is therefore the one a walk through the list meets first.
    made.followers.assign(reversed.rbegin(), reversed.rend()); // the newest heads the list
    return made;
}

TEST(MonstersSpawningTest, TheFirstFollowerLeadsTheOthers) {
    levelFixture level(2);
    band goblins = makeBand(3);
    // The successor is the first follower in list order, which is the one made last.
    creature *first = goblins.followers[0];
    demoteMonsterFromLeadership(goblins.leader);
    EXPECT_FALSE(goblins.leader->bookkeepingFlags & MARK_LEADER);
    EXPECT_TRUE(first->bookkeepingFlags & MARK_LEADER);
    EXPECT_FALSE(first->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_EQ(first->leader, nullptr);
    for (creature *other : {goblins.followers[1], goblins.followers[2]}) {
        EXPECT_EQ(other->leader, first);
        EXPECT_TRUE(other->bookkeepingFlags & MARK_FOLLOWER);
        // The old leader's target passes to the band, and its visited mark is cleared for the
        // remaining followers. Both values differ from what makeBand gave them, so the handover
        // itself must have set them.
        EXPECT_EQ(other->waypointTarget, 3);
        EXPECT_FALSE(other->waypointsVisited[3]);
    }
}

// The only follower stops following, but has nobody to lead in turn. It must end as an ordinary
// monster, without a leader mark that no follower backs up.
TEST(MonstersSpawningTest, ALoneFollowerEndsWithNeitherMark) {
    levelFixture level(2);
    band pair = makeBand(1);
    demoteMonsterFromLeadership(pair.leader);
    const uint32_t marks = pair.followers[0]->bookkeepingFlags & (MARK_LEADER | MARK_FOLLOWER);
    EXPECT_EQ(marks, 0u);
    EXPECT_EQ(pair.followers[0]->leader, nullptr);
}

TEST(MonstersSpawningTest, BoundAndDormantFollowersAreLetGo) {
    levelFixture level(2);
    band summoned = makeBand(3);
    // Three followers cover three cases: the first in the list is bound, the last is dormant, and
    // the middle one is the only candidate to succeed. Being first in the list does not help a
    // bound follower.
    summoned.followers[0]->bookkeepingFlags |= MARK_BOUND_TO_LEADER;
    toggleMonsterDormancy(summoned.followers[2]);
    demoteMonsterFromLeadership(summoned.leader);
    EXPECT_EQ(summoned.followers[0]->leader, nullptr);
    EXPECT_FALSE(summoned.followers[0]->bookkeepingFlags & (MARK_FOLLOWER | MARK_LEADER))
        << "a bound follower never leads";
    // A dormant follower must also lose its pointer, or it would still refer to a leader who has
    // given up the role.
    EXPECT_EQ(summoned.followers[2]->leader, nullptr);
    EXPECT_FALSE(summoned.followers[2]->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_FALSE(summoned.followers[1]->bookkeepingFlags & (MARK_FOLLOWER | MARK_LEADER))
        << "the one left over leads nobody";
}

TEST(MonstersSpawningTest, LeadershipEndsWithTheLastLivingFollower) {
    levelFixture level(2);
    band pair = makeBand(1);
    checkForContinuedLeadership(pair.leader);
    EXPECT_TRUE(pair.leader->bookkeepingFlags & MARK_LEADER);
    // The follower keeps its leader pointer and its follower mark and is only marked as dead. The
    // second check must therefore look at whether followers live, not merely at whether one points
    // to the leader.
    pair.followers[0]->bookkeepingFlags |= MARK_DIED;
    checkForContinuedLeadership(pair.leader);
    EXPECT_FALSE(pair.leader->bookkeepingFlags & MARK_LEADER);
}

} // namespace
