// The inventory screen: its rows and their magic column, dimmed rows, the protected mark, the
// up and down keys, the details and the actions taken from them, a menu kept on the screen, and
// the prompt built on it. The menu never draws from the gameplay stream.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "support/DrawTrace.h"
#include "support/PlayFixture.h"

namespace {

class InventoryTest : public ::testing::Test {
protected:
    InventoryTest() {
        level.smallRoom();
        tavrin.strength = 12;
    }

    // The menu's rows as the console showed them at the first request for input, from the
    // menu's top row down, trailing spaces dropped.
    static std::vector<std::string> menuRows(int count, int request = 0) {
        const std::vector<std::string> screen = fakeConsoleScreenAtRequest(request);
        std::vector<std::string> rows;
        for (int y = 3; y < 3 + count; y++) {
            std::string row = screen[(size_t)y];
            row = row.substr(0, row.find_last_not_of(' ') + 1);
            rows.push_back(row);
        }
        return rows;
    }

    playFixture level;
    itemFixture items;
};

// The rest of a row once the map's own columns are left behind: the menu's part of it.
std::string fromColumn(const std::string &row, size_t column) {
    return row.size() > column ? row.substr(column) : "";
}

TEST_F(InventoryTest, EquippedItemsComeFirstAboveASeparatorAndTheRoomLeftIsSaid) {
    item *food = itemFixture::packKnown(FOOD, FOOD_RATION);
    item *dagger = itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    item *leather = itemFixture::packKnown(ARMOR, ARMOR_LEATHER);
    itemFixture::packKnown(WEAPON, WEAPON_DART, 0, 15);
    ASSERT_TRUE(equipItem(dagger, true, nullptr));
    ASSERT_TRUE(equipItem(leather, true, nullptr));
    (void)food;
    level.script({keyEvent(KEY_ESCAPE)});
    EXPECT_EQ(displayInventory(ALL_ITEMS, 0, 0, true, true), KEY_ESCAPE);
    const std::vector<std::string> rows = menuRows(7);
    // The rows are padded to the widest: the menu starts 100 minus that width in.
    const size_t left = rows[0].find(" b)");
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(fromColumn(rows[0], left), " b) & A +0 dagger <12> (in hand)");
    EXPECT_EQ(fromColumn(rows[1], left), " c) & +0 leather armor [3]<10> (worn)");
    EXPECT_EQ(fromColumn(rows[2], left), "      ---");
    EXPECT_EQ(fromColumn(rows[3], left), " a) & Some food");
    EXPECT_EQ(fromColumn(rows[4], left), " d) & 15 +0 darts <10>");
    EXPECT_EQ(fromColumn(rows[5], left), "    You have room for 22 more items.");
    EXPECT_EQ(fromColumn(rows[6], left), " -- press (a-z) for more info --");
    EXPECT_EQ(left + std::string(" c) & +0 leather armor [3]<10> (worn) ").size(),
              (size_t)SCREEN_WIDTH)
        << "the widest row ends at the right edge";
}

TEST_F(InventoryTest, TheMagicColumnAppearsWithTheFirstSensedItem) {
    item *potion = itemFixture::packKnown(POTION, POTION_LIFE);
    potion->flags &= ~ITEM_IDENTIFIED;
    itemFixture::packKnown(FOOD, FOOD_MANGO);
    level.script({keyEvent(KEY_ESCAPE)});
    displayInventory(ALL_ITEMS, 0, 0, false, false);
    // Items made for tests show the glyph '&'; the food comes first in the pack.
    std::vector<std::string> rows = menuRows(2);
    size_t left = rows[0].find(" b)");
    EXPECT_EQ(fromColumn(rows[0], left), " b) & A mango");
    EXPECT_EQ(fromColumn(rows[1], left), " a) & A scarlet potion");

    detectMagicOnItem(potion);
    level.script({keyEvent(KEY_ESCAPE)});
    const int request = fakeConsoleEventRequests();
    displayInventory(ALL_ITEMS, 0, 0, false, false);
    rows = menuRows(2, request);
    left = rows[0].find(" b)");
    EXPECT_EQ(fromColumn(rows[0], left), " b)   & A mango") << "every row gains the two columns";
    EXPECT_EQ(fromColumn(rows[1], left), " a) # & A scarlet potion")
        << "the good mark, then the glyph";
}

TEST_F(InventoryTest, AProtectedItemIsMarkedWithABrace) {
    item *leather = itemFixture::packKnown(ARMOR, ARMOR_LEATHER);
    leather->flags |= ITEM_PROTECTED;
    level.script({keyEvent(KEY_ESCAPE)});
    displayInventory(ALL_ITEMS, 0, 0, false, false);
    const std::string row = menuRows(1)[0];
    EXPECT_NE(row.find(" a} & +0 leather armor [3]<10>"), std::string::npos) << row;
}

TEST_F(InventoryTest, DimmedRowsAreGrayAndCannotBeChosen) {
    itemFixture::packKnown(POTION, POTION_LIFE);
    item *ring = itemFixture::packKnown(RING, RING_LIGHT);
    level.script({keyEvent('a'), keyEvent('A'), keyEvent(ARROW_DOWN), keyEvent(ring->packLetter)});
    EXPECT_EQ(displayInventory(RING, 0, 0, false, false), ring->packLetter);
    EXPECT_EQ(fakeConsoleEventsLeft(), 0) << "the potion's key and the down key did nothing";
    const std::vector<std::string> rows = menuRows(2);
    const int x = (int)rows[0].find("otion");
    ASSERT_GT(x, 0);
    const sentCell dimmed = fakeConsoleCellAtRequest(0, x, 3);
    const sentCell bright = fakeConsoleCellAtRequest(0, x, 4);
    EXPECT_LT(dimmed.fore[0], bright.fore[0]) << "the potion's name is gray, the ring's white";
}

TEST_F(InventoryTest, TheUpKeyTakesTheLastEntryAndTheDownKeyTheFirst) {
    item *food = itemFixture::packKnown(FOOD, FOOD_RATION);
    item *dagger = itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    level.script({keyEvent(ARROW_UP)});
    EXPECT_EQ(displayInventory(ALL_ITEMS, 0, 0, false, false), dagger->packLetter);
    level.script({keyEvent('2')});
    EXPECT_EQ(displayInventory(ALL_ITEMS, 0, 0, false, false), food->packLetter);

    // When details are wanted, the up key opens the last entry's.
    level.script({keyEvent('8'), keyEvent(KEY_ESCAPE), keyEvent(KEY_ESCAPE)});
    const int request = fakeConsoleEventRequests();
    EXPECT_EQ(displayInventory(ALL_ITEMS, 0, 0, true, true), KEY_ESCAPE);
    bool shown = false;
    for (const std::string &row : fakeConsoleScreenAtRequest(request + 1)) {
        shown = shown || row.find("A +0 dagger <12> (b)") != std::string::npos;
    }
    EXPECT_TRUE(shown) << "the dagger's details box";
}

TEST_F(InventoryTest, ShiftOpensTheDetailsAndTheirKeysMoveThroughThePack) {
    itemFixture::packKnown(FOOD, FOOD_RATION);
    itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    itemFixture::packKnown(ARMOR, ARMOR_LEATHER);
    // Shift-a opens the food's details; k goes back to the last entry, j on round to the first.
    level.script({keyEvent('A'), keyEvent('k'), keyEvent('j'), keyEvent('j'), keyEvent(KEY_ESCAPE),
                  keyEvent(KEY_ESCAPE)});
    EXPECT_EQ(displayInventory(ALL_ITEMS, 0, 0, false, true), KEY_ESCAPE);
    const char *const shownAt[] = {"Some food (a)", "+0 leather armor [3]<10> (c)", "Some food (a)",
                                   "A +0 dagger <12> (b)"};
    for (int n = 0; n < 4; n++) {
        bool shown = false;
        for (const std::string &row : fakeConsoleScreenAtRequest(n + 1)) {
            shown = shown || row.find(shownAt[n]) != std::string::npos;
        }
        EXPECT_TRUE(shown) << shownAt[n];
    }
}

TEST_F(InventoryTest, BrowsingThePackMakesNoGameplayDraw) {
    itemFixture::packKnown(FOOD, FOOD_RATION);
    itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    item *potion = itemFixture::packKnown(POTION, POTION_LIFE);
    detectMagicOnItem(potion);
    level.script({keyEvent('a'), keyEvent('j'), keyEvent('k'), keyEvent(KEY_ESCAPE),
                  keyEvent(ARROW_UP), keyEvent(KEY_ESCAPE), keyEvent(KEY_ESCAPE)});
    const uint32_t before = randomNumbersGenerated;
    const int16_t stream = tavrin.currentRandomStream;
    displayInventory(ALL_ITEMS, 0, 0, true, true);
    EXPECT_EQ(randomNumbersGenerated, before);
    EXPECT_EQ(tavrin.currentRandomStream, stream);
    EXPECT_EQ(fakeConsoleEventsLeft(), 0);
}

TEST_F(InventoryTest, AnEmptyPackSaysSo) {
    level.script({});
    EXPECT_EQ(displayInventory(ALL_ITEMS, 0, 0, true, true), 0);
    EXPECT_EQ(newestMessage(), "Your pack is empty!");
    EXPECT_EQ(promptForItemOfType(ALL_ITEMS, 0, 0, "Drop what?", true), nullptr);
}

TEST_F(InventoryTest, AnActionFromTheDetailsRunsOnTheGameplayStreamAsTheTypedCommandWould) {
    // Dropping one potion of a stack makes a whole random item: its draws must be the same
    // whether the drop comes from the keys or from the inventory.
    auto dropOnePotion = [this](bool fromInventory) {
        item *potions = itemFixture::packKnown(POTION, POTION_LIFE, 0, 3);
        if (fromInventory) {
            level.script({keyEvent(potions->packLetter), keyEvent('d')});
            EXPECT_EQ(displayInventory(ALL_ITEMS, 0, 0, true, true), 0);
        } else {
            level.script({keyEvent(potions->packLetter)});
            EXPECT_TRUE(drop(nullptr));
        }
        EXPECT_EQ(potions->quantity, 2);
        EXPECT_EQ(newestMessage(), "You dropped a scarlet potion.");
        // Pick it up again for the next run.
        item *dropped = itemAtLoc(player.location.x, player.location.y);
        ASSERT_NE(dropped, nullptr);
        removeItemFromChain(dropped, floorItems);
        deleteItem(dropped);
        pmap[player.location.x][player.location.y].cellFlags &= ~CELL_HAS_ITEM;
        potions->quantity = 0;
        removeItemFromChain(potions, packItems);
        deleteItem(potions);
    };
    const drawTrace typed = traceDraws(5, [&] { dropOnePotion(false); });
    const drawTrace chosen = traceDraws(5, [&] { dropOnePotion(true); });
    EXPECT_GT(typed.draws, 0u);
    EXPECT_EQ(chosen, typed);
}

TEST_F(InventoryTest, ALongNameIsCutSoTheMenuStaysOnTheScreen) {
    item *dagger = itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    ASSERT_TRUE(equipItem(dagger, true, nullptr));
    const std::string inscription(ITEM_INSCRIPTION_SIZE - 1, 'x');
    snprintf(dagger->inscription, sizeof(dagger->inscription), "%s", inscription.c_str());
    itemFixture::packKnown(FOOD, FOOD_RATION);
    level.script({keyEvent(KEY_ESCAPE)});
    displayInventory(ALL_ITEMS, 0, 0, false, false);
    const std::string row = menuRows(1)[0];
    EXPECT_EQ(row.substr(0, 23), " a) & A +0 dagger <12> ") << "the menu starts at column 0";
    EXPECT_EQ(row.substr(row.size() - 11), "x (in hand)") << "the suffix keeps its place";
    EXPECT_EQ(row.size(), (size_t)SCREEN_WIDTH - 1) << "the trailing space of the suffix";
}

TEST_F(InventoryTest, ThePromptTurnsTheLetterIntoTheItem) {
    item *food = itemFixture::packKnown(FOOD, FOOD_RATION);
    itemFixture::packKnown(POTION, POTION_LIFE);
    level.script({keyEvent(food->packLetter)});
    EXPECT_EQ(promptForItemOfType(FOOD, 0, 0, "Eat what?", false), food);

    // A question that no item fits still shows the pack, every row dimmed.
    level.script({keyEvent(KEY_ESCAPE)});
    EXPECT_EQ(promptForItemOfType(WAND, 0, 0, "Zap what?", false), nullptr);
    EXPECT_TRUE(screenShowedWhileWaiting("Zap what?"));

    // Only required flags no entry has stop it before the menu.
    level.script({});
    EXPECT_EQ(promptForItemOfType(ALL_ITEMS, ITEM_EQUIPPED, 0, "Remove what?", false), nullptr);
    EXPECT_EQ(newestMessage(), "You have nothing suitable.");
}

} // namespace
