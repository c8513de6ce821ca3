// Distance maps: walking distances over a grid of step costs, and over the current level.
#include "Dijkstra.h"

#include <algorithm>

#include "Cells.h"
#include "Grid.h"
#include "Monsters.h"

namespace {

// One cell of a working map: its distance and cost, and its links among the cells still to be
// settled, sorted by distance.
struct distanceLink {
    int16_t distance = 0;
    int16_t cost = 0;
    distanceLink *prev = nullptr; // none: in no list or bucket
    distanceLink *next = nullptr;
};

// A head link followed by one link per cell, stored column by column as grids are ([x][y]), so
// that the neighbour in a direction lies at a fixed offset; and the cells the walk starts from.
struct distanceMap {
    distanceLink front;
    distanceLink links[MAP_WIDTH * MAP_HEIGHT];
    distanceLink *starts[MAP_WIDTH * MAP_HEIGHT]; // sorted by distance
    int startCount = 0;
};

constexpr int linkIndex(int x, int y) {
    return x * MAP_HEIGHT + y;
}

bool onMapEdge(int x, int y) {
    return x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
}

// The working map of dijkstraScan is static so that no call allocates. A call made while it is in
// use (which the game never does) works on a map of its own instead of overwriting the one in
// use.
class workingMap {
public:
    workingMap(distanceMap &shared, bool &sharedInUse) {
        if (!sharedInUse) {
            sharedInUse = true;
            inUseFlag = &sharedInUse;
            map = &shared;
        } else {
            map = new distanceMap;
        }
    }
    ~workingMap() {
        if (inUseFlag) {
            *inUseFlag = false;
        } else {
            delete map;
        }
    }
    workingMap(const workingMap &) = delete;
    workingMap &operator=(const workingMap &) = delete;

    distanceMap &operator*() const { return *map; }

private:
    distanceMap *map = nullptr;
    bool *inUseFlag = nullptr;
};

distanceMap scanMap;
bool scanMapInUse = false;

// Links a cell into the list after `after`, before the first following cell whose distance is
// equal or greater.
void insertLink(distanceLink *after, distanceLink *link) {
    distanceLink *right = after->next;
    while (right && right->distance < link->distance) {
        after = right;
        right = right->next;
    }
    after->next = link;
    link->prev = after;
    link->next = right;
    if (right) {
        right->prev = link;
    }
}

void unlinkLink(distanceLink *link) {
    link->prev->next = link->next;
    if (link->next) {
        link->next->prev = link->prev;
    }
    link->prev = link->next = nullptr;
}

// Offsets of the neighbour in each direction (nbDirs order) and of the two cells beside a
// diagonal step, in a map stored column by column.
struct stepOffsets {
    int offset[DIRECTION_COUNT];
    int besideX[DIRECTION_COUNT];
    int besideY[DIRECTION_COUNT];
};

stepOffsets makeStepOffsets() {
    stepOffsets steps = {};
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        steps.besideX[dir] = nbDirs[dir][0] * MAP_HEIGHT;
        steps.besideY[dir] = nbDirs[dir][1];
        steps.offset[dir] = steps.besideX[dir] + steps.besideY[dir];
    }
    return steps;
}

// The neighbour in the direction may be entered from the cell: it is not forbidden, and a
// diagonal step does not cut past an obstruction.
inline bool mayStep(const distanceLink *current, int dir, const stepOffsets &steps) {
    if ((current + steps.offset[dir])->cost < 0) {
        return false;
    }
    return dir < 4 || ((current + steps.besideX[dir])->cost != COST_OBSTRUCTION &&
                       (current + steps.besideY[dir])->cost != COST_OBSTRUCTION);
}

// Settles the listed cells in order of distance, lowering their neighbours; a lowered cell goes
// back in behind the current one. Edge cells are never listed and never entered, so every
// neighbour looked at lies on the map. The walk ends when it comes to settle stopAt (none when
// null).
void propagateThroughList(distanceMap &map, int dirCount, const distanceLink *stopAt) {
    const stepOffsets steps = makeStepOffsets();
    map.front.prev = map.front.next = nullptr;
    distanceLink *tail = &map.front;
    for (int i = 0; i < map.startCount; i++) {
        tail->next = map.starts[i];
        map.starts[i]->prev = tail;
        tail = map.starts[i];
    }
    distanceLink *current;
    while ((current = map.front.next) != nullptr && current != stopAt) {
        for (int dir = 0; dir < dirCount; dir++) {
            if (!mayStep(current, dir, steps)) {
                continue;
            }
            distanceLink *neighbour = current + steps.offset[dir];
            // Summed in 32 bits: a large cost must not wrap round to a short distance.
            const int32_t reached = (int32_t)current->distance + neighbour->cost;
            if (reached < neighbour->distance) {
                neighbour->distance = (int16_t)reached;
                if (neighbour->prev) {
                    unlinkLink(neighbour);
                }
                insertLink(current, neighbour);
            }
        }
        unlinkLink(current);
    }
}

// Step costs below this go through a ring of buckets, one per distance.
constexpr int BUCKET_COUNT = 256;

constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;
// A loop over a map's cells as one run takes the first WIDE_CELL_COUNT of them, a multiple of
// eight, apart from the few left over, so that the compiler reads and writes them in wide steps.
constexpr int WIDE_CELL_COUNT = CELL_COUNT - CELL_COUNT % 8;

// Sets every cell of a run of CELL_COUNT to the value.
void fillRun(int16_t *run, int16_t value) {
    for (int i = 0; i < WIDE_CELL_COUNT; i++) {
        run[i] = value;
    }
    for (int i = WIDE_CELL_COUNT; i < CELL_COUNT; i++) {
        run[i] = value;
    }
}

// Many maps over one grid of step costs where every step that may be taken costs 1 (the
// waypoints' maps) are walked breadth first over compact arrays, cells column by column as grids
// are, from the steps each cell allows, worked out once: the directions (bits in nbDirs order) in
// which a step may be taken from the cell, none from the map's edge. The same distances.
class listedSteps {
public:
    listedSteps(const int16_t *cost, bool allowDiagonals) {
        std::fill(directions, directions + CELL_COUNT, 0);
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                // The neighbours in nbDirs order; a diagonal step passes the orthogonal
                // neighbours on its sides.
                const int16_t *around = cost + linkIndex(x, y);
                const int16_t up = around[-1];
                const int16_t down = around[1];
                const int16_t left = around[-MAP_HEIGHT];
                const int16_t right = around[MAP_HEIGHT];
                uint32_t found = (uint32_t)(up >= 0) | (uint32_t)(down >= 0) << 1 |
                                 (uint32_t)(left >= 0) << 2 | (uint32_t)(right >= 0) << 3;
                if (allowDiagonals) {
                    const bool pastUp = up != COST_OBSTRUCTION;
                    const bool pastDown = down != COST_OBSTRUCTION;
                    const bool pastLeft = left != COST_OBSTRUCTION;
                    const bool pastRight = right != COST_OBSTRUCTION;
                    found |= (uint32_t)(pastLeft && pastUp && around[-MAP_HEIGHT - 1] >= 0) << 4 |
                             (uint32_t)(pastLeft && pastDown && around[-MAP_HEIGHT + 1] >= 0) << 5 |
                             (uint32_t)(pastRight && pastUp && around[MAP_HEIGHT - 1] >= 0) << 6 |
                             (uint32_t)(pastRight && pastDown && around[MAP_HEIGHT + 1] >= 0) << 7;
                }
                directions[linkIndex(x, y)] = (uint8_t)found;
            }
        }
    }

    // Lowers the distances (UNREACHED, but 0 at the start) to the walking distance from the
    // start. The queue holds cells in the order of their distances, so each is settled once, at
    // its final distance.
    void walkFrom(int start, int16_t *distance) const {
        int16_t queue[CELL_COUNT]; // left uninitialised, filled before it is read
        const int16_t *head = queue;
        int16_t *tail = queue;
        *tail++ = (int16_t)start;
        while (head < tail) {
            const int current = *head++;
            // A settled cell lies nearer than UNREACHED, so one more still fits in 16 bits; each
            // neighbour is read and written at a fixed offset from the cell, compared in 16 bits.
            int16_t *const here = distance + current;
            const int16_t reached = (int16_t)(*here + 1);
            const auto lower = [&](int offset) __attribute__((always_inline)) {
                if (reached < here[offset]) {
                    here[offset] = reached;
                    *tail++ = (int16_t)(current + offset);
                }
            };
            // The neighbours the steps lead to, in nbDirs order, each asked of its bit.
            const auto lowerOpen = [&](uint32_t open) __attribute__((always_inline)) {
                if (open & 1u) {
                    lower(-1);
                }
                if (open & 2u) {
                    lower(1);
                }
                if (open & 4u) {
                    lower(-MAP_HEIGHT);
                }
                if (open & 8u) {
                    lower(MAP_HEIGHT);
                }
                if (open & 16u) {
                    lower(-MAP_HEIGHT - 1);
                }
                if (open & 32u) {
                    lower(-MAP_HEIGHT + 1);
                }
                if (open & 64u) {
                    lower(MAP_HEIGHT - 1);
                }
                if (open & 128u) {
                    lower(MAP_HEIGHT + 1);
                }
            };
            const uint32_t open = directions[current];
            if (open == EVERY_DIRECTION) {
                lowerOpen(EVERY_DIRECTION); // most cells of open ground: no bit to ask
            } else {
                lowerOpen(open);
            }
        }
    }

private:
    static constexpr uint32_t EVERY_DIRECTION = (1u << DIRECTION_COUNT) - 1;
    uint8_t directions[CELL_COUNT];
};

void writeDistances(grid distances, const int16_t *distance) {
    if (gridIsOneRun(distances)) {
        std::copy(distance, distance + CELL_COUNT, distances[0]);
        return;
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        std::copy(distance + linkIndex(x, 0), distance + linkIndex(x, MAP_HEIGHT), distances[x]);
    }
}

// Orders the start cells (indices of the cells, listed in scan order) by distance, and among
// equal distances the later cell first. Distances spread over no more values than the map has
// cells are counted into place (the later cells placed first by walking the list backwards),
// others sorted; both give the one order there is, since no two cells are equal in it.
void sortStartCells(int16_t *starts, int count, const int16_t *distance) {
    if (count < 2) {
        return;
    }
    int lowest = INT16_MAX;
    int highest = INT16_MIN;
    for (int i = 0; i < count; i++) {
        lowest = std::min(lowest, (int)distance[starts[i]]);
        highest = std::max(highest, (int)distance[starts[i]]);
    }
    const int values = highest - lowest + 1;
    if (values > CELL_COUNT) {
        std::sort(starts, starts + count, [distance](int16_t a, int16_t b) {
            if (distance[a] != distance[b]) {
                return distance[a] < distance[b];
            }
            return a > b;
        });
        return;
    }
    int firstOf[CELL_COUNT + 1]; // left uninitialised, the values' part zeroed before it is read
    std::fill(firstOf, firstOf + values + 1, 0);
    for (int i = 0; i < count; i++) {
        firstOf[distance[starts[i]] - lowest + 1]++;
    }
    for (int value = 1; value <= values; value++) {
        firstOf[value] += firstOf[value - 1];
    }
    int16_t sorted[CELL_COUNT]; // left uninitialised, filled before it is read
    for (int i = count - 1; i >= 0; i--) {
        sorted[firstOf[distance[starts[i]] - lowest]++] = starts[i];
    }
    std::copy(sorted, sorted + count, starts);
}

// Calls step(neighbour, its cost) for each neighbour that may be entered from the cell, which lies
// inside the map's edge, in nbDirs order: the orthogonal ones that may be entered, and with
// diagonals the diagonal ones that may be entered and pass no obstruction beside them (the two
// cells beside a diagonal step are the orthogonal neighbours on its sides). Each neighbour's
// offset is fixed in a map stored column by column, and the orthogonal costs are read once.
template <typename Step>
[[gnu::always_inline]] inline void forEachStepFrom(const int16_t *cost, int cell,
                                                   bool allowDiagonals, Step &step) {
    const int16_t *around = cost + cell;
    const int16_t up = around[-1];
    const int16_t down = around[1];
    const int16_t left = around[-MAP_HEIGHT];
    const int16_t right = around[MAP_HEIGHT];
    if (up >= 0) {
        step(cell - 1, up);
    }
    if (down >= 0) {
        step(cell + 1, down);
    }
    if (left >= 0) {
        step(cell - MAP_HEIGHT, left);
    }
    if (right >= 0) {
        step(cell + MAP_HEIGHT, right);
    }
    if (!allowDiagonals) {
        return;
    }
    const bool pastUp = up != COST_OBSTRUCTION;
    const bool pastDown = down != COST_OBSTRUCTION;
    const bool pastLeft = left != COST_OBSTRUCTION;
    const bool pastRight = right != COST_OBSTRUCTION;
    if (pastLeft && pastUp && around[-MAP_HEIGHT - 1] >= 0) {
        step(cell - MAP_HEIGHT - 1, around[-MAP_HEIGHT - 1]);
    }
    if (pastLeft && pastDown && around[-MAP_HEIGHT + 1] >= 0) {
        step(cell - MAP_HEIGHT + 1, around[-MAP_HEIGHT + 1]);
    }
    if (pastRight && pastUp && around[MAP_HEIGHT - 1] >= 0) {
        step(cell + MAP_HEIGHT - 1, around[MAP_HEIGHT - 1]);
    }
    if (pastRight && pastDown && around[MAP_HEIGHT + 1] >= 0) {
        step(cell + MAP_HEIGHT + 1, around[MAP_HEIGHT + 1]);
    }
}

// A map where every step that may be taken costs 1, walked breadth first over compact arrays of
// distances and costs (cells column by column as grids are), which stay in the nearest cache: the
// start cells, in the order of sortStartCells, are merged with the queue of cells lowered. Each
// cell is settled once, at its final distance; the
// distances are those of every other way. The walk ends when it comes to settle the cell stopAt
// (none when negative).
void walkUnitSteps(int16_t *distance, const int16_t *cost, const int16_t *starts, int startCount,
                   bool allowDiagonals, int stopAt) {
    int16_t startDistances[CELL_COUNT]; // left uninitialised, filled before it is read
    for (int i = 0; i < startCount; i++) {
        startDistances[i] = distance[starts[i]];
    }
    int16_t queue[CELL_COUNT]; // left uninitialised, filled before it is read
    int queueHead = 0;
    int queueTail = 0;
    int nextStart = 0;
    for (;;) {
        while (nextStart < startCount && distance[starts[nextStart]] != startDistances[nextStart]) {
            nextStart++; // lowered since it was listed: it is in the queue now
        }
        int current;
        if (nextStart < startCount &&
            (queueHead == queueTail || startDistances[nextStart] <= distance[queue[queueHead]])) {
            current = starts[nextStart++];
        } else if (queueHead < queueTail) {
            current = queue[queueHead++];
        } else {
            break;
        }
        if (current == stopAt) {
            break;
        }
        const int16_t reached = (int16_t)(distance[current] + 1);
        const auto lower = [&](int neighbour, int16_t) {
            if (reached < distance[neighbour]) {
                distance[neighbour] = reached;
                queue[queueTail++] = (int16_t)neighbour;
            }
        };
        forEachStepFrom(cost, current, allowDiagonals, lower);
    }
}

// A map whose dearest step costs less than BUCKET_COUNT, walked over compact arrays of distances
// and costs with a ring of buckets, one per distance: the start cells (in the order of
// sortStartCells) and the bucketed cells are settled together, lowest distance first, each once
// at its final distance; a lowered cell moves to the bucket of its new distance. Every bucketed
// distance lies within the dearest step of the one being settled, so the ring never holds two
// distances in one bucket. A bucket is a list of cells linked both ways by index. The walk ends
// when it comes to settle the cell stopAt (none when negative).
void walkBuckets(int16_t *distance, const int16_t *cost, const int16_t *starts, int startCount,
                 bool allowDiagonals, int stopAt) {
    constexpr int16_t NONE = -1;        // the end of a bucket's list
    constexpr int16_t UNBUCKETED = -2;  // in the prev of a cell in no bucket
    constexpr int16_t HEAD = -3;        // in the prev of the first cell of a bucket
    int16_t startDistances[CELL_COUNT]; // left uninitialised, filled before it is read
    for (int i = 0; i < startCount; i++) {
        startDistances[i] = distance[starts[i]];
    }
    int16_t first[BUCKET_COUNT];
    std::fill(first, first + BUCKET_COUNT, NONE);
    int16_t next[CELL_COUNT]; // left uninitialised, written when a cell is bucketed
    int16_t prev[CELL_COUNT];
    fillRun(prev, UNBUCKETED);
    const auto unlink = [&](int cell) {
        const int16_t before = prev[cell];
        const int16_t after = next[cell];
        if (before == HEAD) {
            first[distance[cell] & (BUCKET_COUNT - 1)] = after;
        } else {
            next[before] = after;
        }
        if (after != NONE) {
            prev[after] = before;
        }
        prev[cell] = UNBUCKETED;
    };
    int bucketedCount = 0;
    int nextStart = 0;
    int32_t settling = startCount > 0 ? startDistances[0] : 0;
    for (;;) {
        // A start lowered since it was listed lies in a bucket now.
        while (nextStart < startCount && distance[starts[nextStart]] != startDistances[nextStart]) {
            nextStart++;
        }
        int16_t &bucket = first[(uint32_t)settling & (BUCKET_COUNT - 1)];
        int current;
        if (nextStart < startCount && startDistances[nextStart] == settling) {
            current = starts[nextStart++];
        } else if (bucket != NONE) {
            current = bucket;
            unlink(current);
            bucketedCount--;
        } else if (bucketedCount > 0) {
            settling++;
            continue;
        } else if (nextStart < startCount) {
            settling = startDistances[nextStart];
            continue;
        } else {
            break;
        }
        if (current == stopAt) {
            break;
        }
        // Lowers the neighbour, which may be entered, if the step makes it nearer.
        const auto lower = [&](int neighbour, int16_t stepCost) {
            const int32_t reached = settling + stepCost;
            if (reached < distance[neighbour]) {
                if (prev[neighbour] != UNBUCKETED) {
                    unlink(neighbour);
                } else {
                    bucketedCount++;
                }
                distance[neighbour] = (int16_t)reached;
                int16_t &into = first[(uint32_t)reached & (BUCKET_COUNT - 1)];
                prev[neighbour] = HEAD;
                next[neighbour] = into;
                if (into != NONE) {
                    prev[into] = (int16_t)neighbour;
                }
                into = (int16_t)neighbour;
            }
        };
        forEachStepFrom(cost, current, allowDiagonals, lower);
    }
}

// The first step of a walk where every step that may be taken costs 1 and every start lies at
// startDistance: the cells it lowers are those that may be entered, lie further than one more
// and may be stepped into from a start (a cell with a positive cost at startDistance). They are
// found from their own side, looking at the cells that are not starts rather than at the starts,
// and lowered to one more; listed in starts (with their count returned), they go on with the
// walk as walkUnitSteps would have gone on from them, the distances being the same.
int firstStepsFromEqualStarts(int16_t *distance, const int16_t *cost, int16_t startDistance,
                              int16_t *starts, bool allowDiagonals) {
    const stepOffsets steps = makeStepOffsets();
    const int dirCount = allowDiagonals ? DIRECTION_COUNT : 4;
    const int16_t reached = (int16_t)(startDistance + 1);
    int count = 0;
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            const int cell = linkIndex(x, y);
            if (cost[cell] < 0 || distance[cell] <= reached) {
                continue;
            }
            for (int dir = 0; dir < dirCount; dir++) {
                const int from = cell - steps.offset[dir];
                if (cost[from] > 0 && distance[from] == startDistance &&
                    (dir < 4 || (cost[from + steps.besideX[dir]] != COST_OBSTRUCTION &&
                                 cost[from + steps.besideY[dir]] != COST_OBSTRUCTION))) {
                    distance[cell] = reached;
                    starts[count++] = (int16_t)cell;
                    break;
                }
            }
        }
    }
    return count;
}

// dijkstraScan, its walk ended when it comes to settle the cell stopAt (none when negative). The
// walks settle cells in order of distance, each at its final distance, and a cell is lowered
// only from a settled cell, so when stopAt is settled every cell whose final distance is lower
// already holds it, and every other cell holds a distance no lower than its final one.
void scanUntil(grid distances, grid costs, bool allowDiagonals, int stopAt) {
    // The distances and costs, the cells on the map's edge as obstructions, and the start cells
    // in scan order.
    int16_t distance[CELL_COUNT]; // left uninitialised, filled before it is read
    int16_t cost[CELL_COUNT];     // left uninitialised, filled before it is read
    int16_t starts[CELL_COUNT];   // left uninitialised, filled before it is read
    int startCount = 0;
    int unreachedCount = 0; // of the cells that may be entered
    int16_t highestCost = 0;
    int16_t lowestCost = INT16_MAX;
    int16_t lowestStart = INT16_MAX;
    int16_t highestStart = INT16_MIN;
    for (int x = 0; x < MAP_WIDTH; x++) {
        int16_t *columnCost = cost + linkIndex(x, 0);
        int16_t *columnDistance = distance + linkIndex(x, 0);
        std::copy(distances[x], distances[x] + MAP_HEIGHT, columnDistance);
        if (x == 0 || x == MAP_WIDTH - 1) {
            // All obstructions: no start, no cell to reach and no cost that may be paid.
            std::fill(columnCost, columnCost + MAP_HEIGHT, COST_OBSTRUCTION);
            continue;
        }
        columnCost[0] = columnCost[MAP_HEIGHT - 1] = COST_OBSTRUCTION;
        const int16_t *columnCosts = costs[x];
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            const int16_t c = columnCosts[y];
            const int16_t d = columnDistance[y];
            columnCost[y] = c;
            highestCost = std::max(highestCost, c);
            if (c >= 0) {
                lowestCost = std::min(lowestCost, c);
            }
            if (c > 0 && d < UNREACHED) {
                starts[startCount++] = (int16_t)linkIndex(x, y);
                lowestStart = std::min(lowestStart, d);
                highestStart = std::max(highestStart, d);
            } else if (c >= 0 && d >= UNREACHED) {
                unreachedCount++;
            }
        }
    }
    const bool unitSteps = lowestCost == 1 && highestCost == 1;
    if (unitSteps && startCount > unreachedCount && lowestStart == highestStart) {
        // Many starts at one distance and few cells beyond them: the first step is found from
        // the cells it reaches, which take the place of the starts unsorted.
        startCount = firstStepsFromEqualStarts(distance, cost, lowestStart, starts, allowDiagonals);
    } else {
        sortStartCells(starts, startCount, distance);
    }
    if (unitSteps) {
        walkUnitSteps(distance, cost, starts, startCount, allowDiagonals, stopAt);
        writeDistances(distances, distance);
        return;
    }
    if (highestCost < BUCKET_COUNT) {
        walkBuckets(distance, cost, starts, startCount, allowDiagonals, stopAt);
        writeDistances(distances, distance);
        return;
    }

    // The start cells go into the list in scan order, each before the first listed cell whose
    // distance is equal or greater: the order of sortStartCells, without walking the list once
    // per cell.
    workingMap lease(scanMap, scanMapInUse);
    distanceMap &map = *lease;
    for (int cell = 0; cell < CELL_COUNT; cell++) {
        distanceLink &link = map.links[cell];
        link.distance = distance[cell];
        link.cost = cost[cell];
        link.prev = link.next = nullptr;
    }
    for (int i = 0; i < startCount; i++) {
        map.starts[i] = &map.links[starts[i]];
    }
    map.startCount = startCount;

    propagateThroughList(map, allowDiagonals ? DIRECTION_COUNT : 4,
                         stopAt >= 0 ? &map.links[stopAt] : nullptr);

    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            distances[x][y] = map.links[linkIndex(x, y)].distance;
        }
    }
}

} // namespace

void dijkstraScan(grid distances, grid costs, bool allowDiagonals) {
    scanUntil(distances, costs, allowDiagonals, -1);
}

void dijkstraScanUntil(grid distances, grid costs, bool allowDiagonals, position stop) {
    scanUntil(distances, costs, allowDiagonals,
              coordinatesAreInMap(stop.x, stop.y) ? linkIndex(stop.x, stop.y) : -1);
}

void dijkstraScanFromEach(grid *maps, const position *cells, int count, grid costs,
                          bool allowDiagonals) {
    // The step costs, with the cells on the map's edge as obstructions.
    int16_t cost[CELL_COUNT];
    int16_t highestCost = 0;
    int16_t lowestCost = INT16_MAX; // of the steps that may be taken (cost 0 or more)
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int16_t c = onMapEdge(x, y) ? COST_OBSTRUCTION : costs[x][y];
            cost[linkIndex(x, y)] = c;
            highestCost = std::max(highestCost, c);
            if (c >= 0) {
                lowestCost = std::min(lowestCost, c);
            }
        }
    }
    if (lowestCost != 1 || highestCost != 1) {
        for (int i = 0; i < count; i++) {
            fillGrid(maps[i], UNREACHED);
            maps[i][cells[i].x][cells[i].y] = 0;
            dijkstraScan(maps[i], costs, allowDiagonals);
        }
        return;
    }
    // The steps are worked out once for all the maps.
    const listedSteps steps(cost, allowDiagonals);
    int16_t distance[CELL_COUNT];
    for (int i = 0; i < count; i++) {
        fillRun(distance, UNREACHED);
        const int start = linkIndex(cells[i].x, cells[i].y);
        distance[start] = 0;
        // As in dijkstraScan, a cell that cannot be entered starts nothing.
        if (cost[start] > 0) {
            steps.walkFrom(start, distance);
        }
        writeDistances(maps[i], distance);
    }
}

namespace {

// Closing a cell a walk of unit steps reached can put cells beyond it further off: those whose
// every way at the least distance passed a closed cell. They are found in order of distance, from
// the closed cells out: a cell one step further than a cell so found, from which it may be
// entered, is found too unless a cell one step nearer that is not found may step into it. Every
// cell not found keeps its distance, over a way of cells not found. The cells found are given
// UNREACHED, and those that may still be entered start again at one more than the nearest
// neighbour not found that may step into them, listed in starts for the walk that lowers them.
// Returns the count listed, or -1 when more than RAISE_LIMIT cells would be found (a new scan is
// cheaper), the distances then left as they were.
constexpr int RAISE_LIMIT = 600;

int raiseBeyondClosedCells(int16_t *distance, const int16_t *cost, int16_t *closed, int closedCount,
                           bool allowDiagonals, int16_t *starts) {
    const stepOffsets steps = makeStepOffsets();
    const int dirCount = allowDiagonals ? DIRECTION_COUNT : 4;
    const auto mayStepInto = [&](int from, int dir) {
        return dir < 4 || (cost[from + steps.besideX[dir]] != COST_OBSTRUCTION &&
                           cost[from + steps.besideY[dir]] != COST_OBSTRUCTION);
    };
    bool found[CELL_COUNT] = {};
    int16_t foundCells[RAISE_LIMIT]; // in order of distance
    int foundCount = 0;
    std::sort(closed, closed + closedCount,
              [distance](int16_t a, int16_t b) { return distance[a] < distance[b]; });
    for (int i = 0; i < closedCount; i++) {
        found[closed[i]] = true;
    }
    // The closed cells are merged, by distance, with the cells found from them.
    int nextClosed = 0;
    int head = 0;
    for (;;) {
        int current;
        if (nextClosed < closedCount &&
            (head == foundCount || distance[closed[nextClosed]] <= distance[foundCells[head]])) {
            current = closed[nextClosed++];
        } else if (head < foundCount) {
            current = foundCells[head++];
        } else {
            break;
        }
        const int16_t further = (int16_t)(distance[current] + 1);
        for (int dir = 0; dir < dirCount; dir++) {
            const int cell = current + steps.offset[dir];
            if (found[cell] || distance[cell] != further || !mayStepInto(current, dir)) {
                continue;
            }
            bool kept = false;
            for (int back = 0; back < dirCount && !kept; back++) {
                const int from = cell - steps.offset[back];
                kept =
                    !found[from] && distance[from] == distance[current] && mayStepInto(from, back);
            }
            if (kept) {
                continue;
            }
            if (foundCount == RAISE_LIMIT) {
                return -1;
            }
            found[cell] = true;
            foundCells[foundCount++] = (int16_t)cell;
        }
    }
    for (int i = 0; i < closedCount; i++) {
        distance[closed[i]] = UNREACHED;
    }
    for (int i = 0; i < foundCount; i++) {
        distance[foundCells[i]] = UNREACHED;
    }
    // A cell not found that a walk reached may step on: it can be entered, or it is the start.
    int startCount = 0;
    for (int i = 0; i < foundCount; i++) {
        const int cell = foundCells[i];
        int32_t nearest = UNREACHED;
        for (int dir = 0; dir < dirCount; dir++) {
            const int from = cell - steps.offset[dir];
            if (!found[from] && distance[from] < UNREACHED && mayStepInto(from, dir)) {
                nearest = std::min(nearest, (int32_t)distance[from] + 1);
            }
        }
        if (nearest < UNREACHED) {
            distance[cell] = (int16_t)nearest;
            starts[startCount++] = (int16_t)cell;
        }
    }
    return startCount;
}

// Whether a step that may be taken costs other than 1 anywhere in the run of costs. A cost c
// that may be paid and is not 1 is 0 or 2 to INT16_MAX, which c ^ 1 turns into 1 to INT16_MAX and
// every other cost into 0 or a negative one, so one unsigned comparison tells it; gathered
// without a branch, so that the run is read in wide steps.
bool anyDearStep(const int16_t *cost) {
    const auto dear = [](int16_t c) {
        return (uint16_t)(((uint16_t)c ^ 1u) - 1u) < (uint16_t)INT16_MAX ? 1u : 0u;
    };
    uint16_t dearSteps = 0;
    for (int i = 0; i < WIDE_CELL_COUNT; i++) {
        dearSteps |= (uint16_t)dear(cost[i]);
    }
    for (int i = WIDE_CELL_COUNT; i < CELL_COUNT; i++) {
        dearSteps |= (uint16_t)dear(cost[i]);
    }
    return dearSteps != 0;
}

// The grid's costs by index with the cells on the map's edge as obstructions: the grid's own
// cells when it is laid out as one run whose edge holds obstructions already (as a level's does),
// else a copy made in copied.
const int16_t *costsWithObstructedEdge(grid costs, int16_t *copied) {
    if (gridIsOneRun(costs)) {
        const int16_t *run = costs[0];
        bool edgeObstructed = true;
        for (int x = 0; x < MAP_WIDTH; x++) {
            edgeObstructed &= run[linkIndex(x, 0)] == COST_OBSTRUCTION &&
                              run[linkIndex(x, MAP_HEIGHT - 1)] == COST_OBSTRUCTION;
        }
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            edgeObstructed &= run[linkIndex(0, y)] == COST_OBSTRUCTION &&
                              run[linkIndex(MAP_WIDTH - 1, y)] == COST_OBSTRUCTION;
        }
        if (edgeObstructed) {
            return run;
        }
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        int16_t *into = copied + linkIndex(x, 0);
        if (x == 0 || x == MAP_WIDTH - 1) {
            std::fill(into, into + MAP_HEIGHT, COST_OBSTRUCTION);
        } else {
            std::copy(costs[x], costs[x] + MAP_HEIGHT, into);
            into[0] = into[MAP_HEIGHT - 1] = COST_OBSTRUCTION;
        }
    }
    return copied;
}

} // namespace

bool dijkstraUpdateAfterCostChanges(grid distances, position start, grid costs,
                                    const position *changed, const int16_t *before, int count,
                                    bool allowDiagonals) {
    // The step costs, with the cells on the map's edge as obstructions; every step that may be
    // taken must cost 1.
    int16_t copiedCosts[CELL_COUNT]; // left uninitialised, filled before it is read
    const int16_t *cost = costsWithObstructedEdge(costs, copiedCosts);
    if (anyDearStep(cost)) {
        return false;
    }
    const int startCell = linkIndex(start.x, start.y);
    // A start that cannot be entered starts nothing: its map is UNREACHED but for the start.
    const bool startSpreads = cost[startCell] > 0;

    // With obstructions where they were, the steps that may be taken are the old ones, less those
    // into cells that can no longer be entered, plus those into cells that now can. A step into a
    // cell that no walk reached was never taken, so closing such a cell changes nothing; closing
    // a reached cell can put the cells beyond it further off; opening a cell adds steps into it,
    // and the walk goes on from the cells opened next to reached ones.
    int16_t opened[CELL_COUNT]; // left uninitialised, filled before it is read
    int openedCount = 0;
    int16_t closed[CELL_COUNT]; // left uninitialised, filled before it is read
    int closedCount = 0;
    for (int i = 0; i < count; i++) {
        const int x = changed[i].x;
        const int y = changed[i].y;
        const int cell = linkIndex(x, y);
        if (onMapEdge(x, y) || before[i] == cost[cell]) {
            continue; // an edge cell is an obstruction whatever its cost
        }
        if ((before[i] >= 0 && before[i] != 1) ||
            (before[i] == COST_OBSTRUCTION) != (cost[cell] == COST_OBSTRUCTION) ||
            cell == startCell) {
            return false;
        }
        if (!startSpreads) {
            continue;
        }
        if (cost[cell] < 0) {
            if (distances[x][y] < UNREACHED) {
                closed[closedCount++] = (int16_t)cell;
            }
        } else {
            opened[openedCount++] = (int16_t)cell;
        }
    }
    if (openedCount == 0 && closedCount == 0) {
        return true;
    }

    // The distances by index: the map's own cells when it is laid out as one run, else a copy
    // written back at the end. Nothing below declines the update once it has written a distance.
    const bool oneRun = gridIsOneRun(distances);
    int16_t copiedDistances[CELL_COUNT]; // left uninitialised, filled before it is read
    int16_t *distance = oneRun ? distances[0] : copiedDistances;
    if (!oneRun) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            std::copy(distances[x], distances[x] + MAP_HEIGHT, distance + linkIndex(x, 0));
        }
    }
    int16_t starts[CELL_COUNT]; // left uninitialised, filled before it is read
    int startCount = 0;
    if (closedCount > 0) {
        // The opened cells were unreached, so nothing found here passes them.
        startCount =
            raiseBeyondClosedCells(distance, cost, closed, closedCount, allowDiagonals, starts);
        if (startCount < 0) {
            return false;
        }
    }
    // An opened cell was unreached (it could not be entered and is not the start); it starts at
    // one more than the nearest reached cell that may step into it. Every reached cell may step
    // on (only the start could be reached and not be enterable, and it spreads).
    const stepOffsets steps = makeStepOffsets();
    const int dirCount = allowDiagonals ? DIRECTION_COUNT : 4;
    for (int i = 0; i < openedCount; i++) {
        const int cell = opened[i];
        int32_t nearest = UNREACHED;
        for (int dir = 0; dir < dirCount; dir++) {
            const int from = cell - steps.offset[dir];
            if (distance[from] >= UNREACHED ||
                (dir >= 4 && (cost[from + steps.besideX[dir]] == COST_OBSTRUCTION ||
                              cost[from + steps.besideY[dir]] == COST_OBSTRUCTION))) {
                continue;
            }
            nearest = std::min(nearest, (int32_t)distance[from] + 1);
        }
        if (nearest < UNREACHED) {
            distance[cell] = (int16_t)nearest;
            starts[startCount++] = (int16_t)cell;
        }
    }
    if (startCount > 0) {
        // The other cells already hold their least distance over the steps there are now, or
        // more than it where a walk from the starts lowers them.
        sortStartCells(starts, startCount, distance);
        walkUnitSteps(distance, cost, starts, startCount, allowDiagonals, -1);
    }
    if (!oneRun) {
        writeDistances(distances, distance);
    }
    return true;
}

// The cost of entering a cell inside the map's edge, for calculateDistances. Inlined into the
// walks, which ask it for every cell they look at.
[[gnu::always_inline]] static inline int16_t levelStepCost(int16_t x, int16_t y,
                                                           uint32_t blockingTerrainFlags,
                                                           const creature *mover,
                                                           bool allowSecretDoors) {
    const creature *occupant = monsterAtLoc(x, y); // inline: most cells hold nobody
    if (occupant) {
        const uint32_t behavior = occupant->typeData.behaviorFlags;
        if ((behavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_WEAPONS)) &&
            (behavior & (BEHAVIOR_CANNOT_MOVE | BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED))) {
            return COST_FORBIDDEN; // nothing gets past it
        }
    }
    const uint32_t terrain = terrainFlagsAtLoc(x, y);
    const int16_t wallCost =
        (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
    if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
        if (allowSecretDoors && cellHasTMFlag(x, y, MECH_SECRET) &&
            !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT)) {
            return 1;
        }
        return wallCost;
    }
    if (mover == &player && !(pmap[x][y].cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED))) {
        return wallCost; // the player plans no route through cells it knows nothing of
    }
    if (mover && monsterAvoids(mover, x, y)) {
        return COST_FORBIDDEN;
    }
    return (terrain & blockingTerrainFlags) ? COST_FORBIDDEN : 1;
}

namespace {

// The walk of calculateDistances keeps one array, cells column by column: a cell that may be
// entered holds its distance (UNREACHED until it is reached), one that cannot holds a mark below
// every distance, so that one comparison tells whether a step lowers a cell, and the marks tell
// obstructions from the rest for the diagonal steps beside them.
constexpr int16_t MARK_OBSTRUCTION = INT16_MIN;
constexpr int16_t MARK_FORBIDDEN = INT16_MIN + 1;

// Walks breadth first from the target (at distance 0). Every step on the level that may be taken
// costs 1, so each cell is lowered once, to its final distance; with STOPS, the walk ends once the
// cell stopAt is lowered.
template <bool STOPS>
void walkLevelFrom(int16_t *cell, int target, bool allowDiagonals, int stopAt) {
    int16_t queue[CELL_COUNT]; // left uninitialised, filled before it is read
    int queueHead = 0;
    int queueTail = 0;
    int current = target;
    for (;;) {
        const int16_t reached = (int16_t)(cell[current] + 1);
        // Lowers the neighbour if it may be entered and is further; true when the walk stops.
        const auto lower = [&](int neighbour) {
            if (reached < cell[neighbour]) {
                cell[neighbour] = reached;
                queue[queueTail++] = (int16_t)neighbour;
                return STOPS && neighbour == stopAt;
            }
            return false;
        };
        // The neighbours in nbDirs order.
        if (lower(current - 1) || lower(current + 1) || lower(current - MAP_HEIGHT) ||
            lower(current + MAP_HEIGHT)) {
            return;
        }
        if (allowDiagonals) {
            // A diagonal step may not pass an obstruction beside it: the two cells beside it are
            // the orthogonal neighbours on its sides.
            const bool pastUp = cell[current - 1] != MARK_OBSTRUCTION;
            const bool pastDown = cell[current + 1] != MARK_OBSTRUCTION;
            const bool pastLeft = cell[current - MAP_HEIGHT] != MARK_OBSTRUCTION;
            const bool pastRight = cell[current + MAP_HEIGHT] != MARK_OBSTRUCTION;
            if ((pastLeft && pastUp && lower(current - MAP_HEIGHT - 1)) ||
                (pastLeft && pastDown && lower(current - MAP_HEIGHT + 1)) ||
                (pastRight && pastUp && lower(current + MAP_HEIGHT - 1)) ||
                (pastRight && pastDown && lower(current + MAP_HEIGHT + 1))) {
                return;
            }
        }
        if (queueHead == queueTail) {
            return;
        }
        current = queue[queueHead++];
    }
}

// What the walk first holds for a cell inside the map's edge (see MARK_OBSTRUCTION).
[[gnu::always_inline]] inline int16_t levelMark(int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                                                const creature *mover, bool allowSecretDoors) {
    const int16_t cost = levelStepCost(x, y, blockingTerrainFlags, mover, allowSecretDoors);
    return cost == COST_OBSTRUCTION ? MARK_OBSTRUCTION : cost < 0 ? MARK_FORBIDDEN : UNREACHED;
}

// The walk of calculateDistances and pathingDistance into cell (see MARK_OBSTRUCTION); false when
// the target lies on the map's edge and starts nothing. Edge cells are never entered, whatever
// their terrain: the walk would step off the map from them.
template <bool STOPS>
bool walkLevel(int16_t *cell, int16_t x, int16_t y, uint32_t blockingTerrainFlags,
               const creature *mover, bool allowSecretDoors, bool allowDiagonals, int stopAt) {
    if (x <= 0 || x >= MAP_WIDTH - 1 || y <= 0 || y >= MAP_HEIGHT - 1) {
        return false;
    }
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        int16_t *column = cell + linkIndex(i, 0);
        const bool edgeColumn = i == 0 || i == MAP_WIDTH - 1;
        column[0] = column[MAP_HEIGHT - 1] = MARK_OBSTRUCTION;
        for (int16_t j = 1; j < MAP_HEIGHT - 1; j++) {
            column[j] = edgeColumn ? MARK_OBSTRUCTION
                                   : levelMark(i, j, blockingTerrainFlags, mover, allowSecretDoors);
        }
    }
    // The target's mark, if it has one, goes too: the only diagonal steps that pass it join two of
    // its orthogonal neighbours, each a step from it.
    const int target = linkIndex(x, y);
    cell[target] = 0;
    walkLevelFrom<STOPS>(cell, target, allowDiagonals, stopAt);
    return true;
}

// writeWalkedDistances into a grid laid out as one run.
void writeWalkedRun(int16_t *__restrict distance, const int16_t *__restrict cell) {
    for (int i = 0; i < WIDE_CELL_COUNT; i++) {
        distance[i] = cell[i] < 0 ? UNREACHED : cell[i];
    }
    for (int i = WIDE_CELL_COUNT; i < CELL_COUNT; i++) {
        distance[i] = cell[i] < 0 ? UNREACHED : cell[i];
    }
}

// The walk's distances into the grid, its marks (and a cell it never looked at) as UNREACHED.
void writeWalkedDistances(grid distances, const int16_t *cell) {
    if (gridIsOneRun(distances)) {
        writeWalkedRun(distances[0], cell);
        return;
    }
    for (int i = 0; i < MAP_WIDTH; i++) {
        const int16_t *column = cell + linkIndex(i, 0);
        for (int j = 0; j < MAP_HEIGHT; j++) {
            distances[i][j] = column[j] < 0 ? UNREACHED : column[j];
        }
    }
}

} // namespace

void calculateDistances(grid distances, int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                        const creature *mover, bool allowSecretDoors, bool allowDiagonals) {
    int16_t cell[CELL_COUNT]; // filled by the walk
    if (!walkLevel<false>(cell, x, y, blockingTerrainFlags, mover, allowSecretDoors, allowDiagonals,
                          -1)) {
        fillGrid(distances, UNREACHED);
        return;
    }
    writeWalkedDistances(distances, cell);
}

void calculateNearestDistances(grid distances, int16_t x, int16_t y, uint32_t blockingTerrainFlags,
                               const creature *mover, bool allowSecretDoors, bool allowDiagonals,
                               int wanted) {
    if (x <= 0 || x >= MAP_WIDTH - 1 || y <= 0 || y >= MAP_HEIGHT - 1) {
        fillGrid(distances, UNREACHED);
        return;
    }
    // The same walk as calculateDistances, lowering the same cells in the same order, but a
    // cell's mark is looked up only when a step first reaches it (MARK_UNSEEN until then): the
    // terrain does not change during the walk, so each mark is the one the full walk starts with.
    // With unit steps the cells are lowered in order of distance, each once and to its final
    // distance; the walk ends when it would leave the first cell at the wanted cell's distance,
    // when every cell at that distance has been lowered and none beyond it.
    constexpr int16_t MARK_UNSEEN = INT16_MIN + 2;
    int16_t cell[CELL_COUNT];
    fillRun(cell, MARK_UNSEEN);
    for (int i = 0; i < MAP_WIDTH; i++) {
        cell[linkIndex(i, 0)] = cell[linkIndex(i, MAP_HEIGHT - 1)] = MARK_OBSTRUCTION;
    }
    for (int j = 0; j < MAP_HEIGHT; j++) {
        cell[linkIndex(0, j)] = cell[linkIndex(MAP_WIDTH - 1, j)] = MARK_OBSTRUCTION;
    }
    int16_t queue[CELL_COUNT]; // left uninitialised, filled before it is read
    int queueHead = 0;
    int queueTail = 0;
    int current = linkIndex(x, y);
    cell[current] = 0;
    int lowered = 1;
    int16_t lastDistance = wanted <= 1 ? 0 : INT16_MAX;
    // Looked up once a cell, so kept out of the steps, which are written out in place.
    const auto markOf = [&](int at) {
        return levelMark((int16_t)(at / MAP_HEIGHT), (int16_t)(at % MAP_HEIGHT),
                         blockingTerrainFlags, mover, allowSecretDoors);
    };
    while (cell[current] < lastDistance) {
        const int16_t reached = (int16_t)(cell[current] + 1);
        const auto lower = [&](int neighbour) __attribute__((always_inline)) {
            if (cell[neighbour] == MARK_UNSEEN) {
                cell[neighbour] = markOf(neighbour);
            }
            if (reached < cell[neighbour]) {
                cell[neighbour] = reached;
                queue[queueTail++] = (int16_t)neighbour;
                if (++lowered == wanted) {
                    lastDistance = reached;
                }
            }
        };
        // The neighbours in nbDirs order; the orthogonal ones are looked up before the diagonal
        // steps ask whether they are obstructions.
        lower(current - 1);
        lower(current + 1);
        lower(current - MAP_HEIGHT);
        lower(current + MAP_HEIGHT);
        if (allowDiagonals) {
            const bool pastUp = cell[current - 1] != MARK_OBSTRUCTION;
            const bool pastDown = cell[current + 1] != MARK_OBSTRUCTION;
            const bool pastLeft = cell[current - MAP_HEIGHT] != MARK_OBSTRUCTION;
            const bool pastRight = cell[current + MAP_HEIGHT] != MARK_OBSTRUCTION;
            if (pastLeft && pastUp) {
                lower(current - MAP_HEIGHT - 1);
            }
            if (pastLeft && pastDown) {
                lower(current - MAP_HEIGHT + 1);
            }
            if (pastRight && pastUp) {
                lower(current + MAP_HEIGHT - 1);
            }
            if (pastRight && pastDown) {
                lower(current + MAP_HEIGHT + 1);
            }
        }
        if (queueHead == queueTail) {
            break;
        }
        current = queue[queueHead++];
    }
    writeWalkedDistances(distances, cell);
}

int16_t pathingDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        uint32_t blockingTerrainFlags) {
    // The walk from (x2, y2) ends once it reaches (x1, y1).
    if (x1 == x2 && y1 == y2) {
        return x2 > 0 && x2 < MAP_WIDTH - 1 && y2 > 0 && y2 < MAP_HEIGHT - 1 ? 0 : UNREACHED;
    }
    int16_t cell[CELL_COUNT]; // filled by the walk
    const int from = linkIndex(x1, y1);
    if (!walkLevel<true>(cell, x2, y2, blockingTerrainFlags, nullptr, true, true, from)) {
        return UNREACHED;
    }
    return cell[from] < 0 ? UNREACHED : cell[from];
}
