// What combat calls in modules still to come: the runics. Each is declared here as its
// module will declare it; CombatSeams.cpp holds a placeholder for it, and a placeholder goes away
// when the module that owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Runics.

// The worn armor's runic answers a blow: it may change *damage and leaves in message (at least
// 79 characters) the text shown after the hit message, empty for none.
void applyArmorRunicEffect(char *message, creature *attacker, int16_t *damage, bool melee);
// The wielded weapon's runic may fire on a hit.
void magicWeaponHit(creature *defender, item *theItem, bool sneakAttack);
