// Exploration and the autopilot: walking toward the nearest unexplored cells and wanted items,
// fighting what stands next to the player on the way, and descending level after level.
#include <cstdlib>

#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Monsters.h"
#include "Movement.h"
#include "Recordings.h"

// Under the autopilot no key may come to end a fight that neither side can win (a monster that
// heals faster than the player hurts it and deals no damage): after this many blows at one
// monster without a step in between, the fight ends as a key would end it, and the autopilot
// with it. Every blow usually disturbs the player with its message and so ends its own fight,
// which is why the blows are counted across fights.
constexpr int AUTOPILOT_FIGHT_LIMIT = 100;

// The monster the autopilot fights and the blows struck at it since the player last stepped.
static const creature *autopilotFoe = nullptr;
static int autopilotBlows = 0;

static void forgetAutopilotFight() {
    autopilotFoe = nullptr;
    autopilotBlows = 0;
}

// Counts a blow at the monster; true when the autopilot has struck it often enough to give up.
static bool autopilotGivesUpOn(const creature *monst) {
    if (!tavrin.autopilotActive) {
        return false;
    }
    if (monst != autopilotFoe) {
        autopilotFoe = monst;
        autopilotBlows = 0;
    }
    return ++autopilotBlows >= AUTOPILOT_FIGHT_LIMIT;
}

// The value of a goal in column x: the middle column 39 is worth most, the edges 22 less.
static int16_t exploreGoalValue(int16_t x) {
    const int offset = std::abs(x - 39);
    return (int16_t) - (offset / 4 + offset / 3);
}

static bool onStairs(position stairs, int16_t x, int16_t y) {
    return stairs.x == x && stairs.y == y;
}

// The explore map. With downhillFromPlayer the scan ends once the player's cell is settled: the
// cells lower than the player's hold their values and every other cell a value no lower than the
// player's, which is all that a walk down the map from the player reads (see dijkstraScanUntil).
static void buildExploreMap(grid map, bool headingToStairs, bool downhillFromPlayer) {
    grid costMap = allocGrid();
    populateCreatureCostMap(costMap, &player);
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        const int16_t goal = exploreGoalValue(x);
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            map[x][y] = UNREACHED;
            const mapCell &cell = pmap[x][y];
            // itemAtLoc answers at once, with no item, for a cell not marked as holding one.
            const item *theItem = (cell.cellFlags & CELL_HAS_ITEM) ? itemAtLoc(x, y) : nullptr;
            if (!(cell.cellFlags & CELL_DISCOVERED)) {
                const uint32_t groundFlags =
                    tileCatalog[cell.terrainLayers[LAYER_DUNGEON]].terrainFlags |
                    tileCatalog[cell.terrainLayers[LAYER_LIQUID]].terrainFlags;
                if ((cell.cellFlags & CELL_MAGIC_MAPPED) &&
                    (groundFlags & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_HAZARDS))) {
                    costMap[x][y] = cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_DIAGONALS)
                                        ? COST_OBSTRUCTION
                                        : COST_FORBIDDEN;
                } else {
                    costMap[x][y] = 1;
                    map[x][y] = goal;
                }
            } else if (theItem && !monsterAvoids(&player, x, y)) {
                if (theItem->flags & ITEM_EXPLORE_IGNORES) {
                    costMap[x][y] = 20;
                } else {
                    costMap[x][y] = 1;
                    map[x][y] = (int16_t)(goal - 10);
                }
            }
        }
    }
    for (const position stairs : {tavrin.upStairsLocation, tavrin.downStairsLocation}) {
        if (coordinatesAreInMap(stairs.x, stairs.y)) {
            costMap[stairs.x][stairs.y] = 100;
        }
    }
    if (headingToStairs &&
        coordinatesAreInMap(tavrin.downStairsLocation.x, tavrin.downStairsLocation.y)) {
        map[tavrin.downStairsLocation.x][tavrin.downStairsLocation.y] = 0;
    }
    if (downhillFromPlayer) {
        dijkstraScanUntil(map, costMap, true, player.location);
    } else {
        dijkstraScan(map, costMap, true);
    }
    freeGrid(costMap);
}

void getExploreMap(grid map, bool headingToStairs) {
    buildExploreMap(map, headingToStairs, false);
}

int16_t adjacentFightingDir() {
    const position here = player.location;
    if (cellHasTerrainFlag(here.x, here.y, TERRAIN_BLOCKS_MOVEMENT)) {
        return NO_DIRECTION;
    }
    for (int16_t dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int16_t x = (int16_t)(here.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(here.y + nbDirs[dir][1]);
        if (!coordinatesAreInMap(x, y)) {
            continue;
        }
        const creature *monst = monsterAtLoc(x, y);
        // A creature the step cannot reach (inside a pod, past a blocked corner) is no fight:
        // each try would only bump the terrain, and the fight would never end.
        if (monst && monst != &player && canSeeMonster(monst) && playerCanStrike(dir, monst) &&
            monstersAreEnemies(&player, monst) &&
            !(monst->typeData.behaviorFlags &
              (BEHAVIOR_IMMUNE_TO_WEAPONS | BEHAVIOR_INVULNERABLE))) {
            return dir;
        }
    }
    return NO_DIRECTION;
}

// A key ends the automated action at once, and the autopilot with it.
static void stopForInput() {
    tavrin.disturbed = true;
    tavrin.autopilotActive = false;
}

bool startFighting(int16_t direction, bool tillDeath) {
    const int16_t x = (int16_t)(player.location.x + nbDirs[direction][0]);
    const int16_t y = (int16_t)(player.location.y + nbDirs[direction][1]);
    const creature *monst = coordinatesAreInMap(x, y) ? monsterAtLoc(x, y) : nullptr;
    if (!monst ||
        (monst->typeData.behaviorFlags & (BEHAVIOR_IMMUNE_TO_WEAPONS | BEHAVIOR_INVULNERABLE))) {
        return false;
    }
    int16_t expectedDamage =
        (int16_t)(monst->typeData.damage.high * monsterDamageAdjustmentAmount(monst) / FIXED_ONE);
    if (tavrin.easyMode) {
        expectedDamage = (int16_t)(expectedDamage / 5);
    }
    tavrin.suppressCombatText = true;
    tavrin.disturbed = false;
    bool result = false;
    for (;;) {
        if (!playerMoves(direction)) {
            result = tavrin.disturbed;
            break;
        }
        const bool givingUp = autopilotGivesUpOn(monst);
        if (pauseAnimation(1)) {
            stopForInput();
        }
        if (givingUp && monsterAtLoc(x, y) == monst) {
            stopForInput();
            result = true;
            break;
        }
        if (tavrin.disturbed || tavrin.gameEnded) {
            result = tavrin.disturbed;
            break;
        }
        if (!tillDeath && player.health <= expectedDamage) {
            break;
        }
        const creature *now = monsterAtLoc(x, y);
        if (!now) {
            break;
        }
        if (now != monst) {
            result = tavrin.disturbed;
            break;
        }
    }
    tavrin.suppressCombatText = false;
    return result;
}

bool explore(int16_t frameDelay) {
    static const char *const exploringText = "Exploring... press any key to stop.";
    clearCursorPath();
    const position here = player.location;
    if (player.status[STATUS_CONFUSED]) {
        message("Not while you're confused.", 0);
        return false;
    }
    if (cellHasTerrainFlag(here.x, here.y, TERRAIN_BLOCKS_MOVEMENT)) {
        message("Not while you're trapped.", 0);
        return false;
    }
    markMonstersSeenBeforeTravel();
    const bool tillDeath = player.status[STATUS_HALLUCINATING] > 0;
    int16_t fightDirection = adjacentFightingDir();
    if (fightDirection != NO_DIRECTION && startFighting(fightDirection, tillDeath)) {
        return true;
    }
    if (!tavrin.autopilotActive) {
        message(exploringText, 0);
        confirmMessages();
        printString(exploringText, MAP_OFFSET_X, MESSAGE_LINES - 1, &white, &black, nullptr);
    }

    tavrin.disturbed = false;
    tavrin.automatedActionRunning = true;
    grid distanceMap = allocGrid();
    bool headingToStairs = false;
    bool acted = false;
    position path[CURSOR_PATH_LENGTH];
    while (!tavrin.disturbed && !tavrin.gameEnded) {
        fightDirection = adjacentFightingDir();
        if (fightDirection != NO_DIRECTION) {
            startFighting(fightDirection, tillDeath);
            if (tavrin.disturbed) {
                acted = true;
                break;
            }
        }
        // The path shown and the step taken both walk down the map from the player.
        buildExploreMap(distanceMap, headingToStairs, true);
        const int16_t steps =
            getPlayerPathOnMap(path, distanceMap, player.location.x, player.location.y);
        hilitePath(path, steps, false);
        const int16_t direction =
            nextStep(distanceMap, player.location.x, player.location.y, nullptr, false);
        if (tavrin.autopilotActive && !headingToStairs && direction == NO_DIRECTION) {
            // Nothing is left to explore: the next pass heads for the down stairs.
            headingToStairs = true;
            continue;
        }
        refreshSideBar(-1, -1, false);
        if (direction == NO_DIRECTION || !playerMoves(direction)) {
            tavrin.disturbed = true;
        } else {
            acted = true;
            forgetAutopilotFight();
            if (pauseAnimation(frameDelay)) {
                stopForInput();
            }
        }
        hilitePath(path, steps, true);
    }
    tavrin.automatedActionRunning = false;
    refreshSideBar(-1, -1, false);
    freeGrid(distanceMap);
    return acted;
}

void autoPlayLevel(bool fastForward) {
    tavrin.autopilotActive = true;
    forgetAutopilotFight();
    confirmMessages();
    message("Playing... press any key to stop.", 0);
    while (tavrin.autopilotActive && !tavrin.gameEnded) {
        const int16_t depthBefore = tavrin.currentDepth;
        if (explore(fastForward ? 1 : 50)) {
            continue;
        }
        // The descent is the recorded step into the stairs, taken by explore itself: a new
        // level is no reason to stop.
        if (tavrin.currentDepth > depthBefore) {
            continue;
        }
        // Only a wizard can stand on the stairs; a recorded '>' replays in wizard mode as the
        // descent it is here.
        if (tavrin.wizardMode &&
            onStairs(tavrin.downStairsLocation, player.location.x, player.location.y)) {
            recordKeystroke('>', false, false);
            useStairs(1);
            continue;
        }
        break;
    }
    confirmMessages();
    tavrin.autopilotActive = false;
}
