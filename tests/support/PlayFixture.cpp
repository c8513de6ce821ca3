// A small level to play on for tests of the player's commands.
#include "support/PlayFixture.h"

#include "IO.h"
#include "support/InterfaceFixture.h"
#include "support/MapFixture.h"

interfaceReset::interfaceReset(uint64_t seed) {
    resetInterface(seed);
    clearMapToGranite();
    tavrin.currentDepth = 1;
    tavrin.deepestDepth = 1;
    tavrin.upStairsLocation = NO_POSITION;
    tavrin.downStairsLocation = NO_POSITION;
}

playFixture::playFixture(uint64_t seed) : interfaceReset(seed) {}

void seeCell(int x, int y) {
    pmap[x][y].cellFlags |= CELL_DISCOVERED | CELL_VISIBLE;
}

void playFixture::draw(int left, int top, std::initializer_list<const char *> rows) {
    drawMap(left, top, rows);
    int y = top;
    for (const char *row : rows) {
        for (int x = left; *row; row++, x++) {
            if (*row != ' ') {
                seeCell(x, y);
            }
        }
        y++;
    }
}

creature *playFixture::placePlayer(int16_t x, int16_t y) {
    creatures.placePlayer(x, y);
    player.moveTicks = 100;
    player.attackTicks = 100;
    player.health = player.typeData.maxHealth;
    return &player;
}

creature *playFixture::addMonster(int16_t x, int16_t y, int32_t kind) {
    return creatures.addMonster(x, y, kind);
}

void playFixture::script(const std::vector<inputEvent> &events) {
    scriptFakeConsole(events);
}

std::string newestMessage() {
    return archivedText(1);
}

std::vector<std::string> allMessages() {
    std::vector<std::string> texts;
    for (int n = MESSAGE_ARCHIVE_ENTRIES; n >= 1; n--) {
        const archivedMessage *entry = getArchivedMessage(n);
        if (entry && entry->text[0]) {
            texts.push_back(withoutEscapes(entry->text));
        }
    }
    return texts;
}

int32_t tileWith(uint32_t terrainFlags, uint32_t mechanismFlags, uint32_t withoutTerrain,
                 uint32_t withoutMechanisms) {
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
                break;
            }
        }
    }
    return found;
}

bool screenShowedWhileWaiting(const std::string &text) {
    return requestsShowing(text) > 0;
}
