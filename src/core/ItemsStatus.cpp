// The status changes that potions, charms, bolts and attacks share (weakening, slowing, hasting
// and healing) and the check that keeps the player from blinking into lava.
#include "Items.h"

#include <cstdio>

#include "Cells.h"
#include "IO.h"
#include "Light.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Time.h"

namespace {

// Neither slowing nor hasting reaches the creature.
bool unaffectedBySpeed(const creature *monst) {
    // Either flag alone is enough.
    return (monst->typeData.behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE)) != 0;
}

// The cell, as the player remembers it, would burn up whoever blinked into it.
bool rememberedAsDeadly(position cell) {
    uint32_t terrainFlags = 0;
    uint32_t mechanismFlags = 0;
    getLocationFlags(cell.x, cell.y, &terrainFlags, &mechanismFlags, nullptr, true);
    // Lava does not count as deadly where the same cell also entangles, lets things fall through
    // or puts out fire.
    return (terrainFlags & TERRAIN_LAVA) &&
           !(terrainFlags & (TERRAIN_ENTANGLES | TERRAIN_FALLS_THROUGH)) &&
           !(mechanismFlags & MECH_EXTINGUISHES_FIRE);
}

bool discovered(position cell) {
    return (pmap[cell.x][cell.y].cellFlags & CELL_DISCOVERED) != 0;
}

} // namespace

// Each call adds one point of weakness, up to 10, but durations do not add up: the longer one
// stands. With 300 turns left, a call with 100 leaves 300 and still raises the weakness by one.
void weaken(creature *monst, int16_t maxDuration) {
    if (monst->weakness < 10) {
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
        // The weakness has just changed, so the equipped weapon and armor are checked against the
        // player's strength again.
        strengthCheck(tavrin.equippedWeapon, true);
        strengthCheck(tavrin.equippedArmor, true);
    }
}

// The new duration replaces the old one, even a longer one, and any haste ends at once. The
// creature must not be null here, while haste accepts null and does nothing.
void slow(creature *monst, int16_t turns) {
    if (unaffectedBySpeed(monst)) {
        return;
    }
    monst->status[STATUS_SLOWED] = turns;
    monst->statusMax[STATUS_SLOWED] = turns;
    monst->status[STATUS_HASTED] = 0;
    if (monst == &player) {
        updateEncumbrance();
        message("you feel yourself slow down.", 0);
    } else {
        // The ticks are worked out from the creature type's base values, not the current ones, so
        // repeated slowing does not pile up: a base of 100 gives 200 each time. The player's speed
        // is left to updateEncumbrance instead.
        monst->moveTicks = (int16_t)(monst->typeData.moveTicks * 2);
        monst->attackTicks = (int16_t)(monst->typeData.attackTicks * 2);
    }
}

void haste(creature *monst, int16_t turns) {
    if (!monst || unaffectedBySpeed(monst)) {
        return;
    }
    monst->status[STATUS_SLOWED] = 0;
    monst->status[STATUS_HASTED] = turns;
    monst->statusMax[STATUS_HASTED] = turns;
    if (monst == &player) {
        updateEncumbrance();
        message("you feel yourself speed up.", 0);
    } else {
        // Halving also starts from the base values, so hasting a slowed creature of base 100 takes
        // it from 200 straight to 50. An odd base rounds down.
        monst->moveTicks = (int16_t)(monst->typeData.moveTicks / 2);
        monst->attackTicks = (int16_t)(monst->typeData.attackTicks / 2);
    }
}

// The percentage is of maximum health, not of what is missing, and the result is capped. With 10
// of 40 health, 50 percent gives 10 + 20 = 30, and 100 percent stops at 40.
void heal(creature *monst, int16_t percent, bool panacea) {
    const int32_t maximum = monst->typeData.maxHealth;
    const int32_t health = monst->health + maximum * percent / 100;
    monst->health = (int16_t)(health < maximum ? health : maximum);

    if (panacea) {
        // A status left at 1 ends at the next update, with its ending effects.
        for (const int16_t slot :
             {STATUS_HALLUCINATING, STATUS_CONFUSED, STATUS_NAUSEOUS, STATUS_SLOWED}) {
            if (monst->status[slot] > 1) {
                monst->status[slot] = 1;
            }
        }
        // The weakness points must go together with their duration, and the encumbrance is worked
        // out anew because it depends on strength.
        if (monst->status[STATUS_WEAKENED] > 1) {
            monst->weakness = 0;
            monst->status[STATUS_WEAKENED] = 0;
            updateEncumbrance();
        }
        if (monst->status[STATUS_POISONED]) {
            monst->poisonPerTurn = 0;
            monst->status[STATUS_POISONED] = 0;
        }
        if (monst->status[STATUS_DARKENED] > 0) {
            monst->status[STATUS_DARKENED] = 0;
            if (monst == &player) {
                // The light radius comes first, so that the vision update works with the restored
                // light.
                updateMinersLightRadius();
                updateVision(true);
            }
        }
        // A panacea ends here, so the "looks healthier" message belongs to plain healing only.
        return;
    }
    if (monst != &player && canDirectlySeeMonster(monst)) {
        char name[MONSTER_NAME_LENGTH];
        char text[MONSTER_NAME_LENGTH + 30];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "%s looks healthier", name);
        combatMessage(text, nullptr);
    }
}

// Returns true when the blink should be dropped. In playback nothing is asked, since a blink
// dropped here was never recorded. Levitation or immunity to fire makes lava harmless, so no check
// is needed.
bool playerCancelsBlinking(position origin, position target, int16_t maxDistance) {
    if (tavrin.inPlayback || player.status[STATUS_LEVITATING] ||
        player.status[STATUS_IMMUNE_TO_FIRE]) {
        return false;
    }
    const bolt *blink = &boltCatalog[BOLT_ROW_BLINKING];
    position landing = origin;
    // With an unknown range the width of the map is used as the limit, giving the farthest cell
    // the blink could come to.
    getImpactLoc(&landing, origin, target, maxDistance < 1 ? MAP_WIDTH : maxDistance, true, blink);
    if (!coordinatesAreInMap(landing.x, landing.y)) {
        return false;
    }

    // With a known range only the landing cell matters. Lava the player has not discovered gives
    // no warning, as a warning would reveal it.
    if (maxDistance >= 1) {
        if (discovered(landing) && rememberedAsDeadly(landing)) {
            message("that would be certain death!", 0);
            return true;
        }
        return false;
    }

    // The range is unknown: the blink may end on any cell of the line up to the landing cell,
    // though never short of the weakest staff's reach. Each cell is judged by its own flags.
    position line[MAP_WIDTH + 1];
    const int16_t count = getLineCoordinates(line, origin, target, blink);
    const int16_t shortestReach = (int16_t)staffBlinkDistance(2 * FIXED_ONE);
    bool possible = false;
    // This starts true and is disproved by one discovered harmless cell where the blink could end.
    // It means something only together with possible.
    bool certain = true;
    for (int16_t i = 0; i < count && i < MAP_WIDTH; i++) {
        const position cell = line[i];
        if (!coordinatesAreInMap(cell.x, cell.y)) {
            break;
        }
        if (discovered(cell)) {
            if (rememberedAsDeadly(cell)) {
                // Index i lies i + 1 steps away, so the first cell a blink can end on has index
                // shortestReach - 1; with a reach of 6 that is index 5. Harmless cells nearer than
                // that do not disprove certain death, and undiscovered cells count neither way.
                possible = true;
            } else if (i >= shortestReach - 1) {
                certain = false;
            }
        }
        if (cell == landing) {
            break;
        }
    }
    if (possible && certain) {
        message("that would be certain death!", 0);
        return true;
    }
    if (possible) {
        // Answering yes means going ahead, so the answer is turned round: true here cancels.
        return !confirm("Blink across lava with unknown range?", false);
    }
    return false;
}
