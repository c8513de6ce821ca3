// The map, the level records, the game record `tavrin` and the globals of the running game.
// Part of Varnok.h; include that instead.
#pragma once

// Cell flags (a map cell's `cellFlags`). Bit 31 is never used. Bits are permanent once saved
// games exist.
enum cellFlagBits : uint32_t {
    CELL_DISCOVERED = 0x1,              // seen or mapped; its remembered appearance is drawn
    CELL_VISIBLE = 0x2,                 // seen this turn
    CELL_HAS_PLAYER = 0x4,              // the player stands here
    CELL_HAS_MONSTER = 0x8,             // an active monster stands here
    CELL_HAS_DORMANT = 0x10,            // a dormant monster lies here
    CELL_HAS_ITEM = 0x20,               // an item lies here
    CELL_IN_VIEW = 0x40,                // in the field of view this turn, lit or not
    CELL_WAS_VISIBLE = 0x80,            // was visible on the previous turn
    CELL_HAS_STAIRS = 0x100,            // stairs, the dungeon exit or the portal
    CELL_SEARCHED_FROM = 0x200,         // the player ended a turn here and searched on arrival
    CELL_DARK = 0x400,                  // no light reaches the cell this turn
    CELL_MAGIC_MAPPED = 0x800,          // revealed by magic mapping
    CELL_ITEM_DETECTED = 0x1000,        // a magic item here has been sensed
    CELL_CLAIRVOYANT = 0x2000,          // seen by clairvoyance this turn
    CELL_WAS_CLAIRVOYANT = 0x4000,      // seen by clairvoyance on the previous turn
    CELL_CLAIRVOYANT_DARKENED = 0x8000, // blotted out by negative clairvoyance
    CELL_CAUGHT_FIRE = 0x10000,         // a layer caught fire during this environment update
    CELL_PLATE_DEPRESSED = 0x20000,     // a pressure plate here has been set off
    CELL_MEMORY_FIXED = 0x40000,        // the remembered appearance is reused until seen again
    CELL_NO_HIDDEN_TRAP = 0x80000,      // known to hold no hidden trap
    CELL_ON_PATH = 0x100000,            // part of the highlighted travel path
    CELL_ON_LOOP = 0x200000,            // lies on a loop of passable cells
    CELL_CHOKEPOINT = 0x400000,         // blocking it would cut the level apart
    CELL_ENTRANCE_SITE = 0x800000,      // a chokepoint that can be a room machine's door
    CELL_IN_ROOM_MACHINE = 0x1000000,   // interior of a room machine
    CELL_IN_AREA_MACHINE = 0x2000000,   // interior of an area machine
    CELL_POWERED = 0x4000000,           // powered by its machine's activation during this update
    CELL_INDESTRUCTIBLE = 0x8000000,    // tunnelling and destruction leave the cell unchanged
    CELL_COLORS_DANCE = 0x10000000,     // the cell's colours are redrawn every turn
    CELL_TELEPATHIC = 0x20000000,       // a creature here is sensed by telepathy this turn
    CELL_WAS_TELEPATHIC = 0x40000000,   // sensed by telepathy on the previous turn
};

constexpr uint32_t CELL_MACHINE_MASK = CELL_IN_ROOM_MACHINE | CELL_IN_AREA_MACHINE;
// The player perceives the cell now.
constexpr uint32_t CELL_SEEN_MASK = CELL_VISIBLE | CELL_CLAIRVOYANT | CELL_TELEPATHIC;

// One cell of the current level's map.
struct mapCell {
    int32_t terrainLayers[NUMBER_TERRAIN_LAYERS] = {0, 0, 0, 0}; // tileCatalog row per layer
    uint32_t cellFlags = 0;                                      // cellFlagBits
    uint16_t gasVolume = 0;          // quantity of the gas in the gas layer
    uint16_t machineId = 0;          // machine the cell belongs to, 0 none
    screenCell memoryAppearance;     // what the player last saw here
    uint32_t memoryItemCategory = 0; // category of the item last seen here
    int16_t memoryItemKind = 0;
    int16_t memoryItemQuantity = 0;
    int16_t memoryItemDepth = 0;
    int32_t memoryTerrain = 0;         // tile of the highest-priority layer when last seen
    uint32_t memoryCellFlags = 0;      // cell flags when last seen
    uint32_t memoryTerrainFlags = 0;   // terrain flags when last seen
    uint32_t memoryMechanismFlags = 0; // mechanism flags when last seen
    int16_t fireExposureCount = 0;     // times fire reached it during this environment update
};

// The light falling on one cell.
struct lightCell {
    int16_t currentLight[3] = {0, 0, 0};  // red, green, blue of this pass
    int16_t previousLight[3] = {0, 0, 0}; // of the pass before
};

// One stored depth; `levels` holds 41 of them, index = depth - 1.
struct levelRecord {
    bool wasVisited = false;
    // The map while the player is elsewhere, [x][y]: made when the level is first left (a level
    // never left has none) and freed with the game.
    mapCell (*savedCells)[MAP_HEIGHT] = nullptr;
    item *storedItems = nullptr;        // first item of its floor chain while away
    creatureList storedMonsters;        // `monsters` points here while it is current
    creatureList storedDormantMonsters; // `dormantMonsters` likewise
    grid savedScentMap = nullptr;
    uint64_t generationSeed = 0; // never 0
    position upStairsLocation;
    position downStairsLocation;
    position exitLocation;   // where the player last left by falling
    uint32_t leftAtTurn = 0; // totalTurnCount when the player last left
};

constexpr int MAX_WAYPOINT_COUNT = 40;
constexpr int SIDEBAR_LOCATION_ROWS = 68;
constexpr int ANNOTATION_TEXT_LENGTH = 5000;

// The one record of the running game.
struct gameState {
    bool wizardMode = false;  // debug mode; recorded in the file header
    int16_t currentDepth = 0; // 1..40
    int16_t deepestDepth = 0;
    bool disturbed = false; // stops resting, searching, travel and exploring
    bool gameRunning = false;
    bool gameEnded = false;        // loops return to the top level; drawing stops
    bool gameEndProcessed = false; // end screens, score and recording already done
    bool suppressCombatText = false;
    bool autopilotActive = false;
    bool automatedActionRunning = false; // travel, resting, searching or exploring
    bool restedThisTurn = false;
    bool searchedThisTurn = false;
    bool levitationWarningGiven = false;
    bool safetyMapUpdatedThisTurn = false;
    bool allySafetyMapUpdatedThisTurn = false;
    bool safeTerrainMapUpdatedThisTurn = false;
    bool mapToShoreUpdatedThisTurn = false;
    bool easyMode = false;
    bool playerSubmerged = false;
    bool distantCombatHeard = false;
    bool monsterFlashesPending = false;
    bool loopMapOutdated = false; // the loop and chokepoint analysis must be redone
    bool colorEffectsDisabled = false;
    bool displayStealthRange = false;
    bool playerQuit = false;

    uint64_t gameSeed = 0;
    int16_t currentRandomStream = RNG_GAMEPLAY; // a randomStreams value

    int32_t gold = 0;       // gold carried; the score
    int32_t goldPlaced = 0; // gold generated on levels so far
    int16_t strength = 0;
    int16_t turnsUntilPeriodicHorde = 0;

    item *equippedWeapon = nullptr;
    item *equippedArmor = nullptr;
    item *equippedRing1 = nullptr;
    item *equippedRing2 = nullptr;
    item *lastEquipped = nullptr; // the last exchange of equipment, for swapping back
    item *lastUnequipped = nullptr;

    flare **flares = nullptr;
    int16_t flareCount = 0;
    int16_t flareCapacity = 0;

    creature *amuletWarden = nullptr;
    lightSource minersLight;
    fixedPoint minersLightRadius = 0;
    int16_t ticksUntilEnvironmentUpdate = 0;
    uint16_t scentTurnNumber = 0;
    uint32_t playerTurnCount = 0;   // turns in which the player acted; in the file header
    uint32_t totalTurnCount = 0;    // all turns, paralysed ones included
    int16_t xpxpGainedThisTurn = 0; // cells newly explored this turn
    int16_t stealthRange = 0;
    int16_t lastPoisonAlertPercent = 0;
    position upStairsLocation;
    position downStairsLocation;
    position cursorLocation = NO_POSITION;
    creature *lastTargetCreature = nullptr;
    item *lastThrownItem = nullptr;
    int16_t rewardRoomCount = 0;
    int16_t lastMachineNumber = 0; // last machine number given on the level being built
    position sidebarLocations[SIDEBAR_LOCATION_ROWS];
    grid mapToShore = nullptr;
    grid safeTerrainMap = nullptr;

    bool recordingActive = false;
    bool inPlayback = false;
    char versionText[16] = "";
    uint32_t recordedTurns = 0;    // turn count from the played file's header
    int16_t playbackTurnDelay = 0; // milliseconds per replayed turn
    int16_t currentTurnDelay = 0;
    bool playbackIsPaused = false;
    bool fastForwarding = false; // seeking: nothing is drawn, nothing waits
    bool playbackOutOfSync = false;
    bool omniscientView = false;
    bool replayBetweenTurns = false;
    int32_t annotationTurn = -1;
    char annotationText[ANNOTATION_TEXT_LENGTH] = "";
    uint32_t annotationFileOffset = 0;

    int64_t foodNutritionPlaced = 0;
    int16_t lifePotionWeight = 0;
    int16_t lifePotionsPlaced = 0;
    int16_t strengthPotionWeight = 0;
    int16_t enchantScrollWeight = 0;

    int16_t clairvoyanceRingBonus = 0;
    int16_t stealthRingBonus = 0;
    int16_t regenerationRingBonus = 0;
    int16_t lightRingFactor = 0;
    int16_t awarenessRingBonus = 0;
    int16_t transferenceRingBonus = 0;
    int16_t wisdomRingBonus = 0;
    int16_t reapingRingBonus = 0;

    bool featStatus[FEAT_COUNT] = {};

    grid waypointDistanceMaps[MAX_WAYPOINT_COUNT] = {};
    int16_t waypointCount = 0;
    position waypointLocations[MAX_WAYPOINT_COUNT];
    int16_t waypointRefreshIndex = 0;
    int16_t pathHighlightStrength = 0;
    bool cursorShown = false;

    int32_t requestedGame = 0; // a nextGameRequest
    char requestedGamePath[PATH_MAX_LENGTH] = "";
    uint64_t requestedGameSeed = 0;
};

// The next-game requests served by the top-level loop.
enum nextGameRequest : int32_t {
    NEXT_GAME_NONE = 0,
    NEXT_GAME_NEW,
    NEXT_GAME_NEW_WITH_SEED,
    NEXT_GAME_OPEN_SAVED,
    NEXT_GAME_VIEW_RECORDING,
    NEXT_GAME_HIGH_SCORES,
    NEXT_GAME_QUIT,
};

// ---------------------------------------------------------------------------------------------
// Globals of the running game

extern gameState tavrin;
extern mapCell pmap[MAP_WIDTH][MAP_HEIGHT];
extern lightCell tmap[MAP_WIDTH][MAP_HEIGHT];
extern levelRecord *levels; // LEVEL_RECORD_COUNT records while a game runs
// Per cell, the size of the smallest area that one chokepoint cuts off and that holds the cell;
// 30000 where none. Allocated for the whole game.
extern grid chokeMap;
// The current level's scent map: the grid stored in its level record.
extern grid scentMap;
// The level-wide flee maps of enemies and of the player's allies, rebuilt at most once a turn.
extern grid safetyMap;
extern grid allySafetyMap;
// Per cell, what light made of it on the last pass: 0 in shadow, 1 lit, 2 dark.
extern charGrid displayDetail;
extern uint64_t previousGameSeed; // seed of the last game started; 0 after start-up
