// What creature making and spawning call in modules still to come: the drop of a carried item,
// machines, death, allies and the effects of stepping onto a cell. MonstersSeams.cpp holds a
// placeholder for each; a placeholder goes away when the module that owns the routine lands.
#pragma once

#include "Items.h"
#include "Varnok.h"

// The creature's carried item goes to the floor near it.
void makeMonsterDropItem(creature *monst);

// Builds a machine from a blueprint; true on success.
bool buildAMachine(int16_t blueprint, int16_t originX, int16_t originY, uint32_t requiredFlags,
                   item *adoptedItem, item **parentSpawnedItems, creature **parentSpawnedMonsters);

// Death: marks the creature dead; an administrative death says nothing and leaves nothing.
void killCreature(creature *monst, bool administrativeDeath);
// A flash of the colour is pending on the creature unless a stronger one is.
void flashMonster(creature *monst, const color *theColor, int16_t strength);
// The creature joins the player's side.
void becomeAllyWith(creature *monst);

// Stepping onto a cell: the player picks up what lies there.
void pickUpItemAt(int16_t x, int16_t y);
