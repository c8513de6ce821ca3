// The pack: stacks, letters, order and capacity, dropping and relabelling.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "support/CreatureFixture.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Checks the pack as a chain of entries behind the head packItems: an item coming in either merges
// into an entry or is inserted by category with a letter of its own, and an item going out moves
// to the chain behind floorItems. The first fixture calls the item functions directly, with the
// player standing on a small patch of floor. PackCommandsTest drives the drop and relabel commands
// from scripted keys, and also watches the recorded keys and the turn count. Both work on global
// state (the map, the chains, tavrin, the message archive), so each test builds its scene first,
// and checks on messages depend on the order of the calls before them.
class ItemsPackTest : public ::testing::Test {
protected:
    // The map is cleared before the room is drawn, or the clearing would wipe the room. The room
    // spans x 10 to 14 and y 5 to 7, so the player at (12, 6) stands in its middle with floor on
    // every side.
    void SetUp() override {
        resetInterface();
        clearMapToGranite();
        drawMap(10, 5, {".....", ".....", "....."});
        tavrin.currentDepth = 2;
        creatures.placePlayer(12, 6);
    }

    // The pack's letters in chain order.
    static std::string packLetters() {
        std::string letters;
        for (const item *entry = packItems->next; entry; entry = entry->next) {
            // An entry without a letter holds 0, which would be invisible in a failure message. It
            // shows as '_' instead, so that any comparison with real letters fails plainly.
            letters += entry->packLetter ? entry->packLetter : '_';
        }
        return letters;
    }

    // Fills the pack with `count` weapons of their own letters, 'a' onward.
    void fillWithWeapons(int count) {
        // Swords never merge, so each round adds one entry and uses up one letter. The letters
        // start at the first free one: with a potion already at 'a', the swords run from 'b'.
        for (int i = 0; i < count; i++) {
            items.pack(WEAPON, WEAPON_SWORD);
        }
    }

    itemFixture items;
    creatureFixture creatures;
};

TEST_F(ItemsPackTest, ASecondPotionOfAKindJoinsTheFirst) {
    item *first = items.pack(POTION, POTION_SPEED);
    item *second = itemFixture::make(POTION, POTION_SPEED, 2);
    // addItemToPack returns the entry that now holds the units. After a merge that is the old
    // entry and not the argument, so a caller has to go on with the returned pointer. Here 1 + 2
    // units make 3.
    EXPECT_EQ(addItemToPack(second), first);
    EXPECT_EQ(first->quantity, 3);
    EXPECT_EQ(chainLength(packItems), 1);
    // The other kind is another entry.
    EXPECT_NE(items.pack(POTION, POTION_DARKNESS), first);
    EXPECT_EQ(chainLength(packItems), 2);
}

TEST_F(ItemsPackTest, LumenstonesStackOnlyWithStonesOfTheirDepth) {
    item *a = itemFixture::make(GEM, 0);
    a->depthOfOrigin = 27;
    item *b = itemFixture::make(GEM, 0);
    b->depthOfOrigin = 28;
    item *c = itemFixture::make(GEM, 0);
    c->depthOfOrigin = 27;
    EXPECT_EQ(addItemToPack(a), a);
    // The kind is the same, but b comes from depth 28 and the only entry from depth 27. The depth
    // of origin has to match as well, so b gets an entry of its own.
    EXPECT_FALSE(itemWillStackWithPack(b));
    EXPECT_EQ(addItemToPack(b), b);
    EXPECT_TRUE(itemWillStackWithPack(c));
    EXPECT_EQ(addItemToPack(c), a);
    EXPECT_EQ(a->quantity, 2);
    EXPECT_EQ(a->depthOfOrigin, 27);
    // Three stones lie in two entries, and the count is 2. Potions differ: they count by the unit,
    // as TwentySixCountedUnitsFillThePack shows.
    EXPECT_EQ(numberOfItemsInPack(), 2) << "lumenstones count one per entry";
}

TEST_F(ItemsPackTest, DartsOfOneThrowStackMergeBack) {
    item *darts = itemFixture::make(WEAPON, WEAPON_DART, 10);
    // The stackId ties darts together. The single dart with 77 joins the ten with 77, while the
    // four with 78 stay apart although category and kind are the same.
    darts->stackId = 77;
    addItemToPack(darts);
    item *thrown = itemFixture::make(WEAPON, WEAPON_DART, 1);
    thrown->stackId = 77;
    EXPECT_TRUE(itemWillStackWithPack(thrown));
    EXPECT_EQ(addItemToPack(thrown), darts);
    EXPECT_EQ(darts->quantity, 11);

    item *others = itemFixture::make(WEAPON, WEAPON_DART, 4);
    others->stackId = 78;
    EXPECT_FALSE(itemWillStackWithPack(others));
    EXPECT_EQ(addItemToPack(others), others);
    EXPECT_NE(others->packLetter, darts->packLetter);

    // Swords never stack, whatever they share.
    item *sword = items.pack(WEAPON, WEAPON_SWORD);
    EXPECT_NE(items.pack(WEAPON, WEAPON_SWORD), sword);
    // The entries are 11 darts, 4 darts and two swords. Counting units would give 17, counting
    // entries gives 4.
    EXPECT_EQ(numberOfItemsInPack(), 4) << "weapons count one per entry";
}

TEST_F(ItemsPackTest, FoodPotionsAndScrollsAreNotReportedAsStacking) {
    items.pack(POTION, POTION_SPEED);
    items.pack(FOOD, FOOD_RATION);
    item *potion = itemFixture::make(POTION, POTION_SPEED);
    item *ration = itemFixture::make(FOOD, FOOD_RATION);
    // A false answer here does not mean that a new entry will be made: addItemToPack does merge a
    // second potion of speed into the first. Code that needs to know whether a potion will merge
    // can't rely on itemWillStackWithPack.
    EXPECT_FALSE(itemWillStackWithPack(potion));
    EXPECT_FALSE(itemWillStackWithPack(ration));
    // The two probes were only asked about and never entered a chain, so the test still owns them
    // and has to delete them.
    deleteItem(potion);
    deleteItem(ration);
}

TEST_F(ItemsPackTest, MergingKeepsTheStackAndTakesTheNewcomersKnowledge) {
    // The higher enchantment wins, the lower strength requirement wins, and the depth survives
    // only when both agree. In the first row 1 and 3 give 3, 12 and 10 give 10, and 4 and 4 stay
    // 4. In the second row the depths 4 and 5 differ, which leaves 0, and in the third 4 against 0
    // does the same.
    const struct {
        int16_t stackEnchant, newEnchant, stackStrength, newStrength, stackDepth, newDepth;
        int16_t enchant, strength, depth;
    } cases[] = {
        {1, 3, 12, 10, 4, 4, 3, 10, 4},
        {3, 1, 10, 12, 4, 5, 3, 10, 0},
        {0, 0, 10, 10, 4, 0, 0, 10, 0},
        {0, 0, 10, 10, 0, 0, 0, 10, 0},
    };
    for (const auto &c : cases) {
        item stack;
        // The stack starts with a flag the newcomer lacks, so the check below also proves that
        // merging adds flags and does not overwrite those already there.
        stack.flags = ITEM_CURSED;
        stack.enchantment = c.stackEnchant;
        stack.requiredStrength = c.stackStrength;
        stack.depthOfOrigin = c.stackDepth;
        item newcomer;
        newcomer.flags = ITEM_IDENTIFIED | ITEM_PROTECTED | ITEM_RUNIC | ITEM_RUNIC_SEEN |
                         ITEM_IDENTIFIABLE | ITEM_MAGIC_DETECTED | ITEM_MAX_CHARGES_KNOWN |
                         ITEM_RUNIC_KNOWN | ITEM_EQUIPPED | ITEM_FLAMMABLE;
        newcomer.enchantment = c.newEnchant;
        newcomer.requiredStrength = c.newStrength;
        newcomer.depthOfOrigin = c.newDepth;
        conflateItemCharacteristics(&stack, &newcomer);
        EXPECT_EQ(stack.flags, ITEM_CURSED | 0x1969u) << "only the knowledge flags are taken";
        EXPECT_EQ(stack.enchantment, c.enchant);
        EXPECT_EQ(stack.requiredStrength, c.strength);
        EXPECT_EQ(stack.depthOfOrigin, c.depth);
    }
}

TEST_F(ItemsPackTest, TheChainStaysInCategoryOrder) {
    // The letters go out in order of arrival: scroll a, mango b, gem c, speed d, axe e, levitation
    // f. The chain sorts the same entries as food, weapon, potions, scroll, gem, which reads
    // "bedfac".
    items.pack(SCROLL, SCROLL_IDENTIFY);
    items.pack(FOOD, FOOD_MANGO);
    items.pack(GEM, 0);
    items.pack(POTION, POTION_SPEED);
    items.pack(WEAPON, WEAPON_AXE);
    items.pack(POTION, POTION_LEVITATION);
    uint16_t previous = 0;
    std::string order;
    for (const item *entry = packItems->next; entry; entry = entry->next) {
        // The order is that of the numeric category values, so an entry may equal the one before
        // it but never be lower.
        EXPECT_LE(previous, entry->category);
        previous = entry->category;
        order += entry->packLetter;
    }
    EXPECT_EQ(order, "bedfac") << "letters in arrival order, entries in category order";
    // A newcomer goes after the entries of its own category.
    const item *levitation = itemOfPackLetter('f');
    // Levitation arrived after speed and must be the last potion, so the next entry is the first
    // of a higher category. The scroll has to be in the pack for this, since next is followed
    // without a null check.
    EXPECT_EQ(levitation->next->category, SCROLL);
}

TEST_F(ItemsPackTest, AnItemKeepsAFreeLetterAndLosesATakenOne) {
    item *a = itemFixture::make(WEAPON, WEAPON_AXE);
    // A letter already set on the item is a wish. 'q' is free and is kept; the mace then wants 'q'
    // too and falls back to the first free letter, 'a'; '!' is no letter at all, so the third
    // weapon gets 'b'.
    a->packLetter = 'q';
    addItemToPack(a);
    EXPECT_EQ(a->packLetter, 'q');
    item *b = itemFixture::make(WEAPON, WEAPON_MACE);
    b->packLetter = 'q';
    addItemToPack(b);
    EXPECT_EQ(b->packLetter, 'a');
    item *c = itemFixture::make(WEAPON, WEAPON_MACE);
    c->packLetter = '!';
    addItemToPack(c);
    EXPECT_EQ(c->packLetter, 'b');
    EXPECT_TRUE(inventoryLetterAvailable('c'));
    EXPECT_FALSE(inventoryLetterAvailable('q'));
    // Only lower-case letters count as pack letters, so 'A' is unavailable even though nothing
    // holds it.
    EXPECT_FALSE(inventoryLetterAvailable('A'));
    EXPECT_EQ(itemOfPackLetter('q'), a);
    EXPECT_EQ(itemOfPackLetter('z'), nullptr);
}

TEST_F(ItemsPackTest, WithEveryLetterTakenANewItemIsRefusedNotGivenASharedLetter) {
    fillWithWeapons(26);
    // 0 is the answer for no letter left, so callers must test for it before storing the result as
    // a letter.
    EXPECT_EQ(nextAvailableInventoryCharacter(), 0);
    item *axe = itemFixture::make(WEAPON, WEAPON_AXE);
    axe->packLetter = 'c'; // its old letter, taken now
    // A null return means the pack did not take the item. The caller still owns it, unchanged and
    // in no chain, which is why the test deletes it below.
    EXPECT_EQ(addItemToPack(axe), nullptr);
    EXPECT_EQ(archivedText(), "Your pack is too full to pick up an axe.");
    EXPECT_EQ(chainLength(packItems), 26);
    EXPECT_EQ(axe->packLetter, 'c') << "the refused item is left as it was";
    EXPECT_EQ(axe->next, nullptr);
    deleteItem(axe);

    // A merge needs no letter.
    item *darts = itemOfPackLetter('z');
    // Turning the last sword into darts in place gives the full pack a stack to merge into without
    // freeing a letter. Kind and stackId both have to match the three darts made next.
    darts->kind = WEAPON_DART;
    darts->stackId = 9;
    item *more = itemFixture::make(WEAPON, WEAPON_DART, 3);
    more->stackId = 9;
    EXPECT_EQ(addItemToPack(more), darts);

    std::string letters = packLetters();
    // Sorting takes the chain order out of the comparison. A letter missing, given twice or left
    // at 0 would still break the equality.
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(ItemsPackTest, TwentySixCountedUnitsFillThePack) {
    // Potions count by the unit and weapons by the entry: 20 + 5 = 25. The scroll makes 26, so the
    // pack is full although only seven letters are in use.
    items.pack(POTION, POTION_SPEED, 20);
    fillWithWeapons(5);
    EXPECT_EQ(numberOfItemsInPack(), 25) << "not yet full";
    items.pack(SCROLL, SCROLL_IDENTIFY);
    EXPECT_EQ(numberOfItemsInPack(), 26);
    EXPECT_GE(numberOfItemsInPack(), MAX_PACK_ITEMS);
}

TEST_F(ItemsPackTest, MatchingPackItemsCountEntriesByCategoryAndFlags) {
    // The last argument asks for a message when nothing matches. An empty pack gets its own
    // wording, distinct from the one for a pack that merely holds nothing of the wanted sort.
    EXPECT_EQ(numberOfMatchingPackItems(ALL_ITEMS, 0, 0, true), 0);
    EXPECT_EQ(archivedText(), "Your pack is empty!");

    // pack returns the entry, so its flags can be set on the spot. Matching counts entries: the
    // five potions of speed are 1, and with darkness and the axe ALL_ITEMS gives 3. Forbidding
    // ITEM_EQUIPPED takes out the axe and leaves 2.
    items.pack(POTION, POTION_SPEED, 5)->flags |= ITEM_MAGIC_DETECTED;
    items.pack(POTION, POTION_DARKNESS);
    items.pack(WEAPON, WEAPON_AXE)->flags |= ITEM_EQUIPPED;
    const struct {
        uint16_t mask;
        uint32_t required, forbidden;
        int16_t count;
    } cases[] = {
        {ALL_ITEMS, 0, 0, 3},
        {POTION, 0, 0, 2},
        {POTION, ITEM_MAGIC_DETECTED, 0, 1},
        {ALL_ITEMS, 0, ITEM_EQUIPPED, 2},
        {WEAPON, ITEM_EQUIPPED, 0, 1},
        {SCROLL, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(numberOfMatchingPackItems(c.mask, c.required, c.forbidden, false), c.count);
    }
    EXPECT_EQ(numberOfMatchingPackItems(SCROLL, 0, 0, true), 0);
    EXPECT_EQ(archivedText(), "You have nothing suitable.");
}

TEST_F(ItemsPackTest, DroppingOneOfAStackLeavesTheRestAndDrawsAWholeItem) {
    item *potions = items.pack(POTION, POTION_SPEED, 3);
    const char letter = potions->packLetter;

    // The same seed is used for a plain generateItem and for the drop, so both draw from the same
    // sequence and their counts can be compared. The number matters because one draw more or less
    // in the split would shift every later random result of a seeded game.
    seedRandomGenerator(5);
    randomNumbersGenerated = 0;
    deleteItem(generateItem(ALL_ITEMS, -1));
    const uint32_t wholeItemDraws = randomNumbersGenerated;

    seedRandomGenerator(5);
    randomNumbersGenerated = 0;
    item *dropped = dropItem(potions);
    EXPECT_EQ(randomNumbersGenerated, wholeItemDraws) << "the unit is first a whole random item";
    // An assertion and not an expectation, because the checks after it dereference the pointer.
    ASSERT_NE(dropped, nullptr);
    EXPECT_NE(dropped, potions);
    EXPECT_EQ(dropped->quantity, 1);
    EXPECT_EQ(dropped->category, POTION);
    EXPECT_EQ(dropped->kind, POTION_SPEED);
    EXPECT_EQ(dropped->location, (position{12, 6}));
    // One of the three units went to the new floor item. The entry itself stays in the chain with
    // 2 units and its letter, so pointers to it remain good.
    EXPECT_EQ(potions->quantity, 2);
    EXPECT_EQ(potions->packLetter, letter);
    EXPECT_EQ(packItems->next, potions);
    EXPECT_EQ(floorItems->next, dropped);
    EXPECT_TRUE(pmap[12][6].cellFlags & CELL_HAS_ITEM);
}

TEST_F(ItemsPackTest, AWeaponDropsWholeAndForgetsTheLastSwap) {
    item *darts = itemFixture::make(WEAPON, WEAPON_DART, 8);
    darts->stackId = 5;
    addItemToPack(darts);
    tavrin.lastEquipped = darts;
    // The axe is neither dropped nor equipped, yet its note is cleared as well: dropping the item
    // in lastEquipped forgets the pair, not just the half that points at the dropped item.
    tavrin.lastUnequipped = items.pack(WEAPON, WEAPON_AXE);
    randomNumbersGenerated = 0;
    // A weapon stack moves as a whole, so the very same item comes back and nothing is generated.
    // That is why no random number is drawn, unlike when one potion is split off.
    EXPECT_EQ(dropItem(darts), darts);
    EXPECT_EQ(randomNumbersGenerated, 0u);
    EXPECT_EQ(darts->quantity, 8);
    EXPECT_FALSE(itemIsCarried(darts));
    EXPECT_EQ(floorItems->next, darts);
    EXPECT_EQ(tavrin.lastEquipped, nullptr);
    EXPECT_EQ(tavrin.lastUnequipped, nullptr);
}

TEST_F(ItemsPackTest, NothingDropsWhereItemsCannotLie) {
    item *axe = items.pack(WEAPON, WEAPON_AXE);
    // The wall goes in under the player after the placing, so the refusal comes from the terrain
    // and not from an item lying there.
    setTile(12, 6, LAYER_DUNGEON, TILE_WALL);
    EXPECT_FALSE(canDrop());
    EXPECT_EQ(dropItem(axe), nullptr);
    EXPECT_TRUE(itemIsCarried(axe));
    EXPECT_FALSE(dropIsPossible(axe));
    EXPECT_EQ(archivedText(), "There is already something there.");
}

TEST_F(ItemsPackTest, ACursedItemInUseCannotBeDropped) {
    item *axe = items.pack(WEAPON, WEAPON_AXE);
    axe->flags |= ITEM_EQUIPPED | ITEM_CURSED;
    EXPECT_FALSE(dropIsPossible(axe));
    EXPECT_EQ(archivedText(), "you can't; your axe appears to be cursed.");
    // The curse alone does not hold an item back; it takes both flags. With ITEM_EQUIPPED gone,
    // the still cursed axe may be dropped.
    axe->flags &= ~ITEM_EQUIPPED;
    EXPECT_TRUE(dropIsPossible(axe));
}

TEST_F(ItemsPackTest, DroppingOntoAnItemHandsItTheDroppedLetter) {
    item *axe = items.pack(WEAPON, WEAPON_AXE);
    item *mace = items.pack(WEAPON, WEAPON_MACE);
    item *lying = items.floor(POTION, POTION_SPEED, 12, 6);
    EXPECT_TRUE(dropIsPossible(mace));
    EXPECT_EQ(dropItem(mace), mace);
    // The axe has 'a' and the mace 'b', so the potion is marked with 'b' at the moment of the
    // drop. The pick-up itself is checked with the drop command, in DroppingOntoAnItemSwapsThem.
    EXPECT_EQ(lying->packLetter, 'b') << "the floor item is to take the dropped letter";
    EXPECT_TRUE(itemIsCarried(axe));
    EXPECT_FALSE(itemIsCarried(mace));
}

TEST_F(ItemsPackTest, ADropIsRefusedWhenThePackCouldNotTakeTheSwappedItem) {
    item *potions = items.pack(POTION, POTION_SPEED, 10);
    fillWithWeapons(17); // 27 counted units
    item *lying = items.floor(SCROLL, SCROLL_IDENTIFY, 12, 6);

    // Whole or by one unit, the pack keeps 26 units: the scroll could not come in.
    for (item *dropped : {potions, itemOfPackLetter('b')}) {
        // The two tries are one potion out of the ten and a whole sword. Either leaves 27 - 1 = 26
        // counted units, which is still full, so the scroll has no room. The refusal has to come
        // before the split, or draws would be spent on a drop that never happens.
        randomNumbersGenerated = 0;
        EXPECT_EQ(dropItem(dropped), nullptr);
        EXPECT_EQ(randomNumbersGenerated, 0u) << "a refused drop draws nothing";
        EXPECT_TRUE(itemIsCarried(dropped));
        EXPECT_FALSE(dropIsPossible(dropped));
        EXPECT_EQ(archivedText(), "Your pack is too full to pick up a scroll entitled \"snarg\".");
    }
    EXPECT_EQ(potions->quantity, 10);
    EXPECT_EQ(chainLength(floorItems), 1);
    EXPECT_EQ(floorItems->next, lying);

    // Gold is always taken, and so is an item that joins a throw-stack.
    lying->category = GOLD;
    // The floor item is changed in place, so the pack stays overfull and only the nature of the
    // item lying there differs between these checks.
    EXPECT_TRUE(dropIsPossible(potions));
    lying->category = WEAPON;
    lying->kind = WEAPON_DART;
    lying->stackId = 4;
    itemOfPackLetter('c')->stackId = 4;
    EXPECT_TRUE(dropIsPossible(potions));
    // With one unit fewer the pack has room.
    potions->quantity = 9;
    // Without the stackId the darts can't pass by joining, so only the count can let them in: 9 +
    // 17 = 27 - 1 = 26 before the drop, 25 after it, and one entry more fits.
    lying->stackId = 0;
    EXPECT_TRUE(dropIsPossible(potions));
}

TEST_F(ItemsPackTest, ADropIsRefusedWhenTheSwappedItemWouldFindNoLetter) {
    item *potions = items.pack(POTION, POTION_SPEED, 2);
    // The potions hold 'a' and the swords 'b' to 'z'. Room and letters are separate conditions,
    // and this scene passes the first by way of the stackId while failing the second.
    fillWithWeapons(25); // every letter taken
    itemOfPackLetter('m')->stackId = 4;
    item *lying = items.floor(WEAPON, WEAPON_DART, 12, 6, 5);
    lying->stackId = 4;
    // The darts pass for joining the pack by their throw-stack, but they are no swords: they
    // would need a letter of their own, and dropping one potion frees none.
    EXPECT_FALSE(dropIsPossible(potions));
    // dropItem refuses on the same grounds as dropIsPossible, and before it splits the stack: the
    // two potions are still two.
    EXPECT_EQ(dropItem(potions), nullptr);
    EXPECT_EQ(potions->quantity, 2);
    // Dropping a whole sword frees its letter for them.
    EXPECT_TRUE(dropIsPossible(itemOfPackLetter('z')));
}

TEST_F(ItemsPackTest, DropAndReportSaysWhatWasDropped) {
    item *potions = items.pack(POTION, POTION_SPEED, 2);
    item *dropped = dropAndReport(potions);
    ASSERT_NE(dropped, nullptr);
    // The mark goes on the unit that left and not on the one still in the pack, since the two are
    // separate items after the split.
    EXPECT_TRUE(dropped->flags & ITEM_EXPLORE_IGNORES);
    EXPECT_FALSE(potions->flags & ITEM_EXPLORE_IGNORES);
    EXPECT_EQ(archivedText(), "You dropped an indigo potion.");
}

TEST_F(ItemsPackTest, RelabellingSwapsLettersWithTheEntryThatHadIt) {
    item *axe = items.pack(WEAPON, WEAPON_AXE);
    item *mace = items.pack(WEAPON, WEAPON_MACE);
    // The letter is folded to lower case first, so 'B' means 'b'. The mace had it and gets the
    // axe's old 'a' in exchange, which keeps the letters unique.
    EXPECT_TRUE(relabelItemAs(axe, 'B'));
    EXPECT_EQ(axe->packLetter, 'b');
    EXPECT_EQ(mace->packLetter, 'a');
    // archivedText counts back from the newest message, so 2 is the earlier one. The two halves
    // read as one sentence: the first ends in a semicolon and the second starts with a space and a
    // small letter.
    EXPECT_EQ(archivedText(2), "Relabeled a mace <16> as (a);");
    EXPECT_EQ(archivedText(1), " relabeled an axe <15> as (b).");

    EXPECT_TRUE(relabelItemAs(axe, 'x'));
    EXPECT_EQ(archivedText(1), "Relabeled an axe <15> as (x).");
    EXPECT_EQ(mace->packLetter, 'a');

    EXPECT_FALSE(relabelItemAs(axe, 'x'));
    EXPECT_EQ(archivedText(1), "an axe <15> is already labeled (x).");
    // With the mace on 'a' and the axe on 'x', the potions get 'b', the first free letter. Two
    // units also bring out the plural wording.
    items.pack(POTION, POTION_SPEED, 2);
    EXPECT_FALSE(relabelItemAs(itemOfPackLetter('b'), 'b'));
    EXPECT_EQ(archivedText(1), "2 indigo potions are already labeled (b).");

    EXPECT_FALSE(relabelItemAs(axe, '?'));
    EXPECT_EQ(axe->packLetter, 'x');
}

// ---------------------------------------------------------------------------------------------
// The drop and relabel commands, from their keys

class PackCommandsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so level is ready when the room is made.
    // Recording starts last, and the tests below expect recordedKeys() to hold nothing but their
    // own commands.
    PackCommandsTest() {
        level.smallRoom(); // the player at (11, 12)
        tavrin.strength = 12;
        startRecordingKeys();
    }

    playFixture level;
    itemFixture items;
};

TEST_F(PackCommandsTest, DroppingAsksForTheItemAndPutsItDown) {
    item *food = itemFixture::packKnown(FOOD, FOOD_RATION);
    level.script({keyEvent(food->packLetter)});
    EXPECT_TRUE(drop(nullptr));
    EXPECT_EQ(itemAtLoc(11, 12), food);
    EXPECT_TRUE(food->flags & ITEM_EXPLORE_IGNORES);
    EXPECT_EQ(newestMessage(), "You dropped some food.");
    // The command is recorded as its key and the letter chosen, even though drop was called
    // directly and no 'd' was typed.
    EXPECT_EQ(recordedKeys(), (std::string{'d', food->packLetter}));
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    EXPECT_TRUE(screenShowedWhileWaiting("Drop what?"));

    level.script({keyEvent(KEY_ESCAPE)});
    // The food now lies on the floor, so without the mango the pack would be empty and there would
    // be nothing to ask about. Escape then cancels: no turn passes and no key is recorded.
    itemFixture::packKnown(FOOD, FOOD_MANGO);
    EXPECT_FALSE(drop(nullptr));
    EXPECT_EQ(recordedKeys(), (std::string{'d', food->packLetter})) << "nothing more recorded";
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
}

TEST_F(PackCommandsTest, AnEquippedItemIsTakenOffWithoutAWordAndForgottenForSwapping) {
    item *dagger = itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    item *sword = itemFixture::packKnown(WEAPON, WEAPON_SWORD);
    ASSERT_TRUE(equipItem(dagger, true, nullptr));
    ASSERT_TRUE(equip(sword));
    ASSERT_EQ(tavrin.lastUnequipped, dagger);
    // Equipping leaves messages of its own. With the archive emptied here, a blank second entry
    // proves that the drop wrote a single message.
    clearMessageArchive();
    EXPECT_TRUE(drop(sword));
    EXPECT_EQ(tavrin.equippedWeapon, nullptr);
    EXPECT_FALSE(sword->flags & ITEM_EQUIPPED);
    EXPECT_EQ(tavrin.lastEquipped, nullptr);
    EXPECT_EQ(tavrin.lastUnequipped, nullptr);
    EXPECT_EQ(archivedText(2), "") << "no word of taking it off";
    EXPECT_EQ(archivedText(1), "You dropped a +0 sword <14>.");
}

TEST_F(PackCommandsTest, ACursedItemInUseCannotBeDropped) {
    item *ring = itemFixture::packKnown(RING, RING_LIGHT);
    ring->enchantment = -2;
    ring->flags |= ITEM_CURSED;
    // The kind is marked as identified so that the refusal can name the ring of light.
    ringTable[RING_LIGHT].identified = true;
    ASSERT_TRUE(equipItem(ring, true, nullptr));
    EXPECT_FALSE(drop(ring));
    EXPECT_EQ(newestMessage(), "you can't; your ring of light appears to be cursed.");
    EXPECT_EQ(recordedKeys(), "");
    EXPECT_TRUE(itemIsCarried(ring));
}

TEST_F(PackCommandsTest, DroppingOntoAnItemSwapsThem) {
    item *food = itemFixture::packKnown(FOOD, FOOD_RATION);
    item *lying = items.floor(POTION, POTION_SPEED, 11, 12);
    EXPECT_TRUE(drop(food));
    EXPECT_TRUE(itemIsCarried(lying));
    EXPECT_EQ(lying->packLetter, 'a') << "it takes the dropped item's letter";
    EXPECT_EQ(itemAtLoc(11, 12), food);
    // The pick-up is reported before the drop, so its message is the older of the two.
    EXPECT_EQ(archivedText(2), "you now have an indigo potion (a).");
    EXPECT_EQ(archivedText(1), "You dropped some food.");
}

TEST_F(PackCommandsTest, RelabellingAsksForTheNewLetterAndTakesNoTime) {
    item *food = itemFixture::packKnown(FOOD, FOOD_RATION);
    item *dagger = itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    // Two questions take two keys: which item, then which letter. The 'Z' is folded before it is
    // recorded, so the record reads 'R', 'a', 'z'.
    level.script({keyEvent('a'), keyEvent('Z')});
    EXPECT_TRUE(relabel(nullptr));
    EXPECT_EQ(food->packLetter, 'z');
    EXPECT_EQ(newestMessage(), "Relabeled some food as (z).");
    EXPECT_TRUE(screenShowedWhileWaiting("New letter? (a-z)"));
    EXPECT_EQ(recordedKeys(), "Raz");

    EXPECT_TRUE(screenShowedWhileWaiting("Relabel what?"));

    // Onto the letter of another entry: the two exchange letters.
    level.script({keyEvent('b')});
    // The item is given, so only the letter is asked for. The record still names the item, by the
    // letter it had before the change: "Rzb".
    EXPECT_TRUE(relabel(food));
    EXPECT_EQ(food->packLetter, 'b');
    EXPECT_EQ(dagger->packLetter, 'z');
    EXPECT_EQ(archivedText(2), "Relabeled a +0 dagger <12> as (z);");
    EXPECT_EQ(archivedText(1), " relabeled some food as (b).");
    EXPECT_EQ(recordedKeys(), "RazRzb");

    // Anything but a letter, or the letter it has, changes nothing and records nothing.
    for (int32_t key : {(int32_t)'?', (int32_t)KEY_ESCAPE, (int32_t)'b'}) {
        // Each refused key needs a script of its own, since every call asks again. The letter 'b'
        // comes last so that its message is the newest one afterwards.
        level.script({keyEvent(key)});
        EXPECT_FALSE(relabel(food));
        EXPECT_EQ(food->packLetter, 'b');
    }
    EXPECT_EQ(newestMessage(), "some food is already labeled (b).");
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

} // namespace
