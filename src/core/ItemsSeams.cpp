// Placeholders for what bolts, staffs and wands call in modules still to come. Those whose rule
// is a line or two follow it exactly; the others do the least that keeps a flight sound, say so,
// and draw nothing. A placeholder goes away when the module that owns the routine lands.
#include "ItemsSeams.h"

#include <cstdio>

#include "Cells.h"
#include "IO.h"
#include "Monsters.h"
#include "MovementSeams.h"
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
// Status changes and captives

static bool unaffectedByStatusMagic(const creature *monst) {
    return monst->typeData.behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE);
}

// The player's encumbrance and the message come with the equipment module.
void slow(creature *monst, int16_t turns) {
    if (unaffectedByStatusMagic(monst)) {
        return;
    }
    monst->status[STATUS_SLOWED] = monst->statusMax[STATUS_SLOWED] = turns;
    monst->status[STATUS_HASTED] = 0;
    if (monst != &player) {
        monst->moveTicks = (int16_t)(monst->typeData.moveTicks * 2);
        monst->attackTicks = (int16_t)(monst->typeData.attackTicks * 2);
    }
}

// The player's encumbrance and the message come with the equipment module.
void haste(creature *monst, int16_t turns) {
    if (!monst || unaffectedByStatusMagic(monst)) {
        return;
    }
    monst->status[STATUS_SLOWED] = 0;
    monst->status[STATUS_HASTED] = monst->statusMax[STATUS_HASTED] = turns;
    if (monst != &player) {
        monst->moveTicks = (int16_t)(monst->typeData.moveTicks / 2);
        monst->attackTicks = (int16_t)(monst->typeData.attackTicks / 2);
    }
}

// Healing without a panacea, which comes with the equipment module.
void heal(creature *monst, int16_t percent, bool) {
    const int maxHealth = monst->typeData.maxHealth;
    const int healed = monst->health + maxHealth * percent / 100;
    monst->health = (int16_t)(healed < maxHealth ? healed : maxHealth);
    if (monst != &player && canDirectlySeeMonster(monst)) {
        char name[MONSTER_NAME_LENGTH];
        char text[TEXT_ROW_LENGTH];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "%s looks healthier", name);
        combatMessage(text, nullptr);
    }
}

// The lava warning comes with the equipment module: no blink is called off yet.
bool playerCancelsBlinking(position, position, int16_t) {
    return false;
}

bool freeCaptivesEmbeddedAt(int16_t x, int16_t y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_MONSTER)) {
        return false;
    }
    creature *monst = monsterAtLoc(x, y);
    if (!monst || !(monst->bookkeepingFlags & MARK_CAPTIVE) ||
        (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS) ||
        !cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
        return false;
    }
    freeCaptive(monst);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Allies

// Empowerment comes with the allies module: the monster stays as it is.
void empowerMonster(creature *) {}
