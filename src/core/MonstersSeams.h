// What creature making, spawning, monster turns and allies call in modules still to come: death,
// joining the player's side, healing and the effects of stepping onto a cell. MonstersSeams.cpp
// holds a placeholder for each; a placeholder goes away when the module that owns the routine
// lands.
#pragma once

#include "Items.h"
#include "Varnok.h"

// Death: marks the creature dead; an administrative death says nothing and leaves nothing.
void killCreature(creature *monst, bool administrativeDeath);
// A flash of the colour is pending on the creature unless a stronger one is.
void flashMonster(creature *monst, const color *theColor, int16_t strength);
// The creature joins the player's side.
void becomeAllyWith(creature *monst);
// Restores percent of the creature's maximum health; a panacea also cures what ails it.
void heal(creature *monst, int16_t percent, bool panacea);

// Stepping onto a cell: the player picks up what lies there.
void pickUpItemAt(int16_t x, int16_t y);
