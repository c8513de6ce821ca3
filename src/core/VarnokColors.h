// The named colours, the light catalog and the depth-dependent colours. Part of Varnok.h;
// include that instead.
#pragma once

// The named colour constants, in catalog order.
extern const color flameTitleColor;
extern const color flameSourceColorSecondary;
extern const color flameSourceColor;
extern const color superVictoryColor;
extern const color backgroundMessageColor;
extern const color flavorTextColor;
extern const color itemMessageColor;
extern const color advancementMessageColor;
extern const color badMessageColor;
extern const color goodMessageColor;
extern const color inDarknessMultiplierColor;
extern const color inLightMultiplierColor;
extern const color playerInDarknessColor;
extern const color playerInShadowColor;
extern const color playerInLightColor;
extern const color playerInvisibleColor;
extern const color titleButtonColor;
extern const color buttonHoverColor;
extern const color interfaceButtonColor;
extern const color interfaceBoxColor;
extern const color hiliteColor;
extern const color redBar;
extern const color blueBar;
extern const color itemColor;
extern const color confusionGasColor;
extern const color poisonGasColor;
extern const color methaneColor;
extern const color urineColor;
extern const color vomitColor;
extern const color insectBloodColor;
extern const color humanBloodColor;
extern const color basicLightColor;
extern const color omniscienceColor;
extern const color telepathyMultiplier;
extern const color clairvoyanceColor;
extern const color magicMapColor;
extern const color memoryOverlay;
extern const color memoryColor;
extern const color colorMultiplier100;
extern const color colorDim25;
extern const color slayingFlashColor;
extern const color quietusFlashColor;
extern const color explosionFlareColor;
extern const color fireFlashColor;
extern const color summoningFlashColor;
extern const color genericFlashColor;
extern const color empowermentFlashColor;
extern const color potionStrengthColor;
extern const color scrollEnchantmentColor;
extern const color scrollProtectionColor;
extern const color algaeGreenLightColor;
extern const color algaeBlueLightColor;
extern const color descentLightColor;
extern const color portalActivateLightColor;
extern const color confusionLightColor;
extern const color telepathyColor;
extern const color sentinelLightColor;
extern const color magicMapFlashColor;
extern const color darknessCloudColor;
extern const color darknessPatchColor;
extern const color redFlashColor;
extern const color fungusTrampledLightColor;
extern const color fungusForestLightColor;
extern const color sunLightColor;
extern const color crystalWallLightColor;
extern const color forceFieldLightColor;
extern const color lichLightColor;
extern const color dartFlashColor;
extern const color sacrificeTargetColor;
extern const color explosiveAuraColor;
extern const color explosionColor;
extern const color ectoplasmLightColor;
extern const color spectralBladeLightColor;
extern const color summonedImageLightColor;
extern const color wispLightColor;
extern const color unicornLightColor;
extern const color ifritLightColor;
extern const color hauntedTorchLightColor;
extern const color hauntedTorchColor;
extern const color torchLightColor;
extern const color torchColor;
extern const color minersLightEndColor;
extern const color minersLightStartColor;
extern const color phoenixColor;
extern const color ifritColor;
extern const color goblinMysticColor;
extern const color sentinelColor;
extern const color wormColor;
extern const color pinkJellyColor;
extern const color wraithColor;
extern const color darMageColor;
extern const color darPriestessColor;
extern const color pixieColor;
extern const color salamanderColor;
extern const color krakenColor;
extern const color dragonColor;
extern const color centipedeColor;
extern const color trollColor;
extern const color toadColor;
extern const color spectralImageColor;
extern const color spectralBladeColor;
extern const color goblinConjurerColor;
extern const color eelColor;
extern const color ogreColor;
extern const color jackalColor;
extern const color goblinColor;
extern const color pedestalBackColor;
extern const color goldAltarBackColor;
extern const color greenAltarBackColor;
extern const color altarBackColor;
extern const color altarForeColor;
extern const color wallCrystalColor;
extern const color forceFieldColor;
extern const color ectoplasmColor;
extern const color bonesForeColor;
extern const color ashForeColor;
extern const color hayColor;
extern const color lichenColor;
extern const color deadFoliageColor;
extern const color foliageColor;
extern const color grayFungusColor;
extern const color fungusColor;
extern const color deadGrassColor;
extern const color grassColor;
extern const color deepWaterLightColor;
extern const color lavaLightColor;
extern const color fungusLightColor;
extern const color lightningColor;
extern const color acidBackColor;
extern const color lavaBackColor;
extern const color brimstoneBackColor;
extern const color brimstoneForeColor;
extern const color lavaForeColor;
extern const color fireForeColor;
extern const color chasmEdgeBackColorEnd;
extern const color chasmEdgeBackColorStart;
extern const color chasmForeColor;
extern const color mudBackColor;
extern const color mudForeColor;
extern const color shallowWaterBackColorEnd;
extern const color shallowWaterBackColorStart;
extern const color shallowWaterForeColor;
extern const color deepWaterBackColorEnd;
extern const color deepWaterBackColorStart;
extern const color deepWaterForeColor;
extern const color sacredGlyphLightColor;
extern const color sacredGlyphColor;
extern const color glyphLightColor;
extern const color glyphColor;
extern const color statueBackColor;
extern const color bridgeBackColor;
extern const color bridgeFrontColor;
extern const color ironDoorBackColor;
extern const color ironDoorForeColor;
extern const color doorBackColor;
extern const color doorForeColor;
extern const color marbleBackColor;
extern const color marbleForeColor;
extern const color carpetBackColor;
extern const color carpetForeColor;
extern const color obsidianBackColor;
extern const color bedrollBackColor;
extern const color bloodflowerBackColor;
extern const color bloodflowerPodForeColor;
extern const color bloodflowerForeColor;
extern const color rubbleBackColor;
extern const color refuseBackColor;
extern const color firstStairsBackColor;
extern const color stairsBackColor;
extern const color floorBackColorEnd;
extern const color floorBackColorStart;
extern const color floorForeColor;
extern const color graniteBackColor;
extern const color mudWallBackColor;
extern const color mudWallForeColor;
extern const color wallBackColorEnd;
extern const color wallBackColorStart;
extern const color wallForeColor;
extern const color undiscoveredColor;
extern const color shieldingColor;
extern const color flamedancerCoronaColor;
extern const color dragonFireColor;
extern const color ildrimLightColor;
extern const color fireBoltColor;
extern const color empowermentColor;
extern const color dominationColor;
extern const color invulnerabilityColor;
extern const color beckonColor;
extern const color poisonColor;
extern const color discordColor;
extern const color descentBoltColor;
extern const color rainbow;
extern const color tanColor;
extern const color darkRed;
extern const color red;
extern const color darkPink;
extern const color pink;
extern const color lightBlue;
extern const color darkTurquoise;
extern const color darkBlue;
extern const color blue;
extern const color darkOrange;
extern const color orange;
extern const color darkGreen;
extern const color green;
extern const color brown;
extern const color darkPurple;
extern const color purple;
extern const color teal;
extern const color darkYellow;
extern const color yellow;
extern const color black;
extern const color veryDarkGray;
extern const color darkGray;
extern const color gray;
extern const color white;

// The targets of dynamicColors: set for the current depth by updateColors.
extern color minersLightColor;
extern color wallBackColor;
extern color deepWaterBackColor;
extern color shallowWaterBackColor;
extern color floorBackColor;
extern color chasmEdgeBackColor;

// One depth-dependent colour: the target becomes start blended toward end by depth.
struct dynamicColorRow {
    color *target = nullptr;
    const color *start = nullptr;
    const color *end = nullptr;
};

constexpr int DYNAMIC_COLOR_COUNT = 6;
extern const dynamicColorRow dynamicColors[DYNAMIC_COLOR_COUNT];

constexpr int NUMBER_LIGHT_KINDS = 60;
extern const lightSource lightCatalog[NUMBER_LIGHT_KINDS];

// The rows of lightCatalog. Code names the miner's light, the burning creature, the bolt trail,
// telepathy, the sacrifice mark and the flashes; the other rows are named so that the tile,
// feature and creature catalogs can say which light they carry. Row numbers are stored in those
// catalogs and so are permanent once saved games exist.
enum lightTypes : int16_t {
    NO_LIGHT = 0,
    MINERS_LIGHT = 1,           // the player's own light, copied into the game state
    BURNING_CREATURE_LIGHT = 2, // any creature on fire; also the ceremonial brazier
    WISP_LIGHT = 3,
    SALAMANDER_LIGHT = 4,
    PINK_AURA_LIGHT = 5, // goblin totems and imps
    PIXIE_LIGHT = 6,
    LICH_LIGHT = 7, // the lich, its phylactery and the ogre totem
    FLAMEDANCER_LIGHT = 8,
    SENTINEL_LIGHT = 9,
    UNICORN_LIGHT = 10,
    IFRIT_LIGHT = 11,
    PHOENIX_LIGHT = 12,
    PHOENIX_EGG_LIGHT = 13,
    WARDEN_LIGHT = 14,
    SPECTRAL_BLADE_LIGHT = 15,
    SPECTRAL_IMAGE_LIGHT = 16, // spectral swords and guardian spirits
    SPARK_TURRET_LIGHT = 17,
    EXPLOSIVE_AURA_LIGHT = 18, // the explosive bloat and the explosive mutation
    BOLT_LIGHT = 19,           // the pattern of a flying bolt's light trail
    TELEPATHY_LIGHT = 20,      // a creature revealed by telepathy
    SACRIFICE_MARK_LIGHT = 21, // the creature marked for sacrifice
    PROTECTION_FLASH_LIGHT = 22,
    ENCHANTMENT_FLASH_LIGHT = 23,
    STRENGTH_FLASH_LIGHT = 24,
    EMPOWERMENT_FLASH_LIGHT = 25,
    GENERIC_FLASH_LIGHT = 26, // discovered secrets, falling to the next depth
    FIRE_FLASH_LIGHT = 27,
    SUMMONING_FLASH_LIGHT = 28,
    EXPLOSION_FLARE_LIGHT = 29,
    QUIETUS_FLASH_LIGHT = 30,
    SLAYING_FLASH_LIGHT = 31,
    CHARGE_FLASH_LIGHT = 32, // a crystal globe taking a charge
    TORCH_LIGHT = 33,
    LAVA_LIGHT = 34,
    SUN_LIGHT = 35,
    DARKNESS_PATCH_LIGHT = 36,
    FUNGUS_LIGHT = 37,
    FUNGUS_FOREST_LIGHT = 38,
    BLUE_ALGAE_LIGHT = 39,
    GREEN_ALGAE_LIGHT = 40,
    ECTOPLASM_LIGHT = 41,
    UNICORN_POOP_LIGHT = 42,
    EMBER_LIGHT = 43,
    FIRE_LIGHT = 44,
    BRIMSTONE_FIRE_LIGHT = 45,
    EXPLOSION_LIGHT = 46,  // reaches across the whole map
    DART_FLASH_LIGHT = 47, // an incendiary dart's burst; also the crystal portal
    PORTAL_LIGHT = 48,     // the blinding light of an opening portal; reaches across the map
    CONFUSION_GAS_LIGHT = 49,
    DARKNESS_CLOUD_LIGHT = 50,
    GREEN_CRYSTAL_LIGHT = 51,
    CRYSTAL_WALL_LIGHT = 52,
    CANDLE_LIGHT = 53,
    HAUNTED_TORCH_LIGHT = 54,
    GLYPH_LIGHT_DIM = 55,
    GLYPH_LIGHT_BRIGHT = 56,
    SACRED_GLYPH_LIGHT = 57,
    DESCENT_LIGHT = 58,
    DEMONIC_STATUE_LIGHT = 59,
};
