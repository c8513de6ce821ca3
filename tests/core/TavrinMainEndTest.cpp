// The end of a game: the death and quit texts and scores, the end screens' waits, the offer to
// the high-score table, the recording's name, what the console is told, wizard mode, playback,
// the two victories and easy mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IO.h"
#include "Items.h"
#include "Platform.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "support/GameFixture.h"
#include "support/ItemFixture.h"
#include "support/PlayFixture.h"

namespace {

// The seed appears as a literal in the expected recording names ("#4242 ..."), so changing it
// means changing those strings too.
constexpr uint64_t SEED = 4242;

// Each test gets a fresh game on depth 3 with 120 gold, which is where "on depth 3" and the score
// of 120 in the expectations come from. Tests that need another depth or purse overwrite these
// values before ending the game.
class GameEndTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the game
    // that uses it and lasts for the whole test, even when a test starts a second game.
    scratchDirectory scratch;

    void SetUp() override {
        startTestGame(SEED);
        // Depth and gold are set after the game has started, so that starting it cannot overwrite
        // them.
        tavrin.currentDepth = 3;
        tavrin.gold = 120;
    }
    void TearDown() override { freeEverything(); }

    static void carry(uint16_t category, int16_t kind, int16_t quantity = 1) {
        addItemToPack(itemFixture::make(category, kind, quantity));
    }
    // With custom false, killedBy is a bare monster name that gets "Killed by a" or "Killed by an"
    // in front. With custom true it is the whole phrase, as in "Starved to death", and only the
    // depth is added.
    static gameEndSummary summary(const char *killedBy, bool custom = false) {
        gameEndSummary result;
        gameOverSummary(&result, killedBy, custom);
        return result;
    }
    // The table is read as a fixed array of HIGH_SCORE_COUNT entries, and those with a score of
    // zero or less count as empty slots. A game that ended with a score of 0 would therefore not
    // show up here, so a test that expects no stored score needs a game that would have earned
    // one.
    static std::vector<highScoreEntry> storedScores() {
        highScoreEntry list[HIGH_SCORE_COUNT];
        getHighScoresList(list);
        std::vector<highScoreEntry> stored;
        for (const highScoreEntry &entry : list) {
            if (entry.score > 0) {
                stored.push_back(entry);
            }
        }
        return stored;
    }
};

TEST_F(GameEndTest, DeathTextsAndScores) {
    // Easy mode keeps a tenth of the gold, rounded down: 120 becomes 12 and 9 becomes 0. The
    // screen line names the reduced amount and drops the gold clause when it is 0. The description
    // never mentions gold, and the amulet changes the screen line but not the score of a death.
    const struct {
        const char *what;
        const char *killedBy;
        bool custom;
        bool easy;
        int32_t gold;
        bool amulet;
        int32_t score;
        const char *description;
        const char *screenLine;
    } cases[] = {
        {"an ogre", "ogre", false, false, 120, false, 120, "Killed by an ogre on depth 3.",
         "Killed by an ogre on depth 3 with 120 gold."},
        {"easy mode", "ogre", false, true, 120, false, 12, "Killed by an ogre on depth 3.",
         "Killed by an ogre on depth 3 with 12 gold."},
        {"easy with 9 gold", "ogre", false, true, 9, false, 0, "Killed by an ogre on depth 3.",
         "Killed by an ogre on depth 3."},
        {"a goblin", "goblin", false, false, 0, false, 0, "Killed by a goblin on depth 3.",
         "Killed by a goblin on depth 3."},
        {"a cause", "Starved to death", true, false, 7, false, 7, "Starved to death on depth 3.",
         "Starved to death on depth 3 with 7 gold."},
        // The amulet stays in the pack from here on.
        {"the amulet", "ogre", false, false, 120, true, 120, "Killed by an ogre on depth 3.",
         "Killed by an ogre on depth 3 with 120 gold, amulet in hand."},
    };
    for (const auto &c : cases) {
        tavrin.easyMode = c.easy;
        tavrin.gold = c.gold;
        if (c.amulet) {
            carry(AMULET, 0);
        }
        const gameEndSummary s = summary(c.killedBy, c.custom);
        EXPECT_EQ(s.score, c.score) << c.what;
        EXPECT_STREQ(s.description, c.description) << c.what;
        EXPECT_STREQ(s.screenLine, c.screenLine) << c.what;
    }
}

TEST_F(GameEndTest, ALongCauseStillFitsTheTableWithItsFullStop) {
    // The cause alone is longer than the 79 characters allowed, so the text has to be cut, and the
    // cut must still leave the full stop as the last character, at index 78.
    const std::string cause(200, 'x');
    const gameEndSummary s = summary(cause.c_str(), true);
    EXPECT_EQ(strlen(s.description), 79u);
    EXPECT_EQ(s.description[78], '.');
    // Only the size of its description field is used, so the entry is left unfilled. One byte of
    // that size is kept for the terminating zero.
    highScoreEntry entry;
    EXPECT_LE(strlen(s.description), sizeof(entry.description) - 1);
}

TEST_F(GameEndTest, ADeathIsShownScoredNamedAndTold) {
    // Another key does not end the last look; space does.
    scriptFakeConsole(
        {keyEvent('x'), keyEvent(' '), keyEvent(' '), keyEvent(' '), keyEvent(KEY_RETURN)});
    scriptFakeConsolePauses(std::vector<bool>(1000, false)); // the fade runs its course
    gameOver("ogre", false);
    // The prompt is up for at least two requests: the one answered by 'x', which does not end the
    // wait, and the one answered by the space.
    EXPECT_GE(requestsShowing("You die... (press 'i' to view your inventory)"), 2);
    EXPECT_TRUE(screenShowedWhileWaiting("--MORE--"));
    EXPECT_TRUE(screenShowedWhileWaiting("Killed by an ogre on depth 3 with 120 gold."));
    EXPECT_TRUE(screenShowedWhileWaiting("-- HIGH SCORES --"));
    EXPECT_EQ(player.health, 0);
    EXPECT_TRUE(tavrin.gameEnded);
    EXPECT_FALSE(tavrin.gameRunning);

    const std::vector<highScoreEntry> scores = storedScores();
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].score, 120);
    EXPECT_STREQ(scores[0].description, "Killed by an ogre on depth 3.");

    // The recording is renamed from the seed and the way the game ended, and the same name is
    // passed to the console as text2 below.
    EXPECT_STREQ(currentFilePath, "#4242 Died at depth 3.varnokrec");
    EXPECT_TRUE(fileExists(currentFilePath));
    ASSERT_EQ(fakeConsoleNotifications().size(), 1u);
    const fakeNotification &told = fakeConsoleNotifications()[0];
    EXPECT_EQ(told.id, GAME_EVENT_DIED);
    EXPECT_EQ(told.data1, 120);
    EXPECT_EQ(told.text1, "Killed by an ogre on depth 3.");
    EXPECT_EQ(told.text2, "#4242 Died at depth 3.varnokrec");
    // All five scripted keys must have been used, so an end screen that stopped waiting for its
    // key would fail here.
    EXPECT_EQ(fakeConsoleEventsLeft(), 0);

    gameOver("goblin", false); // a second death in the same turn does nothing
    EXPECT_EQ(fakeConsoleNotifications().size(), 1u);
}

TEST_F(GameEndTest, AWizardGetsBetterAndPlaysOn) {
    tavrin.wizardMode = true;
    // Health and nutrition start almost empty, so that the refill done by the recovery can be
    // seen.
    player.health = 1;
    player.status[STATUS_NUTRITION] = 3;
    scriptFakeConsole({keyEvent(' ')});
    gameOver("ogre", false);
    EXPECT_EQ(newestMessage(), "...but then you get better.");
    EXPECT_EQ(player.health, player.typeData.maxHealth);
    EXPECT_EQ(player.status[STATUS_NUTRITION], 2150);
    EXPECT_FALSE(player.bookkeepingFlags & MARK_DYING);
    EXPECT_TRUE(tavrin.gameRunning);
    EXPECT_FALSE(tavrin.gameEnded);
    EXPECT_TRUE(storedScores().empty());
    EXPECT_TRUE(fakeConsoleNotifications().empty());
}

TEST_F(GameEndTest, AWizardsQuitIsScoredOutsidePlayback) {
    tavrin.wizardMode = true;
    // This flag sets the case apart from the wizard's death above: a wizard who quits really ends
    // the game, is scored, and gets "(wizard)" in the recording's name.
    tavrin.playerQuit = true;
    scriptFakeConsole({keyEvent(' '), keyEvent(KEY_RETURN)});
    gameOver("Quit", true);
    EXPECT_TRUE(tavrin.gameEnded);
    const std::vector<highScoreEntry> scores = storedScores();
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_STREQ(scores[0].description, "Quit on depth 3.");
    EXPECT_STREQ(currentFilePath, "#4242 Quit at depth 3 (wizard).varnokrec");
    ASSERT_EQ(fakeConsoleNotifications().size(), 1u);
    EXPECT_EQ(fakeConsoleNotifications()[0].id, GAME_EVENT_QUIT);
}

TEST_F(GameEndTest, APlayedBackDeathIsShownButNotScored) {
    tavrin.inPlayback = true;
    scriptFakeConsole({keyEvent(' ')});
    scriptFakeConsolePauses(std::vector<bool>(1000, false));
    gameOver("ogre", false);
    EXPECT_TRUE(screenShowedWhileWaiting("You die..."));
    EXPECT_TRUE(tavrin.inPlayback);
    EXPECT_TRUE(tavrin.gameEnded);
    // The game still holds 120 gold, so a score stored by mistake would be seen here.
    EXPECT_TRUE(storedScores().empty());
    EXPECT_STREQ(currentFilePath, "TestGame.varnoksave") << "a played file keeps its name";
    ASSERT_EQ(fakeConsoleNotifications().size(), 1u);
    const fakeNotification &told = fakeConsoleNotifications()[0];
    EXPECT_EQ(told.id, GAME_EVENT_RECORDING_ENDED);
    // The console gets 0 and fixed texts in playback, not the score and description of the death
    // being shown.
    EXPECT_EQ(told.data1, 0);
    EXPECT_EQ(told.text1, "recording ended");
    EXPECT_EQ(told.text2, "none");
}

TEST_F(GameEndTest, APlayedBackQuitSaysSo) {
    tavrin.inPlayback = true;
    tavrin.playerQuit = true;
    scriptFakeConsole({keyEvent(' ')});
    gameOver("Quit", true);
    EXPECT_TRUE(screenShowedWhileWaiting("(The player quit at this point.)"));
    EXPECT_TRUE(storedScores().empty());
    // The size is not checked first, so at(0) is used: it throws on an empty list and fails the
    // test, where an index would be undefined.
    EXPECT_EQ(fakeConsoleNotifications().at(0).id, GAME_EVENT_RECORDING_ENDED);
}

TEST_F(GameEndTest, TheGreaterVictoryCountsTheAmuletTwiceAndTheLumenstones) {
    tavrin.currentDepth = DEEPEST_LEVEL;
    tavrin.gold = 500;
    carry(AMULET, 0);
    // Two lumenstones are carried as one stack, so the score has to count the quantity and not the
    // number of items.
    carry(GEM, 0, 2);
    scriptFakeConsolePauses(std::vector<bool>(1000, false));
    scriptFakeConsole(
        {keyEvent(' '), keyEvent(' '), keyEvent(' '), keyEvent(KEY_RETURN), keyEvent(' ')});
    victory(true);
    EXPECT_TRUE(screenShowedWhileWaiting("Congratulations; you have transcended the Dungeons"));
    EXPECT_TRUE(screenShowedWhileWaiting("The Birthright of Ildrim"));
    EXPECT_TRUE(screenShowedWhileWaiting("Achievements"));
    // The total is on screen for only part of the ending, so the screen at every event request is
    // searched. Label and amount must share a row, or an 80500 shown elsewhere would pass for the
    // total.
    bool totalShown = false;
    for (int n = 0; n < fakeConsoleEventRequests(); n++) {
        for (const std::string &row : fakeConsoleScreenAtRequest(n)) {
            totalShown = totalShown || (row.find("TOTAL:") != std::string::npos &&
                                        row.find("80500") != std::string::npos);
        }
    }
    EXPECT_TRUE(totalShown);
    const std::vector<highScoreEntry> scores = storedScores();
    ASSERT_EQ(scores.size(), 1u);
    // 500 gold, 70000 for the amulet at twice 35000 and 10000 for two lumenstones at 5000 each
    // make the 80500 looked for above.
    EXPECT_EQ(scores[0].score, 500 + 2 * 35000 + 2 * 5000);
    EXPECT_STREQ(scores[0].description, "Mastered the Dungeons of Vharn with 2 lumenstones!");
    EXPECT_STREQ(currentFilePath, "#4242 Mastered the dungeons.varnokrec");
    ASSERT_EQ(fakeConsoleNotifications().size(), 1u);
    EXPECT_EQ(fakeConsoleNotifications()[0].id, GAME_EVENT_TRANSCENDED);
    EXPECT_EQ(fakeConsoleNotifications()[0].data1, 80500);
    EXPECT_TRUE(tavrin.gameEnded);
}

TEST_F(GameEndTest, EscapingWithOneLumenstoneInEasyModeAndAWizardsVictory) {
    tavrin.currentDepth = 1;
    tavrin.easyMode = true;
    carry(GEM, 0);
    scriptFakeConsolePauses(std::vector<bool>(1000, false));
    scriptFakeConsole(
        {keyEvent(' '), keyEvent(' '), keyEvent(' '), keyEvent(KEY_RETURN), keyEvent(' ')});
    victory(false);
    std::vector<highScoreEntry> scores = storedScores();
    ASSERT_EQ(scores.size(), 1u);
    // Easy mode takes its share of the whole sum, lumenstone included: 5120 / 10 = 512.
    EXPECT_EQ(scores[0].score, (120 + 5000) / 10);
    EXPECT_STREQ(scores[0].description, "Escaped the Dungeons of Vharn with a lumenstone!");
    EXPECT_STREQ(currentFilePath, "#4242 Escaped the dungeons (easy).varnokrec");
    EXPECT_EQ(fakeConsoleNotifications().at(0).id, GAME_EVENT_ESCAPED);

    // The second game is started by hand in the same scratch directory, so the first game's score
    // is still in the table. That is why the last count expects 1 and not 0. The old game must be
    // freed first, since TeardDown frees only the one that is current at the end.
    freeEverything();
    startTestGame(SEED);
    tavrin.wizardMode = true;
    scriptFakeConsolePauses(std::vector<bool>(1000, false));
    scriptFakeConsole(
        {keyEvent(' '), keyEvent(' '), keyEvent(' '), keyEvent(KEY_RETURN), keyEvent(' ')});
    victory(false);
    EXPECT_EQ(storedScores().size(), 1u) << "a wizard's victory is not scored";
    EXPECT_TRUE(tavrin.gameEnded);
}

// ---------------------------------------------------------------------------------------------
// Easy mode

std::string bufferedBytes() {
    // The length is passed because the recorded bytes can include zeros, at which a plain C string
    // conversion would stop.
    return std::string((const char *)inputRecordBuffer, locationInRecordingBuffer);
}

TEST_F(GameEndTest, EasyModeIsTakenOnceAndRecordsItsKeyOnlyThen) {
    const std::string before = bufferedBytes();
    scriptFakeConsole({keyEvent(' '), keyEvent('n')});
    enableEasyMode();
    EXPECT_EQ(newestMessage(), "The evil dissipates, hissing, from the air around you.");
    EXPECT_FALSE(tavrin.easyMode);
    // A refusal must leave the recording untouched; only the acceptance below adds bytes.
    EXPECT_EQ(bufferedBytes(), before);

    scriptFakeConsole({keyEvent(' '), keyEvent('y'), keyEvent(' ')});
    enableEasyMode();
    EXPECT_TRUE(tavrin.easyMode);
    EXPECT_EQ(player.typeData.glyph, (displayGlyph)'&');
    // The explicit length of 3 is needed because the literal begins with a zero byte and would
    // otherwise give an empty string.
    EXPECT_EQ(bufferedBytes(), before + std::string("\0&\4", 3));
    EXPECT_EQ(messagesContaining("An ancient and terrible evil burrows into your willing flesh!"),
              1);
    EXPECT_EQ(newestMessage(),
              "But great power comes at a great price -- specifically, a 90% income tax rate.");

    // The count is taken before the third call, so that an unchanged value shows that this call
    // asked for no key.
    const int requests = fakeConsoleEventRequests();
    enableEasyMode();
    EXPECT_EQ(newestMessage(),
              "Alas, all hope of salvation is lost. You shed scalding tears at your plight.");
    EXPECT_EQ(fakeConsoleEventRequests(), requests) << "nothing is asked";
    EXPECT_EQ(bufferedBytes(), before + std::string("\0&\4", 3));
}

} // namespace
