// The diagnostic map views and spare drawing helpers: the machine view's streams, glyphs and
// restored map, the heat map of a grid, the level dump, marked cells brightened, the blend of two
// appearances and a path turned end to end.
#include <gtest/gtest.h>

#include <cstring>

#include "Cells.h"
#include "Dijkstra.h"
#include "IO.h"
#include "IODiagnostics.h"
#include "Math.h"
#include "support/DrawTrace.h"
#include "support/InterfaceFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

constexpr uint64_t SEED = 31;

class DiagnosticsTest : public ::testing::Test {
protected:
    DiagnosticsTest() : level(SEED) {
        level.smallRoom();
        displayLevel();
    }

    playFixture level;
};

// The map area of two screens is the same.
bool sameMap(const screenBuffer &a, const screenBuffer &b) {
    for (int x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
        for (int y = MAP_OFFSET_Y; y < MAP_OFFSET_Y + MAP_HEIGHT; y++) {
            if (!sameScreenCell(a[x][y], b[x][y])) {
                return false;
            }
        }
    }
    return true;
}

// Machine numbers of every kind of name: a digit, a small letter, a capital, and numbers past the
// fifty colours, up to the largest a cell can hold.
TEST_F(DiagnosticsTest, TheMachineViewNamesEveryMachineAndPutsTheMapBack) {
    struct machineCase {
        position cell;
        uint16_t number;
        displayGlyph glyph;
    };
    const machineCase cases[] = {
        {{12, 11}, 7, '7'},  {{13, 11}, 12, 'c'}, {{14, 11}, 40, 'E'},  {{15, 11}, 50, 'O'},
        {{16, 11}, 61, 'Z'}, {{17, 11}, 62, '*'}, {{18, 11}, 200, '*'}, {{19, 11}, 65535, '*'},
    };
    for (const machineCase &c : cases) {
        pmap[c.cell.x][c.cell.y].machineId = c.number;
    }
    displayLevel();
    screenBuffer before;
    copyDisplayBuffer(&before, &displayBuffer);
    level.script({keyEvent(' ')});
    seedRandomGenerator(SEED);
    randomNumbersGenerated = 0;

    displayMachines();

    EXPECT_EQ(randomNumbersGenerated, 0u);
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
    ASSERT_EQ(fakeConsoleEventRequests(), 1) << "the view waits for the player once";
    for (const machineCase &c : cases) {
        const sentCell shown =
            fakeConsoleCellAtRequest(0, c.cell.x + MAP_OFFSET_X, c.cell.y + MAP_OFFSET_Y);
        EXPECT_EQ(shown.glyph, c.glyph) << "machine " << c.number;
    }
    EXPECT_NE(fakeConsoleCellAtRequest(0, 11 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y).glyph, '0')
        << "a cell of no machine keeps its own glyph";
    EXPECT_TRUE(sameMap(before, displayBuffer));
}

// The fifty colours take three draws each before anything is drawn; the same map from the same
// seed shows the same colours.
TEST_F(DiagnosticsTest, TheMachineColoursComeFromTheDisplayStreamInOrder) {
    pmap[12][11].machineId = 3;
    level.script({keyEvent(' '), keyEvent(' ')});
    seedRandomGenerator(SEED);
    displayMachines();
    const sentCell first = fakeConsoleCellAtRequest(0, 12 + MAP_OFFSET_X, 11 + MAP_OFFSET_Y);

    seedRandomGenerator(SEED);
    tavrin.currentRandomStream = RNG_DISPLAY;
    int32_t drawn[150];
    for (int32_t &value : drawn) {
        value = rand_range(0, 100);
    }
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    seedRandomGenerator(SEED);
    displayMachines();
    const sentCell second = fakeConsoleCellAtRequest(1, 12 + MAP_OFFSET_X, 11 + MAP_OFFSET_Y);
    EXPECT_EQ(memcmp(first.back, second.back, sizeof(first.back)), 0);

    // Machine 3's colour is the fourth triple, added at half strength to the cell's back colour.
    displayGlyph glyph;
    color fore, back;
    getCellAppearance(12, 11, &glyph, &fore, &back);
    const color tint = {
        .red = (int16_t)drawn[9], .green = (int16_t)drawn[10], .blue = (int16_t)drawn[11]};
    applyColorAugment(&back, &tint, 50);
    EXPECT_NEAR(first.back[0], std::min<int>(100, back.red), 1);
    EXPECT_NEAR(first.back[1], std::min<int>(100, back.green), 1);
    EXPECT_NEAR(first.back[2], std::min<int>(100, back.blue), 1);
}

TEST_F(DiagnosticsTest, AHeatMapRunsFromRedAtTheLowestToBlueAtTheHighest) {
    ownedGrid map(UNREACHED);
    map[12][12] = 0;
    map[16][12] = 50;
    map[19][12] = 100;
    displayGrid(map);
    const color low = backColorAt(12 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y);
    const color high = backColorAt(19 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y);
    EXPECT_GT(low.red, 90);
    EXPECT_LT(low.blue, 10);
    EXPECT_GT(high.blue, 90);
    EXPECT_LT(high.green, 10);
    const color middle = backColorAt(16 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y);
    EXPECT_GT(middle.green, 90);
}

TEST_F(DiagnosticsTest, TheLevelDumpShowsEverythingAndForgetsNothing) {
    pmap[15][12].cellFlags &= ~(CELL_VISIBLE | CELL_DISCOVERED);
    const uint32_t flagsBefore = pmap[15][12].cellFlags;
    dumpLevelToScreen();
    EXPECT_EQ(pmap[15][12].cellFlags, flagsBefore);
    EXPECT_EQ(tmap[15][12].currentLight[0], 100);
    EXPECT_EQ(displayBuffer[40 + MAP_OFFSET_X][20 + MAP_OFFSET_Y].glyph, (displayGlyph)' ');
}

TEST_F(DiagnosticsTest, MarkedCellsAreBrightenedInYellowByDefault) {
    static charGrid marked;
    std::memset(marked, 0, sizeof(marked));
    marked[14][12] = 1;
    const color before = backColorAt(14 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y);
    const color untouched = backColorAt(15 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y);
    hiliteCharGrid(marked, nullptr, 0);
    const color after = backColorAt(14 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y);
    EXPECT_EQ(after.red, std::min(100, before.red + yellow.red * 75 / 100));
    EXPECT_EQ(after.blue, std::min(100, before.blue + yellow.blue * 75 / 100));
    const color still = backColorAt(15 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y);
    EXPECT_EQ(still.red, untouched.red);
}

TEST(SpareFunctions, TwoAppearancesBlendByPercent) {
    const color red = {.red = 100};
    const color blue = {.blue = 100};
    const color green = {.green = 100};
    const color black = {};
    struct blendCase {
        displayGlyph toGlyph;
        int16_t percent;
        displayGlyph glyph;
        int16_t foreRed, foreGreen, foreBlue;
    };
    // From a red 'a' on black to a green glyph on blue.
    const blendCase cases[] = {
        {'b', 20, 'a', 60, 0, 8},  // toward the new back (blue 20) by 40
        {'a', 20, 'a', 80, 20, 0}, // the same glyph: toward the new fore by 20
        {'b', 75, 'b', 0, 50, 37}, // from the new back (blue 75) toward green by 50
        {'a', 75, 'a', 25, 75, 0}, // the same glyph: toward the new fore by 75
    };
    for (const blendCase &c : cases) {
        color fore, back;
        displayGlyph glyph = 0;
        blendAppearances(&red, &black, 'a', &green, &blue, c.toGlyph, &fore, &back, &glyph,
                         c.percent);
        EXPECT_EQ(glyph, c.glyph) << c.percent;
        EXPECT_EQ(back.blue, c.percent);
        EXPECT_EQ(fore.red, c.foreRed) << c.toGlyph << " " << c.percent;
        EXPECT_EQ(fore.green, c.foreGreen) << c.toGlyph << " " << c.percent;
        EXPECT_EQ(fore.blue, c.foreBlue) << c.toGlyph << " " << c.percent;
    }
}

TEST(SpareFunctions, APathTurnsEndToEnd) {
    position path[] = {{1, 1}, {2, 2}, {3, 3}, {9, 9}};
    reversePath(path, 3);
    EXPECT_TRUE(path[0] == (position{3, 3}));
    EXPECT_TRUE(path[2] == (position{1, 1}));
    EXPECT_TRUE(path[3] == (position{9, 9}));
}

} // namespace
