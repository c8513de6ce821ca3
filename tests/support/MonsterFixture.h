// A level for tests of monster turns and movement: the turn engine's small game with the flee
// maps, the safe-terrain map and the shore map allocated, waypoints on demand, and the stealth
// range of a player standing in the light.
#pragma once

#include <initializer_list>
#include <vector>

#include "support/TurnFixture.h"

class monsterFixture : public turnFixture {
public:
    explicit monsterFixture(uint64_t seed = 1);
    ~monsterFixture();

    // The waypoints of the level at the cells, in order, with their distance maps.
    void setWaypoints(std::initializer_list<position> cells);
    // A monster of the kind at (x, y) that follows the leader.
    creature *addFollower(creature *leader, int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);

private:
    std::vector<grid> made;
};

// A monster's turn as the turn loop gives it: the countdown run out first.
void takeTurn(creature *monst);
