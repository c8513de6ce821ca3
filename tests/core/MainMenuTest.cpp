// The title screen: its flames' arithmetic and draws, the lettering, the buttons and their
// requests, the control key; the file chooser's listing, labels and pages; the alert.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "IO.h"
#include "MainMenu.h"
#include "Math.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Utilities.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"
#include "support/PlayFixture.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The flames

struct flameState {
    menuFlames arrays;
};

// Value-initialized: every array zero, every pointer none.
std::unique_ptr<flameState> clearedFlames() {
    // make_unique without arguments value-initializes the struct. The tests that call the step,
    // the antialiasing or the drawing directly set a few cells and rely on the rest being zero.
    return std::make_unique<flameState>();
}

// The title takes one source for each cell that isn't a space, and the bottom row takes 100 more,
// so both together must fit in COLOR_SOURCE_COUNT.
TEST(MenuFlames, TheLetteringFillsItsBlockAndLeavesRoomForTheSources) {
    int cells = 0;
    for (const auto &line : titleLettering) {
        // Loops over the lettering index c up to TITLE_LINE_LENGTH, so a shorter line would have
        // them read past its terminator.
        EXPECT_EQ(strlen(line), (size_t)TITLE_LINE_LENGTH);
        for (int c = 0; c < TITLE_LINE_LENGTH; c++) {
            cells += line[c] != ' ';
        }
    }
    EXPECT_GT(cells, 300) << "the lettering is large";
    EXPECT_LE(cells + 100, COLOR_SOURCE_COUNT);
}

TEST(MenuFlames, AStepSpreadsUpAndSidewaysAndFades) {
    auto state = clearedFlames();
    menuFlames &f = state->arrays;
    // 1700 is 17 times 100, so every unit of weight passes on exactly 100 and no rounding blurs
    // the expected values.
    f.flames[50][10][0] = 1700;
    f.flames[0][20][1] = 1700;
    updateMenuFlames(f.colors, f.colorSources, f.flames);
    // Self 10, each side 1, from below 5, out of 17; then 2 percent lost.
    EXPECT_EQ(f.flames[50][10][0], 1000 * 98 / 100);
    EXPECT_EQ(f.flames[49][10][0], 100 * 98 / 100);
    EXPECT_EQ(f.flames[51][10][0], 100 * 98 / 100);
    // The full 1700 gives 1700 * 5 / 17 = 500, then 490 after fading. Had the cell below already
    // been stepped to 980, this would come out as 282.
    EXPECT_EQ(f.flames[50][9][0], 500 * 98 / 100) << "the row above takes from the old value";
    EXPECT_EQ(f.flames[50][11][0], 0) << "nothing falls";
    // The field wraps around sideways.
    EXPECT_EQ(f.flames[99][20][1], 98);
    // Column 0 is the left edge: its heat reaches column 1 as usual and column 99 across the wrap,
    // 100 to either side and 98 after fading.
    EXPECT_EQ(f.flames[1][20][1], 98);
    // The color channels are stepped apart, so heat in channel 0 must not leak into channel 1 of
    // the same cell.
    EXPECT_EQ(f.flames[50][10][1], 0);
}

TEST(MenuFlames, EachSourceCellDrawsFourJittersAStep) {
    resetInterface(3);
    auto state = clearedFlames();
    menuFlames &f = state->arrays;
    // The counter leaves out draws on the display stream, so these differences hold only while the
    // gameplay stream is selected.
    const uint64_t before = randomNumbersGenerated;
    initializeMenuFlames(false, f.colors, f.colorStorage, f.colorSources, f.flames, f.mask);
    // A step draws 100 * 4 = 400 numbers, as checked below, so the second term is 100 steps'
    // worth: 40000 draws on top of the 4544.
    EXPECT_EQ(randomNumbersGenerated - before, 4544u + 100u * 100u * 4u)
        << "without the title only the bottom row's 100 sources";
    const uint64_t beforeStep = randomNumbersGenerated;
    updateMenuFlames(f.colors, f.colorSources, f.flames);
    EXPECT_EQ(randomNumbersGenerated - beforeStep, 400u);
    for (int x = 0; x < SCREEN_WIDTH; x++) {
        // A cell is a source when its pointer is set. Without the title, each bottom cell points
        // to its own color in the storage and row 10 has no source.
        EXPECT_EQ(f.colors[x][FLAME_ROWS - 1], &f.colorStorage[x]);
        EXPECT_EQ(f.colors[x][10], nullptr);
    }
    EXPECT_GT(f.flames[50][FLAME_ROWS - 1][0], f.flames[50][0][0]) << "hotter below";
    // This goes over the whole source array, including entries that no cell uses when the title is
    // off, so all of them must hold a jitter from 0 to 1000.
    for (const auto &source : f.colorSources) {
        for (int16_t jitter : source) {
            EXPECT_GE(jitter, 0);
            EXPECT_LE(jitter, 1000);
        }
    }

    int titleCells = 0;
    for (const auto &line : titleLettering) {
        for (int c = 0; c < TITLE_LINE_LENGTH; c++) {
            titleCells += line[c] != ' ';
        }
    }
    // The same arrays are initialized again without being cleared, so the set-up has to cope with
    // what the untitled run left in them.
    initializeMenuFlames(true, f.colors, f.colorStorage, f.colorSources, f.flames, f.mask);
    const uint64_t beforeTitledStep = randomNumbersGenerated;
    updateMenuFlames(f.colors, f.colorSources, f.flames);
    EXPECT_EQ(randomNumbersGenerated - beforeTitledStep, (uint64_t)(100 + titleCells) * 4u);
    // Column 0 of the first lettering line is blank, hence the + 1. A mask of 100 marks a full
    // title cell.
    EXPECT_EQ(f.mask[TITLE_COLUMN + 1][TITLE_ROW], 100) << "the first letter's first cell";
    // Title cells point to the one title color, unlike the bottom row, whose cells have a color
    // each.
    EXPECT_EQ(f.colors[TITLE_COLUMN + 1][TITLE_ROW], &flameTitleColor);
}

// A cell outside the title gets its mask from the number of title cells beside it: two give 35,
// three give 50, four give 60, and one or none gives 0.
TEST(MenuFlames, AntiAliasingCountsTheTitleNeighbours) {
    auto state = clearedFlames();
    uint8_t(&mask)[SCREEN_WIDTH][SCREEN_HEIGHT] = state->arrays.mask;
    // A plus of title cells around (10, 10), another title cell right of (20, 10) and above it.
    for (auto [x, y] : {std::pair{9, 10},
                        {11, 10},
                        {10, 9},
                        {10, 11},
                        {21, 10},
                        {20, 9},
                        {30, 10},
                        {31, 11},
                        {29, 11},
                        {0, 0}}) {
        mask[x][y] = 100;
    }
    mask[40][10] = 99; // left over from before: recomputed
    antiAlias(mask);
    EXPECT_EQ(mask[10][10], 60);
    EXPECT_EQ(mask[20][10], 35);
    EXPECT_EQ(mask[30][11], 50);
    // The title cell at (0, 0) puts its neighbours on the edge, where the count must not look
    // outside the map.
    EXPECT_EQ(mask[1][0], 0) << "one neighbour";
    EXPECT_EQ(mask[0][1], 0);
    // No title cell lies next to (40, 10), so the old 99 has to become 0 instead of being kept or
    // taken for part of the title.
    EXPECT_EQ(mask[40][10], 0);
    // A title cell keeps its 100; it is not recomputed from its own neighbours.
    EXPECT_EQ(mask[9][10], 100);
}

TEST(MenuFlames, TheDrawingShowsTheFlamesTheTitleAndTheVersion) {
    resetInterface();
    auto state = clearedFlames();
    menuFlames &f = state->arrays;
    // Heat is ten times the drawn color component, so 800 shows as 80. A mask of 50 halves that to
    // 40, and a mask of 100 leaves 0.
    f.flames[5][5][0] = 800;
    f.flames[6][5][0] = 800;
    f.mask[6][5] = 50;
    f.flames[7][5][0] = 800;
    f.mask[7][5] = 100;
    drawMenuFlames(f.flames, f.mask);
    EXPECT_EQ(backColorAt(5, 5).red, 80);
    EXPECT_EQ(backColorAt(6, 5).red, 40);
    EXPECT_EQ(backColorAt(7, 5).red, 0) << "a title cell is black";
    commitDraws();
    // The version's nine characters end at the right edge, in columns 91 to 99. Both column bounds
    // are inclusive, so the blank stretch below is 91 cells.
    EXPECT_EQ(fakeConsoleRow(SCREEN_HEIGHT - 1, 91, 99), "QZ 1.11.0");
    EXPECT_EQ(fakeConsoleRow(SCREEN_HEIGHT - 1, 0, 90), std::string(91, ' '));
}

// ---------------------------------------------------------------------------------------------
// The title menu

class TitleMenuTest : public ::testing::Test {
protected:
    void SetUp() override { resetInterface(); }

    // Runs the menu on the input; the request it made.
    static int32_t choose(const std::vector<inputEvent> &input) {
        scriptFakeConsole(input);
        // When the script runs out the console asks to quit, so a menu that misses its key still
        // ends instead of waiting forever.
        fakeConsoleQuitsWhenIdle(true);
        // Cleared so that the request of an earlier call can't pass for this one's.
        tavrin.requestedGame = NEXT_GAME_NONE;
        titleMenu();
        return tavrin.requestedGame;
    }
};

TEST_F(TitleMenuTest, EachButtonsKeyMakesItsRequest) {
    const struct {
        int32_t key;
        bool control;
        int32_t request;
    } cases[] = {
        {'n', false, NEXT_GAME_NEW},
        {'N', false, NEXT_GAME_NEW},
        {'n', true, NEXT_GAME_NEW_WITH_SEED},
        {'o', false, NEXT_GAME_OPEN_SAVED},
        {'V', false, NEXT_GAME_VIEW_RECORDING},
        {'h', false, NEXT_GAME_HIGH_SCORES},
        {'q', false, NEXT_GAME_QUIT},
    };
    for (const auto &c : cases) {
        // No button answers to x, so the menu has to pass over it and still act on the key that
        // follows.
        EXPECT_EQ(choose({keyEvent('x'), keyEvent(c.key, c.control)}), c.request)
            << (char)c.key << c.control;
    }
}

TEST_F(TitleMenuTest, TheScreenShowsTheButtonsOverTheFlames) {
    // Leftovers of an earlier request: the menu must clear both the path and the seed.
    tavrin.requestedGamePath[0] = 'x';
    tavrin.requestedGameSeed = 5;
    choose({keyEvent('x'), keyEvent('q')});
    EXPECT_EQ(tavrin.requestedGamePath[0], '\0');
    EXPECT_EQ(tavrin.requestedGameSeed, 0u);
    // Request 0 is the moment the menu first asks for an event, before x is handled, so the screen
    // must be complete by then.
    const std::vector<std::string> screen = fakeConsoleScreenAtRequest(0);
    // The buttons are 20 columns wide from column 77, on every other row from 23. Labels are
    // centred with an odd space going to the right: Open Game leaves 11, split 5 and 6.
    EXPECT_EQ(screen[23].substr(77, 20), "      New Game      ");
    EXPECT_EQ(screen[25].substr(77, 20), "     Open Game      ");
    EXPECT_EQ(screen[27].substr(77, 20), "   View Recording   ");
    EXPECT_EQ(screen[29].substr(77, 20), "    High Scores     ");
    EXPECT_EQ(screen[31].substr(77, 20), "        Quit        ");
    EXPECT_EQ(screen[33].substr(91), "QZ 1.11.0");
    // Flames burn behind the title cells, which stay black.
    ASSERT_NE(titleLettering[0][1], ' ');
    const sentCell titleCell = fakeConsoleCellAtRequest(0, TITLE_COLUMN + 1, TITLE_ROW);
    EXPECT_EQ(titleCell.back[0] + titleCell.back[1] + titleCell.back[2], 0);
    // Row 32 is just above the last screen row, and column 50 is left of the buttons, so the red
    // seen here comes from the flames.
    const sentCell lowCell = fakeConsoleCellAtRequest(0, 50, 32);
    EXPECT_GT(lowCell.back[0], 0);
}

TEST_F(TitleMenuTest, HoldingControlRelabelsTheFirstButtonAtOnce) {
    // The key events carry no control flag of their own; the held key alone changes both the label
    // and the request.
    holdFakeControlKey(true);
    EXPECT_EQ(choose({keyEvent('x'), keyEvent('n')}), NEXT_GAME_NEW_WITH_SEED);
    EXPECT_EQ(fakeConsoleScreenAtRequest(0)[23].substr(77, 19), " New Game (custom) ");
    holdFakeControlKey(false);
    EXPECT_EQ(choose({keyEvent('x'), keyEvent('n')}), NEXT_GAME_NEW);
    // The run's two keys make two requests, so the count less 2 is the index of this run's first
    // one.
    EXPECT_EQ(fakeConsoleScreenAtRequest(fakeConsoleEventRequests() - 2)[23].substr(77, 20),
              "      New Game      ");
}

TEST_F(TitleMenuTest, AClickOnAButtonChoosesIt) {
    // Row 29 is the High Scores button, and column 85 is inside its span of 77 to 96. The press
    // and the release both fall on it.
    EXPECT_EQ(
        choose({mouseEvent(leftButtonDownEvent, 85, 29), mouseEvent(leftButtonUpEvent, 85, 29)}),
        NEXT_GAME_HIGH_SCORES);
}

TEST_F(TitleMenuTest, AConsoleAskingToQuitEndsTheMenu) {
    EXPECT_EQ(choose({}), NEXT_GAME_QUIT);
    EXPECT_EQ(fakeConsoleEventRequests(), 0) << "no button was chosen";
    // Pauses of 50 ms pace the frames.
    EXPECT_EQ(fakeConsolePauses().back(), 50);
}

// ---------------------------------------------------------------------------------------------
// The file chooser

class ChooserTest : public ::testing::Test {
protected:
    // The tests use bare file names and expect nothing else to be listed. The test framework
    // builds a new fixture for each test, so every test gets its own scratch directory.
    scratchDirectory scratch;

    void SetUp() override { resetInterface(); }

    // A file whose modification time is the given number of minutes ago.
    static void fileAged(const std::string &name, int minutes) {
        // The file must be written before its time is set, because writing stamps it with the
        // present time.
        writeWholeFile(name, "x");
        const time_t when = time(nullptr) - minutes * 60;
        utimbuf times = {when, when};
        utime(name.c_str(), &times);
    }
    static std::string today(int minutesAgo = 0) {
        const time_t when = time(nullptr) - minutesAgo * 60;
        // Ten characters of date and the terminator.
        char text[11];
        struct tm local;
        localtime_r(&when, &local);
        strftime(text, sizeof(text), "%Y-%m-%d", &local);
        return text;
    }
    // The rows of the chooser as the console showed them when asked for input n.
    static std::string rowAt(int n, int y) { return fakeConsoleScreenAtRequest(n)[y]; }

    bool choose(char *path, const std::vector<inputEvent> &input,
                const char *suffix = RECORDING_SUFFIX) {
        scriptFakeConsole(input);
        return dialogChooseFile(path, suffix, "View recording:");
    }
};

TEST_F(ChooserTest, OneRecordingIsListedWithItsLetterNameAndDate) {
    fileAged("a.varnokrec", 0);
    // This file and the next two entries must stay out of the list: another suffix, a directory
    // with the right suffix, and a name that has the suffix but doesn't end in it.
    fileAged("b.varnoksave", 0);
    std::filesystem::create_directory("folder.varnokrec");
    fileAged("x.varnokrec.bak", 0);
    char path[PATH_MAX_LENGTH] = "";
    EXPECT_TRUE(choose(path, {keyEvent('a')}));
    // The row shows the name without its suffix, but the path handed back is the full file name.
    EXPECT_STREQ(path, "a.varnokrec");
    // The box is as wide as the name with ten more; the one row names the file and its date.
    const std::string expected = std::string("a) a") + std::string(7, ' ') + today();
    bool shown = false;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        shown = shown || rowAt(0, y).find(expected) != std::string::npos;
        EXPECT_EQ(rowAt(0, y).find("b)"), std::string::npos) << "nothing else is listed";
        EXPECT_EQ(rowAt(0, y).find("folder"), std::string::npos);
    }
    EXPECT_TRUE(shown);
}

TEST_F(ChooserTest, NewestFirstAndLongNamesCut) {
    const std::string longName = std::string(50, 'L') + ".varnokrec"; // 60 characters
    fileAged(longName, 30);
    fileAged("new.varnokrec", 1);
    fileAged("old.varnokrec", 300);
    char path[PATH_MAX_LENGTH] = "";
    // Ages of 1, 30 and 300 minutes give the letters a, b and c, so b is the long name although it
    // was created first.
    EXPECT_TRUE(choose(path, {keyEvent('b')}));
    // The cut applies to the display alone; the path keeps all 60 characters.
    EXPECT_EQ(path, longName);
    bool newFirst = false, longSecond = false, oldThird = false;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        const std::string row = rowAt(0, y);
        newFirst = newFirst || row.find("a) new ") != std::string::npos;
        // 53 characters of the name kept, the 10 of the suffix removed: 43 are left.
        longSecond =
            longSecond || row.find("b) " + std::string(43, 'L') + " ") != std::string::npos;
        oldThird = oldThird || row.find("c) old ") != std::string::npos;
    }
    EXPECT_TRUE(newFirst && longSecond && oldThird);
}

TEST_F(ChooserTest, PagesOf26WithArrows) {
    for (int i = 0; i < 27; i++) {
        char name[40];
        snprintf(name, sizeof(name), "r%02d.varnokrec", i);
        fileAged(name, i); // r00 is the newest
    }
    char path[PATH_MAX_LENGTH] = "";
    // 2 turns to the second page, 8 turns back, and the arrow goes forward again, so a means r26.
    // If one of these keys were ignored, a could pick r00.
    EXPECT_TRUE(choose(path, {keyEvent('2'), keyEvent('8'), keyEvent(ARROW_DOWN), keyEvent('a')}));
    EXPECT_STREQ(path, "r26.varnokrec");
    auto rowsShowing = [](int n, const std::string &text) {
        int count = 0;
        for (const std::string &row : fakeConsoleScreenAtRequest(n)) {
            count += row.find(text) != std::string::npos;
        }
        return count;
    };
    // First page: 26 files and the down arrow only (the terminal's glyphs show as '#').
    EXPECT_EQ(rowsShowing(0, ") r"), 26);
    EXPECT_EQ(rowsShowing(0, "z) r25"), 1);
    EXPECT_EQ(rowsShowing(0, "     #     "), 1);
    // Second page: the 27th alone, as a, and the up arrow only.
    EXPECT_EQ(rowsShowing(1, ") r"), 1);
    EXPECT_EQ(rowsShowing(1, "a) r26"), 1);
    EXPECT_EQ(rowsShowing(1, "     #     "), 1);
    EXPECT_EQ(rowsShowing(2, "a) r00"), 1) << "8 goes back";
}

TEST_F(ChooserTest, EscapeLeavesTheScreenAsItWas) {
    fileAged("a.varnokrec", 0);
    printString("under the dialog", 30, 16, &white, &black, nullptr);
    commitDraws();
    // Row 16 is kept as the console shows it, to compare with the row during the dialog and after
    // it.
    const std::string before = fakeConsoleRow(16);
    char path[PATH_MAX_LENGTH] = "kept";
    EXPECT_FALSE(choose(path, {keyEvent(KEY_ESCAPE)}));
    EXPECT_STREQ(path, "kept");
    commitDraws();
    EXPECT_EQ(fakeConsoleRow(16), before);
    // Without this check the test would also pass if the dialog had never covered row 16.
    EXPECT_NE(rowAt(0, 16), before) << "the dialog was over it";
}

TEST_F(ChooserTest, NoFilesAlertsAndTheLiveGameIsNotOffered) {
    char path[PATH_MAX_LENGTH] = "";
    // With nothing to list, the return key goes to the alert, and the chooser reports that no file
    // was chosen.
    EXPECT_FALSE(choose(path, {keyEvent(KEY_RETURN)}));
    EXPECT_NE(alertTextAtRequest(0).find("No applicable files found."), std::string::npos);

    startTestGame(8);
    EXPECT_FALSE(choose(path, {keyEvent(KEY_RETURN)}, GAME_SUFFIX))
        << "the game being recorded is not a saved game to open";
    fileAged("Other.varnoksave", 5);
    // The other saved game gets the letter a, so the live game doesn't take up a letter in the
    // list.
    EXPECT_TRUE(choose(path, {keyEvent('a')}, GAME_SUFFIX));
    EXPECT_STREQ(path, "Other.varnoksave");
    freeEverything();
}

TEST(FileDates, TheNewerFileComesFirst) {
    fileEntry older, newer;
    const time_t now = time(nullptr);
    // 90 seconds changes both the minutes and the seconds of the broken-down time, so a comparison
    // that ignored either field would give another number.
    const time_t before = now - 90;
    localtime_r(&now, &newer.date);
    localtime_r(&before, &older.date);
    // The result is the second date less the first, in seconds. It is negative when the first file
    // is newer, which sorts newer files to the front.
    EXPECT_EQ(fileEntryCompareDates(&newer, &older), -90);
    EXPECT_EQ(fileEntryCompareDates(&older, &newer), 90);
    EXPECT_EQ(fileEntryCompareDates(&older, &older), 0);
}

// ---------------------------------------------------------------------------------------------
// The alert

TEST(AlertTest, ReturnSpaceOrAClickOnItsButtonDismissIt) {
    // The empty list stands for the click, whose position has to be found first. The x in the
    // first list must not dismiss the alert.
    for (const std::vector<inputEvent> &input :
         {std::vector<inputEvent>{keyEvent('x'), keyEvent(KEY_RETURN)},
          std::vector<inputEvent>{keyEvent(' ')}, std::vector<inputEvent>{}}) {
        resetInterface();
        printString("behind", 40, 14, &white, &black, nullptr);
        commitDraws();
        const std::string before = fakeConsoleRow(14);
        std::vector<inputEvent> events = input;
        if (events.empty()) {
            // A click on the OK button: find it on the box first.
            scriptFakeConsole({keyEvent(' ')});
            // A trial run dismissed with space, made to learn where the button is drawn.
            dialogAlert("Something happened.");
            int buttonRow = -1, buttonColumn = -1;
            for (int y = 0; y < SCREEN_HEIGHT && buttonRow < 0; y++) {
                const size_t at = fakeConsoleScreenAtRequest(0)[y].find("OK");
                if (at != std::string::npos) {
                    buttonRow = y;
                    buttonColumn = (int)at;
                }
            }
            // Stops here if no button was found, since the click would otherwise land at -1, -1.
            ASSERT_GE(buttonRow, 0);
            // The trial run is wiped and the text printed again, so that the real run starts from
            // the screen that was saved in before.
            resetInterface();
            events = {mouseEvent(leftButtonDownEvent, buttonColumn, buttonRow),
                      mouseEvent(leftButtonUpEvent, buttonColumn, buttonRow)};
            printString("behind", 40, 14, &white, &black, nullptr);
            commitDraws();
        }
        scriptFakeConsole(events);
        dialogAlert("Something happened.");
        // If x had closed the alert, the return key would still be waiting here.
        EXPECT_EQ(fakeConsoleEventsLeft(), 0);
        EXPECT_EQ(alertTextAtRequest(0).find("Something happened."), 0u) << alertTextAtRequest(0);
        commitDraws();
        EXPECT_EQ(fakeConsoleRow(14), before) << "the screen is laid back";
    }
}

} // namespace
