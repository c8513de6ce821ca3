// The dungeon architect: level generation and the analysis of the map it builds.
#pragma once

#include "Varnok.h"

// Map analysis (ArchitectAnalysis.cpp). Nothing here draws random numbers.

// Recomputes the loop and chokepoint flags of every cell; with calculateChokeMap also the
// choke map and the entrance sites. Clears tavrin.loopMapOutdated.
void analyzeMap(bool calculateChokeMap);
// Takes the cell off the loop, and its neighbours after it, when its loop neighbours form one
// run shorter than 5; true if it did.
bool checkLoopiness(int16_t x, int16_t y);
// Marks in auditGrid every cell reachable from (x, y) through cells off the loop, in all eight
// directions.
void auditLoop(int16_t x, int16_t y, charGrid auditGrid);
// Marks in results the area reachable from (x, y) through cells open in passMap and returns its
// size, counting 10000 for a cell of an area machine, at most 10000.
int16_t floodFillCount(charGrid results, charGrid passMap, int16_t x, int16_t y);
// The number of separate open arcs among the cell's eight neighbours.
int16_t passableArcCount(int16_t x, int16_t y);
// Without countRegionSize, 1 if making the marked cells impassable would split the level, else
// 0; with it, the size of the smallest area so cut off, 0 if none.
int16_t levelIsDisconnectedWithBlockingMap(charGrid blockingMap, bool countRegionSize);
// Writes the zone into (x, y) and floods it through open cells that have no zone and are not
// in the blocking map (when one is given); returns the number of cells it took.
int16_t connectCell(int16_t x, int16_t y, int16_t zone, charGrid blockingMap, charGrid zoneMap);
void zeroOutGrid(charGrid map);
// The zones levelIsDisconnectedWithBlockingMap keeps sizes for; a blocking map that would
// start more is answered as splitting the level.
constexpr int MAX_ZONE_COUNT = 200;

// ---------------------------------------------------------------------------------------------
// Machines, dungeon features, autogenerators and arrivals (ArchitectMachines.cpp,
// ArchitectFeatures.cpp, ArchitectNavigation.cpp).

// Builds the level's amulet machine and reward rooms.
void addMachines();
// Runs the autogenerators of the current depth: with machinePass those that build machines,
// without it those that build terrain only.
void runAutogenerators(bool machinePass);
// Places an item that arrived on the level.
void restoreItem(item *theItem);
// Places a creature that arrived on the level, by the distance maps from the stairs and from
// the pit.
void restoreMonster(creature *monst, grid stairsMap, grid pitMap);

// Machines (ArchitectMachines.cpp).

// Items and creatures one machine keeps track of, its children's included.
constexpr int MACHINE_SLOT_COUNT = 200;
// The highest machine number a level hands out; a machine beyond it is not built.
constexpr int16_t MAX_MACHINE_NUMBER = INT16_MAX;

// Builds a machine: blueprint row bp (0 or less: one drawn among those that qualify with
// requiredFlags) with its origin at (originX, originY) (either 0 or less: a place found for
// it). A machine that cannot be built whole leaves the map as it was and takes back every item
// and creature it made; only its machine number stays used. On success the items and creatures
// it made are added to the parent's lists (MACHINE_SLOT_COUNT slots each) when given.
bool buildAMachine(int16_t bp, int16_t originX, int16_t originY, uint32_t requiredFlags,
                   item *adoptedItem, item **parentSpawnedItems, creature **parentSpawnedMonsters);
// The same from a blueprint record that need not be a catalog row; its child machines come
// from the catalog.
bool buildAMachineFromBlueprint(const blueprint *bp, int16_t originX, int16_t originY,
                                item *adoptedItem, item **parentSpawnedItems,
                                creature **parentSpawnedMonsters);
// The depth lies in the row's depths, the row has every required flag, and it adopts items or
// guards doors only when that is asked for.
bool blueprintQualifies(int16_t bp, uint32_t requiredFlags);
// Whether a feature with these flags may stand at (x, y). distanceBound is {lowest, highest}.
bool cellIsFeatureCandidate(int16_t x, int16_t y, int16_t originX, int16_t originY,
                            const int16_t distanceBound[2], charGrid interior, charGrid occupied,
                            charGrid viewMap, grid distanceMap, int16_t machineNumber,
                            uint32_t featureFlags, uint32_t blueprintFlags);
// Adds (x, y) to the interior and floods on into neighbours outside machines whose choke map
// value is no greater; false when it meets an item or another machine other than at a door.
bool addTileToMachineInteriorAndIterate(charGrid interior, int16_t x, int16_t y);
// Grows the interior into walls with at least minimumInteriorNeighbors open interior
// neighbours and nothing open outside it; doors within it become floor.
void expandMachineInterior(charGrid interior, int16_t minimumInteriorNeighbors);
// The interior of a door guard, grown from its doorway by walking distance; false when it takes
// in an item or does not block the level as its blueprint asks.
bool fillInteriorForVestibuleMachine(charGrid interior, const blueprint *bp, int16_t x, int16_t y);
// Readies the interior as the blueprint flags say: expanded, cleared, made passable, drained,
// walled off from hazards, redesigned and made indestructible, in that order.
void prepareInteriorWithMachineFlags(charGrid interior, int16_t originX, int16_t originY,
                                     uint32_t flags, int16_t profile);
// Rebuilds the interior as rooms and corridors of the profile, joined to every doorway.
void redesignInterior(charGrid interior, int16_t originX, int16_t originY, int16_t profile);
// Takes back a failed machine's items (off the floor, the pack and their carriers) and kills its
// creatures without a word; every slot up to the first empty one is emptied.
void abortItemsAndMonsters(item *spawnedItems[MACHINE_SLOT_COUNT],
                           creature *spawnedMonsters[MACHINE_SLOT_COUNT]);
// An item of the same category and kind is among the first count entries.
bool itemIsADuplicate(const item *theItem, item *const *spawnedItems, int16_t count);
void copyMap(const mapCell from[MAP_WIDTH][MAP_HEIGHT], mapCell to[MAP_WIDTH][MAP_HEIGHT]);
// Fill the item's first free key location with the cell, or with the machine number; with no
// free entry nothing is added.
void addLocationToKey(item *theItem, int16_t x, int16_t y, bool consumedHere);
void addMachineNumberToKey(item *theItem, int16_t machine, bool consumedHere);
// Whether making (x, y) alone impassable would split the level: the answer of
// levelIsDisconnectedWithBlockingMap for that one cell, found at once when the cell's open
// neighbours stay joined around it.
bool cellBlockingDisconnectsLevel(int16_t x, int16_t y);
// The machine that the door guard numbered machineNumber was built for; 0 for a machine that
// guards no door. Valid for the level last built.
int16_t guardedVaultNumber(int16_t machineNumber);

// Dungeon features and autogenerators (ArchitectFeatures.cpp).

// Carries out the feature at (x, y): a catalog row, or a copy of one with its own start chance
// or decrement (its message mark is then the copy's). True when it was carried out (also when it
// had nothing to place); false when it was refused, nothing having changed: a feature that would
// cut the level apart when abortIfBlocking asks for that, or a resurrection with nobody to bring
// back.
bool spawnDungeonFeature(int16_t x, int16_t y, dungeonFeature *feature, bool refreshCell,
                         bool abortIfBlocking);
// Grows the area of a feature from (x, y) into spawnMap: ring by ring, each cell offered by the
// ring before draws its chance, which falls by chanceDecrement after each ring. A chance that
// never falls stops after 100 rings.
void spawnMapDF(int16_t x, int16_t y, int32_t spreadOnlyOnto, bool requireSpreadTerrain,
                int16_t startChance, int16_t chanceDecrement, charGrid spawnMap);
// Writes the tile into the layer of every cell of the spawn map that takes it, unmarking the
// others; true if any cell changed.
bool fillSpawnMap(int8_t layer, int32_t tile, charGrid spawnMap, bool belowPriority,
                  bool refreshCell, bool overridePriority);
// Moves the creatures in the area to the nearest cells outside it that they may stand on; one
// with nowhere to go stays.
void evacuateCreatures(charGrid spawnMap);
// Every feature's message may be shown again.
void resetDFMessageEligibility();
// The number of tries an autogenerator makes at the depth: the formula, then one more for
// each success of its frequency until a draw fails or the maximum is reached.
int16_t autoGeneratorCount(const autoGenerator &gen, int16_t depth);

// Navigation maps (ArchitectNavigation.cpp).

// Recomputes tavrin.mapToShore: the walking distance from each cell to ground that is neither
// deep water, lava nor a chasm.
void updateMapToShore();
// Spreads up to 40 waypoints over the level and builds their distance maps.
void setUpWaypoints();
void refreshWaypoint(int16_t index);
