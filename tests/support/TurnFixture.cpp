// A small running game for tests of the turn engine.
#include "support/TurnFixture.h"

#include "Grid.h"
#include "IO.h"
#include "Light.h"
#include "Math.h"
#include "Monsters.h"
#include "support/InterfaceFixture.h"

// The interface is reset before the creatures are made, because resetting it clears the player.
static bool resetFirst(uint64_t seed) {
    resetInterface(seed);
    return true;
}

// Members are initialised in the order the class declares them. interfaceReset stands before
// creatures there, which makes resetFirst run before the creature fixture is built; moving either
// declaration would break that.
turnFixture::turnFixture(uint64_t seed)
    : interfaceReset(resetFirst(seed)), previousDormant(dormantMonsters), pack(new item{}),
      floor(new item{}) {
    // The map and its light are globals shared by all tests, so both are cleared of what an
    // earlier test left.
    clearMapToGranite();
    for (auto &column : tmap) {
        for (lightCell &cell : column) {
            cell = lightCell{};
        }
    }
    dormantMonsters = &dormantList;
    scent = std::make_unique<ownedGrid>(0);
    scentMap = *scent;
    // pack and floor are empty head nodes and not items themselves; the real items hang from their
    // next pointers.
    packItems = pack;
    floorItems = floor;
    // Starts from the real callees; a test replaces single entries afterwards.
    turnCalls = realTurnCallees;

    tavrin.currentDepth = 1;
    tavrin.deepestDepth = 1;
    tavrin.ticksUntilEnvironmentUpdate = 100;
    tavrin.scentTurnNumber = 1000;
    tavrin.turnsUntilPeriodicHorde = 150;
    tavrin.minersLight = lightCatalog[MINERS_LIGHT];
    tavrin.lightRingFactor = 1;
    tavrin.mapToShoreUpdatedThisTurn = true;
    // Zeroed at the end, so draws made during the set-up do not count.
    randomNumbersGenerated = 0;
}

// Reads next before deleting the item that holds it.
static void deleteChain(item *head) {
    while (head != nullptr) {
        item *next = head->next;
        delete head;
        head = next;
    }
}

turnFixture::~turnFixture() {
    // Goes first, so no callee that a test put in is left for the next one.
    turnCalls = realTurnCallees;
    // The flares are deleted before the array that holds them. Clearing the pointer and the
    // capacity together keeps the next test from writing into freed memory.
    deleteAllFlares();
    free(tavrin.flares);
    tavrin.flares = nullptr;
    tavrin.flareCapacity = 0;
    // Takes the creatures off the list first and deletes them from dormantMade afterwards, so one
    // that left the dormant list during a test, for example by waking, is deleted too.
    while (dormantList.head) {
        removeCreature(&dormantList, dormantList.head->monst);
    }
    for (creature *monst : dormantMade) {
        delete monst;
    }
    dormantMonsters = previousDormant;
    // Deletes whatever hangs on the chain by now, including items that the test or the game linked
    // in. They must come from new, and an item freed elsewhere must have been unlinked before.
    deleteChain(pack);
    deleteChain(floor);
    packItems = nullptr;
    floorItems = nullptr;
    scentMap = nullptr;
    // These maps belong to the global game state. The pointers are cleared so that the next game
    // does not use or free them again.
    for (grid &map : tavrin.waypointDistanceMaps) {
        if (map) {
            freeGrid(map);
            map = nullptr;
        }
    }
    if (records != nullptr) {
        for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
            while (records[i].storedMonsters.head) {
                removeCreature(&records[i].storedMonsters, records[i].storedMonsters.head->monst);
            }
            if (records[i].savedScentMap != nullptr) {
                freeGrid(records[i].savedScentMap);
            }
            delete[] records[i].savedCells;
        }
        delete[] records;
        // levels pointed into the array just deleted.
        levels = nullptr;
    }
}

creature *turnFixture::placePlayer(int16_t x, int16_t y) {
    creatures.placePlayer(x, y);
    player.health = player.typeData.maxHealth;
    // Equal to the present health, so the turn starts without any damage or healing on record.
    player.turnStartHealth = player.health;
    player.moveTicks = player.typeData.moveTicks;
    player.attackTicks = player.typeData.attackTicks;
    player.status[STATUS_NUTRITION] = 2150;
    player.statusMax[STATUS_NUTRITION] = 2150;
    player.mutationId = -1;
    return &player;
}

creature *turnFixture::addMonster(int16_t x, int16_t y, int32_t kind) {
    creature *monst = creatures.addMonster(x, y, kind);
    monst->moveTicks = monst->typeData.moveTicks;
    monst->attackTicks = monst->typeData.attackTicks;
    // The first action is due after one full move at the kind's own speed.
    monst->ticksToNextTurn = monst->moveTicks;
    monst->spawnDepth = 1;
    monst->mutationId = -1;
    monst->typeData.id = kind;
    return monst;
}

creature *turnFixture::addDormantMonster(int16_t x, int16_t y, int32_t kind) {
    creature *monst = new creature{};
    // dormantMade owns the creature; the dormant list only refers to it.
    dormantMade.push_back(monst);
    monst->typeData = monsterCatalog[kind];
    monst->typeData.id = kind;
    monst->health = monst->typeData.maxHealth;
    monst->location = {x, y};
    monst->depth = 1;
    monst->mutationId = -1;
    monst->bookkeepingFlags |= MARK_DORMANT;
    // The cell's flag and the list entry have to agree, so both are set here.
    pmap[x][y].cellFlags |= CELL_HAS_DORMANT;
    prependCreature(&dormantList, monst);
    return monst;
}

item *turnFixture::addToPack(uint16_t category, int16_t kind, int16_t quantity) {
    item *theItem = new item{};
    theItem->category = category;
    theItem->kind = kind;
    theItem->quantity = quantity;
    // Starting at the head node lets an empty pack work without a case of its own: the first item
    // becomes pack->next.
    item *last = pack;
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = theItem;
    return theItem;
}

item *turnFixture::addToFloor(int16_t x, int16_t y, uint16_t category, int16_t quantity) {
    item *theItem = new item{};
    theItem->category = category;
    theItem->quantity = quantity;
    theItem->location = {x, y};
    // Goes in right behind the head node, so the item added last is found first.
    theItem->next = floor->next;
    floor->next = theItem;
    pmap[x][y].cellFlags |= CELL_HAS_ITEM;
    return theItem;
}

levelRecord *turnFixture::levelRecords() {
    // Later calls return the same array, so pointers into it stay good until the fixture goes.
    if (records == nullptr) {
        records = new levelRecord[LEVEL_RECORD_COUNT];
        levels = records;
    }
    return records;
}

// Kept outside the lambda below, which captures nothing and finds the hook here. The hook stays
// set after a fixture ends, but is no longer reached once the real callees are back.
static std::function<void(uint32_t)> turnHook;

void keepVisionAndCallEachTurn(std::function<void(uint32_t turn)> hook) {
    turnHook = std::move(hook);
    turnCalls.updateVision = [](bool) {
        if (turnHook) {
            turnHook(tavrin.playerTurnCount);
        }
    };
}

void scriptAcknowledgments(int count) {
    scriptFakeConsole(std::vector<inputEvent>(count, keyEvent(' ')));
}

// The text as the player reads it, without its colour escapes.
static std::string plainText(const char *text) {
    std::string plain;
    for (size_t i = 0; text[i];) {
        if (text[i] == COLOR_ESCAPE) {
            // Skips the escape character and the bytes that belong to it, and stops early if the
            // text ends inside them.
            for (int k = 0; k < COLOR_ESCAPE_LENGTH && text[i]; k++) {
                i++;
            }
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

std::string lastMessage() {
    // Entry 1 is the newest; higher numbers go back in time.
    return plainText(getArchivedMessage(1)->text);
}

std::vector<std::string> allMessages() {
    std::vector<std::string> texts;
    // Counts down from the oldest entry and leaves out the empty ones, so a short history gives a
    // short list.
    for (int n = MESSAGE_ARCHIVE_ENTRIES; n >= 1; n--) {
        const archivedMessage *entry = getArchivedMessage(n);
        if (entry->text[0]) {
            texts.push_back(plainText(entry->text));
        }
    }
    return texts;
}

int32_t firstRandRangeAfterSeeding(uint64_t seed, int32_t low, int32_t high) {
    seedRandomGenerator(seed);
    const int16_t stream = tavrin.currentRandomStream;
    // The draw must come from the gameplay stream, whichever one is current; the caller's choice
    // is put back after it.
    tavrin.currentRandomStream = RNG_GAMEPLAY;
    const int32_t value = rand_range(low, high);
    tavrin.currentRandomStream = stream;
    // Seeding again rewinds the streams, so the code under test draws the very value returned
    // here, provided its first gameplay draw uses the same range.
    seedRandomGenerator(seed);
    return value;
}
