// Whole games played with scripted keys and clicks through the main input loop, then replayed
// from the recordings they wrote through the top-level loop's viewing path: the replay reaches
// the same map, player and turn counters without going out of step, and input that only
// changes what is shown, or that the player takes back, leaves the recording alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Cells.h"
#include "Dijkstra.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Monsters.h"
#include "Movement.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "support/GameFixture.h"
#include "support/GameScripts.h"
#include "support/ReplayHarness.h"
#include "support/TempDirectory.h"

namespace {

constexpr uint64_t SEED = 1;

class ReplayTest : public ::testing::Test {
protected:
    scratchDirectory scratch;
};

// Steps in every direction, running, resting, a wall bumped, a click that walks a route, a
// control-click that takes one step, the cursor confirmed with return, and the mouse.
std::vector<inputEvent> scriptedGame() {
    startTestGame(SEED);
    const position start = player.location;
    freeEverything();
    return {
        key('k'),
        key('l'),
        key(ARROW_LEFT),
        key('j'),
        key('z'),
        key('y'),
        key('n'),
        key('u'),
        key('b'),
        key('6'),
        key('4'),
        key('h', false, true),
        key('l', true),
        pointer(pointerEnteredCellEvent, {(int16_t)(start.x), (int16_t)(start.y - 2)}),
        pointer(leftButtonUpEvent, {(int16_t)(start.x), (int16_t)(start.y - 2)}),
        pointer(leftButtonUpEvent, {(int16_t)(start.x), (int16_t)(start.y - 2)}),
        pointer(pointerEnteredCellEvent, {(int16_t)(start.x + 3), (int16_t)(start.y)}),
        pointer(leftButtonUpEvent, {(int16_t)(start.x + 3), (int16_t)(start.y)}, true),
        key(KEY_RETURN),
        key('j'),
        key(KEY_RETURN),
        key('.'),
    };
}

TEST_F(ReplayTest, AGameReplaysToTheSameStateInStep) {
    const playedGame played = play(scriptedGame());
    EXPECT_GT(played.turns, 10u);
    EXPECT_NE(played.hash, 0u);
    expectReplaysInStep(played);
}

// On this seed two kobolds guard a captive monkey right beside the start: the player steps up
// to them and fights, and the fight replays in step.
TEST_F(ReplayTest, AFightReplaysInStep) {
    std::vector<inputEvent> events = {key('u')};
    for (int i = 0; i < 12; i++) {
        events.push_back(key('k'));
    }
    // The way on leads to the brink of a chasm: the question it raises is declined.
    events.insert(events.end(), 2, key(KEY_ESCAPE));
    const playedGame played = play(events, 1202);
    EXPECT_GT(
        messagesContaining("defeated the kobold") + messagesContaining("dispatched the kobold"), 0)
        << "a kobold was killed";
    expectReplaysInStep(played);
}

// On this seed a monster hunts the player down the first stairs: it arrives beside the player
// two turns later, and the descent and the arrival replay in step.
TEST_F(ReplayTest, AFollowerDownTheStairsReplaysInStep) {
    constexpr uint64_t FOLLOWED = 10;
    std::vector<inputEvent> events;
    for (char step : keysDownTheStairs(FOLLOWED)) {
        events.push_back(key(step));
    }
    events.insert(events.end(), 3, key('z'));
    const playedGame played = play(events, FOLLOWED);
    EXPECT_EQ(played.depth, 2);
    EXPECT_EQ(played.neighbours, 1) << "the follower came down after the player";
    expectReplaysInStep(played);
}

// The pack letter of the wizard's staff or wand of the kind in a new game of the seed.
char wizardsLetter(uint16_t category, int16_t kind) {
    startTestGame(SEED, true, true);
    char letter = 0;
    for (const item *theItem = packItems->next; theItem; theItem = theItem->next) {
        if (theItem->category == category && theItem->kind == kind) {
            letter = theItem->packLetter;
        }
    }
    freeEverything();
    return letter;
}

// A wizard zaps: lightning aimed with the keys, fire at a cell clicked with the mouse, a tunnel
// dug downward, a wand of negation aimed with Tab, and a zap called off; every bolt flies with
// its trail and the replay repeats its draws.
TEST_F(ReplayTest, ZapsReplayInStep) {
    const char lightning = wizardsLetter(STAFF, STAFF_LIGHTNING);
    const char fire = wizardsLetter(STAFF, STAFF_FIREBOLT);
    const char tunneling = wizardsLetter(STAFF, STAFF_TUNNELING);
    const char negation = wizardsLetter(WAND, WAND_NEGATION);
    ASSERT_TRUE(lightning && fire && tunneling && negation);
    startTestGame(SEED, true, true);
    const position start = player.location;
    freeEverything();
    const position clicked = {(int16_t)(start.x - 3), (int16_t)(start.y + 1)};
    const std::vector<inputEvent> events = {
        key('a'),
        key(lightning),
        key('l'),
        key('l'),
        key('l', false, true),
        key(KEY_RETURN),
        key('a'),
        key(fire),
        pointer(pointerEnteredCellEvent, clicked),
        pointer(leftButtonUpEvent, clicked),
        key('a'),
        key(tunneling),
        key('j', false, true),
        key(KEY_RETURN),
        key('a'),
        key(negation),
        key(KEY_TAB),
        key('k'),
        key(KEY_RETURN),
        key('a'),
        key(fire),
        key(KEY_ESCAPE),
        key('z'),
    };
    const playedGame played = play(events, SEED, {}, true);
    EXPECT_GE(played.turns, 5u) << "four zaps and a rest";
    const size_t clicks = std::count(played.recording.begin() + RECORDING_HEADER_LENGTH,
                                     played.recording.end(), (char)leftButtonUpEvent);
    EXPECT_GE(clicks, 4u) << "every zap records its target as a click";
    expectReplaysInStep(played, "", true);
}

TEST_F(ReplayTest, ARecordingWithOneKeyChangedNoLongerReplaysInStep) {
    const playedGame played = play(scriptedGame());
    std::string changed = played.recording;
    // The first recorded key, 'k', becomes 'j': the player goes the other way.
    const size_t first = changed.find(std::string("\0k\0", 3), RECORDING_HEADER_LENGTH);
    ASSERT_NE(first, std::string::npos);
    changed[first + 1] = 'j';
    writeWholeFile(REPLAY_GAME_FILE, changed);
    bool inStep = true;
    const uint64_t replayed = view(&inStep);
    EXPECT_FALSE(inStep && replayed == played.hash);
}

TEST_F(ReplayTest, DisplayOnlyInputLeavesTheRecordingAlone) {
    const std::vector<inputEvent> plain = scriptedGame();
    std::vector<inputEvent> shown;
    for (const inputEvent &event : plain) {
        shown.push_back(event);
        if (event.type == keyPressEvent && event.data1 == 'z') {
            // The stealth range on and off, the help opened and closed, the cursor moved about.
            for (const inputEvent &extra : {key(']'), key(']'), key('?'), key(' '), key(KEY_RETURN),
                                            key('l'), key('k'), key('l', false, true), key(KEY_TAB),
                                            key(KEY_ESCAPE), key('~'), key('\\'), key('\\')}) {
                shown.push_back(extra);
            }
        }
    }
    const playedGame a = play(plain);
    const playedGame b = play(shown);
    EXPECT_EQ(a.recording, b.recording);
    EXPECT_EQ(a.hash, b.hash);
}

TEST_F(ReplayTest, ADeclinedQuitRecordsNothing) {
    const playedGame a = play({key('z'), key('z')});
    const playedGame b = play({key('z'), key('Q'), key('n'), key('z')});
    EXPECT_EQ(a.recording, b.recording);
    EXPECT_EQ(a.hash, b.hash);
}

// The pack commands of the starting pack, without a step, so that no creature can get in the
// way: the inventory and an item's details opened and closed, armor taken off and put back on,
// a swap with nothing to swap, food dropped and picked up again by dropping the darts onto it,
// a letter changed, the dagger inscribed, actions chosen from the details of the inventory and
// of a prompt, darts wielded and the dagger swapped back.
std::vector<inputEvent> packCommands() {
    // clang-format off
    return {
        key('i'), key('b'), key(KEY_ESCAPE), key(KEY_ESCAPE), // the dagger's details
        key('r'), key('d'),                                   // the armor off
        key('e'), key('d'), key('z'), key('z'),               // on again, donned over turns
        key('w'),                                             // nothing to swap yet
        key('d'), key('a'),                                   // the food dropped
        key('d'), key('c'),                                   // the darts for the food
        key('R'), key('c'), key('z'),                         // the food becomes z
        key('c'), key('b'), key('m'), key('i'), key('n'), key('e'), key(KEY_RETURN),
        key('i'), key('d'), key('r'),                         // removed from its details
        key('i'), key('d'), key('e'),                         // and worn again from them
        key('d'), key('D'), key('d'),                         // the armor for the darts, from
                                                              // the details of a prompt
        key('e'), key('d'),                                   // the darts wielded
        key('w'),                                             // and the dagger swapped back
        key('i'), key(ARROW_UP), key(KEY_ESCAPE), key(KEY_ESCAPE),
    };
    // clang-format on
}

TEST_F(ReplayTest, ThePackCommandsReplayInStep) {
    const playedGame played = play(packCommands(), SEED, [] {
        const item *food = itemOfPackLetter('z');
        ASSERT_NE(food, nullptr);
        EXPECT_EQ(food->category, FOOD);
        ASSERT_NE(tavrin.equippedWeapon, nullptr);
        EXPECT_EQ(tavrin.equippedWeapon->kind, WEAPON_DAGGER);
        EXPECT_STREQ(tavrin.equippedWeapon->inscription, "mine");
        EXPECT_EQ(tavrin.equippedArmor, nullptr) << "the armor lies on the floor";
        const item *darts = itemOfPackLetter('d');
        ASSERT_NE(darts, nullptr);
        EXPECT_EQ(darts->kind, WEAPON_DART);
        EXPECT_EQ(tavrin.lastEquipped, itemOfPackLetter('b'));
        EXPECT_EQ(tavrin.lastUnequipped, darts);
    });
    EXPECT_EQ(played.turns, 11u) << "each command that takes time took one turn";
    expectReplaysInStep(played);
}

TEST_F(ReplayTest, BrowsingTheInventoryLeavesTheRecordingAlone) {
    const playedGame plain = play({key('z'), key('z')});
    const playedGame browsed =
        play({key('z'), key('i'), key('a'), key('j'), key('k'), key(KEY_ESCAPE), key(ARROW_DOWN),
              key(KEY_ESCAPE), key(KEY_ESCAPE), key('e'), key(KEY_ESCAPE), key('z')});
    EXPECT_EQ(plain.recording, browsed.recording);
    EXPECT_EQ(plain.hash, browsed.hash);
}

// 600 keys picked from the list by a small generator of its own, seeded with the seed; with
// sometimesShifted, a quarter of the plain keys are typed with shift.
template <size_t n>
std::vector<inputEvent> randomKeys(uint64_t seed, const int32_t (&keys)[n], bool sometimesShifted) {
    uint64_t state = seed;
    auto pick = [&state](size_t count) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (size_t)((state >> 33) % count);
    };
    std::vector<inputEvent> events;
    for (int i = 0; i < 600; i++) {
        const int32_t code = keys[pick(n)];
        events.push_back(key(code, false, sometimesShifted && code < 128 && pick(4) == 0));
    }
    return events;
}

// A long walk of keys picked at random from the movement, stairs, rest and display commands,
// with answers to the questions they raise, on a few seeds: the stairs and the falls through
// chasms change depth many times over, and the monsters of each level wake, hunt, follow the
// player's scent, walk about and fight, all of which the replay must repeat draw for draw. A
// walk that blunders into the monsters may end in the player's death (seed 20 does); the
// recording then ends there.
TEST_F(ReplayTest, ALongRandomWalkReplaysInStep) {
    // clang-format off
    const int32_t keys[] = {'h', 'j', 'k', 'l', 'y', 'u', 'b', 'n', 'H', 'J', 'K', 'L', 'Y', 'U',
                            'B', 'N', 'D', 'M', '?', '<', '>', 'z', '~', ' ', ']', '\\', 's',
                            KEY_ESCAPE, KEY_RETURN, KEY_TAB, ARROW_UP, ARROW_DOWN, ARROW_LEFT,
                            ARROW_RIGHT};
    // clang-format on
    for (uint64_t seed : {2, 13, 20}) {
        std::vector<inputEvent> events = randomKeys(seed, keys, true);
        // Whatever screen is open at the end is closed before the game is quit.
        events.insert(events.end(), 3, key(KEY_ESCAPE));
        const playedGame played = play(events, seed, {}, false, true);
        EXPECT_GT(played.monsterSteps, 50) << "seed " << seed << ": the monsters moved";
        EXPECT_GT(played.huntingTurns, 20) << "seed " << seed << ": and hunted";
        expectReplaysInStep(played, "seed " + std::to_string(seed));
    }
}

// The same kind of walk with the pack commands and their answers mixed in: the inventory, its
// details and their actions, equipping, removing, swapping, dropping, relabelling and calling.
TEST_F(ReplayTest, ARandomWalkWithThePackCommandsReplaysInStep) {
    // clang-format off
    const int32_t keys[] = {'h', 'j', 'k', 'l', 'y', 'u', 'b', 'n', 'z', 'i', 'e', 'r', 'w', 'd',
                            'R', 'c', 'a', 'b', 'c', 'd', 'e', 'f', 'z', 'x', 'A', 'B', 'C', 'D',
                            KEY_ESCAPE, KEY_RETURN, ARROW_UP, ARROW_DOWN, '8', '2', ' '};
    // clang-format on
    for (uint64_t seed : {4, 5}) {
        std::vector<inputEvent> events = randomKeys(seed, keys, false);
        events.insert(events.end(), 4, key(KEY_ESCAPE));
        const playedGame played = play(events, seed);
        expectReplaysInStep(played, "seed " + std::to_string(seed));
    }
}

// Beside the two kobolds of this seed: the ration eaten though the player is not hungry, a dart
// thrown at the kobold the cursor starts on, another thrown at the same target without asking,
// and one thrown at the wall behind the player.
TEST_F(ReplayTest, EatingAndThrowingReplayInStep) {
    const std::vector<inputEvent> events = {
        key('a'), key('a'),        key('y'),        // the ration, after its question
        key('t'), key('c'),        key(KEY_RETURN), // a dart at the nearest kobold
        key('T'),                                   // and again at the same one
        key('t'), key('c'),        key('j'),        key('j'),        key('j'), key('j'),
        key('j'), key(KEY_RETURN), key(KEY_ESCAPE), key(KEY_ESCAPE), key('z'),
    };
    const playedGame played = play(
        events, 1202,
        [] {
            EXPECT_EQ(numberOfMatchingPackItems(FOOD, 0, 0, false), 0) << "the ration was eaten";
            const item *darts = itemOfPackLetter('c');
            ASSERT_NE(darts, nullptr);
            EXPECT_LT(darts->quantity, 15);
            EXPECT_GT(messagesContaining("the dart hit") + messagesContaining("the dart missed") +
                          messagesContaining("the dart killed"),
                      0)
                << "a dart flew at a kobold";
        },
        false, true);
    expectReplaysInStep(played);
}

// On the first seed whose player can walk to a potion and a scroll of the first level, the
// two are picked up, drunk and read; whatever they turn out to be, the game replays in step.
TEST_F(ReplayTest, DrinkingAndReadingWhatTheFirstLevelHoldsReplaysInStep) {
    for (uint64_t seed = 1; seed < 40; seed++) {
        const std::vector<char> walk = keysToPickUp(seed, POTION | SCROLL, 2);
        if (walk.empty()) {
            continue;
        }
        std::vector<inputEvent> events;
        for (char c : walk) {
            events.push_back(key(c));
        }
        // The two new letters, each answered with the dagger should it ask for an item, then
        // every question and screen closed.
        for (char letter : {'e', 'f'}) {
            events.push_back(key('a'));
            events.push_back(key(letter));
            events.push_back(key(' '));
            events.push_back(key('b'));
            events.push_back(key(' '));
        }
        events.insert(events.end(), 4, key(KEY_ESCAPE));
        const playedGame played = play(events, seed, {}, false, true);
        EXPECT_GT(messagesContaining("It must have been") + messagesContaining("this is a scroll"),
                  0)
            << "seed " << seed << ": something was named by its use";
        expectReplaysInStep(played, "seed " + std::to_string(seed));
        return;
    }
    FAIL() << "no seed puts a potion and a scroll within reach";
}

// Seed 16 puts a scroll of magic mapping, one of enchanting, a potion of life and one of
// incineration within reach. The map is read, the armor enchanted after an escape the question
// refuses (only the accepted letter is recorded), the life drunk, the incineration thrown at the
// wall of the room and the ration eaten; the game replays in step.
TEST_F(ReplayTest, ReadingEnchantingDrinkingThrowingAndEatingReplayInStep) {
    constexpr uint64_t seed = 16;
    const std::vector<char> walk = keysToPickUp(seed, POTION | SCROLL | CHARM, 5);
    ASSERT_FALSE(walk.empty()) << "the player can walk to the items";
    std::vector<inputEvent> events;
    for (char c : walk) {
        events.push_back(key(c));
    }
    const auto press = [&events](std::initializer_list<int32_t> codes) {
        for (int32_t code : codes) {
            events.push_back(key(code));
        }
    };
    press({'a', 'e'});             // magic mapping
    press({'a', 'h', ' '});        // enchanting names itself
    press({KEY_ESCAPE, ' ', 'd'}); // refused, then the armor
    press({'a', 'i'});             // life
    press({'t', 'g'});             // incineration, at the wall nine cells west
    events.insert(events.end(), 9, key('h'));
    press({KEY_RETURN, 'a', 'a', 'y'}); // the ration, though not hungry yet
    press({KEY_ESCAPE});
    const playedGame played = play(
        events, seed,
        [] {
            EXPECT_EQ(messagesContaining("this scroll has a map on it!"), 1);
            EXPECT_EQ(messagesContaining("Can't enchant that."), 1);
            EXPECT_EQ(messagesContaining("your leather armor gleams briefly"), 1);
            EXPECT_EQ(messagesContaining("your maximum health increases"), 1);
            EXPECT_EQ(messagesContaining("burst violently into flame"), 1);
            EXPECT_EQ(messagesContaining("That food tasted delicious!"), 1);
            const item *armor = itemOfPackLetter('d');
            ASSERT_NE(armor, nullptr);
            EXPECT_EQ(armor->enchantment, 1);
            EXPECT_EQ(numberOfMatchingPackItems(POTION | SCROLL | FOOD, 0, 0, false), 1)
                << "only the scroll of summoning is left";
        },
        false, true);
    EXPECT_FALSE(played.died);
    expectReplaysInStep(played);
}

// Resting until better, single searches and the long search, exploring (the first press shows
// the way, the second goes), the stairs keys and travel to the stairs, and the autopilot (which
// the keys typed after it stop at once): every turn they spend is recorded as its own key and
// replays as it was played.
TEST_F(ReplayTest, RestingSearchingExploringAndTravelReplayInStep) {
    for (uint64_t seed : {1, 5}) {
        const playedGame played =
            play({key('Z'), key('s'), key('s'), key('s', true), key('x'), key('x'), key('x'),
                  key('x'), key('z'), key('x'), key('x'), key('>'), key('>'), key('Z'),
                  key('s', true), key('A'), key('y'), key('z')},
                 seed);
        EXPECT_GT(played.turns, 20u) << "seed " << seed;
        expectReplaysInStep(played, "seed " + std::to_string(seed));
    }
}

// The key of a step toward the goal over the ground the player can walk safely: to the
// neighbour nearest the goal, one that nobody stands in when there is one as near.
int32_t stepToward(position goal) {
    grid distances = allocGrid();
    calculateDistances(distances, goal.x, goal.y, TERRAIN_PATH_BLOCKING, nullptr, false, true);
    const position at = player.location;
    int best = -1;
    int bestDistance = distances[at.x][at.y];
    bool bestOccupied = true;
    for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
        const int16_t x = (int16_t)(at.x + nbDirs[dir][0]);
        const int16_t y = (int16_t)(at.y + nbDirs[dir][1]);
        if (!coordinatesAreInMap(x, y) || diagonalBlocked(at.x, at.y, x, y, false) ||
            distances[x][y] >= distances[at.x][at.y]) {
            continue;
        }
        const bool occupied = (x != goal.x || y != goal.y) && monsterAtLoc(x, y) != nullptr;
        if (best < 0 || (bestOccupied && !occupied) ||
            (occupied == bestOccupied && distances[x][y] < bestDistance)) {
            best = dir;
            bestDistance = distances[x][y];
            bestOccupied = occupied;
        }
    }
    freeGrid(distances);
    return best < 0 ? 'z' : directionKeys[best];
}

// The player walks to the level's shackled captive, striking the enemies that come at it, frees
// the captive and takes it down the stairs, waiting for it whenever it falls behind; below, it
// waits for the ally to arrive and walks on with it until the ally has fought.
class captiveErrand {
public:
    bool next(inputEvent *event) {
        if (++keys > KEY_LIMIT) {
            return false;
        }
        if (answerNext) {
            answerNext = false;
            *event = key('y');
            return true;
        }
        if (!captive) {
            captive = findCaptive();
            if (!captive) {
                return false;
            }
            kind = captive->typeData.id;
        }
        if (const int32_t strike = strikeAdjacentEnemy()) {
            *event = key(strike);
            return true;
        }
        if (tavrin.currentDepth > 1) {
            // Below, the player walks on toward the next stairs with the ally until it has fought.
            const creature *ally = arrivedAlly();
            if (!ally) {
                if (restsBelow++ >= 40) {
                    return false;
                }
                *event = key('z');
                return true;
            }
            if (allyFought() ||
                distanceBetween(player.location.x, player.location.y, tavrin.downStairsLocation.x,
                                tavrin.downStairsLocation.y) <= 2) {
                return false;
            }
            return escort(ally, event);
        }
        if (captive->bookkeepingFlags & MARK_CAPTIVE) {
            const int32_t code = stepToward(captive->location);
            answerNext = distanceBetween(player.location.x, player.location.y, captive->location.x,
                                         captive->location.y) == 1;
            *event = key(code);
            return true;
        }
        freed = true;
        return escort(captive, event);
    }

    // A message of the game tells of the ally's blow: "your monkey" and one of its kind's
    // attack verbs, or its miss.
    bool allyFought() const {
        char name[MONSTER_NAME_LENGTH];
        snprintf(name, sizeof(name), "your %s ", monsterCatalog[kind].name);
        for (const char *verb : monsterText[kind].attackVerbs) {
            if (verb[0] && messagesContaining(std::string(name) + verb) > 0) {
                return true;
            }
        }
        return messagesContaining(std::string(name) + "missed") > 0;
    }

    // The ally of the captive's kind among the creatures of the level.
    creature *arrivedAlly() const {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if (monst->typeData.id == kind && monst->state == STATE_ALLY) {
                return monst;
            }
        }
        return nullptr;
    }

    bool freed = false;

private:
    static constexpr int KEY_LIMIT = 1500;

    // The key that attacks a hostile creature beside the player, or 0 for none.
    static int32_t strikeAdjacentEnemy() {
        const position at = player.location;
        for (int dir = 0; dir < DIRECTION_COUNT; dir++) {
            const int16_t x = (int16_t)(at.x + nbDirs[dir][0]);
            const int16_t y = (int16_t)(at.y + nbDirs[dir][1]);
            const creature *monst = coordinatesAreInMap(x, y) ? monsterAtLoc(x, y) : nullptr;
            if (monst && monst != &player && monstersAreEnemies(&player, monst) &&
                !(monst->bookkeepingFlags & MARK_CAPTIVE) && canSeeMonster(monst) &&
                !diagonalBlocked(at.x, at.y, x, y, false)) {
                return directionKeys[dir];
            }
        }
        return 0;
    }

    // A step toward the level's down stairs, or a rest while the ally is more than three cells
    // behind, thirty rests at most in a row.
    bool escort(const creature *ally, inputEvent *event) {
        const bool allyNear = distanceBetween(player.location.x, player.location.y,
                                              ally->location.x, ally->location.y) <= 3;
        if (!allyNear && waitsForAlly++ < 30) {
            *event = key('z');
            return true;
        }
        waitsForAlly = 0;
        *event = key(stepToward(tavrin.downStairsLocation));
        return true;
    }

    static creature *findCaptive() {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if (monst->bookkeepingFlags & MARK_CAPTIVE) {
                return monst;
            }
        }
        return nullptr;
    }

    int keys = 0;
    bool answerNext = false;
    creature *captive = nullptr;
    int32_t kind = -1;
    int waitsForAlly = 0;
    int restsBelow = 0;
};

// A shackled monkey waits on the first depth of seed 15 among its kobold guards. Freed, it follows
// the player down the stairs, arrives on the second depth as the player's ally and fights beside
// the player there; the recording replays to the same state.
TEST_F(ReplayTest, AFreedCaptiveFollowsThePlayerDownTheStairsAndFightsAndTheGameReplaysInStep) {
    captiveErrand errand;
    bool allyBelow = false;
    bool fought = false;
    int16_t depth = 0;
    const playedGame played = play(
        {}, 15,
        [&] {
            depth = tavrin.currentDepth;
            allyBelow = errand.arrivedAlly() != nullptr;
            fought = errand.allyFought();
        },
        false, false, [&](inputEvent *event) { return errand.next(event); });
    EXPECT_TRUE(errand.freed);
    EXPECT_EQ(depth, 2);
    EXPECT_TRUE(allyBelow) << "the monkey came down as an ally";
    EXPECT_TRUE(fought) << "and fought";
    expectReplaysInStep(played);
}

} // namespace
