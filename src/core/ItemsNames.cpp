// Item names: what the player sees an item called, with its article, details and inscription.
#include "Items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "IO.h"
#include "PowerTables.h"
#include "Utilities.h"

// Room for a name and the part joined to it; the result is then cut to ITEM_NAME_SIZE.
static constexpr int NAME_SCRATCH_SIZE = 3 * ITEM_NAME_SIZE;

namespace {

// One colour escape and its terminator.
constexpr size_t ESCAPE_SIZE = COLOR_ESCAPE_LENGTH + 1;

// The kind row of a category with a kind table, none for a kind outside it.
const itemKind *kindRow(const item *theItem) {
    const itemKind *table = tableForItemCategory(theItem->category);
    const int16_t count = itemKindCount(theItem->category, 0);
    // Checked before indexing, so a bad kind gives null instead of a row past the table. Callers
    // must allow for null.
    if (!table || theItem->kind < 0 || theItem->kind >= count) {
        return nullptr;
    }
    return &table[theItem->kind];
}

// The omniscient view makes names readable without marking the kind as identified.
bool kindKnown(const itemKind *row) {
    return row->identified || tavrin.omniscientView;
}

// The root of a flavoured kind: known by name, called by the player, or by its flavour.
void flavoredRoot(char *root, const itemKind *row, const char *noun, const char *plural,
                  const char *purple, const char *white) {
    // The first match wins: the real name hides the player's own name, which hides the flavour.
    // With two potions these read "potions of" the name, "potions called" the player's word, or
    // the flavour before "potions".
    if (kindKnown(row)) {
        snprintf(root, ITEM_NAME_SIZE, "%s%s of %s", noun, plural, row->name);
    } else if (row->called) {
        // The second escape returns to the base colour, so that text added later is not tinted.
        snprintf(root, ITEM_NAME_SIZE, "%s%s called %s%s%s", noun, plural, purple, row->calledName,
                 white);
    } else {
        snprintf(root, ITEM_NAME_SIZE, "%s%s%s %s%s", purple, row->flavor, white, noun, plural);
    }
}

const char *enchantSign(int16_t enchantment) {
    // The number prints its own minus, so only the plus is supplied: 3 gives "+3", 0 gives "+0"
    // and -2 gives "-2".
    return enchantment >= 0 ? "+" : "";
}

// Each detail is formatted from the name so far into a scratch buffer and copied back.
void prependEnchantment(char *root, int16_t enchantment) {
    char scratch[NAME_SCRATCH_SIZE];
    // The scratch buffer is required: formatting root into itself would overlap source and target,
    // which snprintf does not allow.
    snprintf(scratch, sizeof(scratch), "%s%i %s", enchantSign(enchantment), enchantment, root);
    copyText(root, scratch, ITEM_NAME_SIZE);
}

void appendRunic(char *root, const item *theItem, const char *gray) {
    // Starts empty because itemRunicName leaves its output alone when there is no name to give.
    char runic[ITEM_NAME_SIZE] = "";
    char scratch[NAME_SCRATCH_SIZE];
    itemRunicName(theItem, runic);
    snprintf(scratch, sizeof(scratch), "%s of %s%s", root, runic, gray);
    copyText(root, scratch, ITEM_NAME_SIZE);
}

// Builds outwards from the plain name: enchantment in front, then the runic, then the strength. An
// identified weapon can read "+2 sword <14>"; an unidentified one shows just the strength.
void appendWeaponDetails(char *root, const item *theItem, const char *gray) {
    const bool omniscient = tavrin.omniscientView;
    if ((theItem->flags & ITEM_IDENTIFIED) || omniscient) {
        prependEnchantment(root, theItem->enchantment);
    }
    if (theItem->flags & ITEM_RUNIC) {
        if ((theItem->flags & ITEM_RUNIC_KNOWN) || omniscient) {
            // A known runic is named. One that is merely seen, or sits on an identified weapon, is
            // announced as unknown; otherwise nothing gives it away.
            appendRunic(root, theItem, gray);
        } else if (theItem->flags & (ITEM_IDENTIFIED | ITEM_RUNIC_SEEN)) {
            append(root, gray, ITEM_NAME_SIZE);
            append(root, " (unknown runic)", ITEM_NAME_SIZE);
        }
    }
    char scratch[NAME_SCRATCH_SIZE];
    snprintf(scratch, sizeof(scratch), "%s%s <%i>", root, gray, theItem->requiredStrength);
    copyText(root, scratch, ITEM_NAME_SIZE);
}

void appendArmorDetails(char *root, const item *theItem, const char *gray) {
    const bool omniscient = tavrin.omniscientView;
    const bool runicKnown = (theItem->flags & ITEM_RUNIC_KNOWN) || omniscient;
    if ((theItem->flags & ITEM_RUNIC) && runicKnown) {
        // Goes in before the numbers, so that they end up behind the runic's name.
        appendRunic(root, theItem, gray);
    }
    char scratch[NAME_SCRATCH_SIZE];
    if ((theItem->flags & ITEM_IDENTIFIED) || omniscient) {
        // The bracket holds the armor value in tenths, rounded toward zero, plus the enchantment:
        // a value of 75 at +2 shows [9], since 75 / 10 is 7. The unidentified form leaves out both
        // the enchantment and this figure.
        snprintf(scratch, sizeof(scratch), "%s%i %s%s [%i]<%i>", enchantSign(theItem->enchantment),
                 theItem->enchantment, root, gray, theItem->armorValue / 10 + theItem->enchantment,
                 theItem->requiredStrength);
    } else {
        snprintf(scratch, sizeof(scratch), "%s%s <%i>", root, gray, theItem->requiredStrength);
    }
    copyText(root, scratch, ITEM_NAME_SIZE);
    // Comes after the numbers, unlike on weapons, and needs no colour of its own because the gray
    // is still in force.
    if ((theItem->flags & ITEM_RUNIC) && (theItem->flags & (ITEM_IDENTIFIED | ITEM_RUNIC_SEEN)) &&
        !runicKnown) {
        append(root, " (unknown runic)", ITEM_NAME_SIZE);
    }
}

// Branches that fill scratch fall through to the copy at the end. Those with nothing to add must
// return, or an unset buffer would be copied over the name.
void appendChargeDetails(char *root, const item *theItem, const char *gray) {
    const bool omniscient = tavrin.omniscientView;
    char scratch[NAME_SCRATCH_SIZE];
    switch (theItem->category) {
    case STAFF:
        if ((theItem->flags & ITEM_IDENTIFIED) || omniscient) {
            // Current charges over the maximum, which for a staff is its enchantment: "[2/3]". If
            // just the maximum is known, it reads "[?/3]".
            snprintf(scratch, sizeof(scratch), "%s%s [%i/%i]", root, gray, theItem->charges,
                     theItem->enchantment);
        } else if (theItem->flags & ITEM_MAX_CHARGES_KNOWN) {
            snprintf(scratch, sizeof(scratch), "%s%s [?/%i]", root, gray, theItem->enchantment);
        } else {
            return;
        }
        break;
    case WAND:
        if ((theItem->flags & (ITEM_IDENTIFIED | ITEM_MAX_CHARGES_KNOWN)) || omniscient) {
            snprintf(scratch, sizeof(scratch), "%s%s [%i]", root, gray, theItem->charges);
        } else if (theItem->auxValue > 2) {
            snprintf(scratch, sizeof(scratch), "%s%s (used %i times)", root, gray,
                     theItem->auxValue);
        } else if (theItem->auxValue > 0) {
            snprintf(scratch, sizeof(scratch), "%s%s (used %s)", root, gray,
                     theItem->auxValue == 2 ? "twice" : "once");
        } else {
            return;
        }
        break;
    case CHARM: {
        prependEnchantment(root, theItem->enchantment);
        // A charm's charges count down the wait until it can be used again, so zero means ready.
        // This branch has already written to root and skips the final copy.
        if (theItem->charges == 0) {
            append(root, gray, ITEM_NAME_SIZE);
            append(root, " (ready)", ITEM_NAME_SIZE);
            return;
        }
        const int32_t delay = charmRechargeDelay(theItem->kind, theItem->enchantment);
        // The share of the wait that is over: with a delay of 500 and 125 left, 375 * 100 / 500
        // gives 75. A delay of zero or less counts as finished, which also avoids dividing by it.
        const int32_t percent = delay > 0 ? (delay - theItem->charges) * 100 / delay : 100;
        snprintf(scratch, sizeof(scratch), "%s %s(%i%%)", root, gray, percent);
        break;
    }
    default:
        return;
    }
    copyText(root, scratch, ITEM_NAME_SIZE);
}

// Compares up to the length of the shorter text.
bool beginsLike(const char *text, const char *prefix) {
    const size_t length = std::min(strlen(text), strlen(prefix));
    return strncmp(text, prefix, length) == 0;
}

} // namespace

// Builds the name in root in stages: the bare name, its details, the article, then the
// inscription. The result is cut to ITEM_NAME_SIZE at each joining step, and out must have that
// much room.
void itemName(const item *theItem, char *out, bool includeDetails, bool includeArticle,
              const color *baseColor) {
    char root[ITEM_NAME_SIZE] = "";
    char article[16] = "";
    char grayEscape[ESCAPE_SIZE] = "";
    char purple[ESCAPE_SIZE] = "";
    char yellow[ESCAPE_SIZE] = "";
    char white[ESCAPE_SIZE] = "";
    const char *plural = theItem->quantity > 1 ? "s" : "";

    // Without a base colour the escapes stay empty strings, so the same formats produce plain
    // text.
    if (baseColor) {
        encodeMessageColor(grayEscape, 0, &gray);
        color shade = backgroundMessageColor;
        // Works on a copy, so the shared message colours keep their values. Multiplying by the
        // base colour makes the tints follow a dimmed row.
        applyColorMultiplier(&shade, baseColor);
        encodeMessageColor(purple, 0, &shade);
        shade = itemMessageColor;
        applyColorMultiplier(&shade, baseColor);
        encodeMessageColor(yellow, 0, &shade);
        encodeMessageColor(white, 0, baseColor);
    }

    const itemKind *row = kindRow(theItem);
    // Without a kind row, only the four categories that can do without one keep their case; the
    // rest become 0 and end as "unknown item". So the cases that read row never meet a null one.
    switch (row ? theItem->category : (theItem->category & (GOLD | AMULET | GEM | KEY))) {
    case FOOD:
        if (theItem->kind == FOOD_MANGO) {
            snprintf(root, sizeof(root), "mango%s", plural);
        } else if (theItem->quantity == 1) {
            // Set here but joined in the article step below, so a caller who asks for no article
            // gets plain "food".
            copyText(article, "some ", sizeof(article));
            copyText(root, "food", sizeof(root));
        } else {
            snprintf(root, sizeof(root), "ration%s of food", plural);
        }
        break;
    case WEAPON:
        snprintf(root, sizeof(root), "%s%s", row->name, plural);
        break;
    case ARMOR:
        // Armor takes no plural ending, and no article either unless there is more than one.
        copyText(root, row->name, sizeof(root));
        break;
    case POTION:
        flavoredRoot(root, row, "potion", plural, purple, white);
        break;
    case SCROLL:
        // An unread scroll shows its flavour as a quoted title, so it cannot use the flavour form
        // of flavoredRoot.
        if (kindKnown(row) || row->called) {
            flavoredRoot(root, row, "scroll", plural, purple, white);
        } else {
            snprintf(root, sizeof(root), "scroll%s entitled %s\"%s\"%s", plural, purple,
                     row->flavor, white);
        }
        break;
    case STAFF:
        flavoredRoot(root, row, "staff", plural, purple, white);
        break;
    case WAND:
        flavoredRoot(root, row, "wand", plural, purple, white);
        break;
    case RING:
        flavoredRoot(root, row, "ring", plural, purple, white);
        break;
    case CHARM:
        snprintf(root, sizeof(root), "%s charm%s", row->name, plural);
        break;
    case GOLD:
        snprintf(root, sizeof(root), "gold piece%s", plural);
        break;
    case AMULET:
        snprintf(root, sizeof(root), "%sAmulet%s of Ildrim%s", yellow, plural, white);
        break;
    case GEM:
        snprintf(root, sizeof(root), "%slumenstone%s%s from depth %i", yellow, plural, white,
                 theItem->depthOfOrigin);
        break;
    case KEY: {
        // A kind outside the table still gets a usable name.
        const char *keyName = theItem->kind >= 0 && theItem->kind < NUMBER_KEY_KINDS
                                  ? keyTable[theItem->kind].name
                                  : "key";
        // The depth is added only for a key from another level, where it tells the player which
        // one it belongs to.
        if (includeDetails && theItem->depthOfOrigin > 0 &&
            theItem->depthOfOrigin != tavrin.currentDepth) {
            snprintf(root, sizeof(root), "%s%s%s from depth %i", keyName, plural, grayEscape,
                     theItem->depthOfOrigin);
        } else {
            snprintf(root, sizeof(root), "%s%s", keyName, plural);
        }
        break;
    }
    default:
        snprintf(root, sizeof(root), "unknown item%s", plural);
        break;
    }

    // Comes before the article, because a leading enchantment decides between "a" and "an".
    if (includeDetails && row) {
        switch (theItem->category) {
        case WEAPON:
            appendWeaponDetails(root, theItem, grayEscape);
            break;
        case ARMOR:
            appendArmorDetails(root, theItem, grayEscape);
            break;
        case RING:
            if ((theItem->flags & ITEM_IDENTIFIED) || tavrin.omniscientView) {
                prependEnchantment(root, theItem->enchantment);
            }
            break;
        default:
            // Categories without charges pass through unchanged.
            appendChargeDetails(root, theItem, grayEscape);
            break;
        }
    }

    if (includeArticle) {
        // The order of the tests matters: a count replaces every other article, so two suits of
        // armor get a number although one gets nothing.
        if (theItem->quantity > 1) {
            snprintf(article, sizeof(article), "%i ", theItem->quantity);
        } else if (theItem->category & AMULET) {
            copyText(article, "the ", sizeof(article));
        } else if ((theItem->category & ARMOR) ||
                   ((theItem->category & FOOD) && theItem->kind == FOOD_RATION)) {
            // Armor goes without; one ration keeps its "some ".
        } else {
            // Looks at the finished front of the name: "axe" gives "an axe", but "+2 axe" gives "a
            // +2 axe".
            snprintf(article, sizeof(article), "a%s ", isVowelish(root) ? "n" : "");
        }
        char scratch[NAME_SCRATCH_SIZE];
        snprintf(scratch, sizeof(scratch), "%s%s", article, root);
        copyText(root, scratch, sizeof(root));
    }

    // Added last, so the quoted text stands at the very end and has no say in the article.
    if (includeDetails && theItem->inscription[0]) {
        char scratch[NAME_SCRATCH_SIZE];
        snprintf(scratch, sizeof(scratch), "%s \"%s\"", root, theItem->inscription);
        copyText(root, scratch, sizeof(root));
    }
    copyText(out, root, ITEM_NAME_SIZE);
}

// Gives the real name of the kind even if the player has not identified it; itemName is the one
// that hides it. No article, count or colour is added.
void itemKindName(const item *theItem, char *out) {
    if (const itemKind *row = kindRow(theItem)) {
        copyText(out, row->name, ITEM_NAME_SIZE);
        return;
    }
    switch (theItem->category) {
    case GOLD:
        copyText(out, "gold pieces", ITEM_NAME_SIZE);
        break;
    case AMULET:
        copyText(out, "amulet of ildrim", ITEM_NAME_SIZE);
        break;
    case GEM:
        copyText(out, "lumenstone", ITEM_NAME_SIZE);
        break;
    case KEY:
        if (theItem->kind >= 0 && theItem->kind < NUMBER_KEY_KINDS) {
            copyText(out, keyTable[theItem->kind].name, ITEM_NAME_SIZE);
            break;
        }
        // A key whose kind is outside the table is reported as unknown, where itemName says "key".
        [[fallthrough]];
    default:
        copyText(out, "unknown", ITEM_NAME_SIZE);
        break;
    }
}

void itemRunicName(const item *theItem, char *out) {
    // On failure out is left as it was, so callers should set it first, as appendRunic does. The
    // flag is tested before auxValue is used as an index, because wands keep their use count in
    // that field.
    if (!(theItem->flags & ITEM_RUNIC) || theItem->auxValue < 0) {
        return;
    }
    const char *runic;
    bool namesClass;
    if (theItem->category == WEAPON && theItem->auxValue < NUMBER_WEAPON_RUNICS) {
        runic = weaponRunicNames[theItem->auxValue];
        // Only slaying and immunity are tied to a monster class, whose name then goes in front of
        // the runic's.
        namesClass = theItem->auxValue == WEAPON_RUNIC_SLAYING;
    } else if (theItem->category == ARMOR && theItem->auxValue < NUMBER_ARMOR_RUNICS) {
        runic = armorRunicNames[theItem->auxValue];
        namesClass = theItem->auxValue == ARMOR_RUNIC_IMMUNITY;
    } else {
        return;
    }
    char prefix[40] = "";
    // A class outside the catalog drops the prefix and leaves the bare runic name.
    if (namesClass && theItem->runicClass >= 0 && theItem->runicClass < NUMBER_MONSTER_CLASSES) {
        snprintf(prefix, sizeof(prefix), "%s ", monsterClassCatalog[theItem->runicClass].name);
    }
    snprintf(out, ITEM_NAME_SIZE, "%s%s", prefix, runic);
}

bool isVowelish(const char *text) {
    // The article depends on the first letter shown, so leading escapes are skipped, however many
    // there are. The inner loop also stops at the terminator, in case an escape is broken off.
    while (text[0] == COLOR_ESCAPE) {
        for (int i = 0; i < COLOR_ESCAPE_LENGTH && *text; i++) {
            text++;
        }
    }
    char word[30];
    // The start of the text is enough for the tests below, and the copy lets it be upper-cased
    // without touching the caller's text.
    copyText(word, text, sizeof(word));
    for (char &letter : word) {
        if (!letter) {
            break;
        }
        letter = upperCase(letter);
    }
    // These begin with a vowel but sound like "you", so they take "a", as in "a unicorn".
    if (beginsLike(word, "UNI") || beginsLike(word, "EU")) {
        return false;
    }
    // The first test matters because strchr also finds the terminator, which would make an empty
    // word count as a vowel.
    return word[0] && strchr("AEIOU", word[0]);
}

// Writes the prompt, ending in an opening quote, and returns how many characters may be typed
// after it. The prompt buffer must hold ITEM_NAME_SIZE.
int16_t inscriptionPrompt(const item *theItem, char *prompt) {
    // A copy with its inscription blanked, so that the old text does not appear in front of the
    // new one and the item itself is unchanged.
    item uninscribed = *theItem;
    uninscribed.inscription[0] = '\0';
    char name[ITEM_NAME_SIZE];
    itemName(&uninscribed, name, true, true, nullptr);
    copyText(prompt, "inscribe: ", ITEM_NAME_SIZE);
    append(prompt, name, ITEM_NAME_SIZE);
    append(prompt, " \"", ITEM_NAME_SIZE);
    // Measured without escapes. A prompt of 60 leaves 18, or MAX_INSCRIPTION_LENGTH if that is
    // smaller; one of 85 would give -7, which becomes 0.
    const int16_t room = (int16_t)(78 - strLenWithoutEscapes(prompt));
    return std::max<int16_t>(0, std::min<int16_t>(MAX_INSCRIPTION_LENGTH, room));
}

void setItemInscription(item *theItem, const char *text) {
    // Stored before the name is built, so the report below shows the new inscription. Longer text
    // is cut to fit.
    copyText(theItem->inscription, text, MAX_INSCRIPTION_LENGTH + 1);
    confirmMessages();
    char name[ITEM_NAME_SIZE];
    // The extra 20 cover "they're ", the full stop and the terminator around a name of full
    // length.
    char report[ITEM_NAME_SIZE + 20];
    itemName(theItem, name, true, true, nullptr);
    snprintf(report, sizeof(report), "%s %s.", theItem->quantity == 1 ? "it's" : "they're", name);
    messageWithColor(report, &itemMessageColor, 0);
}

bool inscribeItem(item *theItem) {
    char prompt[ITEM_NAME_SIZE];
    const int16_t maxLength = inscriptionPrompt(theItem, prompt);
    char text[MAX_INSCRIPTION_LENGTH + 1] = "";
    // The quote passed here closes the one that ends the prompt. If the player cancels, the item
    // keeps its old inscription.
    if (!getInputTextString(text, prompt, maxLength, "", "\"", TEXT_ANY, false)) {
        confirmMessages();
        return false;
    }
    setItemInscription(theItem, text);
    return true;
}
