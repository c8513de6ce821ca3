// Combat: how creatures fight, and the factors that strength, enchantment and weakness bring.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Enchantment, strength and weakness (Combat.cpp). Every factor is 16.16 fixed point; a product
// with an integer is rounded toward zero.

// What the player's strength does to an item that needs strength: a quarter per point above
// the requirement, minus two and a half per point below.
fixedPoint strengthModifier(const item *theItem);
// The item's enchantment, with the strength modifier for a weapon or armor, clamped to -20 .. 50.
fixedPoint netEnchant(const item *theItem);
// The multiplier of a creature's damage: 1.0 for the player, a monster's weakened by weakness.
fixedPoint monsterDamageAdjustmentAmount(const creature *monst);
// The creature's accuracy lowered by its weakness; at least 0.
int16_t monsterAccuracyAdjusted(const creature *monst);
// The player's defence, or a monster's defence less 25 per point of weakness; at least 0.
int16_t monsterDefenseAdjusted(const creature *monst);
