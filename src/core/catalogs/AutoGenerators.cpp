// The autogenerators, which scatter terrain, features and small machines over new levels.
//
// runAutogenerators walks the rows in order, the rows without a blueprint in a first pass and
// those with one in a second; the order of the rows is part of what a seed produces.
#include "Varnok.h"

#include <iterator>

// clang-format off
constexpr autoGenerator autoGeneratorCatalog[] = {
    /*  0 */ {},
    /*  1 */ {.featureId = 2, .floorTileRequired = TILE_WALL, .minDepth = 14, .maxDepth = 40, .frequency = 15, .countIntercept = -325, .countSlope = 25, .countMax = 5}, // crystal formations
    /*  2 */ {.featureId = 3, .floorTileRequired = TILE_FLOOR, .minDepth = 7, .maxDepth = 40, .frequency = 15, .countIntercept = -300, .countSlope = 70, .countMax = 14}, // luminescent fungus
    /*  3 */ {.featureId = 4, .floorTileRequired = TILE_FLOOR, .minDepth = 0, .maxDepth = 10, .frequency = 0, .countIntercept = 1000, .countSlope = -80, .countMax = 10}, // grass-like fungus
    /*  4 */ {.featureId = 5, .floorTileRequired = TILE_FLOOR, .minDepth = 4, .maxDepth = 9, .frequency = 0, .countIntercept = -200, .countSlope = 80, .countMax = 10}, // withered fungus
    /*  5 */ {.featureId = 5, .floorTileRequired = TILE_FLOOR, .minDepth = 9, .maxDepth = 14, .frequency = 0, .countIntercept = 1200, .countSlope = -80, .countMax = 10}, // withered fungus
    /*  6 */ {.featureId = 6, .floorTileRequired = TILE_FLOOR, .minDepth = 12, .maxDepth = 39, .frequency = 30, .countIntercept = 0, .countSlope = 0, .countMax = 4}, // bones
    /*  7 */ {.featureId = 7, .floorTileRequired = TILE_FLOOR, .minDepth = 0, .maxDepth = 39, .frequency = 30, .countIntercept = 0, .countSlope = 0, .countMax = 4}, // rubble
    /*  8 */ {.featureId = 8, .floorTileRequired = TILE_FLOOR, .minDepth = 0, .maxDepth = 8, .frequency = 15, .countIntercept = 1000, .countSlope = -333, .countMax = 10}, // dense foliage
    /*  9 */ {.featureId = 9, .floorTileRequired = TILE_FLOOR, .minDepth = 13, .maxDepth = 40, .frequency = 30, .countIntercept = -600, .countSlope = 50, .countMax = 12}, // luminescent fungal forest
    /* 10 */ {.featureId = 77, .floorTileRequired = TILE_FLOOR, .liquidTileRequired = TILE_DEEP_WATER, .minDepth = 10, .maxDepth = 40, .frequency = 50, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // luminescent algae
    /* 11 */ {.tileId = 30, .floorTileRequired = TILE_WALL, .minDepth = 6, .maxDepth = 39, .frequency = 5, .countIntercept = -100, .countSlope = 35, .countMax = 3}, // marble statues
    /* 12 */ {.tileId = 30, .floorTileRequired = TILE_FLOOR, .minDepth = 10, .maxDepth = 39, .frequency = 50, .countIntercept = 0, .countSlope = 0, .countMax = 3}, // marble statues
    /* 13 */ {.tileId = TILE_TORCH_WALL, .floorTileRequired = TILE_WALL, .minDepth = 6, .maxDepth = 39, .frequency = 5, .countIntercept = -200, .countSlope = 70, .countMax = 12}, // wall-mounted torches
    /* 14 */ {.tileId = 54, .floorTileRequired = TILE_FLOOR, .minDepth = 2, .maxDepth = 4, .frequency = 20, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // caustic gas traps
    /* 15 */ {.tileId = 68, .floorTileRequired = TILE_FLOOR, .minDepth = 2, .maxDepth = 5, .frequency = 20, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // net traps
    /* 16 */ {.blueprintId = 67, .floorTileRequired = TILE_FLOOR, .minDepth = 2, .maxDepth = 6, .frequency = 20, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // paralysis trap
    /* 17 */ {.tileId = 70, .floorTileRequired = TILE_FLOOR, .minDepth = 4, .maxDepth = 7, .frequency = 20, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // alarm traps
    /* 18 */ {.tileId = 62, .floorTileRequired = TILE_FLOOR, .minDepth = 2, .maxDepth = 10, .frequency = 20, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // confusion traps
    /* 19 */ {.tileId = 64, .floorTileRequired = TILE_FLOOR, .minDepth = 4, .maxDepth = 12, .frequency = 20, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // fire traps
    /* 20 */ {.tileId = 66, .floorTileRequired = TILE_FLOOR, .minDepth = 10, .maxDepth = 14, .frequency = 20, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // flood traps
    /* 21 */ {.tileId = 53, .floorTileRequired = TILE_FLOOR, .minDepth = 5, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 3}, // hidden caustic gas traps
    /* 22 */ {.tileId = 67, .floorTileRequired = TILE_FLOOR, .minDepth = 6, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 3}, // hidden net traps
    /* 23 */ {.blueprintId = 68, .floorTileRequired = TILE_FLOOR, .minDepth = 7, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 3}, // hidden paralysis trap
    /* 24 */ {.tileId = 69, .floorTileRequired = TILE_FLOOR, .minDepth = 8, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 2}, // hidden alarm traps
    /* 25 */ {.tileId = 55, .floorTileRequired = TILE_FLOOR, .minDepth = 9, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 2}, // hidden trap doors
    /* 26 */ {.tileId = 61, .floorTileRequired = TILE_FLOOR, .minDepth = 11, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 3}, // hidden confusion traps
    /* 27 */ {.tileId = 63, .floorTileRequired = TILE_FLOOR, .minDepth = 13, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 3}, // hidden fire traps
    /* 28 */ {.tileId = 65, .floorTileRequired = TILE_FLOOR, .minDepth = 15, .maxDepth = 39, .frequency = 20, .countIntercept = 100, .countSlope = 0, .countMax = 3}, // hidden flood traps
    /* 29 */ {.blueprintId = 61, .floorTileRequired = TILE_FLOOR, .minDepth = 1, .maxDepth = 39, .frequency = 30, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // withered fungus and pools
    /* 30 */ {.featureId = 11, .floorTileRequired = TILE_FLOOR, .minDepth = 0, .maxDepth = 5, .frequency = 15, .countIntercept = 500, .countSlope = -150, .countMax = 10}, // patches of sunlight
    /* 31 */ {.featureId = 12, .floorTileRequired = TILE_FLOOR, .minDepth = 1, .maxDepth = 15, .frequency = 15, .countIntercept = 500, .countSlope = -50, .countMax = 10}, // patches of shadows
    /* 32 */ {.tileId = 77, .floorTileRequired = TILE_FLOOR, .minDepth = 16, .maxDepth = 39, .frequency = 30, .countIntercept = 100, .countSlope = 0, .countMax = 3}, // steam vents
    /* 33 */ {.tileId = TILE_CRYSTAL_WALL, .floorTileRequired = TILE_WALL, .minDepth = 40, .maxDepth = 40, .frequency = 100, .countIntercept = 0, .countSlope = 0, .countMax = 600}, // crystal formations in the walls
    /* 34 */ {.tileId = 82, .featureId = 76, .floorTileRequired = TILE_FLOOR, .minDepth = 8, .maxDepth = 39, .frequency = 2, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // caustic gas dewars on carpet
    /* 35 */ {.tileId = 83, .featureId = 76, .floorTileRequired = TILE_FLOOR, .minDepth = 8, .maxDepth = 39, .frequency = 2, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // confusion gas dewars on carpet
    /* 36 */ {.tileId = 84, .featureId = 76, .floorTileRequired = TILE_FLOOR, .minDepth = 8, .maxDepth = 39, .frequency = 2, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // paralytic gas dewars on carpet
    /* 37 */ {.tileId = 85, .featureId = 76, .floorTileRequired = TILE_FLOOR, .minDepth = 8, .maxDepth = 39, .frequency = 2, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // methane dewars on carpet
    /* 38 */ {.featureId = 3, .floorTileRequired = TILE_FLOOR, .minDepth = 40, .maxDepth = 40, .frequency = 100, .countIntercept = 0, .countSlope = 0, .countMax = 200}, // luminescent fungus
    /* 39 */ {.blueprintId = 58, .floorTileRequired = TILE_FLOOR, .minDepth = 1, .maxDepth = 30, .frequency = 25, .countIntercept = 140, .countSlope = -10, .countMax = 3}, // bloodwort
    /* 40 */ {.blueprintId = 59, .floorTileRequired = TILE_FLOOR, .minDepth = 5, .maxDepth = 26, .frequency = 7, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // abandoned campsite
    /* 41 */ {.blueprintId = 60, .floorTileRequired = TILE_FLOOR, .minDepth = 1, .maxDepth = 5, .frequency = 15, .countIntercept = 0, .countSlope = 0, .countMax = 1}, // foliage and pools
    /* 42 */ {.blueprintId = 63, .floorTileRequired = TILE_FLOOR, .minDepth = 10, .maxDepth = 40, .frequency = 15, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // remnants of carpet
    /* 43 */ {.blueprintId = 64, .floorTileRequired = TILE_FLOOR, .minDepth = 7, .maxDepth = 40, .frequency = 12, .countIntercept = 0, .countSlope = 0, .countMax = 5}, // blood, ashes and bones
    /* 44 */ {.blueprintId = 65, .floorTileRequired = TILE_FLOOR, .minDepth = 5, .maxDepth = 39, .frequency = 6, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // chasm with a bridge and turrets
    /* 45 */ {.blueprintId = 66, .floorTileRequired = TILE_FLOOR, .minDepth = 5, .maxDepth = 39, .frequency = 6, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // water with turrets
    /* 46 */ {.blueprintId = 69, .floorTileRequired = TILE_FLOOR, .minDepth = 6, .maxDepth = 39, .frequency = 15, .countIntercept = 0, .countSlope = 0, .countMax = 3}, // statue that breaks open
    /* 47 */ {.blueprintId = 71, .floorTileRequired = TILE_FLOOR, .minDepth = 12, .maxDepth = 39, .frequency = 10, .countIntercept = 0, .countSlope = 0, .countMax = 2}, // sentinels among ashes
    /* 48 */ {.blueprintId = 70, .floorTileRequired = TILE_FLOOR, .minDepth = 12, .maxDepth = 39, .frequency = 12, .countIntercept = 0, .countSlope = 0, .countMax = 3}, // underworms in the walls
};
// clang-format on

static_assert(std::size(autoGeneratorCatalog) == NUMBER_AUTOGENERATORS);
