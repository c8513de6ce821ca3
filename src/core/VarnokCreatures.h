// Creature kinds, hordes, the creature record and creature lists. Part of Varnok.h; include
// that instead.
#pragma once

struct creatureListNode {
    creature *monst = nullptr;
    creatureListNode *next = nullptr;
};

// A list of creatures: a pointer to its first node; an empty list is a null pointer.
struct creatureList {
    creatureListNode *head = nullptr;
};

// Horde flags (a horde's `flags`). Bits are permanent once saved games exist.
enum hordeFlagBits : uint32_t {
    HORDE_MEMBERS_BOUND = 0x1,         // members are bound to the leader, who is no MARK_LEADER
    HORDE_SUMMONED = 0x2,              // chosen only by a summoner of its leader kind, not by depth
    HORDE_SUMMONED_AFAR = 0x4,         // summoned members appear away from the summoner
    HORDE_LEADER_CAPTIVE = 0x8,        // the leader is a shackled captive
    HORDE_NO_PERIODIC = 0x10,          // never a periodic arrival
    HORDE_ALLIED = 0x20,               // leader and members become the player's allies at once
    HORDE_MACHINE_LAIR = 0x40,         // machine placement (every HORDE_MACHINE_ bit)
    HORDE_MACHINE_WATER = 0x80,        // machine placement
    HORDE_MACHINE_CAPTIVE = 0x100,     // machine placement
    HORDE_MACHINE_STATUE = 0x200,      // machine placement
    HORDE_MACHINE_TURRET = 0x400,      // machine placement
    HORDE_MACHINE_BOG = 0x800,         // machine placement
    HORDE_MACHINE_CAGED = 0x1000,      // machine placement
    HORDE_MACHINE_VICTIMS = 0x2000,    // machine placement
    HORDE_MACHINE_ALLY = 0x4000,       // machine placement
    HORDE_NEVER_OUT_OF_DEPTH = 0x8000, // excluded when the horde is drawn from a deeper depth
    HORDE_MACHINE_THIEF = 0x10000,     // machine placement; the leader gets its own flee map
    HORDE_MACHINE_GOBLINS = 0x20000,   // machine placement
    HORDE_SACRIFICE_TARGET = 0x40000,  // machine placement; the leader is marked for sacrifice
};

// Every machine placement bit.
constexpr uint32_t HORDE_MACHINE_MASK = 0x77FC0;
