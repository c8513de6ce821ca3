// Creature kinds, hordes, the creature record and creature lists. Part of Varnok.h; include
// that instead.
#pragma once

// ---------------------------------------------------------------------------------------------
// Creature flag words
//
// Each family is written once, as a list of (name, bit, description) entries, and expanded
// into its constants here and into its description table in catalogs/MonsterFlags.cpp, so names
// and texts cannot drift apart. An entry describes bit 1 << i of the word; an empty text
// describes nothing. Bits are permanent once saved games exist: never renumber an entry.

// clang-format off

// Behaviour flags of a creature kind (`behaviorFlags` of a monsterKind).
#define MONSTER_BEHAVIOR_FLAGS(FLAG)                                                               \
    /* starts with STATUS_INVISIBLE 1000 */                                                        \
    FLAG(BEHAVIOR_INVISIBLE,                 0x1,        "is invisible")                           \
    /* an object: no soul, not frightened, not absorbable */                                       \
    FLAG(BEHAVIOR_INANIMATE,                 0x2,        "is an inanimate object")                 \
    /* never steps */                                                                              \
    FLAG(BEHAVIOR_CANNOT_MOVE,               0x4,        "cannot move")                            \
    /* takes an item from the hopper at generation, chance 100 */                                  \
    FLAG(BEHAVIOR_ALWAYS_CARRIES_ITEM,       0x8,        "")                                       \
    /* takes an item from the hopper at generation, chance 25 */                                   \
    FLAG(BEHAVIOR_SOMETIMES_CARRIES_ITEM,    0x10,       "")                                       \
    /* always aware of its target */                                                               \
    FLAG(BEHAVIOR_ALWAYS_AWARE,              0x20,       "")                                       \
    /* flees when its health runs low */                                                           \
    FLAG(BEHAVIOR_FLEES_AT_LOW_HEALTH,       0x40,       "flees at low health")                    \
    /* sits inside walls and may be attacked and targeted there */                                 \
    FLAG(BEHAVIOR_HITTABLE_IN_WALLS,         0x80,       "")                                       \
    /* a weapon that hits it loses enchantment */                                                  \
    FLAG(BEHAVIOR_CORRODES_WEAPONS,          0x100,      "corrodes weapons when hit")              \
    /* weapons deal it no damage */                                                                \
    FLAG(BEHAVIOR_IMMUNE_TO_WEAPONS,         0x200,      "is immune to weapon damage")             \
    /* starts with STATUS_LEVITATING 1000 */                                                       \
    FLAG(BEHAVIOR_FLIES,                     0x400,      "flies")                                  \
    /* a third of its steps go astray */                                                           \
    FLAG(BEHAVIOR_MOVES_ERRATICALLY,         0x800,      "moves erratically")                      \
    /* starts with STATUS_IMMUNE_TO_FIRE 1000 */                                                   \
    FLAG(BEHAVIOR_IMMUNE_TO_FIRE,            0x1000,     "is immune to fire")                      \
    /* a spell or a blink costs twice its attack time */                                           \
    FLAG(BEHAVIOR_SLOW_CASTER,               0x2000,     "")                                       \
    /* webs, nets and vines do not hold it */                                                      \
    FLAG(BEHAVIOR_CANNOT_BE_ENTANGLED,       0x4000,     "cannot be entangled")                    \
    /* spells aimed at it may bounce back */                                                       \
    FLAG(BEHAVIOR_REFLECTS_SPELLS,           0x8000,     "can reflect magic spells")               \
    /* generated awake */                                                                          \
    FLAG(BEHAVIOR_NEVER_SLEEPS,              0x10000,    "never sleeps")                           \
    /* starts with STATUS_BURNING 1000 */                                                          \
    FLAG(BEHAVIOR_BURNS_UNCEASINGLY,         0x20000,    "burns unceasingly")                      \
    /* takes no damage */                                                                          \
    FLAG(BEHAVIOR_INVULNERABLE,              0x40000,    "is invulnerable")                        \
    /* deep water does not hinder it */                                                            \
    FLAG(BEHAVIOR_AT_HOME_IN_WATER,          0x80000,    "is at home in water")                    \
    /* keeps to deep liquid */                                                                     \
    FLAG(BEHAVIOR_LIQUID_ONLY,               0x100000,   "cannot venture onto dry land")           \
    /* may submerge where the terrain allows it */                                                 \
    FLAG(BEHAVIOR_SUBMERGES,                 0x200000,   "submerges")                              \
    /* keeps away from its target */                                                               \
    FLAG(BEHAVIOR_KEEPS_DISTANCE,            0x400000,   "keeps $HISHER distance")                 \
    /* never follows the player to another depth */                                                \
    FLAG(BEHAVIOR_STAYS_ON_LEVEL,            0x800000,   "")                                       \
    /* negation destroys it */                                                                     \
    FLAG(BEHAVIOR_ANIMATED_BY_MAGIC,         0x1000000,  "is animated purely by magic")            \
    /* male pronouns */                                                                            \
    FLAG(BEHAVIOR_MALE,                      0x2000000,  "")                                       \
    /* female pronouns */                                                                          \
    FLAG(BEHAVIOR_FEMALE,                    0x4000000,  "")                                       \
    /* left out of the sidebar's list of visible monsters */                                       \
    FLAG(BEHAVIOR_NOT_LISTED,                0x8000000,  "")                                       \
    /* skips its turns until its machine activates it */                                           \
    FLAG(BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED, 0x10000000, "moves only when activated")              \
    /* uses a chosen spell or blink every time instead of with chance 30 */                        \
    FLAG(BEHAVIOR_ALWAYS_USES_ABILITY,       0x20000000, "")                                       \
    /* a polymorph never turns a creature into this kind */                                        \
    FLAG(BEHAVIOR_NOT_POLYMORPH_TARGET,      0x40000000, "")

// Ability flags of a creature kind (`abilityFlags` of a monsterKind).
#define MONSTER_ABILITY_FLAGS(FLAG)                                                                \
    /* a hit makes the player hallucinate */                                                       \
    FLAG(ABILITY_HIT_HALLUCINATES,  0x1,     "can induce hallucinations")                          \
    /* a hit may steal an item from the pack */                                                    \
    FLAG(ABILITY_HIT_STEALS,        0x2,     "can steal items")                                    \
    /* a hit sets the victim on fire */                                                            \
    FLAG(ABILITY_HIT_BURNS,         0x4,     "lights enemies on fire when $HESHE hits")            \
    /* hides inside one of its summons */                                                          \
    FLAG(ABILITY_POSSESSES_SUMMONS, 0x8,     "can possess $HISHER summoned allies")                \
    /* a hit lowers the enchantment of the victim's armor */                                       \
    FLAG(ABILITY_HIT_CORRODES_ARMOR, 0x10,   "corrodes armor when $HESHE hits")                    \
    /* summons a horde that it leads */                                                            \
    FLAG(ABILITY_SUMMONS,           0x20,    "can summon allies")                                  \
    /* its first blow grabs and holds the victim */                                                \
    FLAG(ABILITY_SEIZES,            0x40,    "immobilizes $HISHER prey")                           \
    /* a hit deals 1 and poisons for the rest */                                                   \
    FLAG(ABILITY_HIT_POISONS,       0x80,    "injects poison when $HESHE hits")                    \
    /* spawns its feature where it dies */                                                         \
    FLAG(ABILITY_FEATURE_ON_DEATH,  0x100,   "")                                                   \
    /* a blow that does not kill it splits it */                                                   \
    FLAG(ABILITY_SPLITS,            0x200,   "divides in two when struck")                         \
    /* attacking kills it instead */                                                               \
    FLAG(ABILITY_DIES_ON_ATTACK,    0x400,   "dies when $HESHE attacks")                           \
    /* heals by the damage it deals */                                                             \
    FLAG(ABILITY_DRAINS_HEALTH,     0x800,   "recovers health when $HESHE inflicts damage")        \
    /* a hit weakens the victim */                                                                 \
    FLAG(ABILITY_HIT_WEAKENS,       0x1000,  "saps strength when $HESHE inflicts damage")          \
    /* a blow also strikes the creature behind the victim */                                       \
    FLAG(ABILITY_HITS_TWO_IN_LINE,  0x2000,  "attacks up to two opponents in a line")              \
    /* a blow sweeps every adjacent enemy */                                                       \
    FLAG(ABILITY_HITS_ALL_ADJACENT, 0x4000,  "attacks all adjacent opponents at once")             \
    /* lashes enemies at a distance */                                                             \
    FLAG(ABILITY_WHIP,              0x8000,  "attacks with a whip")                                \
    /* a hit pushes the victim one cell away */                                                    \
    FLAG(ABILITY_HIT_KNOCKS_BACK,   0x10000, "pushes opponents backward when $HESHE hits")         \
    /* a hunting group member will not follow its target into a corridor */                        \
    FLAG(ABILITY_AVOIDS_CORRIDORS,  0x20000, "avoids attacking in corridors in a group")

// Bookkeeping marks of a creature (`bookkeepingFlags` of a creature).
#define MONSTER_BOOKKEEPING_FLAGS(FLAG)                                                            \
    /* the player could see it at the end of the last turn */                                      \
    FLAG(MARK_WAS_VISIBLE,          0x1,       "")                                                 \
    /* always revealed to the player */                                                            \
    FLAG(MARK_TELEPATHIC_BOND,      0x2,       "is telepathically bonded with you")                \
    /* on its way to another depth; arrives when STATUS_ARRIVAL_DELAY runs out */                  \
    FLAG(MARK_IN_TRANSIT,           0x4,       "")                                                 \
    /* arrives at the down stairs of the depth above */                                            \
    FLAG(MARK_TAKES_UP_STAIRS,      0x8,       "")                                                 \
    /* arrives at the up stairs of the depth below */                                              \
    FLAG(MARK_TAKES_DOWN_STAIRS,    0x10,      "")                                                 \
    /* falls and arrives where it fell */                                                          \
    FLAG(MARK_TAKES_PIT,            0x20,      "")                                                 \
    /* has followers */                                                                            \
    FLAG(MARK_LEADER,               0x40,      "")                                                 \
    /* follows its leader */                                                                       \
    FLAG(MARK_FOLLOWER,             0x80,      "")                                                 \
    /* a shackled captive that the player may free */                                              \
    FLAG(MARK_CAPTIVE,              0x100,     "")                                                 \
    /* held by a seizing attacker */                                                               \
    FLAG(MARK_SEIZED,               0x200,     "has been immobilized")                             \
    /* holds its prey */                                                                           \
    FLAG(MARK_SEIZING,              0x400,     "is currently holding $HISHER prey immobile")       \
    /* under the surface */                                                                        \
    FLAG(MARK_SUBMERGED,            0x800,     "is submerged")                                     \
    /* just placed by a machine or spawned as a minion */                                          \
    FLAG(MARK_JUST_SPAWNED,         0x1000,    "")                                                 \
    /* a flash is pending */                                                                       \
    FLAG(MARK_WILL_FLASH,           0x2000,    "")                                                 \
    /* dies when its leader is gone */                                                             \
    FLAG(MARK_BOUND_TO_LEADER,      0x4000,    "is anchored to reality by $HISHER summoner")       \
    /* the victim that a demonic altar asks for */                                                 \
    FLAG(MARK_SACRIFICE_TARGET,     0x8000,    "is marked for demonic sacrifice")                  \
    /* an ally busy absorbing a corpse; nothing swaps places with it */                            \
    FLAG(MARK_ABSORBING,            0x10000,   "")                                                 \
    /* an ally that neither returns to nor tracks its leader */                                    \
    FLAG(MARK_DOES_NOT_FOLLOW,      0x20000,   "")                                                 \
    /* falls to the next depth at the end of this turn */                                          \
    FLAG(MARK_FALLING,              0x40000,   "")                                                 \
    /* being killed; no longer a target or an attacker */                                          \
    FLAG(MARK_DYING,                0x80000,   "")                                                 \
    /* an always-aware hunter that lost the scent and paths straight to the player */              \
    FLAG(MARK_LOST_SCENT,           0x100000,  "")                                                 \
    /* lies in dormantMonsters */                                                                  \
    FLAG(MARK_DORMANT,              0x200000,  "")                                                 \
    /* set at generation on every creature that is not inanimate */                                \
    FLAG(MARK_HAS_SOUL,             0x400000,  "")                                                 \
    /* seen when travel or exploration began; no sighting message for it */                        \
    FLAG(MARK_SEEN_BEFORE_TRAVEL,   0x800000,  "")                                                 \
    /* removed by an administrative death; a dead ally so removed skips purgatory */               \
    FLAG(MARK_REMOVED_SILENTLY,     0x1000000, "")                                                 \
    /* dead: skipped by iterators and monsterAtLoc, removed at the end of the turn */              \
    FLAG(MARK_DIED,                 0x2000000, "")

// clang-format on

#define EXPAND_FLAG_CONSTANT(name, bit, text) name = bit,

enum monsterBehaviorFlags : uint32_t { MONSTER_BEHAVIOR_FLAGS(EXPAND_FLAG_CONSTANT) };
enum monsterAbilityFlags : uint32_t { MONSTER_ABILITY_FLAGS(EXPAND_FLAG_CONSTANT) };
enum monsterBookkeepingFlags : uint32_t { MONSTER_BOOKKEEPING_FLAGS(EXPAND_FLAG_CONSTANT) };

#undef EXPAND_FLAG_CONSTANT

// One description per bit of a flag word (entry i describes bit 1 << i); an empty entry
// describes nothing. Texts may hold pronoun escapes.
constexpr int FLAG_DESCRIPTION_COUNT = 32;
constexpr int FLAG_DESCRIPTION_LENGTH = 100;
using flagDescriptionTexts = char[FLAG_DESCRIPTION_COUNT][FLAG_DESCRIPTION_LENGTH];
extern const flagDescriptionTexts &monsterBehaviorFlagDescriptions;
extern const flagDescriptionTexts &monsterAbilityFlagDescriptions;
extern const flagDescriptionTexts &monsterBookkeepingFlagDescriptions;

// ---------------------------------------------------------------------------------------------
// Status slots, states and modes

// The status slots of a creature, in slot order, each with the name the sidebar prints beside
// its bar (empty: no bar). Slot numbers are permanent once saved games exist.
// clang-format off
#define CREATURE_STATUS_SLOTS(SLOT)                                                                \
    SLOT(STATUS_SEARCHING,       "Searching")      /* the player's searching counter */            \
    SLOT(STATUS_DONNING_ARMOR,   "Donning Armor")  /* turns until new armour counts in full */     \
    SLOT(STATUS_WEAKENED,        "Weakened: -")    /* turns of weakness; the amount is weakness */ \
    SLOT(STATUS_TELEPATHIC,      "Telepathic")     /* the player perceives minds */                \
    SLOT(STATUS_HALLUCINATING,   "Hallucinating")  /* what the player sees is random */            \
    SLOT(STATUS_LEVITATING,      "Levitating")     /* above the ground; fliers keep 1000 */        \
    SLOT(STATUS_SLOWED,          "Slowed")         /* move and attack times doubled */             \
    SLOT(STATUS_HASTED,          "Hasted")         /* move and attack times halved */              \
    SLOT(STATUS_CONFUSED,        "Confused")       /* steps go in random directions */             \
    SLOT(STATUS_BURNING,         "Burning")        /* fire damage each update */                   \
    SLOT(STATUS_PARALYZED,       "Paralyzed")      /* cannot act and is always hit */              \
    SLOT(STATUS_POISONED,        "Poisoned")       /* turns of poison at poisonPerTurn */          \
    SLOT(STATUS_STUCK,           "Stuck")          /* held by entangling terrain */                \
    SLOT(STATUS_NAUSEOUS,        "Nauseous")       /* a quarter of its moves become vomiting */    \
    SLOT(STATUS_DISCORDANT,      "Discordant")     /* an enemy of every creature */                \
    SLOT(STATUS_IMMUNE_TO_FIRE,  "Immune to Fire") /* fire does no harm */                         \
    SLOT(STATUS_BLAST_COOLDOWN,  "")               /* no explosive damage while it lasts */        \
    SLOT(STATUS_NUTRITION,       "")               /* the player's food clock; its own bar */      \
    SLOT(STATUS_ARRIVAL_DELAY,   "")               /* turns until it arrives from elsewhere */     \
    SLOT(STATUS_PROVOKED,        "")               /* suspends the avoidance of corridors */       \
    SLOT(STATUS_FRIGHTENED,      "Frightened")     /* the creature flees */                        \
    SLOT(STATUS_ENTRANCED,       "Entranced")      /* moves as the player moves */                 \
    SLOT(STATUS_DARKENED,        "Darkened")       /* the player's own light is dimmed */          \
    SLOT(STATUS_LIFESPAN,        "Lifespan")       /* dissipates when it runs out */               \
    SLOT(STATUS_SHIELDED,        "Shielded")       /* a shield in tenths of a hit point */         \
    SLOT(STATUS_INVISIBLE,       "Invisible")      /* hidden unless it stands in gas */            \
    SLOT(STATUS_NOISY,           "")               /* the player's stealth range is raised */
// clang-format on

#define EXPAND_STATUS_CONSTANT(name, sidebarName) name,
enum creatureStatus : int16_t { CREATURE_STATUS_SLOTS(EXPAND_STATUS_CONSTANT) STATUS_COUNT };
#undef EXPAND_STATUS_CONSTANT

// The sidebar name of each status slot; empty for a slot that shows no bar.
extern const char *const statusSidebarNames[STATUS_COUNT];

enum creatureStates : int32_t {
    STATE_SLEEPING = 0,
    STATE_HUNTING = 1,
    STATE_WANDERING = 2,
    STATE_FLEEING = 3,
    STATE_ALLY = 4, // the player is an ally of itself
};

enum creatureModes : int32_t {
    MODE_NORMAL = 0,
    MODE_ESCAPING = 1, // a thief running off with its loot
};

// ---------------------------------------------------------------------------------------------
// Creature kinds

constexpr int MONSTER_BOLT_SLOTS = 20; // a kind's bolt list; ends at the first 0
constexpr int ATTACK_VERB_COUNT = 5;   // a kind's attack verbs; end at the first empty one

// One row of monsterCatalog: everything a creature of the kind starts with.
struct monsterKind {
    int32_t id = 0;                         // the row's own number, written at game start
    char name[100] = "";                    // "goblin conjurer"; row 0 is "you"
    displayGlyph glyph = ' ';               // display glyph
    const color *glyphColor = nullptr;      // glyph colour
    int16_t maxHealth = 0;                  // hit points
    int16_t defense = 0;                    // defence value, 0 none
    int16_t accuracy = 0;                   // accuracy percent
    clumpedRange damage = {};               // damage of a hit
    int32_t regenTurns = 0;                 // turns per regenerated hit point, 0 none; generation
                                            // scales it by 1000 in the creature's own copy
    int16_t moveTicks = 100;                // time of one step: 100 normal, 50 fast, 200 slow
    int16_t attackTicks = 100;              // time of one attack
    int32_t bloodFeature = 0;               // feature spawned where it is hit, 0 none
    int32_t light = 0;                      // lightCatalog row it carries, 0 none
    bool large = false;                     // sensed as a large psychic emanation
    int16_t featureChance = 0;              // percent chance per turn of spawning `feature`
    int32_t feature = 0;                    // feature of featureChance and of dying with
                                            // ABILITY_FEATURE_ON_DEATH
    int32_t bolts[MONSTER_BOLT_SLOTS] = {}; // boltCatalog rows it can use, in order
    uint32_t behaviorFlags = 0;             // monsterBehaviorFlags
    uint32_t abilityFlags = 0;              // monsterAbilityFlags
};

// The texts that go with a creature kind, one row per kind id.
struct monsterTextEntry {
    char flavorText[500] = "";        // the kind's description
    char absorbingVerb[40] = "";      // what it does to a corpse it absorbs: "gnawing at"
    char absorbedStatusText[40] = ""; // the sidebar label while it absorbs: "Eating"
    char attackVerbs[ATTACK_VERB_COUNT][30] = {}; // by rising damage
    char featureMessage[158] = ""; // after its name when its death feature is spawned
    char summonText[158] = "";     // after its name when it summons
};

constexpr int NUMBER_MONSTER_KINDS = 68;
// Writable: every row's `id` is set to its row number when a game starts.
extern monsterKind monsterCatalog[NUMBER_MONSTER_KINDS];
extern const monsterTextEntry monsterText[NUMBER_MONSTER_KINDS];

// The creature kinds by row; hordes, blueprints, summons and creatures store these numbers.
enum monsterTypes : int32_t {
    MONSTER_PLAYER = 0,
    MONSTER_RAT,
    MONSTER_KOBOLD,
    MONSTER_JACKAL,
    MONSTER_EEL,
    MONSTER_MONKEY,
    MONSTER_BLOAT,
    MONSTER_PIT_BLOAT,
    MONSTER_GOBLIN,
    MONSTER_GOBLIN_CONJURER,
    MONSTER_GOBLIN_MYSTIC,
    MONSTER_GOBLIN_TOTEM,
    MONSTER_PINK_JELLY,
    MONSTER_TOAD,
    MONSTER_VAMPIRE_BAT,
    MONSTER_ARROW_TURRET,
    MONSTER_ACID_MOUND,
    MONSTER_CENTIPEDE,
    MONSTER_OGRE,
    MONSTER_BOG_MONSTER,
    MONSTER_OGRE_TOTEM,
    MONSTER_SPIDER,
    MONSTER_SPARK_TURRET,
    MONSTER_WISP,
    MONSTER_WRAITH,
    MONSTER_ZOMBIE,
    MONSTER_TROLL,
    MONSTER_OGRE_SHAMAN,
    MONSTER_NAGA,
    MONSTER_SALAMANDER,
    MONSTER_EXPLOSIVE_BLOAT,
    MONSTER_DAR_BLADEMASTER,
    MONSTER_DAR_PRIESTESS,
    MONSTER_DAR_BATTLEMAGE,
    MONSTER_ACIDIC_JELLY,
    MONSTER_CENTAUR,
    MONSTER_UNDERWORM,
    MONSTER_SENTINEL,
    MONSTER_DART_TURRET,
    MONSTER_KRAKEN,
    MONSTER_LICH,
    MONSTER_PHYLACTERY,
    MONSTER_PIXIE,
    MONSTER_PHANTOM,
    MONSTER_FLAME_TURRET,
    MONSTER_IMP,
    MONSTER_FURY,
    MONSTER_REVENANT,
    MONSTER_TENTACLE_HORROR,
    MONSTER_GOLEM,
    MONSTER_DRAGON,
    MONSTER_GOBLIN_WARLORD,
    MONSTER_BLACK_JELLY,
    MONSTER_VAMPIRE,
    MONSTER_FLAMEDANCER,
    MONSTER_SPECTRAL_BLADE,
    MONSTER_SPECTRAL_IMAGE, // "spectral sword": the kind of every spectral image
    MONSTER_STONE_GUARDIAN,
    MONSTER_WINGED_GUARDIAN,
    MONSTER_GUARDIAN_SPIRIT,
    MONSTER_WARDEN_OF_ILDRIM,
    MONSTER_ELDRITCH_TOTEM,
    MONSTER_MIRRORED_TOTEM,
    MONSTER_UNICORN,
    MONSTER_IFRIT,
    MONSTER_PHOENIX,
    MONSTER_PHOENIX_EGG,
    MONSTER_MANGROVE_DRYAD,
};
static_assert(MONSTER_MANGROVE_DRYAD + 1 == NUMBER_MONSTER_KINDS);

// A class of creature kinds, the concern of slaying weapons and immunity armour.
constexpr int MONSTER_CLASS_MEMBERS = 15;
struct monsterClass {
    char name[30] = "";
    int16_t frequency = 0;                       // weight when a slaying weapon's class is drawn
    int16_t maxDepth = -1;                       // deepest depth it may be drawn at; -1 no limit
    int32_t members[MONSTER_CLASS_MEMBERS] = {}; // kind ids; the list ends at the first 0
};

constexpr int NUMBER_MONSTER_CLASSES = 15;
extern const monsterClass monsterClassCatalog[NUMBER_MONSTER_CLASSES];

// A mutation: a rare change to a generated creature's own copy of its kind.
struct mutation {
    char name[100] = "";
    const color *nameColor = nullptr;
    int16_t healthFactor = 100;          // percent of the maximum health
    int16_t moveFactor = 100;            // percent of the move time
    int16_t attackFactor = 100;          // percent of the attack time
    int16_t defenseFactor = 100;         // percent of the defence
    int16_t damageFactor = 100;          // percent of both damage bounds
    int16_t featureChance = -1;          // replaces the kind's when 0 or more; -1 keeps it
    int32_t feature = 0;                 // replaces the kind's when not 0
    int32_t light = 0;                   // a second light the creature carries
    uint32_t addedBehaviorFlags = 0;     // monsterBehaviorFlags
    uint32_t addedAbilityFlags = 0;      // monsterAbilityFlags
    uint32_t forbiddenBehaviorFlags = 0; // a kind with one of these never gets the mutation
    uint32_t forbiddenAbilityFlags = 0;  // likewise
    char description[1000] = "";         // a sentence with pronoun escapes
    bool negatable = false;              // negation removes it
};

constexpr int NUMBER_MUTATIONS = 8;
extern const mutation mutationCatalog[NUMBER_MUTATIONS];

// ---------------------------------------------------------------------------------------------
// Hordes

// Horde flags (a horde's `hordeFlags`). Bits are permanent once saved games exist.
enum hordeFlagBits : uint32_t {
    HORDE_MEMBERS_BOUND = 0x1,         // members are bound to the leader, who is no MARK_LEADER
    HORDE_SUMMONED = 0x2,              // chosen only by a summoner of its leader kind, not by depth
    HORDE_SUMMONED_AFAR = 0x4,         // summoned members appear away from the summoner
    HORDE_LEADER_CAPTIVE = 0x8,        // the leader is a shackled captive
    HORDE_NO_PERIODIC = 0x10,          // never a periodic arrival
    HORDE_ALLIED = 0x20,               // leader and members become the player's allies at once
    HORDE_MACHINE_LAIR = 0x40,         // machine placement (every HORDE_MACHINE_ bit)
    HORDE_MACHINE_WATER = 0x80,        // machine placement
    HORDE_MACHINE_CAPTIVE = 0x100,     // machine placement
    HORDE_MACHINE_STATUE = 0x200,      // machine placement
    HORDE_MACHINE_TURRET = 0x400,      // machine placement
    HORDE_MACHINE_BOG = 0x800,         // machine placement
    HORDE_MACHINE_CAGED = 0x1000,      // machine placement
    HORDE_MACHINE_VICTIMS = 0x2000,    // machine placement
    HORDE_MACHINE_ALLY = 0x4000,       // machine placement
    HORDE_NEVER_OUT_OF_DEPTH = 0x8000, // excluded when the horde is drawn from a deeper depth
    HORDE_MACHINE_THIEF = 0x10000,     // machine placement; the leader gets its own flee map
    HORDE_MACHINE_GOBLINS = 0x20000,   // machine placement
    HORDE_SACRIFICE_TARGET = 0x40000,  // machine placement; the leader is marked for sacrifice
};

// Every machine placement bit.
constexpr uint32_t HORDE_MACHINE_MASK = 0x77FC0;

constexpr int HORDE_MEMBER_KINDS = 5;

// One row of hordeCatalog: a leader and up to five kinds of followers.
struct hordeKind {
    int32_t leaderKind = 0;                             // creature kind id of the leader
    int16_t memberKindCount = 0;                        // member kinds in use, 0 to 5
    int32_t memberKinds[HORDE_MEMBER_KINDS] = {};       // creature kind ids of the members
    clumpedRange memberCounts[HORDE_MEMBER_KINDS] = {}; // how many of each member kind
    int16_t minDepth = 0;                               // shallowest depth it is chosen at
    int16_t maxDepth = 0;                               // deepest depth it is chosen at
    int16_t frequency = 0;                              // weight when a horde is picked
    int32_t spawnTerrain = 0;                           // tileCatalog row it must stand on, 0 none
    int16_t machine = 0;     // blueprint built at the leader's cell first
    uint32_t hordeFlags = 0; // hordeFlagBits
};
using hordeType = hordeKind;

constexpr int NUMBER_HORDES = 177;
extern const hordeKind hordeCatalog[NUMBER_HORDES];

// ---------------------------------------------------------------------------------------------
// The creature record and creature lists

// Every actor of the game, the player included. The record holds no list links.
struct creature {
    monsterKind typeData;           // own copy of its kind; mutation, negation, polymorph,
                                    // empowerment and learning edit it; its regenTurns holds
                                    // thousandths of a turn per hit point once generated
    position location;              // map cell
    int16_t depth = 0;              // depth it is on
    int16_t health = 0;             // current hit points
    int32_t regenCountdown = 0;     // thousandths of a turn until the next hit point
    int16_t bonusRegenPerTurn = 0;  // extra hit points per turn (player only)
    int16_t weakness = 0;           // strength lost
    int16_t poisonPerTurn = 0;      // damage per poisoned turn
    int32_t state = STATE_SLEEPING; // creatureStates
    int32_t mode = MODE_NORMAL;     // creatureModes
    int16_t mutationId = -1;        // mutationCatalog row, -1 none
    bool negated = false;           // negation magic has struck it
    int16_t waypointTarget = -1;    // waypoint it walks to, -1 none
    bool waypointsVisited[40] = {}; // one mark per waypoint of the level
    position lastPlayerSighting = NO_POSITION; // where it last knew its target to be
    position corpseLocation;                   // corpse an ally is absorbing; (0, 0) none
    char corpseName[30] = "";                  // kind name of that corpse
    uint32_t learningTrait = 0;                // behaviour or ability bit being learned
    bool learningBehaviorTrait = false;   // learningTrait is a behaviour bit, else an ability bit
    int16_t learningBolt = 0;             // bolt row being learned, 0 none
    int16_t learningCountdown = 0;        // turns of absorbing left; negative when not absorbing
    grid pathToMe = nullptr;              // distance map toward this creature, made on demand
    grid privateFleeMap = nullptr;        // its own copy of the safety map
    int16_t ticksToNextTurn = 0;          // acts at 0 or below; 100 is one normal turn
    int16_t moveTicks = 0;                // current cost of a step
    int16_t attackTicks = 0;              // current cost of an attack
    int16_t turnStartHealth = 0;          // health at the start of the player's turn
    int16_t turnsStationary = 0;          // turns since it last changed cell
    int16_t flashStrength = 0;            // strength of the pending flash
    color flashTint;                      // colour of the pending flash
    int16_t status[STATUS_COUNT] = {};    // amount left in each status slot
    int16_t statusMax[STATUS_COUNT] = {}; // starting amount of each status
    uint32_t bookkeepingFlags = 0;        // monsterBookkeepingFlags
    int16_t spawnDepth = 0;               // depth where it was generated
    int16_t machine = 0;                  // machine it belongs to, 0 none
    int16_t xpxp = 0;                     // an ally's share of exploration experience
    int16_t companionXpxp = 0;  // the same share, not stopped by the bond: the Companion feat
    int16_t unspentPowers = 0;  // powers it may still learn
    int16_t powersGained = 0;   // number of empowerments
    creature *leader = nullptr; // the creature it follows (the player for allies)
    creature *carriedCreature = nullptr; // a creature hidden inside it
    item *carriedItem = nullptr;         // the item it carries
};

// One node of a creature list. Nodes are allocated one at a time and freed when unlinked.
struct creatureListNode {
    creature *monst = nullptr; // the creature it holds
    creatureListNode *next = nullptr;
};

// A list of creatures: a pointer to its first node; an empty list is a null pointer. A
// creature is in at most one list; carried creatures are in none.
struct creatureList {
    creatureListNode *head = nullptr;
};

// A position in a creature list, passed by value: the list and the next node to return.
struct creatureIterator {
    creatureList *list = nullptr;
    creatureListNode *next = nullptr;
};

// The player; its typeData is a copy of monsterCatalog row 0.
extern creature player;
// The active and the dormant creatures of the current depth: the two lists stored in its
// level record.
extern creatureList *monsters;
extern creatureList *dormantMonsters;
// Dead allies that may come back; one list for the whole game.
extern creatureList purgatory;
