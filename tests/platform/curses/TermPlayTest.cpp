// varnok-term played in a 100 by 34 tmux pane: the first screen, the movement keys, a wall, the
// stairs down and back up, the seed and the help. Where a test needs to know the level (where
// the walls and the stairs are), it plays the same seed here first: a game follows from its
// seed and its keys alone, so the program then does exactly what the game here did.
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Movement.h"
#include "TavrinMain.h"
#include "support/GameFixture.h"
#include "support/GameScripts.h"
#include "support/TempDirectory.h"
#include "support/TmuxSession.h"

namespace {

const std::string program = VARNOK_TERM_PROGRAM;
constexpr uint64_t SEED = 1;

// The pane's rows, each padded to the screen's width (tmux leaves out trailing blanks).
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        line.resize(SCREEN_WIDTH, ' ');
        result.push_back(line);
    }
    while (result.size() < (size_t)SCREEN_HEIGHT) {
        result.emplace_back(SCREEN_WIDTH, ' ');
    }
    return result;
}

// The tmux name of a key the game knows by its character.
std::string tmuxKey(char key) {
    return key == ';' ? "\\;" : std::string(1, key);
}

// The game of the seed as this process plays it, and what it knows about the level.
struct localGame {
    localGame() { startTestGame(SEED); }
    ~localGame() { freeEverything(); }
    localGame(const localGame &) = delete;
    localGame &operator=(const localGame &) = delete;

    void press(char key) { executeKeystroke(key, false, false); }
};

// The screen cell of the player as the map draws it.
position screenOfPlayer() {
    return position{(int16_t)(player.location.x + MAP_OFFSET_X),
                    (int16_t)(player.location.y + MAP_OFFSET_Y)};
}

class TermPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmuxAvailable()) << "the terminal tests need tmux (scripts/setup.sh)";
        session = std::make_unique<tmuxSession>("env -u COLORTERM TERM=tmux-256color " + program +
                                                    " -s " + std::to_string(SEED),
                                                SCREEN_WIDTH, SCREEN_HEIGHT);
        ASSERT_TRUE(session->started());
        ASSERT_TRUE(session->waitForScreen("Hello and welcome", 10000)) << session->screen();
    }
    void TearDown() override {
        if (session) {
            session->sendKeys({"Q"});
            session->waitForScreen("Quit this game without saving?");
            session->sendKeys({"y"});
            EXPECT_EQ(session->waitForExit(10000), 0) << session->screen();
        }
    }

    std::vector<std::string> rows() const { return lines(session->screen()); }

    // The newest message that holds a whole report of the seed key, or "" when none is shown. A
    // line still being drawn is no report yet.
    std::string newestSeedReport() const {
        const std::vector<std::string> shown = rows();
        for (int row = MESSAGE_LINES - 1; row >= 0; row--) {
            if (row >= (int)shown.size()) {
                continue;
            }
            // The message, without the sidebar beside it.
            std::string line =
                shown[row].size() > MAP_OFFSET_X ? shown[row].substr(MAP_OFFSET_X) : "";
            line.erase(line.find_last_not_of(' ') + 1);
            const size_t end = line.find("; version QZ 1.11.0");
            if (line.find("Dungeon seed #1; turn #") == std::string::npos ||
                end == std::string::npos) {
                continue;
            }
            const std::string rest = line.substr(end + 19);
            if (rest.empty() ||
                (rest.size() > 4 && rest.compare(0, 3, " (x") == 0 && rest.back() == ')')) {
                return line;
            }
        }
        return "";
    }

    // The turn count the seed key reports. A report is the newest seed report shown, or, when
    // it repeats one of this turn's (a key that spent no time), the earlier one's line with its
    // count raised, even below newer messages: either way that line reads differently from the
    // newest report before, which a caller that has just sent keys takes before sending them.
    int turnShown() { return turnShown(newestSeedReport()); }
    int turnShown(const std::string &before) {
        session->sendKeys({"~"});
        std::string report;
        for (int tries = 0; tries < 250; tries++) {
            report = newestSeedReport();
            if (!report.empty() && report != before) {
                return atoi(report.c_str() + report.find("Dungeon seed #1; turn #") + 23);
            }
            usleep(20000);
        }
        ADD_FAILURE() << "no seed message: " << session->screen();
        return -1;
    }

    char cellShown(position screenCell) const {
        const std::vector<std::string> shown = rows();
        if (screenCell.y >= (int)shown.size() || screenCell.x >= (int)shown[screenCell.y].size()) {
            return ' ';
        }
        return shown[screenCell.y][screenCell.x];
    }

    // Waits until the screen shows the character at the cell.
    bool waitForCell(position screenCell, char c, int timeoutMs = 5000) const {
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            if (cellShown(screenCell) == c) {
                return true;
            }
            usleep(20000);
        }
        return false;
    }

    scratchDirectory scratch;
    std::unique_ptr<tmuxSession> session;
};

TEST_F(TermPlayTest, TheFirstScreenShowsTheMapTheSidebarAndTheWelcome) {
    localGame game;
    const std::vector<std::string> shown = rows();
    ASSERT_EQ(shown.size(), (size_t)SCREEN_HEIGHT);
    EXPECT_NE(shown[0].find("Hello and welcome, adventurer, to the Dungeons of Vharn!"),
              std::string::npos);
    EXPECT_NE(session->screen().find("Retrieve the Amulet of Ildrim"), std::string::npos);
    EXPECT_EQ(shown[0].substr(0, 6), "@: You");
    EXPECT_NE(shown[1].find("Health"), std::string::npos);
    EXPECT_NE(shown[33].find("-- Depth: 1 --"), std::string::npos);
    EXPECT_NE(shown[33].find("Explore"), std::string::npos);
    EXPECT_EQ(cellShown(screenOfPlayer()), '@');
    // The player's room is drawn around the player.
    int drawn = 0;
    for (int y = MAP_OFFSET_Y; y < MAP_OFFSET_Y + MAP_HEIGHT; y++) {
        for (int x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
            drawn += shown[y][x] != ' ';
        }
    }
    EXPECT_GT(drawn, 20);
}

TEST_F(TermPlayTest, EveryMovementKeyMovesThePlayer) {
    localGame game;
    EXPECT_EQ(turnShown(), 0);
    // Each key, named as tmux names it, with the game's own key for it.
    const struct {
        const char *tmuxName;
        int32_t key;
    } keys[] = {{"h", 'h'},           {"l", 'l'},
                {"k", 'k'},           {"j", 'j'},
                {"y", 'y'},           {"n", 'n'},
                {"u", 'u'},           {"b", 'b'},
                {"Left", ARROW_LEFT}, {"Right", ARROW_RIGHT},
                {"Up", ARROW_UP},     {"Down", ARROW_DOWN},
                {"KP4", '4'},         {"KP6", '6'},
                {"KP8", '8'},         {"KP2", '2'},
                {"KP7", '7'},         {"KP3", '3'},
                {"KP9", '9'},         {"KP1", '1'}};
    for (const auto &k : keys) {
        const position before = player.location;
        const uint32_t turnsBefore = tavrin.playerTurnCount;
        const std::string reportBefore = newestSeedReport();
        executeKeystroke(k.key, false, false);
        session->sendKeys({k.tmuxName});
        EXPECT_EQ(turnShown(reportBefore), (int)tavrin.playerTurnCount) << k.tmuxName;
        EXPECT_TRUE(waitForCell(screenOfPlayer(), '@')) << k.tmuxName;
        // Every key of the table moves or bumps: here, on open ground, it moves.
        if (!(player.location == before)) {
            EXPECT_EQ(tavrin.playerTurnCount, turnsBefore + 1) << k.tmuxName;
        }
    }
    EXPECT_GT(tavrin.playerTurnCount, 10u) << "most of the keys found room to move";
}

TEST_F(TermPlayTest, WalkingIntoAWallShowsItsFlavorAndSpendsNoTurn) {
    localGame game;
    // A wall next to the player's first cell.
    int16_t wallDirection = NO_DIRECTION;
    for (int16_t dir = 0; dir < DIRECTION_COUNT && wallDirection == NO_DIRECTION; dir++) {
        const int16_t x = (int16_t)(player.location.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(player.location.y + nbDirs[dir][1]);
        if (cellHasTerrainFlag(x, y, TERRAIN_BLOCKS_MOVEMENT) &&
            !diagonalBlocked(player.location.x, player.location.y, x, y, false)) {
            wallDirection = dir;
        }
    }
    const position wall = {(int16_t)(player.location.x + nbDirs[wallDirection][0]),
                           (int16_t)(player.location.y + nbDirs[wallDirection][1])};
    const int8_t layer = layerWithFlag(wall.x, wall.y, TERRAIN_BLOCKS_MOVEMENT);
    std::string flavor = tileCatalog[pmap[wall.x][wall.y].terrainLayers[layer]].flavorText;
    flavor[0] = (char)toupper(flavor[0]);

    session->sendKeys({tmuxKey((char)directionKeys[wallDirection])});
    ASSERT_TRUE(session->waitForScreen(flavor)) << session->screen();
    EXPECT_EQ(turnShown(), 0);
}

TEST_F(TermPlayTest, TheStairsLeadDownAndBackUpToTheSameLevel) {
    const std::vector<char> keys = keysDownTheStairs(SEED);
    ASSERT_LT(keys.size(), 500u) << "the stairs of seed 1 are within reach";
    for (size_t i = 0; i + 1 < keys.size(); i++) {
        session->sendKeys({tmuxKey(keys[i])});
    }
    const int before = (int)keys.size() - 1;
    ASSERT_EQ(turnShown(), before);
    const std::vector<std::string> depthOne = rows();
    session->sendKeys({tmuxKey(keys.back())});
    ASSERT_TRUE(session->waitForScreen("-- Depth: 2 --")) << session->screen();
    EXPECT_TRUE(session->waitForScreen("You descend."));

    // On depth 2 the player stands by the up stairs: the first '<' shows the way, the second
    // walks it.
    session->sendKeys({"<"});
    session->sendKeys({"<"});
    ASSERT_TRUE(session->waitForScreen("-- Depth: 1 --")) << session->screen();
    EXPECT_TRUE(session->waitForScreen("You ascend."));
    const std::vector<std::string> again = rows();
    int same = 0;
    int known = 0;
    for (int y = MAP_OFFSET_Y + 1; y < MAP_OFFSET_Y + MAP_HEIGHT; y++) {
        for (int x = MAP_OFFSET_X; x < SCREEN_WIDTH; x++) {
            if (depthOne[y][x] != ' ' && depthOne[y][x] != '@') {
                known++;
                same += again[y][x] == depthOne[y][x];
            }
        }
    }
    ASSERT_GT(known, 50);
    EXPECT_GE(same * 10, known * 9) << "the level as it was left";
}

TEST_F(TermPlayTest, TheSeedKeyTellsSeedTurnAndVersion) {
    session->sendKeys({"~"});
    EXPECT_TRUE(session->waitForScreen("Dungeon seed #1; turn #0; version QZ 1.11.0"));
}

// Switches colour effects off, so that nothing on the screen moves.
void holdColorsStill(tmuxSession &session) {
    session.sendKeys({"\\"});
    ASSERT_TRUE(session.waitForScreen("Color effects disabled."));
}

TEST_F(TermPlayTest, HelpShowsTheCommandsAndSpaceBringsTheMapBack) {
    // The water's dancing colours would change the map meanwhile (and with them which of its
    // faintest characters can be seen at all).
    holdColorsStill(*session);
    const std::string map = session->screen();
    session->sendKeys({"?"});
    ASSERT_TRUE(session->waitForScreen("Commands")) << session->screen();
    const std::vector<std::string> help = rows();
    EXPECT_EQ(help[2].substr(32, 14), "-- Commands --");
    EXPECT_EQ(help[9].substr(22, 9), "hjklyubn,");
    EXPECT_NE(help[9].find("numpad"), std::string::npos);
    EXPECT_EQ(help[32].substr(33, 5), "press");
    EXPECT_NE(help[32].find("continue"), std::string::npos);
    session->sendKeys({"Space"});
    // The map, the sidebar and the messages come back; the flavour line is written anew.
    auto withoutFlavorLine = [](std::vector<std::string> shown) {
        shown[FLAVOR_TEXT_ROW].clear();
        return shown;
    };
    const std::vector<std::string> before = withoutFlavorLine(lines(map));
    for (int tries = 0; tries < 250 && withoutFlavorLine(rows()) != before; tries++) {
        usleep(20000);
    }
    EXPECT_EQ(withoutFlavorLine(rows()), before);
}

TEST_F(TermPlayTest, TheHelpClearsWhatLiesUnderItsBlanks) {
    session->sendKeys({"?"});
    ASSERT_TRUE(session->waitForScreen("Commands")) << session->screen();
    // The map and the messages under the help's blanks are dimmed past seeing, and copied text
    // holds the help's words alone.
    const std::vector<std::string> help = rows();
    EXPECT_EQ(help[2], "     Nutrition                  -- Commands --" + std::string(54, ' '));
    for (int y = MESSAGE_LINES; y < SCREEN_HEIGHT - 1; y++) {
        for (const char mapGlyph : {'#', '"', '~', '&', '@'}) {
            EXPECT_EQ(help[y].find(mapGlyph, MAP_OFFSET_X), std::string::npos)
                << y << ": " << help[y];
        }
    }
    session->sendKeys({"Space"});
}

// How often the game ran on a processor in one second of waiting.
long wakeUpsInASecond(const tmuxSession &session) {
    auto timesRun = [pid = session.commandPid()] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
        long long cpu = 0, waited = 0, runs = -1;
        stat >> cpu >> waited >> runs;
        return (long)runs;
    };
    usleep(300000);
    const long before = timesRun();
    usleep(1000000);
    return timesRun() - before;
}

TEST_F(TermPlayTest, TheGameEndsWhenItIsToldToStop) {
    // Termination, as a shutting down system sends it: the game ends at once, with the
    // terminal restored, down the same way as control-C.
    kill(session->commandPid(), SIGTERM);
    EXPECT_EQ(session->waitForExit(3000), 0);
    EXPECT_EQ(session->screen().find("Hello and welcome"), std::string::npos);
    session.reset();
}

TEST_F(TermPlayTest, TheGameEndsWhenItsTerminalHangsUp) {
    kill(session->commandPid(), SIGHUP);
    EXPECT_EQ(session->waitForExit(3000), 0);
    session.reset();
}

TEST_F(TermPlayTest, WaitingSleepsUnlessColorsDance) {
    // The water of the first room dances: the wait moves it in frames of 34 ms.
    EXPECT_GE(wakeUpsInASecond(*session), 10);
    // With colour effects off nothing moves: the wait sleeps until a key comes.
    holdColorsStill(*session);
    EXPECT_LE(wakeUpsInASecond(*session), 2);
    // And a key is read at once.
    session->sendKeys({"~"});
    EXPECT_TRUE(session->waitForScreen("Dungeon seed #1", 2000));
}

// 'A' and its confirmation let the autopilot play: the player walks, turn after turn, until a
// key stops it, and then nothing moves until the next key. The game it recorded replays in step.
TEST_F(TermPlayTest, TheAutopilotPlaysUntilAKeyStopsItAndItsGameReplaysInStep) {
    session->sendKeys({"A"});
    ASSERT_TRUE(session->waitForScreen("Turn on autopilot?")) << session->screen();
    session->sendKeys({"y"});
    ASSERT_TRUE(session->waitForScreen("Playing... press any key to stop.")) << session->screen();
    usleep(3000000);
    session->sendKeys({"Space"});
    usleep(500000);
    // Once stopped, no turn passes until the next key.
    const int stoppedAt = turnShown();
    EXPECT_GT(stoppedAt, 10) << "the autopilot played";
    usleep(1500000);
    EXPECT_EQ(turnShown(), stoppedAt) << "the autopilot stopped";
    session->sendKeys({"Q"});
    ASSERT_TRUE(session->waitForScreen("Quit this game without saving?"));
    session->sendKeys({"y"});
    EXPECT_EQ(session->waitForExit(10000), 0);
    session.reset();
    EXPECT_TRUE(viewRecordingInStep("LastGame.varnoksave"));
    freeEverything();
}

// The pane's rows with their colour escapes.
std::vector<std::string> coloredRows(const tmuxSession &session) {
    std::vector<std::string> result;
    std::istringstream stream(session.screen(true));
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    result.resize(SCREEN_HEIGHT);
    return result;
}

TEST_F(TermPlayTest, HoveringOverTheExitHighlightsItInTheSidebar) {
    holdColorsStill(*session);
    position stairs;
    {
        localGame game;
        stairs = {(int16_t)(tavrin.upStairsLocation.x + MAP_OFFSET_X),
                  (int16_t)(tavrin.upStairsLocation.y + MAP_OFFSET_Y)};
    }
    const std::vector<std::string> before = coloredRows(*session);
    // The pointer moves onto the dungeon exit: an X10 motion report, which the terminal sends
    // once the game asked for any-event tracking.
    session->sendBytes(std::string("\033[M") + (char)(32 + 35) + (char)(32 + 1 + stairs.x) +
                       (char)(32 + 1 + stairs.y));
    std::vector<std::string> after;
    for (int tries = 0; tries < 100; tries++) {
        after = coloredRows(*session);
        if (after[8] != before[8]) {
            break;
        }
        usleep(20000);
    }
    // The sidebar's entry of the exit is lit up, and so is its cell on the map.
    EXPECT_NE(after[8], before[8]);
    EXPECT_NE(after[stairs.y], before[stairs.y]);
}

} // namespace
