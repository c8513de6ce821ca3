// Colour arithmetic, the resolving of random parts, the contrast rule and the colour escapes.
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <initializer_list>

#include "IO.h"
#include "IO_local.h"
#include "Math.h"
#include "Platform.h"

int16_t terrainRandomValues[MAP_WIDTH][MAP_HEIGHT][TERRAIN_RANDOM_VALUE_COUNT];

// The seven numeric components of a colour, in field order.
static constexpr int16_t color::*colorComponents[7] = {
    &color::red,         &color::green,      &color::blue,        &color::redJitter,
    &color::greenJitter, &color::blueJitter, &color::sharedJitter};

static int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// Products and sums are formed in int and stored back in 16 bits, as the colour record holds.
void applyColorMultiplier(color *base, const color *multiplier) {
    for (const auto component : colorComponents) {
        base->*component = (int16_t)(base->*component * multiplier->*component / 100);
    }
}

void applyColorAverage(color *base, const color *other, int16_t weight) {
    for (const auto component : colorComponents) {
        base->*component =
            (int16_t)((base->*component * (100 - weight) + other->*component * weight) / 100);
    }
    base->dances = base->dances || other->dances;
}

void applyColorAugment(color *base, const color *augment, int16_t percent) {
    for (const auto component : colorComponents) {
        base->*component = (int16_t)(base->*component + percent * augment->*component / 100);
    }
}

void applyColorScalar(color *base, int16_t percent) {
    for (const auto component : colorComponents) {
        base->*component = (int16_t)(percent * base->*component / 100);
    }
}

void applyColorBounds(color *base, int16_t lowerBound, int16_t upperBound) {
    for (const auto component : colorComponents) {
        base->*component = (int16_t)clampInt(base->*component, lowerBound, upperBound);
    }
}

void desaturate(color *base, int16_t percent) {
    const int average = (base->red + base->green + base->blue) / 3 + 1;
    base->red = (int16_t)(percent * average / 100 + base->red * (100 - percent) / 100);
    base->green = (int16_t)(percent * average / 100 + base->green * (100 - percent) / 100);
    base->blue = (int16_t)(percent * average / 100 + base->blue * (100 - percent) / 100);

    const int jitterSum = base->redJitter + base->greenJitter + base->blueJitter;
    base->redJitter = (int16_t)(base->redJitter * (100 - percent) / 100);
    base->greenJitter = (int16_t)(base->greenJitter * (100 - percent) / 100);
    base->blueJitter = (int16_t)(base->blueJitter * (100 - percent) / 100);
    base->sharedJitter = (int16_t)(base->sharedJitter + percent * jitterSum / 300);
}

void normColor(color *base, int16_t aggregate, int16_t translation) {
    base->red = (int16_t)(base->red + translation);
    base->green = (int16_t)(base->green + translation);
    base->blue = (int16_t)(base->blue + translation);
    const int sum = base->red + base->green + base->blue;
    if (sum != 0) {
        base->red = (int16_t)(aggregate * (base->red * 300 / sum) / 100);
        base->green = (int16_t)(aggregate * (base->green * 300 / sum) / 100);
        base->blue = (int16_t)(aggregate * (base->blue * 300 / sum) / 100);
    }
    base->redJitter = base->greenJitter = base->blueJitter = base->sharedJitter = 0;
}

void randomizeColor(color *base, int16_t percent) {
    base->red = randomizeByPercent(base->red, percent);
    base->green = randomizeByPercent(base->green, percent);
    base->blue = randomizeByPercent(base->blue, percent);
}

int16_t randomizeByPercent(int16_t value, int16_t percent) {
    return (int16_t)rand_range(value * (100 - percent) / 100, value * (100 + percent) / 100);
}

// The step limit of the draw randomizeByPercent makes on a value at a percent, 0 where the span
// holds one value and nothing is drawn.
static uint32_t randomizedStepLimit(int value, int percent) {
    const int low = value * (100 - percent) / 100;
    const int high = value * (100 + percent) / 100;
    return high > low ? acceptedStepLimit((uint32_t)(high - low + 1)) : 0;
}

// randomizedStepLimit of each value below KEPT_STEP_LIMIT_VALUES, kept entry by entry with the
// percent it was worked out for: the redraws of a hallucinated sight ask for thousands a turn, at
// a percent that changes only every few turns. An entry whose percent differs is worked out again.
constexpr int KEPT_STEP_LIMIT_VALUES = 1024;
struct keptStepLimit {
    int32_t percent = INT32_MIN; // no percent: matches none
    uint32_t limit = 0;
};
static keptStepLimit keptStepLimits[KEPT_STEP_LIMIT_VALUES];

static uint32_t randomizedStepLimitKept(int value, int16_t percent) {
    if ((uint32_t)value >= (uint32_t)KEPT_STEP_LIMIT_VALUES) {
        return randomizedStepLimit(value, percent);
    }
    keptStepLimit &kept = keptStepLimits[value];
    if (kept.percent != percent) [[unlikely]] {
        kept = keptStepLimit{percent, randomizedStepLimit(value, percent)};
    }
    return kept.limit;
}

// The accepted step limits of skipLitRandomization's draws, in order, in limits; returns how many
// there are.
static int litRandomizationStepLimits(const color *fore, const color *back, const color *multiplier,
                                      int16_t percent, uint32_t limits[6]) {
    int count = 0;
    const auto addChannel = [&](int16_t component, int16_t factor) {
        const uint32_t limit =
            randomizedStepLimitKept((int16_t)(component * factor / 100), percent);
        if (limit != 0) {
            limits[count++] = limit;
        }
    };
    for (const color *base : {fore, back}) {
        addChannel(base->red, multiplier->red);
        addChannel(base->green, multiplier->green);
        addChannel(base->blue, multiplier->blue);
    }
    return count;
}

void skipLitRandomization(const color *fore, const color *back, const color *multiplier,
                          int16_t percent) {
    uint32_t limits[6];
    skipDraws(limits, litRandomizationStepLimits(fore, back, multiplier, percent, limits));
}

void workOutLitRandomization(keptLitRandomization *kept, const color *fore, const color *back,
                             const int16_t light[3], int16_t percent, const uint64_t inputs[3]) {
    const color multiplier = {.red = adjustedLightValue(light[0]),
                              .green = adjustedLightValue(light[1]),
                              .blue = adjustedLightValue(light[2])};
    memcpy(kept->inputs, inputs, sizeof kept->inputs);
    kept->count = litRandomizationStepLimits(fore, back, &multiplier, percent, kept->limits);
}

void swapColors(color *a, color *b) {
    const color swap = *a;
    *a = *b;
    *b = swap;
}

void colorFromComponents(color *out, const int8_t rgb[3]) {
    *out = color{.red = rgb[0], .green = rgb[1], .blue = rgb[2]};
}

void bakeColor(color *base) {
    // Draws the shared part first, then red, green and blue: what the stream gives next
    // depends on this order.
    const int shared = rand_range(0, base->sharedJitter);
    const int redPart = rand_range(0, base->redJitter);
    const int greenPart = rand_range(0, base->greenJitter);
    const int bluePart = rand_range(0, base->blueJitter);
    base->red = (int16_t)(base->red + redPart + shared);
    base->green = (int16_t)(base->green + greenPart + shared);
    base->blue = (int16_t)(base->blue + bluePart + shared);
    base->redJitter = base->greenJitter = base->blueJitter = base->sharedJitter = 0;
}

// Each test of the clamp draws the random part afresh; the number of draws (two to four)
// decides what the stream gives next, so the steps stay as they are.
static int8_t storedChannel(int base, int jitter, int shared) {
    int value = base + rand_range(0, jitter) + shared;
    if (value <= 100) {
        value = base + rand_range(0, jitter) + shared;
        if (value < 0) {
            return 0;
        }
    }
    value = base + rand_range(0, jitter) + shared;
    if (value > 100) {
        return 100;
    }
    value = base + rand_range(0, jitter) + shared;
    return (int8_t)clampInt(value, 0, 100);
}

void storeColorComponents(int8_t rgb[3], const color *base) {
    const int shared = rand_range(0, base->sharedJitter);
    rgb[0] = storedChannel(base->red, base->redJitter, shared);
    rgb[1] = storedChannel(base->green, base->greenJitter, shared);
    rgb[2] = storedChannel(base->blue, base->blueJitter, shared);
}

void bakeTerrainColors(color *foreColor, color *backColor, int16_t x, int16_t y) {
    if (x < 0 || x >= MAP_WIDTH || y < 0 || y >= MAP_HEIGHT) {
        return;
    }
    // Without colour effects: the full random part for the fore channels and the back red
    // channel, none for the rest.
    static const int16_t withoutEffects[TERRAIN_RANDOM_VALUE_COUNT] = {1000, 1000, 1000, 1000,
                                                                       0,    0,    0,    0};
    const int16_t *v = tavrin.colorEffectsDisabled ? withoutEffects : terrainRandomValues[x][y];

    const int foreShared = foreColor->sharedJitter * v[6] / 1000;
    foreColor->red = (int16_t)(foreColor->red + foreColor->redJitter * v[0] / 1000 + foreShared);
    foreColor->green =
        (int16_t)(foreColor->green + foreColor->greenJitter * v[1] / 1000 + foreShared);
    foreColor->blue = (int16_t)(foreColor->blue + foreColor->blueJitter * v[2] / 1000 + foreShared);

    const int backShared = backColor->sharedJitter * v[7] / 1000;
    backColor->red = (int16_t)(backColor->red + backColor->redJitter * v[3] / 1000 + backShared);
    backColor->green =
        (int16_t)(backColor->green + backColor->greenJitter * v[4] / 1000 + backShared);
    backColor->blue = (int16_t)(backColor->blue + backColor->blueJitter * v[5] / 1000 + backShared);

    for (color *c : {foreColor, backColor}) {
        c->redJitter = c->greenJitter = c->blueJitter = c->sharedJitter = 0;
    }
    if (foreColor->dances || backColor->dances) {
        pmap[x][y].cellFlags |= CELL_COLORS_DANCE;
    } else {
        pmap[x][y].cellFlags &= ~CELL_COLORS_DANCE;
    }
}

// Whether a perceived cell's colours are moved by shuffleTerrainColors: they dance, or the
// player hallucinates and sees the cell.
static bool cellShimmers(const mapCell &cell, bool hallucinating) {
    const bool undiscoveredGranite =
        cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && !(cell.cellFlags & CELL_DISCOVERED);
    if (!(cell.cellFlags & CELL_SEEN_MASK) && !(tavrin.omniscientView && !undiscoveredGranite)) {
        return false;
    }
    return (cell.cellFlags & CELL_COLORS_DANCE) ||
           (hallucinating && (cell.cellFlags & CELL_VISIBLE));
}

bool terrainColorsDanceInView() {
    const bool hallucinating = player.status[STATUS_HALLUCINATING] > 0;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const mapCell &cell = pmap[x][y];
            // Without colour effects dancing colours hold still; hallucinated things still
            // change with every redraw.
            if (cellShimmers(cell, hallucinating) &&
                (!tavrin.colorEffectsDisabled ||
                 (hallucinating && (cell.cellFlags & CELL_VISIBLE)))) {
                return true;
            }
        }
    }
    return false;
}

void shuffleTerrainColors(int16_t percent, bool refreshCells) {
    if (tavrin.automatedActionRunning && tavrin.playerTurnCount % 5 != 0) {
        return;
    }
    displayStreamScope stream;
    const bool hallucinating = player.status[STATUS_HALLUCINATING] > 0;
    // A cell that shimmers has dancing colours or, while the player hallucinates, is visible, so
    // a cell holding neither flag is passed over, and eight in a row at once. A redraw changes the
    // flags of its own cell only.
    const uint32_t shimmerFlags = CELL_COLORS_DANCE | (hallucinating ? (uint32_t)CELL_VISIBLE : 0u);
    // The draws are those of rand_range(1, 100) and rand_range(-600, 600) on the display stream,
    // which is selected here, taken from a copy of its state with the spans known: a level of
    // dancing colours makes thousands of them a turn. A redraw may draw on the stream, so the
    // copy goes back before one and is taken again after it.
    randomState state = *displayStreamState();
    const auto shuffle = [&](int cell) {
        if (!cellShimmers((&pmap[0][0])[cell], hallucinating)) {
            return;
        }
        const int16_t x = (int16_t)(cell / MAP_HEIGHT);
        const int16_t y = (int16_t)(cell % MAP_HEIGHT);
        const bool isCursorCell = x == tavrin.cursorLocation.x && y == tavrin.cursorLocation.y;
        if (isCursorCell || (percent < 100 && 1 + (int)drawBelow(&state, 100) > percent)) {
            return;
        }
        // Eight draws of 0..1200, in the order of the values; each value moves by its draw less
        // 600 and is held within 0..1000, all eight at once. The lanes saturate, so a value
        // outside 0..1000 is held as clampInt holds it.
        int16_t moves[TERRAIN_RANDOM_VALUE_COUNT];
        for (int16_t &move : moves) {
            move = (int16_t)drawBelow(&state, 1201);
        }
        static_assert(sizeof moves == sizeof(__m128i), "a cell's values are one vector");
        __m128i *values = reinterpret_cast<__m128i *>(terrainRandomValues[x][y]);
        const __m128i moved =
            _mm_adds_epi16(_mm_subs_epi16(_mm_loadu_si128(values), _mm_set1_epi16(600)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i *>(moves)));
        _mm_storeu_si128(
            values, _mm_min_epi16(_mm_max_epi16(moved, _mm_setzero_si128()), _mm_set1_epi16(1000)));
        if (refreshCells) {
            *displayStreamState() = state;
            refreshDungeonCell(x, y);
            state = *displayStreamState();
        }
    };
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    const mapCell *cells = &pmap[0][0];
    // One walk calls the shuffle from one place, which keeps it inline.
    for (int cell = 0; cell < CELLS; cell++) {
        if (cell % 8 == 0 && cell + 8 <= CELLS) {
            const mapCell *eight = cells + cell;
            if (!((eight[0].cellFlags | eight[1].cellFlags | eight[2].cellFlags |
                   eight[3].cellFlags | eight[4].cellFlags | eight[5].cellFlags |
                   eight[6].cellFlags | eight[7].cellFlags) &
                  shimmerFlags)) {
                cell += 7;
                continue;
            }
        }
        if (cells[cell].cellFlags & shimmerFlags) {
            shuffle(cell);
        }
    }
    *displayStreamState() = state;
}

// The luma-weighted squared difference of red, green and blue, times 10,000 (weights 0.2126,
// 0.7152 and 0.0722), so that it is exact in integers.
static int64_t scaledColorDifference(const color *a, const color *b) {
    const int64_t dr = a->red - b->red;
    const int64_t dg = a->green - b->green;
    const int64_t db = a->blue - b->blue;
    return 2126 * dr * dr + 7152 * dg * dg + 722 * db * db;
}

bool separateColors(color *foreColor, const color *backColor) {
    constexpr int64_t enoughDifference = 600 * 10000;
    const auto clamped = [](color c) {
        c.red = (int16_t)clampInt(c.red, 0, 100);
        c.green = (int16_t)clampInt(c.green, 0, 100);
        c.blue = (int16_t)clampInt(c.blue, 0, 100);
        return c;
    };
    color fore = clamped(*foreColor);
    const color back = clamped(*backColor);
    if (scaledColorDifference(&fore, &back) >= enoughDifference) {
        return false;
    }
    const color *target = (fore.red + fore.green + fore.blue > 150) ? &black : &white;
    for (int step = 0; step < 9 && scaledColorDifference(&fore, &back) < enoughDifference; step++) {
        applyColorAverage(&fore, target, 20);
    }
    *foreColor = fore;
    return true;
}

int encodeMessageColor(char *text, int position, const color *theColor) {
    color baked = *theColor;
    {
        displayStreamScope stream;
        bakeColor(&baked);
    }
    bool overwritesTerminator = false;
    for (int i = 0; i < COLOR_ESCAPE_LENGTH && !overwritesTerminator; i++) {
        overwritesTerminator = text[position + i] == '\0';
    }
    text[position] = COLOR_ESCAPE;
    text[position + 1] = (char)(COLOR_VALUE_INTERCEPT + clampInt(baked.red, 0, 100));
    text[position + 2] = (char)(COLOR_VALUE_INTERCEPT + clampInt(baked.green, 0, 100));
    text[position + 3] = (char)(COLOR_VALUE_INTERCEPT + clampInt(baked.blue, 0, 100));
    if (overwritesTerminator) {
        text[position + COLOR_ESCAPE_LENGTH] = '\0';
    }
    return position + COLOR_ESCAPE_LENGTH;
}

int decodeMessageColor(const char *text, int position, color *returnColor) {
    if (text[position] != COLOR_ESCAPE) {
        printDiagnostic(stdout, "\nAsked to decode a color escape that didn't exist!");
        *returnColor = white;
        return position;
    }
    int values[3];
    for (int i = 0; i < 3; i++) {
        const unsigned char byte = (unsigned char)text[position + 1 + i];
        if (byte == 0) {
            return position + 1 + i; // cut short: decoding stops at the end of the text
        }
        values[i] = clampInt(byte - COLOR_VALUE_INTERCEPT, 0, 100);
    }
    *returnColor =
        color{.red = (int16_t)values[0], .green = (int16_t)values[1], .blue = (int16_t)values[2]};
    return position + COLOR_ESCAPE_LENGTH;
}
