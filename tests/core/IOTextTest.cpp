// Text shaping: lengths without escapes, escape-safe cutting, capitals, wrapping and splitting.
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "IO.h"

namespace {

// A colour escape of exact values (no random parts to bake).
std::string escape(int red, int green, int blue) {
    // Each component is stored 25 higher, so 0 becomes 25 and 100 becomes 125. No byte of the
    // escape is therefore zero, and the text can pass through c_str() without ending early.
    return std::string{COLOR_ESCAPE, (char)(25 + red), (char)(25 + green), (char)(25 + blue)};
}

const std::string RED = escape(100, 0, 0);
const std::string BLUE = escape(0, 0, 100);

// Only visible characters count: the four bytes of a whole escape add nothing. In the last case
// the text ends inside an escape, and the count must stop there with the 2 letters before it
// instead of stepping over the terminator.
TEST(TextTest, LengthSkipsEscapesAndStopsAtACutOne) {
    EXPECT_EQ(strLenWithoutEscapes(""), 0);
    EXPECT_EQ(strLenWithoutEscapes("plain"), 5);
    EXPECT_EQ(strLenWithoutEscapes((RED + "ab" + BLUE + "c").c_str()), 3);
    EXPECT_EQ(strLenWithoutEscapes(escape(0, 0, 0).c_str()), 0) << "value bytes of 25 included";
    const std::string cut = "ab" + RED.substr(0, 2);
    EXPECT_EQ(strLenWithoutEscapes(cut.c_str()), 2);
}

// The capacity includes the terminator. Letters fill bytes 0 to 2 and the escape bytes 3 to 6, so
// the escape first fits at capacity 8, and at 7 the copy still ends after "abc". A capacity of 0
// has no room even for the terminator, so the buffer is left as it was.
TEST(TextTest, CuttingNeverSplitsAnEscape) {
    const std::string text = "abc" + RED + "def";
    const struct {
        size_t capacity;
        std::string expected;
    } cases[] = {
        {0, "untouched"}, {1, ""},          {4, "abc"},
        {5, "abc"}, // the escape would need bytes 3 to 6
        {7, "abc"},       {8, "abc" + RED}, {9, "abc" + RED + "d"},
        {20, text},
    };
    for (const auto &c : cases) {
        char out[32] = "untouched";
        copyTextWithoutSplittingEscapes(out, text.c_str(), c.capacity);
        EXPECT_EQ(std::string(out), c.expected) << "capacity " << c.capacity;
    }
}

// Random texts of letters and escapes (value bytes of 25 among them), some ending in an escape cut
// short, copied at every capacity up to past their length: the copy is the longest start of whole
// letters and escapes that leaves room for the terminator, and nothing after it is written.
TEST(TextTest, CuttingRandomTextsKeepsTheLongestWholeStart) {
    // The fixed seed repeats the same texts on every run of a build, so the round and capacity in
    // a failure message are enough to find the case again.
    std::mt19937 random(3);
    const auto below = [&](int n) { return (int)(random() % (uint32_t)n); };
    for (int round = 0; round < 400; round++) {
        std::string text;
        for (int piece = below(14); piece > 0; piece--) {
            text += below(3) == 0 ? escape(below(2) ? 0 : below(101), below(101), below(2) ? 0 : 7)
                                  : std::string(1, (char)('a' + below(26)));
        }
        if (below(4) == 0) {
            text += RED.substr(0, (size_t)(1 + below(3)));
        }
        // Starts at 1 because a capacity of 0 writes no terminator, and reading the '#' filled
        // buffer as a string would then run past its end.
        for (size_t capacity = 1; capacity <= text.size() + 2; capacity++) {
            size_t whole = 0;
            // Works out the expected length independently: whole grows by one letter or one full
            // escape until the next piece would pass the end of the text or leave no byte for the
            // terminator. For "abc" and an escape at capacity 5 it stops at 3, since 3 + 4 + 1 is
            // 8.
            while (whole < text.size()) {
                const size_t piece = text[whole] == COLOR_ESCAPE ? COLOR_ESCAPE_LENGTH : 1;
                if (whole + piece > text.size() || whole + piece + 1 > capacity) {
                    break;
                }
                whole += piece;
            }
            // Large enough for the longest text: 13 pieces of 4 bytes and a cut escape of 3 make
            // 55, which leaves bytes behind the copy to check.
            char out[80];
            memset(out, '#', sizeof out);
            copyTextWithoutSplittingEscapes(out, text.c_str(), capacity);
            ASSERT_EQ(std::string(out), text.substr(0, whole))
                << "round " << round << ", capacity " << capacity;
            // Every byte after the terminator must still be '#', which catches a write past the
            // copy even where the text itself is right.
            ASSERT_EQ(std::string(out + whole + 1, sizeof out - whole - 1),
                      std::string(sizeof out - whole - 1, '#'))
                << "round " << round << ", capacity " << capacity;
        }
    }
}

// "abcd" and the escape take 8 bytes and the terminator the ninth, so the 'e' is dropped. The size
// passed is that of the whole buffer, not of the room left in it.
TEST(TextTest, AppendingNeverSplitsAnEscapeOrOverflows) {
    char out[9] = "abc";
    appendTextWithoutSplittingEscapes(out, ("d" + RED + "e").c_str(), sizeof(out));
    EXPECT_EQ(std::string(out), "abcd" + RED);
    appendTextWithoutSplittingEscapes(out, "more", sizeof(out));
    EXPECT_EQ(std::string(out), "abcd" + RED) << "full: nothing fits";
}

// A leading escape does not hide the first letter, and a digit at the start leaves the word after
// it in lower case. A comma or full stop directly after a closing quote changes places with it.
TEST(TextTest, CapitalsAtLineStartsAndPunctuationInsideQuotes) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"you hit it.\nthe goblin dies.", "You hit it.\nThe goblin dies."},
        {RED + "red text", RED + "Red text"},
        {"he says \"hi\", then \"bye\".", "He says \"hi,\" then \"bye.\""},
        {"3 darts", "3 darts"},
        {"", ""},
    };
    for (const auto &c : cases) {
        char text[64];
        strcpy(text, c.text.c_str());
        capitalizeAndPunctuateSentences(text, sizeof(text));
        EXPECT_EQ(std::string(text), c.expected);
    }
}

// The width of 5 includes the hyphen, so a hyphenated piece holds 4 letters and an unhyphenated
// one 5. The limit applies to single words, not lines: "ab cdef-" stays together although it is 8
// wide, and the escape inside it does not count.
TEST(TextTest, LongWordsAreBroken) {
    const struct {
        std::string text;
        bool hyphens;
        std::string expected;
    } cases[] = {
        {"abcdefgh", true, "abcd-\nefgh"},
        {"abcde", true, "abcde"}, // exactly the width fits
        {"abcdef", true, "abcd-\nef"},
        {"abcdefghijkl", false, "abcde\nfghij\nkl"},
        {"ab " + RED + "cdefgh", true, "ab " + RED + "cdef-\ngh"},
    };
    for (const auto &c : cases) {
        char text[64];
        strcpy(text, c.text.c_str());
        breakUpLongWordsIn(text, 5, c.hyphens, sizeof(text));
        EXPECT_EQ(std::string(text), c.expected) << c.text;
    }
}

// The text already fills the buffer with its 7 letters and the terminator. Each break adds a
// hyphen and a newline, so only "a-\nb-\nc" fits and the letters from d on are lost.
TEST(TextTest, BreakingIsBoundedByTheBuffer) {
    char text[8] = "abcdefg";
    breakUpLongWordsIn(text, 2, true, sizeof(text));
    EXPECT_EQ(strlen(text), 7u);
    EXPECT_EQ(std::string(text), "a-\nb-\nc");
}

// A line may be exactly as wide as the limit: "the quick" fits in 9 but not in 8. The newline
// takes the place of the space, escapes have no width, and a word too long for a line is first
// broken with hyphens. The returned count is 1 even for an empty text.
TEST(TextTest, WrapFillsLinesGreedily) {
    const struct {
        std::string text;
        int16_t width;
        std::string expected;
        int16_t lines;
    } cases[] = {
        {"the quick brown fox", 10, "the quick\nbrown fox", 2},
        {"the quick brown fox", 9, "the quick\nbrown fox", 2},
        {"the quick brown fox", 8, "the\nquick\nbrown\nfox", 4},
        {"one\ntwo three", 20, "one\ntwo three", 2},
        {RED + "ab cd" + BLUE + " ef", 5, RED + "ab cd" + BLUE + "\nef", 2},
        {"a verylongword", 6, "a\nveryl-\nongwo-\nrd", 4},
        {"", 10, "", 1},
    };
    for (const auto &c : cases) {
        char out[128];
        EXPECT_EQ(wrapText(out, c.text.c_str(), c.width, sizeof(out)), c.lines) << c.text;
        EXPECT_EQ(std::string(out), c.expected) << c.text;
    }
}

TEST(TextTest, WrapIsBoundedByItsOutput) {
    const std::string longText(300, 'x');
    char out[40];
    wrapText(out, longText.c_str(), 10, sizeof(out));
    EXPECT_LT(strlen(out), sizeof(out));
}

TEST(TextTest, SplitLinesCarriesColoursAndDropsWhatDoesNotFit) {
    const std::string text = "one " + RED + "two\nthree\n" + BLUE + "four";
    char lines[4][TEXT_ROW_LENGTH] = {"-", "-", "-", "-"};
    // The last argument is the index of the bottom row, and the lines are placed upwards from it:
    // three lines ending at row 3 fill rows 1 to 3, and row 0 keeps its "-".
    splitLines(3, text.c_str(), lines, 3);
    EXPECT_EQ(std::string(lines[0]), "-");
    EXPECT_EQ(std::string(lines[1]), "one " + RED + "two");
    EXPECT_EQ(std::string(lines[2]), RED + "three") << "opens with the last colour before it";
    EXPECT_EQ(std::string(lines[3]), RED + BLUE + "four");

    char fewer[2][TEXT_ROW_LENGTH] = {"-", "-"};
    splitLines(3, text.c_str(), fewer, 1);
    // The red was set in the dropped line, yet it still opens this one, so colours are followed
    // through lines that are not stored.
    EXPECT_EQ(std::string(fewer[0]), RED + "three") << "the top line is dropped";
    EXPECT_EQ(std::string(fewer[1]), RED + BLUE + "four");
}

// A line longer than a row keeps what a cut copy of the whole line into the row keeps, an escape
// near the row's end included or left out whole, and the escapes past the cut still colour the
// next line.
TEST(TextTest, SplitLinesCutsALongLineAsACopyIntoTheRowDoes) {
    // Counts the escape's position in the finished row, with the carried red already in front,
    // which is why its 4 bytes are taken off the run of x below. Blue fits whole up to
    // TEXT_ROW_LENGTH - 5; from there on it is left out, and at the last position it lies wholly
    // beyond the row.
    for (int escapeAt = TEXT_ROW_LENGTH - 8; escapeAt <= TEXT_ROW_LENGTH + 1; escapeAt++) {
        const std::string second =
            std::string((size_t)escapeAt - RED.size(), 'x') + BLUE + std::string(20, 'y');
        const std::string text = RED + "one\n" + second + "\nthree";
        char lines[3][TEXT_ROW_LENGTH];
        splitLines(3, text.c_str(), lines, 2);
        char expected[TEXT_ROW_LENGTH];
        copyTextWithoutSplittingEscapes(expected, (RED + second).c_str(), sizeof expected);
        EXPECT_STREQ(lines[1], expected) << "escape at " << escapeAt;
        EXPECT_EQ(std::string(lines[2]), BLUE + "three") << "escape at " << escapeAt;
    }
}

TEST(TextTest, UpperCase) {
    EXPECT_EQ(upperCase('a'), 'A');
    EXPECT_EQ(upperCase('z'), 'Z');
    EXPECT_EQ(upperCase('A'), 'A');
    EXPECT_EQ(upperCase('1'), '1');
}

} // namespace
