// Resting until better and the detailed search: how long a rest lasts and what stops it, the
// strength of each search of the five and the long search that runs all five.
#include <gtest/gtest.h>

#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Monsters.h"
#include "Time.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Runs autoRest, manualSearch and searchUntilDone in a small room with the player at (11, 12) and
// counts the turns they take. Events are injected from outside: a hook called with the turn number
// changes the world at a chosen turn, and scripted console pauses stand in for key presses. The
// derived search fixture also replaces the search call, so its tests see the strength requested
// and not what a search would find. The turn counter, the player's status and the disturbed flag
// are shared state that the tests read afterwards.
class RestTest : public ::testing::Test {
protected:
    RestTest() {
        level.smallRoom();
        pmap[11][12].cellFlags |= CELL_SEARCHED_FROM; // no passive search from the player's cell
        // Installs the hook with nothing to call; a test that needs an event installs its own over
        // it before resting.
        keepVisionAndCallEachTurn(nullptr);
        tavrin.turnsUntilPeriodicHorde = 10000; // no wandering horde comes to disturb a rest
    }

    playFixture level;
};

TEST_F(RestTest, WithNothingToRecoverFromTheRestLastsAHundredTurns) {
    autoRest();
    EXPECT_EQ(tavrin.playerTurnCount, 100u);
    EXPECT_FALSE(tavrin.automatedActionRunning);
    EXPECT_TRUE(player.location == (position{11, 12}));
}

TEST_F(RestTest, AKeyStopsTheRestAfterTheTurnItArrivedIn) {
    // The key comes at the third pause, and that turn still counts, so the rest ends at 3 and not
    // 2.
    scriptFakeConsolePauses({false, false, true});
    autoRest();
    EXPECT_EQ(tavrin.playerTurnCount, 3u);
}

TEST_F(RestTest, AMonsterComingIntoViewStopsTheRest) {
    keepVisionAndCallEachTurn([this](uint32_t turn) {
        if (turn == 5) {
            // The monster appears in the player's own row, six columns to the east.
            level.addMonster(17, 12);
        }
    });
    autoRest();
    EXPECT_EQ(tavrin.playerTurnCount, 5u);
}

TEST_F(RestTest, FireSpreadingNextToThePlayerStopsTheRest) {
    // Asks for a burning tile that does not block movement; 0 means none was found, which the
    // assertion rules out.
    const int32_t fire = tileWith(TERRAIN_FIRE, 0, TERRAIN_BLOCKS_MOVEMENT);
    ASSERT_NE(fire, 0);
    keepVisionAndCallEachTurn([fire](uint32_t turn) {
        if (turn == 7) {
            setTile(12, 12, LAYER_SURFACE, fire);
        }
    });
    autoRest();
    EXPECT_EQ(tavrin.playerTurnCount, 7u);
}

TEST_F(RestTest, LavaAlreadyNextToThePlayerDoesNotStopIt) {
    // The lava lies directly north of the player before the rest begins. Unlike the fire above, it
    // does not arrive during the rest, so the full hundred turns pass.
    drawMap(11, 11, {"^"});
    autoRest();
    EXPECT_EQ(tavrin.playerTurnCount, 100u);
}

// Poison keeps the player resting at full health until it wears off, and never longer than 300
// turns. The hook keeps the health full, so only the poison counts; the warnings about poison
// are left out, since they disturb the player.
TEST_F(RestTest, APoisonedPlayerRestsUntilThePoisonIsGoneAtMostThreeHundredTurns) {
    turnCalls.handleHealthAlerts = [] {};
    struct poisonCase {
        int16_t poison;
        uint32_t turns;
    };
    for (const poisonCase c : {poisonCase{12, 12}, poisonCase{1000, 300}}) {
        // The counter runs on from one rest to the next, so each case starts it at zero.
        tavrin.playerTurnCount = 0;
        player.status[STATUS_POISONED] = c.poison;
        player.statusMax[STATUS_POISONED] = c.poison;
        player.poisonPerTurn = 1;
        keepVisionAndCallEachTurn([](uint32_t) { player.health = player.typeData.maxHealth; });
        autoRest();
        EXPECT_EQ(tavrin.playerTurnCount, c.turns) << "poison " << c.poison;
    }
}

TEST_F(RestTest, AWoundedPlayerRestsUntilHealed) {
    player.health = (int16_t)(player.typeData.maxHealth - 1);
    keepVisionAndCallEachTurn([](uint32_t turn) {
        // Overwrites any natural healing: the player stays one point short through turn 8 and is
        // whole at turn 9, which must be the last turn.
        player.health = (int16_t)(player.typeData.maxHealth - (turn < 9 ? 1 : 0));
    });
    autoRest();
    EXPECT_EQ(tavrin.playerTurnCount, 9u);
}

// The strength asked of each search.
std::vector<int16_t> searchStrengths;

class DetailedSearchTest : public RestTest {
protected:
    // The list is at file scope, where a lambda without captures can reach it, and it outlives
    // each test, so it is emptied here.
    DetailedSearchTest() {
        searchStrengths.clear();
        turnCalls.search = [](int16_t strength) {
            searchStrengths.push_back(strength);
            return false;
        };
    }
};

// Awareness changes the ordinary searches, but the fifth never falls below 160: with 40 the others
// rise to 70 and the fifth stays at 160, while with 140 all reach 170 and the fifth is no longer
// special.
TEST_F(DetailedSearchTest, TheFifthSearchInARowIsTheStrongest) {
    struct strengthCase {
        int16_t awareness;
        std::vector<int16_t> strengths;
    };
    const strengthCase cases[] = {
        {0, {60, 60, 60, 60, 160, 60}},
        {40, {70, 70, 70, 70, 160, 70}},
        {-10, {30, 30, 30, 30, 160, 30}},
        {140, {170, 170, 170, 170, 170, 170}},
    };
    for (const strengthCase &c : cases) {
        searchStrengths.clear();
        // A count left from the previous case would bring the strong search too early.
        player.status[STATUS_SEARCHING] = 0;
        tavrin.awarenessRingBonus = c.awareness;
        for (int i = 0; i < 6; i++) {
            manualSearch();
            // The fifth call completes the set and returns the count to 0, so the sixth is an
            // ordinary search again.
            if (i == 4) {
                EXPECT_EQ(newestMessage(), "you finish your detailed search of the area.");
                EXPECT_EQ(player.status[STATUS_SEARCHING], 0);
            }
        }
        EXPECT_EQ(searchStrengths, c.strengths) << "awareness " << c.awareness;
        EXPECT_EQ(player.statusMax[STATUS_SEARCHING], 5);
    }
}

TEST_F(DetailedSearchTest, ATurnWithoutSearchingStartsTheFiveAgain) {
    manualSearch();
    manualSearch();
    // Passes one turn of 100 ticks without a search, which must clear the count of two.
    player.ticksToNextTurn = 100;
    playerTurnEnded();
    EXPECT_EQ(player.status[STATUS_SEARCHING], 0);
    for (int i = 0; i < 4; i++) {
        manualSearch();
    }
    // Had the count survived, the third search after the break would have been the fifth and asked
    // for 160.
    EXPECT_EQ(searchStrengths, (std::vector<int16_t>{60, 60, 60, 60, 60, 60}));
}

TEST_F(DetailedSearchTest, TheLongSearchRunsAllFiveAndStops) {
    searchUntilDone();
    EXPECT_EQ(searchStrengths, (std::vector<int16_t>{60, 60, 60, 60, 160}));
    EXPECT_EQ(tavrin.playerTurnCount, 5u);
    EXPECT_FALSE(tavrin.automatedActionRunning);
    for (int pause : fakeConsolePauses()) {
        EXPECT_EQ(pause, 80);
    }
}

TEST_F(DetailedSearchTest, AKeyStopsTheLongSearch) {
    // The key comes at the second pause, after the second search has been made, so two strengths
    // are recorded and the remaining three searches are dropped.
    scriptFakeConsolePauses({false, true});
    searchUntilDone();
    EXPECT_EQ(searchStrengths.size(), 2u);
    EXPECT_TRUE(tavrin.disturbed);
}

} // namespace
