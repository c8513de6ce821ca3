// Combat: the factors that strength, enchantment and weakness bring, melee attacks and their
// chance to hit, damage, healing and death, what follows a blow (special hits, knock-back,
// splitting), each monster's status countdown, and the texts that tell the player what a creature
// is and how a fight with it would go.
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
// Attacks (CombatAttack.cpp)

// One melee blow. True if it landed (also for no damage); false for a miss, a seizing grab or an
// attack that cannot be made.
bool attack(creature *attacker, creature *defender, bool lungeAttack);
// The chance in percent that the attacker's blow lands on the defender, 0 to 100.
int16_t hitProbability(const creature *attacker, const creature *defender);
// The hit roll: certain without a draw against a stuck, paralysed or captive defender.
bool attackHit(const creature *attacker, const creature *defender);
// The verb of a hit at the percentile (0 to 99) of the attacker's damage range, into a buffer
// of at least 30 characters.
void attackVerb(char *buffer, const creature *attacker, int16_t hitPercentile);
// A kill with a soul counts toward knowing the wielded weapon.
void decrementWeaponAutoIDTimer();

// ---------------------------------------------------------------------------------------------
// Damage and death (CombatDamage.cpp)

// True if the defender died. attacker may be none; a negative damage heals. Nothing happens for
// a damage of 0, an invulnerable defender or one already dying or dead.
bool inflictDamage(creature *attacker, creature *defender, int16_t damage, const color *flashColor,
                   bool ignoresProtectionShield);
// inflictDamage for callers that have ruled out a damage of 0 and an invulnerable defender: the
// shield, blood, easy mode, waking, transference, drain, death or the loss, and the flash.
bool inflictDamageCore(creature *attacker, creature *defender, int16_t damage,
                       const color *flashColor, bool ignoresProtectionShield);
// Damage equal to the defender's health, past any shield and without a flash.
bool inflictLethalDamage(creature *attacker, creature *defender);
// Death: marks, the carried item dropped (or deleted for an administrative death), the death's
// feature, a carried creature released, leadership handed on. Killing twice does nothing. The
// player keeps its record for the end of the game, with its health at 0 or below.
void killCreature(creature *monst, bool administrativeDeath);
// What a hit of a special-hit attacker does beyond its damage: armor corroded, hallucination,
// fire, theft, poison, weakness, knock-back.
void specialHit(creature *attacker, creature *defender, int16_t damage);
// Pushes the defender one cell away from the attacker where that cell is open and free.
void processStaggerHit(creature *attacker, creature *defender);
// How the defender takes being hit: feats, waking from paralysis, fear and entrancement ended,
// the ally turned or the monster alerted, and a splitter's split.
void moralAttack(creature *attacker, creature *defender);
// The creature splits into a free cell next to its connected group; attackerX and attackerY
// (both above 0) name a cell the group may not grow through.
void splitMonster(creature *monst, int16_t attackerX, int16_t attackerY);
// Its teammates of its own kind on this depth and the two next to it.
int16_t alliedCloneCount(const creature *monst);
// Marks in grid the creature's cell and every teammate joined to it through cardinal neighbours.
void addMonsterToContiguousMonsterGrid(int16_t x, int16_t y, const creature *monst, charGrid grid);
// The player's known-or-not armor of immunity names the creature's class.
bool playerImmuneToMonster(const creature *monst);
// Poison of totalDamage turns at concentrationDamage more per turn.
void addPoison(creature *monst, int16_t totalDamage, int16_t concentrationDamage);
// A flash of the colour is pending on the creature unless one at least as strong is.
void flashMonster(creature *monst, const color *theColor, int16_t strength);
// One status tick of a monster, every 100 ticks.
void decrementMonsterStatus(creature *monst);
// The colour of a message about something that befell the creature.
const color *messageColorFromVictim(const creature *monst);

// ---------------------------------------------------------------------------------------------
// Monster texts (CombatText.cpp)

// The examine text of a creature, with colour escapes, into a buffer of DESCRIPTION_LENGTH.
constexpr int DESCRIPTION_LENGTH = 10000;
void monsterDetails(char *buffer, creature *monst);
// One line on what a known staff or wand of the pack would do to the creature, into a buffer of
// STAFF_EFFECT_LINE_LENGTH; false (and the buffer untouched or empty) when there is nothing to
// say. Pronoun escapes are left for the caller.
constexpr int STAFF_EFFECT_LINE_LENGTH = 600;
bool staffOrWandEffectOnMonsterDescription(char *buffer, item *theItem, creature *monst);
// The two agree up to the end of the shorter, so a prefix matches.
bool stringsMatch(const char *a, const char *b);
// What the bolt that a staff or wand fires does (its boltCatalog row's effect); 0 for other items.
int16_t boltEffectForItem(const item *theItem);
// The chance in percent that domination succeeds on the creature at its current health.
int16_t wandDominate(const creature *monst);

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
