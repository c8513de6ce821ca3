// The creature kinds, their texts, the creature classes and the mutations against their given
// values, and the invariants that generation, combat, magic and descriptions rely on.
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "Platform.h"
#include "Varnok.h"

namespace {

// Feature references are checked against this literal, which makes 0 to 218 the valid rows. It has
// to be raised by hand when the feature catalog grows, or references to the new rows are reported
// as out of range.
constexpr int featureRowCount = 219; // rows of dungeonFeatureCatalog

// Every kind by row, with its name.
const char *const givenKindNames[NUMBER_MONSTER_KINDS] = {
    "you",
    "rat",
    "kobold",
    "jackal",
    "eel",
    "monkey",
    "bloat",
    "pit bloat",
    "goblin",
    "goblin conjurer",
    "goblin mystic",
    "goblin totem",
    "pink jelly",
    "toad",
    "vampire bat",
    "arrow turret",
    "acid mound",
    "centipede",
    "ogre",
    "bog monster",
    "ogre totem",
    "spider",
    "spark turret",
    "wisp",
    "wraith",
    "zombie",
    "troll",
    "ogre shaman",
    "naga",
    "salamander",
    "explosive bloat",
    "dar blademaster",
    "dar priestess",
    "dar battlemage",
    "acidic jelly",
    "centaur",
    "underworm",
    "sentinel",
    "dart turret",
    "kraken",
    "lich",
    "phylactery",
    "pixie",
    "phantom",
    "flame turret",
    "imp",
    "fury",
    "revenant",
    "tentacle horror",
    "golem",
    "dragon",
    "goblin warlord",
    "black jelly",
    "vampire",
    "flamedancer",
    "spectral blade",
    "spectral sword",
    "stone guardian",
    "winged guardian",
    "guardian spirit",
    "Warden of Ildrim",
    "eldritch totem",
    "mirrored totem",
    "unicorn",
    "ifrit",
    "phoenix",
    "phoenix egg",
    "mangrove dryad",
};

// Pins the row order that the rest of the tests lean on: they index monsterCatalog, monsterText
// and givenKindNames with the same number, and class members are given as bare row numbers.
TEST(MonsterCatalogTest, EveryRowHasItsNameAndItsOwnId) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        // A name missing from the end of givenKindNames leaves a null pointer there, which does
        // not match a real name, so a new kind without a given name shows up here.
        EXPECT_STREQ(monsterCatalog[i].name, givenKindNames[i]) << "row " << i;
        // The id repeats the row number, so code that holds just a kind can get back to its row.
        // Inserting a kind in the middle shifts the id of every row after it.
        EXPECT_EQ(monsterCatalog[i].id, i) << givenKindNames[i];
    }
}

// Expected combat columns for a selection of kinds. The verbs come from monsterText and the other
// columns from monsterCatalog, both read at the same row.
struct givenFighting {
    int row;
    displayGlyph glyph;
    // Compared by address: the catalog has to point at this very color object, and another one
    // with equal components would fail.
    const color *glyphColor;
    int health, defense, accuracy;
    clumpedRange damage;
    int moveTicks, attackTicks;
    // Holds just the verbs in use, in slot order; the test expects an empty string in the slots
    // after them. It must not be longer than ATTACK_VERB_COUNT, since entries past that would not
    // be compared.
    std::vector<std::string> attackVerbs;
};

// clang-format off
const std::vector<givenFighting> givenFightingRows = {
    {MONSTER_PLAYER, 152, &playerInLightColor, 30, 0, 100, {1, 2, 1}, 100, 100, {"hit"}},
    {MONSTER_RAT, 188, &gray, 6, 0, 80, {1, 3, 1}, 100, 100, {"scratches", "bites"}},
    {MONSTER_KOBOLD, 185, &goblinColor, 7, 0, 80, {1, 4, 1}, 100, 100, {"clubs", "bashes"}},
    {MONSTER_JACKAL, 184, &jackalColor, 8, 0, 70, {2, 4, 1}, 50, 100,
     {"claws", "bites", "mauls"}},
    {MONSTER_EEL, 180, &eelColor, 18, 27, 100, {3, 7, 2}, 50, 100, {"shocks", "bites"}},
    {MONSTER_MONKEY, 186, &ogreColor, 12, 17, 100, {1, 3, 1}, 100, 100,
     {"tweaks", "bites", "punches"}},
    {MONSTER_BLOAT, 177, &poisonGasColor, 4, 0, 100, {0, 0, 0}, 100, 100, {"bumps"}},
    {MONSTER_PIT_BLOAT, 177, &lightBlue, 4, 0, 100, {0, 0, 0}, 100, 100, {"bumps"}},
    {MONSTER_GOBLIN, 182, &goblinColor, 15, 10, 70, {2, 5, 1}, 100, 100,
     {"cuts", "stabs", "skewers"}},
    {MONSTER_GOBLIN_CONJURER, 214, &goblinConjurerColor, 10, 10, 70, {2, 4, 1}, 100, 100,
     {"thumps", "whacks", "wallops"}},
    {MONSTER_GOBLIN_MYSTIC, 214, &goblinMysticColor, 10, 10, 70, {2, 4, 1}, 100, 100,
     {"slaps", "punches", "kicks"}},
    {MONSTER_OGRE, 164, &ogreColor, 55, 60, 125, {9, 13, 2}, 100, 200,
     {"cudgels", "clubs", "batters"}},
    {MONSTER_LICH, 162, &white, 35, 80, 175, {2, 6, 1}, 100, 100, {"touches"}},
    {MONSTER_PHYLACTERY, 219, &lichLightColor, 30, 0, 0, {0, 0, 0}, 100, 150, {"touches"}},
    {MONSTER_PHANTOM, 165, &ectoplasmColor, 35, 70, 160, {12, 18, 4}, 50, 200, {"hits"}},
    {MONSTER_DRAGON, 155, &dragonColor, 150, 90, 250, {25, 50, 4}, 50, 200,
     {"claws", "tail-whips", "bites"}},
    {MONSTER_VAMPIRE, 170, &white, 75, 60, 120, {4, 15, 2}, 50, 100,
     {"grazes", "bites", "buries $HISHER fangs in"}},
    {MONSTER_SPECTRAL_BLADE, 204, &spectralBladeColor, 1, 0, 150, {1, 1, 1}, 50, 100, {"nicks"}},
    {MONSTER_SPECTRAL_IMAGE, 204, &spectralImageColor, 1, 0, 150, {1, 1, 1}, 50, 100, {"hits"}},
    {MONSTER_WARDEN_OF_ILDRIM, 220, &ildrimLightColor, 1000, 0, 300, {12, 17, 2}, 200, 200,
     {"strikes"}},
    {MONSTER_PHOENIX, 193, &phoenixColor, 30, 70, 175, {4, 10, 2}, 50, 100,
     {"pecks", "scratches", "claws"}},
    {MONSTER_PHOENIX_EGG, 219, &phoenixColor, 50, 0, 0, {0, 0, 0}, 100, 150, {"touches"}},
    {MONSTER_MANGROVE_DRYAD, 222, &tanColor, 70, 60, 175, {2, 8, 2}, 100, 100,
     {"whips", "lashes", "thrashes", "lacerates"}},
};
// clang-format on

TEST(MonsterCatalogTest, GivenRowsHaveTheirFightingNumbersAndVerbs) {
    for (const givenFighting &g : givenFightingRows) {
        const monsterKind &kind = monsterCatalog[g.row];
        // Adds the kind's name to each failure reported in this pass of the loop, which is why the
        // checks below carry no message of their own.
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.glyph, g.glyph);
        EXPECT_EQ(kind.glyphColor, g.glyphColor);
        EXPECT_EQ(kind.maxHealth, g.health);
        EXPECT_EQ(kind.defense, g.defense);
        EXPECT_EQ(kind.accuracy, g.accuracy);
        EXPECT_EQ(kind.damage.low, g.damage.low);
        EXPECT_EQ(kind.damage.high, g.damage.high);
        EXPECT_EQ(kind.damage.clumps, g.damage.clumps);
        EXPECT_EQ(kind.moveTicks, g.moveTicks);
        EXPECT_EQ(kind.attackTicks, g.attackTicks);
        for (int v = 0; v < ATTACK_VERB_COUNT; v++) {
            // Pads the short given list to the full array. The jackal has three verbs, so slots 0
            // to 2 expect "claws", "bites" and "mauls" and any later slot expects an empty string.
            // This catches leftover verbs as well as missing ones.
            const std::string expected = v < (int)g.attackVerbs.size() ? g.attackVerbs[v] : "";
            // With a std::string on one side the characters are compared; two plain char pointers
            // would be compared by address.
            EXPECT_EQ(monsterText[g.row].attackVerbs[v], expected) << "verb " << v;
        }
    }
}

// Expected values for the remaining columns of the same selection of kinds that givenFightingRows
// uses. A kind added to one list should be added to the other to be covered in full.
struct givenOther {
    int row;
    int regenTurns, bloodFeature, light;
    bool large;
    // The two are independent columns. The bloat has a chance of 0 and still names feature 34,
    // which it needs because it carries ABILITY_FEATURE_ON_DEATH.
    int featureChance, feature;
    // Bolt rows in slot order without the trailing zeros. An empty list therefore expects every
    // slot to be 0.
    std::vector<int> bolts;
    // Whole flag words, not masks: a row has to list all the flags of its kind, and one flag too
    // many in the catalog fails just like one missing.
    uint32_t behaviorFlags, abilityFlags;
    const char *absorbingVerb, *absorbedStatusText;
};

// clang-format off
const std::vector<givenOther> givenOtherRows = {
    {MONSTER_PLAYER, 20, 23, 0, false, 0, 0, {}, BEHAVIOR_MALE | BEHAVIOR_FEMALE, 0,
     "studying", "Studying"},
    {MONSTER_RAT, 20, 23, 0, false, 1, 46, {}, 0, 0, "gnawing at", "Eating"},
    {MONSTER_KOBOLD, 20, 23, 0, false, 0, 0, {}, 0, 0, "poking at", "Examining"},
    {MONSTER_JACKAL, 20, 23, 0, false, 1, 46, {}, 0, 0, "tearing at", "Eating"},
    {MONSTER_EEL, 5, 0, 0, false, 0, 0, {},
     BEHAVIOR_MOVES_ERRATICALLY | BEHAVIOR_NEVER_SLEEPS | BEHAVIOR_AT_HOME_IN_WATER |
         BEHAVIOR_LIQUID_ONLY | BEHAVIOR_SUBMERGES, 0, "eating", "Eating"},
    {MONSTER_MONKEY, 20, 23, 0, false, 1, 46, {}, 0, ABILITY_HIT_STEALS, "examining", "Examining"},
    {MONSTER_BLOAT, 5, 25, 0, false, 0, 34, {}, BEHAVIOR_FLIES | BEHAVIOR_MOVES_ERRATICALLY,
     ABILITY_FEATURE_ON_DEATH | ABILITY_DIES_ON_ATTACK, "gazing at", "Gazing"},
    {MONSTER_PIT_BLOAT, 5, 25, 0, false, 0, 135, {}, BEHAVIOR_FLIES | BEHAVIOR_MOVES_ERRATICALLY,
     ABILITY_FEATURE_ON_DEATH | ABILITY_DIES_ON_ATTACK, "gazing at", "Gazing"},
    {MONSTER_GOBLIN, 20, 23, 0, false, 0, 0, {}, 0,
     ABILITY_HITS_TWO_IN_LINE | ABILITY_AVOIDS_CORRIDORS, "chanting over", "Chanting"},
    {MONSTER_GOBLIN_CONJURER, 20, 23, 0, false, 0, 0, {},
     BEHAVIOR_SOMETIMES_CARRIES_ITEM | BEHAVIOR_SLOW_CASTER | BEHAVIOR_KEEPS_DISTANCE,
     ABILITY_SUMMONS | ABILITY_AVOIDS_CORRIDORS, "performing a ritual on", "Performing ritual"},
    {MONSTER_GOBLIN_MYSTIC, 20, 23, 0, false, 0, 0, {22},
     BEHAVIOR_SOMETIMES_CARRIES_ITEM | BEHAVIOR_KEEPS_DISTANCE, ABILITY_AVOIDS_CORRIDORS,
     "performing a ritual on", "Performing ritual"},
    {MONSTER_OGRE, 20, 23, 0, true, 0, 0, {}, BEHAVIOR_MALE | BEHAVIOR_FEMALE,
     ABILITY_HIT_KNOCKS_BACK | ABILITY_AVOIDS_CORRIDORS, "examining", "Studying"},
    {MONSTER_LICH, 0, 28, 7, true, 0, 0, {11},
     BEHAVIOR_SOMETIMES_CARRIES_ITEM | BEHAVIOR_KEEPS_DISTANCE | BEHAVIOR_NOT_POLYMORPH_TARGET,
     ABILITY_SUMMONS, "enchanting", "Enchanting"},
    {MONSTER_PHYLACTERY, 0, 31, 7, false, 0, 0, {},
     BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_MOVE | BEHAVIOR_ALWAYS_AWARE |
         BEHAVIOR_CANNOT_BE_ENTANGLED | BEHAVIOR_NEVER_SLEEPS | BEHAVIOR_STAYS_ON_LEVEL |
         BEHAVIOR_ANIMATED_BY_MAGIC,
     ABILITY_POSSESSES_SUMMONS | ABILITY_SUMMONS, "enchanting", "Enchanting"},
    {MONSTER_PHANTOM, 0, 30, 0, true, 2, 50, {},
     BEHAVIOR_INVISIBLE | BEHAVIOR_FLIES | BEHAVIOR_MOVES_ERRATICALLY |
         BEHAVIOR_CANNOT_BE_ENTANGLED, 0, "permeating", "Permeating"},
    {MONSTER_DRAGON, 20, 24, 0, true, 0, 0, {25},
     BEHAVIOR_ALWAYS_CARRIES_ITEM | BEHAVIOR_IMMUNE_TO_FIRE, ABILITY_HITS_ALL_ADJACENT,
     "consuming", "Consuming"},
    {MONSTER_VAMPIRE, 6, 23, 0, true, 0, 36, {14, 17},
     BEHAVIOR_FLEES_AT_LOW_HEALTH | BEHAVIOR_MALE,
     ABILITY_POSSESSES_SUMMONS | ABILITY_SUMMONS | ABILITY_FEATURE_ON_DEATH |
         ABILITY_DRAINS_HEALTH, "draining", "Drinking"},
    {MONSTER_SPECTRAL_BLADE, 0, 0, 15, false, 0, 0, {},
     BEHAVIOR_INANIMATE | BEHAVIOR_FLIES | BEHAVIOR_CANNOT_BE_ENTANGLED | BEHAVIOR_NEVER_SLEEPS |
         BEHAVIOR_STAYS_ON_LEVEL | BEHAVIOR_ANIMATED_BY_MAGIC | BEHAVIOR_NOT_LISTED,
     0, "gazing at", "Gazing"},
    {MONSTER_SPECTRAL_IMAGE, 0, 0, 16, false, 0, 0, {},
     BEHAVIOR_INANIMATE | BEHAVIOR_FLIES | BEHAVIOR_CANNOT_BE_ENTANGLED | BEHAVIOR_NEVER_SLEEPS |
         BEHAVIOR_STAYS_ON_LEVEL | BEHAVIOR_ANIMATED_BY_MAGIC,
     0, "gazing at", "Gazing"},
    {MONSTER_WARDEN_OF_ILDRIM, 0, 7, 14, true, 100, 0, {},
     BEHAVIOR_ALWAYS_AWARE | BEHAVIOR_NEVER_SLEEPS | BEHAVIOR_INVULNERABLE |
         BEHAVIOR_NOT_POLYMORPH_TARGET, 0, "gazing at", "Gazing"},
    {MONSTER_PHOENIX, 0, 28, 12, true, 0, 0, {},
     BEHAVIOR_FLIES | BEHAVIOR_IMMUNE_TO_FIRE | BEHAVIOR_NOT_POLYMORPH_TARGET, 0,
     "cremating", "Cremating"},
    {MONSTER_PHOENIX_EGG, 0, 28, 13, false, 0, 0, {},
     BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_MOVE | BEHAVIOR_ALWAYS_AWARE |
         BEHAVIOR_IMMUNE_TO_WEAPONS | BEHAVIOR_IMMUNE_TO_FIRE | BEHAVIOR_CANNOT_BE_ENTANGLED |
         BEHAVIOR_NEVER_SLEEPS | BEHAVIOR_STAYS_ON_LEVEL | BEHAVIOR_NOT_POLYMORPH_TARGET,
     ABILITY_POSSESSES_SUMMONS | ABILITY_SUMMONS, "cremating", "Cremating"},
    {MONSTER_MANGROVE_DRYAD, 6, 28, 0, true, 0, 0, {28},
     BEHAVIOR_CANNOT_BE_ENTANGLED | BEHAVIOR_KEEPS_DISTANCE | BEHAVIOR_MALE | BEHAVIOR_FEMALE |
         BEHAVIOR_ALWAYS_USES_ABILITY | BEHAVIOR_NOT_POLYMORPH_TARGET,
     0, "absorbing", "Absorbing"},
};
// clang-format on

TEST(MonsterCatalogTest, GivenRowsHaveTheirOtherColumns) {
    for (const givenOther &g : givenOtherRows) {
        const monsterKind &kind = monsterCatalog[g.row];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.regenTurns, g.regenTurns);
        EXPECT_EQ(kind.bloodFeature, g.bloodFeature);
        EXPECT_EQ(kind.light, g.light);
        EXPECT_EQ(kind.large, g.large);
        EXPECT_EQ(kind.featureChance, g.featureChance);
        EXPECT_EQ(kind.feature, g.feature);
        for (int b = 0; b < MONSTER_BOLT_SLOTS; b++) {
            // The goblin mystic's {22} expects 22 in slot 0 and 0 in the rest; the vampire's {14,
            // 17} fills two slots. Order counts, so the same bolts in swapped slots fail.
            EXPECT_EQ(kind.bolts[b], b < (int)g.bolts.size() ? g.bolts[b] : 0) << "bolt " << b;
        }
        EXPECT_EQ(kind.behaviorFlags, g.behaviorFlags);
        EXPECT_EQ(kind.abilityFlags, g.abilityFlags);
        EXPECT_STREQ(monsterText[g.row].absorbingVerb, g.absorbingVerb);
        EXPECT_STREQ(monsterText[g.row].absorbedStatusText, g.absorbedStatusText);
    }
}

// Covers all kinds, not a selection: a kind without a row in given has to have both texts empty,
// so a message added to the catalog needs a row here too.
TEST(MonsterCatalogTest, OnlyTheGivenKindsHaveDeathAndSummoningMessages) {
    struct givenMessages {
        const char *featureMessage;
        const char *summonText;
    };
    // Keyed by kind number, so the rows may stand in any order. Each kind should appear once,
    // because the search below keeps the last match.
    const std::vector<std::pair<int, givenMessages>> given = {
        {MONSTER_BLOAT, {"bursts, leaving behind an expanding cloud of caustic gas!", ""}},
        {MONSTER_PIT_BLOAT, {"bursts, causing the floor underneath $HIMHER to disappear!", ""}},
        {MONSTER_GOBLIN_CONJURER, {"", "gestures ominously!"}},
        {MONSTER_OGRE_SHAMAN, {"", "chants in a harsh, guttural tongue!"}},
        {MONSTER_EXPLOSIVE_BLOAT, {"detonates with terrifying force!", ""}},
        {MONSTER_LICH, {"", "rasps a terrifying incantation!"}},
        {MONSTER_PHYLACTERY, {"", "swirls with dark sorcery as the lich regenerates its form!"}},
        {MONSTER_GOBLIN_WARLORD, {"", "lets loose a deafening war cry!"}},
        {MONSTER_VAMPIRE, {"", "spreads his cloak and bursts into a cloud of bats!"}},
        {MONSTER_ELDRITCH_TOTEM, {"", "crackles with energy as you touch the glyph!"}},
        {MONSTER_PHOENIX_EGG, {"", "bursts as a newborn phoenix rises from the ashes!"}},
    };
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        // Reset for each kind, so that the messages of one kind do not carry over to the next.
        givenMessages expected = {"", ""};
        for (const auto &[row, messages] : given) {
            if (row == i) {
                expected = messages;
            }
        }
        // The two texts are checked separately. The vampire, for example, has a summoning text but
        // has to keep its death message empty, although it does leave a feature on death.
        EXPECT_STREQ(monsterText[i].featureMessage, expected.featureMessage) << givenKindNames[i];
        EXPECT_STREQ(monsterText[i].summonText, expected.summonText) << givenKindNames[i];
    }
}

// The classes are compared by position, since other code and the next test refer to them by index.
// Names, numbers and member order all have to match.
TEST(MonsterClassCatalogTest, ClassesHaveTheirGivenRows) {
    struct givenClass {
        const char *name;
        int frequency;
        // Five of the classes hold -1 here in place of a positive depth, and it is compared like
        // any other value.
        int maxDepth;
        // Rows of monsterCatalog, without the zeros that fill up the array. Row 0 is the player,
        // so 0 is free to mean that no member follows.
        std::vector<int> members;
    };
    // clang-format off
    const givenClass given[NUMBER_MONSTER_CLASSES] = {
        {"abomination", 10, -1, {19, 36, 39, 48}},
        {"dar", 10, 22, {31, 32, 33}},
        {"animal", 10, 10, {1, 5, 3, 4, 13, 14, 17, 21}},
        {"goblin", 10, 10, {8, 9, 10, 11, 51, 55}},
        {"ogre", 10, 16, {18, 27, 20}},
        {"dragon", 10, -1, {50}},
        {"undead", 10, -1, {25, 24, 53, 43, 40, 47}},
        {"jelly", 10, 15, {12, 52, 34}},
        {"turret", 5, 18, {15, 22, 38, 44}},
        {"infernal", 10, -1, {54, 45, 47, 46, 43, 64}},
        {"mage", 10, -1, {9, 10, 27, 32, 33, 42, 40}},
        {"waterborne", 10, 17, {4, 28, 39}},
        {"airborne", 10, 15, {14, 23, 42, 43, 46, 64, 65}},
        {"fireborne", 10, 12, {23, 29, 54, 65}},
        {"troll", 10, 15, {26}},
    };
    // clang-format on
    for (int c = 0; c < NUMBER_MONSTER_CLASSES; c++) {
        const monsterClass &row = monsterClassCatalog[c];
        SCOPED_TRACE(given[c].name);
        EXPECT_STREQ(row.name, given[c].name);
        EXPECT_EQ(row.frequency, given[c].frequency);
        EXPECT_EQ(row.maxDepth, given[c].maxDepth);
        for (int m = 0; m < MONSTER_CLASS_MEMBERS; m++) {
            // The dragon class gives {50}, so member 0 has to be 50 and the others 0. Comparing
            // the filler too catches an extra member that the given list lacks.
            const int expected = m < (int)given[c].members.size() ? given[c].members[m] : 0;
            EXPECT_EQ(row.members[m], expected) << "member " << m;
        }
    }
}

// Checks one direction only: a member must have the trait of its class, but a kind with the trait
// need not be a member. The bloat flies and is still absent from the airborne class.
TEST(MonsterClassCatalogTest, ClassesFitTheFlagsOfTheirMembers) {
    struct classFlag {
        // Position in monsterClassCatalog. Reordering the classes means updating these three
        // numbers, or the traits are tested on the wrong members.
        int classIndex;
        uint32_t behavior;
    } const cases[] = {
        {11, BEHAVIOR_AT_HOME_IN_WATER}, // waterborne
        {12, BEHAVIOR_FLIES},            // airborne
        {13, BEHAVIOR_IMMUNE_TO_FIRE},   // fireborne
    };
    for (const classFlag &c : cases) {
        const monsterClass &row = monsterClassCatalog[c.classIndex];
        // The bound is tested before the entry is read, because a class that fills all its slots
        // has no zero to stop at. Without the stop at 0, the filler would be checked as if the
        // player were a member.
        for (int m = 0; m < MONSTER_CLASS_MEMBERS && row.members[m] != 0; m++) {
            EXPECT_TRUE(monsterCatalog[row.members[m]].behaviorFlags & c.behavior)
                << row.name << ": " << monsterCatalog[row.members[m]].name;
        }
    }
}

// Unlike the kinds, the mutations are given completely, one row for each, in catalog order. A new
// mutation has to be added at the same position here.
TEST(MutationCatalogTest, MutationsHaveTheirGivenRows) {
    struct givenMutation {
        const char *name;
        const color *nameColor;
        // The order matters, as the rows are filled by position: agile's 100, 50, 100, 150, 100
        // reads as health 100, move 50, attack 100, defense 150 and damage 100. The chance is 0
        // for the two mutations that name a feature and -1 for the other six.
        int health, move, attack, defense, damage, featureChance, feature, light;
        // The added and forbidden words are independent. Agile has BEHAVIOR_FLEES_AT_LOW_HEALTH in
        // both, while explosive adds ABILITY_FEATURE_ON_DEATH without forbidding it.
        uint32_t addedBehavior, addedAbility, forbiddenBehavior, forbiddenAbility;
        // False for agile and juggernaut, true for the other six.
        bool negatable;
        const char *description;
    };
    // clang-format off
    const givenMutation given[NUMBER_MUTATIONS] = {
        {"explosive", &orange, 50, 100, 100, 50, 100, 0, 38, 18,
         0, ABILITY_FEATURE_ON_DEATH, BEHAVIOR_SUBMERGES, 0, true,
         "A rare mutation will cause $HIMHER to explode violently when $HESHE dies."},
        {"infested", &lichenColor, 50, 100, 100, 50, 100, 0, 39, 0,
         0, ABILITY_FEATURE_ON_DEATH, 0, 0, true,
         "$HESHE has been infested by deadly lichen spores; poisonous fungus will spread from "
         "$HISHER corpse when $HESHE dies."},
        {"agile", &lightBlue, 100, 50, 100, 150, 100, -1, 0, 0,
         BEHAVIOR_FLEES_AT_LOW_HEALTH, 0, BEHAVIOR_FLEES_AT_LOW_HEALTH, 0, false,
         "A rare mutation greatly enhances $HISHER mobility."},
        {"juggernaut", &brown, 300, 200, 200, 75, 200, -1, 0, 0,
         0, ABILITY_HIT_KNOCKS_BACK, BEHAVIOR_KEEPS_DISTANCE, 0, false,
         "A rare mutation has hardened $HISHER flesh, increasing $HISHER health and power but "
         "compromising $HISHER speed."},
        {"grappling", &tanColor, 150, 100, 100, 50, 100, -1, 0, 0,
         0, ABILITY_SEIZES, BEHAVIOR_KEEPS_DISTANCE, ABILITY_SEIZES, true,
         "A rare mutation has caused suckered tentacles to sprout from $HISHER frame, increasing "
         "$HISHER health and allowing $HIMHER to grapple with $HISHER prey."},
        {"vampiric", &red, 100, 100, 100, 100, 100, -1, 0, 0,
         0, ABILITY_DRAINS_HEALTH, BEHAVIOR_KEEPS_DISTANCE, ABILITY_DRAINS_HEALTH, true,
         "A rare mutation allows $HIMHER to heal $HIMSELFHERSELF with every attack."},
        {"toxic", &green, 100, 100, 200, 100, 20, -1, 0, 0,
         0, ABILITY_HIT_POISONS | ABILITY_HIT_WEAKENS, BEHAVIOR_KEEPS_DISTANCE,
         ABILITY_HIT_POISONS | ABILITY_HIT_WEAKENS, true,
         "A rare mutation causes $HIMHER to poison $HISHER victims and sap their strength with "
         "every attack."},
        {"reflective", &darkTurquoise, 100, 100, 100, 100, 100, -1, 0, 0,
         BEHAVIOR_REFLECTS_SPELLS, 0, BEHAVIOR_REFLECTS_SPELLS | BEHAVIOR_ALWAYS_USES_ABILITY, 0,
         true, "A rare mutation has coated $HISHER flesh with reflective scales."},
    };
    // clang-format on
    for (int i = 0; i < NUMBER_MUTATIONS; i++) {
        const mutation &m = mutationCatalog[i];
        const givenMutation &g = given[i];
        SCOPED_TRACE(g.name);
        EXPECT_STREQ(m.name, g.name);
        // An address comparison, so the mutation has to use the named color itself.
        EXPECT_EQ(m.nameColor, g.nameColor);
        EXPECT_EQ(m.healthFactor, g.health);
        EXPECT_EQ(m.moveFactor, g.move);
        EXPECT_EQ(m.attackFactor, g.attack);
        EXPECT_EQ(m.defenseFactor, g.defense);
        EXPECT_EQ(m.damageFactor, g.damage);
        EXPECT_EQ(m.featureChance, g.featureChance);
        EXPECT_EQ(m.feature, g.feature);
        EXPECT_EQ(m.light, g.light);
        EXPECT_EQ(m.addedBehaviorFlags, g.addedBehavior);
        EXPECT_EQ(m.addedAbilityFlags, g.addedAbility);
        EXPECT_EQ(m.forbiddenBehaviorFlags, g.forbiddenBehavior);
        EXPECT_EQ(m.forbiddenAbilityFlags, g.forbiddenAbility);
        EXPECT_EQ(m.negatable, g.negatable);
        // Compares the raw text with its pronoun escapes still in place. Literals split over
        // several lines above are joined by the compiler, so the space at the end of each piece
        // belongs to the expected text.
        EXPECT_STREQ(m.description, g.description);
    }
}

// ---------------------------------------------------------------------------------------------
// Invariants over every row

// Entries after the first terminator must be terminators too: readers stop at the first one,
// so anything after it would be dead data, and usually a typo.
template <typename T, typename IsEnd>
void expectListEndsCleanly(const T *entries, int capacity, IsEnd isEnd, const std::string &what) {
    // Set once the first terminator has been seen, and never cleared again.
    bool ended = false;
    for (int i = 0; i < capacity; i++) {
        // Tested before ended is updated, so the first terminator is not held against itself. For
        // 22, 0, 5 the flag is set at entry 1, and entry 2 is then reported. A list that fills its
        // capacity without a terminator passes, which is why readers also need the capacity as a
        // bound.
        if (ended) {
            EXPECT_TRUE(isEnd(entries[i])) << what << ": entry " << i << " follows the end";
        }
        ended = ended || isEnd(entries[i]);
    }
}

TEST(MonsterCatalogTest, ListsEndWithinTheirArrays) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        // A bolt value of 0 ends the list, so bolt row 0 cannot be given to a creature.
        expectListEndsCleanly(
            monsterCatalog[i].bolts, MONSTER_BOLT_SLOTS, [](int32_t b) { return b == 0; },
            std::string(givenKindNames[i]) + " bolts");
        // Verbs end at the first empty string. The test reads the first character, so unused slots
        // have to hold "" and not a null pointer.
        expectListEndsCleanly(
            monsterText[i].attackVerbs, ATTACK_VERB_COUNT,
            [](const char *verb) { return verb[0] == '\0'; },
            std::string(givenKindNames[i]) + " attack verbs");
        // An array of nothing but empty strings ends cleanly as well, so the need for at least one
        // verb takes a check of its own.
        EXPECT_NE(monsterText[i].attackVerbs[0][0], '\0') << givenKindNames[i] << " needs a verb";
    }
    for (int c = 0; c < NUMBER_MONSTER_CLASSES; c++) {
        expectListEndsCleanly(
            monsterClassCatalog[c].members, MONSTER_CLASS_MEMBERS,
            [](int32_t kind) { return kind == 0; }, monsterClassCatalog[c].name);
    }
}

// Catalog rows refer to each other by plain integers, which the compiler cannot check. These
// bounds catch a number that would index past the end of another table, also for the kinds that
// have no given row above.
TEST(MonsterCatalogTest, EveryReferenceIsInRange) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        const monsterKind &kind = monsterCatalog[i];
        SCOPED_TRACE(kind.name);
        EXPECT_NE(kind.glyphColor, nullptr);
        EXPECT_FALSE(isEnvironmentGlyph(kind.glyph)) << "creatures are drawn with creature glyphs";
        EXPECT_GE(kind.bloodFeature, 0);
        EXPECT_LT(kind.bloodFeature, featureRowCount);
        // 0 passes because it stands in rows that name no feature. Whether a kind may leave it at
        // 0 is decided in DeathFeaturesHaveAFeatureToSpawn.
        EXPECT_GE(kind.feature, 0);
        EXPECT_LT(kind.feature, featureRowCount);
        EXPECT_GE(kind.light, 0);
        EXPECT_LT(kind.light, NUMBER_LIGHT_KINDS);
        EXPECT_GE(kind.featureChance, 0);
        EXPECT_LE(kind.featureChance, 100);
        for (int b = 0; b < MONSTER_BOLT_SLOTS; b++) {
            // Every slot is checked here, including those after the terminator; unused ones hold 0
            // and pass.
            EXPECT_GE(kind.bolts[b], 0);
            EXPECT_LT(kind.bolts[b], NUMBER_BOLT_KINDS);
        }
        // Health and both durations have to be above zero, while regenTurns below may be 0, as it
        // is for the lich and the phantom.
        EXPECT_GT(kind.maxHealth, 0);
        EXPECT_GT(kind.moveTicks, 0);
        EXPECT_GT(kind.attackTicks, 0);
        // Equality is allowed: the bloat's damage is 0 to 0 and the spectral blade's is 1 to 1.
        EXPECT_LE(kind.damage.low, kind.damage.high);
        EXPECT_GE(kind.regenTurns, 0);
    }
    for (int c = 0; c < NUMBER_MONSTER_CLASSES; c++) {
        for (int m = 0; m < MONSTER_CLASS_MEMBERS; m++) {
            EXPECT_GE(monsterClassCatalog[c].members[m], 0);
            EXPECT_LT(monsterClassCatalog[c].members[m], NUMBER_MONSTER_KINDS);
        }
    }
    for (int i = 0; i < NUMBER_MUTATIONS; i++) {
        EXPECT_NE(mutationCatalog[i].nameColor, nullptr);
        // Upper bounds are enough here, because MutationsHaveTheirGivenRows already fixes the
        // exact feature and light of each mutation.
        EXPECT_LT(mutationCatalog[i].feature, featureRowCount);
        EXPECT_LT(mutationCatalog[i].light, NUMBER_LIGHT_KINDS);
    }
}

// Works in both directions: no kind may cast a bolt outside the set, and no bolt in the set may go
// uncast. Giving a creature a new bolt therefore means extending the set.
TEST(MonsterCatalogTest, CreaturesCastOnlyTheirOwnBoltsAndEachOfThemSomewhere) {
    // Staffs and wands fire the other rows; row 29 is the lash of ABILITY_WHIP.
    const std::set<int> creatureBolts = {4, 6, 11, 14, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    // Collects the bolts found over all kinds for the comparison after the loops.
    std::set<int> used;
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        for (int b = 0; b < MONSTER_BOLT_SLOTS && monsterCatalog[i].bolts[b] != 0; b++) {
            // Reports an unlisted bolt together with the kind that casts it, which the set
            // comparison at the end could not name.
            EXPECT_TRUE(creatureBolts.count(monsterCatalog[i].bolts[b]))
                << givenKindNames[i] << " casts bolt " << monsterCatalog[i].bolts[b];
            used.insert(monsterCatalog[i].bolts[b]);
        }
    }
    // The reverse check: if no kind cast bolt 28 any more, it would be missing from used and the
    // sets would differ.
    EXPECT_EQ(used, creatureBolts);
}

// These kinds have to combine a health of 1000 with the invulnerable flag. The Warden also has its
// exact numbers in the given rows; the other three are covered here.
TEST(MonsterCatalogTest, GuardiansCannotBeHurt) {
    for (int kind : {MONSTER_STONE_GUARDIAN, MONSTER_WINGED_GUARDIAN, MONSTER_GUARDIAN_SPIRIT,
                     MONSTER_WARDEN_OF_ILDRIM}) {
        EXPECT_EQ(monsterCatalog[kind].maxHealth, 1000) << givenKindNames[kind];
        EXPECT_TRUE(monsterCatalog[kind].behaviorFlags & BEHAVIOR_INVULNERABLE)
            << givenKindNames[kind];
    }
}

// The mark has to match the set both ways, so adding it to a sixth kind fails just as removing it
// from one of the five does.
TEST(MonsterCatalogTest, OnlyFiveNamedKindsCarryTheNeverPolymorphMark) {
    // A polymorph redraws its new kind while the kind is ruled out, so this set decides how
    // many draws a polymorph makes.
    const std::set<int> neverPolymorphResults = {MONSTER_LICH, MONSTER_PHOENIX, MONSTER_PHOENIX_EGG,
                                                 MONSTER_MANGROVE_DRYAD, MONSTER_WARDEN_OF_ILDRIM};
    // Starts at 1 to leave out row 0, the player, whose exact flags are given in givenOtherRows.
    for (int i = 1; i < NUMBER_MONSTER_KINDS; i++) {
        const uint32_t flags = monsterCatalog[i].behaviorFlags;
        EXPECT_EQ((flags & BEHAVIOR_NOT_POLYMORPH_TARGET) != 0, neverPolymorphResults.count(i) > 0)
            << givenKindNames[i];
    }
}

TEST(MonsterCatalogTest, KindsConjuredAsTheAlliesOfThePlayerCanFight) {
    // Conjured blades, spectral images and the charm's guardian are made by kind number and
    // fight at once: they must move freely and hit something.
    for (int kind : {MONSTER_SPECTRAL_BLADE, MONSTER_SPECTRAL_IMAGE, MONSTER_GUARDIAN_SPIRIT}) {
        const monsterKind &row = monsterCatalog[kind];
        // The mask joins both flags, so either one alone is enough to fail.
        EXPECT_FALSE(row.behaviorFlags &
                     (BEHAVIOR_CANNOT_MOVE | BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED))
            << row.name;
        // The upper end is what counts: a range starting at 0 can still hurt, but one that ends at
        // 0 cannot.
        EXPECT_GT(row.damage.high, 0) << row.name;
        EXPECT_GT(row.accuracy, 0) << row.name;
    }
}

// Ties three tables together: the ability flag in monsterCatalog, the text in monsterText and the
// summoned hordes in hordeCatalog. A new summoner needs the flag and a horde; the text is
// optional.
TEST(MonsterCatalogTest, SummonersHaveAHordeToSummonAndATextForIt) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        const bool hasText = monsterText[i].summonText[0] != '\0';
        const bool summons = monsterCatalog[i].abilityFlags & ABILITY_SUMMONS;
        bool hasHorde = false;
        for (const hordeKind &horde : hordeCatalog) {
            // Both conditions have to hold for the same horde. A kind that leads only hordes
            // without HORDE_SUMMONED does not count as having one to summon.
            hasHorde = hasHorde || ((horde.hordeFlags & HORDE_SUMMONED) && horde.leaderKind == i);
        }
        // Goes one way only: a text requires the ability, but a summoner without a text is
        // accepted.
        if (hasText) {
            EXPECT_TRUE(summons) << givenKindNames[i] << " has a summon text";
        }
        // An equality, so it fails for a summoner without a horde and also for a summoned horde
        // whose leader lacks ABILITY_SUMMONS.
        EXPECT_EQ(summons, hasHorde) << givenKindNames[i];
        // Possessing summoned allies makes no sense without summoning them. The phylactery, for
        // one, carries both flags.
        if (monsterCatalog[i].abilityFlags & ABILITY_POSSESSES_SUMMONS) {
            EXPECT_TRUE(summons) << givenKindNames[i];
        }
    }
}

TEST(MonsterCatalogTest, DeathFeaturesHaveAFeatureToSpawn) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        const monsterKind &kind = monsterCatalog[i];
        // The feature is needed whatever the chance column says: the pit bloat has a chance of 0
        // and leaves feature 135 when it dies.
        if (kind.abilityFlags & ABILITY_FEATURE_ON_DEATH) {
            EXPECT_NE(kind.feature, 0) << kind.name;
        }
        // A message requires the ability, but not the other way round: the vampire leaves a
        // feature on death and has no message for it.
        if (monsterText[i].featureMessage[0] != '\0') {
            EXPECT_TRUE(kind.abilityFlags & ABILITY_FEATURE_ON_DEATH) << kind.name;
        }
        // The rat, with a chance of 1, names feature 46. The Warden of Ildrim is exempt because
        // its row pairs a chance of 100 with feature 0.
        if (kind.featureChance > 0 && kind.id != MONSTER_WARDEN_OF_ILDRIM) {
            EXPECT_NE(kind.feature, 0) << kind.name << " spawns nothing with its chance";
        }
    }
}

// Each check reads as "this flag requires that one". Changing a kind's flags can break a pair even
// when both flags are valid by themselves.
TEST(MonsterCatalogTest, KindsKeepTheirTerrainAndTheirWeapons) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        const monsterKind &kind = monsterCatalog[i];
        SCOPED_TRACE(kind.name);
        if (kind.behaviorFlags & BEHAVIOR_LIQUID_ONLY) {
            // Deep water is forbidden ground to a kind that is not at home in it.
            EXPECT_TRUE(kind.behaviorFlags & BEHAVIOR_AT_HOME_IN_WATER);
            // The eel shows the full set: it is bound to liquid, at home in water and able to
            // submerge.
            EXPECT_TRUE(kind.behaviorFlags & BEHAVIOR_SUBMERGES);
        }
        // A kind that is always on fire has to withstand it, or its own flames would harm it.
        if (kind.behaviorFlags & BEHAVIOR_BURNS_UNCEASINGLY) {
            EXPECT_TRUE(kind.behaviorFlags & BEHAVIOR_IMMUNE_TO_FIRE);
        }
        if (kind.behaviorFlags & BEHAVIOR_HITTABLE_IN_WALLS) {
            EXPECT_TRUE(kind.behaviorFlags & BEHAVIOR_CANNOT_MOVE);
            // Looking at slot 0 is enough, since a bolt list ends at its first 0 and so an empty
            // slot 0 means no bolts at all.
            EXPECT_NE(kind.bolts[0], 0) << "a creature in a wall fights with its bolts";
        }
        // The bloats show why: their damage is 0 to 0, so an attack that ends their life achieves
        // something only through the feature they leave behind.
        if (kind.abilityFlags & ABILITY_DIES_ON_ATTACK) {
            EXPECT_TRUE(kind.abilityFlags & ABILITY_FEATURE_ON_DEATH);
        }
    }
}

// Every '$' in a text must open one of the four pronoun escapes.
void expectOnlyPronounEscapes(const char *text, const std::string &what) {
    static const char *const escapes[] = {"$HESHE", "$HIMHER", "$HISHER", "$HIMSELFHERSELF"};
    // Resumes one character after the last '$', so several escapes in one text are each checked.
    // This stays inside the string, since at worst p + 1 is its terminator. The text itself must
    // not be null.
    for (const char *p = std::strchr(text, '$'); p != nullptr; p = std::strchr(p + 1, '$')) {
        bool known = false;
        for (const char *escape : escapes) {
            // Compares just the length of the escape, so text may follow it directly, as in
            // "$HISHER fangs". None of the four is a prefix of another, so their order does not
            // matter. Case counts: "$heshe" would be reported.
            known = known || std::strncmp(p, escape, std::strlen(escape)) == 0;
        }
        // Prints the text from the offending '$' onward, which shows where in a long description
        // it stands.
        EXPECT_TRUE(known) << what << ": " << p;
    }
}

// Covers all kinds and all mutations, so a misspelled escape is found even in texts that no given
// row spells out.
TEST(MonsterTextTest, EveryKindIsDescribedWithValidEscapes) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        const monsterTextEntry &text = monsterText[i];
        const std::string kind = givenKindNames[i];
        // At least 41 characters are required, which rejects an empty description or a short stub.
        EXPECT_GT(std::strlen(text.flavorText), 40u) << kind;
        EXPECT_NE(text.absorbingVerb[0], '\0') << kind;
        EXPECT_NE(text.absorbedStatusText[0], '\0') << kind;
        expectOnlyPronounEscapes(text.flavorText, kind);
        expectOnlyPronounEscapes(text.featureMessage, kind);
        expectOnlyPronounEscapes(text.summonText, kind);
        // Goes over all slots; the empty ones contain no '$' and pass.
        for (const char *verb : text.attackVerbs) {
            expectOnlyPronounEscapes(verb, kind);
        }
    }
    for (const mutation &m : mutationCatalog) {
        expectOnlyPronounEscapes(m.description, m.name);
    }
}

TEST(MonsterTextTest, NamesFitTheFieldsThatCopyThem) {
    for (int i = 0; i < NUMBER_MONSTER_KINDS; i++) {
        // An ally absorbing a corpse keeps the kind's name in its corpse name.
        EXPECT_LT(std::strlen(monsterCatalog[i].name), sizeof(creature{}.corpseName))
            << givenKindNames[i];
    }
    // An absorbing ally's status bar holds 20 columns.
    for (const monsterTextEntry &text : monsterText) {
        // Here the limit itself is allowed, since columns need no terminator. "Performing ritual"
        // takes 17 of the 20.
        EXPECT_LE(std::strlen(text.absorbedStatusText), 20u) << text.absorbedStatusText;
    }
}

} // namespace
