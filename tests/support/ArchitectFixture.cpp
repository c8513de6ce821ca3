// Fixtures for the machine, feature and navigation tests.
#include "support/ArchitectFixture.h"

#include <cstring>
#include <string>

#include "Architect.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "support/MapFixture.h"

// Puts the globals the level code works on into a known state: tavrin is cleared before the depth
// is written, since the clearing would wipe it. The level is built before this body runs and torn
// down after the destructor's body.
architectFixture::architectFixture(int16_t depth, uint64_t seed) : level(depth) {
    tavrin = gameState{};
    tavrin.currentDepth = depth;
    tavrin.deepestDepth = depth;
    chokeMap = allocGrid();
    fillGrid(chokeMap, 30000);
    // Empty chains for the level, on heads of the fixture's own.
    savedChains[0] = floorItems;
    savedChains[1] = packItems;
    // A head is only an anchor: the items hang from its next, which is null while the chain is
    // empty.
    floorItems = &chainHeads[0];
    packItems = &chainHeads[1];
    seedRandomGenerator(seed);
    resetDFMessageEligibility();
}

architectFixture::~architectFixture() {
    // Each item is unlinked before it is deleted, so the head never points at freed memory. This
    // must come before the old heads return, or the loop would eat the chain that was there before
    // the fixture.
    while (item *theItem = floorItems->next) {
        floorItems->next = theItem->next;
        deleteItem(theItem);
    }
    floorItems = savedChains[0];
    packItems = savedChains[1];
    // Undone from last to first, so a row set twice ends as it began: set to A and then B, it
    // saved the original and then A, and goes back to A and then the original.
    for (auto it = savedFeatures.rbegin(); it != savedFeatures.rend(); ++it) {
        dungeonFeatureCatalog[it->first] = it->second;
    }
    freeGrid(chokeMap);
    chokeMap = nullptr;
    // These grids are reached through tavrin, so they are freed before it is cleared below; a null
    // one was not allocated.
    if (tavrin.mapToShore) {
        freeGrid(tavrin.mapToShore);
    }
    for (grid &map : tavrin.waypointDistanceMaps) {
        if (map) {
            freeGrid(map);
        }
    }
    tavrin = gameState{};
}

// The cell must lie on the map, as pmap is indexed unchecked. The catalog entry is copied, so a
// test may alter this monster's typeData without touching others of its kind.
creature *architectFixture::addMonster(int16_t x, int16_t y, int32_t kind) {
    creature *monst = new creature{};
    monst->typeData = monsterCatalog[kind];
    monst->health = monst->typeData.maxHealth;
    monst->state = STATE_HUNTING;
    monst->location = {x, y};
    monst->depth = tavrin.currentDepth;
    pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
    prependCreature(monsters, monst);
    return monst;
}

void architectFixture::setFeature(int32_t row, const dungeonFeature &feature) {
    savedFeatures.emplace_back(row, dungeonFeatureCatalog[row]);
    dungeonFeatureCatalog[row] = feature;
}

// Cell (x, y) sits at x * MAP_HEIGHT + y, the index differencesFrom reads back.
mapSnapshot snapshotMap() {
    mapSnapshot snapshot(new mapCell[MAP_WIDTH * MAP_HEIGHT]);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            snapshot[x * MAP_HEIGHT + y] = pmap[x][y];
        }
    }
    return snapshot;
}

namespace {

// Compares field by field, so padding bytes don't count; a field not listed here can change
// unnoticed.
bool sameCell(const mapCell &a, const mapCell &b) {
    return std::memcmp(a.terrainLayers, b.terrainLayers, sizeof a.terrainLayers) == 0 &&
           a.cellFlags == b.cellFlags && a.gasVolume == b.gasVolume && a.machineId == b.machineId &&
           a.memoryAppearance.glyph == b.memoryAppearance.glyph &&
           std::memcmp(a.memoryAppearance.foreRgb, b.memoryAppearance.foreRgb, 3) == 0 &&
           std::memcmp(a.memoryAppearance.backRgb, b.memoryAppearance.backRgb, 3) == 0 &&
           a.memoryAppearance.opacity == b.memoryAppearance.opacity &&
           a.memoryItemCategory == b.memoryItemCategory && a.memoryItemKind == b.memoryItemKind &&
           a.memoryItemQuantity == b.memoryItemQuantity && a.memoryItemDepth == b.memoryItemDepth &&
           a.memoryTerrain == b.memoryTerrain && a.memoryCellFlags == b.memoryCellFlags &&
           a.memoryTerrainFlags == b.memoryTerrainFlags &&
           a.memoryMechanismFlags == b.memoryMechanismFlags &&
           a.fireExposureCount == b.fireExposureCount;
}

} // namespace

// An unchanged map gives an empty list.
std::vector<std::string> differencesFrom(const mapSnapshot &snapshot) {
    std::vector<std::string> cells;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!sameCell(pmap[x][y], snapshot[x * MAP_HEIGHT + y])) {
                cells.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ")");
            }
        }
    }
    return cells;
}

// The pointers are the chain's own and dangle once a creature is deleted.
std::vector<creature *> liveMonsters() {
    std::vector<creature *> live;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        live.push_back(nextCreature(&it));
    }
    return live;
}

std::vector<item *> floorItemList() {
    std::vector<item *> list;
    for (item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        list.push_back(theItem);
    }
    return list;
}
