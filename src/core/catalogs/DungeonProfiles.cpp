// The dungeon profiles: the weights of the room shapes that the room builder draws.
#include "Varnok.h"

#include <iterator>

// clang-format off
constexpr dungeonProfile dungeonProfileCatalog[] = {
    // cross, symmetrical cross, small, circular, chunky, cave, cavern, entrance; corridor chance
    {.roomWeights = {2, 1, 1, 1, 7, 1, 0, 0}, .hallwayChance = 10},  // the level's rooms
    {.roomWeights = {10, 0, 0, 3, 7, 10, 10, 0}, .hallwayChance = 0}, // the first room
    {.roomWeights = {0, 0, 1, 0, 0, 0, 0, 0}, .hallwayChance = 0},    // a goblin warren
    {.roomWeights = {0, 5, 0, 1, 0, 0, 0, 0}, .hallwayChance = 0},    // a sentinel sanctuary
};
// clang-format on

static_assert(std::size(dungeonProfileCatalog) == NUMBER_DUNGEON_PROFILES);
