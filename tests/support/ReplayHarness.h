// Whole games played through the main input loop on a console that hands out events from a
// script or from a source that decides as the game goes, then viewed from the recordings they
// wrote: the state of the game is hashed whenever it waits, so that a replay can be compared
// with the game it replays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Varnok.h"

// FNV-1a over the parts of the game a replay must reproduce: every map cell's terrain and flags
// (the cursor's route left out, it is only drawn), the player, what it carries and wears, the
// items on the floor, the monsters of the level in list order, the depth and the turn counters.
// A pending flash is only something to show: a replay shows none and keeps the mark, so it is
// left out.
uint64_t hashOfGame();

// Gives the next event of a live game; false when it has none left (the console then hands out
// invalidEvent).
using eventSource = std::function<bool(inputEvent *event)>;
// Answers a pause of a live game: true when input is to count as pending.
using pauseAnswer = std::function<bool(int16_t milliseconds)>;

struct playedGame {
    uint64_t hash = 0; // the state when the game last asked for an event
    uint32_t turns = 0;
    int16_t deepestDepth = 0;
    bool died = false;    // the game ended by the player's death, not by quitting
    int16_t depth = 0;    // where the game ended
    int neighbours = 0;   // monsters next to the player when the game ended
    int monsterSteps = 0; // monster turns that ended on another cell
    int huntingTurns = 0; // monster turns taken while hunting
    std::string recording;
};

inputEvent key(int32_t code, bool control = false, bool shift = false);
// A mouse event at the screen cell of a map cell.
inputEvent pointer(eventKind kind, position cell, bool control = false);

constexpr const char *REPLAY_GAME_FILE = "TestGame.varnoksave";

// Plays a new game of the seed until it ends, with events from the source and pauses answered by
// pauses (none: never interrupted), and frees it; the recording is read back from its file.
// inspect, when given, looks at the game once it has ended, before it is freed. With wizardMode
// the game is a wizard's.
playedGame playFromSource(uint64_t seed, eventSource source, pauseAnswer pauses = nullptr,
                          const std::function<void()> &inspect = {}, bool wizardMode = false);
// Plays the events on a new game of the seed, then the keys the improviser chooses one at a time
// from the game as it stands until it is done, and quits it; quitting writes the recording out.
// Every event must be used; inspect, when given, looks at the game before it is freed. The
// events still to come stop the autopilot at its first pause, as keys typed ahead would. With
// mayDie the player may be killed first, which ends the game and leaves the rest of the events
// unused.
playedGame play(std::vector<inputEvent> events, uint64_t seed = 1,
                const std::function<void()> &inspect = {}, bool wizardMode = false,
                bool mayDie = false, const std::function<bool(inputEvent *)> &improviser = {});
// Views the recording as the top-level loop does when asked to (as a wizard, for a wizard's
// recording); the state of the game just before its last recorded event, and whether the
// replay stayed in step.
uint64_t view(bool *inStep, bool wizardMode = false);
// Views the recording that the game wrote: it stays in step and ends where the game ended.
void expectReplaysInStep(const playedGame &played, const std::string &label = "",
                         bool wizardMode = false);
