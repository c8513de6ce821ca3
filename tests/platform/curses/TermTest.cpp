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
        termResized = 0;
    }
    void drawText(int x, int y, const std::string &text, termColor fore, termColor back) {
        for (size_t i = 0; i < text.size(); i++) {
            termDrawCell(x + (int)i, y, (unsigned char)text[i], fore, back);
        }
    }

    int savedMode = colormode;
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
    EXPECT_EQ(firstFlush.rfind("\033[H\033[0;48;2;0;0;0m" + std::string(100, ' ') + "\033[2H", 0),
              0u);
    EXPECT_EQ(occurrences(firstFlush, " "), 100 * 34);
    EXPECT_EQ(occurrences(firstFlush, "m"), 1);
    EXPECT_EQ(occurrences(firstFlush, "H"), 34);
    EXPECT_EQ(termFlushText(), "");
}

TEST_F(TermBufferTest, TrueColorRowOfOneColor) {
    useMode(TERM_COLORS_24);
    drawText(3, 5, "hello", white, blue);
    EXPECT_EQ(termFlushText(), "\033[6;4H\033[38;2;255;255;255;48;2;0;0;153mhello");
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
    drawText(6, 0, "d", red, blue);     // new colours both
    drawText(7, 0, "e", red, black);    // only the background
    drawText(0, 1, "f", red, black);    // the next row: a move, and no colour
    EXPECT_EQ(termFlushText(), "\033[H\033[38;2;255;255;255mab  c "
                               "\033[38;2;255;0;0;48;2;0;0;153md"
                               "\033[48;2;0;0;0me"
                               "\033[2Hf");
}

TEST_F(TermBufferTest, ComponentsAreRoundedAndClamped) {
    useMode(TERM_COLORS_24);
    termDrawCell(0, 0, 'x', {0.5f, 0.002f, 1.5f}, {-0.2f, 0.998f, 0.25f});
    EXPECT_EQ(termFlushText(), "\033[H\033[38;2;128;1;255;48;2;0;254;64mx");
}

struct moveCase {
    int fromX, fromY; // a cell written before, leaving the cursor after it
    int toX, toY;
    std::string move;
};

TEST_F(TermBufferTest, CursorMovesTakeTheShortestForm) {
    const moveCase cases[] = {
        {10, 5, 40, 5, "\033[29C"}, // forward on the row
        {10, 5, 12, 5, "\033[C"},   // one cell over a different-coloured blank
        {10, 5, 9, 5, "\b\b"},      // back two
        {10, 5, 5, 5, "\033[6D"},   // back six: shorter than six backspaces
        {10, 5, 0, 5, "\r"},        // the start of the row
        {10, 5, 2, 5, "\033[9D"},   // back nine
        {10, 5, 11, 6, "\033[B"},   // straight down
        {10, 5, 11, 2, "\033[3A"},  // straight up
        {10, 5, 0, 7, "\033[8H"},   // the start of another row
        {10, 5, 60, 20, "\033[21;61H"},
        {99, 5, 0, 6, "\033[7H"}, // from the last column, whose cursor is not assumed
        {50, 33, 0, 0, "\033[H"},
    };
    useMode(TERM_COLORS_24);
    for (const moveCase &c : cases) {
        // On a blue background, so that no blank between can be written again instead.
        for (int y = 0; y < 34; y++) {
            drawText(0, y, std::string(100, ' '), white, blue);
        }
        termFlushText();
        termDrawCell(c.fromX, c.fromY, 'a', white, black);
        termFlushText();
        termDrawCell(c.toX, c.toY, 'b', white, black);
        EXPECT_EQ(termFlushText(), c.move + "b") << c.toX << "," << c.toY;
        // Clean again for the next case.
        termDrawCell(c.fromX, c.fromY, ' ', white, blue);
        termDrawCell(c.toX, c.toY, ' ', white, blue);
        termFlushText();
    }
}

TEST_F(TermBufferTest, CellsOfOneColorAreWrittenTogether) {
    useMode(TERM_COLORS_24);
    drawText(10, 5, "a", red, black);
    drawText(20, 5, "b", white, black);
    drawText(30, 5, "c", red, black);
    // Red twice, then back for the white: one colour escape fewer than in reading order.
    EXPECT_EQ(termFlushText(),
              "\033[6;11H\033[38;2;255;0;0ma\033[19Cc\033[11D\033[38;2;255;255;255mb");
}

TEST_F(TermBufferTest, InvisibleCharactersAreBlanks) {
    useMode(TERM_COLORS_24);
    termDrawCell(0, 0, 7, white, blue);                    // a control character
    termDrawCell(1, 0, 127, white, blue);                  // delete
    termDrawCell(2, 0, 'x', blue, blue);                   // in its background's colour
    termDrawCell(3, 0, 'y', {0.04f, 0.04f, 0.04f}, black); // too dark to see: contrast 2.8
    termDrawCell(4, 0, 'z', {0.08f, 0.08f, 0.08f}, black); // visible: contrast 6.5
    // The blank left at 3 needs no sending.
    EXPECT_EQ(termFlushText(), "\033[H\033[48;2;0;0;153m   \033[C\033[38;2;20;20;20;48;2;0;0;0mz");
}

TEST_F(TermBufferTest, DrawingOutsideTheBufferIsIgnored) {
    useMode(TERM_COLORS_24);
    for (const auto &[x, y] : {std::pair{-1, 0}, {0, -1}, {100, 0}, {0, 34}, {100000, 100000}}) {
        termDrawCell(x, y, 'x', white, black);
    }
    EXPECT_EQ(termFlushText(), "");
    termDrawCell(99, 33, 'z', white, black);
    EXPECT_EQ(termFlushText(), "\033[34;100H\033[38;2;255;255;255mz");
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
    EXPECT_EQ(termFlushText(), "\033[H\033[1;33;44ma\033[22mb\033[1;31;40mc");
}

TEST_F(TermBufferTest, AResizeSendsEverythingFromTheDefaults) {
    useMode(TERM_COLORS_24);
    drawText(0, 0, "a", white, black);
    termFlushText();
    termResized = 1;
    const std::string text = termFlushText();
    EXPECT_EQ(text.rfind("\033[H\033[0;38;2;255;255;255;48;2;0;0;0ma ", 0), 0u);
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

// A terminal of 100 x 34 cells that understands what the layer sends: cursor moves, colours and
// characters, with the pending wrap of the last column.
struct emulatedTerminal {
    struct cell {
        char ch = ' ';
        std::string fore, back; // the parameters that set them, as sent
    };
    cell cells[34][100];
    int x = 0, y = 0;
    bool wrapPending = false;
    std::string fore, back;

    static std::vector<std::string> parameters(const std::string &text) {
        std::vector<std::string> result;
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); i++) {
            if (i == text.size() || text[i] == ';') {
                result.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
        return result;
    }
    void colors(const std::string &text) {
        const std::vector<std::string> p = parameters(text);
        for (size_t i = 0; i < p.size(); i++) {
            const int code = p[i].empty() ? 0 : std::stoi(p[i]);
            if (code == 0) {
                fore = back = "";
            } else if (code == 38 || code == 48) {
                const size_t count = p[i + 1] == "5" ? 2 : 4;
                std::string value;
                for (size_t k = 1; k <= count; k++) {
                    value += p[i + k] + ";";
                }
                (code == 38 ? fore : back) = value;
                i += count;
            }
        }
    }
    void feed(const std::string &text) {
        for (size_t i = 0; i < text.size(); i++) {
            const char c = text[i];
            if (c == '\r') {
                x = 0;
                wrapPending = false;
            } else if (c == '\b') {
                x = x > 0 ? x - 1 : 0;
                wrapPending = false;
            } else if (c == '\033') {
                ASSERT_EQ(text[i + 1], '[');
                size_t end = i + 2;
                while (!isalpha((unsigned char)text[end])) {
                    end++;
                }
                const std::string body = text.substr(i + 2, end - i - 2);
                const std::vector<std::string> p = parameters(body);
                auto number = [&](size_t k, int fallback) {
                    return k < p.size() && !p[k].empty() ? std::stoi(p[k]) : fallback;
                };
                switch (text[end]) {
                case 'H':
                    y = number(0, 1) - 1;
                    x = number(1, 1) - 1;
                    break;
                case 'A':
                    y -= number(0, 1);
                    break;
                case 'B':
                    y += number(0, 1);
                    break;
                case 'C':
                    x += number(0, 1);
                    break;
                case 'D':
                    x -= number(0, 1);
                    break;
                case 'G':
                    x = number(0, 1) - 1;
                    break;
                case 'm':
                    colors(body);
                    break;
                default:
                    ADD_FAILURE() << "unexpected escape " << text.substr(i + 1, end - i);
                }
                if (text[end] != 'm') {
                    wrapPending = false;
                }
                x = std::clamp(x, 0, 99);
                y = std::clamp(y, 0, 33);
                i = end;
            } else {
                if (wrapPending) {
                    x = 0;
                    y = std::min(y + 1, 33);
                    wrapPending = false;
                }
                cells[y][x] = {c, c == ' ' ? "" : fore, back};
                if (x == 99) {
                    wrapPending = true;
                } else {
                    x++;
                }
            }
        }
    }
};

TEST_F(TermBufferTest, TheTerminalShowsWhatWasDrawn) {
    // Random draws over several flushes, in every mode: a terminal that follows the escapes
    // shows every cell as the layer believes it does.
    for (const int mode : {TERM_COLORS_16, TERM_COLORS_256, TERM_COLORS_24}) {
        useMode(mode);
        emulatedTerminal terminal;
        terminal.feed(firstFlush);
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245 + 12345;
            return (seed >> 8) % n;
        };
        const termColor colors[] = {
            white, black, blue, red, {0.5f, 0.5f, 0.5f}, {0.51f, 0.5f, 0.5f}, {0.2f, 0.6f, 0.3f}};
        for (int round = 0; round < 40; round++) {
            for (int i = 0; i < 300; i++) {
                const int x = (int)next(100);
                const int y = (int)next(34);
                const int run = 1 + (int)next(6);
                const char ch = " .#@a"[next(5)];
                const termColor fore = colors[next(7)];
                const termColor back = colors[next(7)];
                for (int k = 0; k < run && x + k < 100; k++) {
                    termDrawCell(x + k, y, ch, fore, back);
                }
            }
            terminal.feed(termFlushText());
            for (int y = 0; y < 34; y++) {
                for (int x = 0; x < 100; x++) {
                    const termCell &shown = shown_buffer[y * 100 + x];
                    ASSERT_EQ(terminal.cells[y][x].ch, (char)shown.ch)
                        << "mode " << mode << " round " << round << " at " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
