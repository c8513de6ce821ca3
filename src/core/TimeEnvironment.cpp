// The living environment: promotion of terrain, machines and circuit breakers, fire spreading
// from cell to cell, lightning, and floor items burning up.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "TerrainLog.h"
#include "Time.h"

// Fire reaching a cell more often than this in one update no longer counts.
static constexpr int16_t FIRE_EXPOSURE_LIMIT = 12;

// A tile that leaves one of these behind changes what the loop analysis found.
static constexpr uint32_t LOOP_CHANGING_TERRAIN = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD |
                                                  TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                                  TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP;

// The chance per 10000 that a layer promotes at this update. A negative catalog chance grows by
// its size for each open cardinal neighbour with another tile in the same layer.
static int32_t promotionChanceAt(const tileTraits *traits, int x, int y, int layer) {
    const int32_t tile = pmap[x][y].terrainLayers[layer];
    const int32_t chance = traits[tile].promotionChance;
    if (chance >= 0) {
        return chance;
    }
    int32_t effective = 0;
    for (int dir = 0; dir < 4; dir++) {
        const int nx = x + nbDirs[dir][0];
        const int ny = y + nbDirs[dir][1];
        if (coordinatesAreInMap(nx, ny) &&
            !(packedTerrainFlagsAtLoc(traits, nx, ny) & TERRAIN_BLOCKS_MOVEMENT) &&
            pmap[nx][ny].terrainLayers[layer] != tile) {
            effective -= chance;
        }
    }
    return effective;
}

// A cell whose layers were rolled to promote: the layers as bits.
struct promotionMark {
    int16_t x;
    int16_t y;
    uint8_t layers;
};

// What a tile may give an environment update to do, one bit each, and whether it is a trap.
enum environmentMarks : uint8_t {
    MARK_PROMOTES = 1 << 0, // it has a promotion chance of its own
    MARK_BURNS = 1 << 1,    // it is fire
    MARK_CLOSES = 1 << 2,   // it closes when its key is taken away
    MARK_TRAP = 1 << 3,     // it is a trap, the mark of the cells where a plate can be depressed
};
// The marks that give an update something to do.
static constexpr uint8_t UPDATE_MARKS = MARK_PROMOTES | MARK_BURNS | MARK_CLOSES;

static const uint8_t *environmentMarksTable() {
    static const struct markTable {
        uint8_t rows[NUMBER_TILETYPES];
        markTable() {
            for (int tile = 0; tile < NUMBER_TILETYPES; tile++) {
                const tileType &type = tileCatalog[tile];
                rows[tile] =
                    (uint8_t)((type.promotionChance != 0 ? MARK_PROMOTES : 0) |
                              ((type.terrainFlags & TERRAIN_FIRE) ? MARK_BURNS : 0) |
                              ((type.mechanismFlags & MECH_CLOSES_WITHOUT_KEY) ? MARK_CLOSES : 0) |
                              ((type.terrainFlags & TERRAIN_TRAP) ? MARK_TRAP : 0));
            }
        }
    } table;
    return table.rows;
}

// What the survey of the map found: the cells that hold a tile that promotes by itself and the
// cells that close without their key, each in scan order, whether any cell held fire or a mark
// of the last update (caught fire, a depressed plate), and the marks of the gases it saw.
struct environmentSurvey {
    int16_t promotingCells[MAP_WIDTH * MAP_HEIGHT]; // as x * MAP_HEIGHT + y
    int promotingCount;
    int16_t closingCells[MAP_WIDTH * MAP_HEIGHT];
    int closingCount;
    bool fireOrMarks;
    uint8_t gasLayerMarks;
    // Whether a cell's gas layer held a tile.
    bool gasSeen;
    // The cells whose tiles are traps, in scan order, and whether a cell held a mark of the last
    // update, as the column surveys found them.
    int16_t trapCells[MAP_WIDTH * MAP_HEIGHT];
    int trapCount;
    bool lastUpdateMarks;
    // Whether the gas of the update that made it, or of the last update it stood for, moved.
    bool gasMoved;
    // Set when it was made; it stands for the next update of a spell of time away while nothing
    // has disturbed the map since, and for any other update while, besides, the map still holds
    // what it read (see compareWithSurveyAndNotes).
    bool kept;
    uint32_t disturbancesWhenMade;
    // The gas passes' count of fresh notes when it was made.
    uint32_t gasNotesWhenMade;
};

static constexpr int CELL_COUNT = MAP_WIDTH * MAP_HEIGHT;

// The four layers of every cell as the last survey read them (a column it kept held them then as
// well), two layers to a word, in scan order. Written by the survey only.
struct surveyedLayers {
    uint64_t dungeonAndLiquid;
    uint64_t gasAndSurface;
};
static surveyedLayers surveyedCells[CELL_COUNT];

// Bumped by every routine that may change a cell's layers or marks during an environment update
// other than the gas: promotions, fire reaching a flammable cell, burning items, machines and
// falling monsters.
static uint32_t environmentDisturbances = 0;
// Whether the updates running now are those of a spell of time away, between which nothing else
// runs.
static bool timeAwayUnderway = false;

// The last survey made, by the last update.
static environmentSurvey lastSurvey;
// False until the first survey, and after forgetEnvironmentSurvey: the next survey reads every
// column afresh.
static bool columnSurveysKept = false;

void noteEnvironmentDisturbed() {
    environmentDisturbances++;
}

void forgetEnvironmentSurvey() {
    lastSurvey.kept = false;
    columnSurveysKept = false;
}

void beginTimeAway() {
    timeAwayUnderway = true;
    lastSurvey.kept = false;
}

void endTimeAway() {
    timeAwayUnderway = false;
}

static int floorItemCount() {
    int count = 0;
    for (const item *theItem = floorItems->next; theItem != nullptr; theItem = theItem->next) {
        count++;
    }
    return count;
}

static constexpr uint32_t LAST_UPDATE_MARKS = CELL_CAUGHT_FIRE | CELL_PLATE_DEPRESSED;

static uint8_t cellMarksOf(const uint8_t *tileMarks, const mapCell &cell) {
    const int32_t *layers = cell.terrainLayers;
    return tileMarks[layers[LAYER_DUNGEON]] | tileMarks[layers[LAYER_LIQUID]] |
           tileMarks[layers[LAYER_GAS]] | tileMarks[layers[LAYER_SURFACE]];
}

// What the survey found in one column: its cells that hold a tile that promotes by itself and
// those that close without their key, each down the column, whether a cell held fire, a mark of
// the last update or gas, and the marks of the gases it saw. Kept for the column while the
// terrain log notes no write in it, no fire reaches a cell of it, no plate of it is depressed, and
// it held no mark when it was surveyed; surveyed again otherwise (see columnAsSurveyed).
struct columnSurvey {
    int16_t promotingCells[MAP_HEIGHT]; // as x * MAP_HEIGHT + y
    int16_t promotingCount;
    int16_t closingCells[MAP_HEIGHT];
    int16_t closingCount;
    bool fireOrMarks;
    bool lastUpdateMarks;
    bool gas;
    uint8_t gasLayerMarks;
    // The rows whose tiles give the update something to do (any environment mark), a bit a row.
    uint32_t markedRows;
    // The rows whose tiles are traps, the only cells where a plate can be depressed.
    uint32_t trapRows;
};
static columnSurvey columnSurveys[MAP_WIDTH];
static_assert(MAP_HEIGHT <= 32, "a column's rows take one bit each of a word");

// The terrain log's count when the column surveys were last brought up to date.
static uint64_t surveyedAtLogCount = 0;
// Whether fire reached a cell of the column since its survey (which cleared its exposures).
static bool columnExposedToFire[MAP_WIDTH];
// Whether a column is marked in columnExposedToFire: set with its mark, cleared when a survey has
// surveyed every marked column again.
static bool anyColumnExposedToFire = false;

// Whether a trap the column's survey found holds a mark of the last update.
static bool trapDepressedIn(int x) {
    for (uint32_t rows = columnSurveys[x].trapRows; rows != 0; rows &= rows - 1) {
        if (pmap[x][__builtin_ctz(rows)].cellFlags & LAST_UPDATE_MARKS) {
            return true;
        }
    }
    return false;
}

// Whether the column still holds what its kept survey read: the layers, no mark of the last
// update and no fire exposure, and it held no mark when it was surveyed. Every write of a cell's
// layers is noted in the terrain log, and fire exposure only comes from exposeTileToFire, which
// notes its column. Of the marks of the last update, a cell catches fire only where fire is
// written into its layers, and a plate is depressed only on a trap: the trap rows the survey
// found are the only cells read.
static bool columnAsSurveyed(int x, bool wholeMapWritten) {
    if (columnSurveys[x].lastUpdateMarks || wholeMapWritten || columnExposedToFire[x] ||
        columnWrittenSince(x, surveyedAtLogCount)) {
        return false;
    }
    return !trapDepressedIn(x);
}

// Whether every cell of the column holds the layers kept in surveyedCells and no mark of the last
// update: so it does where it still holds what its kept survey read, as the terrain log and the
// traps tell; any other column is read, every cell, the differences gathered over the column.
static bool columnHoldsSurveyedLayers(int x) {
    if (columnAsSurveyed(x, wholeMapWrittenSince(surveyedAtLogCount))) {
        return true;
    }
    const mapCell *column = pmap[x];
    const surveyedLayers *kept = surveyedCells + x * MAP_HEIGHT;
    cellBytes layers = {0, 0};
    uint32_t flags = 0;
#pragma GCC unroll 29
    for (int y = 0; y < MAP_HEIGHT; y++) {
        layers |= loadCellBytes(column[y].terrainLayers) ^ loadCellBytes(&kept[y]);
        flags |= column[y].cellFlags;
    }
    return !anyBitSet(layers) && !(flags & LAST_UPDATE_MARKS);
}

// Surveys the column: keeps its layers in surveyedCells and clears its fire exposure.
static void surveyColumn(const uint8_t *tileMarks, int x) {
    columnSurvey &survey = columnSurveys[x];
    survey.promotingCount = 0;
    survey.closingCount = 0;
    survey.fireOrMarks = false;
    survey.lastUpdateMarks = false;
    survey.gasLayerMarks = 0;
    survey.markedRows = 0;
    survey.trapRows = 0;
    columnExposedToFire[x] = false;
    mapCell *column = pmap[x];
    static_assert(sizeof(surveyedLayers) == sizeof(column[0].terrainLayers));
    static_assert(TILE_NOTHING == 0);
    int32_t gasLayers = TILE_NOTHING; // every gas layer of the column, or-ed together
    for (int y = 0; y < MAP_HEIGHT; y++) {
        mapCell &cell = column[y];
        cell.fireExposureCount = 0;
        memcpy(&surveyedCells[x * MAP_HEIGHT + y], cell.terrainLayers, sizeof(surveyedLayers));
        gasLayers |= cell.terrainLayers[LAYER_GAS];
        const uint8_t allMarks = cellMarksOf(tileMarks, cell);
        const uint8_t cellMarks = allMarks & UPDATE_MARKS;
        const bool lastUpdateMarks = (cell.cellFlags & LAST_UPDATE_MARKS) != 0;
        survey.markedRows |= (uint32_t)(cellMarks != 0) << y;
        survey.trapRows |= (uint32_t)((allMarks & MARK_TRAP) != 0) << y;
        if (!cellMarks && !lastUpdateMarks) {
            continue;
        }
        survey.lastUpdateMarks = survey.lastUpdateMarks || lastUpdateMarks;
        if ((cellMarks & MARK_BURNS) || lastUpdateMarks) {
            survey.fireOrMarks = true;
        }
        survey.gasLayerMarks |= tileMarks[cell.terrainLayers[LAYER_GAS]] & UPDATE_MARKS;
        const int16_t i = (int16_t)(x * MAP_HEIGHT + y);
        if (cellMarks & MARK_CLOSES) {
            survey.closingCells[survey.closingCount++] = i;
        }
        if (cellMarks & MARK_PROMOTES) {
            survey.promotingCells[survey.promotingCount++] = i;
        }
    }
    survey.gas = gasLayers != TILE_NOTHING;
}

// Whether every column still holds what its kept survey read, found without asking each column:
// the terrain log noted nothing since the surveys, no fire reached a cell, no survey found a mark
// of the last update, and no trap they found holds one (see columnAsSurveyed).
static bool everyColumnAsSurveyed(const environmentSurvey &survey) {
    if (!columnSurveysKept || terrainWrittenSince(surveyedAtLogCount) || anyColumnExposedToFire ||
        survey.lastUpdateMarks) {
        return false;
    }
    for (int n = 0; n < survey.trapCount; n++) {
        if ((&pmap[0][0])[survey.trapCells[n]].cellFlags & LAST_UPDATE_MARKS) {
            return false;
        }
    }
    return true;
}

// Surveys the map, in scan order, and clears every cell's fire exposure: a column that still
// holds what its kept survey read keeps it (its exposure is 0 already), any other is surveyed
// again. The layers are kept in surveyedCells, for the updates to come while gas moves. True when
// a cell's gas layer holds a tile.
static bool surveyEnvironment(environmentSurvey *survey) {
    if (everyColumnAsSurveyed(*survey)) {
        return survey->gasSeen;
    }
    const uint8_t *tileMarks = environmentMarksTable();
    bool columnsChanged = !columnSurveysKept;
    const bool wholeMapWritten = wholeMapWrittenSince(surveyedAtLogCount);
    for (int x = 0; x < MAP_WIDTH; x++) {
        if (!columnSurveysKept || !columnAsSurveyed(x, wholeMapWritten)) {
            surveyColumn(tileMarks, x);
            columnsChanged = true;
        }
    }
    anyColumnExposedToFire = false;
    columnSurveysKept = true;
    surveyedAtLogCount = terrainLogCount();
    // The lists of the whole map are those of the columns one after another; they stand as they
    // are while no column was surveyed again.
    if (columnsChanged) {
        survey->promotingCount = 0;
        survey->closingCount = 0;
        survey->fireOrMarks = false;
        survey->gasLayerMarks = 0;
        survey->gasSeen = false;
        survey->trapCount = 0;
        survey->lastUpdateMarks = false;
        for (int x = 0; x < MAP_WIDTH; x++) {
            const columnSurvey &column = columnSurveys[x];
            // Most columns list no cell.
            for (int n = 0; n < column.promotingCount; n++) {
                survey->promotingCells[survey->promotingCount++] = column.promotingCells[n];
            }
            for (int n = 0; n < column.closingCount; n++) {
                survey->closingCells[survey->closingCount++] = column.closingCells[n];
            }
            survey->fireOrMarks = survey->fireOrMarks || column.fireOrMarks;
            survey->gasLayerMarks |= column.gasLayerMarks;
            survey->gasSeen = survey->gasSeen || column.gas;
            for (uint32_t rows = column.trapRows; rows != 0; rows &= rows - 1) {
                survey->trapCells[survey->trapCount++] =
                    (int16_t)(x * MAP_HEIGHT + __builtin_ctz(rows));
            }
            survey->lastUpdateMarks = survey->lastUpdateMarks || column.lastUpdateMarks;
        }
    }
    return survey->gasSeen;
}

// How the map stands against what the last survey read and the gas passes left.
struct mapAgainstNotes {
    // Whether a cell of the column may hold a layer other than the gas that the last survey did
    // not read, or a gas layer or volume other than those the gas passes left.
    bool columnChanged[MAP_WIDTH];
    bool anyColumnChanged;
    // Whether a cell may hold a mark of the last update or a fire exposure.
    bool marks;
};

// The terrain log's count when the gas passes of the last update that ran them were done, and the
// survey, where one was made after them: the map then held, column by column, the gas layers and
// volumes the passes noted, and the other layers the survey read.
static uint64_t gasPassesDoneAt = 0;

// Whether a cell of the column may hold a mark of the last update that its survey did not see: in
// a column written since its survey, any cell, read; in any other, only a depressed trap.
static bool columnMayHoldNewMarks(int x, bool wholeMapWritten) {
    if (wholeMapWritten || columnWrittenSince(x, surveyedAtLogCount)) {
        uint32_t flags = 0;
        for (const mapCell &cell : pmap[x]) {
            flags |= cell.cellFlags;
        }
        return (flags & LAST_UPDATE_MARKS) != 0;
    }
    return trapDepressedIn(x);
}

// Found from the terrain log: a column counts as changed where the log noted a write in it since
// the gas passes were done (a gas volume is written only with its cell noted, or by the passes
// themselves) or fire reached one of its cells. A mark of the last update comes only with fire
// written into a cell, which the log notes, or on a depressed trap. A column noted for a write
// that changed nothing counts as changed: its notes are made again and the survey is made again,
// as for a change.
static void compareWithSurveyAndNotes(mapAgainstNotes *result) {
    const bool wholeMapWritten =
        wholeMapWrittenSince(gasPassesDoneAt) || wholeMapWrittenSince(surveyedAtLogCount);
    result->anyColumnChanged = false;
    bool marks = false;
    for (int x = 0; x < MAP_WIDTH; x++) {
        const bool changed =
            wholeMapWritten || columnExposedToFire[x] || columnWrittenSince(x, gasPassesDoneAt);
        result->columnChanged[x] = changed;
        result->anyColumnChanged = result->anyColumnChanged || changed;
        marks = marks || columnExposedToFire[x] || columnMayHoldNewMarks(x, wholeMapWritten);
    }
    result->marks = marks;
}

// Rolls every layer of every surveyed cell before any promotes, so promotions never change the
// rolls of the same update. One draw per layer with a chance, x then y then layer: recordings
// depend on it. Cells with no tile that ever promotes by itself draw nothing. The marked cells
// are listed in that order; the count is returned.
static int rollPromotions(const environmentSurvey &survey,
                          promotionMark marks[MAP_WIDTH * MAP_HEIGHT]) {
    const tileTraits *traits = tileTraitsTable();
    // The rolls are the only draws until every cell is rolled.
    heldGameplayStream draws;
    int markCount = 0;
    for (int n = 0; n < survey.promotingCount; n++) {
        const int x = survey.promotingCells[n] / MAP_HEIGHT;
        const int y = survey.promotingCells[n] % MAP_HEIGHT;
        const uint32_t flags = pmap[x][y].cellFlags;
        uint8_t marked = 0;
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            const int32_t chance = promotionChanceAt(traits, x, y, layer);
            if (chance != 0 && !(flags & CELL_CAUGHT_FIRE) && draws.range(0, 10000) < chance) {
                marked |= (uint8_t)(1 << layer);
            }
        }
        if (marked) {
            marks[markCount++] = promotionMark{(int16_t)x, (int16_t)y, marked};
        }
    }
    return markCount;
}

// Promotes the layers of the cell that close when their key is away.
static void closeWithoutKey(int16_t x, int16_t y) {
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & MECH_CLOSES_WITHOUT_KEY) {
            promoteTile(x, y, layer, false);
        }
    }
}

// Settles the cell numbered i: the marks of the last update are cleared, fire is noted, and what
// closes without its key closes. True when it closed.
static bool settleCell(const uint8_t *tileMarks, int i, bool *fireSeen) {
    mapCell &cell = (&pmap[0][0])[i];
    uint32_t &flags = cell.cellFlags;
    // Fire and closing without the key, read from the cell's tiles as they stand now. A cell with
    // neither and no mark to clear is left as it is.
    const uint8_t cellMarks = cellMarksOf(tileMarks, cell) & UPDATE_MARKS;
    if (!cellMarks && !(flags & LAST_UPDATE_MARKS)) {
        return false;
    }
    flags &= ~CELL_CAUGHT_FIRE;
    if (!(flags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM)) &&
        (flags & CELL_PLATE_DEPRESSED)) {
        flags &= ~CELL_PLATE_DEPRESSED;
    }
    *fireSeen = *fireSeen || (cellMarks & MARK_BURNS);
    const int16_t x = (int16_t)(i / MAP_HEIGHT);
    const int16_t y = (int16_t)(i % MAP_HEIGHT);
    if ((cellMarks & MARK_CLOSES) && keyOnTileAt(x, y) == nullptr) {
        closeWithoutKey(x, y);
        return true;
    }
    return false;
}

// The settling pass over the cells from the one numbered first (x * MAP_HEIGHT + y) on, in scan
// order. A cell is read as it stands when the pass reaches it: a column is found quiet before its
// first cell is settled, which changes no other cell until a cell closes; from there on the rest
// of the column is read cell by cell.
static void settleCellsFrom(int first, bool *fireSeen, bool *mapChanged) {
    const uint8_t *tileMarks = environmentMarksTable();
    for (int x = first / MAP_HEIGHT; x < MAP_WIDTH; x++) {
        int y = x == first / MAP_HEIGHT ? first % MAP_HEIGHT : 0;
        // In a column that holds the layers its kept survey read and no mark of the last update,
        // only the rows whose tiles the survey found marked can be settled.
        if (columnSurveysKept && columnHoldsSurveyedLayers(x)) {
            uint32_t rows = columnSurveys[x].markedRows >> y << y;
            for (; rows != 0; rows &= rows - 1) {
                y = __builtin_ctz(rows);
                if (settleCell(tileMarks, x * MAP_HEIGHT + y, fireSeen)) {
                    *mapChanged = true;
                    break;
                }
            }
            if (rows == 0) {
                continue;
            }
            y++;
        }
        for (; y < MAP_HEIGHT; y++) {
            if (settleCell(tileMarks, x * MAP_HEIGHT + y, fireSeen)) {
                *mapChanged = true;
            }
        }
    }
}

// Whether any cell's gas layer holds a tile; four cells are looked at together, as most maps
// hold none.
static bool mapHoldsGas() {
    static_assert(TILE_NOTHING == 0);
    const mapCell *cells = &pmap[0][0];
    int i = 0;
    for (; i + 4 <= CELL_COUNT; i += 4) {
        if (cells[i].terrainLayers[LAYER_GAS] | cells[i + 1].terrainLayers[LAYER_GAS] |
            cells[i + 2].terrainLayers[LAYER_GAS] | cells[i + 3].terrainLayers[LAYER_GAS]) {
            return true;
        }
    }
    for (; i < CELL_COUNT; i++) {
        if (cells[i].terrainLayers[LAYER_GAS] != TILE_NOTHING) {
            return true;
        }
    }
    return false;
}

void updateEnvironment() {
    static promotionMark promotions[MAP_WIDTH * MAP_HEIGHT];
    environmentSurvey &survey = lastSurvey;
    const tileTraits *traits = tileTraitsTable();

    turnCalls.monstersFall();

    // In a spell of time away the last survey still stands when it saw no fire, no marks and no
    // gas that burns, promotes or closes, and nothing disturbed the map since: the last update
    // then changed no layer, mark or fire exposure but the gas layer, and the gas only spread
    // the gases the survey saw, which change no list of it. The gas pass's notes of the map
    // stand as well, kept in step by its last steps.
    // Outside a spell anything may have changed the map between two updates without saying so:
    // the survey and the notes then stand only while the terrain log notes no write since the gas
    // passes of the last update, no fire reached a cell and no trap was depressed, with no fresh
    // notes since (so the gases are still only those the survey saw). This is asked only while
    // gas moves: it spares the gas passes their notes as well, and where the survey must be made
    // again, it still spares them the notes of every column the log did not note (in a spell of
    // time away too).
    const bool surveyMayStand = survey.kept && !survey.fireOrMarks && survey.gasLayerMarks == 0 &&
                                survey.disturbancesWhenMade == environmentDisturbances;
    // The gas passes' notes stand for every column that still holds what they and the survey
    // read, while the gas moved at the last update and nothing noted the map afresh since.
    const bool notesMayStand =
        survey.kept && survey.gasMoved && survey.gasNotesWhenMade == gasNotesMade();
    static mapAgainstNotes against;
    const bool compared = notesMayStand && !(timeAwayUnderway && surveyMayStand);
    if (compared) {
        compareWithSurveyAndNotes(&against);
    }
    const bool surveyStands =
        surveyMayStand &&
        (timeAwayUnderway || (compared && !against.anyColumnChanged && !against.marks));
    if (surveyStands) {
        // With no gas at the last update there is none now; with some, the map holds the gas
        // layers its last pass left.
        survey.gasMoved = survey.gasMoved && gasLeftByLastPass();
        if (survey.gasMoved) {
            updateVolumetricMediaTwiceAsNoted();
        }
    } else {
        if (survey.gasMoved) {
            survey.gasMoved = mapHoldsGas();
            if (survey.gasMoved) {
                if (compared) {
                    updateVolumetricMediaTwiceNotingColumns(against.columnChanged);
                } else {
                    updateVolumetricMediaTwice();
                }
            }
            surveyEnvironment(&survey);
        } else {
            // Most often there is still no gas: the survey looks for it on the way, and is made
            // again after the gas passes when it finds some. The passes read no fire exposure.
            survey.gasMoved = surveyEnvironment(&survey);
            if (survey.gasMoved) {
                updateVolumetricMediaTwice();
                surveyEnvironment(&survey);
            }
        }
        survey.kept = true;
        survey.disturbancesWhenMade = environmentDisturbances;
        survey.gasNotesWhenMade = gasNotesMade();
    }
    gasPassesDoneAt = terrainLogCount();
    // Fire exposure is counted afresh from here: the gas touches no fire.
    const int promotionCount = rollPromotions(survey, promotions);
    for (int i = 0; i < promotionCount; i++) {
        const promotionMark &mark = promotions[i];
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            if (mark.layers & (1 << layer)) {
                promoteTile(mark.x, mark.y, layer, false);
            }
        }
    }

    // The fire pass below finds nothing to do on a map that holds no fire and that the settling
    // pass left as it was; it is skipped then.
    bool fireSeen = false;
    bool mapChanged = false;
    if (promotionCount > 0 || survey.fireOrMarks) {
        settleCellsFrom(0, &fireSeen, &mapChanged);
    } else {
        // Nothing has changed since the survey, which found no fire and no marks to clear: the
        // settling pass has nothing to do until the first cell that closes for want of its key.
        // That cell closes as the pass would close it, and the pass goes on from the next one.
        for (int i = 0; i < survey.closingCount; i++) {
            const int16_t x = (int16_t)(survey.closingCells[i] / MAP_HEIGHT);
            const int16_t y = (int16_t)(survey.closingCells[i] % MAP_HEIGHT);
            if (keyOnTileAt(x, y) == nullptr) {
                closeWithoutKey(x, y);
                mapChanged = true;
                settleCellsFrom(survey.closingCells[i] + 1, &fireSeen, &mapChanged);
                break;
            }
        }
    }

    // Fire that starts during this pass is flagged as caught and waits for the next update.
    for (int16_t x = 0; x < MAP_WIDTH && (fireSeen || mapChanged); x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if ((packedTerrainFlagsAtLoc(traits, x, y) & TERRAIN_FIRE) &&
                !(pmap[x][y].cellFlags & CELL_CAUGHT_FIRE)) {
                exposeTileToFire(x, y, false);
                for (int dir = 0; dir < 4; dir++) {
                    const int nx = x + nbDirs[dir][0];
                    const int ny = y + nbDirs[dir][1];
                    if (coordinatesAreInMap(nx, ny)) {
                        exposeTileToFire((int16_t)nx, (int16_t)ny, false);
                    }
                }
            }
        }
    }

    const int floorItemsBefore = timeAwayUnderway ? floorItemCount() : 0;
    updateFloorItems();
    // An item that fell through the floor may have uncovered what hid there.
    if (timeAwayUnderway && floorItemCount() != floorItemsBefore) {
        noteEnvironmentDisturbed();
    }
}

// Activations started inside an activation (a feature that sets off another machine's plate)
// keep the powered marks until the outermost one is done, so no machine is powered twice.
static int machineActivationDepth = 0;

void promoteTile(int16_t x, int16_t y, int layer, bool useFireFeature) {
    noteEnvironmentDisturbed();
    const int32_t tile = pmap[x][y].terrainLayers[layer];
    const tileType &type = tileCatalog[tile];
    const int32_t feature = useFireFeature ? type.burnFeature : type.promoteFeature;

    if (type.mechanismFlags & MECH_VANISHES_ON_PROMOTION) {
        if (type.terrainFlags & LOOP_CHANGING_TERRAIN) {
            tavrin.loopMapOutdated = true;
        }
        pmap[x][y].terrainLayers[layer] = layer == LAYER_DUNGEON ? TILE_FLOOR : TILE_NOTHING;
        noteTerrainWrite(x, y);
        if (layer == LAYER_GAS) {
            pmap[x][y].gasVolume = 0;
        }
        refreshDungeonCell(x, y);
    }
    if (feature) {
        turnCalls.spawnDungeonFeature(x, y, &dungeonFeatureCatalog[feature], true, false);
    }
    if (!useFireFeature && (type.mechanismFlags & MECH_WIRED) &&
        !(pmap[x][y].cellFlags & CELL_POWERED) &&
        !circuitBreakersPreventActivation((int16_t)pmap[x][y].machineId)) {
        pmap[x][y].cellFlags |= CELL_POWERED;
        machineActivationDepth++;
        activateMachine((int16_t)pmap[x][y].machineId);
        machineActivationDepth--;
        if (machineActivationDepth == 0) {
            for (int i = 0; i < MAP_WIDTH; i++) {
                for (int j = 0; j < MAP_HEIGHT; j++) {
                    pmap[i][j].cellFlags &= ~CELL_POWERED;
                }
            }
        }
    }
}

bool circuitBreakersPreventActivation(int16_t machineNumber) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].machineId == (uint16_t)machineNumber &&
                cellHasTMFlag(x, y, MECH_CIRCUIT_BREAKER)) {
                return true;
            }
        }
    }
    return false;
}

// The visiting order takes the only draws: the columns shuffled, then the rows.
void activateMachine(int16_t machineNumber) {
    noteEnvironmentDisturbed();
    int16_t columns[MAP_WIDTH];
    int16_t rows[MAP_HEIGHT];
    fillSequentialList(columns, MAP_WIDTH);
    shuffleList(columns, MAP_WIDTH);
    fillSequentialList(rows, MAP_HEIGHT);
    shuffleList(rows, MAP_HEIGHT);

    for (int16_t x : columns) {
        for (int16_t y : rows) {
            const uint32_t flags = pmap[x][y].cellFlags;
            if ((flags & CELL_MACHINE_MASK) && pmap[x][y].machineId == (uint16_t)machineNumber &&
                !(flags & CELL_POWERED) && cellHasTMFlag(x, y, MECH_WIRED)) {
                pmap[x][y].cellFlags |= CELL_POWERED;
                for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                    if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & MECH_WIRED) {
                        promoteTile(x, y, layer, false);
                    }
                }
            }
        }
    }

    std::vector<creature *> activated;
    if (monsters != nullptr) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if (monst->machine == machineNumber && monst->spawnDepth == tavrin.currentDepth &&
                (monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED)) {
                activated.push_back(monst);
            }
        }
    }
    for (creature *monst : activated) {
        if (!(monst->bookkeepingFlags & MARK_DYING)) {
            turnCalls.monstersTurn(monst);
        }
    }
}

bool exposeTileToFire(int16_t x, int16_t y, bool alwaysIgnite) {
    mapCell &cell = pmap[x][y];
    if (!cellHasTerrainFlag(x, y, TERRAIN_FLAMMABLE) ||
        cell.fireExposureCount >= FIRE_EXPOSURE_LIMIT) {
        return false;
    }
    cell.fireExposureCount++;
    columnExposedToFire[x] = true;
    anyColumnExposedToFire = true;
    noteEnvironmentDisturbed();

    // A flammable layer under an extinguishing one (wood under water) does not count; a gas
    // always does.
    int16_t extinguishPriority = 1000;
    for (int32_t tile : cell.terrainLayers) {
        if ((tileCatalog[tile].mechanismFlags & MECH_EXTINGUISHES_FIRE) &&
            tileCatalog[tile].layerPriority < extinguishPriority) {
            extinguishPriority = tileCatalog[tile].layerPriority;
        }
    }
    int16_t ignition = 0;
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const tileType &type = tileCatalog[cell.terrainLayers[layer]];
        if ((type.terrainFlags & TERRAIN_FLAMMABLE) &&
            (layer == LAYER_GAS || type.layerPriority <= extinguishPriority) &&
            type.ignitionChance > ignition) {
            ignition = type.ignitionChance;
        }
    }
    if (!alwaysIgnite && (ignition == 0 || !rand_percent(ignition))) {
        return false;
    }

    // A cell of explosive gas hemmed in on all sides explodes instead of burning.
    bool contained = false;
    if (cellHasTMFlag(x, y, MECH_EXPLODES_ON_FIRE)) {
        int hemmed = 0;
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int nx = x + nbDirs[dir][0];
            const int ny = y + nbDirs[dir][1];
            if (coordinatesAreInMap(nx, ny) &&
                (cellHasTerrainFlag(nx, ny, TERRAIN_FIRE | TERRAIN_BLOCKS_GAS) ||
                 cellHasTMFlag(nx, ny, MECH_EXPLODES_ON_FIRE))) {
                hemmed++;
            }
        }
        contained = hemmed == DIRECTION_COUNT;
    }

    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[cell.terrainLayers[layer]].terrainFlags & TERRAIN_FLAMMABLE) {
            if (layer == LAYER_GAS) {
                cell.gasVolume = 0;
                noteTerrainWrite(x, y); // the gas passes' notes of the volume no longer hold
            }
            promoteTile(x, y, layer, !contained);
        }
    }
    refreshDungeonCell(x, y);
    return true;
}

bool exposeTileToElectricity(int16_t x, int16_t y) {
    if (!cellHasTMFlag(x, y, MECH_PROMOTES_ON_ELECTRICITY)) {
        return false;
    }
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags &
            MECH_PROMOTES_ON_ELECTRICITY) {
            promoteTile(x, y, layer, false);
        }
    }
    return true;
}

// The item's cell is taken before the item is freed.
void burnItem(item *theItem) {
    noteEnvironmentDisturbed();
    const int16_t x = theItem->location.x;
    const int16_t y = theItem->location.y;
    char name[300];
    char text[320];
    itemName(theItem, name, false, true, nullptr);
    snprintf(text, sizeof(text), "%s burn%s up!", name, theItem->quantity == 1 ? "s" : "");
    destroyFloorItem(theItem, text);
    turnCalls.spawnDungeonFeature(x, y, &dungeonFeatureCatalog[DF_ITEM_BURNS], true, false);
}
