// Equipment: the weapon, armor and ring slots, putting items on and taking them off with their
// messages and curses, the commands that do it, and the numbers that follow from what is worn.
#include "Items.h"

#include <cstdio>
#include <initializer_list>

#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "ItemsRings.h"
#include "Light.h"
#include "PowerTables.h"
#include "Recordings.h"
#include "Time.h"

namespace {

void itemMessage(const char *text) {
    messageWithColor(text, &itemMessageColor, 0);
}

// The item's name without article or details.
void shortName(const item *theItem, char name[ITEM_NAME_SIZE]) {
    itemName(theItem, name, false, false, nullptr);
}

// The player's strength as it works now.
int16_t effectiveStrength() {
    // Weakness is subtracted with no floor, so the result can be negative; strengthCheck clamps it
    // before it counts the missing points.
    return (int16_t)(tavrin.strength - player.weakness);
}

// "Now wielding ..." or "Now wearing ...", naming what the item replaced, then the curse.
void announceEquipped(const item *theItem, const item *replaced) {
    char name[ITEM_NAME_SIZE];
    // The buffer has room for two full names, because the longer sentence holds both the new item
    // and the one it replaced.
    char text[2 * ITEM_NAME_SIZE + 50];
    itemName(theItem, name, true, true, nullptr);
    const char *verb = theItem->category == WEAPON ? "wielding" : "wearing";
    if (replaced) {
        char oldName[ITEM_NAME_SIZE];
        shortName(replaced, oldName);
        snprintf(text, sizeof(text), "Now %s %s instead of your %s.", verb, name, oldName);
    } else {
        snprintf(text, sizeof(text), "Now %s %s.", verb, name);
    }
    confirmMessages();
    itemMessage(text);

    if (!(theItem->flags & ITEM_CURSED)) {
        return;
    }
    // The sentence above is already out, so the buffer can be reused for the short name that the
    // curse lines take.
    shortName(theItem, name);
    const char *format = "your %s seizes you with a malevolent force.";
    switch (theItem->category) {
    case ARMOR:
        format = "your %s constricts around you painfully.";
        break;
    case RING:
        format = "your %s tightens around your finger painfully.";
        break;
    case WEAPON:
        format = "you wince as your grip involuntarily tightens around your %s.";
        break;
    default:
        break;
    }
    snprintf(text, sizeof(text), format, name);
    itemMessage(text);
}

// The ring slot that holds the ring, or none.
item **ringSlotOf(const item *ring) {
    // The ring is found by pointer, not by kind, so two rings of the same kind stay distinct. A
    // null argument would match an empty slot, so callers pass a real ring.
    if (tavrin.equippedRing1 == ring) {
        return &tavrin.equippedRing1;
    }
    if (tavrin.equippedRing2 == ring) {
        return &tavrin.equippedRing2;
    }
    return nullptr;
}

// Puts the ring into the first free slot, taking the hinted ring off first when both are full.
// False when no slot comes free.
bool putOnRing(item *ring, bool force, item *unequipHint, item **replaced) {
    // The hinted ring comes off only when both slots are full and it is in one of them. A hint
    // that is not worn is ignored, and the call then ends in the last branch with false. A cursed
    // ring makes unequipItem refuse unless force is set, and both slots stay as they were.
    if (unequipHint && tavrin.equippedRing1 && tavrin.equippedRing2 && ringSlotOf(unequipHint)) {
        if (!unequipItem(unequipHint, force)) {
            return false;
        }
        *replaced = unequipHint;
    }
    if (!tavrin.equippedRing1) {
        tavrin.equippedRing1 = ring;
    } else if (!tavrin.equippedRing2) {
        tavrin.equippedRing2 = ring;
    } else {
        return false;
    }
    // The slot is filled by now, so the bonuses are worked out with the new ring in place.
    updateRingBonuses();
    // These three kinds are identified as soon as they are put on.
    if (ring->kind == RING_CLAIRVOYANCE) {
        updateClairvoyance();
        displayLevel();
        identifyItemKind(ring);
    } else if (ring->kind == RING_STEALTH || ring->kind == RING_LIGHT) {
        identifyItemKind(ring);
    }
    updateEncumbrance();
    return true;
}

// The damage of a fixed-point enchantment applied to one damage bound; never below 1.
int16_t enchantedDamageBound(int16_t bound, fixedPoint enchant) {
    // The bound is a plain integer and the fraction is fixed point, so one division by FIXED_ONE
    // gives a plain integer again, rounded down. A bound of 3 with a fraction of 1.5 gives 4.
    const fixedPoint value = (fixedPoint)bound * damageFraction(enchant) / FIXED_ONE;
    return (int16_t)(value > 0 ? value : 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Putting items on and taking them off

bool equipItem(item *theItem, bool force, item *unequipHint) {
    // A ring that is already worn is refused, or it could end up in both slots at once.
    if ((theItem->category & RING) && (theItem->flags & ITEM_EQUIPPED)) {
        return false;
    }
    item *replaced = nullptr;
    if (theItem->category & WEAPON) {
        if (item *old = tavrin.equippedWeapon) {
            // The old item must come off before the slot is overwritten. If it is cursed and force
            // is off, unequipItem gives the message and the new item stays in the pack. The hint
            // plays no part for weapons and armour.
            if (!unequipItem(old, force)) {
                return false;
            }
            replaced = old;
        }
        tavrin.equippedWeapon = theItem;
        // The slot must be set first, because strengthCheck recalculates the bonuses from what is
        // in it. With force the recalculation still happens, but the warning is left out.
        strengthCheck(theItem, !force);
    } else if (theItem->category & ARMOR) {
        if (item *old = tavrin.equippedArmor) {
            if (!unequipItem(old, force)) {
                return false;
            }
            replaced = old;
        }
        if (!force) {
            // An armour value of 70 gives a delay of 7. This has to follow the removal of the old
            // armour, which sets the delay to 0, and precede strengthCheck, whose recalculation
            // subtracts it from the defense.
            player.status[STATUS_DONNING_ARMOR] = (int16_t)(theItem->armorValue / 10);
            player.statusMax[STATUS_DONNING_ARMOR] = player.status[STATUS_DONNING_ARMOR];
        }
        tavrin.equippedArmor = theItem;
        strengthCheck(theItem, !force);
    } else if (theItem->category & RING) {
        if (!putOnRing(theItem, force, unequipHint, &replaced)) {
            return false;
        }
    }
    theItem->flags |= ITEM_EQUIPPED;
    if (!force) {
        announceEquipped(theItem, replaced);
    }
    return true;
}

// Takes the item out of its slot and brings the numbers up to date. Null or an item that is not
// worn gives false without a message; a cursed one gives false with a message, unless force is
// set. The turn and the recording are left to the commands.
bool unequipItem(item *theItem, bool force) {
    if (!theItem || !(theItem->flags & ITEM_EQUIPPED)) {
        return false;
    }
    if ((theItem->flags & ITEM_CURSED) && !force) {
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + 50];
        shortName(theItem, name);
        snprintf(text, sizeof(text), "you can't; your %s appear%s to be cursed.", name,
                 theItem->quantity == 1 ? "s" : "");
        confirmMessages();
        itemMessage(text);
        return false;
    }
    theItem->flags &= ~ITEM_EQUIPPED;
    if (theItem->category & WEAPON) {
        // The bare-handed damage has to be written here, since recalculateEquipmentBonuses skips
        // an empty slot and would leave the old weapon's numbers standing. The defense below is
        // set to 0 for the same reason.
        player.typeData.damage = clumpedRange{1, 2, 1};
        tavrin.equippedWeapon = nullptr;
    } else if (theItem->category & ARMOR) {
        player.typeData.defense = 0;
        tavrin.equippedArmor = nullptr;
        player.status[STATUS_DONNING_ARMOR] = 0;
    } else if (theItem->category & RING) {
        if (item **slot = ringSlotOf(theItem)) {
            *slot = nullptr;
        }
        updateRingBonuses();
        if (theItem->kind == RING_CLAIRVOYANCE) {
            updateClairvoyance();
            updateFieldOfViewDisplay(false, false);
            updateClairvoyance();
            displayLevel();
        }
    }
    updateEncumbrance();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The commands

bool equip(item *theItem) {
    // Without an item the player is asked for one. The checks below also cover items handed in by
    // a caller, which have not been through this prompt.
    if (!theItem) {
        theItem =
            promptForItemOfType(WEAPON | ARMOR | RING, 0, ITEM_EQUIPPED,
                                "Equip what? (a-z, shift for more info; or <esc> to cancel)", true);
    }
    if (!theItem) {
        return false;
    }
    if (!(theItem->category & (WEAPON | ARMOR | RING))) {
        confirmMessages();
        message("You can't equip that.", 0);
        return false;
    }

    item *hint = nullptr;
    if (theItem->category & RING) {
        if (theItem->flags & ITEM_EQUIPPED) {
            confirmMessages();
            message("you are already wearing that ring.", 0);
            return false;
        }
        if (tavrin.equippedRing1 && tavrin.equippedRing2) {
            confirmMessages();
            hint =
                promptForItemOfType(RING, ITEM_EQUIPPED, 0,
                                    "You are already wearing two rings; remove which first?", true);
            if (!hint) {
                return false;
            }
            // The answer must be a ring that is being worn. Any other item would free no slot, and
            // putOnRing would fail without telling the player why.
            if (!(hint->category & RING) || !(hint->flags & ITEM_EQUIPPED)) {
                confirmMessages();
                message("Invalid entry.", 0);
                return false;
            }
        }
    } else {
        if (theItem->flags & ITEM_EQUIPPED) {
            confirmMessages();
            message("already equipped.", 0);
            return false;
        }
        // The item in the slot is noted before equipItem empties it. It is needed only for the
        // swap record below, as equipItem finds the old weapon or armour by itself.
        hint = (theItem->category & WEAPON) ? tavrin.equippedWeapon : tavrin.equippedArmor;
    }

    if (!equipItem(theItem, false, hint)) {
        return false;
    }
    // Keys are recorded only once the item is on, so a cancelled or refused attempt leaves no keys
    // and uses no turn. They follow the order of the questions: the command, the item, then the
    // ring to remove if one was asked for.
    recordKeystroke('e', false, false);
    recordKeystroke(theItem->packLetter, false, false);
    if (hint && (theItem->category & RING)) {
        recordKeystroke(hint->packLetter, false, false);
    }
    // The pair is what swapLastEquipment works from. When nothing was replaced both become null,
    // so an item put into an empty slot leaves nothing to swap.
    tavrin.lastUnequipped = hint;
    tavrin.lastEquipped = hint ? theItem : nullptr;
    playerTurnEnded();
    return true;
}

bool unequip(item *theItem) {
    if (!theItem) {
        theItem = promptForItemOfType(ALL_ITEMS, ITEM_EQUIPPED, 0,
                                      "Remove (unequip) what? (a-z or <esc> to cancel)", true);
    }
    if (!theItem) {
        return false;
    }
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + 50];
    if (!(theItem->flags & ITEM_EQUIPPED)) {
        shortName(theItem, name);
        snprintf(text, sizeof(text), "your %s %s not equipped.", name,
                 theItem->quantity == 1 ? "was" : "were");
        confirmMessages();
        itemMessage(text);
        return false;
    }
    if (!unequipItem(theItem, false)) {
        return false;
    }
    recordKeystroke('r', false, false);
    recordKeystroke(theItem->packLetter, false, false);
    itemName(theItem, name, true, true, nullptr);
    // A name of 53 or more visible characters is built again in a shorter form; one of 52 is kept.
    if (strLenWithoutEscapes(name) > 52) {
        itemName(theItem, name, false, true, nullptr);
    }
    confirmMessages();
    snprintf(text, sizeof(text), "you are no longer %s %s.",
             (theItem->category & WEAPON) ? "wielding" : "wearing", name);
    itemMessage(text);
    playerTurnEnded();
    return true;
}

// Puts the last replaced item back on. The other one is passed as the hint, which matters only for
// rings with both slots full. The two pointers then trade places, so a second swap undoes the
// first: axe for sword, then sword for axe. If equipItem refuses, the pair is unchanged.
bool swapLastEquipment() {
    if (!tavrin.lastEquipped || !tavrin.lastUnequipped) {
        confirmMessages();
        message("You have nothing to swap.", 0);
        return false;
    }
    if (!equipItem(tavrin.lastUnequipped, false, tavrin.lastEquipped)) {
        return false;
    }
    recordKeystroke('w', false, false);
    item *const equipped = tavrin.lastEquipped;
    tavrin.lastEquipped = tavrin.lastUnequipped;
    tavrin.lastUnequipped = equipped;
    playerTurnEnded();
    return true;
}

// ---------------------------------------------------------------------------------------------
// What follows from the equipment

void recalculateEquipmentBonuses() {
    if (const item *weapon = tavrin.equippedWeapon) {
        const fixedPoint enchant = netEnchant(weapon);
        // The whole range is copied first to keep its remaining field, then both bounds are
        // replaced. They are worked out from the weapon's own damage, not the player's, so
        // repeated calls do not pile up the enchantment.
        player.typeData.damage = weapon->damage;
        player.typeData.damage.low = enchantedDamageBound(weapon->damage.low, enchant);
        player.typeData.damage.high = enchantedDamageBound(weapon->damage.high, enchant);
    }
    if (const item *armor = tavrin.equippedArmor) {
        // Each point of donning delay counts as one enchantment less, which is worth 10 defense.
        // Armour of 70 with a net enchantment of 2 and a delay of 7 gives 70 + 10 * (2 - 7) = 20,
        // and 90 once the delay is 0.
        const fixedPoint enchant =
            netEnchant(armor) - (fixedPoint)player.status[STATUS_DONNING_ARMOR] * FIXED_ONE;
        const fixedPoint defense =
            ((fixedPoint)armor->armorValue * FIXED_ONE + 10 * enchant) / FIXED_ONE;
        player.typeData.defense = (int16_t)(defense > 0 ? defense : 0);
    }
}

void updateEncumbrance() {
    // Both speeds start again from the base values, so calling this often does not halve or double
    // them twice. Haste is tested first and wins if slowness is also set: a base of 100 becomes
    // 50.
    player.moveTicks = player.typeData.moveTicks;
    player.attackTicks = player.typeData.attackTicks;
    if (player.status[STATUS_HASTED]) {
        player.moveTicks = (int16_t)(player.moveTicks / 2);
        player.attackTicks = (int16_t)(player.attackTicks / 2);
    } else if (player.status[STATUS_SLOWED]) {
        player.moveTicks = (int16_t)(player.moveTicks * 2);
        player.attackTicks = (int16_t)(player.attackTicks * 2);
    }
    recalculateEquipmentBonuses();
}

void strengthCheck(const item *theItem, bool noisy) {
    // This comes before the early return because equipItem relies on it for quiet equipping too.
    updateEncumbrance();
    if (!noisy || !theItem || !(theItem->category & (WEAPON | ARMOR))) {
        return;
    }
    const int16_t strength = effectiveStrength();
    if (theItem->requiredStrength <= strength) {
        return;
    }
    // Negative strength counts as 0. A need of 15 is 3 short at strength 12, and 15 short, not 17,
    // at strength -2.
    const int missing = theItem->requiredStrength - (strength > 0 ? strength : 0);
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + 80];
    shortName(theItem, name);
    snprintf(text, sizeof(text),
             (theItem->category & WEAPON)
                 ? "You can barely lift the %s; %i more strength would be ideal."
                 : "You stagger under the weight of the %s; %i more strength would be ideal.",
             name, missing);
    message(text, 0);
}

int16_t displayedArmorValue() {
    const item *armor = tavrin.equippedArmor;
    // Identified armour, or none, shows the real defense divided by 10, so 90 shows as 9.
    // Otherwise the figure comes from the table range of the armour's kind and the strength
    // modifier, so the item's own armour value is not given away.
    if (!armor || (armor->flags & ITEM_IDENTIFIED)) {
        return (int16_t)(player.typeData.defense / 10);
    }
    const clumpedRange &range = armorTable[armor->kind].range;
    const fixedPoint value =
        (fixedPoint)(range.low + range.high) * 32768 / 10 + strengthModifier(armor);
    return (int16_t)(value / FIXED_ONE);
}

fixedPoint enchantIncrement(const item *theItem) {
    if (!(theItem->category & (WEAPON | ARMOR)) || theItem->requiredStrength == 0) {
        return FIXED_ONE;
    }
    if (effectiveStrength() < theItem->requiredStrength) {
        // Multiplying before dividing keeps the fraction: this is 3.5 in fixed point, where 7 / 2
        // alone would be 3. Strength equal to the requirement gets the 1.25 below.
        return FIXED_ONE * 7 / 2;
    }
    return FIXED_ONE * 5 / 4;
}

bool enchantLevelKnown(const item *theItem) {
    return ((theItem->category & STAFF) && (theItem->flags & ITEM_MAX_CHARGES_KNOWN)) ||
           (theItem->flags & ITEM_IDENTIFIED);
}

int16_t effectiveEnchantLevel(const item *theItem) {
    return (theItem->category & WAND) ? theItem->charges : theItem->enchantment;
}

// Brings runes and curse into line with the current enchantment. A good runic above 0 keeps its
// runes and loses any curse. At 0 it loses both; at -1 it loses the runes but stays cursed. Other
// items keep their runes, and a curse on them lifts at 0 or more.
void checkForDisenchantment(item *theItem) {
    const int16_t goodRunics =
        (theItem->category & WEAPON) ? NUMBER_GOOD_WEAPON_RUNICS : NUMBER_GOOD_ARMOR_RUNICS;
    // Good runics have the numbers below the count for their category, so a bad one fails this
    // test and keeps its runes.
    const bool goodRunic = (theItem->category & (WEAPON | ARMOR)) &&
                           (theItem->flags & ITEM_RUNIC) && theItem->auxValue < goodRunics;
    if (goodRunic) {
        if (theItem->enchantment > 0) {
            theItem->flags &= ~ITEM_CURSED;
            return;
        }
        theItem->auxValue = 0;
        theItem->flags &= ~(ITEM_RUNIC | ITEM_RUNIC_SEEN | ITEM_RUNIC_KNOWN);
        // The player is told of the loss only if the item was identified.
        if (theItem->flags & ITEM_IDENTIFIED) {
            identify(theItem);
            char name[ITEM_NAME_SIZE];
            char text[ITEM_NAME_SIZE + 40];
            shortName(theItem, name);
            snprintf(text, sizeof(text), "the runes fade from your %s.", name);
            itemMessage(text);
        }
    }
    if ((theItem->flags & ITEM_CURSED) && theItem->enchantment >= 0) {
        theItem->flags &= ~ITEM_CURSED;
    }
}

int16_t apparentRingBonus(int16_t kind) {
    // The range is tested before the table is read. A kind not yet identified gives 0, so the
    // bonus is not revealed early.
    if (kind < 0 || kind >= NUMBER_RING_KINDS || !ringTable[kind].identified) {
        return 0;
    }
    int16_t total = 0;
    // Both slots are added up, so two rings of this kind worth 2 and -1 give 1. Empty slots are
    // skipped.
    for (const item *ring : {tavrin.equippedRing1, tavrin.equippedRing2}) {
        if (ring && ring->kind == kind) {
            total = (int16_t)(total + effectiveRingEnchant(ring));
        }
    }
    return total;
}
