// Flares: short-lived lights collected during a turn and played at its end as shrinking,
// fading light over the real lighting.
#include <cstdlib>

#include "Cells.h"
#include "IO.h"
#include "Light.h"
#include "Time.h"

static constexpr int16_t FLARE_CAPACITY_STEP = 10;
static constexpr int32_t FLARE_FULL_STRENGTH = 100000;

flare *newFlare(const lightSource *light, int16_t x, int16_t y, int16_t changePerFrame,
                int16_t limit) {
    flare *theFlare = new flare{};
    theFlare->light = light;
    theFlare->x = x;
    theFlare->y = y;
    theFlare->changePerFrame = changePerFrame ? changePerFrame : 1;
    theFlare->limit = limit;
    theFlare->coeff = FLARE_FULL_STRENGTH;
    theFlare->turnNumber = tavrin.totalTurnCount;
    return theFlare;
}

// The array grows with realloc, 10 slots at a time; the game's release frees it with free.
void createFlare(int16_t x, int16_t y, int16_t lightIndex) {
    if (tavrin.flareCount >= tavrin.flareCapacity) {
        const int16_t capacity = (int16_t)(tavrin.flareCapacity + FLARE_CAPACITY_STEP);
        flare **grown = (flare **)realloc(tavrin.flares, sizeof(flare *) * capacity);
        if (grown == nullptr) {
            return;
        }
        tavrin.flares = grown;
        tavrin.flareCapacity = capacity;
    }
    flare *theFlare = new flare{};
    theFlare->light = &lightCatalog[lightIndex];
    theFlare->x = x;
    theFlare->y = y;
    theFlare->changePerFrame = -15;
    theFlare->limit = 0;
    theFlare->coeff = FLARE_FULL_STRENGTH;
    theFlare->turnNumber = tavrin.totalTurnCount;
    tavrin.flares[tavrin.flareCount++] = theFlare;
}

// A flare made two or more turns ago has ended.
bool flareIsActive(const flare *theFlare) {
    const bool recent =
        theFlare->turnNumber == 0 || theFlare->turnNumber >= tavrin.totalTurnCount - 1;
    if (!recent) {
        return false;
    }
    const int32_t strength = theFlare->coeff / 1000;
    return theFlare->changePerFrame > 0 ? strength <= theFlare->limit : strength >= theFlare->limit;
}

bool updateFlare(flare *theFlare) {
    if (!flareIsActive(theFlare)) {
        return false;
    }
    theFlare->coeff += theFlare->changePerFrame * 100;
    theFlare->changePerFrame = (int16_t)(theFlare->changePerFrame * 12 / 10);
    return flareIsActive(theFlare);
}

bool drawFlareFrame(flare *theFlare) {
    cellSquare painted;
    return drawFlareFrame(theFlare, &painted);
}

bool drawFlareFrame(flare *theFlare, cellSquare *painted) {
    if (!flareIsActive(theFlare)) {
        return false;
    }
    lightSource scaled = *theFlare->light;
    color tint = scaled.tint ? *scaled.tint : black;
    scaled.radiusRange.low =
        (int16_t)((int64_t)scaled.radiusRange.low * theFlare->coeff / FLARE_FULL_STRENGTH);
    scaled.radiusRange.high =
        (int16_t)((int64_t)scaled.radiusRange.high * theFlare->coeff / FLARE_FULL_STRENGTH);
    applyColorScalar(&tint, (int16_t)(theFlare->coeff / 1000));
    scaled.tint = &tint;
    return paintLight(&scaled, theFlare->x, theFlare->y, false, true, painted);
}

bool lightFramesUpdateWhereLit = true;

// Every frame draws the same lights whether it pauses or not, so the draws of an animation do
// not depend on input or on fast-forwarding.
//
// Each frame ends with the real light back and the previous light set to the frame's light, so
// after the first frame every cell that no flare lit in the frame before or in this one has the
// real light as its current and its previous light. The display of such a cell only carries its
// visibility over, and redraws nothing: a frame is brought up to date only where the flares of
// either frame shone, unless a cell's clairvoyance or telepathy changed this turn (every display
// redraws such a cell).
void animateFlares(flare **flares, int16_t count) {
    static lightBuffer realLight;
    backUpLighting(realLight);
    bool skipPauses = tavrin.colorEffectsDisabled || tavrin.fastForwarding;

    bool follows = false;
    cellSquare lastLit;
    fieldOfViewChanges changes;
    bool anyActive;
    do {
        anyActive = false;
        bool anyVisible = false;
        cellSquare lit;
        for (int i = 0; i < count; i++) {
            if (flares[i] == nullptr) {
                continue;
            }
            if (updateFlare(flares[i])) {
                if (drawFlareFrame(flares[i], &lit)) {
                    anyVisible = true;
                }
                anyActive = true;
            } else {
                delete flares[i];
                flares[i] = nullptr;
            }
        }
        const cellSquare reached = follows ? lit.joined(lastLit) : WHOLE_MAP;
        if (follows) {
            updateFieldOfViewDisplayOfFrame(reached, &changes);
        } else {
            demoteVisibility();
            changes = {};
            updateFieldOfViewDisplay(WHOLE_MAP, false, true, &changes);
        }
        if (!skipPauses && (anyVisible || tavrin.omniscientView) && anyActive &&
            pauseAnimation(10)) {
            skipPauses = true;
        }
        recordOldLights(reached);
        restoreLighting(realLight, reached);
        follows = lightFramesUpdateWhereLit && !changes.sensesChanging;
        lastLit = lit;
    } while (anyActive);
    updateFieldOfViewDisplay(false, true);
}

void deleteAllFlares() {
    for (int i = 0; i < tavrin.flareCount; i++) {
        delete tavrin.flares[i];
        tavrin.flares[i] = nullptr;
    }
    tavrin.flareCount = 0;
}
