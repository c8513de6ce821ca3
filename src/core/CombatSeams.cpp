// Placeholders for what combat calls in modules still to come. Each does the least that keeps a
// fight sound and draws nothing; a placeholder goes away when the module that owns the routine
// lands.
#include "CombatSeams.h"

// ---------------------------------------------------------------------------------------------
// Allies

// No ally absorbs the dead yet.
bool anyoneWantABite(creature *) {
    return false;
}
