// Items for tests: items lying on cells of the map, on a floor chain that the fixture owns and
// frees.
#pragma once

#include <vector>

#include "Varnok.h"

class itemFixture {
public:
    itemFixture();  // an empty floor chain of its own
    ~itemFixture(); // frees what it made and puts the previous chain back
    itemFixture(const itemFixture &) = delete;
    itemFixture &operator=(const itemFixture &) = delete;

    // An item of the category and kind at (x, y), first on the floor chain, flagged on its cell.
    item *addFloorItem(int16_t x, int16_t y, uint16_t category = POTION, int16_t kind = 0);
    // An item of the category and kind that belongs to no chain.
    item *makeItem(uint16_t category = POTION, int16_t kind = 0);

private:
    item head;
    item *previousFloor;
    std::vector<item *> made;
};
