// What combat calls in modules still to come: allies. Each is declared here as its module will
// declare it; CombatSeams.cpp holds a placeholder for it, and a placeholder goes away
// when the module that owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Allies.

// An ally may absorb the creature that died; true if one chose to.
bool anyoneWantABite(creature *decedent);
