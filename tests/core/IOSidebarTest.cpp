// The sidebar: the entries and their order, focus and dimming, bars and their labels, the state
// lines, the playback header and the depth line, all kept within the strip.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "Utilities.h"
#include "support/CreatureFixture.h"
#include "support/FakeConsole.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"

namespace {

// Three flags that go together here: SetUp sets them on the whole map, and the terrain test flips
// them as one. Tests that need a creature sensed less than fully overwrite them cell by cell.
constexpr uint32_t SEEN = CELL_DISCOVERED | CELL_VISIBLE | CELL_IN_VIEW;

// The characters of a screen row from column fromX to toX inclusive ('#' for named glyphs).
std::string rowText(int y, int fromX = 0, int toX = SIDEBAR_WIDTH - 1) {
    std::string text;
    for (int x = fromX; x <= toX; x++) {
        const displayGlyph glyph = displayBuffer[x][y].glyph;
        // A cell nothing has drawn on holds glyph 0 and enters the text as a NUL character, so an
        // undrawn row does not compare equal to a row of blanks.
        text += glyph < 128 ? (char)glyph : '#';
    }
    return text;
}

// The first row at or after fromRow whose text contains the words; -1 if none.
int rowWith(const std::string &words, int fromRow = 0) {
    for (int y = fromRow; y < SCREEN_HEIGHT; y++) {
        if (rowText(y).find(words) != std::string::npos) {
            return y;
        }
    }
    return -1;
}

// A seen, lit room with the player in it at depth 3.
class SidebarTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface(9);
        // The light colour is a global that outlives the test, so the value found here is kept for
        // TearDown to write back.
        savedMinersLight = minersLightColor;
        minersLightColor = color{.red = 100, .green = 100, .blue = 100};
        clearMapToGranite();
        drawMap(
            1, 1,
            {"........................................", "........................................",
             "........................................", "........................................",
             "........................................",
             "........................................"});
        // The flags go on the surrounding rock as well as the room, so by default no entry is left
        // out or ranked lower for want of sight. A test that wants otherwise must change the
        // cell's flags after this.
        for (auto &column : pmap) {
            for (mapCell &cell : column) {
                cell.cellFlags |= SEEN;
            }
        }
        // Bright enough in all three channels for the player's entry to say "(lit)"; the naming
        // test sets the channels to 0 to get "(dark)".
        for (auto &column : tmap) {
            for (lightCell &cell : column) {
                for (int16_t &channel : cell.currentLight) {
                    channel = 200;
                }
            }
        }
        // Distances in the tests below are counted from this cell. The room drawn above covers
        // columns 1 to 40 and rows 1 to 6.
        creatures.placePlayer(10, 3);
        // The catalog entry has to be copied before the health is set, because the maximum is read
        // from it.
        player.typeData = monsterCatalog[MONSTER_PLAYER];
        player.state = STATE_ALLY;
        player.health = player.typeData.maxHealth;
        // Above 350, so the nutrition bar carries its plain label unless a test lowers the value.
        player.status[STATUS_NUTRITION] = 1800;
        player.statusMax[STATUS_NUTRITION] = STOMACH;
        tavrin.currentDepth = 3;
        tavrin.strength = 12;
        tavrin.stealthRange = 14;
    }
    void TearDown() override { minersLightColor = savedMinersLight; }

    static constexpr int16_t STOMACH = 2150;
    creatureFixture creatures;
    itemFixture items;
    color savedMinersLight;
};

// ---------------------------------------------------------------------------------------------
// Bars

TEST_F(SidebarTest, ProgressBarFillsByAmountWithItsLabelCentred) {
    // Half of a 20-column bar: columns 0 to 9 are full, column 10 is the edge and 11 to 19 are
    // empty. The six letters leave 14 blanks, seven on each side.
    printProgressBar(0, 5, "Health", 10, 20, &blueBar, false);
    EXPECT_EQ(rowText(5), "       Health       ");
    // An odd row: the full colour, then the cell at the edge shaded 75 percent, then the empty
    // colour (75 percent toward black).
    color full = blueBar, edge = blueBar, empty = blueBar;
    // The amount ends exactly where column 10 begins, so nothing of that cell is filled and it
    // gets the whole 75 percent, the same shade as the empty part.
    applyColorAverage(&edge, &black, 75);
    applyColorAverage(&empty, &black, 75);
    const color expected[3] = {full, edge, empty};
    // One column from each part: full, edge, empty.
    const int columns[3] = {0, 10, 19};
    for (int i = 0; i < 3; i++) {
        const color back = backColorAt(columns[i], 5);
        EXPECT_EQ(back.red, expected[i].red) << columns[i];
        EXPECT_EQ(back.green, expected[i].green) << columns[i];
        EXPECT_EQ(back.blue, expected[i].blue) << columns[i];
    }
    // The label in white, a third of the way toward its cell.
    color label = white;
    // Column 7 holds the first letter and lies in the filled part, so its cell colour is the full
    // one.
    applyColorAverage(&label, &full, 33);
    EXPECT_EQ(foreColorAt(7, 5).red, label.red);

    // Even rows are a quarter darker; the amount is clamped; nothing is drawn below row 32.
    printProgressBar(0, 6, "", 50, 20, &blueBar, false);
    color evenFull = blueBar;
    applyColorAverage(&evenFull, &black, 25);
    EXPECT_EQ(backColorAt(19, 6).blue, evenFull.blue);
    // Row 33 is where the depth line goes, so a bar asked for there must leave the cell as it was.
    const screenCell before = displayBuffer[0][33];
    printProgressBar(0, 33, "Health", 10, 20, &blueBar, false);
    EXPECT_EQ(displayBuffer[0][33].glyph, before.glyph);
}

TEST_F(SidebarTest, TheEdgeCellOfABarShadesByWhatIsLeftOfIt) {
    // 5 of 20: five cells of 100 each are 500; the edge cell is the next one, 75 - 0 percent.
    // 7 of 40: 700 of 4000, cells of 200: three full, the edge 100 into its cell, 37 percent.
    printProgressBar(0, 5, "", 7, 40, &redBar, false);
    color edge = redBar;
    // The whole-number division gives 100 * 75 / 200 = 37, so the edge is mixed 75 - 37 = 38
    // percent toward black. Row 5 is odd and adds no darkening of its own.
    applyColorAverage(&edge, &black, 75 - 100 * 75 / 200);
    EXPECT_EQ(backColorAt(3, 5).red, edge.red);
    EXPECT_EQ(backColorAt(2, 5).red, redBar.red);
}

TEST_F(SidebarTest, HealthLabelsShowTheChangeOfThisTurn) {
    struct healthCase {
        int16_t health;
        int16_t turnStart;
        const char *label;
    };
    creature *goblin = creatures.addMonster(12, 3);
    // With a maximum of 15, going from 15 to 12 is -3 of 15, or -20 percent, and the way back is
    // +20 percent. The seven blanks before "Health" in the expected texts show that the word keeps
    // the column it has when centred alone, with the change written after it.
    const int16_t max = goblin->typeData.maxHealth; // 15
    const healthCase cases[] = {
        {max, max, "Health"},
        {12, 0, "Health"}, // no start of turn counted yet
        {0, max, "Dead"},
        {12, max, "       Health (-20%)"},
        {max, 12, "       Health (+20%)"},
        {max, 40, "       Health"}, // a start above the maximum counts as the maximum
    };
    for (const healthCase &c : cases) {
        goblin->health = c.health;
        goblin->turnStartHealth = c.turnStart;
        printMonsterInfo(goblin, 0, false, false);
        // The name takes row 0, so the health bar is expected on row 1.
        EXPECT_EQ(rowWith(c.label), 1) << c.label;
    }
    // The last case is still in place, health 15 with a start of 40: the function itself limits
    // the start to 15 and finds no change, not just the label.
    EXPECT_EQ(creatureHealthChangePercent(goblin), 0);
}

TEST_F(SidebarTest, NutritionLabelsByHunger) {
    struct nutritionCase {
        int16_t nutrition;
        const char *label;
    };
    // The values stand in pairs on both sides of each limit: 350, 150 and 50 already belong to the
    // hungrier label, and 0 and below are starving.
    const nutritionCase cases[] = {
        {351, "     Nutrition      "}, {350, " Nutrition (Hungry) "}, {151, " Nutrition (Hungry) "},
        {150, "  Nutrition (Weak)  "}, {51, "  Nutrition (Weak)  "},  {50, " Nutrition (Faint)  "},
        {1, " Nutrition (Faint)  "},   {0, "      STARVING      "},   {-5, "      STARVING      "}};
    for (const nutritionCase &c : cases) {
        player.status[STATUS_NUTRITION] = c.nutrition;
        printMonsterInfo(&player, 0, false, false);
        // Row 2 follows the name and the health bar.
        EXPECT_EQ(rowText(2), c.label) << c.nutrition;
    }
    // Starving is a plain text: no bar behind it.
    EXPECT_EQ(backColorAt(0, 2).blue, 0);
}

TEST_F(SidebarTest, StatusBarsInSlotOrderWithTheirOwnLabels) {
    creature *goblin = creatures.addMonster(12, 3);
    goblin->health = 6;
    goblin->weakness = 3;
    goblin->poisonPerTurn = 2;
    // Poison is set before haste but is expected below it, so the order of the bars does not come
    // from the order in which the statuses were set.
    const int slots[] = {STATUS_WEAKENED, STATUS_LEVITATING, STATUS_POISONED, STATUS_HASTED};
    for (int slot : slots) {
        goblin->status[slot] = 5;
        goblin->statusMax[slot] = 10;
    }
    printMonsterInfo(goblin, 0, false, false);
    // The 3 comes from the creature's weakness, not from the 5 turns its status has left.
    EXPECT_EQ(rowText(2), "    Weakened: -3    ");
    EXPECT_EQ(rowText(3), "       Flying       ");
    EXPECT_EQ(rowText(4), "       Hasted       ");
    // 5 turns at 2 a turn make 10, which reaches the health of 6, so the poison counts as fatal.
    // The number in brackets is the poison per turn.
    EXPECT_EQ(rowText(5), " Fatal Poison (x2)  ");

    goblin->poisonPerTurn = 1; // 5 turns of 1 do not reach 6
    printMonsterInfo(goblin, 0, false, false);
    EXPECT_EQ(rowText(5), "      Poisoned      ");

    // The same status that reads "Flying" on the monster reads "Levitating" on the player.
    player.status[STATUS_LEVITATING] = 3;
    player.statusMax[STATUS_LEVITATING] = 10;
    printMonsterInfo(&player, 0, false, false);
    EXPECT_GT(rowWith("Levitating"), 0);

    // A hallucinating player sees no monster's statuses.
    player.status[STATUS_HALLUCINATING] = 10;
    printMonsterInfo(goblin, 0, false, false);
    // rowWith looks over the whole screen, so this also needs the player's entry, printed from row
    // 0 in between, to have covered the goblin's earlier bars.
    EXPECT_EQ(rowWith("Hasted"), -1);
}

// ---------------------------------------------------------------------------------------------
// Entry texts

TEST_F(SidebarTest, ThePlayerIsNamedWithTheLightOnItsCell) {
    printMonsterInfo(&player, 0, false, false);
    // Column 0 holds the player's own glyph, so the text is compared from column 1 on, 19
    // characters in all.
    EXPECT_EQ(rowText(0, 1), ": You (lit)        ");

    pmap[10][3].cellFlags |= CELL_DARK; // in shadow: no word
    printMonsterInfo(&player, 0, false, false);
    EXPECT_EQ(rowText(0, 1), ": You              ");

    for (int16_t &channel : tmap[10][3].currentLight) {
        channel = 0;
    }
    printMonsterInfo(&player, 0, false, false);
    EXPECT_EQ(rowText(0, 1), ": You (dark)       ");

    // The light is still 0 from the step before, so this shows that "(invisible)" takes the place
    // of "(dark)".
    player.status[STATUS_INVISIBLE] = 5;
    printMonsterInfo(&player, 0, false, false);
    EXPECT_EQ(rowText(0, 1), ": You (invisible)  ");
}

TEST_F(SidebarTest, ThePlayersNumbersShowStrengthArmorGoldAndStealth) {
    tavrin.gold = 125;
    // Weakness is taken off the strength of 12 set in SetUp, which gives the 10 expected below.
    player.weakness = 2;
    const int16_t next = printMonsterInfo(&player, 0, false, false);
    const int strengthRow = rowWith("Str: 10  Armor: 0");
    ASSERT_GT(strengthRow, 0);
    EXPECT_EQ(rowText(strengthRow + 1), "     Gold: 125      ");
    EXPECT_EQ(rowText(strengthRow + 2), " Stealth range: 14  ");
    EXPECT_EQ(next, strengthRow + 4); // and one blank row
    // The weakened strength is red.
    const int column = (int)rowText(strengthRow).find("10");
    EXPECT_EQ(foreColorAt(column, strengthRow).red, red.red);
    EXPECT_EQ(foreColorAt(column, strengthRow).green, red.green);
}

TEST_F(SidebarTest, UnidentifiedArmorShowsAnEstimate) {
    item *armor = itemFixture::make(ARMOR, ARMOR_LEATHER);
    // Two below the player's strength of 12, which makes the two spare points that the estimate
    // rewards.
    armor->requiredStrength = 10;
    tavrin.equippedArmor = armor;
    // Leather's range: (low + high) / 20, plus a quarter a point for two points of strength
    // above its need, less the turns of donning.
    const clumpedRange &range = armorTable[ARMOR_LEATHER].range;
    // The half point for spare strength is left out of this whole number, and the estimate is
    // expected to equal it.
    const int base = (range.low + range.high) / 20;
    EXPECT_EQ(estimatedArmorValue(), base);
    player.status[STATUS_DONNING_ARMOR] = 1;
    EXPECT_EQ(estimatedArmorValue(), base > 1 ? base - 1 : 0);
    // Far more turns than the armor is worth: the estimate stops at 0 instead of turning negative.
    player.status[STATUS_DONNING_ARMOR] = 100;
    EXPECT_EQ(estimatedArmorValue(), 0);
    player.status[STATUS_DONNING_ARMOR] = 0;

    printMonsterInfo(&player, 0, false, false);
    char expected[40];
    // The question mark tells an estimate from a known value; the player without armor gets a
    // plain "Armor: 0".
    snprintf(expected, sizeof expected, "Armor: %i?", base);
    EXPECT_GT(rowWith(expected), 0);
    // The test made this item and deletes it itself, so the global pointer is cleared first and
    // does not go on pointing at a deleted item.
    tavrin.equippedArmor = nullptr;
    deleteItem(armor);
}

TEST_F(SidebarTest, AMonsterShowsOneStateLine) {
    struct stateCase {
        const char *name;
        void (*setUp)(creature *);
        const char *line; // nullptr: none
    };
    // Static so that the lambdas can use it without a capture; only lambdas without captures
    // convert to the plain function pointer in stateCase.
    static creature leader;
    const stateCase cases[] = {
        {"sleeping", [](creature *m) { m->state = STATE_SLEEPING; }, "     (Sleeping)     "},
        {"fleeing", [](creature *m) { m->state = STATE_FLEEING; }, "     (Fleeing)      "},
        {"ally", [](creature *m) { m->state = STATE_ALLY; }, "       (Ally)       "},
        {"wandering", [](creature *m) { m->state = STATE_WANDERING; }, "    (Wandering)     "},
        {"worshiping",
         [](creature *m) {
             m->state = STATE_WANDERING;
             m->bookkeepingFlags |= MARK_FOLLOWER;
             // Cleared in each case that uses it, so that flags from the case before cannot decide
             // the line.
             leader = creature{};
             // A follower of a leader that cannot move worships it; with a captive leader, as in
             // the next case, the same wandering follower is guarding.
             leader.typeData.behaviorFlags = BEHAVIOR_CANNOT_MOVE;
             m->leader = &leader;
         },
         "    (Worshiping)    "},
        {"guarding",
         [](creature *m) {
             m->state = STATE_WANDERING;
             m->bookkeepingFlags |= MARK_FOLLOWER;
             leader = creature{};
             leader.bookkeepingFlags = MARK_CAPTIVE;
             m->leader = &leader;
         },
         "     (Guarding)     "},
        {"captive", [](creature *m) { m->bookkeepingFlags |= MARK_CAPTIVE; },
         "     (Captive)      "},
        {"negated", [](creature *m) { m->negated = true; }, "      Negated       "},
        {"hunting", [](creature *) {}, "     (Hunting)      "},
        {"off balance", [](creature *m) { m->ticksToNextTurn = 201; }, "   (Off balance)    "},
        {"helpless", [](creature *m) { m->typeData.behaviorFlags |= BEHAVIOR_LIQUID_ONLY; },
         "     (Helpless)     "},
        {"inanimate", [](creature *m) { m->typeData.behaviorFlags |= BEHAVIOR_INANIMATE; },
         nullptr},
    };
    for (const stateCase &c : cases) {
        // An entry covers only its own rows. Without this, the state line of the case before could
        // still stand on row 2.
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            for (int x = 0; x < SIDEBAR_WIDTH; x++) {
                displayBuffer[x][y].glyph = ' ';
            }
        }
        creature *goblin = creatures.addMonster(12, 3);
        player.ticksToNextTurn = 0;
        player.moveTicks = 100;
        goblin->ticksToNextTurn = 100;
        // Runs after the tick values are set, since the off-balance case replaces one of them.
        c.setUp(goblin);
        const int16_t next = printMonsterInfo(goblin, 0, false, false);
        if (c.line) {
            EXPECT_EQ(rowText(2), c.line) << c.name;
            // Name, health, state line and a blank row make four; without the state line the next
            // free row is 3.
            EXPECT_EQ(next, 4) << c.name;
        } else {
            EXPECT_EQ(next, 3) << c.name;
        }
        // The goblins of earlier cases stay in the list, but the flag is taken off so that the
        // next one is added to a cell marked as free. The entry is printed from the pointer, so
        // the older ones do not matter.
        pmap[12][3].cellFlags &= ~CELL_HAS_MONSTER;
    }
}

TEST_F(SidebarTest, AHallucinatingPlayerSeesMonstersDoStrangeThings) {
    creature *goblin = creatures.addMonster(12, 3);
    player.status[STATUS_HALLUCINATING] = 20;
    // The count of numbers drawn for gameplay. The strange line is picked at random, and that must
    // not use up numbers the game itself depends on.
    const uint32_t draws = randomNumbersGenerated;
    printMonsterInfo(goblin, 0, false, false);
    const std::string line = rowText(2);
    EXPECT_EQ(line.front(), ' ');
    // Which text comes up is left to chance, so only its form is checked: set in from the edge and
    // in brackets.
    EXPECT_NE(line.find('('), std::string::npos) << line;
    EXPECT_EQ(randomNumbersGenerated, draws);
}

TEST_F(SidebarTest, ItemNamesWrapInTheStripAndStopAtItsBottom) {
    item *potion = items.floor(POTION, POTION_TELEPATHY, 11, 3);
    const int16_t next = printItemInfo(potion, 0, false, false);
    // The glyph in column 0 is skipped. It and the ": " take three columns, which leaves 17 of the
    // 20 for the name.
    EXPECT_EQ(rowText(0, 0, 2).substr(1), ": ");
    char name[ITEM_NAME_SIZE];
    itemName(potion, name, true, true, nullptr);
    // The entry starts with a capital, while itemName does not promise one.
    name[0] = upperCase(name[0]);
    // The name must fit on one row for the checks below, and 17 - strlen(name) is unsigned and
    // would wrap to a huge number for a longer name.
    ASSERT_LT(strlen(name), 17u);
    EXPECT_EQ(rowText(0, 3), (name + std::string(17 - strlen(name), ' ')));
    // One row of name and one blank row.
    EXPECT_EQ(next, 2);

    // A long description wraps at 17 columns and is cut at row 32: it did not fit.
    const std::string longText =
        "a towering spire of lustrous crystal that hums softly in the dark and glows";
    // The 75 characters cannot fit into rows 30 to 32, which hold 17 each. The returned row lies
    // past 33, which is how a caller learns that the entry was cut.
    const int16_t end = printTerrainInfo(11, 3, 30, longText.c_str(), false, false);
    EXPECT_GT(end, 33);
    // The first row ends after "spire" because "of" would not fit in the one column left.
    EXPECT_EQ(rowText(30, 3), "A towering spire ");
    for (int x = SIDEBAR_WIDTH; x < SCREEN_WIDTH; x++) {
        EXPECT_NE(displayBuffer[x][30].glyph, (displayGlyph)'o');
    }
    // An entry that would start below row 32 hands back the row it was given.
    EXPECT_EQ(printItemInfo(potion, 33, false, false), 33);
}

TEST_F(SidebarTest, LongNamesStayInTheStrip) {
    creature *goblin = creatures.addMonster(12, 3);
    copyText(goblin->typeData.name, "goblin of the very long name", sizeof goblin->typeData.name);
    printMonsterInfo(goblin, 0, false, false);
    // Unlike an item's name, a creature's is cut and not wrapped: 17 characters remain after the
    // ": ".
    EXPECT_EQ(rowText(0, 1), ": Goblin of the ver");
    for (int x = SIDEBAR_WIDTH; x < SCREEN_WIDTH; x++) {
        // Glyph 0 means that nothing was drawn there at all, not even a blank.
        EXPECT_EQ(displayBuffer[x][0].glyph, 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// The strip

TEST_F(SidebarTest, TheStripListsThePlayerThenTheNearestAndRecordsTheirCells) {
    // Added before the near one, so the expected order can come only from the distance, 20 cells
    // against 3.
    creature *far = creatures.addMonster(30, 3);
    creature *near = creatures.addMonster(13, 3);
    // Closer to the player than both goblins, and still listed after them.
    item *potion = items.floor(POTION, POTION_TELEPATHY, 11, 4);
    refreshSideBar(-1, -1, false);
    EXPECT_EQ(rowText(0, 1, 6), ": You ");
    const int nearRow = rowWith(": Goblin");
    const int farRow = rowWith(": Goblin", nearRow + 1);
    const int potionRow = rowWith(": A ");
    ASSERT_GT(nearRow, 0);
    EXPECT_GT(farRow, nearRow);
    EXPECT_GT(potionRow, farRow); // creatures before items
    // sidebarLocations gives for a screen row the map cell of the entry on it, and NO_POSITION for
    // a row without one.
    EXPECT_EQ(tavrin.sidebarLocations[0], player.location);
    EXPECT_EQ(tavrin.sidebarLocations[nearRow], near->location);
    EXPECT_EQ(tavrin.sidebarLocations[farRow], far->location);
    EXPECT_EQ(tavrin.sidebarLocations[potionRow], potion->location);
    EXPECT_EQ(tavrin.sidebarLocations[32], NO_POSITION);
    EXPECT_EQ(rowText(33), "  -- Depth: 3 --    ");
}

TEST_F(SidebarTest, SensedCreaturesFollowTheOnesSeen) {
    creature *sensed = creatures.addMonster(11, 3); // nearest, but only telepathically
    // An assignment, not an addition: it removes the SEEN flags from SetUp and leaves the creature
    // sensed by telepathy alone.
    pmap[11][3].cellFlags = CELL_HAS_MONSTER | CELL_TELEPATHIC;
    creature *seen = creatures.addMonster(20, 3);
    creature *unseen = creatures.addMonster(12, 4);
    // Neither seen nor sensed, so this one must be missing from the strip; the search for a third
    // goblin at the end checks that.
    pmap[12][4].cellFlags = CELL_HAS_MONSTER;
    refreshSideBar(-1, -1, false);
    const int seenRow = rowWith(": Goblin");
    const int sensedRow = rowWith(": Goblin", seenRow + 1);
    EXPECT_EQ(tavrin.sidebarLocations[seenRow], seen->location);
    EXPECT_EQ(tavrin.sidebarLocations[sensedRow], sensed->location);
    EXPECT_EQ(rowWith(": Goblin", sensedRow + 1), -1);
    (void)unseen;
}

// On random crowds, some seen, some only sensed, many at equal distances: the player, then the
// creatures seen, then those only sensed, each group nearest first and, among equals, in the
// order of the creature list, as far as the strip holds them.
TEST_F(SidebarTest, RandomCrowdsAreListedSeenFirstNearestFirstEqualsInListOrder) {
    // A fixed seed, and plain remainders of the generator's output, give the same crowds on every
    // run, so a failing round can be repeated.
    std::mt19937 random(83);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    for (int round = 0; round < 60; round++) {
        creatureFixture crowd; // a list of this round's creatures only
        // The set-up runs again each round, so the map is drawn anew and all cells are seen before
        // this round's flags go in.
        SetUp();
        std::vector<position> taken = {player.location};
        for (int count = 1 + below(20); count > 0; count--) {
            const position cell = {(int16_t)(1 + below(40)), (int16_t)(1 + below(6))};
            // Cells must differ, because the lists below tell creatures apart by cell alone. A
            // cell drawn twice is skipped, so a round may have fewer creatures than it set out to
            // place.
            if (std::find(taken.begin(), taken.end(), cell) != taken.end()) {
                continue;
            }
            taken.push_back(cell);
            crowd.addMonster(cell.x, cell.y);
            // One in four is not sensed at all, one in four only by telepathy, and half are seen.
            const int sense = below(4);
            pmap[cell.x][cell.y].cellFlags =
                CELL_HAS_MONSTER | CELL_DISCOVERED |
                (sense == 0   ? 0u
                 : sense == 1 ? (uint32_t)CELL_TELEPATHIC
                              : (uint32_t)(CELL_VISIBLE | CELL_IN_VIEW));
        }
        // The plain rule: again and again the nearest creature admitted and not yet listed.
        std::vector<position> expected = {player.location};
        // The first pass takes the creatures in sight. The second lets in the sensed ones as well,
        // and those already listed are passed over by their cells.
        for (const uint32_t admitting : {(uint32_t)CELL_VISIBLE, (uint32_t)CELL_SEEN_MASK}) {
            for (;;) {
                const creature *nearest = nullptr;
                // Larger than any squared distance in the room: at most 30 columns and 3 rows from
                // the player, 900 + 9 = 909.
                int nearestDistance = 10000;
                for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                    const creature *monst = nextCreature(&it);
                    const position at = monst->location;
                    const int dx = at.x - player.location.x, dy = at.y - player.location.y;
                    if (std::find(expected.begin(), expected.end(), at) == expected.end() &&
                        (pmap[at.x][at.y].cellFlags & admitting) &&
                        dx * dx + dy * dy < nearestDistance) {
                        nearest = monst;
                        nearestDistance = dx * dx + dy * dy;
                    }
                }
                // Even at two rows an entry, 17 entries would need 34 rows, more than rows 0 to 32
                // offer, so this limit does not cut off anything the strip could show.
                if (!nearest || expected.size() >= 17) {
                    break;
                }
                expected.push_back(nearest->location);
            }
        }
        refreshSideBar(-1, -1, false);
        std::vector<position> listed;
        for (const position cell : tavrin.sidebarLocations) {
            // An entry fills several rows with the same cell; a run of them counts once.
            if (cell != NO_POSITION && (listed.empty() || listed.back() != cell)) {
                listed.push_back(cell);
            }
        }
        // Checked first and fatal, because std::equal reads as many expected elements as there are
        // listed ones.
        ASSERT_LE(listed.size(), expected.size()) << "round " << round;
        EXPECT_TRUE(std::equal(listed.begin(), listed.end(), expected.begin()))
            << "round " << round;
        // The listed entries may be only the beginning of the expected ones, but then the strip
        // must be filled down to its last row, 32.
        EXPECT_TRUE(listed.size() == expected.size() || tavrin.sidebarLocations[32] != NO_POSITION)
            << "round " << round;
    }
}

TEST_F(SidebarTest, ListedTerrainIsShownInRingsAroundThePlayer) {
    setTile(12, 3, LAYER_DUNGEON, TILE_DOWN_STAIRS);
    setTile(10, 5, LAYER_DUNGEON, TILE_UP_STAIRS);
    refreshSideBar(-1, -1, false);
    const int first = rowWith(": ");
    // Searched from row 1 on, past the player's entry on row 0.
    const int downRow = rowWith(": A downward", 1);
    const int upRow = rowWith(": An upward", 1);
    ASSERT_GT(downRow, first);
    // Both are two cells away; the ring's columns run left to right.
    EXPECT_LT(upRow, downRow);
    EXPECT_EQ(tavrin.sidebarLocations[downRow], (position{12, 3}));
}

TEST_F(SidebarTest, WithoutAFocusNothingIsDimmedWithOneOnlyTheFocusIsBright) {
    creatures.addMonster(13, 3);
    refreshSideBar(-1, -1, false);
    EXPECT_EQ(foreColorAt(2, 0).red, white.red);
    const int goblinRow = rowWith(": Goblin");
    EXPECT_EQ(foreColorAt(2, goblinRow).red, white.red);

    refreshSideBar(13, 3, false);
    // Column 2 is the blank after the colon, clear of the glyph and the name.
    EXPECT_EQ(foreColorAt(2, 0).red, gray.red); // the player, dimmed
    // The focused goblin: white, highlighted toward the middle of the strip.
    EXPECT_GT(foreColorAt(4, goblinRow).red, white.red - 1);
    // Column 9 is at the middle of the strip and column 19 at its end, where the highlight has
    // faded.
    EXPECT_GT(backColorAt(9, goblinRow).red, backColorAt(19, goblinRow).red);
}

TEST_F(SidebarTest, AFocusBelowTheBottomMovesUpToRightAfterThePlayer) {
    // Nineteen goblins, all nearer than the one at column 38, are more than the strip can hold.
    for (int16_t x = 11; x < 30; x++) {
        creatures.addMonster(x, 2);
    }
    creature *far = creatures.addMonster(38, 6);
    refreshSideBar(-1, -1, false);
    // Makes sure that the far goblin really falls off the strip without a focus; otherwise the
    // second half would prove nothing.
    for (int row = 0; row < SCREEN_HEIGHT; row++) {
        ASSERT_FALSE(tavrin.sidebarLocations[row] == far->location);
    }
    refreshSideBar(38, 6, false);
    // The first goblin below the player's entry. By distance it would be one of the crowd.
    const int secondEntry = rowWith(": Goblin");
    EXPECT_EQ(tavrin.sidebarLocations[secondEntry], far->location);
    EXPECT_EQ(foreColorAt(2, secondEntry).red, white.red);
}

TEST_F(SidebarTest, DepthLineStaysTwentyWide) {
    tavrin.currentDepth = 9;
    refreshSideBar(-1, -1, false);
    EXPECT_EQ(rowText(33), "  -- Depth: 9 --    ");
    tavrin.currentDepth = 10;
    refreshSideBar(-1, -1, false);
    // The second digit takes one of the four trailing blanks, so the row still ends at column 19.
    EXPECT_EQ(rowText(33), "  -- Depth: 10 --   ");
    EXPECT_EQ(displayBuffer[SIDEBAR_WIDTH][33].glyph, 0u);
}

TEST_F(SidebarTest, PlaybackHeaderComesFirst) {
    tavrin.inPlayback = true;
    tavrin.recordedTurns = 200;
    tavrin.playerTurnCount = 50;
    tavrin.playbackIsPaused = true;
    refreshSideBar(-1, -1, false);
    EXPECT_EQ(rowText(0), "   -- PLAYBACK --   ");
    EXPECT_EQ(rowText(1), "    Turn 50/200     ");
    EXPECT_EQ(rowText(2), "      [PAUSED]      ");
    EXPECT_EQ(rowText(3), "                    ");
    // The header takes three rows and a blank one, which moves the player's entry down to row 4.
    EXPECT_EQ(rowText(4, 1, 5), ": You");
    EXPECT_EQ(tavrin.sidebarLocations[0], NO_POSITION);
    EXPECT_EQ(tavrin.sidebarLocations[4], player.location);

    // The playback is still paused, so this also shows that the loss of sync is reported in place
    // of the pause.
    tavrin.playbackOutOfSync = true;
    refreshSideBar(-1, -1, false);
    EXPECT_EQ(rowText(2), "    [OUT OF SYNC]   ");
}

TEST_F(SidebarTest, NothingIsDrawnAfterTheEndOrWhileFastForwarding) {
    tavrin.fastForwarding = true;
    refreshSideBar(-1, -1, false);
    // Switched off again so that each flag is tried alone. One check at the end serves both, since
    // anything drawn by the first call would still be there.
    tavrin.fastForwarding = false;
    tavrin.gameEnded = true;
    refreshSideBar(-1, -1, false);
    EXPECT_EQ(displayBuffer[2][0].glyph, 0u);
    EXPECT_EQ(displayBuffer[2][33].glyph, 0u);
}

TEST_F(SidebarTest, DrawingTheStripOnTheFakeConsoleLeavesTheGameplayStreamAlone) {
    creatures.addMonster(13, 3);
    items.floor(POTION, POTION_TELEPATHY, 11, 4);
    // Hallucination makes the drawing use random numbers, without which the stream checks would
    // show little.
    player.status[STATUS_HALLUCINATING] = 5;
    const uint32_t draws = randomNumbersGenerated;
    refreshSideBar(13, 3, false);
    commitDraws();
    EXPECT_EQ(randomNumbersGenerated, draws);
    // Drawing may switch to another stream, but it has to switch back before it returns.
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
    EXPECT_EQ(fakeConsoleRow(33, 0, SIDEBAR_WIDTH - 1), "  -- Depth: 3 --    ");
    EXPECT_EQ(fakeConsoleRow(0, 1, 5), ": You");
}

} // namespace

namespace {

// The strip writes a bar or a text without random colour parts from what the same one wrote
// before, on whatever row. With the entries, their bars, their order, the focus and hallucination
// changing at random and other writes landing in the strip between drawings, every drawing leaves
// the screen and the display stream as a drawing that keeps nothing does, and a commit sends the
// console every cell it changed.
TEST_F(SidebarTest, KeptPlotsAfterRandomChangesDrawAsFreshOnes) {
    std::mt19937 random(57);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    // This array hides the global creature list of the same name for the rest of the test.
    creature *monsters[3] = {creatures.addMonster(13, 3), creatures.addMonster(15, 5, MONSTER_RAT),
                             creatures.addMonster(20, 2, MONSTER_JACKAL)};
    items.floor(POTION, POTION_TELEPATHY, 11, 4);
    items.floor(WEAPON, 0, 18, 6);
    // Indexed by the flag fresh: element 0 is the drawing that may use kept plots, element 1 the
    // one that starts from nothing.
    screenBuffer start, drawn[2];
    for (int round = 1; round <= 120; round++) {
        player.health = (int16_t)(1 + below(player.typeData.maxHealth));
        // Two times in three there is no change this turn, so the label switches between the plain
        // one and one with a percentage.
        player.turnStartHealth = below(3) ? player.health : (int16_t)(1 + below(40));
        // Half the rounds are well fed; the others fall between 0 and 399 and so can reach all the
        // hunger labels, starving included.
        player.status[STATUS_NUTRITION] = (int16_t)(below(2) ? 1800 : below(400));
        // The bar is absent two times in three, so the rows below it move up and down between
        // rounds.
        player.status[STATUS_HASTED] = (int16_t)(below(3) ? 0 : 1 + below(20));
        player.statusMax[STATUS_HASTED] = 20;
        player.status[STATUS_HALLUCINATING] = (int16_t)(below(5) ? 0 : 10);
        // The first round needs values, and later ones often leave them alone, so that unchanged
        // texts do come up for reuse.
        if (round == 1 || below(3) == 0) { // the player's numbers change now and then
            tavrin.gold = below(3) ? 0 : below(500);
            tavrin.stealthRange = (int16_t)(2 + below(29));
            tavrin.strength = (int16_t)(10 + below(3));
            player.weakness = (int16_t)(below(3) ? 0 : 1 + below(3));
        }
        for (creature *monst : monsters) {
            monst->health = (int16_t)(1 + below(monst->typeData.maxHealth));
            monst->state = below(2) ? STATE_HUNTING : STATE_SLEEPING;
            // A step to a free cell now and then changes which entry is nearest.
            const position to = {(int16_t)(12 + below(20)), (int16_t)(2 + below(4))};
            mapCell &toCell = pmap[to.x][to.y];
            if (below(3) == 0 && !(toCell.cellFlags & (CELL_HAS_MONSTER | CELL_HAS_PLAYER))) {
                // The flag must leave the old cell before the location is overwritten, or the old
                // cell would stay marked as occupied.
                pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
                toCell.cellFlags |= CELL_HAS_MONSTER;
                monst->location = to;
            }
        }
        // Writes from elsewhere: some copy what a cell already shows, some change it.
        for (int write = below(4) * 10; write > 0; write--) {
            screenCell &cell = displayBuffer[below(SIDEBAR_WIDTH)][below(SCREEN_HEIGHT)];
            if (below(2)) {
                cell.glyph = below(2) ? ' ' : (displayGlyph)('a' + below(26));
            } else {
                cell.backRgb[below(3)] = (int8_t)below(101);
            }
        }
        // One round in three has a focus, which may hit the player, a creature, an item or an
        // empty cell.
        const int16_t focusX = below(3) ? -1 : (int16_t)(10 + below(11));
        const int16_t focusY = (int16_t)(2 + below(5));
        copyDisplayBuffer(&start, &displayBuffer);
        uint32_t nextDisplay[2];
        // The kept drawing must come first: forgetting the plots for the fresh one would leave it
        // nothing to reuse.
        for (const bool fresh : {false, true}) {
            copyDisplayBuffer(&displayBuffer, &start);
            // Brings the console to the starting screen too, so that the commit after the drawing
            // has exactly the drawing's changes to send.
            commitDraws();
            if (fresh) {
                forgetKeptSidebarPlots();
            }
            // Both drawings start from the same seed, so random colours and hallucinated texts can
            // be compared cell by cell.
            seedRandomGenerator((uint64_t)round);
            refreshSideBar(focusX, focusY, false);
            commitDraws();
            clearFakeConsoleSent();
            for (int x = 0; x < SIDEBAR_WIDTH; x++) {
                for (int y = 0; y < SCREEN_HEIGHT; y++) {
                    const sentCell &shown = fakeConsoleCell(x, y);
                    const screenCell &cell = displayBuffer[x][y];
                    // The console's values are narrowed to the type the display buffer stores, so
                    // that the bytes can be compared.
                    const int8_t shownRgb[6] = {(int8_t)shown.fore[0], (int8_t)shown.fore[1],
                                                (int8_t)shown.fore[2], (int8_t)shown.back[0],
                                                (int8_t)shown.back[1], (int8_t)shown.back[2]};
                    EXPECT_TRUE(shown.glyph == cell.glyph &&
                                memcmp(shownRgb, cell.foreRgb, 3) == 0 &&
                                memcmp(shownRgb + 3, cell.backRgb, 3) == 0)
                        << "round " << round << " cell " << x << "," << y;
                }
            }
            copyDisplayBuffer(&drawn[fresh], &displayBuffer);
            // The next number from the display stream shows whether both drawings used up equally
            // many. The wide range makes a match by chance unlikely.
            nextDisplay[fresh] = range(1u << 30, RNG_DISPLAY);
        }
        int differing = 0;
        // The whole screen is compared, not just the strip, so a write beyond its edge would be
        // noticed as well.
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            for (int y = 0; y < SCREEN_HEIGHT; y++) {
                const screenCell &a = drawn[0][x][y], &b = drawn[1][x][y];
                differing += a.glyph != b.glyph || memcmp(a.foreRgb, b.foreRgb, 3) != 0 ||
                             memcmp(a.backRgb, b.backRgb, 3) != 0 || a.opacity != b.opacity;
            }
        }
        EXPECT_EQ(differing, 0) << "round " << round;
        EXPECT_EQ(nextDisplay[0], nextDisplay[1]) << "round " << round;
        // The kept drawing goes on from the kept plots of the drawing before.
        copyDisplayBuffer(&displayBuffer, &drawn[0]);
        // Every tenth round the next kept drawing starts with nothing to reuse, like a first
        // drawing.
        if (round % 10 == 0) {
            forgetKeptSidebarPlots();
        }
    }
}

// The strip keeps which cells hold listed terrain and looks again only at the cells noted in the
// terrain log. With listed and other terrain written at random in any layer, now and then over the
// whole map, and the senses and the all-seeing view changing, every drawing lists and shows what a
// drawing that keeps nothing does.
TEST_F(SidebarTest, KeptListedTerrainAfterRandomWritesListsAsAFreshSearch) {
    std::mt19937 random(91);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    // Half of the picks are TILE_NOTHING, so listed terrain is taken away about as often as it is
    // put down.
    const int32_t listedOrNot[] = {TILE_DOWN_STAIRS, TILE_UP_STAIRS, TILE_NOTHING, TILE_NOTHING};
    screenBuffer start, drawn[2];
    position locations[2][SCREEN_HEIGHT];
    for (int round = 1; round <= 150; round++) {
        if (below(30) == 0) {
            clearMapToGranite();
            drawMap(1, 1,
                    {"..........>.............", "....<...................",
                     "........................", "................>......."});
        }
        for (int write = below(8); write > 0; write--) {
            const int x = 1 + below(24), y = 1 + below(5);
            const int layer = below(NUMBER_TERRAIN_LAYERS);
            const int32_t tile = listedOrNot[below(4)];
            // The dungeon layer gets floor in place of nothing, so that no write leaves a cell
            // without its base terrain.
            setTile(x, y, (dungeonLayers)layer,
                    layer == LAYER_DUNGEON && tile == TILE_NOTHING ? TILE_FLOOR : tile);
        }
        for (int sense = below(10); sense > 0; sense--) {
            // Flips all three flags at once between seen and unseen; hitting the same cell twice
            // in a round cancels out.
            pmap[1 + below(24)][1 + below(5)].cellFlags ^= SEEN;
        }
        tavrin.omniscientView = below(6) == 0;
        copyDisplayBuffer(&start, &displayBuffer);
        for (const bool fresh : {false, true}) {
            copyDisplayBuffer(&displayBuffer, &start);
            if (fresh) {
                forgetKeptSidebarPlots();
            }
            refreshSideBar(-1, -1, false);
            copyDisplayBuffer(&drawn[fresh], &displayBuffer);
            // Copied out at once, because the second drawing fills the same array again.
            std::copy(std::begin(tavrin.sidebarLocations), std::end(tavrin.sidebarLocations),
                      locations[fresh]);
        }
        int differing = 0;
        for (int x = 0; x < SIDEBAR_WIDTH; x++) {
            for (int y = 0; y < SCREEN_HEIGHT; y++) {
                const screenCell &a = drawn[0][x][y], &b = drawn[1][x][y];
                differing += a.glyph != b.glyph || memcmp(a.foreRgb, b.foreRgb, 3) != 0 ||
                             memcmp(a.backRgb, b.backRgb, 3) != 0;
            }
        }
        EXPECT_EQ(differing, 0) << "round " << round;
        // Two stairs of the same kind read alike on the screen, so the cells behind the rows are
        // compared as well as the picture.
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            EXPECT_EQ(locations[0][y], locations[1][y]) << "round " << round << " row " << y;
        }
    }
}

} // namespace
