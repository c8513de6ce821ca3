// The status changes shared by potions, bolts and attacks (weakening, slowing, hasting and
// healing, on the player and on monsters) and the check that keeps the player from blinking into
// lava.
#include <gtest/gtest.h>
#include <string>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Supplies one monster in a small room. Tests overwrite its fields, or the player's, to set up the
// state they need and then call the status function directly, without playing turns.
class CreatureStatusTest : public ::testing::Test {
protected:
    CreatureStatusTest() {
        level.smallRoom();
        tavrin.strength = 12;
        monst = level.addMonster(15, 12);
    }

    playFixture level;
    itemFixture items;
    creature *monst;
};

// Each call adds one point of weakness up to 10 and keeps the longer of the two durations. From
// weakness 3 with 20 turns left, a dose of 15 gives 4 and 20; from 10 with 20 left, a dose of 30
// stays at 10 and lasts 30.
TEST_F(CreatureStatusTest, WeaknessGrowsToTenAndItsDurationNeverShortens) {
    const struct {
        int16_t weakness, duration, maxDuration;
        int16_t expectedWeakness, expectedDuration;
    } cases[] = {
        {0, 0, 10, 1, 10},
        {3, 20, 15, 4, 20}, // a shorter poison leaves the longer one
        {10, 20, 30, 10, 30},
        {10, 30, 5, 10, 30},
    };
    for (const auto &c : cases) {
        // The cases share one monster, so all three fields are set anew each time. Otherwise the
        // weakness and duration left by one case would carry into the next.
        monst->weakness = c.weakness;
        monst->status[STATUS_WEAKENED] = c.duration;
        monst->statusMax[STATUS_WEAKENED] = c.duration;
        weaken(monst, c.maxDuration);
        EXPECT_EQ(monst->weakness, c.expectedWeakness) << c.weakness << " " << c.maxDuration;
        EXPECT_EQ(monst->status[STATUS_WEAKENED], c.expectedDuration);
        EXPECT_EQ(monst->statusMax[STATUS_WEAKENED], c.expectedDuration);
    }
    EXPECT_EQ(newestMessage(), "") << "a monster's weakness is not announced";
}

TEST_F(CreatureStatusTest, AWeakenedPlayerIsToldAndWarnedOfWhatIsNowTooHeavy) {
    // Exactly what the sword asks for: one point of weakness leaves 13, and the warning then
    // speaks of 1 more strength.
    tavrin.strength = 14;
    item *sword = itemFixture::make(WEAPON, WEAPON_SWORD);
    addItemToPack(sword);
    // Equipping comes before the weakening, so the damage range checked at the end must have been
    // worked out again by weaken() itself.
    ASSERT_TRUE(equipItem(sword, true, nullptr));
    weaken(&player, 50);
    EXPECT_EQ(player.weakness, 1);
    // The archive is read backwards from the newest entry, so the toxin message at 2 came before
    // the warning about the sword at 1.
    EXPECT_EQ(archivedText(2), "your muscles weaken as an enervating toxin fills your veins.");
    EXPECT_EQ(archivedText(1), "You can barely lift the sword; 1 more strength would be ideal.");
    EXPECT_EQ(player.typeData.damage.low, 5) << "the wielded range follows the new penalty";
}

TEST_F(CreatureStatusTest, SlowingEndsHasteAndHastingEndsSlowness) {
    haste(monst, 10);
    EXPECT_EQ(monst->status[STATUS_HASTED], 10);
    EXPECT_EQ(monst->moveTicks, monst->typeData.moveTicks / 2);
    EXPECT_EQ(monst->attackTicks, monst->typeData.attackTicks / 2);
    slow(monst, 7);
    EXPECT_EQ(monst->status[STATUS_HASTED], 0);
    EXPECT_EQ(monst->status[STATUS_SLOWED], 7);
    EXPECT_EQ(monst->statusMax[STATUS_SLOWED], 7);
    // Speeds are derived from the kind's own ticks and not from the current ones. Slowing a hasted
    // monster therefore gives twice the normal ticks; doubling the halved value would only bring
    // it back to normal.
    EXPECT_EQ(monst->moveTicks, 2 * monst->typeData.moveTicks);
    EXPECT_EQ(monst->attackTicks, 2 * monst->typeData.attackTicks);
    haste(monst, 4);
    EXPECT_EQ(monst->status[STATUS_SLOWED], 0);
    EXPECT_EQ(monst->statusMax[STATUS_HASTED], 4);

    slow(&player, 5);
    EXPECT_EQ(player.moveTicks, 200);
    EXPECT_EQ(newestMessage(), "you feel yourself slow down.");
    haste(&player, 5);
    EXPECT_EQ(player.moveTicks, 50);
    EXPECT_EQ(player.status[STATUS_SLOWED], 0);
    EXPECT_EQ(newestMessage(), "you feel yourself speed up.");
    // A null creature must be accepted and ignored.
    haste(nullptr, 5); // a bolt that found no one
}

TEST_F(CreatureStatusTest, InanimateAndInvulnerableKindsIgnoreSpeed) {
    for (uint32_t flag : {BEHAVIOR_INANIMATE, BEHAVIOR_INVULNERABLE}) {
        // Assigns the whole flag word, so each flag is shown to be enough by itself.
        monst->typeData.behaviorFlags = flag;
        // Haste is written by hand because haste() refuses this monster. It also gives slow()
        // something to clear, so the test would notice if slow() ended the haste without applying
        // slowness.
        monst->status[STATUS_HASTED] = 3;
        monst->moveTicks = 100;
        slow(monst, 10);
        EXPECT_EQ(monst->status[STATUS_SLOWED], 0);
        EXPECT_EQ(monst->status[STATUS_HASTED], 3);
        haste(monst, 10);
        EXPECT_EQ(monst->status[STATUS_HASTED], 3);
        EXPECT_EQ(monst->moveTicks, 100);
    }
}

// The percentage is of the maximum, not of the present health, and fractions are dropped: 50
// percent of 15 is 7, so 3 becomes 10. Full healing from 10 stops at 15, and 0 percent leaves 1 as
// it is.
TEST_F(CreatureStatusTest, HealingStopsAtTheMaximumAndAVisibleMonsterLooksHealthier) {
    const struct {
        int16_t health, percent, expected;
    } cases[] = {{3, 50, 10}, {10, 100, 15}, {14, 10, 15}, {1, 0, 1}};
    monst->typeData.maxHealth = 15;
    for (const auto &c : cases) {
        monst->health = c.health;
        heal(monst, c.percent, false);
        EXPECT_EQ(monst->health, c.expected) << c.health << " " << c.percent;
    }
    EXPECT_NE(std::string(combatText).find("the goblin looks healthier"), std::string::npos)
        << combatText;

    // Emptied first, since the monster's healing left text here and the check below must see only
    // what healing the player adds.
    combatText[0] = '\0';
    player.health = 5;
    heal(&player, 100, false);
    EXPECT_EQ(player.health, player.typeData.maxHealth);
    EXPECT_STREQ(combatText, "") << "the player never looks healthier";
}

TEST_F(CreatureStatusTest, APanaceaEndsTheBadStatusesAtTheNextUpdate) {
    for (int16_t slot : {STATUS_HALLUCINATING, STATUS_CONFUSED, STATUS_NAUSEOUS, STATUS_SLOWED}) {
        player.status[slot] = 20;
    }
    player.status[STATUS_WEAKENED] = 30;
    player.weakness = 4;
    player.status[STATUS_POISONED] = 8;
    player.poisonPerTurn = 2;
    player.status[STATUS_DARKENED] = 40;
    player.moveTicks = 200;
    // Healing 0 percent leaves the cure alone to be tested. Four statuses are cut to 1 so that the
    // next update ends them, while weakness, poison and darkness go to 0 at once together with the
    // amounts kept beside them, weakness and poisonPerTurn.
    heal(&player, 0, true);
    for (int16_t slot : {STATUS_HALLUCINATING, STATUS_CONFUSED, STATUS_NAUSEOUS, STATUS_SLOWED}) {
        EXPECT_EQ(player.status[slot], 1) << slot;
    }
    EXPECT_EQ(player.status[STATUS_WEAKENED], 0);
    EXPECT_EQ(player.weakness, 0);
    EXPECT_EQ(player.status[STATUS_POISONED], 0);
    EXPECT_EQ(player.poisonPerTurn, 0);
    EXPECT_EQ(player.status[STATUS_DARKENED], 0);
    EXPECT_EQ(player.moveTicks, 200) << "slowness at 1 still doubles until it ends";

    // A weakness about to end on its own is left to end.
    player.status[STATUS_WEAKENED] = 1;
    player.weakness = 2;
    heal(&player, 0, true);
    EXPECT_EQ(player.weakness, 2);
    EXPECT_EQ(player.status[STATUS_WEAKENED], 1);
    EXPECT_EQ(newestMessage(), "");
}

// Blinking along a corridor of thirty cells: the player at its west end, the line running east.
class BlinkTest : public ::testing::Test {
protected:
    BlinkTest() {
        // The drawing starts at x = 10, so the floor runs from x = 11 to x = 40 on row 12, with
        // walls at 10 and 41.
        level.draw(10, 11,
                   {
                       "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                       "W..............................W",
                       "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                   });
        level.placePlayer(11, 12);
    }

    // Lava on the corridor's cells from x to x + count - 1.
    static void lava(int16_t x, int16_t count) {
        for (int16_t i = 0; i < count; i++) {
            setTile(x + i, 12, LAYER_LIQUID, TILE_LAVA);
        }
    }
    // Takes the cells from fromX through the east wall at x = 41 out of the player's knowledge.
    // The terrain stays, so a test can part what is there from what the player knows.
    static void forget(int16_t fromX) {
        for (int16_t x = fromX; x < 42; x++) {
            pmap[x][12].cellFlags &= ~(CELL_DISCOVERED | CELL_VISIBLE);
        }
    }

    // True means that the blink is called off. The line aims at x = 30, 19 cells away, and a
    // maxDistance of 0 stands for a range the player does not know.
    static bool cancels(int16_t maxDistance) {
        return playerCancelsBlinking(player.location, position{30, 12}, maxDistance);
    }

    playFixture level;
};

TEST_F(BlinkTest, WithAKnownRangeOnlyTheLandingCellCounts) {
    lava(12, 3); // the first three cells: flown over
    level.script({});
    EXPECT_FALSE(cancels(6));
    lava(17, 1); // the landing cell, six cells on
    EXPECT_TRUE(cancels(6));
    EXPECT_EQ(newestMessage(), "that would be certain death!");
    // The lava is still there, but the check goes by what the player has discovered or can see, so
    // it must not give away an unseen danger.
    pmap[17][12].cellFlags &= ~(CELL_DISCOVERED | CELL_VISIBLE);
    EXPECT_FALSE(cancels(6)) << "lava the player has not seen";
}

TEST_F(BlinkTest, NothingIsRefusedInPlaybackOrToAFlierOrTheFireproof) {
    // Covers x = 12 to 30, every cell up to the target, so no landing place on the line is free of
    // lava. Each exemption is then switched on alone and has to allow the blink by itself.
    lava(12, 19);
    level.script({});
    tavrin.inPlayback = true;
    EXPECT_FALSE(cancels(0));
    tavrin.inPlayback = false;
    player.status[STATUS_LEVITATING] = 5;
    EXPECT_FALSE(cancels(6));
    player.status[STATUS_LEVITATING] = 0;
    player.status[STATUS_IMMUNE_TO_FIRE] = 5;
    EXPECT_FALSE(cancels(0));
}

TEST_F(BlinkTest, WithUnknownRangeLavaAllTheWayAsFarAsKnownIsRefused) {
    // The weakest staff reaches six cells: lava over every discovered cell up to there, and
    // nothing known beyond, is certain death.
    lava(12, 6);
    forget(18);
    level.script({});
    EXPECT_TRUE(cancels(0));
    EXPECT_EQ(newestMessage(), "that would be certain death!");
}

TEST_F(BlinkTest, WithUnknownRangeLavaBeyondSafeGroundAsksFirst) {
    // A reach of six lands on x = 17, which is safe, but one of seven to nine lands in lava at 18
    // to 20. The outcome depends on the unknown range, so the player decides: n calls the blink
    // off and y lets it go ahead.
    lava(18, 3); // past six safe cells
    level.script({keyEvent('n')});
    EXPECT_TRUE(cancels(0)) << "declined";
    EXPECT_TRUE(screenShowedWhileWaiting("Blink across lava with"));
    level.script({keyEvent('y')});
    EXPECT_FALSE(cancels(0)) << "confirmed";
}

TEST_F(BlinkTest, EachCellOfTheLineIsJudgedByItsOwnFlags) {
    // The line ends on water, which puts out fire: the lava before it still burns.
    lava(12, 8);
    for (int16_t x = 20; x < 41; x++) {
        setTile(x, 12, LAYER_LIQUID, TILE_DEEP_WATER);
    }
    level.script({keyEvent('n')});
    EXPECT_TRUE(cancels(0));
    EXPECT_TRUE(screenShowedWhileWaiting("Blink across lava with"));
}

TEST_F(BlinkTest, WithUnknownRangeSafeGroundGoesAhead) {
    level.script({});
    EXPECT_FALSE(cancels(0));
    EXPECT_EQ(fakeConsoleEventRequests(), 0) << "no question";
}

} // namespace
