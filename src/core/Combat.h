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

// ---------------------------------------------------------------------------------------------
// Runics in combat (CombatRunics.cpp). Each decides with its draws whether the runic fires,
// carries out the effect, says what the player sees and identifies the runic when it showed.

// The weapon's runic after a blow of the player's landed on the defender; sneakAttack when the
// blow was a sneak attack or struck a sleeping or paralysed defender.
void magicWeaponHit(creature *defender, item *theItem, bool sneakAttack);
// A weapon runic's chance raised for a sneak attack: doubled, but at most halfway to 100; a
// chance of 100 or more stays as it is.
int16_t sneakAttackRunicChance(int16_t chance);
// The force runic hurls the defender away from the player; true when the player saw it.
bool forceWeaponHit(creature *defender, item *theItem);
// The worn armor's runic answers a blow that landed on the player: it may change *damage, and
// leaves in message (80 characters or more: the text is cut to 79) the text to show after the
// hit message, empty for none. melee is false for a thrown weapon.
void applyArmorRunicEffect(char *message, creature *attacker, int16_t *damage, bool melee);
