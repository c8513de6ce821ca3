// Item names: the rules per category, articles, details, colour escapes and inscriptions.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "IO.h"
#include "Items.h"
#include "PowerTables.h"
#include "Utilities.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"
#include "support/PlayFixture.h"

namespace {

// Shared state for the naming tests. The items member is built before SetUp runs, so the interface
// reset and the depth below are the last things done before each test body.
class ItemsNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        // The key test depends on this depth: a key from depth 3 must say so, while one from depth
        // 5 must not.
        tavrin.currentDepth = 5;
    }
    itemFixture items;
};

// Runs itemName into a buffer of ITEM_NAME_SIZE and hands back a copy, so cases can compare whole
// strings. Leaving baseColor null gives plain text; passing a colour puts colour escapes into the
// name.
std::string nameOf(const item *theItem, bool details, bool article,
                   const color *baseColor = nullptr) {
    char name[ITEM_NAME_SIZE];
    itemName(theItem, name, details, article, baseColor);
    return name;
}

// Builds the bytes a message carries for a colour, so expected strings can be joined together from
// pieces. The array starts zeroed and has one byte more than the escape, which keeps it terminated
// when it becomes a std::string.
std::string escapeOf(const color &c) {
    char escape[COLOR_ESCAPE_LENGTH + 1] = "";
    encodeMessageColor(escape, 0, &c);
    return escape;
}

// One row of a naming table: what to make, how to alter it, which form of the name to ask for, and
// the exact text expected. Rows that write {} for setUp test the item just as itemFixture::make
// returns it.
struct nameCase {
    const char *label;
    uint16_t category;
    int16_t kind;
    int16_t quantity;
    std::function<void(item *)> setUp; // may be empty
    bool details;
    bool article;
    std::string expected;
};

// Makes a fresh item for each row, so no flag or enchantment carries over to the next one. The
// check is an EXPECT, so a wrong name is reported under its label, the item is still deleted and
// the remaining rows still run.
void run(const std::vector<nameCase> &cases) {
    for (const nameCase &c : cases) {
        item *theItem = itemFixture::make(c.category, c.kind, c.quantity);
        // Calling an empty std::function would throw, so rows without a setUp must skip this step.
        if (c.setUp) {
            c.setUp(theItem);
        }
        EXPECT_EQ(nameOf(theItem, c.details, c.article), c.expected) << c.label;
        deleteItem(theItem);
    }
}

// Builds a setUp that adds flags to those the item already has. The value is captured by copy
// because run calls the lambda after this function has returned.
auto flags(uint32_t f) {
    return [f](item *theItem) { theItem->flags |= f; };
}

// A single ration is "some food", but two need a counting noun, "2 rations of food". Armor has no
// article even when one is asked for, and the amulet takes "the" in place of "a".
TEST_F(ItemsNamesTest, FoodArmorAndTheAmulet) {
    run({
        {"one ration", FOOD, FOOD_RATION, 1, {}, true, true, "some food"},
        {"one ration, no article", FOOD, FOOD_RATION, 1, {}, true, false, "food"},
        {"two rations", FOOD, FOOD_RATION, 2, {}, true, true, "2 rations of food"},
        {"one mango", FOOD, FOOD_MANGO, 1, {}, true, true, "a mango"},
        {"three mangos", FOOD, FOOD_MANGO, 3, {}, false, true, "3 mangos"},
        {"armor never takes an article", ARMOR, ARMOR_LEATHER, 1, {}, false, true, "leather armor"},
        {"unidentified armor shows its strength",
         ARMOR,
         ARMOR_SCALE_MAIL,
         1,
         {},
         true,
         true,
         "scale mail <12>"},
        {"identified armor", ARMOR, ARMOR_LEATHER, 1,
         [](item *a) {
             // Identifying armor adds two things to the name: the signed enchantment and the armor
             // value in square brackets. The value includes the enchantment: leather shows [3] at
             // +0, so +2 gives [5]. The strength in angle brackets stays at 10.
             a->flags |= ITEM_IDENTIFIED;
             a->enchantment = 2;
         },
         true, true, "+2 leather armor [5]<10>"},
        {"cursed armor", ARMOR, ARMOR_PLATE, 1,
         [](item *a) {
             a->flags |= ITEM_IDENTIFIED;
             a->enchantment = -3;
         },
         true, true, "-3 plate armor [8]<19>"},
        {"armor of a known runic", ARMOR, ARMOR_LEATHER, 1,
         [](item *a) {
             // auxValue says which runic the armor bears, but its name is printed only because
             // ITEM_RUNIC_KNOWN is set as well.
             a->flags |= ITEM_IDENTIFIED | ITEM_RUNIC | ITEM_RUNIC_KNOWN;
             a->auxValue = ARMOR_RUNIC_REFLECTION;
         },
         true, true, "+0 leather armor of reflection [3]<10>"},
        {"armor of a seen runic", ARMOR, ARMOR_LEATHER, 1,
         [](item *a) {
             // Seen but not known: the name admits that there is a runic without saying which,
             // although auxValue already holds it. The armor is not identified, so the enchantment
             // and armor value stay hidden too. The next row drops ITEM_RUNIC_SEEN, and then
             // nothing hints at the runic.
             a->flags |= ITEM_RUNIC | ITEM_RUNIC_SEEN;
             a->auxValue = ARMOR_RUNIC_REFLECTION;
         },
         true, true, "leather armor <10> (unknown runic)"},
        {"armor of an unsuspected runic", ARMOR, ARMOR_LEATHER, 1, flags(ITEM_RUNIC), true, true,
         "leather armor <10>"},
        {"the amulet", AMULET, 0, 1, {}, true, true, "the Amulet of Ildrim"},
        {"the amulet, no article", AMULET, 0, 1, {}, true, false, "Amulet of Ildrim"},
        {"gold", GOLD, 0, 50, {}, true, true, "50 gold pieces"},
        {"one piece of gold", GOLD, 0, 1, {}, true, true, "a gold piece"},
        {"a lumenstone", GEM, 0, 1, [](item *g) { g->depthOfOrigin = 27; }, true, true,
         "a lumenstone from depth 27"},
    });
}

TEST_F(ItemsNamesTest, WeaponsShowWhatIsKnownOfThem) {
    // Returns a setUp for an identified weapon. Its parameters are gone by the time run calls the
    // inner lambda, hence the capture by copy. Passing ITEM_RUNIC as the extra flag shows that
    // identification alone reveals that a runic exists, but not which one.
    auto identified = [](int16_t enchantment, uint32_t more = 0) {
        return [=](item *w) {
            w->flags |= ITEM_IDENTIFIED | more;
            w->enchantment = enchantment;
        };
    };
    run({
        {"unidentified", WEAPON, WEAPON_BROADSWORD, 1, {}, true, true, "a broadsword <19>"},
        {"no details", WEAPON, WEAPON_BROADSWORD, 1, {}, false, true, "a broadsword"},
        {"identified", WEAPON, WEAPON_BROADSWORD, 1, identified(3), true, true,
         "a +3 broadsword <19>"},
        {"identified and bad", WEAPON, WEAPON_AXE, 1, identified(-2), true, true, "a -2 axe <15>"},
        {"a runic not yet known", WEAPON, WEAPON_AXE, 1, identified(1, ITEM_RUNIC), true, true,
         "a +1 axe (unknown runic) <15>"},
        {"a runic known", WEAPON, WEAPON_AXE, 1,
         [](item *w) {
             w->flags |= ITEM_IDENTIFIED | ITEM_RUNIC | ITEM_RUNIC_KNOWN;
             w->enchantment = 2;
             w->auxValue = WEAPON_RUNIC_SPEED;
         },
         true, true, "a +2 axe of speed <15>"},
        {"a slaying runic names its class", WEAPON, WEAPON_SWORD, 1,
         [](item *w) {
             // Without ITEM_IDENTIFIED the enchantment is left out, even though the runic is
             // known. Slaying also needs runicClass to complete its name: class 3 reads as
             // "goblin".
             w->flags |= ITEM_RUNIC | ITEM_RUNIC_KNOWN;
             w->auxValue = WEAPON_RUNIC_SLAYING;
             w->runicClass = 3;
         },
         true, true, "a sword of goblin slaying <14>"},
        {"darts", WEAPON, WEAPON_DART, 5, {}, true, true, "5 darts <10>"},
        {"an inscription", WEAPON, WEAPON_AXE, 1,
         [](item *w) { copyText(w->inscription, "mine", ITEM_INSCRIPTION_SIZE); }, true, true,
         "an axe <15> \"mine\""},
        {"no inscription without details", WEAPON, WEAPON_AXE, 1,
         [](item *w) { copyText(w->inscription, "mine", ITEM_INSCRIPTION_SIZE); }, false, true,
         "an axe"},
    });
}

// Two kinds of knowledge meet here. The tables hold what is known of a whole kind and decide
// between its flavour, the player's own name for it and its real name. The flags on an item decide
// whether its charges or enchantment are shown.
TEST_F(ItemsNamesTest, FlavouredKindsAreNamedByWhatThePlayerKnows) {
    // The table entries must be set before run, since each name is built from them when itemName
    // is called.
    potionTable[POTION_SPEED].identified = true;
    scrollTable[SCROLL_TELEPORTATION].identified = true;
    wandTable[WAND_SLOWNESS].identified = true;
    staffTable[STAFF_FIREBOLT].identified = true;
    ringTable[RING_STEALTH].identified = true;
    potionTable[POTION_DARKNESS].called = true;
    copyText(potionTable[POTION_DARKNESS].calledName, "murky", 30);
    run({
        {"an unknown potion", POTION, POTION_TELEPATHY, 1, {}, true, true, "a yellow potion"},
        {"unknown potions", POTION, POTION_TELEPATHY, 2, {}, true, true, "2 yellow potions"},
        {"a known potion", POTION, POTION_SPEED, 1, {}, true, true, "a potion of speed"},
        {"a called potion", POTION, POTION_DARKNESS, 1, {}, true, true, "a potion called murky"},
        {"an unknown scroll",
         SCROLL,
         SCROLL_IDENTIFY,
         1,
         {},
         true,
         true,
         "a scroll entitled \"snarg\""},
        {"known scrolls",
         SCROLL,
         SCROLL_TELEPORTATION,
         3,
         {},
         true,
         true,
         "3 scrolls of teleportation"},
        {"an unknown staff", STAFF, STAFF_LIGHTNING, 1, {}, true, true, "a teak staff"},
        {"a staff whose maximum is known", STAFF, STAFF_LIGHTNING, 1,
         [](item *s) {
             // For a staff this flag reveals only the maximum, which is the enchantment. The 2
             // charges left stay hidden behind a question mark, giving [?/3].
             s->flags |= ITEM_MAX_CHARGES_KNOWN;
             s->charges = 2;
             s->enchantment = 3;
         },
         true, true, "a teak staff [?/3]"},
        {"an identified staff", STAFF, STAFF_FIREBOLT, 1,
         [](item *s) {
             // A fully identified staff shows both numbers, charges left and then enchantment:
             // [2/3].
             s->flags |= ITEM_IDENTIFIED;
             s->charges = 2;
             s->enchantment = 3;
         },
         true, true, "a staff of firebolt [2/3]"},
        {"an unknown wand", WAND, WAND_PLENTY, 1, {}, true, true, "an aluminum wand"},
        {"a known wand whose charges are known", WAND, WAND_SLOWNESS, 1,
         [](item *w) {
             // The same flag that leaves a staff's current charges hidden shows them for a wand,
             // which has a single number in its brackets.
             w->flags |= ITEM_MAX_CHARGES_KNOWN;
             w->charges = 4;
         },
         true, true, "a wand of slowness [4]"},
        {"an unknown ring", RING, RING_CLAIRVOYANCE, 1, {}, true, true, "a diamond ring"},
        {"a known ring", RING, RING_STEALTH, 1,
         [](item *r) {
             // The +2 comes from this item's own flag. The row below has the same known kind
             // without the flag, and its name carries no enchantment.
             r->flags |= ITEM_IDENTIFIED;
             r->enchantment = 2;
         },
         true, true, "a +2 ring of stealth"},
        {"a known kind of ring, not itself identified",
         RING,
         RING_STEALTH,
         1,
         {},
         true,
         true,
         "a ring of stealth"},
    });
}

// With its charges unknown, a wand shows how often it has been used instead: nothing for 0, words
// for once and twice, a number from 3 on. The count is a detail, so the short name drops it.
TEST_F(ItemsNamesTest, WandsCountTheirUsesWhileTheirChargesAreHidden) {
    const struct {
        int16_t uses;
        const char *expected;
    } cases[] = {
        {0, "a steel wand"},
        {1, "a steel wand (used once)"},
        {2, "a steel wand (used twice)"},
        {3, "a steel wand (used 3 times)"},
        {12, "a steel wand (used 12 times)"},
    };
    for (const auto &c : cases) {
        item *wand = itemFixture::make(WAND, WAND_SLOWNESS);
        // On a wand auxValue is the number of uses; on armor and weapons the same field selects
        // the runic.
        wand->auxValue = c.uses;
        EXPECT_EQ(nameOf(wand, true, true), c.expected);
        EXPECT_EQ(nameOf(wand, false, true), "a steel wand");
        deleteItem(wand);
    }
}

TEST_F(ItemsNamesTest, ACharmShowsItsRechargeAsAWholePercentage) {
    // A health charm of level 1 takes 1377 turns to recharge: with 1000 turns left, 377 of them
    // have passed, 27 percent.
    ASSERT_EQ(charmRechargeDelay(CHARM_HEALTH, 1), 1377);
    item *charm = itemFixture::make(CHARM, CHARM_HEALTH);
    charm->enchantment = 1;
    // On a charm, charges counts the turns still to wait, so a smaller number means a higher
    // percentage. 377 of 1377 is a little over 27 percent, and the fraction is dropped.
    charm->charges = 1000;
    EXPECT_EQ(nameOf(charm, true, true), "a +1 health charm (27%)");
    // The whole delay is still ahead, so the percentage starts at 0.
    charm->charges = 1377;
    EXPECT_EQ(nameOf(charm, true, true), "a +1 health charm (0%)");
    // With no turns left the name says "ready" rather than 100%.
    charm->charges = 0;
    EXPECT_EQ(nameOf(charm, true, true), "a +1 health charm (ready)");
    EXPECT_EQ(nameOf(charm, false, true), "a health charm");
    charm->quantity = 2;
    // The count goes with the article: two charms named without one are plural but carry no
    // number.
    EXPECT_EQ(nameOf(charm, false, false), "health charms");
    deleteItem(charm);
}

TEST_F(ItemsNamesTest, KeysNameTheirDepthOnlyWhenItIsAnother) {
    item *key = itemFixture::make(KEY, KEY_DOOR);
    key->depthOfOrigin = 3;
    EXPECT_EQ(nameOf(key, true, true), "a door key from depth 3");
    EXPECT_EQ(nameOf(key, false, true), "a door key");
    key->depthOfOrigin = 5;
    EXPECT_EQ(nameOf(key, true, true), "a door key");
    // Depth 0 differs from the current depth as well, yet it adds no suffix.
    key->depthOfOrigin = 0;
    EXPECT_EQ(nameOf(key, true, true), "a door key");
    deleteItem(key);
}

TEST_F(ItemsNamesTest, ColourEscapesSetTheFlavourApart) {
    potionTable[POTION_DARKNESS].called = true;
    copyText(potionTable[POTION_DARKNESS].calledName, "murky", 30);
    const color base = white;
    // applyColorMultiplier changes its first argument, so the message colours are copied before
    // being scaled by the base colour. The escapes in the names are expected to hold these scaled
    // colours.
    color purple = backgroundMessageColor;
    applyColorMultiplier(&purple, &base);
    color yellow = itemMessageColor;
    applyColorMultiplier(&yellow, &base);

    item *called = itemFixture::make(POTION, POTION_DARKNESS);
    // A coloured part ends with an escape back to the base colour, so text printed after the name
    // keeps the message's own colour.
    EXPECT_EQ(nameOf(called, true, true, &base),
              "a potion called " + escapeOf(purple) + "murky" + escapeOf(base));
    item *unknown = itemFixture::make(POTION, POTION_TELEPATHY);
    EXPECT_EQ(nameOf(unknown, true, true, &base),
              "a " + escapeOf(purple) + "yellow" + escapeOf(base) + " potion")
        << "the article looks past the escape";
    item *amulet = itemFixture::make(AMULET, 0);
    EXPECT_EQ(nameOf(amulet, true, true, &base),
              "the " + escapeOf(yellow) + "Amulet of Ildrim" + escapeOf(base));
    item *axe = itemFixture::make(WEAPON, WEAPON_AXE);
    // The details of a weapon turn gray from the space before them, and here no escape back to the
    // base colour follows.
    EXPECT_EQ(nameOf(axe, true, true, &base), "an axe" + escapeOf(gray) + " <15>");
    // Stripping the escapes must leave exactly the name that is built without a base colour.
    EXPECT_EQ(withoutEscapes(nameOf(unknown, true, true, &base).c_str()), "a yellow potion");
    for (item *theItem : {called, unknown, amulet, axe}) {
        deleteItem(theItem);
    }
}

// With omniscientView set, names ignore what the player has learned. None of these items is
// flagged as identified, yet the kinds, runics, enchantments and charges all appear.
TEST_F(ItemsNamesTest, ThePlaybackOverviewShowsEverythingAsKnown) {
    tavrin.omniscientView = true;
    item *potion = itemFixture::make(POTION, POTION_TELEPATHY);
    EXPECT_EQ(nameOf(potion, true, true), "a potion of telepathy");
    item *sword = itemFixture::make(WEAPON, WEAPON_SWORD);
    sword->flags |= ITEM_RUNIC;
    sword->auxValue = WEAPON_RUNIC_QUIETUS;
    sword->enchantment = 2;
    EXPECT_EQ(nameOf(sword, true, true), "a +2 sword of quietus <14>");
    item *armor = itemFixture::make(ARMOR, ARMOR_LEATHER);
    // In the ordinary view these flags would give "(unknown runic)"; here the runic is named
    // outright.
    armor->flags |= ITEM_RUNIC | ITEM_RUNIC_SEEN;
    armor->auxValue = ARMOR_RUNIC_BURDEN;
    EXPECT_EQ(nameOf(armor, true, true), "+0 leather armor of burden [3]<10>");
    item *wand = itemFixture::make(WAND, WAND_PLENTY);
    wand->charges = 2;
    EXPECT_EQ(nameOf(wand, true, true), "a wand of plenty [2]");
    for (item *theItem : {potion, sword, armor, wand}) {
        deleteItem(theItem);
    }
}

// The choice between "a" and "an" ignores case and skips a leading colour escape. "umbrella" shows
// that only "uni" is excepted, not every word in u. A lone "u" or "e", an empty string, and text
// that starts with a digit or a sign all count as not vowelish.
TEST_F(ItemsNamesTest, AnBeforeVowelsButNotBeforeUniOrEu) {
    char escaped[40] = "";
    encodeMessageColor(escaped, 0, &white);
    // The word goes directly behind the escape, so the first byte of the string is not its first
    // letter.
    copyText(escaped + COLOR_ESCAPE_LENGTH, "orange", 20);
    const struct {
        const char *text;
        bool vowelish;
    } cases[] = {
        {"apple", true},    {"Ogre", true},     {"ice", true},         {"yellow", false},
        {"unicorn", false}, {"UNIform", false}, {"eucalyptus", false}, {"umbrella", true},
        {"u", false},       {"e", false},       {"", false},           {escaped, true},
        {"+1 axe", false},  {"3 darts", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isVowelish(c.text), c.vowelish) << "\"" << withoutEscapes(c.text) << "\"";
    }
}

// itemKindName gives the bare kind: no article, no count and no category word, so a potion of
// speed is just "speed". Gold is plural, the amulet is in lower case, and an item of category 0 is
// "unknown".
TEST_F(ItemsNamesTest, PlainKindAndRunicNames) {
    char out[ITEM_NAME_SIZE];
    const struct {
        uint16_t category;
        int16_t kind;
        const char *expected;
    } cases[] = {
        {FOOD, FOOD_MANGO, "mango"}, {POTION, POTION_SPEED, "speed"},
        {GOLD, 0, "gold pieces"},    {AMULET, 0, "amulet of ildrim"},
        {GEM, 0, "lumenstone"},      {KEY, KEY_CAGE, "cage key"},
        {0, 0, "unknown"},           {WEAPON, WEAPON_WAR_AXE, "war axe"},
    };
    for (const auto &c : cases) {
        item *theItem = itemFixture::make(c.category, c.kind);
        itemKindName(theItem, out);
        EXPECT_STREQ(out, c.expected);
        deleteItem(theItem);
    }

    item *armor = itemFixture::make(ARMOR, ARMOR_LEATHER);
    // Fills the buffer with a known text, so the check below can tell an untouched buffer from one
    // that was emptied.
    copyText(out, "unchanged", sizeof(out));
    itemRunicName(armor, out);
    EXPECT_STREQ(out, "unchanged") << "no runic, nothing written";
    armor->flags |= ITEM_RUNIC;
    armor->auxValue = ARMOR_RUNIC_IMMUNITY;
    // Immunity takes its first word from runicClass, 5 being "dragon".
    armor->runicClass = 5;
    itemRunicName(armor, out);
    EXPECT_STREQ(out, "dragon immunity");
    // runicClass is still 5 here, which shows that a runic without a class in its name ignores it.
    armor->auxValue = ARMOR_RUNIC_IMMOLATION;
    itemRunicName(armor, out);
    EXPECT_STREQ(out, "immolation");
    deleteItem(armor);
}

// inscriptionPrompt returns the longest inscription allowed and writes a prompt ending in an open
// quote, ready for the typed text. The old inscription is missing from the prompt but must still
// be on the item afterwards.
TEST_F(ItemsNamesTest, InscriptionsArePromptedForAndStored) {
    item *axe = itemFixture::make(WEAPON, WEAPON_AXE);
    copyText(axe->inscription, "old", ITEM_INSCRIPTION_SIZE);
    char prompt[ITEM_NAME_SIZE];
    EXPECT_EQ(inscriptionPrompt(axe, prompt), MAX_INSCRIPTION_LENGTH);
    EXPECT_STREQ(prompt, "inscribe: an axe <15> \"");
    EXPECT_STREQ(axe->inscription, "old") << "the inscription is only set aside";

    // Text that is too long is cut to MAX_INSCRIPTION_LENGTH characters, not refused.
    setItemInscription(axe, "a very long inscription that will not all fit");
    EXPECT_EQ(strlen(axe->inscription), (size_t)MAX_INSCRIPTION_LENGTH);
    setItemInscription(axe, "spare");
    EXPECT_EQ(archivedText(), "it's an axe <15> \"spare\".");
    // The quantity decides the wording of the message: "it's" for one, "they're" for more.
    axe->quantity = 2;
    setItemInscription(axe, "spares");
    EXPECT_EQ(archivedText(), "they're 2 axes <15> \"spares\".");
    deleteItem(axe);
}

// Runs the whole dialogue from scripted keys, which needs a playFixture instead of the class
// above. The axe goes into the pack, and the test does not delete it itself.
TEST(InscribeTest, TheTypedInscriptionIsStoredAndAnEscapeKeepsTheOld) {
    playFixture level;
    itemFixture items;
    item *axe = items.pack(WEAPON, WEAPON_AXE);
    copyText(axe->inscription, "old", ITEM_INSCRIPTION_SIZE);
    // Letters typed before Escape must be thrown away: inscribeItem returns false and "old" stays.
    level.script({keyEvent('n'), keyEvent('e'), keyEvent('w'), keyEvent(KEY_ESCAPE)});
    EXPECT_FALSE(inscribeItem(axe));
    EXPECT_STREQ(axe->inscription, "old");
    EXPECT_TRUE(screenShowedWhileWaiting("Inscribe: an axe <15> \""));
    // The same letters ended by Return replace the old inscription instead of being added to it.
    level.script({keyEvent('n'), keyEvent('e'), keyEvent('w'), keyEvent(KEY_RETURN)});
    EXPECT_TRUE(inscribeItem(axe));
    EXPECT_STREQ(axe->inscription, "new");
    EXPECT_EQ(archivedText(1), "it's an axe <15> \"new\".");
}

} // namespace
