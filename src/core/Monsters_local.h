// What the monster turn, movement, magic and ally files share. Included by those files only.
#pragma once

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

// A spell or a blink takes the attack time, twice that for a slow caster (MonstersMagic.cpp).
void spendCastingTime(creature *monst);
// The first blinking bolt decides: with the always-use flag, or one 30% draw, it is used.
bool choosesToBlink(const creature *monst);
