// The dungeon feature catalog: every recipe that puts terrain on the map, by row number.
//
// Rows are referred to by number from the tile, blueprint, autogenerator, creature and bolt
// catalogs and from saved games: a row keeps its number for good. Chains of rows that work
// together are described above their first row.
#include "Varnok.h"

#include <iterator>

// clang-format off
constinit dungeonFeature dungeonFeatureCatalog[] = {
    /*   0 */ {},

    // Growths and debris that generation scatters.
    /*   1 */ {.tileId = TILE_GRANITE, .startChance = 80, .chanceDecrement = 70, .featureFlags = SPAWN_CLEARS_LAYERS},
    /*   2 */ {.tileId = TILE_CRYSTAL_WALL, .startChance = 200, .chanceDecrement = 50, .featureFlags = SPAWN_CLEARS_LAYERS},
    /*   3 */ {.tileId = 120, .layer = LAYER_SURFACE, .startChance = 60, .chanceDecrement = 8, .featureFlags = SPAWN_BELOW_PRIORITY},  // luminescent fungus
    /*   4 */ {.tileId = 117, .layer = LAYER_SURFACE, .startChance = 75, .chanceDecrement = 5, .featureFlags = SPAWN_BELOW_PRIORITY},  // grass-like fungus
    /*   5 */ {.tileId = 118, .layer = LAYER_SURFACE, .startChance = 75, .chanceDecrement = 5, .featureFlags = SPAWN_BELOW_PRIORITY, .followUpFeature = 10},  // withered fungus, dead foliage amid it
    /*   6 */ {.tileId = 134, .layer = LAYER_SURFACE, .startChance = 75, .chanceDecrement = 23},  // bones
    /*   7 */ {.tileId = 135, .layer = LAYER_SURFACE, .startChance = 45, .chanceDecrement = 23},  // rubble
    /*   8 */ {.tileId = 142, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 33, .featureFlags = SPAWN_BELOW_PRIORITY},  // dense foliage
    /*   9 */ {.tileId = 145, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 45, .featureFlags = SPAWN_BELOW_PRIORITY},  // luminescent fungal forest
    /*  10 */ {.tileId = 143, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 30, .featureFlags = SPAWN_BELOW_PRIORITY},  // dead foliage
    /*  11 */ {.tileId = 96, .layer = LAYER_LIQUID, .startChance = 50, .chanceDecrement = 37},  // a patch of sunlight
    /*  12 */ {.tileId = 97, .layer = LAYER_LIQUID, .startChance = 60, .chanceDecrement = 20},  // a patch of shadows

    // What secrets turn into when they are discovered; the hole of a hidden trap door (17)
    // gets the brink of a chasm (16) around it.
    /*  13 */ {.tileId = TILE_DOOR, .flareLight = GENERIC_FLASH_LIGHT},
    /*  14 */ {.tileId = 54, .flareLight = GENERIC_FLASH_LIGHT},  // caustic gas trap
    /*  15 */ {.tileId = 58, .flareLight = GENERIC_FLASH_LIGHT},  // paralysis trigger
    /*  16 */ {.tileId = TILE_CHASM_EDGE, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 100, .flareLight = GENERIC_FLASH_LIGHT},
    /*  17 */ {.tileId = 56, .layer = LAYER_LIQUID, .featureFlags = SPAWN_CLEARS_LAYERS, .flareLight = GENERIC_FLASH_LIGHT, .followUpFeature = 16},  // the trap door's hole
    /*  18 */ {.tileId = 62, .flareLight = GENERIC_FLASH_LIGHT},  // confusion trap
    /*  19 */ {.tileId = 64, .flareLight = GENERIC_FLASH_LIGHT},  // fire trap
    /*  20 */ {.tileId = 66, .flareLight = GENERIC_FLASH_LIGHT},  // flood trap
    /*  21 */ {.tileId = 68, .flareLight = GENERIC_FLASH_LIGHT},  // net trap
    /*  22 */ {.tileId = 70, .flareLight = GENERIC_FLASH_LIGHT},  // alarm trap

    // What creatures leave where they are hit. The caller scales the start chance by the
    // damage (and by 100 on the gas layer).
    /*  23 */ {.tileId = 123, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 25},  // red blood
    /*  24 */ {.tileId = 124, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 25},  // green blood
    /*  25 */ {.tileId = 125, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 25},  // purple blood
    /*  26 */ {.tileId = 130, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 25},  // worm entrails
    /*  27 */ {.tileId = 126, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 25},  // acid
    /*  28 */ {.tileId = 131, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 25},  // ashes
    /*  29 */ {.tileId = 139, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 25},  // embers
    /*  30 */ {.tileId = 138, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 25},  // ectoplasm
    /*  31 */ {.tileId = 135, .layer = LAYER_SURFACE, .startChance = 33, .chanceDecrement = 25},  // rubble
    /*  32 */ {.tileId = 170, .layer = LAYER_GAS, .startChance = 15},  // putrescence

    // What creatures leave as they act and die.
    /*  33 */ {.tileId = 127, .layer = LAYER_SURFACE, .startChance = 30, .chanceDecrement = 10},  // vomit
    /*  34 */ {.tileId = 168, .layer = LAYER_GAS, .startChance = 350},  // a bursting bloat's caustic gas
    /*  35 */ {.tileId = 164, .layer = LAYER_SURFACE, .startChance = 350, .chanceDecrement = 100, .flareLight = EXPLOSION_FLARE_LIGHT},  // a detonating bloat
    /*  36 */ {.tileId = 123, .layer = LAYER_SURFACE, .startChance = 150, .chanceDecrement = 30},  // a burst of blood
    /*  37 */ {.tileId = 162, .layer = LAYER_SURFACE, .startChance = 65, .chanceDecrement = 40},  // infernal flame around a creature
    /*  38 */ {.tileId = 164, .layer = LAYER_SURFACE, .startChance = 350, .chanceDecrement = 100, .flareLight = EXPLOSION_FLARE_LIGHT},  // an explosive mutant's death
    /*  39 */ {.tileId = 121, .layer = LAYER_SURFACE, .startChance = 70, .chanceDecrement = 60},  // lichen from an infested corpse
    /*  40 */ {.layer = LAYER_GAS, .featureFlags = SPAWN_EVACUATE},  // clears stairs of creatures and items
    /*  41 */ {.tileId = 170, .layer = LAYER_GAS, .startChance = 15},  // a puff of putrescence
    /*  42 */ {.tileId = 174, .layer = LAYER_GAS, .startChance = 15},  // a puff of steam
    /*  43 */ {.tileId = 174, .layer = LAYER_GAS, .startChance = 75},  // steam from boiling water
    /*  44 */ {.tileId = 173, .layer = LAYER_GAS, .startChance = 60},  // a puff of swamp gas
    /*  45 */ {.tileId = 139, .layer = LAYER_SURFACE},  // embers in a creature's track
    /*  46 */ {.tileId = 128, .layer = LAYER_SURFACE},  // urine
    /*  47 */ {.tileId = 129, .layer = LAYER_SURFACE},  // unicorn poop
    /*  48 */ {.tileId = 133, .layer = LAYER_SURFACE},  // a puddle left by receding water
    /*  49 */ {.tileId = 131, .layer = LAYER_SURFACE},  // ashes
    /*  50 */ {.tileId = 138, .layer = LAYER_SURFACE},  // a drop of ectoplasm

    // Spells, scrolls and staffs.
    /*  51 */ {.tileId = 147, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 50},  // green crystal
    /*  52 */ {.tileId = 148, .layer = LAYER_SURFACE},  // the crystal dissolving
    /*  53 */ {.tileId = 149, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 100, .flareLight = EMPOWERMENT_FLASH_LIGHT},  // sacred glyphs
    /*  54 */ {.tileId = 121, .layer = LAYER_SURFACE, .startChance = 25, .chanceDecrement = 100},  // lichen growing into its neighbours
    /*  55 */ {.tileId = 135, .layer = LAYER_SURFACE, .startChance = 45, .chanceDecrement = 23, .featureFlags = SPAWN_WAKES_DORMANT},  // rubble of a tunnelled wall
    /*  56 */ {.tileId = 135, .layer = LAYER_SURFACE},  // one cell of rubble
    /*  57 */ {.tileId = 140, .layer = LAYER_SURFACE, .startChance = 15, .chanceDecrement = 12},  // webs along a web's flight
    /*  58 */ {.tileId = 140, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 40},  // webs where a web lands
    /*  59 */ {.tileId = 183, .layer = LAYER_SURFACE, .startChance = 75, .chanceDecrement = 70},  // thorned vines where they land
    /*  60 */ {.tileId = 184, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 45},  // grass along the vines' path

    // Plants trampled and regrowing.
    /*  61 */ {.tileId = 144, .layer = LAYER_SURFACE},  // trampled foliage
    /*  62 */ {.tileId = 118, .layer = LAYER_SURFACE, .startChance = 75, .chanceDecrement = 75},  // withered fungus: the dead grass (118), not the gray (119)
    /*  63 */ {.tileId = 142, .layer = LAYER_SURFACE},  // foliage grows back
    /*  64 */ {.tileId = 146, .layer = LAYER_SURFACE},  // trampled fungal foliage
    /*  65 */ {.tileId = 145, .layer = LAYER_SURFACE},  // the fungal forest grows back
    /*  66 */ {.tileId = 98, .layer = LAYER_LIQUID},  // the stirring brimstone (98), which burns
    /*  67 */ {.tileId = TILE_BRIMSTONE, .layer = LAYER_LIQUID},  // the resting brimstone

    // Bloodwort: the stalk, which outranks its pods, sprouts pods (68, then 69 as it grows);
    // a pod bursts into healing spores (70).
    /*  68 */ {.tileId = 178, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 100},
    /*  69 */ {.tileId = 178, .layer = LAYER_SURFACE, .startChance = 30, .chanceDecrement = 100},
    /*  70 */ {.tileId = 176, .layer = LAYER_GAS, .startChance = 350, .message = "the bloodwort pod bursts, releasing a cloud of healing spores!"},

    // Glass dewars shattering (71 to 74), each leaving its glass behind (75), and the carpet
    // of the laboratories that hold them (76).
    /*  71 */ {.tileId = 168, .layer = LAYER_GAS, .startChance = 20000, .message = "the dewar shatters and pressurized caustic gas explodes outward!", .flashTint = &poisonGasColor, .radius = 4, .followUpFeature = 75},
    /*  72 */ {.tileId = 169, .layer = LAYER_GAS, .startChance = 20000, .message = "the dewar shatters and pressurized confusion gas explodes outward!", .flashTint = &confusionGasColor, .radius = 4, .followUpFeature = 75},
    /*  73 */ {.tileId = 172, .layer = LAYER_GAS, .startChance = 20000, .message = "the dewar shatters and pressurized paralytic gas explodes outward!", .flashTint = &pink, .radius = 4, .followUpFeature = 75},
    /*  74 */ {.tileId = 173, .layer = LAYER_GAS, .startChance = 20000, .message = "the dewar shatters and pressurized methane gas explodes outward!", .flashTint = &methaneColor, .radius = 4, .followUpFeature = 75},
    /*  75 */ {.tileId = 137, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 100},  // shattered glass
    /*  76 */ {.tileId = TILE_CARPET, .startChance = 100, .chanceDecrement = 25},

    // Luminescent algae: a well hidden under deep water (77) spreads algae over the water
    // around it (78); the algae flicker (79) and fade back into plain water (80).
    /*  77 */ {.tileId = 180},  // the algae well (180), hidden under the water
    /*  78 */ {.tileId = 181, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 50, .spreadOnlyOnto = TILE_DEEP_WATER},  // the first glow of algae (181), spreading over deep water
    /*  79 */ {.tileId = 182, .layer = LAYER_LIQUID},  // the second glow of algae (182)
    /*  80 */ {.tileId = TILE_DEEP_WATER, .layer = LAYER_LIQUID},

    // Doors, cages and altars.
    /*  81 */ {.tileId = TILE_OPEN_DOOR},
    /*  82 */ {.tileId = TILE_DOOR},
    /*  83 */ {.tileId = 11, .message = "the iron door swings open with a groan.", .flareLight = GENERIC_FLASH_LIGHT},  // open iron door
    /*  84 */ {.tileId = 43, .message = "with a rattle of chains, the cages rise from the altars.", .flareLight = GENERIC_FLASH_LIGHT},  // the caged altar with its cage raised (43)
    /*  85 */ {.tileId = 44, .message = "with a rattle of chains, cages drop over the altars!", .flareLight = GENERIC_FLASH_LIGHT},  // the cage lowered over an altar (44)
    /*  86 */ {.tileId = 41},  // the plain altar (41), silently
    /*  87 */ {.tileId = TILE_FLOOR, .message = "the altar sinks into the floor with a grinding of stone!", .flareLight = GENERIC_FLASH_LIGHT},  // plain floor: the altar retracts, as the item is lifted
    /*  88 */ {.tileId = 158, .layer = LAYER_SURFACE, .featureFlags = SPAWN_WAKES_DORMANT, .message = "a blinding light floods the archway as its seal breaks!"},  // whoever waits in the archway steps out

    // Glyphs and the glow of the creatures that walk them: a glyph under the player's feet
    // glows (89) and turns back into a plain glyph (90).
    /*  89 */ {.tileId = 81},  // glowing glyph
    /*  90 */ {.tileId = 80},  // magical glyph
    /*  91 */ {.tileId = 159, .layer = LAYER_SURFACE},  // a red glow on one cell
    /*  92 */ {.tileId = 159, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 100},  // a red glow around a guardian
    /*  93 */ {.tileId = 159, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 50},  // a wider red glow around a totem
    /*  94 */ {.tileId = 80, .startChance = 200, .chanceDecrement = 100},  // a ring of glyphs two cells deep

    // Levers: a hidden lever found (95), pulled (96) or set into a wall (97).
    /*  95 */ {.tileId = 27, .message = "you notice a lever hidden behind a loose stone in the wall.", .flareLight = GENERIC_FLASH_LIGHT},
    /*  96 */ {.tileId = 28, .message = "you pull the lever."},
    /*  97 */ {.tileId = 26},  // the lever hidden in a wall (26)

    // A burning rope bridge: it snaps (105) into a chasm (99), and the rest of the bridge
    // plummets (98) in turn.
    /*  98 */ {.tileId = 102, .layer = LAYER_LIQUID, .startChance = 200, .chanceDecrement = 100, .spreadOnlyOnto = TILE_BRIDGE},
    /*  99 */ {.tileId = TILE_CHASM, .layer = LAYER_LIQUID, .flareLight = GENERIC_FLASH_LIGHT, .followUpFeature = 98},

    // Fire.
    /* 100 */ {.tileId = 160, .layer = LAYER_SURFACE},  // billowing flames
    /* 101 */ {.tileId = 163, .layer = LAYER_SURFACE},  // burning gas
    /* 102 */ {.tileId = 164, .layer = LAYER_SURFACE},  // exploding gas
    /* 103 */ {.tileId = 165, .layer = LAYER_SURFACE},  // a flash of fire
    /* 104 */ {.tileId = 161, .layer = LAYER_SURFACE},  // sulfurous flames
    /* 105 */ {.message = "the rope bridge snaps from the heat and plunges into the chasm!", .flareLight = FIRE_FLASH_LIGHT, .followUpFeature = 99},
    /* 106 */ {.tileId = 160, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 37},  // a fire trap's spray
    /* 107 */ {.tileId = 139, .layer = LAYER_SURFACE},  // embers
    /* 108 */ {.tileId = 139, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 40},  // a patch of embers
    /* 109 */ {.tileId = TILE_OBSIDIAN, .layer = LAYER_SURFACE},
    /* 110 */ {.tileId = 166, .layer = LAYER_SURFACE, .flareLight = FIRE_FLASH_LIGHT},  // crackling flames
    /* 111 */ {.tileId = 167, .layer = LAYER_SURFACE, .flareLight = FIRE_FLASH_LIGHT},  // greasy flames

    // A flood trap: shallow water (112) with deep water in the middle (113), which drains
    // (114) and leaves shallow water behind.
    /* 112 */ {.tileId = 116, .layer = LAYER_SURFACE, .startChance = 225, .chanceDecrement = 37, .followUpFeature = 113},  // the flood water that dries into puddles (116)
    /* 113 */ {.tileId = 115, .layer = LAYER_SURFACE, .startChance = 175, .chanceDecrement = 37, .message = "water wells up through hidden holes in the floor and floods the area!"},
    /* 114 */ {.tileId = 116, .layer = LAYER_SURFACE, .startChance = 10, .chanceDecrement = 25},  // the flood water that dries into puddles (116)

    // Holes that close again: holes spread over translucent ground (115); a closing hole
    // leaves translucent ground (116).
    /* 115 */ {.tileId = 112, .layer = LAYER_SURFACE, .startChance = 200, .chanceDecrement = 100, .spreadOnlyOnto = 114},  // the holes that close again (112)
    /* 116 */ {.tileId = 114, .layer = LAYER_SURFACE},

    // Ice: deep water (117), luminescent waters of both kinds (118, 119) and shallow water
    // (122) freeze in a chain; ice melts (120, 123) and thaws back into water (121, 124).
    /* 117 */ {.tileId = 108, .layer = LAYER_LIQUID, .startChance = 150, .chanceDecrement = 50, .featureFlags = SPAWN_EVACUATE, .spreadOnlyOnto = TILE_DEEP_WATER, .followUpFeature = 118},
    /* 118 */ {.tileId = 108, .layer = LAYER_LIQUID, .startChance = 150, .chanceDecrement = 50, .featureFlags = SPAWN_EVACUATE, .spreadOnlyOnto = 181, .followUpFeature = 119},
    /* 119 */ {.tileId = 108, .layer = LAYER_LIQUID, .startChance = 150, .chanceDecrement = 50, .featureFlags = SPAWN_EVACUATE, .spreadOnlyOnto = 182, .followUpFeature = 122},
    /* 120 */ {.tileId = 109, .layer = LAYER_LIQUID},  // melting ice over deep water (109)
    /* 121 */ {.tileId = TILE_DEEP_WATER, .layer = LAYER_LIQUID},
    /* 122 */ {.tileId = 110, .layer = LAYER_LIQUID, .startChance = 150, .chanceDecrement = 50, .spreadOnlyOnto = TILE_SHALLOW_WATER},  // ice over shallow water (110)
    /* 123 */ {.tileId = 111, .layer = LAYER_LIQUID},  // melting ice over shallow water (111)
    /* 124 */ {.tileId = TILE_SHALLOW_WATER, .layer = LAYER_LIQUID},  // plain shallow water

    // Traps set off.
    /* 125 */ {.tileId = 168, .layer = LAYER_GAS, .startChance = 1000},  // caustic gas
    /* 126 */ {.tileId = 169, .layer = LAYER_GAS, .startChance = 1000},  // confusion gas
    /* 127 */ {.tileId = 141, .layer = LAYER_SURFACE, .startChance = 300, .chanceDecrement = 90, .message = "a heavy net drops from the ceiling!"},
    /* 128 */ {.featureFlags = SPAWN_ALARM, .message = "a piercing shriek echoes through the nearby rooms!", .radius = 39},
    /* 129 */ {.tileId = 173, .layer = LAYER_GAS, .startChance = 1000},  // a flood of methane

    // Potions drunk or shattered, and the immolation runic.
    /* 130 */ {.tileId = 168, .layer = LAYER_GAS, .startChance = 1000, .flashTint = &poisonGasColor, .radius = 4},
    /* 131 */ {.tileId = 172, .layer = LAYER_GAS, .startChance = 1000, .flashTint = &pink, .radius = 4},
    /* 132 */ {.tileId = 169, .layer = LAYER_GAS, .startChance = 1000, .flashTint = &confusionGasColor, .radius = 4},
    /* 133 */ {.tileId = 160, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 37, .flareLight = EXPLOSION_FLARE_LIGHT},
    /* 134 */ {.tileId = 175, .layer = LAYER_GAS, .startChance = 1000},  // supernatural darkness
    /* 135 */ {.tileId = 114, .layer = LAYER_SURFACE, .startChance = 300, .chanceDecrement = 100, .flashTint = &darkBlue, .radius = 3, .followUpFeature = 115},  // translucent ground, then holes
    /* 136 */ {.tileId = 121, .layer = LAYER_SURFACE, .startChance = 70, .chanceDecrement = 60},  // lichen
    /* 137 */ {.tileId = 160, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 37, .flashTint = &yellow, .radius = 3},

    // A glowing hole with a translucent rim.
    /* 138 */ {.tileId = 113, .layer = LAYER_SURFACE, .followUpFeature = 139},  // the glowing hole (113)
    /* 139 */ {.tileId = 114, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 100},

    // Commutation altars and the glass pipes between them: used altars scorch (140), the
    // pipes glow (141) until the altars are used and they char (142).
    /* 140 */ {.tileId = 187, .message = "the items on the twin altars flash with a brilliant light!", .flareLight = ENCHANTMENT_FLASH_LIGHT},  // the spent commutation altar (187)
    /* 141 */ {.tileId = 188, .layer = LAYER_SURFACE, .startChance = 140, .chanceDecrement = 50},
    /* 142 */ {.tileId = 189, .layer = LAYER_SURFACE, .flareLight = ENCHANTMENT_FLASH_LIGHT},

    // The resurrection altar scorches when it brings back an ally (143); stepping onto it
    // triggers it, again and again (144, a trigger in the liquid layer under the altar).
    /* 143 */ {.tileId = 191, .featureFlags = SPAWN_RESURRECTS_ALLY, .message = "sacred light blooms over the altar, and a fallen friend steps out of it!", .flareLight = EMPOWERMENT_FLASH_LIGHT},  // the spent resurrection altar (191)
    /* 144 */ {.tileId = 192, .layer = LAYER_LIQUID},  // the trigger that stays (192), under the altar in the liquid layer

    // Sacrifice: the altar wakes with its demand (145); the marked victim reaching it opens
    // the pit (146); the cage over the reward becomes one that can open (147).
    /* 145 */ {.tileId = 194, .message = "a demonic presence whispers its demand: \"Bring to me the marked sacrifice!\""},
    /* 146 */ {.tileId = 195, .message = "demonic laughter echoes as the sacrifice is accepted!"},
    /* 147 */ {.tileId = 47},  // the cage that opens when the machine next wakes (47)

    // Coffins opening (148) or burning (149) release whoever sleeps in them; approaching a
    // coffin steps on the trigger floor around it (150).
    /* 148 */ {.tileId = 52, .featureFlags = SPAWN_WAKES_DORMANT, .message = "the coffin creaks open, and something climbs out!"},
    /* 149 */ {.tileId = 160, .layer = LAYER_SURFACE, .featureFlags = SPAWN_WAKES_DORMANT, .message = "the coffin bursts into flames!"},
    /* 150 */ {.tileId = 40, .startChance = 75, .chanceDecrement = 25},  // trigger floor that vanishes once stepped on (40)

    // Vault mechanisms.
    /* 151 */ {.tileId = 41, .message = "with a rattle of chains, the cage lifts off the altar!", .flareLight = GENERIC_FLASH_LIGHT},  // the cage gone, a plain altar (41)
    /* 152 */ {.tileId = 56, .layer = LAYER_LIQUID, .startChance = 200, .chanceDecrement = 100, .featureFlags = SPAWN_CLEARS_LAYERS},  // the trap door's hole (56), which stays open
    /* 153 */ {.tileId = TILE_LAVA, .layer = LAYER_LIQUID, .startChance = 75, .chanceDecrement = 40},  // plain lava
    /* 154 */ {.tileId = 79},  // inactive pressure plate
    /* 155 */ {.tileId = 204, .message = "cracks race across the walls with a deep rumble!"},  // cracking wall
    /* 156 */ {.tileId = 160, .layer = LAYER_SURFACE, .message = "the dry wooden barricade bursts into flame!"},
    /* 157 */ {.tileId = 20, .startChance = 200, .chanceDecrement = 100},  // barricades two cells deep; the caller puts an altar in the middle

    // Flooding rooms, whose floor is floodable: pools of water wait for the machine (161, with
    // a deep middle from 162). Woken, water floods the floodable floor around it (160) and
    // settles where it came from (159), on plain floor, so that the flood never comes back
    // there; 158 starts a flood at one cell.
    /* 158 */ {.tileId = 106, .layer = LAYER_LIQUID},  // spreading water (106)
    /* 159 */ {.tileId = TILE_SHALLOW_WATER, .layer = LAYER_LIQUID, .featureFlags = SPAWN_CLEARS_LAYERS | SPAWN_OVERRIDES_PRIORITY},  // plain shallow water, on plain floor
    /* 160 */ {.tileId = 106, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 100, .spreadOnlyOnto = TILE_FLOOR_FLOODABLE, .followUpFeature = 159},  // spreading water (106)
    /* 161 */ {.tileId = 105, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 50, .followUpFeature = 162},  // water that waits for the machine (105)
    /* 162 */ {.tileId = TILE_DEEP_WATER, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 100},

    // Collapsing floors: the waiting edge (166, under the floor in the liquid layer) begins to
    // crumble (163), falls into a chasm (164) and spreads the crumbling to the waiting edge
    // next to it (165).
    /* 163 */ {.tileId = 92, .layer = LAYER_LIQUID, .message = "the ground shakes as the floor begins to crumble away!"},
    /* 164 */ {.tileId = TILE_CHASM, .layer = LAYER_LIQUID, .featureFlags = SPAWN_CLEARS_LAYERS, .followUpFeature = 165},  // plain chasm
    /* 165 */ {.tileId = 92, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 100, .spreadOnlyOnto = 91},
    /* 166 */ {.tileId = 91, .layer = LAYER_LIQUID},  // floor that waits to collapse (91)

    // A bridge hidden in a chasm: it rises silently (167) or with a sound (168), and settles
    // into a stone bridge (169). The chasm's brink waits for the machine too (170).
    /* 167 */ {.tileId = 201, .layer = LAYER_LIQUID},  // the bridge rising (201)
    /* 168 */ {.tileId = 201, .layer = LAYER_LIQUID, .message = "with a grinding of stone, a hidden bridge rises across the chasm!"},  // the bridge rising (201)
    /* 169 */ {.tileId = 104, .layer = LAYER_LIQUID},  // the finished stone bridge (104)
    /* 170 */ {.tileId = 202, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 100},  // the brink that waits with the hidden bridge (202)

    // Lava that can be drained (171) cools (172) into obsidian with a puff of steam (173).
    /* 171 */ {.tileId = 94, .layer = LAYER_LIQUID},  // lava that the machine drains (94)
    /* 172 */ {.tileId = 95, .layer = LAYER_LIQUID, .message = "the lava hisses as it cools and hardens!"},
    /* 173 */ {.tileId = TILE_OBSIDIAN, .layer = LAYER_SURFACE, .followUpFeature = 42},

    // Gas vents and portcullises: caustic vents found (174), opened (175) and spewing (178);
    // portcullises dropping (176) and rising (177); methane vents found (179), opened (180)
    // and spewing (181); paralysis vents found (183), spewing (184) and shown (185).
    /* 174 */ {.tileId = 72, .message = "you notice an inactive gas vent hidden in a crevice of the floor.", .flareLight = GENERIC_FLASH_LIGHT},
    /* 175 */ {.tileId = 73, .message = "a hidden vent in the floor clanks open and begins to hiss!"},  // the caustic vent, open (73)
    /* 176 */ {.tileId = 18, .featureFlags = SPAWN_EVACUATE, .message = "an iron portcullis crashes down from the ceiling!", .flareLight = GENERIC_FLASH_LIGHT},
    /* 177 */ {.tileId = TILE_FLOOR, .message = "the portcullis grinds upward into the ceiling!", .flareLight = GENERIC_FLASH_LIGHT},  // plain floor, where the portcullis stood
    /* 178 */ {.tileId = 168, .layer = LAYER_GAS, .startChance = 25},
    /* 179 */ {.tileId = 75, .message = "you notice an inactive gas vent hidden in a crevice of the floor.", .flareLight = GENERIC_FLASH_LIGHT},
    /* 180 */ {.tileId = 76, .message = "a hidden vent opens, and the air fills with the smell of swamp gas!"},  // the methane vent, open (76)
    /* 181 */ {.tileId = 173, .layer = LAYER_GAS, .startChance = 60},
    /* 182 */ {.tileId = 22, .message = "the torch falls from its mount and crashes to the floor!", .flareLight = FIRE_FLASH_LIGHT},
    /* 183 */ {.tileId = 60, .message = "you notice an inactive gas vent hidden in a crevice of the floor.", .flareLight = GENERIC_FLASH_LIGHT},
    /* 184 */ {.tileId = 172, .layer = LAYER_GAS, .startChance = 350, .followUpFeature = 185},
    /* 185 */ {.tileId = 60},  // the paralysis vent, shown (60)

    // Machine flavour and creatures breaking out of statues and walls: a statue cracks (187)
    // and shatters (188); turrets emerge (189).
    /* 186 */ {.tileId = 123, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 35},  // a splash of old blood
    /* 187 */ {.tileId = 32, .message = "deep cracks spread across the marble statue!"},
    /* 188 */ {.tileId = 135, .layer = LAYER_SURFACE, .startChance = 100, .chanceDecrement = 100, .featureFlags = SPAWN_WAKES_DORMANT, .message = "the statue shatters!"},
    /* 189 */ {.tileId = TILE_WALL, .featureFlags = SPAWN_WAKES_DORMANT, .message = "a turret slides out of the wall with a grinding of stone!"},  // a plain wall, with the turret in it

    // A vault sealed in granite: markers under the granite (190) wake (191) and let the
    // granite crumble cell by cell from the open side (192). A wall that holds something
    // explodes and lets it out (193).
    /* 190 */ {.tileId = 208, .layer = LAYER_LIQUID},
    /* 191 */ {.tileId = 209, .layer = LAYER_LIQUID},  // granite that crumbles from its open side (209), in the liquid layer
    /* 192 */ {.tileId = TILE_FLOOR, .featureFlags = SPAWN_OVERRIDES_PRIORITY, .followUpFeature = DF_CRYSTAL_RUBBLE},  // plain floor, over whatever the granite held
    /* 193 */ {.tileId = TILE_FLOOR, .featureFlags = SPAWN_WAKES_DORMANT | SPAWN_OVERRIDES_PRIORITY, .message = "the wall explodes in a shower of stone!", .followUpFeature = 215},  // plain floor, over whatever the wall held

    // A haunted room: its floor darkens (194, waking what haunts it) and goes dark (195);
    // its torches sputter (196) and turn eerie (197).
    /* 194 */ {.tileId = 38, .featureFlags = SPAWN_WAKES_DORMANT, .message = "the air turns cold as the light drains out of the room!"},  // floor that is going dark (38)
    /* 195 */ {.tileId = 39},  // floor gone dark (39)
    /* 196 */ {.tileId = 24},  // the torch turning eerie (24)
    /* 197 */ {.tileId = 25},

    // A bog that waits (198) and wakes (199, with whatever sleeps in it).
    /* 198 */ {.tileId = 107, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 50},  // bog that waits for the machine (107)
    /* 199 */ {.tileId = 88, .layer = LAYER_LIQUID, .featureFlags = SPAWN_WAKES_DORMANT, .message = "the bog churns as something stirs beneath the surface!"},  // plain bog

    // A crystal globe charged by lightning (200); a lever that lets out a turret (201).
    /* 200 */ {.tileId = 206, .message = "the crystal globe crackles with energy and begins to shine!", .flareLight = CHARGE_FLASH_LIGHT},
    /* 201 */ {.tileId = TILE_WALL, .featureFlags = SPAWN_WAKES_DORMANT, .message = "the lever slides into the wall, and a turret emerges in its place!"},  // a plain wall, with the turret in it

    // Flavour areas: pools, swamps, refuse and remnants.
    /* 202 */ {.tileId = TILE_SHALLOW_WATER, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 40},  // plain shallow water
    /* 203 */ {.tileId = TILE_DEEP_WATER, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 80, .followUpFeature = 202},  // deep water rimmed with shallows
    /* 204 */ {.tileId = TILE_SHALLOW_WATER, .layer = LAYER_LIQUID, .startChance = 75, .chanceDecrement = 35},  // plain shallow water
    /* 205 */ {.tileId = 119, .layer = LAYER_SURFACE, .startChance = 80, .chanceDecrement = 45, .featureFlags = SPAWN_BELOW_PRIORITY},  // the gray withered fungus (119)
    /* 206 */ {.tileId = 88, .layer = LAYER_LIQUID, .startChance = 75, .chanceDecrement = 35},  // plain bog
    /* 207 */ {.tileId = 122, .layer = LAYER_SURFACE, .startChance = 85, .chanceDecrement = 70},  // filthy hay
    /* 208 */ {.tileId = 136, .layer = LAYER_SURFACE, .startChance = 20, .chanceDecrement = 20},  // filthy effects
    /* 209 */ {.tileId = TILE_CARPET, .startChance = 75, .chanceDecrement = 30},  // a remnant of carpet
    /* 210 */ {.tileId = 132, .layer = LAYER_SURFACE, .startChance = 50, .chanceDecrement = 50},  // burned carpet

    // Trap areas: chasm cells (211) crossed by a stone bridge (212); deep water (213) with
    // a rim of shallows (214).
    /* 211 */ {.tileId = TILE_CHASM, .layer = LAYER_LIQUID, .featureFlags = SPAWN_CLEARS_LAYERS},  // plain chasm
    /* 212 */ {.tileId = 104, .layer = LAYER_LIQUID},  // the finished stone bridge (104)
    /* 213 */ {.tileId = TILE_DEEP_WATER, .layer = LAYER_LIQUID, .followUpFeature = 214},
    /* 214 */ {.tileId = TILE_SHALLOW_WATER, .layer = LAYER_LIQUID, .startChance = 100, .chanceDecrement = 100},  // plain shallow water

    /* 215 */ {.tileId = 135, .layer = LAYER_SURFACE, .startChance = 60, .chanceDecrement = 40},  // rubble of an exploded wall
    /* 216 */ {.tileId = 49},  // the cage door swings open
    /* 217 */ {.tileId = 171, .layer = LAYER_GAS, .startChance = 150, .followUpFeature = 100},  // burning refuse: smoke and flames
    /* 218 */ {.tileId = 171, .layer = LAYER_GAS, .startChance = 50},  // smouldering refuse
};
// clang-format on

static_assert(std::size(dungeonFeatureCatalog) == NUMBER_DUNGEON_FEATURES);
