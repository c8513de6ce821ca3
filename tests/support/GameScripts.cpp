// Keys that play a known game.
#include "support/GameScripts.h"

#include <filesystem>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Movement.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "support/FakeConsole.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"

namespace {

// The walking distances to (x, y) over the real map, around what the player would not step into.
void distancesTo(grid distances, position target) {
    calculateDistances(distances, target.x, target.y,
                       TERRAIN_PATH_BLOCKING & ~TERRAIN_BLOCKS_MOVEMENT, nullptr, true, true);
}

// Plays one step down the distances and notes its key; false when no neighbour is nearer.
bool stepDown(grid distances, std::vector<char> &keys) {
    const position here = player.location;
    int16_t best = NO_DIRECTION;
    int16_t bestDistance = UNREACHED;
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int16_t x = (int16_t)(here.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(here.y + nbDirs[dir][1]);
        if (coordinatesAreInMap(x, y) && !diagonalBlocked(here.x, here.y, x, y, false) &&
            distances[x][y] < bestDistance) {
            best = dir;
            bestDistance = distances[x][y];
        }
    }
    if (best == NO_DIRECTION) {
        return false;
    }
    keys.push_back((char)directionKeys[best]);
    executeKeystroke(directionKeys[best], false, false);
    return true;
}

int carried(uint16_t categories) {
    int count = 0;
    for (const item *theItem = packItems->next; theItem; theItem = theItem->next) {
        count += (theItem->category & categories) ? 1 : 0;
    }
    return count;
}

// The floor item of the categories that the player reaches in the fewest steps; NO_POSITION
// when none can be reached.
position nearestItemOf(uint16_t categories, grid distances) {
    distancesTo(distances, player.location);
    position best = NO_POSITION;
    int16_t bestDistance = UNREACHED;
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        const position at = theItem->location;
        if ((theItem->category & categories) && distances[at.x][at.y] < bestDistance) {
            best = at;
            bestDistance = distances[at.x][at.y];
        }
    }
    return best;
}

} // namespace

gameStanding gameStanding::now() {
    gameStanding s;
    s.turns = tavrin.playerTurnCount;
    s.depth = tavrin.currentDepth;
    s.location = player.location;
    s.health = player.health;
    s.gold = tavrin.gold;
    for (item *theItem = packItems->next; theItem; theItem = theItem->next) {
        s.packCount++;
    }
    uint64_t hash = 1469598103934665603ull;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                hash = (hash ^ (uint64_t)pmap[x][y].terrainLayers[layer]) * 1099511628211ull;
            }
            hash = (hash ^ (pmap[x][y].cellFlags & CELL_DISCOVERED)) * 1099511628211ull;
        }
    }
    s.mapHash = hash;
    return s;
}

bool gameStanding::operator==(const gameStanding &other) const {
    return turns == other.turns && depth == other.depth && location == other.location &&
           health == other.health && gold == other.gold && packCount == other.packCount &&
           mapHash == other.mapHash;
}

gameStanding standingAfterKeys(uint64_t seed, const std::vector<char> &keys) {
    startTestGame(seed);
    for (char key : keys) {
        executeKeystroke(key, false, false);
    }
    const gameStanding s = gameStanding::now();
    freeEverything();
    std::filesystem::remove("TestGame.varnoksave");
    return s;
}

gameStanding standingOfSavedGame(const std::string &path) {
    std::filesystem::copy_file(path, "loaded here.varnoksave",
                               std::filesystem::copy_options::overwrite_existing);
    resetInterface(777); // other streams: the file alone decides
    gameStanding s;
    if (openFile("loaded here.varnoksave") && loadSavedGame() && !tavrin.gameEnded) {
        s = gameStanding::now();
    }
    freeEverything();
    std::filesystem::remove(currentFilePath);
    return s;
}

std::string recordWalkDownAndQuit(uint64_t seed, int restsBelow, const char *path) {
    const std::vector<char> keys = keysDownTheStairs(seed);
    startTestGame(seed);
    for (char key : keys) {
        executeKeystroke(key, false, false);
    }
    for (int i = 0; i < restsBelow && !tavrin.gameEnded; i++) {
        executeKeystroke('z', false, false);
    }
    const bool died = tavrin.gameEnded;
    if (!died) {
        // Yes to the question, past the high scores, and the proposed name declined.
        scriptFakeConsole({keyEvent('y'), keyEvent(' '), keyEvent(KEY_ESCAPE)});
        executeKeystroke('Q', false, false);
    }
    freeEverything();
    std::filesystem::rename(currentFilePath, path);
    std::filesystem::remove("VarnokHighScores.txt");
    return died ? "You die..." : "(The player quit at this point.)";
}

std::vector<char> keysDownTheStairs(uint64_t seed) {
    startTestGame(seed);
    std::vector<char> keys;
    grid distances = allocGrid();
    distancesTo(distances, tavrin.downStairsLocation);
    const int16_t startDepth = tavrin.currentDepth;
    while (tavrin.currentDepth == startDepth && !tavrin.gameEnded && keys.size() < 500 &&
           stepDown(distances, keys)) {
    }
    freeGrid(distances);
    freeEverything();
    return keys;
}

std::vector<char> keysToPickUp(uint64_t seed, uint16_t categories, int count) {
    startTestGame(seed);
    std::vector<char> keys;
    grid distances = allocGrid();
    const int wanted = carried(categories) + count;
    while (carried(categories) < wanted && !tavrin.gameEnded && keys.size() < 500) {
        const position target = nearestItemOf(categories, distances);
        if (!coordinatesAreInMap(target.x, target.y)) {
            break;
        }
        distancesTo(distances, target);
        if (!stepDown(distances, keys)) {
            break;
        }
    }
    const bool done = carried(categories) >= wanted && !tavrin.gameEnded;
    freeGrid(distances);
    freeEverything();
    return done ? keys : std::vector<char>{};
}

std::vector<char> keysToTheNearestGold(uint64_t seed) {
    startTestGame(seed);
    std::vector<char> keys;
    grid distances = allocGrid();
    const position target = nearestItemOf(GOLD, distances);
    if (coordinatesAreInMap(target.x, target.y)) {
        distancesTo(distances, target);
        while (tavrin.gold == 0 && !tavrin.gameEnded && keys.size() < 500 &&
               stepDown(distances, keys)) {
        }
    }
    freeGrid(distances);
    freeEverything();
    return keys;
}
