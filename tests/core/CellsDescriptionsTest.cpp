// Descriptions of what a cell holds, word for word: the player's own cell, auras, psychic
// emanations, creatures and what they are doing, items, terrain seen or sensed, remembered and
// expected cells; and that their random parts come from the display stream alone.
#include <gtest/gtest.h>

#include <string>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "support/DrawTrace.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Checks the sentence written for a map cell by arranging the cell and comparing the text. The
// tests start from a small room built from a fixed seed, add creatures or items, or change cell
// flags, statuses and memory, and then ask for the description. Where the wording comes from game
// tables, the expected text takes item names and tile descriptions from there, so what is tested
// is the sentence around them. The later tests also check which random stream is used and that the
// longest names fit.
constexpr uint64_t SEED = 77;
// An index into the tile catalog: it fills the gas layer and also looks up the words expected for
// it.
constexpr int32_t TILE_CAUSTIC_GAS = 168;

// Returns a copy as a string, so the result outlives the local buffer. A cell with nothing to tell
// gives an empty string.
std::string described(int16_t x, int16_t y) {
    char buffer[LOCATION_DESCRIPTION_LENGTH];
    describeLocation(buffer, x, y);
    return buffer;
}

// Gets the name from the same function the game uses, with or without details, so a test can ask
// for the form its sentence should contain.
std::string nameOf(const item *theItem, bool details) {
    char name[ITEM_NAME_SIZE];
    itemName(theItem, name, details, true, nullptr);
    return name;
}

class DescriptionTest : public ::testing::Test {
protected:
    DescriptionTest() : level(SEED) { level.smallRoom(); }

    playFixture level;
};

TEST_F(DescriptionTest, TerrainSeenOrSensed) {
    EXPECT_EQ(described(14, 12), "you see the ground.");
    // Sight is taken away as telepathy is given, since the wording is "sense" only for a cell
    // known without being seen.
    pmap[14][12].cellFlags &= ~CELL_VISIBLE;
    pmap[14][12].cellFlags |= CELL_TELEPATHIC;
    EXPECT_EQ(described(14, 12), "you sense the ground.");
}

// The player stands at (11, 12). That cell gives the flavor text of its floor until levitation
// replaces it with the hover sentence.
TEST_F(DescriptionTest, ThePlayersOwnCellGivesItsFlavorOrTheHover) {
    EXPECT_EQ(described(11, 12), tileCatalog[TILE_FLOOR].flavorText);
    player.status[STATUS_LEVITATING] = 5;
    EXPECT_EQ(described(11, 12), "you are hovering above the ground.");
}

TEST_F(DescriptionTest, ItemsLieOnTheFloorOrDriftInDeepWater) {
    item *stack = level.game.addToFloor(14, 12, POTION, 3);
    EXPECT_EQ(described(14, 12), nameOf(stack, true) + " are lying on the ground.");
    item *one = level.game.addToFloor(15, 12, SCROLL, 1);
    EXPECT_EQ(described(15, 12), nameOf(one, true) + " is lying on the ground.");
    // The water is laid before the cell is marked as seen and the item dropped in it. The expected
    // words are read from the liquid layer, whichever tile that turned out to be.
    drawMap(16, 12, {"~"});
    seeCell(16, 12);
    item *wet = level.game.addToFloor(16, 12, POTION, 1);
    EXPECT_EQ(described(16, 12),
              nameOf(wet, true) + " is drifting through " +
                  tileCatalog[pmap[16][12].terrainLayers[LAYER_LIQUID]].description + ".");
    item *gold = level.game.addToFloor(17, 12, GOLD, 1);
    // Gold takes the plural even for a quantity of 1. Only the end of the sentence is compared, so
    // the wording of the amount does not matter here.
    EXPECT_NE(described(17, 12).find(" are lying on the ground."), std::string::npos);
    (void)gold;
}

TEST_F(DescriptionTest, AWeaponIsNamedWithoutItsDetails) {
    item *sword = level.game.addToFloor(14, 12, WEAPON, 1);
    EXPECT_EQ(described(14, 12), nameOf(sword, false) + " is lying on the ground.");
}

TEST_F(DescriptionTest, ASleeperInItsTileIsSleepingInIt) {
    // The tile is looked up by its flags, not by a fixed number. Index 0 means none was found, and
    // the test stops before laying it.
    const int32_t tile = tileWith(0, MECH_OCCUPANT_IN_TILE, TERRAIN_BLOCKS_MOVEMENT);
    ASSERT_NE(tile, 0);
    setTile(14, 12, LAYER_DUNGEON, tile);
    creature *goblin = level.addMonster(14, 12);
    goblin->state = STATE_SLEEPING;
    EXPECT_EQ(described(14, 12),
              std::string("the goblin is sleeping in ") + tileCatalog[tile].description + ".");
}

// An untouched goblin is charging, and each case changes only what its sentence depends on.
// Levitation alone reads as flying, but with turns spent in place as hovering; burning is slipped
// in between the verb and the place. The cases hold plain function pointers, so their lambdas
// cannot capture anything and get the goblin as an argument.
TEST_F(DescriptionTest, WhatACreatureIsDoing) {
    struct creatureCase {
        void (*prepare)(creature *goblin);
        const char *expected;
    };
    const creatureCase cases[] = {
        {[](creature *) {}, "the goblin is charging across the ground."},
        {[](creature *m) { m->turnsStationary = 3; }, "the goblin is standing on the ground."},
        {[](creature *m) { m->state = STATE_WANDERING; },
         "the goblin is wandering across the ground."},
        {[](creature *m) { m->state = STATE_FLEEING; }, "the goblin is fleeing across the ground."},
        {[](creature *m) { m->status[STATUS_LEVITATING] = 9; },
         "the goblin is flying over the ground."},
        {[](creature *m) {
             m->status[STATUS_LEVITATING] = 9;
             m->turnsStationary = 2;
         },
         "the goblin is hovering over the ground."},
        {[](creature *m) { m->status[STATUS_PARALYZED] = 9; },
         "the goblin is frozen in place on the ground."},
        {[](creature *m) { m->status[STATUS_STUCK] = 9; },
         "the goblin is entangled on the ground."},
        {[](creature *m) { m->status[STATUS_CONFUSED] = 9; },
         "the goblin is staggering across the ground."},
        {[](creature *m) { m->status[STATUS_BURNING] = 9; },
         "the goblin is charging, burning, across the ground."},
        {[](creature *m) { m->state = STATE_SLEEPING; }, "the goblin is sleeping on the ground."},
        {[](creature *m) { setTile(m->location.x, m->location.y, LAYER_DUNGEON, TILE_WALL); },
         "the goblin is trapped in a stone wall."},
    };
    for (const creatureCase &c : cases) {
        // Built again for every case, so a goblin, a status or the wall tile of one case is not
        // still there in the next.
        playFixture fresh(SEED);
        fresh.smallRoom();
        creature *goblin = fresh.addMonster(14, 12);
        c.prepare(goblin);
        EXPECT_EQ(described(14, 12), c.expected);
    }
}

TEST_F(DescriptionTest, ACreatureOverAnItemAndAnOutlineInGas) {
    creature *goblin = level.addMonster(14, 12);
    item *potion = level.game.addToFloor(14, 12, POTION, 1);
    // The item takes the place of the ground in the sentence, so creature and item share one line.
    EXPECT_EQ(described(14, 12), "the goblin is charging over " + nameOf(potion, true) + ".");

    (void)goblin;

    creature *ghost = level.addMonster(16, 12);
    // Gas is what gives an invisible creature away, so the tile and its volume are both set on its
    // cell.
    ghost->status[STATUS_INVISIBLE] = 9;
    setTile(16, 12, LAYER_GAS, TILE_CAUSTIC_GAS);
    pmap[16][12].gasVolume = 50;
    EXPECT_EQ(described(16, 12),
              std::string("you can perceive the faint outline of the goblin in ") +
                  tileCatalog[TILE_CAUSTIC_GAS].description + ".");
}

TEST_F(DescriptionTest, PsychicEmanations) {
    player.status[STATUS_TELEPATHIC] = 100;
    // Only the terrain is written: the cell stays undiscovered, so the first sentence cannot name
    // it. Once it is discovered, the same emanation comes from within the ground.
    pmap[30][5].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    level.game.addDormantMonster(30, 5);
    EXPECT_EQ(described(30, 5), "you can sense a small psychic emanation here.");
    pmap[30][5].cellFlags |= CELL_DISCOVERED;
    EXPECT_EQ(described(30, 5), "you can sense a small psychic emanation coming from within the "
                                "ground.");
}

TEST_F(DescriptionTest, CellsRememberedExpectedOrUnknown) {
    mapCell &remembered = pmap[15][12];
    remembered.cellFlags &= ~CELL_VISIBLE;
    remembered.memoryTerrain = TILE_FLOOR;
    EXPECT_EQ(described(15, 12), "you remember seeing the ground here.");
    // A remembered item wins over the remembered terrain, which is still set from the check
    // before.
    remembered.memoryItemCategory = POTION;
    remembered.memoryItemKind = 0;
    remembered.memoryItemQuantity = 2;
    // Stands for the remembered item and has its category and quantity, so that its name can be
    // built for comparison.
    item pretend;
    pretend.category = POTION;
    pretend.quantity = 2;
    EXPECT_EQ(described(15, 12), "you remember seeing " + nameOf(&pretend, false) + " here.");

    // Assigned, not added, so magic mapping is the only flag left and the cell counts as expected,
    // not as seen or remembered.
    pmap[30][5].cellFlags = CELL_MAGIC_MAPPED;
    pmap[30][5].memoryTerrain = TILE_FLOOR;
    EXPECT_EQ(described(30, 5), "you expect the ground to be here.");
    EXPECT_EQ(described(40, 20), "");
}

TEST_F(DescriptionTest, TheAuraOfDetectedMagicOutOfSight) {
    pmap[30][5].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    item *potion = level.game.addToFloor(30, 5, POTION, 1);
    EXPECT_EQ(described(30, 5), "") << "undetected";
    potion->flags |= ITEM_MAGIC_DETECTED;
    const int16_t polarity = itemMagicPolarity(potion);
    // A potion of polarity 0 would fit neither word. Below zero is malevolent, above zero
    // benevolent.
    ASSERT_NE(polarity, 0);
    EXPECT_EQ(described(30, 5), std::string("you can detect the aura of ") +
                                    (polarity < 0 ? "malevolent" : "benevolent") + " magic here.");
}

// Hallucination makes every random part of a description: the creature's name, the item's name
// and the size of an emanation. All of it comes from the display stream, and the stream
// selection is put back.
TEST_F(DescriptionTest, HallucinatedPartsDrawOnlyFromTheDisplayStream) {
    player.status[STATUS_HALLUCINATING] = 50;
    level.addMonster(14, 12);
    level.game.addToFloor(15, 12, POTION, 1);
    pmap[30][5].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    level.game.addDormantMonster(30, 5);
    for (position cell : {position{14, 12}, position{15, 12}, position{30, 5}}) {
        // Telepathy shows the emanation, and would show the goblin as it is.
        player.status[STATUS_TELEPATHIC] = cell.x == 30 ? 100 : 0;
        // Seeding, the zeroed counter and the chosen stream are set right before the call, so the
        // checks measure that call alone. The counter must stay at 0 while the display stream,
        // compared with a fresh one of the same seed, must have moved.
        seedRandomGenerator(SEED);
        randomNumbersGenerated = 0;
        tavrin.currentRandomStream = RNG_GAMEPLAY;
        const std::string text = described(cell.x, cell.y);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(randomNumbersGenerated, 0u) << text;
        EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
        EXPECT_GT(displayDrawsSinceSeeding(SEED), 0) << text;
    }
    seedRandomGenerator(SEED);
    // Telepathy is still 100 from the last cell of the loop, (30, 5), and without it the emanation
    // would not show. Under hallucination its size is random, so both are accepted.
    const std::string emanation = described(30, 5);
    EXPECT_TRUE(emanation == "you can sense a small psychic emanation here." ||
                emanation == "you can sense a large psychic emanation here.")
        << emanation;
}

// The longest names the player can give: the sentence is written whole, within its buffer.
TEST_F(DescriptionTest, LongCalledNamesAndInscriptionsFit) {
    // The inscription is filled to its last character, leaving room only for the terminator; the
    // called name below is filled the same way.
    item *potion = level.game.addToFloor(14, 12, POTION, 1);
    snprintf(potion->inscription, sizeof(potion->inscription), "%s",
             std::string(sizeof(potion->inscription) - 1, 'i').c_str());
    // This refers to the shared potion table, not a copy, so the name and the flag are saved first
    // and put back at the end. The check before that is an EXPECT, which lets the restoring run
    // even when it fails.
    itemKind &kind = potionTable[potion->kind];
    char savedName[sizeof(kind.calledName)];
    snprintf(savedName, sizeof(savedName), "%s", kind.calledName);
    const bool savedCalled = kind.called;
    kind.called = true;
    snprintf(kind.calledName, sizeof(kind.calledName), "%s",
             std::string(sizeof(kind.calledName) - 1, 'c').c_str());
    // Placed on the potion's cell so that one sentence has to hold both the creature and the long
    // item name.
    level.addMonster(14, 12);
    const std::string text = described(14, 12);
    EXPECT_EQ(text, "the goblin is charging over " + nameOf(potion, true) + ".");
    kind.called = savedCalled;
    snprintf(kind.calledName, sizeof(kind.calledName), "%s", savedName);
}

} // namespace
