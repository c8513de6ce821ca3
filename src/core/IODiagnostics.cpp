// Views for the developer that paint analysis data over the map (machines, loops and chokepoints,
// the choke map, waypoints, any distance grid), and a few small drawing helpers without a caller
// in play. Only the machine view is reachable, on the wizard's '~'.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "Architect.h"
#include "Cells.h"
#include "Dijkstra.h"
#include "IO.h"
#include "IODiagnostics.h"
#include "Light.h"
#include "Math.h"
#include "Time.h"

// How many machines get a colour of their own; higher numbers share them.
constexpr int MACHINE_COLOR_COUNT = 50;

// A map cell's own appearance, tinted in its background, drawn with the glyph given (0: its own).
static void plotTintedCell(int16_t x, int16_t y, const color *tint, int16_t percent,
                           displayGlyph glyph) {
    displayGlyph cellGlyph = ' ';
    color fore, back;
    getCellAppearance(x, y, &cellGlyph, &fore, &back);
    applyColorAugment(&back, tint, percent);
    plotCharWithColor(glyph ? glyph : cellGlyph, (int16_t)(x + MAP_OFFSET_X),
                      (int16_t)(y + MAP_OFFSET_Y), &fore, &back);
}

// The character that names a machine on the map: 0-9, a-z, then A-Z; '*' beyond what those
// can name.
static displayGlyph machineGlyph(int number) {
    // The ranges follow on without gaps: 9 gives '9', 10 gives 'a', 35 gives 'z', 36 gives 'A', 61
    // gives 'Z', and 62 is the first to give '*'.
    if (number < 10) {
        return (displayGlyph)('0' + number);
    }
    if (number < 36) {
        return (displayGlyph)('a' + number - 10);
    }
    if (number < 62) {
        return (displayGlyph)('A' + number - 36);
    }
    return '*';
}

// The colours are rolled anew on each call, so a machine does not keep its colour from one viewing
// to the next; its glyph stays the same. The scope comes before the rolls so that they are taken
// from the display stream.
void displayMachines() {
    displayStreamScope displayStream;
    color machineColors[MACHINE_COLOR_COUNT];
    for (color &c : machineColors) {
        c.red = (int16_t)rand_range(0, 100);
        c.green = (int16_t)rand_range(0, 100);
        c.blue = (int16_t)rand_range(0, 100);
    }
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            // Zero marks a cell that belongs to no machine, so such cells keep what is on the
            // screen.
            const uint16_t number = pmap[x][y].machineId;
            if (number != 0) {
                // Machines 1 and 51 share colour entry 1, but their glyphs '1' and 'P' still tell
                // them apart. From 62 on the glyph is '*' too, so only the colour separates those.
                plotTintedCell(x, y, &machineColors[number % MACHINE_COLOR_COUNT], 50,
                               machineGlyph(number));
            }
        }
    }
    // The order matters: displayLevel paints over the tints, so it has to come after the player
    // has had time to look.
    displayMoreSign();
    displayLevel();
}

void displayChokeMap() {
    if (!chokeMap) {
        return;
    }
    displayStreamScope displayStream;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const int16_t value = chokeMap[x][y];
            // The cut-off keeps the red tint below from fading to nothing or going negative: 0
            // gives 100 percent, 80 gives 50, and 159 gives 100 - 99 = 1.
            if (value > 159) {
                continue;
            }
            // An entrance site gets a flat teal whatever its value, but only when that value has
            // passed the cut-off above.
            if (pmap[x][y].cellFlags & CELL_ENTRANCE_SITE) {
                plotTintedCell(x, y, &teal, 50, 0);
            } else {
                plotTintedCell(x, y, &red, (int16_t)(100 - value * 100 / 160), 0);
            }
        }
    }
    displayMoreSign();
    displayLevel();
}

// The appearance is fetched and plotted here rather than through plotTintedCell, because a cell
// can carry both flags and then needs two tints in one drawing: yellow first, teal over it. Unlike
// displayMachines, this does not call displayLevel at the end.
void displayLoops() {
    displayStreamScope displayStream;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const uint32_t flags = pmap[x][y].cellFlags;
            if (!(flags & (CELL_ON_LOOP | CELL_CHOKEPOINT))) {
                continue;
            }
            displayGlyph glyph = ' ';
            color fore, back;
            getCellAppearance(x, y, &glyph, &fore, &back);
            if (flags & CELL_ON_LOOP) {
                applyColorAugment(&back, &yellow, 50);
            }
            if (flags & CELL_CHOKEPOINT) {
                applyColorAugment(&back, &teal, 50);
            }
            plotCharWithColor(glyph, (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y),
                              &fore, &back);
        }
    }
    waitForAcknowledgment();
}

void displayWaypoints() {
    displayStreamScope displayStream;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            // The search starts from UNREACHED, so a cell stays unlit when there are no waypoints
            // or none of their maps reaches it. A waypoint whose map is null is passed over.
            int16_t nearest = UNREACHED;
            for (int16_t i = 0; i < tavrin.waypointCount; i++) {
                const grid map = waypointDistanceMap(i);
                if (map) {
                    nearest = std::min(nearest, map[x][y]);
                }
            }
            if (nearest <= 9) {
                // Strength falls by 15 for each step away: 100 on the waypoint, 85 at distance 1,
                // 10 at distance 6. From 7 on the product exceeds 100 and std::max holds the
                // result at 0.
                const int16_t strength =
                    nearest < 0 ? 100 : (int16_t)std::max(0, 100 - 15 * nearest);
                hiliteCell(x, y, &white, strength, true);
            }
        }
    }
    temporaryMessage("Waypoints:", MSG_ACKNOWLEDGE);
}

// Red at 0 through yellow, green (120), cyan and blue (240) to violet at 300.
static color heatColor(int h) {
    // The clamp is needed because displayGrid also draws cells it left out of its scale, whose
    // values can lie outside 0 to 300. Within each band of 60 one channel stays at 100 while
    // another moves: 30 gives red 100 and green 50, and 270 gives red 50 and blue 100.
    h = std::clamp(h, 0, 300);
    color c;
    if (h < 60) {
        c.red = 100;
        c.green = (int16_t)(h * 100 / 60);
    } else if (h < 120) {
        c.red = (int16_t)((120 - h) * 100 / 60);
        c.green = 100;
    } else if (h < 180) {
        c.green = 100;
        c.blue = (int16_t)((h - 120) * 100 / 60);
    } else if (h < 240) {
        c.green = (int16_t)((240 - h) * 100 / 60);
        c.blue = 100;
    } else {
        c.red = (int16_t)((h - 240) * 100 / 60);
        c.blue = 100;
    }
    return c;
}

void displayGrid(grid map) {
    // The safety map is brought up to date only on request, so a stale one is recomputed before it
    // is read.
    if (map == safetyMap && !tavrin.safetyMapUpdatedThisTurn) {
        updateSafetyMap();
    }
    displayStreamScope displayStream;
    constexpr uint32_t unscaled = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD |
                                  TERRAIN_FALLS_THROUGH | TERRAIN_LAVA | TERRAIN_DEEP_WATER |
                                  TERRAIN_TRAP;
    // The corner cell's value is taken to mean "nothing here": cells that hold the same value are
    // neither measured nor drawn.
    const int16_t background = map[0][0];
    int lowest = INT16_MAX;
    int highest = INT16_MIN;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            const int16_t value = map[x][y];
            // The player's own cell and hazardous terrain are kept out of the scale, so that
            // extreme values there do not squeeze the other cells into a few colours. The drawing
            // loop below skips fewer cells, so some of these still appear, at the nearest end of
            // the scale.
            if (value == background || (x == player.location.x && y == player.location.y) ||
                cellHasTerrainFlag(x, y, unscaled)) {
                continue;
            }
            lowest = std::min<int>(lowest, value);
            highest = std::max<int>(highest, value);
        }
    }
    // At least 1, so that a grid with a single value does not divide by zero. It also covers the
    // case where no cell was measured and highest is still below lowest.
    const int range = std::max(1, highest - lowest);
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (map[x][y] == background ||
                cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_LAVA)) {
                continue;
            }
            displayGlyph glyph = ' ';
            color fore, back;
            getCellAppearance(x, y, &glyph, &fore, &back);
            // With lowest 10 and highest 40, a value of 25 becomes 15 * 300 / 30 = 150, which
            // heatColor turns into green 100 and blue 50.
            back = heatColor((map[x][y] - lowest) * 300 / range);
            plotCharWithColor(glyph, (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y),
                              &fore, &back);
        }
    }
}

void dumpLevelToScreen() {
    displayStreamScope displayStream;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            mapCell &cell = pmap[x][y];
            if (cell.terrainLayers[LAYER_DUNGEON] == TILE_GRANITE &&
                !(cell.cellFlags & CELL_DISCOVERED)) {
                plotCharWithColor(' ', (int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y),
                                  &black, &black);
                continue;
            }
            // The flags are changed only for the one refresh and put back at once; without that
            // the whole level would count as discovered and visible from then on.
            const uint32_t savedFlags = cell.cellFlags;
            cell.cellFlags |= CELL_DISCOVERED | CELL_VISIBLE;
            // Unlike the flags, the light is not saved. It has to be set before the refresh, and
            // the noteLitSquare call after the loops gets it worked out again.
            for (int16_t &channel : tmap[x][y].currentLight) {
                channel = 100;
            }
            refreshDungeonCell(x, y);
            cell.cellFlags = savedFlags;
        }
    }
    noteLitSquare(0, MAP_WIDTH, 0, MAP_HEIGHT); // the next lighting pass looks at every cell
}

void hiliteCharGrid(const charGrid marked, const color *hiliteColor, int16_t strength) {
    displayStreamScope displayStream;
    // A copy is baked, so the caller's colour stays unchanged, and it is baked once before the
    // loops, so all marked cells get the same colour.
    color baked = hiliteColor ? *hiliteColor : yellow;
    bakeColor(&baked);
    if (strength == 0) {
        strength = 75;
    }
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (marked[x][y]) {
                highlightScreenCell((int16_t)(x + MAP_OFFSET_X), (int16_t)(y + MAP_OFFSET_Y),
                                    &baked, strength);
            }
        }
    }
}

void colorOverDungeon(const color *fillColor) {
    // These loops run in screen coordinates, with the map offset already in the bounds, so nothing
    // is added when plotting.
    for (int16_t x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
        for (int16_t y = MAP_OFFSET_Y; y < MAP_OFFSET_Y + MAP_HEIGHT; y++) {
            plotCharWithColor(' ', x, y, fillColor, fillColor);
        }
    }
}

void benchmark() {
    static const color sparkle = {.red = 10,
                                  .green = 0,
                                  .blue = 20,
                                  .redJitter = 60,
                                  .greenJitter = 40,
                                  .blueJitter = 100,
                                  .sharedJitter = 30,
                                  .dances = true};
    const time_t start = time(nullptr);
    for (int pass = 0; pass < 500; pass++) {
        for (int16_t x = 0; x < SCREEN_WIDTH; x++) {
            for (int16_t y = 0; y < SCREEN_HEIGHT; y++) {
                plotCharWithColor((displayGlyph)rand_range(33, 126), x, y, &sparkle, &sparkle);
            }
        }
        // The pause is part of the time measured, and its result is ignored, so input does not end
        // the run early.
        pauseVarnok(1);
    }
    // time() counts whole seconds, so a run shorter than that can print 0.
    printf("\n\nBenchmark took a total of %lu seconds.", (unsigned long)(time(nullptr) - start));
}

void blendAppearances(const color *fromFore, const color *fromBack, displayGlyph fromGlyph,
                      const color *toFore, const color *toBack, displayGlyph toGlyph,
                      color *outFore, color *outBack, displayGlyph *outGlyph, int16_t percent) {
    *outBack = *fromBack;
    // The background is finished first because the foreground below fades into it and out of it.
    applyColorAverage(outBack, toBack, percent);
    const bool sameGlyph = fromGlyph == toGlyph;
    if (percent < 50) {
        *outGlyph = fromGlyph;
        *outFore = *fromFore;
        // With different glyphs the old one sinks into the background at double speed, 98 percent
        // gone at 49, so the swap at 50 is hardly seen. With the same glyph the foreground simply
        // moves towards its new colour.
        applyColorAverage(outFore, sameGlyph ? toFore : outBack,
                          sameGlyph ? percent : (int16_t)(2 * percent));
    } else {
        *outGlyph = toGlyph;
        if (sameGlyph) {
            *outFore = *fromFore;
            applyColorAverage(outFore, toFore, percent);
        } else {
            *outFore = *outBack;
            // The new glyph starts in the background's colour at 50 and comes out of it: half way
            // at 75, complete at 100.
            applyColorAverage(outFore, toFore, (int16_t)(2 * percent - 100));
        }
    }
}

void reversePath(position path[], int16_t steps) {
    // A negative count becomes 0, which makes the range empty and leaves the path as it is.
    std::reverse(path, path + std::max<int16_t>(steps, 0));
}

void considerCautiousMode() {}
