// Small maps for tests: a level of solid granite with rooms drawn from rows of text.
#pragma once

#include <initializer_list>

#include "Varnok.h"

// Every cell becomes granite on the dungeon layer, the other layers empty, with no flags.
void clearMapToGranite();

// Draws rows of text with their top left corner at (left, top), one character per cell:
//   '#' granite   'W' stone wall   '.' floor   '+' door      'S' secret door   'L' locked door
//   '>' down stairs  '<' up stairs  '~' deep water on floor  ':' chasm on floor  '^' lava on floor
//   ' ' leaves the cell as it is
void drawMap(int left, int top, std::initializer_list<const char *> rows);

// Sets a layer of one cell.
void setTile(int x, int y, dungeonLayers layer, int32_t tile);

// A grid that frees itself.
class ownedGrid {
public:
    ownedGrid();
    explicit ownedGrid(int16_t value); // filled with value
    ~ownedGrid();
    ownedGrid(const ownedGrid &) = delete;
    ownedGrid &operator=(const ownedGrid &) = delete;

    operator grid() const { return cells; }
    int16_t *operator[](int x) const { return cells[x]; }

private:
    grid cells;
};

// The number of cells of a grid equal to value.
int countEqual(grid map, int16_t value);

// The number of cells of a byte mask that are non-zero.
int countMarked(const charGrid mask);
