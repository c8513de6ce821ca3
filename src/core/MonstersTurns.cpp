// A monster's turn: what it knows of the player, what it fears, the state that follows, and what
// it does in that state: hunting by scent, fleeing down a flee map, wandering between the
// waypoints or keeping near its leader. Every draw here is a gameplay draw in the order written:
// recordings replay them.
#include <algorithm>
#include <bit>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Monsters_local.h"
#include "Movement.h"
#include "Time.h"

// Room for one straight line: at most 78 cells and the end marker.
static constexpr int LINE_CAPACITY = MAP_WIDTH;

// A feared creature this close, by a clear line, puts a hunter to flight.
static constexpr int16_t FEAR_DISTANCE = 2;
// A discordant monster looks for targets nearer than this.
static constexpr int16_t DISCORD_REACH = 79;
// Awareness is measured up to this distance; anything farther counts as this far.
static constexpr int16_t AWARENESS_LIMIT = 1000;
// A pathToMe map is remade when its target has moved farther than this from where it was made.
static constexpr int16_t PATH_TO_ME_SLACK = 3;
// A follower farther from its leader than this walks back to it.
static constexpr int16_t FOLLOWER_LEASH = 2;
// Only a waypoint nearer than this is walked to.
static constexpr int16_t WAYPOINT_REACH = 39;

// Terrain a wanderer steps out of.
static constexpr uint32_t HARMFUL_GROUND =
    TERRAIN_EXPLOSIVE | TERRAIN_CONFUSES | TERRAIN_PARALYZES | TERRAIN_HARMS | TERRAIN_POISONS;

// An invisible creature is noticed with one 33% draw; a visible one without a draw.
static bool noticed(const creature *monst) {
    return !isInvisible(monst) || rand_percent(33);
}

// ---------------------------------------------------------------------------------------------
// Lines

// Walks the straight line from the origin toward the target: true on reaching it, false at an
// earlier cell that fails the test. An empty line gives true.
template <typename test>
static bool lineReaches(position origin, position target, test fails) {
    position path[LINE_CAPACITY];
    const int16_t count =
        getLineCoordinatesToTarget(path, origin, target, &boltCatalog[BOLT_ROW_NONE]);
    for (int i = 0; i < count && i < LINE_CAPACITY; i++) {
        if (path[i].x == target.x && path[i].y == target.y) {
            return true;
        }
        if (!coordinatesAreInMap(path[i].x, path[i].y) || fails(path[i])) {
            return false;
        }
    }
    return true;
}

bool traversiblePathBetween(const creature *monst, int16_t x2, int16_t y2) {
    return lineReaches(monst->location, {x2, y2},
                       [monst](position cell) { return monsterAvoids(monst, cell.x, cell.y); });
}

bool specifiedPathBetween(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                          uint32_t blockingTerrainFlags, uint32_t blockingCellFlags) {
    return lineReaches({x1, y1}, {x2, y2}, [=](position cell) {
        return cellHasTerrainFlag(cell.x, cell.y, blockingTerrainFlags) ||
               (pmap[cell.x][cell.y].cellFlags & blockingCellFlags);
    });
}

// ---------------------------------------------------------------------------------------------
// Awareness

// awarenessDistance, inline in the awareness test, which every monster that moves asks of the
// player at each turn.
[[gnu::always_inline]] static inline int16_t sensedDistance(const creature *observer,
                                                            const creature *target) {
    const position at = observer->location;
    int distance = (int)tavrin.scentTurnNumber - scentMap[at.x][at.y];
    if ((target == &player && (pmap[at.x][at.y].cellFlags & CELL_IN_VIEW)) ||
        (target != &player &&
         openPathBetween(at.x, at.y, target->location.x, target->location.y))) {
        const int16_t seen = scentDistance(at.x, at.y, target->location.x, target->location.y);
        if (seen < distance) {
            distance = seen;
        }
    }
    if (distance < 0 || distance > AWARENESS_LIMIT) {
        distance = AWARENESS_LIMIT;
    }
    return (int16_t)distance;
}

int16_t awarenessDistance(const creature *observer, const creature *target) {
    return sensedDistance(observer, target);
}

bool awareOfTarget(creature *observer, creature *target) {
    const int16_t distance = sensedDistance(observer, target);
    if (observer->typeData.behaviorFlags & BEHAVIOR_ALWAYS_AWARE) {
        return true;
    }
    const int range = 2 * tavrin.stealthRange;
    if (observer->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) {
        return distance <= range;
    }
    if (distance > 3 * range) {
        return false;
    }
    if (observer->state == STATE_HUNTING) {
        return distance <= range || rand_percent(97);
    }
    if (target == &player && !cellInView(observer->location)) {
        return false;
    }
    if (distance > range) {
        return false;
    }
    return rand_percent(25);
}

void alertMonster(creature *monst) {
    monst->state = monst->mode == MODE_ESCAPING ? STATE_FLEEING : STATE_HUNTING;
    monst->lastPlayerSighting = player.location;
}

void wakeUp(creature *monst) {
    if (!isAlly(monst)) {
        alertMonster(monst);
    }
    monst->ticksToNextTurn = 100;
    noteCountdownSet(monst);
    if (!monsters) {
        return;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *teammate = nextCreature(&it);
        if (teammate == monst || !monstersAreTeammates(monst, teammate) ||
            teammate->mode != MODE_NORMAL) {
            continue;
        }
        if ((teammate->state == STATE_SLEEPING || teammate->state == STATE_WANDERING) &&
            teammate->ticksToNextTurn < 100) {
            teammate->ticksToNextTurn = 100;
            noteCountdownSet(teammate);
        }
        if (!isAlly(monst)) {
            teammate->state = STATE_HUNTING;
            updateMonsterState(teammate);
        }
    }
}

// What makes the other fearsome by its kind alone: it cannot be hurt by blows and can move, or
// it dies when it strikes.
static bool fearsomeByKind(const creature *other) {
    const uint32_t behavior = other->typeData.behaviorFlags;
    return ((behavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_WEAPONS)) &&
            !(behavior & BEHAVIOR_CANNOT_MOVE)) ||
           (other->typeData.abilityFlags & ABILITY_DIES_ON_ATTACK);
}

// A monster that is no ally, keeps no distance and has no poisoning blow finds another fearsome
// only by its kind.
static bool fearsOnlyByKind(const creature *monst) {
    return !isAlly(monst) && !(monst->typeData.behaviorFlags & BEHAVIOR_KEEPS_DISTANCE) &&
           !(monst->typeData.abilityFlags & ABILITY_HIT_POISONS);
}

// Whether other keeps to the side of monst and spares it, as the inline shortcut of
// monsterWillAttackTarget tells; the player is never of that side.
static bool sparedBySide(const creature *other, const creature *monst) {
    return attackerKeepsToItsSide(other) && defenderSparedBySide(onPlayersSide(other), monst);
}

bool monsterFleesFrom(const creature *monst, const creature *other) {
    // Nothing here changes anything, so the cheap tests go first: whether the other spares the
    // monster by its side (most creatures near a monster do), the distance, then what would make
    // the other fearsome, and last whether it would attack the monster at all.
    if (sparedBySide(other, monst) || distanceBetweenCreatures(monst, other) > 3) {
        return false;
    }
    const bool fearsome = fearsomeByKind(other) ||
                          (isAlly(monst) && !monst->status[STATUS_DISCORDANT] &&
                           (other->bookkeepingFlags & MARK_SACRIFICE_TARGET)) ||
                          (monst->typeData.behaviorFlags & BEHAVIOR_KEEPS_DISTANCE) ||
                          ((monst->typeData.abilityFlags & ABILITY_HIT_POISONS) &&
                           other->status[STATUS_POISONED] * other->poisonPerTurn > other->health);
    return fearsome && monsterWillAttackTargetInFull(other, monst);
}

bool fleeingMonsterAwareOfPlayer(const creature *monst) {
    if (isInvisible(&player)) {
        return distanceBetweenCreatures(monst, &player) <= 1;
    }
    return cellInView(monst->location);
}

grid fleeMapFor(creature *monst) {
    if (fleeingMonsterAwareOfPlayer(monst)) {
        if (monst->privateFleeMap) {
            freeGrid(monst->privateFleeMap);
            monst->privateFleeMap = nullptr;
        }
        if (!tavrin.safetyMapUpdatedThisTurn) {
            updateSafetyMap();
        }
        return safetyMap;
    }
    if (!monst->privateFleeMap) {
        if (!tavrin.safetyMapUpdatedThisTurn) {
            updateSafetyMap();
        }
        monst->privateFleeMap = allocGrid();
        copyGrid(monst->privateFleeMap, safetyMap);
    }
    return monst->privateFleeMap;
}

// The creatures of `monsters`, dead ones included, that met a test when they were taken, kept
// while the list's nodes stand as they were then and the counters of the writes that can make a
// creature meet the test have not moved since. A kept creature may since have stopped meeting
// it, so each one is asked again where it is met.
struct keptRosterPart {
    std::vector<creature *> creatures;
    monsterListStamp stamp;
    uint64_t changes = 0; // the sum of the counters, which only grow
    bool taken = false;

    // The kept creatures, taken again from the roster when they are stale; `monsters` is a list.
    template <typename test>
    const std::vector<creature *> &of(uint64_t changesNow, test meets) {
        if (!(taken && stamp == monsterListStampNow() && changes == changesNow)) {
            creatures.clear();
            for (creature *monst : monsterRoster()) {
                if (meets(monst)) {
                    creatures.push_back(monst);
                }
            }
            stamp = monsterListStampNow();
            changes = changesNow;
            taken = true;
        }
        return creatures;
    }
};

// The creatures fearsome by kind, stale once a creature's flags gain anything
// (creatureKindChanges). Flags that are only cleared (negation clears some, and no write clears
// BEHAVIOR_CANNOT_MOVE) can make a kept creature no longer fearsome; none can become fearsome
// unnoted.
static keptRosterPart keptFearsome;
static const std::vector<creature *> &creaturesFearsomeByKind() {
    return keptFearsome.of(creatureKindChanges, fearsomeByKind);
}

// The creatures set apart from the monsters' side (allies, the discordant, those keeping to
// liquid), stale once a creature's kind or side changes (creatureKindChanges,
// creatureSideChanges): no other creature of the list can be set apart, as one that becomes so
// is noted. A kept creature may since have come back to the side.
static keptRosterPart keptSetApart;
const std::vector<creature *> &creaturesSetApartFromMonsters() {
    return keptSetApart.of(creatureKindChanges + creatureSideChanges, [](const creature *monst) {
        return !defenderSparedBySide(false, monst);
    });
}

bool attacksNoNeighbour(const creature *monst) {
    if (!monsters) {
        return true;
    }
    // The monster's own part of the shortcut of monsterWillAttackTarget is asked once for all of
    // its neighbours. One keeping to the monsters' side spares every creature of that side, so
    // only those set apart from it are looked for around it: they are the living monsters the
    // walk of the cells around would find there, standing on flagged cells of their own.
    const bool keepsToItsSide = attackerKeepsToItsSide(monst);
    const bool side = onPlayersSide(monst);
    if (keepsToItsSide && !side) {
        for (const creature *other : creaturesSetApartFromMonsters()) {
            if (withinReach(monst->location, other->location, 1) &&
                !(other->location == monst->location) && !(other->bookkeepingFlags & MARK_DIED) &&
                !defenderSparedBySide(false, other) &&
                monsterWillAttackTargetInFull(monst, other)) {
                return false;
            }
        }
        return true;
    }
    return !anyMonsterAround(monst->location, 1, [=](const creature *other) {
        return !(keepsToItsSide && defenderSparedBySide(side, other)) &&
               monsterWillAttackTargetInFull(monst, other);
    });
}

// Whether the cell stops every line of openPathBetween that crosses it, whoever casts it: it lies
// off the map, where a line ends, its ground blocks movement or vision, or a creature stands
// there that cannot be hidden from anyone.
static bool stopsEveryLine(position cell) {
    if (!coordinatesAreInMap(cell.x, cell.y)) {
        return true;
    }
    // Most such cells in a crowd hold a creature, asked about first.
    if (pmap[cell.x][cell.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
        const creature *occupant = monsterAtOccupiedLoc(cell.x, cell.y);
        if (occupant && !monsterMayBeHidden(occupant)) {
            return true;
        }
    }
    return cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION);
}

// True when openPathBetween from the origin to a target two cells away is surely false: every
// cell a line may cross first stops every line. A line steps one cell at a time along its larger
// axis, from the origin's centre toward a point inside the target, so it reaches such a target,
// if at all, on its second cell; its first lies half the offset along each axis from the origin,
// rounded either way. False says nothing.
static bool everyLineCutBeforeSecondCell(position origin, position target) {
    if (!withinReach(origin, target, 2) || withinReach(origin, target, 1)) {
        return false;
    }
    // An arithmetic shift halves rounding down, also below zero. One offset is 2 or -2 and
    // halves exactly, so the cells are the two roundings, or one where they meet.
    const int dx = target.x - origin.x;
    const int dy = target.y - origin.y;
    const position down = {(int16_t)(origin.x + (dx >> 1)), (int16_t)(origin.y + (dy >> 1))};
    const position up = {(int16_t)(origin.x + ((dx + 1) >> 1)),
                         (int16_t)(origin.y + ((dy + 1) >> 1))};
    return stopsEveryLine(down) && (up == down || stopsEveryLine(up));
}

// Whether a creature the monster fears stands within FEAR_DISTANCE of it, in sight along a clear
// line, and could come along that line. Nothing here draws or changes anything, so the creatures
// near it are met in any order, the search stops at the first such creature, the cheap distance
// test goes before the lines, and the clear line, which a creature standing between them already
// cuts, goes before the other; a crowd that cuts every line on its first cell is seen before the
// lines are walked.
static bool fearedCreatureClose(creature *monst) {
    const position at = monst->location;
    const auto feared = [=](const creature *other) {
        return monsterFleesFrom(monst, other) &&
               !everyLineCutBeforeSecondCell(at, other->location) &&
               openPathBetween(at.x, at.y, other->location.x, other->location.y) &&
               traversiblePathBetween(other, at.x, at.y);
    };
    if (!fearsOnlyByKind(monst)) {
        return anyCreatureAround(at, FEAR_DISTANCE, feared);
    }
    // Most monsters fear others by their kind alone: only the player and the few creatures
    // fearsome by kind are looked at. A living monster of the list stands on a cell flagged for
    // it, and no other living creature stands there, so these are the ones the cells around it
    // would show.
    const auto close = [at](position cell) {
        return withinReach(at, cell, FEAR_DISTANCE) && !(cell == at);
    };
    // For such a monster monsterFleesFrom, of a creature this close and fearsome by kind, asks only
    // whether that creature would attack it; the cut of the lines, cheaper, goes first.
    const auto fearedForKind = [=](const creature *other) {
        return !everyLineCutBeforeSecondCell(at, other->location) &&
               monsterWillAttackTarget(other, monst) &&
               openPathBetween(at.x, at.y, other->location.x, other->location.y) &&
               traversiblePathBetween(other, at.x, at.y);
    };
    // A creature of the monster's side that keeps to it and spares it is passed over before the
    // cut of the lines.
    if (close(player.location) && fearsomeByKind(&player) && fearedForKind(&player)) {
        return true;
    }
    if (!monsters) {
        return false;
    }
    for (const creature *other : creaturesFearsomeByKind()) {
        const position cell = other->location;
        if (!(other->bookkeepingFlags & MARK_DIED) && close(cell) &&
            coordinatesAreInMap(cell.x, cell.y) &&
            (pmap[cell.x][cell.y].cellFlags & CELL_HAS_MONSTER) && fearsomeByKind(other) &&
            !sparedBySide(other, monst) && fearedForKind(other)) {
            return true;
        }
    }
    return false;
}

static bool healthAtMost(const creature *monst, int numerator) {
    return monst->health <= numerator * monst->typeData.maxHealth / 4;
}

void updateMonsterState(creature *monst) {
    const uint32_t behavior = monst->typeData.behaviorFlags;
    if ((behavior & BEHAVIOR_ALWAYS_AWARE) && !isAlly(monst)) {
        monst->state = STATE_HUNTING;
        return;
    }
    const bool aware = awareOfTarget(monst, &player);
    if ((behavior & BEHAVIOR_CANNOT_MOVE) && !isAlly(monst)) {
        monst->state = aware ? STATE_HUNTING : STATE_SLEEPING;
        return;
    }
    if (monst->mode == MODE_ESCAPING &&
        (monst->state == STATE_HUNTING || monst->state == STATE_WANDERING)) {
        monst->state = STATE_FLEEING;
    }
    const bool frightened = monst->status[STATUS_FRIGHTENED] > 0;

    if (monst->state == STATE_SLEEPING) {
        if (aware) {
            wakeUp(monst);
            if (monst->state == STATE_HUNTING || monst->state == STATE_FLEEING) {
                monst->lastPlayerSighting = player.location;
            }
        }
        return;
    }
    if (monst->state == STATE_WANDERING && aware && cellInView(player.location)) {
        alertMonster(monst);
        return;
    }
    if (monst->state == STATE_HUNTING && !aware) {
        monst->state = STATE_WANDERING;
        if (coordinatesAreInMap(monst->lastPlayerSighting.x, monst->lastPlayerSighting.y)) {
            wanderToward(monst, monst->lastPlayerSighting.x, monst->lastPlayerSighting.y);
        }
        return;
    }

    // true: it fled or keeps fleeing, and an aware monster learns where the player is whatever
    // its state; false: only a hunter or a fleer learns it.
    bool anyStateLearns = false;
    // The fear test is asked only where it decides: the state it reads is the one it had on
    // entry, as no branch before it changes the state and goes on.
    if (monst->state == STATE_HUNTING && fearedCreatureClose(monst)) {
        monst->state = STATE_FLEEING;
        anyStateLearns = true;
    } else if (isAlly(monst)) {
        anyStateLearns = false;
    } else if ((behavior & BEHAVIOR_FLEES_AT_LOW_HEALTH) && healthAtMost(monst, 3)) {
        if (monst->state == STATE_FLEEING) {
            anyStateLearns = true;
        } else if (healthAtMost(monst, 1)) {
            monst->state = STATE_FLEEING;
            anyStateLearns = true;
        }
    } else if (monst->mode == MODE_ESCAPING && monst->state == STATE_FLEEING) {
        if ((monst->typeData.abilityFlags & ABILITY_HIT_STEALS) && !frightened &&
            !monst->carriedItem) {
            monst->mode = MODE_NORMAL;
            if (monst->leader == &player) {
                monst->state = STATE_ALLY;
                noteCreatureSideChanged();
            } else {
                monst->state = STATE_HUNTING;
                monst->lastPlayerSighting = player.location;
            }
        }
        anyStateLearns = true;
    } else if (monst->mode != MODE_ESCAPING && monst->state == STATE_FLEEING) {
        if (!frightened && !fearedCreatureClose(monst)) {
            monst->state = STATE_HUNTING;
            anyStateLearns = true;
        } else if ((behavior & BEHAVIOR_FLEES_AT_LOW_HEALTH) && !frightened &&
                   monst->health >= 3 * monst->typeData.maxHealth / 4) {
            if ((monst->bookkeepingFlags & MARK_FOLLOWER) && monst->leader == &player) {
                monst->state = STATE_ALLY;
                noteCreatureSideChanged();
            } else {
                monst->state = STATE_HUNTING;
                monst->lastPlayerSighting = player.location;
                anyStateLearns = true;
            }
        } else {
            anyStateLearns = true;
        }
    }
    if (aware &&
        (anyStateLearns || monst->state == STATE_HUNTING || monst->state == STATE_FLEEING)) {
        monst->lastPlayerSighting = player.location;
    }
}

// ---------------------------------------------------------------------------------------------
// Scent

// The neighbour of highest scent above `floor` that the monster can step to, the first in
// direction order of those that tie; -1 if none. Only the directions of the mask `candidates`
// are looked at. Nothing here draws or changes anything, so a cell whose scent could not beat the
// best so far is passed over before it is weighed. When `scentOnly` is given, it gets the
// directions turned down for their scent alone, before any other test.
static int16_t uphillScentDirection(creature *monst, int16_t floor, uint8_t candidates,
                                    uint8_t *scentOnly) {
    const position at = monst->location;
    int16_t best = floor;
    int16_t bestDir = NO_DIRECTION;
    uint8_t lowScent = 0;
    // The candidates are taken in direction order.
    for (unsigned left = candidates; left != 0; left &= left - 1) {
        const int16_t dir = (int16_t)std::countr_zero(left);
        const position cell = neighbourOf(at, dir);
        if (!coordinatesAreInMap(cell.x, cell.y)) {
            continue;
        }
        if (scentMap[cell.x][cell.y] <= best) {
            lowScent |= (uint8_t)(1u << dir);
            continue;
        }
        // Looked up once for the swap test and the avoidance test.
        creature *occupant = monsterAtLoc(cell.x, cell.y);
        if ((pmap[cell.x][cell.y].cellFlags & CELL_HAS_MONSTER) &&
            !(occupant && canPass(monst, occupant))) {
            continue;
        }
        if (cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT) ||
            diagonalBlocked(at.x, at.y, cell.x, cell.y, false) ||
            monsterAvoidsCellOf(monst, cell.x, cell.y, occupant)) {
            continue;
        }
        best = scentMap[cell.x][cell.y];
        bestDir = dir;
    }
    if (scentOnly) {
        *scentOnly |= lowScent;
    }
    return bestDir;
}

// Each cardinal neighbour of the cell takes one less than the strongest scent of its own
// cardinal neighbours, where that is more than it has. Those are the cell itself, the cell beyond
// the neighbour along the same axis and the two beside the neighbour across the axis, none of
// them a cardinal neighbour of the cell: so none reads what another has taken.
static void smoothScentAround(position at) {
    // Every cell read lies on the map unless the cell is within two steps of its edge; a cell off
    // the map adds nothing, and the monster's own cell is on it.
    const bool inside = at.x >= 2 && at.x < MAP_WIDTH - 2 && at.y >= 2 && at.y < MAP_HEIGHT - 2;
    const auto onMap = [inside](int x, int y) { return inside || coordinatesAreInMap(x, y); };
    const auto scentAt = [onMap](int x, int y) {
        return onMap(x, y) ? scentMap[x][y] : (int16_t)INT16_MIN;
    };
    const int16_t own = scentMap[at.x][at.y];
    // Kept a loop: the code is resident as the game runs.
#pragma GCC unroll 1
    for (int i = 0; i < 4; i++) {
        const int dx = nbDirs[i][0], dy = nbDirs[i][1];
        const int x = at.x + dx, y = at.y + dy;
        if (!onMap(x, y)) {
            continue;
        }
        const int16_t strongest = std::max(
            {own, scentAt(x + dx, y + dy), scentAt(x + dy, y + dx), scentAt(x - dy, y - dx)});
        if (scentMap[x][y] < strongest) {
            scentMap[x][y] = (int16_t)(strongest - 1);
        }
    }
}

// The directions 0 to 3 are the cardinal ones, the only neighbours the smoothing changes.
static constexpr uint8_t CARDINAL_DIRECTIONS = 0x0F;
static constexpr uint8_t EVERY_DIRECTION = 0xFF;

int16_t scentDirection(creature *monst) {
    const position at = monst->location;
    // The best neighbour with any scent counts only when it smells stronger than the cell the
    // monster stands on, so only those stronger ones are weighed. The smoothing leaves that cell
    // as it was.
    const int16_t floor = std::max<int16_t>(0, scentMap[at.x][at.y]);
    uint8_t scentOnly = 0;
    const int16_t dir = uphillScentDirection(monst, floor, EVERY_DIRECTION, &scentOnly);
    if (dir != NO_DIRECTION) {
        return dir;
    }
    smoothScentAround(at);
    // With none taken, the best never rose above the floor, so every neighbour turned down for
    // anything but its scent is turned down again by the same tests, which read no scent, and
    // one whose scent the smoothing left as it was is still no stronger than the floor. Only
    // the cardinal ones turned down for their scent alone may now be taken.
    return uphillScentDirection(monst, floor, (uint8_t)(scentOnly & CARDINAL_DIRECTIONS), nullptr);
}

bool isLocalScentMaximum(int16_t x, int16_t y) {
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        const position cell = neighbourOf({x, y}, dir);
        if (coordinatesAreInMap(cell.x, cell.y) && scentMap[cell.x][cell.y] > scentMap[x][y] &&
            !cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT) &&
            !diagonalBlocked(x, y, cell.x, cell.y, false)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Paths and milling about

void pathTowardCreature(creature *monst, creature *target) {
    const position at = monst->location;
    position goal = target->location;
    if (traversiblePathBetween(monst, target->location.x, target->location.y)) {
        if (distanceBetweenCreatures(monst, target) <= 2) {
            monst->bookkeepingFlags &= ~MARK_LOST_SCENT;
        }
    } else {
        if (!target->pathToMe ||
            target->pathToMe[target->location.x][target->location.y] > PATH_TO_ME_SLACK) {
            if (!target->pathToMe) {
                target->pathToMe = allocGrid();
            }
            calculateDistances(target->pathToMe, target->location.x, target->location.y, 0, monst,
                               true, false);
        }
        if ((distanceBetweenCreatures(monst, target) > 10 || monstersAreEnemies(monst, target)) &&
            monsterBlinkToPreferenceMap(monst, target->pathToMe, false)) {
            spendCastingTime(monst);
            return;
        }
        int16_t dir = nextStep(target->pathToMe, at.x, at.y, monst, true);
        if (dir == NO_DIRECTION) {
            dir = randValidDirectionFrom(monst, at.x, at.y, true);
        }
        if (dir == NO_DIRECTION) {
            return;
        }
        goal = neighbourOf(at, dir);
    }
    moveMonsterPassivelyTowards(monst, goal, !isAlly(monst));
}

void monsterMillAbout(creature *monst, int16_t movementChance) {
    if (!rand_percent(movementChance)) {
        return;
    }
    const int16_t dir = randValidDirectionFrom(monst, monst->location.x, monst->location.y, true);
    if (dir != NO_DIRECTION) {
        moveMonsterPassivelyTowards(monst, neighbourOf(monst->location, dir), false);
    }
}

// ---------------------------------------------------------------------------------------------
// Waypoints

static int16_t waypointStep(creature *monst, int16_t index) {
    return nextStep(waypointDistanceMap(index), monst->location.x, monst->location.y, monst, false);
}

// The first step toward a waypoint the monster may wander to: one that exists, that it has not
// visited and whose map reaches its cell; NO_DIRECTION when there is none or no step leads there.
// The step only reads the level, so a turn that asks whether the waypoint will do takes the step
// it found.
static int16_t wanderStepToward(creature *monst, int16_t waypointIndex) {
    if (waypointIndex < 0 || waypointIndex >= tavrin.waypointCount ||
        monst->waypointsVisited[waypointIndex] ||
        waypointDistanceMap(waypointIndex)[monst->location.x][monst->location.y] < 0) {
        return NO_DIRECTION;
    }
    return waypointStep(monst, waypointIndex);
}

bool isValidWanderDestination(creature *monst, int16_t waypointIndex) {
    return wanderStepToward(monst, waypointIndex) != NO_DIRECTION;
}

// closestWaypointIndex among the waypoints the test accepts, asked first of each. With none
// found, visitedInReach is set if one it passed over lay within reach and was marked visited.
template <typename test>
static int16_t closestWaypointAmong(creature *monst, test accepts, bool *visitedInReach) {
    int16_t closest = -1;
    int16_t closestDistance = WAYPOINT_REACH;
    for (int16_t i = 0; i < tavrin.waypointCount; i++) {
        if (!accepts(i)) {
            continue;
        }
        const int16_t distance = waypointDistanceMap(i)[monst->location.x][monst->location.y];
        if (distance >= closestDistance) {
            continue;
        }
        if (isValidWanderDestination(monst, i)) {
            closestDistance = distance;
            closest = i;
        } else if (monst->waypointsVisited[i]) {
            *visitedInReach = true;
        }
    }
    return closest;
}

// closestWaypointIndex, and visitedInReach as closestWaypointAmong gives it.
static int16_t closestOfEveryWaypoint(creature *monst, bool *visitedInReach) {
    return closestWaypointAmong(
        monst, [](int16_t) { return true; }, visitedInReach);
}

int16_t closestWaypointIndex(creature *monst) {
    bool visitedInReach = false;
    return closestOfEveryWaypoint(monst, &visitedInReach);
}

void chooseNewWanderDestination(creature *monst) {
    const int32_t last = tavrin.waypointCount - 1;
    for (int draw = 0; draw < 2; draw++) {
        const int32_t index = rand_range(0, last);
        if (index >= 0 && index < MAX_WAYPOINT_COUNT) {
            monst->waypointsVisited[index] = false;
        }
    }
    if (monst->waypointTarget >= 0 && monst->waypointTarget < MAX_WAYPOINT_COUNT) {
        monst->waypointsVisited[monst->waypointTarget] = true;
    }
    bool visitedInReach = false;
    monst->waypointTarget = closestOfEveryWaypoint(monst, &visitedInReach);
    if (monst->waypointTarget != -1) {
        return;
    }
    // The search weighed every waypoint not visited that lies within reach, and each failed for
    // its map or its first step, which read the level and not the marks: with every mark cleared
    // only a waypoint it passed over as visited can be the closest, found as closestWaypointIndex
    // would find it, and without one in reach there is none.
    bool wasVisited[MAX_WAYPOINT_COUNT];
    for (int16_t i = 0; i < MAX_WAYPOINT_COUNT; i++) {
        wasVisited[i] = monst->waypointsVisited[i];
        monst->waypointsVisited[i] = false;
    }
    if (visitedInReach) {
        monst->waypointTarget = closestWaypointAmong(
            monst, [&wasVisited](int16_t i) { return wasVisited[i]; }, &visitedInReach);
    }
}

int16_t closestWaypointIndexTo(int16_t x, int16_t y) {
    int16_t closest = -1;
    int16_t closestDistance = AWARENESS_LIMIT;
    for (int16_t i = 0; i < tavrin.waypointCount; i++) {
        if (waypointDistanceMap(i)[x][y] < closestDistance) {
            closestDistance = waypointDistanceMap(i)[x][y];
            closest = i;
        }
    }
    return closest;
}

void wanderToward(creature *monst, int16_t x, int16_t y) {
    if (!coordinatesAreInMap(x, y)) {
        return;
    }
    const int16_t index = closestWaypointIndexTo(x, y);
    if (index != -1) {
        monst->waypointTarget = index;
        monst->waypointsVisited[index] = false;
    }
}

// ---------------------------------------------------------------------------------------------
// The turn by state

// The nearest creature a discordant monster would attack; invisible ones are noticed only on a
// 33% draw each.
static creature *nearestDiscordTarget(creature *monst) {
    creature *target = nullptr;
    int16_t bestDistance = DISCORD_REACH;
    anyCreature([monst, &target, &bestDistance](creature *candidate) {
        if (candidate == monst ||
            ((candidate->bookkeepingFlags & MARK_SUBMERGED) &&
             !(monst->bookkeepingFlags & MARK_SUBMERGED)) ||
            !monsterWillAttackTarget(monst, candidate)) {
            return false;
        }
        const int16_t distance = distanceBetweenCreatures(monst, candidate);
        if (distance < bestDistance &&
            traversiblePathBetween(monst, candidate->location.x, candidate->location.y) &&
            (!monsterAvoids(monst, candidate->location.x, candidate->location.y) ||
             (candidate->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS)) &&
            noticed(candidate)) {
            target = candidate;
            bestDistance = distance;
        }
        return false;
    });
    return target;
}

// Attacks or approaches the first adjacent monster it will attack that it notices; true if it
// acted. A step that is refused does nothing, so the monsters after it are met as they stood.
// neighboursSpared tells whether there was no adjacent monster it will attack, so that nothing
// was drawn or changed.
static bool engageAdjacentMonster(creature *monst, bool *neighboursSpared) {
    // The walk below draws nothing before it meets an adjacent monster that this one will
    // attack, and without one it is not made.
    *neighboursSpared = attacksNoNeighbour(monst);
    if (*neighboursSpared) {
        return false;
    }
    for (creatureListNode *node = monsters->head; node; node = node->next) {
        creature *other = node->monst;
        // The cheap distance first, 1 exactly; the draw of noticing comes after the same two
        // tests.
        if (withinReach(monst->location, other->location, 1) &&
            !(other->location == monst->location) && !(other->bookkeepingFlags & MARK_DIED) &&
            monsterWillAttackTarget(monst, other) && noticed(other) &&
            moveMonsterPassivelyTowards(monst, other->location, true)) {
            return true;
        }
    }
    return false;
}

// The hunter's approach is straight at the player, not along the scent: it flies, swims or is
// under the surface, or fears no web it spins.
static bool approachesDirectly(const creature *monst) {
    const uint32_t behavior = monst->typeData.behaviorFlags;
    return monst->status[STATUS_LEVITATING] || (behavior & BEHAVIOR_LIQUID_ONLY) ||
           (monst->bookkeepingFlags & MARK_SUBMERGED) ||
           ((behavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_CANNOT_BE_ENTANGLED)) &&
            monsterCanShootWebs(monst));
}

static void huntingTurn(creature *monst) {
    if (monstUseMagic(monst)) {
        spendCastingTime(monst);
        return;
    }
    if (choosesToBlink(monst) && monsterBlinkToPreferenceMap(monst, scentMap, true)) {
        spendCastingTime(monst);
        return;
    }
    const position at = monst->location;
    const bool playerInReach =
        distanceBetweenCreatures(monst, &player) == 1 &&
        !diagonalBlocked(at.x, at.y, player.location.x, player.location.y, false);
    bool neighboursSpared = false;
    if (!playerInReach && engageAdjacentMonster(monst, &neighboursSpared)) {
        return;
    }
    if (approachesDirectly(monst) && cellInView(at)) {
        stepPassivelyTowards(monst, player.location, true, neighboursSpared);
        return;
    }
    const uint32_t behavior = monst->typeData.behaviorFlags;
    if ((behavior & BEHAVIOR_ALWAYS_AWARE) && (monst->bookkeepingFlags & MARK_LOST_SCENT)) {
        pathTowardCreature(monst, &player);
        return;
    }
    const int16_t dir = scentDirection(monst);
    if (dir != NO_DIRECTION) {
        moveMonster(monst, (int16_t)nbDirs[dir][0], (int16_t)nbDirs[dir][1]);
        return;
    }
    // The three tests only read; the cheap ones go first.
    if (cellInView(at) || isAlly(monst) || !isLocalScentMaximum(at.x, at.y)) {
        return;
    }
    if (behavior & BEHAVIOR_ALWAYS_AWARE) {
        pathTowardCreature(monst, &player);
        monst->bookkeepingFlags |= MARK_LOST_SCENT;
        return;
    }
    monst->state = STATE_WANDERING;
    if (coordinatesAreInMap(monst->lastPlayerSighting.x, monst->lastPlayerSighting.y)) {
        wanderToward(monst, monst->lastPlayerSighting.x, monst->lastPlayerSighting.y);
    }
}

static void fleeingTurn(creature *monst) {
    if (choosesToBlink(monst) && monsterBlinkToSafety(monst)) {
        return;
    }
    if (monsterSummons(monst, false)) {
        return;
    }
    const position at = monst->location;
    const int16_t dir = nextStep(fleeMapFor(monst), at.x, at.y, nullptr, true);
    if (dir != NO_DIRECTION &&
        (moveMonster(monst, (int16_t)nbDirs[dir][0], (int16_t)nbDirs[dir][1]) ||
         moveMonsterPassivelyTowards(monst, neighbourOf(at, dir), true))) {
        return;
    }
    // Cornered: it turns on whatever it will attack beside it, unless it is frightened.
    if (monst->status[STATUS_FRIGHTENED]) {
        return;
    }
    anyCreature([monst](creature *other) {
        if (distanceBetweenCreatures(monst, other) != 1 || !monsterWillAttackTarget(monst, other)) {
            return false;
        }
        moveMonster(monst, (int16_t)(other->location.x - monst->location.x),
                    (int16_t)(other->location.y - monst->location.y));
        return true;
    });
}

static bool standsInHarm(const creature *monst) {
    const uint32_t terrain = terrainFlagsAtLoc(monst->location.x, monst->location.y);
    return (terrain & HARMFUL_GROUND) ||
           ((terrain & TERRAIN_FIRE) && !monst->status[STATUS_IMMUNE_TO_FIRE] &&
            !(monst->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE));
}

// A follower of a captive leader torments it while the leader can take a blow and heal from it;
// otherwise it waits.
static void tormentCaptiveLeader(creature *monst) {
    creature *leader = monst->leader;
    const int64_t blow =
        (int64_t)monst->typeData.damage.high * monsterDamageAdjustmentAmount(monst) / FIXED_ONE;
    if (leader->health > blow && leader->typeData.regenTurns > 0 &&
        !(monst->typeData.abilityFlags & ABILITY_HIT_POISONS) &&
        !diagonalBlocked(monst->location.x, monst->location.y, leader->location.x,
                         leader->location.y, false)) {
        if (distanceBetweenCreatures(monst, leader) == 1) {
            monst->ticksToNextTurn = monst->attackTicks;
            noteCountdownSet(monst);
            attack(monst, leader, false);
        } else {
            pathTowardCreature(monst, leader);
        }
    }
}

static void wanderingTurn(creature *monst) {
    const position at = monst->location;
    if (standsInHarm(monst)) {
        if (!tavrin.safeTerrainMapUpdatedThisTurn) {
            updateSafeTerrainMap();
        }
        if (monsterBlinkToPreferenceMap(monst, tavrin.safeTerrainMap, false)) {
            spendCastingTime(monst);
            return;
        }
        const int16_t dir = nextStep(tavrin.safeTerrainMap, at.x, at.y, monst, true);
        if (dir != NO_DIRECTION && moveMonsterPassivelyTowards(monst, neighbourOf(at, dir), true)) {
            return;
        }
    }
    const bool follower = (monst->bookkeepingFlags & MARK_FOLLOWER) && monst->leader;
    if (follower && (monst->leader->bookkeepingFlags & MARK_CAPTIVE)) {
        tormentCaptiveLeader(monst);
        return;
    }
    bool neighboursSpared = false;
    if (monst->state == STATE_WANDERING && engageAdjacentMonster(monst, &neighboursSpared)) {
        return;
    }
    if (follower) {
        const creature *leader = monst->leader;
        if (distanceBetweenCreatures(monst, leader) > FOLLOWER_LEASH) {
            pathTowardCreature(monst, monst->leader);
        } else {
            const int16_t chance = (leader->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) ? 100
                                   : (leader->bookkeepingFlags & MARK_CAPTIVE)             ? 10
                                                                                           : 30;
            monsterMillAbout(monst, chance);
        }
        return;
    }
    int16_t dir = wanderStepToward(monst, monst->waypointTarget);
    if (dir == NO_DIRECTION) {
        chooseNewWanderDestination(monst);
        dir = wanderStepToward(monst, monst->waypointTarget);
    }
    if (dir == NO_DIRECTION) {
        dir = randValidDirectionFrom(monst, at.x, at.y, true);
    }
    if (dir == NO_DIRECTION) {
        return;
    }
    // Choosing the step only drew and marked waypoints.
    stepPassivelyTowards(monst, neighbourOf(at, dir), true, neighboursSpared);
}

// A liquid dweller cannot reach a player who stands on dry ground.
static bool playerOutOfLiquidReach(const creature *monst) {
    const position at = player.location;
    return (monst->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) &&
           !(coordinatesAreInMap(at.x, at.y) && cellHasTMFlag(at.x, at.y, MECH_ALLOWS_SUBMERGING));
}

// A hunter's turn, or a wanderer's for a liquid dweller whose prey is out of its reach.
static void huntOrWander(creature *monst) {
    if (playerOutOfLiquidReach(monst)) {
        wanderingTurn(monst);
    } else {
        huntingTurn(monst);
    }
}

void monstersTurn(creature *monst) {
    if (monst->turnsStationary < INT16_MAX) {
        monst->turnsStationary++;
    }
    if (monst->learningCountdown >= 0 && updateMonsterCorpseAbsorption(monst)) {
        return;
    }
    const position at = monst->location;
    if ((monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED) &&
        monst->typeData.featureChance && rand_percent(monst->typeData.featureChance)) {
        spawnDungeonFeature(at.x, at.y, &dungeonFeatureCatalog[monst->typeData.feature], true,
                            false);
    }
    applyInstantTileEffectsToCreature(monst);
    if (monst->status[STATUS_PARALYZED] || monst->status[STATUS_ENTRANCED] ||
        (monst->bookkeepingFlags & MARK_CAPTIVE)) {
        monst->ticksToNextTurn = monst->moveTicks;
        noteCountdownSet(monst);
        if ((monst->bookkeepingFlags & MARK_CAPTIVE) && monst->carriedItem) {
            makeMonsterDropItem(monst);
        }
        return;
    }
    if (monst->bookkeepingFlags & MARK_DYING) {
        return;
    }
    monst->ticksToNextTurn = (int16_t)(monst->moveTicks / 3);
    noteCountdownSet(monst);
    if (monst->state == STATE_SLEEPING) {
        monst->ticksToNextTurn = monst->moveTicks;
        noteCountdownSet(monst);
        updateMonsterState(monst);
        return;
    }
    updateMonsterState(monst);
    if (monst->state == STATE_SLEEPING) {
        monst->ticksToNextTurn = monst->moveTicks;
        noteCountdownSet(monst);
        return;
    }
    if (monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) {
        const bool cast = monstUseMagic(monst);
        monst->ticksToNextTurn = monst->attackTicks;
        noteCountdownSet(monst);
        if (cast) {
            spendCastingTime(monst);
        }
        return;
    }
    if (monst->status[STATUS_DISCORDANT] && monst->state != STATE_FLEEING) {
        if (creature *target = nearestDiscordTarget(monst)) {
            if (monstUseMagic(monst)) {
                spendCastingTime(monst);
                return;
            }
            if (!(monst->typeData.behaviorFlags & BEHAVIOR_KEEPS_DISTANCE) &&
                moveMonsterPassivelyTowards(monst, target->location, isAlly(monst))) {
                return;
            }
        }
    }
    switch (monst->state) {
    case STATE_HUNTING:
        huntOrWander(monst);
        break;
    case STATE_FLEEING:
        fleeingTurn(monst);
        break;
    case STATE_WANDERING:
        wanderingTurn(monst);
        break;
    case STATE_ALLY:
        if (monst->status[STATUS_DISCORDANT]) {
            huntOrWander(monst);
        } else if (playerOutOfLiquidReach(monst)) {
            wanderingTurn(monst);
        } else {
            moveAlly(monst);
        }
        break;
    default:
        break;
    }
}
