// The player's status tick, hunger, the periodic horde, the health and poison alerts, and the
// experience allies gain from exploration.
#include <gtest/gtest.h>

#include "Items.h"
#include "Monsters.h"
#include "Time.h"
#include "support/TurnFixture.h"
#include "support/TurnLog.h"

namespace {

// The player stands at (12,6) on a bare floor of ten by three cells. Flashed alerts go to turnLog
// instead of the screen and updateVision does nothing, so each test sees just the counters,
// messages and alerts that its own calls cause. SetUp can also be called again inside a test to
// start a table row afresh.
class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(10, 5, {"..........", "..........", ".........."});
        game.placePlayer(12, 6);
        turnLog.clear();
        turnCalls.flashMessage = loggingTurnCallees().flashMessage;
        turnCalls.updateVision = [](bool) {};
        scriptAcknowledgments(20);
    }
    turnFixture game;
};

TEST_F(StatusTest, CarryingTheAmuletSlowsHungerToAboutOneTickInFive) {
    // Without the amulet each tick costs one point for certain, so no random number is drawn.
    EXPECT_EQ(drawsOf([] { decrementPlayerStatus(); }), 0u);
    EXPECT_EQ(player.status[STATUS_NUTRITION], 2149);

    game.addToPack(AMULET);
    player.status[STATUS_NUTRITION] = 2000;
    EXPECT_EQ(drawsOf([] {
                  for (int tick = 0; tick < 1000; tick++) {
                      decrementPlayerStatus();
                  }
              }),
              1000u)
        << "one draw every tick";
    // One tick in five over 1000 ticks is a loss of about 200, and the band allows 40 either way.
    // Starting from 2000 keeps the value far above the first hunger threshold, where an extra
    // point would be lost.
    EXPECT_GE(2000 - player.status[STATUS_NUTRITION], 160);
    EXPECT_LE(2000 - player.status[STATUS_NUTRITION], 240);

    player.status[STATUS_NUTRITION] = 0;
    EXPECT_EQ(drawsOf([] { decrementPlayerStatus(); }), 0u) << "nothing left to lose";
}

// Each row starts one above a threshold and ends one below it. The tick takes 351 to 350, and
// meeting the threshold takes one more point, to 349. A later tick therefore cannot find the same
// value and repeat the message, even with the amulet, when many ticks cost nothing.
TEST_F(StatusTest, HungerMessagesComeAtTheirThresholds) {
    const struct {
        int16_t nutrition;
        bool food;
        int16_t after;
        const char *text;
    } cases[] = {
        {351, false, 349, "you are hungry and have no food."},
        {351, true, 349, "you are hungry."},
        {151, true, 149, "you feel weak with hunger."},
        {51, false, 49, "you feel faint with hunger and have no food."},
        {2, false, 0, "you are starving to death!"},
    };
    for (const auto &c : cases) {
        StatusTest::SetUp();
        item *food = c.food ? game.addToPack(FOOD, FOOD_RATION) : nullptr;
        player.status[STATUS_NUTRITION] = c.nutrition;
        decrementPlayerStatus();
        EXPECT_EQ(player.status[STATUS_NUTRITION], c.after) << c.nutrition;
        EXPECT_EQ(lastMessage(), c.text) << c.nutrition;
        // The ration is taken out by hand so that a later row without food, such as the one at 51,
        // does not find it in the pack.
        if (food) {
            removeItemFromChain(food, packItems);
            delete food;
        }
    }
}

TEST_F(StatusTest, AStarvingPlayerEatsWhatThePackHolds) {
    game.addToPack(FOOD, FOOD_MANGO);
    // One tick from 2 reaches 1, where starving begins, and with food in the pack that makes the
    // player eat.
    player.status[STATUS_NUTRITION] = 2;
    decrementPlayerStatus();
    const std::vector<std::string> said = allMessages();
    // All messages are searched, not just the last, so that other lines put up by the meal do not
    // matter.
    EXPECT_NE(
        std::find(said.begin(), said.end(), "unable to control your hunger, you eat a mango."),
        said.end());
}

TEST_F(StatusTest, StarvationIsAnnouncedOnce) {
    player.status[STATUS_NUTRITION] = 2;
    decrementPlayerStatus();
    EXPECT_EQ(player.status[STATUS_NUTRITION], 0) << "1 is where starving begins";
    // The second tick starts from 0 and must not announce starvation again.
    decrementPlayerStatus();
    const std::vector<std::string> said = allMessages();
    EXPECT_EQ(std::count(said.begin(), said.end(), "you are starving to death!"), 1);
}

TEST_F(StatusTest, AParalysedPlayerDoesNotGetHungry) {
    player.status[STATUS_PARALYZED] = 5;
    // An ordinary tick from 351 would end at 349 with a hunger message, so an unchanged 351 shows
    // that hunger was skipped altogether, while the paralysis itself still counts down.
    player.status[STATUS_NUTRITION] = 351;
    decrementPlayerStatus();
    EXPECT_EQ(player.status[STATUS_NUTRITION], 351);
    EXPECT_EQ(player.status[STATUS_PARALYZED], 4);
}

TEST_F(StatusTest, StatusesThatRunOutSaySo) {
    const struct {
        int16_t status;
        const char *text;
    } cases[] = {
        {STATUS_TELEPATHIC, "your preternatural mental sensitivity fades."},
        {STATUS_HALLUCINATING, "your hallucinations fade."},
        {STATUS_LEVITATING, "you are no longer levitating."},
        {STATUS_CONFUSED, "you no longer feel confused."},
        {STATUS_NAUSEOUS, "you feel less nauseous."},
        {STATUS_PARALYZED, "you can move again."},
        {STATUS_HASTED, "your supernatural speed fades."},
        {STATUS_SLOWED, "your normal speed resumes."},
        {STATUS_WEAKENED, "strength returns to your muscles as the weakening toxin wears off."},
        {STATUS_IMMUNE_TO_FIRE, "you no longer feel immune to fire."},
        {STATUS_INVISIBLE, "you are no longer invisible."},
    };
    // Each status starts at 2, so that the first tick, to 1, proves the message does not come
    // early and the second, to 0, brings it. The player is not reset between rows; the first check
    // also relies on no two neighbouring rows sharing a text.
    for (const auto &c : cases) {
        player.status[c.status] = 2;
        decrementPlayerStatus();
        EXPECT_EQ(player.status[c.status], 1);
        EXPECT_NE(lastMessage(), c.text);
        decrementPlayerStatus();
        EXPECT_EQ(player.status[c.status], 0);
        EXPECT_EQ(lastMessage(), c.text);
    }
}

TEST_F(StatusTest, TheEndOfHasteRestoresSpeedAndTheEnvironmentClock) {
    // A status of 1 runs out within a single tick, so the effects of its end can be read straight
    // after the call.
    player.status[STATUS_HASTED] = 1;
    player.moveTicks = 50;
    player.attackTicks = 50;
    player.ticksToNextTurn = 30;
    decrementPlayerStatus();
    EXPECT_EQ(player.moveTicks, 100);
    EXPECT_EQ(player.attackTicks, 100);
    // The environment's clock takes over the 30 ticks left until the player's next turn.
    EXPECT_EQ(tavrin.ticksUntilEnvironmentUpdate, 30);

    player.status[STATUS_WEAKENED] = 1;
    player.weakness = 3;
    decrementPlayerStatus();
    // The end of the weakness status clears the amount of weakness as well, all 3 points at once.
    EXPECT_EQ(player.weakness, 0);
}

TEST_F(StatusTest, TheSilentCountersAndTheShield) {
    player.status[STATUS_STUCK] = 4;
    decrementPlayerStatus();
    // Being stuck is not counted down: without something entangling in the cell it drops from 4 to
    // 0 in one tick.
    EXPECT_EQ(player.status[STATUS_STUCK], 0) << "no web holds the player";
    // Tile 140 is an entangling one, so the same status now stays as it is.
    setTile(12, 6, LAYER_SURFACE, 140);
    player.status[STATUS_STUCK] = 4;
    decrementPlayerStatus();
    EXPECT_EQ(player.status[STATUS_STUCK], 4) << "held, and stuck does not count down";

    for (int16_t status : {STATUS_BLAST_COOLDOWN, STATUS_DISCORDANT, STATUS_NOISY}) {
        player.status[status] = 3;
    }
    decrementPlayerStatus();
    for (int16_t status : {STATUS_BLAST_COOLDOWN, STATUS_DISCORDANT, STATUS_NOISY}) {
        EXPECT_EQ(player.status[status], 2) << status;
    }

    // With a maximum of 200 the shield loses 10 a tick, from 100 to 90.
    player.status[STATUS_SHIELDED] = 100;
    player.statusMax[STATUS_SHIELDED] = 200;
    decrementPlayerStatus();
    EXPECT_EQ(player.status[STATUS_SHIELDED], 90);
    // A loss of 10 from 5 stops at 0 instead of going negative, and the spent shield's maximum is
    // cleared with it.
    player.status[STATUS_SHIELDED] = 5;
    decrementPlayerStatus();
    EXPECT_EQ(player.status[STATUS_SHIELDED], 0);
    EXPECT_EQ(player.statusMax[STATUS_SHIELDED], 0);
}

TEST_F(StatusTest, APeriodicHordeResetsItsCountdown) {
    // A countdown of 1 is still running, so this tick draws nothing. At 0 the horde is due, and a
    // new countdown is set within 25 of 150.
    tavrin.turnsUntilPeriodicHorde = 1;
    EXPECT_EQ(drawsOf([] { decrementPlayerStatus(); }), 0u);
    tavrin.turnsUntilPeriodicHorde = 0;
    decrementPlayerStatus();
    EXPECT_GE(tavrin.turnsUntilPeriodicHorde, 125);
    EXPECT_LE(tavrin.turnsUntilPeriodicHorde, 175);
    // The kind and number of arrivals depend on the draws, so the loop empties whatever is there,
    // none included. Each creature is unlinked before it is freed, since the loop reads the list
    // again.
    while (creature *arrived = firstCreature(monsters)) { // whatever horde came
        removeCreature(monsters, arrived);
        freeCreature(arrived);
    }
}

// Health is measured against a maximum of 30. A fall from 15 to 11 ends at 36%, below 40; a fall
// to 1 ends at 3%, below 5. When several thresholds are passed at once, the lowest one is flashed
// and the others are left out. A fall to 14 passes none, and a rise is silent however far it goes.
TEST_F(StatusTest, HealthAlertsFlashTheFirstThresholdCrossed) {
    const struct {
        int16_t before;
        int16_t now;
        const char *alert;
    } cases[] = {
        {15, 2, "flash <10% health "}, // 50% to 6%: 5 is not crossed, 10 is the first that is
        {15, 11, "flash <40% health "},
        {15, 1, "flash <5% health "},
        {15, 14, nullptr},
        {6, 20, nullptr},
    };
    for (const auto &c : cases) {
        turnLog.clear();
        player.turnStartHealth = c.before;
        player.health = c.now;
        tavrin.lastPoisonAlertPercent = 0;
        handleHealthAlerts();
        if (c.alert) {
            EXPECT_EQ(turnLog, (std::vector<std::string>{c.alert})) << c.before << " " << c.now;
        } else {
            EXPECT_TRUE(turnLog.empty()) << c.before << " " << c.now;
        }
    }
}

// The share is the damage still to come over current health: 18 turns at 1 a turn against 30 is
// 60%. An alert needs a threshold that lies above the last share and below the new one, so a move
// from 60 to 93 flashes the one for 90, while a drop from 95 to 60 flashes nothing.
TEST_F(StatusTest, PoisonAlertsFollowTheShareOfHealthItWillTake) {
    const struct {
        int16_t poisoned;
        int16_t lastPercent;
        const char *alert;
    } cases[] = {
        {30, 0, "flash Fatally poisoned "}, // all 30 hit points
        {18, 0, "flash >50% poisoned "},    // 60%
        {15, 0, nullptr},                   // exactly 50%
        {28, 60, "flash >90% poisoned "},
        {18, 95, nullptr},
    };
    for (const auto &c : cases) {
        turnLog.clear();
        player.health = 30;
        // Health equal to its value at the start of the turn keeps health alerts out of the log.
        player.turnStartHealth = 30;
        player.status[STATUS_POISONED] = c.poisoned;
        player.poisonPerTurn = 1;
        tavrin.lastPoisonAlertPercent = c.lastPercent;
        handleHealthAlerts();
        if (c.alert) {
            EXPECT_EQ(turnLog, (std::vector<std::string>{c.alert})) << c.poisoned;
        } else {
            EXPECT_TRUE(turnLog.empty()) << c.poisoned;
        }
        // The stored share is updated even when nothing flashes. If it stayed at 95 after a drop
        // to 60, poison climbing past 90 again would give no alert.
        EXPECT_EQ(tavrin.lastPoisonAlertPercent, c.poisoned * 100 / 30) << "it falls too";
    }

    player.health = 0; // a player at no health who has not died yet
    player.status[STATUS_POISONED] = 1;
    tavrin.lastPoisonAlertPercent = 0;
    // With health at 0 the share cannot be found by dividing by health, yet it must still count as
    // fatal, at 100 or more.
    handleHealthAlerts();
    EXPECT_GE(tavrin.lastPoisonAlertPercent, 100);

    player.typeData.maxHealth = 0; // no health to measure against
    player.health = 5;
    player.turnStartHealth = 10;
    // There is nothing to compare here: the call only has to return although the maximum it would
    // divide by is 0.
    handleHealthAlerts();
}

// The replacement callback captures nothing, so it hands its arguments to the test through this
// variable.
std::vector<int> flashedAt;

TEST_F(StatusTest, AnAlertIsCentredOverTheCreatureAndKeptOnScreen) {
    turnCalls.flashMessage = [](const char *, int16_t x, int16_t y, int16_t duration, const color *,
                                const color *) {
        flashedAt = {x, y, duration};
    };
    // The results fit a map drawn from screen column 21 and row 3. The ten letters start half
    // their width to the left, so column 5 gives 5 + 21 - 5 = 21, and row 20 gives 20 + 3 - 2 =
    // 21. Column 78 would give 94, which is moved back to 90 so that the text ends within 100
    // columns. Playback shortens the time shown from 1000 to 100.
    const struct {
        int16_t x, y;
        bool playback;
        std::vector<int> flashed;
    } cases[] = {
        {5, 20, false, {21, 21, 1000}}, // lower half: two rows above its screen row
        {30, 3, true, {46, 8, 100}},    // upper half: two rows below
        {78, 3, false, {90, 8, 1000}},  // moved left to end at the screen's edge
    };
    for (const auto &c : cases) {
        player.location = {c.x, c.y};
        tavrin.inPlayback = c.playback;
        // Both flags start at the opposite of what is expected, so the flash itself must stop the
        // autopilot and mark the disturbance.
        tavrin.autopilotActive = true;
        tavrin.disturbed = false;
        flashCreatureAlert(&player, "0123456789", &yellow, &darkGreen);
        EXPECT_EQ(flashedAt, c.flashed) << c.x << "," << c.y;
        EXPECT_TRUE(tavrin.disturbed);
        EXPECT_FALSE(tavrin.autopilotActive);
    }
    tavrin.inPlayback = false;
}

TEST_F(StatusTest, AlliesLearnFromExplorationUntilTheyBond) {
    creature *ally = game.addMonster(14, 7, MONSTER_MONKEY);
    ally->state = STATE_ALLY;
    ally->spawnDepth = 5;
    tavrin.currentDepth = 4;
    addXPXPToAlly(100, ally);
    EXPECT_EQ(ally->xpxp, 0) << "made deeper than the player stands";
    tavrin.currentDepth = 27;
    addXPXPToAlly(100, ally);
    EXPECT_EQ(ally->xpxp, 0) << "below the amulet's depth";

    // Standing at the ally's own spawn depth is enough for it to learn. 1399 is one short of the
    // bond, and the next single point completes it.
    tavrin.currentDepth = 5;
    addXPXPToAlly(1399, ally);
    EXPECT_EQ(ally->xpxp, 1399);
    EXPECT_FALSE(ally->bookkeepingFlags & MARK_TELEPATHIC_BOND);
    addXPXPToAlly(1, ally);
    EXPECT_TRUE(ally->bookkeepingFlags & MARK_TELEPATHIC_BOND);
    EXPECT_EQ(lastMessage(), "you have developed a telepathic bond with your monkey.");
    addXPXPToAlly(100, ally);
    EXPECT_EQ(ally->xpxp, 1400) << "a bonded ally learns no more";

    creature *enemy = game.addMonster(15, 7, MONSTER_MONKEY);
    addXPXPToAlly(100, enemy);
    EXPECT_EQ(enemy->xpxp, 0);
}

// The bond stops `xpxp` at 1400; the Companion feat counts every share an ally gets, before the
// bond and after it, up to the largest value the counter holds.
TEST_F(StatusTest, TheCompanionFeatCountsExplorationPastTheBond) {
    constexpr int FEAT_COMPANION = 4;
    // The feat is addressed by its index, so a changed order in the table must stop the test here,
    // before it checks some other feat.
    ASSERT_STREQ(featTable[FEAT_COMPANION].name, "Companion");
    creature *ally = game.addMonster(14, 7, MONSTER_MONKEY);
    ally->state = STATE_ALLY;
    ally->spawnDepth = 1;
    tavrin.currentDepth = 3;
    tavrin.featStatus[FEAT_COMPANION] = false;
    addXPXPToAlly(1400, ally);
    ASSERT_TRUE(ally->bookkeepingFlags & MARK_TELEPATHIC_BOND);
    // The count goes from 1400 by 28 x 1000 to 29400; the next 600 make exactly 30000, and one
    // more point earns the feat.
    for (int share = 0; share < 28; share++) {
        addXPXPToAlly(1000, ally);
    }
    EXPECT_EQ(ally->xpxp, 1400);
    EXPECT_EQ(ally->companionXpxp, 29400);
    EXPECT_FALSE(tavrin.featStatus[FEAT_COMPANION]);
    addXPXPToAlly(600, ally);
    EXPECT_FALSE(tavrin.featStatus[FEAT_COMPANION]) << "30000 is not above 30000";
    addXPXPToAlly(1, ally);
    EXPECT_TRUE(tavrin.featStatus[FEAT_COMPANION]);
    // 30001 + 32767 does not fit in 16 bits, so the counter has to stop at the largest value and
    // not wrap to a negative one.
    addXPXPToAlly(INT16_MAX, ally);
    EXPECT_EQ(ally->companionXpxp, INT16_MAX) << "it saturates";

    creature *enemy = game.addMonster(15, 7, MONSTER_MONKEY);
    addXPXPToAlly(100, enemy);
    EXPECT_EQ(enemy->companionXpxp, 0);
    tavrin.featStatus[FEAT_COMPANION] = false;
}

TEST_F(StatusTest, TheTurnsExplorationIsSharedWithAlliesHereAndOnTheirWay) {
    levelRecord *records = game.levelRecords();
    tavrin.currentDepth = 5;
    creature *here = game.addMonster(14, 7, MONSTER_MONKEY);
    // These two creatures live on the stack, so they must be unlinked from the level lists before
    // the test returns, or the lists would point at dead objects.
    creature follower{};
    follower.typeData = monsterCatalog[MONSTER_MONKEY];
    creature below{};
    below.typeData = monsterCatalog[MONSTER_MONKEY];
    for (creature *ally : {here, &follower, &below}) {
        ally->state = STATE_ALLY;
        ally->spawnDepth = 1;
    }
    prependCreature(&records[3].storedMonsters, &follower); // depth 4, above
    prependCreature(&records[5].storedMonsters, &below);    // depth 6, below
    // The gain is not divided: each of the three allies gets the full 12. The total is then set to
    // 0 so that the next turn does not pay it out again.
    tavrin.xpxpGainedThisTurn = 12;
    handleXPXP();
    EXPECT_EQ(here->xpxp, 12);
    EXPECT_EQ(follower.xpxp, 12);
    EXPECT_EQ(below.xpxp, 12);
    EXPECT_EQ(tavrin.xpxpGainedThisTurn, 0);
    removeCreature(&records[3].storedMonsters, &follower);
    removeCreature(&records[5].storedMonsters, &below);
}

} // namespace
