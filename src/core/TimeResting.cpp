// Resting until better and the detailed search: turns spent in place, each recorded as its own
// key so that a playback repeats them one by one.
#include <algorithm>

#include "Cells.h"
#include "IO.h"
#include "Monsters.h"
#include "Recordings.h"
#include "Time.h"

// Whether the player avoids each of the four cardinal neighbours; a cell off the map counts as
// avoided.
static void recordDangers(bool avoided[4]) {
    for (int dir = 0; dir < 4; dir++) {
        const int16_t x = (int16_t)(player.location.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(player.location.y + nbDirs[dir][1]);
        avoided[dir] = !coordinatesAreInMap(x, y) || monsterAvoids(&player, x, y);
    }
}

bool dangerChanged(const bool previous[4]) {
    bool now[4];
    recordDangers(now);
    return !std::equal(now, now + 4, previous);
}

static bool playerTrapped() {
    return cellHasTerrainFlag(player.location.x, player.location.y, TERRAIN_BLOCKS_MOVEMENT);
}

static bool playerRecovering() {
    return player.health < player.typeData.maxHealth || player.status[STATUS_HALLUCINATING] ||
           player.status[STATUS_CONFUSED] || player.status[STATUS_NAUSEOUS] ||
           player.status[STATUS_POISONED] || player.status[STATUS_DARKENED] || playerTrapped();
}

// One turn of rest, recorded as the single rest key; a new danger next to the player or input
// waiting disturbs the player.
static void restOneTurn(const bool dangers[4]) {
    recordKeystroke('z', false, false);
    tavrin.restedThisTurn = true;
    playerTurnEnded();
    if (dangerChanged(dangers) || pauseAnimation(1)) {
        tavrin.disturbed = true;
    }
}

void autoRest() {
    bool dangers[4];
    recordDangers(dangers);
    tavrin.disturbed = false;
    tavrin.automatedActionRunning = true;
    const bool startedTrapped = playerTrapped();
    if (playerRecovering()) {
        for (int turn = 0; turn < 300 && playerRecovering() && !tavrin.disturbed &&
                           !tavrin.gameEnded && (!startedTrapped || playerTrapped());
             turn++) {
            restOneTurn(dangers);
        }
    } else {
        for (int turn = 0; turn < 100 && !tavrin.disturbed && !tavrin.gameEnded; turn++) {
            restOneTurn(dangers);
        }
    }
    tavrin.automatedActionRunning = false;
}

void manualSearch() {
    recordKeystroke('s', false, false);
    const int16_t ordinaryStrength = tavrin.awarenessRingBonus < 0 ? 30 : 60;
    int16_t strength = ordinaryStrength;
    int16_t &searching = player.status[STATUS_SEARCHING];
    if (searching <= 0) {
        player.statusMax[STATUS_SEARCHING] = 5;
        searching = 1;
    } else if (++searching > 4) {
        message("you finish your detailed search of the area.", 0);
        searching = 0;
        strength = 160;
    }
    turnCalls.search(std::max<int16_t>((int16_t)(tavrin.awarenessRingBonus + 30), strength));
    tavrin.searchedThisTurn = true;
    playerTurnEnded();
}

// The fifth search sets the searching status back to 0, so a status of 0 after a search means
// the detailed search is complete: the loop stops there rather than starting another.
void searchUntilDone() {
    tavrin.disturbed = false;
    tavrin.automatedActionRunning = true;
    do {
        manualSearch();
        if (pauseAnimation(80)) {
            tavrin.disturbed = true;
        }
    } while (player.status[STATUS_SEARCHING] > 0 && player.status[STATUS_SEARCHING] <= 4 &&
             !tavrin.disturbed && !tavrin.gameEnded);
    tavrin.automatedActionRunning = false;
}
