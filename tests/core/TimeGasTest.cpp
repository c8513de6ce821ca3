// Gas diffusion: averaging and its draws, chasms, walls, gases meeting, thinning, and volumes
// beyond 16 bits.
#include <gtest/gtest.h>

#include "Math.h"
#include "Time.h"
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

} // namespace
