// The screen buffer: plotting with its random parts, committing only changed cells, overlays and
// text drawing, checked on the fake console.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "support/InterfaceFixture.h"
#include "support/MapFixture.h"

namespace {

// The fixture's reset and displayDraws use this same seed, so a list of draws worked out
// beforehand matches what a plot then draws.
constexpr uint64_t SEED = 77;

// The values that rand_range(0, bound) gives for each bound in turn from a freshly seeded display
// stream; a bound of 0 draws nothing and gives 0.
std::vector<int> displayDraws(const std::vector<int> &bounds) {
    // The draws are rehearsed from the start of the stream and the generator is then seeded again,
    // so the plot under test begins at the same position and meets the same values. Without the
    // second seeding it would carry on after the rehearsed draws.
    seedRandomGenerator(SEED);
    const int16_t saved = tavrin.currentRandomStream;
    // rand_range takes no stream argument and draws from the selected stream, so the display
    // stream is selected for the loop and the caller's selection put back afterwards.
    tavrin.currentRandomStream = RNG_DISPLAY;
    std::vector<int> values;
    for (int bound : bounds) {
        values.push_back(rand_range(0, bound));
    }
    tavrin.currentRandomStream = saved;
    seedRandomGenerator(SEED);
    return values;
}

// The next draw of the display stream, to tell how far it has advanced.
uint32_t nextDisplayValue() {
    // Looking is itself a draw: two streams at the same position give the same number, but the
    // call moves the stream on. A test that looks before it plots must seed or reset again in
    // between.
    return range(1000000, RNG_DISPLAY);
}

class ScreenTest : public ::testing::Test {
protected:
    // After the reset the tests count on a screen of black cells with glyph 0 and opacity 100, and
    // on nothing waiting to be committed.
    void SetUp() override { resetInterface(SEED); }
};

TEST_F(ScreenTest, PlotDrawsTheRandomPartsInOrderFromTheDisplayStream) {
    const color fore = {.red = 10,
                        .green = 20,
                        .blue = 30,
                        .redJitter = 5,
                        .greenJitter = 6,
                        .blueJitter = 7,
                        .sharedJitter = 8};
    const color back = {.red = 40,
                        .green = 50,
                        .blue = 60,
                        .redJitter = 9,
                        .greenJitter = 10,
                        .blueJitter = 11,
                        .sharedJitter = 12};
    // Shared fore, shared back, fore red, green, blue, back red, green, blue.
    const auto d = displayDraws({8, 12, 5, 6, 7, 9, 10, 11});
    // The gameplay stream is selected on purpose, so the plot has to switch to the display stream
    // by itself and switch back when it is done.
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    plotCharWithColor('a', 5, 6, &fore, &back);

    const screenCell &cell = displayBuffer[5][6];
    EXPECT_EQ(cell.glyph, (displayGlyph)'a');
    // Each channel is its base plus its own part plus the one shared part of its side. The largest
    // possible sum is the back blue, 60 + 11 + 12 = 83, so clamping never hides a wrong draw here.
    // Fore red reaches at most 23 while back red starts at 40, so the colours can't coincide and
    // turn the glyph into a space.
    EXPECT_EQ(cell.foreRgb[0], 10 + d[2] + d[0]);
    EXPECT_EQ(cell.foreRgb[1], 20 + d[3] + d[0]);
    EXPECT_EQ(cell.foreRgb[2], 30 + d[4] + d[0]);
    EXPECT_EQ(cell.backRgb[0], 40 + d[5] + d[1]);
    EXPECT_EQ(cell.backRgb[1], 50 + d[6] + d[1]);
    EXPECT_EQ(cell.backRgb[2], 60 + d[7] + d[1]);
    EXPECT_EQ(cell.opacity, 100) << "drawing leaves the opacity alone";
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY) << "the selection is restored";
    EXPECT_EQ(randomNumbersGenerated, 0u) << "the gameplay stream is never touched";
}

// Only random parts above zero draw, each from the display stream in the plot's order; the cell
// holds the clamped sums either way, and the stream has advanced by exactly those draws.
TEST_F(ScreenTest, PlotDrawsOnlyThePositiveRandomParts) {
    // With no parts at all this is stored as 30, 100, 0, which shows that clamping doesn't depend
    // on there being something to draw.
    const color steady = {.red = 30, .green = 105, .blue = -4};
    // Negative parts neither draw nor subtract, so the stored channels are exactly 70, 20 and 90.
    const color negativeParts = {
        .red = 70, .green = 20, .blue = 90, .redJitter = -3, .sharedJitter = -1};
    // The part ranges from 0 to 4, so a draw of 3 or 4 takes blue past 100 and the sum, not the
    // base, has to be clamped.
    const color oneBluePart = {.red = 5, .green = 6, .blue = 98, .blueJitter = 4};
    const color sharedAndNegative = {
        .red = 99, .green = 0, .blue = 50, .redJitter = -3, .sharedJitter = 5};
    // The index fields point into the values drawn for bounds. In the last row, bounds {5, 4} make
    // d[0] the shared fore part and d[1] the back blue part. Draws of 3 and 2 would give a fore of
    // 99 + 3 held at 100, then 3 and 53, and a back of 5, 6 and 100.
    const struct {
        const color *fore;
        const color *back;
        std::vector<int> bounds; // the positive parts, in the order they are drawn
        int foreDraws[3];        // which drawn values add to each fore channel (-1: none)
        int backDraws[3];
        // A shared index applies to all three channels of its side, unlike the per-channel indexes
        // above; -1 again means that nothing is added.
        int sharedFore;
        int sharedBack;
    } cases[] = {
        {&steady, &steady, {}, {-1, -1, -1}, {-1, -1, -1}, -1, -1},
        {&negativeParts, &steady, {}, {-1, -1, -1}, {-1, -1, -1}, -1, -1},
        {&steady, &oneBluePart, {4}, {-1, -1, -1}, {-1, -1, 0}, -1, -1},
        {&sharedAndNegative, &oneBluePart, {5, 4}, {-1, -1, -1}, {-1, -1, 1}, 0, -1},
    };
    const auto clamp = [](int v) { return v < 0 ? 0 : (v > 100 ? 100 : v); };
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto &c = cases[i];
        // First a rehearsal: the case's bounds are drawn directly from a fresh stream, to learn
        // the values that the plot should meet.
        seedRandomGenerator(SEED);
        tavrin.currentRandomStream = RNG_DISPLAY;
        std::vector<int> d;
        for (int bound : c.bounds) {
            d.push_back(rand_range(0, bound));
        }
        // Taken right after the rehearsed draws, so this is the number that must come next if the
        // plot draws exactly as often as the case says.
        const uint32_t expectedNext = nextDisplayValue();
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        // Rewinds the display stream, which the rehearsal and the look ahead have both advanced.
        seedRandomGenerator(SEED);

        plotCharWithColor('a', 3, 4, c.fore, c.back);
        const auto part = [&](int which) { return which < 0 ? 0 : d[(size_t)which]; };
        const int16_t foreBases[3] = {c.fore->red, c.fore->green, c.fore->blue};
        const int16_t backBases[3] = {c.back->red, c.back->green, c.back->blue};
        const screenCell &cell = displayBuffer[3][4];
        for (int channel = 0; channel < 3; channel++) {
            EXPECT_EQ(cell.foreRgb[channel],
                      clamp(foreBases[channel] + part(c.foreDraws[channel]) + part(c.sharedFore)))
                << "case " << i << " fore channel " << channel;
            EXPECT_EQ(cell.backRgb[channel],
                      clamp(backBases[channel] + part(c.backDraws[channel]) + part(c.sharedBack)))
                << "case " << i << " back channel " << channel;
        }
        // One draw too many or too few in the plot would leave the stream at another position and
        // give a different number here, even where clamping hides the difference in the cell.
        EXPECT_EQ(nextDisplayValue(), expectedNext) << "case " << i;
        EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY) << "case " << i;
    }
}

TEST_F(ScreenTest, NothingIsDrawnOrDrawnFromAfterTheEndOrWhileFastForwarding) {
    // Used for both fore and back, this has four positive parts, so a plot that wasn't held back
    // would advance the stream.
    const color jittery = {.red = 50, .redJitter = 20, .sharedJitter = 20};
    for (int which = 0; which < 2; which++) {
        resetInterface(SEED);
        // Reading the expected value uses up a draw, hence the second reset before the plot.
        const uint32_t expected = nextDisplayValue();
        resetInterface(SEED);
        (which == 0 ? tavrin.gameEnded : tavrin.fastForwarding) = true;
        plotCharWithColor('a', 5, 6, &jittery, &jittery);
        // Glyph 0 is what the reset leaves in a cell; an ordinary plot would have stored the 'a'.
        EXPECT_EQ(displayBuffer[5][6].glyph, 0u);
        EXPECT_EQ(nextDisplayValue(), expected) << "no draw from the display stream";
        EXPECT_EQ(randomNumbersGenerated, 0u);
    }
}

TEST_F(ScreenTest, AGlyphInItsOwnBackgroundColourBecomesASpace) {
    const color gray50 = {.red = 50, .green = 50, .blue = 50};
    // Clamps to 100, 100, 100, the same as full. The colours must therefore be compared after
    // clamping, since the raw values differ in red and green.
    const color bright = {.red = 120, .green = 130, .blue = 100};
    const color full = {.red = 100, .green = 100, .blue = 100};
    const struct {
        displayGlyph glyph;
        const color *fore;
        const color *back;
        displayGlyph stored;
    } cases[] = {
        {'x', &gray50, &gray50, ' '}, // identical colours
        {'x', &bright, &full, ' '},   // identical only once clamped
        {'x', &gray50, &full, 'x'},   // different colours keep the glyph
        {' ', &gray50, &full, ' '},   // a space stays a space
    };
    for (const auto &c : cases) {
        plotCharWithColor(c.glyph, 1, 1, c.fore, c.back);
        EXPECT_EQ(displayBuffer[1][1].glyph, c.stored) << "glyph " << c.glyph;
    }
}

TEST_F(ScreenTest, ScreenComponentsAreClampedButOffScreenOnesAreNot) {
    const color hot = {.red = 120, .green = -20, .blue = 300};
    const color cold = {.red = -5, .green = 101, .blue = 0};
    plotCharWithColor('a', 2, 2, &hot, &cold);
    EXPECT_EQ(displayBuffer[2][2].foreRgb[0], 100);
    EXPECT_EQ(displayBuffer[2][2].foreRgb[1], 0);
    EXPECT_EQ(displayBuffer[2][2].backRgb[0], 0);
    EXPECT_EQ(displayBuffer[2][2].backRgb[1], 100);

    // A local buffer starts with indeterminate contents, so it is cleared before the plot;
    // clearing also sets the opacity to 0, which the last check of this test relies on.
    screenBuffer buffer;
    clearDisplayBuffer(&buffer);
    plotCharToBuffer('a', 2, 2, &hot, &cold, &buffer);
    EXPECT_EQ(buffer[2][2].foreRgb[0], 120);
    EXPECT_EQ(buffer[2][2].foreRgb[1], -20);
    // Components are signed bytes, so 300 can only be kept as 127. A plain narrowing would have
    // stored 300 - 256 = 44.
    EXPECT_EQ(buffer[2][2].foreRgb[2], 127) << "held at the cell's limit, never wrapped round";
    EXPECT_EQ(buffer[2][2].backRgb[0], -5);
    EXPECT_EQ(buffer[2][2].backRgb[1], 101);
    // A buffer plot raises the opacity from the cleared 0 to 100, whereas a plot to the screen
    // leaves the opacity as it was.
    EXPECT_EQ(buffer[2][2].opacity, 100);
}

// Colours without random parts have each channel held within 0..100, whatever its value, and a
// glyph whose held colours are the same fore and back becomes a space; the opacity is left alone.
TEST_F(ScreenTest, SteadyPlotsHoldEachChannelWithinThePercentRange) {
    // The values crowd around the places where a clamp could go wrong: both ends of 0..100, the
    // limits of signed and unsigned bytes, and the ends of int16_t.
    const int16_t values[] = {INT16_MIN, -256, -101, -1,  0,   1,   50,       99,
                              100,       101,  127,  128, 255, 256, INT16_MAX};
    uint64_t state = 4321;
    // A small generator of the test's own, with a fixed start, so every run makes the same choices
    // and a failing round can be repeated without touching the game's streams. The upper bits are
    // used because the low bits of such a generator repeat quickly. The shift leaves 31 bits,
    // which fit an int; bound must be above zero.
    auto next = [&state](int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int)((state >> 33) % (uint64_t)bound);
    };
    const auto held = [](int value) { return value < 0 ? 0 : (value > 100 ? 100 : value); };
    for (int round = 0; round < 3000; round++) {
        color fore, back;
        for (int16_t *channel :
             {&fore.red, &fore.green, &fore.blue, &back.red, &back.green, &back.blue}) {
            *channel = values[next((int)std::size(values))];
        }
        // Six independent channels would seldom agree. Red and green are copied in about a third
        // of the rounds and blue is left to chance: 5 of the 15 values are held at 0 and 7 at 100,
        // so it agrees in roughly a third of those.
        if (next(3) == 0) {
            back.red = fore.red; // often the same colours once held
            back.green = fore.green;
        }
        // A random part below zero draws nothing: such a colour is steady too.
        fore.blueJitter = (int16_t)(next(4) == 0 ? -5 : 0);
        back.sharedJitter = (int16_t)(next(4) == 0 ? -1 : 0);
        // Adding 400 lifts even a space, 32 + 400 = 432, above the highest glyph that can be
        // stored, so about one round in eight goes through the question mark replacement.
        const displayGlyph glyph = "ab #"[next(4)] + (next(8) == 0 ? 400u : 0u);
        const int x = next(SCREEN_WIDTH), y = next(SCREEN_HEIGHT);
        // Set before the plot to a value that changes from round to round, so a plot that wrote
        // any fixed opacity would be noticed.
        displayBuffer[x][y].opacity = (uint8_t)(round % 101);

        plotCharWithColor(glyph, (int16_t)x, (int16_t)y, &fore, &back);
        const screenCell &cell = displayBuffer[x][y];
        const int wantFore[3] = {held(fore.red), held(fore.green), held(fore.blue)};
        const int wantBack[3] = {held(back.red), held(back.green), held(back.blue)};
        for (int c = 0; c < 3; c++) {
            EXPECT_EQ(cell.foreRgb[c], wantFore[c]) << "round " << round;
            EXPECT_EQ(cell.backRgb[c], wantBack[c]) << "round " << round;
        }
        // The two replacements combine: a glyph that is too high becomes a question mark, and
        // where the held colours are equal it still ends up as a space.
        displayGlyph wantGlyph = glyph > (displayGlyph)HIGHEST_GLYPH ? (displayGlyph)'?' : glyph;
        if (wantGlyph != ' ' && wantFore[0] == wantBack[0] && wantFore[1] == wantBack[1] &&
            wantFore[2] == wantBack[2]) {
            wantGlyph = ' ';
        }
        EXPECT_EQ(cell.glyph, wantGlyph) << "round " << round;
        EXPECT_EQ(cell.opacity, round % 101) << "round " << round;
    }
}

TEST_F(ScreenTest, BufferPlotDrawsEachChannelThenAFreshSharedPart) {
    const color fore = {.red = 10,
                        .green = 20,
                        .blue = 30,
                        .redJitter = 5,
                        .greenJitter = 6,
                        .blueJitter = 7,
                        .sharedJitter = 8};
    const color back = {.red = 40, .blueJitter = 3, .sharedJitter = 4};
    // The bounds come in pairs, one pair per channel: the channel's own part, then the shared part
    // drawn anew. A plot to the screen instead draws the shared part once and adds it to all three
    // channels. The zeros stand for back red and back green, which have no part of their own and
    // use up no draw.
    const auto d = displayDraws({5, 8, 6, 8, 7, 8, 0, 4, 0, 4, 3, 4});
    screenBuffer buffer;
    clearDisplayBuffer(&buffer);
    tavrin.gameEnded = true; // off-screen buffers are written even then
    plotCharToBuffer('b', 3, 4, &fore, &back, &buffer);
    const screenCell &cell = buffer[3][4];
    EXPECT_EQ(cell.foreRgb[0], 10 + d[0] + d[1]);
    EXPECT_EQ(cell.foreRgb[1], 20 + d[2] + d[3]);
    EXPECT_EQ(cell.foreRgb[2], 30 + d[4] + d[5]);
    // d[6], the missing own part of red, is 0 and left out of the sum; the same goes for d[8] in
    // the green channel below.
    EXPECT_EQ(cell.backRgb[0], 40 + d[7]);
    EXPECT_EQ(cell.backRgb[1], d[9]);
    EXPECT_EQ(cell.backRgb[2], d[10] + d[11]);
    EXPECT_EQ(cell.glyph, (displayGlyph)'b');
}

TEST_F(ScreenTest, BufferPlotKeepsAGlyphEvenInItsOwnColour) {
    screenBuffer buffer;
    clearDisplayBuffer(&buffer);
    // The same two colours in a plot to the screen would store a space instead of the glyph.
    plotCharToBuffer('q', 0, 0, &gray, &gray, &buffer);
    EXPECT_EQ(buffer[0][0].glyph, (displayGlyph)'q');
}

TEST_F(ScreenTest, PlotsOutsideTheScreenChangeNothing) {
    // Columns run from 0 to 99 and rows from 0 to 33, so 100 and 34 are the first values outside.
    // Each edge is crossed on its own, then come the extremes of int16_t, and last a valid column
    // with a row just past the end.
    const int16_t places[][2] = {{-1, 0}, {100, 0}, {0, -1}, {0, 34}, {-32768, 32767}, {99, 34}};
    screenBuffer buffer;
    clearDisplayBuffer(&buffer);
    for (const auto &p : places) {
        plotCharWithColor('a', p[0], p[1], &white, &black);
        plotCharToBuffer('a', p[0], p[1], &white, &black, &buffer);
        highlightScreenCell(p[0], p[1], &white, 50);
    }
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty());
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            // Clearing set every opacity to 0 and a buffer plot sets it to 100, so this one field
            // tells whether any cell was written.
            ASSERT_EQ(buffer[x][y].opacity, 0);
        }
    }
}

TEST_F(ScreenTest, GlyphsWithoutACharacterDrawAsQuestionMarks) {
    // 257 is the last glyph kept and 258 the first one replaced. The largest 32-bit value would
    // pass a signed comparison as -1, so it checks that the limit is tested unsigned.
    const struct {
        displayGlyph glyph;
        displayGlyph stored;
    } cases[] = {{257, 257}, {258, '?'}, {0xFFFFFFFF, '?'}, {128, 128}};
    // No clearing is needed here, because only the cell that was just plotted is read.
    screenBuffer buffer;
    for (const auto &c : cases) {
        plotCharWithColor(c.glyph, 0, 0, &white, &black);
        EXPECT_EQ(displayBuffer[0][0].glyph, c.stored);
        plotCharToBuffer(c.glyph, 0, 0, &white, &black, &buffer);
        EXPECT_EQ(buffer[0][0].glyph, c.stored);
    }
}

TEST_F(ScreenTest, CommitSendsOnlyChangedCellsRowByRow) {
    // The plots are made out of order: (7, 3), (9, 2), (1, 3). A commit goes by row and then by
    // column, so it sends 'a' from row 2 first, then 'c' and 'b' from row 3.
    plotCharWithColor('b', 7, 3, &white, &black);
    plotCharWithColor('a', 9, 2, &white, &black);
    plotCharWithColor('c', 1, 3, &white, &black);
    plotCharWithColor('c', 1, 3, &white, &black); // drawn twice, sent once
    commitDraws();
    const auto &sent = fakeConsoleSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].glyph, (displayGlyph)'a');
    EXPECT_EQ(sent[1].glyph, (displayGlyph)'c');
    EXPECT_EQ(sent[2].glyph, (displayGlyph)'b');
    EXPECT_EQ(sent[1].x, 1);
    EXPECT_EQ(sent[1].y, 3);
    EXPECT_EQ(sent[0].fore[0], 100);
    EXPECT_EQ(sent[0].back[0], 0);

    // The fake console adds each sent cell to a list until it is cleared, so every step that
    // counts sends has to empty it first.
    clearFakeConsoleSent();
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty()) << "an unchanged screen costs nothing";

    displayBuffer[4][4].opacity = 50;
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty()) << "opacity is not compared";

    const color nearlyBlack = {.blue = 1};
    // Cell (4, 4) already shows glyph 0 in black on black, so the back blue going from 0 to 1 is
    // the only difference for the commit to find.
    plotCharWithColor(0, 4, 4, &black, &nearlyBlack);
    commitDraws();
    ASSERT_EQ(fakeConsoleSent().size(), 1u) << "one colour component is a change";
    EXPECT_EQ(fakeConsoleSent()[0].back[2], 1);
}

// Random writes between commits by every writer of the screen (plots, highlights, buffer plots,
// whole pictures laid back, noted writes from elsewhere) and opacity and padding writes: each
// commit sends exactly the cells whose glyph or colours differ from what the console shows, in
// row order.
TEST_F(ScreenTest, CommitsAfterRandomChangesSendWhatTheConsoleLacks) {
    uint64_t state = 12345;
    auto next = [&state](int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int)((state >> 33) % (uint64_t)bound);
    };
    const color colors[] = {white, black, gray, {.red = 3, .green = 50}};
    static screenBuffer kept;
    // The destination comes first: here the screen is saved into kept, and in the loop it is laid
    // back with the arguments swapped. Filling kept now gives the first round a valid picture to
    // lay back.
    copyDisplayBuffer(&kept, &displayBuffer);
    for (int round = 0; round < 80; round++) {
        // At least a quarter of the rounds change nothing, which covers commits that must send
        // nothing at all.
        const int changes = next(4) == 0 ? 0 : next(40);
        for (int i = 0; i < changes; i++) {
            const int x = next(SCREEN_WIDTH), y = next(SCREEN_HEIGHT);
            const displayGlyph glyph = "ab#"[next(3)];
            switch (next(8)) {
            case 0:
            case 1:
                plotCharWithColor(glyph, (int16_t)x, (int16_t)y, &colors[next(4)],
                                  &colors[next(4)]);
                break;
            case 2:
                highlightScreenCell((int16_t)x, (int16_t)y, &colors[next(4)],
                                    (int16_t)(1 + next(100)));
                break;
            case 3:
                plotCharToBuffer(glyph, (int16_t)x, (int16_t)y, &colors[next(4)], &colors[next(4)],
                                 &displayBuffer);
                break;
            case 4:
                // The screen of some rounds ago laid back whole, or now and then a cleared one.
                if (next(10) == 0) {
                    // Copies and clears touch the whole screen at once, so they are kept rare;
                    // most picks of this case do nothing. They need no note for single cells, yet
                    // the next commit must still find every difference they make.
                    copyDisplayBuffer(&displayBuffer, &kept);
                } else if (next(20) == 0) {
                    clearDisplayBuffer(&displayBuffer);
                }
                break;
            case 5:
                // A glyph or colour written straight into a cell bypasses the plotting functions,
                // so it is reported with noteScreenCellWritten afterwards. The opacity and padding
                // writes below go unreported because a commit never sends them.
                displayBuffer[x][y].glyph = glyph;
                displayBuffer[x][y].backRgb[next(3)] = (int8_t)next(101);
                noteScreenCellWritten(x, y);
                break;
            case 6:
                if (next(4) == 0) {
                    // The grid starts out all zero and a single cell is marked, so the highlight
                    // changes at most one cell of the map, at a strength from 1 to 100.
                    ownedGrid marks(0);
                    marks[next(MAP_WIDTH)][next(MAP_HEIGHT)] = 1;
                    hiliteGrid(marks, &colors[next(4)], (int16_t)(1 + next(100)));
                } else {
                    displayBuffer[x][y].opacity = (uint8_t)next(101);
                }
                break;
            default: // the padding after the opacity
                // Writes the last byte of the cell, which no field uses. A commit that compared
                // cells as raw memory would take this for a change and send a cell that looks the
                // same.
                reinterpret_cast<unsigned char *>(&displayBuffer[x][y])[sizeof(screenCell) - 1] =
                    (unsigned char)next(256);
                break;
            }
        }
        // Worked out before the commit, by comparing the screen with what the console shows; after
        // the commit the two would agree and there would be nothing left to list.
        std::vector<std::pair<int, int>> expected; // (y, x): row order
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                const screenCell &cell = displayBuffer[x][y];
                const sentCell &shown = fakeConsoleCell(x, y);
                bool same = shown.glyph == cell.glyph;
                for (int c = 0; c < 3; c++) {
                    same = same && shown.fore[c] == cell.foreRgb[c] &&
                           shown.back[c] == cell.backRgb[c];
                }
                if (!same) {
                    expected.emplace_back(y, x);
                }
            }
        }
        // Only the list of sends is emptied. The cells that the fake console shows have to stay,
        // since the next round is compared with them.
        clearFakeConsoleSent();
        commitDraws();
        const auto &sent = fakeConsoleSent();
        // An assertion rather than an expectation, because the loop below indexes expected by the
        // length of sent.
        ASSERT_EQ(sent.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < sent.size(); i++) {
            EXPECT_EQ(sent[i].y, expected[i].first) << "round " << round;
            EXPECT_EQ(sent[i].x, expected[i].second) << "round " << round;
        }
        // Saved after rounds 0, 7, 14 and so on, so from round 1 the picture laid back is between
        // one and seven rounds old and usually differs from the screen in many cells.
        if (round % 7 == 0) {
            copyDisplayBuffer(&kept, &displayBuffer);
        }
    }
}

// A blank is left alone where the cell already shows one, glyph and colours alike; anywhere else
// it is plotted. Either way the cells and what a commit sends are as after plotted blanks, also
// after the end of the game.
TEST_F(ScreenTest, BlanksArePlottedOnlyWhereACellDoesNotShowOne) {
    struct shownCell {
        displayGlyph glyph;
        int component; // 0 to 5: fore then back channels; -1 for none
        uint8_t opacity;
    };
    // The first two cases are true blanks, a space in black on black, at full and at zero opacity.
    // Each of the others misses being a blank in one respect: the glyph, or the first or last
    // channel of the fore or back colour. Glyph 0 looks empty but doesn't count as a space.
    const shownCell cases[] = {{' ', -1, 100}, {' ', -1, 0},  {'a', -1, 100}, {0, -1, 100},
                               {' ', 0, 100},  {' ', 2, 100}, {' ', 3, 100},  {' ', 5, 100}};
    for (const shownCell &shown : cases) {
        // Plotting goes on, or the game has ended, or a playback fast-forwards.
        for (const int stopped : {0, 1, 2}) {
            // The first index is the value of blanks, so 0 holds the result of plain plots and 1
            // that of plotBlanks. Five cells are kept, columns 3 to 7, so that the neighbours on
            // both sides of the blanked columns 4 to 6 are compared too.
            screenCell after[2][5];
            std::vector<sentCell> sent[2];
            for (const bool blanks : {false, true}) {
                resetInterface(SEED);
                // Cells 4 and 6 of the row show glyph 0; cell 5 shows the case.
                screenCell &cell = displayBuffer[5][7];
                cell.glyph = shown.glyph;
                cell.opacity = shown.opacity;
                if (shown.component >= 0) {
                    int8_t *components = shown.component < 3 ? cell.foreRgb : cell.backRgb;
                    // The remainder picks the channel within its side: component 5 is backRgb[2],
                    // the back blue. Any value other than 0 would do to make the cell differ from
                    // a blank.
                    components[shown.component % 3] = 40;
                }
                noteScreenCellWritten(5, 7);
                // Brings the console up to date with the prepared cell, so that the second commit
                // sends only what the blanking changed.
                commitDraws();
                clearFakeConsoleSent();
                tavrin.gameEnded = stopped == 1;
                tavrin.fastForwarding = stopped == 2;
                if (blanks) {
                    // The arguments are the row, the first column and the column after the last,
                    // which matches the loop in the other branch: row 7, columns 4, 5 and 6.
                    plotBlanks(7, 4, 7);
                } else {
                    for (int16_t x = 4; x < 7; x++) {
                        plotCharWithColor(' ', x, 7, &black, &black);
                    }
                }
                // The flags apply to the drawing only; they are cleared so that the commit runs
                // under the same conditions in every variant.
                tavrin.gameEnded = false;
                tavrin.fastForwarding = false;
                commitDraws();
                for (int x = 3; x < 8; x++) {
                    after[blanks][x - 3] = displayBuffer[x][7];
                }
                sent[blanks] = fakeConsoleSent();
            }
            for (int i = 0; i < 5; i++) {
                // Compares everything up to and including the one-byte opacity. The padding after
                // it is left out, because copying a cell need not preserve those bytes.
                EXPECT_EQ(memcmp(&after[0][i], &after[1][i], offsetof(screenCell, opacity) + 1), 0)
                    << "glyph " << shown.glyph << " component " << shown.component << " cell "
                    << i + 3;
            }
            ASSERT_EQ(sent[0].size(), sent[1].size()) << "glyph " << shown.glyph;
            for (size_t i = 0; i < sent[0].size(); i++) {
                EXPECT_EQ(sent[0][i].glyph, sent[1][i].glyph);
                EXPECT_EQ(sent[0][i].x, sent[1][i].x);
                EXPECT_EQ(sent[0][i].y, sent[1][i].y);
            }
        }
    }
    // Three ranges that lie wholly off the screen: columns -3 to -1, the row just below the last
    // one, and columns from 100 on. The loop above ended with a commit, so anything sent
    // afterwards could only come from these calls.
    plotBlanks(0, -3, 0);
    plotBlanks(SCREEN_HEIGHT, 0, 5);
    plotBlanks(3, SCREEN_WIDTH, SCREEN_WIDTH + 2);
    clearFakeConsoleSent();
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty());
}

TEST_F(ScreenTest, RefreshSendsEveryCellColumnByColumn) {
    // Every cell is sent although none has changed. The cell (x, y) stands at index x *
    // SCREEN_HEIGHT + y, so index 1 is (0, 1) and index SCREEN_HEIGHT is (1, 0), whereas a commit
    // goes row by row.
    refreshScreen();
    const auto &sent = fakeConsoleSent();
    ASSERT_EQ(sent.size(), (size_t)(SCREEN_WIDTH * SCREEN_HEIGHT));
    EXPECT_EQ(sent[1].x, 0);
    EXPECT_EQ(sent[1].y, 1);
    EXPECT_EQ(sent[SCREEN_HEIGHT].x, 1);
    EXPECT_EQ(sent[SCREEN_HEIGHT].y, 0);
    clearFakeConsoleSent();
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty());
}

TEST_F(ScreenTest, ClearAndBlackOut) {
    screenBuffer buffer;
    // Puts a visible, opaque cell in place first, so the checks show that clearing resets the
    // glyph, the colour and the opacity.
    plotCharToBuffer('z', 5, 5, &white, &white, &buffer);
    clearDisplayBuffer(&buffer);
    EXPECT_EQ(buffer[5][5].glyph, (displayGlyph)' ');
    EXPECT_EQ(buffer[5][5].foreRgb[0], 0);
    EXPECT_EQ(buffer[5][5].opacity, 0);

    plotCharWithColor('z', 5, 5, &white, &gray);
    blackOutScreen();
    // Blacking out stores spaces, not the glyph 0 that a reset leaves.
    EXPECT_EQ(displayBuffer[5][5].glyph, (displayGlyph)' ');
    EXPECT_EQ(displayBuffer[5][5].foreRgb[0], 0);
    EXPECT_EQ(displayBuffer[5][5].backRgb[0], 0);
}

// Sets up one screen cell, an 's' at (10, 10) with a fore of 80 and a back of 20, and an overlay
// that is empty everywhere else. The two levels lie far apart, so a wrong blend gives a clearly
// different number.
class OverlayTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        plotCharWithColor('s', 10, 10, &screenFore, &screenBack);
        // Leaves the overlay at opacity 0 throughout, so only the cell set by putOverlay can
        // affect the screen.
        clearDisplayBuffer(&overlay);
    }
    // An overlay cell with exact colours and opacity.
    void putOverlay(displayGlyph glyph, int8_t fore, int8_t back, uint8_t opacity) {
        // The cell is written directly because plotCharToBuffer would always set the opacity to
        // 100.
        overlay[10][10] = screenCell{
            .glyph = glyph, .foreRgb = {fore, fore, fore}, .backRgb = {back, back, back}};
        overlay[10][10].opacity = opacity;
    }
    const color screenFore = {.red = 80, .green = 80, .blue = 80};
    const color screenBack = {.red = 20, .green = 20, .blue = 20};
    screenBuffer overlay;
};

TEST_F(OverlayTest, OpacityZeroLeavesTheScreen) {
    putOverlay('o', 100, 100, 0);
    // The second argument receives the screen as it was before the overlay; a null pointer means
    // that no copy is wanted.
    overlayDisplayBuffer(&overlay, nullptr);
    EXPECT_EQ(displayBuffer[10][10].glyph, (displayGlyph)'s');
    EXPECT_EQ(displayBuffer[10][10].backRgb[0], 20);
}

TEST_F(OverlayTest, FullOpacityReplaces) {
    putOverlay('o', 90, 60, 100);
    overlayDisplayBuffer(&overlay, nullptr);
    EXPECT_EQ(displayBuffer[10][10].glyph, (displayGlyph)'o');
    EXPECT_EQ(displayBuffer[10][10].foreRgb[0], 90);
    EXPECT_EQ(displayBuffer[10][10].backRgb[0], 60);
}

TEST_F(OverlayTest, ASpaceKeepsTheScreenGlyphTintedTowardTheOverlay) {
    putOverlay(' ', 0, 60, 100);
    overlayDisplayBuffer(&overlay, nullptr);
    EXPECT_EQ(displayBuffer[10][10].foreRgb[0], 60) << "moved fully to the overlay's back";
    EXPECT_EQ(displayBuffer[10][10].backRgb[0], 60);
    EXPECT_EQ(displayBuffer[10][10].glyph, (displayGlyph)' ') << "and so no longer shows";

    // The first overlay has changed the cell, so the screen is set up again before the partial
    // opacity is tried.
    resetInterface(SEED);
    plotCharWithColor('s', 10, 10, &screenFore, &screenBack);
    putOverlay(' ', 0, 60, 25);
    overlayDisplayBuffer(&overlay, nullptr);
    EXPECT_EQ(displayBuffer[10][10].glyph, (displayGlyph)'s');
    // At opacity 25 the screen's fore keeps three quarters of itself and takes one quarter of the
    // overlay's back: (6000 + 1500) / 100 = 75. The back is mixed the same way to (1500 + 1500) /
    // 100 = 30, so the glyph stays visible.
    EXPECT_EQ(displayBuffer[10][10].foreRgb[0], (80 * 75 + 60 * 25) / 100);
    EXPECT_EQ(displayBuffer[10][10].backRgb[0], (60 * 25 + 20 * 75) / 100);
}

TEST_F(OverlayTest, PartialOpacityBlendsTheBackground) {
    putOverlay('o', 90, 60, 50);
    overlayDisplayBuffer(&overlay, nullptr);
    EXPECT_EQ(displayBuffer[10][10].glyph, (displayGlyph)'o');
    // With a glyph of its own, the overlay's fore is taken as it is and only the back is mixed:
    // (60 * 50 + 20 * 50) / 100 = 40.
    EXPECT_EQ(displayBuffer[10][10].foreRgb[0], 90);
    EXPECT_EQ(displayBuffer[10][10].backRgb[0], 40);
}

TEST_F(OverlayTest, ASavedScreenLaidBackRestoresIt) {
    screenBuffer saved;
    putOverlay('o', 90, 60, 70);
    overlayDisplayBuffer(&overlay, &saved);
    EXPECT_EQ(saved[10][10].glyph, (displayGlyph)'s');
    EXPECT_EQ(displayBuffer[10][10].glyph, (displayGlyph)'o');
    // The saved cells carry the screen's full opacity, so laying them back replaces rather than
    // blends. The overlay at 70 had moved the back to (60 * 70 + 20 * 30) / 100 = 48, and it has
    // to return to exactly 20.
    overlayDisplayBuffer(&saved, nullptr);
    EXPECT_EQ(displayBuffer[10][10].glyph, (displayGlyph)'s');
    EXPECT_EQ(displayBuffer[10][10].foreRgb[0], 80);
    EXPECT_EQ(displayBuffer[10][10].backRgb[0], 20);
    EXPECT_EQ(displayBuffer[50][20].backRgb[0], 0);
}

TEST_F(ScreenTest, PrintStringFollowsEscapesAndStopsAtTheEdge) {
    char text[32] = "ab";
    const color escapeColor = {.red = 10, .green = 20, .blue = 30};
    // The escape is written at index 2, after "ab", and the returned index is where the text goes
    // on. The array has to leave room for the escape, the rest of the text and its terminator.
    const int end = encodeMessageColor(text, 2, &escapeColor);
    strcpy(text + end, "cd");
    printString(text, 96, 0, &white, &black, nullptr);
    EXPECT_EQ(displayBuffer[96][0].glyph, (displayGlyph)'a');
    EXPECT_EQ(displayBuffer[97][0].foreRgb[0], 100);
    EXPECT_EQ(displayBuffer[98][0].glyph, (displayGlyph)'c') << "the escape takes no cell";
    EXPECT_EQ(displayBuffer[98][0].foreRgb[0], 10);
    EXPECT_EQ(displayBuffer[98][0].foreRgb[2], 30);
    EXPECT_EQ(displayBuffer[99][0].glyph, (displayGlyph)'d');

    // Starting at column 97, only 't', 'o' and 'o' fit in columns 97 to 99; the rest is dropped
    // and doesn't continue on the next row.
    printString("toolong", 97, 1, &white, &black, nullptr);
    EXPECT_EQ(displayBuffer[99][1].glyph, (displayGlyph)'o');

    printString("x", 100, 2, &white, &black, nullptr);
    // This is the first commit of the test, so the list holds the cells of all three strings and a
    // stray cell in row 2 would be among them.
    commitDraws();
    for (const auto &cell : fakeConsoleSent()) {
        EXPECT_NE(cell.y, 2) << "nothing is written from column 100";
    }
}

TEST_F(ScreenTest, PrintStringReadsBytesUnsignedAndStopsAtACutEscape) {
    // As signed chars the two high bytes are negative; read unsigned they are 233 and 128.
    // printString draws both as question marks, although a plot given glyph 128 directly would
    // keep it. The escape is cut off by the terminator after one component, and reading on for the
    // others would run past the array.
    const char text[] = {'a', (char)0xE9, (char)0x80, 'b', COLOR_ESCAPE, 50, 0};
    printString(text, 0, 5, &white, &black, nullptr);
    EXPECT_EQ(displayBuffer[0][5].glyph, (displayGlyph)'a');
    EXPECT_EQ(displayBuffer[1][5].glyph, (displayGlyph)'?');
    EXPECT_EQ(displayBuffer[2][5].glyph, (displayGlyph)'?');
    EXPECT_EQ(displayBuffer[3][5].glyph, (displayGlyph)'b');
    EXPECT_EQ(displayBuffer[4][5].glyph, 0u) << "the broken escape draws nothing";
    EXPECT_EQ(displayBuffer[5][5].glyph, 0u);
}

TEST_F(ScreenTest, PrintStringIntoABuffer) {
    screenBuffer buffer;
    clearDisplayBuffer(&buffer);
    printString("hi", 3, 3, &white, &black, &buffer);
    EXPECT_EQ(buffer[3][3].glyph, (displayGlyph)'h');
    EXPECT_EQ(buffer[4][3].opacity, 100);
    // With a buffer given, the screen itself must stay as the reset left it.
    EXPECT_EQ(displayBuffer[3][3].glyph, 0u);
}

TEST_F(ScreenTest, CenteredAlertIsTealOnRowSeventeen) {
    displayCenteredAlert("four");
    // Four characters centred on 100 columns start at (100 - 4) / 2 = 48 and end at column 51.
    EXPECT_EQ(displayBuffer[48][17].glyph, (displayGlyph)'f');
    EXPECT_EQ(displayBuffer[51][17].glyph, (displayGlyph)'r');
    EXPECT_EQ(displayBuffer[48][17].foreRgb[0], teal.red);
    EXPECT_EQ(displayBuffer[48][17].foreRgb[1], teal.green);
}

TEST_F(ScreenTest, HighlightBrightensACellInPlace) {
    const color dim = {.red = 40, .green = 40, .blue = 40};
    plotCharWithColor('h', 8, 8, &dim, &black);
    const color boost = {.red = 100, .green = 50};
    // A highlight adds the given share of its colour to both fore and back instead of mixing
    // toward it: red 40 + 100 * 50 / 100 = 90, green 40 + 25 = 65, and blue gains nothing. Mixing
    // would have given a red of 70.
    highlightScreenCell(8, 8, &boost, 50);
    EXPECT_EQ(displayBuffer[8][8].foreRgb[0], 90);
    EXPECT_EQ(displayBuffer[8][8].foreRgb[1], 65);
    EXPECT_EQ(displayBuffer[8][8].foreRgb[2], 40);
    EXPECT_EQ(displayBuffer[8][8].backRgb[0], 50);
    EXPECT_EQ(displayBuffer[8][8].glyph, (displayGlyph)'h');
}

TEST_F(ScreenTest, MapCellsOutsideTheMapDrawNothing) {
    // The map runs from 0 to 78 and from 0 to 28. It is drawn at an offset of 21 columns and 3
    // rows, so three of these places would still fall on the screen; (-1, 0), for one, would land
    // in column 20. A check against the screen's edges alone would therefore not stop them.
    const int16_t places[][2] = {{-1, 0}, {79, 0}, {0, -1}, {0, 29}};
    for (const auto &p : places) {
        refreshDungeonCell(p[0], p[1]);
        hiliteCell(p[0], p[1], &white, 50, true);
        colorBlendCell(p[0], p[1], &white, 50);
        plotForegroundChar('a', p[0], p[1], &white, true);
    }
    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty());
}

TEST_F(ScreenTest, MapCellsDrawAtTheMapOffset) {
    plotForegroundChar('@', 0, 0, &white, false);
    EXPECT_EQ(displayBuffer[MAP_OFFSET_X][MAP_OFFSET_Y].glyph, (displayGlyph)'@');
    for (int16_t &channel : tmap[78][28].currentLight) {
        channel = 100; // lit, so that the glyph shows
    }
    plotForegroundChar('@', 78, 28, &white, true);
    // The last cell of the map, moved by the offset, is 78 + 21 = 99 and 28 + 3 = 31, so the map
    // reaches the last column of the screen.
    EXPECT_EQ(displayBuffer[99][31].glyph, (displayGlyph)'@');
}

} // namespace
