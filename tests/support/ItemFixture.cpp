// Items for tests: chains the fixture owns, forgotten knowledge and items made by hand.
#include "support/ItemFixture.h"

#include "IO.h"
#include "Items.h"
#include "Utilities.h"

namespace {

// Swaps the game's three item chains for fresh ones while a fixture lives, and builds the items to
// put in them. The constructor saves the old heads and resets the flavour tables; make fills in an
// item, which pack, packKnown and floor then link into a chain. The destructor frees the chains
// with freeChain, which reads each successor before it deletes an item, and then restores the
// saved heads. Fixtures whose lives overlap must therefore end in the reverse order of their
// making.
void freeChain(item *head) {
    while (head) {
        item *next = head->next;
        deleteItem(head);
        head = next;
    }
}

void forgetKinds(itemKind *table, int count) {
    for (int i = 0; i < count; i++) {
        resetItemTableEntry(&table[i]);
    }
}

// What the player learned of the flavoured kinds, so that no test hands it on to the next.
void forgetEveryKind() {
    forgetKinds(potionTable, NUMBER_POTION_KINDS);
    forgetKinds(scrollTable, NUMBER_SCROLL_KINDS);
    forgetKinds(staffTable, NUMBER_STAFF_KINDS);
    forgetKinds(wandTable, NUMBER_WAND_KINDS);
    forgetKinds(ringTable, NUMBER_RING_KINDS);
}

} // namespace

itemFixture::itemFixture()
    : previousPack(packItems), previousFloor(floorItems), previousHopper(monsterItemsHopper) {
    // Each head is an item that stands for no entry: chainLength starts at head->next, so a fresh
    // chain counts 0.
    packItems = new item{};
    floorItems = new item{};
    monsterItemsHopper = new item{};
    forgetEveryKind();
    potionTable[POTION_LIFE].frequency = 0;
    potionTable[POTION_STRENGTH].frequency = 0;
    scrollTable[SCROLL_ENCHANTING].frequency = 0;
    for (int i = 0; i < NUMBER_ITEM_COLORS; i++) {
        copyText(itemColors[i], itemColorsRef[i], FLAVOR_NAME_SIZE);
    }
    for (int i = 0; i < NUMBER_ITEM_WOODS; i++) {
        copyText(itemWoods[i], itemWoodsRef[i], FLAVOR_NAME_SIZE);
    }
    for (int i = 0; i < NUMBER_ITEM_GEMS; i++) {
        copyText(itemGems[i], itemGemsRef[i], FLAVOR_NAME_SIZE);
    }
    for (int i = 0; i < NUMBER_ITEM_METALS; i++) {
        copyText(itemMetals[i], itemMetalsRef[i], FLAVOR_NAME_SIZE);
    }
    for (int i = 0; i < NUMBER_ITEM_TITLES; i++) {
        copyText(itemTitles[i], titlePhonemes[i], FLAVOR_NAME_SIZE);
    }
}

itemFixture::~itemFixture() {
    forgetEveryKind();
    freeChain(packItems);
    freeChain(floorItems);
    freeChain(monsterItemsHopper);
    packItems = previousPack;
    floorItems = previousFloor;
    monsterItemsHopper = previousHopper;
    // These pointers may refer to items freed just above, so they are cleared to leave none
    // dangling.
    tavrin.lastEquipped = tavrin.lastUnequipped = nullptr;
    tavrin.equippedWeapon = tavrin.equippedArmor = nullptr;
    tavrin.equippedRing1 = tavrin.equippedRing2 = nullptr;
}

item *itemFixture::make(uint16_t category, int16_t kind, int16_t quantity) {
    item *theItem = initializeItem();
    theItem->category = category;
    theItem->kind = kind;
    theItem->quantity = quantity;
    // A category without a table leaves the item as initializeItem made it. With a table, kind is
    // the row index and must lie within it.
    if (const itemKind *table = tableForItemCategory(category)) {
        const itemKind &row = table[kind];
        if (category == WEAPON) {
            theItem->damage = row.range;
            theItem->requiredStrength = row.parameter;
        } else if (category == ARMOR) {
            // Takes the low end of the row's range as it stands, so the same kind gets the same
            // value in every run.
            theItem->armorValue = row.range.low;
            theItem->requiredStrength = row.parameter;
        }
    }
    return theItem;
}

item *itemFixture::pack(uint16_t category, int16_t kind, int16_t quantity) {
    return addItemToPack(make(category, kind, quantity));
}

item *itemFixture::packKnown(uint16_t category, int16_t kind, int16_t enchantment,
                             int16_t quantity) {
    item *theItem = make(category, kind, quantity);
    // Enchantment and flag are set before the item is handed over, so addItemToPack already sees
    // the finished item.
    theItem->enchantment = enchantment;
    theItem->flags |= ITEM_IDENTIFIED;
    return addItemToPack(theItem);
}

item *itemFixture::floor(uint16_t category, int16_t kind, int16_t x, int16_t y, int16_t quantity) {
    item *theItem = make(category, kind, quantity);
    theItem->location = {x, y};
    addItemToChain(theItem, floorItems);
    // The chain and the cell flag must agree, so both are set here. The coordinates index pmap and
    // must lie on the map.
    pmap[x][y].cellFlags |= CELL_HAS_ITEM;
    return theItem;
}

int chainLength(const item *head) {
    int length = 0;
    for (const item *theItem = head->next; theItem; theItem = theItem->next) {
        length++;
    }
    return length;
}

std::string withoutEscapes(const char *text) {
    std::string plain;
    // The loop has no step of its own, because both branches move i on.
    for (int i = 0; text[i];) {
        if (text[i] == COLOR_ESCAPE) {
            // Skips a whole escape but stops at the terminator, so an escape cut short at the end
            // of the text does not lead the read past it.
            for (int j = 0; j < COLOR_ESCAPE_LENGTH && text[i]; j++) {
                i++;
            }
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

std::string archivedText(int n) {
    return withoutEscapes(getArchivedMessage(n)->text);
}
