// The seed catalog through both built programs: the same catalog from each, standard output and
// standard error kept apart, nothing left behind and exit status 0.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "NullConsole.h"
#include "SeedCatalog.h"
#include "support/RunProgram.h"
#include "support/TempDirectory.h"

namespace {

const std::string bannerTail =
    "Generated with QZ 1.11.0. Dungeons unchanged since QZ 1.9.\n\n"
    "To play one of these seeds, press control-N from the title screen and enter the seed "
    "number.\n";

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end - begin));
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class CatalogProgramTest : public ::testing::Test {
protected:
    // Runs a program in the scratch directory, which it must leave empty.
    programResult run(bool graphical, const std::vector<std::string> &arguments) {
        const programResult result =
            runProgram(graphical ? VARNOK_SDL_PROGRAM : VARNOK_TERM_PROGRAM, arguments);
        std::vector<std::string> left;
        for (const auto &entry : std::filesystem::directory_iterator(scratch.path())) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{}) << (graphical ? "varnok-sdl" : "varnok-term");
        EXPECT_EQ(result.exitStatus, 0) << (graphical ? "varnok-sdl" : "varnok-term");
        return result;
    }

    scratchDirectory scratch;
};

// Text: the banner and the seeds' blocks on standard output, nothing on standard error; the same
// bytes from both programs.
TEST_F(CatalogProgramTest, BothProgramsPrintTheSameTextCatalog) {
    const std::vector<std::string> arguments = {"--print-seed-catalog", "11", "3", "3"};
    const programResult term = run(false, arguments);
    const programResult sdl = run(true, arguments);
    EXPECT_EQ(term.output, sdl.output);
    EXPECT_EQ(term.errors, "");
    EXPECT_EQ(sdl.errors, "");
    EXPECT_EQ(term.output.rfind("Varnok seed catalog, seeds 11 to 13, through depth 3.\n" +
                                    bannerTail + "Seed 11:\n    Depth 1:\n",
                                0),
              0u)
        << term.output;
    EXPECT_NE(term.output.find("\nSeed 13:\n"), std::string::npos);
}

// CSV: standard output holds the header and rows of thirteen fields and nothing else (no
// terminal escapes, no banner); the banner and the progress lines go to standard error. The
// same bytes from both programs.
TEST_F(CatalogProgramTest, CsvOutputHoldsOnlyTheHeaderAndTheRows) {
    const std::vector<std::string> arguments = {"--csv", "--print-seed-catalog", "11", "3", "3"};
    const programResult term = run(false, arguments);
    const programResult sdl = run(true, arguments);
    EXPECT_EQ(term.output, sdl.output);
    EXPECT_EQ(term.errors, sdl.errors);

    const std::vector<std::string> lines = linesOf(term.output);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], SEED_CATALOG_CSV_HEADER);
    EXPECT_EQ(term.output.back(), '\n');
    for (size_t i = 1; i < lines.size(); i++) {
        const std::string &line = lines[i];
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 12) << line;
        EXPECT_EQ(line.rfind("QZ 1.9,1", 0), 0u) << line;
        for (const char c : line) {
            EXPECT_TRUE(c >= ' ' && c <= '~') << "a control character in: " << line;
        }
    }
    EXPECT_EQ(term.errors, "Varnok seed catalog, seeds 11 to 13, through depth 3.\n" + bannerTail +
                               "Scanning seed 11...\nScanning seed 12...\nScanning seed 13...\n");
}

// No seeds: the banner alone, or in CSV the header alone with the banner on standard error. No
// depth: each seed's heading alone.
TEST_F(CatalogProgramTest, NoSeedsOrNoDepths) {
    for (const bool graphical : {false, true}) {
        const programResult none = run(graphical, {"--print-seed-catalog", "9", "0", "3"});
        EXPECT_EQ(none.output,
                  "Varnok seed catalog, seeds 9 to 8, through depth 3.\n" + bannerTail);
        const programResult noneCsv =
            run(graphical, {"--csv", "--print-seed-catalog", "9", "0", "3"});
        EXPECT_EQ(noneCsv.output, std::string(SEED_CATALOG_CSV_HEADER) + "\n");
        EXPECT_EQ(noneCsv.errors,
                  "Varnok seed catalog, seeds 9 to 8, through depth 3.\n" + bannerTail);

        const programResult shallow = run(graphical, {"--print-seed-catalog", "9", "2", "0"});
        EXPECT_EQ(shallow.output, "Varnok seed catalog, seeds 9 to 10, through depth 0.\n" +
                                      bannerTail + "Seed 9:\nSeed 10:\n");
    }
}

// What the catalog routine prints, as the programs run it: on the null console.
std::string catalogRoutineOutput(uint64_t start, uint64_t count, uint32_t depth, bool csv) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    FILE *log = fopen("/dev/null", "w");
    const consoleDriver savedConsole = currentConsole;
    currentConsole = nullConsole;
    printSeedCatalogTo(out, log, start, count, depth, csv);
    currentConsole = savedConsole;
    fclose(log);
    fclose(out);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

// The programs hand the catalog routine the seeds and the depth asked for.
TEST_F(CatalogProgramTest, TheProgramsPrintWhatTheCatalogRoutinePrints) {
    EXPECT_EQ(run(false, {"--print-seed-catalog", "2", "2", "2"}).output,
              catalogRoutineOutput(2, 2, 2, false));
    EXPECT_EQ(run(true, {"--csv", "--print-seed-catalog", "4", "1", "3"}).output,
              catalogRoutineOutput(4, 1, 3, true));
}

} // namespace
