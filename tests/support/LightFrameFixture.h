// A random level for comparing frames of moving light brought up to date where they are lit with
// frames brought up to date over the whole map: floor, walls, torches, deep water and glowing
// fungus, the player who cannot be hurt, monsters and items, seen as a turn leaves them.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "Varnok.h"
#include "support/PlayFixture.h"

class lightFrameLevel {
public:
    explicit lightFrameLevel(uint32_t seed);

    // A whole number from low to high, drawn by the test's own generator.
    int16_t pick(int low, int high);
    // A random cell inside the map's edge.
    position anyCell();
    // A random cell of open ground where no creature stands.
    position openCell();
    // Zaps a bolt of one of the rows, at a random level from 1 to 6, from the player (one time in
    // four) or one of the first ten monsters at a random cell; false, with nothing zapped, when
    // the chosen caster is off the map.
    bool zapFromARandomCaster(const std::vector<int16_t> &rows);
    // Grass tufts over about a third of the bare open floor inside the map's edge.
    void sowGrass();

    playFixture level;
    std::vector<creature *> monsters;

private:
    std::mt19937 random;
};

// Fast-forwarded flights (zapFromARandomCaster) of bolts of the rows across the level, with
// before(random) called before each unless it is null and the vision brought up to date after one
// in three: the state after each flight (lightFrameStateHash).
std::vector<uint64_t> fastForwardedFlights(lightFrameLevel &random,
                                           const std::vector<int16_t> &rows, int flights,
                                           void (*before)(lightFrameLevel &) = nullptr);

// A hash of what a frame of light can change: every cell with its memory and light, the
// creatures, the draws of both streams, the experience of the turn and the newest message.
uint64_t lightFrameStateHash();
