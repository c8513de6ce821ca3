// How a monster acts on the map: one step or attack with every way it can go wrong, the best
// step toward a goal, swapping places with friends, stepping aside so that a teammate can reach
// the enemy, the creatures one blow strikes, and teleporting.
#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "FieldOfView.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Monsters_local.h"
#include "Movement.h"
#include "TerrainLog.h"
#include "Time.h"

// Where a creature may not be set down by teleporting, whatever its terrain.
static constexpr uint32_t TELEPORT_FORBIDDEN_CELLS = CELL_HAS_PLAYER | CELL_HAS_MONSTER |
                                                     CELL_HAS_STAIRS | CELL_IN_ROOM_MACHINE |
                                                     CELL_IN_AREA_MACHINE;
// The terrain that divides a level for a walker.
static constexpr uint32_t TELEPORT_WALK_BLOCKERS = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH |
                                                   TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
// A random teleport goes at least this far on foot, where the level allows.
static constexpr int16_t TELEPORT_MIN_WALK = 40;

static constexpr int HIT_LIST_ENTRIES = 8;

static int16_t signOf(int value) {
    return (int16_t)((value > 0) - (value < 0));
}

static int absoluteValue(int value) {
    return value < 0 ? -value : value;
}

// The direction of a neighbour offset in nbDirs, or NO_DIRECTION.
static int16_t directionOfOffset(int dx, int dy) {
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        if (nbDirs[dir][0] == dx && nbDirs[dir][1] == dy) {
            return dir;
        }
    }
    return NO_DIRECTION;
}

static bool adjacentAcrossOpenCorner(position a, position b) {
    return distanceBetween(a.x, a.y, b.x, b.y) == 1 && !diagonalBlocked(a.x, a.y, b.x, b.y, false);
}

static bool hittableInWalls(const creature *monst) {
    return (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS) != 0;
}

bool canPassInFull(creature *mover, creature *blocker) {
    if (blocker == &player || blocker->status[STATUS_CONFUSED] || blocker->status[STATUS_STUCK] ||
        blocker->status[STATUS_PARALYZED] || blocker->status[STATUS_ENTRANCED] ||
        mover->status[STATUS_ENTRANCED] ||
        (blocker->bookkeepingFlags & (MARK_CAPTIVE | MARK_ABSORBING)) ||
        (blocker->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) ||
        monstersAreEnemies(mover, blocker)) {
        return false;
    }
    if (blocker->leader == mover) {
        return true;
    }
    if (mover->leader == blocker) {
        return false;
    }
    // Both tests only read; the cheap one goes first.
    return blocker->health < mover->health && monstersAreTeammates(mover, blocker);
}

bool creatureEligibleForSwarming(const creature *monst) {
    if ((monst->typeData.behaviorFlags &
         (BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED | BEHAVIOR_KEEPS_DISTANCE | BEHAVIOR_CANNOT_MOVE)) ||
        monst->status[STATUS_ENTRANCED] || monst->status[STATUS_CONFUSED] ||
        monst->status[STATUS_STUCK] || monst->status[STATUS_PARALYZED] ||
        monst->status[STATUS_FRIGHTENED] || monst->status[STATUS_LIFESPAN] == 1 ||
        (monst->bookkeepingFlags & (MARK_SEIZED | MARK_SEIZING))) {
        return false;
    }
    return monst == &player || monst->state == STATE_HUNTING || monst->state == STATE_ALLY;
}

// A free cell next to the enemy that the creature can step to and strike from.
static bool freeCellToStrikeFrom(creature *monst, position cell, position enemy) {
    return coordinatesAreInMap(cell.x, cell.y) &&
           !(pmap[cell.x][cell.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) &&
           distanceBetween(cell.x, cell.y, enemy.x, enemy.y) == 1 &&
           !diagonalBlocked(monst->location.x, monst->location.y, cell.x, cell.y, false) &&
           !diagonalBlocked(enemy.x, enemy.y, cell.x, cell.y, false) &&
           !monsterAvoids(monst, cell.x, cell.y);
}

// The teammate stands behind the monster, unable to reach the enemy or any other foe of its own.
static bool teammateNeedsRoom(creature *ally, const creature *monst, const creature *enemy) {
    if (!creatureEligibleForSwarming(ally) ||
        !adjacentAcrossOpenCorner(ally->location, monst->location) ||
        monsterAvoids(ally, monst->location.x, monst->location.y) ||
        adjacentAcrossOpenCorner(ally->location, enemy->location)) {
        return false;
    }
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const position cell = {(int16_t)(ally->location.x + nbDirs[dir][0]),
                               (int16_t)(ally->location.y + nbDirs[dir][1])};
        if (freeCellToStrikeFrom(ally, cell, enemy->location)) {
            return false;
        }
    }
    const bool busyElsewhere = anyCreature([ally](const creature *other) {
        return monstersAreEnemies(ally, other) &&
               distanceBetween(ally->location.x, ally->location.y, other->location.x,
                               other->location.y) == 1 &&
               (!diagonalBlocked(ally->location.x, ally->location.y, other->location.x,
                                 other->location.y, false) ||
                hittableInWalls(other));
    });
    return !busyElsewhere;
}

int16_t monsterSwarmDirection(creature *monst, creature *enemy) {
    if (monst == &player || !creatureEligibleForSwarming(monst) ||
        !adjacentAcrossOpenCorner(monst->location, enemy->location) || hittableInWalls(enemy) ||
        !monstersAreEnemies(monst, enemy)) {
        return NO_DIRECTION;
    }
    int16_t dirs[DIRECTION_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7};
    shuffleList(dirs, 4);
    shuffleList(dirs + 4, 4);
    int16_t step = NO_DIRECTION;
    for (int16_t dir : dirs) {
        const position cell = {(int16_t)(monst->location.x + nbDirs[dir][0]),
                               (int16_t)(monst->location.y + nbDirs[dir][1])};
        if (freeCellToStrikeFrom(monst, cell, enemy->location)) {
            step = dir;
            break;
        }
    }
    if (step == NO_DIRECTION) {
        return NO_DIRECTION;
    }
    if (enemy != &player && monstersAreTeammates(monst, &player) &&
        monstersAreEnemies(&player, enemy) && teammateNeedsRoom(&player, monst, enemy)) {
        return step;
    }
    if (monsters) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *ally = nextCreature(&it);
            if (ally != monst && ally != enemy && monstersAreTeammates(monst, ally) &&
                monstersAreEnemies(ally, enemy) && teammateNeedsRoom(ally, monst, enemy)) {
                return step;
            }
        }
    }
    return NO_DIRECTION;
}

void buildHitList(creature **hitList, const creature *attacker, creature *defender,
                  bool hitsAllAdjacent) {
    for (int i = 0; i < HIT_LIST_ENTRIES; i++) {
        hitList[i] = nullptr;
    }
    if (!hitsAllAdjacent) {
        hitList[0] = defender;
        return;
    }
    // The defender's direction is looked up in nbDirs and applied to cDirs, whose orders
    // differ: the sweep's order of blows follows from it.
    int16_t start = directionOfOffset(defender->location.x - attacker->location.x,
                                      defender->location.y - attacker->location.y);
    if (start == NO_DIRECTION) {
        start = 0;
    }
    for (int k = 0; k < HIT_LIST_ENTRIES; k++) {
        const int dir = (start + k) % DIRECTION_COUNT;
        const int x = attacker->location.x + cDirs[dir][0];
        const int y = attacker->location.y + cDirs[dir][1];
        if (!coordinatesAreInMap(x, y)) {
            continue;
        }
        creature *target = monsterAtLoc(x, y);
        if (target && monsterWillAttackTarget(attacker, target) &&
            (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) || hittableInWalls(target))) {
            hitList[k] = target;
        }
    }
}

// The mover takes the blocker's cell and the blocker the mover's, or, where it will not stand
// there, the nearest cell it can. When there is no such cell the swap is undone and nothing
// has moved; the draws of the search stay made.
static bool swapPlaces(creature *monst, creature *blocker, position target) {
    const position from = monst->location;
    pmap[from.x][from.y].cellFlags &= ~CELL_HAS_MONSTER;
    pmap[target.x][target.y].cellFlags &= ~CELL_HAS_MONSTER;
    refreshDungeonCell(from.x, from.y);
    refreshDungeonCell(target.x, target.y);
    monst->location = target;
    pmap[target.x][target.y].cellFlags |= CELL_HAS_MONSTER;

    position blockerCell = from;
    if (monsterAvoids(blocker, from.x, from.y)) {
        const uint32_t forbidden = forbiddenFlagsForMonster(blocker);
        if (!getQualifyingPathLocNear(
                &blockerCell.x, &blockerCell.y, from.x, from.y, true, forbidden, CELL_HAS_PLAYER,
                forbidden, CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_STAIRS, false)) {
            monst->location = from;
            pmap[from.x][from.y].cellFlags |= CELL_HAS_MONSTER;
            refreshDungeonCell(from.x, from.y);
            refreshDungeonCell(target.x, target.y);
            return false;
        }
    }
    blocker->location = blockerCell;
    pmap[blockerCell.x][blockerCell.y].cellFlags |= CELL_HAS_MONSTER;
    refreshDungeonCell(monst->location.x, monst->location.y);
    refreshDungeonCell(blockerCell.x, blockerCell.y);
    monst->ticksToNextTurn = monst->moveTicks;
    noteCountdownSet(monst);
    return true;
}

// The monster strikes the occupant, or every enemy around it for a sweeping kind.
static void strike(creature *monst, creature *occupant) {
    monst->ticksToNextTurn = monst->attackTicks;
    noteCountdownSet(monst);
    if (!((monst->typeData.abilityFlags & ABILITY_SEIZES) &&
          !(monst->bookkeepingFlags & MARK_SEIZING))) {
        monst->bookkeepingFlags &= ~MARK_SUBMERGED;
    }
    refreshDungeonCell(monst->location.x, monst->location.y);
    creature *hitList[HIT_LIST_ENTRIES];
    buildHitList(hitList, monst, occupant,
                 (monst->typeData.abilityFlags & ABILITY_HITS_ALL_ADJACENT) != 0);
    for (creature *target : hitList) {
        if (tavrin.gameEnded) {
            break;
        }
        if (target && monsterWillAttackTarget(monst, target) &&
            !(target->bookkeepingFlags & MARK_DYING)) {
            attack(monst, target, false);
        }
    }
}

// A stuck monster in a web struggles; true when the turn went on it.
static bool struggleInWeb(creature *monst) {
    const position at = monst->location;
    if (!monst->status[STATUS_STUCK] || !cellHasTerrainFlag(at.x, at.y, TERRAIN_ENTANGLES) ||
        (monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_BE_ENTANGLED)) {
        return false;
    }
    if (!(monst->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE) &&
        --monst->status[STATUS_STUCK] > 0) {
        monst->ticksToNextTurn = monst->moveTicks;
        noteCountdownSet(monst);
        return true;
    }
    if (tileCatalog[pmap[at.x][at.y].terrainLayers[LAYER_SURFACE]].terrainFlags &
        TERRAIN_ENTANGLES) {
        pmap[at.x][at.y].terrainLayers[LAYER_SURFACE] = TILE_NOTHING;
        noteTerrainWrite(at.x, at.y);
        refreshDungeonCell(at.x, at.y);
    }
    return false;
}

// A seized monster fights its captor's grip; true when the turn went on it. A monster that held
// another lets go when it steps away.
static bool struggleInGrip(creature *monst) {
    if (monst->bookkeepingFlags & MARK_SEIZED) {
        bool held = false;
        if (monsters) {
            for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                const creature *captor = nextCreature(&it);
                if ((captor->bookkeepingFlags & MARK_SEIZING) &&
                    monstersAreEnemies(monst, captor) &&
                    adjacentAcrossOpenCorner(monst->location, captor->location)) {
                    held = true;
                    break;
                }
            }
        }
        if (held) {
            monst->ticksToNextTurn = monst->moveTicks;
            noteCountdownSet(monst);
            return true;
        }
        monst->bookkeepingFlags &= ~MARK_SEIZED;
    }
    monst->bookkeepingFlags &= ~MARK_SEIZING;
    return false;
}

// moveMonster, where with aimKnown the caller has just looked up monsterAtLoc of the cell it
// aims at as aimOccupant, and whether the monster would attack it as aimAttacked, and nothing
// has moved since. That is the occupant met unless confusion or erratic flight turns the step
// to another cell.
static bool stepOrStrike(creature *monst, int16_t dx, int16_t dy, bool aimKnown,
                         creature *aimOccupant, bool aimAttacked) {
    if (dx == 0 && dy == 0) {
        return false;
    }
    const position from = monst->location;
    position target = {(int16_t)(from.x + dx), (int16_t)(from.y + dy)};
    const position aim = target;
    if (!coordinatesAreInMap(target.x, target.y)) {
        return false;
    }
    if (monst->status[STATUS_NAUSEOUS] && rand_percent(25)) {
        vomit(monst);
        monst->ticksToNextTurn = monst->moveTicks;
        noteCountdownSet(monst);
        return true;
    }
    if (!monst->status[STATUS_ENTRANCED]) {
        int16_t dir = NO_DIRECTION;
        if (monst->status[STATUS_CONFUSED]) {
            dir = randValidDirectionFrom(monst, from.x, from.y, false);
        } else if ((monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ERRATICALLY) &&
                   !(monst->bookkeepingFlags & MARK_SEIZING) && rand_percent(33)) {
            dir = randValidDirectionFrom(monst, from.x, from.y, true);
        }
        if (dir != NO_DIRECTION) {
            dx = (int16_t)nbDirs[dir][0];
            dy = (int16_t)nbDirs[dir][1];
            target = {(int16_t)(from.x + dx), (int16_t)(from.y + dy)};
        }
    }
    if ((monst->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) &&
        !cellHasTMFlag(target.x, target.y, MECH_ALLOWS_SUBMERGING)) {
        return false;
    }

    creature *occupant = nullptr;
    const bool aimMet = aimKnown && target == aim;
    if (pmap[target.x][target.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
        occupant = aimMet ? aimOccupant : monsterAtLoc(target.x, target.y);
    } else if (struggleInWeb(monst) || struggleInGrip(monst)) {
        return true;
    }

    // A monster without a whip or a spear of its own has neither attack, and neither routine
    // would look further.
    if (monst == &player ||
        (monst->typeData.abilityFlags & (ABILITY_WHIP | ABILITY_HITS_TWO_IN_LINE))) {
        const int16_t direction = directionOfOffset(dx, dy);
        if (handleWhipAttacks(monst, direction, nullptr) ||
            handleSpearAttacks(monst, direction, nullptr)) {
            monst->ticksToNextTurn = monst->attackTicks;
            noteCountdownSet(monst);
            return true;
        }
    }

    if (!(occupant && hittableInWalls(occupant)) &&
        (!isPassableOrSecretDoor(target.x, target.y) ||
         diagonalBlocked(from.x, from.y, target.x, target.y, false) ||
         !isPassableOrSecretDoor(from.x, from.y))) {
        return false;
    }
    if (!occupant) {
        setMonsterLocation(monst, target.x, target.y);
        monst->ticksToNextTurn = monst->moveTicks;
        noteCountdownSet(monst);
        return true;
    }
    if (canPass(monst, occupant)) {
        return swapPlaces(monst, occupant, target);
    }
    if (!(aimMet ? aimAttacked : monsterWillAttackTarget(monst, occupant))) {
        return false;
    }
    const int16_t aside = monsterSwarmDirection(monst, occupant);
    if (aside != NO_DIRECTION) {
        setMonsterLocation(monst, (int16_t)(from.x + nbDirs[aside][0]),
                           (int16_t)(from.y + nbDirs[aside][1]));
        monst->ticksToNextTurn = monst->moveTicks;
        noteCountdownSet(monst);
        return true;
    }
    strike(monst, occupant);
    return true;
}

bool moveMonster(creature *monst, int16_t dx, int16_t dy) {
    return stepOrStrike(monst, dx, dy, false, nullptr, false);
}

// What came of one step toward a goal: turned down before stepOrStrike, which draws and
// changes nothing; refused by stepOrStrike, which may have drawn or changed something; or taken.
enum stepOutcome { STEP_TURNED_DOWN, STEP_REFUSED, STEP_TAKEN };

// Whether stepOrStrike, as a step toward a goal calls it, acts only on the cell it is aimed at:
// nothing can turn the step aside or act on the way (nausea, confusion, erratic flight, or a whip
// or spear of its own). Then a step into an occupant that the monster would neither strike nor
// change places with returns false without drawing or changing anything, however the ground lies.
static bool stepActsOnlyOnItsCell(const creature *monst) {
    return monst != &player && !monst->status[STATUS_NAUSEOUS] && !monst->status[STATUS_CONFUSED] &&
           !(monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ERRATICALLY) &&
           !(monst->typeData.abilityFlags & (ABILITY_WHIP | ABILITY_HITS_TWO_IN_LINE));
}

// How a run of steps toward a goal meets the cells beside the monster: whether it is willing to
// attack the player, whether every step acts only on its cell (stepActsOnlyOnItsCell), whether
// the monster is known to strike no living monster of `monsters` beside it, so that of the
// occupants only the player is asked, the monster's avoidance screen, made when a step first asks
// whether it avoids its cell, and whether the era of the kept occupants has been made current,
// when a step first meets an occupied cell.
struct stepTerms {
    bool willingToAttackPlayer = false;
    bool actsOnlyOnItsCell = false;
    bool neighboursSpared = false;
    bool screenMade = false;
    bool occupantsCurrent = false;
    avoidanceScreen screen;
};

// monsterAtLoc of a cell whose flags say someone stands there, for a run of steps: the era of
// the kept occupants is made current once, and stays so while the steps only read.
static creature *occupantMetByStep(int x, int y, stepTerms &terms) {
    if (!monsters) {
        return monsterAtOccupiedLoc(x, y);
    }
    if (!terms.occupantsCurrent) {
        keepOccupantsCurrent();
        terms.occupantsCurrent = true;
    }
    return monsterAtOccupiedLocInCurrentEra(x, y);
}

// The rest of a step toward a goal whose cell lies on the map, once its occupant (none, or the
// creature there) and whether the monster would attack it are known and the occupant has not
// turned it down: the occupant and the attack are found once for the avoidance test and the step
// alike, since nothing moves between the two and neither draws. Out of line, so that the loop over
// the steps that an occupant turns down keeps to few registers.
[[gnu::noinline]] static stepOutcome weighStep(creature *monst, int16_t dx, int16_t dy,
                                               creature *occupant, bool attacked,
                                               stepTerms &terms) {
    const int16_t x = (int16_t)(monst->location.x + dx);
    const int16_t y = (int16_t)(monst->location.y + dy);
    if (!terms.screenMade) {
        terms.screen = avoidanceScreenFor(monst);
        terms.screenMade = true;
    }
    const bool avoided =
        (monst == &player || terms.screen.mayAvoidGround(x, y, terrainFlagsAtLoc(x, y)))
            ? monsterAvoidsStepTo(monst, x, y, occupant, attacked)
            : occupant && monsterAvoidsOccupantOf(monst, x, y, occupant, attacked);
    if (avoided || ((pmap[x][y].cellFlags & CELL_HAS_PLAYER) && !terms.willingToAttackPlayer)) {
        return STEP_TURNED_DOWN;
    }
    return stepOrStrike(monst, dx, dy, true, occupant, attacked) ? STEP_TAKEN : STEP_REFUSED;
}

// The offsets of the nine steps around a cell, by the step's index (dx + 1) * 3 + dy + 1.
static constexpr int8_t STEP_OFFSETS[9][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0},
                                              {0, 1},   {1, -1}, {1, 0},  {1, 1}};

static uint8_t stepIndex(int dx, int dy) {
    return (uint8_t)((dx + 1) * 3 + dy + 1);
}

bool moveMonsterPassivelyTowards(creature *monst, position goal, bool willingToAttackPlayer) {
    return stepPassivelyTowards(monst, goal, willingToAttackPlayer, false);
}

bool stepPassivelyTowards(creature *monst, position goal, bool willingToAttackPlayer,
                          bool neighboursSpared) {
    const position at = monst->location;
    if (goal.x == at.x && goal.y == at.y) {
        return false;
    }
    const int sx = signOf(goal.x - at.x);
    const int sy = signOf(goal.y - at.y);
    if (!coordinatesAreInMap(at.x + sx, at.y + sy)) {
        return false;
    }
    const int ax = absoluteValue(goal.x - at.x);
    const int ay = absoluteValue(goal.y - at.y);

    // The steps to try, in order, by index; nothing draws between the choice of the list and the
    // steps.
    uint8_t steps[6];
    int count = 0;
    const auto add = [&steps, &count](int dx, int dy) { steps[count++] = stepIndex(dx, dy); };
    // Off the diagonal, a monster that is not hunting may try the straight step along the longer
    // axis first: one draw, only when the axes differ.
    if (sx && sy && monst->state != STATE_HUNTING) {
        if (ax > ay) {
            if (rand_range(0, ax) > ay) {
                add(sx, 0);
            }
        } else if (ax < ay) {
            if (rand_range(0, ay) > ax) {
                add(0, sy);
            }
        }
    }
    add(sx, sy);
    if (distanceBetween(at.x, at.y, goal.x, goal.y) > 1 || (sx != 0 && sy != 0)) {
        if (ax < ay) {
            add(0, sy);
            add(sx, 0);
            add(-1, sy);
            add(1, sy);
        } else {
            add(sx, 0);
            add(0, sy);
            add(sx, -1);
            add(sx, 1);
        }
    }

    // A step turned down before stepOrStrike read the level and changed nothing, so while no
    // stepOrStrike has been made since, the same step is turned down again and is not weighed
    // twice; a step of no length is never taken and does nothing. The terms of the steps hold
    // as long, and are found again after a stepOrStrike. A step that could only be refused is
    // not weighed further: the avoidance test draws nothing either, and the callers ask only
    // whether the step was taken.
    const uint16_t noLength = (uint16_t)(1u << stepIndex(0, 0));
    uint16_t turnedDown = noLength;
    stepTerms terms;
    terms.willingToAttackPlayer = willingToAttackPlayer;
    terms.actsOnlyOnItsCell = stepActsOnlyOnItsCell(monst);
    terms.neighboursSpared = neighboursSpared;
    for (int i = 0; i < count; i++) {
        const uint16_t bit = (uint16_t)(1u << steps[i]);
        if (turnedDown & bit) {
            continue;
        }
        const int dx = STEP_OFFSETS[steps[i]][0];
        const int dy = STEP_OFFSETS[steps[i]][1];
        const int x = monst->location.x + dx;
        const int y = monst->location.y + dy;
        stepOutcome outcome = STEP_TURNED_DOWN;
        if (coordinatesAreInMap(x, y)) {
            creature *occupant = (pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))
                                     ? occupantMetByStep(x, y, terms)
                                     : nullptr;
            const bool attacked = occupant && (occupant == &player || !terms.neighboursSpared) &&
                                  monsterWillAttackTarget(monst, occupant);
            if (!(occupant && !attacked && terms.actsOnlyOnItsCell && !canPass(monst, occupant))) {
                outcome = weighStep(monst, (int16_t)dx, (int16_t)dy, occupant, attacked, terms);
            }
        }
        switch (outcome) {
        case STEP_TAKEN:
            return true;
        case STEP_TURNED_DOWN:
            turnedDown |= bit;
            break;
        case STEP_REFUSED:
            turnedDown = noLength;
            terms = stepTerms{};
            terms.willingToAttackPlayer = willingToAttackPlayer;
            terms.actsOnlyOnItsCell = stepActsOnlyOnItsCell(monst);
            break;
        }
    }
    return false;
}

// A random cell at least 40 steps' walk from the creature, out of its sight, that it may stand
// on and that no one holds; (-1, -1) when there is none.
static position randomTeleportDestination(const creature *monst, bool respectAvoidance) {
    const position from = monst->location;
    charGrid inSight = {};
    getFOVMask(inSight, from.x, from.y, MAP_WIDTH * FIXED_ONE, TERRAIN_BLOCKS_VISION, 0, false);
    grid candidates = allocGrid();
    fillGrid(candidates, 0);
    calculateDistances(candidates, from.x, from.y,
                       forbiddenFlagsForMonster(monst) & TELEPORT_WALK_BLOCKERS, nullptr, true,
                       false);
    findReplaceGrid(candidates, -UNREACHED, TELEPORT_MIN_WALK - 1, 0);
    findReplaceGrid(candidates, TELEPORT_MIN_WALK, UNREACHED, 1);
    if (validLocationCount(candidates, 1) < 1) {
        fillGrid(candidates, 1);
    }
    uint32_t excludedTerrain = forbiddenFlagsForMonster(monst);
    if (respectAvoidance) {
        if (monst->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) {
            fillGrid(candidates, 0);
            getTMGrid(candidates, 1, MECH_ALLOWS_SUBMERGING);
        }
        excludedTerrain = avoidedFlagsForMonster(monst);
    }
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (cellHasTerrainFlag(x, y, excludedTerrain) ||
                (pmap[x][y].cellFlags & TELEPORT_FORBIDDEN_CELLS) || inSight[x][y]) {
                candidates[x][y] = 0;
            }
        }
    }
    position destination = NO_POSITION;
    randomLocationInGrid(candidates, &destination.x, &destination.y, 1);
    freeGrid(candidates);
    return destination;
}

void teleport(creature *monst, int16_t x, int16_t y, bool respectTerrainAvoidancePreferences) {
    if (!coordinatesAreInMap(x, y)) {
        const position destination =
            randomTeleportDestination(monst, respectTerrainAvoidancePreferences);
        if (!coordinatesAreInMap(destination.x, destination.y)) {
            return;
        }
        x = destination.x;
        y = destination.y;
    }
    disentangle(monst);
    setMonsterLocation(monst, x, y);
    if (monst != &player) {
        chooseNewWanderDestination(monst);
    }
}
