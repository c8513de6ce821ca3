// What the monster turn and movement files share. Included by MonstersTurns.cpp and
// MonstersMovement.cpp only.
#pragma once

#include "Monsters.h"
#include "Varnok.h"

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
