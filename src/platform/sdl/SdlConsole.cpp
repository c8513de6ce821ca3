// The graphical console: its table of operations, the glyph-to-atlas choice, screenshots.
#include "SdlConsole.h"

#include <cstdio>
#include <cstring>

#include <SDL_image.h>

#include "IO.h"
#include "SdlConsoleLocal.h"
#include "TavrinMain.h"

// Connects the game to SDL through the sdlConsole table, whose runGame entry brings up video,
// atlas and window around tavrinMain and takes them down afterwards. While the game runs, each
// plotted glyph is turned into an atlas cell under the current graphics mode and stored by
// updateTile; nothing appears until updateScreen draws the stored cells. Since the mode is applied
// at plotting time, changing it means plotting the screen again.
int windowWidth = -1;
int windowHeight = -1;
bool fullScreen = false;
bool softwareRendering = false;

static int sdlGraphicsMode = DISPLAY_TEXT;

const fontCellEntry fontCellTable[FONT_CELL_TABLE_SIZE] = {
    {0x00B7, 128}, {0x2237, 129}, {0x25C7, 130}, {0x22CF, 131}, {0x2648, 132}, {0x2640, 133},
    {0x266A, 134}, {0x26AA, 135}, {0x25CF, 137}, {0x26B2, 138}, {0x29F2, 140}, {0x29F3, 141},
    {0x2191, 144}, {0x2193, 145}, {0x2190, 146}, {0x2192, 147}, {0x03A9, 150}, {0x03DF, 153},
    {0x00A4, 164}, {0x00DA, 218}, {0x00DF, 223},
};

// The table is searched first, so its entries win even for code points below 256: 0x00B7 gives
// cell 128, not 183. The '?' keeps a larger code point without an entry from landing among the
// tiles.
static int fontCellForCodePoint(uint32_t codePoint) {
    for (const fontCellEntry &entry : fontCellTable) {
        if (entry.codePoint == codePoint) {
            return entry.cell;
        }
    }
    // Every character that reaches here is below 256: ASCII and Latin-1 are their own cells.
    return codePoint < ATLAS_FIRST_TILE ? (int)codePoint : '?';
}

// Glyphs 128 and 129 take the font's arrow cells 144 and 145 in every mode, so they must be
// handled before the tile test. Tiles start at glyph 130: 130 + 126 = 256, the first tile cell,
// and 257 + 126 = 383, the last cell of the atlas. That is why a glyph above 257 becomes '?'
// first.
int atlasCellForGlyph(displayGlyph glyph, int mode) {
    if (glyph > 257) {
        glyph = '?';
    }
    if (glyph < 128) {
        return (int)glyph;
    }
    if (glyph == 128) {
        return 144;
    }
    if (glyph == 129) {
        return 145;
    }
    if (mode == DISPLAY_TILES || (mode == DISPLAY_HYBRID && isEnvironmentGlyph(glyph))) {
        return (int)glyph + 126;
    }
    return fontCellForCodePoint(glyphToUnicode(glyph));
}

static void sdlPlotChar(displayGlyph glyph, int x, int y, int foreRed, int foreGreen, int foreBlue,
                        int backRed, int backGreen, int backBlue) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) {
        return;
    }
    // updateTile takes the row before the column, hence y before x.
    updateTile(y, x, atlasCellForGlyph(glyph, sdlGraphicsMode), foreRed, foreGreen, foreBlue,
               backRed, backGreen, backBlue);
}

static bool sdlModifierKeyDown(int which) {
    const SDL_Keymod modifiers = SDL_GetModState();
    if (which == 0) {
        return (modifiers & KMOD_SHIFT) != 0;
    }
    if (which == 1) {
        return (modifiers & KMOD_CTRL) != 0;
    }
    return false;
}

// The mode must be stored before refreshScreen, because sdlPlotChar reads it for each glyph it
// plots.
static int sdlSetGraphicsMode(int mode) {
    sdlGraphicsMode = mode;
    refreshScreen();
    updateScreen();
    return mode;
}

// The first name of "Screenshot.png", "Screenshot (2).png", ... that names no file.
static void availableScreenshotPath(char *path, size_t size) {
    snprintf(path, size, "Screenshot.png");
    for (int n = 2;; n++) {
        FILE *file = fopen(path, "rb");
        if (file == nullptr) {
            return;
        }
        fclose(file);
        snprintf(path, size, "Screenshot (%d).png", n);
    }
}

// The captured surface belongs to this function and is freed whether or not the save worked.
static bool sdlTakeScreenshot() {
    SDL_Surface *picture = captureScreen();
    if (picture == nullptr) {
        return false;
    }
    char path[PATH_MAX_LENGTH];
    availableScreenshotPath(path, sizeof(path));
    const bool saved = IMG_SavePNG(picture, path) == 0;
    SDL_FreeSurface(picture);
    if (!saved) {
        remove(path); // a half-written file would take the name of the next screenshot
    }
    return saved;
}

void startSdlVideo() {
#ifdef SDL_HINT_POLL_SENTINEL
    // Each poll takes the queue until it is empty; SDL's sentinel would hold back the events
    // behind a delivered key until the next frame.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        sdlFatalError(__FILE__, __LINE__);
    }
    // IMG_Init returns the set of loaders that are ready, so the PNG bit is tested rather than the
    // whole value.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        imageFatalError(__FILE__, __LINE__);
    }
}

// The atlas is loaded before the window is sized, and the SDL libraries are shut down last, after
// the window, the atlas and the textures are gone. The sizes are still -1 on a first start, which
// asks resizeWindow for the default size.
static void sdlRunGame() {
    startSdlVideo();
    initTiles();
    resetSdlConsoleState();
    resizeWindow(windowWidth, windowHeight);
    tavrinMain();
    closeWindow();
    releaseTiles();
    IMG_Quit();
    SDL_Quit();
}

const consoleDriver sdlConsole = {
    .runGame = sdlRunGame,
    .pauseForMilliseconds = sdlPauseForMilliseconds,
    .nextKeyOrMouseEvent = sdlNextKeyOrMouseEvent,
    .plotChar = sdlPlotChar,
    .remapKey = sdlRemapKey,
    .modifierKeyDown = sdlModifierKeyDown,
    .notifyEvent = nullptr,
    .takeScreenshot = sdlTakeScreenshot,
    .setGraphicsMode = sdlSetGraphicsMode,
};
