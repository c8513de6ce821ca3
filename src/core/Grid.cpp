// Map-sized grids of 16-bit values: filling, set operations, random picks, region labels and
// cellular-automaton blobs. The grids read from the level's terrain are in GridTerrain.cpp.
#include "Grid.h"

#include "Cells.h"
#include "Math.h"

// Every whole-grid scan below runs x outside and y inside: random picks and region labels
// depend on that order.

grid allocGrid() {
    int16_t **columns = new int16_t *[MAP_WIDTH];
    int16_t *block = new int16_t[MAP_WIDTH * MAP_HEIGHT];
    for (int x = 0; x < MAP_WIDTH; x++) {
        columns[x] = block + x * MAP_HEIGHT;
    }
    return columns;
}

void freeGrid(grid map) {
    if (map == nullptr) {
        return;
    }
    delete[] map[0];
    delete[] map;
}

void fillGrid(grid map, int16_t value) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            map[x][y] = value;
        }
    }
}

void copyGrid(grid to, grid from) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            to[x][y] = from[x][y];
        }
    }
}

void findReplaceGrid(grid map, int16_t min, int16_t max, int16_t fillValue) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] >= min && map[x][y] <= max) {
                map[x][y] = fillValue;
            }
        }
    }
}

static int16_t floodFillFrom(grid map, int x, int y, int16_t min, int16_t max, int16_t fillValue) {
    map[x][y] = fillValue;
    int16_t count = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int newX = x + nbDirs[dir][0];
        const int newY = y + nbDirs[dir][1];
        if (coordinatesAreInMap(newX, newY) && map[newX][newY] >= min && map[newX][newY] <= max) {
            count += floodFillFrom(map, newX, newY, min, max, fillValue);
        }
    }
    return count;
}

int16_t floodFillGrid(grid map, int16_t x, int16_t y, int16_t min, int16_t max, int16_t fillValue) {
    if (fillValue >= min && fillValue <= max) {
        return 0; // the fill would never end
    }
    return floodFillFrom(map, x, y, min, max, fillValue);
}

uint16_t fillContiguousRegion(grid map, int16_t x, int16_t y, int16_t value) {
    map[x][y] = value;
    uint16_t count = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int newX = x + nbDirs[dir][0];
        const int newY = y + nbDirs[dir][1];
        if (!coordinatesAreInMap(newX, newY)) {
            break; // gives up on the remaining directions: every seed's level shapes rely on it
        }
        if (map[newX][newY] == 1) {
            count += fillContiguousRegion(map, newX, newY, value);
        }
    }
    return count;
}

void drawRectangleOnGrid(grid map, int16_t x, int16_t y, int16_t width, int16_t height,
                         int16_t value) {
    // Clipped to the grid: a rectangle that reaches past the map must not write past it.
    const int left = x < 0 ? 0 : x;
    const int top = y < 0 ? 0 : y;
    const int right = x + width > MAP_WIDTH ? MAP_WIDTH : x + width;
    const int bottom = y + height > MAP_HEIGHT ? MAP_HEIGHT : y + height;
    for (int i = left; i < right; i++) {
        for (int j = top; j < bottom; j++) {
            map[i][j] = value;
        }
    }
}

void drawCircleOnGrid(grid map, int16_t x, int16_t y, int16_t radius, int16_t value) {
    for (int i = x - radius; i <= x + radius; i++) {
        for (int j = y - radius; j <= y + radius; j++) {
            if (coordinatesAreInMap(i, j) &&
                (i - x) * (i - x) + (j - y) * (j - y) < radius * (radius + 1)) {
                map[i][j] = value;
            }
        }
    }
}

void intersectGrids(grid a, grid b) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            a[x][y] = (a[x][y] && b[x][y]) ? 1 : 0;
        }
    }
}

void uniteGrids(grid a, grid b) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!a[x][y] && b[x][y]) {
                a[x][y] = b[x][y];
            }
        }
    }
}

void invertGrid(grid map) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            map[x][y] = map[x][y] ? 0 : 1;
        }
    }
}

int16_t validLocationCount(grid map, int16_t value) {
    int16_t count = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] == value) {
                count++;
            }
        }
    }
    return count;
}

int16_t leastPositiveValueInGrid(grid map) {
    int16_t least = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] > 0 && (least == 0 || map[x][y] < least)) {
                least = map[x][y];
            }
        }
    }
    return least;
}

// The index-th cell (from 0) equal to value in scan order; (-1, -1) past the last one.
static void nthLocationWithValue(grid map, int16_t *x, int16_t *y, int16_t value, int index) {
    for (int i = 0; i < MAP_WIDTH; i++) {
        for (int j = 0; j < MAP_HEIGHT; j++) {
            if (map[i][j] == value && index-- == 0) {
                *x = (int16_t)i;
                *y = (int16_t)j;
                return;
            }
        }
    }
    *x = *y = -1;
}

void randomLocationInGrid(grid map, int16_t *x, int16_t *y, int16_t value) {
    const int16_t count = validLocationCount(map, value);
    if (count == 0) {
        *x = *y = -1;
        return;
    }
    nthLocationWithValue(map, x, y, value, rand_range(0, count - 1));
}

void randomLeastPositiveLocationInGrid(grid map, int16_t *x, int16_t *y, bool deterministic) {
    const int16_t target = leastPositiveValueInGrid(map);
    if (target == 0) {
        *x = *y = -1;
        return;
    }
    const int16_t count = validLocationCount(map, target);
    const int index = deterministic ? count / 2 : rand_range(0, count - 1);
    nthLocationWithValue(map, x, y, target, index);
}

void cellularAutomataRound(grid map, const char *birthRule, const char *survivalRule) {
    // When a dead cell with no live neighbour stays dead, only the box of live cells grown by
    // one can change: the round looks at that box alone. Blobs for caves and lakes grow in a
    // corner of the map, so this saves most of the work without changing a cell.
    int minX = 0, maxX = MAP_WIDTH - 1, minY = 0, maxY = MAP_HEIGHT - 1;
    if (birthRule[0] != 't') {
        minX = MAP_WIDTH, maxX = -1, minY = MAP_HEIGHT, maxY = -1;
        for (int x = 0; x < MAP_WIDTH; x++) {
            const int16_t *column = map[x];
            int16_t anyAlive = 0; // a whole column at once: most are empty
            for (int y = 0; y < MAP_HEIGHT; y++) {
                anyAlive |= column[y];
            }
            if (!anyAlive) {
                continue;
            }
            int top = 0;
            while (!column[top]) {
                top++;
            }
            int bottom = MAP_HEIGHT - 1;
            while (!column[bottom]) {
                bottom--;
            }
            minX = x < minX ? x : minX;
            maxX = x;
            minY = top < minY ? top : minY;
            maxY = bottom > maxY ? bottom : maxY;
        }
        if (maxX < 0) {
            return; // nothing alive, and nothing is born
        }
        minX = minX > 0 ? minX - 1 : 0;
        minY = minY > 0 ? minY - 1 : 0;
        maxX = maxX < MAP_WIDTH - 1 ? maxX + 1 : MAP_WIDTH - 1;
        maxY = maxY < MAP_HEIGHT - 1 ? maxY + 1 : MAP_HEIGHT - 1;
    }

    // The cells with a border of dead cells round the map, so that no count leaves it.
    int8_t live[MAP_WIDTH + 2][MAP_HEIGHT + 2];
    for (int x = minX; x <= maxX + 2; x++) {
        live[x][minY] = live[x][maxY + 2] = 0;
    }
    for (int y = minY; y <= maxY + 2; y++) {
        live[minX][y] = live[maxX + 2][y] = 0;
    }
    for (int x = minX; x <= maxX; x++) {
        for (int y = minY; y <= maxY; y++) {
            live[x + 1][y + 1] = map[x][y] != 0;
        }
    }
    // The rules as tables (a rule shorter than nine letters says 'f' for the rest), and the live
    // neighbours of a column's cells counted together before the rules are applied.
    bool born[9] = {};
    bool survives[9] = {};
    for (int n = 0; n < 9 && birthRule[n]; n++) {
        born[n] = birthRule[n] == 't';
    }
    for (int n = 0; n < 9 && survivalRule[n]; n++) {
        survives[n] = survivalRule[n] == 't';
    }
    for (int x = minX; x <= maxX; x++) {
        const int8_t *left = live[x];
        const int8_t *middle = live[x + 1];
        const int8_t *right = live[x + 2];
        int8_t neighbours[MAP_HEIGHT];
        for (int y = minY; y <= maxY; y++) {
            neighbours[y] = (int8_t)(left[y] + left[y + 1] + left[y + 2] + middle[y] +
                                     middle[y + 2] + right[y] + right[y + 1] + right[y + 2]);
        }
        int16_t *column = map[x];
        for (int y = minY; y <= maxY; y++) {
            if (!middle[y + 1]) {
                column[y] = born[neighbours[y]];
            } else if (!survives[neighbours[y]]) {
                column[y] = 0;
            }
        }
    }
}

bool createBlobOnGrid(grid map, int16_t *retMinX, int16_t *retMinY, int16_t *retWidth,
                      int16_t *retHeight, int16_t roundCount, int16_t minBlobWidth,
                      int16_t minBlobHeight, int16_t maxBlobWidth, int16_t maxBlobHeight,
                      int16_t percentSeeded, const char *birthRule, const char *survivalRule) {
    // A rectangle larger than the map would be seeded past its end.
    if (maxBlobWidth > MAP_WIDTH) {
        maxBlobWidth = MAP_WIDTH;
    }
    if (maxBlobHeight > MAP_HEIGHT) {
        maxBlobHeight = MAP_HEIGHT;
    }
    *retMinX = *retMinY = *retWidth = *retHeight = 0;
    fillGrid(map, 0);
    if (minBlobWidth > maxBlobWidth || minBlobHeight > maxBlobHeight) {
        return false; // no blob fits: every attempt would fail
    }

    for (int attempt = 0; attempt < BLOB_ATTEMPT_LIMIT; attempt++) {
        fillGrid(map, 0);
        {
            heldGameplayStream draws; // a draw for every seeded cell, and nothing else
            for (int x = 0; x < maxBlobWidth; x++) {
                for (int y = 0; y < maxBlobHeight; y++) {
                    map[x][y] = draws.percent(percentSeeded) ? 1 : 0;
                }
            }
        }
        for (int round = 0; round < roundCount; round++) {
            cellularAutomataRound(map, birthRule, survivalRule);
        }

        // The columns that hold a live cell: the blobs lie within them, every other cell is 0.
        int firstColumn = MAP_WIDTH, lastColumn = -1;
        for (int x = 0; x < MAP_WIDTH; x++) {
            int16_t anyAlive = 0;
            for (int y = 0; y < MAP_HEIGHT; y++) {
                anyAlive |= map[x][y];
            }
            if (anyAlive) {
                firstColumn = x < firstColumn ? x : firstColumn;
                lastColumn = x;
            }
        }

        int16_t topLabel = 0;
        int topSize = 0;
        int16_t label = 2;
        for (int x = firstColumn; x <= lastColumn; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (map[x][y] == 1) {
                    const int size = fillContiguousRegion(map, x, y, label);
                    if (size > topSize) {
                        topSize = size;
                        topLabel = label;
                    }
                    label++;
                }
            }
        }
        if (topLabel == 0) {
            continue;
        }

        int minX = maxBlobWidth, maxX = 0, minY = maxBlobHeight, maxY = 0;
        for (int x = firstColumn; x <= lastColumn; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (map[x][y] == topLabel) {
                    minX = x < minX ? x : minX;
                    maxX = x > maxX ? x : maxX;
                    minY = y < minY ? y : minY;
                    maxY = y > maxY ? y : maxY;
                }
            }
        }
        const int width = maxX - minX + 1;
        const int height = maxY - minY + 1;
        if (width < minBlobWidth || height < minBlobHeight) {
            continue;
        }

        for (int x = firstColumn; x <= lastColumn; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                map[x][y] = map[x][y] == topLabel ? 1 : 0;
            }
        }
        *retMinX = (int16_t)minX;
        *retMinY = (int16_t)minY;
        *retWidth = (int16_t)width;
        *retHeight = (int16_t)height;
        return true;
    }
    fillGrid(map, 0);
    return false;
}
