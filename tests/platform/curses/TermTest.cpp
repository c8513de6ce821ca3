// The terminal layer's picture: what each flush sends in the three colour modes, compared with
// what the terminal shows.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "CursesConsole_local.h"
#include "IO.h"
#include "TavrinMain.h"
#include "Term_local.h"
#include "support/GameFixture.h"
#include "support/TerminalEmulator.h"

namespace {

// A 100 x 34 buffer in one colour mode, without curses, whose first full flush has been sent
// (so that a test sees only what it draws); the mode is put back afterwards.
class TermBufferTest : public ::testing::Test {
protected:
    void useMode(int mode) {
        colormode = mode;
        termAllocateCells(100, 34);
        termResized = 0;
        firstFlush = termFlushText();
    }
    void TearDown() override {
        termReleaseCells();
        colormode = savedMode;
        termRepeats = savedRepeats;
        termClearsInBackground = savedClears;
        termLineFeedMovesDown = savedLineFeeds;
        termReverseIndexMovesUp = savedReverseIndex;
        termResized = 0;
    }
    void drawText(int x, int y, const std::string &text, termColor fore, termColor back) {
        for (size_t i = 0; i < text.size(); i++) {
            termDrawCell(x + (int)i, y, (unsigned char)text[i], fore, back);
        }
    }

    int savedMode = colormode;
    int savedRepeats = termRepeats;
    int savedClears = termClearsInBackground;
    int savedLineFeeds = termLineFeedMovesDown;
    int savedReverseIndex = termReverseIndexMovesUp;
    std::string firstFlush;
};

const termColor white = {1, 1, 1};
const termColor black = {0, 0, 0};
const termColor blue = {0, 0, 0.6f};
const termColor red = {1, 0, 0};

int occurrences(const std::string &text, const std::string &piece) {
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        count++;
    }
    return count;
}

TEST_F(TermBufferTest, TheFirstFlushPaintsEveryCellOnce) {
    useMode(TERM_COLORS_24);
    // Black blanks from the terminal's defaults: one colour, one move to the start of each row
    // (after the last column the cursor's place is not assumed), and the blanks.
    EXPECT_EQ(firstFlush.rfind("\033[H\033[0;48;5;16m" + std::string(100, ' ') + "\033[2H", 0), 0u);
    EXPECT_EQ(occurrences(firstFlush, " "), 100 * 34);
    EXPECT_EQ(occurrences(firstFlush, "m"), 1);
    EXPECT_EQ(occurrences(firstFlush, "H"), 34);
    EXPECT_EQ(termFlushText(), "");
}

TEST_F(TermBufferTest, TrueColorRowOfOneColor) {
    useMode(TERM_COLORS_24);
    drawText(3, 5, "hello", white, blue);
    // White is a palette entry, which is shorter to send; the blue is not.
    EXPECT_EQ(termFlushText(), "\033[6;4H\033[38;5;231;48;2;0;0;153mhello");
    // Nothing changed since: nothing is sent.
    EXPECT_EQ(termFlushText(), "");
    // Drawn again as it is: still nothing.
    drawText(3, 5, "hello", white, blue);
    EXPECT_EQ(termFlushText(), "");
}

TEST_F(TermBufferTest, ColorsAreSentOnlyWhereTheyChange) {
    useMode(TERM_COLORS_24);
    drawText(0, 0, "ab", white, black); // the black background is in force already
    drawText(4, 0, "c", white, black);  // the blanks between are written again: shorter
    drawText(6, 0, "d", red, blue);     // both colours new: written last
    drawText(7, 0, "e", red, black);    // only the foreground, over the blank at 6 for now
    drawText(0, 1, "f", red, black);    // the next row: a move, and no colour
    EXPECT_EQ(termFlushText(), "\033[H\033[38;5;231mab  c  "
                               "\033[38;5;196me"
                               "\033[2Hf"
                               "\033[1;7H\033[48;2;0;0;153md");
}

TEST_F(TermBufferTest, ComponentsAreRoundedAndClamped) {
    useMode(TERM_COLORS_24);
    termDrawCell(0, 0, 'x', {0.3f, 0.002f, 1.5f}, {-0.2f, 0.998f, 0.25f});
    EXPECT_EQ(termFlushText(), "\033[H\033[38;2;77;1;255;48;2;0;254;64mx");
}

struct moveCase {
    int fromX, fromY; // a cell written before, leaving the cursor after it
    int toX, toY;
    std::string move;
};

// Writes 'a' at the first cell of each case and then 'b' at the second, on a blue screen (so that
// no blank between can be written again instead), and checks the move between them.
void expectMoves(const std::vector<moveCase> &cases) {
    for (const moveCase &c : cases) {
        for (int y = 0; y < 34; y++) {
            for (int x = 0; x < 100; x++) {
                termDrawCell(x, y, ' ', white, blue);
            }
        }
        termFlushText();
        termDrawCell(c.fromX, c.fromY, 'a', white, black);
        termFlushText();
        termDrawCell(c.toX, c.toY, 'b', white, black);
        EXPECT_EQ(termFlushText(), c.move + "b")
            << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;
        // Clean again for the next case.
        termDrawCell(c.fromX, c.fromY, ' ', white, blue);
        termDrawCell(c.toX, c.toY, ' ', white, blue);
        termFlushText();
    }
}

TEST_F(TermBufferTest, CursorMovesTakeTheShortestForm) {
    const std::vector<moveCase> cases = {
        {10, 5, 40, 5, "\033[29C"},   // forward on the row
        {10, 5, 12, 5, "\033[C"},     // one cell over a different-coloured blank
        {10, 5, 9, 5, "\b\b"},        // back two
        {10, 5, 5, 5, "\033[6D"},     // back six: shorter than six backspaces
        {10, 5, 0, 5, "\r"},          // the start of the row
        {10, 5, 2, 5, "\033[9D"},     // back nine
        {10, 5, 11, 6, "\033[B"},     // straight down
        {10, 5, 11, 2, "\033[3A"},    // straight up
        {10, 15, 10, 16, "\033[B\b"}, // down, and back one
        {10, 15, 20, 14, "\033[A\033[9C"},
        {30, 15, 25, 16, "\033[B\033[6D"},
        {60, 15, 0, 16, "\033[B\r"},
        {10, 5, 0, 7, "\033[8H"}, // the start of another row
        {10, 5, 60, 20, "\033[21;61H"},
        {99, 5, 0, 6, "\033[7H"}, // from the last column, whose cursor is not assumed
        {50, 33, 0, 0, "\033[H"},
    };
    useMode(TERM_COLORS_24);
    expectMoves(cases);
}

TEST_F(TermBufferTest, LineFeedsAndReverseIndexMoveUpAndDownWhereShorter) {
    termLineFeedMovesDown = 1;
    termReverseIndexMovesUp = 1;
    const std::vector<moveCase> cases = {
        {10, 5, 11, 6, "\n"},      // down a row: one line feed
        {10, 5, 11, 8, "\n\n\n"},  // three line feeds are shorter than ESC [ 3 B
        {10, 5, 11, 9, "\033[4B"}, // four are not
        {10, 5, 11, 4, "\033M"},   // up a row
        {10, 5, 11, 3, "\033[2A"}, // two ESC M are no shorter than ESC [ 2 A
        {10, 15, 10, 16, "\n\b"},  {30, 15, 25, 16, "\n\033[6D"}, {60, 15, 0, 16, "\n\r"},
        {20, 32, 21, 33, "\n"},   // onto the last row: the line feed starts above it
        {20, 1, 21, 0, "\033M"},  // onto the top row: ESC M starts below it
        {99, 5, 0, 6, "\033[7H"}, // from the last column, whose cursor is not assumed
    };
    useMode(TERM_COLORS_24);
    expectMoves(cases);
    // Without them the escapes move.
    termLineFeedMovesDown = 0;
    termReverseIndexMovesUp = 0;
    expectMoves({{10, 5, 11, 6, "\033[B"}, {10, 5, 11, 4, "\033[A"}});
}

TEST_F(TermBufferTest, CellsOfOneColorAreWrittenTogether) {
    useMode(TERM_COLORS_24);
    drawText(10, 5, "a", red, black);
    drawText(20, 5, "b", white, black);
    drawText(30, 5, "c", red, black);
    // Red twice, then back for the white: one colour escape fewer than in reading order. The
    // red ones from the right, so that the way back to the white is shorter.
    EXPECT_EQ(termFlushText(), "\033[6;31H\033[38;5;196mc\033[21Da\033[9C\033[38;5;231mb");
}

TEST_F(TermBufferTest, InvisibleCharactersAreBlanks) {
    useMode(TERM_COLORS_24);
    termDrawCell(0, 0, 7, white, blue);                    // a control character
    termDrawCell(1, 0, 127, white, blue);                  // delete
    termDrawCell(2, 0, 'x', blue, blue);                   // in its background's colour
    termDrawCell(3, 0, 'y', {0.04f, 0.04f, 0.04f}, black); // too dark to see: contrast 2.8
    termDrawCell(4, 0, 'z', {0.08f, 0.08f, 0.08f}, black); // visible: contrast 6.5
    // The blank left at 3 needs no sending.
    // Grey 20 is sent as the palette's grey 18: the same to the eye, and shorter. The z first,
    // on the black background in force, then the blue blanks.
    EXPECT_EQ(termFlushText(), "\033[1;5H\033[38;5;233mz\r\033[48;2;0;0;153m   ");
}

TEST_F(TermBufferTest, DrawingOutsideTheBufferIsIgnored) {
    useMode(TERM_COLORS_24);
    for (const auto &[x, y] : {std::pair{-1, 0}, {0, -1}, {100, 0}, {0, 34}, {100000, 100000}}) {
        termDrawCell(x, y, 'x', white, black);
    }
    EXPECT_EQ(termFlushText(), "");
    termDrawCell(99, 33, 'z', white, black);
    EXPECT_EQ(termFlushText(), "\033[34;100H\033[38;5;231mz");
}

TEST_F(TermBufferTest, UnseenChangesAreNotSent) {
    useMode(TERM_COLORS_24);
    drawText(0, 0, "ab", {0.6f, 0.5f, 0.4f}, {0.2f, 0.2f, 0.3f});
    termFlushText();
    // One percent lighter: no one can tell.
    drawText(0, 0, "ab", {0.61f, 0.51f, 0.41f}, {0.21f, 0.21f, 0.31f});
    EXPECT_EQ(termFlushText(), "");
    // Five percent: sent.
    drawText(0, 0, "ab", {0.65f, 0.55f, 0.45f}, {0.2f, 0.2f, 0.3f});
    EXPECT_EQ(termFlushText(), "\r\033[38;2;166;140;115mab");
    // A neighbour a shade off the colour in force is written in it.
    drawText(2, 0, "c", {0.66f, 0.55f, 0.45f}, {0.2f, 0.2f, 0.3f});
    EXPECT_EQ(termFlushText(), "c");
}

TEST_F(TermBufferTest, AShadeKeptOnWith256ColorsStaysNearTheNearestEntry) {
    // A dark colour far from every palette entry, and an entry on its other side that misses it
    // by little more than the nearest does but looks unlike the nearest: a cell showing that
    // entry is sent again in the nearest, as a fresh screen would show it.
    useMode(TERM_COLORS_256);
    int found = 0;
    for (int r = 0; r <= 40 && !found; r += 2) {
        for (int g = 0; g <= 40 && !found; g += 2) {
            for (int b = 0; b <= 40 && !found; b += 2) {
                const termColor wanted = {(float)r / 100, (float)g / 100, (float)b / 100};
                const labColor wantedLab = labOf(wanted);
                const int nearest = rgbTo256Color(wanted);
                const float miss = termShadeDistance(wantedLab, labOf256(nearest));
                for (int entry = 16; entry < 256 && !found; entry++) {
                    const labColor lab = labOf256(entry);
                    if (termShadeDistance(wantedLab, lab) <= miss + TERM_UNSEEN_CHANGE &&
                        termShadeDistance(labOf256(nearest), lab) > TERM_KEPT_SHADE_REACH) {
                        termDrawCell(0, 0, ' ', white, color256(entry));
                        termFlushText();
                        termDrawCell(0, 0, ' ', white, wanted);
                        EXPECT_EQ(termFlushText(), "\b\033[48;5;" + std::to_string(nearest) + "m ")
                            << r << " " << g << " " << b << " shown in " << entry;
                        found = entry;
                    }
                }
            }
        }
    }
    EXPECT_NE(found, 0);
}

TEST_F(TermBufferTest, NeighboursShareAColourThatShowsThemAll) {
    useMode(TERM_COLORS_24);
    // Each a shade apart from the next, the first and the last two shades apart: the middle
    // one's colour shows all three as the eye sees them, so it is sent once.
    termDrawCell(0, 0, 'x', {0.6f, 0.3f, 0.2f}, black);
    termDrawCell(1, 0, 'x', {0.615f, 0.315f, 0.215f}, black);
    termDrawCell(2, 0, 'x', {0.63f, 0.33f, 0.23f}, black);
    EXPECT_EQ(termFlushText(), "\033[H\033[38;2;157;80;55mxxx");
}

TEST_F(TermBufferTest, CellsBetweenAreWrittenAgainWhereTheyLookTheSameInTheColorsInForce) {
    useMode(TERM_COLORS_24);
    const termColor brown = {0.4f, 0.3f, 0.2f};
    const termColor brownish = {0.405f, 0.3f, 0.2f};
    const termColor redderBrown = {0.41f, 0.3f, 0.2f};
    drawText(10, 5, "   ", white, brown);
    drawText(0, 0, "z", white, blue);
    termFlushText();
    // The blank between shows a brown that looks like the one drawn there now, and like the
    // letters' brown: written again in the letters' brown, it takes one byte, not a move.
    drawText(10, 5, "a", white, redderBrown);
    termDrawCell(11, 5, ' ', white, brownish);
    drawText(12, 5, "b", white, redderBrown);
    EXPECT_EQ(termFlushText(), "\033[6;11H\033[48;2;105;77;51ma b");
    EXPECT_EQ(termFlushText(), "");
}

TEST_F(TermBufferTest, RunsOfOneCellAreRepeatedWhereTheTerminalCan) {
    for (const int repeats : {1, 0}) {
        termRepeats = repeats;
        useMode(TERM_COLORS_24);
        drawText(10, 5, "##########", red, black);
        drawText(10, 6, "###", red, black); // three are shorter than a repeat
        drawText(10, 7, "aaaaaab", red, black);
        EXPECT_EQ(termFlushText(), repeats ? "\033[6;11H\033[38;5;196m#\033[9b"
                                             "\033[7;11H###"
                                             "\033[B\b\b\ba\033[5bb"
                                           : "\033[6;11H\033[38;5;196m##########"
                                             "\033[7;11H###"
                                             "\033[B\b\b\baaaaaab");
        // A message wiped out: the repeat passes over the blanks between that show the same.
        drawText(10, 9, "x x x x x x", white, blue);
        termFlushText();
        drawText(10, 9, std::string(11, ' '), white, blue);
        EXPECT_EQ(termFlushText(),
                  repeats ? "\033[11D \033[10b" : "\033[11D" + std::string(11, ' '));
        termReleaseCells();
    }
}

TEST_F(TermBufferTest, ANewScreenStartsFromAClearedOne) {
    termClearsInBackground = 1;
    useMode(TERM_COLORS_24);
    // The blanks are black: the screen is cleared in black, and that is all.
    EXPECT_EQ(firstFlush, "\033[0;48;5;16m\033[H\033[J");
    drawText(5, 5, "a", white, black);
    drawText(0, 0, "  ", white, blue);
    termFlushText();
    termResized = 1;
    // The a first, on the black in force, then the blue blanks.
    EXPECT_EQ(termFlushText(), "\033[0;48;5;16m\033[H\033[J"
                               "\033[6;6H\033[38;5;231ma"
                               "\033[H\033[48;2;0;0;153m  ");
    // Where most blanks are blue, in blue.
    for (int y = 0; y < 20; y++) {
        drawText(0, y, std::string(100, ' '), white, blue);
    }
    termResized = 1;
    EXPECT_EQ(termFlushText().rfind("\033[0;48;2;0;0;153m\033[H\033[J", 0), 0u);
}

struct digitsCase {
    int red, green, blue; // the colour drawn, 0..255
    std::string sent;     // the colour's parameters as sent
};

TEST_F(TermBufferTest, TrueColorsAreSentWithFewerDigitsWhereTheEyeCannotTell) {
    const digitsCase cases[] = {
        {100, 50, 50, "38;2;99;50;50"},  // 99 looks the same as 100
        {10, 10, 200, "38;2;9;9;200"},   // and 9 as 10 in a dark component
        {120, 50, 50, "38;2;120;50;50"}, // 99 would be seen
        {255, 250, 94, "38;2;255;250;94"},
    };
    useMode(TERM_COLORS_24);
    for (const digitsCase &c : cases) {
        const termColor fore = {(float)c.red / 255, (float)c.green / 255, (float)c.blue / 255};
        termDrawCell(10, 5, 'a', fore, black);
        const std::string text = termFlushText();
        EXPECT_NE(text.find("\033[" + c.sent + "m"), std::string::npos) << text;
        termDrawCell(10, 5, ' ', white, black);
        termFlushText();
    }
}

TEST_F(TermBufferTest, CubeColorsAreSentByPaletteEntry) {
    useMode(TERM_COLORS_256);
    EXPECT_EQ(firstFlush.rfind("\033[H\033[0;48;5;16m    ", 0), 0u);
    drawText(0, 0, "ab", white, blue);
    drawText(0, 1, "cd", red, black);
    // The red on black first, whose background is in force already.
    EXPECT_EQ(termFlushText(), "\033[2H\033[38;5;196mcd\033[H\033[38;5;231;48;5;18mab");
    // Colours a little off that the palette shows as the same entries: nothing to send.
    drawText(0, 0, "ab", {0.97f, 0.99f, 1}, {0, 0.01f, 0.6f});
    drawText(0, 1, "cd", {1, 0.03f, 0}, {0.01f, 0, 0});
    EXPECT_EQ(termFlushText(), "");
}

TEST_F(TermBufferTest, SixteenColorsWithBold) {
    useMode(TERM_COLORS_16);
    EXPECT_EQ(firstFlush.rfind("\033[H\033[0;40m    ", 0), 0u);
    drawText(0, 0, "a", {0.9f, 0.9f, 0}, {0, 0, 0.3f});     // bold yellow on blue
    drawText(1, 0, "b", {0.3f, 0.24f, 0.1f}, {0, 0, 0.3f}); // plain yellow: bold off
    drawText(2, 0, "c", {0.9f, 0, 0}, black);
    // The c first, on the black in force, then back to the start of the row.
    EXPECT_EQ(termFlushText(), "\033[1;3H\033[1;31mc\r\033[33;44ma\033[22mb");
}

TEST_F(TermBufferTest, AResizeSendsEverythingFromTheDefaults) {
    useMode(TERM_COLORS_24);
    drawText(0, 0, "a", white, black);
    termFlushText();
    termResized = 1;
    const std::string text = termFlushText();
    EXPECT_EQ(text.rfind("\033[H\033[0;38;5;231;48;5;16ma ", 0), 0u);
    EXPECT_EQ(occurrences(text, " "), 100 * 34 - 1);
    EXPECT_EQ(termResized, 0);
    EXPECT_EQ(termFlushText(), "");
}

TEST_F(TermBufferTest, HandingOverToCursesResetsTheColors) {
    useMode(TERM_COLORS_24);
    EXPECT_EQ(termHandOverText(), "\033[0m\033[H");
    // The terminal shows what curses drew: everything is sent again.
    EXPECT_EQ(occurrences(termFlushText(), " "), 100 * 34);
    EXPECT_EQ(termFlushText(), "");
}

// A game's first screen, drawn into the terminal layer as the console draws it.
void drawGameScreen() {
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const screenCell &cell = displayBuffer[x][y];
            termDrawCell(
                x, y, cursesGlyphCharacter(cell.glyph),
                {cell.foreRgb[0] / 100.0f, cell.foreRgb[1] / 100.0f, cell.foreRgb[2] / 100.0f},
                {cell.backRgb[0] / 100.0f, cell.backRgb[1] / 100.0f, cell.backRgb[2] / 100.0f});
        }
    }
}

TEST_F(TermBufferTest, AWholeGameScreenFitsInEightThousandBytes) {
    scratchDirectory scratch;
    startTestGame(1);
    commitDraws();
    for (const int mode : {TERM_COLORS_16, TERM_COLORS_256}) {
        useMode(mode);
        drawGameScreen();
        termResized = 1;
        const std::string text = termFlushText();
        EXPECT_LE(text.size(), 8000u) << mode;
        // The screen holds the welcome.
        EXPECT_NE(text.find("Hello and welcome"), std::string::npos) << mode;
        drawGameScreen();
        EXPECT_EQ(termFlushText(), "") << mode;
    }
    freeEverything();
}

} // namespace

namespace {

// What an emulated terminal shows at x, y against what was drawn there: the same character, and
// colours that look the same as those asked for, as near as the colour mode allows (with 16
// colours, the very colours chosen).
::testing::AssertionResult showsTheDrawnCell(const emulatedTerminal &terminal, int x, int y) {
    const emulatedTerminal::cell &cell = terminal.at(x, y);
    const termCell &drawn = cell_buffer[y * 100 + x];
    if (cell.ch != (char)drawn.ch) {
        return ::testing::AssertionFailure()
               << "'" << cell.ch << "' for '" << (char)drawn.ch << "'";
    }
    auto looksRight = [](int shown, termShade wanted, labColor wantedLab, float miss) {
        if (colormode == TERM_COLORS_16) {
            return shown == emulatedTerminal::BASIC_COLOR + wanted;
        }
        if (shown < 0 || shown >= emulatedTerminal::BASIC_COLOR) {
            return false;
        }
        const labColor lab =
            labOf({(float)((shown >> 16) & 0xFF) / 255, (float)((shown >> 8) & 0xFF) / 255,
                   (float)(shown & 0xFF) / 255});
        return termShadeDistance(wantedLab, lab) <= miss + TERM_UNSEEN_CHANGE + 0.01f &&
               (colormode != TERM_COLORS_256 ||
                termShadeDistance(labOf256(wanted), lab) <= TERM_KEPT_SHADE_REACH + 0.01f);
    };
    if (!looksRight(cell.back, drawn.back, drawn.backLab, drawn.backMiss)) {
        return ::testing::AssertionFailure() << "background " << std::hex << cell.back;
    }
    if (drawn.ch != ' ' && !looksRight(cell.fore, drawn.fore, drawn.foreLab, drawn.foreMiss)) {
        return ::testing::AssertionFailure() << "foreground " << std::hex << cell.fore;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(TermBufferTest, TheTerminalShowsWhatWasDrawn) {
    // Random draws over several flushes, and now and then a new screen, in every mode, with and
    // without the terminal's repeating, erasing and line moves: a terminal that follows the escapes
    // shows every cell as it was drawn, and as the layer believes it does.
    for (const int mode : {TERM_COLORS_16, TERM_COLORS_256, TERM_COLORS_24}) {
        for (const int abilities : {0, 1}) {
            termRepeats = abilities;
            termClearsInBackground = abilities;
            termLineFeedMovesDown = abilities;
            termReverseIndexMovesUp = abilities;
            useMode(mode);
            emulatedTerminal terminal(100, 34, true);
            terminal.feed(firstFlush);
            uint32_t seed = 12345;
            auto next = [&seed](uint32_t n) {
                seed = seed * 1103515245 + 12345;
                return (seed >> 8) % n;
            };
            // Among them colours a shade apart, which may share what the terminal shows, and dark
            // muted ones far from every palette entry.
            const termColor colors[] = {white,
                                        black,
                                        blue,
                                        red,
                                        {0.5f, 0.5f, 0.5f},
                                        {0.51f, 0.5f, 0.5f},
                                        {0.2f, 0.6f, 0.3f},
                                        {0.6f, 0.3f, 0.2f},
                                        {0.615f, 0.315f, 0.215f},
                                        {0.63f, 0.33f, 0.23f},
                                        {0.16f, 0.09f, 0.26f},
                                        {0.13f, 0.11f, 0.28f},
                                        {0.15f, 0.12f, 0.24f}};
            const int colorCount = (int)(sizeof(colors) / sizeof(colors[0]));
            // Rounds of many draws, then rounds of a few as a step of the player makes, whose
            // order of writing is searched for.
            for (int round = 0; round < 80; round++) {
                const int draws = round < 40 ? 300 : 1 + (int)next(24);
                for (int i = 0; i < draws; i++) {
                    const int x = (int)next(100);
                    const int y = (int)next(34);
                    const int run = 1 + (int)next(round < 40 ? 12 : 4);
                    const char ch = " .#@a"[next(5)];
                    const termColor fore = colors[next(colorCount)];
                    const termColor back = colors[next(colorCount)];
                    for (int k = 0; k < run && x + k < 100; k++) {
                        termDrawCell(x + k, y, ch, fore, back);
                    }
                }
                termResized = round < 40 && round % 10 == 9;
                terminal.feed(termFlushText());
                for (int y = 0; y < 34; y++) {
                    for (int x = 0; x < 100; x++) {
                        ASSERT_TRUE(showsTheDrawnCell(terminal, x, y))
                            << "mode " << mode << " abilities " << abilities << " round " << round
                            << " at " << x << "," << y;
                        ASSERT_EQ(terminal.at(x, y).ch, (char)shown_buffer[y * 100 + x].ch);
                    }
                }
            }
        }
    }
}

} // namespace
