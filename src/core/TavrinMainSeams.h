// What the game flow calls in modules still to come. Each is declared here as its module will
// declare it; TavrinMainSeams.cpp holds a placeholder for it. When the module lands, its
// declaration moves to the module's header and the placeholder is deleted. Those that other
// modules need too are in their seams headers (MonstersSeams.h, TimeSeams.h).
#pragma once

#include "Architect.h"
#include "Cells.h"
#include "Items.h"
#include "Light.h"
#include "MonstersSeams.h"
#include "Time.h"
#include "TimeSeams.h"
#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Creature turns.

void updateMonsterState(creature *monst);
