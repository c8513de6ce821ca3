// What the player's moves, the main input loop and the key commands call in modules still to
// come: the end of a game and saving, resting, searching and exploring, creatures and
// combat. Each is declared here as its module declares it; MovementSeams.cpp holds a placeholder
// for it, and a placeholder goes away when the module that owns the routine lands.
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
// Creatures and combat.

// True if the blow landed.
bool attack(creature *attacker, creature *defender, bool lungeAttack);
// The examine text of a creature into a buffer of 10,000 characters.
void monsterDetails(char *buffer, creature *monst);
// Carries out the feature row at (x, y).
bool spawnDungeonFeature(int16_t x, int16_t y, int32_t featureRow, bool refreshCell,
                         bool abortIfBlocking);
// The machines of the level drawn over the map (wizard mode).
void displayMachines();
