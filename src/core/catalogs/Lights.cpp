// The light catalog: every light that terrain, creatures, flashes and bolts can cast.
//
// Radii are in hundredths of a cell and are drawn with randClump every time a light is painted,
// and the tint's jitter adds a draw per channel; both come from the gameplay stream, because
// light decides what the player sees and how well the player hides. A light whose two radius
// bounds are equal and whose tint has no jitter draws nothing, so every light that a level can
// hold by the dozen (lava, fungus, crystal, glyphs, embers) is steady and small.
#include "Varnok.h"

// clang-format off
constexpr lightSource lightCatalog[NUMBER_LIGHT_KINDS] = {
    {.radiusRange = {0, 0, 1}},                                                                                  // 0 NO_LIGHT
    {.tint = &minersLightColor, .radiusRange = {0, 0, 1}, .fadePercent = 35, .passesCreatures = true},           // 1 MINERS_LIGHT: radius set per depth
    {.tint = &fireBoltColor, .radiusRange = {300, 400, 1}},                                                      // 2 BURNING_CREATURE_LIGHT
    {.tint = &wispLightColor, .radiusRange = {400, 800, 1}},                                                     // 3 WISP_LIGHT
    {.tint = &fireBoltColor, .radiusRange = {300, 400, 1}},                                                      // 4 SALAMANDER_LIGHT
    {.tint = &pink, .radiusRange = {600, 600, 1}, .passesCreatures = true},                                      // 5 PINK_AURA_LIGHT
    {.tint = &pixieColor, .radiusRange = {400, 600, 1}, .fadePercent = 50},                                      // 6 PIXIE_LIGHT
    {.tint = &lichLightColor, .radiusRange = {1500, 1500, 1}},                                                   // 7 LICH_LIGHT
    {.tint = &flamedancerCoronaColor, .radiusRange = {1000, 2000, 1}},                                           // 8 FLAMEDANCER_LIGHT
    {.tint = &sentinelLightColor, .radiusRange = {400, 400, 1}},                                                 // 9 SENTINEL_LIGHT: sanctuaries hold a score of them
    {.tint = &unicornLightColor, .radiusRange = {300, 400, 1}},                                                  // 10 UNICORN_LIGHT
    {.tint = &ifritLightColor, .radiusRange = {300, 600, 1}},                                                    // 11 IFRIT_LIGHT
    {.tint = &fireForeColor, .radiusRange = {400, 600, 1}},                                                      // 12 PHOENIX_LIGHT
    {.tint = &fireForeColor, .radiusRange = {150, 300, 1}},                                                      // 13 PHOENIX_EGG_LIGHT
    {.tint = &ildrimLightColor, .radiusRange = {1500, 1500, 1}},                                                 // 14 WARDEN_LIGHT
    {.tint = &spectralBladeLightColor, .radiusRange = {350, 350, 1}},                                            // 15 SPECTRAL_BLADE_LIGHT
    {.tint = &summonedImageLightColor, .radiusRange = {350, 350, 1}},                                            // 16 SPECTRAL_IMAGE_LIGHT
    {.tint = &lightningColor, .radiusRange = {300, 300, 1}},                                                     // 17 SPARK_TURRET_LIGHT
    {.tint = &explosiveAuraColor, .radiusRange = {150, 200, 1}, .passesCreatures = true},                        // 18 EXPLOSIVE_AURA_LIGHT
    {.tint = &gray, .radiusRange = {300, 300, 1}},                                                               // 19 BOLT_LIGHT: tint and radius replaced in flight
    {.tint = &telepathyMultiplier, .radiusRange = {200, 200, 1}, .passesCreatures = true},                       // 20 TELEPATHY_LIGHT
    {.tint = &sacrificeTargetColor, .radiusRange = {250, 250, 1}, .passesCreatures = true},                      // 21 SACRIFICE_MARK_LIGHT
    {.tint = &scrollProtectionColor, .radiusRange = {600, 600, 1}, .passesCreatures = true},                     // 22 PROTECTION_FLASH_LIGHT
    {.tint = &scrollEnchantmentColor, .radiusRange = {600, 600, 1}, .passesCreatures = true},                    // 23 ENCHANTMENT_FLASH_LIGHT
    {.tint = &potionStrengthColor, .radiusRange = {600, 600, 1}, .passesCreatures = true},                       // 24 STRENGTH_FLASH_LIGHT
    {.tint = &empowermentFlashColor, .radiusRange = {600, 600, 1}, .passesCreatures = true},                     // 25 EMPOWERMENT_FLASH_LIGHT
    {.tint = &genericFlashColor, .radiusRange = {300, 300, 1}, .passesCreatures = true},                         // 26 GENERIC_FLASH_LIGHT
    {.tint = &fireFlashColor, .radiusRange = {800, 800, 1}, .passesCreatures = true},                            // 27 FIRE_FLASH_LIGHT
    {.tint = &summoningFlashColor, .radiusRange = {600, 600, 1}, .passesCreatures = true},                       // 28 SUMMONING_FLASH_LIGHT
    {.tint = &explosionFlareColor, .radiusRange = {5000, 5000, 1}, .passesCreatures = true},                     // 29 EXPLOSION_FLARE_LIGHT
    {.tint = &quietusFlashColor, .radiusRange = {300, 300, 1}, .passesCreatures = true},                         // 30 QUIETUS_FLASH_LIGHT
    {.tint = &slayingFlashColor, .radiusRange = {300, 300, 1}, .passesCreatures = true},                         // 31 SLAYING_FLASH_LIGHT
    {.tint = &lightningColor, .radiusRange = {300, 300, 1}, .passesCreatures = true},                            // 32 CHARGE_FLASH_LIGHT
    {.tint = &torchLightColor, .radiusRange = {1000, 1000, 1}, .fadePercent = 50},                               // 33 TORCH_LIGHT: flickers in colour
    {.tint = &lavaLightColor, .radiusRange = {300, 300, 1}, .fadePercent = 50},                                  // 34 LAVA_LIGHT
    {.tint = &sunLightColor, .radiusRange = {200, 200, 1}, .fadePercent = 25, .passesCreatures = true},          // 35 SUN_LIGHT
    {.tint = &darknessPatchColor, .radiusRange = {400, 400, 1}, .passesCreatures = true},                        // 36 DARKNESS_PATCH_LIGHT
    {.tint = &fungusLightColor, .radiusRange = {300, 300, 1}, .fadePercent = 50},                                // 37 FUNGUS_LIGHT
    {.tint = &fungusForestLightColor, .radiusRange = {400, 400, 1}, .fadePercent = 50},                          // 38 FUNGUS_FOREST_LIGHT
    {.tint = &algaeBlueLightColor, .radiusRange = {300, 300, 1}},                                                // 39 BLUE_ALGAE_LIGHT
    {.tint = &algaeGreenLightColor, .radiusRange = {300, 300, 1}},                                               // 40 GREEN_ALGAE_LIGHT
    {.tint = &ectoplasmLightColor, .radiusRange = {200, 200, 1}, .fadePercent = 50},                             // 41 ECTOPLASM_LIGHT
    {.tint = &unicornLightColor, .radiusRange = {200, 200, 1}},                                                  // 42 UNICORN_POOP_LIGHT
    {.tint = &lavaLightColor, .radiusRange = {200, 200, 1}, .fadePercent = 50},                                  // 43 EMBER_LIGHT: a fire leaves embers by the hundred
    {.tint = &fireForeColor, .radiusRange = {500, 1000, 1}},                                                     // 44 FIRE_LIGHT
    {.tint = &fireForeColor, .radiusRange = {200, 500, 1}},                                                      // 45 BRIMSTONE_FIRE_LIGHT
    {.tint = &explosionColor, .radiusRange = {7900, 7900, 1}, .fadePercent = 100, .passesCreatures = true},      // 46 EXPLOSION_LIGHT
    {.tint = &dartFlashColor, .radiusRange = {300, 300, 1}},                                                     // 47 DART_FLASH_LIGHT
    {.tint = &portalActivateLightColor, .radiusRange = {7900, 7900, 1}},                                         // 48 PORTAL_LIGHT
    {.tint = &confusionLightColor, .radiusRange = {300, 300, 1}, .fadePercent = 100},                            // 49 CONFUSION_GAS_LIGHT
    {.tint = &darknessCloudColor, .radiusRange = {500, 500, 1}, .passesCreatures = true},                        // 50 DARKNESS_CLOUD_LIGHT
    {.tint = &forceFieldLightColor, .radiusRange = {200, 200, 1}, .fadePercent = 50},                            // 51 GREEN_CRYSTAL_LIGHT
    {.tint = &crystalWallLightColor, .radiusRange = {200, 200, 1}, .fadePercent = 50},                           // 52 CRYSTAL_WALL_LIGHT: 600 of them at the deepest depth
    {.tint = &fireForeColor, .radiusRange = {200, 200, 1}, .fadePercent = 50},                                   // 53 CANDLE_LIGHT
    {.tint = &hauntedTorchLightColor, .radiusRange = {400, 600, 1}},                                             // 54 HAUNTED_TORCH_LIGHT
    {.tint = &glyphLightColor, .radiusRange = {100, 100, 1}},                                                    // 55 GLYPH_LIGHT_DIM
    {.tint = &glyphLightColor, .radiusRange = {300, 300, 1}},                                                    // 56 GLYPH_LIGHT_BRIGHT
    {.tint = &sacredGlyphLightColor, .radiusRange = {300, 300, 1}},                                              // 57 SACRED_GLYPH_LIGHT
    {.tint = &descentLightColor, .radiusRange = {300, 300, 1}},                                                  // 58 DESCENT_LIGHT
    {.tint = &darkRed, .radiusRange = {400, 400, 1}},                                                            // 59 DEMONIC_STATUE_LIGHT
};
// clang-format on

// Too many rows do not compile; too few would leave the last row zeroed, and every row has one
// clump.
static_assert(lightCatalog[NUMBER_LIGHT_KINDS - 1].radiusRange.clumps == 1,
              "a light row is missing");
