// Placeholders for what using and throwing items call in modules still to come. Each says what
// it stands for and does the least that keeps a game sound; none draws from the gameplay stream.
// A placeholder goes away when the module that owns the routine lands.
#include "ItemsUseSeams.h"

#include "IO.h"
#include "TimeSeams.h"

// ---------------------------------------------------------------------------------------------
// Combat

// Until the chance to hit comes with combat, every thrown blow lands.
bool attackHit(const creature *, const creature *) {
    return true;
}

void moralAttack(creature *, creature *) {}

bool inflictLethalDamage(creature *attacker, creature *defender) {
    return inflictDamage(attacker, defender, defender->health, nullptr, true);
}

bool inflictDamageCore(creature *attacker, creature *defender, int16_t damage,
                       const color *flashColor, bool ignoresProtectionShield) {
    return inflictDamage(attacker, defender, damage, flashColor, ignoresProtectionShield);
}

// ---------------------------------------------------------------------------------------------
// Targeting, bolt effects, staffs and wands

// There is no targeting yet: every throw is called off.
bool chooseTarget(position *, int16_t, bool, bool, bool, const bolt *, const color *) {
    message("Targeting is not available yet.", 0);
    return false;
}

// The blasts and the telepathy of bolt effects do nothing yet.
void crystalize(int16_t) {}

void discordBlast(const char *, int16_t) {}

void negationBlast(const char *, int16_t) {}

void makePlayerTelepathic(int16_t) {}

bool useStaffOrWand(item *, bool *) {
    message("Zapping is not available yet.", 0);
    return false;
}

void rechargeItems(uint16_t) {}
