// A lit room for tests of monster magic and allies.
#include "support/MagicFixture.h"

#include <string>
#include <vector>

#include "IO.h"
#include "Math.h"
#include "Monsters.h"

// Adds a room in full view of the player to the monster level, and keeps apart who frees which
// creature. add and addAlly enter their creatures in fixtureMade; the destructor unlinks
// everything from the monster list and purgatory but frees only what is not in that set. The base
// fixture's destructor runs after it and deals with the rest.
magicFixture::magicFixture(uint64_t seed, position playerAt) : monsterFixture(seed) {
    for (int y = 1; y <= 20; y++) {
        drawMap(1, y, {std::string(40, '.').c_str()});
        for (int x = 1; x <= 40; x++) {
            pmap[x][y].cellFlags |= CELL_VISIBLE | CELL_IN_VIEW | CELL_DISCOVERED;
        }
    }
    placePlayer(playerAt.x, playerAt.y);
}

// The game's own creatures are freed as the game frees them; the fixture's own are unlinked and
// left to the fixture that made them.
static void freeGameCreatures(creatureList *list, const std::set<const creature *> &keep) {
    // Gathered first, because removing a creature changes the list that is being walked.
    std::vector<creature *> found;
    for (creatureListNode *node = list->head; node; node = node->next) {
        found.push_back(node->monst);
    }
    for (creature *monst : found) {
        removeCreature(list, monst);
        if (!keep.count(monst)) {
            freeCreature(monst);
        }
    }
}

magicFixture::~magicFixture() {
    freeGameCreatures(monsters, fixtureMade);
    freeGameCreatures(&purgatory, fixtureMade);
}

creature *magicFixture::add(int16_t x, int16_t y, int32_t kind) {
    creature *monst = addMonster(x, y, kind);
    fixtureMade.insert(monst);
    return monst;
}

creature *magicFixture::addAlly(int16_t x, int16_t y, int32_t kind) {
    creature *ally = add(x, y, kind);
    ally->state = STATE_ALLY;
    ally->leader = &player;
    ally->bookkeepingFlags |= MARK_FOLLOWER;
    return ally;
}

creature *magicFixture::addToPurgatory(int32_t kind, int16_t powersGained) {
    creature *monst = generateMonster(kind, false, false);
    // Moved from one list to the other, so that the destructor does not meet it twice. It is not
    // entered in fixtureMade and is therefore freed there.
    removeCreature(monsters, monst);
    prependCreature(&purgatory, monst);
    monst->typeData.id = kind;
    monst->state = STATE_ALLY;
    monst->leader = &player;
    monst->powersGained = powersGained;
    monst->health = 0;
    return monst;
}

void hideCell(int16_t x, int16_t y) {
    pmap[x][y].cellFlags &= ~(CELL_VISIBLE | CELL_IN_VIEW);
}

void postCombatText() {
    displayCombatText();
}

void setBolts(creature *monst, std::initializer_list<int16_t> rows) {
    // rows must not hold more than MONSTER_BOLT_SLOTS entries. The slots after them are zeroed, so
    // no bolt of the kind's own remains.
    int i = 0;
    for (int16_t row : rows) {
        monst->typeData.bolts[i++] = row;
    }
    for (; i < MONSTER_BOLT_SLOTS; i++) {
        monst->typeData.bolts[i] = 0;
    }
}

uint64_t seedWhere(const std::function<bool()> &wanted) {
    for (uint64_t seed = 1;; seed++) {
        seedRandomGenerator(seed);
        if (wanted()) {
            // Trying the seed used up draws, so the stream is seeded again and the caller meets
            // the same draws that wanted accepted. If no seed fits, the search does not end.
            seedRandomGenerator(seed);
            return seed;
        }
    }
}
