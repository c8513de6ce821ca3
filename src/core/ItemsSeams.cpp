// Placeholders for what bolts, staffs and wands call in modules still to come. Those whose rule
// is a line or two follow it exactly; the others do the least that keeps a flight sound, say so,
// and draw nothing. A placeholder goes away when the module that owns the routine lands.
#include "ItemsSeams.h"

#include "PowerTables.h"
#include "TimeSeams.h"

// ---------------------------------------------------------------------------------------------
// Combat

// The victim does not react to a blow yet.
void moralAttack(creature *, creature *) {}

bool inflictLethalDamage(creature *attacker, creature *defender) {
    return inflictDamage(attacker, defender, defender->health, nullptr, true);
}

int16_t wandDominate(const creature *monst) {
    return (int16_t)wandDominateChance(monst->health, monst->typeData.maxHealth);
}

// ---------------------------------------------------------------------------------------------
// Allies

// Empowerment comes with the allies module: the monster stays as it is.
void empowerMonster(creature *) {}
