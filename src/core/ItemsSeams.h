// What bolts, staffs and wands call in modules still to come: the victim's reaction to a blow,
// the lethal blow, the chance of domination and empowerment. Each is declared here as its module
// will declare it; ItemsSeams.cpp holds a placeholder for it, and a placeholder goes away when
// the module that owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Combat.

// What follows a blow beyond its damage: feats, waking, provocation and splitting.
void moralAttack(creature *attacker, creature *defender);
// inflictDamage with the defender's whole health, no shield and no flash; true if it died.
bool inflictLethalDamage(creature *attacker, creature *defender);
// The chance in percent that a bolt of domination binds the creature.
int16_t wandDominate(const creature *monst);

// ---------------------------------------------------------------------------------------------
// Allies.

// The monster grows stronger and may learn a new power.
void empowerMonster(creature *monst);
