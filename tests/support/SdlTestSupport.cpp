// Fixtures for the graphical console's tests.
#include "support/SdlTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <SDL_image.h>

#include "IO.h"
#include "SdlConsole.h"

// Sets up the graphical console on SDL's dummy video driver, so that tests can draw without a
// display and examine the pixels. SetUp starts video, resets the console's state and fills the
// display buffer with blanks; TearDown releases the window and tiles before shutting SDL down.
// plot goes through the display buffer and commitDraws, while plotDirectly calls the console
// driver itself.
std::string sourceAssetsDirectory() {
    return std::string(VARNOK_SOURCE_DIR) + "/assets";
}

void sdlTest::SetUp() {
    // Has to come before video starts, because SDL picks its driver at that point.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    startSdlVideo();
    strcpy(dataDirectory, VARNOK_SOURCE_DIR);
    windowWidth = windowHeight = -1;
    fullScreen = false;
    softwareRendering = true;
    resetSdlConsoleState();
    clearKeyRemaps();
    currentConsole = sdlConsole;
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            displayBuffer[x][y] = screenCell{.glyph = ' ', .opacity = 100};
        }
    }
    sdlConsole.setGraphicsMode(DISPLAY_TEXT); // sends every cell to the console
    SDL_SetModState(KMOD_NONE);
}

void sdlTest::TearDown() {
    closeWindow();
    releaseTiles();
    IMG_Quit();
    SDL_Quit();
    strcpy(dataDirectory, ".");
}

void sdlTest::loadProjectAtlas() {
    initTiles();
}

void sdlTest::openWindow(int width, int height) {
    resizeWindow(width, height);
    updateScreen();
}

void sdlTest::plot(displayGlyph glyph, int x, int y, const int fore[3], const int back[3]) {
    noteScreenCellWritten(x, y);
    screenCell &cell = displayBuffer[x][y];
    cell.glyph = glyph;
    for (int c = 0; c < 3; c++) {
        cell.foreRgb[c] = (int8_t)fore[c];
        cell.backRgb[c] = (int8_t)back[c];
    }
    commitDraws();
}

void sdlTest::plotDirectly(displayGlyph glyph, int x, int y, const int fore[3], const int back[3]) {
    sdlConsole.plotChar(glyph, x, y, fore[0], fore[1], fore[2], back[0], back[1], back[2]);
}

uint32_t pixelAt(const SDL_Surface *picture, int x, int y) {
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
    // pixels: with a pitch of 400, pixel (3, 2) lies at byte 812.
    return ((const uint32_t *)((const uint8_t *)picture->pixels + (size_t)y * picture->pitch))[x];
}

// The caller owns the returned surface, filled with opaque black.
SDL_Surface *makeBlankAtlas() {
    SDL_Surface *atlas =
        SDL_CreateRGBSurfaceWithFormat(0, ATLAS_WIDTH, ATLAS_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(atlas, nullptr, 0xFF000000);
    return atlas;
}

void saveAtlas(SDL_Surface *atlas, const std::string &directory) {
    // Saving the picture does not create missing directories, so they are made first.
    std::filesystem::create_directories(directory + "/assets");
    IMG_SavePNG(atlas, (directory + "/assets/tiles.png").c_str());
}
