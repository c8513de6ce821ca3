// The graphical console's table: the atlas cell of each glyph, plotting, graphics modes,
// modifiers, the key map's pairs and screenshots.
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "Platform.h"
#include "SdlConsole.h"
#include "support/ChildProgram.h"
#include "support/RunProgram.h"
#include "support/SdlTestSupport.h"
#include "support/TempDirectory.h"

namespace {

const int white[3] = {100, 100, 100};
const int black[3] = {0, 0, 0};

TEST(SdlConsoleTest, AtlasCellOfEachGlyph) {
    struct glyphCase {
        displayGlyph glyph;
        int text, tiles, hybrid;
    };
    const glyphCase cases[] = {
        {'A', 'A', 'A', 'A'},        // plain characters are their own cells in every mode
        {' ', ' ', ' ', ' '},        //
        {127, 127, 127, 127},        //
        {128, 144, 144, 144},        // the arrows are font cells in every mode
        {129, 145, 145, 145},        //
        {152, '@', 278, '@'},        // the player: an item or creature glyph
        {196, 128, 322, 322},        // the ground (U+00B7): environment
        {197, 129, 323, 323},        // a chasm (U+2237)
        {200, 132, 326, 326},        // foliage (U+2648)
        {201, 133, 327, 133},        // the amulet (U+2640), not environment
        {205, 137, 331, 331},        // U+25CF
        {207, 141, 333, 333},        // U+29F3
        {208, 140, 334, 334},        // U+29F2
        {209, 150, 335, 335},        // U+03A9
        {210, 153, 336, 153},        // a charm (U+03DF)
        {211, '#', 337, 337},        // the wall top
        {217, 223, 343, 223},        // U+00DF
        {227, 218, 353, 218},        // U+00DA
        {248, 164, 374, 374},        // U+00A4
        {257, '|', 383, 383},        // the last glyph
        {258, '?', '?', '?'},        // beyond the table
        {0xFFFFFFFF, '?', '?', '?'}, //
    };
    for (const glyphCase &c : cases) {
        EXPECT_EQ(atlasCellForGlyph(c.glyph, DISPLAY_TEXT), c.text) << c.glyph;
        EXPECT_EQ(atlasCellForGlyph(c.glyph, DISPLAY_TILES), c.tiles) << c.glyph;
        EXPECT_EQ(atlasCellForGlyph(c.glyph, DISPLAY_HYBRID), c.hybrid) << c.glyph;
        EXPECT_EQ(atlasCellForGlyph(c.glyph, 7), c.text) << c.glyph; // unknown modes: text
    }
}

TEST(SdlConsoleTest, EveryFontCellThatAGlyphNeedsHasAPicture) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    strcpy(dataDirectory, VARNOK_SOURCE_DIR);
    initTiles();
    for (displayGlyph glyph = 33; glyph <= 257; glyph++) {
        if (glyph == 127 || glyph == 211) {
            continue; // the delete character shows nothing; the wall top is painted
        }
        for (int mode : {DISPLAY_TEXT, DISPLAY_TILES}) {
            const int cell = atlasCellForGlyph(glyph, mode);
            EXPECT_FALSE(atlasCellBlank[cell / ATLAS_COLUMNS][cell % ATLAS_COLUMNS])
                << "glyph " << glyph << " mode " << mode << " cell " << cell;
        }
    }
    EXPECT_TRUE(atlasCellBlank[2][0]);  // the space
    EXPECT_TRUE(atlasCellBlank[21][1]); // the wall top's own cell
    releaseTiles();
    SDL_Quit();
    strcpy(dataDirectory, ".");
}

class SdlConsolePlotTest : public sdlTest {};

TEST_F(SdlConsolePlotTest, PlotsOutsideTheScreenChangeNothing) {
    const int red[3] = {100, 0, 0};
    plot('x', 99, 33, white, red);
    EXPECT_EQ(windowCells[33][99].atlasCell, 'x');
    EXPECT_EQ(windowCells[33][99].backRed, 100);
    for (const auto &[x, y] : {std::pair{100, 0}, {-1, 0}, {0, 34}, {0, -1}, {1000, 1000}}) {
        plotDirectly('y', x, y, white, red);
    }
    for (const auto &row : windowCells) {
        for (const tileCell &cell : row) {
            EXPECT_NE(cell.atlasCell, 'y');
        }
    }
}

TEST_F(SdlConsolePlotTest, GlyphsBeyondTheTableDrawAsQuestionMarks) {
    plotDirectly(258, 5, 5, white, black);
    EXPECT_EQ(windowCells[5][5].atlasCell, '?');
    plotDirectly(1u << 31, 6, 5, white, black);
    EXPECT_EQ(windowCells[5][6].atlasCell, '?');
}

TEST_F(SdlConsolePlotTest, ChangingTheModeRedrawsEveryCellInTheNewMode) {
    plot(152, 10, 3, white, black); // the player
    plot(196, 11, 3, white, black); // the ground
    plot('Q', 12, 3, white, black); // a letter
    EXPECT_EQ(windowCells[3][10].atlasCell, '@');
    EXPECT_EQ(sdlConsole.setGraphicsMode(DISPLAY_TILES), DISPLAY_TILES);
    EXPECT_EQ(windowCells[3][10].atlasCell, 278);
    EXPECT_EQ(windowCells[3][11].atlasCell, 322);
    EXPECT_EQ(windowCells[3][12].atlasCell, 'Q');
    EXPECT_EQ(sdlConsole.setGraphicsMode(DISPLAY_HYBRID), DISPLAY_HYBRID);
    EXPECT_EQ(windowCells[3][10].atlasCell, '@');
    EXPECT_EQ(windowCells[3][11].atlasCell, 322);
    EXPECT_EQ(sdlConsole.setGraphicsMode(DISPLAY_TEXT), DISPLAY_TEXT);
    EXPECT_EQ(windowCells[3][11].atlasCell, 128);
    EXPECT_EQ(windowCells[3][10].dirty, 1);
}

TEST_F(SdlConsolePlotTest, ModifierKeysAreReadFromSdl) {
    SDL_SetModState(KMOD_RSHIFT);
    EXPECT_TRUE(sdlConsole.modifierKeyDown(0));
    EXPECT_FALSE(sdlConsole.modifierKeyDown(1));
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_FALSE(sdlConsole.modifierKeyDown(0));
    EXPECT_TRUE(sdlConsole.modifierKeyDown(1));
    EXPECT_FALSE(sdlConsole.modifierKeyDown(2));
    SDL_SetModState(KMOD_NONE);
    EXPECT_FALSE(sdlConsole.modifierKeyDown(0));
}

class SdlScreenshotTest : public sdlTest {};

TEST_F(SdlScreenshotTest, ScreenshotsTakeTheFirstFreeName) {
    loadProjectAtlas();
    openWindow(1000, 680);
    const int blue[3] = {0, 0, 100};
    plot('A', 0, 0, white, blue);
    scratchDirectory scratch;
    ASSERT_TRUE(sdlConsole.takeScreenshot());
    ASSERT_TRUE(sdlConsole.takeScreenshot());
    EXPECT_TRUE(std::filesystem::exists("Screenshot.png"));
    EXPECT_TRUE(std::filesystem::exists("Screenshot (2).png"));
    EXPECT_FALSE(std::filesystem::exists("Screenshot (3).png"));
    SDL_Surface *saved = IMG_Load("Screenshot (2).png");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 1000);
    EXPECT_EQ(saved->h, 680);
    SDL_Surface *picture = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(pixelAt(picture, 0, 19) & 0xFFFFFF, 0x0000FFu); // the plotted cell's ground
    EXPECT_EQ(pixelAt(picture, 500, 300) & 0xFFFFFF, 0u);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(saved);
}

TEST_F(SdlScreenshotTest, AScreenshotThatCannotBeSavedIsReportedAsFailed) {
    loadProjectAtlas();
    openWindow(1000, 680);
    // Not even the superuser can create files here.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir("/proc"), 0);
    const bool saved = sdlConsole.takeScreenshot();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(saved);
}

TEST_F(SdlScreenshotTest, NoWindowNoScreenshot) {
    scratchDirectory scratch;
    EXPECT_EQ(captureScreen(), nullptr);
    EXPECT_FALSE(sdlConsole.takeScreenshot());
    EXPECT_FALSE(std::filesystem::exists("Screenshot.png"));
}

} // namespace

namespace {

// The whole program on the dummy driver: the window opens on the title screen, and the
// termination signal closes it as closing the window does, within a second.
TEST(SdlProgramTest, TheProgramOpensAndClosesItsWindowOnTheDummyDriver) {
    scratchDirectory scratch;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    childProgram game({VARNOK_SDL_PROGRAM, "--data-dir", VARNOK_SOURCE_DIR, "-G"}, {});
    sleepMilliseconds(1500);
    EXPECT_EQ(game.waitForExit(0), -1) << "the title screen waits";
    game.sendSignal(SIGTERM);
    EXPECT_EQ(game.waitForExit(1000), 0);
    // Without the atlas the program says so (on standard error) and ends.
    EXPECT_EQ(runProgram(VARNOK_SDL_PROGRAM, {"--data-dir", scratch.path()}).exitStatus, 1);
}

} // namespace
