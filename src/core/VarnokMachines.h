// Dungeon features, machine blueprints, autogenerators and dungeon profiles. Part of Varnok.h;
// include that instead.
#pragma once

// ---------------------------------------------------------------------------------------------
// Dungeon features

// Dungeon feature flags (a feature's `featureFlags`). Bits are permanent once saved games exist.
enum dungeonFeatureFlags : uint32_t {
    SPAWN_EVACUATE = 0x1,             // creatures in the area move to the nearest cell outside it
    SPAWN_FOLLOW_UP_EVERYWHERE = 0x2, // the follow-up is spawned at every covered cell
    SPAWN_MAY_BLOCK = 0x4,            // tested for disconnecting the level even if not blocking
    SPAWN_NEVER_BLOCKS = 0x8,         // never tested for disconnecting the level
    SPAWN_WAKES_DORMANT = 0x10,       // dormant monsters in the area or at the origin wake
    SPAWN_CLEARS_LAYERS = 0x20,       // the area's other layers are cleared (never the gas)
    SPAWN_BELOW_PRIORITY = 0x40,      // skips cells whose highest-priority layer outranks the tile
    SPAWN_OVERRIDES_PRIORITY = 0x80,  // replaces the layer whatever the two tiles' priorities
    SPAWN_ALARM = 0x100,              // wakes and alerts monsters within `radius`
    SPAWN_RESURRECTS_ALLY = 0x200,    // first brings back a fallen ally; with none does nothing
};

// One recipe for putting terrain on the map: a tile grown outward from an origin by a dwindling
// chance, with an optional message, flash, flare and follow-up feature.
struct dungeonFeature {
    int32_t tileId = 0;               // tileCatalog row to place; 0: place nothing
    int32_t layer = LAYER_DUNGEON;    // a dungeonLayers value
    int16_t startChance = 0;          // percent for the first ring; gas layer: volume added
    int16_t chanceDecrement = 0;      // drop of the chance with each further ring
    uint32_t featureFlags = 0;        // dungeonFeatureFlags
    char message[80] = "";            // shown once a turn when the player perceives the origin
    int32_t flareLight = 0;           // lightCatalog row flared at the origin
    const color *flashTint = nullptr; // colour flashed over the area; none: no flash
    int16_t radius = 0;               // of the flash; with SPAWN_ALARM, of the alarm
    int32_t spreadOnlyOnto = 0;       // tile the area may grow onto only; 0: anywhere
    int32_t followUpFeature = 0;      // feature spawned afterwards; 0 none
    bool messageShown = false;        // run time: the message was shown during this turn
};

// The catalogs below are declared without their bound so that each definition can count its
// own rows against the constant beside it.
constexpr int NUMBER_DUNGEON_FEATURES = 219;
// Writable for the `messageShown` marks only; every other field is constant.
extern dungeonFeature dungeonFeatureCatalog[];

// The feature rows that code names.
enum dungeonFeatureTypes : int32_t {
    DF_NONE = 0,
    DF_VOMIT = 33,                  // a nauseous creature vomiting
    DF_GREEN_CRYSTAL = 51,          // where an obstruction bolt ends; decrement set by the caller
    DF_SACRED_GLYPHS = 53,          // the scroll that wards the reader's surroundings
    DF_TUNNEL_RUBBLE = 55,          // tunnelling through walls; wakes dormant monsters
    DF_CRYSTAL_RUBBLE = 56,         // crystallising walls: one cell of rubble
    DF_INCENDIARY_BURST = 103,      // a thrown incendiary bursting
    DF_ITEM_BURNS = 110,            // an item burning up
    DF_CREATURE_BURNS = 111,        // a burning creature, or one consumed by lava
    DF_CAUSTIC_POTION = 130,        // caustic potion, drunk or shattered
    DF_PARALYSIS_POTION = 131,      // paralysis potion, drunk or shattered
    DF_CONFUSION_POTION = 132,      // confusion potion, drunk or shattered
    DF_INCINERATION_POTION = 133,   // incineration potion, drunk or shattered
    DF_DARKNESS_POTION = 134,       // darkness potion, shattered
    DF_DESCENT_POTION = 135,        // descent potion, drunk or shattered
    DF_CREEPING_DEATH_POTION = 136, // creeping-death potion, drunk or shattered
    DF_IMMOLATION_BURST = 137,      // an armor runic's burst of flame
};

// ---------------------------------------------------------------------------------------------
// Machine blueprints

// Blueprint flags (a blueprint's `blueprintFlags`). Bits are permanent once saved games exist.
enum blueprintFlags : uint32_t {
    BLUEPRINT_ADOPT_ITEM = 0x1,             // built only when a parent hands in an item
    BLUEPRINT_VESTIBULE = 0x2,              // built only at a given doorway, growing from it
    BLUEPRINT_PASSABLE_INTERIOR = 0x4,      // path-blocking layers of the interior are removed
    BLUEPRINT_CLEAR_INTERIOR = 0x8,         // the interior becomes bare floor
    BLUEPRINT_DRAIN_INTERIOR = 0x10,        // the interior's liquid layer is emptied
    BLUEPRINT_WALL_OFF_HAZARDS = 0x20,      // hazards next to the interior become walls
    BLUEPRINT_INDESTRUCTIBLE = 0x40,        // the interior and its neighbours are indestructible
    BLUEPRINT_REWARD = 0x80,                // a reward room: what addMachines builds as extras
    BLUEPRINT_EXPAND_INTERIOR = 0x100,      // grows into walls touching 4 or more interior cells
    BLUEPRINT_EXPAND_INTERIOR_MORE = 0x200, // grows into walls touching any interior cell
    BLUEPRINT_ROOM = 0x400,                 // the interior is the area behind its door, the origin
    BLUEPRINT_MUST_NOT_DISCONNECT = 0x800,  // an impassable interior must not cut the level apart
    BLUEPRINT_MUST_CUT_OFF = 0x1000,        // an impassable interior must cut off 100 cells or more
    BLUEPRINT_WIRED_CELLS_ONLY = 0x2000,    // only wired and circuit-breaker cells stay in it
    BLUEPRINT_REDESIGN_INTERIOR = 0x4000,   // the interior is rebuilt with `interiorProfile`
};

// Blueprint feature flags (a feature slot's `featureFlags`). Bits are permanent once saved games
// exist; 0x80 and 0x100000 are unused.
enum blueprintFeatureFlags : uint32_t {
    FEATURE_GENERATE_ITEM = 0x1,                // makes an item of the slot's category and kind
    FEATURE_ITEM_TO_CHILD = 0x2,                // the item goes to a child vault built elsewhere
    FEATURE_BUILD_VESTIBULE = 0x4,              // builds a door guard at the instance's cell
    FEATURE_ADOPT_ITEM = 0x8,                   // the instance's item is the one handed in
    FEATURE_NO_THROWING_WEAPONS = 0x10,         // rejects weapons that come as a stack
    FEATURE_HORDE = 0x20,                       // spawns a horde with `hordeFlagMask`
    FEATURE_AT_ORIGIN = 0x40,                   // the only candidate is the origin
    FEATURE_MAY_BLOCK = 0x100,                  // need not keep the level connected
    FEATURE_TEST_AS_BLOCKING = 0x200,           // tested for connectivity even if not blocking
    FEATURE_NEAR_ORIGIN = 0x400,                // within the nearest quarter of the interior
    FEATURE_FAR_FROM_ORIGIN = 0x800,            // within the farthest quarter of the interior
    FEATURE_MONSTER_CARRIES_ITEM = 0x1000,      // the instance's creature carries its item
    FEATURE_MONSTER_ASLEEP = 0x2000,            // the instance's creatures start asleep
    FEATURE_MONSTER_FLEEING = 0x4000,           // the instance's creatures start and keep fleeing
    FEATURE_EVERYWHERE = 0x8000,                // an instance on every candidate cell
    FEATURE_CHOICE_GROUP_1 = 0x10000,           // exactly one slot of this group is built
    FEATURE_CHOICE_GROUP_2 = 0x20000,           // a second such group
    FEATURE_REQUIRE_RUNIC = 0x40000,            // the generated item must carry a runic
    FEATURE_MONSTERS_DORMANT = 0x80000,         // the instance's creatures become dormant
    FEATURE_IN_WALLS = 0x200000,                // candidates are walls next to the interior
    FEATURE_ANYWHERE_ON_LEVEL = 0x400000,       // candidates lie outside all machines
    FEATURE_REPEAT_WHILE_MINIMUM = 0x800000,    // runs again after a round that met the minimum
    FEATURE_INDESTRUCTIBLE = 0x1000000,         // the instance's cell becomes indestructible
    FEATURE_IN_VIEW_OF_ORIGIN = 0x2000000,      // only cells seen from the origin
    FEATURE_IN_OPEN_VIEW_OF_ORIGIN = 0x4000000, // seen from the origin past all but path blockers
    FEATURE_NOT_IN_PASSAGE = 0x8000000,         // only cells with at most one passable arc
    FEATURE_NOT_ON_EDGE = 0x10000000,           // never on the map's outermost rows and columns
    FEATURE_KEY_TO_MACHINE = 0x20000000,        // the item also unlocks all of this machine
    FEATURE_KEY_CONSUMED = 0x40000000,          // the item is used up where it acts as a key
};

constexpr int MAX_BLUEPRINT_FEATURES = 20;

// One feature slot of a blueprint: what each instance places, makes and spawns.
struct blueprintFeature {
    int32_t featureId = 0;          // dungeonFeatureCatalog row spawned at each instance; 0 none
    int32_t tileId = 0;             // tileCatalog row put at each instance; 0 none
    int32_t layer = LAYER_DUNGEON;  // layer of `tileId`
    int16_t countRange[2] = {0, 0}; // how many instances to try for
    int16_t minimumCount = 0;       // fewest that must succeed, else the machine is abandoned
    int16_t itemCategories = 0;     // itemCategory mask of the item to make; 0 none
    int16_t itemKindId = -1;        // kind within the category; -1 any
    int16_t monsterKindId = 0;      // monsterCatalog row of a creature to place; 0 none
    int16_t clearance = 0;          // radius kept free of other features around each instance
    uint32_t hordeFlagMask = 0;     // horde flags a horde must have (with FEATURE_HORDE)
    uint32_t itemFlagMask = 0;      // item flags given to the item
    uint32_t featureFlags = 0;      // blueprintFeatureFlags
};

// One machine: where and how often it is built, how its interior is found and its slots.
struct blueprint {
    int16_t depths[2] = {0, 0};    // shallowest and deepest depth at which it may be chosen
    int16_t sizeRange[2] = {0, 0}; // smallest and largest interior, in cells
    int16_t frequency = 0;         // weight when drawn; 0: built only when asked for by number
    int16_t featureCount = 0;      // slots in use; only the first this many are read
    int16_t interiorProfile = 0;   // dungeonProfileCatalog row for BLUEPRINT_REDESIGN_INTERIOR
    uint32_t blueprintFlags = 0;   // blueprintFlags
    blueprintFeature features[MAX_BLUEPRINT_FEATURES] = {};
};

constexpr int NUMBER_BLUEPRINTS = 72;
extern const blueprint blueprintCatalog[];

// The blueprint rows that code names.
enum blueprintTypes : int32_t {
    BP_NONE = 0,
    BP_AMULET_ROOM = 15, // the amulet's resting place, built by addMachines at its depth
};

// ---------------------------------------------------------------------------------------------
// Autogenerators

// One kind of terrain, feature or small machine scattered over new levels. At depth d the
// number of tries starts at min((d * countSlope + countIntercept) / 100, countMax); then
// rand_percent(frequency) is drawn again and again, each success adding one, until a draw fails
// or the count has reached countMax. The draw comes before the test of the maximum, so at least
// one draw is made, also when the count already stands at countMax: recordings depend on it.
struct autoGenerator {
    int32_t tileId = 0;             // tile to place; 0 none
    int32_t layer = LAYER_DUNGEON;  // layer of `tileId`
    int32_t featureId = 0;          // dungeonFeatureCatalog row to spawn; 0 none
    int32_t blueprintId = 0;        // blueprintCatalog row to build; 0 none
    int32_t floorTileRequired = 0;  // tile the chosen cell's dungeon layer must hold
    int32_t liquidTileRequired = 0; // tile its liquid layer must hold; 0: an empty liquid layer
    int16_t minDepth = 0;
    int16_t maxDepth = 0;
    int16_t frequency = 0;      // percent chance of each further try
    int16_t countIntercept = 0; // hundredths of a try
    int16_t countSlope = 0;     // hundredths of a try per depth
    int16_t countMax = 0;
};

constexpr int NUMBER_AUTOGENERATORS = 49;
// Row 0 is never run.
extern const autoGenerator autoGeneratorCatalog[];

// ---------------------------------------------------------------------------------------------
// Dungeon profiles

// The room types, in the order of `roomWeights`: cross room, symmetrical cross room, small room,
// circular room, chunky room, cave, cavern, entrance room.
constexpr int ROOM_TYPE_COUNT = 8;

// The weights with which the room builder draws room shapes.
struct dungeonProfile {
    int16_t roomWeights[ROOM_TYPE_COUNT] = {};
    int16_t hallwayChance = 0; // percent chance that a room comes with a corridor
};

constexpr int NUMBER_DUNGEON_PROFILES = 4;
// The room builder works on copies adjusted for depth; the rows never change.
extern const dungeonProfile dungeonProfileCatalog[];

enum dungeonProfileTypes : int16_t {
    DP_LEVEL_ROOMS = 0,        // the level's rooms
    DP_FIRST_ROOM = 1,         // the level's first room
    DP_GOBLIN_WARREN = 2,      // a redesigned goblin warren
    DP_SENTINEL_SANCTUARY = 3, // a redesigned sentinel sanctuary
};
