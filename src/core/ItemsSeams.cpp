// Placeholders for what bolts, staffs and wands call in modules still to come. Each does the least
// that keeps a flight sound, says so, and draws nothing. A placeholder goes away when the module
// that owns the routine lands.
#include "ItemsSeams.h"

// ---------------------------------------------------------------------------------------------
// Allies

// Empowerment comes with the allies module: the monster stays as it is.
void empowerMonster(creature *) {}
