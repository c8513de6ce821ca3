// The log of terrain writes: readers at different points share it, and no write in play goes
// behind its back. The watch below copies the map's layers and loop marks, and at every look
// finds each cell that differs from its last copy; each must have been noted since. It looks
// inside the turn, through the turn's table of callees, and after every command, while scripted
// commands and the autopilot play games on many seeds and depths, with bolts, tunnelling, fire,
// gas, machines, holes that drop the player and changes of level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Architect.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Movement.h"
#include "TavrinMain.h"
#include "TerrainLog.h"
#include "Time.h"
#include "support/GameFixture.h"
#include "support/ReplayHarness.h"
#include "support/TempDirectory.h"

namespace {

// The map's layers and loop marks as of the last look, with the log's count then.
class terrainWatch {
public:
    void take() {
        for (int x = 0; x < MAP_WIDTH; x++) {
            for (int y = 0; y < MAP_HEIGHT; y++) {
                std::memcpy(layers[x][y], pmap[x][y].terrainLayers, sizeof layers[x][y]);
                loops[x][y] = pmap[x][y].cellFlags & CELL_ON_LOOP;
            }
        }
        since = terrainLogCount();
        held = true;
    }

    // Every cell whose layers or loop mark differ from the last look was noted since; the
    // cells that were not are counted, the first described. Then a new look is taken.
    void check(const char *where) {
        looks++;
        if (held) {
            static bool noted[MAP_WIDTH][MAP_HEIGHT];
            std::memset(noted, 0, sizeof noted);
            forEachCellWrittenSince(since, [&](int16_t x, int16_t y) { noted[x][y] = true; });
            for (int x = 0; x < MAP_WIDTH; x++) {
                for (int y = 0; y < MAP_HEIGHT; y++) {
                    const bool differs = std::memcmp(layers[x][y], pmap[x][y].terrainLayers,
                                                     sizeof layers[x][y]) != 0 ||
                                         loops[x][y] != (pmap[x][y].cellFlags & CELL_ON_LOOP);
                    if (differs && !noted[x][y]) {
                        if (missed++ == 0) {
                            firstMiss = std::string(where) + ": cell (" + std::to_string(x) + ", " +
                                        std::to_string(y) + ") at depth " +
                                        std::to_string(tavrin.currentDepth);
                        }
                    }
                    changedCells += differs;
                }
            }
        }
        take();
    }

    int missed = 0;
    long looks = 0;
    long changedCells = 0; // cells found changed, all looks together
    std::string firstMiss;

private:
    bool held = false;
    uint64_t since = 0;
    int32_t layers[MAP_WIDTH][MAP_HEIGHT][NUMBER_TERRAIN_LAYERS] = {};
    uint32_t loops[MAP_WIDTH][MAP_HEIGHT] = {};
};

terrainWatch *watch = nullptr;

// The turn's callees that run while the map changes, each looked around: the watch looks
// before and after the real one runs.
void watchedUpdateEnvironment() {
    watch->check("before the environment");
    realTurnCallees.updateEnvironment();
    watch->check("after the environment");
}
void watchedMonstersTurn(creature *monst) {
    watch->check("before a monster's turn");
    realTurnCallees.monstersTurn(monst);
    watch->check("after a monster's turn");
}
void watchedUpdateVision(bool refreshDisplay) {
    watch->check("before vision");
    realTurnCallees.updateVision(refreshDisplay);
    watch->check("after vision");
}
void watchedUpdateSafetyMap() {
    watch->check("before the flee map");
    realTurnCallees.updateSafetyMap();
}
void watchedPlayerFalls() {
    watch->check("before the player falls");
    realTurnCallees.playerFalls();
    watch->check("after the player falls");
}
void watchedMonstersFall() {
    watch->check("before monsters fall");
    realTurnCallees.monstersFall();
    watch->check("after monsters fall");
}
void watchedStartLevel(int16_t oldDepth, int16_t arrivalDirection) {
    watch->check("before a level change");
    realTurnCallees.startLevel(oldDepth, arrivalDirection);
    watch->check("after a level change");
}
bool watchedSpawnDungeonFeature(int16_t x, int16_t y, dungeonFeature *feature, bool refreshCell,
                                bool abortIfBlocking) {
    watch->check("before a feature");
    const bool spawned =
        realTurnCallees.spawnDungeonFeature(x, y, feature, refreshCell, abortIfBlocking);
    watch->check("after a feature");
    return spawned;
}
void watchedAnalyzeMap(bool calculateChokeMap) {
    watch->check("before the loop map");
    realTurnCallees.analyzeMap(calculateChokeMap);
    watch->check("after the loop map");
}

// Puts the watch into the turn's table for as long as it lives.
class watchedTurns {
public:
    watchedTurns() {
        watch = &terrain;
        turnCalls.updateEnvironment = watchedUpdateEnvironment;
        turnCalls.monstersTurn = watchedMonstersTurn;
        turnCalls.updateVision = watchedUpdateVision;
        turnCalls.updateSafetyMap = watchedUpdateSafetyMap;
        turnCalls.playerFalls = watchedPlayerFalls;
        turnCalls.monstersFall = watchedMonstersFall;
        turnCalls.startLevel = watchedStartLevel;
        turnCalls.spawnDungeonFeature = watchedSpawnDungeonFeature;
        turnCalls.analyzeMap = watchedAnalyzeMap;
    }
    ~watchedTurns() {
        turnCalls = realTurnCallees;
        watch = nullptr;
    }
    watchedTurns(const watchedTurns &) = delete;
    watchedTurns &operator=(const watchedTurns &) = delete;

    terrainWatch terrain;
};

uint32_t scripted = 1;
uint32_t nextScripted() {
    scripted = scripted * 1103515245u + 12345u;
    return (scripted >> 16) & 0x7fff;
}

// A random cell near the player, inside the map's edge.
position nearPlayer(int reach) {
    const int x = player.location.x + (int)(nextScripted() % (2 * reach + 1)) - reach;
    const int y = player.location.y + (int)(nextScripted() % (2 * reach + 1)) - reach;
    return {(int16_t)std::clamp(x, 1, MAP_WIDTH - 2), (int16_t)std::clamp(y, 1, MAP_HEIGHT - 2)};
}

// What the scripted player does now and then besides walking: bolts of fire, tunnelling,
// obstruction, lightning and webs, tunnels, fire, gas, lichen and darkness near its cell, as
// bolts, potions and runics make them, or a hole under it that it falls through (levitation is
// taken away for the turn that follows).
void disturbTheMap(uint32_t roll) {
    static const int32_t features[] = {
        DF_INCINERATION_POTION, DF_CAUSTIC_POTION,        DF_CONFUSION_POTION, DF_PARALYSIS_POTION,
        DF_DARKNESS_POTION,     DF_CREEPING_DEATH_POTION, DF_INCENDIARY_BURST};
    static const int16_t bolts[] = {BOLT_ROW_FIRE,      BOLT_ROW_TUNNELING, BOLT_ROW_OBSTRUCTION,
                                    BOLT_ROW_LIGHTNING, BOLT_ROW_SPIDERWEB, BOLT_ROW_CONJURATION,
                                    BOLT_ROW_DRAGONFIRE};
    switch (roll % 6) {
    case 5: {
        bolt theBolt = boltCatalog[bolts[(roll / 6) % std::size(bolts)]];
        theBolt.effectLevel = 5;
        zap(player.location, nearPlayer(7), &theBolt, false);
        break;
    }
    case 0:
        for (int n = 0; n < 6; n++) {
            const position at = nearPlayer(4);
            tunnelize(at.x, at.y);
        }
        break;
    case 1:
        spawnDungeonFeature(player.location.x, player.location.y,
                            &dungeonFeatureCatalog[DF_DESCENT_POTION], true, false);
        player.status[STATUS_LEVITATING] = 0;
        executeKeystroke('z', false, false);
        break;
    default: {
        const position at = nearPlayer(3);
        spawnDungeonFeature(at.x, at.y,
                            &dungeonFeatureCatalog[features[(roll / 6) % std::size(features)]],
                            true, false);
        break;
    }
    }
}

// Scripted commands on a new game of the seed taken to the depth: steps, searches and rests, the
// stairs down now and then, and the map disturbed every few commands, until the commands are
// spent or the player dies. The player levitates, so that stepping sets off no terrain under it
// (a burning floor that sets itself off again under a creature standing in it would never end).
void playScripted(watchedTurns &watched, uint64_t seed, int16_t depth, int commands) {
    startTestGame(seed);
    scripted = (uint32_t)(seed * 41 + (uint64_t)depth);
    watched.terrain.check("the first level");
    if (depth != tavrin.currentDepth) {
        const int16_t old = tavrin.currentDepth;
        tavrin.currentDepth = depth;
        tavrin.deepestDepth = std::max(tavrin.deepestDepth, depth);
        turnCalls.startLevel(old, 1);
    }
    static const char keys[] = "hjklyubnhjklyubnzzszhjkl";
    for (int n = 0; n < commands && !tavrin.gameEnded; n++) {
        player.status[STATUS_LEVITATING] = 1000;
        const uint32_t roll = nextScripted();
        if (roll % 29 == 0) {
            executeKeystroke('>', false, false);
        } else if (roll % 7 == 0) {
            disturbTheMap(roll / 7);
        } else {
            executeKeystroke(keys[roll % (sizeof keys - 1)], false, (roll >> 5) % 11 == 0);
        }
        watched.terrain.check("after a command");
    }
    freeEverything();
}

class TerrainLogTest : public ::testing::Test {
protected:
    scratchDirectory scratch;
};

TEST_F(TerrainLogTest, ReadersAtDifferentPointsEachSeeTheWritesSinceTheirOwnLook) {
    const uint64_t first = terrainLogCount();
    noteTerrainWrite(3, 4);
    const uint64_t second = terrainLogCount();
    noteTerrainWrite(70, 20);
    noteTerrainWrite(3, 5);

    const auto written = [](uint64_t since) {
        std::vector<std::pair<int, int>> cells;
        forEachCellWrittenSince(since, [&](int16_t x, int16_t y) { cells.push_back({x, y}); });
        return cells;
    };
    EXPECT_EQ(written(first), (std::vector<std::pair<int, int>>{{3, 4}, {3, 5}, {70, 20}}));
    EXPECT_EQ(written(second), (std::vector<std::pair<int, int>>{{3, 5}, {70, 20}}));
    EXPECT_TRUE(written(terrainLogCount()).empty());
    EXPECT_TRUE(columnWrittenSince(70, second));
    EXPECT_FALSE(columnWrittenSince(4, first));

    const uint64_t beforeWholeMap = terrainLogCount();
    noteWholeMapWrite();
    EXPECT_TRUE(wholeMapWrittenSince(beforeWholeMap));
    EXPECT_EQ(written(beforeWholeMap).size(), (size_t)(MAP_WIDTH * MAP_HEIGHT));
    EXPECT_FALSE(wholeMapWrittenSince(terrainLogCount()));
}

TEST_F(TerrainLogTest, ScriptedPlayAtEveryDepthWritesNoCellBehindTheLog) {
    watchedTurns watched;
    for (const uint64_t seed : {1ull, 2ull, 7ull, 12345ull, 4294967301ull, 99ull}) {
        for (const int16_t depth : {1, 3, 8, 14, 21, 27, 33, 40}) {
            playScripted(watched, seed, depth, 60);
            ASSERT_EQ(watched.terrain.missed, 0)
                << "seed " << seed << ", " << watched.terrain.firstMiss;
        }
    }
    // The games did change the map, inside turns and out.
    EXPECT_GT(watched.terrain.changedCells, 10000);
    EXPECT_GT(watched.terrain.looks, 5000);
}

TEST_F(TerrainLogTest, AutopilotGamesWriteNoCellBehindTheLog) {
    watchedTurns watched;
    constexpr uint32_t TURNS = 700;
    for (const uint64_t seed : {1ull, 3ull, 5ull, 17ull, 23ull, 40ull}) {
        // 'A' and its confirmation, again and again; when the autopilot spent no turn, a step, the
        // stairs, the long search or escape instead. The game is quit after its turns.
        static const inputEvent instead[] = {key('h'), key('j'),       key('k'),
                                             key('>'), key('s', true), key(KEY_ESCAPE)};
        int phase = 0;
        int sent = 0;
        uint32_t startedAt = 0;
        const auto improviser = [&](inputEvent *event) {
            watched.terrain.check("between events");
            const uint32_t turns = tavrin.playerTurnCount;
            if (turns >= TURNS || ++sent > 20000) {
                return false;
            }
            if (phase == 1) {
                phase = 2;
                *event = key('y');
            } else if (phase == 2 && turns == startedAt) {
                phase = 0;
                *event = instead[(size_t)sent % std::size(instead)];
            } else {
                phase = 1;
                startedAt = turns;
                *event = key('A', true);
            }
            return true;
        };
        play({}, seed, {}, false, true, improviser);
        ASSERT_EQ(watched.terrain.missed, 0)
            << "seed " << seed << ", " << watched.terrain.firstMiss;
    }
    EXPECT_GT(watched.terrain.changedCells, 1000);
}

} // namespace
