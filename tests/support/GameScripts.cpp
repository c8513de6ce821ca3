// Keys that play a known game.
#include "support/GameScripts.h"

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Movement.h"
#include "TavrinMain.h"
#include "support/GameFixture.h"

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
