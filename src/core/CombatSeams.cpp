// Placeholders for what combat calls in modules still to come. Those whose rule is a line or two
// follow it exactly; the others do the least that keeps a fight sound and draw nothing. A
// placeholder goes away when the module that owns the routine lands.
#include "CombatSeams.h"

#include "IO.h"
#include "Monsters.h"
#include "TimeSeams.h"

// ---------------------------------------------------------------------------------------------
// Allies

// No ally absorbs the dead yet.
bool anyoneWantABite(creature *) {
    return false;
}

// ---------------------------------------------------------------------------------------------
// Equipment and status effects

// The weakness and its duration; the strength warnings come with the equipment.
void weaken(creature *monst, int16_t maxDuration) {
    if (monst->weakness <= 9) {
        monst->weakness++;
    }
    if (monst->status[STATUS_WEAKENED] < maxDuration) {
        monst->status[STATUS_WEAKENED] = maxDuration;
    }
    if (monst->statusMax[STATUS_WEAKENED] < maxDuration) {
        monst->statusMax[STATUS_WEAKENED] = maxDuration;
    }
    if (monst == &player) {
        messageWithColor("your muscles weaken as an enervating toxin fills your veins.",
                         &badMessageColor, 0);
        updateEncumbrance();
    }
}

// Equipment comes later: what is worn stays worn as it is.
bool equipItem(item *, bool, item *) {
    return true;
}

void strengthCheck(item *, bool) {
    updateEncumbrance();
}

// Runics and curses stay as they are until the equipment lands.
void checkForDisenchantment(item *) {}

// ---------------------------------------------------------------------------------------------
// Runics

// Armor runics do not answer blows yet.
void applyArmorRunicEffect(char *message, creature *, int16_t *, bool) {
    message[0] = '\0';
}

// Weapon runics do not fire yet.
void magicWeaponHit(creature *, item *, bool) {}
