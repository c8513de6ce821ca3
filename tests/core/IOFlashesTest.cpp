// Flashes and animations: colour rings, flashing creatures and cells, fading texts and screen
// fades, with their frames, their early ends on input and the screen they leave behind.
#include <gtest/gtest.h>

#include "IO.h"
#include "Math.h"
#include "Utilities.h"
#include "support/CreatureFixture.h"
#include "support/InterfaceFixture.h"
#include "support/MapFixture.h"

namespace {

// Runs the flash and fade animations over a lit room and checks them against a fake console that
// records the cells sent and the pauses asked for. SetUp draws the room, and snapshot() commits
// it, empties the record and keeps the picture in before, so what is recorded afterwards belongs
// to the animation. Frames are counted by their pauses, passing colours are looked up in the
// record, and the final display is compared with the kept picture. A scripted pause of true plays
// the part of input arriving during that frame. A test that changes the map has to take a new
// snapshot first.
constexpr uint32_t SEEN = CELL_DISCOVERED | CELL_VISIBLE | CELL_IN_VIEW;

// Two cells are equal when glyph, fore and back colour agree.
bool sameCell(const screenCell &a, const screenCell &b) {
    return a.glyph == b.glyph && a.foreRgb[0] == b.foreRgb[0] && a.foreRgb[1] == b.foreRgb[1] &&
           a.foreRgb[2] == b.foreRgb[2] && a.backRgb[0] == b.backRgb[0] &&
           a.backRgb[1] == b.backRgb[1] && a.backRgb[2] == b.backRgb[2];
}

bool sameScreen(const screenBuffer &a, const screenBuffer &b) {
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            if (!sameCell(a[x][y], b[x][y])) {
                return false;
            }
        }
    }
    return true;
}

// Whether the console was ever sent the cell with this fore colour.
bool sentWithFore(int x, int y, const color &fore) {
    // The record keeps each frame's cells, so a colour that was painted over later is still found;
    // the display buffer would show just the last one.
    for (const sentCell &cell : fakeConsoleSent()) {
        if (cell.x == x && cell.y == y && cell.fore[0] == fore.red && cell.fore[1] == fore.green &&
            cell.fore[2] == fore.blue) {
            return true;
        }
    }
    return false;
}

// A lit floor room in view, drawn and committed.
class FlashTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface(3);
        player.typeData = monsterCatalog[MONSTER_PLAYER];
        clearMapToGranite();
        drawMap(1, 1,
                {"..........................................",
                 "..........................................",
                 "..........................................",
                 "..........................................",
                 "..........................................",
                 ".........................................."});
        // The whole map is marked, granite included, so a test can hide a single cell by taking
        // its flags away.
        for (auto &column : pmap) {
            for (mapCell &cell : column) {
                cell.cellFlags |= SEEN;
            }
        }
        // Full light on each channel, since the tests compare exact colours with what was sent.
        for (auto &column : tmap) {
            for (lightCell &cell : column) {
                for (int16_t &channel : cell.currentLight) {
                    channel = 100;
                }
            }
        }
        blackOutScreen();
        snapshot();
    }

    // Draws the map as it is now and keeps the picture.
    void snapshot() {
        // The order matters: the commit itself sends cells, so the record is emptied after it, or
        // the room's own drawing would count as part of the animation.
        displayLevel();
        commitDraws();
        clearFakeConsoleSent();
        copyDisplayBuffer(&before, &displayBuffer);
    }

    creatureFixture creatures;
    screenBuffer before;
};

TEST_F(FlashTest, ColorFlashWithoutFramesOrCellsDrawsNothing) {
    colorFlash(&red, 0, 0, 0, 3, 10, 3);
    colorFlash(&red, TERRAIN_LAVA, 0, 5, 3, 10, 3); // no lava anywhere
    // SetUp adds just the three SEEN flags, so no cell matches this one; a flash without cells
    // must not even pause.
    colorFlash(&red, 0, CELL_MAGIC_MAPPED, 5, 3, 10, 3);
    EXPECT_TRUE(fakeConsolePauses().empty());
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, ColorFlashRunsItsFramesAndEndsPlain) {
    colorFlash(&red, 0, CELL_IN_VIEW, 4, 3, 10, 3);
    // Four frames were asked for, each followed by a pause of 50.
    EXPECT_EQ(fakeConsolePauses(), std::vector<int>({50, 50, 50, 50}));
    // The centre was drawn red during the ring and is plain again at the end.
    const color reddened = {.red = 100, .green = 30, .blue = 30};
    EXPECT_TRUE(sentWithFore(10 + MAP_OFFSET_X, 3 + MAP_OFFSET_Y, reddened));
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, InputCutsAColorFlashToItsPlainLastFrameAndIsLeftForTheNextRead) {
    scriptFakeConsole({keyEvent('a')});
    // The second pause reports input, so two of the ten frames run and the screen must still end
    // plain.
    scriptFakeConsolePauses({false, true});
    colorFlash(&red, 0, 0, 10, 5, 10, 3);
    EXPECT_EQ(fakeConsolePauses().size(), 2u);
    EXPECT_TRUE(sameScreen(displayBuffer, before));
    // The flash notices the key but does not read it, so the key can still act as the player's
    // next command.
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
}

TEST_F(FlashTest, WhileFastForwardingFlashesNeitherDrawNorWait) {
    tavrin.fastForwarding = true;
    colorFlash(&red, 0, 0, 10, 5, 10, 3);
    flashMessage("hello", 10, 10, 500, &white, &black);
    flashTemporaryAlert("alert", 500);
    // The flag must stop all three before their first frame; the colour flash alone would
    // otherwise pause ten times.
    EXPECT_TRUE(fakeConsolePauses().empty());
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, FlashMessageFadesTheTextInAndOutAndRestoresTheScreen) {
    flashMessage("HELLO", 30, 10, 160, &white, &black);
    // A duration of 160 is spent as ten frames of 16.
    EXPECT_EQ(fakeConsolePauses(), std::vector<int>(10, 16));
    // The screen is already restored when the call returns, so the text can be found only in the
    // record of sent cells.
    bool shown = false;
    for (const sentCell &cell : fakeConsoleSent()) {
        shown = shown || (cell.x == 30 && cell.y == 10 && cell.glyph == 'H');
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, InputEndsAFlashMessageWithTheScreenRestored) {
    // Input at the third pause ends a message that would otherwise run for some sixty frames.
    scriptFakeConsolePauses({false, false, true});
    flashMessage("HELLO", 30, 10, 1000, &white, &black);
    EXPECT_EQ(fakeConsolePauses().size(), 3u);
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, TemporaryAlertIsCentredOnRowSeventeenAndKeptOnTheScreen) {
    flashTemporaryAlert("four", 32);
    bool centred = false;
    // Four letters centred on a screen of 100 columns start at (100 - 4) / 2 = 48.
    for (const sentCell &cell : fakeConsoleSent()) {
        centred = centred || (cell.x == 48 && cell.y == 17 && cell.glyph == 'f');
    }
    EXPECT_TRUE(centred);

    // A text that would run off the right edge is moved left onto the screen.
    clearFakeConsoleSent();
    // Ten characters from column 95 would reach column 104; moved left, they start at 90 and the 9
    // lands in the last column, 99.
    flashMessage("0123456789", 95, 5, 32, &white, &black);
    bool moved = false;
    for (const sentCell &cell : fakeConsoleSent()) {
        EXPECT_LT(cell.x, SCREEN_WIDTH);
        moved = moved || (cell.x == 99 && cell.y == 5 && cell.glyph == '9');
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, OnlyTheFirstHundredVisibleFlashingCreaturesFlashButAllAreCleared) {
    std::vector<creature *> flashing;
    for (int16_t i = 0; i < 105; i++) {
        // The 105 creatures fill the room's rows from the left, 42 to a row: two full rows and 21
        // in the third.
        creature *monst = creatures.addMonster((int16_t)(1 + i % 42), (int16_t)(1 + i / 42));
        monst->bookkeepingFlags |= MARK_WILL_FLASH;
        monst->flashTint = red;
        monst->flashStrength = 100;
        flashing.push_back(monst);
    }
    creature *unseen = creatures.addMonster(60, 20);
    unseen->bookkeepingFlags |= MARK_WILL_FLASH;
    // Assigning instead of adding drops the flags that make the cell visible, while the creature
    // stays registered on it.
    pmap[60][20].cellFlags = CELL_HAS_MONSTER;
    // The new creatures changed the picture, so the one to compare with is taken again.
    snapshot();
    tavrin.monsterFlashesPending = true;

    displayMonsterFlashes(true);
    EXPECT_FALSE(tavrin.monsterFlashesPending);
    // The creatures flash together: 20 pauses in all, not 20 for each of them.
    EXPECT_EQ(fakeConsolePauses().size(), 20u);
    // The list runs newest first: the last hundred added flash.
    int flashed = 0;
    for (creature *monst : flashing) {
        EXPECT_FALSE(monst->bookkeepingFlags & MARK_WILL_FLASH);
        flashed +=
            sentWithFore(monst->location.x + MAP_OFFSET_X, monst->location.y + MAP_OFFSET_Y, red);
    }
    EXPECT_EQ(flashed, 100);
    // The first five added come last in the list and fall beyond the limit of a hundred.
    for (int i = 0; i < 5; i++) {
        EXPECT_FALSE(sentWithFore(flashing[i]->location.x + MAP_OFFSET_X,
                                  flashing[i]->location.y + MAP_OFFSET_Y, red));
    }
    // A creature out of sight loses its mark too, or it would flash for an old event once it came
    // into view.
    EXPECT_FALSE(unseen->bookkeepingFlags & MARK_WILL_FLASH);
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, SuppressedCombatTextLeavesFlashesPendingOnTheCreatures) {
    creature *monst = creatures.addMonster(5, 3);
    monst->bookkeepingFlags |= MARK_WILL_FLASH;
    tavrin.monsterFlashesPending = true;
    tavrin.suppressCombatText = true;
    displayMonsterFlashes(true);
    // The global flag is cleared even though the creature keeps its mark.
    EXPECT_FALSE(tavrin.monsterFlashesPending);
    EXPECT_TRUE(monst->bookkeepingFlags & MARK_WILL_FLASH);
    EXPECT_TRUE(fakeConsolePauses().empty());

    // With flashing turned off the marks are cleared without a frame.
    tavrin.suppressCombatText = false;
    // The global flag is already false here and the mark still goes, so the clearing works from
    // the creatures themselves.
    displayMonsterFlashes(false);
    EXPECT_FALSE(monst->bookkeepingFlags & MARK_WILL_FLASH);
    EXPECT_TRUE(fakeConsolePauses().empty());
}

TEST_F(FlashTest, InputCutsAForegroundFlashToThePlainLook) {
    // The arrays run in parallel, one entry for each flashing cell, and the fifth argument says
    // how many entries to use.
    const int16_t xs[] = {5}, ys[] = {3}, strengths[] = {100};
    const color *colors[] = {&red};
    // No entries means no frames, although ten were asked for.
    flashForeground(xs, ys, colors, strengths, 0, 10);
    EXPECT_TRUE(fakeConsolePauses().empty());

    scriptFakeConsolePauses({true});
    flashForeground(xs, ys, colors, strengths, 1, 10);
    EXPECT_EQ(fakeConsolePauses().size(), 1u);
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, FlashCellBlendsBackOverItsFrames) {
    flashCell(&red, 3, 5, 3);
    EXPECT_EQ(fakeConsolePauses(), std::vector<int>({50, 50, 50}));
    // Pure red must have been sent in some frame, before the blend brings the cell back to its
    // plain look.
    EXPECT_TRUE(sentWithFore(5 + MAP_OFFSET_X, 3 + MAP_OFFSET_Y, red));
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, FunkyFadeEndsInItsColourButKeepsTheNewestMessage) {
    creatures.placePlayer(10, 3);
    // The message is put both in the list and on the screen, because the fade is to spare the
    // newest message where it is shown.
    copyText(displayedMessage[0], "you die...", TEXT_ROW_LENGTH);
    printString("you die...", MAP_OFFSET_X, MESSAGE_LINES - 1, &white, &black, nullptr);
    screenBuffer screen;
    // Copied after the printing, so that the picture being faded contains the message.
    copyDisplayBuffer(&screen, &displayBuffer);
    // The centre (31, 6) is the player's cell (10, 3) in screen coordinates, with the map offset
    // of 21 and 3 added.
    funkyFade(&screen, &black, nullptr, 6, 31, 6, false);
    EXPECT_EQ(fakeConsolePauses().size(), 6u);
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            const screenCell &cell = displayBuffer[x][y];
            // The message has ten characters, so exactly ten cells of the lowest message row keep
            // their look; the rest, sidebar included, must end black.
            if (y == MESSAGE_LINES - 1 && x >= MAP_OFFSET_X && x < MAP_OFFSET_X + 10) {
                EXPECT_TRUE(sameCell(cell, screen[x][y]));
            } else {
                EXPECT_EQ(cell.foreRgb[0] + cell.foreRgb[1] + cell.foreRgb[2], 0);
                EXPECT_EQ(cell.backRgb[0] + cell.backRgb[1] + cell.backRgb[2], 0);
            }
        }
    }
}

TEST_F(FlashTest, AKeyDuringAFunkyFadeIsUsedUpAndJumpsToTheEnd) {
    creatures.placePlayer(10, 3);
    // Unlike a colour flash, this fade reads the key that ends it: of the two queued, one is left.
    scriptFakeConsole({keyEvent('a'), keyEvent('b')});
    scriptFakeConsolePauses({false, true});
    screenBuffer screen;
    copyDisplayBuffer(&screen, &displayBuffer);
    funkyFade(&screen, &black, nullptr, 50, 31, 6, false);
    EXPECT_EQ(fakeConsolePauses().size(), 2u);
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
    // Two of fifty frames would leave the fade barely begun, so black here shows that the last
    // frame was drawn.
    EXPECT_EQ(displayBuffer[50][20].backRgb[2], 0);
}

TEST_F(FlashTest, IrisFadeEndsOnTheNewScreen) {
    screenBuffer to;
    copyDisplayBuffer(&to, &displayBuffer);
    // The target differs from the first screen in its top row, so ending on the wrong one would be
    // noticed.
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        to[x][0].glyph = 'z';
        to[x][0].foreRgb[0] = 100;
    }
    irisFadeBetweenBuffers(&before, &to, 50, 17, 5, false);
    // Five frames take four pauses.
    EXPECT_EQ(fakeConsolePauses().size(), 4u);
    EXPECT_TRUE(sameScreen(displayBuffer, to));
    // The display now holds the second screen, so the reversed fade starts from there and must
    // bring the first one back.
    irisFadeBetweenBuffers(&to, &before, 50, 17, 5, true);
    EXPECT_TRUE(sameScreen(displayBuffer, before));
}

TEST_F(FlashTest, AnimationsLeaveTheGameplayStreamAlone) {
    creatures.placePlayer(10, 3);
    // Gameplay has to repeat from its seed, so no animation may take a number from its stream,
    // however many frames it shows.
    const uint32_t drawsBefore = randomNumbersGenerated;
    colorFlash(&red, 0, 0, 3, 4, 10, 3);
    flashMessage("hi", 3, 3, 48, &white, &black);
    flashCell(&red, 2, 5, 3);
    screenBuffer screen;
    copyDisplayBuffer(&screen, &displayBuffer);
    funkyFade(&screen, &black, &white, 3, 31, 6, true);
    EXPECT_EQ(randomNumbersGenerated, drawsBefore);
    // An animation that switches streams must switch back, or later gameplay draws would come from
    // the wrong one.
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
}

} // namespace
