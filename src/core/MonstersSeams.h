// What creature making and spawning call in modules still to come: allies and the effects of
// stepping onto a cell. MonstersSeams.cpp holds a placeholder for each; a placeholder goes away
// when the module that owns the routine lands.
#pragma once

#include "Items.h"
#include "Varnok.h"

// The creature joins the player's side.
void becomeAllyWith(creature *monst);

// Stepping onto a cell: the player picks up what lies there.
void pickUpItemAt(int16_t x, int16_t y);
