// The worn rings' totals and what follows from them: the light, the regeneration and stealth.
#include "ItemsRings.h"

#include <initializer_list>
#include <iterator>

#include "Items.h"
#include "Light.h"
#include "PowerTables.h"

int16_t effectiveRingEnchant(const item *theItem) {
    if (theItem->category != RING) {
        return 0;
    }
    if ((theItem->flags & ITEM_IDENTIFIED) || theItem->enchantment <= 0) {
        return theItem->enchantment;
    }
    return (int16_t)(theItem->enchantCount + 1);
}

void updateRingBonuses() {
    // In the order of the ring kinds.
    int16_t *const totals[] = {
        &tavrin.clairvoyanceRingBonus, &tavrin.stealthRingBonus, &tavrin.regenerationRingBonus,
        &tavrin.transferenceRingBonus, &tavrin.lightRingFactor,  &tavrin.awarenessRingBonus,
        &tavrin.wisdomRingBonus,       &tavrin.reapingRingBonus,
    };
    for (int16_t *total : totals) {
        *total = 0;
    }
    tavrin.lightRingFactor = 1;

    for (const item *ring : {tavrin.equippedRing1, tavrin.equippedRing2}) {
        if (ring && ring->kind >= 0 && ring->kind < (int16_t)std::size(totals)) {
            const int scale = ring->kind == RING_AWARENESS ? 20 : 1;
            *totals[ring->kind] =
                (int16_t)(*totals[ring->kind] + scale * effectiveRingEnchant(ring));
        }
    }

    // A factor that falls to 0 or below skips 0: one ring of -1 darkens as much as -1 should.
    if (tavrin.lightRingFactor <= 0) {
        tavrin.lightRingFactor--;
    }

    updateMinersLightRadius();
    updatePlayerRegenerationDelay();

    if (tavrin.stealthRingBonus < 0) {
        tavrin.stealthRingBonus *= 4;
    }
}

void updatePlayerRegenerationDelay() {
    const int32_t fullRegeneration =
        turnsForFullRegenInThousandths((fixedPoint)tavrin.regenerationRingBonus * FIXED_ONE);
    const int32_t perTurn = fullRegeneration / 1000;
    int32_t remainder = player.typeData.maxHealth;
    player.bonusRegenPerTurn = 0;
    while (remainder > perTurn) {
        remainder -= perTurn;
        player.bonusRegenPerTurn++;
    }
    // A player with no health left to regain regenerates nothing rather than dividing by zero.
    player.typeData.regenTurns = remainder > 0 ? fullRegeneration / remainder : 0;
}
