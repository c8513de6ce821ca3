// Placeholders for what creature making and spawning call in modules still to come. Each gives
// the owner's rule where it is short and plain, or does nothing, and goes away when the module
// that owns it lands.
#include "MonstersSeams.h"

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"

void becomeAllyWith(creature *monst) {
    demoteMonsterFromLeadership(monst);
    if (monst->carriedItem) {
        makeMonsterDropItem(monst);
    }
    if (monst->carriedCreature) {
        becomeAllyWith(monst->carriedCreature);
    }
    monst->state = STATE_ALLY;
    monst->leader = &player;
    monst->bookkeepingFlags &= ~(MARK_CAPTIVE | MARK_SEIZED);
    monst->bookkeepingFlags |= MARK_FOLLOWER;
    refreshDungeonCell(monst->location.x, monst->location.y);
}

// Nothing is picked up yet.
void pickUpItemAt(int16_t, int16_t) {}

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
