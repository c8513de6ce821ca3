// Item upkeep each environment update: worn armor and rings identify themselves in time, and
// the staffs and charms of the pack recharge, with the draws of each recharge.
#include <gtest/gtest.h>

#include "Items.h"
#include "Math.h"
#include "PowerTables.h"
#include "Time.h"
#include "support/DrawTrace.h"
#include "support/PlayFixture.h"

namespace {

// Drives staffChargeDuration, rechargeItemsIncrementally and processIncrementalAutoID directly,
// without playing whole turns. A staff keeps its ready charges in charges, its maximum in
// enchantment and the countdown to its next charge in auxValue, while for charms, armor and rings
// charges is itself the countdown. The tests set these fields by hand, put the item in the pack or
// on the player, make the upkeep call, then read back the fields, the messages and the random
// draws spent. The multiplier passed to a recharge scales the time that goes by, and a negative
// one runs it backwards.
class UpkeepTest : public ::testing::Test {
protected:
    UpkeepTest() {
        level.smallRoom();
        tavrin.strength = 12;
    }

    // The countdown is in tenths of a turn at normal speed, so 100 stands for ten turns.
    static item *staff(int16_t kind, int16_t charges, int16_t maximum, int16_t countdown) {
        item *theItem = addItemToPack(itemFixture::make(STAFF, kind));
        theItem->charges = charges;
        theItem->enchantment = maximum;
        theItem->auxValue = countdown;
        return theItem;
    }

    // Members are built in this order and torn down in reverse, so the items fixture starts after
    // the level and ends before it.
    playFixture level;
    itemFixture items;
};

TEST_F(UpkeepTest, AChargeTakesItsShareOfTheStaffsFullTime) {
    const struct {
        int16_t kind, maximum, perCharge;
    } cases[] = {{STAFF_FIREBOLT, 2, 2500},
                 {STAFF_BLINKING, 2, 5000},
                 {STAFF_OBSTRUCTION, 4, 2500},
                 {STAFF_LIGHTNING, 3, 1666},
                 {STAFF_HEALING, 0, 5000}}; // a broken maximum of 0 counts as 1
    for (const auto &c : cases) {
        item *s = itemFixture::make(STAFF, c.kind);
        s->enchantment = c.maximum;
        EXPECT_EQ(staffChargeDuration(s), c.perCharge) << c.kind;
        // This staff never entered the pack, so the test has to delete it itself.
        deleteItem(s);
    }
}

TEST_F(UpkeepTest, ARechargeDrawsItsNextCountdownFromAThirdToFiveThirdsOfTheShare) {
    const struct {
        int16_t kind, lower, upper;
    } cases[] = {{STAFF_FIREBOLT, 833, 4166}, {STAFF_BLINKING, 1666, 8333}};
    for (const auto &c : cases) {
        // With 5 left and 10 taken off per call, one call is enough to pass zero and earn the
        // charge.
        item *s = staff(c.kind, 0, 2, 5);
        const drawTrace recharged = traceDraws(3, [] { rechargeItemsIncrementally(1); });
        EXPECT_EQ(s->charges, 1);
        const int16_t countdown = s->auxValue;
        int16_t drawn = 0;
        // Repeats the expected draw from the same starting argument, 3, so both the trace and the
        // drawn value can be compared. For a share of 2500 the bounds are 2500 / 3 = 833 and 2500
        // * 5 / 3 = 4166, rounded down.
        const drawTrace expected =
            traceDraws(3, [&] { drawn = randClumpedRange(c.lower, c.upper, 3); });
        EXPECT_EQ(recharged, expected) << c.kind;
        EXPECT_EQ(countdown, 5 - 10 + drawn) << "ten tenths a turn off, then the new countdown";
        // The staff leaves the pack before it is deleted, so the next case recharges its own staff
        // alone and the chain holds no dead pointer.
        removeItemFromChain(s, packItems);
        deleteItem(s);
    }
}

TEST_F(UpkeepTest, AFullStaffsCountdownStandsStillButIsReArmedWhenItRanOut) {
    item *full = staff(STAFF_FIREBOLT, 2, 2, 100);
    // A running countdown would have dropped to 90 here; at full charges it stays at 100 and costs
    // no draw.
    EXPECT_EQ(drawsOf([] { rechargeItemsIncrementally(1); }), 0u);
    EXPECT_EQ(full->auxValue, 100);
    full->auxValue = 0;
    EXPECT_EQ(drawsOf([] { rechargeItemsIncrementally(1); }),
              drawsOf([] { randClumpedRange(833, 4166, 3); }));
    EXPECT_EQ(full->charges, 2) << "no charge above the maximum";
    EXPECT_GE(full->auxValue, 833);
    EXPECT_LE(full->auxValue, 4166);
}

TEST_F(UpkeepTest, WisdomSpeedsTheCountdownAndANegativeMultiplierDrainsCharges) {
    tavrin.wisdomRingBonus = 1; // 1.3 in 16.16 is 85196: twelve tenths a turn
    item *s = staff(STAFF_FIREBOLT, 1, 2, 1000);
    // The 16.16 value lies just under 1.3, so ten times it truncates to 12, not 13, and 1000
    // becomes 988.
    rechargeItemsIncrementally(1);
    EXPECT_EQ(s->auxValue, 988);
    // Draining: the countdown grows past its upper bound and charges go, a share at a time.
    tavrin.wisdomRingBonus = 0;
    s->charges = 2;
    s->auxValue = 4000;
    // 4000 + 3000 = 7000 exceeds the upper bound of 4166, so one charge goes and 4500 is left;
    // that is still too high, so the second goes and leaves 2000. Draining subtracts the fixed
    // share and must not touch the random stream.
    EXPECT_EQ(drawsOf([] { rechargeItemsIncrementally(-300); }), 0u);
    EXPECT_EQ(s->auxValue, 2000) << "4000 + 3000, less two shares of 2500";
    EXPECT_EQ(s->charges, 0);
}

TEST_F(UpkeepTest, ALargeReapingMultiplierIsWorkedInThirtyTwoBits) {
    // Ten points of wisdom make 137 tenths a turn; 300 turns of reaping make 41100, which 16
    // bits would turn into a drain.
    tavrin.wisdomRingBonus = 10;
    item *s = staff(STAFF_FIREBOLT, 0, 2, 100);
    // Cut to 16 bits, 41100 would read as -24436 and lengthen the countdown instead of finishing
    // it. Charges still stop at the maximum of 2, and the countdown left over cannot exceed the
    // largest single draw, 4166.
    rechargeItemsIncrementally(300);
    EXPECT_EQ(s->charges, 2);
    EXPECT_GT(s->auxValue, 0);
    EXPECT_LE(s->auxValue, 4166);
}

TEST_F(UpkeepTest, CharmsCountDownToReadyAndNeverAboveTheirDelay) {
    item *charm = addItemToPack(itemFixture::make(CHARM, CHARM_HEALTH));
    charm->enchantment = 1;
    charm->charges = 2;
    rechargeItemsIncrementally(1);
    EXPECT_EQ(charm->charges, 1);
    // The message belongs to the step that reaches 0, so nothing is said while a turn remains.
    EXPECT_EQ(newestMessage(), "");
    rechargeItemsIncrementally(1);
    EXPECT_EQ(charm->charges, 0);
    EXPECT_EQ(newestMessage(), "your health charm has recharged.");
    rechargeItemsIncrementally(-5000);
    EXPECT_EQ(charm->charges, 0) << "a ready charm is left alone";
    charm->charges = 5;
    // 5 + 5000 would be far beyond a full recharge, so the countdown is held at the charm's own
    // delay.
    rechargeItemsIncrementally(-5000);
    EXPECT_EQ(charm->charges, 1377) << "the delay of a health charm at 1";
}

TEST_F(UpkeepTest, WornArmorIdentifiesItselfWhenItsTurnsRunOut) {
    item *armor = addItemToPack(itemFixture::make(ARMOR, ARMOR_LEATHER));
    armor->charges = 2;
    ASSERT_TRUE(equipItem(armor, true, nullptr));
    processIncrementalAutoID();
    EXPECT_EQ(armor->charges, 1);
    EXPECT_FALSE(armor->flags & ITEM_IDENTIFIED);
    processIncrementalAutoID();
    EXPECT_TRUE(armor->flags & ITEM_IDENTIFIED);
    // Index 1 is the later message and 2 the one before it: the announcement comes first, then the
    // description with the enchantment revealed.
    EXPECT_EQ(archivedText(2),
              "you are now familiar enough with your leather armor to identify it.");
    EXPECT_EQ(archivedText(1), "it is +0 leather armor [3]<10>.");
    processIncrementalAutoID();
    EXPECT_EQ(armor->charges, 0) << "a known armor stops counting";
}

TEST_F(UpkeepTest, RingsCountUntilBothTheRingAndItsKindAreKnown) {
    item *first = addItemToPack(itemFixture::make(RING, RING_AWARENESS));
    first->enchantment = 2;
    first->charges = 1;
    item *second = addItemToPack(itemFixture::make(RING, RING_REAPING));
    second->enchantment = 1;
    second->flags |= ITEM_IDENTIFIED;
    // Both marks are needed to stop the count: the flag on this ring and the entry for its kind.
    // With only the flag, a ring goes on counting.
    ringTable[RING_REAPING].identified = true;
    second->charges = 10;
    ASSERT_TRUE(equipItem(first, true, nullptr));
    ASSERT_TRUE(equipItem(second, true, nullptr));
    processIncrementalAutoID();
    EXPECT_TRUE(first->flags & ITEM_IDENTIFIED);
    EXPECT_TRUE(ringTable[RING_AWARENESS].identified);
    EXPECT_EQ(archivedText(1), "it is a +2 ring of awareness.");
    EXPECT_EQ(second->charges, 10) << "known ring, known kind: no counting";
}

TEST_F(UpkeepTest, ARingOfUnknownKindWithNoTurnsLeftIdentifiesAtItsNextCount) {
    item *ring = addItemToPack(itemFixture::make(RING, RING_STEALTH));
    ring->enchantment = 1;
    ring->flags |= ITEM_IDENTIFIED; // known as a ring, its kind forgotten
    // Starting at 0, the count steps past zero instead of landing on it, so identification has to
    // trigger at zero or below.
    ring->charges = 0;
    // The ring is put on by hand, without equipItem; the slot and the equipped flag are set
    // together so that they agree.
    tavrin.equippedRing1 = ring;
    ring->flags |= ITEM_EQUIPPED;
    processIncrementalAutoID();
    EXPECT_TRUE(ringTable[RING_STEALTH].identified);
    // The ring is still called by its gem here, so the name is taken before its kind becomes
    // known.
    EXPECT_EQ(archivedText(2), "you are now familiar enough with your opal ring to identify it.");
}

TEST_F(UpkeepTest, AStackIsReportedAsThey) {
    // The quantity of 2 is what turns "it is" into "they are" in the description.
    item *armor = addItemToPack(itemFixture::make(ARMOR, ARMOR_LEATHER, 2));
    armor->charges = 1;
    ASSERT_TRUE(equipItem(armor, true, nullptr));
    processIncrementalAutoID();
    EXPECT_EQ(archivedText(1), "they are 2 +0 leather armor [3]<10>.");
}

} // namespace
