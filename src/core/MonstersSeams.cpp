// Placeholders for what creature making and spawning call in modules still to come. Each gives
// the owner's rule where it is short and plain, or does nothing, and goes away when the module
// that owns it lands.
#include "MonstersSeams.h"

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"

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
