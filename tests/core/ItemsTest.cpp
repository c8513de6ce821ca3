// Item records, chains, the floor item at a cell and keys.
#include <gtest/gtest.h>

#include "IO.h"
#include "Items.h"
#include "support/CreatureFixture.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"

namespace {

// A small world for item tests: a floor of six by three cells from (10, 5) to (15, 7) in solid
// granite, on depth 3. Items, creatures and cells live in global state, so a test arranges the map
// flags, the floor and pack chains and the creatures, then asks the item functions about them.
// Keys made by keyFor(3, ...) belong to this depth. An item that a test unlinks or does not link
// is deleted by that test.
class ItemRecordsTest : public ::testing::Test {
protected:
    // The map is cleared before the floor is drawn, since the other order would wipe the floor out
    // again.
    void SetUp() override {
        resetInterface();
        clearMapToGranite();
        drawMap(10, 5, {"......", "......", "......"});
        tavrin.currentDepth = 3;
    }
    itemFixture items;
    creatureFixture creatures;
};

TEST_F(ItemRecordsTest, NewItemIsAPlainUnlinkedAmpersand) {
    item *theItem = initializeItem();
    EXPECT_EQ(theItem->glyph, (displayGlyph)'&');
    EXPECT_EQ(theItem->foreColor, &itemColor);
    EXPECT_EQ(theItem->inventoryColor, &white);
    EXPECT_EQ(theItem->quantity, 1);
    EXPECT_EQ(theItem->category, 0);
    EXPECT_EQ(theItem->flags, 0u);
    EXPECT_EQ(theItem->next, nullptr);
    // A zeroed first entry means an empty key list, because a zero entry marks the list's end.
    EXPECT_EQ(theItem->keyLocations[0].x, 0);
    EXPECT_EQ(theItem->keyLocations[0].machine, 0);
    deleteItem(theItem);
}

// The chain's head is a placeholder record, so the first real item is floorItems->next. Adding a
// and then b gives the order b, a.
TEST_F(ItemRecordsTest, ChainsInsertFirstAndUnlinkOnlyTheirOwn) {
    item *a = itemFixture::make(POTION, 2);
    item *b = itemFixture::make(POTION, 3);
    addItemToChain(a, floorItems);
    addItemToChain(b, floorItems);
    EXPECT_EQ(floorItems->next, b);
    EXPECT_EQ(b->next, a);

    item *stranger = itemFixture::make(POTION, 4);
    EXPECT_FALSE(removeItemFromChain(stranger, floorItems));
    EXPECT_EQ(chainLength(floorItems), 2) << "a failed removal leaves the chain alone";
    // The item is in a chain, but not in this one, and the removal fails just as it does for an
    // unlinked item.
    EXPECT_FALSE(removeItemFromChain(a, packItems));

    EXPECT_TRUE(removeItemFromChain(b, floorItems));
    EXPECT_EQ(floorItems->next, a);
    // Unlinking does not free an item, so the test deletes the two that are in no chain. The item
    // a stays on the floor chain.
    deleteItem(b);
    deleteItem(stranger);
}

// Both items are of the same kind, so only the chain they are in can make the difference.
TEST_F(ItemRecordsTest, ItemIsCarriedOnlyInThePack) {
    item *carried = items.pack(FOOD, FOOD_MANGO);
    item *lying = items.floor(FOOD, FOOD_MANGO, 11, 6);
    EXPECT_TRUE(itemIsCarried(carried));
    EXPECT_FALSE(itemIsCarried(lying));
}

// Categories are bits, and a table belongs to exactly one of them. Zero and a combination such as
// POTION | SCROLL therefore give no table, like the categories that have none. The pointers are
// compared, so the very table is expected and not a copy.
TEST_F(ItemRecordsTest, KindTablesByCategory) {
    const struct {
        uint16_t category;
        const itemKind *table;
    } cases[] = {
        {FOOD, foodTable},     {WEAPON, weaponTable}, {ARMOR, armorTable},
        {POTION, potionTable}, {SCROLL, scrollTable}, {STAFF, staffTable},
        {WAND, wandTable},     {RING, ringTable},     {CHARM, charmTable},
        {GOLD, nullptr},       {AMULET, nullptr},     {GEM, nullptr},
        {KEY, nullptr},        {0, nullptr},          {POTION | SCROLL, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tableForItemCategory(c.category), c.table) << "category " << c.category;
    }
}

TEST_F(ItemRecordsTest, ItemAtLocFindsTheFloorItemOfAFlaggedCell) {
    item *theItem = items.floor(GOLD, 0, 12, 6);
    EXPECT_EQ(itemAtLoc(12, 6), theItem);
    EXPECT_EQ(itemAtLoc(13, 6), nullptr);

    // An item whose cell lost its flag is not found: the flag is what is asked first.
    pmap[12][6].cellFlags &= ~CELL_HAS_ITEM;
    EXPECT_EQ(itemAtLoc(12, 6), nullptr);
    // An item without its flag is passed over silently. Only the opposite mismatch, a flag without
    // an item, is reported as an error.
    EXPECT_EQ(archivedText(), "");
}

TEST_F(ItemRecordsTest, FlaggedCellWithoutItemIsRepairedWithAnError) {
    pmap[12][6].cellFlags |= CELL_HAS_ITEM;
    // Set so that the test can see the error stop an automated action.
    tavrin.automatedActionRunning = true;
    // The error message waits for a key, so one must be scripted for itemAtLoc to return.
    scriptFakeConsole({keyEvent(' ')});
    EXPECT_EQ(itemAtLoc(12, 6), nullptr);
    EXPECT_EQ(fakeConsoleEventsLeft(), 0) << "the error waits for its acknowledgment";
    EXPECT_FALSE(pmap[12][6].cellFlags & CELL_HAS_ITEM);
    EXPECT_FALSE(tavrin.automatedActionRunning);
    EXPECT_EQ(archivedText(), "ERROR: An item was supposed to be here, but I couldn't find it.");
    EXPECT_EQ(getArchivedMessage(1)->flags & MSG_ACKNOWLEDGE, (uint32_t)MSG_ACKNOWLEDGE);
}

TEST_F(ItemRecordsTest, RemoveItemFromClearsTheCell) {
    items.floor(GOLD, 0, 12, 6);
    removeItemFrom(12, 6);
    EXPECT_FALSE(pmap[12][6].cellFlags & CELL_HAS_ITEM);
}

// Makes an unlinked key that opens the given cells or machines, and the caller must delete it or
// hand it to a chain or a creature. There may be at most KEY_LOCATION_COUNT locations, because the
// loop does not check. With fewer, the next zero entry ends the list.
item *keyFor(int16_t depth, std::initializer_list<keyLocation> locations) {
    item *key = itemFixture::make(KEY, KEY_DOOR);
    // Without this flag keyMatchesLocation refuses the key, whatever its locations say.
    key->flags |= ITEM_IS_KEY;
    key->depthOfOrigin = depth;
    int i = 0;
    for (const keyLocation &location : locations) {
        key->keyLocations[i++] = location;
    }
    return key;
}

TEST_F(ItemRecordsTest, KeysMatchTheirCellsAndMachinesOnTheirOwnDepth) {
    // Two cells share machine 4 and a third is in machine 5, so a match by machine can be told
    // from a match by position.
    pmap[12][6].machineId = 4;
    pmap[14][7].machineId = 4;
    pmap[15][7].machineId = 5;
    item *cellKey = keyFor(3, {{.x = 11, .y = 5, .machine = 0}});
    // No cell is meant here, only machine 4. It does not match (13, 6), which is outside machines,
    // because the zero entries after this one end the list and are not compared.
    item *machineKey = keyFor(3, {{.x = 0, .y = 0, .machine = 4}});
    const struct {
        item *key;
        int16_t x, y;
        bool matches;
    } cases[] = {
        {cellKey, 11, 5, true},
        // An entry made for a cell has machine 0 and so matches every cell outside machines.
        {cellKey, 13, 6, true},
        {cellKey, 12, 6, false},
        {machineKey, 12, 6, true},
        {machineKey, 14, 7, true},
        {machineKey, 15, 7, false},
        {machineKey, 13, 6, false},
    };
    // For example, cellKey fails at (12, 6) because neither the position (11, 5) nor machine 0
    // fits a cell of machine 4.
    for (const auto &c : cases) {
        EXPECT_EQ(keyMatchesLocation(c.key, c.x, c.y), c.matches) << c.x << "," << c.y;
    }

    tavrin.currentDepth = 4;
    EXPECT_FALSE(keyMatchesLocation(cellKey, 11, 5)) << "a key of another depth never matches";
    EXPECT_FALSE(keyMatchesLocation(machineKey, 12, 6));
    // The depth is put back first, so that the missing flag is the only reason left for the
    // refusal below.
    tavrin.currentDepth = 3;
    cellKey->flags &= ~ITEM_IS_KEY;
    EXPECT_FALSE(keyMatchesLocation(cellKey, 11, 5));
    deleteItem(cellKey);
    deleteItem(machineKey);
}

TEST_F(ItemRecordsTest, KeyListEndsAtTheFirstEmptyEntry) {
    pmap[12][6].machineId = 9;
    // The first entry matches (11, 5) by position alone. The third would match (12, 6) by machine
    // 9, but the empty second entry ends the search before it.
    item *key = keyFor(3, {{.x = 11, .y = 5, .machine = 2}, {}, {.x = 0, .y = 0, .machine = 9}});
    EXPECT_TRUE(keyMatchesLocation(key, 11, 5));
    EXPECT_FALSE(keyMatchesLocation(key, 12, 6)) << "entries after the end marker are not read";

    for (keyLocation &entry : key->keyLocations) {
        entry = {.x = 1, .y = 1, .machine = 7}; // a full list has no end marker
    }
    // Only the last entry fits, so the search must read the whole list and then stop by its count,
    // not by a marker.
    key->keyLocations[KEY_LOCATION_COUNT - 1] = {.x = 11, .y = 5, .machine = 7};
    EXPECT_TRUE(keyMatchesLocation(key, 11, 5));
    deleteItem(key);
}

TEST_F(ItemRecordsTest, KeyOnTileLooksInThePackThenOnTheFloorThenOnTheMonster) {
    pmap[12][6].machineId = 4;
    item *floorKey = keyFor(3, {{.machine = 4}});
    // Placed by hand: the location, the chain and the cell flag must agree, or itemAtLoc reports
    // nothing or an error.
    floorKey->location = {12, 6};
    addItemToChain(floorKey, floorItems);
    pmap[12][6].cellFlags |= CELL_HAS_ITEM;
    EXPECT_EQ(keyOnTileAt(12, 6), floorKey);

    item *packKey = addItemToPack(keyFor(3, {{.machine = 4}}));
    // Until now the player stood elsewhere and the pack was not consulted. Now both keys fit this
    // cell, which tests their order.
    creatures.placePlayer(12, 6);
    EXPECT_EQ(keyOnTileAt(12, 6), packKey) << "the player's pack comes first";
    EXPECT_EQ(keyInPackFor(12, 6), packKey);
    EXPECT_EQ(keyInPackFor(13, 6), nullptr);

    creature *goblin = creatures.addMonster(13, 6);
    // The pack key fits this cell too from now on, but the player stands on (12, 6). The goblin's
    // key is therefore found, and once it is gone the answer is null in spite of the pack.
    pmap[13][6].machineId = 4;
    goblin->carriedItem = keyFor(3, {{.machine = 4}});
    EXPECT_EQ(keyOnTileAt(13, 6), goblin->carriedItem);
    deleteItem(goblin->carriedItem);
    // The carried key was deleted by the test, so the pointer is cleared before the creature is
    // used or cleaned up again.
    goblin->carriedItem = nullptr;
    EXPECT_EQ(keyOnTileAt(13, 6), nullptr);
}

TEST_F(ItemRecordsTest, KeyOnTileReportsAMissingFloorItemOnceAndGoesOnToTheMonster) {
    pmap[13][6].machineId = 4;
    // A flag with no floor item behind it. The lookup for the floor goes through the repair, and
    // its empty result must not end the search before the monster is asked.
    pmap[13][6].cellFlags |= CELL_HAS_ITEM;
    creature *goblin = creatures.addMonster(13, 6);
    goblin->carriedItem = keyFor(3, {{.machine = 4}});

    // One key for one error. The second lookup has no key scripted, as it should have nothing to
    // acknowledge.
    scriptFakeConsole({keyEvent(' ')});
    EXPECT_EQ(keyOnTileAt(13, 6), goblin->carriedItem);
    EXPECT_EQ(archivedText(), "ERROR: An item was supposed to be here, but I couldn't find it.");
    EXPECT_FALSE(pmap[13][6].cellFlags & CELL_HAS_ITEM);
    // A repeated message raises the count of its archived entry instead of adding text, so the
    // count is what shows a second report.
    EXPECT_EQ(getArchivedMessage(1)->count, 1);

    EXPECT_EQ(keyOnTileAt(13, 6), goblin->carriedItem);
    EXPECT_EQ(getArchivedMessage(1)->count, 1) << "the repaired cell is not reported again";
    deleteItem(goblin->carriedItem);
    goblin->carriedItem = nullptr;
}

// Amulets and gems have a value, multiplied by the quantity: three gems give 3 * 5000 = 15000. The
// quantity of gold is not a value here, so 500 pieces give 0, and the potions and the weapon give
// 0 as well.
TEST_F(ItemRecordsTest, ItemValues) {
    const struct {
        uint16_t category;
        int16_t quantity;
        int32_t value;
    } cases[] = {
        {AMULET, 1, 35000}, {GEM, 1, 5000}, {GEM, 3, 15000},
        {GOLD, 500, 0},     {POTION, 2, 0}, {WEAPON, 1, 0},
    };
    for (const auto &c : cases) {
        item *theItem = itemFixture::make(c.category, 0, c.quantity);
        EXPECT_EQ(itemValue(theItem), c.value) << "category " << c.category;
        deleteItem(theItem);
    }
}

} // namespace
