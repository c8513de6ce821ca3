// Colour approximation for terminals: the nearest entry of the 256-colour palette and the choice
// among 16 colours, both by perceptual (CIE L*a*b*) distance. Single-precision floats throughout:
// this is display only.
#include <cmath>
#include <vector>

#include "Term_local.h"

// The colours assumed for the basic terminal colours, in curses colour order; 8 to 15 are shown
// as 0 to 7 in bold.
// clang-format off
const termColor palette[16] = {
    {0, 0, 0},            // 0 black
    {0.3f, 0, 0},         // 1 red
    {0, 0.3f, 0},         // 2 green
    {0.3f, 0.24f, 0.1f},  // 3 yellow
    {0, 0, 0.3f},         // 4 blue
    {0.4f, 0, 0.3f},      // 5 magenta
    {0, 0.3f, 0.3f},      // 6 cyan
    {0.5f, 0.5f, 0.5f},   // 7 white
    {0.3f, 0.3f, 0.3f},   // 8 bold black
    {0.9f, 0, 0},         // 9 bold red
    {0, 0.9f, 0},         // 10 bold green
    {0.9f, 0.9f, 0},      // 11 bold yellow
    {0.5f, 0.3f, 0.9f},   // 12 bold blue
    {0.9f, 0.5f, 0.9f},   // 13 bold magenta
    {0, 0.9f, 0.9f},      // 14 bold cyan
    {0.9f, 0.9f, 0.9f},   // 15 bold white
};
// clang-format on

xyzColor whitePoint;
xyzColor ciePalette[16];
labColor labPalette[16];

static float linearize(float c) {
    return c <= 0.04045f ? c / 12.92f : powf((c + 0.055f) / 1.055f, 2.4f);
}

xyzColor srgbToXyz(termColor in) {
    const float r = linearize(in.red);
    const float g = linearize(in.green);
    const float b = linearize(in.blue);
    return {.X = 0.4124f * r + 0.3576f * g + 0.1805f * b,
            .Y = 0.2126f * r + 0.7152f * g + 0.0722f * b,
            .Z = 0.0193f * r + 0.1192f * g + 0.9505f * b};
}

float cubeRoot(float t) {
    return cbrtf(t);
}

static float labCurve(float t) {
    return t > 0.008856451679035631f ? cubeRoot(t) : 7.787037037037037f * t + 0.13793103448275862f;
}

// The palette is computed when the terminal starts; code that runs before (tests, the
// benchmarks) gets it computed on first use.
static void ensurePalette() {
    if (whitePoint.Y == 0) {
        termComputePalette();
    }
}

labColor xyzToLab(xyzColor in) {
    ensurePalette();
    const float fx = labCurve(in.X / whitePoint.X);
    const float fy = labCurve(in.Y / whitePoint.Y);
    const float fz = labCurve(in.Z / whitePoint.Z);
    return {.L = 116 * fy - 16, .a = 500 * (fx - fy), .b = 200 * (fy - fz)};
}

float labDistance(labColor a, labColor b) {
    const float dL = a.L - b.L;
    const float da = a.a - b.a;
    const float db = a.b - b.b;
    return sqrtf(dL * dL + da * da + db * db);
}

void termComputePalette() {
    whitePoint = srgbToXyz({1, 1, 1});
    for (int i = 0; i < 16; i++) {
        ciePalette[i] = srgbToXyz(palette[i]);
        labPalette[i] = xyzToLab(ciePalette[i]);
    }
}

namespace {

struct paletteMatch {
    int index = 0;
    float distance = 100000000;
};

// The nearest and second nearest of the first `count` palette colours, walked in index order:
// a strictly smaller distance replaces the best (which becomes the second), a distance strictly
// smaller than only the second replaces the second.
void nearestPaletteColors(labColor target, int count, paletteMatch *best, paletteMatch *second) {
    *best = {};
    *second = {};
    for (int i = 0; i < count; i++) {
        const float distance = labDistance(target, labPalette[i]);
        if (distance < best->distance) {
            *second = *best;
            *best = {i, distance};
        } else if (distance < second->distance) {
            *second = {i, distance};
        }
    }
}

} // namespace

// A colour, or the bright form of a colour of the six hues (red to cyan), which many terminals
// show nearly as the colour itself (bold yellow on yellow). Black, grey and white have no hue.
static bool sameHue(int fore, int back) {
    return fore == back || (back >= 1 && back <= 6 && fore == back + 8);
}

basicColorPair choose16ColorPair(termColor fore, termColor back) {
    ensurePalette();
    const labColor foreLab = xyzToLab(srgbToXyz(fore));
    const labColor backLab = xyzToLab(srgbToXyz(back));
    const float contrast = labDistance(foreLab, backLab);

    paletteMatch bestBack, secondBack;
    nearestPaletteColors(backLab, 8, &bestBack, &secondBack);
    if (contrast <= TERM_INVISIBLE_CONTRAST) {
        // Too little contrast to show: the character disappears into its background.
        return {bestBack.index, bestBack.index};
    }
    paletteMatch bestFore, secondFore;
    nearestPaletteColors(foreLab, 16, &bestFore, &secondFore);
    if (!sameHue(bestFore.index, bestBack.index)) {
        return {bestFore.index, bestBack.index};
    }
    // The nearest foreground would vanish into the background. Of the background's bright form
    // only the glyph gives way: the nearest foreground of another hue. Of the background's very
    // colour, that on the background or the nearest foreground on the second background,
    // whichever strays less from the colours asked for.
    paletteMatch otherFore;
    for (int i = 0; i < 16; i++) {
        const float distance = labDistance(foreLab, labPalette[i]);
        if (!sameHue(i, bestBack.index) && distance < otherFore.distance) {
            otherFore = {i, distance};
        }
    }
    if (bestFore.index != bestBack.index ||
        otherFore.distance + bestBack.distance <= bestFore.distance + secondBack.distance) {
        return {otherFore.index, bestBack.index};
    }
    return {bestFore.index, secondBack.index};
}

namespace {

constexpr int CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};

// The L*a*b* values of the palette entries 16..255, computed on first use.
const labColor *labOf256Palette() {
    static std::vector<labColor> entries;
    if (entries.empty()) {
        for (int entry = 16; entry < 256; entry++) {
            entries.push_back(labOf(color256(entry)));
        }
    }
    return entries.data();
}

int nearest256Entry(termColor in) {
    const labColor target = labOf(in);
    const labColor *entries = labOf256Palette();
    int best = 16;
    float bestDistance = 100000000;
    for (int entry = 16; entry < 256; entry++) {
        const float distance = labDistance(target, entries[entry - 16]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry;
        }
    }
    return best;
}

// The game's colours are whole percentages: the nearest entries of those met lately are kept in a
// small table, one slot per hash of the colour, each slot holding the colour's number and its
// entry (0 where empty, as no colour's entry is below 16).
constexpr int PERCENTS = 101;
constexpr int KNOWN_SLOT_BITS = 13;

int percentOf(float c) {
    const float scaled = c * 100;
    const int percent = (int)lroundf(scaled);
    return percent >= 0 && percent < PERCENTS && fabsf(scaled - (float)percent) < 0.001f ? percent
                                                                                         : -1;
}

} // namespace

termColor color256(int entry) {
    if (entry >= 232) {
        const float grey = (float)(8 + 10 * (entry - 232)) / 255;
        return {grey, grey, grey};
    }
    const int cube = entry - 16;
    return {(float)CUBE_LEVELS[cube / 36] / 255, (float)CUBE_LEVELS[cube / 6 % 6] / 255,
            (float)CUBE_LEVELS[cube % 6] / 255};
}

int rgbTo256Color(termColor in) {
    const int red = percentOf(in.red);
    const int green = percentOf(in.green);
    const int blue = percentOf(in.blue);
    if (red < 0 || green < 0 || blue < 0) {
        return nearest256Entry(in);
    }
    static uint32_t known[1 << KNOWN_SLOT_BITS];
    const uint32_t number =
        ((uint32_t)red * PERCENTS + (uint32_t)green) * PERCENTS + (uint32_t)blue;
    uint32_t &slot = known[(number * 2654435761u) >> (32 - KNOWN_SLOT_BITS)];
    if ((slot & 0xff) == 0 || slot >> 8 != number) {
        slot = number << 8 | (uint32_t)nearest256Entry(in);
    }
    return (int)(slot & 0xff);
}

labColor labOf(termColor c) {
    return xyzToLab(srgbToXyz(c));
}

labColor labOf256(int entry) {
    return labOf256Palette()[entry - 16];
}
