// The pack: merging stacks, pack letters, capacity, dropping and relabelling.
#include "Items.h"

#include <cstdio>

#include "Cells.h"
#include "IO.h"
#include "Movement.h"
#include "Recordings.h"
#include "Time.h"

namespace {

// Keeps the player's pack as a linked list behind the head node packItems, sorted by category, and
// carries out the drop and relabel commands. A new item either merges into a matching entry, which
// destroys its own record, or is linked in under a free letter, so callers must go on with the
// pointer they get back. A drop runs from the checks in dropIsPossible through the recording to
// dropItem, which tests again before it changes anything. Dropping onto an occupied cell is an
// exchange: the item leaves the pack first, then the floor item is picked up, then the dropped one
// is placed.
constexpr uint32_t FLAGS_TAKEN_BY_STACK = ITEM_IDENTIFIED | ITEM_PROTECTED | ITEM_RUNIC |
                                          ITEM_RUNIC_SEEN | ITEM_IDENTIFIABLE |
                                          ITEM_MAGIC_DETECTED | ITEM_MAX_CHARGES_KNOWN;

bool isPackLetter(char letter) {
    return letter >= 'a' && letter <= 'z';
}

// Weapons and lumenstones count one per entry, everything else by its quantity.
int16_t countedUnits(const item *entry) {
    return (entry->category & (WEAPON | GEM)) ? 1 : entry->quantity;
}

// The pack entry that addItemToPack would merge the item into, leaving out one entry.
item *stackInPackFor(const item *theItem, const item *leftOut) {
    for (item *entry = packItems->next; entry; entry = entry->next) {
        if (entry == leftOut || entry->category != theItem->category ||
            entry->kind != theItem->kind) {
            continue;
        }
        if (theItem->category & ITEMS_STACKING_BY_KIND) {
            // Gems merge only when their depthOfOrigin agrees, so one from depth 27 and one from
            // depth 28 keep separate entries and letters.
            if (!(theItem->category & GEM) || entry->depthOfOrigin == theItem->depthOfOrigin) {
                return entry;
            }
        } else if ((theItem->category & WEAPON) && theItem->stackId &&
                   entry->stackId == theItem->stackId) {
            // The nonzero test on stackId matters: without it, two weapons of one kind that both
            // carry 0 would count as one stack.
            return entry;
        }
    }
    return nullptr;
}

// Answers only whether a full pack can still take the item; stackInPackFor picks the entry to
// merge with. Outside gems a shared nonzero stackId is required, so an item with stackId 0 gets
// false.
bool willStackWithPackLeavingOut(const item *theItem, const item *leftOut) {
    for (const item *entry = packItems->next; entry; entry = entry->next) {
        if (entry == leftOut) {
            continue;
        }
        if (theItem->category & GEM) {
            if ((entry->category & GEM) && entry->depthOfOrigin == theItem->depthOfOrigin) {
                return true;
            }
        } else if (theItem->stackId && entry->stackId == theItem->stackId) {
            return true;
        }
    }
    return false;
}

// Weapons and lumenstones always drop whole; of any other stack one unit drops.
bool dropsWhole(const item *theItem) {
    return theItem->quantity <= 1 || (theItem->category & (WEAPON | GEM));
}

// Whether the pack, once the item (or one unit of it) has left, would turn the floor item away:
// it is full and the floor item is not gold and stacks with nothing, or it has no letter left
// for an item that merges with no entry.
bool exchangeRefused(const item *dropped, const item *floorItem) {
    const bool whole = dropsWhole(dropped);
    // An item that leaves whole cannot be merged into, so it is left out of the searches. When one
    // unit leaves, the rest of the stack stays and can still take the floor item.
    const item *leftOut = whole ? dropped : nullptr;
    // Dropping a stack of 12 weapons lowers the count by 1, because the entry counted as 1;
    // dropping one of 5 potions also lowers it by 1.
    const int16_t unitsLeft =
        (int16_t)(numberOfItemsInPack() - (whole ? countedUnits(dropped) : 1));
    if (!(floorItem->category & GOLD) && unitsLeft >= MAX_PACK_ITEMS &&
        !willStackWithPackLeavingOut(floorItem, leftOut)) {
        return true;
    }
    if ((floorItem->category & GOLD) || stackInPackFor(floorItem, leftOut)) {
        return false;
    }
    if (whole && isPackLetter(dropped->packLetter)) {
        return false; // the dropped item's letter comes free
    }
    // After a one-unit drop the remaining stack keeps its letter, so a floor item that merges with
    // nothing needs another free one.
    return nextAvailableInventoryCharacter() == 0;
}

void itemMessage(const char *text) {
    messageWithColor(text, &itemMessageColor, 0);
}

} // namespace

// Returns the entry that now holds the item. After a merge that is the older stack and theItem is
// gone; on nullptr nothing was linked and the item still belongs to the caller.
item *addItemToPack(item *theItem) {
    if ((theItem->category & ITEMS_STACKING_BY_KIND) ||
        ((theItem->category & WEAPON) && theItem->stackId)) {
        if (item *stack = stackInPackFor(theItem, nullptr)) {
            stackItems(stack, theItem);
            return stack;
        }
    }

    // An item that already carries a letter keeps it if no entry uses it, which is how an
    // exchanged floor item inherits the letter of the dropped one.
    if (!isPackLetter(theItem->packLetter) || !inventoryLetterAvailable(theItem->packLetter)) {
        const char letter = nextAvailableInventoryCharacter();
        if (!letter) {
            // Every letter is taken: the item would share one, so the pack refuses it.
            char name[ITEM_NAME_SIZE];
            char text[ITEM_NAME_SIZE + 50];
            itemName(theItem, name, false, true, nullptr);
            snprintf(text, sizeof(text), "Your pack is too full to pick up %s.", name);
            message(text, 0);
            return nullptr;
        }
        theItem->packLetter = letter;
    }

    // Walks past entries of equal category too, so the item lands behind its own kind of category
    // and the order stays ascending. Starting at the head node makes an empty pack work without a
    // special case. The item's next pointer is overwritten, so it must not still be linked in
    // another chain.
    item *previous = packItems;
    while (previous->next && previous->next->category <= theItem->category) {
        previous = previous->next;
    }
    theItem->next = previous->next;
    previous->next = theItem;
    return theItem;
}

void stackItems(item *stack, item *newItem) {
    stack->quantity = (int16_t)(stack->quantity + newItem->quantity);
    // Must come before deleteItem, since it reads the record that is about to go.
    conflateItemCharacteristics(stack, newItem);
    deleteItem(newItem);
}

void conflateItemCharacteristics(item *stack, const item *newItem) {
    // Flags are only added, and only those in the mask: the newcomer's ITEM_EQUIPPED, for example,
    // does not pass to the stack.
    stack->flags |= newItem->flags & FLAGS_TAKEN_BY_STACK;
    if (newItem->enchantment > stack->enchantment) {
        stack->enchantment = newItem->enchantment;
    }
    if (newItem->requiredStrength < stack->requiredStrength) {
        stack->requiredStrength = newItem->requiredStrength;
    }
    // Depths 4 and 4 stay 4, while 4 and 6 give 0. From then on the stack stays at 0, because no
    // positive depth equals it.
    if (newItem->depthOfOrigin <= 0 || newItem->depthOfOrigin != stack->depthOfOrigin) {
        stack->depthOfOrigin = 0;
    }
}

bool itemWillStackWithPack(const item *theItem) {
    return willStackWithPackLeavingOut(theItem, nullptr);
}

int16_t numberOfItemsInPack() {
    int16_t count = 0;
    for (const item *entry = packItems->next; entry; entry = entry->next) {
        count = (int16_t)(count + countedUnits(entry));
    }
    return count;
}

bool inventoryLetterAvailable(char proposedLetter) {
    return isPackLetter(proposedLetter) && !itemOfPackLetter(proposedLetter);
}

char nextAvailableInventoryCharacter() {
    bool used[26] = {};
    for (const item *entry = packItems->next; entry; entry = entry->next) {
        // The range check also keeps the index inside the 26 slots. With a, b and d in use the
        // result is c.
        if (isPackLetter(entry->packLetter)) {
            used[entry->packLetter - 'a'] = true;
        }
    }
    for (int i = 0; i < 26; i++) {
        if (!used[i]) {
            return (char)('a' + i);
        }
    }
    return 0;
}

item *itemOfPackLetter(char letter) {
    for (item *entry = packItems->next; entry; entry = entry->next) {
        if (entry->packLetter == letter) {
            return entry;
        }
    }
    return nullptr;
}

int16_t numberOfMatchingPackItems(uint16_t categoryMask, uint32_t requiredFlags,
                                  uint32_t forbiddenFlags, bool displayErrors) {
    if (!packItems->next) {
        if (displayErrors) {
            confirmMessages();
            message("Your pack is empty!", 0);
        }
        return 0;
    }
    int16_t matches = 0;
    for (const item *entry = packItems->next; entry; entry = entry->next) {
        // With no flag in both masks, the exclusive or joins them: required bits must be set and
        // forbidden ones clear. For required 1 and forbidden 2, flags 1 match, while 0 and 3 do
        // not. Passing 0 for both accepts any flags. A flag in both masks drops out of the left
        // side, so nothing matches.
        if ((entry->category & categoryMask) &&
            (entry->flags & (requiredFlags ^ forbiddenFlags)) == requiredFlags) {
            matches++;
        }
    }
    if (matches == 0 && displayErrors) {
        confirmMessages();
        message("You have nothing suitable.", 0);
    }
    return matches;
}

bool canDrop() {
    return !cellHasTerrainFlag(player.location.x, player.location.y, TERRAIN_BLOCKS_ITEMS);
}

// On nullptr the pack and the floor are unchanged. Otherwise the result is the item on the floor,
// which for a stack is a new record, while theItem stays in the pack with one unit fewer.
item *dropItem(item *theItem) {
    const int16_t x = player.location.x;
    const int16_t y = player.location.y;
    if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_ITEMS)) {
        return nullptr;
    }
    item *floorItem = itemAtLoc(x, y);
    // An exchange the pack would refuse would leave two items on the cell.
    if (floorItem && exchangeRefused(theItem, floorItem)) {
        return nullptr;
    }

    if (dropsWhole(theItem)) {
        // The two pointers are forgotten together as soon as either one's item leaves the pack.
        if (theItem == tavrin.lastEquipped || theItem == tavrin.lastUnequipped) {
            tavrin.lastEquipped = nullptr;
            tavrin.lastUnequipped = nullptr;
        }
        // Taking the item out first frees its room and its letter for the floor item. Placing it
        // comes last because placeItem moves an item to another cell when one already lies there.
        removeItemFromChain(theItem, packItems);
        if (floorItem) {
            floorItem->packLetter = theItem->packLetter;
            pickUpItemAt(x, y);
        }
        return placeItem(theItem, x, y);
    }

    // One unit of a stack. The new record is first made a whole random item, whose draws are
    // made and thrown away: recordings depend on them.
    item *unit = makeItemInto(initializeItem(), ALL_ITEMS, -1);
    *unit = *theItem;
    // The copy above also took the stack's link, which would leave the unit pointing into the pack
    // chain.
    unit->next = nullptr;
    // Cannot reach 0, since dropsWhole has already dealt with quantities of 1 or less.
    theItem->quantity--;
    unit->quantity = 1;
    if (floorItem) {
        // The rest of the stack still uses this letter, so addItemToPack would find it taken and
        // choose the next free one.
        floorItem->packLetter = theItem->packLetter;
        pickUpItemAt(x, y);
    }
    return placeItem(unit, x, y);
}

bool dropIsPossible(const item *theItem) {
    if ((theItem->flags & ITEM_EQUIPPED) && (theItem->flags & ITEM_CURSED)) {
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + 50];
        itemName(theItem, name, false, false, nullptr);
        snprintf(text, sizeof(text), "you can't; your %s appears to be cursed.", name);
        confirmMessages();
        itemMessage(text);
        return false;
    }
    if (!canDrop()) {
        confirmMessages();
        message("There is already something there.", 0);
        return false;
    }
    const item *floorItem = itemAtLoc(player.location.x, player.location.y);
    if (floorItem && exchangeRefused(theItem, floorItem)) {
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + 50];
        itemName(floorItem, name, false, true, nullptr);
        snprintf(text, sizeof(text), "Your pack is too full to pick up %s.", name);
        confirmMessages();
        message(text, 0);
        return false;
    }
    return true;
}

item *dropAndReport(item *theItem) {
    item *dropped = dropItem(theItem);
    if (!dropped) {
        return nullptr;
    }
    // Set on the returned record, so the units left in the pack do not get the flag.
    dropped->flags |= ITEM_EXPLORE_IGNORES;
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + 50];
    itemName(dropped, name, true, true, nullptr);
    snprintf(text, sizeof(text), "You dropped %s.", name);
    itemMessage(text);
    return dropped;
}

bool relabelItemAs(item *theItem, char newLetter) {
    if (newLetter >= 'A' && newLetter <= 'Z') {
        newLetter = (char)(newLetter - 'A' + 'a');
    }
    if (!isPackLetter(newLetter)) {
        return false;
    }
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + 50];
    if (newLetter == theItem->packLetter) {
        itemName(theItem, name, true, true, nullptr);
        snprintf(text, sizeof(text), "%s %s already labeled (%c).", name,
                 theItem->quantity == 1 ? "is" : "are", newLetter);
        itemMessage(text);
        return false;
    }

    const char oldLetter = theItem->packLetter;
    const char *opening = "R";
    // Looked up before theItem takes the letter, or the search could find theItem itself. The two
    // items swap, which keeps letters unique: relabelling b as e while e is in use turns the other
    // item into b.
    if (item *other = itemOfPackLetter(newLetter)) {
        other->packLetter = oldLetter;
        itemName(other, name, true, true, nullptr);
        snprintf(text, sizeof(text), "Relabeled %s as (%c);", name, oldLetter);
        itemMessage(text);
        opening = " r";
    }
    theItem->packLetter = newLetter;
    itemName(theItem, name, true, true, nullptr);
    snprintf(text, sizeof(text), "%selabeled %s as (%c).", opening, name, newLetter);
    itemMessage(text);
    return true;
}

bool drop(item *theItem) {
    if (!theItem) {
        theItem = promptForItemOfType(
            ALL_ITEMS, 0, 0, "Drop what? (a-z, shift for more info; or <esc> to cancel)", true);
    }
    if (!theItem || !dropIsPossible(theItem)) {
        return false;
    }
    // Recorded only once the checks have passed, so a cancelled or refused drop leaves no keys
    // behind, and before the item is unequipped or moved.
    recordKeystroke('d', false, false);
    recordKeystroke(theItem->packLetter, false, false);
    if (theItem->flags & ITEM_EQUIPPED) {
        unequipItem(theItem, false);
    }
    if (!dropAndReport(theItem)) {
        return false;
    }
    playerTurnEnded();
    return true;
}

bool relabel(item *theItem) {
    if (!theItem) {
        theItem = promptForItemOfType(
            ALL_ITEMS, 0, 0, "Relabel what? (a-z, shift for more info; or <esc> to cancel)", true);
    }
    if (!theItem) {
        return false;
    }
    temporaryMessage("New letter? (a-z)", 0);
    unsigned char key = 0;
    while (key == 0) {
        key = nextKeyPress(true);
    }
    // Saved now because relabelItemAs overwrites it. The new letter is later read back from the
    // item, so typing E for item b records R, b, e in lower case.
    const char oldLetter = theItem->packLetter;
    if (!relabelItemAs(theItem, (char)key)) {
        return false;
    }
    recordKeystroke('R', false, false);
    recordKeystroke(oldLetter, false, false);
    recordKeystroke(theItem->packLetter, false, false);
    return true;
}
