// What bolts, staffs and wands call in modules still to come: empowerment. Each is declared here
// as its module will declare it; ItemsSeams.cpp holds a placeholder for it, and a placeholder goes
// away when the module that owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Allies.

// The monster grows stronger and may learn a new power.
void empowerMonster(creature *monst);
