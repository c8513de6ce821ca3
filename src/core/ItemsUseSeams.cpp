// Placeholders for what throwing items and the runics call in combat still to come. Neither
// draws from the gameplay stream. A placeholder goes away when combat lands.
#include "ItemsUseSeams.h"

#include "TimeSeams.h"

// Until the chance to hit comes with combat, every thrown blow lands.
bool attackHit(const creature *, const creature *) {
    return true;
}

bool inflictDamageCore(creature *attacker, creature *defender, int16_t damage,
                       const color *flashColor, bool ignoresProtectionShield) {
    return inflictDamage(attacker, defender, damage, flashColor, ignoresProtectionShield);
}
