// Short animations: rings of colour, flashing creatures and cells, texts fading in and out, and
// the fades of whole screens. All draw on the display stream and end early on input.
#include <cmath>
#include <cstring>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Platform.h"

static int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// The cells that qualify are gathered once, then each frame recolours those the growing ring has
// reached. Terrain or cell flags of 0 mean no condition. When nothing qualifies it returns at
// once, so an empty flash costs no waiting time.
void colorFlash(const color *theColor, uint32_t requiredTerrainFlags, uint32_t requiredCellFlags,
                int16_t frames, int16_t maxRadius, int16_t x, int16_t y) {
    struct candidate {
        int16_t x, y, distance;
    };
    // There is room for every map cell, so count cannot run past the end. Being static, the array
    // is shared by all calls and holds data only for the one in progress.
    static candidate cells[MAP_WIDTH * MAP_HEIGHT];
    int count = 0;
    const int radiusSquared = maxRadius * maxRadius;
    for (int i = x - maxRadius > 0 ? x - maxRadius : 0; i <= x + maxRadius && i < MAP_WIDTH; i++) {
        for (int j = y - maxRadius > 0 ? y - maxRadius : 0; j <= y + maxRadius && j < MAP_HEIGHT;
             j++) {
            const int squared = (i - x) * (i - x) + (j - y) * (j - y);
            if (squared > radiusSquared) {
                continue;
            }
            if (requiredTerrainFlags && !cellHasTerrainFlag(i, j, requiredTerrainFlags)) {
                continue;
            }
            if (requiredCellFlags && !(pmap[i][j].cellFlags & requiredCellFlags)) {
                continue;
            }
            // The distance is rounded down to whole cells: a squared distance of 8 gives 2.
            const int16_t distance =
                (int16_t)(fp_sqrt((fixedPoint)squared * FIXED_ONE) / FIXED_ONE);
            cells[count++] = candidate{(int16_t)i, (int16_t)j, distance};
        }
    }
    if (count == 0 || frames <= 0) {
        return;
    }
    displayStreamScope stream;
    // While fast-forwarding only the last, plain frame is drawn; input jumps to it.
    int k = tavrin.fastForwarding ? frames : 1;
    bool cutShort = tavrin.fastForwarding;
    for (;;) {
        // The ring grows in proportion to the frame number. It is raised to at least 1 because the
        // strength below divides by it: with maxRadius 10 and 20 frames, frame 1 would otherwise
        // give 0.
        int radius = maxRadius * k / frames;
        radius = radius < 1 ? 1 : radius;
        // Intensity is full until the last fifth of the frames and then drops to 0. With 20
        // frames, frame 16 still has 100, frame 18 has 50 and frame 20 has 0.
        int intensity = (frames - k) * 500 / frames;
        intensity = intensity > 100 ? 100 : intensity;
        for (int n = 0; n < count; n++) {
            const candidate &c = cells[n];
            if (c.distance <= radius) {
                // The colour is strongest at the ring's edge and weaker towards the centre. At
                // radius 10 and full intensity, distance 10 gives 120, distance 8 gives 100,
                // distance 3 gives 50 and the centre 20.
                const int strength =
                    (100 - (radius - c.distance - 2) * 100 / radius) * intensity / 100;
                hiliteCell(c.x, c.y, theColor, (int16_t)strength, false);
            }
        }
        if (k == frames) {
            // The last frame is held only when the animation ran its course; after input or while
            // fast-forwarding it returns without a further wait.
            if (!cutShort && !tavrin.fastForwarding) {
                pauseAnimation(50);
            }
            return;
        }
        if (tavrin.fastForwarding || pauseAnimation(50)) {
            k = frames;
            cutShort = true;
        } else {
            k++;
        }
    }
}

// The text is laid over one screen row and gives way to what was there before. The cells are
// remembered first, each frame is mixed from that memory rather than from the screen, and they are
// written back at the end, whether or not input cut the message short.
void flashMessage(const char *text, int16_t x, int16_t y, int16_t duration, const color *foreColor,
                  const color *backColor) {
    if (tavrin.fastForwarding || y < 0 || y >= SCREEN_HEIGHT) {
        return;
    }
    displayStreamScope stream;

    // The visible characters, without colour escapes, kept within the screen.
    char visible[SCREEN_WIDTH + 1];
    int length = 0;
    for (int i = 0; text[i] && length < SCREEN_WIDTH;) {
        // Escapes take up no screen cell, and their colour is dropped: the whole text is drawn in
        // foreColor.
        if (text[i] == COLOR_ESCAPE) {
            color ignored;
            i = decodeMessageColor(text, i, &ignored);
            continue;
        }
        visible[length++] = text[i++];
    }
    visible[length] = '\0';
    // A start too far to either side is shifted so that the text fits. A text of full width always
    // starts at 0.
    x = (int16_t)clampInt(x, 0, SCREEN_WIDTH - length);

    screenCell remembered[SCREEN_WIDTH];
    for (int i = 0; i < length; i++) {
        // This must happen before the first plot, which would overwrite the cells to be restored.
        remembered[i] = displayBuffer[x + i][y];
    }
    auto rememberedColors = [&](int i, color *fore, color *back) {
        colorFromComponents(fore, remembered[i].foreRgb);
        colorFromComponents(back, remembered[i].backRgb);
    };

    // No real shade is -1, so the first frame, whose shade is 0, is drawn.
    int lastShade = -1;
    // A duration of zero or less skips the loop, which also avoids dividing by it; the cells are
    // then just rewritten as they were.
    for (int t = 0; t < duration; t += 16) {
        const int p = 100 * t / duration;
        // Squaring makes the change slow at first and faster later, leaving time to read: half way
        // through, p is 50 and shade only 25. Several steps can share a shade, and those are not
        // redrawn.
        const int shade = p * p / 100;
        if (shade != lastShade) {
            lastShade = shade;
            for (int i = 0; i < length; i++) {
                color fore, back;
                rememberedColors(i, &fore, &back);
                applyColorAverage(&back, backColor, (int16_t)(100 - shade));
                displayGlyph glyph;
                // The glyphs change places where both are hidden. At p 70 the shade is 49 and the
                // text is 98 percent background; at p 71 the shade is 50 and the old glyph starts
                // fully in the background colour, then emerges.
                if (p * p < 5000) {
                    // Plain char may be signed, so without the cast a byte above 127 could be
                    // negative and miss the test for '?'.
                    const unsigned char byte = (unsigned char)visible[i];
                    glyph = byte > 127 ? (displayGlyph)'?' : (displayGlyph)byte;
                    fore = *foreColor;
                    applyColorAverage(&fore, &back, (int16_t)(2 * shade));
                } else {
                    glyph = remembered[i].glyph;
                    applyColorAverage(&fore, &back, (int16_t)(2 * (100 - shade)));
                }
                plotCharWithColor(glyph, (int16_t)(x + i), y, &fore, &back);
            }
        }
        if (pauseVarnok(16)) {
            break;
        }
    }
    // Needed even without input: p stays below 100 in the loop, so the last frame can still hold a
    // trace of backColor.
    for (int i = 0; i < length; i++) {
        color fore, back;
        rememberedColors(i, &fore, &back);
        plotCharWithColor(remembered[i].glyph, (int16_t)(x + i), y, &fore, &back);
    }
}

// The width is counted without escapes, so colour codes do not push the text off centre. A text
// wider than the screen gives a negative start, which flashMessage moves to 0.
void flashTemporaryAlert(const char *text, int16_t milliseconds) {
    flashMessage(text, (int16_t)((SCREEN_WIDTH - strLenWithoutEscapes(text)) / 2),
                 SCREEN_HEIGHT / 2, milliseconds, &teal, &black);
}

void flashForeground(const int16_t *xs, const int16_t *ys, const color *const *colors,
                     const int16_t *strengths, int16_t count, int16_t frames) {
    if (count <= 0) {
        return;
    }
    displayStreamScope stream;
    struct flashingCell {
        int16_t x = 0, y = 0;
        displayGlyph glyph = ' ';
        color fore, back;
        // Only the pointer is kept, so the caller's colour must stay alive until the animation
        // ends.
        const color *flashColor = nullptr;
        int16_t strength = 0;
    };
    std::vector<flashingCell> cells;
    for (int i = 0; i < count; i++) {
        if (!coordinatesAreInMap(xs[i], ys[i])) {
            continue;
        }
        flashingCell cell;
        cell.x = xs[i];
        cell.y = ys[i];
        cell.flashColor = colors[i];
        cell.strength = strengths[i];
        getCellAppearance(xs[i], ys[i], &cell.glyph, &cell.fore, &cell.back);
        // Baking once, before the first frame, fixes the colours, so only the flash itself changes
        // from frame to frame.
        bakeColor(&cell.fore);
        bakeColor(&cell.back);
        cells.push_back(cell);
    }
    // The flash starts at full strength and fades as k counts down: with 20 frames and strength
    // 100, k = 20 gives 100 percent, 10 gives 50 and 0 the plain cell. With frames at zero or
    // less, only the plain frame is drawn.
    for (int k = frames < 0 ? 0 : frames; k >= 0; k--) {
        for (const flashingCell &cell : cells) {
            // Each frame starts again from the stored foreground; mixing into the previous result
            // would pile the tint up.
            color fore = cell.fore;
            const int percent = frames > 0 ? k * cell.strength / frames : 0;
            applyColorAverage(&fore, cell.flashColor, (int16_t)percent);
            plotCharWithColor(cell.glyph, (int16_t)(cell.x + MAP_OFFSET_X),
                              (int16_t)(cell.y + MAP_OFFSET_Y), &fore, &cell.back);
        }
        if (k > 0 && pauseAnimation(16)) {
            k = 1; // the next frame is the last, plain one
        }
    }
}

void displayMonsterFlashes(bool flashingEnabled) {
    // Cleared before the early return, so a suppressed display does not stay pending. The marks on
    // the creatures themselves are left as they are in that case.
    tavrin.monsterFlashesPending = false;
    if (tavrin.suppressCombatText || tavrin.autopilotActive) {
        return;
    }
    displayStreamScope stream;
    constexpr int MAX_FLASHES = 100;
    int16_t xs[MAX_FLASHES], ys[MAX_FLASHES], strengths[MAX_FLASHES];
    const color *colors[MAX_FLASHES];
    int16_t count = 0;
    auto collect = [&](creature *monst) {
        if (!(monst->bookkeepingFlags & MARK_WILL_FLASH)) {
            return;
        }
        // The mark goes even when the creature is unseen, flashing is disabled or the list is
        // full, so such a flash is dropped and not shown later.
        monst->bookkeepingFlags &= ~MARK_WILL_FLASH;
        if (flashingEnabled && canSeeMonster(monst) && count < MAX_FLASHES) {
            xs[count] = monst->location.x;
            ys[count] = monst->location.y;
            colors[count] = &monst->flashTint;
            strengths[count] = monst->flashStrength;
            count++;
        }
    };
    // The player is collected first, so a full list cannot crowd out that flash.
    collect(&player);
    if (monsters) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            collect(nextCreature(&it));
        }
    }
    flashForeground(xs, ys, colors, strengths, count, 20);
}

void clearMonsterFlashes() {}

void flashCell(const color *theColor, int16_t frames, int16_t x, int16_t y) {
    for (int i = 0; i < frames; i++) {
        // With 4 frames the strengths are 100, 75, 50 and 25; the refresh after the loop supplies
        // the uncoloured end, also after input.
        colorBlendCell(x, y, theColor, (int16_t)(100 - i * 100 / frames));
        if (pauseAnimation(50)) {
            break;
        }
    }
    refreshDungeonCell(x, y);
}

// The three colour weights of a screen cell for a fade centred on (x, y): 1 at the centre,
// falling away in rippling rings. Only what is drawn depends on them, so floating point is
// fine here.
static void fadeWeights(int i, int j, int16_t x, int16_t y, double weights[3]) {
    const double a = (i - x) * 5.0 / 100;
    const double b = (j - y) * 2.5 / 34;
    const double m = (a * a + b * b) * (a * a + b * b);
    // n is 1 at the centre, where m is 0: 11 / 10 - 0.1. It is 0.5 at m = 1 and approaches 0 far
    // away.
    const double n = (m + 11) / ((m + 1) * 10) - 0.1;
    // The cosines and sines make the rings and differ per channel, so the colours ripple apart. At
    // the centre the first weight is 1, while the second is 0.7 because sin(0) is 0.
    weights[0] = n * (0.3 * std::cos(5 * a * a) * std::cos(5 * b * b) + 0.7);
    weights[1] = n * (0.3 * std::sin(5 * a * a) * std::cos(5 * b * b) + 0.7);
    weights[2] = n;
}

void funkyFade(const screenBuffer *screen, const color *startColor, const color *endColor,
               int16_t stepCount, int16_t x, int16_t y, bool invert) {
    if (stepCount <= 0) {
        return;
    }
    displayStreamScope stream;
    grid distances = allocGrid();
    fillGrid(distances, 0);
    if (coordinatesAreInMap(player.location.x, player.location.y)) {
        calculateDistances(distances, player.location.x, player.location.y, 0, nullptr, true, true);
    } else {
        // Off the map there is no source for distances, so every cell is set to UNREACHED, which
        // turns off the speed-up near the player below.
        fillGrid(distances, UNREACHED);
    }
    static double weights[SCREEN_WIDTH][SCREEN_HEIGHT][3];
    for (int i = 0; i < SCREEN_WIDTH; i++) {
        for (int j = 0; j < SCREEN_HEIGHT; j++) {
            // The weights do not depend on the frame, so the costly trigonometry is done once
            // before the animation.
            fadeWeights(i, j, x, y, weights[i][j]);
        }
    }
    // The newest message stays readable: its characters are drawn as they are.
    settleRecentMessages();
    const int messageWidth = strLenWithoutEscapes(displayedMessage[0]);

    // A forward fade runs from 0 to stepCount and ends fully faded. An inverted one runs from
    // stepCount - 1 down to 0, where the percentage is 0 and the stored screen appears unchanged.
    const int first = invert ? stepCount - 1 : 0;
    const int last = invert ? 0 : stepCount;
    const int direction = invert ? -1 : 1;
    for (int e = first;; e += direction) {
        color fade = *startColor;
        if (endColor) {
            applyColorAverage(&fade, endColor, (int16_t)(e * 100 / stepCount));
        }
        const double basePercent = 100.0 * e / stepCount;
        for (int i = 0; i < SCREEN_WIDTH; i++) {
            for (int j = 0; j < SCREEN_HEIGHT; j++) {
                const screenCell &cell = (*screen)[i][j];
                color fore, back;
                colorFromComponents(&fore, cell.foreRgb);
                colorFromComponents(&back, cell.backRgb);
                if (!(j == MESSAGE_LINES - 1 && i >= MAP_OFFSET_X &&
                      i < MAP_OFFSET_X + messageWidth)) {
                    double percent = basePercent;
                    const int mapX = i - MAP_OFFSET_X, mapY = j - MAP_OFFSET_Y;
                    if (!invert && coordinatesAreInMap(mapX, mapY) &&
                        distances[mapX][mapY] < UNREACHED) {
                        const int d = distances[mapX][mapY] < 100 ? distances[mapX][mapY] : 100;
                        // Cells near the player fade up to twice as fast: distance 0 doubles the
                        // percentage, 50 gives one and a half times, and 100 or more leaves it
                        // alone.
                        percent = percent * ((100 - d) / 100.0 + 1);
                    }
                    const double *w = weights[i][j];
                    const int16_t channels[3] = {fade.red, fade.green, fade.blue};
                    int16_t target[3];
                    for (int c = 0; c < 3; c++) {
                        // A weight of 1 multiplies progress by 11, so the centre is done long
                        // before the edges. At 10 percent, weight 1 gives 110 percent, capped at
                        // the full channel, while weight 0 gives a tenth of it.
                        const double scaled = channels[c] * (percent + percent * w[c] * 10) / 100;
                        target[c] = (int16_t)(scaled < channels[c] ? scaled : channels[c]);
                    }
                    const color targetColor = {
                        .red = target[0], .green = target[1], .blue = target[2]};
                    double weight = percent + percent * w[2] * 10;
                    weight = weight > 100 ? 100 : weight;
                    applyColorAverage(&fore, &targetColor, (int16_t)weight);
                    applyColorAverage(&back, &targetColor, (int16_t)weight);
                }
                plotCharWithColor(cell.glyph, (int16_t)i, (int16_t)j, &fore, &back);
            }
        }
        // The test comes after the drawing, so the final step is shown before the loop ends.
        if (e == last) {
            break;
        }
        if (pauseAnimation(16)) {
            // The key is taken from the console, and the fade jumps to its end.
            inputEvent event;
            nextKeyOrMouseEvent(&event, false, false);
            // The loop's own step then lands exactly on last, in either direction.
            e = last - direction;
        }
    }
    freeGrid(distances);
}

void irisFadeBetweenBuffers(const screenBuffer *fromScreen, const screenBuffer *toScreen, int16_t x,
                            int16_t y, int16_t frameCount, bool outsideIn) {
    if (frameCount <= 0) {
        return;
    }
    displayStreamScope stream;
    const int maxDx = x > SCREEN_WIDTH - x ? x : SCREEN_WIDTH - x;
    const int maxDy = y > SCREEN_HEIGHT - y ? y : SCREEN_HEIGHT - y;
    // This is the squared distance from the centre to the farthest corner, so the reach below runs
    // from 0 at the centre to at most 100.
    const int spread = maxDx * maxDx + maxDy * maxDy;
    static int16_t thresholds[SCREEN_WIDTH][SCREEN_HEIGHT];
    for (int i = 0; i < SCREEN_WIDTH; i++) {
        for (int j = 0; j < SCREEN_HEIGHT; j++) {
            const int reach = ((i - x) * (i - x) + (j - y) * (j - y)) * 100 / spread;
            // The threshold is how far a cell lags behind: 0 changes first, -100 last. Outside in,
            // the far corner has 0 and the centre -100; otherwise it is the other way round.
            thresholds[i][j] = (int16_t)(outsideIn ? reach - 100 : -reach);
        }
    }
    for (int k = 1; k <= frameCount; k++) {
        // The level climbs to 300, while a cell at -100 needs only 200 to finish, so the new
        // screen stands complete for about the last third. With 20 frames, frame 10 has level 150:
        // a cell at -100 is half changed, one at 0 is done.
        const int level = k * 10000 / frameCount * 3 / 100;
        for (int i = 0; i < SCREEN_WIDTH; i++) {
            for (int j = 0; j < SCREEN_HEIGHT; j++) {
                const int percent = clampInt(thresholds[i][j] + level, 0, 100);
                const screenCell &from = (*fromScreen)[i][j];
                const screenCell &to = (*toScreen)[i][j];
                color fore, back, toFore, toBack;
                colorFromComponents(&fore, from.foreRgb);
                colorFromComponents(&back, from.backRgb);
                colorFromComponents(&toFore, to.foreRgb);
                colorFromComponents(&toBack, to.backRgb);
                applyColorAverage(&fore, &toFore, (int16_t)percent);
                applyColorAverage(&back, &toBack, (int16_t)percent);
                // Colours blend but glyphs cannot, so the glyph switches at the half-way point.
                plotCharWithColor(percent < 50 ? from.glyph : to.glyph, (int16_t)i, (int16_t)j,
                                  &fore, &back);
            }
        }
        if (k < frameCount && pauseAnimation(16)) {
            k = frameCount - 1; // the next frame shows the new screen whole
        }
    }
}
