// The dungeon feature catalog: the rows given in full, the tile and layer of every row, the
// rows that code names, and the rules that every row follows.
#include "Varnok.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// One expected catalog row, filled in by position. The list covers only some rows, and
// messageShown has no field here; EveryReferenceIsInRange checks that one.
struct featureCase {
    // Stored explicitly because the list has gaps, such as the jump from 9 to 13, so the position
    // in the list is not the row number.
    int row;
    // Tile 0 means that the row places no terrain. It can still do something: row 105 shows a
    // message and goes on to row 99.
    int32_t tileId;
    int32_t layer;
    // For gas rows this is a volume, not a chance, which is why row 71 can hold 20000. Other
    // layers may also start above 100, as row 98 does with 200.
    int16_t startChance;
    int16_t chanceDecrement;
    uint32_t featureFlags;
    // A row of the light catalog, with 0 for no flare. FlaresFollowTheLightsUseList checks the
    // same field across the whole catalog.
    int32_t flareLight;
    const color *flashTint;
    // Goes with the flash in the gas rows, which have a tint and a radius of 4, but row 128 uses
    // it for its alarm and has no tint.
    int16_t radius;
    // A tile id, not a feature row, and so held below NUMBER_TILETYPES in the range test. Row 98,
    // for instance, names tile 101.
    int32_t spreadOnlyOnto;
    // The next feature row in a chain, with 0 ending it. Row 71 leads to row 75, so the shattering
    // dewar's gas is followed by broken glass.
    int32_t followUpFeature;
    // A row without a message holds an empty string, never null: MessagesReadAsSentences builds a
    // std::string from it.
    const char *message;
};

// clang-format off
const featureCase givenRows[] = {
    {0, 0, LAYER_DUNGEON, 0, 0, 0, 0, nullptr, 0, 0, 0, ""},
    {1, 1, LAYER_DUNGEON, 80, 70, SPAWN_CLEARS_LAYERS, 0, nullptr, 0, 0, 0, ""},
    {2, 17, LAYER_DUNGEON, 200, 50, SPAWN_CLEARS_LAYERS, 0, nullptr, 0, 0, 0, ""},
    {3, 120, LAYER_SURFACE, 60, 8, SPAWN_BELOW_PRIORITY, 0, nullptr, 0, 0, 0, ""},
    {4, 117, LAYER_SURFACE, 75, 5, SPAWN_BELOW_PRIORITY, 0, nullptr, 0, 0, 0, ""},
    {5, 118, LAYER_SURFACE, 75, 5, SPAWN_BELOW_PRIORITY, 0, nullptr, 0, 0, 10, ""},
    {6, 134, LAYER_SURFACE, 75, 23, 0, 0, nullptr, 0, 0, 0, ""},
    {7, 135, LAYER_SURFACE, 45, 23, 0, 0, nullptr, 0, 0, 0, ""},
    {8, 142, LAYER_SURFACE, 100, 33, SPAWN_BELOW_PRIORITY, 0, nullptr, 0, 0, 0, ""},
    {9, 145, LAYER_SURFACE, 100, 45, SPAWN_BELOW_PRIORITY, 0, nullptr, 0, 0, 0, ""},
    {13, 7, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {14, 54, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {15, 58, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {16, 90, LAYER_LIQUID, 100, 100, 0, 26, nullptr, 0, 0, 0, ""},
    {17, 56, LAYER_LIQUID, 0, 0, SPAWN_CLEARS_LAYERS, 26, nullptr, 0, 0, 16, ""},
    {18, 62, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {19, 64, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {20, 66, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {21, 68, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {22, 70, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, ""},
    {33, 127, LAYER_SURFACE, 30, 10, 0, 0, nullptr, 0, 0, 0, ""},
    {53, 149, LAYER_SURFACE, 100, 100, 0, 25, nullptr, 0, 0, 0, ""},
    {71, 168, LAYER_GAS, 20000, 0, 0, 0, &poisonGasColor, 4, 0, 75, "the dewar shatters and pressurized caustic gas explodes outward!"},
    {72, 169, LAYER_GAS, 20000, 0, 0, 0, &confusionGasColor, 4, 0, 75, "the dewar shatters and pressurized confusion gas explodes outward!"},
    {73, 172, LAYER_GAS, 20000, 0, 0, 0, &pink, 4, 0, 75, "the dewar shatters and pressurized paralytic gas explodes outward!"},
    {74, 173, LAYER_GAS, 20000, 0, 0, 0, &methaneColor, 4, 0, 75, "the dewar shatters and pressurized methane gas explodes outward!"},
    {95, 27, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, "you notice a lever hidden behind a loose stone in the wall."},
    {98, 102, LAYER_LIQUID, 200, 100, 0, 0, nullptr, 0, 101, 0, ""},
    {99, 89, LAYER_LIQUID, 0, 0, 0, 26, nullptr, 0, 0, 98, ""},
    {103, 165, LAYER_SURFACE, 0, 0, 0, 0, nullptr, 0, 0, 0, ""},
    {105, 0, LAYER_DUNGEON, 0, 0, 0, 27, nullptr, 0, 0, 99, "the rope bridge snaps from the heat and plunges into the chasm!"},
    {110, 166, LAYER_SURFACE, 0, 0, 0, 27, nullptr, 0, 0, 0, ""},
    {111, 167, LAYER_SURFACE, 0, 0, 0, 27, nullptr, 0, 0, 0, ""},
    {117, 108, LAYER_LIQUID, 150, 50, SPAWN_EVACUATE, 0, nullptr, 0, 86, 118, ""},
    {118, 108, LAYER_LIQUID, 150, 50, SPAWN_EVACUATE, 0, nullptr, 0, 181, 119, ""},
    {119, 108, LAYER_LIQUID, 150, 50, SPAWN_EVACUATE, 0, nullptr, 0, 182, 122, ""},
    {128, 0, LAYER_DUNGEON, 0, 0, SPAWN_ALARM, 0, nullptr, 39, 0, 0, "a piercing shriek echoes through the nearby rooms!"},
    {130, 168, LAYER_GAS, 1000, 0, 0, 0, &poisonGasColor, 4, 0, 0, ""},
    {131, 172, LAYER_GAS, 1000, 0, 0, 0, &pink, 4, 0, 0, ""},
    {132, 169, LAYER_GAS, 1000, 0, 0, 0, &confusionGasColor, 4, 0, 0, ""},
    {133, 160, LAYER_SURFACE, 100, 37, 0, 29, nullptr, 0, 0, 0, ""},
    {135, 114, LAYER_SURFACE, 300, 100, 0, 0, &darkBlue, 3, 0, 115, ""},
    {136, 121, LAYER_SURFACE, 70, 60, 0, 0, nullptr, 0, 0, 0, ""},
    {174, 72, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, "you notice an inactive gas vent hidden in a crevice of the floor."},
    {179, 75, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, "you notice an inactive gas vent hidden in a crevice of the floor."},
    {183, 60, LAYER_DUNGEON, 0, 0, 0, 26, nullptr, 0, 0, 0, "you notice an inactive gas vent hidden in a crevice of the floor."},
};
// clang-format on

TEST(DungeonFeaturesTest, GivenRowsMatch) {
    // Looks each row up by its stored number. Rows that are not listed are left to the tests
    // further down, which walk the whole catalog.
    for (const featureCase &c : givenRows) {
        SCOPED_TRACE(testing::Message() << "feature " << c.row);
        const dungeonFeature &f = dungeonFeatureCatalog[c.row];
        EXPECT_EQ(f.tileId, c.tileId);
        EXPECT_EQ(f.layer, c.layer);
        EXPECT_EQ(f.startChance, c.startChance);
        EXPECT_EQ(f.chanceDecrement, c.chanceDecrement);
        EXPECT_EQ(f.featureFlags, c.featureFlags);
        EXPECT_EQ(f.flareLight, c.flareLight);
        // Compared by address, so the row must point at this very colour object.
        EXPECT_EQ(f.flashTint, c.flashTint);
        EXPECT_EQ(f.radius, c.radius);
        EXPECT_EQ(f.spreadOnlyOnto, c.spreadOnlyOnto);
        EXPECT_EQ(f.followUpFeature, c.followUpFeature);
        EXPECT_STREQ(f.message, c.message);
    }
}

// The row has neither terrain nor a follow-up, so its effect has to come from the flag, with the
// radius as its reach.
TEST(DungeonFeaturesTest, AShriekingTrapRaisesAnAlarmWithoutTerrain) {
    const dungeonFeature &alarm = dungeonFeatureCatalog[128];
    EXPECT_EQ(alarm.tileId, 0);
    // Exact equality, so SPAWN_ALARM must be the only flag set.
    EXPECT_EQ(alarm.featureFlags, SPAWN_ALARM);
    EXPECT_EQ(alarm.radius, 39);
    EXPECT_EQ(alarm.flashTint, nullptr) << "the radius is the alarm's, not a flash's";
}

TEST(DungeonFeaturesTest, StairsOnlyClearThemselvesOfOccupants) {
    const dungeonFeature &evacuation = dungeonFeatureCatalog[40];
    EXPECT_EQ(evacuation.tileId, 0);
    // The row names the gas layer although it places no gas. The gas test therefore leaves rows
    // with tile 0 out of its layer check, where this row would fail.
    EXPECT_EQ(evacuation.layer, LAYER_GAS);
    EXPECT_EQ(evacuation.featureFlags, SPAWN_EVACUATE);
    EXPECT_EQ(evacuation.followUpFeature, 0);
}

// This message ends with a quotation mark, so MessagesReadAsSentences looks for its stop one
// character earlier.
TEST(DungeonFeaturesTest, TheSacrificeAltarQuotesItsDemand) {
    EXPECT_STREQ(dungeonFeatureCatalog[145].message,
                 "a demonic presence whispers its demand: \"Bring to me the marked sacrifice!\"");
}

// The description of the tile that each row places and the layer it goes into; nullptr for a
// row that places nothing.
struct placementCase {
    // Each row number must appear exactly once. The size check in the test counts entries, not
    // distinct rows, so a repeated number would leave another row untested.
    int row;
    // Null and an empty string mean different things: null says that no tile is placed, while the
    // empty string of row 190 stands for a real tile whose description is empty.
    const char *tileDescription;
    // The -1 of the rows that place nothing is a filler. The test moves on before it would compare
    // it.
    int layer;
};

// clang-format off
const placementCase placements[] = {
    {0, nullptr, -1},
    {1, "a rough granite wall", LAYER_DUNGEON},
    {2, "a crystal formation", LAYER_DUNGEON},
    {3, "luminescent fungus", LAYER_SURFACE},
    {4, "grass-like fungus", LAYER_SURFACE},
    {5, "withered fungus", LAYER_SURFACE},
    {6, "a pile of bones", LAYER_SURFACE},
    {7, "a pile of rubble", LAYER_SURFACE},
    {8, "dense foliage", LAYER_SURFACE},
    {9, "a luminescent fungal forest", LAYER_SURFACE},
    {10, "dead foliage", LAYER_SURFACE},
    {11, "a patch of sunlight", LAYER_LIQUID},
    {12, "a patch of shadows", LAYER_LIQUID},
    {13, "a wooden door", LAYER_DUNGEON},
    {14, "a caustic gas trap", LAYER_DUNGEON},
    {15, "a paralysis trigger", LAYER_DUNGEON},
    {16, "the brink of a chasm", LAYER_LIQUID},
    {17, "a hole", LAYER_LIQUID},
    {18, "a confusion trap", LAYER_DUNGEON},
    {19, "a fire trap", LAYER_DUNGEON},
    {20, "a flood trap", LAYER_DUNGEON},
    {21, "a net trap", LAYER_DUNGEON},
    {22, "an alarm trap", LAYER_DUNGEON},
    {23, "a pool of blood", LAYER_SURFACE},
    {24, "a pool of green blood", LAYER_SURFACE},
    {25, "a pool of purple blood", LAYER_SURFACE},
    {26, "a pool of worm entrails", LAYER_SURFACE},
    {27, "a puddle of acid", LAYER_SURFACE},
    {28, "a pile of ashes", LAYER_SURFACE},
    {29, "sputtering embers", LAYER_SURFACE},
    {30, "ectoplasmic residue", LAYER_SURFACE},
    {31, "a pile of rubble", LAYER_SURFACE},
    {32, "a cloud of putrescence", LAYER_GAS},
    {33, "a puddle of vomit", LAYER_SURFACE},
    {34, "a cloud of caustic gas", LAYER_GAS},
    {35, "a violent explosion", LAYER_SURFACE},
    {36, "a pool of blood", LAYER_SURFACE},
    {37, "clouds of infernal flame", LAYER_SURFACE},
    {38, "a violent explosion", LAYER_SURFACE},
    {39, "deadly lichen", LAYER_SURFACE},
    {40, nullptr, -1},
    {41, "a cloud of putrescence", LAYER_GAS},
    {42, "a cloud of scalding steam", LAYER_GAS},
    {43, "a cloud of scalding steam", LAYER_GAS},
    {44, "a cloud of explosive gas", LAYER_GAS},
    {45, "sputtering embers", LAYER_SURFACE},
    {46, "a puddle of urine", LAYER_SURFACE},
    {47, "unicorn poop", LAYER_SURFACE},
    {48, "a puddle of water", LAYER_SURFACE},
    {49, "a pile of ashes", LAYER_SURFACE},
    {50, "ectoplasmic residue", LAYER_SURFACE},
    {51, "a green crystal", LAYER_SURFACE},
    {52, "a dissolving crystal", LAYER_SURFACE},
    {53, "a sacred glyph", LAYER_SURFACE},
    {54, "deadly lichen", LAYER_SURFACE},
    {55, "a pile of rubble", LAYER_SURFACE},
    {56, "a pile of rubble", LAYER_SURFACE},
    {57, "a spiderweb", LAYER_SURFACE},
    {58, "a spiderweb", LAYER_SURFACE},
    {59, "thorned vines", LAYER_SURFACE},
    {60, "a tuft of grass", LAYER_SURFACE},
    {61, "trampled foliage", LAYER_SURFACE},
    {62, "withered fungus", LAYER_SURFACE},
    {63, "dense foliage", LAYER_SURFACE},
    {64, "trampled fungal foliage", LAYER_SURFACE},
    {65, "a luminescent fungal forest", LAYER_SURFACE},
    {66, "hissing brimstone", LAYER_LIQUID},
    {67, "hissing brimstone", LAYER_LIQUID},
    {68, "a bloodwort pod", LAYER_SURFACE},
    {69, "a bloodwort pod", LAYER_SURFACE},
    {70, "a cloud of healing spores", LAYER_GAS},
    {71, "a cloud of caustic gas", LAYER_GAS},
    {72, "a cloud of confusion gas", LAYER_GAS},
    {73, "a cloud of paralytic gas", LAYER_GAS},
    {74, "a cloud of explosive gas", LAYER_GAS},
    {75, "shattered glass", LAYER_SURFACE},
    {76, "the carpet", LAYER_DUNGEON},
    {77, "the ground", LAYER_DUNGEON},
    {78, "luminescent waters", LAYER_LIQUID},
    {79, "luminescent waters", LAYER_LIQUID},
    {80, "the murky waters", LAYER_LIQUID},
    {81, "an open door", LAYER_DUNGEON},
    {82, "a wooden door", LAYER_DUNGEON},
    {83, "an open iron door", LAYER_DUNGEON},
    {84, "a candle-lit altar", LAYER_DUNGEON},
    {85, "an iron cage", LAYER_DUNGEON},
    {86, "a candle-lit altar", LAYER_DUNGEON},
    {87, "the ground", LAYER_DUNGEON},
    {88, "blinding light", LAYER_SURFACE},
    {89, "a glowing glyph", LAYER_DUNGEON},
    {90, "a magical glyph", LAYER_DUNGEON},
    {91, "a red glow", LAYER_SURFACE},
    {92, "a red glow", LAYER_SURFACE},
    {93, "a red glow", LAYER_SURFACE},
    {94, "a magical glyph", LAYER_DUNGEON},
    {95, "a lever", LAYER_DUNGEON},
    {96, "an inactive lever", LAYER_DUNGEON},
    {97, "a stone wall", LAYER_DUNGEON},
    {98, "a plummeting bridge", LAYER_LIQUID},
    {99, "a chasm", LAYER_LIQUID},
    {100, "billowing flames", LAYER_SURFACE},
    {101, "a cloud of burning gas", LAYER_SURFACE},
    {102, "a violent explosion", LAYER_SURFACE},
    {103, "a flash of fire", LAYER_SURFACE},
    {104, "sulfurous flames", LAYER_SURFACE},
    {105, nullptr, -1},
    {106, "billowing flames", LAYER_SURFACE},
    {107, "sputtering embers", LAYER_SURFACE},
    {108, "sputtering embers", LAYER_SURFACE},
    {109, "the obsidian ground", LAYER_SURFACE},
    {110, "crackling flames", LAYER_SURFACE},
    {111, "greasy flames", LAYER_SURFACE},
    {112, "shallow water", LAYER_SURFACE},
    {113, "sloshing water", LAYER_SURFACE},
    {114, "shallow water", LAYER_SURFACE},
    {115, "a hole", LAYER_SURFACE},
    {116, "translucent ground", LAYER_SURFACE},
    {117, "ice", LAYER_LIQUID},
    {118, "ice", LAYER_LIQUID},
    {119, "ice", LAYER_LIQUID},
    {120, "melting ice", LAYER_LIQUID},
    {121, "the murky waters", LAYER_LIQUID},
    {122, "ice", LAYER_LIQUID},
    {123, "melting ice", LAYER_LIQUID},
    {124, "shallow water", LAYER_LIQUID},
    {125, "a cloud of caustic gas", LAYER_GAS},
    {126, "a cloud of confusion gas", LAYER_GAS},
    {127, "a net", LAYER_SURFACE},
    {128, nullptr, -1},
    {129, "a cloud of explosive gas", LAYER_GAS},
    {130, "a cloud of caustic gas", LAYER_GAS},
    {131, "a cloud of paralytic gas", LAYER_GAS},
    {132, "a cloud of confusion gas", LAYER_GAS},
    {133, "billowing flames", LAYER_SURFACE},
    {134, "a cloud of supernatural darkness", LAYER_GAS},
    {135, "translucent ground", LAYER_SURFACE},
    {136, "deadly lichen", LAYER_SURFACE},
    {137, "billowing flames", LAYER_SURFACE},
    {138, "a hole", LAYER_SURFACE},
    {139, "translucent ground", LAYER_SURFACE},
    {140, "a scorched altar", LAYER_DUNGEON},
    {141, "glowing glass pipes", LAYER_SURFACE},
    {142, "charred glass pipes", LAYER_SURFACE},
    {143, "a scorched altar", LAYER_DUNGEON},
    {144, "the ground", LAYER_LIQUID},
    {145, "a sacrifice altar", LAYER_DUNGEON},
    {146, "a sacrificial pit", LAYER_DUNGEON},
    {147, "an iron cage", LAYER_DUNGEON},
    {148, "an empty coffin", LAYER_DUNGEON},
    {149, "billowing flames", LAYER_SURFACE},
    {150, "the ground", LAYER_DUNGEON},
    {151, "a candle-lit altar", LAYER_DUNGEON},
    {152, "a hole", LAYER_LIQUID},
    {153, "lava", LAYER_LIQUID},
    {154, "an inactive pressure plate", LAYER_DUNGEON},
    {155, "a cracking wall", LAYER_DUNGEON},
    {156, "billowing flames", LAYER_SURFACE},
    {157, "a dry wooden barricade", LAYER_DUNGEON},
    {158, "shallow water", LAYER_LIQUID},
    {159, "shallow water", LAYER_LIQUID},
    {160, "shallow water", LAYER_LIQUID},
    {161, "shallow water", LAYER_LIQUID},
    {162, "the murky waters", LAYER_LIQUID},
    {163, "the crumbling ground", LAYER_LIQUID},
    {164, "a chasm", LAYER_LIQUID},
    {165, "the crumbling ground", LAYER_LIQUID},
    {166, "the ground", LAYER_LIQUID},
    {167, "a stone bridge", LAYER_LIQUID},
    {168, "a stone bridge", LAYER_LIQUID},
    {169, "a stone bridge", LAYER_LIQUID},
    {170, "the brink of a chasm", LAYER_LIQUID},
    {171, "lava", LAYER_LIQUID},
    {172, "cooling lava", LAYER_LIQUID},
    {173, "the obsidian ground", LAYER_SURFACE},
    {174, "an inactive gas vent", LAYER_DUNGEON},
    {175, "a gas vent", LAYER_DUNGEON},
    {176, "a heavy portcullis", LAYER_DUNGEON},
    {177, "the ground", LAYER_DUNGEON},
    {178, "a cloud of caustic gas", LAYER_GAS},
    {179, "an inactive gas vent", LAYER_DUNGEON},
    {180, "a gas vent", LAYER_DUNGEON},
    {181, "a cloud of explosive gas", LAYER_GAS},
    {182, "a fallen torch", LAYER_DUNGEON},
    {183, "an inactive gas vent", LAYER_DUNGEON},
    {184, "a cloud of paralytic gas", LAYER_GAS},
    {185, "an inactive gas vent", LAYER_DUNGEON},
    {186, "a pool of blood", LAYER_SURFACE},
    {187, "a cracking statue", LAYER_DUNGEON},
    {188, "a pile of rubble", LAYER_SURFACE},
    {189, "a stone wall", LAYER_DUNGEON},
    {190, "", LAYER_LIQUID},
    {191, "a rough granite wall", LAYER_LIQUID},
    {192, "the ground", LAYER_DUNGEON},
    {193, "the ground", LAYER_DUNGEON},
    {194, "the ground", LAYER_DUNGEON},
    {195, "the ground", LAYER_DUNGEON},
    {196, "a wall-mounted torch", LAYER_DUNGEON},
    {197, "a sputtering torch", LAYER_DUNGEON},
    {198, "a bog", LAYER_LIQUID},
    {199, "a bog", LAYER_LIQUID},
    {200, "a shining crystal globe", LAYER_DUNGEON},
    {201, "a stone wall", LAYER_DUNGEON},
    {202, "shallow water", LAYER_LIQUID},
    {203, "the murky waters", LAYER_LIQUID},
    {204, "shallow water", LAYER_LIQUID},
    {205, "withered fungus", LAYER_SURFACE},
    {206, "a bog", LAYER_LIQUID},
    {207, "filthy hay", LAYER_SURFACE},
    {208, "a pile of filthy effects", LAYER_SURFACE},
    {209, "the carpet", LAYER_DUNGEON},
    {210, "burned carpet", LAYER_SURFACE},
    {211, "a chasm", LAYER_LIQUID},
    {212, "a stone bridge", LAYER_LIQUID},
    {213, "the murky waters", LAYER_LIQUID},
    {214, "shallow water", LAYER_LIQUID},
    {215, "a pile of rubble", LAYER_SURFACE},
    {216, "an open cage", LAYER_DUNGEON},
    {217, "a cloud of putrid smoke", LAYER_GAS},
    {218, "a cloud of putrid smoke", LAYER_GAS},
};
// clang-format on

TEST(DungeonFeaturesTest, EveryRowPlacesItsTileInItsLayer) {
    // The table takes its length from its entries, so a feature added to the catalog without an
    // entry here is caught by this comparison. It is fatal, because the rest means little when the
    // two have different lengths.
    ASSERT_EQ(std::size(placements), static_cast<size_t>(NUMBER_DUNGEON_FEATURES));
    for (const placementCase &c : placements) {
        SCOPED_TRACE(testing::Message() << "feature " << c.row);
        const dungeonFeature &f = dungeonFeatureCatalog[c.row];
        // Rows 0, 40, 105 and 128 take this path. Their layer is not compared, since without a
        // tile it has nothing to go into it.
        if (c.tileDescription == nullptr) {
            EXPECT_EQ(f.tileId, 0);
            continue;
        }
        EXPECT_EQ(f.layer, c.layer);
        // Fatal, because tileId is used as an index just below. Zero is refused here since the
        // table says that this row does place something.
        ASSERT_GT(f.tileId, 0);
        ASSERT_LT(f.tileId, NUMBER_TILETYPES);
        // Several rows share a description, such as "the ground", so a match does not settle which
        // tile it is. For the rows in givenRows the id itself is checked there.
        EXPECT_STREQ(tileCatalog[f.tileId].description, c.tileDescription);
    }
    // An empty description identifies the tile poorly, so its id is fixed as well.
    EXPECT_EQ(dungeonFeatureCatalog[190].tileId, 208) << "the one tile without a description";
}

// Ties the DF_ constants to catalog rows. If rows are inserted or moved and a constant is not, it
// still names a valid row, only a different one, and the tile or layer found there gives it away.
TEST(DungeonFeaturesTest, TheRowsCodeNamesPlaceWhatTheirUsersExpect) {
    const struct {
        int row;
        const char *tileDescription;
        int layer;
    } cases[] = {
        {DF_VOMIT, "a puddle of vomit", LAYER_SURFACE},
        {DF_GREEN_CRYSTAL, "a green crystal", LAYER_SURFACE},
        {DF_SACRED_GLYPHS, "a sacred glyph", LAYER_SURFACE},
        {DF_TUNNEL_RUBBLE, "a pile of rubble", LAYER_SURFACE},
        {DF_CRYSTAL_RUBBLE, "a pile of rubble", LAYER_SURFACE},
        {DF_INCENDIARY_BURST, "a flash of fire", LAYER_SURFACE},
        {DF_ITEM_BURNS, "crackling flames", LAYER_SURFACE},
        {DF_CREATURE_BURNS, "greasy flames", LAYER_SURFACE},
        {DF_CAUSTIC_POTION, "a cloud of caustic gas", LAYER_GAS},
        {DF_PARALYSIS_POTION, "a cloud of paralytic gas", LAYER_GAS},
        {DF_CONFUSION_POTION, "a cloud of confusion gas", LAYER_GAS},
        {DF_INCINERATION_POTION, "billowing flames", LAYER_SURFACE},
        {DF_DARKNESS_POTION, "a cloud of supernatural darkness", LAYER_GAS},
        {DF_DESCENT_POTION, "translucent ground", LAYER_SURFACE},
        {DF_CREEPING_DEATH_POTION, "deadly lichen", LAYER_SURFACE},
        {DF_IMMOLATION_BURST, "billowing flames", LAYER_SURFACE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "feature " << c.row);
        const dungeonFeature &f = dungeonFeatureCatalog[c.row];
        EXPECT_STREQ(tileCatalog[f.tileId].description, c.tileDescription);
        EXPECT_EQ(f.layer, c.layer);
    }
    // Tunnelling spreads rubble and wakes what sleeps in the walls; crystallising leaves a
    // single cell of it.
    EXPECT_EQ(dungeonFeatureCatalog[DF_TUNNEL_RUBBLE].startChance, 45);
    // Both rubble constants have the same description and layer, so the table above cannot tell
    // them apart. The spread numbers can: 45 less 23 leaves 22, and a second step goes below zero.
    EXPECT_EQ(dungeonFeatureCatalog[DF_TUNNEL_RUBBLE].chanceDecrement, 23);
    // Row 7 also places rubble with 45 and 23 but has no flags, so this comparison is what rules
    // it out.
    EXPECT_EQ(dungeonFeatureCatalog[DF_TUNNEL_RUBBLE].featureFlags, SPAWN_WAKES_DORMANT);
    // A start of 0 is what sets this rubble apart from the spreading kind.
    EXPECT_EQ(dungeonFeatureCatalog[DF_CRYSTAL_RUBBLE].startChance, 0);
    // An obstruction bolt starts its crystal at 100 and sets the decrement itself.
    EXPECT_EQ(dungeonFeatureCatalog[DF_GREEN_CRYSTAL].startChance, 100);
    // Other rows place "billowing flames" too, among them row 133, which has no flash. The tint
    // tells this one from those, and the range test then requires it to have a radius above 0.
    EXPECT_EQ(dungeonFeatureCatalog[DF_IMMOLATION_BURST].flashTint, &yellow);
}

// The flares of the light catalog's use list; every other row flares nothing.
TEST(DungeonFeaturesTest, FlaresFollowTheLightsUseList) {
    // Listed from light to features, the reverse of how the catalog stores it. A feature may stand
    // under one light only, since a row has a single flareLight.
    const struct {
        int light;
        std::set<int> features;
    } uses[] = {
        {23, {140, 142}},
        {25, {53, 143}},
        {26, {13, 14, 15, 16, 17, 18,  19,  20,  21,  22,  83,
              84, 85, 87, 95, 99, 151, 174, 176, 177, 179, 183}},
        {27, {105, 110, 111, 182}},
        {29, {35, 38, 133}},
        {32, {200}},
    };
    // Goes through all rows, not just the listed ones, so a flare on a row missing from the list
    // fails just as a wrong light on a listed row does.
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        SCOPED_TRACE(testing::Message() << "feature " << row);
        // Stays 0 for a row that no light lists. Row 53 ends with 25, while row 54 keeps the 0.
        int expected = 0;
        for (const auto &use : uses) {
            if (use.features.count(row)) {
                // The search goes on after a match, so if a row were listed twice the later light
                // would win. The lists share no row at present.
                expected = use.light;
            }
        }
        EXPECT_EQ(dungeonFeatureCatalog[row].flareLight, expected);
    }
}

// Other code and tests use these fields as indexes. Each upper bound is a count and therefore
// exclusive, while 0 is allowed throughout, as the value for no tile, flare or follow-up.
TEST(DungeonFeaturesTest, EveryReferenceIsInRange) {
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        const dungeonFeature &f = dungeonFeatureCatalog[row];
        SCOPED_TRACE(testing::Message() << "feature " << row);
        EXPECT_GE(f.tileId, 0);
        EXPECT_LT(f.tileId, NUMBER_TILETYPES);
        EXPECT_GE(f.layer, LAYER_DUNGEON);
        EXPECT_LT(f.layer, NUMBER_TERRAIN_LAYERS);
        EXPECT_GE(f.flareLight, 0);
        EXPECT_LT(f.flareLight, NUMBER_LIGHT_KINDS);
        EXPECT_GE(f.spreadOnlyOnto, 0);
        EXPECT_LT(f.spreadOnlyOnto, NUMBER_TILETYPES);
        EXPECT_GE(f.followUpFeature, 0);
        EXPECT_LT(f.followUpFeature, NUMBER_DUNGEON_FEATURES);
        // The mask keeps the ten lowest bits. A value with any higher bit, from 0x400 upwards,
        // leaves a remainder and fails, so a new flag beyond the tenth needs a wider mask.
        EXPECT_EQ(f.featureFlags & ~0x3FFu, 0u);
        EXPECT_GE(f.radius, 0);
        // This flag sits in the catalog row itself beside the message, and it must be clear in
        // every row when the test reads it.
        EXPECT_FALSE(f.messageShown);
        // The rule runs one way only. A radius without a tint is allowed, as in row 128, where 39
        // belongs to the alarm.
        if (f.flashTint != nullptr) {
            EXPECT_GT(f.radius, 0) << "a flash without a radius shows nothing";
        }
    }
}

// A chain of follow-ups that came back to a row it passed would spawn features for ever.
TEST(DungeonFeaturesTest, FollowUpChainsEnd) {
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        SCOPED_TRACE(testing::Message() << "feature " << row);
        // Starts empty for every row, because chains may share their tail: row 99 is reached from
        // row 105 and is also a start of its own.
        std::set<int> passed;
        // Follows the links until 0. Row 105 goes to 99, then 98, then ends, and row 0 never
        // enters the loop. Each follow-up is used as an index, so it has to lie within the
        // catalog, as the test above demands.
        for (int f = row; f != 0; f = dungeonFeatureCatalog[f].followUpFeature) {
            // insert reports false in second when the row is already in the set. The assertion has
            // to be fatal, because on a closed chain the loop would never reach 0 and the test
            // would hang.
            ASSERT_TRUE(passed.insert(f).second) << "row " << f << " comes round again";
        }
    }
}

// A chance that never dwindles would grow an area over the whole map; only gas, which takes its
// start value as a volume, has no decrement.
TEST(DungeonFeaturesTest, OnlyGasSpreadsWithoutDwindling) {
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        const dungeonFeature &f = dungeonFeatureCatalog[row];
        SCOPED_TRACE(testing::Message() << "feature " << row);
        // Rows with a start of 0, such as the doors and traps, are left out, because a missing
        // decrement has nothing to spread there. The comparison also catches a negative decrement,
        // which would raise the chance at each step.
        if (f.startChance > 0 && f.chanceDecrement <= 0) {
            EXPECT_EQ(f.layer, LAYER_GAS);
        }
    }
}

// Gas is placed as a volume: shattered dewars 20000, potions and gas traps 1000, puffs 12 to
// 350; gas tiles go into the gas layer and nothing else does.
TEST(DungeonFeaturesTest, GasIsPlacedAsAVolumeInTheGasLayer) {
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        const dungeonFeature &f = dungeonFeatureCatalog[row];
        SCOPED_TRACE(testing::Message() << "feature " << row);
        // The gases are recognised by their tile ids, 168 to 176 with both ends included. If tiles
        // are inserted before or among them, these two numbers have to move too.
        const bool gasTile = f.tileId >= 168 && f.tileId <= 176;
        if (f.tileId != 0) {
            // Works in both directions: a gas tile in another layer fails, and so does any other
            // tile in the gas layer. Rows without a tile are skipped, as row 40 names the gas
            // layer and places nothing.
            EXPECT_EQ(gasTile, f.layer == LAYER_GAS);
        }
        if (!gasTile) {
            continue;
        }
        // From here on only gas rows remain. With a volume in startChance there is no chance to
        // reduce, so a decrement would have no meaning.
        EXPECT_EQ(f.chanceDecrement, 0);
        EXPECT_EQ(f.spreadOnlyOnto, 0);
        // Leaves gaps on purpose of the rule above: 350 passes, 351 to 999 fail, and 1000 passes
        // again. A volume of 0 fails too, so each gas row really releases something.
        EXPECT_TRUE(f.startChance == 20000 || f.startChance == 1000 ||
                    (f.startChance >= 12 && f.startChance <= 350))
            << f.startChance;
    }
}

// Messages are shown as sentences: they start in lower case, are capitalised when shown, and
// end with their stop.
TEST(DungeonFeaturesTest, MessagesReadAsSentences) {
    for (int row = 0; row < NUMBER_DUNGEON_FEATURES; row++) {
        const std::string text = dungeonFeatureCatalog[row].message;
        // Most of the listed rows have no message. The skip is also needed because front and back
        // may not be called on an empty string.
        if (text.empty()) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "feature " << row << ": " << text);
        // islower is defined only for unsigned char values and EOF, so a plain char that is
        // negative must be converted first.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(text.front())));
        // A quotation closes after its own stop.
        const char stop = text.back() == '"' ? text[text.size() - 2] : text.back();
        // For the altar's message the last character is the quotation mark, so the one before it,
        // '!', is tested. A message without a closing quotation is judged by its own last
        // character.
        EXPECT_TRUE(stop == '.' || stop == '!');
        // Finds two spaces in a row, which can slip in where a long text is joined from pieces.
        // npos means that none were found.
        EXPECT_EQ(text.find("  "), std::string::npos);
    }
}

} // namespace
