// The terrain tile catalog against its fixed rows and the rules that every row keeps.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Varnok.h"

namespace {

// Rows of the dungeon feature catalog; tiles name features by row number.
constexpr int FEATURE_ROW_COUNT = 219;

// Labels a catalog row for failure messages, so that rowName(42) gives "tile row 42". The loops
// below check many rows with the same lines of code, and without this label a failure would not
// say which row broke.
std::string rowName(int row) {
    return "tile row " + std::to_string(row);
}

// Rows whose every column other code relies on.
struct fixedRow {
    // Index into tileCatalog. The rows are named by plain number throughout these tests, so
    // inserting a tile in the middle of the catalog moves every later row and means renumbering
    // the tables, sets and maps here.
    int row;
    // Both flag words are compared whole, so a stray extra bit fails just as a missing one does.
    uint32_t terrainFlags;
    uint32_t mechanismFlags;
    // Runs from 0, as in the stone walls, to 100, as in the empty row 0. The range test below sets
    // 100 as the upper limit.
    int layerPriority;
    int ignitionChance;
    // This and the next two are row numbers in the feature catalog, with 0 standing for no
    // feature. For most traps the burn feature is also what the trap releases, which the trap test
    // relies on.
    int burnFeature;
    int discoverFeature;
    int promoteFeature;
    // Ranges up to 10000, which row 8 reaches. A negative number is not an error: it marks a row
    // whose chance grows with neighbours of another kind, such as -1500 in row 95.
    int promotionChance;
    // Light kind of the tile's own glow, with 0 for none. The glow test checks the same column
    // through the named light constants, so number and constant must agree: row 16 has 33 here and
    // TORCH_LIGHT there.
    int glowLightId;
    // Guards against shifted rows, because neighbouring rows can have equal numbers in most
    // columns; rows 12 to 14, for instance, differ only in this text.
    const char *description;
};

// clang-format off
const fixedRow fixedRows[] = {
        {0, 0x0, 0x0, 100, 0, 100, 0, 0, 0, 0, "a chilly void"},
        {1, 0x3F, 0x20000, 0, 0, 100, 0, 0, 0, 0, "a rough granite wall"},
        {2, 0x0, 0x0, 95, 0, 100, 0, 0, 0, 0, "the ground"},
        {3, 0x0, 0x0, 95, 0, 100, 0, 0, 0, 0, "the ground"},
        {4, 0x400, 0x8000, 85, 0, 107, 0, 0, 0, 0, "the carpet"},
        {5, 0x0, 0x0, 85, 0, 107, 0, 0, 0, 0, "the marble ground"},
        {6, 0x3F, 0x20000, 0, 0, 100, 0, 0, 0, 0, "a stone wall"},
        {7, 0x412, 0xA8018, 25, 50, 107, 0, 81, 0, 0, "a wooden door"},
        {8, 0x400, 0xA8000, 25, 50, 107, 0, 82, 10000, 0, "an open door"},
        {9, 0x43F, 0x28001, 0, 50, 107, 13, 0, 0, 0, "a stone wall"},
        {10, 0x3F, 0x19E8002, 15, 50, 107, 0, 83, 0, 0, "a locked iron door"},
        {11, 0x8, 0xA0000, 90, 50, 107, 0, 0, 0, 0, "an open iron door"},
        {12, 0xC, 0x19E0018, 30, 0, 100, 0, 40, 0, 0, "a downward staircase"},
        {13, 0xC, 0x19E0018, 30, 0, 100, 0, 40, 0, 0, "an upward staircase"},
        {14, 0xC, 0x19E0018, 30, 0, 100, 0, 40, 0, 0, "the dungeon exit"},
        {15, 0xC, 0x19E0018, 30, 0, 100, 0, 40, 0, 47, "a crystal portal"},
        {16, 0x3F, 0x20000, 0, 0, 100, 0, 0, 0, 33, "a wall-mounted torch"},
        {17, 0x3D, 0x30000, 0, 0, 100, 0, 0, 0, 52, "a crystal formation"},
        {18, 0x5, 0x4E8400, 10, 0, 100, 0, 177, 0, 0, "a heavy portcullis"},
        {19, 0x0, 0x8400, 95, 0, 100, 0, 176, 0, 0, "the ground"},
        {26, 0x3F, 0x28001, 0, 0, 100, 95, 0, 0, 0, "a stone wall"},
        {27, 0x3F, 0x10E8440, 0, 0, 100, 0, 96, 0, 0, "a lever"},
        {37, 0x0, 0x8400, 95, 0, 100, 0, 194, 0, 0, "the ground"},
        {38, 0x0, 0x8000, 95, 0, 100, 0, 195, 1500, 0, "the ground"},
        {40, 0x0, 0x8440, 95, 0, 100, 0, 0, 0, 0, "the ground"},
        {45, 0x8, 0xC8420, 17, 0, 0, 0, 86, 0, 53, "a candle-lit altar"},
        {46, 0x8, 0xC8420, 17, 0, 0, 0, 87, 0, 53, "a candle-lit altar"},
        {47, 0x9, 0xE8400, 17, 0, 0, 0, 151, 0, 53, "an iron cage"},
        {53, 0x80000, 0x1, 95, 0, 125, 14, 0, 0, 0, "the ground"},
        {54, 0x80000, 0xC0000, 30, 0, 125, 0, 0, 0, 0, "a caustic gas trap"},
        {55, 0x80, 0x1, 95, 0, 125, 17, 0, 0, 0, "the ground"},
        {56, 0x80, 0x0, 30, 0, 125, 0, 0, 0, 0, "a hole"},
        {57, 0x80000, 0x401, 95, 0, 0, 15, 0, 0, 0, "the ground"},
        {58, 0x80000, 0xC0400, 30, 0, 0, 0, 0, 0, 0, "a paralysis trigger"},
        {59, 0x0, 0x8401, 95, 0, 100, 183, 184, 0, 0, "the ground"},
        {61, 0x80000, 0x1, 95, 0, 126, 18, 0, 0, 0, "the ground"},
        {62, 0x80000, 0xC0000, 30, 0, 126, 0, 0, 0, 0, "a confusion trap"},
        {63, 0x80000, 0x1, 95, 0, 106, 19, 0, 0, 0, "the ground"},
        {64, 0x80000, 0xC0000, 30, 0, 106, 0, 0, 0, 0, "a fire trap"},
        {65, 0x80000, 0x1, 95, 0, 112, 20, 0, 0, 0, "the ground"},
        {66, 0x80000, 0xC0000, 58, 0, 112, 0, 0, 0, 0, "a flood trap"},
        {67, 0x80000, 0x1, 95, 0, 127, 21, 0, 0, 0, "the ground"},
        {68, 0x80000, 0xC0000, 30, 0, 127, 0, 0, 0, 0, "a net trap"},
        {69, 0x80000, 0x1, 95, 0, 128, 22, 0, 0, 0, "the ground"},
        {70, 0x80000, 0xC0000, 30, 0, 128, 0, 0, 0, 0, "an alarm trap"},
        {71, 0x0, 0x8401, 95, 0, 100, 174, 175, 0, 0, "the ground"},
        {74, 0x0, 0x8401, 95, 0, 100, 179, 180, 0, 0, "the ground"},
        {78, 0x80000, 0xC8418, 15, 0, 0, 0, 154, 0, 0, "a pressure plate"},
        {86, 0x2400, 0x24200, 40, 100, 43, 0, 0, 0, 0, "the murky waters"},
        {87, 0x0, 0x24200, 55, 0, 43, 0, 0, 0, 0, "shallow water"},
        {89, 0x80, 0x20000, 40, 0, 100, 0, 0, 0, 0, "a chasm"},
        {90, 0x0, 0x0, 80, 0, 100, 0, 0, 0, 0, "the brink of a chasm"},
        {91, 0x0, 0x8400, 95, 0, 100, 0, 163, 0, 0, "the ground"},
        {93, 0x100, 0x20200, 40, 0, 109, 0, 0, 0, 34, "lava"},
        {95, 0x100, 0x28200, 40, 0, 109, 0, 173, -1500, 34, "cooling lava"},
        {99, 0x40, 0x0, 40, 0, 67, 0, 66, 800, 0, "hissing brimstone"},
        {100, 0x0, 0x0, 50, 0, 100, 0, 0, 0, 0, "the obsidian ground"},
        {101, 0x400, 0x8000, 45, 50, 105, 0, 0, 0, 0, "a rickety rope bridge"},
        {103, 0x400, 0x8000, 45, 50, 100, 0, 0, 0, 0, "a rickety rope bridge"},
        {108, 0x400, 0x8000, 35, 100, 121, 0, 120, -100, 0, "ice"},
        {110, 0x400, 0x8000, 35, 100, 124, 0, 123, -100, 0, "ice"},
        {112, 0x80, 0x28000, 9, 0, 100, 0, 116, -1000, 0, "a hole"},
        {113, 0x80, 0x28000, 9, 0, 100, 0, 116, -1000, 58, "a hole"},
        {114, 0x0, 0x8000, 50, 0, 100, 0, 0, -500, 0, "translucent ground"},
        {115, 0x2400, 0x2C200, 41, 100, 43, 0, 114, -200, 0, "sloshing water"},
        {116, 0x0, 0x2C200, 50, 0, 43, 0, 48, -100, 0, "shallow water"},
        {135, 0x0, 0x20000, 70, 0, 100, 0, 0, 0, 0, "a pile of rubble"},
        {147, 0x31, 0x28008, 0, 0, 0, 0, 52, -200, 51, "a green crystal"},
        {148, 0x31, 0x28008, 0, 0, 0, 0, 0, -10000, 51, "a dissolving crystal"},
        {168, 0x4400, 0x21000, 35, 100, 101, 0, 0, 0, 0, "a cloud of caustic gas"},
        {169, 0x20400, 0x22000, 35, 100, 101, 0, 0, 0, 49, "a cloud of confusion gas"},
        {170, 0x8400, 0x22000, 35, 100, 101, 0, 0, 0, 0, "a cloud of putrescence"},
        {171, 0x8000, 0x22000, 35, 0, 101, 0, 0, 0, 0, "a cloud of putrid smoke"},
        {172, 0x10400, 0x22000, 35, 100, 101, 0, 0, 0, 0, "a cloud of paralytic gas"},
        {173, 0x400, 0x220000, 35, 100, 101, 0, 102, 0, 0, "a cloud of explosive gas"},
        {174, 0x4000, 0x22000, 35, 0, 101, 0, 0, 0, 0, "a cloud of scalding steam"},
        {175, 0x0, 0x20000, 35, 0, 101, 0, 0, 0, 50, "a cloud of supernatural darkness"},
        {176, 0x40000, 0x22000, 35, 0, 101, 0, 0, 0, 0, "a cloud of healing spores"},
        {185, 0x0, 0x8420, 95, 0, 100, 0, 0, 0, 0, "the ground"},
        {186, 0x8, 0x20C8400, 17, 0, 0, 0, 140, 0, 0, "a commutation altar"},
        {190, 0x8, 0xC0400, 17, 0, 0, 0, 143, 0, 53, "a resurrection altar"},
        {192, 0x0, 0x440, 95, 0, 0, 0, 0, 0, 0, "the ground"},
        {209, 0x0, 0x8000, 100, 0, 0, 0, 192, -2000, 0, "a rough granite wall"},
};

// The visible side of a tile. It is a separate table because its choice of rows differs from that
// of fixedRows. Where a row is in both, its description is written twice and a change of text must
// be made in both.
struct fixedLook {
    int row;
    displayGlyph glyph;
    // The colours are held as addresses of the shared colour objects, and nullptr means that the
    // tile sets no colour of its own, as in the foreground of the gas rows.
    const color *fore;
    const color *back;
    const char *description;
    const char *flavor;
};

// Texts must match to the last character. Rows 16 and 21 are both wall torches with the same
// glyph, yet the flavor text of row 21 has a comma after "wall", and its foreground is
// torchLightColor instead of torchColor.
const fixedLook fixedLooks[] = {
        {0, 32, &black, &black, "a chilly void", ""},
        {1, 230, &wallBackColor, &graniteBackColor, "a rough granite wall", "The granite is split open with splinters of rock jutting out at odd angles."},
        {2, 196, &floorForeColor, &floorBackColor, "the ground", ""},
        {4, 231, &carpetForeColor, &carpetBackColor, "the carpet", "Ornate carpeting fills this room, a relic of ages past."},
        {5, 231, &marbleForeColor, &marbleBackColor, "the marble ground", "Light from the nearby crystals catches the grain of the lavish marble floor."},
        {6, 132, &wallForeColor, &wallBackColor, "a stone wall", "The rough stone wall is firm and unyielding."},
        {7, 136, &doorForeColor, &doorBackColor, "a wooden door", "you pass through the doorway."},
        {8, 134, &doorForeColor, &doorBackColor, "an open door", "you pass through the doorway."},
        {9, 132, &wallForeColor, &wallBackColor, "a stone wall", "The rough stone wall is firm and unyielding."},
        {10, 232, &ironDoorForeColor, &ironDoorBackColor, "a locked iron door", "you search your pack but do not have a matching key."},
        {11, 233, &white, &ironDoorBackColor, "an open iron door", "you pass through the doorway."},
        {12, 151, &itemColor, &stairsBackColor, "a downward staircase", "stairs spiral downward into the depths."},
        {13, 149, &itemColor, &stairsBackColor, "an upward staircase", "stairs spiral upward."},
        {14, 209, &lightBlue, &firstStairsBackColor, "the dungeon exit", "the gilded doors leading out of the dungeon are sealed by an invisible force."},
        {15, 209, &wallCrystalColor, &firstStairsBackColor, "a crystal portal", "dancing lights play across the plane of this sparkling crystal portal."},
        {16, 234, &torchColor, &wallBackColor, "a wall-mounted torch", "The torch is anchored firmly to the wall and sputters quietly in the gloom."},
        {17, 235, &wallCrystalColor, &wallCrystalColor, "a crystal formation", "You feel the crystal's glossy surface and admire the dancing lights beneath."},
        {18, 236, &gray, &floorBackColor, "a heavy portcullis", "The iron bars rattle but will not budge; they are firmly locked in place."},
        {19, 196, &floorForeColor, &floorBackColor, "the ground", ""},
        {20, 237, &doorForeColor, &floorBackColor, "a dry wooden barricade", "The wooden barricade is firmly set but has dried over the years. Might it burn?"},
        {21, 234, &torchLightColor, &wallBackColor, "a wall-mounted torch", "The torch is anchored firmly to the wall, and sputters quietly in the gloom."},
        {27, 223, &wallForeColor, &wallBackColor, "a lever", "The lever moves."},
        {28, 224, &wallForeColor, &wallBackColor, "an inactive lever", "The lever won't budge."},
        {32, 239, &wallBackColor, &statueBackColor, "a cracking statue", "Deep cracks ramble down the side of the statue even as you watch."},
        {42, 257, &altarForeColor, &altarBackColor, "a candle-lit altar", "ornate gilding spirals around a spherical depression in the top of the altar."},
        {43, 194, &altarForeColor, &altarBackColor, "a candle-lit altar", "a cage, open on the bottom, hangs over this altar on a retractable chain."},
        {44, 240, &altarBackColor, &veryDarkGray, "an iron cage", "the missing item must be replaced before you can access the remaining items."},
        {47, 240, &altarBackColor, &veryDarkGray, "an iron cage", "the cage won't budge. Perhaps there is a way to raise it nearby..."},
        {50, 240, &gray, &darkGray, "a locked iron cage", "the bars of the cage are firmly set and will not budge."},
        {53, 196, &floorForeColor, &floorBackColor, "the ground", ""},
        {54, 198, &poisonGasColor, nullptr, "a caustic gas trap", "there is a hidden pressure plate in the floor above a reserve of caustic gas."},
        {55, 196, &floorForeColor, &floorBackColor, "the ground", "you plunge through a hidden trap door!"},
        {56, 197, &chasmForeColor, &black, "a hole", "you plunge through a hole in the ground!"},
        {57, 196, &floorForeColor, &floorBackColor, "the ground", ""},
        {58, 198, &pink, nullptr, "a paralysis trigger", "there is a hidden pressure plate in the floor."},
        {78, 198, &white, &chasmEdgeBackColor, "a pressure plate", "There is an exposed pressure plate here. A thrown item might trigger it."},
        {80, 245, &glyphColor, nullptr, "a magical glyph", "A strange glyph, engraved into the floor, flickers with magical light."},
        {81, 245, &glyphColor, nullptr, "a glowing glyph", "A strange glyph, engraved into the floor, radiates magical light."},
        {82, 221, &poisonGasColor, &darkGray, "a glass dewar of caustic gas", ""},
        {86, 195, &deepWaterForeColor, &deepWaterBackColor, "the murky waters", "the current tugs you in all directions."},
        {87, 0, &shallowWaterForeColor, &shallowWaterBackColor, "shallow water", "the water is cold and reaches your knees."},
        {88, 139, &mudForeColor, &mudBackColor, "a bog", "you are knee-deep in thick, foul-smelling mud."},
        {89, 197, &chasmForeColor, &black, "a chasm", "you plunge downward into the chasm!"},
        {90, 196, &white, &chasmEdgeBackColor, "the brink of a chasm", "chilly winds blow upward from the stygian depths."},
        {92, 196, &white, &chasmEdgeBackColor, "the crumbling ground", "cracks are appearing in the ground beneath your feet!"},
        {93, 195, &fireForeColor, &lavaBackColor, "lava", "searing heat rises from the lava."},
        {95, 195, &fireForeColor, &lavaBackColor, "cooling lava", "searing heat rises from the lava."},
        {98, 249, &brimstoneForeColor, &brimstoneBackColor, "hissing brimstone", "the jagged brimstone hisses and spits ominously as it crunches under your feet."},
        {99, 249, &brimstoneForeColor, &brimstoneBackColor, "hissing brimstone", "the jagged brimstone hisses and spits ominously as it crunches under your feet."},
        {100, 196, &darkGray, &obsidianBackColor, "the obsidian ground", "the ground has fused into obsidian."},
        {101, 246, &bridgeFrontColor, &bridgeBackColor, "a rickety rope bridge", "the rickety rope bridge creaks underfoot."},
        {102, 246, &bridgeFrontColor, &bridgeBackColor, "a plummeting bridge", "the bridge is plunging into the chasm before your eyes!"},
        {103, 246, &bridgeFrontColor, &bridgeBackColor, "a rickety rope bridge", "the rickety rope bridge is staked to the edge of the chasm."},
        {104, 196, &white, &chasmEdgeBackColor, "a stone bridge", "the narrow stone bridge winds precariously across the chasm."},
        {108, 196, &white, &lightBlue, "ice", "a sheet of ice extends into the water, ripples frozen into its glossy surface."},
        {112, 197, &chasmForeColor, &black, "a hole", "you plunge downward into the hole!"},
        {115, 195, &deepWaterForeColor, &deepWaterBackColor, "sloshing water", "roiling water floods the room."},
        {121, 254, &lichenColor, nullptr, "deadly lichen", "venomous barbs cover the quivering tendrils of this fast-growing lichen."},
        {140, 175, &white, nullptr, "a spiderweb", "thick, sticky spiderwebs fill the area."},
        {142, 200, &foliageColor, nullptr, "dense foliage", "dense foliage fills the area, thriving on what sunlight trickles in."},
        {147, 235, &forceFieldColor, &forceFieldColor, "a green crystal", "The translucent green crystal is melting away in front of your eyes."},
        {149, 245, &sacredGlyphColor, nullptr, "a sacred glyph", "a sacred glyph adorns the floor, glowing with a powerful warding enchantment."},
        {160, 199, &fireForeColor, nullptr, "billowing flames", "flames billow upward."},
        {164, 199, &yellow, nullptr, "a violent explosion", "the force of the explosion slams into you."},
        {168, 32, nullptr, &poisonGasColor, "a cloud of caustic gas", "you can feel the purple gas eating at your flesh."},
        {173, 32, nullptr, &methaneColor, "a cloud of explosive gas", "the smell of explosive swamp gas fills the air."},
        {174, 32, nullptr, &white, "a cloud of scalding steam", "scalding steam fills the air!"},
        {175, 32, nullptr, nullptr, "a cloud of supernatural darkness", "everything is obscured by an aura of supernatural darkness."},
        {176, 32, nullptr, &darkRed, "a cloud of healing spores", "bloodwort spores, renowned for their healing properties, fill the air."},
        {183, 252, &lichenColor, nullptr, "thorned vines", "thorned vines make a rustling noise as they quiver restlessly."},
        {186, 257, &altarForeColor, &greenAltarBackColor, "a commutation altar", "crude diagrams on this altar and its twin invite you to place items upon them."},
        {190, 194, &altarForeColor, &goldAltarBackColor, "a resurrection altar", "the souls of the dead surround you. A deceased ally might be called back."},
        {194, 256, &altarForeColor, &altarBackColor, "a sacrifice altar", "demonological symbols decorate this altar."},
        {198, 238, &wallBackColor, &statueBackColor, "a marble statue", "The cold marble statue has weathered the years with grace."},
        {204, 132, &wallForeColor, &wallBackColor, "a cracking wall", "Cracks are running ominously across the base of this rough stone wall."},
        {205, 248, &wallCrystalColor, &graniteBackColor, "a darkened crystal globe", "A slight electric shock startles you when you touch the inert crystal globe."},
        {208, 0, nullptr, nullptr, "", ""},
        {209, 0, nullptr, nullptr, "a rough granite wall", "The granite is split open with splinters of rock jutting out at odd angles."},
        {211, 199, &fireForeColor, &statueBackColor, "a ceremonial brazier", "The ancient brazier smolders with a deep crimson flame."},
};
// clang-format on

TEST(TileCatalogTest, FixedRowsHaveTheirValues) {
    for (const fixedRow &f : fixedRows) {
        // The trace lasts until the end of this pass of the loop and is added to each failure
        // raised within it, so the checks below need no message of their own.
        SCOPED_TRACE(rowName(f.row));
        // The index is used as it stands, so a row number in the table must be below the size of
        // the catalog. Binding a reference avoids copying the tile together with its text buffers.
        const tileType &t = tileCatalog[f.row];
        // The checks are EXPECT and not ASSERT, so a row with several wrong columns reports them
        // all in one run and the rows after it are still tested.
        EXPECT_EQ(t.terrainFlags, f.terrainFlags);
        EXPECT_EQ(t.mechanismFlags, f.mechanismFlags);
        EXPECT_EQ(t.layerPriority, f.layerPriority);
        EXPECT_EQ(t.ignitionChance, f.ignitionChance);
        EXPECT_EQ(t.burnFeature, f.burnFeature);
        EXPECT_EQ(t.discoverFeature, f.discoverFeature);
        EXPECT_EQ(t.promoteFeature, f.promoteFeature);
        EXPECT_EQ(t.promotionChance, f.promotionChance);
        EXPECT_EQ(t.glowLightId, f.glowLightId);
        // Compares characters. EXPECT_EQ on two C strings would compare their addresses and fail
        // even for equal text.
        EXPECT_STREQ(t.description, f.description);
    }
}

// Covers glyph, colours and texts, the columns that the value test above leaves out apart from the
// description.
TEST(TileCatalogTest, FixedRowsLookAsTheyShould) {
    for (const fixedLook &f : fixedLooks) {
        SCOPED_TRACE(rowName(f.row));
        const tileType &t = tileCatalog[f.row];
        EXPECT_EQ(t.glyph, f.glyph);
        // Compares addresses, so the tile must point at the very colour object named in the table.
        // Another colour with equal components would fail.
        EXPECT_EQ(t.foreColor, f.fore);
        EXPECT_EQ(t.backColor, f.back);
        EXPECT_STREQ(t.description, f.description);
        EXPECT_STREQ(t.flavorText, f.flavor);
    }
}

// Ties the TILE_ constants to the catalog order. If a constant and its row drift apart, the text
// found at that index is that of another tile.
TEST(TileCatalogTest, NamedRowsAreTheRightTiles) {
    const struct {
        // Filled from a named constant, unlike the plain numbers in the tables above, since the
        // constant itself is what is being tested.
        int row;
        const char *description;
    } cases[] = {
        {TILE_NOTHING, "a chilly void"},
        {TILE_GRANITE, "a rough granite wall"},
        {TILE_FLOOR, "the ground"},
        {TILE_FLOOR_FLOODABLE, "the ground"},
        {TILE_CARPET, "the carpet"},
        {TILE_MARBLE_FLOOR, "the marble ground"},
        {TILE_WALL, "a stone wall"},
        {TILE_DOOR, "a wooden door"},
        {TILE_OPEN_DOOR, "an open door"},
        {TILE_SECRET_DOOR, "a stone wall"},
        {TILE_LOCKED_DOOR, "a locked iron door"},
        {TILE_DOWN_STAIRS, "a downward staircase"},
        {TILE_UP_STAIRS, "an upward staircase"},
        {TILE_DUNGEON_EXIT, "the dungeon exit"},
        {TILE_PORTAL, "a crystal portal"},
        {TILE_TORCH_WALL, "a wall-mounted torch"},
        {TILE_CRYSTAL_WALL, "a crystal formation"},
        {TILE_DEEP_WATER, "the murky waters"},
        {TILE_SHALLOW_WATER, "shallow water"},
        {TILE_CHASM, "a chasm"},
        {TILE_CHASM_EDGE, "the brink of a chasm"},
        {TILE_LAVA, "lava"},
        {TILE_BRIMSTONE, "hissing brimstone"},
        {TILE_OBSIDIAN, "the obsidian ground"},
        {TILE_BRIDGE, "a rickety rope bridge"},
        {TILE_BRIDGE_EDGE, "a rickety rope bridge"},
    };
    // Some texts belong to more than one row: 98 and 99 are both "hissing brimstone", and 101 and
    // 103 are both "a rickety rope bridge". The text alone cannot say which of them a constant
    // means, so flag checks follow the loop.
    for (const auto &c : cases) {
        EXPECT_STREQ(tileCatalog[c.row].description, c.description) << rowName(c.row);
    }
    // The resting brimstone is the lake liquid; the stirring kind would set fire to new levels.
    EXPECT_EQ(tileCatalog[TILE_BRIMSTONE].mechanismFlags & MECH_PROMOTES_ON_CREATURE, 0u);
    // The bridge spans the chasm in the liquid layer; its stakes lie on the surface.
    EXPECT_EQ(tileCatalog[TILE_BRIDGE].terrainFlags & TERRAIN_FALLS_THROUGH, 0u);
}

// Runs over the whole catalog, so a new tile is covered without being added to a table. It keeps
// every number within the bounds of the catalog it points into.
TEST(TileCatalogTest, FeatureAndLightReferencesAreInRange) {
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        SCOPED_TRACE(rowName(i));
        const tileType &t = tileCatalog[i];
        // The three columns share one rule because each is a row number in the same feature
        // catalog.
        for (int feature : {t.burnFeature, t.discoverFeature, t.promoteFeature}) {
            // Zero passes because it means no feature. The trap and secret tests decide where a
            // zero is allowed.
            EXPECT_GE(feature, 0);
            // The limit is exclusive: with 219 rows the last valid number is 218. When the feature
            // catalog grows, FEATURE_ROW_COUNT must grow with it or references to the new rows
            // fail here.
            EXPECT_LT(feature, FEATURE_ROW_COUNT);
        }
        EXPECT_GE(t.glowLightId, 0);
        EXPECT_LT(t.glowLightId, NUMBER_LIGHT_KINDS);
        EXPECT_GE(t.ignitionChance, 0);
        // Both ends are in use: row 0 has 0 and the deep water of row 86 has 100.
        EXPECT_LE(t.ignitionChance, 100);
        // Only the top is bounded, because negative chances are legal and reach -10000 in row 148.
        // The test of scaled promotions lists the negative ones exactly.
        EXPECT_LE(t.promotionChance, 10000);
        EXPECT_LE(t.layerPriority, 100);
    }
}

TEST(TileCatalogTest, ExactlyTheThirteenSecretRowsHaveDiscoverFeatures) {
    // A new secret tile must be added here and given both the secret bit and a discover feature.
    // Nine and 26 are the hidden walls; the other eleven pass for plain ground.
    const std::set<int> secrets = {9, 26, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, 74};
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        SCOPED_TRACE(rowName(i));
        const tileType &t = tileCatalog[i];
        // Reduced to a bool so that it can be compared with the two conditions below. The masked
        // value itself could be any single bit.
        const bool secret = (t.mechanismFlags & MECH_SECRET) != 0;
        // Works in both directions: a listed row without the bit fails, and so does an unlisted
        // row that has it.
        EXPECT_EQ(secret, secrets.count(i) == 1);
        // Row 53 has the bit and feature 14, while its found form, row 54, has neither. A secret
        // without a feature would have nothing to turn into when found, and a feature without the
        // bit would belong to a tile that is not hidden.
        EXPECT_EQ(secret, t.discoverFeature != 0) << "a discover feature goes with the secret bit";
    }
}

// Compares each secret with the ordinary tile it passes for, so a new look for the wall or the
// floor must be given to the secret rows as well.
TEST(TileCatalogTest, SecretsLookLikeWhatTheyHideAmong) {
    const tileType &wall = tileCatalog[TILE_WALL];
    const tileType &floor = tileCatalog[TILE_FLOOR];
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        const tileType &t = tileCatalog[i];
        // Selects by the flag and not by a list, so a newly added secret is held to the same rules
        // at once.
        if (!(t.mechanismFlags & MECH_SECRET)) {
            continue;
        }
        SCOPED_TRACE(rowName(i));
        // What blocks movement must pass for a wall, the rest for floor. Rows 9 and 26 are
        // therefore checked against the stone wall with priority 0, and the remaining secrets
        // against the ground with priority 95.
        const tileType &cover = (t.terrainFlags & TERRAIN_BLOCKS_MOVEMENT) ? wall : floor;
        EXPECT_EQ(t.glyph, cover.glyph);
        EXPECT_EQ(t.foreColor, cover.foreColor);
        EXPECT_EQ(t.backColor, cover.backColor);
        EXPECT_EQ(t.layerPriority, cover.layerPriority);
        // The flavor text is left out of the comparison, because the hidden trap door in row 55
        // has its own line about plunging through it where the plain floor has none.
        EXPECT_STREQ(t.description, cover.description);
        // The two bits are joined into one mask, so having either of them is enough to fail.
        EXPECT_FALSE(t.mechanismFlags & (MECH_LISTED_IN_SIDEBAR | MECH_STOPS_EXPLORATION))
            << "the sidebar and exploration would give the secret away";
    }
}

TEST(TileCatalogTest, ExactlyTheFifteenTrapRowsCarryTheirEffects) {
    // The trap door in row 55 and the hole in row 56 are absent because they make creatures fall
    // through a different terrain flag: they have 0x80, where the rows listed here share 0x80000.
    const std::set<int> traps = {53, 54, 57, 58, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 78};
    // The paralysis trigger and the pressure plate act through their machines.
    const std::set<int> wiredTraps = {57, 58, 78};
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        SCOPED_TRACE(rowName(i));
        const tileType &t = tileCatalog[i];
        const bool trap = (t.terrainFlags & TERRAIN_TRAP) != 0;
        // Stops the whole test at the first mismatch, since the checks below make sense only if
        // the row is known to be a trap or not.
        ASSERT_EQ(trap, traps.count(i) == 1);
        if (!trap) {
            continue;
        }
        // The two kinds exclude each other. Row 57 has burn feature 0 and must be wired to a
        // machine, while row 53 carries its effect directly as burn feature 125.
        if (wiredTraps.count(i)) {
            EXPECT_EQ(t.burnFeature, 0);
            EXPECT_TRUE(t.mechanismFlags & MECH_WIRED);
        } else {
            // Without a feature, a trap that is not wired would have no effect to release.
            EXPECT_NE(t.burnFeature, 0);
        }
    }
}

TEST(TileCatalogTest, FoundSecretsWorkAsTheyDidHidden) {
    // A hidden trap or vent and the form it is found as: finding it must not change what it does.
    const struct {
        // Of the thirteen secret rows, ten stand here with their found form. The hidden walls 9
        // and 26 and the trap door 55 are the ones without a pair in this list.
        int hidden;
        int found;
    } pairs[] = {{53, 54}, {57, 58}, {61, 62}, {63, 64}, {65, 66},
                 {67, 68}, {69, 70}, {59, 60}, {71, 72}, {74, 75}};
    for (const auto &p : pairs) {
        SCOPED_TRACE(rowName(p.hidden));
        const tileType &hidden = tileCatalog[p.hidden];
        const tileType &found = tileCatalog[p.found];
        // Terrain flags must match as a whole, because they hold what the tile does to whoever
        // enters it. The mechanism flags cannot: row 53 has 0x1 and row 54 has 0xC0000, as being
        // hidden or displayed is just what changes.
        EXPECT_EQ(hidden.terrainFlags, found.terrainFlags);
        // For the unwired traps this is the effect itself, for example 125 in both 53 and 54 and
        // 112 in both 65 and 66.
        EXPECT_EQ(hidden.burnFeature, found.burnFeature);
        // Matters for the vents, which act by promotion: row 59 has promote feature 184, and the
        // found vent in row 60 must lead to the same one.
        EXPECT_EQ(hidden.promoteFeature, found.promoteFeature);
        // Only this bit is singled out of the mechanism flags. Rows 57 and 58 have 0x401 and
        // 0xC0400 and agree on 0x400, so the trigger stays connected to its machine once found.
        EXPECT_EQ(hidden.mechanismFlags & MECH_WIRED, found.mechanismFlags & MECH_WIRED);
    }
}

TEST(TileCatalogTest, OnlyTheListedRowsGrowTheirPromotionWithNeighbours) {
    // The magnitude counts once for each neighbour of another kind. By the arithmetic of the last
    // check in this test, row 114 with four such neighbours gets 4 * 500 = 2000 of 10000, a chance
    // of one in five.
    const std::map<int, int> scaled = {{95, -1500},  {108, -100},   {110, -100}, {112, -1000},
                                       {113, -1000}, {114, -500},   {115, -200}, {116, -100},
                                       {147, -200},  {148, -10000}, {209, -2000}};
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        const int chance = tileCatalog[i].promotionChance;
        if (chance < 0) {
            // Must be an ASSERT, because at() on the next line throws std::out_of_range for a row
            // that is not in the map.
            ASSERT_TRUE(scaled.count(i)) << rowName(i);
            EXPECT_EQ(chance, scaled.at(i)) << rowName(i);
        } else {
            // The other half of the rule: a listed row whose chance has become zero or positive
            // fails here, so the map cannot keep stale entries.
            EXPECT_FALSE(scaled.count(i)) << rowName(i);
        }
    }
    // With four open neighbours of another kind a dissolving crystal goes at once.
    EXPECT_GT(-4 * tileCatalog[148].promotionChance, 10000);
}

TEST(TileCatalogTest, PromotingByChanceAlwaysChangesSomething) {
    // A chance is rolled every update, so a row with one must turn into something or vanish.
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        const tileType &t = tileCatalog[i];
        // Tests for nonzero and not for positive, so the rows with a negative, neighbour-scaled
        // chance are included.
        if (t.promotionChance != 0) {
            // Row 8 passes by its feature 82. Row 114 has a chance of -500 but feature 0, so it
            // must carry the vanish bit; with neither, its roll would succeed and leave the tile
            // as it was.
            EXPECT_TRUE(t.promoteFeature != 0 || (t.mechanismFlags & MECH_VANISHES_ON_PROMOTION))
                << rowName(i);
        }
    }
}

// Rows that are not wired are skipped, since no machine reaches them.
TEST(TileCatalogTest, WiredRowsHaveSomethingToDo) {
    // A wired tile either changes when its machine is activated or is the trigger that
    // activates it (a plate, a lever, a trigger floor, an altar that reacts to its item).
    const uint32_t triggers = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM |
                              MECH_PROMOTES_ON_PICKUP | MECH_PROMOTES_ON_PLAYER |
                              MECH_PROMOTES_ON_SACRIFICE | MECH_PROMOTES_ON_ELECTRICITY |
                              MECH_OPENS_WITH_KEY | MECH_CLOSES_WITHOUT_KEY;
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        const tileType &t = tileCatalog[i];
        if (!(t.mechanismFlags & MECH_WIRED)) {
            continue;
        }
        // Traps count as triggers by their terrain flag, as they need no bit from the mask. The
        // paralysis trigger in row 58 has promote feature 0 and passes this way.
        const bool trigger =
            (t.mechanismFlags & triggers) != 0 || (t.terrainFlags & TERRAIN_TRAP) != 0;
        // Row 192 shows the strictest case: it has no promote feature and no terrain flags at all,
        // so only one of the trigger bits can let it through.
        EXPECT_TRUE(t.promoteFeature != 0 || trigger) << rowName(i);
    }
}

TEST(TileCatalogTest, GlowsFollowTheLightUseList) {
    // Grouped by light because that is the easier form to read and extend. Order does not matter,
    // but each tile should stand under one light only, since a second entry would overwrite the
    // first when the map is turned round.
    const std::map<int, std::vector<int>> glows = {
        {BURNING_CREATURE_LIGHT, {211}},
        {TORCH_LIGHT, {16, 21, 22, 23, 24}},
        {LAVA_LIGHT, {93, 94, 95, 195}},
        {SUN_LIGHT, {96}},
        {DARKNESS_PATCH_LIGHT, {97}},
        {FUNGUS_LIGHT, {120, 146}},
        {FUNGUS_FOREST_LIGHT, {145}},
        {BLUE_ALGAE_LIGHT, {181}},
        {GREEN_ALGAE_LIGHT, {182}},
        {ECTOPLASM_LIGHT, {138}},
        {UNICORN_POOP_LIGHT, {129}},
        {EMBER_LIGHT, {139}},
        {FIRE_LIGHT, {160, 162, 163, 166, 167}},
        {BRIMSTONE_FIRE_LIGHT, {161}},
        {EXPLOSION_LIGHT, {164}},
        {DART_FLASH_LIGHT, {15, 165}},
        {PORTAL_LIGHT, {158}},
        {CONFUSION_GAS_LIGHT, {169, 188}},
        {DARKNESS_CLOUD_LIGHT, {39, 175}},
        {GREEN_CRYSTAL_LIGHT, {147, 148}},
        {CRYSTAL_WALL_LIGHT, {17, 206}},
        {CANDLE_LIGHT, {41, 42, 43, 44, 45, 46, 47, 48, 190, 193, 194, 196}},
        {HAUNTED_TORCH_LIGHT, {25}},
        {GLYPH_LIGHT_DIM, {80}},
        {GLYPH_LIGHT_BRIGHT, {81, 159}},
        {SACRED_GLYPH_LIGHT, {149}},
        {DESCENT_LIGHT, {113}},
        {DEMONIC_STATUE_LIGHT, {197}},
    };
    // The same data keyed by tile, so that the loop over the catalog can look up each row
    // directly.
    std::map<int, int> expected;
    for (const auto &[light, tiles] : glows) {
        for (int tile : tiles) {
            expected[tile] = light;
        }
    }
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        // A tile in no group is expected to be dark, so a glow that was added by mistake fails as
        // surely as one that was lost. The count() test comes first because at() throws for a
        // missing key.
        const int light = expected.count(i) ? expected.at(i) : NO_LIGHT;
        EXPECT_EQ(tileCatalog[i].glowLightId, light) << rowName(i);
    }
}

// Finds its rows by their text, so another tile called "the ground" is checked at once and also
// changes the count at the end. A player who could tell such rows apart would see where hidden
// things lie.
TEST(TileCatalogTest, EveryGroundRowLooksLikePlainFloor) {
    const tileType &floor = tileCatalog[TILE_FLOOR];
    int groundRows = 0;
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        const tileType &t = tileCatalog[i];
        if (std::strcmp(t.description, "the ground") != 0) {
            continue;
        }
        groundRows++;
        SCOPED_TRACE(rowName(i));
        // Applies to row 192 as well, which is exempt only from the rules on glyph and colours.
        EXPECT_EQ(t.layerPriority, 95);
        if (i == 192) {
            // The repeating trigger floor shows nothing of its own.
            EXPECT_EQ(t.glyph, 0u);
            EXPECT_EQ(t.foreColor, nullptr);
            EXPECT_EQ(t.backColor, nullptr);
        } else {
            EXPECT_EQ(t.glyph, floor.glyph);
            EXPECT_EQ(t.foreColor, floor.foreColor);
            EXPECT_EQ(t.backColor, floor.backColor);
        }
        // Row 55 is the single ground row with a flavor text. The line describes the fall itself.
        EXPECT_STREQ(t.flavorText, i == 55 ? "you plunge through a hidden trap door!" : "");
        // Any of these four bits would make a ground tile stand out from its neighbours, through
        // the sidebar, through exploration or through the way it is coloured.
        EXPECT_FALSE(t.mechanismFlags & (MECH_LISTED_IN_SIDEBAR | MECH_STOPS_EXPLORATION |
                                         MECH_KEEPS_OWN_COLORS | MECH_INVERTS_WHEN_HIGHLIGHTED));
    }
    // The sum is 7 for rows 2, 3, 19 and 37 to 40, then 11 for the hidden traps and vents
    // including the trap door, then 4 for 91, 180, 185 and 192. The count also catches a row that
    // drops out of the loop because its text was changed.
    EXPECT_EQ(groundRows, 22) << "the ground rows are 2, 3, 19, 37 to 40, the hidden traps and "
                                 "vents, 91, 180, 185 and 192";
}

TEST(TileCatalogTest, GasesTintTheCellByTheirBackColour) {
    // The gases are nine neighbouring rows and both ends are included. They are named by number,
    // so a gas added after 176 needs a higher bound here.
    for (int i = 168; i <= 176; i++) {
        SCOPED_TRACE(rowName(i));
        const tileType &t = tileCatalog[i];
        // The same glyph as the empty row 0 has. Together with the missing foreground colour it
        // leaves the background to show the cloud.
        EXPECT_EQ(t.glyph, 32u);
        EXPECT_EQ(t.foreColor, nullptr);
        EXPECT_EQ(t.layerPriority, 35);
        // Row 175 has 0x20000 as its whole set of mechanism flags, so that is the bit tested here,
        // and the other eight gases have it among theirs.
        EXPECT_TRUE(t.mechanismFlags & MECH_OCCUPANT_IN_TILE) << "creatures stand in a cloud";
    }
    // Darkness shows through its light alone.
    EXPECT_EQ(tileCatalog[175].backColor, nullptr);
}

TEST(TileCatalogTest, TextsFitTheirFieldsAndReadInSentences) {
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        SCOPED_TRACE(rowName(i));
        const tileType &t = tileCatalog[i];
        // strnlen never reads past the field. For a text that fills its field without a terminator
        // it returns the full size, which the checks below then reject. The sizeof works only as
        // long as the fields are arrays and not pointers.
        const size_t descriptionLength = strnlen(t.description, sizeof(t.description));
        const size_t flavorLength = strnlen(t.flavorText, sizeof(t.flavorText));
        // These two are ASSERT because everything after them, including the printing of the flavor
        // text in a message, needs a terminated string.
        ASSERT_LT(descriptionLength, sizeof(t.description));
        ASSERT_LT(flavorLength, sizeof(t.flavorText));
        // The marker row is the one tile without a description, so the rules on its first and last
        // letter cannot apply.
        if (i == 208) {
            EXPECT_EQ(descriptionLength, 0u);
        } else {
            // Must stop the test on failure: the length is unsigned, and for an empty text the
            // index of the last letter below would wrap round to a huge number.
            ASSERT_GT(descriptionLength, 0u);
            // Descriptions are used inside sentences ("you see %s.").
            EXPECT_TRUE(std::islower((unsigned char)t.description[0]));
            // The sentence around the description brings its own full stop, so one here would be
            // doubled.
            EXPECT_NE(t.description[descriptionLength - 1], '.');
        }
        // An empty flavor text is allowed, as in row 0. The check also keeps the index below from
        // wrapping round.
        if (flavorLength > 0) {
            const char last = t.flavorText[flavorLength - 1];
            // All three endings occur: the barricade in row 20 closes with a question and the trap
            // door in row 55 with an exclamation.
            EXPECT_TRUE(last == '.' || last == '!' || last == '?') << t.flavorText;
        }
    }
}

// Brings together three rows that have no terrain effect and must not draw anything of their own,
// although only the first of them is truly empty.
TEST(TileCatalogTest, EmptyAndMarkerRowsShowNothing) {
    const tileType &nothing = tileCatalog[TILE_NOTHING];
    EXPECT_EQ(nothing.terrainFlags, 0u);
    EXPECT_EQ(nothing.mechanismFlags, 0u);
    // The highest number the range test allows, shared with the marker row.
    EXPECT_EQ(nothing.layerPriority, 100);
    EXPECT_EQ(nothing.glyph, 32u);

    const tileType &marker = tileCatalog[208];
    EXPECT_STREQ(marker.description, "");
    EXPECT_EQ(marker.glyph, 0u);
    EXPECT_EQ(marker.foreColor, nullptr);
    EXPECT_EQ(marker.backColor, nullptr);
    EXPECT_EQ(marker.layerPriority, 100);
    EXPECT_EQ(marker.terrainFlags, 0u);
    // Equality and not a mask test: the marker may have these two bits and no others. The cast
    // gives both sides the same unsigned type.
    EXPECT_EQ(marker.mechanismFlags, (uint32_t)(MECH_WIRED | MECH_VANISHES_ON_PROMOTION));

    // Reads like the granite of row 1 but is not solid: row 1 has terrain flags 0x3F, this one has
    // none. It has a description yet no glyph or colours.
    const tileType &crumbling = tileCatalog[209];
    EXPECT_STREQ(crumbling.description, "a rough granite wall");
    EXPECT_EQ(crumbling.terrainFlags, 0u);
    EXPECT_EQ(crumbling.glyph, 0u);
    EXPECT_EQ(crumbling.foreColor, nullptr);
    EXPECT_EQ(crumbling.backColor, nullptr);
    // By the rule for neighbours, four open ones give 4 * 2000 = 8000 of 10000, so even then the
    // tile may outlast an update.
    EXPECT_EQ(crumbling.promotionChance, -2000);
}

// Compares for equality, so a mask that gains a bit fails as well as one that loses a bit. Whoever
// widens a mask must change the union here too.
TEST(TileCatalogTest, MasksAreTheUnionsOfTheirBits) {
    EXPECT_EQ(TERRAIN_BLOCKS_ALL,
              (uint32_t)(TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_VISION | TERRAIN_BLOCKS_ITEMS |
                         TERRAIN_BLOCKS_SURFACE | TERRAIN_BLOCKS_GAS | TERRAIN_BLOCKS_DIAGONALS));
    // Wider than blocking movement: it also takes in terrain that can be entered but does harm,
    // such as lava, fire, deep water and traps.
    EXPECT_EQ(TERRAIN_PATH_BLOCKING,
              (uint32_t)(TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH |
                         TERRAIN_LAVA | TERRAIN_FIRE | TERRAIN_DEEP_WATER | TERRAIN_TRAP));
    // The four flags here are all part of the path mask above. That mask adds blocked movement,
    // burning fire and traps.
    EXPECT_EQ(TERRAIN_LAKE_BLOCKING, (uint32_t)(TERRAIN_FIRE_HAZARD | TERRAIN_FALLS_THROUGH |
                                                TERRAIN_LAVA | TERRAIN_DEEP_WATER));
    // Joins three mechanism bits, among them the secret bit, so the thirteen hidden rows all fall
    // under this mask.
    EXPECT_EQ(MECH_CONNECTIVITY_MASK,
              (uint32_t)(MECH_PASSABLE_FOR_CONNECTIVITY | MECH_OPENS_WITH_KEY | MECH_SECRET));
}

} // namespace
