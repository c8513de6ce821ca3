// The item details text, category by category: a table of item states against the text each
// gives, word for word, with the colour escapes written as {good}, {bad}, {white} and {item}.
// The numbers are the ones play uses, and writing a text makes no gameplay draw.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "PowerTables.h"
#include "Time.h"
#include "support/PlayFixture.h"

namespace {

// The text with each colour escape written as the name of the colour it sets.
std::string tagged(const char *text) {
    // Holds a pointer to the colour rather than a copy, so the comparison below reads the
    // components the game's colour has at the moment the text is decoded.
    struct named {
        const color *theColor;
        const char *tag;
    };
    // A colour the texts start to use needs a row here, or it comes out as {?} and the comparison
    // fails. Rows with equal red, green and blue could not be told apart: the search does not stop
    // at a match, so the later row would win.
    const named colors[] = {{&goodMessageColor, "{good}"},
                            {&badMessageColor, "{bad}"},
                            {&white, "{white}"},
                            {&itemMessageColor, "{item}"}};
    std::string out;
    // The loop header has no increment because the two branches advance by different amounts: one
    // character for plain text, a whole escape sequence for a colour.
    for (int i = 0; text[i];) {
        if (text[i] != COLOR_ESCAPE) {
            out += text[i++];
            continue;
        }
        // decodeMessageColor returns the index at which reading goes on, so the escape's own bytes
        // never reach the output and cannot be mistaken for letters.
        color decoded;
        i = decodeMessageColor(text, i, &decoded);
        // The fallback for a colour that matches no row. It keeps an unexpected colour visible in
        // a failed comparison, and the last test of the file searches for it to detect a damaged
        // escape.
        const char *tag = "{?}";
        for (const named &n : colors) {
            // The three base components alone decide the match; whatever else a color holds is
            // ignored.
            if (n.theColor->red == decoded.red && n.theColor->green == decoded.green &&
                n.theColor->blue == decoded.blue) {
                tag = n.tag;
            }
        }
        out += tag;
    }
    return out;
}

// Runs the real writer into a buffer of the size it is meant for and returns the tagged copy, so
// the result outlives the buffer. The text depends on the player's present strength, equipment and
// turn count, so a test has to set those up before calling this.
std::string detailsOf(item *theItem) {
    char buffer[ITEM_DETAILS_SIZE];
    itemDetails(buffer, theItem);
    return tagged(buffer);
}

// Shared ground for the suites of all categories. Its constructor fixes the player's state that
// the expected numbers are worked out from, and a case that needs another state changes it in its
// own make function, before the text is written.
class DetailsTest : public ::testing::Test {
public:
    // Strength 12 is the basis of the strength remarks. A point above an item's requirement is
    // worth +0.25 and a point below costs 2.50: leather <10> gets +0.50, a sword <14> gets -5.00,
    // banded mail <15> gets -7.50. Changing it alters many expected texts.
    DetailsTest() {
        level.smallRoom();
        tavrin.strength = 12;
        // Uses of staffs are recorded as turn numbers, so the present turn has to be known: a use
        // at turn 900 reads as 100 turns ago.
        tavrin.totalTurnCount = 1000;
    }

    // An item of the kind in the pack, its flags as given.
    static item *carry(uint16_t category, int16_t kind, uint32_t flags = ITEM_IDENTIFIED,
                       int16_t quantity = 1) {
        // The function is static so that free helpers such as sword, armor and staff can build
        // items without holding a fixture object.
        item *theItem = itemFixture::make(category, kind, quantity);
        // This assignment replaces whatever flags the item was made with, so passing 0 gives a
        // wholly unidentified item. It comes before the item enters the pack, so the pack receives
        // it in its final state.
        theItem->flags = flags;
        // Callers go on with the pointer the pack hands back, not with the one passed in, and set
        // further fields through it.
        return addItemToPack(theItem);
    }
    // The same item lying on the floor: no pack letter, no origin note.
    item *onFloor(uint16_t category, int16_t kind, uint32_t flags = ITEM_IDENTIFIED) {
        // Needs the fixture's items member, unlike carry, which is why the make functions receive
        // the test object. An item made this way shows the name without the "(a)" that a packed
        // one carries.
        item *theItem = items.floor(category, kind, 13, 12);
        theItem->flags = flags;
        return theItem;
    }

    // Members are built in this order before the constructor body runs, and destroyed in reverse,
    // so the level is there before the first item and still there while the items go.
    playFixture level;
    itemFixture items;
};

// One state of an item and the text it gives.
struct detailsCase {
    // Becomes part of the test's name through caseName, so it may hold letters, digits and
    // underscores but no spaces, and has to be unique within its suite.
    const char *name;
    // A function rather than a finished item, because the tables are built when the tests are
    // registered, before a level or a pack exists. It runs inside the test body, on the fixture of
    // that one test.
    std::function<item *(DetailsTest &)> make;
    // Put together at registration, before make has run, so it can draw on fixed table texts but
    // not on state that make sets up.
    std::string expected;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const detailsCase &c, std::ostream *out) {
    *out << c.name;
}

// Passed as the last argument of each instantiation. Without it the cases would be numbered, and
// inserting one in the middle would rename those after it.
std::string caseName(const ::testing::TestParamInfo<detailsCase> &info) {
    return info.param.name;
}

// Each category gets a class of its own, so its cases can be run by themselves with a filter on
// the suite's name. The class takes the level and items from DetailsTest and the table row from
// WithParamInterface. The item is made first and the text written afterwards, so changes that make
// applies to the player or the kind tables are in force for the whole text.
#define DETAILS_FIXTURE(fixture)                                                                   \
    class fixture : public DetailsTest, public ::testing::WithParamInterface<detailsCase> {};      \
    TEST_P(fixture, TheTextIsWordForWord) {                                                        \
        item *theItem = GetParam().make(*this);                                                    \
        EXPECT_EQ(detailsOf(theItem), GetParam().expected);                                        \
    }

// ---------------------------------------------------------------------------------------------
// Food

DETAILS_FIXTURE(FoodDetailsTest)

const std::string rationText = foodTable[FOOD_RATION].description;
// Held as std::string so that the expected texts can be joined with +, which two character
// pointers or literals would not allow. Reading it from the table also keeps these cases valid
// when the description is reworded.
const std::string mangoText = foodTable[FOOD_MANGO].description;

// The closing sentence depends on how hungry the player is, not on the item. The first and third
// cases use the fixture's own nutrition, which is too high for the food to be fully enjoyed, and
// the second lowers it.
INSTANTIATE_TEST_SUITE_P(
    Details, FoodDetailsTest,
    ::testing::Values(
        detailsCase{"fullPlayer",
                    [](DetailsTest &) { return DetailsTest::carry(FOOD, FOOD_RATION); },
                    "{item}Some food (a){white}\n\n" + rationText +
                        "\n\nYou are not yet hungry enough to fully enjoy a ration of food."},
        detailsCase{"hungryPlayerFloorMango",
                    [](DetailsTest &t) {
                        // Low enough for the other sentence, the one that says the food can be
                        // fully enjoyed. It must be set before the text is written, since the
                        // writer looks at the player and not at the mango.
                        player.status[STATUS_NUTRITION] = 300;
                        return t.onFloor(FOOD, FOOD_MANGO);
                    },
                    "{item}A mango{white}\n\n" + mangoText +
                        "\n\nYou are hungry enough to fully enjoy a mango."},
        detailsCase{"twoFoundOnDepthThree",
                    [](DetailsTest &) {
                        // Two of them turn the name into "2 rations" and the origin note into
                        // "them", while the hunger sentence keeps speaking of a single ration.
                        item *food = DetailsTest::carry(FOOD, FOOD_RATION, ITEM_IDENTIFIED, 2);
                        // Setting an origin is what brings in the note in brackets. The first case
                        // leaves the field as it was made and has no such note. The note ends in a
                        // space, which stays in front of the blank line that follows.
                        food->depthOfOrigin = 3;
                        return food;
                    },
                    "{item}2 rations of food (a){white}\n\n" + rationText +
                        " (You found them on depth 3.) \n\nYou are not yet hungry enough to fully "
                        "enjoy a ration of food."}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Potions and scrolls

DETAILS_FIXTURE(PotionDetailsTest)

INSTANTIATE_TEST_SUITE_P(
    Details, PotionDetailsTest,
    ::testing::Values(
        detailsCase{"unknownStackOfThree",
                    [](DetailsTest &) { return DetailsTest::carry(POTION, POTION_LIFE, 0, 3); },
                    "{item}3 scarlet potions (a){white}\n\nThese flasks contain a swirling "
                    "scarlet liquid. Who knows what they will do when drunk or thrown?"},
        detailsCase{
            "unknownOneOnTheFloor",
            [](DetailsTest &t) { return t.onFloor(POTION, POTION_SPEED, 0); },
            "{item}An indigo potion{white}\n\nThis flask contains a swirling indigo liquid. "
            "Who knows what it will do when drunk or thrown?"},
        detailsCase{"lifeRaisesTheMaximum",
                    [](DetailsTest &) {
                        // Whether a kind is known is kept in its table row, apart from the flags
                        // of the single item. Here both are set, so the name, the description and
                        // the percentage all appear.
                        potionTable[POTION_LIFE].identified = true;
                        return DetailsTest::carry(POTION, POTION_LIFE);
                    },
                    "{item}A potion of life (a){white}\n\n" +
                        std::string(potionTable[POTION_LIFE].description) +
                        "\n\nIt will increase your maximum health by {good}33%{white}."},
        detailsCase{"omniscienceShowsTheKind",
                    [](DetailsTest &) {
                        // With this view on, the potion is named and described by its kind
                        // although its own flags are 0.
                        tavrin.omniscientView = true;
                        item *potion = DetailsTest::carry(POTION, POTION_SPEED, 0);
                        // An origin and the key flag together give "in a vault on depth 4" instead
                        // of "on depth 4".
                        potion->depthOfOrigin = 4;
                        // Added with |= once the potion is in the pack, so the flags the item has
                        // by then are kept.
                        potion->flags |= ITEM_IS_KEY;
                        return potion;
                    },
                    "{item}A potion of speed (a){white}\n\n" +
                        std::string(potionTable[POTION_SPEED].description) +
                        " (You found it in a vault on depth 4.) "}),
    caseName);

// Both scrolls have flags of 0, so the texts speak of the title and not of the kind. The pair and
// the single one differ in "these parchments are" against "this parchment is", and in the "they"
// or "it" that follows; the full stop goes inside the closing quotation mark in both.
DETAILS_FIXTURE(ScrollDetailsTest)

INSTANTIATE_TEST_SUITE_P(
    Details, ScrollDetailsTest,
    ::testing::Values(
        detailsCase{"unknownPair",
                    [](DetailsTest &) { return DetailsTest::carry(SCROLL, SCROLL_IDENTIFY, 0, 2); },
                    "{item}2 scrolls entitled \"snarg\" (a){white}\n\nThese parchments are "
                    "covered with indecipherable writing, and bear a title of \"snarg.\" Who "
                    "knows what they will do when read aloud?"},
        detailsCase{"unknownOne",
                    [](DetailsTest &t) { return t.onFloor(SCROLL, SCROLL_ENCHANTING, 0); },
                    "{item}A scroll entitled \"glorp\"{white}\n\nThis parchment is covered with "
                    "indecipherable writing, and bears a title of \"glorp.\" Who knows what it "
                    "will do when read aloud?"}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Weapons

DETAILS_FIXTURE(WeaponDetailsTest)

const std::string daggerText = weaponTable[WEAPON_DAGGER].description;
// Shared by the sword cases, swordPlusThree included, so a new description in the weapon table
// reaches them all at once.
const std::string swordText = weaponTable[WEAPON_SWORD].description;

// Leaves the player's strength alone. A caller that wants pure enchantment figures sets 14 first;
// one that leaves the fixture's 12 gets the penalty of 5.00 mixed in.
item *sword(int16_t enchantment, uint32_t flags = ITEM_IDENTIFIED) {
    item *theItem = DetailsTest::carry(WEAPON, WEAPON_SWORD, flags);
    theItem->enchantment = enchantment;
    // For a weapon this is the number of kills still needed to reveal it. The full 20 reads
    // "defeat 20 enemies", and a smaller number reads "7 more enemies" or "1 more enemy". It shows
    // up in the text of swords that are not identified.
    theItem->charges = 20;
    return theItem;
}

// ITEM_RUNIC is added here whatever the caller passes, but ITEM_RUNIC_KNOWN is not: leaving it out
// gives the indecipherable runes.
item *runicSword(int16_t runic, int16_t enchantment, uint32_t flags) {
    // 14 is the sword's own requirement, so neither bonus nor penalty enters and the net
    // enchantment equals the one passed in. This changes the player, so it also holds for whatever
    // the case does afterwards.
    tavrin.strength = 14;
    item *theItem = sword(enchantment, flags | ITEM_RUNIC);
    // For a weapon with a runic this field selects which runic it is.
    theItem->auxValue = runic;
    return theItem;
}

// A +3 sword's details up to its runic, for a player of strength 14 with bare hands.
std::string swordPlusThree(const char *fullName) {
    // The sword averages 8 against 1.5 for bare hands, and +3 multiplies damage and accuracy by
    // about 1.208. That gives 8 x 1.208 / 1.5 = 6.44, an increase of 544%, and 20% more accuracy.
    // The text ends in a space and has no blank line after it, so callers begin their runic
    // paragraph with one. The "(a)" requires the sword to be the first thing in the pack.
    return "{item}" + std::string(fullName) + " (a){white}\n\n" + swordText +
           "\n\nThe sword bears an intrinsic enchantment of {good}+3{white}. Wielding the sword "
           "will "
           "increase your current accuracy by {good}20%{white}, and will increase your current "
           "damage "
           "by {good}544%{white}. ";
}

// The percentages compare the weapon with what the player holds now, and their fractions are
// dropped before 100 is taken off. The -1 sword in weak arms shows this: its net of -6 gives 68.5%
// accuracy, cut to 68 and so written as a decrease of 32%. Hidden enchantments stay out of the
// figures, but the strength penalty does not.
INSTANTIATE_TEST_SUITE_P(
    Details, WeaponDetailsTest,
    ::testing::Values(
        // Against bare hands (1 to 2): accuracy 100 both ways, damage 3.5 against 1.5.
        detailsCase{"plainDaggerAgainstBareHands",
                    [](DetailsTest &) { return DetailsTest::carry(WEAPON, WEAPON_DAGGER); },
                    "{item}A +0 dagger <12> (a){white}\n\n" + daggerText +
                        "\n\nThe dagger bears no intrinsic enchantment. Wielding the dagger will "
                        "increase your current accuracy by 0%{white}, and will increase your "
                        "current damage by {good}133%{white}. "},
        detailsCase{"wieldedAndCursed",
                    [](DetailsTest &) {
                        // The curse adds the clause about being powerless to let go, which the
                        // writer joins to the sentence about holding the dagger.
                        item *dagger = DetailsTest::carry(WEAPON, WEAPON_DAGGER,
                                                          ITEM_IDENTIFIED | ITEM_CURSED);
                        // Once the dagger is in hand there is nothing to compare it with, so the
                        // accuracy and damage sentence of the case before gives way to "You hold
                        // the dagger at the ready".
                        equipItem(dagger, true, nullptr);
                        return dagger;
                    },
                    "{item}A +0 dagger <12> (a){white}\n\n" + daggerText +
                        "\n\nThe dagger bears no intrinsic enchantment. \n\nYou hold the dagger "
                        "at the ready, and because it is cursed, you are powerless to let go. "},
        detailsCase{"excessStrengthAddsToTheEnchantment",
                    [](DetailsTest &) {
                        // Two points above the sword's 14 are worth 0.50, for a net of +2.50. The
                        // factor is then about 1.170: 17% more accuracy, and 8 x 1.170 / 1.5 =
                        // 6.24, so 524% more damage.
                        tavrin.strength = 16;
                        return sword(2);
                    },
                    "{item}A +2 sword <14> (a){white}\n\n" + swordText +
                        "\n\nThe sword bears an intrinsic enchantment of {good}+2{white}, and "
                        "carries an additional bonus of {good}+0.50{white} because of your excess "
                        "strength. Wielding the sword will increase your current accuracy by "
                        "{good}17%{white}, and will increase your current damage by "
                        "{good}524%{white}. "},
        detailsCase{
            "penaltyAndWeakArms", [](DetailsTest &) { return sword(-1); },
            "{item}A -1 sword <14> (a){white}\n\n" + swordText +
                "\n\nThe sword bears an intrinsic penalty of {bad}-1{white}, and carries an "
                "additional penalty of {bad}-5.00{white} because of your inadequate strength. "
                "Wielding the sword will decrease your current accuracy by {bad}32%{white}, "
                "and will increase your current damage by {good}265%{white}. "},
        detailsCase{"noEnchantmentButAPenalty",
                    [](DetailsTest &) {
                        // One point short costs 2.50, for a factor of about 0.854. Accuracy is cut
                        // to 85, a decrease of 15%, and damage is 8 x 0.854 / 1.5 = 4.56, still an
                        // increase of 355%. With no enchantment to speak of, the sentence joins
                        // the penalty with "but".
                        tavrin.strength = 13;
                        return sword(0);
                    },
                    "{item}A +0 sword <14> (a){white}\n\n" + swordText +
                        "\n\nThe sword bears no intrinsic enchantment, but carries a penalty of "
                        "{bad}-2.50{white} because of your inadequate strength. Wielding the sword "
                        "will decrease your current accuracy by {bad}15%{white}, and will increase "
                        "your current damage by {good}355%{white}. "},
        detailsCase{"freshUnknownSword",
                    [](DetailsTest &) {
                        // Removes the strength penalty, so that a hidden enchantment leaking into
                        // the figures would be the one thing that could change them.
                        tavrin.strength = 14;
                        // The sword is really +2, yet the text has to give the figures of a +0
                        // one: no gain in accuracy and 8 / 1.5 = 5.33, so 433%. Figures for +2
                        // would give the secret away.
                        return sword(2, 0);
                    },
                    "{item}A sword <14> (a){white}\n\n" + swordText +
                        " It will reveal its secrets if you defeat 20 enemies with it. Wielding "
                        "the sword, assuming it has no hidden properties, will increase your "
                        "current accuracy by 0%{white}, and will increase your current damage by "
                        "{good}433%{white}. "},
        detailsCase{"oneMoreEnemy",
                    [](DetailsTest &) {
                        tavrin.strength = 14;
                        item *s = sword(0, 0);
                        // The last kill before the sword is revealed, which needs the singular
                        // "enemy".
                        s->charges = 1;
                        // The origin note goes directly after the description, ahead of the
                        // sentence about revealing secrets.
                        s->depthOfOrigin = 2;
                        return s;
                    },
                    "{item}A sword <14> (a){white}\n\n" + swordText +
                        " (You found it on depth 2.) It will reveal its secrets if you defeat 1 "
                        "more enemy with it. Wielding the sword, assuming it has no hidden "
                        "properties, will increase your current accuracy by 0%{white}, and will "
                        "increase your current damage by {good}433%{white}. "},
        detailsCase{"sensedAuraAndWeakArms",
                    [](DetailsTest &) {
                        // Strength stays at 12 here. The penalty of 5.00 is known to the player
                        // and enters the figures, while the +2 does not: a factor of about 0.730
                        // gives 28% less accuracy and 8 x 0.730 / 1.5 = 3.89, so 289% more damage.
                        // A net of -3 would give other numbers.
                        item *s = sword(2, ITEM_MAGIC_DETECTED);
                        // Below the full 20, so the text counts "7 more enemies".
                        s->charges = 7;
                        return s;
                    },
                    "{item}A sword <14> (a){white}\n\n" + swordText +
                        "\n\nYou can feel an {good}aura of benevolent magic{white} radiating from "
                        "the sword. \n\nThe sword also carries a penalty of {bad}-5.00{white} "
                        "because of your inadequate strength. It will reveal its secrets if you "
                        "defeat 7 more enemies with it. Wielding the sword, assuming it has no "
                        "hidden properties, will decrease your current accuracy by "
                        "{bad}28%{white}, and will increase your current damage by "
                        "{good}289%{white}. "},
        detailsCase{"comparedWithAWieldedDagger",
                    [](DetailsTest &) {
                        tavrin.strength = 14;
                        // The dagger takes the letter a, so the sword is (b), and the comparison
                        // is now with the dagger. At strength 14 the dagger <12> has a bonus of
                        // its own of 0.50: 3.5 x 1.032 = 3.61, and 8 / 3.61 = 2.21 gives 121%,
                        // where the plain averages would give 128%. The same bonus makes the sword
                        // 3% less accurate.
                        equipItem(DetailsTest::carry(WEAPON, WEAPON_DAGGER), true, nullptr);
                        return sword(0);
                    },
                    "{item}A +0 sword <14> (b){white}\n\n" + swordText +
                        "\n\nThe sword bears no intrinsic enchantment. Wielding the sword will "
                        "decrease your current accuracy by {bad}3%{white}, and will increase your "
                        "current damage by {good}121%{white}. "},
        detailsCase{"protectedAndKnownToBeCursed",
                    [](DetailsTest &) {
                        tavrin.strength = 14;
                        // Checks the order of the closing sentences, acid before the curse. A
                        // cursed sword that is merely carried gets the "malevolent magic"
                        // sentence, while the wielded dagger above gets the one about being
                        // powerless to let go.
                        return sword(-2, ITEM_IDENTIFIED | ITEM_PROTECTED | ITEM_CURSED);
                    },
                    "{item}A -2 sword <14> (a){white}\n\n" + swordText +
                        "\n\nThe sword bears an intrinsic penalty of {bad}-2{white}. Wielding the "
                        "sword will decrease your current accuracy by {bad}12%{white}, and will "
                        "increase your current damage by {good}370%{white}. {good}The sword "
                        "cannot be corroded by acid.{white} \n\n{bad}You can feel a malevolent "
                        "magic lurking within the sword.{white} "},
        detailsCase{
            "unreadRunes",
            [](DetailsTest &) { return runicSword(WEAPON_RUNIC_SPEED, 3, ITEM_IDENTIFIED); },
            swordPlusThree("A +3 sword (unknown runic) <14>") +
                "\n\nGlowing runes of an indecipherable language run down "
                "the length of the sword. "},
        // The chances come from the runic tables: 24% at +3, 33% at +3 + 1.25.
        detailsCase{"speedKnown",
                    [](DetailsTest &) {
                        // The flag for the known runic is the whole difference from the case
                        // before, whose sword has the same runic and enchantment but shows neither
                        // the runic's name nor its chance.
                        return runicSword(WEAPON_RUNIC_SPEED, 3,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    swordPlusThree("A +3 sword of speed <14>") +
                        "\n\nGlowing runes of speed adorn the sword. 24% of the time "
                        "that it hits an enemy, time will stop while you take an "
                        "extra turn. (If the sword is enchanted, the chance will "
                        "increase to 33%.)"},
        detailsCase{"paralysisKnown",
                    [](DetailsTest &) {
                        // This runic has two numbers that grow, so the part in brackets has to
                        // name both: 11% to 16%, and 3 turns to 4.
                        return runicSword(WEAPON_RUNIC_PARALYSIS, 3,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    swordPlusThree("A +3 sword of paralysis <14>") +
                        "\n\nGlowing runes of paralysis adorn the sword. 11% of the "
                        "time that it hits an enemy, the enemy will be paralyzed for "
                        "3 turns. (If the sword is enchanted, the chance will "
                        "increase to 16% and the duration will increase to 4 "
                        "turns.)"},
        detailsCase{"forceKnown",
                    [](DetailsTest &) {
                        // The chance and the distance both grow here, from 22% to 31% and from 8
                        // spaces to 10.
                        return runicSword(WEAPON_RUNIC_FORCE, 3,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    swordPlusThree("A +3 sword of force <14>") +
                        "\n\nGlowing runes of force adorn the sword. 22% of the time that it hits "
                        "an enemy, the enemy will be flung up to 8 spaces backward. If the enemy "
                        "hits an obstruction, it (and any monster it hits) will take damage in "
                        "proportion to the distance it flew. (If the sword is enchanted, the "
                        "chance will increase to 31% and the distance will increase to 10.)"},
        detailsCase{"multiplicityKnown",
                    [](DetailsTest &) {
                        // Just one image appears at this enchantment and at the next, so the noun
                        // and verb are singular in both places. The chance is the same as for
                        // force, 22% and then 31%.
                        return runicSword(WEAPON_RUNIC_MULTIPLICITY, 3,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    swordPlusThree("A +3 sword of multiplicity <14>") +
                        "\n\nGlowing runes of multiplicity adorn the sword. 22% of the time that "
                        "it hits an enemy, 1 spectral sword will spring into being with accuracy "
                        "and attack power equal to your own, and will dissipate 3 turns later. (If "
                        "the sword is enchanted, 1 image will appear 31% of the time, and will "
                        "last 3 turns.)"},
        detailsCase{"mercyWithTheChanceUnknown",
                    [](DetailsTest &) {
                        // The case depends on the numbers being hidden, and omniscience would
                        // uncover them.
                        tavrin.omniscientView = false;
                        // The runic is known but the sword is not identified. The name therefore
                        // says "of mercy" without "+0", and the chance is replaced by "Sometimes",
                        // since a percentage would let the player work out the enchantment.
                        item *s = runicSword(WEAPON_RUNIC_MERCY, 0, ITEM_RUNIC_KNOWN);
                        s->charges = 20;
                        return s;
                    },
                    "{item}A sword of mercy <14> (a){white}\n\n" + swordText +
                        " It will reveal its secrets if you defeat 20 enemies with it. Wielding "
                        "the sword, assuming it has no hidden properties, will increase your "
                        "current accuracy by 0%{white}, and will increase your current damage by "
                        "{good}433%{white}. \n\nGlowing runes of mercy adorn the sword. "
                        "Sometimes, when it hits an enemy, the enemy will be healed. "},
        detailsCase{"slayingNamesTheClass",
                    [](DetailsTest &) {
                        item *s =
                            runicSword(WEAPON_RUNIC_SLAYING, 3, ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                        // Selects the class of monsters the runic is aimed at. Class 1 supplies
                        // both the "dar" in the name and the list of monsters, which is joined
                        // with "or" in this sentence. A slaying runic has no percentage, because
                        // it does not depend on a roll.
                        s->runicClass = 1;
                        return s;
                    },
                    swordPlusThree("A +3 sword of dar slaying <14>") +
                        "\n\nGlowing runes of dar slaying adorn the sword. It will never "
                        "fail to slay a dar blademaster, dar priestess or dar "
                        "battlemage in a single stroke. "},
        detailsCase{"tooHeavyForItsRunic",
                    [](DetailsTest &) {
                        // Built without runicSword so that strength stays at 12 against the
                        // hammer's 20. Eight points short cost 8 x 2.50 = 20.00, and accuracy
                        // falls to about 28%, a decrease of 72%. With a penalty that large the
                        // text drops the percentage and says the runic will almost never activate.
                        item *hammer = DetailsTest::carry(WEAPON, WEAPON_WAR_HAMMER,
                                                          ITEM_IDENTIFIED | ITEM_RUNIC |
                                                              ITEM_RUNIC_KNOWN | ITEM_HEAVY_BLOW);
                        // The runic is the one of the speedKnown case, so the difference in
                        // wording comes from the penalty and not from the effect.
                        hammer->auxValue = WEAPON_RUNIC_SPEED;
                        return hammer;
                    },
                    "{item}A +0 war hammer of speed <20> (a){white}\n\n" +
                        std::string(weaponTable[WEAPON_WAR_HAMMER].description) +
                        "\n\nThe war hammer bears no intrinsic enchantment, but carries a penalty "
                        "of {bad}-20.00{white} because of your inadequate strength. Wielding the "
                        "war hammer will decrease your current accuracy by {bad}72%{white}, and "
                        "will increase your current damage by {good}467%{white}. \n\nGlowing runes "
                        "of speed adorn the war hammer. Its runic effect will almost never "
                        "activate because of your inadequate strength, but sometimes, when it "
                        "hits an enemy, time will stop while you take an extra turn. "}),
    caseName);

TEST_F(DetailsTest, RunicChancesOfHeavyAndQuickWeaponsAreExact) {
    // The mace and the rapier each appear with and without their attack flag, at the same strength
    // and enchantment. The mace goes from 5 to 60 and the rapier from 48 to 27, so the chance has
    // to come from the flag on the item and not from its kind.
    const struct {
        int16_t kind;
        uint32_t flags;
        int16_t strength;
        int16_t chance;
        // A 0 means that the chance after one more enchantment is not checked for that row.
        int16_t chancePlus; // one enchantment more: 1.25
    } cases[] = {
        {WEAPON_SWORD, 0, 14, 24, 33},
        {WEAPON_MACE, ITEM_HEAVY_BLOW, 16, 60, 66}, // half the base damage, then squared odds
        {WEAPON_MACE, 0, 16, 5, 0},
        {WEAPON_RAPIER, ITEM_QUICK_ATTACKS, 15, 27, 34}, // the square root of the odds
        {WEAPON_RAPIER, 0, 15, 48, 0},
    };
    for (const auto &c : cases) {
        // Has to be set before the chance is asked for, since the strength of the player is part
        // of the weapon's net enchantment.
        tavrin.strength = c.strength;
        item *weapon = carry(WEAPON, c.kind, ITEM_IDENTIFIED | ITEM_RUNIC | c.flags);
        weapon->auxValue = WEAPON_RUNIC_SPEED;
        weapon->enchantment = c.kind == WEAPON_SWORD ? 3 : 5;
        // With false the weapon's own enchantment counts: the sword gives the 24% of its +3
        // although 0 is passed as the last argument.
        EXPECT_EQ(runicWeaponChance(weapon, false, 0), c.chance) << c.kind << " " << c.flags;
        if (c.chancePlus) {
            // With true the enchantment passed in is used, so the chance can be foretold without
            // changing the weapon. For the sword that is 3 + 1.25 = 4.25, which gives 33%.
            EXPECT_EQ(
                runicWeaponChance(weapon, true, netEnchant(weapon) + enchantIncrement(weapon)),
                c.chancePlus)
                << c.kind;
        }
    }
    // The kind row's range counts, not the item's own: a sword that hits harder keeps 24%.
    item *heavy = carry(WEAPON, WEAPON_SWORD, ITEM_IDENTIFIED | ITEM_RUNIC);
    heavy->enchantment = 3;
    // Far above the sword's usual average of 8. If the chance were worked out from this range it
    // could not stay equal to that of the first row.
    heavy->damage = {30, 40, 1};
    // The loop ends with strength 15, which would leave the sword a bonus of 0.25 and a net of
    // 3.25 instead of 3.
    tavrin.strength = 14;
    EXPECT_EQ(runicWeaponChance(heavy, false, 0), 24);
    // Slaying gives 0 at +3 as well, because its effect is certain against its class and no chance
    // is rolled.
    heavy->auxValue = WEAPON_RUNIC_SLAYING;
    EXPECT_EQ(runicWeaponChance(heavy, false, 0), 0);
    // Same sword and same enchantment as for the 24% above, so the drop to 15% is due to the runic
    // alone.
    heavy->auxValue = WEAPON_RUNIC_PLENTY;
    EXPECT_EQ(runicWeaponChance(heavy, false, 0), 15);
}

// ---------------------------------------------------------------------------------------------
// Armor

DETAILS_FIXTURE(ArmorDetailsTest)

const std::string leatherText = armorTable[ARMOR_LEATHER].description;
// Used by the one case where the worn armor and the armor described are of different kinds.
const std::string bandedText = armorTable[ARMOR_BANDED_MAIL].description;

// Like sword, this leaves the player's strength as it is. At the fixture's 12 leather carries a
// bonus of 0.50, and cases that want none set strength to 10 first.
item *armor(int16_t kind, int16_t enchantment, uint32_t flags = ITEM_IDENTIFIED) {
    item *theItem = DetailsTest::carry(ARMOR, kind, flags);
    theItem->enchantment = enchantment;
    // For armor this counts the turns it must still be worn before it is revealed. The full 1000
    // reads "worn for 1000 turns", and anything less, such as 999, adds "more".
    theItem->charges = 1000;
    return theItem;
}

item *runicArmor(int16_t runic, int16_t enchantment, uint32_t flags) {
    // Equal to leather's requirement, so the rating is simply 3 plus the enchantment, as the
    // bracketed value in the name is.
    tavrin.strength = 10;
    // ITEM_RUNIC is added here, but whether the runic can be read is left to the caller's flags.
    item *theItem = armor(ARMOR_LEATHER, enchantment, flags | ITEM_RUNIC);
    theItem->auxValue = runic;
    return theItem;
}

// Leather armor's details up to its runic, for a player of strength 10 with no armor.
std::string leatherUpToRunic(int16_t enchantment, int rating, const char *runicName) {
    // to_string writes the minus sign itself, so a sign is added for zero and above alone, and 0
    // becomes "+0". The rating is a parameter instead of being worked out from the enchantment, so
    // that each case states the number it expects.
    const std::string number = (enchantment >= 0 ? "+" : "") + std::to_string(enchantment);
    // Leather's base value is 3, so +3 shows [6] and -2 shows [1].
    const std::string armorValue = "[" + std::to_string(3 + enchantment) + "]<10>";
    std::string text = "{item}" + number + " leather armor ";
    // An empty name stands for a runic that has not been read. The two forms differ in order: "of
    // reflection [6]<10>" has the runic before the value, "[4]<10> (unknown runic)" after it.
    text += runicName[0] ? std::string("of ") + runicName + " " + armorValue
                         : armorValue + " (unknown runic)";
    text += " (a){white}\n\n" + leatherText + "\n\nThe leather armor bears ";
    // The wording and the colour follow the sign. Zero has a sentence of its own, with no number
    // and no colour.
    if (enchantment > 0) {
        text += "an intrinsic enchantment of {good}+" + std::to_string(enchantment) + "{white}. ";
    } else if (enchantment < 0) {
        // No sign is added here, as the number brings its own minus.
        text += "an intrinsic penalty of {bad}" + std::to_string(enchantment) + "{white}. ";
    } else {
        text += "no intrinsic enchantment. ";
    }
    // The rating is written as good because nothing is worn and the cases using this helper give
    // ratings of 1 to 8, above the 0 of an unarmored player. The helper would not fit a case in
    // which other armor is already worn.
    return text + "Wearing the leather armor will result in an armor rating of {good}" +
           std::to_string(rating) + "{white}. ";
}

// The colour of the rating tells how it compares with the armor worn at the moment: good if
// higher, bad if lower, white if equal. Ratings are whole numbers: plain leather at strength 12 is
// worth 3.50 and is shown as 3.
INSTANTIATE_TEST_SUITE_P(
    Details, ArmorDetailsTest,
    ::testing::Values(
        detailsCase{"plainLeatherWithNothingWorn",
                    [](DetailsTest &) { return armor(ARMOR_LEATHER, 0); },
                    "{item}+0 leather armor [3]<10> (a){white}\n\n" + leatherText +
                        "\n\nThe leather armor bears no intrinsic enchantment, but carries a bonus "
                        "of {good}+0.50{white} because of your excess strength. Wearing the "
                        "leather armor will result in an armor rating of {good}3{white}. "},
        detailsCase{"unknownHeavyMailOverLeather",
                    [](DetailsTest &) {
                        // Worn first, so that the mail is measured against it and not against bare
                        // skin. It also takes the letter a, which makes the mail (b).
                        equipItem(armor(ARMOR_LEATHER, 0), true, nullptr);
                        // Flags of 0 hide the +2, so the text gives just the penalty: three points
                        // short of 15 cost 3 x 2.50 = 7.50. The rating comes out at 0, below that
                        // of the leather, and is written as bad.
                        item *mail = armor(ARMOR_BANDED_MAIL, 2, 0);
                        // One turn below the full count, the nearest number that has to read "999
                        // more turns".
                        mail->charges = 999;
                        return mail;
                    },
                    "{item}Banded mail <15> (b){white}\n\n" + bandedText +
                        "\n\nThe banded mail carries a penalty of {bad}-7.50{white} because of "
                        "your inadequate strength. It will reveal its secrets if worn for 999 more "
                        "turns. Wearing the banded mail, assuming it has no hidden properties, "
                        "will result in an armor rating of {bad}0{white}. Equipping the banded "
                        "mail will {bad}increase your stealth range by 3{white}. "},
        detailsCase{"freshUnknownLeatherAsGoodAsTheWornOne",
                    [](DetailsTest &) {
                        // With no strength bonus both suits are worth exactly 3, which is what the
                        // white rating needs.
                        tavrin.strength = 10;
                        equipItem(armor(ARMOR_LEATHER, 0), true, nullptr);
                        // Unidentified and at the full 1000 turns, so the sentence has no "more".
                        // It is made after the first suit is put on and gets the letter b.
                        return armor(ARMOR_LEATHER, 0, 0);
                    },
                    "{item}Leather armor <10> (b){white}\n\n" + leatherText +
                        " It will reveal its secrets if worn for 1000 turns. Wearing the leather "
                        "armor, assuming it has no hidden properties, will result in an armor "
                        "rating of {white}3{white}. "},
        detailsCase{"wornAndCursed",
                    [](DetailsTest &) {
                        tavrin.strength = 10;
                        item *worn = armor(ARMOR_LEATHER, -1, ITEM_IDENTIFIED | ITEM_CURSED);
                        // Worn armor gets no sentence on the rating it would give. The closing one
                        // on wearing it takes that place, with the clause that the curse adds.
                        equipItem(worn, true, nullptr);
                        return worn;
                    },
                    "{item}-1 leather armor [2]<10> (a){white}\n\n" + leatherText +
                        "\n\nThe leather armor bears an intrinsic penalty of {bad}-1{white}. "
                        "\n\nYou are wearing the leather armor, and because it is cursed, you are "
                        "powerless to remove it. "},
        detailsCase{"reflectionPlusThree",
                    [](DetailsTest &) {
                        // Both chances rise with the enchantment: 39% to 50% for deflecting, and
                        // 15% to 25% for sending the spell back at its source.
                        return runicArmor(ARMOR_RUNIC_REFLECTION, 3,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    leatherUpToRunic(3, 6, "reflection") +
                        "\n\nGlowing runes of reflection adorn the leather armor. When worn, you "
                        "will deflect 39% of incoming spells -- including directly back at their "
                        "source 15% of the time. (If the armor is enchanted, these will increase "
                        "to 50% and 25%.) "},
        detailsCase{"reflectionMinusTwo",
                    [](DetailsTest &) {
                        // Below zero the runic works against its wearer, so the sentence speaks of
                        // "your own spells". Enchanting brings it nearer to zero, hence
                        // "decrease", although the percentages shown, 4% and 0%, come out the same
                        // at -1.
                        return runicArmor(ARMOR_RUNIC_REFLECTION, -2,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    leatherUpToRunic(-2, 1, "reflection") +
                        "\n\nGlowing runes of reflection adorn the leather armor. When worn, 4% of "
                        "your own spells will deflect from their target -- including directly "
                        "back at you 0% of the time. (If the armor is enchanted, these will "
                        "decrease to 4% and 0%.) "},
        detailsCase{"reflectionAtZeroSaysNothing",
                    [](DetailsTest &) {
                        // Zero lies between the helpful and the harmful form and neither sentence
                        // applies, so the paragraph ends once the runic is named.
                        return runicArmor(ARMOR_RUNIC_REFLECTION, 0,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    leatherUpToRunic(0, 3, "reflection") +
                        "\n\nGlowing runes of reflection adorn the leather armor. "},
        detailsCase{"absorptionPlusTwo",
                    [](DetailsTest &) {
                        // The upper bound of 2 is measured against the player's 30 health: 6.67%,
                        // written as 6%. One more enchantment raises the bound to 3.
                        return runicArmor(ARMOR_RUNIC_ABSORPTION, 2,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    leatherUpToRunic(2, 5, "absorption") +
                        "\n\nGlowing runes of absorption adorn the leather armor. It will reduce "
                        "the damage of inbound attacks by a random amount between 1 and 2, which "
                        "is 6% of your current maximum health. (If the leather armor is "
                        "enchanted, this maximum amount will increase to 3.) "},
        detailsCase{"reprisalPlusOne",
                    [](DetailsTest &) {
                        // The share of damage returned goes from 5% to 11%. The two are not in
                        // proportion, because each is rounded down on its own.
                        return runicArmor(ARMOR_RUNIC_REPRISAL, 1,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    leatherUpToRunic(1, 4, "reprisal") +
                        "\n\nGlowing runes of reprisal adorn the leather armor. Any enemy that "
                        "attacks you will itself be wounded by 5% of the damage that it inflicts. "
                        "(If the leather armor is enchanted, this percentage will increase to "
                        "11%.) "},
        detailsCase{"multiplicityPlusFive",
                    [](DetailsTest &) {
                        // Enchantment 5 is a point where the next step changes the number of
                        // duplicates, from 1 to 2, so the case covers the singular noun and the
                        // sentence about the increase together.
                        return runicArmor(ARMOR_RUNIC_MULTIPLICITY, 5,
                                          ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                    },
                    leatherUpToRunic(5, 8, "multiplicity") +
                        "\n\nGlowing runes of multiplicity adorn the leather armor. When worn, 33% "
                        "of the time that an enemy's attack connects, 1 allied spectral duplicate "
                        "of your attacker will appear for 3 turns. (If the leather armor is "
                        "enchanted, the number of duplicates will increase to 2.) "},
        detailsCase{
            "immunityNamesTheClass",
            [](DetailsTest &) {
                item *a = runicArmor(ARMOR_RUNIC_IMMUNITY, 1, ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN);
                // Class 1 again: the name becomes "dar immunity" and the sentence lists the same
                // three monsters as the slaying sword, joined with "or".
                a->runicClass = 1;
                return a;
            },
            leatherUpToRunic(1, 4, "dar immunity") +
                "\n\nGlowing runes of dar immunity adorn the leather armor. It offers complete "
                "protection from any attacking dar blademaster, dar priestess or dar "
                "battlemage. "},
        detailsCase{"burdenWithTheNumbersHidden",
                    [](DetailsTest &) {
                        tavrin.strength = 10;
                        // The runic is known and the armor is not identified, so the name has
                        // neither "+0" nor a value in brackets. The 10% is still given, unlike the
                        // mercy sword's chance, which is hidden in the same state.
                        item *a = armor(ARMOR_LEATHER, 0, ITEM_RUNIC | ITEM_RUNIC_KNOWN);
                        a->auxValue = ARMOR_RUNIC_BURDEN;
                        return a;
                    },
                    "{item}Leather armor of burden <10> (a){white}\n\n" + leatherText +
                        " It will reveal its secrets if worn for 1000 turns. Wearing the leather "
                        "armor, assuming it has no hidden properties, will result in an armor "
                        "rating of {good}3{white}. \n\nGlowing runes of burden adorn the leather "
                        "armor. 10% of the time it absorbs a blow, its strength requirement will "
                        "permanently increase. "},
        detailsCase{
            "unreadRunes",
            [](DetailsTest &) { return runicArmor(ARMOR_RUNIC_RESPIRATION, 1, ITEM_IDENTIFIED); },
            leatherUpToRunic(1, 4, "") + "\n\nGlowing runes of an indecipherable language "
                                         "spiral around the leather armor. "}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Staffs

DETAILS_FIXTURE(StaffDetailsTest)

item *staff(int16_t kind, int16_t charges, int16_t maximum, uint32_t flags = ITEM_IDENTIFIED) {
    // Marks the kind as known for the player, apart from what the flags say about this one staff,
    // so that the name and description of the kind appear. A case that wants an unknown kind has
    // to undo this after the call.
    staffTable[kind].identified = true;
    item *theItem = DetailsTest::carry(STAFF, kind, flags);
    theItem->charges = charges;
    // A staff's enchantment is also its maximum number of charges, the second number in [2/3].
    theItem->enchantment = maximum;
    return theItem;
}

// Reads the table when the expected text is built and returns a std::string, so that it can be
// joined to the literals around it.
std::string staffKindText(int16_t kind) {
    return staffTable[kind].description;
}

// The recovery time is a fixed span divided by the maximum and rounded down: 500 turns give 250 at
// 2, 166 at 3 and 50 at 10, while obstruction takes twice as long and gives 500 at 2. A maximum of
// 0 still has to produce a text, and there the time stays at 500.
INSTANTIATE_TEST_SUITE_P(
    Details, StaffDetailsTest,
    ::testing::Values(
        detailsCase{"fireboltAtTwo", [](DetailsTest &) { return staff(STAFF_FIREBOLT, 2, 2); },
                    "{item}A staff of firebolt [2/2] (a){white}\n\n" +
                        staffKindText(STAFF_FIREBOLT) +
                        "\n\nThe staff of firebolt has 2 charges remaining out of a maximum of 2 "
                        "charges, and recovers a charge in approximately 250 turns. \n\nThis "
                        "staff deals damage to any creature that it hits, unless the creature is "
                        "immune to fire. (If the staff is enchanted, its average damage will "
                        "increase by 16%.) It also sets creatures and flammable terrain on fire."},
        detailsCase{"onlyTheMaximumKnownWithAWisdomRing",
                    [](DetailsTest &) {
                        // The ring must be worn to count. At +1 it speeds recovery by 1.3, so the
                        // 250 turns of a staff of 2 become 192, and the text adds "with your
                        // current rings".
                        ringTable[RING_WISDOM].identified = true;
                        item *ring = DetailsTest::carry(RING, RING_WISDOM);
                        ring->enchantment = 1;
                        equipItem(ring, true, nullptr);
                        // Knowing the maximum without the staff being identified gives [?/2] in
                        // the name, and the sentence leaves out how many charges remain.
                        item *s = staff(STAFF_LIGHTNING, 1, 2, ITEM_MAX_CHARGES_KNOWN);
                        // The list holds the turns of use with the latest first. At turn 1000
                        // these two read as 100 and 150 turns ago.
                        s->recentUseTurns[0] = 900;
                        s->recentUseTurns[1] = 850;
                        return s;
                    },
                    "{item}A staff of lightning [?/2] (b){white}\n\n" +
                        staffKindText(STAFF_LIGHTNING) +
                        "\n\nThe staff of lightning has a maximum of 2 charges, and, with your "
                        "current rings, recovers a charge in approximately 192 turns. You last "
                        "used it 100 and 150 turns ago. \n\nThis staff deals damage to every "
                        "creature in its line of fire; nothing is immune. (If the staff is "
                        "enchanted, its average damage will increase by 16%.)"},
        detailsCase{"usedOnceAndThrice",
                    [](DetailsTest &) {
                        item *s = staff(STAFF_TUNNELING, 3, 3);
                        // One turn before the present, which calls for the singular "1 turn ago".
                        s->recentUseTurns[0] = 999;
                        return s;
                    },
                    "{item}A staff of tunneling [3/3] (a){white}\n\n" +
                        staffKindText(STAFF_TUNNELING) +
                        "\n\nThe staff of tunneling has 3 charges remaining out of a maximum of 3 "
                        "charges, and recovers a charge in approximately 166 turns. You last used "
                        "it 1 turn ago. \n\nThe bolt from this staff will dissolve 3 layers of "
                        "obstruction. (If the staff is enchanted, this will increase to 4 "
                        "layers.)"},
        detailsCase{"healingAtTen", [](DetailsTest &) { return staff(STAFF_HEALING, 10, 10); },
                    "{item}A staff of healing [10/10] (a){white}\n\n" +
                        staffKindText(STAFF_HEALING) +
                        "\n\nThe staff of healing has 10 charges remaining out of a maximum of 10 "
                        "charges, and recovers a charge in approximately 50 turns. \n\nThis staff "
                        "will completely heal its target."},
        detailsCase{"healingAtThree",
                    [](DetailsTest &) {
                        item *s = staff(STAFF_HEALING, 3, 3);
                        // Three uses give the longest form of the list, with a comma and then
                        // "and": 10, 20 and 100. Slots that were not used are left out of the
                        // sentence.
                        s->recentUseTurns[0] = 990;
                        s->recentUseTurns[1] = 980;
                        s->recentUseTurns[2] = 900;
                        return s;
                    },
                    "{item}A staff of healing [3/3] (a){white}\n\n" + staffKindText(STAFF_HEALING) +
                        "\n\nThe staff of healing has 3 charges remaining out of a maximum of 3 "
                        "charges, and recovers a charge in approximately 166 turns. You last used "
                        "it 10, 20 and 100 turns ago. \n\nThis staff will heal its target by 30% "
                        "of its maximum health. (If the staff is enchanted, this will increase to "
                        "40%.)"},
        detailsCase{"obstructionHasNoParagraph",
                    [](DetailsTest &) { return staff(STAFF_OBSTRUCTION, 2, 2); },
                    "{item}A staff of obstruction [2/2] (a){white}\n\n" +
                        staffKindText(STAFF_OBSTRUCTION) +
                        "\n\nThe staff of obstruction has 2 charges remaining out of a maximum of "
                        "2 charges, and recovers a charge in approximately 500 turns. "},
        detailsCase{
            "unknownKind",
            [](DetailsTest &) {
                item *s = staff(STAFF_BLINKING, 2, 2, 0);
                // Has to come after staff, which marks the kind as known. The text is written once
                // this function has returned, so it sees the kind as unknown and falls back on the
                // wood the staff is made of.
                staffTable[STAFF_BLINKING].identified = false;
                return s;
            },
            "{item}A mahogany staff (a){white}\n\nThis gnarled mahogany staff is warm to the "
            "touch. Who knows what it will do when used?"},
        detailsCase{"aBrokenMaximumOfNone", [](DetailsTest &) { return staff(STAFF_POISON, 0, 0); },
                    "{item}A staff of poison [0/0] (a){white}\n\n" + staffKindText(STAFF_POISON) +
                        "\n\nThe staff of poison has 0 charges remaining out of a maximum of 0 "
                        "charges, and recovers a charge in approximately 500 turns. \n\nThe bolt "
                        "from this staff will poison any creature that it hits for 5 turns. (If "
                        "the staff is enchanted, this will increase to 5 turns.)"}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Wands

DETAILS_FIXTURE(WandDetailsTest)

item *wand(int16_t kind, int16_t charges, uint32_t flags) {
    // Does not touch the wand table, unlike staff, so each case decides for itself whether the
    // kind is known. The flags have no default value because they determine how much is said about
    // the charges.
    item *theItem = DetailsTest::carry(WAND, kind, flags);
    theItem->charges = charges;
    return theItem;
}

std::string wandKindText(int16_t kind) {
    return wandTable[kind].description;
}

// What is said about the charges depends on two separate things: the item's flags tell whether the
// number is known, and the table row tells whether the kind is. The sentence about enchanting
// appears once the kind is known, even if the number is not.
INSTANTIATE_TEST_SUITE_P(
    Details, WandDetailsTest,
    ::testing::Values(
        detailsCase{"threeCharges",
                    [](DetailsTest &) {
                        wandTable[WAND_SLOWNESS].identified = true;
                        // An identified wand shows its charges in brackets after the name. The 2
                        // charges that enchanting adds belong to the kind; domination adds 1.
                        return wand(WAND_SLOWNESS, 3, ITEM_IDENTIFIED);
                    },
                    "{item}A wand of slowness [3] (a){white}\n\n" + wandKindText(WAND_SLOWNESS) +
                        "\n\n3 charges remain. Enchanting this wand will add 2 charges."},
        detailsCase{"oneCharge",
                    [](DetailsTest &) {
                        wandTable[WAND_DOMINATION].identified = true;
                        // This flag is enough to show [1] and the number of charges without the
                        // wand being identified. One charge tests the singular in "1 charge
                        // remains" and in "add 1 charge".
                        return wand(WAND_DOMINATION, 1, ITEM_MAX_CHARGES_KNOWN);
                    },
                    "{item}A wand of domination [1] (a){white}\n\n" +
                        wandKindText(WAND_DOMINATION) +
                        "\n\n1 charge remains. Enchanting this wand will add 1 charge."},
        detailsCase{"noneLeftTwoSpaces",
                    [](DetailsTest &) {
                        wandTable[WAND_SLOWNESS].identified = true;
                        // With no charges left the sentence is followed by two spaces, where the
                        // other cases have one. The expected text keeps both, since the comparison
                        // is exact.
                        return wand(WAND_SLOWNESS, 0, ITEM_IDENTIFIED);
                    },
                    "{item}A wand of slowness [0] (a){white}\n\n" + wandKindText(WAND_SLOWNESS) +
                        "\n\nNo charges remain.  Enchanting this wand will add 2 charges."},
        detailsCase{"usedTwiceOfAKnownKind",
                    [](DetailsTest &) {
                        wandTable[WAND_SLOWNESS].identified = true;
                        item *w = wand(WAND_SLOWNESS, 3, 0);
                        // For a wand this counts the times it has been used. It reads "used twice"
                        // in the name and "2 times" in the text. The 3 charges it really has must
                        // not show, so the text gives the range for the kind.
                        w->auxValue = 2;
                        return w;
                    },
                    "{item}A wand of slowness (used twice) (a){white}\n\n" +
                        wandKindText(WAND_SLOWNESS) +
                        "\n\nYou have used this wand 2 times, but do not know how many charges, "
                        "if any, remain. Wands of this type can be found with 2 to 5 charges. "
                        "Enchanting this wand will add 2 charges."},
        detailsCase{"neverUsedOfAnUnknownKind",
                    [](DetailsTest &) { return wand(WAND_BECKONING, 3, 0); },
                    "{item}A copper wand (a){white}\n\nThis thin copper wand is warm to the touch. "
                    "Who knows what it will do when used?\n\nYou have not yet used this wand."}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Rings

DETAILS_FIXTURE(RingDetailsTest)

item *ring(int16_t kind, int16_t enchantment, uint32_t flags, bool kindKnown) {
    // Sets the kind to known or unknown in either case, so the outcome does not depend on what an
    // earlier call of this helper left in the table.
    ringTable[kind].identified = kindKnown;
    item *theItem = DetailsTest::carry(RING, kind, flags);
    theItem->enchantment = enchantment;
    // The full number of turns a ring must be worn before it is revealed. At 1500 the text has no
    // "more"; a case that lowers it afterwards gets the longer sentence.
    theItem->charges = 1500;
    return theItem;
}

std::string ringKindText(int16_t kind) {
    return ringTable[kind].description;
}

// In the known cases the effect is stated for the present enchantment and again for one more, and
// the verb follows the sign: a harmful ring has its effect "decrease". Rings of light have no such
// paragraph, so their text ends with the description.
INSTANTIATE_TEST_SUITE_P(
    Details, RingDetailsTest,
    ::testing::Values(
        detailsCase{"unwornGoodRingOf1500Turns",
                    [](DetailsTest &) { return ring(RING_AWARENESS, 2, 0, false); },
                    "{item}A topaz ring (a){white}\n\nThis metal band is adorned with a topaz "
                    "gem that glitters in the darkness. Who knows what effect it has "
                    "when worn? \n\nIt will reveal its secrets if worn for 1500 turns."},
        detailsCase{"partlyLearnedAndEnchanted",
                    [](DetailsTest &) {
                        // The ring is made at the full 1500 turns and changed afterwards, in the
                        // two fields that the sentence is built from.
                        item *r = ring(RING_AWARENESS, 2, 0, false);
                        r->charges = 900;
                        // The bound of +3 is one more than these 2 enchantments. The sensed ring
                        // below, which was not enchanted, is bounded at +1 in the same way. The
                        // bound does not reveal the true enchantment.
                        r->enchantCount = 2;
                        return r;
                    },
                    "{item}A topaz ring (a){white}\n\nThis metal band is adorned with a topaz "
                    "gem that glitters in the darkness. Who knows what effect it has "
                    "when worn? \n\nIt will reveal its secrets if worn for 900 more turns, and "
                    "until then it will function, at best, as a +3 ring."},
        detailsCase{"sensedBeforeWearing",
                    [](DetailsTest &) { return ring(RING_STEALTH, 1, ITEM_MAGIC_DETECTED, false); },
                    "{item}An opal ring (a){white}\n\nThis metal band is adorned with an opal gem "
                    "that glitters in the darkness. Who knows what effect it has when worn? \n\nIt "
                    "will reveal its secrets if worn for 1500 turns, and until then it will "
                    "function, at best, as a +1 ring."},
        detailsCase{"wornCursedAndKnown",
                    [](DetailsTest &) {
                        // At -2 the ring blinds to a radius of 3, and at -1 it would to 2. The +2
                        // ring gives sight to the same radius of 3, so the sign changes the
                        // wording and not the size.
                        item *r = ring(RING_CLAIRVOYANCE, -2, ITEM_IDENTIFIED | ITEM_CURSED, true);
                        // Putting it on adds the closing paragraph about the finger, and the curse
                        // adds its clause. That paragraph comes after the effect.
                        equipItem(r, true, nullptr);
                        return r;
                    },
                    "{item}A -2 ring of clairvoyance (a){white}\n\n" +
                        ringKindText(RING_CLAIRVOYANCE) +
                        "\n\nThis ring magically blinds you to a radius of 3. (If the ring is "
                        "enchanted, this will decrease to 2.)\n\nThe ring of clairvoyance is on "
                        "your finger, and because it is cursed, you are powerless to remove it. "},
        detailsCase{"clairvoyancePlusTwo",
                    [](DetailsTest &) { return ring(RING_CLAIRVOYANCE, 2, ITEM_IDENTIFIED, true); },
                    "{item}A +2 ring of clairvoyance (a){white}\n\n" +
                        ringKindText(RING_CLAIRVOYANCE) +
                        "\n\nThis ring provides magical sight with a radius of 3. (If the ring is "
                        "enchanted, this will increase to 4.)"},
        detailsCase{"regenerationPlusOne",
                    [](DetailsTest &) { return ring(RING_REGENERATION, 1, ITEM_IDENTIFIED, true); },
                    "{item}A +1 ring of regeneration (a){white}\n\n" +
                        ringKindText(RING_REGENERATION) +
                        "\n\nWith this ring equipped, you will regenerate all of your health in "
                        "227 turns (instead of 300). (If the ring is enchanted, this will decrease "
                        "to 170 turns.)"},
        detailsCase{"transferenceMinusTwoKnownCursed",
                    [](DetailsTest &) {
                        // Cursed but not worn, so the text closes with the sensed malevolent magic
                        // in place of the sentence about the finger. The harm is 5% for each point
                        // below zero: 10% here, and 5% after one enchantment.
                        return ring(RING_TRANSFERENCE, -2, ITEM_IDENTIFIED | ITEM_CURSED, true);
                    },
                    "{item}A -2 ring of transference (a){white}\n\n" +
                        ringKindText(RING_TRANSFERENCE) +
                        "\n\nDealing direct damage to a creature (whether in melee or otherwise) "
                        "will harm you by 10% of the damage dealt. (If the ring is enchanted, this "
                        "will decrease to 5%.)\n\n{bad}You can feel a malevolent magic lurking "
                        "within the ring of transference.{white} "},
        // 1.3 and 1.69 in 16.16 are 85196 and 110755: 129% and 168%.
        detailsCase{"wisdomPlusOne",
                    [](DetailsTest &) { return ring(RING_WISDOM, 1, ITEM_IDENTIFIED, true); },
                    "{item}A +1 ring of wisdom (a){white}\n\n" + ringKindText(RING_WISDOM) +
                        "\n\nWhen worn, your staffs will recharge at 129% of their normal rate. "
                        "(If the ring is enchanted, the rate will increase to 168% of the normal "
                        "rate.)"},
        detailsCase{"reapingPlusThree",
                    [](DetailsTest &) { return ring(RING_REAPING, 3, ITEM_IDENTIFIED, true); },
                    "{item}A +3 ring of reaping (a){white}\n\n" + ringKindText(RING_REAPING) +
                        "\n\nEach blow that you land with a weapon will recharge your staffs and "
                        "charms by 0-3 turns per point of damage dealt. (If the ring is enchanted, "
                        "this will increase to 0-4 turns per point of damage.)"},
        detailsCase{"lightSaysNothingMore",
                    [](DetailsTest &) { return ring(RING_LIGHT, 2, ITEM_IDENTIFIED, true); },
                    "{item}A +2 ring of light (a){white}\n\n" + ringKindText(RING_LIGHT)}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Charms

DETAILS_FIXTURE(CharmDetailsTest)

item *charm(int16_t kind, int16_t enchantment) {
    // Charms are made identified throughout, since these cases are about the effect and the
    // recharge time. A new charm has nothing to wait for and its name ends in "(ready)".
    item *theItem = DetailsTest::carry(CHARM, kind, ITEM_IDENTIFIED);
    theItem->enchantment = enchantment;
    return theItem;
}

// The description from the table, as a std::string for joining.
std::string charmKindText(int16_t kind) {
    return charmTable[kind].description;
}

// Each text gives the effect and the recharge time twice, at the present enchantment and at the
// next, so a case checks two points of both curves. The recharging charm has no size of effect to
// grow, and for it only the time changes.
INSTANTIATE_TEST_SUITE_P(
    Details, CharmDetailsTest,
    ::testing::Values(
        // charmRechargeDelay of health at 1 and 2: 1377 and 759.
        detailsCase{"healthAtOne", [](DetailsTest &) { return charm(CHARM_HEALTH, 1); },
                    "{item}A +1 health charm (ready) (a){white}\n\n" + charmKindText(CHARM_HEALTH) +
                        "\n\nWhen used, the charm will heal 20% of your health and recharge in "
                        "1377 turns. (If the charm is enchanted, it will heal 40% of your health "
                        "and recharge in 759 turns.)"},
        // Telepathy lasts 31 and 39 turns at 1 and 2.
        detailsCase{"telepathyAtOne", [](DetailsTest &) { return charm(CHARM_TELEPATHY, 1); },
                    "{item}A +1 telepathy charm (ready) (a){white}\n\n" +
                        charmKindText(CHARM_TELEPATHY) +
                        "\n\nWhen used, the charm will grant you telepathy for 31 turns and "
                        "recharge in 550 turns. (If the charm is enchanted, the telepathy will "
                        "last 39 turns and "
                        "it will recharge in 376 turns.)"},
        // Shields of 150 and 202 tenths against 30 health: 50% and 67%.
        detailsCase{"protectionAtOne", [](DetailsTest &) { return charm(CHARM_PROTECTION, 1); },
                    "{item}A +1 protection charm (ready) (a){white}\n\n" +
                        charmKindText(CHARM_PROTECTION) +
                        "\n\nWhen used, the charm will shield you for up to 20 turns for up to 50% "
                        "of your total health and recharge in 619 turns. (If the charm is "
                        "enchanted, it will shield up to 67% of your "
                        "total health and recharge in 379 turns.)"},
        detailsCase{"negationAtTwo", [](DetailsTest &) { return charm(CHARM_NEGATION, 2); },
                    "{item}A +2 negation charm (ready) (a){white}\n\n" +
                        charmKindText(CHARM_NEGATION) +
                        "\n\nWhen used, the charm will emit a wave of anti-magic up to 7 spaces "
                        "away, negating all magical effects on you and on creatures and dropped "
                        "items in your field of view. It will recharge in 899 turns. (If the charm "
                        "is enchanted, it will reach up to 10 spaces and "
                        "recharge in 539 turns.)"},
        detailsCase{"recharging", [](DetailsTest &) { return charm(CHARM_RECHARGING, 1); },
                    "{item}A +1 recharging charm (ready) (a){white}\n\n" +
                        charmKindText(CHARM_RECHARGING) +
                        "\n\nWhen used, the charm will recharge your staffs (though not your wands "
                        "or charms), after which it will recharge in 5499 turns. (If the charm is "
                        "enchanted, it will recharge in 3024 turns.)"}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Gold, the amulet, lumenstones and keys

DETAILS_FIXTURE(TreasureDetailsTest)

INSTANTIATE_TEST_SUITE_P(
    Details, TreasureDetailsTest,
    ::testing::Values(
        detailsCase{"gold",
                    [](DetailsTest &t) {
                        // Gold is described where it lies, so its name has no pack letter. Flags
                        // of 0 hide nothing here.
                        item *gold = t.onFloor(GOLD, 0, 0);
                        // The amount appears twice, in the name and in the description, and both
                        // have to follow this field.
                        gold->quantity = 35;
                        return gold;
                    },
                    "{item}35 gold pieces{white}\n\nA pile of 35 shining gold coins."},
        detailsCase{"amulet", [](DetailsTest &) { return DetailsTest::carry(AMULET, 0, 0); },
                    "{item}The Amulet of Ildrim (a){white}\n\nLegends are told about this "
                    "mysterious golden amulet, and legions of adventurers have perished in its "
                    "pursuit. Unfathomable riches await anyone with the skill and ambition to "
                    "carry it into the light of day."},
        detailsCase{"oneLumenstone",
                    [](DetailsTest &) {
                        item *gem = DetailsTest::carry(GEM, 0, 0);
                        // The depth is used in two places, the name and the note in brackets. The
                        // pair in the next case keeps its origin of 0: its name still says "from
                        // depth 0", but the note is left out.
                        gem->depthOfOrigin = 27;
                        return gem;
                    },
                    "{item}A lumenstone from depth 27 (a){white}\n\nFaint golden lights swirl and "
                    "fluoresce beneath the stone's surface. Lumenstones are said to contain "
                    "mysterious properties of untold power, but for you, they mean one thing: "
                    "riches. (You found it on depth 27.) "},
        detailsCase{"twoLumenstones",
                    [](DetailsTest &) { return DetailsTest::carry(GEM, 0, 0, 2); },
                    "{item}2 lumenstones from depth 0 (a){white}\n\nFaint golden lights swirl and "
                    "fluoresce "
                    "beneath the stones' surface. Lumenstones are said to contain mysterious "
                    "properties of untold power, but for you, they mean one thing: riches."},
        detailsCase{"cageKey",
                    [](DetailsTest &) {
                        // A key has ITEM_IS_KEY by its nature, and its note says "on depth 1". The
                        // potion above, with the same flag, is said to come from a vault.
                        item *key = DetailsTest::carry(KEY, KEY_CAGE, ITEM_IS_KEY);
                        key->depthOfOrigin = 1;
                        return key;
                    },
                    "{item}A cage key (a){white}\n\n" +
                        std::string(keyTable[KEY_CAGE].description) +
                        " (You found it on depth 1.) "}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Agreement with play, draws and bounds

TEST_F(DetailsTest, TheArmorRatingInTheTextIsTheOneShownOnceItIsWorn) {
    // The rows mix bonuses, penalties and several kinds of armor, so that the prediction in the
    // text is held against the game's own value over a range of ratings and not at one point.
    const struct {
        int16_t kind;
        int16_t enchantment;
        int16_t strength;
    } cases[] = {{ARMOR_LEATHER, 0, 12},
                 {ARMOR_LEATHER, 2, 12},
                 {ARMOR_PLATE, 1, 19},
                 {ARMOR_CHAIN_MAIL, -2, 13},
                 {ARMOR_SPLINT_MAIL, 4, 20}};
    for (const auto &c : cases) {
        tavrin.strength = c.strength;
        item *worn = tavrin.equippedArmor;
        // The armor of the round before has to come off first. Otherwise the text would compare
        // with it, and a lower rating, as for the -2 chain mail after the +1 plate, would be
        // written as bad and not be found. In the first round nothing is worn.
        if (worn) {
            unequipItem(worn, true);
        }
        item *candidate = armor(c.kind, c.enchantment);
        // Written before the armor is put on, because the text of worn armor has no sentence about
        // the rating.
        const std::string text = detailsOf(candidate);
        ASSERT_TRUE(equipItem(candidate, true, nullptr));
        // displayedArmorValue reads what the player is wearing, so it gives the number to compare
        // with only after equipItem has succeeded.
        const std::string rating =
            "an armor rating of {good}" + std::to_string(displayedArmorValue()) + "{white}";
        EXPECT_NE(text.find(rating), std::string::npos) << text;
    }
}

TEST_F(DetailsTest, TheDamageInTheTextGrowsWithTheSameFractionAsTheWieldedRange) {
    // The sword's own requirement, so that the net enchantment is exactly the number in the loop
    // and damageFraction can be called with it directly.
    tavrin.strength = 14;
    for (int16_t enchantment : {0, 3, 8}) {
        item *s = sword(enchantment);
        // The text has to be taken while the hands are empty, for once the sword is wielded the
        // comparison is gone.
        const std::string text = detailsOf(s);
        // Against bare hands, 1.5 on average: the text's percentage is the sword's average of
        // 8 times its damage fraction, against 1.5.
        const fixedPoint average = 8 * damageFraction((fixedPoint)enchantment * FIXED_ONE);
        // Multiplying by 100 before dividing keeps the fraction until the end, where it is dropped
        // as in the text. At +0 this is 800 / 1.5 = 533, less 100, which is the 433% of the cases
        // above.
        const int64_t percent = average * 100 / (3 * FIXED_ONE / 2) - 100;
        EXPECT_NE(text.find("damage by {good}" + std::to_string(percent) + "%"), std::string::npos)
            << text;
        ASSERT_TRUE(equipItem(s, true, nullptr));
        // The low end of the sword's range is 7, scaled by the same fraction and cut to a whole
        // number: at +3 it is 7 x 1.208 = 8.46, so 8. This ties the percentage in the text to the
        // damage really dealt.
        EXPECT_EQ(player.typeData.damage.low,
                  (int16_t)(7 * damageFraction((fixedPoint)enchantment * FIXED_ONE) / FIXED_ONE));
        // Empties the hands again, or the next sword would be compared with this one and not with
        // the 1.5 of bare hands.
        unequipItem(s, true);
    }
}

TEST_F(DetailsTest, WritingTheTextMakesNoGameplayDraw) {
    // The items are made before the counter is read, so random numbers used in making them do not
    // count against the text. They cover unknown, sensed and known states, where the writer takes
    // different paths.
    item *theItems[] = {carry(POTION, POTION_LIFE, 0, 3), sword(2, ITEM_MAGIC_DETECTED),
                        staff(STAFF_FIREBOLT, 1, 2), ring(RING_AWARENESS, 2, 0, false),
                        charm(CHARM_HEALTH, 3)};
    const uint32_t before = randomNumbersGenerated;
    for (item *theItem : theItems) {
        // The result is thrown away; what matters is what writing it does to the generator.
        detailsOf(theItem);
    }
    EXPECT_EQ(randomNumbersGenerated, before);
    // A writer that switched to another stream and did not switch back would leave the counter
    // alone but divert the draws that follow, so the stream is checked as well.
    EXPECT_EQ(tavrin.currentRandomStream, RNG_GAMEPLAY);
}

TEST_F(DetailsTest, ALongTextStopsAtTheBufferWithoutSplittingAnEscape) {
    // A slaying class list longer than the text can hold is cut at a whole character.
    char buffer[12];
    // Twelve bytes leave room for 11 characters and the terminator, and "dar bladema" is exactly
    // 11.
    describeMonsterClass(buffer, sizeof(buffer), 1, true);
    EXPECT_STREQ(buffer, "dar bladema");
    // A number that is no class gives an empty string. The buffer still holds the text of the call
    // before, so this also shows that it is overwritten and not left as it was.
    describeMonsterClass(buffer, sizeof(buffer), 99, true);
    EXPECT_STREQ(buffer, "");
    char names[200];
    // With room to spare the list is complete. Here the last two names are joined with "and",
    // where the slaying and immunity texts have "or".
    describeMonsterClass(names, sizeof(names), 1, true);
    EXPECT_STREQ(names, "dar blademaster, dar priestess and dar battlemage");

    // An inscription that fills the name: the whole text is still well formed.
    item *s = sword(3);
    // One less than the field's size, the longest inscription that fits with its terminator.
    std::string inscription(ITEM_INSCRIPTION_SIZE - 1, 'y');
    snprintf(s->inscription, sizeof(s->inscription), "%s", inscription.c_str());
    char text[ITEM_DETAILS_SIZE];
    // Calls the writer directly instead of through detailsOf, because the length of the raw text
    // is needed, with the escapes still in it.
    itemDetails(text, s);
    // The terminator needs a byte too, so the length must stay strictly below the size of the
    // buffer.
    EXPECT_LT(strlen(text), (size_t)ITEM_DETAILS_SIZE);
    // An escape cut short would decode to a colour that matches none of the known ones, which
    // tagged writes as {?}.
    EXPECT_EQ(tagged(text).find("{?}"), std::string::npos) << "every escape is whole";
}

} // namespace
