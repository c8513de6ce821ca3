// The search that fills the alignment table "tiles.bin": for every cell size it bends each atlas
// cell's control points so that its strokes land on whole pixels.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SdlConsoleLocal.h"

constexpr int SEARCH_ROUNDS = 3;
constexpr int SEARCH_REACH = 5; // candidates run from 5 tenths below to 5 above
constexpr double NO_MEASURE = 1e20;

// One round of candidates for one point; the value with the strictly smallest measure wins (the
// first of equal ones), 0 when no candidate measured below NO_MEASURE. Text and symbol cells
// keep their middle point on the mean of the outer two while their horizontal points move.
static void searchPoint(int row, int column, int axis, int size, int point, bool coupled) {
    int8_t *points = glyphAlignment[row][column][axis][size - 1];
    const int width = axis == 0 ? size : 64;
    const int height = axis == 0 ? 64 : size;
    int low = -SEARCH_REACH, high = SEARCH_REACH;
    if (point == 2) {
        const int mean = (points[0] + points[1]) / 2;
        low = mean - SEARCH_REACH;
        high = mean + SEARCH_REACH;
    }
    int best = 0;
    double bestMeasure = NO_MEASURE;
    for (int v = low; v <= high; v++) {
        points[point] = (int8_t)v;
        if (coupled) {
            points[2] = (int8_t)((points[0] + points[1]) / 2);
        }
        const double measure = renderAtlasCell(nullptr, width, height, row, column, true);
        if (measure < bestMeasure) {
            bestMeasure = measure;
            best = v;
        }
    }
    points[point] = (int8_t)best;
    if (coupled) {
        points[2] = (int8_t)((points[0] + points[1]) / 2);
    }
}

void searchCellAlignment(int row, int column) {
    const char kind = atlasCellFit[row][column];
    const bool textLike = kind == CELL_KIND_TEXT || kind == CELL_KIND_SYMBOL;

    // Horizontal pass: widths 5 to 64 at a height of 64.
    for (int size = 5; size <= 64; size++) {
        cellPixelWidth = size;
        cellPixelHeight = 64;
        const int pointCount = textLike ? 2 : 3;
        for (int round = 0; round < SEARCH_ROUNDS; round++) {
            for (int point = 0; point < pointCount; point++) {
                searchPoint(row, column, 0, size, point, textLike);
            }
        }
    }
    // Vertical pass: heights 7 to 64 at a width of 64, using the horizontal points just found.
    for (int size = 7; size <= 64; size++) {
        cellPixelWidth = 64;
        cellPixelHeight = size;
        const int pointCount = kind == CELL_KIND_TEXT ? 1 : 3;
        for (int round = 0; round < SEARCH_ROUNDS; round++) {
            for (int point = 0; point < pointCount; point++) {
                searchPoint(row, column, 1, size, point, false);
            }
        }
    }
}

// Shows the cell being searched in the progress window; a closed window aborts the program.
static void showSearchProgress(SDL_Window *window, int row, int column) {
    const int cellNumber = row * ATLAS_COLUMNS + column;
    char title[100];
    snprintf(title, sizeof(title), "Varnok - Optimizing tile %d / %d ...\n", cellNumber + 1,
             ATLAS_CELL_COUNT);
    SDL_SetWindowTitle(window, title);
    SDL_Surface *windowSurface = SDL_GetWindowSurface(window);
    if (windowSurface == nullptr) {
        sdlFatalError(__FILE__, __LINE__);
    }
    SDL_Rect source = {column * ATLAS_CELL_WIDTH, row * ATLAS_CELL_HEIGHT, ATLAS_CELL_WIDTH,
                       ATLAS_CELL_HEIGHT};
    SDL_Rect destination = {0, 0, ATLAS_CELL_WIDTH, ATLAS_CELL_HEIGHT};
    if (SDL_BlitSurface(atlasSurface, &source, windowSurface, &destination) != 0 ||
        SDL_UpdateWindowSurface(window) != 0) {
        sdlFatalError(__FILE__, __LINE__);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            SDL_Quit();
            fprintf(stderr, "Aborted.\n");
            exit(1);
        }
    }
}

void searchGlyphAlignment(bool showProgress) {
    memset(glyphAlignment, 0, sizeof(glyphAlignment));
    SDL_Window *window = nullptr;
    if (showProgress) {
        window =
            SDL_CreateWindow("Varnok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 400, 300, 0);
        if (window == nullptr) {
            sdlFatalError(__FILE__, __LINE__);
        }
    }
    const int savedWidth = cellPixelWidth;
    const int savedHeight = cellPixelHeight;
    for (int row = 0; row < ATLAS_ROWS; row++) {
        for (int column = 0; column < ATLAS_COLUMNS; column++) {
            if (atlasCellBlank[row][column]) {
                continue;
            }
            if (window) {
                showSearchProgress(window, row, column);
            }
            searchCellAlignment(row, column);
        }
    }
    // The textures, if any, were made for the size before the search.
    cellPixelWidth = savedWidth;
    cellPixelHeight = savedHeight;
    if (window) {
        SDL_DestroyWindow(window);
    }
}
