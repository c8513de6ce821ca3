// Floor items each turn: falling to the level below, the deepest depth and the amulet, burning,
// drifting with the detected mark, plates, the vault that names what lies in it, and the
// commutation altars with their exchange of levels, knowledge and shattering.
#include <gtest/gtest.h>

#include "Cells.h"
#include "Items.h"
#include "PowerTables.h"
#include "Time.h"
#include "support/GameFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"
#include "support/TurnLog.h"

namespace {

// Checks what a turn does to items lying on the floor. A test sets tiles in a small room, drops
// items on them and runs updateFloorItems, or calls swapItemEnchants directly for the altars. It
// then looks at the places that must agree: the floorItems chain, the flags of the map cells, the
// levels' stored items and the messages. Tiles are looked up in the catalog by their flags, so the
// tests do not depend on tile numbers.
class FloorItemsTest : public ::testing::Test {
protected:
    FloorItemsTest() {
        // The drawing starts at (10, 10), so the open floor runs from x 11 to 19 and y 11 to 13.
        // Coordinates in the tests are map coordinates.
        level.draw(10, 10,
                   {
                       "WWWWWWWWWWW",
                       "W.........W",
                       "W.........W",
                       "W.........W",
                       "WWWWWWWWWWW",
                   });
        level.placePlayer(11, 12);
        level.game.levelRecords();
        // Items carry the turn from which they are active. Starting at 50 leaves room for values
        // on both sides.
        tavrin.totalTurnCount = 50;
    }
    // Items that fell belong to a level record and no longer to the floor chain, so they are freed
    // here. The body runs before level and items are destroyed.
    ~FloorItemsTest() override {
        for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
            while (item *theItem = levels[i].storedItems) {
                // The head moves on before the item is deleted, since its next pointer cannot be
                // read afterwards.
                levels[i].storedItems = theItem->next;
                deleteItem(theItem);
            }
        }
    }

    // The third argument excludes tiles that carry that flag: the result lets things fall and does
    // not block movement.
    static int32_t chasm() { return tileWith(TERRAIN_FALLS_THROUGH, 0, TERRAIN_BLOCKS_MOVEMENT); }
    static int32_t altar() { return tileWith(0, MECH_SWAPS_ENCHANTS); }
    // Two commutation altars of machine 1 at (14, 11) and (16, 11).
    static void twoAltars() {
        for (int x : {14, 16}) {
            setTile(x, 11, LAYER_DUNGEON, altar());
            // The shared machine number makes the two altars a pair. It is the number that
            // swapItemEnchants takes.
            pmap[x][11].machineId = 1;
        }
    }

    playFixture level;
    itemFixture items;
};

// tileWith gives 0 when no tile fits, and the other tests would then be checking nothing. The
// altar must also accept items, or they would not stay on it.
TEST_F(FloorItemsTest, TheTilesAreWhatTheTestsAssume) {
    ASSERT_NE(chasm(), 0);
    ASSERT_NE(altar(), 0);
    EXPECT_FALSE(tileCatalog[altar()].terrainFlags & TERRAIN_BLOCKS_ITEMS);
}

TEST_F(FloorItemsTest, AFallingPotionIsGoneAndOtherItemsWaitOnTheLevelBelow) {
    setTile(13, 12, LAYER_LIQUID, chasm());
    setTile(15, 12, LAYER_LIQUID, chasm());
    items.floor(POTION, POTION_SPEED, 13, 12);
    item *sword = items.floor(WEAPON, WEAPON_SWORD, 15, 12);
    // The detected mark belongs to the cell, so it has to be cleared when the item leaves.
    pmap[15][12].cellFlags |= CELL_ITEM_DETECTED;

    updateFloorItems();

    EXPECT_EQ(chainLength(floorItems), 0);
    EXPECT_FALSE(pmap[13][12].cellFlags & CELL_HAS_ITEM);
    EXPECT_FALSE(pmap[15][12].cellFlags & (CELL_HAS_ITEM | CELL_ITEM_DETECTED));
    ASSERT_EQ(levels[1].storedItems, sword) << "the potion is not handed on";
    // The sword was taken out of the floor chain before being stored, so no old neighbor hangs on
    // it.
    EXPECT_EQ(sword->next, nullptr);
    // Stamped with the current turn, 50, which is what keeps an item from being handled twice in
    // one turn.
    EXPECT_EQ(sword->activeFromTurn, 50u);
    EXPECT_TRUE(sword->flags & ITEM_RELOCATE_ON_ARRIVAL);
    // The potion's fall is reported as well, even though it is lost.
    EXPECT_EQ(messagesContaining("plunges out of sight!"), 2);
}

TEST_F(FloorItemsTest, AStackThatFallsTakesThePluralVerbAndAnUnseenFallIsSilent) {
    setTile(13, 12, LAYER_LIQUID, chasm());
    setTile(15, 12, LAYER_LIQUID, chasm());
    items.floor(WEAPON, WEAPON_DART, 13, 12, 4);
    items.floor(FOOD, FOOD_MANGO, 15, 12);
    // Clearing the seen flags silences the message and nothing else: the mango still falls.
    pmap[15][12].cellFlags &= ~CELL_SEEN_MASK;

    updateFloorItems();

    EXPECT_EQ(newestMessage(), "The darts plunge out of sight!");
    EXPECT_EQ(messagesContaining("mango"), 0);
    EXPECT_EQ(chainLength(floorItems), 0);
}

TEST_F(FloorItemsTest, OnTheDeepestDepthEverythingFallsAwayButTheAmulet) {
    tavrin.currentDepth = DEEPEST_LEVEL;
    setTile(13, 12, LAYER_LIQUID, chasm());
    setTile(15, 12, LAYER_LIQUID, chasm());
    items.floor(ARMOR, ARMOR_LEATHER, 13, 12);
    item *amulet = items.floor(AMULET, 0, 15, 12);

    // The second pass shows that the amulet is still there on the following turn and was not just
    // skipped once.
    updateFloorItems();
    updateFloorItems();

    ASSERT_EQ(chainLength(floorItems), 1);
    // floorItems is a fixed head node, so the first real item is its next.
    EXPECT_EQ(floorItems->next, amulet);
    EXPECT_EQ(amulet->location.x, 15);
    EXPECT_TRUE(pmap[15][12].cellFlags & CELL_HAS_ITEM);
    EXPECT_FALSE(pmap[13][12].cellFlags & CELL_HAS_ITEM);
    // There is no level below, so the armor is destroyed and must not turn up in any record.
    for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
        EXPECT_EQ(levels[i].storedItems, nullptr);
    }
}

TEST_F(FloorItemsTest, AnItemThatFellThisTurnOnTheLevelAboveWaits) {
    setTile(13, 12, LAYER_LIQUID, chasm());
    item *mango = items.floor(FOOD, FOOD_MANGO, 13, 12);
    // One turn ahead of the count of 50, so the item waits. At 51 the two are equal and it falls.
    mango->activeFromTurn = 51;
    updateFloorItems();
    EXPECT_EQ(floorItems->next, mango);
    tavrin.totalTurnCount = 51;
    updateFloorItems();
    EXPECT_EQ(levels[1].storedItems, mango);
}

TEST_F(FloorItemsTest, FireBurnsWhatIsFlammableAndLavaAllButTheAmulet) {
    const int32_t fire = tileWith(TERRAIN_FIRE, 0, TERRAIN_BLOCKS_MOVEMENT);
    ASSERT_NE(fire, 0);
    logDungeonFeatures();
    setTile(12, 11, LAYER_SURFACE, fire);
    setTile(14, 11, LAYER_SURFACE, fire);
    // The '^' cells are lava, which takes even a sword, whereas fire needs the flammable flag.
    drawMap(16, 11, {"^"});
    drawMap(18, 11, {"^"});
    // The flag is set by hand, so the test does not rest on what floor() gives a scroll.
    items.floor(SCROLL, SCROLL_IDENTIFY, 12, 11)->flags |= ITEM_FLAMMABLE;
    item *potion = items.floor(POTION, POTION_SPEED, 14, 11);
    items.floor(WEAPON, WEAPON_SWORD, 16, 11);
    item *amulet = items.floor(AMULET, 0, 18, 11);

    updateFloorItems();

    EXPECT_EQ(chainLength(floorItems), 2);
    EXPECT_TRUE(pmap[14][11].cellFlags & CELL_HAS_ITEM) << "a potion does not burn";
    EXPECT_EQ(potion->location.x, 14);
    EXPECT_FALSE(pmap[12][11].cellFlags & CELL_HAS_ITEM);
    EXPECT_FALSE(pmap[16][11].cellFlags & CELL_HAS_ITEM);
    EXPECT_NE(amulet->location.x, 18) << "the amulet drifts out of the lava";
    EXPECT_FALSE(cellHasTerrainFlag(amulet->location.x, amulet->location.y, TERRAIN_LAVA));
    // The scroll in the fire and the sword in the lava are reported with the same words.
    EXPECT_EQ(messagesContaining("burns up!"), 2);
}

TEST_F(FloorItemsTest, AnItemDriftsToTheNearestFreeCellWithItsDetectedMark) {
    drawMap(14, 12, {"~"});
    item *ring = items.floor(RING, RING_STEALTH, 14, 12);
    pmap[14][12].cellFlags |= CELL_ITEM_DETECTED;

    updateFloorItems();

    const position at = ring->location;
    // Any neighboring cell will do, so the test reads the new place from the item and does not fix
    // one.
    EXPECT_EQ(distanceBetween(at.x, at.y, 14, 12), 1);
    EXPECT_FALSE(pmap[14][12].cellFlags & (CELL_HAS_ITEM | CELL_ITEM_DETECTED));
    EXPECT_TRUE(pmap[at.x][at.y].cellFlags & CELL_HAS_ITEM);
    // The mark moves with the item. Left behind, it would show the player an item where there is
    // none.
    EXPECT_TRUE(pmap[at.x][at.y].cellFlags & CELL_ITEM_DETECTED);

    // Out of the water it stays put.
    updateFloorItems();
    EXPECT_EQ(ring->location.x, at.x);
    EXPECT_EQ(ring->location.y, at.y);
}

TEST_F(FloorItemsTest, AnItemWithNowhereToDriftStaysWhereItIs) {
    // With solid rock all round the one water cell there is no place to go, and the item must keep
    // both its position and its cell flag.
    clearMapToGranite();
    drawMap(30, 5, {"~"});
    item *ring = items.floor(RING, RING_STEALTH, 30, 5);
    updateFloorItems();
    EXPECT_EQ(ring->location.x, 30);
    EXPECT_EQ(ring->location.y, 5);
    EXPECT_TRUE(pmap[30][5].cellFlags & CELL_HAS_ITEM);
}

TEST_F(FloorItemsTest, AnItemPressesTheTilesThatReactToItems) {
    const int32_t plate = tileWith(0, MECH_PROMOTES_ON_ITEM);
    ASSERT_NE(plate, 0);
    logDungeonFeatures();
    setTile(14, 12, LAYER_SURFACE, plate);
    items.floor(FOOD, FOOD_MANGO, 14, 12);
    updateFloorItems();
    // Exactly one spawn, at the plate's own cell and with the feature its catalog row names. The
    // assertion also guards the access to the first entry.
    ASSERT_EQ(spawnLog.size(), 1u);
    EXPECT_EQ(spawnLog[0], (featureSpawn{14, 12, tileCatalog[plate].promoteFeature}));
}

// A plate's promotion that sets fire to the next item of the chain: that item is not handled
// after it is gone.
item *burnedByThePlate = nullptr;

// The mango is handled first, and its plate burns the scroll while the chain is being walked. A
// walk that had already saved the scroll as its next item would go on with freed memory.
TEST_F(FloorItemsTest, AnItemBurnedByAnotherItemsPlateIsSkipped) {
    const int32_t plate = tileWith(0, MECH_PROMOTES_ON_ITEM);
    // The scroll lies in water, where it would have to drift if it were still handled.
    drawMap(16, 12, {"~"});
    item *scroll = items.floor(SCROLL, SCROLL_IDENTIFY, 16, 12);
    items.floor(FOOD, FOOD_MANGO, 14, 12);
    setTile(14, 12, LAYER_SURFACE, plate);
    burnedByThePlate = scroll;
    logDungeonFeatures([](int16_t, int16_t, int32_t feature) {
        // burnItem may spawn a feature of its own and come back into this hook. Ignoring
        // DF_ITEM_BURNS and clearing the pointer before the call keeps the scroll from being
        // burned twice.
        if (feature != DF_ITEM_BURNS && burnedByThePlate != nullptr) {
            item *theItem = burnedByThePlate;
            burnedByThePlate = nullptr;
            burnItem(theItem);
        }
    });
    updateFloorItems();
    EXPECT_EQ(chainLength(floorItems), 1);
    EXPECT_FALSE(pmap[16][12].cellFlags & CELL_HAS_ITEM);
}

TEST_F(FloorItemsTest, TheVaultThePlayerStandsInNamesTheKindsLyingInIt) {
    // The player stands at (11, 12), so machine 3 is the vault being visited and machine 4 is
    // another one.
    pmap[11][12].machineId = 3;
    pmap[14][12].machineId = 3;
    pmap[16][12].machineId = 4;
    item *inside = items.floor(POTION, POTION_TELEPATHY, 14, 12);
    inside->flags |= ITEM_KIND_ID_ON_PICKUP;
    item *elsewhere = items.floor(SCROLL, SCROLL_TELEPORTATION, 16, 12);
    elsewhere->flags |= ITEM_KIND_ID_ON_PICKUP;

    updateFloorItems();

    EXPECT_TRUE(potionTable[POTION_TELEPATHY].identified);
    // The flag is dropped once the kind is named, as it has done its work.
    EXPECT_FALSE(inside->flags & ITEM_KIND_ID_ON_PICKUP);
    EXPECT_FALSE(scrollTable[SCROLL_TELEPORTATION].identified);
}

// Knowledge travels with the level and not with the item. The sword's +3 was known, so the ring
// that receives it becomes identified, and the sword ends up with a level nobody knows.
TEST_F(FloorItemsTest, TheAltarsSwapASwordAndARingOnceWithWhatWasKnown) {
    twoAltars();
    item *sword = items.floor(WEAPON, WEAPON_SWORD, 14, 11);
    sword->enchantment = 3;
    sword->flags |= ITEM_IDENTIFIED;
    sword->charges = 4;
    item *ring = items.floor(RING, RING_STEALTH, 16, 11);
    ring->enchantment = 1;
    ring->charges = 7;

    updateFloorItems();

    EXPECT_EQ(sword->enchantment, 1);
    EXPECT_EQ(ring->enchantment, 3);
    EXPECT_TRUE(ring->flags & ITEM_IDENTIFIED) << "the sword's level was known";
    EXPECT_FALSE(sword->flags & ITEM_IDENTIFIED) << "the ring's level was not";
    EXPECT_TRUE(sword->flags & ITEM_IDENTIFIABLE);
    // The sword is unknown again, so its count of kills until identification starts afresh instead
    // of going on from 4. The ring is now known and keeps its 7.
    EXPECT_EQ(sword->charges, WEAPON_KILLS_TO_AUTO_ID);
    EXPECT_EQ(ring->charges, 7);
    EXPECT_EQ(swapItemEnchants(2), false) << "another machine has nothing";
}

// Neither level was known, so both items have a new one to learn. Counters of 5 would reveal it
// almost at once, so each starts again at the full delay of its category.
TEST_F(FloorItemsTest, AnUnknownArmorAndRingRestartTheirCounters) {
    twoAltars();
    item *armor = items.floor(ARMOR, ARMOR_LEATHER, 14, 11);
    armor->enchantment = 2;
    armor->charges = 5;
    item *ring = items.floor(RING, RING_STEALTH, 16, 11);
    ring->enchantment = -1;
    ring->charges = 5;
    ASSERT_TRUE(swapItemEnchants(1));
    EXPECT_EQ(armor->enchantment, -1);
    EXPECT_EQ(armor->charges, ARMOR_DELAY_TO_AUTO_ID);
    EXPECT_EQ(ring->enchantment, 2);
    EXPECT_EQ(ring->charges, RING_DELAY_TO_AUTO_ID);
}

// The staff would go from 4 to 1, below the least level of 2, so it is destroyed. The swap still
// counts as done: the charm gets the 4 and the call returns true.
TEST_F(FloorItemsTest, AStaffTakenBelowTwoShattersAndTheOtherStillTakesItsLevel) {
    twoAltars();
    item *staff = items.floor(STAFF, STAFF_LIGHTNING, 14, 11);
    staff->enchantment = 4;
    staff->charges = 4;
    staff->flags |= ITEM_MAX_CHARGES_KNOWN;
    item *charm = items.floor(CHARM, CHARM_HEALTH, 16, 11);
    charm->enchantment = 1;
    pmap[14][11].cellFlags |= CELL_ITEM_DETECTED;

    ASSERT_TRUE(swapItemEnchants(1));

    EXPECT_EQ(chainLength(floorItems), 1);
    EXPECT_EQ(floorItems->next, charm);
    // A destroyed item must clear its cell just as one that falls does.
    EXPECT_FALSE(pmap[14][11].cellFlags & (CELL_HAS_ITEM | CELL_ITEM_DETECTED));
    EXPECT_EQ(charm->enchantment, 4);
    EXPECT_TRUE(charm->flags & ITEM_IDENTIFIED);
    EXPECT_NE(newestMessage().find("shatters from the strain!"), std::string::npos);
}

// The level drops from 5 to 2, so the 4 charges are cut to 2. The armor's known level makes the
// staff's maximum known, while the staff's unknown 5 takes the armor's identification away.
TEST_F(FloorItemsTest, AStaffKeepsNoMoreChargesThanItsNewLevel) {
    twoAltars();
    item *staff = items.floor(STAFF, STAFF_LIGHTNING, 14, 11);
    staff->enchantment = 5;
    staff->charges = 4;
    item *armor = items.floor(ARMOR, ARMOR_LEATHER, 16, 11);
    armor->enchantment = 2;
    armor->flags |= ITEM_IDENTIFIED;
    ASSERT_TRUE(swapItemEnchants(1));
    EXPECT_EQ(staff->enchantment, 2);
    EXPECT_EQ(staff->charges, 2);
    EXPECT_TRUE(staff->flags & ITEM_MAX_CHARGES_KNOWN);
    EXPECT_EQ(armor->enchantment, 5);
    EXPECT_FALSE(armor->flags & ITEM_IDENTIFIED);
}

// A charm's charges count the wait that is left. With an old delay of 900 and 300 left, 33 percent
// remains, and a new delay of 500 would leave 165.
TEST_F(FloorItemsTest, ACharmKeepsTheShareOfItsWaitThatIsLeft) {
    twoAltars();
    item *charm = items.floor(CHARM, CHARM_HEALTH, 14, 11);
    charm->enchantment = 2;
    const int16_t oldDelay = charmRechargeDelay(CHARM_HEALTH, 2);
    charm->charges = (int16_t)(oldDelay / 3);
    // The percentage is cut to a whole number before it is applied to the new delay. The expected
    // value has to round in the same order to match.
    const int16_t percentLeft = (int16_t)(charm->charges * 100 / oldDelay);
    items.floor(CHARM, CHARM_PROTECTION, 16, 11)->enchantment = 5;
    ASSERT_TRUE(swapItemEnchants(1));
    EXPECT_EQ(charm->enchantment, 5);
    EXPECT_EQ(charm->charges, charmRechargeDelay(CHARM_HEALTH, 5) * percentLeft / 100);
}

// The third altar holds a different level, 4, but a stack of darts cannot be swapped. That leaves
// two items at level 2, where a swap would change nothing.
TEST_F(FloorItemsTest, EqualLevelsAndThrowStacksAreLeftAlone) {
    twoAltars();
    setTile(18, 11, LAYER_DUNGEON, altar());
    pmap[18][11].machineId = 1;
    item *first = items.floor(ARMOR, ARMOR_LEATHER, 14, 11);
    first->enchantment = 2;
    item *second = items.floor(RING, RING_STEALTH, 16, 11);
    second->enchantment = 2;
    item *darts = items.floor(WEAPON, WEAPON_DART, 18, 11, 5);
    darts->enchantment = 4;
    darts->stackId = 77;
    EXPECT_FALSE(itemIsSwappable(darts));
    EXPECT_FALSE(swapItemEnchants(1));
    EXPECT_EQ(first->enchantment, 2);
    EXPECT_EQ(second->enchantment, 2);
    EXPECT_EQ(darts->enchantment, 4);
    // Counting random draws shows that the altars were not set off either, which the unchanged
    // levels alone would not tell.
    EXPECT_EQ(drawsOf([] { updateFloorItems(); }), 0u) << "no swap, so no activation";
}

} // namespace
