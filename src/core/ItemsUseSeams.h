// What using and throwing items and the runics in combat call in modules still to come: bolts,
// targeting, staffs and wands, and the parts of combat that resolve and answer a blow. Each is
// declared here as its module will declare it; ItemsUseSeams.cpp holds a placeholder for it, and
// a placeholder goes away when the module that owns the routine lands.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Combat.

// The attacker's blow lands; draws the chance to hit.
bool attackHit(const creature *attacker, const creature *defender);
// How the defender takes being hit: feats, waking, fear and entrancement ended, allies turned.
void moralAttack(creature *attacker, creature *defender);
// Damage equal to the defender's health, past any shield and without a flash.
bool inflictLethalDamage(creature *attacker, creature *defender);
// inflictDamage for callers that have ruled out a damage of 0 and an invulnerable defender.
bool inflictDamageCore(creature *attacker, creature *defender, int16_t damage,
                       const color *flashColor, bool ignoresProtectionShield);

// ---------------------------------------------------------------------------------------------
// Targeting, bolt effects, staffs and wands.

// Lets the player choose a cell along the bolt's highlighted trajectory; true and the cell in
// returnLoc, false when cancelled.
bool chooseTarget(position *returnLoc, int16_t maxDistance, bool stopAtTarget, bool autoTarget,
                  bool targetAllies, const bolt *theBolt, const color *trajectoryColor);
// Walls within the radius of the player turn to crystal that dissolves.
void crystalize(int16_t radius);
// The emitter sets the monsters in view within the radius against each other.
void discordBlast(const char *emitterName, int16_t radius);
// The emitter negates the player, the monsters and the floor items in view within the radius.
void negationBlast(const char *emitterName, int16_t radius);
void makePlayerTelepathic(int16_t duration);
// The player zaps the staff or wand; true when a bolt was fired.
bool useStaffOrWand(item *theItem, bool *keysRecorded);
// Recharging magic over the pack for the categories asked (STAFF, WAND, CHARM).
void rechargeItems(uint16_t categories);
