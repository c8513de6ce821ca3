// Machines: reward rooms, vaults, door guards and flavour areas built from blueprints, whole or
// not at all.
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "Architect.h"
#include "ArchitectMachines_local.h"
#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "FieldOfView.h"
#include "Grid.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"

namespace {

constexpr int MAX_GATE_SITES = 50;

constexpr int DISTANCE_BUCKETS = 100;

// A feature's candidate cells as bits in scan order (x * MAP_HEIGHT + y), so that the cell a draw
// picks is found by counting the bits of words.
class candidateCells {
public:
    void add(int x, int y) {
        const int cell = x * MAP_HEIGHT + y;
        words[cell / 64] |= (uint64_t)1 << (cell % 64);
    }
    // Takes the cell out of the candidates; true when it was one.
    bool take(int x, int y) {
        const int cell = x * MAP_HEIGHT + y;
        const uint64_t bit = (uint64_t)1 << (cell % 64);
        const bool was = (words[cell / 64] & bit) != 0;
        words[cell / 64] &= ~bit;
        return was;
    }
    // The cell of the pick-th candidate (from 1) in scan order, as x * MAP_HEIGHT + y; -1 when
    // there are fewer.
    int nth(int pick) const {
        for (int word = 0; word < WORD_COUNT; word++) {
            uint64_t bits = words[word];
            const int count = std::popcount(bits);
            if (pick > count) {
                pick -= count;
                continue;
            }
            for (; pick > 1; pick--) {
                bits &= bits - 1;
            }
            return word * 64 + std::countr_zero(bits);
        }
        return -1;
    }
    // Calls visit(x, y) for every cell, in scan order.
    template <typename cellVisit>
    void forEach(const cellVisit &visit) const {
        for (int word = 0; word < WORD_COUNT; word++) {
            for (uint64_t bits = words[word]; bits; bits &= bits - 1) {
                const int cell = word * 64 + std::countr_zero(bits);
                visit((int16_t)(cell / MAP_HEIGHT), (int16_t)(cell % MAP_HEIGHT));
            }
        }
    }

private:
    static constexpr int WORD_COUNT = (MAP_WIDTH * MAP_HEIGHT + 63) / 64;
    uint64_t words[WORD_COUNT] = {};
};

// What one buildAMachine call works with; allocated by each call and freed on every way out.
// The lists start empty; the grids and the scratch lists are left uninitialised, each filled
// before it is read (the interior by each try, the occupied cells before the features, the view
// before the feature that asks it).
struct machineWorkspace {
    charGrid interior;
    charGrid occupied;
    charGrid viewMap;
    // The level as it stood when the machine began to change it: allocated without being
    // zeroed when it is copied, as nothing reads it before.
    mapCell (*levelBackup)[MAP_HEIGHT] = nullptr;
    item *spawnedItems[MACHINE_SLOT_COUNT] = {};
    item *childItems[MACHINE_SLOT_COUNT] = {};
    creature *spawnedMonsters[MACHINE_SLOT_COUNT] = {};
    creature *childMonsters[MACHINE_SLOT_COUNT] = {};
    position gateSites[MAX_GATE_SITES];
    int16_t distanceCounts[DISTANCE_BUCKETS] = {};
    int16_t rowOrder[MAP_HEIGHT];
    int16_t columnOrder[MAP_WIDTH];
    // The creatures that carry an item of the machine, with their items, in the order made.
    item *carriedItems[MACHINE_SLOT_COUNT];
    creature *carriers[MACHINE_SLOT_COUNT];
    int16_t carrierCount = 0;
};

// measureMachineDistances for an interior whose cells forEachInteriorCell(visit) visits.
template <typename interiorWalk>
void measureDistancesOfInterior(grid distanceMap, int16_t originX, int16_t originY,
                                int interiorSize, bool featureAnywhere,
                                const interiorWalk &forEachInteriorCell) {
    // The walk is asked for the interior's count and a margin for the cells outside it that lie
    // nearer than its far side (mostly the passage at a room's door); where that falls short of
    // an interior cell, the full walk follows.
    constexpr int NEAREST_MARGIN = 40;
    if (!featureAnywhere) {
        calculateNearestDistances(distanceMap, originX, originY, TERRAIN_PATH_BLOCKING, nullptr,
                                  true, true, interiorSize + NEAREST_MARGIN);
        bool everyInteriorCell = true;
        forEachInteriorCell([&](int16_t x, int16_t y) {
            everyInteriorCell = everyInteriorCell && distanceMap[x][y] < UNREACHED;
        });
        if (everyInteriorCell) {
            return;
        }
    }
    calculateDistances(distanceMap, originX, originY, TERRAIN_PATH_BLOCKING, nullptr, true, true);
}

// Per machine number of the level last built: the machine a door guard was built for.
int16_t guardedVaults[MAX_MACHINE_NUMBER + 1];
// The machine whose feature is building a door guard now; 0 when none is.
int16_t vaultAwaitingVestibule = 0;

template <typename T>
int firstEmptySlot(T *const *slots) {
    int n = 0;
    while (n < MACHINE_SLOT_COUNT && slots[n]) {
        n++;
    }
    return n;
}

// Appends the filled slots of `from` to `to`; false when they do not all fit.
template <typename T>
bool appendSlots(T **to, T *const *from) {
    int n = firstEmptySlot(to);
    for (int i = 0; i < MACHINE_SLOT_COUNT && from[i]; i++) {
        if (n >= MACHINE_SLOT_COUNT) {
            return false;
        }
        to[n++] = from[i];
    }
    return true;
}

// Draws a row among those that qualify, by frequency; 0 when none does (without a draw).
int16_t chooseBlueprint(uint32_t requiredFlags) {
    int32_t sum = 0;
    for (int16_t i = 1; i < NUMBER_BLUEPRINTS; i++) {
        if (blueprintQualifies(i, requiredFlags)) {
            sum += blueprintCatalog[i].frequency;
        }
    }
    if (sum <= 0) {
        return 0;
    }
    int32_t draw = rand_range(1, sum);
    for (int16_t i = 1; i < NUMBER_BLUEPRINTS; i++) {
        if (blueprintQualifies(i, requiredFlags)) {
            draw -= blueprintCatalog[i].frequency;
            if (draw <= 0) {
                return i;
            }
        }
    }
    return 0;
}

// Gives every creature of the machine's lists its item (pairs of FEATURE_MONSTER_CARRIES_ITEM).
void handItemsToCarriers(machineWorkspace &ws) {
    for (int i = 0; i < ws.carrierCount; i++) {
        creature *monst = ws.carriers[i];
        item *theItem = ws.carriedItems[i];
        if (monst->bookkeepingFlags & MARK_DIED) {
            // Its carrier is gone again: the item lies where the creature stood.
            placeItem(theItem, monst->location.x, monst->location.y);
            continue;
        }
        if (monst->carriedItem) {
            deleteItem(monst->carriedItem);
        }
        removeItemFromChain(theItem, floorItems);
        monst->carriedItem = theItem;
    }
}

// A rejected item is made again: cursed ones, ones without a runic where one is required,
// throwing stacks where they are refused, and duplicates of the machine's earlier items.
bool itemIsRejected(const item *theItem, uint32_t featureFlags, machineWorkspace &ws) {
    constexpr uint16_t kindedCategories = 0x1FE; // WEAPON to CHARM
    if (theItem->flags & ITEM_CURSED) {
        return true;
    }
    if ((featureFlags & FEATURE_REQUIRE_RUNIC) && !(theItem->flags & ITEM_RUNIC)) {
        return true;
    }
    if ((featureFlags & FEATURE_NO_THROWING_WEAPONS) && theItem->category == WEAPON &&
        theItem->quantity > 1) {
        return true;
    }
    return (theItem->category & kindedCategories) &&
           itemIsADuplicate(theItem, ws.spawnedItems, (int16_t)firstEmptySlot(ws.spawnedItems));
}

// Makes the creature follow the machine's group head.
void joinGroup(creature *monst, creature *head) {
    monst->leader = head;
    monst->bookkeepingFlags &= ~MARK_LEADER;
    monst->bookkeepingFlags |= MARK_FOLLOWER;
    head->bookkeepingFlags |= MARK_LEADER;
}

class machineBuilder {
public:
    machineBuilder(const blueprint *givenBlueprint, int16_t bpRow, int16_t originX, int16_t originY,
                   uint32_t requiredFlags, item *adoptedItem, item **parentSpawnedItems,
                   creature **parentSpawnedMonsters)
        : ws(new machineWorkspace), distanceMap(allocGrid()), givenBlueprint(givenBlueprint),
          bpRow(bpRow), originX(originX), originY(originY), requiredFlags(requiredFlags),
          adoptedItem(adoptedItem), parentSpawnedItems(parentSpawnedItems),
          parentSpawnedMonsters(parentSpawnedMonsters) {}
    ~machineBuilder() {
        freeGrid(distanceMap);
        ::operator delete(ws->levelBackup);
    }
    machineBuilder(const machineBuilder &) = delete;
    machineBuilder &operator=(const machineBuilder &) = delete;

    bool build();

private:
    bool findInterior(bool *callFails);
    bool findAreaInterior();
    void measureDistancesFromOrigin(int interiorSize);
    bool buildFeature(const blueprintFeature &feature);
    bool buildInstances(const blueprintFeature &feature, const int16_t distanceBound[2],
                        int16_t *instances);
    bool buildInstance(const blueprintFeature &feature, int16_t x, int16_t y);
    bool takeInJustSpawned(const blueprintFeature &feature);
    bool takeInChildren();
    bool fail();

    std::unique_ptr<machineWorkspace> ws;
    grid distanceMap;
    const blueprint *givenBlueprint;
    int16_t bpRow;
    int16_t originX;
    int16_t originY;
    uint32_t requiredFlags;
    item *adoptedItem;
    item **parentSpawnedItems;
    creature **parentSpawnedMonsters;

    const blueprint *bp = nullptr;
    bool chooseBlueprintRow = false;
    bool chooseLocation = false;
    int16_t machineNumber = 0;
    int16_t nearBound = 0;
    int16_t farBound = 0;
    creature *groupHead = nullptr;
    bool skipped[MAX_BLUEPRINT_FEATURES] = {};
    // The interior's cells, once it is prepared, and the box round them.
    candidateCells interiorCells;
    int16_t interiorLowX = MAP_WIDTH;
    int16_t interiorHighX = -1;
    int16_t interiorLowY = MAP_HEIGHT;
    int16_t interiorHighY = -1;
    // Creatures that carried the just-spawned mark before this machine began: another's.
    std::vector<creature *> markedBefore;
};

bool machineBuilder::fail() {
    copyMap(ws->levelBackup, pmap);
    abortItemsAndMonsters(ws->childItems, ws->childMonsters);
    abortItemsAndMonsters(ws->spawnedItems, ws->spawnedMonsters);
    return false;
}

bool machineBuilder::findAreaInterior() {
    const int tries = chooseBlueprintRow ? 10 : 1;
    for (int t = 0; t < tries; t++) {
        zeroOutGrid(ws->interior);
        if (chooseLocation &&
            !randomMatchingLocation(&originX, &originY, TILE_FLOOR, TILE_NOTHING, -1)) {
            // No origin: this try fails before it draws anything more.
            continue;
        }
        // The scan draws nothing, so the size may be drawn first. The interior takes the size
        // nearest cells, all of one distance in the shuffled order: the cells up to the distance
        // of the size-th nearest are all it reads, and the others it passes over as unreached.
        const int16_t size = (int16_t)rand_range(bp->sizeRange[0], bp->sizeRange[1]);
        calculateNearestDistances(distanceMap, originX, originY, TERRAIN_PATH_BLOCKING, nullptr,
                                  true, false, size);
        fillSequentialList(ws->columnOrder, MAP_WIDTH);
        shuffleList(ws->columnOrder, MAP_WIDTH);
        fillSequentialList(ws->rowOrder, MAP_HEIGHT);
        shuffleList(ws->rowOrder, MAP_HEIGHT);
        if (growInteriorByDistance(ws->interior, distanceMap, ws->columnOrder, ws->rowOrder, size,
                                   CELL_HAS_ITEM | CELL_HAS_MONSTER | CELL_MACHINE_MASK) &&
            interiorMeetsBlockingRules(ws->interior, bp->blueprintFlags)) {
            return true;
        }
    }
    return false;
}

// One attempt at the interior. *callFails is set when the whole call must give up.
bool machineBuilder::findInterior(bool *callFails) {
    const uint32_t flags = bp->blueprintFlags;
    if (flags & BLUEPRINT_ROOM) {
        zeroOutGrid(ws->interior);
        if (chooseLocation) {
            analyzeMapUnlessUnchanged();
            int count = 0;
            for (int16_t i = 0; i < MAP_WIDTH && count < MAX_GATE_SITES; i++) {
                for (int16_t j = 0; j < MAP_HEIGHT && count < MAX_GATE_SITES; j++) {
                    if ((pmap[i][j].cellFlags & CELL_ENTRANCE_SITE) &&
                        !(pmap[i][j].cellFlags & CELL_MACHINE_MASK) &&
                        chokeMap[i][j] >= bp->sizeRange[0] && chokeMap[i][j] <= bp->sizeRange[1]) {
                        ws->gateSites[count++] = {i, j};
                    }
                }
            }
            if (count == 0) {
                *callFails = true;
                return false;
            }
            const position gate = ws->gateSites[rand_range(0, count - 1)];
            originX = gate.x;
            originY = gate.y;
        }
        return addTileToMachineInteriorAndIterate(ws->interior, originX, originY);
    }
    if (flags & BLUEPRINT_VESTIBULE) {
        if (chooseLocation ||
            !fillInteriorForVestibuleMachine(ws->interior, bp, originX, originY)) {
            *callFails = true;
            return false;
        }
        return true;
    }
    return findAreaInterior();
}

bool machineBuilder::build() {
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst->bookkeepingFlags & MARK_JUST_SPAWNED) {
            markedBefore.push_back(monst);
        }
    }
    chooseBlueprintRow = !givenBlueprint && bpRow <= 0;
    chooseLocation = originX <= 0 || originY <= 0;
    if (!givenBlueprint && !chooseBlueprintRow && bpRow >= NUMBER_BLUEPRINTS) {
        return false;
    }

    bool found = false;
    for (int attempt = 0; attempt < 9 && !found; attempt++) {
        if (chooseBlueprintRow) {
            bpRow = chooseBlueprint(requiredFlags);
            if (bpRow == 0) {
                return false;
            }
        }
        bp = givenBlueprint ? givenBlueprint : &blueprintCatalog[bpRow];
        bool callFails = false;
        found = findInterior(&callFails);
        if (callFails || (!found && !chooseBlueprintRow && !chooseLocation)) {
            return false;
        }
    }
    if (!found) {
        return false;
    }
    // Machine numbers never wrap: at the limit the machine is not built, before anything
    // changes.
    if (tavrin.lastMachineNumber >= MAX_MACHINE_NUMBER) {
        return false;
    }

    if (!ws->levelBackup) {
        ws->levelBackup = static_cast<mapCell(*)[MAP_HEIGHT]>(
            ::operator new(sizeof(mapCell[MAP_WIDTH][MAP_HEIGHT])));
    }
    copyMap(pmap, ws->levelBackup);
    prepareInteriorWithMachineFlags(ws->interior, originX, originY, bp->blueprintFlags,
                                    bp->interiorProfile);

    machineNumber = ++tavrin.lastMachineNumber;
    guardedVaults[machineNumber] =
        (bp->blueprintFlags & BLUEPRINT_VESTIBULE) ? vaultAwaitingVestibule : 0;
    const uint32_t machineFlag =
        (bp->blueprintFlags & BLUEPRINT_ROOM) ? CELL_IN_ROOM_MACHINE : CELL_IN_AREA_MACHINE;
    int interiorSize = 0;
    for (int i = 0; i < MAP_WIDTH; i++) {
        // The interior's cells of the column, down the column.
        for (uint32_t cells = maskColumnCells(ws->interior[i]); cells; cells &= cells - 1) {
            const int j = std::countr_zero(cells);
            interiorCells.add(i, j);
            interiorSize++;
            interiorLowX = std::min(interiorLowX, (int16_t)i);
            interiorHighX = std::max(interiorHighX, (int16_t)i);
            interiorLowY = std::min(interiorLowY, (int16_t)j);
            interiorHighY = std::max(interiorHighY, (int16_t)j);
            mapCell &cell = pmap[i][j];
            cell.cellFlags |= machineFlag;
            cell.machineId = (uint16_t)machineNumber;
            if (cell.terrainLayers[LAYER_DUNGEON] == TILE_SECRET_DOOR) {
                cell.terrainLayers[LAYER_DUNGEON] = TILE_DOOR;
            }
            noteTerrainWrite(i, j);
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                if (tileCatalog[cell.terrainLayers[layer]].mechanismFlags &
                    (MECH_WIRED | MECH_CIRCUIT_BREAKER)) {
                    cell.terrainLayers[layer] = layer == LAYER_DUNGEON ? TILE_FLOOR : TILE_NOTHING;
                }
            }
        }
    }

    // The near and far bounds: the distances within which the nearest quarter and from which
    // the farthest quarter of the interior lie.
    measureDistancesFromOrigin(interiorSize);
    int16_t cellCount = 0;
    interiorCells.forEach([&](int16_t i, int16_t j) {
        const int16_t d = distanceMap[i][j];
        if (d >= 0 && d < DISTANCE_BUCKETS) {
            ws->distanceCounts[d]++;
            cellCount++;
        }
    });
    const int16_t quarters[2] = {(int16_t)(cellCount / 4), (int16_t)(3 * cellCount / 4)};
    int16_t bounds[2] = {0, 0};
    for (int q = 0; q < 2; q++) {
        int16_t running = 0;
        for (int16_t d = 0; d < DISTANCE_BUCKETS; d++) {
            running = (int16_t)(running + ws->distanceCounts[d]);
            if (running >= quarters[q]) {
                bounds[q] = d;
                break;
            }
        }
    }
    nearBound = bounds[0];
    farBound = bounds[1];

    // Choice groups: exactly one member of each is built, group 1 drawn before group 2.
    for (const uint32_t group : {FEATURE_CHOICE_GROUP_1, FEATURE_CHOICE_GROUP_2}) {
        int16_t members = 0;
        for (int f = 0; f < bp->featureCount && f < MAX_BLUEPRINT_FEATURES; f++) {
            if (bp->features[f].featureFlags & group) {
                skipped[f] = true;
                members++;
            }
        }
        if (members > 0) {
            int16_t chosen = (int16_t)rand_range(1, members);
            for (int f = 0; f < bp->featureCount && f < MAX_BLUEPRINT_FEATURES; f++) {
                if ((bp->features[f].featureFlags & group) && --chosen == 0) {
                    skipped[f] = false;
                    break;
                }
            }
        }
    }

    zeroOutGrid(ws->occupied);
    for (int f = 0; f < bp->featureCount && f < MAX_BLUEPRINT_FEATURES; f++) {
        if (!skipped[f] && !buildFeature(bp->features[f])) {
            return fail();
        }
    }

    handItemsToCarriers(*ws);

    if (bp->blueprintFlags & BLUEPRINT_WIRED_CELLS_ONLY) {
        for (int i = 0; i < MAP_WIDTH; i++) {
            for (int j = 0; j < MAP_HEIGHT; j++) {
                if (pmap[i][j].machineId == machineNumber &&
                    !cellHasTMFlag(i, j, MECH_WIRED | MECH_CIRCUIT_BREAKER)) {
                    pmap[i][j].cellFlags &= ~CELL_MACHINE_MASK;
                    pmap[i][j].machineId = 0;
                }
            }
        }
    }

    if (parentSpawnedItems) {
        appendSlots(parentSpawnedItems, ws->spawnedItems);
    }
    if (parentSpawnedMonsters) {
        appendSlots(parentSpawnedMonsters, ws->spawnedMonsters);
    }
    return true;
}

void machineBuilder::measureDistancesFromOrigin(int interiorSize) {
    bool anywhere = false;
    for (int f = 0; f < bp->featureCount && f < MAX_BLUEPRINT_FEATURES; f++) {
        anywhere = anywhere || (bp->features[f].featureFlags & FEATURE_ANYWHERE_ON_LEVEL);
    }
    measureDistancesOfInterior(distanceMap, originX, originY, interiorSize, anywhere,
                               [&](const auto &visit) { interiorCells.forEach(visit); });
}

bool machineBuilder::buildFeature(const blueprintFeature &feature) {
    const uint32_t flags = feature.featureFlags;
    int16_t distanceBound[2] = {0, 10000};
    if (flags & FEATURE_NEAR_ORIGIN) {
        distanceBound[1] = nearBound;
    }
    if (flags & FEATURE_FAR_FROM_ORIGIN) {
        distanceBound[0] = farBound;
    }
    if (flags & (FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_IN_OPEN_VIEW_OF_ORIGIN)) {
        zeroOutGrid(ws->viewMap);
        const uint32_t stopsSight = (flags & FEATURE_IN_OPEN_VIEW_OF_ORIGIN)
                                        ? TERRAIN_PATH_BLOCKING
                                        : (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION);
        getFOVMask(ws->viewMap, originX, originY, (fixedPoint)MAP_WIDTH * FIXED_ONE, stopsSight, 0,
                   false);
        ws->viewMap[originX][originY] = true;
    }
    while (true) {
        int16_t instances = 0;
        if (!buildInstances(feature, distanceBound, &instances)) {
            return false;
        }
        if (!(flags & FEATURE_REPEAT_WHILE_MINIMUM)) {
            return instances >= feature.minimumCount;
        }
        // A round that places nothing ends the repeats too, whatever the minimum.
        if (instances < feature.minimumCount || instances == 0) {
            return true;
        }
    }
}

// One round of a feature: candidates, the wanted count and the instances. False when the
// machine must be given up.
bool machineBuilder::buildInstances(const blueprintFeature &feature, const int16_t distanceBound[2],
                                    int16_t *instances) {
    const uint32_t flags = feature.featureFlags;
    candidateCells listed;
    int16_t candidateCount = 0;
    // Cells that cannot qualify are passed over unasked; the answer for the others is the same,
    // and the candidates are a set, whatever order they are asked in.
    const auto ask = [&](int16_t i, int16_t j) {
        if (cellIsFeatureCandidate(i, j, originX, originY, distanceBound, ws->interior,
                                   ws->occupied, ws->viewMap, distanceMap, machineNumber, flags,
                                   bp->blueprintFlags)) {
            listed.add(i, j);
            candidateCount++;
        }
    };
    if (flags & FEATURE_AT_ORIGIN) {
        if (coordinatesAreInMap(originX, originY)) {
            ask(originX, originY);
        }
    } else if (!(flags & (FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL))) {
        interiorCells.forEach(ask);
    } else if (!(flags & FEATURE_ANYWHERE_ON_LEVEL)) {
        // A wall that qualifies lies beside the interior: one step round its box at most.
        for (int16_t i = (int16_t)std::max(0, interiorLowX - 1);
             i <= std::min(MAP_WIDTH - 1, interiorHighX + 1); i++) {
            for (int16_t j = (int16_t)std::max(0, interiorLowY - 1);
                 j <= std::min(MAP_HEIGHT - 1, interiorHighY + 1); j++) {
                ask(i, j);
            }
        }
    } else {
        for (int16_t i = 0; i < MAP_WIDTH; i++) {
            for (int16_t j = 0; j < MAP_HEIGHT; j++) {
                ask(i, j);
            }
        }
    }
    const bool everywhere = (flags & FEATURE_EVERYWHERE) != 0;
    // Drawn even when there are no candidates: recordings depend on it.
    const int16_t wanted =
        everywhere ? 0 : (int16_t)rand_range(feature.countRange[0], feature.countRange[1]);
    if (candidateCount == 0 || (!everywhere && wanted <= 0)) {
        return true;
    }
    // A feature refused for cutting the level apart leaves the map as it was, and the candidates
    // tried after it are judged from one walk of the open cells; whatever else the loop writes
    // says so.
    openMapHold hold;
    while ((everywhere || *instances < wanted) && candidateCount > 0) {
        int16_t x = originX;
        int16_t y = originY;
        if (!(flags & FEATURE_AT_ORIGIN)) {
            const int cell = listed.nth((int)rand_range(1, candidateCount));
            if (cell >= 0) {
                x = (int16_t)(cell / MAP_HEIGHT);
                y = (int16_t)(cell % MAP_HEIGHT);
            }
        }
        if (listed.take(x, y)) {
            candidateCount--;
        }

        if (feature.featureId &&
            !spawnDungeonFeature(x, y, &dungeonFeatureCatalog[feature.featureId], false,
                                 !(flags & FEATURE_MAY_BLOCK))) {
            continue;
        }
        if (feature.tileId) {
            if (!(flags & FEATURE_MAY_BLOCK) &&
                ((tileCatalog[feature.tileId].terrainFlags & TERRAIN_PATH_BLOCKING) ||
                 (flags & FEATURE_TEST_AS_BLOCKING))) {
                if (cellBlockingDisconnectsLevel(x, y)) {
                    continue;
                }
            }
            pmap[x][y].terrainLayers[feature.layer] = feature.tileId;
            noteTerrainWrite(x, y);
            openMapChanged();
        }

        // A repeating feature keeps at least its own cell, so that its rounds run out.
        const int16_t reach =
            (int16_t)(((flags & FEATURE_REPEAT_WHILE_MINIMUM) && feature.clearance < 1)
                          ? 0
                          : feature.clearance - 1);
        if ((flags & FEATURE_REPEAT_WHILE_MINIMUM) && feature.clearance < 1) {
            ws->occupied[x][y] = true;
        }
        for (int i = x - reach; i <= x + reach; i++) {
            for (int j = y - reach; j <= y + reach; j++) {
                if (!coordinatesAreInMap(i, j)) {
                    continue;
                }
                ws->occupied[i][j] = true;
                if (listed.take(i, j)) {
                    candidateCount--;
                }
            }
        }
        (*instances)++;

        const bool built = buildInstance(feature, x, y);
        openMapChanged(); // child machines, items and creatures
        if (!built) {
            return false;
        }
    }
    return true;
}

// The instance's cell joins the machine and gets its item, child machine and creatures. False
// when the machine must be given up.
bool machineBuilder::buildInstance(const blueprintFeature &feature, int16_t x, int16_t y) {
    const uint32_t flags = feature.featureFlags;
    pmap[x][y].cellFlags |=
        (bp->blueprintFlags & BLUEPRINT_ROOM) ? CELL_IN_ROOM_MACHINE : CELL_IN_AREA_MACHINE;
    pmap[x][y].machineId = (uint16_t)machineNumber;
    if (flags & FEATURE_INDESTRUCTIBLE) {
        pmap[x][y].cellFlags |= CELL_INDESTRUCTIBLE;
    }

    item *theItem = nullptr;
    if (adoptedItem && (flags & FEATURE_ADOPT_ITEM) &&
        (bp->blueprintFlags & BLUEPRINT_ADOPT_ITEM)) {
        theItem = adoptedItem;
        adoptedItem = nullptr;
    } else if (flags & FEATURE_GENERATE_ITEM) {
        theItem = generateItem((uint16_t)feature.itemCategories, feature.itemKindId);
        for (int regenerations = 0; regenerations < 1000 && itemIsRejected(theItem, flags, *ws);
             regenerations++) {
            deleteItem(theItem);
            theItem = generateItem((uint16_t)feature.itemCategories, feature.itemKindId);
        }
        const int slot = firstEmptySlot(ws->spawnedItems);
        if (slot >= MACHINE_SLOT_COUNT) {
            deleteItem(theItem);
            return false;
        }
        ws->spawnedItems[slot] = theItem;
    }

    if (theItem) {
        theItem->flags |= feature.itemFlagMask;
        addLocationToKey(theItem, x, y, (flags & FEATURE_KEY_CONSUMED) != 0);
        theItem->depthOfOrigin = tavrin.currentDepth;
        if (flags & FEATURE_KEY_TO_MACHINE) {
            addMachineNumberToKey(theItem, machineNumber, (flags & FEATURE_KEY_CONSUMED) != 0);
        }
        if (!(flags & (FEATURE_ITEM_TO_CHILD | FEATURE_MONSTER_CARRIES_ITEM))) {
            placeItem(theItem, x, y);
        }
    }

    if (theItem && (flags & FEATURE_ITEM_TO_CHILD)) {
        bool built = false;
        for (int t = 0; t < 10 && !built; t++) {
            removeItemFromChain(theItem, floorItems);
            removeItemFromChain(theItem, packItems);
            built = buildAMachine(-1, -1, -1, BLUEPRINT_ADOPT_ITEM, theItem, ws->childItems,
                                  ws->childMonsters);
        }
        if (!built || !takeInChildren()) {
            return false;
        }
        theItem = nullptr;
    } else if (!theItem && (flags & FEATURE_BUILD_VESTIBULE)) {
        const int16_t previousVault = vaultAwaitingVestibule;
        vaultAwaitingVestibule = machineNumber;
        bool built = false;
        for (int t = 0; t < 10 && !built; t++) {
            built = buildAMachine(-1, x, y, BLUEPRINT_VESTIBULE, nullptr, ws->childItems,
                                  ws->childMonsters);
        }
        vaultAwaitingVestibule = previousVault;
        if (!built || !takeInChildren()) {
            return false;
        }
    }

    creature *monst = nullptr;
    if (flags & FEATURE_HORDE) {
        const uint32_t forbidden =
            (HORDE_SUMMONED | HORDE_LEADER_CAPTIVE) & ~(uint32_t)feature.hordeFlagMask;
        monst = spawnHorde(0, x, y, forbidden, feature.hordeFlagMask);
        if (monst) {
            monst->bookkeepingFlags |= MARK_JUST_SPAWNED;
        }
    }
    if (feature.monsterKindId && !(pmap[x][y].cellFlags & CELL_HAS_PLAYER)) {
        creature *occupant = monsterAtLoc(x, y);
        if (occupant && occupant != &player) {
            killCreature(occupant, true);
        }
        monst = generateMonster(feature.monsterKindId, true, true);
        if (monst) {
            monst->location = {x, y};
            pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
            monst->bookkeepingFlags |= MARK_JUST_SPAWNED;
        }
    }
    if (monst && !groupHead) {
        groupHead = monst;
    }
    if (theItem && (flags & FEATURE_MONSTER_CARRIES_ITEM)) {
        if (monst && ws->carrierCount < MACHINE_SLOT_COUNT) {
            ws->carriedItems[ws->carrierCount] = theItem;
            ws->carriers[ws->carrierCount] = monst;
            ws->carrierCount++;
        } else {
            // Nobody came to carry it: it lies at the instance like any other item.
            placeItem(theItem, x, y);
        }
    }
    return takeInJustSpawned(feature);
}

// Moves what a child machine made onto this machine's lists; false, with nothing moved, when it
// does not fit (it is then taken back with the children's lists).
bool machineBuilder::takeInChildren() {
    if (firstEmptySlot(ws->spawnedItems) + firstEmptySlot(ws->childItems) > MACHINE_SLOT_COUNT ||
        firstEmptySlot(ws->spawnedMonsters) + firstEmptySlot(ws->childMonsters) >
            MACHINE_SLOT_COUNT) {
        return false;
    }
    appendSlots(ws->spawnedItems, ws->childItems);
    appendSlots(ws->spawnedMonsters, ws->childMonsters);
    for (int i = 0; i < MACHINE_SLOT_COUNT; i++) {
        ws->childItems[i] = nullptr;
        ws->childMonsters[i] = nullptr;
    }
    return true;
}

// The creatures just made join the machine's group and take on the feature's states.
bool machineBuilder::takeInJustSpawned(const blueprintFeature &feature) {
    const uint32_t flags = feature.featureFlags;
    std::vector<creature *> newcomers;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        // Minions of hordes made before this machine keep their mark until their first turn;
        // the machine takes in only what it made.
        if ((monst->bookkeepingFlags & MARK_JUST_SPAWNED) &&
            std::find(markedBefore.begin(), markedBefore.end(), monst) == markedBefore.end()) {
            newcomers.push_back(monst);
        }
    }
    for (creature *monst : newcomers) {
        if (!(monst->bookkeepingFlags & (MARK_LEADER | MARK_FOLLOWER))) {
            if (!groupHead) {
                groupHead = monst;
            } else if (monst != groupHead) {
                joinGroup(monst, groupHead);
            }
        }
        monst->bookkeepingFlags &= ~MARK_JUST_SPAWNED;
        const int slot = firstEmptySlot(ws->spawnedMonsters);
        if (slot >= MACHINE_SLOT_COUNT) {
            // More creatures than the machine can take back: it is given up, and those that
            // found no slot go with it.
            for (creature *unlisted : newcomers) {
                if ((unlisted->bookkeepingFlags & MARK_JUST_SPAWNED) || unlisted == monst) {
                    unlisted->bookkeepingFlags &= ~MARK_JUST_SPAWNED;
                    killCreature(unlisted, true);
                }
            }
            return false;
        }
        ws->spawnedMonsters[slot] = monst;
        if (flags & FEATURE_MONSTER_ASLEEP) {
            monst->state = STATE_SLEEPING;
        }
        if (flags & FEATURE_MONSTER_FLEEING) {
            monst->state = STATE_FLEEING;
            monst->mode = MODE_ESCAPING;
        }
        if (flags & FEATURE_MONSTERS_DORMANT) {
            toggleMonsterDormancy(monst);
            if (!(flags & FEATURE_MONSTER_ASLEEP) && monst->state != STATE_ALLY) {
                monst->state = STATE_HUNTING;
            }
        }
        monst->machine = machineNumber;
    }
    return true;
}

} // namespace

bool blueprintQualifies(int16_t bp, uint32_t requiredFlags) {
    const blueprint &row = blueprintCatalog[bp];
    const uint32_t flags = row.blueprintFlags;
    return row.depths[0] <= tavrin.currentDepth && tavrin.currentDepth <= row.depths[1] &&
           (flags & requiredFlags) == requiredFlags &&
           (!(flags & BLUEPRINT_ADOPT_ITEM) || (requiredFlags & BLUEPRINT_ADOPT_ITEM)) &&
           (!(flags & BLUEPRINT_VESTIBULE) || (requiredFlags & BLUEPRINT_VESTIBULE));
}

bool buildAMachine(int16_t bp, int16_t originX, int16_t originY, uint32_t requiredFlags,
                   item *adoptedItem, item **parentSpawnedItems, creature **parentSpawnedMonsters) {
    machineBuilder builder(nullptr, bp, originX, originY, requiredFlags, adoptedItem,
                           parentSpawnedItems, parentSpawnedMonsters);
    return builder.build();
}

bool buildAMachineFromBlueprint(const blueprint *bp, int16_t originX, int16_t originY,
                                item *adoptedItem, item **parentSpawnedItems,
                                creature **parentSpawnedMonsters) {
    machineBuilder builder(bp, 0, originX, originY, 0, adoptedItem, parentSpawnedItems,
                           parentSpawnedMonsters);
    return builder.build();
}

void addMachines() {
    // Kept as the last analysis: the first room machine then finds the map as analysed here.
    analyzeMapUnlessUnchanged();
    if (tavrin.currentDepth == AMULET_LEVEL) {
        for (int failsafe = 0; failsafe < 50; failsafe++) {
            if (buildAMachine(BP_AMULET_ROOM, -1, -1, 0, nullptr, nullptr, nullptr)) {
                break;
            }
        }
    }

    int16_t owed = 0;
    if (tavrin.currentDepth <= AMULET_LEVEL) {
        while ((owed + tavrin.rewardRoomCount) * 4 + 2 < tavrin.currentDepth) {
            owed++;
        }
    }
    int16_t chance = (tavrin.currentDepth < 3 && owed + tavrin.rewardRoomCount == 0) ? 40 : 15;
    // The draw comes before the cap: recordings depend on it.
    while (rand_percent(chance) && owed < 100) {
        owed++;
        chance = 15;
    }
    for (int failsafe = 50; owed > 0 && failsafe > 0; failsafe--) {
        if (buildAMachine(-1, -1, -1, BLUEPRINT_REWARD, nullptr, nullptr, nullptr)) {
            owed--;
            tavrin.rewardRoomCount++;
        }
    }
}

void measureMachineDistances(grid distanceMap, int16_t originX, int16_t originY, charGrid interior,
                             int interiorSize, bool featureAnywhere) {
    measureDistancesOfInterior(distanceMap, originX, originY, interiorSize, featureAnywhere,
                               [&](const auto &visit) {
                                   for (int16_t x = 0; x < MAP_WIDTH; x++) {
                                       for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                                           if (interior[x][y]) {
                                               visit(x, y);
                                           }
                                       }
                                   }
                               });
}

bool cellIsFeatureCandidate(int16_t x, int16_t y, int16_t originX, int16_t originY,
                            const int16_t distanceBound[2], charGrid interior, charGrid occupied,
                            charGrid viewMap, grid distanceMap, int16_t machineNumber,
                            uint32_t featureFlags, uint32_t blueprintFlags) {
    // Every test only reads, so they are asked cheapest and most telling first: what the cell
    // itself must be, then its open arcs and its distance.
    const bool notInPassage = (featureFlags & FEATURE_NOT_IN_PASSAGE) != 0;
    if ((featureFlags & FEATURE_NOT_ON_EDGE) &&
        (x == 0 || x == MAP_WIDTH - 1 || y == 0 || y == MAP_HEIGHT - 1)) {
        return false;
    }
    if (featureFlags & FEATURE_AT_ORIGIN) {
        return x == originX && y == originY && !(notInPassage && passableArcCount(x, y) > 1);
    }
    if ((blueprintFlags & BLUEPRINT_ROOM) && x == originX && y == originY) {
        return false;
    }
    if (occupied[x][y]) {
        return false;
    }
    if ((featureFlags & (FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_IN_OPEN_VIEW_OF_ORIGIN)) &&
        !viewMap[x][y]) {
        return false;
    }

    const bool anywhere = (featureFlags & FEATURE_ANYWHERE_ON_LEVEL) != 0;
    int16_t distance = 10000;
    if (!(featureFlags & FEATURE_IN_WALLS)) {
        if (cellBlocksMovement(x, y)) {
            return false;
        }
        if (anywhere) {
            if (pmap[x][y].cellFlags & CELL_MACHINE_MASK) {
                return false;
            }
            if ((featureFlags & FEATURE_GENERATE_ITEM) &&
                (cellHasTerrainFlag(x, y, TERRAIN_PATH_BLOCKING | TERRAIN_BLOCKS_ITEMS) ||
                 (pmap[x][y].cellFlags & (CELL_ON_LOOP | CELL_CHOKEPOINT | CELL_MACHINE_MASK)))) {
                return false;
            }
        } else if (!interior[x][y]) {
            return false;
        }
        distance = distanceMap[x][y];
    } else {
        if (interior[x][y] || !cellBlocksMovement(x, y) ||
            (pmap[x][y].machineId && pmap[x][y].machineId != machineNumber)) {
            return false;
        }
        bool beside = false;
        for (int dir = 0; dir < 4 && !beside; dir++) {
            const int nx = x + nbDirs[dir][0];
            const int ny = y + nbDirs[dir][1];
            if (!coordinatesAreInMap(nx, ny)) {
                continue;
            }
            beside = (interior[nx][ny] && !(nx == originX && ny == originY)) ||
                     (anywhere && !cellBlocksPaths(nx, ny) && pmap[nx][ny].machineId == 0);
        }
        if (!beside) {
            return false;
        }
        // A wall is as far as its nearest open neighbour, and one step more.
        for (int dir = 0; dir < 4; dir++) {
            const int nx = x + nbDirs[dir][0];
            const int ny = y + nbDirs[dir][1];
            if (coordinatesAreInMap(nx, ny) && !cellBlocksMovement(nx, ny) &&
                distanceMap[nx][ny] + 1 < distance) {
                distance = (int16_t)(distanceMap[nx][ny] + 1);
            }
        }
    }
    if (distance < distanceBound[0] || distance > distanceBound[1]) {
        return false;
    }
    return !(notInPassage && passableArcCount(x, y) > 1);
}

void abortItemsAndMonsters(item *spawnedItems[MACHINE_SLOT_COUNT],
                           creature *spawnedMonsters[MACHINE_SLOT_COUNT]) {
    for (int i = 0; i < MACHINE_SLOT_COUNT && spawnedItems[i]; i++) {
        item *theItem = spawnedItems[i];
        removeItemFromChain(theItem, floorItems);
        removeItemFromChain(theItem, packItems);
        for (int j = 0; j < MACHINE_SLOT_COUNT && spawnedMonsters[j]; j++) {
            if (spawnedMonsters[j]->carriedItem == theItem) {
                spawnedMonsters[j]->carriedItem = nullptr;
                break;
            }
        }
        deleteItem(theItem);
        spawnedItems[i] = nullptr;
    }
    for (int i = 0; i < MACHINE_SLOT_COUNT && spawnedMonsters[i]; i++) {
        if (!(spawnedMonsters[i]->bookkeepingFlags & MARK_DIED)) {
            killCreature(spawnedMonsters[i], true);
        }
        spawnedMonsters[i] = nullptr;
    }
}

bool itemIsADuplicate(const item *theItem, item *const *spawnedItems, int16_t count) {
    for (int i = 0; i < count; i++) {
        if (spawnedItems[i]->category == theItem->category &&
            spawnedItems[i]->kind == theItem->kind) {
            return true;
        }
    }
    return false;
}

void copyMap(const mapCell from[MAP_WIDTH][MAP_HEIGHT], mapCell to[MAP_WIDTH][MAP_HEIGHT]) {
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            to[i][j] = from[i][j];
        }
    }
    if (to == pmap) {
        noteWholeMapWrite();
    }
}

void addLocationToKey(item *theItem, int16_t x, int16_t y, bool consumedHere) {
    for (keyLocation &entry : theItem->keyLocations) {
        if (entry.x == 0 && entry.machine == 0) {
            entry.x = x;
            entry.y = y;
            entry.consumedHere = consumedHere;
            return;
        }
    }
}

void addMachineNumberToKey(item *theItem, int16_t machine, bool consumedHere) {
    for (keyLocation &entry : theItem->keyLocations) {
        if (entry.x == 0 && entry.machine == 0) {
            entry.machine = machine;
            entry.consumedHere = consumedHere;
            return;
        }
    }
}

int16_t guardedVaultNumber(int16_t machineNumber) {
    if (machineNumber <= 0 || machineNumber > tavrin.lastMachineNumber) {
        return 0;
    }
    return guardedVaults[machineNumber];
}
