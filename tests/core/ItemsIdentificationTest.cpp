// Identification and flavours: this game's flavours, knowledge per kind and item, deduction,
// identification by use, sensed magic and naming a kind.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Utilities.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/PlayFixture.h"

namespace {

// Checks what the game reveals about items and when: shuffled flavours, kinds worked out by
// elimination, identification by use, sensed magic, and player-given names. Two layers of
// knowledge are exercised: flags on a single item, and per-kind table entries that outlive any
// item. The first fixture's tests set those tables directly, call the item functions and read back
// flags, tables and archived messages. The later fixture drives the call command with scripted
// keys and also checks the recorded keystrokes. The tables and the random generator are global, so
// each test depends on its fixture to start from a clean state.
class ItemsIdentificationTest : public ::testing::Test {
protected:
    // Runs after the items member has been constructed, so the depth set here is the one the tests
    // see.
    void SetUp() override {
        resetInterface();
        tavrin.currentDepth = 5;
    }
    itemFixture items;
};

// Copies the fixed-width rows into strings. Comparisons then cover the text only up to its
// terminator, and a saved list survives a later shuffle of the global table.
std::vector<std::string> listOf(const char (*list)[FLAVOR_NAME_SIZE], int count) {
    return std::vector<std::string>(list, list + count);
}

TEST_F(ItemsIdentificationTest, FlavoursAreShuffledInAFixedOrderOfDraws) {
    // Knowledge of three sorts is planted first, so that the checks after the shuffle prove it was
    // wiped and not merely absent from the start.
    potionTable[POTION_SPEED].identified = true;
    ringTable[RING_LIGHT].called = true;
    copyText(ringTable[RING_LIGHT].calledName, "shiny", 30);
    wandTable[WAND_NEGATION].polarityRevealed = true;

    seedRandomGenerator(42);
    randomNumbersGenerated = 0;
    shuffleFlavors();
    // Saved now because the counter is set back to zero for the replay below; the two totals are
    // compared at the end.
    const uint32_t draws = randomNumbersGenerated;
    EXPECT_FALSE(potionTable[POTION_SPEED].identified);
    EXPECT_FALSE(ringTable[RING_LIGHT].called);
    EXPECT_STREQ(ringTable[RING_LIGHT].calledName, "");
    EXPECT_FALSE(wandTable[WAND_NEGATION].polarityRevealed);

    // The same draws, as stated: colours, woods, gems, metals, one swap draw per row; then per
    // title its syllable count and, per syllable, the phoneme and the space roll.
    seedRandomGenerator(42);
    randomNumbersGenerated = 0;
    // Swaps each row with one drawn from the whole list, not from a shrinking remainder. With four
    // rows, every draw is from 0 to 3. The range is part of what is pinned: another shuffle scheme
    // would give other flavours for the same seed. It works on a copy, so the reference tables
    // stay intact.
    auto replay = [](const char(*reference)[FLAVOR_NAME_SIZE], int count) {
        std::vector<std::string> list(reference, reference + count);
        for (int i = 0; i < count; i++) {
            const int r = rand_range(0, count - 1);
            std::swap(list[i], list[r]);
        }
        return list;
    };
    // These four checks must keep this order, since each replay takes its draws from the same
    // running generator. Swapping two of them would make both fail, along with the titles after
    // them.
    EXPECT_EQ(listOf(itemColors, NUMBER_ITEM_COLORS), replay(itemColorsRef, NUMBER_ITEM_COLORS));
    EXPECT_EQ(listOf(itemWoods, NUMBER_ITEM_WOODS), replay(itemWoodsRef, NUMBER_ITEM_WOODS));
    EXPECT_EQ(listOf(itemGems, NUMBER_ITEM_GEMS), replay(itemGemsRef, NUMBER_ITEM_GEMS));
    EXPECT_EQ(listOf(itemMetals, NUMBER_ITEM_METALS), replay(itemMetalsRef, NUMBER_ITEM_METALS));
    for (int t = 0; t < NUMBER_ITEM_TITLES; t++) {
        std::string title;
        const int syllables = rand_range(3, 4);
        for (int j = 0; j < syllables; j++) {
            const int phoneme = rand_range(0, NUMBER_TITLE_PHONEMES - 1);
            // Rolled for the first syllable too, although its result is dropped there. Skipping
            // that roll would shift every later draw. A title of three syllables takes 1 + 3 * 2 =
            // 7 draws, one of four takes 9.
            const bool space = rand_percent(50);
            title += (space && j != 0 ? " " : "") + std::string(titlePhonemes[phoneme]);
        }
        EXPECT_EQ(itemTitles[t], title) << "title " << t;
        EXPECT_NE(itemTitles[t][0], ' ');
    }
    // Equal text alone would not notice an extra draw after the last title; the totals do.
    EXPECT_EQ(draws, randomNumbersGenerated);
}

TEST_F(ItemsIdentificationTest, TheSameSeedGivesTheSameFlavours) {
    seedRandomGenerator(7);
    shuffleFlavors();
    const auto colors = listOf(itemColors, NUMBER_ITEM_COLORS);
    const auto titles = listOf(itemTitles, NUMBER_ITEM_TITLES);
    // Another seed in between overwrites the tables, so the match afterwards must come from
    // shuffling again and not from rows left in place.
    seedRandomGenerator(8);
    shuffleFlavors();
    EXPECT_NE(listOf(itemColors, NUMBER_ITEM_COLORS), colors);
    seedRandomGenerator(7);
    shuffleFlavors();
    EXPECT_EQ(listOf(itemColors, NUMBER_ITEM_COLORS), colors);
    EXPECT_EQ(listOf(itemTitles, NUMBER_ITEM_TITLES), titles);

    // Takes the list by value, so the caller's order is kept. Comparing sorted lists ignores order
    // but still notices a row that was lost or doubled.
    auto sorted = [](std::vector<std::string> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(sorted(colors), sorted(listOf(itemColorsRef, NUMBER_ITEM_COLORS)))
        << "a permutation of the reference colours";
    EXPECT_EQ(sorted(listOf(itemGems, NUMBER_ITEM_GEMS)),
              sorted(listOf(itemGemsRef, NUMBER_ITEM_GEMS)));
}

// Identifies the kinds of a table by their items, as play would.
void identifyKinds(uint16_t category, std::initializer_list<int16_t> kinds) {
    for (int16_t kind : kinds) {
        // The item is only a means to reach its kind: what is learned stays in the kind table
        // after the item is deleted.
        item *theItem = itemFixture::make(category, kind);
        identifyItemKind(theItem);
        deleteItem(theItem);
    }
}

// Potion kinds 0 to 7 are good and 8 to 15 bad. With every bad kind known and 0 to 5 identified, 6
// and 7 are both still possible, so neither is deduced. Identifying 6 leaves 7 as the only answer.
TEST_F(ItemsIdentificationTest, TheLastGoodPotionIsDeducedOnceTheBadOnesAreAccountedFor) {
    identifyKinds(POTION, {8, 9, 10, 11, 12, 13, 14, 15});
    identifyKinds(POTION, {0, 1, 2, 3, 4, 5});
    EXPECT_FALSE(potionTable[6].identified);
    EXPECT_FALSE(potionTable[7].identified);
    identifyKinds(POTION, {6});
    EXPECT_TRUE(potionTable[7].identified) << "the one good kind left";
}

TEST_F(ItemsIdentificationTest, ASensedLastKindIsDeduced) {
    // Kind 15 is known to be bad but not which bad kind it is. After 8 to 13 it could still be 14
    // or 15; once 14 is identified only 15 fits. No good kind is identified here, so the good side
    // plays no part in this deduction.
    potionTable[15].polarityRevealed = true;
    identifyKinds(POTION, {8, 9, 10, 11, 12, 13});
    EXPECT_FALSE(potionTable[15].identified) << "two bad kinds are left";
    identifyKinds(POTION, {14});
    EXPECT_TRUE(potionTable[15].identified);
}

TEST_F(ItemsIdentificationTest, AnUnaccountedBadKindKeepsTheLastGoodOneHidden) {
    // Leaves 14 and 15 unknown on the bad side. Although 7 becomes the only unknown good kind, an
    // unknown potion might still be one of those two, so 7 has to stay hidden.
    identifyKinds(POTION, {8, 9, 10, 11, 12, 13});
    identifyKinds(POTION, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(potionTable[7].identified);
    EXPECT_FALSE(potionTable[14].identified);

    // A sensed last kind is deduced whatever the other side.
    potionTable[7].polarityRevealed = true;
    // Kind 8 is already identified. The call is here to run the deduction again, because setting
    // the table field directly triggers nothing by itself.
    identifyKinds(POTION, {8});
    EXPECT_TRUE(potionTable[7].identified);
}

TEST_F(ItemsIdentificationTest, RingsHaveNoBadKindsSoTheLastRingIsDeducedAtOnce) {
    // Kinds 6 and 7 remain after this, so nothing can be deduced yet. There is no bad side to rule
    // out first, unlike with potions.
    identifyKinds(RING, {0, 1, 2, 3, 4, 5});
    EXPECT_FALSE(ringTable[6].identified);
    identifyKinds(RING, {6});
    EXPECT_TRUE(ringTable[7].identified);
}

TEST_F(ItemsIdentificationTest, KindIdentificationOfRingsAndWands) {
    item *badRing = itemFixture::make(RING, RING_STEALTH);
    badRing->enchantment = -2;
    item *goodRing = itemFixture::make(RING, RING_LIGHT);
    goodRing->enchantment = 2;
    item *fixedWand = itemFixture::make(WAND, WAND_EMPOWERMENT);
    item *wand = itemFixture::make(WAND, WAND_SLOWNESS);
    // The wand check below rests on this: with equal bounds, knowing the kind also gives the
    // charges. It is an assertion that ends the test, since a table with a real range would make
    // the later expectation meaningless.
    ASSERT_EQ(wandTable[WAND_EMPOWERMENT].range.low, wandTable[WAND_EMPOWERMENT].range.high);
    for (item *theItem : {badRing, goodRing, fixedWand, wand}) {
        // Set on each item beforehand so that its absence afterwards shows the call cleared it.
        theItem->flags |= ITEM_KIND_ID_ON_PICKUP;
        identifyItemKind(theItem);
        EXPECT_FALSE(theItem->flags & ITEM_KIND_ID_ON_PICKUP);
    }
    EXPECT_TRUE(badRing->flags & ITEM_IDENTIFIED) << "a bad ring holds no more secrets";
    EXPECT_FALSE(goodRing->flags & ITEM_IDENTIFIED) << "a good one still hides its bonus";
    EXPECT_TRUE(ringTable[RING_LIGHT].identified);
    EXPECT_TRUE(fixedWand->flags & ITEM_IDENTIFIED) << "its charges were never in doubt";
    EXPECT_FALSE(wand->flags & ITEM_IDENTIFIED);
    EXPECT_TRUE(wandTable[WAND_SLOWNESS].identified);
    for (item *theItem : {badRing, goodRing, fixedWand, wand}) {
        deleteItem(theItem);
    }

    // Gold has no kind to identify. The flag that the call cleared on rings and wands must survive
    // here, which shows that the function left the item alone.
    item *gold = itemFixture::make(GOLD, 0);
    gold->flags |= ITEM_KIND_ID_ON_PICKUP;
    identifyItemKind(gold);
    EXPECT_TRUE(gold->flags & ITEM_KIND_ID_ON_PICKUP) << "no kind table, nothing done";
    deleteItem(gold);
}

TEST_F(ItemsIdentificationTest, IdentifyRevealsEverything) {
    item *axe = itemFixture::make(WEAPON, WEAPON_AXE);
    axe->flags |= ITEM_RUNIC | ITEM_IDENTIFIABLE;
    identify(axe);
    // Masks four bits and compares them together: three must be set and ITEM_IDENTIFIABLE must be
    // gone, as nothing remains to be learned. Other flags the item may carry are ignored.
    EXPECT_EQ(axe->flags &
                  (ITEM_IDENTIFIED | ITEM_RUNIC_SEEN | ITEM_RUNIC_KNOWN | ITEM_IDENTIFIABLE),
              (uint32_t)(ITEM_IDENTIFIED | ITEM_RUNIC_SEEN | ITEM_RUNIC_KNOWN));
    // A staff without a runic must not gain the runic flags, while its kind is identified along
    // with the item.
    item *staff = itemFixture::make(STAFF, STAFF_HASTE);
    identify(staff);
    EXPECT_FALSE(staff->flags & ITEM_RUNIC_KNOWN);
    EXPECT_TRUE(staffTable[STAFF_HASTE].identified);
    deleteItem(axe);
    deleteItem(staff);
}

TEST_F(ItemsIdentificationTest, UseRevealsTheKindAndSaysSo) {
    // A stack of three shows that the message speaks of a single potion whatever the quantity, and
    // the quantity check below that naming it so leaves the stack unchanged.
    item *potions = itemFixture::make(POTION, POTION_SPEED, 3);
    autoIdentify(potions);
    EXPECT_TRUE(potionTable[POTION_SPEED].identified);
    EXPECT_EQ(archivedText(), "(It must have been a potion of speed.)") << "named as one";
    EXPECT_EQ(potions->quantity, 3);

    item *wand = itemFixture::make(WAND, WAND_SLOWNESS);
    autoIdentify(wand);
    EXPECT_EQ(archivedText(), "(It must be a wand of slowness.)");
    // The kind is known by now, so the archived line's count must stay at 1 rather than show the
    // message logged again.
    autoIdentify(wand);
    EXPECT_EQ(getArchivedMessage(1)->count, 1) << "a known kind says nothing";

    item *axe = itemFixture::make(WEAPON, WEAPON_AXE);
    axe->flags |= ITEM_RUNIC;
    // This value selects which runic the weapon bears, and so the "of speed" in the message. The
    // axe itself is not identified here; only its runic is revealed.
    axe->auxValue = WEAPON_RUNIC_SPEED;
    autoIdentify(axe);
    EXPECT_TRUE(axe->flags & ITEM_RUNIC_KNOWN);
    EXPECT_TRUE(axe->flags & ITEM_RUNIC_SEEN);
    EXPECT_EQ(archivedText(), "(Your axe must be an axe of speed <15>.)");
    for (item *theItem : {potions, wand, axe}) {
        deleteItem(theItem);
    }
}

TEST_F(ItemsIdentificationTest, WhatIsLeftToLearn) {
    scrollTable[SCROLL_IDENTIFY].identified = true;
    ringTable[RING_LIGHT].identified = true;
    // Rows differ by where the secret lies. A scroll has nothing left once its kind is known. A
    // ring needs both its kind and the item identified, so either one alone leaves it
    // identifiable. A runic keeps an identified weapon identifiable until ITEM_RUNIC_KNOWN is set.
    const struct {
        const char *label;
        uint16_t category;
        int16_t kind;
        uint32_t flags;
        bool stillIdentifiable;
    } cases[] = {
        {"a scroll of a known kind", SCROLL, SCROLL_IDENTIFY, 0, false},
        {"a scroll of an unknown kind", SCROLL, SCROLL_SANCTUARY, 0, true},
        {"an identified ring of a known kind", RING, RING_LIGHT, ITEM_IDENTIFIED, false},
        {"a ring of a known kind", RING, RING_LIGHT, 0, true},
        {"an identified ring of an unknown kind", RING, RING_STEALTH, ITEM_IDENTIFIED, true},
        {"an identified weapon", WEAPON, WEAPON_AXE, ITEM_IDENTIFIED, false},
        {"an identified weapon of a hidden runic", WEAPON, WEAPON_AXE, ITEM_IDENTIFIED | ITEM_RUNIC,
         true},
        {"an identified weapon of a known runic", WEAPON, WEAPON_AXE,
         ITEM_IDENTIFIED | ITEM_RUNIC | ITEM_RUNIC_KNOWN, false},
        {"an unidentified armor", ARMOR, ARMOR_LEATHER, 0, true},
        {"food", FOOD, FOOD_MANGO, 0, false},
        {"a charm", CHARM, CHARM_HASTE, 0, false},
        {"gold", GOLD, 0, 0, false},
        {"a key", KEY, KEY_DOOR, 0, false},
    };
    for (const auto &c : cases) {
        item *theItem = itemFixture::make(c.category, c.kind);
        // The flag starts out set in every row, so a false result means that the update removed it
        // and a true one that it was kept.
        theItem->flags |= c.flags | ITEM_IDENTIFIABLE;
        updateIdentifiableItem(theItem);
        EXPECT_EQ((theItem->flags & ITEM_IDENTIFIABLE) != 0, c.stillIdentifiable) << c.label;
        deleteItem(theItem);
    }

    // One item in the pack and one on the floor, because the update of all items has to reach both
    // places. Neither is deleted by the test, unlike the loose items from make.
    item *carried = items.pack(FOOD, FOOD_MANGO);
    item *lying = items.floor(GOLD, 0, 3, 3);
    carried->flags |= ITEM_IDENTIFIABLE;
    lying->flags |= ITEM_IDENTIFIABLE;
    updateIdentifiableItems();
    EXPECT_FALSE(carried->flags & ITEM_IDENTIFIABLE);
    EXPECT_FALSE(lying->flags & ITEM_IDENTIFIABLE);
}

TEST_F(ItemsIdentificationTest, MagicPolarityOfItems) {
    // The expected polarity is 1 for good, -1 for bad and 0 for neither. The curse decides for
    // armor with no enchantment. A healing staff is bad because it helps its target. A wand's kind
    // counts only while it has charges: teleportation gives 1 with 3 charges and 0 with none.
    const struct {
        const char *label;
        uint16_t category;
        int16_t kind;
        int16_t enchantment;
        int16_t charges;
        uint32_t flags;
        int16_t polarity;
    } cases[] = {
        {"enchanted weapon", WEAPON, WEAPON_AXE, 2, 0, 0, 1},
        {"plain weapon", WEAPON, WEAPON_AXE, 0, 0, 0, 0},
        {"cursed plain armor", ARMOR, ARMOR_LEATHER, 0, 0, ITEM_CURSED, -1},
        {"weak ring", RING, RING_LIGHT, -1, 0, 0, -1},
        {"good potion", POTION, POTION_LIFE, 0, 0, 0, 1},
        {"bad potion", POTION, POTION_INCINERATION, 0, 0, 0, -1},
        {"bad scroll", SCROLL, SCROLL_SUMMON_MONSTERS, 0, 0, 0, -1},
        {"staff that helps its target", STAFF, STAFF_HEALING, 0, 2, 0, -1},
        {"charged wand", WAND, WAND_TELEPORTATION, 0, 3, 0, 1},
        {"empty wand", WAND, WAND_TELEPORTATION, 0, 0, 0, 0},
        {"charm", CHARM, CHARM_HEALTH, 1, 0, 0, 1},
        {"amulet", AMULET, 0, 0, 0, 0, 1},
        {"food", FOOD, FOOD_RATION, 0, 0, 0, 0},
        {"gold", GOLD, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        item *theItem = itemFixture::make(c.category, c.kind);
        // Enchantment and charges are overwritten from the row, so the result does not depend on
        // what the item was made with.
        theItem->enchantment = c.enchantment;
        theItem->charges = c.charges;
        theItem->flags |= c.flags;
        EXPECT_EQ(itemMagicPolarity(theItem), c.polarity) << c.label;
        deleteItem(theItem);
    }
}

TEST_F(ItemsIdentificationTest, SensingMagicRevealsPolarityAndIdentifiesPlainGear) {
    item *potion = itemFixture::make(POTION, POTION_DARKNESS);
    // Sensing tells whether the kind is good or bad, not which kind it is: the table gains the
    // polarity but stays unidentified.
    detectMagicOnItem(potion);
    EXPECT_TRUE(potion->flags & ITEM_MAGIC_DETECTED);
    EXPECT_TRUE(potionTable[POTION_DARKNESS].polarityRevealed);
    EXPECT_FALSE(potionTable[POTION_DARKNESS].identified);

    item *plain = itemFixture::make(WEAPON, WEAPON_SWORD);
    detectMagicOnItem(plain);
    EXPECT_TRUE(plain->flags & ITEM_IDENTIFIED) << "nothing to hide";
    // An enchantment of 1 is enough to keep the armor unidentified, since sensing does not give
    // the amount.
    item *enchanted = itemFixture::make(ARMOR, ARMOR_PLATE);
    enchanted->enchantment = 1;
    detectMagicOnItem(enchanted);
    EXPECT_FALSE(enchanted->flags & ITEM_IDENTIFIED);
    // No enchantment is set here, so it is the runic flag that keeps this sword from being
    // identified like the plain one above.
    item *runic = itemFixture::make(WEAPON, WEAPON_SWORD);
    runic->flags |= ITEM_RUNIC;
    detectMagicOnItem(runic);
    EXPECT_FALSE(runic->flags & ITEM_IDENTIFIED);
    for (item *theItem : {potion, plain, enchanted, runic}) {
        deleteItem(theItem);
    }
}

TEST_F(ItemsIdentificationTest, DiscoveryMarks) {
    // The kinds are ordered with the good ones first, so one index splits each table: potions turn
    // bad at 8 and scrolls at 12. Adding or moving a kind shifts these limits, and the numbers
    // here must follow.
    for (int16_t kind = 0; kind < NUMBER_POTION_KINDS; kind++) {
        EXPECT_EQ(magicCharDiscoverySuffix(POTION, kind), kind >= 8 ? -1 : 1) << kind;
    }
    for (int16_t kind = 0; kind < NUMBER_SCROLL_KINDS; kind++) {
        EXPECT_EQ(magicCharDiscoverySuffix(SCROLL, kind), kind >= 12 ? -1 : 1) << kind;
    }
    for (int16_t kind = 0; kind < NUMBER_STAFF_KINDS; kind++) {
        EXPECT_EQ(magicCharDiscoverySuffix(STAFF, kind), kind >= STAFF_HEALING ? -1 : 1) << kind;
    }
    for (int16_t kind = 0; kind < NUMBER_WAND_KINDS; kind++) {
        EXPECT_EQ(magicCharDiscoverySuffix(WAND, kind), kind >= WAND_PLENTY ? -1 : 1) << kind;
    }
    EXPECT_EQ(magicCharDiscoverySuffix(CHARM, CHARM_NEGATION), 1);
    // A ring's kind gives no mark either way, because whether a ring is good depends on its own
    // enchantment: the polarity test above has a ring of light at -1.
    EXPECT_EQ(magicCharDiscoverySuffix(RING, RING_LIGHT), 0);
    EXPECT_EQ(magicCharDiscoverySuffix(FOOD, FOOD_MANGO), 0);

    const struct {
        uint16_t category;
        bool marked;
        bool callable;
    } cases[] = {
        {FOOD, false, false}, {WEAPON, true, true}, {ARMOR, true, true},    {POTION, true, true},
        {SCROLL, true, true}, {STAFF, true, true},  {WAND, true, true},     {RING, true, true},
        {CHARM, true, true},  {GOLD, false, false}, {AMULET, false, false}, {GEM, false, false},
        {KEY, false, false},
    };
    for (const auto &c : cases) {
        item *theItem = itemFixture::make(c.category, 0);
        // Must come before the flag is set: even a category that can be marked shows nothing until
        // its magic has been detected.
        EXPECT_FALSE(displayMagicCharForItem(theItem));
        theItem->flags |= ITEM_MAGIC_DETECTED;
        EXPECT_EQ(displayMagicCharForItem(theItem), c.marked) << c.category;
        EXPECT_EQ(itemCanBeCalled(theItem), c.callable) << c.category;
        deleteItem(theItem);
    }
}

TEST_F(ItemsIdentificationTest, WhatTheCallCommandDoes) {
    staffTable[STAFF_HASTE].identified = true;
    potionTable[POTION_SPEED].identified = true;
    // Potions of an unknown kind go straight to naming the kind, while staffs ask first, because
    // an inscription on the single staff is also possible. An identified item skips the question
    // even if its kind's table entry is not set: the ring is then inscribed, and the potion counts
    // as already known.
    const struct {
        const char *label;
        uint16_t category;
        int16_t kind;
        uint32_t flags;
        callAction action;
    } cases[] = {
        {"food", FOOD, FOOD_MANGO, 0, CALL_ALREADY_KNOWN},
        {"gold", GOLD, 0, 0, CALL_ALREADY_KNOWN},
        {"a weapon", WEAPON, WEAPON_AXE, 0, CALL_INSCRIBE},
        {"a charm", CHARM, CHARM_HASTE, 0, CALL_INSCRIBE},
        {"an identified ring", RING, RING_LIGHT, ITEM_IDENTIFIED, CALL_INSCRIBE},
        {"an identified potion", POTION, POTION_TELEPATHY, ITEM_IDENTIFIED, CALL_ALREADY_KNOWN},
        {"a staff of a known kind", STAFF, STAFF_HASTE, 0, CALL_INSCRIBE},
        {"a staff of an unknown kind", STAFF, STAFF_LIGHTNING, 0, CALL_ASK},
        {"a potion of an unknown kind", POTION, POTION_TELEPATHY, 0, CALL_NAME_KIND},
        {"a potion of a known kind", POTION, POTION_SPEED, 0, CALL_ALREADY_KNOWN},
    };
    for (const auto &c : cases) {
        item *theItem = itemFixture::make(c.category, c.kind);
        theItem->flags |= c.flags;
        EXPECT_EQ(callActionForItem(theItem), c.action) << c.label;
        deleteItem(theItem);
    }
}

TEST_F(ItemsIdentificationTest, CallingAKindNamesItAndAnEmptyNameForgetsIt) {
    item *potion = itemFixture::make(POTION, POTION_TELEPATHY);
    callItemKind(potion, "fizzy");
    EXPECT_TRUE(potionTable[POTION_TELEPATHY].called);
    EXPECT_STREQ(potionTable[POTION_TELEPATHY].calledName, "fizzy");
    EXPECT_EQ(archivedText(), "a potion called fizzy");

    // An empty name is a request to forget, not a name of no length: both the flag and the stored
    // text must be cleared, and the description falls back to the potion's colour.
    callItemKind(potion, "");
    EXPECT_FALSE(potionTable[POTION_TELEPATHY].called);
    EXPECT_STREQ(potionTable[POTION_TELEPATHY].calledName, "");
    EXPECT_EQ(archivedText(), "a yellow potion");

    potionTable[POTION_TELEPATHY].identified = true;
    // Once the kind is identified a new name is refused. The name was cleared just before, so the
    // flag would turn true if this call still stored it.
    callItemKind(potion, "fizzy");
    EXPECT_FALSE(potionTable[POTION_TELEPATHY].called);
    EXPECT_EQ(archivedText(), "you already know what that is.");
    deleteItem(potion);
}

// ---------------------------------------------------------------------------------------------
// The call command, from its keys

class CallCommandTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the room is laid out on a ready level, and
    // recording starts before any test issues a command.
    CallCommandTest() {
        level.smallRoom();
        startRecordingKeys();
    }

    // The keys of a typed line and its return.
    static std::vector<inputEvent> typed(const std::string &text) {
        // The return is always added, so an empty text gives a single key event, which is how the
        // tests enter an empty name.
        std::vector<inputEvent> events;
        for (char c : text) {
            events.push_back(keyEvent(c));
        }
        events.push_back(keyEvent(KEY_RETURN));
        return events;
    }
    // Takes the first list by value and appends to that copy, joining the prompt's answer and the
    // typed line into the one list that the script call takes.
    static std::vector<inputEvent> then(std::vector<inputEvent> first,
                                        const std::vector<inputEvent> &rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    }

    // Declared before the items, so it is constructed first and destroyed last; the items exist
    // only while the level does.
    playFixture level;
    itemFixture items;
};

TEST_F(CallCommandTest, AnUnknownPotionsKindIsNamedAndTheNameShows) {
    item *potion = items.pack(POTION, POTION_SPEED);
    // The keys have to be queued before the command runs, since the command reads them while it
    // waits. With no item passed, the first key must pick one by its pack letter.
    level.script(then({keyEvent(potion->packLetter)}, typed("quick")));
    call(nullptr);
    EXPECT_TRUE(potionTable[POTION_SPEED].called);
    EXPECT_STREQ(potionTable[POTION_SPEED].calledName, "quick");
    EXPECT_EQ(newestMessage(), "a potion called quick");
    // The recording reads as c for the command, a for the pack letter, then the name and its
    // return.
    EXPECT_EQ(recordedKeys(), "caquick\n");
    EXPECT_TRUE(screenShowedWhileWaiting("Call what?"));
    EXPECT_TRUE(screenShowedWhileWaiting("Call them: \""));
    // Naming a kind costs no turn.
    EXPECT_EQ(tavrin.playerTurnCount, 0u);

    // An empty name forgets it; an escape leaves it and records nothing.
    level.script(typed(""));
    call(potion);
    EXPECT_FALSE(potionTable[POTION_SPEED].called);
    EXPECT_STREQ(potionTable[POTION_SPEED].calledName, "");
    // The typed x is dropped by the escape. The recording grows across the whole test, so its
    // ending in "ca\n" comes from the empty name alone. That part holds the pack letter although
    // the item was passed in and no letter was pressed.
    level.script({keyEvent('x'), keyEvent(KEY_ESCAPE)});
    call(potion);
    EXPECT_FALSE(potionTable[POTION_SPEED].called);
    EXPECT_EQ(recordedKeys(), "caquick\nca\n");
}

TEST_F(CallCommandTest, AnUnknownStaffAsksWhetherTheItemOrItsKindIsMeant) {
    item *staff = items.pack(STAFF, STAFF_HASTE);
    // The y chooses this one staff, so the text becomes its inscription and the kind's table entry
    // stays untouched. The n further down sends the text to the kind instead.
    level.script(then({keyEvent('y')}, typed("spare")));
    call(staff);
    EXPECT_STREQ(staff->inscription, "spare");
    EXPECT_FALSE(staffTable[STAFF_HASTE].called);
    EXPECT_TRUE(screenShowedWhileWaiting("Inscribe this particular"));
    level.script(then({keyEvent('n')}, typed("fast")));
    call(staff);
    EXPECT_STREQ(staffTable[STAFF_HASTE].calledName, "fast");
    // The answer to the question is recorded between the pack letter and the text: c, a, y, then
    // "spare". A replay needs it to reach the same prompt.
    EXPECT_EQ(recordedKeys(), "cayspare\ncanfast\n");
}

TEST_F(CallCommandTest, KnownThingsAreInscribedOrAlreadyKnown) {
    item *food = items.pack(FOOD, FOOD_RATION);
    // No keys are scripted for the food or the potion: the command must answer at once without
    // asking for a name.
    call(food);
    EXPECT_EQ(newestMessage(), "you already know what that is.");
    potionTable[POTION_LIFE].identified = true;
    call(items.pack(POTION, POTION_LIFE));
    EXPECT_EQ(newestMessage(), "you already know what that is.");
    item *axe = items.pack(WEAPON, WEAPON_AXE);
    level.script(typed("mine"));
    call(axe);
    EXPECT_STREQ(axe->inscription, "mine");
    EXPECT_EQ(newestMessage(), "it's an axe <15> \"mine\".");
    // Only the axe's command appears, so the two refused calls recorded nothing. The letter is
    // read from the item because the axe is not the first thing in the pack.
    EXPECT_EQ(recordedKeys(), std::string("c") + axe->packLetter + "mine\n");
}

TEST_F(CallCommandTest, OnlyWhatCanStillBeNamedIsOfferedAndTheTrueFlagsComeBack) {
    potionTable[POTION_LIFE].identified = true;
    item *known = items.pack(POTION, POTION_LIFE);
    // Both items start with the flag opposite to what the prompt should offer: the known potion
    // has it, and the axe loses it through the plain assignment below. The choice therefore cannot
    // rest on the flags as found, and afterwards both must again reflect what is left to learn.
    known->flags |= ITEM_IDENTIFIABLE;
    item *axe = items.pack(WEAPON, WEAPON_AXE);
    axe->flags = ITEM_IDENTIFIED;
    // The known potion's letter does nothing; the axe is offered for its inscription.
    level.script(then({keyEvent(known->packLetter), keyEvent(axe->packLetter)}, typed("x")));
    call(nullptr);
    EXPECT_STREQ(axe->inscription, "x");
    EXPECT_FALSE(axe->flags & ITEM_IDENTIFIABLE) << "nothing is left to learn about it";
    EXPECT_FALSE(known->flags & ITEM_IDENTIFIABLE);
}

} // namespace
