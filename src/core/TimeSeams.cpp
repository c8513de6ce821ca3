// Placeholders for what the turn engine calls in modules still to come. Each says what it stands
// for; those whose rule is a line or two follow it exactly, the others do the least that keeps
// the turn sound and draw nothing. A placeholder goes away when the module that owns it lands.
#include <cstdio>
#include <cstring>

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "TimeSeams.h"
#include "Utilities.h"

// ---------------------------------------------------------------------------------------------
// Creatures

// Hidden from the player: dormant, invisible outside gas, or under the surface while the player
// is above it.
static bool hiddenFromPlayer(const creature *monst) {
    if (monst->bookkeepingFlags & MARK_DORMANT) {
        return true;
    }
    if (monstersAreTeammates(monst, &player)) {
        return false;
    }
    const position loc = monst->location;
    if (monst->status[STATUS_INVISIBLE] && coordinatesAreInMap(loc.x, loc.y) &&
        !pmap[loc.x][loc.y].terrainLayers[LAYER_GAS]) {
        return true;
    }
    if (monst->bookkeepingFlags & MARK_SUBMERGED) {
        const position at = player.location;
        const bool playerUnderwater = coordinatesAreInMap(at.x, at.y) &&
                                      cellHasTerrainFlag(at.x, at.y, TERRAIN_DEEP_WATER) &&
                                      !player.status[STATUS_LEVITATING];
        return !playerUnderwater;
    }
    return false;
}

bool monsterRevealed(const creature *monst) {
    if (monst == &player) {
        return false;
    }
    return (monst->bookkeepingFlags & MARK_TELEPATHIC_BOND) || monst->status[STATUS_ENTRANCED] ||
           (player.status[STATUS_TELEPATHIC] &&
            !(monst->typeData.behaviorFlags & BEHAVIOR_INANIMATE));
}

bool canSeeMonster(const creature *monst) {
    if (monst == &player) {
        return true;
    }
    if (hiddenFromPlayer(monst)) {
        return false;
    }
    const position loc = monst->location;
    if (coordinatesAreInMap(loc.x, loc.y) && (pmap[loc.x][loc.y].cellFlags & CELL_SEEN_MASK)) {
        return true;
    }
    return monsterRevealed(monst);
}

bool canDirectlySeeMonster(const creature *monst) {
    if (monst == &player) {
        return true;
    }
    const position loc = monst->location;
    return coordinatesAreInMap(loc.x, loc.y) && (pmap[loc.x][loc.y].cellFlags & CELL_VISIBLE) &&
           !hiddenFromPlayer(monst);
}

bool monsterIsInClass(const creature *monst, int16_t classIndex) {
    if (classIndex < 0 || classIndex >= NUMBER_MONSTER_CLASSES) {
        return false;
    }
    for (int32_t member : monsterClassCatalog[classIndex].members) {
        if (member == 0) {
            break;
        }
        if (member == monst->typeData.id) {
            return true;
        }
    }
    return false;
}

// The kind's own name until names learn of hallucination and unseen creatures.
void monsterName(char *buffer, const creature *monst, bool includeArticle) {
    if (monst == &player) {
        strcpy(buffer, "you");
        return;
    }
    snprintf(buffer, TEXT_ROW_LENGTH, "%s%s", includeArticle ? "the " : "", monst->typeData.name);
}

// Leadership comes with spawning: a creature simply stops leading.
void demoteMonsterFromLeadership(creature *monst) {
    monst->bookkeepingFlags &= ~MARK_LEADER;
}

// No horde arrives until spawning exists.
void spawnPeriodicHorde() {}

// Until the sweep lands: the dead of `monsters` and `dormantMonsters` are unlinked. They are not
// freed, because nothing here knows who else holds them.
void removeDeadMonsters() {
    creatureList *lists[] = {monsters, dormantMonsters};
    for (creatureList *list : lists) {
        if (list == nullptr) {
            continue;
        }
        creatureListNode *node = list->head;
        while (node != nullptr) {
            creatureListNode *next = node->next;
            if (node->monst->bookkeepingFlags & MARK_DIED) {
                removeCreature(list, node->monst);
            }
            node = next;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Monster turns, damage and death

// Monsters do not think yet: a monster waits for one step's time.
void monstersTurn(creature *monst) {
    monst->ticksToNextTurn = monst->moveTicks > 0 ? monst->moveTicks : 100;
}

// A monster's statuses do not count down yet.
void decrementMonsterStatus(creature *) {}

bool inflictDamage(creature *, creature *defender, int16_t damage, const color *, bool) {
    if (damage == 0 || (defender->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE)) {
        return false;
    }
    if (defender->health <= damage) {
        killCreature(defender, false);
        return true;
    }
    defender->health -= damage;
    if (damage < 0 && defender->health > defender->typeData.maxHealth) {
        defender->health = defender->typeData.maxHealth;
    }
    return false;
}

void killCreature(creature *monst, bool administrativeDeath) {
    if (monst->bookkeepingFlags & (MARK_DYING | MARK_DIED)) {
        return;
    }
    if (monst != &player) {
        monst->bookkeepingFlags |= MARK_DYING;
        const position loc = monst->location;
        if (coordinatesAreInMap(loc.x, loc.y)) {
            pmap[loc.x][loc.y].cellFlags &=
                (monst->bookkeepingFlags & MARK_DORMANT) ? ~CELL_HAS_DORMANT : ~CELL_HAS_MONSTER;
        }
        monst->bookkeepingFlags |= MARK_DIED;
        if (administrativeDeath) {
            monst->bookkeepingFlags |= MARK_REMOVED_SILENTLY;
        }
    }
    monst->health = 0;
}

// Poison: the total spread over turns of one point each, as the simplest dose.
void addPoison(creature *monst, int16_t totalDamage, int16_t) {
    if (totalDamage > 0) {
        monst->status[STATUS_POISONED] += totalDamage;
        monst->statusMax[STATUS_POISONED] = monst->status[STATUS_POISONED];
        if (monst->poisonPerTurn < 1) {
            monst->poisonPerTurn = 1;
        }
    }
}

void flashMonster(creature *monst, const color *theColor, int16_t strength) {
    if (theColor == nullptr) {
        return;
    }
    if (!(monst->bookkeepingFlags & MARK_WILL_FLASH) || monst->flashStrength < strength) {
        monst->bookkeepingFlags |= MARK_WILL_FLASH;
        monst->flashStrength = strength;
        monst->flashTint = *theColor;
        tavrin.monsterFlashesPending = true;
    }
}

// Nothing carried is dropped until items lie on the floor.
void makeMonsterDropItem(creature *) {}

// Teleporting comes with monster movement: the creature stays where it is.
void teleport(creature *, int16_t, int16_t, bool) {}

const color *messageColorFromVictim(const creature *monst) {
    if (monst == &player) {
        return &badMessageColor;
    }
    if (monst->state == STATE_ALLY) {
        return &badMessageColor;
    }
    return monstersAreEnemies(&player, monst) ? &goodMessageColor : &white;
}

// ---------------------------------------------------------------------------------------------
// Flee maps and arrivals

// There is no flee map yet: it counts as rebuilt for this turn.
void updateSafetyMap() {
    tavrin.safetyMapUpdatedThisTurn = true;
}

// Nothing travels between depths yet.
void monstersApproachStairs() {}

void updateIldrimWardenTracking() {}

// ---------------------------------------------------------------------------------------------
// The architect

// Dungeon features come with the machines: nothing is placed.
bool spawnDungeonFeature(int16_t, int16_t, int32_t, bool, bool) {
    return true;
}

void resetDFMessageEligibility() {}

// Waypoints come with the level's navigation maps.
void refreshWaypoint(int16_t) {}

void updateMapToShore() {
    tavrin.mapToShoreUpdatedThisTurn = true;
}

// ---------------------------------------------------------------------------------------------
// Items

item *packItems = nullptr;
item *floorItems = nullptr;
item *monsterItemsHopper = nullptr;

item *itemAtLoc(int16_t x, int16_t y) {
    if (floorItems == nullptr || !(pmap[x][y].cellFlags & CELL_HAS_ITEM)) {
        return nullptr;
    }
    for (item *theItem = floorItems->next; theItem != nullptr; theItem = theItem->next) {
        if (theItem->location.x == x && theItem->location.y == y) {
            return theItem;
        }
    }
    return nullptr;
}

// Keys come with the items: there is none.
item *keyOnTileAt(int16_t, int16_t) {
    return nullptr;
}

// A plain name until item names land.
void itemName(const item *theItem, char *out, bool, bool includeArticle, const color *) {
    if (theItem->quantity > 1) {
        snprintf(out, 300, "%i items", theItem->quantity);
    } else {
        snprintf(out, 300, "%sitem", includeArticle ? "an " : "");
    }
}

bool isVowelish(const char *text) {
    return strchr("aeiouAEIOU", text[0]) != nullptr && text[0] != '\0';
}

bool removeItemFromChain(item *theItem, item *chainHead) {
    for (item *previous = chainHead; previous != nullptr && previous->next != nullptr;
         previous = previous->next) {
        if (previous->next == theItem) {
            previous->next = theItem->next;
            theItem->next = nullptr;
            return true;
        }
    }
    return false;
}

void deleteItem(item *theItem) {
    delete theItem;
}

int16_t numberOfMatchingPackItems(uint16_t categoryMask, uint32_t requiredFlags,
                                  uint32_t forbiddenFlags, bool) {
    if (packItems == nullptr) {
        return 0;
    }
    int16_t count = 0;
    for (item *theItem = packItems->next; theItem != nullptr; theItem = theItem->next) {
        if ((theItem->category & categoryMask) &&
            (theItem->flags & (requiredFlags ^ forbiddenFlags)) == requiredFlags) {
            count++;
        }
    }
    return count;
}

// Dropping comes with the pack: nothing leaves it.
item *dropItem(item *) {
    return nullptr;
}

void autoIdentify(item *theItem) {
    theItem->flags |= ITEM_IDENTIFIED | ITEM_RUNIC_KNOWN;
}

// Using items comes later: nothing is used.
bool apply(item *, bool) {
    return false;
}

// Floor items do not react to their cells yet.
void updateFloorItems() {}

void updateEncumbrance() {}

void recalculateEquipmentBonuses() {}

void useKeyAt(item *, int16_t, int16_t) {}

void rechargeItemsIncrementally(int16_t) {}

void processIncrementalAutoID() {}

// ---------------------------------------------------------------------------------------------
// Game flow and the interface

// Until the end screens land: the game is over and every loop returns.
void gameOver(const char *, bool) {
    tavrin.gameEnded = true;
}

// Until level transitions land: the player stays on the same map at the new depth.
void startLevel(int16_t, int16_t) {}

// The recording comes with the game record: the check still takes its one draw.
void RNGCheck() {
    rand_range(0, 255);
}

void displayAnnotation() {}

// Flashed messages come with the animations: nothing is shown.
void flashMessage(const char *, int16_t, int16_t, int16_t, const color *, const color *) {}

// Location descriptions come later: there is nothing to say.
void describeLocation(char *buffer, int16_t, int16_t) {
    buffer[0] = '\0';
}
