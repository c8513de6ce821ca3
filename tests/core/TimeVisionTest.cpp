// The player's perception: the field of view, clairvoyance and telepathy in their current and
// previous pairs, discovering cells, being under water, stealth, scent and the flavour line.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cells.h"
#include "FieldOfView.h"
#include "Light.h"
#include "Math.h"
#include "Time.h"
#include "support/TurnFixture.h"

namespace {

// Runs the vision code on small maps whose answers can be worked out by hand, then on random maps
// against rules or a view computed afresh. The fixture draws one room with the player at 20,9 and
// puts the real updateVision into the turn's call table. A test changes global state such as pmap,
// tavrin, player or scentMap, calls one update and reads back the cell flags or values. Several
// updates turn this turn's flags into the previous turn's, so the number and order of the calls
// matter as much as the map.
class VisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A room of 20 by 7 cells, x 11..30 and y 6..12, inside granite.
        drawMap(10, 5,
                {"WWWWWWWWWWWWWWWWWWWWWW", "W....................W", "W....................W",
                 "W....................W", "W....................W", "W....................W",
                 "W....................W", "W....................W", "WWWWWWWWWWWWWWWWWWWWWW"});
        game.placePlayer(20, 9);
        // Both ends of the range are equal, so the light has a fixed reach: 24,9, four cells off,
        // is lit, while 11,9, nine cells off, is not.
        tavrin.minersLight.radiusRange = {600, 600, 1};
        turnCalls.updateVision = updateVision;
    }
    // True if at least one of the given flags is set. A test that needs two flags together must
    // call it twice and join the results with &&, since a combined mask would pass on either flag.
    static bool has(int x, int y, uint32_t flags) { return (pmap[x][y].cellFlags & flags) != 0; }
    turnFixture game;
};

// Tells being in view from being visible: the first needs only a free line of sight, the second
// needs light as well, and a cell in view without light is not discovered either.
TEST_F(VisionTest, ThePlayerSeesWhatIsInViewAndLit) {
    updateVision(true);
    EXPECT_TRUE(has(20, 9, CELL_IN_VIEW) && has(20, 9, CELL_VISIBLE));
    EXPECT_TRUE(has(11, 6, CELL_IN_VIEW)) << "across the room";
    EXPECT_TRUE(has(10, 6, CELL_IN_VIEW)) << "the wall itself";
    EXPECT_FALSE(has(9, 6, CELL_IN_VIEW)) << "behind the wall";
    EXPECT_TRUE(has(24, 9, CELL_VISIBLE) && has(24, 9, CELL_DISCOVERED)) << "in the light";
    EXPECT_FALSE(has(11, 9, CELL_VISIBLE)) << "in view, but beyond the miner's light";
    EXPECT_FALSE(has(11, 9, CELL_DISCOVERED));

    game.placePlayer(12, 9);
    // The old cell's player flag is cleared by hand, so that the map does not mark the player in
    // two places during the second pass.
    pmap[20][9].cellFlags &= ~CELL_HAS_PLAYER;
    updateVision(true);
    // Now 24,9 is twelve cells away and out of the light. What the first pass saw there survives
    // only as the previous turn's flag, while 11,9 is one cell off and lit.
    EXPECT_TRUE(has(24, 9, CELL_WAS_VISIBLE));
    EXPECT_FALSE(has(24, 9, CELL_VISIBLE));
    EXPECT_TRUE(has(11, 9, CELL_VISIBLE));
}

// A bonus of 1 gives radius 2. The edge is a little wider than a strict circle: offset 2,1 has
// squared distance 5, more than 2 * 2, and is still shown, while 2,2 with 8 and 3,0 with 9 are
// not.
TEST_F(VisionTest, ClairvoyanceShowsACircleOfRadiusBonusPlusOne) {
    tavrin.clairvoyanceRingBonus = 1;
    updateClairvoyance();
    const struct {
        int dx;
        int dy;
        bool shown;
    } cells[] = {{0, 0, true},  {2, 0, true},  {2, 1, true},  {1, 2, true},
                 {2, 2, false}, {3, 0, false}, {-2, -1, true}};
    for (const auto &c : cells) {
        const int x = 20 + c.dx;
        const int y = 9 + c.dy;
        EXPECT_EQ(has(x, y, CELL_CLAIRVOYANT), c.shown) << c.dx << "," << c.dy;
        EXPECT_EQ(has(x, y, CELL_DISCOVERED), c.shown) << c.dx << "," << c.dy;
    }

    // The next update keeps this turn's cells as the previous turn's.
    tavrin.clairvoyanceRingBonus = 0;
    updateClairvoyance();
    EXPECT_TRUE(has(22, 10, CELL_WAS_CLAIRVOYANT));
    EXPECT_FALSE(has(22, 10, CELL_CLAIRVOYANT));
    // With no bonus in either of the last two updates, the previous turn's flag has nothing left
    // to take over and goes out. The cell 22,10 is the offset 2,1 shown above.
    updateClairvoyance();
    EXPECT_FALSE(has(22, 10, CELL_WAS_CLAIRVOYANT));
}

// The three cells checked lie within radius 3 of the player at 11,6, so distance does not decide
// here. Only the kind of wall and whether it was already discovered make the difference.
TEST_F(VisionTest, ClairvoyanceSkipsUndiscoveredGranite) {
    game.placePlayer(11, 6);
    tavrin.clairvoyanceRingBonus = 2;
    pmap[9][7].cellFlags |= CELL_DISCOVERED;
    updateClairvoyance();
    EXPECT_TRUE(has(10, 6, CELL_CLAIRVOYANT)) << "a stone wall is no granite";
    EXPECT_FALSE(has(9, 6, CELL_CLAIRVOYANT));
    EXPECT_TRUE(has(9, 7, CELL_CLAIRVOYANT)) << "granite already discovered";
}

// A bonus of -1 works over radius 2, the same as a bonus of 1, but darkens the cells instead of
// showing them. The darkening wins over light and line of sight. The cell 25,9, five away, is
// outside the darkened circle and inside the light, so it stays visible.
TEST_F(VisionTest, NegativeClairvoyanceBlotsOutAndDiscoversOnlyThePlayersCell) {
    tavrin.clairvoyanceRingBonus = -1;
    // Discovering a cell clears this flag. That it survives the pass shows that the darkened cell
    // was not discovered.
    pmap[21][9].cellFlags |= CELL_MEMORY_FIXED;
    updateVision(true);
    EXPECT_TRUE(has(22, 9, CELL_CLAIRVOYANT_DARKENED)) << "radius 2";
    EXPECT_FALSE(has(22, 9, CELL_CLAIRVOYANT));
    EXPECT_FALSE(has(22, 9, CELL_VISIBLE)) << "blotted out though lit and in view";
    EXPECT_FALSE(has(22, 9, CELL_DISCOVERED));
    EXPECT_TRUE(has(20, 9, CELL_DISCOVERED));
    EXPECT_TRUE(has(21, 9, CELL_MEMORY_FIXED)) << "a dark memory stays as it is";
    EXPECT_TRUE(has(25, 9, CELL_VISIBLE));
}

// Each sensed creature opens its own cell and the neighbours of it. Without the status only bonded
// creatures are sensed, and the cells of the others pass into the previous turn's flag.
TEST_F(VisionTest, TelepathyRevealsTheSurroundingsOfSensedCreatures) {
    creature *goblin = game.addMonster(28, 11);
    creature *sleeper = game.addDormantMonster(13, 7);
    player.status[STATUS_TELEPATHIC] = 10;
    updateTelepathy();
    EXPECT_TRUE(has(28, 11, CELL_TELEPATHIC) && has(28, 11, CELL_DISCOVERED));
    EXPECT_TRUE(has(29, 12, CELL_TELEPATHIC)) << "a neighbour";
    EXPECT_FALSE(has(28, 9, CELL_TELEPATHIC)) << "two cells off is beyond the radius";
    EXPECT_TRUE(has(13, 7, CELL_TELEPATHIC)) << "the dormant too";

    player.status[STATUS_TELEPATHIC] = 0;
    // The bond alone keeps the goblin sensed once the status has run out. The sleeper has no bond,
    // so the same update drops it.
    goblin->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
    updateTelepathy();
    EXPECT_TRUE(has(28, 11, CELL_TELEPATHIC) && has(28, 11, CELL_WAS_TELEPATHIC));
    EXPECT_TRUE(has(13, 7, CELL_WAS_TELEPATHIC) && !has(13, 7, CELL_TELEPATHIC))
        << "the dormant one is sensed no more";
    (void)sleeper;
}

// Four calls give one point: the first on the floor at 11,6 counts, the repeat does not as the
// cell is already discovered, and deep water and wall are discovered without counting.
TEST_F(VisionTest, DiscoveringACellCountsOpenGroundTowardExploration) {
    setTile(12, 6, LAYER_LIQUID, TILE_DEEP_WATER);
    tavrin.xpxpGainedThisTurn = 0;
    pmap[11][6].cellFlags |= CELL_MEMORY_FIXED;
    discoverCell(11, 6);
    discoverCell(11, 6);
    discoverCell(12, 6);
    discoverCell(10, 6);
    EXPECT_EQ(tavrin.xpxpGainedThisTurn, 1) << "once for the floor; not the lake or the wall";
    EXPECT_TRUE(has(12, 6, CELL_DISCOVERED));
    EXPECT_FALSE(has(11, 6, CELL_MEMORY_FIXED));
}

// Entering the water switches the state and the light once, and a second update in the same cell
// changes nothing. Levitation counts as being out of the water although the tile is still deep
// water.
TEST_F(VisionTest, StepsIntoDeepWaterSubmergeThePlayerOnce) {
    setTile(20, 9, LAYER_LIQUID, TILE_DEEP_WATER);
    tavrin.minersLightRadius = 4492492;
    updatePlayerUnderwaterness();
    EXPECT_TRUE(tavrin.playerSubmerged);
    // The fixture's 600 is gone: the range is derived anew from minersLightRadius. Under water it
    // is 3427, half of the 6854 expected once the player is above the water.
    EXPECT_EQ(tavrin.minersLight.radiusRange.low, 3427) << "the light halves under water";
    updatePlayerUnderwaterness();
    EXPECT_TRUE(tavrin.playerSubmerged);

    player.status[STATUS_LEVITATING] = 5;
    updatePlayerUnderwaterness();
    EXPECT_FALSE(tavrin.playerSubmerged) << "above the water";
    EXPECT_EQ(tavrin.minersLight.radiusRange.low, 6854);
}

// The range starts at 14. Resting, darkness and a dark cell each halve it; noise and heavy armour
// add to it, the ring takes away: plate gives 14 + 7 = 21, noise 5 gives 19, ring 3 gives 11. A
// ring of 20 would bring it below zero, so a lower bound holds: 2, or 1 when rested.
TEST_F(VisionTest, StealthRange) {
    item plate{};
    plate.category = ARMOR;
    plate.kind = ARMOR_PLATE; // needs strength 19
    const struct {
        bool darkness;
        bool darkCell;
        bool rested;
        const item *armor;
        int16_t noise;
        int16_t ring;
        int16_t range;
    } cases[] = {
        {false, false, false, nullptr, 0, 0, 14}, {false, false, true, nullptr, 0, 0, 7},
        {true, false, false, nullptr, 0, 0, 7},   {false, true, false, nullptr, 0, 0, 7},
        {true, true, true, nullptr, 0, 0, 2}, // 14, 7, 3, (3 + 1) / 2
        {false, false, false, &plate, 0, 0, 21},  {false, false, false, nullptr, 5, 0, 19},
        {false, false, false, nullptr, 0, 3, 11}, {false, false, false, nullptr, 0, 20, 2},
        {false, false, true, nullptr, 0, 20, 1},
    };
    for (const auto &c : cases) {
        for (int16_t &component : tmap[20][9].currentLight) {
            component = (int16_t)(c.darkness ? -20 : 200);
        }
        // The cases share one cell, so the flag has to be set or cleared each time. Left over from
        // an earlier case, it would halve the range of the next.
        if (c.darkCell) {
            pmap[20][9].cellFlags |= CELL_DARK;
        } else {
            pmap[20][9].cellFlags &= ~CELL_DARK;
        }
        tavrin.restedThisTurn = c.rested;
        tavrin.equippedArmor = const_cast<item *>(c.armor);
        player.status[STATUS_NOISY] = c.noise;
        tavrin.stealthRingBonus = c.ring;
        EXPECT_EQ(currentStealthRange(), c.range)
            << c.darkness << c.darkCell << c.rested << " " << c.noise << " " << c.ring;
    }
    player.status[STATUS_INVISIBLE] = 3;
    EXPECT_EQ(currentStealthRange(), 1);
    tavrin.equippedArmor = nullptr;
}

// The adjustment is the strength the armour needs less 12, and not below 0: plate needs 19 and
// gives 7, while leather and scale mail give 0.
TEST_F(VisionTest, ArmorAddsWhatItsKindNeedsAboveTwelve) {
    item armor{};
    armor.category = ARMOR;
    const struct {
        int16_t kind;
        int16_t adjustment;
    } cases[] = {
        {ARMOR_LEATHER, 0}, {ARMOR_SCALE_MAIL, 0}, {ARMOR_BANDED_MAIL, 3}, {ARMOR_PLATE, 7}};
    for (const auto &c : cases) {
        armor.kind = c.kind;
        EXPECT_EQ(armorStealthAdjustment(&armor), c.adjustment) << c.kind;
    }
    EXPECT_EQ(armorStealthAdjustment(nullptr), 0);
    // The kind is still that of plate from the last case, so only the category can bring the
    // result to 0.
    armor.category = WEAPON;
    EXPECT_EQ(armorStealthAdjustment(&armor), 0);
}

// A cell gets the turn number less its distance from the player, and only if that raises what it
// holds. The lava fills the room's whole height, so there is no way round it.
TEST_F(VisionTest, ScentSpreadsBySightButNotAcrossLavaOrIntoWalls) {
    drawMap(25, 6, {"^", "^", "^", "^", "^", "^", "^"}); // a river of lava at x 25
    updateScent();
    EXPECT_EQ(scentMap[20][9], 1000) << "the player's own cell, distance 0";
    // The distance counts the longer axis twice and the shorter once: 3 across and 1 down give 2 *
    // 3 + 1 = 7, so the cell holds 993.
    EXPECT_EQ(scentMap[23][10], 1000 - scentDistance(23, 10, 20, 9));
    EXPECT_EQ(scentDistance(23, 10, 20, 9), 7);
    EXPECT_EQ(scentMap[25][9], 1000 - 10) << "the lava's edge takes scent";
    EXPECT_EQ(scentMap[27][9], 0) << "nothing beyond it";
    EXPECT_EQ(scentMap[10][9], 0) << "nor in the wall";

    // At turn 1003 this neighbour would get 1003 - 2 = 1001, which is less than 5000 and so is not
    // written.
    scentMap[21][9] = 5000;
    tavrin.scentTurnNumber = 1003;
    updateScent();
    EXPECT_EQ(scentMap[21][9], 5000) << "scent never falls";
    EXPECT_EQ(scentMap[20][9], 1003);
}

// The scent laid after random changes against the scent laid from a fresh field of view: tiles
// that stop scent or movement written over the map, the player moved now and then, the clock
// running on and scent raised by hand.
TEST_F(VisionTest, ScentFromAKeptFieldOfViewIsTheScentCastAfresh) {
    constexpr uint32_t SCENT_STOPS = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION |
                                     TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                     TERRAIN_DEEP_WATER;
    const int32_t tiles[] = {TILE_FLOOR, TILE_WALL,  TILE_DEEP_WATER,
                             TILE_LAVA,  TILE_CHASM, TILE_DOOR};
    seedRandomGenerator(23);
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            setTile(x, y, LAYER_DUNGEON, rand_range(0, 99) < 12 ? TILE_WALL : TILE_FLOOR);
        }
    }
    std::vector<int16_t> expected(MAP_WIDTH * MAP_HEIGHT);
    charGrid mask;
    for (int round = 0; round < 300; round++) {
        // Rounds with no change and no move are wanted as well: in them a kept field of view may
        // be used again, while a changed tile or a moved player must make it count as stale.
        const int changes = rand_range(0, 3);
        for (int n = 0; n < changes; n++) {
            setTile(rand_range(1, MAP_WIDTH - 2), rand_range(1, MAP_HEIGHT - 2),
                    rand_range(0, 1) ? LAYER_DUNGEON : LAYER_LIQUID, tiles[rand_range(0, 5)]);
        }
        if (rand_range(0, 7) == 0) {
            player.location = {(int16_t)rand_range(1, MAP_WIDTH - 2),
                               (int16_t)rand_range(1, MAP_HEIGHT - 2)};
        }
        if (rand_range(0, 4) == 0) {
            scentMap[rand_range(0, MAP_WIDTH - 1)][rand_range(0, MAP_HEIGHT - 1)] =
                (int16_t)rand_range(0, 30000);
        }
        // The sum is cast back to 16 bits, the width in which the values below are computed and
        // compared.
        tavrin.scentTurnNumber = (uint16_t)(tavrin.scentTurnNumber + 3);

        const int16_t px = player.location.x;
        const int16_t py = player.location.y;
        // The mask is emptied each round so that cells seen from an earlier position cannot count
        // as reached.
        memset(mask, 0, sizeof(mask));
        getFOVMask(mask, px, py, 79 * FIXED_ONE, SCENT_STOPS, 0, false);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // The player's own cell is added by hand. Cells that block movement are taken out,
                // since a field of view also includes the wall it ends at; lava stays in, which is
                // why its near edge takes scent.
                const bool laid = (mask[x][y] || (x == px && y == py)) &&
                                  !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT);
                const uint16_t value = (uint16_t)(tavrin.scentTurnNumber -
                                                  scentDistance((int16_t)x, (int16_t)y, px, py));
                // The expected map is built before updateScent overwrites the old values. The
                // comparison is unsigned, and a cell keeps its scent unless the new value is
                // higher, so scent raised by hand can outlast many rounds.
                const int16_t before = scentMap[x][y];
                expected[x * MAP_HEIGHT + y] =
                    laid && (uint16_t)before < value ? (int16_t)value : before;
            }
        }
        updateScent();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                ASSERT_EQ(scentMap[x][y], expected[x * MAP_HEIGHT + y])
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

// The flavour line's text, as drawn.
std::string flavorLine() {
    std::string text;
    for (int x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
        // Glyphs outside printable ASCII become spaces, so that each column gives one character
        // and the text compares as a plain string.
        const displayGlyph glyph = displayBuffer[x][FLAVOR_TEXT_ROW].glyph;
        text += glyph >= ' ' && glyph < 127 ? (char)glyph : ' ';
    }
    // Cuts the blank rest of the row. On an empty row find_last_not_of gives npos, and npos + 1
    // wraps to 0, which yields an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// While the player is undisturbed the line stays empty, even in water. Afterwards the topmost
// layer decides the text: gas goes before the water below it, and respiration armour changes what
// is said of the gas.
TEST_F(VisionTest, TheFlavourLineDescribesThePlayersCellWhileDisturbed) {
    setTile(20, 9, LAYER_LIQUID, TILE_SHALLOW_WATER);
    tavrin.disturbed = false;
    updateFlavorText();
    EXPECT_EQ(flavorLine(), "");
    tavrin.disturbed = true;
    updateFlavorText();
    EXPECT_EQ(flavorLine(), "The water is cold and reaches your knees.");

    item armor{};
    armor.category = ARMOR;
    armor.flags = ITEM_RUNIC;
    armor.auxValue = ARMOR_RUNIC_RESPIRATION;
    tavrin.equippedArmor = &armor;
    setTile(20, 9, LAYER_GAS, 168); // caustic gas, shown above the water
    updateFlavorText();
    EXPECT_EQ(flavorLine(), "A pocket of cool, clean air swirls around you.");
    // The armour is a local of this test, so the global pointer must let go of it before it goes
    // out of scope.
    tavrin.equippedArmor = nullptr;
}

// A random map of walls and floor with three telepathic minds about, one dormant.
void randomWallsWithMinds(turnFixture &game) {
    for (int x = 1; x < MAP_WIDTH - 1; x++) {
        for (int y = 1; y < MAP_HEIGHT - 1; y++) {
            setTile(x, y, LAYER_DUNGEON, rand_range(0, 99) < 15 ? TILE_WALL : TILE_FLOOR);
        }
    }
    creature *minds[] = {game.addMonster(30, 20), game.addMonster(60, 4),
                         game.addDormantMonster(5, 25)};
    for (creature *mind : minds) {
        // The bond keeps these minds sensed in rounds where the player's telepathy is off, so
        // telepathic cells turn up in both states.
        mind->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
    }
}

// Flips sense flags of random cells, moves the player now and then and turns its telepathy on or
// off at random.
void shakeSensesAtRandom(turnFixture &game) {
    static constexpr uint32_t flipped[] = {
        CELL_VISIBLE,        CELL_WAS_VISIBLE, CELL_IN_VIEW,         CELL_TELEPATHIC,
        CELL_WAS_TELEPATHIC, CELL_CLAIRVOYANT, CELL_WAS_CLAIRVOYANT, CELL_DISCOVERED};
    const int flips = rand_range(0, 300);
    for (int n = 0; n < flips; n++) {
        // Flips by XOR, so a flag may be set or cleared, and a cell drawn twice with the same flag
        // is back where it was. The passes thus meet combinations that ordinary play need not
        // produce.
        pmap[rand_range(0, MAP_WIDTH - 1)][rand_range(0, MAP_HEIGHT - 1)].cellFlags ^=
            flipped[rand_range(0, 7)];
    }
    if (rand_range(0, 5) == 0) {
        // Clears the old cell before placing the player: the new cell may be the same one, and
        // clearing afterwards would wipe the mark of where the player stands.
        pmap[player.location.x][player.location.y].cellFlags &= ~CELL_HAS_PLAYER;
        game.placePlayer((int16_t)rand_range(1, MAP_WIDTH - 2),
                         (int16_t)rand_range(1, MAP_HEIGHT - 2));
    }
    player.status[STATUS_TELEPATHIC] = rand_range(0, 3) == 0 ? 10 : 0;
}

// The vision pass notes for its display the cells a sense reaches now or did the turn before. On
// random maps, moving the player and flipping every sense flag at random between passes, with
// telepathic minds about, every cell that holds a flag of a sense after the pass was noted.
TEST_F(VisionTest, TheCellsNotedForTheDisplayHoldEveryCellASenseReaches) {
    seedRandomGenerator(41);
    randomWallsWithMinds(game);
    for (int round = 0; round < 200; round++) {
        shakeSensesAtRandom(game);
        // Alternates the argument so that both ways of calling the pass are covered.
        updateVision(round % 2 == 0);
        const sensedCellSet &noted = cellsSensedAtLastVision();
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // Checks one direction only: a sensed cell must be noted, but the set may hold
                // further cells without failing the test.
                if (pmap[x][y].cellFlags & CELL_SENSED_NOW_OR_BEFORE) {
                    ASSERT_TRUE(noted.holds(x, y)) << "round " << round << " " << x << "," << y;
                }
            }
        }
    }
}

// On the same random maps, each pass makes every cell's sight and telepathy of this turn those of
// the turn before, and marks in view the cells of the player's field of view and the player's
// own.
TEST_F(VisionTest, EachPassMakesThisTurnsSensesTheTurnBeforesAndMarksTheView) {
    seedRandomGenerator(43);
    randomWallsWithMinds(game);
    std::vector<uint32_t> before(MAP_WIDTH * MAP_HEIGHT);
    for (int round = 0; round < 200; round++) {
        shakeSensesAtRandom(game);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // The snapshot belongs between the shaking and the pass: the pass must carry over
                // the flags as shaken, and it overwrites them.
                before[x * MAP_HEIGHT + y] = pmap[x][y].cellFlags;
            }
        }
        charGrid view = {};
        getFOVMask(view, player.location.x, player.location.y, 108 * FIXED_ONE,
                   TERRAIN_BLOCKS_VISION, 0, false);
        // The field of view is cast afresh from the player's position, and the player's own cell
        // is added by hand because the pass marks it too.
        view[player.location.x][player.location.y] = 1;
        updateVision(round % 2 == 0);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const uint32_t was = before[x * MAP_HEIGHT + y];
                const uint32_t now = pmap[x][y].cellFlags;
                // Both sides are reduced to true or false, since the two flags are different bits
                // and the masked values would not be equal.
                ASSERT_EQ((now & CELL_WAS_VISIBLE) != 0, (was & CELL_VISIBLE) != 0)
                    << "round " << round << " " << x << "," << y;
                ASSERT_EQ((now & CELL_WAS_TELEPATHIC) != 0, (was & CELL_TELEPATHIC) != 0)
                    << "round " << round << " " << x << "," << y;
                ASSERT_EQ((now & CELL_IN_VIEW) != 0, view[x][y] != 0)
                    << "round " << round << " " << x << "," << y;
            }
        }
    }
}

} // namespace
