// The search that fills the alignment table "tiles.bin": for every cell size it bends each atlas
// cell's control points so that its strokes land on whole pixels.
//
// The measure of a candidate is the one renderAtlasCell computes, but each pass keeps one axis's
// mapping fixed: the samples are gathered along that axis once, and each candidate then costs
// only the work of the axis it moves. The integer sums are the same and the blur measure adds
// the same pixels in the same order, so the table is the same to the last bit.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SdlConsoleLocal.h"

constexpr int SEARCH_ROUNDS = 3;
constexpr int SEARCH_REACH = 5; // candidates run from 5 tenths below to 5 above
constexpr double NO_MEASURE = 1e20;
constexpr int FIXED_SIZE = 64; // the other axis's size during a pass

namespace {

struct samples {
    uint32_t count = 0;
    uint32_t sum = 0;
};

// The blur of one pixel by its mean square m, 0..65025: the same values renderAtlasCell computes,
// looked up.
const std::vector<double> &pixelBlurs() {
    static const std::vector<double> blurs = [] {
        std::vector<double> values(65026);
        for (int m = 0; m <= 65025; m++) {
            values[m] = std::sin(M_PI * (double)m / 65025);
        }
        return values;
    }();
    return blurs;
}

// The blur measure of a picture of accumulated samples, row by row.
double blurOf(const std::vector<samples> &picture) {
    const std::vector<double> &blurs = pixelBlurs();
    double measure = 0;
    for (const samples &s : picture) {
        const uint32_t m = s.count ? s.sum / s.count : 0;
        measure += blurs[m];
    }
    return measure;
}

// One cell's squared intensities, row by row.
std::vector<uint32_t> squaredIntensities(int row, int column) {
    std::vector<uint32_t> squares((size_t)ATLAS_CELL_WIDTH * ATLAS_CELL_HEIGHT);
    for (int i = 0; i < ATLAS_CELL_HEIGHT; i++) {
        const uint32_t *pixels =
            (const uint32_t *)((const uint8_t *)atlasSurface->pixels +
                               (size_t)(row * ATLAS_CELL_HEIGHT + i) * atlasSurface->pitch) +
            column * ATLAS_CELL_WIDTH;
        for (int j = 0; j < ATLAS_CELL_WIDTH; j++) {
            const uint32_t intensity = pixels[j] & 0xFF;
            squares[(size_t)i * ATLAS_CELL_WIDTH + j] = intensity * intensity;
        }
    }
    return squares;
}

// The rows of a cell walked into `height` output rows by ymap, each atlas column on its own, with
// the rows that ymap jumps over filled from both neighbours as renderAtlasCell fills them.
std::vector<samples> gatherRows(const std::vector<uint32_t> &squares, const int *ymap, int height,
                                int columns, const int *xmap) {
    std::vector<samples> picture((size_t)height * columns);
    for (int i = 0; i < ATLAS_CELL_HEIGHT; i++) {
        const int y = ymap[i];
        if (y < 0 || y >= height) {
            continue;
        }
        samples *outputRow = &picture[(size_t)y * columns];
        const uint32_t *atlasRow = &squares[(size_t)i * ATLAS_CELL_WIDTH];
        for (int j = 0; j < ATLAS_CELL_WIDTH; j++) {
            samples &s = outputRow[xmap ? xmap[j] : j];
            s.count++;
            s.sum += atlasRow[j];
        }
        if (i > 0 && y >= 2 && ymap[i - 1] == y - 2) {
            samples *skipped = &picture[(size_t)(y - 1) * columns];
            const samples *above = &picture[(size_t)(y - 2) * columns];
            for (int x = 0; x < columns; x++) {
                skipped[x] = {outputRow[x].count + above[x].count, outputRow[x].sum + above[x].sum};
            }
        }
    }
    return picture;
}

// The horizontal pass measures at s x 64: the rows are mapped once, per atlas column.
class horizontalMeasure {
public:
    horizontalMeasure(int row, int column) : row(row), column(column) {
        const int8_t *b = glyphAlignment[row][column][1][FIXED_SIZE - 1];
        int ymap[ATLAS_CELL_HEIGHT];
        atlasRowMap(atlasCellFit[row][column], FIXED_SIZE, 0, b[0], b[1], b[2], ymap);
        columnsByRow = gatherRows(squaredIntensities(row, column), ymap, FIXED_SIZE,
                                  ATLAS_CELL_WIDTH, nullptr);
    }

    double measure(int width) const {
        const int8_t *a = glyphAlignment[row][column][0][width - 1];
        int xmap[ATLAS_CELL_WIDTH];
        atlasColumnMap(width, 0, a[0], a[1], a[2], width, xmap);
        std::vector<samples> picture((size_t)FIXED_SIZE * width);
        for (int y = 0; y < FIXED_SIZE; y++) {
            const samples *source = &columnsByRow[(size_t)y * ATLAS_CELL_WIDTH];
            samples *target = &picture[(size_t)y * width];
            for (int j = 0; j < ATLAS_CELL_WIDTH; j++) {
                target[xmap[j]].count += source[j].count;
                target[xmap[j]].sum += source[j].sum;
            }
        }
        return blurOf(picture);
    }

private:
    int row, column;
    std::vector<samples> columnsByRow; // 64 output rows x 128 atlas columns
};

// The vertical pass measures at 64 x h: the columns are mapped once, per atlas row.
class verticalMeasure {
public:
    verticalMeasure(int row, int column) : row(row), column(column) {
        const int8_t *a = glyphAlignment[row][column][0][FIXED_SIZE - 1];
        int xmap[ATLAS_CELL_WIDTH];
        atlasColumnMap(FIXED_SIZE, 0, a[0], a[1], a[2], FIXED_SIZE, xmap);
        const std::vector<uint32_t> squares = squaredIntensities(row, column);
        rowsByColumn.assign((size_t)ATLAS_CELL_HEIGHT * FIXED_SIZE, {});
        for (int i = 0; i < ATLAS_CELL_HEIGHT; i++) {
            for (int j = 0; j < ATLAS_CELL_WIDTH; j++) {
                samples &s = rowsByColumn[(size_t)i * FIXED_SIZE + xmap[j]];
                s.count++;
                s.sum += squares[(size_t)i * ATLAS_CELL_WIDTH + j];
            }
        }
    }

    double measure(int height) const {
        const int8_t *b = glyphAlignment[row][column][1][height - 1];
        int ymap[ATLAS_CELL_HEIGHT];
        atlasRowMap(atlasCellFit[row][column], height, 0, b[0], b[1], b[2], ymap);
        std::vector<samples> picture((size_t)height * FIXED_SIZE);
        for (int i = 0; i < ATLAS_CELL_HEIGHT; i++) {
            const int y = ymap[i];
            if (y < 0 || y >= height) {
                continue;
            }
            samples *outputRow = &picture[(size_t)y * FIXED_SIZE];
            const samples *source = &rowsByColumn[(size_t)i * FIXED_SIZE];
            for (int x = 0; x < FIXED_SIZE; x++) {
                outputRow[x].count += source[x].count;
                outputRow[x].sum += source[x].sum;
            }
            if (i > 0 && y >= 2 && ymap[i - 1] == y - 2) {
                samples *skipped = &picture[(size_t)(y - 1) * FIXED_SIZE];
                const samples *above = &picture[(size_t)(y - 2) * FIXED_SIZE];
                for (int x = 0; x < FIXED_SIZE; x++) {
                    skipped[x] = {outputRow[x].count + above[x].count,
                                  outputRow[x].sum + above[x].sum};
                }
            }
        }
        return blurOf(picture);
    }

private:
    int row, column;
    std::vector<samples> rowsByColumn; // 232 atlas rows x 64 output columns
};

// One round of candidates for one point; the value with the strictly smallest measure wins (the
// first of equal ones), 0 when no candidate measured below NO_MEASURE. Coupled cells (text and
// symbols, horizontally) keep their middle point on the mean of the outer two.
template <typename M>
void searchPoint(int8_t *points, int point, bool coupled, const M &measure) {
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
        const double m = measure();
        if (m < bestMeasure) {
            bestMeasure = m;
            best = v;
        }
    }
    points[point] = (int8_t)best;
    if (coupled) {
        points[2] = (int8_t)((points[0] + points[1]) / 2);
    }
}

} // namespace

double alignmentMeasure(int row, int column, int axis, int size) {
    if (axis == 0) {
        return horizontalMeasure(row, column).measure(size);
    }
    return verticalMeasure(row, column).measure(size);
}

void searchCellAlignment(int row, int column) {
    const char kind = atlasCellFit[row][column];
    const bool textLike = kind == CELL_KIND_TEXT || kind == CELL_KIND_SYMBOL;

    // Horizontal pass: widths 5 to 64 at a height of 64.
    const horizontalMeasure horizontal(row, column);
    for (int size = 5; size <= 64; size++) {
        cellPixelWidth = size;
        cellPixelHeight = FIXED_SIZE;
        int8_t *points = glyphAlignment[row][column][0][size - 1];
        const int pointCount = textLike ? 2 : 3;
        for (int round = 0; round < SEARCH_ROUNDS; round++) {
            for (int point = 0; point < pointCount; point++) {
                searchPoint(points, point, textLike, [&] { return horizontal.measure(size); });
            }
        }
    }
    // Vertical pass: heights 7 to 64 at a width of 64, bent by the horizontal points just found.
    const verticalMeasure vertical(row, column);
    for (int size = 7; size <= 64; size++) {
        cellPixelWidth = FIXED_SIZE;
        cellPixelHeight = size;
        int8_t *points = glyphAlignment[row][column][1][size - 1];
        const int pointCount = kind == CELL_KIND_TEXT ? 1 : 3;
        for (int round = 0; round < SEARCH_ROUNDS; round++) {
            for (int point = 0; point < pointCount; point++) {
                searchPoint(points, point, false, [&] { return vertical.measure(size); });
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
