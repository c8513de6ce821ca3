// The window's drawing, read back pixel by pixel: cell sizes, texture variants, backgrounds,
// tinted glyphs and the wall tops.
#include <cmath>

#include <gtest/gtest.h>

#include "SdlConsole.h"
#include "support/SdlTestSupport.h"

namespace {

// Opens a window of a chosen size, plots cells, lets updateScreen paint them and compares the
// captured pixels with values worked out in the test. Colours go in as percentages, so 100 is read
// back as 255. The grid is 100 columns by 34 rows, and a cell's pixels follow from the window
// size: at 1000 x 680, cell (3, 2) starts at pixel (30, 40). Two tests need no window: one checks
// the size calculation alone, the other renders atlas cells onto a surface of its own.
const int white[3] = {100, 100, 100};
const int black[3] = {0, 0, 0};

class SdlWindowTest : public sdlTest {
protected:
    void SetUp() override {
        sdlTest::SetUp();
        loadProjectAtlas();
    }

    // The colour a pixel of the window shows, as 0xRRGGBB.
    uint32_t shown(int x, int y) {
        // Each call takes a new capture, which the caller must free. A failed capture returns 0,
        // the same value as black, so only the expectation tells the two apart.
        SDL_Surface *picture = captureScreen();
        EXPECT_NE(picture, nullptr);
        if (picture == nullptr) {
            return 0;
        }
        // The mask drops the alpha byte, so that results compare with plain 0xRRGGBB values.
        const uint32_t pixel = pixelAt(picture, x, y) & 0xFFFFFF;
        SDL_FreeSurface(picture);
        return pixel;
    }
};

TEST(SdlWindowCellSizeTest, CellSizesOfOutputs) {
    const struct {
        // Plain cases divide by the grid and round down: 999 / 100 gives 9 and 679 / 34 gives 19.
        int width, height, cw, ch;
    } cases[] = {
        {1000, 680, 10, 20},    {1050, 680, 10, 20},
        {999, 679, 9, 19},      {50, 20, 1, 1},        // never below one pixel
        {6400, 2176, 128, 128},                        // r = 1: the atlas's own width, clamped
        {6400, 700, 128, 41},   {2000, 6800, 23, 232}, // tall cells: the atlas's height, clamped
    };
    for (const auto &c : cases) {
        int cw = 0, ch = 0;
        cellSizeForOutput(c.width, c.height, &cw, &ch);
        EXPECT_EQ(cw, c.cw) << c.width << " x " << c.height;
        EXPECT_EQ(ch, c.ch) << c.width << " x " << c.height;
    }
}

TEST_F(SdlWindowTest, AThousandBy680GivesTenByTwentyCellsInFourVariants) {
    openWindow(1000, 680);
    EXPECT_EQ(windowWidth, 1000);
    EXPECT_EQ(windowHeight, 680);
    EXPECT_EQ(cellPixelWidth, 10);
    EXPECT_EQ(cellPixelHeight, 20);
    EXPECT_EQ(atlasTextureCount, 4);
    for (int k = 0; k < 4; k++) {
        EXPECT_NE(atlasTextures[k], nullptr);
    }
}

TEST_F(SdlWindowTest, WideCellsAreDrawnPixelForPixelFromTheirVariant) {
    openWindow(1050, 680); // columns alternate between 10 and 11 pixels
    EXPECT_EQ(cellPixelWidth, 10);
    EXPECT_EQ(atlasTextureCount, 4);
    const int red[3] = {100, 0, 0};
    const int green[3] = {0, 100, 0};
    plot('W', 0, 0, white, red);   // pixels 0..9
    plot('W', 1, 0, white, green); // pixels 10..20
    updateScreen();
    EXPECT_EQ(shown(9, 0), 0xFF0000u);
    EXPECT_EQ(shown(10, 0), 0x00FF00u);
    EXPECT_EQ(shown(20, 0), 0x00FF00u);

    // Each cell shows the atlas rendered at exactly its own size: 10 wide from variant 0, 11
    // wide from variant 1.
    SDL_Surface *picture = captureScreen();
    ASSERT_NE(picture, nullptr);
    for (int column = 0; column < 2; column++) {
        const int width = column == 0 ? 10 : 11;
        const int left = column == 0 ? 0 : 10;
        SDL_Surface *expected = SDL_CreateRGBSurfaceWithFormat(
            0, ATLAS_COLUMNS * width, ATLAS_ROWS * 20, 32, SDL_PIXELFORMAT_ARGB8888);
        // 'W' is 87, so it sits in atlas row 5, column 7. With cells 10 wide its samples start at
        // x = 70, y = 100; with cells 11 wide, at x = 77.
        renderAtlasCell(expected, width, 20, 'W' / 16, 'W' % 16, false);
        for (int y = 0; y < 20; y++) {
            for (int x = 0; x < width; x++) {
                const uint32_t alpha =
                    pixelAt(expected, ('W' % 16) * width + x, ('W' / 16) * 20 + y) >> 24;
                const uint32_t pixel = pixelAt(picture, left + x, y);
                // White over the ground colour by the sample's alpha.
                const int groundChannel = column == 0 ? 16 : 8;
                const int shownGround = (int)((pixel >> groundChannel) & 0xFF);
                const int shownBlue = (int)(pixel & 0xFF);
                EXPECT_NEAR(shownBlue, (int)alpha, 2) << column << ": " << x << ", " << y;
                EXPECT_NEAR(shownGround, 255, 3) << column << ": " << x << ", " << y;
            }
        }
        SDL_FreeSurface(expected);
    }
    SDL_FreeSurface(picture);
}

TEST_F(SdlWindowTest, LargeOutputsUseOneLinearTexture) {
    openWindow(6400, 700);
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(cellPixelWidth, 128);
    EXPECT_EQ(cellPixelHeight, 41);
    EXPECT_EQ(atlasTextureCount, 1);
    const int blue[3] = {0, 0, 100};
    plot('M', 50, 17, white, blue);
    updateScreen();
    // Cell (50, 17) covers pixels 3200..3263 and 350..369; the letter's middle is lit.
    EXPECT_EQ(shown(3200, 350) & 0xFF, 0xFFu);
    // Cell (0, 0) was never plotted, so it stays black.
    EXPECT_EQ(shown(0, 0), 0u);
}

TEST_F(SdlWindowTest, ABlankCellDrawsOnlyItsBackground) {
    openWindow(1000, 680);
    const int ground[3] = {40, 60, 20};
    plot(' ', 3, 2, white, ground);
    updateScreen();
    SDL_Surface *picture = captureScreen();
    ASSERT_NE(picture, nullptr);
    const uint32_t expected = (102u << 16) | (153u << 8) | 51u; // round(c x 2.55)
    for (int y = 40; y < 60; y++) {
        for (int x = 30; x < 40; x++) {
            EXPECT_EQ(pixelAt(picture, x, y) & 0xFFFFFF, expected) << x << ", " << y;
        }
    }
    SDL_FreeSurface(picture);
}

TEST_F(SdlWindowTest, TheWallTopGlyphIsAWholeWave) {
    openWindow(1000, 680);
    sdlConsole.setGraphicsMode(DISPLAY_TILES);
    plot(211, 0, 0, white, black);
    updateScreen();
    SDL_Surface *picture = captureScreen();
    ASSERT_NE(picture, nullptr);
    // px = round(10 / 4) = 3 and py = round(20 / 4) = 5 waves across the cell.
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 10; x++) {
            const double v = 0.5 + 0.5 * std::sin(2 * M_PI * (3.0 * x / 10 + 5.0 * y / 20));
            // 65025 is 255 squared, so the root of m is the wave's height on a 0..255 scale. At x
            // = 0, y = 0 the sine is 0, v is 0.5, m is 16256 and alpha is 127. White on black
            // makes the blue channel equal to alpha.
            const long m = std::lround(65025 * v * v);
            const long alpha = m == 0 ? 0 : m > 64770 ? 255 : std::lround(std::sqrt((double)m));
            EXPECT_NEAR((long)(pixelAt(picture, x, y) & 0xFF), alpha, 2) << x << ", " << y;
        }
    }
    SDL_FreeSurface(picture);
}

TEST_F(SdlWindowTest, WallsShowTheirTopAboveTheirFace) {
    // No window is opened to set the cell size, so it is set by hand to match the 10 x 20 passed
    // to renderAtlasCell.
    cellPixelWidth = 10;
    cellPixelHeight = 20;
    SDL_Surface *picture =
        SDL_CreateRGBSurfaceWithFormat(0, 16 * 10, 24 * 20, 32, SDL_PIXELFORMAT_ARGB8888);
    for (const auto &[row, column] : {std::pair{16, 2}, {22, 4}}) {
        renderAtlasCell(picture, 10, 20, row, column, false);
        // The first rows carry the wave, which is dark somewhere in each row; the face below
        // starts with a lit edge across the whole width.
        int firstFaceRow = -1;
        // Three waves over ten pixels put the samples of a row at every tenth of a period, so a
        // wave row always has a dark pixel and cannot pass as the face. If no row up to 10 is
        // fully lit, firstFaceRow stays -1 and the check below fails.
        for (int y = 0; y <= 10 && firstFaceRow < 0; y++) {
            bool allLit = true;
            for (int x = 0; x < 10; x++) {
                allLit = allLit && (pixelAt(picture, column * 10 + x, row * 20 + y) >> 24) > 128;
            }
            if (allLit) {
                firstFaceRow = y;
            }
        }
        EXPECT_GE(firstFaceRow, 6) << row << ", " << column;
        // A quarter period down the first column the sine is 1, so v is 1 and the expected alpha
        // is 255.
        const double v = 0.5 + 0.5 * std::sin(2 * M_PI * (3.0 * 0 / 10 + 5.0 * 1 / 20));
        EXPECT_NEAR((double)(pixelAt(picture, column * 10, row * 20 + 1) >> 24),
                    std::sqrt(std::lround(65025 * v * v)), 1.0);
    }
    SDL_FreeSurface(picture);
}

TEST_F(SdlWindowTest, ColorsAreTintedByTheForeground) {
    openWindow(1000, 680);
    sdlConsole.setGraphicsMode(DISPLAY_TILES);
    const int gold[3] = {100, 80, 0};
    plot(211, 7, 7, gold, black); // every pixel of the wall top is lit at least a little
    updateScreen();
    SDL_Surface *picture = captureScreen();
    ASSERT_NE(picture, nullptr);
    bool sawFullyLit = false;
    for (int y = 140; y < 160; y++) {
        for (int x = 70; x < 80; x++) {
            const uint32_t pixel = pixelAt(picture, x, y);
            EXPECT_EQ(pixel & 0xFF, 0u); // no blue in the foreground colour
            // One alpha scales both channels, and the foreground has more red (100) than green
            // (80), so green can never exceed red.
            EXPECT_GE((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF);
            // Full alpha shows the foreground itself: 100, 80, 0 percent is 255, 204, 0. The wave
            // peaks at the cell's x = 0, y = 1, which is pixel (70, 141).
            sawFullyLit = sawFullyLit || (pixel & 0xFFFFFF) == 0xFFCC00;
        }
    }
    EXPECT_TRUE(sawFullyLit);
    SDL_FreeSurface(picture);
}

TEST_F(SdlWindowTest, RedrawsOnlyChangedCellsWithTheSoftwareRenderer) {
    openWindow(1000, 680);
    EXPECT_TRUE(softwareRendering);
    const int red[3] = {100, 0, 0};
    plot(' ', 0, 0, white, red);
    updateScreen();
    EXPECT_EQ(windowCells[0][0].dirty, 0);
    // A change behind the console's back is not painted until the cell is plotted again.
    windowCells[0][0].backRed = 0;
    windowCells[0][0].backGreen = 100;
    SDL_Surface *picture =
        SDL_CreateRGBSurfaceWithFormat(0, 1000, 680, 32, SDL_PIXELFORMAT_ARGB8888);
    updateScreen();
    // Reads the renderer directly, so the pixels compared are those the second updateScreen left
    // there.
    ASSERT_EQ(SDL_RenderReadPixels(gameRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels,
                                   picture->pitch),
              0);
    EXPECT_EQ(pixelAt(picture, 5, 5) & 0xFFFFFF, 0xFF0000u);
    SDL_FreeSurface(picture);
    plotDirectly(' ', 0, 0, white, red);
    EXPECT_EQ(windowCells[0][0].dirty, 1);
}

TEST_F(SdlWindowTest, ResizingKeepsThePicture) {
    openWindow(1000, 680);
    const int red[3] = {100, 0, 0};
    plot(' ', 99, 33, white, red);
    updateScreen();
    resizeWindow(800, 340);
    EXPECT_EQ(cellPixelWidth, 8);
    EXPECT_EQ(cellPixelHeight, 10);
    // Nothing is plotted again after the resize. At 8 x 10 the last cell covers pixels 792..799
    // and 330..339, so (799, 339) is its far corner and (791, 329) belongs to its unplotted
    // diagonal neighbour.
    EXPECT_EQ(shown(799, 339), 0xFF0000u);
    EXPECT_EQ(shown(791, 329), 0u);
}

} // namespace
