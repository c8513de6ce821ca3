// Monster magic: the summoning draws and counts, summons near and afar, possession, the order of
// bolt targets and their draws, which bolts suit which targets, combat buffs and blinks that
// must beat a plain step.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Cells.h"
#include "Combat.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Time.h"
#include "support/MagicFixture.h"

namespace {

// A kind with no ability, behaviour or bolt of its own.
constexpr int32_t PLAIN = MONSTER_KOBOLD;

// Finds a tile by its text, so a test need not know its number. The first match wins, and a
// description that no tile has gives TILE_NOTHING. Wrapping one side in std::string makes the
// comparison one of characters, not of pointers.
int32_t tileDescribedAs(const char *description) {
    for (int32_t tile = 0; tile < NUMBER_TILETYPES; tile++) {
        if (std::string(tileCatalog[tile].description) == description) {
            return tile;
        }
    }
    return TILE_NOTHING;
}

// Tests that need a fresh scene for each case create another magicFixture inside their loop, and
// the creatures they look at come from that one.
class MonsterMagicTest : public ::testing::Test {
protected:
    // A summoner whose kind has no summoned horde: whether it summons shows in the answer alone.
    creature *addHordelessSummoner(int16_t x, int16_t y) {
        creature *summoner = game.add(x, y, PLAIN);
        // typeData is the creature's own copy of its kind, so the flag does not touch
        // monsterCatalog and needs no restoring.
        summoner->typeData.abilityFlags |= ABILITY_SUMMONS;
        return summoner;
    }

    magicFixture game;
};

// ---------------------------------------------------------------------------------------------
// Summoning

TEST_F(MonsterMagicTest, ASummonerWithoutAlliesSummonsOnARollWeightedByItsFollowers) {
    // Summoning succeeds when a draw from 0 to high gives 0, so two followers leave a chance of 1
    // in 14 and none a chance of 1 in 2. Both fit 3 * n * n + 1 for n followers: 13 for two, 1 for
    // none.
    const struct {
        const char *name;
        int followers;
        bool possesses;
        int32_t high; // of the one draw; 0 summons
    } cases[] = {
        {"two followers", 2, false, 13},
        {"none", 0, false, 1},
        {"one, possessing", 1, true, 7},
    };
    for (const auto &c : cases) {
        magicFixture level;
        creature *summoner = level.add(10, 10, PLAIN);
        summoner->typeData.abilityFlags |= ABILITY_SUMMONS;
        if (c.possesses) {
            summoner->typeData.abilityFlags |= ABILITY_POSSESSES_SUMMONS;
        }
        for (int i = 0; i < c.followers; i++) {
            creature *follower = level.add((int16_t)(12 + i), 10, PLAIN);
            // A follower needs the pointer as well as the flag; the stray below has only the flag.
            follower->leader = summoner;
            follower->bookkeepingFlags |= MARK_FOLLOWER;
        }
        level.add(15, 15, PLAIN)->bookkeepingFlags |= MARK_FOLLOWER; // follows no one here
        int summoned = 0;
        int refused = 0;
        for (uint64_t seed = 1; seed <= 80; seed++) {
            // The expected answer comes from the seed's first number over the same range, so a
            // wrong upper bound shows up as wrong answers.
            const bool expected = firstRandRangeAfterSeeding(seed, 0, c.high) == 0;
            bool result = false;
            // A refusal costs the same single draw as a summons.
            EXPECT_EQ(drawsOf([&] { result = monsterSummons(summoner, false); }), 1u) << c.name;
            EXPECT_EQ(result, expected) << c.name << " seed " << seed;
            (expected ? summoned : refused)++;
        }
        // Both answers must occur. In the rarest case, 1 in 14, about six of the 80 seeds are
        // expected to summon.
        EXPECT_GT(summoned, 0) << c.name;
        EXPECT_GT(refused, 0) << c.name;
    }
}

TEST_F(MonsterMagicTest, AnAllySummonerCountsTheAlliesHereAndThoseThatCanFollowFromNextDoor) {
    // Creatures on other levels wait in their level's record, stored at depth minus one: with the
    // player at depth 5, index 3 is the level above, 5 the one below and 2 two depths up.
    levelRecord *records = game.levelRecords();
    tavrin.currentDepth = 5;
    // These live on the stack and are only lent to the level lists, so every case has to unlink
    // them again.
    creature above{}, aboveStays{}, below{}, twoAbove{};
    for (creature *stored : {&above, &aboveStays, &below, &twoAbove}) {
        stored->typeData = monsterCatalog[PLAIN];
        stored->state = STATE_ALLY;
    }
    // It stands next door like the others but could not come along, so it must not be counted.
    aboveStays.typeData.behaviorFlags |= BEHAVIOR_STAYS_ON_LEVEL;
    creature *summoner = addHordelessSummoner(10, 10);
    summoner->state = STATE_ALLY;
    game.add(20, 3, PLAIN); // an enemy counts for nothing
    // The summoner counts itself. From a count of five it refuses without a draw: 1 + 4 in the
    // first case, 1 + 2 + 1 + 1 in the second. Below that it draws up to 3 * n * n + 1, so three
    // give 28 and four give 49. A caller that insists skips both the limit and the draw.
    const struct {
        const char *name;
        int alliesHere; // besides the summoner
        std::vector<std::pair<int, creature *>> stored;
        bool alwaysUse;
        uint32_t draws;
        int32_t high; // of the draw
    } cases[] = {
        {"itself and four here", 4, {}, false, 0, 0},
        {"two here, one above and one below", 2, {{3, &above}, {5, &below}}, false, 0, 0},
        {"two here; one that stays, and one two depths up",
         2,
         {{3, &aboveStays}, {2, &twoAbove}},
         false,
         1,
         3 * 3 * 3 + 1},
        {"itself and three here", 3, {}, false, 1, 3 * 4 * 4 + 1},
        {"five, and the caller insists", 4, {}, true, 0, 0},
    };
    for (const auto &c : cases) {
        std::vector<creature *> here;
        for (int i = 0; i < c.alliesHere; i++) {
            here.push_back(game.addAlly((int16_t)(12 + i), 12, PLAIN));
        }
        for (const auto &[index, monst] : c.stored) {
            prependCreature(&records[index].storedMonsters, monst);
        }
        for (uint64_t seed = 1; seed <= 30; seed++) {
            // With no draw due and no insisting caller the answer is a plain refusal, whatever the
            // seed.
            const bool expected =
                c.alwaysUse || (c.draws && firstRandRangeAfterSeeding(seed, 0, c.high) == 0);
            // The prediction above is skipped when no draw is due, so the generator is seeded here
            // for all cases alike.
            seedRandomGenerator(seed);
            bool result = false;
            EXPECT_EQ(drawsOf([&] { result = monsterSummons(summoner, c.alwaysUse); }), c.draws)
                << c.name;
            EXPECT_EQ(result, expected) << c.name << " seed " << seed;
        }
        for (const auto &[index, monst] : c.stored) {
            // Must happen before the next case, which may link the same record again, and before
            // the records on the stack go away.
            removeCreature(&records[index].storedMonsters, monst);
        }
        for (creature *ally : here) {
            // The allies stay on the level but become enemies, which count for nothing in the next
            // case.
            ally->state = STATE_HUNTING;
        }
    }
}

// BEHAVIOR_ALWAYS_USES_ABILITY is no alwaysUse: the roll is made all the same.
TEST_F(MonsterMagicTest, AKindThatAlwaysUsesItsAbilitiesStillRollsToSummon) {
    creature *summoner = addHordelessSummoner(10, 10);
    summoner->typeData.behaviorFlags |= BEHAVIOR_ALWAYS_USES_ABILITY;
    // Without followers the draw is from 0 to 1 and 0 would summon, so this looks for a seed whose
    // first number is the refusing one.
    const uint64_t seed = seedWhere([] { return rand_range(0, 1) != 0; });
    seedRandomGenerator(seed);
    // Starts as the opposite of what is expected, so the false below must have come from the call.
    bool result = true;
    EXPECT_EQ(drawsOf([&] { result = monsterSummons(summoner, false); }), 1u);
    EXPECT_FALSE(result);
}

TEST_F(MonsterMagicTest, ACreatureWithoutTheAbilityNeverSummonsNorDraws) {
    creature *monst = game.add(10, 10, PLAIN);
    // Even a caller that insists cannot make up for the lacking ability.
    EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(monsterSummons(monst, true)); }), 0u);
    EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(monstUseMagic(monst)); }), 0u);
}

TEST_F(MonsterMagicTest, AConjurerSummonsItsBladesBesideItAndLeadsThem) {
    creature *conjurer = game.add(10, 10, MONSTER_GOBLIN_CONJURER);
    // Calls the summoning itself and so bypasses the roll made in monsterSummons.
    EXPECT_TRUE(summonMinions(conjurer));
    std::vector<creature *> blades;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        creature *monst = nextCreature(&it);
        if (monst != conjurer) {
            blades.push_back(monst);
        }
    }
    // The number of blades varies, hence a range. The lower bound also keeps the loop below from
    // passing on an empty list.
    ASSERT_GE(blades.size(), 3u);
    ASSERT_LE(blades.size(), 5u);
    for (const creature *blade : blades) {
        EXPECT_EQ(blade->typeData.id, MONSTER_SPECTRAL_BLADE);
        EXPECT_EQ(blade->leader, conjurer);
        EXPECT_TRUE(blade->bookkeepingFlags & MARK_BOUND_TO_LEADER);
        // The mark for new arrivals must be gone by the time the summoning returns, while the
        // binding to the leader stays.
        EXPECT_FALSE(blade->bookkeepingFlags & MARK_JUST_SPAWNED);
        EXPECT_EQ(blade->ticksToNextTurn, 101);
        EXPECT_LE(distanceBetween(blade->location.x, blade->location.y, 10, 10), 2);
        EXPECT_TRUE(pmap[blade->location.x][blade->location.y].cellFlags & CELL_HAS_MONSTER);
    }
    EXPECT_TRUE(conjurer->bookkeepingFlags & MARK_LEADER) << "even of bound followers";
    EXPECT_EQ(lastMessage(), "the goblin conjurer gestures ominously!");
}

TEST_F(MonsterMagicTest, ASummonerOutOfSightSummonsInSilence) {
    // The summoner's own cell is hidden, and that is enough to silence the message although the
    // rest of the room stays in view.
    hideCell(10, 10);
    creature *conjurer = game.add(10, 10, MONSTER_GOBLIN_CONJURER);
    clearMessageArchive();
    EXPECT_TRUE(summonMinions(conjurer));
    EXPECT_EQ(lastMessage(), "");
}

// A hunter's summons is its turn, taken at twice the attack time by a slow caster.
TEST_F(MonsterMagicTest, AHuntingConjurerSpendsItsTurnSummoning) {
    bool summoned = false;
    // A conjurer without followers summons on one roll in two, so twenty seeds are ample; the loop
    // stops at the first success.
    for (uint64_t seed = 1; seed <= 20 && !summoned; seed++) {
        magicFixture level(seed);
        creature *conjurer = level.add(10, 10, MONSTER_GOBLIN_CONJURER);
        conjurer->attackTicks = 80;
        takeTurn(conjurer);
        // Becoming a leader is the visible sign that the turn went into summoning and not into a
        // step or an attack.
        summoned = conjurer->bookkeepingFlags & MARK_LEADER;
        if (summoned) {
            // Twice the attack time: 80 becomes 160.
            EXPECT_EQ(conjurer->ticksToNextTurn, 160);
            EXPECT_EQ(conjurer->location, (position{10, 10}));
        }
    }
    EXPECT_TRUE(summoned);
}

TEST_F(MonsterMagicTest, APossessingSummonerHidesInsideTheEarliestOfItsSummons) {
    creature *vampire = game.add(10, 10, MONSTER_VAMPIRE);
    // Set beforehand so that the check below can see possession take it away.
    vampire->bookkeepingFlags |= MARK_LEADER;
    EXPECT_TRUE(summonMinions(vampire));
    std::vector<creature *> bats;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        bats.push_back(nextCreature(&it));
    }
    // Three creatures and no vampire: it was taken off the list, and the loop below finds it
    // inside one of them.
    ASSERT_EQ(bats.size(), 3u) << "the vampire has left the list";
    // New creatures go to the head of the list, so the last entry is the first bat that was
    // summoned.
    creature *host = bats.back();
    EXPECT_EQ(host->carriedCreature, vampire);
    for (const creature *bat : bats) {
        EXPECT_EQ(bat->typeData.id, MONSTER_VAMPIRE_BAT);
        if (bat != host) {
            EXPECT_EQ(bat->carriedCreature, nullptr);
        }
    }
    EXPECT_FALSE(vampire->bookkeepingFlags & MARK_LEADER);
    EXPECT_EQ(lastMessage(), "the vampire spreads his cloak and bursts into a cloud of bats!");
    host->carriedCreature = nullptr; // the fixture frees the vampire
}

TEST_F(MonsterMagicTest, APossessingSummonerWhoseSummonsAllFailReturnsToItsCellAndTheListsHead) {
    // Leaves a single floor cell, the vampire's own, so that no bat finds a place.
    clearMapToGranite();
    setTile(10, 10, LAYER_DUNGEON, TILE_FLOOR);
    setTile(10, 10, LAYER_SURFACE, 160); // burning: no bat will appear in it
    creature *vampire = game.add(10, 10, MONSTER_VAMPIRE);
    game.add(12, 12, PLAIN); // in the rock, it is no place for a bat either
    EXPECT_FALSE(summonMinions(vampire));
    // The kobold was added later and would head the list, so finding the vampire there shows that
    // it was taken out and put back in front.
    EXPECT_EQ(firstCreature(monsters), vampire);
    EXPECT_EQ(vampire->location, (position{10, 10}));
    EXPECT_TRUE(pmap[10][10].cellFlags & CELL_HAS_MONSTER);
    int living = 0;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        living++;
        EXPECT_NE(nextCreature(&it)->typeData.id, MONSTER_VAMPIRE_BAT);
    }
    // The vampire and the kobold, with no leftover bat among them.
    EXPECT_EQ(living, 2);
}

// The totem's furies come from afar: 1 to 39 steps away, where the player sees nothing and
// nobody stands.
TEST_F(MonsterMagicTest, MinionsSummonedAfarAppearOutOfThePlayersViewWithinReach) {
    int checked = 0;
    for (uint64_t seed = 1; seed <= 12; seed++) {
        magicFixture level(seed);
        // Only this strip is out of view, so furies can appear only there. From the totem at x = 5
        // it lies 25 to 35 columns away, well within reach.
        for (int16_t x = 30; x <= 40; x++) {
            for (int16_t y = 1; y <= 20; y++) {
                hideCell(x, y);
            }
        }
        creature *totem = level.add(5, 10, MONSTER_ELDRITCH_TOTEM);
        // The answer is not checked, since one seed might place nothing. The count over all seeds
        // shows at the end that furies did appear.
        summonMinions(totem);
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            const creature *minion = nextCreature(&it);
            if (minion->typeData.id != MONSTER_FURY) {
                continue;
            }
            checked++;
            EXPECT_GE(minion->location.x, 30) << "seed " << seed;
            EXPECT_LE(minion->location.x, 5 + 39) << "seed " << seed;
            EXPECT_EQ(minion->leader, totem);
            // The minion must be found through its cell as well, so its location and the map
            // agree.
            EXPECT_EQ(monsterAtLoc(minion->location.x, minion->location.y), minion);
        }
    }
    EXPECT_GT(checked, 0);
}

// ---------------------------------------------------------------------------------------------
// Bolts and their targets

// The caster's slowing spell and poison ray suit the player and the player's ally alike; its
// blink is never cast at anyone. Each suitable pair, the player's first, costs one 30% draw.
TEST_F(MonsterMagicTest, ThePlayerIsTheFirstTargetAndEachSuitableBoltCostsADraw) {
    // In the order of the caster's slots, so that an index modulo 2 picks the bolt and its
    // message.
    const int16_t bolts[] = {BOLT_ROW_SLOW, BOLT_ROW_POISON};
    const std::string casts[] = {"the kobold casts a slowing spell",
                                 "the kobold casts a poison ray"};
    struct scene {
        creature *caster, *ally;
    };
    // The scene is built twice for a seed, once to measure the cast and once for the test, so both
    // must come from the same code.
    auto arrange = [](magicFixture &level) {
        scene s{level.add(10, 10, PLAIN), level.addAlly(14, 12, PLAIN)};
        // Blinking stands in the first slot: if it were weighed like the others, it would add a
        // draw and shift all the counts below.
        setBolts(s.caster, {BOLT_ROW_BLINKING, BOLT_ROW_SLOW, BOLT_ROW_POISON});
        return s;
    };
    int seen[5] = {};
    for (uint64_t seed = 1; seed <= 80; seed++) {
        seedRandomGenerator(seed);
        // The pairs are numbered 0 slow at the player, 1 poison at the player, 2 slow at the ally,
        // 3 poison at the ally; 4 means that all four draws failed.
        int firstSuccess = 4;
        for (int i = 0; i < 4; i++) {
            if (rand_range(0, 99) < 30) {
                firstSuccess = i;
                break;
            }
        }
        seen[firstSuccess]++;
        // The cast alone, after as many draws as the choice makes, on the same scene.
        uint32_t castDraws = 0;
        // The bolt makes draws of its own, and how many may depend on where the sequence stands,
        // so they are counted on a copy of the scene.
        if (firstSuccess < 4) {
            magicFixture reference;
            scene r = arrange(reference);
            seedRandomGenerator(seed);
            // Uses up the draws of the choice first, so the reference cast starts at the same
            // point. If pair 2 succeeds, that is three draws before slowing is cast at the ally.
            for (int i = 0; i <= firstSuccess; i++) {
                rand_range(0, 99);
            }
            creature *target = firstSuccess < 2 ? &player : r.ally;
            castDraws =
                drawsOf([&] { monsterCastSpell(r.caster, target, bolts[firstSuccess % 2]); });
        }
        magicFixture level;
        scene s = arrange(level);
        seedRandomGenerator(seed);
        bool cast = false;
        // The total is the draws of the choice plus those of the cast: 2 plus the cast if pair 1
        // succeeds, 4 and nothing more if none does.
        EXPECT_EQ(drawsOf([&] { cast = monstUseBolt(s.caster); }),
                  (uint32_t)(firstSuccess < 4 ? firstSuccess + 1 : 4) + castDraws)
            << "seed " << seed;
        EXPECT_EQ(cast, firstSuccess < 4) << "seed " << seed;
        if (firstSuccess == 4) {
            continue;
        }
        postCombatText();
        const std::vector<std::string> messages = allMessages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), casts[firstSuccess % 2]),
                  messages.end())
            << "seed " << seed;
        // The target shows in what the bolt did: the player for the first two pairs.
        const int16_t status = firstSuccess % 2 == 0 ? STATUS_SLOWED : STATUS_POISONED;
        EXPECT_EQ(player.status[status] > 0, firstSuccess < 2) << "seed " << seed;
        EXPECT_EQ(s.ally->status[status] > 0, firstSuccess >= 2) << "seed " << seed;
    }
    // All five outcomes must occur. Poison at the ally is the rarest at 0.7 * 0.7 * 0.7 * 0.3,
    // about 10%, or some eight of the 80 seeds.
    for (int outcome = 0; outcome < 5; outcome++) {
        EXPECT_GT(seen[outcome], 0) << "outcome " << outcome;
    }
}

TEST_F(MonsterMagicTest, AKindThatAlwaysUsesItsAbilitiesCastsTheFirstSuitableBoltWithoutADraw) {
    // Counts what the poison ray draws by itself, so that anything beyond it in the second scene
    // would be a draw spent on the choice.
    uint32_t castDraws = 0;
    {
        magicFixture reference;
        creature *caster = reference.add(10, 10, PLAIN);
        castDraws = drawsOf([&] { monsterCastSpell(caster, &player, BOLT_ROW_POISON); });
    }
    magicFixture level;
    creature *caster = level.add(10, 10, PLAIN);
    caster->typeData.behaviorFlags |= BEHAVIOR_ALWAYS_USES_ABILITY;
    // Healing comes first but suits nobody here, so the ray in the second slot is the first
    // suitable bolt. The search passes over the other without a draw.
    setBolts(caster, {BOLT_ROW_HEALING, BOLT_ROW_POISON});
    EXPECT_EQ(drawsOf([&] { EXPECT_TRUE(monstUseBolt(caster)); }), castDraws)
        << "only the ray's own";
    EXPECT_GT(player.status[STATUS_POISONED], 0);
    postCombatText();
    const std::vector<std::string> messages = allMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "the kobold casts a poison ray"),
              messages.end());
}

TEST_F(MonsterMagicTest, WhoMayBeAimedAtAtAll) {
    // Declared outside the loop and captured by reference, so the arrangements below act on the
    // creatures of the current case and may also point target at someone else.
    creature *caster = nullptr;
    creature *target = nullptr;
    const struct {
        const char *name;
        std::function<void()> arrange;
        bool valid;
    } cases[] = {
        {"a creature in the open", [] {}, true},
        {"itself", [&] { target = caster; }, false},
        {"behind a wall", [] { setTile(12, 10, LAYER_DUNGEON, TILE_GRANITE); }, false},
        {"submerged", [&] { target->bookkeepingFlags |= MARK_SUBMERGED; }, false},
        {"invisible", [&] { target->status[STATUS_INVISIBLE] = 10; }, false},
        {"a sacrifice, for an ally",
         [&] {
             caster->state = STATE_ALLY;
             target->bookkeepingFlags |= MARK_SACRIFICE_TARGET;
         },
         false},
        {"a sacrifice, for a discordant ally",
         [&] {
             caster->state = STATE_ALLY;
             // Same scene as the case before, except that discord lifts an ally's duty to spare
             // the sacrifice.
             caster->status[STATUS_DISCORDANT] = 5;
             target->bookkeepingFlags |= MARK_SACRIFICE_TARGET;
         },
         true},
        {"the player, for a discordant wanderer",
         [&] {
             // Discord alone does not turn a creature on the player: the wanderer holds back, and
             // the hunter of the next case does not.
             caster->state = STATE_WANDERING;
             caster->status[STATUS_DISCORDANT] = 5;
             target = &player;
         },
         false},
        {"the player, for a discordant hunter",
         [&] {
             caster->status[STATUS_DISCORDANT] = 5;
             target = &player;
         },
         true},
    };
    for (const auto &c : cases) {
        magicFixture level;
        caster = level.add(10, 10, PLAIN);
        // On the caster's row, so a wall at (12, 10) lies squarely between the two.
        target = level.add(14, 10, PLAIN);
        c.arrange();
        EXPECT_EQ(generallyValidBoltTarget(caster, target), c.valid) << c.name;
    }
}

// The caster is a hunting kobold with a follower; the player's ally and the player are its
// enemies.
TEST_F(MonsterMagicTest, WhichBoltSuitsWhichTarget) {
    struct scene {
        creature *caster, *friendOf, *enemy;
    };
    // Each arrangement changes one thing in the common scene and gives the creature to aim at, so
    // a pair of cases with different answers isolates one rule.
    const struct {
        const char *name;
        int16_t bolt;
        std::function<creature *(scene &)> arrange; // gives the target
        bool valid;
    } cases[] = {
        {"haste on a hunting friend", BOLT_ROW_HASTE, [](scene &s) { return s.friendOf; }, true},
        {"haste on a hasted friend", BOLT_ROW_HASTE,
         [](scene &s) {
             s.friendOf->status[STATUS_HASTED] = 5;
             return s.friendOf;
         },
         false},
        {"haste on a wandering friend", BOLT_ROW_HASTE,
         [](scene &s) {
             // The friend is not hunting, so there is no fight for which haste would help.
             s.friendOf->state = STATE_WANDERING;
             return s.friendOf;
         },
         false},
        {"haste on an enemy", BOLT_ROW_HASTE, [](scene &s) { return s.enemy; }, false},
        {"shielding on a hunting friend", BOLT_ROW_SHIELDING, [](scene &s) { return s.friendOf; },
         true},
        {"healing on a friend at full health", BOLT_ROW_HEALING,
         [](scene &s) { return s.friendOf; }, false},
        {"healing on a hurt friend", BOLT_ROW_HEALING,
         [](scene &s) {
             // Takes the friend from 5 of 5 to 4 of 5; a single lost point is enough for healing
             // to suit.
             s.friendOf->health--;
             return s.friendOf;
         },
         true},
        {"slowing on an enemy", BOLT_ROW_SLOW, [](scene &s) { return s.enemy; }, true},
        {"slowing on a slowed enemy", BOLT_ROW_SLOW,
         [](scene &s) {
             s.enemy->status[STATUS_SLOWED] = 5;
             return s.enemy;
         },
         false},
        {"slowing on a friend", BOLT_ROW_SLOW, [](scene &s) { return s.friendOf; }, false},
        {"slowing on an invulnerable enemy", BOLT_ROW_SLOW,
         [](scene &s) {
             s.enemy->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
             return s.enemy;
         },
         false},
        {"slowing on a reflecting enemy", BOLT_ROW_SLOW,
         [](scene &s) {
             s.enemy->typeData.behaviorFlags |= BEHAVIOR_REFLECTS_SPELLS;
             return s.enemy;
         },
         true}, // an ally of the player is not turned away from
        {"slowing on an inanimate enemy", BOLT_ROW_SLOW,
         [](scene &s) {
             s.enemy->typeData.behaviorFlags |= BEHAVIOR_INANIMATE;
             return s.enemy;
         },
         false},
        {"beckoning from afar", BOLT_ROW_BECKONING, [](scene &s) { return s.enemy; }, true},
        {"beckoning the enemy beside it", BOLT_ROW_BECKONING,
         [](scene &s) {
             // (11, 11) touches the caster's cell diagonally, which already counts as beside it.
             setMonsterLocation(s.enemy, 11, 11);
             return s.enemy;
         },
         false},
        {"tunneling", BOLT_ROW_TUNNELING, [](scene &s) { return s.enemy; }, false},
        {"obstruction", BOLT_ROW_OBSTRUCTION, [](scene &s) { return s.enemy; }, false},
        {"discord on an enemy", BOLT_ROW_DISCORD, [](scene &s) { return s.enemy; }, true},
        {"discord on the player", BOLT_ROW_DISCORD, [](scene &) { return &player; }, false},
        {"fire on an enemy", BOLT_ROW_FIRE, [](scene &s) { return s.enemy; }, true},
        {"fire on a fire-immune enemy", BOLT_ROW_FIRE,
         [](scene &s) {
             s.enemy->status[STATUS_IMMUNE_TO_FIRE] = 1000;
             return s.enemy;
         },
         false},
        {"fire from grass the caster would burn in", BOLT_ROW_FIRE,
         [](scene &s) {
             // The grass is on the caster's own cell, not the target's: the bolt is refused for
             // the fire it would start underfoot.
             setTile(10, 10, LAYER_SURFACE, tileDescribedAs("a tuft of grass"));
             return s.enemy;
         },
         false},
        {"lightning on an entranced enemy", BOLT_ROW_LIGHTNING,
         [](scene &s) {
             s.enemy->status[STATUS_ENTRANCED] = 5;
             return s.enemy;
         },
         false},
        {"an arrow at an enemy in a wall", BOLT_ROW_ARROW,
         [](scene &s) {
             // Puts the rock on the enemy's own cell, so it is the target's place and not the path
             // to it that rules the arrow out.
             setTile(14, 12, LAYER_DUNGEON, TILE_GRANITE);
             return s.enemy;
         },
         false},
        {"a web at an enemy", BOLT_ROW_SPIDERWEB, [](scene &s) { return s.enemy; }, true},
        {"a web at a stuck enemy", BOLT_ROW_SPIDERWEB,
         [](scene &s) {
             s.enemy->status[STATUS_STUCK] = 5;
             return s.enemy;
         },
         false},
        {"a web at an enemy that walks through webs", BOLT_ROW_SPIDERWEB,
         [](scene &s) {
             s.enemy->typeData.behaviorFlags |= BEHAVIOR_CANNOT_BE_ENTANGLED;
             return s.enemy;
         },
         false},
    };
    for (const auto &c : cases) {
        magicFixture level;
        scene s;
        s.caster = level.add(10, 10, PLAIN);
        s.friendOf = level.add(12, 10, PLAIN);
        s.friendOf->leader = s.caster;
        s.friendOf->bookkeepingFlags |= MARK_FOLLOWER;
        s.friendOf->health = 5;
        // The maximum is lowered to match, so the friend counts as unhurt until a case takes a
        // point away.
        s.friendOf->typeData.maxHealth = 5;
        s.enemy = level.addAlly(14, 12, PLAIN);
        // Runs once the scene is complete, because a case may move or change the creatures in it.
        creature *target = c.arrange(s);
        EXPECT_EQ(specificallyValidBoltTarget(s.caster, target, c.bolt), c.valid) << c.name;
    }
}

// A caster whose bolts are all cast at enemies weighs no other creature, and one whose bolts all
// benefit their targets weighs only its teammates: no bolt cast at enemies suits a creature that
// is not one, no bolt for the target's good suits an enemy or a creature that is no teammate, and
// none that is both suits anyone. Every bolt row, at friends, strangers, allies of the player, the
// player and a discordant friend.
TEST_F(MonsterMagicTest, ABoltCastAtEnemiesSuitsNoOtherCreatureAndOneThatBenefitsOnlyFriends) {
    int enemiesSuited = 0;
    int teammatesSuited = 0;
    // Starts at 1 because 0 marks an empty bolt slot.
    for (int16_t row = 1; row < NUMBER_BOLT_KINDS; row++) {
        const uint32_t flags = boltCatalog[row].flags;
        const bool atEnemies = flags & BOLT_AT_ENEMIES;
        const bool benefits = flags & BOLT_BENEFITS_TARGET;
        // Rows with neither flag fall under neither rule.
        if (!atEnemies && !benefits) {
            continue;
        }
        magicFixture level;
        creature *caster = level.add(10, 10, PLAIN);
        creature *friendOf = level.add(12, 10, PLAIN);
        friendOf->leader = caster;
        friendOf->bookkeepingFlags |= MARK_FOLLOWER;
        friendOf->state = STATE_HUNTING;
        friendOf->health = 5;
        // Neither a follower of the caster nor an ally of the player, so it serves as the creature
        // that is no teammate.
        creature *stranger = level.add(10, 14, MONSTER_GOBLIN);
        stranger->state = STATE_HUNTING;
        stranger->health = 5;
        creature *ally = level.addAlly(14, 12, PLAIN);
        // Follows the caster like a friend, but discord may change whose side it is on. The rule
        // is therefore stated through the enemy and teammate tests and not by role.
        creature *discordant = level.add(8, 10, PLAIN);
        discordant->leader = caster;
        discordant->bookkeepingFlags |= MARK_FOLLOWER;
        discordant->status[STATUS_DISCORDANT] = 5;
        for (creature *target : {friendOf, stranger, ally, &player, discordant}) {
            const bool valid = specificallyValidBoltTarget(caster, target, row);
            const bool enemies = monstersAreEnemies(caster, target);
            const bool teammates = monstersAreTeammates(caster, target);
            // The pairs that must be refused: a row with both flags at anyone, a row for enemies
            // at someone who is none, and a beneficial row at an enemy or a non-teammate. Other
            // pairs may go either way and are merely counted.
            if ((atEnemies && benefits) || (atEnemies && !enemies) ||
                (benefits && (enemies || !teammates))) {
                EXPECT_FALSE(valid)
                    << boltCatalog[row].name << " at a creature of kind " << target->typeData.id;
            } else {
                (atEnemies ? enemiesSuited : teammatesSuited) += valid;
            }
        }
    }
    // Without these counts a function that refused everything would pass.
    EXPECT_GT(enemiesSuited, 10) << "enemies were suited";
    EXPECT_GT(teammatesSuited, 2) << "friends were suited";
}

// Whoever the caster and its bolts, its walk of the targets weighs every creature the plain rule
// weighs: while every draw fails, it draws once for each bolt but blinking that suits a target its
// line of fire reaches, the player's first, on random scenes of allies, followers of the caster,
// of its leader and of others, discordant and captive creatures, creatures that keep to liquid
// among swimmers in deep water, fliers over it and creatures at home in it, and the dead that are
// still in the list, some of them under a living creature.
TEST_F(MonsterMagicTest, TheWalkOfTargetsDrawsForEachSuitingBoltAtEachTargetInReach) {
    // A generator separate from the game's, with a fixed seed: the scenes come out the same on
    // every run, and building them does not depend on the game's own draws.
    std::mt19937 random(20261228);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Every row, the rows cast at enemies, and the rows for the target's good.
    std::vector<int16_t> kinds[3];
    for (int16_t row = 1; row < NUMBER_BOLT_KINDS; row++) {
        kinds[0].push_back(row);
        if (boltCatalog[row].flags & BOLT_AT_ENEMIES) {
            kinds[1].push_back(row);
        }
        if (boltCatalog[row].flags & BOLT_BENEFITS_TARGET) {
            kinds[2].push_back(row);
        }
    }
    // Draws are added up by the sort of caster, to show at the end that each sort was really put
    // to the test.
    int drawsAtEnemiesOnly = 0;
    int drawsForTeammatesOnly = 0;
    int drawsOtherwise = 0;
    for (int scene = 0; scene < 400; scene++) {
        magicFixture level;
        std::vector<creature *> placed;
        // Holds the player's cell from the start, so nobody is placed on it. insert reports false
        // for a cell already used and the loop picks again; with 17 by 12 cells and at most 12
        // creatures it soon finds a free one.
        std::set<std::pair<int, int>> taken = {{player.location.x, player.location.y}};
        const int count = pick(4, 12);
        while ((int)placed.size() < count) {
            const int16_t x = (int16_t)pick(22, 38);
            const int16_t y = (int16_t)pick(9, 20);
            if (!taken.insert({x, y}).second) {
                continue;
            }
            creature *monst = pick(0, 4) == 0 ? level.addAlly(x, y, PLAIN) : level.add(x, y, PLAIN);
            // The first creature has nobody to follow; the check for an empty list also keeps the
            // index range valid. A leader may be any earlier creature, so chains and followers of
            // others arise as well as followers of the later caster.
            if (monst->state != STATE_ALLY && !placed.empty() && pick(0, 1) == 0) {
                monst->leader = placed[(size_t)pick(0, (int)placed.size() - 1)];
                monst->bookkeepingFlags |= MARK_FOLLOWER;
            }
            if (pick(0, 6) == 0) {
                monst->state = STATE_WANDERING;
            }
            if (pick(0, 5) == 0) {
                monst->status[STATUS_DISCORDANT] = 5;
            }
            if (pick(0, 9) == 0) {
                monst->bookkeepingFlags |= MARK_CAPTIVE;
            }
            if (pick(0, 6) == 0) {
                monst->typeData.behaviorFlags |= BEHAVIOR_LIQUID_ONLY;
            }
            if (pick(0, 3) == 0) {
                // Combined at random with the liquid, levitation and swimming traits around it,
                // this gives creatures above, in and under the water.
                setTile(x, y, LAYER_LIQUID, TILE_DEEP_WATER);
            }
            if (pick(0, 5) == 0) {
                monst->status[STATUS_LEVITATING] = 5;
            }
            if (pick(0, 5) == 0) {
                monst->typeData.behaviorFlags |= BEHAVIOR_AT_HOME_IN_WATER;
            }
            if (pick(0, 9) == 0) {
                monst->bookkeepingFlags |= MARK_DIED;
                // Before the dead are swept away, another creature may step where one died.
                if (pick(0, 1) == 0) {
                    // The living creature takes over the variable, so the changes below and the
                    // place in placed go to it. The dead one stays in the monster list on the same
                    // cell.
                    monst = level.add(x, y, PLAIN);
                }
            }
            if (pick(0, 1) == 0) {
                // Hurt creatures are needed for healing to suit anyone; the lower bound keeps them
                // at one point or more.
                monst->health = (int16_t)std::max(1, monst->typeData.maxHealth / 2);
            }
            const int16_t status[] = {STATUS_HASTED, STATUS_SHIELDED, STATUS_SLOWED,
                                      STATUS_ENTRANCED};
            monst->status[status[pick(0, 3)]] = (int16_t)pick(0, 5);
            placed.push_back(monst);
        }
        creature *caster = placed[(size_t)pick(0, count - 1)];
        // With this trait the first suitable bolt would be cast without a draw, and there would be
        // nothing to count.
        caster->typeData.behaviorFlags &= ~BEHAVIOR_ALWAYS_USES_ABILITY;
        // The caster may have been picked from the dead, and a dead creature takes no turn.
        caster->bookkeepingFlags &= ~MARK_DIED;
        for (creature *monst : placed) {
            // Gives the chosen caster some followers of its own. Leaving it to the random leaders
            // above would make teammates rare and bolts for friends hardly tested.
            if (monst != caster && monst->state != STATE_ALLY && pick(0, 3) == 0) {
                monst->leader = caster;
                monst->bookkeepingFlags |= MARK_FOLLOWER;
            }
        }
        // Bolts of one kind as often as bolts of any.
        const std::vector<int16_t> &rows = kinds[(size_t)pick(0, 2)];
        const int bolts = pick(1, MONSTER_BOLT_SLOTS);
        bool atEnemiesOnly = true;
        bool forTeammatesOnly = true;
        for (int i = 0; i < MONSTER_BOLT_SLOTS; i++) {
            // Slots past the chosen count get 0, which ends the list. The same row may come up
            // twice and then costs a draw for each slot.
            const int16_t row = i < bolts ? rows[(size_t)pick(0, (int)rows.size() - 1)] : 0;
            caster->typeData.bolts[i] = row;
            // Blinking is left out of the sorting because it is not weighed at all and so says
            // nothing about whom the caster aims at.
            if (row != 0 && boltCatalog[row].effect != BOLT_EFFECT_BLINKING) {
                atEnemiesOnly = atEnemiesOnly && (boltCatalog[row].flags & BOLT_AT_ENEMIES);
                forTeammatesOnly =
                    forTeammatesOnly && (boltCatalog[row].flags & BOLT_BENEFITS_TARGET);
            }
        }
        // The plain rule: every target in the walk's order, each suiting bolt a draw.
        uint32_t expected = 0;
        const auto weigh = [&](const creature *target) {
            if (!generallyValidBoltTarget(caster, target)) {
                return;
            }
            for (int i = 0; i < MONSTER_BOLT_SLOTS && caster->typeData.bolts[i] != 0; i++) {
                const int16_t row = (int16_t)caster->typeData.bolts[i];
                // Adds 1 for a suitable bolt and 0 otherwise.
                expected += boltCatalog[row].effect != BOLT_EFFECT_BLINKING &&
                            specificallyValidBoltTarget(caster, target, row);
            }
        };
        // The player is not in the monster list and so has to be weighed separately.
        weigh(&player);
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            weigh(nextCreature(&it));
        }
        // At 30% a draw, 24 failures in a row happen for about one seed in 5200; more would make
        // the search below too long.
        if (expected > 24) {
            continue; // too many draws to find a seed on which they all fail
        }
        // All draws must fail, since a success would end the walk at that bolt and hide the
        // targets after it. The seed returned is not used, so the call below depends on the search
        // leaving the generator at the start of the seed it found.
        seedWhere([expected] {
            for (uint32_t i = 0; i < expected; i++) {
                if (rand_percent(30)) {
                    return false;
                }
            }
            return true;
        });
        bool cast = true;
        ASSERT_EQ(drawsOf([&] { cast = monstUseBolt(caster); }), expected) << "scene " << scene;
        EXPECT_FALSE(cast) << "scene " << scene;
        (atEnemiesOnly      ? drawsAtEnemiesOnly
         : forTeammatesOnly ? drawsForTeammatesOnly
                            : drawsOtherwise) += expected;
    }
    // A zero total would mean that a sort of caster had nothing to aim at in any scene, and that
    // its comparisons proved nothing.
    EXPECT_GT(drawsAtEnemiesOnly, 100) << "casters of bolts at enemies drew";
    EXPECT_GT(drawsForTeammatesOnly, 30) << "casters of bolts for friends drew";
    EXPECT_GT(drawsOtherwise, 100) << "and casters of both kinds";
}

// Negation strips what magic gives an enemy. The row is aimed at enemies only, so a friend is no
// target for it, hasted, frightened or entranced, unless discord makes it an enemy.
TEST_F(MonsterMagicTest, NegationIsAimedAtMagicInEnemiesAndAtAfflictedFriends) {
    // The arrangements come in pairs that differ in one point, such as flight over a chasm against
    // flight over the floor: losing levitation harms the first enemy and costs the second nothing.
    const struct {
        const char *name;
        bool atFriend;
        std::function<void(creature *)> arrange;
        bool valid;
    } cases[] = {
        {"a plain enemy", false, [](creature *) {}, false},
        {"a hasted enemy", false, [](creature *t) { t->status[STATUS_HASTED] = 5; }, true},
        {"a telepathic enemy", false, [](creature *t) { t->status[STATUS_TELEPATHIC] = 5; }, true},
        {"a shielded enemy", false, [](creature *t) { t->status[STATUS_SHIELDED] = 5; }, true},
        {"an enemy animated by magic", false,
         [](creature *t) { t->typeData.behaviorFlags |= BEHAVIOR_ANIMATED_BY_MAGIC; }, true},
        {"an enemy flying over a chasm", false,
         [](creature *t) {
             t->status[STATUS_LEVITATING] = 5;
             // The chasm goes under the target's own cell, which both branches below set to (14,
             // 12).
             setTile(14, 12, LAYER_LIQUID, TILE_CHASM);
         },
         true},
        {"an enemy flying over the floor", false,
         [](creature *t) { t->status[STATUS_LEVITATING] = 5; }, false},
        {"a hasted friend", true, [](creature *t) { t->status[STATUS_HASTED] = 5; }, false},
        {"a frightened friend", true, [](creature *t) { t->status[STATUS_FRIGHTENED] = 5; }, false},
        {"a frightened friend animated by magic", true,
         [](creature *t) {
             t->status[STATUS_FRIGHTENED] = 5;
             t->typeData.behaviorFlags |= BEHAVIOR_ANIMATED_BY_MAGIC;
         },
         false},
        {"an entranced friend", true, [](creature *t) { t->status[STATUS_ENTRANCED] = 5; }, false},
        {"a discordant friend", true, [](creature *t) { t->status[STATUS_DISCORDANT] = 5; }, true},
        {"a discordant friend animated by magic", true,
         [](creature *t) {
             t->status[STATUS_DISCORDANT] = 5;
             t->typeData.behaviorFlags |= BEHAVIOR_ANIMATED_BY_MAGIC;
         },
         true},
    };
    for (const auto &c : cases) {
        magicFixture level;
        creature *caster = level.add(10, 10, PLAIN);
        creature *target = nullptr;
        if (c.atFriend) {
            target = level.add(14, 12, PLAIN);
            // Leader and flag make the target a teammate, while the other branch uses an ally of
            // the player as the enemy.
            target->leader = caster;
            target->bookkeepingFlags |= MARK_FOLLOWER;
        } else {
            target = level.addAlly(14, 12, PLAIN);
        }
        c.arrange(target);
        EXPECT_EQ(specificallyValidBoltTarget(caster, target, BOLT_ROW_NEGATION), c.valid)
            << c.name;
    }
}

// An ally never negates the player, whatever ails the player.
TEST_F(MonsterMagicTest, AnAllyNeverNegatesThePlayer) {
    creature *caster = game.addAlly(10, 10, PLAIN);
    for (int16_t status : {STATUS_FRIGHTENED, STATUS_ENTRANCED, STATUS_HASTED}) {
        player.status[status] = 5;
        EXPECT_FALSE(specificallyValidBoltTarget(caster, &player, BOLT_ROW_NEGATION));
        // Cleared again, so each status is tried by itself.
        player.status[status] = 0;
    }
}

// An ally buffs a friend only while the player sees it and sees an enemy in view; any other
// caster buffs a friend that is hunting.
TEST_F(MonsterMagicTest, CombatBuffsAreForFights) {
    creature *caster = game.add(10, 10, PLAIN);
    creature *friendOf = game.add(12, 10, PLAIN);
    // Anyone but an ally of the player asks just whether the friend is hunting, so putting it to
    // sleep is enough to turn the answer.
    EXPECT_TRUE(targetEligibleForCombatBuff(caster, friendOf));
    friendOf->state = STATE_SLEEPING;
    EXPECT_FALSE(targetEligibleForCombatBuff(caster, friendOf));

    // From here the same kobold plays the enemy: once the caster is the player's ally, a hostile
    // creature in view makes it a fight, even one that is asleep.
    caster->state = STATE_ALLY;
    EXPECT_TRUE(targetEligibleForCombatBuff(caster, &player)) << "the sleeper is in view";
    hideCell(12, 10);
    EXPECT_FALSE(targetEligibleForCombatBuff(caster, &player)) << "no enemy in view";
    // Gives back one of the two visibility flags: a cell in the line of view but not visible does
    // not count.
    pmap[12][10].cellFlags |= CELL_IN_VIEW;
    EXPECT_FALSE(targetEligibleForCombatBuff(caster, &player)) << "in view but not seen";
    // Makes the enemy's cell fully visible again before the caster's is hidden, so the last
    // refusal can only be due to the caster.
    pmap[12][10].cellFlags |= CELL_VISIBLE;
    hideCell(10, 10);
    EXPECT_FALSE(targetEligibleForCombatBuff(caster, &player)) << "the caster is not seen";
}

TEST_F(MonsterMagicTest, TheFirstBoltWithAnEffect) {
    creature *monst = game.add(10, 10, PLAIN);
    // Two of the rows share the slowing effect, so the answer shows that the earlier slot wins.
    setBolts(monst, {BOLT_ROW_SLOW, BOLT_ROW_SLOW_WEAK, BOLT_ROW_BLINKING});
    EXPECT_EQ(monsterHasBoltEffect(monst, BOLT_EFFECT_SLOW), BOLT_ROW_SLOW);
    EXPECT_EQ(monsterHasBoltEffect(monst, BOLT_EFFECT_BLINKING), BOLT_ROW_BLINKING);
    // The result is a row of boltCatalog, not a slot number, and 0 stands for no such bolt.
    EXPECT_EQ(monsterHasBoltEffect(monst, BOLT_EFFECT_HASTE), 0);
}

// The caster's message comes before the bolt flies, when the player sees the caster.
TEST_F(MonsterMagicTest, ACastIsAnnouncedWithThePronounsOfTheCaster) {
    creature *caster = game.add(10, 10, PLAIN);
    creature *target = game.addAlly(14, 10, PLAIN);
    monsterCastSpell(caster, target, BOLT_ROW_SLOW);
    postCombatText();
    EXPECT_EQ(lastMessage(), "the kobold casts a slowing spell");
    clearMessageArchive();
    // Hides the caster alone; the target stays in view, so the silence depends on who casts and
    // not on who is hit.
    hideCell(10, 10);
    monsterCastSpell(caster, target, BOLT_ROW_SLOW);
    postCombatText();
    EXPECT_EQ(lastMessage(), "");
}

// ---------------------------------------------------------------------------------------------
// Blinks

class MonsterBlinkTest : public MonsterMagicTest {
protected:
    void SetUp() override {
        blinker = game.add(10, 10, PLAIN);
        setBolts(blinker, {BOLT_ROW_BLINKING});
        blinker->attackTicks = 70;
        // 33 differs from 70 and from its double, so a look at the counter tells whether the turn
        // was spent.
        blinker->ticksToNextTurn = 33;
    }

    // Walking distances to the goal over the room.
    void distancesTo(position goal) {
        // Starts with the goal at 0 and all other cells unreached; the scan then fills in the
        // distances, which rise away from the goal.
        fillGrid(map, UNREACHED);
        map[goal.x][goal.y] = 0;
        ownedGrid costs(1);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT)) {
                    // Keeps distances from leading through walls; everything else costs 1 to
                    // enter.
                    costs[x][y] = COST_FORBIDDEN;
                }
            }
        }
        dijkstraScan(map, costs, true);
    }

    creature *blinker = nullptr;
    ownedGrid map;
};

TEST_F(MonsterBlinkTest, ABlinkNoBetterThanAPlainStepIsNotTaken) {
    // The goal is the next cell, so a plain step already reaches 0 and no blink can do better.
    distancesTo({11, 10});
    EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(monsterBlinkToPreferenceMap(blinker, map, false)); }), 0u);
    EXPECT_EQ(blinker->ticksToNextTurn, 33) << "no time is spent";
    postCombatText();
    EXPECT_EQ(lastMessage(), "");
}

TEST_F(MonsterBlinkTest, ABlinkThatBeatsAStepTakesTheAttackTime) {
    // The goal is eight cells away, so a step gets to 7 and a blink has to land below that.
    distancesTo({18, 10});
    clearMessageArchive();
    EXPECT_TRUE(monsterBlinkToPreferenceMap(blinker, map, false));
    EXPECT_EQ(blinker->ticksToNextTurn, 70);
    EXPECT_LT(map[blinker->location.x][blinker->location.y], 7) << "nearer than a step gets";
    EXPECT_EQ(monsterAtLoc(blinker->location.x, blinker->location.y), blinker);
    // The old cell must be given up as well, or two cells would claim the same creature.
    EXPECT_FALSE(pmap[10][10].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(allMessages().front(), "the kobold blinks");

    // Back to the start with the same map, so the slow caster faces the same choice and only the
    // time it takes can differ.
    setMonsterLocation(blinker, 10, 10);
    blinker->typeData.behaviorFlags |= BEHAVIOR_SLOW_CASTER;
    EXPECT_TRUE(monsterBlinkToPreferenceMap(blinker, map, false));
    // Twice the attack time of 70.
    EXPECT_EQ(blinker->ticksToNextTurn, 140);
}

TEST_F(MonsterBlinkTest, UphillTheHighestCellIsWanted) {
    distancesTo({18, 10});
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            // Turns the map over so that the goal is the peak: distance 8 becomes 92 and the goal
            // itself 100. Unreached cells become 0, or they would look like the best places of
            // all.
            map[x][y] = (int16_t)(map[x][y] == UNREACHED ? 0 : 100 - map[x][y]);
        }
    }
    EXPECT_TRUE(monsterBlinkToPreferenceMap(blinker, map, true));
}

TEST_F(MonsterBlinkTest, WithoutABlinkingBoltThereIsNoBlink) {
    // The map is the one on which a blink pays off, so the refusal can only come from the bolt
    // that is lacking.
    setBolts(blinker, {BOLT_ROW_SLOW});
    distancesTo({18, 10});
    EXPECT_FALSE(monsterBlinkToPreferenceMap(blinker, map, false));
    EXPECT_EQ(blinker->ticksToNextTurn, 33);
}

// In a corner of the map many aimed lines leave the map at once; a one-cell blink counts only
// around a corner that blocks the step.
TEST_F(MonsterBlinkTest, ABlinkFromTheMapsCornerAndOneCellBlinks) {
    setMonsterLocation(blinker, 1, 1);
    distancesTo({2, 2});
    EXPECT_FALSE(monsterBlinkToPreferenceMap(blinker, map, false)) << "a step reaches the goal";

    clearMapToGranite();
    // A pocket of three floor cells: (1, 1), (2, 1) and (2, 2). The wall at (1, 2) blocks the
    // diagonal step from the blinker to the goal.
    drawMap(1, 1, {"..", "#."});
    pmap[1][1].cellFlags |= CELL_HAS_MONSTER;
    distancesTo({2, 2});
    // Gives the blinker's cell and the one beside it the same value, so going to (2, 1) gains
    // nothing, be it by step or by blink.
    map[2][1] = 5;
    map[1][1] = 5;
    EXPECT_FALSE(monsterBlinkToPreferenceMap(blinker, map, false))
        << "a step to (2, 1) is no worse than a blink there";
}

TEST_F(MonsterBlinkTest, AnAllyBlinksDownTheAllySafetyMapOthersDownTheirFleeMap) {
    blinker->state = STATE_FLEEING;
    // Marks the map as current, so that the values written below are used and not worked out anew.
    tavrin.safetyMapUpdatedThisTurn = true;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            // Lower values are better, so safety lies to the east and there is a slope for the
            // blink to follow.
            safetyMap[x][y] = (int16_t)(100 - x);
        }
    }
    EXPECT_TRUE(monsterBlinkToSafety(blinker));

    blinker->state = STATE_ALLY;
    tavrin.allySafetyMapUpdatedThisTurn = true;
    // The other map still slopes, so reading the wrong one for an ally would give a blink here.
    fillGrid(allySafetyMap, 50);
    EXPECT_FALSE(monsterBlinkToSafety(blinker)) << "the ally map is level everywhere";
}

// On random rooms strewn with walls and creatures, opened to the map's edge now and then, a blink
// is chosen as trying every perimeter target in turn chooses it: the same answer, and the blinker
// lands where the blink toward the target so chosen lands, with the same draws, down the map and
// up it.
TEST_F(MonsterBlinkTest, TheBlinkTakenIsTheBestOfEveryPerimeterTarget) {
    // The reference below has to aim with the same reach as the monster's own blink, or the two
    // would compare different landing cells.
    const int16_t range = (int16_t)staffBlinkDistance(5 * FIXED_ONE);
    struct scene {
        creature *blinker;
        bool uphill;
    };
    // The scene of one seed, laid the same way each time.
    const auto lay = [](magicFixture &level, uint32_t seed, grid preferences) {
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // In one scene of three the top row and left column become floor, which lets blinks run
        // right up to the edge of the map.
        if (pick(0, 2) == 0) {
            for (int x = 0; x <= 41; x++) {
                setTile(x, 0, LAYER_DUNGEON, TILE_FLOOR);
            }
            for (int y = 0; y <= 21; y++) {
                setTile(0, y, LAYER_DUNGEON, TILE_FLOOR);
            }
        }
        const int walls = pick(0, 30);
        for (int x = 1; x <= 40; x++) {
            for (int y = 1; y <= 20; y++) {
                // The wall pick is made before the player's cell is ruled out, so every cell uses
                // one pick.
                if (pick(0, 99) < walls && !(x == player.location.x && y == player.location.y)) {
                    setTile(x, y, LAYER_DUNGEON, TILE_GRANITE);
                }
            }
        }
        // Tries cells at random until one is free. Creatures are placed one by one, so a later
        // search sees the flags of the earlier ones.
        const auto openCell = [&]() {
            for (;;) {
                const position cell = {(int16_t)pick(0, 40), (int16_t)pick(0, 20)};
                if (!cellHasTerrainFlag(cell.x, cell.y, TERRAIN_BLOCKS_MOVEMENT) &&
                    !(pmap[cell.x][cell.y].cellFlags & (CELL_HAS_PLAYER | CELL_HAS_MONSTER))) {
                    return cell;
                }
            }
        };
        const position at = openCell();
        // Values in braces are evaluated from left to right, so the blinker is added before the
        // direction is picked.
        scene s{level.add(at.x, at.y, PLAIN), pick(0, 1) == 1};
        setBolts(s.blinker, {BOLT_ROW_BLINKING});
        for (int others = pick(0, 12); others > 0; others--) {
            const position cell = openCell();
            level.add(cell.x, cell.y, PLAIN);
        }
        // Now and then the goal lies within a step or two of the blinker.
        const bool near = pick(0, 2) == 0;
        // The goal may fall in a wall or off the map. That does no harm, as it is only a point to
        // measure from and not an index.
        const int goalX = near ? at.x + pick(-2, 2) : pick(0, 40);
        const int goalY = near ? at.y + pick(-2, 2) : pick(0, 20);
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                // Distance along rows and columns plus a little noise, so a cell three across and
                // two down from the goal gets 5 to 8. The noise creates ties and false summits
                // that a smooth map would not have.
                preferences[x][y] =
                    (int16_t)(std::abs(x - goalX) + std::abs(y - goalY) + pick(0, 3));
            }
        }
        return s;
    };
    int blinks = 0;
    int stays = 0;
    for (uint32_t seed = 1; seed <= 300; seed++) {
        ownedGrid preferences;
        // The plain choice, and where the blink it chooses lands.
        bool found = false;
        position landing = NO_POSITION;
        uint32_t draws = 0;
        {
            // In a block of its own, so this scene is gone before the one under test is laid.
            magicFixture reference;
            const scene s = lay(reference, seed, preferences);
            const position origin = s.blinker->location;
            // Strictly better: on a tie the earlier choice stands, so the order in which targets
            // are tried matters.
            const auto better = [&](position cell, int16_t best) {
                return s.uphill ? preferences[cell.x][cell.y] > best
                                : preferences[cell.x][cell.y] < best;
            };
            // The bar starts at the blinker's own cell and is raised by the best step it would be
            // willing to take; a blink has to beat both.
            int16_t best = preferences[origin.x][origin.y];
            for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
                const position step = {(int16_t)(origin.x + nbDirs[dir][0]),
                                       (int16_t)(origin.y + nbDirs[dir][1])};
                if (coordinatesAreInMap(step.x, step.y) && better(step, best) &&
                    !monsterAvoids(s.blinker, step.x, step.y)) {
                    best = preferences[step.x][step.y];
                }
            }
            position target = NO_POSITION;
            for (int16_t n = 0; n < PERIMETER_CELLS; n++) {
                const position offset = perimeterCoords(n);
                const position toward = {(int16_t)(origin.x + offset.x),
                                         (int16_t)(origin.y + offset.y)};
                position impact = NO_POSITION;
                getImpactLoc(&impact, origin, toward, range, true, &boltCatalog[BOLT_ROW_BLINKING]);
                if (!coordinatesAreInMap(impact.x, impact.y) || !better(impact, best) ||
                    monsterAvoids(s.blinker, impact.x, impact.y)) {
                    continue;
                }
                // Target and bar change before the one-cell rule is applied. A short blink that
                // does not count therefore still shuts out later targets that are no better than
                // it.
                target = toward;
                best = preferences[impact.x][impact.y];
                // A one-cell blink only counts around a blocked corner.
                if (std::abs(impact.x - origin.x) < 2 && std::abs(impact.y - origin.y) < 2 &&
                    !cellHasTerrainFlag(impact.x, origin.y, TERRAIN_BLOCKS_MOVEMENT)) {
                    // For a landing at (11, 11) from (10, 10) the cells (11, 10) and (10, 11) are
                    // looked at, and one of them must block. A straight move to (11, 10) looks at
                    // itself and the origin, both open, so it does not count. found follows the
                    // latest improvement and can turn false again.
                    found = cellHasTerrainFlag(origin.x, impact.y, TERRAIN_BLOCKS_MOVEMENT);
                } else {
                    found = true;
                }
            }
            if (found) {
                // Both scenes are seeded just before the blink, so its draws can be compared
                // number for number.
                seedRandomGenerator(seed);
                // zap is given a pointer, so it gets a local copy and the catalog row stays out of
                // its reach.
                bolt theBolt = boltCatalog[BOLT_ROW_BLINKING];
                draws = drawsOf([&] { zap(origin, target, &theBolt, false); });
                landing = s.blinker->location;
            }
        }
        magicFixture level;
        const scene s = lay(level, seed, preferences);
        seedRandomGenerator(seed);
        // Starts as the wrong answer, so the check below cannot pass unless the call has set it.
        bool blinked = !found;
        ASSERT_EQ(drawsOf([&] {
                      blinked = monsterBlinkToPreferenceMap(s.blinker, preferences, s.uphill);
                  }),
                  draws)
            << "seed " << seed;
        ASSERT_EQ(blinked, found) << "seed " << seed;
        if (found) {
            EXPECT_EQ(s.blinker->location.x, landing.x) << "seed " << seed;
            EXPECT_EQ(s.blinker->location.y, landing.y) << "seed " << seed;
        }
        (found ? blinks : stays)++;
    }
    // Both outcomes have to be common among the 300 scenes, or the agreement would cover just one
    // side of the decision.
    EXPECT_GT(blinks, 100) << "blinks were compared";
    EXPECT_GT(stays, 20) << "and choices to stay";
}

} // namespace
