// Creatures arriving from other depths: followers at the stairs after their delay, the occupant
// of the arrival's cell pushed aside, falls and swoops, the levels scanned, and the warden.
#include <gtest/gtest.h>
#include <vector>

#include "Combat.h"
#include "Math.h"
#include "Monsters.h"
#include "Time.h"
#include "support/MapFixture.h"
#include "support/PlayFixture.h"
#include "support/TurnFixture.h"

namespace {

// Follows creatures from the stored list of another level into monsters, the list of the level in
// play. traveller() plants a creature in levels[index], which is depth index + 1, with marks for
// its way and a delay; monstersApproachStairs() counts the delay down on the neighbouring depths
// and, when it runs out, sets the creature down by the stairs or where it fell. The player is at
// depth 2, so indexes 0 and 2 are the neighbours unless a test changes the depth. A warden farther
// away is first moved to the stored list of a neighbouring depth.
constexpr position UP_STAIRS = {10, 12};
constexpr position DOWN_STAIRS = {16, 12};

class ArrivalsTest : public ::testing::Test {
protected:
    ArrivalsTest() {
        // A corridor between the two stairs: the first free cell from either stairs is the one
        // beside it.
        level.draw(10, 11,
                   {
                       "WWWWWWW",
                       "<.....>",
                       "WWWWWWW",
                   });
        pmap[UP_STAIRS.x][UP_STAIRS.y].cellFlags |= CELL_HAS_STAIRS;
        pmap[DOWN_STAIRS.x][DOWN_STAIRS.y].cellFlags |= CELL_HAS_STAIRS;
        tavrin.upStairsLocation = UP_STAIRS;
        tavrin.downStairsLocation = DOWN_STAIRS;
        level.placePlayer(13, 12);
        records = level.game.levelRecords();
        tavrin.currentDepth = 2;
        // Unvisited levels are not scanned, so these are all marked; a test that needs an
        // unvisited one clears its mark.
        for (int i = 0; i < DEEPEST_LEVEL; i++) {
            records[i].wasVisited = true;
        }
    }
    ~ArrivalsTest() override {
        // The warden pointer is cleared first, since it may name a creature about to be deleted.
        // Arrivals have moved into monsters and must leave that list before the delete. This body
        // runs before the member level is destroyed.
        tavrin.amuletWarden = nullptr;
        for (creature *monst : made) {
            removeCreature(monsters, monst);
            delete monst;
        }
    }

    // A creature of the kind waiting in the stored list of levels[index] at (x, y) of that
    // level, with its travel marks and arrival delay.
    creature *traveller(int index, uint32_t marks, int16_t delay, int32_t kind = MONSTER_GOBLIN) {
        creature *monst = new creature{};
        made.push_back(monst);
        monst->typeData = monsterCatalog[kind];
        monst->typeData.id = kind;
        monst->typeData.bloodFeature = 0;
        monst->health = monst->typeData.maxHealth;
        monst->moveTicks = monst->typeData.moveTicks;
        monst->attackTicks = monst->typeData.attackTicks;
        monst->state = STATE_HUNTING;
        monst->location = {30, 20};
        monst->depth = (int16_t)(index + 1);
        monst->bookkeepingFlags = marks | MARK_IN_TRANSIT;
        monst->status[STATUS_ARRIVAL_DELAY] = delay;
        // A level that was left keeps its map; the fixture frees it.
        if (!records[index].savedCells) {
            records[index].savedCells = new mapCell[MAP_WIDTH][MAP_HEIGHT];
        }
        // Marks the cell in the stored map as occupied, so that a test can see the departure clear
        // it.
        records[index].savedCells[30][20].cellFlags |= CELL_HAS_MONSTER;
        // The newest creature becomes the head: after first, second and third the list reads
        // third, second, first.
        prependCreature(&records[index].storedMonsters, monst);
        return monst;
    }

    bool storedAt(int index, const creature *monst) {
        for (creatureIterator it = iterateCreatures(&records[index].storedMonsters);
             hasNextCreature(it);) {
            if (nextCreature(&it) == monst) {
                return true;
            }
        }
        return false;
    }

    playFixture level;
    levelRecord *records = nullptr;
    std::vector<creature *> made;
};

// The delay goes from 3 to 1 over two calls, and the third call brings the goblin in. Having taken
// the stairs down, it comes out at the up stairs, and the cell beside them, (11, 12), holds the
// rat. Stairs and walls close the other sides, so the rat can only go to (12, 12).
TEST_F(ArrivalsTest, AFollowerArrivesAtTheStairsAfterItsDelayAndPushesTheOccupantAside) {
    creature *goblin = traveller(0, MARK_TAKES_DOWN_STAIRS, 3);
    creature *rat = level.addMonster(11, 12, MONSTER_RAT);
    monstersApproachStairs();
    monstersApproachStairs();
    EXPECT_TRUE(storedAt(0, goblin));
    EXPECT_EQ(goblin->status[STATUS_ARRIVAL_DELAY], 1);
    monstersApproachStairs();
    EXPECT_FALSE(storedAt(0, goblin));
    EXPECT_EQ(firstCreature(monsters), goblin);
    EXPECT_TRUE(goblin->location == (position{11, 12}));
    EXPECT_EQ(goblin->depth, 2);
    // The goblin does not act on arrival: it first waits as long as one move takes.
    EXPECT_EQ(goblin->ticksToNextTurn, goblin->moveTicks);
    EXPECT_EQ(goblin->status[STATUS_ARRIVAL_DELAY], 0);
    EXPECT_FALSE(goblin->bookkeepingFlags & (MARK_IN_TRANSIT | MARK_TAKES_DOWN_STAIRS));
    EXPECT_FALSE(records[0].savedCells[30][20].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(rat->location == (position{12, 12})) << "the rat made room";
    EXPECT_TRUE(pmap[12][12].cellFlags & CELL_HAS_MONSTER);
    EXPECT_TRUE(pmap[11][12].cellFlags & CELL_HAS_MONSTER);
}

TEST_F(ArrivalsTest, FollowersOfOneListArriveTogether) {
    // Each arrival leaves the stored list while it is walked: the walk goes on to the next.
    creature *first = traveller(0, MARK_TAKES_DOWN_STAIRS, 1);
    creature *second = traveller(0, MARK_TAKES_DOWN_STAIRS, 1, MONSTER_RAT);
    creature *third = traveller(0, MARK_TAKES_DOWN_STAIRS, 2, MONSTER_JACKAL);
    // In this one call third goes from 2 to 1 and stays, while second and first both arrive. They
    // head for the same cell beside the stairs, so one has to make room for the other.
    monstersApproachStairs();
    EXPECT_FALSE(storedAt(0, first));
    EXPECT_FALSE(storedAt(0, second));
    EXPECT_TRUE(storedAt(0, third));
    EXPECT_EQ(third->status[STATUS_ARRIVAL_DELAY], 1);
    EXPECT_FALSE(first->location == second->location);
}

TEST_F(ArrivalsTest, BothNeighbouringDepthsCountDownInOneUpdateAndTheUnvisitedNot) {
    creature *above = traveller(0, MARK_TAKES_DOWN_STAIRS, 2);
    creature *below = traveller(2, MARK_TAKES_UP_STAIRS, 2);
    // Index 3 is depth 4, two below the player, so its delay must stand still.
    creature *farther = traveller(3, MARK_TAKES_UP_STAIRS, 2);
    monstersApproachStairs();
    EXPECT_EQ(above->status[STATUS_ARRIVAL_DELAY], 1);
    EXPECT_EQ(below->status[STATUS_ARRIVAL_DELAY], 1);
    EXPECT_EQ(farther->status[STATUS_ARRIVAL_DELAY], 2);
    monstersApproachStairs();
    EXPECT_TRUE(above->location == (position{11, 12})) << "from above: at the up stairs";
    EXPECT_TRUE(below->location == (position{15, 12})) << "from below: at the down stairs";

    records[2].wasVisited = false;
    creature *unseen = traveller(2, MARK_TAKES_UP_STAIRS, 2);
    monstersApproachStairs();
    EXPECT_EQ(unseen->status[STATUS_ARRIVAL_DELAY], 2) << "a level never visited is not scanned";
}

TEST_F(ArrivalsTest, TheFirstAndLastDepthsHaveOnlyOneNeighbour) {
    tavrin.currentDepth = 1;
    creature *below = traveller(1, MARK_TAKES_UP_STAIRS, 5);
    monstersApproachStairs();
    EXPECT_EQ(below->status[STATUS_ARRIVAL_DELAY], 4);
    tavrin.currentDepth = DEEPEST_LEVEL;
    // The last depth has index DEEPEST_LEVEL - 1, so the level above it is at DEEPEST_LEVEL - 2.
    // Index DEEPEST_LEVEL is a record past the last depth, and its delay must not move.
    creature *above = traveller(DEEPEST_LEVEL - 2, MARK_TAKES_DOWN_STAIRS, 5);
    creature *beyond = traveller(DEEPEST_LEVEL, MARK_TAKES_UP_STAIRS, 5);
    monstersApproachStairs();
    EXPECT_EQ(above->status[STATUS_ARRIVAL_DELAY], 4);
    EXPECT_EQ(beyond->status[STATUS_ARRIVAL_DELAY], 5) << "there is no depth below the last";
}

TEST_F(ArrivalsTest, ACreatureThatFellLandsWhereItFellAndTakesItsFall) {
    records[0].exitLocation = {14, 12};
    creature *goblin = traveller(0, MARK_TAKES_PIT, 1);
    // 100 health outlasts the fall, so the loss is the whole damage: two draws that together give
    // 6 to 12.
    goblin->health = 100;
    goblin->typeData.maxHealth = 100;
    EXPECT_EQ(drawsOf([] { monstersApproachStairs(); }), 2u) << "two dice of fall damage";
    EXPECT_TRUE(goblin->location == (position{14, 12}));
    EXPECT_GE(100 - goblin->health, 6);
    EXPECT_LE(100 - goblin->health, 12);
    EXPECT_EQ(lastMessage(), "the goblin falls from above and crashes to the ground!");

    records[0].exitLocation = {12, 12};
    creature *bat = traveller(0, MARK_TAKES_PIT, 1, MONSTER_VAMPIRE_BAT);
    bat->status[STATUS_LEVITATING] = 1000;
    EXPECT_EQ(drawsOf([] { monstersApproachStairs(); }), 0u);
    EXPECT_EQ(bat->health, bat->typeData.maxHealth);
    EXPECT_EQ(lastMessage(), "the vampire bat swoops into the cavern from above.");

    records[0].exitLocation = {15, 12};
    creature *frail = traveller(0, MARK_TAKES_PIT, 1, MONSTER_RAT);
    // A fall costs at least 6, so with 1 health the rat dies whatever is drawn.
    frail->health = 1;
    monstersApproachStairs();
    EXPECT_TRUE(frail->bookkeepingFlags & MARK_DIED);
    EXPECT_EQ(lastMessage(), "the rat plummets from above and splatters against the ground!");
}

TEST_F(ArrivalsTest, WithNowhereToStandTheArrivalStaysOnTheStairs) {
    // This removes the corridor and the stairs with it, so the stairs are set again below. They
    // are then shut in by granite, with no cell beside them to stand on.
    clearMapToGranite();
    setTile(UP_STAIRS.x, UP_STAIRS.y, LAYER_DUNGEON, TILE_UP_STAIRS);
    pmap[UP_STAIRS.x][UP_STAIRS.y].cellFlags |= CELL_HAS_STAIRS;
    creature *goblin = traveller(0, MARK_TAKES_DOWN_STAIRS, 1);
    monstersApproachStairs();
    EXPECT_EQ(firstCreature(monsters), goblin);
    EXPECT_TRUE(goblin->location == UP_STAIRS);
}

TEST_F(ArrivalsTest, TheWardenFarAwayIsBroughtNextToThePlayersDepth) {
    records[2].downStairsLocation = {40, 5};
    creature *warden = traveller(4, MARK_TAKES_DOWN_STAIRS, 9, MONSTER_WARDEN_OF_ILDRIM);
    // The warden starts as a resident of depth 5, not as a traveller, so the transit mark found
    // afterwards was set by the move.
    warden->bookkeepingFlags &= ~MARK_IN_TRANSIT;
    records[4].savedCells[30][20].cellFlags |= CELL_HAS_MONSTER;
    tavrin.amuletWarden = warden;
    monstersApproachStairs();
    EXPECT_FALSE(storedAt(4, warden));
    EXPECT_TRUE(storedAt(2, warden));
    EXPECT_FALSE(records[4].savedCells[30][20].cellFlags & CELL_HAS_MONSTER);
    EXPECT_EQ(warden->depth, 3);
    // 50 and not 49: the new delay is not counted down in the call that sets it.
    EXPECT_EQ(warden->status[STATUS_ARRIVAL_DELAY], 50);
    EXPECT_TRUE(warden->bookkeepingFlags & MARK_IN_TRANSIT);
    EXPECT_TRUE(warden->bookkeepingFlags & MARK_TAKES_UP_STAIRS);
    EXPECT_FALSE(warden->bookkeepingFlags & MARK_TAKES_DOWN_STAIRS)
        << "it arrives by the stairs it now takes";
    EXPECT_TRUE(warden->location == (position{40, 5}));

    monstersApproachStairs();
    // 49 also shows that the warden was not moved a second time, which would have set the delay to
    // 50 again.
    EXPECT_EQ(warden->status[STATUS_ARRIVAL_DELAY], 49) << "one level away it keeps counting";
    EXPECT_TRUE(storedAt(2, warden));
}

TEST_F(ArrivalsTest, AWardenOnALevelWithoutAStoredMapStillTravels) {
    creature *warden = traveller(6, MARK_TAKES_UP_STAIRS, 9, MONSTER_WARDEN_OF_ILDRIM);
    warden->bookkeepingFlags &= ~MARK_IN_TRANSIT;
    // The tracking now has no stored cell to unmark and must do without. The pointer is set to
    // null because the fixture frees stored maps and must not free this one again.
    delete[] records[6].savedCells;
    records[6].savedCells = nullptr;
    tavrin.amuletWarden = warden;
    updateIldrimWardenTracking();
    EXPECT_TRUE(storedAt(2, warden));
    EXPECT_EQ(warden->depth, 3);
}

TEST_F(ArrivalsTest, TheWardenFromAboveComesDownToTheDepthAbove) {
    tavrin.currentDepth = 5;
    records[3].upStairsLocation = {41, 6};
    // The mirror of the case from below: from depth 1 the warden goes to depth 4, just above the
    // player, and stands at that level's up stairs. It is already in transit with the opposite
    // mark; neither stops the move, and the mark is exchanged.
    creature *warden = traveller(0, MARK_TAKES_UP_STAIRS, 9, MONSTER_WARDEN_OF_ILDRIM);
    tavrin.amuletWarden = warden;
    updateIldrimWardenTracking();
    EXPECT_TRUE(storedAt(3, warden));
    EXPECT_EQ(warden->depth, 4);
    EXPECT_TRUE(warden->bookkeepingFlags & MARK_TAKES_DOWN_STAIRS);
    EXPECT_FALSE(warden->bookkeepingFlags & MARK_TAKES_UP_STAIRS);
    EXPECT_TRUE(warden->location == (position{41, 6}));
}

} // namespace
