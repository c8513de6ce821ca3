// What the player's moves, the main input loop and the key commands call in modules still to
// come: items in use, creatures and combat. Each is declared here as its module declares it;
// MovementSeams.cpp holds a placeholder for it, and a placeholder goes away when the module that
// owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Items.

bool apply(item *theItem, bool recordCommands);
bool throwCommand(item *theItem, bool autoThrow);

// ---------------------------------------------------------------------------------------------
// Creatures and combat.
