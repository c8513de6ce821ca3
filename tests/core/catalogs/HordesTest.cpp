// The horde catalog against its given rows, and the invariants that spawning, summoning and
// machines rely on: every depth stocked, every machine served.
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "Varnok.h"

namespace {

// Checks the horde catalog in three ways: column by column against tables written out here, row by
// row for legal values, and against the monster and tile catalogs for hordes that fit their
// creatures and places. The depth tests go through qualifies and leadersAt, which work out from
// flags, depth range and frequency who could appear, so no random draw is involved and a result is
// the same on each run. The tests only read the shared catalogs and pass nothing to one another,
// so they can run in any order. Rows are known by their position, so a row inserted in the middle
// shifts the numbers used in several tests.
constexpr int blueprintRowCount = 72; // rows of blueprintCatalog

// One kind of follower with the range its number is drawn from. The table fills it by position, so
// the order of the two fields must stay as the braces in givenHordes have it.
struct givenMember {
    int kind;
    clumpedRange count;
};

// The expected leader and followers of one row. There is no separate count: the length of members
// is compared with the catalog's memberKindCount, so an empty list states that the leader comes
// alone.
struct givenHorde {
    int leader;
    std::vector<givenMember> members;
};

// Every row by number: its leader and its members with their counts.
// clang-format off
const givenHorde givenHordes[NUMBER_HORDES] = {
    {MONSTER_RAT, {}},
    {MONSTER_KOBOLD, {}},
    {MONSTER_JACKAL, {}},
    {MONSTER_JACKAL, {{MONSTER_JACKAL, {1, 3, 1}}}},
    {MONSTER_EEL, {}},
    {MONSTER_MONKEY, {}},
    {MONSTER_BLOAT, {}},
    {MONSTER_PIT_BLOAT, {}},
    {MONSTER_BLOAT, {{MONSTER_BLOAT, {0, 2, 1}}}},
    {MONSTER_PIT_BLOAT, {{MONSTER_PIT_BLOAT, {0, 2, 1}}}},
    {MONSTER_EXPLOSIVE_BLOAT, {}},
    {MONSTER_GOBLIN, {}},
    {MONSTER_GOBLIN_CONJURER, {}},
    {MONSTER_TOAD, {}},
    {MONSTER_PINK_JELLY, {}},
    {MONSTER_GOBLIN_TOTEM, {{MONSTER_GOBLIN, {2, 4, 1}}}},
    {MONSTER_ARROW_TURRET, {}},
    {MONSTER_MONKEY, {{MONSTER_MONKEY, {2, 4, 1}}}},
    {MONSTER_VAMPIRE_BAT, {}},
    {MONSTER_VAMPIRE_BAT, {{MONSTER_VAMPIRE_BAT, {1, 2, 1}}}},
    {MONSTER_ACID_MOUND, {}},
    {MONSTER_GOBLIN, {{MONSTER_GOBLIN, {2, 3, 1}}, {MONSTER_GOBLIN_MYSTIC, {1, 2, 1}}, {MONSTER_JACKAL, {1, 2, 1}}}},
    {MONSTER_GOBLIN_CONJURER, {{MONSTER_GOBLIN_CONJURER, {0, 1, 1}}, {MONSTER_GOBLIN_MYSTIC, {1, 1, 1}}}},
    {MONSTER_CENTIPEDE, {}},
    {MONSTER_BOG_MONSTER, {}},
    {MONSTER_OGRE, {}},
    {MONSTER_EEL, {{MONSTER_EEL, {2, 4, 1}}}},
    {MONSTER_ACID_MOUND, {{MONSTER_ACID_MOUND, {2, 4, 1}}}},
    {MONSTER_SPIDER, {}},
    {MONSTER_DAR_BLADEMASTER, {{MONSTER_DAR_BLADEMASTER, {0, 1, 1}}}},
    {MONSTER_WISP, {}},
    {MONSTER_WRAITH, {}},
    {MONSTER_GOBLIN_TOTEM, {{MONSTER_GOBLIN_TOTEM, {1, 2, 1}}, {MONSTER_GOBLIN_CONJURER, {1, 2, 1}}, {MONSTER_GOBLIN_MYSTIC, {1, 2, 1}}, {MONSTER_GOBLIN, {3, 5, 1}}}},
    {MONSTER_SPARK_TURRET, {}},
    {MONSTER_ZOMBIE, {}},
    {MONSTER_TROLL, {}},
    {MONSTER_OGRE_TOTEM, {{MONSTER_OGRE, {2, 4, 1}}}},
    {MONSTER_BOG_MONSTER, {{MONSTER_BOG_MONSTER, {2, 4, 1}}}},
    {MONSTER_NAGA, {}},
    {MONSTER_SALAMANDER, {}},
    {MONSTER_OGRE_SHAMAN, {{MONSTER_OGRE, {1, 3, 1}}}},
    {MONSTER_CENTAUR, {{MONSTER_CENTAUR, {1, 1, 1}}}},
    {MONSTER_ACIDIC_JELLY, {}},
    {MONSTER_DART_TURRET, {}},
    {MONSTER_PIXIE, {}},
    {MONSTER_FLAME_TURRET, {}},
    {MONSTER_DAR_BLADEMASTER, {{MONSTER_DAR_BLADEMASTER, {0, 1, 1}}, {MONSTER_DAR_PRIESTESS, {0, 1, 1}}}},
    {MONSTER_PINK_JELLY, {{MONSTER_PINK_JELLY, {0, 1, 1}}, {MONSTER_DAR_PRIESTESS, {1, 2, 1}}}},
    {MONSTER_KRAKEN, {}},
    {MONSTER_PHANTOM, {}},
    {MONSTER_WRAITH, {{MONSTER_WRAITH, {1, 4, 1}}}},
    {MONSTER_IMP, {}},
    {MONSTER_DAR_BLADEMASTER, {{MONSTER_DAR_BLADEMASTER, {1, 2, 1}}, {MONSTER_DAR_PRIESTESS, {1, 1, 1}}, {MONSTER_DAR_BATTLEMAGE, {1, 1, 1}}}},
    {MONSTER_FURY, {{MONSTER_FURY, {2, 4, 1}}}},
    {MONSTER_REVENANT, {}},
    {MONSTER_GOLEM, {}},
    {MONSTER_TENTACLE_HORROR, {}},
    {MONSTER_PHYLACTERY, {}},
    {MONSTER_DRAGON, {}},
    {MONSTER_DRAGON, {{MONSTER_DRAGON, {1, 1, 1}}}},
    {MONSTER_GOLEM, {{MONSTER_GOLEM, {1, 2, 1}}, {MONSTER_DAR_PRIESTESS, {0, 1, 1}}, {MONSTER_DAR_BATTLEMAGE, {0, 1, 1}}}},
    {MONSTER_GOLEM, {{MONSTER_GOLEM, {5, 10, 2}}}},
    {MONSTER_KRAKEN, {{MONSTER_KRAKEN, {5, 10, 2}}}},
    {MONSTER_TENTACLE_HORROR, {{MONSTER_TENTACLE_HORROR, {1, 3, 1}}, {MONSTER_REVENANT, {2, 4, 1}}}},
    {MONSTER_DRAGON, {{MONSTER_DRAGON, {3, 5, 1}}}},
    {MONSTER_GOBLIN_CONJURER, {{MONSTER_SPECTRAL_BLADE, {3, 5, 1}}}},
    {MONSTER_OGRE_SHAMAN, {{MONSTER_OGRE, {1, 1, 1}}}},
    {MONSTER_VAMPIRE, {{MONSTER_VAMPIRE_BAT, {3, 3, 1}}}},
    {MONSTER_LICH, {{MONSTER_PHANTOM, {2, 3, 1}}}},
    {MONSTER_LICH, {{MONSTER_FURY, {2, 3, 1}}}},
    {MONSTER_PHYLACTERY, {{MONSTER_LICH, {1, 1, 1}}}},
    {MONSTER_GOBLIN_WARLORD, {{MONSTER_GOBLIN_CONJURER, {1, 1, 1}}, {MONSTER_GOBLIN, {3, 4, 1}}}},
    {MONSTER_PHOENIX_EGG, {{MONSTER_PHOENIX, {1, 1, 1}}}},
    {MONSTER_ELDRITCH_TOTEM, {{MONSTER_SPECTRAL_BLADE, {4, 7, 1}}}},
    {MONSTER_ELDRITCH_TOTEM, {{MONSTER_FURY, {2, 3, 1}}}},
    {MONSTER_MONKEY, {{MONSTER_KOBOLD, {1, 2, 1}}}},
    {MONSTER_GOBLIN, {{MONSTER_GOBLIN, {1, 2, 1}}}},
    {MONSTER_OGRE, {{MONSTER_GOBLIN, {3, 5, 1}}}},
    {MONSTER_GOBLIN_MYSTIC, {{MONSTER_KOBOLD, {3, 7, 1}}}},
    {MONSTER_OGRE, {{MONSTER_OGRE, {1, 2, 1}}}},
    {MONSTER_TROLL, {{MONSTER_TROLL, {1, 2, 1}}}},
    {MONSTER_CENTAUR, {{MONSTER_TROLL, {1, 2, 1}}}},
    {MONSTER_TROLL, {{MONSTER_OGRE, {2, 3, 1}}, {MONSTER_OGRE_SHAMAN, {0, 1, 1}}}},
    {MONSTER_DAR_BLADEMASTER, {{MONSTER_TROLL, {1, 2, 1}}}},
    {MONSTER_NAGA, {{MONSTER_SALAMANDER, {1, 2, 1}}}},
    {MONSTER_SALAMANDER, {{MONSTER_NAGA, {1, 2, 1}}}},
    {MONSTER_TROLL, {{MONSTER_SALAMANDER, {1, 2, 1}}}},
    {MONSTER_IMP, {{MONSTER_FURY, {2, 4, 1}}}},
    {MONSTER_PIXIE, {{MONSTER_IMP, {1, 2, 1}}}},
    {MONSTER_DAR_BLADEMASTER, {{MONSTER_FURY, {2, 4, 1}}}},
    {MONSTER_DAR_BLADEMASTER, {{MONSTER_IMP, {2, 3, 1}}}},
    {MONSTER_DAR_PRIESTESS, {{MONSTER_FURY, {2, 4, 1}}}},
    {MONSTER_DAR_BATTLEMAGE, {{MONSTER_IMP, {2, 3, 1}}}},
    {MONSTER_TENTACLE_HORROR, {{MONSTER_DAR_BLADEMASTER, {1, 2, 1}}, {MONSTER_DAR_PRIESTESS, {1, 1, 1}}, {MONSTER_DAR_BATTLEMAGE, {1, 1, 1}}}},
    {MONSTER_GOLEM, {{MONSTER_DAR_BLADEMASTER, {1, 2, 1}}, {MONSTER_DAR_PRIESTESS, {1, 1, 1}}, {MONSTER_DAR_BATTLEMAGE, {1, 1, 1}}}},
    {MONSTER_GOBLIN_WARLORD, {{MONSTER_GOBLIN_MYSTIC, {1, 1, 1}}, {MONSTER_GOBLIN, {2, 3, 1}}}},
    {MONSTER_BLACK_JELLY, {}},
    {MONSTER_VAMPIRE, {}},
    {MONSTER_FLAMEDANCER, {}},
    {MONSTER_EEL, {}},
    {MONSTER_EEL, {{MONSTER_EEL, {2, 4, 1}}}},
    {MONSTER_KRAKEN, {}},
    {MONSTER_KRAKEN, {{MONSTER_EEL, {1, 2, 1}}}},
    {MONSTER_OGRE, {}},
    {MONSTER_NAGA, {}},
    {MONSTER_GOBLIN_MYSTIC, {}},
    {MONSTER_TROLL, {}},
    {MONSTER_DAR_BLADEMASTER, {}},
    {MONSTER_DAR_PRIESTESS, {}},
    {MONSTER_WRAITH, {}},
    {MONSTER_GOLEM, {}},
    {MONSTER_TENTACLE_HORROR, {}},
    {MONSTER_DRAGON, {}},
    {MONSTER_GOBLIN, {}},
    {MONSTER_OGRE, {}},
    {MONSTER_WRAITH, {}},
    {MONSTER_NAGA, {}},
    {MONSTER_TROLL, {}},
    {MONSTER_GOLEM, {}},
    {MONSTER_DRAGON, {}},
    {MONSTER_TENTACLE_HORROR, {}},
    {MONSTER_ARROW_TURRET, {}},
    {MONSTER_SPARK_TURRET, {}},
    {MONSTER_DART_TURRET, {}},
    {MONSTER_FLAME_TURRET, {}},
    {MONSTER_BOG_MONSTER, {}},
    {MONSTER_KRAKEN, {}},
    {MONSTER_MONKEY, {}},
    {MONSTER_GOBLIN, {}},
    {MONSTER_GOBLIN_CONJURER, {}},
    {MONSTER_GOBLIN_MYSTIC, {}},
    {MONSTER_OGRE, {}},
    {MONSTER_TROLL, {}},
    {MONSTER_NAGA, {}},
    {MONSTER_SALAMANDER, {}},
    {MONSTER_IMP, {}},
    {MONSTER_PIXIE, {}},
    {MONSTER_DAR_BLADEMASTER, {}},
    {MONSTER_DAR_PRIESTESS, {}},
    {MONSTER_DAR_BATTLEMAGE, {}},
    {MONSTER_MONKEY, {}},
    {MONSTER_GOBLIN, {}},
    {MONSTER_GOBLIN_CONJURER, {}},
    {MONSTER_GOBLIN_MYSTIC, {}},
    {MONSTER_OGRE, {}},
    {MONSTER_TROLL, {}},
    {MONSTER_NAGA, {}},
    {MONSTER_IMP, {}},
    {MONSTER_PIXIE, {}},
    {MONSTER_DAR_BLADEMASTER, {}},
    {MONSTER_DAR_PRIESTESS, {}},
    {MONSTER_DAR_BATTLEMAGE, {}},
    {MONSTER_MONKEY, {}},
    {MONSTER_IMP, {}},
    {MONSTER_MONKEY, {}},
    {MONSTER_GOBLIN, {}},
    {MONSTER_OGRE, {}},
    {MONSTER_TROLL, {}},
    {MONSTER_WRAITH, {}},
    {MONSTER_NAGA, {}},
    {MONSTER_DAR_BLADEMASTER, {}},
    {MONSTER_GOLEM, {}},
    {MONSTER_REVENANT, {}},
    {MONSTER_TENTACLE_HORROR, {}},
    {MONSTER_UNICORN, {}},
    {MONSTER_IFRIT, {}},
    {MONSTER_PHOENIX_EGG, {}},
    {MONSTER_MANGROVE_DRYAD, {}},
    {MONSTER_GOBLIN, {}},
    {MONSTER_GOBLIN_CONJURER, {}},
    {MONSTER_GOBLIN_TOTEM, {{MONSTER_GOBLIN, {2, 4, 1}}}},
    {MONSTER_GOBLIN, {{MONSTER_GOBLIN, {2, 3, 1}}, {MONSTER_GOBLIN_MYSTIC, {1, 2, 1}}, {MONSTER_JACKAL, {1, 2, 1}}}},
    {MONSTER_GOBLIN_CONJURER, {{MONSTER_GOBLIN_CONJURER, {0, 1, 1}}, {MONSTER_GOBLIN_MYSTIC, {1, 1, 1}}}},
    {MONSTER_GOBLIN_TOTEM, {{MONSTER_GOBLIN_TOTEM, {1, 2, 1}}, {MONSTER_GOBLIN_CONJURER, {1, 2, 1}}, {MONSTER_GOBLIN_MYSTIC, {1, 2, 1}}, {MONSTER_GOBLIN, {3, 5, 1}}}},
    {MONSTER_GOBLIN, {{MONSTER_GOBLIN, {1, 2, 1}}}},
    {MONSTER_PLAYER, {}},
    {MONSTER_PLAYER, {}},
};
// clang-format on

TEST(HordeCatalogTest, EveryRowHasItsLeaderAndMembers) {
    // The loop index is the only link between the two tables, so givenHordes must list its rows in
    // exactly the catalog's order. A row missing in the middle would make each later row compare
    // with its neighbour.
    for (int i = 0; i < NUMBER_HORDES; i++) {
        const hordeKind &horde = hordeCatalog[i];
        const givenHorde &g = givenHordes[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(horde.leaderKind, g.leader);
        // This has to be an ASSERT, since the loop below indexes the given members by the
        // catalog's count. With a count of 3 against two given members, it would read members[2],
        // past the end of the vector. A mismatch therefore ends the whole test, and the rows after
        // it are not compared in that run.
        ASSERT_EQ(horde.memberKindCount, (int)g.members.size());
        for (int m = 0; m < horde.memberKindCount; m++) {
            EXPECT_EQ(horde.memberKinds[m], g.members[m].kind) << "member " << m;
            EXPECT_EQ(horde.memberCounts[m].low, g.members[m].count.low) << "member " << m;
            EXPECT_EQ(horde.memberCounts[m].high, g.members[m].count.high) << "member " << m;
            EXPECT_EQ(horde.memberCounts[m].clumps, g.members[m].count.clumps) << "member " << m;
        }
    }
}

// Checks the columns that givenHordes leaves out, for a selection of rows. The other rows have
// these columns checked only for range and consistency, by the tests further down.
TEST(HordeCatalogTest, GivenRowsHaveEveryColumn) {
    struct givenRow {
        // The index into hordeCatalog, stored because the selection has gaps: after row 11 come
        // 15, 21 and 32.
        int row;
        // Filled by position: {4, 2, 17, 100, 86, 0, 0} says that row 4 appears from depth 2 to 17
        // with frequency 100 on terrain 86, belongs to no machine and has no flags.
        int minDepth, maxDepth, frequency, spawnTerrain, machine;
        uint32_t flags;
    } const given[] = {
        {0, 1, 5, 150, 0, 0, 0},
        {1, 1, 6, 150, 0, 0, 0},
        {2, 1, 3, 100, 0, 0, 0},
        {3, 3, 7, 50, 0, 0, 0},
        {4, 2, 17, 100, 86, 0, 0},
        {5, 2, 9, 50, 0, 0, 0},
        {6, 2, 13, 30, 0, 0, 0},
        {7, 2, 13, 10, 0, 0, 0},
        {8, 14, 26, 30, 0, 0, 0},
        {9, 14, 26, 10, 0, 0, 0},
        {10, 10, 26, 10, 0, 0, 0},
        {11, 3, 10, 100, 0, 0, 0},
        {15, 5, 13, 100, 0, 62, HORDE_NO_PERIODIC},
        {21, 6, 12, 40, 0, 0, 0},
        {32, 10, 17, 80, 0, 62, HORDE_NO_PERIODIC},
        {170, 5, 13, 100, 0, 62, HORDE_MACHINE_GOBLINS},
        {173, 10, 17, 80, 0, 62, HORDE_MACHINE_GOBLINS},
        {175, 0, 0, 0, 0, 0, 0},
        {176, 0, 0, 0, 0, 0, 0},
    };
    for (const givenRow &g : given) {
        const hordeKind &horde = hordeCatalog[g.row];
        SCOPED_TRACE("row " + std::to_string(g.row));
        EXPECT_EQ(horde.minDepth, g.minDepth);
        EXPECT_EQ(horde.maxDepth, g.maxDepth);
        EXPECT_EQ(horde.frequency, g.frequency);
        EXPECT_EQ(horde.spawnTerrain, g.spawnTerrain);
        EXPECT_EQ(horde.machine, g.machine);
        // The whole flag word is compared, so an extra flag fails just as a missing one does. Rows
        // 15 and 170 show why this matters: they agree in the other columns given here and differ
        // only in HORDE_NO_PERIODIC against HORDE_MACHINE_GOBLINS.
        EXPECT_EQ(horde.hordeFlags, g.flags);
    }
}

TEST(HordeCatalogTest, MachinePlacementMaskHoldsEveryMachineBit) {
    // Equality works in both directions. A machine flag left out of the mask would let its hordes
    // into the stocking sets below, which forbid machine hordes through this mask alone, while a
    // foreign bit in it would shut out ordinary hordes. A new machine flag must be added both to
    // the mask and to this list.
    EXPECT_EQ(HORDE_MACHINE_MASK,
              HORDE_MACHINE_LAIR | HORDE_MACHINE_WATER | HORDE_MACHINE_CAPTIVE |
                  HORDE_MACHINE_STATUE | HORDE_MACHINE_TURRET | HORDE_MACHINE_BOG |
                  HORDE_MACHINE_CAGED | HORDE_MACHINE_VICTIMS | HORDE_MACHINE_ALLY |
                  HORDE_MACHINE_THIEF | HORDE_MACHINE_GOBLINS | HORDE_SACRIFICE_TARGET);
}

TEST(HordeCatalogTest, RowsAreWellFormed) {
    // Looks at each row by itself, without the given tables, so it also covers the columns of rows
    // that GivenRowsHaveEveryColumn does not list.
    for (int i = 0; i < NUMBER_HORDES; i++) {
        const hordeKind &horde = hordeCatalog[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_GE(horde.memberKindCount, 0);
        EXPECT_LE(horde.memberKindCount, HORDE_MEMBER_KINDS);
        // Runs over all the slots rather than up to memberKindCount, so that a wrong count cannot
        // lead the loop out of the arrays and the unused slots are examined too.
        for (int m = 0; m < HORDE_MEMBER_KINDS; m++) {
            if (m < horde.memberKindCount) {
                EXPECT_GT(horde.memberKinds[m], 0) << "member " << m;
                EXPECT_LT(horde.memberKinds[m], NUMBER_MONSTER_KINDS) << "member " << m;
                // A low of 0 is legal and means that the follower may be absent, as in row 8 with
                // its {0, 2, 1}. Only a range that runs backwards is refused.
                EXPECT_LE(horde.memberCounts[m].low, horde.memberCounts[m].high);
                EXPECT_GE(horde.memberCounts[m].clumps, 1);
            } else {
                // Members beyond the count are never read; any left there is a slip.
                EXPECT_EQ(horde.memberKinds[m], 0) << "member " << m;
                EXPECT_EQ(horde.memberCounts[m].high, 0) << "member " << m;
            }
        }
        // A leader may be kind 0 while a member, tested above, may not.
        EXPECT_GE(horde.leaderKind, 0);
        EXPECT_LT(horde.leaderKind, NUMBER_MONSTER_KINDS);
        EXPECT_LE(horde.minDepth, horde.maxDepth);
        EXPECT_GE(horde.frequency, 0);
        EXPECT_GE(horde.spawnTerrain, 0);
        EXPECT_LT(horde.spawnTerrain, NUMBER_TILETYPES);
        EXPECT_GE(horde.machine, 0);
        // The limit is blueprintRowCount, so machine numbers run from 0 to 71, and the constant
        // must grow along with the blueprint catalog. Zero stands in the rows that need no
        // machine, which is why it passes.
        EXPECT_LT(horde.machine, blueprintRowCount);
        // Depth limits bind only rows that can be drawn. Rows 175 and 176 have frequency 0 and the
        // depth range 0 to 0, which would fail the lower limit of 1.
        if (horde.frequency > 0) {
            EXPECT_GE(horde.minDepth, 1);
            EXPECT_LE(horde.maxDepth, DEEPEST_LEVEL);
        }
    }
}

TEST(HordeCatalogTest, OnlyTheEmptyRowsHoldThePlayersKindAndTheyAreNeverChosen) {
    for (int i = 0; i < NUMBER_HORDES; i++) {
        const hordeKind &horde = hordeCatalog[i];
        // The two empty rows are named by number, so these numbers must move together with the
        // rows, here and in GivenRowsHaveEveryColumn.
        const bool empty = i == 175 || i == 176;
        // Compares two truths, so it fails both when an empty row gets a real leader and when any
        // other row is led by the player's kind.
        EXPECT_EQ(horde.leaderKind == MONSTER_PLAYER, empty) << "row " << i;
        if (empty) {
            EXPECT_EQ(horde.frequency, 0);
            EXPECT_EQ(horde.memberKindCount, 0);
        } else {
            // Applies to summoned and machine hordes as well: qualifies rejects a frequency of 0
            // whatever the flags are, so such a row would be dead weight in the catalog.
            EXPECT_GT(horde.frequency, 0) << "row " << i << " could never be chosen";
        }
    }
}

// Whether a row can be picked at a depth, as the horde picker decides it for a horde chosen by
// depth: every required flag, no forbidden one, and the depth within the row's range.
bool qualifies(const hordeKind &horde, int depth, uint32_t forbidden, uint32_t required) {
    // For sets that share no bit, the XOR is simply their union. The row's flags are cut down to
    // that union and must equal the required set, so each required bit is present and each
    // forbidden one absent, while flags in neither set are ignored. The two sets must not overlap:
    // a shared bit drops out of the XOR, the masked flags can then never contain it, and no row
    // would qualify.
    return (horde.hordeFlags & (forbidden ^ required)) == required && horde.minDepth <= depth &&
           depth <= horde.maxDepth && horde.frequency > 0;
}

// What keeps a horde out of the ordinary population of a level. Captives are not in this set, so a
// caller can forbid them, require them or leave them open.
constexpr uint32_t STOCKING_FORBIDDEN = HORDE_SUMMONED | HORDE_MACHINE_MASK;
// Narrower than stocking: it also shuts out captives and the rows marked HORDE_NO_PERIODIC, such
// as the totem hordes in rows 15 and 32.
constexpr uint32_t PERIODIC_FORBIDDEN =
    STOCKING_FORBIDDEN | HORDE_LEADER_CAPTIVE | HORDE_NO_PERIODIC;

// Collects the leaders of the rows that qualify at a depth. Being a set, it counts kinds and not
// rows: at depth 3 both jackal rows, 2 and 3, qualify, yet they add one entry. An empty set means
// that nothing could be picked.
std::set<int> leadersAt(int depth, uint32_t forbidden, uint32_t required) {
    std::set<int> leaders;
    for (const hordeKind &horde : hordeCatalog) {
        if (qualifies(horde, depth, forbidden, required)) {
            leaders.insert(horde.leaderKind);
        }
    }
    return leaders;
}

TEST(HordeCatalogTest, EveryDepthHasAVariedPopulationWithCaptives) {
    for (int depth = 1; depth <= DEEPEST_LEVEL; depth++) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        // At least four different leaders must remain when captives are left out. The periodic set
        // on the next line forbids still more, so its leaders are always among these.
        EXPECT_GE(leadersAt(depth, STOCKING_FORBIDDEN | HORDE_LEADER_CAPTIVE, 0).size(), 4u);
        EXPECT_GE(leadersAt(depth, PERIODIC_FORBIDDEN, 0).size(), 4u);
        // Here the captive flag is required instead of forbidden. That works because
        // STOCKING_FORBIDDEN does not contain it, so the two sets stay apart as qualifies needs.
        EXPECT_GE(leadersAt(depth, STOCKING_FORBIDDEN, HORDE_LEADER_CAPTIVE).size(), 1u);
    }
}

TEST(HordeCatalogTest, TheFirstDepthsHoldOnlyWeakCreatures) {
    for (int depth = 1; depth <= 3; depth++) {
        for (const hordeKind &horde : hordeCatalog) {
            // Nothing is required and captives are not forbidden, so a captive horde that can
            // appear this early is held to the same limits, captors included.
            if (!qualifies(horde, depth, STOCKING_FORBIDDEN, 0)) {
                continue;
            }
            // Followers count as much as the leader, even those whose range starts at 0, because
            // they may turn up in the worst case.
            std::vector<int> kinds = {horde.leaderKind};
            for (int m = 0; m < horde.memberKindCount; m++) {
                kinds.push_back(horde.memberKinds[m]);
            }
            for (int kind : kinds) {
                // The limits hold for any kind that can appear by depth 3, not only for the
                // commonest. Row 11 opens at depth 3, so a goblin must keep within 20 health and 7
                // damage. Raising either value in monsterCatalog beyond that means moving the row
                // deeper.
                EXPECT_LE(monsterCatalog[kind].maxHealth, 20) << monsterCatalog[kind].name;
                EXPECT_LE(monsterCatalog[kind].damage.high, 7) << monsterCatalog[kind].name;
            }
        }
    }
}

// A machine asks for a horde with its mask at its own depth, and one time in ten at a deeper
// one (never beyond 26, and then without the hordes that must not appear out of depth).
TEST(HordeCatalogTest, EveryMachineMaskIsServedAtEveryDepthItIsUsed) {
    struct maskUse {
        const char *what;
        // All the bits listed must be on one and the same row. For caged captives, a row with only
        // the cage flag or only the captive flag does not serve.
        uint32_t mask;
        // Both ends are included. The range is where the mask is asked for, and hordes must reach
        // further down than that because of the bonus below.
        int minDepth, maxDepth;
    } const uses[] = {
        {"caged captives", HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAGED, 1, 26},
        {"shackled captives", HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAPTIVE, 1, 40},
        {"a vampire's victims", HORDE_LEADER_CAPTIVE | HORDE_MACHINE_VICTIMS, 10, 26},
        {"goblin bands", HORDE_MACHINE_GOBLINS, 5, 15},
        {"sacrifice victims", HORDE_SACRIFICE_TARGET, 1, 40},
        {"turrets", HORDE_MACHINE_TURRET, 1, 40},
        {"lair masters", HORDE_MACHINE_LAIR, 1, 40},
        {"creatures of flooded areas", HORDE_MACHINE_WATER, 1, 40},
        {"statues", HORDE_MACHINE_STATUE, 1, 40},
        {"creatures of a bog", HORDE_MACHINE_BOG, 1, 40},
        {"lone allies", HORDE_MACHINE_ALLY, 1, 40},
        {"thieves", HORDE_MACHINE_THIEF, 1, 40},
    };
    for (const maskUse &use : uses) {
        // Summoned and captive hordes are kept out unless the mask itself asks for them. Removing
        // the mask's bits is essential: with the captive flag both forbidden and required,
        // qualifies would accept no row and each captive use would fail.
        const uint32_t forbidden = (HORDE_SUMMONED | HORDE_LEADER_CAPTIVE) & ~use.mask;
        for (int depth = use.minDepth; depth <= use.maxDepth; depth++) {
            EXPECT_FALSE(leadersAt(depth, forbidden, use.mask).empty())
                << use.what << " at depth " << depth;
            // The bonus grows by one for every two levels and stops at 5: none at depth 1, 1 at
            // depth 2, 3 at depth 7, 5 from depth 10 on. Each possible bonus is tried, so goblin
            // bands, used down to depth 15, need a row that still qualifies at depth 20.
            const int bonusLimit = depth > 1 ? std::min(5, depth / 2) : 0;
            for (int bonus = 1; bonus <= bonusLimit; bonus++) {
                int deeper = depth + bonus;
                // The limit stops the bonus but never lifts a machine to a shallower depth. With
                // the limit at 26, depth 24 and bonus 5 give 29, which becomes 26, while depth 30
                // and bonus 1 give 31, which goes back to 30.
                if (deeper > AMULET_LEVEL) {
                    deeper = depth >= AMULET_LEVEL ? depth : AMULET_LEVEL;
                }
                // Stricter than the check at the machine's own depth, as rows marked
                // HORDE_NEVER_OUT_OF_DEPTH no longer count. They are left out even where the limit
                // has brought deeper back to depth itself, so a mask cannot depend on such rows
                // alone wherever a bonus is possible.
                EXPECT_FALSE(
                    leadersAt(deeper, forbidden | HORDE_NEVER_OUT_OF_DEPTH, use.mask).empty())
                    << use.what << " from depth " << depth << " at depth " << deeper;
            }
        }
    }
}

TEST(HordeCatalogTest, HordesStandOnTerrainTheirCreaturesCanLiveIn) {
    for (int i = 0; i < NUMBER_HORDES; i++) {
        const hordeKind &horde = hordeCatalog[i];
        SCOPED_TRACE("row " + std::to_string(i));
        // The terrain number is used as an index unchecked; RowsAreWellFormed is the test that
        // holds it in range. Terrain 0 is looked up like any other, so the creature checks below
        // also run for rows that name no terrain.
        const tileType &tile = tileCatalog[horde.spawnTerrain];
        if (horde.spawnTerrain != 0 && !(horde.hordeFlags & HORDE_MACHINE_MASK)) {
            // A horde stocked at random stands on the open ground or the liquid of its kind;
            // only a turret lives in rock.
            EXPECT_TRUE(
                !(tile.terrainFlags & TERRAIN_BLOCKS_MOVEMENT) ||
                (monsterCatalog[horde.leaderKind].behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS));
        }
        // The leader and its followers are all tested against the one tile, so a single unsuited
        // follower fails the row.
        std::vector<int> kinds = {horde.leaderKind};
        for (int m = 0; m < horde.memberKindCount; m++) {
            kinds.push_back(horde.memberKinds[m]);
        }
        for (int kind : kinds) {
            const uint32_t behavior = monsterCatalog[kind].behaviorFlags;
            // Reads from creature to tile: a kind that lives only in liquid needs a tile it can
            // submerge in. The eel of row 4 is tied to tile 86 in this way.
            if (behavior & BEHAVIOR_LIQUID_ONLY) {
                EXPECT_TRUE(tile.mechanismFlags & MECH_ALLOWS_SUBMERGING)
                    << monsterCatalog[kind].name << " needs its liquid";
            }
            // This check and the lava one read the other way, from tile to creature, and so catch
            // a land creature added to a water or lava horde, which the check above would let
            // through.
            if (tile.terrainFlags & TERRAIN_DEEP_WATER) {
                EXPECT_TRUE(behavior & BEHAVIOR_AT_HOME_IN_WATER) << monsterCatalog[kind].name;
            }
            if (tile.terrainFlags & TERRAIN_LAVA) {
                EXPECT_TRUE(behavior & BEHAVIOR_IMMUNE_TO_FIRE) << monsterCatalog[kind].name;
            }
        }
    }
}

TEST(HordeCatalogTest, MachineHordesWaitInsideTheTilesTheirMachinesHoldThemIn) {
    // A machine places these hordes on a tile of its own; a horde whose spawn terrain is that
    // tile is taken at the first pick instead of being picked again and again.
    struct {
        uint32_t flag;
        // A row of tileCatalog. The six numbers all differ, so a horde can carry at most one of
        // the six flags: with two of them, its single spawnTerrain would have to equal two tiles.
        int tile;
    } const cases[] = {
        {HORDE_MACHINE_STATUE, 31}, {HORDE_SACRIFICE_TARGET, 33}, {HORDE_MACHINE_ALLY, 34},
        {HORDE_MACHINE_TURRET, 35}, {HORDE_MACHINE_CAGED, 50},    {HORDE_MACHINE_BOG, 88},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < NUMBER_HORDES; i++) {
            // A flag that no row carries would pass here without a single check.
            // EveryMachineMaskIsServedAtEveryDepthItIsUsed covers that case, since it needs rows
            // for each of these flags.
            if (hordeCatalog[i].hordeFlags & c.flag) {
                EXPECT_EQ(hordeCatalog[i].spawnTerrain, c.tile) << "row " << i;
                // Either property is enough: the tile holds its occupant inside, or the creature
                // can lie submerged in it.
                EXPECT_TRUE(tileCatalog[c.tile].mechanismFlags & MECH_OCCUPANT_IN_TILE ||
                            tileCatalog[c.tile].mechanismFlags & MECH_ALLOWS_SUBMERGING)
                    << "row " << i;
            }
        }
    }
}

TEST(HordeCatalogTest, SpecialHordesCarryTheFlagsTheirUseNeeds) {
    for (int i = 0; i < NUMBER_HORDES; i++) {
        const hordeKind &horde = hordeCatalog[i];
        const monsterKind &leader = monsterCatalog[horde.leaderKind];
        SCOPED_TRACE("row " + std::to_string(i) + " led by " + leader.name);
        // A summoning row describes who answers the leader's call, so the leader needs the ability
        // and there must be followers. Machine and captive flags are ruled out so that the row has
        // this one use.
        if (horde.hordeFlags & HORDE_SUMMONED) {
            EXPECT_TRUE(leader.abilityFlags & ABILITY_SUMMONS);
            EXPECT_EQ(horde.hordeFlags & (HORDE_MACHINE_MASK | HORDE_LEADER_CAPTIVE), 0u);
            EXPECT_GT(horde.memberKindCount, 0) << "a summons with no one to summon";
        }
        if (horde.hordeFlags & HORDE_LEADER_CAPTIVE) {
            // A shackled captive waits on dry ground for the player to free it.
            EXPECT_FALSE(leader.behaviorFlags & BEHAVIOR_INANIMATE);
            // LIQUID_ONLY is refused for each captive, those held by machines included, so no row
            // can offer a prisoner that is unable to leave its liquid.
            EXPECT_FALSE(leader.behaviorFlags & BEHAVIOR_LIQUID_ONLY);
        }
        // Goes one way only: a HORDE_ALLIED row without the machine flag is not refused.
        if (horde.hordeFlags & HORDE_MACHINE_ALLY) {
            EXPECT_TRUE(horde.hordeFlags & HORDE_ALLIED);
        }
        // Captives placed by a machine are exempt, since they may be alone. Outside a machine the
        // followers are the guards, and the depth flag keeps the row out of the picks that
        // qualifies makes for a deeper level.
        if ((horde.hordeFlags & HORDE_LEADER_CAPTIVE) && !(horde.hordeFlags & HORDE_MACHINE_MASK)) {
            EXPECT_GT(horde.memberKindCount, 0) << "a wandering captive needs its captors";
            EXPECT_TRUE(horde.hordeFlags & HORDE_NEVER_OUT_OF_DEPTH);
        }
        if (horde.hordeFlags & HORDE_MACHINE_TURRET) {
            EXPECT_TRUE(leader.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS);
        }
        // Covers the four totem rows 15, 32, 170 and 173, which name this blueprint. A totem horde
        // without a machine would still pass, as only the machine number starts the check.
        if (horde.machine == 62) {
            EXPECT_EQ(horde.leaderKind, MONSTER_GOBLIN_TOTEM) << "the war camp rings a totem";
        }
    }
}

} // namespace
