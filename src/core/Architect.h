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
// What of a tile tells whether a cell is open for connectivity, as bits, so that a cell's four
// layers are read once: the OR of their bits is the bits of the OR of their flags.
enum tileConnectivityBit : uint8_t {
    CONNECTIVITY_PATH_BLOCKING = 1,   // TERRAIN_PATH_BLOCKING
    CONNECTIVITY_BLOCKS_MOVEMENT = 2, // TERRAIN_BLOCKS_MOVEMENT
    CONNECTIVITY_MECHANISM = 4,       // any of MECH_CONNECTIVITY_MASK
};
extern const std::array<uint8_t, NUMBER_TILETYPES> tileConnectivityBits;
// Whether the cell on the map is open for connectivity: no layer blocks paths, or one blocks
// movement and one has a mechanism that opens it later (a secret or locked door, a movable
// obstacle). A path-blocking cell with such a mechanism that does not block movement, like a
// hidden trap, is not open.
inline bool cellInMapOpensForConnectivity(int x, int y) {
    const int32_t *layers = pmap[x][y].terrainLayers;
    const unsigned bits =
        tileConnectivityBits[layers[LAYER_DUNGEON]] | tileConnectivityBits[layers[LAYER_LIQUID]] |
        tileConnectivityBits[layers[LAYER_GAS]] | tileConnectivityBits[layers[LAYER_SURFACE]];
    constexpr unsigned opening = CONNECTIVITY_BLOCKS_MOVEMENT | CONNECTIVITY_MECHANISM;
    return !(bits & CONNECTIVITY_PATH_BLOCKING) || (bits & opening) == opening;
}
struct cellColumns;
// The cells open for connectivity as cellInMapOpensForConnectivity tells them, bit y of column
// x. Kept here and brought up to date from the terrain log at each call: the cells noted since
// the last call are read again, every cell after a note of the whole map. Valid until the map
// is next written.
const cellColumns &openCellColumns();
// The number of separate open arcs among the cell's eight neighbours.
int16_t passableArcCount(int16_t x, int16_t y);
// The cells open for connectivity noted once, for asking passableArcCount of many cells of a map
// that does not change meanwhile, or whose changed cells are noted again: the same counts.
class connectivitySnapshot {
public:
    connectivitySnapshot();
    int16_t passableArcCount(int x, int y) const;
    // Notes the cell again, after its layers changed.
    void noteCell(int x, int y);

private:
    // A word per column with a shut border round the level: bit y + 1 of word x + 1 is the cell
    // (x, y), so that a cell's neighbours are three bits of three words.
    uint32_t open[MAP_WIDTH + 2];
};
// One depth-first walk of the passable cells of a compact map with a shut border round the level
// (column by column), through the four cardinal steps in nbDirs order, taking its roots in scan
// order. Each passable cell gets its number in the order the walk reaches it, the number of its
// last descendant, the lowest number it or a descendant reaches in one step, its parent
// (NO_CELL for a root) and the first and last numbers of its part of the map.
struct cardinalWalk {
    static constexpr int PADDED_HEIGHT = MAP_HEIGHT + 2;
    static constexpr int PADDED_CELLS = (MAP_WIDTH + 2) * PADDED_HEIGHT;
    static constexpr int NO_CELL = -1;
    static constexpr int cellAt(int x, int y) { return (x + 1) * PADDED_HEIGHT + (y + 1); }

    uint8_t passable[PADDED_CELLS] = {};
    int16_t number[PADDED_CELLS];
    int16_t lastDescendant[PADDED_CELLS];
    int16_t lowest[PADDED_CELLS];
    int parent[PADDED_CELLS];
    int16_t partFirst[PADDED_CELLS];
    int16_t partLast[PADDED_CELLS];
    int cellNumbered[MAP_WIDTH * MAP_HEIGHT]; // the cell of each number
    int numbered = 0;                         // how many cells are numbered

    void walk();
    // Whether shutting the passable cell parts its passable cardinal neighbours: some child it
    // cuts off (nothing in the child's descendants reaches above the cell), beside the parent,
    // or a second child of a root.
    bool shuttingSplitsNeighbours(int cell) const;
};
// The walk of the cells open for connectivity as the map stands.
void walkOpenCells(cardinalWalk *walk);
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
// The level generation pipeline (Architect.cpp, ArchitectLevel.cpp).

// The box of the last blob grown for the level; digDungeon resets it.
extern int16_t topBlobMinX;
extern int16_t topBlobMinY;
extern int16_t blobWidth;
extern int16_t blobHeight;

// Builds the terrain of the current depth into pmap, stage by stage; every stage draws from the
// gameplay stream, so the order of the stages is part of what a seed produces.
void digDungeon();
// The stages of digDungeon that machines and autogenerators come between. The first starts a
// level afresh: no machines, no blob, solid granite, then rooms, corridors, loops and walls.
void carveRoomsAndCorridors();
void designAndFillLakes();
// Lake shores, bridges, doors and the last walls.
void finishLevelTerrain();
// Whether the pathing distance between the two cells (path-blocking terrain kept off) times 100,
// divided by span, exceeds ratio: how buildABridge judges a span of chasm.
bool walkIsLongerThanRatio(int x1, int y1, int x2, int y2, int span, int ratio);
// Places the stairs, populates a first visit with items and creatures and puts back the items
// and creatures that arrived from other depths.
void initializeLevel();
// The distance map toward the target that restoreMonster walks the creatures of the list along
// that arrive with a delay by the pit (byPit) or by the stairs, or nullptr when none of them
// does: restoreMonster reads a map only for such a creature. Taken before any creature is
// restored, so that the map sees the level as a map made at that point would. Free it with
// freeGrid.
grid arrivalDistanceMap(creatureList *list, bool byPit, position target, uint32_t blocking);
// Every cell becomes solid granite with no flags, no machine and nothing remembered.
void clearLevel();
// Copies the carved dungeon grid into the dungeon layer: floor stays floor, a doorway becomes a
// door with a 60% chance (drawn also at the deepest depth, which has no doors) or floor; rock
// leaves the granite.
void copyDungeonGridToMap(grid map);
// The first part of initializeLevel: places the down stairs near where the level record wants
// them, then the up stairs, and notes both in the level records and in tavrin.
void placeStairs();
// The cell is a wall with exactly one open cardinal side that can hold stairs.
bool validStairLoc(int16_t x, int16_t y);
// Puts torches beside the stairs at (x, y), walls round them, and blanks the 10 by 10 box
// around them in validGrid so that the other stairs stay away.
void prepareForStairs(int16_t x, int16_t y, charGrid validGrid);
// Draws random cells until one qualifies: free of the player, monsters, items, stairs and
// machines, and with the dungeon and liquid tiles given (-1 any), or, with anyLayerTile 0 or
// more, holding that tile in some layer. Tests at most 499 cells (1000 draws when it fails).
bool randomMatchingLocation(int16_t *x, int16_t *y, int16_t dungeonTile, int16_t liquidTile,
                            int16_t anyLayerTile);

// ---------------------------------------------------------------------------------------------
// Rooms and corridors (ArchitectRooms.cpp). Room grids hold 0 rock, 1 floor, 2 doorway; -1
// (outside a machine being redesigned) counts as rock for fitting rooms.

// Fills the level's dungeon grid with a first room and up to 35 attached rooms.
void carveDungeon(grid map);
void adjustDungeonProfileForDepth(dungeonProfile *profile);
void adjustDungeonFirstRoomProfileForDepth(dungeonProfile *profile);
// Clears the grid and draws one room of a type drawn by the weights; with doorSites also
// chooses its door sites and, with attachHallway, puts a corridor in front of one of them.
void designRandomRoom(grid map, bool attachHallway, position doorSites[4],
                      const int16_t roomWeights[ROOM_TYPE_COUNT]);
void designCrossRoom(grid map);
void designSymmetricalCrossRoom(grid map);
void designSmallRoom(grid map);
void designCircularRoom(grid map);
void designChunkyRoom(grid map);
// A cave grown as a blob within the size bounds and centred on the grid.
void designCavern(grid map, int16_t minWidth, int16_t maxWidth, int16_t minHeight,
                  int16_t maxHeight);
void designEntranceRoom(grid map);
// The direction a doorway at the rock cell (x, y) would face: the one cardinal direction whose
// opposite neighbour is floor; -1 if there is none or more than one.
int16_t directionOfDoorSite(grid map, int16_t x, int16_t y);
// One random door site per cardinal direction, each with 10 cells of open rock in front of it;
// (-1, -1) where there is none.
void chooseRandomDoorSites(grid roomGrid, position doorSites[4]);
// Extends the room by a corridor from one of its door sites and moves the door sites to the
// corridor's end.
void attachHallwayTo(grid map, position doorSites[4]);
// Every room cell, shifted, and its eight neighbours lie on the map on rock.
bool roomFitsAt(grid dungeonGrid, grid roomGrid, int16_t offsetX, int16_t offsetY);
// Copies the room cells connected to (x, y), shifted by the offset, into the dungeon grid as 1.
void insertRoomAt(grid dungeonGrid, grid roomGrid, int16_t offsetX, int16_t offsetY, int16_t x,
                  int16_t y);
// Designs rooms and attaches each at a doorway of the grid until maxRoomCount rooms are in or
// attempts attempts are spent.
void attachRooms(grid map, const dungeonProfile *profile, int16_t attempts, int16_t maxRoomCount);

// ---------------------------------------------------------------------------------------------
// Lakes, bridges, walls and doors (ArchitectLakes.cpp).

// Turns rock between two floor cells into a doorway where walking round is longer than
// minimumPathingDistance.
void addLoops(grid map, int16_t minimumPathingDistance);
// Granite next to open space becomes wall; walls with no open neighbour return to granite.
void finishWalls(bool includeDiagonals);
// Marks in lakeMap up to six lake shapes placed where they do not cut the level apart.
void designLakes(grid lakeMap);
// Fills each marked lake with one drawn liquid and its wreath of shallows.
void fillLakes(grid lakeMap);
// Draws the liquid of one lake: its deep and shallow tiles and the wreath width.
void liquidType(int16_t *deep, int16_t *shallow, int16_t *wreathWidth);
// Fills the lake cells chained to (x, y) within scanWidth columns and rows with the liquid and
// marks them in wreathMap.
void fillLake(int16_t x, int16_t y, int16_t liquid, int16_t scanWidth, charGrid wreathMap,
              grid lakeMap);
// Lays shallow liquid within wreathWidth of every cell marked in wreathMap, on empty liquid
// layers; doors under it become floor.
void createWreath(int16_t shallow, int16_t wreathWidth, charGrid wreathMap);
// True when a blob placed with the given shift would leave some open cell cut off from the rest.
bool lakeDisruptsPassability(grid blob, grid lakeMap, int16_t dungeonToGridX,
                             int16_t dungeonToGridY);
// Marks in floodMap the open cells reachable from (x, y) that are neither lake nor under the
// blob.
void lakeFloodFill(int16_t x, int16_t y, grid floodMap, grid blob, grid lakeMap,
                   int16_t dungeonToGridX, int16_t dungeonToGridY);
// Widens openings that can be passed only diagonally, until none is left.
void removeDiagonalOpenings();
// Smooths lake shores: a wall or lake cell between two cells of another liquid takes theirs.
void cleanUpLakeBoundaries();
// Builds at most one rope bridge over a chasm where walking round is long; false if none.
bool buildABridge();
// Doors at corners or in dead ends become floor; the others may become secret.
void finishDoors();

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
// The walking distances from a machine's origin that its features read, into distanceMap: as
// calculateDistances gives them (secret doors open, diagonals allowed) wherever
// cellIsFeatureCandidate can tell them apart. When no feature may stand anywhere on the level, a
// distance is read only at an interior cell (the near and far bounds, the candidates) or at an open
// neighbour of a wall beside the interior, where only the least of the neighbours' distances
// counts. A walk that measures every cell up to some distance D, every interior cell among them,
// and leaves the rest unreached then decides every test as the full walk does: the bounds are
// interior distances, at most D, so a neighbour beyond D either loses to a measured neighbour or
// leaves the wall beyond the near bound and within the others, as its true distance would.
void measureMachineDistances(grid distanceMap, int16_t originX, int16_t originY, charGrid interior,
                             int interiorSize, bool featureAnywhere);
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
// While one is alive, cellBlockingDisconnectsLevel answers from one walk of the open cells
// (walkOpenCells), made once the questions asked of the map as it stands have cost about as
// much, and kept until openMapChanged: the same answers. Whoever holds it calls openMapChanged
// after anything that may change which cells are open; spawnFeature calls it whenever it writes the
// map.
class openMapHold {
public:
    openMapHold();
    ~openMapHold();
    openMapHold(const openMapHold &) = delete;
    openMapHold &operator=(const openMapHold &) = delete;
};
// The map may have changed which cells are open: a kept walk is no longer used.
void openMapChanged();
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
// Spreads up to 40 waypoints over the level; their distance maps are built over the step costs
// of that moment, the first time one is asked for.
void setUpWaypoints();
// Whether the waypoints' maps are still to be built over the costs setUpWaypoints noted (only
// ArchitectNavigation.cpp writes it), and the building of them.
extern bool waypointMapsPending;
void buildPendingWaypointMaps();
// The walking distance from every cell to the waypoint: read the waypoints' maps through this.
// Inline, as a monster looking for its nearest waypoint reads every map at its cell.
inline grid waypointDistanceMap(int16_t index) {
    if (waypointMapsPending) {
        buildPendingWaypointMaps();
    }
    return tavrin.waypointDistanceMaps[index];
}
// Builds the waypoint's distance map again over the step costs as they stand.
void refreshWaypoint(int16_t index);
// Forgets what the waypoints' maps were built over, so that each is scanned anew at its next
// refresh: for code outside the navigation maps that writes a waypoint's map (a test's fixture).
void forgetWaypointMaps();
