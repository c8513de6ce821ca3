// A small level to play on for tests of the player's commands.
#include "support/PlayFixture.h"

#include "IO.h"
#include "Light.h"
#include "Recordings.h"
#include "Time.h"
#include "support/MapFixture.h"

// Wraps the small turn game with drawn rooms, scripted input and helpers that read back messages,
// screens and recorded keys. Cells are marked as seen when they are drawn; litRoom and replaceMap
// settle the vision only after the player is placed, since the view starts from there. A change of
// level loads nothing: the hook set by the constructor notes it in this list, which each new
// fixture empties.
std::vector<levelChange> levelChanges;

playFixture::playFixture(uint64_t seed) : game(seed) {
    tavrin.upStairsLocation = NO_POSITION;
    tavrin.downStairsLocation = NO_POSITION;
    // The small game has no other levels: a change of depth is noted, and the map stays.
    levelChanges.clear();
    turnCalls.startLevel = [](int16_t oldDepth, int16_t arrivalDirection) {
        levelChanges.push_back({oldDepth, arrivalDirection});
    };
}

void seeCell(int x, int y) {
    pmap[x][y].cellFlags |= CELL_DISCOVERED | CELL_VISIBLE;
}

void settleVision() {
    // FIXED_ONE is one unit in fixed point, so this is a radius of 10.
    tavrin.minersLightRadius = 10 * FIXED_ONE;
    updateMinersLightRadius();
    updateVision(false);
}

void playFixture::draw(int left, int top, std::initializer_list<const char *> rows) {
    drawMap(left, top, rows);
    int y = top;
    for (const char *row : rows) {
        for (int x = left; *row; row++, x++) {
            // drawMap leaves a cell under a space as it was, so it is not marked as seen either.
            if (*row != ' ') {
                seeCell(x, y);
            }
        }
        y++;
    }
}

void playFixture::smallRoom() {
    draw(10, 10,
         {
             "WWWWWWWWWWW",
             "W.........W",
             "W.........W",
             "W.........W",
             "WWWWWWWWWWW",
         });
    placePlayer(11, 12);
}

void playFixture::litRoom(int16_t width) {
    // Two longer than the floor, for the side walls: a width of 9 gives 11 characters, the same
    // room that smallRoom draws.
    const std::string wall(width + 2, 'W');
    const std::string floor = "W" + std::string(width, '.') + "W";
    draw(10, 10, {wall.c_str(), floor.c_str(), floor.c_str(), floor.c_str(), wall.c_str()});
    placePlayer(11, 12);
    settleVision();
    for (position &loc : tavrin.sidebarLocations) {
        loc = NO_POSITION;
    }
}

void playFixture::replaceMap(int left, int top, std::initializer_list<const char *> rows, int16_t x,
                             int16_t y) {
    // Also wipes the flag at the player's old place, so only the new cell carries it. Monsters
    // stay in their lists, but their cells lose their flags.
    clearMapToGranite();
    draw(left, top, rows);
    placePlayer(x, y);
    settleVision();
}

creature *playFixture::placePlayer(int16_t x, int16_t y) {
    return game.placePlayer(x, y);
}

creature *playFixture::addMonster(int16_t x, int16_t y, int32_t kind) {
    return game.addMonster(x, y, kind);
}

void playFixture::script(const std::vector<inputEvent> &events) {
    scriptFakeConsole(events);
}

std::string newestMessage() {
    return archivedText(1);
}

bool messageShown(const std::string &text) {
    // Combat text still waiting is posted first, or it would not be among the messages. The check
    // thus changes the message state, and a line must match in full.
    displayCombatText();
    for (const std::string &line : allMessages()) {
        if (line == text) {
            return true;
        }
    }
    return false;
}

int32_t tileWith(uint32_t terrainFlags, uint32_t mechanismFlags, uint32_t withoutTerrain,
                 uint32_t withoutMechanisms) {
    // Starts at 1, so that 0 can mean that no tile fits. The lowest match wins, and a mask of 0
    // sets no condition.
    for (int32_t tile = 1; tile < NUMBER_TILETYPES; tile++) {
        const tileType &t = tileCatalog[tile];
        if ((t.terrainFlags & terrainFlags) == terrainFlags &&
            (t.mechanismFlags & mechanismFlags) == mechanismFlags &&
            !(t.terrainFlags & withoutTerrain) && !(t.mechanismFlags & withoutMechanisms)) {
            return tile;
        }
    }
    return 0;
}

int requestsShowing(const std::string &text) {
    int found = 0;
    for (int n = 0; n < fakeConsoleEventRequests(); n++) {
        for (const std::string &row : fakeConsoleScreenAtRequest(n)) {
            if (row.find(text) != std::string::npos) {
                found++;
                // A screen counts once, however many of its rows hold the text.
                break;
            }
        }
    }
    return found;
}

bool screenShowedWhileWaiting(const std::string &text) {
    return requestsShowing(text) > 0;
}

void startRecordingKeys() {
    tavrin.recordingActive = true;
    tavrin.inPlayback = false;
    // Back to the start, so recordedKeys reads only what is recorded from here on.
    locationInRecordingBuffer = 0;
}

std::string recordedKeys() {
    std::string keys;
    for (int i = 0; i < locationInRecordingBuffer;) {
        const unsigned char kind = inputRecordBuffer[i];
        if (kind == keyPressEvent) {
            keys += (char)uncompressKeystroke(inputRecordBuffer[i + 1]);
            // Steps over a whole entry, of which only the second byte is read. A key, a random
            // check and a key start at 0, 3 and 5; a wrong step would make the next read begin
            // inside an entry.
            i += 3;
        } else if (kind == randomCheckEvent) {
            i += 2;
        } else {
            i += 4; // a click
        }
    }
    return keys;
}
