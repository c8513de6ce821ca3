// Melee attacks: the chance to hit, the blow and what is said about it, and what a blow does to
// the weapon that strikes it.
#include <cstdio>
#include <cstring>

#include "Cells.h"
#include "Combat.h"
#include "Combat_local.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "PowerTables.h"
#include "TavrinMain.h"
#include "Time.h"

namespace {

constexpr int VERB_LENGTH = 30;
constexpr int EXPLANATION_LENGTH = 100;

// hitProbability makes such a weapon certain to hit its class, and corrodeWeapon spares it from
// the acid of that class.
bool isSlayingWeaponFor(const item *weapon, const creature *monst) {
    return (weapon->flags & ITEM_RUNIC) && weapon->auxValue == WEAPON_RUNIC_SLAYING &&
           monsterIsInClass(monst, (int16_t)weapon->runicClass);
}

// A product of a fixed-point multiplier with an integer, rounded toward zero.
int32_t scaled(int32_t value, fixedPoint multiplier) {
    return (int32_t)((fixedPoint)value * multiplier / FIXED_ONE);
}

// Once a turn the player hears a fight that neither side of it shows.
void hearDistantCombat() {
    if (!tavrin.distantCombatHeard) {
        tavrin.distantCombatHeard = true;
        combatMessage("you hear combat in the distance", nullptr);
    }
}

// The text after a hit's verb and names: what made the blow special, or that it did nothing.
void explainHit(char *explanation, const creature *attacker, const creature *defender,
                int16_t damage, bool lungeAttack, bool sneak, bool asleep, bool paralyzed) {
    // The text starts empty and stays so for an ordinary hit or a negative damage, so the caller
    // can append it without a test.
    explanation[0] = '\0';
    if (damage == 0) {
        joinText(explanation, EXPLANATION_LENGTH,
                 {" but ", attacker == &player ? "do" : "does", " no damage"});
        if (attacker == &player) {
            tavrin.disturbed = true;
        }
    } else if (damage > 0) {
        // The first match wins: a lunge at a sleeping defender is told as a lunge, and a paralysed
        // sleeper as paralysed.
        if (lungeAttack) {
            joinText(explanation, EXPLANATION_LENGTH, {" with a vicious lunge attack"});
        } else if (paralyzed) {
            joinText(explanation, EXPLANATION_LENGTH,
                     {" while $HESHE ", defender == &player ? "are" : "is", " paralyzed"});
        } else if (asleep) {
            joinText(explanation, EXPLANATION_LENGTH, {" in $HISHER sleep"});
        } else if (sneak) {
            joinText(explanation, EXPLANATION_LENGTH, {", catching $HIMHER unaware"});
        } else if (defender->status[STATUS_STUCK] || (defender->bookkeepingFlags & MARK_CAPTIVE)) {
            joinText(explanation, EXPLANATION_LENGTH,
                     {" while ", canSeeMonster(defender) ? "$HESHE" : "it", " dangle",
                      defender == &player ? "" : "s", " helplessly"});
        }
    }
    // The pronouns here stand for the defender, while those in the verb stand for the attacker, so
    // each text is resolved on its own before the two are joined.
    resolvePronounEscapes(explanation, defender);
}

// The percentile of the damage within the attacker's range, which picks the verb: the range of
// a weakened monster shrinks with its damage.
int16_t hitPercentile(const creature *attacker, int16_t damage) {
    int32_t low = attacker->typeData.damage.low;
    int32_t spread = attacker->typeData.damage.high - low;
    if (attacker != &player) {
        // For a range of 2 to 10 and a factor of 0.5, low becomes 1 and spread 4; a damage of 3
        // then gives 100 * 2 / 4 = 50.
        const fixedPoint adjustment = monsterDamageAdjustmentAmount(attacker);
        low = scaled(low, adjustment);
        spread = scaled(spread, adjustment);
    }
    // A range without spread would divide by zero below, and a damage at or under the low end
    // would give a negative percentile.
    if (spread < 1 || damage <= low) {
        return 0;
    }
    // Tripled damage can go far past 100. Only the fit into 16 bits is ensured here;
    // attackVerbIndex brings the value into its own range.
    const int32_t percentile = 100 * (damage - low) / spread;
    return (int16_t)(percentile > INT16_MAX ? INT16_MAX : percentile);
}

// The grab of a seizing attacker that does not hold this defender yet; true if it grabbed.
bool seizes(creature *attacker, creature *defender, const char *attackerName,
            const char *defenderName) {
    // Once both marks are set the hold exists, and the attack goes on as an ordinary blow. The
    // first contact grabs and later ones strike.
    if (!(attacker->typeData.abilityFlags & ABILITY_SEIZES) ||
        ((attacker->bookkeepingFlags & MARK_SEIZING) &&
         (defender->bookkeepingFlags & MARK_SEIZED))) {
        return false;
    }
    const position from = attacker->location;
    const position to = defender->location;
    // Out of reach, or with the diagonal between them blocked, there is no grab and attack carries
    // on with its hit roll.
    if (distanceBetween(from.x, from.y, to.x, to.y) != 1 ||
        diagonalBlocked(from.x, from.y, to.x, to.y, false)) {
        return false;
    }
    attacker->bookkeepingFlags |= MARK_SEIZING;
    defender->bookkeepingFlags |= MARK_SEIZED;
    if (canSeeMonster(attacker) || canSeeMonster(defender)) {
        char text[TEXT_ROW_LENGTH * 2];
        snprintf(text, sizeof(text), "%s seizes %s!", attackerName,
                 defender == &player ? "your legs" : defenderName);
        messageWithColor(text, &white, 0);
    }
    return true;
}

// Acid on the defender eats one point of the player's weapon, down to -11.
void corrodeWeapon(const creature *defender) {
    item *weapon = tavrin.equippedWeapon;
    // A weapon at -10 still passes this test and drops to -11, where the next acid stops.
    if (!weapon || (weapon->flags & ITEM_PROTECTED) || isSlayingWeaponFor(weapon, defender) ||
        weapon->enchantment < -10) {
        return;
    }
    weapon->enchantment--;
    if (weapon->stackId) {
        weapon->stackId = (uint16_t)rand_range(1, 60000);
    }
    // The weapon is equipped again only after its enchantment has dropped, so equipItem works with
    // the new value.
    equipItem(weapon, true, nullptr);
    char name[TEXT_ROW_LENGTH];
    char text[TEXT_ROW_LENGTH * 2];
    itemName(weapon, name, false, false, nullptr);
    snprintf(text, sizeof(text), "your %s weakens!", name);
    messageWithColor(text, &itemMessageColor, 0);
    checkForDisenchantment(weapon);
}

} // namespace

int16_t hitProbability(const creature *attacker, const creature *defender) {
    int32_t accuracy = monsterAccuracyAdjusted(attacker);
    const int32_t defense = monsterDefenseAdjusted(defender);
    // A held defender cannot dodge the one holding it. Paralysis is not tested here because
    // attackHit settles it before asking for a probability.
    if (defender->status[STATUS_STUCK] || (defender->bookkeepingFlags & MARK_CAPTIVE) ||
        ((defender->bookkeepingFlags & MARK_SEIZED) &&
         (attacker->bookkeepingFlags & MARK_SEIZING))) {
        return 100;
    }
    const item *weapon = tavrin.equippedWeapon;
    if (attacker == &player && weapon) {
        if (isSlayingWeaponFor(weapon, defender)) {
            return 100;
        }
        // This replaces the accuracy computed above. netEnchant already holds the player's
        // weakness through the strength modifier, so it is not counted twice; bare-handed, the
        // weakened accuracy stays.
        accuracy = scaled(player.typeData.accuracy, accuracyFraction(netEnchant(weapon)));
    }
    const fixedPoint defenseMultiplier = defenseFraction((fixedPoint)defense * FIXED_ONE);
    // An accuracy of 90 against a multiplier of 0.5 gives 45 percent.
    const int32_t probability = scaled(accuracy, defenseMultiplier);
    return (int16_t)(probability < 0 ? 0 : (probability > 100 ? 100 : probability));
}

bool attackHit(const creature *attacker, const creature *defender) {
    if (defender->status[STATUS_STUCK] || defender->status[STATUS_PARALYZED] ||
        (defender->bookkeepingFlags & MARK_CAPTIVE)) {
        return true;
    }
    // A probability of 100, such as that of a slaying weapon, still goes through rand_percent;
    // only the cases above skip it.
    return rand_percent(hitProbability(attacker, defender));
}

// Divides 0 to 99 into equal steps, one per verb. Three verbs give a step of 33 and a highest
// percentile of 98, so 40 picks verb 1 and 99 is lowered to 98 and picks verb 2. Without that
// limit 99 / 33 would give 3, past the end. verbCount must be from 1 to 100.
int16_t attackVerbIndex(int16_t verbCount, int16_t hitPercentile) {
    const int16_t step = (int16_t)(100 / verbCount);
    const int16_t highest = (int16_t)(verbCount * step - 1);
    const int16_t percentile =
        hitPercentile < 0 ? (int16_t)0 : (hitPercentile > highest ? highest : hitPercentile);
    return (int16_t)(percentile / step);
}

void attackVerb(char *buffer, const creature *attacker, int16_t hitPercentile) {
    if (attacker == &player && !tavrin.equippedWeapon) {
        joinText(buffer, VERB_LENGTH, {"punch"});
        return;
    }
    // A verb of the attacker's own kind would give away what it is, so an unseen attacker or a
    // hallucinating player gets the plain one.
    if (attacker != &player && (player.status[STATUS_HALLUCINATING] || !canSeeMonster(attacker))) {
        joinText(buffer, VERB_LENGTH, {"hits"});
        return;
    }
    const int32_t kind = attacker->typeData.id;
    const auto &verbs =
        monsterText[kind >= 0 && kind < NUMBER_MONSTER_KINDS ? kind : 0].attackVerbs;
    int16_t count = 0;
    // The verbs of a kind end at the first empty string, or at the full array when all places are
    // used.
    while (count < ATTACK_VERB_COUNT && verbs[count][0]) {
        count++;
    }
    if (count == 0) {
        joinText(buffer, VERB_LENGTH, {"hits"});
        return;
    }
    joinText(buffer, VERB_LENGTH, {verbs[attackVerbIndex(count, hitPercentile)]});
    resolvePronounEscapes(buffer, attacker);
}

void decrementWeaponAutoIDTimer() {
    item *weapon = tavrin.equippedWeapon;
    if (!weapon || (weapon->flags & ITEM_IDENTIFIED)) {
        return;
    }
    // For a weapon not yet identified, charges holds the number of kills still needed; the kill
    // that brings it from 1 to 0 identifies it.
    if (--weapon->charges != 0) {
        return;
    }
    weapon->flags |= ITEM_IDENTIFIED;
    updateIdentifiableItems();
    messageWithColor("you are now familiar enough with your weapon to identify it.",
                     &itemMessageColor, 0);
    char name[TEXT_ROW_LENGTH];
    char text[TEXT_ROW_LENGTH * 2];
    itemName(weapon, name, true, true, nullptr);
    snprintf(text, sizeof(text), "%s %s.", weapon->quantity > 1 ? "they are" : "it is", name);
    messageWithColor(text, &itemMessageColor, 0);
}

// The order of the steps matters: refusals, grab, hit roll, damage roll, armor runic, ring,
// poison, then either the death or the aftermath of a hit. Several of them draw random numbers, so
// moving one changes the rolls that follow.
bool attack(creature *attacker, creature *defender, bool lungeAttack) {
    if (attacker == &player && canSeeMonster(defender)) {
        tavrin.featStatus[FEAT_PURE_MAGE] = false;
    }
    // The attacker spends itself: only it is killed here, and the defender is not touched by the
    // rest of the method.
    if (attacker->typeData.abilityFlags & ABILITY_DIES_ON_ATTACK) {
        killCreature(attacker, false);
        return true;
    }
    const uint32_t defenderBehavior = defender->typeData.behaviorFlags;
    // Settled before the blow, so a death or a push during it does not change how the fight is
    // reported.
    const bool unseen = !canSeeMonster(attacker) && !canSeeMonster(defender);
    if ((attacker->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) &&
        defender->status[STATUS_LEVITATING]) {
        return false;
    }
    if ((attacker == &player || defender == &player) && !tavrin.suppressCombatText) {
        tavrin.disturbed = true;
    }
    // Being attacked ends entrancement and cuts fear short even if the blow then misses.
    defender->status[STATUS_ENTRANCED] = 0;
    if (defender->status[STATUS_FRIGHTENED]) {
        defender->status[STATUS_FRIGHTENED] = 1;
    }

    bool sneak = false;
    bool asleep = false;
    bool paralyzed = false;
    // Something inanimate cannot be surprised, so the three flags stay false and neither the sure
    // hit nor the tripled damage applies.
    if (!(defenderBehavior & BEHAVIOR_INANIMATE)) {
        if (attacker == &player) {
            // The feat is lost against any defender that is not hunting, but only a wandering one
            // counts as caught by a sneak attack; a sleeping one is covered by asleep.
            if (defender->state != STATE_HUNTING) {
                tavrin.featStatus[FEAT_PALADIN] = false;
            }
            sneak = defender->state == STATE_WANDERING;
        }
        if (defender == &player && attacker->state == STATE_WANDERING) {
            attacker->state = STATE_HUNTING;
        }
        asleep = defender != &player && defender->state == STATE_SLEEPING;
        paralyzed = defender->status[STATUS_PARALYZED] > 0;
    }

    char attackerName[MONSTER_NAME_LENGTH];
    char defenderName[MONSTER_NAME_LENGTH];
    monsterName(attackerName, attacker, true);
    monsterName(defenderName, defender, true);

    // A grab uses up the attack: no hit roll, no damage, and false for the caller.
    if (seizes(attacker, defender, attackerName, defenderName)) {
        return false;
    }

    const bool special = sneak || asleep || paralyzed;
    // A surprised defender or a lunge is a sure hit, and attackHit is then not called, so no draw
    // is made.
    if (!special && !lungeAttack && !attackHit(attacker, defender)) {
        if (tavrin.suppressCombatText) {
            return false;
        }
        if (unseen) {
            hearDistantCombat();
        } else {
            char text[TEXT_ROW_LENGTH * 2];
            joinText(text, sizeof(text), {attackerName, " missed ", defenderName});
            combatMessage(text, nullptr);
        }
        return false;
    }

    int16_t damage = 0;
    // An invulnerable or weapon-immune defender leaves the damage at 0 without a roll, and
    // explainHit then says that the blow did nothing.
    if (!(defenderBehavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_WEAPONS))) {
        damage = (int16_t)scaled(randClump(attacker->typeData.damage),
                                 monsterDamageAdjustmentAmount(attacker));
    }
    item *weapon = tavrin.equippedWeapon;
    // A surprised monster loses time, by the slower of its two actions: 50 ticks left, a move of
    // 100 and an attack of 200 make 250.
    if (special && defender != &player) {
        defender->ticksToNextTurn =
            (int16_t)(defender->ticksToNextTurn + (defender->moveTicks > defender->attackTicks
                                                       ? defender->moveTicks
                                                       : defender->attackTicks));
        noteCountdownSet(defender);
        // An ally does not turn hunter here; moralAttack decides below whether it leaves the
        // player.
        if (defender->state != STATE_ALLY) {
            defender->state = STATE_HUNTING;
        }
    }
    // The bonuses do not add up: a lunge at a sleeper is still threefold. A roll of 7 becomes 21,
    // or 35 with a sneak-bonus weapon.
    if (special || lungeAttack) {
        const bool sneakBonus = attacker == &player && weapon && (weapon->flags & ITEM_SNEAK_BONUS);
        damage = (int16_t)(damage * (sneakBonus ? 5 : 3));
    }

    char armorRunicText[TEXT_ROW_LENGTH] = "";
    item *armor = tavrin.equippedArmor;
    const bool armorAnswers = defender == &player && armor && (armor->flags & ITEM_RUNIC);
    // The runic sees the damage after tripling, and what it changes counts for the explanation,
    // the poison and the loss of health below.
    if (armorAnswers) {
        applyArmorRunicEffect(armorRunicText, attacker, &damage, true);
    }

    if (attacker == &player && tavrin.reapingRingBonus &&
        !(defenderBehavior & (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE))) {
        // Only damage the defender can still lose counts: a blow of 12 against 5 health with a
        // bonus of 2 draws from 0 to 10. A negative bonus draws from the negative product up to 0,
        // so the amount passed on is negative.
        const int32_t reaped = (damage < defender->health ? damage : defender->health) *
                               (int32_t)tavrin.reapingRingBonus;
        const int32_t recharge =
            tavrin.reapingRingBonus > 0 ? rand_range(0, reaped) : rand_range(reaped, 0);
        if (recharge) {
            rechargeItemsIncrementally((int16_t)recharge);
        }
    }

    char explanation[EXPLANATION_LENGTH];
    // The text is made before poison replaces the damage by 1 and before the blow changes the
    // defender's state.
    explainHit(explanation, attacker, defender, damage, lungeAttack, sneak, asleep, paralyzed);

    int16_t poison = 0;
    // A poisonous hit of 6 takes 1 health now and hands the 6 to specialHit, which turns them into
    // poison.
    if ((attacker->typeData.abilityFlags & ABILITY_HIT_POISONS) && damage > 0) {
        poison = damage;
        damage = 1;
    }

    // The core leaves out the tests for 0 and for invulnerability, so they are made here. A damage
    // made negative by the armor still goes in, as healing.
    if (damage != 0 && !(defender->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE) &&
        inflictDamageCore(attacker, defender, damage, &red, false)) {
        const char *verb = (defenderBehavior & BEHAVIOR_INANIMATE) ? "destroyed"
                           : (special || lungeAttack)              ? "dispatched"
                                                                   : "defeated";
        if (unseen) {
            combatMessage((defenderBehavior & BEHAVIOR_INANIMATE)
                              ? "you hear something get destroyed in combat"
                              : "you hear something die in combat",
                          nullptr);
        } else {
            char text[TEXT_ROW_LENGTH * 2];
            joinText(text, sizeof(text), {attackerName, " ", verb, " ", defenderName, explanation});
            combatMessage(text, damage > 0 ? messageColorFromVictim(defender) : &white);
        }
        // The game ends here, before any aftermath that assumes a living player.
        if (defender == &player) {
            turnCalls.gameOver(monsterCatalog[attacker->typeData.id].name, false);
            return true;
        }
        // The rest concerns the player's weapon, so a monster's kill ends after moralAttack.
        if (attacker != &player) {
            moralAttack(attacker, defender);
            return true;
        }
        if (defender->typeData.id == MONSTER_DRAGON) {
            tavrin.featStatus[FEAT_DRAGONSLAYER] = true;
        }
        // The feats of a kill are the whole of what a moral attack does to the dead, so the
        // kill goes on past the hit's own aftermath with this one call.
        moralAttack(attacker, defender);
    } else {
        // A fight the player sees neither side of is never described here.
        if (!tavrin.suppressCombatText && !unseen) {
            char verb[VERB_LENGTH];
            attackVerb(verb, attacker, hitPercentile(attacker, damage));
            char text[TEXT_ROW_LENGTH * 2];
            joinText(text, sizeof(text), {attackerName, " ", verb, " ", defenderName, explanation});
            combatMessage(text, messageColorFromVictim(defender));
        }
        if (attacker == &player && weapon && (weapon->flags & ITEM_HEAVY_BLOW)) {
            processStaggerHit(attacker, defender);
        }
        if (attacker->typeData.abilityFlags & SPECIAL_HIT_ABILITIES) {
            specialHit(attacker, defender,
                       (attacker->typeData.abilityFlags & ABILITY_HIT_POISONS) ? poison : damage);
        }
        // The armor's text was kept back until now so that it follows the message of the hit that
        // caused it.
        if (armorRunicText[0]) {
            message(armorRunicText, 0);
            if (armorAnswers && armor->auxValue == ARMOR_RUNIC_BURDEN) {
                strengthCheck(armor, true);
            }
        }
        moralAttack(attacker, defender);
        if (attacker != &player) {
            return true;
        }
    }

    // Reached after a hit and after a kill alike, so magicWeaponHit must cope with a defender that
    // is already dead.
    if (weapon && (weapon->flags & ITEM_RUNIC)) {
        magicWeaponHit(defender, weapon, special);
    }
    // Tested after the runic, so a defender that the runic finished off counts as well.
    if ((defender->bookkeepingFlags & MARK_DYING) && (defender->bookkeepingFlags & MARK_HAS_SOUL)) {
        decrementWeaponAutoIDTimer();
    }
    // Corrosion comes last: the blow, its runic and the kill count have all used the weapon as it
    // was.
    if (defenderBehavior & BEHAVIOR_CORRODES_WEAPONS) {
        corrodeWeapon(defender);
    }
    return true;
}
