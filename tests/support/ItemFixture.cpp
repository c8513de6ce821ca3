// Items for tests: items lying on cells of the map, on a floor chain that the fixture owns and
// frees.
#include "support/ItemFixture.h"

itemFixture::itemFixture() : previousFloor(floorItems) {
    floorItems = &head;
}

itemFixture::~itemFixture() {
    for (item *theItem : made) {
        delete theItem;
    }
    floorItems = previousFloor;
}

item *itemFixture::makeItem(uint16_t category, int16_t kind) {
    item *theItem = new item{};
    made.push_back(theItem);
    theItem->category = category;
    theItem->kind = kind;
    theItem->quantity = 1;
    theItem->glyph = '!';
    theItem->foreColor = &itemColor;
    theItem->depthOfOrigin = 1;
    return theItem;
}

item *itemFixture::addFloorItem(int16_t x, int16_t y, uint16_t category, int16_t kind) {
    item *theItem = makeItem(category, kind);
    theItem->location = {x, y};
    theItem->next = head.next;
    head.next = theItem;
    pmap[x][y].cellFlags |= CELL_HAS_ITEM;
    return theItem;
}
