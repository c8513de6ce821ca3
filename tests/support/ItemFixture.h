// Items for tests: fresh pack, floor and hopper chains that the fixture owns and frees, kind
// knowledge forgotten, plain flavours, and items made by hand without random draws.
#pragma once

#include <string>

#include "Varnok.h"

class itemFixture {
public:
    // Fresh chain heads; every flavoured kind unknown and unnamed; the level weights 0; the
    // flavours in reference order and scroll title k the title phoneme k.
    itemFixture();
    // Frees every item of the three chains and their heads, puts the previous heads back and
    // forgets the flavoured kinds again.
    ~itemFixture();
    itemFixture(const itemFixture &) = delete;
    itemFixture &operator=(const itemFixture &) = delete;

    // An unlinked item of the category and kind, with the kind row's damage, strength and armor
    // value, the quantity given and nothing drawn. The caller owns it until it is linked.
    static item *make(uint16_t category, int16_t kind, int16_t quantity = 1);
    // The same item put into the pack with addItemToPack; the pack entry that holds it.
    item *pack(uint16_t category, int16_t kind, int16_t quantity = 1);
    // The same, identified and with the enchantment given.
    static item *packKnown(uint16_t category, int16_t kind, int16_t enchantment = 0,
                           int16_t quantity = 1);
    // The same item lying on the floor at (x, y), first in the floor chain, its cell flagged.
    item *floor(uint16_t category, int16_t kind, int16_t x, int16_t y, int16_t quantity = 1);

private:
    item *previousPack;
    item *previousFloor;
    item *previousHopper;
};

// The number of items in a chain after its head.
int chainLength(const item *head);

// The text of the archived message n places back (1 the newest), colour escapes removed.
std::string archivedText(int n = 1);
// A text with its colour escapes removed.
std::string withoutEscapes(const char *text);
