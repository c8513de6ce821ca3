// A table of the turn's callees that only log their names.
#include "support/TurnLog.h"

#include "Light.h"

// The table lets a test follow a turn without its effects: an entry appends a line to turnLog in
// place of the work, so the order of calls can be compared as strings. loggingTurnCallees builds a
// fresh table, while logDungeonFeatures changes one entry of the turnCalls table in place, after
// which features asked for through it go to spawnLog and not to turnLog. A logging table put into
// turnCalls later would overwrite that entry, so the table goes in first. Nothing here empties
// turnLog; a test clears it itself between runs.
std::vector<std::string> turnLog;
std::vector<featureSpawn> spawnLog;
// The hook is kept at file scope because the lambda that calls it captures nothing. Null means
// that features are only logged.
static void (*featureHook)(int16_t, int16_t, int32_t) = nullptr;

// Starts a new recording: old entries are dropped and the hook is replaced, so a call without an
// argument also removes the hook of an earlier test.
void logDungeonFeatures(void (*hook)(int16_t x, int16_t y, int32_t feature)) {
    spawnLog.clear();
    featureHook = hook;
    turnCalls.spawnDungeonFeature = [](int16_t x, int16_t y, dungeonFeature *row, bool, bool) {
        // The row must point into dungeonFeatureCatalog, since its distance from the start is the
        // index: &dungeonFeatureCatalog[5] gives 5.
        const int32_t feature = (int32_t)(row - dungeonFeatureCatalog);
        // Logging comes before the hook, so when a hook asks for a further feature the log still
        // lists the outer request first.
        spawnLog.push_back(featureSpawn{x, y, feature});
        if (featureHook != nullptr) {
            featureHook(x, y, feature);
        }
        // The caller gets true whatever the hook did at the cell.
        return true;
    };
}

static std::string nameOf(const creature *monst) {
    // The player is told by its address, so it logs as "player" whatever name its typeData holds.
    return monst == &player ? std::string("player") : std::string(monst->typeData.name);
}

turnCallees loggingTurnCallees() {
    // Designated initialisers must stand in the order in which turnCallees declares its members,
    // so a new callee needs its entry at the matching place.
    return turnCallees{
        .handleXPXP = [] { turnLog.push_back("handleXPXP"); },
        .resetDFMessageEligibility = [] { turnLog.push_back("resetDFMessageEligibility"); },
        .playerFalls = [] { turnLog.push_back("playerFalls"); },
        .handleHealthAlerts = [] { turnLog.push_back("handleHealthAlerts"); },
        .monstersFall = [] { turnLog.push_back("monstersFall"); },
        .search =
            [](int16_t strength) {
                turnLog.push_back("search " + std::to_string(strength));
                return false;
            },
        .analyzeMap = [](bool) { turnLog.push_back("analyzeMap"); },
        .killCreature = [](creature *monst,
                           bool) { turnLog.push_back("killCreature " + nameOf(monst)); },
        .inflictDamage =
            [](creature *, creature *defender, int16_t damage, const color *, bool) {
                // Neither the attacker nor the colour is logged. The defender is left as it was
                // and the answer is false for any damage: 3 points to the player give
                // "inflictDamage player 3".
                turnLog.push_back("inflictDamage " + nameOf(defender) + " " +
                                  std::to_string(damage));
                return false;
            },
        .gameOver = [](const char *cause,
                       bool) { turnLog.push_back(std::string("gameOver ") + cause); },
        .extinguishFireOnCreature =
            [](creature *monst) { turnLog.push_back("extinguishFire " + nameOf(monst)); },
        .updateScent = [] { turnLog.push_back("updateScent"); },
        .updateSafetyMap = [] { turnLog.push_back("updateSafetyMap"); },
        .applyGradualTileEffectsToCreature =
            [](creature *monst, int16_t ticks) {
                turnLog.push_back("applyGradual " + nameOf(monst) + " " + std::to_string(ticks));
            },
        .applyInstantTileEffectsToCreature =
            [](creature *monst) { turnLog.push_back("applyInstant " + nameOf(monst)); },
        .rechargeItemsIncrementally =
            [](int16_t) { turnLog.push_back("rechargeItemsIncrementally"); },
        .processIncrementalAutoID = [] { turnLog.push_back("processIncrementalAutoID"); },
        .decrementMonsterStatus =
            [](creature *monst) { turnLog.push_back("decrementMonsterStatus " + nameOf(monst)); },
        .spawnDungeonFeature =
            [](int16_t, int16_t, dungeonFeature *feature, bool, bool) {
                // The catalogue index comes from the same pointer difference as in
                // logDungeonFeatures, but the cell is left out here.
                turnLog.push_back("spawnDungeonFeature " +
                                  std::to_string(feature - dungeonFeatureCatalog));
                return true;
            },
        .updateEnvironment = [] { turnLog.push_back("updateEnvironment"); },
        .decrementPlayerStatus = [] { turnLog.push_back("decrementPlayerStatus"); },
        .monstersApproachStairs = [] { turnLog.push_back("monstersApproachStairs"); },
        .pauseAnimation =
            [](int16_t milliseconds) {
                turnLog.push_back("pauseAnimation " + std::to_string(milliseconds));
                return false;
            },
        .refreshWaypoint =
            [](int16_t index) { turnLog.push_back("refreshWaypoint " + std::to_string(index)); },
        .monstersTurn =
            [](creature *monst) {
                turnLog.push_back("monstersTurn " + nameOf(monst));
                // With moveTicks at 100 the monster is next due in 100 ticks. A countdown left at
                // zero would keep it due, and a loop that runs until no monster is due would not
                // end.
                monst->ticksToNextTurn = monst->moveTicks;
            },
        .updateVision = [](bool) { turnLog.push_back("updateVision"); },
        .currentStealthRange =
            [] {
                turnLog.push_back("currentStealthRange");
                // The lambda's return type is deduced from this expression: the cast makes it
                // int16_t, where a bare 14 would make it int.
                return (int16_t)14;
            },
        .discover = [](int16_t, int16_t) { turnLog.push_back("discover"); },
        .displayCombatText = [] { turnLog.push_back("displayCombatText"); },
        .updateFlavorText = [] { turnLog.push_back("updateFlavorText"); },
        .updateMapToShore = [] { turnLog.push_back("updateMapToShore"); },
        .removeDeadMonsters = [] { turnLog.push_back("removeDeadMonsters"); },
        .RNGCheck = [] { turnLog.push_back("RNGCheck"); },
        .animateFlares =
            [](flare **flares, int16_t count) {
                turnLog.push_back("animateFlares " + std::to_string(count));
                for (int i = 0; i < count; i++) {
                    // The flares must come from new, as the stub deletes them; the array stays the
                    // caller's. Clearing each slot keeps the caller from reaching or deleting a
                    // flare again.
                    delete flares[i];
                    flares[i] = nullptr;
                }
            },
        .startLevel =
            [](int16_t oldDepth, int16_t direction) {
                turnLog.push_back("startLevel " + std::to_string(oldDepth) + " " +
                                  std::to_string(direction));
            },
        .flashMessage = [](const char *text, int16_t, int16_t, int16_t, const color *,
                           const color *) { turnLog.push_back(std::string("flash") + text); },
    };
}
