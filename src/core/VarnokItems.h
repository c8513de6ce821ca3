// Item kinds, the item record, item chains and bolts. Part of Varnok.h; include that instead.
#pragma once

// Item categories (an item's `category`): one bit each; the bit number indexes
// itemCategoryNames. Bits are permanent once saved games exist.
enum itemCategory : uint16_t {
    FOOD = 0x1,
    WEAPON = 0x2,
    ARMOR = 0x4,
    POTION = 0x8,
    SCROLL = 0x10,
    STAFF = 0x20,
    WAND = 0x40,
    RING = 0x80,
    CHARM = 0x100,
    GOLD = 0x200,
    AMULET = 0x400,
    GEM = 0x800,
    KEY = 0x1000,
};

constexpr uint16_t ALL_ITEMS = 0x1FFF;
constexpr uint16_t ALL_ITEMS_BUT_GOLD = 0x1DFF;
// Food, potions, scrolls and gems: a stack of these is one category and kind.
constexpr uint16_t ITEMS_STACKING_BY_KIND = 0x819;
constexpr int NUMBER_ITEM_CATEGORIES = 13;

// Item flags (an item's `flags`). Bits are permanent once saved games exist; 0x10 is unused.
enum itemFlags : uint32_t {
    ITEM_IDENTIFIED = 0x1,             // everything about the item is known
    ITEM_EQUIPPED = 0x2,               // worn or wielded
    ITEM_CURSED = 0x4,                 // cannot be removed or dropped while equipped
    ITEM_PROTECTED = 0x8,              // immune to acid
    ITEM_RUNIC = 0x20,                 // has a runic (auxValue is its number)
    ITEM_RUNIC_SEEN = 0x40,            // the player knows it has a runic, but not which
    ITEM_RUNIC_KNOWN = 0x80,           // the runic is identified
    ITEM_IDENTIFIABLE = 0x100,         // something about it is still to be learned
    ITEM_RELOCATE_ON_ARRIVAL = 0x200,  // fell from above; moved to a free cell on arrival
    ITEM_FLAMMABLE = 0x400,            // burns in fire (every scroll)
    ITEM_MAGIC_DETECTED = 0x800,       // its good or bad magic has been sensed
    ITEM_MAX_CHARGES_KNOWN = 0x1000,   // a staff's maximum or a wand's charges are known
    ITEM_IS_KEY = 0x2000,              // a key that belongs to a depth
    ITEM_HEAVY_BLOW = 0x4000,          // weapon kinds 6 and 7
    ITEM_REACH = 0x8000,               // weapon kind 3
    ITEM_QUICK_ATTACKS = 0x10000,      // weapon kind 4
    ITEM_HITS_BEHIND = 0x20000,        // weapon kinds 8 and 9
    ITEM_HITS_ALL_ADJACENT = 0x40000,  // weapon kinds 10 and 11
    ITEM_LUNGE = 0x80000,              // weapon kind 4
    ITEM_SNEAK_BONUS = 0x100000,       // weapon kind 0
    ITEM_PASSING_ATTACKS = 0x200000,   // weapon kind 5
    ITEM_KIND_ID_ON_PICKUP = 0x400000, // picking it up identifies its kind
    ITEM_EXPLORE_IGNORES = 0x800000,   // automatic exploration does not go for it
};

// ---------------------------------------------------------------------------------------------
// The item record and item chains

// One cell or machine that a key opens. An entry is free when both x and machine are 0.
struct keyLocation {
    int16_t x = 0;             // the cell the key acts on (x, y); x 0 when empty
    int16_t y = 0;             // the cell's row
    int16_t machine = 0;       // a machine number the key acts on; 0 when empty
    bool consumedHere = false; // the key is used up when used there
};

constexpr int KEY_LOCATION_COUNT = 20;
constexpr int ITEM_INSCRIPTION_SIZE = 79;
constexpr int RECENT_USE_COUNT = 3;

// One item, or one stack of identical items. Allocated one at a time and owned by the chain or
// creature that holds it.
struct item {
    uint16_t category = 0;                             // exactly one itemCategory bit
    int16_t kind = 0;                                  // row of the category's kind table
    uint32_t flags = 0;                                // itemFlags
    clumpedRange damage = {};                          // weapons: damage range
    int16_t armorValue = 0;                            // armor: ten times its armor points
    int16_t charges = 0;                               // charges; charm recharge; turns to learn
    int16_t enchantment = 0;                           // ring bonus; staff maximum; charm level
    int16_t auxValue = 0;                              // runic; staff recharge delay; wand uses
    int16_t enchantCount = 0;                          // times the player has enchanted it
    int32_t runicClass = 0;                            // monster class of slaying or immunity
    int16_t requiredStrength = 0;                      // weapons, armor: strength needed
    uint16_t stackId = 0;                              // thrown weapons: throw-stack, 0 none
    displayGlyph glyph = 0;                            // drawn for the item
    const color *foreColor = nullptr;                  // glyph colour on the map
    const color *inventoryColor = nullptr;             // colour of the pack letter
    int16_t quantity = 0;                              // number in the stack; amount of gold
    char packLetter = 0;                               // 'a' to 'z' while in the pack
    char inscription[ITEM_INSCRIPTION_SIZE] = "";      // the player's own text
    position location = {};                            // map cell while on the floor
    keyLocation keyLocations[KEY_LOCATION_COUNT] = {}; // keys: the cells and machines it opens
    int16_t depthOfOrigin = 0;                         // depth it was made on; keys: their depth
    uint32_t activeFromTurn = 0;                       // floor items: first turn of floor updates
    uint32_t recentUseTurns[RECENT_USE_COUNT] = {};    // turns of its last uses, newest first
    item *next = nullptr;                              // next item of its chain
};

// The dummy heads of the global item chains; a head's `next` is the chain's first item.
extern item *packItems;          // the player's pack, sorted by category
extern item *floorItems;         // items lying on the current level, newest first
extern item *monsterItemsHopper; // ready-made items that new monsters take

// ---------------------------------------------------------------------------------------------
// Item kinds

// One row of a category's kind table.
struct itemKind {
    const char *name = "";         // the kind's name ("broadsword", "telepathy")
    const char *flavor = "";       // a row of this game's flavour list; "" for none
    char calledName[30] = "";      // the name the player gave the kind
    int16_t frequency = 0;         // weight in random generation
    int16_t goldValue = 0;         // nominal worth in gold
    int16_t parameter = 0;         // strength needed; nutrition; boltCatalog row
    clumpedRange range = {};       // damage; armor x 10; charges; enchantment
    bool identified = false;       // the kind is known
    bool called = false;           // the player has named the kind
    int32_t magicPolarity = 0;     // 1 benevolent, -1 malevolent, 0 neither
    bool polarityRevealed = false; // the kind's polarity is known
    char description[1500] = "";   // shown in the item's details once the kind is known
};

constexpr int NUMBER_FOOD_KINDS = 2;
constexpr int NUMBER_WEAPON_KINDS = 15;
constexpr int NUMBER_ARMOR_KINDS = 6;
constexpr int NUMBER_POTION_KINDS = 16;
constexpr int NUMBER_SCROLL_KINDS = 14;
constexpr int NUMBER_STAFF_KINDS = 12;
constexpr int NUMBER_WAND_KINDS = 9;
constexpr int NUMBER_RING_KINDS = 8;
constexpr int NUMBER_CHARM_KINDS = 12;
constexpr int NUMBER_KEY_KINDS = 3;

enum foodKinds : int16_t {
    FOOD_RATION = 0,
    FOOD_MANGO = 1,
};

enum weaponKinds : int16_t {
    WEAPON_DAGGER = 0,
    WEAPON_SWORD = 1,
    WEAPON_BROADSWORD = 2,
    WEAPON_WHIP = 3,
    WEAPON_RAPIER = 4,
    WEAPON_FLAIL = 5,
    WEAPON_MACE = 6,
    WEAPON_WAR_HAMMER = 7,
    WEAPON_SPEAR = 8,
    WEAPON_WAR_PIKE = 9,
    WEAPON_AXE = 10,
    WEAPON_WAR_AXE = 11,
    WEAPON_DART = 12,
    WEAPON_INCENDIARY_DART = 13,
    WEAPON_JAVELIN = 14,
};

enum armorKinds : int16_t {
    ARMOR_LEATHER = 0,
    ARMOR_SCALE_MAIL = 1,
    ARMOR_CHAIN_MAIL = 2,
    ARMOR_BANDED_MAIL = 3,
    ARMOR_SPLINT_MAIL = 4,
    ARMOR_PLATE = 5,
};

// Potion kinds: the first eight are benevolent, the rest malevolent.
enum potionKinds : int16_t {
    POTION_LIFE = 0,
    POTION_STRENGTH = 1,
    POTION_TELEPATHY = 2,
    POTION_LEVITATION = 3,
    POTION_DETECT_MAGIC = 4,
    POTION_SPEED = 5,
    POTION_FIRE_IMMUNITY = 6,
    POTION_INVISIBILITY = 7,
    POTION_CAUSTIC_GAS = 8,
    POTION_PARALYSIS = 9,
    POTION_HALLUCINATION = 10,
    POTION_CONFUSION = 11,
    POTION_INCINERATION = 12,
    POTION_DARKNESS = 13,
    POTION_DESCENT = 14,
    POTION_CREEPING_DEATH = 15,
};

// Scroll kinds: the last two are malevolent.
enum scrollKinds : int16_t {
    SCROLL_ENCHANTING = 0,
    SCROLL_IDENTIFY = 1,
    SCROLL_TELEPORTATION = 2,
    SCROLL_REMOVE_CURSE = 3,
    SCROLL_RECHARGING = 4,
    SCROLL_PROTECT_ARMOR = 5,
    SCROLL_PROTECT_WEAPON = 6,
    SCROLL_SANCTUARY = 7,
    SCROLL_MAGIC_MAPPING = 8,
    SCROLL_NEGATION = 9,
    SCROLL_SHATTERING = 10,
    SCROLL_DISCORD = 11,
    SCROLL_AGGRAVATE_MONSTERS = 12,
    SCROLL_SUMMON_MONSTERS = 13,
};

// Staff kinds: the last three help their target and are malevolent in the player's hands.
enum staffKinds : int16_t {
    STAFF_LIGHTNING = 0,
    STAFF_FIREBOLT = 1,
    STAFF_POISON = 2,
    STAFF_TUNNELING = 3,
    STAFF_BLINKING = 4,
    STAFF_ENTRANCEMENT = 5,
    STAFF_OBSTRUCTION = 6,
    STAFF_DISCORD = 7,
    STAFF_CONJURATION = 8,
    STAFF_HEALING = 9,
    STAFF_HASTE = 10,
    STAFF_PROTECTION = 11,
};

// Wand kinds: the last three help their target and are malevolent in the player's hands.
enum wandKinds : int16_t {
    WAND_TELEPORTATION = 0,
    WAND_SLOWNESS = 1,
    WAND_POLYMORPHISM = 2,
    WAND_NEGATION = 3,
    WAND_DOMINATION = 4,
    WAND_BECKONING = 5,
    WAND_PLENTY = 6,
    WAND_INVISIBILITY = 7,
    WAND_EMPOWERMENT = 8,
};

enum ringKinds : int16_t {
    RING_CLAIRVOYANCE = 0,
    RING_STEALTH = 1,
    RING_REGENERATION = 2,
    RING_TRANSFERENCE = 3,
    RING_LIGHT = 4,
    RING_AWARENESS = 5,
    RING_WISDOM = 6,
    RING_REAPING = 7,
};

enum charmKinds : int16_t {
    CHARM_HEALTH = 0,
    CHARM_PROTECTION = 1,
    CHARM_HASTE = 2,
    CHARM_FIRE_IMMUNITY = 3,
    CHARM_INVISIBILITY = 4,
    CHARM_TELEPATHY = 5,
    CHARM_LEVITATION = 6,
    CHARM_SHATTERING = 7,
    CHARM_GUARDIAN = 8,
    CHARM_TELEPORTATION = 9,
    CHARM_RECHARGING = 10,
    CHARM_NEGATION = 11,
};

enum keyKinds : int16_t {
    KEY_DOOR = 0,
    KEY_CAGE = 1,
    KEY_CRYSTAL_ORB = 2,
};

// The constant kind tables.
extern const itemKind foodTable[NUMBER_FOOD_KINDS];
extern const itemKind weaponTable[NUMBER_WEAPON_KINDS];
extern const itemKind armorTable[NUMBER_ARMOR_KINDS];
extern const itemKind keyTable[NUMBER_KEY_KINDS];

// The writable kind tables: they hold this game's knowledge of each kind, and level population
// raises and lowers three generation weights (life, strength, enchanting).
extern itemKind potionTable[NUMBER_POTION_KINDS];
extern itemKind scrollTable[NUMBER_SCROLL_KINDS];
extern itemKind staffTable[NUMBER_STAFF_KINDS];
extern itemKind wandTable[NUMBER_WAND_KINDS];
extern itemKind ringTable[NUMBER_RING_KINDS];
extern itemKind charmTable[NUMBER_CHARM_KINDS];

// Category names, indexed by the bit number of the category.
extern const char itemCategoryNames[NUMBER_ITEM_CATEGORIES][7];

// Weapon runics (an item's auxValue with ITEM_RUNIC). The first eight help the wielder.
enum weaponRunics : int16_t {
    WEAPON_RUNIC_SPEED = 0,
    WEAPON_RUNIC_QUIETUS = 1,
    WEAPON_RUNIC_PARALYSIS = 2,
    WEAPON_RUNIC_MULTIPLICITY = 3,
    WEAPON_RUNIC_SLOWING = 4,
    WEAPON_RUNIC_CONFUSION = 5,
    WEAPON_RUNIC_FORCE = 6,
    WEAPON_RUNIC_SLAYING = 7,
    WEAPON_RUNIC_MERCY = 8,
    WEAPON_RUNIC_PLENTY = 9,
};
constexpr int NUMBER_WEAPON_RUNICS = 10;
constexpr int NUMBER_GOOD_WEAPON_RUNICS = 8;

// Armor runics (an item's auxValue with ITEM_RUNIC). The first eight help the wearer.
enum armorRunics : int16_t {
    ARMOR_RUNIC_MULTIPLICITY = 0,
    ARMOR_RUNIC_MUTUALITY = 1,
    ARMOR_RUNIC_ABSORPTION = 2,
    ARMOR_RUNIC_REPRISAL = 3,
    ARMOR_RUNIC_IMMUNITY = 4,
    ARMOR_RUNIC_REFLECTION = 5,
    ARMOR_RUNIC_RESPIRATION = 6,
    ARMOR_RUNIC_DAMPENING = 7,
    ARMOR_RUNIC_BURDEN = 8,
    ARMOR_RUNIC_VULNERABILITY = 9,
    ARMOR_RUNIC_IMMOLATION = 10,
};
constexpr int NUMBER_ARMOR_RUNICS = 11;
constexpr int NUMBER_GOOD_ARMOR_RUNICS = 8;

extern const char weaponRunicNames[NUMBER_WEAPON_RUNICS][30];
extern const char armorRunicNames[NUMBER_ARMOR_RUNICS][30];

// Flavours: each game copies the reference lists into its own lists and shuffles them. The
// kind rows' `flavor` fields point at fixed rows of the game's lists.
constexpr int FLAVOR_NAME_SIZE = 30;
constexpr int NUMBER_ITEM_COLORS = 21;
constexpr int NUMBER_ITEM_WOODS = 21;
constexpr int NUMBER_ITEM_METALS = 12;
constexpr int NUMBER_ITEM_GEMS = 18;
constexpr int NUMBER_TITLE_PHONEMES = 21;
constexpr int NUMBER_ITEM_TITLES = NUMBER_SCROLL_KINDS;

extern const char itemColorsRef[NUMBER_ITEM_COLORS][FLAVOR_NAME_SIZE];
extern const char itemWoodsRef[NUMBER_ITEM_WOODS][FLAVOR_NAME_SIZE];
extern const char itemMetalsRef[NUMBER_ITEM_METALS][FLAVOR_NAME_SIZE];
extern const char itemGemsRef[NUMBER_ITEM_GEMS][FLAVOR_NAME_SIZE];
extern const char titlePhonemes[NUMBER_TITLE_PHONEMES][FLAVOR_NAME_SIZE];

extern char itemColors[NUMBER_ITEM_COLORS][FLAVOR_NAME_SIZE]; // potions use rows 1 to 16
extern char itemWoods[NUMBER_ITEM_WOODS][FLAVOR_NAME_SIZE];   // staffs use rows 0, 1, 3 to 12
extern char itemMetals[NUMBER_ITEM_METALS][FLAVOR_NAME_SIZE];
extern char itemGems[NUMBER_ITEM_GEMS][FLAVOR_NAME_SIZE];
extern char itemTitles[NUMBER_ITEM_TITLES][FLAVOR_NAME_SIZE]; // built from titlePhonemes

// ---------------------------------------------------------------------------------------------
// Bolts

// Bolt flags (a bolt's `flags`). Bits are permanent once saved games exist; 0x20 is unused.
enum boltFlagBits : uint32_t {
    BOLT_PIERCES_CREATURES = 0x1,    // passes through creatures; an effect does not stop it
    BOLT_STOPS_BEFORE_WALL = 0x2,    // halts in the last free cell before an obstruction
    BOLT_BENEFITS_TARGET = 0x4,      // aimed at teammates
    BOLT_AT_ENEMIES = 0x8,           // aimed at enemies
    BOLT_BURNS = 0x10,               // fiery: ignites what it crosses, burns what it hits
    BOLT_UNREFLECTABLE = 0x40,       // never turned by creatures or walls
    BOLT_ALLIES_CANNOT_LEARN = 0x80, // an ally cannot learn it from a creature it absorbs
    BOLT_NOT_NEGATABLE = 0x100,      // a negated creature keeps it
    BOLT_LIGHTNING = 0x200,          // electric: exposes each cell it crosses to electricity
    BOLT_DRAWS_WHOLE_PATH = 0x400,   // its glyph stays on every cell crossed until it ends
};

// What a bolt does (a bolt's `effect`): to each creature it meets, or where it ends.
enum boltEffect : int16_t {
    BOLT_EFFECT_NONE = 0,          // nothing; web and vines act through their features
    BOLT_EFFECT_ATTACK = 1,        // creature: the caster's ordinary attack
    BOLT_EFFECT_TELEPORT = 2,      // creature
    BOLT_EFFECT_SLOW = 3,          // creature
    BOLT_EFFECT_POLYMORPH = 4,     // creature
    BOLT_EFFECT_NEGATION = 5,      // creature
    BOLT_EFFECT_DOMINATION = 6,    // creature
    BOLT_EFFECT_BECKONING = 7,     // creature
    BOLT_EFFECT_PLENTY = 8,        // creature
    BOLT_EFFECT_INVISIBILITY = 9,  // creature
    BOLT_EFFECT_EMPOWERMENT = 10,  // creature
    BOLT_EFFECT_DAMAGE = 11,       // creature
    BOLT_EFFECT_POISON = 12,       // creature
    BOLT_EFFECT_TUNNELING = 13,    // terrain during flight; end
    BOLT_EFFECT_BLINKING = 14,     // the caster moves; end
    BOLT_EFFECT_ENTRANCEMENT = 15, // creature
    BOLT_EFFECT_OBSTRUCTION = 16,  // end
    BOLT_EFFECT_DISCORD = 17,      // creature
    BOLT_EFFECT_CONJURATION = 18,  // end
    BOLT_EFFECT_HEALING = 19,      // creature
    BOLT_EFFECT_HASTE = 20,        // creature
    BOLT_EFFECT_SHIELDING = 21,    // creature
};

// One kind of bolt: a spell, ray or missile that flies in a line. A flight changes the row it is
// given, so callers pass a copy of the catalog row.
struct bolt {
    char name[79] = "";                // "lightning"
    char castText[100] = "";           // after the caster's name: "casts lightning"
    char abilityText[200] = "";        // in a creature's description; may hold pronoun escapes
    displayGlyph glyph = 0;            // drawn at the bolt's head; 0 none
    const color *foreColor = nullptr;  // colour of the glyph
    const color *backColor = nullptr;  // colour of its light, flashes and path; none: no light
    int16_t effect = BOLT_EFFECT_NONE; // boltEffect
    int16_t effectLevel = 0;           // strength of the effect; a staff uses its enchantment
    int16_t pathFeature = 0;           // dungeonFeatureCatalog row spawned along the path
    int16_t targetFeature = 0;         // dungeonFeatureCatalog row spawned where it ends
    uint32_t invalidTargetFlags = 0;   // monsterBehaviorFlags that make a creature no target
    uint32_t flags = 0;                // boltFlagBits
};

// The capacity of a flying bolt's path (ten map widths): reflections can lengthen a path.
constexpr int MAX_BOLT_LENGTH = 790;

constexpr int NUMBER_BOLT_KINDS = 30;
extern const bolt boltCatalog[NUMBER_BOLT_KINDS];

// The bolt rows. Wands fire rows 1 to 9 and staffs rows 10 to 20 and 22 (their kind's
// `parameter`); creatures cast the rows in their kind's bolt list.
enum boltKinds : int16_t {
    BOLT_ROW_NONE = 0, // no flags: the path of an unidentified staff or wand
    BOLT_ROW_TELEPORTATION = 1,
    BOLT_ROW_SLOW = 2,
    BOLT_ROW_POLYMORPH = 3,
    BOLT_ROW_NEGATION = 4,
    BOLT_ROW_DOMINATION = 5,
    BOLT_ROW_BECKONING = 6,
    BOLT_ROW_PLENTY = 7,
    BOLT_ROW_INVISIBILITY = 8,
    BOLT_ROW_EMPOWERMENT = 9,
    BOLT_ROW_LIGHTNING = 10,
    BOLT_ROW_FIRE = 11,
    BOLT_ROW_POISON = 12,
    BOLT_ROW_TUNNELING = 13,
    BOLT_ROW_BLINKING = 14,
    BOLT_ROW_ENTRANCEMENT = 15,
    BOLT_ROW_OBSTRUCTION = 16,
    BOLT_ROW_DISCORD = 17,
    BOLT_ROW_CONJURATION = 18,
    BOLT_ROW_HEALING = 19,
    BOLT_ROW_HASTE = 20,
    BOLT_ROW_SLOW_WEAK = 21, // creatures only
    BOLT_ROW_SHIELDING = 22,
    BOLT_ROW_SPIDERWEB = 23,
    BOLT_ROW_SPARK = 24,
    BOLT_ROW_DRAGONFIRE = 25,
    BOLT_ROW_ARROW = 26,
    BOLT_ROW_POISON_DART = 27,
    BOLT_ROW_VINES = 28,
    BOLT_ROW_WHIP = 29, // the whip's lash
};
