// The worn rings' totals and what follows from them: the light, the regeneration and stealth.
#pragma once

#include "Varnok.h"

// A ring's enchantment as it works: an unknown good ring is as strong as the player has made
// it, plus one; a known ring or one of enchantment 0 or less works as it is. 0 for non-rings.
int16_t effectiveRingEnchant(const item *theItem);
// The eight ring totals of the equipped rings, then the light radius and the regeneration that
// depend on them.
void updateRingBonuses();
// The player's regeneration from its health and the regeneration total.
void updatePlayerRegenerationDelay();
