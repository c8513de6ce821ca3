// Puts the interface in a known state for a test.
#include "InterfaceFixture.h"

#include <algorithm>

#include "IO.h"
#include "Math.h"

// Puts the globals behind drawing and messages into a known state, and reads or compares what was
// drawn afterwards. The display buffer is filled before the refresh and the console's record is
// cleared after it, so that the refresh itself does not count as output of the test.
void resetInterface(uint64_t seed) {
    tavrin = gameState{};
    player = creature{};
    seedRandomGenerator(seed);
    // Zeroed after the seeding, so the count starts at 0 whatever the seeding did to it.
    randomNumbersGenerated = 0;
    for (auto &column : displayBuffer) {
        for (auto &cell : column) {
            // Members left out of the braces become zero, which makes both colours black.
            cell = screenCell{.glyph = 0, .opacity = 100};
        }
    }
    installFakeConsole();
    refreshScreen();
    clearFakeConsoleSent();

    for (auto &entry : messageArchive) {
        entry = archivedMessage{};
    }
    clearMessageArchive();
    for (auto &line : displayedMessage) {
        line[0] = '\0';
    }
    messagesUnconfirmed = 0;
    combatText[0] = '\0';
    for (auto &column : pmap) {
        for (auto &cell : column) {
            cell = mapCell{};
        }
    }
    for (auto &column : terrainRandomValues) {
        for (auto &cell : column) {
            for (auto &value : cell) {
                value = 0;
            }
        }
    }
}

color foreColorAt(int x, int y) {
    color c;
    colorFromComponents(&c, displayBuffer[x][y].foreRgb);
    return c;
}

color backColorAt(int x, int y) {
    color c;
    colorFromComponents(&c, displayBuffer[x][y].backRgb);
    return c;
}

bool sameScreenCell(const screenCell &a, const screenCell &b) {
    return a.glyph == b.glyph && std::equal(a.foreRgb, a.foreRgb + 3, b.foreRgb) &&
           std::equal(a.backRgb, a.backRgb + 3, b.backRgb) && a.opacity == b.opacity;
}
