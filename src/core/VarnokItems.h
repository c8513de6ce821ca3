// Item kinds, the item record, item chains and bolts. Part of Varnok.h; include that instead.
#pragma once

// Item categories (an item's `category`): one bit each; the bit number indexes
// itemCategoryNames. Bits are permanent once saved games exist.
enum itemCategory : uint16_t {
    FOOD = 0x1,
    WEAPON = 0x2,
    ARMOR = 0x4,
    POTION = 0x8,
    SCROLL = 0x10,
    STAFF = 0x20,
    WAND = 0x40,
    RING = 0x80,
    CHARM = 0x100,
    GOLD = 0x200,
    AMULET = 0x400,
    GEM = 0x800,
    KEY = 0x1000,
};

constexpr uint16_t ALL_ITEMS = 0x1FFF;
constexpr uint16_t ALL_ITEMS_BUT_GOLD = 0x1DFF;
constexpr int NUMBER_ITEM_CATEGORIES = 13;

// Item flags (an item's `flags`). Bits are permanent once saved games exist.
enum itemFlags : uint32_t {
    ITEM_IDENTIFIED = 0x1,             // everything about the item is known
    ITEM_EQUIPPED = 0x2,               // worn or wielded
    ITEM_CURSED = 0x4,                 // cannot be removed or dropped while equipped
    ITEM_PROTECTED = 0x8,              // immune to acid
    ITEM_RUNIC = 0x20,                 // has a runic (auxValue is its number)
    ITEM_RUNIC_SEEN = 0x40,            // the player knows it has a runic, but not which
    ITEM_RUNIC_KNOWN = 0x80,           // the runic is identified
    ITEM_IDENTIFIABLE = 0x100,         // something about it is still to be learned
    ITEM_RELOCATE_ON_ARRIVAL = 0x200,  // fell from above; moved to a free cell on arrival
    ITEM_FLAMMABLE = 0x400,            // burns in fire (every scroll)
    ITEM_MAGIC_DETECTED = 0x800,       // its good or bad magic has been sensed
    ITEM_MAX_CHARGES_KNOWN = 0x1000,   // a staff's maximum or a wand's charges are known
    ITEM_IS_KEY = 0x2000,              // a key that belongs to a depth
    ITEM_HEAVY_BLOW = 0x4000,          // weapon kinds 6 and 7
    ITEM_REACH = 0x8000,               // weapon kind 3
    ITEM_QUICK_ATTACKS = 0x10000,      // weapon kind 4
    ITEM_HITS_BEHIND = 0x20000,        // weapon kinds 8 and 9
    ITEM_HITS_ALL_ADJACENT = 0x40000,  // weapon kinds 10 and 11
    ITEM_LUNGE = 0x80000,              // weapon kind 4
    ITEM_SNEAK_BONUS = 0x100000,       // weapon kind 0
    ITEM_PASSING_ATTACKS = 0x200000,   // weapon kind 5
    ITEM_KIND_ID_ON_PICKUP = 0x400000, // picking it up identifies its kind
    ITEM_EXPLORE_IGNORES = 0x800000,   // automatic exploration does not go for it
};
