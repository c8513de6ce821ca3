// The arithmetic of a mutation on a creature's own copy of its kind.
#include "Mutations.h"

#include <algorithm>

namespace {

int16_t scaledByPercent(int16_t value, int16_t percent) {
    return static_cast<int16_t>(value * percent / 100);
}

} // namespace

void applyMutation(monsterKind *kind, const mutation *m) {
    // The flags come first: the damage floor below depends on the poisoning they may add.
    kind->behaviorFlags |= m->addedBehaviorFlags;
    kind->abilityFlags |= m->addedAbilityFlags;

    kind->maxHealth = scaledByPercent(kind->maxHealth, m->healthFactor);
    kind->moveTicks = scaledByPercent(kind->moveTicks, m->moveFactor);
    kind->attackTicks = scaledByPercent(kind->attackTicks, m->attackFactor);
    kind->defense = scaledByPercent(kind->defense, m->defenseFactor);

    if (kind->damage.low > 0) {
        kind->damage.low = std::max<int16_t>(scaledByPercent(kind->damage.low, m->damageFactor), 1);
    }
    if (kind->damage.high > 0) {
        const int16_t floor = (kind->abilityFlags & ABILITY_HIT_POISONS) ? 2 : 1;
        kind->damage.high =
            std::max<int16_t>(scaledByPercent(kind->damage.high, m->damageFactor), floor);
    }

    if (m->featureChance >= 0) {
        kind->featureChance = m->featureChance;
    }
    if (m->feature != 0) {
        kind->feature = m->feature;
    }
}
