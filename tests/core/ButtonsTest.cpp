// Buttons: their look in each state, the mouse and hotkey rules of a group, and the input loop,
// on the fake console.
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Buttons.h"
#include "IO.h"
#include "support/InterfaceFixture.h"

namespace {

// Drives the button code with made-up events and checks indices, colours and cells. One fixture
// feeds single events to a two-button group and reads the shared state after each, so a press, a
// release or a hover builds on what came before. Another draws one plain button into a buffer to
// compare colours worked out by hand. The last scripts whole event sequences for the input loop,
// which reads them from the fake console. The fixtures reset the interface before laying out their
// buttons.
const color plainGray = {.red = 20, .green = 20, .blue = 20};

// The button is initialized before the fields are filled, because initializing empties the label
// and sets the position and hotkey to 0. The label is copied without a length check, so it must
// fit in the button's text array.
button makeButton(const char *text, int16_t x, int16_t y, int32_t hotkey = 0) {
    button b;
    initializeButton(&b);
    strcpy(b.text, text);
    b.x = x;
    b.y = y;
    b.hotkeys[0] = hotkey;
    return b;
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        buttons[0] = makeButton("Yes", 30, 20, 'y');
        buttons[1] = makeButton("No", 40, 20, 'n');
        state = std::make_unique<buttonState>();
        // The window starts at column 25, row 18, and is 30 wide and 5 high, so it holds columns
        // 25 to 54 and rows 18 to 22.
        initializeButtonState(state.get(), buttons, 2, 25, 18, 30, 5);
    }
    // Returns the index of the chosen button, or -1 when the event chooses none. A cancel is
    // reported apart from that, through canceled, which this helper does not clear between events.
    int16_t feed(const inputEvent &event) {
        return processButtonInput(state.get(), &canceled, &event);
    }

    button buttons[2];
    std::unique_ptr<buttonState> state;
    bool canceled = false;
};

TEST_F(ButtonTest, InitializedButtonsAreDrawnEnabledShadedTintedAndFlashed) {
    button b;
    // The position and label are dirtied first, so the zero and empty checks below prove that
    // initializing overwrites them.
    b.x = 9;
    strcpy(b.text, "old");
    initializeButton(&b);
    // 47 is 32 + 8 + 4 + 2 + 1, five flags; comparing the whole value also catches an extra flag.
    EXPECT_EQ(b.flags, 47u);
    EXPECT_EQ(b.opacity, 100);
    EXPECT_EQ(b.buttonColor.red, interfaceButtonColor.red);
    EXPECT_EQ(b.buttonColor.blue, interfaceButtonColor.blue);
    EXPECT_EQ(b.text[0], '\0');
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.hotkeys[0], 0);
}

TEST_F(ButtonTest, PressAndReleaseOnTheSameButtonChoosesIt) {
    EXPECT_EQ(feed(mouseEvent(leftButtonDownEvent, 31, 20)), -1);
    EXPECT_EQ(state->depressed, 0);
    // The release is one column right of the press but still on "Yes", so the same button counts,
    // not the same cell.
    EXPECT_EQ(feed(mouseEvent(leftButtonUpEvent, 32, 20)), 0);
    EXPECT_EQ(state->chosen, 0);
    EXPECT_FALSE(canceled);
}

TEST_F(ButtonTest, PressingOneAndReleasingOnAnotherChoosesNothing) {
    feed(mouseEvent(leftButtonDownEvent, 30, 20));
    EXPECT_EQ(feed(mouseEvent(leftButtonUpEvent, 41, 20)), -1);
    EXPECT_EQ(state->depressed, -1);
    EXPECT_FALSE(canceled);
}

TEST_F(ButtonTest, AReleaseOnAButtonNeverPressedChoosesNothing) {
    EXPECT_EQ(feed(mouseEvent(leftButtonUpEvent, 40, 20)), -1);
    EXPECT_EQ(state->chosen, -1);
}

// The window's last column is 25 + 30 - 1 = 54, so column 55 is the first one outside.
TEST_F(ButtonTest, AClickOutsideTheWindowCancelsButNotOneInside) {
    feed(mouseEvent(leftButtonUpEvent, 50, 19)); // inside, on no button
    EXPECT_FALSE(canceled);
    feed(mouseEvent(leftButtonUpEvent, 55, 19)); // just outside
    EXPECT_TRUE(canceled);
}

TEST_F(ButtonTest, AReleaseOutsideAfterAPressDoesNotCancel) {
    feed(mouseEvent(leftButtonDownEvent, 30, 20));
    // The same release without the press before it would cancel; here it only ends the press.
    feed(mouseEvent(leftButtonUpEvent, 5, 5));
    EXPECT_FALSE(canceled);
    EXPECT_EQ(state->depressed, -1);
}

// A label covers as many cells as it has letters: "Yes" at 30 takes columns 30 to 32 and "No" at
// 40 takes 40 and 41, on row 20 alone.
TEST_F(ButtonTest, TheLabelsExtentDecidesWhatIsUnderThePointer) {
    const struct {
        int x;
        int y;
        int16_t chosen;
    } cases[] = {{29, 20, -1}, {30, 20, 0},  {32, 20, 0}, {33, 20, -1},
                 {41, 20, 1},  {42, 20, -1}, {30, 21, -1}};
    for (const auto &c : cases) {
        // Google Test calls this once per test, so it is called again here to keep a press or
        // choice of one case out of the next.
        SetUp();
        feed(mouseEvent(leftButtonDownEvent, c.x, c.y));
        EXPECT_EQ(feed(mouseEvent(leftButtonUpEvent, c.x, c.y)), c.chosen) << c.x << ", " << c.y;
    }
}

TEST_F(ButtonTest, TallButtonsTakeTheRowsAboveAndBelow) {
    buttons[0].flags |= BUTTON_TALL_CLICK;
    // The state was set up before the flag changed, so it is set up again from the changed
    // buttons.
    initializeButtonState(state.get(), buttons, 2, 25, 18, 30, 5);
    // Pressing below the label and releasing above it is still one click: with the label on row
    // 20, rows 19 to 21 belong to the button.
    feed(mouseEvent(leftButtonDownEvent, 31, 21));
    EXPECT_EQ(feed(mouseEvent(leftButtonUpEvent, 31, 19)), 0);

    feed(mouseEvent(leftButtonDownEvent, 41, 21));
    EXPECT_EQ(feed(mouseEvent(leftButtonUpEvent, 41, 21)), -1) << "not a tall button";
}

TEST_F(ButtonTest, DisabledButtonsIgnoreTheMouseButNotTheirHotkeys) {
    buttons[0].flags &= ~BUTTON_ENABLED;
    initializeButtonState(state.get(), buttons, 2, 25, 18, 30, 5);
    feed(mouseEvent(leftButtonDownEvent, 31, 20));
    EXPECT_EQ(feed(mouseEvent(leftButtonUpEvent, 31, 20)), -1);
    EXPECT_EQ(feed(keyEvent('y')), 0);
}

TEST_F(ButtonTest, AHotkeyChoosesItsButtonEvenWhenNotDrawn) {
    buttons[1].flags &= ~BUTTON_DRAWN;
    initializeButtonState(state.get(), buttons, 2, 25, 18, 30, 5);
    EXPECT_EQ(feed(keyEvent('n')), 1);
    EXPECT_TRUE(fakeConsolePauses().empty()) << "an undrawn button does not flash";
}

TEST_F(ButtonTest, AHotkeyFlashesADrawnButton) {
    EXPECT_EQ(feed(keyEvent('y')), 0);
    EXPECT_EQ(fakeConsolePauses(), (std::vector<int>{50}));

    tavrin.inPlayback = true;
    tavrin.playbackTurnDelay = 50;
    // Installed afresh so that the pauses recorded from the first flash do not count toward the
    // second.
    installFakeConsole();
    EXPECT_EQ(feed(keyEvent('y')), 0);
    // The pause is spent in slices: 18 of 50 ms make 900, and a last one of 100 completes the
    // 1000.
    EXPECT_EQ(fakeConsolePauses(), (std::vector<int>{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
                                                     50, 50, 50, 50, 50, 50, 100}))
        << "an animation pause of 1000 ms during a running playback";
}

TEST_F(ButtonTest, EscapeAndSpaceCancelOtherKeysDoNothing) {
    EXPECT_EQ(feed(keyEvent('q')), -1);
    EXPECT_FALSE(canceled);
    EXPECT_EQ(feed(keyEvent(KEY_ESCAPE)), -1);
    EXPECT_TRUE(canceled);
    // Cleared by hand, or the cancel left by Escape would make the check for the space bar pass by
    // itself.
    canceled = false;
    feed(keyEvent(' '));
    EXPECT_TRUE(canceled);
}

// "Yes" lies on columns 30 to 32 of row 20. Saved cells have opacity 100; opacity 0 marks the
// cells the buttons do not cover.
TEST_F(ButtonTest, TheRestorePictureCoversExactlyTheButtons) {
    EXPECT_EQ(state->restoreBuffer[30][20].opacity, 100);
    EXPECT_EQ(state->restoreBuffer[32][20].opacity, 100);
    EXPECT_EQ(state->restoreBuffer[33][20].opacity, 0);
    EXPECT_EQ(state->restoreBuffer[30][21].opacity, 0);
    EXPECT_EQ(state->drawingBuffer[41][20].glyph, (displayGlyph)'o');
}

TEST_F(ButtonTest, HoverTintsTheButtonUnderThePointer) {
    // Read before the pointer arrives, since hovering redraws the button in the same drawing
    // buffer.
    const int8_t normalRed = state->drawingBuffer[31][20].foreRgb[0];
    feed(mouseEvent(pointerEnteredCellEvent, 31, 20));
    EXPECT_EQ(state->focused, 0);
    const int8_t hoverBlue = state->drawingBuffer[31][20].foreRgb[2];
    EXPECT_LT(hoverBlue, 100) << "white moved toward the hover colour";
    EXPECT_EQ(normalRed, 100);
    feed(mouseEvent(pointerEnteredCellEvent, 60, 10));
    EXPECT_EQ(state->focused, -1);
    EXPECT_EQ(state->drawingBuffer[31][20].foreRgb[2], 100) << "drawn normal again";
}

class ButtonLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        initializeButton(&b);
        strcpy(b.text, "abc");
        b.x = 10;
        b.y = 5;
        // Without the gradient and the hover tint the background is one flat colour, so the
        // expected numbers can be worked out by hand; the gradient tests switch it on again.
        b.flags &= ~(BUTTON_GRADIENT | BUTTON_HOVER_TINT);
        b.buttonColor = plainGray;
        clearDisplayBuffer(&buffer);
    }
    button b;
    screenBuffer buffer;
};

// White text is 100 over a background of 20. At opacity 75 it moves a quarter of the way: 100 - 80
// * 0.25 = 80. Hovering moves it 18 percent, to 85.6, cut to 85. Pressing darkens the background
// to 5, takes the text 30 percent toward it, to about 71, then 18 percent further, to 59.
TEST_F(ButtonLookTest, OpacityMovesTheTextTowardTheBackground) {
    b.opacity = 75;
    const struct {
        buttonLook look;
        int fore;
        int back;
        int opacity;
    } cases[] = {
        {BUTTON_STATE_NORMAL, 80, 20, 75}, // 25 percent toward the background
        {BUTTON_STATE_HOVER, 85, 20, 82},  // g = 82: 18 percent
        {BUTTON_STATE_PRESSED, 59, 5, 82}, // 30 percent toward a darker background, then 18
    };
    for (const auto &c : cases) {
        drawButton(&b, c.look, &buffer);
        EXPECT_EQ(buffer[11][5].foreRgb[0], c.fore) << "look " << c.look;
        EXPECT_EQ(buffer[11][5].backRgb[0], c.back) << "look " << c.look;
        EXPECT_EQ(buffer[11][5].opacity, c.opacity) << "look " << c.look;
    }
}

// Black cannot get darker, so a press shows as half the hover colour instead.
TEST_F(ButtonLookTest, ADarkButtonLightsUpWhenPressed) {
    b.buttonColor = black;
    drawButton(&b, BUTTON_STATE_PRESSED, &buffer);
    EXPECT_EQ(buffer[10][5].backRgb[0], buttonHoverColor.red / 2);
    EXPECT_EQ(buffer[10][5].backRgb[1], buttonHoverColor.green / 2);
}

// Five letters put the middle at column 12, which has the full 60, while the ends have half of it,
// 30. Column 11 is letter 1 of a last index of 4, so its share of the other 30 comes from those
// two numbers.
TEST_F(ButtonLookTest, TheGradientRunsFromTheEdgesToTheMiddle) {
    b.flags |= BUTTON_GRADIENT;
    strcpy(b.text, "abcde");
    b.buttonColor = {.red = 60, .green = 60, .blue = 60};
    drawButton(&b, BUTTON_STATE_NORMAL, &buffer);
    EXPECT_EQ(buffer[10][5].backRgb[0], 30);
    EXPECT_EQ(buffer[12][5].backRgb[0], 60);
    EXPECT_EQ(buffer[14][5].backRgb[0], 30);
    EXPECT_EQ(buffer[11][5].backRgb[0], 30 + 30 * smoothHiliteGradient(1, 4) / 100);
}

// With one letter the last index is 0, so the gradient is asked for place 0 of 0 and must not
// divide by it.
TEST_F(ButtonLookTest, AOneLetterGradientButtonDraws) {
    b.flags |= BUTTON_GRADIENT;
    strcpy(b.text, "x");
    drawButton(&b, BUTTON_STATE_NORMAL, &buffer);
    EXPECT_EQ(buffer[10][5].glyph, (displayGlyph)'x');
}

// A star uses up its symbol slot even when the slot is 0 and the star stays a star: the second
// star meets slot 1 and is drawn as it is, and the third still gets 201 from slot 2.
TEST_F(ButtonLookTest, StarsTakeTheSymbolsInOrder) {
    strcpy(b.text, "a*b**");
    b.symbols[0] = 200;
    b.symbols[1] = 0;
    b.symbols[2] = 201;
    drawButton(&b, BUTTON_STATE_NORMAL, &buffer);
    const displayGlyph expected[] = {'a', 200, 'b', '*', 201};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(buffer[10 + i][5].glyph, expected[i]);
    }
}

TEST_F(ButtonLookTest, EscapesColourTheTextAndTakeNoCell) {
    const color green50 = {.green = 50};
    char *text = b.text;
    strcpy(text, "a");
    // The escape is written from index 1 on, and the returned index is where the text goes on.
    // Copying "b" there also ends the string.
    const int end = encodeMessageColor(text, 1, &green50);
    strcpy(text + end, "b");
    drawButton(&b, BUTTON_STATE_NORMAL, &buffer);
    EXPECT_EQ(buffer[11][5].glyph, (displayGlyph)'b');
    EXPECT_EQ(buffer[11][5].foreRgb[1], 50);
    EXPECT_EQ(buffer[11][5].foreRgb[0], 0);
}

TEST_F(ButtonLookTest, DisabledButtonsAreGray) {
    b.flags &= ~BUTTON_ENABLED;
    drawButton(&b, BUTTON_STATE_NORMAL, &buffer);
    EXPECT_EQ(buffer[10][5].foreRgb[0], gray.red);
}

// From column 97, "a", "b" and "c" fill 97 to 99, the last column, and the rest is dropped. Rows
// 34 and -1 lie off the screen, so drawing there straight to the screen must leave the commit
// nothing to send.
TEST_F(ButtonLookTest, ALabelPastTheEdgeIsCut) {
    b.x = 97;
    strcpy(b.text, "abcdef");
    drawButton(&b, BUTTON_STATE_NORMAL, &buffer);
    EXPECT_EQ(buffer[99][5].glyph, (displayGlyph)'c');
    b.x = 10;
    b.y = 34;
    drawButton(&b, BUTTON_STATE_NORMAL, nullptr);
    b.y = -1;
    drawButton(&b, BUTTON_STATE_NORMAL, nullptr);
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty());
}

TEST_F(ButtonLookTest, UndrawnButtonsDrawNothing) {
    b.flags &= ~BUTTON_DRAWN;
    drawButton(&b, BUTTON_STATE_NORMAL, &buffer);
    EXPECT_EQ(buffer[10][5].opacity, 0);
}

TEST_F(ButtonLookTest, OnTheScreenWithoutABuffer) {
    drawButton(&b, BUTTON_STATE_NORMAL, nullptr);
    EXPECT_EQ(displayBuffer[10][5].glyph, (displayGlyph)'a');
    EXPECT_EQ(displayBuffer[10][5].opacity, 100);
}

// The curve is 0 at both ends and 100 in the middle, and rises faster than a straight line: 3 of
// 10 gives 80, not 60. A length of 0 gives 0.
TEST(ButtonGradientTest, SmoothHiliteGradient) {
    EXPECT_EQ(smoothHiliteGradient(0, 10), 0);
    EXPECT_EQ(smoothHiliteGradient(5, 10), 100);
    EXPECT_EQ(smoothHiliteGradient(3, 10), 80);
    EXPECT_EQ(smoothHiliteGradient(10, 10), 0);
    EXPECT_EQ(smoothHiliteGradient(0, 0), 0);
}

class ButtonLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        buttons[0] = makeButton("Yes", 30, 20, 'y');
        buttons[1] = makeButton("No", 40, 20, 'n');
    }
    // The window is the one the other group tests use. Passing no event pointer is allowed for
    // callers that need only the index.
    int16_t run(inputEvent *returned = nullptr) {
        return buttonInputLoop(buttons, 2, 25, 18, 30, 5, returned);
    }
    button buttons[2];
};

TEST_F(ButtonLoopTest, AClickChoosesAndTheScreenIsRestored) {
    // Put under the "o" of "No" before the loop starts, so finding it afterwards shows that the
    // covered cell came back.
    plotCharWithColor('#', 41, 20, &white, &black);
    scriptFakeConsole({mouseEvent(pointerEnteredCellEvent, 41, 20),
                       mouseEvent(leftButtonDownEvent, 41, 20),
                       mouseEvent(leftButtonUpEvent, 41, 20)});
    inputEvent returned;
    EXPECT_EQ(run(&returned), 1);
    EXPECT_EQ(returned.type, leftButtonUpEvent);
    // The screen is the one shown when the first event was asked for. Twelve columns from 30 hold
    // "Yes", seven blanks and "No".
    EXPECT_EQ(fakeConsoleScreenAtRequest(0)[20].substr(30, 12), "Yes       No");
    EXPECT_TRUE(fakeConsoleLastTextInput()) << "keys are read untranslated";
    EXPECT_EQ(displayBuffer[41][20].glyph, (displayGlyph)'#') << "what the button covered is back";
}

// An unknown key keeps the loop running until "n" chooses button 1. Escape ends it at once, which
// is why the "n" after it is still unread.
TEST_F(ButtonLoopTest, HotkeysAndCancelling) {
    scriptFakeConsole({keyEvent('q'), keyEvent('n')});
    EXPECT_EQ(run(), 1);
    scriptFakeConsole({keyEvent(KEY_ESCAPE), keyEvent('n')});
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
    scriptFakeConsole({mouseEvent(leftButtonUpEvent, 0, 0)});
    EXPECT_EQ(run(), -1);
}

// With nothing scripted the loop must give up with -1 rather than wait for an event that never
// comes.
TEST_F(ButtonLoopTest, EndsWhenTheConsoleHasNoMoreInput) {
    scriptFakeConsole({});
    EXPECT_EQ(run(), -1);
}

TEST_F(ButtonLoopTest, AtMostFiftyButtonsAreKept) {
    std::vector<button> many(60);
    for (int i = 0; i < 60; i++) {
        many[i] = makeButton("b", (int16_t)i, 0, 'A' + i);
    }
    auto state = std::make_unique<buttonState>();
    initializeButtonState(state.get(), many.data(), 60, 0, 0, 100, 1);
    EXPECT_EQ(state->count, MAX_BUTTON_COUNT);
    bool canceled = false;
    // This is the hotkey of button 55, past the 50 that are kept, so it must choose nothing.
    const inputEvent beyond = keyEvent('A' + 55);
    EXPECT_EQ(processButtonInput(state.get(), &canceled, &beyond), -1);
}

} // namespace
