// Text boxes, prompts and screens: where a box stands and how it grows, its buttons, keeping it
// on the screen, yes or no, typing a line, the help screen and the high scores.
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "IO.h"
#include "Platform.h"
#include "support/PlayFixture.h"
#include "support/TempDirectory.h"

namespace {

// Drives boxes, prompts and full-screen pages with scripted keys, then checks displayBuffer or the
// screens the fake console recorded when events were requested. A test loads its keys with
// level.script before making the call that waits for them, and looks at the result afterwards.
// Boxes without buttons need no key and stay in displayBuffer, where extentOnRow measures them.
// The saved picture receives the cells from before a box was drawn, so overlayDisplayBuffer can
// lay them back.
class TextBoxTest : public ::testing::Test {
protected:
    playFixture level;
    screenPicture saved;
};

// The box's left column and width, read from its shading: inside it the back colour is the box
// colour at 95 percent, one cell outside at 85.
struct boxExtent {
    // Stays -1 when the row holds no box cell, which is how a test can tell that a box has gone.
    int left = -1;
    int width = 0;
};

// Works only for boxes drawn in white, since it looks for a red component of 95, which is 95
// percent of 100. The width runs from the first such cell to the last, so two boxes on one row
// would be read as a single wide one.
boxExtent extentOnRow(int y) {
    boxExtent extent;
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        if (displayBuffer[x][y].backRgb[0] == 95) {
            if (extent.left < 0) {
                extent.left = x;
            }
            extent.width = x - extent.left + 1;
        }
    }
    return extent;
}

// A width of 0 leaves place and size to printTextBox. Column 10 gives a box over columns 41 to 89,
// column 60 one over 31 to 70. For 60 and 75 the width is the column less 20, but 45 gives 33
// rather than 25, the same width as column 30.
TEST_F(TextBoxTest, ABoxBesideAMapColumnStandsOnTheOtherSide) {
    const struct {
        int16_t column;
        int left, width;
    } cases[] = {{10, 41, 49}, {60, 31, 40}, {75, 31, 55}, {30, 59, 33}, {45, 27, 33}};
    for (const auto &c : cases) {
        level.script({});
        EXPECT_EQ(
            printTextBox("Hello there.", c.column, 0, 0, &white, &white, &saved.cells, nullptr, 0),
            -1);
        const boxExtent extent = extentOnRow(5);
        EXPECT_EQ(extent.left, c.left) << c.column;
        EXPECT_EQ(extent.width, c.width) << c.column;
        EXPECT_EQ(displayBuffer[c.left][5].glyph, (displayGlyph)'H') << c.column;
        // Needed before the next case as well: with the first box (41 to 89) still there, the
        // second (31 to 70) would measure 59 wide instead of 40.
        overlayDisplayBuffer(&saved.cells, nullptr);
        EXPECT_EQ(extentOnRow(5).left, -1) << "laying the saved screen back removes the box";
    }
}

// One count adds two words, 12 characters in all, so 260 gives 3120 characters and 1000 gives
// 12000.
std::string longText(int words) {
    std::string text;
    for (int i = 0; i < words; i++) {
        text += "lorem ipsum ";
    }
    return text;
}

// At the 49 columns a short text gets beside column 10, four pairs fit on a line and 260 pairs
// need 65 lines, far more than the screen has rows. At 95 columns eight pairs fit (8 * 12 - 1 =
// 95), which brings it down to 33 lines.
TEST_F(TextBoxTest, AVeryLongTextWidensTheBoxButNeverPastTheScreen) {
    const std::string text = longText(260);
    printTextBox(text.c_str(), 10, 0, 0, &white, &white, &saved.cells, nullptr, 0);
    const boxExtent extent = extentOnRow(5);
    EXPECT_EQ(extent.width, 95);
    EXPECT_GE(extent.left, 0);
    EXPECT_LE(extent.left + extent.width, SCREEN_WIDTH);
}

// Even at the full width of 95 this text needs 1000 / 8 = 125 lines, so widening alone cannot make
// it fit, and the box covers the screen from the first row to the last.
TEST_F(TextBoxTest, ATextLongerThanTheScreenIsCutAndTheBoxStaysOnIt) {
    const std::string text = longText(1000);
    printTextBox(text.c_str(), 50, 0, 0, &white, &white, &saved.cells, nullptr, 0);
    EXPECT_EQ(extentOnRow(0).width, 95) << "moved up to the top row";
    EXPECT_EQ(extentOnRow(SCREEN_HEIGHT - 1).width, 95) << "and cut at the bottom";
}

// Here the width is given, so it is kept and only the column changes: 90 + 30 would pass the 100
// columns of the screen, hence 100 - 30 = 70. Row 20 has room and stays.
TEST_F(TextBoxTest, ABoxAskedForPastTheEdgeIsMovedOntoTheScreen) {
    printTextBox("Near the corner.", 90, 20, 30, &white, &white, &saved.cells, nullptr, 0);
    const boxExtent extent = extentOnRow(20);
    EXPECT_EQ(extent.left, 70);
    EXPECT_EQ(extent.width, 30);
    EXPECT_EQ(displayBuffer[70][20].glyph, (displayGlyph)'N');
}

TEST_F(TextBoxTest, ButtonsStandUnderTheTextFromTheRightEdge) {
    button buttons[3];
    for (int i = 0; i < 3; i++) {
        buttons[i] = button{};
        buttons[i].flags = BUTTON_DRAWN | BUTTON_ENABLED;
        buttons[i].opacity = 100;
    }
    strcpy(buttons[0].text, "  first  ");  // 9 wide
    strcpy(buttons[1].text, "  second  "); // 10 wide
    strcpy(buttons[2].text, "  third  ");
    buttons[1].flags &= ~BUTTON_DRAWN;
    // A box with buttons waits for input, and Escape ends the wait with -1, the same value a box
    // without buttons returns.
    level.script({keyEvent(KEY_ESCAPE)});
    EXPECT_EQ(printTextBox("One line.", 20, 5, 40, &white, &black, &saved.cells, buttons, 3), -1);
    // Two columns are kept free at the right edge and between buttons: 20 + 40 - 9 - 2 = 49, then
    // 49 - 9 - 2 = 38 for the third. The row is the box's top, plus one line of text, plus one
    // blank line.
    EXPECT_EQ(buttons[0].x, 20 + 40 - 9 - 2);
    EXPECT_EQ(buttons[0].y, 5 + 1 + 1);
    EXPECT_EQ(buttons[2].x, buttons[0].x - 9 - 2) << "the undrawn button takes no room";
    EXPECT_EQ(buttons[2].y, 7);

    // Wider buttons than the box go on a new row two lower.
    strcpy(buttons[0].text, "  a rather wide first button  ");
    strcpy(buttons[2].text, "  another wide button  ");
    // The first call used up the Escape, so the second needs its own.
    level.script({keyEvent(KEY_ESCAPE)});
    printTextBox("One line.", 20, 5, 40, &white, &black, &saved.cells, buttons, 3);
    EXPECT_EQ(buttons[2].y, buttons[0].y + 2);
    // The first button is 30 wide and starts at 28. Another 23 plus the gap would start at 3, left
    // of the box, so this one begins a new row from the right edge, at column 35.
    EXPECT_EQ(buttons[2].x, 20 + 40 - 2 - 23);
}

TEST_F(TextBoxTest, ConfirmAnswersYesToYesAndNoToEverythingElse) {
    const struct {
        int32_t key;
        bool answer;
    } cases[] = {{'y', true},  {'Y', true},  {KEY_RETURN, true}, {'n', false},
                 {'N', false}, {' ', false}, {KEY_ESCAPE, false}};
    for (const auto &c : cases) {
        level.script({keyEvent(c.key)});
        EXPECT_EQ(confirm("Really?", false), c.answer) << c.key;
    }
    // An empty script stands for input that runs out, and the prompt must then refuse rather than
    // accept.
    level.script({});
    EXPECT_FALSE(confirm("Really?", false)) << "no answer is no";
    EXPECT_TRUE(screenShowedWhileWaiting("Really?"));
}

TEST_F(TextBoxTest, ConfirmDuringPlaybackOrAutopilotSaysYesWithoutAsking) {
    tavrin.inPlayback = true;
    EXPECT_TRUE(confirm("Really?", false));
    EXPECT_EQ(fakeConsoleEventRequests(), 0);
    // Cleared so that the second half tests autopilot alone.
    tavrin.inPlayback = false;
    tavrin.autopilotActive = true;
    // The queued 'n' would turn the answer into no if it were read. A yes with the event still in
    // the queue shows that confirm never looked at it.
    level.script({keyEvent('n')});
    EXPECT_TRUE(confirm("Really?", true));
    EXPECT_EQ(fakeConsoleEventsLeft(), 1);
}

// Turns each character into one key event; a closing '\n' accepts the entry. The cast to unsigned
// char keeps characters above 127 from becoming negative key codes.
std::vector<inputEvent> typing(const std::string &keys) {
    std::vector<inputEvent> events;
    for (char c : keys) {
        events.push_back(keyEvent((unsigned char)c));
    }
    return events;
}

// File names get '-' in place of '/' and ':', digit entry drops whatever is not a digit, and free
// text keeps its spaces and symbols. The suffix passed for a file name is not part of the returned
// text.
TEST_F(TextBoxTest, TypedTextFollowsItsKind) {
    char text[32];
    level.script(typing("ab/c:d\n"));
    EXPECT_TRUE(getInputTextString(text, "Name: ", 20, "", ".varnokrec", TEXT_FILENAME, false));
    EXPECT_STREQ(text, "ab-c-d");
    level.script(typing("1x2 3\n"));
    EXPECT_TRUE(getInputTextString(text, "Seed: ", 20, "", "", TEXT_DIGITS, true));
    EXPECT_STREQ(text, "123");
    level.script(typing("a b~\n"));
    EXPECT_TRUE(getInputTextString(text, "Any: ", 20, "", "", TEXT_ANY, false));
    EXPECT_STREQ(text, "a b~");
}

TEST_F(TextBoxTest, DeleteEscapeAndTheEndOfTheRoom) {
    char text[32];
    std::vector<inputEvent> keys = typing("abc");
    keys.push_back(keyEvent(KEY_DELETE));
    keys.push_back(keyEvent('d'));
    keys.push_back(keyEvent(KEY_ESCAPE));
    level.script(keys);
    // Escape makes the call return false, yet the buffer still holds what was typed, so callers
    // must go by the return value and not by the text.
    EXPECT_FALSE(getInputTextString(text, "Text: ", 10, "", "", TEXT_ANY, false));
    EXPECT_STREQ(text, "abd");

    level.script(typing("abcdefg\n"));
    EXPECT_TRUE(getInputTextString(text, "Text: ", 4, "", "", TEXT_ANY, false));
    EXPECT_STREQ(text, "abcg") << "past the end the last character is typed over";
}

// The limit counts characters without the terminator: five digits and the terminator take 6 of the
// 8 bytes, whereas the whole default would need 11.
TEST_F(TextBoxTest, ADefaultLongerThanTheRoomIsCut) {
    char text[8];
    level.script(typing("\n"));
    EXPECT_TRUE(getInputTextString(text, "Seed: ", 5, "1234567890", "", TEXT_DIGITS, true));
    EXPECT_STREQ(text, "12345");
    level.script(typing("\n"));
    EXPECT_TRUE(getInputTextString(text, "Seed: ", 5, "42", "", TEXT_DIGITS, true));
    EXPECT_STREQ(text, "42");
}

TEST_F(TextBoxTest, TheDialogBoxGoesAwayAfterwards) {
    char text[32];
    copyDisplayBuffer(&saved.cells, &displayBuffer);
    level.script(typing("7\n"));
    getInputTextString(text, "Generate dungeon with seed number:", 20, "", "", TEXT_DIGITS, true);
    // Proves that the dialog did appear; without this the comparison below would also pass if
    // nothing had ever been drawn.
    EXPECT_TRUE(screenShowedWhileWaiting("Generate dungeon with seed number:"));
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            // A blank cell of glyph 0 comes back as a space.
            const displayGlyph before = saved.cells[x][y].glyph ? saved.cells[x][y].glyph : ' ';
            EXPECT_EQ(displayBuffer[x][y].glyph, before) << x << "," << y;
        }
    }
}

TEST_F(TextBoxTest, TheHelpScreenShowsTheCommandsUntilSpace) {
    level.script({keyEvent(' ')});
    printHelpScreen();
    // Request 0 is the moment the help screen first asks for a key, so this is the page as the
    // player sees it, before the space closes it.
    const std::vector<std::string> shown = fakeConsoleScreenAtRequest(0);
    EXPECT_EQ(shown[2].substr(22, 24), "          -- Commands --");
    EXPECT_NE(shown[9].find("hjklyubn, arrow keys, or numpad  move or attack"), std::string::npos);
    EXPECT_NE(shown[32].find("-- press space or click to continue --"), std::string::npos);
    EXPECT_EQ(fakeConsoleEventsLeft(), 0);
    for (int x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
        EXPECT_NE(displayBuffer[x][9].glyph, (displayGlyph)'h') << "gone again";
    }
}

TEST_F(TextBoxTest, DiscoveriesShowTheSharesOfWhatIsLeftToFind) {
    potionTable[0].identified = true;
    screenPicture buffer;
    clearDisplayBuffer(&buffer.cells);
    printDiscoveries(POTION, NUMBER_POTION_KINDS, 130, 51, 5, &buffer.cells);
    // Kind 0 is identified, so its frequency is left out and the shares are of the remaining kinds
    // only. With 200 left in total, a frequency of 30 would show as (15%), rounded down.
    int total = 0;
    for (int i = 1; i < NUMBER_POTION_KINDS; i++) {
        total += potionTable[i].frequency;
    }
    EXPECT_EQ(buffer.cells[51][5].glyph, 130u) << "a known kind shows the category glyph";
    std::string second;
    // Kind 1 stands one row below kind 0, its name starting two columns right of the glyph.
    for (int x = 53; x < 53 + 40; x++) {
        second += (char)buffer.cells[x][6].glyph;
    }
    std::string expected = potionTable[1].name;
    expected[0] = (char)toupper(expected[0]);
    if (potionTable[1].frequency > 0) {
        expected += " (" + std::to_string(potionTable[1].frequency * 100 / total) + "%)";
    }
    EXPECT_EQ(second.substr(0, expected.size()), expected);
    // The table is global, so the flag must be put back for the tests that follow.
    potionTable[0].identified = false;
}

class HighScoreScreenTest : public TextBoxTest {
protected:
    // The first test below expects no scores at all, so it depends on the two entries saved by the
    // other one not reaching it.
    scratchDirectory directory;
};

TEST_F(HighScoreScreenTest, WithNoScoresOnlyTheTitleAndThePromptShow) {
    level.script({keyEvent(' ')});
    printHighScores(false);
    const std::vector<std::string> shown = fakeConsoleScreenAtRequest(0);
    EXPECT_EQ(shown[0].substr(42, 17), "-- HIGH SCORES --");
    for (int row = 1; row < SCREEN_HEIGHT - 1; row++) {
        EXPECT_EQ(shown[row], std::string(SCREEN_WIDTH, ' ')) << row;
    }
    EXPECT_EQ(shown[33].substr(38, 24), "Press space to continue.");
}

TEST_F(HighScoreScreenTest, LongDescriptionsMoveTheTableLeftButNotOffTheScreen) {
    highScoreEntry entry;
    entry.score = 1234;
    snprintf(entry.description, sizeof(entry.description), "%s", std::string(79, 'k').c_str());
    saveHighScore(entry);
    entry.score = 99;
    snprintf(entry.description, sizeof(entry.description), "Killed by a rat on depth 1.");
    saveHighScore(entry);
    level.script({keyEvent(' ')});
    printHighScores(true);
    const std::vector<std::string> shown = fakeConsoleScreenAtRequest(0);
    EXPECT_EQ(shown[2].substr(0, 8), " 1)  123") << "the left column clamped to 0";
    // The description starts at column 23 and 23 + 79 is 102, so the last two letters fall off the
    // 100 columns.
    EXPECT_EQ(shown[2].substr(23, 77), std::string(77, 'k')) << "cut at the right edge";
    EXPECT_EQ(shown[3].substr(0, 3), " 2)");
    EXPECT_EQ(shown[3].substr(5, 2), "99");
}

} // namespace
