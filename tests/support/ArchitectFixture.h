// Fixtures for the machine, feature and navigation tests: a fresh level with its grids, creature
// lists and item chains, catalog rows overwritten for one test, and whole-map comparisons.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Varnok.h"
#include "support/LevelFixture.h"

// A clean game state at a depth with a granite map, a choke map, empty creature lists, empty
// item chains and the gameplay stream seeded. Frees what the level made.
class architectFixture {
public:
    explicit architectFixture(int16_t depth = 5, uint64_t seed = 1);
    ~architectFixture(); // also puts the catalog rows back
    architectFixture(const architectFixture &) = delete;
    architectFixture &operator=(const architectFixture &) = delete;

    // Replaces a feature catalog row until the fixture ends.
    void setFeature(int32_t row, const dungeonFeature &feature);
    // A hunting monster of the kind at (x, y), flagged on its cell, first in `monsters`.
    creature *addMonster(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);

    levelFixture level;

private:
    std::vector<std::pair<int32_t, dungeonFeature>> savedFeatures;
    item chainHeads[2];
    item *savedChains[2] = {};
};

// A copy of the whole map.
using mapSnapshot = std::unique_ptr<mapCell[]>;
mapSnapshot snapshotMap();
// The cells that differ from the snapshot, field by field, as "(x, y)" texts.
std::vector<std::string> differencesFrom(const mapSnapshot &snapshot);

// The live creatures of `monsters` and the items on the floor.
std::vector<creature *> liveMonsters();
std::vector<item *> floorItemList();
