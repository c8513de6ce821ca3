// Gas diffusion: averaging and its draws, chasms, walls, gases meeting, thinning, and volumes
// beyond 16 bits.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Cells.h"

#include "IO.h"
#include "Math.h"
#include "Time.h"
#include "VarnokInterface.h"
#include "support/TurnFixture.h"

namespace {

constexpr int32_t METHANE = 173;   // does not fade
constexpr int32_t CAUSTIC = 168;   // fades slowly
constexpr int32_t CONFUSION = 169; // fades fast

class GasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An open room of 15 by 9 cells, x 11..25 and y 6..14, walled all round.
        drawMap(10, 5,
                {"WWWWWWWWWWWWWWWWW", "W...............W", "W...............W", "W...............W",
                 "W...............W", "W...............W", "W...............W", "W...............W",
                 "W...............W", "W...............W", "WWWWWWWWWWWWWWWWW"});
        for (auto &column : pmap) {
            for (mapCell &cell : column) {
                cell.terrainLayers[LAYER_GAS] = TILE_NOTHING;
                cell.gasVolume = 0;
            }
        }
    }
    static void putGas(int x, int y, int32_t gas, uint16_t volume) {
        setTile(x, y, LAYER_GAS, gas);
        pmap[x][y].gasVolume = volume;
    }
    turnFixture game;
};

TEST(GasCatalog, TheFixtureGasesFadeAsTheTestsAssume) {
    EXPECT_FALSE(tileCatalog[METHANE].mechanismFlags & (MECH_GAS_FADES_FAST | MECH_GAS_FADES_SLOW));
    EXPECT_TRUE(tileCatalog[CAUSTIC].mechanismFlags & MECH_GAS_FADES_SLOW);
    EXPECT_TRUE(tileCatalog[CONFUSION].mechanismFlags & MECH_GAS_FADES_FAST);
}

TEST_F(GasTest, AVolumeOfNineSpreadsIntoNineCells) {
    const struct {
        int32_t gas;
        uint32_t fadingDraws;
    } cases[] = {{METHANE, 0}, {CAUSTIC, 1}};
    for (const auto &c : cases) {
        SetUp();
        putGas(18, 10, c.gas, 9);
        const uint32_t draws = drawsOf([] { updateVolumetricMedia(); });
        EXPECT_EQ(draws, 15u * 9u + c.fadingDraws) << "every open cell draws, remainder or not";
        for (int x = 11; x <= 25; x++) {
            for (int y = 6; y <= 14; y++) {
                const bool near = x >= 17 && x <= 19 && y >= 9 && y <= 11;
                if (near && (x != 18 || y != 10 || c.gas == METHANE)) {
                    EXPECT_EQ(pmap[x][y].gasVolume, 1) << x << "," << y;
                } else if (!near) {
                    EXPECT_EQ(pmap[x][y].gasVolume, 0) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(pmap[18][10].terrainLayers[LAYER_GAS], c.gas);
        EXPECT_EQ(pmap[17][9].terrainLayers[LAYER_GAS], TILE_NOTHING)
            << "a volume of 1 is too thin for a gas tile";
    }
}

TEST_F(GasTest, AChasmSwallowsAShareOfTheLocalGas) {
    for (int x = 11; x <= 25; x++) {
        for (int y = 6; y <= 14; y++) {
            putGas(x, y, METHANE, 90);
        }
    }
    setTile(18, 10, LAYER_LIQUID, TILE_CHASM);
    updateVolumetricMedia();
    EXPECT_EQ(pmap[18][10].gasVolume, 81) << "810 shared ten ways";
    EXPECT_EQ(pmap[15][10].gasVolume, 90);
}

TEST_F(GasTest, AWallPushesItsGasOut) {
    setTile(18, 10, LAYER_DUNGEON, TILE_WALL);
    putGas(18, 10, METHANE, 83);
    updateVolumetricMedia();
    EXPECT_EQ(pmap[18][10].gasVolume, 0);
    EXPECT_EQ(pmap[18][10].terrainLayers[LAYER_GAS], TILE_NOTHING);
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int x = 18 + nbDirs[dir][0];
        const int y = 10 + nbDirs[dir][1];
        EXPECT_EQ(pmap[x][y].gasVolume, 10) << "83 / 8, the remainder lost";
        EXPECT_EQ(pmap[x][y].terrainLayers[LAYER_GAS], METHANE);
    }

    putGas(2, 2, METHANE, 50); // inside solid granite: nowhere to go
    updateVolumetricMedia();
    EXPECT_EQ(pmap[2][2].gasVolume, 0);
    EXPECT_EQ(pmap[2][2].terrainLayers[LAYER_GAS], TILE_NOTHING);
}

TEST_F(GasTest, TheStrongestNeighbourSetsTheGasAndCutsTheReplacedOneToThree) {
    putGas(15, 10, CAUSTIC, 10);
    putGas(16, 10, METHANE, 40);
    updateVolumetricMedia();
    EXPECT_EQ(pmap[15][10].terrainLayers[LAYER_GAS], METHANE);
    EXPECT_EQ(pmap[15][10].gasVolume, 3);

    SetUp();
    putGas(15, 10, CAUSTIC, 40);
    putGas(16, 10, METHANE, 40);
    updateVolumetricMedia();
    EXPECT_EQ(pmap[15][10].terrainLayers[LAYER_GAS], CAUSTIC) << "a tie keeps the cell's own gas";
}

// The strongest neighbour in any direction gives its own gas; of two equally strong ones the
// first in direction order does.
TEST_F(GasTest, TheStrongestNeighbourInEveryDirectionGivesItsGas) {
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        SetUp();
        putGas(18, 10, CAUSTIC, 10);
        for (int other = 0; other < DIRECTION_COUNT; other++) {
            putGas(18 + nbDirs[other][0], 10 + nbDirs[other][1], CAUSTIC, 20);
        }
        putGas(18 + nbDirs[dir][0], 10 + nbDirs[dir][1], METHANE, 60);
        updateVolumetricMedia();
        EXPECT_EQ(pmap[18][10].terrainLayers[LAYER_GAS], METHANE) << "direction " << dir;
    }
    for (int first = 0; first + 1 < DIRECTION_COUNT; first++) {
        SetUp();
        putGas(18 + nbDirs[first][0], 10 + nbDirs[first][1], METHANE, 60);
        putGas(18 + nbDirs[first + 1][0], 10 + nbDirs[first + 1][1], CONFUSION, 60);
        updateVolumetricMedia();
        EXPECT_EQ(pmap[18][10].terrainLayers[LAYER_GAS], METHANE) << "directions " << first;
    }
}

TEST_F(GasTest, FadingGasesThinAtTheirRates) {
    drawMap(40, 5, {"WWW", "W.W", "WWW"}); // a closed cell: no averaging, no averaging draw
    const struct {
        int32_t gas;
        int lowest;
        int highest;
    } cases[] = {{CONFUSION, 450, 550}, {CAUSTIC, 160, 240}, {METHANE, 0, 0}};
    for (const auto &c : cases) {
        int thinned = 0;
        for (uint64_t seed = 1; seed <= 1000; seed++) {
            seedRandomGenerator(seed);
            putGas(41, 6, c.gas, 1);
            updateVolumetricMedia();
            thinned += pmap[41][6].gasVolume == 0;
        }
        EXPECT_GE(thinned, c.lowest) << c.gas;
        EXPECT_LE(thinned, c.highest) << c.gas;
    }
}

TEST_F(GasTest, VolumesBeyondSixteenBitsAddUpAndAreClamped) {
    for (int x = 17; x <= 19; x++) {
        for (int y = 9; y <= 11; y++) {
            putGas(x, y, METHANE, 60000);
        }
    }
    updateVolumetricMedia();
    EXPECT_EQ(pmap[18][10].gasVolume, 60000) << "nine cells of 60000 average to 60000";

    // Eight walls around one open cell push all their gas into it.
    drawMap(40, 5, {"WWW", "W.W", "WWW"});
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        putGas(41 + nbDirs[dir][0], 6 + nbDirs[dir][1], METHANE, 65535);
    }
    updateVolumetricMedia();
    EXPECT_EQ(pmap[41][6].gasVolume, 65535);
}

// One diffusion step exactly as its rule reads, cell by cell over the whole map, with no notes
// and nothing passed over.
void plainDiffusionStep() {
    static uint32_t newVolume[MAP_WIDTH][MAP_HEIGHT];
    static uint16_t before[MAP_WIDTH][MAP_HEIGHT];
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            newVolume[x][y] = 0;
            before[x][y] = pmap[x][y].gasVolume;
        }
    }
    const auto blocksGas = [](int x, int y) {
        return cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_GAS);
    };
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            int32_t *layers = pmap[x][y].terrainLayers;
            if (blocksGas(x, y)) {
                if (before[x][y] == 0) {
                    continue;
                }
                uint32_t open = 0;
                for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                    const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                    open += coordinatesAreInMap(nx, ny) && !blocksGas(nx, ny);
                }
                for (int dir = 0; dir < DIRECTION_COUNT && open > 0; dir++) {
                    const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                    if (coordinatesAreInMap(nx, ny) && !blocksGas(nx, ny)) {
                        newVolume[nx][ny] += before[x][y] / open;
                        if (before[x][y] / open != 0) {
                            pmap[nx][ny].terrainLayers[LAYER_GAS] = layers[LAYER_GAS];
                        }
                    }
                }
                newVolume[x][y] = 0;
                layers[LAYER_GAS] = TILE_NOTHING;
                continue;
            }
            uint32_t sum = before[x][y], highest = before[x][y];
            int32_t gasType = layers[LAYER_GAS];
            int32_t count = 1;
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int nx = x + nbDirs[dir][0], ny = y + nbDirs[dir][1];
                if (coordinatesAreInMap(nx, ny) && !blocksGas(nx, ny)) {
                    sum += before[nx][ny];
                    count++;
                    if (before[nx][ny] > highest) {
                        highest = before[nx][ny];
                        gasType = pmap[nx][ny].terrainLayers[LAYER_GAS];
                    }
                }
            }
            count += cellHasTerrainFlag(x, y, TERRAIN_FALLS_THROUGH);
            newVolume[x][y] += sum / (uint32_t)count;
            if ((uint32_t)rand_range(0, count - 1) < sum % (uint32_t)count) {
                newVolume[x][y]++;
            }
            if (layers[LAYER_GAS] != gasType && newVolume[x][y] > 3) {
                if (layers[LAYER_GAS] != TILE_NOTHING) {
                    newVolume[x][y] = 3;
                }
                layers[LAYER_GAS] = gasType;
            } else if (layers[LAYER_GAS] != TILE_NOTHING && newVolume[x][y] == 0) {
                layers[LAYER_GAS] = TILE_NOTHING;
            }
            const uint32_t mechanism = tileCatalog[layers[LAYER_GAS]].mechanismFlags;
            if (before[x][y] != 0 && (mechanism & (MECH_GAS_FADES_FAST | MECH_GAS_FADES_SLOW))) {
                const bool thins = rand_percent(mechanism & MECH_GAS_FADES_FAST ? 50 : 20);
                if (thins && newVolume[x][y] > 0) {
                    newVolume[x][y]--;
                }
            }
        }
    }
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            pmap[x][y].gasVolume = (uint16_t)(newVolume[x][y] > 65535 ? 65535 : newVolume[x][y]);
        }
    }
}

// A level of floor with walls and chasms strewn over it from the stream, and no gas.
void drawRoughLevel() {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const int32_t roll = rand_range(0, 99);
            setTile(x, y, LAYER_DUNGEON, roll < 20 ? TILE_WALL : TILE_FLOOR);
            setTile(x, y, LAYER_LIQUID, roll >= 95 ? TILE_CHASM : TILE_NOTHING);
            setTile(x, y, LAYER_GAS, TILE_NOTHING);
            pmap[x][y].gasVolume = 0;
        }
    }
}

// Puffs of the three gases on a level of rooms, walls, chasms and gas shut inside walls: the
// diffusion, alone and twice in a row, leaves the map and the stream as the plain rule does. Some
// levels hold a puff of a wall in the gas layer, which keeps gas out wherever it spreads: the
// cells that draw change during the scan. Others hold a puff of a chasm in the gas layer, which
// swallows a share wherever it spreads.
TEST_F(GasTest, DiffusionPassesOverNothingThatTheRuleWouldChange) {
    const int32_t withWall[] = {METHANE, CAUSTIC, CONFUSION, TILE_WALL};
    const int32_t withChasm[] = {METHANE, CAUSTIC, CONFUSION, TILE_CHASM};
    static mapCell start[MAP_WIDTH][MAP_HEIGHT];
    for (uint64_t seed = 1; seed <= 40; seed++) {
        seedRandomGenerator(seed);
        drawRoughLevel();
        const int puffs = rand_range(1, 8);
        for (int n = 0; n < puffs; n++) {
            putGas(rand_range(0, MAP_WIDTH - 1), rand_range(0, MAP_HEIGHT - 1),
                   (seed % 4 == 2 ? withChasm : withWall)[rand_range(0, seed % 2 == 0 ? 3 : 2)],
                   (uint16_t)rand_range(1, 3000));
        }
        memcpy(start, pmap, sizeof(pmap));
        const uint64_t streamSeed = seed * 31;
        for (const int steps : {1, 2}) {
            memcpy(pmap, start, sizeof(pmap));
            seedRandomGenerator(streamSeed);
            for (int step = 0; step < steps; step++) {
                plainDiffusionStep();
            }
            const int32_t plainNext = rand_range(0, 1 << 30);
            static mapCell plain[MAP_WIDTH][MAP_HEIGHT];
            memcpy(plain, pmap, sizeof(pmap));

            memcpy(pmap, start, sizeof(pmap));
            seedRandomGenerator(streamSeed);
            if (steps == 1) {
                updateVolumetricMedia();
            } else {
                updateVolumetricMediaTwice();
            }
            EXPECT_EQ(rand_range(0, 1 << 30), plainNext) << "seed " << seed << ", " << steps;
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    ASSERT_EQ(pmap[x][y].gasVolume, plain[x][y].gasVolume)
                        << "seed " << seed << ", " << steps << " steps, " << x << "," << y;
                    ASSERT_EQ(pmap[x][y].terrainLayers[LAYER_GAS],
                              plain[x][y].terrainLayers[LAYER_GAS])
                        << "seed " << seed << ", " << steps << " steps, " << x << "," << y;
                }
            }
        }
    }
}

// A rough level with puffs of the gases, of random places and of volumes from least to most.
void roughLevelWithPuffs(const int32_t (&gases)[3], int puffs = 6, int least = 100,
                         int most = 5000) {
    const auto putGas = [](int x, int y, int32_t gas, uint16_t volume) {
        setTile(x, y, LAYER_GAS, gas);
        pmap[x][y].gasVolume = volume;
    };
    drawRoughLevel();
    for (int n = 0; n < puffs; n++) {
        putGas(rand_range(0, MAP_WIDTH - 1), rand_range(0, MAP_HEIGHT - 1), gases[rand_range(0, 2)],
               (uint16_t)rand_range(least, most));
    }
}

// Whether every cell holds the gas volume and layer of the plain rule's map.
::testing::AssertionResult gasAsPlain(const mapCell (&plain)[MAP_WIDTH][MAP_HEIGHT]) {
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].gasVolume != plain[x][y].gasVolume ||
                pmap[x][y].terrainLayers[LAYER_GAS] != plain[x][y].terrainLayers[LAYER_GAS]) {
                return ::testing::AssertionFailure()
                       << x << "," << y << ": volume " << pmap[x][y].gasVolume << " gas "
                       << pmap[x][y].terrainLayers[LAYER_GAS] << ", plainly "
                       << plain[x][y].gasVolume << " gas " << plain[x][y].terrainLayers[LAYER_GAS];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Passes in a row on one level, with walls, floors and chasms changing between some of them and
// not others, as doors, tunnels and collapses change a level between updates: the diffusion
// leaves the map and the stream as the plain rule does after every pass.
TEST_F(GasTest, PassesInARowFollowTheTerrainChangedBetweenThem) {
    const int32_t gases[] = {METHANE, CAUSTIC, CONFUSION};
    constexpr int PASSES = 12;
    struct terrainChange {
        int pass, x, y;
        int32_t dungeon, liquid;
    };
    static mapCell start[MAP_WIDTH][MAP_HEIGHT];
    for (uint64_t seed = 1; seed <= 12; seed++) {
        seedRandomGenerator(seed);
        roughLevelWithPuffs(gases);
        std::vector<terrainChange> changes;
        for (int pass = 1; pass < PASSES; pass++) {
            const int count = rand_range(0, 1) ? 0 : rand_range(1, 5);
            for (int n = 0; n < count; n++) {
                const int32_t roll = rand_range(0, 2);
                changes.push_back(
                    {pass, rand_range(0, MAP_WIDTH - 1), rand_range(0, MAP_HEIGHT - 1),
                     roll == 0 ? TILE_WALL : TILE_FLOOR, roll == 2 ? TILE_CHASM : TILE_NOTHING});
            }
        }
        memcpy(start, pmap, sizeof(pmap));

        static mapCell plain[PASSES][MAP_WIDTH][MAP_HEIGHT];
        int32_t plainNext[PASSES];
        for (const bool usePlain : {true, false}) {
            memcpy(pmap, start, sizeof(pmap));
            seedRandomGenerator(seed * 17);
            for (int pass = 0; pass < PASSES; pass++) {
                for (const terrainChange &change : changes) {
                    if (change.pass == pass) {
                        setTile(change.x, change.y, LAYER_DUNGEON, change.dungeon);
                        setTile(change.x, change.y, LAYER_LIQUID, change.liquid);
                    }
                }
                if (usePlain) {
                    plainDiffusionStep();
                    memcpy(plain[pass], pmap, sizeof(pmap));
                    plainNext[pass] = rand_range(0, 1 << 30);
                    continue;
                }
                updateVolumetricMedia();
                ASSERT_EQ(rand_range(0, 1 << 30), plainNext[pass])
                    << "seed " << seed << ", pass " << pass;
                ASSERT_TRUE(gasAsPlain(plain[pass])) << "seed " << seed << ", pass " << pass;
            }
        }
    }
}

// Updates in a row on one level, two passes each, with walls, floors, chasms and puffs of gas
// changing between some of them: noting afresh only the columns changed since the last update
// leaves the map and the stream as the plain rule does after every update.
TEST_F(GasTest, NotingOnlyTheChangedColumnsFollowsThePlainRule) {
    const int32_t gases[] = {METHANE, CAUSTIC, CONFUSION};
    constexpr int UPDATES = 12;
    struct cellChange {
        int update, x, y, kind;
    };
    static mapCell start[MAP_WIDTH][MAP_HEIGHT];
    static mapCell plain[UPDATES][MAP_WIDTH][MAP_HEIGHT];
    for (uint64_t seed = 1; seed <= 12; seed++) {
        seedRandomGenerator(seed);
        roughLevelWithPuffs(gases);
        std::vector<cellChange> changes;
        for (int update = 1; update < UPDATES; update++) {
            const int count = rand_range(0, 1) ? 0 : rand_range(1, 5);
            for (int n = 0; n < count; n++) {
                changes.push_back({update, rand_range(0, MAP_WIDTH - 1),
                                   rand_range(0, MAP_HEIGHT - 1), rand_range(0, 3)});
            }
        }
        memcpy(start, pmap, sizeof(pmap));

        int32_t plainNext[UPDATES];
        for (const bool usePlain : {true, false}) {
            memcpy(pmap, start, sizeof(pmap));
            seedRandomGenerator(seed * 17);
            for (int update = 0; update < UPDATES; update++) {
                bool stale[MAP_WIDTH] = {};
                for (const cellChange &change : changes) {
                    if (change.update != update) {
                        continue;
                    }
                    stale[change.x] = true;
                    if (change.kind == 3) {
                        putGas(change.x, change.y, gases[change.y % 3],
                               (uint16_t)(50 + change.x * 7));
                        continue;
                    }
                    setTile(change.x, change.y, LAYER_DUNGEON,
                            change.kind == 0 ? TILE_WALL : TILE_FLOOR);
                    setTile(change.x, change.y, LAYER_LIQUID,
                            change.kind == 2 ? TILE_CHASM : TILE_NOTHING);
                }
                if (usePlain) {
                    plainDiffusionStep();
                    plainDiffusionStep();
                    memcpy(plain[update], pmap, sizeof(pmap));
                    plainNext[update] = rand_range(0, 1 << 30);
                    continue;
                }
                if (update == 0) {
                    updateVolumetricMediaTwice();
                } else {
                    updateVolumetricMediaTwiceNotingColumns(stale);
                }
                ASSERT_EQ(rand_range(0, 1 << 30), plainNext[update])
                    << "seed " << seed << ", update " << update;
                ASSERT_TRUE(gasAsPlain(plain[update])) << "seed " << seed << ", update " << update;
            }
        }
    }
}

// Whether a cell's gas layer holds a tile, read from the map.
bool mapHoldsGasPlainly() {
    for (const auto &column : pmap) {
        for (const mapCell &cell : column) {
            if (cell.terrainLayers[LAYER_GAS] != TILE_NOTHING) {
                return true;
            }
        }
    }
    return false;
}

// Updates in a row on levels of small puffs that fade until they are gone, some beside a volume
// that no gas layer holds: after every update the gas the last pass left, as its notes tell it,
// is the gas the map holds.
TEST_F(GasTest, TheGasLeftByTheLastPassIsTheGasOfTheMap) {
    int updatesWithGas = 0;
    int updatesWithout = 0;
    for (uint64_t seed = 1; seed <= 16; seed++) {
        const int32_t gases[] = {CONFUSION, CAUSTIC, seed % 3 == 0 ? METHANE : CAUSTIC};
        seedRandomGenerator(seed);
        roughLevelWithPuffs(gases, (int)(seed % 4) + 1, 1, 60);
        if (seed % 4 == 0) {
            pmap[rand_range(0, MAP_WIDTH - 1)][rand_range(0, MAP_HEIGHT - 1)].gasVolume = 40;
        }
        updateVolumetricMediaTwice();
        for (int update = 0; update < 80; update++) {
            const bool held = mapHoldsGasPlainly();
            ASSERT_EQ(gasLeftByLastPass(), held) << "seed " << seed << ", update " << update;
            (held ? updatesWithGas : updatesWithout)++;
            if (!held) {
                break;
            }
            updateVolumetricMediaTwiceAsNoted();
        }
    }
    EXPECT_GT(updatesWithGas, 0);
    EXPECT_GT(updatesWithout, 0);
}

} // namespace

// One redraw of a random cell in a random state: its flags, layers, gas, light and the screen it
// is drawn on, in every mode of drawing. Wherever the gas passes would skip the redraw, the plain
// redraw leaves the cell, the screen and both streams as they were. The cells skipped include
// some drawn on the screen and some where nothing is plotted.
TEST_F(GasTest, ARedrawTheGasPassesSkipChangesNothing) {
    static constexpr uint32_t SHOWN = CELL_SEEN_MASK | CELL_DISCOVERED | CELL_MAGIC_MAPPED |
                                      CELL_HAS_MONSTER | CELL_HAS_DORMANT | CELL_HAS_ITEM |
                                      CELL_HAS_PLAYER | CELL_ITEM_DETECTED;
    const int32_t gases[] = {TILE_NOTHING, METHANE, CAUSTIC, CONFUSION};
    const int32_t grounds[] = {TILE_FLOOR, TILE_WALL, TILE_GRANITE, TILE_DEEP_WATER};
    static screenBuffer screenBefore;
    bool skippedOnScreen = false;
    bool skippedUnplotted = false;
    for (uint64_t seed = 1; seed <= 3000; seed++) {
        seedRandomGenerator(seed);
        const int16_t x = (int16_t)rand_range(0, MAP_WIDTH - 1);
        const int16_t y = (int16_t)rand_range(0, MAP_HEIGHT - 1);
        mapCell &cell = pmap[x][y];
        // The flags that can show the cell are rare, so that most cells are skipped; a cell with
        // one of them is never redrawn here, so it needs no creature or item to match.
        uint32_t flags = 0;
        for (int bit = 0; bit < 32; bit++) {
            const uint32_t flag = 1u << bit;
            if (rand_percent((flag & SHOWN) ? 4 : 30)) {
                flags |= flag;
            }
        }
        cell.cellFlags = flags;
        cell.terrainLayers[LAYER_DUNGEON] = grounds[rand_range(0, 3)];
        cell.terrainLayers[LAYER_GAS] = gases[rand_range(0, 3)];
        cell.gasVolume = (uint16_t)rand_range(0, 300);
        for (int16_t &channel : tmap[x][y].currentLight) {
            channel = (int16_t)rand_range(0, 150);
        }
        player.status[STATUS_HALLUCINATING] = rand_percent(20) ? 100 : 0;
        tavrin.omniscientView = rand_percent(10);
        tavrin.fastForwarding = rand_percent(25);
        tavrin.gameEnded = rand_percent(10);
        mapDrawingEnabled = !rand_percent(10);
        screenCell &shown = displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y];
        shown = screenCell{};
        if (rand_percent(30)) {
            shown.glyph = rand_percent(50) ? ' ' : (displayGlyph)rand_range('!', '~');
            shown.foreRgb[rand_range(0, 2)] = (int8_t)rand_range(0, 1);
            shown.backRgb[rand_range(0, 2)] = (int8_t)rand_range(0, 1);
        }
        if (!gasRedrawChangesNothing(x, y)) {
            continue;
        }
        const bool plotted = mapDrawingEnabled && !tavrin.fastForwarding && !tavrin.gameEnded;
        skippedOnScreen = skippedOnScreen || plotted;
        skippedUnplotted = skippedUnplotted || !plotted;
        unsigned char cellBefore[sizeof(mapCell)];
        memcpy(cellBefore, &cell, sizeof(mapCell));
        memcpy(screenBefore, displayBuffer, sizeof(screenBuffer));
        const uint32_t drawnBefore = randomNumbersGenerated;
        seedRandomGenerator(seed * 7);
        refreshDungeonCell(x, y);
        tavrin.fastForwarding = false;
        tavrin.gameEnded = false;
        mapDrawingEnabled = true;
        const uint32_t nextDisplay = range(1u << 30, RNG_DISPLAY);
        const uint32_t nextGameplay = range(1u << 30, RNG_GAMEPLAY);
        seedRandomGenerator(seed * 7);
        EXPECT_EQ(nextDisplay, range(1u << 30, RNG_DISPLAY)) << "seed " << seed;
        EXPECT_EQ(nextGameplay, range(1u << 30, RNG_GAMEPLAY)) << "seed " << seed;
        EXPECT_EQ(randomNumbersGenerated, drawnBefore) << "seed " << seed;
        EXPECT_EQ(memcmp(&cell, cellBefore, sizeof(mapCell)), 0) << "seed " << seed;
        EXPECT_EQ(memcmp(screenBefore, displayBuffer, sizeof(screenBuffer)), 0) << "seed " << seed;
    }
    EXPECT_TRUE(skippedOnScreen);
    EXPECT_TRUE(skippedUnplotted);
    player.status[STATUS_HALLUCINATING] = 0;
    tavrin.omniscientView = false;
    tavrin.fastForwarding = false;
    tavrin.gameEnded = false;
    mapDrawingEnabled = true;
}
