// The field-of-view display and the player's memory of cells: what light makes visible, what
// coming into and going out of sight does, sightings during travel, and the layer a cell shows.
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "Cells.h"
#include "Items.h"
#include "TerrainLog.h"
#include "support/TurnFixture.h"

namespace {

// The first tile whose fore or back colour dances, 0 for none.
int32_t firstDancingTile() {
    // The search starts at 1 because 0 is the answer for none, so a dancing tile 0 could not be
    // told from no find. Either colour pointer may be null, hence the test before each read of
    // dances.
    for (int32_t tile = 1; tile < NUMBER_TILETYPES; tile++) {
        const tileType &type = tileCatalog[tile];
        if ((type.foreColor && type.foreColor->dances) ||
            (type.backColor && type.backColor->dances)) {
            return tile;
        }
    }
    return 0;
}

// The room drawn at (10, 5) has walls at x 10 and 19 and floor at x 11 to 18, y 6 to 8. The player
// stands at (12, 6), so the tests work along row 7, where (10, 7) is the wall cell.
class FieldOfViewDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawMap(10, 5, {"WWWWWWWWWW", "W........W", "W........W", "W........W", "WWWWWWWWWW"});
        game.placePlayer(12, 6);
    }
    // Sets the current light only. The previous light keeps what it held, so a test that depends
    // on a change of light sets that side itself.
    static void light(int x, int y, int16_t red, int16_t green, int16_t blue) {
        tmap[x][y].currentLight[0] = red;
        tmap[x][y].currentLight[1] = green;
        tmap[x][y].currentLight[2] = blue;
    }
    static bool has(int x, int y, uint32_t flags) { return (pmap[x][y].cellFlags & flags) != 0; }
    turnFixture game;
};

TEST_F(FieldOfViewDisplayTest, ACellInViewIsSeenWhenItsLightSumsAboveFifty) {
    // The cases lie side by side from x = 11. The first sums to 40 as plain numbers but counts as
    // 60 once the negative channel is dropped; the second makes exactly 50, which is not enough.
    const struct {
        int16_t red, green, blue;
        uint32_t flags;
        bool visible;
    } cases[] = {
        {60, -20, 0, CELL_IN_VIEW, true}, // negative channels count as nothing
        {20, 20, 10, CELL_IN_VIEW, false},
        {51, 0, 0, CELL_IN_VIEW, true},
        {200, 200, 200, 0, false}, // bright, but out of view
        {200, 200, 200, CELL_IN_VIEW | CELL_CLAIRVOYANT_DARKENED, false},
    };
    int x = 11;
    for (const auto &c : cases) {
        light(x, 7, c.red, c.green, c.blue);
        pmap[x][7].cellFlags |= c.flags;
        x++;
    }
    // The one update of this test runs inside the expectation, and the flags read below are its
    // result.
    EXPECT_EQ(drawsOf([] { updateFieldOfViewDisplay(true, true); }), 0u);
    x = 11;
    for (const auto &c : cases) {
        EXPECT_EQ(has(x, 7, CELL_VISIBLE), c.visible) << c.red << " " << c.green << " " << c.blue;
        // The cells start undiscovered, so discovery has to follow sight exactly: a cell too dark,
        // out of view or darkened stays unknown.
        EXPECT_EQ(has(x, 7, CELL_DISCOVERED), c.visible);
        x++;
    }
}

// Every mix of the senses of this turn and the last, lit or not, its light changed or not: a cell
// in view is seen when lit unless clairvoyance darkens it, and is redrawn when a sense changed or,
// perceived, its light changed.
TEST_F(FieldOfViewDisplayTest, EveryMixOfSensesIsSeenAndRedrawnAsTheRuleSays) {
    static constexpr uint32_t senses[] = {
        CELL_IN_VIEW,         CELL_VISIBLE,    CELL_WAS_VISIBLE,    CELL_CLAIRVOYANT,
        CELL_WAS_CLAIRVOYANT, CELL_TELEPATHIC, CELL_WAS_TELEPATHIC, CELL_CLAIRVOYANT_DARKENED};
    const int x = 14, y = 7;
    const auto holds = [](uint32_t flags, uint32_t flag) { return (flags & flag) != 0; };
    // Bit k of the mix stands for senses[k]. Mix 5, binary 101, gives CELL_IN_VIEW and
    // CELL_WAS_VISIBLE. With the two light switches this makes 1024 updates of the same cell.
    for (uint32_t mix = 0; mix < 256; mix++) {
        uint32_t flags = CELL_DISCOVERED;
        for (int k = 0; k < 8; k++) {
            flags |= (mix >> k & 1) ? senses[k] : 0;
        }
        for (const bool lit : {false, true}) {
            for (const bool lightChanged : {false, true}) {
                // The flags are assigned whole before each update, since the update itself can set
                // CELL_VISIBLE and that would leak into the next combination.
                pmap[x][y].cellFlags = flags;
                light(x, y, lit ? 60 : 20, 0, 0);
                // A changed light differs in the first channel by 60 when lit and by 20 when
                // unlit; an unchanged one is equal there.
                tmap[x][y].previousLight[0] = lightChanged ? 0 : tmap[x][y].currentLight[0];
                // Glyph 0 marks the cell as not drawn. Any other glyph after the update means it
                // was redrawn, so this has to be cleared each time. The buffer is indexed by
                // window position, hence the map offsets.
                displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y].glyph = 0;
                // The square's upper bounds are exclusive, so x to x + 1 and y to y + 1 is this
                // one cell.
                updateFieldOfViewDisplay(cellSquare{x, x + 1, y, y + 1}, false, true, nullptr);

                // A cell that already carries CELL_VISIBLE keeps it whatever its light or
                // darkening; only a cell that is merely in view has to pass both conditions.
                const bool visible =
                    holds(flags, CELL_VISIBLE) ||
                    (holds(flags, CELL_IN_VIEW) && lit && !holds(flags, CELL_CLAIRVOYANT_DARKENED));
                // Each sense is compared with its own state of last turn. In view and lit without
                // CELL_WAS_VISIBLE counts as a change, and so does CELL_WAS_VISIBLE on a cell no
                // longer seen.
                const bool sensesChanged =
                    visible != holds(flags, CELL_WAS_VISIBLE) ||
                    holds(flags, CELL_CLAIRVOYANT) != holds(flags, CELL_WAS_CLAIRVOYANT) ||
                    holds(flags, CELL_TELEPATHIC) != holds(flags, CELL_WAS_TELEPATHIC);
                // The two flags are tested together, so either is enough. A cell telepathic both
                // now and before has no changed sense, yet new light redraws it; a cell with no
                // sense at all ignores new light.
                const bool perceived = visible || holds(flags, CELL_CLAIRVOYANT | CELL_TELEPATHIC);
                const bool redrawn = displayBuffer[x + MAP_OFFSET_X][y + MAP_OFFSET_Y].glyph != 0;
                EXPECT_EQ(has(x, y, CELL_VISIBLE), visible)
                    << "mix " << mix << " lit " << lit << " changed " << lightChanged;
                EXPECT_EQ(redrawn, sensesChanged || (perceived && lightChanged))
                    << "mix " << mix << " lit " << lit << " changed " << lightChanged;
            }
        }
    }
}

TEST_F(FieldOfViewDisplayTest, ACellLeavingSightIsRemembered) {
    setTile(14, 7, LAYER_SURFACE, 184); // grass over the floor
    // CELL_WAS_VISIBLE without CELL_VISIBLE or CELL_IN_VIEW is the state of a cell seen last turn
    // and lost this turn, so no light has to be set here.
    pmap[14][7].cellFlags |= CELL_WAS_VISIBLE | CELL_DISCOVERED;
    updateFieldOfViewDisplay(false, true);
    EXPECT_EQ(pmap[14][7].memoryTerrain, 184);
    EXPECT_EQ(pmap[14][7].memoryTerrainFlags, terrainFlagsAtLoc(14, 7));
    // The remembered flags are those the cell held while it was being stored, with the mark of
    // last turn's sight still among them.
    EXPECT_TRUE(pmap[14][7].memoryCellFlags & CELL_WAS_VISIBLE);
}

TEST_F(FieldOfViewDisplayTest, TravelAnnouncesAKeyAndAStaircaseOnceWhenFirstSeen) {
    item *key = game.addToFloor(14, 7, KEY);
    key->kind = 0;
    setTile(16, 7, LAYER_DUNGEON, TILE_DOWN_STAIRS);
    setTile(17, 7, LAYER_DUNGEON, TILE_DOWN_STAIRS);
    // This staircase gets the same view and light as the one at x = 16, so the magic mapping alone
    // accounts for its missing message.
    pmap[17][7].cellFlags |= CELL_MAGIC_MAPPED;
    for (int x : {14, 16, 17}) {
        pmap[x][7].cellFlags |= CELL_IN_VIEW;
        light(x, 7, 100, 100, 100);
    }
    tavrin.automatedActionRunning = true;
    char name[ITEM_NAME_SIZE];
    // The expected sentence is built from the name the game gives the key, so the test does not
    // depend on its wording.
    itemName(key, name, false, true, nullptr);

    updateFieldOfViewDisplay(true, true);
    // The comparison covers order and number as well as text: the key at x = 14 comes before the
    // staircase at x = 16, and a third message would fail it.
    const std::vector<std::string> expected = {std::string("you see ") + name + ".",
                                               "you see a downward staircase."};
    EXPECT_EQ(allMessages(), expected) << "a magic-mapped staircase is no news";

    // Taking away present and past sight makes the cells come into view anew, while CELL_IN_VIEW
    // and CELL_DISCOVERED stay. Only discovery is left to hold the messages back, and a repeat
    // would lengthen the list.
    for (int x : {14, 16, 17}) {
        pmap[x][7].cellFlags &= ~(CELL_VISIBLE | CELL_WAS_VISIBLE);
    }
    updateFieldOfViewDisplay(true, true);
    EXPECT_EQ(allMessages(), expected) << "already discovered";
}

TEST_F(FieldOfViewDisplayTest, TelepathyOnUnexploredOpenGroundCountsTowardExperience) {
    // Of four cells sensed by telepathy only (14, 7) may count. Deep water, the wall and the cell
    // already discovered each fail one condition, so the gain is 1 and not 4.
    setTile(15, 7, LAYER_LIQUID, TILE_DEEP_WATER);
    pmap[14][7].cellFlags |= CELL_TELEPATHIC;
    pmap[15][7].cellFlags |= CELL_TELEPATHIC;
    pmap[10][7].cellFlags |= CELL_TELEPATHIC; // the wall
    pmap[16][7].cellFlags |= CELL_TELEPATHIC | CELL_DISCOVERED;
    tavrin.xpxpGainedThisTurn = 0;
    updateFieldOfViewDisplay(false, true);
    EXPECT_EQ(tavrin.xpxpGainedThisTurn, 1);
    EXPECT_FALSE(has(14, 7, CELL_DISCOVERED)) << "sensed, not discovered";
}

TEST_F(FieldOfViewDisplayTest, DancingColoursRefreshTheMemoryOfSeenCells) {
    const int32_t dancing = firstDancingTile();
    ASSERT_NE(dancing, 0);
    setTile(14, 7, LAYER_SURFACE, dancing);
    // During an automated action turn 5 refreshes the memory and turn 3 does not, while turn 3 is
    // enough when the player acts by hand.
    const struct {
        bool automated;
        uint32_t turn;
        bool refreshed;
    } cases[] = {{false, 3, true}, {true, 3, false}, {true, 5, true}};
    for (const auto &c : cases) {
        // CELL_MEMORY_FIXED is put back for each case, as a refresh clears it and that is how the
        // refresh is detected. Sight is the same now and before, and the previous light below
        // equals the current, so neither can be the cause.
        pmap[14][7].cellFlags =
            CELL_VISIBLE | CELL_WAS_VISIBLE | CELL_IN_VIEW | CELL_DISCOVERED | CELL_MEMORY_FIXED;
        light(14, 7, 100, 100, 100);
        tmap[14][7].previousLight[0] = 100;
        tmap[14][7].previousLight[1] = 100;
        tmap[14][7].previousLight[2] = 100;
        tavrin.automatedActionRunning = c.automated;
        tavrin.playerTurnCount = c.turn;
        updateFieldOfViewDisplay(true, true);
        EXPECT_EQ(!has(14, 7, CELL_MEMORY_FIXED), c.refreshed) << c.automated << " " << c.turn;
    }
}

TEST_F(FieldOfViewDisplayTest, TheLayerACellShows) {
    // The lower number wins: 55 beats the floor's 95, and the gas at 35 then beats both. Passing
    // true leaves the gas out, which brings the liquid back.
    setTile(14, 7, LAYER_LIQUID, TILE_SHALLOW_WATER); // priority 55 over the floor's 95
    EXPECT_EQ(highestPriorityLayer(14, 7, false), LAYER_LIQUID);
    setTile(14, 7, LAYER_GAS, 168); // caustic gas, priority 35
    EXPECT_EQ(highestPriorityLayer(14, 7, false), LAYER_GAS);
    EXPECT_EQ(highestPriorityLayer(14, 7, true), LAYER_LIQUID);
    EXPECT_STREQ(tileText(14, 7), tileCatalog[168].description);
    EXPECT_STREQ(tileFlavor(14, 7), tileCatalog[168].flavorText);

    setTile(15, 7, LAYER_SURFACE, TILE_FLOOR); // a tie keeps the lower layer
    EXPECT_EQ(highestPriorityLayer(15, 7, false), LAYER_DUNGEON);
    // With every layer empty the answer is still the dungeon layer and not NO_LAYER, so a caller
    // can index the layers with it.
    pmap[16][7].terrainLayers[LAYER_DUNGEON] = TILE_NOTHING;
    EXPECT_EQ(highestPriorityLayer(16, 7, false), LAYER_DUNGEON) << "all empty";
}

TEST_F(FieldOfViewDisplayTest, ScentRisesOnlyOnOpenGround) {
    tavrin.scentTurnNumber = 500;
    // The scent laid is the turn number less the distance: 500 - 10 = 490. The second call would
    // give 480, below what is there, and is ignored. The wall would get 500 at distance 0 but
    // stays at 0.
    addScentToCell(14, 7, 10);
    EXPECT_EQ(scentMap[14][7], 490);
    addScentToCell(14, 7, 20);
    EXPECT_EQ(scentMap[14][7], 490) << "never lowered";
    addScentToCell(10, 7, 0);
    EXPECT_EQ(scentMap[10][7], 0) << "never on a wall";
}

// The whole-map display passes over runs of cells that no sense reaches, and the display through
// a set of cells passes over the cells outside it; on random maps, sparse and dense in every
// sense, both leave every cell as displaying the cells one by one in the same order does,
// plotted and fast-forwarding alike.
TEST_F(FieldOfViewDisplayTest, TheWholeMapDisplayEqualsDisplayingEachCellAlone) {
    static constexpr uint32_t mixedFlags[] = {
        CELL_IN_VIEW,         CELL_VISIBLE,      CELL_WAS_VISIBLE,          CELL_CLAIRVOYANT,
        CELL_WAS_CLAIRVOYANT, CELL_TELEPATHIC,   CELL_WAS_TELEPATHIC,       CELL_DISCOVERED,
        CELL_MAGIC_MAPPED,    CELL_MEMORY_FIXED, CELL_CLAIRVOYANT_DARKENED, CELL_COLORS_DANCE};
    const int32_t dancing = firstDancingTile();
    constexpr int CELLS = MAP_WIDTH * MAP_HEIGHT;
    // The first array keeps the map as it was before any display and the second the result of the
    // whole-map display. They are static because whole maps are large for the stack.
    static mapCell start[MAP_WIDTH][MAP_HEIGHT];
    static mapCell whole[MAP_WIDTH][MAP_HEIGHT];
    static lightCell startLight[MAP_WIDTH][MAP_HEIGHT];
    // A failed ASSERT returns from this lambda only, so the loop goes on to the next seed. The
    // lambda has to return void for ASSERT to compile.
    const auto expectSameCells = [&](uint32_t seed) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const mapCell &a = whole[x][y];
                const mapCell &b = pmap[x][y];
                ASSERT_EQ(a.cellFlags, b.cellFlags) << seed << " " << x << "," << y;
                ASSERT_EQ(a.memoryTerrain, b.memoryTerrain) << seed << " " << x << "," << y;
                ASSERT_EQ(a.memoryCellFlags, b.memoryCellFlags) << seed << " " << x << "," << y;
                ASSERT_EQ(a.memoryItemCategory, b.memoryItemCategory) << seed;
                ASSERT_EQ(a.memoryAppearance.glyph, b.memoryAppearance.glyph) << seed;
            }
        }
    };
    for (uint32_t seed = 1; seed <= 40; seed++) {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
        const int rarity = 1 + (int)(seed % 5) * 6; // a flag in 1 cell of 1, 7, 13, 19 or 25
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                mapCell &cell = pmap[x][y];
                const int ground = below(6);
                cell.terrainLayers[LAYER_DUNGEON] = ground == 0   ? TILE_GRANITE
                                                    : ground == 1 ? TILE_WALL
                                                                  : TILE_FLOOR;
                // One cell in eight gets the dancing tile on its surface, the others nothing.
                cell.terrainLayers[LAYER_SURFACE] = below(8) ? 0 : dancing;
                // The player's own mark is kept so that it still agrees with where the player
                // stands; all other flags are drawn anew.
                uint32_t flags = cell.cellFlags & CELL_HAS_PLAYER;
                for (const uint32_t flag : mixedFlags) {
                    // At rarity 1, as for seed 5, below(1) is 0 every time, so every cell carries
                    // all twelve flags.
                    flags |= below(rarity) ? 0 : flag;
                }
                cell.cellFlags = flags;
                lightCell &light = tmap[x][y];
                for (int c = 0; c < 3; c++) {
                    // Channels run from -20 to 99, which puts cells on both sides of the threshold
                    // and includes negative light. About half the previous channels match the
                    // current ones, so changed and unchanged light both occur.
                    light.currentLight[c] = (int16_t)(below(120) - 20);
                    light.previousLight[c] = below(2) ? light.currentLight[c] : (int16_t)below(100);
                }
            }
        }
        noteWholeMapWrite(); // the layers were written without noting each cell
        // The different divisors mix the modes: seed 10 is omniscient and fast-forwarding, seed 31
        // omniscient and hallucinating.
        tavrin.omniscientView = seed % 7 == 3;
        tavrin.fastForwarding = seed % 2 == 0;
        tavrin.playerTurnCount = seed;
        player.status[STATUS_HALLUCINATING] = seed % 9 == 4 ? 30 : 0;
        // The copies are taken once flags, layers and light are all in place. Both are put back
        // before each later way of displaying, so that all three start from the same state.
        std::copy(&pmap[0][0], &pmap[0][0] + CELLS, &start[0][0]);
        std::copy(&tmap[0][0], &tmap[0][0] + CELLS, &startLight[0][0]);

        tavrin.xpxpGainedThisTurn = 0;
        updateFieldOfViewDisplay(true, true);
        const int16_t wholeGained = tavrin.xpxpGainedThisTurn;
        std::copy(&pmap[0][0], &pmap[0][0] + CELLS, &whole[0][0]);

        std::copy(&start[0][0], &start[0][0] + CELLS, &pmap[0][0]);
        std::copy(&startLight[0][0], &startLight[0][0] + CELLS, &tmap[0][0]);
        tavrin.xpxpGainedThisTurn = 0;
        for (int x = 0; x < MAP_WIDTH; x++) {
            // Columns go upward and rows downward to match the order of the whole-map display; the
            // two have to be kept in step.
            for (int y = MAP_HEIGHT - 1; y >= 0; y--) {
                updateFieldOfViewDisplay(cellSquare{x, x + 1, y, y + 1}, true, true, nullptr);
            }
        }
        EXPECT_EQ(tavrin.xpxpGainedThisTurn, wholeGained) << seed;
        expectSameCells(seed);

        // The same through a set of the cells that holds every sensed cell and others at random.
        std::copy(&start[0][0], &start[0][0] + CELLS, &pmap[0][0]);
        std::copy(&startLight[0][0], &startLight[0][0] + CELLS, &tmap[0][0]);
        sensedCellSet sensed;
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // Every sensed cell has to be in the set, since a cell outside it is passed over
                // and would keep its old state. About one in five of the rest is added to show
                // that extra cells do no harm.
                if ((pmap[x][y].cellFlags & CELL_SENSED_NOW_OR_BEFORE) || below(5) == 0) {
                    sensed.add(x, y);
                }
            }
        }
        tavrin.xpxpGainedThisTurn = 0;
        updateFieldOfViewDisplay(sensed, true, true);
        EXPECT_EQ(tavrin.xpxpGainedThisTurn, wholeGained) << seed;
        expectSameCells(seed);
    }
    // These are globals that outlive the loop. The last seed, 40, is even and leaves 4 when
    // divided by 9, so it ends with fast-forwarding and hallucination on.
    tavrin.omniscientView = tavrin.fastForwarding = false;
    player.status[STATUS_HALLUCINATING] = 0;
}

// The kept rows of dancing terrain follow the terrain through the log: on random maps, as single
// cells are set on random layers and as whole maps are written and noted at once, each cell's bit
// says whether a tile of one of its layers has a dancing colour, read from the catalog.
TEST_F(FieldOfViewDisplayTest, TheKeptDancingTerrainIsTheDanceOfTheLayers) {
    // The expected answer is worked out from the catalog alone, so it shares nothing with the kept
    // rows it is compared with.
    const auto tileDances = [](int32_t tile) {
        const tileType &type = tileCatalog[tile];
        return (type.foreColor && type.foreColor->dances) ||
               (type.backColor && type.backColor->dances);
    };
    std::vector<int32_t> dancingTiles;
    for (int32_t tile = 0; tile < NUMBER_TILETYPES; tile++) {
        if (tileDances(tile)) {
            dancingTiles.push_back(tile);
        }
    }
    ASSERT_FALSE(dancingTiles.empty());
    const auto expectRowsOfTheMap = [&](uint32_t seed, int round) {
        // The rows are asked for anew at each check, after the latest writes. There is one word
        // for each column, with bit y for the cell (x, y).
        const uint32_t *rows = dancingTerrainRows();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                bool dances = false;
                for (const int32_t tile : pmap[x][y].terrainLayers) {
                    // One dancing layer is enough, even if another layer of the cell has priority
                    // in what is shown.
                    dances = dances || tileDances(tile);
                }
                ASSERT_EQ((rows[x] >> y & 1) != 0, dances)
                    << "seed " << seed << " round " << round << " " << x << "," << y;
            }
        }
    };
    for (uint32_t seed = 1; seed <= 12; seed++) {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
        // A dancing tile half the time, any tile otherwise.
        const auto anyTile = [&]() {
            return below(2) ? dancingTiles[below((int)dancingTiles.size())]
                            : below(NUMBER_TILETYPES);
        };
        // Seeds 3, 6, 9 and 12 rewrite the whole map directly, filling about one layer in four.
        // The other seeds carry on from the map the seed before them left.
        if (seed % 3 == 0) {
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    for (int32_t &tile : pmap[x][y].terrainLayers) {
                        tile = below(4) ? TILE_NOTHING : anyTile();
                    }
                }
            }
            // The loop above writes the layers without setTile, so this note is what tells the
            // kept rows that they are out of date.
            noteWholeMapWrite();
        }
        expectRowsOfTheMap(seed, 0);
        for (int round = 1; round <= 400; round++) {
            const int x = below(MAP_WIDTH);
            const int y = below(MAP_HEIGHT);
            const dungeonLayers layer = (dungeonLayers)below(NUMBER_TERRAIN_LAYERS);
            // A third of the writes empty the layer, so bits have to be cleared as well as set. A
            // bit may go only when no other layer of the cell still dances.
            setTile(x, y, layer, below(3) ? anyTile() : TILE_NOTHING);
            // Checking every fortieth round lets forty single writes pile up before the rows are
            // read, ten times for each seed.
            if (round % 40 == 0) {
                expectRowsOfTheMap(seed, round);
            }
        }
    }
}

} // namespace
