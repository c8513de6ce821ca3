// Creatures for tests: the player and monsters standing at cells of the map, on a monster list
// that the fixture owns and frees.
#include "support/CreatureFixture.h"

#include <algorithm>

#include "Grid.h"
#include "Monsters.h"

// The distance maps that monster turns make for a creature on demand.
static void releaseMaps(creature *monst) {
    for (grid *map : {&monst->pathToMe, &monst->privateFleeMap}) {
        if (*map) {
            freeGrid(*map);
            *map = nullptr;
        }
    }
}

creatureFixture::creatureFixture() : previousMonsters(monsters) {
    monsters = &list;
    player = creature{};
    player.typeData = monsterCatalog[MONSTER_PLAYER];
    player.state = STATE_ALLY;
    player.location = NO_POSITION;
}

creatureFixture::~creatureFixture() {
    // Creatures that the code under test made (clones, blades) are freed as the game frees them.
    while (list.head) {
        creature *monst = list.head->monst;
        removeCreature(&list, monst);
        if (std::find(made.begin(), made.end(), monst) == made.end()) {
            freeCreature(monst);
        }
    }
    for (creature *monst : made) {
        releaseMaps(monst);
        delete monst;
    }
    monsters = previousMonsters;
    releaseMaps(&player);
    player = creature{};
}

creature *creatureFixture::placePlayer(int16_t x, int16_t y) {
    player.location = {x, y};
    pmap[x][y].cellFlags |= CELL_HAS_PLAYER;
    return &player;
}

creature *creatureFixture::addMonster(int16_t x, int16_t y, int32_t kind) {
    creature *monst = new creature{};
    made.push_back(monst);
    monst->typeData = monsterCatalog[kind];
    monst->health = monst->typeData.maxHealth;
    monst->state = STATE_HUNTING;
    monst->location = {x, y};
    monst->depth = 1;
    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
    prependCreature(&list, monst);
    return monst;
}

creature *bloodlessWithHealth(creature *monst, int16_t health) {
    monst->typeData.bloodFeature = 0;
    monst->typeData.maxHealth = health;
    monst->health = health;
    return monst;
}
