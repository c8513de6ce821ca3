// Lighting: every glowing tile, creature light and the miner's light painted over the level.
#include "Light.h"

#include <cstdio>

#include "Cells.h"
#include "FieldOfView.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "TimeSeams.h"

// The largest squared distance between two cells of the map.
static constexpr int MAX_SQUARED_DISTANCE =
    (MAP_WIDTH - 1) * (MAP_WIDTH - 1) + (MAP_HEIGHT - 1) * (MAP_HEIGHT - 1);

// fp_sqrt of a whole number of squared cells, looked up: the same values, without the bisection
// for every lit cell of every light. A light whose origin lies off the map reaches farther.
static fixedPoint cellDistance(int squaredDistance) {
    if (squaredDistance > MAX_SQUARED_DISTANCE) {
        return fp_sqrt((fixedPoint)squaredDistance * FIXED_ONE);
    }
    static fixedPoint table[MAX_SQUARED_DISTANCE + 1];
    static bool filled = false;
    if (!filled) {
        for (int k = 0; k <= MAX_SQUARED_DISTANCE; k++) {
            table[k] = fp_sqrt((fixedPoint)k * FIXED_ONE);
        }
        filled = true;
    }
    return table[squaredDistance];
}

// Light adds up in 32 bits and is kept within 16: several explosions at once would otherwise
// wrap into darkness.
static int16_t saturatedLight(int32_t value) {
    if (value > INT16_MAX) {
        return INT16_MAX;
    }
    if (value < INT16_MIN) {
        return INT16_MIN;
    }
    return (int16_t)value;
}

// For a radius above one cell and up to two, shadow casting looks at the first column of each
// octant only, whose two cells are the diagonal and the axis neighbour: a neighbour is marked
// when it is open, or when it blocks and the cast is not cautious or the origin is in view. Below
// a squared whole radius of 2 it marks nothing.
void getNeighbourFOVMask(charGrid grid, int16_t xLoc, int16_t yLoc, fixedPoint maxRadius,
                         uint32_t forbiddenTerrain, uint32_t forbiddenFlags, bool cautiousOnWalls) {
    if (maxRadius <= FIXED_ONE || maxRadius * maxRadius / ((int64_t)1 << 32) < 2) {
        return;
    }
    const bool originInView =
        coordinatesAreInMap(xLoc, yLoc) && (pmap[xLoc][yLoc].cellFlags & CELL_IN_VIEW);
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int x = xLoc + nbDirs[dir][0];
        const int y = yLoc + nbDirs[dir][1];
        if (!coordinatesAreInMap(x, y)) {
            continue;
        }
        const bool blocked =
            cellHasTerrainFlag(x, y, forbiddenTerrain) || (pmap[x][y].cellFlags & forbiddenFlags);
        if (!blocked || !cautiousOnWalls || originInView) {
            grid[x][y] = 1;
        }
    }
}

bool paintLight(const lightSource *theLight, int16_t x, int16_t y, bool isMinersLight,
                bool maintainShadows) {
    static charGrid mask;

    // Draws the radius, then the shared jitter and the red, green and blue jitters, in this
    // order: recordings depend on it.
    const int16_t radius = randClump(theLight->radiusRange);
    const fixedPoint radiusFixed = (fixedPoint)radius * FIXED_ONE / 100;
    const int radiusCells = (int)fp_round(radiusFixed);

    const color *tint = theLight->tint ? theLight->tint : &black;
    const int32_t shared = rand_range(0, tint->sharedJitter);
    const int32_t red = tint->red + rand_range(0, tint->redJitter) + shared;
    const int32_t green = tint->green + rand_range(0, tint->greenJitter) + shared;
    const int32_t blue = tint->blue + rand_range(0, tint->blueJitter) + shared;
    const int16_t components[3] = {saturatedLight(red), saturatedLight(green),
                                   saturatedLight(blue)};
    const bool dispelShadows =
        !maintainShadows && (int32_t)components[0] + components[1] + components[2] > 0;

    // The square is half-open: radiusCells to the left and up, radiusCells - 1 to the right and
    // down.
    const int minX = x - radiusCells < 0 ? 0 : x - radiusCells;
    const int maxX = x + radiusCells > MAP_WIDTH ? MAP_WIDTH : x + radiusCells;
    const int minY = y - radiusCells < 0 ? 0 : y - radiusCells;
    const int maxY = y + radiusCells > MAP_HEIGHT ? MAP_HEIGHT : y + radiusCells;
    for (int i = minX; i < maxX; i++) {
        for (int j = minY; j < maxY; j++) {
            mask[i][j] = 0;
        }
    }
    const uint32_t stopFlags =
        theLight->passesCreatures ? 0 : (uint32_t)(CELL_HAS_PLAYER | CELL_HAS_MONSTER);
    // The many small lights of a level (crystal, glyphs, embers) need no shadow casting.
    if (radiusFixed <= 2 * FIXED_ONE) {
        getNeighbourFOVMask(mask, x, y, radiusFixed, TERRAIN_BLOCKS_VISION, stopFlags,
                            !isMinersLight);
    } else {
        getFOVMask(mask, x, y, radiusFixed, TERRAIN_BLOCKS_VISION, stopFlags, !isMinersLight);
    }

    bool reachedView = false;
    for (int i = minX; i < maxX; i++) {
        for (int j = minY; j < maxY; j++) {
            if (!mask[i][j]) {
                continue;
            }
            const fixedPoint distance = cellDistance((i - x) * (i - x) + (j - y) * (j - y));
            const int16_t multiplier =
                (int16_t)(100 - (100 - theLight->fadePercent) * distance / radiusFixed);
            int16_t *light = tmap[i][j].currentLight;
            for (int k = 0; k < 3; k++) {
                light[k] = saturatedLight(light[k] + (int32_t)components[k] * multiplier / 100);
            }
            if (dispelShadows) {
                pmap[i][j].cellFlags &= ~CELL_DARK;
            }
            if (pmap[i][j].cellFlags &
                (CELL_VISIBLE | CELL_IN_VIEW | CELL_CLAIRVOYANT | CELL_TELEPATHIC)) {
                reachedView = true;
            }
        }
    }

    if (coordinatesAreInMap(x, y)) {
        int16_t *light = tmap[x][y].currentLight;
        for (int k = 0; k < 3; k++) {
            light[k] = saturatedLight(light[k] + components[k]);
        }
        if (dispelShadows) {
            pmap[x][y].cellFlags &= ~CELL_DARK;
        }
    }
    return reachedView;
}

// The lights a creature carries: its kind's, its mutation's, its fire's, and the mark of a
// revealed creature.
static void paintCreatureLights(const creature *monst) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    if (monst->typeData.light) {
        paintLight(&lightCatalog[monst->typeData.light], x, y, false, false);
    }
    if (monst->mutationId >= 0 && monst->mutationId < NUMBER_MUTATIONS &&
        mutationCatalog[monst->mutationId].light) {
        paintLight(&lightCatalog[mutationCatalog[monst->mutationId].light], x, y, false, false);
    }
    if (monst->status[STATUS_BURNING] &&
        !(monst->typeData.behaviorFlags & BEHAVIOR_BURNS_UNCEASINGLY)) {
        paintLight(&lightCatalog[BURNING_CREATURE_LIGHT], x, y, false, false);
    }
    if (monsterRevealed(monst)) {
        paintLight(&lightCatalog[TELEPATHY_LIGHT], x, y, false, true);
    }
}

// Paints in this order, each source drawing its radius and colour: glowing terrain by cell and
// layer, the player's own lights, every monster in list order, revealed dormant monsters, and
// last the miner's light. Recordings depend on it.
void updateLighting() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            lightCell &cell = tmap[x][y];
            for (int k = 0; k < 3; k++) {
                cell.previousLight[k] = cell.currentLight[k];
                cell.currentLight[k] = 0;
            }
            pmap[x][y].cellFlags |= CELL_DARK;
        }
    }

    const tileTraits *traits = tileTraitsTable();
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                const int16_t glow = traits[pmap[x][y].terrainLayers[layer]].glowLightId;
                if (glow) {
                    paintLight(&lightCatalog[glow], (int16_t)x, (int16_t)y, false, false);
                }
            }
        }
    }

    paintCreatureLights(&player);
    if (monsters != nullptr) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            paintCreatureLights(nextCreature(&it));
        }
    }
    if (dormantMonsters != nullptr) {
        for (creatureIterator it = iterateCreatures(dormantMonsters); hasNextCreature(it);) {
            const creature *monst = nextCreature(&it);
            if (monsterRevealed(monst)) {
                paintLight(&lightCatalog[TELEPATHY_LIGHT], monst->location.x, monst->location.y,
                           false, true);
            }
        }
    }

    // The display detail sees every light but the miner's light.
    updateDisplayDetail();

    paintLight(&tavrin.minersLight, player.location.x, player.location.y, true, true);

    const position at = player.location;
    if (player.status[STATUS_INVISIBLE]) {
        player.typeData.glyphColor = &playerInvisibleColor;
    } else if (playerInDarkness()) {
        player.typeData.glyphColor = &playerInDarknessColor;
    } else if (coordinatesAreInMap(at.x, at.y) && (pmap[at.x][at.y].cellFlags & CELL_DARK)) {
        player.typeData.glyphColor = &playerInShadowColor;
    } else {
        player.typeData.glyphColor = &playerInLightColor;
    }
}

// All values are 16.16 fixed point; r counts hundredths of a cell.
void updateMinersLightRadius() {
    fixedPoint r = tavrin.minersLightRadius * 100;
    const int16_t factor = tavrin.lightRingFactor;
    if (factor < 0) {
        r = r / (1 - factor);
    } else {
        const fixedPoint least = (fixedPoint)(2 * factor + 2) * FIXED_ONE;
        r = r * factor > least ? r * factor : least;
    }

    fixedPoint fraction = FIXED_ONE;
    const int16_t darkened = player.status[STATUS_DARKENED];
    if (darkened) {
        // A darkness without a recorded start counts as fresh.
        const int16_t maximum = player.statusMax[STATUS_DARKENED] > darkened
                                    ? player.statusMax[STATUS_DARKENED]
                                    : darkened;
        fraction = FIXED_ONE - (fixedPoint)darkened * FIXED_ONE / maximum;
        fraction = fraction * fraction / FIXED_ONE * fraction / FIXED_ONE;
        if (fraction < FIXED_ONE / 20) {
            fraction = FIXED_ONE / 20;
        }
        r = r * fraction / FIXED_ONE;
    }

    if (r < 2 * FIXED_ONE) {
        r = 2 * FIXED_ONE;
    }
    if (tavrin.playerSubmerged && r > 3 * FIXED_ONE) {
        r = r / 2 > 3 * FIXED_ONE ? r / 2 : 3 * FIXED_ONE;
    }

    tavrin.minersLight.fadePercent = 35;
    if (factor >= 0) {
        const fixedPoint brightening = factor * 5 < 65 ? factor * 5 : 65;
        tavrin.minersLight.fadePercent += (int16_t)(brightening * fraction / FIXED_ONE);
    }
    const fixedPoint hundredths = r / FIXED_ONE > 30000 ? 30000 : r / FIXED_ONE;
    tavrin.minersLight.radiusRange.low = (int16_t)hundredths;
    tavrin.minersLight.radiusRange.high = (int16_t)hundredths;
}

void updateDisplayDetail() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int16_t *light = tmap[x][y].currentLight;
            if (light[0] < -10 && light[1] < -10 && light[2] < -10) {
                displayDetail[x][y] = 2;
            } else if (pmap[x][y].cellFlags & CELL_DARK) {
                displayDetail[x][y] = 0;
            } else {
                displayDetail[x][y] = 1;
            }
        }
    }
}

bool playerInDarkness() {
    const position at = player.location;
    if (!coordinatesAreInMap(at.x, at.y)) {
        return false;
    }
    const int16_t *light = tmap[at.x][at.y].currentLight;
    return light[0] + 10 < minersLightColor.red && light[1] + 10 < minersLightColor.green &&
           light[2] + 10 < minersLightColor.blue;
}

void recordOldLights() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < 3; k++) {
                tmap[x][y].previousLight[k] = tmap[x][y].currentLight[k];
            }
        }
    }
}

void backUpLighting(lightBuffer lights) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < 3; k++) {
                lights[x][y][k] = tmap[x][y].currentLight[k];
            }
        }
    }
}

void restoreLighting(lightBuffer lights) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < 3; k++) {
                tmap[x][y].currentLight[k] = lights[x][y][k];
            }
        }
    }
}

// The dump keeps the map size of its first use: 77 columns and 27 rows.
void logLights() {
    printf("    ");
    for (int i = 0; i < 98; i++) {
        printf("%i", i % 10);
    }
    printf("\n");
    for (int j = 0; j < 27; j++) {
        printf("%s%i: ", j < 10 ? " " : "", j);
        for (int i = 0; i < 77; i++) {
            const int16_t red = tmap[i][j].currentLight[0];
            if (red == 0) {
                printf(" ");
            } else if (red <= 9) {
                printf("0");
            } else {
                printf("%c", (char)('0' + red / 10 - 1));
            }
        }
        printf("\n");
    }
}
