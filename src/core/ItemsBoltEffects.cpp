// The magic that bolts, scrolls, potions and charms share: negation, polymorph, tunnelling,
// crystal, discord, invisibility, beckoning, the alarm and telepathy.
#include <algorithm>
#include <cstdio>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "PowerTables.h"
#include "TerrainLog.h"
#include "Time.h"

// The only abilities negation leaves: the shapes of an attack.
constexpr uint32_t ATTACK_SHAPE_ABILITIES =
    ABILITY_HITS_TWO_IN_LINE | ABILITY_HITS_ALL_ADJACENT | ABILITY_WHIP | ABILITY_HIT_KNOCKS_BACK;

// The traits of a monster's kind that negation strips.
constexpr uint32_t NEGATABLE_BEHAVIORS =
    BEHAVIOR_INVISIBLE | BEHAVIOR_CORRODES_WEAPONS | BEHAVIOR_IMMUNE_TO_WEAPONS | BEHAVIOR_FLIES |
    BEHAVIOR_MOVES_ERRATICALLY | BEHAVIOR_IMMUNE_TO_FIRE | BEHAVIOR_REFLECTS_SPELLS |
    BEHAVIOR_BURNS_UNCEASINGLY | BEHAVIOR_KEEPS_DISTANCE;

// The highest creature kind a polymorph may choose.
constexpr int32_t LAST_POLYMORPH_KIND = 67;

// crystalize puts this tile in place of a blocking dungeon tile inside the map; cells on the
// border get TILE_CRYSTAL_WALL instead.
constexpr int32_t TILE_GREEN_CRYSTAL = 147;

// tunnelize and crystalize both ask this first, because a border cell becomes crystal wall and is
// not turned into floor or green crystal.
static bool onMapBorder(int16_t x, int16_t y) {
    return x == 0 || x == MAP_WIDTH - 1 || y == 0 || y == MAP_HEIGHT - 1;
}

// Compares squares, so no root is needed and the edge counts as inside. With radius 5, an offset
// of (3, 4) gives 25 and is in, while (4, 4) gives 32 and is out.
static bool withinRadiusOfPlayer(position cell, int16_t radius) {
    const int dx = cell.x - player.location.x;
    const int dy = cell.y - player.location.y;
    return dx * dx + dy * dy <= radius * radius;
}

// Judges a single tile, not the whole cell, so callers choose which terrain layer they ask about.
static bool tileBlocks(int32_t tile) {
    return tileCatalog[tile].terrainFlags & (TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION);
}

static bool indestructible(int16_t x, int16_t y) {
    return pmap[x][y].cellFlags & CELL_INDESTRUCTIBLE;
}

// ---------------------------------------------------------------------------------------------
// Negation

// Sets a status to value when it is above value; true when it changed.
static bool lowerStatus(creature *monst, int16_t status, int16_t value) {
    // A status already at or below the value is left alone and reported as unchanged, so a
    // creature without the status does not count as affected. statusMax is not touched.
    if (monst->status[status] > value) {
        monst->status[status] = value;
        return true;
    }
    return false;
}

// The player gets no such message, though negate calls this for the player too. The $HISHER mark
// is still in the text after snprintf and is filled in by resolvePronounEscapes, so that call has
// to come before the text is shown.
static void announceStripped(creature *monst) {
    if (monst == &player) {
        return;
    }
    char name[MONSTER_NAME_LENGTH];
    char text[TEXT_ROW_LENGTH * 2];
    monsterName(name, monst, true);
    snprintf(text, sizeof(text), "%s is stripped of $HISHER special traits", name);
    resolvePronounEscapes(text, monst);
    combatMessage(text, messageColorFromVictim(monst));
}

// Negation of a creature that is neither animated by magic nor invulnerable: its magical
// statuses, its kind's magical traits, its speed and its spells. True when anything changed.
static bool negateTraits(creature *monst) {
    bool changed = false;
    static constexpr int16_t magicalStatuses[] = {
        STATUS_IMMUNE_TO_FIRE, STATUS_SLOWED,     STATUS_HASTED,   STATUS_CONFUSED,
        STATUS_ENTRANCED,      STATUS_DISCORDANT, STATUS_SHIELDED, STATUS_INVISIBLE};
    for (const int16_t status : magicalStatuses) {
        // The |= runs lowerStatus for each status in the list. Written as changed ||
        // lowerStatus(...), it would stop lowering statuses after the first change.
        changed |= lowerStatus(monst, status, 0);
    }
    // The player's telepathy, fear and levitation end next turn, with their ending effects.
    const int16_t lingering = monst == &player ? 1 : 0;
    // For the player, telepathy of 300 drops to 1 and counts as a change; a second negation in the
    // same turn finds 1 and reports none. A monster's value goes straight to 0.
    changed |= lowerStatus(monst, STATUS_TELEPATHIC, lingering);
    changed |= lowerStatus(monst, STATUS_FRIGHTENED, lingering);
    changed |= lowerStatus(monst, STATUS_LEVITATING, lingering);
    if (monst == &player && monst->status[STATUS_DARKENED] != 0) {
        // Cleared before the two updates, so that both the light radius and the view are worked
        // out without the darkness.
        monst->status[STATUS_DARKENED] = 0;
        updateMinersLightRadius();
        updateVision(true);
        changed = true;
    }
    // Handled apart from the other traits because the player can lose this one too, while the
    // NEGATABLE_BEHAVIORS step below skips the player.
    if (monst->typeData.behaviorFlags & BEHAVIOR_IMMUNE_TO_FIRE) {
        monst->typeData.behaviorFlags &= ~BEHAVIOR_IMMUNE_TO_FIRE;
        monst->negated = true;
        changed = true;
    }
    // Haste and slowness change these tick counts as well as their statuses, which were zeroed
    // above. Returning to the kind's own values keeps a creature from staying fast or slow with no
    // status left to end it.
    if (monst->moveTicks != monst->typeData.moveTicks) {
        monst->moveTicks = monst->typeData.moveTicks;
        changed = true;
    }
    if (monst->attackTicks != monst->typeData.attackTicks) {
        monst->attackTicks = monst->typeData.attackTicks;
        changed = true;
    }
    if (monst != &player) {
        // The range test comes first because a creature without a mutation holds -1, which must
        // not index the catalog. Mutations not marked negatable stay.
        if (monst->mutationId >= 0 && monst->mutationId < NUMBER_MUTATIONS &&
            mutationCatalog[monst->mutationId].negatable) {
            monst->mutationId = -1;
            monst->negated = true;
            changed = true;
        }
        if (monst->typeData.behaviorFlags & NEGATABLE_BEHAVIORS) {
            // This reads the burning trait, so it must run before the flags are cleared below. A
            // creature that is on fire without having the trait goes on burning.
            if ((monst->typeData.behaviorFlags & BEHAVIOR_BURNS_UNCEASINGLY) &&
                monst->status[STATUS_BURNING]) {
                extinguishFireOnCreature(monst);
            }
            monst->typeData.behaviorFlags &= ~NEGATABLE_BEHAVIORS;
            monst->negated = true;
            // Losing invisibility can change what the cell shows, so it is redrawn at once.
            refreshDungeonCell(monst->location.x, monst->location.y);
            refreshSideBar(-1, -1, false);
            changed = true;
        }
    }
    // Only spells that resist negation stay, in their order. Losing a spell counts as a change:
    // it is something taken away.
    int32_t *bolts = monst->typeData.bolts;
    int kept = 0;
    // The list ends at its first 0. Kept spells move down over lost ones: of three spells where
    // just the second resists, slot 0 receives it. kept is at most i, so no unread slot is
    // overwritten.
    for (int i = 0; i < MONSTER_BOLT_SLOTS && bolts[i] != 0; i++) {
        if (boltCatalog[bolts[i]].flags & BOLT_NOT_NEGATABLE) {
            bolts[kept++] = bolts[i];
        } else {
            changed = true;
        }
    }
    // Zeroes the slots behind the kept spells; otherwise the old entries would still be read as
    // spells.
    for (int i = kept; i < MONSTER_BOLT_SLOTS; i++) {
        bolts[i] = 0;
    }
    monst->unspentPowers = monst->powersGained;
    // Comes after the stripping because a creature that has just lost flight, levitation or fire
    // immunity may now be subject to the ground it stands on.
    applyInstantTileEffectsToCreature(monst);
    return changed;
}

// Works in stages. Abilities and the grip on prey go first, for any creature. One animated by
// magic then dies, an invulnerable one loses nothing more, and the rest pass through negateTraits.
// Returns true when the creature died or anything was taken from it.
bool negate(creature *monst) {
    bool abilitiesChanged = false;
    // True when the creature has any ability beyond the attack shapes. One whose sole ability is
    // ABILITY_WHIP, for example, is not changed here and is not marked negated.
    if (monst->typeData.abilityFlags & ~ATTACK_SHAPE_ABILITIES) {
        monst->typeData.abilityFlags &= ATTACK_SHAPE_ABILITIES;
        monst->negated = true;
        abilitiesChanged = true;
    }
    // Remembered before the next line clears the mark, since letting go of prey counts as a change
    // by itself.
    const bool letGoOfPrey = monst->bookkeepingFlags & MARK_SEIZING;
    monst->bookkeepingFlags &= ~MARK_SEIZING;

    const uint32_t behavior = monst->typeData.behaviorFlags;
    if (behavior & BEHAVIOR_ANIMATED_BY_MAGIC) {
        // Levitation is tested first, so a floating inanimate creature dissipates rather than
        // shatters. The text is put together before killCreature, while the creature is still in
        // play.
        const char *format = monst->status[STATUS_LEVITATING] > 0 ? "%s dissipates into thin air"
                             : (behavior & BEHAVIOR_INANIMATE)    ? "%s shatters into tiny pieces"
                                                               : "%s falls to the ground, lifeless";
        char name[MONSTER_NAME_LENGTH];
        char text[TEXT_ROW_LENGTH * 2];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), format, name);
        killCreature(monst, false);
        combatMessage(text, messageColorFromVictim(monst));
        return true;
    }
    // An invulnerable creature keeps its statuses, speed, traits and spells. Only the abilities
    // and the grip removed above can make this a success.
    if (behavior & BEHAVIOR_INVULNERABLE) {
        if (!letGoOfPrey && !abilitiesChanged) {
            return false;
        }
        announceStripped(monst);
        return true;
    }
    // Called on its own line so that it runs in any case. Placed inside the condition below, it
    // would be skipped whenever the abilities had already changed.
    const bool traitsChanged = negateTraits(monst);
    if (!abilitiesChanged && !letGoOfPrey && !traitsChanged) {
        return false;
    }
    announceStripped(monst);
    return true;
}

// A floor item loses its magic: runics, enchantment and charges.
static void negateFloorItem(item *theItem) {
    // These two flags go for items of every category; a category without a case below loses
    // nothing else.
    theItem->flags &= ~(ITEM_MAGIC_DETECTED | ITEM_CURSED);
    switch (theItem->category) {
    case WEAPON:
    case ARMOR:
        // A negative enchantment is raised to 0 as well, so a -3 weapon gains by this. For armour
        // auxValue says which runic it bears, so it is reset along with the runic flags.
        theItem->charges = theItem->enchantment = theItem->auxValue = 0;
        theItem->flags &= ~(ITEM_RUNIC | ITEM_RUNIC_SEEN | ITEM_RUNIC_KNOWN | ITEM_PROTECTED);
        identify(theItem);
        // The map cell holds its own mark of a detected item, apart from the item's flag, and is
        // redrawn once that mark is gone.
        pmap[theItem->location.x][theItem->location.y].cellFlags &= ~CELL_ITEM_DETECTED;
        refreshDungeonCell(theItem->location.x, theItem->location.y);
        break;
    case STAFF:
        theItem->charges = 0;
        break;
    case WAND:
        theItem->charges = 0;
        theItem->flags |= ITEM_MAX_CHARGES_KNOWN;
        break;
    case RING:
        theItem->enchantment = 0;
        theItem->flags |= ITEM_IDENTIFIED;
        updateIdentifiableItems();
        break;
    case CHARM:
        // A charm keeps its enchantment. Its charges are set to the recharge delay for its kind
        // and enchantment, not to zero as for a staff or wand.
        theItem->charges = charmRechargeDelay(theItem->kind, theItem->enchantment);
        break;
    default:
        break;
    }
}

// Both conditions must hold: a cell inside the radius but out of the player's view is spared, as
// is a visible one beyond it.
static bool inViewWithinRadius(position cell, int16_t radius) {
    return (pmap[cell.x][cell.y].cellFlags & CELL_IN_VIEW) && withinRadiusOfPlayer(cell, radius);
}

// The format must hold exactly one %s, which takes the emitter's name. Text too long for the
// buffer is cut off by snprintf.
static void announceBlast(const char *format, const char *emitterName) {
    char text[TEXT_ROW_LENGTH * 2];
    snprintf(text, sizeof(text), format, emitterName);
    messageWithColor(text, &itemMessageColor, 0);
}

void negationBlast(const char *emitterName, int16_t radius) {
    announceBlast("%s emits a numbing torrent of anti-magic!", emitterName);
    // The flash lasts longer for wider blasts, in whole steps: radius 10 gives 10 / 5 + 3 = 5, and
    // so does radius 12.
    colorFlash(&pink, 0, CELL_IN_VIEW, (int16_t)(radius / 5 + 3), radius, player.location.x,
               player.location.y);
    // The player is negated whatever the radius. Doing it first matters: ending the player's
    // darkness recomputes vision, and the tests below read CELL_IN_VIEW afterwards.
    negate(&player);
    flashMonster(&player, &pink, 100);
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (inViewWithinRadius(monst->location, radius)) {
            // The flash precedes negate, which may kill the creature or change whether it can be
            // seen.
            if (canSeeMonster(monst)) {
                flashMonster(monst, &pink, 100);
            }
            negate(monst);
        }
    }
    // The list starts with a head entry that is not an item on the floor, hence floorItems->next.
    for (item *theItem = floorItems->next; theItem; theItem = theItem->next) {
        if (inViewWithinRadius(theItem->location, radius)) {
            negateFloorItem(theItem);
        }
    }
}

void discordBlast(const char *emitterName, int16_t radius) {
    announceBlast("%s emits a wave of unsettling purple radiation!", emitterName);
    colorFlash(&discordColor, 0, CELL_IN_VIEW, (int16_t)(radius / 5 + 3), radius, player.location.x,
               player.location.y);
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (inViewWithinRadius(monst->location, radius) &&
            !(monst->typeData.behaviorFlags & (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE))) {
            if (canSeeMonster(monst)) {
                flashMonster(monst, &discordColor, 100);
            }
            // Overwrites any discord already running, whether it had more or less than 30 left.
            // The player is not in this list and so is not affected.
            monst->status[STATUS_DISCORDANT] = monst->statusMax[STATUS_DISCORDANT] = 30;
            noteCreatureSideChanged();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Polymorph

// The kind a polymorph turns a creature of kind oldKind into. Gameplay draws until one fits.
static int32_t polymorphKind(int32_t oldKind) {
    for (;;) {
        // Each rejected kind uses up another random draw, so changing the conditions below also
        // shifts the random results that follow. The loop relies on at least one other suitable
        // kind in the range.
        const int32_t kind = rand_range(1, LAST_POLYMORPH_KIND);
        if (!(monsterCatalog[kind].behaviorFlags &
              (BEHAVIOR_INANIMATE | BEHAVIOR_NOT_POLYMORPH_TARGET)) &&
            kind != oldKind) {
            return kind;
        }
    }
}

// Changes the creature in place: the same record receives a new kind, with health carried over in
// proportion. Returns false, with nothing touched, for the player and for invulnerable or
// inanimate creatures.
bool polymorph(creature *monst) {
    if (monst == &player ||
        (monst->typeData.behaviorFlags & (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE))) {
        return false;
    }
    // Reads the old kind's flags, so it must come before typeData is replaced. A creature that
    // fled because of its kind, or any thief, goes back to hunting, as the new kind may have no
    // reason to flee.
    if ((monst->state == STATE_FLEEING &&
         (monst->typeData.behaviorFlags &
          (BEHAVIOR_KEEPS_DISTANCE | BEHAVIOR_FLEES_AT_LOW_HEALTH))) ||
        (monst->typeData.abilityFlags & ABILITY_HIT_STEALS)) {
        monst->state = STATE_HUNTING;
        monst->mode = MODE_NORMAL;
    }
    unAlly(monst);
    monst->mutationId = -1;
    if (monst->carriedCreature) {
        // The carried creature is destroyed, not dropped on the map. The pointer is cleared so
        // that nothing reaches the freed record.
        freeCreature(monst->carriedCreature);
        monst->carriedCreature = nullptr;
    }

    // Health keeps either its share or its loss, whichever leaves more. At 30 of 40 the fraction
    // is 750 and the loss 10: a new maximum of 100 gives max(75, 90) = 90, one of 20 gives max(15,
    // 10) = 15. The result is at least 1, and the floor on oldMax prevents a division by zero.
    const int32_t oldMax = std::max<int32_t>(1, monst->typeData.maxHealth);
    const int32_t fraction = monst->health * 1000 / oldMax;
    const int32_t lost = oldMax - monst->health;
    monst->typeData = monsterCatalog[polymorphKind(monst->typeData.id)];
    noteCreatureKindChanged();
    // The catalog's figure is scaled by 1000 for use in a creature, so this has to be done exactly
    // once after each copy from the catalog.
    monst->typeData.regenTurns *= 1000;
    const int32_t newMax = monst->typeData.maxHealth;
    monst->health =
        (int16_t)std::max<int32_t>(newMax * fraction / 1000, std::max<int32_t>(1, newMax - lost));
    monst->moveTicks = monst->typeData.moveTicks;
    monst->attackTicks = monst->typeData.attackTicks;
    if (monst->status[STATUS_HASTED]) {
        monst->moveTicks = (int16_t)(monst->moveTicks / 2);
        monst->attackTicks = (int16_t)(monst->attackTicks / 2);
    }
    if (monst->status[STATUS_SLOWED]) {
        monst->moveTicks = (int16_t)(monst->moveTicks * 2);
        monst->attackTicks = (int16_t)(monst->attackTicks * 2);
    }
    monst->negated = false;
    clearStatus(monst);
    // Must follow clearStatus, which would otherwise wipe the statuses that belong to the new
    // kind.
    setPermanentStatusesOfKind(monst);

    if (monst->bookkeepingFlags & MARK_CAPTIVE) {
        demoteMonsterFromLeadership(monst);
        monst->state = STATE_HUNTING;
        monst->bookkeepingFlags &= ~MARK_CAPTIVE;
    }
    monst->bookkeepingFlags &= ~(MARK_SEIZED | MARK_SEIZING);
    // Gives others time to react: a creature due in 40 ticks now waits 101, while one due in 150
    // keeps its 150.
    monst->ticksToNextTurn = std::max<int16_t>(monst->ticksToNextTurn, 101);
    noteCountdownSet(monst);
    refreshDungeonCell(monst->location.x, monst->location.y);
    flashMonster(monst, boltCatalog[BOLT_ROW_POLYMORPH].backColor, 100);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tunnelling and crystal

bool tunnelize(int16_t x, int16_t y) {
    // Returns true when the cell was changed. A border cell that may be destroyed always counts as
    // changed, even if it was crystal wall already.
    if (indestructible(x, y)) {
        return false;
    }
    freeCaptivesEmbeddedAt(x, y);
    mapCell &cell = pmap[x][y];
    if (onMapBorder(x, y)) {
        cell.terrainLayers[LAYER_DUNGEON] = TILE_CRYSTAL_WALL;
        noteTerrainWrite(x, y);
    } else {
        bool opened = false;
        for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
            if (tileBlocks(cell.terrainLayers[layer])) {
                // The layers are judged one by one. The dungeon layer becomes floor, as a cell
                // needs ground, and a blocking tile in any other layer is simply removed.
                cell.terrainLayers[layer] = layer == LAYER_DUNGEON ? TILE_FLOOR : TILE_NOTHING;
                noteTerrainWrite(x, y);
                opened = true;
            }
        }
        if (!opened) {
            // The cell was open already, so no rubble is made and no corners are checked.
            return false;
        }
    }
    spawnDungeonFeature(x, y, &dungeonFeatureCatalog[DF_TUNNEL_RUBBLE], true, false);
    if (creature *monst = monsterAtLoc(x, y);
        monst && (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS)) {
        // A creature that can be hit inside walls dies when the wall around it is opened.
        inflictLethalDamage(nullptr, monst);
    }
    // No squeeze between two corners may remain: one corner of each is opened too.
    if (!cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_DIAGONALS)) {
        // A squeeze is a diagonal step between two passable cells whose shared corners both block
        // movement, with at least one blocking diagonals. Between (5, 5) and (6, 6) the corners
        // are (6, 5) and (5, 6), and opening either one is enough.
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int16_t nx = (int16_t)(x + nbDirs[dir][0]);
            const int16_t ny = (int16_t)(y + nbDirs[dir][1]);
            if (!coordinatesAreInMap(nx, ny) || !impermissibleKinkBetween(x, y, nx, ny)) {
                continue;
            }
            // The draw is made only when both corners could be opened.
            if (indestructible(x, ny) || (!indestructible(nx, y) && rand_percent(50))) {
                // Taken when the other corner cannot be destroyed, or on an even chance when both
                // can. The corner goes through the whole of tunnelize, so squeezes that it creates
                // are dealt with in the same way.
                tunnelize(nx, y);
            } else {
                tunnelize(x, ny);
            }
        }
    }
    return true;
}

// Scans the whole map around the player. Unlike tunnelize it looks at the dungeon layer alone, so
// blocking tiles in other layers stay.
void crystalize(int16_t radius) {
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            if (!withinRadiusOfPlayer(position{i, j}, radius) || indestructible(i, j)) {
                continue;
            }
            if (onMapBorder(i, j)) {
                pmap[i][j].terrainLayers[LAYER_DUNGEON] = TILE_CRYSTAL_WALL;
                noteTerrainWrite(i, j);
            } else if (tileBlocks(pmap[i][j].terrainLayers[LAYER_DUNGEON])) {
                pmap[i][j].terrainLayers[LAYER_DUNGEON] = TILE_GREEN_CRYSTAL;
                noteTerrainWrite(i, j);
                spawnDungeonFeature(i, j, &dungeonFeatureCatalog[DF_CRYSTAL_RUBBLE], true, false);
                creature *monst = monsterAtLoc(i, j);
                // A creature that lives in the wall dies; otherwise, also when no creature is
                // found, captives embedded in the cell are freed.
                if (monst && (monst->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS)) {
                    inflictLethalDamage(nullptr, monst);
                } else {
                    freeCaptivesEmbeddedAt(i, j);
                }
            }
        }
    }
    // Done once, after the last cell has changed, so the flash and the redraw show the view
    // through the finished terrain.
    updateVision(false);
    colorFlash(&forceFieldColor, 0, 0, radius, radius, player.location.x, player.location.y);
    displayLevel();
    refreshSideBar(-1, -1, false);
}

// ---------------------------------------------------------------------------------------------
// Invisibility, beckoning, the alarm and telepathy

bool imbueInvisibility(creature *monst, int16_t duration) {
    // A null creature is accepted and refused like an unsuitable one.
    if (!monst || (monst->typeData.behaviorFlags &
                   (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE | BEHAVIOR_INVISIBLE))) {
        return false;
    }
    // Decided before the status is set, since invisibility could change what the player sees. The
    // result tells whether the player could notice the effect, so false may also mean that it
    // worked unseen.
    const bool evident = monst == &player || monst->state == STATE_ALLY ||
                         (canSeeMonster(monst) && monsterRevealed(monst));
    monst->status[STATUS_INVISIBLE] = monst->statusMax[STATUS_INVISIBLE] = duration;
    refreshDungeonCell(monst->location.x, monst->location.y);
    refreshSideBar(-1, -1, false);
    flashMonster(monst, boltCatalog[BOLT_ROW_INVISIBILITY].backColor, 100);
    return evident;
}

void beckonMonster(creature *monst, int16_t x, int16_t y) {
    // A copy, so the effect level set below does not alter the shared catalog entry.
    bolt pull = boltCatalog[BOLT_ROW_BLINKING];
    if (monst->bookkeepingFlags & MARK_CAPTIVE) {
        freeCaptive(monst);
    }
    const int16_t distance = distanceBetween(x, y, monst->location.x, monst->location.y);
    // The level grows by one for every two cells: distance 3 or less gives 1, 6 gives 2 and 10
    // gives 4. The bolt starts from the creature's own cell and heads for (x, y).
    pull.effectLevel = (int16_t)(distance > 3 ? (distance - 2) / 2 : 1);
    zap(monst->location, position{x, y}, &pull, false);
    // The creature does not act before the player who pulled it.
    if (monst->ticksToNextTurn <= player.attackTicks) {
        // With the player's attack at 100 ticks, a creature due in 60 is put back to 101; one due
        // in 150 is left as it is.
        monst->ticksToNextTurn = (int16_t)(player.attackTicks + 1);
        noteCountdownSet(monst);
    }
}

void aggravateMonsters(int16_t distance, int16_t x, int16_t y, const color *flashColor) {
    tavrin.waypointLocations[0] = {x, y};
    refreshWaypoint(0);
    // Owned by this function and read until its last steps, so a return added in between would
    // have to free it.
    grid distances = allocGrid();
    fillGrid(distances, 0);
    calculateDistances(distances, x, y, TERRAIN_PATH_BLOCKING, nullptr, true, false);
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        // This is the walking distance from the alarm, not the straight one, so a creature behind
        // a wall may be out of range although it is close.
        if (distances[monst->location.x][monst->location.y] > distance) {
            continue;
        }
        if (monst->state == STATE_SLEEPING) {
            wakeUp(monst);
        }
        const bool followsPlayer =
            monst->leader == &player && (monst->bookkeepingFlags & MARK_FOLLOWER);
        // Allies and followers are woken above but not alerted, and they keep their habits.
        if (monst->state != STATE_ALLY && !followsPlayer) {
            alertMonster(monst);
            // Clears the flags in this creature's own copy of its kind, so others of the kind keep
            // theirs. Nothing here restores them later.
            monst->typeData.behaviorFlags &= ~BEHAVIOR_KEEPS_DISTANCE;
            monst->typeData.abilityFlags &= ~ABILITY_AVOIDS_CORRIDORS;
        }
    }
    // The scent leads to the alarm.
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            const int16_t value = distances[i][j];
            if (value >= 0 && value <= distance) {
                // The old scent is dropped before the new is laid. The value passed rises by 2 a
                // step, from 0 at the alarm to 10 five steps away, which gives trackers a slope to
                // follow.
                scentMap[i][j] = 0;
                addScentToCell(i, j, (int16_t)(2 * value));
            }
        }
    }
    // Applies only when the player stands on the alarm's cell. The stealth range is worked out
    // after the noise is set, so that it takes the noise into account.
    if (player.location == position{x, y}) {
        player.status[STATUS_NOISY] = player.statusMax[STATUS_NOISY] = distance;
        tavrin.stealthRange = currentStealthRange();
    }
    const int16_t playerDistance = distances[player.location.x][player.location.y];
    // A player out of range learns nothing of the alarm. Within range its cell is revealed, and
    // the message appears only when that cell is not in sight.
    if (playerDistance >= 0 && playerDistance <= distance) {
        discover(x, y);
        discoverCell(x, y);
        colorFlash(flashColor, 0, CELL_DISCOVERED | CELL_MAGIC_MAPPED, 10, distance, x, y);
        if (!(pmap[x][y].cellFlags & CELL_SEEN_MASK)) {
            message("You hear a piercing shriek; something must have triggered a nearby alarm.", 0);
        }
    }
    freeGrid(distances);
}

void makePlayerTelepathic(int16_t duration) {
    player.status[STATUS_TELEPATHIC] = player.statusMax[STATUS_TELEPATHIC] = duration;
    bool anyone = false;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        // Redraws each creature's cell now that the status is set, so those the player senses show
        // up at once.
        refreshDungeonCell(monst->location.x, monst->location.y);
        anyone = true;
    }
    message(anyone ? "you can somehow feel the presence of other creatures' minds!"
                   : "you can somehow tell that you are alone on this depth at the moment.",
            0);
}
