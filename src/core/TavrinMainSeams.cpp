// Placeholders for what the game flow calls in modules still to come. Each says what it stands
// for; those whose rule is a line or two follow it exactly, the others do the least that keeps
// the game flow sound. A placeholder goes away when the module that owns it lands.
#include "TavrinMainSeams.h"

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "TavrinMain.h"

// ---------------------------------------------------------------------------------------------
// Creature turns

// Creatures do not think yet.
void updateMonsterState(creature *) {}
