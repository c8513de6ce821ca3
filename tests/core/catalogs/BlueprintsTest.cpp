// The blueprint catalog: the rows given in full, and the rules every row follows so that the
// machine builder can build it at the depths where it is chosen.
#include "Varnok.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace {

// Checks the blueprint catalog against hand-written copies of chosen headers and slots, then
// against rules that apply across its rows. Small predicates at the top read a slot's flags, and
// forEachSlotInUse carries most slot rules over the rows, adding the blueprint and slot number to
// each failure. Two later helpers model building: tilesLeftAtInstance works out which tiles a slot
// leaves behind, and hordeQualifies decides which hordes it may draw. The tests on hordes and
// items join these results with the horde and tile catalogs, so a change in those catalogs can
// fail a test here too.
bool hasFlag(uint32_t word, uint32_t flag) {
    // True when the two words share at least one bit, so a mask of several flags asks whether any
    // of them is set, not whether all are. Callers below rely on this when they join flags with |.
    return (word & flag) != 0;
}

// The rows built only when something asks for them by number.
bool builtOnlyByNumber(int row) {
    // This list and the frequencies in the catalog must change together: a row named here must
    // have frequency 0, and a row left out must have a positive one. The range 58 to 71 holds the
    // blueprints that the autogenerators name.
    return row == 0 || row == BP_AMULET_ROOM || row == 48 || (row >= 58 && row <= 71);
}

// Gives the number of kinds in one category, so valid kinds run from 0 to one less than the
// result. The argument must be a single category: a union such as WEAPON | ARMOR matches no case
// and gets the default of 1. The default also serves categories that are not listed, for which
// only kind 0 is accepted. The counts are written out by hand, so a category that gains a kind
// needs its number raised here.
int kindCountOfCategory(int category) {
    switch (category) {
    case FOOD:
        return 2;
    case WEAPON:
        return 15;
    case ARMOR:
        return 6;
    case POTION:
        return 16;
    case SCROLL:
        return 14;
    case STAFF:
        return 12;
    case WAND:
        return 9;
    case RING:
        return 8;
    case CHARM:
        return 12;
    case KEY:
        return 3;
    default:
        return 1;
    }
}

bool makesOrAdoptsItem(const blueprintFeature &slot) {
    // Either flag is enough: the item may be made by the slot or handed in from outside, and the
    // rules on keys and carried items treat both alike.
    return hasFlag(slot.featureFlags, FEATURE_GENERATE_ITEM | FEATURE_ADOPT_ITEM);
}

bool placesCreature(const blueprintFeature &slot) {
    // A slot gets a creature in one of two ways, by naming a kind or by drawing a horde. Kind 0
    // stands for no named creature, so it cannot be used to ask for one.
    return slot.monsterKindId != 0 || hasFlag(slot.featureFlags, FEATURE_HORDE);
}

// Calls check(row, slotIndex, slot) for every slot in use.
template <typename Check>
void forEachSlotInUse(Check check) {
    for (int row = 0; row < NUMBER_BLUEPRINTS; row++) {
        const blueprint &bp = blueprintCatalog[row];
        // The second bound keeps the walk inside the array even when featureCount is too large;
        // SlotCountsStayWithinTheSlots then reports the bad count. Row 0 has a count of 0 and so
        // contributes no slots.
        for (int i = 0; i < bp.featureCount && i < MAX_BLUEPRINT_FEATURES; i++) {
            SCOPED_TRACE(testing::Message() << "blueprint " << row << " slot " << i);
            // A fatal assertion inside check returns from the callback alone, so the walk goes on
            // and the remaining slots are still checked.
            check(row, i, bp.features[i]);
        }
    }
}

// Expected values of one blueprint apart from its slots. Only chosen rows are given, and the row
// number says which, so entries may skip rows; the rows left out are held only by the general
// rules further down.
struct headerCase {
    int row;
    // Shallowest and deepest level, both included: {1, 12} covers depth 12 but not depth 13.
    int16_t depths[2];
    int16_t sizeRange[2];
    int16_t frequency;
    int16_t featureCount;
    // 0 means that the interior is not redesigned; a value other than 0 must come with
    // BLUEPRINT_REDESIGN_INTERIOR.
    int16_t interiorProfile;
    uint32_t blueprintFlags;
};

// clang-format off
const headerCase givenHeaders[] = {
    {0, {0, 0}, {0, 0}, 0, 0, 0, 0},
    {1, {1, 12}, {30, 50}, 30, 6, 0, BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM},
    {6, {13, 26}, {10, 30}, 50, 4, 0, BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM},
    {8, {5, 17}, {0, 0}, 20, 4, 0, BLUEPRINT_REWARD | BLUEPRINT_WIRED_CELLS_ONLY},
    {10, {5, 26}, {30, 80}, 12, 4, 0, BLUEPRINT_REWARD | BLUEPRINT_ROOM},
    {11, {10, 26}, {50, 80}, 5, 4, 0, BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_REWARD | BLUEPRINT_ROOM},
    {13, {5, 15}, {100, 200}, 15, 9, 2, BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR_MORE | BLUEPRINT_ROOM | BLUEPRINT_REDESIGN_INTERIOR},
    {14, {10, 23}, {100, 200}, 15, 10, 3, BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR_MORE | BLUEPRINT_ROOM | BLUEPRINT_REDESIGN_INTERIOR},
    {15, {10, 26}, {35, 40}, 0, 4, 0, BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_EXPAND_INTERIOR},
    {16, {1, 26}, {1, 1}, 100, 1, 0, BLUEPRINT_VESTIBULE},
    {18, {4, 26}, {1, 1}, 8, 3, 0, BLUEPRINT_VESTIBULE},
    {22, {1, 4}, {70, 70}, 8, 3, 0, BLUEPRINT_VESTIBULE},
    {23, {1, 26}, {30, 60}, 8, 3, 0, BLUEPRINT_VESTIBULE | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_WIRED_CELLS_ONLY},
    {26, {1, 26}, {30, 50}, 35, 7, 0, BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM},
    {36, {1, 13}, {75, 120}, 10, 9, 0, BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM},
    {47, {4, 26}, {20, 60}, 12, 6, 0, BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM},
    {52, {6, 26}, {40, 60}, 10, 5, 0, BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM},
    {55, {8, 26}, {80, 175}, 10, 6, 0, BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR_MORE | BLUEPRINT_ROOM},
    {58, {1, 40}, {5, 5}, 0, 2, 0, BLUEPRINT_MUST_NOT_DISCONNECT},
    {62, {1, 40}, {40, 50}, 0, 4, 0, BLUEPRINT_WIRED_CELLS_ONLY},
    {65, {1, 39}, {40, 80}, 0, 4, 0, BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_MUST_CUT_OFF | BLUEPRINT_WIRED_CELLS_ONLY},
};
// clang-format on

TEST(BlueprintsTest, GivenHeadersMatch) {
    for (const headerCase &c : givenHeaders) {
        SCOPED_TRACE(testing::Message() << "blueprint " << c.row);
        const blueprint &bp = blueprintCatalog[c.row];
        EXPECT_EQ(bp.depths[0], c.depths[0]);
        EXPECT_EQ(bp.depths[1], c.depths[1]);
        EXPECT_EQ(bp.sizeRange[0], c.sizeRange[0]);
        EXPECT_EQ(bp.sizeRange[1], c.sizeRange[1]);
        EXPECT_EQ(bp.frequency, c.frequency);
        EXPECT_EQ(bp.featureCount, c.featureCount);
        EXPECT_EQ(bp.interiorProfile, c.interiorProfile);
        // The whole word is compared, so an extra flag in the catalog fails just as a missing one
        // does.
        EXPECT_EQ(bp.blueprintFlags, c.blueprintFlags);
    }
}

// Expected values of one slot, found by blueprint row and by the slot's place within it. The order
// of slots matters here: moving a slot inside its blueprint breaks these entries and also the
// creature table near the end, which uses the same pair of numbers.
struct slotCase {
    int row;
    int slot;
    // Index into dungeonFeatureCatalog, with 0 for none. A slot may have a feature, a tile, both
    // or neither.
    int32_t featureId;
    int32_t tileId;
    int32_t layer;
    int16_t countRange[2];
    // Not tied to countRange: blueprint 13 slot 2 pairs a range of {1, 1} with a minimum of 100. A
    // minimum of 1 or more is what the tests below take to mean that the slot has to be built.
    int16_t minimumCount;
    // A set of category bits, so WEAPON | ARMOR | WAND lists three categories; 0 means that the
    // slot makes no item.
    int16_t itemCategories;
    // A negative value names no particular kind. A value of 0 or more is a real kind and needs
    // exactly one category beside it.
    int16_t itemKindId;
    int16_t monsterKindId;
    int16_t clearance;
    uint32_t hordeFlagMask;
    uint32_t itemFlagMask;
    uint32_t featureFlags;
};

// clang-format off
const slotCase givenSlots[] = {
    {1, 0, 0, 4, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE},
    {1, 1, 0, 0, 0, {1, 1}, 1, 0, -1, 0, 2, 0, 0, FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
    {1, 2, 0, 43, 0, {1, 1}, 1, WAND, -1, 0, 2, 0, ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
    {1, 3, 0, 43, 0, {3, 3}, 3, WEAPON | ARMOR | WAND, -1, 0, 2, 0, ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
    {1, 4, 0, 43, 0, {2, 3}, 2, STAFF | RING | CHARM, -1, 0, 2, 0, ITEM_MAX_CHARGES_KNOWN | ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
    {1, 5, 0, 30, 0, {2, 3}, 0, 0, -1, 0, 2, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
    {6, 0, 0, 4, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE},
    {6, 1, 0, 30, 0, {1, 3}, 0, 0, -1, 0, 2, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
    {6, 2, 141, 186, 0, {2, 2}, 2, 0, -1, 0, 2, 0, 0, FEATURE_TEST_AS_BLOCKING},
    {6, 3, 0, 0, 0, {1, 1}, 1, 0, -1, 0, 2, 0, 0, FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
    {8, 0, 0, 0, 0, {1, 1}, 1, WEAPON, -1, 0, 0, 0, ITEM_IDENTIFIED, FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_NO_THROWING_WEAPONS | FEATURE_CHOICE_GROUP_1 | FEATURE_REQUIRE_RUNIC | FEATURE_ANYWHERE_ON_LEVEL},
    {8, 1, 0, 0, 0, {1, 1}, 1, ARMOR, -1, 0, 0, 0, ITEM_IDENTIFIED, FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_CHOICE_GROUP_1 | FEATURE_REQUIRE_RUNIC | FEATURE_ANYWHERE_ON_LEVEL},
    {8, 2, 0, 0, 0, {2, 2}, 2, STAFF, -1, 0, 0, 0, ITEM_KIND_ID_ON_PICKUP, FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL},
    {8, 3, 0, 0, 0, {1, 2}, 1, CHARM, -1, 0, 0, 0, ITEM_KIND_ID_ON_PICKUP, FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL},
    {10, 0, 0, 50, 0, {3, 5}, 3, 0, -1, 0, 2, HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAGED, 0, FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
    {10, 1, 0, 0, 0, {1, 2}, 1, KEY, 1, 0, 1, 0, ITEM_IS_KEY | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_MAY_BLOCK | FEATURE_KEY_TO_MACHINE | FEATURE_KEY_CONSUMED},
    {10, 2, 186, 0, 0, {3, 5}, 3, 0, -1, 0, 1, 0, 0, 0},
    {10, 3, 6, 0, 0, {3, 5}, 3, 0, -1, 0, 1, 0, 0, 0},
    {11, 0, 186, 0, 0, {1, 2}, 1, 0, -1, 0, 2, HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAPTIVE, 0, FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
    {11, 1, 186, 50, 0, {2, 4}, 2, 0, -1, 0, 2, HORDE_LEADER_CAPTIVE | HORDE_MACHINE_VICTIMS, 0, FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
    {11, 2, 150, 51, 0, {1, 1}, 1, KEY, 1, 53, 1, 0, ITEM_IS_KEY | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_CARRIES_ITEM | FEATURE_MONSTERS_DORMANT | FEATURE_KEY_TO_MACHINE | FEATURE_KEY_CONSUMED},
    {11, 3, 186, 9, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
    {13, 0, 0, 212, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE},
    {13, 1, 0, 214, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN},
    {13, 2, 0, 213, 0, {1, 1}, 100, 0, -1, 0, 1, 0, 0, FEATURE_EVERYWHERE | FEATURE_IN_WALLS},
    {13, 3, 0, 48, 0, {1, 1}, 1, SCROLL, 0, 51, 2, 0, ITEM_KIND_ID_ON_PICKUP, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_ASLEEP | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
    {13, 4, 0, 48, 0, {1, 1}, 1, POTION, 0, 51, 2, 0, ITEM_KIND_ID_ON_PICKUP, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_ASLEEP | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
    {13, 5, 0, 0, 0, {5, 8}, 5, 0, -1, 0, 2, HORDE_MACHINE_GOBLINS, 0, FEATURE_HORDE | FEATURE_MONSTER_ASLEEP | FEATURE_NOT_IN_PASSAGE},
    {13, 6, 0, 0, 0, {2, 3}, 2, WEAPON | ARMOR, -1, 0, 1, 0, 0, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
    {13, 7, 207, 0, 0, {10, 15}, 1, 0, -1, 0, 1, 0, 0, FEATURE_NOT_IN_PASSAGE},
    {13, 8, 208, 0, 0, {7, 12}, 1, 0, -1, 0, 1, 0, 0, FEATURE_NOT_IN_PASSAGE},
    {14, 0, 0, 5, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE},
    {14, 1, 0, 17, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE | FEATURE_IN_WALLS},
    {14, 2, 0, 48, 0, {1, 1}, 1, SCROLL, 0, 0, 2, 0, ITEM_KIND_ID_ON_PICKUP, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
    {14, 3, 0, 48, 0, {1, 1}, 1, POTION, 0, 0, 2, 0, ITEM_KIND_ID_ON_PICKUP, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
    {14, 4, 0, 80, 0, {30, 35}, 20, 0, -1, 0, 1, 0, 0, FEATURE_MAY_BLOCK},
    {14, 5, 0, 30, 0, {3, 5}, 3, 0, -1, 37, 2, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
    {14, 6, 0, 30, 0, {10, 15}, 8, 0, -1, 37, 2, 0, 0, FEATURE_IN_WALLS},
    {14, 7, 0, 0, 0, {4, 6}, 4, 0, -1, 57, 1, 0, 0, FEATURE_TEST_AS_BLOCKING},
    {14, 8, 0, 0, 0, {0, 2}, 0, 0, -1, 58, 1, 0, 0, FEATURE_TEST_AS_BLOCKING},
    {14, 9, 0, 0, 0, {2, 3}, 2, POTION | SCROLL, -1, 0, 1, 0, 0, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
    {15, 0, 3, 185, 0, {1, 1}, 1, AMULET, -1, 0, 2, 0, 0, FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_NEAR_ORIGIN | FEATURE_NOT_IN_PASSAGE},
    {15, 1, 0, 145, 3, {2, 3}, 0, 0, -1, 0, 2, 0, 0, FEATURE_NOT_IN_PASSAGE},
    {15, 2, 0, 33, 0, {1, 1}, 1, 0, -1, 60, 1, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTERS_DORMANT | FEATURE_INDESTRUCTIBLE | FEATURE_IN_OPEN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
    {15, 3, 0, 16, 0, {3, 4}, 0, 0, -1, 0, 1, 0, 0, FEATURE_IN_WALLS},
    {16, 0, 0, 10, 0, {1, 1}, 1, KEY, 0, 0, 1, 0, ITEM_IS_KEY | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_INDESTRUCTIBLE | FEATURE_KEY_CONSUMED},
    {18, 0, 0, 210, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
    {18, 1, 0, 18, 0, {1, 1}, 1, 0, -1, 0, 3, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
    {18, 2, 0, 26, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_IN_OPEN_VIEW_OF_ORIGIN},
    {22, 0, 152, 78, 1, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
    {22, 1, 0, 18, 0, {1, 1}, 1, 0, -1, 0, 3, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
    {22, 2, 0, 210, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
    {23, 0, 0, 7, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1},
    {23, 1, 0, 9, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
    {23, 2, 0, 55, 0, {60, 60}, 1, 0, -1, 0, 1, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
    {26, 0, 0, 4, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE},
    {26, 1, 0, 6, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_EVERYWHERE | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
    {26, 2, 0, 0, 0, {1, 1}, 1, 0, -1, 0, 2, 0, 0, FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
    {26, 3, 0, 43, 0, {1, 2}, 1, WEAPON | ARMOR | WAND, -1, 0, 2, 0, ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
    {26, 4, 0, 43, 0, {1, 2}, 1, STAFF | RING | CHARM, -1, 0, 2, 0, ITEM_MAX_CHARGES_KNOWN | ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES, FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
    {26, 5, 0, 43, 0, {1, 1}, 1, 0, -1, 0, 2, 0, ITEM_MAX_CHARGES_KNOWN | ITEM_IS_KEY | ITEM_EXPLORE_IGNORES, FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
    {26, 6, 0, 30, 0, {1, 3}, 0, 0, -1, 0, 2, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
    {36, 0, 0, 45, 0, {1, 1}, 1, 0, -1, 0, 3, 0, 0, FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
    {36, 1, 0, 16, 0, {1, 4}, 0, 0, -1, 0, 1, 0, 0, FEATURE_IN_WALLS},
    {36, 2, 0, 0, 0, {1, 1}, 1, 0, -1, 0, 3, 0, 0, FEATURE_AT_ORIGIN},
    {36, 3, 170, 89, 1, {120, 120}, 1, 0, -1, 0, 1, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
    {36, 4, 170, 200, 1, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_MAY_BLOCK | FEATURE_EVERYWHERE},
    {36, 5, 0, 0, 0, {1, 1}, 1, POTION, 3, 0, 1, 0, 0, FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
    {36, 6, 0, 26, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_CHOICE_GROUP_1 | FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_IN_OPEN_VIEW_OF_ORIGIN},
    {36, 7, 0, 0, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, 0},
    {36, 8, 0, 0, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, 0},
    {47, 0, 6, 0, 0, {3, 4}, 2, 0, -1, 0, 1, 0, 0, 0},
    {47, 1, 0, 0, 0, {1, 1}, 0, 0, -1, 0, 2, 0, 0, FEATURE_EVERYWHERE | FEATURE_IN_WALLS},
    {47, 2, 150, 193, 0, {1, 1}, 1, 0, -1, 0, 2, 0, 0, FEATURE_FAR_FROM_ORIGIN | FEATURE_NOT_IN_PASSAGE},
    {47, 3, 0, 196, 0, {1, 1}, 1, 0, -1, 0, 2, 0, 0, FEATURE_ADOPT_ITEM | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
    {47, 4, 0, 197, 0, {1, 1}, 1, 0, -1, 0, 2, 0, 0, FEATURE_FAR_FROM_ORIGIN | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
    {47, 5, 0, 33, 0, {1, 1}, 1, 0, -1, 0, 2, HORDE_SACRIFICE_TARGET, 0, FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
    {52, 0, 0, 4, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE},
    {52, 1, 0, 205, 0, {3, 4}, 3, 0, -1, 0, 3, 0, 0, FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
    {52, 2, 0, 149, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN},
    {52, 3, 0, 47, 0, {1, 1}, 1, 0, -1, 0, 3, 0, 0, FEATURE_ADOPT_ITEM | FEATURE_FAR_FROM_ORIGIN | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
    {52, 4, 0, 207, 0, {7, 9}, 4, 0, -1, 22, 3, 0, 0, FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS},
    {55, 0, 0, 41, 0, {1, 1}, 1, 0, -1, 0, 2, 0, 0, FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
    {55, 1, 0, 0, 0, {3, 6}, 3, 0, -1, 36, 1, 0, 0, 0},
    {55, 2, 0, 1, 0, {150, 150}, 1, 0, -1, 0, 1, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
    {55, 3, 190, 1, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_MAY_BLOCK | FEATURE_EVERYWHERE},
    {55, 4, 55, 210, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
    {55, 5, 0, 26, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_IN_OPEN_VIEW_OF_ORIGIN},
    {58, 0, 4, 177, 3, {1, 1}, 1, 0, -1, 0, 0, 0, 0, FEATURE_AT_ORIGIN | FEATURE_NOT_IN_PASSAGE},
    {58, 1, 68, 0, 0, {1, 1}, 1, 0, -1, 0, 1, 0, 0, FEATURE_AT_ORIGIN | FEATURE_TEST_AS_BLOCKING},
    {62, 0, 207, 0, 0, {1, 3}, 1, 0, -1, 0, 1, 0, 0, FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
    {62, 1, 208, 0, 0, {1, 2}, 1, 0, -1, 0, 3, 0, 0, FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
    {62, 2, 46, 0, 0, {3, 5}, 1, 0, -1, 0, 1, 0, 0, FEATURE_IN_VIEW_OF_ORIGIN},
    {62, 3, 33, 0, 0, {0, 2}, 0, 0, -1, 0, 1, 0, 0, FEATURE_IN_VIEW_OF_ORIGIN},
    {65, 0, 211, 0, 0, {80, 80}, 1, 0, -1, 0, 1, 0, 0, FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
    {65, 1, 212, 0, 0, {0, 0}, 0, 0, -1, 0, 0, 0, 0, FEATURE_EVERYWHERE},
    {65, 2, 0, 40, 0, {0, 1}, 0, 0, -1, 0, 1, 0, 0, FEATURE_MAY_BLOCK | FEATURE_NEAR_ORIGIN},
    {65, 3, 0, 35, 0, {1, 2}, 1, 0, -1, 0, 2, HORDE_MACHINE_TURRET, 0, FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS | FEATURE_IN_VIEW_OF_ORIGIN},
};
// clang-format on

TEST(BlueprintsTest, GivenSlotsMatch) {
    for (const slotCase &c : givenSlots) {
        SCOPED_TRACE(testing::Message() << "blueprint " << c.row << " slot " << c.slot);
        const blueprintFeature &slot = blueprintCatalog[c.row].features[c.slot];
        EXPECT_EQ(slot.featureId, c.featureId);
        EXPECT_EQ(slot.tileId, c.tileId);
        EXPECT_EQ(slot.layer, c.layer);
        EXPECT_EQ(slot.countRange[0], c.countRange[0]);
        EXPECT_EQ(slot.countRange[1], c.countRange[1]);
        EXPECT_EQ(slot.minimumCount, c.minimumCount);
        EXPECT_EQ(slot.itemCategories, c.itemCategories);
        // The kind has a meaning only together with a category, so it is compared only when the
        // entry lists one. For the other entries the -1 in the table is not checked here;
        // ItemKindsExistInTheirCategory still rejects a kind of 0 or more on a slot in use that
        // has no category.
        if (c.itemCategories != 0) {
            EXPECT_EQ(slot.itemKindId, c.itemKindId);
        }
        EXPECT_EQ(slot.monsterKindId, c.monsterKindId);
        EXPECT_EQ(slot.clearance, c.clearance);
        EXPECT_EQ(slot.hordeFlagMask, c.hordeFlagMask);
        EXPECT_EQ(slot.itemFlagMask, c.itemFlagMask);
        EXPECT_EQ(slot.featureFlags, c.featureFlags);
    }
}

TEST(BlueprintsTest, OnlyTheRowsBuiltByNumberAreNeverDrawn) {
    for (int row = 0; row < NUMBER_BLUEPRINTS; row++) {
        SCOPED_TRACE(testing::Message() << "blueprint " << row);
        // Both directions are checked, so a row that loses its frequency by mistake fails, and so
        // does a row built by number that could suddenly be drawn.
        if (builtOnlyByNumber(row)) {
            EXPECT_EQ(blueprintCatalog[row].frequency, 0);
        } else {
            EXPECT_GT(blueprintCatalog[row].frequency, 0);
        }
    }
}

// Several tests below index features directly up to featureCount, without the extra bound that
// forEachSlotInUse has, and so depend on this limit. Row 0 stands for no blueprint and must have
// no slots, while every other row must have at least one.
TEST(BlueprintsTest, SlotCountsStayWithinTheSlots) {
    EXPECT_EQ(blueprintCatalog[0].featureCount, 0);
    for (int row = 1; row < NUMBER_BLUEPRINTS; row++) {
        SCOPED_TRACE(testing::Message() << "blueprint " << row);
        EXPECT_GE(blueprintCatalog[row].featureCount, 1);
        EXPECT_LE(blueprintCatalog[row].featureCount, MAX_BLUEPRINT_FEATURES);
    }
}

// Tests the fields that would make a slot build something. The layer and itemKindId are left out,
// since neither does anything without a tile or a category, so an unused slot may hold a kind of 0
// or of -1 and still count as empty.
bool slotIsEmpty(const blueprintFeature &slot) {
    return slot.featureId == 0 && slot.tileId == 0 && slot.countRange[0] == 0 &&
           slot.countRange[1] == 0 && slot.minimumCount == 0 && slot.itemCategories == 0 &&
           slot.monsterKindId == 0 && slot.clearance == 0 && slot.hordeFlagMask == 0 &&
           slot.itemFlagMask == 0 && slot.featureFlags == 0;
}

TEST(BlueprintsTest, SlotsBeyondTheCountAreEmptyButOne) {
    for (int row = 0; row < NUMBER_BLUEPRINTS; row++) {
        const blueprint &bp = blueprintCatalog[row];
        // The count is also the index of the first unused slot: blueprint 36 has a count of 9, so
        // its check starts at slot 9, and the empty slots 7 and 8 belong to the next test.
        for (int i = bp.featureCount; i < MAX_BLUEPRINT_FEATURES; i++) {
            SCOPED_TRACE(testing::Message() << "blueprint " << row << " slot " << i);
            // The captives' room keeps a filled slot that is never read.
            EXPECT_EQ(slotIsEmpty(bp.features[i]), !(row == 9 && i == 5));
        }
    }
}

// These slots lie below featureCount, so the previous test does not reach them. The first check
// proves that they are still inside the count, and the second that they hold nothing. They also
// pass through forEachSlotInUse, where their lack of flags, tiles and categories keeps the other
// rules from applying.
TEST(BlueprintsTest, EmptySlotsInsideTheCountBuildNothing) {
    const int emptySlots[][2] = {{36, 7}, {36, 8}, {37, 5}, {37, 6}};
    for (const auto &s : emptySlots) {
        SCOPED_TRACE(testing::Message() << "blueprint " << s[0] << " slot " << s[1]);
        EXPECT_LT(s[1], blueprintCatalog[s[0]].featureCount);
        EXPECT_TRUE(slotIsEmpty(blueprintCatalog[s[0]].features[s[1]]));
    }
}

TEST(BlueprintsTest, EverySlotReferencesRowsThatExist) {
    for (int row = 0; row < NUMBER_BLUEPRINTS; row++) {
        const blueprint &bp = blueprintCatalog[row];
        SCOPED_TRACE(testing::Message() << "blueprint " << row);
        EXPECT_GE(bp.interiorProfile, 0);
        EXPECT_LT(bp.interiorProfile, NUMBER_DUNGEON_PROFILES);
        // Walks the whole array and not only the slots in use, so leftovers beyond featureCount
        // must hold valid indices too.
        for (const blueprintFeature &slot : bp.features) {
            EXPECT_GE(slot.featureId, 0);
            EXPECT_LT(slot.featureId, NUMBER_DUNGEON_FEATURES);
            EXPECT_GE(slot.tileId, 0);
            EXPECT_LT(slot.tileId, NUMBER_TILETYPES);
            EXPECT_GE(slot.layer, LAYER_DUNGEON);
            EXPECT_LT(slot.layer, NUMBER_TERRAIN_LAYERS);
            EXPECT_NE(slot.layer, LAYER_GAS) << "a tile in the gas layer needs a volume";
            EXPECT_GE(slot.monsterKindId, 0);
            // The limit is a literal and not a named count, so 67 is the highest kind accepted
            // until this line is changed.
            EXPECT_LT(slot.monsterKindId, 68);
            // Masking with the complement leaves only bits outside the allowed ones. 0x7FFFF
            // covers bits 0 to 18, so a mask with bit 19 set, 0x80000, leaves a remainder and
            // fails.
            EXPECT_EQ(slot.hordeFlagMask & ~0x7FFFFu, 0u);
            EXPECT_EQ(slot.itemCategories & ~ALL_ITEMS, 0);
        }
    }
}

TEST(BlueprintsTest, ItemKindsExistInTheirCategory) {
    forEachSlotInUse([](int, int, const blueprintFeature &slot) {
        // A negative kind leaves the choice within the categories open, so there is nothing to
        // look up.
        if (slot.itemKindId < 0) {
            return;
        }
        // With two categories the same number would mean two different kinds, and with none it
        // would mean nothing, so exactly one bit must be set. This comes first and is fatal
        // because kindCountOfCategory understands only a single category. The cast is needed since
        // std::popcount accepts unsigned types only.
        ASSERT_EQ(std::popcount(static_cast<uint16_t>(slot.itemCategories)), 1)
            << "a kind is named within one category only";
        // Blueprint 36 slot 5 asks for POTION kind 3, and 3 < 16 passes; blueprint 10 slot 1 asks
        // for KEY kind 1, and 1 < 3 passes.
        EXPECT_LT(slot.itemKindId, kindCountOfCategory(slot.itemCategories));
    });
}

TEST(BlueprintsTest, DepthsAndSizesAreOrdered) {
    // Row 0 is skipped because its depths are {0, 0} and would fail the check that depths start at
    // 1.
    for (int row = 1; row < NUMBER_BLUEPRINTS; row++) {
        const blueprint &bp = blueprintCatalog[row];
        SCOPED_TRACE(testing::Message() << "blueprint " << row);
        EXPECT_GE(bp.depths[0], 1);
        EXPECT_LE(bp.depths[0], bp.depths[1]);
        EXPECT_LE(bp.depths[1], DEEPEST_LEVEL);
        // A size of 0 is allowed: blueprint 8 has the range {0, 0}. Count ranges may be {0, 0} as
        // well, as in many slots with FEATURE_EVERYWHERE.
        EXPECT_GE(bp.sizeRange[0], 0);
        EXPECT_LE(bp.sizeRange[0], bp.sizeRange[1]);
        for (int i = 0; i < bp.featureCount; i++) {
            SCOPED_TRACE(testing::Message() << "slot " << i);
            EXPECT_GE(bp.features[i].countRange[0], 0);
            EXPECT_LE(bp.features[i].countRange[0], bp.features[i].countRange[1]);
        }
    }
}

// Counts two sorts of slots in each blueprint and then compares the counts with the blueprint's
// flags. Together the checks make adopting, door-guarding and reward blueprints exclude one
// another, which the depth test below uses when it puts each row under one heading.
TEST(BlueprintsTest, EachKindOfMachineHasItsShape) {
    for (int row = 1; row < NUMBER_BLUEPRINTS; row++) {
        const blueprint &bp = blueprintCatalog[row];
        SCOPED_TRACE(testing::Message() << "blueprint " << row);
        int adoptingSlots = 0;
        int originSlots = 0;
        for (int i = 0; i < bp.featureCount; i++) {
            const blueprintFeature &slot = bp.features[i];
            if (hasFlag(slot.featureFlags, FEATURE_ADOPT_ITEM)) {
                adoptingSlots++;
                EXPECT_GE(slot.minimumCount, 1) << "the handed-in item must find its place";
            }
            // Only slots with a minimum of 1 or more count, because an origin slot that may be
            // left out would not ensure that the doorway is filled.
            if (hasFlag(slot.featureFlags, FEATURE_AT_ORIGIN) && slot.minimumCount >= 1) {
                originSlots++;
            }
        }
        const bool adopts = hasFlag(bp.blueprintFlags, BLUEPRINT_ADOPT_ITEM);
        const bool guardsDoor = hasFlag(bp.blueprintFlags, BLUEPRINT_VESTIBULE);
        // Holds both ways: an adopting blueprint needs exactly one slot to take the item, since
        // two would compete for it, and a blueprint without the flag must not have such a slot at
        // all.
        EXPECT_EQ(adoptingSlots, adopts ? 1 : 0);
        if (guardsDoor) {
            // More than one is fine. Blueprint 18 has two origin slots with a minimum of 1, both
            // in the same choice group, so originSlots is 2.
            EXPECT_GE(originSlots, 1) << "a door guard builds in its doorway";
            EXPECT_FALSE(adopts);
        }
        if (hasFlag(bp.blueprintFlags, BLUEPRINT_REWARD)) {
            EXPECT_FALSE(adopts || guardsDoor);
        }
        // The flag and the profile must be set together: blueprints 13 and 14 have the flag with
        // profiles 2 and 3, while a flag with profile 0, or a profile without the flag, fails.
        EXPECT_EQ(hasFlag(bp.blueprintFlags, BLUEPRINT_REDESIGN_INTERIOR), bp.interiorProfile != 0);
    }
}

TEST(BlueprintsTest, SlotFlagsHaveWhatTheyActOn) {
    forEachSlotInUse([](int, int, const blueprintFeature &slot) {
        const uint32_t f = slot.featureFlags;
        // Equality checks both directions, so categories without the flag fail as well. An
        // adopting slot that does not generate an item must therefore have categories of 0, as
        // blueprint 26 slot 5 does.
        EXPECT_EQ(hasFlag(f, FEATURE_GENERATE_ITEM), slot.itemCategories != 0);
        // A horde slot must name at least one horde flag. With a mask of 0, hordeQualifies would
        // ask for nothing and accept nearly any horde that is neither summoned nor led by a
        // captive.
        EXPECT_EQ(hasFlag(f, FEATURE_HORDE), slot.hordeFlagMask != 0);
        // Adopting is not enough here: only an item that the slot itself generates may be passed
        // on to a child machine.
        if (hasFlag(f, FEATURE_ITEM_TO_CHILD)) {
            EXPECT_TRUE(hasFlag(f, FEATURE_GENERATE_ITEM));
        }
        if (hasFlag(f, FEATURE_KEY_TO_MACHINE | FEATURE_KEY_CONSUMED)) {
            EXPECT_TRUE(makesOrAdoptsItem(slot));
        }
        if (hasFlag(f, FEATURE_REQUIRE_RUNIC)) {
            // Removes the two permitted categories and expects nothing to remain, so WEAPON, ARMOR
            // or both together pass and any further category fails.
            EXPECT_EQ(slot.itemCategories & ~(WEAPON | ARMOR), 0);
        }
        // Needs both an item and a creature to carry it. Blueprint 11 slot 2 has both, a generated
        // KEY and creature kind 53.
        if (hasFlag(f, FEATURE_MONSTER_CARRIES_ITEM)) {
            EXPECT_TRUE(makesOrAdoptsItem(slot));
            EXPECT_TRUE(placesCreature(slot));
        }
        // Any one of the three states calls for a creature, named or drawn from a horde: blueprint
        // 13 uses FEATURE_MONSTER_ASLEEP with kind 51 in slot 3 and with a horde in slot 5.
        if (hasFlag(f,
                    FEATURE_MONSTER_ASLEEP | FEATURE_MONSTER_FLEEING | FEATURE_MONSTERS_DORMANT)) {
            EXPECT_TRUE(placesCreature(slot));
        }
        if (hasFlag(f, FEATURE_BUILD_VESTIBULE)) {
            EXPECT_FALSE(makesOrAdoptsItem(slot)) << "a door guard is built only without an item";
        }
    });
}

TEST(BlueprintsTest, ChoiceGroupsOfferAChoice) {
    for (int row = 0; row < NUMBER_BLUEPRINTS; row++) {
        const blueprint &bp = blueprintCatalog[row];
        SCOPED_TRACE(testing::Message() << "blueprint " << row);
        for (uint32_t group : {FEATURE_CHOICE_GROUP_1, FEATURE_CHOICE_GROUP_2}) {
            int members = 0;
            for (int i = 0; i < bp.featureCount; i++) {
                members += hasFlag(bp.features[i].featureFlags, group) ? 1 : 0;
            }
            // A group may be unused or have two or more members, but a single member would leave
            // nothing to choose between. Blueprint 36 has two in group 1, slots 5 and 6, and
            // blueprint 8 has four. The groups are counted apart, so one slot in each fails twice.
            EXPECT_NE(members, 1);
        }
    }
}

// Door guards hand keys to vaults and reward rooms need door guards, so every depth with
// reward rooms must offer both.
TEST(BlueprintsTest, EveryDepthWithRewardsHasVaultsAndDoorGuards) {
    for (int depth = 1; depth <= AMULET_LEVEL; depth++) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        int rewards = 0, vaults = 0, doorGuards = 0;
        for (int row = 1; row < NUMBER_BLUEPRINTS; row++) {
            const blueprint &bp = blueprintCatalog[row];
            // Skips rows whose range does not contain the depth; both ends belong to the range.
            if (bp.depths[0] > depth || bp.depths[1] < depth) {
                continue;
            }
            // The order of these branches does not matter, since EachKindOfMachineHasItsShape lets
            // no row have two of the three flags. Rows with none of them add to no sum.
            if (hasFlag(bp.blueprintFlags, BLUEPRINT_ADOPT_ITEM)) {
                vaults += bp.frequency;
            } else if (hasFlag(bp.blueprintFlags, BLUEPRINT_VESTIBULE)) {
                doorGuards += bp.frequency;
            } else if (hasFlag(bp.blueprintFlags, BLUEPRINT_REWARD)) {
                // Frequencies are summed instead of rows being counted, so a row that is never
                // drawn adds nothing. At depth 1, blueprint 1 adds 30 to rewards, 26 adds 35 to
                // vaults and 16 adds 100 to doorGuards. At depth 13, blueprint 1 drops out, as its
                // range ends at 12, and blueprint 6 adds 50 to rewards.
                rewards += bp.frequency;
            }
        }
        EXPECT_GT(rewards, 0);
        EXPECT_GT(vaults, 0);
        EXPECT_GT(doorGuards, 0);
    }
}

TEST(BlueprintsTest, TheAmuletRoomHoldsTheAmulet) {
    const blueprint &bp = blueprintCatalog[BP_AMULET_ROOM];
    bool holdsAmulet = false;
    for (int i = 0; i < bp.featureCount; i++) {
        // The category must equal AMULET exactly. A slot that lists it among others might make
        // something else, and one with a minimum of 0 might make nothing, so neither counts.
        holdsAmulet |= bp.features[i].itemCategories == AMULET && bp.features[i].minimumCount >= 1;
    }
    EXPECT_TRUE(holdsAmulet);
    // The amulet's level must lie within the depths of its room, ends included.
    EXPECT_GE(AMULET_LEVEL, bp.depths[0]);
    EXPECT_LE(AMULET_LEVEL, bp.depths[1]);
}

// The tiles that a slot leaves at its instance's cell, one a layer: its dungeon feature and the
// feature's follow-ups first, each outranked tile giving way, then its own tile whatever it
// replaces.
std::set<int> tilesLeftAtInstance(const blueprintFeature &slot) {
    // One entry for each terrain layer, with 0 for a layer on which the slot leaves nothing.
    int layers[NUMBER_TERRAIN_LAYERS] = {};
    // Follows the chain until a feature has no follow-up, so a chain that led back to itself would
    // never end. Each follow-up is treated as if it happens and reaches the cell.
    for (int f = slot.featureId; f != 0; f = dungeonFeatureCatalog[f].followUpFeature) {
        const dungeonFeature &feature = dungeonFeatureCatalog[f];
        int &held = layers[feature.layer];
        // A lower layerPriority wins, and on a tie the later tile replaces the earlier one. An
        // empty layer takes the tile without a comparison, which keeps the priority of tile 0 out
        // of it. A feature without a tile changes nothing, but its follow-ups are still visited.
        if (feature.tileId != 0 && (held == 0 || tileCatalog[feature.tileId].layerPriority <=
                                                     tileCatalog[held].layerPriority)) {
            held = feature.tileId;
        }
    }
    // Must come after the features, because the slot's own tile ignores priority. Blueprint 55
    // slot 4 has feature 55 and tile 210 on layer 0: whatever the feature left on layer 0 gives
    // way to 210, while its tiles on other layers stay.
    if (slot.tileId != 0) {
        layers[slot.layer] = slot.tileId;
    }
    std::set<int> tiles;
    for (int tile : layers) {
        if (tile != 0) {
            tiles.insert(tile);
        }
    }
    // Empty when the slot has neither a feature nor a tile, as in blueprint 10 slot 1. Callers
    // then take the slot to leave the cell as it was.
    return tiles;
}

// Whether a horde may be picked for a slot at a depth, as machines pick their hordes.
bool hordeQualifies(const hordeKind &horde, const blueprintFeature &slot, int depth) {
    const uint32_t required = slot.hordeFlagMask;
    // Summoned hordes and hordes with captive leaders are ruled out unless the slot asks for them.
    // Blueprint 10 slot 0 requires HORDE_LEADER_CAPTIVE, so only HORDE_SUMMONED stays forbidden
    // there; blueprint 13 slot 5 requires HORDE_MACHINE_GOBLINS, so both stay forbidden.
    const uint32_t forbidden = (HORDE_SUMMONED | HORDE_LEADER_CAPTIVE) & ~required;
    // The two masks share no bits, so ^ joins them just as | would. Keeping only those bits of the
    // horde and comparing with required demands that every required flag is set and every
    // forbidden one is clear; other flags are ignored. Frequency is not looked at here, so callers
    // check it themselves.
    return (horde.hordeFlags & (forbidden ^ required)) == required && horde.minDepth <= depth &&
           depth <= horde.maxDepth;
}

// A horde slot that finds no horde fails its machine.
TEST(BlueprintsTest, EveryHordeSlotFindsAHordeAtEveryDepth) {
    forEachSlotInUse([](int row, int, const blueprintFeature &slot) {
        if (!hasFlag(slot.featureFlags, FEATURE_HORDE)) {
            return;
        }
        const blueprint &bp = blueprintCatalog[row];
        // Each depth is tried by itself, since a horde that fits at one depth does not help at
        // another. Blueprint 11 runs from 10 to 26, so both of its horde slots need a match at all
        // 17 depths.
        for (int depth = bp.depths[0]; depth <= bp.depths[1]; depth++) {
            bool found = false;
            for (const hordeKind &horde : hordeCatalog) {
                // A horde with frequency 0 cannot be drawn, so it does not count even when its
                // flags and depths fit.
                found |= horde.frequency > 0 && hordeQualifies(horde, slot, depth);
            }
            EXPECT_TRUE(found) << "depth " << depth;
        }
    });
}

// A horde is placed on its own terrain, or on open ground when it has none; a slot that left
// anything else would make the machine pick again and again.
TEST(BlueprintsTest, HordesStandOnWhatTheirSlotLeaves) {
    forEachSlotInUse([](int row, int, const blueprintFeature &slot) {
        if (!hasFlag(slot.featureFlags, FEATURE_HORDE)) {
            return;
        }
        // The tiles depend on the slot alone, so they are worked out once, before the hordes are
        // tried. Blueprint 10 slot 0 has no feature and tile 50, which gives the set {50}.
        const std::set<int> tiles = tilesLeftAtInstance(slot);
        const blueprint &bp = blueprintCatalog[row];
        for (int h = 0; h < NUMBER_HORDES; h++) {
            const hordeKind &horde = hordeCatalog[h];
            bool qualifies = false;
            // The horde is collected over all depths before its terrain is checked, because the
            // terrain does not depend on depth; a misplaced horde is then reported once and not
            // again for each depth.
            for (int depth = bp.depths[0]; depth <= bp.depths[1]; depth++) {
                qualifies |= horde.frequency > 0 && hordeQualifies(horde, slot, depth);
            }
            if (!qualifies) {
                continue;
            }
            if (horde.spawnTerrain != 0) {
                // The required terrain must be among the tiles the slot itself leaves. A slot that
                // leaves none fails here, even if the ground might happen to suit the horde.
                EXPECT_TRUE(tiles.count(horde.spawnTerrain)) << "horde " << h;
            } else {
                // Every tile is checked, since one blocking layer is enough to spoil the place.
                // When the slot leaves no tiles the loop does nothing and the horde passes, as for
                // a horde without terrain of its own in blueprint 13 slot 5.
                for (int tile : tiles) {
                    EXPECT_FALSE(tileCatalog[tile].terrainFlags & TERRAIN_PATH_BLOCKING)
                        << "horde " << h << " on tile " << tile;
                }
            }
        }
    });
}

// Ties kind numbers to names. GivenSlotsMatch checks only the number, so rows moved within
// monsterCatalog would go unnoticed there; here blueprint 11 slot 2 holds kind 53, and that row
// must still be the vampire.
TEST(BlueprintsTest, GivenSlotsPlaceTheNamedCreatures) {
    const struct {
        int row, slot;
        const char *name;
    } cases[] = {
        {11, 2, "vampire"},        {13, 3, "goblin warlord"},  {14, 5, "sentinel"},
        {14, 7, "stone guardian"}, {14, 8, "winged guardian"}, {15, 2, "Warden of Ildrim"},
        {52, 4, "spark turret"},   {55, 1, "underworm"},
    };
    for (const auto &c : cases) {
        const int kind = blueprintCatalog[c.row].features[c.slot].monsterKindId;
        // EXPECT_STREQ compares the text; a plain equality check would compare the two pointers.
        EXPECT_STREQ(monsterCatalog[kind].name, c.name) << "blueprint " << c.row;
    }
}

// Walls keep blocking when a slot builds into them.
TEST(BlueprintsTest, WhatIsBuiltIntoWallsBlocks) {
    forEachSlotInUse([](int, int, const blueprintFeature &slot) {
        // Only the slot's own tile is checked, not what its dungeon feature leaves. A slot with
        // tile 0, such as blueprint 47 slot 1, puts no tile into the wall and is passed over.
        if (hasFlag(slot.featureFlags, FEATURE_IN_WALLS) && slot.tileId != 0) {
            EXPECT_TRUE(tileCatalog[slot.tileId].terrainFlags & TERRAIN_BLOCKS_MOVEMENT)
                << tileCatalog[slot.tileId].description;
        }
    });
}

// An item that stays at its instance must be able to lie there.
TEST(BlueprintsTest, ItemsLieWhereTheyCan) {
    forEachSlotInUse([](int, int, const blueprintFeature &slot) {
        // An item sent to a child machine or carried by a creature does not lie on the slot's
        // cell, so the tile there need not accept it. Blueprint 16 slot 0 is skipped for the first
        // reason and blueprint 11 slot 2 for the second.
        if (!makesOrAdoptsItem(slot) ||
            hasFlag(slot.featureFlags, FEATURE_ITEM_TO_CHILD | FEATURE_MONSTER_CARRIES_ITEM)) {
            return;
        }
        // All the tiles left on the cell are checked, those of the feature included, because a
        // blocking tile on any layer would keep the item out. For blueprint 1 slot 2 the set is
        // {43}, so only that tile is looked up.
        for (int tile : tilesLeftAtInstance(slot)) {
            EXPECT_FALSE(tileCatalog[tile].terrainFlags & TERRAIN_BLOCKS_ITEMS)
                << tileCatalog[tile].description;
        }
    });
}

} // namespace
