// What combat calls in modules still to come: re-equipping, allies and the runics. Each is
// declared here as its module will declare it; CombatSeams.cpp holds a
// placeholder for it, and a placeholder goes away when the module that owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Allies.

// An ally may absorb the creature that died; true if one chose to.
bool anyoneWantABite(creature *decedent);

// ---------------------------------------------------------------------------------------------
// Equipment and status effects.

// Weakness grows by one up to 10, for at least maxDuration turns.
void weaken(creature *monst, int16_t maxDuration);
// Puts a weapon, armor or ring on; force skips messages, delays and refusals.
bool equipItem(item *theItem, bool force, item *unequipHint);
// Recomputes the encumbrance and, when noisy, warns of items too heavy.
void strengthCheck(item *theItem, bool noisy);
// Keeps runics and curses consistent after the item's enchantment changed.
void checkForDisenchantment(item *theItem);

// ---------------------------------------------------------------------------------------------
// Runics.

// The worn armor's runic answers a blow: it may change *damage and leaves in message (at least
// 79 characters) the text shown after the hit message, empty for none.
void applyArmorRunicEffect(char *message, creature *attacker, int16_t *damage, bool melee);
// The wielded weapon's runic may fire on a hit.
void magicWeaponHit(creature *defender, item *theItem, bool sneakAttack);
