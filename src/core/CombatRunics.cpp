// Runics in combat: what the player's weapon runic does when a blow lands, the force runic's
// flight, and the worn armor's runic answering a blow against the player.
#include <algorithm>
#include <cstdio>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Time.h"
#include "Utilities.h"

namespace {

// The text left for the caller to show after its hit message is cut to this many characters.
constexpr int RUNIC_TEXT_LENGTH = 79;
// Room for a text that holds an item's name and two creatures' names.
constexpr size_t TEXT_CAPACITY = ITEM_NAME_SIZE + 2 * MONSTER_NAME_LENGTH + 80;

// One shared flag is enough: a mask of two flags matches a creature that has either of them.
bool kindHas(const creature *monst, uint32_t behaviorFlags) {
    return (monst->typeData.behaviorFlags & behaviorFlags) != 0;
}

bool isInanimate(const creature *monst) {
    return kindHas(monst, BEHAVIOR_INANIMATE);
}

// The colour a struck defender flashes when the weapon's runic fires; none for the runics that
// show with a flare or not at all.
const color *weaponRunicFlashColor(int16_t runic) {
    switch (runic) {
    case WEAPON_RUNIC_PARALYSIS:
        return &yellow;
    case WEAPON_RUNIC_MULTIPLICITY:
        return &pink;
    case WEAPON_RUNIC_SLOWING:
        return &green;
    case WEAPON_RUNIC_CONFUSION:
        return &confusionGasColor;
    case WEAPON_RUNIC_MERCY:
        return &darkRed;
    case WEAPON_RUNIC_PLENTY:
        return &rainbow;
    default:
        return nullptr;
    }
}

// The chance that the weapon's runic fires on this blow: slaying always against its class,
// nothing against anything else; the others nothing against the inanimate and invulnerable, and
// raised for a sneak attack.
int16_t weaponRunicChance(const creature *defender, const item *weapon, bool sneakAttack) {
    // This test has to come before the inanimate check below. A slaying weapon must still fire on
    // an inanimate member of its class, which is why the death text further down can say
    // "shatters".
    if (weapon->auxValue == WEAPON_RUNIC_SLAYING) {
        return monsterIsInClass(defender, (int16_t)weapon->runicClass) ? 100 : 0;
    }
    if (kindHas(defender, BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE)) {
        return 0;
    }
    const int16_t chance = runicWeaponChance(weapon, false, 0);
    return sneakAttack ? sneakAttackRunicChance(chance) : chance;
}

// A status that the runic raises to at least its duration, in its slot and the slot's maximum.
void raiseStatus(creature *monst, int16_t slot, int duration) {
    // A longer status already running is kept, and the maximum is reset to match what is left.
    // With 10 turns remaining and a duration of 5, both slots become 10; with a duration of 15,
    // both become 15.
    const int16_t value = (int16_t)std::max<int>(monst->status[slot], duration);
    monst->status[slot] = value;
    monst->statusMax[slot] = value;
}

// The combat text about the defender, in the colour of what befell it, when the player sees it
// with the eyes; true when it was shown.
bool describeIfDirectlySeen(const creature *defender, const char *format, const char *name) {
    // The format must hold exactly one %s, which receives the name. The false return matters to
    // the caller, which may learn the runic from the sight alone.
    if (!canDirectlySeeMonster(defender)) {
        return false;
    }
    char text[TEXT_CAPACITY];
    snprintf(text, sizeof(text), format, name);
    combatMessage(text, messageColorFromVictim(defender));
    return true;
}

// The name of a spectral image of the weapon: after the weapon when its name is short, else
// after the kind of the weapon in hand.
void spectralWeaponName(char *out, size_t capacity, const char *weaponName) {
    // The length is counted without escapes, so colour codes do not push a short name over the
    // limit. "spectral " is nine characters, so the ten extra bytes in the buffer cover the prefix
    // and the terminator for any name that fits ITEM_NAME_SIZE.
    if (strLenWithoutEscapes(weaponName) <= 8) {
        char name[ITEM_NAME_SIZE + 10];
        snprintf(name, sizeof(name), "spectral %s", weaponName);
        copyText(out, name, capacity);
        return;
    }
    // The fallback looks at the weapon in hand rather than at the name passed in. With nothing
    // wielded, or a kind not listed here, the plain "spectral weapon" stands.
    const item *wielded = tavrin.equippedWeapon;
    const int16_t kind = wielded ? wielded->kind : -1;
    const char *name = "spectral weapon";
    if (kind == WEAPON_BROADSWORD) {
        name = "spectral sword";
    } else if (kind == WEAPON_WAR_HAMMER) {
        name = "spectral hammer";
    } else if (kind == WEAPON_WAR_PIKE) {
        name = "spectral pike";
    } else if (kind == WEAPON_WAR_AXE) {
        name = "spectral axe";
    }
    copyText(out, name, capacity);
}

// One spectral image of the weapon beside the defender; false when it had nowhere to stand and
// was not made.
bool summonWeaponImage(const creature *defender, const item *weapon, const char *weaponName,
                       fixedPoint enchant) {
    creature *image = generateMonster(MONSTER_SPECTRAL_IMAGE, true, false);
    if (!placeBoundAlly(image, defender->location, 0)) {
        return false;
    }
    image->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
    // The image fights in the weapon's manner, so each special attack flag of the weapon is
    // carried over to an ability or to the attack time. Doubling comes before halving, so a weapon
    // with both flags ends at the starting time exactly, with no loss from integer division.
    if (weapon->flags & ITEM_HEAVY_BLOW) {
        image->typeData.attackTicks = (int16_t)(image->typeData.attackTicks * 2);
        image->typeData.abilityFlags |= ABILITY_HIT_KNOCKS_BACK;
    }
    if (weapon->flags & ITEM_QUICK_ATTACKS) {
        image->typeData.attackTicks = (int16_t)(image->typeData.attackTicks / 2);
    }
    if (weapon->flags & ITEM_HITS_BEHIND) {
        image->typeData.abilityFlags |= ABILITY_HITS_TWO_IN_LINE;
    }
    if (weapon->flags & ITEM_HITS_ALL_ADJACENT) {
        image->typeData.abilityFlags |= ABILITY_HITS_ALL_ADJACENT;
    }
    if (weapon->flags & ITEM_REACH) {
        image->typeData.abilityFlags |= ABILITY_WHIP;
    }
    noteCreatureKindChanged();
    // The countdown is written first and reported straight after; the armor's images below keep
    // the same pairing. Keep the two lines together when changing the delay.
    image->ticksToNextTurn = 100;
    noteCountdownSet(image);
    // Multiplying before dividing keeps the fraction of the enchantment: 2.5 adds 12 to the
    // player's accuracy, where dividing first would add only 10. Damage is copied from the player
    // as it stands, without the enchantment.
    image->typeData.accuracy = (int16_t)(player.typeData.accuracy + 5 * enchant / FIXED_ONE);
    image->typeData.damage = player.typeData.damage;
    // The lifespan and its maximum start equal, so the image begins with its full time. The length
    // depends on the enchantment alone.
    image->status[STATUS_LIFESPAN] = (int16_t)weaponImageDuration(enchant);
    image->statusMax[STATUS_LIFESPAN] = image->status[STATUS_LIFESPAN];
    spectralWeaponName(image->typeData.name, sizeof(image->typeData.name), weaponName);
    pmap[image->location.x][image->location.y].cellFlags |= CELL_HAS_MONSTER;
    fadeInMonster(image);
    return true;
}

// The images appear and are announced; with no room for any, nothing is said.
void weaponMultiplicity(const creature *defender, const item *weapon, const char *weaponName,
                        fixedPoint enchant) {
    const int count = weaponImageCount(enchant);
    char text[TEXT_CAPACITY];
    // The endings follow the count: one gives "a spectral duplicate appears", three give "spectral
    // duplicates appear".
    snprintf(text, sizeof(text),
             "Your %s emits a flash of light, and %sspectral duplicate%s appear%s!", weaponName,
             count == 1 ? "a " : "", count == 1 ? "" : "s", count == 1 ? "s" : "");
    int made = 0;
    for (int i = 0; i < count; i++) {
        made += summonWeaponImage(defender, weapon, weaponName, enchant) ? 1 : 0;
    }
    // Vision is renewed after the last image is placed and before the message, so the announcement
    // comes with the images already taken into account.
    updateVision(true);
    if (made > 0) {
        message(text, 0);
    }
}

// The armor's spectral images of the attacker: short-lived allies of one hit point.
void armorMultiplicity(creature *attacker, fixedPoint enchant) {
    const int count = armorImageCount(enchant);
    for (int i = 0; i < count; i++) {
        // The clone starts out as a copy of the attacker, so the lines that follow remove what
        // must not carry over and turn it to the player's side. Values not overwritten here, such
        // as its accuracy and damage, stay as the clone got them.
        creature *image = cloneMonster(attacker, false, true);
        image->typeData.behaviorFlags |= BEHAVIOR_ANIMATED_BY_MAGIC;
        noteCreatureKindChanged();
        // The seizing marks describe a hold between the attacker and its victim, in which the
        // image has no part. They are cleared before the ally marks are added.
        image->bookkeepingFlags &= ~(MARK_SEIZED | MARK_SEIZING | MARK_JUST_SPAWNED);
        image->bookkeepingFlags |=
            MARK_DOES_NOT_FOLLOW | MARK_BOUND_TO_LEADER | MARK_FOLLOWER | MARK_TELEPATHIC_BOND;
        // Without this, a short-lived image could summon helpers or set off the attacker's death
        // feature when it expires.
        image->typeData.abilityFlags &= ~(ABILITY_SUMMONS | ABILITY_FEATURE_ON_DEATH);
        image->leader = &player;
        image->state = STATE_ALLY;
        image->status[STATUS_DISCORDANT] = 0;
        image->ticksToNextTurn = 100;
        noteCountdownSet(image);
        // The image takes the same id as the weapon's images, so a check on the id alone cannot
        // tell the two sorts apart.
        image->typeData.id = MONSTER_SPECTRAL_IMAGE;
        // The clone of a carried creature is on no list and on no cell: it is simply freed.
        if (image->carriedCreature != nullptr) {
            freeCreature(image->carriedCreature);
            // The pointer is cleared at once so that nothing can reach the freed creature through
            // the image.
            image->carriedCreature = nullptr;
        }
        image->typeData.light = SPECTRAL_IMAGE_LIGHT;
        image->typeData.glyphColor = &spectralImageColor;
        image->status[STATUS_LIFESPAN] = 3;
        image->statusMax[STATUS_LIFESPAN] = 3;
        image->health = 1;
        image->typeData.maxHealth = 1;
        image->typeData.defense = 0;
        char name[sizeof(image->typeData.name) + 10];
        // The length is read from the attacker's own name, without escapes. "goblin" has six
        // letters and gives "spectral goblin"; anything longer becomes "spectral clone".
        if (strLenWithoutEscapes(attacker->typeData.name) <= 6) {
            snprintf(name, sizeof(name), "spectral %s", attacker->typeData.name);
        } else {
            copyText(name, "spectral clone", sizeof(name));
        }
        copyText(image->typeData.name, name, sizeof(image->typeData.name));
        fadeInMonster(image);
    }
}

} // namespace

// The chance is doubled while it is low, and above about a third it is moved halfway to 100
// instead: 20 becomes 40, 50 becomes 75, 90 becomes 95. A chance below 100 therefore never becomes
// certain. Values of 100 or more return early, because the halfway rule would lower anything above
// 100.
int16_t sneakAttackRunicChance(int16_t chance) {
    if (chance >= 100) {
        return chance;
    }
    return (int16_t)std::min(chance * 2, (chance + 100) / 2);
}

// The runic passes through a fixed order: the chance is rolled, the flash is shown, the names are
// fetched, the effect is applied, and only then is the weapon identified. The names are taken
// before the effect because several cases kill or move the defender and still need them for their
// text.
void magicWeaponHit(creature *defender, item *theItem, bool sneakAttack) {
    const int16_t runic = theItem->auxValue;
    // Speed acts on the player and multiplicity needs only the defender's location, so those two
    // may still fire on a blow that killed. The others need a living target.
    if ((defender->bookkeepingFlags & MARK_DYING) && runic != WEAPON_RUNIC_SPEED &&
        runic != WEAPON_RUNIC_MULTIPLICITY) {
        return;
    }
    const fixedPoint enchant = netEnchant(theItem);
    const int16_t chance = weaponRunicChance(defender, theItem, sneakAttack);
    // A chance below 1 ends here before the roll, so a runic that cannot fire uses up no random
    // number.
    if (chance < 1 || !rand_percent(chance)) {
        return;
    }

    // A submerged defender gives no flare or flash. The flag is kept in a local because it also
    // decides, further down, whether the runic is learned without other evidence.
    const bool submerged = defender->bookkeepingFlags & MARK_SUBMERGED;
    if (!submerged) {
        if (runic == WEAPON_RUNIC_SPEED) {
            createFlare(player.location.x, player.location.y, ENCHANTMENT_FLASH_LIGHT);
        } else if (runic == WEAPON_RUNIC_QUIETUS) {
            createFlare(defender->location.x, defender->location.y, QUIETUS_FLASH_LIGHT);
        } else if (runic == WEAPON_RUNIC_SLAYING) {
            createFlare(defender->location.x, defender->location.y, SLAYING_FLASH_LIGHT);
        } else if (const color *flash = weaponRunicFlashColor(runic)) {
            flashMonster(defender, flash, 100);
        }
    }
    tavrin.disturbed = true;
    char defenderName[MONSTER_NAME_LENGTH];
    char weaponName[ITEM_NAME_SIZE];
    monsterName(defenderName, defender, true);
    itemName(theItem, weaponName, false, false, nullptr);

    // Seen above the surface, the runic is always known; below it, only what shows.
    bool identifies = !submerged;
    switch (runic) {
    case WEAPON_RUNIC_SPEED:
        // A countdown of -1 means the free turn has already been granted, so a second firing in
        // the same turn adds nothing and prints nothing.
        if (player.ticksToNextTurn != -1) {
            char text[TEXT_CAPACITY];
            snprintf(text, sizeof(text), "your %s trembles and time freezes for a moment",
                     weaponName);
            combatMessage(text, nullptr);
            player.ticksToNextTurn = -1;
            identifies = true;
        }
        break;
    case WEAPON_RUNIC_QUIETUS:
    case WEAPON_RUNIC_SLAYING: {
        // Quietus has a chance of 0 against the inanimate, so an inanimate defender can get here
        // only through slaying.
        inflictLethalDamage(&player, defender);
        char text[TEXT_CAPACITY];
        snprintf(text, sizeof(text), "%s suddenly %s", defenderName,
                 isInanimate(defender) ? "shatters" : "dies");
        combatMessage(text, messageColorFromVictim(defender));
        identifies = true;
        break;
    }
    case WEAPON_RUNIC_PARALYSIS:
        raiseStatus(defender, STATUS_PARALYZED, weaponParalysisDuration(enchant));
        // The |= operator evaluates its right side even when the runic is already known. Replacing
        // it with a short-circuiting || would drop the text for every defender above the surface.
        identifies |= describeIfDirectlySeen(defender, "%s is frozen in place", defenderName);
        break;
    case WEAPON_RUNIC_SLOWING:
        slow(defender, (int16_t)weaponSlowDuration(enchant));
        identifies |= describeIfDirectlySeen(defender, "%s slows down", defenderName);
        break;
    case WEAPON_RUNIC_CONFUSION:
        raiseStatus(defender, STATUS_CONFUSED, weaponConfusionDuration(enchant));
        identifies |= describeIfDirectlySeen(defender, "%s looks very confused", defenderName);
        break;
    case WEAPON_RUNIC_FORCE:
        // Plain assignment, unlike the cases around it: what the player saw of the throw replaces
        // the surface rule. A throw that went unseen leaves the runic unknown even above the
        // surface.
        identifies = forceWeaponHit(defender, theItem);
        break;
    case WEAPON_RUNIC_MERCY:
        heal(defender, 50, false);
        identifies |= canSeeMonster(defender);
        break;
    case WEAPON_RUNIC_PLENTY: {
        // Cloning can fail and return null. Nothing extra has then appeared, so the runic stays
        // unknown whatever the surface rule said.
        creature *clone = cloneMonster(defender, true, true);
        if (clone != nullptr) {
            flashMonster(clone, &rainbow, 100);
            identifies |= canSeeMonster(clone);
        } else {
            identifies = false;
        }
        break;
    }
    case WEAPON_RUNIC_MULTIPLICITY:
        weaponMultiplicity(defender, theItem, weaponName, enchant);
        identifies = true;
        break;
    default:
        break;
    }
    if (identifies) {
        autoIdentify(theItem);
    }
}

// The defender is thrown by a blinking bolt, and the distance it really covered is measured
// afterwards. If it fell short of the full distance, it hit something, and both it and a creature
// in the way may be hurt. The result tells whether the player saw any of this, and the caller
// identifies the weapon by it.
bool forceWeaponHit(creature *defender, item *theItem) {
    char defenderName[MONSTER_NAME_LENGTH];
    monsterName(defenderName, defender, true);
    const position oldLoc = defender->location;
    // Each axis is reduced to -1, 0 or 1, pointing away from the player. With the player at (5,5)
    // and the defender at (6,4), the step is (1,-1) and the target cell (7,3). A defender two
    // cells off at (7,5) gives (1,0).
    const position step = {(int16_t)std::clamp(oldLoc.x - player.location.x, -1, 1),
                           (int16_t)std::clamp(oldLoc.y - player.location.y, -1, 1)};
    const position newLoc = {(int16_t)(oldLoc.x + step.x), (int16_t)(oldLoc.y + step.y)};

    bool seen = false;
    // The launch is announced only when the cell behind is free, since otherwise the defender
    // would not leave its place. The map check must stay ahead of the terrain and cell lookups,
    // which index by these coordinates.
    if (canDirectlySeeMonster(defender) && coordinatesAreInMap(newLoc.x, newLoc.y) &&
        !cellHasTerrainFlag(newLoc.x, newLoc.y, TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION) &&
        !(pmap[newLoc.x][newLoc.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
        char text[TEXT_CAPACITY];
        snprintf(text, sizeof(text), "you launch %s backward with the force of your blow",
                 defenderName);
        combatMessage(text, messageColorFromVictim(defender));
        seen = true;
    }

    const fixedPoint enchant = netEnchant(theItem);
    // The catalog row is copied, so the level set here affects this one throw and not other uses
    // of the bolt. The division drops the fraction, and the clamp lifts a zero or negative
    // enchantment to level 1.
    bolt blink = boltCatalog[BOLT_ROW_BLINKING];
    blink.effectLevel = (int16_t)std::clamp<int64_t>(enchant / FIXED_ONE, 1, 50);
    zap(oldLoc, newLoc, &blink, false);

    // The defender's location is read again after the bolt. For a full distance of 4, a flight of
    // 2 means an impact, while 4 means it flew freely. A flight of 0 means it never left its cell,
    // and no impact is counted.
    const int16_t moved =
        distanceBetween(oldLoc.x, oldLoc.y, defender->location.x, defender->location.y);
    if ((defender->bookkeepingFlags & MARK_DYING) || moved == 0 ||
        moved >= weaponForceDistance(enchant)) {
        return seen;
    }

    // Stopped short: what it struck lies one more step along its course.
    const int16_t ox = (int16_t)(defender->location.x + step.x);
    const int16_t oy = (int16_t)(defender->location.y + step.y);
    creature *other = nullptr;
    char obstacleName[MONSTER_NAME_LENGTH];
    if (pmap[ox][oy].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
        other = monsterAtLoc(ox, oy);
    }
    // A creature in the way is named first; if none is found there, the description of the terrain
    // takes its place in the text.
    if (other != nullptr) {
        monsterName(obstacleName, other, true);
    } else {
        const int8_t layer = highestPriorityLayer(ox, oy, true);
        copyText(obstacleName, tileCatalog[pmap[ox][oy].terrainLayers[layer]].description,
                 sizeof(obstacleName));
    }

    // Each cell flown is worth one point of damage, so a defender stopped after 3 cells takes 3,
    // and so does a creature it hits.
    const int16_t forceDamage = moved;
    const bool defenderHurts =
        !kindHas(defender, BEHAVIOR_IMMUNE_TO_WEAPONS | BEHAVIOR_INVULNERABLE);
    bool deathWitnessed = false;
    char text[TEXT_CAPACITY];
    // A true result from the damage call means the creature died. A defender that weapons cannot
    // hurt skips the damage through the short circuit and falls to the "slams against" text.
    if (defenderHurts && inflictDamageCore(nullptr, defender, forceDamage, &white, false)) {
        if (canDirectlySeeMonster(defender)) {
            snprintf(text, sizeof(text), "%s %s on impact with %s", defenderName,
                     isInanimate(defender) ? "is destroyed" : "dies", obstacleName);
            combatMessage(text, messageColorFromVictim(defender));
            seen = true;
            deathWitnessed = true;
        }
    } else if (canDirectlySeeMonster(defender)) {
        snprintf(text, sizeof(text), "%s slams against %s", defenderName, obstacleName);
        combatMessage(text, messageColorFromVictim(defender));
        seen = true;
    }
    // The impact damage was dealt with no attacker given, so this call is what ties the blow to
    // the player. It runs whether or not the defender survived.
    moralAttack(&player, defender);

    if (other != nullptr && defenderHurts) {
        // Sight is tested last, so the damage is dealt even when the player cannot see the
        // creature; only the text depends on seeing it. "also" is added only when the defender's
        // own death was shown just before.
        if (!kindHas(other, BEHAVIOR_INVULNERABLE) &&
            inflictDamageCore(nullptr, other, forceDamage, &white, false) &&
            canDirectlySeeMonster(other)) {
            snprintf(text, sizeof(text), "%s %s%s when %s slams into $HIMHER", obstacleName,
                     deathWitnessed ? "also " : "", isInanimate(other) ? "is destroyed" : "dies",
                     defenderName);
            resolvePronounEscapes(text, other);
            combatMessage(text, messageColorFromVictim(other));
            seen = true;
        }
        // An ally struck by the flying body takes the damage, but the player is not treated as
        // having attacked it.
        if (other->state != STATE_ALLY) {
            moralAttack(&player, other);
        }
    }
    return seen;
}

// The damage is both input and output: cases lower, raise or zero it, and the caller goes on with
// what is left. The message buffer must hold RUNIC_TEXT_LENGTH + 1 characters. It is emptied
// first, so an early return leaves an empty text.
void applyArmorRunicEffect(char *message, creature *attacker, int16_t *damage, bool melee) {
    message[0] = '\0';
    item *armor = tavrin.equippedArmor;
    if (armor == nullptr || !(armor->flags & ITEM_RUNIC)) {
        return;
    }
    // This is read before any effect, and the armor is identified only at the very end, so the
    // cases choose their text by what the player knew before the blow.
    const bool known = armor->flags & ITEM_RUNIC_KNOWN;
    const fixedPoint enchant = netEnchant(armor);
    char armorName[ITEM_NAME_SIZE];
    char attackerName[MONSTER_NAME_LENGTH];
    itemName(armor, armorName, false, false, nullptr);
    monsterName(attackerName, attacker, true);
    char text[TEXT_CAPACITY] = "";
    bool identifies = false;
    const bool attackerMortal = !kindHas(attacker, BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE);

    switch (armor->auxValue) {
    case ARMOR_RUNIC_MULTIPLICITY:
        // The roll comes last, so ranged blows and attackers that cannot be imaged use up no
        // random number.
        if (melee && attackerMortal && rand_percent(33)) {
            armorMultiplicity(attacker, enchant);
            updateVision(true);
            snprintf(text, sizeof(text), "Your %s flashes, and spectral images of %s appear!",
                     armorName, attackerName);
            identifies = true;
        }
        break;
    case ARMOR_RUNIC_MUTUALITY: {
        if (*damage <= 0) {
            break;
        }
        // The sharers are gathered before anyone is hurt, so a death during the sharing cannot
        // change who counts. There is one slot for each direction, so the array cannot overflow.
        // The attacker is left out.
        creature *sharers[DIRECTION_COUNT] = {};
        int16_t count = 0;
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int x = player.location.x + nbDirs[dir][0];
            const int y = player.location.y + nbDirs[dir][1];
            if (!coordinatesAreInMap(x, y) || !(pmap[x][y].cellFlags & CELL_HAS_MONSTER)) {
                continue;
            }
            creature *monst = monsterAtLoc(x, y);
            if (monst != nullptr && monst != attacker && monstersAreEnemies(&player, monst) &&
                !kindHas(monst, BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_WEAPONS) &&
                !(monst->bookkeepingFlags & MARK_DYING)) {
                sharers[count++] = monst;
            }
        }
        if (count == 0) {
            break;
        }
        // The damage is split among the sharers and the player, rounded up. A blow of 10 with two
        // sharers gives (10 + 2) / 3 = 4 to each of the three, so the total can exceed the blow.
        // With damage and count both at least 1, the share is at least 1.
        const int16_t share = (int16_t)((*damage + count) / (count + 1));
        for (int16_t i = 0; i < count; i++) {
            creature *monst = sharers[i];
            // The state is tested again because harm to an earlier sharer may have changed a later
            // one since the list was made.
            if ((monst->bookkeepingFlags & MARK_DYING) || share == 0 ||
                kindHas(monst, BEHAVIOR_INVULNERABLE)) {
                continue;
            }
            if (inflictDamageCore(&player, monst, share, &blue, true) && canSeeMonster(monst)) {
                char name[MONSTER_NAME_LENGTH];
                char deathText[TEXT_CAPACITY];
                monsterName(name, monst, true);
                snprintf(deathText, sizeof(deathText), "%s %s", name,
                         isInanimate(monst) ? "is destroyed" : "dies");
                combatMessage(deathText, messageColorFromVictim(monst));
            }
        }
        if (!known) {
            char others[MONSTER_NAME_LENGTH];
            if (count == 1) {
                monsterName(others, sharers[0], true);
            } else {
                copyText(others, "the other adjacent enemies", sizeof(others));
            }
            snprintf(text, sizeof(text), "Your %s pulses, and the damage is shared with %s!",
                     armorName, others);
        }
        *damage = share;
        identifies = true;
        break;
    }
    case ARMOR_RUNIC_ABSORPTION: {
        const int16_t absorbed = (int16_t)rand_range(1, armorAbsorptionMax(enchant));
        // A partial absorption is silent and teaches nothing: a blow of 7 with a roll of 3 goes on
        // as 4. Only a roll that takes the whole blow, here 7 or more, reveals the runic.
        if (*damage - absorbed > 0) {
            *damage = (int16_t)(*damage - absorbed);
            break;
        }
        *damage = 0;
        if (!known) {
            snprintf(text, sizeof(text), "your %s pulses and absorbs the blow!", armorName);
        }
        identifies = true;
        break;
    }
    case ARMOR_RUNIC_REPRISAL: {
        if (!melee || !attackerMortal) {
            break;
        }
        const int percent = armorReprisalPercent(enchant);
        const int product = *damage * percent;
        // The attacker takes a percentage of the blow, rounded down but at least 1: 12 damage at
        // 30 percent gives 3, and 3 at 20 percent gives 1. The player's own damage is not reduced.
        const int16_t hurt = (int16_t)(product < 100 ? 1 : product / 100);
        // A kill is reported even when the runic is known, while the shudder is told only until
        // then. An attacker the player cannot see is still hurt, but gives no text and no
        // identification.
        if (inflictDamageCore(&player, attacker, hurt, &blue, true)) {
            if (canSeeMonster(attacker)) {
                snprintf(text, sizeof(text), "your %s pulses and %s drops dead!", armorName,
                         attackerName);
                identifies = true;
            }
        } else if (!known && canSeeMonster(attacker)) {
            snprintf(text, sizeof(text), "your %s pulses and %s shudders in pain!", armorName,
                     attackerName);
            identifies = true;
        }
        break;
    }
    case ARMOR_RUNIC_IMMUNITY:
        if (monsterIsInClass(attacker, (int16_t)armor->runicClass)) {
            *damage = 0;
            identifies = true;
        }
        break;
    case ARMOR_RUNIC_BURDEN:
        if (rand_percent(10)) {
            // The raise stays on the armor and adds up over repeated firings. It must precede the
            // equipItem call, so that the armor is equipped again with its new requirement.
            armor->requiredStrength++;
            snprintf(text, sizeof(text), "your %s suddenly feels heavier!", armorName);
            equipItem(armor, true, nullptr);
            identifies = true;
        }
        break;
    case ARMOR_RUNIC_VULNERABILITY:
        *damage = (int16_t)(*damage * 2);
        if (!known) {
            snprintf(text, sizeof(text), "your %s pulses and you are wracked with pain!",
                     armorName);
        }
        identifies = true;
        break;
    case ARMOR_RUNIC_IMMOLATION:
        if (rand_percent(10)) {
            // This text is shown at once, ahead of the flames, instead of being left to the
            // caller. The leading :: is needed because the parameter named message hides the
            // function. The player must acknowledge it only while the runic is unknown.
            snprintf(text, sizeof(text), "flames suddenly explode out of your %s!", armorName);
            ::message(text, known ? 0u : (uint32_t)MSG_ACKNOWLEDGE);
            // Emptied so that the caller does not show the same text a second time.
            text[0] = '\0';
            spawnDungeonFeature(player.location.x, player.location.y,
                                &dungeonFeatureCatalog[DF_IMMOLATION_BURST], true, false);
            identifies = true;
        }
        break;
    default: // reflection, respiration and dampening act elsewhere
        break;
    }
    // Cases that set no text copy an empty string here, so the caller can tell that there is
    // nothing to add.
    copyText(message, text, RUNIC_TEXT_LENGTH + 1);
    if (identifies && !known) {
        autoIdentify(armor);
    }
}
