// Colour approximation for terminals: the 256-colour cube and the choice among 16 colours by
// perceptual (CIE L*a*b*) distance. Single-precision floats throughout: this is display only.
#include <cmath>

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

void rgbToCubeColor(termColor in, cubeColor *out) {
    float v[3] = {6.3f * in.red + 0.6f, 6.3f * in.green + 0.6f, 6.3f * in.blue + 0.6f};
    // A component strictly below both others is lowered to raise the saturation; a smallest
    // value shared by two components is left alone.
    for (int i = 0; i < 3; i++) {
        const float a = v[(i + 1) % 3];
        const float b = v[(i + 2) % 3];
        if (v[i] < a && v[i] < b) {
            v[i] -= 0.2f * ((a > b ? a : b) - v[i]);
            break;
        }
    }
    int level[3];
    for (int i = 0; i < 3; i++) {
        level[i] = (int)v[i]; // truncates toward zero
        level[i] = level[i] < 0 ? 0 : (level[i] > 5 ? 5 : level[i]);
    }
    out->red = level[0];
    out->green = level[1];
    out->blue = level[2];
    out->index = 16 + 36 * level[0] + 6 * level[1] + level[2];
}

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

basicColorPair choose16ColorPair(termColor fore, termColor back) {
    ensurePalette();
    const labColor foreLab = xyzToLab(srgbToXyz(fore));
    const labColor backLab = xyzToLab(srgbToXyz(back));
    const float contrast = labDistance(foreLab, backLab);

    paletteMatch bestBack, secondBack;
    nearestPaletteColors(backLab, 8, &bestBack, &secondBack);
    if (contrast <= 4.6f) {
        // Too little contrast to show: the character disappears into its background.
        return {bestBack.index, bestBack.index};
    }
    paletteMatch bestFore, secondFore;
    nearestPaletteColors(foreLab, 16, &bestFore, &secondFore);
    if (bestFore.index != bestBack.index) {
        return {bestFore.index, bestBack.index};
    }
    if (secondFore.distance + bestBack.distance <= bestFore.distance + secondBack.distance) {
        return {secondFore.index, bestBack.index};
    }
    return {bestFore.index, secondBack.index};
}
