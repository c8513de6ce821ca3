// Level transitions: followers, storing the departing level, restoring or generating the new
// one, the time spent away, and placing the player. Every arrival ends with a random check and
// a flush, so each is a fixed point of the recorded game.
#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "ItemsRings.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "TerrainLog.h"
#include "Time.h"

// Terrain a path to the stairs avoids.
static constexpr uint32_t PATHING_BLOCKERS = TERRAIN_PATH_BLOCKING;
// Terrain a falling player cannot land in: deep water is allowed.
static constexpr uint32_t FALL_BLOCKERS = PATHING_BLOCKERS & ~TERRAIN_DEEP_WATER;
// Terrain that blocks the walk to a landing cell: fire is walked through.
static constexpr uint32_t LANDING_BLOCKERS =
    PATHING_BLOCKERS & ~(TERRAIN_FIRE | TERRAIN_FIRE_HAZARD);
// Cells the player does not arrive on.
static constexpr uint32_t ARRIVAL_EXCLUSIONS = CELL_HAS_MONSTER | CELL_HAS_ITEM | CELL_HAS_STAIRS |
                                               CELL_IN_ROOM_MACHINE | CELL_IN_AREA_MACHINE;
// The cell flags a stored level keeps: perception, light and the marks of a single turn are
// rebuilt on arrival.
static constexpr uint32_t STORED_CELL_FLAGS =
    ~(uint32_t)(CELL_VISIBLE | CELL_HAS_PLAYER | CELL_IN_VIEW | CELL_WAS_VISIBLE | CELL_DARK |
                CELL_CLAIRVOYANT | CELL_WAS_CLAIRVOYANT | CELL_CLAIRVOYANT_DARKENED |
                CELL_CAUGHT_FIRE | CELL_ON_PATH | CELL_POWERED | CELL_COLORS_DANCE |
                CELL_TELEPATHIC | CELL_WAS_TELEPATHIC);
// Time away is simulated in at most this many environment updates.
static constexpr uint32_t MAX_UPDATES_AWAY = 100;
// The environment updates that settle a level generated for the first time.
static constexpr uint32_t NEW_LEVEL_UPDATES = 50;

fixedPoint minersLightRadiusAtDepth(int16_t depth) {
    fixedPoint radius = 78 * FIXED_ONE;
    for (int i = 0; i < depth; i++) {
        radius = radius * 85 / 100;
    }
    return radius + FIXED_ONE * 9 / 4;
}

int16_t followerArrivalDelay(int16_t distance, int16_t moveTicks) {
    const int32_t ticks = (int32_t)distance * moveTicks;
    if (ticks < 100) {
        return 1;
    }
    if (ticks > 14999) {
        return 150;
    }
    return (int16_t)(ticks / 100 + 1);
}

// The clock of update k (1..updateCount) of a spell away: the last runs at the real count.
static uint32_t turnCountForUpdateAway(uint32_t realTurnCount, uint32_t updateCount, uint32_t k) {
    const uint32_t behind = updateCount - k;
    return realTurnCount >= behind ? realTurnCount - behind : 0;
}

// The living creatures of a list, in list order; the next node is taken before the creature is
// handed out, so the callback may change the creature freely.
template <typename Visit>
static void forEachLivingCreature(creatureList *list, Visit visit) {
    if (list == nullptr) {
        return;
    }
    for (creatureListNode *node = list->head; node != nullptr;) {
        creatureListNode *next = node->next;
        if (!(node->monst->bookkeepingFlags & MARK_DIED)) {
            visit(node->monst);
        }
        node = next;
    }
}

static bool isLevitating(const creature *monst) {
    return monst->status[STATUS_LEVITATING] > 0;
}

uint32_t environmentUpdatesForTimeAway(uint32_t timeAway) {
    return timeAway < MAX_UPDATES_AWAY ? timeAway : MAX_UPDATES_AWAY;
}

void letTimePassAway(uint32_t updateCount, void (*environmentUpdate)()) {
    const position playerLocation = player.location;
    const uint32_t realTurnCount = tavrin.totalTurnCount;
    player.location = position{0, 0};
    beginTimeAway();
    for (uint32_t k = 1; k <= updateCount; k++) {
        tavrin.totalTurnCount = turnCountForUpdateAway(realTurnCount, updateCount, k);
        environmentUpdate();
    }
    endTimeAway();
    tavrin.totalTurnCount = realTurnCount;
    player.location = playerLocation;
}

// Marks the creatures that follow the player off the departing level with their arrival delay.
static void markFollowers(int16_t arrivalDirection) {
    position origin = player.location;
    if (cellHasTerrainFlag(origin.x, origin.y, TERRAIN_FALLS_THROUGH)) {
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int x = origin.x + nbDirs[dir][0];
            const int y = origin.y + nbDirs[dir][1];
            if (coordinatesAreInMap(x, y) && !cellHasTerrainFlag(x, y, PATHING_BLOCKERS)) {
                origin = position{(int16_t)x, (int16_t)y};
                break;
            }
        }
    }
    const bool originFallsThrough = cellHasTerrainFlag(origin.x, origin.y, TERRAIN_FALLS_THROUGH);
    const bool fell = arrivalDirection == 0;
    // Whether the creature follows in this pass, as far as that can be told without its
    // distance: only then is the distance read. It reads nothing the marking below changes.
    const auto followsInPass = [&](const creature *monst, int pass) {
        const bool isWarden = monst == tavrin.amuletWarden;
        const bool allyOrWarden = monst->state == STATE_ALLY || isWarden;
        if (!(monst->state == STATE_HUNTING || allyOrWarden)) {
            return false;
        }
        if (fell) {
            if (monst->state == STATE_HUNTING && !isWarden && !isLevitating(monst)) {
                return false;
            }
            if (allyOrWarden && !isLevitating(monst) && monst->health <= 10) {
                return false;
            }
        }
        const int monsterPass =
            (isLevitating(monst) ||
             cellHasTerrainFlag(monst->location.x, monst->location.y, PATHING_BLOCKERS) ||
             originFallsThrough)
                ? 1
                : 0;
        return monsterPass == pass && !(monst->bookkeepingFlags & MARK_CAPTIVE) &&
               !(monst->typeData.behaviorFlags &
                 (BEHAVIOR_STAYS_ON_LEVEL | BEHAVIOR_LIQUID_ONLY)) &&
               !cellHasTerrainFlag(monst->location.x, monst->location.y, TERRAIN_BLOCKS_MOVEMENT) &&
               monst->status[STATUS_ENTRANCED] <= 0 && monst->status[STATUS_PARALYZED] <= 0;
    };
    grid mapToStairs = allocGrid();
    for (int pass = 0; pass < 2; pass++) {
        // The map draws nothing and is the same whenever it is made before the marking: a pass
        // that no creature follows in needs none.
        bool anyFollows = false;
        forEachLivingCreature(monsters, [&](creature *monst) {
            anyFollows = anyFollows || followsInPass(monst, pass);
        });
        if (!anyFollows) {
            continue;
        }
        fillGrid(mapToStairs, 0);
        const uint32_t blocking = pass == 0 ? PATHING_BLOCKERS | TERRAIN_SACRED
                                            : TERRAIN_SACRED | TERRAIN_BLOCKS_MOVEMENT;
        calculateDistances(mapToStairs, origin.x, origin.y, blocking, nullptr, true, true);
        forEachLivingCreature(monsters, [&](creature *monst) {
            if (!followsInPass(monst, pass)) {
                return;
            }
            const bool allyOrWarden = monst->state == STATE_ALLY || monst == tavrin.amuletWarden;
            const int16_t distance = mapToStairs[monst->location.x][monst->location.y];
            if (distance > UNREACHED - 1 && !allyOrWarden) {
                return;
            }
            monst->status[STATUS_ARRIVAL_DELAY] = followerArrivalDelay(distance, monst->moveTicks);
            monst->bookkeepingFlags |= fell                    ? MARK_TAKES_PIT
                                       : arrivalDirection == 1 ? MARK_TAKES_DOWN_STAIRS
                                                               : MARK_TAKES_UP_STAIRS;
        });
    }
    freeGrid(mapToStairs);
}

// Puts the departing level into its record. Cells the player perceives now are remembered first.
// A level that was never visited keeps no map: nothing reads it before the level is generated
// (at the start of a game, depth 1 departs before it is made).
static void storeDepartingLevel(levelRecord &record) {
    record.storedItems = floorItems->next;
    floorItems->next = nullptr;
    if (record.wasVisited && record.savedCells == nullptr) {
        record.savedCells = new mapCell[MAP_WIDTH][MAP_HEIGHT];
    }
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].cellFlags & CELL_SEEN_MASK) {
                storeMemories(x, y);
            }
            if (record.savedCells != nullptr) {
                record.savedCells[x][y] = pmap[x][y];
                record.savedCells[x][y].cellFlags &= STORED_CELL_FLAGS;
            }
        }
    }
    record.leftAtTurn = tavrin.totalTurnCount;
}

static void restoreVisitedLevel(levelRecord &record) {
    scentMap = record.savedScentMap;
    const uint32_t timeAway = tavrin.totalTurnCount - record.leftAtTurn;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y] = record.savedCells[x][y];
            pmap[x][y].cellFlags &= STORED_CELL_FLAGS;
        }
    }
    noteWholeMapWrite();
    setUpWaypoints();
    tavrin.downStairsLocation = record.downStairsLocation;
    tavrin.upStairsLocation = record.upStairsLocation;
    monsters = &record.storedMonsters;
    dormantMonsters = &record.storedDormantMonsters;
    floorItems->next = record.storedItems;
    record.storedItems = nullptr;
    for (item *theItem = floorItems->next; theItem != nullptr;) {
        item *next = theItem->next;
        restoreItem(theItem);
        theItem = next;
    }
    if (timeAway != 0) {
        letTimePassAway(environmentUpdatesForTimeAway(timeAway), updateEnvironment);
    }
}

static bool amuletExistsOnLevelOrInPack() {
    if (numberOfMatchingPackItems(AMULET, 0, 0, false) > 0) {
        return true;
    }
    for (item *theItem = floorItems->next; theItem != nullptr; theItem = theItem->next) {
        if (theItem->category & AMULET) {
            return true;
        }
    }
    bool carried = false;
    forEachLivingCreature(monsters, [&](creature *monst) {
        if (monst->carriedItem != nullptr && (monst->carriedItem->category & AMULET)) {
            carried = true;
        }
    });
    return carried;
}

void generateUnderLevelSeed(uint64_t levelSeed, void (*generateLevel)()) {
    uint64_t continuation;
    do {
        continuation = rand_64bits();
    } while (continuation == 0);
    seedRandomGenerator(levelSeed);
    generateLevel();
    seedRandomGenerator(continuation);
}

// Everything a first visit builds from the level's seed.
static void buildLevel() {
    digDungeon();
    initializeLevel();
    setUpWaypoints();
    shuffleTerrainColors(100, false);
    if (tavrin.currentDepth == AMULET_LEVEL && !amuletExistsOnLevelOrInPack()) {
        placeItem(generateItem(AMULET, 0), 0, 0);
    }
}

static void generateNewLevel(levelRecord &record) {
    record.savedScentMap = allocGrid();
    scentMap = record.savedScentMap;
    fillGrid(scentMap, 0);
    monsters = &record.storedMonsters;
    dormantMonsters = &record.storedDormantMonsters;
    floorItems->next = record.storedItems;
    record.storedItems = nullptr;
    generateUnderLevelSeed(record.generationSeed, buildLevel);
    letTimePassAway(NEW_LEVEL_UPDATES, updateEnvironment);
}

static bool qualifiesForArrival(int x, int y) {
    return coordinatesAreInMap(x, y) && !cellHasTerrainFlag(x, y, PATHING_BLOCKERS) &&
           !(pmap[x][y].cellFlags & ARRIVAL_EXCLUSIONS);
}

// The nearest cell to the anchor that can be stood on at all (passable, no creature, no stairs),
// for when every better search failed; the anchor itself, brought onto the map, on a level with
// no such cell.
static position nearestPassableCell(position anchor) {
    position loc;
    const int16_t x = anchor.x < 0 ? 0 : (anchor.x >= MAP_WIDTH ? MAP_WIDTH - 1 : anchor.x);
    const int16_t y = anchor.y < 0 ? 0 : (anchor.y >= MAP_HEIGHT ? MAP_HEIGHT - 1 : anchor.y);
    if (getQualifyingLocNear(&loc, x, y, true, nullptr, TERRAIN_BLOCKS_MOVEMENT,
                             CELL_HAS_MONSTER | CELL_HAS_STAIRS, false, true)) {
        return loc;
    }
    return position{x, y};
}

static position arrivalByFalling() {
    position loc;
    if (!getQualifyingLocNear(&loc, player.location.x, player.location.y, true, nullptr,
                              FALL_BLOCKERS, ARRIVAL_EXCLUSIONS, false, false)) {
        return nearestPassableCell(player.location);
    }
    if (cellHasTerrainFlag(loc.x, loc.y, TERRAIN_DEEP_WATER)) {
        position dryLoc;
        if (getQualifyingLocNear(&dryLoc, player.location.x, player.location.y, true, nullptr,
                                 PATHING_BLOCKERS, ARRIVAL_EXCLUSIONS, false, false) &&
            pathingDistance(loc.x, loc.y, dryLoc.x, dryLoc.y, FALL_BLOCKERS) == UNREACHED) {
            loc = dryLoc;
        }
    }
    return loc;
}

static position arrivalNear(position anchor) {
    for (int dir = 0; dir < 4; dir++) {
        const int x = anchor.x + nbDirs[dir][0];
        const int y = anchor.y + nbDirs[dir][1];
        if (qualifiesForArrival(x, y)) {
            return position{(int16_t)x, (int16_t)y};
        }
    }
    int16_t x, y;
    if (coordinatesAreInMap(anchor.x, anchor.y) &&
        getQualifyingPathLocNear(&x, &y, anchor.x, anchor.y, true, LANDING_BLOCKERS, 0,
                                 PATHING_BLOCKERS, ARRIVAL_EXCLUSIONS, false)) {
        return position{x, y};
    }
    return nearestPassableCell(anchor);
}

static void placePlayer(int16_t arrivalDirection) {
    position loc;
    if (arrivalDirection == 0) {
        loc = arrivalByFalling();
    } else if (arrivalDirection == 1) {
        loc = arrivalNear(tavrin.upStairsLocation);
    } else if (arrivalDirection == -1) {
        loc = arrivalNear(tavrin.downStairsLocation);
    } else {
        loc = arrivalNear(player.location);
    }
    player.location = loc;
    pmap[loc.x][loc.y].cellFlags |= CELL_HAS_PLAYER;
}

static void restoreArrivingCreatures(const levelRecord &record) {
    grid mapToStairs = arrivalDistanceMap(monsters, false, player.location, PATHING_BLOCKERS);
    grid mapToPit = arrivalDistanceMap(monsters, true, record.exitLocation, PATHING_BLOCKERS);
    forEachLivingCreature(monsters,
                          [&](creature *monst) { restoreMonster(monst, mapToStairs, mapToPit); });
    freeGrid(mapToStairs);
    freeGrid(mapToPit);
}

void startLevel(int16_t oldDepth, int16_t arrivalDirection) {
    if (oldDepth == DEEPEST_LEVEL && arrivalDirection != -1) {
        tavrin.currentDepth = oldDepth; // there is no depth below the deepest
        return;
    }
    synchronizePlayerTimeState();
    tavrin.safetyMapUpdatedThisTurn = false;
    tavrin.allySafetyMapUpdatedThisTurn = false;
    tavrin.safeTerrainMapUpdatedThisTurn = false;
    tavrin.cursorLocation = NO_POSITION;
    tavrin.lastTargetCreature = nullptr;

    const bool depthChanges = tavrin.currentDepth != oldDepth;
    const position oldDownStairs = tavrin.downStairsLocation;
    const bool downStairsKnown =
        coordinatesAreInMap(oldDownStairs.x, oldDownStairs.y) &&
        (pmap[oldDownStairs.x][oldDownStairs.y].cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED));

    levelRecord &departing = levels[oldDepth - 1];
    if (arrivalDirection == 0) {
        departing.exitLocation = player.location;
    }
    if (depthChanges) {
        markFollowers(arrivalDirection);
    }
    // The maps toward creatures are maps of the level left behind, the player's too.
    forEachLivingCreature(monsters,
                          [](creature *monst) { freeGlobalDynamicGrid(&monst->pathToMe); });
    freeGlobalDynamicGrid(&player.pathToMe);
    storeDepartingLevel(departing);

    tavrin.minersLightRadius = minersLightRadiusAtDepth(tavrin.currentDepth);
    updateColors();
    updateRingBonuses();

    levelRecord &arriving = levels[tavrin.currentDepth - 1];
    const bool firstVisit = !arriving.wasVisited;
    if (firstVisit) {
        generateNewLevel(arriving);
    } else {
        restoreVisitedLevel(arriving);
    }

    if (tavrin.ticksUntilEnvironmentUpdate <= 0) {
        tavrin.ticksUntilEnvironmentUpdate += 100;
    }
    if (firstVisit) {
        arriving.wasVisited = true;
        if (tavrin.currentDepth == AMULET_LEVEL) {
            messageWithColor("An alien energy permeates the area. The Amulet of Ildrim must be "
                             "nearby!",
                             &itemMessageColor, 0);
        } else if (tavrin.currentDepth == DEEPEST_LEVEL) {
            messageWithColor("An overwhelming sense of peace and tranquility settles upon you.",
                             &lightBlue, 0);
        }
    }

    placePlayer(arrivalDirection);
    if (downStairsKnown) {
        for (int x = tavrin.upStairsLocation.x - 1; x <= tavrin.upStairsLocation.x + 1; x++) {
            for (int y = tavrin.upStairsLocation.y - 1; y <= tavrin.upStairsLocation.y + 1; y++) {
                if (coordinatesAreInMap(x, y)) {
                    discoverCell((int16_t)x, (int16_t)y);
                }
            }
        }
    }
    if (cellHasTerrainFlag(player.location.x, player.location.y, TERRAIN_DEEP_WATER) &&
        !isLevitating(&player) &&
        !cellHasTerrainFlag(player.location.x, player.location.y,
                            TERRAIN_BLOCKS_MOVEMENT | TERRAIN_ENTANGLES)) {
        tavrin.playerSubmerged = true;
    }

    restoreArrivingCreatures(arriving);
    updateMapToShore();
    updateVision(true);
    tavrin.stealthRange = currentStealthRange();
    forEachLivingCreature(monsters, [](creature *monst) { updateMonsterState(monst); });

    tavrin.replayBetweenTurns = true;
    displayLevel();
    refreshSideBar(-1, -1, false);
    if (tavrin.playerTurnCount != 0) {
        tavrin.playerTurnCount++;
    }
    RNGCheck();
    flushBufferToFile();
    deleteAllFlares();
    hideCursor();
}
