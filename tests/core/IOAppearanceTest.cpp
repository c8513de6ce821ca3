// Cell appearance: terrain layers, occupants and items, memory, and the tints of light,
// perception, gas, the travel path and the stealth display.
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "support/CreatureFixture.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"

namespace {

struct look {
    displayGlyph glyph = 0;
    color fore;
    color back;
};

look appearanceAt(int16_t x, int16_t y) {
    look l;
    getCellAppearance(x, y, &l.glyph, &l.fore, &l.back);
    return l;
}

void expectRgb(const color &c, int red, int green, int blue) {
    EXPECT_EQ(c.red, red);
    EXPECT_EQ(c.green, green);
    EXPECT_EQ(c.blue, blue);
}

constexpr uint32_t SEEN = CELL_DISCOVERED | CELL_VISIBLE | CELL_IN_VIEW;

// A granite level with a floor room whose cells are seen, under a light of 100 in every
// channel, with plain depth colours so that every colour is exact.
class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface(5);
        player.typeData = monsterCatalog[MONSTER_PLAYER];
        player.state = STATE_ALLY;
        savedFloorBack = floorBackColor;
        savedWallBack = wallBackColor;
        floorBackColor = color{.blue = 10};
        wallBackColor = color{.red = 40, .green = 40, .blue = 40};
        clearMapToGranite();
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                pmap[x][y].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
            }
        }
        setLight(100, 100, 100);
        for (auto &column : displayDetail) {
            for (char &detail : column) {
                detail = 0;
            }
        }
    }
    void TearDown() override {
        floorBackColor = savedFloorBack;
        wallBackColor = savedWallBack;
    }

    static void setLight(int16_t red, int16_t green, int16_t blue) {
        for (auto &column : tmap) {
            for (lightCell &cell : column) {
                cell.currentLight[0] = red;
                cell.currentLight[1] = green;
                cell.currentLight[2] = blue;
            }
        }
    }

    // The player, two goblins, one of them invisible, and two floor items, for the random maps.
    void placeRandomMapOccupants() {
        creatures.placePlayer(10, 10);
        creatures.addMonster(12, 10, MONSTER_GOBLIN);
        creatures.addMonster(30, 20, MONSTER_GOBLIN)->status[STATUS_INVISIBLE] = 50;
        items.floor(POTION, POTION_TELEPATHY, 14, 10);
        items.floor(WEAPON, 0, 50, 12);
    }

    // Monsters of random kinds on random cells off the rim, never two on a cell nor one on the
    // player's, allies, the invisible, the submerged, the bonded and the entranced among them.
    std::vector<creature *> placeRandomMonsters(uint32_t seed, int attempts) {
        std::vector<creature *> placed;
        std::mt19937 random(seed);
        const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
        for (int attempt = 0; attempt < attempts; attempt++) {
            const int16_t x = (int16_t)(1 + below(MAP_WIDTH - 2));
            const int16_t y = (int16_t)(1 + below(MAP_HEIGHT - 2));
            if (pmap[x][y].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER)) {
                continue;
            }
            creature *monst = creatures.addMonster(x, y, 1 + below(NUMBER_MONSTER_KINDS - 1));
            switch (below(8)) {
            case 0:
            case 1:
                monst->state = STATE_ALLY;
                break;
            case 2:
                monst->status[STATUS_INVISIBLE] = 20;
                break;
            case 3:
                monst->bookkeepingFlags |= MARK_SUBMERGED;
                break;
            case 4:
                monst->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
                break;
            case 5:
                monst->status[STATUS_ENTRANCED] = 5;
                break;
            default:
                break;
            }
            placed.push_back(monst);
        }
        return placed;
    }

    creatureFixture creatures;
    itemFixture items;
    color savedFloorBack;
    color savedWallBack;
};

// ---------------------------------------------------------------------------------------------
// Terrain and light

TEST_F(AppearanceTest, LightMultiplierSoftensBrightLightAndDropsNegativeLight) {
    struct lightCase {
        int16_t light[3];
        int16_t expected[3];
        int16_t shared;
    };
    const lightCase cases[] = {
        {{100, 100, 100}, {100, 100, 100}, 100}, {{150, 0, -5}, {150, 0, 0}, 48},
        {{600, 300, 151}, {300, 212, 150}, 229}, // 150 x sqrt(v / 150); the mean 350 likewise
        {{600, 0, 0}, {300, 0, 0}, 173},         // the raw mean 200, softened
        {{-300, 30, 60}, {0, 30, 60}, 0},        // a negative sum counts as 0
    };
    for (const lightCase &c : cases) {
        tmap[3][4].currentLight[0] = c.light[0];
        tmap[3][4].currentLight[1] = c.light[1];
        tmap[3][4].currentLight[2] = c.light[2];
        color m;
        colorMultiplierFromDungeonLight(3, 4, &m);
        expectRgb(m, c.expected[0], c.expected[1], c.expected[2]);
        EXPECT_EQ(m.redJitter, c.expected[0]);
        EXPECT_EQ(m.greenJitter, c.expected[1]);
        EXPECT_EQ(m.blueJitter, c.expected[2]);
        EXPECT_EQ(m.sharedJitter, c.shared);
        EXPECT_FALSE(m.dances);
    }
    EXPECT_EQ(adjustedLightValue(600), 300);
    EXPECT_EQ(adjustedLightValue(-1), 0);
}

TEST_F(AppearanceTest, ACellOffTheMapIsBlank) {
    for (const position p : {position{-1, 3}, position{MAP_WIDTH, 3}, position{3, MAP_HEIGHT}}) {
        const look l = appearanceAt(p.x, p.y);
        EXPECT_EQ(l.glyph, (displayGlyph)' ');
        expectRgb(l.back, 0, 0, 0);
    }
}

TEST_F(AppearanceTest, ASeenFloorIsItsTileScaledByTheLight) {
    struct lightCase {
        int16_t light;
        int fore;
        int backBlue;
    };
    const lightCase cases[] = {{100, 30, 10}, {50, 15, 5}, {-20, 0, 0}, {600, 90, 30}};
    for (const lightCase &c : cases) {
        setLight(c.light, c.light, c.light);
        pmap[10][10].cellFlags = SEEN;
        const look l = appearanceAt(10, 10);
        EXPECT_EQ(l.glyph, tileCatalog[TILE_FLOOR].glyph);
        expectRgb(l.fore, c.fore, c.fore, c.fore);
        expectRgb(l.back, 0, 0, c.backBlue);
    }
}

TEST_F(AppearanceTest, OfTwoLayersOfEqualPriorityTheEarlierKeepsTheGlyph) {
    int32_t first = 0, second = 0;
    for (int32_t a = 1; a < NUMBER_TILETYPES && !second; a++) {
        for (int32_t b = a + 1; b < NUMBER_TILETYPES && !second; b++) {
            const tileType &ta = tileCatalog[a], &tb = tileCatalog[b];
            if (ta.glyph && tb.glyph && ta.glyph != tb.glyph &&
                ta.layerPriority == tb.layerPriority &&
                ta.layerPriority < tileCatalog[TILE_FLOOR].layerPriority) {
                first = a;
                second = b;
            }
        }
    }
    ASSERT_NE(second, 0);
    pmap[10][10].cellFlags = SEEN;
    setTile(10, 10, LAYER_LIQUID, first);
    setTile(10, 10, LAYER_SURFACE, second);
    EXPECT_EQ(appearanceAt(10, 10).glyph, tileCatalog[first].glyph);
    setTile(10, 10, LAYER_LIQUID, second);
    setTile(10, 10, LAYER_SURFACE, first);
    EXPECT_EQ(appearanceAt(10, 10).glyph, tileCatalog[second].glyph);
}

TEST_F(AppearanceTest, PerceptionTintsTheCellsItReaches) {
    struct perceptionCase {
        uint32_t flags;
        bool omniscient;
        int fore[3];
        int back[3];
    };
    // Floor fore (30, 30, 30), back (0, 0, 10), light 100 augmented by the basic light to 200.
    const perceptionCase cases[] = {
        {CELL_DISCOVERED | CELL_CLAIRVOYANT, false, {30, 54, 30}, {0, 0, 10}},
        {CELL_DISCOVERED | CELL_TELEPATHIC, false, {18, 18, 78}, {0, 0, 26}},
        {CELL_DISCOVERED, true, {84, 60, 36}, {0, 0, 12}},
    };
    for (const perceptionCase &c : cases) {
        tavrin.omniscientView = c.omniscient;
        pmap[10][10].cellFlags = c.flags;
        const look l = appearanceAt(10, 10);
        expectRgb(l.fore, c.fore[0], c.fore[1], c.fore[2]);
        expectRgb(l.back, c.back[0], c.back[1], c.back[2]);
        EXPECT_FALSE(pmap[10][10].cellFlags & CELL_MEMORY_FIXED);
    }
}

TEST_F(AppearanceTest, UndiscoveredCellIsBlankWhateverLiesOrShinesThere) {
    setLight(500, 500, 500);
    items.floor(POTION, POTION_TELEPATHY, 10, 10);
    const look l = appearanceAt(10, 10);
    EXPECT_EQ(l.glyph, (displayGlyph)' ');
    expectRgb(l.fore, 0, 0, 0);
    expectRgb(l.back, undiscoveredColor.red, undiscoveredColor.green, undiscoveredColor.blue);
    EXPECT_FALSE(pmap[10][10].cellFlags & CELL_MEMORY_FIXED);
    EXPECT_EQ(pmap[10][10].memoryItemCategory, 0u);
}

TEST_F(AppearanceTest, MagicMappedCellShowsOnlyItsDungeonAndLiquidLayersTinted) {
    int32_t surface = 0;
    for (int32_t t = 1; t < NUMBER_TILETYPES && !surface; t++) {
        if (tileCatalog[t].glyph && tileCatalog[t].glyph != tileCatalog[TILE_FLOOR].glyph &&
            tileCatalog[t].layerPriority < tileCatalog[TILE_FLOOR].layerPriority) {
            surface = t;
        }
    }
    setTile(10, 10, LAYER_SURFACE, surface);
    pmap[10][10].cellFlags = CELL_DISCOVERED;
    EXPECT_EQ(appearanceAt(10, 10).glyph, tileCatalog[surface].glyph);

    // Without colour effects the stored colours have no random parts: the floor's (30, 30, 30)
    // on (0, 0, 10), times magicMapColor (60, 20, 60).
    tavrin.colorEffectsDisabled = true;
    pmap[10][10].cellFlags = CELL_MAGIC_MAPPED;
    const look l = appearanceAt(10, 10);
    EXPECT_EQ(l.glyph, tileCatalog[TILE_FLOOR].glyph);
    expectRgb(l.fore, 18, 6, 18);
    expectRgb(l.back, 0, 0, 6);
    EXPECT_TRUE(pmap[10][10].cellFlags & CELL_MEMORY_FIXED);
}

TEST_F(AppearanceTest, WallsAboveWallsAreSeenFromAboveButNeverOnTheBottomRow) {
    for (int16_t y = 24; y < MAP_HEIGHT; y++) {
        setTile(5, y, LAYER_DUNGEON, y == 24 ? TILE_FLOOR : TILE_WALL);
    }
    setTile(6, 27, LAYER_DUNGEON, TILE_WALL); // a wall above the floor of row 28
    setTile(6, 28, LAYER_DUNGEON, TILE_FLOOR);
    for (auto &column : pmap) {
        for (mapCell &cell : column) {
            cell.cellFlags = SEEN;
        }
    }
    displayLevel();
    auto screenGlyph = [](int x, int y) {
        return displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y].glyph;
    };
    EXPECT_EQ(screenGlyph(5, 28), 132u);
    EXPECT_EQ(screenGlyph(5, 27), 211u);
    EXPECT_EQ(screenGlyph(5, 25), 211u);
    EXPECT_EQ(screenGlyph(6, 27), 132u);
    EXPECT_EQ(screenGlyph(0, 28), 230u); // granite on the bottom row
    EXPECT_EQ(screenGlyph(0, 27), 211u); // granite above granite
}

TEST_F(AppearanceTest, CellOutOfSightIsRememberedOnceAndDrawnTheSameUntilSeenAgain) {
    pmap[10][10].cellFlags = SEEN;
    const look seen = appearanceAt(10, 10);
    pmap[10][10].cellFlags = CELL_DISCOVERED;
    const look first = appearanceAt(10, 10);
    EXPECT_TRUE(pmap[10][10].cellFlags & CELL_MEMORY_FIXED);
    EXPECT_EQ(first.glyph, seen.glyph);
    EXPECT_LT(first.fore.red + first.fore.green, seen.fore.red + seen.fore.green);

    setTile(10, 10, LAYER_DUNGEON, TILE_WALL);
    for (int i = 0; i < 3; i++) {
        const look again = appearanceAt(10, 10);
        EXPECT_EQ(again.glyph, first.glyph);
        expectRgb(again.fore, first.fore.red, first.fore.green, first.fore.blue);
        expectRgb(again.back, first.back.red, first.back.green, first.back.blue);
    }

    pmap[10][10].cellFlags = SEEN; // seen anew: the memory is refreshed
    EXPECT_EQ(appearanceAt(10, 10).glyph, tileCatalog[TILE_WALL].glyph);
}

TEST_F(AppearanceTest, GasTintsByItsVolumePlusThirtyUpToNinety) {
    int32_t gasTile = 0;
    for (int32_t t = 1; t < NUMBER_TILETYPES && !gasTile; t++) {
        if (tileCatalog[t].backColor == &poisonGasColor && !tileCatalog[t].foreColor) {
            gasTile = t;
        }
    }
    ASSERT_NE(gasTile, 0);
    struct gasCase {
        uint16_t volume;
        bool effectsOff;
        int weight;
    };
    const gasCase cases[] = {{100, false, 90}, {10, false, 40}, {0, false, 30},
                             {60, false, 90},  {59, false, 89}, {100, true, 30}};
    for (const gasCase &c : cases) {
        tavrin.colorEffectsDisabled = c.effectsOff;
        pmap[10][10].cellFlags = SEEN;
        setTile(10, 10, LAYER_GAS, gasTile);
        pmap[10][10].gasVolume = c.volume;
        const look l = appearanceAt(10, 10);
        // The floor's back (0, 0, 10) moved toward the gas (75, 25, 85).
        expectRgb(l.back, 75 * c.weight / 100, 25 * c.weight / 100,
                  (10 * (100 - c.weight) + 85 * c.weight) / 100);
    }
}

TEST_F(AppearanceTest, LightDetailShowsWhereColourEffectsDoNot) {
    tavrin.colorEffectsDisabled = true;
    pmap[10][10].cellFlags = SEEN;
    displayDetail[10][10] = 1; // lit: the light normed to 175 a channel, at 5 percent
    look l = appearanceAt(10, 10);
    expectRgb(l.fore, 38, 38, 38);
    expectRgb(l.back, 8, 8, 18);

    displayDetail[10][10] = 2; // dark: times (150, 50, 100), then purple
    l = appearanceAt(10, 10);
    expectRgb(l.fore, 55, 15, 40);
    expectRgb(l.back, 12, -8, 20);
}

TEST_F(AppearanceTest, StealthRangeTintsCellsBeyondTwiceTheRange) {
    tavrin.displayStealthRange = true;
    tavrin.stealthRange = 14;
    creatures.placePlayer(10, 10);
    pmap[24][10].cellFlags = SEEN; // scent distance 28: within
    pmap[25][10].cellFlags = SEEN; // 30: beyond
    const look within = appearanceAt(24, 10);
    const look beyond = appearanceAt(25, 10);
    expectRgb(within.back, 0, 0, 10);
    // (0, 0, 10) averaged 12 percent toward orange (100, 50, 0), then 12 percent of orange added.
    expectRgb(beyond.back, 24, 12, 8);
}

TEST_F(AppearanceTest, TravelPathYellowsTheCellOrInvertsTerrainThatAsksForIt) {
    tavrin.pathHighlightStrength = 20;
    setTile(12, 10, LAYER_DUNGEON, TILE_DOWN_STAIRS);
    pmap[10][10].cellFlags = SEEN;
    pmap[12][10].cellFlags = SEEN;
    const look stairs = appearanceAt(12, 10);
    pmap[10][10].cellFlags |= CELL_ON_PATH;
    pmap[12][10].cellFlags |= CELL_ON_PATH;
    expectRgb(appearanceAt(10, 10).back, 20, 20, 8);
    const look inverted = appearanceAt(12, 10);
    expectRgb(inverted.back, stairs.fore.red, stairs.fore.green, stairs.fore.blue);
}

// ---------------------------------------------------------------------------------------------
// Occupants and items

TEST_F(AppearanceTest, ThePlayerAndSeenMonstersShowTheirOwnGlyphs) {
    creatures.placePlayer(10, 10);
    player.typeData.glyphColor = &playerInLightColor;
    creature *goblin = creatures.addMonster(12, 10, MONSTER_GOBLIN);
    pmap[10][10].cellFlags |= SEEN;
    pmap[12][10].cellFlags |= SEEN;

    look l = appearanceAt(10, 10);
    EXPECT_EQ(l.glyph, player.typeData.glyph);
    expectRgb(l.fore, 100, 90, 30);

    l = appearanceAt(12, 10);
    EXPECT_EQ(l.glyph, monsterCatalog[MONSTER_GOBLIN].glyph);
    expectRgb(l.fore, 40, 30, 20);

    goblin->state = STATE_ALLY; // halfway to pink (100, 60, 66)
    expectRgb(appearanceAt(12, 10).fore, 70, 45, 43);
    tavrin.colorEffectsDisabled = true;
    expectRgb(appearanceAt(12, 10).fore, 100, 100, 100);
}

TEST_F(AppearanceTest, AMindSensedOutOfSightIsAMarkOnBlack) {
    // Revealed by its bond but hidden by its invisibility, so not seen.
    creature *goblin = creatures.addMonster(30, 20, MONSTER_GOBLIN);
    goblin->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
    goblin->status[STATUS_INVISIBLE] = 10;
    look l = appearanceAt(30, 20);
    EXPECT_EQ(l.glyph, (displayGlyph)(goblin->typeData.large ? 'X' : 'x'));
    expectRgb(l.fore, 100, 100, 100);
    expectRgb(l.back, 0, 0, 0);

    goblin->typeData.large = !goblin->typeData.large;
    l = appearanceAt(30, 20);
    EXPECT_EQ(l.glyph, (displayGlyph)(goblin->typeData.large ? 'X' : 'x'));
    EXPECT_FALSE(pmap[30][20].cellFlags & CELL_MEMORY_FIXED);
}

TEST_F(AppearanceTest, SensedMagicShowsItsPolarityOnACellOutOfSight) {
    struct sensedCase {
        uint16_t category;
        int16_t kind;
        displayGlyph glyph;
        const color *fore;
    };
    const sensedCase cases[] = {
        {POTION, POTION_LIFE, 207, &goodMessageColor},
        {POTION, POTION_HALLUCINATION, 208, &badMessageColor},
        {AMULET, 0, 201, &white},
    };
    int16_t x = 10;
    for (const sensedCase &c : cases) {
        items.floor(c.category, c.kind, x, 10);
        pmap[x][10].cellFlags |= CELL_DISCOVERED | CELL_ITEM_DETECTED;
        const look l = appearanceAt(x, 10);
        EXPECT_EQ(l.glyph, c.glyph);
        expectRgb(l.fore, c.fore->red, c.fore->green, c.fore->blue);
        EXPECT_FALSE(pmap[x][10].cellFlags & CELL_MEMORY_FIXED);
        x++;
    }
}

TEST_F(AppearanceTest, AnItemShownIsRememberedAndForgottenWhenGone) {
    item *potion = items.floor(POTION, POTION_TELEPATHY, 10, 10, 3);
    potion->depthOfOrigin = 1;
    pmap[10][10].cellFlags |= SEEN;
    EXPECT_EQ(appearanceAt(10, 10).glyph, potion->glyph);
    EXPECT_EQ(pmap[10][10].memoryItemCategory, (uint32_t)POTION);
    EXPECT_EQ(pmap[10][10].memoryItemKind, POTION_TELEPATHY);
    EXPECT_EQ(pmap[10][10].memoryItemQuantity, 3);
    EXPECT_EQ(pmap[10][10].memoryItemDepth, 1);

    pmap[10][10].cellFlags &= ~CELL_HAS_ITEM;
    EXPECT_EQ(appearanceAt(10, 10).glyph, tileCatalog[TILE_FLOOR].glyph);
    EXPECT_EQ(pmap[10][10].memoryItemCategory, 0u);
    EXPECT_EQ(pmap[10][10].memoryItemQuantity, 0);
}

TEST_F(AppearanceTest, HallucinationRedrawsCreaturesAndItemsAtRandomOnTheDisplayStream) {
    creatures.placePlayer(5, 5);
    player.status[STATUS_HALLUCINATING] = 300;
    creatures.addMonster(12, 10, MONSTER_GOBLIN);
    creature *totem = creatures.addMonster(14, 10, MONSTER_GOBLIN_TOTEM);
    ASSERT_TRUE(totem->typeData.behaviorFlags & BEHAVIOR_INANIMATE);
    items.floor(POTION, POTION_TELEPATHY, 16, 10);
    for (int16_t x : {12, 14, 16}) {
        pmap[x][10].cellFlags |= SEEN;
    }
    const std::set<displayGlyph> itemGlyphs = {130, 202, 148, 229, 174, 135, 173, 204, 203, 210};
    std::set<displayGlyph> goblinGlyphs, seenItemGlyphs;
    const uint32_t drawsBefore = randomNumbersGenerated;
    for (int i = 0; i < 40; i++) {
        goblinGlyphs.insert(appearanceAt(12, 10).glyph);
        EXPECT_EQ(appearanceAt(14, 10).glyph, monsterCatalog[MONSTER_GOBLIN_TOTEM].glyph);
        const displayGlyph itemGlyph = appearanceAt(16, 10).glyph;
        EXPECT_TRUE(itemGlyphs.count(itemGlyph)) << itemGlyph;
        seenItemGlyphs.insert(itemGlyph);
    }
    EXPECT_GT(goblinGlyphs.size(), 3u);
    EXPECT_GT(seenItemGlyphs.size(), 3u);
    EXPECT_EQ(randomNumbersGenerated, drawsBefore);
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
}

TEST_F(AppearanceTest, AHallucinatedAllyLooksLikeAnyHallucinatedCreature) {
    creatures.placePlayer(5, 5);
    player.status[STATUS_HALLUCINATING] = 300;
    creature *goblin = creatures.addMonster(12, 10, MONSTER_GOBLIN);
    pmap[12][10].cellFlags |= SEEN;
    for (uint64_t seed = 1; seed <= 5; seed++) {
        goblin->state = STATE_HUNTING;
        seedRandomGenerator(seed);
        const look hunting = appearanceAt(12, 10);
        goblin->state = STATE_ALLY;
        seedRandomGenerator(seed);
        const look ally = appearanceAt(12, 10);
        EXPECT_EQ(ally.glyph, hunting.glyph);
        expectRgb(ally.fore, hunting.fore.red, hunting.fore.green, hunting.fore.blue);
    }
}

TEST_F(AppearanceTest, TheRedrawnMapReachesTheConsoleAtTheMapOffset) {
    creatures.placePlayer(10, 10);
    creatures.addMonster(12, 10, MONSTER_GOBLIN);
    setTile(14, 10, LAYER_DUNGEON, TILE_DOWN_STAIRS);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].cellFlags |= SEEN;
        }
    }
    displayLevel();
    commitDraws();
    const struct {
        int x, y;
        displayGlyph glyph;
    } cells[] = {
        {10, 10, player.typeData.glyph},
        {12, 10, monsterCatalog[MONSTER_GOBLIN].glyph},
        {14, 10, tileCatalog[TILE_DOWN_STAIRS].glyph},
        {11, 10, tileCatalog[TILE_FLOOR].glyph},
        {0, 28, tileCatalog[TILE_GRANITE].glyph},
    };
    for (const auto &c : cells) {
        const sentCell &sent = fakeConsoleCell(c.x + MAP_OFFSET_X, c.y + MAP_OFFSET_Y);
        EXPECT_EQ(sent.glyph, c.glyph) << c.x << "," << c.y;
        const look l = appearanceAt((int16_t)c.x, (int16_t)c.y);
        EXPECT_EQ(sent.fore[0], l.fore.red < 0 ? 0 : (l.fore.red > 100 ? 100 : l.fore.red));
    }
}

// With map drawing off, redrawing a cell or the map sends nothing, remembers nothing and draws
// nothing from the display stream; turned on again, it draws as before.
TEST_F(AppearanceTest, WithMapDrawingOffNothingIsDrawn) {
    creatures.placePlayer(10, 10);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].cellFlags |= CELL_DISCOVERED; // out of sight: drawing would remember it
        }
    }
    commitDraws();
    const screenCell before = displayBuffer[10 + MAP_OFFSET_X][12 + MAP_OFFSET_Y];
    seedRandomGenerator(5);
    const uint32_t nextDisplay = range(1000, RNG_DISPLAY);
    seedRandomGenerator(5);
    mapDrawingEnabled = false;
    refreshDungeonCell(10, 12);
    displayLevel();
    refreshSideBar(-1, -1, false);
    mapDrawingEnabled = true;
    EXPECT_EQ(range(1000, RNG_DISPLAY), nextDisplay);
    EXPECT_FALSE(pmap[10][12].cellFlags & CELL_MEMORY_FIXED);
    EXPECT_EQ(displayBuffer[10 + MAP_OFFSET_X][12 + MAP_OFFSET_Y].glyph, before.glyph);

    refreshDungeonCell(10, 12);
    EXPECT_TRUE(pmap[10][12].cellFlags & CELL_MEMORY_FIXED);
    EXPECT_EQ(displayBuffer[10 + MAP_OFFSET_X][12 + MAP_OFFSET_Y].glyph,
              tileCatalog[TILE_FLOOR].glyph);
}

TEST_F(AppearanceTest, DrawingTheWholeMapLeavesTheGameplayStreamAlone) {
    creatures.placePlayer(10, 10);
    creatures.addMonster(12, 10, MONSTER_GOBLIN);
    items.floor(POTION, POTION_TELEPATHY, 14, 10);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].cellFlags |= (x < 40 ? SEEN : CELL_DISCOVERED);
        }
    }
    player.status[STATUS_HALLUCINATING] = 50;
    const uint32_t drawsBefore = randomNumbersGenerated;
    const uint32_t nextGameplay = range(1000, RNG_GAMEPLAY);
    seedRandomGenerator(5);
    randomNumbersGenerated = drawsBefore;
    displayLevel();
    displayLevel();
    EXPECT_EQ(randomNumbersGenerated, drawsBefore);
    EXPECT_EQ(range(1000, RNG_GAMEPLAY), nextGameplay);
}

// What a redraw keeps of a cell: its flags, its remembered picture and item.
struct keptCell {
    uint32_t flags;
    displayGlyph glyph;
    int16_t rgb[6];
    int32_t item[4];
    bool operator==(const keptCell &) const = default;
};

keptCell keptCellAt(int x, int y) {
    const mapCell &c = pmap[x][y];
    return {c.cellFlags,
            c.memoryAppearance.glyph,
            {c.memoryAppearance.foreRgb[0], c.memoryAppearance.foreRgb[1],
             c.memoryAppearance.foreRgb[2], c.memoryAppearance.backRgb[0],
             c.memoryAppearance.backRgb[1], c.memoryAppearance.backRgb[2]},
            {(int32_t)c.memoryItemCategory, (int32_t)c.memoryItemKind,
             (int32_t)c.memoryItemQuantity, (int32_t)c.memoryItemDepth}};
}

std::vector<keptCell> keptCells() {
    std::vector<keptCell> kept;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            kept.push_back(keptCellAt(x, y));
        }
    }
    return kept;
}

// The map drawn twice, plotted and then from the same state fast-forwarding, keeps the same cells
// and moves the display stream as far.
void expectRedrawsKeepTheSame(uint64_t seed) {
    std::vector<keptCell> kept[2];
    uint32_t nextDisplay[2];
    for (const bool fastForwarding : {false, true}) {
        const std::vector<mapCell> start(&pmap[0][0], &pmap[0][0] + MAP_WIDTH * MAP_HEIGHT);
        seedRandomGenerator(seed);
        tavrin.fastForwarding = fastForwarding;
        displayLevel();
        displayLevel();
        tavrin.fastForwarding = false;
        kept[fastForwarding] = keptCells();
        nextDisplay[fastForwarding] = range(1u << 30, RNG_DISPLAY);
        std::copy(start.begin(), start.end(), &pmap[0][0]);
    }
    EXPECT_TRUE(kept[0] == kept[1])
        << "seed " << seed << ", hallucinating " << player.status[STATUS_HALLUCINATING];
    EXPECT_EQ(nextDisplay[0], nextDisplay[1]) << "seed " << seed;
}

// Fast-forwarding plots nothing, yet every redrawn cell keeps what a plotted redraw keeps and the
// display stream moves as far, hallucinating or not: a replay reaches the same state either way.
TEST_F(AppearanceTest, RedrawingWhileFastForwardingKeepsWhatAPlottedRedrawKeeps) {
    for (const int16_t hallucination : {0, 120}) {
        creatures.placePlayer(10, 10);
        creatures.addMonster(12, 10, MONSTER_GOBLIN);
        items.floor(POTION, POTION_TELEPATHY, 14, 10);
        items.floor(WEAPON, 0, 50, 12);
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                pmap[x][y].terrainLayers[LAYER_LIQUID] = (x + y) % 7 == 0 ? TILE_DEEP_WATER : 0;
                pmap[x][y].cellFlags |= (x < 40 ? SEEN : CELL_DISCOVERED);
                pmap[x][y].cellFlags &= ~CELL_MEMORY_FIXED;
                tmap[x][y].currentLight[0] = (int16_t)((x * 7 + y * 3) % 150);
            }
        }
        player.status[STATUS_HALLUCINATING] = hallucination;
        expectRedrawsKeepTheSame(9);
    }
}

// Fills the map but its rim at random from the seed: any terrain with dancing colours, gas, light
// of any sign, every mix of perception, memory and travel-path flags; the cells keep their
// occupant flags.
void randomizeAppearanceMap(uint32_t seed) {
    static constexpr uint32_t mixedFlags[] = {
        CELL_DISCOVERED, CELL_VISIBLE,      CELL_MAGIC_MAPPED, CELL_ITEM_DETECTED, CELL_CLAIRVOYANT,
        CELL_TELEPATHIC, CELL_MEMORY_FIXED, CELL_ON_PATH,      CELL_COLORS_DANCE,  CELL_IN_VIEW};
    std::mt19937 random(seed);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            mapCell &cell = pmap[x][y];
            cell.terrainLayers[LAYER_DUNGEON] = below(3) ? TILE_FLOOR : below(NUMBER_TILETYPES);
            for (const int layer : {LAYER_LIQUID, LAYER_SURFACE, LAYER_GAS}) {
                cell.terrainLayers[layer] = below(3) ? 0 : below(NUMBER_TILETYPES);
            }
            cell.gasVolume = below(100);
            uint32_t flags = cell.cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM);
            for (const uint32_t flag : mixedFlags) {
                flags |= below(3) ? 0 : flag;
            }
            cell.cellFlags = flags;
            for (int16_t &component : tmap[x][y].currentLight) {
                component = (int16_t)(below(400) - 100);
            }
        }
    }
}

// The same on random maps (randomizeAppearanceMap), with colour effects off, under water and in
// the all-seeing view.
TEST_F(AppearanceTest, RedrawingWhileFastForwardingKeepsTheSameOnRandomMaps) {
    placeRandomMapOccupants();
    for (uint32_t seed = 1; seed <= 24; seed++) {
        randomizeAppearanceMap(seed);
        tavrin.colorEffectsDisabled = seed % 4 == 1;
        tavrin.playerSubmerged = seed % 3 == 2;
        tavrin.omniscientView = seed % 5 == 3;
        player.status[STATUS_HALLUCINATING] = seed % 6 == 4 ? 80 : 0;
        expectRedrawsKeepTheSame(seed);
    }
    tavrin.colorEffectsDisabled = tavrin.playerSubmerged = tavrin.omniscientView = false;
}

// Hallucinating, the same on random maps with colour effects off, under water and in the
// all-seeing view, each alone and together, and hallucination of any strength.
TEST_F(AppearanceTest, HallucinatingWhileFastForwardingKeepsTheSameOnRandomMaps) {
    placeRandomMapOccupants();
    for (uint32_t seed = 1; seed <= 16; seed++) {
        randomizeAppearanceMap(seed + 100);
        tavrin.colorEffectsDisabled = (seed & 1) != 0;
        tavrin.playerSubmerged = (seed & 2) != 0;
        tavrin.omniscientView = (seed & 4) != 0;
        player.status[STATUS_HALLUCINATING] = (int16_t)(seed * 37 % 300 + 1);
        expectRedrawsKeepTheSame(seed);
    }
    tavrin.colorEffectsDisabled = tavrin.playerSubmerged = tavrin.omniscientView = false;
}

// Monsters of every kind, allies, the invisible, the submerged, the bonded and the entranced among
// them, some carrying an item whose magic is sensed or not, on random maps: hallucinating or not,
// with true sight or without, with colour effects off and in the all-seeing view, every redrawn
// cell keeps the same and the display stream moves as far fast-forwarding as plotted.
TEST_F(AppearanceTest, RedrawingMonstersWhileFastForwardingKeepsTheSameOnRandomMaps) {
    creatures.placePlayer(10, 10);
    std::vector<std::unique_ptr<item, void (*)(item *)>> carried;
    const std::vector<creature *> monsters = placeRandomMonsters(5, 300);
    for (size_t i = 0; i < monsters.size(); i += 5) {
        const size_t carrier = i / 5;
        carried.emplace_back(
            itemFixture::make(carrier % 2 ? POTION : SCROLL, (int16_t)(carrier % 3)), deleteItem);
        if (carrier % 4 < 2) {
            carried.back()->flags |= ITEM_MAGIC_DETECTED;
        }
        monsters[i]->carriedItem = carried.back().get();
    }
    int plainMonsterCells = 0;
    for (uint32_t seed = 1; seed <= 24; seed++) {
        randomizeAppearanceMap(seed + 200);
        tavrin.colorEffectsDisabled = seed % 5 == 1;
        tavrin.omniscientView = seed % 7 == 3;
        player.status[STATUS_TELEPATHIC] = seed % 4 == 2 ? 30 : 0;
        player.status[STATUS_HALLUCINATING] = seed % 3 != 0 ? (int16_t)(seed * 23 % 300 + 1) : 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const mapCell &cell = pmap[x][y];
                plainMonsterCells +=
                    (cell.cellFlags & CELL_SEEN_MASK) && (cell.cellFlags & CELL_HAS_MONSTER) &&
                            !(cell.cellFlags & CELL_ON_PATH) && !cell.terrainLayers[LAYER_GAS]
                        ? 1
                        : 0;
            }
        }
        expectRedrawsKeepTheSame(seed);
    }
    EXPECT_GT(plainMonsterCells, 1000); // the maps show many monsters in plain sight
    tavrin.colorEffectsDisabled = tavrin.omniscientView = false;
    player.status[STATUS_TELEPATHIC] = player.status[STATUS_HALLUCINATING] = 0;
}

// Redrawn while fast-forwarding again and again, with a few cells changing their tiles, discovery
// or perception between redraws and the all-seeing view coming and going, every cell keeps what a
// plotted redraw of the same map keeps: what a redraw keeps of the cells before holds nothing
// stale.
TEST_F(AppearanceTest, RedrawingWhileFastForwardingAfterRandomChangesKeepsTheSame) {
    static constexpr uint32_t changedFlags[] = {CELL_DISCOVERED, CELL_MAGIC_MAPPED, CELL_VISIBLE,
                                                CELL_TELEPATHIC, CELL_IN_VIEW};
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            pmap[x][y].cellFlags |= SEEN;
        }
    }
    std::mt19937 random(77);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    for (uint32_t round = 1; round <= 40; round++) {
        for (int change = 0; change < 60; change++) {
            mapCell &cell = pmap[1 + below(MAP_WIDTH - 2)][1 + below(MAP_HEIGHT - 2)];
            const int layer = below(NUMBER_TERRAIN_LAYERS);
            cell.terrainLayers[layer] = below(2) ? 0 : below(NUMBER_TILETYPES);
            cell.cellFlags ^= changedFlags[below(5)];
        }
        tavrin.omniscientView = round % 7 == 3;
        expectRedrawsKeepTheSame(round);
    }
    tavrin.omniscientView = false;
}

// What a redraw keeps of one cell and where the display stream stands after it.
struct cellRedrawn {
    keptCell kept;
    randomState display;
    bool operator==(const cellRedrawn &other) const {
        return kept == other.kept && display.a == other.display.a && display.b == other.display.b &&
               display.c == other.display.c && display.d == other.display.d;
    }
};

cellRedrawn redrawnCell(int x, int y) {
    return {keptCellAt(x, y), *displayStreamState()};
}

// Fast-forwarding on random maps, each cell whose redraw made its kept draws alone is redrawn
// again, after its light changed, after the hallucination's strength changed or after nothing:
// replaying its kept draws moves the display stream as far as the redraw from the same stream,
// and the cell keeps the same. The redraw comes second, so that the replay finds the record the
// whole-map redraw left.
TEST_F(AppearanceTest, ReplayedDrawsOfARedrawnCellAreThoseOfTheRedrawOnRandomMaps) {
    placeRandomMapOccupants();
    int cellsReplayed = 0;
    for (uint32_t seed = 1; seed <= 12; seed++) {
        randomizeAppearanceMap(seed + 300);
        tavrin.colorEffectsDisabled = seed % 5 == 1;
        tavrin.omniscientView = seed % 4 == 3;
        const int16_t strength = (int16_t)(seed * 41 % 300 + 1);
        player.status[STATUS_HALLUCINATING] = strength;
        tavrin.fastForwarding = true;
        seedRandomGenerator(seed);
        displayLevel();
        std::mt19937 random(seed);
        for (int16_t x = 0; x < MAP_WIDTH; x++) {
            for (int16_t y = 0; y < MAP_HEIGHT; y++) {
                if (!redrawMakesKeptDrawsAlone(x, y)) {
                    continue;
                }
                const uint32_t change = random() % 3;
                if (change == 1) {
                    int16_t &component = tmap[x][y].currentLight[random() % 3];
                    component = (int16_t)(component + 1 + (int)(random() % 60));
                } else if (change == 2) {
                    player.status[STATUS_HALLUCINATING] = (int16_t)(1 + random() % 300);
                }
                const randomState start = *displayStreamState();
                if (!replayKeptCellDraws(x, y)) {
                    refreshDungeonCell(x, y);
                }
                const cellRedrawn replayed = redrawnCell(x, y);
                *displayStreamState() = start;
                refreshDungeonCell(x, y);
                ASSERT_TRUE(replayed == redrawnCell(x, y))
                    << "seed " << seed << ", (" << x << ", " << y << "), change " << change;
                player.status[STATUS_HALLUCINATING] = strength;
                cellsReplayed++;
            }
        }
        tavrin.fastForwarding = false;
    }
    EXPECT_GT(cellsReplayed, 500); // the maps hold many visible cells of terrain alone
    tavrin.colorEffectsDisabled = tavrin.omniscientView = false;
    player.status[STATUS_HALLUCINATING] = 0;
}

// Every cell's appearance, drawn column by column from the bottom up, as numbers to compare; by
// the general rule alone when inFull.
std::vector<int32_t> appearancesOfEveryCell(bool inFull = false) {
    std::vector<int32_t> seen;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = MAP_HEIGHT - 1; y >= 0; y--) {
            look l;
            if (inFull) {
                getCellAppearanceInFull(x, y, &l.glyph, &l.fore, &l.back);
            } else {
                l = appearanceAt(x, y);
            }
            seen.push_back((int32_t)l.glyph);
            for (const color &c : {l.fore, l.back}) {
                for (const int16_t part : {c.red, c.green, c.blue, c.redJitter, c.greenJitter,
                                           c.blueJitter, c.sharedJitter}) {
                    seen.push_back(part);
                }
                seen.push_back(c.dances);
            }
        }
    }
    return seen;
}

// The appearance keeps each cell's terrain picture; with tiles, discovery, mapping and perception
// changing at random between drawings and the all-seeing view coming and going, every cell looks,
// keeps and draws as it does when nothing kept is known.
TEST_F(AppearanceTest, KeptTerrainLooksAfterRandomChangesDrawAsFreshOnes) {
    static constexpr uint32_t changedFlags[] = {CELL_DISCOVERED, CELL_MAGIC_MAPPED, CELL_VISIBLE,
                                                CELL_TELEPATHIC, CELL_CLAIRVOYANT,  CELL_IN_VIEW,
                                                CELL_ON_PATH,    CELL_MEMORY_FIXED};
    creatures.placePlayer(10, 10);
    creatures.addMonster(12, 10, MONSTER_GOBLIN);
    items.floor(WEAPON, 0, 50, 12);
    std::mt19937 random(31);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    for (uint32_t round = 1; round <= 40; round++) {
        for (int change = 0; change < 80; change++) {
            mapCell &cell = pmap[1 + below(MAP_WIDTH - 2)][1 + below(MAP_HEIGHT - 2)];
            cell.terrainLayers[below(NUMBER_TERRAIN_LAYERS)] =
                below(2) ? 0 : below(NUMBER_TILETYPES);
            cell.cellFlags ^= changedFlags[below(8)];
        }
        tavrin.omniscientView = round % 7 == 3;
        tavrin.colorEffectsDisabled = round % 5 == 2;
        player.status[STATUS_HALLUCINATING] = round % 6 == 4 ? 60 : 0;
        const std::vector<mapCell> start(&pmap[0][0], &pmap[0][0] + MAP_WIDTH * MAP_HEIGHT);
        std::vector<int32_t> seen[2];
        std::vector<keptCell> kept[2];
        uint32_t nextDisplay[2];
        for (const bool fresh : {false, true}) {
            std::copy(start.begin(), start.end(), &pmap[0][0]);
            if (fresh) {
                forgetKeptTerrainLooks();
            }
            seedRandomGenerator(round);
            seen[fresh] = appearancesOfEveryCell();
            kept[fresh] = keptCells();
            nextDisplay[fresh] = range(1u << 30, RNG_DISPLAY);
        }
        EXPECT_TRUE(seen[0] == seen[1]) << "round " << round;
        EXPECT_TRUE(kept[0] == kept[1]) << "round " << round;
        EXPECT_EQ(nextDisplay[0], nextDisplay[1]) << "round " << round;
    }
    tavrin.omniscientView = tavrin.colorEffectsDisabled = false;
    player.status[STATUS_HALLUCINATING] = 0;
}

// Seen terrain alone, and seen terrain with a monster in plain sight or hidden from the player,
// take shortcuts; on random maps (any tiles, gas, light from negative to far past saturation, any
// random values, wall glyphs below walls, monsters of every kind and state, every mix of the flags
// and of the player's and the view's states) each cell looks, keeps and leaves the display stream
// as the general rule gives.
TEST_F(AppearanceTest, SeenTerrainAndMonstersLookAsTheGeneralRuleGivesOnRandomMaps) {
    static constexpr uint32_t mixedFlags[] = {
        CELL_DISCOVERED,   CELL_MAGIC_MAPPED, CELL_ITEM_DETECTED, CELL_CLAIRVOYANT, CELL_TELEPATHIC,
        CELL_MEMORY_FIXED, CELL_ON_PATH,      CELL_COLORS_DANCE,  CELL_IN_VIEW};
    static constexpr displayGlyph glyphsBelow[] = {' ', 'x', 132, 134, 211, 230, 236};
    creatures.placePlayer(10, 10);
    placeRandomMonsters(7, 300);
    items.floor(WEAPON, 0, 50, 12);
    int shortcuts = 0;
    int monsterShortcuts = 0;
    int hiddenMonsterCells = 0;
    for (uint32_t seed = 1; seed <= 30; seed++) {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                mapCell &cell = pmap[x][y];
                for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
                    cell.terrainLayers[layer] =
                        layer != LAYER_DUNGEON && below(2) ? 0 : below(NUMBER_TILETYPES);
                }
                cell.terrainLayers[LAYER_GAS] = below(4) ? 0 : cell.terrainLayers[LAYER_GAS];
                cell.gasVolume = below(100);
                uint32_t flags =
                    cell.cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_ITEM);
                flags |= below(6) ? (uint32_t)CELL_VISIBLE : 0u;
                for (const uint32_t flag : mixedFlags) {
                    flags |= below(4) ? 0 : flag;
                }
                cell.cellFlags = flags;
                for (int16_t &component : tmap[x][y].currentLight) {
                    component = (int16_t)(below(3) ? below(400) - 100 : below(30000));
                }
                for (int16_t &value : terrainRandomValues[x][y]) {
                    value = (int16_t)below(1001);
                }
                displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y].glyph =
                    glyphsBelow[below((int)std::size(glyphsBelow))];
            }
        }
        tavrin.colorEffectsDisabled = seed % 7 == 1;
        tavrin.playerSubmerged = seed % 5 == 2;
        tavrin.omniscientView = seed % 6 == 3;
        tavrin.displayStealthRange = seed % 8 == 5;
        player.status[STATUS_HALLUCINATING] = seed % 9 == 4 ? 80 : 0;
        const std::vector<mapCell> start(&pmap[0][0], &pmap[0][0] + MAP_WIDTH * MAP_HEIGHT);
        std::vector<int32_t> seen[2];
        std::vector<keptCell> kept[2];
        uint32_t nextDisplay[2];
        for (const bool inFull : {false, true}) {
            std::copy(start.begin(), start.end(), &pmap[0][0]);
            seedRandomGenerator(seed);
            seen[inFull] = appearancesOfEveryCell(inFull);
            kept[inFull] = keptCells();
            nextDisplay[inFull] = range(1u << 30, RNG_DISPLAY);
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const uint32_t flags = start[x * MAP_HEIGHT + y].cellFlags;
                shortcuts += (flags & CELL_VISIBLE) && !(flags & CELL_ON_PATH) ? 1 : 0;
                monsterShortcuts += (flags & CELL_VISIBLE) && (flags & CELL_HAS_MONSTER) &&
                                            !(flags & (CELL_ON_PATH | CELL_HAS_ITEM))
                                        ? 1
                                        : 0;
                const creature *monst = (flags & CELL_HAS_MONSTER) ? monsterAtLoc(x, y) : nullptr;
                hiddenMonsterCells += monst && (flags & CELL_VISIBLE) &&
                                              !(flags & (CELL_ON_PATH | CELL_HAS_ITEM)) &&
                                              monsterIsHidden(monst, &player)
                                          ? 1
                                          : 0;
            }
        }
        EXPECT_TRUE(seen[0] == seen[1]) << "seed " << seed;
        EXPECT_TRUE(kept[0] == kept[1]) << "seed " << seed;
        EXPECT_EQ(nextDisplay[0], nextDisplay[1]) << "seed " << seed;
    }
    EXPECT_GT(shortcuts, 10000); // the maps give the shortcuts much to do
    EXPECT_GT(monsterShortcuts, 3000);
    EXPECT_GT(hiddenMonsterCells, 300); // monsters hidden in plain view, shown as terrain alone
    tavrin.colorEffectsDisabled = tavrin.playerSubmerged = tavrin.omniscientView = false;
    tavrin.displayStealthRange = false;
    player.status[STATUS_HALLUCINATING] = 0;
}

// Seen terrain alone and seen terrain under a monster in plain sight look as the general rule
// gives them under any colours of the depth, their components and the cells' random values from
// below zero to past 1023 (whether the usual arithmetic in lanes may light them or not), with any
// light, dim or bright.
TEST_F(AppearanceTest, SeenTerrainOfAnyColoursLooksAsTheGeneralRuleGivesOnRandomMaps) {
    static constexpr int32_t dungeonTiles[] = {TILE_FLOOR, TILE_GRANITE, TILE_WALL};
    static constexpr int32_t liquidTiles[] = {0, 0, TILE_DEEP_WATER, TILE_SHALLOW_WATER,
                                              TILE_CHASM_EDGE};
    color *const depthColors[] = {&wallBackColor, &floorBackColor, &deepWaterBackColor,
                                  &shallowWaterBackColor, &chasmEdgeBackColor};
    color saved[std::size(depthColors)];
    for (size_t i = 0; i < std::size(depthColors); i++) {
        saved[i] = *depthColors[i];
    }
    creatures.placePlayer(10, 10);
    placeRandomMonsters(11, 200);
    for (uint32_t seed = 1; seed <= 40; seed++) {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
        // On odd seeds within 0..255, on even ones mostly so and now and then beyond it, beyond
        // 1023 or below zero.
        const auto number = [&]() {
            static constexpr int16_t lows[] = {0, 256, 1024, -200};
            static constexpr int spans[] = {256, 800, 200, 200};
            const int pick = seed % 2 || below(8) < 5 ? 0 : 1 + below(3);
            return (int16_t)(lows[pick] + below(spans[pick]));
        };
        // Light from below zero to far past saturation, now and then a little either side of 0
        // or of 150, where softening starts.
        const auto lightComponent = [&]() {
            if (below(4) == 0) {
                return (int16_t)((below(2) ? 150 : 0) - 3 + below(7));
            }
            return (int16_t)(below(3) ? below(400) - 100 : below(30000));
        };
        for (color *depthColor : depthColors) {
            for (int16_t *component :
                 {&depthColor->red, &depthColor->green, &depthColor->blue, &depthColor->redJitter,
                  &depthColor->greenJitter, &depthColor->blueJitter, &depthColor->sharedJitter}) {
                *component = below(3) ? number() : 0;
            }
            depthColor->dances = below(2) == 0;
        }
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            for (int y = 1; y < MAP_HEIGHT - 1; y++) {
                mapCell &cell = pmap[x][y];
                cell.terrainLayers[LAYER_DUNGEON] = dungeonTiles[below(3)];
                cell.terrainLayers[LAYER_LIQUID] = liquidTiles[below(5)];
                cell.cellFlags = (cell.cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) |
                                 CELL_VISIBLE | (below(8) ? (uint32_t)CELL_DISCOVERED : 0u) |
                                 (below(4) ? 0u : CELL_IN_VIEW);
                for (int16_t &component : tmap[x][y].currentLight) {
                    component = lightComponent();
                }
                for (int16_t &value : terrainRandomValues[x][y]) {
                    value = number();
                }
                displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y].glyph = below(2) ? 132 : ' ';
            }
        }
        const std::vector<mapCell> start(&pmap[0][0], &pmap[0][0] + MAP_WIDTH * MAP_HEIGHT);
        std::vector<int32_t> seen[2];
        std::vector<keptCell> kept[2];
        for (const bool inFull : {false, true}) {
            std::copy(start.begin(), start.end(), &pmap[0][0]);
            forgetKeptTerrainLooks();
            seen[inFull] = appearancesOfEveryCell(inFull);
            kept[inFull] = keptCells();
        }
        EXPECT_TRUE(seen[0] == seen[1]) << "seed " << seed;
        EXPECT_TRUE(kept[0] == kept[1]) << "seed " << seed;
    }
    for (size_t i = 0; i < std::size(depthColors); i++) {
        *depthColors[i] = saved[i];
    }
    forgetKeptTerrainLooks();
}

} // namespace
