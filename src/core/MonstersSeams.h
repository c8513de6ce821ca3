// What creature making, spawning and monster turns call in modules still to come: allies, monster
// magic and the effects of stepping onto a cell. MonstersSeams.cpp holds a placeholder for each; a
// placeholder goes away when the module that owns the routine lands.
#pragma once

#include "Items.h"
#include "Varnok.h"

// Monster magic: each answers whether the monster acted, and the caller charges the time.

// Summons or casts a bolt; true if it did.
bool monstUseMagic(creature *monst);
// Decides whether to summon, and does; true if it summoned.
bool monsterSummons(creature *monst, bool alwaysUse);
// Blinks to the best cell of the map: toward higher values when blinkUphill, else lower.
bool monsterBlinkToPreferenceMap(creature *monst, grid preferenceMap, bool blinkUphill);
// Blinks away from danger.
bool monsterBlinkToSafety(creature *monst);

// Allies: one turn of an ally, and an ally's turn spent absorbing a corpse (true when it was).
void moveAlly(creature *monst);
bool updateMonsterCorpseAbsorption(creature *monst);
