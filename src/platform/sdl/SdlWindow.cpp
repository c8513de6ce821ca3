// The game window: its size and full-screen state, drawing the cells from the atlas textures,
// reading the picture back.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL_image.h>

#include "IO.h"
#include "SdlConsole.h"
#include "SdlConsoleLocal.h"

// Keeps a grid of cells, each with its colors and atlas position, and turns it into the picture in
// the SDL window. updateTile only records a cell and marks it dirty; nothing reaches the window
// until updateScreen draws the grid, presents it and clears the marks. The window comes from
// resizeWindow, while the renderer is made on the first draw after that. Atlas textures belong to
// one renderer and one cell size, so a change of either rebuilds them and marks the whole grid
// dirty.
tileCell windowCells[SCREEN_HEIGHT][SCREEN_WIDTH];
SDL_Window *gameWindow = nullptr;
SDL_Renderer *gameRenderer = nullptr;

// The tile of glyph 211 is drawn although its atlas cell is blank: it is all wall top.
static bool drawsForeground(int atlasCell) {
    const int row = atlasCell / ATLAS_COLUMNS;
    const int column = atlasCell % ATLAS_COLUMNS;
    return !atlasCellBlank[row][column] || (row == 21 && column == 1);
}

// Colors are percentages that may lie outside 0 to 100: 20 gives 51, 100 gives 255, 120 gives 306
// and is cut to 255, and a negative value gives 0.
static inline Uint8 colorByte(int16_t percent) {
    return (Uint8)std::clamp<long>(std::lround(percent * 2.55), 0, 255);
}

// A position outside the grid or an atlas index out of range is ignored without an error, so the
// drawing code can index the atlas with the stored value unchecked.
void updateTile(int row, int column, int atlasCell, int foreRed, int foreGreen, int foreBlue,
                int backRed, int backGreen, int backBlue) {
    if (row < 0 || row >= SCREEN_HEIGHT || column < 0 || column >= SCREEN_WIDTH || atlasCell < 0 ||
        atlasCell >= ATLAS_CELL_COUNT) {
        return;
    }
    tileCell &cell = windowCells[row][column];
    cell.foreRed = (int16_t)foreRed;
    cell.foreGreen = (int16_t)foreGreen;
    cell.foreBlue = (int16_t)foreBlue;
    cell.backRed = (int16_t)backRed;
    cell.backGreen = (int16_t)backGreen;
    cell.backBlue = (int16_t)backBlue;
    cell.atlasCell = (int16_t)atlasCell;
    cell.dirty = 1;
}

void markAllTilesDirty() {
    for (auto &row : windowCells) {
        for (tileCell &cell : row) {
            cell.dirty = 1;
        }
    }
}

// Below 64 pixels both ways, the size is the whole-pixel share of the output, at least 1. Above
// that, r is a screen cell's width divided by its height, and the result is the largest size of
// that shape within 128 x 232. For r = 0.6 the width 139 is cut to 128 and the height is 213; for
// r = 0.5 the width is 116 and the height 256 is cut to 232.
void cellSizeForOutput(int outputWidth, int outputHeight, int *cw, int *ch) {
    *cw = std::max(1, outputWidth / SCREEN_WIDTH);
    *ch = std::max(1, outputHeight / SCREEN_HEIGHT);
    if (*cw >= 64 || *ch >= 64) {
        // Large cells use the atlas's own scale with the screen cell's proportions.
        const double r =
            (double)SCREEN_HEIGHT * outputWidth / ((double)SCREEN_WIDTH * outputHeight);
        *cw = (int)std::clamp<long>(std::lround(232 * r), 1, 128);
        *ch = (int)std::clamp<long>(std::lround(128 / r), 1, 232);
    }
}

static void ensureRenderer() {
    if (gameRenderer) {
        return;
    }
    gameRenderer =
        SDL_CreateRenderer(gameWindow, -1, softwareRendering ? SDL_RENDERER_SOFTWARE : 0);
    // With blending off, a background fill replaces what was there before.
    if (gameRenderer == nullptr || SDL_SetRenderDrawBlendMode(gameRenderer, SDL_BLENDMODE_NONE)) {
        sdlFatalError(__FILE__, __LINE__);
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(gameRenderer, &info) != 0) {
        sdlFatalError(__FILE__, __LINE__);
    }
    // The flag goes in as a request and comes out as a fact: SDL may pick its software renderer
    // unasked, and drawWindowCells chooses between full and partial redraws by this value.
    softwareRendering = strcmp(info.name, "software") == 0;
    // A new renderer has no textures and an empty picture.
    cellPixelWidth = cellPixelHeight = -1;
    markAllTilesDirty();
}

// Draws the cells into the renderer's target without presenting; false when there is nothing to
// draw into.
static bool drawWindowCells() {
    if (gameWindow == nullptr) {
        return false;
    }
    ensureRenderer();
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(gameRenderer, &outputWidth, &outputHeight) != 0) {
        sdlFatalError(__FILE__, __LINE__);
    }
    // With no area to draw on, the dirty marks stay set, so the cells are still drawn once there
    // is one.
    if (outputWidth == 0 || outputHeight == 0) {
        return false;
    }
    int cw, ch;
    cellSizeForOutput(outputWidth, outputHeight, &cw, &ch);
    // ensureRenderer sets the kept size to -1, which no computed size equals, so a new renderer
    // gets its textures here too.
    if (cw != cellPixelWidth || ch != cellPixelHeight) {
        cellPixelWidth = cw;
        cellPixelHeight = ch;
        buildAtlasTextures();
        markAllTilesDirty();
    }

    // A hardware renderer's target can't be relied on after a present, so the whole frame is drawn
    // again. The software renderer keeps its picture, and dirty cells are enough.
    const bool everyCell = !softwareRendering;
    if (everyCell) {
        if (SDL_SetRenderDrawColor(gameRenderer, 0, 0, 0, 255) != 0 ||
            SDL_RenderClear(gameRenderer) != 0) {
            sdlFatalError(__FILE__, __LINE__);
        }
    }
    // Each edge is computed from the full output size, so neighbors share edges and rounding
    // leaves no gaps. With 100 columns on 1005 pixels, column 18 would span 180 to 190 and column
    // 19 would span 190 to 201, one pixel wider.
    auto cellRect = [&](int x, int y) {
        const int left = x * outputWidth / SCREEN_WIDTH;
        const int top = y * outputHeight / SCREEN_HEIGHT;
        return SDL_Rect{left, top, (x + 1) * outputWidth / SCREEN_WIDTH - left,
                        (y + 1) * outputHeight / SCREEN_HEIGHT - top};
    };

    // Backgrounds first, then one pass per texture variant: the variants are drawn in order.
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const tileCell &cell = windowCells[y][x];
            const SDL_Rect rect = cellRect(x, y);
            if (rect.w <= 0 || rect.h <= 0) {
                continue;
            }
            // After a clear, black backgrounds need no fill. Without the clear they must be
            // filled, or the old glyph would show through.
            const bool black = cell.backRed <= 0 && cell.backGreen <= 0 && cell.backBlue <= 0;
            if (everyCell ? black : !cell.dirty) {
                continue;
            }
            if (SDL_SetRenderDrawColor(gameRenderer, colorByte(cell.backRed),
                                       colorByte(cell.backGreen), colorByte(cell.backBlue),
                                       255) != 0 ||
                SDL_RenderFillRect(gameRenderer, &rect) != 0) {
                sdlFatalError(__FILE__, __LINE__);
            }
        }
    }
    for (int k = 0; k < atlasTextureCount; k++) {
        // Variant 1 is one pixel wider than the base size, 2 one pixel taller and 3 both, which
        // matches the sum computed for each cell below.
        const int textureCellWidth = cellPixelWidth + ((k == 1 || k == 3) ? 1 : 0);
        const int textureCellHeight = cellPixelHeight + ((k == 2 || k == 3) ? 1 : 0);
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                const tileCell &cell = windowCells[y][x];
                const SDL_Rect rect = cellRect(x, y);
                if (rect.w <= 0 || rect.h <= 0 || (!everyCell && !cell.dirty) ||
                    !drawsForeground(cell.atlasCell)) {
                    continue;
                }
                // At a base size of 10 x 20, an 11 x 20 cell takes variant 1 and an 11 x 21 cell
                // takes 1 + 2 = 3. A lone texture serves all sizes, and the copy scales it.
                const int variant = atlasTextureCount == 1 ? 0
                                                           : (rect.w > cellPixelWidth ? 1 : 0) +
                                                                 (rect.h > cellPixelHeight ? 2 : 0);
                if (variant != k) {
                    continue;
                }
                const SDL_Rect source = {(cell.atlasCell % ATLAS_COLUMNS) * textureCellWidth,
                                         (cell.atlasCell / ATLAS_COLUMNS) * textureCellHeight,
                                         textureCellWidth, textureCellHeight};
                // The color mod multiplies the texture's colors, so one texture serves every
                // foreground color.
                if (SDL_SetTextureColorMod(atlasTextures[k], colorByte(cell.foreRed),
                                           colorByte(cell.foreGreen),
                                           colorByte(cell.foreBlue)) != 0 ||
                    SDL_RenderCopy(gameRenderer, atlasTextures[k], &source, &rect) != 0) {
                    sdlFatalError(__FILE__, __LINE__);
                }
            }
        }
    }
    return true;
}

void updateScreen() {
    if (!drawWindowCells()) {
        return;
    }
    SDL_RenderPresent(gameRenderer);
    for (auto &row : windowCells) {
        for (tileCell &cell : row) {
            cell.dirty = 0;
        }
    }
}

// The caller owns the returned surface and must free it. Null means there is no window, renderer
// or output area, or that SDL failed.
SDL_Surface *captureScreen() {
    if (gameWindow == nullptr || gameRenderer == nullptr) {
        return nullptr;
    }
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(gameRenderer, &outputWidth, &outputHeight) != 0 ||
        outputWidth == 0 || outputHeight == 0) {
        return nullptr;
    }
    // The picture is drawn again before it is read: after a present, a hardware renderer's
    // target holds nothing that can be relied on.
    markAllTilesDirty();
    // This draw leaves the dirty marks set, so the updateScreen call at the end draws the full
    // grid again before presenting.
    drawWindowCells();
    SDL_Surface *picture =
        SDL_CreateRGBSurfaceWithFormat(0, outputWidth, outputHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr) {
        return nullptr;
    }
    if (SDL_RenderReadPixels(gameRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels,
                             picture->pitch) != 0) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    updateScreen();
    return picture;
}

// A negative width or height asks for a default. On a 1920 x 1080 display the width is the smaller
// of 1382 and 1536, and the height is 1382 * 10 / 16 = 863.
void resizeWindow(int width, int height) {
    SDL_DisplayMode mode;
    // SDL returns a negative index on failure, which falls back to the first display.
    const int display = gameWindow ? std::max(0, SDL_GetWindowDisplayIndex(gameWindow)) : 0;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        sdlFatalError(__FILE__, __LINE__);
    }
    if (width < 0) {
        width = std::min(mode.h * 128 / 100, mode.w * 8 / 10);
    }
    if (height < 0) {
        height = width * 10 / 16;
    }
    width = std::max(1, width);
    height = std::max(1, height);
    // A size that covers the display both ways switches to full screen. Smaller sizes leave the
    // flag as it was.
    if (width >= mode.w && height >= mode.h) {
        fullScreen = true;
    }

    if (gameWindow == nullptr) {
        gameWindow = SDL_CreateWindow("Varnok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                          (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (gameWindow == nullptr) {
            sdlFatalError(__FILE__, __LINE__);
        }
        char path[ASSET_PATH_LENGTH];
        assetPath(path, "icon.png");
        SDL_Surface *icon = IMG_Load(path);
        if (icon == nullptr) {
            imageFatalError(__FILE__, __LINE__);
        }
        SDL_SetWindowIcon(gameWindow, icon);
        SDL_FreeSurface(icon);
    }

    // The desktop full-screen flag includes this bit, so the test covers both kinds of full
    // screen.
    const bool isFullScreen = (SDL_GetWindowFlags(gameWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen) {
        if (!isFullScreen &&
            SDL_SetWindowFullscreen(gameWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            sdlFatalError(__FILE__, __LINE__);
        }
    } else if (isFullScreen) {
        if (SDL_SetWindowFullscreen(gameWindow, 0) != 0) {
            sdlFatalError(__FILE__, __LINE__);
        }
    } else {
        int currentWidth = 0, currentHeight = 0;
        SDL_GetWindowSize(gameWindow, &currentWidth, &currentHeight);
        if (currentWidth != width || currentHeight != height) {
            SDL_SetWindowSize(gameWindow, width, height);
            SDL_RestoreWindow(gameWindow);
        }
    }

    // The size is read back because the window may not have the size asked for. It can also differ
    // from the renderer's output in pixels on high-density displays, which is why drawing asks the
    // renderer instead.
    SDL_GetWindowSize(gameWindow, &windowWidth, &windowHeight);
    refreshScreen();
    updateScreen();
}

// Textures go before their renderer, and the renderer before its window. The cleared pointers make
// a second call skip both and let resizeWindow create a new window.
void closeWindow() {
    destroyAtlasTextures();
    if (gameRenderer) {
        SDL_DestroyRenderer(gameRenderer);
        gameRenderer = nullptr;
    }
    if (gameWindow) {
        SDL_DestroyWindow(gameWindow);
        gameWindow = nullptr;
    }
    cellPixelWidth = cellPixelHeight = -1;
}
