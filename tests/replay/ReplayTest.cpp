// Whole games played with scripted keys and clicks through the main input loop, then replayed
// from the recordings they wrote through the top-level loop's viewing path: the replay reaches
// the same map, player and turn counters without going out of step, and input that only
// changes what is shown, or that the player takes back, leaves the recording alone.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "IO.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "support/GameFixture.h"
#include "support/ReplayHarness.h"
#include "support/TempDirectory.h"

namespace {

constexpr uint64_t SEED = 1;

class ReplayTest : public ::testing::Test {
protected:
    scratchDirectory scratch;
};

// Steps in every direction, running, resting, a wall bumped, a click that walks a route, a
// control-click that takes one step, the cursor confirmed with return, and the mouse.
std::vector<inputEvent> scriptedGame() {
    startTestGame(SEED);
    const position start = player.location;
    freeEverything();
    return {
        key('k'),
        key('l'),
        key(ARROW_LEFT),
        key('j'),
        key('z'),
        key('y'),
        key('n'),
        key('u'),
        key('b'),
        key('6'),
        key('4'),
        key('h', false, true),
        key('l', true),
        pointer(pointerEnteredCellEvent, {(int16_t)(start.x), (int16_t)(start.y - 2)}),
        pointer(leftButtonUpEvent, {(int16_t)(start.x), (int16_t)(start.y - 2)}),
        pointer(leftButtonUpEvent, {(int16_t)(start.x), (int16_t)(start.y - 2)}),
        pointer(pointerEnteredCellEvent, {(int16_t)(start.x + 3), (int16_t)(start.y)}),
        pointer(leftButtonUpEvent, {(int16_t)(start.x + 3), (int16_t)(start.y)}, true),
        key(KEY_RETURN),
        key('j'),
        key(KEY_RETURN),
        key('.'),
    };
}

TEST_F(ReplayTest, AGameReplaysToTheSameStateInStep) {
    const playedGame played = play(scriptedGame());
    EXPECT_GT(played.turns, 10u);
    EXPECT_NE(played.hash, 0u);
    bool inStep = false;
    const uint64_t replayed = view(&inStep);
    EXPECT_TRUE(inStep);
    EXPECT_EQ(replayed, played.hash);
}

TEST_F(ReplayTest, ARecordingWithOneKeyChangedNoLongerReplaysInStep) {
    const playedGame played = play(scriptedGame());
    std::string changed = played.recording;
    // The first recorded key, 'k', becomes 'j': the player goes the other way.
    const size_t first = changed.find(std::string("\0k\0", 3), RECORDING_HEADER_LENGTH);
    ASSERT_NE(first, std::string::npos);
    changed[first + 1] = 'j';
    writeWholeFile(REPLAY_GAME_FILE, changed);
    bool inStep = true;
    const uint64_t replayed = view(&inStep);
    EXPECT_FALSE(inStep && replayed == played.hash);
}

TEST_F(ReplayTest, DisplayOnlyInputLeavesTheRecordingAlone) {
    const std::vector<inputEvent> plain = scriptedGame();
    std::vector<inputEvent> shown;
    for (const inputEvent &event : plain) {
        shown.push_back(event);
        if (event.type == keyPressEvent && event.data1 == 'z') {
            // The stealth range on and off, the help opened and closed, the cursor moved about.
            for (const inputEvent &extra : {key(']'), key(']'), key('?'), key(' '), key(KEY_RETURN),
                                            key('l'), key('k'), key('l', false, true), key(KEY_TAB),
                                            key(KEY_ESCAPE), key('~'), key('\\'), key('\\')}) {
                shown.push_back(extra);
            }
        }
    }
    const playedGame a = play(plain);
    const playedGame b = play(shown);
    EXPECT_EQ(a.recording, b.recording);
    EXPECT_EQ(a.hash, b.hash);
}

TEST_F(ReplayTest, ADeclinedQuitRecordsNothing) {
    const playedGame a = play({key('z'), key('z')});
    const playedGame b = play({key('z'), key('Q'), key('n'), key('z')});
    EXPECT_EQ(a.recording, b.recording);
    EXPECT_EQ(a.hash, b.hash);
}

// A long walk of keys picked at random from the movement, stairs, rest and display commands,
// with answers to the questions they raise, on a few seeds: the stairs and the falls through
// chasms change depth many times over, and the monsters of each level wake, hunt, follow the
// player's scent and walk about, all of which the replay must repeat draw for draw.
TEST_F(ReplayTest, ALongRandomWalkReplaysInStep) {
    // clang-format off
    const int32_t keys[] = {'h', 'j', 'k', 'l', 'y', 'u', 'b', 'n', 'H', 'J', 'K', 'L', 'Y', 'U',
                            'B', 'N', 'D', 'M', '?', '<', '>', 'z', '~', ' ', ']', '\\', 's',
                            KEY_ESCAPE, KEY_RETURN, KEY_TAB, ARROW_UP, ARROW_DOWN, ARROW_LEFT,
                            ARROW_RIGHT};
    // clang-format on
    for (uint64_t seed : {3, 7, 12}) {
        uint64_t state = seed;
        auto pick = [&state](size_t count) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return (size_t)((state >> 33) % count);
        };
        std::vector<inputEvent> events;
        for (int i = 0; i < 600; i++) {
            const int32_t code = keys[pick(std::size(keys))];
            events.push_back(key(code, false, code < 128 && pick(4) == 0));
        }
        // Whatever screen is open at the end is closed before the game is quit.
        events.insert(events.end(), 3, key(KEY_ESCAPE));
        const playedGame played = play(events, seed);
        bool inStep = false;
        const uint64_t replayed = view(&inStep);
        EXPECT_TRUE(inStep) << "seed " << seed;
        EXPECT_EQ(replayed, played.hash) << "seed " << seed;
        EXPECT_GT(played.monsterSteps, 50) << "seed " << seed << ": the monsters moved";
        EXPECT_GT(played.huntingTurns, 20) << "seed " << seed << ": and hunted";
    }
}

// Resting until better, single searches and the long search, exploring (the first press shows
// the way, the second goes), the stairs keys and travel to the stairs: every turn they spend is
// recorded as its own key and replays as it was played.
TEST_F(ReplayTest, RestingSearchingExploringAndTravelReplayInStep) {
    for (uint64_t seed : {1, 5}) {
        const playedGame played = play({key('Z'), key('s'), key('s'), key('s', true), key('x'),
                                        key('x'), key('x'), key('x'), key('z'), key('x'), key('x'),
                                        key('>'), key('>'), key('Z'), key('s', true)},
                                       seed);
        EXPECT_GT(played.turns, 20u) << "seed " << seed;
        bool inStep = false;
        const uint64_t replayed = view(&inStep);
        EXPECT_TRUE(inStep) << "seed " << seed;
        EXPECT_EQ(replayed, played.hash) << "seed " << seed;
    }
}

} // namespace
