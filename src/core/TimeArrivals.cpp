// Creatures arriving from other depths: followers on the stairs after the player, creatures
// that fell, and the amulet's warden tracking the player from depth to depth.
#include <cstdio>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"

namespace {

constexpr uint32_t ARRIVAL_BLOCKERS = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH |
                                      TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
constexpr uint32_t TRANSIT_MARKS = MARK_TAKES_UP_STAIRS | MARK_TAKES_DOWN_STAIRS | MARK_TAKES_PIT;
constexpr int16_t WARDEN_ARRIVAL_DELAY = 50;

bool isStoredLevelIndex(int index) {
    return levels && index >= 0 && index < DEEPEST_LEVEL;
}

// The nearest cell the creature would stand on near (x, y), with random ties; the cells of
// extraForbidden are refused besides the stairs and its avoided terrain.
bool arrivalCellNear(const creature *monst, position *cell, int16_t x, int16_t y,
                     uint32_t extraForbidden) {
    const uint32_t avoided = avoidedFlagsForMonster(monst);
    int16_t newX = -1;
    int16_t newY = -1;
    if (!getQualifyingPathLocNear(&newX, &newY, x, y, true, avoided & ARRIVAL_BLOCKERS, 0, avoided,
                                  CELL_HAS_STAIRS | extraForbidden, false) ||
        !coordinatesAreInMap(newX, newY)) {
        return false;
    }
    *cell = {newX, newY};
    return true;
}

// Whoever stands on the cell the arrival takes steps to its own nearest free cell; with none it
// stays, and the arrival is placed beside it.
void pushAside(const creature *arrival, position cell) {
    mapCell &here = pmap[cell.x][cell.y];
    if (!(here.cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) ||
        (terrainFlagsAtLoc(cell.x, cell.y) & avoidedFlagsForMonster(arrival))) {
        return;
    }
    creature *occupant = monsterAtLoc(cell.x, cell.y);
    position elsewhere;
    if (!occupant || !arrivalCellNear(occupant, &elsewhere, cell.x, cell.y,
                                      CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
        return;
    }
    here.cellFlags &= ~(CELL_HAS_PLAYER | CELL_HAS_MONSTER);
    occupant->location = elsewhere;
    pmap[elsewhere.x][elsewhere.y].cellFlags |=
        occupant == &player ? CELL_HAS_PLAYER : CELL_HAS_MONSTER;
    refreshDungeonCell(cell.x, cell.y);
    refreshDungeonCell(elsewhere.x, elsewhere.y);
}

// A creature that fell after the player lands, swooping in or taking its fall.
void landFromAbove(creature *monst) {
    char name[MONSTER_NAME_LENGTH];
    char text[TEXT_ROW_LENGTH];
    monsterName(name, monst, true);
    if (monst->status[STATUS_LEVITATING]) {
        if (canSeeMonster(monst)) {
            snprintf(text, sizeof(text), "%s swoops into the cavern from above.", name);
            message(text, 0);
        }
        return;
    }
    const int16_t damage = randClumpedRange(6, 12, 2);
    if (inflictDamage(nullptr, monst, damage, &red, false)) {
        if (canSeeMonster(monst)) {
            snprintf(text, sizeof(text), "%s plummets from above and splatters against the ground!",
                     name);
            messageWithColor(text, messageColorFromVictim(monst), 0);
        }
    } else if (canSeeMonster(monst)) {
        snprintf(text, sizeof(text), "%s falls from above and crashes to the ground!", name);
        message(text, 0);
    }
}

} // namespace

void monsterEntersLevel(creature *monst, int16_t levelIndex) {
    levelRecord &from = levels[levelIndex];
    if (from.savedCells && coordinatesAreInMap(monst->location.x, monst->location.y)) {
        from.savedCells[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
    }
    const bool fell =
        !(monst->bookkeepingFlags & (MARK_TAKES_DOWN_STAIRS | MARK_TAKES_UP_STAIRS)) &&
        (monst->bookkeepingFlags & MARK_TAKES_PIT);
    if (monst->bookkeepingFlags & MARK_TAKES_DOWN_STAIRS) {
        monst->location = tavrin.upStairsLocation;
    } else if (monst->bookkeepingFlags & MARK_TAKES_UP_STAIRS) {
        monst->location = tavrin.downStairsLocation;
    } else if (fell) {
        monst->location = from.exitLocation;
    }
    monst->depth = tavrin.currentDepth;
    monst->corpseLocation = {0, 0};

    // With no free cell found the arrival stays where it came in and no one is pushed aside;
    // placing it for good below finds it a cell if there is one.
    position cell;
    if (!fell && arrivalCellNear(monst, &cell, monst->location.x, monst->location.y, 0)) {
        monst->location = cell;
        pushAside(monst, cell);
    }

    removeCreature(&from.storedMonsters, monst);
    prependCreature(monsters, monst);
    monst->status[STATUS_ARRIVAL_DELAY] = 0;
    monst->bookkeepingFlags &= ~MARK_FALLING;
    monst->bookkeepingFlags |= MARK_IN_TRANSIT;
    restoreMonster(monst, nullptr, nullptr);
    monst->ticksToNextTurn = monst->moveTicks;
    noteCountdownSet(monst);
    refreshDungeonCell(monst->location.x, monst->location.y);

    if (fell) {
        landFromAbove(monst);
    }
}

// The stored list is walked with the iterator, which holds the next node before the creature
// it returns leaves the list.
void monstersApproachStairs() {
    for (const int index : {tavrin.currentDepth - 2, (int)tavrin.currentDepth}) {
        if (!isStoredLevelIndex(index) || !levels[index].wasVisited) {
            continue;
        }
        for (creatureIterator it = iterateCreatures(&levels[index].storedMonsters);
             hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            int16_t &delay = monst->status[STATUS_ARRIVAL_DELAY];
            if (delay > 1) {
                delay--;
            } else if (delay == 1) {
                monsterEntersLevel(monst, (int16_t)index);
            }
        }
    }
    const creature *warden = tavrin.amuletWarden;
    if (warden &&
        (warden->depth - tavrin.currentDepth > 1 || tavrin.currentDepth - warden->depth > 1)) {
        updateIldrimWardenTracking();
    }
}

// The warden comes to the depth next to the player's on the side it was on; its other travel
// marks are cleared, so that it arrives at the stairs it now takes.
void updateIldrimWardenTracking() {
    creature *warden = tavrin.amuletWarden;
    if (!warden || warden->depth == tavrin.currentDepth) {
        return;
    }
    const int oldIndex = warden->depth - 1;
    const int newDepth =
        warden->depth > tavrin.currentDepth ? tavrin.currentDepth + 1 : tavrin.currentDepth - 1;
    if (!isStoredLevelIndex(oldIndex) || !isStoredLevelIndex(newDepth - 1)) {
        return;
    }
    const position at = warden->location;
    // A level that was never visited keeps no map, and no mark to clear.
    if (!(warden->bookkeepingFlags & MARK_IN_TRANSIT) && levels[oldIndex].savedCells &&
        coordinatesAreInMap(at.x, at.y)) {
        levels[oldIndex].savedCells[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
    }
    removeCreature(&levels[oldIndex].storedMonsters, warden);
    levelRecord &to = levels[newDepth - 1];
    warden->bookkeepingFlags &= ~TRANSIT_MARKS;
    if (newDepth > tavrin.currentDepth) {
        warden->bookkeepingFlags |= MARK_TAKES_UP_STAIRS;
        warden->location = to.downStairsLocation;
    } else {
        warden->bookkeepingFlags |= MARK_TAKES_DOWN_STAIRS;
        warden->location = to.upStairsLocation;
    }
    warden->depth = (int16_t)newDepth;
    prependCreature(&to.storedMonsters, warden);
    warden->bookkeepingFlags |= MARK_IN_TRANSIT;
    warden->status[STATUS_ARRIVAL_DELAY] = WARDEN_ARRIVAL_DELAY;
}
