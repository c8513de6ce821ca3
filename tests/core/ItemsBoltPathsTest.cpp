// Bolt paths: the lines, the aim point a bolt keeps, where projectiles stop, corners that
// tunnelling must open, reflection and the trajectory drawn while aiming.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Items_local.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "support/CreatureFixture.h"
#include "support/DrawTrace.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"

namespace {

constexpr int16_t TILE_STATUE = 30; // blocks movement, neither vision nor diagonals

std::vector<position> cellsOf(const position *path, int16_t count) {
    return std::vector<position>(path, path + count);
}

void discoverEverything() {
    for (auto &column : pmap) {
        for (auto &cell : column) {
            cell.cellFlags |= CELL_DISCOVERED;
        }
    }
}

bolt boltWith(uint32_t flags, int16_t effect = BOLT_EFFECT_NONE) {
    bolt theBolt;
    theBolt.flags = flags;
    theBolt.effect = effect;
    return theBolt;
}

// A bolt of each way of flying: plain, piercing, at enemies, benefiting its target, stopping
// before a wall, and tunnelling.
std::vector<bolt> boltOfEveryKind() {
    std::vector<bolt> bolts;
    for (uint32_t flags : {0u, (uint32_t)BOLT_PIERCES_CREATURES, (uint32_t)BOLT_AT_ENEMIES,
                           (uint32_t)BOLT_BENEFITS_TARGET, (uint32_t)BOLT_STOPS_BEFORE_WALL}) {
        bolts.push_back(boltWith(flags));
    }
    bolts.push_back(boltWith(0, BOLT_EFFECT_TUNNELING));
    return bolts;
}

class BoltPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        player.typeData = monsterCatalog[MONSTER_PLAYER];
        player.state = STATE_ALLY;
        player.location = NO_POSITION;
        clearMapToGranite();
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                setTile(x, y, LAYER_DUNGEON, TILE_FLOOR);
            }
        }
    }
    void TearDown() override { tavrin.equippedArmor = nullptr; }

    // The line with a bolt, checked to have its end marker.
    std::vector<position> line(position origin, position target, const bolt *theBolt) {
        position path[MAP_WIDTH];
        const int16_t count = getLineCoordinates(path, origin, target, theBolt);
        EXPECT_EQ(path[count], NO_POSITION);
        return cellsOf(path, count);
    }

    creatureFixture creatures;
};

// The lines through the centre, worked out in exact fractions rather than in fixed point.
TEST_F(BoltPathsTest, WorkedLinesRunCellByCellToTheMapEdge) {
    // Toward (13, 11): one column a step, a third of a row each.
    std::vector<position> shallow = {{11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 12}, {16, 12}};
    for (int16_t k = 7; (63 + 2 * k) / 6 <= MAP_HEIGHT - 1; k++) {
        shallow.push_back({(int16_t)(10 + k), (int16_t)((63 + 2 * k) / 6)});
    }
    EXPECT_EQ(line({10, 10}, {13, 11}, nullptr), shallow);
    EXPECT_EQ(shallow.back(), (position{65, 28})) << "it leaves by the bottom row";

    // Toward (12, 14): one row a step, half a column each.
    std::vector<position> steep = {{11, 11}, {11, 12}, {12, 13}, {12, 14}, {13, 15}};
    for (int16_t k = 6; 10 + k <= MAP_HEIGHT - 1; k++) {
        steep.push_back({(int16_t)((21 + k) / 2), (int16_t)(10 + k)});
    }
    EXPECT_EQ(line({10, 10}, {12, 14}, nullptr), steep);
    EXPECT_EQ(steep.back(), (position{19, 28}));

    // A point left of column 0 lies off the map: its cell is the floor, not the truncation.
    EXPECT_EQ(line({1, 5}, {-5, 5}, nullptr), (std::vector<position>{{0, 5}}));
}

TEST_F(BoltPathsTest, OriginOnTargetGivesAnEmptyPath) {
    const bolt fire = boltWith(BOLT_AT_ENEMIES | BOLT_BURNS);
    for (const bolt *theBolt : {(const bolt *)nullptr, &fire}) {
        position path[MAP_WIDTH];
        path[0] = {7, 7};
        EXPECT_EQ(getLineCoordinates(path, {10, 10}, {10, 10}, theBolt), 0);
        EXPECT_EQ(path[0], NO_POSITION);
    }
}

TEST_F(BoltPathsTest, LineFromTheEdgeOutwardIsEmpty) {
    EXPECT_TRUE(line({0, 5}, {-3, 5}, nullptr).empty());
    EXPECT_TRUE(line({78, 5}, {79, 6}, nullptr).empty());
}

// The player at (10, 10) aims at (14, 12). The centre line runs (11, 11), (12, 11), (13, 12);
// the lines through the upper aim points run (11, 10), (12, 11), (13, 11), and aim point 1 is
// the first of them.
class BoltAimTest : public BoltPathsTest {
protected:
    void SetUp() override {
        BoltPathsTest::SetUp();
        discoverEverything();
        creatures.placePlayer(10, 10);
        creatures.addMonster(14, 12); // an enemy of the player
    }
    const std::vector<position> centreLine = line({10, 10}, {14, 12}, nullptr);
    const bolt spell = boltWith(BOLT_AT_ENEMIES);
};

TEST_F(BoltAimTest, FixtureLinesAreAsDescribed) {
    ASSERT_GE(centreLine.size(), 4u);
    EXPECT_EQ(centreLine[2], (position{13, 12}));
    EXPECT_EQ(centreLine[3], (position{14, 12}));
}

TEST_F(BoltAimTest, BoltAvoidsANeutralCreatureInFrontOfItsTarget) {
    creature *captive = creatures.addMonster(13, 12);
    captive->bookkeepingFlags |= MARK_CAPTIVE;
    // A plain bolt would stop at the captive; a piercing one would pass it at a cost of 200.
    const bolt lance = boltWith(BOLT_AT_ENEMIES | BOLT_PIERCES_CREATURES);
    for (const bolt *theBolt : {&spell, &lance}) {
        const std::vector<position> chosen = line({10, 10}, {14, 12}, theBolt);
        ASSERT_GE(chosen.size(), 4u);
        EXPECT_EQ(chosen[0], (position{11, 10}));
        EXPECT_EQ(chosen[2], (position{13, 11}));
        EXPECT_EQ(chosen[3], (position{14, 12}));
    }
    // Without a bolt nothing is judged: the line keeps to the centre.
    EXPECT_EQ(line({10, 10}, {14, 12}, nullptr), centreLine);
}

TEST_F(BoltAimTest, EveryLineBlockedKeepsTheCentre) {
    creature *captive = creatures.addMonster(12, 11); // on every line from (10, 10)
    captive->bookkeepingFlags |= MARK_CAPTIVE;
    EXPECT_EQ(line({10, 10}, {14, 12}, &spell), centreLine);
}

TEST_F(BoltAimTest, CreatureTheBoltIsMeantForIsNoObstacle) {
    // A piercing bolt through a second enemy on the centre line still reaches the target there.
    creatures.addMonster(13, 12);
    const bolt lance = boltWith(BOLT_AT_ENEMIES | BOLT_PIERCES_CREATURES);
    EXPECT_EQ(line({10, 10}, {14, 12}, &lance), centreLine);
}

TEST_F(BoltAimTest, PlayersLineOverUndiscoveredGroundScoresLess) {
    // The centre line crosses a cell the player has not seen: a line over known ground wins.
    pmap[13][12].cellFlags &= ~CELL_DISCOVERED;
    EXPECT_EQ(line({10, 10}, {14, 12}, &spell)[2], (position{13, 11}));
    // Magic mapping counts as known.
    pmap[13][12].cellFlags |= CELL_MAGIC_MAPPED;
    EXPECT_EQ(line({10, 10}, {14, 12}, &spell), centreLine);
}

TEST_F(BoltAimTest, LineOverUndiscoveredGroundStillBeatsABlockedOne) {
    // The centre line ends at a wall; the others cross an unseen cell and reach the target.
    setTile(13, 12, LAYER_DUNGEON, TILE_WALL);
    pmap[13][11].cellFlags &= ~CELL_DISCOVERED;
    EXPECT_EQ(line({10, 10}, {14, 12}, &spell)[2], (position{13, 11}));
}

TEST_F(BoltPathsTest, OnlyThePlayerCaresWhatIsDiscovered) {
    // A goblin at (10, 10) aims at the player at (14, 12) across a cell the player never saw.
    discoverEverything();
    pmap[13][12].cellFlags &= ~CELL_DISCOVERED;
    creatures.addMonster(10, 10);
    creatures.placePlayer(14, 12);
    const bolt spell = boltWith(BOLT_AT_ENEMIES);
    EXPECT_EQ(line({10, 10}, {14, 12}, &spell), line({10, 10}, {14, 12}, nullptr));
}

TEST_F(BoltAimTest, TunnellingBoltPrefersTheLineThroughWalls) {
    // Tunnelling scores 52 a wall against 2 a floor: with the target reached by every line,
    // the first line through the wall at (13, 11) beats the centre line.
    setTile(13, 11, LAYER_DUNGEON, TILE_WALL);
    const bolt tunnel = boltWith(0, BOLT_EFFECT_TUNNELING);
    EXPECT_EQ(line({10, 10}, {14, 12}, &tunnel)[2], (position{13, 11}));
    // An indestructible wall ends the line's score with its 2.
    pmap[13][11].cellFlags |= CELL_INDESTRUCTIBLE;
    EXPECT_EQ(line({10, 10}, {14, 12}, &tunnel), centreLine);
}

TEST_F(BoltAimTest, BurningBoltAvoidsFlammableGround) {
    setTile(13, 12, LAYER_SURFACE, 117); // grass-like fungus
    ASSERT_TRUE(cellHasTerrainFlag(13, 12, TERRAIN_FLAMMABLE));
    const bolt fire = boltWith(BOLT_AT_ENEMIES | BOLT_BURNS);
    EXPECT_EQ(line({10, 10}, {14, 12}, &fire)[2], (position{13, 11}));
}

// The first cell of a line, which the aim search finds without walking the line, is the walk's
// own first cell for every aim point: toward every cell within reach of cells on and beside the
// map's edges and in its middle, and toward cells off the map.
TEST_F(BoltPathsTest, TheFirstCellOfALineFoundWithoutWalkingIsTheWalksOwn) {
    const position origins[] = {
        {0, 0}, {1, 1}, {40, 14}, {MAP_WIDTH - 1, MAP_HEIGHT - 1}, {0, 14}, {MAP_WIDTH - 2, 1},
        {40, 0}};
    for (const position origin : origins) {
        for (int x = origin.x - 12; x <= origin.x + 12; x++) {
            for (int y = origin.y - 12; y <= origin.y + 12; y++) {
                const position target = {(int16_t)x, (int16_t)y};
                if (target == origin) {
                    continue;
                }
                ASSERT_TRUE(firstLineCellsAgree(origin, target))
                    << "from " << origin.x << ", " << origin.y << " to " << x << ", " << y;
            }
        }
    }
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        ASSERT_TRUE(firstLineCellsAgree({40, 14}, {x, 0})) << x;
        ASSERT_TRUE(firstLineCellsAgree({3, 27}, {x, 2})) << x;
    }
}

// Lays random ground over the map (floor with walls, statues, doors, crystal and granite in
// `density` percent of the cells, some of it flammable, most of it discovered) and places the
// player and up to 30 monsters of every kind that lines treat apart: allies, captives, the
// submerged, the invisible and the dormant. Returns the cells of the creatures, the player's
// first.
template <typename picker>
std::vector<position> layRandomLineGround(picker &pick, creatureFixture &monsters) {
    const auto pickCell = [&pick]() {
        return position{(int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2)};
    };
    const int density = pick(0, 30);
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            const int roll = pick(0, 99);
            static constexpr int32_t obstacles[] = {TILE_WALL, TILE_STATUE, TILE_DOOR,
                                                    TILE_CRYSTAL_WALL, TILE_GRANITE};
            const int32_t ground = roll >= density ? (int32_t)TILE_FLOOR : obstacles[roll % 5];
            setTile(x, y, LAYER_DUNGEON, ground);
            setTile(x, y, LAYER_SURFACE, pick(0, 9) == 0 ? 117 : (int32_t)TILE_NOTHING);
            const bool discovered = pick(0, 99) < 80;
            const bool magicMapped = pick(0, 19) == 0;
            pmap[x][y].cellFlags = (discovered ? (uint32_t)CELL_DISCOVERED : 0u) |
                                   (magicMapped ? (uint32_t)CELL_MAGIC_MAPPED : 0u) |
                                   (ground == TILE_GRANITE ? (uint32_t)CELL_INDESTRUCTIBLE : 0u);
        }
    }
    const position start = pickCell();
    monsters.placePlayer(start.x, start.y);
    std::vector<position> origins = {player.location};
    for (int n = pick(0, 30); n > 0; n--) {
        const position at = pickCell();
        if (pmap[at.x][at.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
            continue;
        }
        creature *monst = monsters.addMonster(at.x, at.y);
        const int kind = pick(0, 5);
        monst->state = kind == 0 ? STATE_ALLY : STATE_HUNTING;
        monst->bookkeepingFlags |= kind == 1   ? (uint32_t)MARK_CAPTIVE
                                   : kind == 2 ? (uint32_t)MARK_SUBMERGED
                                   : kind == 4 ? (uint32_t)MARK_DORMANT
                                               : 0u;
        monst->status[STATUS_INVISIBLE] = kind == 3 ? 10 : 0;
        origins.push_back(at);
    }
    return origins;
}

// A random cell within `reach` of `around` on both axes, on the map or off it.
template <typename picker>
position pickNear(picker &pick, position around, int reach) {
    return position{(int16_t)(around.x + pick(-reach, reach)),
                    (int16_t)(around.y + pick(-reach, reach))};
}

// On random maps of walls, statues, doors, crystal, flammable fungus, granite that cannot be
// dug, ground the player has not seen and creatures of every allegiance, some submerged,
// invisible or dormant, the search that ends at a line no other can beat and passes over lines
// through a first cell where an earlier line ended keeps the aim point that scoring every line
// finds, for every kind of bolt, from the player and from monsters, toward cells on and off the
// map.
TEST_F(BoltPathsTest, TheSearchEndingAtAnUnbeatableLineKeepsTheBestAimPoint) {
    std::mt19937 random(20261227);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto pickCell = [&pick]() {
        return position{(int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2)};
    };
    std::vector<bolt> bolts;
    for (uint32_t flags = 0; flags < 16; flags++) {
        const uint32_t boltFlags = ((flags & 1) ? (uint32_t)BOLT_PIERCES_CREATURES : 0u) |
                                   ((flags & 2) ? (uint32_t)BOLT_BENEFITS_TARGET : 0u) |
                                   ((flags & 4) ? (uint32_t)BOLT_AT_ENEMIES : 0u) |
                                   ((flags & 8) ? (uint32_t)BOLT_BURNS : 0u);
        bolts.push_back(boltWith(boltFlags));
        bolts.push_back(boltWith(boltFlags, BOLT_EFFECT_TUNNELING));
    }
    int centreLines = 0;
    int otherLines = 0;
    for (int map = 0; map < 40; map++) {
        creatureFixture monsters;
        const std::vector<position> origins = layRandomLineGround(pick, monsters);
        for (int pair = 0; pair < 60; pair++) {
            const position origin = origins[pick(0, (int)origins.size() - 1)];
            position target =
                pick(0, 2) == 0 ? origins[pick(0, (int)origins.size() - 1)] : pickCell();
            if (pick(0, 9) == 0) {
                target = {(int16_t)pick(-5, MAP_WIDTH + 4), (int16_t)pick(-5, MAP_HEIGHT + 4)};
            }
            if (target == origin) {
                continue;
            }
            for (const bolt &theBolt : bolts) {
                const int best = bestAimPoint(origin, target, &theBolt, true);
                ASSERT_EQ(bestAimPoint(origin, target, &theBolt, false), best)
                    << "map " << map << " from " << origin.x << ", " << origin.y << " to "
                    << target.x << ", " << target.y << " flags " << theBolt.flags << " effect "
                    << theBolt.effect;
                position path[MAP_WIDTH];
                const int16_t steps =
                    (int16_t)std::max(std::abs(target.x - origin.x), std::abs(target.y - origin.y));
                const bool reaches = getLineCoordinates(path, origin, target, &theBolt) >= steps &&
                                     path[steps - 1] == target;
                centreLines += best == 0 && reaches;
                otherLines += best != 0;
            }
        }
    }
    EXPECT_GT(centreLines, 1000) << "lines through the centre to the target were compared";
    EXPECT_GT(otherLines, 1000) << "and lines through other aim points";
}

// On the same random maps, an open path between two cells is exactly a plain projectile that
// stops on the second: from the player, from monsters of every kind and from empty cells, toward
// creatures, empty cells and cells off the map, near and far.
TEST_F(BoltPathsTest, AnOpenPathIsAPlainProjectileStoppingAtItsTarget) {
    std::mt19937 random(20261228);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int open = 0;
    int closed = 0;
    for (int map = 0; map < 60; map++) {
        creatureFixture monsters;
        const std::vector<position> creatures = layRandomLineGround(pick, monsters);
        for (int pair = 0; pair < 300; pair++) {
            const int from = pick(0, 4);
            const position origin =
                from < 4 ? creatures[pick(0, (int)creatures.size() - 1)]
                         : pickNear(pick, {MAP_WIDTH / 2, MAP_HEIGHT / 2}, MAP_WIDTH / 2 + 2);
            const int to = pick(0, 3);
            const position target = to == 0   ? creatures[pick(0, (int)creatures.size() - 1)]
                                    : to == 1 ? pickNear(pick, origin, 2)
                                    : to == 2 ? pickNear(pick, origin, 6)
                                              : pickNear(pick, origin, MAP_WIDTH);
            position impact = NO_POSITION;
            getImpactLoc(&impact, origin, target, MAP_WIDTH, false, &boltCatalog[BOLT_ROW_NONE]);
            const bool expected = impact == target;
            ASSERT_EQ(openPathBetween(origin.x, origin.y, target.x, target.y), expected)
                << "map " << map << " from " << origin.x << ", " << origin.y << " to " << target.x
                << ", " << target.y;
            (expected ? open : closed)++;
        }
    }
    EXPECT_GT(open, 1000) << "open paths were compared";
    EXPECT_GT(closed, 1000) << "and closed ones";
}

// On the same random maps, for bolts of every kind and none, from creatures and empty cells toward
// neighbours, near and far cells: the line up to the target is the drawn line cut after the
// target, or the whole drawn line where it misses the target.
TEST_F(BoltPathsTest, TheLineUpToTheTargetIsTheDrawnLineCutAtTheTarget) {
    std::mt19937 random(20261231);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::vector<bolt> bolts = boltOfEveryKind();
    int neighbours = 0;
    int missed = 0;
    for (int map = 0; map < 40; map++) {
        creatureFixture monsters;
        const std::vector<position> creatures = layRandomLineGround(pick, monsters);
        for (int pair = 0; pair < 300; pair++) {
            const position origin =
                pick(0, 3) < 3 ? creatures[pick(0, (int)creatures.size() - 1)]
                               : pickNear(pick, {MAP_WIDTH / 2, MAP_HEIGHT / 2}, MAP_WIDTH / 2);
            const int to = pick(0, 3);
            const position target = to == 0   ? creatures[pick(0, (int)creatures.size() - 1)]
                                    : to == 1 ? pickNear(pick, origin, 1)
                                    : to == 2 ? pickNear(pick, origin, 5)
                                              : pickNear(pick, origin, MAP_WIDTH);
            const int kind = pick(0, (int)bolts.size());
            const bolt *theBolt = kind == (int)bolts.size() ? nullptr : &bolts[(size_t)kind];
            position whole[MAP_WIDTH];
            const int16_t wholeCount = getLineCoordinates(whole, origin, target, theBolt);
            int16_t expected = 0;
            while (expected < wholeCount && !(whole[expected] == target)) {
                expected++;
            }
            missed += expected == wholeCount;
            expected = (int16_t)std::min<int>(expected + 1, wholeCount);
            position cut[MAP_WIDTH];
            const int16_t count = getLineCoordinatesToTarget(cut, origin, target, theBolt);
            ASSERT_EQ(cellsOf(cut, count), cellsOf(whole, expected))
                << "map " << map << " from " << origin.x << ", " << origin.y << " to " << target.x
                << ", " << target.y;
            EXPECT_EQ(cut[count], NO_POSITION);
            neighbours += distanceBetween(origin.x, origin.y, target.x, target.y) == 1;
        }
    }
    EXPECT_GT(neighbours, 1000) << "lines to neighbours were compared";
    EXPECT_GT(missed, 200) << "and lines that miss their target or have no cells";
}

// A projectile flies the line of getLineCoordinates cell by cell up to its range and stops at the
// first creature the caster can make out or ground that blocks movement or vision. On the same
// random maps, for bolts of every kind and none, any range and either answer, getImpactLoc gives
// what that walk of the whole drawn line gives.
TEST_F(BoltPathsTest, AProjectileStopsWhereTheWalkOfItsDrawnLineStops) {
    std::mt19937 random(20261229);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::vector<bolt> bolts = boltOfEveryKind();
    const auto walkedImpact = [](position origin, position target, int16_t range, bool lastEmpty,
                                 const bolt *theBolt) {
        if (range < 1) {
            return origin;
        }
        position path[MAP_WIDTH];
        const int16_t count = getLineCoordinates(path, origin, target, theBolt);
        const creature *caster = monsterAtLoc(origin.x, origin.y);
        int16_t i = 0;
        for (; i < std::min(count, range); i++) {
            const creature *monst = monsterAtLoc(path[i].x, path[i].y);
            if ((monst && !(monst->bookkeepingFlags & MARK_SUBMERGED) &&
                 !monsterIsHidden(monst, caster)) ||
                cellHasTerrainFlag(path[i].x, path[i].y,
                                   TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION)) {
                break;
            }
        }
        if (i == range) {
            return path[i - 1];
        }
        if (lastEmpty) {
            return i > 0 ? path[i - 1] : origin;
        }
        return path[i];
    };
    int stopped = 0;
    int flewOut = 0;
    for (int map = 0; map < 40; map++) {
        creatureFixture monsters;
        const std::vector<position> creatures = layRandomLineGround(pick, monsters);
        for (int pair = 0; pair < 200; pair++) {
            const position origin = creatures[pick(0, (int)creatures.size() - 1)];
            const position target =
                pick(0, 9) == 0 ? origin
                : pick(0, 2) == 0
                    ? creatures[pick(0, (int)creatures.size() - 1)]
                    : position{(int16_t)pick(-5, MAP_WIDTH + 4), (int16_t)pick(-5, MAP_HEIGHT + 4)};
            const int16_t range = (int16_t)(pick(0, 3) == 0 ? pick(-1, 3) : pick(4, 90));
            const bool lastEmpty = pick(0, 1) == 0;
            const bolt *theBolt =
                pick(0, 6) == 0 ? nullptr : &bolts[(size_t)pick(0, (int)bolts.size() - 1)];
            position impact = {-7, -7};
            getImpactLoc(&impact, origin, target, range, lastEmpty, theBolt);
            const position expected = walkedImpact(origin, target, range, lastEmpty, theBolt);
            ASSERT_EQ(impact, expected)
                << "map " << map << " from " << origin.x << ", " << origin.y << " to " << target.x
                << ", " << target.y << " range " << range << " last empty " << lastEmpty;
            (coordinatesAreInMap(impact.x, impact.y) ? stopped : flewOut)++;
        }
    }
    EXPECT_GT(stopped, 1000) << "projectiles that came down on the map were compared";
    EXPECT_GT(flewOut, 50) << "and ones whose line ended first";
}

// The reach of the lines toward a near target holds every cell where a projectile of the range
// can stop other than its origin, and every cell its drawn line crosses within the range: on the
// same random maps, from creatures and from cells by the map's edge, for bolts of every kind and
// none.
TEST_F(BoltPathsTest, TheReachOfTheLinesHoldsEveryCellAProjectileCanReach) {
    std::mt19937 random(20261230);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::vector<bolt> bolts = boltOfEveryKind();
    int landedAway = 0;
    for (int map = 0; map < 30; map++) {
        creatureFixture monsters;
        const std::vector<position> creatures = layRandomLineGround(pick, monsters);
        for (int pair = 0; pair < 300; pair++) {
            const position origin = pick(0, 2) == 0
                                        ? position{(int16_t)pick(0, MAP_WIDTH - 1),
                                                   (int16_t)(pick(0, 1) == 0 ? 0 : MAP_HEIGHT - 1)}
                                        : creatures[(size_t)pick(0, (int)creatures.size() - 1)];
            const position target = {(int16_t)(origin.x + pick(-5, 5)),
                                     (int16_t)(origin.y + pick(-5, 5))};
            const int16_t range = (int16_t)pick(0, LINE_REACH_STEPS);
            const lineReachOffset *offsets = nullptr;
            const int16_t count =
                lineReachOffsets(target.x - origin.x, target.y - origin.y, range, &offsets);
            if (origin == target) {
                EXPECT_EQ(count, -1);
                continue;
            }
            ASSERT_GE(count, 0);
            std::vector<position> cells;
            for (int16_t i = 0; i < count; i++) {
                const position cell = {(int16_t)(origin.x + offsets[i].dx),
                                       (int16_t)(origin.y + offsets[i].dy)};
                ASSERT_EQ(std::count(cells.begin(), cells.end(), cell), 0) << "each cell once";
                ASSERT_LE(std::max(std::abs(offsets[i].dx), std::abs(offsets[i].dy)), range);
                cells.push_back(cell);
            }
            const auto reached = [&cells](position cell) {
                return std::find(cells.begin(), cells.end(), cell) != cells.end();
            };
            const bolt *theBolt =
                pick(0, 6) == 0 ? nullptr : &bolts[(size_t)pick(0, (int)bolts.size() - 1)];
            position path[MAP_WIDTH];
            const int16_t length = getLineCoordinates(path, origin, target, theBolt);
            for (int16_t i = 0; i < std::min(length, range); i++) {
                ASSERT_TRUE(reached(path[i])) << "map " << map << " cell " << i;
            }
            for (const bool lastEmpty : {true, false}) {
                position impact = {-7, -7};
                getImpactLoc(&impact, origin, target, range, lastEmpty, theBolt);
                if (impact == origin || impact == NO_POSITION) {
                    continue;
                }
                ASSERT_TRUE(reached(impact))
                    << "map " << map << " from " << origin.x << ", " << origin.y << " to "
                    << target.x << ", " << target.y << " range " << range;
                landedAway++;
            }
        }
    }
    EXPECT_GT(landedAway, 5000) << "projectiles that left their origin were compared";
    const lineReachOffset *offsets = nullptr;
    EXPECT_EQ(lineReachOffsets(6, 0, 4, &offsets), -1) << "a target too far";
    EXPECT_EQ(lineReachOffsets(0, -6, 4, &offsets), -1);
    EXPECT_EQ(lineReachOffsets(5, 0, LINE_REACH_STEPS + 1, &offsets), -1) << "a range too long";
    EXPECT_EQ(lineReachOffsets(5, 0, 0, &offsets), 0) << "no range, no cell";
    // Straight along a row every aim point's line keeps to the row for its first cell.
    ASSERT_EQ(lineReachOffsets(5, 0, 1, &offsets), 1);
    EXPECT_EQ(offsets[0].dx, 1);
    EXPECT_EQ(offsets[0].dy, 0);
}

// The perimeter targets kept per cell are exactly those whose reach holds the cell, for every
// range, and a range beyond the kept lines has no table.
TEST(PerimeterCrossingsTest, EachCellHoldsTheTargetsWhoseReachHoldsIt) {
    for (int16_t range = -1; range <= LINE_REACH_STEPS; range++) {
        const perimeterCrossings *crossings = perimeterTargetsCrossing(range);
        ASSERT_NE(crossings, nullptr) << "range " << range;
        for (int16_t n = 0; n < PERIMETER_CELLS; n++) {
            const position target = perimeterCoords(n);
            const lineReachOffset *offsets = nullptr;
            const int16_t count = lineReachOffsets(target.x, target.y, range, &offsets);
            ASSERT_GE(count, 0);
            bool reached[LINE_REACH_SIDE][LINE_REACH_SIDE] = {};
            for (int16_t i = 0; i < count; i++) {
                reached[offsets[i].dx + LINE_REACH_STEPS][offsets[i].dy + LINE_REACH_STEPS] = true;
            }
            for (int x = 0; x < LINE_REACH_SIDE; x++) {
                for (int y = 0; y < LINE_REACH_SIDE; y++) {
                    ASSERT_EQ(((*crossings)[x][y] >> n & 1) != 0, reached[x][y])
                        << "range " << range << " target " << n << " offset "
                        << x - LINE_REACH_STEPS << ", " << y - LINE_REACH_STEPS;
                }
            }
        }
    }
    EXPECT_EQ(perimeterTargetsCrossing(LINE_REACH_STEPS + 1), nullptr);
    const perimeterCrossings &one = *perimeterTargetsCrossing(1);
    // One step toward any target lands beside the origin, never on it.
    EXPECT_EQ(one[LINE_REACH_STEPS][LINE_REACH_STEPS], 0u);
    uint64_t beside = 0;
    for (int dx = -1; dx <= 1; dx++) {
        for (int dy = -1; dy <= 1; dy++) {
            beside |= one[LINE_REACH_STEPS + dx][LINE_REACH_STEPS + dy];
        }
    }
    EXPECT_EQ(beside, ((uint64_t)1 << PERIMETER_CELLS) - 1) << "every target is aimed at";
}

// A projectile leaves its origin only toward the perimeter targets said to let it: toward any
// other it stays at the origin, whatever the bolt and the range. A target lets it exactly when one
// of the first cells of its lines lies on the map with neither ground that blocks movement or
// vision nor a creature the caster can make out. On the same random maps, from creatures and from
// cells by the map's edge.
TEST_F(BoltPathsTest, AProjectileLeavesItsOriginOnlyTowardTheTargetsSaidToLetIt) {
    std::mt19937 random(20261228);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::vector<bolt> bolts = boltOfEveryKind();
    const auto stops = [](position cell, const creature *caster) {
        if (!coordinatesAreInMap(cell.x, cell.y)) {
            return true;
        }
        const creature *monst = monsterAtLoc(cell.x, cell.y);
        return (monst && !(monst->bookkeepingFlags & MARK_SUBMERGED) &&
                !monsterIsHidden(monst, caster)) ||
               cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION);
    };
    int kept = 0;
    int left = 0;
    for (int map = 0; map < 40; map++) {
        creatureFixture monsters;
        const std::vector<position> creatures = layRandomLineGround(pick, monsters);
        for (int trial = 0; trial < 30; trial++) {
            const position origin = pick(0, 3) == 0
                                        ? position{(int16_t)(pick(0, 1) == 0 ? 0 : MAP_WIDTH - 1),
                                                   (int16_t)pick(0, MAP_HEIGHT - 1)}
                                        : creatures[(size_t)pick(0, (int)creatures.size() - 1)];
            const creature *caster = monsterAtLoc(origin.x, origin.y);
            const uint64_t leaving = perimeterTargetsLeaving(origin);
            for (int16_t n = 0; n < PERIMETER_CELLS; n++) {
                const position offset = perimeterCoords(n);
                const position target = {(int16_t)(origin.x + offset.x),
                                         (int16_t)(origin.y + offset.y)};
                const lineReachOffset *firstCells = nullptr;
                const int16_t count = lineReachOffsets(offset.x, offset.y, 1, &firstCells);
                bool open = false;
                for (int16_t i = 0; i < count; i++) {
                    open = open || !stops({(int16_t)(origin.x + firstCells[i].dx),
                                           (int16_t)(origin.y + firstCells[i].dy)},
                                          caster);
                }
                ASSERT_EQ((leaving >> n & 1) != 0, open)
                    << "map " << map << " from " << origin.x << ", " << origin.y << " target " << n;
                const bolt *theBolt =
                    pick(0, 6) == 0 ? nullptr : &bolts[(size_t)pick(0, (int)bolts.size() - 1)];
                position impact = {-7, -7};
                getImpactLoc(&impact, origin, target, (int16_t)pick(1, 90), true, theBolt);
                if (!open) {
                    ASSERT_EQ(impact, origin) << "map " << map << " target " << n;
                    kept++;
                } else if (!(impact == origin)) {
                    left++;
                }
            }
        }
    }
    EXPECT_GT(kept, 3000) << "projectiles kept at their origin were compared";
    EXPECT_GT(left, 10000) << "and ones that left it";
}

// Where a projectile from (10, 10) eastward stops.
TEST_F(BoltPathsTest, ImpactRangeAndLastEmptyCell) {
    creature *monst = creatures.addMonster(16, 10);
    creature *hidden = creatures.addMonster(12, 10);
    hidden->status[STATUS_INVISIBLE] = 10;
    setTile(18, 10, LAYER_DUNGEON, TILE_WALL);
    struct impactCase {
        position target;
        int16_t maxDistance;
        bool lastEmpty;
        position expected;
    };
    const impactCase cases[] = {
        {{20, 10}, 3, false, {13, 10}},  // nothing in range: the cell at exactly maxDistance
        {{20, 10}, 3, true, {13, 10}},   //
        {{20, 10}, 10, false, {16, 10}}, // the creature stops it
        {{20, 10}, 10, true, {15, 10}},  // the cell before it
        {{20, 10}, 6, false, {16, 10}},  // range ends on the creature
        {{11, 10}, 1, false, {11, 10}},
    };
    for (const impactCase &c : cases) {
        position result = {0, 0};
        getImpactLoc(&result, {10, 10}, c.target, c.maxDistance, c.lastEmpty, nullptr);
        EXPECT_EQ(result, c.expected) << "range " << c.maxDistance << " lastEmpty " << c.lastEmpty;
    }
    // Past the creature, the wall stops it.
    monst->bookkeepingFlags |= MARK_SUBMERGED;
    position result;
    getImpactLoc(&result, {10, 10}, {20, 10}, 20, false, nullptr);
    EXPECT_EQ(result, (position{18, 10}));
    getImpactLoc(&result, {10, 10}, {20, 10}, 20, true, nullptr);
    EXPECT_EQ(result, (position{17, 10}));
}

TEST_F(BoltPathsTest, ImpactInTheFirstCellAndOffTheMap) {
    creatures.addMonster(11, 10);
    position result;
    getImpactLoc(&result, {10, 10}, {20, 10}, 5, true, nullptr);
    EXPECT_EQ(result, (position{10, 10})) << "stopped in the first cell: the origin";
    getImpactLoc(&result, {10, 10}, {20, 10}, 5, false, nullptr);
    EXPECT_EQ(result, (position{11, 10}));

    // Open ground to the edge: the line runs off the map before the range is spent.
    for (int16_t x = 74; x < MAP_WIDTH; x++) {
        setTile(x, 5, LAYER_DUNGEON, TILE_FLOOR);
    }
    getImpactLoc(&result, {75, 5}, {78, 5}, 10, false, nullptr);
    EXPECT_EQ(result, NO_POSITION) << "the end marker, which callers check";
    getImpactLoc(&result, {75, 5}, {78, 5}, 10, true, nullptr);
    EXPECT_EQ(result, (position{78, 5}));
}

TEST_F(BoltPathsTest, ImpactWithoutRangeStaysAtTheOrigin) {
    for (int16_t maxDistance : {0, -1}) {
        for (position target : {position{10, 10}, position{15, 10}}) {
            for (bool lastEmpty : {false, true}) {
                position result = {0, 0};
                getImpactLoc(&result, {10, 10}, target, maxDistance, lastEmpty, nullptr);
                EXPECT_EQ(result, (position{10, 10}));
            }
        }
    }
}

TEST_F(BoltPathsTest, KinksBetweenDiagonalCorners) {
    setTile(40, 20, LAYER_DUNGEON, TILE_STATUE);
    ASSERT_EQ(terrainFlagsAtLoc(40, 20) &
                  (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION | TERRAIN_BLOCKS_DIAGONALS),
              (uint32_t)TERRAIN_BLOCKS_MOVEMENT);
    // From (10, 10) to the cell `to`, with the tiles at the corners (to.x, 10) and (10, to.y).
    struct kinkCase {
        int32_t cornerA; // the tile at (to.x, 10)
        int32_t cornerB; // the tile at (10, to.y)
        position to;
        bool expected;
    };
    const kinkCase cases[] = {
        {TILE_WALL, TILE_WALL, {11, 11}, true},
        {TILE_WALL, TILE_WALL, {9, 9}, true},
        {TILE_WALL, TILE_STATUE, {11, 11}, true}, // one corner that blocks diagonals is enough
        {TILE_STATUE, TILE_STATUE, {11, 11}, false},
        {TILE_WALL, TILE_FLOOR, {11, 11}, false}, // only one corner blocks movement
        {TILE_FLOOR, TILE_WALL, {11, 11}, false},
        {TILE_WALL, TILE_WALL, {12, 12}, false}, // not neighbours
        {TILE_WALL, TILE_WALL, {12, 11}, false},
    };
    for (const kinkCase &c : cases) {
        setTile(c.to.x, 10, LAYER_DUNGEON, c.cornerA);
        setTile(10, c.to.y, LAYER_DUNGEON, c.cornerB);
        EXPECT_EQ(impermissibleKinkBetween(10, 10, c.to.x, c.to.y), c.expected)
            << c.cornerA << " " << c.cornerB << " to " << c.to.x << "," << c.to.y;
        setTile(c.to.x, 10, LAYER_DUNGEON, TILE_FLOOR);
        setTile(10, c.to.y, LAYER_DUNGEON, TILE_FLOOR);
    }
    EXPECT_FALSE(impermissibleKinkBetween(10, 10, 11, 10)) << "orthogonal neighbours";
    setTile(11, 10, LAYER_DUNGEON, TILE_WALL);
    setTile(10, 11, LAYER_DUNGEON, TILE_WALL);
    setTile(11, 11, LAYER_DUNGEON, TILE_WALL);
    EXPECT_FALSE(impermissibleKinkBetween(10, 10, 11, 11)) << "the far cell blocks movement";
}

class ReflectionTest : public BoltPathsTest {
protected:
    void SetUp() override {
        BoltPathsTest::SetUp();
        creatures.placePlayer(10, 10);
        monst = creatures.addMonster(12, 10);
        tavrin.strength = 12;
    }
    void TearDown() override {
        tavrin.equippedArmor = nullptr;
        deleteItem(armor);
    }
    void wearRunicArmor(int16_t runic, int16_t enchantment) {
        armor = itemFixture::make(ARMOR, 0);
        armor->flags |= ITEM_RUNIC;
        armor->auxValue = runic;
        armor->enchantment = enchantment;
        armor->requiredStrength = 12;
        tavrin.equippedArmor = armor;
    }
    creature *monst = nullptr;
    item *armor = nullptr;
};

TEST_F(ReflectionTest, DrawsOnlyWhenItIsAMatterOfChance) {
    struct reflectCase {
        const char *name;
        uint32_t defenderFlags;
        bool defenderIsPlayer;
        uint32_t draws;
        int expected; // 1 true, 0 false, -1 by the roll
    };
    const reflectCase cases[] = {
        {"plain monster", 0, false, 0, 0},
        {"reflecting kind", BEHAVIOR_REFLECTS_SPELLS, false, 1, -1},
        {"always reflecting kind", BEHAVIOR_REFLECTS_SPELLS | BEHAVIOR_ALWAYS_USES_ABILITY, false,
         0, 1},
        {"ability flag alone", BEHAVIOR_ALWAYS_USES_ABILITY, false, 0, 0},
        {"player without armor", 0, true, 0, 0},
        {"reflecting player", BEHAVIOR_REFLECTS_SPELLS, true, 1, -1},
    };
    for (const reflectCase &c : cases) {
        creature *defender = c.defenderIsPlayer ? &player : monst;
        defender->typeData.behaviorFlags = c.defenderFlags;
        bool result = false;
        const drawTrace trace =
            traceDraws(7, [&] { result = projectileReflects(monst, defender); });
        EXPECT_EQ(trace.draws, c.draws) << c.name;
        if (c.expected >= 0) {
            EXPECT_EQ(result, c.expected == 1) << c.name;
        } else {
            seedRandomGenerator(7);
            EXPECT_EQ(result, rand_percent((int16_t)reflectionChance(4 * FIXED_ONE))) << c.name;
        }
        defender->typeData.behaviorFlags = 0;
    }
}

TEST_F(ReflectionTest, NoDefenderNeverReflects) {
    const drawTrace trace =
        traceDraws(7, [&] { EXPECT_FALSE(projectileReflects(monst, nullptr)); });
    EXPECT_EQ(trace.draws, 0u);
}

TEST_F(ReflectionTest, ArmorOfReflectionRollsItsNetEnchantment) {
    for (int16_t enchantment : {1, 3, 10}) {
        wearRunicArmor(ARMOR_RUNIC_REFLECTION, enchantment);
        bool result = false;
        const drawTrace trace = traceDraws(3, [&] { result = projectileReflects(monst, &player); });
        const drawTrace expected = traceDraws(3, [&] {
            EXPECT_EQ(result, rand_percent((int16_t)reflectionChance(netEnchant(armor))));
        });
        EXPECT_EQ(trace, expected) << enchantment;
        deleteItem(armor);
        armor = nullptr;
    }
}

TEST_F(ReflectionTest, ArmorOfReflectionWithTheReflectingKind) {
    // A reflecting player adds 4 to the armor's enchantment; -3 + 4 still rolls.
    wearRunicArmor(ARMOR_RUNIC_REFLECTION, -3);
    const drawTrace none = traceDraws(3, [&] { EXPECT_FALSE(projectileReflects(monst, &player)); });
    EXPECT_EQ(none.draws, 0u) << "an enchantment of 0 or less reflects nothing, without a roll";

    player.typeData.behaviorFlags = BEHAVIOR_REFLECTS_SPELLS;
    bool result = false;
    const drawTrace trace = traceDraws(3, [&] { result = projectileReflects(monst, &player); });
    const drawTrace expected = traceDraws(
        3, [&] { EXPECT_EQ(result, rand_percent((int16_t)reflectionChance(1 * FIXED_ONE))); });
    EXPECT_EQ(trace, expected);

    player.typeData.behaviorFlags = BEHAVIOR_REFLECTS_SPELLS | BEHAVIOR_ALWAYS_USES_ABILITY;
    const drawTrace always =
        traceDraws(3, [&] { EXPECT_TRUE(projectileReflects(monst, &player)); });
    EXPECT_EQ(always.draws, 0u);
}

TEST_F(ReflectionTest, ArmorOfImmunityTurnsItsClass) {
    wearRunicArmor(ARMOR_RUNIC_IMMUNITY, 2);
    armor->runicClass = 0;
    monst->typeData = monsterCatalog[monsterClassCatalog[0].members[0]];
    monst->typeData.id = monsterClassCatalog[0].members[0];
    struct immunityCase {
        const char *name;
        creature *attacker;
        bool captive;
        bool expected;
    };
    creature *outsider = creatures.addMonster(14, 10); // a goblin, of no class 0 kind
    outsider->typeData.id = MONSTER_GOBLIN;
    const immunityCase cases[] = {
        {"enemy of the class", monst, false, true},
        {"captive of the class", monst, true, false},
        {"enemy of another class", outsider, false, false},
        {"no attacker", nullptr, false, false},
    };
    for (const immunityCase &c : cases) {
        monst->bookkeepingFlags = c.captive ? (uint32_t)MARK_CAPTIVE : 0u;
        const drawTrace trace =
            traceDraws(5, [&] { EXPECT_EQ(projectileReflects(c.attacker, &player), c.expected); });
        EXPECT_EQ(trace.draws, 0u) << c.name;
    }
    // Armor of immunity does not stop a reflecting player from reflecting by kind.
    player.typeData.behaviorFlags = BEHAVIOR_REFLECTS_SPELLS | BEHAVIOR_ALWAYS_USES_ABILITY;
    EXPECT_TRUE(projectileReflects(nullptr, &player));
}

// A path of ten cells eastward from (10, 10): (11, 10) .. (20, 10), in a buffer of the bolt's
// full length.
class ReflectBoltTest : public BoltPathsTest {
protected:
    void SetUp() override {
        BoltPathsTest::SetUp();
        resetPath();
    }
    void resetPath() {
        path.fill({-7, -7});
        for (int16_t i = 0; i < 10; i++) {
            path[i] = {(int16_t)(11 + i), 10};
        }
        path[10] = NO_POSITION;
    }
    std::vector<position> lineFrom(position origin, position target) {
        return line(origin, target, nullptr);
    }
    std::array<position, MAX_BOLT_LENGTH> path;
};

TEST_F(ReflectBoltTest, RetracingAtTheFirstCellDrawsFromIt) {
    int16_t count = 0;
    const drawTrace trace =
        traceDraws(2, [&] { count = reflectBolt(15, 14, path.data(), 0, true); });
    EXPECT_EQ(trace.draws, 0u);
    // The mirror of (11, 10) through (15, 14) is (19, 18).
    std::vector<position> expected = {{11, 10}};
    for (position cell : lineFrom({11, 10}, {19, 18})) {
        expected.push_back(cell);
    }
    EXPECT_EQ(cellsOf(path.data(), count), expected);
    EXPECT_EQ(path[count], NO_POSITION);
}

TEST_F(ReflectBoltTest, RetracingRunsBackAlongTheTrack) {
    const int16_t count = reflectBolt(18, 4, path.data(), 3, true);
    // path[3] = (14, 10); back over (13, 10), (12, 10), (11, 10); then toward (22, -2).
    std::vector<position> expected = {{11, 10}, {12, 10}, {13, 10}, {14, 10},
                                      {13, 10}, {12, 10}, {11, 10}};
    for (position cell : lineFrom({11, 10}, {22, -2})) {
        expected.push_back(cell);
    }
    EXPECT_EQ(cellsOf(path.data(), count), expected);
    EXPECT_EQ(path[count], NO_POSITION);
}

TEST_F(ReflectBoltTest, GivenTargetIsOneLineWithoutADraw) {
    int16_t count = 0;
    const drawTrace trace =
        traceDraws(2, [&] { count = reflectBolt(12, 20, path.data(), 4, false); });
    EXPECT_EQ(trace.draws, 0u);
    const std::vector<position> turned = lineFrom({15, 10}, {12, 20});
    EXPECT_EQ(count, 5 + (int16_t)turned.size());
    EXPECT_EQ(std::vector<position>(path.begin() + 5, path.begin() + count), turned);
    EXPECT_EQ(path[4], (position{15, 10}));
    EXPECT_EQ(path[count], NO_POSITION);
}

TEST_F(ReflectBoltTest, RandomTargetOnTheBorderOfTheSquare) {
    for (position target : {position{-1, 5}, position{5, -1}, position{15, 10}}) {
        int16_t count = 0;
        const drawTrace trace =
            traceDraws(9, [&] { count = reflectBolt(target.x, target.y, path.data(), 4, false); });
        EXPECT_EQ(trace.draws, 1u) << "open ground: the first line is taken";
        seedRandomGenerator(9);
        const position offset = perimeterCoords((int16_t)rand_range(0, 39));
        const std::vector<position> turned =
            lineFrom({15, 10}, {(int16_t)(15 + offset.x), (int16_t)(10 + offset.y)});
        EXPECT_EQ(std::vector<position>(path.begin() + 5, path.begin() + count), turned);
        resetPath();
    }
}

TEST_F(ReflectBoltTest, WalledInTurnTakesTheLastOfFiftyLines) {
    for (int dir = 0; dir < 8; dir++) {
        setTile(15 + nbDirs[dir][0], 10 + nbDirs[dir][1], LAYER_DUNGEON, TILE_WALL);
    }
    int16_t count = 0;
    const drawTrace trace =
        traceDraws(4, [&] { count = reflectBolt(-1, -1, path.data(), 4, false); });
    EXPECT_EQ(trace.draws, 50u);
    ASSERT_GT(count, 5);
    EXPECT_TRUE(cellHasTerrainFlag(path[5].x, path[5].y, TERRAIN_BLOCKS_MOVEMENT));
    EXPECT_EQ(path[count], NO_POSITION);
}

TEST_F(ReflectBoltTest, EmptyLineEndsThePathAtTheTurn) {
    // At the map's corner, a line toward beyond the corner leaves the map at once.
    path[4] = {78, 0};
    EXPECT_EQ(reflectBolt(90, 0, path.data(), 4, false), 5);
    EXPECT_EQ(path[5], NO_POSITION);
}

TEST_F(ReflectBoltTest, LongPathsStayWithinTheirCapacity) {
    // Turning points past those that callers use: every write stays inside the buffer and the
    // end marker fits.
    std::vector<position> full(MAX_BOLT_LENGTH); // exactly the capacity, for the sanitizer
    for (int16_t i = 0; i < MAX_BOLT_LENGTH; i++) {
        full[i] = {(int16_t)(1 + i % 70), 10};
    }
    for (int16_t k : {710, 780, 788, 789, 800}) {
        for (bool retrace : {false, true}) {
            const int16_t count = reflectBolt(70, 20, full.data(), k, retrace);
            EXPECT_LE(count, MAX_BOLT_LENGTH - 1) << k << " " << retrace;
            EXPECT_EQ(full[count], NO_POSITION) << k << " " << retrace;
        }
    }
    EXPECT_EQ(reflectBolt(30, 12, full.data(), 710, false),
              711 + (int16_t)lineFrom(full[710], {30, 12}).size());
}

TEST_F(BoltPathsTest, PerimeterWalksTheBorderOfTheSquare) {
    std::vector<position> cells;
    for (int16_t n = 0; n < 40; n++) {
        cells.push_back(perimeterCoords(n));
    }
    EXPECT_EQ(cells[0], (position{-5, -5}));
    EXPECT_EQ(cells[10], (position{5, -5}));
    EXPECT_EQ(cells[11], (position{-5, 5}));
    EXPECT_EQ(cells[21], (position{5, 5}));
    EXPECT_EQ(cells[22], (position{-5, -4}));
    EXPECT_EQ(cells[30], (position{-5, 4}));
    EXPECT_EQ(cells[31], (position{5, -4}));
    EXPECT_EQ(cells[39], (position{5, 4}));
    bool seen[11][11] = {};
    for (position cell : cells) {
        EXPECT_EQ(distanceBetween(0, 0, cell.x, cell.y), 5);
        EXPECT_FALSE(seen[cell.x + 5][cell.y + 5]) << "each border cell once";
        seen[cell.x + 5][cell.y + 5] = true;
    }
}

TEST_F(BoltPathsTest, PerimeterOutOfRangeIsAnError) {
    for (int16_t n : {-1, 40}) {
        scriptFakeConsole({keyEvent(' ')});
        EXPECT_EQ(perimeterCoords(n), (position{0, 0}));
        EXPECT_EQ(archivedText(), "ERROR! Bad perimeter coordinate request!");
        EXPECT_EQ(getArchivedMessage(1)->flags & MSG_ACKNOWLEDGE, (uint32_t)MSG_ACKNOWLEDGE);
    }
}

// The trajectory shown while aiming: a path of ten cells eastward from (10, 10).
class TrajectoryTest : public BoltPathsTest {
protected:
    void SetUp() override {
        BoltPathsTest::SetUp();
        discoverEverything();
        creatures.placePlayer(10, 10);
        count = getLineCoordinates(path, {10, 10}, {20, 10}, nullptr);
    }
    int16_t shown(const bolt *theBolt) {
        return hiliteTrajectory(path, count, false, theBolt, &red);
    }
    position path[MAP_WIDTH];
    int16_t count = 0;
};

TEST_F(TrajectoryTest, StopsWhereTheBoltWouldAsThePlayerKnowsIt) {
    const bolt plain = boltWith(0);
    const bolt fire = boltWith(BOLT_BURNS);
    const bolt lance = boltWith(BOLT_PIERCES_CREATURES);
    const bolt tunnel = boltWith(0, BOLT_EFFECT_TUNNELING);
    EXPECT_EQ(shown(&plain), count) << "open ground: the whole path";
    EXPECT_EQ(count, 68);

    setTile(15, 10, LAYER_DUNGEON, TILE_DOOR); // blocks vision, flammable
    EXPECT_EQ(shown(&plain), 5);
    EXPECT_EQ(shown(nullptr), 5);
    EXPECT_EQ(shown(&fire), count) << "fire burns through the door";
    EXPECT_EQ(shown(&tunnel), count);
    setTile(15, 10, LAYER_DUNGEON, TILE_WALL);
    EXPECT_EQ(shown(&fire), 5);
    EXPECT_EQ(shown(&tunnel), count);
    pmap[15][10].cellFlags |= CELL_INDESTRUCTIBLE;
    EXPECT_EQ(shown(&tunnel), 5);
    setTile(15, 10, LAYER_DUNGEON, TILE_FLOOR);

    pmap[13][10].cellFlags &= ~CELL_DISCOVERED;
    EXPECT_EQ(shown(&plain), 2) << "the unseen cell ends it uncounted";
    EXPECT_EQ(shown(&tunnel), count);
    pmap[13][10].cellFlags |= CELL_DISCOVERED;

    creatures.addMonster(14, 10);
    EXPECT_EQ(shown(&plain), count) << "a creature on a cell not in sight is not known";
    pmap[14][10].cellFlags |= CELL_VISIBLE;
    EXPECT_EQ(shown(&plain), 4);
    EXPECT_EQ(shown(&lance), count);
    pmap[14][10].cellFlags &= ~CELL_VISIBLE;
    player.status[STATUS_TELEPATHIC] = 5;
    EXPECT_EQ(shown(&plain), 4);
}

TEST_F(TrajectoryTest, DrawsAndErasesTheCells) {
    refreshDungeonCell(11, 10);
    commitDraws();
    const int before = fakeConsoleCell(11 + MAP_OFFSET_X, 10 + MAP_OFFSET_Y).back[0];
    EXPECT_EQ(hiliteTrajectory(path, 3, false, nullptr, &red), 3);
    commitDraws();
    EXPECT_GT(fakeConsoleCell(11 + MAP_OFFSET_X, 10 + MAP_OFFSET_Y).back[0], before);
    EXPECT_EQ(hiliteTrajectory(path, 3, true, nullptr, &red), 3);
    commitDraws();
    EXPECT_EQ(fakeConsoleCell(11 + MAP_OFFSET_X, 10 + MAP_OFFSET_Y).back[0], before);
    EXPECT_EQ(hiliteTrajectory(path, 0, false, nullptr, &red), 0);
    EXPECT_EQ(hiliteTrajectory(path, -2, false, nullptr, &red), 0);
}

} // namespace
