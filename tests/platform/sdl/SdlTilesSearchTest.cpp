// The alignment search: its fast measure is renderAtlasCell's, and its results stay in range.
#include <cstring>

#include <gtest/gtest.h>

#include "support/SdlTestSupport.h"

namespace {

class SdlTilesSearchTest : public sdlTest {
protected:
    void SetUp() override {
        sdlTest::SetUp();
        loadProjectAtlas();
    }
};

TEST_F(SdlTilesSearchTest, TheSearchMeasuresExactlyAsTheRendererDoes) {
    // Cells of every kind: text, symbol, fit and stretch, with bent points of both signs.
    const std::pair<int, int> cells[] = {{6, 1},  {4, 7},  {2, 3}, {16, 0},
                                         {16, 2}, {17, 8}, {22, 4}};
    int8_t value = -9;
    for (const auto &[row, column] : cells) {
        for (int axis = 0; axis < 2; axis++) {
            for (int size : {5, 7, 10, 11, 20, 33, 64}) {
                for (int8_t &point : glyphAlignment[row][column][axis][size - 1]) {
                    point = value;
                    value = (int8_t)(value == 9 ? -9 : value + 1);
                }
                cellPixelWidth = axis == 0 ? size : 64;
                cellPixelHeight = axis == 0 ? 64 : size;
                const double rendered =
                    renderAtlasCell(nullptr, cellPixelWidth, cellPixelHeight, row, column, true);
                EXPECT_EQ(alignmentMeasure(row, column, axis, size), rendered)
                    << row << ", " << column << " axis " << axis << " size " << size;
            }
        }
    }
}

TEST_F(SdlTilesSearchTest, SearchedPointsStayInTheirRanges) {
    memset(glyphAlignment[6][1], 0, sizeof(glyphAlignment[6][1]));
    searchCellAlignment(6, 1); // the letter a: a text cell
    for (int size = 1; size <= 64; size++) {
        const int8_t *horizontal = glyphAlignment[6][1][0][size - 1];
        const int8_t *vertical = glyphAlignment[6][1][1][size - 1];
        for (int point = 0; point < 2; point++) {
            EXPECT_GE(horizontal[point], -5);
            EXPECT_LE(horizontal[point], 5);
        }
        // A text cell's middle point follows the outer two; vertically only its first moves.
        EXPECT_EQ(horizontal[2], (horizontal[0] + horizontal[1]) / 2) << size;
        EXPECT_EQ(vertical[1], 0);
        EXPECT_EQ(vertical[2], 0);
        if (size < 5) {
            EXPECT_EQ(horizontal[0], 0);
        }
        if (size < 7) {
            EXPECT_EQ(vertical[0], 0);
        }
    }
    // The search lowers the blur of the letter at the common cell width of 10 pixels.
    cellPixelWidth = 10;
    cellPixelHeight = 64;
    const double searched = alignmentMeasure(6, 1, 0, 10);
    memset(glyphAlignment[6][1][0][9], 0, 3);
    EXPECT_LE(searched, alignmentMeasure(6, 1, 0, 10));
}

} // namespace
