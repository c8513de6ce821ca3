// Placeholders for what combat calls in modules still to come. Those whose rule is a line or two
// follow it exactly; the others do the least that keeps a fight sound and draw nothing. A
// placeholder goes away when the module that owns the routine lands.
#include "CombatSeams.h"

#include "IO.h"
#include "Monsters.h"
#include "TimeSeams.h"

// ---------------------------------------------------------------------------------------------
// Monster states

// The woken monster's own change and its teammates' delay; the teammates' states are not yet
// thought over again.
void wakeUp(creature *monst) {
    if (monst->state != STATE_ALLY) {
        alertMonster(monst);
    }
    monst->ticksToNextTurn = 100;
    if (!monsters) {
        return;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *teammate = nextCreature(&it);
        if (teammate == monst || !monstersAreTeammates(monst, teammate) ||
            teammate->mode != MODE_NORMAL) {
            continue;
        }
        if (teammate->state == STATE_SLEEPING || teammate->state == STATE_WANDERING) {
            if (teammate->ticksToNextTurn < 100) {
                teammate->ticksToNextTurn = 100;
            }
        }
        if (monst->state != STATE_ALLY) {
            teammate->state = STATE_HUNTING;
        }
    }
}

void alertMonster(creature *monst) {
    monst->state = monst->mode == MODE_ESCAPING ? STATE_FLEEING : STATE_HUNTING;
    monst->lastPlayerSighting = player.location;
}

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
