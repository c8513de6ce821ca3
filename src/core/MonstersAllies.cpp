// Allies: an ally's turn (escaping harm, fighting within its leash, fleeing, casting, absorbing
// corpses and following the player), learning from corpses, empowerment and resurrection. Every
// draw is a gameplay draw in the order written: recordings replay them.
#include <algorithm>
#include <cstdio>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Monsters_local.h"
#include "Movement.h"
#include "Time.h"

namespace {

// The traits an ally can learn from a corpse.
constexpr uint32_t LEARNABLE_ABILITIES = ABILITY_DRAINS_HEALTH | ABILITY_HIT_WEAKENS;
constexpr uint32_t LEARNABLE_BEHAVIORS =
    BEHAVIOR_INVISIBLE | BEHAVIOR_FLIES | BEHAVIOR_IMMUNE_TO_FIRE | BEHAVIOR_REFLECTS_SPELLS;
static_assert(LEARNABLE_ABILITIES == 0x1800 && LEARNABLE_BEHAVIORS == 0x9401);

// An ally farther than this many steps from a corpse is not offered it.
constexpr int16_t ABSORB_REACH = 10;
// An absorber pushed off its corpse with fewer turns left than this gives it up.
constexpr int16_t ABSORB_RESUME_TURNS = 16;
// Nothing is this far: the start of the search for the closest enemy, and the leash of an ally
// that is held or faces a faster hunter.
constexpr int16_t FAR_AWAY = 79;
// How far from the player an ally chases enemies: farther while the player rests or searches.
constexpr int16_t LEASH = 4;
constexpr int16_t RESTING_LEASH = 10;
// An ally this near the player, on a cell in view, mills about.
constexpr int16_t NEAR_PLAYER = 3;
// An ally farther than this from the player blinks up its scent.
constexpr int16_t BLINK_HOME_DISTANCE = 10;
// Flight at low health: an enemy this near, health below this percentage.
constexpr int16_t LOW_HEALTH_FLEE_REACH = 9;
constexpr int LOW_HEALTH_PERCENT = 34;
// A permanent status.
constexpr int16_t PERMANENT = 1000;
// Room for what follows a creature's name in an announcement.
constexpr int ANNOUNCEMENT_LENGTH = 300;

// Terrain an ally steps off at once, whatever its defences.
constexpr uint32_t ALWAYS_HARMFUL_GROUND = TERRAIN_EXPLOSIVE | TERRAIN_POISONS;
// Terrain that harms an ally that is neither invulnerable nor inanimate.
constexpr uint32_t HARMFUL_GROUND = TERRAIN_HARMS | TERRAIN_PARALYZES | TERRAIN_CONFUSES;

bool standsInHarm(const creature *ally) {
    const uint32_t terrain = terrainFlagsAtLoc(ally->location.x, ally->location.y);
    return (terrain & ALWAYS_HARMFUL_GROUND) ||
           ((terrain & TERRAIN_FIRE) && !ally->status[STATUS_IMMUNE_TO_FIRE]) ||
           ((terrain & HARMFUL_GROUND) &&
            !(ally->typeData.behaviorFlags & (BEHAVIOR_INVULNERABLE | BEHAVIOR_INANIMATE)));
}

// Out of harm by a blink or a step down the safe-terrain map; true if the turn went on it.
bool escapeHarm(creature *ally) {
    if (!tavrin.safeTerrainMapUpdatedThisTurn) {
        updateSafeTerrainMap();
    }
    if (monsterBlinkToPreferenceMap(ally, tavrin.safeTerrainMap, false)) {
        return true;
    }
    const position at = ally->location;
    const int16_t dir = nextStep(tavrin.safeTerrainMap, at.x, at.y, ally, true);
    return dir != NO_DIRECTION && moveMonsterPassivelyTowards(ally, neighbourOf(at, dir), false);
}

// An enemy the ally may go for, by the tests of the closest-enemy search before the distance:
// not under the surface out of its reach, and one it will attack.
bool mayGoFor(const creature *ally, const creature *other) {
    return other != ally &&
           (!(other->bookkeepingFlags & MARK_SUBMERGED) ||
            (ally->bookkeepingFlags & MARK_SUBMERGED)) &&
           monsterWillAttackTarget(ally, other);
}

bool reachableInWall(const creature *other) {
    return !cellHasTerrainFlag(other->location.x, other->location.y, TERRAIN_BLOCKS_MOVEMENT) ||
           (other->typeData.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS);
}

// The nearest enemy the ally can walk straight to, and its distance. Every candidate nearer than
// the best so far is weighed in list order; an invisible one counts after one 33% draw.
creature *closestEnemyOf(creature *ally, int16_t *shortestDistance) {
    creature *closest = nullptr;
    *shortestDistance = FAR_AWAY;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *other = nextCreature(&it);
        if (!mayGoFor(ally, other)) {
            continue;
        }
        const int16_t distance = distanceBetweenCreatures(ally, other);
        if (distance < *shortestDistance &&
            traversiblePathBetween(ally, other->location.x, other->location.y) &&
            reachableInWall(other) && (!isInvisible(other) || rand_percent(33))) {
            *shortestDistance = distance;
            closest = other;
        }
    }
    return closest;
}

// Runs from danger: a blink, a summons, or a step down the ally safety map. True if the turn
// went on it.
bool fleeAsAlly(creature *ally) {
    if (choosesToBlink(ally) && monsterBlinkToSafety(ally)) {
        return true;
    }
    if (monsterSummons(ally, false)) {
        return true;
    }
    if (!tavrin.allySafetyMapUpdatedThisTurn) {
        updateAllySafetyMap();
    }
    const position at = ally->location;
    const int16_t dir = nextStep(allySafetyMap, at.x, at.y, ally, true);
    if (dir == NO_DIRECTION) {
        return false;
    }
    const position step = neighbourOf(at, dir);
    if (allySafetyMap[step.x][step.y] >= allySafetyMap[at.x][at.y]) {
        return false;
    }
    return moveMonster(ally, (int16_t)nbDirs[dir][0], (int16_t)nbDirs[dir][1]) ||
           moveMonsterPassivelyTowards(ally, step, true);
}

// How far from the player the ally may chase its closest enemy.
int16_t allowedChaseDistance(const creature *ally, const creature *enemy, int16_t shortest) {
    int16_t leash = LEASH;
    if (ally->bookkeepingFlags & MARK_SEIZED) {
        leash = FAR_AWAY;
    } else if (tavrin.restedThisTurn || tavrin.searchedThisTurn) {
        leash = RESTING_LEASH;
    }
    if (shortest != 1) {
        return leash;
    }
    // An adjacent hunter that would outrun it is fought wherever they stand.
    const bool outruns =
        enemy->moveTicks < ally->moveTicks &&
        !(enemy->typeData.behaviorFlags & (BEHAVIOR_CANNOT_MOVE | BEHAVIOR_MOVES_ERRATICALLY)) &&
        enemy->state == STATE_HUNTING;
    return outruns ? FAR_AWAY : (int16_t)(leash + 1);
}

// The enemies an ally blinks toward. They are the ones the closest-enemy search would have
// taken, strictly nearer than the enemy it took: every other live monster that is not under the
// surface out of reach, that the ally will attack, is nearer than the shortest distance, lies on
// a straight walkable line and on a cell the ally does not avoid, and, when invisible, passes a
// 33% draw (none for an ally that always uses its abilities). So the set is empty unless an
// invisible enemy nearer than the chosen one failed its draw in the search.
bool isBlinkGoal(const creature *ally, const creature *other, int16_t shortestDistance) {
    return mayGoFor(ally, other) && distanceBetweenCreatures(ally, other) < shortestDistance &&
           traversiblePathBetween(ally, other->location.x, other->location.y) &&
           !monsterAvoids(ally, other->location.x, other->location.y) &&
           (!isInvisible(other) || (ally->typeData.behaviorFlags & BEHAVIOR_ALWAYS_USES_ABILITY) ||
            rand_percent(33));
}

// A blink down the distances to the goal enemies; the blink spends the attack time.
bool blinkTowardEnemies(creature *ally, int16_t shortestDistance) {
    constexpr int16_t FAR_FROM_GOALS = 10000;
    grid costs = allocGrid();
    grid values = allocGrid();
    for (int16_t i = 0; i < MAP_WIDTH; i++) {
        for (int16_t j = 0; j < MAP_HEIGHT; j++) {
            const uint32_t terrain = terrainFlagsAtLoc(i, j);
            if (terrain & TERRAIN_BLOCKS_MOVEMENT) {
                costs[i][j] =
                    (terrain & TERRAIN_BLOCKS_DIAGONALS) ? COST_OBSTRUCTION : COST_FORBIDDEN;
                values[i][j] = 0;
            } else if (monsterAvoids(ally, i, j)) {
                costs[i][j] = COST_FORBIDDEN;
                values[i][j] = 0;
            } else {
                costs[i][j] = 1;
                values[i][j] = FAR_FROM_GOALS;
            }
        }
    }
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *other = nextCreature(&it);
        if (isBlinkGoal(ally, other, shortestDistance)) {
            values[other->location.x][other->location.y] = 0;
            costs[other->location.x][other->location.y] = 1;
        }
    }
    dijkstraScan(values, costs, true);
    const bool blinked = monsterBlinkToPreferenceMap(ally, values, false);
    if (blinked) {
        ally->ticksToNextTurn = ally->attackTicks;
        noteCountdownSet(ally);
    }
    freeGrid(costs);
    freeGrid(values);
    return blinked;
}

// Fights the enemy: a blink toward enemies when it chooses to, else a step toward the enemy.
void fight(creature *ally, creature *enemy, int16_t shortestDistance) {
    if (choosesToBlink(ally) && blinkTowardEnemies(ally, shortestDistance)) {
        return;
    }
    moveMonsterPassivelyTowards(ally, enemy->location, false);
}

// "<name> <rest>" as a message in the colour, pronouns resolved for the creature.
void announce(const creature *monst, const char *rest, const color *theColor) {
    char name[MONSTER_NAME_LENGTH];
    char text[MONSTER_NAME_LENGTH + ANNOUNCEMENT_LENGTH + 1];
    monsterName(name, monst, true);
    snprintf(text, sizeof(text), "%s %s", name, rest);
    resolvePronounEscapes(text, monst);
    messageWithColor(text, theColor, 0);
}

// Walks to the corpse it was offered and, standing on it, begins to absorb it.
void goToCorpse(creature *ally) {
    moveMonsterPassivelyTowards(ally, ally->corpseLocation, false);
    if (ally->location != ally->corpseLocation || (ally->bookkeepingFlags & MARK_ABSORBING)) {
        return;
    }
    if (canSeeMonster(ally)) {
        char rest[ANNOUNCEMENT_LENGTH];
        snprintf(rest, sizeof(rest), "begins %s the fallen %s.",
                 monsterText[ally->typeData.id].absorbingVerb, ally->corpseName);
        announce(ally, rest, &goodMessageColor);
    }
    ally->learningCountdown = ABSORPTION_TURNS;
    ally->bookkeepingFlags |= MARK_ABSORBING;
}

void millAbout(creature *ally) {
    ally->bookkeepingFlags &= ~MARK_LOST_SCENT;
    monsterMillAbout(ally, 30);
}

// Back toward the player: a blink up the scent from afar, a step up the scent, or a path to the
// leader once the scent is lost.
void followPlayer(creature *ally) {
    const int16_t distance = distanceBetweenCreatures(ally, &player);
    if (distance < NEAR_PLAYER) {
        if (cellInView(ally->location)) {
            millAbout(ally);
            return;
        }
    } else if (!(ally->bookkeepingFlags & MARK_LOST_SCENT) && distance > BLINK_HOME_DISTANCE &&
               monsterBlinkToPreferenceMap(ally, scentMap, true)) {
        spendCastingTime(ally);
        return;
    }
    const int16_t dir = scentDirection(ally);
    if (dir != NO_DIRECTION && !(ally->bookkeepingFlags & MARK_LOST_SCENT)) {
        moveMonsterPassivelyTowards(ally, neighbourOf(ally->location, dir), false);
    } else {
        ally->bookkeepingFlags |= MARK_LOST_SCENT;
        pathTowardCreature(ally, ally->leader);
    }
}

// The number of bits set in the word.
int16_t bitsIn(uint32_t word) {
    int16_t count = 0;
    for (; word; word &= word - 1) {
        count++;
    }
    return count;
}

// The n-th set bit (from 1, rising) of the word.
uint32_t nthBit(uint32_t word, int32_t n) {
    for (; word; word &= word - 1) {
        if (--n == 0) {
            return word & (~word + 1);
        }
    }
    return 0;
}

int16_t bitIndex(uint32_t bit) {
    int16_t index = 0;
    while (bit > 1) {
        bit >>= 1;
        index++;
    }
    return index;
}

void fillOwnBolts(bool *ownBolts, const creature *monst) {
    for (int i = 0; i < NUMBER_BOLT_KINDS; i++) {
        ownBolts[i] = false;
    }
    for (int i = 0; i < MONSTER_BOLT_SLOTS && monst->typeData.bolts[i] != 0; i++) {
        ownBolts[monst->typeData.bolts[i]] = true;
    }
}

// The decedent's bolts, in list order, that an ally could learn and does not know.
int16_t learnableBolts(const creature *decedent, const bool *ownBolts, int16_t *bolts) {
    int16_t count = 0;
    for (int i = 0; i < MONSTER_BOLT_SLOTS && decedent->typeData.bolts[i] != 0; i++) {
        const int32_t row = decedent->typeData.bolts[i];
        if (!(boltCatalog[row].flags & BOLT_ALLIES_CANNOT_LEARN) && !ownBolts[row]) {
            bolts[count++] = (int16_t)row;
        }
    }
    return count;
}

void giveUpCorpse(creature *monst) {
    monst->corpseLocation = {0, 0};
    monst->bookkeepingFlags &= ~MARK_ABSORBING;
    monst->learningTrait = 0;
    monst->learningBolt = 0;
}

// Appends the row to the bolt list; false, and nothing changed, when the list is full.
bool appendBolt(creature *monst, int16_t boltIndex) {
    for (int i = 0; i < MONSTER_BOLT_SLOTS; i++) {
        if (monst->typeData.bolts[i] == 0) {
            monst->typeData.bolts[i] = boltIndex;
            return true;
        }
    }
    return false;
}

void makePermanent(creature *monst, int16_t slot) {
    monst->status[slot] = PERMANENT;
    monst->statusMax[slot] = PERMANENT;
}

// The statuses that the kind's behaviour now carries for good.
void applyPermanentBehaviors(creature *monst) {
    uint32_t &behavior = monst->typeData.behaviorFlags;
    if (behavior & BEHAVIOR_BURNS_UNCEASINGLY) {
        makePermanent(monst, STATUS_BURNING);
    }
    if (behavior & BEHAVIOR_FLIES) {
        makePermanent(monst, STATUS_LEVITATING);
        behavior &= ~(BEHAVIOR_LIQUID_ONLY | BEHAVIOR_SUBMERGES);
        monst->bookkeepingFlags &= ~MARK_SUBMERGED;
    }
    if (behavior & BEHAVIOR_IMMUNE_TO_FIRE) {
        makePermanent(monst, STATUS_IMMUNE_TO_FIRE);
    }
    if (behavior & BEHAVIOR_INVISIBLE) {
        makePermanent(monst, STATUS_INVISIBLE);
    }
}

// The end of an absorption. The corpse is used up and the mark cleared either way. A bolt that
// does not fit in a full bolt list is not learned: the power stays unspent for a later corpse,
// and only the end of the absorption is announced.
void completeAbsorption(creature *monst) {
    monst->corpseLocation = {0, 0};
    bool learned = true;
    if (monst->learningBolt) {
        learned = appendBolt(monst, monst->learningBolt);
    }
    if (monst->learningBehaviorTrait) {
        monst->typeData.behaviorFlags |= monst->learningTrait;
    } else {
        monst->typeData.abilityFlags |= monst->learningTrait;
    }
    noteCreatureKindChanged();
    if (learned) {
        monst->unspentPowers--;
    }
    monst->bookkeepingFlags &= ~MARK_ABSORBING;
    applyPermanentBehaviors(monst);
    if (canSeeMonster(monst)) {
        char rest[ANNOUNCEMENT_LENGTH];
        snprintf(rest, sizeof(rest), "finished %s the %s.",
                 monsterText[monst->typeData.id].absorbingVerb, monst->corpseName);
        announce(monst, rest, &goodMessageColor);
        if (monst->learningBolt && learned) {
            snprintf(rest, sizeof(rest), "%s!", boltCatalog[monst->learningBolt].abilityText);
            announce(monst, rest, &advancementMessageColor);
        } else if (monst->learningTrait) {
            const flagDescriptionTexts &descriptions = monst->learningBehaviorTrait
                                                           ? monsterBehaviorFlagDescriptions
                                                           : monsterAbilityFlagDescriptions;
            snprintf(rest, sizeof(rest), "now %s!", descriptions[bitIndex(monst->learningTrait)]);
            announce(monst, rest, &advancementMessageColor);
        }
    }
    monst->learningTrait = 0;
    monst->learningBolt = 0;
}

} // namespace

void moveAlly(creature *monst) {
    if (!monst->leader) {
        monst->leader = &player;
        monst->bookkeepingFlags |= MARK_FOLLOWER;
    }
    if (standsInHarm(monst) && escapeHarm(monst)) {
        return;
    }
    int16_t shortestDistance;
    creature *closestEnemy = closestEnemyOf(monst, &shortestDistance);
    if (allyFlees(monst, closestEnemy) && fleeAsAlly(monst)) {
        return;
    }
    if (monstUseMagic(monst)) {
        spendCastingTime(monst);
        return;
    }
    const bool staysPut = monst->bookkeepingFlags & MARK_DOES_NOT_FOLLOW;
    if (closestEnemy &&
        (distanceBetweenCreatures(monst, &player) <
             allowedChaseDistance(monst, closestEnemy, shortestDistance) ||
         staysPut) &&
        !(monst->typeData.behaviorFlags & BEHAVIOR_KEEPS_DISTANCE) &&
        !attackWouldBeFutile(monst, closestEnemy)) {
        fight(monst, closestEnemy, shortestDistance);
        return;
    }
    // No enemy to fight, or one out of the leash: an ally too far from the player goes to its
    // corpse when it can and otherwise heads back, which is where the steps below lead it too.
    if (monst->corpseLocation.x != 0 && !monst->status[STATUS_POISONED] &&
        (!monst->status[STATUS_BURNING] || monst->status[STATUS_IMMUNE_TO_FIRE])) {
        goToCorpse(monst);
        return;
    }
    if (staysPut) {
        millAbout(monst);
        return;
    }
    followPlayer(monst);
}

bool allyFlees(const creature *ally, const creature *closestEnemy) {
    if (!closestEnemy || ally->typeData.maxHealth <= 1 || ally->status[STATUS_LIFESPAN] > 0) {
        return false;
    }
    const int healthPercent = ally->health * 100 / ally->typeData.maxHealth;
    const int playerPercent = player.health * 100 / player.typeData.maxHealth;
    if (distanceBetweenCreatures(ally, closestEnemy) <= LOW_HEALTH_FLEE_REACH &&
        healthPercent < LOW_HEALTH_PERCENT && ally->typeData.regenTurns > 0 &&
        !ally->carriedCreature &&
        ((ally->typeData.behaviorFlags & BEHAVIOR_FLEES_AT_LOW_HEALTH) ||
         2 * healthPercent < playerPercent)) {
        return true;
    }
    return monsterFleesFrom(ally, closestEnemy);
}

// One draw picks the absorber among the allies that can absorb the corpse (none when there is
// one), then one picks what it will learn: a trait before a bolt.
bool anyoneWantABite(creature *decedent) {
    const monsterKind &kind = decedent->typeData;
    if (!(kind.abilityFlags & LEARNABLE_ABILITIES) && !(kind.behaviorFlags & LEARNABLE_BEHAVIORS) &&
        kind.bolts[0] == 0) {
        return false;
    }
    const position at = decedent->location;
    if (cellHasTerrainFlag(at.x, at.y, TERRAIN_PATH_BLOCKING) ||
        kind.id == MONSTER_SPECTRAL_IMAGE ||
        (kind.behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_MOVE))) {
        return false;
    }
    grid distances = allocGrid();
    calculateDistances(distances, at.x, at.y, TERRAIN_PATH_BLOCKING, nullptr, true, true);
    bool ownBolts[NUMBER_BOLT_KINDS] = {};
    int32_t candidates = 0;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        if (canAbsorb(nextCreature(&it), ownBolts, decedent, distances)) {
            candidates++;
        }
    }
    creature *absorber = nullptr;
    if (candidates > 0) {
        int32_t chosen = rand_range(1, candidates);
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it) && !absorber;) {
            creature *monst = nextCreature(&it);
            if (canAbsorb(monst, ownBolts, decedent, distances) && --chosen == 0) {
                absorber = monst;
            }
        }
    }
    freeGrid(distances);
    if (!absorber) {
        return false;
    }
    absorber->corpseLocation = at;
    // A long kind name is cut short to fit.
    snprintf(absorber->corpseName, sizeof(absorber->corpseName), "%.*s",
             (int)sizeof(absorber->corpseName) - 1, kind.name);
    absorber->learningCountdown = ABSORPTION_TURNS;

    const uint32_t abilities =
        kind.abilityFlags & LEARNABLE_ABILITIES & ~absorber->typeData.abilityFlags;
    const uint32_t behaviors =
        kind.behaviorFlags & LEARNABLE_BEHAVIORS & ~absorber->typeData.behaviorFlags;
    const int16_t traits = (int16_t)(bitsIn(abilities) + bitsIn(behaviors));
    if (traits > 0) {
        const int32_t r = rand_range(1, traits);
        const bool behavior = r > bitsIn(abilities);
        absorber->learningTrait =
            behavior ? nthBit(behaviors, r - bitsIn(abilities)) : nthBit(abilities, r);
        absorber->learningBehaviorTrait = behavior;
        return true;
    }
    fillOwnBolts(ownBolts, absorber);
    int16_t bolts[MONSTER_BOLT_SLOTS];
    const int16_t count = learnableBolts(decedent, ownBolts, bolts);
    if (count > 0) {
        absorber->learningBolt = bolts[rand_range(1, count) - 1];
        return true;
    }
    return false;
}

bool canAbsorb(const creature *ally, bool *ownBolts, const creature *decedent, grid distanceGrid) {
    constexpr uint32_t UNABLE = BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_MOVE;
    if (ally->state != STATE_ALLY || ally->unspentPowers <= 0 || ally->corpseLocation.x >= 1 ||
        (ally->typeData.behaviorFlags & UNABLE) || (decedent->typeData.behaviorFlags & UNABLE) ||
        monsterAvoids(ally, decedent->location.x, decedent->location.y) ||
        distanceGrid[ally->location.x][ally->location.y] > ABSORB_REACH) {
        return false;
    }
    if ((decedent->typeData.abilityFlags & LEARNABLE_ABILITIES & ~ally->typeData.abilityFlags) ||
        (decedent->typeData.behaviorFlags & LEARNABLE_BEHAVIORS & ~ally->typeData.behaviorFlags)) {
        return true;
    }
    fillOwnBolts(ownBolts, ally);
    int16_t bolts[MONSTER_BOLT_SLOTS];
    return learnableBolts(decedent, ownBolts, bolts) > 0;
}

bool updateMonsterCorpseAbsorption(creature *monst) {
    monst->learningCountdown--;
    const bool onCorpse = monst->location == monst->corpseLocation;
    if (onCorpse && (monst->bookkeepingFlags & MARK_ABSORBING)) {
        if (monst->learningCountdown < 1) {
            completeAbsorption(monst);
        }
        monst->ticksToNextTurn = 100;
        noteCountdownSet(monst);
        return true;
    }
    if (monst->learningCountdown < 1) {
        giveUpCorpse(monst);
    } else if (!onCorpse && (monst->bookkeepingFlags & MARK_ABSORBING)) {
        // Pushed off its corpse: it may walk back while enough time is left.
        monst->bookkeepingFlags &= ~MARK_ABSORBING;
        if (monst->learningCountdown < ABSORB_RESUME_TURNS) {
            giveUpCorpse(monst);
        }
    }
    return false;
}

void empowerMonster(creature *monst) {
    monsterKind &kind = monst->typeData;
    kind.maxHealth = (int16_t)(kind.maxHealth + 12);
    kind.defense = (int16_t)(kind.defense + 10);
    kind.accuracy = (int16_t)(kind.accuracy + 10);
    kind.damage.low = (int16_t)(kind.damage.low + std::max(kind.damage.low / 10, 1));
    kind.damage.high = (int16_t)(kind.damage.high + std::max(kind.damage.high / 10, 1));
    monst->unspentPowers++;
    monst->powersGained++;
    heal(monst, 100, true);
    if (canSeeMonster(monst)) {
        char name[MONSTER_NAME_LENGTH];
        char text[MONSTER_NAME_LENGTH + 20];
        monsterName(name, monst, true);
        snprintf(text, sizeof(text), "%s looks stronger", name);
        combatMessage(text, &advancementMessageColor);
    }
}

// The ally is placed first: when no cell near (x, y) will take it, it stays in purgatory.
bool resurrectAlly(int16_t x, int16_t y) {
    creature *chosen = nullptr;
    for (creatureIterator it = iterateCreatures(&purgatory); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (!chosen || monst->powersGained > chosen->powersGained ||
            (monst->powersGained == chosen->powersGained &&
             monst->typeData.id > chosen->typeData.id)) {
            chosen = monst;
        }
    }
    if (!chosen) {
        return false;
    }
    int16_t qx = -1;
    int16_t qy = -1;
    if (!getQualifyingPathLocNear(&qx, &qy, x, y, true, PATH_BLOCKING_OR_HARMFUL_TERRAIN, 0, 0,
                                  CELL_HAS_PLAYER | CELL_HAS_MONSTER, false)) {
        return false;
    }
    removeCreature(&purgatory, chosen);
    prependCreature(monsters, chosen);
    chosen->location = {qx, qy};
    pmap[qx][qy].cellFlags |= CELL_HAS_MONSTER;
    chosen->bookkeepingFlags &= ~(MARK_FALLING | MARK_DYING | MARK_REMOVED_SILENTLY | MARK_DIED);
    if (!(chosen->typeData.behaviorFlags & BEHAVIOR_BURNS_UNCEASINGLY)) {
        chosen->status[STATUS_BURNING] = 0;
    }
    chosen->status[STATUS_DISCORDANT] = 0;
    heal(chosen, 100, true);
    return true;
}
