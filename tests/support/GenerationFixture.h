// Level generation for tests: seeding a depth as a new level would be, digests of what the
// architect built, and grids drawn from rows of text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Varnok.h"

// Selects the gameplay stream, seeds both streams, sets the depth and zeroes the draw counter.
void seedLevel(uint64_t seed, int16_t depth);

// The terrain stages of digDungeon that need no machines, in digDungeon's order: the rooms,
// loops, doorways, walls, lakes, diagonal openings, lake shores, bridges, doors and walls.
void digTerrainStages();

// Level records for one game while it lives: up stairs of depth 1 at (38, 27) and each depth's
// down stairs 26 or more columns away from its up stairs, as a new game lays them out.
class levelRecordsFixture {
public:
    explicit levelRecordsFixture(uint64_t seed);
    ~levelRecordsFixture();
    levelRecordsFixture(const levelRecordsFixture &) = delete;
    levelRecordsFixture &operator=(const levelRecordsFixture &) = delete;

private:
    levelRecord *previous;
};

// A 64-bit digest (FNV-1a) of every cell's four layers, its machine number and flags.
uint64_t terrainDigest();
// The same over the values of a grid.
uint64_t gridDigest(grid map);

// Sets each cell of the grid from rows of text with their top left corner at (left, top):
// '#' 0, '.' 1, '+' 2, '-' -1; ' ' leaves the cell as it is.
void drawGrid(grid map, int left, int top, std::initializer_list<const char *> rows);

// The dungeon layer as rows of text, for failure messages: '#' granite, 'W' wall, '.' floor,
// '+' door, 'S' secret door, '~' deep liquid, ',' shallow, '=' bridge, '<' '>' stairs, '?' other.
std::string terrainPicture();
