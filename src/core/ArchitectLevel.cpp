// The level map's own helpers for the architect: clearing it, stair sites and the random search
// for a cell of given terrain.
#include "Architect.h"

#include "Cells.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"

void clearLevel() {
    noteWholeMapWrite();
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            mapCell &cell = pmap[i][j];
            cell.terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
            cell.terrainLayers[LAYER_LIQUID] = TILE_NOTHING;
            cell.terrainLayers[LAYER_GAS] = TILE_NOTHING;
            cell.terrainLayers[LAYER_SURFACE] = TILE_NOTHING;
            cell.machineId = 0;
            cell.cellFlags = 0;
            cell.gasVolume = 0;
            cell.memoryTerrain = 0;
            cell.memoryCellFlags = 0;
            cell.memoryTerrainFlags = TERRAIN_BLOCKS_ALL; // remembered as solid rock
            cell.memoryMechanismFlags = 0;
            cell.memoryItemCategory = 0;
            cell.memoryItemKind = 0;
            cell.memoryItemQuantity = 0;
            cell.memoryItemDepth = 0;
            // The remembered appearance and the fire exposure count are left as they are.
        }
    }
}

void copyDungeonGridToMap(grid map) {
    noteWholeMapWrite();
    // Column by column. Every doorway draws its 60% chance, also at the deepest depth, where it
    // always becomes floor: recordings depend on the draw.
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] == 1) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
            } else if (map[x][y] == 2) {
                const bool door = rand_percent(60);
                pmap[x][y].terrainLayers[LAYER_DUNGEON] =
                    door && tavrin.currentDepth < DEEPEST_LEVEL ? TILE_DOOR : TILE_FLOOR;
            }
        }
    }
}

bool validStairLoc(int16_t x, int16_t y) {
    if (x < 1 || x > MAP_WIDTH - 2 || y < 1 || y > MAP_HEIGHT - 2 ||
        pmap[x][y].terrainLayers[LAYER_DUNGEON] != TILE_WALL) {
        return false;
    }
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        if (pmap[x + nbDirs[dir][0]][y + nbDirs[dir][1]].cellFlags & CELL_MACHINE_MASK) {
            return false;
        }
    }

    int blockedCount = 0;
    int openDir = NO_DIRECTION;
    for (int dir = 0; dir < 4; dir++) {
        if (cellHasTerrainFlag(x + nbDirs[dir][0], y + nbDirs[dir][1], TERRAIN_BLOCKS_MOVEMENT)) {
            blockedCount++;
        } else {
            openDir = dir;
        }
    }
    if (blockedCount != 3) {
        return false;
    }

    const int dx = nbDirs[openDir][0];
    const int dy = nbDirs[openDir][1];
    const int16_t frontX = (int16_t)(x + dx);
    const int16_t frontY = (int16_t)(y + dy);
    if (cellHasTerrainFlag(frontX, frontY, TERRAIN_PATH_BLOCKING) ||
        passableArcCount(frontX, frontY) > 1) {
        return false;
    }
    // Both cells diagonally behind the wall must be solid.
    return cellHasTerrainFlag(x - dx + dy, y - dy + dx, TERRAIN_BLOCKS_MOVEMENT) &&
           cellHasTerrainFlag(x - dx - dy, y - dy - dx, TERRAIN_BLOCKS_MOVEMENT);
}

void prepareForStairs(int16_t x, int16_t y, charGrid validGrid) {
    for (int dir = 0; dir < 4; dir++) {
        const int dx = nbDirs[dir][0];
        const int dy = nbDirs[dir][1];
        if (!coordinatesAreInMap(x + dx, y + dy) ||
            cellHasTerrainFlag(x + dx, y + dy, TERRAIN_BLOCKS_MOVEMENT)) {
            continue;
        }
        // Torches flank the stairs, on the two cells beside them across the open side.
        if (coordinatesAreInMap(x - dy, y - dx)) {
            pmap[x - dy][y - dx].terrainLayers[LAYER_DUNGEON] = TILE_TORCH_WALL;
            noteTerrainWrite(x - dy, y - dx);
        }
        if (coordinatesAreInMap(x + dy, y + dx)) {
            pmap[x + dy][y + dx].terrainLayers[LAYER_DUNGEON] = TILE_TORCH_WALL;
            noteTerrainWrite(x + dy, y + dx);
        }
        break;
    }
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int newX = x + nbDirs[dir][0];
        const int newY = y + nbDirs[dir][1];
        if (!coordinatesAreInMap(newX, newY)) {
            continue;
        }
        if (pmap[newX][newY].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE) {
            pmap[newX][newY].terrainLayers[LAYER_DUNGEON] = TILE_WALL;
            noteTerrainWrite(newX, newY);
        }
        if (cellHasTerrainFlag(newX, newY, TERRAIN_BLOCKS_MOVEMENT)) {
            pmap[newX][newY].cellFlags |= CELL_INDESTRUCTIBLE;
        }
    }
    // The box reaches one cell further before the stairs than after them.
    const int left = x - 5 < 0 ? 0 : x - 5;
    const int right = x + 5 > MAP_WIDTH ? MAP_WIDTH : x + 5;
    const int top = y - 5 < 0 ? 0 : y - 5;
    const int bottom = y + 5 > MAP_HEIGHT ? MAP_HEIGHT : y + 5;
    for (int i = left; i < right; i++) {
        for (int j = top; j < bottom; j++) {
            validGrid[i][j] = 0;
        }
    }
}

namespace {

bool cellMatches(int x, int y, int16_t dungeonTile, int16_t liquidTile, int16_t anyLayerTile) {
    constexpr uint32_t occupied =
        CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM | CELL_HAS_STAIRS | CELL_MACHINE_MASK;
    const mapCell &cell = pmap[x][y];
    if (cell.cellFlags & occupied) {
        return false;
    }
    if (anyLayerTile >= 0) {
        return cellHasTerrainType(x, y, anyLayerTile);
    }
    if (dungeonTile >= 0 && cell.terrainLayers[LAYER_DUNGEON] != dungeonTile) {
        return false;
    }
    if (liquidTile >= 0 && cell.terrainLayers[LAYER_LIQUID] != liquidTile) {
        return false;
    }
    // A wanted tile that itself blocks items may be found; otherwise the cell must take items.
    // With no dungeon tile wanted (-1) there is no tile to ask.
    if (dungeonTile >= 0 && (tileCatalog[dungeonTile].terrainFlags & TERRAIN_BLOCKS_ITEMS)) {
        return true;
    }
    return !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_ITEMS);
}

} // namespace

bool randomMatchingLocation(int16_t *x, int16_t *y, int16_t dungeonTile, int16_t liquidTile,
                            int16_t anyLayerTile) {
    // The 500th pair is drawn and never tested: a failed search makes exactly 1000 draws, and
    // recordings depend on it. Testing a cell draws nothing, so the stream is held throughout.
    heldGameplayStream draws;
    return draws.drawCellsUntil(
        MAP_WIDTH, MAP_HEIGHT, 500, x, y, [&](int16_t cellX, int16_t cellY) {
            return cellMatches(cellX, cellY, dungeonTile, liquidTile, anyLayerTile);
        });
}

namespace {

// Terrain and cells that the fallback stair search refuses.
constexpr uint32_t STAIRS_FORBIDDEN_TERRAIN = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS |
                                              TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                              TERRAIN_DEEP_WATER | TERRAIN_TRAP;
constexpr uint32_t STAIRS_FORBIDDEN_CELLS =
    CELL_MACHINE_MASK | CELL_HAS_STAIRS | CELL_HAS_ITEM | CELL_HAS_MONSTER;

// The stair sites of a level, each cell worked out by validStairLoc only when a search reaches it.
// A cell's answer reads only the cells within two of it, and readying a site for stairs (and
// laying the stairs there) writes only cells within one of the site: only cells within three of
// the site can answer otherwise afterwards, and all of them lie inside the box that
// prepareForStairs blanks, which is worked out before it is blanked. So the searches find what
// they would with every cell worked out at once before the first stairs.
class stairSites {
public:
    // Works out the rings around (x, y) up to the first that holds a site, or all of them: the
    // ring search stops at that ring.
    void settleRingsNear(int x, int y) {
        for (int k = 0; k < MAP_WIDTH; k++) {
            bool ringHoldsSite = false;
            for (int i = x - k; i <= x + k; i++) {
                const int step = i == x - k || i == x + k || k == 0 ? 1 : 2 * k;
                for (int j = y - k; j <= y + k; j += step) {
                    ringHoldsSite = settle(i, j) || ringHoldsSite;
                }
            }
            if (ringHoldsSite) {
                return;
            }
        }
    }

    // Works out every cell within k of (x, y).
    void settleBox(int x, int y, int k) {
        for (int i = x - k; i <= x + k; i++) {
            for (int j = y - k; j <= y + k; j++) {
                settle(i, j);
            }
        }
    }

    charGrid valid = {};

private:
    // Whether the cell is a site; false off the map.
    bool settle(int x, int y) {
        if (!coordinatesAreInMap(x, y)) {
            return false;
        }
        if (!known[x][y]) {
            known[x][y] = 1;
            valid[x][y] = validStairLoc((int16_t)x, (int16_t)y);
        }
        return valid[x][y] != 0;
    }

    charGrid known = {};
};

// Every cell that prepareForStairs blanks lies within this many of the site.
constexpr int STAIRS_BOX_REACH = 5;

// A stair site near the wanted cell: the nearest valid one, readied for stairs, or else the
// nearest free ordinary cell, left as it is. Never fails: with no cell at all on the map, the
// wanted cell itself.
position placeStairsNear(position wanted, stairSites *sites) {
    position loc;
    sites->settleRingsNear(wanted.x, wanted.y);
    if (getQualifyingGridLocNear(&loc, wanted.x, wanted.y, sites->valid, false)) {
        sites->settleBox(loc.x, loc.y, STAIRS_BOX_REACH);
        prepareForStairs(loc.x, loc.y, sites->valid);
        return loc;
    }
    if (getQualifyingLocNear(&loc, wanted.x, wanted.y, false, nullptr, STAIRS_FORBIDDEN_TERRAIN,
                             STAIRS_FORBIDDEN_CELLS, true, false)) {
        return loc;
    }
    return wanted;
}

void setStairsTile(position loc, int32_t tile) {
    pmap[loc.x][loc.y].terrainLayers[LAYER_DUNGEON] = tile;
    pmap[loc.x][loc.y].terrainLayers[LAYER_LIQUID] = TILE_NOTHING;
    pmap[loc.x][loc.y].terrainLayers[LAYER_SURFACE] = TILE_NOTHING;
    noteTerrainWrite(loc.x, loc.y);
}

} // namespace

void placeStairs() {
    const int16_t depth = tavrin.currentDepth;
    levelRecord &level = levels[depth - 1];

    stairSites sites;
    // The down stairs first: their box keeps the up stairs away.
    const position downLoc = placeStairsNear(level.downStairsLocation, &sites);
    setStairsTile(downLoc, depth == DEEPEST_LEVEL ? TILE_PORTAL : TILE_DOWN_STAIRS);
    if (depth < LEVEL_RECORD_COUNT && !levels[depth].wasVisited) {
        levels[depth].upStairsLocation = downLoc;
    }
    level.downStairsLocation = downLoc;

    const position upLoc = placeStairsNear(level.upStairsLocation, &sites);
    setStairsTile(upLoc, depth == 1 ? TILE_DUNGEON_EXIT : TILE_UP_STAIRS);
    level.upStairsLocation = upLoc;

    tavrin.downStairsLocation = downLoc;
    tavrin.upStairsLocation = upLoc;
    pmap[downLoc.x][downLoc.y].cellFlags |= CELL_HAS_STAIRS;
    pmap[upLoc.x][upLoc.y].cellFlags |= CELL_HAS_STAIRS;
}
