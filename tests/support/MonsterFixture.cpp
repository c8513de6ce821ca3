// A level for tests of monster turns and movement.
#include "support/MonsterFixture.h"

#include "Architect.h"
#include "Grid.h"
#include "Monsters.h"

// Gives the turn fixture the maps that monster movement reads and owns them through one list.
// zeroGrid enters each grid it allocates in made, and the constructor and setWaypoints get their
// maps from it, so the destructor can free each grid once and then clear the globals that pointed
// to it.
static grid zeroGrid(std::vector<grid> &made) {
    grid map = allocGrid();
    fillGrid(map, 0);
    made.push_back(map);
    return map;
}

monsterFixture::monsterFixture(uint64_t seed) : turnFixture(seed) {
    safetyMap = zeroGrid(made);
    allySafetyMap = zeroGrid(made);
    tavrin.safeTerrainMap = zeroGrid(made);
    tavrin.mapToShore = zeroGrid(made);
    tavrin.stealthRange = 14;
    tavrin.upStairsLocation = NO_POSITION;
    tavrin.downStairsLocation = NO_POSITION;
}

monsterFixture::~monsterFixture() {
    for (grid map : made) {
        freeGrid(map);
    }
    safetyMap = nullptr;
    allySafetyMap = nullptr;
    tavrin.safeTerrainMap = nullptr;
    tavrin.mapToShore = nullptr;
    // The slots outlive the fixture. Left as they were, they would make a later setWaypoints take
    // a freed grid for a usable one.
    for (grid &map : tavrin.waypointDistanceMaps) {
        map = nullptr;
    }
    tavrin.waypointCount = 0;
}

void monsterFixture::setWaypoints(std::initializer_list<position> cells) {
    forgetWaypointMaps();
    tavrin.waypointCount = 0;
    for (position cell : cells) {
        // The index is the count before it is raised, so the first cell gets 0.
        const int16_t index = tavrin.waypointCount++;
        tavrin.waypointLocations[index] = cell;
        if (!tavrin.waypointDistanceMaps[index]) {
            tavrin.waypointDistanceMaps[index] = zeroGrid(made);
        }
        refreshWaypoint(index);
    }
}

creature *monsterFixture::addFollower(creature *leader, int16_t x, int16_t y, int32_t kind) {
    creature *follower = addMonster(x, y, kind);
    follower->leader = leader;
    follower->bookkeepingFlags |= MARK_FOLLOWER;
    leader->bookkeepingFlags |= MARK_LEADER;
    return follower;
}

void takeTurn(creature *monst) {
    monst->ticksToNextTurn = 0;
    monstersTurn(monst);
}
