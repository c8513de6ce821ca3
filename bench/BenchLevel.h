// A map shaped like a generated level for the benchmarks, drawn without the architect.
#pragma once

#include <cstdint>

#include "Varnok.h"

constexpr int BENCH_ROOM_COUNT = 14;

// Rooms of random sizes from the seed, chained by corridors that turn once, walled round every
// open cell. Room i holds the liquid roomLiquid(i) gives (none without it); the rooms' centres
// go to centres.
void buildRoomChainLevel(uint64_t seed, int32_t (*roomLiquid)(int room),
                         position centres[BENCH_ROOM_COUNT]);

// The game's records for a level of the depth, made fresh: the level records and the depth's
// monster lists, empty floor and pack item chains, no stairs laid yet, and the miner's light of
// the radius. The caller frees them.
void startBenchGameRecords(int16_t depth, fixedPoint minersLightRadius);
