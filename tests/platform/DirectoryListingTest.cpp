// Listing the working directory with file times.
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>

#include "DirectoryListing.h"
#include "support/TempDirectory.h"

namespace {

// Checks the growable file list directly and then through listFiles. The first two tests fill a
// list with addfile and turn it into an array with commitFilelist; the last two list a scratch
// directory. The entries and the block of names are separate allocations that the caller frees
// once the last path has been read, and a list made by hand also needs freeFilelist.
TEST(DirectoryListingTest, GrowsPastItsFirstBlocksAndKeepsEveryName) {
    filelist *list = newFilelist();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 100; i++) {
        ASSERT_NE(addfile(list, ("file" + std::to_string(i)).c_str()), nullptr);
    }
    EXPECT_EQ(list->capacity, 128);
    char *names = nullptr;
    fileEntry *files = commitFilelist(list, &names);
    for (int i = 0; i < 100; i++) {
        EXPECT_STREQ(files[i].path, ("file" + std::to_string(i)).c_str());
    }
    freeFilelist(list);
    free(files);
    free(names);
}

TEST(DirectoryListingTest, ALongNameGrowsTheNameBlock) {
    filelist *list = newFilelist();
    const std::string longName(5000, 'x');
    ASSERT_NE(addfile(list, longName.c_str()), nullptr);
    // The old 4096 bytes plus the name's 5000, doubled: 18192, which leaves room for the
    // terminating null too.
    EXPECT_EQ(list->namesCapacity, 2 * (4096 + 5000));
    char *names = nullptr;
    fileEntry *files = commitFilelist(list, &names);
    EXPECT_EQ(std::string(files[0].path), longName);
    freeFilelist(list);
    free(files);
    free(names);
}

TEST(DirectoryListingTest, ListsEverythingInTheWorkingDirectory) {
    scratchDirectory scratch;
    writeWholeFile("a.varnoksave", "x");
    mkdir("folder", 0700);
    int16_t count = 0;
    char *names = nullptr;
    fileEntry *files = listFiles(&count, &names);
    ASSERT_NE(files, nullptr);
    std::set<std::string> listed;
    for (int i = 0; i < count; i++) {
        listed.insert(files[i].path);
    }
    // Compared as a set because directory order is unspecified. The "." and ".." entries are kept.
    EXPECT_EQ(listed, (std::set<std::string>{".", "..", "a.varnoksave", "folder"}));
    for (int i = 0; i < count; i++) {
        if (strcmp(files[i].path, "a.varnoksave") == 0) {
            // tm_year counts from 1900, so 120 is 2020.
            EXPECT_GE(files[i].date.tm_year, 120) << "the modification time in local time";
        }
    }
    free(files);
    free(names);
}

TEST(DirectoryListingTest, DatesFollowTheTimeZone) {
    scratchDirectory scratch;
    writeWholeFile("dated", "x");
    auto hourOf = [](const char *zone) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value before any time is converted.
        tzset();
        int16_t count = 0;
        char *names = nullptr;
        fileEntry *files = listFiles(&count, &names);
        int hour = -1;
        for (int i = 0; i < count; i++) {
            if (strcmp(files[i].path, "dated") == 0) {
                hour = files[i].date.tm_hour;
            }
        }
        free(files);
        free(names);
        return hour;
    };
    const int utc = hourOf("UTC0");
    // POSIX zone offsets count westward, so "XYZ-5" is five hours ahead of UTC: 22 hours becomes
    // (22 + 5) % 24 = 3.
    const int shifted = hourOf("XYZ-5");
    unsetenv("TZ");
    tzset();
    EXPECT_EQ((utc + 5) % 24, shifted);
}

} // namespace
