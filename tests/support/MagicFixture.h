// A lit room for tests of monster magic and allies: the monster level with a room of open floor
// that the player sees, creatures and allies placed in it, and every creature the game makes on
// its own (summons, the resurrected, the dead of purgatory) freed at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>

#include "support/MonsterFixture.h"

class magicFixture : public monsterFixture {
public:
    // The room spans (1, 1) to (40, 20), every cell of it visible and in view; the player
    // stands at the given cell.
    explicit magicFixture(uint64_t seed = 1, position playerAt = {30, 15});
    ~magicFixture();

    // A monster of the kind at (x, y), hunting, with its kind's speed.
    creature *add(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);
    // The same as the player's ally, following the player.
    creature *addAlly(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);
    // A creature of the kind waiting in purgatory, made as the game makes creatures.
    creature *addToPurgatory(int32_t kind, int16_t powersGained);

private:
    std::set<const creature *> fixtureMade;
};

// Marks the cell neither visible nor in view.
void hideCell(int16_t x, int16_t y);
// The combat text of the turn posted as messages.
void postCombatText();
// The creature's bolt list becomes the rows, in order.
void setBolts(creature *monst, std::initializer_list<int16_t> rows);
// The first seed from 1 on for which the draws that wanted makes on a freshly seeded stream
// satisfy it; the streams are left freshly seeded with that seed.
uint64_t seedWhere(const std::function<bool()> &wanted);
