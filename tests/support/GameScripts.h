// Keys that play a known game: found by playing the same seed in the test's own process, since a
// game follows from its seed and its keys alone, whichever program receives them.
#pragma once

#include <cstdint>
#include <vector>

// The keys that walk the player of a new game of the seed from the first cell down the first
// stairs, each the step toward the stairs over the real map, around what the player would not
// step into. The game is played here and freed again; the last key takes the stairs.
std::vector<char> keysDownTheStairs(uint64_t seed);
// The keys that walk the player of a new game of the seed to count items of the categories, one
// after the other, each the nearest on the floor, and pick them up. None when the player cannot
// get them.
std::vector<char> keysToPickUp(uint64_t seed, uint16_t categories, int count);
