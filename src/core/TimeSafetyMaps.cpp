// The level-wide flee maps: where monsters run from the player, where allies run from the
// player's enemies, and how far harmless ground lies. Each is rebuilt at most once per turn, when
// a creature first needs it after the turn loop cleared its flag.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "Monsters.h"
#include "TerrainLog.h"
#include "Time.h"
#include "Time_local.h"

// Ground a fleeing ally will not set foot on.
static constexpr uint32_t ALLY_FLEE_FORBIDDEN_TERRAIN =
    TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA | TERRAIN_FIRE | TERRAIN_DEEP_WATER |
    TERRAIN_TRAP;

// Ground that is no refuge from harm.
static constexpr uint32_t SAFE_TERRAIN_FORBIDDEN = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD |
                                                   TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                                   TERRAIN_DEEP_WATER | TERRAIN_TRAP;
static constexpr uint32_t HARMFUL_TERRAIN = TERRAIN_POISONS | TERRAIN_FIRE | TERRAIN_HARMS |
                                            TERRAIN_PARALYZES | TERRAIN_CONFUSES |
                                            TERRAIN_EXPLOSIVE;

// What a rebuild reads of one cell: the terrain flags of its layers, and whether it is a secret
// whose found form lets a creature through.
struct cellTerrain {
    uint32_t terrain = 0;
    bool hiddenPassage = false;
};

static inline cellTerrain terrainAt(int16_t x, int16_t y) {
    const uint64_t flags = layerFlagWords(pmap[x][y]);
    cellTerrain cell;
    cell.terrain = (uint32_t)flags;
    cell.hiddenPassage = ((uint32_t)(flags >> 32) & MECH_SECRET) &&
                         !(discoveredTerrainFlagsAtLoc(x, y) & TERRAIN_BLOCKS_MOVEMENT);
    return cell;
}

// The step cost of a cell that no one walks through, or 0 for a cell that can be walked: a wall
// costs -2 when it also stops diagonal steps past it, else -1. A hidden passage can be walked.
static int16_t blockingCost(cellTerrain cell) {
    if (!(cell.terrain & TERRAIN_BLOCKS_MOVEMENT) || cell.hiddenPassage) {
        return 0;
    }
    return (cell.terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
}

// A walking distance becomes a score that falls as the distance grows, less on loops, where
// the player can be led round and round. The scores of the distances a level holds are worked
// out once.
static int16_t fleeScore(int16_t distance, bool onLoop) {
    static constexpr int TABULATED = 1024;
    static const auto table = [] {
        std::array<int16_t, TABULATED> scores{};
        for (int d = 0; d < TABULATED; d++) {
            scores[d] = (int16_t)(-3 * (50 * d / (d + 50)));
        }
        return scores;
    }();
    int16_t score = 0;
    if (distance == UNREACHED) {
        score = -111;
    } else if (distance >= 0 && distance < TABULATED) {
        score = table[distance];
    } else {
        score = (int16_t)(-3 * (50 * distance / (distance + 50)));
    }
    return onLoop ? (int16_t)(score - 10) : score;
}

// Every cell that may be fled through takes its score; the scores then flow along the fleer's
// paths.
static void scoreAndSpread(grid map, grid fleerCosts) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        int16_t *column = map[x];
        const int16_t *costs = fleerCosts[x];
        const mapCell *cells = pmap[x];
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (costs[y] >= 0) {
                column[y] = fleeScore(column[y], (cells[y].cellFlags & CELL_ON_LOOP) != 0);
            }
        }
    }
    dijkstraScan(map, fleerCosts, false);
}

template <typename costGrid>
static void setCostsAt(costGrid &first, costGrid &second, position cell, int16_t cost) {
    if (coordinatesAreInMap(cell.x, cell.y)) {
        first[cell.x][cell.y] = cost;
        second[cell.x][cell.y] = cost;
    }
}

void resetDistanceCellInGrid(grid map, int16_t x, int16_t y) {
    for (int dir = 0; dir < 4; dir++) {
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (coordinatesAreInMap(nx, ny) && map[nx][ny] + 1 < map[x][y]) {
            map[x][y] = (int16_t)(map[nx][ny] + 1);
        }
    }
}

// Whether fleers do not pass the monster where it stands: it is asleep, settled, moving only when
// activated or an ally, and not fleeing itself.
static bool monsterStaysPut(const creature *monst) {
    return (monst->state == STATE_SLEEPING || monst->turnsStationary > 2 ||
            (monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED) ||
            monst->state == STATE_ALLY) &&
           monst->state != STATE_FLEEING;
}

// Whether a monster that fleers do not pass stands at the cell.
static bool monsterStaysAt(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_MONSTER)) {
        return false;
    }
    const creature *monst = monsterAtLoc(x, y);
    return monst && monsterStaysPut(monst);
}

// How the player walks and where a fleeing monster may step, cell by cell: the first rule that
// applies decides. monsterStays is monsterStaysAt(x, y).
static void safetyCostsAt(int16_t x, int16_t y, cellTerrain cell, bool monsterStays,
                          bool levitating, bool fireImmune, int16_t *playerCost,
                          int16_t *fleerCost) {
    const uint32_t terrain = cell.terrain;
    *playerCost = 1;
    *fleerCost = 1;
    if (terrain & TERRAIN_SACRED) {
        *fleerCost = COST_FORBIDDEN;
        return;
    }
    if (terrain & TERRAIN_LAVA) {
        // Built the other way round from fire: a fire-immune player is taken not to cross lava.
        *fleerCost = COST_FORBIDDEN;
        *playerCost = (levitating || !fireImmune) ? 1 : COST_FORBIDDEN;
        return;
    }
    if (monsterStays) {
        *fleerCost = COST_FORBIDDEN;
        return;
    }
    if (terrain & (TERRAIN_FALLS_THROUGH | TERRAIN_TRAP)) {
        *fleerCost = COST_FORBIDDEN;
        *playerCost = levitating ? 1 : COST_FORBIDDEN;
        return;
    }
    if (terrain & TERRAIN_FIRE) {
        *fleerCost = COST_FORBIDDEN;
        *playerCost = fireImmune ? 1 : COST_FORBIDDEN;
        return;
    }
    if (terrain & (TERRAIN_DEEP_WATER | TERRAIN_FIRE_HAZARD)) {
        *playerCost = levitating ? 1 : 5;
        *fleerCost = 5;
        return;
    }
    if (cell.hiddenPassage && !(pmap[x][y].cellFlags & CELL_IN_VIEW)) {
        *playerCost = 100;
    }
}

namespace {
using cellGrid = int16_t[MAP_WIDTH][MAP_HEIGHT];
using markGrid = bool[MAP_WIDTH][MAP_HEIGHT];

// oneRun is gridIsOneRun(map).
bool sameAsGrid(const cellGrid &kept, grid map, bool oneRun) {
    if (oneRun) {
        return std::memcmp(kept, map[0], sizeof kept) == 0;
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        if (std::memcmp(kept[x], map[x], sizeof kept[x]) != 0) {
            return false;
        }
    }
    return true;
}

void copyToKept(cellGrid &kept, grid map) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        std::memcpy(kept[x], map[x], sizeof kept[x]);
    }
}

void copyFromKept(grid map, const cellGrid &kept) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        std::memcpy(map[x], kept[x], sizeof kept[x]);
    }
}

// The safety map is built in two stages, each a function of its inputs alone: the player's
// walking distances, from the player's cell, the player's step costs and the hidden passages out
// of view; then the map, from those distances, the fleers' step costs and the loops. Most turns
// change neither the player's ground nor the player's cell, and many change nothing, so the last
// result of each stage is kept. A stage is stale when any of its inputs changed since the last
// call; the kept map is also stale when safetyMap no longer holds it (a new game's grid, or any
// other write). A stage that is not stale gives its kept result unchanged; a map stale only in
// the fleers' step costs of a few cells (monsters that stepped, stopped or woke) is respread from
// those cells.
struct keptSafetyMap {
    bool distancesHeld = false;
    position playerAt = NO_POSITION;
    cellGrid distances = {};

    bool mapHeld = false;
    cellGrid fleerCosts = {}; // the fleers' step costs the kept map was spread over
    cellGrid map = {};
};

keptSafetyMap kept;

// The inputs of both stages, cell by cell, as of the last call. A cell's inputs are worked out
// from its four layers, its loop mark, whether a monster that stays put stands there
// (monsterStaysAt), its view mark when it is a hidden passage, whether it is the player's cell or
// a stairway, and the player's levitation and fire immunity. They are worked out again for every
// cell when the player's levitation or fire immunity changed; otherwise only for the cells the
// terrain log noted since the last call (layers and loop marks), the hidden passages whose view
// mark changed, the player's cell and the stairways then and now when one of them moved, and the
// cells where monsterStaysAt differs from its last look. monsterStaysAt holds only where a living
// monster of `monsters` stands, so those cells and the cells where it held at the last look are
// the only ones where it can differ; the latter are listed. Every call brings every cell up to
// date, so the changes it finds are the changes since the last call, and both stages were left
// over the inputs of the last call.
struct safetyInputs {
    bool held = false;
    bool levitating = false;
    bool fireImmune = false;
    uint64_t loggedTo = 0; // the terrain log's count at the last call
    position overridden[3] = {NO_POSITION, NO_POSITION, NO_POSITION};

    cellGrid playerCosts = {};
    cellGrid fleerCosts = {};
    markGrid hidden = {}; // the hidden passages out of the player's view: slow for the player
    int hiddenCount = 0;  // of the cells marked in hidden
    markGrid onLoop = {};

    markGrid stays = {}; // monsterStaysAt at the cell's last look
    // The cells where stays is set, each once (staysListed): a cell whose mark is gone leaves the
    // list at the next call.
    std::vector<int16_t> stayingCells;
    markGrid staysListed = {};
    // The hidden passages at their last look, each once (passageListed): a cell that is no
    // longer one leaves the list at the next call.
    markGrid passage = {};
    std::vector<int16_t> passageCells;
    markGrid passageListed = {};
    // The number of the last call that found a living monster at the cell (call counts them).
    uint32_t call = 0;
    uint32_t lookedAt[MAP_WIDTH][MAP_HEIGHT] = {};
};

safetyInputs inputs;

// A respread recomputes at most this many cells; more, and the whole spread is cheaper.
constexpr int RESPREAD_LIMIT = 600;

// What a call changed in the inputs: whether the first stage's inputs changed, whether a loop
// mark did, and the cells whose fleers' step costs did (all of them, unless there were more than
// RESPREAD_LIMIT).
struct inputChanges {
    bool playerSide = false;
    bool loops = false;
    bool manyFleerCosts = false;
    int fleerCount = 0;
    position fleerCells[RESPREAD_LIMIT];
};

// The player's cell and the stairways, whose costs are set over those of their ground.
void overrideCells(position cells[3]) {
    cells[0] = player.location;
    cells[1] = tavrin.upStairsLocation;
    cells[2] = tavrin.downStairsLocation;
}

// A cell of one of the inputs' grids, by index (x * MAP_HEIGHT + y, the grid read as one run).
template <typename Cell>
Cell &cellAt(Cell (&cells)[MAP_WIDTH][MAP_HEIGHT], int index) {
    return (&cells[0][0])[index];
}

// Works out the cell's inputs from the map and notes how they differ from those of the last call.
// Inlined into the walk of every cell, which calls it for each.
[[gnu::always_inline]] inline void refreshCell(int16_t x, int16_t y, inputChanges &changes) {
    const cellTerrain cell = terrainAt(x, y);
    const uint32_t cellFlags = pmap[x][y].cellFlags;
    const int16_t index = (int16_t)(x * MAP_HEIGHT + y);
    cellAt(inputs.passage, index) = cell.hiddenPassage;
    if (cell.hiddenPassage && !cellAt(inputs.passageListed, index)) {
        cellAt(inputs.passageListed, index) = true;
        inputs.passageCells.push_back(index);
    }
    const bool monsterStays = (cellFlags & CELL_HAS_MONSTER) && monsterStaysAt(x, y);
    cellAt(inputs.stays, index) = monsterStays;
    if (monsterStays && !cellAt(inputs.staysListed, index)) {
        cellAt(inputs.staysListed, index) = true;
        inputs.stayingCells.push_back(index);
    }

    const bool onLoop = (cellFlags & CELL_ON_LOOP) != 0;
    bool hidden = false;
    int16_t playerCost = 0;
    int16_t fleerCost = 0;
    if (const int16_t wall = blockingCost(cell)) {
        playerCost = fleerCost = wall;
    } else {
        safetyCostsAt(x, y, cell, monsterStays, inputs.levitating, inputs.fireImmune, &playerCost,
                      &fleerCost);
        hidden = cell.hiddenPassage && !(cellFlags & CELL_IN_VIEW);
    }
    if (player.location.x == x && player.location.y == y) {
        playerCost = 1;
        fleerCost = COST_FORBIDDEN;
    }
    if ((tavrin.upStairsLocation.x == x && tavrin.upStairsLocation.y == y) ||
        (tavrin.downStairsLocation.x == x && tavrin.downStairsLocation.y == y)) {
        playerCost = fleerCost = COST_FORBIDDEN;
    }

    bool &wasHidden = cellAt(inputs.hidden, index);
    int16_t &keptPlayerCost = cellAt(inputs.playerCosts, index);
    if (playerCost != keptPlayerCost || hidden != wasHidden) {
        changes.playerSide = true;
        keptPlayerCost = playerCost;
        if (hidden != wasHidden) {
            inputs.hiddenCount += hidden ? 1 : -1;
        }
        wasHidden = hidden;
    }
    bool &wasOnLoop = cellAt(inputs.onLoop, index);
    if (onLoop != wasOnLoop) {
        changes.loops = true;
        wasOnLoop = onLoop;
    }
    int16_t &keptFleerCost = cellAt(inputs.fleerCosts, index);
    if (fleerCost != keptFleerCost) {
        keptFleerCost = fleerCost;
        if (changes.fleerCount == RESPREAD_LIMIT) {
            changes.manyFleerCosts = true;
        } else {
            changes.fleerCells[changes.fleerCount++] = {x, y};
        }
    }
}

// Calls look(index) for every listed cell (by index, x * MAP_HEIGHT + y), in the list's order,
// and takes off the list (and its marks) each cell for which it answers false. look may add no
// cell to the list.
template <typename Look>
void keepListed(std::vector<int16_t> &cells, markGrid &listed, Look look) {
    size_t kept = 0;
    for (size_t n = 0; n < cells.size(); n++) {
        const int16_t i = cells[n];
        if (look(i)) {
            cells[kept++] = i;
        } else {
            cellAt(listed, i) = false;
        }
    }
    cells.resize(kept);
}

// Calls visit(x, y) for the cell of the index.
template <typename Visit>
void visitCell(int16_t index, Visit visit) {
    visit((int16_t)(index / MAP_HEIGHT), (int16_t)(index % MAP_HEIGHT));
}

// Brings the inputs up to date with the map.
void refreshInputs(inputChanges &changes) {
    const bool levitating = player.status[STATUS_LEVITATING] > 0;
    const bool fireImmune = player.status[STATUS_IMMUNE_TO_FIRE] > 0;
    const bool everyCell =
        !inputs.held || levitating != inputs.levitating || fireImmune != inputs.fireImmune;
    inputs.held = true;
    inputs.levitating = levitating;
    inputs.fireImmune = fireImmune;
    const auto refresh = [&](int16_t x, int16_t y) __attribute__((always_inline)) {
        refreshCell(x, y, changes);
    };
    if (everyCell) {
        const auto forget = [](int16_t) { return false; };
        keepListed(inputs.stayingCells, inputs.staysListed, forget);
        keepListed(inputs.passageCells, inputs.passageListed, forget);
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                refresh(x, y);
            }
        }
    } else {
        forEachCellWrittenSince(inputs.loggedTo, refresh);
        // A hidden passage reads the view mark, which the log does not follow; the log brought
        // its layers up to date, and the monster that stays there is looked at below, so only a
        // changed view mark is left to refresh it. A listed cell that is no passage any more was
        // refreshed when it changed.
        keepListed(inputs.passageCells, inputs.passageListed, [&](int16_t i) {
            if (!cellAt(inputs.passage, i)) {
                return false;
            }
            visitCell(i, [&](int16_t x, int16_t y) {
                if (!(pmap[x][y].cellFlags & CELL_IN_VIEW) != inputs.hidden[x][y]) {
                    refresh(x, y);
                }
            });
            return cellAt(inputs.passage, i);
        });
        // Where a monster stands, or stood put at the last look, whether a monster stays put
        // may have changed: it came or went, or changed its state.
        const auto restay = [&](int16_t x, int16_t y) {
            if (monsterStaysAt(x, y) != inputs.stays[x][y]) {
                refresh(x, y);
            }
        };
        // The cells of living monsters are marked with this call's number as they are looked
        // at: their stays mark holds monsterStaysAt from then on.
        inputs.call++;
        for (const creature *monst : monsterRoster()) {
            const position at = monst->location;
            if (!coordinatesAreInMap(at.x, at.y)) {
                continue;
            }
            if (monst->bookkeepingFlags & MARK_DIED) {
                restay(at.x, at.y);
                continue;
            }
            // A living monster is the one monsterAtLoc finds at its cell: no other living
            // creature shares it.
            const bool staysNow =
                (pmap[at.x][at.y].cellFlags & CELL_HAS_MONSTER) && monsterStaysPut(monst);
            if (staysNow != inputs.stays[at.x][at.y]) {
                refresh(at.x, at.y);
            }
            inputs.lookedAt[at.x][at.y] = inputs.call;
        }
        keepListed(inputs.stayingCells, inputs.staysListed, [&](int16_t i) {
            if (cellAt(inputs.lookedAt, i) != inputs.call) {
                visitCell(i, restay);
            }
            return cellAt(inputs.stays, i);
        });
    }
    inputs.loggedTo = terrainLogCount();
    // A cell's override changes only when the cell it falls on moves: a cell that keeps it was
    // refreshed above wherever its other inputs changed.
    position now[3];
    overrideCells(now);
    for (int i = 0; i < 3; i++) {
        if (now[i] == inputs.overridden[i]) {
            continue;
        }
        for (const position cell : {inputs.overridden[i], now[i]}) {
            if (coordinatesAreInMap(cell.x, cell.y)) {
                refreshCell(cell.x, cell.y, changes);
            }
        }
        inputs.overridden[i] = now[i];
    }
}

constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;

// The cells on the map's edge, by index (x * MAP_HEIGHT + y, a cellGrid read as one run): they
// are never entered in a spread and spread to no one.
constexpr std::array<bool, CELL_COUNT> EDGE_CELLS = [] {
    std::array<bool, CELL_COUNT> edge{};
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            edge[(size_t)(x * MAP_HEIGHT + y)] =
                x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
        }
    }
    return edge;
}();

// The offsets of the four cardinal neighbours, in nbDirs order, between indices of cells.
constexpr int CARDINAL_OFFSETS[4] = {-1, 1, -MAP_HEIGHT, MAP_HEIGHT};

// Whether a spread enters the cell and carries its value on: a step cost of its own, off the edge.
bool spreadsThrough(const int16_t *costs, int cell) {
    return costs[cell] >= 0 && !EDGE_CELLS[(size_t)cell];
}

// The spread of scoreAndSpread gives each cell the least, over the cells it can be reached from
// (itself included), of that cell's score plus the costs of the cells stepped into on the way.
// When only the fleers' step costs of a few cells changed since the kept map, the kept values
// hold wherever they were reached without passing a changed cell: a value is marked as possibly
// stale at a changed cell and wherever it was reached from a marked cell in one step (equal to
// that cell's value plus its own cost); an unmarked value comes from a source and cells that
// did not change. The marked cells start again from their own scores and their unmarked
// neighbours, and a spread from them lowers every cell a changed path now reaches for less.
// The kept map becomes the new one, and every cell it changes is written into safetyMap, which
// holds the kept map (shownRun is its cells by index when it is laid out as one run, else null);
// false, with nothing written, when more than RESPREAD_LIMIT cells would be recomputed.
bool respreadChangedFleerCosts(const cellGrid &newCosts, const position *changed, int changedCount,
                               int16_t *shownRun) {
    const int16_t *keptCosts = &kept.fleerCosts[0][0];
    const int16_t *fleerCosts = &newCosts[0][0];
    int16_t *map = &kept.map[0][0];
    const auto write = [map, shownRun](int cell, int16_t value) {
        map[cell] = value;
        if (shownRun) {
            shownRun[cell] = value;
        } else {
            safetyMap[cell / MAP_HEIGHT][cell % MAP_HEIGHT] = value;
        }
    };
    static bool marked[CELL_COUNT];
    static int16_t markedCells[RESPREAD_LIMIT];
    int count = 0;
    const auto clearMarks = [&count] {
        for (int i = 0; i < count; i++) {
            marked[markedCells[i]] = false;
        }
    };
    const auto mark = [&count](int cell) {
        if (count == RESPREAD_LIMIT) {
            return false;
        }
        marked[cell] = true;
        markedCells[count++] = (int16_t)cell;
        return true;
    };
    for (int i = 0; i < changedCount; i++) {
        mark(changed[i].x * MAP_HEIGHT + changed[i].y);
    }
    for (int i = 0; i < count; i++) {
        const int from = markedCells[i];
        if (!spreadsThrough(keptCosts, from)) {
            continue; // it carried no value on
        }
#pragma GCC unroll 4
        for (const int offset : CARDINAL_OFFSETS) {
            const int cell = from + offset;
            if (!marked[cell] && spreadsThrough(keptCosts, cell) &&
                map[cell] == map[from] + keptCosts[cell] && !mark(cell)) {
                clearMarks();
                return false;
            }
        }
    }

    // The cells to settle, lowest value first: a ring of buckets, one per value, each a list of
    // cells, whose storage is kept from call to call so that a respread allocates nothing. A
    // cell lowered after it was bucketed is bucketed again, and its older entry is passed over.
    // Every value bucketed lies between the lowest seed and 0 (no cell holds more than its own
    // score, and scores lie above -160), fewer values than the ring has buckets, so no bucket
    // holds two values at once.
    constexpr int RING = 256;
    static std::vector<int16_t> ring[RING];
    int bucketed = 0;
    int lowest = INT16_MAX;
    const auto bucket = [&bucketed](int value, int cell) {
        ring[(uint16_t)value % RING].push_back((int16_t)cell);
        bucketed++;
    };
    const int16_t *distances = &kept.distances[0][0];
    const bool *onLoop = &inputs.onLoop[0][0];
    for (int i = 0; i < count; i++) {
        const int cell = markedCells[i];
        const int16_t cost = fleerCosts[cell];
        if (cost < 0) {
            write(cell, UNREACHED);
            continue;
        }
        int16_t value = fleeScore(distances[cell], onLoop[cell]);
        if (!EDGE_CELLS[(size_t)cell]) {
#pragma GCC unroll 4
            for (const int offset : CARDINAL_OFFSETS) {
                const int from = cell + offset;
                if (!marked[from] && spreadsThrough(keptCosts, from)) {
                    value = std::min(value, (int16_t)(map[from] + cost));
                }
            }
            bucket(value, cell);
            lowest = std::min(lowest, (int)value);
        }
        write(cell, value);
    }
    clearMarks();
    for (int settling = lowest; bucketed > 0; settling++) {
        std::vector<int16_t> &cells = ring[(uint16_t)settling % RING];
        for (size_t i = 0; i < cells.size(); i++) {
            const int from = cells[i];
            if (map[from] != settling) {
                continue; // lowered again since
            }
#pragma GCC unroll 4
            for (const int offset : CARDINAL_OFFSETS) {
                const int cell = from + offset;
                if (spreadsThrough(fleerCosts, cell) && settling + fleerCosts[cell] < map[cell]) {
                    write(cell, (int16_t)(settling + fleerCosts[cell]));
                    bucket(map[cell], cell);
                }
            }
        }
        bucketed -= (int)cells.size();
        cells.clear();
    }
    return true;
}
} // namespace

void discardKeptSafetyMap() {
    kept.distancesHeld = false;
    kept.mapHeld = false;
    inputs.held = false;
}

void updateSafetyMap() {
    tavrin.safetyMapUpdatedThisTurn = true;
    const bool inputsHeld = inputs.held;
    static inputChanges changes;
    changes.playerSide = changes.loops = changes.manyFleerCosts = false;
    changes.fleerCount = 0;
    refreshInputs(changes);

    const bool distancesKept =
        inputsHeld && kept.distancesHeld && kept.playerAt == player.location && !changes.playerSide;
    const bool shownIsOneRun = distancesKept && kept.mapHeld && gridIsOneRun(safetyMap);
    if (distancesKept && kept.mapHeld && !changes.loops &&
        sameAsGrid(kept.map, safetyMap, shownIsOneRun)) {
        if (changes.fleerCount == 0 && !changes.manyFleerCosts) {
            return;
        }
        if (!changes.manyFleerCosts &&
            respreadChangedFleerCosts(inputs.fleerCosts, changes.fleerCells, changes.fleerCount,
                                      shownIsOneRun ? safetyMap[0] : nullptr)) {
            for (int i = 0; i < changes.fleerCount; i++) {
                const position cell = changes.fleerCells[i];
                kept.fleerCosts[cell.x][cell.y] = inputs.fleerCosts[cell.x][cell.y];
            }
            return;
        }
    }
    if (distancesKept) {
        copyFromKept(safetyMap, kept.distances);
    } else {
        fillGrid(safetyMap, UNREACHED);
        if (coordinatesAreInMap(player.location.x, player.location.y)) {
            safetyMap[player.location.x][player.location.y] = 0;
        }
        grid playerCostGrid = allocGrid();
        copyFromKept(playerCostGrid, inputs.playerCosts);
        dijkstraScan(safetyMap, playerCostGrid, false);
        freeGrid(playerCostGrid);
        for (int16_t x = 0; x < MAP_WIDTH && inputs.hiddenCount > 0; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                if (inputs.hidden[x][y]) {
                    resetDistanceCellInGrid(safetyMap, x, y);
                }
            }
        }
        kept.distancesHeld = true;
        kept.playerAt = player.location;
        copyToKept(kept.distances, safetyMap);
    }
    grid fleerCostGrid = allocGrid();
    copyFromKept(fleerCostGrid, inputs.fleerCosts);
    scoreAndSpread(safetyMap, fleerCostGrid);
    freeGrid(fleerCostGrid);
    for (int x = 0; x < MAP_WIDTH; x++) {
        int16_t *column = safetyMap[x];
        const int16_t *costs = inputs.fleerCosts[x];
        for (int y = 0; y < MAP_HEIGHT; y++) {
            column[y] = costs[y] < 0 ? UNREACHED : column[y];
        }
    }
    kept.mapHeld = true;
    std::memcpy(kept.fleerCosts, inputs.fleerCosts, sizeof kept.fleerCosts);
    copyToKept(kept.map, safetyMap);
}

void updateAllySafetyMap() {
    tavrin.allySafetyMapUpdatedThisTurn = true;
    fillGrid(allySafetyMap, UNREACHED);
    grid enemyCosts = allocGrid();
    grid allyCosts = allocGrid();
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            int16_t enemyCost = 1;
            int16_t allyCost = 1;
            const cellTerrain cell = terrainAt(x, y);
            const int16_t wall = blockingCost(cell);
            const uint32_t terrain = cell.terrain;
            if (wall) {
                enemyCost = allyCost = wall;
            } else if (terrain & ALLY_FLEE_FORBIDDEN_TERRAIN) {
                enemyCost = allyCost = COST_FORBIDDEN;
            } else if (terrain & TERRAIN_SACRED) {
                allyCost = COST_FORBIDDEN;
            } else if (const creature *monst = monsterAtLoc(x, y);
                       monst && monstersAreEnemies(&player, monst)) {
                allyCost = COST_FORBIDDEN;
                allySafetyMap[x][y] = 0;
            }
            enemyCosts[x][y] = enemyCost;
            allyCosts[x][y] = allyCost;
        }
    }
    setCostsAt(enemyCosts, allyCosts, player.location, COST_FORBIDDEN);

    dijkstraScan(allySafetyMap, enemyCosts, false);
    scoreAndSpread(allySafetyMap, allyCosts);
    freeGrid(enemyCosts);
    freeGrid(allyCosts);
}

void updateSafeTerrainMap() {
    tavrin.safeTerrainMapUpdatedThisTurn = true;
    grid costs = allocGrid();
    grid map = tavrin.safeTerrainMap;
    const tileTraits *traits = tileTraitsTable();
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const cellTerrain cell = terrainAt(x, y);
            const int16_t wall = blockingCost(cell);
            if (wall) {
                costs[x][y] = wall;
                map[x][y] = UNREACHED;
                continue;
            }
            const creature *monst =
                (pmap[x][y].cellFlags & CELL_HAS_MONSTER) ? monsterAtLoc(x, y) : nullptr;
            const uint32_t terrain = cell.terrain;
            if ((monst && (monst->turnsStationary > 1 ||
                           (monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED))) ||
                ((terrain & SAFE_TERRAIN_FORBIDDEN) &&
                 !(packedMechanismFlagsAtLoc(traits, x, y) & MECH_SECRET))) {
                costs[x][y] = COST_FORBIDDEN;
                map[x][y] = UNREACHED;
                continue;
            }
            costs[x][y] = 1;
            map[x][y] = ((terrain & HARMFUL_TERRAIN) ||
                         pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_DOOR)
                            ? UNREACHED
                            : 0;
        }
    }
    dijkstraScan(map, costs, false);
    freeGrid(costs);
}
