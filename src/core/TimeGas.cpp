// Gas diffusion: each open cell's volume becomes the average of its own and its open
// neighbours', the strongest neighbour sets the gas, walls push gas out, chasms swallow a share
// and fading gases thin out.
#include <cstring>

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "TerrainLog.h"
#include "Time.h"
#include "VarnokInterface.h"

static constexpr uint32_t MAX_GAS_VOLUME = UINT16_MAX;

// The pass works on maps with a border of one cell round the level, stored column by column, so
// that a neighbour lies at a fixed offset and no look leaves the map: border cells keep gas out
// and hold none, as cells off the map count for nothing.
static constexpr int PADDED_HEIGHT = MAP_HEIGHT + 2;
// A cell's gas is split into at most one share for itself, eight for its neighbours and two that
// fall below: its draws are of small spans.
static_assert(DIRECTION_COUNT + 3 < SMALL_SPAN_END, "a cell's share count is a small span");
static constexpr int PADDED_CELLS = (MAP_WIDTH + 2) * PADDED_HEIGHT;

static constexpr int paddedIndex(int x, int y) {
    return (x + 1) * PADDED_HEIGHT + (y + 1);
}

// Offsets of the neighbours in nbDirs order (up, down, left, right, then up-left, down-left,
// up-right, down-right): the order decides which of two equal strongest neighbours sets the gas.
static constexpr int NEIGHBOUR_OFFSETS[DIRECTION_COUNT] = {-1,
                                                           1,
                                                           -PADDED_HEIGHT,
                                                           PADDED_HEIGHT,
                                                           -PADDED_HEIGHT - 1,
                                                           -PADDED_HEIGHT + 1,
                                                           PADDED_HEIGHT - 1,
                                                           PADDED_HEIGHT + 1};

// The map's column and row of a padded index.
static constexpr int cellX(int here) {
    return here / PADDED_HEIGHT - 1;
}
static constexpr int cellY(int here) {
    return here % PADDED_HEIGHT - 1;
}

// Whether each cell keeps gas out, worked out once per pass (the scan asks for every cell nine
// times) and kept in step whenever the scan changes a cell's gas.
static bool gasBlocked[PADDED_CELLS];
// The volumes as they stood before the pass.
static uint16_t oldVolume[PADDED_CELLS];
// The same where the cell lets gas in, 0 where it keeps gas out: what a neighbour shares with
// it. Kept in step with both.
static uint16_t openVolume[PADDED_CELLS];
// How many shares each cell's gas is split into unless its gas layer itself lets things fall: one
// for itself, one for each of its eight neighbours that lets gas in and one for a chasm below.
// Noted with the draws, which are noted again whenever a cell starts or stops keeping gas out.
static uint8_t shareCount[PADDED_CELLS];
// Whether a layer other than the gas lets things fall through: only the gas layer changes during
// the pass.
static bool fallsBelowGas[PADDED_CELLS];
// The gas layer of each cell, kept in step with the map's during the pass; TILE_NOTHING on the
// border.
static int32_t gasLayer[PADDED_CELLS];
// The rows of each column that held gas or a volume after the last pass, a bit a row; column x
// at x + 1, between two columns off the map that hold none.
static uint32_t gasRows[MAP_WIDTH + 2];
// The rows of each column that let gas in, a bit a row; kept in step with gasBlocked.
static uint32_t openRows[MAP_WIDTH];
// The rows of each column near gas: those that hold gas or a volume, or let gas in and touch one
// that does. Every other cell has nothing to share out and no gas to take, and only makes its
// draw; a cell that keeps gas out and holds none makes none, and stays so through the pass (no
// share reaches it and no gas is set in it).
static uint32_t nearGasRows[MAP_WIDTH];
// The columns from nearColumnsFirst up to nearColumnsEnd hold every cell near gas: outside them
// nearGasRows is 0, and so are the gas rows.
static int nearColumnsFirst = 0;
static int nearColumnsEnd = 0;
static_assert(MAP_HEIGHT <= 32, "a column's rows take one bit each of a word");
// The cells that draw when no gas is near them, the open ones with an open neighbour or a chasm
// below, in scan order: the step below which each one's draw is accepted, and how many of them
// come before each cell. Noted again whenever the scan changes whether a cell keeps gas out.
static uint32_t drawLimits[MAP_WIDTH * MAP_HEIGHT + 1]; // one more, written and not counted
static uint16_t drawsBefore[PADDED_CELLS + 1];
// The maps of cells that keep gas out and that let things fall below the gas from which the draws
// were last noted: the draws depend on nothing else, and are noted again only when a pass finds
// either map changed (most updates change no terrain).
static bool drawsNotedBlocked[PADDED_CELLS];
static bool drawsNotedFalls[PADDED_CELLS];
static bool drawsNoted = false;

// The rows near gas in each column are its gas rows and those of the columns beside it, spread
// one row up and one down. Only the columns from gasFirst up to gasEnd hold gas rows.
static void markNearGas(int gasFirst, int gasEnd) {
    for (int x = nearColumnsFirst; x < nearColumnsEnd; x++) {
        nearGasRows[x] = 0;
    }
    nearColumnsFirst = gasFirst > 0 ? gasFirst - 1 : 0;
    nearColumnsEnd = gasEnd < MAP_WIDTH ? gasEnd + 1 : MAP_WIDTH;
    if (gasFirst >= gasEnd) {
        nearColumnsFirst = nearColumnsEnd = 0;
    }
    for (int x = nearColumnsFirst; x < nearColumnsEnd; x++) {
        const uint32_t across = gasRows[x] | gasRows[x + 1] | gasRows[x + 2];
        nearGasRows[x] = (across | across << 1 | across >> 1) & (openRows[x] | gasRows[x + 1]);
    }
}

// The span of a cell's draw is itself, its open neighbours and the share that falls below.
static void noteDraws() {
    // The open cells in each column of three, then in each square of nine, counted over the
    // whole padded map at once.
    static uint8_t open[PADDED_CELLS];
    static uint8_t openInColumn[PADDED_CELLS];
    for (int i = 0; i < PADDED_CELLS; i++) {
        open[i] = (uint8_t)(1 - (uint8_t)gasBlocked[i]);
    }
    for (int i = 1; i < PADDED_CELLS - 1; i++) {
        openInColumn[i] = (uint8_t)(open[i - 1] + open[i] + open[i + 1]);
    }
    // The span of each open cell, 1 (no draw) for the others and the border columns.
    static uint8_t span[PADDED_CELLS];
    memset(span, 1, sizeof(span));
    for (int i = PADDED_HEIGHT; i < PADDED_CELLS - PADDED_HEIGHT; i++) {
        const uint8_t around = (uint8_t)(openInColumn[i - PADDED_HEIGHT] + openInColumn[i] +
                                         openInColumn[i + PADDED_HEIGHT] - open[i]);
        shareCount[i] = (uint8_t)(1 + around + (uint8_t)fallsBelowGas[i]);
        span[i] = (uint8_t)(1 + open[i] * ((uint8_t)fallsBelowGas[i] + around));
    }
    int count = 0;
    for (int i = 0; i < PADDED_CELLS; i++) {
        drawsBefore[i] = (uint16_t)count;
        drawLimits[count] = SMALL_SPANS.spans[span[i]].limit;
        count += span[i] > 1;
    }
    drawsBefore[PADDED_CELLS] = (uint16_t)count;
    memcpy(drawsNotedBlocked, gasBlocked, sizeof(gasBlocked));
    memcpy(drawsNotedFalls, fallsBelowGas, sizeof(fallsBelowGas));
    drawsNoted = true;
}

static void noteDrawsUnlessUnchanged() {
    if (!drawsNoted || memcmp(drawsNotedBlocked, gasBlocked, sizeof(gasBlocked)) != 0 ||
        memcmp(drawsNotedFalls, fallsBelowGas, sizeof(fallsBelowGas)) != 0) {
        noteDraws();
    }
}

static void noteBorderCell(int i) {
    gasBlocked[i] = true;
    oldVolume[i] = 0;
    openVolume[i] = 0;
    fallsBelowGas[i] = false;
    gasLayer[i] = TILE_NOTHING;
}

// What the pass needs of a tile, as bits.
enum gasTileBits : uint8_t {
    GAS_TILE_BLOCKS = 1 << 0,     // it keeps gas out
    GAS_TILE_FALLS = 1 << 1,      // things fall through it
    GAS_TILE_FADES_FAST = 1 << 2, // as a gas, it thins at half the steps
    GAS_TILE_FADES_SLOW = 1 << 3, // as a gas, it thins at a fifth of the steps
};

static const uint8_t *gasTileBitsTable() {
    static const struct bitsTable {
        uint8_t rows[NUMBER_TILETYPES];
        bitsTable() {
            for (int tile = 0; tile < NUMBER_TILETYPES; tile++) {
                const uint32_t flags = tileCatalog[tile].terrainFlags;
                const uint32_t mechanism = tileCatalog[tile].mechanismFlags;
                rows[tile] =
                    (uint8_t)(((flags & TERRAIN_BLOCKS_GAS) ? GAS_TILE_BLOCKS : 0) |
                              ((flags & TERRAIN_FALLS_THROUGH) ? GAS_TILE_FALLS : 0) |
                              ((mechanism & MECH_GAS_FADES_FAST) ? GAS_TILE_FADES_FAST : 0) |
                              ((mechanism & MECH_GAS_FADES_SLOW) ? GAS_TILE_FADES_SLOW : 0));
            }
        }
    } table;
    return table.rows;
}

// Counts the passes that noted the map afresh.
static uint32_t notePasses = 0;

// Notes the cells of the map's column x afresh, its gas rows with them.
static void noteColumn(const uint8_t *tileBits, int x) {
    uint32_t rows = 0;
    uint32_t open = 0;
    for (int y = 0; y < MAP_HEIGHT; y++) {
        const int i = paddedIndex(x, y);
        const int32_t *layers = pmap[x][y].terrainLayers;
        const uint8_t belowGas = tileBits[layers[LAYER_DUNGEON]] | tileBits[layers[LAYER_LIQUID]] |
                                 tileBits[layers[LAYER_SURFACE]];
        const int32_t gas = layers[LAYER_GAS];
        const uint16_t volume = pmap[x][y].gasVolume;
        gasBlocked[i] = ((belowGas | tileBits[gas]) & GAS_TILE_BLOCKS) != 0;
        oldVolume[i] = volume;
        openVolume[i] = gasBlocked[i] ? 0 : volume;
        gasLayer[i] = gas;
        fallsBelowGas[i] = (belowGas & GAS_TILE_FALLS) != 0;
        rows |= (uint32_t)(volume != 0 || gas != TILE_NOTHING) << y;
        open |= (uint32_t)!gasBlocked[i] << y;
    }
    gasRows[x + 1] = rows;
    openRows[x] = open;
}

// Notes the map afresh: every column, or with staleColumns only those marked there. A column not
// marked must hold, cell by cell, the layers and the volume it held when the last pass ended (the
// notes were then in step with the map); its notes and its gas rows stand.
static void notePass(const bool *staleColumns = nullptr) {
    notePasses++;
    // The border, once: nothing writes its notes afterwards (the passes write only map cells).
    // The map's cells are noted below.
    static bool borderNoted = false;
    for (int i = 0; i < PADDED_HEIGHT && !borderNoted; i++) {
        noteBorderCell(i);
        noteBorderCell(PADDED_CELLS - PADDED_HEIGHT + i);
    }
    for (int x = 1; x <= MAP_WIDTH && !borderNoted; x++) {
        noteBorderCell(x * PADDED_HEIGHT);
        noteBorderCell(x * PADDED_HEIGHT + PADDED_HEIGHT - 1);
    }
    borderNoted = true;
    const uint8_t *tileBits = gasTileBitsTable();
    for (int x = 0; x < MAP_WIDTH; x++) {
        if (staleColumns == nullptr || staleColumns[x]) {
            noteColumn(tileBits, x);
        }
    }
    noteDrawsUnlessUnchanged();
    int gasFirst = MAP_WIDTH;
    int gasEnd = 0;
    for (int x = 0; x < MAP_WIDTH; x++) {
        if (gasRows[x + 1] != 0) {
            gasFirst = gasFirst < x ? gasFirst : x;
            gasEnd = x + 1;
        }
    }
    markNearGas(gasFirst, gasEnd);
}

static void setGasTile(const tileTraits *traits, int x, int y, int32_t tile) {
    pmap[x][y].terrainLayers[LAYER_GAS] = tile;
    noteTerrainWrite(x, y);
    gasLayer[paddedIndex(x, y)] = tile;
    bool &blocked = gasBlocked[paddedIndex(x, y)];
    const bool blocks = (packedTerrainFlagsAtLoc(traits, x, y) & TERRAIN_BLOCKS_GAS) != 0;
    if (blocks != blocked) {
        blocked = blocks; // only a gas that keeps gas out itself does this
        openVolume[paddedIndex(x, y)] = blocks ? 0 : oldVolume[paddedIndex(x, y)];
        openRows[x] ^= 1u << y;
        noteDraws();
    }
}

// The cell flags that let a cell show anything but the undiscovered blank: a sense reaching it,
// its discovery or mapping, and what stands in it.
static constexpr uint32_t SHOWN_CELL_FLAGS = CELL_SEEN_MASK | CELL_DISCOVERED | CELL_MAGIC_MAPPED |
                                             CELL_HAS_MONSTER | CELL_HAS_DORMANT | CELL_HAS_ITEM |
                                             CELL_HAS_PLAYER | CELL_ITEM_DETECTED;

// The modes of drawing that decide which redraws of a cell whose gas changed change nothing. A
// redraw changes none of them, so they stand through a pass.
struct gasRedrawModes {
    bool omniscient;  // every cell shows, and every redraw counts
    bool screenShown; // the map is drawn, the player not fast-forwarding, the game not ended
};

static gasRedrawModes gasRedrawModesNow() {
    return gasRedrawModes{
        .omniscient = tavrin.omniscientView,
        .screenShown = mapDrawingEnabled && !tavrin.fastForwarding && !tavrin.gameEnded,
    };
}

static bool redrawChangesNothingUnder(const gasRedrawModes &modes, int x, int y) {
    if ((pmap[x][y].cellFlags & SHOWN_CELL_FLAGS) || modes.omniscient) {
        return false;
    }
    if (!modes.screenShown) {
        return true;
    }
    const screenCell &shown = displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y];
    return shown.glyph == ' ' && !(shown.foreRgb[0] | shown.foreRgb[1] | shown.foreRgb[2] |
                                   shown.backRgb[0] | shown.backRgb[1] | shown.backRgb[2]);
}

bool gasRedrawChangesNothing(int16_t x, int16_t y) {
    return redrawChangesNothingUnder(gasRedrawModesNow(), x, y);
}

// Redraws a cell whose gas changed, unless the redraw would change nothing.
static void redrawGasCell(const gasRedrawModes &modes, int x, int y) {
    if (!redrawChangesNothingUnder(modes, x, y)) {
        refreshDungeonCell((int16_t)x, (int16_t)y);
    }
}

// One step over the noted map. Volumes are read as they stood before the step and collected in a
// scratch map; gas types are changed in the map during the scan, so later cells see the types
// earlier ones set. Sums and shares are 32-bit and the results are clamped to the 16-bit volume.
// Draws, cell by cell in scan order: one rand_range where the average has more than one share,
// then one rand_percent where a fading gas held volume. Afterwards the noted volumes and the cells
// near gas are those of the map the step leaves: only the gas layer has changed.
// The cell at the padded index here, near gas, in one step; newVolume is indexed likewise.
static void diffuseNearCell(const tileTraits *traits, const uint8_t *tileBits,
                            const gasRedrawModes &modes, int here, heldGameplayStream &draws,
                            uint32_t *newVolume) {
    const uint32_t ownVolume = oldVolume[here];

    if (gasBlocked[here]) {
        if (ownVolume == 0) {
            return;
        }
        uint32_t open = 0;
        for (const int offset : NEIGHBOUR_OFFSETS) {
            open += !gasBlocked[here + offset];
        }
        if (open > 0) {
            const uint32_t share = ownVolume / open;
            for (const int offset : NEIGHBOUR_OFFSETS) {
                const int there = here + offset;
                if (!gasBlocked[there]) {
                    newVolume[there] += share;
                    if (share != 0) {
                        setGasTile(traits, cellX(there), cellY(there), gasLayer[here]);
                    }
                }
            }
        }
        newVolume[here] = 0;
        setGasTile(traits, cellX(here), cellY(here), TILE_NOTHING);
        return;
    }

    uint32_t sum = ownVolume;
    uint32_t highest = ownVolume;
    int strongest = 0; // the offset of the strongest neighbour, if stronger, else 0
    int32_t count = shareCount[here];
    const uint16_t *volumes = openVolume + here;
#pragma GCC unroll 8
    for (const int offset : NEIGHBOUR_OFFSETS) {
        const uint32_t volume = volumes[offset];
        sum += volume;
        if (volume > highest) {
            highest = volume;
            strongest = offset;
        }
    }
    const int32_t gasType = gasLayer[here + strongest];
    if ((tileBits[gasLayer[here]] & GAS_TILE_FALLS) && !fallsBelowGas[here]) {
        count++; // the extra share falls through the gas layer's own tile
    }
    const uint32_t share = sum / (uint32_t)count; // count holds the cell's own share at least
    const uint32_t remainder = sum % (uint32_t)count;
    uint32_t volume = newVolume[here] + share;
    if (draws.rangeBelow((uint32_t)count, remainder)) {
        volume++;
    }

    if (gasLayer[here] != gasType && volume > 3) {
        if (gasLayer[here] != TILE_NOTHING) {
            volume = 3;
        }
        setGasTile(traits, cellX(here), cellY(here), gasType);
    } else if (gasLayer[here] != TILE_NOTHING && volume == 0) {
        setGasTile(traits, cellX(here), cellY(here), TILE_NOTHING);
        redrawGasCell(modes, cellX(here), cellY(here));
    }

    if (ownVolume != 0) {
        const uint8_t bits = tileBits[gasLayer[here]];
        bool thins = false;
        if (bits & GAS_TILE_FADES_FAST) {
            thins = draws.percent(50);
        } else if (bits & GAS_TILE_FADES_SLOW) {
            thins = draws.percent(20);
        }
        if (thins && volume > 0) {
            volume--;
        }
    }
    newVolume[here] = volume;
}

// One step over the noted map. Volumes are read as they stood before the step and collected in a
// scratch map; gas types are changed in the map during the scan, so later cells see the types
// earlier ones set. Sums and shares are 32-bit and the results are clamped to the 16-bit volume.
// Draws, cell by cell in scan order: one rand_range where the average has more than one share,
// then one rand_percent where a fading gas held volume; a cell with no gas in or around it only
// makes the first. Afterwards the noted volumes and the cells near gas are those of the map the
// step leaves: only the gas layer has changed.
static void diffuseNotedGas(const tileTraits *traits) {
    // By padded index, all 0 between steps: only cells near gas are written (a wall's share goes
    // to open cells only, never to the border), and each is read and cleared below.
    static uint32_t newVolume[PADDED_CELLS];
    // Nearly every cell draws; the scan redraws cells, which draws from the display stream only.
    heldGameplayStream draws;
    const gasRedrawModes modes = gasRedrawModesNow();
    const uint8_t *tileBits = gasTileBitsTable();

    // The cells between two near gas only draw, or make no draw where they keep gas out: their
    // draws are made together. The border between columns makes no draw. A cell near gas makes
    // its own draws, and the run after it starts with the next cell.
    int runDraws = 0; // the draws before the run, as drawsBefore counts them (none before the map)
    for (int x = nearColumnsFirst; x < nearColumnsEnd; x++) {
        for (uint32_t rows = nearGasRows[x]; rows != 0; rows &= rows - 1) {
            const int here = paddedIndex(x, __builtin_ctz(rows));
            if (drawsBefore[here] != runDraws) {
                draws.skip(drawLimits + runDraws, drawsBefore[here] - runDraws);
            }
            diffuseNearCell(traits, tileBits, modes, here, draws, newVolume);
            runDraws = drawsBefore[here + 1];
        }
    }
    draws.skip(drawLimits + runDraws, drawsBefore[PADDED_CELLS] - runDraws);

    // Only cells near gas can change their volume or hold gas now.
    int gasFirst = MAP_WIDTH;
    int gasEnd = 0;
    for (int x = nearColumnsFirst; x < nearColumnsEnd; x++) {
        uint32_t heldRows = 0;
        for (uint32_t rows = nearGasRows[x]; rows != 0; rows &= rows - 1) {
            const int y = __builtin_ctz(rows);
            const int here = paddedIndex(x, y);
            const uint16_t volume =
                (uint16_t)(newVolume[here] > MAX_GAS_VOLUME ? MAX_GAS_VOLUME : newVolume[here]);
            newVolume[here] = 0;
            if (oldVolume[here] != volume) { // the map's volume, as noted
                pmap[x][y].gasVolume = volume;
                redrawGasCell(modes, x, y);
                oldVolume[here] = volume;
                openVolume[here] = gasBlocked[here] ? 0 : volume;
            }
            static_assert(TILE_NOTHING == 0);
            heldRows |= (uint32_t)((volume | gasLayer[here]) != 0) << y;
        }
        gasRows[x + 1] = heldRows;
        if (heldRows != 0) {
            gasFirst = gasFirst < x ? gasFirst : x;
            gasEnd = x + 1;
        }
    }
    markNearGas(gasFirst, gasEnd);
}

void updateVolumetricMedia() {
    const tileTraits *traits = tileTraitsTable();
    notePass();
    diffuseNotedGas(traits);
}

void updateVolumetricMediaTwiceAsNoted() {
    const tileTraits *traits = tileTraitsTable();
    diffuseNotedGas(traits);
    diffuseNotedGas(traits);
}

void updateVolumetricMediaTwice() {
    notePass();
    updateVolumetricMediaTwiceAsNoted();
}

void updateVolumetricMediaTwiceNotingColumns(const bool staleColumns[MAP_WIDTH]) {
    notePass(staleColumns);
    updateVolumetricMediaTwiceAsNoted();
}

uint32_t gasNotesMade() {
    return notePasses;
}

// The gas layers are noted in step with the map's, and only cells in the gas rows hold one.
bool gasLeftByLastPass() {
    for (int x = nearColumnsFirst; x < nearColumnsEnd; x++) {
        for (uint32_t rows = gasRows[x + 1]; rows != 0; rows &= rows - 1) {
            if (gasLayer[paddedIndex(x, __builtin_ctz(rows))] != TILE_NOTHING) {
                return true;
            }
        }
    }
    return false;
}
