// The dungeon architect: level generation and the analysis of the map it builds.
#pragma once

#include "Varnok.h"

// Map analysis (ArchitectAnalysis.cpp). Nothing here draws random numbers.

// Recomputes the loop and chokepoint flags of every cell; with calculateChokeMap also the
// choke map and the entrance sites. Clears tavrin.loopMapOutdated.
void analyzeMap(bool calculateChokeMap);
// Takes the cell off the loop, and its neighbours after it, when its loop neighbours form one
// run shorter than 5; true if it did.
bool checkLoopiness(int16_t x, int16_t y);
// Marks in auditGrid every cell reachable from (x, y) through cells off the loop, in all eight
// directions.
void auditLoop(int16_t x, int16_t y, charGrid auditGrid);
// Marks in results the area reachable from (x, y) through cells open in passMap and returns its
// size, counting 10000 for a cell of an area machine, at most 10000.
int16_t floodFillCount(charGrid results, charGrid passMap, int16_t x, int16_t y);
// The number of separate open arcs among the cell's eight neighbours.
int16_t passableArcCount(int16_t x, int16_t y);
// Without countRegionSize, 1 if making the marked cells impassable would split the level, else
// 0; with it, the size of the smallest area so cut off, 0 if none.
int16_t levelIsDisconnectedWithBlockingMap(charGrid blockingMap, bool countRegionSize);
// Writes the zone into (x, y) and floods it through open cells that have no zone and are not
// in the blocking map (when one is given); returns the number of cells it took.
int16_t connectCell(int16_t x, int16_t y, int16_t zone, charGrid blockingMap, charGrid zoneMap);
void zeroOutGrid(charGrid map);
// The zones levelIsDisconnectedWithBlockingMap keeps sizes for; a blocking map that would
// start more is answered as splitting the level.
constexpr int MAX_ZONE_COUNT = 200;
