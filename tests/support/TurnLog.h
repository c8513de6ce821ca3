// A table of the turn's callees that only log their names, for tests of the order of a turn.
#pragma once

#include <string>
#include <vector>

#include "Time.h"

// The log the stubs write: the callee's name, and for a creature its kind's name ("player" for
// the player) and for gradual effects the ticks, "applyGradual kobold 100".
extern std::vector<std::string> turnLog;

// Every entry logs itself. monstersTurn also sets the monster's countdown to its moveTicks,
// inflictDamage deals nothing, currentStealthRange gives 14, pauseAnimation is not interrupted
// and animateFlares frees the flares it is given.
turnCallees loggingTurnCallees();

// A dungeon feature asked for at a cell.
struct featureSpawn {
    int16_t x = 0;
    int16_t y = 0;
    int32_t feature = 0;
    bool operator==(const featureSpawn &) const = default;
};
extern std::vector<featureSpawn> spawnLog;
// From now on dungeon features are only logged; what a test adds to the hook runs after the
// logging, at the cell of the feature.
void logDungeonFeatures(void (*hook)(int16_t x, int16_t y, int32_t feature) = nullptr);
