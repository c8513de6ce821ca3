// The autopilot left to play whole games: on a few seeds it explores, fights, picks up and
// descends for a few hundred turns (or until the player dies) without crashing or hanging, and
// each recording replays in step. The long run of scripts/soak.sh plays more seeds for longer
// through the same test, choosing them with VARNOK_SOAK_SEEDS (a list like "1,2,3" or a range
// like "1-20") and VARNOK_SOAK_TURNS.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "IO.h"
#include "Recordings.h"
#include "support/ReplayHarness.h"
#include "support/TempDirectory.h"

namespace {

// Events in a row without a turn passing after which the game counts as stuck, and pauses in a
// row without a turn passing after which the autopilot counts as hung.
constexpr int IDLE_EVENT_LIMIT = 300;
constexpr long IDLE_PAUSE_LIMIT = 100000;

struct soakResult {
    playedGame game;
    bool hung = false;  // the autopilot paused on and on without a turn passing
    bool stuck = false; // nothing the harness sent made a turn pass
};

// Plays a new game of the seed with the autopilot: 'A' and the confirmation, again whenever it
// stops. When it stops without having spent a turn (nothing left to explore and no known way
// down, say), a movement key, the long search (which may find the way), or escape or space (for
// a screen that waits) is sent instead. Once the turns are spent, a pause reports input, which
// stops the autopilot as a key would, and the game is quit.
soakResult soak(uint64_t seed, uint32_t turnBudget) {
    static const inputEvent kicks[] = {key('h'),       key('j'),        key('k'), key('l'),
                                       key('y'),       key('u'),        key('b'), key('n'),
                                       key('s', true), key(KEY_ESCAPE), key(' ')};
    soakResult result;
    uint64_t random = seed;
    bool confirmPending = false;
    int quitStep = 0;
    uint32_t turnsAtLastStart = UINT32_MAX;
    uint32_t turnsAtLastEvent = 0;
    int idleEvents = 0;
    uint32_t turnsAtLastPause = 0;
    long idlePauses = 0;

    auto events = [&](inputEvent *event) {
        const uint32_t turns = tavrin.playerTurnCount;
        idleEvents = turns == turnsAtLastEvent ? idleEvents + 1 : 0;
        turnsAtLastEvent = turns;
        if (idleEvents > IDLE_EVENT_LIMIT) {
            result.stuck = true;
        }
        if (quitStep > 0 || turns >= turnBudget || result.hung || result.stuck) {
            // Escapes for whatever question or screen may be waiting, then 'Q' and its
            // confirmation, again until the game ends.
            static const int32_t quitting[] = {KEY_ESCAPE, KEY_ESCAPE, 'Q', 'y'};
            *event = key(quitting[quitStep % 4]);
            return quitStep++ < IDLE_EVENT_LIMIT;
        }
        if (confirmPending) {
            confirmPending = false;
            *event = key('y');
        } else if (turns == turnsAtLastStart) {
            random = random * 6364136223846793005ull + 1442695040888963407ull;
            *event = kicks[(random >> 33) % std::size(kicks)];
            turnsAtLastStart = UINT32_MAX;
        } else {
            turnsAtLastStart = turns;
            confirmPending = true;
            *event = key('A', true);
        }
        return true;
    };
    auto pauses = [&](int16_t) {
        const uint32_t turns = tavrin.playerTurnCount;
        idlePauses = turns == turnsAtLastPause ? idlePauses + 1 : 0;
        turnsAtLastPause = turns;
        if (idlePauses > IDLE_PAUSE_LIMIT) {
            result.hung = true;
        }
        return turns >= turnBudget || result.hung;
    };
    result.game = playFromSource(seed, events, pauses);
    return result;
}

// The seeds named in the environment variable, as a list ("3,7,12") or a range ("1-20").
std::vector<uint64_t> seedsFrom(const char *text, std::vector<uint64_t> fallback) {
    if (!text || !*text) {
        return fallback;
    }
    std::vector<uint64_t> seeds;
    const std::string list = text;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        const std::string item = list.substr(start, end - start);
        const size_t dash = item.find('-');
        if (dash != std::string::npos) {
            const uint64_t first = std::strtoull(item.substr(0, dash).c_str(), nullptr, 10);
            const uint64_t last = std::strtoull(item.substr(dash + 1).c_str(), nullptr, 10);
            for (uint64_t seed = first; seed <= last; seed++) {
                seeds.push_back(seed);
            }
        } else if (!item.empty()) {
            seeds.push_back(std::strtoull(item.c_str(), nullptr, 10));
        }
        start = end + 1;
    }
    return seeds;
}

class AutopilotSoak : public ::testing::Test {
protected:
    scratchDirectory scratch;
};

TEST_F(AutopilotSoak, PlaysWithoutCrashingOrHangingAndReplaysInStep) {
    const char *turnsText = std::getenv("VARNOK_SOAK_TURNS");
    const uint32_t turns = turnsText && *turnsText ? (uint32_t)std::atol(turnsText) : 600;
    for (const uint64_t seed : seedsFrom(std::getenv("VARNOK_SOAK_SEEDS"), {1, 2, 17})) {
        const soakResult played = soak(seed, turns);
        bool inStep = false;
        const uint64_t replayed = view(&inStep);
        // A game that ended in death is over with its last recorded step: the replay must have
        // read every event, or it died sooner. A game quit ends where the last wait was.
        const bool readAll = recordingLocation >= lengthOfPlaybackFile;
        const bool sameEnd = readAll && (played.game.died || replayed == played.game.hash);
        printf("soak seed %llu: %u turns, depth %d, %s, state %016llx; %s%s%s\n",
               (unsigned long long)seed, played.game.turns, played.game.deepestDepth,
               played.game.died ? "died" : "quit", (unsigned long long)played.game.hash,
               inStep && sameEnd ? "replayed in step" : "",
               inStep && sameEnd ? "" : "REPLAY OUT OF SYNC",
               played.hung ? ", HUNG" : (played.stuck ? ", STUCK" : ""));
        fflush(stdout);
        EXPECT_FALSE(played.hung) << "seed " << seed;
        EXPECT_FALSE(played.stuck) << "seed " << seed;
        EXPECT_TRUE(inStep) << "seed " << seed;
        EXPECT_TRUE(sameEnd) << "seed " << seed;
        EXPECT_GT(played.game.turns, 0u) << "seed " << seed;
    }
}

} // namespace
