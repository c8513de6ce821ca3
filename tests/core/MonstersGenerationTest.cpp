// Making creatures from their kinds, copying them, dormancy, moving and freeing them.
#include <gtest/gtest.h>

#include "Cells.h"
#include "IO.h"
#include "Math.h"
#include "Monsters.h"
#include "support/DrawTrace.h"
#include "support/LevelFixture.h"

namespace {

// A kind row changed for one test and put back afterwards.
class kindEdit {
public:
    // row refers to the live catalog entry, so edits made through it are what generateMonster
    // sees. saved is a separate copy, taken before the test can change anything.
    explicit kindEdit(int32_t kind) : row(monsterCatalog[kind]), saved(monsterCatalog[kind]) {}
    // Runs at the end of the enclosing scope, also when an ASSERT leaves the test early, so later
    // tests get the row as it was.
    ~kindEdit() { row = saved; }
    monsterKind &row;

private:
    // The whole row is kept, so a test may change several fields without listing them for the
    // restore.
    monsterKind saved;
};

// The draws generateMonster makes, spelled out: mutation roll and row, state, 40 waypoints, the
// carried item, the gender. Returns the mutation row drawn, or -1.
int16_t expectedGenerationDraws(int16_t mutationChance, bool sleeps, int16_t itemChance,
                                bool bothGenders) {
    // -1 stands both for "no roll made" and for "roll failed". Callers compare it with mutationId,
    // which is -1 for an unmutated creature as well.
    int16_t mutationRow = -1;
    // A negative chance makes no draw, while a chance of 0 would still draw once and fail. The
    // traces differ between the two, so callers must pick the right one.
    if (mutationChance >= 0 && rand_percent(mutationChance)) {
        // The row is drawn only after a successful roll, so the number of draws depends on the
        // seed.
        mutationRow = (int16_t)rand_range(0, NUMBER_MUTATIONS - 1);
    }
    // The result is thrown away here and in the steps below, because the draw itself is what has
    // to match.
    if (sleeps) {
        rand_percent(25);
    }
    // These draws have to be made although their values are unused; without them the item and
    // gender draws would fall at the wrong place in the sequence.
    for (int i = 0; i < 40; i++) {
        rand_range(0, 1);
    }
    // Chances of 0 and 100 have a fixed outcome but still cost a draw; -1 is the way to say that
    // no item roll takes place.
    if (itemChance >= 0) {
        rand_percent(itemChance);
    }
    // The gender comes last, so a caller that needs its value can pass false and make this draw
    // itself.
    if (bothGenders) {
        rand_percent(50);
    }
    return mutationRow;
}

// Generates goblins at depths on both sides of each change in the curve and checks the draws as
// well as the resulting mutation. Up to depth 20 the listed chances fit depth minus 10, so depth
// 15 gives 5. They stay at 10 from depth 20 to 26 and then climb faster, 13 at depth 27 and 65 at
// depth 37.
TEST(MonstersGenerationTest, MutationChanceByDepth) {
    // Depth 10 and above make no roll at all (-1); deeper the chance climbs to its cap of 75.
    const struct {
        int16_t depth;
        int16_t chance;
    } cases[] = {{1, -1},  {10, -1}, {11, 1},  {15, 5},  {20, 10}, {21, 10}, {26, 10},
                 {27, 13}, {28, 16}, {30, 21}, {37, 65}, {38, 75}, {40, 75}};
    for (const auto &c : cases) {
        levelFixture level(c.depth);
        // Sixty seeds per depth let the rolls both fail and succeed at the higher chances, and let
        // several mutation rows turn up.
        for (uint64_t seed = 1; seed <= 60; seed++) {
            creature *monst = nullptr;
            const drawTrace actual =
                traceDraws(seed, [&] { monst = generateMonster(MONSTER_GOBLIN, false, true); });
            int16_t row = -1;
            // The goblin may sleep, is asked to carry nothing and has no gender to draw, hence
            // true, -1 and false.
            const drawTrace expected =
                traceDraws(seed, [&] { row = expectedGenerationDraws(c.chance, true, -1, false); });
            // Stops at the first differing trace, because the row drawn by the model says nothing
            // about the goblin once the two sequences part.
            ASSERT_EQ(actual, expected) << "depth " << c.depth << " seed " << seed;
            // The test on row comes first so that -1 is not used as an index. A drawn row that the
            // goblin's abilities or behaviour forbid is dropped, not drawn again: the draws are
            // spent and the goblin stays unmutated.
            const bool allowed = row >= 0 &&
                                 !(mutationCatalog[row].forbiddenAbilityFlags &
                                   monsterCatalog[MONSTER_GOBLIN].abilityFlags) &&
                                 !(mutationCatalog[row].forbiddenBehaviorFlags &
                                   monsterCatalog[MONSTER_GOBLIN].behaviorFlags);
            EXPECT_EQ(monst->mutationId, allowed ? row : -1)
                << "depth " << c.depth << " seed " << seed;
        }
    }
}

// Depth 30 gives other kinds a chance of 21, so the lack of a roll here comes from the kind and
// not from the depth.
TEST(MonstersGenerationTest, KindsThatNeverMutateMakeNoMutationDraw) {
    levelFixture level(30);
    for (const int32_t kind : {MONSTER_ARROW_TURRET, MONSTER_SPECTRAL_BLADE, MONSTER_BLOAT}) {
        const monsterKind &row = monsterCatalog[kind];
        // One of these flags is enough to rule mutation out.
        const bool immune = (row.behaviorFlags & (BEHAVIOR_INANIMATE | BEHAVIOR_INVISIBLE |
                                                  BEHAVIOR_CANNOT_MOVE | BEHAVIOR_INVULNERABLE)) ||
                            (row.abilityFlags & ABILITY_DIES_ON_ATTACK);
        // Checks the premise first: if a catalog change takes these flags from a kind, the failure
        // names the kind instead of showing two unequal traces.
        ASSERT_TRUE(immune) << row.name << " is no longer a kind that never mutates";
        // Sleep and gender are read from the row, so the model fits all three kinds without a
        // special case.
        const bool sleeps = !(row.behaviorFlags & BEHAVIOR_NEVER_SLEEPS);
        const bool both =
            (row.behaviorFlags & BEHAVIOR_MALE) && (row.behaviorFlags & BEHAVIOR_FEMALE);
        // One seed is enough, since a mutation roll would add a draw to the trace whether or not
        // it succeeded.
        EXPECT_EQ(traceDraws(7, [&] { generateMonster(kind, false, true); }),
                  traceDraws(7, [&] { expectedGenerationDraws(-1, sleeps, -1, both); }))
            << row.name;
    }
}

TEST(MonstersGenerationTest, GeneratedRecordStartsFromItsKind) {
    levelFixture level(4);
    kindEdit edit(MONSTER_GOBLIN);
    // The flags have to be set before the creature is made. Each leaves its own trace in the
    // record: two become status counters and the third fixes the starting state.
    edit.row.behaviorFlags |= BEHAVIOR_FLIES | BEHAVIOR_IMMUNE_TO_FIRE | BEHAVIOR_NEVER_SLEEPS;
    creature *monst = generateMonster(MONSTER_GOBLIN, false, false);

    EXPECT_EQ(firstCreature(monsters), monst);
    EXPECT_EQ(monst->location, (position{0, 0}));
    EXPECT_EQ(monst->depth, 4);
    EXPECT_EQ(monst->spawnDepth, 4);
    EXPECT_EQ(monst->state, STATE_HUNTING) << "a kind that never sleeps makes no state draw";
    EXPECT_EQ(monst->health, edit.row.maxHealth);
    EXPECT_EQ(monst->ticksToNextTurn, edit.row.moveTicks);
    EXPECT_EQ(monst->attackTicks, edit.row.attackTicks);
    // The record holds regeneration in thousandths of a turn while the catalog row holds whole
    // turns, so a row value of 20 becomes 20000 in both the copied kind data and the countdown.
    EXPECT_EQ(monst->typeData.regenTurns, edit.row.regenTurns * 1000);
    EXPECT_EQ(monst->regenCountdown, edit.row.regenTurns * 1000);
    EXPECT_EQ(monst->lastPlayerSighting, NO_POSITION);
    EXPECT_EQ(monst->waypointTarget, -1);
    EXPECT_EQ(monst->mutationId, -1);
    // Flying and fire immunity from the kind arrive as counters of 1000, and levitation has the
    // same maximum.
    EXPECT_EQ(monst->status[STATUS_LEVITATING], 1000);
    EXPECT_EQ(monst->statusMax[STATUS_LEVITATING], 1000);
    EXPECT_EQ(monst->status[STATUS_IMMUNE_TO_FIRE], 1000);
    EXPECT_EQ(monst->status[STATUS_BURNING], 0);
    EXPECT_EQ(monst->status[STATUS_NUTRITION], 1000);
    EXPECT_TRUE(monst->bookkeepingFlags & MARK_HAS_SOUL);
    EXPECT_EQ(monst->carriedItem, nullptr);

    creature *turret = generateMonster(MONSTER_ARROW_TURRET, false, false);
    EXPECT_FALSE(turret->bookkeepingFlags & MARK_HAS_SOUL) << "objects have no soul";
    EXPECT_EQ(firstCreature(monsters), turret) << "the newest creature heads the list";
}

// The hopper is a linked list whose head is a placeholder: the first item to hand out is
// head.next. The test swaps in a short list of its own and walks through the conditions that
// decide whether an item roll is made at all, and with what chance.
TEST(MonstersGenerationTest, CarriedItemComesFromTheHopperOnlyWhereOneCanBeTaken) {
    item head;
    item first;
    item second;
    head.next = &first;
    first.next = &second;
    item *const savedHopper = monsterItemsHopper;
    monsterItemsHopper = &head;
    kindEdit edit(MONSTER_GOBLIN);
    edit.row.behaviorFlags |= BEHAVIOR_ALWAYS_CARRIES_ITEM;

    {
        // Depth 27 is the first without item rolls; the block below repeats the call at 26, the
        // last depth that has them.
        levelFixture level(27);
        EXPECT_EQ(traceDraws(3, [] { generateMonster(MONSTER_GOBLIN, true, false); }),
                  traceDraws(3, [] { expectedGenerationDraws(-1, true, -1, false); }))
            << "below depth 26 no item roll is made";
        EXPECT_EQ(firstCreature(monsters)->carriedItem, nullptr);
    }
    {
        // The edited goblin always carries something, which shows as a chance of 100 as soon as
        // the caller allows an item.
        levelFixture level(26);
        EXPECT_EQ(traceDraws(3, [] { generateMonster(MONSTER_GOBLIN, false, false); }),
                  traceDraws(3, [] { expectedGenerationDraws(-1, true, -1, false); }))
            << "a creature that may not carry makes no item roll";
        creature *monst = nullptr;
        EXPECT_EQ(traceDraws(3, [&] { monst = generateMonster(MONSTER_GOBLIN, true, false); }),
                  traceDraws(3, [] { expectedGenerationDraws(-1, true, 100, false); }));
        EXPECT_EQ(monst->carriedItem, &first) << "the hopper's first item";
        // The item is unlinked from the hopper and the placeholder now points at the next one, so
        // no item can be handed out twice.
        EXPECT_EQ(first.next, nullptr);
        EXPECT_EQ(first.depthOfOrigin, 26);
        EXPECT_EQ(head.next, &second);
        monst->carriedItem = nullptr; // the items live on this test's stack

        // second is still in the hopper here, so the empty hands come from the chance of 0 and not
        // from a lack of items.
        edit.row.behaviorFlags &= ~BEHAVIOR_ALWAYS_CARRIES_ITEM;
        EXPECT_EQ(traceDraws(3, [] { generateMonster(MONSTER_GOBLIN, true, false); }),
                  traceDraws(3, [] { expectedGenerationDraws(-1, true, 0, false); }))
            << "a kind that carries nothing still rolls with chance 0";
        EXPECT_EQ(firstCreature(monsters)->carriedItem, nullptr);

        // Emptying the list while the goblin is again sure to carry something shows that the
        // hopper is checked before the roll.
        head.next = nullptr;
        edit.row.behaviorFlags |= BEHAVIOR_ALWAYS_CARRIES_ITEM;
        EXPECT_EQ(traceDraws(3, [] { generateMonster(MONSTER_GOBLIN, true, false); }),
                  traceDraws(3, [] { expectedGenerationDraws(-1, true, -1, false); }))
            << "an empty hopper makes no roll";
    }
    // The checks above are all EXPECTs, so a failed one still reaches this line. An ASSERT would
    // leave the global pointing at items on a finished stack frame.
    monsterItemsHopper = savedHopper;
}

TEST(MonstersGenerationTest, GenderIsDrawnLastForKindsThatAreBoth) {
    levelFixture level(1);
    kindEdit edit(MONSTER_GOBLIN);
    // With both flags on the row, generation has to settle on one of them, which costs the draw
    // tested here.
    edit.row.behaviorFlags |= BEHAVIOR_MALE | BEHAVIOR_FEMALE;
    int males = 0;
    for (uint64_t seed = 1; seed <= 40; seed++) {
        creature *monst = nullptr;
        bool female = false;
        ASSERT_EQ(traceDraws(seed, [&] { monst = generateMonster(MONSTER_GOBLIN, false, false); }),
                  traceDraws(seed, [&] {
                      // The model is told not to draw the gender, so that the next line can make
                      // that draw and keep its result.
                      expectedGenerationDraws(-1, true, -1, false);
                      female = rand_percent(50);
                  }));
        const uint32_t gender = monst->typeData.behaviorFlags & (BEHAVIOR_MALE | BEHAVIOR_FEMALE);
        EXPECT_EQ(gender, female ? BEHAVIOR_FEMALE : BEHAVIOR_MALE) << "success keeps female";
        // The comparison adds 0 or 1.
        males += gender == BEHAVIOR_MALE;
    }
    // Both genders must turn up among the 40 seeds, or only one side of the choice would have been
    // tested.
    EXPECT_GT(males, 0);
    EXPECT_LT(males, 40);
}

TEST(MonstersGenerationTest, CloneCopiesTheSourceAndFollowsItsLeader) {
    // At depth 30 a fresh goblin could mutate, so the trace below can tell whether cloning
    // suppresses the roll.
    levelFixture level(30);
    level.openFloor();
    creature *source = generateMonster(MONSTER_GOBLIN, false, false);
    source->location = {10, 10};
    // generateMonster leaves the creature at (0, 0) and on no cell, so the test sets both the
    // location and the flag.
    pmap[10][10].cellFlags |= CELL_HAS_MONSTER;
    // Health, haste and mutation are given values a new goblin would not have, so finding them on
    // the clone proves that they were copied.
    source->health = 7;
    source->status[STATUS_HASTED] = 12;
    mutateMonster(source, 1);
    // Set so that its absence from the clone further down means something.
    source->bookkeepingFlags |= MARK_TELEPATHIC_BOND;

    creature *clone = nullptr;
    EXPECT_EQ(traceDraws(9, [&] { clone = cloneMonster(source, false, false); }),
              traceDraws(9, [] { expectedGenerationDraws(-1, true, -1, false); }))
        << "the copy's own generation draws, and no mutation draw";
    EXPECT_EQ(clone->health, 7);
    EXPECT_EQ(clone->status[STATUS_HASTED], 12);
    EXPECT_EQ(clone->mutationId, 1);
    EXPECT_EQ(clone->leader, source);
    EXPECT_TRUE(source->bookkeepingFlags & MARK_LEADER);
    EXPECT_TRUE(clone->bookkeepingFlags & MARK_FOLLOWER);
    EXPECT_FALSE(clone->bookkeepingFlags & (MARK_LEADER | MARK_HAS_SOUL | MARK_TELEPATHIC_BOND));
    EXPECT_EQ(clone->ticksToNextTurn, 101);
    EXPECT_EQ(clone->location, source->location) << "not placed";

    // The last argument asks for placement. The clone being copied shares the source's
    // coordinates, so the new one lands next to (10, 10).
    creature *second = cloneMonster(clone, false, true);
    EXPECT_EQ(second->leader, source) << "a clone of a follower follows the same leader";
    EXPECT_EQ(distanceBetween(second->location.x, second->location.y, 10, 10), 1);
    EXPECT_TRUE(pmap[second->location.x][second->location.y].cellFlags & CELL_HAS_MONSTER);
}

TEST(MonstersGenerationTest, ACloneThePlayerSeesIsAnnounced) {
    levelFixture level(3);
    level.openFloor();
    clearMessageArchive();
    creature *source = generateMonster(MONSTER_PINK_JELLY, false, false);
    source->location = {10, 10};
    pmap[10][10].cellFlags |= CELL_HAS_MONSTER;
    cloneMonster(source, true, true);
    EXPECT_EQ(getArchivedMessage(1)->text[0], '\0') << "out of sight, nothing is said";

    // Makes a block reaching two cells out visible, which covers the source and the cells next to
    // it where a clone may land.
    for (int x = 8; x <= 12; x++) {
        for (int y = 8; y <= 12; y++) {
            pmap[x][y].cellFlags |= CELL_VISIBLE;
        }
    }
    cloneMonster(source, true, true);
    EXPECT_STREQ(getArchivedMessage(1)->text, "another pink jelly appears!");
    clearMessageArchive();
}

TEST(MonstersGenerationTest, CloneOfACaptiveIsAnAllyAndCarriedCreaturesAreCopied) {
    levelFixture level(3);
    creature *source = generateMonster(MONSTER_OGRE, false, false);
    source->bookkeepingFlags |= MARK_CAPTIVE;
    creature *rider = generateMonster(MONSTER_GOBLIN, false, false);
    // A carried creature belongs to no list, so the rider leaves monsters before the ogre takes
    // it.
    removeCreature(monsters, rider);
    source->carriedCreature = rider;

    creature *clone = cloneMonster(source, false, false);
    EXPECT_EQ(clone->state, STATE_ALLY);
    EXPECT_EQ(clone->leader, &player);
    EXPECT_FALSE(clone->bookkeepingFlags & MARK_CAPTIVE);
    ASSERT_NE(clone->carriedCreature, nullptr);
    // The rider is copied into a record of its own, so the two ogres do not share one creature.
    EXPECT_NE(clone->carriedCreature, rider);
    EXPECT_EQ(clone->carriedCreature->typeData.id, MONSTER_GOBLIN);
    for (creatureListNode *node = monsters->head; node; node = node->next) {
        EXPECT_NE(node->monst, clone->carriedCreature) << "a carried creature is in no list";
    }
}

TEST(MonstersGenerationTest, CloningThePlayerMakesAWeakAlly) {
    levelFixture level(2);
    level.openFloor();
    level.placePlayer(20, 10);
    // The player goes through the same function as any creature, but the copy gets a name, damage
    // and defense of its own and follows the player.
    creature *clone = cloneMonster(&player, false, true);
    EXPECT_STREQ(clone->typeData.name, "clone");
    EXPECT_EQ(clone->typeData.damage.low, 1);
    EXPECT_EQ(clone->typeData.damage.high, 2);
    EXPECT_EQ(clone->typeData.defense, 0);
    EXPECT_EQ(clone->state, STATE_ALLY);
    EXPECT_EQ(clone->leader, &player);
    EXPECT_EQ(distanceBetween(clone->location.x, clone->location.y, 20, 10), 1);
}

TEST(MonstersGenerationTest, DormancyMovesBetweenTheListsAndTheCellFlags) {
    levelFixture level(5);
    level.openFloor();
    creature *statue = generateMonster(MONSTER_GOBLIN, false, false);
    statue->location = {30, 12};
    pmap[30][12].cellFlags |= CELL_HAS_MONSTER;

    toggleMonsterDormancy(statue);
    EXPECT_EQ(firstCreature(dormantMonsters), statue);
    EXPECT_EQ(firstCreature(monsters), nullptr);
    EXPECT_TRUE(statue->bookkeepingFlags & MARK_DORMANT);
    // Masking both flags checks them together: the dormant one is set and the ordinary one is
    // gone.
    EXPECT_EQ(pmap[30][12].cellFlags & (CELL_HAS_MONSTER | CELL_HAS_DORMANT), CELL_HAS_DORMANT);
    EXPECT_EQ(dormantMonsterAtLoc(30, 12), statue);
    EXPECT_EQ(monsterAtLoc(30, 12), nullptr);

    // Something else came to stand on the statue's cell meanwhile.
    creature *visitor = generateMonster(MONSTER_RAT, false, false);
    visitor->location = {30, 12};
    // The cell now holds a dormant and an active creature, each with its own flag, so waking the
    // statue in place would put two active creatures on one cell.
    pmap[30][12].cellFlags |= CELL_HAS_MONSTER;

    toggleMonsterDormancy(statue);
    EXPECT_EQ(firstCreature(monsters), statue);
    EXPECT_EQ(firstCreature(dormantMonsters), nullptr);
    EXPECT_FALSE(statue->bookkeepingFlags & MARK_DORMANT);
    EXPECT_EQ(statue->ticksToNextTurn, 200);
    EXPECT_EQ(distanceBetween(statue->location.x, statue->location.y, 30, 12), 1)
        << "woken on a free cell next to the occupied one";
    EXPECT_TRUE(pmap[statue->location.x][statue->location.y].cellFlags & CELL_HAS_MONSTER);
    // The dormant flag is cleared on the old cell, not on the one where the statue wakes, and the
    // visitor keeps its place.
    EXPECT_FALSE(pmap[30][12].cellFlags & CELL_HAS_DORMANT);
    EXPECT_EQ(monsterAtLoc(30, 12), visitor);
}

TEST(MonstersGenerationTest, SetMonsterLocationMovesTheFlagAndSurfaces) {
    levelFixture level(5);
    level.openFloor();
    creature *eel = generateMonster(MONSTER_EEL, false, false);
    eel->location = {5, 5};
    pmap[5][5].cellFlags |= CELL_HAS_MONSTER;
    eel->bookkeepingFlags |= MARK_SUBMERGED;
    // A count other than 0, so that the reset by the move can be seen.
    eel->turnsStationary = 9;

    setMonsterLocation(eel, 6, 5);
    EXPECT_EQ(eel->location, (position{6, 5}));
    EXPECT_FALSE(pmap[5][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(pmap[6][5].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(eel->turnsStationary, 0);
    EXPECT_FALSE(eel->bookkeepingFlags & MARK_SUBMERGED) << "dry floor allows no submerging";

    level.placePlayer(2, 2);
    // For the player the same call moves CELL_HAS_PLAYER instead of the monster flag.
    setMonsterLocation(&player, 3, 2);
    EXPECT_EQ(pmap[2][2].cellFlags & CELL_HAS_PLAYER, 0u);
    EXPECT_TRUE(pmap[3][2].cellFlags & CELL_HAS_PLAYER);
    EXPECT_EQ(monsterAtLoc(3, 2), &player);
}

// Each of the dead differs in one respect: a follower with a soul, one removed silently, one that
// does not follow the player, a turret without a soul and a dormant one. The rat alone stays
// alive.
TEST(MonstersGenerationTest, TheDeadGoToPurgatoryOrAreFreed) {
    levelFixture level(5);
    creature *ally = generateMonster(MONSTER_GOBLIN, false, false);
    ally->leader = &player;
    creature *dismissed = generateMonster(MONSTER_GOBLIN, false, false);
    dismissed->leader = &player;
    dismissed->bookkeepingFlags |= MARK_REMOVED_SILENTLY;
    creature *enemy = generateMonster(MONSTER_GOBLIN, false, false);
    creature *survivor = generateMonster(MONSTER_RAT, false, false);
    creature *turret = generateMonster(MONSTER_ARROW_TURRET, false, false);
    turret->leader = &player;
    for (creature *monst : {ally, dismissed, enemy, turret}) {
        monst->bookkeepingFlags |= MARK_DIED;
    }
    creature *sleeper = generateMonster(MONSTER_RAT, false, false);
    // Put to sleep before it is marked dead, so that the sweep has to clear the dormant list too.
    toggleMonsterDormancy(sleeper);
    sleeper->bookkeepingFlags |= MARK_DIED;

    removeDeadMonsters();
    EXPECT_EQ(firstCreature(monsters), survivor);
    EXPECT_EQ(monsters->head->next, nullptr);
    EXPECT_EQ(firstCreature(dormantMonsters), nullptr);
    ASSERT_EQ(firstCreature(&purgatory), ally) << "only a fallen follower with a soul waits";
    EXPECT_EQ(purgatory.head->next, nullptr);
    // The mark is taken off the one that is kept, although it was what had the sweep pick it up.
    EXPECT_FALSE(ally->bookkeepingFlags & MARK_DIED);
}

} // namespace
