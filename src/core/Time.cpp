// The turn: what happens after every action of the player, with time passing in ticks, monsters
// acting as their countdowns run out and the environment updating every 100 ticks.
#include "Time.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "Architect.h"
#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"
#include "TavrinMain.h"

constexpr turnCallees realTurnCallees = {
    .handleXPXP = handleXPXP,
    .resetDFMessageEligibility = resetDFMessageEligibility,
    .playerFalls = playerFalls,
    .handleHealthAlerts = handleHealthAlerts,
    .monstersFall = monstersFall,
    .search = search,
    .analyzeMap = analyzeMap,
    .killCreature = killCreature,
    .inflictDamage = inflictDamage,
    .gameOver = gameOver,
    .extinguishFireOnCreature = extinguishFireOnCreature,
    .updateScent = updateScent,
    .updateSafetyMap = updateSafetyMap,
    .applyGradualTileEffectsToCreature = applyGradualTileEffectsToCreature,
    .applyInstantTileEffectsToCreature = applyInstantTileEffectsToCreature,
    .rechargeItemsIncrementally = rechargeItemsIncrementally,
    .processIncrementalAutoID = processIncrementalAutoID,
    .decrementMonsterStatus = decrementMonsterStatus,
    .spawnDungeonFeature = spawnDungeonFeature,
    .updateEnvironment = updateEnvironment,
    .decrementPlayerStatus = decrementPlayerStatus,
    .monstersApproachStairs = monstersApproachStairs,
    .pauseAnimation = pauseAnimation,
    .refreshWaypoint = refreshWaypoint,
    .monstersTurn = monstersTurn,
    .updateVision = updateVision,
    .currentStealthRange = currentStealthRange,
    .discover = discover,
    .displayCombatText = displayCombatText,
    .updateFlavorText = updateFlavorText,
    .updateMapToShore = updateMapToShore,
    .removeDeadMonsters = removeDeadMonsters,
    .RNGCheck = RNGCheck,
    .animateFlares = animateFlares,
    .startLevel = startLevel,
    .flashMessage = flashMessage,
};

turnCallees turnCalls = realTurnCallees;

// The scent clock is reset past this value.
static constexpr uint16_t SCENT_CLOCK_LIMIT = 20000;
static constexpr uint16_t SCENT_CLOCK_RESET = 15000;
static constexpr int16_t SOONEST_EVENT_LIMIT = 10000;
static constexpr int16_t TICKS_PER_TURN = 100;

keptCountdowns countdowns;

// ---------------------------------------------------------------------------------------------
// Walking the monster list while the walk changes it

// The creatures of `monsters` in list order, dead ones included, kept while the list's nodes
// stand as they were when it was taken: the same list, the same first node, and no node linked
// into or unlinked from any creature list since (a list's nodes change only through those). A
// walk of the kept vector reads the creatures the node walk would, without chasing the nodes.
// While a pass walks the kept vector it is lent: a roster taken meanwhile is built in another
// vector, and the one lent is kept as it was until the last pass that walks it ends.
struct keptMonsterRoster {
    std::vector<creature *> creatures;
    monsterListStamp stamp;
    bool taken = false;
    int lent = 0;                                 // passes walking a roster taken here
    std::vector<std::vector<creature *>> retired; // rosters replaced while lent

    bool current() const { return taken && stamp == monsterListStampNow(); }
};
static keptMonsterRoster keptRoster;

// The roster taken afresh (or none without a list), for monsterRoster when the kept one is stale.
[[gnu::noinline]] static const std::vector<creature *> &takeMonsterRoster() {
    static const std::vector<creature *> none;
    if (monsters == nullptr) {
        return none;
    }
    if (keptRoster.lent > 0) {
        keptRoster.retired.push_back(std::move(keptRoster.creatures));
        keptRoster.creatures = std::vector<creature *>();
    }
    keptRoster.creatures.clear();
    for (creatureListNode *node = monsters->head; node != nullptr; node = node->next) {
        keptRoster.creatures.push_back(node->monst);
    }
    keptRoster.stamp = monsterListStampNow();
    keptRoster.taken = true;
    return keptRoster.creatures;
}

// Kept out of line: the passes of the turn ask it at many places, and a call costs less room.
[[gnu::noinline]] const std::vector<creature *> &monsterRoster() {
    return monsters != nullptr && keptRoster.current() ? keptRoster.creatures : takeMonsterRoster();
}

// Calls f on every living creature of `monsters` in list order. f must link no creature into a
// list and unlink none (it may kill: the dead are only marked).
template <typename F>
static void forEachLivingMonster(F f) {
    for (creature *monst : monsterRoster()) {
        if (!(monst->bookkeepingFlags & MARK_DIED)) {
            f(monst);
        }
    }
}

static bool listHolds(creatureList *list, const creature *monst) {
    for (creatureListNode *node = list->head; node != nullptr; node = node->next) {
        if (node->monst == monst) {
            return true;
        }
    }
    return false;
}

// A pass over `monsters` in list order that stays sound while the creatures it visits change
// the list: the pass walks the roster as it stood when the pass began, and visits each creature
// only if it is still in the list and not dead when its turn comes. A creature that falls, goes
// dormant or otherwise leaves the list before its turn is skipped. Creatures added during the
// pass (new creatures always go to the head of the list, behind the pass) wait for the next
// pass. Until a node leaves a list or `monsters` becomes another list, every creature taken is
// still there, and the list is walked to ask only after that. A creature dead when the pass
// begins stays dead through it (only the sweep of the dead at the end of a turn takes the mark
// off), so the pass visits the creatures that were living when it began.
class monsterPass {
public:
    monsterPass() : list(monsters), removals(creatureListRemovals) {
        const std::vector<creature *> &roster = monsterRoster();
        creatures = roster.data();
        count = roster.size();
        keptRoster.lent++;
    }
    ~monsterPass() {
        if (--keptRoster.lent == 0) {
            keptRoster.retired.clear();
        }
    }
    monsterPass(const monsterPass &) = delete;
    monsterPass &operator=(const monsterPass &) = delete;

    // The next creature of the pass, or none when the pass is over.
    creature *next() {
        return next([](const creature *) { return true; });
    }

    // The next creature of the pass that is wanted, or none when the pass is over. Whether a
    // creature is wanted is asked first and must change nothing: the walk through the list that
    // tells whether it is still there is spared for the creatures the pass would pass over.
    template <typename F>
    creature *next(F wanted) {
        while (index < count) {
            creature *monst = creatures[index++];
            if (!(monst->bookkeepingFlags & MARK_DIED) && wanted(monst) && holds(monst)) {
                return monst;
            }
        }
        return nullptr;
    }

    // The same for a pass that wants only creatures whose countdown has run out. A scheduled
    // pass looks only at the places listed due while no noted countdown has run out since its
    // countdown; from the first that has, it walks on from where it stands.
    template <typename F>
    creature *nextDue(F wanted) {
        while (due != nullptr && countdowns.soonest > 0) {
            if (dueNext == due->size()) {
                return nullptr;
            }
            index = (*due)[dueNext++];
            creature *monst = creatures[index++];
            if (!(monst->bookkeepingFlags & MARK_DIED) && wanted(monst) && holds(monst)) {
                return monst;
            }
        }
        due = nullptr;
        return next(wanted);
    }

    // The soonest countdown among the living creatures of a pass that has not begun, or `limit`
    // when none is sooner.
    int16_t soonestTurn(int16_t limit) const {
        int16_t soonest = limit;
        for (size_t i = 0; i < count; i++) {
            const creature *monst = creatures[i];
            if (!(monst->bookkeepingFlags & MARK_DIED) && monst->ticksToNextTurn < soonest) {
                soonest = monst->ticksToNextTurn;
            }
        }
        return soonest;
    }

    // Counts every living creature down by `ticks`, for a pass that has not begun. The places of
    // the creatures whose countdown runs out go to `ranOut`; the least countdown of the others
    // (or the limit) becomes countdowns.soonest, and the pass is scheduled: until a noted
    // countdown runs out, none but those listed can be due when the pass reaches it.
    void countDown(int16_t ticks, std::vector<uint32_t> &ranOut) {
        ranOut.clear();
        int16_t soonest = SOONEST_EVENT_LIMIT;
        for (size_t i = 0; i < count; i++) {
            creature *monst = creatures[i];
            if (!(monst->bookkeepingFlags & MARK_DIED)) {
                const int16_t left = (int16_t)(monst->ticksToNextTurn - ticks);
                monst->ticksToNextTurn = left;
                // soonest is above 0: a countdown that ran out is below it too, and the usual
                // creature, neither due nor the soonest so far, is passed over at one comparison.
                if (left < soonest) {
                    if (left <= 0) {
                        ranOut.push_back((uint32_t)i);
                    } else {
                        soonest = left;
                    }
                }
            }
        }
        countdowns.soonest = soonest;
        due = &ranOut;
    }

    // For a scheduled pass that is over: whether it stayed scheduled to its end. If it did, the
    // countdowns of the creatures listed due, as they stand now, are taken into
    // countdowns.soonest: with the countdowns noted since, the bound is then no later than
    // the soonest turn of any creature of the roster that still lives.
    bool keptSchedule() const {
        if (due == nullptr) {
            return false;
        }
        for (const uint32_t place : *due) {
            const creature *monst = creatures[place];
            if (!(monst->bookkeepingFlags & MARK_DIED)) {
                noteCountdownSet(monst);
            }
        }
        return true;
    }

    // Whether `monsters` still holds a creature that the pass took.
    bool holds(const creature *monst) const {
        return (monsters == list && creatureListRemovals == removals) || listHolds(monsters, monst);
    }

private:
    const creatureList *list;
    uint64_t removals;
    creature *const *creatures; // the roster lent to the pass
    size_t count;
    size_t index = 0;
    const std::vector<uint32_t> *due = nullptr; // a scheduled pass's places listed due
    size_t dueNext = 0;
};

// ---------------------------------------------------------------------------------------------
// Small operations of the turn

void playerRecoversFromAttacking(bool anAttackHit) {
    if (player.ticksToNextTurn < 0) {
        return;
    }
    const item *weapon = tavrin.equippedWeapon;
    int32_t ticks = player.attackTicks;
    if (weapon != nullptr && (weapon->flags & ITEM_HEAVY_BLOW) && anAttackHit) {
        ticks = 2 * player.attackTicks;
    } else if (weapon != nullptr && (weapon->flags & ITEM_QUICK_ATTACKS)) {
        ticks = player.attackTicks / 2;
    }
    player.ticksToNextTurn = (int16_t)(player.ticksToNextTurn + ticks);
}

void synchronizePlayerTimeState() {
    tavrin.ticksUntilEnvironmentUpdate = player.ticksToNextTurn;
}

void resetScentTurnNumber() {
    tavrin.scentTurnNumber -= SCENT_CLOCK_RESET;
    if (levels == nullptr) {
        return;
    }
    for (int depth = 0; depth < DEEPEST_LEVEL; depth++) {
        grid map = levels[depth].savedScentMap;
        if (!levels[depth].wasVisited || map == nullptr) {
            continue;
        }
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                const uint16_t value = (uint16_t)map[x][y];
                map[x][y] = (int16_t)(value > SCENT_CLOCK_RESET ? value - SCENT_CLOCK_RESET : 0);
            }
        }
    }
}

static bool playerIsOnMap() {
    return coordinatesAreInMap(player.location.x, player.location.y);
}

// Hunger, starvation and regeneration; false when the player starved.
static bool playerEatsAndHeals() {
    if (player.status[STATUS_NUTRITION] <= 0) {
        player.health--;
        if (player.health <= 0) {
            turnCalls.gameOver("Starved to death", true);
            return false;
        }
    } else if (player.health < player.typeData.maxHealth && !player.status[STATUS_POISONED]) {
        player.regenCountdown -= 1000;
        if (player.regenCountdown <= 0) {
            player.health++;
            if (player.health > player.turnStartHealth) {
                player.turnStartHealth++;
            }
            player.regenCountdown += player.typeData.regenTurns;
        }
        if (player.bonusRegenPerTurn) {
            player.health += player.bonusRegenPerTurn;
            if (player.health > player.turnStartHealth) {
                const int16_t raised = (int16_t)(player.turnStartHealth + player.bonusRegenPerTurn);
                player.turnStartHealth = raised < player.health ? raised : player.health;
            }
        }
    }
    return true;
}

// Summoned creatures vanish when the leader that holds them here is gone.
static void dissipateUnboundMonsters() {
    monsterPass pass;
    const auto unbound = [](const creature *monst) {
        return (monst->bookkeepingFlags & MARK_BOUND_TO_LEADER) &&
               (monst->leader == nullptr || !(monst->bookkeepingFlags & MARK_FOLLOWER)) &&
               monst->state != STATE_ALLY;
    };
    while (creature *monst = pass.next(unbound)) {
        turnCalls.killCreature(monst, false);
        if (canSeeMonster(monst)) {
            char name[TEXT_ROW_LENGTH];
            char text[TEXT_ROW_LENGTH * 2];
            monsterName(name, monst, true);
            snprintf(text, sizeof(text), "%s dissipates into thin air", name);
            combatMessage(text, messageColorFromVictim(monst));
        }
    }
}

// The burning draw is made even for a fire-immune player.
static void playerBurns() {
    if (player.status[STATUS_BURNING] <= 0) {
        return;
    }
    const int16_t damage = (int16_t)rand_range(1, 3);
    if (!player.status[STATUS_IMMUNE_TO_FIRE] &&
        turnCalls.inflictDamage(nullptr, &player, damage, &orange, true)) {
        turnCalls.gameOver("Burned to death", true);
    }
    if (--player.status[STATUS_BURNING] == 0) {
        turnCalls.extinguishFireOnCreature(&player);
    }
}

static void playerSuffersPoison() {
    if (player.status[STATUS_POISONED] <= 0) {
        return;
    }
    player.status[STATUS_POISONED]--;
    if (turnCalls.inflictDamage(nullptr, &player, player.poisonPerTurn, &green, true)) {
        turnCalls.gameOver("Died from poison", true);
    }
    if (!player.status[STATUS_POISONED]) {
        player.poisonPerTurn = 0;
    }
}

static bool anyFleeingMonsterInView() {
    for (const creature *monst : monsterRoster()) {
        const position at = monst->location;
        if (!(monst->bookkeepingFlags & MARK_DIED) && monst->state == STATE_FLEEING &&
            coordinatesAreInMap(at.x, at.y) && (pmap[at.x][at.y].cellFlags & CELL_IN_VIEW)) {
            return true;
        }
    }
    return false;
}

// The time until the next event: the soonest monster's turn, the environment or the player's
// turn.
static int16_t soonestEvent(int16_t soonest) {
    const int16_t nearer = tavrin.ticksUntilEnvironmentUpdate < player.ticksToNextTurn
                               ? tavrin.ticksUntilEnvironmentUpdate
                               : player.ticksToNextTurn;
    return nearer <= soonest ? nearer : soonest;
}

// One environment update; false when the game ended in it. The monster feature rolls are one
// rand_percent per qualifying monster in list order, between the status ticks and the
// environment: recordings depend on it.
static bool environmentUpdate(bool *paused) {
    turnCalls.rechargeItemsIncrementally(1);
    turnCalls.processIncrementalAutoID();
    tavrin.turnsUntilPeriodicHorde--;
    {
        monsterPass pass;
        while (creature *monst = pass.next()) {
            turnCalls.applyInstantTileEffectsToCreature(monst);
        }
    }
    {
        monsterPass pass;
        while (creature *monst = pass.next()) {
            turnCalls.decrementMonsterStatus(monst);
        }
    }
    {
        monsterPass pass;
        const auto leavesFeatures = [](const creature *monst) {
            return monst->typeData.featureChance &&
                   !(monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED);
        };
        while (creature *monst = pass.next(leavesFeatures)) {
            if (rand_percent(monst->typeData.featureChance)) {
                turnCalls.spawnDungeonFeature(monst->location.x, monst->location.y,
                                              &dungeonFeatureCatalog[monst->typeData.feature], true,
                                              false);
            }
        }
    }
    turnCalls.updateEnvironment();
    turnCalls.decrementPlayerStatus();
    turnCalls.applyInstantTileEffectsToCreature(&player);
    if (tavrin.gameEnded) {
        return false;
    }
    turnCalls.monstersApproachStairs();

    // A long action pauses at every environment update until input cuts a pause short.
    if (player.ticksToNextTurn > TICKS_PER_TURN && !*paused) {
        *paused = true;
        if (!tavrin.fastForwarding) {
            *paused = turnCalls.pauseAnimation(25);
        }
    }

    if (tavrin.waypointCount > 0) {
        tavrin.waypointRefreshIndex++;
        if (tavrin.waypointRefreshIndex >= tavrin.waypointCount) {
            tavrin.waypointRefreshIndex = 0;
        }
        turnCalls.refreshWaypoint(tavrin.waypointRefreshIndex);
    }
    return true;
}

// The monsters whose countdown has run out act; false when the game ended meanwhile, with the
// player's countdown already lowered.
static bool monstersAct(int16_t soonest, monsterPass &pass) {
    for (;;) {
        if (tavrin.gameEnded) {
            player.ticksToNextTurn -= soonest;
            return false;
        }
        creature *monst =
            pass.nextDue([](const creature *candidate) { return candidate->ticksToNextTurn <= 0; });
        if (monst == nullptr) {
            return true;
        }
        if (monst->health > monst->typeData.maxHealth) {
            monst->health = monst->typeData.maxHealth;
        }
        // A creature that does not act stays in the list, as the pass has just found it. While
        // its turn runs, the countdowns it sets are not noted: a scheduled pass takes its
        // countdown as it stands when the pass is over.
        countdowns.acting = monst;
        bool stays = true;
        if ((monst->typeData.behaviorFlags & BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED) ||
            monst->status[STATUS_PARALYZED] || monst->status[STATUS_ENTRANCED] ||
            (monst->bookkeepingFlags & MARK_CAPTIVE)) {
            monst->ticksToNextTurn = monst->moveTicks;
        } else {
            turnCalls.monstersTurn(monst);
            stays = pass.holds(monst);
        }
        if (stays) {
            turnCalls.applyGradualTileEffectsToCreature(monst, monst->ticksToNextTurn);
        }
        countdowns.acting = nullptr;
    }
}

// Runs the clock until the player may act; false when the game ended. A step whose pass stayed
// scheduled leaves countdowns.soonest no later than the soonest turn of a living creature;
// while the roster stands as the step found it, the next step takes the bound for the soonest
// turn instead of walking the creatures. A bound earlier than the soonest turn only makes a
// step in which nothing is due, the environment's update and the player's turn not yet either,
// and which the next step makes up: every countdown then stands as it would have.
static bool timePasses(bool *paused) {
    static std::vector<uint32_t> ranOut;
    bool scheduled = false;
    monsterListStamp countedStamp;
    while (player.ticksToNextTurn > 0) {
        // Nothing comes between the search for the soonest turn, the countdown and the pass
        // unless the environment's update is due: then the creatures are counted down all the
        // same, and the pass that follows the update is taken afresh and walks them all.
        monsterPass pass;
        const bool bounded =
            scheduled && monsters != nullptr && monsterListStampNow() == countedStamp;
        const int16_t soonest =
            soonestEvent(bounded ? countdowns.soonest : pass.soonestTurn(SOONEST_EVENT_LIMIT));
        pass.countDown(soonest, ranOut);
        scheduled = false;
        const int16_t environment = (int16_t)(tavrin.ticksUntilEnvironmentUpdate - soonest);
        if (environment <= 0) {
            tavrin.ticksUntilEnvironmentUpdate = (int16_t)(environment + TICKS_PER_TURN);
            if (!environmentUpdate(paused)) {
                return false;
            }
            monsterPass afterUpdate;
            if (!monstersAct(soonest, afterUpdate)) {
                return false;
            }
        } else {
            tavrin.ticksUntilEnvironmentUpdate = environment;
            if (monsters != nullptr) {
                countedStamp = monsterListStampNow();
            }
            if (!monstersAct(soonest, pass)) {
                return false;
            }
            scheduled = pass.keptSchedule();
        }
        player.ticksToNextTurn -= soonest;
        if (tavrin.gameEnded) {
            return false;
        }
    }
    return true;
}

static bool hasRunic(const item *weapon, int16_t runic) {
    return weapon != nullptr && (weapon->flags & ITEM_RUNIC) && weapon->auxValue == runic;
}

// Whether the runes of the equipment are still to light up at the sight of a creature.
static bool runicsUnseen() {
    const item *weapon = tavrin.equippedWeapon;
    const item *armor = tavrin.equippedArmor;
    return (hasRunic(weapon, WEAPON_RUNIC_SLAYING) && !(weapon->flags & ITEM_RUNIC_SEEN)) ||
           (hasRunic(armor, ARMOR_RUNIC_IMMUNITY) && !(armor->flags & ITEM_RUNIC_SEEN));
}

// The runes of equipment that concerns a creature seen for the first time light up.
static void runicsNotice(creature *monst) {
    item *weapon = tavrin.equippedWeapon;
    item *armor = tavrin.equippedArmor;
    char name[300];
    char text[400];
    if (hasRunic(weapon, WEAPON_RUNIC_SLAYING) && !(weapon->flags & ITEM_RUNIC_SEEN) &&
        monsterIsInClass(monst, (int16_t)weapon->runicClass)) {
        weapon->flags |= ITEM_RUNIC_SEEN;
        itemName(weapon, name, false, false, nullptr);
        snprintf(text, sizeof(text), "the runes on your %s gleam balefully.", name);
        messageWithColor(text, &itemMessageColor, MSG_ACKNOWLEDGE);
    }
    if (hasRunic(armor, ARMOR_RUNIC_IMMUNITY) && !(armor->flags & ITEM_RUNIC_SEEN) &&
        monsterIsInClass(monst, (int16_t)armor->runicClass)) {
        armor->flags |= ITEM_RUNIC_SEEN;
        itemName(armor, name, false, false, nullptr);
        snprintf(text, sizeof(text), "the runes on your %s glow protectively.", name);
        messageWithColor(text, &itemMessageColor, MSG_ACKNOWLEDGE);
    }
}

static void noticeMonsters() {
    monsterPass pass;
    while (creature *monst = pass.next()) {
        const position at = monst->location;
        const bool onMap = coordinatesAreInMap(at.x, at.y);
        if (canSeeMonster(monst)) {
            if (!(monst->bookkeepingFlags & (MARK_WAS_VISIBLE | MARK_SEEN_BEFORE_TRAVEL)) &&
                monst->state != STATE_ALLY) {
                tavrin.disturbed = true;
                if (tavrin.automatedActionRunning) {
                    // Hallucinated names draw from the display stream only.
                    char name[TEXT_ROW_LENGTH];
                    char text[TEXT_ROW_LENGTH * 2];
                    {
                        displayStreamScope displayStream;
                        monsterName(name, monst, false);
                    }
                    const bool seen = onMap && (pmap[at.x][at.y].cellFlags & CELL_VISIBLE);
                    snprintf(text, sizeof(text), "you %s a%s %s", seen ? "see" : "sense",
                             isVowelish(name) ? "n" : "", name);
                    combatMessage(text, nullptr);
                }
            }
            monst->bookkeepingFlags |= MARK_WAS_VISIBLE;
            if (onMap && cellHasTerrainFlag(at.x, at.y, TERRAIN_BLOCKS_MOVEMENT) &&
                cellHasTMFlag(at.x, at.y, MECH_SECRET)) {
                turnCalls.discover(at.x, at.y);
            }
            if (runicsUnseen() && canDirectlySeeMonster(monst)) {
                runicsNotice(monst);
            }
        } else if ((monst->bookkeepingFlags & MARK_WAS_VISIBLE) &&
                   !(monst->bookkeepingFlags & MARK_CAPTIVE)) {
            monst->bookkeepingFlags &= ~MARK_WAS_VISIBLE;
        }
    }
}

// Levitating over a deadly drop or lava: the player is warned once while in peril. The time to
// the shore and the time the levitation (or fire immunity, over lava) has left are both counted
// in turns.
static void warnOfLevitationPeril() {
    if (!playerIsOnMap()) {
        return;
    }
    const int16_t x = player.location.x;
    const int16_t y = player.location.y;
    const bool levitating = player.status[STATUS_LEVITATING] != 0;
    const bool overLava = cellHasTerrainFlag(x, y, TERRAIN_LAVA);
    const bool inPeril =
        (levitating &&
         cellHasTerrainFlag(x, y, TERRAIN_LAVA | TERRAIN_DEEP_WATER | TERRAIN_FALLS_THROUGH)) ||
        (player.status[STATUS_IMMUNE_TO_FIRE] && overLava);
    if (!inPeril) {
        tavrin.levitationWarningGiven = false;
        return;
    }
    if (tavrin.levitationWarningGiven || tavrin.mapToShore == nullptr) {
        return;
    }
    const int32_t moveTicks = player.moveTicks > 0 ? player.moveTicks : TICKS_PER_TURN;
    const int32_t turnsToShore = (int32_t)tavrin.mapToShore[x][y] * moveTicks / TICKS_PER_TURN;
    int32_t turnsLeft = player.status[STATUS_LEVITATING];
    if (overLava && player.status[STATUS_IMMUNE_TO_FIRE] > turnsLeft) {
        turnsLeft = player.status[STATUS_IMMUNE_TO_FIRE];
    }
    if (turnsLeft == turnsToShore || turnsLeft == turnsToShore + 1) {
        message("better head back to solid ground!", MSG_ACKNOWLEDGE);
        tavrin.levitationWarningGiven = true;
    } else if (turnsLeft < turnsToShore && turnsToShore < 10000) {
        message("you're past the point of no return!", MSG_ACKNOWLEDGE);
        tavrin.levitationWarningGiven = true;
    }
}

// One turn of the world, repeated while the player is paralysed; false when the call is over
// (the game ended, or the player fell).
static bool oneTurn(bool *paused) {
    if (!player.status[STATUS_PARALYZED]) {
        tavrin.playerTurnCount++;
    }
    tavrin.totalTurnCount++;

    tavrin.scentTurnNumber += player.status[STATUS_INVISIBLE] ? 10 : 3;
    if (tavrin.scentTurnNumber > SCENT_CLOCK_LIMIT) {
        resetScentTurnNumber();
    }

    if (!playerEatsAndHeals()) {
        return false;
    }

    if (tavrin.awarenessRingBonus > -30 && playerIsOnMap() &&
        !(pmap[player.location.x][player.location.y].cellFlags & CELL_SEARCHED_FROM)) {
        turnCalls.search((int16_t)(tavrin.awarenessRingBonus + 30));
        pmap[player.location.x][player.location.y].cellFlags |= CELL_SEARCHED_FROM;
    }
    if (!tavrin.searchedThisTurn && player.status[STATUS_SEARCHING] > 0) {
        player.status[STATUS_SEARCHING] = 0;
    }

    if (tavrin.loopMapOutdated) {
        turnCalls.analyzeMap(false);
    }
    dissipateUnboundMonsters();
    playerBurns();
    playerSuffersPoison();

    if (player.ticksToNextTurn == 0) {
        player.ticksToNextTurn = player.moveTicks;
    } else if (player.ticksToNextTurn < 0) {
        player.ticksToNextTurn = 0;
    }

    turnCalls.updateScent();
    tavrin.safetyMapUpdatedThisTurn = false;
    tavrin.allySafetyMapUpdatedThisTurn = false;
    tavrin.safeTerrainMapUpdatedThisTurn = false;
    if (anyFleeingMonsterInView()) {
        turnCalls.updateSafetyMap();
    }

    turnCalls.applyGradualTileEffectsToCreature(&player, player.ticksToNextTurn);
    if (tavrin.gameEnded) {
        return false;
    }
    tavrin.distantCombatHeard = false;

    if (!timePasses(paused)) {
        return false;
    }

    turnCalls.updateVision(true);
    tavrin.stealthRange =
        player.status[STATUS_INVISIBLE] ? (int16_t)1 : turnCalls.currentStealthRange();
    if (tavrin.displayStealthRange) {
        displayLevel();
    }
    noticeMonsters();

    turnCalls.displayCombatText();
    if (player.status[STATUS_PARALYZED] && !*paused) {
        *paused = true;
        if (!tavrin.fastForwarding) {
            *paused = turnCalls.pauseAnimation(25);
        }
    }
    if (!tavrin.fastForwarding) {
        shuffleTerrainColors(100, false);
    }
    displayAnnotation();
    refreshSideBar(-1, -1, false);

    turnCalls.applyInstantTileEffectsToCreature(&player);
    if (tavrin.gameEnded) {
        return false;
    }
    if (player.health > player.typeData.maxHealth) {
        player.health = player.typeData.maxHealth;
    }

    if (player.bookkeepingFlags & MARK_FALLING) {
        turnCalls.playerFalls();
        turnCalls.handleHealthAlerts();
        return false;
    }
    return true;
}

void playerTurnEnded() {
    bool paused = false;

    turnCalls.handleXPXP();
    turnCalls.resetDFMessageEligibility();

    player.turnStartHealth = player.health;
    forEachLivingMonster([](creature *monst) { monst->turnStartHealth = monst->health; });

    if (player.bookkeepingFlags & MARK_FALLING) {
        turnCalls.playerFalls();
        if (!tavrin.gameEnded) {
            turnCalls.handleHealthAlerts();
        }
        return;
    }

    turnCalls.monstersFall();
    if (tavrin.gameEnded) {
        return;
    }

    do {
        if (!oneTurn(&paused)) {
            return;
        }
    } while (player.status[STATUS_PARALYZED]);

    tavrin.restedThisTurn = false;
    tavrin.searchedThisTurn = false;
    turnCalls.updateFlavorText();
    if (!tavrin.mapToShoreUpdatedThisTurn) {
        turnCalls.updateMapToShore();
    }
    warnOfLevitationPeril();

    // The random check follows the removal of the dead and precedes the flares, whose light
    // draws from the gameplay stream: recordings depend on it.
    turnCalls.removeDeadMonsters();
    tavrin.replayBetweenTurns = true;
    turnCalls.RNGCheck();
    turnCalls.handleHealthAlerts();

    if (tavrin.flareCount > 0) {
        turnCalls.animateFlares(tavrin.flares, tavrin.flareCount);
        tavrin.flareCount = 0;
    }
}
