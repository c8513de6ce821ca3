// Placeholders for what creature making and spawning call in modules still to come. Each gives
// the owner's rule where it is short and plain, or does nothing, and goes away when the module
// that owns it lands.
#include "MonstersSeams.h"

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"

// The bookkeeping of a death; the death's feature, its messages and the release of a carried
// creature come with the combat module.
void killCreature(creature *monst, bool administrativeDeath) {
    if (monst->bookkeepingFlags & (MARK_DYING | MARK_DIED)) {
        return;
    }
    if (monst != &player) {
        monst->bookkeepingFlags |= MARK_DYING;
    }
    if (tavrin.lastTargetCreature == monst) {
        tavrin.lastTargetCreature = nullptr;
    }
    if (tavrin.amuletWarden == monst) {
        tavrin.amuletWarden = nullptr;
    }
    if (monst->carriedItem) {
        if (administrativeDeath) {
            deleteItem(monst->carriedItem);
            monst->carriedItem = nullptr;
        } else {
            makeMonsterDropItem(monst);
        }
    }
    if (monst == &player) {
        return;
    }
    const position at = monst->location;
    if (monst->bookkeepingFlags & MARK_DORMANT) {
        pmap[at.x][at.y].cellFlags &= ~CELL_HAS_DORMANT;
    } else {
        pmap[at.x][at.y].cellFlags &= ~CELL_HAS_MONSTER;
    }
    monst->bookkeepingFlags |= MARK_DIED;
    if (administrativeDeath) {
        monst->bookkeepingFlags |= MARK_REMOVED_SILENTLY;
    }
    monst->health = 0;
    demoteMonsterFromLeadership(monst);
    if (monst->leader) {
        checkForContinuedLeadership(monst->leader);
    }
}

void flashMonster(creature *monst, const color *theColor, int16_t strength) {
    if (!theColor ||
        ((monst->bookkeepingFlags & MARK_WILL_FLASH) && monst->flashStrength >= strength)) {
        return;
    }
    monst->bookkeepingFlags |= MARK_WILL_FLASH;
    monst->flashStrength = strength;
    monst->flashTint = *theColor;
    tavrin.monsterFlashesPending = true;
}

// Monsters know no magic yet: none summons, casts or blinks.
bool monstUseMagic(creature *) {
    return false;
}

bool monsterSummons(creature *, bool) {
    return false;
}

bool monsterBlinkToPreferenceMap(creature *, grid, bool) {
    return false;
}

bool monsterBlinkToSafety(creature *) {
    return false;
}

// Allies do not act on their own yet: an ally's turn passes where it stands.
void moveAlly(creature *) {}

// No ally absorbs corpses yet: the turn is never spent on one.
bool updateMonsterCorpseAbsorption(creature *) {
    return false;
}
