// Populating a new level with items: the supply schedules, the heat map that spreads items out
// and away from the stairs, and putting an item on the floor.
#include "Items.h"

#include <cstdio>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"
#include "Time.h"

namespace {

// The gold that levels 1 to 26 should have given out by the time depth d is made, index d - 1.
constexpr int32_t goldSchedule[AMULET_LEVEL] = {
    0,    1,    8,    28,   68,   135,  236,  378,  568,   813,   1122,  1500,  1956,
    2497, 3131, 3864, 4705, 5660, 6738, 7946, 9292, 10783, 12427, 14232, 16204, 18353,
};

// The rations' worth of food due by depth d, floor(d^1.35) in fixed point, index d - 1.
constexpr fixedPoint foodSchedule[50] = {
    65536,    167059,   288797,   425854,   575558,   736180,   906488,   1085553,  1272645,
    1467168,  1668630,  1876612,  2090756,  2310749,  2536314,  2767208,  3003211,  3244126,
    3489773,  3739989,  3994624,  4253540,  4516609,  4783712,  5054741,  5329591,  5608167,
    5890379,  6176141,  6465373,  6758000,  7053950,  7353155,  7655551,  7961076,  8269672,
    8581283,  8895856,  9213341,  9533687,  9856849,  10182782, 10511443, 10842789, 11176783,
    11513384, 11852556, 12194264, 12538472, 12885148,
};

// The lumenstones of depths 27 to 34; one item on each depth below.
constexpr int16_t lumenstoneCounts[8] = {3, 3, 3, 2, 2, 2, 2, 2};
constexpr int16_t LAST_LUMENSTONE_COUNT_DEPTH = 34;

constexpr uint16_t UNREACHED_HEAT = 50000;
// Terrain where no item is left: it blocks, burns, drowns, drops, traps or holds no items.
constexpr uint32_t ITEMLESS_TERRAIN = TERRAIN_PATH_BLOCKING | TERRAIN_BLOCKS_ITEMS;
constexpr uint32_t HEATLESS_CELLS =
    CELL_ON_LOOP | CELL_CHOKEPOINT | CELL_IN_ROOM_MACHINE | CELL_IN_AREA_MACHINE;

// Food and strength potions look this many times for a random cell that is no junction before a
// scan of the map finds one.
constexpr int FEW_ARCS_ATTEMPTS = 100;

// The test of a random floor cell for an item: floor without liquid, with nobody, no item, no
// stairs and no machine there.
bool cellTakesRandomItem(int16_t x, int16_t y) {
    const mapCell &cell = pmap[x][y];
    return !(cell.cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM |
                               CELL_HAS_STAIRS | CELL_MACHINE_MASK)) &&
           cell.terrainLayers[LAYER_DUNGEON] == TILE_FLOOR &&
           cell.terrainLayers[LAYER_LIQUID] == TILE_NOTHING &&
           !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_ITEMS);
}

bool cellTakesAnyItem(int16_t x, int16_t y) {
    return !(pmap[x][y].cellFlags &
             (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM | CELL_HAS_STAIRS)) &&
           !cellHasTerrainFlag(x, y, ITEMLESS_TERRAIN);
}

bool cellHoldsNoItem(int16_t x, int16_t y) {
    return !(pmap[x][y].cellFlags & CELL_HAS_ITEM) &&
           !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_ITEMS);
}

// The first cell in column order that passes the test (and, with fewArcsOnly, is no junction).
bool scanForCell(int16_t *x, int16_t *y, bool (*test)(int16_t, int16_t), bool fewArcsOnly) {
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            if (test(i, j) && (!fewArcsOnly || passableArcCount(i, j) < 2)) {
                *x = i;
                *y = j;
                return true;
            }
        }
    }
    return false;
}

// A free cell for an item when the random searches have failed, found without a draw: a cell a
// random search would take, else any open cell without an item, else any cell that takes items.
bool findFreeItemCell(int16_t *x, int16_t *y, bool fewArcsOnly) {
    if (fewArcsOnly && (scanForCell(x, y, cellTakesRandomItem, true) ||
                        scanForCell(x, y, cellTakesAnyItem, true))) {
        return true;
    }
    return scanForCell(x, y, cellTakesRandomItem, false) ||
           scanForCell(x, y, cellTakesAnyItem, false) || scanForCell(x, y, cellHoldsNoItem, false);
}

// A random floor cell that is no junction, for food and strength potions. A failed search is not
// taken: its last cell was never tested.
void randomCellWithFewArcs(int16_t *x, int16_t *y) {
    for (int attempt = 0; attempt < FEW_ARCS_ATTEMPTS; attempt++) {
        if (randomMatchingLocation(x, y, TILE_FLOOR, TILE_NOTHING, -1) &&
            passableArcCount(*x, *y) < 2) {
            return;
        }
    }
    if (!findFreeItemCell(x, y, true)) {
        *x = *y = 0; // placeItem looks again
    }
}

bool anotherItemAt(const item *theItem, int16_t x, int16_t y) {
    for (const item *other = floorItems->next; other; other = other->next) {
        if (other != theItem && other->location.x == x && other->location.y == y) {
            return true;
        }
    }
    return false;
}

// The nearest cell to (x, y) that can take an item, found without a draw.
void moveToFreeCellNear(int16_t *x, int16_t *y) {
    int16_t newX, newY;
    if (getQualifyingPathLocNear(&newX, &newY, *x, *y, true, TERRAIN_PATH_BLOCKING, 0,
                                 ITEMLESS_TERRAIN, CELL_HAS_ITEM | CELL_HAS_STAIRS, true) ||
        findFreeItemCell(&newX, &newY, false)) {
        *x = newX;
        *y = newY;
    }
}

// An item landing on an armed pressure plate sets it off.
void pressPlateUnder(const item *theItem, int16_t x, int16_t y) {
    if (!cellHasTerrainFlag(x, y, TERRAIN_TRAP) ||
        cellHasTerrainFlag(x, y, TERRAIN_LAVA | TERRAIN_DEEP_WATER) ||
        (pmap[x][y].cellFlags & CELL_PLATE_DEPRESSED)) {
        return;
    }
    pmap[x][y].cellFlags |= CELL_PLATE_DEPRESSED;
    if (pmap[x][y].cellFlags & CELL_SEEN_MASK) {
        if (cellHasTMFlag(x, y, MECH_SECRET)) {
            discover(x, y);
            refreshDungeonCell(x, y);
        }
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + 50];
        itemName(theItem, name, false, false, nullptr);
        snprintf(text, sizeof(text), "a pressure plate clicks underneath the %s!", name);
        message(text, MSG_ACKNOWLEDGE);
    }
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const tileType &tile = tileCatalog[pmap[x][y].terrainLayers[layer]];
        if (tile.terrainFlags & TERRAIN_TRAP) {
            spawnDungeonFeature(x, y, &dungeonFeatureCatalog[tile.burnFeature], true, false);
            promoteTile(x, y, layer, false);
        }
    }
}

} // namespace

namespace {

// The heat a cell adds to the way that enters it: a door 10, a secret door 3000.
uint16_t heatAddedBy(int16_t x, int16_t y) {
    const int32_t dungeonTile = pmap[x][y].terrainLayers[LAYER_DUNGEON];
    return dungeonTile == TILE_DOOR ? 10 : dungeonTile == TILE_SECRET_DOOR ? 3000 : 0;
}

// Whether heat flows from a neighbour into the cell.
bool heatEnters(int16_t x, int16_t y) {
    if (!coordinatesAreInMap(x, y)) {
        return false;
    }
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    if (terrain & (TERRAIN_FALLS_THROUGH | TERRAIN_LAVA | TERRAIN_DEEP_WATER)) {
        return false;
    }
    // A cell that does not block movement is passable; the others are asked whole.
    return !(terrain & TERRAIN_BLOCKS_MOVEMENT) || isPassableOrSecretDoor(x, y);
}

} // namespace

void fillItemSpawnHeatMap(itemHeatMap heatMap, uint16_t heat, int16_t x, int16_t y) {
    heat = (uint16_t)(heat + heatAddedBy(x, y));
    if (heatMap[x][y] > heat) {
        heatMap[x][y] = heat;
    }
    for (int dir = 0; dir < 4; dir++) {
        const int16_t newX = (int16_t)(x + nbDirs[dir][0]);
        const int16_t newY = (int16_t)(y + nbDirs[dir][1]);
        if (heatEnters(newX, newY) && heatMap[newX][newY] > heat) {
            fillItemSpawnHeatMap(heatMap, heat, newX, newY);
        }
    }
}

void spreadItemSpawnHeat(itemHeatMap heatMap, int16_t x, int16_t y) {
    // The cheapest ways first: cells reached at the heat being spread go on a stack and spread
    // it on at once; a door or a secret door waits in the queue at its higher heat. The flood
    // enters a cell only when its way there is hotter than the cell, and those ways stay below
    // UNREACHED_HEAT, so each cell ends with the least heat of its ways that stay below it.
    //
    // The flood runs on a copy of the map with a border at heat 0 round it, column by column, so
    // that a step is a fixed offset and never leaves the map: no way is as cold as the border.
    // What a cell adds to the ways into it, or that none enters it, is worked out the first time
    // a way comes to it.
    constexpr int PADDED_HEIGHT = MAP_HEIGHT + 2;
    constexpr int PADDED_CELLS = (MAP_WIDTH + 2) * PADDED_HEIGHT;
    constexpr int STEPS[4] = {-1, 1, -PADDED_HEIGHT, PADDED_HEIGHT}; // in nbDirs order
    constexpr uint16_t ENTRY_UNKNOWN = UINT16_MAX;
    constexpr uint16_t NO_ENTRY = UINT16_MAX - 1;
    uint16_t heat[PADDED_CELLS];
    uint16_t entry[PADDED_CELLS];
    std::fill(std::begin(entry), std::end(entry), ENTRY_UNKNOWN);
    std::fill(heat, heat + PADDED_HEIGHT, 0);
    std::fill(heat + PADDED_CELLS - PADDED_HEIGHT, heat + PADDED_CELLS, 0);
    for (int i = 0; i < MAP_WIDTH; i++) {
        uint16_t *column = heat + (i + 1) * PADDED_HEIGHT;
        column[0] = column[PADDED_HEIGHT - 1] = 0;
        std::copy(heatMap[i], heatMap[i] + MAP_HEIGHT, column + 1);
    }
    const auto entryOf = [&entry](int cell) {
        if (entry[cell] == ENTRY_UNKNOWN) {
            const int16_t cellX = (int16_t)(cell / PADDED_HEIGHT - 1);
            const int16_t cellY = (int16_t)(cell % PADDED_HEIGHT - 1);
            entry[cell] = heatEnters(cellX, cellY) ? heatAddedBy(cellX, cellY) : NO_ENTRY;
        }
        return entry[cell];
    };

    using waiting = std::pair<uint16_t, uint16_t>; // the heat and the cell
    std::priority_queue<waiting, std::vector<waiting>, std::greater<waiting>> dearer;
    uint16_t stack[MAP_WIDTH * MAP_HEIGHT]; // left uninitialised, filled before it is read
    const int startCell = (x + 1) * PADDED_HEIGHT + (y + 1);
    const uint16_t startHeat = (uint16_t)(5 + heatAddedBy(x, y));
    heat[startCell] = startHeat;
    dearer.push({startHeat, (uint16_t)startCell});
    while (!dearer.empty()) {
        const auto [level, first] = dearer.top();
        dearer.pop();
        if (heat[first] != level) {
            continue; // reached more cheaply since
        }
        int top = 0;
        stack[top++] = first;
        while (top > 0) {
            const int cell = stack[--top];
            for (const int step : STEPS) {
                const int next = cell + step;
                // A cell no hotter than the heat spread cannot take it, whatever its terrain.
                if (heat[next] <= level) {
                    continue;
                }
                const uint16_t added = entryOf(next);
                const int reached = level + added;
                if (added == NO_ENTRY || reached >= heat[next]) {
                    continue;
                }
                heat[next] = (uint16_t)reached;
                if (reached == level) {
                    stack[top++] = (uint16_t)next;
                } else {
                    dearer.push({(uint16_t)reached, (uint16_t)next});
                }
            }
        }
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        const uint16_t *column = heat + (i + 1) * PADDED_HEIGHT + 1;
        std::copy(column, column + MAP_HEIGHT, heatMap[i]);
    }
}

void coolHeatMapAt(itemHeatMap heatMap, int16_t x, int16_t y, int32_t *totalHeat) {
    const uint16_t heat = heatMap[x][y];
    if (heat == 0) {
        return;
    }
    *totalHeat -= heat;
    heatMap[x][y] = 0;
    // Cells around it as attractive as it was lose most of their pull, so items spread out.
    const uint16_t cooled = heat <= 9 ? 1 : heat / 10;
    for (int i = x - 5; i <= x + 5; i++) {
        for (int j = y - 5; j <= y + 5; j++) {
            if (coordinatesAreInMap(i, j) && heatMap[i][j] == heat) {
                heatMap[i][j] = cooled;
                *totalHeat -= heat - cooled;
            }
        }
    }
}

bool getItemSpawnLoc(itemHeatMap heatMap, int16_t *x, int16_t *y, int32_t *totalHeat) {
    if (*totalHeat <= 0) {
        return false;
    }
    int32_t r = rand_range(1, *totalHeat);
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        // No cell of a column whose heat sums to less than what is left of the draw is drawn:
        // the column is passed over whole.
        int32_t columnHeat = 0;
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            columnHeat += heatMap[i][j];
        }
        if (columnHeat < r) {
            r -= columnHeat;
            continue;
        }
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            if (heatMap[i][j] >= r) {
                *x = i;
                *y = j;
                return true;
            }
            r -= heatMap[i][j];
        }
    }
    return false;
}

void populateItems(int16_t upX, int16_t upY) {
    const int16_t depth = tavrin.currentDepth;
    int numberOfItems;
    int numberOfGoldPiles;

    if (depth > AMULET_LEVEL) {
        numberOfItems = depth > LAST_LUMENSTONE_COUNT_DEPTH ? 1 : lumenstoneCounts[depth - 27];
        numberOfGoldPiles = 0;
    } else {
        tavrin.lifePotionWeight += 34;
        tavrin.strengthPotionWeight += 17;
        tavrin.enchantScrollWeight += 30;
        numberOfItems = 3;
        while (rand_percent(60)) {
            numberOfItems++;
        }
        if (depth <= 2) {
            numberOfItems += 2;
        } else if (depth <= 4) {
            numberOfItems += 1;
        }
        numberOfGoldPiles = depth <= 23 ? depth / 4 : 5;
        // The draw comes before the bound test, so a full count still draws once more.
        for (int16_t chance = 60;; chance -= 15) {
            const bool more = rand_percent(chance);
            if (numberOfGoldPiles > 10 || !more) {
                break;
            }
            numberOfGoldPiles++;
        }
        if (depth >= 6) {
            const int32_t due = goldSchedule[depth - 1];
            const int32_t slack = depth - 1;
            if (tavrin.goldPlaced < due + 320 * slack) {
                numberOfGoldPiles += 2;
            } else if (tavrin.goldPlaced > due + 420 * slack) {
                numberOfGoldPiles -= 2;
            }
        }
    }

    itemHeatMap heatMap;
    for (auto &column : heatMap) {
        for (uint16_t &heat : column) {
            heat = UNREACHED_HEAT;
        }
    }
    spreadItemSpawnHeat(heatMap, upX, upY);
    // Rows outer, columns inner: walling a cell changes the arc counts of the cells after it, so
    // the open cells are noted again where a wall goes up.
    connectivitySnapshot openCells;
    int32_t totalHeat = 0;
    for (int16_t j = 0; j < MAP_HEIGHT; j++) {
        for (int16_t i = 0; i < MAP_WIDTH; i++) {
            if (cellHasTerrainFlag(i, j, ITEMLESS_TERRAIN) ||
                (pmap[i][j].cellFlags & HEATLESS_CELLS) || openCells.passableArcCount(i, j) >= 2) {
                heatMap[i][j] = 0;
            } else if (heatMap[i][j] == UNREACHED_HEAT) {
                // Never reached from the stairs: walled up, so no item lands in a sealed pocket.
                heatMap[i][j] = 0;
                pmap[i][j].terrainLayers[LAYER_DUNGEON] = TILE_WALL;
                noteTerrainWrite(i, j);
                openCells.noteCell(i, j);
            }
            totalHeat += heatMap[i][j];
        }
    }

    int16_t depthOffset = 0;
    if (depth >= 3) {
        depthOffset = (int16_t)rand_range(-1, 1);
        depthOffset = (int16_t)(depthOffset + rand_range(-1, 1));
    }

    int16_t x = 0, y = 0;
    for (int i = 0; i < numberOfItems; i++) {
        scrollTable[SCROLL_ENCHANTING].frequency = tavrin.enchantScrollWeight;
        potionTable[POTION_STRENGTH].frequency = tavrin.strengthPotionWeight;
        potionTable[POTION_LIFE].frequency = tavrin.lifePotionWeight;

        uint16_t category;
        int16_t kind = -1;
        const int64_t ration = foodTable[FOOD_RATION].parameter;
        const int64_t foodDue =
            (foodSchedule[depth - 1] + depthOffset * FIXED_ONE) * ration * 45 / 100;
        const int64_t foodGiven = (tavrin.foodNutritionPlaced + ration / 3) * 4 * FIXED_ONE;
        if (foodDue >= foodGiven) {
            if (depth > AMULET_LEVEL) {
                numberOfItems++; // below the amulet the food comes on top of the lumenstones
            }
            category = FOOD;
        } else if (depth > AMULET_LEVEL) {
            category = GEM;
        } else if (tavrin.lifePotionsPlaced * 4 + 3 < depth + depthOffset) {
            category = POTION;
            kind = POTION_LIFE;
        } else {
            category = ALL_ITEMS_BUT_GOLD;
        }

        item *theItem = makeItemInto(initializeItem(), category, kind);
        theItem->depthOfOrigin = depth;

        if (theItem->category == FOOD) {
            tavrin.foodNutritionPlaced += foodTable[theItem->kind].parameter;
        }
        if (theItem->category == FOOD ||
            (theItem->category == POTION && theItem->kind == POTION_STRENGTH)) {
            randomCellWithFewArcs(&x, &y);
        } else if (!getItemSpawnLoc(heatMap, &x, &y, &totalHeat)) {
            // No heat is left: a random floor cell, never the cell of the item before.
            x = y = 0;
        }
        coolHeatMapAt(heatMap, x, y, &totalHeat);

        if (theItem->category == SCROLL && theItem->kind == SCROLL_ENCHANTING) {
            tavrin.enchantScrollWeight -= 50;
        } else if (theItem->category == POTION && theItem->kind == POTION_LIFE) {
            tavrin.lifePotionWeight -= 150;
            tavrin.lifePotionsPlaced++;
        } else if (theItem->category == POTION && theItem->kind == POTION_STRENGTH) {
            tavrin.strengthPotionWeight -= 50;
        }
        placeItem(theItem, x, y);
    }

    for (int i = 0; i < numberOfGoldPiles; i++) {
        item *gold = makeItemInto(initializeItem(), GOLD, -1);
        if (!getItemSpawnLoc(heatMap, &x, &y, &totalHeat)) {
            x = y = 0;
        }
        coolHeatMapAt(heatMap, x, y, &totalHeat);
        placeItem(gold, x, y);
        tavrin.goldPlaced += gold->quantity;
    }

    scrollTable[SCROLL_ENCHANTING].frequency = 0;
    potionTable[POTION_STRENGTH].frequency = 0;
    potionTable[POTION_LIFE].frequency = 0;
}

item *placeItem(item *theItem, int16_t x, int16_t y) {
    if (x < 1 || y < 1) {
        if (!randomMatchingLocation(&x, &y, TILE_FLOOR, TILE_NOTHING, -1)) {
            // The failed search's last cell was never tested.
            if (!findFreeItemCell(&x, &y, false)) {
                x = y = 0;
            }
        }
    }
    if (anotherItemAt(theItem, x, y)) {
        moveToFreeCellNear(&x, &y);
    }
    theItem->location = {x, y};

    removeItemFromChain(theItem, floorItems);
    addItemToChain(theItem, floorItems);

    pmap[x][y].cellFlags |= CELL_HAS_ITEM;
    if ((theItem->flags & ITEM_MAGIC_DETECTED) && itemMagicPolarity(theItem)) {
        pmap[x][y].cellFlags |= CELL_ITEM_DETECTED;
    }
    pressPlateUnder(theItem, x, y);
    return theItem;
}
