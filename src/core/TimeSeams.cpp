// Placeholders for what the turn engine calls in modules still to come. Each says what it stands
// for; those whose rule is a line or two follow it exactly, the others do the least that keeps
// the turn sound and draw nothing. A placeholder goes away when the module that owns it lands.
#include "TimeSeams.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"

// ---------------------------------------------------------------------------------------------
// Items

// Floor items do not react to their cells yet.
void updateFloorItems() {}
