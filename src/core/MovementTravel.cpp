// Travel over what the player knows of the level: routes walked one step at a time, the costs
// of the cells for a creature, the steepest step down a distance map and random valid steps.
#include <bit>
#include <cstdlib>
#include <cstring>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "Recordings.h"
#include "TerrainLog.h"
#include "Time.h"

// The pause after every step of a walk, in milliseconds.
constexpr int16_t TRAVEL_STEP_DELAY = 25;

static bool cellIsKnown(int x, int y) {
    return (pmap[x][y].cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED)) != 0;
}

// The direction from the player's cell to a neighbouring cell, or NO_DIRECTION.
static int16_t directionFromPlayerTo(position cell) {
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        if (player.location.x + nbDirs[dir][0] == cell.x &&
            player.location.y + nbDirs[dir][1] == cell.y) {
            return dir;
        }
    }
    return NO_DIRECTION;
}

// The neighbour that travel and its route display walk to: directions 7 down to 0, the first
// one on the map that is strictly lower and not past a blocked corner as the player knows it.
static int16_t travelStepFrom(grid distanceMap, int16_t x, int16_t y) {
    for (int16_t dir = DIRECTION_COUNT - 1; dir >= 0; dir--) {
        const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
        const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
        if (coordinatesAreInMap(nx, ny) && distanceMap[nx][ny] >= 0 &&
            distanceMap[nx][ny] < distanceMap[x][y] && !diagonalBlocked(x, y, nx, ny, true)) {
            return dir;
        }
    }
    return NO_DIRECTION;
}

void markMonstersSeenBeforeTravel() {
    if (!monsters) {
        return;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (canSeeMonster(monst)) {
            monst->bookkeepingFlags |= MARK_SEEN_BEFORE_TRAVEL;
        } else {
            monst->bookkeepingFlags &= ~MARK_SEEN_BEFORE_TRAVEL;
        }
    }
}

void travel(int16_t x, int16_t y, bool autoConfirm) {
    if (!coordinatesAreInMap(x, y)) {
        return;
    }
    confirmMessages();
    const position start = player.location;
    if (tavrin.wizardMode) {
        recordMouseClick((int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y), true, false);
        pmap[start.x][start.y].cellFlags &= ~CELL_HAS_PLAYER;
        refreshDungeonCell(start.x, start.y);
        player.location = position{x, y};
        pmap[x][y].cellFlags |= CELL_HAS_PLAYER;
        refreshDungeonCell(x, y);
        updatePlayerUnderwaterness();
        updateVision(true);
        return;
    }
    if (std::abs(x - start.x) + std::abs(y - start.y) == 1) {
        playerMoves(directionFromPlayerTo(position{x, y}));
        return;
    }
    if (!cellIsKnown(x, y)) {
        message("You have not explored that location.", 0);
        return;
    }
    grid distances = allocGrid();
    calculateDistances(distances, x, y, 0, &player, false, false);
    if (distances[start.x][start.y] >= UNREACHED) {
        tavrin.cursorLocation = NO_POSITION;
        message("No path is available.", 0);
    } else if (autoConfirm) {
        travelMap(distances);
    } else {
        int32_t stairsKey = 0;
        if (x == tavrin.upStairsLocation.x && y == tavrin.upStairsLocation.y) {
            stairsKey = '<';
        } else if (x == tavrin.downStairsLocation.x && y == tavrin.downStairsLocation.y) {
            stairsKey = '>';
        }
        displayRoute(distances, false);
        message("Travel this route? (y/n)", 0);
        inputEvent event;
        do {
            nextVarnokEvent(&event, false, false, false);
        } while (event.type != keyPressEvent && event.type != leftButtonUpEvent &&
                 event.type != rightButtonUpEvent && event.type != invalidEvent);
        displayRoute(distances, true);
        confirmMessages();
        if (event.type == leftButtonUpEvent || event.type == rightButtonUpEvent) {
            if (event.data1 == x + MAP_OFFSET_X && event.data2 == y + MAP_OFFSET_Y) {
                travelMap(distances);
                commitDraws();
            } else {
                executeMouseClick(&event);
            }
        } else if (event.type == keyPressEvent &&
                   (event.data1 == 'y' || event.data1 == 'Y' || event.data1 == KEY_RETURN ||
                    (stairsKey && event.data1 == stairsKey))) {
            travelMap(distances);
            commitDraws();
        }
    }
    freeGrid(distances);
}

void travelMap(grid distanceMap) {
    int16_t x = player.location.x;
    int16_t y = player.location.y;
    tavrin.disturbed = false;
    tavrin.automatedActionRunning = true;
    while (!tavrin.disturbed && !tavrin.gameEnded) {
        const int16_t dir = travelStepFrom(distanceMap, x, y);
        if (dir == NO_DIRECTION) {
            break;
        }
        if (!playerMoves(dir)) {
            tavrin.disturbed = true;
        }
        if (pauseAnimation(TRAVEL_STEP_DELAY)) {
            break;
        }
        // The walk goes on from where the step put the player: an attack, a swap refused or a
        // push leaves the player elsewhere than the cell chosen.
        x = player.location.x;
        y = player.location.y;
    }
    tavrin.disturbed = true;
    tavrin.automatedActionRunning = false;
    updateFlavorText();
}

void travelRoute(position path[], int16_t steps) {
    tavrin.disturbed = false;
    tavrin.automatedActionRunning = true;
    markMonstersSeenBeforeTravel();
    for (int16_t i = 1; i <= steps && !tavrin.disturbed && !tavrin.gameEnded; i++) {
        // Looks ahead along the rest of the route, its last cell left out.
        for (int16_t j = i; j < steps - 1; j++) {
            const position from = path[j - 1];
            const position to = path[j];
            if (diagonalBlocked(from.x, from.y, to.x, to.y, true) ||
                monsterAvoids(&player, to.x, to.y)) {
                tavrin.disturbed = true;
                break;
            }
        }
        if (tavrin.disturbed) {
            break;
        }
        const int16_t dir = directionFromPlayerTo(path[i - 1]);
        if (dir != NO_DIRECTION) {
            if (!playerMoves(dir)) {
                tavrin.disturbed = true;
            }
            if (pauseAnimation(TRAVEL_STEP_DELAY)) {
                tavrin.disturbed = true;
            }
        }
    }
    tavrin.disturbed = true;
    tavrin.automatedActionRunning = false;
    updateFlavorText();
}

void displayRoute(grid distanceMap, bool removeRoute) {
    int16_t x = player.location.x;
    int16_t y = player.location.y;
    if (distanceMap[x][y] < 0 || distanceMap[x][y] >= UNREACHED) {
        return;
    }
    for (;;) {
        if (removeRoute) {
            refreshDungeonCell(x, y);
        } else {
            hiliteCell(x, y, &hiliteColor, 50, true);
        }
        const int16_t dir = travelStepFrom(distanceMap, x, y);
        if (dir == NO_DIRECTION) {
            return;
        }
        x = (int16_t)(x + nbDirs[dir][0]);
        y = (int16_t)(y + nbDirs[dir][1]);
    }
}

int16_t nextStep(grid distanceMap, int16_t x, int16_t y, creature *monst, bool preferDiagonals) {
    // How much nearer than the cell each neighbour lies, in nbDirs order; one off the map gains
    // nothing, as a step must gain something. Nothing below writes the map.
    const int here = distanceMap[x][y];
    int gains[DIRECTION_COUNT];
    if (x > 0 && x < MAP_WIDTH - 1 && y > 0 && y < MAP_HEIGHT - 1) {
        const int16_t *west = distanceMap[x - 1];
        const int16_t *column = distanceMap[x];
        const int16_t *east = distanceMap[x + 1];
        gains[UP] = here - column[y - 1];
        gains[DOWN] = here - column[y + 1];
        gains[LEFT] = here - west[y];
        gains[RIGHT] = here - east[y];
        gains[UPLEFT] = here - west[y - 1];
        gains[DOWNLEFT] = here - west[y + 1];
        gains[UPRIGHT] = here - east[y - 1];
        gains[DOWNRIGHT] = here - east[y + 1];
    } else {
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int nx = x + nbDirs[dir][0];
            const int ny = y + nbDirs[dir][1];
            gains[dir] = coordinatesAreInMap(nx, ny) ? here - distanceMap[nx][ny] : 0;
        }
    }
    // The directions that gain anything, as bits in nbDirs order, taken in order: the last one
    // first when diagonals are preferred.
    uint32_t downhill = 0;
#pragma GCC unroll 8
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        downhill |= (uint32_t)(gains[dir] > 0) << dir;
    }
    int16_t bestDirection = NO_DIRECTION;
    int bestGain = 0;
    while (downhill != 0) {
        const int16_t dir =
            (int16_t)(preferDiagonals ? std::bit_width(downhill) - 1 : std::countr_zero(downhill));
        downhill &= ~(1u << dir);
        const int gain = gains[dir];
        if (gain <= bestGain) {
            continue;
        }
        // Every test below only reads the level, so the dearer ones are asked only of a
        // direction that would be the best so far.
        const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
        const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
        if ((dir >= 4 && diagonalBlocked(x, y, nx, ny, monst == &player)) ||
            !knownToPlayerAsPassableOrSecretDoor(nx, ny)) {
            continue;
        }
        if (monst) {
            if (monsterAvoids(monst, nx, ny)) {
                continue;
            }
            creature *blocker = monsterAtLoc(nx, ny);
            if (blocker && !canPass(monst, blocker) && !monstersAreTeammates(monst, blocker) &&
                !monstersAreEnemies(monst, blocker)) {
                continue;
            }
        }
        bestGain = gain;
        bestDirection = dir;
    }
    return bestDirection;
}

void populateCreatureCostMap(grid costMap, creature *monst) {
    const bool isPlayer = monst == &player;
    const uint32_t kindFlags = monst->typeData.behaviorFlags;
    const int16_t depth =
        tavrin.currentDepth < 5 ? 5 : (tavrin.currentDepth > 15 ? 15 : tavrin.currentDepth);
    const int16_t unexploredCellCost = (int16_t)(2 * depth);
    // Nothing changes while the map is made, so which cells monsterAvoids may refuse is known
    // once; it is asked only at those.
    const avoidanceScreen screen = avoidanceScreenFor(monst);

    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (isPlayer && !cellIsKnown(x, y)) {
                costMap[x][y] = COST_OBSTRUCTION;
                continue;
            }
            // The flags getLocationFlags gives, the cell read once.
            const mapCell &cell = pmap[x][y];
            const bool remembered = isPlayer && flagsAreRemembered(cell);
            const uint32_t terrain = remembered ? cell.memoryTerrainFlags : terrainFlagsAtLoc(x, y);
            const uint32_t cellFlags = remembered ? cell.memoryCellFlags : cell.cellFlags;

            if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
                // Monsters know the secret doors.
                const bool secretPassage =
                    !isPlayer && cellHasTMFlag(x, y, MECH_SECRET) &&
                    !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT);
                if (!secretPassage) {
                    costMap[x][y] =
                        (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
                    continue;
                }
            }
            const int timeToCross =
                monst->moveTicks * distanceBetween(x, y, monst->location.x, monst->location.y) /
                    100 +
                (tavrin.mapToShore ? tavrin.mapToShore[x][y] : 0);
            if ((terrain & TERRAIN_LAVA) &&
                !(kindFlags & (BEHAVIOR_FLIES | BEHAVIOR_IMMUNE_TO_FIRE | BEHAVIOR_INVULNERABLE))) {
                const int16_t levitating = monst->status[STATUS_LEVITATING];
                const int16_t fireImmune = monst->status[STATUS_IMMUNE_TO_FIRE];
                if (levitating || fireImmune) {
                    const int16_t longer = levitating > fireImmune ? levitating : fireImmune;
                    if (!(longer >= timeToCross)) {
                        costMap[x][y] = COST_FORBIDDEN;
                        continue;
                    }
                }
            }
            if (((terrain & TERRAIN_FALLS_THROUGH) ||
                 ((terrain & TERRAIN_DEEP_WATER) && !(kindFlags & BEHAVIOR_AT_HOME_IN_WATER))) &&
                !(kindFlags & BEHAVIOR_FLIES) && monst->status[STATUS_LEVITATING] &&
                monst->status[STATUS_LEVITATING] < timeToCross) {
                costMap[x][y] = COST_FORBIDDEN;
                continue;
            }
            if (screen.mayAvoid(x, y, terrain, cellFlags) && monsterAvoids(monst, x, y)) {
                costMap[x][y] = COST_FORBIDDEN;
                continue;
            }
            creature *occupant = monsterAtLoc(x, y);
            if (occupant &&
                (occupant->typeData.behaviorFlags &
                 (BEHAVIOR_IMMUNE_TO_WEAPONS | BEHAVIOR_INVULNERABLE)) &&
                !canPass(monst, occupant)) {
                costMap[x][y] = COST_FORBIDDEN;
                continue;
            }
            int16_t cost = 10;
            if ((isPlayer || monst->state == STATE_ALLY) && !(cellFlags & CELL_NO_HIDDEN_TRAP)) {
                cost = unexploredCellCost;
            }
            if (!(kindFlags & BEHAVIOR_INVULNERABLE) &&
                ((terrain & TERRAIN_NAUSEATES) || cellHasTMFlag(x, y, MECH_PROMOTES_ON_PICKUP) ||
                 ((terrain & TERRAIN_ENTANGLES) && !(kindFlags & BEHAVIOR_CANNOT_BE_ENTANGLED)))) {
                cost = (int16_t)(cost + 20);
            }
            if (isPlayer && (pmap[x][y].cellFlags & CELL_HAS_ITEM)) {
                const item *lying = itemAtLoc(x, y);
                if (lying && (lying->flags & ITEM_EXPLORE_IGNORES)) {
                    cost = (int16_t)(cost + 10);
                }
            }
            costMap[x][y] = cost;
        }
    }
}

// genericCostAt, written out where the whole map is worked out.
[[gnu::always_inline]] static inline int16_t genericCostOf(int16_t x, int16_t y) {
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    if (!(terrain & TERRAIN_BLOCKS_MOVEMENT) ||
        (cellHasTMFlag(x, y, MECH_SECRET) &&
         !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT))) {
        return (terrain & TERRAIN_HAZARDS) ? COST_FORBIDDEN : 1;
    }
    return (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
}

int16_t genericCostAt(int16_t x, int16_t y) {
    return genericCostOf(x, y);
}

namespace {
// The generic cost of every cell, as of the terrain log's count kept with it. A cell's generic
// cost is a function of its layers alone, so a kept cost is stale exactly when the log noted its
// cell since. Only genericCostsByCell reads or writes it.
struct keptGenericCosts {
    bool held = false;
    uint64_t loggedTo = 0;
    int16_t costs[MAP_WIDTH][MAP_HEIGHT] = {};
};
keptGenericCosts genericCosts;
} // namespace

const int16_t *genericCostsByCell() {
    const auto refresh = [](int16_t x, int16_t y) {
        genericCosts.costs[x][y] = genericCostOf(x, y);
    };
    if (!genericCosts.held) {
        genericCosts.held = true;
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                refresh(x, y);
            }
        }
    } else {
        forEachCellWrittenSince(genericCosts.loggedTo, refresh);
    }
    genericCosts.loggedTo = terrainLogCount();
    return &genericCosts.costs[0][0];
}

void populateGenericCostMap(grid costMap) {
    const int16_t *costs = genericCostsByCell();
    for (int x = 0; x < MAP_WIDTH; x++) {
        std::memcpy(costMap[x], costs + x * MAP_HEIGHT, MAP_HEIGHT * sizeof(int16_t));
    }
}

// Whether the creature standing at (x, y), on a cell whose flags say someone stands there, makes
// a monster (not the player) avoid the cell when its screen passes over the ground there, as
// monsterAvoids answers. One of the monster's own side cannot when neither of the two is set apart
// from its side as the side test of monsterWillAttackTarget asks (keepsToItsSide:
// attackerKeepsToItsSide of the monster): the monster neither attacks it nor is its enemy.
[[gnu::noinline]] static bool occupantTurnsAside(const creature *monst, bool keepsToItsSide,
                                                 int16_t x, int16_t y) {
    const creature *occupant = monsterAtOccupiedLoc(x, y);
    if (occupant && keepsToItsSide && defenderSparedBySide(onPlayersSide(monst), occupant)) {
        return false;
    }
    return monsterAvoidsOccupantOf(monst, x, y, occupant, -1);
}

int16_t randValidDirectionFrom(creature *monst, int16_t x, int16_t y,
                               bool respectAvoidancePreferences) {
    // Nothing changes while the neighbours are looked at, so which cells monsterAvoids may refuse
    // a monster is known once; and the four orthogonal neighbours come first, so a diagonal step
    // reads the terrain of the two beside it from them (none off the map).
    // The steps are those of nbDirs, in its order, written out so that the unrolled loop steps by
    // constants; from a cell inside the map's edge every neighbour lies on the map.
    static constexpr int16_t STEPS[DIRECTION_COUNT][2] = {{0, -1},  {0, 1},  {-1, 0}, {1, 0},
                                                          {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const bool inside = x > 0 && x < MAP_WIDTH - 1 && y > 0 && y < MAP_HEIGHT - 1;
    const bool screened = respectAvoidancePreferences && monst != &player;
    const avoidanceScreen screen = screened ? avoidanceScreenFor(monst) : avoidanceScreen{};
    const bool keepsToItsSide = screened && attackerKeepsToItsSide(monst);
    uint32_t orthogonalTerrain[4] = {};
    int16_t valid[DIRECTION_COUNT];
    int16_t count = 0;
#pragma GCC unroll 8
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int16_t nx = (int16_t)(x + STEPS[dir][0]);
        const int16_t ny = (int16_t)(y + STEPS[dir][1]);
        if (!inside && !coordinatesAreInMap(nx, ny)) {
            continue;
        }
        const uint32_t terrain = terrainFlagsAtLoc(nx, ny);
        if (dir < 4) {
            orthogonalTerrain[dir] = terrain;
        }
        if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
            continue;
        }
        if (dir >= 4 && ((orthogonalTerrain[STEPS[dir][1] < 0 ? UP : DOWN] |
                          orthogonalTerrain[STEPS[dir][0] < 0 ? LEFT : RIGHT]) &
                         TERRAIN_BLOCKS_DIAGONALS)) {
            continue;
        }
        const uint32_t cellFlags = pmap[nx][ny].cellFlags;
        if (respectAvoidancePreferences &&
            ((!screened || screen.mayAvoidGround(nx, ny, terrain))
                 ? monsterAvoids(monst, nx, ny)
                 : (cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) &&
                       occupantTurnsAside(monst, keepsToItsSide, nx, ny)) &&
            (!(cellFlags & CELL_HAS_PLAYER) || monst->state == STATE_ALLY)) {
            continue;
        }
        valid[count++] = dir;
    }
    if (count == 0) {
        return NO_DIRECTION;
    }
    return valid[rand_range(0, count - 1)];
}

bool proposeOrConfirmLocation(int16_t x, int16_t y, const char *failureMessage) {
    if (x == player.location.x && y == player.location.y) {
        message("you are already there.", 0);
        return false;
    }
    if (!coordinatesAreInMap(x, y) || !cellIsKnown(x, y)) {
        message(failureMessage, 0);
        return false;
    }
    if (tavrin.cursorLocation.x == x && tavrin.cursorLocation.y == y) {
        return true;
    }
    tavrin.cursorLocation = position{x, y};
    return false;
}
