// A current level for tests of creatures: the lists of the current depth, the depth itself and
// the freeing of every creature made on it, on a map of solid granite or open floor.
#pragma once

#include "Varnok.h"

class levelFixture {
public:
    // Granite everywhere; `monsters` and `dormantMonsters` are this level's empty lists; the
    // player is reset, off the map.
    explicit levelFixture(int16_t depth = 1);
    // Frees every creature of both lists and of purgatory and puts the previous state back.
    ~levelFixture();
    levelFixture(const levelFixture &) = delete;
    levelFixture &operator=(const levelFixture &) = delete;

    // Floor on every cell inside the map's edge.
    void openFloor();
    // The player at (x, y), flagged on its cell.
    void placePlayer(int16_t x, int16_t y);
    // The number of living creatures in `monsters`.
    int livingMonsterCount() const;

    creatureList active;
    creatureList dormant;

private:
    creatureList *previousMonsters;
    creatureList *previousDormant;
    int16_t previousDepth;
};
