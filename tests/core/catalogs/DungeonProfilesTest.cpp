// The dungeon profiles: the four rows as given.
#include "Varnok.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

struct profileCase {
    int row;
    int16_t roomWeights[ROOM_TYPE_COUNT];
    int16_t hallwayChance;
};

const profileCase givenRows[] = {
    {DP_LEVEL_ROOMS, {2, 1, 1, 1, 7, 1, 0, 0}, 10},
    {DP_FIRST_ROOM, {10, 0, 0, 3, 7, 10, 10, 0}, 0},
    {DP_GOBLIN_WARREN, {0, 0, 1, 0, 0, 0, 0, 0}, 0},
    {DP_SENTINEL_SANCTUARY, {0, 5, 0, 1, 0, 0, 0, 0}, 0},
};

TEST(DungeonProfilesTest, EveryRowMatches) {
    ASSERT_EQ(std::size(givenRows), static_cast<size_t>(NUMBER_DUNGEON_PROFILES));
    for (const profileCase &c : givenRows) {
        SCOPED_TRACE(testing::Message() << "profile " << c.row);
        const dungeonProfile &p = dungeonProfileCatalog[c.row];
        for (int i = 0; i < ROOM_TYPE_COUNT; i++) {
            EXPECT_EQ(p.roomWeights[i], c.roomWeights[i]) << "room type " << i;
        }
        EXPECT_EQ(p.hallwayChance, c.hallwayChance);
    }
}

// The redesigned interiors draw their room shapes from these profiles as they stand, so each
// must have a shape to draw.
TEST(DungeonProfilesTest, TheInteriorProfilesOfBlueprintsHaveWeight) {
    for (int row = 0; row < NUMBER_BLUEPRINTS; row++) {
        if (!(blueprintCatalog[row].blueprintFlags & BLUEPRINT_REDESIGN_INTERIOR)) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "blueprint " << row);
        int total = 0;
        for (int16_t weight :
             dungeonProfileCatalog[blueprintCatalog[row].interiorProfile].roomWeights) {
            total += weight;
        }
        EXPECT_GT(total, 0);
    }
}

} // namespace
