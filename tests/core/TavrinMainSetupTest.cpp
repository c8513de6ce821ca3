// New games: the draw order of the level seeds and stairs, the starting pack and the wizard's
// kit, what a new game keeps, the opening words and the depth-dependent colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "TavrinMain.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"

namespace {

// There is no SetUp, since the tests start their games in different ways. TearDown also runs after
// tests that have already freed their last game, so freeEverything has to tolerate a second call.
class SetUpTest : public ::testing::Test {
protected:
    scratchDirectory scratch;

    void TearDown() override { freeEverything(); }
};

// The level seeds and stairs are the first gameplay draws of a game: replaying the same draws
// on a freshly seeded stream gives the same records, and the draw counter shows how many
// draws each rule takes.
TEST_F(SetUpTest, LevelSeedsAndStairsAreDrawnFirstInRecordOrder) {
    // The seeds lie on both sides of 2^32: 4242424242 is still below it, and 1ULL << 32 is the
    // first value for which level seeds are drawn by the other rule.
    for (uint64_t seed : {12345ULL, 1ULL << 32, 4242424242ULL, 77ULL}) {
        // With false the game is set up but no level is entered, so the records are still as
        // initializeTavrin left them.
        startTestGame(seed, false);
        const bool wide = seed >= (1ULL << 32);
        // Restarts the stream after the game has been built, so the loop below can repeat the
        // draws and compare them with the finished records.
        seedRandomGenerator(seed);
        randomNumbersGenerated = 0;
        // The first level's up stairs are fixed and cost no draws. For later records this variable
        // carries the previous level's down stairs.
        position up = {38, 27};
        uint32_t stairsDraws = 0;
        for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
            const uint32_t before = randomNumbersGenerated;
            uint64_t expectedSeed;
            if (wide) {
                expectedSeed = rand_64bits();
            } else {
                // The lower four digits are drawn first, in a statement of its own, because C++
                // leaves open which of two calls within one expression runs first. Draws of 1234
                // and then 56 give 561234.
                const uint64_t a = (uint64_t)rand_range(0, 9999);
                expectedSeed = a + 10000 * (uint64_t)rand_range(0, 9999);
            }
            EXPECT_EQ(randomNumbersGenerated - before, wide ? 1u : 2u);
            // Zero is not allowed as a level seed, so it is replaced by the record's index plus
            // one. No further draw is made, and the count checked above stays the same.
            if (expectedSeed == 0) {
                expectedSeed = (uint64_t)(i + 1);
            }
            ASSERT_EQ(levels[i].generationSeed, expectedSeed) << seed << " record " << i;
            position down;
            // Candidates nearer than 26 to the up stairs are thrown away and both coordinates
            // drawn again, so the number of draws varies with the seed and is tallied here.
            do {
                down.x = (int16_t)rand_range(1, 77);
                down.y = (int16_t)rand_range(1, 27);
                stairsDraws += 2;
            } while (distanceBetween(up.x, up.y, down.x, down.y) < 26);
            EXPECT_EQ(levels[i].upStairsLocation, up) << seed << " record " << i;
            ASSERT_EQ(levels[i].downStairsLocation, down) << seed << " record " << i;
            // Levels are chained: the next one's up stairs lie exactly where this one's down
            // stairs are.
            up = down;
        }
        // With 41 records, the seeds take 41 draws for a wide game seed, at one each, or 82 for a
        // narrow one, at two each. Any extra gameplay draw during the set-up of the records would
        // show in this total.
        EXPECT_EQ(randomNumbersGenerated, (wide ? 41u : 82u) + stairsDraws) << seed;
        freeEverything();
    }
}

TEST_F(SetUpTest, StairsAndSeedsKeepTheirRules) {
    for (uint64_t seed = 1; seed <= 20; seed++) {
        startTestGame(seed * 7919, false);
        EXPECT_EQ(levels[0].upStairsLocation, (position{38, 27}));
        for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
            const levelRecord &record = levels[i];
            EXPECT_NE(record.generationSeed, 0u);
            // Two four-digit halves give at most 9999 + 10000 x 9999 = 99999999. The largest game
            // seed here is 20 x 7919 = 158380, so the narrow rule applies throughout.
            EXPECT_LE(record.generationSeed, 99999999u);
            EXPECT_GE(distanceBetween(record.upStairsLocation.x, record.upStairsLocation.y,
                                      record.downStairsLocation.x, record.downStairsLocation.y),
                      26);
            EXPECT_GE(record.downStairsLocation.x, 1);
            EXPECT_LE(record.downStairsLocation.x, 77);
            EXPECT_GE(record.downStairsLocation.y, 1);
            EXPECT_LE(record.downStairsLocation.y, 27);
            if (i > 0) {
                EXPECT_EQ(record.upStairsLocation, levels[i - 1].downStairsLocation);
            }
            EXPECT_FALSE(record.wasVisited);
            EXPECT_EQ(record.storedItems, nullptr);
            EXPECT_EQ(record.savedScentMap, nullptr);
        }
        freeEverything();
    }
}

TEST_F(SetUpTest, TheTerrainsRandomValuesComeFromTheDisplayStream) {
    startTestGame(5, false);
    const uint32_t draws = randomNumbersGenerated;
    // Guards against a table that was not filled at all: zeros would pass both range checks.
    bool anyValue = false;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int16_t value : terrainRandomValues[x][y]) {
                ASSERT_GE(value, 0);
                ASSERT_LE(value, 1000);
                anyValue |= value != 0;
            }
        }
    }
    EXPECT_TRUE(anyValue);
    // 18,328 values were drawn; the counter of gameplay draws saw none of them.
    EXPECT_LT(draws, 1000u);
}

TEST_F(SetUpTest, ThePlayerStartsWithTheFourItemsOfThePack) {
    startTestGame(9, false);
    std::vector<const item *> pack;
    for (const item *theItem = packItems->next; theItem; theItem = theItem->next) {
        pack.push_back(theItem);
    }
    // An assertion, because the lines below index the vector up to 3 and would read past its end
    // if an item were missing.
    ASSERT_EQ(pack.size(), 4u);
    EXPECT_EQ(pack[0]->category, FOOD);
    EXPECT_EQ(pack[0]->kind, FOOD_RATION);
    EXPECT_EQ(pack[1]->category, WEAPON);
    EXPECT_EQ(pack[1]->kind, WEAPON_DAGGER);
    EXPECT_EQ(pack[2]->category, WEAPON);
    EXPECT_EQ(pack[2]->kind, WEAPON_DART);
    EXPECT_EQ(pack[2]->quantity, 15);
    EXPECT_EQ(pack[3]->category, ARMOR);
    EXPECT_EQ(pack[3]->kind, ARMOR_LEATHER);
    // The food is left out; these three must be plain, uncursed and already known to the player.
    for (const item *theItem : {pack[1], pack[2], pack[3]}) {
        EXPECT_EQ(theItem->enchantment, 0);
        EXPECT_FALSE(theItem->flags & (ITEM_CURSED | ITEM_RUNIC));
        EXPECT_TRUE(theItem->flags & ITEM_IDENTIFIED);
    }
    EXPECT_EQ(tavrin.equippedWeapon, pack[1]);
    EXPECT_EQ(tavrin.equippedArmor, pack[3]);
    EXPECT_TRUE(pack[1]->flags & ITEM_EQUIPPED);
    EXPECT_TRUE(pack[3]->flags & ITEM_EQUIPPED);
    EXPECT_FALSE(pack[2]->flags & ITEM_EQUIPPED);
    EXPECT_EQ(tavrin.equippedRing1, nullptr);
    // The starting armour counts as already put on, without the delay of donning it during play.
    EXPECT_EQ(player.status[STATUS_DONNING_ARMOR], 0);
}

// The pack keeps its items sorted by category, so each of the kit's items is looked up by what
// it is; the starting dagger and armour are the equipped ones.
TEST_F(SetUpTest, TheWizardsKitJoinsThePackUnequipped) {
    // The wizard switch has to be set before initializeTavrin, which reads it while filling the
    // pack, so the game is started by hand here.
    resetInterface();
    tavrin.wizardMode = true;
    initializeTavrin(11);
    std::vector<const item *> pack;
    for (const item *theItem = packItems->next; theItem; theItem = theItem->next) {
        pack.push_back(theItem);
    }
    // The four starting items plus the thirteen of the kit listed below. The total also shows that
    // none of them was merged into an existing stack.
    ASSERT_EQ(pack.size(), 17u);
    // The dagger and the leather armour each occur twice, once worn and once from the kit.
    // Skipping equipped items picks the kit's copy; null means that the item is missing.
    auto kitItem = [&](uint16_t category, int16_t kind) -> const item * {
        for (const item *theItem : pack) {
            if (theItem->category == category && theItem->kind == kind &&
                !(theItem->flags & ITEM_EQUIPPED)) {
                return theItem;
            }
        }
        return nullptr;
    };
    const struct {
        uint16_t category;
        int16_t kind;
        int16_t enchantment;
        int16_t charges; // staffs and wands
    } kit[] = {
        {RING, RING_CLAIRVOYANCE, 79, 0},     {RING, RING_AWARENESS, 30, 0},
        {WEAPON, WEAPON_DAGGER, 50, 0},       {ARMOR, ARMOR_LEATHER, 50, 0},
        {STAFF, STAFF_FIREBOLT, 10, 300},     {STAFF, STAFF_LIGHTNING, 10, 300},
        {STAFF, STAFF_TUNNELING, 10, 3000},   {STAFF, STAFF_OBSTRUCTION, 10, 300},
        {STAFF, STAFF_ENTRANCEMENT, 10, 300}, {WAND, WAND_BECKONING, 0, 3000},
        {WAND, WAND_DOMINATION, 0, 300},      {WAND, WAND_PLENTY, 0, 300},
        {WAND, WAND_NEGATION, 0, 300},
    };
    for (const auto &entry : kit) {
        const item *theItem = kitItem(entry.category, entry.kind);
        ASSERT_NE(theItem, nullptr) << entry.category << "/" << entry.kind;
        // Enchantment is not compared for wands, nor charges for rings, weapons and armour; the
        // zeros in those columns of the table are fillers.
        if (entry.category != WAND) {
            EXPECT_EQ(theItem->enchantment, entry.enchantment)
                << entry.category << "/" << entry.kind;
        }
        if (entry.category == STAFF || entry.category == WAND) {
            EXPECT_EQ(theItem->charges, entry.charges) << entry.category << "/" << entry.kind;
        }
        EXPECT_TRUE(theItem->flags & ITEM_IDENTIFIED) << entry.category << "/" << entry.kind;
        EXPECT_FALSE(theItem->flags & ITEM_CURSED) << entry.category << "/" << entry.kind;
    }
    // This lookup cannot return null, because the loop above has already asserted that each entry
    // is found.
    const item *dagger = kitItem(WEAPON, WEAPON_DAGGER);
    EXPECT_EQ(dagger->auxValue, WEAPON_RUNIC_QUIETUS);
    // Low and high are equal, so the dagger's damage does not vary.
    EXPECT_EQ(dagger->damage.low, 25);
    EXPECT_EQ(dagger->damage.high, 25);
    EXPECT_EQ(dagger->flags & (ITEM_RUNIC | ITEM_RUNIC_SEEN | ITEM_PROTECTED),
              ITEM_RUNIC | ITEM_RUNIC_SEEN | ITEM_PROTECTED);
    const item *armor = kitItem(ARMOR, ARMOR_LEATHER);
    EXPECT_EQ(armor->auxValue, ARMOR_RUNIC_REFLECTION);
    // Identifying it afterwards makes its runic known as well.
    EXPECT_EQ(armor->flags & (ITEM_RUNIC | ITEM_PROTECTED), ITEM_RUNIC | ITEM_PROTECTED);
    // The kit's copies carry an enchantment of 50, so a value of 0 proves that the starting weapon
    // and armour are still the ones in use.
    ASSERT_NE(tavrin.equippedWeapon, nullptr);
    EXPECT_EQ(tavrin.equippedWeapon->enchantment, 0);
    ASSERT_NE(tavrin.equippedArmor, nullptr);
    EXPECT_EQ(tavrin.equippedArmor->enchantment, 0);
}

TEST_F(SetUpTest, ANewGameKeepsOnlyTheSwitchesAndStartsFromCleanState) {
    // A game is played and freed first, so that the values set below lie on top of what a real
    // earlier game leaves behind.
    startTestGame(3, false);
    freeEverything();
    tavrin.wizardMode = false;
    tavrin.colorEffectsDisabled = true;
    tavrin.displayStealthRange = true;
    tavrin.easyMode = true;
    tavrin.gold = 500;
    // A pending request for another game is planted here; if it survived the set-up, it would
    // still be waiting when the new game ends.
    tavrin.requestedGame = NEXT_GAME_VIEW_RECORDING;
    tavrin.requestedGameSeed = 8;
    // The map is global and outlives a game, so flags and terrain from the last one have to be
    // cleared explicitly.
    pmap[4][5].cellFlags = CELL_HAS_ITEM | CELL_DISCOVERED;
    pmap[4][5].terrainLayers[LAYER_LIQUID] = 3;
    initializeTavrin(3);
    EXPECT_TRUE(tavrin.colorEffectsDisabled);
    EXPECT_TRUE(tavrin.displayStealthRange);
    EXPECT_FALSE(tavrin.easyMode);
    EXPECT_EQ(tavrin.gold, 0);
    EXPECT_EQ(tavrin.requestedGame, NEXT_GAME_NONE);
    EXPECT_EQ(tavrin.requestedGameSeed, 0u);
    EXPECT_EQ(pmap[4][5].cellFlags, 0u);
    EXPECT_EQ(pmap[4][5].terrainLayers[LAYER_LIQUID], 0);
    EXPECT_TRUE(tavrin.gameRunning);
    EXPECT_EQ(tavrin.currentDepth, 1);
    EXPECT_EQ(tavrin.deepestDepth, 1);
    EXPECT_EQ(tavrin.strength, 12);
    EXPECT_EQ(tavrin.scentTurnNumber, 1000);
    EXPECT_EQ(tavrin.ticksUntilEnvironmentUpdate, 100);
    EXPECT_EQ(tavrin.strengthPotionWeight, 40);
    EXPECT_EQ(tavrin.enchantScrollWeight, 60);
    EXPECT_EQ(tavrin.lightRingFactor, 1);
    // The first wandering horde is timed at random, so the test can check no more than the range,
    // 125 to 175 turns.
    EXPECT_GE(tavrin.turnsUntilPeriodicHorde, 125);
    EXPECT_LE(tavrin.turnsUntilPeriodicHorde, 175);
    EXPECT_EQ(tavrin.cursorLocation, NO_POSITION);
    EXPECT_EQ(tavrin.minersLight.radiusRange.low, lightCatalog[MINERS_LIGHT].radiusRange.low);
    for (int k = 0; k < FEAT_COUNT; k++) {
        EXPECT_EQ(tavrin.featStatus[k], featTable[k].initialValue) << k;
    }
    // The current monster list is already that of depth 1, although no level has been entered yet.
    EXPECT_EQ(monsters, &levels[0].storedMonsters);
    EXPECT_EQ(player.status[STATUS_NUTRITION], 2150);
    EXPECT_EQ(player.health, monsterCatalog[0].maxHealth);
    EXPECT_EQ(player.state, STATE_ALLY);
    EXPECT_EQ(player.mutationId, -1);
    const uint32_t genders = player.typeData.behaviorFlags & (BEHAVIOR_MALE | BEHAVIOR_FEMALE);
    // Comparing the masked flags with each single value rejects a player with both genders as well
    // as one with neither.
    EXPECT_TRUE(genders == BEHAVIOR_MALE || genders == BEHAVIOR_FEMALE);
    int hopperItems = 0;
    for (const item *theItem = monsterItemsHopper->next; theItem; theItem = theItem->next) {
        hopperItems++;
    }
    EXPECT_EQ(hopperItems, 100);
    // Code that goes from a monster's id back to its catalog entry depends on the id being equal
    // to the index.
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        EXPECT_EQ(monsterCatalog[i].id, i);
    }
}

TEST_F(SetUpTest, TheWelcomeIsTheOpeningMessageAndFlavourLine) {
    startTestGame(1, false);
    const std::vector<std::string> texts = archivedMessages();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Hello and welcome, adventurer, to the Dungeons of Vharn!");
    // The expected text is assembled with its colour escapes. The literal is 13 characters long,
    // so the first escape starts at 13; encodeMessageColor returns the position behind it, and 16
    // is the length of the amulet's name. Each strcpy ends the string again before it is extended
    // or compared.
    char expected[TEXT_ROW_LENGTH] = "Retrieve the ";
    int at = encodeMessageColor(expected, 13, &itemMessageColor);
    strcpy(expected + at, "Amulet of Ildrim");
    at = encodeMessageColor(expected, at + 16, &white);
    strcpy(expected + at, " from the 26th floor and escape with it!");
    EXPECT_EQ(texts[1], expected);
    EXPECT_EQ(texts[2][0], COLOR_ESCAPE);
    // The message begins with a colour escape of fixed length, which is skipped to compare the
    // words.
    EXPECT_EQ(texts[2].substr(COLOR_ESCAPE_LENGTH), "Press <?> for help at any time.");
    std::string flavor;
    // The flavour line is read back from the display buffer cell by cell; 46 is the length of the
    // sentence expected below.
    for (int x = MAP_OFFSET_X; x < MAP_OFFSET_X + 46; x++) {
        flavor.push_back((char)displayBuffer[x][FLAVOR_TEXT_ROW].glyph);
    }
    EXPECT_EQ(flavor, "The doors to the dungeon slam shut behind you.");
}

TEST_F(SetUpTest, ARefusedFileSetsUpNoGame) {
    // Two ways to be refused: a file that ends after the version text, and a complete header that
    // names a version the game does not accept.
    for (const std::string &contents :
         {std::string("QZ 1.11.0"), headerBytes({.version = "QZ 1.10.0"}, 2) + "\6\1"}) {
        writeWholeFile("Refused.varnokrec", contents);
        resetInterface();
        scriptFakeConsole({keyEvent(' ')});
        // Opening succeeds even for these files; the refusal comes from initializeTavrin.
        ASSERT_TRUE(openFile("Refused.varnokrec"));
        tavrin.inPlayback = true;
        initializeTavrin(0);
        // The refusal is reported through gameEnded, with no records or pack allocated, so a
        // caller has to look at this flag before it starts a level.
        EXPECT_TRUE(tavrin.gameEnded);
        EXPECT_TRUE(tavrin.inPlayback);
        EXPECT_EQ(levels, nullptr);
        EXPECT_EQ(packItems, nullptr);
        freeEverything(); // as the top-level loop does: nothing to free, nothing goes wrong
    }
}

// The weight is depth times 100 / 26, rounded down and kept between 0 and 100. Depth 1 gives 3.8,
// hence 3, and depth 25 gives 96.1, hence 96; 27 and 40 stay at 100.
TEST(DepthColors, TheWeightReachesItsEndAtTheAmuletsDepth) {
    const struct {
        int16_t depth;
        int16_t weight;
    } cases[] = {{-5, 0},  {-1, 0},   {0, 0},    {1, 3},   {13, 50},
                 {25, 96}, {26, 100}, {27, 100}, {40, 100}};
    for (const auto &c : cases) {
        EXPECT_EQ(depthColorWeight(c.depth), c.weight) << c.depth;
    }
}

TEST(DepthColors, EachDynamicColourIsItsStartAveragedTowardItsEnd) {
    resetInterface();
    for (int16_t depth : {1, 13, 26, 40}) {
        tavrin.currentDepth = depth;
        updateColors();
        for (const dynamicColorRow &row : dynamicColors) {
            // Works on a copy, since applyColorAverage changes its first argument and the start
            // colour must stay intact for the next depth.
            color expected = *row.start;
            applyColorAverage(&expected, row.end, depthColorWeight(depth));
            EXPECT_EQ(row.target->red, expected.red) << depth;
            EXPECT_EQ(row.target->green, expected.green) << depth;
            EXPECT_EQ(row.target->blue, expected.blue) << depth;
            EXPECT_EQ(row.target->sharedJitter, expected.sharedJitter) << depth;
        }
    }
    // At full weight the result must equal the end colour itself. This check does not lean on
    // applyColorAverage for its expected value, as the loop above does.
    tavrin.currentDepth = 26;
    updateColors();
    for (const dynamicColorRow &row : dynamicColors) {
        EXPECT_EQ(row.target->red, row.end->red);
        EXPECT_EQ(row.target->blue, row.end->blue);
    }
}

} // namespace
