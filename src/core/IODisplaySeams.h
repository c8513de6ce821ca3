// What the map display and the sidebar read from modules still to come: equipment. Each is declared
// here as its module declares it; IODisplaySeams.cpp holds a placeholder for it. When the module
// lands, the placeholder is deleted and this header includes the module's own header instead.
#pragma once

#include "Light.h"
#include "Time.h"
#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Equipment.

// The armor value the sidebar shows for the player.
int16_t displayedArmorValue();
