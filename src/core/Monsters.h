// Creatures: lists, where they stand, how they judge terrain and where they are placed.
#pragma once

#include "Varnok.h"

// Creature lists (Monsters.cpp). Iteration skips creatures marked MARK_DIED, so code may kill
// creatures while it walks a list; the dead are unlinked at the end of the turn.

creatureList createCreatureList();
// A new node holding the creature at the head of the list.
void prependCreature(creatureList *list, creature *monst);
// Unlinks and frees the first node that holds the creature; the creature stays. False if the
// list does not hold it.
bool removeCreature(creatureList *list, creature *monst);
// The creature of the first node, dead or not; none for an empty list.
creature *firstCreature(creatureList *list);
// An iterator on the first creature of the list that is not dead.
creatureIterator iterateCreatures(creatureList *list);
bool hasNextCreature(creatureIterator iterator);
// The creature the iterator is on; the iterator moves on to the next one not dead by now.
creature *nextCreature(creatureIterator *iterator);

// The player or the active monster at (x, y); none unless the cell's flags say one is there.
creature *monsterAtLoc(int x, int y);

// Both on the same side: leader and follower, followers of one leader, the player and allies.
bool monstersAreTeammates(const creature *monst1, const creature *monst2);
bool monstersAreEnemies(const creature *monst1, const creature *monst2);
bool monsterWillAttackTarget(const creature *attacker, const creature *defender);

// Terrain judgement and placement (MonstersPlacement.cpp).

// The nearest qualifying cell around (x, y), ring by ring of king-move distance: on the map,
// free in blockingMap (when one is given), without forbiddenTerrain, forbiddenCellFlags and,
// with forbidLiquid, a liquid layer, and no corridor unless hallways are allowed. Of the first
// ring that has any, the middle one (deterministic) or a random one. False and (-1, -1) if none.
bool getQualifyingLocNear(position *loc, int16_t x, int16_t y, bool hallwaysAllowed,
                          charGrid blockingMap, uint32_t forbiddenTerrain,
                          uint32_t forbiddenCellFlags, bool forbidLiquid, bool deterministic);
// The same with a non-zero entry of the byte grid as the only test.
bool getQualifyingGridLocNear(position *loc, int16_t x, int16_t y, charGrid grid,
                              bool deterministic);
