// Creatures: lists, where they stand, how they are made, spawned and named, how they judge
// terrain and where they are placed.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "Cells.h"
#include "Varnok.h"

// Creature lists (Monsters.cpp). Iteration skips creatures marked MARK_DIED, so code may kill
// creatures while it walks a list; the dead are unlinked at the end of the turn.

creatureList createCreatureList();
// Counts every node ever unlinked from any creature list (removeCreature, freeCreatureList,
// sweepDeadMonsters). While it stands still, a creature found in a list is still in it.
extern uint64_t creatureListRemovals;
// A new node holding the creature at the head of the list.
void prependCreature(creatureList *list, creature *monst);
// Unlinks and frees the first node that holds the creature; the creature stays. False if the
// list does not hold it.
bool removeCreature(creatureList *list, creature *monst);
// The creature of the first node, dead or not; none for an empty list.
creature *firstCreature(creatureList *list);
// The node itself or the first after it whose creature is not dead; none at the end.
inline creatureListNode *firstLivingNode(creatureListNode *node) {
    while (node && (node->monst->bookkeepingFlags & MARK_DIED)) {
        node = node->next;
    }
    return node;
}
// An iterator on the first creature of the list that is not dead.
inline creatureIterator iterateCreatures(creatureList *list) {
    return creatureIterator{list, firstLivingNode(list->head)};
}
inline bool hasNextCreature(creatureIterator iterator) {
    return iterator.next != nullptr;
}
// The creature the iterator is on; the iterator moves on to the next one not dead by now.
inline creature *nextCreature(creatureIterator *iterator) {
    if (!iterator->next) {
        return nullptr;
    }
    creature *result = iterator->next->monst;
    iterator->next = firstLivingNode(iterator->next->next);
    return result;
}

// Counts every node ever linked into a creature list (prependCreature), as creatureListRemovals
// counts those unlinked.
extern uint64_t creatureListInsertions;
// How the nodes of `monsters` stand: the list, its first node and the counts of nodes ever linked
// and unlinked. A list's nodes change only through those, so what is taken from them stays current
// while the stamp taken with it equals the stamp of now.
struct monsterListStamp {
    const creatureList *list = nullptr;
    const creatureListNode *head = nullptr;
    uint64_t insertions = 0;
    uint64_t removals = 0;

    bool operator==(const monsterListStamp &) const = default;
};
// The stamp of `monsters` as its nodes stand now; `monsters` is a list.
inline monsterListStamp monsterListStampNow() {
    return {monsters, monsters->head, creatureListInsertions, creatureListRemovals};
}
// Counts every change that may add to the behaviour or ability flags of a creature already in a
// list: a polymorph, a learned trait, the flags a split restores, those a spectral image is given.
// Whatever is kept of the creatures' kinds is stale once it moves: every such write calls
// noteCreatureKindChanged.
extern uint64_t creatureKindChanges;
inline void noteCreatureKindChanged() {
    creatureKindChanges++;
}
// Counts every write that may set a creature already in a list apart from the monsters' side:
// one that makes it discordant or puts it on the player's side (an ally won over, a follower
// whose flight or fear ends). Whatever is kept of which creatures keep to that side is stale
// once it moves (or the list stamp or creatureKindChanges does): every such write calls
// noteCreatureSideChanged. None is needed for a write that only ends a discord or an alliance,
// for a discordant creature made an ally (it was set apart already), or for one on a creature
// just linked into the list, before anything is asked (a spectral blade or image, a horde's
// minion): the link moves the stamp.
extern uint64_t creatureSideChanges;
inline void noteCreatureSideChanged() {
    creatureSideChanges++;
}

// The monster that the walk of `monsters` last found at each cell, kept by Monsters.cpp for one
// era: while `monsters` is the same list and no node has been linked into or unlinked from any
// creature list. A creature found in the list during the era is still in it, so it may be read.
// A kept creature is the answer again while it still stands on the cell and has not died: no
// two living monsters of the list share a cell (every placement takes a cell whose flags say no
// monster stands there, and a monster that makes way moves off first).
struct keptOccupantCell {
    creature *monst = nullptr;
    uint32_t era = 0;
};
struct keptOccupantMap {
    keptOccupantCell cells[MAP_WIDTH][MAP_HEIGHT] = {};
    uint32_t era = 1;
    const creatureList *list = nullptr;
    uint64_t removals = 0;
    uint64_t insertions = 0;

    // Whether the era of the kept answers is still running.
    bool current() const {
        return list == monsters && removals == creatureListRemovals &&
               insertions == creatureListInsertions;
    }
};
extern keptOccupantMap keptOccupants;
// monsterAtOccupiedLoc without a kept answer: the walk of `monsters`, whose find is kept.
creature *monsterAtOccupiedLocByWalk(int x, int y);
// Starts a new era of keptOccupants for `monsters` as its nodes stand now.
void startOccupantEra();
// Starts a new era of keptOccupants unless the running one is current; `monsters` is a list.
inline void keepOccupantsCurrent() {
    if (!keptOccupants.current()) {
        startOccupantEra();
    }
}

// A position's two coordinates as one word, equal exactly when the positions are: both are
// compared at once.
inline uint32_t packedPosition(position cell) {
    uint32_t word;
    static_assert(sizeof word == sizeof cell);
    std::memcpy(&word, &cell, sizeof word);
    return word;
}

// The monster kept for a cell in the running era while it still stands on the cell (given as
// packedPosition) and has not died; otherwise none.
inline creature *keptOccupantStillThere(const keptOccupantCell &kept, uint32_t cell) {
    creature *monst = kept.monst;
    if (packedPosition(monst->location) != cell || (monst->bookkeepingFlags & MARK_DIED)) {
        return nullptr;
    }
    return monst;
}

// The living monster kept for (x, y) in the running era, for a caller that knows the era is
// current (it has made it so, and no node has been linked or unlinked since); none if the cell
// has no answer of this era or the kept monster has moved off or died. The kept map never holds
// the player.
inline creature *keptOccupantInCurrentEra(int x, int y) {
    const keptOccupantCell &kept = keptOccupants.cells[x][y];
    if (kept.era != keptOccupants.era) {
        return nullptr;
    }
    return keptOccupantStillThere(kept, packedPosition({(int16_t)x, (int16_t)y}));
}

// monsterAtOccupiedLoc for a caller that knows the era of keptOccupants is current (it has made
// it so, and no node has been linked or unlinked since): the era is not asked again.
inline creature *monsterAtOccupiedLocInCurrentEra(int x, int y) {
    if (player.location.x == x && player.location.y == y) {
        return &player;
    }
    creature *monst = keptOccupantInCurrentEra(x, y);
    return monst ? monst : monsterAtOccupiedLocByWalk(x, y);
}

// The player or the active monster at (x, y), on a cell whose flags say someone is there.
inline creature *monsterAtOccupiedLoc(int x, int y) {
    const uint32_t cell = packedPosition({(int16_t)x, (int16_t)y});
    if (packedPosition(player.location) == cell) {
        return &player;
    }
    const keptOccupantCell &kept = keptOccupants.cells[x][y];
    if (kept.era == keptOccupants.era && keptOccupants.current()) {
        if (creature *monst = keptOccupantStillThere(kept, cell)) {
            return monst;
        }
    }
    return monsterAtOccupiedLocByWalk(x, y);
}
// The player or the active monster at (x, y); none unless the cell's flags say one is there.
// Most cells hold nobody: the flag test spares the walk through the list.
inline creature *monsterAtLoc(int x, int y) {
    if (!(pmap[x][y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
        return nullptr;
    }
    return monsterAtOccupiedLoc(x, y);
}

// Both on the same side: leader and follower, followers of one leader, the player and allies.
bool monstersAreTeammates(const creature *monst1, const creature *monst2);
// One of the two keeps to deep liquid and may reach the other there: the other stands in deep
// water, neither levitating nor at home in it.
bool eitherKeepsToLiquidAndMeetsTheOther(const creature *monst1, const creature *monst2);
// Enemies: neither captive, one discordant, a liquid dweller and a swimmer it may reach, or on
// different sides, the player's side being the player and its allies. Asked for nearly every
// pair a monster meets, so it is inline, and the water under either is read only when one of
// them keeps to liquid.
inline bool monstersAreEnemies(const creature *monst1, const creature *monst2) {
    if ((monst1->bookkeepingFlags | monst2->bookkeepingFlags) & MARK_CAPTIVE) {
        return false;
    }
    if (monst1 == monst2) {
        return false;
    }
    if (monst1->status[STATUS_DISCORDANT] || monst2->status[STATUS_DISCORDANT]) {
        return true;
    }
    if (((monst1->typeData.behaviorFlags | monst2->typeData.behaviorFlags) &
         BEHAVIOR_LIQUID_ONLY) &&
        eitherKeepsToLiquidAndMeetsTheOther(monst1, monst2)) {
        return true;
    }
    const bool firstOnPlayersSide = monst1 == &player || monst1->state == STATE_ALLY;
    const bool secondOnPlayersSide = monst2 == &player || monst2->state == STATE_ALLY;
    return firstOnPlayersSide != secondOnPlayersSide;
}
// Whether the attacker would strike the defender: never itself nor one dying; the player spares
// its allies and, entranced, strikes any other; an entranced monster strikes all but allies, and
// an ally spares the entranced; captives are spared; discord or confusion strikes anyone; else
// enemies that are not teammates are struck.
bool monsterWillAttackTargetInFull(const creature *attacker, const creature *defender);
// The player and its allies make one side, every other creature the other.
inline bool onPlayersSide(const creature *monst) {
    return monst == &player || monst->state == STATE_ALLY;
}
// Most pairs a monster meets are on one side, neither keeps to liquid and none of the statuses
// that override sides is on: such a pair is never struck (only the entranced, discord, confusion
// or enemies strike, and two creatures on one side are enemies only by discord or by liquid).
// The attacker's part of that test: it is not entranced, discordant or confused and does not keep
// to liquid.
inline bool attackerKeepsToItsSide(const creature *attacker) {
    return !attacker->status[STATUS_ENTRANCED] && !attacker->status[STATUS_DISCORDANT] &&
           !attacker->status[STATUS_CONFUSED] &&
           !(attacker->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY);
}
// The defender's part, for an attacker that keeps to its side, on the player's side or not: the
// defender is of that side, not discordant, and does not keep to liquid.
inline bool defenderSparedBySide(bool attackerOnPlayersSide, const creature *defender) {
    return onPlayersSide(defender) == attackerOnPlayersSide &&
           !defender->status[STATUS_DISCORDANT] &&
           !(defender->typeData.behaviorFlags & BEHAVIOR_LIQUID_ONLY);
}
// monsterWillAttackTarget in full, asked for nearly every pair a monster meets; a pair of one
// side that neither part sets apart is passed over inline.
inline bool monsterWillAttackTarget(const creature *attacker, const creature *defender) {
    if (attackerKeepsToItsSide(attacker) &&
        defenderSparedBySide(onPlayersSide(attacker), defender)) {
        return false;
    }
    return monsterWillAttackTargetInFull(attacker, defender);
}

// Every creature of the list through freeCreature, every node freed; the list is left empty.
void freeCreatureList(creatureList *list);
// The dormant creature at (x, y); none unless the cell's flags say one lies there.
creature *dormantMonsterAtLoc(int x, int y);

// Whether the creature can be hidden from anyone: it is dormant, invisible or submerged. The rest
// are seen by friend and foe.
inline bool monsterMayBeHidden(const creature *monst) {
    return (monst->bookkeepingFlags & (MARK_DORMANT | MARK_SUBMERGED)) ||
           monst->status[STATUS_INVISIBLE];
}
// Hidden from the observer (none: from everyone): dormant; or, unless the two are teammates,
// invisible outside gas, or submerged while the observer is above the surface.
bool monsterIsHidden(const creature *monst, const creature *observer);
// Submerged while the observer (or, with none, everyone) is above the surface.
bool monsterHiddenBySubmersion(const creature *monst, const creature *observer);
// Revealed to the player whatever the light: a telepathic bond, entrancement, or the player's
// telepathy reaching a creature that is not inanimate.
bool monsterRevealed(const creature *monst);
// The player perceives the creature: by sight, clairvoyance, telepathy or a revealing mark.
bool canSeeMonster(const creature *monst);
// The player sees the creature with the eyes, on a visible cell.
bool canDirectlySeeMonster(const creature *monst);
// The creature's kind is a member of monsterClassCatalog row classIndex.
bool monsterIsInClass(const creature *monst, int16_t classIndex);

// Making, copying, moving and freeing creatures (MonstersGeneration.cpp).

// A new creature of the kind at (0, 0), at the head of `monsters`; the caller places it and sets
// the cell flag. Draws, in this order: the mutation roll and row (deeper than depth 10), the
// state, one per waypoint, the carried item (depth 26 or less, with a stocked hopper) and the
// gender (kinds that are both).
creature *generateMonster(int32_t kindId, bool mayCarryItem, bool mayMutate);
// A copy of the creature that follows the source's leader, or the source itself; placed near
// the source when placeNearby, announced when announce and the player sees it.
creature *cloneMonster(creature *monst, bool announce, bool placeNearby);
// A kind that is both male and female becomes one of them, with one draw.
void initializeGender(creature *monst);
// Every status slot and its maximum to 0.
void clearStatus(creature *monst);
// The statuses that the creature's kind always has, each 1000 with an equal maximum: burning,
// levitation, fire immunity and invisibility as the kind's traits say, and nutrition.
void setPermanentStatusesOfKind(creature *monst);
// Frees the creature from entangling terrain.
void disentangle(creature *monst);
// An ally turns hostile: hunting, no longer following the player.
void unAlly(creature *monst);
// Moves a creature between `dormantMonsters` and `monsters`; a woken one takes a free cell
// near its own if another creature stands there, and fades in.
void toggleMonsterDormancy(creature *monst);
// Moves a creature (or the player) to (x, y) with the cell flags, surfacing, secrets found and
// the instant effects of the new cell.
void setMonsterLocation(creature *monst, int16_t x, int16_t y);
// Flashes the creature in the background colour of its cell.
void fadeInMonster(creature *monst);
// Frees the creature with its distance maps, its carried item and the creature it carries.
void freeCreature(creature *monst);
// Unlinks the dead of one list: the player's fallen followers with a soul go to `purgatory`, the
// rest are freed.
void sweepDeadMonsters(creatureList *list);
// Sweeps `monsters` and `dormantMonsters` at the end of a turn.
void removeDeadMonsters();

// Spawning and hordes (MonstersSpawning.cpp).

// A random row of hordeCatalog for the depth (below 1: the current one), or for a summoner of
// summonerKind, that has every required flag and no forbidden one; -1 without a draw if none.
int16_t pickHordeType(int16_t depth, int32_t summonerKind, uint32_t forbiddenFlags,
                      uint32_t requiredFlags);
// The depth a horde is drawn from: the current one, or with one roll in ten (not at depth 1) a
// few deeper, then HORDE_NEVER_OUT_OF_DEPTH joins forbiddenFlags. Draws the roll, then the bonus.
int16_t hordeSpawnDepth(uint32_t *forbiddenFlags);
// Places a horde and returns its leader, or none. hordeId 0 or less picks one at random; a
// negative x or y picks a place at random. A cell that holds the player is refused.
creature *spawnHorde(int16_t hordeId, int16_t x, int16_t y, uint32_t forbiddenFlags,
                     uint32_t requiredFlags);
// Makes the members of row hordeId around the leader; true if one was placed.
bool spawnMinions(int16_t hordeId, creature *leader, bool summoned, bool itemPossible);
// Stocks a new level with its hordes.
void populateMonsters();
// A wandering horde arrives somewhere out of the player's sight.
void spawnPeriodicHorde();
// A safe cell far from the player for a horde to arrive at; false and (-1, -1) if none.
bool getRandomMonsterSpawnLocation(int16_t *x, int16_t *y);
// Shackles the floor around a captive's cell.
void drawManacles(int16_t x, int16_t y);
// One manacle in the neighbour of (x, y) in the direction, if that is bare ground.
bool drawManacle(int16_t x, int16_t y, int8_t direction);
// A leader with no live followers in `monsters` is a leader no more.
void checkForContinuedLeadership(creature *monst);
// The creature stops leading: its first follower leads the others, bound followers are freed.
void demoteMonsterFromLeadership(creature *monst);

// Monster turns (MonstersTurns.cpp). Every decision draws from the gameplay stream in the order
// written here: recordings replay these draws.

// One turn of a monster; sets its ticksToNextTurn, directly or through what it does.
void monstersTurn(creature *monst);
// The monster's state from its awareness of the player, its fears and its health.
void updateMonsterState(creature *monst);
// Notices the target: within twice the stealth range, or by chance when farther (no draw for a
// monster that cannot move, nor beyond three times that range).
bool awareOfTarget(creature *observer, creature *target);
// How far the target seems to the observer, 0 to 1000: the age of the scent at the observer's
// cell, or the scent distance when the observer sees it.
int16_t awarenessDistance(const creature *observer, const creature *target);
// The monster wakes and hunts (or flees, escaping), and wakes its teammates.
void wakeUp(creature *monst);
void alertMonster(creature *monst);
// The other will attack the monster within 3 cells and the monster has reason to fear it.
bool monsterFleesFrom(const creature *monst, const creature *other);
// A fleeing monster knows where the player is: the player is in sight of its cell, or, when
// invisible, next to it.
bool fleeingMonsterAwareOfPlayer(const creature *monst);
// The map a fleeing monster descends: the safety map while it knows where the player is, else
// its own copy of the safety map from when it last did. Rebuilds the safety map when due.
grid fleeMapFor(creature *monst);
// The direction up the scent toward the player, or -1. When no neighbour is uphill the scent
// around the monster is smoothed and the neighbours are looked at once more.
int16_t scentDirection(creature *monst);
// No neighbour that can be stepped to has more scent.
bool isLocalScentMaximum(int16_t x, int16_t y);
// One step toward the target: straight when the line is clear, else down the target's pathToMe
// map, made on first need and remade when the target has moved more than 3 steps from it.
void pathTowardCreature(creature *monst, creature *target);
// With the chance, a step in a random direction, attacking no one.
void monsterMillAbout(creature *monst, int16_t movementChance);

// Waypoints of wandering.
bool isValidWanderDestination(creature *monst, int16_t waypointIndex);
// The valid waypoint nearest the monster, within 38 steps; -1 if none.
int16_t closestWaypointIndex(creature *monst);
// Two random waypoints become unvisited, the current target visited, and the nearest valid one
// the target; with none, every waypoint is unvisited again and the nearest valid one taken.
void chooseNewWanderDestination(creature *monst);
// The waypoint nearest (x, y) on its map, below 1000 steps; -1 if none.
int16_t closestWaypointIndexTo(int16_t x, int16_t y);
// The waypoint nearest (x, y) becomes the target, unvisited.
void wanderToward(creature *monst, int16_t x, int16_t y);

// Lines. A straight line from the monster toward (x, y) reaches it without crossing a cell the
// monster avoids.
bool traversiblePathBetween(const creature *monst, int16_t x2, int16_t y2);
// A projectile from the first cell would stop exactly at the second.
bool openPathBetween(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A straight line from the first cell reaches the second without crossing a cell with any of
// the terrain flags or cell flags.
bool specifiedPathBetween(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                          uint32_t blockingTerrainFlags, uint32_t blockingCellFlags);

// Monster movement (MonstersMovement.cpp).

// One step or attack by the offset, with every way a creature can fail to go where it means:
// vomiting, confusion, erratic flight, webs, being held. True if the turn was used (a step, a
// swap, an attack, a struggle or vomiting).
bool moveMonster(creature *monst, int16_t dx, int16_t dy);
// The best single step toward the goal, with side steps when the direct one is refused; true
// if a step or attack was made. A cell that holds the player is skipped unless willing.
bool moveMonsterPassivelyTowards(creature *monst, position goal, bool willingToAttackPlayer);
// canPass for a blocker whose leader is the mover or that is weaker than the mover.
bool canPassInFull(creature *mover, creature *blocker);
// True if the mover may swap places with the blocker. Only the blocker's leader, or a stronger
// creature, may pass: most blockers are passed over inline, before the tests that only read.
inline bool canPass(creature *mover, creature *blocker) {
    return (blocker->leader == mover || blocker->health < mover->health) &&
           canPassInFull(mover, blocker);
}
bool creatureEligibleForSwarming(const creature *monst);
// The step aside that lets a teammate reach the enemy; -1 if none is called for.
int16_t monsterSwarmDirection(creature *monst, creature *enemy);
// The creatures one attack strikes: the defender, and with hitsAllAdjacent every creature
// around the attacker that it will attack, in circular order; 8 entries, empty ones null.
void buildHitList(creature **hitList, const creature *attacker, creature *defender,
                  bool hitsAllAdjacent);
// Moves the creature to (x, y), or with a cell off the map to a random free cell out of its
// sight and at least 40 steps away where it can.
void teleport(creature *monst, int16_t x, int16_t y, bool respectTerrainAvoidancePreferences);

// Monster magic (MonstersMagic.cpp). Each routine that acts answers whether the monster acted;
// the caller charges the time, except for a blink, which charges its own.

// Summons or casts a bolt; true if it did.
bool monstUseMagic(creature *monst);
// Decides whether to summon, with a draw unless alwaysUse (the caller's choice, not the kind's
// BEHAVIOR_ALWAYS_USES_ABILITY), and does; true if it summoned.
bool monsterSummons(creature *monst, bool alwaysUse);
// Summons the summoner's horde around it (or, for HORDE_SUMMONED_AFAR, out of the player's
// sight); a possessing summoner hides inside its earliest minion. True if a minion appeared.
bool summonMinions(creature *summoner);
// Chooses a target and a bolt and casts it; true if it did.
bool monstUseBolt(creature *monst);
// Announces and fires the bolt row at the target; the player's death ends the game.
void monsterCastSpell(creature *caster, creature *target, int16_t boltIndex);
// A target the caster may aim any bolt at.
bool generallyValidBoltTarget(const creature *caster, const creature *target);
// The bolt row is worth casting at the target.
bool specificallyValidBoltTarget(const creature *caster, const creature *target, int16_t boltIndex);
// A haste or shield spell on the target would help a fight.
bool targetEligibleForCombatBuff(const creature *caster, const creature *target);
// The first row of the monster's bolt list with the effect; 0 if none.
int16_t monsterHasBoltEffect(const creature *monst, int16_t effect);
// Blinks to the best cell of the map, toward higher values when blinkUphill, else lower, if
// that beats a plain step; true if it blinked.
bool monsterBlinkToPreferenceMap(creature *monst, grid preferenceMap, bool blinkUphill);
// Blinks down the ally safety map (for an ally) or the monster's flee map.
bool monsterBlinkToSafety(creature *monst);

// Allies and learning (MonstersAllies.cpp).

// Turns an ally spends absorbing a corpse, and the turns it has to get there.
constexpr int16_t ABSORPTION_TURNS = 20;

// One turn of an ally that is not discordant.
void moveAlly(creature *monst);
// The ally runs from the closest enemy (none: it does not).
bool allyFlees(const creature *ally, const creature *closestEnemy);
// A creature just died: an ally that can learn from it may be chosen to absorb its corpse;
// true if one was.
bool anyoneWantABite(creature *decedent);
// The ally can absorb the decedent; distanceGrid holds the walking distances from the corpse,
// and ownBolts (NUMBER_BOLT_KINDS flags) is filled with the ally's bolts when its bolts decide.
bool canAbsorb(const creature *ally, bool *ownBolts, const creature *decedent, grid distanceGrid);
// One turn of a corpse absorption's countdown; true when the turn was spent absorbing.
bool updateMonsterCorpseAbsorption(creature *monst);
// The monster grows stronger and gains a power to learn.
void empowerMonster(creature *monst);
// The fallen ally with the most empowerments comes back near (x, y); false if none does.
bool resurrectAlly(int16_t x, int16_t y);

// Names and texts of creatures (MonstersText.cpp).

// Room for a creature's name with its article: "your " and a kind name of 99 characters.
constexpr int MONSTER_NAME_LENGTH = 110;
// The creature's name as the player knows it, with "the " or "your " when includeArticle, into
// a buffer of MONSTER_NAME_LENGTH characters. A hallucinated name draws on the display stream.
void monsterName(char *buffer, const creature *monst, bool includeArticle);
// The texts one after another in the buffer, cut to its capacity as snprintf with "%s" for
// each would cut them: at most capacity - 1 characters and the end of the text.
void joinText(char *buffer, size_t capacity, std::initializer_list<const char *> parts);
// Rewrites the escapes $HESHE, $HIMHER, $HISHER and $HIMSELFHERSELF in place with the
// creature's pronouns; a form after a full stop is capitalised. Colour escapes pass untouched.
void resolvePronounEscapes(char *text, const creature *monst);
// Applies mutationCatalog row mutationIndex to the creature's own copy of its kind.
void mutateMonster(creature *monst, int16_t mutationIndex);

// Terrain judgement and placement (MonstersPlacement.cpp).

// The features that follow a tile: a tile's successorTerrainFlags names one of them.
enum terrainSuccessor : int16_t {
    SUCCESSOR_PROMOTE = 0,  // what it promotes into
    SUCCESSOR_BURN = 1,     // what it burns into, or what a trap sets off
    SUCCESSOR_DISCOVER = 2, // what a secret tile is found to be
};

// Terrain that blocks paths or harms whoever stands in it.
constexpr uint32_t PATH_BLOCKING_OR_HARMFUL_TERRAIN = TERRAIN_PATH_BLOCKING | TERRAIN_POISONS |
                                                      TERRAIN_HARMS | TERRAIN_PARALYZES |
                                                      TERRAIN_CONFUSES | TERRAIN_EXPLOSIVE;
static_assert(PATH_BLOCKING_OR_HARMFUL_TERRAIN == 0x1B6BC1);

// The terrain a creature can never enter.
uint32_t forbiddenFlagsForMonster(const creature *monst);
// The terrain a creature will not enter by choice: the forbidden terrain and what harms it.
uint32_t avoidedFlagsForMonster(const creature *monst);
// True if the creature will not step into (x, y) by choice now. For the player the cell is
// judged by what the player knows of it.
bool monsterAvoids(const creature *monst, int16_t x, int16_t y);
// What can make monsterAvoids true for a creature, for asking it of many cells while nothing
// changes: monsterAvoids(monst, x, y) is false at every cell for which mayAvoid is false.
struct avoidanceScreen {
    bool ownRules = false;  // a rule of the creature's own that reads no terrain flags may apply
    bool everyCell = false; // such a rule may apply anywhere; without it only the rule of a
                            // creature bound to liquid does, at a cell it cannot submerge in
    uint32_t terrain = 0;   // terrain flags that some rule reads
    // Whether a rule may refuse the cell for its place or its ground, whoever stands there; the
    // terrain flags as monsterAvoids reads them for this creature (for the player, as the player
    // knows the cell).
    bool mayAvoidGround(int16_t x, int16_t y, uint32_t terrainFlags) const {
        return (ownRules && (everyCell || !cellHasTMFlag(x, y, MECH_ALLOWS_SUBMERGING))) ||
               (terrainFlags & terrain) ||
               (x == tavrin.downStairsLocation.x && y == tavrin.downStairsLocation.y) ||
               (x == tavrin.upStairsLocation.x && y == tavrin.upStairsLocation.y);
    }
    // terrain and cellFlags as monsterAvoids reads them for this creature; who stands there is
    // read from the map.
    bool mayAvoid(int16_t x, int16_t y, uint32_t terrainFlags, uint32_t cellFlags) const {
        return mayAvoidGround(x, y, terrainFlags) ||
               ((cellFlags | pmap[x][y].cellFlags) & (CELL_HAS_PLAYER | CELL_HAS_MONSTER));
    }
};
avoidanceScreen avoidanceScreenFor(const creature *monst);
// The same for a caller that has just looked up monsterAtLoc(x, y) as occupant, while nothing
// has moved since; the answer is the same and the cell is not looked up again.
bool monsterAvoidsCellOf(const creature *monst, int16_t x, int16_t y, const creature *occupant);
// The same again for a step, where willAttack is also known: whether the monster would attack
// the occupant (false with none), as monsterWillAttackTarget says.
bool monsterAvoidsStepTo(const creature *monst, int16_t x, int16_t y, const creature *occupant,
                         bool willAttack);
// monsterAvoids for a monster (not the player) at a cell whose ground the screen made for it,
// while nothing has changed since, passes over: only the creature standing there can make it
// avoid the cell. For a caller that has just looked up monsterAtLoc(x, y) as occupant and, unless
// knownAttack is -1, whether the monster would attack it (0 or 1).
bool monsterAvoidsOccupantOf(const creature *monst, int16_t x, int16_t y, const creature *occupant,
                             int knownAttack);
// True if attacking the defender can do the attacker no good.
bool attackWouldBeFutile(const creature *attacker, const creature *defender);
// Passable, or a secret whose discovered terrain is passable.
bool isPassableOrSecretDoor(int16_t x, int16_t y);
// The same with the terrain as the player knows it.
bool knownToPlayerAsPassableOrSecretDoor(int16_t x, int16_t y);
// The terrain flags of the tile placed by the tile's promote, burn or discover feature; 0 for
// no feature.
uint32_t successorTerrainFlags(int32_t tileId, int16_t kind);
// What the cell's flammable layers would burn into (and explode into, for explosive ones).
uint32_t burnedTerrainFlagsAtLoc(int16_t x, int16_t y);
// What the cell's secret layers would turn out to be.
uint32_t discoveredTerrainFlagsAtLoc(int16_t x, int16_t y);
bool monsterCanSubmergeNow(const creature *monst);
// One of its bolts lays a path of entangling terrain.
bool monsterCanShootWebs(const creature *monst);
// The nearest cell by Manhattan distance (1 to 78) that holds nobody and that the creature does
// not avoid; the first in column and row order, shuffled when chooseRandomly. (-1, -1) if none.
void findAlternativeHomeFor(const creature *monst, int16_t *x, int16_t *y, bool chooseRandomly);
// The creature's carried item goes to the nearest free floor cell it can walk to; when there is
// none the creature keeps it.
void makeMonsterDropItem(creature *monst);

// The nearest qualifying cell around (x, y), ring by ring of king-move distance: on the map,
// free in blockingMap (when one is given), without forbiddenTerrain, forbiddenCellFlags and,
// with forbidLiquid, a liquid layer, and no corridor unless hallways are allowed. Of the first
// ring that has any, the middle one (deterministic) or a random one. False and (-1, -1) if none.
bool getQualifyingLocNear(position *loc, int16_t x, int16_t y, bool hallwaysAllowed,
                          charGrid blockingMap, uint32_t forbiddenTerrain,
                          uint32_t forbiddenCellFlags, bool forbidLiquid, bool deterministic);
// The same with a non-zero entry of the byte grid as the only test.
bool getQualifyingGridLocNear(position *loc, int16_t x, int16_t y, charGrid grid,
                              bool deterministic);
