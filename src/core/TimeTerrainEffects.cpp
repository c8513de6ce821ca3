// What the ground does to whoever stands on it: lava, water, plates, webs, explosions, gases,
// lichen and fire at once; deep water, harmful and healing terrain over time; falling.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "TavrinMain.h"
#include "Time.h"
#include "Time_local.h"

// Applies the terrain of a cell to the creature on it. The instant effects run in a fixed order
// from discovery and surfacing through falling, lava, plates, webs, explosions and gases to fire
// and keys, stopping when a step kills the creature. A cheap test of the cell's combined flags
// lets most monsters skip that sequence. Deep water, harmful and healing ground are handled apart,
// in proportion to the ticks passed. Falling takes two stages: the instant pass marks the
// creature, and a later call moves it to the level below. Many actions go through the turnCalls
// table, and random draws are made in the order of the steps.
static constexpr int ITEM_NAME_CAPACITY = 300;
// Leaves room for a full item name on top of a row of ordinary text.
static constexpr int MESSAGE_CAPACITY = TEXT_ROW_LENGTH + ITEM_NAME_CAPACITY;

// What respiration armor protects against. Harmful terrain is included although its damage is done
// over time, so the instant pass can already reveal the armor's runic there.
static constexpr uint32_t BREATHED_TERRAIN =
    TERRAIN_HARMS | TERRAIN_NAUSEATES | TERRAIN_PARALYZES | TERRAIN_CONFUSES;

// The flags the instant effects after surfacing and the player's underwaterness look for.
static constexpr uint32_t INSTANT_EFFECT_TERRAIN =
    TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA | TERRAIN_TRAP |
    TERRAIN_ENTANGLES | TERRAIN_EXPLOSIVE | BREATHED_TERRAIN | TERRAIN_POISONS | TERRAIN_FIRE |
    TERRAIN_FLAMMABLE;
static constexpr uint32_t INSTANT_EFFECT_MECHANISMS =
    MECH_EXTINGUISHES_FIRE | MECH_SECRET | MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_PLAYER |
    MECH_PROMOTES_ON_SACRIFICE | MECH_OPENS_WITH_KEY;

static bool isPlayer(const creature *monst) {
    return monst == &player;
}

static bool levitates(const creature *monst) {
    return monst->status[STATUS_LEVITATING] != 0;
}

// True when the kind has at least one of the given flags, not necessarily all of them.
static bool kindHas(const creature *monst, uint32_t behaviorFlags) {
    return (monst->typeData.behaviorFlags & behaviorFlags) != 0;
}

// The auxiliary value is compared only when the armor is flagged as runic; with no armor the
// answer is false.
static bool armorHasRunic(int16_t runic) {
    const item *armor = tavrin.equippedArmor;
    return armor != nullptr && (armor->flags & ITEM_RUNIC) && armor->auxValue == runic;
}

// The description of the first layer with the terrain flag.
static const char *layerDescription(int16_t x, int16_t y, uint32_t terrainFlag) {
    // When no layer has the flag, layer 0 stands in, so the index into the cell stays valid.
    const int8_t layer = layerWithFlag(x, y, terrainFlag);
    return tileCatalog[pmap[x][y].terrainLayers[layer == NO_LAYER ? 0 : layer]].description;
}

static const tileType &layerTile(int16_t x, int16_t y, uint32_t terrainFlag) {
    const int8_t layer = layerWithFlag(x, y, terrainFlag);
    return tileCatalog[pmap[x][y].terrainLayers[layer == NO_LAYER ? 0 : layer]];
}

// Each layer is read again when its turn comes, so one that an earlier promotion changed is judged
// by the tile it holds now.
static void promoteLayersWith(int16_t x, int16_t y, uint32_t mechanismFlag) {
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        if (tileCatalog[pmap[x][y].terrainLayers[layer]].mechanismFlags & mechanismFlag) {
            promoteTile(x, y, layer, false);
        }
    }
}

// Only sleepers start hunting; allies and creatures in other states keep theirs.
static void wakeIfAsleep(creature *monst) {
    if (monst->state == STATE_SLEEPING) {
        monst->state = STATE_HUNTING;
    }
}

// The player's burning look goes with the fire.
static void playerFireGoesOut() {
    // Color and light are restored before the cell is redrawn and vision updated, so both show the
    // player without the flames.
    player.typeData.glyphColor = &white;
    tavrin.minersLight.tint = &minersLightColor;
    refreshDungeonCell(player.location.x, player.location.y);
    turnCalls.updateVision(true);
    message("you are no longer on fire.", 0);
}

// Clears the status for whoever is burning, without asking why. The callers decide whether the
// fire may go out, and the look and the message concern the player alone.
void extinguishFireOnCreature(creature *monst) {
    monst->status[STATUS_BURNING] = 0;
    if (isPlayer(monst)) {
        playerFireGoesOut();
    }
}

// Sets a creature burning or keeps its fire going. Water that puts out fire protects only those
// who touch it: a levitating creature above it still catches fire.
void exposeCreatureToFire(creature *monst) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    if ((monst->bookkeepingFlags & (MARK_DYING | MARK_SUBMERGED)) ||
        monst->status[STATUS_IMMUNE_TO_FIRE] || kindHas(monst, BEHAVIOR_INVULNERABLE) ||
        (!levitates(monst) && coordinatesAreInMap(x, y) &&
         cellHasTMFlag(x, y, MECH_EXTINGUISHES_FIRE))) {
        return;
    }
    // Tested before the status is raised, so the catching is announced once and not on each
    // renewal.
    if (!monst->status[STATUS_BURNING]) {
        if (isPlayer(monst)) {
            tavrin.minersLight.tint = &fireForeColor;
            player.typeData.glyphColor = &torchLightColor;
            refreshDungeonCell(x, y);
            combatMessage("you catch fire", &badMessageColor);
        } else if (canDirectlySeeMonster(monst)) {
            char name[TEXT_ROW_LENGTH];
            char text[MESSAGE_CAPACITY];
            monsterName(name, monst, true);
            snprintf(text, sizeof(text), "%s catches fire", name);
            combatMessage(text, messageColorFromVictim(monst));
        }
    }
    // Renewal lifts the count to at least 7 and does not shorten it: 3 becomes 7, 10 stays 10.
    const int16_t burning = monst->status[STATUS_BURNING] > 7 ? monst->status[STATUS_BURNING] : 7;
    monst->status[STATUS_BURNING] = burning;
    monst->statusMax[STATUS_BURNING] = burning;
}

// A web or an obstacle in the cell holds the creature up even over a hole. One already on its way
// between levels is not made to fall again.
bool monsterShouldFall(const creature *monst) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    return !levitates(monst) && coordinatesAreInMap(x, y) &&
           cellHasTerrainFlag(x, y, TERRAIN_FALLS_THROUGH) &&
           !cellHasTerrainFlag(x, y, TERRAIN_ENTANGLES | TERRAIN_BLOCKS_MOVEMENT) &&
           !(monst->bookkeepingFlags & MARK_IN_TRANSIT);
}

// The steps of the instant effects that can kill return true when the creature died, and the
// rest of the effects are not applied.

static bool lavaKills(creature *monst, int16_t x, int16_t y) {
    // Returns true when the creature was consumed. Those that fire cannot hurt fall through to the
    // second part, which puts out a burning creature standing in water.
    if (levitates(monst)) {
        return false;
    }
    if (!monst->status[STATUS_IMMUNE_TO_FIRE] && !kindHas(monst, BEHAVIOR_INVULNERABLE) &&
        !cellHasTerrainFlag(x, y, TERRAIN_ENTANGLES | TERRAIN_BLOCKS_MOVEMENT) &&
        !cellHasTMFlag(x, y, MECH_EXTINGUISHES_FIRE) && cellHasTerrainFlag(x, y, TERRAIN_LAVA)) {
        const char *lava = layerDescription(x, y, TERRAIN_LAVA);
        char text[MESSAGE_CAPACITY];
        if (isPlayer(monst)) {
            snprintf(text, sizeof(text), "you plunge into %s!", lava);
            message(text, MSG_ACKNOWLEDGE);
            snprintf(text, sizeof(text), "Killed by %s", lava);
            // This call returns, so the true result is what stops the remaining effects for the
            // dead player.
            turnCalls.gameOver(text, true);
            return true;
        }
        if (canSeeMonster(monst)) {
            char name[TEXT_ROW_LENGTH];
            monsterName(name, monst, true);
            // The article is dropped because the sentence supplies its own: "a pool" becomes "the
            // pool".
            const char *bare = lava;
            if (strncmp(bare, "a ", 2) == 0) {
                bare += 2;
            } else if (strncmp(bare, "an ", 3) == 0) {
                bare += 3;
            }
            snprintf(text, sizeof(text), "%s is consumed by the %s instantly!", name, bare);
            messageWithColor(text, messageColorFromVictim(monst), 0);
        }
        turnCalls.killCreature(monst, false);
        // The coordinates were passed in by value, so the feature and the redraw need nothing from
        // the creature after its death.
        turnCalls.spawnDungeonFeature(x, y, &dungeonFeatureCatalog[DF_CREATURE_BURNS], true, false);
        refreshDungeonCell(x, y);
        return true;
    }
    // Creatures that burn unceasingly or can be hit inside walls keep their fire even in water.
    if (cellHasTMFlag(x, y, MECH_EXTINGUISHES_FIRE) && monst->status[STATUS_BURNING] &&
        !kindHas(monst, BEHAVIOR_BURNS_UNCEASINGLY | BEHAVIOR_HITTABLE_IN_WALLS)) {
        extinguishFireOnCreature(monst);
    }
    return false;
}

// Fires the trap once for whoever puts weight on it. Levitating and submerged creatures do not
// press it, nor do kinds that could submerge in this cell, even while they are at the surface.
static void pressurePlate(creature *monst, int16_t x, int16_t y) {
    uint32_t &flags = pmap[x][y].cellFlags;
    if (levitates(monst) || (monst->bookkeepingFlags & MARK_SUBMERGED) ||
        (kindHas(monst, BEHAVIOR_SUBMERGES) && cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING)) ||
        !cellHasTerrainFlag(x, y, TERRAIN_TRAP) || (flags & CELL_PLATE_DEPRESSED)) {
        return;
    }
    // Marked before anything is set off, so a further call for this cell finds the plate already
    // down and does nothing.
    flags |= CELL_PLATE_DEPRESSED;
    // A hidden plate is revealed before the loop below reads the layers, so the loop works on the
    // tiles the discovery left.
    if ((flags & CELL_SEEN_MASK) && cellHasTMFlag(x, y, MECH_SECRET)) {
        turnCalls.discover(x, y);
        refreshDungeonCell(x, y);
    }
    if (canSeeMonster(monst)) {
        char name[TEXT_ROW_LENGTH];
        char text[MESSAGE_CAPACITY];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "a pressure plate clicks underneath %s!", name);
        message(text, MSG_ACKNOWLEDGE);
    } else if (flags & CELL_SEEN_MASK) {
        message("a pressure plate clicks!", 0);
    }
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        // The reference points into the catalog, not the cell, so it still describes the trap
        // after its feature has changed the layers.
        const tileType &type = tileCatalog[pmap[x][y].terrainLayers[layer]];
        if (type.terrainFlags & TERRAIN_TRAP) {
            turnCalls.spawnDungeonFeature(x, y, &dungeonFeatureCatalog[type.burnFeature], true,
                                          false);
            promoteTile(x, y, layer, false);
        }
    }
}

// A creature that is already stuck is left alone, with no new draw, so standing in a web does not
// lengthen the hold.
static void entangle(creature *monst, int16_t x, int16_t y) {
    if (!cellHasTerrainFlag(x, y, TERRAIN_ENTANGLES) || monst->status[STATUS_STUCK] ||
        kindHas(monst, BEHAVIOR_CANNOT_BE_ENTANGLED | BEHAVIOR_INVULNERABLE) ||
        (monst->bookkeepingFlags & MARK_SUBMERGED)) {
        return;
    }
    const int16_t turns = (int16_t)rand_range(3, 7);
    monst->status[STATUS_STUCK] = turns;
    monst->statusMax[STATUS_STUCK] = turns;
    char text[MESSAGE_CAPACITY];
    const char *web = layerDescription(x, y, TERRAIN_ENTANGLES);
    if (isPlayer(monst)) {
        // The text is held back while an automated action runs; the player is stuck all the same.
        if (!tavrin.automatedActionRunning) {
            snprintf(text, sizeof(text), "you are stuck fast in %s!", web);
            message(text, 0);
        }
    } else if (canDirectlySeeMonster(monst)) {
        char name[TEXT_ROW_LENGTH];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "%s is stuck fast in %s!", name, web);
        message(text, 0);
    }
}

// Returns true when the blast killed the creature. A creature whose cooldown still runs is spared,
// so one that stays among explosive cells is not hit at each call.
static bool explosionKills(creature *monst, int16_t x, int16_t y) {
    if (!cellHasTerrainFlag(x, y, TERRAIN_EXPLOSIVE) || monst->status[STATUS_BLAST_COOLDOWN] ||
        (monst->bookkeepingFlags & MARK_SUBMERGED)) {
        return false;
    }
    const int16_t rolled = (int16_t)rand_range(15, 20);
    const int16_t half = (int16_t)(monst->typeData.maxHealth / 2);
    // The larger of the roll and half the maximum health counts: with 80 health the damage is 40,
    // with 18 it is the roll of 15 to 20.
    const int16_t damage = rolled > half ? rolled : half;
    // Set before the damage and also when the armor absorbs it. The roll has been drawn by then in
    // both cases, so the armor does not alter the sequence of draws here.
    monst->status[STATUS_BLAST_COOLDOWN] = 5;
    const tileType &blast = layerTile(x, y, TERRAIN_EXPLOSIVE);
    char text[MESSAGE_CAPACITY];

    if (isPlayer(monst)) {
        tavrin.disturbed = true;
        message(blast.flavorText, 0);
        if (armorHasRunic(ARMOR_RUNIC_DAMPENING)) {
            char armor[ITEM_NAME_CAPACITY];
            itemName(tavrin.equippedArmor, armor, false, false, nullptr);
            snprintf(text, sizeof(text), "Your %s pulses and absorbs the damage.", armor);
            messageWithColor(text, &goodMessageColor, 0);
            autoIdentify(tavrin.equippedArmor);
        } else if (turnCalls.inflictDamage(nullptr, &player, damage, &yellow, false)) {
            snprintf(text, sizeof(text), "Killed by %s", blast.description);
            turnCalls.gameOver(text, true);
            return true;
        }
        return false;
    }

    wakeIfAsleep(monst);
    // The name is taken while the creature is still alive, because the death message below needs
    // it.
    char name[TEXT_ROW_LENGTH];
    monsterName(name, monst, true);
    if (turnCalls.inflictDamage(nullptr, monst, damage, &yellow, false)) {
        snprintf(text, sizeof(text), "%s %s %s.", name,
                 kindHas(monst, BEHAVIOR_INANIMATE) ? "is destroyed by" : "dies in",
                 blast.description);
        messageWithColor(text, messageColorFromVictim(monst), 0);
        refreshDungeonCell(x, y);
        return true;
    }
    snprintf(text, sizeof(text), "%s engulfs %s.", blast.description, name);
    messageWithColor(text, messageColorFromVictim(monst), 0);
    return false;
}

// A breathing creature: neither inanimate nor invulnerable.
static bool breathes(const creature *monst) {
    return !kindHas(monst, BEHAVIOR_INANIMATE | BEHAVIOR_INVULNERABLE);
}

// Applies nausea, confusion and paralysis, each independent of the others, so mixed gases can
// cause all three. Being submerged keeps off nausea and paralysis, but confusion has no such test.
static void breathe(creature *monst, int16_t x, int16_t y) {
    if (!cellHasTerrainFlag(x, y, TERRAIN_NAUSEATES | TERRAIN_CONFUSES | TERRAIN_PARALYZES)) {
        return;
    }
    const bool submerged = (monst->bookkeepingFlags & MARK_SUBMERGED) != 0;
    char name[TEXT_ROW_LENGTH];
    char text[MESSAGE_CAPACITY];
    monsterName(name, monst, true);

    if (cellHasTerrainFlag(x, y, TERRAIN_NAUSEATES) && breathes(monst) && !submerged) {
        if (isPlayer(monst)) {
            tavrin.disturbed = true;
        }
        // The flash and the text come only when the condition is new and the creature is in direct
        // sight. The status itself is set below in either case.
        if (canDirectlySeeMonster(monst) && !monst->status[STATUS_NAUSEOUS]) {
            wakeIfAsleep(monst);
            flashMonster(monst, &brown, 100);
            const char *ending = isPlayer(monst) ? "" : "s";
            snprintf(text, sizeof(text),
                     "%s choke%s and gag%s on the overpowering stench of decay.", name, ending,
                     ending);
            message(text, 0);
        }
        // The count is raised to 20, not increased by 20: a creature with 6 left goes to 20, one
        // with 30 keeps 30. Confusion and paralysis follow the same rule.
        const int16_t nausea =
            monst->status[STATUS_NAUSEOUS] > 20 ? monst->status[STATUS_NAUSEOUS] : 20;
        monst->status[STATUS_NAUSEOUS] = nausea;
        monst->statusMax[STATUS_NAUSEOUS] = nausea;
    }

    if (cellHasTerrainFlag(x, y, TERRAIN_CONFUSES) && breathes(monst)) {
        if (isPlayer(monst)) {
            tavrin.disturbed = true;
        }
        if (canDirectlySeeMonster(monst) && !monst->status[STATUS_CONFUSED]) {
            wakeIfAsleep(monst);
            flashMonster(monst, &confusionGasColor, 100);
            snprintf(text, sizeof(text), "%s %s very confused!", name,
                     isPlayer(monst) ? "feel" : "looks");
            message(text, 0);
        }
        const int16_t confusion =
            monst->status[STATUS_CONFUSED] > 25 ? monst->status[STATUS_CONFUSED] : 25;
        monst->status[STATUS_CONFUSED] = confusion;
        monst->statusMax[STATUS_CONFUSED] = confusion;
    }

    if (cellHasTerrainFlag(x, y, TERRAIN_PARALYZES) && breathes(monst) && !submerged) {
        if (canDirectlySeeMonster(monst) && !monst->status[STATUS_PARALYZED]) {
            flashMonster(monst, &pink, 100);
            snprintf(text, sizeof(text), "%s %s paralyzed!", name, isPlayer(monst) ? "are" : "is");
            // The player has to acknowledge this one, while a paralyzed monster is just reported.
            message(text, isPlayer(monst) ? (uint32_t)MSG_ACKNOWLEDGE : 0);
        }
        const int16_t paralysis =
            monst->status[STATUS_PARALYZED] > 20 ? monst->status[STATUS_PARALYZED] : 20;
        monst->status[STATUS_PARALYZED] = paralysis;
        monst->statusMax[STATUS_PARALYZED] = paralysis;
        if (isPlayer(monst)) {
            tavrin.disturbed = true;
        }
    }
}

// Poisons a breathing creature that touches the ground. The alert and the text belong to the first
// contact; later contacts only top up the poison.
static void lichen(creature *monst, int16_t x, int16_t y) {
    if (!cellHasTerrainFlag(x, y, TERRAIN_POISONS) || !breathes(monst) || levitates(monst)) {
        return;
    }
    if (isPlayer(monst) && !monst->status[STATUS_POISONED]) {
        tavrin.disturbed = true;
    }
    if (canDirectlySeeMonster(monst) && !monst->status[STATUS_POISONED]) {
        wakeIfAsleep(monst);
        flashMonster(monst, &green, 100);
        char name[TEXT_ROW_LENGTH];
        char text[MESSAGE_CAPACITY];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "the lichen's grasping tendrils poison %s.", name);
        messageWithColor(text, messageColorFromVictim(monst), 0);
    }
    // The dose is what is missing to 5: with 2 left it is 3, and with 8 left the difference of -3
    // is cut to 0.
    const int16_t dose = (int16_t)(5 - monst->status[STATUS_POISONED]);
    addPoison(monst, dose > 0 ? dose : 0, 0);
}

// Fire in the cell burns the creature; a burning creature sets a flammable cell alight.
static void fireMeetsCreature(creature *monst, int16_t x, int16_t y) {
    // Fire already in the cell takes precedence, so the creature is exposed and the cell is not
    // lit a second time. Otherwise a burning creature lights it, unless it is falling or
    // submerged, or the gas layer holds a gas with no volume left.
    if (cellHasTerrainFlag(x, y, TERRAIN_FIRE)) {
        exposeCreatureToFire(monst);
    } else if (cellHasTerrainFlag(x, y, TERRAIN_FLAMMABLE) &&
               (pmap[x][y].terrainLayers[LAYER_GAS] == TILE_NOTHING || pmap[x][y].gasVolume) &&
               monst->status[STATUS_BURNING] &&
               !(monst->bookkeepingFlags & (MARK_FALLING | MARK_SUBMERGED))) {
        exposeTileToFire(x, y, true);
    }
}

// What a cell's layers may do to a creature that has surfaced. Every instant effect after the
// surfacing tests the cell for one of the flags they look for before it does anything: a cell
// that has none of them is inert, and on one whose only such flag is flammability (a growth on
// the floor) only a burning creature can act, by setting the cell alight.
enum instantGround { GROUND_INERT, GROUND_ONLY_FLAMMABLE, GROUND_ACTS };

// The flags the instant effects after surfacing look for, as they lie in a cell's layer flag
// words, and of them those that act on a burning creature only: flammability, and water's putting
// out of fire, which puts the creature's fire out before the cell may catch it.
static constexpr uint64_t INSTANT_EFFECT_WORDS =
    INSTANT_EFFECT_TERRAIN | ((uint64_t)INSTANT_EFFECT_MECHANISMS << 32);
// Used by the shortcut for monsters. Terrain flags fill the lower 32 bits and mechanism flags the
// upper 32, hence the shift.
static constexpr uint64_t FIRE_EFFECT_WORDS =
    TERRAIN_FLAMMABLE | ((uint64_t)MECH_EXTINGUISHES_FIRE << 32);

// Water that puts out fire counts as acting here, although the monsters' shortcut may pass over
// it. A burning creature must get as far as lavaKills to be put out before fireMeetsCreature runs.
static inline instantGround instantGroundOf(uint64_t layerFlags) {
    const uint64_t effects = layerFlags & INSTANT_EFFECT_WORDS;
    if (effects & ~(uint64_t)TERRAIN_FLAMMABLE) {
        return GROUND_ACTS;
    }
    return effects ? GROUND_ONLY_FLAMMABLE : GROUND_INERT;
}

// A monster seen where it stands, on a cell that holds no trap, marks the cell as holding no
// hidden one. The conditions read the map and change nothing, and the mark is never taken away
// here: a cell already marked is not looked at again.
[[gnu::noinline]] static void markClearOfHiddenTraps(const creature *monst, int16_t x, int16_t y) {
    uint32_t &flags = pmap[x][y].cellFlags;
    // While the player hallucinates, no cell is marked, and the trap test looks at the terrain
    // flag even if the trap is still secret. A secret trap therefore leaves the cell unmarked.
    if (!(flags & CELL_NO_HIDDEN_TRAP) && !player.status[STATUS_HALLUCINATING] &&
        !levitates(monst) && canSeeMonster(monst) && !cellHasTerrainFlag(x, y, TERRAIN_TRAP)) {
        flags |= CELL_NO_HIDDEN_TRAP;
    }
}

// Everything the cell does to a creature entering or standing in it, without the shortcut below.
[[gnu::noinline]] static void applyEveryInstantTileEffect(creature *monst) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    if ((monst->bookkeepingFlags & MARK_DYING) || !coordinatesAreInMap(x, y)) {
        return;
    }
    // A reference, so changes that discoveries and the plate make to the cell's flags are seen by
    // the later steps.
    uint32_t &flags = pmap[x][y].cellFlags;

    if (isPlayer(monst)) {
        if (!levitates(monst)) {
            // The player's own weight settles the matter: whatever is hidden in a seen cell is
            // revealed here, so the mark holds true afterwards.
            flags |= CELL_NO_HIDDEN_TRAP;
            if (cellHasTMFlag(x, y, MECH_SECRET) && (flags & CELL_SEEN_MASK)) {
                turnCalls.discover(x, y);
            }
        }
    } else {
        markClearOfHiddenTraps(monst, x, y);
    }

    // Surfacing comes first because plates, webs, explosions and gases below ask whether the
    // creature is submerged.
    if ((monst->bookkeepingFlags & MARK_SUBMERGED) &&
        !cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING)) {
        monst->bookkeepingFlags &= ~MARK_SUBMERGED;
    }
    if (isPlayer(monst)) {
        updatePlayerUnderwaterness();
    }
    // Read after the discovery above, which can replace tiles; flags taken earlier could describe
    // a layer that is no longer there.
    const instantGround ground = instantGroundOf(layerFlagWords(pmap[x][y]));
    if (ground != GROUND_ACTS) {
        if (ground == GROUND_ONLY_FLAMMABLE && monst->status[STATUS_BURNING]) {
            fireMeetsCreature(monst, x, y);
        }
        return;
    }
    // A seizing creature loses its hold in a cell that blocks movement, unless its kind can be hit
    // inside walls.
    if ((monst->bookkeepingFlags & MARK_SEIZING) &&
        cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) &&
        !kindHas(monst, BEHAVIOR_HITTABLE_IN_WALLS)) {
        monst->bookkeepingFlags &= ~MARK_SEIZING;
    }

    // A monster is only marked and goes on through the effects below; monstersFall takes it away
    // later. The mark already matters here, since a falling creature does not set the cell alight.
    if (monsterShouldFall(monst)) {
        monst->bookkeepingFlags |= MARK_FALLING;
        if (isPlayer(monst)) {
            return; // the turn moves the player down
        }
    }

    if (lavaKills(monst, x, y)) {
        return;
    }

    // A creature standing in a secret cell that blocks movement, such as a hidden door, gives it
    // away if the player has seen the cell. This also covers a levitating player, for whom the
    // discovery above was skipped.
    if ((flags & CELL_SEEN_MASK) && cellHasTMFlag(x, y, MECH_SECRET) &&
        cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
        turnCalls.discover(x, y);
    }

    // The plate comes before the webs and gases, so terrain that its trap puts into this cell is
    // met by the creature in this same pass.
    pressurePlate(monst, x, y);

    if (cellHasTMFlag(x, y, MECH_PROMOTES_ON_CREATURE)) {
        promoteLayersWith(x, y, MECH_PROMOTES_ON_CREATURE);
    }
    if (isPlayer(monst) && cellHasTMFlag(x, y, MECH_PROMOTES_ON_PLAYER)) {
        promoteLayersWith(x, y, MECH_PROMOTES_ON_PLAYER);
    }
    // The creature must be the marked target and belong to the same machine as the cell; a target
    // from another machine changes nothing.
    if (cellHasTMFlag(x, y, MECH_PROMOTES_ON_SACRIFICE) &&
        monst->machine == (int16_t)pmap[x][y].machineId &&
        (monst->bookkeepingFlags & MARK_SACRIFICE_TARGET)) {
        promoteLayersWith(x, y, MECH_PROMOTES_ON_SACRIFICE);
    }

    entangle(monst, x, y);

    if (explosionKills(monst, x, y)) {
        return;
    }

    // The runic counts for the player alone and shields from gases only: lichen and fire below
    // still act. Its message appears until the runic is known.
    bool breathingProtected = false;
    if (isPlayer(monst) && cellHasTerrainFlag(x, y, BREATHED_TERRAIN) &&
        armorHasRunic(ARMOR_RUNIC_RESPIRATION)) {
        breathingProtected = true;
        if (!(tavrin.equippedArmor->flags & ITEM_RUNIC_KNOWN)) {
            message("Your armor trembles and a pocket of clean air swirls around you.", 0);
            autoIdentify(tavrin.equippedArmor);
        }
    }
    if (!breathingProtected) {
        breathe(monst, x, y);
    }

    lichen(monst, x, y);

    // Fire comes after the gases, so a burning creature lights the cell as the earlier steps have
    // left it.
    fireMeetsCreature(monst, x, y);

    // The key may be lying in the cell or be carried there, which keyOnTileAt settles; null means
    // that nothing is opened.
    if (cellHasTMFlag(x, y, MECH_OPENS_WITH_KEY)) {
        item *key = keyOnTileAt(x, y);
        if (key != nullptr) {
            useKeyAt(key, x, y);
        }
    }
}

// The entry point for the instant effects. The shortcut must agree with the full sequence: an
// effect added there that looks for another flag has to have that flag in the masks, or monsters
// will skip it. The player takes the full path, because discovery and the underwater state must be
// handled even on bare floor.
void applyInstantTileEffectsToCreature(creature *monst) {
    // Most often a monster stands where nothing acts on it: on a cell whose layers have none of
    // the flags the effects look for, or only those that act on fire while it is not burning,
    // out of water or under water it may stay under. Of all the effects, only the mark of a cell
    // clear of hidden traps can then act.
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    if (!isPlayer(monst) && !(monst->bookkeepingFlags & MARK_DYING) && coordinatesAreInMap(x, y)) {
        const uint64_t layerFlags = layerFlagWords(pmap[x][y]);
        const uint64_t effects = layerFlags & INSTANT_EFFECT_WORDS;
        // The three parts say that nothing but fire-related flags is present, that these find no
        // burning creature, and that a submerged monster may stay under. A burning monster on bare
        // floor still qualifies, since no flag there concerns it.
        if (!(effects & ~FIRE_EFFECT_WORDS) && (!effects || !monst->status[STATUS_BURNING]) &&
            (!(monst->bookkeepingFlags & MARK_SUBMERGED) ||
             ((uint32_t)(layerFlags >> 32) & MECH_ALLOWS_SUBMERGING))) {
            // Tested here as well to save the call for cells already marked.
            if (!(pmap[x][y].cellFlags & CELL_NO_HIDDEN_TRAP)) {
                markClearOfHiddenTraps(monst, x, y);
            }
            return;
        }
    }
    applyEveryInstantTileEffect(monst);
}

// The k-th (from 1) pack item that is not equipped.
static item *unequippedPackItem(int16_t k) {
    if (packItems == nullptr) {
        return nullptr;
    }
    for (item *theItem = packItems->next; theItem != nullptr; theItem = theItem->next) {
        // The count goes down only for items that are not equipped, because the flag is tested
        // first. With k = 2 and an equipped item in front, the third item is returned.
        if (!(theItem->flags & ITEM_EQUIPPED) && --k == 0) {
            return theItem;
        }
    }
    return nullptr;
}

// The chance is half the ticks in percent: 100 ticks give 50%, 50 ticks give 25%. The player draws
// even with nothing loose to lose, while a monster draws only if it carries something.
static void swimmingLosesItems(creature *monst, int16_t ticks) {
    if (isPlayer(monst)) {
        if (!rand_percent((int16_t)(ticks / 2))) {
            return;
        }
        const int16_t loose = numberOfMatchingPackItems(ALL_ITEMS, 0, ITEM_EQUIPPED, false);
        if (loose <= 0) {
            return;
        }
        // The upper bound is the count of unequipped items, so each of them is equally likely. A
        // null item or a failed drop ends without a message.
        item *lost = unequippedPackItem((int16_t)rand_range(1, loose));
        item *dropped = lost ? dropItem(lost) : nullptr;
        if (dropped != nullptr) {
            char name[ITEM_NAME_CAPACITY];
            char text[MESSAGE_CAPACITY];
            itemName(dropped, name, false, true, nullptr);
            snprintf(text, sizeof(text), "%s float%s away in the current!", name,
                     dropped->quantity == 1 ? "s" : "");
            messageWithColor(text, &itemMessageColor, 0);
        }
    } else if (monst->carriedItem != nullptr && rand_percent((int16_t)(ticks / 2))) {
        makeMonsterDropItem(monst);
    }
}

// What a cell of deep water, harmful or healing terrain does over time.
[[gnu::noinline]] static void applyGradualTileEffectsThere(creature *monst, int16_t ticks) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    const bool submerged = (monst->bookkeepingFlags & MARK_SUBMERGED) != 0;

    // A cell that already holds an item takes no other, so nothing is swept away there. Webs,
    // obstacles and kinds at home in water also prevent the loss.
    if (!levitates(monst) && cellHasTerrainFlag(x, y, TERRAIN_DEEP_WATER) &&
        !cellHasTerrainFlag(x, y, TERRAIN_ENTANGLES | TERRAIN_BLOCKS_MOVEMENT) &&
        !kindHas(monst, BEHAVIOR_AT_HOME_IN_WATER) && !(pmap[x][y].cellFlags & CELL_HAS_ITEM)) {
        swimmingLosesItems(monst, ticks);
    }

    if (cellHasTerrainFlag(x, y, TERRAIN_HARMS) && breathes(monst) && !submerged) {
        // A fifteenth of maximum health per 100 ticks, in whole numbers: 40 health gives 2, or 1
        // for 50 ticks. A creature with 10 health would get 0, so at least 1 is dealt.
        int32_t damage = (monst->typeData.maxHealth / 15) * ticks / 100;
        if (damage < 1) {
            damage = 1;
        }
        // The tile is looked up before the damage, since its text, color and description are
        // needed both during it and after a death.
        const tileType &harm = layerTile(x, y, TERRAIN_HARMS);
        if (isPlayer(monst)) {
            // Respiration armor takes away the damage altogether and leaves the player
            // undisturbed.
            if (armorHasRunic(ARMOR_RUNIC_RESPIRATION)) {
                if (!(tavrin.equippedArmor->flags & ITEM_RUNIC_KNOWN)) {
                    message("Your armor trembles and a pocket of clean air swirls around you.", 0);
                    autoIdentify(tavrin.equippedArmor);
                }
            } else {
                tavrin.disturbed = true;
                messageWithColor(harm.flavorText, &badMessageColor, 0);
                // True means the player died. The return keeps healing terrain in the same cell
                // from raising the health of a dead player.
                if (turnCalls.inflictDamage(nullptr, &player, (int16_t)damage, harm.backColor,
                                            true)) {
                    char text[MESSAGE_CAPACITY];
                    snprintf(text, sizeof(text), "Killed by %s", harm.description);
                    turnCalls.gameOver(text, true);
                    return;
                }
            }
        } else {
            wakeIfAsleep(monst);
            if (turnCalls.inflictDamage(nullptr, monst, (int16_t)damage, harm.backColor, true)) {
                if (canSeeMonster(monst)) {
                    char name[TEXT_ROW_LENGTH];
                    char text[MESSAGE_CAPACITY];
                    monsterName(name, monst, true);
                    snprintf(text, sizeof(text), "%s dies.", name);
                    messageWithColor(text, messageColorFromVictim(monst), 0);
                }
                refreshDungeonCell(x, y);
                return;
            }
        }
    }

    // Invulnerable creatures may heal, although the harm above passes them by; inanimate ones may
    // not. At full health nothing happens and no message appears.
    if (cellHasTerrainFlag(x, y, TERRAIN_HEALS) && !kindHas(monst, BEHAVIOR_INANIMATE) &&
        !submerged && monst->health < monst->typeData.maxHealth) {
        int32_t healing = (monst->typeData.maxHealth / 15) * ticks / 100;
        if (healing < 1) {
            healing = 1;
        }
        // Added in 32 bits and capped at the maximum before it is narrowed: 38 + 4 with a maximum
        // of 40 gives 40.
        const int32_t health = monst->health + healing;
        monst->health =
            (int16_t)(health > monst->typeData.maxHealth ? monst->typeData.maxHealth : health);
        if (isPlayer(monst)) {
            messageWithColor("you feel much better.", &goodMessageColor, 0);
        }
    }
}

// The bounds test here is the one applyGradualTileEffectsThere relies on; it reads the map without
// testing again.
void applyGradualTileEffectsToCreature(creature *monst, int16_t ticks) {
    const int16_t x = monst->location.x;
    const int16_t y = monst->location.y;
    // Only deep water, harmful and healing terrain act over time; most cells hold none of them.
    if (coordinatesAreInMap(x, y) &&
        cellHasTerrainFlag(x, y, TERRAIN_DEEP_WATER | TERRAIN_HARMS | TERRAIN_HEALS)) {
        applyGradualTileEffectsThere(monst, ticks);
    }
}

// Falling monsters move to the front of the stored list of the depth below and arrive there by
// the rules of arrivals. Each moves itself only, so the walk takes its next creature first.
void monstersFall() {
    if (monsters == nullptr) {
        return;
    }
    // The mark from the instant effects is enough even if the hole has closed since, and a monster
    // over a hole falls even if no effect has marked it yet.
    const auto falls = [](const creature *monst) {
        return (monst->bookkeepingFlags & MARK_FALLING) || monsterShouldFall(monst);
    };
    // Most often no creature falls: the kept roster, which holds every creature the walk below
    // meets, tells so without walking the list.
    const auto &roster = monsterRoster();
    if (std::none_of(roster.begin(), roster.end(), falls)) {
        return;
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (!falls(monst)) {
            continue;
        }
        noteEnvironmentDisturbed();
        // Sets the mark also for those found by their position alone, before sight, damage or
        // death is dealt with.
        monst->bookkeepingFlags |= MARK_FALLING;
        // Copied now, because the creature may be dead or on another list by the time its old cell
        // is cleared.
        const position at = monst->location;
        if (canSeeMonster(monst)) {
            char name[TEXT_ROW_LENGTH];
            char text[MESSAGE_CAPACITY];
            monsterName(name, monst, true);
            snprintf(text, sizeof(text), "%s plunges out of sight!", name);
            messageWithColor(text, messageColorFromVictim(monst), 0);
        }
        // Kinds that move only when activated do not arrive below; they are destroyed, with no
        // damage roll drawn.
        if (kindHas(monst, BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED)) {
            turnCalls.killCreature(monst, false);
        } else {
            const int16_t damage = randClumpedRange(6, 12, 2);
            // Only survivors are moved. True means the fall killed the monster, and then just its
            // old cell remains to be tidied.
            if (!turnCalls.inflictDamage(nullptr, monst, damage, &red, false)) {
                demoteMonsterFromLeadership(monst);
                monst->status[STATUS_ENTRANCED] = 0;
                // Falling and both sides of a seizure end here. The transit mark set next also
                // keeps monsterShouldFall from choosing the monster again.
                monst->bookkeepingFlags &= ~(MARK_FALLING | MARK_SEIZED | MARK_SEIZING);
                monst->bookkeepingFlags |= MARK_IN_TRANSIT;
                monst->corpseLocation = position{0, 0};
                // Taken out of this level's list before it goes into another, so it is linked in
                // one list at a time. The iterator has already moved on.
                removeCreature(monsters, monst);
                if (levels != nullptr && tavrin.currentDepth >= 0 &&
                    tavrin.currentDepth < LEVEL_RECORD_COUNT) {
                    // The records count from 0, so the current depth is itself the index of the
                    // level below: from depth 3, index 3 is depth 4.
                    prependCreature(&levels[tavrin.currentDepth].storedMonsters, monst);
                }
                monst->depth = (int16_t)(tavrin.currentDepth + 1);
                if (monst == tavrin.amuletWarden) {
                    updateIldrimWardenTracking();
                }
            }
        }
        if (coordinatesAreInMap(at.x, at.y)) {
            // Done for the dead and the departed alike, so the cell does not go on claiming a
            // monster.
            pmap[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
            refreshDungeonCell(at.x, at.y);
        }
    }
}

// Finishes what belongs to the old level, then moves the player down and deals the damage.
// Monsters and floor items go first, while the maps and lists are still those of the level being
// left.
void playerFalls() {
    const int16_t x = player.location.x;
    const int16_t y = player.location.y;
    if (coordinatesAreInMap(x, y) && cellHasTMFlag(x, y, MECH_SECRET) &&
        (pmap[x][y].cellFlags & CELL_SEEN_MASK)) {
        turnCalls.discover(x, y);
    }
    turnCalls.monstersFall();
    updateFloorItems();

    // The text must be read before startLevel, which changes the level these coordinates refer to.
    // Without a falling layer, as when the hole has gone, a general message takes its place.
    const int8_t chasm =
        coordinatesAreInMap(x, y) ? layerWithFlag(x, y, TERRAIN_FALLS_THROUGH) : (int8_t)NO_LAYER;
    if (chasm != NO_LAYER) {
        message(tileCatalog[pmap[x][y].terrainLayers[chasm]].flavorText, MSG_ACKNOWLEDGE);
    } else {
        message("You plunge downward!", MSG_ACKNOWLEDGE);
    }
    // Cleared before the new level starts, so the player does not arrive still falling or held by
    // something left above.
    player.bookkeepingFlags &= ~(MARK_FALLING | MARK_SEIZED | MARK_SEIZING);
    tavrin.disturbed = true;

    // There is no level below the deepest, so the player is teleported within it and takes no
    // damage.
    if (tavrin.currentDepth >= DEEPEST_LEVEL) {
        message("A strange force seizes you as you fall.", 0);
        teleport(&player, -1, -1, true);
    } else {
        tavrin.currentDepth++;
        // The depth is raised first and the old one is passed on: a fall from 3 sets 4 and passes
        // 3.
        turnCalls.startLevel((int16_t)(tavrin.currentDepth - 1), 0);
        // Drawn before the landing place is looked at, so a landing in deep water uses the same
        // draws as one on the floor.
        int16_t damage = randClumpedRange(8, 10, 2);
        // Read again, because x and y belong to the level above.
        const int16_t px = player.location.x;
        const int16_t py = player.location.y;
        if (coordinatesAreInMap(px, py) && cellHasTerrainFlag(px, py, TERRAIN_DEEP_WATER)) {
            messageWithColor("You fall into deep water, unharmed.", &badMessageColor, 0);
        } else {
            if (coordinatesAreInMap(px, py) && cellHasTMFlag(px, py, MECH_ALLOWS_SUBMERGING)) {
                // Water that allows submerging without being deep halves the damage, rounding
                // down: 9 becomes 4.
                damage /= 2;
            }
            messageWithColor("You are injured by the fall.", &badMessageColor, 0);
            if (turnCalls.inflictDamage(nullptr, &player, damage, &red, false)) {
                turnCalls.gameOver("Killed by a fall", true);
            }
        }
        // A fall that ends the game does not count as a new deepest depth.
        if (!tavrin.gameEnded && tavrin.currentDepth > tavrin.deepestDepth) {
            tavrin.deepestDepth = tavrin.currentDepth;
        }
    }

    // The flare uses the player's position after the fall or the teleport. The count is reset once
    // the flares are shown, so they are not played again.
    createFlare(player.location.x, player.location.y, GENERIC_FLASH_LIGHT);
    turnCalls.animateFlares(tavrin.flares, tavrin.flareCount);
    tavrin.flareCount = 0;
}
