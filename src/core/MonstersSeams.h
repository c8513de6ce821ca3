// What creature making, spawning, monster turns and allies call in modules still to come: death.
// MonstersSeams.cpp holds a placeholder for each; a placeholder goes away when the module that
// owns the routine lands.
#pragma once

#include "Items.h"
#include "Varnok.h"

// Death: marks the creature dead; an administrative death says nothing and leaves nothing.
void killCreature(creature *monst, bool administrativeDeath);
// A flash of the colour is pending on the creature unless a stronger one is.
void flashMonster(creature *monst, const color *theColor, int16_t strength);
