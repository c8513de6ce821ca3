// The magic that bolts share with scrolls, potions and charms: negation and its blast,
// polymorph, tunnelling and crystal, discord, invisibility, beckoning, the alarm and telepathy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

// Calls negation, polymorph, tunnelling and the other shared effects directly on a small map and
// reads back what they changed. Tests place creatures or items, overwrite the few fields that
// matter, make the call, then check flags, statuses, terrain and messages. The player, tavrin, the
// map cells, the scent map and the random generator are globals that the called functions write
// to, so expected values depend on what was set just before the call. Where an outcome hangs on a
// random draw, the seed is set after the creature is added and directly before the effect.
constexpr int32_t TILE_GREEN_CRYSTAL = 147;

// A text shorter than the prefix compares as unequal instead of throwing, because compare cuts the
// length to what is there. An empty prefix matches everything.
bool startsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Every message shown so far, pending combat text included.
std::vector<std::string> shownMessages() {
    // The flush has to come before the read: text still waiting would be missing from the list,
    // and a check that nothing was said could pass wrongly.
    displayCombatText();
    return allMessages();
}

// A lit room of eleven by three floor cells from (11, 11) to (21, 13), the player at (11, 12).
class BoltEffectsTest : public ::testing::Test {
protected:
    // Runs before each test body, as every test gets a new fixture object. The distances quoted in
    // the tests follow from this room: a monster at (15, 12) stands 4 cells from the player.
    BoltEffectsTest() { level.litRoom(11); }

    playFixture level;
};

// ---------------------------------------------------------------------------------------------
// Negation

struct magicalDeath {
    bool levitating;
    bool inanimate;
    const char *text;
};

// The base already derives from ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class NegationDeathTest : public BoltEffectsTest,
                          public ::testing::WithParamInterface<magicalDeath> {};

TEST_P(NegationDeathTest, ACreatureAnimatedByMagicEnds) {
    const magicalDeath &death = GetParam();
    creature *monst = level.addMonster(15, 12);
    // The flag goes into this creature's own kind data and makes negation kill it instead of
    // stripping it.
    monst->typeData.behaviorFlags |= BEHAVIOR_ANIMATED_BY_MAGIC;
    if (death.inanimate) {
        monst->typeData.behaviorFlags |= BEHAVIOR_INANIMATE;
    }
    monst->status[STATUS_LEVITATING] = death.levitating ? 1000 : 0;

    EXPECT_TRUE(negate(monst));

    // Death shows as a mark, so the creature can still be read through its pointer after the call.
    EXPECT_TRUE(monst->bookkeepingFlags & MARK_DYING);
    EXPECT_TRUE(messageShown(death.text));
}

// Each row reaches a different message: levitating, inanimate, or neither. No row sets both, so
// the precedence between the two is not covered.
INSTANTIATE_TEST_SUITE_P(
    Deaths, NegationDeathTest,
    ::testing::Values(magicalDeath{true, false, "the goblin dissipates into thin air"},
                      magicalDeath{false, true, "the goblin shatters into tiny pieces"},
                      magicalDeath{false, false, "the goblin falls to the ground, lifeless"}));

TEST_F(BoltEffectsTest, AnInvulnerableCreatureWithOnlyAttackShapesKeepsEverything) {
    creature *monst = level.addMonster(15, 12);
    monst->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
    // Assigned rather than or-ed in, so that the goblin has exactly these two abilities and
    // neither is one that negation removes.
    monst->typeData.abilityFlags = ABILITY_HITS_ALL_ADJACENT | ABILITY_WHIP;
    monst->status[STATUS_HASTED] = 10;
    // A copy by value, taken before the call, so later changes to the creature do not reach it.
    const monsterKind before = monst->typeData;

    EXPECT_FALSE(negate(monst));

    EXPECT_EQ(monst->typeData.abilityFlags, before.abilityFlags);
    EXPECT_EQ(monst->typeData.behaviorFlags, before.behaviorFlags);
    EXPECT_EQ(monst->status[STATUS_HASTED], 10);
    EXPECT_FALSE(monst->negated);
    EXPECT_TRUE(shownMessages().empty());
}

TEST_F(BoltEffectsTest, AnInvulnerableCreatureLosesOnlyItsAbilities) {
    creature *monst = level.addMonster(15, 12);
    monst->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;
    // One ability that negation takes and one that it leaves: the exact comparison below fails if
    // the steal stays or if the whip goes too.
    monst->typeData.abilityFlags = ABILITY_HIT_STEALS | ABILITY_WHIP;
    monst->status[STATUS_HASTED] = 10;

    EXPECT_TRUE(negate(monst));

    EXPECT_EQ(monst->typeData.abilityFlags, (uint32_t)ABILITY_WHIP);
    // Haste survives here, whereas the player loses it in the next test: for an invulnerable
    // creature negation stops at the abilities.
    EXPECT_EQ(monst->status[STATUS_HASTED], 10);
    const std::vector<std::string> messages = shownMessages();
    // Asserted rather than expected, because indexing an empty list on the next line would be
    // undefined.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(startsWith(messages[0], "the goblin is stripped of ")) << messages[0];
}

TEST_F(BoltEffectsTest, NegatingThePlayerEndsDarknessNowAndTheRestNextTurn) {
    player.status[STATUS_DARKENED] = player.statusMax[STATUS_DARKENED] = 20;
    player.status[STATUS_TELEPATHIC] = 50;
    player.status[STATUS_LEVITATING] = 30;
    player.status[STATUS_HASTED] = 10;

    EXPECT_TRUE(negate(&player));

    EXPECT_EQ(player.status[STATUS_DARKENED], 0);
    // Telepathy and levitation fall from 50 and 30 to 1, not to 0, which leaves them a last turn
    // to run out. Darkness and haste reach 0 within the call.
    EXPECT_EQ(player.status[STATUS_TELEPATHIC], 1);
    EXPECT_EQ(player.status[STATUS_LEVITATING], 1);
    EXPECT_EQ(player.status[STATUS_HASTED], 0);
    EXPECT_TRUE(shownMessages().empty()) << "the player is never told of stripped traits";
}

TEST_F(BoltEffectsTest, NegationStripsAMonstersMagicAndSpells) {
    creature *mystic = level.addMonster(15, 12, MONSTER_GOBLIN_MYSTIC);
    // Without a spell in the first slot to begin with, the check for an empty slot after negation
    // would prove nothing.
    ASSERT_NE(mystic->typeData.bolts[0], 0);
    mystic->typeData.behaviorFlags |= BEHAVIOR_FLIES | BEHAVIOR_REFLECTS_SPELLS;
    mystic->status[STATUS_SHIELDED] = 40;
    mystic->bookkeepingFlags |= MARK_SEIZING;

    EXPECT_TRUE(negate(mystic));

    EXPECT_EQ(mystic->typeData.bolts[0], 0) << "no spell resists negation";
    EXPECT_FALSE(mystic->typeData.behaviorFlags & (BEHAVIOR_FLIES | BEHAVIOR_REFLECTS_SPELLS));
    EXPECT_EQ(mystic->status[STATUS_SHIELDED], 0);
    EXPECT_FALSE(mystic->bookkeepingFlags & MARK_SEIZING);
    EXPECT_TRUE(mystic->negated);
    const std::vector<std::string> messages = shownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(startsWith(messages[0], "the goblin mystic is stripped of ")) << messages[0];
    EXPECT_EQ(messages[0].find('$'), std::string::npos) << "the pronoun is resolved";
}

TEST_F(BoltEffectsTest, NegatingAPlainCreatureChangesNothing) {
    creature *rat = level.addMonster(15, 12, MONSTER_RAT);
    // The rat's own speeds are set equal to those of its kind, so it starts with no altered speed
    // that negation could count as something to undo.
    rat->moveTicks = rat->typeData.moveTicks;
    rat->attackTicks = rat->typeData.attackTicks;

    EXPECT_FALSE(negate(rat));
    EXPECT_TRUE(shownMessages().empty());
}

TEST_F(BoltEffectsTest, TheNegationBlastStripsWhatIsInViewWithinItsRadius) {
    itemFixture items;
    // Distances from the player at (11, 12) decide the outcome with radius 5: the wand is 2 away,
    // the ring 3 and the first mystic 4, while the second ring and second mystic are 10 away and
    // keep their magic.
    item *wand = items.floor(WAND, WAND_SLOWNESS, 13, 12);
    wand->charges = 4;
    item *ring = items.floor(RING, RING_CLAIRVOYANCE, 14, 12);
    ring->enchantment = 3;
    item *farRing = items.floor(RING, RING_CLAIRVOYANCE, 21, 12);
    farRing->enchantment = 3;
    creature *mystic = level.addMonster(15, 12, MONSTER_GOBLIN_MYSTIC);
    creature *farConjurer = level.addMonster(21, 13, MONSTER_GOBLIN_MYSTIC);
    player.status[STATUS_HASTED] = 10;

    negationBlast("the charm", 5);

    EXPECT_EQ(wand->charges, 0);
    // The blast also reveals what it did: the wand's capacity becomes known and the ring is
    // identified.
    EXPECT_TRUE(wand->flags & ITEM_MAX_CHARGES_KNOWN);
    EXPECT_EQ(ring->enchantment, 0);
    EXPECT_TRUE(ring->flags & ITEM_IDENTIFIED);
    EXPECT_EQ(farRing->enchantment, 3);
    EXPECT_EQ(mystic->typeData.bolts[0], 0);
    EXPECT_NE(farConjurer->typeData.bolts[0], 0);
    EXPECT_EQ(player.status[STATUS_HASTED], 0);
    // The blast announces itself before any message about a stripped monster, hence the look at
    // the front of the list.
    EXPECT_EQ(shownMessages().front(), "the charm emits a numbing torrent of anti-magic!");
}

TEST_F(BoltEffectsTest, TheDiscordBlastTurnsTheMonstersInView) {
    creature *near = level.addMonster(14, 12);
    creature *far = level.addMonster(21, 12);
    // At 2 cells this one is closer than the goblin that is affected at 3, so its exemption cannot
    // come from distance. The far goblin is 10 away, outside the radius of 5.
    creature *invulnerable = level.addMonster(13, 12);
    invulnerable->typeData.behaviorFlags |= BEHAVIOR_INVULNERABLE;

    discordBlast("the charm", 5);

    EXPECT_EQ(near->status[STATUS_DISCORDANT], 30);
    EXPECT_EQ(near->statusMax[STATUS_DISCORDANT], 30);
    EXPECT_EQ(far->status[STATUS_DISCORDANT], 0);
    EXPECT_EQ(invulnerable->status[STATUS_DISCORDANT], 0);
    EXPECT_EQ(shownMessages().front(), "the charm emits a wave of unsettling purple radiation!");
}

// ---------------------------------------------------------------------------------------------
// Polymorph

TEST_F(BoltEffectsTest, APolymorphedCreatureKeepsItsWounds) {
    creature *monst = level.addMonster(15, 12);
    monst->typeData.id = MONSTER_GOBLIN;
    // Gives a loss of 5 that is easy to follow: the new health is the new maximum less that loss,
    // 120 - 5 = 115. Keeping the proportion instead would give 60.
    monst->typeData.maxHealth = 10;
    monst->health = 5;
    monst->status[STATUS_HASTED] = 10;
    monst->negated = true;
    // The seed is tied to the order of random draws and to the monster catalog; if either changes,
    // another seed with a suitable result has to be found.
    seedRandomGenerator(17); // a seed whose first draw picks a kind of 120 hit points

    EXPECT_TRUE(polymorph(monst));

    ASSERT_EQ(monst->typeData.maxHealth, 120);
    EXPECT_EQ(monst->health, 115) << "5 lost of 10 stay lost";
    EXPECT_NE(monst->typeData.id, MONSTER_GOBLIN);
    EXPECT_EQ(monst->status[STATUS_HASTED], 0);
    EXPECT_EQ(monst->status[STATUS_NUTRITION], 1000);
    EXPECT_FALSE(monst->negated);
    // The new shape cannot act at once: it must wait at least 101 ticks.
    EXPECT_GE(monst->ticksToNextTurn, 101);
    // A creature holds this value at 1000 times the catalog's, so copying the catalog entry alone
    // is not enough; 20 there would be 20000 here.
    EXPECT_EQ(monst->typeData.regenTurns, monsterCatalog[monst->typeData.id].regenTurns * 1000);
}

TEST_F(BoltEffectsTest, PolymorphSparesThePlayerAndTheInanimate) {
    creature *totem = level.addMonster(15, 12);
    totem->typeData.behaviorFlags |= BEHAVIOR_INANIMATE;
    // An unchanged count shows that both refusals happen before any random draw, so a refused
    // polymorph does not shift later results of the same seed.
    const uint32_t before = randomNumbersGenerated;

    EXPECT_FALSE(polymorph(&player));
    EXPECT_FALSE(polymorph(totem));

    EXPECT_EQ(randomNumbersGenerated, before);
    EXPECT_EQ(totem->typeData.id, monsterCatalog[MONSTER_GOBLIN].id);
}

TEST_F(BoltEffectsTest, PolymorphNeverChoosesAKindRuledOut) {
    for (uint64_t seed = 1; seed <= 40; seed++) {
        creature *monst = level.addMonster(15, 12);
        // Seeded after the monster is added, so that any draws made while creating it cannot shift
        // the choice of kind.
        seedRandomGenerator(seed);
        ASSERT_TRUE(polymorph(monst));
        const uint32_t behavior = monsterCatalog[monst->typeData.id].behaviorFlags;
        EXPECT_FALSE(behavior & (BEHAVIOR_INANIMATE | BEHAVIOR_NOT_POLYMORPH_TARGET)) << seed;
        EXPECT_NE(monst->typeData.id, monsterCatalog[MONSTER_GOBLIN].id) << seed;
        EXPECT_GE(monst->typeData.id, 1);
        EXPECT_LE(monst->typeData.id, 67);
    }
}

// ---------------------------------------------------------------------------------------------
// Tunnelling and crystal

// A wall at (20, 12) between an open cell beside it and one diagonal to it past two corners.
class TunnelCornerTest : public ::testing::Test {
protected:
    TunnelCornerTest() {
        // The top left character is (18, 10). The wall to dig is (20, 12), with open floor at (19,
        // 12) beside it and at (21, 11) diagonally; the two corners between are (20, 11) and (21,
        // 12).
        level.draw(18, 10,
                   {
                       "####",
                       "..#.",
                       "..##",
                       "####",
                   });
    }
    playFixture level;
};

TEST_F(TunnelCornerTest, TunnellingBesideADiagonalGapOpensOneCorner) {
    ASSERT_TRUE(cellHasTerrainFlag(20, 11, TERRAIN_BLOCKS_DIAGONALS));

    // Digging this cell alone would leave a diagonal step to (21, 11) squeezed between two walls,
    // so the call must open a corner as well.
    EXPECT_TRUE(tunnelize(20, 12));

    EXPECT_FALSE(cellHasTerrainFlag(20, 12, TERRAIN_BLOCKS_MOVEMENT));
    const bool upperOpen = !cellHasTerrainFlag(20, 11, TERRAIN_BLOCKS_MOVEMENT);
    const bool rightOpen = !cellHasTerrainFlag(21, 12, TERRAIN_BLOCKS_MOVEMENT);
    // Either corner is accepted, but not both and not neither.
    EXPECT_NE(upperOpen, rightOpen) << "exactly one corner opens";
    EXPECT_FALSE(impermissibleKinkBetween(20, 12, 21, 11));
}

TEST_F(TunnelCornerTest, AnIndestructibleCornerLeavesTheOther) {
    // With (20, 11) ruled out, the corner that opens is no longer in doubt: it must be (21, 12).
    pmap[20][11].cellFlags |= CELL_INDESTRUCTIBLE;

    EXPECT_TRUE(tunnelize(20, 12));

    EXPECT_TRUE(cellHasTerrainFlag(20, 11, TERRAIN_BLOCKS_MOVEMENT));
    EXPECT_FALSE(cellHasTerrainFlag(21, 12, TERRAIN_BLOCKS_MOVEMENT));
}

TEST_F(BoltEffectsTest, TunnellingTheBorderMakesCrystalAndTheIndestructibleStays) {
    // The call reports success although the border cell remains impassable; what changes is that
    // it can be seen through, and the map stays closed.
    EXPECT_TRUE(tunnelize(0, 12));
    EXPECT_EQ(pmap[0][12].terrainLayers[LAYER_DUNGEON], TILE_CRYSTAL_WALL);
    EXPECT_TRUE(cellHasTerrainFlag(0, 12, TERRAIN_BLOCKS_MOVEMENT)) << "still solid";
    EXPECT_FALSE(cellHasTerrainFlag(0, 12, TERRAIN_BLOCKS_VISION)) << "but see-through";

    pmap[30][20].cellFlags |= CELL_INDESTRUCTIBLE;
    EXPECT_FALSE(tunnelize(30, 20));
    EXPECT_EQ(pmap[30][20].terrainLayers[LAYER_DUNGEON], TILE_GRANITE);
    EXPECT_FALSE(tunnelize(15, 12)) << "open floor has nothing to open";
}

TEST(CrystalTest, WallsTurnToCrystalAndTheBorderToCrystalFormation) {
    playFixture level;
    // The box sits in the map's own corner, so its column 0 and row 0 are the border, while its
    // walls at column 3 and row 3 are interior ones.
    level.draw(0, 0, {"WWWW", "W..W", "W..W", "WWWW"});
    level.placePlayer(1, 1);
    settleVision();
    pmap[3][1].cellFlags |= CELL_INDESTRUCTIBLE;

    crystalize(2);

    EXPECT_EQ(pmap[0][1].terrainLayers[LAYER_DUNGEON], TILE_CRYSTAL_WALL);
    EXPECT_EQ(pmap[1][0].terrainLayers[LAYER_DUNGEON], TILE_CRYSTAL_WALL);
    // Two cells straight below the player is still within radius 2, and an interior wall becomes a
    // different tile from the border's.
    EXPECT_EQ(pmap[1][3].terrainLayers[LAYER_DUNGEON], TILE_GREEN_CRYSTAL);
    EXPECT_EQ(pmap[3][1].terrainLayers[LAYER_DUNGEON], TILE_WALL) << "indestructible";
    // The offsets are 2 and 1, and 4 + 1 = 5 exceeds 2 squared, so the radius is round and not a
    // square of cells.
    EXPECT_EQ(pmap[3][2].terrainLayers[LAYER_DUNGEON], TILE_WALL) << "beyond the radius";
    EXPECT_EQ(pmap[2][2].terrainLayers[LAYER_DUNGEON], TILE_FLOOR);
}

// ---------------------------------------------------------------------------------------------
// Invisibility, beckoning, the alarm and telepathy

TEST_F(BoltEffectsTest, InvisibilityIsEvidentOnAnAllyButNotOnAStranger) {
    creature *stranger = level.addMonster(15, 12);
    creature *ally = level.addMonster(16, 12);
    ally->state = STATE_ALLY;
    creature *invisible = level.addMonster(17, 12);
    invisible->typeData.behaviorFlags |= BEHAVIOR_INVISIBLE;

    // The result tells whether the change is evident, not whether it happened: the stranger
    // returns false yet has the full 150 turns below. The creature that is invisible by nature
    // returns false and gains no status, and null is accepted.
    EXPECT_FALSE(imbueInvisibility(stranger, 150));
    EXPECT_TRUE(imbueInvisibility(ally, 150));
    EXPECT_FALSE(imbueInvisibility(invisible, 150));
    EXPECT_FALSE(imbueInvisibility(nullptr, 150));

    EXPECT_EQ(stranger->status[STATUS_INVISIBLE], 150);
    EXPECT_EQ(ally->statusMax[STATUS_INVISIBLE], 150);
    EXPECT_EQ(invisible->status[STATUS_INVISIBLE], 0);
}

TEST_F(BoltEffectsTest, BeckoningPullsACreatureUpToTheOneWhoCalls) {
    creature *goblin = level.addMonster(19, 12);
    // Starts at 0 so that the wait checked at the end comes from the beckoning itself.
    goblin->ticksToNextTurn = 0;

    beckonMonster(goblin, player.location.x, player.location.y);

    EXPECT_TRUE(goblin->location == (position{12, 12})) << "it stops before the player";
    // The occupancy flags of the old and new cells must move together with the creature's
    // location, or the map would disagree with the creature about where it stands.
    EXPECT_TRUE(pmap[12][12].cellFlags & CELL_HAS_MONSTER);
    EXPECT_FALSE(pmap[19][12].cellFlags & CELL_HAS_MONSTER);
    // One tick more than the player's attack takes, so the player can strike before the goblin
    // acts.
    EXPECT_EQ(goblin->ticksToNextTurn, player.attackTicks + 1);
}

TEST_F(BoltEffectsTest, AnAlarmOutOfSightShrieksAndOneInViewOnlyFlashes) {
    creature *sleeper = level.addMonster(18, 13);
    sleeper->state = STATE_SLEEPING;
    // A creature that keeps its distance would not close in on the alarm, so the call is expected
    // to drop this flag as well as wake the sleeper.
    sleeper->typeData.behaviorFlags |= BEHAVIOR_KEEPS_DISTANCE;
    const std::string shriek =
        "You hear a piercing shriek; something must have triggered a nearby alarm.";

    aggravateMonsters(20, 15, 12, &gray);
    EXPECT_FALSE(messageShown(shriek)) << "an alarm in view";
    EXPECT_EQ(sleeper->state, STATE_HUNTING);
    EXPECT_FALSE(sleeper->typeData.behaviorFlags & BEHAVIOR_KEEPS_DISTANCE);
    EXPECT_TRUE(tavrin.waypointLocations[0] == (position{15, 12}));
    EXPECT_EQ(scentMap[15][12], tavrin.scentTurnNumber) << "the scent leads to the alarm";

    // Makes a floor cell of the lit room count as unseen without moving the player. The second
    // alarm there must be heard, and the call must mark its cell as discovered.
    pmap[20][11].cellFlags &= ~CELL_SEEN_MASK;
    aggravateMonsters(20, 20, 11, &gray);
    EXPECT_TRUE(messageShown(shriek));
    EXPECT_TRUE(pmap[20][11].cellFlags & CELL_DISCOVERED);
}

TEST_F(BoltEffectsTest, AnAlarmUnderThePlayerMakesThePlayerNoisy) {
    // The alarm's range is reused as the length of the noise: 14 goes in, and both the status and
    // its maximum become 14.
    aggravateMonsters(14, player.location.x, player.location.y, &gray);
    EXPECT_EQ(player.status[STATUS_NOISY], 14);
    EXPECT_EQ(player.statusMax[STATUS_NOISY], 14);
}

TEST_F(BoltEffectsTest, TelepathySaysWhetherTheDepthHoldsOtherMinds) {
    makePlayerTelepathic(300);
    EXPECT_EQ(player.status[STATUS_TELEPATHIC], 300);
    EXPECT_EQ(lastMessage(),
              "you can somehow tell that you are alone on this depth at the moment.");

    // Added between two identical calls, so the different message can only come from the monster;
    // the answer is worked out anew on each call.
    level.addMonster(15, 12);
    makePlayerTelepathic(300);
    EXPECT_EQ(lastMessage(), "you can somehow feel the presence of other creatures' minds!");
}

} // namespace
