// New games: the game state cleared and seeded, the level seeds and stairs drawn, the player and
// the starting pack, and the opening words. What a seed produces depends on the order of the
// draws here.
#include <cstdio>
#include <cstring>

#include "Architect.h"
#include "Cells.h"
#include "Grid.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "Recordings.h"
#include "TavrinMain.h"
#include "TerrainLog.h"

static constexpr int HOPPER_ITEM_COUNT = 100;
static constexpr int16_t PLAYER_NUTRITION = 2150;
// The down stairs of a level lie at least this many king moves from its up stairs.
static constexpr int16_t STAIRS_MINIMUM_DISTANCE = 26;
static constexpr position FIRST_UP_STAIRS = {38, 27};

void freeGlobalDynamicGrid(grid *gridRef) {
    if (*gridRef != nullptr) {
        freeGrid(*gridRef);
        *gridRef = nullptr;
    }
}

static grid newZeroGrid() {
    grid map = allocGrid();
    fillGrid(map, 0);
    return map;
}

// Each level's seed, then its down stairs, in record order; every record gets both, the 41st
// too. A game seed that fits in 32 bits gives level seeds of two draws below 10000 each, a
// larger one a 64-bit draw each.
static void drawLevelSeedsAndStairs() {
    levels[0].upStairsLocation = FIRST_UP_STAIRS;
    for (int i = 0; i < LEVEL_RECORD_COUNT; i++) {
        levelRecord &record = levels[i];
        if (tavrin.gameSeed >= (1ULL << 32)) {
            record.generationSeed = rand_64bits();
        } else {
            const uint64_t a = (uint64_t)rand_range(0, 9999);
            const uint64_t b = (uint64_t)rand_range(0, 9999);
            record.generationSeed = a + 10000 * b;
        }
        if (record.generationSeed == 0) {
            record.generationSeed = (uint64_t)(i + 1);
        }
        record.storedMonsters = creatureList{};
        record.storedDormantMonsters = creatureList{};
        record.storedItems = nullptr;
        record.savedScentMap = nullptr;
        record.wasVisited = false;
        record.exitLocation = position{0, 0};
        int16_t x, y;
        do {
            x = (int16_t)rand_range(1, MAP_WIDTH - 2);
            y = (int16_t)rand_range(1, MAP_HEIGHT - 2);
        } while (distanceBetween(record.upStairsLocation.x, record.upStairsLocation.y, x, y) <
                 STAIRS_MINIMUM_DISTANCE);
        record.downStairsLocation = position{x, y};
        if (i < LEVEL_RECORD_COUNT - 1) {
            levels[i + 1].upStairsLocation = record.downStairsLocation;
        }
    }
}

// Drawn on the display stream: the gameplay stream does not see them.
static void drawTerrainRandomValues() {
    displayStreamScope displayStream;
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            for (int k = 0; k < TERRAIN_RANDOM_VALUE_COUNT; k++) {
                terrainRandomValues[x][y][k] = (int16_t)rand_range(0, 1000);
            }
        }
    }
}

static item *newChainHead() {
    return new item{};
}

static void setUpPlayer() {
    player = creature{};
    player.typeData = monsterCatalog[0];
    initializeGender(&player);
    player.moveTicks = player.typeData.moveTicks;
    player.attackTicks = player.typeData.attackTicks;
    player.carriedItem = nullptr;
    player.status[STATUS_NUTRITION] = PLAYER_NUTRITION;
    player.statusMax[STATUS_NUTRITION] = PLAYER_NUTRITION;
    player.health = player.typeData.maxHealth;
    player.state = STATE_ALLY;
    player.ticksToNextTurn = 0;
    player.mutationId = -1;
}

static item *packNewItem(uint16_t category, int16_t kind) {
    return generateItem(category, kind);
}

static void giveStartingPack() {
    item *theItem = packNewItem(FOOD, FOOD_RATION);
    addItemToPack(theItem);

    theItem = packNewItem(WEAPON, WEAPON_DAGGER);
    theItem->enchantment = 0;
    theItem->auxValue = 0;
    theItem->flags &= ~(ITEM_CURSED | ITEM_RUNIC);
    identify(theItem);
    theItem = addItemToPack(theItem);
    equipItem(theItem, true, nullptr);

    theItem = packNewItem(WEAPON, WEAPON_DART);
    theItem->enchantment = 0;
    theItem->auxValue = 0;
    theItem->quantity = 15;
    theItem->flags &= ~(ITEM_CURSED | ITEM_RUNIC);
    identify(theItem);
    addItemToPack(theItem);

    theItem = packNewItem(ARMOR, ARMOR_LEATHER);
    theItem->enchantment = 0;
    theItem->flags &= ~(ITEM_CURSED | ITEM_RUNIC);
    identify(theItem);
    theItem = addItemToPack(theItem);
    equipItem(theItem, true, nullptr);

    player.status[STATUS_DONNING_ARMOR] = 0;
    player.statusMax[STATUS_DONNING_ARMOR] = 0;
    recalculateEquipmentBonuses();
}

// One entry of the wizard's kit: the item, identified, into the pack, not equipped.
struct wizardKitEntry {
    uint16_t category = 0;
    int16_t kind = 0;
    int16_t enchantment = 0;
    int16_t charges = 0;
    int16_t runic = 0;       // auxValue of weapons and armour
    int16_t fixedDamage = 0; // both damage bounds, 0 to keep the kind's
    uint32_t flagsToSet = 0; // after flagsToClear
    uint32_t flagsToClear = 0;
};

// clang-format off
static constexpr wizardKitEntry wizardKit[] = {
    {.category = RING, .kind = RING_CLAIRVOYANCE, .enchantment = 79, .flagsToClear = ITEM_CURSED},
    {.category = RING, .kind = RING_AWARENESS, .enchantment = 30, .flagsToClear = ITEM_CURSED},
    {.category = WEAPON, .kind = WEAPON_DAGGER, .enchantment = 50, .runic = WEAPON_RUNIC_QUIETUS, .fixedDamage = 25,
     .flagsToSet = ITEM_RUNIC | ITEM_RUNIC_SEEN | ITEM_PROTECTED, .flagsToClear = ITEM_CURSED},
    {.category = ARMOR, .kind = ARMOR_LEATHER, .enchantment = 50, .runic = ARMOR_RUNIC_REFLECTION,
     .flagsToSet = ITEM_RUNIC | ITEM_PROTECTED, .flagsToClear = ITEM_CURSED | ITEM_RUNIC_SEEN},
    {.category = STAFF, .kind = STAFF_FIREBOLT, .enchantment = 10, .charges = 300},
    {.category = STAFF, .kind = STAFF_LIGHTNING, .enchantment = 10, .charges = 300},
    {.category = STAFF, .kind = STAFF_TUNNELING, .enchantment = 10, .charges = 3000},
    {.category = STAFF, .kind = STAFF_OBSTRUCTION, .enchantment = 10, .charges = 300},
    {.category = STAFF, .kind = STAFF_ENTRANCEMENT, .enchantment = 10, .charges = 300},
    {.category = WAND, .kind = WAND_BECKONING, .charges = 3000},
    {.category = WAND, .kind = WAND_DOMINATION, .charges = 300},
    {.category = WAND, .kind = WAND_PLENTY, .charges = 300},
    {.category = WAND, .kind = WAND_NEGATION, .charges = 300},
};
// clang-format on

static void giveWizardKit() {
    for (const wizardKitEntry &entry : wizardKit) {
        item *theItem = generateItem(entry.category, entry.kind);
        if (entry.category == RING || entry.category == WEAPON || entry.category == ARMOR ||
            entry.category == STAFF) {
            theItem->enchantment = entry.enchantment;
        }
        if (entry.category == STAFF || entry.category == WAND) {
            theItem->charges = entry.charges;
        }
        if (entry.runic != 0) {
            theItem->auxValue = entry.runic;
        }
        if (entry.fixedDamage != 0) {
            theItem->damage = clumpedRange{entry.fixedDamage, entry.fixedDamage, 1};
        }
        theItem->flags &= ~entry.flagsToClear;
        theItem->flags |= entry.flagsToSet;
        identify(theItem);
        addItemToPack(theItem);
    }
}

void initializeTavrin(uint64_t seed) {
    // 1. Everything but the switches that outlive a game starts cleared.
    const bool wizardMode = tavrin.wizardMode;
    const bool colorEffectsDisabled = tavrin.colorEffectsDisabled;
    const bool displayStealthRange = tavrin.displayStealthRange;
    const bool inPlayback = tavrin.inPlayback;
    const bool playbackIsPaused = tavrin.playbackIsPaused;
    const bool fastForwarding = tavrin.fastForwarding;
    tavrin = gameState{};
    tavrin.wizardMode = wizardMode;
    tavrin.colorEffectsDisabled = colorEffectsDisabled;
    tavrin.displayStealthRange = displayStealthRange;
    tavrin.inPlayback = inPlayback;
    tavrin.playbackIsPaused = playbackIsPaused;
    tavrin.fastForwarding = fastForwarding;
    tavrin.gameRunning = true;
    for (auto &column : pmap) {
        for (auto &cell : column) {
            cell = mapCell{};
        }
    }
    noteWholeMapWrite();

    // 2, 3. The streams, then the file (in playback the file's header gives the seed).
    if (!tavrin.inPlayback) {
        tavrin.gameSeed = seedRandomGenerator(seed);
        previousGameSeed = tavrin.gameSeed;
    }
    initRecording();
    if (tavrin.inPlayback && tavrin.gameEnded) {
        return; // the file was refused: there is no game to set up
    }

    // 4 to 6. The level records.
    levels = new levelRecord[LEVEL_RECORD_COUNT]();
    tavrin.lifePotionWeight = 0;
    tavrin.strengthPotionWeight = 40;
    tavrin.enchantScrollWeight = 60;
    resetDFMessageEligibility();
    drawLevelSeedsAndStairs();

    // 7, 8.
    for (grid &map : tavrin.waypointDistanceMaps) {
        map = newZeroGrid();
    }
    drawTerrainRandomValues();

    // 9 to 12.
    for (auto &column : displayDetail) {
        for (char &detail : column) {
            detail = 0;
        }
    }
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        monsterCatalog[i].id = i;
    }
    shuffleFlavors();
    for (int k = 0; k < FEAT_COUNT; k++) {
        tavrin.featStatus[k] = featTable[k].initialValue;
    }
    deleteMessages();
    // Only entries that hold text are written: the pages of the archive that no message has
    // reached yet stay unallocated.
    for (archivedMessage &entry : messageArchive) {
        if (entry.text[0] != '\0') {
            entry.text[0] = '\0';
        }
    }
    messageArchivePosition = 0;

    // 13. The item chains, and the hopper's ready-made items, newest first.
    floorItems = newChainHead();
    packItems = newChainHead();
    monsterItemsHopper = newChainHead();
    for (int i = 0; i < HOPPER_ITEM_COUNT; i++) {
        item *theItem = generateItem(ALL_ITEMS & ~FOOD, -1);
        theItem->next = monsterItemsHopper->next;
        monsterItemsHopper->next = theItem;
    }

    // 14. The creature lists and the level-wide maps.
    monsters = &levels[0].storedMonsters;
    dormantMonsters = &levels[0].storedDormantMonsters;
    purgatory = creatureList{};
    scentMap = nullptr;
    safetyMap = newZeroGrid();
    allySafetyMap = newZeroGrid();
    chokeMap = newZeroGrid();
    tavrin.safeTerrainMap = newZeroGrid();

    // 15 to 18. The player (its gender is a draw), then the periodic horde's counter.
    setUpPlayer();
    tavrin.scentTurnNumber = 1000;
    tavrin.currentDepth = 1;
    tavrin.deepestDepth = 1;
    tavrin.strength = 12;
    tavrin.turnsUntilPeriodicHorde = (int16_t)rand_range(125, 175);
    tavrin.ticksUntilEnvironmentUpdate = 100;
    tavrin.mapToShore = nullptr;
    tavrin.cursorLocation = NO_POSITION;
    tavrin.minersLight = lightCatalog[MINERS_LIGHT];
    tavrin.lightRingFactor = 1;

    // 19, 20. The starting pack, then the wizard's kit.
    giveStartingPack();
    if (tavrin.wizardMode) {
        giveWizardKit();
    }

    // 21.
    clearMessageArchive();
    blackOutScreen();
    welcome();
}

void welcome() {
    message("Hello and welcome, adventurer, to the Dungeons of Vharn!", 0);
    char text[TEXT_ROW_LENGTH] = "Retrieve the ";
    int position = (int)strlen(text);
    position = encodeMessageColor(text, position, &itemMessageColor);
    snprintf(text + position, sizeof(text) - (size_t)position, "Amulet of Ildrim");
    position += (int)strlen(text + position);
    position = encodeMessageColor(text, position, &white);
    snprintf(text + position, sizeof(text) - (size_t)position,
             " from the %ith floor and escape with it!", AMULET_LEVEL);
    message(text, 0);
    messageWithColor("Press <?> for help at any time.", &backgroundMessageColor, 0);
    flavorMessage("The doors to the dungeon slam shut behind you.");
}

int16_t depthColorWeight(int16_t depth) {
    const int scaled = depth * 100;
    if (scaled > AMULET_LEVEL * 100 + 25) {
        return 100;
    }
    if (scaled < -25) {
        return 0;
    }
    return (int16_t)(scaled / AMULET_LEVEL);
}

void updateColors() {
    const int16_t weight = depthColorWeight(tavrin.currentDepth);
    for (const dynamicColorRow &row : dynamicColors) {
        *row.target = *row.start;
        applyColorAverage(row.target, row.end, weight);
    }
}
