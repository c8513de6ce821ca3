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
