// Bolt paths: the straight lines that bolts, throws and lines of fire follow, where they stop,
// how a reflected bolt turns, and the trajectory drawn while the player aims.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Items_local.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"

// The aim points inside the target cell, in hundredths of a cell from its top-left corner, in
// the order they are tried: the centre first, then rings further out.
static constexpr int16_t AIM_POINTS[21][2] = {
    {50, 50}, {40, 40}, {60, 40}, {60, 60}, {40, 60}, {50, 30}, {70, 50},
    {50, 70}, {30, 50}, {50, 20}, {80, 50}, {50, 80}, {20, 50}, {50, 10},
    {90, 50}, {50, 90}, {10, 50}, {50, 1},  {99, 50}, {50, 99}, {1, 50},
};
static constexpr int AIM_POINT_COUNT = 21;

// Each aim point in 16.16 fixed point from the cell's top-left corner, truncated as
// AIM_POINTS[i][axis] * FIXED_ONE / 100 is.
struct aimOffsets {
    int64_t offset[AIM_POINT_COUNT][2];
};
static constexpr aimOffsets AIM_FIXED = [] {
    aimOffsets fixed = {};
    for (int i = 0; i < AIM_POINT_COUNT; i++) {
        for (int axis = 0; axis < 2; axis++) {
            fixed.offset[i][axis] = (int64_t)AIM_POINTS[i][axis] * FIXED_ONE / 100;
        }
    }
    return fixed;
}();

// A line never holds more cells than this, so an array of MAP_WIDTH entries takes any line with
// its end marker.
static constexpr int16_t MAX_LINE_CELLS = MAP_WIDTH - 1;

// Offset n (0 .. PERIMETER_CELLS - 1) of perimeterCoords, also while the compiler works out the
// tables below.
static constexpr position perimeterOffset(int n) {
    if (n <= 10) {
        return {(int16_t)(n - 5), -5};
    }
    if (n <= 21) {
        return {(int16_t)(n - 16), 5};
    }
    if (n <= 30) {
        return {-5, (int16_t)(n - 26)};
    }
    return {5, (int16_t)(n - 35)};
}

// Walks the cells of a straight line in 16.16 fixed point: from the centre of the origin cell
// through one aim point of the target cell, one cell at a time along the larger axis.
namespace {
class lineWalker {
public:
    constexpr lineWalker(position origin, position target, int aimIndex) {
        pointX = (int64_t)origin.x * FIXED_ONE + FIXED_ONE / 2;
        pointY = (int64_t)origin.y * FIXED_ONE + FIXED_ONE / 2;
        const int64_t targetX = (int64_t)target.x * FIXED_ONE + AIM_FIXED.offset[aimIndex][0];
        const int64_t targetY = (int64_t)target.y * FIXED_ONE + AIM_FIXED.offset[aimIndex][1];
        const int64_t deltaX = targetX - pointX;
        const int64_t deltaY = targetY - pointY;
        // One step is a whole cell along the larger axis (delta * FIXED_ONE / |delta| exactly)
        // and the matching part of one along the other. The origin is never the target, so the
        // larger offset is at least 0.01 of a cell.
        if (magnitude(deltaX) > magnitude(deltaY)) {
            stepX = deltaX < 0 ? -FIXED_ONE : FIXED_ONE;
            stepY = deltaY * FIXED_ONE / magnitude(deltaX);
        } else {
            stepX = deltaX * FIXED_ONE / magnitude(deltaY);
            stepY = deltaY < 0 ? -FIXED_ONE : FIXED_ONE;
        }
    }

    // The cell that next() hands out first, found without the division: along the larger axis
    // the first step is exactly one cell, and along the other it rounds to the neighbouring row
    // or column exactly when the truncated step reaches half a cell, which comparing the
    // offsets tells. May lie off the map, where the line is empty.
    static position firstCell(position origin, position target, int aimIndex) {
        const int64_t deltaX = (int64_t)(target.x - origin.x) * FIXED_ONE +
                               AIM_FIXED.offset[aimIndex][0] - FIXED_ONE / 2;
        const int64_t deltaY = (int64_t)(target.y - origin.y) * FIXED_ONE +
                               AIM_FIXED.offset[aimIndex][1] - FIXED_ONE / 2;
        if (std::llabs(deltaX) > std::llabs(deltaY)) {
            return {(int16_t)(origin.x + (deltaX < 0 ? -1 : 1)),
                    (int16_t)(origin.y + halfCellRounding(deltaY, std::llabs(deltaX)))};
        }
        return {(int16_t)(origin.x + halfCellRounding(deltaX, std::llabs(deltaY))),
                (int16_t)(origin.y + (deltaY < 0 ? -1 : 1))};
    }

    // The next cell; false, and the line is over, when it lies off the map or the line is full.
    bool next(position *cell) {
        if (cellsWalked >= MAX_LINE_CELLS) {
            return false;
        }
        pointX += stepX;
        pointY += stepY;
        // An arithmetic shift is the floor, also left of or above the map.
        const int64_t x = pointX >> 16;
        const int64_t y = pointY >> 16;
        if (!coordinatesAreInMap((int)x, (int)y)) {
            cellsWalked = MAX_LINE_CELLS;
            return false;
        }
        cellsWalked++;
        *cell = {(int16_t)x, (int16_t)y};
        return true;
    }

    // The cell of the line's point `steps` steps on from where the walk stands, on the map or off
    // it, without walking there.
    position cellAfter(int steps) const {
        return {(int16_t)((pointX + steps * stepX) >> 16),
                (int16_t)((pointY + steps * stepY) >> 16)};
    }

    // The cell of the line's next point, on the map or off it, not counted toward the line's
    // length: for walking the offsets of a line from an origin at (0, 0).
    constexpr position nextAnywhere() {
        pointX += stepX;
        pointY += stepY;
        return {(int16_t)(pointX >> 16), (int16_t)(pointY >> 16)};
    }

private:
    // |value|, also while the compiler works out the tables below.
    static constexpr int64_t magnitude(int64_t value) { return value < 0 ? -value : value; }

    // floor((FIXED_ONE / 2 + step) / FIXED_ONE) for step = delta * FIXED_ONE / larger truncated,
    // |delta| <= larger: 1 when step >= FIXED_ONE / 2, -1 when step < -FIXED_ONE / 2, else 0.
    // A truncated quotient reaches a whole number n exactly when the quotient itself does
    // (from above zero for n > 0, from below for n < 0).
    static int halfCellRounding(int64_t delta, int64_t larger) {
        if (2 * delta >= larger) {
            return 1;
        }
        if (-delta * FIXED_ONE >= (FIXED_ONE / 2 + 1) * larger) {
            return -1;
        }
        return 0;
    }

    int64_t pointX = 0;
    int64_t pointY = 0;
    int64_t stepX = 0;
    int64_t stepY = 0;
    int16_t cellsWalked = 0;
};
} // namespace

// A line's first cell depends only on where the target lies from the origin: for targets within
// FIRST_CELL_REACH of it on both axes, the first cell of each aim point's line is worked out once,
// as an offset from the origin.
static constexpr int FIRST_CELL_REACH = 5;
static constexpr int FIRST_CELL_SPAN = 2 * FIRST_CELL_REACH + 1;
static constexpr int NEAR_OFFSETS = FIRST_CELL_SPAN * FIRST_CELL_SPAN;

// Where the tables kept for each offset of a near target keep the offset (dx, dy).
static constexpr size_t nearOffsetIndex(int dx, int dy) {
    return (size_t)((dx + FIRST_CELL_REACH) * FIRST_CELL_SPAN + dy + FIRST_CELL_REACH);
}

namespace {
// The first FIRST_CELL_REACH cells of each aim point's line toward a near target at (dx, dy) from
// (0, 0), on the map or off it: a line's cells lie at the same offsets from every origin (the
// origin's corner is a whole number of cells).
struct nearLineCells {
    position cell[AIM_POINT_COUNT][FIRST_CELL_REACH] = {};
};

constexpr nearLineCells nearLineCellsToward(int dx, int dy) {
    nearLineCells lines;
    for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
        lineWalker walker({0, 0}, {(int16_t)dx, (int16_t)dy}, aim);
        for (int step = 0; step < FIRST_CELL_REACH; step++) {
            lines.cell[aim][step] = walker.nextAnywhere();
        }
    }
    return lines;
}

struct nearFirstCells {
    int8_t offset[FIRST_CELL_SPAN][FIRST_CELL_SPAN][AIM_POINT_COUNT][2];
};
} // namespace
static const nearFirstCells NEAR_FIRST_CELLS = [] {
    nearFirstCells table = {};
    for (int dx = -FIRST_CELL_REACH; dx <= FIRST_CELL_REACH; dx++) {
        for (int dy = -FIRST_CELL_REACH; dy <= FIRST_CELL_REACH; dy++) {
            for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
                const position first =
                    lineWalker::firstCell({0, 0}, {(int16_t)dx, (int16_t)dy}, aim);
                int8_t *cell = table.offset[dx + FIRST_CELL_REACH][dy + FIRST_CELL_REACH][aim];
                cell[0] = (int8_t)first.x;
                cell[1] = (int8_t)first.y;
            }
        }
    }
    return table;
}();

// lineWalker::firstCell for each aim point of one origin and target, from the table when the
// target lies near the origin.
namespace {
class firstCellFinder {
public:
    firstCellFinder(position origin, position target) : origin(origin), target(target) {
        const int dx = target.x - origin.x;
        const int dy = target.y - origin.y;
        if (dx >= -FIRST_CELL_REACH && dx <= FIRST_CELL_REACH && dy >= -FIRST_CELL_REACH &&
            dy <= FIRST_CELL_REACH) {
            near = NEAR_FIRST_CELLS.offset[dx + FIRST_CELL_REACH][dy + FIRST_CELL_REACH];
        }
    }

    position operator()(int aim) const {
        if (!near) {
            return lineWalker::firstCell(origin, target, aim);
        }
        return {(int16_t)(origin.x + near[aim][0]), (int16_t)(origin.y + near[aim][1])};
    }

    // The aim points whose lines enter the cell first, as bits.
    uint32_t aimsEntering(position cell) const;

    // Some of the aim points whose lines cross the same first `steps` cells as the aim point's
    // line, whose first cell is `first`, as bits: all of them for a near target within
    // FIRST_CELL_REACH steps, those that enter the same first cell otherwise.
    uint32_t aimsSharing(int aim, int steps, position first) const;

private:
    const position origin;
    const position target;
    const int8_t (*near)[2] = nullptr;
};
} // namespace

// The aim points of one origin and target grouped by the first cell of their lines, the groups
// in the order of their first aim points; bit i of a group's aims is aim point i.
namespace {
struct firstCellGroups {
    int count = 0;
    position cell[AIM_POINT_COUNT] = {};
    uint32_t aims[AIM_POINT_COUNT] = {};

    void add(position first, int aim) {
        int group = 0;
        while (group < count && !(cell[group] == first)) {
            group++;
        }
        if (group == count) {
            cell[count++] = first;
        }
        aims[group] |= 1u << aim;
    }
};
} // namespace

// The groups for targets near the origin, by offset, with cells as offsets from the origin.
static const std::array<firstCellGroups, NEAR_OFFSETS> NEAR_GROUPS = [] {
    std::array<firstCellGroups, NEAR_OFFSETS> groups{};
    for (int dx = 0; dx < FIRST_CELL_SPAN; dx++) {
        for (int dy = 0; dy < FIRST_CELL_SPAN; dy++) {
            for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
                const int8_t *offset = NEAR_FIRST_CELLS.offset[dx][dy][aim];
                groups[(size_t)(dx * FIRST_CELL_SPAN + dy)].add({offset[0], offset[1]}, aim);
            }
        }
    }
    return groups;
}();

// The kept groups for a near target, else null.
static const firstCellGroups *nearGroups(position origin, position target) {
    const int dx = target.x - origin.x;
    const int dy = target.y - origin.y;
    if (dx < -FIRST_CELL_REACH || dx > FIRST_CELL_REACH || dy < -FIRST_CELL_REACH ||
        dy > FIRST_CELL_REACH) {
        return nullptr;
    }
    return &NEAR_GROUPS[nearOffsetIndex(dx, dy)];
}

uint32_t firstCellFinder::aimsEntering(position cell) const {
    if (const firstCellGroups *groups = nearGroups(origin, target)) {
        const position offset = {(int16_t)(cell.x - origin.x), (int16_t)(cell.y - origin.y)};
        for (int group = 0; group < groups->count; group++) {
            if (groups->cell[group] == offset) {
                return groups->aims[group];
            }
        }
        return 0;
    }
    uint32_t aims = 0;
    for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
        if ((*this)(aim) == cell) {
            aims |= 1u << aim;
        }
    }
    return aims;
}

// For each offset of a near target, bit b of aims[aim][k - 1]: aim point b's line crosses the
// same first k cells as aim point aim's. The compiler works the table out.
namespace {
struct nearSharedCells {
    uint32_t aims[AIM_POINT_COUNT][FIRST_CELL_REACH] = {};
};
using nearSharedTable = std::array<nearSharedCells, NEAR_OFFSETS>;

constexpr nearSharedTable buildNearSharedTable() {
    nearSharedTable table{};
    for (int dx = -FIRST_CELL_REACH; dx <= FIRST_CELL_REACH; dx++) {
        for (int dy = -FIRST_CELL_REACH; dy <= FIRST_CELL_REACH; dy++) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            const nearLineCells walked = nearLineCellsToward(dx, dy);
            const auto &cells = walked.cell;
            nearSharedCells &shared = table[nearOffsetIndex(dx, dy)];
            for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
                for (int other = 0; other < AIM_POINT_COUNT; other++) {
                    for (int step = 0;
                         step < FIRST_CELL_REACH && cells[other][step] == cells[aim][step];
                         step++) {
                        shared.aims[aim][step] |= 1u << other;
                    }
                }
            }
        }
    }
    return table;
}
// The three large aim tables are read only where monsters aim at near targets. They lie together
// in a section of their own that begins on a 64 kB boundary, the span the system maps in around a
// page that is read, so that reading the small tables and texts beside them maps in none of their
// pages.
alignas(65536) [[gnu::section("varnok_aim_tables")]] constexpr nearSharedTable NEAR_SHARED =
    buildNearSharedTable();
} // namespace

uint32_t firstCellFinder::aimsSharing(int aim, int steps, position first) const {
    if (near && steps <= FIRST_CELL_REACH) {
        const int dx = target.x - origin.x;
        const int dy = target.y - origin.y;
        return NEAR_SHARED[nearOffsetIndex(dx, dy)].aims[aim][steps - 1];
    }
    return steps == 1 ? aimsEntering(first) : 1u << aim;
}

// Whether the target is a neighbour of the origin on the map that every aim point's line enters
// first: then every line of getLineCoordinates begins with the target, whichever aim it takes.
static bool everyLineStartsOnTarget(position origin, position target) {
    const int dx = target.x - origin.x;
    const int dy = target.y - origin.y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0) ||
        !coordinatesAreInMap(target.x, target.y)) {
        return false;
    }
    const firstCellGroups &groups = *nearGroups(origin, target);
    return groups.count == 1 && groups.cell[0].x == dx && groups.cell[0].y == dy;
}

// The groups of aim points by first cell from the origin toward a target that is not near it, the
// cells as offsets from the origin, as the kept groups of near targets hold them.
static firstCellGroups farGroups(position origin, position target) {
    firstCellGroups groups;
    for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
        const position first = lineWalker::firstCell(origin, target, aim);
        groups.add({(int16_t)(first.x - origin.x), (int16_t)(first.y - origin.y)}, aim);
    }
    return groups;
}

static int16_t drawLine(position *path, position origin, position target, int aimIndex) {
    lineWalker walker(origin, target, aimIndex);
    int16_t count = 0;
    position cell;
    while (walker.next(&cell)) {
        path[count++] = cell;
    }
    path[count] = NO_POSITION;
    return count;
}

// The creature standing at a line's origin, whose eyes judge what the line meets.
static const creature *casterAt(position origin) {
    return coordinatesAreInMap(origin.x, origin.y) ? monsterAtLoc(origin.x, origin.y) : nullptr;
}

// The creatures that the caster standing at the lines' origin can make out on the cells its lines
// cross (present, not submerged, not hidden), each looked up once while the lines are weighed:
// nothing moves meanwhile. Cells past the first few are looked up every time. The caster is
// looked up only for a creature that monsterMayBeHidden.
namespace {
class creaturesOnLines {
public:
    explicit creaturesOnLines(position origin) : origin(origin) {}

    const creature *at(position cell) {
        if (!(pmap[cell.x][cell.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
            return nullptr; // no one there
        }
        for (int i = 0; i < count; i++) {
            if (cells[i] == cell) {
                return found[i];
            }
        }
        const creature *monst = visibleAt(cell);
        if (count < CAPACITY) {
            cells[count] = cell;
            found[count++] = monst;
        }
        return monst;
    }

    // The same, not kept, for a cell that no other line of the search crosses.
    const creature *atCellCrossedOnce(position cell) {
        if (!(pmap[cell.x][cell.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
            return nullptr;
        }
        return visibleAt(cell);
    }

    const creature *caster() {
        if (!casterKnown) {
            casterFound = casterAt(origin);
            casterKnown = true;
        }
        return casterFound;
    }

private:
    // Out of line: asked from every search, and only of cells where someone stands.
    [[gnu::noinline]] const creature *visibleAt(position cell) {
        const creature *monst = monsterAtLoc(cell.x, cell.y);
        if (!monst || (monst->bookkeepingFlags & MARK_SUBMERGED)) {
            return nullptr;
        }
        if (monsterMayBeHidden(monst) && monsterIsHidden(monst, caster())) {
            return nullptr;
        }
        return monst;
    }

    static constexpr int CAPACITY = 16;
    const position origin;
    const creature *casterFound = nullptr;
    bool casterKnown = false;
    position cells[CAPACITY];
    const creature *found[CAPACITY];
    int count = 0;
};
} // namespace

// How well the line through one aim point serves the bolt: 2 a cell, 5000 for reaching a
// target it is meant for (2500 over ground the player has not seen), +50 for a creature it is
// meant for, -200 for any other, -1 for flammable ground under fire. 0 for an empty line. The
// walker has handed out the line's first cell, `cell`; `stoppedAt` is the step of the cell that
// stopped the line short of the target, 0 when nothing did.
static int32_t scoreLine(lineWalker &walker, position cell, position origin, position target,
                         const bolt *theBolt, creaturesOnLines &creatures, int *stoppedAt) {
    const uint32_t flags = theBolt->flags;
    const bool atEnemies = flags & BOLT_AT_ENEMIES;
    const bool benefits = flags & BOLT_BENEFITS_TARGET;
    const bool burns = flags & BOLT_BURNS;
    const bool tunnels = theBolt->effect == BOLT_EFFECT_TUNNELING;
    const bool fromPlayer = origin == player.location;
    bool passedUndiscovered = false;
    int step = 0;
    int32_t score = 0;
    *stoppedAt = 0;

    do {
        step++;
        score += 2;
        const creature *monst = creatures.at(cell);
        // Asked only of bolts that care which side a creature is on.
        const creature *caster = monst && (atEnemies || benefits) ? creatures.caster() : nullptr;
        const bool isEnemy = atEnemies && caster && monstersAreEnemies(caster, monst);
        const bool isTeammate = benefits && caster && monstersAreTeammates(caster, monst);
        if (cell == target) {
            if ((!atEnemies && !benefits) || (atEnemies && isEnemy) || (benefits && isTeammate)) {
                score += passedUndiscovered ? 2500 : 5000;
            }
            return score;
        }
        const uint32_t cellFlags = pmap[cell.x][cell.y].cellFlags;
        if (fromPlayer && !(cellFlags & (CELL_DISCOVERED | CELL_MAGIC_MAPPED))) {
            passedUndiscovered = true; // the player cannot know what is there
            continue;
        }
        const uint32_t terrain = terrainFlagsAtLoc(cell.x, cell.y);
        const bool blocksMovement = terrain & TERRAIN_BLOCKS_MOVEMENT;
        if (blocksMovement && (cellFlags & CELL_INDESTRUCTIBLE)) {
            *stoppedAt = step;
            return score;
        }
        if (tunnels) {
            score += blocksMovement ? 50 : ((terrain & TERRAIN_BLOCKS_VISION) ? 10 : 0);
            continue;
        }
        if (monst && atEnemies) {
            score += isEnemy ? 50 : -200;
        }
        if (monst && benefits) {
            score += isTeammate ? 50 : -200;
        }
        const bool burnsThrough = burns && (terrain & TERRAIN_FLAMMABLE);
        if (burnsThrough) {
            score -= 1;
        }
        if (monst ? !(flags & BOLT_PIERCES_CREATURES)
                  : blocksMovement || ((terrain & TERRAIN_BLOCKS_VISION) && !burnsThrough)) {
            *stoppedAt = step;
            return score;
        }
    } while (walker.next(&cell));
    return score;
}

// The most a line can score for a bolt that neither pierces creatures nor tunnels, reached only
// by a line that meets its target and earns the full 5000 on the way there with nothing taken
// off. Every line that reaches the target walks the same cells to it, one a step along the
// larger axis, whichever aim point it takes: the step along that axis is exactly one cell, so
// the target's row or column comes only after as many steps as the target lies away on it, and
// when the offsets differ every aim point keeps the same larger axis (the aim points lie within
// half a cell of the target's centre). On the way such a line earns nothing more: a creature it
// can make out stops it (the line then misses the target), one over ground the player has not
// seen counts for nothing, and the ground only takes off. A line that misses the target walks at
// most MAX_LINE_CELLS cells and meets at most one creature it can make out, so it scores under
// 2 * MAX_LINE_CELLS + 100, less than any line that reaches the target with the 5000.
static int32_t unbeatableScore(position origin, position target, const bolt *theBolt) {
    if ((theBolt->flags & BOLT_PIERCES_CREATURES) || theBolt->effect == BOLT_EFFECT_TUNNELING) {
        return -1; // such a line can earn more on its way than the target is worth
    }
    const int steps = std::max(std::abs(target.x - origin.x), std::abs(target.y - origin.y));
    return 2 * steps + 5000;
}

// The aim point of bestAimPoint, weighing the creatures on the lines as the caster standing at the
// origin sees them. A line's score depends only on the cells it walks, so a line stopped short of
// the target scores what every other line that walks the same cells up to the one that stopped it
// scores: such later lines only tie with it and are not walked.
static int bestAimPointOf(creaturesOnLines &creatures, position origin, position target,
                          const bolt *theBolt, bool tryEveryAim) {
    int bestAim = 0;
    int32_t bestScore = 0;
    // Ties keep the earlier aim point, so a centre line with the most any line can score wins.
    const int32_t unbeatable = tryEveryAim ? -1 : unbeatableScore(origin, target, theBolt);
    const firstCellFinder firstCell(origin, target);
    // The aim points left to weigh, in order: bit i is aim point i.
    uint32_t aims = (1u << AIM_POINT_COUNT) - 1;
    while (aims != 0) {
        const int aim = std::countr_zero(aims);
        aims &= aims - 1;
        lineWalker walker(origin, target, aim);
        position first;
        if (!walker.next(&first)) {
            continue; // an empty line scores 0, never better than the best so far
        }
        int stoppedAt = 0;
        const int32_t score =
            scoreLine(walker, first, origin, target, theBolt, creatures, &stoppedAt);
        if (stoppedAt != 0 && !tryEveryAim) {
            aims &= ~firstCell.aimsSharing(aim, stoppedAt, first);
        }
        if (score > bestScore) {
            bestScore = score;
            bestAim = aim;
        }
        if (score == unbeatable) {
            break;
        }
    }
    return bestAim;
}

bool firstLineCellsAgree(position origin, position target) {
    const firstCellFinder firstCell(origin, target);
    for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
        lineWalker walker(origin, target, aim);
        position walked = NO_POSITION;
        const bool onMap = walker.next(&walked);
        const position found = firstCell(aim);
        if (onMap != coordinatesAreInMap(found.x, found.y) || (onMap && !(walked == found))) {
            return false;
        }
    }
    return true;
}

int bestAimPoint(position origin, position target, const bolt *theBolt, bool tryEveryAim) {
    creaturesOnLines creatures(origin);
    return bestAimPointOf(creatures, origin, target, theBolt, tryEveryAim);
}

// The aim point of getLineCoordinates and its kin: the centre without a bolt.
static int aimPointFor(position originLoc, position targetLoc, const bolt *theBolt) {
    if (!theBolt) {
        return 0;
    }
    creaturesOnLines creatures(originLoc);
    return bestAimPointOf(creatures, originLoc, targetLoc, theBolt, false);
}

int16_t getLineCoordinates(position *path, position originLoc, position targetLoc,
                           const bolt *theBolt) {
    if (originLoc == targetLoc) {
        path[0] = NO_POSITION;
        return 0;
    }
    return drawLine(path, originLoc, targetLoc, aimPointFor(originLoc, targetLoc, theBolt));
}

int16_t getLineCoordinatesToTarget(position *path, position originLoc, position targetLoc,
                                   const bolt *theBolt) {
    if (originLoc == targetLoc) {
        path[0] = NO_POSITION;
        return 0;
    }
    // The aim is weighed only where the lines part before the target.
    if (everyLineStartsOnTarget(originLoc, targetLoc)) {
        path[0] = targetLoc;
        path[1] = NO_POSITION;
        return 1;
    }
    lineWalker walker(originLoc, targetLoc, aimPointFor(originLoc, targetLoc, theBolt));
    int16_t count = 0;
    position cell;
    while (walker.next(&cell)) {
        path[count++] = cell;
        if (cell == targetLoc) {
            break;
        }
    }
    path[count] = NO_POSITION;
    return count;
}

// Whether the cell stops a line that neither pierces creatures nor tunnels, as getImpactLoc and
// scoreLine judge it: a creature the caster can make out, or ground that blocks movement or
// vision. With crossedAgain false the creature found is not kept, for a cell that no other line
// of the search crosses.
[[gnu::always_inline]] static inline bool stopsPlainLine(position cell, creaturesOnLines &creatures,
                                                         bool crossedAgain) {
    return (crossedAgain ? creatures.at(cell) : creatures.atCellCrossedOnce(cell)) ||
           cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION);
}

void getImpactLoc(position *returnLoc, position originLoc, position targetLoc, int16_t maxDistance,
                  bool returnLastEmptySpace, const bolt *theBolt) {
    if (maxDistance < 1) {
        *returnLoc = originLoc; // no range: it never leaves its cell
        return;
    }
    if (originLoc == targetLoc) {
        *returnLoc = returnLastEmptySpace ? originLoc : NO_POSITION; // an empty line
        return;
    }
    // The line of getLineCoordinates, walked only as far as the projectile flies.
    creaturesOnLines creatures(originLoc);
    const int aim = theBolt ? bestAimPointOf(creatures, originLoc, targetLoc, theBolt, false) : 0;
    lineWalker walker(originLoc, targetLoc, aim);
    position last = originLoc; // the last cell flown over, or the origin
    position cell;
    for (int16_t i = 0; i < maxDistance; i++) {
        if (!walker.next(&cell)) {
            // The line ends short of the range: at its end marker, or over its last cell.
            *returnLoc = returnLastEmptySpace ? last : NO_POSITION;
            return;
        }
        if (stopsPlainLine(cell, creatures, true)) {
            *returnLoc = returnLastEmptySpace ? last : cell;
            return;
        }
        last = cell;
    }
    *returnLoc = last; // the range's last cell
}

// A line reaches its target only at the step that brings it to the target's column or row along
// its larger axis, the target's larger offset from the origin (see unbeatableScore), and a line
// that does so crosses only cells between the origin and the target: on the map when both are.
static int stepsToTarget(position origin, position target) {
    return std::max(std::abs(target.x - origin.x), std::abs(target.y - origin.y));
}

// For each offset of a near target, the cells that each aim point's line crosses after its first
// cell and before the target, and the aim points whose lines are worth walking: those that reach
// the target, less those whose first cell and cells on the way repeat an earlier aim point's. The
// compiler works the table out.
namespace {
struct nearReachingLines {
    uint32_t worthWalking = 0; // bit i: aim point i
    int8_t between[AIM_POINT_COUNT][FIRST_CELL_REACH - 2][2] = {};
};
using nearReachingTable = std::array<nearReachingLines, NEAR_OFFSETS>;

constexpr nearReachingTable buildNearReachingTable() {
    nearReachingTable table{};
    for (int dx = -FIRST_CELL_REACH; dx <= FIRST_CELL_REACH; dx++) {
        for (int dy = -FIRST_CELL_REACH; dy <= FIRST_CELL_REACH; dy++) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            const int steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
            nearReachingLines &lines = table[nearOffsetIndex(dx, dy)];
            const nearLineCells walked = nearLineCellsToward(dx, dy);
            const auto &cells = walked.cell;
            for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
                if (!(cells[aim][steps - 1] == position{(int16_t)dx, (int16_t)dy})) {
                    continue;
                }
                for (int step = 1; step + 1 < steps; step++) {
                    lines.between[aim][step - 1][0] = (int8_t)cells[aim][step].x;
                    lines.between[aim][step - 1][1] = (int8_t)cells[aim][step].y;
                }
                bool repeats = false;
                for (int earlier = 0; earlier < aim && !repeats; earlier++) {
                    if (lines.worthWalking >> earlier & 1) {
                        repeats = true;
                        for (int step = 0; step < steps; step++) {
                            repeats = repeats && cells[earlier][step] == cells[aim][step];
                        }
                    }
                }
                if (!repeats) {
                    lines.worthWalking |= 1u << aim;
                }
            }
        }
    }
    return table;
}
[[gnu::section("varnok_aim_tables")]] constexpr nearReachingTable NEAR_REACHING =
    buildNearReachingTable();
} // namespace

// Whether some line of openPathBetween toward a near target reaches it over cells that do not stop
// it. The aim points whose lines share a first cell that stops them are passed over together, and
// only the lines worth walking are walked, from the table. A line's first cell lies beside the
// origin, where no later cell of any line does.
static bool anyNearLineReaches(position origin, position target, const firstCellGroups &groups,
                               creaturesOnLines &creatures) {
    const int dx = target.x - origin.x;
    const int dy = target.y - origin.y;
    const nearReachingLines &lines = NEAR_REACHING[nearOffsetIndex(dx, dy)];
    const int cellsBetween = stepsToTarget(origin, target) - 2;
    for (int group = 0; group < groups.count; group++) {
        const position first = {(int16_t)(origin.x + groups.cell[group].x),
                                (int16_t)(origin.y + groups.cell[group].y)};
        if (first == target) {
            return true;
        }
        uint32_t aims = groups.aims[group] & lines.worthWalking;
        // The first cell of a line that reaches the target is on the map.
        if (aims == 0 || stopsPlainLine(first, creatures, false)) {
            continue; // no line that reaches the target, or lines that end on their first cell
        }
        for (; aims != 0; aims &= aims - 1) {
            const int8_t(*between)[2] = lines.between[std::countr_zero(aims)];
            int open = 0;
            while (open < cellsBetween && !stopsPlainLine({(int16_t)(origin.x + between[open][0]),
                                                           (int16_t)(origin.y + between[open][1])},
                                                          creatures, true)) {
                open++;
            }
            if (open == cellsBetween) {
                return true;
            }
        }
    }
    return false;
}

// The same toward a target that is not near, whose groups are worked out: a line is walked only
// when the cell it comes to at the target's step is the target.
static bool anyFarLineReaches(position origin, position target, creaturesOnLines &creatures) {
    const firstCellGroups groups = farGroups(origin, target);
    const int steps = stepsToTarget(origin, target);
    for (int group = 0; group < groups.count; group++) {
        const position first = {(int16_t)(origin.x + groups.cell[group].x),
                                (int16_t)(origin.y + groups.cell[group].y)};
        bool firstKnownOpen = false;
        for (uint32_t aims = groups.aims[group]; aims != 0; aims &= aims - 1) {
            lineWalker walker(origin, target, std::countr_zero(aims));
            if (!(walker.cellAfter(steps) == target)) {
                continue;
            }
            // The first cell of a line that reaches the target is on the map.
            if (!firstKnownOpen) {
                if (stopsPlainLine(first, creatures, false)) {
                    break; // every line of the group ends on its first cell
                }
                firstKnownOpen = true;
            }
            position cell;
            walker.next(&cell); // the first cell, open
            int step = 2;
            while (step < steps && walker.next(&cell) && !stopsPlainLine(cell, creatures, true)) {
                step++;
            }
            if (step == steps) {
                return true;
            }
        }
    }
    return false;
}

// The projectile of getImpactLoc with the plain bolt stops at the target exactly when the target
// stops it and the chosen line reaches it over cells that do not. Away from the player's cell
// every line that reaches the target that way scores the same 5000 and more, beating every other
// line, so one is chosen exactly when one exists; the search asks only that, walks only lines that
// come to the target, stops at the first such line, and passes over lines whose first cell
// already stops them. No line walks onto the target, so what stands there is asked once, last,
// and both questions only look. The player's own lines weigh undiscovered ground, and lines from
// or to cells off the map or onto their own origin are judged by getImpactLoc itself.
bool openPathBetween(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const position origin = {x1, y1};
    const position target = {x2, y2};
    if (origin == target || origin == player.location || !coordinatesAreInMap(x1, y1) ||
        !coordinatesAreInMap(x2, y2)) {
        position impact = NO_POSITION;
        getImpactLoc(&impact, origin, target, MAP_WIDTH, false, &boltCatalog[BOLT_ROW_NONE]);
        return impact == target;
    }
    creaturesOnLines creatures(origin);
    const firstCellGroups *near = nearGroups(origin, target);
    const bool lineReaches = near ? anyNearLineReaches(origin, target, *near, creatures)
                                  : anyFarLineReaches(origin, target, creatures);
    // Otherwise the projectile stops short, or flies on past the target.
    return lineReaches && stopsPlainLine(target, creatures, false);
}

// The cells that the first LINE_REACH_STEPS cells of the lines toward one near target cross, as
// offsets from the origin, each once, ordered by the step at which some line first crosses them
// (in column and row order within a step), with the number of them that lines cross within each
// number of steps. The compiler works the table out.
namespace {
static_assert(LINE_REACH_STEPS <= MAX_LINE_CELLS, "no line is cut short within the reach");
constexpr int REACH_SPAN = 2 * LINE_REACH_TARGETS + 1;

// The first step at which some line toward the target at (dx, dy) crosses each cell of the square
// the lines span, 0 for none. A line's cells lie at the same offsets from every origin (the
// origin's corner is a whole number of cells), so the lines are walked from (0, 0) without
// regard to the map.
struct firstStepSquare {
    int8_t step[LINE_REACH_SIDE][LINE_REACH_SIDE] = {};
    int count = 0; // the cells crossed
};

constexpr firstStepSquare firstStepsToward(int dx, int dy) {
    firstStepSquare square;
    for (int aim = 0; aim < AIM_POINT_COUNT; aim++) {
        lineWalker walker({0, 0}, {(int16_t)dx, (int16_t)dy}, aim);
        for (int step = 1; step <= LINE_REACH_STEPS; step++) {
            const position cell = walker.nextAnywhere();
            int8_t &first = square.step[cell.x + LINE_REACH_STEPS][cell.y + LINE_REACH_STEPS];
            if (first == 0) {
                square.count++;
                first = (int8_t)step;
            } else if (step < first) {
                first = (int8_t)step;
            }
        }
    }
    return square;
}

constexpr int mostCellsCrossed() {
    int most = 0;
    for (int dx = -LINE_REACH_TARGETS; dx <= LINE_REACH_TARGETS; dx++) {
        for (int dy = -LINE_REACH_TARGETS; dy <= LINE_REACH_TARGETS; dy++) {
            if (dx != 0 || dy != 0) {
                most = std::max(most, firstStepsToward(dx, dy).count);
            }
        }
    }
    return most;
}
constexpr int MOST_CELLS_CROSSED = mostCellsCrossed();

struct lineReach {
    lineReachOffset cells[MOST_CELLS_CROSSED] = {};
    int16_t within[LINE_REACH_STEPS + 1] = {};
};
using reachTable = std::array<lineReach, (size_t)REACH_SPAN * REACH_SPAN>;

// Each target's cells sorted by their first step by counting, which keeps the column and row
// order within a step.
constexpr reachTable buildReachTable() {
    reachTable table{};
    for (int dx = -LINE_REACH_TARGETS; dx <= LINE_REACH_TARGETS; dx++) {
        for (int dy = -LINE_REACH_TARGETS; dy <= LINE_REACH_TARGETS; dy++) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            const firstStepSquare square = firstStepsToward(dx, dy);
            lineReach &reach =
                table[(size_t)((dx + LINE_REACH_TARGETS) * REACH_SPAN + dy + LINE_REACH_TARGETS)];
            for (int x = 0; x < LINE_REACH_SIDE; x++) {
                for (int y = 0; y < LINE_REACH_SIDE; y++) {
                    reach.within[square.step[x][y]]++;
                }
            }
            reach.within[0] = 0;
            for (int step = 1; step <= LINE_REACH_STEPS; step++) {
                reach.within[step] = (int16_t)(reach.within[step] + reach.within[step - 1]);
            }
            int16_t next[LINE_REACH_STEPS + 1] = {};
            for (int step = 1; step <= LINE_REACH_STEPS; step++) {
                next[step] = reach.within[step - 1];
            }
            for (int x = 0; x < LINE_REACH_SIDE; x++) {
                for (int y = 0; y < LINE_REACH_SIDE; y++) {
                    const int step = square.step[x][y];
                    if (step != 0) {
                        reach.cells[next[step]++] = {(int8_t)(x - LINE_REACH_STEPS),
                                                     (int8_t)(y - LINE_REACH_STEPS)};
                    }
                }
            }
        }
    }
    return table;
}
[[gnu::section("varnok_aim_tables")]] constexpr reachTable REACH_TABLE = buildReachTable();
} // namespace

int16_t lineReachOffsets(int dx, int dy, int16_t maxDistance, const lineReachOffset **offsets) {
    if (maxDistance > LINE_REACH_STEPS || (dx == 0 && dy == 0) ||
        std::abs(dx) > LINE_REACH_TARGETS || std::abs(dy) > LINE_REACH_TARGETS) {
        return -1;
    }
    const lineReach &reach =
        REACH_TABLE[(size_t)((dx + LINE_REACH_TARGETS) * REACH_SPAN + dy + LINE_REACH_TARGETS)];
    *offsets = reach.cells;
    return maxDistance < 1 ? 0 : reach.within[maxDistance];
}

// Bit n of [dx + 1][dy + 1]: the line of some aim point toward perimeter target n enters the
// origin's neighbour at (dx, dy) first. The compiler works the table out.
namespace {
using neighbourTargets = std::array<std::array<uint64_t, 3>, 3>;

constexpr neighbourTargets buildPerimeterFirstCells() {
    neighbourTargets table{};
    for (int n = 0; n < PERIMETER_CELLS; n++) {
        const position target = perimeterOffset(n);
        const lineReach &reach = REACH_TABLE[(size_t)((target.x + LINE_REACH_TARGETS) * REACH_SPAN +
                                                      target.y + LINE_REACH_TARGETS)];
        for (int i = 0; i < reach.within[1]; i++) {
            const lineReachOffset cell = reach.cells[i];
            table[(size_t)(cell.dx + 1)][(size_t)(cell.dy + 1)] |= (uint64_t)1 << n;
        }
    }
    return table;
}
constexpr neighbourTargets PERIMETER_FIRST_CELLS = buildPerimeterFirstCells();
} // namespace

uint64_t perimeterTargetsLeaving(position origin) {
    creaturesOnLines creatures(origin);
    uint64_t targets = 0;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int dx = nbDirs[dir][0];
        const int dy = nbDirs[dir][1];
        const position cell = {(int16_t)(origin.x + dx), (int16_t)(origin.y + dy)};
        if (coordinatesAreInMap(cell.x, cell.y) && !stopsPlainLine(cell, creatures, false)) {
            targets |= PERIMETER_FIRST_CELLS[(size_t)(dx + 1)][(size_t)(dy + 1)];
        }
    }
    return targets;
}

const perimeterCrossings *perimeterTargetsCrossing(int16_t maxDistance) {
    static_assert(PERIMETER_CELLS <= 64, "one bit per perimeter target");
    if (maxDistance > LINE_REACH_STEPS) {
        return nullptr;
    }
    // Built on first use for each range, from zero; a range below 1 crosses nothing. Untouched
    // tables take no memory.
    static perimeterCrossings tables[LINE_REACH_STEPS + 1];
    static bool built[LINE_REACH_STEPS + 1];
    const int16_t range = maxDistance < 0 ? 0 : maxDistance;
    perimeterCrossings &crossings = tables[range];
    if (!built[range]) {
        built[range] = true;
        for (int16_t n = 0; n < PERIMETER_CELLS; n++) {
            const position target = perimeterCoords(n);
            const lineReachOffset *offsets = nullptr;
            const int16_t count = lineReachOffsets(target.x, target.y, maxDistance, &offsets);
            for (int16_t i = 0; i < count; i++) {
                crossings[offsets[i].dx + LINE_REACH_STEPS][offsets[i].dy + LINE_REACH_STEPS] |=
                    (uint64_t)1 << n;
            }
        }
    }
    return &crossings;
}

bool impermissibleKinkBetween(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (cellHasTerrainFlag(x1, y1, TERRAIN_BLOCKS_MOVEMENT) ||
        cellHasTerrainFlag(x2, y2, TERRAIN_BLOCKS_MOVEMENT) || std::abs(x1 - x2) != 1 ||
        std::abs(y1 - y2) != 1) {
        return false;
    }
    return cellHasTerrainFlag(x2, y1, TERRAIN_BLOCKS_MOVEMENT) &&
           cellHasTerrainFlag(x1, y2, TERRAIN_BLOCKS_MOVEMENT) &&
           (cellHasTerrainFlag(x2, y1, TERRAIN_BLOCKS_DIAGONALS) ||
            cellHasTerrainFlag(x1, y2, TERRAIN_BLOCKS_DIAGONALS));
}

bool projectileReflects(const creature *attacker, const creature *defender) {
    if (!defender) {
        return false;
    }
    const item *armor = tavrin.equippedArmor;
    const uint32_t behavior = defender->typeData.behaviorFlags;
    if (defender == &player && armor && (armor->flags & ITEM_RUNIC)) {
        if (armor->auxValue == ARMOR_RUNIC_IMMUNITY && attacker &&
            monsterIsInClass(attacker, (int16_t)armor->runicClass) &&
            monstersAreEnemies(attacker, &player)) {
            return true;
        }
        if (armor->auxValue == ARMOR_RUNIC_REFLECTION) {
            fixedPoint enchant = netEnchant(armor);
            if (behavior & BEHAVIOR_REFLECTS_SPELLS) {
                if (behavior & BEHAVIOR_ALWAYS_USES_ABILITY) {
                    return true;
                }
                enchant += 4 * FIXED_ONE;
            }
            return enchant > 0 && rand_percent((int16_t)reflectionChance(enchant));
        }
    }
    if (!(behavior & BEHAVIOR_REFLECTS_SPELLS)) {
        return false;
    }
    return (behavior & BEHAVIOR_ALWAYS_USES_ABILITY) ||
           rand_percent((int16_t)reflectionChance(4 * FIXED_ONE));
}

// Appends the line's cells after path[last] while the path has room for them and its end
// marker; the new count.
static int16_t appendLine(position *path, int16_t last, const position *line, int16_t lineCount) {
    int16_t count = (int16_t)(last + 1);
    for (int16_t i = 0; i < lineCount && count < MAX_BOLT_LENGTH - 1; i++) {
        path[count++] = line[i];
    }
    path[count] = NO_POSITION;
    return count;
}

int16_t reflectBolt(int16_t targetX, int16_t targetY, position *path, int16_t kinkIndex,
                    bool retracePath) {
    // Every write stays inside the MAX_BOLT_LENGTH positions with room for the end marker: a turn
    // past the path's last cell but one is taken there, a retrace stops where the path is full,
    // and the new line is cut at the capacity.
    const int16_t k = kinkIndex < 0                     ? 0
                      : kinkIndex > MAX_BOLT_LENGTH - 2 ? (int16_t)(MAX_BOLT_LENGTH - 2)
                                                        : kinkIndex;
    const position turn = path[k];
    position line[MAP_WIDTH];
    if (retracePath) {
        // Back along its own track to path[0], then on toward the mirror image of the turning
        // cell through the target.
        const int16_t room = (int16_t)(MAX_BOLT_LENGTH - 2 - k);
        const int16_t steps = k < room ? k : room;
        for (int16_t i = 1; i <= steps; i++) {
            path[k + i] = path[k - i];
        }
        const int16_t last = (int16_t)(k + steps);
        const position mirror = {(int16_t)(2 * targetX - turn.x), (int16_t)(2 * targetY - turn.y)};
        const int16_t lineCount = getLineCoordinates(line, path[last], mirror, nullptr);
        return appendLine(path, last, line, lineCount);
    }
    const bool randomTarget =
        targetX < 0 || targetY < 0 || (targetX == turn.x && targetY == turn.y);
    const int attempts = randomTarget ? 50 : 1;
    int16_t lineCount = 0;
    for (int attempt = 0; attempt < attempts; attempt++) {
        position target = {targetX, targetY};
        if (randomTarget) {
            const position offset = perimeterCoords((int16_t)rand_range(0, 39));
            target = {(int16_t)(turn.x + offset.x), (int16_t)(turn.y + offset.y)};
        }
        lineCount = getLineCoordinates(line, turn, target, nullptr);
        if (lineCount > 0 && !cellHasTerrainFlag(line[0].x, line[0].y,
                                                 TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION)) {
            break;
        }
    }
    return appendLine(path, k, line, lineCount);
}

int16_t hiliteTrajectory(const position *path, int16_t count, bool eraseInstead,
                         const bolt *theBolt, const color *hiliteColor) {
    const bool burns = theBolt && (theBolt->flags & BOLT_BURNS);
    const bool pierces = theBolt && (theBolt->flags & BOLT_PIERCES_CREATURES);
    const bool tunnels = theBolt && theBolt->effect == BOLT_EFFECT_TUNNELING;
    for (int16_t i = 0; i < count; i++) {
        const int16_t x = path[i].x;
        const int16_t y = path[i].y;
        if (!coordinatesAreInMap(x, y)) {
            return i;
        }
        if (eraseInstead) {
            refreshDungeonCell(x, y);
        } else {
            hiliteCell(x, y, hiliteColor, 20, true);
        }
        const uint32_t cellFlags = pmap[x][y].cellFlags;
        if (!(cellFlags & CELL_DISCOVERED)) {
            if (tunnels) {
                continue;
            }
            return i;
        }
        const creature *monst = monsterAtLoc(x, y);
        if (!pierces && monst &&
            ((cellFlags & CELL_SEEN_MASK) || player.status[STATUS_TELEPATHIC]) &&
            !(monst->bookkeepingFlags & MARK_SUBMERGED) && !monsterIsHidden(monst, &player)) {
            return (int16_t)(i + 1);
        }
        const uint32_t terrain = terrainFlagsAtLoc(x, y);
        bool stops;
        if (burns && (terrain & TERRAIN_FLAMMABLE)) {
            stops = false;
        } else if (tunnels) {
            stops = (terrain & TERRAIN_BLOCKS_MOVEMENT) && (cellFlags & CELL_INDESTRUCTIBLE);
        } else {
            stops = terrain & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION);
        }
        if (stops) {
            return (int16_t)(i + 1);
        }
    }
    return count < 0 ? 0 : count;
}

position perimeterCoords(int16_t n) {
    if (n >= 0 && n < PERIMETER_CELLS) {
        return perimeterOffset(n);
    }
    message("ERROR! Bad perimeter coordinate request!", MSG_ACKNOWLEDGE);
    return {0, 0};
}
