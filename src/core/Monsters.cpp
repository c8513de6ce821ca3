// Creature lists, the creature at a cell, which side a creature is on and what the player
// perceives of it.
#include "Monsters.h"

#include "Cells.h"

// Keeps creatures in singly linked lists, finds who stands at a cell, and judges sides and
// perception. Linking and unlinking a node each move a counter, and the cell lookup compares both
// with the values stored when its era began, to learn whether remembered occupants may still be
// read. The side tests build on one another: the attack decision asks for enmity and then vetoes
// it for teammates, and hiding makes an exception for teammates too. Being hidden outweighs both
// an observed cell and telepathy when the player's view of a creature is decided.
uint64_t creatureListRemovals = 0;

creatureList createCreatureList() {
    return creatureList{};
}

uint64_t creatureListInsertions = 0;
uint64_t creatureKindChanges = 0;
uint64_t creatureSideChanges = 0;

void prependCreature(creatureList *list, creature *monst) {
    // Nothing checks for a creature that is already linked: linking it twice gives two nodes, and
    // removeCreature takes out one per call.
    list->head = new creatureListNode{monst, list->head};
    creatureListInsertions++;
}

bool removeCreature(creatureList *list, creature *monst) {
    // Walks the pointers that lead to the nodes rather than the nodes, so unlinking the head is
    // the same single write as unlinking any later node.
    for (creatureListNode **link = &list->head; *link; link = &(*link)->next) {
        if ((*link)->monst == monst) {
            creatureListNode *node = *link;
            *link = node->next;
            delete node;
            creatureListRemovals++;
            return true;
        }
    }
    return false;
}

creature *firstCreature(creatureList *list) {
    return list->head ? list->head->monst : nullptr;
}

void freeCreatureList(creatureList *list) {
    while (list->head) {
        creatureListNode *node = list->head;
        // The node leaves the list before its creature is freed, so the list never leads to a
        // freed creature.
        list->head = node->next;
        freeCreature(node->monst);
        delete node;
        creatureListRemovals++;
    }
}

keptOccupantMap keptOccupants;

void startOccupantEra() {
    keptOccupants.list = monsters;
    keptOccupants.removals = creatureListRemovals;
    keptOccupants.insertions = creatureListInsertions;
    // Raising the number outdates every kept cell at once without clearing the map: an answer
    // stamped 4 no longer matches era 5. Untouched cells carry 0, while the count starts at 1.
    keptOccupants.era++;
}

creature *monsterAtOccupiedLocByWalk(int x, int y) {
    if (player.location.x == x && player.location.y == y) {
        return &player;
    }
    if (!monsters) {
        return nullptr;
    }
    // A new era when the list or its nodes have changed since the last look.
    keepOccupantsCurrent();
    // The first living creature there: the location is tested before the flags, which lie in
    // another cache line, so that a walk past others reads one line of each, and both its
    // coordinates are compared at once.
    const uint32_t cell = packedPosition({(int16_t)x, (int16_t)y});
    for (creatureListNode *node = monsters->head; node; node = node->next) {
        creature *monst = node->monst;
        if (packedPosition(monst->location) == cell && !(monst->bookkeepingFlags & MARK_DIED)) {
            // The era was made current before the walk, so the stamp matches the list just
            // searched. Only a find is kept; a cell where nobody is found is walked again next
            // time.
            keptOccupants.cells[x][y] = {monst, keptOccupants.era};
            return monst;
        }
    }
    return nullptr;
}

creature *dormantMonsterAtLoc(int x, int y) {
    if (!(pmap[x][y].cellFlags & CELL_HAS_DORMANT) || !dormantMonsters) {
        return nullptr;
    }
    // The iterator passes over creatures marked MARK_DIED, so a dead one on the cell is not
    // returned.
    for (creatureIterator it = iterateCreatures(dormantMonsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst->location.x == x && monst->location.y == y) {
            return monst;
        }
    }
    return nullptr;
}

static bool follows(const creature *follower, const creature *leader) {
    // The leader pointer alone is not enough: without MARK_FOLLOWER it is ignored.
    return (follower->bookkeepingFlags & MARK_FOLLOWER) && follower->leader == leader;
}

bool monstersAreTeammates(const creature *monst1, const creature *monst2) {
    // Discord plays no part here, so a caller that cares must test it first, as
    // monsterWillAttackTargetInFull does.
    return follows(monst1, monst2) || follows(monst2, monst1) ||
           (monst1->state == STATE_ALLY && monst2 == &player) ||
           ((monst1 == &player || monst1->state == STATE_ALLY) && monst2->state == STATE_ALLY) ||
           ((monst1->bookkeepingFlags & MARK_FOLLOWER) &&
            (monst2->bookkeepingFlags & MARK_FOLLOWER) && monst1->leader == monst2->leader);
}

// A creature that keeps to deep liquid and one that it may reach there.
static bool liquidDwellerMeetsSwimmer(const creature *dweller, const creature *other) {
    return (dweller->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY) &&
           !(other->typeData.behaviorFlags & BEHAVIOR_AT_HOME_IN_WATER) &&
           !other->status[STATUS_LEVITATING] &&
           cellHasTerrainFlag(other->location.x, other->location.y, TERRAIN_DEEP_WATER);
}

bool eitherKeepsToLiquidAndMeetsTheOther(const creature *monst1, const creature *monst2) {
    return liquidDwellerMeetsSwimmer(monst1, monst2) || liquidDwellerMeetsSwimmer(monst2, monst1);
}

bool monsterWillAttackTargetInFull(const creature *attacker, const creature *defender) {
    if (attacker == defender || (defender->bookkeepingFlags & MARK_DYING)) {
        return false;
    }
    if (attacker == &player) {
        if (defender->state == STATE_ALLY) {
            return false;
        }
        if (player.status[STATUS_ENTRANCED]) {
            return true;
        }
    } else {
        if (attacker->status[STATUS_ENTRANCED] && defender->state != STATE_ALLY) {
            return true;
        }
        if (attacker->state == STATE_ALLY && defender->status[STATUS_ENTRANCED]) {
            return false;
        }
    }
    // The order matters: the entranced cases above may strike a captive, while discord and
    // confusion below may not.
    if (defender->bookkeepingFlags & MARK_CAPTIVE) {
        return false;
    }
    if (attacker->status[STATUS_DISCORDANT] || defender->status[STATUS_DISCORDANT] ||
        attacker->status[STATUS_CONFUSED]) {
        return true;
    }
    // Enemies can still be teammates: a liquid dweller and its own follower swimming in deep water
    // count as enemies, and the second test keeps them from fighting.
    return monstersAreEnemies(attacker, defender) && !monstersAreTeammates(attacker, defender);
}

bool monsterHiddenBySubmersion(const creature *monst, const creature *observer) {
    if (!(monst->bookkeepingFlags & MARK_SUBMERGED)) {
        return false;
    }
    // An observer who swims in the same deep water sees under the surface.
    return !observer ||
           !cellHasTerrainFlag(observer->location.x, observer->location.y, TERRAIN_DEEP_WATER) ||
           observer->status[STATUS_LEVITATING];
}

bool monsterIsHidden(const creature *monst, const creature *observer) {
    // Tested before the teammate exception, so a dormant creature is hidden even from its own
    // side.
    if (monst->bookkeepingFlags & MARK_DORMANT) {
        return true;
    }
    if (!monsterMayBeHidden(monst)) {
        return false;
    }
    if (observer && monstersAreTeammates(monst, observer)) {
        return false;
    }
    // Any gas in the cell gives an invisible creature away, but it may still be hidden by
    // submersion below.
    if (monst->status[STATUS_INVISIBLE] &&
        pmap[monst->location.x][monst->location.y].terrainLayers[LAYER_GAS] == TILE_NOTHING) {
        return true;
    }
    return monsterHiddenBySubmersion(monst, observer);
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
    if (monsterIsHidden(monst, &player)) {
        return false;
    }
    if (pmap[monst->location.x][monst->location.y].cellFlags & CELL_SEEN_MASK) {
        return true;
    }
    return monsterRevealed(monst);
}

bool canDirectlySeeMonster(const creature *monst) {
    if (monst == &player) {
        return true;
    }
    // Unlike canSeeMonster, this ignores monsterRevealed: a creature known only by telepathy does
    // not count.
    return (pmap[monst->location.x][monst->location.y].cellFlags & CELL_VISIBLE) &&
           !monsterIsHidden(monst, &player);
}

bool monsterIsInClass(const creature *monst, int16_t classIndex) {
    const int32_t *members = monsterClassCatalog[classIndex].members;
    // The row ends at its first 0 or when full, so a full row needs no terminator and a kind with
    // id 0 never matches.
    for (int i = 0; i < MONSTER_CLASS_MEMBERS && members[i] != 0; i++) {
        if (members[i] == monst->typeData.id) {
            return true;
        }
    }
    return false;
}
