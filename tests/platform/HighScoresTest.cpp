// The high-score file: creation, ordering, replacement and files that are not what they should be.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform.h"
#include "support/TempDirectory.h"

namespace {

// Checks saving, loading and dumping of the high-score file, whose relative name makes each test
// work in a scratch directory of its own. A row holds a score, a date in seconds since the epoch
// and a description, separated by tabs. Loading returns a full list sorted from the highest score
// down, with empty entries where rows are lacking, and gives the index of the row with the
// greatest date. Saving replaces a lowest row in place if the new score is at least as high, and
// leaves the sorting to the next load.
const char *const scoresFile = "VarnokHighScores.txt";

// Sets no date, since saving stamps the row with the current time. The description must fit the
// entry's fixed array.
highScoreEntry entry(int32_t score, const char *description) {
    highScoreEntry e;
    e.score = score;
    strcpy(e.description, description);
    return e;
}

std::string emptyRows(int count) {
    std::string rows;
    for (int i = 0; i < count; i++) {
        rows += "0\t0\t(empty entry)\n";
    }
    return rows;
}

TEST(HighScoresTest, AFreshFileHoldsThirtyEmptyRows) {
    scratchDirectory scratch;
    highScoreEntry list[HIGH_SCORE_COUNT];
    EXPECT_EQ(getHighScoresList(list), 0);
    EXPECT_EQ(readWholeFile(scoresFile), emptyRows(30));

    char epoch[100];
    const time_t zero = 0;
    // Dates are shown in local time, so the text for 0 is computed here: west of Greenwich it can
    // be 1969-12-31.
    strftime(epoch, sizeof(epoch), "%Y-%m-%d", localtime(&zero));
    for (const highScoreEntry &row : list) {
        EXPECT_EQ(row.score, 0);
        EXPECT_STREQ(row.description, "(empty entry)");
        EXPECT_STREQ(row.date, epoch);
    }
}

TEST(HighScoresTest, ScoresEnterInPlaceAndSortOnLoad) {
    scratchDirectory scratch;
    EXPECT_TRUE(saveHighScore(entry(100, "Killed by a jackal on depth 2.")));
    EXPECT_EQ(readWholeFile(scoresFile).substr(0, 4), "100\t") << "replaces row 0";
    EXPECT_TRUE(saveHighScore(entry(300, "Killed by an ogre on depth 5.")));

    highScoreEntry list[HIGH_SCORE_COUNT];
    const int mostRecent = getHighScoresList(list);
    EXPECT_EQ(list[0].score, 300);
    EXPECT_EQ(list[1].score, 100);
    EXPECT_EQ(list[2].score, 0);
    // File dates are whole seconds, so the two saves may tie or the second may be newer. Either
    // index is right.
    EXPECT_TRUE(mostRecent == 0 || mostRecent == 1) << "both were saved within the same second";
}

TEST(HighScoresTest, EqualLowestEntersAndLowerIsRefused) {
    scratchDirectory scratch;
    std::string rows;
    // Scores run from 50 to 79, so row 0 is the lowest: 49 is refused and 50 takes its place.
    for (int i = 0; i < 30; i++) {
        rows += std::to_string(50 + i) + "\t1000\tplayer " + std::to_string(i) + "\n";
    }
    writeWholeFile(scoresFile, rows);
    EXPECT_FALSE(saveHighScore(entry(49, "too low")));
    EXPECT_EQ(readWholeFile(scoresFile), rows) << "a refused score leaves the file unchanged";
    EXPECT_TRUE(saveHighScore(entry(50, "equal to the lowest")));
    highScoreEntry list[HIGH_SCORE_COUNT];
    getHighScoresList(list);
    EXPECT_STREQ(list[29].description, "equal to the lowest");
}

TEST(HighScoresTest, EqualScoresPutTheLaterRowFirst) {
    scratchDirectory scratch;
    // Both rows score 7, and the second, dated 20, must come first. The returned index refers to
    // the sorted list, hence 0 and not 1.
    writeWholeFile(scoresFile, "7\t10\tearlier\n7\t20\tlater\n" + emptyRows(28));
    highScoreEntry list[HIGH_SCORE_COUNT];
    EXPECT_EQ(getHighScoresList(list), 0) << "the row with the greatest date";
    EXPECT_STREQ(list[0].description, "later");
    EXPECT_STREQ(list[1].description, "earlier");
}

TEST(HighScoresTest, DumpPrintsOnlyPositiveScores) {
    scratchDirectory scratch;
    writeWholeFile(scoresFile, "0\t10\tzero\n-5\t10\tnegative\n12\t0\ttwelve\n" + emptyRows(27));
    testing::internal::CaptureStdout();
    dumpScores();
    const std::string output = testing::internal::GetCapturedStdout();
    char epoch[100];
    const time_t zero = 0;
    strftime(epoch, sizeof(epoch), "%Y-%m-%d", localtime(&zero));
    EXPECT_EQ(output, std::string("12\t") + epoch + "\ttwelve\n");
}

TEST(HighScoresTest, MalformedFilesAreReadSafely) {
    const std::string longLine = "5\t5\t" + std::string(300, 'z') + "\n";
    // The name is for messages; the other fields are the file and the first entry expected from
    // it. The 300-character description is cut to 79, and the number too big for a score does not
    // reach the top, which leaves 8. With only negative scores or no rows, an empty entry comes
    // first, its "(empty entry)" being 13 characters long.
    const struct {
        const char *name;
        std::string contents;
        int32_t topScore;
        size_t topDescriptionLength;
    } cases[] = {
        {"three lines", "3\t1\tthree\n2\t1\ttwo\n1\t1\tone\n", 3, 5},
        {"a 300-character line", longLine + emptyRows(29), 5, 79},
        {"a non-numeric line", "abc\tdef\tghi\n9\t1\tnine\n", 9, 4},
        {"a huge number", "99999999999999999999\t1\tbig\n8\t1\teight\n", 8, 5},
        {"negative scores", "-3\t1\tminus three\n-1\t1\tminus one\n", 0, 13},
        {"an empty file", "", 0, 13},
    };
    for (const auto &c : cases) {
        // Made inside the loop so that no case sees the file of the one before.
        scratchDirectory scratch;
        writeWholeFile(scoresFile, c.contents);
        highScoreEntry list[HIGH_SCORE_COUNT];
        getHighScoresList(list);
        EXPECT_EQ(list[0].score, c.topScore) << c.name;
        EXPECT_EQ(strlen(list[0].description), c.topDescriptionLength) << c.name;
        EXPECT_EQ(readWholeFile(scoresFile), c.contents) << c.name << ": reading never rewrites";
    }
}

TEST(HighScoresTest, NegativeScoresSortBelowTheOthers) {
    scratchDirectory scratch;
    writeWholeFile(scoresFile, "-3\t1\tminus three\n-1\t1\tminus one\n4\t1\tfour\n");
    highScoreEntry list[HIGH_SCORE_COUNT];
    getHighScoresList(list);
    EXPECT_EQ(list[0].score, 4);
    // Three rows are read and 27 empty entries fill the list. Their zeros take indexes 1 to 27,
    // above -1 and -3.
    EXPECT_EQ(list[1].score, 0);
    EXPECT_EQ(list[28].score, -1);
    EXPECT_EQ(list[29].score, -3);
}

TEST(HighScoresTest, AnUnreadableFileIsNeverTruncated) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    scratchDirectory scratch;
    const std::string rows = "42\t1\tkept\n" + emptyRows(29);
    writeWholeFile(scoresFile, rows);
    // Write-only: opening the file for writing would succeed and could wipe it, so saving must
    // give up once the old rows cannot be read.
    chmod(scoresFile, 0200);
    highScoreEntry list[HIGH_SCORE_COUNT];
    getHighScoresList(list);
    EXPECT_FALSE(saveHighScore(entry(1000, "cannot be kept")));
    // Makes the file readable again for the comparison.
    chmod(scoresFile, 0600);
    EXPECT_EQ(readWholeFile(scoresFile), rows);
}

TEST(HighScoresTest, ADirectoryInPlaceOfTheFileIsLeftAlone) {
    scratchDirectory scratch;
    mkdir(scoresFile, 0700);
    highScoreEntry list[HIGH_SCORE_COUNT];
    // Loading still fills the list with empty entries when the file cannot be read as one.
    EXPECT_EQ(getHighScoresList(list), 0);
    EXPECT_EQ(list[0].score, 0);
    EXPECT_FALSE(saveHighScore(entry(1000, "cannot be kept")));
    // Confirms that the failed save has not removed or replaced the directory.
    struct stat status;
    ASSERT_EQ(stat(scoresFile, &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

} // namespace
