// Terrain tiles: the terrain and mechanism flag words, the tile record and the rows named by
// number. Part of Varnok.h; include that instead.
#pragma once

// Terrain flags (a tile's `terrainFlags`). A cell's terrain flags are the OR of its four layers'
// tiles. Bits are permanent once saved games exist.
enum terrainFlagBits : uint32_t {
    TERRAIN_BLOCKS_MOVEMENT = 0x1,   // the cell cannot be entered
    TERRAIN_BLOCKS_VISION = 0x2,     // light and sight do not pass
    TERRAIN_BLOCKS_ITEMS = 0x4,      // no item may lie in the cell
    TERRAIN_BLOCKS_SURFACE = 0x8,    // surface features cannot be placed on or spread into it
    TERRAIN_BLOCKS_GAS = 0x10,       // gas cannot enter the cell
    TERRAIN_BLOCKS_DIAGONALS = 0x20, // no diagonal step may cut past this cell's corner
    TERRAIN_FIRE_HAZARD = 0x40,      // brimstone: treated like fire when choosing where to step
    TERRAIN_FALLS_THROUGH = 0x80,    // a creature or item here falls to the next depth
    TERRAIN_LAVA = 0x100,            // kills or destroys what enters unless immune or flying
    TERRAIN_POISONS = 0x200,         // poisons a creature standing in it
    TERRAIN_FLAMMABLE = 0x400,       // may catch fire with the tile's ignition chance
    TERRAIN_FIRE = 0x800,            // burning: sets fire to creatures, items and neighbours
    TERRAIN_ENTANGLES = 0x1000,      // holds a creature until it struggles free
    TERRAIN_DEEP_WATER = 0x2000,     // creatures swim and may drop what they carry
    TERRAIN_HARMS = 0x4000,          // damages a creature in it every turn
    TERRAIN_NAUSEATES = 0x8000,      // makes a breathing creature nauseous
    TERRAIN_PARALYZES = 0x10000,     // paralyses a breathing creature
    TERRAIN_CONFUSES = 0x20000,      // confuses a breathing creature
    TERRAIN_HEALS = 0x40000,         // heals a creature in it
    TERRAIN_TRAP = 0x80000,          // a pressure-plate trap set off by stepping on it
    TERRAIN_EXPLOSIVE = 0x100000,    // deals explosive damage to a creature in it
    TERRAIN_SACRED = 0x200000,       // creatures avoid entering it unless exempt
};

// The six blocking bits: solid rock.
constexpr uint32_t TERRAIN_BLOCKS_ALL = 0x3F;
// What route-finding, lakes and machines treat as blocking.
constexpr uint32_t TERRAIN_PATH_BLOCKING = 0x829C1;
// What routes, exploration and the generic step costs keep off even where it can be entered:
// fire and brimstone, falls, lava, deep water and traps.
constexpr uint32_t TERRAIN_HAZARDS = TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH | TERRAIN_LAVA |
                                     TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP;
// The flags of lake liquids.
constexpr uint32_t TERRAIN_LAKE_BLOCKING = 0x21C0;

// Mechanism flags (a tile's `mechanismFlags`). Bits are permanent once saved games exist.
enum mechanismFlagBits : uint32_t {
    MECH_SECRET = 0x1,                    // hidden; searching reveals it as its discover feature
    MECH_OPENS_WITH_KEY = 0x2,            // promotes when its key is in the cell
    MECH_CLOSES_WITHOUT_KEY = 0x4,        // promotes when its key is no longer in the cell
    MECH_PROMOTES_ON_CREATURE = 0x8,      // promotes when a creature or the player enters
    MECH_PROMOTES_ON_ITEM = 0x10,         // promotes when an item lies in the cell
    MECH_PROMOTES_ON_PICKUP = 0x20,       // promotes when an item is picked up from the cell
    MECH_PROMOTES_ON_PLAYER = 0x40,       // promotes when the player enters or bumps into it
    MECH_PROMOTES_ON_SACRIFICE = 0x80,    // promotes when the sacrifice's target enters
    MECH_PROMOTES_ON_ELECTRICITY = 0x100, // promotes when lightning strikes the cell
    MECH_ALLOWS_SUBMERGING = 0x200,       // creatures able to submerge may hide in it
    MECH_WIRED = 0x400,                   // part of its machine's circuit
    MECH_CIRCUIT_BREAKER = 0x800,         // while present, its machine cannot be activated
    MECH_GAS_FADES_SLOW = 0x1000,         // gas here loses 1 volume with chance 20%
    MECH_GAS_FADES_FAST = 0x2000,         // gas here loses 1 volume with chance 50%
    MECH_EXTINGUISHES_FIRE = 0x4000,      // puts out fire and burning creatures
    MECH_VANISHES_ON_PROMOTION = 0x8000,  // the tile leaves its layer when it promotes
    MECH_REFLECTS_BOLTS = 0x10000,        // bolts bounce off it
    MECH_OCCUPANT_IN_TILE = 0x20000,      // an occupant is "in" the tile, not "on" it
    MECH_LISTED_IN_SIDEBAR = 0x40000,     // shown in the sidebar and offered as a target
    MECH_KEEPS_OWN_COLORS = 0x80000,      // keeps its colours with colour effects off
    MECH_BRIGHT_MEMORY = 0x100000,        // remembered cells are drawn brighter
    MECH_EXPLODES_ON_FIRE = 0x200000,     // promotes (explodes) when fire reaches it
    MECH_PASSABLE_FOR_CONNECTIVITY = 0x400000, // counts as open when connectivity is tested
    MECH_STOPS_EXPLORATION = 0x800000,         // first sight interrupts exploration and travel
    MECH_INVERTS_WHEN_HIGHLIGHTED = 0x1000000, // drawn inverted under the cursor or a path
    MECH_SWAPS_ENCHANTS = 0x2000000,           // commutation altar
};

// A movement-blocking cell with one of these still counts as open for connectivity.
constexpr uint32_t MECH_CONNECTIVITY_MASK = 0x400003;

// The four terrain layers of a map cell.
enum dungeonLayers : int8_t {
    NO_LAYER = -1,
    LAYER_DUNGEON = 0, // walls, floors, doors, stairs
    LAYER_LIQUID = 1,  // water, lava, chasm, bridges
    LAYER_GAS = 2,
    LAYER_SURFACE = 3, // blood, grass, fire, webs
    NUMBER_TERRAIN_LAYERS = 4,
};

struct tileType {
    displayGlyph glyph = ' ';
    const color *foreColor = nullptr; // none: another layer supplies the glyph colour
    const color *backColor = nullptr; // none: another layer supplies the background
    int16_t layerPriority = 100;      // lower wins: 0 walls, 100 nothing
    int8_t ignitionChance = 0;        // percent, for TERRAIN_FLAMMABLE tiles
    int32_t burnFeature = 0;          // feature when it burns, or when a trap is set off
    int32_t discoverFeature = 0;      // feature when a MECH_SECRET tile is discovered
    int32_t promoteFeature = 0;       // feature when it promotes
    int16_t promotionChance = 0;      // per 10,000 per update; negative: grows with neighbours
    int16_t glowLightId = 0;          // lightCatalog row it glows with
    uint32_t terrainFlags = 0;        // terrainFlagBits
    uint32_t mechanismFlags = 0;      // mechanismFlagBits
    char description[100] = "";       // short name with article ("a stone wall")
    char flavorText[100] = "";        // shown when the player stands on or bumps into it
};

constexpr int NUMBER_TILETYPES = 215;
extern const tileType tileCatalog[NUMBER_TILETYPES];

// The two flag words of each tileCatalog row, packed together: the cell queries OR them over a
// cell's four layers many times a turn, and the whole table stays in the cache.
struct tileFlagWords {
    uint32_t terrainFlags = 0;
    uint32_t mechanismFlags = 0;
};
extern const std::array<tileFlagWords, NUMBER_TILETYPES> tileFlagCatalog;

// The rows that code names.
enum tileTypes : int32_t {
    TILE_NOTHING = 0,
    TILE_GRANITE = 1,
    TILE_FLOOR = 2,
    TILE_FLOOR_FLOODABLE = 3,
    TILE_CARPET = 4,
    TILE_MARBLE_FLOOR = 5,
    TILE_WALL = 6,
    TILE_DOOR = 7,
    TILE_OPEN_DOOR = 8,
    TILE_SECRET_DOOR = 9,
    TILE_LOCKED_DOOR = 10,
    TILE_DOWN_STAIRS = 12,
    TILE_UP_STAIRS = 13,
    TILE_DUNGEON_EXIT = 14,
    TILE_PORTAL = 15,
    TILE_TORCH_WALL = 16,
    TILE_CRYSTAL_WALL = 17,
    TILE_DEEP_WATER = 86,
    TILE_SHALLOW_WATER = 87,
    TILE_CHASM = 89,
    TILE_CHASM_EDGE = 90,
    TILE_LAVA = 93,
    TILE_BRIMSTONE = 99,
    TILE_OBSIDIAN = 100,
    TILE_BRIDGE = 101,
    TILE_BRIDGE_EDGE = 103,
};
