// The log of terrain writes (see TerrainLog.h).
#include "TerrainLog.h"

terrainWriteLog terrainLog;

void noteWholeMapWrite() {
    terrainLog.wholeMapAt = ++terrainLog.count;
}
