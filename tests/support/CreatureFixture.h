// Creatures for tests: the player and monsters standing at cells of the map, on a monster list
// that the fixture owns and frees.
#pragma once

#include <vector>

#include "Varnok.h"

class creatureFixture {
public:
    creatureFixture();  // an empty monster list; the player reset and off the map
    ~creatureFixture(); // frees every creature of its list and puts the previous lists back
    creatureFixture(const creatureFixture &) = delete;
    creatureFixture &operator=(const creatureFixture &) = delete;

    // The player at (x, y), flagged on its cell.
    creature *placePlayer(int16_t x, int16_t y);
    // A hunting monster of the kind at (x, y), flagged on its cell, at the head of `monsters`.
    creature *addMonster(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);

private:
    creatureList list;
    creatureList *previousMonsters;
    std::vector<creature *> made;
};

// The creature without blood, so that a blow on it draws only the blow's own numbers, and with
// health as its maximum and current health. Returns the creature.
creature *bloodlessWithHealth(creature *monst, int16_t health);
