// Damage and death: shields, blood, easy mode, drain and transference, dying and what a death
// leaves, what follows a blow (special hits, knock-back, the victim's reaction, splitting),
// poison, flashes and each monster's status countdown.
#include <bit>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Combat_local.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "TavrinMain.h"
#include "Time.h"

namespace {

// Creatures with either flag give nothing to drain or transference and take neither poison nor
// weakness from special hits.
constexpr uint32_t UNHARMABLE = BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE;

bool isDyingOrDead(const creature *monst) {
    // killCreature sets MARK_DYING at its start and MARK_DIED once the creature is off the map. It
    // gives the player neither, so for the player the health tells.
    return (monst->bookkeepingFlags & (MARK_DYING | MARK_DIED)) != 0;
}

int16_t smaller(int16_t a, int16_t b) {
    return a < b ? a : b;
}

int unitStep(int difference) {
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// The creature's blood, spread more widely by a harder blow.
void bleed(creature *defender, int16_t damage) {
    const int32_t row = defender->typeData.bloodFeature;
    if (row <= 0 || row >= NUMBER_DUNGEON_FEATURES) {
        return;
    }
    // A copy is changed, because the catalog row serves every creature with this blood.
    dungeonFeature blood = dungeonFeatureCatalog[row];
    // The damage counts only up to the health left, so overkill spills no more. A damage of 10
    // with a start chance of 50 gives (15 + 15) * 50 / 100 = 15.
    int32_t chance = (smaller(damage, defender->health) * 3 / 2 + 15) * blood.startChance / 100;
    // The hundredfold value for a gas can pass 16 bits, which is why the sum is kept in 32 and
    // capped below.
    if (blood.layer == LAYER_GAS) {
        chance *= 100;
    }
    blood.startChance = (int16_t)(chance > INT16_MAX ? INT16_MAX : chance);
    spawnDungeonFeature(defender->location.x, defender->location.y, &blood, true, false);
}

// The name of the creature with its article, and a text about it: "<name><format'd rest>".
void sayAboutCreature(char *text, size_t capacity, const creature *monst, const char *format) {
    char name[MONSTER_NAME_LENGTH];
    monsterName(name, monst, true);
    // The format must hold exactly one %s, for the name.
    snprintf(text, capacity, format, name);
}

// The carrier's passenger steps out where the carrier died, and waits two turns.
void releaseCarriedCreature(creature *carrier) {
    creature *carried = carrier->carriedCreature;
    // The link is cut before the passenger joins the monster list, so it does not belong to both.
    carrier->carriedCreature = nullptr;
    prependCreature(monsters, carried);
    carried->location = carrier->location;
    carried->ticksToNextTurn = 200;
    noteCountdownSet(carried);
    // killCreature has already cleared this flag for the dead carrier in the same cell. Released
    // any earlier, the passenger would lose its mark again.
    pmap[carried->location.x][carried->location.y].cellFlags |= CELL_HAS_MONSTER;
    fadeInMonster(carried);
    if (canSeeMonster(carried)) {
        char text[TEXT_ROW_LENGTH];
        sayAboutCreature(text, sizeof(text), carried, "%s appears");
        combatMessage(text, nullptr);
    }
    // The terrain acts last, on a creature that is already listed, marked in its cell and
    // announced.
    applyInstantTileEffectsToCreature(carried);
}

// The nth unequipped item of the pack (from 1), in pack order.
item *unequippedPackItem(int32_t n) {
    // The pack's head is not an item itself, so the walk starts at its next. An n beyond the
    // number of unequipped items gives none.
    for (item *theItem = packItems->next; theItem; theItem = theItem->next) {
        if (!(theItem->flags & ITEM_EQUIPPED) && --n == 0) {
            return theItem;
        }
    }
    return nullptr;
}

// A thief's second roll takes an unequipped item, or part of its stack, and runs with it.
void stealFromPlayer(creature *thief) {
    // attackHit stands last, so its draw is made only when the thief could steal at all. A thief
    // that already carries something takes nothing more.
    if (thief->carriedItem || !packItems || !packItems->next || thief->health <= 0 ||
        thief->status[STATUS_CONFUSED] || !attackHit(thief, &player)) {
        return;
    }
    // The items are counted first so that one draw gives each unequipped stack the same chance,
    // whatever its quantity.
    int32_t unequipped = 0;
    for (const item *theItem = packItems->next; theItem; theItem = theItem->next) {
        if (!(theItem->flags & ITEM_EQUIPPED)) {
            unequipped++;
        }
    }
    if (unequipped == 0) {
        return;
    }
    item *theItem = unequippedPackItem(rand_range(1, unequipped));
    item *stolen;
    const bool isWeapon = (theItem->category & WEAPON) != 0;
    // Of a stack of 7 weapons (7 + 1) / 2 = 4 are taken and 3 stay; a stack of up to 3 weapons
    // goes whole. Of other stacks a single item is taken.
    if ((theItem->quantity > 1 && !isWeapon) || (isWeapon && theItem->quantity > 3)) {
        // The new record is first made a whole random item, whose draws are made and thrown
        // away: recordings depend on them. It takes no place in the pack's chain.
        stolen = generateItem(ALL_ITEMS, -1);
        *stolen = *theItem;
        // The copied record also holds the link to the next pack item, which must not go along
        // with the thief.
        stolen->next = nullptr;
        stolen->quantity = isWeapon ? (int16_t)((theItem->quantity + 1) / 2) : (int16_t)1;
        theItem->quantity = (int16_t)(theItem->quantity - stolen->quantity);
    } else {
        // The item leaves the pack as a whole, so neither shortcut may go on pointing at it. When
        // a stack is only divided, the player's record stays and so do they.
        if (tavrin.lastEquipped == theItem || tavrin.lastUnequipped == theItem) {
            tavrin.lastEquipped = nullptr;
            tavrin.lastUnequipped = nullptr;
        }
        removeItemFromChain(theItem, packItems);
        stolen = theItem;
    }
    stolen->flags &= ~ITEM_EXPLORE_IGNORES;
    thief->carriedItem = stolen;
    thief->mode = MODE_ESCAPING;
    thief->state = STATE_FLEEING;
    char thiefName[MONSTER_NAME_LENGTH];
    char itemText[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + MONSTER_NAME_LENGTH + 20];
    monsterName(thiefName, thief, true);
    itemName(stolen, itemText, false, true, nullptr);
    snprintf(text, sizeof(text), "%s stole %s!", thiefName, itemText);
    messageWithColor(text, &badMessageColor, 0);
    tavrin.autopilotActive = false;
}

// Acid on the attacker eats one point of the player's armor, down to a net -10.
void corrodeArmor() {
    item *armor = tavrin.equippedArmor;
    // armorValue counts in tenths of a point: a value of 30 with an enchantment of -13 is 3 - 13 =
    // -10, and the acid stops there.
    if (!armor || (armor->flags & ITEM_PROTECTED) ||
        armor->armorValue / 10 + armor->enchantment <= -10) {
        return;
    }
    armor->enchantment--;
    equipItem(armor, true, nullptr);
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + 20];
    itemName(armor, name, false, false, nullptr);
    snprintf(text, sizeof(text), "your %s weakens!", name);
    messageWithColor(text, &itemMessageColor, 0);
    checkForDisenchantment(armor);
}

void hallucinatePlayer() {
    // Only the first dose is announced, and it clears an old maximum so that the new one starts
    // from this dose.
    if (!player.status[STATUS_HALLUCINATING]) {
        combatMessage("you begin to hallucinate", nullptr);
        player.statusMax[STATUS_HALLUCINATING] = 0;
    }
    player.status[STATUS_HALLUCINATING] = (int16_t)(player.status[STATUS_HALLUCINATING] + 20);
    // The maximum follows the status upward only: a dose on top of 15 remaining gives 35, and a
    // maximum of 40 would stay.
    if (player.statusMax[STATUS_HALLUCINATING] < player.status[STATUS_HALLUCINATING]) {
        player.statusMax[STATUS_HALLUCINATING] = player.status[STATUS_HALLUCINATING];
    }
}

// The death text of a status tick, when the player sees the creature.
void sayDeath(const creature *monst, const char *format, const color *theColor) {
    if (!canSeeMonster(monst)) {
        return;
    }
    char text[TEXT_ROW_LENGTH];
    sayAboutCreature(text, sizeof(text), monst, format);
    messageWithColor(text, theColor, 0);
}

// The burning slot's tick; true if the fire killed the creature. The damage roll is made even
// for a creature that fire cannot hurt: recordings depend on it.
bool burn(creature *monst) {
    // A creature that burns unceasingly keeps its count, so it does not reach the extinguishing
    // below.
    if (!(monst->typeData.behaviorFlags & BEHAVIOR_BURNS_UNCEASINGLY)) {
        monst->status[STATUS_BURNING]--;
    }
    const int16_t damage = (int16_t)rand_range(1, 3);
    if (!monst->status[STATUS_IMMUNE_TO_FIRE] &&
        !(monst->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE) &&
        inflictDamage(nullptr, monst, damage, &orange, true)) {
        // The text is formatted twice: the doubled percent sign leaves a %s in format, into which
        // sayDeath puts the name.
        char format[40];
        snprintf(format, sizeof(format), "%%s burns %s.",
                 (monst->typeData.behaviorFlags & BEHAVIOR_INANIMATE) ? "up" : "to death");
        sayDeath(monst, format, messageColorFromVictim(monst));
        return true;
    }
    if (monst->status[STATUS_BURNING] <= 0) {
        extinguishFireOnCreature(monst);
    }
    return false;
}

// The poisoned slot's tick; true if the poison killed the creature.
bool sufferPoison(creature *monst) {
    // The count drops before the damage, so the last turn of poison still hurts: 5 turns at 2 per
    // turn take 10 health.
    monst->status[STATUS_POISONED]--;
    if (inflictDamage(nullptr, monst, monst->poisonPerTurn, &green, true)) {
        sayDeath(monst, "%s dies of poison.", messageColorFromVictim(monst));
        return true;
    }
    // The strength per turn is cleared once the poison has run out; otherwise a later dose would
    // add to the old strength.
    if (!monst->status[STATUS_POISONED]) {
        monst->poisonPerTurn = 0;
    }
    return false;
}

void regenerate(creature *monst) {
    const int32_t period = monst->typeData.regenTurns;
    // Poison stops healing entirely, and the countdown stands still meanwhile.
    if (monst->health >= monst->typeData.maxHealth || period <= 0 ||
        monst->status[STATUS_POISONED]) {
        return;
    }
    // The countdown runs in thousandths of a tick. With regenTurns at 2500 it goes 1500, 500,
    // -500, heals a point and restarts at 2000, so the next point comes after two more ticks.
    monst->regenCountdown -= 1000;
    if (monst->regenCountdown <= 0) {
        monst->health++;
        // Raised together with health, so healing leaves the difference between the two as it was.
        monst->turnStartHealth++;
        // Adding the period instead of setting it carries the remainder over, which keeps the
        // average rate exact.
        monst->regenCountdown += period;
    }
}

// A creature that may go under rolls for it; one that lives in liquid and cannot, flees.
void considerSubmerging(creature *monst) {
    if (!monsterCanSubmergeNow(monst) || (monst->bookkeepingFlags & MARK_SUBMERGED)) {
        return;
    }
    if (rand_percent(20)) {
        monst->bookkeepingFlags |= MARK_SUBMERGED;
        // Below three quarters of its health such a creature keeps fleeing: with a maximum of 20
        // the limit is 15, so 14 is still afraid.
        const bool stillAfraid = (monst->typeData.behaviorFlags & BEHAVIOR_FLEES_AT_LOW_HEALTH) &&
                                 monst->health < monst->typeData.maxHealth * 3 / 4;
        // A creature that fled without fright or wounds has found its cover and may hunt again.
        if (monst->state == STATE_FLEEING && !monst->status[STATUS_FRIGHTENED] && !stillAfraid) {
            monst->state = STATE_HUNTING;
        }
        refreshDungeonCell(monst->location.x, monst->location.y);
    } else if ((monst->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) &&
               monst->state != STATE_ALLY) {
        monst->state = STATE_FLEEING;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Damage

// A creature already dying or dead takes no more damage: a second blow on it would spill blood
// again and offer its body to allies a second time.
bool inflictDamage(creature *attacker, creature *defender, int16_t damage, const color *flashColor,
                   bool ignoresProtectionShield) {
    // A damage of 0 ends here, before the core could wake a sleeper or clear MARK_ABSORBING.
    if (damage == 0 || (defender->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE) ||
        isDyingOrDead(defender)) {
        return false;
    }
    return inflictDamageCore(attacker, defender, damage, flashColor, ignoresProtectionShield);
}

bool inflictDamageCore(creature *attacker, creature *defender, int16_t damage,
                       const color *flashColor, bool ignoresProtectionShield) {
    // The test is repeated because attack calls the core directly.
    if (isDyingOrDead(defender)) {
        return false;
    }
    defender->bookkeepingFlags &= ~MARK_ABSORBING;

    // Only a blow meets the shield: healing passes it by and never grows it.
    int16_t &shield = defender->status[STATUS_SHIELDED];
    if (!ignoresProtectionShield && shield > 0 && damage > 0) {
        // The shield is kept in tenths of a damage point. A shield of 45 against 6 damage breaks,
        // stops (45 + 9) / 10 = 5 and lets 1 through; one of 80 stops all 6 and keeps 20.
        if (shield <= damage * 10) {
            damage = (int16_t)(damage - (shield + 9) / 10);
            shield = 0;
            defender->statusMax[STATUS_SHIELDED] = 0;
        } else {
            shield = (int16_t)(shield - damage * 10);
            damage = 0;
        }
    }

    // The blood follows what passed the shield but not the easy-mode cut. Easy mode lets a fifth
    // through, at least 1: 12 becomes 2 and 3 becomes 1.
    if (damage > 0) {
        bleed(defender, damage);
        if (defender == &player && tavrin.easyMode) {
            damage = (int16_t)(damage / 5 > 1 ? damage / 5 : 1);
        }
    }

    // A sleeper wakes even if its shield took the whole blow.
    if (defender != &player && defender->state == STATE_SLEEPING) {
        wakeUp(defender);
    }

    const bool harmable = !(defender->typeData.behaviorFlags & UNHARMABLE);
    if (attacker == &player && tavrin.transferenceRingBonus && harmable) {
        // Each point of the bonus is worth a twentieth of the health taken: 40 damage with a bonus
        // of 3 gives 6. Capping by the defender's health keeps overkill from paying.
        int32_t gained = smaller(damage, defender->health) * tavrin.transferenceRingBonus / 20;
        // A share rounded down to nothing still counts as one point, gained or lost by the sign of
        // the ring.
        if (gained == 0) {
            gained = tavrin.transferenceRingBonus > 0 ? 1 : -1;
        }
        player.health = (int16_t)(player.health + gained);
        // A ring with a negative bonus can kill the player who strikes. The game then ends before
        // the defender's loss, so the result is false.
        if (player.health <= 0) {
            turnCalls.gameOver("Drained by a cursed ring", true);
            return false;
        }
    }

    if (attacker && attacker != &player &&
        (attacker->typeData.abilityFlags & ABILITY_DRAINS_HEALTH) && harmable) {
        // An ally gets four tenths of the health it takes and any other drainer nine tenths: 10
        // damage gives 4 or 9.
        const int32_t share = attacker->state == STATE_ALLY ? 4 : 9;
        attacker->health =
            (int16_t)(attacker->health + smaller(damage, defender->health) * share / 10);
    }

    // A damage equal to the health left kills too. The creature is marked dead before its body is
    // offered to others, and none of the steps for survivors runs.
    if (defender->health <= damage) {
        killCreature(defender, false);
        anyoneWantABite(defender);
        return true;
    }

    const int16_t maxHealth = defender->typeData.maxHealth;
    // Taking away a negative damage adds health, up to the maximum. A creature already above its
    // maximum is left as it is.
    if (damage < 0) {
        if (defender->health < maxHealth) {
            defender->health = smaller((int16_t)(defender->health - damage), maxHealth);
        }
    } else {
        defender->health = (int16_t)(defender->health - damage);
    }
    // Judged on what is left after the shield, so a blow that was fully absorbed does not cost the
    // feat.
    if (defender == &player && damage >= 1) {
        tavrin.featStatus[FEAT_INDOMITABLE] = false;
    }
    // The limit is rounded down: with a maximum of 18 fleeing starts at 4. Allies do not take this
    // path.
    if (defender != &player && defender->state != STATE_ALLY &&
        (defender->typeData.behaviorFlags & BEHAVIOR_FLEES_AT_LOW_HEALTH) &&
        defender->health <= maxHealth / 4) {
        defender->state = STATE_FLEEING;
    }

    if (flashColor && damage > 0 && maxHealth > 0) {
        // The flash starts at 50 and grows with the share of health lost: 10 damage on a maximum
        // of 20 gives 75.
        const int32_t strength = damage * 50 / maxHealth + 50;
        flashMonster(defender, flashColor, (int16_t)(strength > INT16_MAX ? INT16_MAX : strength));
    }
    refreshSideBar(-1, -1, false);
    return false;
}

bool inflictLethalDamage(creature *attacker, creature *defender) {
    return inflictDamage(attacker, defender, defender->health, nullptr, true);
}

// ---------------------------------------------------------------------------------------------
// Death

void killCreature(creature *monst, bool administrativeDeath) {
    // Returning here makes a second call harmless, so nothing is dropped or released twice.
    if (isDyingOrDead(monst)) {
        return;
    }
    // The mark is set before the drop and the death's feature, so damage that either may lead to
    // stops at isDyingOrDead and does not kill again.
    if (monst != &player) {
        monst->bookkeepingFlags |= MARK_DYING;
    }
    // These two shortcuts must not outlive the creature they point at.
    if (tavrin.lastTargetCreature == monst) {
        tavrin.lastTargetCreature = nullptr;
    }
    if (tavrin.amuletWarden == monst) {
        tavrin.amuletWarden = nullptr;
    }
    if (monst->carriedItem) {
        if (administrativeDeath) {
            deleteItem(monst->carriedItem);
            monst->carriedItem = nullptr;
        } else {
            makeMonsterDropItem(monst);
        }
    }
    const position at = monst->location;
    if (!administrativeDeath) {
        // A creature marked as falling leaves no feature in the cell.
        if ((monst->typeData.abilityFlags & ABILITY_FEATURE_ON_DEATH) &&
            !(monst->bookkeepingFlags & MARK_FALLING)) {
            const int32_t row = monst->typeData.feature;
            // Row 0 and rows outside the catalog spawn nothing, though the message below can still
            // appear.
            if (row > 0 && row < NUMBER_DUNGEON_FEATURES) {
                spawnDungeonFeature(at.x, at.y, &dungeonFeatureCatalog[row], true, false);
            }
            const int32_t kind = monst->typeData.id;
            const char *featureMessage =
                kind >= 0 && kind < NUMBER_MONSTER_KINDS ? monsterText[kind].featureMessage : "";
            if (featureMessage[0] && canSeeMonster(monst)) {
                char name[MONSTER_NAME_LENGTH];
                char text[MONSTER_NAME_LENGTH + sizeof(monsterText[0].featureMessage) + 2];
                monsterName(name, monst, true);
                snprintf(text, sizeof(text), "%s %s", name, featureMessage);
                resolvePronounEscapes(text, monst);
                message(text, 0);
            }
        }
        // Only an ally dying out of sight is announced this way. One with a passenger is left out,
        // since the passenger steps out below.
        if (monst->state == STATE_ALLY && !canSeeMonster(monst) &&
            !(monst->typeData.behaviorFlags & BEHAVIOR_INANIMATE) &&
            !(monst->bookkeepingFlags & MARK_BOUND_TO_LEADER) && !monst->carriedCreature) {
            messageWithColor("you feel a sense of loss.", &badMessageColor, 0);
        }
    }
    if (monst == &player) {
        // Bolts and monster magic read the health before the game ends.
        if (player.health > 0) {
            player.health = 0;
        }
        // The player stays marked in its cell and followers keep their leader; the rest is for
        // monsters only.
        return;
    }
    // A dormant creature is tracked by a flag of its own. Clearing the other one would hide an
    // active monster standing in the same cell.
    const bool dormant = (monst->bookkeepingFlags & MARK_DORMANT) != 0;
    pmap[at.x][at.y].cellFlags &= dormant ? ~CELL_HAS_DORMANT : ~CELL_HAS_MONSTER;
    monst->bookkeepingFlags |= MARK_DIED;
    if (administrativeDeath) {
        monst->bookkeepingFlags |= MARK_REMOVED_SILENTLY;
    }
    // This must follow the clearing of the cell's flag, because the passenger sets the flag again
    // for itself.
    if (!administrativeDeath && !dormant && monst->carriedCreature && monsters) {
        releaseCarriedCreature(monst);
    }
    // The dead leave the map at once, and what they dropped shows where they fell.
    refreshDungeonCell(at.x, at.y);
    monst->health = 0;
    // The dead creature may have led others and may itself have followed someone, so both ties are
    // settled: its own group first, then whether its leader still has one.
    demoteMonsterFromLeadership(monst);
    if (monst->leader) {
        checkForContinuedLeadership(monst->leader);
    }
}

// ---------------------------------------------------------------------------------------------
// What follows a blow

bool playerImmuneToMonster(const creature *monst) {
    const item *armor = tavrin.equippedArmor;
    // auxValue is compared only for armor flagged as runic, and runicClass then names the class.
    return monst != &player && armor && (armor->flags & ITEM_RUNIC) &&
           armor->auxValue == ARMOR_RUNIC_IMMUNITY &&
           monsterIsInClass(monst, (int16_t)armor->runicClass);
}

void specialHit(creature *attacker, creature *defender, int16_t damage) {
    const uint32_t abilities = attacker->typeData.abilityFlags;
    if (!(abilities & SPECIAL_HIT_ABILITIES)) {
        return;
    }
    if (defender == &player) {
        // Immunity ends the whole method, so poison, weakness and knock-back are left out along
        // with the effects below.
        if (playerImmuneToMonster(attacker)) {
            return;
        }
        // These four effects need no damage: a hit that did 0 can still corrode, confuse the eyes,
        // burn or steal.
        if (abilities & ABILITY_HIT_CORRODES_ARMOR) {
            corrodeArmor();
        }
        if (abilities & ABILITY_HIT_HALLUCINATES) {
            hallucinatePlayer();
        }
        if ((abilities & ABILITY_HIT_BURNS) && !player.status[STATUS_IMMUNE_TO_FIRE]) {
            exposeCreatureToFire(&player);
        }
        if (abilities & ABILITY_HIT_STEALS) {
            stealFromPlayer(attacker);
        }
    }
    // Poison and weakness need a hit that hurt. For a poisonous attacker, attack passes the damage
    // rolled and not the 1 it dealt.
    const bool takesToxins = damage >= 1 && !(defender->typeData.behaviorFlags & UNHARMABLE);
    if ((abilities & ABILITY_HIT_POISONS) && takesToxins) {
        // A hit of 6 adds six turns of poison and raises the loss per turn by one.
        addPoison(defender, damage, 1);
    }
    if ((abilities & ABILITY_HIT_WEAKENS) && takesToxins) {
        weaken(defender, 300);
    }
    if (abilities & ABILITY_HIT_KNOCKS_BACK) {
        processStaggerHit(attacker, defender);
    }
}

void processStaggerHit(creature *attacker, creature *defender) {
    const position at = defender->location;
    if ((defender->typeData.behaviorFlags &
         (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_MOVE)) ||
        (defender->bookkeepingFlags & MARK_CAPTIVE) ||
        cellHasTerrainFlag(at.x, at.y, TERRAIN_BLOCKS_MOVEMENT)) {
        return;
    }
    // Only the direction counts, not the distance: an attacker at (5, 5) and a defender at (6, 7)
    // give a step of (1, 1), so the defender goes to (7, 8).
    const int dx = unitStep(at.x - attacker->location.x);
    const int dy = unitStep(at.y - attacker->location.y);
    const int16_t x = (int16_t)(at.x + dx);
    const int16_t y = (int16_t)(at.y + dy);
    // The bounds are tested first, because the cell is read right after. With the target cell
    // blocked or taken, the defender stays where it is.
    if (coordinatesAreInMap(x, y) && !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) &&
        !(pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
        setMonsterLocation(defender, x, y);
    }
}

void moralAttack(creature *attacker, creature *defender) {
    // The feats come before the test for a dead defender, because attack calls this method after a
    // kill for their sake.
    if (attacker == &player && canSeeMonster(defender)) {
        tavrin.featStatus[FEAT_PACIFIST] = false;
        if (defender->state != STATE_HUNTING) {
            tavrin.featStatus[FEAT_PALADIN] = false;
        }
    }
    // Nothing below applies to the dead: no waking, no change of side, no split.
    if (defender->health <= 0 || (defender->bookkeepingFlags & MARK_DYING)) {
        return;
    }
    if (defender->status[STATUS_PARALYZED]) {
        defender->status[STATUS_PARALYZED] = 0;
        // The freed defender acts one tick before an attacker of up to 100 ticks can strike again:
        // an attack time of 50 gives 49, one of 200 is capped and gives 99.
        const int16_t attackTime = attacker ? attacker->attackTicks : 100;
        defender->ticksToNextTurn = (int16_t)((attackTime < 100 ? attackTime : 100) - 1);
        noteCountdownSet(defender);
    }
    if (defender->status[STATUS_FRIGHTENED]) {
        // Set to 1 and not to 0, so that the next status tick brings it to 0 and chooses the new
        // state there. A direct 0 would skip that step and leave the creature fleeing.
        defender->status[STATUS_FRIGHTENED] = 1;
    }
    defender->status[STATUS_ENTRANCED] = 0;
    if (defender->typeData.abilityFlags & ABILITY_AVOIDS_CORRIDORS) {
        defender->status[STATUS_PROVOKED] = 4;
        defender->statusMax[STATUS_PROVOKED] = 4;
    }
    // What follows needs to know who struck, so damage without an attacker turns no one and splits
    // nothing.
    if (!attacker) {
        return;
    }
    const bool playerDying = (player.bookkeepingFlags & MARK_DYING) || player.health <= 0;
    if (attacker == &player && defender->state == STATE_ALLY) {
        // The ally forgives a blow struck while it is discordant or the player is confused, and
        // nothing changes once the player is dying.
        if (!defender->status[STATUS_DISCORDANT] && !player.status[STATUS_CONFUSED] &&
            !playerDying) {
            unAlly(defender);
        }
    } else if ((attacker == &player ||
                (attacker->state == STATE_ALLY && defender->state != STATE_ALLY)) &&
               defender != &player) {
        alertMonster(defender);
    }
    // The limit of 100 keeps a splitter from filling the levels, and the count takes in the
    // neighbouring depths so that taking the stairs does not reset it.
    if ((defender->typeData.abilityFlags & ABILITY_SPLITS) && alliedCloneCount(defender) < 100) {
        const position from = attacker->location;
        // The attacker's cell matters only when it is next to the defender. Otherwise -1 tells
        // splitMonster that there is no cell to mark.
        if (distanceBetween(from.x, from.y, defender->location.x, defender->location.y) <= 1) {
            splitMonster(defender, from.x, from.y);
        } else {
            splitMonster(defender, -1, -1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Splitting

static int16_t teammatesOfKindIn(creatureList *list, const creature *monst) {
    int16_t count = 0;
    for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
        const creature *other = nextCreature(&it);
        if (other != monst && other->typeData.id == monst->typeData.id &&
            monstersAreTeammates(monst, other)) {
            count++;
        }
    }
    return count;
}

int16_t alliedCloneCount(const creature *monst) {
    int16_t count = monsters ? teammatesOfKindIn(monsters, monst) : 0;
    if (levels) {
        // levels starts at index 0 for depth 1. At depth 5 the level above is levels[3] and the
        // one below levels[5], while the current one is counted through monsters.
        if (tavrin.currentDepth > 1) {
            count = (int16_t)(count + teammatesOfKindIn(
                                          &levels[tavrin.currentDepth - 2].storedMonsters, monst));
        }
        if (tavrin.currentDepth < DEEPEST_LEVEL) {
            count = (int16_t)(count + teammatesOfKindIn(&levels[tavrin.currentDepth].storedMonsters,
                                                        monst));
        }
    }
    return count;
}

void addMonsterToContiguousMonsterGrid(int16_t x, int16_t y, const creature *monst, charGrid grid) {
    // The cell is marked before the recursion and marked cells are skipped, so the walk ends and
    // visits each cell at most once.
    grid[x][y] = 1;
    for (int dir = 0; dir < 4; dir++) {
        const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
        const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
        if (!coordinatesAreInMap(nx, ny) || grid[nx][ny]) {
            continue;
        }
        const creature *other = monsterAtLoc(nx, ny);
        // Teammates of any kind extend the group, but always judged against the original creature
        // and not the one just reached.
        if (other && other != &player && monstersAreTeammates(monst, other)) {
            addMonsterToContiguousMonsterGrid(nx, ny, monst, grid);
        }
    }
}

void splitMonster(creature *monst, int16_t attackerX, int16_t attackerY) {
    static charGrid group;
    static charGrid eligible;
    // The grids are static and keep the marks of the last call, so both must be cleared first.
    memset(group, 0, sizeof(group));
    memset(eligible, 0, sizeof(eligible));
    // The attacker's cell is marked first: the group does not grow through it, and its
    // neighbours count as the group's.
    if (attackerX > 0 && attackerY > 0 && coordinatesAreInMap(attackerX, attackerY)) {
        group[attackerX][attackerY] = 1;
    }
    addMonsterToContiguousMonsterGrid(monst->location.x, monst->location.y, monst, group);

    int32_t count = 0;
    for (int16_t x = 0; x < MAP_WIDTH; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (!group[x][y]) {
                continue;
            }
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
                const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
                // Testing eligible here keeps a cell with several group neighbours from being
                // counted twice. count must equal the number of marked cells, or the pick below
                // could miss.
                if (coordinatesAreInMap(nx, ny) && !eligible[nx][ny] && !group[nx][ny] &&
                    !(pmap[nx][ny].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) &&
                    !monsterAvoids(monst, nx, ny)) {
                    eligible[nx][ny] = 1;
                    count++;
                }
            }
        }
    }
    // With no free cell there is no split, and the health has not been touched yet.
    if (count == 0) {
        return;
    }
    // The draw names the nth marked cell in the order of the loops below, so every eligible cell
    // has the same chance.
    int32_t pick = rand_range(1, count);
    position cell = NO_POSITION;
    // The break leaves only the inner loop; the outer one stops because cell.x is no longer
    // negative.
    for (int16_t x = 0; x < MAP_WIDTH && cell.x < 0; x++) {
        for (int16_t y = 0; y < MAP_HEIGHT; y++) {
            if (eligible[x][y] && --pick == 0) {
                cell = {x, y};
                break;
            }
        }
    }

    // Halved before cloning so that the clone is made from the reduced creature. The half is
    // rounded up: 7 becomes 4, and 1 stays 1 and does not drop to 0.
    monst->health = (int16_t)((monst->health + 1) / 2);
    creature *clone = cloneMonster(monst, false, false);
    const monsterKind &row = monsterCatalog[clone->typeData.id];
    // The clone's flags are built anew from its kind and its mutation, so abilities the original
    // picked up on the way are not doubled.
    uint32_t behaviors = row.behaviorFlags;
    uint32_t abilities = row.abilityFlags;
    if (clone->mutationId >= 0 && clone->mutationId < NUMBER_MUTATIONS) {
        behaviors |= mutationCatalog[clone->mutationId].addedBehaviorFlags;
        abilities |= mutationCatalog[clone->mutationId].addedAbilityFlags;
    }
    clone->typeData.behaviorFlags = behaviors;
    clone->typeData.abilityFlags = abilities;
    // Reported only after both flag words are in place.
    noteCreatureKindChanged();
    memcpy(clone->typeData.bolts, row.bolts, sizeof(row.bolts));
    if (clone->status[STATUS_LEVITATING] == 1000 && !(behaviors & BEHAVIOR_FLIES)) {
        clone->status[STATUS_LEVITATING] = 0;
    }
    clone->location = cell;
    pmap[cell.x][cell.y].cellFlags |= CELL_HAS_MONSTER;
    // The clone waits at least 101 ticks, so it does not act within the next 100; a longer wait is
    // kept.
    if (clone->ticksToNextTurn < 101) {
        clone->ticksToNextTurn = 101;
        noteCountdownSet(clone);
    }
    fadeInMonster(clone);
    refreshSideBar(-1, -1, false);
    if (canDirectlySeeMonster(monst)) {
        char text[TEXT_ROW_LENGTH];
        sayAboutCreature(text, sizeof(text), monst, "%s splits in two!");
        message(text, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Poison, flashes and statuses

void addPoison(creature *monst, int16_t totalDamage, int16_t concentrationDamage) {
    if (totalDamage <= 0) {
        return;
    }
    // The message belongs to the start of a poisoning, so it must be decided before the status is
    // raised below.
    if (monst == &player && !player.status[STATUS_POISONED]) {
        combatMessage("scalding poison fills your veins", &badMessageColor);
    }
    // The strength adds up over doses: a second hit at 1 per turn makes it 2, for all the turns
    // that remain.
    monst->poisonPerTurn = (int16_t)(monst->poisonPerTurn + concentrationDamage);
    // A dose without concentration still takes 1 per turn, and the division below never meets a 0
    // from such a dose.
    if (monst->poisonPerTurn == 0) {
        monst->poisonPerTurn = 1;
    }
    monst->status[STATUS_POISONED] = (int16_t)(monst->status[STATUS_POISONED] + totalDamage);
    // The maximum is the number of turns in which the poison would use up full health: 40 health
    // at 2 per turn gives 20.
    monst->statusMax[STATUS_POISONED] = (int16_t)(monst->typeData.maxHealth / monst->poisonPerTurn);
    if (canSeeMonster(monst)) {
        flashMonster(monst, &poisonColor, 100);
    }
}

void flashMonster(creature *monst, const color *theColor, int16_t strength) {
    // A weaker flash gives way to a stronger one already pending; with none pending, the old
    // strength is not looked at.
    if (!theColor ||
        ((monst->bookkeepingFlags & MARK_WILL_FLASH) && monst->flashStrength >= strength)) {
        return;
    }
    monst->bookkeepingFlags |= MARK_WILL_FLASH;
    monst->flashStrength = strength;
    monst->flashTint = *theColor;
    tavrin.monsterFlashesPending = true;
}

const color *messageColorFromVictim(const creature *monst) {
    if (monst == &player) {
        return &badMessageColor;
    }
    // While the player hallucinates, the colour must not tell friend from enemy, so white is used
    // unless the omniscient view is on.
    if (!player.status[STATUS_HALLUCINATING] || tavrin.omniscientView) {
        if (monst->state == STATE_ALLY) {
            return &badMessageColor;
        }
        if (monstersAreEnemies(&player, monst)) {
            return &goodMessageColor;
        }
    }
    return &white;
}

// The status slots from `first` on that hold more than 0 as they stand now, one bit a slot.
// Eight slots are compared at once, the last eight ending at the last slot.
static uint32_t slotsInUseFrom(const int16_t *status, int first) {
    static_assert(STATUS_COUNT > 16 && STATUS_COUNT < 32,
                  "a shift by the slot after the last is defined");
    const __m128i zero = _mm_setzero_si128();
    const auto positive = [&](int from) {
        // The comparison fills each of the eight 16-bit slots with ones where it holds more than
        // 0. Packing then makes a byte of each and movemask a bit of each byte.
        return _mm_cmpgt_epi16(_mm_loadu_si128((const __m128i *)(status + from)), zero);
    };
    const uint32_t low = (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(positive(0), positive(8)));
    // The last load starts eight slots before the end so that it does not read past the array. It
    // may overlap the one before; with 27 slots it starts at 19, and its bits are shifted by 19.
    // Overlapping bits agree, so the OR below is unharmed.
    const uint32_t high =
        (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(positive(16), positive(STATUS_COUNT - 8)));
    const uint32_t inUse = low | (high & 0xff) << 16 | (high >> 8) << (STATUS_COUNT - 8);
    // Clears the slots before first. After the last slot first equals STATUS_COUNT, and the result
    // is 0.
    return inUse & (~0u << first);
}

// Each slot acts on the tick that brings it from above 0 to 0, never on a slot that was
// already empty. A death by fire, poison or the end of a lifespan ends the tick whether the
// player saw it or not, so a creature that died makes no submerging roll.
void decrementMonsterStatus(creature *monst) {
    monst->bookkeepingFlags &= ~MARK_JUST_SPAWNED;
    // Healing comes before the slots, so a creature whose poison ends on this tick does not heal
    // until the next.
    regenerate(monst);

    const uint32_t behaviors = monst->typeData.behaviorFlags;
    // The walk goes to the next slot above 0 as the slots stand once the last one has acted: a
    // slot's handler may change the slots after it, and the walk reads them as it reaches them.
    for (uint32_t inUse = slotsInUseFrom(monst->status, 0); inUse != 0;) {
        // The lowest set bit is the next slot, so the slots act in the order of their numbers.
        const int slot = std::countr_zero(inUse);
        int16_t &status = monst->status[slot];
        switch (slot) {
        case STATUS_WEAKENED:
            // Weakness does not fade point by point; it goes all at once when the time is up.
            if (--status == 0) {
                monst->weakness = 0;
            }
            break;
        case STATUS_LEVITATING:
            // A creature that flies by nature keeps its levitation; for others it runs out.
            if (!(behaviors & BEHAVIOR_FLIES)) {
                status--;
            }
            break;
        case STATUS_SLOWED:
        case STATUS_HASTED:
            // Haste and slowness both end by returning to the kind's own speeds.
            if (--status == 0) {
                monst->moveTicks = monst->typeData.moveTicks;
                monst->attackTicks = monst->typeData.attackTicks;
            }
            break;
        case STATUS_BURNING:
            if (burn(monst)) {
                // The creature is dead, so none of the later slots may act on it.
                return;
            }
            break;
        case STATUS_POISONED:
            if (sufferPoison(monst)) {
                return;
            }
            break;
        case STATUS_STUCK:
            // Being stuck has no countdown here; it ends when the cell no longer entangles.
            if (!cellHasTerrainFlag(monst->location.x, monst->location.y, TERRAIN_ENTANGLES)) {
                status = 0;
            }
            break;
        case STATUS_DISCORDANT:
            // A follower of the player that fled only because of discord becomes an ally again and
            // drops what it carries. One that is still frightened keeps fleeing.
            if (--status == 0 && monst->state == STATE_FLEEING &&
                !monst->status[STATUS_FRIGHTENED] && monst->leader == &player) {
                monst->state = STATE_ALLY;
                if (monst->carriedItem) {
                    makeMonsterDropItem(monst);
                }
            }
            break;
        case STATUS_IMMUNE_TO_FIRE:
            if (!(behaviors & BEHAVIOR_IMMUNE_TO_FIRE)) {
                status--;
            }
            break;
        case STATUS_FRIGHTENED:
            if (--status == 0) {
                // The leader decides the side it returns to, and the change is reported only once
                // the state is set.
                monst->state = monst->leader == &player ? STATE_ALLY : STATE_HUNTING;
                noteCreatureSideChanged();
            }
            break;
        case STATUS_LIFESPAN:
            if (--status == 0) {
                killCreature(monst, false);
                sayDeath(monst, "%s dissipates into thin air.", &white);
                return;
            }
            break;
        case STATUS_SHIELDED:
            // The shield loses a twentieth of its maximum on each tick: one of 200 loses 10 and is
            // gone after 20 ticks without a blow.
            status = (int16_t)(status - monst->statusMax[STATUS_SHIELDED] / 20);
            if (status <= 0) {
                status = 0;
                monst->statusMax[STATUS_SHIELDED] = 0;
            }
            break;
        case STATUS_INVISIBLE:
            // Natural invisibility does not run down. When the temporary kind ends, the cell is
            // drawn again if it is in view, or the creature would stay missing from the screen.
            if (!(behaviors & BEHAVIOR_INVISIBLE) && --status == 0 &&
                (pmap[monst->location.x][monst->location.y].cellFlags & CELL_SEEN_MASK)) {
                refreshDungeonCell(monst->location.x, monst->location.y);
            }
            break;
        default:
            status--;
            break;
        }
        // The slots are read again from the next one on. A slot raised by a later handler but
        // lying before it waits for the next tick, so no slot acts twice.
        inUse = slotsInUseFrom(monst->status, slot + 1);
    }
    considerSubmerging(monst);
}
