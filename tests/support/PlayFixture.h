// A small level to play on for tests of the player's commands: the interface reset onto the
// fake console, a granite map with rooms drawn from rows of text and seen by the player, the
// player and monsters, items, and a script of input events.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "Varnok.h"
#include "support/FakeConsole.h"
#include "support/ItemFixture.h"
#include "support/TurnFixture.h"

// A change of depth as the player's commands asked for it.
struct levelChange {
    int16_t oldDepth;
    int16_t arrivalDirection;
};
// The changes of depth since the fixture was made, oldest first.
extern std::vector<levelChange> levelChanges;

// The turn engine's small running game, with the stairs nowhere, so that the player's commands
// run whole turns. A change of depth is noted in levelChanges instead of building a level.
class playFixture {
public:
    explicit playFixture(uint64_t seed = 1);

    // drawMap, then every drawn cell discovered and visible.
    void draw(int left, int top, std::initializer_list<const char *> rows);
    // A walled room of nine by three floor cells from (11, 11) to (19, 13), the player at
    // (11, 12).
    void smallRoom();
    // A walled room of width by three floor cells from (11, 11), the player at (11, 12), the
    // player's light and sight as a turn leaves them, and a sidebar that lists nothing yet.
    void litRoom(int16_t width);
    // The map becomes granite with only the rows drawn, the player at (x, y), its light and
    // sight settled.
    void replaceMap(int left, int top, std::initializer_list<const char *> rows, int16_t x,
                    int16_t y);
    // The player at (x, y) with the speeds and health of a new game.
    creature *placePlayer(int16_t x, int16_t y);
    creature *addMonster(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);
    // The input the console hands out next; once it runs out the console gives no more.
    void script(const std::vector<inputEvent> &events);

    turnFixture game;
};

// The flags that make a cell known and seen.
void seeCell(int x, int y);
// The player's light at a radius of ten cells, then the player's sight and the light of the
// level as a turn leaves them.
void settleVision();
// The text of the newest message, without colour escapes; "" when there is none.
std::string newestMessage();
// Some message, pending combat text included, reads exactly the text (without colour escapes).
bool messageShown(const std::string &text);
// The first tile of the catalog that has all the terrain and mechanism flags asked for and none
// of the others given; 0 when there is none.
int32_t tileWith(uint32_t terrainFlags, uint32_t mechanismFlags = 0, uint32_t withoutTerrain = 0,
                 uint32_t withoutMechanisms = 0);
// The console showed the text on one of its rows when the core asked for input.
bool screenShowedWhileWaiting(const std::string &text);
// How many of the core's requests for input found the text on the screen.
int requestsShowing(const std::string &text);
// The commands' recorded keys are kept from now on, in the recording buffer only: nothing
// reaches a file while fewer than a thousand bytes are recorded.
void startRecordingKeys();
// The keys recorded since startRecordingKeys, each as its character; the random checks that
// turns record are left out.
std::string recordedKeys();
