// Bolt flight: piercing, reflection off creatures and back through the caster, fire against the
// fire-immune, blinking, tunnelling, blades, crystal, the edge of the map, the whip's lash and the
// trail of light, whose gameplay draws do not depend on what the display does.
#include <gtest/gtest.h>

#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "Movement.h"
#include "PowerTables.h"
#include "Time.h"
#include "support/DrawTrace.h"
#include "support/FakeConsole.h"
#include "support/ItemFixture.h"
#include "support/LightFrameFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"
#include "support/TurnFixture.h"
#include "support/TurnLog.h"

namespace {

constexpr int32_t TILE_FUNGUS = 117;        // grass-like fungus: flammable ground cover
constexpr int32_t TILE_RUBBLE = 135;        // what the rubble features leave
constexpr int32_t TILE_CRYSTAL_FLOOR = 147; // green crystal

bolt catalogBolt(int16_t row, int16_t level) {
    bolt theBolt = boltCatalog[row];
    theBolt.effectLevel = level;
    return theBolt;
}

// A goblin that turns every bolt, without a draw.
creature *addReflector(playFixture &level, int16_t x, int16_t y) {
    creature *monst = level.addMonster(x, y);
    monst->typeData.behaviorFlags |= BEHAVIOR_REFLECTS_SPELLS | BEHAVIOR_ALWAYS_USES_ABILITY;
    return monst;
}

// A lit room of eleven by three floor cells from (11, 11) to (21, 13), the player at (11, 12),
// and a closet behind its east wall at (23, 12) to (25, 12).
class ZapTest : public ::testing::Test {
protected:
    ZapTest() {
        level.litRoom(11);
        level.draw(22, 10, {"WWWW", "W..W", "W..W", "W..W", "WWWW"});
        settleVision();
    }

    playFixture level;
};

TEST_F(ZapTest, LightningPiercesThreeCreaturesAndStopsAtTheWall) {
    creature *goblins[3] = {level.addMonster(14, 12), level.addMonster(16, 12),
                            level.addMonster(18, 12)};
    creature *beyond = level.addMonster(24, 12);
    bolt lightning = catalogBolt(BOLT_ROW_LIGHTNING, 3);

    EXPECT_TRUE(zap(player.location, goblins[0]->location, &lightning, false));

    for (creature *goblin : goblins) {
        EXPECT_LT(goblin->health, goblin->typeData.maxHealth) << goblin->location.x;
    }
    EXPECT_EQ(beyond->health, beyond->typeData.maxHealth) << "the wall stops the bolt";
}

TEST_F(ZapTest, ATurnedBoltRunsBackThroughTheCasterAndBeyond) {
    level.placePlayer(13, 12);
    settleVision();
    creature *behind = level.addMonster(12, 12);
    creature *reflector = addReflector(level, 17, 12);
    bolt lightning = catalogBolt(BOLT_ROW_LIGHTNING, 3);

    zap(player.location, reflector->location, &lightning, false);

    EXPECT_EQ(reflector->health, reflector->typeData.maxHealth);
    EXPECT_LT(player.health, player.typeData.maxHealth);
    EXPECT_LT(behind->health, behind->typeData.maxHealth);
    EXPECT_TRUE(messageShown("the goblin deflects the lightning"));
}

TEST_F(ZapTest, APlayerKilledByHisOwnTurnedBoltDiesOfIt) {
    player.health = 1;
    addReflector(level, 16, 12);
    turnLog.clear();
    turnCalls.gameOver = loggingTurnCallees().gameOver;
    bolt fire = catalogBolt(BOLT_ROW_FIRE, 3);

    zap(player.location, position{16, 12}, &fire, false);

    EXPECT_EQ(turnLog, (std::vector<std::string>{"gameOver Killed by a reflected flame"}));
}

TEST_F(ZapTest, FireImmuneCreatureIgnoresTheFlameButItsGroundBurns) {
    creature *goblin = level.addMonster(15, 12);
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 1000;
    setTile(15, 12, LAYER_SURFACE, TILE_FUNGUS);
    bolt fire = catalogBolt(BOLT_ROW_FIRE, 3);

    EXPECT_TRUE(zap(player.location, goblin->location, &fire, false));

    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth);
    EXPECT_TRUE(cellHasTerrainFlag(15, 12, TERRAIN_FIRE)) << "the cell still catches fire";
    EXPECT_TRUE(messageShown("the goblin ignores the flame"));
}

TEST_F(ZapTest, ABlinkTowardAWallTwoCellsAwayStopsBeforeIt) {
    drawMap(13, 12, {"W"});
    bolt blink = catalogBolt(BOLT_ROW_BLINKING, 5);

    EXPECT_TRUE(zap(player.location, position{16, 12}, &blink, false));

    EXPECT_TRUE(player.location == (position{12, 12}));
    EXPECT_TRUE(pmap[12][12].cellFlags & CELL_HAS_PLAYER);
    EXPECT_FALSE(pmap[11][12].cellFlags & CELL_HAS_PLAYER);
}

TEST_F(ZapTest, ABlinkIntoAWallIsRefusedWithoutADraw) {
    drawMap(12, 12, {"W"});
    bolt blink = catalogBolt(BOLT_ROW_BLINKING, 5);
    const uint32_t before = randomNumbersGenerated;
    commitDraws();
    clearFakeConsoleSent();

    EXPECT_TRUE(blinkIsRefused(player.location, position{14, 12}, &blink, false));
    EXPECT_FALSE(zap(player.location, position{14, 12}, &blink, false));

    commitDraws();
    EXPECT_TRUE(fakeConsoleSent().empty()) << "nothing is drawn";
    EXPECT_EQ(randomNumbersGenerated, before);
    EXPECT_TRUE(player.location == (position{11, 12}));
    EXPECT_TRUE(pmap[11][12].cellFlags & CELL_HAS_PLAYER);
    EXPECT_EQ(blink.glyph, boltCatalog[BOLT_ROW_BLINKING].glyph) << "nothing was drawn flying";
}

TEST_F(ZapTest, ACreatureBlinksAndLandsWithItsCellFlag) {
    creature *goblin = level.addMonster(14, 12);
    bolt blink = catalogBolt(BOLT_ROW_BLINKING, 2);

    zap(goblin->location, position{21, 12}, &blink, false);

    // A blink of level 2 flies staffBlinkDistance(2) = 6 cells.
    EXPECT_TRUE(goblin->location == (position{20, 12}));
    EXPECT_TRUE(pmap[20][12].cellFlags & CELL_HAS_MONSTER);
    EXPECT_FALSE(pmap[14][12].cellFlags & CELL_HAS_MONSTER);
}

TEST_F(ZapTest, TunnellingOfLevelThreeOpensThreeCellsOfRock) {
    level.replaceMap(10, 10, {"WWWW", "W..W", "WWWW"}, 11, 11);
    bolt tunnel = catalogBolt(BOLT_ROW_TUNNELING, 3);

    EXPECT_TRUE(zap(player.location, position{30, 11}, &tunnel, false));

    for (int x = 13; x <= 15; x++) {
        EXPECT_FALSE(cellHasTerrainFlag(x, 11, TERRAIN_BLOCKS_MOVEMENT)) << x;
    }
    EXPECT_TRUE(cellHasTerrainFlag(16, 11, TERRAIN_BLOCKS_MOVEMENT)) << "the fourth stays";
    EXPECT_EQ(tunnel.effectLevel, 0);
}

int countBlades() {
    int blades = 0;
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *monst = nextCreature(&it);
        if (monst->typeData.id == MONSTER_SPECTRAL_BLADE) {
            blades++;
        }
    }
    return blades;
}

TEST_F(ZapTest, ConjurationMakesItsBladesAroundTheEndCell) {
    bolt conjuration = catalogBolt(BOLT_ROW_CONJURATION, 3);

    EXPECT_TRUE(zap(player.location, position{21, 12}, &conjuration, false));

    ASSERT_EQ(countBlades(), staffBladeCount(3 * FIXED_ONE));
    for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
        const creature *blade = nextCreature(&it);
        EXPECT_EQ(blade->state, STATE_ALLY);
        EXPECT_EQ(blade->leader, &player);
        EXPECT_EQ(blade->bookkeepingFlags & (MARK_FOLLOWER | MARK_BOUND_TO_LEADER |
                                             MARK_DOES_NOT_FOLLOW | MARK_JUST_SPAWNED),
                  (uint32_t)(MARK_FOLLOWER | MARK_BOUND_TO_LEADER | MARK_DOES_NOT_FOLLOW));
        EXPECT_TRUE(pmap[blade->location.x][blade->location.y].cellFlags & CELL_HAS_MONSTER);
        EXPECT_LE(distanceBetween(blade->location.x, blade->location.y, 21, 12), 2);
        EXPECT_EQ(blade->ticksToNextTurn, blade->attackTicks + 1);
    }
}

TEST_F(ZapTest, BladesWithoutRoomAreNotMade) {
    level.replaceMap(10, 10, {"WWWW", "W..W", "WWWW"}, 11, 11);
    bolt conjuration = catalogBolt(BOLT_ROW_CONJURATION, 3);

    zap(player.location, position{13, 11}, &conjuration, false);

    EXPECT_EQ(countBlades(), 1) << "the one free cell takes one blade";
    EXPECT_TRUE(pmap[12][11].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(player.location == (position{11, 11}));
}

TEST(ObstructionTest, TheCrystalThinsOutByTheTable) {
    const int16_t expected[] = {47, 38, 30, 24, 19, 15, 12, 10, 8, 6, 5, 4, 3, 2, 2, 1};
    for (int16_t level = 0; level < (int16_t)std::size(expected); level++) {
        EXPECT_EQ(obstructionDecrement(level), expected[level]) << level;
    }
    for (const int16_t level : {16, 39, 40, 41, 100, INT16_MAX}) {
        EXPECT_EQ(obstructionDecrement(level), 1) << level;
    }
}

TEST_F(ZapTest, ObstructionOfLevelFortyOrMoreGrowsAsLevelForty) {
    std::vector<int> crystals;
    std::vector<drawTrace> traces;
    for (const int16_t level : {40, 41, 500}) {
        for (int x = 11; x <= 21; x++) {
            for (int y = 11; y <= 13; y++) {
                setTile(x, y, LAYER_SURFACE, TILE_NOTHING);
            }
        }
        bolt obstruction = catalogBolt(BOLT_ROW_OBSTRUCTION, level);
        traces.push_back(
            traceDraws(7, [&] { detonateBolt(&obstruction, &player, 16, 12, nullptr); }));
        int count = 0;
        for (int x = 11; x <= 21; x++) {
            for (int y = 11; y <= 13; y++) {
                count += pmap[x][y].terrainLayers[LAYER_SURFACE] == TILE_CRYSTAL_FLOOR;
            }
        }
        crystals.push_back(count);
    }
    EXPECT_EQ(traces[1], traces[0]);
    EXPECT_EQ(traces[2], traces[0]);
    EXPECT_EQ(crystals[1], crystals[0]);
    EXPECT_EQ(crystals[2], crystals[0]);
    EXPECT_GT(crystals[0], 20) << "with decrement 1 the crystal fills most of the room";
}

TEST_F(ZapTest, ABoltOffTheMapDetonatesAtTheLastCellOfItsPath) {
    level.replaceMap(60, 10, {"WWWWWWWWWWWWWWWWWWW", "W..................", "WWWWWWWWWWWWWWWWWWW"},
                     61, 11);
    bolt marker;
    marker.name[0] = 'x';
    marker.effectLevel = 1;
    marker.targetFeature = DF_CRYSTAL_RUBBLE;

    zap(player.location, position{70, 11}, &marker, false);

    EXPECT_EQ(pmap[MAP_WIDTH - 1][11].terrainLayers[LAYER_SURFACE], TILE_RUBBLE);
    EXPECT_EQ(pmap[MAP_WIDTH - 2][11].terrainLayers[LAYER_SURFACE], TILE_NOTHING);
}

TEST_F(ZapTest, AStaffOfLevelZeroLeavesNoTrailAndStillActs) {
    creature *goblin = level.addMonster(15, 12);
    bolt weakest = catalogBolt(BOLT_ROW_SLOW, 0);

    EXPECT_TRUE(zap(player.location, goblin->location, &weakest, false));

    EXPECT_EQ(goblin->status[STATUS_SLOWED], 0) << "a slow of no turns";
    EXPECT_TRUE(goblin->bookkeepingFlags & MARK_WILL_FLASH);
}

// The whip's lash is a flight of the whip row in the whip glyph of its direction.
TEST_F(ZapTest, TheWhipLashesAlongItsLine) {
    itemFixture items;
    item *whip = items.pack(WEAPON, WEAPON_WHIP);
    whip->flags |= ITEM_EQUIPPED | ITEM_REACH;
    tavrin.equippedWeapon = whip;
    creature *goblin = level.addMonster(15, 12);
    clearFakeConsoleSent();

    bool aborted = false;
    EXPECT_TRUE(handleWhipAttacks(&player, RIGHT, &aborted));

    EXPECT_FALSE(aborted);
    bool lashDrawn = false;
    for (const sentCell &cell : fakeConsoleSent()) {
        lashDrawn |=
            cell.glyph == '~' && cell.x == 14 + MAP_OFFSET_X && cell.y == 12 + MAP_OFFSET_Y;
    }
    EXPECT_TRUE(lashDrawn);
    EXPECT_FALSE(fakeConsolePauses().empty());
    commitDraws();
    displayGlyph floor;
    color fore;
    color back;
    getCellAppearance(14, 12, &floor, &fore, &back);
    EXPECT_EQ(fakeConsoleCell(14 + MAP_OFFSET_X, 12 + MAP_OFFSET_Y).glyph, floor)
        << "the lash is taken back from the cells it crossed";
    EXPECT_TRUE(goblin->location == (position{15, 12}));
    tavrin.equippedWeapon = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The light of the trail

// A fresh lit room with the player at (11, 12), so that every flight starts from one state.
struct litRoom {
    explicit litRoom(uint64_t seed) : level(seed) { level.litRoom(11); }
    playFixture level;
};

struct shownFlight {
    drawTrace trace;
    size_t pauses = 0;
};

// A flame from the player at a fire-immune goblin (the same flight every time), with the
// console's answers to its pauses, and with or without a fast-forwarding playback.
shownFlight flameFlight(const std::vector<bool> &pauses, bool fastForwarding) {
    litRoom room(3);
    creature *goblin = room.level.addMonster(19, 12);
    goblin->status[STATUS_IMMUNE_TO_FIRE] = 1000;
    bolt fire = catalogBolt(BOLT_ROW_FIRE, 2);
    scriptFakeConsolePauses(pauses);
    tavrin.inPlayback = tavrin.fastForwarding = fastForwarding;
    shownFlight flight;
    flight.trace = traceDraws(3, [&] { zap(player.location, goblin->location, &fire, false); });
    tavrin.inPlayback = tavrin.fastForwarding = false;
    flight.pauses = fakeConsolePauses().size();
    return flight;
}

TEST(TrailTest, TheLightDrawsTheSameShownSkippedOrInterrupted) {
    const shownFlight shown = flameFlight(std::vector<bool>(100, false), false);
    const shownFlight interrupted = flameFlight({false, true}, false);
    const shownFlight skipped = flameFlight({}, true);

    EXPECT_EQ(interrupted.trace, shown.trace);
    EXPECT_EQ(skipped.trace, shown.trace);
    EXPECT_GT(shown.pauses, 8u) << "a frame per cell and per step of the fading tail";
    EXPECT_EQ(interrupted.pauses, 2u) << "the key ends the animation, not the flight";
    EXPECT_EQ(skipped.pauses, 0u);
    EXPECT_GT(shown.trace.draws, 0u);
}

// The first frame paints light when the player perceives the cell the bolt leaves; nothing else
// about the display decides it, not even the all-seeing view of a playback.
drawTrace unseenFlameFrom(position origin, bool originSeen, bool omniscient) {
    litRoom room(5);
    creature *goblin = room.level.addMonster(origin.x, origin.y);
    for (int x = 11; x <= 22; x++) {
        pmap[x][12].cellFlags &= ~(CELL_SEEN_MASK | CELL_IN_VIEW);
    }
    if (originSeen) {
        pmap[origin.x][origin.y].cellFlags |= CELL_VISIBLE;
    }
    tavrin.omniscientView = omniscient;
    bolt fire = catalogBolt(BOLT_ROW_FIRE, 1);
    const drawTrace trace = traceDraws(5, [&] {
        zap(goblin->location, position{22, 12}, &fire, false);
    });
    tavrin.omniscientView = false;
    return trace;
}

TEST(TrailTest, TheFirstFramePaintsLightWhenTheOriginIsSeen) {
    const drawTrace seen = unseenFlameFrom(position{14, 12}, true, false);
    const drawTrace unseen = unseenFlameFrom(position{14, 12}, false, false);
    const drawTrace unseenAllSeeing = unseenFlameFrom(position{14, 12}, false, true);

    // One light of the trail: the red and green jitters of the flame's colour (its radius is
    // fixed and its other jitters are 0).
    EXPECT_EQ(seen.draws, unseen.draws + 2);
    EXPECT_EQ(unseenAllSeeing, unseen);
}

// ---------------------------------------------------------------------------------------------
// The frames of a fast-forwarded flight

// Fast-forwarded flights of random bolts of the rows from the player and from monsters across a
// random level, with grass over a third of its open floor when grassy; the state after each flight.
std::vector<uint64_t> randomFlights(uint32_t seed, bool updateWhereLit,
                                    const std::vector<int16_t> &rows, bool grassy) {
    lightFramesUpdateWhereLit = updateWhereLit;
    std::vector<uint64_t> states;
    {
        lightFrameLevel random(seed);
        if (grassy) {
            random.sowGrass();
            settleVision();
        }
        states = fastForwardedFlights(random, rows, 16);
    }
    lightFramesUpdateWhereLit = true;
    return states;
}

// Frames brought up to date only where the trail's light moved keep what frames brought up to
// date over the whole map keep, flight after flight.
TEST(TrailTest, FramesUpdatedWhereLitKeepWhatWholeMapFramesKeep) {
    const std::vector<int16_t> rows = {
        BOLT_ROW_BLINKING, BOLT_ROW_BLINKING,      BOLT_ROW_FIRE,      BOLT_ROW_LIGHTNING,
        BOLT_ROW_SLOW,     BOLT_ROW_TELEPORTATION, BOLT_ROW_TUNNELING, BOLT_ROW_NEGATION,
        BOLT_ROW_SPARK,    BOLT_ROW_BECKONING,     BOLT_ROW_POISON,    BOLT_ROW_NONE};
    for (uint32_t seed = 1; seed <= 12; seed++) {
        const std::vector<uint64_t> whereLit = randomFlights(seed, true, rows, false);
        const std::vector<uint64_t> wholeMap = randomFlights(seed, false, rows, false);
        ASSERT_FALSE(wholeMap.empty());
        EXPECT_EQ(whereLit, wholeMap) << "seed " << seed;
    }
}

// Fire over grass sets some cells it passes alight and passes others that do not burn, and
// lightning passes cells it leaves as they were: the frames after a step that changed nothing
// follow the last one and keep what whole-map frames keep.
TEST(TrailTest, FramesOfFireOverGrassKeepWhatWholeMapFramesKeep) {
    const std::vector<int16_t> rows = {BOLT_ROW_FIRE, BOLT_ROW_LIGHTNING, BOLT_ROW_SPARK};
    for (uint32_t seed = 1; seed <= 12; seed++) {
        const std::vector<uint64_t> whereLit = randomFlights(seed, true, rows, true);
        const std::vector<uint64_t> wholeMap = randomFlights(seed, false, rows, true);
        ASSERT_FALSE(wholeMap.empty());
        EXPECT_EQ(whereLit, wholeMap) << "seed " << seed;
    }
}

} // namespace
