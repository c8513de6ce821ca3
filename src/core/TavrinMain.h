// The game flow: the top-level loop and its requests, new games, level transitions and the
// release of a game.
#pragma once

#include "Varnok.h"

// The recording or saved game being written or played.
extern char currentFilePath[PATH_MAX_LENGTH];

// The endings of saved games and of recordings.
constexpr const char *GAME_SUFFIX = ".varnoksave";
constexpr const char *RECORDING_SUFFIX = ".varnokrec";

// The annotation file that belongs to the played file, or empty.
extern char annotationPathname[PATH_MAX_LENGTH];

// The top-level loop and game requests (TavrinMain.cpp).

// Clears the previous seed and runs the top-level loop until the request is to quit.
void tavrinMain();
void mainVarnokJunction();
// Hands one input event to the command dispatch: keys and left or right button releases; every
// other kind is ignored.
void executeEvent(inputEvent *theEvent);
// Recorded keys that a replay drops: those of commands that never record themselves and act
// outside the replayed game (a screenshot, a new game, the display switches).
bool keyIgnoredInReplay(int32_t key);
// True for a regular file that can be opened for reading.
bool fileExists(const char *pathname);
// True when anything at all bears the name: a file of any kind, readable or not, a directory or
// a link. A name that is taken is never chosen as free nor deleted to make room.
bool nameIsTaken(const char *pathname);
// The size of a regular file in bytes (at most UINT32_MAX); 0 for anything else.
uint32_t sizeOfFile(const char *pathname);
// Tells the player in an alert why the file cannot be opened: missing, a directory, unreadable.
void explainUnopenableFile(const char *path);
// Makes the file the current recording or saved game and finds its annotation file; false if it
// does not exist.
bool openFile(const char *path);
// Ends the program with status 0 as closing the window does, saving a recorded game or
// recording first.
[[noreturn]] void quitImmediately();
// The seed an answer to the seed prompt asks for; false for an answer that is not a plain
// decimal number within 64 bits.
bool seedFromPromptAnswer(const char *answer, uint64_t *seed);

// New games and the game state (TavrinMainSetup.cpp).

// Sets up a new game from the seed (0: from the clock), or in playback from the played file's
// header. A refused file shows as tavrin.gameEnded, and nothing more is set up.
void initializeTavrin(uint64_t seed);
void welcome();
// Recomputes the depth-dependent colours for tavrin.currentDepth.
void updateColors();
// The weight by which the depth-dependent colours have moved from their start toward their end.
int16_t depthColorWeight(int16_t depth);
void freeGlobalDynamicGrid(grid *gridRef);

// Level transitions (TavrinMainLevels.cpp).

// Moves the game from oldDepth to tavrin.currentDepth (already set by the caller), or enters
// depth 1 at the start of a game. arrivalDirection: 1 down the stairs, -1 up, 0 fell.
void startLevel(int16_t oldDepth, int16_t arrivalDirection);
// The miner's light radius at a depth.
fixedPoint minersLightRadiusAtDepth(int16_t depth);
// The arrival delay of a follower that is distance steps away and takes moveTicks per step.
int16_t followerArrivalDelay(int16_t distance, int16_t moveTicks);
// The environment updates that simulate a spell away from a level: at most 100.
uint32_t environmentUpdatesForTimeAway(uint32_t timeAway);
// Runs the updates with the player off the map (at (0, 0)) and the turn counter set back so
// that the last one runs at the real count, never below 0; both are restored afterwards.
void letTimePassAway(uint32_t updateCount, void (*environmentUpdate)());
// Draws a non-zero continuation value, runs the generation with both streams seeded from the
// level's seed, then seeds both from the continuation: the game goes on the same whatever the
// generation drew.
void generateUnderLevelSeed(uint64_t levelSeed, void (*generateLevel)());

// The end of a game (TavrinMainEnd.cpp).

// What a game's end tells the console (notifyEvent).
enum gameEventId : int16_t {
    GAME_EVENT_QUIT = 0,
    GAME_EVENT_DIED = 1,
    GAME_EVENT_ESCAPED = 2,
    GAME_EVENT_TRANSCENDED = 3,
    GAME_EVENT_RECORDING_ENDED = 4,
};

// The score of a death or a quit, and its texts.
struct gameEndSummary {
    int32_t score = 0;
    char description[80] = ""; // the high-score table's text: the phrase and a full stop
    char screenLine[400] = ""; // the end screen's: with the gold and the amulet when there
};

// Ends the game in death or, with tavrin.playerQuit, in quitting: the end screen, the score
// offered to the high-score table, the recording's name asked for. killedBy names the killer,
// or with useCustomPhrasing is the whole cause. In wizard mode a death is survived.
void gameOver(const char *killedBy, bool useCustomPhrasing);
// The player left the dungeon with the amulet, or with superVictory went below the deepest
// depth with it.
void victory(bool superVictory);
// The '&' command: offers easy mode, once.
void enableEasyMode();
// The score of the total: a tenth of it, truncated, in easy mode.
int32_t taxedScore(int32_t total);
void gameOverSummary(gameEndSummary *summary, const char *killedBy, bool useCustomPhrasing);

// Releasing a game (TavrinMainFree.cpp).

// Frees everything a game allocated; safe when nothing was.
void freeEverything();
