// The field-of-view display of the frames of a light that moves over a saved light, as a bolt's
// trail paints them: only the cells whose light differs from the frame before are worked out
// again, and a cell that the whole-map display would plot again with nothing in it changed is left
// as the screen shows it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>

#include "Cells.h"
#include "Grid.h"
#include "IO.h"
#include "Light.h"
#include "Light_local.h"
#include "Time.h"

namespace {

static_assert(MAP_HEIGHT <= 32, "a column's cells take one bit each of a word");

bool sameLight(const int16_t a[3], const int16_t b[3]) {
    return memcmp(a, b, 3 * sizeof(int16_t)) == 0;
}

// The bits of the rows from minY to maxY - 1 of column x whose light is not the saved light.
uint32_t columnLitApart(const lightBuffer saved, int x, int minY, int maxY) {
    uint32_t bits = 0;
    for (int y = minY; y < maxY; y++) {
        if (!sameLight(tmap[x][y].currentLight, saved[x][y])) {
            bits |= 1u << y;
        }
    }
    return bits;
}

// What the picture of a perceived map cell reads beside its map cell, its creature and item and
// its light: the cell's flags, the glyph shown below it (a wall seen from above looks at it) and
// the cell's random colour values (the dancing colours of a wait move them), with the screen cell
// its plot left. Laid out without padding, so that it is kept in one copy, and with the glyph
// below right after the screen cell, as the screen holds them: the sixteen bytes from the cell's
// screen cell are compared at once, byte for byte, and so are the random colour values. A
// difference in the screen cell's padding, or in the glyph under the map's last row, only plots
// the cell again.
struct plotInputs {
    uint32_t cellFlags;
    screenCell shown;
    displayGlyph below;
    int16_t randomValues[TERRAIN_RANDOM_VALUE_COUNT];
};
static_assert(sizeof(plotInputs) == 2 * sizeof(uint32_t) + sizeof(screenCell) +
                                        TERRAIN_RANDOM_VALUE_COUNT * sizeof(int16_t),
              "plot inputs hold no padding of their own");
static_assert(offsetof(plotInputs, below) == offsetof(plotInputs, shown) + sizeof(screenCell) &&
                  sizeof(screenCell) + sizeof(displayGlyph) == sizeof(cellBytes) &&
                  sizeof(plotInputs::randomValues) == sizeof(cellBytes),
              "the screen cell and the glyph below, and the random values, fill sixteen bytes");
static_assert(MAP_OFFSET_Y + MAP_HEIGHT < SCREEN_HEIGHT, "the screen holds a row under the map");

// A map cell as the display plotted it during a run of frames. The run's frames change neither
// the map, its creatures nor the cell's light while the cell is not reached by the moving light,
// so while its plot inputs stay the same a new plot would plot what the screen shows. In a run
// whose redraws draw and plot nothing, the kept plot is of a cell whose last redraw in the run made
// the kept draws alone (redrawMakesKeptDrawsAlone): while its flags stay the same, a redraw keeps
// what is kept already and makes the draws replayKeptCellDraws makes.
struct keptPlot {
    uint32_t run = 0; // 0: nothing kept
    plotInputs inputs = {};
};

keptPlot keptPlots[MAP_WIDTH][MAP_HEIGHT];
uint32_t lastRun = 0;

const screenCell &screenOf(int x, int y) {
    return displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y];
}

plotInputs plotInputsOf(int x, int y) {
    plotInputs inputs;
    inputs.cellFlags = pmap[x][y].cellFlags;
    inputs.below = screenOf(x, y + 1).glyph;
    memcpy(&inputs.shown, &screenOf(x, y), sizeof(screenCell));
    memcpy(inputs.randomValues, terrainRandomValues[x][y], sizeof(inputs.randomValues));
    return inputs;
}

void keepPlot(uint32_t run, int x, int y) {
    keptPlot &kept = keptPlots[x][y];
    kept.run = run;
    const plotInputs now = plotInputsOf(x, y);
    memcpy(&kept.inputs, &now, sizeof(plotInputs));
}

// A column's kept plots beside what their plots read: the column's map cells, screen cells and
// random colour values, each compared where it lies.
struct columnOfPlots {
    const keptPlot *kept;
    const mapCell *cells;
    const screenCell *screen; // row 0 of the map
    const int16_t (*randomValues)[TERRAIN_RANDOM_VALUE_COUNT];

    explicit columnOfPlots(int x)
        : kept(keptPlots[x]), cells(pmap[x]), screen(&screenOf(x, 0)),
          randomValues(terrainRandomValues[x]) {}

    // Whether the cell's plot of the run is kept and its inputs are the kept ones: the screen
    // cell with the glyph below it, and the random values, are compared sixteen bytes at once.
    bool stillShown(uint32_t run, int y) const {
        const keptPlot &plot = kept[y];
        if (plot.run != run) {
            return false;
        }
        const plotInputs &inputs = plot.inputs;
        const cellBytes differs =
            (loadCellBytes(&inputs.shown) ^ loadCellBytes(&screen[y])) |
            (loadCellBytes(inputs.randomValues) ^ loadCellBytes(randomValues[y]));
        return inputs.cellFlags == cells[y].cellFlags && !anyBitSet(differs);
    }

    // Whether the cell's draws of the run are kept and its flags are the kept ones: a redraw that
    // plots nothing reads neither the screen nor the random colour values.
    bool drawsStillKept(uint32_t run, int y) const {
        const keptPlot &plot = kept[y];
        return plot.run == run && plot.inputs.cellFlags == cells[y].cellFlags;
    }
};

// Whether the frames redraw again each perceived cell that the whole-map display would redraw only
// because its light moved since the lighting pass: when they plot it (unless it is still shown as
// that plot left it), and whenever a redraw draws.
bool redrawsWhereLightMoved(const movingLightFrames &frames) {
    return frames.plotted || frames.redrawsDraw;
}

// Whether the display redraws a cell that is perceived and whose light is not its previous light.
bool perceivedAndLightMoved(int x, int y) {
    const lightCell &light = tmap[x][y];
    return (pmap[x][y].cellFlags & CELL_SEEN_MASK) &&
           !sameLight(light.currentLight, light.previousLight);
}

// Whether the cell is perceived and its saved light is not its previous light.
bool perceivedAndSavedLightMoved(const lightBuffer saved, int x, int y) {
    return (pmap[x][y].cellFlags & CELL_SEEN_MASK) &&
           !sameLight(saved[x][y], tmap[x][y].previousLight);
}

// The perceived cells of column x whose saved light is not their previous light, as bits of rows;
// four cells that no sense reaches are passed over at once.
uint32_t savedLightMovedRowsOf(const lightBuffer saved, int x) {
    const mapCell *column = pmap[x];
    uint32_t moved = 0;
    int y = 0;
    for (; y + 4 <= MAP_HEIGHT; y += 4) {
        if ((column[y].cellFlags | column[y + 1].cellFlags | column[y + 2].cellFlags |
             column[y + 3].cellFlags) &
            CELL_SEEN_MASK) {
            for (int k = y; k < y + 4; k++) {
                moved |= (uint32_t)perceivedAndSavedLightMoved(saved, x, k) << k;
            }
        }
    }
    for (; y < MAP_HEIGHT; y++) {
        moved |= (uint32_t)perceivedAndSavedLightMoved(saved, x, y) << y;
    }
    return moved;
}

// Notes that the frames redraw, in every frame that its light does not reach, each cell among
// moved of column x and no other among rows: the cells among rows that are perceived and whose
// saved light is not their previous light are those of moved. The column joins the columns that
// hold such cells if one of them is.
void noteSavedLightMoved(movingLightFrames &frames, int x, uint32_t rows, uint32_t moved) {
    frames.savedLightMoved[x] = (frames.savedLightMoved[x] & ~rows) | moved;
    if (moved != 0) {
        frames.savedLightMovedFromX = std::min(frames.savedLightMovedFromX, x);
        frames.savedLightMovedToX = std::max(frames.savedLightMovedToX, x + 1);
    }
}

// The field-of-view display of the cells of column x from row top to row bottom, fast-forwarding,
// where the cells of redrawn were redrawn since the run began; redrawn gains those it redraws.
// Fast-forwarding a redraw only keeps the cell's memory and dancing flag, which read its flags of
// perception and not its light: a cell redrawn since anything but its light changed keeps the same
// again, and is redrawn only when its visibility changes.
void redrawUnplottedRun(uint32_t &redrawn, int x, int top, int bottom, fieldOfViewChanges *found) {
    for (int y = bottom; y >= top;) {
        const bool wasRedrawn = redrawn >> y & 1;
        int end = y;
        while (end > top && (bool)(redrawn >> (end - 1) & 1) == wasRedrawn) {
            end--;
        }
        const size_t before = found->visibilityChanged.size();
        updateFieldOfViewDisplay(cellSquare{x, x + 1, end, y + 1}, false, !wasRedrawn, found);
        for (size_t i = before; i < found->visibilityChanged.size(); i++) {
            const position cell = found->visibilityChanged[i];
            if (wasRedrawn) {
                refreshDungeonCell(cell.x, cell.y);
            }
            redrawn |= 1u << cell.y;
        }
        if (!wasRedrawn) {
            for (int row = end; row <= y; row++) {
                if (perceivedAndLightMoved(x, row)) {
                    redrawn |= 1u << row;
                }
            }
        }
        y = end - 1;
    }
}

// The rows of a column of the kept stops whose byte holds STOPPED_BY_TERRAIN: the column's bytes
// read as two runs of sixteen that overlap.
uint32_t terrainStopRows(const uint8_t *column) {
    static_assert(MAP_HEIGHT > 16 && MAP_HEIGHT <= 32, "a column's bytes lie in two runs of 16");
    const __m128i bit = _mm_set1_epi8(STOPPED_BY_TERRAIN);
    const auto rowsOfSixteen = [&](const uint8_t *from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        return (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, bit), bit));
    };
    return rowsOfSixteen(column) | rowsOfSixteen(column + MAP_HEIGHT - 16) << (MAP_HEIGHT - 16);
}

// The cells of column x among rows whose terrain lets light through: from the kept stops while
// they hold the terrain, else from the map.
uint32_t openRowsOf(int x, uint32_t rows) {
    if (const uint8_t *stops = terrainLightStops(); stops != nullptr) {
        return rows & ~terrainStopRows(stops + x * MAP_HEIGHT);
    }
    uint32_t open = 0;
    for (uint32_t cells = rows; cells != 0; cells &= cells - 1) {
        const int y = std::countr_zero(cells);
        if (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_VISION)) {
            open |= 1u << y;
        }
    }
    return open;
}

// Notes in frames that are neither plotted nor drawing what they look at in column x, when they
// first look at it: the cells that let light through and those that bar a light from going
// unpainted, for movingLightMayGoUnpainted, and the cells that the whole-map display redrew as the
// run began, the perceived ones whose light then, lightAtStart(y), was not their previous light.
template <typename LightAtStart>
void noteColumn(movingLightFrames &frames, const lightBuffer saved, int x,
                LightAtStart lightAtStart) {
    frames.columnNoted[x] = true;
    frames.openRows[x] = openRowsOf(x, columnRows(0, MAP_HEIGHT - 1));
    uint32_t barring = 0;
    uint32_t perceived = 0;
    uint32_t redrawn = 0;
    for (int y = 0; y < MAP_HEIGHT; y++) {
        const uint32_t flags = pmap[x][y].cellFlags;
        if ((flags & CELL_DARK) ||
            ((flags & CELL_IN_VIEW) && !(flags & CELL_CLAIRVOYANT_DARKENED) &&
             !lightIsEnoughToSee(saved[x][y]))) {
            barring |= 1u << y;
        }
        if (flags & CELL_SEEN_MASK) {
            perceived |= 1u << y;
            if (!sameLight(lightAtStart(y), tmap[x][y].previousLight)) {
                redrawn |= 1u << y;
            }
        }
    }
    frames.barringRows[x] = barring;
    frames.perceivedRows[x] = perceived;
    frames.redrawnInRun[x] = redrawn;
}

// noteColumn of a column outside the square that the run's first frame lit, whose light was then
// the saved light.
void noteUnlitColumn(movingLightFrames &frames, const lightBuffer saved, int x) {
    noteColumn(frames, saved, x, [&](int y) { return saved[x][y]; });
}

// Plots again, from the bottom up, each cell among rows of column x that is not still shown as the
// run's frames plotted it: cells that the whole-map display would plot again only because their
// light moved since the lighting pass, none of which the moving light reaches. They lie mostly
// side by side: the rows are walked one by one.
[[gnu::noinline]] void plotAgainUnlessShown(uint32_t run, int x, uint32_t rows) {
    const columnOfPlots plots(x);
    const int top = std::countr_zero(rows);
    for (int y = 31 - std::countl_zero(rows); y >= top; y--) {
        if ((rows >> y & 1) && !plots.stillShown(run, y)) {
            refreshDungeonCell((int16_t)x, (int16_t)y);
            keepPlot(run, x, y);
        }
    }
}

} // namespace

void startMovingLightFrames(movingLightFrames &frames, const lightBuffer saved,
                            const cellSquare &lit, bool plotted, bool redrawsDraw) {
    lastRun = lastRun + 1 == 0 ? 1 : lastRun + 1;
    frames.run = lastRun;
    frames.plotted = plotted;
    frames.redrawsDraw = redrawsDraw;
    const bool keepsPlots = plotted && !redrawsDraw;
    const bool keepsDraws = !plotted && redrawsDraw;
    frames.lastLit = lit;
    frames.savedLightMovedFromX = MAP_WIDTH;
    frames.savedLightMovedToX = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        frames.litLast[x] =
            x >= lit.minX && x < lit.maxX ? columnLitApart(saved, x, lit.minY, lit.maxY) : 0;
        frames.savedLightMoved[x] = 0;
        frames.columnNoted[x] = false;
        if (!redrawsWhereLightMoved(frames)) {
            // The whole-map display has just redrawn every perceived cell whose light moved
            // since the lighting pass. The frames note the other columns when they first look at
            // them: nothing but the light of the cells the frames display changes in the run.
            if (x >= lit.minX && x < lit.maxX) {
                noteColumn(frames, saved, x, [x](int y) { return tmap[x][y].currentLight; });
            }
            continue;
        }
        // The whole-map display has just redrawn every perceived cell whose light moved since
        // the lighting pass; the plots (or the draws) of those that the moving light does not
        // reach are kept.
        noteSavedLightMoved(frames, x, columnRows(0, MAP_HEIGHT - 1),
                            savedLightMovedRowsOf(saved, x));
        if (!keepsPlots && !keepsDraws) {
            continue;
        }
        for (uint32_t cells = frames.savedLightMoved[x] & ~frames.litLast[x]; cells != 0;
             cells &= cells - 1) {
            const int y = std::countr_zero(cells);
            if (keepsPlots || redrawMakesKeptDrawsAlone((int16_t)x, (int16_t)y)) {
                keepPlot(frames.run, x, y);
            }
        }
    }
}

void updateFieldOfViewDisplayOfMovingLight(movingLightFrames &frames, const lightBuffer saved,
                                           const cellSquare &lit, fieldOfViewChanges *changes) {
    // The columns that hold a cell whose light moved since the frame before, or that may hold a
    // cell to plot again.
    const cellSquare reached = lit.joined(frames.lastLit);
    int fromX = reached.empty() ? MAP_WIDTH : reached.minX;
    int toX = reached.empty() ? 0 : reached.maxX;
    if (redrawsWhereLightMoved(frames)) {
        fromX = std::min(fromX, frames.savedLightMovedFromX);
        toX = std::max(toX, frames.savedLightMovedToX);
    }
    uint32_t moved[MAP_WIDTH];
    uint32_t litNow[MAP_WIDTH];
    for (int x = fromX; x < toX; x++) {
        litNow[x] =
            x >= lit.minX && x < lit.maxX ? columnLitApart(saved, x, lit.minY, lit.maxY) : 0;
        moved[x] = litNow[x] | frames.litLast[x];
        if (!redrawsWhereLightMoved(frames) && !frames.columnNoted[x]) {
            noteUnlitColumn(frames, saved, x);
        }
    }
    // A cell whose light is what it was in the frame before keeps its visibility; only a cell
    // that changed it in the frame before has a flag of the turn before to carry over.
    for (const position cell : changes->visibilityChanged) {
        if (cell.x < fromX || cell.x >= toX || !(moved[cell.x] >> cell.y & 1)) {
            keepVisibility(cell);
        }
    }
    for (int x = fromX; x < toX; x++) {
        forRunsOfRows(moved[x], [&](int top, int bottom) {
            demoteVisibility(cellSquare{x, x + 1, top, bottom + 1});
        });
    }
    // Each column from the bottom up, as the whole-map display goes, so that a wall seen from
    // above finds below it what that display would have drawn there.
    fieldOfViewChanges found;
    const bool redrawsDraw = frames.redrawsDraw;
    const bool keepsDraws = !frames.plotted && redrawsDraw;
    const bool redrawsWhereMoved = redrawsWhereLightMoved(frames);
    const uint32_t run = frames.run;
    for (int x = fromX; x < toX; x++) {
        // The runs of moved cells and, between them, each perceived cell in the saved light as in
        // the frame before, which the whole-map display would plot again only because its light
        // moved since the lighting pass: all from the bottom up.
        const uint32_t runs = moved[x];
        const uint32_t again = redrawsWhereMoved ? frames.savedLightMoved[x] & ~runs : 0;
        const columnOfPlots plots(x);
        for (uint32_t rows = runs | again; rows != 0;) {
            const int bottom = 31 - std::countl_zero(rows);
            if ((again >> bottom & 1) && !redrawsDraw) {
                // The cells to plot again from this one up to the next run above, at once.
                const uint32_t runsAbove = runs & (((uint32_t)1 << bottom) - 1);
                const uint32_t stretch =
                    runsAbove == 0 ? rows : rows & ~columnRows(0, 31 - std::countl_zero(runsAbove));
                plotAgainUnlessShown(run, x, stretch);
                rows &= ~stretch;
                continue;
            }
            if (again >> bottom & 1) {
                // Frames whose redraws draw show such a cell again one at a time.
                rows ^= 1u << bottom;
                if (!keepsDraws || !plots.drawsStillKept(run, bottom) ||
                    !replayKeptCellDraws((int16_t)x, (int16_t)bottom)) {
                    // Plotted frames whose redraws draw keep nothing; the others keep a cell whose
                    // redraw made the kept draws alone, and replay them while it stays as kept.
                    refreshDungeonCell((int16_t)x, (int16_t)bottom);
                    if (keepsDraws && redrawMakesKeptDrawsAlone((int16_t)x, (int16_t)bottom)) {
                        keepPlot(run, x, bottom);
                    }
                }
                continue;
            }
            const int top = bottom + 1 - std::countl_one(runs << (31 - bottom));
            rows &= ~columnRows(top, bottom);
            if (!redrawsWhereMoved) {
                redrawUnplottedRun(frames.redrawnInRun[x], x, top, bottom, &found);
                continue;
            }
            updateFieldOfViewDisplay(cellSquare{x, x + 1, top, bottom + 1}, false, true, &found);
            // What is perceived changes only where the light moved.
            uint32_t movedInRun = 0;
            for (int row = top; row <= bottom; row++) {
                movedInRun |= (uint32_t)perceivedAndSavedLightMoved(saved, x, row) << row;
            }
            noteSavedLightMoved(frames, x, columnRows(top, bottom), movedInRun);
            // A cell back in the saved light was plotted just now if it is perceived and its
            // light, the saved light, moved since the lighting pass. Frames whose redraws draw
            // keep nothing of a cell redrawn here.
            const uint32_t plottedBack = redrawsDraw ? 0 : movedInRun & ~litNow[x];
            for (int row = top; row <= bottom; row++) {
                if (plottedBack >> row & 1) {
                    keepPlot(run, x, row);
                } else {
                    keptPlots[x][row].run = 0;
                }
            }
        }
    }
    // Outside the square it lit, no cell of a frame is lit apart.
    for (int x = frames.lastLit.minX; x < frames.lastLit.maxX; x++) {
        frames.litLast[x] = 0;
    }
    for (int x = lit.minX; !lit.empty() && x < lit.maxX; x++) {
        frames.litLast[x] = litNow[x];
    }
    frames.lastLit = lit;
    changes->visibilityChanged = std::move(found.visibilityChanged);
    changes->sensesChanging = changes->sensesChanging || found.sensesChanging;
}

namespace {

// The cells of a column beside the given ones, above or below, and the given ones.
uint32_t withRowNeighbours(uint32_t rows) {
    return rows | rows << 1 | rows >> 1;
}

// The cells no farther from a light's origin than its radius, by column from minX to maxX: a light
// marks no other.
struct lightDisc {
    int minX = 0, maxX = -1;
    uint32_t within[MAP_WIDTH];
};

lightDisc discOf(position origin, int16_t radius) {
    lightDisc disc;
    const int64_t radiusSquared = (int64_t)std::max<int16_t>(radius, 0) * radius;
    const int reach = std::max<int16_t>(radius, 0) / 100;
    disc.minX = std::max(0, origin.x - reach);
    disc.maxX = std::min(MAP_WIDTH - 1, origin.x + reach);
    // The rows a column reaches from the origin's row only shrink with its distance from the
    // origin's column: each distance takes up the reach of the one before.
    int dy = reach;
    for (int dx = 0; dx <= reach; dx++) {
        while (dy > 0 && 10000 * (int64_t)(dx * dx + dy * dy) > radiusSquared) {
            dy--;
        }
        const uint32_t rows =
            columnRows(std::max(0, origin.y - dy), std::min(MAP_HEIGHT - 1, origin.y + dy));
        if (origin.x - dx >= disc.minX) {
            disc.within[origin.x - dx] = rows;
        }
        if (origin.x + dx <= disc.maxX) {
            disc.within[origin.x + dx] = rows;
        }
    }
    return disc;
}

// cellsALightMayReach within the disc, with openRows(x, rows) the cells of column x among rows
// whose terrain lets light through, into the columns of the disc of reached; or, with stops,
// whether one of the cells stops[x] of a column of the disc is among them, reached left unwritten.
template <typename OpenRows>
bool markCellsALightMayReach(const lightDisc &disc, position origin, uint32_t reached[MAP_WIDTH],
                             OpenRows openRows, const uint32_t *stops = nullptr) {
    const int minX = disc.minX;
    const int maxX = disc.maxX;
    uint32_t open[MAP_WIDTH];
    uint32_t joined[MAP_WIDTH + 1]; // one to spare on the right, always empty
    for (int x = minX; x <= maxX; x++) {
        open[x] = openRows(x, disc.within[x]);
        joined[x] = 0;
        if (stops == nullptr) {
            reached[x] = 0;
        }
    }
    joined[maxX + 1] = 0;
    // The origin, whatever stands there, and then ring by ring outward the cells beside an open
    // cell joined in the ring before, the open ones among them joined in turn, until a ring joins
    // none: a shadow cast looks at a cell of a ring only through the open cells of the ring before
    // that it has seen. A stop is looked for among the cells as they are reached.
    const uint32_t own = 1u << origin.y;
    if (stops != nullptr && (own & stops[origin.x]) != 0) {
        return true;
    }
    joined[origin.x] = own;
    if (stops == nullptr) {
        reached[origin.x] = own;
    }
    for (int d = 1, joinedRing = 1; joinedRing != 0; d++) {
        joinedRing = 0;
        // The ring's cells in a column: the whole span of rows in its two outer columns, the two
        // ends of the span in the columns between.
        const uint32_t span =
            columnRows(std::max(0, origin.y - d), std::min(MAP_HEIGHT - 1, origin.y + d));
        const uint32_t ends = (origin.y - d >= 0 ? 1u << (origin.y - d) : 0) |
                              (origin.y + d < MAP_HEIGHT ? 1u << (origin.y + d) : 0);
        // What the column on the left held before this ring: the ring's cells are reached only
        // from the ring before.
        uint32_t leftBefore = 0;
        for (int x = std::max(minX, origin.x - d); x <= std::min(maxX, origin.x + d); x++) {
            const uint32_t here = joined[x];
            const uint32_t ring = x == origin.x - d || x == origin.x + d ? span : ends;
            const uint32_t near =
                withRowNeighbours(leftBefore | here | joined[x + 1]) & ring & disc.within[x];
            if (stops != nullptr) {
                if ((near & stops[x]) != 0) {
                    return true;
                }
            } else {
                reached[x] |= near;
            }
            joined[x] = here | (near & open[x]);
            joinedRing |= near & open[x];
            leftBefore = here;
        }
    }
    return false;
}

// Whether the shadow cast of a light standing at origin with a radius of radius hundredths of a
// cell, as paintLight casts a light that is not the miner's, marks one of the cells stops[x] of a
// column of the disc; *marked becomes the one nearest the origin.
bool castMarksAStop(const lightDisc &disc, position origin, int16_t radius, bool passesCreatures,
                    const uint32_t *stops, position *marked) {
    static charGrid cast;
    for (int x = disc.minX; x <= disc.maxX; x++) {
        memset(cast[x], 0, MAP_HEIGHT);
    }
    lightFieldOfView(cast, origin.x, origin.y, (fixedPoint)radius * FIXED_ONE / 100,
                     passesCreatures, true);
    int nearest = -1;
    for (int x = disc.minX; x <= disc.maxX; x++) {
        for (uint32_t cells = stops[x] & disc.within[x]; cells != 0; cells &= cells - 1) {
            const int y = std::countr_zero(cells);
            const int squared = (x - origin.x) * (x - origin.x) + (y - origin.y) * (y - origin.y);
            if (cast[x][y] && (nearest < 0 || squared < nearest)) {
                nearest = squared;
                *marked = {(int16_t)x, (int16_t)y};
            }
        }
    }
    return nearest >= 0;
}

// By the cell a light stands on, the barring cell nearest it that the cast of a light there
// marked in the run of frames run, and the one the last such cast of the run marked. A light there
// of less radius, or one near the last, most often marks it too: while the cell bars and lies
// within its disc, the light is painted without a cast, which only paints a light that might have
// gone unpainted.
struct castBarring {
    uint32_t run = 0; // 0: nothing kept
    position marked;
};
castBarring castBarrings[MAP_WIDTH][MAP_HEIGHT];
castBarring lastCastBarring;

} // namespace

void cellsALightMayReach(position origin, int16_t radius, uint32_t reached[MAP_WIDTH]) {
    if (!coordinatesAreInMap(origin.x, origin.y)) {
        return;
    }
    markCellsALightMayReach(discOf(origin, radius), origin, reached, openRowsOf);
}

bool movingLightMayGoUnpainted(movingLightFrames &frames, const lightBuffer saved, position origin,
                               int16_t radius, bool passesCreatures) {
    // A light standing off the map may reach into it from afar.
    if (redrawsWhereLightMoved(frames) || !coordinatesAreInMap(origin.x, origin.y)) {
        return false;
    }
    // The cells of a column that bar the light, and among them those perceived and not yet
    // redrawn in the run: what is perceived changes during the run only in a cell that is then
    // redrawn.
    const auto barringRowsOf = [&](int x) {
        if (!frames.columnNoted[x]) {
            noteUnlitColumn(frames, saved, x);
        }
        return frames.barringRows[x] | (frames.perceivedRows[x] & ~frames.redrawnInRun[x]);
    };
    // A light whose own cell bars it, or whose disc holds a barring cell that a cast of the run
    // marked from its cell or last, is painted: painting a light that might have gone unpainted
    // gives the same state. These answers come first, as a light is told no far more often than
    // yes.
    if (barringRowsOf(origin.x) >> origin.y & 1) {
        return false;
    }
    const lightDisc disc = discOf(origin, radius);
    castBarring &known = castBarrings[origin.x][origin.y];
    const auto stillBars = [&](const castBarring &kept) {
        const position marked = kept.marked;
        return kept.run == frames.run && marked.x >= disc.minX && marked.x <= disc.maxX &&
               ((barringRowsOf(marked.x) & disc.within[marked.x]) >> marked.y & 1);
    };
    if (stillBars(known) || stillBars(lastCastBarring)) {
        return false;
    }
    uint32_t barring[MAP_WIDTH]; // only the columns of the disc are written and read
    bool discBarred = false;
    for (int x = disc.minX; x <= disc.maxX; x++) {
        barring[x] = barringRowsOf(x);
        discBarred = discBarred || (barring[x] & disc.within[x]) != 0;
    }
    if (!discBarred) {
        return true;
    }
    const auto openRows = [&](int x, uint32_t rows) { return frames.openRows[x] & rows; };
    if (!markCellsALightMayReach(disc, origin, nullptr, openRows, barring)) {
        return true;
    }
    // The bound reaches a barring cell: the light's own cast decides.
    if (castMarksAStop(disc, origin, radius, passesCreatures, barring, &known.marked)) {
        known.run = frames.run;
        lastCastBarring = known;
        return false;
    }
    return true;
}
