// Staffs and wands in use: the player's zap with its target, recording and identification, and
// the recharging of the pack.
#include <cstdio>
#include <string>
#include <vector>

#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "PowerTables.h"
#include "Recordings.h"
#include "Time.h"

// featTable row of "Pure Warrior", which any staff, wand or charm breaks.
constexpr int FEAT_PURE_WARRIOR = 1;

// The format must hold exactly one %s, which takes the item's name. The text buffer adds a row's
// length for the format's own words, and snprintf cuts off whatever still does not fit.
static void itemMessage(const char *format, const item *theItem) {
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + TEXT_ROW_LENGTH];
    itemName(theItem, name, false, false, nullptr);
    snprintf(text, sizeof(text), format, name);
    messageWithColor(text, &itemMessageColor, 0);
}

// Whether the kind is known is kept in the kind table, shared by all items of that kind, and is
// separate from ITEM_IDENTIFIED on the single item. A category without a table counts as unknown.
static bool kindIsKnown(const item *theItem) {
    const itemKind *table = tableForItemCategory(theItem->category);
    return table && table[theItem->kind].identified;
}

// A zap whose effect showed the kind: "(Your redwood staff must be a staff of firebolt.)".
static void announceIdentifiedByUse(item *theItem) {
    char before[ITEM_NAME_SIZE];
    char after[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE * 2 + TEXT_ROW_LENGTH];
    // The old name must be taken before identifyItemKind runs, because identifying changes what
    // itemName gives. The second call also asks for the article, hence "a staff" after "must be".
    itemName(theItem, before, false, false, nullptr);
    identifyItemKind(theItem);
    itemName(theItem, after, false, true, nullptr);
    snprintf(text, sizeof(text), "(Your %s must be %s.)", before, after);
    messageWithColor(text, &itemMessageColor, 0);
}

// Returns true only when a bolt was fired. False covers an item known to be empty, a canceled
// target and a fizzle alike, but only the fizzle has already ended the turn here. The charge count
// is not lowered in this function.
bool useStaffOrWand(item *theItem, bool *keysRecorded) {
    // Only an identified item is turned away for free. An unidentified one with no charges goes on
    // through targeting and fizzles below, at the cost of a turn.
    if (theItem->charges <= 0 && (theItem->flags & ITEM_IDENTIFIED)) {
        itemMessage("Your %s has no charges.", theItem);
        return false;
    }
    char name[ITEM_NAME_SIZE];
    char header[ITEM_NAME_SIZE + TEXT_ROW_LENGTH];
    itemName(theItem, name, false, false, nullptr);
    temporaryMessage("Direction? (<hjklyubn>, mouse, or <tab>; <return> to confirm)",
                     MSG_REFRESH_SIDEBAR);
    snprintf(header, sizeof(header), "Zapping your %s:", name);
    printString(header, MAP_OFFSET_X, 1, &itemMessageColor, &black, nullptr);

    // This is a copy of the catalog row, so setting the staff's level on it leaves the shared
    // catalog unchanged. A wand keeps the level of the row.
    bolt theBolt = boltCatalog[boltForItem(theItem)];
    if (theItem->category == STAFF) {
        theBolt.effectLevel = theItem->enchantment;
    }
    // -1 means no limit to targetingPath and an unknown range to playerCancelsBlinking. The true
    // reach is filled in only when the player may know it; otherwise the drawn path would give
    // away the staff's strength.
    int16_t maxDistance = -1;
    if (theItem->category == STAFF && theItem->kind == STAFF_BLINKING &&
        (theItem->flags & (ITEM_IDENTIFIED | ITEM_MAX_CHARGES_KNOWN))) {
        maxDistance = (int16_t)staffBlinkDistance(netEnchant(theItem));
    }
    const bool known = kindIsKnown(theItem);
    // These defaults serve an unknown kind: a hostile target is offered whatever the bolt does, so
    // the first target offered tells nothing. For a known kind the bolt's flags decide, and
    // hallucination turns the automatic target off, leaving the cursor on the player.
    bool autoTarget = true;
    bool targetAllies = false;
    if (known) {
        const bool hallucinating = player.status[STATUS_HALLUCINATING] > 0;
        autoTarget = !hallucinating && (theBolt.flags & (BOLT_BENEFITS_TARGET | BOLT_AT_ENEMIES));
        targetAllies = !hallucinating && (theBolt.flags & BOLT_BENEFITS_TARGET);
    }

    position target;
    if (known) {
        const color *trajectory = theBolt.backColor ? theBolt.backColor : &red;
        if (!chooseTarget(&target, maxDistance, false, autoTarget, targetAllies, &theBolt,
                          trajectory)) {
            return false;
        }
        if (theBolt.effect == BOLT_EFFECT_BLINKING &&
            playerCancelsBlinking(player.location, target, maxDistance)) {
            return false;
        }
    } else if (!chooseTarget(&target, maxDistance, false, autoTarget, targetAllies,
                             &boltCatalog[BOLT_ROW_NONE], &gray)) {
        // An unknown kind is aimed with the empty bolt row and a gray path, so neither the shape
        // nor the color of the path hints at the kind.
        return false;
    }
    // A blink that would be refused is called off here, before anything is recorded or spent.
    if (theItem->charges > 0 && theBolt.effect == BOLT_EFFECT_BLINKING &&
        blinkIsRefused(player.location, target, &theBolt, !known)) {
        if (known) {
            message("you cannot blink there.", 0);
        }
        return false;
    }

    // Recording waits until the target is settled, so a canceled zap leaves no trace in it. The
    // click is stored in window coordinates; pullMouseClickDuringPlayback takes the same offsets
    // off again. The flag tells the caller that the keys are already written.
    if (!*keysRecorded) {
        const char keys[3] = {'a', theItem->packLetter, '\0'};
        recordKeystrokeSequence(keys);
        recordMouseClick((int16_t)(target.x + MAP_OFFSET_X), (int16_t)(target.y + MAP_OFFSET_Y),
                         false, false);
        *keysRecorded = true;
    }
    confirmMessages();
    // The feat is lost before the charges are looked at, so a fizzle breaks it too.
    tavrin.featStatus[FEAT_PURE_WARRIOR] = false;

    if (theItem->charges > 0) {
        const bool autoID = zap(player.location, target, &theBolt, !known);
        // The table is asked again instead of reusing known, which was read before the zap.
        if (autoID && !kindIsKnown(theItem)) {
            announceIdentifiedByUse(theItem);
        }
        return true;
    }
    itemMessage(theItem->category == STAFF ? "Your %s fizzles; it must be out of charges for now."
                                           : "Your %s fizzles; it must be depleted.",
                theItem);
    // The fizzle has shown the player something about the charges. For a staff of blinking this
    // flag also makes the next use pass its real range to targeting.
    theItem->flags |= ITEM_MAX_CHARGES_KNOWN;
    playerTurnEnded();
    return false;
}

// The categories are a bit mask, so one call can recharge several kinds of item. Items are counted
// even if they were already full; the counts only choose the wording of the message.
void rechargeItems(uint16_t categories) {
    int staffs = 0;
    int wands = 0;
    int charms = 0;
    for (item *theItem = packItems->next; theItem; theItem = theItem->next) {
        if (theItem->category == STAFF && (categories & STAFF)) {
            theItem->charges = theItem->enchantment;
            // The delay is shared out among the charges: an ordinary staff of enchantment 2 gets
            // 5000 / 2 = 2500, one of 3 gets 1666, and a blinking staff of 2 gets 10000 / 2 =
            // 5000.
            const int delay =
                (theItem->kind == STAFF_BLINKING || theItem->kind == STAFF_OBSTRUCTION) ? 10000
                                                                                        : 5000;
            // A staff has at least two charges; one without any recharges like one with one.
            theItem->auxValue =
                (int16_t)(delay / (theItem->enchantment > 0 ? theItem->enchantment : 1));
            staffs++;
        } else if (theItem->category == WAND && (categories & WAND)) {
            // A wand gains one charge on top of what it has, while a staff is set to its full
            // number.
            theItem->charges++;
            wands++;
        } else if (theItem->category == CHARM && (categories & CHARM)) {
            // For a charm, recharged means a count of 0, the reverse of staffs and wands.
            theItem->charges = 0;
            charms++;
        }
    }
    std::vector<std::string> recharged;
    if (staffs) {
        recharged.push_back(staffs == 1 ? "staff" : "staffs");
    }
    if (wands) {
        recharged.push_back(wands == 1 ? "wand" : "wands");
    }
    if (charms) {
        recharged.push_back(charms == 1 ? "charm" : "charms");
    }
    if (recharged.empty()) {
        message("a surge of energy courses through your pack, but nothing happens.", 0);
        return;
    }
    std::string text = "a surge of energy courses through your pack, recharging your ";
    for (size_t i = 0; i < recharged.size(); i++) {
        if (i > 0) {
            // The last entry is joined with "and", earlier ones with commas: "staffs, wand and
            // charms", or "staff and wand" for two.
            text += i + 1 == recharged.size() ? " and " : ", ";
        }
        text += recharged[i];
    }
    text += ".";
    message(text.c_str(), 0);
}
