// Zapping: a bolt's flight from its origin along its path with its trail of light, turned by
// creatures and reflecting walls, acting on each creature it meets and where it ends.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "PowerTables.h"
#include "TavrinMain.h"
#include "TerrainLog.h"
#include "Time.h"

// A flight turns no more bolts past this index, so that a turned path stays within
// MAX_BOLT_LENGTH.
constexpr int16_t LAST_REFLECTING_INDEX = 710;

// 0.8 to the power L + 2 for L = 0 .. 40 in 16.16 (truncated): how fast an obstruction bolt's
// crystal thins out with distance; a higher level grows a larger mass.
static constexpr int32_t obstructionFalloff[41] = {
    41943, 33554, 26843, 21474, 17179, 13743, 10995, 8796, 7036, 5629, 4503, 3602, 2882, 2305,
    1844,  1475,  1180,  944,   755,   604,   483,   386,  309,  247,  198,  158,  126,  101,
    81,    64,    51,    41,    33,    26,    21,    17,   13,   10,   8,    6,    5};

static void detonateBoltFrom(bolt *theBolt, creature *caster, position origin, int16_t x, int16_t y,
                             bool *autoID);

static bool blocksBolts(int16_t x, int16_t y) {
    return cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION);
}

static bool immuneToMagic(const creature *monst) {
    return monst->typeData.behaviorFlags & (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE);
}

// A creature that stops a bolt at its cell: any but a submerged one.
static creature *solidCreatureAt(int16_t x, int16_t y) {
    creature *monst = monsterAtLoc(x, y);
    return monst && !(monst->bookkeepingFlags & MARK_SUBMERGED) ? monst : nullptr;
}

// The player perceives the cell, or in the all-seeing view knows it as more than blank rock.
static bool cellDrawnForPlayer(position cell) {
    const mapCell &here = pmap[cell.x][cell.y];
    if (here.cellFlags & CELL_SEEN_MASK) {
        return true;
    }
    return tavrin.omniscientView && ((here.cellFlags & CELL_DISCOVERED) ||
                                     here.terrainLayers[LAYER_DUNGEON] != TILE_GRANITE);
}

static void flashFromCatalogRow(creature *monst, int16_t row) {
    if (const color *flash = boltCatalog[row].backColor) {
        flashMonster(monst, flash, 100);
    }
}

// The bolt's name as the player knows it.
static const char *shownBoltName(const bolt *theBolt, bool hideDetails) {
    return hideDetails ? "bolt" : theBolt->name;
}

// ---------------------------------------------------------------------------------------------
// The trail of light

// The strength of the trail's colour k cells behind the head of a trail of n lights; a trail of
// no lights shows its colour at the head only.
static int16_t trailStrength(int16_t k, int16_t n) {
    if (n <= 0) {
        return k == 0 ? 100 : 0;
    }
    return (int16_t)std::max(0, 100 - k * 100 / n);
}

// Light k of n (0 the head) is a copy of the bolt-light pattern in the bolt's light colour whose
// radius shrinks along the trail.
static std::vector<lightSource> buildTrailLights(const color *lightColor, int16_t effectLevel) {
    std::vector<lightSource> lights;
    const int32_t n = effectLevel * 5;
    if (!lightColor || n <= 0) {
        return lights;
    }
    const fixedPoint radius = 3 * FIXED_ONE + 4 * (fixedPoint)effectLevel * FIXED_ONE / 3;
    // Only the first MAX_BOLT_LENGTH lights can ever stand on a path.
    const int32_t built = std::min<int32_t>(n, MAX_BOLT_LENGTH);
    lights.reserve(built);
    for (int32_t k = 0; k < built; k++) {
        lightSource light = lightCatalog[BOLT_LIGHT];
        light.tint = lightColor;
        const int64_t bound = (50 * (int64_t)radius * (n - k) / n) >> 16;
        light.radiusRange.low = light.radiusRange.high = (int16_t)bound;
        lights.push_back(light);
    }
    return lights;
}

// Whether the bolt may change a cell it passes, whatever stands there, without updateBolt telling
// of it: a feature it leaves may spread anywhere. Burning and electrifying change a cell only
// when they report a change of the lighting, which takes the light anew; a cell that does not
// burn or does not promote is left exactly as it was.
static bool stepMayChangeTheCell(const bolt *theBolt) {
    return theBolt->pathFeature != 0;
}

// A light of the trail whose draws are made and whose painting waits: it paints what the drawn
// light would have, without drawing.
struct waitingLight {
    position cell;
    lightSource light; // the light, of one radius, with the drawn colour below for its tint
    color tint;
};

// What the last painted frame of a trail left: where its light fell and what its field-of-view
// display changed. `follows` holds when the frame noted those changes and nothing but the
// trail's light has changed on the map since: it is cleared whenever the saved light is taken
// again, a frame is not painted, or a step of the flight could change a cell, a creature or the
// lighting. `litOnlyWithin` holds while the light differs from the saved light only within `lit`:
// from the taking of the saved light (lit then empty) and each painted frame, until a step of the
// flight could change a cell, a creature or the lighting.
struct trailFrame {
    bool follows = false;
    bool litOnlyWithin = false;
    cellSquare lit;
    fieldOfViewChanges changes;
    movingLightFrames display;
    // In the run of frames unpaintedRun, by path index, the largest radius of a light that went
    // unpainted there, or -1.
    uint32_t unpaintedRun = 0;
    int16_t unpaintedRadius[MAX_BOLT_LENGTH] = {};
    // The lights of the frame that went unpainted while the next frame may still paint them in
    // vain (paintWaitingTrailLights): the next frame's start takes them away with the rest.
    std::vector<waitingLight> waiting;
    // `resumes` holds from the taking of the saved light after a lighting pass that came right
    // after a frame that noted its changes and found no sense changing, with nothing changed since
    // that the field-of-view display reads but the light, until the next frame or taking of the
    // saved light: the next frame then shows only the cells of relitRows, bit y of word x for the
    // cell (x, y), every sensed cell whose light is not its previous light, and the square it
    // lights (showResumedFrame).
    bool resumes = false;
    uint32_t relitRows[MAP_WIDTH] = {};
};

// One flight's trail: its path, its lights and what the player sees of it.
struct boltTrail {
    const bolt *theBolt;
    const position *path;
    const color *lightColor;
    std::vector<lightSource> lights;
    bool lightsOnlyBrighten; // every light adds no negative light (lightOnlyBrightens)
    lightBuffer *savedLight;
    int16_t lightCount; // N: the length of the trail, which blinking and tunnelling change
    bool inView;
    bool cutShort; // the animation stopped; the flight and its light go on unseen
    trailFrame lastFrame;
};

// The light without the trail is taken as it now stands.
static void saveTrailLight(boltTrail &trail) {
    backUpLighting(*trail.savedLight);
    trail.lastFrame.follows = false;
    trail.lastFrame.resumes = false;
    trail.lastFrame.litOnlyWithin = true;
    trail.lastFrame.lit = {};
}

// Whether a frame may bring up to date only the cells whose light differs from the last frame's,
// given a last frame that allows it. Elsewhere the light is what it was, so the field-of-view
// display changes only the was-visible flag of the cells whose visibility the last frame changed,
// and redraws cells that were redrawn since the last change of anything in them.
// Fast-forwarding such a redraw only keeps the cell's memory and dancing flag again, the same; a
// plotted one plots what the screen shows unless something drew over the cell since, which the
// frames check. A hallucinated redraw makes display draws, so hallucinated frames redraw every
// cell that the whole-map pass would. The all-seeing view is left to the whole-map pass, and so
// are plotted frames that show the stealth range or have colour effects off (their colours may
// keep random parts, which draw), and a cell whose clairvoyance or telepathy changed this turn,
// whose every redraw stores its memory again or counts toward experience.
static bool framesMayFollow() {
    if (!lightFramesUpdateWhereLit || tavrin.omniscientView) {
        return false;
    }
    return tavrin.fastForwarding || (!tavrin.gameEnded && mapDrawingEnabled &&
                                     !tavrin.displayStealthRange && !tavrin.colorEffectsDisabled);
}

// Whether the light, of one radius, adds no negative light to any cell it reaches: its colour and
// jitters are not negative and its strength fades no lower than nothing at its radius.
static bool lightOnlyBrightens(const lightSource &light) {
    const color *tint = light.tint;
    return light.radiusRange.low == light.radiusRange.high && light.fadePercent >= 0 && tint &&
           tint->red >= 0 && tint->green >= 0 && tint->blue >= 0 && tint->redJitter >= 0 &&
           tint->greenJitter >= 0 && tint->blueJitter >= 0 && tint->sharedJitter >= 0;
}

// The draws of painting a light of one radius at the cell, made now, and the light as they drew
// it, to paint later or never: a light's radius of one value takes no draw, and its colour is
// drawn by drawnTint, as paintLight draws it; the drawn colour has no random part left to draw.
static waitingLight drawLightAhead(const lightSource &light, position cell) {
    return {.cell = cell, .light = light, .tint = drawnTint(light.tint)};
}

// Paints the lights of the last frame that wait, as the frame would have: they only brighten, so
// the order of painting does not change the sum.
static void paintWaitingTrailLights(boltTrail &trail) {
    trailFrame &frame = trail.lastFrame;
    for (const waitingLight &waiting : frame.waiting) {
        lightSource light = waiting.light;
        light.tint = &waiting.tint;
        paintLight(&light, waiting.cell.x, waiting.cell.y, false, false, &frame.lit);
    }
    frame.waiting.clear();
}

// Whether a light of the trail, of one radius, at path index at may go unpainted in this frame of
// the run (movingLightMayGoUnpainted). It may where a light of that radius or more went unpainted
// in the run: a yes holds for a light of less radius there for the rest of the run.
static bool trailLightMayGoUnpainted(boltTrail &trail, int16_t at, const lightSource &light) {
    const int16_t radius = light.radiusRange.high;
    trailFrame &frame = trail.lastFrame;
    if (frame.unpaintedRun != frame.display.run) {
        frame.unpaintedRun = frame.display.run;
        std::fill(std::begin(frame.unpaintedRadius), std::end(frame.unpaintedRadius), (int16_t)-1);
    }
    if (radius <= frame.unpaintedRadius[at]) {
        return true;
    }
    if (!movingLightMayGoUnpainted(frame.display, *trail.savedLight, trail.path[at], radius,
                                   light.passesCreatures)) {
        return false;
    }
    frame.unpaintedRadius[at] = radius;
    return true;
}

// The visibility demotion and the field-of-view display of a frame that resumes the frame before
// (trailFrame resumes), its light lit within the square lit: the state, redraws and draws that
// demoteVisibility and the whole-map display give. A sensed cell outside relitRows and the square
// holds its previous light, the light it held when the frame before was shown: the whole-map
// display would redraw none of them and change only the was-visible flag of those whose
// visibility that frame changed. The others are shown in the whole-map display's order.
[[gnu::noinline]] static void showResumedFrame(trailFrame &frame, const cellSquare &lit) {
    uint32_t shown[MAP_WIDTH];
    const uint32_t litRows = lit.empty() ? 0 : columnRows(lit.minY, lit.maxY - 1);
    for (int x = 0; x < MAP_WIDTH; x++) {
        shown[x] = frame.relitRows[x] | (x >= lit.minX && x < lit.maxX ? litRows : 0);
        forRunsOfRows(shown[x], [x](int top, int bottom) {
            demoteVisibility(cellSquare{x, x + 1, top, bottom + 1});
        });
    }
    for (const position cell : frame.changes.visibilityChanged) {
        if (!(shown[cell.x] >> cell.y & 1)) {
            keepVisibility(cell);
        }
    }
    fieldOfViewChanges found;
    for (int x = 0; x < MAP_WIDTH; x++) {
        forRunsOfRows(shown[x], [&](int top, int bottom) {
            updateFieldOfViewDisplay(cellSquare{x, x + 1, top, bottom + 1}, false, true, &found);
        });
    }
    frame.changes = std::move(found);
}

// Paints the lights standing on the path with their head at path index head, the lights whose
// cell would lie beyond path index last having run into the end, and shows the player what they
// light. Gameplay draws. When lights may wait, a light that fast-forwarded frames would paint to
// no effect on the display's state (movingLightMayGoUnpainted) makes only its draws and waits:
// the next frame takes the light of this one away again, and a trail that lights nothing it may
// not leave unlit ends with the same light either way. Lights may wait when another frame is to
// follow before anything but the frames reads the light, or when whatever else would read it
// first paints the waiting lights (paintWaitingTrailLights).
static void paintTrailLights(boltTrail &trail, int16_t head, int16_t kMax, int16_t last,
                             bool lightsMayWait) {
    trailFrame &lastFrame = trail.lastFrame;
    lastFrame.waiting.clear();
    const bool mayFollow = framesMayFollow();
    const bool plotted = !tavrin.fastForwarding;
    const bool redrawsDraw = player.status[STATUS_HALLUCINATING] != 0;
    const bool follows = mayFollow && lastFrame.follows && !lastFrame.changes.sensesChanging &&
                         lastFrame.display.plotted == plotted &&
                         lastFrame.display.redrawsDraw == redrawsDraw;
    const bool resumes = !follows && mayFollow && lastFrame.resumes;
    lastFrame.resumes = false;
    if (follows) {
        restoreLighting(*trail.savedLight, lastFrame.lit);
    } else {
        if (!resumes) {
            demoteVisibility();
        }
        // Frames updated over the whole map take the whole saved light again.
        if (lightFramesUpdateWhereLit && lastFrame.litOnlyWithin) {
            restoreLighting(*trail.savedLight, lastFrame.lit);
        } else {
            restoreLighting(*trail.savedLight);
        }
    }
    const bool mayGoUnpainted =
        follows && !plotted && !redrawsDraw && lightsMayWait && trail.lightsOnlyBrighten;
    cellSquare lit;
    for (int16_t k = kMax; k >= 0; k--) {
        const int16_t at = (int16_t)(head - k);
        if (k >= (int16_t)trail.lights.size() || at < 0 || at > last) {
            continue;
        }
        const lightSource &light = trail.lights[k];
        if (mayGoUnpainted && trailLightMayGoUnpainted(trail, at, light)) {
            lastFrame.waiting.push_back(drawLightAhead(light, trail.path[at]));
        } else {
            paintLight(&light, trail.path[at].x, trail.path[at].y, false, false, &lit);
        }
    }
    if (follows) {
        updateFieldOfViewDisplayOfMovingLight(lastFrame.display, *trail.savedLight, lit,
                                              &lastFrame.changes);
    } else {
        if (resumes) {
            showResumedFrame(lastFrame, lit);
        } else {
            lastFrame.changes = {};
            updateFieldOfViewDisplay(WHOLE_MAP, false, true,
                                     mayFollow ? &lastFrame.changes : nullptr);
        }
        if (mayFollow) {
            startMovingLightFrames(lastFrame.display, *trail.savedLight, lit, plotted, redrawsDraw);
        }
    }
    lastFrame.follows = mayFollow;
    lastFrame.litOnlyWithin = true;
    lastFrame.lit = lit;
}

// Draws one cell of the trail k cells behind the head, with the bolt's glyph where it flies
// unless the trail is fading; true when something was plotted.
static bool drawTrailCell(const boltTrail &trail, position cell, int16_t k, bool fading) {
    const bolt *theBolt = trail.theBolt;
    displayGlyph glyph;
    color fore;
    color back;
    getCellAppearance(cell.x, cell.y, &glyph, &fore, &back);
    if (trail.lightColor) {
        const int16_t strength = trailStrength(k, trail.lightCount);
        applyColorAugment(&fore, trail.lightColor, strength);
        applyColorAugment(&back, trail.lightColor, strength);
    }
    const bool glyphCell = !fading && (k == 0 || (theBolt->flags & BOLT_DRAWS_WHOLE_PATH));
    const bool shownFlying = theBolt->glyph && theBolt->foreColor;
    if (glyphCell) {
        if (theBolt->foreColor) {
            fore = *theBolt->foreColor;
        }
        if (theBolt->glyph) {
            glyph = theBolt->glyph;
        }
        if (shownFlying) {
            color light;
            colorMultiplierFromDungeonLight(cell.x, cell.y, &light);
            applyColorMultiplier(&fore, &light);
        }
    }
    if (trail.lightColor || (glyphCell && shownFlying)) {
        plotCharWithColor(glyph, (int16_t)(cell.x + MAP_OFFSET_X), (int16_t)(cell.y + MAP_OFFSET_Y),
                          &fore, &back);
        return true;
    }
    if (!fading && k == 1 && shownFlying) {
        refreshDungeonCell(cell.x, cell.y); // the glyph moves on
    }
    return false;
}

// Pauses one frame unless the animation is over; input or fast-forwarding ends the animation.
static void pauseTrailFrame(boltTrail &trail) {
    if (trail.cutShort) {
        return;
    }
    if (tavrin.fastForwarding || pauseAnimation(16)) {
        trail.cutShort = true;
    }
}

// One frame of the flight with its head at path index i. The light is painted whenever the bolt
// was in view on the frame before, whether or not the frame is shown: recordings depend on it.
// Lights may wait: zap paints them before any step but a quiet one (boltStepIsQuiet) and this
// frame paints them before it draws the trail or shows the map without the trail's light.
static void animateTrailFrame(boltTrail &trail, int16_t i) {
    const int16_t kMax = (int16_t)std::min<int>(i, trail.lightCount + 2);
    if (trail.lightColor && trail.inView) {
        paintTrailLights(trail, i, kMax, i, true);
    } else {
        paintWaitingTrailLights(trail);
        updateFieldOfViewDisplay(false, true);
        trail.lastFrame.follows = false;
    }
    if (!trail.cutShort) {
        paintWaitingTrailLights(trail);
    }
    bool inView = false;
    {
        displayStreamScope stream;
        for (int16_t k = kMax; k >= 0; k--) {
            const position cell = trail.path[i - k];
            if (pmap[cell.x][cell.y].cellFlags & CELL_SEEN_MASK) {
                inView = true;
            }
            if (!trail.cutShort && cellDrawnForPlayer(cell)) {
                drawTrailCell(trail, cell, k, false);
            }
        }
    }
    // What the player perceives decides; the all-seeing view of a playback only shows more.
    trail.inView = inView;
    if (inView || tavrin.omniscientView) {
        pauseTrailFrame(trail);
    }
}

// The trail drains into the final cell at path index last, one frame per step of its tail.
static void fadeTrail(boltTrail &trail, int16_t last) {
    if (!trail.lightColor) {
        if (trail.theBolt->flags & BOLT_DRAWS_WHOLE_PATH) {
            for (int16_t k = 0; k <= last; k++) {
                if (cellDrawnForPlayer(trail.path[k])) {
                    refreshDungeonCell(trail.path[k].x, trail.path[k].y);
                }
            }
        }
        return;
    }
    const int16_t finalFrame = (int16_t)(last + trail.lightCount + 1);
    for (int16_t j = last; j <= finalFrame; j++) {
        const int16_t kMax = (int16_t)std::min<int>(j, trail.lightCount + 2);
        // Nothing but the trail's frames runs between two frames of the fading.
        paintTrailLights(trail, j, kMax, last, j < finalFrame);
        bool drawn = false;
        if (!trail.cutShort) {
            displayStreamScope stream;
            for (int16_t k = kMax; k >= j - last && k >= 0; k--) {
                const position cell = trail.path[j - k];
                if (cellDrawnForPlayer(cell) && drawTrailCell(trail, cell, k, true)) {
                    drawn = true;
                }
            }
        }
        if (drawn) {
            pauseTrailFrame(trail);
        }
    }
}

// Whether the cell's light is not its previous light: the two lie side by side, read as two
// words, of which the second starts at the last channel of the light.
static bool lightMovedAt(const lightCell &cell) {
    static_assert(offsetof(lightCell, previousLight) == 6 && sizeof(lightCell) == 12,
                  "a cell's light and previous light take six bytes each, side by side");
    uint64_t light;
    uint64_t previous;
    memcpy(&light, &cell, sizeof(light));
    memcpy(&previous, reinterpret_cast<const char *>(&cell) + 4, sizeof(previous));
    return ((light ^ previous >> 16) & 0xFFFFFFFFFFFFull) != 0;
}

// The cells that a sense reaches now or did the turn before and whose light is not their previous
// light, bit y of rows[x] for the cell (x, y). Eight cells that no sense reaches are passed over
// at once.
[[gnu::noinline]] static void sensedCellsWhoseLightMoved(uint32_t rows[MAP_WIDTH]) {
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    const mapCell *cells = &pmap[0][0];
    const lightCell *lights = &tmap[0][0];
    std::fill(rows, rows + MAP_WIDTH, 0u);
    const auto noteIfMoved = [&](int k) {
        if ((cells[k].cellFlags & CELL_SENSED_NOW_OR_BEFORE) && lightMovedAt(lights[k])) {
            rows[k / MAP_HEIGHT] |= 1u << (k % MAP_HEIGHT);
        }
    };
    int i = 0;
    for (; i + 8 <= CELLS; i += 8) {
        uint32_t flags = 0;
#pragma GCC unroll 8
        for (int k = i; k < i + 8; k++) {
            flags |= cells[k].cellFlags;
        }
        if (flags & CELL_SENSED_NOW_OR_BEFORE) {
#pragma GCC unroll 1
            for (int k = i; k < i + 8; k++) {
                noteIfMoved(k);
            }
        }
    }
    for (; i < CELLS; i++) {
        noteIfMoved(i);
    }
}

static void redrawCells(const position *path, int16_t from, int16_t to) {
    for (int16_t k = std::max<int16_t>(from, 0); k <= to; k++) {
        refreshDungeonCell(path[k].x, path[k].y);
    }
}

// ---------------------------------------------------------------------------------------------
// The flight

// Whether the bolt's step into a cell where no creature stands reads and changes nothing, so that
// the trail's waiting lights may wait through it: it leaves no feature, neither burns nor
// electrifies, and carries no player. The redraws of a blink's path between two frames read no
// light while lights wait, which they do only when fast-forwarding.
static bool boltStepIsQuiet(const bolt *theBolt, const creature *caster) {
    return !stepMayChangeTheCell(theBolt) && !(theBolt->flags & (BOLT_BURNS | BOLT_LIGHTNING)) &&
           !(theBolt->effect == BOLT_EFFECT_BLINKING && caster == &player);
}

int16_t boltForItem(const item *theItem) {
    if (theItem->category == STAFF && theItem->kind >= 0 && theItem->kind < NUMBER_STAFF_KINDS) {
        return staffTable[theItem->kind].parameter;
    }
    if (theItem->category == WAND && theItem->kind >= 0 && theItem->kind < NUMBER_WAND_KINDS) {
        return wandTable[theItem->kind].parameter;
    }
    return 0;
}

// The path a bolt flies: a bolt whose kind the player does not know flies as a plain one.
static int16_t flightPath(position *path, position originLoc, position targetLoc,
                          const bolt *theBolt, bool hideDetails) {
    return getLineCoordinates(path, originLoc, targetLoc,
                              hideDetails ? &boltCatalog[BOLT_ROW_NONE] : theBolt);
}

// The first cell of a blink is open ground with nobody standing on it above the surface.
static bool blinkStartIsOpen(const position *path, int16_t numCells) {
    return numCells >= 1 && !blocksBolts(path[0].x, path[0].y) &&
           !solidCreatureAt(path[0].x, path[0].y);
}

bool blinkIsRefused(position originLoc, position targetLoc, const bolt *theBolt, bool hideDetails) {
    if (originLoc == targetLoc) {
        return true;
    }
    position path[MAX_BOLT_LENGTH];
    const int16_t numCells = flightPath(path, originLoc, targetLoc, theBolt, hideDetails);
    return !blinkStartIsOpen(path, numCells);
}

// A creature at path index i turns the bolt: back toward the caster when the second roll holds,
// retracing the path at the bolt's first turn, else in a random direction.
static int16_t deflectFromCreature(creature *caster, creature *monst, position originLoc,
                                   position *path, int16_t i, bool alreadyReflected,
                                   const char *boltName, bool inView) {
    int16_t numCells;
    if (projectileReflects(caster, monst)) {
        numCells = reflectBolt(originLoc.x, originLoc.y, path, i, !alreadyReflected);
    } else {
        numCells = reflectBolt(-1, -1, path, i, false);
    }
    if (inView) {
        char name[MONSTER_NAME_LENGTH];
        char text[TEXT_ROW_LENGTH * 2];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "%s deflect%s the %s", name, monst == &player ? "" : "s",
                 boltName);
        combatMessage(text, nullptr);
    }
    item *armor = tavrin.equippedArmor;
    if (monst == &player && armor && (armor->flags & ITEM_RUNIC) &&
        armor->auxValue == ARMOR_RUNIC_REFLECTION && !(armor->flags & ITEM_RUNIC_KNOWN)) {
        autoIdentify(armor);
    }
    return numCells;
}

bool zap(position originLoc, position targetLoc, bolt *theBolt, bool hideDetails) {
    if (originLoc == targetLoc) {
        return false;
    }
    position path[MAX_BOLT_LENGTH];
    int16_t numCells = flightPath(path, originLoc, targetLoc, theBolt, hideDetails);
    creature *caster = monsterAtLoc(originLoc.x, originLoc.y);
    const color *lightColor = hideDetails ? &gray : theBolt->backColor;
    const char *boltName = shownBoltName(theBolt, hideDetails);
    const bool tunneling = theBolt->effect == BOLT_EFFECT_TUNNELING;
    const bool blinking = theBolt->effect == BOLT_EFFECT_BLINKING;
    // A refused blink draws nothing at all.
    if (blinking && !blinkStartIsOpen(path, numCells)) {
        return false;
    }
    refreshSideBar(-1, -1, false);
    displayCombatText();

    int16_t maxBlinkDistance = 0;
    if (blinking) {
        theBolt->foreColor = &black;
        if (caster) {
            theBolt->glyph = caster->typeData.glyph; // the caster is drawn flying
        }
        pmap[originLoc.x][originLoc.y].cellFlags &= ~(CELL_HAS_PLAYER | CELL_HAS_MONSTER);
        refreshDungeonCell(originLoc.x, originLoc.y);
        maxBlinkDistance = (int16_t)(theBolt->effectLevel * 2 + 1);
        checkForMissingKeys(originLoc.x, originLoc.y);
    }

    lightBuffer savedLight;
    std::vector<lightSource> lights = buildTrailLights(lightColor, theBolt->effectLevel);
    // The trail's lights differ in their radius alone.
    const bool lightsOnlyBrighten = !lights.empty() && lightOnlyBrightens(lights.front());
    boltTrail trail = {.theBolt = theBolt,
                       .path = path,
                       .lightColor = lightColor,
                       .lights = std::move(lights),
                       .lightsOnlyBrighten = lightsOnlyBrighten,
                       .savedLight = &savedLight,
                       .lightCount = (int16_t)(theBolt->effectLevel * 5),
                       // A bolt starts in view when the player perceives the cell it leaves.
                       // This decides whether its first frame paints light, a gameplay draw, so
                       // it reads the player's own perception and never the all-seeing view.
                       .inView = (pmap[originLoc.x][originLoc.y].cellFlags & CELL_SEEN_MASK) != 0,
                       .cutShort = false,
                       .lastFrame = {}};

    if (tunneling) {
        tunnelize(originLoc.x, originLoc.y);
    }
    saveTrailLight(trail);

    bool autoID = false;
    bool alreadyReflected = false;
    int16_t x = originLoc.x;
    int16_t y = originLoc.y;
    int16_t last = -1; // the path index of the final cell; -1 the origin
    if (numCells < 1) {
        refreshDungeonCell(originLoc.x, originLoc.y);
    }
    for (int16_t i = 0; i < numCells; i++) {
        x = path[i].x;
        y = path[i].y;
        last = i;
        creature *monst = monsterAtLoc(x, y);
        if (monst || !boltStepIsQuiet(theBolt, caster)) {
            paintWaitingTrailLights(trail);
        }
        if (monst || stepMayChangeTheCell(theBolt)) {
            trail.lastFrame.follows = false;
            trail.lastFrame.litOnlyWithin = false;
        }
        if (monst && !(theBolt->flags & BOLT_UNREFLECTABLE) && projectileReflects(caster, monst) &&
            i <= LAST_REFLECTING_INDEX) {
            numCells = deflectFromCreature(caster, monst, originLoc, path, i, alreadyReflected,
                                           boltName, trail.inView);
            alreadyReflected = true;
            continue;
        }
        bool lightingChanged = false;
        if (updateBolt(theBolt, caster, x, y, trail.inView, alreadyReflected, &autoID,
                       &lightingChanged)) {
            break;
        }
        if (lightingChanged) {
            updateVision(true);
            saveTrailLight(trail);
        }
        animateTrailFrame(trail, i);
        if (blinking) {
            theBolt->effectLevel = (int16_t)((maxBlinkDistance - i) / 2 + 1);
            trail.lightCount = (int16_t)(theBolt->effectLevel * 5);
            redrawCells(path, 0, (int16_t)(i - 1));
            if (i >= maxBlinkDistance) {
                break;
            }
        }
        const bool nextOnPath = i + 1 < numCells;
        const position next = nextOnPath ? path[i + 1] : NO_POSITION;
        if ((theBolt->flags & BOLT_STOPS_BEFORE_WALL) && nextOnPath &&
            (blocksBolts(next.x, next.y) ||
             (!(theBolt->flags & BOLT_PIERCES_CREATURES) && solidCreatureAt(next.x, next.y)))) {
            break;
        }
        if (blocksBolts(x, y)) {
            paintWaitingTrailLights(trail);
            if (tunneling && tunnelize(x, y)) {
                updateVision(true);
                saveTrailLight(trail);
                autoID = true;
                theBolt->effectLevel--;
                trail.lightCount = (int16_t)(theBolt->effectLevel * 5);
                redrawCells(path, 0, (int16_t)(i - 1));
                if (theBolt->effectLevel <= 0) {
                    redrawCells(path, (int16_t)(i - 1), i);
                    break;
                }
            }
            if (blocksBolts(x, y)) {
                break;
            }
        }
        if (nextOnPath && !(theBolt->flags & BOLT_UNREFLECTABLE) && blocksBolts(next.x, next.y) &&
            i <= LAST_REFLECTING_INDEX &&
            (cellHasTMFlag(next.x, next.y, MECH_REFLECTS_BOLTS) ||
             (tunneling && (pmap[next.x][next.y].cellFlags & CELL_INDESTRUCTIBLE)))) {
            paintWaitingTrailLights(trail);
            numCells = reflectBolt(-1, -1, path, i, false);
            alreadyReflected = true;
            if (trail.inView) {
                char text[TEXT_ROW_LENGTH * 2];
                snprintf(text, sizeof(text), "the bolt reflects off of %s",
                         tileText(next.x, next.y));
                combatMessage(text, nullptr);
            }
        }
    }

    paintWaitingTrailLights(trail);
    if (!trail.cutShort) {
        refreshDungeonCell(x, y);
        if (last >= 1) {
            refreshDungeonCell(path[last - 1].x, path[last - 1].y);
        }
    }
    // A monster's blink onto a cell where nobody stands, which writes no terrain, changes the map
    // only at that cell and sees to no one's vision: the lighting pass after it changes the light,
    // and with it the previous light, and the fade's first frame resumes the flight's last one.
    const bool landsQuietly = blinking && caster && caster != &player && !theBolt->targetFeature &&
                              !(pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER));
    const uint64_t terrainBefore = terrainLogCount();
    detonateBoltFrom(theBolt, caster, originLoc, x, y, &autoID);
    const bool fadeResumes = landsQuietly && trail.lastFrame.follows &&
                             !trail.lastFrame.changes.sensesChanging &&
                             !terrainWrittenSince(terrainBefore);
    updateLighting();
    saveTrailLight(trail);
    if (fadeResumes && trail.lightCount > 0 && last >= 0) {
        trail.lastFrame.resumes = true;
        sensedCellsWhoseLightMoved(trail.lastFrame.relitRows);
    }
    refreshSideBar(-1, -1, false);
    if (trail.lightCount > 0 && last >= 0) {
        fadeTrail(trail, last);
    }
    return autoID;
}

// ---------------------------------------------------------------------------------------------
// The bolt meets a creature

// "the" for a caster the player sees, else "a".
static const char *casterArticle(const creature *caster) {
    return caster && canSeeMonster(caster) ? "the" : "a";
}

// A damaging bolt strikes the creature; true when it killed the player, which ends the flight
// at once.
static bool damageCreature(bolt *theBolt, creature *caster, creature *monst, int16_t x, int16_t y,
                           bool boltInView, bool alreadyReflected) {
    char name[MONSTER_NAME_LENGTH];
    char text[TEXT_ROW_LENGTH * 2];
    monsterName(name, monst, true);
    const bool burns = theBolt->flags & BOLT_BURNS;
    const bool inanimate = monst->typeData.behaviorFlags & BEHAVIOR_INANIMATE;
    if ((burns && monst->status[STATUS_IMMUNE_TO_FIRE] > 0) ||
        (monst->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE)) {
        if (canSeeMonster(monst)) {
            snprintf(text, sizeof(text), "%s ignore%s %s %s", name, monst == &player ? "" : "s",
                     casterArticle(caster), theBolt->name);
            combatMessage(text, nullptr);
        }
    } else {
        const int16_t damage = (int16_t)staffDamage((fixedPoint)theBolt->effectLevel * FIXED_ONE);
        if (inflictDamage(caster, monst, damage, theBolt->backColor, false)) {
            if (player.health < 1) {
                if (caster == &player) {
                    snprintf(text, sizeof(text), "Killed by a reflected %s", theBolt->name);
                    turnCalls.gameOver(text, true);
                }
                return true;
            }
            if (!boltInView && !canSeeMonster(monst)) {
                snprintf(text, sizeof(text), "you hear %s %s", name,
                         inanimate ? "get destroyed" : "die");
                combatMessage(text, nullptr);
            } else {
                snprintf(text, sizeof(text), "%s %s %s %s", casterArticle(caster), theBolt->name,
                         inanimate ? "destroys" : "kills", name);
                combatMessage(text, messageColorFromVictim(monst));
            }
        } else {
            const bool fleesForAnotherReason =
                monst->state == STATE_FLEEING && monst->status[STATUS_FRIGHTENED] == 0;
            if (monst->mode != MODE_ESCAPING && monst->state != STATE_ALLY &&
                !fleesForAnotherReason) {
                monst->state = STATE_HUNTING;
                monst->status[STATUS_FRIGHTENED] = 0;
            }
            if (boltInView) {
                snprintf(text, sizeof(text), "%s %s hits %s", casterArticle(caster), theBolt->name,
                         name);
                combatMessage(text, messageColorFromVictim(monst));
            }
            if (burns) {
                exposeCreatureToFire(monst);
            }
            if (!(caster == &player && alreadyReflected)) {
                moralAttack(caster, monst);
            }
        }
    }
    if (burns) {
        exposeTileToFire(x, y, true);
    }
    return false;
}

static void poisonCreature(const bolt *theBolt, creature *monst, bool *autoID) {
    if (immuneToMagic(monst)) {
        return;
    }
    addPoison(monst, (int16_t)staffPoison((fixedPoint)theBolt->effectLevel * FIXED_ONE), 1);
    if (!canSeeMonster(monst)) {
        return;
    }
    flashFromCatalogRow(monst, BOLT_ROW_POISON);
    *autoID = true;
    if (monst != &player) {
        char name[MONSTER_NAME_LENGTH];
        char text[TEXT_ROW_LENGTH * 2];
        monsterName(name, monst, true);
        const bool fatally =
            monst->health <= monst->status[STATUS_POISONED] * monst->poisonPerTurn &&
            !player.status[STATUS_HALLUCINATING];
        snprintf(text, sizeof(text), "%s %s %s sick", name, "looks", fatally ? "fatally" : "very");
        combatMessage(text, messageColorFromVictim(monst));
    }
}

static void entranceCreature(const bolt *theBolt, creature *monst, bool *autoID) {
    const int16_t duration =
        (int16_t)staffEntrancementDuration((fixedPoint)theBolt->effectLevel * FIXED_ONE);
    if (monst == &player) {
        flashMonster(monst, &confusionGasColor, 100);
        monst->status[STATUS_CONFUSED] = duration;
        monst->statusMax[STATUS_CONFUSED] = std::max(monst->statusMax[STATUS_CONFUSED], duration);
        message("the bolt hits you and you suddenly feel disoriented.", MSG_ACKNOWLEDGE);
        *autoID = true;
        return;
    }
    if (immuneToMagic(monst)) {
        return;
    }
    monst->status[STATUS_ENTRANCED] = monst->statusMax[STATUS_ENTRANCED] = duration;
    wakeUp(monst);
    if (canSeeMonster(monst)) {
        flashFromCatalogRow(monst, BOLT_ROW_ENTRANCEMENT);
        *autoID = true;
        char name[MONSTER_NAME_LENGTH];
        char text[TEXT_ROW_LENGTH * 2];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "%s is entranced!", name);
        message(text, 0);
    }
}

static void dominateCreature(creature *monst, bool *autoID) {
    if (monst == &player || immuneToMagic(monst)) {
        return;
    }
    char name[MONSTER_NAME_LENGTH];
    char text[TEXT_ROW_LENGTH * 2];
    monsterName(name, monst, true);
    if (rand_percent(wandDominate(monst))) {
        monst->status[STATUS_DISCORDANT] = 0;
        becomeAllyWith(monst);
        refreshDungeonCell(monst->location.x, monst->location.y);
        if (canSeeMonster(monst)) {
            *autoID = true;
            snprintf(text, sizeof(text), "%s is bound to your will!", name);
            message(text, 0);
            flashFromCatalogRow(monst, BOLT_ROW_DOMINATION);
        }
    } else if (canSeeMonster(monst)) {
        *autoID = true;
        snprintf(text, sizeof(text), "%s resists the bolt of domination.", name);
        message(text, 0);
    }
}

static void duplicateCreature(creature *monst, bool *autoID) {
    if (immuneToMagic(monst)) {
        return;
    }
    creature *clone = cloneMonster(monst, true, true);
    if (!clone) {
        return;
    }
    monst->health = clone->health = (int16_t)((monst->health + 1) / 2);
    flashFromCatalogRow(monst, BOLT_ROW_PLENTY);
    flashFromCatalogRow(clone, BOLT_ROW_PLENTY);
    *autoID = true;
}

// The bolt's effect on a creature it meets.
static void affectCreature(bolt *theBolt, creature *caster, creature *monst, bool *autoID) {
    const int16_t level = theBolt->effectLevel;
    const fixedPoint enchant = (fixedPoint)level * FIXED_ONE;
    switch (theBolt->effect) {
    case BOLT_EFFECT_TELEPORT:
        if (!(monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE)) {
            if (monst->bookkeepingFlags & MARK_CAPTIVE) {
                freeCaptive(monst);
            }
            teleport(monst, -1, -1, false);
        }
        break;
    case BOLT_EFFECT_SLOW:
        slow(monst, (int16_t)(level * 5));
        flashFromCatalogRow(monst, BOLT_ROW_SLOW);
        *autoID = true;
        break;
    case BOLT_EFFECT_POLYMORPH:
        if (polymorph(monst) && !(monst->typeData.behaviorFlags & BEHAVIOR_INVISIBLE)) {
            *autoID = true;
        }
        break;
    case BOLT_EFFECT_NEGATION:
        if (negate(monst) && canSeeMonster(monst)) {
            *autoID = true;
        }
        flashFromCatalogRow(monst, BOLT_ROW_NEGATION);
        break;
    case BOLT_EFFECT_DOMINATION:
        dominateCreature(monst, autoID);
        break;
    case BOLT_EFFECT_BECKONING:
        if (!(monst->typeData.behaviorFlags & BEHAVIOR_CANNOT_MOVE) && caster &&
            distanceBetween(caster->location.x, caster->location.y, monst->location.x,
                            monst->location.y) >= 2) {
            const bool seenBefore = canSeeMonster(monst);
            beckonMonster(monst, caster->location.x, caster->location.y);
            if (seenBefore || canSeeMonster(monst)) {
                *autoID = true;
            }
        }
        break;
    case BOLT_EFFECT_PLENTY:
        duplicateCreature(monst, autoID);
        break;
    case BOLT_EFFECT_INVISIBILITY:
        if (!immuneToMagic(monst) && !(monst->typeData.behaviorFlags & BEHAVIOR_INVISIBLE) &&
            imbueInvisibility(monst, 150)) {
            *autoID = true;
        }
        break;
    case BOLT_EFFECT_EMPOWERMENT:
        if (monst != &player && !immuneToMagic(monst)) {
            empowerMonster(monst);
            createFlare(monst->location.x, monst->location.y, EMPOWERMENT_FLASH_LIGHT);
            if (canSeeMonster(monst)) {
                *autoID = true;
            }
        }
        break;
    case BOLT_EFFECT_POISON:
        poisonCreature(theBolt, monst, autoID);
        break;
    case BOLT_EFFECT_ENTRANCEMENT:
        entranceCreature(theBolt, monst, autoID);
        break;
    case BOLT_EFFECT_DISCORD:
        if (!immuneToMagic(monst)) {
            const int16_t duration = std::max<int16_t>(monst->status[STATUS_DISCORDANT],
                                                       (int16_t)staffDiscordDuration(enchant));
            monst->status[STATUS_DISCORDANT] = monst->statusMax[STATUS_DISCORDANT] = duration;
            noteCreatureSideChanged();
            if (canSeeMonster(monst)) {
                flashFromCatalogRow(monst, BOLT_ROW_DISCORD);
                *autoID = true;
            }
        }
        break;
    case BOLT_EFFECT_HEALING:
        heal(monst, (int16_t)(level * 10), false);
        if (canSeeMonster(monst)) {
            *autoID = true;
        }
        break;
    case BOLT_EFFECT_HASTE:
        haste(monst, (int16_t)staffHasteDuration(enchant));
        flashFromCatalogRow(monst, BOLT_ROW_HASTE);
        *autoID = true;
        break;
    case BOLT_EFFECT_SHIELDING: {
        const int16_t shield =
            std::max<int16_t>(monst->status[STATUS_SHIELDED], (int16_t)staffProtection(enchant));
        monst->status[STATUS_SHIELDED] = monst->statusMax[STATUS_SHIELDED] = shield;
        flashFromCatalogRow(monst, BOLT_ROW_SHIELDING);
        *autoID = true;
        break;
    }
    default: // tunnelling, blinking, obstruction, conjuration and none act elsewhere
        break;
    }
}

bool updateBolt(bolt *theBolt, creature *caster, int16_t x, int16_t y, bool boltInView,
                bool alreadyReflected, bool *autoID, bool *lightingChanged) {
    bool identified = false;
    bool changed = false;
    bool stops = false;
    if (creature *monst = solidCreatureAt(x, y)) {
        switch (theBolt->effect) {
        case BOLT_EFFECT_ATTACK:
            if (caster && (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) ||
                           (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS))) {
                attack(caster, monst, false);
                identified = true;
            }
            break;
        case BOLT_EFFECT_DAMAGE:
            identified = true;
            if (damageCreature(theBolt, caster, monst, x, y, boltInView, alreadyReflected)) {
                if (autoID) {
                    *autoID = true;
                }
                if (lightingChanged) {
                    *lightingChanged = false;
                }
                return true;
            }
            break;
        default:
            affectCreature(theBolt, caster, monst, &identified);
            break;
        }
        stops = !(theBolt->flags & BOLT_PIERCES_CREATURES);
    }
    if (theBolt->effect == BOLT_EFFECT_BLINKING && caster == &player) {
        player.location = {x, y}; // the player's light travels along
        changed = true;
    }
    if (theBolt->pathFeature) {
        spawnDungeonFeature(x, y, &dungeonFeatureCatalog[theBolt->pathFeature], true, false);
    }
    if ((theBolt->flags & BOLT_BURNS) && exposeTileToFire(x, y, true)) {
        changed = identified = true;
    }
    if ((theBolt->flags & BOLT_LIGHTNING) && exposeTileToElectricity(x, y)) {
        changed = identified = true;
    }
    if (autoID && identified) {
        *autoID = true;
    }
    if (lightingChanged) {
        *lightingChanged = changed;
    }
    return stops;
}

// ---------------------------------------------------------------------------------------------
// The end of the flight

// The caster lands at (x, y), where a creature hidden below the surface makes room. When that
// creature has nowhere else to go it stays, and the caster lands back at the blink's origin.
static void landBlink(creature *caster, position origin, int16_t x, int16_t y) {
    if (pmap[x][y].cellFlags & CELL_HAS_MONSTER) {
        caster->location = NO_POSITION;
        if (creature *monst = monsterAtLoc(x, y)) {
            int16_t homeX;
            int16_t homeY;
            findAlternativeHomeFor(monst, &homeX, &homeY, true);
            if (coordinatesAreInMap(homeX, homeY)) {
                setMonsterLocation(monst, homeX, homeY);
            } else if (coordinatesAreInMap(origin.x, origin.y) && !(origin == position{x, y})) {
                x = origin.x;
                y = origin.y;
            } else {
                killCreature(monst, true);
            }
        }
    }
    caster->bookkeepingFlags &= ~MARK_SUBMERGED;
    caster->location = {x, y};
    if (caster == &player) {
        pmap[x][y].cellFlags |= CELL_HAS_PLAYER;
        tavrin.scentTurnNumber = (uint16_t)(tavrin.scentTurnNumber + 30);
        if (pmap[x][y].cellFlags & CELL_HAS_ITEM) {
            pickUpItemAt(x, y);
        }
    } else {
        pmap[x][y].cellFlags |= CELL_HAS_MONSTER;
    }
    disentangle(caster);
    applyInstantTileEffectsToCreature(caster);
    if (caster == &player) {
        updateVision(true);
    }
}

int16_t obstructionDecrement(int16_t effectLevel) {
    const int16_t index = (int16_t)std::clamp<int>(effectLevel, 0, 40);
    return (int16_t)std::max<int64_t>(1, 75 * (int64_t)obstructionFalloff[index] / FIXED_ONE);
}

// Green crystal grows from (x, y); the higher the level, the farther it reaches.
static void growObstruction(int16_t x, int16_t y, int16_t level) {
    dungeonFeature crystal = dungeonFeatureCatalog[DF_GREEN_CRYSTAL];
    crystal.chanceDecrement = obstructionDecrement(level);
    spawnDungeonFeature(x, y, &crystal, true, false);
}

// Spectral blades around (x, y) fight for the player. A blade that finds no room is not made.
static void conjureBlades(int16_t x, int16_t y, int16_t level) {
    const int count = staffBladeCount((fixedPoint)level * FIXED_ONE);
    for (int n = 0; n < count; n++) {
        creature *blade = generateMonster(MONSTER_SPECTRAL_BLADE, true, false);
        const uint32_t avoided = avoidedFlagsForMonster(blade);
        int16_t bladeX;
        int16_t bladeY;
        if (!getQualifyingPathLocNear(&bladeX, &bladeY, x, y, true,
                                      avoided & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH |
                                                 TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_TRAP),
                                      CELL_HAS_PLAYER, avoided & ~TERRAIN_FIRE_HAZARD,
                                      CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_STAIRS,
                                      false)) {
            removeCreature(monsters, blade);
            freeCreature(blade);
            continue;
        }
        blade->location = {bladeX, bladeY};
        blade->bookkeepingFlags &= ~MARK_JUST_SPAWNED;
        blade->bookkeepingFlags |= MARK_FOLLOWER | MARK_BOUND_TO_LEADER | MARK_DOES_NOT_FOLLOW;
        blade->leader = &player;
        blade->state = STATE_ALLY;
        blade->ticksToNextTurn = (int16_t)(blade->attackTicks + 1);
        noteCountdownSet(blade);
        pmap[bladeX][bladeY].cellFlags |= CELL_HAS_MONSTER;
        fadeInMonster(blade);
    }
    updateVision(true);
}

// The bolt's effect where it ended; origin is where a blink started.
static void detonateBoltFrom(bolt *theBolt, creature *caster, position origin, int16_t x, int16_t y,
                             bool *autoID) {
    switch (theBolt->effect) {
    case BOLT_EFFECT_TUNNELING:
        setUpWaypoints();
        break;
    case BOLT_EFFECT_BLINKING:
        if (caster) {
            landBlink(caster, origin, x, y);
        }
        if (autoID) {
            *autoID = true;
        }
        break;
    case BOLT_EFFECT_OBSTRUCTION:
        growObstruction(x, y, theBolt->effectLevel);
        if (autoID) {
            *autoID = true;
        }
        break;
    case BOLT_EFFECT_CONJURATION:
        conjureBlades(x, y, theBolt->effectLevel);
        if (autoID) {
            *autoID = true;
        }
        break;
    default:
        break;
    }
    if (theBolt->targetFeature) {
        spawnDungeonFeature(x, y, &dungeonFeatureCatalog[theBolt->targetFeature], true, false);
    }
}

void detonateBolt(bolt *theBolt, creature *caster, int16_t x, int16_t y, bool *autoID) {
    detonateBoltFrom(theBolt, caster, caster ? caster->location : position{x, y}, x, y, autoID);
}
