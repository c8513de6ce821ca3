// What the map display and the sidebar read from modules still to come: light, scent and
// equipment. Each is declared here as its module declares it; IODisplaySeams.cpp holds a
// placeholder for it. When the module lands, the placeholder is deleted and this header includes
// the module's own header instead.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Light, vision and scent (the turn engine).

// The player's own light outshines what falls on the player's cell.
bool playerInDarkness();
// 2 x the larger of the column and row differences plus the smaller.
int16_t scentDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// ---------------------------------------------------------------------------------------------
// Equipment and combat.

// The armor value the sidebar shows for the player.
int16_t displayedArmorValue();
// What the player's strength does to an item that needs strength: a quarter per point above
// the requirement, minus two and a half per point below.
fixedPoint strengthModifier(const item *theItem);
