// What throwing items and the runics in combat call in combat still to come: the roll of a blow
// and the damage core. Each is declared here as combat will declare it; ItemsUseSeams.cpp holds
// a placeholder for it, and a placeholder goes away when combat lands.
#pragma once

#include "Varnok.h"

// The attacker's blow lands; draws the chance to hit.
bool attackHit(const creature *attacker, const creature *defender);
// inflictDamage for callers that have ruled out a damage of 0 and an invulnerable defender.
bool inflictDamageCore(creature *attacker, creature *defender, int16_t damage,
                       const color *flashColor, bool ignoresProtectionShield);
