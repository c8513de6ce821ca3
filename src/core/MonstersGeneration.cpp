// Making creatures from their kinds, copying them, waking and hiding them, moving them and
// freeing them. Every draw here is on the gameplay stream and in a fixed order: recordings and
// seeds depend on it.
#include <cstdio>

#include "Cells.h"
#include "Combat.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "Time.h"
#include "Utilities.h"

namespace {

// Mutation chances from depth 27 on, by depth - 26; the first entry is never used.
constexpr int16_t deepMutationChance[13] = {11, 13, 16, 18, 21, 25, 30, 35, 41, 48, 56, 65, 76};

// Percent chance that a creature made at this depth mutates: none down to 10, then one more per
// level (5 at depth 15), flat at 10 from 21 to 26, then the table.
int16_t mutationChanceAtDepth(int16_t depth) {
    if (depth <= 10) {
        return 0;
    }
    if (depth <= 20) {
        return (int16_t)(depth - 10);
    }
    if (depth <= 26) {
        return 10;
    }
    // The index stops at the last entry, so every depth from 38 on reads it. Depth 27 gives index
    // 1 and 13 percent; depth 38 gives index 12, whose 76 is cut to 75 below.
    const int index = depth - 26 < 12 ? depth - 26 : 12;
    return deepMutationChance[index] < 75 ? deepMutationChance[index] : 75;
}

bool mayBeMutated(const monsterKind *kind) {
    return !(kind->behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVISIBLE | BEHAVIOR_CANNOT_MOVE |
                                    BEHAVIOR_INVULNERABLE)) &&
           !(kind->abilityFlags & ABILITY_DIES_ON_ATTACK);
}

void setPermanentStatus(creature *monst, creatureStatus slot) {
    monst->status[slot] = 1000;
    monst->statusMax[slot] = 1000;
}

// The jelly feat: the player's side holds 90 living splitters at once.
constexpr int FEAT_JELLYMANCER = 6;

// Walks only the active list, so dormant splitters do not count. The feat is only ever set here,
// so losing splitters later does not take it back.
void checkJellymancer() {
    int splitters = 0;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        splitters += monst->state == STATE_ALLY && (monst->typeData.abilityFlags & ABILITY_SPLITS);
    }
    if (splitters >= 90) {
        tavrin.featStatus[FEAT_JELLYMANCER] = true;
    }
}

// A free cell near (x, y) for a creature that may not stand on another, the player or stairs:
// walks are blocked by what it avoids among the impassable terrains and by the player.
bool freeCellNear(const creature *monst, int16_t x, int16_t y, int16_t *retX, int16_t *retY) {
    const uint32_t avoided = avoidedFlagsForMonster(monst);
    constexpr uint32_t impassable = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                    TERRAIN_DEEP_WATER | TERRAIN_TRAP;
    // The first pair of flag sets limits the cells the search walks through, the second the cells
    // it may settle on. It can therefore pass another monster or stairs but not end there. A false
    // return means that x and y are not to be used, which is why callers test it.
    return getQualifyingPathLocNear(retX, retY, x, y, true, avoided & impassable, CELL_HAS_PLAYER,
                                    avoided, CELL_HAS_PLAYER | CELL_HAS_MONSTER | CELL_HAS_STAIRS,
                                    false);
}

} // namespace

// Reads the creature's own typeData, not the catalog row, so flags changed by a mutation count. It
// must therefore run after the mutation.
void setPermanentStatusesOfKind(creature *monst) {
    const uint32_t behavior = monst->typeData.behaviorFlags;
    if (behavior & BEHAVIOR_BURNS_UNCEASINGLY) {
        setPermanentStatus(monst, STATUS_BURNING);
    }
    if (behavior & BEHAVIOR_FLIES) {
        setPermanentStatus(monst, STATUS_LEVITATING);
    }
    if (behavior & BEHAVIOR_IMMUNE_TO_FIRE) {
        setPermanentStatus(monst, STATUS_IMMUNE_TO_FIRE);
    }
    if (behavior & BEHAVIOR_INVISIBLE) {
        setPermanentStatus(monst, STATUS_INVISIBLE);
    }
    setPermanentStatus(monst, STATUS_NUTRITION);
}

void clearStatus(creature *monst) {
    for (int i = 0; i < STATUS_COUNT; i++) {
        monst->status[i] = 0;
        monst->statusMax[i] = 0;
    }
}

// Leaves at most one of the two gender flags. Only a creature with both costs a draw, so calling
// this again on a settled creature neither draws nor changes it.
void initializeGender(creature *monst) {
    uint32_t &flags = monst->typeData.behaviorFlags;
    if ((flags & BEHAVIOR_MALE) && (flags & BEHAVIOR_FEMALE)) {
        if (rand_percent(50)) {
            flags &= ~BEHAVIOR_MALE;
        } else {
            flags &= ~BEHAVIOR_FEMALE;
        }
    }
}

// The creature returned is already in the active list but stands at (0, 0) with no cell marked for
// it: the caller has to give it a location and set CELL_HAS_MONSTER. The draws run in the order
// mutation, state, waypoints, item, gender.
creature *generateMonster(int32_t kindId, bool mayCarryItem, bool mayMutate) {
    const int16_t depth = tavrin.currentDepth;
    creature *monst = new creature{};
    clearStatus(monst);
    // A copy of the row, so the mutation, the gender choice and the regeneration scaling below
    // change this creature and not its kind.
    monst->typeData = monsterCatalog[kindId];
    monst->mutationId = -1;

    // The mutation roll comes first, then the row; a row the kind forbids is drawn all the same.
    if (mayMutate && mayBeMutated(&monst->typeData) && depth > 10) {
        if (rand_percent(mutationChanceAtDepth(depth))) {
            const int16_t m = (int16_t)rand_range(0, NUMBER_MUTATIONS - 1);
            const mutation &row = mutationCatalog[m];
            if (!(monst->typeData.behaviorFlags & row.forbiddenBehaviorFlags) &&
                !(monst->typeData.abilityFlags & row.forbiddenAbilityFlags)) {
                // Comes before health, speeds and statuses are taken from typeData, so that
                // whatever the mutation changes there carries into them.
                mutateMonster(monst, m);
            }
        }
    }

    prependCreature(monsters, monst);
    monst->location = {0, 0};
    monst->depth = depth;
    monst->spawnDepth = depth;
    monst->bookkeepingFlags = 0;

    // A kind that never sleeps costs no draw here; any other costs one and starts awake a quarter
    // of the time.
    if (monst->typeData.behaviorFlags & BEHAVIOR_NEVER_SLEEPS) {
        monst->state = STATE_HUNTING;
    } else {
        monst->state = rand_percent(25) ? STATE_HUNTING : STATE_SLEEPING;
    }
    monst->mode = MODE_NORMAL;

    monst->health = monst->typeData.maxHealth;
    monst->ticksToNextTurn = monst->typeData.moveTicks;
    noteCountdownSet(monst);
    monst->moveTicks = monst->typeData.moveTicks;
    monst->attackTicks = monst->typeData.attackTicks;
    // Scales the creature's own copy by 1000, once: a kind's 20 becomes 20000 here and in the
    // countdown. A clone copies the scaled value and must not be scaled again.
    monst->typeData.regenTurns *= 1000;
    monst->regenCountdown = monst->typeData.regenTurns;
    monst->lastPlayerSighting = NO_POSITION;
    monst->corpseLocation = {0, 0};
    monst->waypointTarget = -1;

    {
        // One draw for each waypoint slot. The enclosing block ends this object's life before the
        // item and gender rolls go back to rand_percent.
        heldGameplayStream draws;
        for (bool &visited : monst->waypointsVisited) {
            visited = draws.range(0, 1) != 0;
        }
    }

    setPermanentStatusesOfKind(monst);
    const uint32_t behavior = monst->typeData.behaviorFlags;

    // The item roll is drawn even at chance 0, but only when there is an item to take.
    if (mayCarryItem && depth <= AMULET_LEVEL && monsterItemsHopper && monsterItemsHopper->next) {
        const int16_t chance = (behavior & BEHAVIOR_ALWAYS_CARRIES_ITEM)      ? 100
                               : (behavior & BEHAVIOR_SOMETIMES_CARRIES_ITEM) ? 25
                                                                              : 0;
        if (rand_percent(chance)) {
            // The hopper's first node is only a head and stays put; the item behind it is taken.
            // Unlinking it on both sides hands it to the creature alone, and freeCreature deletes
            // it if it is still carried.
            item *theItem = monsterItemsHopper->next;
            monsterItemsHopper->next = theItem->next;
            theItem->next = nullptr;
            theItem->depthOfOrigin = depth;
            monst->carriedItem = theItem;
        }
    }

    initializeGender(monst);

    // The soul mark is one of the things sweepDeadMonsters asks for before it keeps a dead
    // follower of the player in purgatory instead of freeing it.
    if (!(monst->typeData.behaviorFlags & BEHAVIOR_INANIMATE) && !monst->status[STATUS_LIFESPAN]) {
        monst->bookkeepingFlags |= MARK_HAS_SOUL;
    }
    return monst;
}

// Makes a fresh record of the same kind, which puts it in the active list, then overwrites the
// whole record with the source's. List nodes only point at creatures, so the overwrite does not
// disturb its place. Without placeNearby the clone keeps the source's location and no cell is
// marked for it.
creature *cloneMonster(creature *monst, bool announce, bool placeNearby) {
    // The new record's own draws happen before it is overwritten: the state, the waypoints and
    // any gender.
    creature *newMonst = generateMonster(monst->typeData.id, false, false);
    *newMonst = *monst;
    // This pointer and the path map, flee map and item pointers cleared below belong to the
    // source. Left shared, they would be freed twice, since freeCreature releases all four.
    newMonst->carriedCreature = nullptr;
    initializeGender(newMonst);
    newMonst->bookkeepingFlags &= ~(MARK_LEADER | MARK_CAPTIVE | MARK_HAS_SOUL);
    newMonst->bookkeepingFlags |= MARK_FOLLOWER;
    newMonst->pathToMe = nullptr;
    newMonst->privateFleeMap = nullptr;
    newMonst->carriedItem = nullptr;

    if (monst->carriedCreature) {
        // The carried creature is cloned in its turn, which lists it as active. It is taken off
        // the lists again because a carried creature is reached, and freed, only through its
        // carrier.
        creature *carried = cloneMonster(monst->carriedCreature, false, false);
        removeCreature(monsters, carried);
        if (dormantMonsters) {
            removeCreature(dormantMonsters, carried);
        }
        newMonst->carriedCreature = carried;
    }

    newMonst->ticksToNextTurn = 101;
    noteCountdownSet(newMonst);
    if (monst->state != STATE_ALLY) {
        newMonst->bookkeepingFlags &= ~MARK_TELEPATHIC_BOND;
    }

    // The clone joins the source's leader rather than following the source, so cloning a follower
    // adds no new tier. Only a source without a leader becomes one.
    if (monst->leader) {
        newMonst->leader = monst->leader;
    } else {
        newMonst->leader = monst;
        monst->bookkeepingFlags |= MARK_LEADER;
    }

    // Asks the source, because the clone's own captive mark was cleared above.
    if (monst->bookkeepingFlags & MARK_CAPTIVE) {
        becomeAllyWith(newMonst);
    }

    if (monst == &player) {
        copyText(newMonst->typeData.name, "clone", sizeof(newMonst->typeData.name));
        newMonst->typeData.damage = {1, 2, 1};
        newMonst->typeData.defense = 0;
        newMonst->typeData.glyphColor = &pink;
    }

    if (placeNearby) {
        int16_t x = 0;
        int16_t y = 0;
        if (freeCellNear(newMonst, monst->location.x, monst->location.y, &x, &y)) {
            newMonst->location = {x, y};
        }
        pmap[newMonst->location.x][newMonst->location.y].cellFlags |= CELL_HAS_MONSTER;
        refreshDungeonCell(newMonst->location.x, newMonst->location.y);
        if (announce && canSeeMonster(newMonst)) {
            char name[MONSTER_NAME_LENGTH];
            // The fixed words around the name take 17 characters, so 20 beyond the name's buffer
            // is enough.
            char text[MONSTER_NAME_LENGTH + 20];
            monsterName(name, newMonst, false);
            snprintf(text, sizeof(text), "another %s appears!", name);
            message(text, 0);
        }
    }

    // The clone is already listed with its copied ally state, so it counts: cloning one of 89
    // living allied splitters makes 90. The walk is skipped once the feat is held.
    if (monst->state == STATE_ALLY && (monst->typeData.abilityFlags & ABILITY_SPLITS) &&
        !tavrin.featStatus[FEAT_JELLYMANCER]) {
        checkJellymancer();
    }
    return newMonst;
}

void disentangle(creature *monst) {
    if (monst == &player && monst->status[STATUS_STUCK]) {
        message("you break free!", 0);
    }
    monst->status[STATUS_STUCK] = 0;
}

// Clears the follower mark and the leader together, so no creature is left marked as following
// nobody. With the leader gone, it no longer qualifies for purgatory when it dies.
void unAlly(creature *monst) {
    if (monst->state != STATE_ALLY) {
        return;
    }
    monst->state = STATE_HUNTING;
    monst->bookkeepingFlags &= ~(MARK_FOLLOWER | MARK_TELEPATHIC_BOND);
    monst->leader = nullptr;
}

// Whichever list holds the creature decides the direction: removeCreature reports whether it found
// it. A creature in neither list is left unchanged.
void toggleMonsterDormancy(creature *monst) {
    if (dormantMonsters && removeCreature(dormantMonsters, monst)) {
        prependCreature(monsters, monst);
        pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_DORMANT;
        // A dormant creature marks its cell only with CELL_HAS_DORMANT, so someone else may have
        // come to stand there. The waking one then moves aside, before its new cell is marked
        // below.
        if (pmap[monst->location.x][monst->location.y].cellFlags &
            (CELL_HAS_PLAYER | CELL_HAS_MONSTER)) {
            int16_t x = 0;
            int16_t y = 0;
            if (freeCellNear(monst, monst->location.x, monst->location.y, &x, &y)) {
                monst->location = {x, y};
            }
        }
        if (monst->bookkeepingFlags & MARK_SACRIFICE_TARGET) {
            monst->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
            if (monst->carriedItem) {
                makeMonsterDropItem(monst);
            }
        }
        monst->ticksToNextTurn = 200;
        noteCountdownSet(monst);
        pmap[monst->location.x][monst->location.y].cellFlags |= CELL_HAS_MONSTER;
        monst->bookkeepingFlags &= ~MARK_DORMANT;
        fadeInMonster(monst);
    } else if (removeCreature(monsters, monst)) {
        prependCreature(dormantMonsters, monst);
        pmap[monst->location.x][monst->location.y].cellFlags &= ~CELL_HAS_MONSTER;
        pmap[monst->location.x][monst->location.y].cellFlags |= CELL_HAS_DORMANT;
        monst->bookkeepingFlags |= MARK_DORMANT;
    }
}

// The flash uses the cell's background colour; the glyph and foreground are fetched only because
// getCellAppearance returns all three. It reads the location, so the creature must be placed
// first.
void fadeInMonster(creature *monst) {
    displayGlyph glyph = ' ';
    color fore, back;
    getCellAppearance(monst->location.x, monst->location.y, &glyph, &fore, &back);
    flashMonster(monst, &back, 100);
}

// True when a layer of the cell holds a secret that also blocks movement: a secret door.
static bool cellHoldsBlockingSecret(int16_t x, int16_t y) {
    for (int layer = 0; layer < NUMBER_TERRAIN_LAYERS; layer++) {
        const tileType &tile = tileCatalog[pmap[x][y].terrainLayers[layer]];
        // Both flags must be on the same layer's tile: a secret on one layer over an obstacle on
        // another does not count.
        if ((tile.mechanismFlags & MECH_SECRET) && (tile.terrainFlags & TERRAIN_BLOCKS_MOVEMENT)) {
            return true;
        }
    }
    return false;
}

// Clears the old cell before marking the new one, so moving to the same cell still leaves it
// marked. The coordinates index the map unchecked and must lie inside it.
void setMonsterLocation(creature *monst, int16_t x, int16_t y) {
    const uint32_t occupancy = monst == &player ? CELL_HAS_PLAYER : CELL_HAS_MONSTER;
    const position from = monst->location;
    pmap[from.x][from.y].cellFlags &= ~occupancy;
    refreshDungeonCell(from.x, from.y);
    monst->turnsStationary = 0;
    monst->location = {x, y};
    pmap[x][y].cellFlags |= occupancy;

    if ((monst->bookkeepingFlags & MARK_SUBMERGED) &&
        !cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING)) {
        monst->bookkeepingFlags &= ~MARK_SUBMERGED;
    }
    if ((pmap[x][y].cellFlags & CELL_SEEN_MASK) && cellHoldsBlockingSecret(x, y)) {
        discover(x, y);
    }
    refreshDungeonCell(x, y);
    // Tile effects come only after the location and both cells' flags agree, so they act on a
    // creature that has fully arrived.
    applyInstantTileEffectsToCreature(monst);
    if (monst == &player) {
        updateVision(true);
        if (pmap[x][y].cellFlags & CELL_HAS_ITEM) {
            pickUpItemAt(x, y);
        }
    }
}

// Frees the creature with all it owns, down through any chain of carried creatures. It does not
// touch the lists, so the caller must unlink the creature first.
void freeCreature(creature *monst) {
    if (monst->pathToMe) {
        freeGrid(monst->pathToMe);
    }
    if (monst->privateFleeMap) {
        freeGrid(monst->privateFleeMap);
    }
    if (monst->carriedItem) {
        deleteItem(monst->carriedItem);
    }
    if (monst->carriedCreature) {
        freeCreature(monst->carriedCreature);
    }
    delete monst;
}

void sweepDeadMonsters(creatureList *list) {
    // Points at the link that leads to the current node, so the head needs no special case. With
    // A, dead B, C, the link moves to A's next, is set to C, and stays there so that C is examined
    // next.
    creatureListNode **link = &list->head;
    while (*link) {
        creatureListNode *node = *link;
        creature *monst = node->monst;
        if (!(monst->bookkeepingFlags & MARK_DIED)) {
            link = &node->next;
            continue;
        }
        *link = node->next;
        delete node;
        creatureListRemovals++;
        if (monst->leader == &player && !(monst->typeData.behaviorFlags & BEHAVIOR_INANIMATE) &&
            (monst->bookkeepingFlags & MARK_HAS_SOUL) &&
            !(monst->bookkeepingFlags & MARK_REMOVED_SILENTLY)) {
            // Ownership passes to purgatory here. The death mark goes first, so the kept record no
            // longer reads as dead.
            monst->bookkeepingFlags &= ~MARK_DIED;
            prependCreature(&purgatory, monst);
        } else {
            freeCreature(monst);
        }
    }
}

// Creatures marked MARK_DIED stay in their lists until this runs, so code walking the lists before
// then can still meet them.
void removeDeadMonsters() {
    if (monsters) {
        sweepDeadMonsters(monsters);
    }
    if (dormantMonsters) {
        sweepDeadMonsters(dormantMonsters);
    }
}
