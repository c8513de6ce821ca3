// The environment update: promotion rolls and their draws, machines and circuit breakers, fire
// reaching cells, lightning and burning items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "TavrinMain.h"
#include "TerrainLog.h"
#include "Time.h"
#include "support/ArchitectFixture.h"
#include "support/GenerationFixture.h"
#include "support/TurnFixture.h"
#include "support/TurnLog.h"

namespace {

// Rows of the tile catalog the fixtures stand on, with the properties the tests rely on.
constexpr int32_t HOLE = 112;          // liquid: promotion chance -1000, vanishes
constexpr int32_t GRASS = 184;         // surface: ignition 15
constexpr int32_t SPIDERWEB = 140;     // surface: ignition 100, vanishes when it burns
constexpr int32_t FALLEN_TORCH = 22;   // dungeon: burns for good, never promotes
constexpr int32_t METHANE = 173;       // gas: explodes on fire, ignition 100
constexpr int32_t WIRED_GROUND = 19;   // dungeon: wired, vanishes, feature 176
constexpr int32_t LEVER = 27;          // dungeon: wired, feature 96
constexpr int32_t CRYSTAL_GLOBE = 205; // dungeon: promotes on electricity, a circuit breaker
constexpr int32_t KEYED_ALTAR = 43;    // dungeon: closes without its key, feature 85
constexpr int16_t FLAMES = 160;        // surface: billowing flames

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(10, 5,
                {"WWWWWWWWWWWWWWWWWWWW", "W..................W", "W..................W",
                 "W..................W", "W..................W", "WWWWWWWWWWWWWWWWWWWW"});
        logDungeonFeatures();
    }
    turnFixture game;
};

TEST(EnvironmentCatalog, TheFixtureTilesAreWhatTheTestsAssume) {
    EXPECT_EQ(tileCatalog[HOLE].promotionChance, -1000);
    EXPECT_TRUE(tileCatalog[HOLE].mechanismFlags & MECH_VANISHES_ON_PROMOTION);
    EXPECT_EQ(tileCatalog[GRASS].ignitionChance, 15);
    EXPECT_EQ(tileCatalog[SPIDERWEB].ignitionChance, 100);
    EXPECT_TRUE(tileCatalog[FALLEN_TORCH].terrainFlags & TERRAIN_FIRE);
    EXPECT_EQ(tileCatalog[FALLEN_TORCH].promotionChance, 0);
    EXPECT_TRUE(tileCatalog[METHANE].mechanismFlags & MECH_EXPLODES_ON_FIRE);
    EXPECT_TRUE(tileCatalog[WIRED_GROUND].mechanismFlags & MECH_WIRED);
    EXPECT_TRUE(tileCatalog[LEVER].mechanismFlags & MECH_WIRED);
    EXPECT_TRUE(tileCatalog[CRYSTAL_GLOBE].mechanismFlags & MECH_PROMOTES_ON_ELECTRICITY);
    EXPECT_TRUE(tileCatalog[KEYED_ALTAR].mechanismFlags & MECH_CLOSES_WITHOUT_KEY);
    EXPECT_TRUE(tileCatalog[TILE_SHALLOW_WATER].mechanismFlags & MECH_EXTINGUISHES_FIRE);
    EXPECT_FALSE(tileCatalog[TILE_SHALLOW_WATER].terrainFlags & TERRAIN_FLAMMABLE);
}

TEST_F(EnvironmentTest, APlainLevelDrawsNothing) {
    EXPECT_EQ(drawsOf([] { updateEnvironment(); }), 0u);
    EXPECT_TRUE(spawnLog.empty());
}

// A hole with chance -1000 whose first k cardinal neighbours are open floor (another tile in the
// liquid layer) and the rest walls promotes with chance 1000 k, drawing once when k > 0.
TEST_F(EnvironmentTest, ANegativeChanceGrowsWithEachOpenNeighbourOfAnotherTile) {
    const int16_t x = 15;
    const int16_t y = 7;
    for (int open = 0; open <= 4; open++) {
        for (uint64_t seed = 1; seed <= 12; seed++) {
            drawMap(x - 1, y - 1, {"...", "...", "..."});
            setTile(x, y, LAYER_LIQUID, HOLE);
            for (int dir = open; dir < 4; dir++) {
                setTile(x + nbDirs[dir][0], y + nbDirs[dir][1], LAYER_DUNGEON, TILE_WALL);
            }
            spawnLog.clear();
            const int32_t roll = firstRandRangeAfterSeeding(seed, 0, 10000);
            const uint32_t draws = drawsOf([] { updateEnvironment(); });
            const bool promoted = open > 0 && roll < 1000 * open;
            EXPECT_EQ(draws, open > 0 ? 1u : 0u) << open << " open neighbours";
            EXPECT_EQ(pmap[x][y].terrainLayers[LAYER_LIQUID], promoted ? TILE_NOTHING : HOLE)
                << open << " open neighbours, roll " << roll;
            EXPECT_EQ(spawnLog.size(), promoted ? 1u : 0u);
        }
    }
}

TEST_F(EnvironmentTest, PromotionsWaitUntilTheWholeMapIsRolled) {
    // The eastern hole has only the western one beside it in the open, the same tile: it may
    // not promote, and the western hole's promotion must not change that within the update.
    drawMap(14, 6, {"W...WW", "W..::W", "W...WW"});
    setTile(17, 7, LAYER_LIQUID, HOLE);
    setTile(18, 7, LAYER_LIQUID, HOLE);
    for (uint64_t seed = 1; seed <= 8; seed++) {
        setTile(17, 7, LAYER_LIQUID, HOLE);
        setTile(18, 7, LAYER_LIQUID, HOLE);
        seedRandomGenerator(seed);
        EXPECT_EQ(drawsOf([] { updateEnvironment(); }), 1u);
        EXPECT_EQ(pmap[18][7].terrainLayers[LAYER_LIQUID], HOLE);
    }
}

TEST_F(EnvironmentTest, ACellThatCaughtFireDrawsNoPromotionRoll) {
    setTile(12, 7, LAYER_DUNGEON, TILE_OPEN_DOOR); // promotion chance 10000
    pmap[12][7].cellFlags |= CELL_CAUGHT_FIRE;
    EXPECT_EQ(drawsOf([] { updateEnvironment(); }), 0u);
    EXPECT_EQ(pmap[12][7].terrainLayers[LAYER_DUNGEON], TILE_OPEN_DOOR);
    EXPECT_FALSE(pmap[12][7].cellFlags & CELL_CAUGHT_FIRE) << "the mark lasts one update";
    EXPECT_EQ(drawsOf([] { updateEnvironment(); }), 1u);
}

TEST_F(EnvironmentTest, FireSpreadsOneCellPerUpdate) {
    setTile(12, 7, LAYER_DUNGEON, FALLEN_TORCH);
    for (int x = 13; x <= 16; x++) {
        setTile(x, 7, LAYER_SURFACE, SPIDERWEB);
    }
    // The burning web leaves flames that caught fire in this update.
    logDungeonFeatures([](int16_t x, int16_t y, int32_t) {
        setTile(x, y, LAYER_SURFACE, FLAMES);
        pmap[x][y].cellFlags |= CELL_CAUGHT_FIRE;
    });
    EXPECT_EQ(drawsOf([] { updateEnvironment(); }), 1u) << "one ignition roll, for the web";
    EXPECT_EQ(pmap[13][7].terrainLayers[LAYER_SURFACE], FLAMES);
    EXPECT_EQ(pmap[14][7].terrainLayers[LAYER_SURFACE], SPIDERWEB);
}

TEST_F(EnvironmentTest, FireCountsAtMostTwelveExposuresAnUpdate) {
    setTile(12, 7, LAYER_SURFACE, GRASS);
    const uint32_t draws = drawsOf([] {
        for (int i = 0; i < 20; i++) {
            exposeTileToFire(12, 7, false);
        }
    });
    EXPECT_EQ(draws, 12u);
    EXPECT_EQ(pmap[12][7].fireExposureCount, 12);
    updateEnvironment();
    EXPECT_EQ(pmap[12][7].fireExposureCount, 0);
}

TEST_F(EnvironmentTest, AnExtinguishingLayerHidesWhatBurnsBeneathIt) {
    const struct {
        int32_t liquid;
        uint32_t draws;
    } cases[] = {
        {TILE_NOTHING, 1},       // grass alone: its chance is rolled
        {TILE_SHALLOW_WATER, 0}, // under water: no chance, no draw
    };
    for (const auto &c : cases) {
        drawMap(12, 7, {"."});
        setTile(12, 7, LAYER_LIQUID, c.liquid);
        setTile(12, 7, LAYER_SURFACE, GRASS);
        pmap[12][7].fireExposureCount = 0;
        bool ignited = true;
        EXPECT_EQ(drawsOf([&] { ignited = exposeTileToFire(12, 7, false); }), c.draws);
        if (c.draws == 0) {
            EXPECT_FALSE(ignited);
        }
    }
}

TEST_F(EnvironmentTest, AlwaysIgnitingDrawsNothingAndBurnsEveryFlammableLayer) {
    setTile(12, 7, LAYER_DUNGEON, TILE_CARPET); // flammable with no ignition chance
    setTile(12, 7, LAYER_SURFACE, GRASS);
    EXPECT_EQ(drawsOf([] { EXPECT_TRUE(exposeTileToFire(12, 7, true)); }), 0u);
    const std::vector<featureSpawn> expected = {
        {12, 7, tileCatalog[TILE_CARPET].burnFeature},
        {12, 7, tileCatalog[GRASS].burnFeature},
    };
    EXPECT_EQ(spawnLog, expected);
    EXPECT_EQ(pmap[12][7].terrainLayers[LAYER_DUNGEON], TILE_FLOOR) << "the carpet vanishes";

    setTile(13, 7, LAYER_DUNGEON, TILE_CARPET);
    EXPECT_EQ(drawsOf([] { EXPECT_FALSE(exposeTileToFire(13, 7, false)); }), 0u);
}

TEST_F(EnvironmentTest, ExplosiveGasHemmedInOnAllSidesExplodes) {
    const struct {
        bool hemmedIn;
        int32_t feature;
    } cases[] = {
        {true, tileCatalog[METHANE].promoteFeature},
        {false, tileCatalog[METHANE].burnFeature},
    };
    for (const auto &c : cases) {
        drawMap(11, 6, {"WWW", "W.W", "W.W"});
        if (!c.hemmedIn) {
            setTile(12, 8, LAYER_DUNGEON, TILE_FLOOR);
        } else {
            setTile(12, 8, LAYER_GAS, METHANE);
        }
        setTile(12, 7, LAYER_GAS, METHANE);
        pmap[12][7].gasVolume = 40;
        pmap[12][7].fireExposureCount = 0;
        spawnLog.clear();
        exposeTileToFire(12, 7, true);
        ASSERT_FALSE(spawnLog.empty());
        EXPECT_EQ(spawnLog[0].feature, c.feature) << (c.hemmedIn ? "hemmed in" : "open");
        EXPECT_EQ(pmap[12][7].gasVolume, 0);
        setTile(12, 8, LAYER_GAS, TILE_NOTHING);
    }
}

TEST_F(EnvironmentTest, AVanishingTileLeavesItsLayerEmpty) {
    setTile(12, 7, LAYER_DUNGEON, TILE_DOOR);
    promoteTile(12, 7, LAYER_DUNGEON, false);
    EXPECT_EQ(pmap[12][7].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
    EXPECT_EQ(spawnLog,
              (std::vector<featureSpawn>{{12, 7, tileCatalog[TILE_DOOR].promoteFeature}}));
    EXPECT_FALSE(tavrin.loopMapOutdated) << "an open doorway changes no loop";

    setTile(13, 7, LAYER_GAS, TILE_DOOR); // any vanishing tile in the gas layer
    pmap[13][7].gasVolume = 50;
    promoteTile(13, 7, LAYER_GAS, true);
    EXPECT_EQ(pmap[13][7].terrainLayers[LAYER_GAS], TILE_NOTHING);
    EXPECT_EQ(pmap[13][7].gasVolume, 0);
    EXPECT_EQ(spawnLog.back().feature, tileCatalog[TILE_DOOR].burnFeature);

    setTile(14, 7, LAYER_LIQUID, HOLE);
    promoteTile(14, 7, LAYER_LIQUID, false);
    EXPECT_TRUE(tavrin.loopMapOutdated) << "a hole that closes changes what is passable";
}

class MachineTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        wire(11, 6, LEVER, 3);
        for (int x = 12; x <= 16; x++) {
            wire((int16_t)x, 8, WIRED_GROUND, 3);
        }
        wire(17, 8, WIRED_GROUND, 4);                // another machine
        setTile(11, 9, LAYER_DUNGEON, WIRED_GROUND); // wired, but in no machine's interior
        pmap[11][9].machineId = 3;
    }
    static void wire(int16_t x, int16_t y, int32_t tile, uint16_t machine) {
        setTile(x, y, LAYER_DUNGEON, tile);
        pmap[x][y].machineId = machine;
        pmap[x][y].cellFlags |= CELL_IN_ROOM_MACHINE;
    }
    static int spawned(int32_t feature) {
        return (int)std::count_if(
            spawnLog.begin(), spawnLog.end(),
            [feature](const featureSpawn &s) { return s.feature == feature; });
    }
};

TEST_F(MachineTest, AWiredPromotionPowersItsMachineOnce) {
    const uint32_t draws = drawsOf([] { promoteTile(11, 6, LAYER_DUNGEON, false); });
    EXPECT_EQ(draws, (uint32_t)(MAP_WIDTH - 1 + MAP_HEIGHT - 1)) << "the two shuffles only";
    EXPECT_EQ(spawned(tileCatalog[LEVER].promoteFeature), 1);
    EXPECT_EQ(spawned(tileCatalog[WIRED_GROUND].promoteFeature), 5);
    for (int x = 12; x <= 16; x++) {
        EXPECT_EQ(pmap[x][8].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
    }
    EXPECT_EQ(pmap[17][8].terrainLayers[LAYER_DUNGEON], WIRED_GROUND);
    EXPECT_EQ(pmap[11][9].terrainLayers[LAYER_DUNGEON], WIRED_GROUND);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            EXPECT_FALSE(pmap[x][y].cellFlags & CELL_POWERED);
        }
    }
}

TEST_F(MachineTest, ACircuitBreakerKeepsTheMachineOff) {
    wire(15, 6, CRYSTAL_GLOBE, 3);
    EXPECT_TRUE(circuitBreakersPreventActivation(3));
    EXPECT_FALSE(circuitBreakersPreventActivation(4));
    EXPECT_EQ(drawsOf([] { promoteTile(11, 6, LAYER_DUNGEON, false); }), 0u);
    EXPECT_EQ(spawned(tileCatalog[LEVER].promoteFeature), 1) << "the lever still does its own";
    EXPECT_EQ(spawned(tileCatalog[WIRED_GROUND].promoteFeature), 0);
}

TEST_F(MachineTest, ItsActivationOnlyMonstersGetOneTurnEach) {
    turnLog.clear();
    turnCalls.monstersTurn = loggingTurnCallees().monstersTurn;
    game.placePlayer(20, 7);
    creature *guardian = game.addMonster(14, 7, MONSTER_STONE_GUARDIAN);
    guardian->machine = 3;
    creature *elsewhere = game.addMonster(15, 7, MONSTER_STONE_GUARDIAN);
    elsewhere->machine = 4;
    creature *goblin = game.addMonster(16, 7, MONSTER_GOBLIN);
    goblin->machine = 3;
    promoteTile(11, 6, LAYER_DUNGEON, false);
    EXPECT_EQ(turnLog, (std::vector<std::string>{"monstersTurn stone guardian"}));
}

// A feature of machine 3 sets off machine 4 from inside machine 3's activation.
bool machineThreeStillPowered = false;

TEST_F(MachineTest, ANestedActivationKeepsThePoweredMarksUntilTheOutermostEnds) {
    wire(17, 6, LEVER, 4);
    logDungeonFeatures([](int16_t x, int16_t y, int32_t feature) {
        if (feature == tileCatalog[WIRED_GROUND].promoteFeature && x == 12 && y == 8 &&
            pmap[17][6].terrainLayers[LAYER_DUNGEON] == LEVER) {
            promoteTile(17, 6, LAYER_DUNGEON, false);
            machineThreeStillPowered = (pmap[11][6].cellFlags & CELL_POWERED) != 0;
        }
    });
    const uint32_t draws = drawsOf([] { promoteTile(11, 6, LAYER_DUNGEON, false); });
    EXPECT_TRUE(machineThreeStillPowered);
    EXPECT_EQ(draws, 2u * (MAP_WIDTH - 1 + MAP_HEIGHT - 1)) << "each machine once";
    EXPECT_EQ(spawned(tileCatalog[WIRED_GROUND].promoteFeature), 6);
    EXPECT_EQ(spawned(tileCatalog[LEVER].promoteFeature), 2);
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            EXPECT_FALSE(pmap[x][y].cellFlags & CELL_POWERED);
        }
    }
}

TEST_F(EnvironmentTest, LightningPromotesOnlyWhatReactsToIt) {
    EXPECT_FALSE(exposeTileToElectricity(12, 7));
    setTile(12, 7, LAYER_DUNGEON, CRYSTAL_GLOBE);
    EXPECT_TRUE(exposeTileToElectricity(12, 7));
    EXPECT_EQ(spawnLog,
              (std::vector<featureSpawn>{{12, 7, tileCatalog[CRYSTAL_GLOBE].promoteFeature}}));
}

TEST_F(EnvironmentTest, PlatesRiseAndKeyedTilesCloseAtTheUpdate) {
    pmap[12][7].cellFlags |= CELL_PLATE_DEPRESSED;
    pmap[13][7].cellFlags |= CELL_PLATE_DEPRESSED | CELL_HAS_MONSTER;
    setTile(14, 7, LAYER_DUNGEON, KEYED_ALTAR);
    updateEnvironment();
    EXPECT_FALSE(pmap[12][7].cellFlags & CELL_PLATE_DEPRESSED);
    EXPECT_TRUE(pmap[13][7].cellFlags & CELL_PLATE_DEPRESSED) << "something still stands on it";
    EXPECT_EQ(spawnLog,
              (std::vector<featureSpawn>{{14, 7, tileCatalog[KEYED_ALTAR].promoteFeature}}));
}

// A keyed tile with its key stays open; the first without its key closes, and what its closing
// does to cells further on in scan order is settled as on any update: a caught-fire mark there is
// cleared, fire put there is noted and spreads, and the next keyed tile without its key closes.
TEST_F(EnvironmentTest, AClosingOnAQuietMapIsSettledLikeAnyOther) {
    setTile(12, 6, LAYER_DUNGEON, KEYED_ALTAR);
    setTile(13, 6, LAYER_DUNGEON, KEYED_ALTAR);
    setTile(20, 7, LAYER_DUNGEON, KEYED_ALTAR);
    setTile(26, 8, LAYER_SURFACE, SPIDERWEB);
    item *key = game.addToFloor(12, 6, KEY, 1);
    key->kind = KEY_CAGE;
    key->flags |= ITEM_IS_KEY;
    key->keyLocations[0] = keyLocation{.x = 12, .y = 6};
    key->depthOfOrigin = tavrin.currentDepth;
    ASSERT_EQ(keyOnTileAt(12, 6), key);
    // The closing's feature marks a cell as having caught fire and lays a torch, noting both cells
    // in the terrain log as play notes every cell a feature writes.
    logDungeonFeatures([](int16_t x, int16_t, int32_t) {
        if (x == 13) {
            pmap[15][7].cellFlags |= CELL_CAUGHT_FIRE;
            noteTerrainWrite(15, 7);
            setTile(25, 8, LAYER_DUNGEON, FALLEN_TORCH);
        }
    });
    updateEnvironment();
    const int32_t closes = tileCatalog[KEYED_ALTAR].promoteFeature;
    ASSERT_GE(spawnLog.size(), 3u);
    EXPECT_EQ(spawnLog[0], (featureSpawn{13, 6, closes}));
    EXPECT_EQ(spawnLog[1], (featureSpawn{20, 7, closes}));
    EXPECT_EQ(spawnLog[2], (featureSpawn{26, 8, tileCatalog[SPIDERWEB].burnFeature}))
        << "the torch set by the closing is noted, and its fire reaches the web";
    EXPECT_FALSE(pmap[15][7].cellFlags & CELL_CAUGHT_FIRE);
}

// A closing that changes cells further down its own column: they are settled as they stand then,
// whether the pass starts at the first cell (a mark elsewhere on the map) or after the closing.
void closeAndChangeTheColumnBelow(bool markElsewhere) {
    setTile(13, 6, LAYER_DUNGEON, KEYED_ALTAR);
    setTile(13, 9, LAYER_DUNGEON, KEYED_ALTAR);
    if (markElsewhere) {
        pmap[11][7].cellFlags |= CELL_CAUGHT_FIRE;
    }
    logDungeonFeatures([](int16_t x, int16_t y, int32_t) {
        if (x == 13 && y == 6) {
            pmap[13][7].cellFlags |= CELL_CAUGHT_FIRE;
            pmap[13][8].terrainLayers[LAYER_DUNGEON] = KEYED_ALTAR;
        }
    });
    updateEnvironment();
    const int32_t closes = tileCatalog[KEYED_ALTAR].promoteFeature;
    EXPECT_EQ(spawnLog,
              (std::vector<featureSpawn>{{13, 6, closes}, {13, 8, closes}, {13, 9, closes}}));
    EXPECT_FALSE(pmap[13][7].cellFlags & CELL_CAUGHT_FIRE);
    EXPECT_FALSE(pmap[11][7].cellFlags & CELL_CAUGHT_FIRE);
}

TEST_F(EnvironmentTest, AClosingIsFollowedDownItsOwnColumnOnAQuietMap) {
    closeAndChangeTheColumnBelow(false);
}

TEST_F(EnvironmentTest, AClosingIsFollowedDownItsOwnColumnOnAMarkedMap) {
    closeAndChangeTheColumnBelow(true);
}

TEST_F(EnvironmentTest, ABurningItemSaysSoAndLeavesFlames) {
    const struct {
        int16_t quantity;
        const char *verb;
    } cases[] = {{1, "burns"}, {3, "burn"}};
    for (const auto &c : cases) {
        item *scroll = game.addToFloor(12, 7, SCROLL, c.quantity);
        pmap[12][7].cellFlags |= CELL_VISIBLE | CELL_DISCOVERED | CELL_ITEM_DETECTED;
        char name[300];
        itemName(scroll, name, false, true, nullptr);
        spawnLog.clear();
        burnItem(scroll);
        EXPECT_EQ(lastMessage(), std::string(name) + " " + c.verb + " up!");
        EXPECT_FALSE(pmap[12][7].cellFlags & (CELL_HAS_ITEM | CELL_ITEM_DETECTED));
        EXPECT_EQ(floorItems->next, nullptr);
        EXPECT_EQ(spawnLog, (std::vector<featureSpawn>{{12, 7, 110}}));
    }

    // Out of sight nothing is said.
    item *scroll = game.addToFloor(14, 7, SCROLL, 1);
    const std::string before = lastMessage();
    burnItem(scroll);
    EXPECT_EQ(lastMessage(), before);
}

// A spell of time away on whole levels, where an update takes the last one's survey of the map
// while nothing has disturbed it, against the same updates run as outside a spell. Every
// few updates a cell with gas or another flammable cell catches fire, or a promoting tile
// promotes, between them, as the updates themselves do it; the cells are picked by a generator of
// the test's own.
struct awaySpell {
    bool plainUpdates = false;
    uint32_t updatesRun = 0;
    uint32_t picks = 12345;
};
awaySpell spell;

// The first cell from a picked one on, in scan order, that passes the test.
template <typename Test>
bool pickCell(Test test, int16_t *x, int16_t *y) {
    spell.picks = spell.picks * 1103515245u + 12345u;
    const int start = (int)((spell.picks >> 8) % (MAP_WIDTH * MAP_HEIGHT));
    for (int n = 0; n < MAP_WIDTH * MAP_HEIGHT; n++) {
        const int i = (start + n) % (MAP_WIDTH * MAP_HEIGHT);
        *x = (int16_t)(i / MAP_HEIGHT);
        *y = (int16_t)(i % MAP_HEIGHT);
        if (test(*x, *y)) {
            return true;
        }
    }
    return false;
}

int promotingLayer(int16_t x, int16_t y) {
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].promotionChance != 0) {
            return layer;
        }
    }
    return -1;
}

void spellUpdate() {
    if (spell.plainUpdates) {
        // As an update runs with nothing kept.
        endTimeAway();
        forgetEnvironmentSurvey();
        updateEnvironment();
        beginTimeAway();
    } else {
        updateEnvironment();
    }
    spell.updatesRun++;
    int16_t x;
    int16_t y;
    if (spell.updatesRun % 7 == 0 &&
        pickCell([](int16_t cx, int16_t cy) { return pmap[cx][cy].gasVolume > 0; }, &x, &y)) {
        exposeTileToFire(x, y, true);
    } else if (spell.updatesRun % 23 == 0 &&
               pickCell([](int16_t cx,
                           int16_t cy) { return cellHasTerrainFlag(cx, cy, TERRAIN_FLAMMABLE); },
                        &x, &y)) {
        exposeTileToFire(x, y, true);
    } else if (spell.updatesRun % 11 == 0 &&
               pickCell([](int16_t cx, int16_t cy) { return promotingLayer(cx, cy) >= 0; }, &x,
                        &y)) {
        promoteTile(x, y, promotingLayer(x, y), false);
    }
}

struct spellOutcome {
    mapSnapshot map;
    uint32_t draws = 0;
    int32_t nextDraw = 0;
    std::vector<position> floorItems;
    size_t monsterCount = 0;
};

// Builds the level as a first visit does, lets 150 updates pass in a spell of time away (or,
// with passTime, as it says), and compares with the outcome of the other way when there is one.
spellOutcome levelAfterSpell(uint64_t seed, int16_t depth, bool plainUpdates,
                             const spellOutcome *other, void (*passTime)() = nullptr) {
    architectFixture fixture(depth);
    levelRecordsFixture records(seed);
    seedLevel(levels[depth - 1].generationSeed, depth);
    digDungeon();
    initializeLevel();
    spell = awaySpell{plainUpdates};
    // Items that will burn, drift and fall during the spell, where the level has such cells.
    const uint32_t itemTerrains[] = {TERRAIN_LAVA, TERRAIN_DEEP_WATER, TERRAIN_FALLS_THROUGH};
    item *theItem = floorItems->next;
    for (const uint32_t terrain : itemTerrains) {
        int16_t x;
        int16_t y;
        if (theItem != nullptr && pickCell(
                                      [terrain](int16_t cx, int16_t cy) {
                                          return cellHasTerrainFlag(cx, cy, terrain) &&
                                                 !(pmap[cx][cy].cellFlags & CELL_HAS_ITEM);
                                      },
                                      &x, &y)) {
            pmap[theItem->location.x][theItem->location.y].cellFlags &= ~CELL_HAS_ITEM;
            theItem->location = position{x, y};
            pmap[x][y].cellFlags |= CELL_HAS_ITEM;
            theItem = theItem->next;
        }
    }
    if (passTime != nullptr) {
        passTime();
    } else {
        letTimePassAway(150, spellUpdate);
    }

    spellOutcome outcome;
    outcome.map = snapshotMap();
    outcome.draws = randomNumbersGenerated;
    outcome.nextDraw = rand_range(0, 1000000);
    for (const item *theItem : floorItemList()) {
        outcome.floorItems.push_back(theItem->location);
    }
    outcome.monsterCount = liveMonsters().size();
    // What the spell left that the fixtures do not free: flares of the features it spawned, and
    // the items and creatures that fell to the depth below.
    deleteAllFlares();
    free(tavrin.flares);
    tavrin.flares = nullptr;
    tavrin.flareCapacity = 0;
    freeCreatureList(&levels[depth].storedMonsters);
    for (item *fallen = levels[depth].storedItems; fallen != nullptr;) {
        item *next = fallen->next;
        deleteItem(fallen);
        fallen = next;
    }
    levels[depth].storedItems = nullptr;
    if (other != nullptr) {
        EXPECT_EQ(differencesFrom(other->map), std::vector<std::string>{})
            << "seed " << seed << " depth " << depth;
    }
    return outcome;
}

TEST(TimeAwaySurvey, AKeptSurveyLeavesEveryLevelAsPlainUpdatesWould) {
    const struct {
        uint64_t seed;
        int16_t depth;
    } cases[] = {{1, 1}, {7, 3}, {12345, 4}, {42, 9}, {3, 13}, {99, 26}, {5, 33}, {8, 40}};
    for (const auto &c : cases) {
        const spellOutcome fresh = levelAfterSpell(c.seed, c.depth, true, nullptr);
        const spellOutcome kept = levelAfterSpell(c.seed, c.depth, false, &fresh);
        EXPECT_EQ(kept.draws, fresh.draws) << "seed " << c.seed << " depth " << c.depth;
        EXPECT_EQ(kept.nextDraw, fresh.nextDraw) << "seed " << c.seed << " depth " << c.depth;
        EXPECT_EQ(kept.floorItems, fresh.floorItems) << "seed " << c.seed << " depth " << c.depth;
        EXPECT_EQ(kept.monsterCount, fresh.monsterCount)
            << "seed " << c.seed << " depth " << c.depth;
    }
}

// A tile written into a layer of the cell as play writes one: noted in the terrain log.
void writeLayer(int16_t x, int16_t y, int layer, int32_t tile) {
    pmap[x][y].terrainLayers[layer] = tile;
    noteTerrainWrite(x, y);
}

// A tile that is a trap, on which a plate can be depressed.
int32_t depressibleTrap() {
    int32_t tile = 0;
    while (!(tileCatalog[tile].terrainFlags & TERRAIN_TRAP)) {
        tile++;
    }
    return tile;
}

// A plate depressed as a creature or an item depresses it, on a trap of the map, without a word
// to the environment. Where the map holds no trap yet, the cell gets one first.
void depressATrap(int16_t x, int16_t y) {
    const int32_t trapTile = depressibleTrap();
    int16_t trapX;
    int16_t trapY;
    if (pickCell([](int16_t cx, int16_t cy) { return cellHasTerrainFlag(cx, cy, TERRAIN_TRAP); },
                 &trapX, &trapY)) {
        pmap[trapX][trapY].cellFlags |= CELL_PLATE_DEPRESSED;
    } else {
        writeLayer(x, y, LAYER_DUNGEON, trapTile);
    }
}

// Updates one after another outside a spell, where the map may change between two of them
// without the environment being told: every few updates a cell of the test's picking gets another
// tile in a layer, a gas or a volume, fire or a depressed plate (never under a creature). Each
// is made as play makes it: a tile or a gas volume written into a cell is noted in the terrain log,
// a cell catches fire only with the fire written into it, a plate is depressed only on a trap, and
// fire reaches a cell only through exposeTileToFire. With plainUpdates nothing is kept from one
// update to the next.
void changeCellUnannounced() {
    const int change = (int)(spell.updatesRun / 3 % 9);
    int16_t x;
    int16_t y;
    pickCell(
        [](int16_t cx, int16_t cy) {
            return cx > 0 && cy > 0 && cx < MAP_WIDTH - 1 && cy < MAP_HEIGHT - 1 &&
                   !cellHasTerrainFlag(cx, cy, TERRAIN_BLOCKS_MOVEMENT) &&
                   !(pmap[cx][cy].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER));
        },
        &x, &y);
    mapCell &cell = pmap[x][y];
    switch (change) {
    case 0:
        writeLayer(x, y, LAYER_SURFACE, GRASS);
        break;
    case 1:
        writeLayer(x, y, LAYER_GAS, METHANE);
        cell.gasVolume = 40;
        break;
    case 2:
        writeLayer(x, y, LAYER_LIQUID, HOLE);
        break;
    case 3:
        depressATrap(x, y);
        break;
    case 4:
        writeLayer(x, y, LAYER_DUNGEON, KEYED_ALTAR);
        break;
    case 5:
        writeLayer(x, y, LAYER_SURFACE, GRASS);
        exposeTileToFire(x, y, true);
        break;
    case 6:
        writeLayer(x, y, LAYER_SURFACE, FLAMES);
        break;
    case 7:
        cell.gasVolume = (uint16_t)(cell.gasVolume + 25);
        noteTerrainWrite(x, y);
        break;
    default:
        cell.cellFlags |= CELL_CAUGHT_FIRE;
        writeLayer(x, y, LAYER_SURFACE, FLAMES);
        break;
    }
}

void updatesBetweenChanges() {
    // The player stands on the map, in its corner, as while time passes away.
    const position playerLocation = player.location;
    player.location = position{0, 0};
    for (int k = 0; k < 150; k++) {
        if (spell.plainUpdates) {
            forgetEnvironmentSurvey();
        }
        updateEnvironment();
        spell.updatesRun++;
        if (spell.updatesRun % 3 == 0) {
            changeCellUnannounced();
        }
    }
    player.location = playerLocation;
}

// Runs the cases with plain updates and with kept ones between the same changes to the map.
void expectKeptUpdatesAsPlain(std::initializer_list<std::pair<uint64_t, int16_t>> cases,
                              void (*passTime)()) {
    for (const auto &[seed, depth] : cases) {
        const spellOutcome fresh = levelAfterSpell(seed, depth, true, nullptr, passTime);
        const spellOutcome kept = levelAfterSpell(seed, depth, false, &fresh, passTime);
        EXPECT_EQ(kept.draws, fresh.draws) << "seed " << seed << " depth " << depth;
        EXPECT_EQ(kept.nextDraw, fresh.nextDraw) << "seed " << seed << " depth " << depth;
        EXPECT_EQ(kept.floorItems, fresh.floorItems) << "seed " << seed << " depth " << depth;
    }
}

TEST(EnvironmentSurvey, AKeptSurveyBetweenUpdatesSeesEveryChangeToTheMap) {
    expectKeptUpdatesAsPlain({{1, 1}, {12345, 4}, {42, 9}, {99, 26}, {8, 40}},
                             updatesBetweenChanges);
}

// Like changeCellUnannounced, on any cell of the map: every other change falls on a cell of the
// map's edge (its first or last row or column), and every third update a cell gets a tile that
// is taken away again before the next update, so that its column holds what the last survey read.
void changeAnyCellUnannounced() {
    const bool onEdge = spell.updatesRun / 2 % 2 == 0;
    int16_t x;
    int16_t y;
    pickCell(
        [onEdge](int16_t cx, int16_t cy) {
            const bool edge = cx == 0 || cy == 0 || cx == MAP_WIDTH - 1 || cy == MAP_HEIGHT - 1;
            return edge == onEdge &&
                   !(pmap[cx][cy].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER));
        },
        &x, &y);
    switch (spell.updatesRun / 2 % 6) {
    case 0:
        writeLayer(x, y, LAYER_LIQUID, HOLE);
        break;
    case 1:
        writeLayer(x, y, LAYER_SURFACE, FLAMES);
        break;
    case 2:
        depressATrap(x, y);
        break;
    case 3:
        writeLayer(x, y, LAYER_SURFACE, GRASS);
        exposeTileToFire(x, y, false);
        break;
    case 4:
        writeLayer(x, y, LAYER_DUNGEON, KEYED_ALTAR);
        break;
    default:
        writeLayer(x, y, LAYER_GAS, METHANE);
        pmap[x][y].gasVolume = 10;
        break;
    }
}

void updatesBetweenChangesAnywhere() {
    struct {
        int16_t x = -1;
        int16_t y = -1;
        int32_t surface = 0;
    } undo;
    const position playerLocation = player.location;
    player.location = position{0, 0};
    for (int k = 0; k < 200; k++) {
        if (spell.plainUpdates) {
            forgetEnvironmentSurvey();
        }
        updateEnvironment();
        spell.updatesRun++;
        if (spell.updatesRun % 2 == 0) {
            changeAnyCellUnannounced();
        }
        if (spell.updatesRun % 3 == 0) {
            // A surface put on a cell and taken away again a few updates later, so that the
            // column holds once more what an earlier survey read.
            if (undo.x >= 0) {
                writeLayer(undo.x, undo.y, LAYER_SURFACE, undo.surface);
                undo.x = -1;
            } else if (pickCell([](int16_t, int16_t) { return true; }, &undo.x, &undo.y)) {
                undo.surface = pmap[undo.x][undo.y].terrainLayers[LAYER_SURFACE];
                writeLayer(undo.x, undo.y, LAYER_SURFACE, GRASS);
            }
        }
    }
    player.location = playerLocation;
}

TEST(EnvironmentSurvey, AKeptColumnSeesAWriteToAnyOfItsCellsEdgesIncluded) {
    expectKeptUpdatesAsPlain({{1, 1}, {7, 3}, {42, 9}, {3, 13}, {8, 40}},
                             updatesBetweenChangesAnywhere);
}

// A quiet room in which methane drifts, updated outside a spell, so that the survey and the gas
// notes are kept from one update to the next. Every few updates a cell of the room or of the
// rock around it gets, as play gives it, a tile that promotes or closes, a gas volume, fire, or
// a depressed trap. The kept updates leave the map and the stream as updates that keep nothing.
TEST_F(EnvironmentTest, KeptUpdatesWhileGasDriftsFollowEveryChangeMadeAsPlayMakesIt) {
    static mapCell plainMap[MAP_WIDTH][MAP_HEIGHT];
    for (uint64_t seed = 1; seed <= 16; seed++) {
        uint32_t draws[2] = {0, 0};
        int32_t nextDraw[2] = {0, 0};
        for (const bool plain : {true, false}) {
            clearMapToGranite();
            SetUp();
            setTile(12, 7, LAYER_DUNGEON, depressibleTrap());
            setTile(20, 7, LAYER_GAS, METHANE);
            pmap[20][7].gasVolume = 900;
            forgetEnvironmentSurvey();
            seedRandomGenerator(seed);
            const uint32_t drawsBefore = randomNumbersGenerated;
            uint64_t picks = seed * 2654435761u;
            for (int k = 0; k < 60; k++) {
                if (plain) {
                    forgetEnvironmentSurvey();
                }
                updateEnvironment();
                if (k % 3 != 2) {
                    continue;
                }
                // The cell and the change come from a stream of the test's own.
                picks = picks * 6364136223846793005u + 1442695040888963407u;
                const int16_t x = (int16_t)(4 + (picks >> 33) % 32);
                const int16_t y = (int16_t)(3 + (picks >> 45) % 10);
                switch ((picks >> 55) % 6) {
                case 0:
                    setTile(x, y, LAYER_LIQUID, HOLE);
                    break;
                case 1:
                    setTile(x, y, LAYER_DUNGEON, KEYED_ALTAR);
                    break;
                case 2:
                    pmap[x][y].gasVolume = (uint16_t)(pmap[x][y].gasVolume + 30);
                    setTile(x, y, LAYER_GAS, METHANE);
                    break;
                case 3:
                    pmap[12][7].cellFlags |= CELL_PLATE_DEPRESSED;
                    break;
                case 4:
                    setTile(x, y, LAYER_SURFACE, GRASS);
                    exposeTileToFire(x, y, true);
                    break;
                default:
                    pmap[x][y].cellFlags |= CELL_CAUGHT_FIRE;
                    setTile(x, y, LAYER_SURFACE, FLAMES);
                    break;
                }
            }
            draws[plain] = randomNumbersGenerated - drawsBefore;
            nextDraw[plain] = rand_range(0, 1 << 30);
            if (plain) {
                memcpy(plainMap, pmap, sizeof(pmap));
            }
        }
        EXPECT_EQ(draws[0], draws[1]) << "seed " << seed;
        EXPECT_EQ(nextDraw[0], nextDraw[1]) << "seed " << seed;
        EXPECT_EQ(memcmp(plainMap, pmap, sizeof(pmap)), 0) << "seed " << seed;
    }
}

} // namespace
