// What bolts, staffs and wands call in modules still to come: the victim's reaction to a blow,
// status changes of creatures, captives and empowerment. Each is declared here as its module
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
// Status changes and captives.

void slow(creature *monst, int16_t turns);
void haste(creature *monst, int16_t turns);
void heal(creature *monst, int16_t percent, bool panacea);
// True when the player's blink is to be called off (no time passes; the caller does not zap).
bool playerCancelsBlinking(position origin, position target, int16_t maxDistance);
// Frees a captive shackled inside the wall at (x, y); true if one was freed.
bool freeCaptivesEmbeddedAt(int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------
// Allies.

// The monster grows stronger and may learn a new power.
void empowerMonster(creature *monst);
