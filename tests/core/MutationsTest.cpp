// The arithmetic of mutations on a creature kind, with the worked cases of the mutation rules.
#include <gtest/gtest.h>

#include "Mutations.h"

namespace {

// Checks how applyMutation rewrites a creature kind in place. Hand-built kinds with a damage-only
// mutation pin down the rounding and floors of the damage bounds; after that, copies of catalog
// rows take whole catalog mutations and are compared with worked results. The catalog rows are
// picked by index, so reordering mutationCatalog would pair these expectations with the wrong
// mutation.
monsterKind kindWithDamage(clumpedRange damage, uint32_t abilityFlags) {
    monsterKind kind;
    kind.damage = damage;
    kind.abilityFlags = abilityFlags;
    return kind;
}

mutation damageOnlyMutation(int16_t damageFactor) {
    mutation m;
    m.damageFactor = damageFactor;
    return m;
}

// Scaled bounds truncate, then floors apply: a bound that was above 0 ends at 1 or more, and a
// poisoner's upper bound at 2 or more. For the poisoner's 1-3 at 50 percent, 0.5 becomes 0 and is
// raised to 1, while 1.5 becomes 1 and is raised to 2. A bound that began at 0 stays 0, even for a
// poisoner.
TEST(MutationTest, DamageBoundsKeepTheirFloors) {
    struct {
        const char *label;
        clumpedRange before;
        uint32_t abilityFlags;
        int16_t damageFactor;
        int16_t low;
        int16_t high;
    } const cases[] = {
        {"half of 1-1 stays 1-1", {1, 1, 1}, 0, 50, 1, 1},
        {"half of a poisoner's 1-3 is 1-2", {1, 3, 1}, ABILITY_HIT_POISONS, 50, 1, 2},
        {"half of 1-3 without poison is 1-1", {1, 3, 1}, 0, 50, 1, 1},
        {"bounds of 0 stay 0", {0, 0, 0}, ABILITY_HIT_POISONS, 200, 0, 0},
        {"a zero lower bound stays 0 under any factor", {0, 4, 1}, 0, 20, 0, 1},
        {"doubling truncates nothing", {9, 13, 2}, 0, 200, 18, 26},
        {"a fifth truncates toward zero", {10, 14, 1}, 0, 20, 2, 2},
    };
    for (const auto &c : cases) {
        // Built anew for each row, since applyMutation changes the kind it is given and a reused
        // one would carry the previous scaling along.
        monsterKind kind = kindWithDamage(c.before, c.abilityFlags);
        const mutation m = damageOnlyMutation(c.damageFactor);
        applyMutation(&kind, &m);
        EXPECT_EQ(kind.damage.low, c.low) << c.label;
        EXPECT_EQ(kind.damage.high, c.high) << c.label;
        // Clumps are compared with their starting value because the damage factor scales only the
        // two bounds.
        EXPECT_EQ(kind.damage.clumps, c.before.clumps) << c.label;
    }
}

TEST(MutationTest, ToxicTurnsAGoblinIntoAPoisonerWithTheDamageFloorOfOne) {
    monsterKind goblin = monsterCatalog[MONSTER_GOBLIN];
    applyMutation(&goblin, &mutationCatalog[6]);
    // 2-5 at 20 percent is 0-1: the poison it now injects keeps the upper bound at 2.
    EXPECT_EQ(goblin.damage.low, 1);
    EXPECT_EQ(goblin.damage.high, 2);
    EXPECT_EQ(goblin.attackTicks, 200);
    EXPECT_EQ(goblin.moveTicks, 100);
    // Comparing the whole mask, not single bits, also catches a flag that was lost or wrongly
    // added.
    EXPECT_EQ(goblin.abilityFlags, ABILITY_HITS_TWO_IN_LINE | ABILITY_AVOIDS_CORRIDORS |
                                       ABILITY_HIT_POISONS | ABILITY_HIT_WEAKENS);
}

TEST(MutationTest, JuggernautScalesEveryNumberOfAnOgre) {
    monsterKind ogre = monsterCatalog[MONSTER_OGRE];
    applyMutation(&ogre, &mutationCatalog[3]);
    EXPECT_EQ(ogre.maxHealth, 165);
    EXPECT_EQ(ogre.moveTicks, 200);
    EXPECT_EQ(ogre.attackTicks, 400);
    EXPECT_EQ(ogre.defense, 45);
    EXPECT_EQ(ogre.damage.low, 18);
    EXPECT_EQ(ogre.damage.high, 26);
    EXPECT_TRUE(ogre.abilityFlags & ABILITY_HIT_KNOCKS_BACK);
}

TEST(MutationTest, FeatureChanceAndFeatureAreReplacedOnlyWhereTheMutationGivesThem) {
    // Explosive: chance 0 and feature 38 replace the rat's puddles; health and defence halve.
    monsterKind rat = monsterCatalog[MONSTER_RAT];
    applyMutation(&rat, &mutationCatalog[0]);
    // A chance of 0 counts as given and overwrites the kind's own; only a negative chance means
    // keep.
    EXPECT_EQ(rat.featureChance, 0);
    EXPECT_EQ(rat.feature, 38);
    EXPECT_EQ(rat.maxHealth, 3);
    EXPECT_TRUE(rat.abilityFlags & ABILITY_FEATURE_ON_DEATH);

    // Agile: chance -1 and feature 0 keep the kind's own.
    monsterKind jackal = monsterCatalog[MONSTER_JACKAL];
    applyMutation(&jackal, &mutationCatalog[2]);
    EXPECT_EQ(jackal.featureChance, 1);
    EXPECT_EQ(jackal.feature, 46);
    EXPECT_EQ(jackal.moveTicks, 25);
    EXPECT_EQ(jackal.defense, 0);
    EXPECT_TRUE(jackal.behaviorFlags & BEHAVIOR_FLEES_AT_LOW_HEALTH);
}

TEST(MutationTest, CatalogTextsStayUntouched) {
    monsterKind troll = monsterCatalog[MONSTER_TROLL];
    applyMutation(&troll, &mutationCatalog[5]);
    EXPECT_STREQ(troll.name, "troll");
    EXPECT_EQ(troll.glyph, monsterCatalog[MONSTER_TROLL].glyph);
    EXPECT_EQ(troll.maxHealth, monsterCatalog[MONSTER_TROLL].maxHealth);
    EXPECT_TRUE(troll.abilityFlags & ABILITY_DRAINS_HEALTH);
    // Read after the copy was mutated, so a write reaching the shared row would show here.
    EXPECT_FALSE(monsterCatalog[MONSTER_TROLL].abilityFlags & ABILITY_DRAINS_HEALTH)
        << "the catalog row itself is never changed";
}

} // namespace
