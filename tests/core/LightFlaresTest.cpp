// Flares: how long a flare lasts, which flares are dropped, how the animation pauses and that
// its draws do not depend on the pauses.
#include <gtest/gtest.h>

#include "Light.h"
#include "support/FakeConsole.h"
#include "support/LightFrameFixture.h"
#include "support/TurnFixture.h"

namespace {

// Drives flares along two paths and checks what they leave behind. Some tests step or query a
// single flare directly, while others queue flares with createFlare in the global tavrin list and
// hand that list to animateFlares. Results are read from flare fields, cell light, the pauses the
// fake console recorded and counts of random draws. The last test runs whole random levels twice
// from one seed and compares state hashes. Settings in tavrin outlive a single animation, so a
// test that animates repeatedly sets them again each time.
class FlareTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(10, 5, {"..........", "..........", "..........", ".........."});
        game.placePlayer(12, 6);
    }
    static int pausesOf(int milliseconds) {
        const std::vector<int> &pauses = fakeConsolePauses();
        return (int)std::count(pauses.begin(), pauses.end(), milliseconds);
    }
    turnFixture game;
};

TEST_F(FlareTest, AFlareFadesOverFourteenFrames) {
    flare *theFlare = newFlare(&lightCatalog[GENERIC_FLASH_LIGHT], 12, 6, -15, 0);
    std::vector<int32_t> strengths;
    // A strength is stored after an update that returns true, so the update that ends the flare
    // adds no entry.
    while (updateFlare(theFlare)) {
        strengths.push_back(theFlare->coeff);
    }
    // From 100000 the drops run 1500, 1800, 2100, 2500 and so on up to 14800, each about a fifth
    // larger than the one before. The next drop would exceed the 16400 left and pass the limit of
    // 0, which ends the flare after fourteen values.
    const std::vector<int32_t> expected = {98500, 96700, 94600, 92100, 89100, 85500, 81200,
                                           76100, 70000, 62700, 54000, 43600, 31200, 16400};
    EXPECT_EQ(strengths, expected);
    delete theFlare;
}

TEST_F(FlareTest, TheAnimationShowsEveryFrameAndFreesTheFlare) {
    tavrin.omniscientView = true; // every frame pauses
    createFlare(14, 7, GENERIC_FLASH_LIGHT);
    animateFlares(tavrin.flares, tavrin.flareCount);
    EXPECT_EQ(pausesOf(10), 14);
    EXPECT_EQ(tavrin.flares[0], nullptr);
}

TEST_F(FlareTest, AFlareFromTwoTurnsAgoIsDroppedUndrawn) {
    tavrin.omniscientView = true;
    tavrin.totalTurnCount = 5;
    createFlare(14, 7, GENERIC_FLASH_LIGHT);
    createFlare(15, 7, GENERIC_FLASH_LIGHT);
    tavrin.flares[1]->turnNumber = 4; // one turn back: still shown
    tavrin.totalTurnCount = 7;
    // At turn 7 a stamp of 5 is two turns old and a stamp of 6 is one turn old, so the pair sits
    // on either side of the cutoff.
    tavrin.flares[0]->turnNumber = 5;
    tavrin.flares[1]->turnNumber = 6;
    EXPECT_FALSE(flareIsActive(tavrin.flares[0]));
    EXPECT_TRUE(flareIsActive(tavrin.flares[1]));
    animateFlares(tavrin.flares, tavrin.flareCount);
    EXPECT_EQ(pausesOf(10), 14) << "only the recent flare is drawn";
}

// The two values start apart, 55 and 0, so the copy from current to previous light shows even when
// there is nothing to animate.
TEST_F(FlareTest, WithNoFlaresTheLightIsRestored) {
    tmap[14][7].currentLight[0] = 55;
    tmap[14][7].previousLight[0] = 0;
    animateFlares(nullptr, 0);
    EXPECT_EQ(tmap[14][7].currentLight[0], 55);
    EXPECT_EQ(tmap[14][7].previousLight[0], 55);
    EXPECT_EQ(pausesOf(10), 0);
}

TEST_F(FlareTest, TheFramesDrawTheSameWhetherTheyPauseOrNot) {
    tavrin.omniscientView = true;
    const struct {
        bool colorEffectsDisabled;
        bool inputWaiting;
        // Waiting input still costs one pause: the first pause reports it, and the remaining
        // frames run without pausing.
        int pauses;
    } cases[] = {{false, false, 14}, {true, false, 0}, {false, true, 1}};
    std::vector<uint32_t> draws;
    for (const auto &c : cases) {
        // pausesOf counts the whole record, so each case must start from an empty one or the 14
        // pauses of the first case would carry over.
        clearFakeConsoleSent();
        installFakeConsole();
        scriptFakeConsolePauses({c.inputWaiting});
        tavrin.colorEffectsDisabled = c.colorEffectsDisabled;
        createFlare(14, 7, BURNING_CREATURE_LIGHT); // a radius and a colour that draw
        draws.push_back(drawsOf([] { animateFlares(tavrin.flares, tavrin.flareCount); }));
        // animateFlares leaves the count to its caller, so it is zeroed here before the next case
        // queues its flare.
        tavrin.flareCount = 0;
        EXPECT_EQ(pausesOf(10), c.pauses);
    }
    // Guards the two comparisons below, which would also hold if no frame drew anything.
    EXPECT_GT(draws[0], 14u);
    EXPECT_EQ(draws[1], draws[0]);
    EXPECT_EQ(draws[2], draws[0]);
}

TEST_F(FlareTest, TheFlareArrayGrowsTenAtATime) {
    for (int i = 0; i < 11; i++) {
        createFlare(14, 7, GENERIC_FLASH_LIGHT);
    }
    // The eleventh flare is the first that ten slots cannot hold, so capacity goes to 20.
    EXPECT_EQ(tavrin.flareCount, 11);
    EXPECT_EQ(tavrin.flareCapacity, 20);
    deleteAllFlares();
    EXPECT_EQ(tavrin.flareCount, 0);
}

TEST_F(FlareTest, ANewFlareAlwaysChanges) {
    flare *theFlare = newFlare(&lightCatalog[GENERIC_FLASH_LIGHT], 12, 6, 0, 50);
    // A requested change of 0 becomes 1, so the strength cannot stand still forever.
    EXPECT_EQ(theFlare->changePerFrame, 1);
    EXPECT_EQ(theFlare->coeff, 100000);
    EXPECT_FALSE(flareIsActive(theFlare)) << "a growing flare past its limit has ended";
    delete theFlare;
}

// Flares of every kind at random cells of a random level, shown, fast-forwarded, hallucinated
// and in the all-seeing view; the state after each animation.
std::vector<uint64_t> randomFlareAnimations(uint32_t seed, bool updateWhereLit) {
    lightFramesUpdateWhereLit = updateWhereLit;
    std::vector<uint64_t> states;
    {
        // The level lives in this inner block, so it is destroyed before the update mode is put
        // back below.
        lightFrameLevel random(seed);
        for (int animation = 0; animation < 8; animation++) {
            tavrin.fastForwarding = random.pick(0, 1) == 0;
            tavrin.omniscientView = random.pick(0, 3) == 0;
            player.status[STATUS_HALLUCINATING] = random.pick(0, 3) == 0 ? 50 : 0;
            const int count = random.pick(1, 4);
            for (int n = 0; n < count; n++) {
                const position at = random.anyCell();
                // Picks by number between two catalogue entries, so the range depends on the order
                // of the light kinds.
                createFlare(at.x, at.y, random.pick(PROTECTION_FLASH_LIGHT, SLAYING_FLASH_LIGHT));
            }
            animateFlares(tavrin.flares, tavrin.flareCount);
            tavrin.flareCount = 0;
            states.push_back(lightFrameStateHash());
            // Skipping this about half the time lets some animations start from the light the
            // previous one left.
            if (random.pick(0, 1) == 0) {
                updateVision(true);
            }
        }
        tavrin.fastForwarding = tavrin.omniscientView = false;
        player.status[STATUS_HALLUCINATING] = 0;
    }
    lightFramesUpdateWhereLit = true;
    return states;
}

// Frames of flares brought up to date only where the flares shine keep what frames brought up to
// date over the whole map keep.
TEST(FlareFramesTest, FramesUpdatedWhereLitKeepWhatWholeMapFramesKeep) {
    for (uint32_t seed = 1; seed <= 10; seed++) {
        // Each run returns eight hashes, one per animation, so the first differing index tells
        // which animation diverged.
        EXPECT_EQ(randomFlareAnimations(seed, true), randomFlareAnimations(seed, false))
            << "seed " << seed;
    }
}

} // namespace
