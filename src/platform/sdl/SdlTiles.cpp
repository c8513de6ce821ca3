// The tile atlas: loading it, rendering its cells to the window's cell size, its textures.
#include "SdlConsoleLocal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL_image.h>

#include "Platform.h"

// The kind of every atlas cell, rows 0 to 23.
const char atlasCellFit[ATLAS_ROWS][ATLAS_COLUMNS + 1] = {
    "ffffffffffffffff", "ssssssssssssssss", "#t##########t#t#", "tttttttttttt###t",
    "#ttttttttttttttt", "ttttttttttt#####", "#ttttttttttttttt", "ttttttttttt#####",
    "################", "################", "################", "################",
    "tttttttttttttttt", "ttttttt#tttttttt", "tttttttttttttttt", "ttttttt#tttttttt",
    "ffsfsfsffsssssss", "ssfsfsffffffffff", "fffffffffffffsff", "ffffffffffffffff",
    "fsssfffffffffffs", "fsffffffffffffff", "ffffssssffssffff", "ffffsfffffssssff",
};

// Owned here, in ARGB8888 form: initTiles sets it and releaseTiles frees it. Measuring, rendering
// and the alignment search all read its pixels directly, so they need initTiles to have stored a
// picture first.
SDL_Surface *atlasSurface = nullptr;
bool atlasCellBlank[ATLAS_ROWS][ATLAS_COLUMNS];
uint8_t atlasCellMargin[ATLAS_ROWS][ATLAS_COLUMNS];
// Indexed by row, column, axis (0 horizontal, 1 vertical), size minus one, and point. Values are
// tenths of an output pixel. Points 0 and 1 are the outer control points and point 2 is the middle
// one.
int8_t glyphAlignment[ATLAS_ROWS][ATLAS_COLUMNS][2][ALIGNMENT_SIZES][ALIGNMENT_POINTS];

// The alignment search overwrites both sizes while it runs and puts them back at the end.
int cellPixelWidth = -1;
int cellPixelHeight = -1;
SDL_Texture *atlasTextures[MAX_ATLAS_TEXTURES] = {};
int atlasTextureCount = 0;

// The table is read and written as raw bytes, so its layout in memory is the file format: 24 rows
// x 16 columns x 2 axes x 64 sizes x 3 points = 147456 bytes.
static_assert(sizeof(glyphAlignment) == ALIGNMENT_TABLE_BYTES);
static_assert(ALIGNMENT_TABLE_BYTES == 147456);

// Leaves at least 232 - 2 * 58 = 116 rows of a cell, so renderAtlasCell enlarges a cell to at most
// twice the cell height to use up its margins.
constexpr int MAX_FIT_MARGIN = 58;

void sdlFatalError(const char *file, int line) {
    fprintf(stderr, "Fatal SDL error (%s:%d): %s\n", file, line, SDL_GetError());
    exit(1);
}

void imageFatalError(const char *file, int line) {
    imageFatalErrorWithText(file, line, IMG_GetError());
}

void imageFatalErrorWithText(const char *file, int line, const char *text) {
    fprintf(stderr, "Fatal SDL_image error (%s:%d): %s\n", file, line, text);
    exit(1);
}

void assetPath(char *path, const char *fileName) {
    // snprintf returns the length the whole path would have needed, so a result this large means
    // the path was cut short. The buffer passed in must hold ASSET_PATH_LENGTH bytes.
    if (snprintf(path, ASSET_PATH_LENGTH, "%s/assets/%s", dataDirectory, fileName) >=
        ASSET_PATH_LENGTH) {
        path[0] = '\0'; // names no file
    }
}

// Tests by opening for reading, so a file that exists but can't be read counts as absent.
static bool fileExists(const char *path) {
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    fclose(file);
    return true;
}

// The intensity of an atlas pixel: its blue component.
static inline int atlasIntensity(const uint32_t *row, int x) {
    return (int)(row[x] & 0xFF);
}

static inline const uint32_t *atlasRow(int y) {
    // The pitch is in bytes and may include padding, so the step to a row is made on a byte
    // pointer before the cast to pixels.
    return (const uint32_t *)((const uint8_t *)atlasSurface->pixels +
                              (size_t)y * atlasSurface->pitch);
}

// Depends on atlasSurface being converted already, and must run before the alignment search, which
// skips the cells marked blank here.
void measureAtlasCells() {
    for (int row = 0; row < ATLAS_ROWS; row++) {
        for (int column = 0; column < ATLAS_COLUMNS; column++) {
            const int left = column * ATLAS_CELL_WIDTH;
            const int top = row * ATLAS_CELL_HEIGHT;
            auto rowIsLit = [&](int y) {
                const uint32_t *pixels = atlasRow(top + y);
                for (int x = 0; x < ATLAS_CELL_WIDTH; x++) {
                    // The mask drops alpha, so an opaque black pixel counts as unlit.
                    if (pixels[left + x] & 0xFFFFFF) {
                        return true;
                    }
                }
                return false;
            };
            bool blank = true;
            for (int y = 0; y < ATLAS_CELL_HEIGHT && blank; y++) {
                blank = !rowIsLit(y);
            }
            atlasCellBlank[row][column] = blank;
            uint8_t margin = 0;
            if (atlasCellFit[row][column] == CELL_KIND_FIT) {
                // Counts rows that are unlit at the top and bottom alike, so the smaller margin
                // decides: 20 empty rows above and 12 below give 12.
                while (margin < MAX_FIT_MARGIN && !rowIsLit(margin) &&
                       !rowIsLit(ATLAS_CELL_HEIGHT - 1 - margin)) {
                    margin++;
                }
            }
            atlasCellMargin[row][column] = margin;
        }
    }
}

// Takes the whole table or nothing: on any failure the table is left all zero, which means no
// bending.
bool loadAlignmentTable(const char *path) {
    memset(glyphAlignment, 0, sizeof(glyphAlignment));
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    const size_t bytesRead = fread(glyphAlignment, 1, sizeof(glyphAlignment), file);
    // Reading one byte past the table tells an exact file from a longer one, which is rejected
    // too.
    const bool longer = fgetc(file) != EOF;
    fclose(file);
    if (bytesRead != sizeof(glyphAlignment) || longer) {
        memset(glyphAlignment, 0, sizeof(glyphAlignment));
        return false;
    }
    clampAlignmentTable();
    return true;
}

void clampAlignmentTable() {
    for (auto &row : glyphAlignment) {
        for (auto &cell : row) {
            for (int axis = 0; axis < 2; axis++) {
                // Widths below 5 and heights below 7 are not searched, so their points are held at
                // zero.
                const int smallestSearched = axis == 0 ? 5 : 7;
                for (int size = 1; size <= ALIGNMENT_SIZES; size++) {
                    int8_t *points = cell[axis][size - 1];
                    if (size < smallestSearched) {
                        points[0] = points[1] = points[2] = 0;
                        continue;
                    }
                    points[0] = (int8_t)std::clamp<int>(points[0], -5, 5);
                    points[1] = (int8_t)std::clamp<int>(points[1], -5, 5);
                    // The outer points must be clamped first, as the middle one is limited around
                    // their mean. Points 5 and 2 give 7 / 2 = 3, so the middle may run from -2 to
                    // 8. searchPoint uses the same integer division, so clamping leaves a table it
                    // produced unchanged.
                    const int mean = (points[0] + points[1]) / 2;
                    points[2] = (int8_t)std::clamp<int>(points[2], mean - 5, mean + 5);
                }
            }
        }
    }
}

bool saveAlignmentTable(const char *path) {
    FILE *file = fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written =
        fwrite(glyphAlignment, 1, sizeof(glyphAlignment), file) == sizeof(glyphAlignment);
    // fclose flushes buffered data, so a full disk may show up only here. It comes first in the
    // expression so that the file is closed even after a short write.
    return (fclose(file) == 0) && written;
}

// A missing or unusable picture ends the program, but a missing or damaged alignment table is
// rebuilt from the picture. Hence the order: surface, cell measurements, then table.
void initTiles() {
    char path[ASSET_PATH_LENGTH];
    assetPath(path, "tiles.png");
    if (!fileExists(path)) {
        fprintf(stderr, "Error: \"%s\" not found!\n", path);
        exit(1);
    }
    SDL_Surface *loaded = IMG_Load(path);
    if (loaded == nullptr) {
        imageFatalError(__FILE__, __LINE__);
    }
    // Cells are addressed by constant offsets, so a smaller picture would be read past its end.
    if (loaded->w != ATLAS_WIDTH || loaded->h != ATLAS_HEIGHT) {
        char text[ASSET_PATH_LENGTH + 100];
        snprintf(text, sizeof(text), "\"%s\" is %d x %d pixels; the atlas must be %d x %d", path,
                 loaded->w, loaded->h, ATLAS_WIDTH, ATLAS_HEIGHT);
        SDL_FreeSurface(loaded);
        imageFatalErrorWithText(__FILE__, __LINE__, text);
    }
    // Lets a repeated call replace the atlas without leaking the earlier surface and textures.
    releaseTiles();
    atlasSurface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (atlasSurface == nullptr) {
        sdlFatalError(__FILE__, __LINE__);
    }
    measureAtlasCells();

    assetPath(path, "tiles.bin");
    if (loadAlignmentTable(path)) {
        return;
    }
    // loadAlignmentTable gives no reason for its failure, so this second look at the file picks
    // the message.
    if (fileExists(path)) {
        fprintf(stderr, "\"%s\" is damaged. Re-generating it...\n", path);
    } else {
        fprintf(stderr, "\"%s\" not found. Re-generating it...\n", path);
    }
    // Fills glyphAlignment in place, so the result is usable in this run whether or not the save
    // succeeds.
    searchGlyphAlignment(true);
    // A data directory that cannot be written costs only the time of the search next time.
    if (!saveAlignmentTable(path)) {
        fprintf(stderr, "Warning: could not write to \"%s\"\n", path);
    }
}

void releaseTiles() {
    destroyAtlasTextures();
    if (atlasSurface) {
        SDL_FreeSurface(atlasSurface);
        atlasSurface = nullptr;
    }
}

// Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
static inline long roundToLong(double value) {
    return std::lround(value);
}

// The four-segment mapping of 128 atlas columns (or 232 rows) to output pixels: each segment
// runs from its start toward the next point, which it never reaches; values truncate toward
// zero.
static void mapSegments(int *map, const int *segmentStarts, const double *points, int segments,
                        int total) {
    // Needs one more point than there are segments, since each segment ends at the next one's
    // point.
    for (int s = 0; s < segments; s++) {
        const int first = segmentStarts[s];
        const int last = s + 1 < segments ? segmentStarts[s + 1] : total;
        const int length = last - first;
        for (int i = first; i < last; i++) {
            // For a segment of 25 columns running from 0 to 5, column 12 gives 5 * 12 / 25 = 2.4
            // and lands in pixel 2.
            map[i] = (int)(points[s] + (points[s + 1] - points[s]) * (i - first) / length);
        }
    }
}

// The sum holds squared intensities. Even all 29696 pixels of a cell at 255 add up to 1930982400,
// which fits in 32 bits.
struct sampleAccumulator {
    uint32_t count;
    uint32_t sum;
};

// The diagonal wave that paints the tops of walls.
static void paintWallTop(std::vector<sampleAccumulator> &accumulators, int width, int height,
                         int px, int py, bool wholeCell) {
    for (int y = 0; y < height; y++) {
        // Unless the whole cell is painted, the wave stops below the middle row or at the first
        // row whose leftmost pixel already has intensity. The glyph must therefore be accumulated
        // before this is called.
        if (!wholeCell && (y > height / 2 || accumulators[(size_t)y * width].sum != 0)) {
            break;
        }
        for (int x = 0; x < width; x++) {
            // px and py are whole numbers of waves per cell, so the pattern continues unbroken
            // into a neighbouring cell with the same pattern.
            const double v =
                0.5 + 0.5 * std::sin(2 * M_PI * ((double)px * x / width + (double)py * y / height));
            // Replaces the samples with a single squared value, the scale the output step expects:
            // v = 0.5 stores 16256, whose root gives alpha 127.
            accumulators[(size_t)y * width + x] = {1, (uint32_t)roundToLong(65025 * v * v)};
        }
    }
}

void atlasColumnMap(int gw, int ex, int a0, int a1, int a2, int width, int *xmap) {
    static const int starts[4] = {0, 25, 64, 102};
    // Centres the glyph in the spare width ex. When ex is odd, the spare pixel goes to the left if
    // the points lean left: ex = 3 gives an offset of 2 then, and 1 otherwise.
    const int ox = (ex + (a0 + a1 < 0 ? 1 : 0)) / 2;
    // Atlas columns 25, 64 and 102 are the movable points, which take a0, a2 and a1 in that order.
    // With gw = 16, ox = 0 and a0 = -5, column 25 goes to 3.125 - 0.5 = 2.625.
    const double points[5] = {(double)ox, 25.0 * gw / 128 + ox + a0 / 10.0,
                              64.0 * gw / 128 + ox + a2 / 10.0, 102.0 * gw / 128 + ox + a1 / 10.0,
                              (double)(gw + ox)};
    mapSegments(xmap, starts, points, 4, ATLAS_CELL_WIDTH);
    // Alignment values are clamped on loading, which keeps every column inside the cell; this
    // guard only stops a hand-made table from writing outside it.
    for (int i = 0; i < ATLAS_CELL_WIDTH; i++) {
        xmap[i] = std::clamp(xmap[i], 0, width - 1);
    }
}

void atlasRowMap(char kind, int gh, int oy, int b0, int b1, int b2, int *ymap) {
    // Unlike the columns, rows are not clamped to the output: a negative oy gives rows outside it,
    // and callers skip those.
    const double yEnd = gh + oy;
    if (kind == CELL_KIND_TEXT) {
        // The x-height and the baseline land on whole pixels.
        static const int starts[4] = {0, 28, 86, 186};
        // With gh = 20 and oy = 0, atlas row 86 falls at 7.41 and is rounded to 7. Row 186 falls
        // at 16.03, is shifted by the same -0.41 and rounds to 16.
        const double xHeight = 86.0 * gh / 232 + oy;
        const double p2 = (double)roundToLong(xHeight);
        // Shifting the baseline along with the x-height keeps the distance between them close to
        // scale; the lower bound of p2 + 1 keeps at least one row between them at tiny sizes.
        const double p3 =
            std::max((double)roundToLong(186.0 * gh / 232 + oy + (p2 - xHeight)), p2 + 1);
        const double p1 = oy + (p2 - oy) / 3;
        const double points[5] = {(double)oy, p1 + b0 / 10.0, p2 + b2 / 10.0, p3 + b1 / 10.0, yEnd};
        mapSegments(ymap, starts, points, 4, ATLAS_CELL_HEIGHT);
    } else {
        static const int starts[4] = {0, 46, 116, 185};
        const double points[5] = {(double)oy, 46.0 * gh / 232 + oy + b0 / 10.0,
                                  116.0 * gh / 232 + oy + b2 / 10.0,
                                  185.0 * gh / 232 + oy + b1 / 10.0, yEnd};
        mapSegments(ymap, starts, points, 4, ATLAS_CELL_HEIGHT);
    }
}

double renderAtlasCell(SDL_Surface *target, int width, int height, int row, int column,
                       bool measure) {
    // Proportions come from the plain cell size, while width and height may be one pixel larger
    // for some textures. Outside measuring, that extra pixel enlarges only stretched glyphs.
    const int cw = std::max(1, cellPixelWidth);
    const int ch = std::max(1, cellPixelHeight);
    const char kind = atlasCellFit[row][column];
    const bool textLike = kind == CELL_KIND_TEXT || kind == CELL_KIND_SYMBOL;

    const int px = std::clamp<int>((int)roundToLong(cw / 4.0), 2, 6);
    const int py = std::clamp<int>((int)roundToLong(ch / 4.0), 2, 11);

    std::vector<sampleAccumulator> accumulators((size_t)width * height, {0, 0});

    if (!atlasCellBlank[row][column]) {
        int gw, gh, ex, oy;
        // Measuring fills the whole output whatever the kind, so a table entry depends on the
        // glyph's size and not on its placement in a cell.
        if (kind == CELL_KIND_STRETCH || measure) {
            gw = width;
            gh = height;
            ex = 0;
            oy = 0;
        } else if (kind == CELL_KIND_FIT) {
            const int margin = atlasCellMargin[row][column];
            // The height at which the lit part alone would fill the cell: ch = 24 with a margin of
            // 29 gives 24 * 232 / 174 = 32.
            const int g0 = ch * ATLAS_CELL_HEIGHT / (ATLAS_CELL_HEIGHT - 2 * margin);
            const int hw = (int)roundToLong(cw * 232.0 / 128.0);
            const int lim = std::clamp<int>((int)roundToLong(1.2 * cw * 232.0 / 128.0), 1, ch);
            // Takes the height in proportion to the cell width (hw), held down by g0 but not below
            // lim. For a 16 x 24 cell with margin 29, hw is 29, g0 is 32 and lim is 24, so gh is
            // 29. That overhangs the cell, oy becomes -2, and the rows outside are dropped below.
            gh = std::max(lim, std::min(hw, g0));
            gw = std::clamp<int>((int)roundToLong(1.2 * gh * 128.0 / 232.0), 1, cw);
            ex = cw - gw;
            oy = (ch - gh) / 2;
        } else {
            // Allows up to 1.4 times the atlas proportions in either direction before leaving
            // space. A 10 x 40 cell gets a glyph 10 wide and 25 high, starting at row 7.
            gw = std::clamp<int>((int)roundToLong(1.4 * ch * 128.0 / 232.0), 1, cw);
            ex = cw - gw;
            gh = std::clamp<int>((int)roundToLong(1.4 * cw * 232.0 / 128.0), 1, ch);
            oy = (ch - gh) / 2;
        }

        // The table stops at 64 pixels; larger glyphs are drawn with all points at zero.
        const int8_t *a = gw <= ALIGNMENT_SIZES ? glyphAlignment[row][column][0][gw - 1] : nullptr;
        const int8_t *b = gh <= ALIGNMENT_SIZES ? glyphAlignment[row][column][1][gh - 1] : nullptr;
        const int a0 = a ? a[0] : 0, a1 = a ? a[1] : 0, a2 = a ? a[2] : 0;
        const int b0 = b ? b[0] : 0, b1 = b ? b[1] : 0, b2 = b ? b[2] : 0;

        int xmap[ATLAS_CELL_WIDTH];
        int ymap[ATLAS_CELL_HEIGHT];
        atlasColumnMap(gw, ex, a0, a1, a2, width, xmap);
        atlasRowMap(kind, gh, oy, b0, b1, b2, ymap);

        const int left = column * ATLAS_CELL_WIDTH;
        const int top = row * ATLAS_CELL_HEIGHT;
        for (int i = 0; i < ATLAS_CELL_HEIGHT; i++) {
            const int y = ymap[i];
            if (y < 0 || y >= height) {
                continue;
            }
            const uint32_t *pixels = atlasRow(top + i) + left;
            sampleAccumulator *outputRow = &accumulators[(size_t)y * width];
            for (int j = 0; j < ATLAS_CELL_WIDTH; j++) {
                const uint32_t intensity = (uint32_t)atlasIntensity(pixels, j);
                sampleAccumulator &sample = outputRow[xmap[j]];
                sample.count++;
                // Squares are averaged and the root is taken at the end, which keeps thin strokes
                // bright: one pixel of 255 and one of 0 give 180, not 128.
                sample.sum += intensity * intensity;
            }
            // An output row that this row jumped over gets both neighbours' samples.
            if (i > 0 && y >= 2 && ymap[i - 1] == y - 2) {
                sampleAccumulator *skipped = &accumulators[(size_t)(y - 1) * width];
                const sampleAccumulator *above = &accumulators[(size_t)(y - 2) * width];
                for (int x = 0; x < width; x++) {
                    skipped[x] = {outputRow[x].count + above[x].count,
                                  outputRow[x].sum + above[x].sum};
                }
            }
        }
    }

    // The wave is left out while measuring, so that alignment is judged by the glyph's own
    // strokes.
    if (!measure) {
        if ((row == 16 && column == 2) || (row == 22 && column == 4)) {
            paintWallTop(accumulators, width, height, px, py, false);
        } else if (row == 21 && column == 1) {
            paintWallTop(accumulators, width, height, px, py, true);
        }
    }

    double blurMeasure = 0;
    for (int y = 0; y < height; y++) {
        uint32_t *out = target ? (uint32_t *)((uint8_t *)target->pixels +
                                              (size_t)(row * height + y) * target->pitch) +
                                     column * width
                               : nullptr;
        for (int x = 0; x < width; x++) {
            const sampleAccumulator &sample = accumulators[(size_t)y * width + x];
            int64_t m = sample.count ? sample.sum / sample.count : 0;
            if (measure) {
                // Adds 0 for an empty or fully lit pixel and 1 for one halfway between, so a
                // smaller total means sharper edges. It is taken before the contrast curve below.
                blurMeasure += std::sin(M_PI * (double)m / 65025);
            }
            if (textLike) {
                // Darkens partly covered pixels of text and symbols while keeping full intensity.
                // The two branches meet: 32511 gives 16255, 32512 gives 16256, and 65025 stays
                // 65025.
                m = m > 32511 ? 3 * m / 2 - 32512 : m / 2;
            }
            if (out) {
                uint32_t alpha;
                if (m <= 0) {
                    alpha = 0;
                } else if (m > 64770) {
                    alpha = 255;
                } else {
                    alpha = (uint32_t)roundToLong(std::sqrt((double)m));
                }
                // The colour is plain white and the coverage is held in alpha alone, which is why
                // the textures need blending.
                out[x] = (alpha << 24) | 0xFFFFFF;
            }
        }
    }
    return measure ? blurMeasure : 0;
}

void destroyAtlasTextures() {
    // Goes through every slot rather than the current count, and clears each one so that a
    // repeated call finds nothing to destroy.
    for (SDL_Texture *&texture : atlasTextures) {
        if (texture) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    atlasTextureCount = 0;
}

static int powerOfTwoAtLeast(int value) {
    int power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

// Needs gameRenderer, a loaded atlas and the final cell size; it must be called again when the
// cell size changes.
void buildAtlasTextures() {
    destroyAtlasTextures();
    // Large cells use one texture with smooth scaling. Smaller ones use unsmoothed variants up to
    // a pixel larger: a 16 x 24 cell gets 16 x 24, 17 x 24, 16 x 25 and 17 x 25.
    const bool linear = cellPixelWidth > 63 || cellPixelHeight > 63;
    atlasTextureCount = linear ? 1 : MAX_ATLAS_TEXTURES;
    for (int k = 0; k < atlasTextureCount; k++) {
        const int width = cellPixelWidth + ((k == 1 || k == 3) ? 1 : 0);
        const int height = cellPixelHeight + ((k == 2 || k == 3) ? 1 : 0);
        // Cells are packed from the top left and the rest is padding: at 17 x 25 the grid takes
        // 272 x 600 pixels of a 512 x 1024 surface.
        SDL_Surface *picture = SDL_CreateRGBSurfaceWithFormat(
            0, powerOfTwoAtLeast(ATLAS_COLUMNS * width), powerOfTwoAtLeast(ATLAS_ROWS * height), 32,
            SDL_PIXELFORMAT_ARGB8888);
        if (picture == nullptr) {
            sdlFatalError(__FILE__, __LINE__);
        }
        // Transparent white rather than transparent black, so smooth scaling at the grid's edge
        // cannot mix in a dark fringe.
        SDL_FillRect(picture, nullptr, 0x00FFFFFF);
        for (int row = 0; row < ATLAS_ROWS; row++) {
            for (int column = 0; column < ATLAS_COLUMNS; column++) {
                renderAtlasCell(picture, width, height, row, column, false);
            }
        }
        atlasTextures[k] = SDL_CreateTextureFromSurface(gameRenderer, picture);
        SDL_FreeSurface(picture);
        if (atlasTextures[k] == nullptr ||
            SDL_SetTextureBlendMode(atlasTextures[k], SDL_BLENDMODE_BLEND) != 0 ||
            SDL_SetTextureScaleMode(atlasTextures[k],
                                    linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest) != 0) {
            sdlFatalError(__FILE__, __LINE__);
        }
    }
}
