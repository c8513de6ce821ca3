// varnok-atlas: draws the graphical program's atlas "tiles.png" and icon "icon.png", then runs
// the game's own alignment search to write "tiles.bin". With --preview it instead shows the
// atlas as the window renders it at one cell size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "AtlasTool.h"
#include "SdlConsoleLocal.h"

static void usage() {
    fprintf(
        stderr,
        "usage: varnok-atlas [--out DIRECTORY] [--font FILE] [--symbols FILE] [--no-search]\n"
        "       varnok-atlas --preview PICTURE WIDTHxHEIGHT [--rows FIRST-LAST] [--out DIRECTORY]\n"
        "Writes tiles.png, icon.png and tiles.bin into DIRECTORY (default: assets).\n");
}

// Reports a failure itself, so callers only have to pass the result on. The surface stays the
// caller's to free.
static bool savePicture(SDL_Surface *picture, const std::string &path) {
    if (IMG_SavePNG(picture, path.c_str()) != 0) {
        fprintf(stderr, "Error: could not write \"%s\": %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Moves the ink of a fit cell to its middle, so that its blank margins above and below (and to
// the sides) are equal: the renderer lets a fit cell's margins fall outside a wide cell.
static void centreInk(std::vector<uint8_t> &pixels) {
    // The bounds start inverted, so the first inked pixel sets all four. If there is none, bottom
    // is still -1 and serves as the mark of an empty cell.
    int top = ATLAS_CELL_HEIGHT, bottom = -1, left = ATLAS_CELL_WIDTH, right = -1;
    for (int y = 0; y < ATLAS_CELL_HEIGHT; y++) {
        for (int x = 0; x < ATLAS_CELL_WIDTH; x++) {
            if (pixels[(size_t)y * ATLAS_CELL_WIDTH + x]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (bottom < 0) {
        return;
    }
    // Half the total blank height becomes the new top margin. With ink in rows 40 to 187 of 232,
    // the margins are 40 and 44, so dy is 42 - 40 = 2 and both become 42. An odd total leaves the
    // spare row at the bottom, or the spare column at the right.
    const int dy = (top + (ATLAS_CELL_HEIGHT - 1 - bottom)) / 2 - top;
    const int dx = (left + (ATLAS_CELL_WIDTH - 1 - right)) / 2 - left;
    // The ink is copied into a second buffer because a shift in place could overwrite pixels that
    // have not been read yet.
    std::vector<uint8_t> moved(pixels.size(), 0);
    for (int y = top; y <= bottom; y++) {
        for (int x = left; x <= right; x++) {
            moved[(size_t)(y + dy) * ATLAS_CELL_WIDTH + x + dx] =
                pixels[(size_t)y * ATLAS_CELL_WIDTH + x];
        }
    }
    pixels = moved;
}

// Returns a new surface that the caller must free, or null after a failure. Font cells are drawn
// first, then the tiles, and only then is everything copied into one picture.
static SDL_Surface *drawAtlas(const std::string &monospaceFont, const std::string &symbolFont) {
    std::vector<canvas> cells(ATLAS_CELL_COUNT, canvas(ATLAS_CELL_WIDTH, ATLAS_CELL_HEIGHT));
    if (!drawFontCells(cells, monospaceFont, symbolFont)) {
        return nullptr;
    }
    for (int cell = ATLAS_FIRST_TILE; cell < ATLAS_CELL_COUNT; cell++) {
        // Cell numbers run 126 ahead of glyph numbers here: cell 256 is drawn as glyph 130 and
        // cell 383 as glyph 257.
        drawTile(cell - 126, cells[cell]);
    }
    SDL_Surface *atlas =
        SDL_CreateRGBSurfaceWithFormat(0, ATLAS_WIDTH, ATLAS_HEIGHT, 24, SDL_PIXELFORMAT_RGB24);
    if (atlas == nullptr) {
        fprintf(stderr, "Error: %s\n", SDL_GetError());
        return nullptr;
    }
    for (int cell = 0; cell < ATLAS_CELL_COUNT; cell++) {
        // Cells are laid out row by row, so the remainder gives the column and the quotient the
        // row. The lookup in atlasCellFit below must use the same split.
        const int left = (cell % ATLAS_COLUMNS) * ATLAS_CELL_WIDTH;
        const int top = (cell / ATLAS_COLUMNS) * ATLAS_CELL_HEIGHT;
        std::vector<uint8_t> pixels((size_t)ATLAS_CELL_WIDTH * ATLAS_CELL_HEIGHT);
        for (int y = 0; y < ATLAS_CELL_HEIGHT; y++) {
            for (int x = 0; x < ATLAS_CELL_WIDTH; x++) {
                pixels[(size_t)y * ATLAS_CELL_WIDTH + x] = cells[cell].intensity(x, y);
            }
        }
        // Only fit cells are centred. Moving any other kind would pull its ink away from the cell
        // edges it may have to meet.
        if (atlasCellFit[cell / ATLAS_COLUMNS][cell % ATLAS_COLUMNS] == CELL_KIND_FIT) {
            centreInk(pixels);
        }
        for (int y = 0; y < ATLAS_CELL_HEIGHT; y++) {
            // Rows are found through the pitch, since SDL may pad each row beyond ATLAS_WIDTH * 3
            // bytes.
            uint8_t *row = (uint8_t *)atlas->pixels + (size_t)(top + y) * atlas->pitch;
            for (int x = 0; x < ATLAS_CELL_WIDTH; x++) {
                const uint8_t v = pixels[(size_t)y * ATLAS_CELL_WIDTH + x];
                // Coverage is stored as grey, the same value in all three channels.
                row[(left + x) * 3 + 0] = v;
                row[(left + x) * 3 + 1] = v;
                row[(left + x) * 3 + 2] = v;
            }
        }
    }
    return atlas;
}

static bool writeIcon(const std::string &path) {
    const int width = 128;
    std::vector<uint32_t> pixels = drawIcon(width);
    // The surface borrows the vector's memory instead of copying it, so pixels must outlive the
    // surface. SDL_FreeSurface leaves that memory to the vector.
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, width, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        return false;
    }
    const bool saved = savePicture(icon, path);
    SDL_FreeSurface(icon);
    return saved;
}

// Loads an atlas file as the console does, without the alignment table.
static bool loadAtlas(const std::string &path) {
    SDL_Surface *loaded = IMG_Load(path.c_str());
    // The size must match exactly because cells are located by fixed offsets. The null test comes
    // first to guard the reads of w and h, and SDL_FreeSurface accepts null in the failure branch.
    if (loaded == nullptr || loaded->w != ATLAS_WIDTH || loaded->h != ATLAS_HEIGHT) {
        fprintf(stderr, "Error: \"%s\" is not a %d x %d atlas\n", path.c_str(), ATLAS_WIDTH,
                ATLAS_HEIGHT);
        SDL_FreeSurface(loaded);
        return false;
    }
    // The result goes into the shared atlasSurface, which has to be set before the cells are
    // measured.
    atlasSurface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (atlasSurface == nullptr) {
        return false;
    }
    measureAtlasCells();
    return true;
}

// Every atlas cell rendered at one cell size, light on a dark ground, enlarged four times.
static bool writePreview(const std::string &directory, const std::string &path, int cw, int ch,
                         int firstRow, int lastRow) {
    if (!loadAtlas(directory + "/tiles.png")) {
        return false;
    }
    loadAlignmentTable((directory + "/tiles.bin").c_str());
    // The shared cell size is set to the same values that are passed to renderAtlasCell, before
    // the first cell is rendered.
    cellPixelWidth = cw;
    cellPixelHeight = ch;
    SDL_Surface *cells = SDL_CreateRGBSurfaceWithFormat(0, ATLAS_COLUMNS * cw, ATLAS_ROWS * ch, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    for (int row = 0; row < ATLAS_ROWS; row++) {
        for (int column = 0; column < ATLAS_COLUMNS; column++) {
            renderAtlasCell(cells, cw, ch, row, column, false);
        }
    }
    const int zoom = 4, gap = 2;
    const int rows = lastRow - firstRow + 1;
    const int width = ATLAS_COLUMNS * (cw * zoom + gap), height = rows * (ch * zoom + gap);
    SDL_Surface *preview =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // The whole picture starts black, and the two-pixel gaps between cells are never painted over,
    // so they show as a grid.
    SDL_FillRect(preview, nullptr, 0xFF000000);
    for (int y = firstRow * ch; y < (lastRow + 1) * ch; y++) {
        for (int x = 0; x < ATLAS_COLUMNS * cw; x++) {
            const uint32_t pixel =
                ((uint32_t *)((uint8_t *)cells->pixels + (size_t)y * cells->pitch))[x];
            // Only the alpha of a rendered pixel is used. It mixes the two fixed colours: alpha
            // 128 gives a red of (40 * 127 + 240 * 128) / 255 = 140.
            const uint32_t alpha = pixel >> 24;
            const uint32_t back[3] = {40, 44, 60}, fore[3] = {240, 230, 200};
            uint32_t mixed = 0xFF000000;
            for (int c = 0; c < 3; c++) {
                mixed |= ((back[c] * (255 - alpha) + fore[c] * alpha) / 255) << (16 - 8 * c);
            }
            // The quotient finds the cell and the remainder the place inside it. With cw 10, a
            // cell takes 42 pixels, so x 23 lands at 2 * 42 + 3 * 4 = 96.
            const int left = (x / cw) * (cw * zoom + gap) + (x % cw) * zoom;
            const int top = (y / ch - firstRow) * (ch * zoom + gap) + (y % ch) * zoom;
            SDL_Rect block = {left, top, zoom, zoom};
            SDL_FillRect(preview, &block, mixed);
        }
    }
    const bool saved = savePicture(preview, path);
    SDL_FreeSurface(preview);
    SDL_FreeSurface(cells);
    return saved;
}

int main(int argc, char **argv) {
    std::string directory = "assets";
    std::string monospaceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::string symbolFont = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
    std::string previewPath;
    int previewWidth = 0, previewHeight = 0;
    int firstRow = 0, lastRow = ATLAS_ROWS - 1;
    bool search = true;
    for (int i = 1; i < argc; i++) {
        const std::string argument = argv[i];
        // An option that needs a value but stands last fails its test and falls through to the
        // usage message.
        const bool hasValue = i + 1 < argc;
        if (argument == "--out" && hasValue) {
            directory = argv[++i];
        } else if (argument == "--font" && hasValue) {
            monospaceFont = argv[++i];
        } else if (argument == "--symbols" && hasValue) {
            symbolFont = argv[++i];
        } else if (argument == "--no-search") {
            search = false;
        } else if (argument == "--preview" && i + 2 < argc) {
            previewPath = argv[++i];
            // Both numbers must parse, and the size may not exceed 128 x 232, the size of a cell
            // in the atlas itself.
            if (sscanf(argv[++i], "%dx%d", &previewWidth, &previewHeight) != 2 ||
                previewWidth < 1 || previewHeight < 1 || previewWidth > 128 ||
                previewHeight > 232) {
                usage();
                return 1;
            }
        } else if (argument == "--rows" && hasValue) {
            // Rows count from 0 and both ends are included, so a single row is written as 3-3.
            if (sscanf(argv[++i], "%d-%d", &firstRow, &lastRow) != 2 || firstRow < 0 ||
                lastRow >= ATLAS_ROWS || firstRow > lastRow) {
                usage();
                return 1;
            }
        } else {
            usage();
            return 1;
        }
    }
    // No SDL subsystem is needed, as nothing is shown in a window. IMG_Init returns the set of
    // formats it has ready, hence the test of the PNG bit.
    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        fprintf(stderr, "Error: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    // A preview only reads the existing files and returns here, before anything is drawn or
    // overwritten.
    if (!previewPath.empty()) {
        return writePreview(directory, previewPath, previewWidth, previewHeight, firstRow, lastRow)
                   ? 0
                   : 1;
    }

    SDL_Surface *atlas = drawAtlas(monospaceFont, symbolFont);
    // The tests run from left to right, so the icon is written only once the atlas has been drawn
    // and saved.
    if (atlas == nullptr || !savePicture(atlas, directory + "/tiles.png") ||
        !writeIcon(directory + "/icon.png")) {
        return 1;
    }
    SDL_FreeSurface(atlas);
    if (!search) {
        return 0;
    }
    // The table is computed from the file just written, exactly as the game would compute it.
    if (!loadAtlas(directory + "/tiles.png")) {
        return 1;
    }
    const Uint64 start = SDL_GetTicks64();
    searchGlyphAlignment(false);
    const std::string tableFile = directory + "/tiles.bin";
    if (!saveAlignmentTable(tableFile.c_str())) {
        fprintf(stderr, "Error: could not write \"%s\"\n", tableFile.c_str());
        return 1;
    }
    printf("Wrote %s/tiles.png, icon.png and tiles.bin (search: %.1f s)\n", directory.c_str(),
           (SDL_GetTicks64() - start) / 1000.0);
    SDL_FreeSurface(atlasSurface);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
