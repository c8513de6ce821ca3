// Hordes: choosing them, placing them with their followers, stocking a level, the periodic
// arrivals and the marks of leadership. Every draw is on the gameplay stream in a fixed order,
// and creatures are made in a fixed order: seeds and recordings depend on both.
#include <algorithm>
#include <initializer_list>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "TerrainLog.h"

namespace {

// What a horde's members walk around when they look for a cell near their leader.
constexpr uint32_t MINION_BLOCKING_TERRAIN = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH |
                                             TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
// A periodic horde arrives at least this many steps from the player when it can.
constexpr int16_t PERIODIC_SPAWN_MIN_DISTANCE = 39;
// The player perceives a cell in any of these ways.
constexpr uint32_t CELL_PERCEIVED =
    CELL_VISIBLE | CELL_IN_VIEW | CELL_CLAIRVOYANT | CELL_TELEPATHIC;

// The manacle tile for each direction from the captive, by nbDirs index.
constexpr int32_t manacleTiles[DIRECTION_COUNT] = {154, 155, 156, 157, 150, 153, 152, 151};

// A horde suits a cell that holds its spawn terrain, or, without one, a cell that does not
// block paths.
bool hordeSuitsCell(int16_t hordeId, int16_t x, int16_t y) {
    const int32_t terrain = hordeCatalog[hordeId].spawnTerrain;
    return terrain ? cellHasTerrainType(x, y, terrain)
                   : !cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING);
}

// A random place for the horde, out of the player's sight if it can be; may pick another horde
// when a try fails. False when no place or no horde is left.
bool randomHordePlace(int16_t *hordeId, int16_t depth, uint32_t forbiddenFlags, int16_t *x,
                      int16_t *y) {
    int failures = 0;
    int cellsFound = 0;
    for (;;) {
        const int32_t terrain = hordeCatalog[*hordeId].spawnTerrain;
        const bool found =
            randomMatchingLocation(x, y, TILE_FLOOR, TILE_NOTHING, terrain ? terrain : -1);
        if (!found || passableArcCount(*x, *y) >= 2) {
            if (++failures >= 50) {
                return false;
            }
            *hordeId = pickHordeType(depth, 0, forbiddenFlags, 0);
            if (*hordeId < 0) {
                return false;
            }
            continue;
        }
        // The 25th cell found is taken even where the player would see the horde arrive.
        if (!(pmap[*x][*y].cellFlags & CELL_PERCEIVED) || ++cellsFound >= 25) {
            return true;
        }
    }
}

// The living monster on the cell, never the player: while a new level is stocked the player's
// coordinates are still those of the level it left, and may match any cell.
creature *monsterOccupying(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_MONSTER)) {
        return nullptr;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst->location.x == x && monst->location.y == y) {
            return monst;
        }
    }
    return nullptr;
}

// Redraws the leader's new cell when the player perceives it, or sees everything during
// playback (except undiscovered granite).
void refreshSpawnedCell(int16_t x, int16_t y) {
    const uint32_t flags = pmap[x][y].cellFlags;
    const bool hiddenGranite =
        !(flags & CELL_DISCOVERED) && pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE;
    if ((flags & CELL_SEEN_MASK) || (tavrin.omniscientView && !hiddenGranite)) {
        refreshDungeonCell(x, y);
    }
}

} // namespace

// The depth a horde is drawn from: now and then deeper than the current one. Draws the 10%
// roll (not at depth 1), then the bonus.
int16_t hordeSpawnDepth(uint32_t *forbiddenFlags) {
    const int16_t current = tavrin.currentDepth;
    int16_t depth = current;
    if (current > 1 && rand_percent(10)) {
        depth = (int16_t)(depth + rand_range(1, std::min(5, current / 2)));
        if (depth > AMULET_LEVEL) {
            depth = std::max<int16_t>(AMULET_LEVEL, current);
        }
        *forbiddenFlags |= HORDE_NEVER_OUT_OF_DEPTH;
    }
    return depth;
}

int16_t pickHordeType(int16_t depth, int32_t summonerKind, uint32_t forbiddenFlags,
                      uint32_t requiredFlags) {
    if (depth <= 0) {
        depth = tavrin.currentDepth;
    }
    const auto qualifies = [&](const hordeKind &horde) {
        if ((horde.hordeFlags & (forbiddenFlags ^ requiredFlags)) != requiredFlags) {
            return false;
        }
        if (summonerKind) {
            return (horde.hordeFlags & HORDE_SUMMONED) && horde.leaderKind == summonerKind;
        }
        return horde.minDepth <= depth && depth <= horde.maxDepth;
    };
    // The qualifying rows are listed once, in catalog order, for the sum and for the draw.
    int16_t qualifying[NUMBER_HORDES];
    int count = 0;
    int32_t total = 0;
    for (int16_t i = 0; i < NUMBER_HORDES; i++) {
        if (qualifies(hordeCatalog[i])) {
            qualifying[count++] = i;
            total += hordeCatalog[i].frequency;
        }
    }
    if (total == 0) {
        return -1;
    }
    int32_t r = rand_range(1, total);
    for (int n = 0; n < count; n++) {
        const int16_t i = qualifying[n];
        if (hordeCatalog[i].frequency >= r) {
            return i;
        }
        r -= hordeCatalog[i].frequency;
    }
    return -1;
}

creature *spawnHorde(int16_t hordeId, int16_t x, int16_t y, uint32_t forbiddenFlags,
                     uint32_t requiredFlags) {
    if (hordeId >= NUMBER_HORDES) {
        return nullptr;
    }
    const bool randomPlace = x < 0 || y < 0;
    // A given cell off the map, or the player's own, is refused before anything is drawn or
    // made. Random places never fall there.
    if (!randomPlace && (!coordinatesAreInMap(x, y) || (pmap[x][y].cellFlags & CELL_HAS_PLAYER))) {
        return nullptr;
    }
    const int16_t depth = hordeSpawnDepth(&forbiddenFlags);

    if (hordeId <= 0) {
        // At a given place, a horde that suits it is wanted; the 50th pick is used anyway.
        for (int picks = 1; picks <= 50; picks++) {
            hordeId = pickHordeType(depth, 0, forbiddenFlags, requiredFlags);
            if (hordeId < 0) {
                return nullptr;
            }
            if (randomPlace || hordeSuitsCell(hordeId, x, y)) {
                break;
            }
        }
    }
    if (randomPlace && !randomHordePlace(&hordeId, depth, forbiddenFlags, &x, &y)) {
        return nullptr;
    }
    const hordeKind &horde = hordeCatalog[hordeId];
    if (horde.machine) {
        buildAMachine(horde.machine, x, y, 0, nullptr, nullptr, nullptr);
    }

    // Whoever stands on the cell now goes before the leader arrives, so the leader itself is
    // never taken for the occupant.
    if (creature *occupant = monsterOccupying(x, y)) {
        killCreature(occupant, true);
    }

    creature *leader = generateMonster(horde.leaderKind, true, true);
    leader->location = {x, y};

    if (horde.hordeFlags & HORDE_LEADER_CAPTIVE) {
        leader->bookkeepingFlags |= MARK_CAPTIVE;
        leader->state = STATE_WANDERING;
        if (leader->typeData.regenTurns > 0) {
            leader->health = (int16_t)(leader->typeData.maxHealth / 4 + 1);
        }
        if (!horde.spawnTerrain) {
            drawManacles(x, y);
        }
    } else if (horde.hordeFlags & HORDE_ALLIED) {
        becomeAllyWith(leader);
    }
    if (horde.hordeFlags & HORDE_SACRIFICE_TARGET) {
        leader->bookkeepingFlags |= MARK_SACRIFICE_TARGET;
        leader->typeData.light = SACRIFICE_MARK_LIGHT;
    }
    if (horde.hordeFlags & HORDE_MACHINE_THIEF) {
        leader->privateFleeMap = allocGrid();
        fillGrid(leader->privateFleeMap, 0);
    }

    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
    refreshSpawnedCell(x, y);
    if (monsterCanSubmergeNow(leader)) {
        leader->bookkeepingFlags |= MARK_SUBMERGED;
    }
    spawnMinions(hordeId, leader, false, true);
    return leader;
}

bool spawnMinions(int16_t hordeId, creature *leader, bool summoned, bool itemPossible) {
    const hordeKind &horde = hordeCatalog[hordeId];
    if (horde.memberKindCount == 0) {
        return false;
    }
    bool anyPlaced = false;
    for (int i = 0; i < horde.memberKindCount && i < HORDE_MEMBER_KINDS; i++) {
        const int32_t kind = horde.memberKinds[i];
        const int16_t count = randClump(horde.memberCounts[i]);
        // Judged by the member kind's catalog row, before any mutation of its own.
        creature kindProbe;
        kindProbe.typeData = monsterCatalog[kind];
        uint32_t forbidden = forbiddenFlagsForMonster(&kindProbe);
        if (horde.spawnTerrain) {
            forbidden &= ~tileCatalog[horde.spawnTerrain].terrainFlags;
        }
        for (int j = 0; j < count; j++) {
            creature *minion = generateMonster(kind, itemPossible, !summoned);
            // Each placement draws its own tie-break. A horde with a spawn terrain tries up to
            // 20 times to put the member on it; the 21st placement is made and thrown away.
            bool placed = false;
            int16_t mx = -1;
            int16_t my = -1;
            for (int placements = 1;; placements++) {
                const bool found = getQualifyingPathLocNear(
                    &mx, &my, leader->location.x, leader->location.y, summoned,
                    forbidden & MINION_BLOCKING_TERRAIN, CELL_HAS_PLAYER | CELL_HAS_STAIRS,
                    forbidden, CELL_HAS_MONSTER, false);
                if (placements == 21) {
                    break;
                }
                if (found &&
                    (!horde.spawnTerrain || cellHasTerrainType(mx, my, horde.spawnTerrain))) {
                    placed = true;
                    break;
                }
                if (!horde.spawnTerrain) {
                    break; // nowhere at all to stand
                }
            }
            if (!placed) {
                killCreature(minion, true);
                break;
            }
            minion->location = {mx, my};
            if (monsterCanSubmergeNow(minion)) {
                minion->bookkeepingFlags |= MARK_SUBMERGED;
            }
            pmap[mx][my].cellFlags |= CELL_HAS_MONSTER;
            minion->bookkeepingFlags |= MARK_FOLLOWER | MARK_JUST_SPAWNED;
            if (horde.hordeFlags & HORDE_MEMBERS_BOUND) {
                minion->bookkeepingFlags |= MARK_BOUND_TO_LEADER;
            }
            minion->leader = leader;
            minion->state = leader->state;
            minion->pathToMe = nullptr;
            if (horde.hordeFlags & HORDE_ALLIED) {
                becomeAllyWith(minion);
            }
            anyPlaced = true;
        }
    }
    if (anyPlaced && !(horde.hordeFlags & HORDE_MEMBERS_BOUND)) {
        leader->bookkeepingFlags |= MARK_LEADER;
    }
    return anyPlaced;
}

void populateMonsters() {
    const int16_t depth = tavrin.currentDepth;
    int count = depth < AMULET_LEVEL ? 6 : std::min(20, 6 + 3 * (depth - AMULET_LEVEL));
    while (rand_percent(60)) {
        count++;
    }
    for (int i = 0; i < count; i++) {
        spawnHorde(0, -1, -1, HORDE_SUMMONED | HORDE_MACHINE_MASK, 0);
    }
}

void spawnPeriodicHorde() {
    int16_t x = -1;
    int16_t y = -1;
    if (!getRandomMonsterSpawnLocation(&x, &y)) {
        return;
    }
    creature *leader = spawnHorde(
        0, x, y, HORDE_SUMMONED | HORDE_MACHINE_MASK | HORDE_LEADER_CAPTIVE | HORDE_NO_PERIODIC, 0);
    if (!leader) {
        return;
    }
    leader->state = STATE_WANDERING;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst->leader == leader) {
            monst->state = STATE_WANDERING;
        }
    }
}

bool getRandomMonsterSpawnLocation(int16_t *x, int16_t *y) {
    constexpr uint32_t refusedCells =
        CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_IN_VIEW | CELL_HAS_STAIRS;
    grid map = allocGrid();
    calculateDistances(map, player.location.x, player.location.y, MINION_BLOCKING_TERRAIN, nullptr,
                       true, true);
    getTerrainGrid(map, 0, PATH_BLOCKING_OR_HARMFUL_TERRAIN, refusedCells);
    findReplaceGrid(map, -30000, PERIODIC_SPAWN_MIN_DISTANCE - 1, 0);
    findReplaceGrid(map, UNREACHED, UNREACHED, 0);
    findReplaceGrid(map, PERIODIC_SPAWN_MIN_DISTANCE, UNREACHED - 1, 1);
    randomLocationInGrid(map, x, y, 1);
    if (*x < 0 || *y < 0) {
        // Nothing far enough away: anywhere out of view and outside machines.
        fillGrid(map, 1);
        getTerrainGrid(map, 0, PATH_BLOCKING_OR_HARMFUL_TERRAIN, refusedCells | CELL_MACHINE_MASK);
        randomLocationInGrid(map, x, y, 1);
    }
    freeGrid(map);
    return *x >= 0 && *y >= 0;
}

bool drawManacle(int16_t x, int16_t y, int8_t direction) {
    const int16_t nx = (int16_t)(x + nbDirs[direction][0]);
    const int16_t ny = (int16_t)(y + nbDirs[direction][1]);
    if (!coordinatesAreInMap(nx, ny) || pmap[nx][ny].terrainLayers[LAYER_DUNGEON] != TILE_FLOOR ||
        pmap[nx][ny].terrainLayers[LAYER_LIQUID] != TILE_NOTHING) {
        return false;
    }
    pmap[nx][ny].terrainLayers[LAYER_SURFACE] = manacleTiles[direction];
    noteTerrainWrite(nx, ny);
    return true;
}

void drawManacles(int16_t x, int16_t y) {
    // Each group is one corner: its diagonal first, then the two sides next to it.
    constexpr int8_t groups[4][3] = {
        {UPLEFT, UP, LEFT}, {DOWNLEFT, DOWN, LEFT}, {UPRIGHT, UP, RIGHT}, {DOWNRIGHT, DOWN, RIGHT}};
    for (const auto &group : groups) {
        for (int8_t direction : group) {
            if (drawManacle(x, y, direction)) {
                break;
            }
        }
    }
}

void checkForContinuedLeadership(creature *monst) {
    if (monst->bookkeepingFlags & MARK_LEADER) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            const creature *follower = nextCreature(&it);
            if (follower != monst && follower->leader == monst) {
                return;
            }
        }
    }
    monst->bookkeepingFlags &= ~MARK_LEADER;
}

namespace {

// Hands the followers of one list over: bound ones are let go, the first other becomes the new
// leader and the rest follow it.
void handOverFollowers(creatureList *list, creature *oldLeader, creature **newLeader,
                       bool *handedOver) {
    for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
        creature *follower = nextCreature(&it);
        if (follower == oldLeader || follower->leader != oldLeader) {
            continue;
        }
        if (follower->bookkeepingFlags & MARK_BOUND_TO_LEADER) {
            follower->leader = nullptr;
            follower->bookkeepingFlags &= ~MARK_FOLLOWER;
        } else if (!*newLeader) {
            *newLeader = follower;
            follower->bookkeepingFlags &= ~MARK_FOLLOWER;
            follower->bookkeepingFlags |= MARK_LEADER;
            follower->leader = nullptr;
        } else {
            follower->leader = *newLeader;
            follower->waypointTarget = oldLeader->waypointTarget;
            if (follower->waypointTarget >= 0) {
                follower->waypointsVisited[follower->waypointTarget] = false;
            }
            *handedOver = true;
        }
    }
}

void releaseDormantFollowers(creatureList *list, const creature *oldLeader) {
    for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
        creature *follower = nextCreature(&it);
        if (follower->leader == oldLeader) {
            follower->leader = nullptr;
            follower->bookkeepingFlags &= ~MARK_FOLLOWER;
        }
    }
}

// Creatures carried inside others stand in no list, so they take no part in choosing the new
// leader; those that followed the old one are let go, so that none keeps a pointer to a leader
// who may be freed.
void releaseCarriedFollowers(creatureList *list, const creature *oldLeader) {
    for (creatureListNode *node = list->head; node; node = node->next) {
        for (creature *carried = node->monst->carriedCreature; carried;
             carried = carried->carriedCreature) {
            if (carried->leader == oldLeader) {
                carried->leader = nullptr;
                carried->bookkeepingFlags &= ~MARK_FOLLOWER;
            }
        }
    }
}

} // namespace

void demoteMonsterFromLeadership(creature *monst) {
    monst->bookkeepingFlags &= ~MARK_LEADER;
    if (monst->pathToMe) {
        freeGrid(monst->pathToMe);
        monst->pathToMe = nullptr;
    }
    creature *newLeader = nullptr;
    bool handedOver = false;
    if (monsters) {
        handOverFollowers(monsters, monst, &newLeader, &handedOver);
    }
    if (levels) {
        for (int depth = 0; depth < DEEPEST_LEVEL; depth++) {
            handOverFollowers(&levels[depth].storedMonsters, monst, &newLeader, &handedOver);
        }
    }
    if (newLeader && !handedOver) {
        newLeader->bookkeepingFlags &= ~MARK_LEADER;
    }
    if (dormantMonsters) {
        releaseDormantFollowers(dormantMonsters, monst);
    }
    if (levels) {
        for (int depth = 0; depth < DEEPEST_LEVEL; depth++) {
            releaseDormantFollowers(&levels[depth].storedDormantMonsters, monst);
        }
    }
    for (creatureList *list : {monsters, dormantMonsters}) {
        if (list) {
            releaseCarriedFollowers(list, monst);
        }
    }
    if (levels) {
        for (int depth = 0; depth < DEEPEST_LEVEL; depth++) {
            releaseCarriedFollowers(&levels[depth].storedMonsters, monst);
            releaseCarriedFollowers(&levels[depth].storedDormantMonsters, monst);
        }
    }
}
