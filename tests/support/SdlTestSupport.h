// Fixtures for the graphical console's tests: SDL on its dummy video driver (no display needed),
// the project's own atlas, a window of a chosen size and the pixels it shows.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "SdlConsoleLocal.h"

// The repository's assets folder, which holds the atlas the tests draw with.
std::string sourceAssetsDirectory();

// Starts SDL's video on the dummy driver and the PNG loader, with the console in its start-up
// state; shuts both down afterwards.
class sdlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the repository's atlas and alignment table.
    void loadProjectAtlas();
    // Opens (or resizes) the window and draws it; the software renderer keeps tests headless.
    void openWindow(int width, int height);
    // Draws one cell of the screen buffer and commits it, as the game draws.
    void plot(displayGlyph glyph, int x, int y, const int fore[3], const int back[3]);
    // Plots one cell through the console's own operation, anywhere.
    void plotDirectly(displayGlyph glyph, int x, int y, const int fore[3], const int back[3]);
};

// One pixel of a 32-bit ARGB picture.
uint32_t pixelAt(const SDL_Surface *picture, int x, int y);

// A blank 2048 x 5568 atlas in 32-bit ARGB, for tests that draw their own cells.
SDL_Surface *makeBlankAtlas();
// Lights the pixels of one atlas cell for which lit(x, y) gives a non-zero intensity 0..255.
template <typename F>
void paintAtlasCell(SDL_Surface *atlas, int row, int column, F intensityAt) {
    for (int y = 0; y < ATLAS_CELL_HEIGHT; y++) {
        uint32_t *pixels = (uint32_t *)((uint8_t *)atlas->pixels +
                                        (size_t)(row * ATLAS_CELL_HEIGHT + y) * atlas->pitch) +
                           column * ATLAS_CELL_WIDTH;
        for (int x = 0; x < ATLAS_CELL_WIDTH; x++) {
            const uint32_t v = (uint32_t)intensityAt(x, y) & 0xFF;
            pixels[x] = 0xFF000000 | (v << 16) | (v << 8) | v;
        }
    }
}
// Saves an atlas as "assets/tiles.png" under a directory (made if missing).
void saveAtlas(SDL_Surface *atlas, const std::string &directory);
