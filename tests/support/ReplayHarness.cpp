// Whole games played and viewed again for replay tests.
#include "support/ReplayHarness.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Monsters.h"
#include "Platform.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "Time.h"
#include "support/GameFixture.h"
#include "support/InterfaceFixture.h"

namespace {

// Plays whole games on a console whose events and pauses come from callbacks, then views the
// recordings and compares state hashes. playFromSource and view both install sourcedConsole, and
// the variables source, pauses and hashAtLastWait connect its functions to the game in progress. A
// live game is hashed as each event is handed out, a replay at each pause, and the last value is
// the one compared. play adds a scripted list and an optional improviser on top of playFromSource,
// and expectReplaysInStep sets a view against the hash of the played game.
class stateHash {
public:
    // Each byte is mixed in before the multiplication, so the order of the calls matters as much
    // as the values; the product wraps modulo 2^64.
    void add(const void *data, size_t size) {
        const unsigned char *bytes = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; i++) {
            value = (value ^ bytes[i]) * 1099511628211ull;
        }
    }
    // Takes the raw bytes of the object, padding included, so callers pass single fields instead
    // of whole creatures or items. A pointer would add its address, which can differ between two
    // runs of the same game.
    template <typename T>
    void add(const T &thing) {
        add(&thing, sizeof(thing));
    }
    uint64_t value = 1469598103934665603ull;
};

// The monster turns of the game being played, counted as they are taken.
int monsterSteps = 0;
int huntingTurns = 0;

void countedMonstersTurn(creature *monst) {
    const position before = monst->location;
    // Read before the turn is taken, because the turn itself may change the state.
    huntingTurns += monst->state == STATE_HUNTING;
    monstersTurn(monst);
    // The comparison adds 0 or 1: a monster going from (5, 5) to (5, 6) adds 1, one that ends its
    // turn where it began adds 0.
    monsterSteps += !(monst->location == before);
}

// The live game's events and pauses, and the state when the game last waited: live, just
// before the next event; in a replay, while it paces itself between recorded events.
eventSource source;
pauseAnswer pauses;
uint64_t hashAtLastWait = 0;

bool pauseAndLook(int16_t milliseconds) {
    if (tavrin.inPlayback) {
        // Each pause overwrites the hash, so the one from the last pause remains when the replay
        // ends. Returning false reports no pending input, so the replay is not interrupted.
        hashAtLastWait = hashOfGame();
        return false;
    }
    return pauses ? pauses(milliseconds) : false;
}

void nextSourcedEvent(inputEvent *event, bool, bool) {
    if (!source || !source(event)) {
        *event = inputEvent{};
        event->type = invalidEvent;
        return;
    }
    // The event is chosen but the game has not acted on it yet, so the hash covers the effects of
    // the earlier events only. When the source has run out this is not reached and the last hash
    // stands.
    hashAtLastWait = hashOfGame();
}

void noPlot(displayGlyph, int, int, int, int, int, int, int, int) {}
void noRemap(const char *, const char *) {}
bool noModifier(int) {
    return false;
}

const consoleDriver sourcedConsole = {
    .runGame = nullptr,
    .pauseForMilliseconds = pauseAndLook,
    .nextKeyOrMouseEvent = nextSourcedEvent,
    .plotChar = noPlot,
    .remapKey = noRemap,
    .modifierKeyDown = noModifier,
};

} // namespace

uint64_t hashOfGame() {
    stateHash hash;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            const mapCell &cell = pmap[x][y];
            hash.add(cell.terrainLayers);
            hash.add(cell.cellFlags & ~CELL_ON_PATH);
            hash.add(cell.gasVolume);
            hash.add(cell.machineId);
        }
    }
    hash.add(player.location);
    hash.add(player.health);
    hash.add(player.status);
    hash.add(player.ticksToNextTurn);
    hash.add(player.bookkeepingFlags & ~MARK_WILL_FLASH);
    if (monsters != nullptr) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            const creature *monst = nextCreature(&it);
            hash.add(monst->typeData.id);
            hash.add(monst->location);
            hash.add(monst->state);
            hash.add(monst->mode);
            hash.add(monst->health);
            hash.add(monst->ticksToNextTurn);
            hash.add(monst->status);
            // Travel marks the monsters in sight as it sets out; a replay walks the recorded
            // steps without travelling, and the mark only keeps sightings from being announced.
            hash.add(monst->bookkeepingFlags & ~(MARK_SEEN_BEFORE_TRAVEL | MARK_WILL_FLASH));
            hash.add(monst->waypointTarget);
            hash.add(monst->lastPlayerSighting);
        }
    }
    hash.add(tavrin.currentDepth);
    hash.add(tavrin.deepestDepth);
    hash.add(tavrin.playerTurnCount);
    hash.add(tavrin.totalTurnCount);
    hash.add(tavrin.gold);
    hash.add(player.typeData.defense);
    hash.add(player.typeData.damage);
    hash.add(player.moveTicks);
    for (const item *chain : {packItems, floorItems}) {
        // The head of a chain holds no item of its own, so the walk starts at its successor; a
        // null head adds nothing.
        for (const item *theItem = chain ? chain->next : nullptr; theItem;
             theItem = theItem->next) {
            hash.add(theItem->category);
            hash.add(theItem->kind);
            hash.add(theItem->quantity);
            hash.add(theItem->flags);
            hash.add(theItem->packLetter);
            hash.add(theItem->location);
            hash.add(theItem->inscription);
        }
    }
    for (const item *worn : {tavrin.equippedWeapon, tavrin.equippedArmor, tavrin.equippedRing1,
                             tavrin.equippedRing2}) {
        // An empty slot still adds a mark, which keeps the slots apart: moving ring c from the
        // first ring slot to the second turns "c-" into "-c" and changes the hash.
        hash.add(worn ? worn->packLetter : '-');
    }
    return hash.value;
}

inputEvent key(int32_t code, bool control, bool shift) {
    return inputEvent{
        .type = keyPressEvent, .data1 = code, .ctrlHeld = control, .shiftHeld = shift};
}

inputEvent pointer(eventKind kind, position cell, bool control) {
    return inputEvent{.type = kind,
                      .data1 = cell.x + MAP_OFFSET_X,
                      .data2 = cell.y + MAP_OFFSET_Y,
                      .ctrlHeld = control};
}

// The results are copied out and inspect is run before freeEverything, since they read the live
// game; the recording is read from its file afterwards. The counting version of monstersTurn is in
// place only while the main loop runs.
playedGame playFromSource(uint64_t seed, eventSource events, pauseAnswer pauseAnswers,
                          const std::function<void()> &inspect, bool wizardMode) {
    startTestGame(seed, true, wizardMode);
    currentConsole = sourcedConsole;
    source = std::move(events);
    pauses = std::move(pauseAnswers);
    hashAtLastWait = 0;
    monsterSteps = 0;
    huntingTurns = 0;
    turnCalls.monstersTurn = countedMonstersTurn;
    mainInputLoop();
    turnCalls.monstersTurn = realTurnCallees.monstersTurn;
    playedGame game;
    game.monsterSteps = monsterSteps;
    game.huntingTurns = huntingTurns;
    game.hash = hashAtLastWait;
    game.turns = tavrin.playerTurnCount;
    game.deepestDepth = tavrin.deepestDepth;
    // A player marked as dying counts as dead only if the game was not quit.
    game.died = !tavrin.playerQuit && (player.bookkeepingFlags & MARK_DYING);
    game.depth = tavrin.currentDepth;
    if (monsters != nullptr) {
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            const position at = nextCreature(&it)->location;
            game.neighbours +=
                distanceBetween(at.x, at.y, player.location.x, player.location.y) == 1;
        }
    }
    // The callbacks may refer to locals of the caller, as those of play do, so they are dropped
    // before they can outlive them.
    source = nullptr;
    pauses = nullptr;
    if (inspect) {
        inspect();
    }
    freeEverything();
    game.recording = readWholeFile(REPLAY_GAME_FILE);
    return game;
}

playedGame play(std::vector<inputEvent> events, uint64_t seed, const std::function<void()> &inspect,
                bool wizardMode, bool mayDie, const std::function<bool(inputEvent *)> &improviser) {
    // Without an improviser the quit keys join the script, so the check that every event was used
    // covers them too.
    if (!improviser) {
        events.push_back(key('Q'));
        events.push_back(key('y'));
    }
    size_t next = 0;
    int quitKeys = 0;
    playedGame game = playFromSource(
        seed,
        [&](inputEvent *event) {
            if (next < events.size()) {
                *event = events[next++];
                return true;
            }
            if (!improviser) {
                return false;
            }
            // Once the first quit key is out the improviser is not asked again: the first request
            // after it declines gets Q, and later ones get y.
            if (quitKeys == 0 && improviser(event)) {
                return true;
            }
            *event = key(quitKeys++ == 0 ? 'Q' : 'y');
            return true;
        },
        // The keys still to come are typed ahead, and the autopilot, which only a key ends, finds
        // them waiting at its first pause; every other pause lets the game go on as if none were.
        [&](int16_t) {
            return tavrin.autopilotActive && (next < events.size() || improviser != nullptr);
        },
        [&events, &next, &inspect, mayDie] {
            EXPECT_TRUE(tavrin.gameEnded) << "the game ended";
            // The checks for quitting are skipped only when death was allowed and the player did
            // not quit; a death that was not allowed fails them.
            if (!(mayDie && !tavrin.playerQuit)) {
                EXPECT_TRUE(tavrin.playerQuit) << "the game was quit";
                EXPECT_EQ(next, events.size()) << "every event was used";
            }
            if (inspect) {
                inspect();
            }
        },
        wizardMode);
    return game;
}

uint64_t view(bool *inStep, bool wizardMode) {
    resetInterface(99); // other streams: the recording alone decides what happens
    tavrin.wizardMode = wizardMode;
    currentConsole = sourcedConsole;
    // With no source, a request for input during the view gets invalidEvent and leaves the hash of
    // the last pause untouched.
    source = nullptr;
    pauses = nullptr;
    hashAtLastWait = 0;
    tavrin.requestedGame = NEXT_GAME_VIEW_RECORDING;
    snprintf(tavrin.requestedGamePath, sizeof(tavrin.requestedGamePath), "%s", REPLAY_GAME_FILE);
    mainVarnokJunction();
    *inStep = !tavrin.playbackOutOfSync && messagesContaining("out of sync") == 0;
    return hashAtLastWait;
}

// Views the file on disk, not the text in played.recording, so call it before another game
// replaces that file. Both checks run even if the first fails, so a failure shows whether the hash
// differs as well.
void expectReplaysInStep(const playedGame &played, const std::string &label, bool wizardMode) {
    bool inStep = false;
    const uint64_t replayed = view(&inStep, wizardMode);
    EXPECT_TRUE(inStep) << label;
    EXPECT_EQ(replayed, played.hash) << label;
}
