// A small running game for tests of the turn engine: a granite map with rooms drawn from text,
// the player and monsters on it, a pack and a floor chain, a scent map, the game state as a new
// game has it, and the turn's callees, which a test may replace and which are put back after.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Math.h"
#include "Time.h"
#include "support/CreatureFixture.h"
#include "support/MapFixture.h"

class turnFixture {
public:
    explicit turnFixture(uint64_t seed = 1);
    ~turnFixture();
    turnFixture(const turnFixture &) = delete;
    turnFixture &operator=(const turnFixture &) = delete;

    // The player at (x, y) with the player's kind, full health and normal speed.
    creature *placePlayer(int16_t x, int16_t y);
    // A hunting monster of the kind at (x, y) at the head of `monsters`, with its kind's speed and
    // its countdown at one step.
    creature *addMonster(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);
    // A dormant monster of the kind at (x, y) in `dormantMonsters`.
    creature *addDormantMonster(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);
    // An item of the category and kind at the end of the pack.
    item *addToPack(uint16_t category, int16_t kind = 0, int16_t quantity = 1);
    // An item lying at (x, y), first in the floor chain.
    item *addToFloor(int16_t x, int16_t y, uint16_t category = POTION, int16_t quantity = 1);
    // The level records of every depth, allocated on first use; the current level's monsters stay
    // in the fixture's own list.
    levelRecord *levelRecords();

private:
    bool interfaceReset;
    creatureFixture creatures;
    creatureList dormantList;
    creatureList *previousDormant;
    std::vector<creature *> dormantMade;
    std::unique_ptr<ownedGrid> scent;
    item *pack;
    item *floor;
    levelRecord *records = nullptr;
};

// The gameplay draws that f makes.
template <typename F>
uint32_t drawsOf(F f) {
    const uint32_t before = randomNumbersGenerated;
    f();
    return randomNumbersGenerated - before;
}

// From now on every turn leaves the cells seen as the test drew them (vision is not worked out
// again) and, where vision would be updated, calls the hook with the number of the player's
// turn being played. The fixture puts the turn's callees back when it goes.
void keepVisionAndCallEachTurn(std::function<void(uint32_t turn)> hook);

// Scripts space bars for messages that wait to be acknowledged.
void scriptAcknowledgments(int count);
// The newest archived message without its colour escapes, or "" when there is none.
std::string lastMessage();
// Every archived message without its colour escapes, oldest first.
std::vector<std::string> allMessages();
// Seeds both streams with the seed and gives the first rand_range(low, high) that the gameplay
// stream will then make; the streams are left freshly seeded, as if nothing had been drawn.
int32_t firstRandRangeAfterSeeding(uint64_t seed, int32_t low, int32_t high);
