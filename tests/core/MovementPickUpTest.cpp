// Where the player steps: picking up into the pack or the purse, the full pack, a flagged cell
// with nothing on it, keys on doors and cages, captives freed, and the amulet's warden.
#include <gtest/gtest.h>
#include <string>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Monsters.h"
#include "Movement.h"
#include "support/GameFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// The room and the loose items are shared by the tests for picking up, for keys and for captives.
// Both fixtures are members, so they are built before the constructor's body draws the room, and
// items is torn down before level.
class PickUpTest : public ::testing::Test {
protected:
    PickUpTest() {
        level.smallRoom(); // the player at (11, 12)
        tavrin.strength = 12;
    }

    // An item lying where the player stands.
    item *underfoot(uint16_t category, int16_t kind, int16_t quantity = 1) {
        // The cell is the one the tests hand to pickUpItemAt, so laying an item and picking it up
        // can be repeated within one test. Where the new item merges into a stack, the tests look
        // at the stack's pointer afterwards and not at this one.
        return items.floor(category, kind, 11, 12, quantity);
    }
    // Fills the pack to the number of counted units with potions of one kind.
    static void fillPack(int16_t units) {
        // The units form a single stack under one letter, which is what lets the tests show that
        // the limit counts units and not stacks. Zero or fewer adds nothing, so no empty stack
        // gets into the pack.
        if (units > 0) {
            addItemToPack(itemFixture::make(POTION, POTION_DARKNESS, units));
        }
    }

    playFixture level;
    itemFixture items;
};

TEST_F(PickUpTest, AnItemGoesIntoThePackWithItsLetter) {
    item *potion = underfoot(POTION, POTION_SPEED);
    // Set by hand so that the check below has something to find cleared: picking up must take away
    // the detection mark along with the item flag.
    pmap[11][12].cellFlags |= CELL_ITEM_DETECTED;
    pickUpItemAt(11, 12);
    EXPECT_TRUE(itemIsCarried(potion));
    EXPECT_EQ(chainLength(floorItems), 0);
    EXPECT_FALSE(pmap[11][12].cellFlags & (CELL_HAS_ITEM | CELL_ITEM_DETECTED));
    EXPECT_EQ(newestMessage(), "you now have an indigo potion (a).");
    EXPECT_TRUE(tavrin.disturbed);

    // A second one joins the first and is named with the stack.
    underfoot(POTION, POTION_SPEED);
    pickUpItemAt(11, 12);
    // The first potion's item absorbs the second, so its quantity goes from 1 to 2 and the letter
    // stays (a).
    EXPECT_EQ(potion->quantity, 2);
    EXPECT_EQ(newestMessage(), "you now have 2 indigo potions (a).");
}

TEST_F(PickUpTest, TwentyFiveCountedItemsAreNotFullTwentySixAre) {
    // With 25 units the mango still fits and brings the count to 26; the ration would be the 27th
    // and is refused.
    fillPack(25);
    item *first = underfoot(FOOD, FOOD_MANGO);
    pickUpItemAt(11, 12);
    EXPECT_TRUE(itemIsCarried(first));
    item *second = underfoot(FOOD, FOOD_RATION);
    pickUpItemAt(11, 12);
    EXPECT_FALSE(itemIsCarried(second));
    // A refusal leaves a mark on the item itself besides the message, while its cell keeps the
    // item flag.
    EXPECT_TRUE(second->flags & ITEM_EXPLORE_IGNORES);
    EXPECT_TRUE(pmap[11][12].cellFlags & CELL_HAS_ITEM) << "it stays on the floor";
    EXPECT_EQ(newestMessage(), "Your pack is too full to pick up some food.");
}

TEST_F(PickUpTest, AFullPackStillMergesAThrowStackAndTakesGold) {
    // The pack is at its limit before the darts go in through addItemToPack, so the refusal
    // checked further down belongs to pickUpItemAt.
    fillPack(26);
    item *darts = addItemToPack(itemFixture::make(WEAPON, WEAPON_DART, 5));
    // The equal stackId is what ties the dart on the floor to the five in the pack. The merge
    // gives 5 + 1 = 6 and needs no new place.
    darts->stackId = 9;
    item *thrown = underfoot(WEAPON, WEAPON_DART, 1);
    thrown->stackId = 9;
    pickUpItemAt(11, 12);
    EXPECT_EQ(darts->quantity, 6);

    // A potion of a kind carried is not counted as merging: the full pack refuses it.
    item *potion = underfoot(POTION, POTION_DARKNESS);
    pickUpItemAt(11, 12);
    EXPECT_FALSE(itemIsCarried(potion));
    // The refused potion still lies on the cell. It is unlinked before it is deleted, so the floor
    // chain keeps no dead link, and the flag is cleared by hand so that the gold is then alone
    // there.
    removeItemFromChain(potion, floorItems);
    deleteItem(potion);
    pmap[11][12].cellFlags &= ~CELL_HAS_ITEM;

    // Starts out true, so that the check after the gold is taken shows a change.
    tavrin.featStatus[11] = true;
    item *gold = underfoot(GOLD, 0);
    // For gold the quantity is the sum itself: 35 here is what the purse and the message must both
    // show.
    gold->quantity = 35;
    pickUpItemAt(11, 12);
    EXPECT_EQ(tavrin.gold, 35);
    EXPECT_FALSE(tavrin.featStatus[11]) << "the feat that forbids gold is lost";
    EXPECT_EQ(newestMessage(), "you found 35 pieces of gold.");
    EXPECT_FALSE(pmap[11][12].cellFlags & CELL_HAS_ITEM);
    EXPECT_EQ(chainLength(floorItems), 0);
}

TEST_F(PickUpTest, AFlaggedCellWithNothingOnItIsPutRight) {
    // Only the flag is set and nothing is added to floorItems, which is the very mismatch the test
    // wants.
    pmap[11][12].cellFlags |= CELL_HAS_ITEM;
    level.script({keyEvent(' '), keyEvent(' ')});
    pickUpItemAt(11, 12);
    EXPECT_FALSE(pmap[11][12].cellFlags & CELL_HAS_ITEM)
        << "the map and the item chain agree again";
    EXPECT_EQ(newestMessage(), "Error: Expected item; item not found.");
    EXPECT_TRUE(tavrin.disturbed);
}

TEST_F(PickUpTest, PickingUpMayMakeTheKindKnown) {
    item *potion = underfoot(POTION, POTION_TELEPATHY);
    potion->flags |= ITEM_KIND_ID_ON_PICKUP;
    pickUpItemAt(11, 12);
    // The flag sits on one potion, but what it changes is the table entry of the whole kind. It is
    // cleared in the same pickup, so it works once.
    EXPECT_TRUE(potionTable[POTION_TELEPATHY].identified);
    EXPECT_FALSE(potion->flags & ITEM_KIND_ID_ON_PICKUP);

    // A wand whose kind always holds the same number of charges is known at once.
    int16_t fixedKind = -1;
    // Takes the first kind whose lowest and highest charge are equal. The starting -1 means none
    // was found, and the assertion after the loop stops the test before it could be used as an
    // index.
    for (int16_t kind = 0; kind < NUMBER_WAND_KINDS && fixedKind < 0; kind++) {
        if (wandTable[kind].range.low == wandTable[kind].range.high) {
            fixedKind = kind;
        }
    }
    ASSERT_GE(fixedKind, 0);
    // The kind has to be known beforehand; the pickup then marks this single wand as identified.
    wandTable[fixedKind].identified = true;
    item *wand = underfoot(WAND, fixedKind);
    pickUpItemAt(11, 12);
    EXPECT_TRUE(wand->flags & ITEM_IDENTIFIED);
}

TEST_F(PickUpTest, ASecondAmuletIsNotTaken) {
    addItemToPack(itemFixture::make(AMULET, 0));
    underfoot(AMULET, 0);
    pickUpItemAt(11, 12);
    EXPECT_EQ(newestMessage(), "you already have the Amulet of Ildrim.");
    // The second amulet does not stay on the floor either: the floor chain is empty and the pack
    // still counts one.
    EXPECT_EQ(chainLength(floorItems), 0);
    EXPECT_EQ(numberOfMatchingPackItems(AMULET, 0, 0, false), 1);
}

int wardensOnTheLevel() {
    int count = 0;
    // Counts from the monster list and not from tavrin.amuletWarden, so a second warden would show
    // even if that pointer named only one. The loop has no step part because nextCreature moves
    // the iterator on.
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        count += nextCreature(&it)->typeData.id == MONSTER_WARDEN_OF_ILDRIM ? 1 : 0;
    }
    return count;
}

TEST_F(PickUpTest, TheAmuletCallsItsWardenOnceAndFindsItAgain) {
    item *amulet = underfoot(AMULET, 0);
    pickUpItemAt(11, 12);
    // The warden's location is read through this pointer below, so a null has to end the test
    // here.
    ASSERT_NE(tavrin.amuletWarden, nullptr);
    EXPECT_EQ(wardensOnTheLevel(), 1);
    const position at = tavrin.amuletWarden->location;
    EXPECT_TRUE(pmap[at.x][at.y].cellFlags & CELL_HAS_MONSTER);
    creature *warden = tavrin.amuletWarden;

    // Dropped and taken again: the warden on the level is found, no other is made.
    ASSERT_TRUE(drop(amulet));
    // Forgetting the pointer forces the next pickup to look for the warden among the monsters. The
    // same address and a count of one then prove that it was found and not made anew.
    tavrin.amuletWarden = nullptr;
    pickUpItemAt(11, 12);
    EXPECT_EQ(tavrin.amuletWarden, warden);
    EXPECT_EQ(wardensOnTheLevel(), 1);
    // The fixture frees only the creatures it made.
    removeCreature(monsters, warden);
    freeCreature(warden);
    tavrin.amuletWarden = nullptr;
}

TEST_F(PickUpTest, WithNowhereToStandNoWardenIsMadeUntilTheNextChance) {
    // Wipes the room the constructor drew. With one floor cell, taken by the player, no place is
    // left for a warden.
    clearMapToGranite();
    level.draw(11, 12, {"."}); // one cell, the player's
    level.placePlayer(11, 12);
    underfoot(AMULET, 0);
    pickUpItemAt(11, 12);
    EXPECT_EQ(tavrin.amuletWarden, nullptr);
    EXPECT_EQ(wardensOnTheLevel(), 0);
    EXPECT_EQ(numberOfMatchingPackItems(AMULET, 0, 0, false), 1) << "the amulet is taken";
}

// ---------------------------------------------------------------------------------------------
// Keys

class KeyTest : public PickUpTest {
protected:
    // A key of this depth for the cell, in the pack.
    static item *keyFor(int16_t kind, int16_t x, int16_t y, bool consumedHere) {
        // useKeyAt gets the cell as coordinates, so the player can stay at (11, 12) while the key
        // is used elsewhere. Only the first key location is filled in, and its consumedHere
        // decides whether the key survives its use there.
        item *key = itemFixture::make(KEY, kind);
        key->flags |= ITEM_IS_KEY;
        key->depthOfOrigin = tavrin.currentDepth;
        key->keyLocations[0] = keyLocation{.x = x, .y = y, .consumedHere = consumedHere};
        return addItemToPack(key);
    }
};

TEST_F(KeyTest, ADoorKeyUsedUpThereIsNamedWithTheDoor) {
    setTile(13, 12, LAYER_DUNGEON, TILE_LOCKED_DOOR);
    item *key = keyFor(KEY_DOOR, 13, 12, true);
    useKeyAt(key, 13, 12);
    EXPECT_FALSE(cellHasTMFlag(13, 12, MECH_OPENS_WITH_KEY)) << "the lock is open";
    EXPECT_EQ(newestMessage(), "you use your door key in the locked iron door.");
    EXPECT_EQ(chainLength(packItems), 0) << "the key is gone";
}

TEST_F(KeyTest, ACageKeyOpensEveryKeyedLayerAndStaysUnlessUsedUp) {
    constexpr int32_t TILE_LOCKED_CAGE = 50;
    // Two layers of one cell now need a key. Opening just one would leave the cell flagged as
    // keyed, which is why both tiles and the combined flag are checked.
    setTile(14, 12, LAYER_DUNGEON, TILE_LOCKED_DOOR);
    setTile(14, 12, LAYER_SURFACE, TILE_LOCKED_CAGE);
    pmap[14][12].machineId = 7;
    item *key = keyFor(KEY_CAGE, 14, 12, false);
    useKeyAt(key, 14, 12);
    EXPECT_NE(pmap[14][12].terrainLayers[LAYER_DUNGEON], TILE_LOCKED_DOOR);
    EXPECT_NE(pmap[14][12].terrainLayers[LAYER_SURFACE], TILE_LOCKED_CAGE);
    EXPECT_FALSE(cellHasTMFlag(14, 12, MECH_OPENS_WITH_KEY));
    EXPECT_TRUE(itemIsCarried(key)) << "a key not used up there stays";
    EXPECT_EQ(messagesContaining("you use your"), 0);

    // The same key, used up at the cage: the last keyed layer names the message.
    setTile(14, 12, LAYER_DUNGEON, TILE_LOCKED_DOOR);
    // The first use replaced both tiles, so both are laid again before the key is tried a second
    // time.
    setTile(14, 12, LAYER_SURFACE, TILE_LOCKED_CAGE);
    key->keyLocations[0].consumedHere = true;
    useKeyAt(key, 14, 12);
    EXPECT_EQ(newestMessage(), "you use your cage key in the locked iron cage.");
    EXPECT_EQ(chainLength(packItems), 0);
}

TEST_F(KeyTest, AKeyOnTheFloorOrCarriedByAMonsterIsTakenAwayToo) {
    setTile(15, 12, LAYER_DUNGEON, TILE_LOCKED_DOOR);
    // Built by hand because keyFor would put the key into the pack, and here it must lie on the
    // door's own cell.
    item *lying = items.floor(KEY, KEY_DOOR, 15, 12);
    lying->flags |= ITEM_IS_KEY;
    lying->depthOfOrigin = tavrin.currentDepth;
    lying->keyLocations[0] = keyLocation{.x = 15, .y = 12, .consumedHere = true};
    useKeyAt(lying, 15, 12);
    EXPECT_EQ(chainLength(floorItems), 0);
    EXPECT_FALSE(pmap[15][12].cellFlags & CELL_HAS_ITEM);

    setTile(16, 12, LAYER_DUNGEON, TILE_LOCKED_DOOR);
    creature *monkey = level.addMonster(16, 12, MONSTER_MONKEY);
    item *carried = itemFixture::make(KEY, KEY_DOOR);
    carried->keyLocations[0] = keyLocation{.x = 16, .y = 12, .consumedHere = true};
    // The monkey's pointer is the only thing that holds this key: it is in neither the pack nor
    // the floor chain, so useKeyAt has to find it through the monster.
    monkey->carriedItem = carried;
    useKeyAt(carried, 16, 12);
    EXPECT_EQ(monkey->carriedItem, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Captives

TEST_F(PickUpTest, AFreedCaptiveBecomesAGratefulAlly) {
    creature *captive = level.addMonster(12, 12);
    captive->bookkeepingFlags |= MARK_CAPTIVE;
    // A state other than ally, so that the change made by freeing is visible.
    captive->state = STATE_WANDERING;
    item *carried = itemFixture::make(POTION, POTION_LIFE);
    captive->carriedItem = carried;
    freeCaptive(captive);
    EXPECT_EQ(captive->state, STATE_ALLY);
    EXPECT_EQ(captive->leader, &player);
    EXPECT_FALSE(captive->bookkeepingFlags & (MARK_CAPTIVE | MARK_SEIZED));
    EXPECT_TRUE(captive->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_EQ(captive->carriedItem, nullptr) << "it drops what it carried";
    EXPECT_EQ(newestMessage(), "you free the grateful goblin and gain a faithful ally.");
}

TEST_F(PickUpTest, OnlyACaptiveShackledInsideAWallIsFreedByTheWallGoing) {
    creature *inWall = level.addMonster(10, 12);
    inWall->bookkeepingFlags |= MARK_CAPTIVE;
    creature *onFloor = level.addMonster(14, 12);
    onFloor->bookkeepingFlags |= MARK_CAPTIVE;
    EXPECT_FALSE(freeCaptivesEmbeddedAt(14, 12)) << "standing on open floor";
    EXPECT_FALSE(freeCaptivesEmbeddedAt(15, 12)) << "nobody there";
    // The flag is put on this creature's own typeData and taken off again, so the same captive at
    // the same cell is refused first and freed afterwards. Nothing else differs between the two
    // calls.
    inWall->typeData.behaviorFlags |= BEHAVIOR_HITTABLE_IN_WALLS;
    EXPECT_FALSE(freeCaptivesEmbeddedAt(10, 12)) << "a creature that lives in walls";
    inWall->typeData.behaviorFlags &= ~BEHAVIOR_HITTABLE_IN_WALLS;
    EXPECT_TRUE(freeCaptivesEmbeddedAt(10, 12));
    EXPECT_EQ(inWall->state, STATE_ALLY);
    EXPECT_TRUE(onFloor->bookkeepingFlags & MARK_CAPTIVE);
}

} // namespace
