// Keys that play a known game: found by playing the same seed in the test's own process, since a
// game follows from its seed and its keys alone, whichever program receives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Varnok.h"

// The keys that walk the player of a new game of the seed from the first cell down the first
// stairs, each the step toward the stairs over the real map, around what the player would not
// step into. The game is played here and freed again; the last key takes the stairs.
std::vector<char> keysDownTheStairs(uint64_t seed);
// The keys that walk the player of a new game of the seed to count items of the categories, one
// after the other, each the nearest on the floor, and pick them up. None when the player cannot
// get them.
std::vector<char> keysToPickUp(uint64_t seed, uint16_t categories, int count);
// The keys that walk the player of a new game of the seed toward the gold nearest to walk to on
// the first level, until it is picked up; no keys when there is none. Whether it was picked up
// is for the caller to check.
std::vector<char> keysToTheNearestGold(uint64_t seed);
// Where a game stands: what a loaded game must bring back.
struct gameStanding {
    uint32_t turns = 0;
    int16_t depth = 0;
    position location;
    int16_t health = 0;
    int32_t gold = 0;
    int packCount = 0;
    uint64_t mapHash = 0; // every cell's terrain and whether the player knows it

    static gameStanding now();
    bool operator==(const gameStanding &other) const;
};
// The seed's game after the keys, played in this process; its file is removed again.
gameStanding standingAfterKeys(uint64_t seed, const std::vector<char> &keys);
// The saved game loaded in this process from a copy: the file itself stays as it is.
gameStanding standingOfSavedGame(const std::string &path);

// Plays the seed's game here down its first stairs, rests on the second depth and quits, unless
// its monsters have killed the player by then, and keeps the recording under the name; the
// high-score file it wrote is removed again. The text that a viewer of its end is shown: "You
// die..." or "(The player quit at this point.)".
std::string recordWalkDownAndQuit(uint64_t seed, int restsBelow, const char *path);
