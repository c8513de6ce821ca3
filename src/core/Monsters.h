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

// The features that follow a tile: a tile's successorTerrainFlags names one of them.
enum terrainSuccessor : int16_t {
    SUCCESSOR_PROMOTE = 0,  // what it promotes into
    SUCCESSOR_BURN = 1,     // what it burns into, or what a trap sets off
    SUCCESSOR_DISCOVER = 2, // what a secret tile is found to be
};

// The terrain a creature can never enter.
uint32_t forbiddenFlagsForMonster(const creature *monst);
// The terrain a creature will not enter by choice: the forbidden terrain and what harms it.
uint32_t avoidedFlagsForMonster(const creature *monst);
// True if the creature will not step into (x, y) by choice now. For the player the cell is
// judged by what the player knows of it.
bool monsterAvoids(const creature *monst, int16_t x, int16_t y);
// True if attacking the defender can do the attacker no good.
bool attackWouldBeFutile(const creature *attacker, const creature *defender);
// Passable, or a secret whose discovered terrain is passable.
bool isPassableOrSecretDoor(int16_t x, int16_t y);
// The same with the terrain as the player knows it.
bool knownToPlayerAsPassableOrSecretDoor(int16_t x, int16_t y);
// The terrain flags of the tile placed by the tile's promote, burn or discover feature; 0 for
// no feature.
uint32_t successorTerrainFlags(int32_t tileId, int16_t kind);
// What the cell's flammable layers would burn into (and explode into, for explosive ones).
uint32_t burnedTerrainFlagsAtLoc(int16_t x, int16_t y);
// What the cell's secret layers would turn out to be.
uint32_t discoveredTerrainFlagsAtLoc(int16_t x, int16_t y);
bool monsterCanSubmergeNow(const creature *monst);
// One of its bolts lays a path of entangling terrain.
bool monsterCanShootWebs(const creature *monst);
// The nearest cell by Manhattan distance (1 to 78) that holds nobody and that the creature does
// not avoid; the first in column and row order, shuffled when chooseRandomly. (-1, -1) if none.
void findAlternativeHomeFor(const creature *monst, int16_t *x, int16_t *y, bool chooseRandomly);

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
