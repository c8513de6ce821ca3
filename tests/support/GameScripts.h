// Keys that play a known game: found by playing the same seed in the test's own process, since a
// game follows from its seed and its keys alone, whichever program receives them.
#pragma once

#include <cstdint>
#include <vector>

// The keys that walk the player of a new game of the seed from the first cell down the first
// stairs, each the step toward the stairs over the real map, around what the player would not
// step into. The game is played here and freed again; the last key takes the stairs.
std::vector<char> keysDownTheStairs(uint64_t seed);
// Plays the seed's game here down its first stairs, rests on the second depth, quits and keeps
// the recording under the name; the high-score file it wrote is removed again.
void recordWalkDownAndQuit(uint64_t seed, int restsBelow, const char *path);
