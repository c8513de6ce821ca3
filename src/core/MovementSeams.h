// What the player's moves, the main input loop and the key commands call in modules still to
// come: the end of a game and saving, resting, searching and exploring, items in use,
// creatures and combat. Each is declared here as its module declares it; MovementSeams.cpp
// holds a placeholder for it, and a placeholder goes away when the module that owns the routine
// lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// The end of a game and saving.

void victory(bool superVictory);
void enableEasyMode();
void saveGame();
// '/', '\' and ':' may not stand in a file name.

// ---------------------------------------------------------------------------------------------
// The turn engine.

void autoRest();
void manualSearch();
void autoPlayLevel(bool fastForward);
// The description of a map cell on the flavour line.
void printLocationDescription(int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// Items.

bool apply(item *theItem, bool recordCommands);
bool throwCommand(item *theItem, bool autoThrow);

// ---------------------------------------------------------------------------------------------
// Creatures and combat.

// The machines of the level drawn over the map (wizard mode).
void displayMachines();
