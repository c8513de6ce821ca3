// The worn rings' totals and what follows from them: the light, the regeneration and stealth.
#include "ItemsRings.h"

#include <initializer_list>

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
    tavrin.clairvoyanceRingBonus = 0;
    tavrin.stealthRingBonus = 0;
    tavrin.regenerationRingBonus = 0;
    tavrin.lightRingFactor = 1;
    tavrin.awarenessRingBonus = 0;
    tavrin.transferenceRingBonus = 0;
    tavrin.wisdomRingBonus = 0;
    tavrin.reapingRingBonus = 0;

    for (const item *ring : {tavrin.equippedRing1, tavrin.equippedRing2}) {
        if (!ring) {
            continue;
        }
        const int16_t bonus = effectiveRingEnchant(ring);
        switch (ring->kind) {
        case RING_CLAIRVOYANCE:
            tavrin.clairvoyanceRingBonus += bonus;
            break;
        case RING_STEALTH:
            tavrin.stealthRingBonus += bonus;
            break;
        case RING_REGENERATION:
            tavrin.regenerationRingBonus += bonus;
            break;
        case RING_TRANSFERENCE:
            tavrin.transferenceRingBonus += bonus;
            break;
        case RING_LIGHT:
            tavrin.lightRingFactor += bonus;
            break;
        case RING_AWARENESS:
            tavrin.awarenessRingBonus += (int16_t)(20 * bonus);
            break;
        case RING_WISDOM:
            tavrin.wisdomRingBonus += bonus;
            break;
        case RING_REAPING:
            tavrin.reapingRingBonus += bonus;
            break;
        default:
            break;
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
