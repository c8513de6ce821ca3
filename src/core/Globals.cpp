// The globals of the running game and the small shared tables: directions and feats.
#include "Varnok.h"

// Defines the storage for the running game's shared state, along with constant direction and feat
// tables. The maps are fixed arrays, while the pointers start null and must be given storage
// before anything reads through them.
gameState tavrin;
mapCell pmap[MAP_WIDTH][MAP_HEIGHT];
lightCell tmap[MAP_WIDTH][MAP_HEIGHT];
levelRecord *levels = nullptr;
grid chokeMap = nullptr;
grid scentMap = nullptr;
grid safetyMap = nullptr;
grid allySafetyMap = nullptr;
charGrid displayDetail;
uint64_t previousGameSeed = 0;

creature player;
creatureList *monsters = nullptr;
creatureList *dormantMonsters = nullptr;
creatureList purgatory;

// The four orthogonal steps come first, so a loop stopping at 4 skips the diagonals.
const int nbDirs[DIRECTION_COUNT][2] = {{0, -1},  {0, 1},  {-1, 0}, {1, 0},
                                        {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The same eight steps in rotational order: neighbouring entries are 45 degrees apart, wrapping at
// the end, and the reverse of entry i is (i + 4) % 8.
const int cDirs[DIRECTION_COUNT][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                       {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// Indexed by nbDirs order, not cDirs: entry 4, (-1, -1), gives 7, (1, 1).
const int8_t oppositeDirection[DIRECTION_COUNT] = {1, 0, 3, 2, 7, 6, 5, 4};

// The flag is true for feats kept by abstaining until ascension, false for those earned by a deed.
const feat featTable[FEAT_COUNT] = {
    {"Pure Mage", "Ascend without using fists or a weapon.", true},
    {"Pure Warrior", "Ascend without using a staff, wand or charm.", true},
    {"Pacifist", "Ascend without attacking a creature.", true},
    {"Archivist", "Ascend without drinking a potion or reading a scroll.", true},
    {"Companion", "Journey with an ally through 20 depths.", false},
    {"Specialist", "Enchant an item up to or above +16.", false},
    {"Jellymancer", "Obtain at least 90 jelly allies simultaneously.", false},
    {"Indomitable", "Ascend without taking damage.", true},
    {"Ascetic", "Ascend without eating.", true},
    {"Dragonslayer", "Kill a dragon with a melee attack.", false},
    {"Paladin", "Ascend without attacking an unaware or fleeing creature.", true},
    {"Untempted", "Ascend without picking up gold.", true},
};
