// The machine blueprints: reward rooms, door guards, vaults, flavour areas and trap areas, each
// a header and its feature slots.
//
// Slots are built in order, and a slot's candidates depend on what the slots before it
// occupied, so the order of the slots is part of what a seed produces. Tiles, features and
// creature kinds are named by row number, with the row's name beside it.
#include "Varnok.h"

#include <iterator>

// clang-format off
constexpr blueprint blueprintCatalog[] = {
    // 0: none
    {},

    // -----------------------------------------------------------------------------------------
    // Reward rooms

    // 1: mixed library: a wand; weapons, armor or wands; staffs, rings or charms, each on a
    // caged altar; taking one cages the rest
    {.depths = {1, 12}, .sizeRange = {30, 50}, .frequency = 30, .featureCount = 6,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // caged altars (43)
         {.tileId = 43, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = WAND, .clearance = 2,
          .itemFlagMask = ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
         {.tileId = 43, .countRange = {3, 3}, .minimumCount = 3, .itemCategories = WEAPON | ARMOR | WAND, .clearance = 2,
          .itemFlagMask = ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
         {.tileId = 43, .countRange = {2, 3}, .minimumCount = 2, .itemCategories = STAFF | RING | CHARM, .clearance = 2,
          .itemFlagMask = ITEM_MAX_CHARGES_KNOWN | ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
         // marble statues (30)
         {.tileId = 30, .countRange = {2, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
     }},

    // 2: single-category library: rings or staffs on caged altars; taking one cages the rest
    {.depths = {1, 12}, .sizeRange = {30, 50}, .frequency = 15, .featureCount = 5,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // caged altars (43)
         {.tileId = 43, .countRange = {3, 4}, .minimumCount = 3, .itemCategories = RING, .clearance = 2,
          .itemFlagMask = ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
         {.tileId = 43, .countRange = {2, 3}, .minimumCount = 2, .itemCategories = STAFF, .clearance = 2,
          .itemFlagMask = ITEM_MAX_CHARGES_KNOWN | ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
         // marble statues (30)
         {.tileId = 30, .countRange = {2, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
     }},

    // 3: apothecary or archive: potions or scrolls lying free on the floor, lit by a
    // luminescent fungal forest
    {.depths = {8, 26}, .sizeRange = {20, 40}, .frequency = 20, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         {.countRange = {5, 7}, .minimumCount = 3, .itemCategories = POTION, .clearance = 2,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {4, 6}, .minimumCount = 3, .itemCategories = SCROLL, .clearance = 2,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         // luminescent fungal forest (9)
         {.featureId = 9, .countRange = {2, 3}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_NOT_IN_PASSAGE},
     }},

    // 4: pedestals with a runic weapon, a runic armor or two staffs (one group chosen)
    {.depths = {5, 16}, .sizeRange = {10, 30}, .frequency = 30, .featureCount = 6,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         // marble statues (30)
         {.tileId = 30, .countRange = {1, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
         // stone pedestals (48)
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = WEAPON, .clearance = 2, .itemFlagMask = ITEM_IDENTIFIED,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1 | FEATURE_REQUIRE_RUNIC},
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = ARMOR, .clearance = 2, .itemFlagMask = ITEM_IDENTIFIED,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1 | FEATURE_REQUIRE_RUNIC},
         {.tileId = 48, .countRange = {2, 2}, .minimumCount = 2, .itemCategories = STAFF, .clearance = 2, .itemFlagMask = ITEM_MAX_CHARGES_KNOWN | ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 5: a pedestal with a scroll of enchanting or a potion of life (one chosen)
    {.depths = {10, 26}, .sizeRange = {10, 30}, .frequency = 8, .featureCount = 5,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         // marble statues (30)
         {.tileId = 30, .countRange = {1, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
         // stone pedestals (48): enchanting
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = SCROLL, .itemKindId = SCROLL_ENCHANTING, .clearance = 2, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_CHOICE_GROUP_1},
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_LIFE, .clearance = 2, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_CHOICE_GROUP_1},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 6: a pair of commutation altars joined by glowing glass pipes
    {.depths = {13, 26}, .sizeRange = {10, 30}, .frequency = 50, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         // marble statues (30)
         {.tileId = 30, .countRange = {1, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
         // glowing glass pipes (141) under commutation altars (186)
         {.featureId = 141, .tileId = 186, .countRange = {2, 2}, .minimumCount = 2, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 7: a resurrection altar far from the door, which the player steps onto to call back a
    // fallen ally
    {.depths = {13, 26}, .sizeRange = {10, 30}, .frequency = 30, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         // marble statues (30)
         {.tileId = 30, .countRange = {1, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
         // a repeating trigger (144) under the resurrection altar (190)
         {.featureId = 144, .tileId = 190, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 8: one runic weapon, one runic armor, two staffs or one or two charms, each handed to a
    // vault built elsewhere on the level
    {.depths = {5, 17}, .sizeRange = {0, 0}, .frequency = 20, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_REWARD | BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = WEAPON, .itemFlagMask = ITEM_IDENTIFIED,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_NO_THROWING_WEAPONS | FEATURE_CHOICE_GROUP_1 | FEATURE_REQUIRE_RUNIC | FEATURE_ANYWHERE_ON_LEVEL},
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = ARMOR, .itemFlagMask = ITEM_IDENTIFIED,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_CHOICE_GROUP_1 | FEATURE_REQUIRE_RUNIC | FEATURE_ANYWHERE_ON_LEVEL},
         {.countRange = {2, 2}, .minimumCount = 2, .itemCategories = STAFF, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL},
         {.countRange = {1, 2}, .minimumCount = 1, .itemCategories = CHARM, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL},
     }},

    // 9: captive monsters in manacles among blood, bones and vomit. The sixth slot, a second
    // captive, lies beyond the slots in use and is never built.
    {.depths = {2, 26}, .sizeRange = {30, 60}, .frequency = 12, .featureCount = 5,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // old blood (186), bones (6), vomit (33)
         {.featureId = 186, .countRange = {3, 5}, .minimumCount = 3, .clearance = 1},
         {.featureId = 6, .countRange = {3, 5}, .minimumCount = 3, .clearance = 1},
         {.featureId = 33, .countRange = {2, 3}, .minimumCount = 2, .clearance = 1},
         {.countRange = {1, 2}, .minimumCount = 1, .clearance = 2, .hordeFlagMask = HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAPTIVE,
          .featureFlags = FEATURE_HORDE | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         {.countRange = {1, 1}, .clearance = 2, .hordeFlagMask = HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAPTIVE,
          .featureFlags = FEATURE_HORDE | FEATURE_NOT_IN_PASSAGE},
     }},

    // 10: captive monsters in locked cages; the cage key is handed to a vault elsewhere
    {.depths = {5, 26}, .sizeRange = {30, 80}, .frequency = 12, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_REWARD | BLUEPRINT_ROOM,
     .features = {
         // locked iron cages (50)
         {.tileId = 50, .countRange = {3, 5}, .minimumCount = 3, .clearance = 2, .hordeFlagMask = HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAGED,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
         // the cage key
         {.countRange = {1, 2}, .minimumCount = 1, .itemCategories = KEY, .itemKindId = KEY_CAGE, .clearance = 1, .itemFlagMask = ITEM_IS_KEY | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_MAY_BLOCK | FEATURE_KEY_TO_MACHINE | FEATURE_KEY_CONSUMED},
         // old blood (186), bones (6)
         {.featureId = 186, .countRange = {3, 5}, .minimumCount = 3, .clearance = 1},
         {.featureId = 6, .countRange = {3, 5}, .minimumCount = 3, .clearance = 1},
     }},

    // 11: a vampire lair behind a secret door: captives, and prey in cages; the vampire asleep
    // in a coffin with the cage key
    {.depths = {10, 26}, .sizeRange = {50, 80}, .frequency = 5, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_REWARD | BLUEPRINT_ROOM,
     .features = {
         // captives on old blood (186)
         {.featureId = 186, .countRange = {1, 2}, .minimumCount = 1, .clearance = 2, .hordeFlagMask = HORDE_LEADER_CAPTIVE | HORDE_MACHINE_CAPTIVE,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
         // prey in locked iron cages (50) on old blood (186)
         {.featureId = 186, .tileId = 50, .countRange = {2, 4}, .minimumCount = 2, .clearance = 2, .hordeFlagMask = HORDE_LEADER_CAPTIVE | HORDE_MACHINE_VICTIMS,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
         // the vampire with the cage key in a sealed coffin (51), ringed by
         // trigger floor (150)
         {.featureId = 150, .tileId = 51, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = KEY, .itemKindId = KEY_CAGE, .monsterKindId = MONSTER_VAMPIRE, .clearance = 1,
          .itemFlagMask = ITEM_IS_KEY | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_CARRIES_ITEM | FEATURE_MONSTERS_DORMANT | FEATURE_KEY_TO_MACHINE | FEATURE_KEY_CONSUMED},
         // the secret door (9) on old blood (186)
         {.featureId = 186, .tileId = TILE_SECRET_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 12: a lone ally waiting under a sealed archway; the crystal orb that breaks the seal, on
    // the altar by the door, is handed to a vault elsewhere
    {.depths = {8, 26}, .sizeRange = {30, 50}, .frequency = 15, .featureCount = 5,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_MARBLE_FLOOR, .featureFlags = FEATURE_EVERYWHERE},
         // the altar for the crystal orb (42)
         {.tileId = 42, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = KEY, .itemKindId = KEY_CRYSTAL_ORB, .clearance = 2, .itemFlagMask = ITEM_IS_KEY | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_TEST_AS_BLOCKING | FEATURE_NEAR_ORIGIN | FEATURE_INDESTRUCTIBLE | FEATURE_KEY_CONSUMED},
         // the ally, dormant in a stone archway (34)
         {.tileId = 34, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .hordeFlagMask = HORDE_MACHINE_ALLY,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTERS_DORMANT | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
         // marble statues (30)
         {.tileId = 30, .countRange = {1, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 13: a goblin warren of mud walls behind hanging skins: a goblin warlord asleep by a
    // pedestal with enchanting or life, goblin bands asleep around it
    {.depths = {5, 15}, .sizeRange = {100, 200}, .frequency = 15, .featureCount = 9, .interiorProfile = DP_GOBLIN_WARREN,
     .blueprintFlags = BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR_MORE | BLUEPRINT_ROOM | BLUEPRINT_REDESIGN_INTERIOR,
     .features = {
         // mud floor (212), hanging animal skins (214) in the doorway, mud-covered walls (213)
         {.tileId = 212, .featureFlags = FEATURE_EVERYWHERE},
         {.tileId = 214, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN},
         {.tileId = 213, .countRange = {1, 1}, .minimumCount = 100, .clearance = 1, .featureFlags = FEATURE_EVERYWHERE | FEATURE_IN_WALLS},
         // stone pedestals (48) with enchanting, watched by the
         // goblin warlord
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = SCROLL, .itemKindId = SCROLL_ENCHANTING, .monsterKindId = MONSTER_GOBLIN_WARLORD, .clearance = 2, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_ASLEEP | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_LIFE, .monsterKindId = MONSTER_GOBLIN_WARLORD, .clearance = 2, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_ASLEEP | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {5, 8}, .minimumCount = 5, .clearance = 2, .hordeFlagMask = HORDE_MACHINE_GOBLINS,
          .featureFlags = FEATURE_HORDE | FEATURE_MONSTER_ASLEEP | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {2, 3}, .minimumCount = 2, .itemCategories = WEAPON | ARMOR, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
         // filthy hay (207), filthy effects (208)
         {.featureId = 207, .countRange = {10, 15}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_NOT_IN_PASSAGE},
         {.featureId = 208, .countRange = {7, 12}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_NOT_IN_PASSAGE},
     }},

    // 14: a sentinel sanctuary of marble and crystal: glyphs, sentinels in statues, guardians,
    // and a pedestal with enchanting or life
    {.depths = {10, 23}, .sizeRange = {100, 200}, .frequency = 15, .featureCount = 10, .interiorProfile = DP_SENTINEL_SANCTUARY,
     .blueprintFlags = BLUEPRINT_REWARD | BLUEPRINT_EXPAND_INTERIOR_MORE | BLUEPRINT_ROOM | BLUEPRINT_REDESIGN_INTERIOR,
     .features = {
         {.tileId = TILE_MARBLE_FLOOR, .featureFlags = FEATURE_EVERYWHERE},
         {.tileId = TILE_CRYSTAL_WALL, .featureFlags = FEATURE_EVERYWHERE | FEATURE_IN_WALLS},
         // stone pedestals (48) with enchanting
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = SCROLL, .itemKindId = SCROLL_ENCHANTING, .clearance = 2, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 48, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_LIFE, .clearance = 2, .itemFlagMask = ITEM_KIND_ID_ON_PICKUP,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         // magical glyphs (80)
         {.tileId = 80, .countRange = {30, 35}, .minimumCount = 20, .clearance = 1, .featureFlags = FEATURE_MAY_BLOCK},
         // sentinels in marble statues (30)
         {.tileId = 30, .countRange = {3, 5}, .minimumCount = 3, .monsterKindId = MONSTER_SENTINEL, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 30, .countRange = {10, 15}, .minimumCount = 8, .monsterKindId = MONSTER_SENTINEL, .clearance = 2, .featureFlags = FEATURE_IN_WALLS},
         // stone guardians, winged guardians
         {.countRange = {4, 6}, .minimumCount = 4, .monsterKindId = MONSTER_STONE_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING},
         {.countRange = {0, 2}, .minimumCount = 0, .monsterKindId = MONSTER_WINGED_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING},
         {.countRange = {2, 3}, .minimumCount = 2, .itemCategories = POTION | SCROLL, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
     }},

    // 15: the amulet's resting place, watched by its warden in a statue that cracks open when
    // the amulet is lifted
    {.depths = {10, 26}, .sizeRange = {35, 40}, .frequency = 0, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_EXPAND_INTERIOR,
     .features = {
         // the amulet on the wired floor (185) that lifting it sets off, lit by luminescent
         // fungus (3)
         {.featureId = 3, .tileId = 185, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = AMULET, .clearance = 2,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_NEAR_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         // luminescent fungal forest (145)
         {.tileId = 145, .layer = LAYER_SURFACE, .countRange = {2, 3}, .clearance = 2, .featureFlags = FEATURE_NOT_IN_PASSAGE},
         // the Warden of Ildrim in a marble statue (33)
         {.tileId = 33, .countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_WARDEN_OF_ILDRIM, .clearance = 1,
          .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTERS_DORMANT | FEATURE_INDESTRUCTIBLE | FEATURE_IN_OPEN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         {.tileId = TILE_TORCH_WALL, .countRange = {3, 4}, .clearance = 1, .featureFlags = FEATURE_IN_WALLS},
     }},

    // -----------------------------------------------------------------------------------------
    // Door guards, built in the doorway of a reward room or vault

    // 16: a locked iron door; the door key is handed to a vault elsewhere
    {.depths = {1, 26}, .sizeRange = {1, 1}, .frequency = 100, .featureCount = 1,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         {.tileId = TILE_LOCKED_DOOR, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = KEY, .itemKindId = KEY_DOOR, .clearance = 1, .itemFlagMask = ITEM_IS_KEY | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ITEM_TO_CHILD | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_INDESTRUCTIBLE | FEATURE_KEY_CONSUMED},
     }},

    // 17: a secret door
    {.depths = {1, 26}, .sizeRange = {1, 1}, .frequency = 15, .featureCount = 1,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         {.tileId = TILE_SECRET_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 18: a portcullis or a wired wall, opened by a secret lever in view of the door
    {.depths = {4, 26}, .sizeRange = {1, 1}, .frequency = 8, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         // a wall that the machine blows open (210), or a portcullis
         {.tileId = 210, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
         {.tileId = 18, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
         // the hidden lever (26)
         {.tileId = 26, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_IN_OPEN_VIEW_OF_ORIGIN},
     }},

    // 19: a dry wooden barricade; an incendiary dart or a potion of incineration lies elsewhere
    // on the level
    {.depths = {1, 26}, .sizeRange = {1, 1}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         // the barricade (20)
         {.tileId = 20, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // incineration or incendiary darts
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_INCINERATION, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = WEAPON, .itemKindId = WEAPON_INCENDIARY_DART, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
     }},

    // 20: a statue in the doorway that a scroll of shattering, placed elsewhere, can break
    {.depths = {3, 26}, .sizeRange = {1, 1}, .frequency = 6, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         // a marble statue for doorways (198)
         {.tileId = 198, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // shattering
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = SCROLL, .itemKindId = SCROLL_SHATTERING, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
     }},

    // 21: a statue in the doorway with a dormant monster that breaks out when the wired floor
    // in front of it is crossed. The monster goes into the kind of statue it is made for (31),
    // which then gives way to the kind that keeps the doorway open for the level's connections
    // (199).
    {.depths = {4, 26}, .sizeRange = {10, 20}, .frequency = 6, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         {.tileId = 31, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .hordeFlagMask = HORDE_MACHINE_STATUE,
          .featureFlags = FEATURE_HORDE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_MONSTERS_DORMANT},
         {.tileId = 199, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // trigger floor (40)
         {.tileId = 40, .featureFlags = FEATURE_EVERYWHERE | FEATURE_NOT_IN_PASSAGE},
     }},

    // 22: a portcullis or a wired wall, opened by throwing an item onto a pressure plate ringed
    // by a hole
    {.depths = {1, 4}, .sizeRange = {70, 70}, .frequency = 8, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         // a pressure plate (78) in the middle of a hole (152)
         {.featureId = 152, .tileId = 78, .layer = LAYER_LIQUID, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1,
          .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
         // a portcullis, or a wall that the machine blows open (210)
         {.tileId = 18, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
         {.tileId = 210, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
     }},

    // 23: a door or a secret door, the floor behind it strewn with hidden trap doors
    {.depths = {1, 26}, .sizeRange = {30, 60}, .frequency = 8, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_VESTIBULE | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         {.tileId = TILE_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1},
         {.tileId = TILE_SECRET_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK | FEATURE_CHOICE_GROUP_1 | FEATURE_INDESTRUCTIBLE},
         // hidden trap doors (55)
         {.tileId = 55, .countRange = {60, 60}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
     }},

    // 24: a doorway of glyphs kept by a stone guardian, watched by a mirrored totem that beckons
    // intruders back onto the glyphs
    {.depths = {6, 26}, .sizeRange = {10, 20}, .frequency = 8, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         // a magical glyph (80) in the doorway
         {.tileId = 80, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_MIRRORED_TOTEM, .clearance = 2, .featureFlags = FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_STONE_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_NEAR_ORIGIN},
         // magical glyphs (80)
         {.tileId = 80, .featureFlags = FEATURE_EVERYWHERE},
     }},

    // 25: a door behind a field of glyphs, kept by a stone or a winged guardian
    {.depths = {5, 26}, .sizeRange = {20, 35}, .frequency = 10, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_VESTIBULE,
     .features = {
         {.tileId = TILE_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // a stone guardian or a winged guardian near the door
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_STONE_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_NEAR_ORIGIN | FEATURE_CHOICE_GROUP_1},
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_WINGED_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_NEAR_ORIGIN | FEATURE_CHOICE_GROUP_1},
         // magical glyphs (80)
         {.tileId = 80, .featureFlags = FEATURE_EVERYWHERE},
     }},

    // -----------------------------------------------------------------------------------------
    // Vaults, built elsewhere on the level to hold an item that their parent hands in

    // 26: a small library: the adopted item among other caged items; taking one cages the rest
    {.depths = {1, 26}, .sizeRange = {30, 50}, .frequency = 35, .featureCount = 7,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_INDESTRUCTIBLE | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         {.tileId = TILE_WALL, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_EVERYWHERE | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_BUILD_VESTIBULE | FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // caged altars (43)
         {.tileId = 43, .countRange = {1, 2}, .minimumCount = 1, .itemCategories = WEAPON | ARMOR | WAND, .clearance = 2,
          .itemFlagMask = ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
         {.tileId = 43, .countRange = {1, 2}, .minimumCount = 1, .itemCategories = STAFF | RING | CHARM, .clearance = 2,
          .itemFlagMask = ITEM_MAX_CHARGES_KNOWN | ITEM_IS_KEY | ITEM_KIND_ID_ON_PICKUP | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_NO_THROWING_WEAPONS | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
         {.tileId = 43, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2,
          .itemFlagMask = ITEM_MAX_CHARGES_KNOWN | ITEM_IS_KEY | ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_INDESTRUCTIBLE},
         // marble statues (30)
         {.tileId = 30, .countRange = {1, 3}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_IN_WALLS | FEATURE_INDESTRUCTIBLE},
     }},

    // 27: the adopted item on an altar behind a secret door
    {.depths = {1, 26}, .sizeRange = {15, 100}, .frequency = 15, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         {.tileId = TILE_SECRET_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
     }},

    // 28: the adopted item in a cage that opens when an item is thrown onto a pressure plate in
    // the middle of a hole
    {.depths = {1, 4}, .sizeRange = {40, 80}, .frequency = 10, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a cage that lifts when the machine is activated (47)
         {.tileId = 47, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_INDESTRUCTIBLE},
         // a pressure plate (78) in the middle of a hole (152)
         {.featureId = 152, .tileId = 78, .layer = LAYER_LIQUID, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1,
          .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
     }},

    // 29: the adopted item on an altar; lifting it sprays paralytic gas from a hidden vent and
    // lets rats break out of the walls
    {.depths = {1, 8}, .sizeRange = {30, 70}, .frequency = 7, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that sinks into the floor as the item is lifted (46)
         {.tileId = 46, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // a hidden paralysis vent (59)
         {.tileId = 59, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_FAR_FROM_ORIGIN},
         // rats in walls that crack (203)
         {.tileId = 203, .countRange = {10, 20}, .minimumCount = 5, .monsterKindId = MONSTER_RAT, .clearance = 1, .featureFlags = FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS},
     }},

    // 30: the adopted item on an altar ringed by dry wooden barricades, a hidden fire trap near
    // the door, and one of: grass everywhere, withered fungus everywhere, three hidden caustic
    // traps, two potions of creeping death elsewhere. The carpet carries the trap's fire to the
    // barricades whichever is chosen.
    {.depths = {3, 20}, .sizeRange = {40, 80}, .frequency = 10, .featureCount = 7,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         // a candle-lit altar (41) in the middle of barricades (157)
         {.featureId = 157, .tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_FAR_FROM_ORIGIN},
         // a hidden fire trap (63)
         {.tileId = 63, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_NEAR_ORIGIN},
         // grass-like fungus (117), withered fungus (118), hidden caustic traps (53) or
         // creeping death
         {.tileId = 117, .layer = LAYER_SURFACE, .featureFlags = FEATURE_EVERYWHERE | FEATURE_CHOICE_GROUP_1},
         {.tileId = 118, .layer = LAYER_SURFACE, .featureFlags = FEATURE_EVERYWHERE | FEATURE_CHOICE_GROUP_1},
         {.tileId = 53, .countRange = {3, 3}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_CHOICE_GROUP_1},
         {.countRange = {2, 2}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_CREEPING_DEATH, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
     }},

    // 31: the adopted item in a room with eel pools; lifting it floods the room
    {.depths = {3, 20}, .sizeRange = {80, 180}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_FLOOR_FLOODABLE, .featureFlags = FEATURE_EVERYWHERE},
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // eels in pools that wait to flood the room (161)
         {.featureId = 161, .countRange = {2, 3}, .minimumCount = 2, .clearance = 5, .hordeFlagMask = HORDE_MACHINE_WATER,
          .featureFlags = FEATURE_HORDE | FEATURE_NOT_IN_PASSAGE},
     }},

    // 32: the adopted item in a room strewn with hidden fire traps, with eel pools and foliage
    {.depths = {7, 26}, .sizeRange = {80, 180}, .frequency = 10, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // eels in deep pools (203)
         {.featureId = 203, .countRange = {2, 3}, .minimumCount = 1, .clearance = 4, .hordeFlagMask = HORDE_MACHINE_WATER,
          .featureFlags = FEATURE_HORDE | FEATURE_NOT_IN_PASSAGE},
         // hidden fire traps (63), dense foliage (8)
         {.tileId = 63, .countRange = {6, 10}, .minimumCount = 3, .clearance = 1},
         {.featureId = 8, .countRange = {6, 10}, .minimumCount = 2, .clearance = 1},
     }},

    // 33: a thief that runs off with the adopted item from an empty altar
    {.depths = {3, 26}, .sizeRange = {15, 20}, .frequency = 10, .featureCount = 1,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .hordeFlagMask = HORDE_MACHINE_THIEF,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_HORDE | FEATURE_AT_ORIGIN | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTER_CARRIES_ITEM | FEATURE_MONSTER_FLEEING | FEATURE_NOT_IN_PASSAGE},
     }},

    // 34: the adopted item on an altar in an area whose floor collapses into a chasm when the
    // item is lifted
    {.depths = {1, 26}, .sizeRange = {45, 65}, .frequency = 13, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM,
     .features = {
         // floor that waits to collapse (166), under the altar too
         {.featureId = 166, .featureFlags = FEATURE_EVERYWHERE},
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_AT_ORIGIN | FEATURE_TEST_AS_BLOCKING},
     }},

    // 35: the adopted item beyond a field of hidden trap doors, behind a secret door
    {.depths = {2, 26}, .sizeRange = {60, 120}, .frequency = 7, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         {.tileId = TILE_SECRET_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // hidden trap doors (55)
         {.tileId = 55, .countRange = {60, 60}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
     }},

    // 36: the adopted item beyond a chasm with a hidden bridge; a levitation potion or a secret
    // lever elsewhere
    {.depths = {1, 13}, .sizeRange = {75, 120}, .frequency = 10, .featureCount = 9,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         {.tileId = TILE_TORCH_WALL, .countRange = {1, 4}, .clearance = 1, .featureFlags = FEATURE_IN_WALLS},
         // keeps the doorway clear
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_AT_ORIGIN},
         // chasm with a brink that waits for the machine (170), and the hidden bridge (200)
         {.featureId = 170, .tileId = TILE_CHASM, .layer = LAYER_LIQUID, .countRange = {120, 120}, .minimumCount = 1, .clearance = 1,
          .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
         {.featureId = 170, .tileId = 200, .layer = LAYER_LIQUID, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_MAY_BLOCK | FEATURE_EVERYWHERE},
         // levitation or the hidden lever (26)
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_LEVITATION, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 26, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1,
          .featureFlags = FEATURE_CHOICE_GROUP_1 | FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_IN_OPEN_VIEW_OF_ORIGIN},
         {},
         {},
     }},

    // 37: the adopted item beyond a chasm that a spider guards
    {.depths = {8, 26}, .sizeRange = {75, 120}, .frequency = 10, .featureCount = 7,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         {.tileId = TILE_TORCH_WALL, .countRange = {1, 4}, .clearance = 1, .featureFlags = FEATURE_IN_WALLS},
         // keeps the doorway clear
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_AT_ORIGIN},
         // chasm with a brink (170), leaving a way across
         {.featureId = 170, .tileId = TILE_CHASM, .layer = LAYER_LIQUID, .countRange = {120, 120}, .minimumCount = 1, .clearance = 1,
          .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
         // the spider
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_SPIDER, .clearance = 1, .featureFlags = FEATURE_FAR_FROM_ORIGIN},
         {},
         {},
     }},

    // 38: the adopted item beyond a moat of lava that drains when the item is lifted or a secret
    // lever is pulled; levitation, fire immunity or the lever elsewhere
    {.depths = {4, 26}, .sizeRange = {60, 120}, .frequency = 10, .featureCount = 7,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // keeps the doorway clear
         {.countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_AT_ORIGIN},
         // lava that the machine drains (94), as much as leaves a way across, then the way too
         {.tileId = 94, .layer = LAYER_LIQUID, .countRange = {120, 120}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
         {.tileId = 94, .layer = LAYER_LIQUID, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_MAY_BLOCK | FEATURE_EVERYWHERE},
         // levitation, fire immunity or the hidden lever (26)
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_LEVITATION, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_FIRE_IMMUNITY, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 26, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1,
          .featureFlags = FEATURE_CHOICE_GROUP_1 | FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_IN_OPEN_VIEW_OF_ORIGIN},
     }},

    // 39: the adopted item on an island in a lake of lava
    {.depths = {7, 26}, .sizeRange = {40, 60}, .frequency = 8, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_MUST_NOT_DISCONNECT,
     .features = {
         // a candle-lit altar (41) with a ring of ground around it
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_AT_ORIGIN | FEATURE_TEST_AS_BLOCKING},
         {.tileId = TILE_LAVA, .layer = LAYER_LIQUID, .featureFlags = FEATURE_MAY_BLOCK | FEATURE_EVERYWHERE},
     }},

    // 40: the adopted item in a room that a portcullis seals and caustic gas fills when the item
    // is lifted; a hidden trap door, a teleportation scroll or a descent potion to get out, and
    // a lever that appears in the wall to raise the portcullis
    {.depths = {4, 26}, .sizeRange = {35, 60}, .frequency = 7, .featureCount = 7,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // a portcullis that waits in the doorway (19)
         {.tileId = 19, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // hidden caustic vents (71)
         {.tileId = 71, .countRange = {1, 2}, .minimumCount = 1, .clearance = 2},
         // a hidden trap door (55), teleportation or descent
         {.tileId = 55, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = SCROLL, .itemKindId = SCROLL_TELEPORTATION, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {1, 1}, .minimumCount = 1, .itemCategories = POTION, .itemKindId = POTION_DESCENT, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         // a wall that turns into a lever when the machine wakes (29)
         {.tileId = 29, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_IN_WALLS},
     }},

    // 41: the adopted item in a room with a hidden methane vent and a torch that falls when the
    // item is lifted
    {.depths = {7, 26}, .sizeRange = {60, 90}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // a hidden methane vent (74), a torch that falls (21)
         {.tileId = 74, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3},
         {.tileId = 21, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_IN_WALLS},
     }},

    // 42: the adopted item in a room of dead grass with a torch that falls when the item is
    // lifted
    {.depths = {4, 26}, .sizeRange = {40, 110}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // withered fungus (118), a torch that falls (21)
         {.tileId = 118, .layer = LAYER_SURFACE, .featureFlags = FEATURE_EVERYWHERE},
         {.tileId = 21, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_IN_WALLS},
     }},

    // 43: the adopted item among statues, some with dormant monsters that break out when the
    // item is lifted
    {.depths = {10, 26}, .sizeRange = {35, 90}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // statues with something in them (31), and plain ones (30)
         {.tileId = 31, .countRange = {3, 5}, .minimumCount = 2, .clearance = 2, .hordeFlagMask = HORDE_MACHINE_STATUE,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 30, .countRange = {3, 5}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
     }},

    // 44: a stone guardian carries the adopted item in a room of glyphs; a flood trap makes it
    // drop the item
    {.depths = {4, 26}, .sizeRange = {35, 70}, .frequency = 8, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // the stone guardian
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_STONE_GUARDIAN, .clearance = 2,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_CARRIES_ITEM | FEATURE_NOT_IN_PASSAGE},
         // magical glyphs (80), a flood trap (66)
         {.tileId = 80, .countRange = {15, 20}, .minimumCount = 10, .clearance = 1, .featureFlags = FEATURE_MAY_BLOCK},
         {.tileId = 66, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_NOT_IN_PASSAGE},
     }},

    // 45: the adopted item in a room of glyphs kept by stone or winged guardians
    {.depths = {6, 26}, .sizeRange = {50, 95}, .frequency = 10, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // stone guardians or winged guardians
         {.countRange = {3, 6}, .minimumCount = 3, .monsterKindId = MONSTER_STONE_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1},
         {.countRange = {2, 4}, .minimumCount = 2, .monsterKindId = MONSTER_WINGED_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_CHOICE_GROUP_1},
         // magical glyphs (80)
         {.tileId = 80, .featureFlags = FEATURE_EVERYWHERE},
     }},

    // 46: the adopted item at the end of a corridor of glyphs with a guardian at its start; an
    // interior of fewer than 8 cells would leave the guardian no cell near the door
    {.depths = {4, 26}, .sizeRange = {8, 20}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // magical glyphs (80)
         {.tileId = 80, .featureFlags = FEATURE_EVERYWHERE},
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // the stone guardian
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_STONE_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_NEAR_ORIGIN},
     }},

    // 47: the adopted item in a cage beside a sacrifice altar; the victim to be sacrificed waits
    // in a statue elsewhere on the level
    {.depths = {4, 26}, .sizeRange = {20, 60}, .frequency = 12, .featureCount = 6,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // bones (6)
         {.featureId = 6, .countRange = {3, 4}, .minimumCount = 2, .clearance = 1},
         {.countRange = {1, 1}, .clearance = 2, .featureFlags = FEATURE_EVERYWHERE | FEATURE_IN_WALLS},
         // a sacrificial altar (193) ringed by trigger floor (150)
         {.featureId = 150, .tileId = 193, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_FAR_FROM_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         // the cage over the reward (196), a demonic statue (197)
         {.tileId = 196, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 197, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_FAR_FROM_ORIGIN | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
         // the victim in a marble statue (33)
         {.tileId = 33, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .hordeFlagMask = HORDE_SACRIFICE_TARGET,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
     }},

    // 48: the adopted item on an altar with an eldritch totem that answers the glyphs around it
    {.depths = {13, 26}, .sizeRange = {40, 60}, .frequency = 0, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // the eldritch totem
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_ELDRITCH_TOTEM, .clearance = 2, .featureFlags = FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         // magical glyphs (80)
         {.tileId = 80, .countRange = {10, 15}, .minimumCount = 5, .clearance = 1, .featureFlags = FEATURE_MAY_BLOCK},
     }},

    // 49: the adopted item on an altar in a ring of glyphs kept by stone guardians, watched by a
    // mirrored totem that beckons intruders back onto the glyphs
    {.depths = {12, 26}, .sizeRange = {40, 60}, .frequency = 8, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41) in a ring of glyphs (94)
         {.featureId = 94, .tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         {.countRange = {1, 1}, .minimumCount = 1, .monsterKindId = MONSTER_MIRRORED_TOTEM, .clearance = 2, .featureFlags = FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         {.countRange = {2, 3}, .minimumCount = 2, .monsterKindId = MONSTER_STONE_GUARDIAN, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
     }},

    // 50: the adopted item in a small room with underworms in the walls that break out when the
    // item is lifted
    {.depths = {12, 26}, .sizeRange = {7, 12}, .frequency = 7, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // underworms in walls with something in them (36)
         {.tileId = 36, .countRange = {2, 3}, .minimumCount = 1, .monsterKindId = MONSTER_UNDERWORM, .clearance = 1, .featureFlags = FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS},
     }},

    // 51: the adopted item in a bog with dormant bog monsters that wake when the item is lifted.
    // The monsters go into the bog they are made for (88), and the bog that waits for the
    // machine (107) then covers everything around the altar, their cells too.
    {.depths = {12, 26}, .sizeRange = {40, 90}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         {.tileId = 88, .layer = LAYER_LIQUID, .countRange = {3, 5}, .minimumCount = 2, .hordeFlagMask = HORDE_MACHINE_BOG,
          .featureFlags = FEATURE_HORDE | FEATURE_MONSTERS_DORMANT},
         {.tileId = 107, .layer = LAYER_LIQUID, .featureFlags = FEATURE_EVERYWHERE},
     }},

    // 52: the adopted item in a cage that opens when every crystal globe is charged; levers in
    // the walls let out spark turrets whose sparks charge the globes
    {.depths = {6, 26}, .sizeRange = {40, 60}, .frequency = 10, .featureCount = 5,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_CARPET, .featureFlags = FEATURE_EVERYWHERE},
         // darkened crystal globes (205), a sacred glyph (149) in the doorway
         {.tileId = 205, .countRange = {3, 4}, .minimumCount = 3, .clearance = 3, .featureFlags = FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 149, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN},
         // a cage that lifts when the machine is activated (47)
         {.tileId = 47, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_FAR_FROM_ORIGIN | FEATURE_INDESTRUCTIBLE | FEATURE_NOT_IN_PASSAGE},
         // spark turrets behind levers (207)
         {.tileId = 207, .countRange = {7, 9}, .minimumCount = 4, .monsterKindId = MONSTER_SPARK_TURRET, .clearance = 3, .featureFlags = FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS},
     }},

    // 53: the adopted item in a crypt lit by a brazier, with coffins of dormant zombies that
    // open when the item is lifted
    {.depths = {12, 26}, .sizeRange = {60, 90}, .frequency = 10, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // zombies in sealed coffins (51)
         {.tileId = 51, .countRange = {6, 8}, .minimumCount = 3, .monsterKindId = MONSTER_ZOMBIE, .clearance = 2,
          .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_NOT_IN_PASSAGE},
         // a ceremonial brazier (211)
         {.tileId = 211, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN | FEATURE_NOT_IN_PASSAGE},
     }},

    // 54: the adopted item in a haunted room: lifting it darkens the room, wakes the phantoms
    // and haunts the torches
    {.depths = {16, 26}, .sizeRange = {45, 150}, .frequency = 10, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // floor that waits to go dark (37)
         {.tileId = 37, .featureFlags = FEATURE_EVERYWHERE},
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // torches that wait to be haunted (23)
         {.tileId = 23, .countRange = {5, 10}, .minimumCount = 3, .clearance = 1, .featureFlags = FEATURE_IN_WALLS},
         // phantoms
         {.countRange = {3, 5}, .minimumCount = 2, .monsterKindId = MONSTER_PHANTOM, .clearance = 1, .featureFlags = FEATURE_MONSTERS_DORMANT},
     }},

    // 55: the adopted item sealed in granite with underworms; a hidden lever in view of the door
    // blows the wall open and the granite crumbles away from it
    {.depths = {8, 26}, .sizeRange = {80, 175}, .frequency = 10, .featureCount = 6,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR_MORE | BLUEPRINT_ROOM,
     .features = {
         // a candle-lit altar (41)
         {.tileId = 41, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // underworms
         {.countRange = {3, 6}, .minimumCount = 3, .monsterKindId = MONSTER_UNDERWORM, .clearance = 1},
         // granite, then granite over markers that let it crumble (190)
         {.tileId = TILE_GRANITE, .countRange = {150, 150}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
         {.featureId = 190, .tileId = TILE_GRANITE, .featureFlags = FEATURE_MAY_BLOCK | FEATURE_EVERYWHERE},
         // the wall that blows open (210), over rubble (55)
         {.featureId = DF_TUNNEL_RUBBLE, .tileId = 210, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // the hidden lever (26)
         {.tileId = 26, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_IN_WALLS | FEATURE_ANYWHERE_ON_LEVEL | FEATURE_IN_OPEN_VIEW_OF_ORIGIN},
     }},

    // 56: the adopted item at the end of a gauntlet of turrets in the walls, which wake when the
    // item is lifted
    {.depths = {5, 26}, .sizeRange = {30, 70}, .frequency = 10, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         // an altar that wakes the machine when the item is lifted (45)
         {.tileId = 45, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .itemFlagMask = ITEM_EXPLORE_IGNORES,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_FAR_FROM_ORIGIN},
         // turrets in walls that let them out (35)
         {.tileId = 35, .countRange = {4, 6}, .minimumCount = 3, .clearance = 2, .hordeFlagMask = HORDE_MACHINE_TURRET,
          .featureFlags = FEATURE_HORDE | FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS | FEATURE_IN_VIEW_OF_ORIGIN},
     }},

    // 57: a boss asleep on a pile of bones among statues, carrying the adopted item, behind a
    // secret door
    {.depths = {5, 26}, .sizeRange = {40, 100}, .frequency = 18, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_ADOPT_ITEM | BLUEPRINT_CLEAR_INTERIOR | BLUEPRINT_WALL_OFF_HAZARDS | BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_ROOM,
     .features = {
         {.tileId = TILE_SECRET_DOOR, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_MAY_BLOCK},
         // the boss on bones (6)
         {.featureId = 6, .countRange = {1, 1}, .minimumCount = 1, .clearance = 2, .hordeFlagMask = HORDE_MACHINE_LAIR,
          .featureFlags = FEATURE_ADOPT_ITEM | FEATURE_HORDE | FEATURE_FAR_FROM_ORIGIN | FEATURE_MONSTER_CARRIES_ITEM | FEATURE_MONSTER_ASLEEP},
         // bones (6), marble statues (30)
         {.featureId = 6, .countRange = {8, 12}, .minimumCount = 2, .clearance = 1},
         {.tileId = 30, .countRange = {2, 4}, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
     }},

    // -----------------------------------------------------------------------------------------
    // Flavour and trap areas, built by autogenerators and hordes

    // 58: a bloodwort stalk with pods
    {.depths = {1, 40}, .sizeRange = {5, 5}, .frequency = 0, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_MUST_NOT_DISCONNECT,
     .features = {
         // the stalk (177) in grass (4)
         {.featureId = 4, .tileId = 177, .layer = LAYER_SURFACE, .countRange = {1, 1}, .minimumCount = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         // its first pods (68)
         {.featureId = 68, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN | FEATURE_TEST_AS_BLOCKING},
     }},

    // 59: an abandoned campsite: a sacred glyph, a bedroll, and bones with an item
    {.depths = {5, 26}, .sizeRange = {10, 20}, .frequency = 0, .featureCount = 3,
     .features = {
         // sacred glyphs (53)
         {.featureId = DF_SACRED_GLYPHS, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_AT_ORIGIN},
         // an abandoned bedroll (179)
         {.tileId = 179, .layer = LAYER_SURFACE, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_NEAR_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         // bones (6) with what their owner carried
         {.featureId = 6, .countRange = {1, 1}, .minimumCount = 1, .itemCategories = FOOD | WEAPON | ARMOR | POTION | SCROLL, .clearance = 1,
          .featureFlags = FEATURE_GENERATE_ITEM | FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
     }},

    // 60: dense foliage, grass and pools of murky water
    {.depths = {1, 5}, .sizeRange = {80, 120}, .frequency = 0, .featureCount = 3,
     .features = {
         // dense foliage (8), deep pools (203), grass-like fungus (4)
         {.featureId = 8, .countRange = {3, 5}, .minimumCount = 1, .clearance = 2},
         {.featureId = 203, .countRange = {2, 3}, .minimumCount = 1, .clearance = 5, .featureFlags = FEATURE_NOT_IN_PASSAGE},
         {.featureId = 4, .countRange = {2, 3}, .clearance = 2},
     }},

    // 61: withered fungus, bog and pools of murky water
    {.depths = {1, 39}, .sizeRange = {60, 100}, .frequency = 0, .featureCount = 3,
     .features = {
         // gray withered fungus (205), deep pools (203), bog (206)
         {.featureId = 205, .countRange = {2, 3}, .minimumCount = 1, .clearance = 2},
         {.featureId = 203, .countRange = {2, 3}, .minimumCount = 1, .clearance = 4, .featureFlags = FEATURE_NOT_IN_PASSAGE},
         {.featureId = 206, .countRange = {1, 2}, .clearance = 3},
     }},

    // 62: a goblin war camp around a goblin totem: hay, filthy effects, urine and vomit
    {.depths = {1, 40}, .sizeRange = {40, 50}, .frequency = 0, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         // filthy hay (207), filthy effects (208), urine (46), vomit (33)
         {.featureId = 207, .countRange = {1, 3}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         {.featureId = 208, .countRange = {1, 2}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_IN_VIEW_OF_ORIGIN | FEATURE_NOT_IN_PASSAGE},
         {.featureId = 46, .countRange = {3, 5}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_IN_VIEW_OF_ORIGIN},
         {.featureId = DF_VOMIT, .countRange = {0, 2}, .minimumCount = 0, .clearance = 1, .featureFlags = FEATURE_IN_VIEW_OF_ORIGIN},
     }},

    // 63: remnants of carpet, some of it burned, with statues
    {.depths = {10, 40}, .sizeRange = {60, 100}, .frequency = 0, .featureCount = 3,
     .features = {
         // a remnant of carpet (209), burned carpet (210), marble statues (30)
         {.featureId = 209, .countRange = {1, 1}, .minimumCount = 1, .featureFlags = FEATURE_AT_ORIGIN},
         {.featureId = 210, .countRange = {2, 3}, .clearance = 2},
         {.tileId = 30, .countRange = {3, 5}, .minimumCount = 2, .clearance = 3, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
     }},

    // 64: blood, ashes and bones
    {.depths = {7, 40}, .sizeRange = {60, 100}, .frequency = 0, .featureCount = 3,
     .features = {
         // old blood (186), ashes (49), bones (6)
         {.featureId = 186, .countRange = {3, 5}, .minimumCount = 1, .clearance = 2},
         {.featureId = 49, .countRange = {2, 4}, .minimumCount = 1, .clearance = 2},
         {.featureId = 6, .countRange = {1, 2}, .minimumCount = 1, .clearance = 2},
     }},

    // 65: a chasm crossed by a stone bridge; a trigger near the entrance wakes turrets in the
    // walls
    {.depths = {1, 39}, .sizeRange = {40, 80}, .frequency = 0, .featureCount = 4,
     .blueprintFlags = BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_MUST_CUT_OFF | BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         // chasm (211), as much as leaves a way across, and a stone bridge (212) on the way
         {.featureId = 211, .countRange = {80, 80}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
         {.featureId = 212, .featureFlags = FEATURE_EVERYWHERE},
         // trigger floor (40)
         {.tileId = 40, .countRange = {0, 1}, .clearance = 1, .featureFlags = FEATURE_MAY_BLOCK | FEATURE_NEAR_ORIGIN},
         // turrets in walls that let them out (35)
         {.tileId = 35, .countRange = {1, 2}, .minimumCount = 1, .clearance = 2, .hordeFlagMask = HORDE_MACHINE_TURRET,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS | FEATURE_IN_VIEW_OF_ORIGIN},
     }},

    // 66: murky water cutting off an area; a trigger near the entrance wakes turrets in the
    // walls
    {.depths = {5, 39}, .sizeRange = {40, 80}, .frequency = 0, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_EXPAND_INTERIOR | BLUEPRINT_MUST_CUT_OFF | BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         // deep water with a rim of shallows (213), as much as leaves a way across
         {.featureId = 213, .countRange = {80, 80}, .minimumCount = 1, .clearance = 1, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_REPEAT_WHILE_MINIMUM},
         // trigger floor (40)
         {.tileId = 40, .countRange = {0, 1}, .clearance = 1, .featureFlags = FEATURE_MAY_BLOCK | FEATURE_NEAR_ORIGIN},
         // turrets in walls that let them out (35)
         {.tileId = 35, .countRange = {1, 2}, .minimumCount = 1, .clearance = 2, .hordeFlagMask = HORDE_MACHINE_TURRET,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS | FEATURE_IN_VIEW_OF_ORIGIN},
     }},

    // 67: a paralysis trigger in plain view with hidden gas vents around it
    {.depths = {2, 6}, .sizeRange = {35, 40}, .frequency = 0, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         // the paralysis trigger (58), hidden paralysis vents (59)
         {.tileId = 58, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_AT_ORIGIN},
         {.tileId = 59, .countRange = {2, 3}, .minimumCount = 2, .clearance = 2, .featureFlags = FEATURE_NOT_IN_PASSAGE},
     }},

    // 68: a hidden paralysis trigger with hidden gas vents around it
    {.depths = {7, 39}, .sizeRange = {35, 40}, .frequency = 0, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         // the hidden paralysis trigger (57), hidden paralysis vents (59)
         {.tileId = 57, .countRange = {1, 1}, .minimumCount = 1, .clearance = 3, .featureFlags = FEATURE_AT_ORIGIN},
         {.tileId = 59, .countRange = {2, 3}, .minimumCount = 2, .clearance = 2, .featureFlags = FEATURE_NOT_IN_PASSAGE},
     }},

    // 69: a statue, free-standing or in a wall, with a dormant monster that breaks out when the
    // trigger floor around it is crossed
    {.depths = {6, 39}, .sizeRange = {35, 40}, .frequency = 0, .featureCount = 3,
     .blueprintFlags = BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         // a statue with something in it (31)
         {.tileId = 31, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .hordeFlagMask = HORDE_MACHINE_STATUE,
          .featureFlags = FEATURE_HORDE | FEATURE_TEST_AS_BLOCKING | FEATURE_MONSTERS_DORMANT | FEATURE_CHOICE_GROUP_1 | FEATURE_NOT_IN_PASSAGE},
         {.tileId = 31, .countRange = {1, 1}, .minimumCount = 1, .clearance = 1, .hordeFlagMask = HORDE_MACHINE_STATUE,
          .featureFlags = FEATURE_HORDE | FEATURE_MONSTERS_DORMANT | FEATURE_CHOICE_GROUP_1 | FEATURE_IN_WALLS},
         // trigger floor (40)
         {.tileId = 40, .featureFlags = FEATURE_EVERYWHERE | FEATURE_NOT_IN_PASSAGE},
     }},

    // 70: underworms in the walls that break out when the trigger floor is crossed
    {.depths = {12, 39}, .sizeRange = {35, 60}, .frequency = 0, .featureCount = 2,
     .blueprintFlags = BLUEPRINT_WIRED_CELLS_ONLY,
     .features = {
         // underworms in walls with something in them (36)
         {.tileId = 36, .countRange = {1, 2}, .minimumCount = 1, .monsterKindId = MONSTER_UNDERWORM, .clearance = 2, .featureFlags = FEATURE_MONSTERS_DORMANT | FEATURE_IN_WALLS},
         // trigger floor (40)
         {.tileId = 40, .featureFlags = FEATURE_EVERYWHERE | FEATURE_NOT_IN_PASSAGE},
     }},

    // 71: sentinels in statues among ashes
    {.depths = {12, 39}, .sizeRange = {40, 60}, .frequency = 0, .featureCount = 2,
     .features = {
         // sentinels in marble statues (30), ashes (49)
         {.tileId = 30, .countRange = {2, 3}, .minimumCount = 2, .monsterKindId = MONSTER_SENTINEL, .clearance = 2, .featureFlags = FEATURE_TEST_AS_BLOCKING | FEATURE_NOT_IN_PASSAGE},
         {.featureId = 49, .countRange = {3, 5}, .minimumCount = 1, .clearance = 1},
     }},
};
// clang-format on

static_assert(std::size(blueprintCatalog) == NUMBER_BLUEPRINTS);
