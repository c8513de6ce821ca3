// The frames of a bolt's trail: frames brought up to date only where the trail's light moved
// show live, frame after frame, what frames brought up to date over the whole map show, and keep
// the same state and draws, live and fast-forwarding.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Platform.h"
#include "TerrainLog.h"
#include "Time.h"
#include "support/FakeConsole.h"
#include "support/LightFrameFixture.h"
#include "support/PlayFixture.h"

namespace {

constexpr int32_t LUMINESCENT_FUNGUS = 120;

enum class frameLevel { random, grassy, deep, lanterns };

void carve(int x1, int y1, int x2, int y2, int32_t liquid) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); x++) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); y++) {
            if (x > 0 && y > 0 && x < MAP_WIDTH - 1 && y < MAP_HEIGHT - 1) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
                pmap[x][y].terrainLayers[LAYER_LIQUID] = liquid;
            }
        }
    }
}

// The deepest level as the turn benchmark builds it: rooms joined in a chain by corridors that
// turn once, two of them flooded, walls of glowing crystal round the open cells and luminescent
// fungus on the floor. The creatures move to open cells of it.
void buildDeepLevel(lightFrameLevel &random) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_GRANITE;
            pmap[x][y].terrainLayers[LAYER_LIQUID] = 0;
            pmap[x][y].terrainLayers[LAYER_SURFACE] = 0;
            pmap[x][y].cellFlags &= ~(CELL_HAS_PLAYER | CELL_HAS_MONSTER);
        }
    }
    position centres[14];
    for (int i = 0; i < 14; i++) {
        const int width = random.pick(3, 11), height = random.pick(2, 6);
        const int x = random.pick(1, MAP_WIDTH - 2 - width);
        const int y = random.pick(1, MAP_HEIGHT - 2 - height);
        carve(x, y, x + width, y + height, i < 2 ? TILE_DEEP_WATER : TILE_NOTHING);
        centres[i] = {(int16_t)(x + width / 2), (int16_t)(y + height / 2)};
    }
    for (int i = 1; i < 14; i++) {
        carve(centres[i - 1].x, centres[i - 1].y, centres[i].x, centres[i - 1].y, TILE_NOTHING);
        carve(centres[i].x, centres[i - 1].y, centres[i].x, centres[i].y, TILE_NOTHING);
    }
    int walls = 0;
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            bool besideFloor = false;
            for (int d = 0; d < DIRECTION_COUNT; d++) {
                besideFloor =
                    besideFloor ||
                    pmap[x + nbDirs[d][0]][y + nbDirs[d][1]].terrainLayers[LAYER_DUNGEON] ==
                        TILE_FLOOR;
            }
            if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_GRANITE && besideFloor) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] =
                    walls < 600 ? TILE_CRYSTAL_WALL : TILE_WALL;
                walls++;
            }
        }
    }
    for (int fungus = 0; fungus < 200;) {
        const position at = random.anyCell();
        if (pmap[at.x][at.y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR &&
            !pmap[at.x][at.y].terrainLayers[LAYER_LIQUID]) {
            pmap[at.x][at.y].terrainLayers[LAYER_SURFACE] = LUMINESCENT_FUNGUS;
            fungus++;
        }
    }
    noteWholeMapWrite();
    const position start = random.openCell();
    player.location = start;
    pmap[start.x][start.y].cellFlags |= CELL_HAS_PLAYER;
    for (creature *monst : random.monsters) {
        monst->location = random.openCell();
        pmap[monst->location.x][monst->location.y].cellFlags |= CELL_HAS_MONSTER;
    }
}

// The random level of the fixture as it stands, or with grass sown over it, or dark but for the
// player's light and a flickering light that every monster carries, or the deepest level, seen as
// a turn leaves it, by a player who may be hallucinating: then every redraw draws.
void buildLevelOfKind(lightFrameLevel &random, frameLevel kind, bool hallucinating) {
    if (kind == frameLevel::grassy) {
        random.sowGrass();
    } else if (kind == frameLevel::deep) {
        buildDeepLevel(random);
    } else if (kind == frameLevel::lanterns) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                int32_t *layers = pmap[x][y].terrainLayers;
                if (layers[LAYER_DUNGEON] == TILE_TORCH_WALL) {
                    layers[LAYER_DUNGEON] = TILE_WALL;
                }
                layers[LAYER_SURFACE] = 0;
            }
        }
        noteWholeMapWrite();
        for (creature *monst : random.monsters) {
            monst->typeData.light = WISP_LIGHT;
        }
    }
    player.status[STATUS_HALLUCINATING] = hallucinating ? 40 : 0;
    settleVision();
}

// What a run of live flights showed and kept: every cell the console was sent, in order (a
// commit at every frame's pause sends what changed on the screen), the state after each flight,
// and the map as the screen shows it at the end.
struct liveFlights {
    std::vector<sentCell> sent;
    std::vector<uint64_t> states;
    std::vector<screenCell> screen;
};

bool sameSent(const sentCell &a, const sentCell &b) {
    return a.glyph == b.glyph && a.x == b.x && a.y == b.y &&
           std::equal(a.fore, a.fore + 3, b.fore) && std::equal(a.back, a.back + 3, b.back);
}

bool sameScreen(const screenCell &a, const screenCell &b) {
    return a.glyph == b.glyph && a.opacity == b.opacity &&
           std::equal(a.foreRgb, a.foreRgb + 3, b.foreRgb) &&
           std::equal(a.backRgb, a.backRgb + 3, b.backRgb);
}

// The fake console, whose waits move the dancing colours a little and redraw the cells they
// move, as a terminal's waits do.
bool shimmeringPause(int16_t milliseconds) {
    shuffleTerrainColors(3, true);
    commitDraws();
    return fakeConsole.pauseForMilliseconds(milliseconds);
}

// A wait that also writes a mark over a cell of the map, a different one each time, as if
// something else drew there between two frames.
int marksMade = 0;
bool markingPause(int16_t milliseconds) {
    const color mark = {.red = 100, .green = 0, .blue = 40};
    marksMade++;
    plotCharWithColor('%', (int16_t)(MAP_OFFSET_X + marksMade * 37 % MAP_WIDTH),
                      (int16_t)(MAP_OFFSET_Y + marksMade * 11 % MAP_HEIGHT), &mark, &black);
    return shimmeringPause(milliseconds);
}

// A wait that moves the dancing colours of many cells and redraws none of them.
bool unseenShimmeringPause(int16_t milliseconds) {
    shuffleTerrainColors(40, false);
    commitDraws();
    return fakeConsole.pauseForMilliseconds(milliseconds);
}

// Live flights of random bolts of the rows from the player and from monsters across a level of
// the kind, every frame paused for and shown.
liveFlights randomLiveFlights(uint32_t seed, bool updateWhereLit, const std::vector<int16_t> &rows,
                              frameLevel kind, bool (*pause)(int16_t) = shimmeringPause,
                              bool hallucinating = false) {
    lightFramesUpdateWhereLit = updateWhereLit;
    liveFlights shown;
    {
        lightFrameLevel random(seed);
        buildLevelOfKind(random, kind, hallucinating);
        currentConsole.pauseForMilliseconds = pause;
        marksMade = 0;
        displayLevel();
        commitDraws();
        clearFakeConsoleSent();
        for (int flight = 0; flight < 16; flight++) {
            if (!random.zapFromARandomCaster(rows)) {
                continue;
            }
            commitDraws();
            shown.states.push_back(lightFrameStateHash());
            if (random.pick(0, 2) == 0) {
                updateVision(true);
                updateFieldOfViewDisplay(true, true);
            }
        }
        shown.sent = fakeConsoleSent();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                shown.screen.push_back(displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y]);
            }
        }
    }
    player.status[STATUS_HALLUCINATING] = 0;
    lightFramesUpdateWhereLit = true;
    return shown;
}

void expectSameShown(const liveFlights &whereLit, const liveFlights &wholeMap, uint32_t seed) {
    ASSERT_FALSE(wholeMap.states.empty());
    EXPECT_EQ(whereLit.states, wholeMap.states) << "seed " << seed;
    ASSERT_EQ(whereLit.sent.size(), wholeMap.sent.size()) << "seed " << seed;
    for (size_t i = 0; i < wholeMap.sent.size(); i++) {
        ASSERT_TRUE(sameSent(whereLit.sent[i], wholeMap.sent[i]))
            << "seed " << seed << ", cell " << i << " sent at (" << wholeMap.sent[i].x << ", "
            << wholeMap.sent[i].y << ")";
    }
    ASSERT_EQ(whereLit.screen.size(), wholeMap.screen.size());
    for (size_t i = 0; i < wholeMap.screen.size(); i++) {
        ASSERT_TRUE(sameScreen(whereLit.screen[i], wholeMap.screen[i]))
            << "seed " << seed << ", map cell (" << i / MAP_HEIGHT << ", " << i % MAP_HEIGHT << ")";
    }
}

const std::vector<int16_t> everyKindOfFlight = {
    BOLT_ROW_BLINKING, BOLT_ROW_BLINKING,      BOLT_ROW_FIRE,      BOLT_ROW_LIGHTNING,
    BOLT_ROW_SLOW,     BOLT_ROW_TELEPORTATION, BOLT_ROW_TUNNELING, BOLT_ROW_NEGATION,
    BOLT_ROW_SPARK,    BOLT_ROW_BECKONING,     BOLT_ROW_POISON,    BOLT_ROW_NONE};

TEST(TrailFramesTest, LiveFramesUpdatedWhereLitShowWhatWholeMapFramesShow) {
    for (uint32_t seed = 1; seed <= 10; seed++) {
        expectSameShown(randomLiveFlights(seed, true, everyKindOfFlight, frameLevel::random),
                        randomLiveFlights(seed, false, everyKindOfFlight, frameLevel::random),
                        seed);
    }
}

// Fire sets grass alight along its way and lightning passes it by: frames after a step that
// changed a cell start over, the others follow.
TEST(TrailFramesTest, LiveFramesOfFireOverGrassShowWhatWholeMapFramesShow) {
    const std::vector<int16_t> rows = {BOLT_ROW_FIRE, BOLT_ROW_LIGHTNING, BOLT_ROW_SPARK};
    for (uint32_t seed = 1; seed <= 8; seed++) {
        expectSameShown(randomLiveFlights(seed, true, rows, frameLevel::grassy),
                        randomLiveFlights(seed, false, rows, frameLevel::grassy), seed);
    }
}

// The deepest level of the turn benchmark, its walls glowing crystal.
TEST(TrailFramesTest, LiveFramesOnTheDeepestLevelShowWhatWholeMapFramesShow) {
    for (uint32_t seed = 1; seed <= 6; seed++) {
        expectSameShown(randomLiveFlights(seed, true, everyKindOfFlight, frameLevel::deep),
                        randomLiveFlights(seed, false, everyKindOfFlight, frameLevel::deep), seed);
    }
}

// A cell that something drew over between two frames is plotted again where the whole-map
// frames plot it again.
TEST(TrailFramesTest, LiveFramesPlotAgainCellsDrawnOverBetweenFrames) {
    for (uint32_t seed = 1; seed <= 6; seed++) {
        expectSameShown(
            randomLiveFlights(seed, true, everyKindOfFlight, frameLevel::deep, markingPause),
            randomLiveFlights(seed, false, everyKindOfFlight, frameLevel::deep, markingPause),
            seed);
    }
}

// A cell whose dancing colours moved between two frames, though nothing redrew it, is plotted
// again where the whole-map frames plot it again.
TEST(TrailFramesTest, LiveFramesPlotAgainCellsWhoseColoursMovedBetweenFrames) {
    for (uint32_t seed = 1; seed <= 6; seed++) {
        expectSameShown(randomLiveFlights(seed, true, everyKindOfFlight, frameLevel::deep,
                                          unseenShimmeringPause),
                        randomLiveFlights(seed, false, everyKindOfFlight, frameLevel::deep,
                                          unseenShimmeringPause),
                        seed);
    }
}

// Leaves a remembered item in a few perceived cells, as a change that nothing redrew would: a
// redraw of such a cell forgets it.
void scribbleOverMemories(lightFrameLevel &random) {
    for (int n = 0; n < 60; n++) {
        const position at = random.anyCell();
        mapCell &cell = pmap[at.x][at.y];
        if ((cell.cellFlags & CELL_SEEN_MASK) && !(cell.cellFlags & CELL_HAS_ITEM)) {
            cell.memoryItemCategory = POTION;
            cell.memoryItemQuantity = 1;
        }
    }
}

// Fast-forwarded flights of random bolts of the rows across a level of the kind, with the vision
// brought up to date after some and, when scribbling, memories left stale before each: the state
// after each flight.
std::vector<uint64_t> randomFastForwardedFlights(uint32_t seed, bool updateWhereLit,
                                                 const std::vector<int16_t> &rows, frameLevel kind,
                                                 bool scribbling = false,
                                                 bool hallucinating = false) {
    lightFramesUpdateWhereLit = updateWhereLit;
    std::vector<uint64_t> states;
    {
        lightFrameLevel random(seed);
        buildLevelOfKind(random, kind, hallucinating);
        states =
            fastForwardedFlights(random, rows, 24, scribbling ? scribbleOverMemories : nullptr);
    }
    player.status[STATUS_HALLUCINATING] = 0;
    lightFramesUpdateWhereLit = true;
    return states;
}

// On the deepest level, lit all over, most lights of a fading trail light only cells that are
// seen, lit and redrawn already: such lights go unpainted, and the flights keep what whole-map
// frames, which paint every light, keep.
TEST(TrailFramesTest, FastForwardedFramesOnTheDeepestLevelKeepWhatWholeMapFramesKeep) {
    for (uint32_t seed = 1; seed <= 6; seed++) {
        const std::vector<uint64_t> whereLit =
            randomFastForwardedFlights(seed, true, everyKindOfFlight, frameLevel::deep);
        const std::vector<uint64_t> wholeMap =
            randomFastForwardedFlights(seed, false, everyKindOfFlight, frameLevel::deep);
        ASSERT_FALSE(wholeMap.empty());
        EXPECT_EQ(whereLit, wholeMap) << "seed " << seed;
    }
}

// A perceived cell that the trail's light reaches is redrawn where whole-map frames redraw it,
// though nothing but its light changed since the run of frames began: its memory may be stale.
TEST(TrailFramesTest, FastForwardedFramesRedrawWhatWholeMapFramesRedraw) {
    for (uint32_t seed = 1; seed <= 6; seed++) {
        EXPECT_EQ(
            randomFastForwardedFlights(seed, true, everyKindOfFlight, frameLevel::deep, true),
            randomFastForwardedFlights(seed, false, everyKindOfFlight, frameLevel::deep, true))
            << "seed " << seed;
    }
}

// Blinks, the bolts monsters fly most, fading over the deepest level and over a random one.
TEST(TrailFramesTest, FastForwardedBlinksKeepWhatWholeMapFramesKeep) {
    const std::vector<int16_t> rows = {BOLT_ROW_BLINKING, BOLT_ROW_LIGHTNING};
    for (uint32_t seed = 1; seed <= 6; seed++) {
        for (const frameLevel kind : {frameLevel::deep, frameLevel::random}) {
            EXPECT_EQ(randomFastForwardedFlights(seed, true, rows, kind),
                      randomFastForwardedFlights(seed, false, rows, kind))
                << "seed " << seed;
        }
    }
}

// A monster that blinks takes its light along: the lighting pass after the flight moves that
// light and draws the flickering ones again, and the fade's first frame, which follows the
// flight's last one where the pass left the light as it was, shows and keeps what whole-map
// frames do, live, fast-forwarded and hallucinated.
TEST(TrailFramesTest, FadesAfterBlinksThatMoveLightsShowWhatWholeMapFramesShow) {
    const std::vector<int16_t> rows = {BOLT_ROW_BLINKING, BOLT_ROW_BLINKING, BOLT_ROW_SPARK};
    for (uint32_t seed = 1; seed <= 6; seed++) {
        for (const bool hallucinating : {false, true}) {
            expectSameShown(randomLiveFlights(seed, true, rows, frameLevel::lanterns,
                                              shimmeringPause, hallucinating),
                            randomLiveFlights(seed, false, rows, frameLevel::lanterns,
                                              shimmeringPause, hallucinating),
                            seed);
            EXPECT_EQ(randomFastForwardedFlights(seed, true, rows, frameLevel::lanterns, true,
                                                 hallucinating),
                      randomFastForwardedFlights(seed, false, rows, frameLevel::lanterns, true,
                                                 hallucinating))
                << "seed " << seed << ", hallucinating " << hallucinating;
        }
    }
}

// Fast-forwarded blinks of the longest reach by the monsters of the dark level: the state after
// each. A long blink's trail grows shorter as it flies, so that its last frames leave cells dark
// that the frame before lit.
std::vector<uint64_t> longBlinksInTheDark(uint32_t seed, bool updateWhereLit) {
    lightFramesUpdateWhereLit = updateWhereLit;
    std::vector<uint64_t> states;
    {
        lightFrameLevel random(seed);
        buildLevelOfKind(random, frameLevel::lanterns, false);
        tavrin.fastForwarding = true;
        for (int flight = 0; flight < 24; flight++) {
            const creature *caster = random.monsters[(size_t)random.pick(0, 9)];
            bolt blink = boltCatalog[BOLT_ROW_BLINKING];
            blink.effectLevel = 6;
            zap(caster->location, random.anyCell(), &blink, false);
            states.push_back(lightFrameStateHash());
        }
        tavrin.fastForwarding = false;
    }
    lightFramesUpdateWhereLit = true;
    return states;
}

// A cell whose visibility the flight's last frame changed keeps its flags as the whole-map
// display leaves them when the fade's first frame shows only where the light moved.
TEST(TrailFramesTest, FadesAfterLongBlinksInTheDarkKeepWhatWholeMapFramesKeep) {
    for (uint32_t seed = 1; seed <= 12; seed++) {
        EXPECT_EQ(longBlinksInTheDark(seed, true), longBlinksInTheDark(seed, false))
            << "seed " << seed;
    }
}

// A light of a flight's trail that goes unpainted waits for the next frame to take it away;
// whatever else reads the light first finds it painted: a step that hits a creature, burns,
// electrifies or tunnels, a trail that goes out of sight, and the end of the flight.
TEST(TrailFramesTest, FastForwardedFlightsKeepWhatWholeMapFramesKeepWhatEverEndsTheirFrames) {
    struct flightCase {
        frameLevel kind;
        std::vector<int16_t> rows;
    };
    const flightCase cases[] = {
        {frameLevel::grassy, {BOLT_ROW_FIRE, BOLT_ROW_LIGHTNING, BOLT_ROW_BLINKING}},
        {frameLevel::deep, {BOLT_ROW_TUNNELING, BOLT_ROW_BLINKING, BOLT_ROW_SPARK}},
        {frameLevel::random, {BOLT_ROW_BECKONING, BOLT_ROW_SLOW, BOLT_ROW_BLINKING}},
    };
    for (const flightCase &flights : cases) {
        for (uint32_t seed = 1; seed <= 6; seed++) {
            EXPECT_EQ(randomFastForwardedFlights(seed, true, flights.rows, flights.kind),
                      randomFastForwardedFlights(seed, false, flights.rows, flights.kind))
                << "seed " << seed << ", level kind " << (int)flights.kind;
        }
    }
}

// A hallucinating player's every redraw draws from the display stream: hallucinated frames,
// live and fast-forwarded, redraw every cell that whole-map frames redraw, in the same order.
TEST(TrailFramesTest, HallucinatedFramesRedrawWhatWholeMapFramesRedraw) {
    for (uint32_t seed = 1; seed <= 6; seed++) {
        for (const frameLevel kind : {frameLevel::deep, frameLevel::random}) {
            expectSameShown(
                randomLiveFlights(seed, true, everyKindOfFlight, kind, shimmeringPause, true),
                randomLiveFlights(seed, false, everyKindOfFlight, kind, shimmeringPause, true),
                seed);
            EXPECT_EQ(randomFastForwardedFlights(seed, true, everyKindOfFlight, kind, true, true),
                      randomFastForwardedFlights(seed, false, everyKindOfFlight, kind, true, true))
                << "seed " << seed << ", level kind " << (int)kind;
        }
    }
}

} // namespace
