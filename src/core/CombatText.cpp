// The examine text of a creature: what it is, how likely it is to hurt the player and how
// badly, how the player's blows and staffs would fare against it, and its traits.
#include <cstdio>
#include <cstring>

#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Monsters.h"
#include "PowerTables.h"

namespace {

// Three flag tables, the bolt slots and at most one trait each for attack speed, movement speed
// and regeneration. describeTraits fills its array without a bounds check, so a new source of
// traits must raise this limit too.
constexpr int TRAIT_LIMIT = 3 * FLAG_DESCRIPTION_COUNT + MONSTER_BOLT_SLOTS + 3;

// The description being written: every piece is appended without overrunning the buffer or
// cutting a colour escape in two.
class detailsText {
public:
    // The buffer belongs to the caller and must hold DESCRIPTION_LENGTH bytes, the limit used by
    // the methods below. Whatever it held before is dropped.
    explicit detailsText(char *buffer) : text(buffer) { text[0] = '\0'; }

    void add(const char *piece) {
        appendTextWithoutSplittingEscapes(text, piece, DESCRIPTION_LENGTH);
    }

    // A piece written by a format, its first letter capitalised.
    template <typename... arguments>
    void addCapitalized(const char *format, arguments... values) {
        // snprintf cuts a piece that is too long. Only the first byte goes through upperCase, so a
        // format that opens with spaces must be given a name that is already capitalised.
        char piece[DESCRIPTION_LENGTH];
        snprintf(piece, sizeof(piece), format, values...);
        piece[0] = upperCase(piece[0]);
        add(piece);
    }

    void color(const ::color *theColor) {
        const int position = (int)strlen(text);
        // An escape is written whole or not at all. Near the end of the buffer the colour change
        // is dropped and the text goes on in the colour before it.
        if (position + COLOR_ESCAPE_LENGTH < DESCRIPTION_LENGTH) {
            encodeMessageColor(text, position, theColor);
        }
    }

private:
    char *text;
};

// The cast comes first so that the product is formed in fixedPoint. The fraction is cut off: 7 at
// one and a half times FIXED_ONE gives 10.
int32_t scaled(int32_t value, fixedPoint multiplier) {
    return (int32_t)((fixedPoint)value * multiplier / FIXED_ONE);
}

// Asked twice for one description: monsterDetails leaves out the flavour text when this holds, and
// describeThreat puts its own line in that place.
bool onDryLand(const creature *monst) {
    return (monst->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) &&
           !cellHasTMFlag(monst->location.x, monst->location.y, MECH_ALLOWS_SUBMERGING);
}

// Accepts null for an empty slot. Both flags are required, so a runic the player has not
// discovered yet never shows in the text.
bool hasKnownRunic(const item *theItem, int16_t runic) {
    return theItem && (theItem->flags & ITEM_RUNIC) && (theItem->flags & ITEM_RUNIC_KNOWN) &&
           theItem->auxValue == runic;
}

// Its chance to hit the player; unidentified armor counts as the middle of its kind's range.
int16_t chanceToHitPlayer(const creature *monst) {
    const item *armor = tavrin.equippedArmor;
    if (!armor || (armor->flags & ITEM_IDENTIFIED)) {
        return hitProbability(monst, &player);
    }
    // hitProbability is handed the player itself, so the assumed defense is put there for one call
    // and the real one restored straight after. A return between the two would leave the player
    // with the wrong defense.
    const int16_t actualDefense = player.typeData.defense;
    const clumpedRange &range = armorTable[armor->kind].range;
    // The enchantment is left out, and each point of strength modifier counts for 10. A range of
    // 30 to 50 with a modifier of -2 gives 40 - 20 = 20.
    player.typeData.defense = (int16_t)((range.low + range.high) / 2 +
                                        (int32_t)(10 * strengthModifier(armor) / FIXED_ONE));
    const int16_t chance = hitProbability(monst, &player);
    player.typeData.defense = actualDefense;
    return chance;
}

// The player's chance to hit it; an unidentified weapon counts as unenchanted.
int16_t chanceToBeHit(const creature *monst) {
    item *weapon = tavrin.equippedWeapon;
    if (!weapon || (weapon->flags & ITEM_IDENTIFIED)) {
        return hitProbability(&player, monst);
    }
    // The same borrowing as with the armor: the weapon's real enchantment must be back in place
    // before returning.
    const int16_t actualEnchantment = weapon->enchantment;
    weapon->enchantment = 0;
    const int16_t chance = hitProbability(&player, monst);
    weapon->enchantment = actualEnchantment;
    return chance;
}

// How the creature threatens the player (the chance to hit already reckoned).
void describeThreat(detailsText &out, const creature *monst, const char *name, const char *Name,
                    int16_t chance) {
    const item *armor = tavrin.equippedArmor;
    const fixedPoint adjustment = monsterDamageAdjustmentAmount(monst);
    const clumpedRange &damage = monst->typeData.damage;
    // The cases run from the most particular to the ordinary, and each returns once its line is
    // written. This line brings its own indent because the flavour text that would have supplied
    // it was skipped.
    if (onDryLand(monst)) {
        out.addCapitalized("     %s writhes helplessly on dry land.\n     ", Name);
        return;
    }
    if (hasKnownRunic(armor, ARMOR_RUNIC_IMMUNITY) &&
        monsterIsInClass(monst, (int16_t)armor->runicClass)) {
        char armorName[ITEM_NAME_SIZE];
        itemName(armor, armorName, false, false, nullptr);
        out.addCapitalized("Your %s renders you immune to %s.\n     ", armorName, name);
        return;
    }
    const int32_t worst = scaled(damage.high, adjustment);
    // Below FIXED_ONE the greatest damage rounds down to 0. Leaving here means worst is at least 1
    // in the division further down.
    if ((fixedPoint)damage.high * adjustment < FIXED_ONE) {
        out.addCapitalized("%s deals no direct damage.\n     ", Name);
        return;
    }
    out.color(&badMessageColor);
    // Held to at least 1 because it divides the percentage below.
    const int32_t health = player.health > 0 ? player.health : 1;
    if (monst->typeData.abilityFlags & ABILITY_HIT_POISONS) {
        const int32_t typical = scaled((damage.low + damage.high) / 2, adjustment);
        const int32_t poisoned = player.status[STATUS_POISONED];
        const int32_t perTurn = player.poisonPerTurn;
        int32_t hits = 0;
        // Each hit adds worst turns of poison and one more point per turn, so the total is turns
        // times rate. With 40 health, no poison yet and worst 5, the totals are 5, 20 and 45,
        // giving 3 hits. The cap of 10000 bounds the loop.
        while (hits < 10000 && (poisoned + hits * worst) * (perTurn + hits) < player.health) {
            hits++;
        }
        // When the poison already at work is enough to use up the player's health, a count of
        // further hits would mean nothing, so that clause is left out.
        if (player.health <= perTurn * poisoned || hits == 0) {
            out.addCapitalized("%s has a %i%% chance to poison you and typically poisons for %i "
                               "turns.\n     ",
                               Name, (int)chance, (int)typical);
        } else {
            out.addCapitalized("%s has a %i%% chance to poison you, typically poisons for %i "
                               "turns, and at worst, could fatally poison you in %i hit%s.\n     ",
                               Name, (int)chance, (int)typical, (int)hits, hits > 1 ? "s" : "");
        }
        return;
    }
    // Division rounded up: 40 health against a worst blow of 15 gives 54 / 15 = 3, since two blows
    // take only 30.
    const int32_t hits = (health + worst - 1) / worst > 1 ? (health + worst - 1) / worst : 1;
    // Multiplying by 100 before dividing keeps the small fractions. Damage 3 to 6 averages 4 in
    // whole numbers; unadjusted, against 40 health, that is 10%.
    const int32_t typical = (int32_t)((fixedPoint)((damage.low + damage.high) / 2) * adjustment *
                                      100 / FIXED_ONE / health);
    out.addCapitalized("%s has a %i%% chance to hit you, typically hits for %i%% of your current "
                       "health, and at worst, could defeat you in %i hit%s.\n     ",
                       Name, (int)chance, (int)typical, (int)hits, hits > 1 ? "s" : "");
}

// How the player's blows would fare against it.
void describePlayerBlows(detailsText &out, const creature *monst, const char *name,
                         const char *Name) {
    const item *weapon = tavrin.equippedWeapon;
    int32_t low = player.typeData.damage.low;
    int32_t high = player.typeData.damage.high;
    int32_t average = (low + high) / 2;
    // For an unidentified weapon the player's own damage figures are set aside for the weapon's
    // range, adjusted for strength alone, in line with chanceToBeHit counting it as unenchanted.
    if (weapon && !(weapon->flags & ITEM_IDENTIFIED)) {
        const fixedPoint strength = damageFraction(strengthModifier(weapon));
        low = scaled(weapon->damage.low, strength);
        high = scaled(weapon->damage.high, strength);
        // Keeps a weak unidentified weapon out of the "no direct damage" case below.
        if (high < 1) {
            high = 1;
        }
        average = (low + high) / 2 > 1 ? (low + high) / 2 : 1;
    }
    char weaponName[ITEM_NAME_SIZE] = "";
    if (weapon) {
        itemName(weapon, weaponName, false, false, nullptr);
    }
    // This case must stay ahead of the last one, which divides by high.
    if (high == 0) {
        out.color(&white);
        out.addCapitalized("You deal no direct damage.");
    } else if (hasKnownRunic(weapon, WEAPON_RUNIC_SLAYING) &&
               monsterIsInClass(monst, (int16_t)weapon->runicClass)) {
        // A known slaying runic of the right class is tested before immunity, so its line is the
        // one shown even for a creature that weapons cannot hurt.
        out.color(&goodMessageColor);
        out.addCapitalized("Your %s will slay %s in one stroke.", weaponName, name);
    } else if (monst->typeData.behaviorFlags &
               (BEHAVIOR_INVULNERABLE | BEHAVIOR_IMMUNE_TO_WEAPONS)) {
        out.color(&white);
        out.addCapitalized("%s is immune to your attacks.", Name);
    } else if (monst->bookkeepingFlags & MARK_CAPTIVE) {
        out.color(&goodMessageColor);
        out.addCapitalized("%s is being held captive.", Name);
    } else {
        const int32_t health = monst->health > 0 ? monst->health : 1;
        // Rounded up as in describeThreat: 18 health against a best blow of 7 gives 24 / 7 = 3.
        const int32_t hits = (health + high - 1) / high > 1 ? (health + high - 1) / high : 1;
        out.color(&goodMessageColor);
        // The $ pronouns stay in the text here; monsterDetails resolves them in its last step. The
        // percentage is not capped, so an average of 30 against 18 health reads 166%.
        out.addCapitalized("You have a %i%% chance to hit %s, typically hit for %i%% of $HISHER "
                           "current health, and at best, could defeat $HIMHER in %i hit%s.",
                           (int)chanceToBeHit(monst), name, (int)(average * 100 / health),
                           (int)hits, hits > 1 ? "s" : "");
    }
}

// "Name attacks quickly, moves slowly and flies. ", or nothing when it has no traits.
void describeTraits(detailsText &out, const creature *monst, const char *Name) {
    // Holds pointers into literals and the catalogues, with nothing copied.
    const char *traits[TRAIT_LIMIT];
    int count = 0;
    // 100 ticks is the neutral pace: exactly 100 adds no trait, here or for movement.
    if (monst->attackTicks < 100) {
        traits[count++] = "attacks quickly";
    } else if (monst->attackTicks > 100) {
        traits[count++] = "attacks slowly";
    }
    if (monst->moveTicks < 100) {
        traits[count++] = "moves quickly";
    } else if (monst->moveTicks > 100) {
        traits[count++] = "moves slowly";
    }
    // Zero is tested first, since it would otherwise pass as a very short regeneration time. From
    // 5000 turns up nothing is said.
    if (monst->typeData.regenTurns == 0) {
        traits[count++] = "does not regenerate";
    } else if (monst->typeData.regenTurns < 5000) {
        traits[count++] = "regenerates quickly";
    }
    // The first empty slot ends the list, so a bolt placed after a gap would not be described.
    for (int i = 0; i < MONSTER_BOLT_SLOTS && monst->typeData.bolts[i]; i++) {
        const int32_t row = monst->typeData.bolts[i];
        if (row > 0 && row < NUMBER_BOLT_KINDS && boltCatalog[row].abilityText[0]) {
            traits[count++] = boltCatalog[row].abilityText;
        }
    }
    // Pairs each flag word with the table that describes it, where the bit number is the index: a
    // flag value of 5 picks entries 0 and 2.
    const struct {
        uint32_t flags;
        const flagDescriptionTexts &texts;
    } families[] = {
        {monst->typeData.abilityFlags, monsterAbilityFlagDescriptions},
        {monst->typeData.behaviorFlags, monsterBehaviorFlagDescriptions},
        {monst->bookkeepingFlags, monsterBookkeepingFlagDescriptions},
    };
    for (const auto &family : families) {
        for (int bit = 0; bit < FLAG_DESCRIPTION_COUNT; bit++) {
            // A flag with an empty text is one the player is not told about.
            if ((family.flags & (1u << bit)) && family.texts[bit][0]) {
                traits[count++] = family.texts[bit];
            }
        }
    }
    if (count == 0) {
        return;
    }
    out.addCapitalized("%s ", Name);
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            // Two traits read "a and b", three read "a, b and c".
            out.add(i == count - 1 ? " and " : ", ");
        }
        out.add(traits[i]);
    }
    out.add(". ");
}

} // namespace

bool stringsMatch(const char *a, const char *b) {
    for (int i = 0; a[i] && b[i]; i++) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Gives 0 for an item with no bolt or a row outside the catalogue, so callers need no range check
// of their own.
int16_t boltEffectForItem(const item *theItem) {
    const int16_t row = boltForItem(theItem);
    return row > 0 && row < NUMBER_BOLT_KINDS ? boltCatalog[row].effect : (int16_t)0;
}

int16_t wandDominate(const creature *monst) {
    return (int16_t)wandDominateChance(monst->health, monst->typeData.maxHealth);
}

// Writes one line for an item and returns true. On false the buffer may not have been touched, so
// the caller must not read it. The buffer needs STAFF_EFFECT_LINE_LENGTH bytes.
bool staffOrWandEffectOnMonsterDescription(char *buffer, item *theItem, creature *monst) {
    if (!(theItem->category & (STAFF | WAND)) || boltForItem(theItem) == 0 ||
        !tableForItemCategory(theItem->category)[theItem->kind].identified) {
        return false;
    }
    const fixedPoint enchant = netEnchant(theItem);
    char name[MONSTER_NAME_LENGTH];
    char itemText[ITEM_NAME_SIZE];
    monsterName(name, monst, true);
    itemName(theItem, itemText, false, false, nullptr);
    const char letter = theItem->packLetter;
    const uint32_t behaviors = monst->typeData.behaviorFlags;
    const int32_t health = monst->health > 0 ? monst->health : 1;
    switch (boltEffectForItem(theItem)) {
    case BOLT_EFFECT_DAMAGE: {
        const bolt &theBolt = boltCatalog[boltForItem(theItem)];
        // Immunity is reported before asking whether the staff's strength is known, because this
        // line gives no figures away.
        if ((behaviors & BEHAVIOR_INVULNERABLE) ||
            ((theBolt.flags & BOLT_BURNS) && monst->status[STATUS_IMMUNE_TO_FIRE])) {
            snprintf(buffer, STAFF_EFFECT_LINE_LENGTH, "\n     Your %s (%c) will not harm %s.",
                     itemText, letter, name);
            return true;
        }
        // The lines below are worked out from the enchantment, so they wait until the item is
        // identified or its maximum charges are known.
        if (!(theItem->flags & (ITEM_IDENTIFIED | ITEM_MAX_CHARGES_KNOWN))) {
            return false;
        }
        // Even the lowest roll must cover the creature's health before a kill is promised.
        // Otherwise a roll of 4 to 12 against 20 health reads as 20% to 60%.
        if (staffDamageLow(enchant) >= monst->health) {
            snprintf(buffer, STAFF_EFFECT_LINE_LENGTH, "\n     Your %s (%c) will %s %s in one hit.",
                     itemText, letter, (behaviors & BEHAVIOR_INANIMATE) ? "destroy" : "kill", name);
        } else {
            snprintf(buffer, STAFF_EFFECT_LINE_LENGTH,
                     "\n     Your %s (%c) will hit %s for between %i%% and %i%% of $HISHER current "
                     "health.",
                     itemText, letter, name, staffDamageLow(enchant) * 100 / health,
                     staffDamageHigh(enchant) * 100 / health);
        }
        return true;
    }
    case BOLT_EFFECT_POISON:
        if (behaviors & (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE)) {
            snprintf(buffer, STAFF_EFFECT_LINE_LENGTH, "\n     Your %s (%c) will not affect %s.",
                     itemText, letter, name);
        } else {
            snprintf(buffer, STAFF_EFFECT_LINE_LENGTH,
                     "\n     Your %s (%c) will poison %s for %i%% of $HISHER current health.",
                     itemText, letter, name, staffPoison(enchant) * 100 / health);
        }
        return true;
    // These lines speak of wands of domination in general and name no pack letter, so every such
    // wand yields the same text and monsterDetails prints it once.
    case BOLT_EFFECT_DOMINATION: {
        if (monst->state == STATE_ALLY) {
            return false;
        }
        if (behaviors & BEHAVIOR_INANIMATE) {
            snprintf(buffer, STAFF_EFFECT_LINE_LENGTH,
                     "\n     A wand of domination will have no effect on objects like %s.", name);
        } else if (behaviors & BEHAVIOR_INVULNERABLE) {
            snprintf(buffer, STAFF_EFFECT_LINE_LENGTH,
                     "\n     A wand of domination will not affect %s.", name);
        } else {
            const int16_t chance = wandDominate(monst);
            // The two ends of the range get plain wording; a percentage appears only for chances
            // from 1 to 99.
            if (chance <= 0) {
                snprintf(buffer, STAFF_EFFECT_LINE_LENGTH,
                         "\n     A wand of domination will fail at %s's current health level.",
                         name);
            } else if (chance >= 100) {
                snprintf(buffer, STAFF_EFFECT_LINE_LENGTH,
                         "\n     A wand of domination will always succeed at %s's current health "
                         "level.",
                         name);
            } else {
                snprintf(buffer, STAFF_EFFECT_LINE_LENGTH,
                         "\n     A wand of domination will have a %i%% chance of success at %s's "
                         "current health level.",
                         (int)chance, name);
            }
        }
        return true;
    }
    default:
        buffer[0] = '\0';
        return false;
    }
}

// Builds the text in reading order: flavour, mutation, trapped, ally, threat, the player's blows,
// pack items, carried item, lost traits, traits. The buffer needs DESCRIPTION_LENGTH bytes. Most
// pieces end with a line break and indent ready for the next.
void monsterDetails(char *buffer, creature *monst) {
    detailsText out(buffer);
    char name[MONSTER_NAME_LENGTH];
    char Name[MONSTER_NAME_LENGTH];
    monsterName(name, monst, true);
    memcpy(Name, name, sizeof(Name));
    Name[0] = upperCase(Name[0]);
    const int32_t kind = monst->typeData.id;
    const position at = monst->location;

    if (!onDryLand(monst) && kind >= 0 && kind < NUMBER_MONSTER_KINDS) {
        out.addCapitalized("     %s\n     ", monsterText[kind].flavorText);
    }
    if (monst->mutationId >= 0 && monst->mutationId < NUMBER_MUTATIONS) {
        const mutation &m = mutationCatalog[monst->mutationId];
        // Pronouns are resolved in place, so this works on a copy and leaves the shared catalogue
        // entry as it was.
        char description[sizeof(m.description)];
        memcpy(description, m.description, sizeof(description));
        resolvePronounEscapes(description, monst);
        out.color(m.nameColor ? m.nameColor : &white);
        out.addCapitalized("%s\n     ", description);
        // Without this the mutation's colour would run on into the lines that follow.
        out.color(&white);
    }
    if (!(monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS) &&
        cellHasTerrainFlag(at.x, at.y, TERRAIN_BLOCKS_MOVEMENT)) {
        // Takes the tile from the layer that blocks movement, so the text names the obstacle and
        // not something else in the same cell.
        const tileType &tile =
            tileCatalog[pmap[at.x][at.y]
                            .terrainLayers[layerWithFlag(at.x, at.y, TERRAIN_BLOCKS_MOVEMENT)]];
        out.addCapitalized("%s is trapped %s %s.\n     ", Name,
                           (tile.mechanismFlags & MECH_OCCUPANT_IN_TILE) ? "in" : "on",
                           tile.description);
    }
    if (monst->state == STATE_ALLY) {
        out.color(&goodMessageColor);
        out.addCapitalized("%s is your ally.\n     ", Name);
        if (monst->unspentPowers > 0) {
            char ready[TEXT_ROW_LENGTH];
            if (monst->unspentPowers == 1) {
                snprintf(ready, sizeof(ready), "$HESHE seems ready to learn something new.\n     ");
            } else {
                snprintf(ready, sizeof(ready), "$HESHE seems ready to learn %i new talents.\n     ",
                         (int)monst->unspentPowers);
            }
            // Resolved now and not in the final pass, because addCapitalized must find the
            // pronoun's first letter at the front, not a $ sign.
            resolvePronounEscapes(ready, monst);
            out.color(&advancementMessageColor);
            out.addCapitalized("%s", ready);
        }
    }

    describeThreat(out, monst, name, Name, chanceToHitPlayer(monst));
    describePlayerBlows(out, monst, name, Name);

    bool dominationSaid = false;
    // packItems is only the head of the list; the first real item is the one after it.
    for (item *theItem = packItems ? packItems->next : nullptr; theItem; theItem = theItem->next) {
        char line[STAFF_EFFECT_LINE_LENGTH];
        if (!staffOrWandEffectOnMonsterDescription(line, theItem, monst)) {
            continue;
        }
        // Checked after the line is built, so only a domination wand that had something to say
        // uses up the single mention.
        if (boltEffectForItem(theItem) == BOLT_EFFECT_DOMINATION) {
            if (dominationSaid) {
                continue;
            }
            dominationSaid = true;
        }
        out.color(&itemMessageColor);
        out.add(line);
    }
    if (monst->carriedItem) {
        char carried[ITEM_NAME_SIZE];
        itemName(monst->carriedItem, carried, true, true, nullptr);
        out.color(&itemMessageColor);
        // The line break is added on its own so that addCapitalized starts at the name.
        out.add("\n     ");
        out.addCapitalized("%s has %s.", Name, carried);
    }
    // Shown only while the two counts are equal; once a negated creature's unspent powers differ
    // from those it gained, the line is left out.
    if (monst->negated && monst->unspentPowers == monst->powersGained) {
        char stripped[TEXT_ROW_LENGTH];
        snprintf(stripped, sizeof(stripped), "%s is stripped of $HISHER special traits.", Name);
        resolvePronounEscapes(stripped, monst);
        out.color(&pink);
        out.add("\n     ");
        out.add(stripped);
    }
    out.add("\n     ");
    out.color(&white);
    describeTraits(out, monst, Name);
    // Must come after the last piece: the lines about the player's blows and the staffs were added
    // with their pronouns unresolved. It works on the same buffer that out has been filling.
    resolvePronounEscapes(buffer, monst);
}
