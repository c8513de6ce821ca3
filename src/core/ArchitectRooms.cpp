// Rooms and corridors: the room designers, door sites, corridors and the attaching of rooms that
// carves a level's rooms into its dungeon grid.
#include <algorithm>
#include <bit>

#include "Architect.h"

#include "Cells.h"
#include "Grid.h"
#include "Math.h"

// Every random choice here comes from the gameplay stream. Draws that feed one shape are made
// one statement at a time, in the order written: recordings depend on it.

namespace {

constexpr int16_t ROOM_CENTER_X = MAP_WIDTH / 2;  // 39
constexpr int16_t ROOM_CENTER_Y = MAP_HEIGHT / 2; // 14
constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;

int16_t maxOf(int a, int b) {
    return (int16_t)(a > b ? a : b);
}

int16_t minOf(int a, int b) {
    return (int16_t)(a < b ? a : b);
}

// The room types in the order of a profile's weights.
enum roomTypes : int16_t {
    ROOM_CROSS = 0,
    ROOM_SYMMETRICAL_CROSS = 1,
    ROOM_SMALL = 2,
    ROOM_CIRCULAR = 3,
    ROOM_CHUNKY = 4,
    ROOM_CAVE = 5,
    ROOM_CAVERN = 6,
    ROOM_ENTRANCE = 7,
};

} // namespace

void adjustDungeonProfileForDepth(dungeonProfile *profile) {
    const int descent = (tavrin.currentDepth - 1) * 4;
    if (descent <= 100) {
        const int remaining = 100 - descent;
        profile->roomWeights[ROOM_CROSS] += remaining / 5;
        profile->roomWeights[ROOM_SYMMETRICAL_CROSS] += remaining / 10;
        profile->roomWeights[ROOM_CIRCULAR] += remaining * 7 / 100;
        profile->roomWeights[ROOM_CAVE] += descent / 10;
        profile->hallwayChance += remaining * 80 / 100;
    } else {
        profile->roomWeights[ROOM_CAVE] += 10;
    }
}

void adjustDungeonFirstRoomProfileForDepth(dungeonProfile *profile) {
    const int descent = (tavrin.currentDepth - 1) * 4;
    if (tavrin.currentDepth == 1) {
        for (int type = 0; type < ROOM_TYPE_COUNT; type++) {
            profile->roomWeights[type] = 0;
        }
        profile->roomWeights[ROOM_ENTRANCE] = 1;
    } else if (descent <= 100) {
        profile->roomWeights[ROOM_CAVERN] += (tavrin.currentDepth - 1) * 2;
    } else {
        profile->roomWeights[ROOM_CAVERN] += 50;
    }
}

namespace {

// insertRoomAt with the room's cells given as columns of bits, none outside columns first to last.
void insertRoomColumnsAt(grid dungeonGrid, const cellColumns &room, int first, int last,
                         int offsetX, int offsetY, int startX, int startY) {
    // The cells that the copy may enter, on the dungeon grid: room cells on the grid, shifted
    // onto a cell of the map that holds 0. Once entered a cell holds 1 and is not entered again,
    // so the cells copied are those joined to the first through such cells, in any order.
    cellColumns within, copied;
    const int from = std::max(first + offsetX, 0);
    const int to = std::min(last + offsetX, MAP_WIDTH - 1);
    if (offsetY > -MAP_HEIGHT && offsetY < MAP_HEIGHT) {
        for (int column = from; column <= to; column++) {
            const uint32_t bits = room.column[column - offsetX];
            if (bits == 0) {
                continue;
            }
            const uint32_t shifted =
                (offsetY >= 0 ? bits << offsetY : bits >> -offsetY) & COLUMN_BITS;
            within.column[column] = shifted & ~nonZeroCells(dungeonGrid[column]);
        }
    }
    within.column[startX] |= 1u << startY;
    copied.column[startX] = 1u << startY;
    floodCellColumns(within, &copied);
    // Only the room's columns and the first cell's hold copied cells.
    for (int column = std::min(from, startX); column <= std::max(to, startX); column++) {
        for (uint32_t bits = copied.column[column]; bits; bits &= bits - 1) {
            dungeonGrid[column][std::countr_zero(bits)] = 1;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The designers. Each clears the grid and draws one room of 1s around the middle of it.

void designCrossRoom(grid map) {
    fillGrid(map, 0);
    const int16_t roomWidth = (int16_t)rand_range(3, 12);
    const int16_t roomX = (int16_t)rand_range(maxOf(0, 40 - roomWidth), 39);
    const int16_t roomWidth2 = (int16_t)rand_range(4, 20);
    const int16_t shiftA = (int16_t)rand_range(0, 2);
    const int16_t shiftB = (int16_t)rand_range(0, 2);
    const int16_t roomHeight = (int16_t)rand_range(3, 7);
    const int16_t roomHeight2 = (int16_t)rand_range(2, 5);
    const int16_t raiseA = (int16_t)rand_range(0, 2);
    const int16_t raiseB = (int16_t)rand_range(0, 1);

    drawRectangleOnGrid(map, (int16_t)(roomX - 5), (int16_t)(19 - roomHeight), roomWidth,
                        roomHeight, 1);
    drawRectangleOnGrid(
        map, (int16_t)(roomX - 8 + shiftA + shiftB + roomWidth / 2 - roomWidth2 / 2),
        (int16_t)(19 - (raiseA + raiseB) - roomHeight2), roomWidth2, roomHeight2, 1);
}

void designSymmetricalCrossRoom(grid map) {
    fillGrid(map, 0);
    const int16_t majorWidth = (int16_t)rand_range(4, 8);
    const int16_t majorHeight = (int16_t)rand_range(4, 5);
    int16_t minorWidth = (int16_t)rand_range(3, 4);
    if (majorHeight % 2 == 0) {
        minorWidth--;
    }
    const int16_t minorHeight = (int16_t)(majorWidth % 2 + 2);

    drawRectangleOnGrid(map, (int16_t)((MAP_WIDTH - majorWidth) / 2), 13, majorWidth, minorHeight,
                        1);
    drawRectangleOnGrid(map, (int16_t)((MAP_WIDTH - minorWidth) / 2),
                        (int16_t)((MAP_HEIGHT - majorHeight) / 2), minorWidth, majorHeight, 1);
}

void designSmallRoom(grid map) {
    fillGrid(map, 0);
    const int16_t width = (int16_t)rand_range(3, 6);
    const int16_t height = (int16_t)rand_range(2, 4);
    drawRectangleOnGrid(map, (int16_t)((MAP_WIDTH - width) / 2),
                        (int16_t)((MAP_HEIGHT - height) / 2), width, height, 1);
}

void designCircularRoom(grid map) {
    fillGrid(map, 0);
    int16_t radius;
    if (rand_percent(5)) {
        radius = (int16_t)rand_range(4, 10);
    } else {
        radius = (int16_t)rand_range(2, 4);
    }
    drawCircleOnGrid(map, ROOM_CENTER_X, ROOM_CENTER_Y, radius, 1);
    // The 50% draw is made only for a radius above 6.
    if (radius > 6 && rand_percent(50)) {
        drawCircleOnGrid(map, ROOM_CENTER_X, ROOM_CENTER_Y, (int16_t)rand_range(3, radius - 3), 0);
    }
}

void designChunkyRoom(grid map) {
    fillGrid(map, 0);
    const int16_t chunkCount = (int16_t)rand_range(2, 8);
    drawCircleOnGrid(map, ROOM_CENTER_X, ROOM_CENTER_Y, 2, 1);
    int16_t minX = ROOM_CENTER_X - 3;
    int16_t maxX = ROOM_CENTER_X + 3;
    int16_t minY = ROOM_CENTER_Y - 3;
    int16_t maxY = ROOM_CENTER_Y + 3;

    for (int i = 0; i < chunkCount;) {
        const int16_t x = (int16_t)rand_range(minX, maxX);
        const int16_t y = (int16_t)rand_range(minY, maxY);
        if (map[x][y] == 0) {
            continue; // only a cell of the room grows it: draw another
        }
        drawCircleOnGrid(map, x, y, 2, 1);
        i++;
        minX = maxOf(1, minOf(minX, x - 3));
        maxX = minOf(MAP_WIDTH - 2, maxOf(maxX, x + 3));
        minY = maxOf(1, minOf(minY, y - 3));
        maxY = minOf(MAP_HEIGHT - 2, maxOf(maxY, y + 3));
    }
}

void designCavern(grid map, int16_t minWidth, int16_t maxWidth, int16_t minHeight,
                  int16_t maxHeight) {
    fillGrid(map, 0);
    grid blobGrid = allocGrid();
    int16_t blobX, blobY, blobWide, blobHigh;
    createBlobOnGrid(blobGrid, &blobX, &blobY, &blobWide, &blobHigh, 5, minWidth, minHeight,
                     maxWidth, maxHeight, 55, "ffffffttt", "ffffttttt");

    // The copy is flooded from one column and one row beyond the first blob cell, not from the
    // cell itself: cave shapes depend on it. The blob's cells lie in its box's columns.
    cellColumns blob;
    int first = -1;
    for (int x = blobX; x < blobX + blobWide; x++) {
        blob.column[x] = nonZeroCells(blobGrid[x]);
        first = first < 0 && blob.column[x] ? x : first;
    }
    freeGrid(blobGrid);
    if (first < 0) {
        return;
    }
    const int offsetX = (MAP_WIDTH - blobWide) / 2 - blobX;
    const int offsetY = (MAP_HEIGHT - blobHigh) / 2 - blobY;
    const int startX = first + 1 + offsetX;
    const int startY = std::countr_zero(blob.column[first]) + 1 + offsetY;
    if (coordinatesAreInMap(startX, startY)) {
        insertRoomColumnsAt(map, blob, blobX, blobX + blobWide - 1, offsetX, offsetY, startX,
                            startY);
    }
}

void designEntranceRoom(grid map) {
    fillGrid(map, 0);
    drawRectangleOnGrid(map, 34, 17, 8, 10, 1);
    drawRectangleOnGrid(map, 28, 22, 20, 5, 1);
}

void designRandomRoom(grid map, bool attachHallway, position doorSites[4],
                      const int16_t roomWeights[ROOM_TYPE_COUNT]) {
    int sum = 0;
    for (int type = 0; type < ROOM_TYPE_COUNT; type++) {
        sum += roomWeights[type];
    }
    int left = rand_range(0, sum - 1);
    int roomType = 0;
    while (roomType < ROOM_TYPE_COUNT && roomWeights[roomType] <= left) {
        left -= roomWeights[roomType];
        roomType++;
    }

    switch (roomType) {
    case ROOM_CROSS:
        designCrossRoom(map);
        break;
    case ROOM_SYMMETRICAL_CROSS:
        designSymmetricalCrossRoom(map);
        break;
    case ROOM_SMALL:
        designSmallRoom(map);
        break;
    case ROOM_CIRCULAR:
        designCircularRoom(map);
        break;
    case ROOM_CHUNKY:
        designChunkyRoom(map);
        break;
    case ROOM_CAVE:
        switch (rand_range(0, 2)) {
        case 0:
            designCavern(map, 3, 12, 4, 8); // a small cave
            break;
        case 1:
            designCavern(map, 3, 12, 15, 27); // a tall, narrow one
            break;
        default:
            designCavern(map, 20, 27, 4, 8); // a wide, low one
            break;
        }
        break;
    case ROOM_CAVERN:
        designCavern(map, 50, 77, 20, 27);
        break;
    case ROOM_ENTRANCE:
        designEntranceRoom(map);
        break;
    default:
        fillGrid(map, 0); // every weight 0: no room
        break;
    }

    if (doorSites) {
        chooseRandomDoorSites(map, doorSites);
        if (attachHallway) {
            rand_range(0, 3); // drawn and dropped; recordings depend on the draw
            attachHallwayTo(map, doorSites);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Door sites and corridors

namespace {

// directionOfDoorSite, kept inline: every room designed asks it of every cell.
inline int16_t doorSiteDirection(grid map, int x, int y) {
    if (map[x][y] != 0) {
        return NO_DIRECTION;
    }
    int16_t solution = NO_DIRECTION;
    for (int16_t dir = 0; dir < 4; dir++) {
        const int behindX = x - nbDirs[dir][0];
        const int behindY = y - nbDirs[dir][1];
        const int frontX = x + nbDirs[dir][0];
        const int frontY = y + nbDirs[dir][1];
        if (coordinatesAreInMap(behindX, behindY) && coordinatesAreInMap(frontX, frontY) &&
            map[behindX][behindY] == 1) {
            if (solution != NO_DIRECTION) {
                return NO_DIRECTION; // floor on two sides: no door site
            }
            solution = dir;
        }
    }
    return solution;
}

// The door sites of column x by the way each would face, as directionOfDoorSite finds them: a
// cell of rock with floor (a cell equal to 1) on exactly one side, the cell behind the site, and
// the cells behind and in front of it on the map.
struct doorSiteColumn {
    uint32_t facing[4];
    uint32_t any() const { return facing[UP] | facing[DOWN] | facing[LEFT] | facing[RIGHT]; }
    int directionAt(int y) const {
        for (int dir = 0; dir < 4; dir++) {
            if (facing[dir] >> y & 1) {
                return dir;
            }
        }
        return NO_DIRECTION;
    }
};

doorSiteColumn doorSitesOfColumn(int x, const cellColumns &floors, uint32_t filledCells) {
    const bool inner = x > 0 && x < MAP_WIDTH - 1;
    uint32_t behind[4];
    behind[UP] = (floors.column[x] >> 1) & ~1u;                  // floor below, a row above
    behind[DOWN] = (floors.column[x] << 1) & (COLUMN_BITS >> 1); // floor above, a row below
    behind[LEFT] = inner ? floors.column[x + 1] : 0;
    behind[RIGHT] = inner ? floors.column[x - 1] : 0;
    const uint32_t twoOrMore = (behind[UP] & (behind[DOWN] | behind[LEFT] | behind[RIGHT])) |
                               (behind[DOWN] & (behind[LEFT] | behind[RIGHT])) |
                               (behind[LEFT] & behind[RIGHT]);
    const uint32_t rock = ~filledCells & ~twoOrMore & COLUMN_BITS;
    doorSiteColumn sites;
    for (int dir = 0; dir < 4; dir++) {
        sites.facing[dir] = behind[dir] & rock;
    }
    return sites;
}

} // namespace

int16_t directionOfDoorSite(grid map, int16_t x, int16_t y) {
    return doorSiteDirection(map, x, y);
}

void chooseRandomDoorSites(grid roomGrid, position doorSites[4]) {
    // The room's cells and its floors as columns of bits. A site's view ahead meets the room's
    // cells and the sites marked before it in scan order (x outside, y inside), so the sites are
    // marked in that order. Each direction's pick is then made as randomLocationInGrid makes it
    // over a copy of the grid with each site holding its direction plus 2: room cells that
    // already hold that value count with the sites.
    // Sites lie beside the room's cells, so only the room's columns and one on each side are
    // looked at.
    cellColumns blocking, floors; // the room's cells and the sites marked so far; the floors
    bool otherValues = false;     // a room cell holds a value other than 1
    int first = MAP_WIDTH, last = -1;
    for (int x = 0; x < MAP_WIDTH; x++) {
        blocking.column[x] = columnIsClear(roomGrid[x]) ? 0 : nonZeroCells(roomGrid[x]);
        if (blocking.column[x]) {
            floors.column[x] = cellsEqualTo(roomGrid[x], 1);
            otherValues = otherValues || blocking.column[x] != floors.column[x];
            first = x < first ? x : first;
            last = x;
        }
    }
    first = first > 0 ? first - 1 : 0;
    last = last < MAP_WIDTH - 1 ? last + 1 : MAP_WIDTH - 1;
    cellColumns marks[4];
    for (int x = first; x <= last; x++) {
        const doorSiteColumn facing = doorSitesOfColumn(x, floors, blocking.column[x]);
        // A site needs ten cells of rock in front of it (or the map's edge sooner). Ahead of a
        // site facing sideways lie other columns only, the ones before this column final and the
        // ones after it holding the room's cells alone so far: such sites are judged at once.
        uint32_t clearSideways = 0;
        for (const int dir : {LEFT, RIGHT}) {
            if (facing.facing[dir] == 0) {
                continue;
            }
            uint32_t ahead = 0;
            for (int k = 1, ax = x + nbDirs[dir][0]; k <= 10 && ax >= 0 && ax < MAP_WIDTH;
                 k++, ax += nbDirs[dir][0]) {
                ahead |= blocking.column[ax];
            }
            clearSideways |= facing.facing[dir] & ~ahead;
        }
        for (uint32_t bits = facing.any(); bits; bits &= bits - 1) {
            const int y = std::countr_zero(bits);
            const int dir = facing.directionAt(y);
            bool clear;
            if (dir == UP || dir == DOWN) {
                const int first = dir == UP ? std::max(0, y - 10) : y + 1;
                const int last = dir == UP ? y - 1 : std::min(MAP_HEIGHT - 1, y + 10);
                const uint32_t ahead = columnRows(first, last);
                clear = (blocking.column[x] & ahead) == 0;
            } else {
                clear = clearSideways >> y & 1;
            }
            if (clear) {
                blocking.column[x] |= 1u << y;
                marks[dir].column[x] |= 1u << y;
            }
        }
    }

    for (int16_t dir = 0; dir < 4; dir++) {
        cellColumns &holding = marks[dir]; // the cells holding the direction's mark
        int count = 0;
        for (int x = first; x <= last; x++) {
            if (otherValues) {
                holding.column[x] |= cellsEqualTo(roomGrid[x], (int16_t)(dir + 2));
            }
            count += cellCount(holding.column[x]);
        }
        doorSites[dir] = NO_POSITION;
        if (count == 0) {
            continue; // no draw
        }
        int index = rand_range(0, count - 1);
        for (int x = first; x <= last; x++) {
            uint32_t bits = holding.column[x];
            const int inColumn = cellCount(bits);
            if (index >= inColumn) {
                index -= inColumn;
                continue;
            }
            for (; index > 0; index--) {
                bits &= bits - 1;
            }
            doorSites[dir] = {(int16_t)x, (int16_t)std::countr_zero(bits)};
            break;
        }
    }
}

void attachHallwayTo(grid map, position doorSites[4]) {
    int16_t directions[4];
    fillSequentialList(directions, 4);
    shuffleList(directions, 4);

    int16_t dir = NO_DIRECTION;
    for (int i = 0; i < 4; i++) {
        const int16_t d = directions[i];
        if (doorSites[d].x != -1 && coordinatesAreInMap(doorSites[d].x + nbDirs[d][0] * 15,
                                                        doorSites[d].y + nbDirs[d][1] * 9)) {
            dir = d;
            break;
        }
    }
    if (dir == NO_DIRECTION) {
        return; // no site with room for a corridor
    }

    const int16_t length =
        (int16_t)(dir == UP || dir == DOWN ? rand_range(2, 9) : rand_range(5, 15));
    int x = doorSites[dir].x;
    int y = doorSites[dir].y;
    for (int i = 0; i < length; i++) {
        if (coordinatesAreInMap(x, y)) {
            map[x][y] = 1;
        }
        x += nbDirs[dir][0];
        y += nbDirs[dir][1];
    }
    // The corridor's end is its last cell, kept on the map.
    x = x - nbDirs[dir][0];
    y = y - nbDirs[dir][1];
    x = x < 0 ? 0 : (x > MAP_WIDTH - 1 ? MAP_WIDTH - 1 : x);
    y = y < 0 ? 0 : (y > MAP_HEIGHT - 1 ? MAP_HEIGHT - 1 : y);

    const bool allowObliqueExit = rand_percent(15);
    for (int16_t e = 0; e < 4; e++) {
        const int newX = x + nbDirs[e][0];
        const int newY = y + nbDirs[e][1];
        if ((e == dir || allowObliqueExit) && coordinatesAreInMap(newX, newY) &&
            map[newX][newY] == 0) {
            doorSites[e] = {(int16_t)newX, (int16_t)newY};
        } else {
            doorSites[e] = NO_POSITION;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Fitting rooms together

bool roomFitsAt(grid dungeonGrid, grid roomGrid, int16_t offsetX, int16_t offsetY) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (!roomGrid[x][y]) {
                continue;
            }
            for (int i = -1; i <= 1; i++) {
                for (int j = -1; j <= 1; j++) {
                    const int xDungeon = x + offsetX + i;
                    const int yDungeon = y + offsetY + j;
                    if (!coordinatesAreInMap(xDungeon, yDungeon) ||
                        dungeonGrid[xDungeon][yDungeon] > 0) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

void insertRoomAt(grid dungeonGrid, grid roomGrid, int16_t offsetX, int16_t offsetY, int16_t x,
                  int16_t y) {
    const int startX = x + offsetX;
    const int startY = y + offsetY;
    if (!coordinatesAreInMap(startX, startY)) {
        return;
    }
    cellColumns room;
    for (int column = 0; column < MAP_WIDTH; column++) {
        room.column[column] = nonZeroCells(roomGrid[column]);
    }
    insertRoomColumnsAt(dungeonGrid, room, 0, MAP_WIDTH - 1, offsetX, offsetY, startX, startY);
}

namespace {

// A box of doorway cells: columns left .. left + width, rows top .. top + height.
struct doorwayBox {
    int left = 0, top = 0;
    unsigned width = 0, height = 0;
    bool holds(int x, int y) const {
        return (unsigned)(x - left) <= width && (unsigned)(y - top) <= height;
    }
};

// The state of attachRooms that changes only when a room goes in, kept so that each attempt is
// quick: the doorways of the dungeon grid facing each way, as bits in the order of the shuffled
// cell list, and the cells that a room cell may cover (inside the map's border, with no positive
// cell among their nine) as columns of bits. A designed room is kept as columns of bits too.
class roomAttacher {
public:
    roomAttacher(grid dungeonGrid, const int16_t *shuffledCells) : dungeon(dungeonGrid) {
        for (int i = 0; i < CELL_COUNT; i++) {
            rankOf[shuffledCells[i]] = (int16_t)i;
        }
        // Walked by cell rather than by rank, so that no cell number is divided.
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                rankedCells[rankOf[x * MAP_HEIGHT + y]] = {(int16_t)x, (int16_t)y};
            }
        }
        surveyBox(0, MAP_WIDTH - 1, 0, MAP_HEIGHT - 1);
    }

    // Copies the listed room into the dungeon grid as insertRoomAt(dungeonGrid, roomGrid,
    // offsetX, offsetY, site.x, site.y) does, its door site put at the doorway (x, y).
    void insertRoom(int offsetX, int offsetY, int x, int y) const {
        insertRoomColumnsAt(dungeon, room, empty ? 0 : minX, empty ? -1 : maxX, offsetX, offsetY, x,
                            y);
    }

    // After the listed room has gone in with the offset: only cells within two of the room's
    // box can have changed, since the room's cells and its doorway lie within one of it.
    void roomInserted(int offsetX, int offsetY) {
        if (empty) {
            surveyBox(0, MAP_WIDTH - 1, 0, MAP_HEIGHT - 1);
            return;
        }
        surveyBox(minX + offsetX - 2, maxX + offsetX + 2, minY + offsetY - 2, maxY + offsetY + 2);
    }

    void listRoom(grid roomGrid) {
        empty = true;
        minX = MAP_WIDTH;
        minY = MAP_HEIGHT;
        maxX = maxY = -1;
        for (int x = 0; x < MAP_WIDTH; x++) {
            const uint32_t bits = columnIsClear(roomGrid[x]) ? 0 : nonZeroCells(roomGrid[x]);
            room.column[x] = bits;
            if (bits) {
                empty = false;
                minX = x < minX ? x : minX;
                maxX = x;
                minY = __builtin_ctz(bits) < minY ? __builtin_ctz(bits) : minY;
                maxY = 31 - __builtin_clz(bits) > maxY ? 31 - __builtin_clz(bits) : maxY;
            }
        }
    }

    // The doorways at which the room lies inside the map's border when the door site is put
    // there. False when there is none.
    bool doorwayBoxFor(position site, doorwayBox *box) const {
        if (empty) {
            *box = {0, 0, MAP_WIDTH - 1, MAP_HEIGHT - 1};
            return true;
        }
        box->left = site.x + 1 - minX;
        box->top = site.y + 1 - minY;
        const int right = site.x + MAP_WIDTH - 2 - maxX;
        const int bottom = site.y + MAP_HEIGHT - 2 - maxY;
        if (right < box->left || bottom < box->top) {
            return false;
        }
        box->width = (unsigned)(right - box->left);
        box->height = (unsigned)(bottom - box->top);
        return true;
    }

    // Whether the room, shifted by the offset, covers only free cells; the shifted room lies
    // inside the map's border (its door site is on a doorway of doorwayBoxFor's box). With that,
    // it answers as roomFitsAt does.
    bool coversOnlyFreeCellsAt(int offsetX, int offsetY) const {
        // Within the border no cell of the room is shifted off its column's word. A column is
        // shifted by offsetY either way as the top half of a double word shifted down.
        const int down = 32 - offsetY;
        for (int x = minX; x <= maxX; x++) {
            const uint32_t shifted = (uint32_t)(((uint64_t)room.column[x] << 32) >> down);
            if (shifted & ~freeCells.column[x + offsetX]) {
                return false;
            }
        }
        return true;
    }

    // Calls take(x, y, direction) for the doorways in the order of the shuffled cells, among
    // those facing one of the ways given as bits, until it returns true.
    template <typename taker>
    void offerDoorways(unsigned directions, const taker &take) const {
        for (int word = 0; word < RANK_WORDS; word++) {
            uint64_t bits = 0;
            for (int dir = 0; dir < 4; dir++) {
                bits |= (directions >> dir & 1) ? doorways[dir][word] : 0;
            }
            for (; bits; bits &= bits - 1) {
                const int rank = word * 64 + __builtin_ctzll(bits);
                const position cell = rankedCells[rank];
                if (take(cell.x, cell.y, (int)doorDirection[rank])) {
                    return;
                }
            }
        }
    }

private:
    static constexpr int RANK_WORDS = (CELL_COUNT + 63) / 64;

    // Works out, for the cells of the box, whether a room cell may cover each and which way a
    // doorway there would face; a doorway's place in the lists changes only where its facing
    // does.
    void surveyBox(int left, int right, int top, int bottom) {
        left = left < 0 ? 0 : left;
        top = top < 0 ? 0 : top;
        right = right > MAP_WIDTH - 1 ? MAP_WIDTH - 1 : right;
        bottom = bottom > MAP_HEIGHT - 1 ? MAP_HEIGHT - 1 : bottom;
        // The floors (cells equal to 1) and the positive cells of the box's columns and of one
        // column beside it on each side.
        cellColumns floors, positive;
        const int first = left > 0 ? left - 1 : 0;
        const int last = right < MAP_WIDTH - 1 ? right + 1 : MAP_WIDTH - 1;
        for (int x = first; x <= last; x++) {
            floors.column[x] = cellsEqualTo(dungeon[x], 1);
            positive.column[x] = positiveCells(dungeon[x]);
        }
        const uint32_t rows = columnRows(top, bottom);
        constexpr uint32_t INNER_ROWS = COLUMN_BITS & ~1u & ~(1u << (MAP_HEIGHT - 1));
        for (int x = left; x <= right; x++) {
            // A free cell lies inside the map's border with no positive cell among its nine.
            uint32_t near = 0;
            if (x > 0 && x < MAP_WIDTH - 1) {
                near = positive.column[x - 1] | positive.column[x] | positive.column[x + 1];
                near |= (near << 1) | (near >> 1);
                near = ~near & INNER_ROWS;
            }
            freeCells.column[x] = (freeCells.column[x] & ~rows) | (near & rows);

            const doorSiteColumn sites = doorSitesOfColumn(x, floors, nonZeroCells(dungeon[x]));
            for (int dir = 0; dir < 4; dir++) {
                const uint32_t before = facing[dir].column[x];
                for (uint32_t gone = before & ~sites.facing[dir] & rows; gone; gone &= gone - 1) {
                    setRank(dir, x, std::countr_zero(gone), false);
                }
            }
            for (int dir = 0; dir < 4; dir++) {
                const uint32_t before = facing[dir].column[x];
                for (uint32_t came = sites.facing[dir] & ~before & rows; came; came &= came - 1) {
                    const int y = std::countr_zero(came);
                    doorDirection[setRank(dir, x, y, true)] = (int8_t)dir;
                }
                facing[dir].column[x] = (before & ~rows) | (sites.facing[dir] & rows);
            }
        }
    }

    // Lists or unlists the cell's doorway facing dir; returns the cell's rank.
    int setRank(int dir, int x, int y, bool isDoorway) {
        const int rank = rankOf[x * MAP_HEIGHT + y];
        uint64_t &word = doorways[dir][rank / 64];
        const uint64_t bit = (uint64_t)1 << (rank % 64);
        word = isDoorway ? word | bit : word & ~bit;
        return rank;
    }

    grid dungeon;
    int16_t rankOf[CELL_COUNT] = {};       // each cell's place in the shuffled list
    position rankedCells[CELL_COUNT];      // the cells in the order of the shuffled list
    uint64_t doorways[4][RANK_WORDS] = {}; // by facing, bit k for the k-th shuffled cell
    int8_t doorDirection[CELL_COUNT] = {}; // by rank; read only for a listed doorway
    cellColumns facing[4];                 // the doorways facing each way
    cellColumns freeCells;
    cellColumns room;
    bool empty = true;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

} // namespace

void attachRooms(grid map, const dungeonProfile *profile, int16_t attempts, int16_t maxRoomCount) {
    int16_t candidates[CELL_COUNT];
    fillSequentialList(candidates, CELL_COUNT);
    shuffleList(candidates, CELL_COUNT);
    if (attempts <= 0 || maxRoomCount <= 0) {
        return;
    }

    grid roomGrid = allocGrid();
    roomAttacher *attacher = new roomAttacher(map, candidates);
    position doorSites[4];
    int16_t roomsBuilt = 0;
    for (int16_t roomsAttempted = 0; roomsBuilt < maxRoomCount && roomsAttempted < attempts;
         roomsAttempted++) {
        // designRandomRoom clears the grid before it draws.
        // No corridor is drawn for in the last four attempts.
        const bool attachHallway =
            roomsAttempted < attempts - 4 ? rand_percent(profile->hallwayChance) : false;
        designRandomRoom(roomGrid, attachHallway, doorSites, profile->roomWeights);
        attacher->listRoom(roomGrid);

        // The doorways in the order of the shuffled list, among those the room has a door site
        // for: the first at which the room fits takes it. A facing with no doorway that keeps
        // the room inside the border is not offered.
        doorwayBox boxes[4];
        unsigned facings = 0;
        for (int dir = 0; dir < 4; dir++) {
            const position site = doorSites[oppositeDirection[dir]];
            if (site.x != -1 && attacher->doorwayBoxFor(site, &boxes[dir])) {
                facings |= 1u << dir;
            }
        }
        attacher->offerDoorways(facings, [&](int x, int y, int direction) {
            if (!boxes[direction].holds(x, y)) {
                return false;
            }
            const position site = doorSites[oppositeDirection[direction]];
            const int16_t offsetX = (int16_t)(x - site.x);
            const int16_t offsetY = (int16_t)(y - site.y);
            if (!attacher->coversOnlyFreeCellsAt(offsetX, offsetY)) {
                return false;
            }
            attacher->insertRoom(offsetX, offsetY, x, y);
            map[x][y] = 2;
            roomsBuilt++;
            attacher->roomInserted(offsetX, offsetY);
            return true;
        });
    }
    delete attacher;
    freeGrid(roomGrid);
}

void carveDungeon(grid map) {
    dungeonProfile theProfile = dungeonProfileCatalog[DP_LEVEL_ROOMS];
    adjustDungeonProfileForDepth(&theProfile);
    dungeonProfile firstRoomProfile = dungeonProfileCatalog[DP_FIRST_ROOM];
    adjustDungeonFirstRoomProfileForDepth(&firstRoomProfile);

    designRandomRoom(map, false, nullptr, firstRoomProfile.roomWeights);
    attachRooms(map, &theProfile, 35, 35);
}
