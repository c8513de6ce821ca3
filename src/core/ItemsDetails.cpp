// The long description of an item: what it is, what the player knows of it and how it compares
// with what the player wields or wears. Every number comes from the functions that play uses.
#include "Items.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Combat.h"
#include "IO.h"
#include "Math.h"
#include "PowerTables.h"
#include "Time.h"

namespace {

// Anything but exactly 1 takes the "s", so zero reads as "0 charges" and the callers need no case
// for an empty count.
const char *plural(int n) {
    return n == 1 ? "" : "s";
}

// The verb ending that agrees with n things: "bears", "bear".
const char *verbS(int n) {
    return n == 1 ? "s" : "";
}

// Lets a sentence print a bare size while its verb, such as "increase" or "decrease", carries the
// sign. The percentages and bonuses passed in are far from the lowest int, whose negation would
// overflow.
int absolute(int n) {
    return n < 0 ? -n : n;
}

// The text under construction: every piece is formatted whole and appended only as far as it
// fits, never splitting a colour escape.
class detailsText {
public:
    // The buffer is borrowed, not owned, so it must outlive this object. It must hold at least one
    // byte, because the terminator is written at once without looking at the capacity; later
    // appends need that terminator to find the end of the text.
    detailsText(char *buffer, size_t capacity) : buffer(buffer), capacity(capacity) {
        buffer[0] = '\0';
    }

    void add(const char *text) { appendTextWithoutSplittingEscapes(buffer, text, capacity); }

    // The attribute lets the compiler check the arguments against the format. Its indices are 2
    // and 3 rather than 1 and 2 because the implicit this of a member function counts as the first
    // parameter.
    __attribute__((format(printf, 2, 3))) void addf(const char *format, ...) {
        va_list args;
        va_start(args, format);
        // Measuring consumes an argument list, and the text is formatted twice: once into nothing
        // to learn its length, once for real. The copy serves the first pass so that args is still
        // unread for the second.
        va_list copy;
        va_copy(copy, args);
        const int length = vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        // A negative length is a formatting error and zero is an empty piece; both append nothing
        // and still reach the va_end below.
        if (length > 0) {
            // vsnprintf reports the length without the terminator, so a piece of 5 characters
            // needs 6 bytes. With less room the second pass would drop the last character.
            std::vector<char> piece((size_t)length + 1);
            vsnprintf(piece.data(), piece.size(), format, args);
            add(piece.data());
        }
        va_end(args);
    }

    // The blank line that opens a paragraph.
    void paragraph() { add("\n\n"); }

    // The last character written, or 0.
    char last() const {
        // The scan is bounded by the capacity, so it stays inside the buffer. The empty case is
        // split off because length - 1 would wrap around for a length of 0.
        const size_t length = strnlen(buffer, capacity);
        return length ? buffer[length - 1] : '\0';
    }

private:
    char *buffer;
    size_t capacity;
};

// The good, bad and white escapes, made once per text.
struct detailsEscapes {
    // The extra byte in each array holds the terminator, since these are used as ordinary strings
    // for %s and add().
    char good[COLOR_ESCAPE_LENGTH + 1] = "";
    char bad[COLOR_ESCAPE_LENGTH + 1] = "";
    char white[COLOR_ESCAPE_LENGTH + 1] = "";
    // Colours the title line alone; itemDetails switches to white right after it.
    char itemHeader[COLOR_ESCAPE_LENGTH + 1] = "";
};

// The array parameter is really a pointer, so the size in brackets is not enforced: a caller has
// to pass a whole field of detailsEscapes. The string is emptied first and the escape is then
// written from position 0.
void escapeOf(char out[COLOR_ESCAPE_LENGTH + 1], const color *theColor) {
    out[0] = '\0';
    encodeMessageColor(out, 0, theColor);
}

// Everything the sections share about the item being described.
struct detailsContext {
    // Borrowed from the caller of itemDetails for the length of one description; the sections read
    // through it and change nothing in it.
    item *theItem;
    // The form of the name that fits inside a sentence, after "The" or "the". The title line uses
    // a fuller name that is kept apart from this one.
    char name[ITEM_NAME_SIZE]; // no details, no article
    bool carried;
    bool omniscient;
    // Filled in whether or not the player knows the enchantment, so holding a value here is no
    // sign that it may be shown. Sections that must keep a number back test knownToPlayer or the
    // item's flags first.
    fixedPoint enchant; // netEnchant
    detailsEscapes escapes;
};

// Asks about this one item's own properties. Whether its kind is known is a separate question, put
// to kindIsIdentified, and several sections need both answers.
bool knownToPlayer(const detailsContext &c) {
    return (c.theItem->flags & ITEM_IDENTIFIED) || c.omniscient;
}

// Percentages of health divide by this, so a maximum of zero or less is replaced by 1 to avoid a
// division by zero.
int32_t maxHealthOfPlayer() {
    return player.typeData.maxHealth > 0 ? player.typeData.maxHealth : 1;
}

// ---------------------------------------------------------------------------------------------
// What it is

void describeUnknownKind(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    // Quantity drives the whole grammar of the potion and scroll sentences. One gives "This flask
    // contains ... it", three give "These flasks contain ... they"; plural and verbS move in
    // opposite directions so that noun and verb agree.
    const int q = theItem->quantity;
    const itemKind *table = tableForItemCategory(theItem->category);
    // A category without a table gets an empty flavor instead of a null pointer, which %s could
    // not print. The kind is used as an index unchecked, so it must be valid for any category that
    // has a table.
    const char *flavor = table ? table[theItem->kind].flavor : "";
    switch (theItem->category) {
    case POTION:
        out.addf("%s flask%s contain%s a swirling %s liquid. Who knows what %s will do when "
                 "drunk or thrown?",
                 q == 1 ? "This" : "These", plural(q), verbS(q), flavor, q == 1 ? "it" : "they");
        break;
    case SCROLL:
        out.addf("%s parchment%s %s covered with indecipherable writing, and bear%s a title of "
                 "\"%s.\" Who knows what %s will do when read aloud?",
                 q == 1 ? "This" : "These", plural(q), q == 1 ? "is" : "are", verbS(q), flavor,
                 q == 1 ? "it" : "they");
        break;
    case STAFF:
        out.addf("This gnarled %s staff is warm to the touch. Who knows what it will do when used?",
                 flavor);
        break;
    case WAND:
        out.addf("This thin %s wand is warm to the touch. Who knows what it will do when used?",
                 flavor);
        break;
    case RING:
        // The article is finished from the flavor itself, "a" or "an", which is why the letter n
        // is a separate argument.
        out.addf("This metal band is adorned with a%s %s gem that glitters in the darkness. Who "
                 "knows what effect it has when worn? ",
                 isVowelish(flavor) ? "n" : "", flavor);
        break;
    case CHARM:
        out.add("What a perplexing charm!");
        break;
    default:
        break;
    }
}

// A known kind is answered from its table and returns early. What is left goes by category: a few
// have fixed texts here, and the others fall through to describeUnknownKind, which speaks of looks
// and not of effects.
void describeWhatItIs(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    const itemKind *table = tableForItemCategory(theItem->category);
    // Omniscience counts as knowing the kind. The table test has to come first, because the
    // description is read from the table on the next line.
    if (table && (kindIsIdentified(theItem) || c.omniscient)) {
        out.add(table[theItem->kind].description);
        if ((theItem->category & POTION) && theItem->kind == POTION_LIFE) {
            const int32_t maximum = maxHealthOfPlayer();
            out.paragraph();
            // The share that 10 more points make of the present maximum, in whole percent rounded
            // down. With a maximum of 40 it is 50 * 100 / 40 - 100 = 25; with 150 it is 106 - 100
            // = 6. In the format, %% prints the percent sign and the last %s returns the text to
            // white.
            out.addf("It will increase your maximum health by %s%i%%%s.", c.escapes.good,
                     (int)((maximum + 10) * 100 / maximum - 100), c.escapes.white);
        }
        return;
    }
    switch (theItem->category) {
    case GOLD:
        out.addf("A pile of %i shining gold coins.", theItem->quantity);
        break;
    case AMULET:
        out.add("Legends are told about this mysterious golden amulet, and legions of adventurers "
                "have perished in its pursuit. Unfathomable riches await anyone with the skill and "
                "ambition to carry it into the light of day.");
        break;
    case GEM:
        // The apostrophe moves with the quantity: "the stone's surface" for one, "the stones'
        // surface" for more.
        out.addf("Faint golden lights swirl and fluoresce beneath the stone%s surface. Lumenstones "
                 "are said to contain mysterious properties of untold power, but for you, they "
                 "mean one thing: riches.",
                 theItem->quantity == 1 ? "'s" : "s'");
        break;
    case KEY:
        // The kind is checked against both ends of keyTable before it is used as an index; a key
        // of some other kind simply gets no description.
        if (theItem->kind >= 0 && theItem->kind < NUMBER_KEY_KINDS) {
            out.add(keyTable[theItem->kind].description);
        }
        break;
    default:
        describeUnknownKind(out, c);
        break;
    }
}

void describeOrigin(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    // The sentence speaks of something the player found, so it is left out for items not in the
    // pack and for those with no recorded depth, which is any value below 1.
    if (!c.carried || theItem->depthOfOrigin < 1) {
        return;
    }
    // The text opens with a space because it continues the paragraph that describeWhatItIs has
    // just written. "In a vault" goes to items that carry the ITEM_IS_KEY flag without belonging
    // to the KEY category.
    out.addf(" (You found %s%s on depth %i.) ", theItem->quantity == 1 ? "it" : "them",
             (!(theItem->category & KEY) && (theItem->flags & ITEM_IS_KEY)) ? " in a vault" : "",
             theItem->depthOfOrigin);
}

// ---------------------------------------------------------------------------------------------
// Food

void describeFood(detailsText &out, const detailsContext &c) {
    const itemKind &kind = foodTable[c.theItem->kind];
    out.paragraph();
    // Compares 2150 less the present nutrition with the food's parameter. For a parameter of 1800,
    // nutrition 350 gives 1800, which is not below it, and the player is hungry enough; nutrition
    // 351 gives 1799 and the sentence says "not yet".
    out.addf("You are %shungry enough to fully enjoy a %s.",
             2150 - player.status[STATUS_NUTRITION] < kind.parameter ? "not yet " : "", kind.name);
}

// ---------------------------------------------------------------------------------------------
// Weapons and armor

// The strength sentence's words for a modifier: bonus or penalty, its escape, excess or
// inadequate.
struct strengthWords {
    const char *bonus;
    // Points into the escapes of the detailsContext, so these words must not outlive it.
    const char *escape;
    const char *excess;
    // The modifier in whole enchantment points with its sign kept, for printing with %+.2f.
    double value;
};

// A modifier of zero would come out as a penalty, so callers must test for it before using the
// words. describeEnchantment does this on both of its paths.
strengthWords wordsForModifier(const detailsContext &c, fixedPoint modifier) {
    // Fixed point becomes a double for display alone: a modifier of half of FIXED_ONE is printed
    // as +0.50. The initialisers follow the order of the fields.
    return strengthWords{modifier > 0 ? "bonus of " : "penalty of ",
                         modifier > 0 ? c.escapes.good : c.escapes.bad,
                         modifier > 0 ? "excess" : "inadequate", (double)modifier / FIXED_ONE};
}

// An item known to the player gets its exact enchantment joined with the effect of strength.
// Otherwise the player reads what can be felt or worked out: an aura if magic was detected, the
// strength modifier, and how much longer the item will keep its secrets.
void describeEnchantment(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    const int q = theItem->quantity;
    const fixedPoint modifier = strengthModifier(theItem);
    const strengthWords words = wordsForModifier(c, modifier);
    const char *carries = q == 1 ? "carries" : "carry";
    if (knownToPlayer(c)) {
        out.paragraph();
        const int16_t enchantment = theItem->enchantment;
        // None of the three sentences below ends with a full stop. It is added by the branch for a
        // zero modifier, or by the strength clause that continues the sentence.
        if (enchantment == 0) {
            out.addf("The %s bear%s no intrinsic enchantment", c.name, verbS(q));
        } else if (enchantment > 0) {
            out.addf("The %s bear%s an intrinsic enchantment of %s+%i%s", c.name, verbS(q),
                     c.escapes.good, enchantment, c.escapes.white);
        } else {
            // A negative number brings its own minus sign, so -2 prints as "-2", whereas the bonus
            // above has to write its plus.
            out.addf("The %s bear%s an intrinsic penalty of %s%i%s", c.name, verbS(q),
                     c.escapes.bad, enchantment, c.escapes.white);
        }
        if (modifier == 0) {
            out.add(". ");
            return;
        }
        // Chooses the joining words. An enchantment of +3 with a modifier of +0.50 reads "and
        // carries an additional bonus of"; +3 with -1.00 reads "and carries a penalty of"; an
        // enchantment of 0 reads "but carries a".
        const bool sameSign = enchantment != 0 && ((enchantment > 0) == (modifier > 0));
        out.addf(", %s %s %s %s%s%+.2f%s because of your %s strength. ",
                 enchantment == 0 ? "but" : "and", carries, sameSign ? "an additional" : "a",
                 words.bonus, words.escape, words.value, c.escapes.white, words.excess);
        return;
    }

    // Remembers that the aura sentence was written, so that the strength sentence after it can say
    // "also".
    bool aura = false;
    if (theItem->enchantment > 0 && (theItem->flags & ITEM_MAGIC_DETECTED)) {
        out.paragraph();
        out.addf("You can feel an %saura of benevolent magic%s radiating from the %s. ",
                 c.escapes.good, c.escapes.white, c.name);
        aura = true;
    }
    // Strength is no secret, so its effect is told even while the enchantment is unknown. It is
    // given apart from the enchantment, and nothing here shows that more may be hidden.
    if (modifier != 0) {
        out.paragraph();
        out.addf("The %s %s%s a %s%s%+.2f%s because of your %s strength. ", c.name,
                 aura ? "also " : "", carries, words.bonus, words.escape, words.value,
                 c.escapes.white, words.excess);
    }
    // The sentence about learning the item follows the kind's description with a space.
    if (out.last() != ' ' && out.last() != '\n' && out.last() != '\0') {
        out.add(" ");
    }
    // For weapons and armor the charges field holds what is left before the item reveals itself:
    // enemies to defeat or turns to wear it. At the counts of 20 and 1000 the word "more" is
    // dropped, so 20 reads "defeat 20 enemies", 19 "19 more enemies" and 1 "1 more enemy".
    const int16_t toGo = theItem->charges;
    if (theItem->category & WEAPON) {
        out.addf("It will reveal its secrets if you defeat %i%s %s with it. ", toGo,
                 toGo == 20 ? "" : " more", toGo == 1 ? "enemy" : "enemies");
    } else {
        out.addf("It will reveal its secrets if worn for %i%s turn%s. ", toGo,
                 toGo == 1000 ? "" : " more", plural(toGo));
    }
}

// The enchantment that a weapon's numbers are seen at: its net enchantment when it is known,
// otherwise only what strength does to it.
fixedPoint apparentWeaponEnchant(const item *weapon) {
    // Reads the omniscient flag from tavrin instead of a detailsContext, because compareWeapon
    // also asks about the wielded weapon, which has no context of its own.
    return ((weapon->flags & ITEM_IDENTIFIED) || tavrin.omniscientView) ? netEnchant(weapon)
                                                                        : strengthModifier(weapon);
}

// What a change of n percent is called: its verb and the escape before the number.
void changeWords(const detailsContext &c, int n, const char **verb, const char **escape) {
    *verb = n < 0 ? "decrease" : "increase";
    *escape = n < 0 ? c.escapes.bad : (n > 0 ? c.escapes.good : "");
}

// Works out accuracy and average damage twice, for what the player fights with now and for this
// weapon, and reports the differences in percent. Both weapons are seen through
// apparentWeaponEnchant, so a hidden enchantment on either one does not leak into the figures.
void compareWeapon(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    const int32_t accuracy = player.typeData.accuracy;
    const item *wielded = tavrin.equippedWeapon;
    int32_t currentAccuracy = accuracy;
    // Bare hands are the baseline when no weapon is wielded. Scaling by FIXED_ONE before halving
    // keeps the half point: damage from 1 to 4 averages 2.5, not 2.
    fixedPoint currentDamage =
        (fixedPoint)(player.typeData.damage.low + player.typeData.damage.high) * FIXED_ONE / 2;
    if (wielded) {
        const fixedPoint x = apparentWeaponEnchant(wielded);
        // The fraction is in fixed point, so dividing by FIXED_ONE brings the product back to a
        // plain number: accuracy 100 with a fraction of 1.5 gives 150.
        currentAccuracy = (int32_t)(accuracy * accuracyFraction(x) / FIXED_ONE);
        // The average and the fraction are both scaled by FIXED_ONE, so their product is scaled
        // twice and one division takes it back to ordinary fixed point.
        currentDamage = (fixedPoint)(wielded->damage.low + wielded->damage.high) * FIXED_ONE / 2 *
                        damageFraction(x) / FIXED_ONE;
    }
    const fixedPoint x = apparentWeaponEnchant(theItem);
    const int32_t newAccuracy = (int32_t)(accuracy * accuracyFraction(x) / FIXED_ONE);
    const fixedPoint newDamage = (fixedPoint)(theItem->damage.low + theItem->damage.high) *
                                 FIXED_ONE / 2 * damageFraction(x) / FIXED_ONE;
    // Change relative to the present value, cut to whole percent: going from 90 to 100 is 10000 /
    // 90 - 100 = 11. A present value of zero has no meaningful ratio and would divide by zero, so
    // the change is then given as 0.
    const int accuracyChange =
        currentAccuracy > 0 ? (int)(newAccuracy * 100 / currentAccuracy - 100) : 0;
    const int damageChange = currentDamage > 0 ? (int)(newDamage * 100 / currentDamage - 100) : 0;

    const char *accuracyVerb, *accuracyEscape, *damageVerb, *damageEscape;
    changeWords(c, accuracyChange, &accuracyVerb, &accuracyEscape);
    changeWords(c, damageChange, &damageVerb, &damageEscape);
    // The figures are printed without a sign, since verb and colour already show the direction. A
    // change of 0 reads "increase ... by 0%" with no colour.
    out.addf("Wielding the %s%s will %s your current accuracy by %s%i%%%s, and will %s your "
             "current damage by %s%i%%%s. ",
             c.name, knownToPlayer(c) ? "" : ", assuming it has no hidden properties,",
             accuracyVerb, accuracyEscape, absolute(accuracyChange), c.escapes.white, damageVerb,
             damageEscape, absolute(damageChange), c.escapes.white);
}

// Gives the rating the player would end up with, not the difference from the present one; the
// colour alone tells whether it is better or worse.
void compareArmor(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    int value;
    if (knownToPlayer(c)) {
        // The armor value is divided by 10 before the enchantment is added in whole points. An
        // armorValue of 70 with a net enchantment of 2.75 gives 7 + 2 = 9. The fraction is cut
        // toward zero, so -1.5 counts as -1.
        value = theItem->armorValue / 10 + (int)(c.enchant / FIXED_ONE);
    } else {
        const clumpedRange &range = armorTable[theItem->kind].range;
        // For unknown armor the middle of the kind's range stands in for the item's own value,
        // which would give it away. Dividing by 20 both averages the two ends and removes the
        // factor of ten: 30 and 50 give 4.
        value = (range.low + range.high) / 20 + (int)(strengthModifier(theItem) / FIXED_ONE);
    }
    // A heavy penalty can push the sum below zero; the rating is shown as 0 in that case, and the
    // colour is chosen from this corrected value.
    value = value > 0 ? value : 0;
    const int shown = displayedArmorValue();
    out.addf("Wearing the %s%s will result in an armor rating of %s%i%s. ", c.name,
             knownToPlayer(c) ? "" : ", assuming it has no hidden properties,",
             value > shown   ? c.escapes.good
             : value < shown ? c.escapes.bad
                             : c.escapes.white,
             value, c.escapes.white);
}

void compareStealth(detailsText &out, const detailsContext &c) {
    const int16_t own = armorStealthAdjustment(c.theItem);
    const int16_t worn = armorStealthAdjustment(tavrin.equippedArmor);
    // Armor that leaves the stealth range as it is gets no sentence, which also keeps "by 0" out
    // of the text.
    if (own == worn) {
        return;
    }
    // A larger stealth range is the worse outcome, so the colours are the reverse of those for
    // accuracy and damage: an adjustment of 3 against 0 reads "increase ... by 3" in the bad
    // colour.
    const int d = own - worn;
    out.addf("Equipping the %s will %s%s your stealth range by %i%s. ", c.name,
             d > 0 ? c.escapes.bad : c.escapes.good, d > 0 ? "increase" : "decrease", absolute(d),
             c.escapes.white);
}

// The phrases carry no full stop, because describeWeaponRunic may continue them with a duration, a
// distance or an amount. Slaying and multiplicity have sentences of their own and return before
// this is asked.
const char *weaponRunicPhrase(int16_t runic) {
    switch (runic) {
    case WEAPON_RUNIC_SPEED:
        return "time will stop while you take an extra turn";
    case WEAPON_RUNIC_QUIETUS:
        return "the enemy will die instantly";
    case WEAPON_RUNIC_PARALYSIS:
        return "the enemy will be paralyzed";
    case WEAPON_RUNIC_SLOWING:
        return "the enemy will be slowed";
    case WEAPON_RUNIC_CONFUSION:
        return "the enemy will be confused";
    case WEAPON_RUNIC_FORCE:
        return "the enemy will be flung";
    case WEAPON_RUNIC_MERCY:
        return "the enemy will be healed";
    case WEAPON_RUNIC_PLENTY:
        return "the enemy will be cloned";
    default:
        return "";
    }
}

// The duration of the runics that last: paralysis, slowing and confusion; 0 for the others.
int weaponRunicDuration(int16_t runic, fixedPoint enchant) {
    switch (runic) {
    case WEAPON_RUNIC_PARALYSIS:
        return weaponParalysisDuration(enchant);
    case WEAPON_RUNIC_SLOWING:
        return weaponSlowDuration(enchant);
    case WEAPON_RUNIC_CONFUSION:
        return weaponConfusionDuration(enchant);
    default:
        // The zero also serves as a test in describeWeaponRunic: it means there is no duration to
        // mention when the enchanted figures are given.
        return 0;
    }
}

// Slaying and multiplicity are dealt with first, as their sentences fit no common pattern. The
// other runics share one sentence built in pieces: the chance, the phrase, its ending, and then
// what one more enchantment would change. Without exact knowledge the chance is just "sometimes".
void describeWeaponRunic(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    const int16_t runic = theItem->auxValue;
    const bool exact = knownToPlayer(c);
    // The net enchantment as it would be after one enchanting. enchantIncrement supplies the step
    // instead of a plain FIXED_ONE, so the step can depend on the item.
    const fixedPoint enchantPlus = c.enchant + enchantIncrement(theItem);
    // With false as the second argument the last one is ignored and the item's own net enchantment
    // is used; the call below passes true to ask about the enchanted weapon.
    const int chance = runicWeaponChance(theItem, false, 0);
    const int chancePlus = runicWeaponChance(theItem, true, enchantPlus);

    if (runic == WEAPON_RUNIC_SLAYING) {
        char classList[ITEM_DETAILS_SIZE / 10];
        // The false joins the last two names with "or", which suits "slay a ... in a single
        // stroke".
        describeMonsterClass(classList, sizeof(classList), (int16_t)theItem->runicClass, false);
        out.addf("It will never fail to slay a%s %s in a single stroke. ",
                 isVowelish(classList) ? "n" : "", classList);
        return;
    }
    if (runic == WEAPON_RUNIC_MULTIPLICITY) {
        if (!exact) {
            out.addf("Sometimes, when it hits an enemy, spectral %ss will spring into being with "
                     "accuracy and attack power equal to your own, and will dissipate shortly "
                     "thereafter.",
                     c.name);
            return;
        }
        const int count = weaponImageCount(c.enchant);
        const int countPlus = weaponImageCount(enchantPlus);
        out.addf("%i%% of the time that it hits an enemy, %i spectral %s%s will spring into "
                 "being with accuracy and attack power equal to your own, and will dissipate %i "
                 "turns later. (If the %s is enchanted, %i image%s will appear %i%% of the time, "
                 "and will last %i turns.)",
                 chance, count, c.name, count >= 2 ? "s" : "", weaponImageDuration(c.enchant),
                 c.name, countPlus, plural(countPlus), chancePlus,
                 weaponImageDuration(enchantPlus));
        return;
    }

    if (!exact) {
        out.addf("Sometimes, when it hits an enemy, %s. ", weaponRunicPhrase(runic));
        return;
    }
    // A chance of 0 or 1 percent is put into words when lacking strength goes with it. Weakness is
    // taken off first: strength 12 with weakness 1 is 11, which falls short of a required 13. Both
    // branches stop before " it hits an enemy", which is added after them.
    if (chance < 2 && tavrin.strength - player.weakness < theItem->requiredStrength) {
        out.add("Its runic effect will almost never activate because of your inadequate "
                "strength, but sometimes, when");
    } else {
        out.addf("%i%% of the time that", chance);
    }
    out.addf(" it hits an enemy, %s", weaponRunicPhrase(runic));
    // Every branch closes the sentence and leaves a space behind it, so the optional parenthesis
    // or the next section can follow directly.
    switch (runic) {
    case WEAPON_RUNIC_PARALYSIS:
    case WEAPON_RUNIC_SLOWING:
    case WEAPON_RUNIC_CONFUSION:
        out.addf(" for %i turns. ", weaponRunicDuration(runic, c.enchant));
        break;
    case WEAPON_RUNIC_FORCE:
        out.addf(" up to %i spaces backward. If the enemy hits an obstruction, it (and any "
                 "monster it hits) will take damage in proportion to the distance it flew. ",
                 weaponForceDistance(c.enchant));
        break;
    case WEAPON_RUNIC_MERCY:
        out.add(" by 50% of its maximum health. ");
        break;
    default:
        out.add(". ");
        break;
    }
    // When another enchantment would not raise the chance, the whole parenthesis is skipped,
    // including any longer duration or distance.
    if (chance >= chancePlus) {
        return;
    }
    // Opens a parenthesis that each of the three branches below has to close.
    out.addf("(If the %s is enchanted, the chance will increase to %i%%", c.name, chancePlus);
    if (runic == WEAPON_RUNIC_FORCE) {
        out.addf(" and the distance will increase to %i.)", weaponForceDistance(enchantPlus));
    } else if (weaponRunicDuration(runic, enchantPlus)) {
        out.addf(" and the duration will increase to %i turns.)",
                 weaponRunicDuration(runic, enchantPlus));
    } else {
        out.add(".)");
    }
}

// Each runic has its own text. Those whose strength grows with enchantment compare the present
// figure with the one after another enchanting; those with a fixed effect have a fixed sentence.
void describeArmorRunic(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    const bool exact = knownToPlayer(c);
    const fixedPoint enchant = c.enchant;
    const fixedPoint enchantPlus = enchant + enchantIncrement(theItem);
    switch (theItem->auxValue) {
    case ARMOR_RUNIC_MULTIPLICITY: {
        const int count = armorImageCount(enchant);
        out.addf("When worn, 33%% of the time that an enemy's attack connects, %i allied "
                 "spectral duplicate%s of your attacker will appear for 3 turns. ",
                 count, plural(count));
        // The count is a whole number and may stay the same after one enchanting, so the promise
        // of more duplicates is made only when it really rises.
        if (armorImageCount(enchantPlus) > count) {
            out.addf("(If the %s is enchanted, the number of duplicates will increase to %i.) ",
                     c.name, armorImageCount(enchantPlus));
        }
        break;
    }
    case ARMOR_RUNIC_MUTUALITY:
        out.add("When worn, the damage that you incur from physical attacks will be split evenly "
                "among yourself and all other adjacent enemies. ");
        break;
    case ARMOR_RUNIC_ABSORPTION:
        if (exact) {
            const int most = armorAbsorptionMax(enchant);
            const int mostPlus = armorAbsorptionMax(enchantPlus);
            // The share of health is cut to whole percent: a maximum of 5 against 40 health gives
            // 500 / 40 = 12. When the enchanted maximum is the same number, the wording changes to
            // "remain at".
            out.addf("It will reduce the damage of inbound attacks by a random amount between 1 "
                     "and %i, which is %i%% of your current maximum health. (If the %s is "
                     "enchanted, this maximum amount will %s %i.) ",
                     most, (int)(most * 100 / maxHealthOfPlayer()), c.name,
                     mostPlus == most ? "remain at" : "increase to", mostPlus);
        } else {
            out.add("It will reduce the damage of inbound attacks by a random amount determined "
                    "by its enchantment level. ");
        }
        break;
    case ARMOR_RUNIC_REPRISAL:
        if (exact) {
            out.addf("Any enemy that attacks you will itself be wounded by %i%% of the damage "
                     "that it inflicts. (If the %s is enchanted, this percentage will increase to "
                     "%i%%.) ",
                     armorReprisalPercent(enchant), c.name, armorReprisalPercent(enchantPlus));
        } else {
            out.add("Any enemy that attacks you will itself be wounded by a percentage "
                    "(determined by enchantment level) of the damage that it inflicts. ");
        }
        break;
    case ARMOR_RUNIC_IMMUNITY: {
        char classList[ITEM_DETAILS_SIZE / 10];
        describeMonsterClass(classList, sizeof(classList), (int16_t)theItem->runicClass, false);
        out.addf("It offers complete protection from any attacking %s. ", classList);
        break;
    }
    case ARMOR_RUNIC_REFLECTION: {
        if (!exact) {
            out.add("When worn, you will deflect some percentage of incoming spells, determined "
                    "by enchantment level. ");
            break;
        }
        const int r = reflectionChance(enchant);
        const int rPlus = reflectionChance(enchantPlus);
        // The sign of the enchantment decides whose spells are deflected, so the two texts cannot
        // be merged. An enchantment of exactly 0 matches neither and adds nothing. The second
        // figure is the chance applied twice: 30 percent gives 30 * 30 / 100 = 9 percent.
        if (theItem->enchantment > 0) {
            out.addf("When worn, you will deflect %i%% of incoming spells -- including directly "
                     "back at their source %i%% of the time. (If the armor is enchanted, these "
                     "will increase to %i%% and %i%%.) ",
                     r, r * r / 100, rPlus, rPlus * rPlus / 100);
        } else if (theItem->enchantment < 0) {
            out.addf("When worn, %i%% of your own spells will deflect from their target -- "
                     "including directly back at you %i%% of the time. (If the armor is "
                     "enchanted, these will decrease to %i%% and %i%%.) ",
                     r, r * r / 100, rPlus, rPlus * rPlus / 100);
        }
        break;
    }
    case ARMOR_RUNIC_RESPIRATION:
        out.add("When worn, it will maintain a pocket of fresh air around you, rendering you "
                "immune to the effects of steam and all toxic gases. ");
        break;
    case ARMOR_RUNIC_DAMPENING:
        out.add("When worn, it will safely absorb the concussive impact of any explosions "
                "(though you may still be burned). ");
        break;
    case ARMOR_RUNIC_BURDEN:
        out.add("10% of the time it absorbs a blow, its strength requirement will permanently "
                "increase. ");
        break;
    case ARMOR_RUNIC_VULNERABILITY:
        out.add("While it is worn, inbound attacks will inflict twice as much damage. ");
        break;
    case ARMOR_RUNIC_IMMOLATION:
        out.add("10% of the time it absorbs a blow, it will explode in flames. ");
        break;
    default:
        break;
    }
}

// There are three levels of knowledge. A known runic is named and explained; an identified item
// whose runic is not known shows unreadable runes; otherwise the text does not mention that there
// is a runic at all.
void describeRunic(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    if (!(theItem->flags & ITEM_RUNIC)) {
        return;
    }
    const bool weapon = (theItem->category & WEAPON) != 0;
    if ((theItem->flags & ITEM_RUNIC_KNOWN) || c.omniscient) {
        char runicName[ITEM_NAME_SIZE] = "";
        itemRunicName(theItem, runicName);
        out.paragraph();
        out.addf("Glowing runes of %s adorn the %s. ", runicName, c.name);
        // The same auxValue field holds a weapon runic or an armor runic, so the category has to
        // pick the function that reads it.
        if (weapon) {
            describeWeaponRunic(out, c);
        } else {
            describeArmorRunic(out, c);
        }
    } else if (theItem->flags & ITEM_IDENTIFIED) {
        out.paragraph();
        out.addf(weapon ? "Glowing runes of an indecipherable language run down the length of "
                          "the %s. "
                        : "Glowing runes of an indecipherable language spiral around the %s. ",
                 c.name);
    }
}

// The malevolent sentence of an unequipped cursed item whose curse the player can sense.
void describeSensedCurse(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    // Either knowledge of the item or detected magic is enough, since the mask is tested for any
    // of its two bits. A cursed item without them is passed over in silence, so the curse stays
    // hidden.
    if ((theItem->flags & ITEM_CURSED) &&
        ((theItem->flags & (ITEM_IDENTIFIED | ITEM_MAGIC_DETECTED)) || c.omniscient)) {
        out.paragraph();
        out.addf("%sYou can feel a malevolent magic lurking within the %s.%s ", c.escapes.bad,
                 c.name, c.escapes.white);
    }
}

void describeWornOrHeld(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    // For an equipped item the curse is mentioned without asking whether it was identified or
    // detected, unlike in describeSensedCurse, because it shows in being unable to take the item
    // off.
    const bool cursed = (theItem->flags & ITEM_CURSED) != 0;
    if (!(theItem->flags & ITEM_EQUIPPED)) {
        describeSensedCurse(out, c);
        return;
    }
    out.paragraph();
    if (theItem->category & WEAPON) {
        out.addf("You hold the %s at the ready%s. ", c.name,
                 cursed ? ", and because it is cursed, you are powerless to let go" : "");
    } else {
        out.addf("You are wearing the %s%s. ", c.name,
                 cursed ? ", and because it is cursed, you are powerless to remove it" : "");
    }
}

// Sets the order in which weapons and armor are described: enchantment, comparison, protection,
// stealth, runic, and last whether the item is in use. The sentences up to the stealth one
// continue the paragraph before them, whereas the runic and the final part open new ones.
void describeWeaponOrArmor(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    const bool weapon = (theItem->category & WEAPON) != 0;
    describeEnchantment(out, c);
    // The comparison is made against what the player has equipped now, so for the equipped item
    // itself it would say nothing.
    if (!(theItem->flags & ITEM_EQUIPPED)) {
        if (weapon) {
            compareWeapon(out, c);
        } else {
            compareArmor(out, c);
        }
    }
    if (theItem->flags & ITEM_PROTECTED) {
        out.addf("%sThe %s cannot be corroded by acid.%s ", c.escapes.good, c.name,
                 c.escapes.white);
    }
    // Stealth concerns armor alone and, like the other comparisons, makes sense only for a piece
    // that is not being worn.
    if (!weapon && !(theItem->flags & ITEM_EQUIPPED)) {
        compareStealth(out, c);
    }
    describeRunic(out, c);
    describeWornOrHeld(out, c);
}

// ---------------------------------------------------------------------------------------------
// Staffs, wands, rings and charms

void describeStaff(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    // The apparent bonus is used so that the recharge time is told as the player can know it; the
    // words "with your current rings" appear only when that bonus is not zero.
    const int16_t wisdom = apparentRingBonus(RING_WISDOM);
    const char *rings = wisdom != 0 ? ", with your current rings," : "";
    const fixedPoint multiplier = ringWisdomMultiplier((fixedPoint)wisdom * FIXED_ONE);
    // Widened to long long before the multiplication so that the scaled product has room. A
    // duration of 5000 gives 500 turns at a multiplier of 1, and 333 at a multiplier of 1.5. For
    // staffs, the enchantment is printed below as the maximum number of charges.
    const long long turns = (long long)staffChargeDuration(theItem) * FIXED_ONE / (10 * multiplier);
    if (knownToPlayer(c)) {
        out.paragraph();
        out.addf("The %s has %i charges remaining out of a maximum of %i charges, and%s recovers "
                 "a charge in approximately %lli turns. ",
                 c.name, theItem->charges, theItem->enchantment, rings, turns);
    } else if (theItem->flags & ITEM_MAX_CHARGES_KNOWN) {
        // Here the maximum is known but the present number of charges is not, so the latter is
        // left out.
        out.paragraph();
        out.addf("The %s has a maximum of %i charges, and%s recovers a charge in approximately "
                 "%lli turns. ",
                 c.name, theItem->enchantment, rings, turns);
    }

    long ago[RECENT_USE_COUNT];
    int uses = 0;
    // The filled entries stand at the front and a zero marks the first unused one, so the loop
    // stops there. Their stored order is the order in which they are printed.
    for (const uint32_t turn : theItem->recentUseTurns) {
        if (turn == 0) {
            break;
        }
        // Both turn counts are made signed before subtracting. A use on turn 1000 seen on turn
        // 1012 was 12 turns ago.
        ago[uses++] = (long)tavrin.totalTurnCount - (long)turn;
    }
    if (uses == 1) {
        out.addf("You last used it %li turn%s ago. ", ago[0], ago[0] == 1 ? "" : "s");
    } else if (uses == 2) {
        out.addf("You last used it %li and %li turns ago. ", ago[0], ago[1]);
    } else if (uses == 3) {
        out.addf("You last used it %li, %li and %li turns ago. ", ago[0], ago[1], ago[2]);
    }

    // The effect figures depend on both the kind and the enchantment, so the kind must be
    // identified and the enchantment known, either through the item or through its maximum of
    // charges. Omniscience replaces both conditions.
    if (!((((theItem->flags & (ITEM_IDENTIFIED | ITEM_MAX_CHARGES_KNOWN)) &&
            kindIsIdentified(theItem))) ||
          c.omniscient)) {
        return;
    }
    const fixedPoint e = c.enchant;
    const fixedPoint ePlus = c.enchant + FIXED_ONE;
    // The plain whole enchantment, used where the effect is a simple multiple of it, as with
    // tunneling and healing; the other effects go through functions that take the fixed-point
    // value.
    const int enchantment = theItem->enchantment;
    // Low plus high is twice the average, and the factor of two cancels in the ratio. Sums of 9
    // now and 12 after enchanting give 1200 / 9 - 100 = 33 percent. A sum of zero reports no
    // growth instead of dividing by it.
    auto damageGrowth = [e, ePlus]() {
        const int now = staffDamageLow(e) + staffDamageHigh(e);
        const int then = staffDamageLow(ePlus) + staffDamageHigh(ePlus);
        return now > 0 ? 100 * then / now - 100 : 0;
    };
    switch (theItem->kind) {
    case STAFF_LIGHTNING:
        out.paragraph();
        out.addf("This staff deals damage to every creature in its line of fire; nothing is "
                 "immune. (If the staff is enchanted, its average damage will increase by %i%%.)",
                 damageGrowth());
        break;
    case STAFF_FIREBOLT:
        out.paragraph();
        out.addf("This staff deals damage to any creature that it hits, unless the creature is "
                 "immune to fire. (If the staff is enchanted, its average damage will increase by "
                 "%i%%.) It also sets creatures and flammable terrain on fire.",
                 damageGrowth());
        break;
    case STAFF_POISON:
        out.paragraph();
        out.addf("The bolt from this staff will poison any creature that it hits for %i turns. "
                 "(If the staff is enchanted, this will increase to %i turns.)",
                 staffPoison(e), staffPoison(ePlus));
        break;
    case STAFF_TUNNELING:
        out.paragraph();
        out.addf("The bolt from this staff will dissolve %i layers of obstruction. (If the staff "
                 "is enchanted, this will increase to %i layers.)",
                 enchantment, enchantment + 1);
        break;
    case STAFF_BLINKING:
        out.paragraph();
        out.addf("This staff enables you to teleport up to %i spaces. (If the staff is "
                 "enchanted, this will increase to %i spaces.)",
                 staffBlinkDistance(e), staffBlinkDistance(ePlus));
        break;
    case STAFF_ENTRANCEMENT:
        out.paragraph();
        out.addf("This staff will compel its target to mirror your movements for %i turns. (If "
                 "the staff is enchanted, this will increase to %i turns.)",
                 staffEntrancementDuration(e), staffEntrancementDuration(ePlus));
        break;
    case STAFF_DISCORD:
        out.paragraph();
        out.addf("This staff will cause discord for %i turns. (If the staff is enchanted, this "
                 "will increase to %i turns.)",
                 staffDiscordDuration(e), staffDiscordDuration(ePlus));
        break;
    case STAFF_CONJURATION:
        out.paragraph();
        out.addf("%i phantom blades will be called into service. (If the staff is enchanted, "
                 "this will increase to %i blades.)",
                 staffBladeCount(e), staffBladeCount(ePlus));
        break;
    case STAFF_HEALING:
        out.paragraph();
        // Healing grows by 10 percent per enchantment and is complete at 10, where there is
        // nothing left to promise. At 7 the text says 70 and 80 percent.
        if (e < 10 * FIXED_ONE) {
            out.addf("This staff will heal its target by %i%% of its maximum health. (If the "
                     "staff is enchanted, this will increase to %i%%.)",
                     enchantment * 10, enchantment * 10 + 10);
        } else {
            out.add("This staff will completely heal its target.");
        }
        break;
    case STAFF_HASTE:
        out.paragraph();
        out.addf("This staff will cause its target to move twice as fast for %i turns. (If the "
                 "staff is enchanted, this will increase to %i turns.)",
                 staffHasteDuration(e), staffHasteDuration(ePlus));
        break;
    case STAFF_PROTECTION:
        out.paragraph();
        // The protection value is divided by 10 to be shown as damage, so 130 reads as 13.
        out.addf("This staff will shield a creature for up to 20 turns against up to %i damage. "
                 "(If the staff is enchanted, this will increase to %i damage.)",
                 staffProtection(e) / 10, staffProtection(ePlus) / 10);
        break;
    default: // obstruction has no paragraph
        break;
    }
}

void describeWand(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    const clumpedRange &range = wandTable[theItem->kind].range;
    // The lowest charge count of the kind's range is also what one enchanting adds: a range of 3
    // to 6 promises 3 more charges.
    const int added = range.low;
    out.paragraph();
    if (knownToPlayer(c) || (theItem->flags & ITEM_MAX_CHARGES_KNOWN)) {
        const int charges = theItem->charges;
        // A count of zero or below has its own sentence; both sentences still tell what enchanting
        // would add.
        if (charges > 0) {
            out.addf("%i charge%s remain%s. Enchanting this wand will add %i charge%s.", charges,
                     plural(charges), verbS(charges), added, plural(added));
        } else {
            out.addf("No charges remain.  Enchanting this wand will add %i charge%s.", added,
                     plural(added));
        }
        return;
    }
    // For a wand auxValue counts its uses. The player is told this count in place of the charges,
    // which are not known at this point.
    if (theItem->auxValue) {
        out.addf("You have used this wand %i time%s, but do not know how many charges, if any, "
                 "remain.",
                 theItem->auxValue, plural(theItem->auxValue));
    } else {
        out.add("You have not yet used this wand.");
    }
    // The usual range of charges belongs to the kind, so it is withheld until the kind is known.
    if (kindIsIdentified(theItem)) {
        out.addf(" Wands of this type can be found with %i to %i charges. Enchanting this wand "
                 "will add %i charge%s.",
                 range.low, range.high, added, plural(added));
    }
}

void describeKnownRing(detailsText &out, const detailsContext &c) {
    // describeRing calls this for enchantments other than 0, so b is either a bonus or a malus,
    // and the texts below need no neutral wording.
    const int b = c.theItem->enchantment;
    const fixedPoint e = c.enchant;
    const fixedPoint ePlus = c.enchant + FIXED_ONE;
    switch (c.theItem->kind) {
    case RING_CLAIRVOYANCE:
        out.paragraph();
        // A bonus of 2 gives a radius of 3, then 4 when enchanted. A malus is counted the other
        // way: at -2 the blind radius is 1 + 2 = 3, and enchanting brings it down to 2.
        if (b > 0) {
            out.addf("This ring provides magical sight with a radius of %i. (If the ring is "
                     "enchanted, this will increase to %i.)",
                     b + 1, b + 2);
        } else {
            out.addf("This ring magically blinds you to a radius of %i. (If the ring is "
                     "enchanted, this will decrease to %i.)",
                     1 - b, -b);
        }
        break;
    case RING_REGENERATION:
        out.paragraph();
        // The function answers in thousandths of a turn, hence the division by 1000. The 300 turns
        // are written in as the figure to compare with, so they do not follow a change made
        // elsewhere.
        out.addf("With this ring equipped, you will regenerate all of your health in %li turns "
                 "(instead of %li). (If the ring is enchanted, this will decrease to %li turns.)",
                 (long)(turnsForFullRegenInThousandths(e) / 1000), 300L,
                 (long)(turnsForFullRegenInThousandths(ePlus) / 1000));
        break;
    case RING_TRANSFERENCE:
        out.paragraph();
        // Five percent for each point. A ring of -3 harms by 15 percent and enchanting decreases
        // that to 10, because b + 1 is nearer to zero; a ring of +3 heals by 15 and goes up to 20.
        out.addf("Dealing direct damage to a creature (whether in melee or otherwise) will %s you "
                 "by %i%% of the damage dealt. (If the ring is enchanted, this will %s to %i%%.)",
                 b < 0 ? "harm" : "heal", 5 * absolute(b), b < 0 ? "decrease" : "increase",
                 5 * absolute(b + 1));
        break;
    case RING_WISDOM:
        out.paragraph();
        out.addf("When worn, your staffs will recharge at %i%% of their normal rate. (If the "
                 "ring is enchanted, the rate will increase to %i%% of the normal rate.)",
                 (int)(ringWisdomMultiplier(e) * 100 / FIXED_ONE),
                 (int)(ringWisdomMultiplier(ePlus) * 100 / FIXED_ONE));
        break;
    case RING_REAPING:
        out.paragraph();
        // The verbs turn with the sign as for transference: at -2 the ring drains 0-2 turns, and
        // enchanting decreases this to 0-1.
        out.addf("Each blow that you land with a weapon will %s your staffs and charms by 0-%i "
                 "turns per point of damage dealt. (If the ring is enchanted, this will %s to "
                 "0-%i turns per point of damage.)",
                 b < 0 ? "drain" : "recharge", absolute(b), b < 0 ? "decrease" : "increase",
                 absolute(b + 1));
        break;
    default: // stealth, light and awareness say nothing more
        break;
    }
}

void describeRing(detailsText &out, const detailsContext &c) {
    const item *theItem = c.theItem;
    // Both the ring and its kind must be identified, since the effect comes from the kind and its
    // strength from the ring.
    const bool known =
        ((theItem->flags & ITEM_IDENTIFIED) && kindIsIdentified(theItem)) || c.omniscient;
    if (known) {
        // A known ring with an enchantment of 0 has no effect worth figures, so nothing is added
        // for it.
        if (theItem->enchantment != 0) {
            describeKnownRing(out, c);
        }
    } else {
        const int toGo = theItem->charges;
        out.paragraph();
        out.addf("It will reveal its secrets if worn for %i%s turn%s", toGo,
                 toGo == 1500 ? "" : " more", plural(toGo));
        // The upper bound is given once the ring has been worn for some of its 1500 turns or its
        // magic was detected. With an enchantCount of 2 it reads "at best, as a +3 ring". Without
        // either hint the sentence just ends.
        if (!(theItem->flags & ITEM_IDENTIFIED) &&
            (toGo < 1500 || (theItem->flags & ITEM_MAGIC_DETECTED))) {
            out.addf(", and until then it will function, at best, as a +%i ring.",
                     theItem->enchantCount + 1);
        } else {
            out.add(".");
        }
    }
    if (theItem->flags & ITEM_EQUIPPED) {
        out.paragraph();
        out.addf("The %s is on your finger%s. ", c.name,
                 (theItem->flags & ITEM_CURSED)
                     ? ", and because it is cursed, you are powerless to remove it"
                     : "");
        return;
    }
    describeSensedCurse(out, c);
}

void describeCharm(detailsText &out, const detailsContext &c) {
    // Nothing here asks whether the charm is identified: its figures are shown in full to any
    // player.
    const int16_t kind = c.theItem->kind;
    const int16_t e = c.theItem->enchantment;
    // The sum is computed as an int, so it is cast back to the 16-bit type that the functions
    // below receive.
    const int16_t ePlus = (int16_t)(e + 1);
    const fixedPoint enchant = c.enchant;
    const fixedPoint enchantPlus = c.enchant + FIXED_ONE;
    // Recharge delay and duration take the plain whole enchantment, while the strength of an
    // effect takes the fixed-point one. All four figures are computed before the switch, though
    // some kinds use no duration.
    const int delay = charmRechargeDelay(kind, e);
    const int delayPlus = charmRechargeDelay(kind, ePlus);
    const int duration = charmEffectDuration(kind, e);
    const int durationPlus = charmEffectDuration(kind, ePlus);
    out.paragraph();
    switch (kind) {
    case CHARM_HEALTH:
        out.addf("When used, the charm will heal %i%% of your health and recharge in %i turns. "
                 "(If the charm is enchanted, it will heal %i%% of your health and recharge in %i "
                 "turns.)",
                 charmHealing(enchant), delay, charmHealing(enchantPlus), delayPlus);
        break;
    case CHARM_PROTECTION:
        // Multiplying by 10 instead of 100 accounts for protection being kept in tenths, as for
        // the staff. A value of 200 is 20 points, which for a maximum of 40 gives 200 * 10 / 40 =
        // 50 percent.
        out.addf("When used, the charm will shield you for up to 20 turns for up to %i%% of your "
                 "total health and recharge in %i turns. (If the charm is enchanted, it will "
                 "shield up to %i%% of your total health and recharge in %i turns.)",
                 (int)(charmProtection(enchant) * 10 / maxHealthOfPlayer()), delay,
                 (int)(charmProtection(enchantPlus) * 10 / maxHealthOfPlayer()), delayPlus);
        break;
    case CHARM_HASTE:
        out.addf("When used, the charm will haste you for %i turns and recharge in %i turns. (If "
                 "the charm is enchanted, the haste will last %i turns and it will recharge in %i "
                 "turns.)",
                 duration, delay, durationPlus, delayPlus);
        break;
    case CHARM_FIRE_IMMUNITY:
        out.addf("When used, the charm will grant you immunity to fire for %i turns and recharge "
                 "in %i turns. (If the charm is enchanted, the immunity will last %i turns and it "
                 "will recharge in %i turns.)",
                 duration, delay, durationPlus, delayPlus);
        break;
    case CHARM_INVISIBILITY:
        out.addf("When used, the charm will turn you invisible for %i turns and recharge in %i "
                 "turns. While invisible, monsters more than two spaces away cannot track you. "
                 "(If the charm is enchanted, the invisibility will last %i turns and it will "
                 "recharge in %i turns.)",
                 duration, delay, durationPlus, delayPlus);
        break;
    case CHARM_TELEPATHY:
        out.addf("When used, the charm will grant you telepathy for %i turns and recharge in %i "
                 "turns. (If the charm is enchanted, the telepathy will last %i turns and it will "
                 "recharge in %i turns.)",
                 duration, delay, durationPlus, delayPlus);
        break;
    case CHARM_LEVITATION:
        out.addf("When used, the charm will lift you off the ground for %i turns and recharge in "
                 "%i turns. (If the charm is enchanted, the levitation will last %i turns and it "
                 "will recharge in %i turns.)",
                 duration, delay, durationPlus, delayPlus);
        break;
    case CHARM_SHATTERING:
        out.addf("When used, the charm will dissolve the nearby walls up to %i spaces away, and "
                 "recharge in %i turns. (If the charm is enchanted, it will reach up to %i spaces "
                 "and recharge in %i turns.)",
                 charmShattering(enchant), delay, charmShattering(enchantPlus), delayPlus);
        break;
    case CHARM_GUARDIAN:
        // The guardian's time comes from its own function, so the general duration computed above
        // is not used here.
        out.addf("When used, a guardian will materialize for %i turns, and the charm will "
                 "recharge in %i turns. (If the charm is enchanted, the guardian will last for %i "
                 "turns and the charm will recharge in %i turns.)",
                 charmGuardianLifespan(enchant), delay, charmGuardianLifespan(enchantPlus),
                 delayPlus);
        break;
    case CHARM_TELEPORTATION:
        out.addf("When used, the charm will teleport you elsewhere in the dungeon and recharge in "
                 "%i turns. (If the charm is enchanted, it will recharge in %i turns.)",
                 delay, delayPlus);
        break;
    case CHARM_RECHARGING:
        out.addf("When used, the charm will recharge your staffs (though not your wands or "
                 "charms), after which it will recharge in %i turns. (If the charm is enchanted, "
                 "it will recharge in %i turns.)",
                 delay, delayPlus);
        break;
    case CHARM_NEGATION:
        out.addf("When used, the charm will emit a wave of anti-magic up to %i spaces away, "
                 "negating all magical effects on you and on creatures and dropped items in your "
                 "field of view. It will recharge in %i turns. (If the charm is enchanted, it will "
                 "reach up to %i spaces and recharge in %i turns.)",
                 charmNegationRadius(enchant), delay, charmNegationRadius(enchantPlus), delayPlus);
        break;
    default:
        break;
    }
}

} // namespace

// Writes the title line, then what the item is and where it was found, and last the section for
// its category. The sections share one detailsContext and append to one detailsText, so their
// order is the order of the text. The buffer must have room for ITEM_DETAILS_SIZE bytes, as no
// size is passed in.
void itemDetails(char *buffer, item *theItem) {
    // Texts only: the escapes and anything else drawn come from the display stream.
    displayStreamScope stream;
    detailsText out(buffer, ITEM_DETAILS_SIZE);
    // The name and escapes start out empty and are filled just below. This has to happen before
    // the first section runs, because the sections paste them into their sentences unchecked.
    detailsContext c{.theItem = theItem,
                     .name = "",
                     .carried = itemIsCarried(theItem),
                     .omniscient = tavrin.omniscientView,
                     .enchant = netEnchant(theItem),
                     .escapes = {}};
    itemName(theItem, c.name, false, false, nullptr);
    escapeOf(c.escapes.good, &goodMessageColor);
    escapeOf(c.escapes.bad, &badMessageColor);
    escapeOf(c.escapes.white, &white);
    escapeOf(c.escapes.itemHeader, &itemMessageColor);

    // A second name with details and article, for the title line. Its first letter is raised
    // because the name is used there as the start of a line.
    char fullName[ITEM_NAME_SIZE];
    itemName(theItem, fullName, true, true, nullptr);
    fullName[0] = upperCase(fullName[0]);
    out.add(c.escapes.itemHeader);
    out.add(fullName);
    if (c.carried) {
        out.addf(" (%c)", theItem->packLetter);
    }
    // Ends the title's colour; without it the description below would go on in the header colour.
    out.add(c.escapes.white);
    out.add("\n\n");

    describeWhatItIs(out, c);
    // Must come directly after the description, whose paragraph it continues.
    describeOrigin(out, c);

    // Categories not listed, such as potions, scrolls and keys, are complete after the description
    // and the origin.
    switch (theItem->category) {
    case FOOD:
        describeFood(out, c);
        break;
    case WEAPON:
    case ARMOR:
        describeWeaponOrArmor(out, c);
        break;
    case STAFF:
        describeStaff(out, c);
        break;
    case WAND:
        describeWand(out, c);
        break;
    case RING:
        describeRing(out, c);
        break;
    case CHARM:
        describeCharm(out, c);
        break;
    default:
        break;
    }
}

// Writes the names of a class as a list in running text. Three members read "a, b or c" and two
// read "a or b", or with "and" if conjunctionAnd is set. Text that does not fit in the capacity is
// left off at the end.
void describeMonsterClass(char *buffer, size_t capacity, int16_t classIndex, bool conjunctionAnd) {
    // With no room even for a terminator, the buffer must not be touched.
    if (capacity == 0) {
        return;
    }
    buffer[0] = '\0';
    // An index outside the catalog leaves an empty string, so callers can print the result without
    // a check of their own.
    if (classIndex < 0 || classIndex >= NUMBER_MONSTER_CLASSES) {
        return;
    }
    const int32_t *members = monsterClassCatalog[classIndex].members;
    int count = 0;
    // The list ends at the first zero or, if it is full, at the end of the array. The bound is
    // tested first so that a full list is not read past its end.
    while (count < MONSTER_CLASS_MEMBERS && members[count] != 0) {
        count++;
    }
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            // The separator is written before each name but the first; the last gap gets the
            // conjunction and the others a comma.
            appendTextWithoutSplittingEscapes(
                buffer, i == count - 1 ? (conjunctionAnd ? " and " : " or ") : ", ", capacity);
        }
        const int32_t kind = members[i];
        // Guards the index into monsterCatalog; a value outside it adds no name.
        if (kind > 0 && kind < NUMBER_MONSTER_KINDS) {
            appendTextWithoutSplittingEscapes(buffer, monsterCatalog[kind].name, capacity);
        }
    }
}

// The chance for this weapon at its own net enchantment or, if customEnchantLevel is set, at the
// one given. The second form lets the description look ahead to an enchanted weapon without
// altering the item.
int16_t runicWeaponChance(const item *theItem, bool customEnchantLevel, fixedPoint enchantLevel) {
    if (!customEnchantLevel) {
        enchantLevel = netEnchant(theItem);
    }
    const itemKind *table = tableForItemCategory(theItem->category);
    // The kind is checked against the number of kinds in its category before it indexes the table.
    const bool hasKind =
        table && theItem->kind >= 0 && theItem->kind < itemKindCount(theItem->category, 0);
    // The damage range of the kind is preferred to the item's own, so a weapon whose own damage
    // differs from its kind still gets the kind's chance. The item's damage serves when no table
    // entry exists.
    const clumpedRange range = hasKind ? table[theItem->kind].range : theItem->damage;
    return runicWeaponChanceForWeapon(theItem->auxValue, theItem->flags, range.low, range.high,
                                      enchantLevel);
}
