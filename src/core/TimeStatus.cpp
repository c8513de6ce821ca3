// The player's statuses counting down once per environment update, hunger, the periodic horde,
// the health and poison alerts, and the experience allies gain from exploration.
#include <cstdio>
#include <initializer_list>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "TimeSeams.h"

// Keeps the player's timed conditions running and passes exploration experience on to allies. One
// update lowers nutrition and then the running statuses in a fixed order, undoing an effect when
// its count reaches zero, and may end by calling in a horde. Hunger is judged by exact values on
// the way down, and food is eaten by force near the bottom. The alerts compare health and poison
// with values remembered from earlier and flash the threshold that was crossed. Experience goes
// from one shared total to the current level's monsters and the stored lists beside it, after
// which the total is cleared.
static constexpr int16_t HUNGER_THRESHOLD = 350;
static constexpr int16_t WEAK_THRESHOLD = 150;
static constexpr int16_t FAINT_THRESHOLD = 50;
static constexpr int16_t TELEPATHIC_BOND_XPXP = 1400;
static constexpr int16_t COMPANION_XPXP = 30000;
static constexpr int FEAT_COMPANION = 4;

// Lowers a status that is running and tells whether it has just run out.
static bool statusRunsOut(int16_t status) {
    // True only on the step from 1 to 0: a count of 2 becomes 1 and gives false, and a status
    // already at 0 stays there and gives false. An ending is therefore announced once.
    if (player.status[status] > 0) {
        player.status[status]--;
        return player.status[status] == 0;
    }
    return false;
}

// Used when haste or slowness ends: both tick costs go back to those of the player's type, and the
// wait for the next environment update is matched to the player's next turn.
static void restorePlayerSpeed() {
    player.moveTicks = player.typeData.moveTicks;
    player.attackTicks = player.typeData.attackTicks;
    tavrin.ticksUntilEnvironmentUpdate = player.ticksToNextTurn;
}

// Hunger (one draw per tick while carrying the amulet), then the countdowns in table order, the
// silent ones, the shield, invisibility and the periodic horde, whose arrival draws its own
// rolls before the next one is drawn.
void decrementPlayerStatus() {
    if (!player.status[STATUS_PARALYZED]) {
        if (player.status[STATUS_NUTRITION] > 0) {
            // The draw is reached only with the amulet in the pack, so without it nutrition falls
            // by one each time and the random sequence is untouched. With it, nutrition falls in
            // about one update of five.
            if (!numberOfMatchingPackItems(AMULET, 0, 0, false) || rand_percent(20)) {
                player.status[STATUS_NUTRITION]--;
            }
        }
        // Checked even when nutrition did not fall this time, which is why checkNutrition steps
        // off a threshold itself.
        checkNutrition();
    }

    if (statusRunsOut(STATUS_TELEPATHIC)) {
        updateVision(true);
        message("your preternatural mental sensitivity fades.", 0);
    }
    // The light radius follows the remaining darkness, so it is recomputed at each step and not
    // just at the end.
    if (player.status[STATUS_DARKENED] > 0) {
        player.status[STATUS_DARKENED]--;
        updateMinersLightRadius();
    }
    if (statusRunsOut(STATUS_HALLUCINATING)) {
        displayLevel();
        message("your hallucinations fade.", 0);
    }
    if (statusRunsOut(STATUS_LEVITATING)) {
        message("you are no longer levitating.", 0);
    }
    if (statusRunsOut(STATUS_CONFUSED)) {
        message("you no longer feel confused.", 0);
    }
    if (statusRunsOut(STATUS_NAUSEOUS)) {
        message("you feel less nauseous.", 0);
    }
    if (statusRunsOut(STATUS_PARALYZED)) {
        message("you can move again.", 0);
    }
    if (statusRunsOut(STATUS_HASTED)) {
        restorePlayerSpeed();
        message("your supernatural speed fades.", 0);
    }
    if (statusRunsOut(STATUS_SLOWED)) {
        restorePlayerSpeed();
        message("your normal speed resumes.", 0);
    }
    if (statusRunsOut(STATUS_WEAKENED)) {
        player.weakness = 0;
        message("strength returns to your muscles as the weakening toxin wears off.", 0);
        updateEncumbrance();
    }
    // The bonuses are recalculated at each step, the last included, because they are to follow the
    // count while the armor is being put on.
    if (player.status[STATUS_DONNING_ARMOR]) {
        player.status[STATUS_DONNING_ARMOR]--;
        recalculateEquipmentBonuses();
    }
    if (statusRunsOut(STATUS_IMMUNE_TO_FIRE)) {
        message("you no longer feel immune to fire.", 0);
    }

    const position at = player.location;
    // The player is freed as soon as the cell stops entangling, for instance when the web is gone.
    // The bounds test must come before the map is read.
    if (player.status[STATUS_STUCK] && coordinatesAreInMap(at.x, at.y) &&
        !cellHasTerrainFlag(at.x, at.y, TERRAIN_ENTANGLES)) {
        player.status[STATUS_STUCK] = 0;
    }
    for (int16_t status : {STATUS_BLAST_COOLDOWN, STATUS_DISCORDANT, STATUS_NOISY}) {
        if (player.status[status] > 0) {
            player.status[status]--;
        }
    }
    // The shield loses a twentieth of its starting strength per update: one of 200 loses 10 each
    // time and is gone after 20. The maximum is cleared with it, so no old strength is left
    // behind.
    if (player.status[STATUS_SHIELDED]) {
        player.status[STATUS_SHIELDED] -= player.statusMax[STATUS_SHIELDED] / 20;
        if (player.status[STATUS_SHIELDED] <= 0) {
            player.status[STATUS_SHIELDED] = 0;
            player.statusMax[STATUS_SHIELDED] = 0;
        }
    }
    if (statusRunsOut(STATUS_INVISIBLE)) {
        message("you are no longer invisible.", 0);
    }

    // The counter is tested here but not lowered. At zero the horde comes and the wait restarts at
    // 125 to 175.
    if (tavrin.turnsUntilPeriodicHorde == 0) {
        spawnPeriodicHorde();
        tavrin.turnsUntilPeriodicHorde = (int16_t)rand_range(125, 175);
    }
}

// The list starts with a head that is not an item, so the walk begins at its next. The first food
// in pack order is taken, whatever its kind.
static item *firstFoodInPack() {
    if (packItems == nullptr) {
        return nullptr;
    }
    for (item *theItem = packItems->next; theItem != nullptr; theItem = theItem->next) {
        if (theItem->category == FOOD) {
            return theItem;
        }
    }
    return nullptr;
}

// Each warning belongs to one exact value, and nutrition is moved one below it at once: 350
// becomes 349. Without that step the warning would repeat in updates where the amulet's draw
// leaves nutrition unchanged. The reference matters too, since a change made to the status while
// eating is seen by the later test for starvation.
void checkNutrition() {
    int16_t &nutrition = player.status[STATUS_NUTRITION];
    const bool noFood = numberOfMatchingPackItems(FOOD, 0, 0, false) == 0;
    const char *suffix = noFood ? " and have no food" : "";
    char text[TEXT_ROW_LENGTH];

    if (nutrition == HUNGER_THRESHOLD) {
        nutrition = HUNGER_THRESHOLD - 1;
        snprintf(text, sizeof(text), "you are hungry%s.", suffix);
        message(text, noFood ? (uint32_t)MSG_ACKNOWLEDGE : 0);
    } else if (nutrition == WEAK_THRESHOLD) {
        nutrition = WEAK_THRESHOLD - 1;
        snprintf(text, sizeof(text), "you feel weak with hunger%s.", suffix);
        message(text, MSG_ACKNOWLEDGE);
    } else if (nutrition == FAINT_THRESHOLD) {
        nutrition = FAINT_THRESHOLD - 1;
        snprintf(text, sizeof(text), "you feel faint with hunger%s.", suffix);
        message(text, MSG_ACKNOWLEDGE);
    }

    if (nutrition <= 1) {
        item *food = firstFoodInPack();
        if (food != nullptr) {
            snprintf(text, sizeof(text), "unable to control your hunger, you eat a %s.",
                     food->kind == FOOD_MANGO ? "mango" : "ration of food");
            messageWithColor(text, &itemMessageColor, MSG_ACKNOWLEDGE);
            apply(food, false);
        }
        // Still at 1 means that no food was eaten or that it did not help. Going to 0 here keeps
        // the starvation message from repeating.
        if (nutrition == 1) {
            nutrition = 0;
            message("you are starving to death!", MSG_ACKNOWLEDGE);
        }
    }
}

// Flashes at most one health alert and one poison alert per call. Health is compared with its
// value at the start of the turn, poison with the percentage kept from the last call.
void handleHealthAlerts() {
    static constexpr int16_t healthThresholds[] = {5, 10, 25, 40};
    static constexpr int16_t poisonThresholds[] = {100, 90, 50};
    displayStreamScope displayStream;
    char text[TEXT_ROW_LENGTH];

    const int16_t maximum = player.typeData.maxHealth;
    if (maximum > 0 && !tavrin.gameEnded) {
        const int32_t now = (int32_t)player.health * 100 / maximum;
        const int32_t before = (int32_t)player.turnStartHealth * 100 / maximum;
        if (now < before) {
            // The thresholds rise, so the lowest one crossed is reported: a drop from 45% to 8%
            // passes over 5 and stops at 10, giving "<10% health".
            for (int16_t threshold : healthThresholds) {
                if (now < threshold && threshold <= before) {
                    snprintf(text, sizeof(text), " <%i%% health ", threshold);
                    flashCreatureAlert(&player, text, &badMessageColor, &darkRed);
                    break;
                }
            }
        }
    }
    if (tavrin.gameEnded) {
        return;
    }

    // A player at no health who has not died counts every point of poison as fatal.
    const int32_t health = player.health > 0 ? player.health : 1;
    // The percentage is the damage still to come against present health: 10 turns at 2 per turn
    // with 40 health give 50. It is capped before it is narrowed to 16 bits.
    const int32_t poisoned =
        (int32_t)player.status[STATUS_POISONED] * player.poisonPerTurn * 100 / health;
    const int16_t percent = (int16_t)(poisoned > INT16_MAX ? INT16_MAX : poisoned);
    if (tavrin.lastPoisonAlertPercent < percent) {
        // These thresholds fall, so the highest one passed wins: from 40 to 95, 100 is not passed
        // and 90 is reported.
        for (int16_t threshold : poisonThresholds) {
            if (tavrin.lastPoisonAlertPercent <= threshold && threshold < percent) {
                if (percent >= 100) {
                    snprintf(text, sizeof(text), " Fatally poisoned ");
                } else {
                    snprintf(text, sizeof(text), " >%i%% poisoned ", threshold);
                }
                flashCreatureAlert(&player, text, &yellow, &darkGreen);
                break;
            }
        }
    }
    // Stored when it falls as well, so poison that eases and then rises past a threshold again
    // gives a new alert.
    tavrin.lastPoisonAlertPercent = percent;
}

// Two rows above the creature when it stands in the lower half of the map, else two below.
void flashCreatureAlert(creature *monst, const char *text, const color *foreColor,
                        const color *backColor) {
    const int16_t length = strLenWithoutEscapes(text);
    int x = monst->location.x + MAP_OFFSET_X - length / 2;
    // The right edge is corrected first and the left one last, so a text wider than the screen
    // starts at column 0.
    if (x + length > SCREEN_WIDTH) {
        x = SCREEN_WIDTH - length;
    }
    if (x < 0) {
        x = 0;
    }
    const int y = monst->location.y >= 15 ? monst->location.y + 1 : monst->location.y + 5;
    turnCalls.flashMessage(text, (int16_t)x, (int16_t)y, tavrin.inPlayback ? 100 : 1000, foreColor,
                           backColor);
    tavrin.disturbed = true;
    tavrin.autopilotActive = false;
}

static void shareExperienceWith(creatureList *list) {
    for (creatureIterator it = iterateCreatures(list); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (!(monst->typeData.behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_MOVE))) {
            addXPXPToAlly(tavrin.xpxpGainedThisTurn, monst);
        }
    }
}

// Followers on their way between depths wait in the stored lists of the levels above and below.
void handleXPXP() {
    // The creatures' own conditions, such as being an ally, are tested in addXPXPToAlly.
    if (monsters != nullptr) {
        shareExperienceWith(monsters);
    }
    const int16_t depth = tavrin.currentDepth;
    if (levels != nullptr) {
        // The record of depth d lies at index d - 1: at depth 5, index 3 is the level above and
        // index 5 the one below. Depth 1 has nothing above it.
        if (depth > 1 && depth - 2 < LEVEL_RECORD_COUNT) {
            shareExperienceWith(&levels[depth - 2].storedMonsters);
        }
        if (depth >= 0 && depth < DEEPEST_LEVEL) {
            shareExperienceWith(&levels[depth].storedMonsters);
        }
    }
    // Cleared last, because all the lists share out the same total.
    tavrin.xpxpGainedThisTurn = 0;
}

// Adds in 32 bits and clamps: 32000 + 1000 gives 32767 instead of wrapping to a negative number.
static int16_t saturatingSum(int16_t a, int16_t b) {
    const int32_t total = (int32_t)a + b;
    return (int16_t)(total > INT16_MAX ? INT16_MAX : total < INT16_MIN ? INT16_MIN : total);
}

// The bond stops `xpxp` at 1400, far short of the feat's 30000: the feat reads a counter of its
// own that keeps growing after the bond.
void addXPXPToAlly(int16_t xpxp, creature *monst) {
    // An ally that came from depth 5 gains nothing while the player is at depth 3; it must be at
    // its own depth or deeper, and no deeper than the amulet's level.
    if ((monst->typeData.behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_MOVE)) ||
        monst->state != STATE_ALLY || monst->spawnDepth > tavrin.currentDepth ||
        tavrin.currentDepth > AMULET_LEVEL) {
        return;
    }
    monst->companionXpxp = saturatingSum(monst->companionXpxp, xpxp);
    if (monst->companionXpxp > COMPANION_XPXP) {
        tavrin.featStatus[FEAT_COMPANION] = true;
    }
    if (monst->bookkeepingFlags & MARK_TELEPATHIC_BOND) {
        return;
    }
    monst->xpxp = saturatingSum(monst->xpxp, xpxp);
    if (monst->xpxp >= TELEPATHIC_BOND_XPXP) {
        // The flag is set before vision is updated, and it also makes later calls return above, so
        // the bond is announced once.
        monst->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
        updateVision(true);
        char name[TEXT_ROW_LENGTH];
        char text[TEXT_ROW_LENGTH * 2];
        monsterName(name, monst, false);
        snprintf(text, sizeof(text), "you have developed a telepathic bond with your %s.", name);
        messageWithColor(text, &advancementMessageColor, 0);
    }
}
