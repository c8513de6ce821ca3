// Every number that grows with an item's enchantment: staff, wand, ring, charm and runic effects
// and the combat factors. Pure functions of a fixed-point enchantment; only staffDamage draws.
#pragma once

#include "Varnok.h"

extern const fixedPoint poisonPowers[51];
extern const fixedPoint wisdomPowers[41];
extern const fixedPoint charmProtectionPowers[51];
extern const fixedPoint reflectionPowers[200];
extern const fixedPoint regenerationPowers[61];
extern const fixedPoint damagePowers[281];
extern const fixedPoint defensePowers[281];
extern const fixedPoint charmDurationGrowth[3][51];
extern const fixedPoint runicChancePowers[6][201];

// Staffs and wands.
int staffDamageLow(fixedPoint enchant);
int staffDamageHigh(fixedPoint enchant);
int staffDamage(fixedPoint enchant);
int staffBlinkDistance(fixedPoint enchant);
int staffHasteDuration(fixedPoint enchant);
int staffBladeCount(fixedPoint enchant);
int staffDiscordDuration(fixedPoint enchant);
int staffEntrancementDuration(fixedPoint enchant);
int staffProtection(fixedPoint enchant);
int staffPoison(fixedPoint enchant);
// Percent chance that domination succeeds on a creature of this health and maximum health.
int wandDominateChance(int health, int maxHealth);

// Rings.
fixedPoint ringWisdomMultiplier(fixedPoint enchant);
int turnsForFullRegenInThousandths(fixedPoint enchant);

// Charms.
int charmHealing(fixedPoint enchant);
int charmProtection(fixedPoint enchant);
int charmShattering(fixedPoint enchant);
int charmGuardianLifespan(fixedPoint enchant);
int charmNegationRadius(fixedPoint enchant);
int charmEffectDuration(int16_t charmKind, int16_t enchant);
int16_t charmRechargeDelay(int16_t charmKind, int16_t enchant);

// Weapon and armour runics.
int weaponParalysisDuration(fixedPoint enchant);
int weaponConfusionDuration(fixedPoint enchant);
int weaponForceDistance(fixedPoint enchant);
int weaponSlowDuration(fixedPoint enchant);
int weaponImageCount(fixedPoint enchant);
int weaponImageDuration(fixedPoint enchant);
int armorReprisalPercent(fixedPoint enchant);
int armorAbsorptionMax(fixedPoint enchant);
int armorImageCount(fixedPoint enchant);
int reflectionChance(fixedPoint enchant);
// The chance that a weapon runic fires on a hit, from the runic number, the weapon's item flags,
// its kind's base damage range and its net enchantment.
int16_t runicWeaponChanceForWeapon(int16_t runicNumber, uint32_t weaponFlags, int16_t damageLow,
                                   int16_t damageHigh, fixedPoint enchantLevel);

// Combat factors.
fixedPoint damageFraction(fixedPoint enchant);
fixedPoint accuracyFraction(fixedPoint enchant);
fixedPoint defenseFraction(fixedPoint netDefense);
