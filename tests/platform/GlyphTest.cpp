// The glyph table and the console wrappers.
#include <gtest/gtest.h>

#include "NullConsole.h"
#include "Platform.h"

namespace {

// Checks glyph-to-character mapping at the edges of its ranges, the split between environment
// glyphs and the rest, and what the console wrappers answer on the null console. Numbers beyond
// 257, such as 258 or a converted -1, give 63, the question mark.
TEST(GlyphTest, CharactersOfGlyphs) {
    EXPECT_EQ(glyphToUnicode(65), 65u);
    EXPECT_EQ(glyphToUnicode(127), 127u);
    EXPECT_EQ(glyphToUnicode(128), 0x2191u);
    EXPECT_EQ(glyphToUnicode(196), 0xB7u);
    EXPECT_EQ(glyphToUnicode(257), 0x7Cu);
    EXPECT_EQ(glyphToUnicode(258), 63u);
    EXPECT_EQ(glyphToUnicode((displayGlyph)-1), 63u);
}

TEST(GlyphTest, SixtySevenGlyphsAreNotEnvironment) {
    int notEnvironment = 0;
    // Runs past 257 so that numbers without a glyph count towards the total as well.
    for (displayGlyph g = 0; g < 300; g++) {
        notEnvironment += !isEnvironmentGlyph(g);
    }
    EXPECT_EQ(notEnvironment, 67);
    for (displayGlyph g : {65u, 128u, 131u, 252u}) {
        EXPECT_TRUE(isEnvironmentGlyph(g)) << g;
    }
    for (displayGlyph g : {152u, 251u, 130u, 229u}) {
        EXPECT_FALSE(isEnvironmentGlyph(g)) << g;
    }
}

TEST(GlyphTest, AbsentOperationsHaveTheirDefaults) {
    currentConsole = nullConsole;
    EXPECT_EQ(setGraphicsMode(DISPLAY_TILES), DISPLAY_TEXT);
    EXPECT_FALSE(takeScreenshot());
    notifyEvent(1, 2, 3, "a", "b");
    EXPECT_TRUE(isApplicationActive());
}

} // namespace
