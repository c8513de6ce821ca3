// Throwing: the range, the throw command's questions, keys and what it takes from the pack, the
// draws of a throw, and the ends of a flight: darts that hit, incendiaries that burst, potions
// that shatter or fall, levers in walls and throws at an adjacent wall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "support/DrawTrace.h"
#include "support/GameFixture.h"
#include "support/PlayFixture.h"

namespace {

// A lit room of nineteen by three floor cells from (11, 11) to (29, 13), the player at (11, 12)
// with strength 12, and a pack of the test's own.
class ThrowTest : public ::testing::Test {
protected:
    // Strength 12 gives a range of 16, so throws from x = 11 can reach x = 27 within the room.
    ThrowTest() {
        level.litRoom(19);
        tavrin.strength = 12;
    }

    // The keys that move the cursor n cells right of the player and confirm.
    static std::vector<inputEvent> aimRight(int n) {
        std::vector<inputEvent> keys(n, keyEvent('l'));
        keys.push_back(keyEvent(KEY_RETURN));
        return keys;
    }

    // Runs the whole command, with its questions and aiming, and tells whether the throw was made.
    // The keys are listed in the order they are asked for: answers to questions first, then the
    // aim.
    bool throwWithKeys(item *theItem, const std::vector<inputEvent> &keys) {
        level.script(keys);
        startRecordingKeys();
        return throwCommand(theItem, false);
    }

    // A flight of a fresh item from the player toward (x, y).
    static void fly(item *theItem, int16_t x, int16_t y) {
        // The item is handed over here. The flight leaves it on the floor chain or uses it up, so
        // callers do not delete it and may look at it again only where it is known to have landed.
        throwItem(theItem, &player, position{x, y}, throwingRange());
    }

    playFixture level;
    itemFixture items;
};

// In these values each point of strength above 14 adds two cells: 14 counts as 16, 16 as 20 and 20
// as 28. Weakness is subtracted first, so 20 - 4 = 16 gives 20, while 15 - 4 = 11 is raised to 14
// and gives 16.
TEST_F(ThrowTest, TheRangeGrowsWithStrengthLessWeakness) {
    tavrin.strength = 12;
    EXPECT_EQ(throwingRange(), 16);
    tavrin.strength = 20;
    EXPECT_EQ(throwingRange(), 28);
    player.weakness = 4;
    EXPECT_EQ(throwingRange(), 20);
    tavrin.strength = 15;
    EXPECT_EQ(throwingRange(), 16) << "never less than at strength 14";
}

TEST_F(ThrowTest, AThrownItemLandsAtTheTargetAndTheStackLosesOne) {
    item *darts = items.pack(WEAPON, WEAPON_DART, 3);
    // A recognizable stack number, to see it carried over to the item that lands.
    darts->stackId = 12;
    item *after = items.pack(POTION, POTION_SPEED);
    ASSERT_EQ(darts->next, after);

    ASSERT_TRUE(throwWithKeys(darts, aimRight(4)));

    EXPECT_EQ(darts->quantity, 2);
    // The remembered item is the stack left in the pack, not the single dart that flew.
    EXPECT_EQ(tavrin.lastThrownItem, darts);
    EXPECT_EQ(darts->next, after) << "the pack keeps its links";
    ASSERT_EQ(chainLength(floorItems), 1);
    const item *landed = floorItems->next;
    // The dart in flight is a copy of the stack's record. Had it kept the copied link, the floor
    // chain would run on into the pack, to the potion behind the darts.
    EXPECT_EQ(landed->next, nullptr);
    EXPECT_EQ(landed->quantity, 1);
    EXPECT_EQ(landed->stackId, 12);
    EXPECT_EQ(landed->location.x, 15);
    EXPECT_EQ(landed->location.y, 12);
    EXPECT_TRUE(landed->flags & ITEM_EXPLORE_IGNORES);
    EXPECT_TRUE(pmap[15][12].cellFlags & CELL_HAS_ITEM);
    // Only the command and the item's letter are recorded as keys. The cursor keys and Return of
    // the aiming are not among them.
    EXPECT_EQ(recordedKeys(), std::string("t") + darts->packLetter);
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
}

TEST_F(ThrowTest, CancellingTheAimCostsAndRecordsNothing) {
    item *mango = items.pack(FOOD, FOOD_MANGO);
    // A single unequipped mango raises no question, so Escape goes straight to the aiming.
    EXPECT_FALSE(throwWithKeys(mango, {keyEvent(KEY_ESCAPE)}));
    EXPECT_TRUE(itemIsCarried(mango));
    EXPECT_EQ(recordedKeys(), "");
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(screenShowedWhileWaiting("Throw your mango where?"));
}

TEST_F(ThrowTest, TheLastOfAnEquippedStackIsUnequippedFirst) {
    item *dagger = items.pack(WEAPON, WEAPON_DAGGER);
    ASSERT_TRUE(equipItem(dagger, true, nullptr));
    // Set by hand, because the throw must also clear this second pointer to an item that leaves
    // the pack.
    tavrin.lastEquipped = dagger;
    // The first key answers the question about throwing an equipped item, and only then do the
    // aiming keys follow.
    std::vector<inputEvent> keys = {keyEvent('y')};
    const std::vector<inputEvent> aim = aimRight(3);
    keys.insert(keys.end(), aim.begin(), aim.end());

    ASSERT_TRUE(throwWithKeys(dagger, keys));

    EXPECT_EQ(tavrin.equippedWeapon, nullptr);
    EXPECT_EQ(tavrin.lastEquipped, nullptr);
    EXPECT_EQ(chainLength(packItems), 0);
    ASSERT_EQ(chainLength(floorItems), 1);
    // The flag must be gone from the item on the floor, not only from the player's equipment.
    EXPECT_FALSE(floorItems->next->flags & ITEM_EQUIPPED);
    EXPECT_TRUE(screenShowedWhileWaiting("Are you sure you want to throw"));
}

TEST_F(ThrowTest, ACursedEquippedItemAsksAndThenRefuses) {
    item *dagger = items.pack(WEAPON, WEAPON_DAGGER);
    dagger->flags |= ITEM_CURSED;
    ASSERT_TRUE(equipItem(dagger, true, nullptr));
    // One key is enough: after the 'y' the curse refuses the throw before the aiming begins, so
    // nothing is recorded and the dagger stays in hand.
    EXPECT_FALSE(throwWithKeys(dagger, {keyEvent('y')}));
    EXPECT_EQ(newestMessage(), "You cannot unequip your dagger; it appears to be cursed.");
    EXPECT_EQ(tavrin.equippedWeapon, dagger);
    EXPECT_EQ(recordedKeys(), "");
}

TEST_F(ThrowTest, AnEnchantedLastItemAsksToo) {
    item *armor = items.pack(ARMOR, ARMOR_LEATHER);
    // The armour is not worn. Its enchantment alone brings up the question, and 'n' ends the
    // command.
    armor->enchantCount = 1;
    EXPECT_FALSE(throwWithKeys(armor, {keyEvent('n')}));
    EXPECT_TRUE(itemIsCarried(armor));
    EXPECT_TRUE(screenShowedWhileWaiting("Are you sure you want to throw"));
}

// The same throw from the same seed, once through the command and once with the generation
// draws made by hand before the flight: the two draw the same numbers.
TEST(ThrowDraws, EveryThrowMakesTheDrawsOfOneItemGenerationFirst) {
    // Shared by both runs, so that they start from the same room, strength and pack and can differ
    // only in how the throw is made.
    const auto setUp = [](playFixture &level, itemFixture &items) {
        level.litRoom(19);
        tavrin.strength = 12;
        return items.pack(FOOD, FOOD_MANGO, 2);
    };
    // The two traces are declared outside the blocks below because each block tears its fixtures
    // down before the next world is built on the same global state.
    drawTrace byCommand;
    drawTrace byHand;
    {
        playFixture level;
        itemFixture items;
        item *mango = setUp(level, items);
        level.script({keyEvent('l'), keyEvent('l'), keyEvent(KEY_RETURN)});
        byCommand = traceDraws(7, [&] { EXPECT_TRUE(throwCommand(mango, false)); });
    }
    {
        playFixture level;
        itemFixture items;
        item *mango = setUp(level, items);
        byHand = traceDraws(7, [&] {
            // An item is generated and deleted at once, only for the numbers it draws. It must
            // come before the flight, because the order of draws is part of what is compared.
            deleteItem(makeItemInto(initializeItem(), ALL_ITEMS, -1));
            item *thrown = initializeItem();
            *thrown = *mango;
            // The copied record still carries the pack's link and quantity, so both are reset
            // before the copy flies on its own.
            thrown->next = nullptr;
            thrown->quantity = 1;
            // The cell (13, 12) is where two presses of 'l' from (11, 12) put the cursor in the
            // other run.
            throwItem(thrown, &player, position{13, 12}, throwingRange());
            mango->quantity--;
            // The command also ends the player's turn, so the run by hand must do so inside the
            // trace to include the draws made there.
            playerTurnEnded();
        });
    }
    EXPECT_EQ(byCommand, byHand);
    const drawTrace generationAlone =
        traceDraws(7, [] { deleteItem(makeItemInto(initializeItem(), ALL_ITEMS, -1)); });
    // If the generation drew nothing, the equality above would hold with or without it and would
    // prove nothing.
    EXPECT_GT(generationAlone.draws, 0u);
    EXPECT_GE(byCommand.draws, generationAlone.draws);
}

TEST_F(ThrowTest, AThrowAtAnAdjacentWallLandsOnTheThrowersCell) {
    // The wall at (10, 12) touches the player, so the flight has no open cell to enter and ends
    // where it began.
    fly(itemFixture::make(FOOD, FOOD_MANGO), 10, 12);
    ASSERT_EQ(chainLength(floorItems), 1);
    EXPECT_EQ(floorItems->next->location.x, 11);
    EXPECT_EQ(floorItems->next->location.y, 12);

    // With the thrower's cell taken, the next one lands beside it.
    fly(itemFixture::make(FOOD, FOOD_RATION), 10, 12);
    ASSERT_EQ(chainLength(floorItems), 2);
    // New items go to the front of the chain, so the first one is the ration just thrown.
    const position second = floorItems->next->location;
    EXPECT_EQ(distanceBetween(second.x, second.y, 11, 12), 1);
}

TEST_F(ThrowTest, WithNoFreeCellLeftTheItemLandsWhereItsFlightEnded) {
    // The room has a single floor cell, and the ration fills it. There is nowhere to move the
    // mango to, so both items end up on (11, 12).
    level.replaceMap(10, 11, {"WWW", "W.W", "WWW"}, 11, 12);
    placeItem(itemFixture::make(FOOD, FOOD_RATION), 11, 12);
    fly(itemFixture::make(FOOD, FOOD_MANGO), 12, 12);
    ASSERT_EQ(chainLength(floorItems), 2);
    for (const item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        EXPECT_EQ(theItem->location.x, 11);
        EXPECT_EQ(theItem->location.y, 12);
    }
}

TEST_F(ThrowTest, AFlightStopsAtTheRange) {
    level.replaceMap(5, 12,
                     {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                      "W.....................................W",
                      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
                     6, 13);
    // The target is 34 cells away, but strength 12 gives a range of 16, so the mango comes down at
    // 6 + 16 = 22.
    fly(itemFixture::make(FOOD, FOOD_MANGO), 40, 13);
    ASSERT_EQ(chainLength(floorItems), 1);
    EXPECT_EQ(floorItems->next->location.x, 6 + 16);
}

// A paralysed target is always hit; one of enormous defence is always missed.
void alwaysHit(creature *monst) {
    monst->status[STATUS_PARALYZED] = 20;
}
void neverHit(creature *monst) {
    monst->typeData.defense = 30000;
}

TEST_F(ThrowTest, ADartThatHitsIsGoneAndHurts) {
    creature *goblin = level.addMonster(14, 12);
    alwaysHit(goblin);
    const int16_t health = goblin->health;
    item *dart = itemFixture::make(WEAPON, WEAPON_DART);
    // The aim is past the goblin at (14, 12). The creature stops the flight and is attacked even
    // though it is not the target cell.
    fly(dart, 20, 12);
    EXPECT_EQ(chainLength(floorItems), 0) << "the dart is used up";
    EXPECT_LT(goblin->health, health);
    EXPECT_TRUE(messageShown("the dart hit the goblin."));
    EXPECT_EQ(tavrin.equippedWeapon, nullptr) << "the dart was wielded only for the roll";
}

TEST_F(ThrowTest, ADartThatMissesLandsByTheTargetAndRejoinsItsStack) {
    item *darts = items.pack(WEAPON, WEAPON_DART, 5);
    darts->stackId = 31;
    creature *goblin = level.addMonster(14, 12);
    neverHit(goblin);
    ASSERT_TRUE(throwWithKeys(darts, aimRight(3)));
    EXPECT_TRUE(messageShown("the dart missed the goblin."));
    // A miss must leave the goblin at full health, and the dart then lands on its cell or next to
    // it.
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth);
    ASSERT_EQ(chainLength(floorItems), 1);
    item *landed = floorItems->next;
    EXPECT_LE(distanceBetween(landed->location.x, landed->location.y, 14, 12), 1);
    // The opposite of a dart thrown at an empty cell, which does get this mark.
    EXPECT_FALSE(landed->flags & ITEM_EXPLORE_IGNORES);

    // Picks the dart up by hand: it leaves the floor chain and its cell loses the flag before it
    // goes into the pack. The dart joins the stack with the same stackId, so the stack is returned
    // and 4 + 1 = 5. The pointer to the landed dart is not used after that.
    removeItemFromChain(landed, floorItems);
    pmap[landed->location.x][landed->location.y].cellFlags &= ~CELL_HAS_ITEM;
    EXPECT_EQ(addItemToPack(landed), darts);
    EXPECT_EQ(darts->quantity, 5);
}

TEST_F(ThrowTest, AThrownWeaponIsWieldedOnlyForItsRoll) {
    item *sword = items.pack(WEAPON, WEAPON_SWORD);
    ASSERT_TRUE(equipItem(sword, true, nullptr));
    // Read after the sword is equipped, since the player's damage follows the wielded weapon. The
    // throw swaps the javelin in for its roll, and both the weapon and this range must come back.
    const clumpedRange wielded = player.typeData.damage;
    alwaysHit(level.addMonster(14, 12));
    fly(itemFixture::make(WEAPON, WEAPON_JAVELIN), 20, 12);
    EXPECT_EQ(tavrin.equippedWeapon, sword);
    EXPECT_TRUE(sword->flags & ITEM_EQUIPPED);
    EXPECT_EQ(player.typeData.damage.low, wielded.low);
    EXPECT_EQ(player.typeData.damage.high, wielded.high);
}

TEST_F(ThrowTest, AKillingThrowSaysSo) {
    creature *rat = level.addMonster(14, 12, MONSTER_RAT);
    alwaysHit(rat);
    // With one point of health left, the hit that paralysis guarantees is enough to kill.
    rat->health = 1;
    fly(itemFixture::make(WEAPON, WEAPON_JAVELIN), 20, 12);
    EXPECT_TRUE(rat->bookkeepingFlags & (MARK_DYING | MARK_DIED));
    EXPECT_EQ(newestMessage(), "the javelin killed the rat.");
}

// What a thrown weapon does to its target before the roll, seen on throws that miss.
TEST_F(ThrowTest, AThrownWeaponWakesItsTargetToHuntButAnAllyStaysAnAlly) {
    item *javelin = itemFixture::make(WEAPON, WEAPON_JAVELIN);
    creature *sleeper = level.addMonster(14, 12);
    neverHit(sleeper);
    sleeper->state = STATE_SLEEPING;
    sleeper->status[STATUS_ENTRANCED] = 5;
    // Called directly, without a flight. False means the weapon was not used up, so the same
    // javelin serves for the calls below and is deleted at the end.
    EXPECT_FALSE(hitMonsterWithProjectileWeapon(&player, sleeper, javelin));
    EXPECT_EQ(sleeper->state, STATE_HUNTING);
    EXPECT_EQ(sleeper->status[STATUS_ENTRANCED], 0);

    creature *ally = level.addMonster(15, 12);
    neverHit(ally);
    ally->state = STATE_ALLY;
    ally->status[STATUS_FRIGHTENED] = 7;
    hitMonsterWithProjectileWeapon(&player, ally, javelin);
    EXPECT_EQ(ally->state, STATE_ALLY);
    // An ally's fright is cut short to 1 instead of being cleared, and its state is left alone.
    EXPECT_EQ(ally->status[STATUS_FRIGHTENED], 1);

    creature *fleeing = level.addMonster(16, 12);
    neverHit(fleeing);
    fleeing->state = STATE_FLEEING;
    hitMonsterWithProjectileWeapon(&player, fleeing, javelin);
    EXPECT_EQ(fleeing->state, STATE_FLEEING) << "it was not frightened, only wounded";
    // Now the flight comes from fright. The attack cuts that short, so the creature turns to hunt,
    // whereas without the status it kept fleeing.
    fleeing->status[STATUS_FRIGHTENED] = 3;
    hitMonsterWithProjectileWeapon(&player, fleeing, javelin);
    EXPECT_EQ(fleeing->state, STATE_HUNTING);

    item *mango = itemFixture::make(FOOD, FOOD_MANGO);
    // Food is no weapon, so there is no attack and the caller keeps the item, as after a miss.
    EXPECT_FALSE(hitMonsterWithProjectileWeapon(&player, fleeing, mango));
    deleteItem(mango);
    deleteItem(javelin);
}

TEST_F(ThrowTest, AnIncendiaryDartBurstsBeforeTheWall) {
    item *dart = itemFixture::make(WEAPON, WEAPON_INCENDIARY_DART);
    // Floor from x = 11 to 14 with the wall at 15. The aim at x = 17 lies beyond the wall, so the
    // dart is stopped by it and the fire starts at x = 14.
    level.replaceMap(10, 10, {"WWWWWW", "W....W", "WWWWWW"}, 11, 11);
    fly(dart, 17, 11);
    EXPECT_EQ(chainLength(floorItems), 0);
    EXPECT_TRUE(cellHasTerrainFlag(14, 11, TERRAIN_FIRE)) << "it bursts in the last open cell";
}

TEST_F(ThrowTest, AMalevolentPotionShattersAtTheWall) {
    level.replaceMap(10, 11, {"WWWWWWW", "W.....W", "WWWWWWW"}, 11, 12);
    item *potion = itemFixture::make(POTION, POTION_CAUSTIC_GAS);
    fly(potion, 20, 12);
    EXPECT_EQ(chainLength(floorItems), 0);
    EXPECT_TRUE(messageShown("the flask shatters and a deadly purple cloud billows out!"));
    EXPECT_TRUE(potionTable[POTION_CAUSTIC_GAS].identified);
    // The expected layer and tile come from the catalogue entry for this potion's effect, so the
    // check follows the entry if its tile changes.
    const dungeonFeature &gas = dungeonFeatureCatalog[DF_CAUSTIC_POTION];
    EXPECT_EQ(pmap[15][12].terrainLayers[gas.layer], gas.tileId) << "in the last open cell";
}

TEST_F(ThrowTest, AGoodPotionSplashesHarmlessly) {
    item *potion = itemFixture::make(POTION, POTION_SPEED);
    fly(potion, 14, 12);
    EXPECT_EQ(chainLength(floorItems), 0);
    const std::string text = newestMessage();
    // Only the fixed parts of the message are compared. The words between them, which describe the
    // liquid, and the name of the surface are left open.
    EXPECT_EQ(text.find("the flask shatters and "), 0u) << text;
    EXPECT_NE(text.find(" liquid splashes harmlessly on "), std::string::npos) << text;
    // Splashing a good potion does not reveal its kind, whereas the caustic one became known by
    // its gas.
    EXPECT_FALSE(potionTable[POTION_SPEED].identified);
}

TEST_F(ThrowTest, ABadPotionOverAChasmFallsUnbroken) {
    // Turns the target cell into a chasm before the throw, so the flight ends over it.
    drawMap(15, 12, {":"});
    item *potion = itemFixture::make(POTION, POTION_INCINERATION);
    fly(potion, 15, 12);
    ASSERT_EQ(chainLength(floorItems), 1);
    // The same record is on the floor, so the potion was neither broken nor replaced. It is gone
    // only after updateFloorItems has let it fall.
    EXPECT_EQ(floorItems->next, potion);
    EXPECT_FALSE(potionTable[POTION_INCINERATION].identified);
    EXPECT_FALSE(cellHasTerrainFlag(15, 12, TERRAIN_FIRE));
    updateFloorItems();
    EXPECT_EQ(chainLength(floorItems), 0) << "a falling potion is lost";
}

TEST_F(ThrowTest, AThrowPullsALeverInTheWall) {
    // Looks for a tile by its properties, one that blocks movement and changes when the player
    // acts on it. Zero means that there is none, which the next line rules out.
    const int32_t lever = tileWith(TERRAIN_BLOCKS_MOVEMENT, MECH_PROMOTES_ON_PLAYER);
    ASSERT_NE(lever, 0);
    level.replaceMap(10, 11, {"WWWWWWW", "W.....W", "WWWWWWW"}, 11, 12);
    // Replaces the wall at the right end of the new map, at x = 10 + 6 = 16, so it must follow
    // replaceMap.
    setTile(16, 12, LAYER_DUNGEON, lever);
    fly(itemFixture::make(FOOD, FOOD_MANGO), 20, 12);
    // The throw has changed the tile, which is how the pull shows.
    EXPECT_NE(pmap[16][12].terrainLayers[LAYER_DUNGEON], lever);
    ASSERT_EQ(chainLength(floorItems), 1);
    const position at = floorItems->next->location;
    EXPECT_EQ(distanceBetween(at.x, at.y, 16, 12), 1) << "it lands next to the lever";
}

TEST_F(ThrowTest, AMonsterThatThrowsIsAnnounced) {
    creature *goblin = level.addMonster(20, 12);
    // Four cells of flight are within the given range of 10, so the throw is not cut short.
    throwItem(itemFixture::make(FOOD, FOOD_MANGO), goblin, position{16, 12}, 10);
    EXPECT_TRUE(messageShown("the goblin hurls a mango."));
    // A monster's throw costs it the time of an attack, and throwItem sets this itself. The
    // player's turn is ended separately by the command.
    EXPECT_EQ(goblin->ticksToNextTurn, goblin->attackTicks);
}

} // namespace
