// The terminal layer's cell buffer: drawing, 24-bit flushes and 256-colour pair assignment.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "Term_local.h"

namespace {

// A 100 x 34 buffer in one colour mode, without curses; the mode is put back afterwards.
class TermBufferTest : public ::testing::Test {
protected:
    void useMode(int mode) {
        colormode = mode;
        termAllocateCells(100, 34);
        termResized = 0;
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
};

const termColor white = {1, 1, 1};
const termColor black = {0, 0, 0};
const termColor blue = {0, 0, 0.6f};

TEST_F(TermBufferTest, TrueColorRowOfOneColor) {
    useMode(TERM_COLORS_24);
    drawText(3, 5, "hello", white, blue);
    EXPECT_EQ(termTrueColorFlushText(),
              "\033[48;2;0;0;153m\033[38;2;255;255;255m\033[6;4fhello\033[0m");
    // Nothing changed since: nothing is sent, not even the reset.
    EXPECT_EQ(termTrueColorFlushText(), "");
}

TEST_F(TermBufferTest, TrueColorSendsOnlyChanges) {
    useMode(TERM_COLORS_24);
    drawText(0, 0, "ab", white, black);
    drawText(4, 0, "c", white, black);     // a jump on the same row
    drawText(5, 0, " ", {1, 0, 0}, black); // a space sends no foreground
    drawText(6, 0, "d", {1, 0, 0}, blue);  // new colours both
    drawText(0, 1, "e", {1, 0, 0}, blue);  // the next row: a jump
    EXPECT_EQ(termTrueColorFlushText(), "\033[48;2;0;0;0m\033[38;2;255;255;255m\033[1;1fab"
                                        "\033[1;5fc"
                                        " "
                                        "\033[48;2;0;0;153m\033[38;2;255;0;0md"
                                        "\033[2;1fe"
                                        "\033[0m");
}

TEST_F(TermBufferTest, TrueColorComponentsAreRoundedAndClamped) {
    useMode(TERM_COLORS_24);
    termDrawCell(0, 0, 'x', {0.5f, 0.002f, 1.5f}, {-0.2f, 0.998f, 0.25f});
    EXPECT_EQ(termTrueColorFlushText(), "\033[48;2;0;254;64m\033[38;2;128;1;255m\033[1;1fx\033[0m");
}

TEST_F(TermBufferTest, TrueColorResizeRedrawsEverything) {
    useMode(TERM_COLORS_24);
    drawText(0, 0, "a", white, black);
    termTrueColorFlushText();
    termResized = 1;
    const std::string text = termTrueColorFlushText();
    // Every cell is sent, with one position escape at the start of each row and no others;
    // never-drawn cells are blanks, not the zero character.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text.find("\033[1;1fa "), std::string::npos);
    int positionEscapes = 0;
    for (size_t at = text.find("\033["); at != std::string::npos; at = text.find("\033[", at + 1)) {
        const size_t end = text.find_first_not_of("0123456789;", at + 2);
        positionEscapes += end != std::string::npos && text[end] == 'f';
    }
    EXPECT_EQ(positionEscapes, 34);
    for (int row = 1; row <= 34; row++) {
        EXPECT_NE(text.find("\033[" + std::to_string(row) + ";1f"), std::string::npos) << row;
    }
    EXPECT_EQ(text.size() - text.find("\033[34;1f"), 100 + 7 + 4u);
    EXPECT_EQ(termResized, 0);
    EXPECT_EQ(termTrueColorFlushText(), "");
}

TEST_F(TermBufferTest, ControlCharactersAreBlanks) {
    useMode(TERM_COLORS_24);
    termDrawCell(0, 0, 7, white, black);
    termDrawCell(1, 0, 127, white, black);
    termDrawCell(2, 0, 200, white, black);
    EXPECT_EQ(termTrueColorFlushText(), "\033[48;2;0;0;0m\033[1;1f   \033[0m");
}

TEST_F(TermBufferTest, DrawingOutsideTheBufferIsIgnored) {
    useMode(TERM_COLORS_24);
    for (const auto &[x, y] : {std::pair{-1, 0}, {0, -1}, {100, 0}, {0, 34}, {100000, 100000}}) {
        termDrawCell(x, y, 'x', white, black);
    }
    EXPECT_EQ(termTrueColorFlushText(), "");
    termDrawCell(99, 33, 'z', white, black);
    EXPECT_EQ(termTrueColorFlushText(),
              "\033[48;2;0;0;0m\033[38;2;255;255;255m\033[34;100fz\033[0m");
}

TEST_F(TermBufferTest, CubeCellsShareTheirPairs) {
    useMode(TERM_COLORS_256);
    drawText(0, 0, "ab", white, blue);
    drawText(0, 1, "cd", {1, 0, 0}, black);
    termAssignColorPairs();
    // The walk runs from the last cell: the blank black cells take the first pair.
    EXPECT_EQ(cell_buffer[100 * 34 - 1].mark, FIRST_CUBE_PAIR);
    const int redPair = cell_buffer[100].mark;
    const int whitePair = cell_buffer[0].mark;
    EXPECT_EQ(redPair, FIRST_CUBE_PAIR + 1);
    EXPECT_EQ(whitePair, FIRST_CUBE_PAIR + 2);
    EXPECT_EQ(cell_buffer[1].mark, whitePair);
    EXPECT_EQ(cell_buffer[101].mark, redPair);
    EXPECT_EQ(prs[whitePair].foreIndex, 231);
    EXPECT_EQ(prs[whitePair].backIndex, 20);
    EXPECT_EQ(prs[whitePair].useCount, 2);
    // The used list is newest first.
    EXPECT_EQ(prs[1].next, whitePair);
    EXPECT_EQ(prs[whitePair].next, redPair);
    EXPECT_EQ(prs[redPair].next, FIRST_CUBE_PAIR);
    EXPECT_EQ(prs[FIRST_CUBE_PAIR].next, 0);
}

TEST_F(TermBufferTest, CubeCellsBeyondTheLastPairTakeTheNearest) {
    useMode(TERM_COLORS_256);
    // 216 backgrounds times two foregrounds: more colour combinations than 240 pairs.
    int cell = 0;
    for (int fore = 0; fore < 2; fore++) {
        for (int r = 0; r < 6; r++) {
            for (int g = 0; g < 6; g++) {
                for (int b = 0; b < 6; b++) {
                    termDrawCell(cell % 100, cell / 100, 'x', {(float)fore, 1, 1},
                                 {r / 5.0f, g / 5.0f, b / 5.0f});
                    cell++;
                }
            }
        }
    }
    termAssignColorPairs();
    std::set<int> pairsUsed;
    int exact = 0;
    for (int i = 0; i < 100 * 34; i++) {
        const termCell &c = cell_buffer[i];
        ASSERT_GE(c.mark, FIRST_CUBE_PAIR);
        ASSERT_LT(c.mark, COLOR_PAIR_ENTRIES);
        pairsUsed.insert(c.mark);
        const colorPair &p = prs[c.mark];
        if (p.foreIndex == c.foreIndex && p.backIndex == c.backIndex) {
            exact++;
        } else {
            // A shared pair differs from the cell by the smallest amount there is: here one
            // level of one component.
            const int distance = (p.foreRed - c.foreRed) * (p.foreRed - c.foreRed) +
                                 (p.backRed - c.backRed) * (p.backRed - c.backRed) +
                                 (p.backGreen - c.backGreen) * (p.backGreen - c.backGreen) +
                                 (p.backBlue - c.backBlue) * (p.backBlue - c.backBlue);
            EXPECT_EQ(distance, 1) << i;
        }
    }
    EXPECT_EQ(pairsUsed.size(), 240u);
    EXPECT_EQ(prs[0].next, 0); // the free list ran out
    EXPECT_GT(exact, 0);
}

TEST(TermSetTitleTest, NothingWithoutAnXtermLikeTerminal) {
    const int savedXterm = is_xterm;
    is_xterm = 0;
    testing::internal::CaptureStdout();
    termSetTitle("Varnok");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    is_xterm = 1;
    testing::internal::CaptureStdout();
    termSetTitle("Varnok");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\033]2;Varnok\007");
    is_xterm = savedXterm;
}

} // namespace
