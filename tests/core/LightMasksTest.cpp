// The masks kept from one lighting pass to the next: on random maps that change between passes,
// a pass paints exactly what painting every light afresh paints, with the same draws.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "FieldOfView.h"
#include "IO.h"
#include "Light.h"
#include "Light_local.h"
#include "Math.h"
#include "Monsters.h"
#include "TavrinMain.h"
#include "TerrainLog.h"
#include "Time.h"
#include "support/LightFrameFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"
#include "support/TurnFixture.h"

namespace {

constexpr int32_t LUMINESCENT_FUNGUS = 120;
constexpr int32_t BILLOWING_FLAMES = 160;

// The lights a creature carries, painted afresh.
void paintCreatureLightsAfresh(const creature *monst) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    if (monst->typeData.light) {
        paintLight(&lightCatalog[monst->typeData.light], x, y, false, false);
    }
    if (monst->status[STATUS_BURNING] &&
        !(monst->typeData.behaviorFlags & BEHAVIOR_BURNS_UNCEASINGLY)) {
        paintLight(&lightCatalog[BURNING_CREATURE_LIGHT], x, y, false, false);
    }
    if (monsterRevealed(monst)) {
        paintLight(&lightCatalog[TELEPATHY_LIGHT], x, y, false, true);
    }
}

// The display detail of every cell from its light and shadow.
void displayDetailAfresh() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int16_t *light = tmap[x][y].currentLight;
            if (light[0] < -10 && light[1] < -10 && light[2] < -10) {
                displayDetail[x][y] = 2;
            } else {
                displayDetail[x][y] = (pmap[x][y].cellFlags & CELL_DARK) ? 0 : 1;
            }
        }
    }
}

// A lighting pass with every light painted afresh by paintLight, in the order of the pass.
void lightingPassAfresh() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < 3; k++) {
                tmap[x][y].previousLight[k] = tmap[x][y].currentLight[k];
                tmap[x][y].currentLight[k] = 0;
            }
            pmap[x][y].cellFlags |= CELL_DARK;
        }
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (const int32_t tile : pmap[x][y].terrainLayers) {
                if (tileCatalog[tile].glowLightId) {
                    paintLight(&lightCatalog[tileCatalog[tile].glowLightId], (int16_t)x, (int16_t)y,
                               false, false);
                }
            }
        }
    }
    paintCreatureLightsAfresh(&player);
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        paintCreatureLightsAfresh(nextCreature(&it));
    }
    displayDetailAfresh();
    paintLight(&tavrin.minersLight, player.location.x, player.location.y, true, true);
}

// What a lighting pass leaves behind.
struct passResult {
    lightCell lights[MAP_WIDTH][MAP_HEIGHT];
    uint32_t flags[MAP_WIDTH][MAP_HEIGHT];
    char detail[MAP_WIDTH][MAP_HEIGHT];
    uint32_t draws;
    int32_t nextDraw;
};

passResult resultOf(uint32_t drawsBefore) {
    passResult result;
    memcpy(result.lights, tmap, sizeof(tmap));
    memcpy(result.detail, displayDetail, sizeof(displayDetail));
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            result.flags[x][y] = pmap[x][y].cellFlags;
        }
    }
    result.draws = randomNumbersGenerated - drawsBefore;
    result.nextDraw = rand_range(0, 1000000);
    return result;
}

class LightMasksTest : public ::testing::Test {
protected:
    // Draws on the display stream, so that the map drawn never moves the gameplay stream.
    int32_t pick(int32_t low, int32_t high) {
        displayStreamScope display;
        return rand_range(low, high);
    }

    // A cell of a random kind: mostly floor, with walls, crystal, torches, glowing fungus and
    // fire, whose light draws its radius and colour.
    void randomizeCell(int x, int y) {
        mapCell &cell = pmap[x][y];
        const int32_t roll = pick(0, 99);
        cell.terrainLayers[LAYER_DUNGEON] = roll < 55   ? TILE_FLOOR
                                            : roll < 75 ? TILE_WALL
                                            : roll < 90 ? TILE_CRYSTAL_WALL
                                                        : TILE_TORCH_WALL;
        cell.terrainLayers[LAYER_SURFACE] = TILE_NOTHING;
        if (cell.terrainLayers[LAYER_DUNGEON] == TILE_FLOOR) {
            const int32_t surface = pick(0, 99);
            cell.terrainLayers[LAYER_SURFACE] = surface < 15   ? LUMINESCENT_FUNGUS
                                                : surface < 18 ? BILLOWING_FLAMES
                                                               : TILE_NOTHING;
        }
        noteTerrainWrite(x, y);
        cell.cellFlags &= ~(CELL_IN_VIEW | CELL_VISIBLE);
        if (pick(0, 2) != 0) {
            cell.cellFlags |= CELL_IN_VIEW;
        }
    }

    // Crystal walls in a grid and fungus on every other floor cell, all in view: a map lit by
    // steady glows alone.
    void drawGlowingGrid() {
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                const bool wall = x % 9 == 0 || y % 7 == 0;
                setTile(x, y, LAYER_DUNGEON, wall ? TILE_CRYSTAL_WALL : TILE_FLOOR);
                setTile(x, y, LAYER_SURFACE,
                        !wall && pick(0, 1) == 0 ? LUMINESCENT_FUNGUS : TILE_NOTHING);
                pmap[x][y].cellFlags |= CELL_IN_VIEW;
            }
        }
    }

    void randomizeMap() {
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                randomizeCell(x, y);
            }
        }
    }

    void moveCreature(creature *monst) {
        const uint32_t mark = monst == &player ? CELL_HAS_PLAYER : CELL_HAS_MONSTER;
        pmap[monst->location.x][monst->location.y].cellFlags &= ~mark;
        monst->location = {(int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2)};
        pmap[monst->location.x][monst->location.y].cellFlags |= mark;
    }

    // Changes some cells, moves some creatures and the view between two passes.
    void changeSome() {
        const int changes = pick(0, 12);
        for (int n = 0; n < changes; n++) {
            randomizeCell(pick(1, MAP_WIDTH - 2), pick(1, MAP_HEIGHT - 2));
        }
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if (pick(0, 2) == 0) {
                moveCreature(monst);
            }
        }
        if (pick(0, 3) == 0) {
            moveCreature(&player);
        }
        const int views = pick(0, 40);
        for (int n = 0; n < views; n++) {
            pmap[pick(0, MAP_WIDTH - 1)][pick(0, MAP_HEIGHT - 1)].cellFlags ^= CELL_IN_VIEW;
        }
        player.status[STATUS_BURNING] = (int16_t)(pick(0, 4) == 0);
    }

    // Runs a pass afresh and the real pass from the same state and seed, and compares them.
    void expectPassesAlike(uint64_t seed) {
        static mapCell savedMap[MAP_WIDTH][MAP_HEIGHT];
        static lightCell savedLights[MAP_WIDTH][MAP_HEIGHT];
        static charGrid savedDetail;
        ASSERT_TRUE(lightLiesWhereNoted()) << "pass " << seed;
        memcpy(savedMap, pmap, sizeof(pmap));
        memcpy(savedLights, tmap, sizeof(tmap));
        memcpy(savedDetail, displayDetail, sizeof(displayDetail));

        seedRandomGenerator(seed);
        uint32_t before = randomNumbersGenerated;
        lightingPassAfresh();
        const passResult afresh = resultOf(before);

        memcpy(pmap, savedMap, sizeof(pmap));
        memcpy(tmap, savedLights, sizeof(tmap));
        memcpy(displayDetail, savedDetail, sizeof(displayDetail));
        seedRandomGenerator(seed);
        before = randomNumbersGenerated;
        updateLighting();
        const passResult kept = resultOf(before);
        ASSERT_TRUE(keptLightMasksIndexed()) << "pass " << seed;

        ASSERT_EQ(kept.draws, afresh.draws) << "pass " << seed;
        ASSERT_EQ(kept.nextDraw, afresh.nextDraw) << "pass " << seed;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                for (int k = 0; k < 3; k++) {
                    ASSERT_EQ(kept.lights[x][y].currentLight[k],
                              afresh.lights[x][y].currentLight[k])
                        << "pass " << seed << " cell " << x << ", " << y << " channel " << k;
                    ASSERT_EQ(kept.lights[x][y].previousLight[k],
                              afresh.lights[x][y].previousLight[k])
                        << "pass " << seed << " cell " << x << ", " << y << " channel " << k;
                }
                ASSERT_EQ(kept.flags[x][y], afresh.flags[x][y])
                    << "pass " << seed << " cell " << x << ", " << y;
                ASSERT_EQ(kept.detail[x][y], afresh.detail[x][y])
                    << "pass " << seed << " cell " << x << ", " << y;
            }
        }
    }

    turnFixture game;
};

// Monsters with lights that draw their radius (wisps) and steady ones (sentinels), the player
// burning now and then, walls in and out of view for the cautious lights, and the miner's light
// at the radius of a depth.
TEST_F(LightMasksTest, KeptMasksPaintWhatFreshMasksPaintOnChangingMaps) {
    for (uint64_t map = 1; map <= 6; map++) {
        seedRandomGenerator(map);
        randomizeMap();
        player.location = {40, 14};
        pmap[40][14].cellFlags |= CELL_HAS_PLAYER;
        for (int n = 0; n < 6; n++) {
            creature *monst =
                game.addMonster((int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2),
                                n % 2 ? MONSTER_WISP : MONSTER_SENTINEL);
            pmap[monst->location.x][monst->location.y].cellFlags |= CELL_HAS_MONSTER;
        }
        tavrin.minersLightRadius = minersLightRadiusAtDepth((int16_t)(map * 7));
        updateMinersLightRadius();
        for (uint64_t pass = 1; pass <= 25; pass++) {
            expectPassesAlike(map * 1000 + pass);
            if (HasFatalFailure()) {
                return;
            }
            changeSome();
        }
        EXPECT_GT(keptLightMaskCount(), 0);
    }
}

// Between two passes, light is written outside a pass (a backup changed in one cell and restored
// whole or in the cell's square, old lights recorded in a square, a light painted, a backup
// restored), cells leave the shadow without a light (a level coming back) and details are set: the
// pass finds them all, on maps that rarely change, where most cells hold no light for many passes
// in a row.
TEST_F(LightMasksTest, LightShadowAndDetailWrittenBetweenPassesAreFound) {
    static lightBuffer backup;
    for (uint64_t map = 1; map <= 4; map++) {
        seedRandomGenerator(map + 100);
        clearMapToGranite();
        for (int n = 0; n < 12; n++) {
            const int x = pick(2, MAP_WIDTH - 12);
            const int y = pick(2, MAP_HEIGHT - 6);
            for (int i = x; i < x + pick(2, 9); i++) {
                for (int j = y; j < y + pick(1, 4); j++) {
                    randomizeCell(i, j);
                }
            }
        }
        player.location = {(int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2)};
        pmap[player.location.x][player.location.y].cellFlags |= CELL_HAS_PLAYER;
        tavrin.minersLightRadius = minersLightRadiusAtDepth((int16_t)(map * 9));
        updateMinersLightRadius();
        for (uint64_t pass = 1; pass <= 40; pass++) {
            expectPassesAlike(map * 1000 + pass);
            if (HasFatalFailure()) {
                return;
            }
            if (pick(0, 3) == 0) {
                changeSome();
            }
            switch (pick(0, 6)) {
            case 0: {
                const int x = pick(0, MAP_WIDTH - 1);
                const int y = pick(0, MAP_HEIGHT - 1);
                const cellSquare square = {x, x + 1, y, y + 1};
                backUpLighting(backup);
                backup[x][y][pick(0, 2)] = (int16_t)pick(-30, 30);
                if (pick(0, 1) == 0) {
                    restoreLighting(backup, square);
                } else {
                    restoreLighting(backup);
                }
                if (pick(0, 1) == 0) {
                    recordOldLights(square);
                }
                break;
            }
            case 1:
                pmap[pick(0, MAP_WIDTH - 1)][pick(0, MAP_HEIGHT - 1)].cellFlags &= ~CELL_DARK;
                break;
            case 2:
                displayDetail[pick(0, MAP_WIDTH - 1)][pick(0, MAP_HEIGHT - 1)] = (char)pick(1, 2);
                break;
            case 3: {
                displayStreamScope display;
                paintLight(&lightCatalog[BURNING_CREATURE_LIGHT], (int16_t)pick(0, MAP_WIDTH - 1),
                           (int16_t)pick(0, MAP_HEIGHT - 1), false, false);
                break;
            }
            case 4:
                backUpLighting(backup);
                break;
            case 5:
                restoreLighting(backup);
                break;
            default:
                break;
            }
        }
    }
}

// A map lit almost wholly by steady glows (crystal walls, fungus on every other floor cell) that
// changes by a cell or a step at a time: the cells that only the steady glows light hold their
// light from pass to pass, and every pass still paints what a fresh pass paints, through creatures
// stepping beside the walls, the view moving, tiles changing and the shadow or the detail written
// in one cell between passes.
TEST_F(LightMasksTest, CellsLitOnlyBySteadyGlowsKeepTheirLightAsAFreshPassPaintsIt) {
    for (uint64_t map = 1; map <= 4; map++) {
        seedRandomGenerator(map + 300);
        clearMapToGranite();
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                mapCell &cell = pmap[x][y];
                const bool wall = x % 9 == 0 || y % 7 == 0;
                cell.terrainLayers[LAYER_DUNGEON] = wall ? TILE_CRYSTAL_WALL : TILE_FLOOR;
                cell.terrainLayers[LAYER_SURFACE] =
                    !wall && pick(0, 1) == 0 ? LUMINESCENT_FUNGUS : TILE_NOTHING;
                if (pick(0, 3) != 0) {
                    cell.cellFlags |= CELL_IN_VIEW;
                }
            }
        }
        noteWholeMapWrite();
        player.location = {(int16_t)pick(1, MAP_WIDTH - 2), (int16_t)pick(1, MAP_HEIGHT - 2)};
        pmap[player.location.x][player.location.y].cellFlags |= CELL_HAS_PLAYER;
        std::vector<creature *> crowd;
        for (int n = 0; n < 3; n++) {
            crowd.push_back(game.addMonster((int16_t)pick(1, MAP_WIDTH - 2),
                                            (int16_t)pick(1, MAP_HEIGHT - 2),
                                            n == 0 ? MONSTER_WISP : MONSTER_SENTINEL));
            pmap[crowd.back()->location.x][crowd.back()->location.y].cellFlags |= CELL_HAS_MONSTER;
        }
        tavrin.minersLightRadius = minersLightRadiusAtDepth((int16_t)(map * 10));
        updateMinersLightRadius();
        // One small change: a step, the view, a tile, the shadow or the detail of one cell.
        const auto changeOne = [&]() {
            const int x = pick(1, MAP_WIDTH - 2);
            const int y = pick(1, MAP_HEIGHT - 2);
            switch (pick(0, 7)) {
            case 0: {
                creature *monst = crowd[(size_t)pick(0, (int)crowd.size() - 1)];
                const int dir = pick(0, DIRECTION_COUNT - 1);
                const int toX = monst->location.x + nbDirs[dir][0];
                const int toY = monst->location.y + nbDirs[dir][1];
                if (toX > 0 && toY > 0 && toX < MAP_WIDTH - 1 && toY < MAP_HEIGHT - 1 &&
                    !(pmap[toX][toY].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER))) {
                    pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
                    monst->location = {(int16_t)toX, (int16_t)toY};
                    pmap[toX][toY].cellFlags |= CELL_HAS_MONSTER;
                }
                break;
            }
            case 1:
                pmap[x][y].cellFlags ^= CELL_IN_VIEW;
                break;
            case 2:
                setTile(x, y, LAYER_SURFACE,
                        pmap[x][y].terrainLayers[LAYER_SURFACE] ? TILE_NOTHING
                                                                : LUMINESCENT_FUNGUS);
                break;
            case 3:
                setTile(x, y, LAYER_DUNGEON,
                        pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_FLOOR ? TILE_CRYSTAL_WALL
                                                                              : TILE_FLOOR);
                break;
            case 4:
                pmap[x][y].cellFlags ^= CELL_DARK;
                break;
            case 5:
                displayDetail[x][y] = (char)pick(0, 2);
                break;
            default:
                break;
            }
        };
        // Two passes between the compared ones, with nothing written outside them: the painting
        // afresh that each comparison makes writes light everywhere outside a pass.
        for (uint64_t pass = 1; pass <= 40; pass++) {
            expectPassesAlike(map * 1000 + pass);
            if (HasFatalFailure()) {
                return;
            }
            for (int between = 0; between < 2; between++) {
                changeOne();
                updateLighting();
            }
            changeOne();
        }
        EXPECT_GT(keptLightMaskCount(), 0);
    }
}

// Lights bright enough to take cells past the 16 bits of a channel, in both directions, painted
// from kept masks in a pass, add up to what painting them afresh adds up to: the additions
// saturate where a channel could leave the 16 bits, in the same order. A light that grows
// brighter away from its origin adds more than its colour to a cell, past the 16 bits on its own.
TEST_F(LightMasksTest, BrightLightsInAPassSaturateAsLightsPaintedAfresh) {
    static const color bright = {.red = 14000, .green = -11000, .blue = 9000, .redJitter = 3000};
    static const color dim = {.red = 40, .green = 30, .blue = 20};
    const lightSource lights[] = {
        {.tint = &bright, .radiusRange = {700, 700, 1}, .fadePercent = 80},
        {.tint = &dim, .radiusRange = {300, 500, 1}, .fadePercent = 20},
        {.tint = &bright, .radiusRange = {150, 150, 1}, .fadePercent = 150},
        {.tint = &bright, .radiusRange = {400, 400, 1}, .fadePercent = 300},
    };
    constexpr int LIGHTS = (int)(sizeof(lights) / sizeof(lights[0]));
    for (uint64_t map = 1; map <= 3; map++) {
        seedRandomGenerator(map + 200);
        randomizeMap();
        position at[9];
        for (position &spot : at) {
            spot = {(int16_t)pick(20, 30), (int16_t)pick(8, 14)};
        }
        const int count = map == 1 ? 2 : 9;
        for (uint64_t pass = 1; pass <= 4; pass++) {
            static mapCell savedMap[MAP_WIDTH][MAP_HEIGHT];
            static lightCell savedLights[MAP_WIDTH][MAP_HEIGHT];
            memcpy(savedMap, pmap, sizeof(pmap));
            memcpy(savedLights, tmap, sizeof(tmap));

            seedRandomGenerator(map * 100 + pass);
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    memcpy(tmap[x][y].previousLight, tmap[x][y].currentLight,
                           sizeof(tmap[x][y].previousLight));
                    memset(tmap[x][y].currentLight, 0, sizeof(tmap[x][y].currentLight));
                    pmap[x][y].cellFlags |= CELL_DARK;
                }
            }
            for (int n = 0; n < count; n++) {
                paintLight(&lights[n % LIGHTS], at[n].x, at[n].y, false, false);
            }
            const passResult afresh = resultOf(0);

            memcpy(pmap, savedMap, sizeof(pmap));
            memcpy(tmap, savedLights, sizeof(tmap));
            seedRandomGenerator(map * 100 + pass);
            startLightingPass();
            for (int n = 0; n < count; n++) {
                paintLightFromKeptMask(&lights[n % LIGHTS], at[n].x, at[n].y, false, false);
            }
            endLightingPass();
            const passResult kept = resultOf(0);

            ASSERT_EQ(kept.nextDraw, afresh.nextDraw);
            ASSERT_EQ(memcmp(kept.lights, afresh.lights, sizeof(kept.lights)), 0)
                << "map " << map << " pass " << pass;
            ASSERT_EQ(memcmp(kept.flags, afresh.flags, sizeof(kept.flags)), 0)
                << "map " << map << " pass " << pass;
        }
    }
}

// A map taken away and replaced by another between two passes leaves nothing stale behind.
TEST_F(LightMasksTest, AWholeNewMapIsPaintedAfresh) {
    seedRandomGenerator(7);
    randomizeMap();
    player.location = {10, 10};
    pmap[10][10].cellFlags |= CELL_HAS_PLAYER;
    expectPassesAlike(1);
    seedRandomGenerator(8);
    randomizeMap();
    pmap[10][10].cellFlags |= CELL_HAS_PLAYER;
    expectPassesAlike(2);
    clearMapToGranite();
    pmap[10][10].cellFlags |= CELL_HAS_PLAYER;
    expectPassesAlike(3);
}

// A map built again with the same tiles and its light cleared, behind a note of the whole map as a
// level is built, is lit as a fresh pass lights it, though its steady glows stay as they were: on
// a map lit by crystal walls and fungus alone, whose cells the start leaves alone, and on a
// random one.
TEST_F(LightMasksTest, AMapBuiltAgainWithItsLightClearedIsPaintedAfresh) {
    for (uint64_t map = 1; map <= 4; map++) {
        seedRandomGenerator(map + 500);
        clearMapToGranite();
        if (map % 2) {
            drawGlowingGrid();
        } else {
            randomizeMap();
        }
        player.location = {10, 10};
        pmap[10][10].cellFlags |= CELL_HAS_PLAYER;
        for (int pass = 0; pass < 3; pass++) {
            updateLighting();
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                tmap[x][y] = lightCell{};
                pmap[x][y].cellFlags &= ~CELL_DARK;
            }
        }
        noteWholeMapWrite();
        expectPassesAlike(map);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Light written outside a pass far from the lights of the last passes (a light painted, a backup
// changed in one cell and restored in its square, and a flash recorded as the old light of its
// square and taken away again), on a map lit by crystal walls and fungus alone, whose cells the
// start leaves alone, and on the same map of plain walls, whose cells hold no light: the next pass
// finds it and paints what a fresh pass paints.
TEST_F(LightMasksTest, LightWrittenOutsideAPassFarFromTheLastLightsIsFound) {
    static lightBuffer backup;
    for (const bool glowing : {true, false}) {
        seedRandomGenerator(glowing ? 900 : 901);
        clearMapToGranite();
        drawGlowingGrid();
        if (!glowing) {
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    if (pmap[x][y].terrainLayers[LAYER_DUNGEON] == TILE_CRYSTAL_WALL) {
                        setTile(x, y, LAYER_DUNGEON, TILE_WALL);
                    }
                    setTile(x, y, LAYER_SURFACE, TILE_NOTHING);
                }
            }
        }
        player.location = {10, 10};
        pmap[10][10].cellFlags |= CELL_HAS_PLAYER;
        for (uint64_t pass = 1; pass <= 30; pass++) {
            updateLighting();
            updateLighting();
            const int16_t x = (int16_t)pick(4, MAP_WIDTH - 5);
            const int16_t y = (int16_t)pick(4, MAP_HEIGHT - 5);
            const cellSquare cell = {x, x + 1, y, y + 1};
            const cellSquare around = {x - 3, x + 4, y - 3, y + 4};
            displayStreamScope display;
            switch (pass % 3) {
            case 0:
                paintLight(&lightCatalog[BURNING_CREATURE_LIGHT], x, y, false, false);
                break;
            case 1:
                backUpLighting(backup);
                backup[x][y][pick(0, 2)] = (int16_t)pick(-30, 30);
                restoreLighting(backup, cell);
                break;
            default:
                backUpLighting(backup);
                paintLight(&lightCatalog[GENERIC_FLASH_LIGHT], x, y, false, false);
                recordOldLights(around);
                restoreLighting(backup, around);
                break;
            }
            expectPassesAlike(glowing ? pass : 100 + pass);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// Between passes a light reaches the cells a fresh cast from the map finds, through tiles changed
// since the last pass or none, creatures moved and the view changed, for lights that creatures
// stop and lights that pass them, cautious or not.
TEST_F(LightMasksTest, ALightBetweenPassesReachesWhatACastFromTheMapReaches) {
    static charGrid reached;
    static charGrid fresh;
    for (uint64_t map = 1; map <= 4; map++) {
        seedRandomGenerator(map + 300);
        randomizeMap();
        player.location = {40, 14};
        pmap[40][14].cellFlags |= CELL_HAS_PLAYER;
        for (int n = 0; n < 6; n++) {
            creature *monst = game.addMonster((int16_t)pick(1, MAP_WIDTH - 2),
                                              (int16_t)pick(1, MAP_HEIGHT - 2), MONSTER_SENTINEL);
            pmap[monst->location.x][monst->location.y].cellFlags |= CELL_HAS_MONSTER;
        }
        for (int pass = 0; pass < 12; pass++) {
            if (pick(0, 2) != 0) {
                updateLighting();
            }
            // Half the time no tile changes: only creatures move.
            if (pick(0, 1) == 0) {
                changeSome();
            } else {
                for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                    moveCreature(nextCreature(&it));
                }
            }
            for (int n = 0; n < 8; n++) {
                const int16_t x = (int16_t)pick(1, MAP_WIDTH - 2);
                const int16_t y = (int16_t)pick(1, MAP_HEIGHT - 2);
                const fixedPoint radius = pick(250, 900) * FIXED_ONE / 100;
                const bool passesCreatures = pick(0, 1);
                const bool cautious = pick(0, 1);
                memset(reached, 0, sizeof(reached));
                lightFieldOfView(reached, x, y, radius, passesCreatures, cautious);
                memset(fresh, 0, sizeof(fresh));
                getFOVMask(fresh, x, y, radius, TERRAIN_BLOCKS_VISION,
                           passesCreatures ? 0 : (uint32_t)(CELL_HAS_PLAYER | CELL_HAS_MONSTER),
                           cautious);
                ASSERT_EQ(memcmp(reached, fresh, sizeof(fresh)), 0)
                    << "map " << map << " pass " << pass << " light " << n;
            }
        }
    }
}

// Bolts of many kinds from the player and from monsters, shown and fast-forwarded, and flares, each
// after a lighting pass: whatever light they leave behind lies in the cells the next pass visits,
// or they noted that they wrote light, so that the next pass looks for it.
TEST(LightNotesTest, LightWrittenBetweenPassesIsNoted) {
    const std::vector<int16_t> rows = {BOLT_ROW_BLINKING,  BOLT_ROW_FIRE,  BOLT_ROW_LIGHTNING,
                                       BOLT_ROW_TUNNELING, BOLT_ROW_SPARK, BOLT_ROW_NONE};
    for (uint32_t seed = 1; seed <= 6; seed++) {
        lightFrameLevel random(seed);
        settleVision();
        for (int action = 0; action < 24; action++) {
            updateVision(true);
            ASSERT_TRUE(lightLiesWhereNoted()) << "seed " << seed << " action " << action;
            tavrin.fastForwarding = random.pick(0, 1) == 0;
            if (random.pick(0, 1) == 0) {
                random.zapFromARandomCaster(rows);
            } else {
                for (int n = random.pick(1, 3); n > 0; n--) {
                    const position at = random.anyCell();
                    createFlare(at.x, at.y,
                                random.pick(PROTECTION_FLASH_LIGHT, SLAYING_FLASH_LIGHT));
                }
                animateFlares(tavrin.flares, tavrin.flareCount);
                tavrin.flareCount = 0;
            }
            ASSERT_TRUE(lightLiesWhereNoted()) << "seed " << seed << " action " << action;
        }
        tavrin.fastForwarding = false;
    }
}

// A run of cells passes its light on and goes into shadow as each cell alone would, whatever its
// length and where it starts, and the cells either side of it keep their light and shadow.
TEST(LightPassOnTest, ARunPassesOnWhatEachCellPassesOn) {
    uint32_t state = 12345;
    const auto next = [&]() {
        state = state * 1103515245u + 12345u;
        return (uint16_t)(state >> 16);
    };
    for (int start = 0; start < 4; start++) {
        for (int count = 0; count <= 13; count++) {
            const size_t size = (size_t)(start + count + 2);
            std::vector<lightCell> lights(size);
            std::vector<mapCell> cells(size);
            for (size_t n = 0; n < size; n++) {
                for (int k = 0; k < 3; k++) {
                    lights[n].currentLight[k] = (int16_t)next();
                    lights[n].previousLight[k] = (int16_t)next();
                }
                cells[n].cellFlags = ((uint32_t)next() << 16) | next();
            }
            std::vector<lightCell> expectedLights = lights;
            std::vector<uint32_t> expectedFlags(size);
            for (size_t n = 0; n < size; n++) {
                expectedFlags[n] = cells[n].cellFlags;
            }
            for (size_t n = (size_t)start; n < (size_t)(start + count); n++) {
                for (int k = 0; k < 3; k++) {
                    expectedLights[n].previousLight[k] = expectedLights[n].currentLight[k];
                    expectedLights[n].currentLight[k] = 0;
                }
                expectedFlags[n] |= CELL_DARK;
            }
            passLightOnColumn(&lights[(size_t)start], &cells[(size_t)start], count);
            EXPECT_EQ(memcmp(lights.data(), expectedLights.data(), size * sizeof(lightCell)), 0)
                << "start " << start << " count " << count;
            for (size_t n = 0; n < size; n++) {
                EXPECT_EQ(cells[n].cellFlags, expectedFlags[n])
                    << "start " << start << " count " << count << " cell " << n;
            }
        }
    }
}

} // namespace
