// The text and flag utilities, and the direction and feat tables.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "Utilities.h"
#include "Varnok.h"

namespace {

// Checks text helpers at their limits and fixed tables for their order, each test on its own
// without shared state. The suffix match is case-sensitive, fails if the suffix is longer than the
// text, and holds for an empty suffix.
TEST(UtilitiesTest, EndsWith) {
    EXPECT_TRUE(endswith("game.varnoksave", ".varnoksave"));
    EXPECT_TRUE(endswith(".varnoksave", ".varnoksave"));
    EXPECT_FALSE(endswith("save", ".varnoksave"));
    EXPECT_FALSE(endswith("game.VARNOKSAVE", ".varnoksave"));
    EXPECT_TRUE(endswith("anything", ""));
    EXPECT_TRUE(endswith("", ""));
}

// The size counts the terminator: 250 + 9 characters and the terminator fill 260 exactly, while
// 250 + 10 would need 261, so nothing at all is appended.
TEST(UtilitiesTest, AppendCopiesWholeOrNothing) {
    char buffer[260];
    const std::string full(250, 'a');
    strcpy(buffer, full.c_str());
    append(buffer, "123456789", 260);
    EXPECT_EQ(strlen(buffer), 259u);

    strcpy(buffer, full.c_str());
    append(buffer, "1234567890", 260);
    EXPECT_EQ(std::string(buffer), full) << "no room for the terminator: left unchanged";
}

// Compares a word with its own prefix in both orders, so that stopping at the end of either string
// alone would fail.
TEST(UtilitiesTest, StringsExactlyMatch) {
    EXPECT_TRUE(stringsExactlyMatch("", ""));
    EXPECT_TRUE(stringsExactlyMatch("door", "door"));
    EXPECT_FALSE(stringsExactlyMatch("door", "doors"));
    EXPECT_FALSE(stringsExactlyMatch("doors", "door"));
}

TEST(UtilitiesTest, UnflagGivesTheHighestBit) {
    EXPECT_EQ(unflag(1), 0);
    EXPECT_EQ(unflag(0x80000000u), 31);
    EXPECT_EQ(unflag(0), -1);
    // 0x12 has bits 4 and 1 set, and the higher one counts. Zero has no bit to report and gives
    // -1.
    EXPECT_EQ(unflag(0x12), 4);
    EXPECT_EQ(unflag(0xFFFFFFFFu), 31);
}

TEST(UtilitiesTest, CopyTextCutsAndTerminates) {
    char small[5];
    // Five bytes hold four characters and the terminator.
    copyText(small, "abcdefgh", sizeof(small));
    EXPECT_STREQ(small, "abcd");
    copyText(small, "ab", sizeof(small));
    EXPECT_STREQ(small, "ab");
}

// A cardinal step changes one coordinate and a diagonal both, hence the sums 1 and 2. A step and
// its opposite add up to no movement.
TEST(DirectionsTest, CardinalsComeFirstAndOppositesCancel) {
    for (int d = 0; d < 4; d++) {
        EXPECT_EQ(abs(nbDirs[d][0]) + abs(nbDirs[d][1]), 1) << d;
    }
    for (int d = 4; d < 8; d++) {
        EXPECT_EQ(abs(nbDirs[d][0]) + abs(nbDirs[d][1]), 2) << d;
    }
    for (int d = 0; d < 8; d++) {
        const int o = oppositeDirection[d];
        EXPECT_EQ(nbDirs[d][0] + nbDirs[o][0], 0);
        EXPECT_EQ(nbDirs[d][1] + nbDirs[o][1], 0);
    }
    EXPECT_EQ(nbDirs[UP][1], -1) << "y grows downward";
}

TEST(DirectionsTest, CircularOrderStepsToNeighbours) {
    for (int i = 0; i < 8; i++) {
        // The remainder wraps the last direction round to the first, so the circle is checked
        // where it closes too.
        const int j = (i + 1) % 8;
        EXPECT_LE(abs(cDirs[i][0] - cDirs[j][0]) + abs(cDirs[i][1] - cDirs[j][1]), 2);
        EXPECT_TRUE(cDirs[i][0] != 0 || cDirs[i][1] != 0);
    }
    EXPECT_EQ(cDirs[0][0], 0);
    EXPECT_EQ(cDirs[0][1], 1);
}

TEST(FeatsTest, EightConductsAndFourAchievements) {
    for (int i = 0; i < FEAT_COUNT; i++) {
        // These four indices start as false and the others as true. Reordering the table means
        // changing the indices here.
        const bool achievement = (i == 4 || i == 5 || i == 6 || i == 9);
        EXPECT_EQ(featTable[i].initialValue, !achievement) << featTable[i].name;
    }
    EXPECT_STREQ(featTable[11].name, "Untempted");
}

} // namespace
