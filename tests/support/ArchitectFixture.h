// Fixtures for the machine, feature and navigation tests: a fresh level state with its grids and
// creature list, catalog rows overwritten for one test, and whole-map comparisons.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Varnok.h"
#include "support/CreatureFixture.h"

// A clean game state at a depth with a granite map, a choke map, an empty monster list, empty
// item chains and the gameplay stream seeded.
class levelFixture {
public:
    explicit levelFixture(int16_t depth = 5, uint64_t seed = 1);
    ~levelFixture(); // frees what the level made and puts the catalog rows back
    levelFixture(const levelFixture &) = delete;
    levelFixture &operator=(const levelFixture &) = delete;

    // Replaces a feature catalog row until the fixture ends.
    void setFeature(int32_t row, const dungeonFeature &feature);

    // A hunting monster of the kind at (x, y), freed by the creature fixture.
    creature *addMonster(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN);

    creatureFixture creatures;

private:
    std::vector<creature *> fixtureMonsters;
    std::vector<std::pair<int32_t, dungeonFeature>> savedFeatures;
};

// A copy of the whole map.
using mapSnapshot = std::unique_ptr<mapCell[]>;
mapSnapshot snapshotMap();
// The cells that differ from the snapshot, field by field, as "(x, y)" texts.
std::vector<std::string> differencesFrom(const mapSnapshot &snapshot);

// The live creatures of `monsters` and the items on the floor.
std::vector<creature *> liveMonsters();
std::vector<item *> floorItemList();
