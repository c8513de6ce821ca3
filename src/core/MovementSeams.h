// What the player's moves, the main input loop and the key commands call in modules still to
// come: the end of a game and saving. Each is declared here as its module declares it;
// MovementSeams.cpp holds a placeholder for it, and a placeholder goes away when the module that
// owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// The end of a game and saving.

void victory(bool superVictory);
void enableEasyMode();
void saveGame();
// '/', '\' and ':' may not stand in a file name.
