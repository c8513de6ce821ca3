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
