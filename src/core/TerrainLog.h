// The log of terrain writes: which cells of the map had their terrain layers or their loop mark
// written, so that an answer kept from the map need not read the whole map to find its changes.
//
// Every routine that writes a cell's layers (or CELL_ON_LOOP) notes the cell; a routine that
// writes the whole map at once (a new game, a level built, restored or rolled back) notes the
// whole map. A note is a write count: the log's count goes up by one, and the cell and its column
// keep the count of their last note. A reader keeps the count it last read to and asks which
// cells were noted after it, so any number of readers share one log without resetting it.
//
// A note may come for a write that changed nothing; a reader works such a cell out again and
// finds it as it was. The creature marks (CELL_HAS_MONSTER, CELL_HAS_PLAYER) and every other
// cell flag are not in the log: a reader that watches them finds their changes its own way.
#pragma once

#include <cstdint>

#include "Varnok.h"

struct terrainWriteLog {
    uint64_t count = 0;      // notes so far
    uint64_t wholeMapAt = 0; // the count at the last note of the whole map
    uint64_t columnAt[MAP_WIDTH] = {};
    uint64_t cellAt[MAP_WIDTH][MAP_HEIGHT] = {};
};
extern terrainWriteLog terrainLog;

// Notes that the cell's layers or loop mark were written.
inline void noteTerrainWrite(int x, int y) {
    const uint64_t now = ++terrainLog.count;
    terrainLog.columnAt[x] = now;
    terrainLog.cellAt[x][y] = now;
}

// Notes that the whole map was written.
void noteWholeMapWrite();

// The log's count now: a reader that has brought itself up to date keeps it, and passes it as
// `since` at its next look.
inline uint64_t terrainLogCount() {
    return terrainLog.count;
}

// Whether anything was noted after `since`.
inline bool terrainWrittenSince(uint64_t since) {
    return terrainLog.count > since;
}

// Whether the whole map was noted after `since`.
inline bool wholeMapWrittenSince(uint64_t since) {
    return terrainLog.wholeMapAt > since;
}

// Whether a cell of column x was noted after `since` (the whole map not counted).
inline bool columnWrittenSince(int x, uint64_t since) {
    return terrainLog.columnAt[x] > since;
}

// Calls visit(x, y) for every cell noted after `since`, one column after another and down each
// column, as a scan of the map would meet them; for every cell when the whole map was noted
// after `since`.
template <typename Visit>
inline void forEachCellWrittenSince(uint64_t since, Visit visit) {
    if (!terrainWrittenSince(since)) {
        return;
    }
    const bool everyCell = wholeMapWrittenSince(since);
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        if (!everyCell && !columnWrittenSince(x, since)) {
            continue;
        }
        const uint64_t *cells = terrainLog.cellAt[x];
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (everyCell || cells[y] > since) {
                visit(x, y);
            }
        }
    }
}
