// Item upkeep once per environment update: worn armor and rings learn to identify themselves,
// and the staffs and charms in the pack recharge.
#include <cstdio>
#include <initializer_list>

#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "PowerTables.h"
#include "Time.h"

namespace {

// The item counts toward identifying itself: it still has turns to go and is not known, or it
// is a ring whose kind is not known yet.
bool stillLearning(const item *theItem) {
    return (theItem->charges > 0 && !(theItem->flags & ITEM_IDENTIFIED)) ||
           ((theItem->category & RING) && !kindIsIdentified(theItem));
}

void becomeFamiliarWith(item *theItem) {
    char name[ITEM_NAME_SIZE];
    char text[ITEM_NAME_SIZE + 60];
    itemName(theItem, name, false, false, nullptr);
    snprintf(text, sizeof(text), "you are now familiar enough with your %s to identify it.", name);
    messageWithColor(text, &itemMessageColor, 0);

    if (theItem->category & ARMOR) {
        theItem->flags |= ITEM_IDENTIFIED;
    } else {
        identify(theItem);
    }
    updateIdentifiableItems();

    itemName(theItem, name, true, true, nullptr);
    snprintf(text, sizeof(text), "%s %s.", theItem->quantity < 2 ? "it is" : "they are", name);
    messageWithColor(text, &itemMessageColor, 0);
}

// One staff's countdown moved by total tenths of a turn. The countdown is worked in 32 bits: a
// large reaping multiplier takes it far past what 16 bits hold before the charges catch up.
void rechargeStaff(item *staff, int32_t total) {
    int32_t countdown = staff->auxValue;
    if ((total > 0 && staff->charges < staff->enchantment) || (total < 0 && staff->charges > 0)) {
        countdown -= total;
    }
    const int32_t perCharge = staffChargeDuration(staff);
    const int32_t upper = perCharge * 5 / 3;
    const int32_t lower = perCharge < 6 ? 1 : perCharge / 3;
    // One draw per pass: recordings depend on it.
    while (countdown <= 0) {
        if (staff->charges < staff->enchantment) {
            staff->charges++;
        }
        countdown += randClumpedRange((int16_t)lower, (int16_t)upper, 3);
    }
    while (countdown > upper) {
        countdown -= perCharge;
        if (staff->charges > 0) {
            staff->charges--;
        }
    }
    staff->auxValue = (int16_t)countdown;
}

void rechargeCharm(item *charm, int16_t multiplier) {
    const int32_t delay = charmRechargeDelay(charm->kind, charm->enchantment);
    int32_t charges = charm->charges - multiplier;
    charges = charges < 0 ? 0 : (charges > delay ? delay : charges);
    charm->charges = (int16_t)charges;
    if (charges == 0) {
        char name[ITEM_NAME_SIZE];
        char text[ITEM_NAME_SIZE + 30];
        itemName(charm, name, false, false, nullptr);
        snprintf(text, sizeof(text), "your %s has recharged.", name);
        message(text, 0);
    }
}

} // namespace

void processIncrementalAutoID() {
    for (item *theItem : {tavrin.equippedArmor, tavrin.equippedRing1, tavrin.equippedRing2}) {
        if (!theItem || !stillLearning(theItem)) {
            continue;
        }
        theItem->charges--;
        // A ring of unknown kind whose count already stood at 0 or below identifies now rather
        // than counting down for ever.
        if (theItem->charges <= 0) {
            becomeFamiliarWith(theItem);
        }
    }
}

void rechargeItemsIncrementally(int16_t multiplier) {
    int32_t step = 10;
    if (tavrin.wisdomRingBonus != 0) {
        step = (int32_t)(ringWisdomMultiplier((fixedPoint)tavrin.wisdomRingBonus * FIXED_ONE) * 10 /
                         FIXED_ONE);
    }
    // In 32 bits: step times a reaping multiplier can pass what 16 bits hold.
    const int32_t total = step * multiplier;
    for (item *theItem = packItems->next; theItem; theItem = theItem->next) {
        if (theItem->category & STAFF) {
            rechargeStaff(theItem, total);
        } else if ((theItem->category & CHARM) && theItem->charges > 0) {
            rechargeCharm(theItem, multiplier);
        }
    }
}

int16_t staffChargeDuration(const item *theItem) {
    const int16_t full =
        (theItem->kind == STAFF_BLINKING || theItem->kind == STAFF_OBSTRUCTION) ? 10000 : 5000;
    // A staff with no maximum (only a broken record has one) counts as holding one charge.
    const int16_t maximum = theItem->enchantment > 0 ? theItem->enchantment : 1;
    return (int16_t)(full / maximum);
}
