// The screen buffer: drawing cells and text into it, overlays, and committing it to the console.
#include <bit>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "IO.h"
#include "Math.h"
#include "Platform.h"

screenBuffer displayBuffer;

// What the console was last sent for each cell. Only commitDraws and refreshScreen write it.
static screenBuffer lastCommittedBuffer;

// The cells of displayBuffer written since the last commit, one bit per column in each row's two
// words. A cell whose bit is clear shows the same glyph and colours in both pictures: every write
// of displayBuffer notes its cell, and a commit or a refresh makes the pictures agree and clears
// every bit.
static_assert(SCREEN_WIDTH <= 128, "a row's cells fit in two words");
static uint64_t cellsWrittenInRow[SCREEN_HEIGHT][2];

[[gnu::always_inline]] static inline void noteCellWritten(int x, int y) {
    cellsWrittenInRow[y][(unsigned)x >> 6] |= (uint64_t)1 << ((unsigned)x & 63);
}

static void noteWholeScreenWritten() {
    for (auto &row : cellsWrittenInRow) {
        row[0] = ~(uint64_t)0;
        row[1] = ((uint64_t)1 << (SCREEN_WIDTH - 64)) - 1;
    }
}

void noteScreenCellWritten(int x, int y) {
    noteCellWritten(x, y);
}

void noteScreenCellsWritten(int y, uint64_t columns) {
    cellsWrittenInRow[y][0] |= columns;
}

// The console starts black: the screen and the committed copy are glyph 0 on black, opaque, so
// the first commit sends nothing.
static bool setUpPictures() {
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            displayBuffer[x][y] = screenCell{.glyph = 0, .opacity = 100};
            lastCommittedBuffer[x][y] = displayBuffer[x][y];
        }
    }
    return true;
}
[[maybe_unused]] static const bool picturesSetUp = setUpPictures();

static bool onScreen(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

static bool onMap(int x, int y) {
    return x >= 0 && x < MAP_WIDTH && y >= 0 && y < MAP_HEIGHT;
}

// A glyph code that has no character draws as a question mark.
static displayGlyph drawableGlyph(displayGlyph glyph) {
    return glyph > (displayGlyph)HIGHEST_GLYPH ? (displayGlyph)'?' : glyph;
}

// Most values already lie within 0..100: one unsigned compare lets them through.
static int16_t clampPercent(int16_t value) {
    if ((uint16_t)value <= 100) {
        return value;
    }
    return value < 0 ? 0 : 100;
}

static int8_t saturatedComponent(int value) {
    return (int8_t)(value < INT8_MIN ? INT8_MIN : (value > INT8_MAX ? INT8_MAX : value));
}

// Writes the cell from its resolved colour components: a glyph in its own background colour would
// not show, so it becomes a space.
[[gnu::always_inline]] static inline void storeCell(displayGlyph glyph, int x, int y,
                                                    const int16_t fore[3], const int16_t back[3]) {
    glyph = drawableGlyph(glyph);
    if (glyph != ' ' && fore[0] == back[0] && fore[1] == back[1] && fore[2] == back[2]) {
        glyph = ' ';
    }
    noteCellWritten(x, y);
    screenCell &cell = displayBuffer[x][y];
    cell.glyph = glyph;
    cell.foreRgb[0] = (int8_t)fore[0];
    cell.foreRgb[1] = (int8_t)fore[1];
    cell.foreRgb[2] = (int8_t)fore[2];
    cell.backRgb[0] = (int8_t)back[0];
    cell.backRgb[1] = (int8_t)back[1];
    cell.backRgb[2] = (int8_t)back[2];
}

// plotCharWithColor for colours with random parts, kept out of line so that the usual steady
// colours take no stack frame.
[[gnu::noinline]] static void plotJitteredChar(displayGlyph glyph, int x, int y,
                                               const color *foreColor, const color *backColor) {
    // Draws in this order: the shared parts, then the fore channels, then the back channels.
    // The order decides what the display stream gives, and so how colours shimmer. A random part
    // of zero or less draws nothing (rand_range returns at once).
    displayStreamScope stream;
    const int foreShared = rand_range(0, foreColor->sharedJitter);
    const int backShared = rand_range(0, backColor->sharedJitter);
    const int foreRed = rand_range(0, foreColor->redJitter);
    const int foreGreen = rand_range(0, foreColor->greenJitter);
    const int foreBlue = rand_range(0, foreColor->blueJitter);
    const int backRed = rand_range(0, backColor->redJitter);
    const int backGreen = rand_range(0, backColor->greenJitter);
    const int backBlue = rand_range(0, backColor->blueJitter);
    const int16_t fore[3] = {
        clampPercent((int16_t)(foreColor->red + foreRed + foreShared)),
        clampPercent((int16_t)(foreColor->green + foreGreen + foreShared)),
        clampPercent((int16_t)(foreColor->blue + foreBlue + foreShared)),
    };
    const int16_t back[3] = {
        clampPercent((int16_t)(backColor->red + backRed + backShared)),
        clampPercent((int16_t)(backColor->green + backGreen + backShared)),
        clampPercent((int16_t)(backColor->blue + backBlue + backShared)),
    };
    storeCell(glyph, x, y, fore, back);
}

// The three channels come first, and the four random parts lie together after them.
static_assert(offsetof(color, red) == 0 && offsetof(color, blue) == 4 &&
              offsetof(color, redJitter) == 6 && offsetof(color, sharedJitter) == 12);

// Whether a colour surely has no random parts: all four are zero. A colour with a negative part
// and none above zero is not caught here and takes the general test.
static bool colorSurelySteady(const color *c) {
    uint64_t parts;
    memcpy(&parts, &c->redJitter, sizeof parts);
    return parts == 0;
}

// storeCell for colours without random parts, from the colours themselves.
[[gnu::always_inline]] static inline void
storeSteadyCell(displayGlyph glyph, int x, int y, const color *foreColor, const color *backColor) {
#if defined(__SSE2__)
    // The first four fields of each colour (its channels and a random part, which is dropped),
    // held within 0..100 and packed to bytes at once: the fore channels in bytes 0 to 2, the back
    // ones in bytes 4 to 6.
    const __m128i fields =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(foreColor)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i *>(backColor)));
    const __m128i held =
        _mm_min_epi16(_mm_max_epi16(fields, _mm_setzero_si128()), _mm_set1_epi16(100));
    uint64_t bytes;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(&bytes), _mm_packus_epi16(held, held));
    const uint64_t fore = bytes & 0xFFFFFF;
    const uint64_t back = bytes >> 32 & 0xFFFFFF;
    glyph = fore == back ? (displayGlyph)' ' : drawableGlyph(glyph);
    noteCellWritten(x, y);
    screenCell &cell = displayBuffer[x][y];
    cell.glyph = glyph;
    const uint64_t components = fore | back << 24; // the six bytes from foreRgb on
    memcpy(reinterpret_cast<unsigned char *>(&cell) + offsetof(screenCell, foreRgb), &components,
           6);
#else
    const int16_t fore[3] = {clampPercent(foreColor->red), clampPercent(foreColor->green),
                             clampPercent(foreColor->blue)};
    const int16_t back[3] = {clampPercent(backColor->red), clampPercent(backColor->green),
                             clampPercent(backColor->blue)};
    storeCell(glyph, x, y, fore, back);
#endif
}

void plotCharWithColor(displayGlyph glyph, int16_t x, int16_t y, const color *foreColor,
                       const color *backColor) {
    if (tavrin.gameEnded || tavrin.fastForwarding || !onScreen(x, y)) {
        return;
    }
    // Colours without random parts, the usual case, touch no stream.
    if (!(colorSurelySteady(foreColor) && colorSurelySteady(backColor)) &&
        (colorHasRandomParts(foreColor) || colorHasRandomParts(backColor))) {
        plotJitteredChar(glyph, x, y, foreColor, backColor);
        return;
    }
    storeSteadyCell(glyph, x, y, foreColor, backColor);
}

void plotCharToBuffer(displayGlyph glyph, int16_t x, int16_t y, const color *foreColor,
                      const color *backColor, screenBuffer *buffer) {
    if (!buffer) {
        plotCharWithColor(glyph, x, y, foreColor, backColor);
        return;
    }
    if (!onScreen(x, y)) {
        return;
    }
    displayStreamScope stream;
    screenCell &cell = (*buffer)[x][y];

    // For each channel in turn: its own random part, then a fresh draw of the shared part.
    // Values are kept as computed (only held within the cell's 8 bits).
    const color *colors[2] = {foreColor, backColor};
    int8_t *stored[2] = {cell.foreRgb, cell.backRgb};
    for (int side = 0; side < 2; side++) {
        const color *c = colors[side];
        const int16_t bases[3] = {c->red, c->green, c->blue};
        const int16_t parts[3] = {c->redJitter, c->greenJitter, c->blueJitter};
        for (int channel = 0; channel < 3; channel++) {
            const int part = rand_range(0, parts[channel]);
            const int shared = rand_range(0, c->sharedJitter);
            stored[side][channel] = saturatedComponent(bases[channel] + part + shared);
        }
    }
    cell.glyph = drawableGlyph(glyph);
    cell.opacity = 100;
    if (buffer == &displayBuffer) {
        noteCellWritten(x, y);
    }
}

// The glyph and the six colour components lie together at the start of a cell, before its
// opacity, which a commit does not compare.
static_assert(offsetof(screenCell, foreRgb) == sizeof(displayGlyph) &&
              offsetof(screenCell, backRgb) == offsetof(screenCell, foreRgb) + 3 &&
              offsetof(screenCell, opacity) == offsetof(screenCell, backRgb) + 3);

static bool cellsLookAlike(const screenCell &a, const screenCell &b) {
    return memcmp(&a, &b, PLOTTED_BYTES) == 0;
}

void plotBlanks(int16_t y, int16_t fromX, int16_t toX) {
    // What plotCharWithColor(' ', x, y, &black, &black) writes: a space, all six components zero.
    static constexpr screenCell blank{.glyph = ' '};
    if (tavrin.gameEnded || tavrin.fastForwarding || y < 0 || y >= SCREEN_HEIGHT) {
        return;
    }
    for (int x = fromX < 0 ? 0 : fromX; x < toX && x < SCREEN_WIDTH; x++) {
        screenCell &cell = displayBuffer[x][y];
        if (!cellsLookAlike(cell, blank)) {
            memcpy(reinterpret_cast<unsigned char *>(&cell), &blank, PLOTTED_BYTES);
            noteCellWritten(x, y);
        }
    }
}

// Sends one cell and keeps it as what the console shows; inline in the loop of a commit.
[[gnu::always_inline]] static inline void sendCell(int x, int y) {
    const screenCell &cell = displayBuffer[x][y];
    plotChar(drawableGlyph(cell.glyph), (int16_t)x, (int16_t)y, cell.foreRgb[0], cell.foreRgb[1],
             cell.foreRgb[2], cell.backRgb[0], cell.backRgb[1], cell.backRgb[2]);
    memcpy(&lastCommittedBuffer[x][y], &cell, sizeof cell);
}

void commitDraws() {
    // Only a written cell can differ from what the console shows. Sends row by row, each row
    // from left to right: the order in which a console receives the cells.
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        if ((cellsWrittenInRow[y][0] | cellsWrittenInRow[y][1]) == 0) {
            continue;
        }
        for (int word = 0; word < 2; word++) {
            for (uint64_t cells = cellsWrittenInRow[y][word]; cells != 0; cells &= cells - 1) {
                const int x = word * 64 + std::countr_zero(cells);
                if (!cellsLookAlike(displayBuffer[x][y], lastCommittedBuffer[x][y])) {
                    sendCell(x, y);
                }
            }
            cellsWrittenInRow[y][word] = 0;
        }
    }
}

void refreshScreen() {
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            sendCell(x, y);
        }
    }
    for (auto &row : cellsWrittenInRow) {
        row[0] = row[1] = 0;
    }
}

void clearDisplayBuffer(screenBuffer *buffer) {
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            (*buffer)[x][y] = screenCell{.glyph = ' ', .opacity = 0};
        }
    }
    if (buffer == &displayBuffer) {
        noteWholeScreenWritten();
    }
}

void copyDisplayBuffer(screenBuffer *destination, const screenBuffer *source) {
    if (destination == source) {
        return;
    }
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            (*destination)[x][y] = (*source)[x][y];
        }
    }
    if (destination == &displayBuffer) {
        noteWholeScreenWritten();
    }
}

void blackOutScreen() {
    for (int16_t x = 0; x < SCREEN_WIDTH; x++) {
        for (int16_t y = 0; y < SCREEN_HEIGHT; y++) {
            plotCharWithColor(' ', x, y, &black, &black);
        }
    }
}

void overlayDisplayBuffer(const screenBuffer *overlay, screenBuffer *savedScreen) {
    if (savedScreen) {
        copyDisplayBuffer(savedScreen, &displayBuffer);
    }
    for (int16_t x = 0; x < SCREEN_WIDTH; x++) {
        for (int16_t y = 0; y < SCREEN_HEIGHT; y++) {
            const screenCell &cell = (*overlay)[x][y];
            if (cell.opacity == 0) {
                continue;
            }
            const screenCell &under = displayBuffer[x][y];
            color overlayBack, underBack, fore, back;
            colorFromComponents(&overlayBack, cell.backRgb);
            colorFromComponents(&underBack, under.backRgb);
            back = overlayBack;
            applyColorAverage(&back, &underBack, (int16_t)(100 - cell.opacity));

            displayGlyph glyph;
            if (cell.glyph == ' ') {
                // A space lets the screen's glyph show through, tinted toward the overlay.
                glyph = under.glyph;
                colorFromComponents(&fore, under.foreRgb);
                applyColorAverage(&fore, &overlayBack, cell.opacity);
            } else {
                glyph = cell.glyph;
                colorFromComponents(&fore, cell.foreRgb);
            }
            plotCharWithColor(glyph, x, y, &fore, &back);
        }
    }
}

void hiliteCell(int16_t x, int16_t y, const color *hiliteColor, int16_t strength,
                bool distinctColors) {
    if (!onMap(x, y)) {
        return;
    }
    displayStreamScope stream;
    displayGlyph glyph = ' ';
    color fore, back;
    getCellAppearance(x, y, &glyph, &fore, &back);
    applyColorAugment(&fore, hiliteColor, strength);
    applyColorAugment(&back, hiliteColor, strength);
    if (distinctColors) {
        separateColors(&fore, &back);
    }
    plotCharWithColor(glyph, (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y), &fore,
                      &back);
}

void colorBlendCell(int16_t x, int16_t y, const color *blendColor, int16_t percent) {
    if (!onMap(x, y)) {
        return;
    }
    displayGlyph glyph = ' ';
    color fore, back;
    getCellAppearance(x, y, &glyph, &fore, &back);
    applyColorAverage(&fore, blendColor, percent);
    applyColorAverage(&back, blendColor, percent);
    plotCharWithColor(glyph, (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y), &fore,
                      &back);
}

void plotForegroundChar(displayGlyph glyph, int16_t x, int16_t y, const color *foreColor,
                        bool affectedByLighting) {
    if (!onMap(x, y)) {
        return;
    }
    displayGlyph cellGlyph = ' ';
    color cellFore, back;
    getCellAppearance(x, y, &cellGlyph, &cellFore, &back);
    color fore = *foreColor;
    if (affectedByLighting) {
        color multiplier;
        colorMultiplierFromDungeonLight(x, y, &multiplier);
        applyColorMultiplier(&fore, &multiplier);
    }
    plotCharWithColor(glyph, (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y), &fore,
                      &back);
}

void highlightScreenCell(int16_t x, int16_t y, const color *highlightColor, int16_t strength) {
    if (!onScreen(x, y)) {
        return;
    }
    noteCellWritten(x, y);
    screenCell &cell = displayBuffer[x][y];
    color c;
    colorFromComponents(&c, cell.foreRgb);
    applyColorAugment(&c, highlightColor, strength);
    storeColorComponents(cell.foreRgb, &c);
    colorFromComponents(&c, cell.backRgb);
    applyColorAugment(&c, highlightColor, strength);
    storeColorComponents(cell.backRgb, &c);
}

void printString(const char *text, int16_t x, int16_t y, const color *foreColor,
                 const color *backColor, screenBuffer *buffer) {
    color fore = *foreColor;
    int column = x;
    for (int i = 0; text[i] && column < SCREEN_WIDTH;) {
        if (text[i] == COLOR_ESCAPE) {
            i = decodeMessageColor(text, i, &fore);
            continue;
        }
        // Bytes are read unsigned; those beyond plain text have no character.
        const unsigned char byte = (unsigned char)text[i];
        const displayGlyph glyph = byte > 127 ? (displayGlyph)'?' : (displayGlyph)byte;
        plotCharToBuffer(glyph, (int16_t)column, y, &fore, backColor, buffer);
        column++;
        i++;
    }
}

void displayCenteredAlert(const char *text) {
    printString(text, (int16_t)((SCREEN_WIDTH - strLenWithoutEscapes(text)) / 2), SCREEN_HEIGHT / 2,
                &teal, &black, nullptr);
}
