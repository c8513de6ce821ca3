// The player's step: bumps, blocked corners, the hazard questions, confusion, seizing, the
// stairs, nausea, trading places with allies, running and the small rules around them.
#include <gtest/gtest.h>

#include "Architect.h"
#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Movement.h"
#include "Time.h"
#include "support/DrawTrace.h"
#include "support/GameFixture.h"
#include "support/ItemFixture.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"

namespace {

constexpr int32_t TILE_LEVER = 27;
constexpr int32_t TILE_CAUSTIC_TRAP = 54;

class MovementTest : public ::testing::Test {
protected:
    MovementTest() {
        // The map covers x 10 to 18 and y 10 to 15, with floor at x 11 to 17 and y 11 to 14. The
        // player at (12, 12) therefore has floor on all eight sides, and a test lays only the tile
        // or monster it is about.
        level.draw(10, 10,
                   {
                       "WWWWWWWWW",
                       "W.......W",
                       "W.......W",
                       "W.......W",
                       "W.......W",
                       "WWWWWWWWW",
                   });
        level.placePlayer(12, 12);
    }

    // Yes or No to the questions asked, in order.
    void answer(std::initializer_list<int32_t> keys) {
        // All keys are queued before the step is made, because the questions are asked from inside
        // playerMoves. A key that no question reads stays in the queue, which lets a test count
        // how many were asked.
        std::vector<inputEvent> events;
        for (int32_t key : keys) {
            events.push_back(keyEvent(key));
        }
        level.script(events);
    }

    playFixture level;
};

TEST_F(MovementTest, BumpingAWallShowsItsFlavorAndSpendsNoTurn) {
    // The player is moved by hand, so the location and the flags of the old and the new cell have
    // to be changed together; otherwise the map would show the player in two places or in none.
    player.location = {11, 11};
    pmap[12][12].cellFlags &= ~CELL_HAS_PLAYER;
    pmap[11][11].cellFlags |= CELL_HAS_PLAYER;
    // The wall to the left is made unknown, so that the last check proves the bump itself
    // discovers it.
    pmap[10][11].cellFlags &= ~CELL_DISCOVERED;

    EXPECT_FALSE(playerMoves(LEFT));
    // Compared with the catalog entry and not with a literal, so the text may be reworded there
    // without touching this test.
    EXPECT_EQ(newestMessage(), tileCatalog[TILE_WALL].flavorText);
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(player.location == (position{11, 11}));
    EXPECT_TRUE(pmap[10][11].cellFlags & CELL_DISCOVERED) << "the bump discovers the wall";
}

TEST_F(MovementTest, AStepMovesThePlayerAndItsCellFlagsAndEndsTheTurn) {
    // A path mark on the target cell, to show that stepping onto it wipes the mark.
    pmap[13][12].cellFlags |= CELL_ON_PATH;
    EXPECT_TRUE(playerMoves(RIGHT));
    // The position is kept twice, in player.location and in the cell flags. The step must change
    // both, and the old cell must lose its flag.
    EXPECT_TRUE(player.location == (position{13, 12}));
    EXPECT_FALSE(pmap[12][12].cellFlags & CELL_HAS_PLAYER);
    EXPECT_TRUE(pmap[13][12].cellFlags & CELL_HAS_PLAYER);
    EXPECT_FALSE(pmap[13][12].cellFlags & CELL_ON_PATH);
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
}

TEST_F(MovementTest, AStepOffTheMapDoesNothing) {
    pmap[12][12].cellFlags &= ~CELL_HAS_PLAYER;
    // One step left of x = 0 would be x = -1, outside the map. The step is given up before any
    // tile is looked at, so there is no flavor text as there is for a wall.
    player.location = {0, 5};
    EXPECT_FALSE(playerMoves(LEFT));
    EXPECT_TRUE(player.location == (position{0, 5}));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_EQ(newestMessage(), "");
}

TEST_F(MovementTest, ADiagonalBetweenTwoWallsIsRefusedSilently) {
    // Up and to the left is floor, but both cells beside that step are walls.
    level.draw(20, 2,
               {
                   "WWWWW",
                   "W.W.W",
                   "WW..W",
                   "WWWWW",
               });
    // The constructor already put the player at (12, 12); that flag goes before the player is
    // placed again, so only one cell carries it.
    pmap[12][12].cellFlags &= ~CELL_HAS_PLAYER;
    level.placePlayer(22, 4); // below the wall at (22, 3); the wall at (21, 4) on its left
    // Checks the drawing before the step. If this holds, the refusal below comes from the corner
    // and not from a wall at the target, since (21, 3) is floor.
    ASSERT_TRUE(diagonalBlocked(22, 4, 21, 3, false));
    EXPECT_FALSE(playerMoves(UPLEFT));
    EXPECT_TRUE(player.location == (position{22, 4}));
    EXPECT_EQ(newestMessage(), "");
}

TEST_F(MovementTest, ALockedDoorReachedDiagonallyPastACornerShowsNoText) {
    level.draw(20, 2,
               {
                   "WWWWW",
                   "WLW.W",
                   "WW..W",
                   "WWWWW",
               });
    pmap[12][12].cellFlags &= ~CELL_HAS_PLAYER;
    level.placePlayer(22, 4);
    // The door is at (21, 3) and the player at (22, 4), with walls at (22, 3) and (21, 4) beside
    // the step. The corner is what stops the player, so the door counts as not reached and stays
    // silent.
    EXPECT_FALSE(playerMoves(UPLEFT));
    EXPECT_EQ(newestMessage(), "");
    // Straight on, the same door shows its text.
    pmap[22][4].cellFlags &= ~CELL_HAS_PLAYER;
    // The wall under the door becomes floor, so that the player can stand at (21, 4) and meet the
    // door straight on.
    pmap[21][4].terrainLayers[LAYER_DUNGEON] = TILE_FLOOR;
    level.placePlayer(21, 4);
    EXPECT_FALSE(playerMoves(UP));
    EXPECT_EQ(newestMessage(), tileCatalog[TILE_LOCKED_DOOR].flavorText);
}

TEST_F(MovementTest, DiagonalBlockedLooksAtBothCornersAndAtWhatThePlayerKnows) {
    EXPECT_FALSE(diagonalBlocked(12, 12, 12, 13, false)) << "not a diagonal";
    EXPECT_FALSE(diagonalBlocked(12, 12, 13, 13, false));
    // A step from (12, 12) to (13, 13) passes the corners (13, 12) and (12, 13). One wall among
    // them is enough to block it, and the way back passes the same two cells.
    pmap[13][12].terrainLayers[LAYER_DUNGEON] = TILE_WALL;
    EXPECT_TRUE(diagonalBlocked(12, 12, 13, 13, false));
    EXPECT_TRUE(diagonalBlocked(13, 13, 12, 12, false));
    // Out of view, the player goes by the remembered flags, which say floor.
    pmap[13][12].cellFlags = CELL_DISCOVERED;
    pmap[13][12].memoryTerrainFlags = 0;
    // The last argument picks the source. With false the real wall counts and the step is blocked;
    // with true the remembered flags, set to 0 above, say there is nothing in the way.
    EXPECT_TRUE(diagonalBlocked(12, 12, 13, 13, false));
    EXPECT_FALSE(diagonalBlocked(12, 12, 13, 13, true));
}

TEST_F(MovementTest, KnownLavaIsCertainDeathAndRefused) {
    // The lava lies in the liquid layer over ordinary floor, so the refusal comes from the hazard
    // and not from a blocked cell. No question is asked, and no answer is scripted.
    setTile(13, 12, LAYER_LIQUID, TILE_LAVA);
    EXPECT_FALSE(playerMoves(RIGHT));
    EXPECT_EQ(newestMessage(), "that would be certain death!");
    EXPECT_TRUE(player.location == (position{12, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);

    // The same step into the same cell now succeeds; the status is all that changed.
    player.status[STATUS_IMMUNE_TO_FIRE] = 10;
    EXPECT_TRUE(playerMoves(RIGHT)) << "fire immunity lets the player wade in";
}

struct hazardCase {
    // Becomes the last part of the test's name, where googletest accepts only letters, digits and
    // underscores. The wording shown to the player therefore has its own field.
    const char *name;
    int32_t tile;
    dungeonLayers layer;
    const char *question;
};

// Takes the room and the player from MovementTest and adds the parameter, so each hazard runs in a
// fresh room.
class HazardQuestionTest : public MovementTest, public ::testing::WithParamInterface<hazardCase> {};

TEST_P(HazardQuestionTest, DecliningStaysAndAcceptingSteps) {
    const hazardCase &c = GetParam();
    // Two of the cases look up their tile by its flags, so the number is checked before it is
    // laid.
    ASSERT_GT(c.tile, 0);
    setTile(13, 12, c.layer, c.tile);

    // Declining must cost nothing: the player stays, no turn is counted, and the hazard is still
    // there for the second attempt.
    answer({'n'});
    EXPECT_FALSE(playerMoves(RIGHT));
    EXPECT_TRUE(screenShowedWhileWaiting(c.question));
    EXPECT_TRUE(player.location == (position{12, 12}));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);

    // Into the chasm the player falls at the end of the turn: the fall itself is not watched.
    turnCalls.playerFalls = [] {};
    // The first key answers the hazard's question; the second is there should a case ask again.
    answer({'y', 'y'});
    EXPECT_TRUE(playerMoves(RIGHT));
    EXPECT_TRUE(player.location == (position{13, 12}));
    // Written as one comparison so that it covers all cases: the falling mark must be set for the
    // chasm and must be absent for flame, gas and plate.
    EXPECT_EQ((player.bookkeepingFlags & MARK_FALLING) != 0, c.tile == TILE_CHASM);
}

// Flame and gas are found by their terrain flag and not by a number. Tiles that block movement are
// ruled out, because a step into one would end as a bump and the question would not come up.
INSTANTIATE_TEST_SUITE_P(
    Questions, HazardQuestionTest,
    ::testing::Values(hazardCase{"chasm", TILE_CHASM, LAYER_LIQUID, "Dive into the depths?"},
                      hazardCase{"flame", tileWith(TERRAIN_FIRE, 0, TERRAIN_BLOCKS_MOVEMENT),
                                 LAYER_SURFACE, "Venture into flame?"},
                      hazardCase{"gas", tileWith(TERRAIN_CONFUSES, 0, TERRAIN_BLOCKS_MOVEMENT),
                                 LAYER_GAS, "Venture into dangerous gas?"},
                      hazardCase{"plate", TILE_CAUSTIC_TRAP, LAYER_DUNGEON,
                                 "Step onto the pressure plate?"}),
    [](const ::testing::TestParamInfo<hazardCase> &info) { return info.param.name; });

TEST_F(MovementTest, FlameAndGasInOneCellAskBothQuestions) {
    // Fire lies in the surface layer and gas in its own layer, so one does not replace the other
    // in the cell.
    setTile(13, 12, LAYER_SURFACE, tileWith(TERRAIN_FIRE, 0, TERRAIN_BLOCKS_MOVEMENT));
    setTile(13, 12, LAYER_GAS, tileWith(TERRAIN_PARALYZES, 0, TERRAIN_BLOCKS_MOVEMENT));
    // Yes to the flame leads on to the second question, and the No there is enough to keep the
    // player in place. One refusal outweighs the earlier consent.
    answer({'y', 'n'});
    EXPECT_FALSE(playerMoves(RIGHT));
    EXPECT_TRUE(screenShowedWhileWaiting("Venture into flame?"));
    EXPECT_TRUE(screenShowedWhileWaiting("Venture into dangerous gas?"));
    EXPECT_TRUE(player.location == (position{12, 12}));
}

TEST_F(MovementTest, KnownRespirationSparesTheGasQuestionsButNotOtherTraps) {
    item *armor = itemFixture::make(ARMOR, 0);
    // Both flags are needed for the case under test: the armor has a runic, and the player knows
    // it. Which runic it is stands in auxValue.
    armor->flags |= ITEM_RUNIC | ITEM_RUNIC_KNOWN;
    armor->auxValue = ARMOR_RUNIC_RESPIRATION;
    tavrin.equippedArmor = armor;

    setTile(13, 12, LAYER_GAS, tileWith(TERRAIN_CONFUSES, 0, TERRAIN_BLOCKS_MOVEMENT));
    // No answer is scripted here or for the caustic trap below, since the armor makes both steps
    // go ahead unasked.
    EXPECT_TRUE(playerMoves(RIGHT)) << "no question about gas";
    EXPECT_FALSE(screenShowedWhileWaiting("Venture into dangerous gas?"));

    // Each turn works out anew what the player sees: the cell ahead is kept in view.
    setTile(14, 12, LAYER_DUNGEON, TILE_CAUSTIC_TRAP);
    // The player now stands at (13, 12), so this is the next cell to the right. Marking it as seen
    // makes the trap something the player knows about.
    seeCell(14, 12);
    EXPECT_TRUE(playerMoves(RIGHT)) << "no question about a gas trap";
    EXPECT_FALSE(screenShowedWhileWaiting("Step onto the pressure plate?"));

    constexpr int32_t TILE_FIRE_TRAP = 64;
    // The tile is given by number, so these two checks make sure that it really is a trap and not
    // a secret one. A hidden trap would give the player no reason to be asked.
    ASSERT_TRUE(tileCatalog[TILE_FIRE_TRAP].terrainFlags & TERRAIN_TRAP);
    ASSERT_FALSE(tileCatalog[TILE_FIRE_TRAP].mechanismFlags & MECH_SECRET);
    setTile(15, 12, LAYER_DUNGEON, TILE_FIRE_TRAP);
    seeCell(15, 12);
    answer({'n'});
    EXPECT_FALSE(playerMoves(RIGHT));
    EXPECT_TRUE(screenShowedWhileWaiting("Step onto the pressure plate?"));
    // Taken off before it is deleted, so that tavrin does not point at freed memory when the
    // fixture is torn down.
    tavrin.equippedArmor = nullptr;
    delete armor;
}

TEST_F(MovementTest, AConfusedPlayerIsAskedAboutLavaOnceWhateverTheNumberOfLavaCells) {
    // All three cells touch (12, 12), while the intended step goes left to (11, 12), which is
    // plain floor. The question comes from where a confused step might stray, not from where it is
    // aimed.
    setTile(13, 11, LAYER_LIQUID, TILE_LAVA);
    setTile(13, 12, LAYER_LIQUID, TILE_LAVA);
    setTile(11, 13, LAYER_LIQUID, TILE_LAVA);
    player.status[STATUS_CONFUSED] = 5;
    // More answers than should be needed. One question takes one key and leaves 3 - 1 = 2; asking
    // once for each lava cell would leave none.
    answer({'n', 'n', 'n'});
    EXPECT_FALSE(playerMoves(LEFT));
    EXPECT_EQ(requestsShowing("Risk stumbling into lava?"), 1);
    EXPECT_EQ(fakeConsoleEventsLeft(), 2);
    EXPECT_TRUE(player.location == (position{12, 12}));
}

TEST_F(MovementTest, AVisibleEnemyInTheLavaSparesTheQuestionForItsCell) {
    setTile(13, 12, LAYER_LIQUID, TILE_LAVA);
    // It hovers over the lava, so that the turn after the step does not burn it up.
    level.addMonster(13, 12)->status[STATUS_LEVITATING] = 1000;
    player.status[STATUS_CONFUSED] = 5;
    // The list holds just the monster added above, so its head is that one. The bond makes it
    // perceived however the cell is lit, and an unperceived monster would not spare the question.
    monsters->head->monst->bookkeepingFlags |= MARK_TELEPATHIC_BOND; // the player sees it
    // The result is ignored because confusion can turn the step another way. Only the number of
    // questions matters here.
    playerMoves(LEFT);
    EXPECT_EQ(requestsShowing("Risk stumbling into lava?"), 0);
}

TEST_F(MovementTest, AVisibleSeizerHoldsThePlayerWithoutSpendingATurn) {
    creature *kraken = level.addMonster(13, 12, MONSTER_EEL);
    // Both sides of the hold are set up: the eel is marked as seizing and, on the next line, the
    // player as seized. The bond makes the eel visible to the player, which the refusal without a
    // turn depends on.
    kraken->bookkeepingFlags |= MARK_SEIZING | MARK_TELEPATHIC_BOND;
    player.bookkeepingFlags |= MARK_SEIZED;
    EXPECT_FALSE(playerMoves(LEFT));
    EXPECT_EQ(newestMessage(), "you cannot move; the eel is holding your legs!");
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(player.location == (position{12, 12}));

    // With nobody holding on any more, the mark goes and the step is taken.
    kraken->bookkeepingFlags &= ~MARK_SEIZING;
    EXPECT_TRUE(playerMoves(LEFT));
    EXPECT_FALSE(player.bookkeepingFlags & MARK_SEIZED);
}

TEST_F(MovementTest, TheDownStairsDescendAndReturnFalse) {
    // The tile at (13, 12) remains plain floor. The step is recognized as taking the stairs by
    // comparing its target with this location.
    tavrin.downStairsLocation = {13, 12};
    // False although the level changed, so a caller cannot read the result as "nothing happened".
    // The depth and the recorded level change tell what took place.
    EXPECT_FALSE(playerMoves(RIGHT));
    EXPECT_EQ(tavrin.currentDepth, 2);
    EXPECT_EQ(tavrin.deepestDepth, 2);
    EXPECT_TRUE(tavrin.cursorLocation == NO_POSITION);
    EXPECT_EQ(newestMessage(), "You descend.");
    // The fixture records the level changes. Exactly one is expected, and its direction is 1 for
    // going down, as it is -1 for going up.
    ASSERT_EQ(levelChanges.size(), 1u);
    EXPECT_EQ(levelChanges[0].oldDepth, 1);
    EXPECT_EQ(levelChanges[0].arrivalDirection, 1);
}

TEST_F(MovementTest, ThePortalRepelsThePlayerWithoutTheAmuletAndNothingHappens) {
    tavrin.currentDepth = DEEPEST_LEVEL;
    // On the deepest level the way down is the portal. The pack holds no amulet, so the call
    // returns false and the depth stays.
    EXPECT_FALSE(useStairs(1));
    EXPECT_EQ(tavrin.currentDepth, DEEPEST_LEVEL);
    const std::vector<std::string> texts = allMessages();
    // Must come before the next line: with fewer than two messages the unsigned size() - 2 would
    // wrap round to a huge index.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "the crystal archway repels you with a mysterious force!");
    EXPECT_EQ(texts.back(), "(Only the bearer of the Amulet of Ildrim may pass.)");
}

TEST_F(MovementTest, TheExitIsSealedWithoutTheAmulet) {
    tavrin.currentDepth = 1;
    // Going up from depth 1 means leaving the dungeon, so this takes another branch than an
    // ordinary ascent and is refused without the amulet.
    EXPECT_FALSE(useStairs(-1));
    EXPECT_EQ(tavrin.currentDepth, 1);
    const std::vector<std::string> texts = allMessages();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "The dungeon exit is magically sealed!");
}

TEST_F(MovementTest, AscendingGoesUpOneDepth) {
    // Any depth above 1 leads to another level and not to the exit; from 5 the player arrives at
    // 4, and the old depth is the one recorded.
    tavrin.currentDepth = 5;
    EXPECT_TRUE(useStairs(-1));
    EXPECT_EQ(tavrin.currentDepth, 4);
    EXPECT_EQ(newestMessage(), "You ascend.");
    ASSERT_EQ(levelChanges.size(), 1u);
    EXPECT_EQ(levelChanges[0].oldDepth, 5);
    EXPECT_EQ(levelChanges[0].arrivalDirection, -1);
}

// A seed whose first gameplay draw makes a 25 percent roll succeed.
uint64_t seedThatVomits() {
    // The predicate makes the same roll the game makes, so a seed that satisfies it here also
    // makes the player vomit, provided that roll is the first draw of the step.
    return seedWhere([] { return rand_percent(25); });
}

TEST_F(MovementTest, VomitingInsteadOfAttackingSpendsTheTurnAndSaysSo) {
    level.addMonster(13, 12);
    player.status[STATUS_NAUSEOUS] = 10;
    // Called for the state it leaves the generator in; the seed itself is not needed here. Nothing
    // may draw between this line and the step, or the roll would come out differently.
    seedThatVomits();
    // The result and the turn part ways here: the call returns false, yet one turn is counted. The
    // player keeps its place because the enemy stands at the target.
    EXPECT_FALSE(playerMoves(RIGHT)) << "no attack was made";
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    EXPECT_TRUE(player.location == (position{12, 12}));
}

TEST_F(MovementTest, VomitingLeavesAPuddleSaysSoAndDrawsAsTheFeatureDoes) {
    player.status[STATUS_NAUSEOUS] = 10;
    const uint64_t seed = seedThatVomits();
    // With no enemy ahead the same roll returns true, though the player has not moved either.
    EXPECT_TRUE(playerMoves(RIGHT)) << "vomiting instead of a step spends the turn";
    EXPECT_TRUE(player.location == (position{12, 12}));
    EXPECT_EQ(pmap[12][12].terrainLayers[LAYER_SURFACE], dungeonFeatureCatalog[DF_VOMIT].tileId);
    EXPECT_EQ(messagesContaining("you vomit profusely"), 1);

    // The roll, then exactly the draws of the vomit feature spread from the cell.
    auto clearSurface = [] {
        // Runs over the whole drawn room with its walls, x 10 to 18 and y 10 to 15. Both traces
        // must start from an equally bare surface, since puddles already lying there could change
        // how the feature spreads.
        for (int x = 10; x < 19; x++) {
            for (int y = 10; y < 16; y++) {
                pmap[x][y].terrainLayers[LAYER_SURFACE] = TILE_NOTHING;
            }
        }
    };
    clearSurface();
    // The seed is replayed and the 25 percent roll made first, which brings the generator to the
    // point where the game stood when it called vomit.
    const drawTrace vomiting = traceDraws(seed, [] {
        rand_percent(25);
        vomit(&player);
    });
    clearSurface();
    // The same start, but with the feature spawned directly. Equal traces show that vomit adds no
    // draw of its own, so a change that adds one would shift every later random result.
    const drawTrace feature = traceDraws(seed, [] {
        rand_percent(25);
        spawnDungeonFeature(12, 12, &dungeonFeatureCatalog[DF_VOMIT], true, false);
    });
    EXPECT_EQ(vomiting, feature);

    creature *goblin = level.addMonster(14, 12);
    seeCell(14, 12); // the turn above saw the unlit room go dark
    vomit(goblin);
    // Combat text is held back until it is displayed, so it has to be flushed before the messages
    // are counted.
    displayCombatText();
    EXPECT_EQ(messagesContaining("the goblin vomits profusely"), 1);
    // The goblin is out of view for the second call. The count stays at one, while the puddle
    // below is made whether or not anyone watches.
    pmap[14][12].cellFlags &= ~CELL_VISIBLE;
    vomit(goblin);
    displayCombatText();
    EXPECT_EQ(messagesContaining("the goblin vomits profusely"), 1) << "unseen, unsaid";
    EXPECT_EQ(pmap[14][12].terrainLayers[LAYER_SURFACE], dungeonFeatureCatalog[DF_VOMIT].tileId);
}

TEST_F(MovementTest, AnAllyTradesPlacesWithThePlayer) {
    creature *ally = level.addMonster(13, 12, MONSTER_MONKEY);
    // State, leader and follower mark are set together, which is how freeing a captive leaves a
    // creature too. Without the ally state the step would be an attack.
    ally->state = STATE_ALLY;
    ally->leader = &player;
    ally->bookkeepingFlags |= MARK_FOLLOWER;
    EXPECT_TRUE(playerMoves(RIGHT));
    EXPECT_TRUE(player.location == (position{13, 12}));
    // A true exchange: the ally ends on the player's old cell, and the monster flag moves with it.
    EXPECT_TRUE(ally->location == (position{12, 12}));
    EXPECT_TRUE(pmap[12][12].cellFlags & CELL_HAS_MONSTER);
    EXPECT_FALSE(pmap[13][12].cellFlags & CELL_HAS_MONSTER);
}

TEST_F(MovementTest, AnAllyWithNowhereToGoStaysAndTheSwapIsRefused) {
    // The player's cell is lava the ally will not enter, and the two cells are all there is.
    clearMapToGranite();
    // Two floor cells, (31, 6) and (32, 6), with walls around them. The ally could go only to the
    // player's own cell.
    level.draw(30, 5, {"WWWW", "W..W", "WWWW"});
    pmap[12][12].cellFlags &= ~CELL_HAS_PLAYER;
    level.placePlayer(31, 6);
    setTile(31, 6, LAYER_LIQUID, TILE_LAVA);
    // Keeps the player alive on the lava, while the monkey has no such protection and so will not
    // step in.
    player.status[STATUS_IMMUNE_TO_FIRE] = 1000;
    creature *ally = level.addMonster(32, 6, MONSTER_MONKEY);
    ally->state = STATE_ALLY;
    ally->leader = &player;
    ally->bookkeepingFlags |= MARK_FOLLOWER;

    EXPECT_FALSE(playerMoves(RIGHT));
    EXPECT_TRUE(player.location == (position{31, 6}));
    EXPECT_TRUE(ally->location == (position{32, 6}));
    // The flags are checked on both cells as well as the locations, because a swap given up
    // halfway could leave the player marked at the target or the ally unmarked.
    EXPECT_TRUE(pmap[31][6].cellFlags & CELL_HAS_PLAYER);
    EXPECT_TRUE(pmap[32][6].cellFlags & CELL_HAS_MONSTER);
    EXPECT_FALSE(pmap[32][6].cellFlags & CELL_HAS_PLAYER);
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

TEST_F(MovementTest, ALeverInTheWallIsPulledAndTakesTheTurn) {
    // The lever replaces a piece of the top wall, at y = 10, and the player is put directly below
    // it at y = 11.
    setTile(12, 10, LAYER_DUNGEON, TILE_LEVER);
    player.location = {12, 11};
    pmap[12][12].cellFlags &= ~CELL_HAS_PLAYER;
    pmap[12][11].cellFlags |= CELL_HAS_PLAYER;
    // True without a change of place: pulling the lever counts as the player's action, unlike a
    // bump into plain wall, which returns false and costs no turn.
    EXPECT_TRUE(playerMoves(UP));
    const std::vector<std::string> texts = allMessages();
    ASSERT_GE(texts.size(), 2u);
    // The order matters: the lever's flavor text comes first and the message of the pulled lever
    // after it.
    EXPECT_EQ(texts[texts.size() - 2], tileCatalog[TILE_LEVER].flavorText);
    EXPECT_EQ(texts.back(), "you pull the lever."); // the pulled lever's own message
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    EXPECT_TRUE(player.location == (position{12, 11}));
}

// Uses no fixture, since the function maps a key code to a direction without needing a level.
TEST(DirectionOfKeypressTest, EveryMovementKeyAndNothingElse) {
    // Each direction has a letter and a digit, and the four straight ones have an arrow key
    // besides. The last row holds keys that must give no direction: the middle digit, a capital
    // letter, an unrelated letter and zero.
    const struct {
        int32_t key;
        int16_t direction;
    } cases[] = {
        {'k', UP},           {'8', UP},           {ARROW_UP, UP},      {'j', DOWN},
        {'2', DOWN},         {ARROW_DOWN, DOWN},  {'h', LEFT},         {'4', LEFT},
        {ARROW_LEFT, LEFT},  {'l', RIGHT},        {'6', RIGHT},        {ARROW_RIGHT, RIGHT},
        {'y', UPLEFT},       {'7', UPLEFT},       {'b', DOWNLEFT},     {'1', DOWNLEFT},
        {'u', UPRIGHT},      {'9', UPRIGHT},      {'n', DOWNRIGHT},    {'3', DOWNRIGHT},
        {'5', NO_DIRECTION}, {'K', NO_DIRECTION}, {'x', NO_DIRECTION}, {0, NO_DIRECTION},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(directionOfKeypress(c.key), c.direction) << c.key;
    }
    // The round trip over all directions: the key stored for a direction must translate back into
    // the same one, or a recorded step would replay as another.
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        EXPECT_EQ(directionOfKeypress(directionKeys[dir]), dir) << "the recorded key replays";
    }
}

TEST_F(MovementTest, AnItemOrAVisibleMonsterNextToTheCellDisturbs) {
    EXPECT_FALSE(isDisturbed(12, 12));
    // A diagonal neighbor of (12, 12), so the check must cover the corners and not just the four
    // straight sides.
    pmap[13][13].cellFlags |= CELL_HAS_ITEM;
    EXPECT_TRUE(isDisturbed(12, 12));
    pmap[13][13].cellFlags &= ~CELL_HAS_ITEM;
    creature *goblin = level.addMonster(11, 11);
    // The goblin is there but its cell is out of view, so it must not disturb. The bond set
    // afterwards makes it perceived again without touching the cell.
    pmap[11][11].cellFlags &= ~CELL_VISIBLE;
    EXPECT_FALSE(isDisturbed(12, 12)) << "a monster the player does not perceive";
    goblin->bookkeepingFlags |= MARK_TELEPATHIC_BOND;
    goblin->state = STATE_ALLY;
    EXPECT_FALSE(isDisturbed(12, 12)) << "an ally";
    // Only the state differs from the check before, which pins the change of result on whether the
    // monster is friendly.
    goblin->state = STATE_HUNTING;
    EXPECT_TRUE(isDisturbed(12, 12));
}

class RunningTest : public ::testing::Test {
protected:
    // No room is drawn in advance, because each run needs a corridor of its own shape.
    playFixture level;
};

TEST_F(RunningTest, ARunAlongACorridorStopsWhereASideWallEnds) {
    // The corridor is the row y = 11 with floor from x = 11 to 20. The wall below it has its gap
    // at x = 16, so a run from (11, 11) should stop after five steps and not go on to the end.
    level.draw(10, 10,
               {
                   "WWWWWWWWWWWW",
                   "W..........W",
                   "WWWWWW.WWWWW",
                   "     W.W    ",
               });
    level.placePlayer(11, 11);
    playerRuns(RIGHT);
    // The wall below ends at the side passage: the run stops on the cell above it.
    EXPECT_TRUE(player.location == (position{16, 11}));
}

TEST_F(RunningTest, TheCellBehindDoesNotStopARun) {
    // The corridor is open at x = 10, just behind the player at x = 11. A run that took this
    // opening for a side passage would stop early; the correct one goes on to x = 20, before the
    // wall at 21.
    level.draw(10, 10,
               {
                   "WWWWWWWWWWWW",
                   "...........W",
                   "WWWWWWWWWWWW",
               });
    level.placePlayer(11, 11);
    playerRuns(RIGHT);
    EXPECT_TRUE(player.location == (position{20, 11})) << "on to the end of the corridor";
}

TEST_F(RunningTest, AConfusedPlayerDoesNotRun) {
    // Two free cells lie to the right of the player, so it is the confusion and not a wall that
    // keeps the run from starting.
    level.draw(10, 10, {"WWWWW", "W...W", "WWWWW"});
    level.placePlayer(11, 11);
    player.status[STATUS_CONFUSED] = 3;
    playerRuns(RIGHT);
    EXPECT_TRUE(player.location == (position{11, 11}));
}

// ---------------------------------------------------------------------------------------------
// Steps that attack

class SteppingAttackTest : public MovementTest {
protected:
    ~SteppingAttackTest() override {
        // The weapon is held only by the equipped pointer and is not put into the pack, so it is
        // deleted here. This runs before the base class lets go of the level, and the pointer is
        // cleared so that nothing later follows it.
        if (tavrin.equippedWeapon) {
            deleteItem(tavrin.equippedWeapon);
            tavrin.equippedWeapon = nullptr;
        }
    }
    // A wielded weapon of the kind with the item flags of its special attack.
    item *wield(int16_t kind, uint32_t flags) {
        item *weapon = itemFixture::make(WEAPON, kind);
        // The special attack is switched on by the flags passed in, so a test states exactly which
        // one it needs; zero gives a plain weapon.
        weapon->flags |= ITEM_EQUIPPED | flags;
        tavrin.equippedWeapon = weapon;
        tavrin.strength = weapon->requiredStrength; // strong enough for it
        return weapon;
    }
    // A hostile monster that no blow can miss and that survives it.
    creature *victim(int16_t x, int16_t y, int32_t kind = MONSTER_GOBLIN) {
        // A known health of 100 turns every check into a simple one: below 100 means struck,
        // exactly 100 means untouched.
        creature *monst = bloodlessWithHealth(level.addMonster(x, y, kind), 100);
        monst->typeData.defense = 0;
        monst->typeData.regenTurns = 0; // a wound stays to be seen after the turn
        return monst;
    }
};

TEST_F(SteppingAttackTest, TheSpearStrikesTheFartherTargetFirst) {
    wield(WEAPON_SPEAR, ITEM_HITS_BEHIND);
    // The rat stands two cells away and the goblin right beside the player, both in line with the
    // step. The player stays put, as the step becomes an attack.
    creature *rat = victim(14, 12, MONSTER_RAT);
    creature *goblin = victim(13, 12);
    EXPECT_TRUE(playerMoves(RIGHT));
    EXPECT_TRUE(player.location == (position{12, 12}));
    EXPECT_LT(rat->health, 100);
    EXPECT_LT(goblin->health, 100);
    const std::vector<std::string> messages = allMessages();
    ASSERT_GE(messages.size(), 2u);
    // The rat's message comes before the goblin's, and this order is the only evidence of who was
    // struck first. Both blows together cost one turn.
    EXPECT_NE(messages[messages.size() - 2].find("the rat"), std::string::npos);
    EXPECT_NE(messages.back().find("the goblin"), std::string::npos);
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
}

TEST_F(SteppingAttackTest, ALungeAcrossAnEmptyCellNeverMisses) {
    wield(WEAPON_RAPIER, ITEM_LUNGE);
    creature *goblin = victim(14, 12);
    // Replaces the zero defense that victim gives. An ordinary blow would hardly land against it,
    // so the wound shows that the lunge skips the usual chance to hit.
    goblin->typeData.defense = 10000;
    EXPECT_TRUE(playerMoves(RIGHT));
    // The player moves into the empty cell between the two and strikes from there, so the lunge is
    // a step and an attack in one.
    EXPECT_TRUE(player.location == (position{13, 12}));
    EXPECT_LT(goblin->health, 100);
    EXPECT_EQ(messagesContaining("with a vicious lunge attack"), 1);
}

TEST_F(SteppingAttackTest, TheFlailStrikesEveryEnemyBesideBothCells) {
    wield(WEAPON_FLAIL, ITEM_PASSING_ATTACKS);
    // The step goes from (12, 12) to (13, 12). The cells (13, 11) and (13, 13) touch both of
    // these, while (11, 13) touches only the first, being two columns away from the second. Only
    // the first two monsters may be hit.
    creature *above = victim(13, 11);
    creature *below = victim(13, 13, MONSTER_RAT);
    creature *behind = victim(11, 13, MONSTER_JACKAL);
    for (creature *monst : {above, below, behind}) {
        monst->status[STATUS_STUCK] = 5; // held fast, so every blow lands
    }
    EXPECT_TRUE(playerMoves(RIGHT));
    EXPECT_TRUE(player.location == (position{13, 12}));
    EXPECT_LT(above->health, 100);
    EXPECT_LT(below->health, 100);
    EXPECT_EQ(behind->health, 100) << "next to the old cell only";
}

TEST_F(SteppingAttackTest, DecliningToDegradeTheWeaponTakesTheStepBack) {
    item *sword = wield(WEAPON_SWORD, 0);
    creature *mound = victim(13, 12, MONSTER_ACID_MOUND);
    char name[ITEM_NAME_SIZE];
    // The name is built by the same function the game has for items, so the expected question does
    // not depend on how the sword is described.
    itemName(sword, name, false, false, nullptr);
    answer({'n'});
    EXPECT_FALSE(playerMoves(RIGHT));
    // The question wraps in its box after "attacking".
    EXPECT_TRUE(screenShowedWhileWaiting(std::string("Degrade your ") + name + " by attacking"));
    EXPECT_TRUE(screenShowedWhileWaiting("the acid mound?"));
    // The refusal undoes the step entirely: no turn passes and the mound is unhurt, but the player
    // is still marked as disturbed.
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(tavrin.disturbed);
    EXPECT_EQ(mound->health, 100);

    answer({'y'});
    // Held fast, so the blow is sure to land and the sword is sure to touch the mound.
    mound->status[STATUS_STUCK] = 5;
    EXPECT_TRUE(playerMoves(RIGHT));
    EXPECT_LT(mound->health, 100);
    // A single hit costs one point: the enchantment goes from 0 to -1.
    EXPECT_EQ(sword->enchantment, -1);
}

TEST_F(SteppingAttackTest, EntrancedMonstersMirrorTheStepOfAnAttack) {
    // The struck goblin turns the step into an attack, so the player does not move. The entranced
    // ones must react to the direction pressed and not to an actual change of place.
    creature *struck = victim(13, 12);
    struck->status[STATUS_STUCK] = 5;
    creature *entranced = victim(16, 13, MONSTER_RAT);
    creature *held = victim(16, 11, MONSTER_JACKAL);
    for (creature *monst : {entranced, held}) {
        monst->status[STATUS_ENTRANCED] = 10;
    }
    // Entranced like the rat but also stuck, so being stuck must win. The rat moves from x = 16 to
    // 15 while the jackal keeps its cell.
    held->status[STATUS_STUCK] = 3;
    EXPECT_TRUE(playerMoves(RIGHT));
    EXPECT_LT(struck->health, 100);
    EXPECT_TRUE(entranced->location == (position{15, 13})) << "the opposite way";
    EXPECT_TRUE(held->location == (position{16, 11})) << "a stuck one stays";
}

TEST_F(SteppingAttackTest, ACaptiveIsOfferedItsFreedom) {
    creature *captive = victim(13, 12);
    captive->bookkeepingFlags |= MARK_CAPTIVE;
    // The question takes the place of the attack. With No nothing happens at all, and no turn is
    // spent.
    answer({'n'});
    EXPECT_FALSE(playerMoves(RIGHT));
    EXPECT_TRUE(screenShowedWhileWaiting("Free the captive goblin?"));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_EQ(captive->health, 100) << "a captive is never attacked";
    answer({'y'});
    // Freeing counts as the player's action and takes one turn. The unchanged health shows that
    // accepting does not strike the captive either.
    EXPECT_TRUE(playerMoves(RIGHT));
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    EXPECT_EQ(captive->health, 100);
}

} // namespace
