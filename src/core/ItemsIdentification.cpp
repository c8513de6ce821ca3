// Identification and flavours: this game's flavours, what the player knows of each kind and
// item, deduction by elimination, sensing magic and calling a kind by a name.
#include "Items.h"

#include <cstdio>
#include <initializer_list>

#include "IO.h"
#include "ItemsRings.h"
#include "Math.h"
#include "Recordings.h"
#include "Utilities.h"

namespace {

// Keeps the player's knowledge on two levels: the row of a kind table, shared by all items of that
// kind, and the flags of a single item. knowledgeRow leads from an item to its row;
// identifyItemKind marks the row and then lets elimination mark others, while identify first
// settles the item's own flags and ends in identifyItemKind. updateIdentifiableItem afterwards
// drops ITEM_IDENTIFIABLE where nothing is left to learn. shuffleFlavors wipes the rows and deals
// new flavours, so it has to run before any of this knowledge is gathered. call lets the player
// name a kind or inscribe an item, and records the finished choice as keystrokes.
struct knowledgeTable {
    uint16_t category;
    itemKind *table;
    int16_t count;
};

// The kinds whose identity hides behind a flavour, in the order a new game forgets them.
const knowledgeTable flavoredTables[] = {
    {POTION, potionTable, NUMBER_POTION_KINDS}, {STAFF, staffTable, NUMBER_STAFF_KINDS},
    {WAND, wandTable, NUMBER_WAND_KINDS},       {SCROLL, scrollTable, NUMBER_SCROLL_KINDS},
    {RING, ringTable, NUMBER_RING_KINDS},
};

// The writable kind table of a category that keeps knowledge, none otherwise.
const knowledgeTable *knowledgeFor(uint16_t category) {
    for (const knowledgeTable &entry : flavoredTables) {
        if (entry.category == category) {
            return &entry;
        }
    }
    return nullptr;
}

// Null both for a category without flavours and for a kind outside its table, so callers need only
// this one test before they write to the row.
itemKind *knowledgeRow(const item *theItem) {
    const knowledgeTable *entry = knowledgeFor(theItem->category);
    if (!entry || theItem->kind < 0 || theItem->kind >= entry->count) {
        return nullptr;
    }
    return &entry->table[theItem->kind];
}

// Copies the reference list and swaps each row with a drawn one, one draw per row.
void shuffleFlavorList(char (*list)[FLAVOR_NAME_SIZE], const char (*reference)[FLAVOR_NAME_SIZE],
                       int16_t count) {
    // The whole list is copied before the first swap, since a swap may reach any entry. Starting
    // from the reference also makes the result depend on the draws alone, not on the previous
    // game's order.
    for (int16_t i = 0; i < count; i++) {
        copyText(list[i], reference[i], FLAVOR_NAME_SIZE);
    }
    for (int16_t i = 0; i < count; i++) {
        const int16_t r = (int16_t)rand_range(0, count - 1);
        // An entry that draws itself has used its draw but needs no copying.
        if (r != i) {
            char swap[FLAVOR_NAME_SIZE];
            copyText(swap, list[i], FLAVOR_NAME_SIZE);
            copyText(list[i], list[r], FLAVOR_NAME_SIZE);
            copyText(list[r], swap, FLAVOR_NAME_SIZE);
        }
    }
}

// The last unknown kind of a polarity is known when its polarity was sensed, or when every kind
// of the other polarity is known or sensed.
void identifyByElimination(const knowledgeTable &entry, int16_t polarity) {
    // Example with wands, 6 good and 3 bad: once five good kinds are known and all three bad ones
    // are known or sensed, the sixth good kind is identified. Rings list 0 bad kinds, so with no
    // bad row in the table the last unknown good ring is identified as soon as the other seven
    // are.
    itemKind *lastUnknown = nullptr;
    int16_t unknownCount = 0;
    int16_t otherSideAccounted = 0;
    for (int16_t i = 0; i < entry.count; i++) {
        itemKind &row = entry.table[i];
        // Kinds of polarity 0 enter neither count, and a known kind of the wanted polarity is
        // simply passed over.
        if (row.magicPolarity == polarity && !row.identified) {
            lastUnknown = &row;
            unknownCount++;
        } else if (row.magicPolarity == -polarity && (row.identified || row.polarityRevealed)) {
            otherSideAccounted++;
        }
    }
    // The count is tested first: lastUnknown is null when nothing is unknown.
    if (unknownCount == 1 && (lastUnknown->polarityRevealed ||
                              otherSideAccounted == itemKindCount(entry.category, -polarity))) {
        lastUnknown->identified = true;
    }
}

void itemMessage(const char *text) {
    messageWithColor(text, &itemMessageColor, 0);
}

} // namespace

// Charms, food, weapons and armor are known by their tables; the flavoured kinds by what the
// player has learned.
bool kindIsIdentified(const item *theItem) {
    // False also when the category has no table or the kind is out of range, so false does not by
    // itself mean there is something to learn.
    const itemKind *table = tableForItemCategory(theItem->category);
    if (!table || theItem->kind < 0 || theItem->kind >= itemKindCount(theItem->category, 0)) {
        return false;
    }
    return table[theItem->kind].identified;
}

void shuffleFlavors() {
    for (const knowledgeTable &entry : flavoredTables) {
        for (int16_t i = 0; i < entry.count; i++) {
            resetItemTableEntry(&entry.table[i]);
        }
    }
    // Colours, woods, gems, metals, then titles: the order of the draws is fixed.
    shuffleFlavorList(itemColors, itemColorsRef, NUMBER_ITEM_COLORS);
    shuffleFlavorList(itemWoods, itemWoodsRef, NUMBER_ITEM_WOODS);
    shuffleFlavorList(itemGems, itemGemsRef, NUMBER_ITEM_GEMS);
    shuffleFlavorList(itemMetals, itemMetalsRef, NUMBER_ITEM_METALS);

    for (char *title : itemTitles) {
        // append adds to what is there, so without this the title of the previous game would stay
        // in front of the new one.
        title[0] = '\0';
        const int16_t syllables = (int16_t)rand_range(3, 4);
        for (int16_t j = 0; j < syllables; j++) {
            // The phoneme, then the space roll, which is drawn even for the first syllable.
            const int16_t phoneme = (int16_t)rand_range(0, NUMBER_TITLE_PHONEMES - 1);
            const bool space = rand_percent(50);
            // A title of three syllables takes seven rolls, one for the count and two for each
            // syllable, whether or not a space appears.
            if (space && j != 0) {
                append(title, " ", FLAVOR_NAME_SIZE);
            }
            append(title, titlePhonemes[phoneme], FLAVOR_NAME_SIZE);
        }
    }
}

void resetItemTableEntry(itemKind *entry) {
    entry->polarityRevealed = false;
    entry->identified = false;
    entry->called = false;
    entry->calledName[0] = '\0';
}

void identifyKindsByElimination(uint16_t category) {
    if (const knowledgeTable *entry = knowledgeFor(category)) {
        // The good side goes first, so a kind it identifies already counts as accounted for when
        // the bad side is checked.
        identifyByElimination(*entry, 1);
        identifyByElimination(*entry, -1);
    }
}

void identifyItemKind(item *theItem) {
    if (!tableForItemCategory(theItem->category)) {
        return;
    }
    // Cleared before the row lookup, so weapons, armor and charms lose it too. updateFloorItems
    // acts on this flag, and leaving it set would bring the item back here on each pass while the
    // player stands in the vault.
    theItem->flags &= ~ITEM_KIND_ID_ON_PICKUP;
    itemKind *row = knowledgeRow(theItem);
    if (!row) {
        return; // food, weapons, armor and charms have nothing more to learn by kind
    }
    // When every wand of the kind holds the same number of charges, knowing the kind tells the
    // charges too, and the item is fully known.
    if (theItem->category == WAND && row->range.low == row->range.high) {
        theItem->flags |= ITEM_IDENTIFIED;
    } else if (theItem->category == RING && theItem->enchantment <= 0) {
        // A ring at 0 or below gives away its level together with its kind; a positive ring keeps
        // its level to be learned.
        theItem->flags |= ITEM_IDENTIFIED;
    }
    // One write reveals every item of the kind, in the pack or elsewhere. It must precede the
    // elimination, which reads it.
    row->identified = true;

    identifyKindsByElimination(theItem->category);
}

// Settles everything about the one item: its level, its runic and its kind. The last step is
// harmless for categories without knowledge rows, since identifyItemKind returns early for them.
void identify(item *theItem) {
    theItem->flags |= ITEM_IDENTIFIED;
    if (theItem->flags & ITEM_RUNIC) {
        theItem->flags |= ITEM_RUNIC_SEEN | ITEM_RUNIC_KNOWN;
    }
    theItem->flags &= ~ITEM_IDENTIFIABLE;
    if (theItem->category == RING) {
        updateRingBonuses();
    }
    identifyItemKind(theItem);
}

// Reveals the kind and the runic but does not set ITEM_IDENTIFIED itself, so an enchantment level
// can remain unknown. Both parts may apply to one item, each with its own message.
void autoIdentify(item *theItem) {
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE * 2 + 40];
    // The table is checked first because kindIsIdentified is false for categories without one,
    // which would otherwise be announced here.
    if (tableForItemCategory(theItem->category) && !kindIsIdentified(theItem)) {
        identifyItemKind(theItem);
        // Naming a copy with quantity 1 gives the singular for a stack without touching the stack.
        // The copy is made after identifyItemKind so that it carries any flags set there.
        item single = *theItem;
        single.quantity = 1;
        itemName(&single, name, false, true, nullptr);
        snprintf(text, sizeof(text), "(It must %s %s.)",
                 (theItem->category & (POTION | SCROLL)) ? "have been" : "be", name);
        itemMessage(text);
    }
    if ((theItem->category & (WEAPON | ARMOR)) && (theItem->flags & ITEM_RUNIC) &&
        !(theItem->flags & ITEM_RUNIC_KNOWN)) {
        char fullName[ITEM_NAME_SIZE];
        // The short name is taken before the runic flags are set and the full one after, so the
        // message can contrast what was known with what is revealed.
        itemName(theItem, name, false, false, nullptr);
        theItem->flags |= ITEM_RUNIC_SEEN | ITEM_RUNIC_KNOWN;
        itemName(theItem, fullName, true, true, nullptr);
        snprintf(text, sizeof(text), "(Your %s must be %s.)", name, fullName);
        itemMessage(text);
    }
}

// Only ever clears the flag. call depends on this: it sets the flag widely for its menu and lets
// this rule take it back.
void updateIdentifiableItem(item *theItem) {
    bool nothingToLearn = false;
    switch (theItem->category) {
    case SCROLL:
    case POTION:
        nothingToLearn = kindIsIdentified(theItem);
        break;
    case STAFF:
    case WAND:
    case RING:
        // The kind alone is not enough here: the item's own charges or enchantment must be known
        // as well.
        nothingToLearn = (theItem->flags & ITEM_IDENTIFIED) && kindIsIdentified(theItem);
        break;
    case WEAPON:
    case ARMOR:
        // A weapon or armor of known level stays identifiable while it carries a runic the player
        // does not know.
        nothingToLearn = (theItem->flags & ITEM_IDENTIFIED) &&
                         !((theItem->flags & ITEM_RUNIC) && !(theItem->flags & ITEM_RUNIC_KNOWN));
        break;
    case FOOD:
    case CHARM:
    case GOLD:
    case AMULET:
    case GEM:
    case KEY:
        nothingToLearn = true;
        break;
    default:
        break;
    }
    if (nothingToLearn) {
        theItem->flags &= ~ITEM_IDENTIFIABLE;
    }
}

void updateIdentifiableItems() {
    // The first node of each chain is a head without an item of its own, so the walk starts at the
    // one after it.
    for (item *chain : {packItems, floorItems}) {
        for (item *theItem = chain ? chain->next : nullptr; theItem; theItem = theItem->next) {
            updateIdentifiableItem(theItem);
        }
    }
}

int16_t itemMagicPolarity(const item *theItem) {
    switch (theItem->category) {
    case WEAPON:
    case ARMOR:
    case RING:
        // The curse outweighs the number: a cursed item counts as bad even at a positive
        // enchantment.
        if ((theItem->flags & ITEM_CURSED) || theItem->enchantment < 0) {
            return -1;
        }
        return theItem->enchantment > 0 ? 1 : 0;
    case POTION:
    case SCROLL:
    case STAFF:
    case CHARM:
    case WAND: {
        // A wand with no charges left counts as neutral, whatever its kind.
        if (theItem->category == WAND && theItem->charges == 0) {
            return 0;
        }
        const itemKind *table = tableForItemCategory(theItem->category);
        const int16_t count = itemKindCount(theItem->category, 0);
        if (theItem->kind < 0 || theItem->kind >= count) {
            return 0;
        }
        return (int16_t)table[theItem->kind].magicPolarity;
    }
    case AMULET:
        return 1;
    default:
        return 0;
    }
}

void detectMagicOnItem(item *theItem) {
    if (itemKind *row = knowledgeRow(theItem)) {
        // Sensing one item reveals the polarity of its whole kind. Elimination uses that mark but
        // is not run here; it takes effect when identifyKindsByElimination is next called for the
        // category.
        row->polarityRevealed = true;
    }
    theItem->flags |= ITEM_MAGIC_DETECTED;
    // With no enchantment and no runic, there is nothing more to find out about a weapon or armor,
    // so it is identified at once.
    if ((theItem->category & (WEAPON | ARMOR)) && theItem->enchantment == 0 &&
        !(theItem->flags & ITEM_RUNIC)) {
        identify(theItem);
    }
}

// Judges by category and kind alone, without an item, so curses, enchantment and remaining charges
// play no part.
int16_t magicCharDiscoverySuffix(uint16_t category, int16_t kind) {
    switch (category) {
    case POTION:
        // Relies on the order of the potion kinds: all from POTION_CAUSTIC_GAS on count as bad, so
        // a new good potion must be placed before it.
        return kind >= POTION_CAUSTIC_GAS ? -1 : 1;
    case SCROLL:
        return (kind == SCROLL_AGGRAVATE_MONSTERS || kind == SCROLL_SUMMON_MONSTERS) ? -1 : 1;
    case STAFF:
    case WAND: {
        const itemKind *table = tableForItemCategory(category);
        if (kind < 0 || kind >= itemKindCount(category, 0)) {
            return 0;
        }
        const int16_t boltRow = table[kind].parameter;
        // For staffs and wands the table's parameter is a row of boltCatalog, and it is
        // range-checked before use. A bolt that benefits its target counts as bad for the player,
        // who aims it at others; a row out of range counts as good.
        const bool helpsTarget = boltRow >= 0 && boltRow < NUMBER_BOLT_KINDS &&
                                 (boltCatalog[boltRow].flags & BOLT_BENEFITS_TARGET);
        return helpsTarget ? -1 : 1;
    }
    case CHARM:
        return 1;
    default:
        return 0;
    }
}

bool displayMagicCharForItem(const item *theItem) {
    return (theItem->flags & ITEM_MAGIC_DETECTED) &&
           !(theItem->category & (FOOD | GOLD | AMULET | GEM | KEY));
}

bool itemCanBeCalled(const item *theItem) {
    return (theItem->category & (WEAPON | ARMOR | POTION | SCROLL | STAFF | WAND | RING | CHARM)) !=
           0;
}

// A staff of unknown kind leads to the question, and one of known kind straight to inscribing,
// even if its charges are unknown. An unknown potion or scroll can only be named as a kind. An
// identified ring may still be inscribed, while an identified potion is refused.
callAction callActionForItem(const item *theItem) {
    if ((theItem->flags & ITEM_IDENTIFIED) ||
        (theItem->category & (FOOD | WEAPON | ARMOR | CHARM | GOLD | AMULET | GEM | KEY))) {
        return (theItem->category & (WEAPON | ARMOR | STAFF | WAND | RING | CHARM))
                   ? CALL_INSCRIBE
                   : CALL_ALREADY_KNOWN;
    }
    if (theItem->category & (STAFF | WAND | RING)) {
        return kindIsIdentified(theItem) ? CALL_INSCRIBE : CALL_ASK;
    }
    if ((theItem->category & (POTION | SCROLL)) && !kindIsIdentified(theItem)) {
        return CALL_NAME_KIND;
    }
    return CALL_ALREADY_KNOWN;
}

void callItemKind(item *theItem, const char *text) {
    itemKind *row = knowledgeRow(theItem);
    if (!row) {
        return;
    }
    if ((theItem->category & (POTION | SCROLL)) && row->identified) {
        message("you already know what that is.", 0);
        return;
    }
    // Empty text takes the name away again. Both fields change together, so called is never left
    // true over an empty name.
    if (text[0]) {
        copyText(row->calledName, text, sizeof(row->calledName));
        row->called = true;
    } else {
        row->calledName[0] = '\0';
        row->called = false;
    }
    confirmMessages();
    char name[ITEM_NAME_SIZE];
    // Built after the row has changed, so the message shows the item under its new name.
    itemName(theItem, name, false, true, nullptr);
    itemMessage(name);
}

void call(item *theItem) {
    if (!theItem) {
        // For the question only: every item but a potion or scroll of a known kind may be
        // called. The true flags come back before anything chosen from the menu is done.
        for (item *entry = packItems->next; entry; entry = entry->next) {
            if ((entry->category & (POTION | SCROLL)) && kindIsIdentified(entry)) {
                entry->flags &= ~ITEM_IDENTIFIABLE;
            } else {
                entry->flags |= ITEM_IDENTIFIABLE;
            }
        }
        inventoryAction action;
        theItem = promptForItemDeferringAction(
            WEAPON | ARMOR | POTION | SCROLL | STAFF | WAND | RING | CHARM, ITEM_IDENTIFIABLE, 0,
            "Call what? (a-z, shift for more info; or <esc> to cancel)", true, &action);
        // The earlier flags were not saved. Recomputing is enough because the loop above set the
        // flag on everything but known potions and scrolls, and this clears it wherever nothing is
        // left to learn.
        updateIdentifiableItems();
        if (action.theItem) {
            performInventoryAction(action);
        }
        // The prompt can end without an item to call, even when an action was chosen and has just
        // been carried out.
        if (!theItem) {
            return;
        }
    }

    // 'c', the letter, the answer to the question, the text (at most 29) and the return.
    char sequence[MAX_INSCRIPTION_LENGTH + 8] = {'c', theItem->packLetter, '\0'};
    confirmMessages();
    callAction action = callActionForItem(theItem);
    if (action == CALL_ALREADY_KNOWN) {
        // Nothing has been recorded yet. Each early return from here on leaves the recording
        // untouched, since the sequence is written out only once the text is complete.
        message("you already know what that is.", 0);
        return;
    }
    if (action == CALL_ASK) {
        const bool inscribe =
            confirm("Inscribe this particular item instead of all similar items?", true);
        // At its longest the sequence is 'c', the letter, this answer, 29 characters and the
        // terminator: 33 bytes of the 37 reserved.
        append(sequence, inscribe ? "y" : "n", sizeof(sequence));
        action = inscribe ? CALL_INSCRIBE : CALL_NAME_KIND;
    }

    if (action == CALL_INSCRIBE) {
        if (!inscribeItem(theItem)) {
            return;
        }
        // inscribeItem has already stored the text on the item, so it is read back from there for
        // the recording.
        append(sequence, theItem->inscription, sizeof(sequence));
    } else {
        char text[MAX_INSCRIPTION_LENGTH + 1] = "";
        if (!getInputTextString(text, "call them: \"", MAX_INSCRIPTION_LENGTH, "", "\"", TEXT_ANY,
                                false)) {
            return;
        }
        // This branch records for itself and returns, so the shared lines at the end do not write
        // the sequence a second time. The recording is made before callItemKind changes the row
        // and shows its message.
        append(sequence, text, sizeof(sequence));
        recordKeystrokeSequence(sequence);
        recordKeystroke(KEY_RETURN, false, false);
        callItemKind(theItem, text);
        return;
    }
    recordKeystrokeSequence(sequence);
    recordKeystroke(KEY_RETURN, false, false);
}
