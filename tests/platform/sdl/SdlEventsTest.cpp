// The graphical console's input: SDL events pushed into the queue and read back as the game's
// events, the window keys, the key map, and the waiting operations.
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "SdlConsole.h"
#include "support/SdlTestSupport.h"
#include "support/TempDirectory.h"

namespace {

// The modifiers travel in the event's own keysym and the global SDL modifier state is left alone.
// SDL_PushEvent copies the event into the queue, so a local variable is enough.
void pushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

// The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
// terminated; longer text is cut.
void pushText(const char *text) {
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    SDL_PushEvent(&event);
}

// The position is in window pixels, as SDL reports it, and not in screen cells.
void pushButton(bool down, Uint8 button, int x, int y) {
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void pushMotion(int x, int y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void pushWheel() {
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 1;
    SDL_PushEvent(&event);
}

// Gives each test an open window of 1000 by 340 pixels. The screen has 100 columns and 34 rows, so
// a cell is 10 by 10 pixels and the expected cells below are the pixel positions divided by ten.
class SdlEventsTest : public sdlTest {
protected:
    void SetUp() override {
        sdlTest::SetUp();
        loadProjectAtlas();
        openWindow(1000, 340);
        // Opening the window can itself cause events. Pumping first moves those still waiting in
        // the video driver into the queue, where the flush can discard them; otherwise a later
        // poll could meet them ahead of the pushed ones.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Polls once; the event's type is invalidEvent when nothing was produced.
    inputEvent poll(bool textInput = false) {
        inputEvent event;
        pollSdlEvent(&event, textInput);
        return event;
    }
};

TEST_F(SdlEventsTest, SpecialKeysGiveTheGamesKeyCodes) {
    const struct {
        SDL_Keycode key;
        int code;
    } cases[] = {
        {SDLK_RETURN, KEY_RETURN}, {SDLK_KP_ENTER, KEY_RETURN},  {SDLK_TAB, KEY_TAB},
        {SDLK_ESCAPE, KEY_ESCAPE}, {SDLK_BACKSPACE, KEY_DELETE}, {SDLK_UP, ARROW_UP},
        {SDLK_DOWN, ARROW_DOWN},   {SDLK_LEFT, ARROW_LEFT},      {SDLK_RIGHT, ARROW_RIGHT},
        {SDLK_PRINTSCREEN, ','},
    };
    // Each key is polled before the next is pushed, so a key that gives nothing fails its own case
    // and does not shift the later ones.
    for (const auto &c : cases) {
        pushKey(c.key);
        const inputEvent event = poll();
        EXPECT_EQ(event.type, keyPressEvent) << c.key;
        EXPECT_EQ(event.data1, c.code) << c.key;
        EXPECT_FALSE(event.shiftHeld);
        EXPECT_FALSE(event.ctrlHeld);
    }
}

TEST_F(SdlEventsTest, ModifiedKeypadDigitsAndControlLetters) {
    pushKey(SDLK_KP_8, KMOD_LSHIFT);
    inputEvent event = poll();
    EXPECT_EQ(event.type, keyPressEvent);
    EXPECT_EQ(event.data1, '8');
    EXPECT_TRUE(event.shiftHeld);

    pushKey(SDLK_KP_0, KMOD_RCTRL);
    event = poll();
    EXPECT_EQ(event.data1, '0');
    EXPECT_TRUE(event.ctrlHeld);

    // Without a modifier the keypad arrives as typed text, not as a key press.
    pushKey(SDLK_KP_8);
    // SDL reports an unmodified keypad digit as a key press followed by text, so both are queued
    // and a single poll has to get to the digit.
    pushText("8");
    event = poll();
    EXPECT_EQ(event.type, keyPressEvent);
    EXPECT_EQ(event.data1, '8');
    EXPECT_FALSE(event.shiftHeld);

    // The letter has to come from the key press here, since no text event accompanies it. With
    // shift held as well it arrives as a capital.
    pushKey(SDLK_s, KMOD_LCTRL);
    event = poll();
    EXPECT_EQ(event.data1, 's');
    EXPECT_TRUE(event.ctrlHeld);
    EXPECT_FALSE(event.shiftHeld);

    pushKey(SDLK_s, KMOD_LCTRL | KMOD_LSHIFT);
    event = poll();
    EXPECT_EQ(event.data1, 'S');
    EXPECT_TRUE(event.ctrlHeld);
    EXPECT_TRUE(event.shiftHeld);

    // A plain letter key press is left to its typed text.
    pushKey(SDLK_s);
    // If the press gave an event too, a typed letter would reach the game twice, once from the key
    // and once from its text.
    EXPECT_EQ(poll().type, invalidEvent);
}

// A zoom step changes the size by a tenth: 1000 by 340 becomes 1100 by 374, and the minus sign
// leads back to 1000 by 340.
TEST_F(SdlEventsTest, TypedPlusZoomsInAndIsDeliveredToo) {
    pushText("+");
    inputEvent event = poll();
    EXPECT_EQ(event.type, keyPressEvent);
    EXPECT_EQ(event.data1, '+');
    EXPECT_EQ(windowWidth, 1100);
    EXPECT_EQ(windowHeight, 374);

    pushText("+");
    event = poll(true); // typing text: no zoom
    EXPECT_EQ(event.data1, '+');
    EXPECT_EQ(windowWidth, 1100);

    pushText("-");
    event = poll();
    EXPECT_EQ(event.data1, '-');
    EXPECT_EQ(windowWidth, 1000);
    EXPECT_EQ(windowHeight, 340);
}

TEST_F(SdlEventsTest, TheKeyMapTranslatesTypedTextBeforeTheZoomKeys) {
    sdlConsole.remapKey("a", "=");
    sdlConsole.remapKey("a", "b"); // the first pair wins
    // With longer strings the first characters are paired: a typed x arrives as q.
    sdlConsole.remapKey("xyz", "qrs");
    pushText("a");
    inputEvent event = poll();
    EXPECT_EQ(event.data1, '=');
    // The translated character was the one checked for zooming: a became =, which enlarges the
    // window from 1000 to 1100.
    EXPECT_EQ(windowWidth, 1100);
    pushText("x");
    EXPECT_EQ(poll().data1, 'q');
    pushText("=");
    EXPECT_EQ(poll().data1, '='); // a translation is applied once
    pushText("a");
    EXPECT_EQ(poll(true).data1, 'a'); // typing text is never translated
    // Special keys are not translated either.
    sdlConsole.remapKey("\t", "z");
    pushKey(SDLK_TAB);
    EXPECT_EQ(poll().data1, KEY_TAB);
}

TEST_F(SdlEventsTest, TheKeyMapKeepsItsFirst128Pairs) {
    scratchDirectory scratch;
    {
        // The stream lives in its own block so that it is closed, and its contents written out,
        // before the key map is loaded.
        std::ofstream keymap("keymap.txt");
        for (int i = 0; i < 130; i++) {
            // Repeated pairs take up room as well: 128 copies of the same pair fill the map, so
            // the two for k find no place and k stays k.
            keymap << (i < 128 ? "! A\n" : "k Z\n");
        }
    }
    currentConsole = sdlConsole;
    loadKeymap();
    pushText("k");
    EXPECT_EQ(poll().data1, 'k'); // the 129th and 130th pairs were dropped
    pushText("!");
    EXPECT_EQ(poll().data1, 'A');
}

TEST_F(SdlEventsTest, NonAsciiTextIsIgnored) {
    pushText("\xC3\xA9"); // é in UTF-8
    EXPECT_EQ(poll().type, invalidEvent);
}

// Pixels become cells by whole division: 995 and 339 give column 99 and row 33, the last cell,
// while 505 and 15 give column 50 and row 1.
TEST_F(SdlEventsTest, MouseButtonsGiveScreenCells) {
    pushButton(true, SDL_BUTTON_LEFT, 995, 339);
    inputEvent event = poll();
    EXPECT_EQ(event.type, leftButtonDownEvent);
    EXPECT_EQ(event.data1, 99);
    EXPECT_EQ(event.data2, 33);
    pushButton(false, SDL_BUTTON_LEFT, 0, 0);
    event = poll();
    EXPECT_EQ(event.type, leftButtonUpEvent);
    EXPECT_EQ(event.data1, 0);
    EXPECT_EQ(event.data2, 0);
    pushButton(true, SDL_BUTTON_RIGHT, 505, 15);
    event = poll();
    EXPECT_EQ(event.type, rightButtonDownEvent);
    EXPECT_EQ(event.data1, 50);
    EXPECT_EQ(event.data2, 1);
    pushButton(false, SDL_BUTTON_RIGHT, 505, 15);
    EXPECT_EQ(poll().type, rightButtonUpEvent);
}

TEST_F(SdlEventsTest, MiddleButtonWheelAndClicksOutsideTheScreenProduceNothing) {
    pushButton(true, SDL_BUTTON_MIDDLE, 10, 10);
    pushButton(false, SDL_BUTTON_MIDDLE, 10, 10);
    pushWheel();
    // Negative positions must be turned away before the division, because -1 / 10 is 0 in C++ and
    // the click would land in the first column.
    pushButton(false, SDL_BUTTON_LEFT, -1, 10);
    pushButton(false, SDL_BUTTON_LEFT, 10, -3);
    // Column 100 would begin at x 1000 and row 34 at y 340, so these are the first pixels past the
    // right and bottom edges.
    pushButton(false, SDL_BUTTON_LEFT, 1000, 10);
    pushButton(true, SDL_BUTTON_RIGHT, 10, 340);
    pushMotion(-5, 100);
    pushMotion(2000, 100);
    EXPECT_EQ(poll().type, invalidEvent);
}

// One poll reads past several queued motions and reports only the last position. The cell last
// reported is remembered between polls, so moving from (200, 100) to (205, 105) stays in cell (20,
// 10) and gives nothing.
TEST_F(SdlEventsTest, PointerMotionsCoalesceAndGiveWayToKeys) {
    pushMotion(100, 100); // cell (10, 10)
    pushMotion(200, 100); // cell (20, 10)
    inputEvent event = poll();
    EXPECT_EQ(event.type, pointerEnteredCellEvent);
    EXPECT_EQ(event.data1, 20);
    EXPECT_EQ(event.data2, 10);
    pushMotion(205, 105); // the same cell: nothing
    EXPECT_EQ(poll().type, invalidEvent);
    pushMotion(300, 100);
    pushText("q");
    event = poll();
    EXPECT_EQ(event.type, keyPressEvent);
    EXPECT_EQ(event.data1, 'q');
}

TEST_F(SdlEventsTest, ZoomKeysAndFullScreen) {
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
    pushKey(SDLK_PAGEUP);
    // Unlike a typed plus sign, Page Up is used up by the zoom and does not reach the game.
    EXPECT_EQ(poll().type, invalidEvent);
    EXPECT_EQ(windowWidth, 1100);
    EXPECT_EQ(windowHeight, 374);
    pushKey(SDLK_PAGEDOWN);
    poll();
    EXPECT_EQ(windowWidth, 1000);
    EXPECT_EQ(windowHeight, 340);

    pushKey(SDLK_F11);
    poll();
    EXPECT_TRUE(fullScreen);
    // The flag and the SDL window are checked separately, since they must change together.
    EXPECT_NE(SDL_GetWindowFlags(gameWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    pushKey(SDLK_RETURN, KMOD_LALT); // alt+return toggles it as F11 does
    EXPECT_EQ(poll().type, invalidEvent);
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(SDL_GetWindowFlags(gameWindow) & SDL_WINDOW_FULLSCREEN, 0u);

    // Resizing to at least the display's size switches to full screen; zooming out leaves it.
    resizeWindow(mode.w, mode.h);
    EXPECT_TRUE(fullScreen);
    EXPECT_NE(SDL_GetWindowFlags(gameWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    pushKey(SDLK_PAGEDOWN);
    poll();
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(SDL_GetWindowFlags(gameWindow) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlEventsTest, DefaultWindowSizeFollowsTheDisplay) {
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
    resizeWindow(-1, -1);
    // The width is the smaller of 128% of the display's height and 80% of its width. On a 1920 by
    // 1080 display that is min(1382, 1536) = 1382, and the height is 1382 * 10 / 16 = 863. Each
    // division drops the fraction, so the order of the operations matters.
    const int width = std::min(mode.h * 128 / 100, mode.w * 8 / 10);
    EXPECT_EQ(windowWidth, width);
    EXPECT_EQ(windowHeight, width * 10 / 16);
    EXPECT_FALSE(fullScreen);
}

TEST_F(SdlEventsTest, ResizedWindowEventsResizeTheScreen) {
    SDL_Event resized = {}; // as a window manager sends it
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_RESIZED;
    resized.window.windowID = SDL_GetWindowID(gameWindow);
    resized.window.data1 = 800;
    resized.window.data2 = 300;
    SDL_PushEvent(&resized);
    EXPECT_EQ(poll().type, invalidEvent);
    EXPECT_EQ(windowWidth, 800);
    EXPECT_EQ(windowHeight, 300);
    // 800 pixels over 100 columns make cells 8 pixels wide.
    EXPECT_EQ(cellPixelWidth, 8);
}

// A pause answers true when input cuts it short, but leaves that input pending. Further pauses
// therefore answer true at once, until nextKeyOrMouseEvent takes the event.
TEST_F(SdlEventsTest, PausingKeepsTheEventForTheNextRead) {
    pushMotion(100, 100);
    EXPECT_FALSE(sdlConsole.pauseForMilliseconds(1)); // a motion is not input worth stopping for
    pushText("z");
    EXPECT_TRUE(sdlConsole.pauseForMilliseconds(1));
    EXPECT_TRUE(sdlConsole.pauseForMilliseconds(0)); // still pending
    inputEvent event;
    sdlConsole.nextKeyOrMouseEvent(&event, false, false);
    EXPECT_EQ(event.type, keyPressEvent);
    EXPECT_EQ(event.data1, 'z');
    EXPECT_FALSE(sdlConsole.pauseForMilliseconds(0));
}

TEST_F(SdlEventsTest, WaitingReturnsTheNextEvent) {
    // The event is queued before the call, so the wait has something to return and the test cannot
    // hang.
    pushButton(false, SDL_BUTTON_LEFT, 10, 10);
    inputEvent event;
    sdlConsole.nextKeyOrMouseEvent(&event, false, true);
    EXPECT_EQ(event.type, leftButtonUpEvent);
    EXPECT_EQ(event.data1, 1);
}

TEST_F(SdlEventsTest, ClosingTheWindowEndsTheProgram) {
    // The statement runs in a child process, so the exit inside poll ends only that process and
    // not the test run. Should poll return instead, the expectation fails.
    EXPECT_EXIT(
        {
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            poll();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
