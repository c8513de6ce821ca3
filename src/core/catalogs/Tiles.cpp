// The terrain tile catalog: how every kind of terrain looks, burns, changes and what it blocks.
//
// Rows refer to dungeon features by row number (dungeonFeatureCatalog): the burn feature is
// what fire leaves (or, on a pressure plate, what the trap does), the discover feature what a
// secret turns into when found, and the promote feature what the tile turns into on its own
// or when its mechanism fires. A wired tile promotes whenever its machine is activated, and
// activates the machine when it promotes by itself. The comment above a row says what its
// mechanism does where the flags alone do not tell.
//
// Promotion chances and ignition chances are rolled from the gameplay stream in map order, so
// they are part of what a seed and a recording produce; a row with no promotion chance costs no
// draw at all.
#include "Varnok.h"

// clang-format off
constexpr tileType tileCatalog[NUMBER_TILETYPES] = {
    // 0 TILE_NOTHING: the empty layer; adds no flags and never wins a cell's appearance
    {.foreColor = &black, .backColor = &black, .burnFeature = 100, .description = "a chilly void"},
    // 1 TILE_GRANITE: the rock every cell starts as
    {.glyph = 230, .foreColor = &wallBackColor, .backColor = &graniteBackColor, .layerPriority = 0,
     .burnFeature = 100, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "a rough granite wall",
     .flavorText = "The granite is split open with splinters of rock jutting out at odd angles."},
    // 2 TILE_FLOOR
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .description = "the ground"},
    // 3 TILE_FLOOR_FLOODABLE: plain floor that rising flood water may spread onto
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .description = "the ground"},
    // 4 TILE_CARPET: without an ignition chance it catches fire only under a burning creature
    {.glyph = 231, .foreColor = &carpetForeColor, .backColor = &carpetBackColor,
     .layerPriority = 85, .burnFeature = 107, .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "the carpet",
     .flavorText = "Ornate carpeting fills this room, a relic of ages past."},
    // 5 TILE_MARBLE_FLOOR
    {.glyph = 231, .foreColor = &marbleForeColor, .backColor = &marbleBackColor,
     .layerPriority = 85, .burnFeature = 107, .description = "the marble ground",
     .flavorText = "Light from the nearby crystals catches the grain of the lavish marble floor."},
    // 6 TILE_WALL
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 7 TILE_DOOR: opens (feature 81) when a creature or an item enters; burns to embers (feature
    //   107)
    {.glyph = 136, .foreColor = &doorForeColor, .backColor = &doorBackColor, .layerPriority = 25,
     .ignitionChance = 50, .burnFeature = 107, .promoteFeature = 81,
     .terrainFlags = TERRAIN_BLOCKS_VISION | TERRAIN_BLOCKS_GAS | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM |
                       MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "a wooden door", .flavorText = "you pass through the doorway."},
    // 8 TILE_OPEN_DOOR: swings shut again (feature 82) at the next update
    {.glyph = 134, .foreColor = &doorForeColor, .backColor = &doorBackColor, .layerPriority = 25,
     .ignitionChance = 50, .burnFeature = 107, .promoteFeature = 82, .promotionChance = 10000,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "an open door", .flavorText = "you pass through the doorway."},
    // 9 TILE_SECRET_DOOR: looks like a wall until found, then a wooden door (feature 13)
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .ignitionChance = 50, .burnFeature = 107, .discoverFeature = 13,
     .terrainFlags = TERRAIN_BLOCKS_ALL | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_SECRET | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 10 TILE_LOCKED_DOOR: its key opens it for good (feature 83)
    {.glyph = 232, .foreColor = &ironDoorForeColor, .backColor = &ironDoorBackColor,
     .layerPriority = 15, .ignitionChance = 50, .burnFeature = 107, .promoteFeature = 83,
     .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OPENS_WITH_KEY | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS | MECH_BRIGHT_MEMORY |
                       MECH_STOPS_EXPLORATION | MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "a locked iron door",
     .flavorText = "you search your pack but do not have a matching key."},
    // 11
    {.glyph = 233, .foreColor = &white, .backColor = &ironDoorBackColor, .layerPriority = 90,
     .ignitionChance = 50, .burnFeature = 107, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "an open iron door", .flavorText = "you pass through the doorway."},
    // 12 TILE_DOWN_STAIRS: whatever is put on the stairs is pushed off them (feature 40)
    {.glyph = 151, .foreColor = &itemColor, .backColor = &stairsBackColor, .layerPriority = 30,
     .burnFeature = 100, .promoteFeature = 40,
     .terrainFlags = TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS | MECH_BRIGHT_MEMORY |
                       MECH_STOPS_EXPLORATION | MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "a downward staircase",
     .flavorText = "stairs spiral downward into the depths."},
    // 13 TILE_UP_STAIRS
    {.glyph = 149, .foreColor = &itemColor, .backColor = &stairsBackColor, .layerPriority = 30,
     .burnFeature = 100, .promoteFeature = 40,
     .terrainFlags = TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS | MECH_BRIGHT_MEMORY |
                       MECH_STOPS_EXPLORATION | MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "an upward staircase", .flavorText = "stairs spiral upward."},
    // 14 TILE_DUNGEON_EXIT: the up stairs of the first depth
    {.glyph = 209, .foreColor = &lightBlue, .backColor = &firstStairsBackColor, .layerPriority = 30,
     .burnFeature = 100, .promoteFeature = 40,
     .terrainFlags = TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS | MECH_BRIGHT_MEMORY |
                       MECH_STOPS_EXPLORATION | MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "the dungeon exit",
     .flavorText = "the gilded doors leading out of the dungeon are sealed by an invisible force."},
    // 15 TILE_PORTAL: the down stairs of the deepest depth
    {.glyph = 209, .foreColor = &wallCrystalColor, .backColor = &firstStairsBackColor,
     .layerPriority = 30, .burnFeature = 100, .promoteFeature = 40, .glowLightId = DART_FLASH_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS | MECH_BRIGHT_MEMORY |
                       MECH_STOPS_EXPLORATION | MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "a crystal portal",
     .flavorText = "dancing lights play across the plane of this sparkling crystal portal."},
    // 16 TILE_TORCH_WALL
    {.glyph = 234, .foreColor = &torchColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .glowLightId = TORCH_LIGHT, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "a wall-mounted torch",
     .flavorText = "The torch is anchored firmly to the wall and sputters quietly in the gloom."},
    // 17 TILE_CRYSTAL_WALL: solid but see-through, and bolts bounce off it
    {.glyph = 235, .foreColor = &wallCrystalColor, .backColor = &wallCrystalColor,
     .layerPriority = 0, .burnFeature = 100, .glowLightId = CRYSTAL_WALL_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS | TERRAIN_BLOCKS_DIAGONALS,
     .mechanismFlags = MECH_REFLECTS_BOLTS | MECH_OCCUPANT_IN_TILE,
     .description = "a crystal formation",
     .flavorText = "You feel the crystal's glossy surface and admire the dancing lights beneath."},
    // 18: rises (feature 177) when its machine is activated; counts as open for connectivity
    {.glyph = 236, .foreColor = &gray, .backColor = &floorBackColor, .layerPriority = 10,
     .burnFeature = 100, .promoteFeature = 177,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS |
                       MECH_PASSABLE_FOR_CONNECTIVITY,
     .description = "a heavy portcullis",
     .flavorText = "The iron bars rattle but will not budge; they are firmly locked in place."},
    // 19: where a portcullis drops (feature 176) when its machine is activated
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .promoteFeature = 176,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 20: only fire opens it (feature 156); counts as open for connectivity
    {.glyph = 237, .foreColor = &doorForeColor, .backColor = &floorBackColor, .layerPriority = 10,
     .ignitionChance = 100, .burnFeature = 156,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR |
                       MECH_KEEPS_OWN_COLORS | MECH_PASSABLE_FOR_CONNECTIVITY,
     .description = "a dry wooden barricade",
     .flavorText = "The wooden barricade is firmly set but has dried over the years. Might it burn?"},
    // 21: falls from its bracket (feature 182) when its machine is activated
    {.glyph = 234, .foreColor = &torchLightColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 182, .glowLightId = TORCH_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a wall-mounted torch",
     .flavorText = "The torch is anchored firmly to the wall, and sputters quietly in the gloom."},
    // 22: burns on for good and keeps setting fire to whatever flammable lies next to it
    {.glyph = 234, .foreColor = &fireForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .glowLightId = TORCH_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_ALL | TERRAIN_FIRE,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR,
     .description = "a fallen torch",
     .flavorText = "The fallen torch blazes at the foot of the wall, spitting sparks across the floor."},
    // 23: haunted: starts to turn (feature 196) when its machine is activated
    {.glyph = 234, .foreColor = &torchColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 196, .glowLightId = TORCH_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a wall-mounted torch",
     .flavorText = "The torch is anchored firmly to the wall and sputters quietly in the gloom."},
    // 24: haunted and turning: becomes the sputtering torch (feature 197) within a few updates
    {.glyph = 234, .foreColor = &torchColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 197, .promotionChance = 2000, .glowLightId = TORCH_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a wall-mounted torch",
     .flavorText = "The torch is anchored firmly to the wall and sputters quietly in the gloom."},
    // 25
    {.glyph = 234, .foreColor = &hauntedTorchColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .glowLightId = HAUNTED_TORCH_LIGHT, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "a sputtering torch",
     .flavorText = "The torch gutters with a low red flame that gives off no warmth."},
    // 26: a hidden lever: searching reveals it (feature 95)
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .discoverFeature = 95, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_SECRET | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 27: pulled by bumping into it: becomes the inactive lever (feature 96) and activates its
    //   machine
    {.glyph = 223, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 96, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS |
                       MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "a lever", .flavorText = "The lever moves."},
    // 28
    {.glyph = 224, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "an inactive lever", .flavorText = "The lever won't budge."},
    // 29: a lever walled up until its machine is activated, then revealed (feature 95)
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 95, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 30
    {.glyph = 238, .foreColor = &wallBackColor, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE, .description = "a marble statue",
     .flavorText = "The cold marble statue has weathered the years with grace."},
    // 31: a creature waits dormant inside; starts to crack (feature 187) when its machine is
    //   activated
    {.glyph = 238, .foreColor = &wallBackColor, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 187,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a marble statue",
     .flavorText = "The cold marble statue has weathered the years with grace."},
    // 32: shatters (feature 188) within a few updates and lets out what it held
    {.glyph = 239, .foreColor = &wallBackColor, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 188, .promotionChance = 3500,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR,
     .description = "a cracking statue",
     .flavorText = "Deep cracks ramble down the side of the statue even as you watch."},
    // 33: a creature waits dormant inside (the amulet's warden, the marked sacrifice); the statue
    //   shatters at once (feature 188) when its machine is activated, with no cracking first
    {.glyph = 238, .foreColor = &wallBackColor, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 188,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a marble statue",
     .flavorText = "The cold marble statue has weathered the years with grace."},
    // 34: holds a waiting ally; opens in a blinding flash (feature 88) when its machine is
    //   activated
    {.glyph = 209, .foreColor = &wallCrystalColor, .backColor = &firstStairsBackColor,
     .layerPriority = 10, .burnFeature = 100, .promoteFeature = 88,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS | MECH_STOPS_EXPLORATION,
     .description = "a stone archway",
     .flavorText = "The air beneath the weathered archway ripples like the surface of a pond."},
    // 35: a turret waits dormant inside; it emerges (feature 189) when its machine is activated
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 189, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 36: a creature waits dormant inside; the wall explodes (feature 193) when its machine is
    //   activated
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 193, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 37: starts to darken (feature 194) when its machine is activated
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .promoteFeature = 194,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 38: darkening: turns dark (feature 195) within a few updates
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .promoteFeature = 195, .promotionChance = 1500,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 39: dark floor: swallows the light around it
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .glowLightId = DARKNESS_CLOUD_LIGHT, .description = "the ground"},
    // 40: activates its machine when the player steps on it, once
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 41
    {.glyph = 194, .foreColor = &altarForeColor, .backColor = &altarBackColor, .layerPriority = 17,
     .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a candle-lit altar",
     .flavorText = "a ring of guttering candles surrounds the worn stone altar."},
    // 42: its key (the crystal orb) makes it a plain altar (feature 86) and activates its machine
    {.glyph = 257, .foreColor = &altarForeColor, .backColor = &altarBackColor, .layerPriority = 17,
     .promoteFeature = 86, .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_OPENS_WITH_KEY | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a candle-lit altar",
     .flavorText = "ornate gilding spirals around a spherical depression in the top of the altar."},
    // 43: when its item is carried away the cage drops over it (feature 85), and over every other
    //   altar of its machine
    {.glyph = 194, .foreColor = &altarForeColor, .backColor = &altarBackColor, .layerPriority = 17,
     .promoteFeature = 85, .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_CLOSES_WITHOUT_KEY | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a candle-lit altar",
     .flavorText = "a cage, open on the bottom, hangs over this altar on a retractable chain."},
    // 44: bringing back the missing item raises it (feature 84) and every other cage of its machine
    {.glyph = 240, .foreColor = &altarBackColor, .backColor = &veryDarkGray, .layerPriority = 17,
     .promoteFeature = 84, .glowLightId = CANDLE_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_OPENS_WITH_KEY | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "an iron cage",
     .flavorText = "the missing item must be replaced before you can access the remaining items."},
    // 45: taking its item activates its machine; then a plain altar (feature 86)
    {.glyph = 194, .foreColor = &altarForeColor, .backColor = &altarBackColor, .layerPriority = 17,
     .promoteFeature = 86, .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_PROMOTES_ON_PICKUP | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a candle-lit altar",
     .flavorText = "a ring of guttering candles surrounds the worn stone altar."},
    // 46: taking its item activates its machine; then the altar sinks into the floor (feature 87)
    {.glyph = 194, .foreColor = &altarForeColor, .backColor = &altarBackColor, .layerPriority = 17,
     .promoteFeature = 87, .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_PROMOTES_ON_PICKUP | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a candle-lit altar",
     .flavorText = "a ring of guttering candles surrounds the worn stone altar."},
    // 47: lifts off its altar (feature 151) when its machine is activated
    {.glyph = 240, .foreColor = &altarBackColor, .backColor = &veryDarkGray, .layerPriority = 17,
     .promoteFeature = 151, .glowLightId = CANDLE_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "an iron cage",
     .flavorText = "the cage won't budge. Perhaps there is a way to raise it nearby..."},
    // 48
    {.glyph = 242, .foreColor = &altarForeColor, .backColor = &pedestalBackColor,
     .layerPriority = 17, .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a stone pedestal",
     .flavorText = "weathered carvings wind around the sides of the stone pedestal."},
    // 49
    {.glyph = 241, .foreColor = &altarBackColor, .backColor = &veryDarkGray, .layerPriority = 17,
     .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS, .description = "an open cage",
     .flavorText = "the door of the cage hangs open on rusted hinges."},
    // 50: its key opens it (feature 216), and with it every cage of its machine
    {.glyph = 240, .foreColor = &gray, .backColor = &darkGray, .layerPriority = 17,
     .promoteFeature = 216, .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_OPENS_WITH_KEY | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a locked iron cage",
     .flavorText = "the bars of the cage are firmly set and will not budge."},
    // 51: its sleeper bursts out (feature 148) when its machine is activated, or when the coffin
    //   burns (feature 149)
    {.glyph = 243, .foreColor = &bridgeFrontColor, .backColor = &bridgeBackColor,
     .layerPriority = 10, .ignitionChance = 10, .burnFeature = 149, .promoteFeature = 148,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_SURFACE | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a sealed coffin",
     .flavorText = "the heavy lid of the coffin has been nailed firmly shut."},
    // 52
    {.glyph = 244, .foreColor = &bridgeFrontColor, .backColor = &bridgeBackColor,
     .layerPriority = 10, .ignitionChance = 10, .burnFeature = 100,
     .terrainFlags = TERRAIN_BLOCKS_SURFACE | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "an empty coffin",
     .flavorText = "the splintered lid lies beside the coffin; nothing rests inside."},
    // 53: hidden caustic trap
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 125, .discoverFeature = 14, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_SECRET,
     .description = "the ground"},
    // 54
    {.glyph = 198, .foreColor = &poisonGasColor, .layerPriority = 30, .burnFeature = 125,
     .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a caustic gas trap",
     .flavorText = "there is a hidden pressure plate in the floor above a reserve of caustic gas."},
    // 55: hidden trap door: found, it opens into a hole with the brink of a chasm around it
    //   (feature 17)
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 125, .discoverFeature = 17, .terrainFlags = TERRAIN_FALLS_THROUGH,
     .mechanismFlags = MECH_SECRET,
     .description = "the ground", .flavorText = "you plunge through a hidden trap door!"},
    // 56: an open trap door
    {.glyph = 197, .foreColor = &chasmForeColor, .backColor = &black, .layerPriority = 30,
     .burnFeature = 125, .terrainFlags = TERRAIN_FALLS_THROUGH, .description = "a hole",
     .flavorText = "you plunge through a hole in the ground!"},
    // 57: hidden paralysis trigger: works through its machine, whose vents spew the gas
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .discoverFeature = 15, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_SECRET | MECH_WIRED,
     .description = "the ground"},
    // 58: works through its machine, whose vents spew the gas
    {.glyph = 198, .foreColor = &pink, .layerPriority = 30, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_WIRED | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a paralysis trigger",
     .flavorText = "there is a hidden pressure plate in the floor."},
    // 59: hidden paralysis vent: spews (feature 184) when its machine is activated
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .discoverFeature = 183, .promoteFeature = 184,
     .mechanismFlags = MECH_SECRET | MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 60: spews paralytic gas (feature 184) each time its machine is activated
    {.glyph = 150, .foreColor = &pink, .layerPriority = 30, .burnFeature = 100,
     .promoteFeature = 184,
     .mechanismFlags = MECH_WIRED | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "an inactive gas vent",
     .flavorText = "an iron grate covers a vent in the floor; a faint, sweet smell hangs over it."},
    // 61: hidden confusion trap
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 126, .discoverFeature = 18, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_SECRET,
     .description = "the ground"},
    // 62
    {.glyph = 198, .foreColor = &confusionGasColor, .layerPriority = 30, .burnFeature = 126,
     .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a confusion trap",
     .flavorText = "there is a hidden pressure plate in the floor above a reserve of confusion gas."},
    // 63: hidden fire trap
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 106, .discoverFeature = 19, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_SECRET,
     .description = "the ground"},
    // 64
    {.glyph = 198, .foreColor = &red, .layerPriority = 30, .burnFeature = 106,
     .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS, .description = "a fire trap",
     .flavorText = "there is a hidden pressure plate in the floor, and the stone around it is scorched black."},
    // 65: hidden flood trap
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 112, .discoverFeature = 20, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_SECRET,
     .description = "the ground"},
    // 66
    {.glyph = 198, .foreColor = &blue, .layerPriority = 58, .burnFeature = 112,
     .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a flood trap",
     .flavorText = "there is a hidden pressure plate in the floor, and the flagstones around it are damp."},
    // 67: hidden net trap
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 127, .discoverFeature = 21, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_SECRET,
     .description = "the ground"},
    // 68
    {.glyph = 198, .foreColor = &tanColor, .layerPriority = 30, .burnFeature = 127,
     .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS, .description = "a net trap",
     .flavorText = "there is a hidden pressure plate in the floor below a net rigged to fall."},
    // 69: hidden alarm trap
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 128, .discoverFeature = 22, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_SECRET,
     .description = "the ground"},
    // 70
    {.glyph = 198, .foreColor = &gray, .layerPriority = 30, .burnFeature = 128,
     .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "an alarm trap",
     .flavorText = "there is a hidden pressure plate in the floor, wired to a shrieking alarm."},
    // 71: hidden caustic vent: opens (feature 175) when its machine is activated
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .discoverFeature = 174, .promoteFeature = 175,
     .mechanismFlags = MECH_SECRET | MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 72: opens (feature 175) when its machine is activated
    {.glyph = 150, .foreColor = &poisonGasColor, .layerPriority = 30, .burnFeature = 100,
     .promoteFeature = 175,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_LISTED_IN_SIDEBAR |
                       MECH_KEEPS_OWN_COLORS,
     .description = "an inactive gas vent",
     .flavorText = "an iron grate covers a vent in the floor; the air above it is still."},
    // 73: open: spews caustic gas (feature 178) at every update
    {.glyph = 150, .foreColor = &poisonGasColor, .layerPriority = 30, .burnFeature = 100,
     .promoteFeature = 178, .promotionChance = 10000,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a gas vent",
     .flavorText = "caustic gas billows up through the grate in the floor."},
    // 74: hidden methane vent: opens (feature 180) when its machine is activated
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .discoverFeature = 179, .promoteFeature = 180,
     .mechanismFlags = MECH_SECRET | MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 75: opens (feature 180) when its machine is activated
    {.glyph = 150, .foreColor = &methaneColor, .layerPriority = 30, .burnFeature = 100,
     .promoteFeature = 180,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_LISTED_IN_SIDEBAR |
                       MECH_KEEPS_OWN_COLORS,
     .description = "an inactive gas vent",
     .flavorText = "an iron grate covers a vent in the floor; the air above it is still."},
    // 76: open: puffs out methane (feature 181) at every other update on average
    {.glyph = 150, .foreColor = &methaneColor, .layerPriority = 30, .burnFeature = 100,
     .promoteFeature = 181, .promotionChance = 5000,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a gas vent",
     .flavorText = "swamp gas seeps up through the grate in the floor."},
    // 77: puffs out steam (feature 42) now and then
    {.glyph = 150, .foreColor = &gray, .layerPriority = 15, .burnFeature = 100,
     .promoteFeature = 42, .promotionChance = 250, .terrainFlags = TERRAIN_BLOCKS_ITEMS,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a steam vent",
     .flavorText = "a crack in the floor hisses and spits scalding steam."},
    // 78: a creature or an item sets it off: it stays down (feature 154) and activates its machine
    {.glyph = 198, .foreColor = &white, .backColor = &chasmEdgeBackColor, .layerPriority = 15,
     .promoteFeature = 154, .terrainFlags = TERRAIN_TRAP,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM | MECH_WIRED |
                       MECH_VANISHES_ON_PROMOTION | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a pressure plate",
     .flavorText = "There is an exposed pressure plate here. A thrown item might trigger it."},
    // 79
    {.glyph = 198, .foreColor = &darkGray, .backColor = &chasmEdgeBackColor, .layerPriority = 15,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "an inactive pressure plate",
     .flavorText = "The pressure plate has sunk into the floor and will not rise again."},
    // 80: the player stepping on it lights every glyph of its machine (feature 89) and gives its
    //   guardians a turn
    {.glyph = 245, .foreColor = &glyphColor, .layerPriority = 42, .burnFeature = 100,
     .promoteFeature = 89, .glowLightId = GLYPH_LIGHT_DIM,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "a magical glyph",
     .flavorText = "A strange glyph, engraved into the floor, flickers with magical light."},
    // 81: dims again (feature 90) at the next update
    {.glyph = 245, .foreColor = &glyphColor, .layerPriority = 42, .burnFeature = 100,
     .promoteFeature = 90, .promotionChance = 10000, .glowLightId = GLYPH_LIGHT_BRIGHT,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "a glowing glyph",
     .flavorText = "A strange glyph, engraved into the floor, radiates magical light."},
    // 82: shatters (feature 71) when the player bumps into it or fire reaches it
    {.glyph = 221, .foreColor = &poisonGasColor, .backColor = &darkGray, .layerPriority = 10,
     .ignitionChance = 20, .burnFeature = 71, .promoteFeature = 71,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a glass dewar of caustic gas"},
    // 83
    {.glyph = 221, .foreColor = &confusionGasColor, .backColor = &darkGray, .layerPriority = 10,
     .ignitionChance = 20, .burnFeature = 72, .promoteFeature = 72,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a glass dewar of confusion gas"},
    // 84
    {.glyph = 221, .foreColor = &pink, .backColor = &darkGray, .layerPriority = 10,
     .ignitionChance = 20, .burnFeature = 73, .promoteFeature = 73,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a glass dewar of paralytic gas"},
    // 85
    {.glyph = 221, .foreColor = &methaneColor, .backColor = &darkGray, .layerPriority = 10,
     .ignitionChance = 20, .burnFeature = 74, .promoteFeature = 74,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a glass dewar of methane gas"},
    // 86 TILE_DEEP_WATER: fire reaching it raises steam (feature 43)
    {.glyph = 195, .foreColor = &deepWaterForeColor, .backColor = &deepWaterBackColor,
     .layerPriority = 40, .ignitionChance = 100, .burnFeature = 43,
     .terrainFlags = TERRAIN_DEEP_WATER | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_EXTINGUISHES_FIRE | MECH_OCCUPANT_IN_TILE,
     .description = "the murky waters", .flavorText = "the current tugs you in all directions."},
    // 87 TILE_SHALLOW_WATER
    {.glyph = 0, .foreColor = &shallowWaterForeColor, .backColor = &shallowWaterBackColor,
     .layerPriority = 55, .burnFeature = 43,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_EXTINGUISHES_FIRE | MECH_OCCUPANT_IN_TILE,
     .description = "shallow water", .flavorText = "the water is cold and reaches your knees."},
    // 88: bubbles up swamp gas (feature 44) now and then
    {.glyph = 139, .foreColor = &mudForeColor, .backColor = &mudBackColor, .layerPriority = 55,
     .burnFeature = 100, .promoteFeature = 44, .promotionChance = 100,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_OCCUPANT_IN_TILE,
     .description = "a bog", .flavorText = "you are knee-deep in thick, foul-smelling mud."},
    // 89 TILE_CHASM
    {.glyph = 197, .foreColor = &chasmForeColor, .backColor = &black, .layerPriority = 40,
     .burnFeature = 100, .terrainFlags = TERRAIN_FALLS_THROUGH,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "a chasm", .flavorText = "you plunge downward into the chasm!"},
    // 90 TILE_CHASM_EDGE
    {.glyph = 196, .foreColor = &white, .backColor = &chasmEdgeBackColor, .layerPriority = 80,
     .burnFeature = 100, .description = "the brink of a chasm",
     .flavorText = "chilly winds blow upward from the stygian depths."},
    // 91: in the liquid layer: starts to crumble (feature 163) when its machine is activated
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .promoteFeature = 163,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 92: gives way into a chasm (feature 164) within a few updates
    {.glyph = 196, .foreColor = &white, .backColor = &chasmEdgeBackColor, .layerPriority = 45,
     .burnFeature = 100, .promoteFeature = 164, .promotionChance = 2500,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "the crumbling ground",
     .flavorText = "cracks are appearing in the ground beneath your feet!"},
    // 93 TILE_LAVA
    {.glyph = 195, .foreColor = &fireForeColor, .backColor = &lavaBackColor, .layerPriority = 40,
     .burnFeature = 109, .glowLightId = LAVA_LIGHT, .terrainFlags = TERRAIN_LAVA,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_OCCUPANT_IN_TILE,
     .description = "lava", .flavorText = "searing heat rises from the lava."},
    // 94: cools (feature 172) when its machine is activated
    {.glyph = 195, .foreColor = &fireForeColor, .backColor = &lavaBackColor, .layerPriority = 40,
     .burnFeature = 109, .promoteFeature = 172, .glowLightId = LAVA_LIGHT,
     .terrainFlags = TERRAIN_LAVA,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_ALLOWS_SUBMERGING |
                       MECH_OCCUPANT_IN_TILE,
     .description = "lava", .flavorText = "searing heat rises from the lava."},
    // 95: hardens into obsidian (feature 173), from its edges inward
    {.glyph = 195, .foreColor = &fireForeColor, .backColor = &lavaBackColor, .layerPriority = 40,
     .burnFeature = 109, .promoteFeature = 173, .promotionChance = -1500, .glowLightId = LAVA_LIGHT,
     .terrainFlags = TERRAIN_LAVA,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_ALLOWS_SUBMERGING | MECH_OCCUPANT_IN_TILE,
     .description = "cooling lava", .flavorText = "searing heat rises from the lava."},
    // 96
    {.glyph = 0, .layerPriority = 90, .burnFeature = 100, .glowLightId = SUN_LIGHT,
     .description = "a patch of sunlight",
     .flavorText = "a shaft of sunlight falls through a crack high overhead."},
    // 97
    {.glyph = 0, .layerPriority = 90, .burnFeature = 100, .glowLightId = DARKNESS_PATCH_LIGHT,
     .description = "a patch of shadows",
     .flavorText = "the shadows gather thickly here; a good place to stay unseen."},
    // 98: stirring: bursts into sulfurous flame (feature 104) under a step, a dropped item or fire,
    // and is gone from its layer until its flames (tile 161) burn down to brimstone at rest. Were
    // it to stay, the flames would set it off again under whoever stands in them, without end.
    {.glyph = 249, .foreColor = &brimstoneForeColor, .backColor = &brimstoneBackColor,
     .layerPriority = 40, .ignitionChance = 100, .burnFeature = 104, .promoteFeature = 104,
     .terrainFlags = TERRAIN_FIRE_HAZARD | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_PROMOTES_ON_ITEM | MECH_VANISHES_ON_PROMOTION,
     .description = "hissing brimstone",
     .flavorText = "the jagged brimstone hisses and spits ominously as it crunches under your feet."},
    // 99 TILE_BRIMSTONE: at rest, but soon stirs again (feature 66)
    {.glyph = 249, .foreColor = &brimstoneForeColor, .backColor = &brimstoneBackColor,
     .layerPriority = 40, .burnFeature = 67, .promoteFeature = 66, .promotionChance = 800,
     .terrainFlags = TERRAIN_FIRE_HAZARD,
     .description = "hissing brimstone",
     .flavorText = "the jagged brimstone hisses and spits ominously as it crunches under your feet."},
    // 100 TILE_OBSIDIAN
    {.glyph = 196, .foreColor = &darkGray, .backColor = &obsidianBackColor, .layerPriority = 50,
     .burnFeature = 100, .description = "the obsidian ground",
     .flavorText = "the ground has fused into obsidian."},
    // 101 TILE_BRIDGE: spans a chasm in the liquid layer; snaps when it burns (feature 105)
    {.glyph = 246, .foreColor = &bridgeFrontColor, .backColor = &bridgeBackColor,
     .layerPriority = 45, .ignitionChance = 50, .burnFeature = 105,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "a rickety rope bridge",
     .flavorText = "the rickety rope bridge creaks underfoot."},
    // 102: falls into the chasm (feature 99) at the next update and drags the rest of the bridge
    //   after it
    {.glyph = 246, .foreColor = &bridgeFrontColor, .backColor = &bridgeBackColor,
     .layerPriority = 45, .burnFeature = 100, .promoteFeature = 99, .promotionChance = 10000,
     .terrainFlags = TERRAIN_FALLS_THROUGH,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "a plummeting bridge",
     .flavorText = "the bridge is plunging into the chasm before your eyes!"},
    // 103 TILE_BRIDGE_EDGE: the stakes on either bank, in the surface layer
    {.glyph = 246, .foreColor = &bridgeFrontColor, .backColor = &bridgeBackColor,
     .layerPriority = 45, .ignitionChance = 50, .burnFeature = 100,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "a rickety rope bridge",
     .flavorText = "the rickety rope bridge is staked to the edge of the chasm."},
    // 104
    {.glyph = 196, .foreColor = &white, .backColor = &chasmEdgeBackColor, .layerPriority = 45,
     .burnFeature = 100, .description = "a stone bridge",
     .flavorText = "the narrow stone bridge winds precariously across the chasm."},
    // 105: a pool that waits for its machine: then it floods the floodable floor around it (feature
    //   160)
    {.glyph = 0, .foreColor = &shallowWaterForeColor, .backColor = &shallowWaterBackColor,
     .layerPriority = 55, .burnFeature = 43, .promoteFeature = 160,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_ALLOWS_SUBMERGING |
                       MECH_EXTINGUISHES_FIRE | MECH_OCCUPANT_IN_TILE,
     .description = "shallow water",
     .flavorText = "the still water is cold and reaches your knees."},
    // 106: rising flood water: spreads on (feature 160) over the floodable floor around it and
    //   settles
    {.glyph = 0, .foreColor = &shallowWaterForeColor, .backColor = &shallowWaterBackColor,
     .layerPriority = 55, .burnFeature = 43, .promoteFeature = 160, .promotionChance = 2500,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_EXTINGUISHES_FIRE | MECH_OCCUPANT_IN_TILE,
     .description = "shallow water",
     .flavorText = "the water swirls around your knees, rising steadily."},
    // 107: its sleepers wake (feature 199) when its machine is activated
    {.glyph = 139, .foreColor = &mudForeColor, .backColor = &mudBackColor, .layerPriority = 55,
     .burnFeature = 100, .promoteFeature = 199,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_ALLOWS_SUBMERGING |
                       MECH_OCCUPANT_IN_TILE,
     .description = "a bog", .flavorText = "you are knee-deep in thick, foul-smelling mud."},
    // 108: over deep water: melts from its edges (feature 120); fire thaws it at once (feature 121)
    {.glyph = 196, .foreColor = &white, .backColor = &lightBlue, .layerPriority = 35,
     .ignitionChance = 100, .burnFeature = 121, .promoteFeature = 120, .promotionChance = -100,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "ice",
     .flavorText = "a sheet of ice extends into the water, ripples frozen into its glossy surface."},
    // 109: thaws into deep water (feature 121)
    {.glyph = 196, .foreColor = &white, .backColor = &deepWaterBackColor, .layerPriority = 35,
     .ignitionChance = 100, .burnFeature = 121, .promoteFeature = 121, .promotionChance = 300,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "melting ice",
     .flavorText = "the ice groans and cracks as it thaws beneath you."},
    // 110: over shallow water: melts from its edges (feature 123); fire thaws it at once (feature
    //   124)
    {.glyph = 196, .foreColor = &white, .backColor = &lightBlue, .layerPriority = 35,
     .ignitionChance = 100, .burnFeature = 124, .promoteFeature = 123, .promotionChance = -100,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "ice",
     .flavorText = "a sheet of ice extends into the water, ripples frozen into its glossy surface."},
    // 111: thaws into shallow water (feature 124)
    {.glyph = 196, .foreColor = &white, .backColor = &shallowWaterBackColor, .layerPriority = 35,
     .ignitionChance = 100, .burnFeature = 124, .promoteFeature = 124, .promotionChance = 300,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "melting ice",
     .flavorText = "the thin ice sags and crackles as it melts."},
    // 112: closes from its rim (feature 116)
    {.glyph = 197, .foreColor = &chasmForeColor, .backColor = &black, .layerPriority = 9,
     .burnFeature = 100, .promoteFeature = 116, .promotionChance = -1000,
     .terrainFlags = TERRAIN_FALLS_THROUGH,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE, .description = "a hole",
     .flavorText = "you plunge downward into the hole!"},
    // 113: a glowing hole, closing from its rim (feature 116)
    {.glyph = 197, .foreColor = &chasmForeColor, .backColor = &black, .layerPriority = 9,
     .burnFeature = 100, .promoteFeature = 116, .promotionChance = -1000,
     .glowLightId = DESCENT_LIGHT, .terrainFlags = TERRAIN_FALLS_THROUGH,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a hole", .flavorText = "you plunge downward into the hole!"},
    // 114: fades from its rim
    {.glyph = 196, .foreColor = &white, .backColor = &chasmEdgeBackColor, .layerPriority = 50,
     .burnFeature = 100, .promotionChance = -500, .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "translucent ground",
     .flavorText = "chilly air rises through the glassy, translucent ground."},
    // 115: flood water: drains from its edges (feature 114)
    {.glyph = 195, .foreColor = &deepWaterForeColor, .backColor = &deepWaterBackColor,
     .layerPriority = 41, .ignitionChance = 100, .burnFeature = 43, .promoteFeature = 114,
     .promotionChance = -200, .terrainFlags = TERRAIN_DEEP_WATER | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_EXTINGUISHES_FIRE |
                       MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "sloshing water", .flavorText = "roiling water floods the room."},
    // 116: draining flood water: leaves puddles (feature 48)
    {.glyph = 0, .foreColor = &shallowWaterForeColor, .backColor = &shallowWaterBackColor,
     .layerPriority = 50, .burnFeature = 43, .promoteFeature = 48, .promotionChance = -100,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_EXTINGUISHES_FIRE |
                       MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "shallow water",
     .flavorText = "the flood water is draining away around your knees."},
    // 117
    {.glyph = 131, .foreColor = &grassColor, .layerPriority = 60, .ignitionChance = 15,
     .burnFeature = 100, .terrainFlags = TERRAIN_FLAMMABLE, .description = "grass-like fungus",
     .flavorText = "the fungus rustles softly underfoot."},
    // 118
    {.glyph = 131, .foreColor = &deadGrassColor, .layerPriority = 60, .ignitionChance = 40,
     .burnFeature = 100, .terrainFlags = TERRAIN_FLAMMABLE, .description = "withered fungus",
     .flavorText = "the dry, withered fungus crackles underfoot."},
    // 119
    {.glyph = 131, .foreColor = &grayFungusColor, .layerPriority = 51, .ignitionChance = 10,
     .burnFeature = 100, .terrainFlags = TERRAIN_FLAMMABLE, .description = "withered fungus",
     .flavorText = "pale tendrils of fungus curl up from the cracks in the floor."},
    // 120
    {.glyph = 131, .foreColor = &fungusColor, .layerPriority = 60, .ignitionChance = 10,
     .burnFeature = 100, .glowLightId = FUNGUS_LIGHT, .terrainFlags = TERRAIN_FLAMMABLE,
     .description = "luminescent fungus", .flavorText = "the fungus gives off a pale, cold glow."},
    // 121: creeps outward (feature 54)
    {.glyph = 254, .foreColor = &lichenColor, .layerPriority = 45, .ignitionChance = 50,
     .burnFeature = 100, .promoteFeature = 54, .promotionChance = 100,
     .terrainFlags = TERRAIN_POISONS | TERRAIN_FLAMMABLE,
     .description = "deadly lichen",
     .flavorText = "venomous barbs cover the quivering tendrils of this fast-growing lichen."},
    // 122
    {.glyph = 131, .foreColor = &hayColor, .layerPriority = 57, .ignitionChance = 50,
     .burnFeature = 100, .terrainFlags = TERRAIN_FLAMMABLE, .description = "filthy hay",
     .flavorText = "the hay is matted with filth and reeks of whatever sleeps in it."},
    // 123
    {.glyph = 196, .foreColor = &humanBloodColor, .layerPriority = 80, .burnFeature = 100,
     .description = "a pool of blood", .flavorText = "the floor is slick with blood."},
    // 124
    {.glyph = 196, .foreColor = &insectBloodColor, .layerPriority = 80, .burnFeature = 100,
     .description = "a pool of green blood",
     .flavorText = "the floor is splashed with green blood."},
    // 125
    {.glyph = 196, .foreColor = &purple, .layerPriority = 80, .burnFeature = 100,
     .description = "a pool of purple blood",
     .flavorText = "the floor is splashed with purple blood."},
    // 126
    {.glyph = 196, .foreColor = &acidBackColor, .layerPriority = 80, .burnFeature = 100,
     .description = "a puddle of acid", .flavorText = "the acid hisses as it eats into the stone."},
    // 127
    {.glyph = 196, .foreColor = &vomitColor, .layerPriority = 80, .burnFeature = 100,
     .description = "a puddle of vomit", .flavorText = "the floor is caked with vomit."},
    // 128
    {.glyph = 196, .foreColor = &urineColor, .layerPriority = 80, .burnFeature = 100,
     .description = "a puddle of urine",
     .flavorText = "a sour-smelling puddle of urine covers the ground."},
    // 129
    {.glyph = 196, .foreColor = &rainbow, .layerPriority = 80, .burnFeature = 100,
     .glowLightId = UNICORN_POOP_LIGHT, .description = "unicorn poop",
     .flavorText = "the glittering droppings smell faintly of flowers."},
    // 130
    {.glyph = 196, .foreColor = &wormColor, .layerPriority = 80, .burnFeature = 100,
     .description = "a pool of worm entrails",
     .flavorText = "the ground is strewn with slimy worm entrails."},
    // 131
    {.glyph = 249, .foreColor = &ashForeColor, .layerPriority = 80, .burnFeature = 100,
     .description = "a pile of ashes", .flavorText = "ash and cinders crunch underfoot."},
    // 132
    {.glyph = 0, .backColor = &ashForeColor, .layerPriority = 80, .burnFeature = 100,
     .description = "burned carpet",
     .flavorText = "the carpet is charred and worn through in places."},
    // 133: dries up slowly
    {.glyph = 0, .backColor = &shallowWaterBackColor, .layerPriority = 55, .burnFeature = 100,
     .promotionChance = 100, .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "a puddle of water", .flavorText = "a puddle of water covers the ground."},
    // 134
    {.glyph = 247, .foreColor = &bonesForeColor, .layerPriority = 70, .burnFeature = 100,
     .description = "a pile of bones",
     .flavorText = "old, yellowed bones lie scattered across the ground."},
    // 135
    {.glyph = 137, .foreColor = &gray, .backColor = &rubbleBackColor, .layerPriority = 70,
     .burnFeature = 100, .mechanismFlags = MECH_OCCUPANT_IN_TILE, .description = "a pile of rubble",
     .flavorText = "broken stone and grit crunch underfoot."},
    // 136
    {.glyph = 137, .foreColor = &tanColor, .backColor = &refuseBackColor, .layerPriority = 50,
     .burnFeature = 100, .description = "a pile of filthy effects",
     .flavorText = "scraps of cloth, bones and broken trinkets lie in a foul heap."},
    // 137
    {.glyph = 137, .foreColor = &teal, .layerPriority = 70, .burnFeature = 100,
     .description = "shattered glass", .flavorText = "shards of broken glass glint on the ground."},
    // 138
    {.glyph = 137, .foreColor = &ectoplasmColor, .layerPriority = 70, .burnFeature = 100,
     .glowLightId = ECTOPLASM_LIGHT, .description = "ectoplasmic residue",
     .flavorText = "a faintly glowing slime clings to the ground."},
    // 139: cool to ash (feature 49)
    {.glyph = 137, .foreColor = &fireForeColor, .layerPriority = 70, .burnFeature = 100,
     .promoteFeature = 49, .promotionChance = 300, .glowLightId = EMBER_LIGHT,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "sputtering embers",
     .flavorText = "the embers still glow with a dull red heat."},
    // 140
    {.glyph = 175, .foreColor = &white, .layerPriority = 19, .ignitionChance = 100,
     .burnFeature = 100, .terrainFlags = TERRAIN_ENTANGLES | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "a spiderweb", .flavorText = "thick, sticky spiderwebs fill the area."},
    // 141
    {.glyph = 253, .foreColor = &tanColor, .layerPriority = 19, .ignitionChance = 90,
     .burnFeature = 100, .terrainFlags = TERRAIN_ENTANGLES | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "a net",
     .flavorText = "a heavy net of knotted rope lies tangled on the ground."},
    // 142: trampled (feature 61) by whoever walks into it
    {.glyph = 200, .foreColor = &foliageColor, .layerPriority = 45, .ignitionChance = 45,
     .burnFeature = 100, .promoteFeature = 61,
     .terrainFlags = TERRAIN_BLOCKS_VISION | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE,
     .description = "dense foliage",
     .flavorText = "dense foliage fills the area, thriving on what sunlight trickles in."},
    // 143: trampled into withered fungus (feature 62)
    {.glyph = 200, .foreColor = &deadFoliageColor, .layerPriority = 45, .ignitionChance = 80,
     .burnFeature = 100, .promoteFeature = 62,
     .terrainFlags = TERRAIN_BLOCKS_VISION | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE,
     .description = "dead foliage",
     .flavorText = "brittle, dead foliage fills the area and rattles at the slightest touch."},
    // 144: grows back (feature 63)
    {.glyph = 131, .foreColor = &foliageColor, .layerPriority = 60, .ignitionChance = 15,
     .burnFeature = 100, .promoteFeature = 63, .promotionChance = 60,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "trampled foliage",
     .flavorText = "the trampled foliage is slowly springing back."},
    // 145: trampled (feature 64) by whoever walks into it
    {.glyph = 200, .foreColor = &fungusColor, .layerPriority = 45, .ignitionChance = 45,
     .burnFeature = 100, .promoteFeature = 64, .glowLightId = FUNGUS_FOREST_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_VISION | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE,
     .description = "a luminescent fungal forest",
     .flavorText = "tall fungal stalks crowd together here, shedding an eerie light."},
    // 146: grows back (feature 65)
    {.glyph = 131, .foreColor = &fungusColor, .layerPriority = 60, .ignitionChance = 15,
     .burnFeature = 100, .promoteFeature = 65, .promotionChance = 60, .glowLightId = FUNGUS_LIGHT,
     .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION, .description = "trampled fungal foliage",
     .flavorText = "the glowing fungal stalks have been trampled flat."},
    // 147: starts to dissolve (feature 52), from the side of open ground
    {.glyph = 235, .foreColor = &forceFieldColor, .backColor = &forceFieldColor, .layerPriority = 0,
     .promoteFeature = 52, .promotionChance = -200, .glowLightId = GREEN_CRYSTAL_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_GAS | TERRAIN_BLOCKS_DIAGONALS,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE,
     .description = "a green crystal",
     .flavorText = "The translucent green crystal is melting away in front of your eyes."},
    // 148: gone within an update or two once it touches open ground
    {.glyph = 235, .foreColor = &forceFieldColor, .backColor = &forceFieldColor, .layerPriority = 0,
     .promotionChance = -10000, .glowLightId = GREEN_CRYSTAL_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_GAS | TERRAIN_BLOCKS_DIAGONALS,
     .mechanismFlags = MECH_PROMOTES_ON_CREATURE | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE,
     .description = "a dissolving crystal",
     .flavorText = "The green crystal is dissolving into thin air."},
    // 149
    {.glyph = 245, .foreColor = &sacredGlyphColor, .layerPriority = 57, .burnFeature = 100,
     .glowLightId = SACRED_GLYPH_LIGHT, .terrainFlags = TERRAIN_SACRED,
     .description = "a sacred glyph",
     .flavorText = "a sacred glyph adorns the floor, glowing with a powerful warding enchantment."},
    // 150: manacles, one per direction from the captive: up and to the left
    {.glyph = 140, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 151: down and to the right
    {.glyph = 141, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 152: up and to the right
    {.glyph = 142, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 153: down and to the left
    {.glyph = 143, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 154: up
    {.glyph = 144, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 155: down
    {.glyph = 145, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 156: left
    {.glyph = 146, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 157: right
    {.glyph = 147, .foreColor = &gray, .layerPriority = 20, .burnFeature = 100,
     .description = "an iron manacle",
     .flavorText = "a rusted iron manacle hangs from a chain bolted to the floor."},
    // 158: fades at the next update
    {.glyph = 0, .layerPriority = 90, .burnFeature = 100, .promotionChance = 10000,
     .glowLightId = PORTAL_LIGHT, .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "blinding light", .flavorText = "blinding light pours out of the archway."},
    // 159: where a guardian stepped; fades at the next update
    {.glyph = 0, .layerPriority = 90, .burnFeature = 100, .promotionChance = 10000,
     .glowLightId = GLYPH_LIGHT_BRIGHT, .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "a red glow", .flavorText = "a faint red glow lingers on the floor."},
    // 160: burn down to embers (feature 107)
    {.glyph = 199, .foreColor = &fireForeColor, .layerPriority = 10, .promoteFeature = 107,
     .promotionChance = 2500, .glowLightId = FIRE_LIGHT, .terrainFlags = TERRAIN_FIRE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "billowing flames", .flavorText = "flames billow upward."},
    // 161: burn down and leave the brimstone beneath at rest (feature 67)
    {.glyph = 199, .foreColor = &fireForeColor, .layerPriority = 10, .promoteFeature = 67,
     .promotionChance = 2500, .glowLightId = BRIMSTONE_FIRE_LIGHT, .terrainFlags = TERRAIN_FIRE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "sulfurous flames",
     .flavorText = "sulfurous flames leap from the bed of brimstone."},
    // 162
    {.glyph = 199, .foreColor = &flamedancerCoronaColor, .layerPriority = 10,
     .promotionChance = 5000, .glowLightId = FIRE_LIGHT, .terrainFlags = TERRAIN_FIRE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "clouds of infernal flame",
     .flavorText = "clouds of infernal flame billow around you!"},
    // 163
    {.glyph = 199, .foreColor = &fireForeColor, .layerPriority = 10, .promotionChance = 10000,
     .glowLightId = FIRE_LIGHT, .terrainFlags = TERRAIN_FIRE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of burning gas",
     .flavorText = "burning gas fills the air with flame!"},
    // 164
    {.glyph = 199, .foreColor = &yellow, .layerPriority = 10, .promotionChance = 10000,
     .glowLightId = EXPLOSION_LIGHT, .terrainFlags = TERRAIN_FIRE | TERRAIN_EXPLOSIVE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a violent explosion",
     .flavorText = "the force of the explosion slams into you."},
    // 165
    {.glyph = 199, .foreColor = &dartFlashColor, .layerPriority = 10, .promotionChance = 10000,
     .glowLightId = DART_FLASH_LIGHT, .terrainFlags = TERRAIN_FIRE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a flash of fire", .flavorText = "the air erupts in a flash of fire!"},
    // 166
    {.glyph = 199, .foreColor = &fireForeColor, .layerPriority = 10, .promotionChance = 3500,
     .glowLightId = FIRE_LIGHT, .terrainFlags = TERRAIN_FIRE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "crackling flames",
     .flavorText = "crackling flames leap from the burning remains."},
    // 167
    {.glyph = 199, .foreColor = &fireForeColor, .layerPriority = 10, .promotionChance = 5000,
     .glowLightId = FIRE_LIGHT, .terrainFlags = TERRAIN_FIRE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "greasy flames", .flavorText = "greasy flames roll across the floor."},
    // 168
    {.backColor = &poisonGasColor, .layerPriority = 35, .ignitionChance = 100, .burnFeature = 101,
     .terrainFlags = TERRAIN_HARMS | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_GAS_FADES_SLOW | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of caustic gas",
     .flavorText = "you can feel the purple gas eating at your flesh."},
    // 169
    {.backColor = &confusionGasColor, .layerPriority = 35, .ignitionChance = 100,
     .burnFeature = 101, .glowLightId = CONFUSION_GAS_LIGHT,
     .terrainFlags = TERRAIN_CONFUSES | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_GAS_FADES_FAST | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of confusion gas",
     .flavorText = "the swirling gas sets your head spinning."},
    // 170
    {.backColor = &vomitColor, .layerPriority = 35, .ignitionChance = 100, .burnFeature = 101,
     .terrainFlags = TERRAIN_NAUSEATES | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_GAS_FADES_FAST | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of putrescence",
     .flavorText = "the stench of rotting flesh is overpowering."},
    // 171
    {.backColor = &darkGray, .layerPriority = 35, .burnFeature = 101,
     .terrainFlags = TERRAIN_NAUSEATES,
     .mechanismFlags = MECH_GAS_FADES_FAST | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of putrid smoke",
     .flavorText = "the putrid smoke stings your eyes and throat."},
    // 172
    {.backColor = &pink, .layerPriority = 35, .ignitionChance = 100, .burnFeature = 101,
     .terrainFlags = TERRAIN_PARALYZES | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_GAS_FADES_FAST | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of paralytic gas",
     .flavorText = "your muscles stiffen as the sweet pink gas fills your lungs!"},
    // 173: burns (feature 101) where it can, but explodes (feature 102) where it is hemmed in
    {.backColor = &methaneColor, .layerPriority = 35, .ignitionChance = 100, .burnFeature = 101,
     .promoteFeature = 102, .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_EXPLODES_ON_FIRE | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of explosive gas",
     .flavorText = "the smell of explosive swamp gas fills the air."},
    // 174
    {.backColor = &white, .layerPriority = 35, .burnFeature = 101, .terrainFlags = TERRAIN_HARMS,
     .mechanismFlags = MECH_GAS_FADES_FAST | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of scalding steam", .flavorText = "scalding steam fills the air!"},
    // 175
    {.layerPriority = 35, .burnFeature = 101, .glowLightId = DARKNESS_CLOUD_LIGHT,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of supernatural darkness",
     .flavorText = "everything is obscured by an aura of supernatural darkness."},
    // 176
    {.backColor = &darkRed, .layerPriority = 35, .burnFeature = 101, .terrainFlags = TERRAIN_HEALS,
     .mechanismFlags = MECH_GAS_FADES_FAST | MECH_OCCUPANT_IN_TILE,
     .description = "a cloud of healing spores",
     .flavorText = "bloodwort spores, renowned for their healing properties, fill the air."},
    // 177: grows new pods around it (feature 69)
    {.glyph = 225, .foreColor = &bloodflowerForeColor, .backColor = &bloodflowerBackColor,
     .layerPriority = 10, .ignitionChance = 10, .burnFeature = 100, .promoteFeature = 69,
     .promotionChance = 100, .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a bloodwort stalk",
     .flavorText = "a knotted red stalk rises from the ground, heavy with ripening pods."},
    // 178: bursts into healing spores (feature 70) when the player bumps into it
    {.glyph = 251, .foreColor = &bloodflowerPodForeColor, .layerPriority = 11,
     .ignitionChance = 100, .burnFeature = 70, .promoteFeature = 70,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS |
                       MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "a bloodwort pod", .flavorText = "the ripe pod splits open at your touch."},
    // 179
    {.glyph = 250, .foreColor = &tanColor, .backColor = &bedrollBackColor, .layerPriority = 17,
     .ignitionChance = 10, .burnFeature = 100, .terrainFlags = TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "an abandoned bedroll",
     .flavorText = "a moth-eaten bedroll lies here, long since abandoned."},
    // 180: under deep water: now and then sets luminescent algae drifting (feature 78)
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100, .promoteFeature = 78, .promotionChance = 50, .description = "the ground"},
    // 181: algae: turn green (feature 79)
    {.glyph = 195, .foreColor = &deepWaterForeColor, .backColor = &deepWaterBackColor,
     .layerPriority = 40, .ignitionChance = 100, .burnFeature = 43, .promoteFeature = 79,
     .promotionChance = 100, .glowLightId = BLUE_ALGAE_LIGHT,
     .terrainFlags = TERRAIN_DEEP_WATER | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_EXTINGUISHES_FIRE | MECH_OCCUPANT_IN_TILE,
     .description = "luminescent waters",
     .flavorText = "the dark water glows with drifting specks of blue light."},
    // 182: algae: die away into murky water (feature 80)
    {.glyph = 195, .foreColor = &deepWaterForeColor, .backColor = &deepWaterBackColor,
     .layerPriority = 40, .ignitionChance = 100, .burnFeature = 43, .promoteFeature = 80,
     .promotionChance = 100, .glowLightId = GREEN_ALGAE_LIGHT,
     .terrainFlags = TERRAIN_DEEP_WATER | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_ALLOWS_SUBMERGING | MECH_EXTINGUISHES_FIRE | MECH_OCCUPANT_IN_TILE,
     .description = "luminescent waters",
     .flavorText = "the dark water glows with drifting specks of green light."},
    // 183: wither away slowly
    {.glyph = 252, .foreColor = &lichenColor, .layerPriority = 15, .ignitionChance = 30,
     .burnFeature = 100, .promotionChance = 100,
     .terrainFlags = TERRAIN_ENTANGLES | TERRAIN_HARMS | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "thorned vines",
     .flavorText = "thorned vines make a rustling noise as they quiver restlessly."},
    // 184
    {.glyph = 131, .foreColor = &grassColor, .layerPriority = 60, .ignitionChance = 15,
     .burnFeature = 100, .terrainFlags = TERRAIN_FLAMMABLE, .description = "a tuft of grass",
     .flavorText = "a tuft of fresh green grass has sprung up from the bare stone."},
    // 185: under the amulet: taking it activates its machine and wakes the warden
    {.glyph = 196, .foreColor = &floorForeColor, .backColor = &floorBackColor, .layerPriority = 95,
     .burnFeature = 100,
     .mechanismFlags = MECH_PROMOTES_ON_PICKUP | MECH_WIRED | MECH_VANISHES_ON_PROMOTION,
     .description = "the ground"},
    // 186: after the exchange it is scorched (feature 140)
    {.glyph = 257, .foreColor = &altarForeColor, .backColor = &greenAltarBackColor,
     .layerPriority = 17, .promoteFeature = 140, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_LISTED_IN_SIDEBAR |
                       MECH_KEEPS_OWN_COLORS | MECH_SWAPS_ENCHANTS,
     .description = "a commutation altar",
     .flavorText = "crude diagrams on this altar and its twin invite you to place items upon them."},
    // 187
    {.glyph = 257, .foreColor = &altarForeColor, .backColor = &darkGray, .layerPriority = 17,
     .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a scorched altar",
     .flavorText = "the altar is scorched black and its diagrams are burned away."},
    // 188: go dark (feature 142) with the exchange
    {.glyph = 255, .foreColor = &confusionGasColor, .layerPriority = 85, .promoteFeature = 142,
     .glowLightId = CONFUSION_GAS_LIGHT,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_KEEPS_OWN_COLORS,
     .description = "glowing glass pipes",
     .flavorText = "glass pipes set into the floor pulse with a shifting, iridescent light."},
    // 189
    {.glyph = 255, .foreColor = &darkGray, .layerPriority = 85,
     .mechanismFlags = MECH_KEEPS_OWN_COLORS,
     .description = "charred glass pipes",
     .flavorText = "the cracked glass pipes are blackened and cold."},
    // 190: calls back a fallen ally (feature 143) when its machine is activated; with no ally to
    //   call it stays as it is
    {.glyph = 194, .foreColor = &altarForeColor, .backColor = &goldAltarBackColor,
     .layerPriority = 17, .promoteFeature = 143, .glowLightId = CANDLE_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_WIRED | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a resurrection altar",
     .flavorText = "the souls of the dead surround you. A deceased ally might be called back."},
    // 191
    {.glyph = 194, .foreColor = &altarForeColor, .backColor = &darkGray, .layerPriority = 17,
     .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a scorched altar",
     .flavorText = "the altar is scorched and cold; whatever power it held is spent."},
    // 192: activates its machine every time the player stands on it
    {.glyph = 0, .layerPriority = 95, .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_WIRED,
     .description = "the ground"},
    // 193: wakes as the sacrifice altar (feature 145) when its machine is activated
    {.glyph = 256, .foreColor = &altarForeColor, .backColor = &altarBackColor, .layerPriority = 17,
     .promoteFeature = 145, .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_LISTED_IN_SIDEBAR |
                       MECH_KEEPS_OWN_COLORS,
     .description = "a sacrificial altar",
     .flavorText = "a faded circle of demonic symbols is carved into the surface of the altar."},
    // 194: the marked creature stepping onto it completes the sacrifice (feature 146) and activates
    //   its machine once more
    {.glyph = 256, .foreColor = &altarForeColor, .backColor = &altarBackColor, .layerPriority = 17,
     .promoteFeature = 146, .glowLightId = CANDLE_LIGHT, .terrainFlags = TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_PROMOTES_ON_SACRIFICE | MECH_WIRED | MECH_VANISHES_ON_PROMOTION |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a sacrifice altar",
     .flavorText = "demonological symbols decorate this altar."},
    // 195: opens under the accepted sacrifice, which falls through it to the depth below
    {.glyph = 197, .foreColor = &lavaForeColor, .backColor = &obsidianBackColor,
     .layerPriority = 17, .burnFeature = 100, .glowLightId = LAVA_LIGHT,
     .terrainFlags = TERRAIN_FALLS_THROUGH,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a sacrificial pit",
     .flavorText = "you plunge into the smoldering depths of the sacrificial pit!"},
    // 196: when its machine is first activated it becomes a cage that lifts once the sacrifice is
    //   made (feature 147)
    {.glyph = 240, .foreColor = &altarBackColor, .backColor = &veryDarkGray, .layerPriority = 17,
     .promoteFeature = 147, .glowLightId = CANDLE_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_SURFACE,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "an iron cage",
     .flavorText = "dark symbols are scratched into the bars of the cage, which will not budge."},
    // 197
    {.glyph = 238, .foreColor = &red, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100, .glowLightId = DEMONIC_STATUE_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR,
     .description = "a demonic statue",
     .flavorText = "A statue of a leering, horned figure towers over the room."},
    // 198: fills a doorway until shattering magic breaks it
    {.glyph = 238, .foreColor = &wallBackColor, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_PASSABLE_FOR_CONNECTIVITY,
     .description = "a marble statue",
     .flavorText = "The cold marble statue has weathered the years with grace."},
    // 199: fills a doorway with a creature dormant inside; cracks (feature 187) when its machine is
    //   activated
    {.glyph = 238, .foreColor = &wallBackColor, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 187,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_PASSABLE_FOR_CONNECTIVITY,
     .description = "a marble statue",
     .flavorText = "The cold marble statue has weathered the years with grace."},
    // 200: a bridge rises out of it, grinding loudly (feature 168), when its machine is activated
    {.glyph = 197, .foreColor = &chasmForeColor, .backColor = &black, .layerPriority = 40,
     .burnFeature = 100, .promoteFeature = 168, .terrainFlags = TERRAIN_FALLS_THROUGH,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a chasm", .flavorText = "you plunge downward into the chasm!"},
    // 201: a rising bridge: settles (feature 169) at the next update
    {.glyph = 196, .foreColor = &white, .backColor = &chasmEdgeBackColor, .layerPriority = 45,
     .burnFeature = 100, .promoteFeature = 169, .promotionChance = 10000,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "a stone bridge",
     .flavorText = "the narrow stone bridge winds precariously across the chasm."},
    // 202: the brink of a chasm that a machine dug
    {.glyph = 196, .foreColor = &white, .backColor = &chasmEdgeBackColor, .layerPriority = 80,
     .burnFeature = 100, .description = "the brink of a chasm",
     .flavorText = "chilly winds blow upward from the stygian depths."},
    // 203: rats wait dormant inside; the wall starts to crack (feature 155) when its machine is
    //   activated
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 155, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 204: explodes (feature 193) within a few updates and lets out what it held
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 193, .promotionChance = 500,
     .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR,
     .description = "a cracking wall",
     .flavorText = "Cracks are running ominously across the base of this rough stone wall."},
    // 205: lightning charges it (feature 200); while one globe of its machine is dark the machine
    //   cannot be activated, so charging the last one activates it
    {.glyph = 248, .foreColor = &wallCrystalColor, .backColor = &graniteBackColor,
     .layerPriority = 0, .burnFeature = 100, .promoteFeature = 200,
     .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_PROMOTES_ON_ELECTRICITY | MECH_WIRED | MECH_CIRCUIT_BREAKER |
                       MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR |
                       MECH_KEEPS_OWN_COLORS,
     .description = "a darkened crystal globe",
     .flavorText = "A slight electric shock startles you when you touch the inert crystal globe."},
    // 206
    {.glyph = 248, .foreColor = &wallCrystalColor, .backColor = &graniteBackColor,
     .layerPriority = 0, .burnFeature = 100, .glowLightId = CRYSTAL_WALL_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a shining crystal globe",
     .flavorText = "The crystal globe hums with a steady, crackling light."},
    // 207: pulling it lets out the turret that waits in its wall (feature 201)
    {.glyph = 223, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 201, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_PROMOTES_ON_PLAYER | MECH_VANISHES_ON_PROMOTION |
                       MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS |
                       MECH_INVERTS_WHEN_HIGHLIGHTED,
     .description = "a lever",
     .flavorText = "The lever grinds downward, and something stirs inside the wall."},
    // 208: an unseen mark in sealed granite: the granite starts to crumble (feature 191) when its
    //   machine is activated
    {.glyph = 0, .promoteFeature = 191, .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION},
    // 209: in the liquid layer: the granite crumbles (feature 192) from the side of open ground
    {.glyph = 0, .promoteFeature = 192, .promotionChance = -2000,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION,
     .description = "a rough granite wall",
     .flavorText = "The granite is split open with splinters of rock jutting out at odd angles."},
    // 210: opens (feature 193) when its machine is activated; counts as open for connectivity
    {.glyph = 132, .foreColor = &wallForeColor, .backColor = &wallBackColor, .layerPriority = 0,
     .burnFeature = 100, .promoteFeature = 193, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_WIRED | MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE |
                       MECH_PASSABLE_FOR_CONNECTIVITY,
     .description = "a stone wall", .flavorText = "The rough stone wall is firm and unyielding."},
    // 211
    {.glyph = 199, .foreColor = &fireForeColor, .backColor = &statueBackColor, .layerPriority = 0,
     .burnFeature = 100, .glowLightId = BURNING_CREATURE_LIGHT,
     .terrainFlags = TERRAIN_BLOCKS_MOVEMENT | TERRAIN_BLOCKS_ITEMS | TERRAIN_BLOCKS_SURFACE |
                     TERRAIN_BLOCKS_GAS,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE | MECH_LISTED_IN_SIDEBAR | MECH_KEEPS_OWN_COLORS,
     .description = "a ceremonial brazier",
     .flavorText = "The ancient brazier smolders with a deep crimson flame."},
    // 212
    {.glyph = 196, .foreColor = &mudForeColor, .backColor = &mudBackColor, .layerPriority = 85,
     .burnFeature = 100, .description = "the mud floor",
     .flavorText = "the floor is packed mud, trodden hard by many feet."},
    // 213
    {.glyph = 132, .foreColor = &mudWallForeColor, .backColor = &mudWallBackColor,
     .layerPriority = 0, .burnFeature = 100, .terrainFlags = TERRAIN_BLOCKS_ALL,
     .mechanismFlags = MECH_OCCUPANT_IN_TILE,
     .description = "a mud-covered wall",
     .flavorText = "Mud and straw are packed thickly over the rough stone wall."},
    // 214
    {.glyph = 136, .foreColor = &tanColor, .backColor = &mudWallBackColor, .layerPriority = 25,
     .ignitionChance = 50, .burnFeature = 107,
     .terrainFlags = TERRAIN_BLOCKS_VISION | TERRAIN_BLOCKS_GAS | TERRAIN_FLAMMABLE,
     .mechanismFlags = MECH_VANISHES_ON_PROMOTION | MECH_OCCUPANT_IN_TILE | MECH_KEEPS_OWN_COLORS,
     .description = "hanging animal skins",
     .flavorText = "you push through the stiff animal skins that hang across the doorway."},

};
// clang-format on

// Too many rows do not compile; a missing row would leave the last one without a description.
static_assert(tileCatalog[NUMBER_TILETYPES - 1].description[0] != '\0', "a tile row is missing");

// A second table with one entry per tile type, holding just the two flag words of each row. It
// uses the same row numbers as tileCatalog, so one tile number indexes both: entry 18, the
// portcullis, carries the movement and item blocking bits and the wired bit of row 18. The flags
// are copied from tileCatalog instead of being typed again, so the two tables cannot disagree;
// change a flag in the tile's row above and this table follows at the next build. The definition
// has to stay below tileCatalog, because its initializer reads every row while compiling.
constexpr std::array<tileFlagWords, NUMBER_TILETYPES> tileFlagCatalog = [] {
    // The empty braces value-initialize every element, so the array has definite contents before
    // the loop assigns to it. A constexpr variable may not end up with an indeterminate value in
    // it, so if the loop were ever changed to skip a row, that entry would still hold a
    // value-initialized pair of words and not break the build.
    std::array<tileFlagWords, NUMBER_TILETYPES> rows{};
    // Rows are matched purely by position, from 0 up to NUMBER_TILETYPES - 1, which is row 214,
    // the hanging animal skins. The numbers in the comments above the rows play no part in this,
    // so a row inserted in the middle of tileCatalog shifts the flags of all later rows here in
    // the same way. Because the loop runs during constant evaluation, an index outside either
    // array would stop the build and not read stray memory.
    for (int i = 0; i < NUMBER_TILETYPES; i++) {
        // Both words come from the same row i, so a pair never mixes two tiles. For i = 7, the
        // wooden door, the first word has the vision, gas and flammable bits and the second has
        // the promote on creature, promote on item, vanish, occupant and own colors bits. A row
        // that names no flags, such as 2, the plain floor, passes on the defaults of tileType.
        // Nothing else is carried over: code that finds MECH_WIRED here still has to go to
        // tileCatalog for the promote feature or the promotion chance. Designated initializers
        // must follow the order in which tileFlagWords declares its members, so reordering them
        // there means reordering them here.
        rows[i] = tileFlagWords{.terrainFlags = tileCatalog[i].terrainFlags,
                                .mechanismFlags = tileCatalog[i].mechanismFlags};
    }
    // The finished array is returned by value and becomes the table itself, since the parentheses
    // after the closing brace call the lambda on the spot. As the variable is constexpr, that call
    // is evaluated by the compiler: nothing runs at startup, and initializers of other static
    // objects can read the table without depending on the order in which they are constructed.
    return rows;
}();
