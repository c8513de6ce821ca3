// What the monster turn, movement, magic and ally files share. Included by those files only.
#pragma once

#include <algorithm>
#include <vector>

#include "Cells.h"
#include "Monsters.h"
#include "Varnok.h"

inline bool isAlly(const creature *monst) {
    return monst->state == STATE_ALLY;
}

inline bool isInvisible(const creature *monst) {
    return monst->status[STATUS_INVISIBLE] > 0;
}

inline bool cellInView(position cell) {
    return coordinatesAreInMap(cell.x, cell.y) && (pmap[cell.x][cell.y].cellFlags & CELL_IN_VIEW);
}

inline int16_t distanceBetweenCreatures(const creature *a, const creature *b) {
    return distanceBetween(a->location.x, a->location.y, b->location.x, b->location.y);
}

inline position neighbourOf(position cell, int16_t dir) {
    return {(int16_t)(cell.x + nbDirs[dir][0]), (int16_t)(cell.y + nbDirs[dir][1])};
}

// Hands the player and then every living monster of `monsters`, in list order, to the test
// until it returns true; true if one did. Loops over creatures run in this order: recordings
// depend on it.
template <typename test>
bool anyCreature(test accepts) {
    if (accepts(&player)) {
        return true;
    }
    if (!monsters) {
        return false;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        if (accepts(nextCreature(&it))) {
            return true;
        }
    }
    return false;
}

// distanceBetween(at, cell) <= reach, for a reach of 0 or more, with one comparison an axis: a
// cell before the first one in reach wraps round to a large unsigned offset.
inline bool withinReach(position at, position cell, int16_t reach) {
    return (unsigned)(cell.x - at.x + reach) <= (unsigned)(2 * reach) &&
           (unsigned)(cell.y - at.y + reach) <= (unsigned)(2 * reach);
}

// Whether visit(x, y) returns true for a cell within `reach` of `at`, other than `at` itself,
// whose flags say an active monster stands there; the cells are taken column by column, and the
// walk stops at the first true.
template <typename visitor>
bool anyMonsterFlaggedCellAround(position at, int16_t reach, visitor visit) {
    // The square is cut to the map once; most cells are read for their flags alone.
    const int minX = std::max(at.x - reach, 0);
    const int maxX = std::min(at.x + reach, MAP_WIDTH - 1);
    const int minY = std::max(at.y - reach, 0);
    const int maxY = std::min(at.y + reach, MAP_HEIGHT - 1);
    for (int x = minX; x <= maxX; x++) {
        const mapCell *column = pmap[x];
        for (int y = minY; y <= maxY; y++) {
            if ((column[y].cellFlags & CELL_HAS_MONSTER) && (x != at.x || y != at.y) &&
                visit(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// Whether the test accepts a living monster within `reach` of `at` but not on it. The monsters
// are found through the flags of the cells around `at`: every living monster of `monsters`
// stands on a cell that carries the flag, no two living creatures share a cell, and the one on
// a flagged cell is monsterAtLoc's. They are handed to the test in the order of the cells, not
// of the list, so the test must draw nothing and change nothing; it stops at the first one
// accepted.
template <typename test>
bool anyMonsterAround(position at, int16_t reach, test accepts) {
    if (!monsters) {
        return false;
    }
    // As the test changes nothing, the era made current here stays so through the walk. A kept
    // monster standing on the cell is monsterAtLoc's answer: the player cannot stand there too.
    keepOccupantsCurrent();
    return anyMonsterFlaggedCellAround(at, reach, [&](int x, int y) {
        const creature *monst = keptOccupantInCurrentEra(x, y);
        if (!monst) {
            monst = monsterAtOccupiedLocByWalk(x, y);
        }
        return monst && monst != &player && accepts(monst);
    });
}

// Whether the test accepts the player or a living monster of `monsters` within `reach` of `at`
// but not on it. The player is asked first, then the monsters as anyMonsterAround finds them, in
// the order of their cells: the test must draw nothing and change nothing, so that which of them
// it meets first cannot matter, and the walk stops at the first one accepted.
template <typename test>
bool anyCreatureAround(position at, int16_t reach, test accepts) {
    if (withinReach(at, player.location, reach) && !(player.location == at) && accepts(&player)) {
        return true;
    }
    return monsters && anyMonsterAround(at, reach, accepts);
}

// The creatures of `monsters`, dead ones included, that may be set apart from the monsters' side
// (defenderSparedBySide): allies, the discordant and those keeping to liquid. Every creature of
// the list that is set apart is among them. Kept by MonstersTurns.cpp until the list's nodes, a
// creature's kind or a creature's side change; `monsters` is a list.
const std::vector<creature *> &creaturesSetApartFromMonsters();
// Whether the monster will attack no living monster of `monsters` beside it, as a walk of the
// cells around with monsterWillAttackTarget finds; it draws nothing and changes nothing.
bool attacksNoNeighbour(const creature *monst);

// moveMonsterPassivelyTowards, for a caller that with neighboursSpared has just found, with
// nothing changed since, that the monster will attack no living monster of `monsters` beside it
// (anyMonsterAround with monsterWillAttackTarget): of the occupants its steps meet only the player
// is then asked whether it is attacked (MonstersMovement.cpp).
bool stepPassivelyTowards(creature *monst, position goal, bool willingToAttackPlayer,
                          bool neighboursSpared);
// A spell or a blink takes the attack time, twice that for a slow caster (MonstersMagic.cpp).
void spendCastingTime(creature *monst);
// The first blinking bolt decides: with the always-use flag, or one 30% draw, it is used.
bool choosesToBlink(const creature *monst);
