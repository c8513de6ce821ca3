// Placeholders for what the turn engine calls in modules still to come. Each says what it stands
// for; those whose rule is a line or two follow it exactly, the others do the least that keeps
// the turn sound and draw nothing. A placeholder goes away when the module that owns it lands.
#include "TimeSeams.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "MonstersSeams.h"
#include "Recordings.h"

// ---------------------------------------------------------------------------------------------
// Damage and death

// A monster's statuses do not count down yet.
void decrementMonsterStatus(creature *) {}

bool inflictDamage(creature *, creature *defender, int16_t damage, const color *, bool) {
    if (damage == 0 || (defender->typeData.behaviorFlags & BEHAVIOR_INVULNERABLE)) {
        return false;
    }
    defender->health -= damage;
    if (defender->health <= 0) {
        killCreature(defender, false);
        return true;
    }
    if (damage < 0 && defender->health > defender->typeData.maxHealth) {
        defender->health = defender->typeData.maxHealth;
    }
    return false;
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
// Arrivals

// Nothing travels between depths yet.
void monstersApproachStairs() {}

void updateIldrimWardenTracking() {}

// ---------------------------------------------------------------------------------------------
// Game flow and the interface

// The end of a game as far as it stands without its end screens, scores and the saving of the
// recording under a name of the player's: the recording so far reaches its file, and every loop
// returns.
void gameOver(const char *, bool) {
    if (player.bookkeepingFlags & MARK_DYING) {
        return;
    }
    player.bookkeepingFlags |= MARK_DYING;
    tavrin.autopilotActive = false;
    tavrin.gameRunning = false;
    flushBufferToFile();
    tavrin.gameEnded = true;
}

// Location descriptions come later: there is nothing to say.
void describeLocation(char *buffer, int16_t, int16_t) {
    buffer[0] = '\0';
}
