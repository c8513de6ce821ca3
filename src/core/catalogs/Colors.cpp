// The named colours, in catalog order, and the six colours that follow the depth.
//
// Components are percentages of full intensity. Values outside 0..100 are deliberate: lights
// add up and multipliers scale, so a negative channel darkens (darkness clouds, the lich's
// glow) and a channel far above 100 floods everything it touches (the explosion flare). The
// jitter fields are the random parts added when a colour is resolved; a dancing colour keeps
// re-rolling them on screen. A light's tint draws one gameplay number per non-zero jitter field
// every time the light is painted, so the tints of lights that levels hold by the dozen
// (lava, fungus, crystal, glyphs) have no jitter.
#include "Varnok.h"

// clang-format off

// Title screen and interface
constexpr color flameTitleColor = {.redJitter = 9, .greenJitter = 9, .blueJitter = 15, .dances = true};
// Only red has a random part here, so the flicker changes the strength of the red and leaves green
// at 2. A draw of 6 gives 13, 2, 0.
constexpr color flameSourceColorSecondary = {.red = 7, .green = 2, .redJitter = 10, .dances = true};
// Red has the largest base and the largest jitter, so the rolls favour red flames. With every draw
// at its full value the result is 80, 47, 47; with no jitter added it is 20, 7, 7.
constexpr color flameSourceColor = {.red = 20, .green = 7, .blue = 7, .redJitter = 60, .greenJitter = 40, .blueJitter = 40, .dances = true};
constexpr color superVictoryColor = {.red = 150, .green = 100, .blue = 300};
constexpr color backgroundMessageColor = {.red = 60, .green = 20, .blue = 70};
constexpr color flavorTextColor = {.red = 50, .green = 40, .blue = 90};
constexpr color itemMessageColor = {.red = 100, .green = 100, .blue = 50};
constexpr color advancementMessageColor = {.red = 50, .green = 100, .blue = 60};
constexpr color badMessageColor = {.red = 100, .green = 50, .blue = 60};
constexpr color goodMessageColor = {.red = 60, .green = 50, .blue = 100};
// As a multiplier, 100 leaves a channel as it is. A grey of 40, 40, 40 becomes 60, 20, 40: red
// rises, green halves and blue stays.
constexpr color inDarknessMultiplierColor = {.red = 150, .green = 50, .blue = 100};
constexpr color inLightMultiplierColor = {.red = 150, .green = 150, .blue = 150};
constexpr color playerInDarknessColor = {.red = 30, .green = 30, .blue = 65};
constexpr color playerInShadowColor = {.red = 60, .green = 60, .blue = 100};
constexpr color playerInLightColor = {.red = 100, .green = 90, .blue = 30};
// Only blue is random. A draw of 50 gives 20, 20, 80, so the shimmer runs from dim grey to strong
// blue while red and green hold still.
constexpr color playerInvisibleColor = {.red = 20, .green = 20, .blue = 30, .blueJitter = 80, .dances = true};
constexpr color titleButtonColor = {.red = 23, .green = 15, .blue = 30};
constexpr color buttonHoverColor = {.red = 100, .green = 70, .blue = 40};
constexpr color interfaceButtonColor = {.red = 18, .green = 15, .blue = 38};
constexpr color interfaceBoxColor = {.red = 7, .green = 6, .blue = 15};
// Holds the same components as yellow further down, but they are separate objects: changing one
// leaves the other alone.
constexpr color hiliteColor = {.red = 100, .green = 100};
constexpr color redBar = {.red = 45, .green = 10, .blue = 15};
constexpr color blueBar = {.red = 15, .green = 10, .blue = 50};
// Blue starts below zero, so 30 points of blue must be added before the channel even reaches 0.
// Scaling by a positive percentage keeps it negative; a multiplier of 50 gives -15.
constexpr color itemColor = {.red = 100, .green = 95, .blue = -30};

// Gases and fluids
constexpr color confusionGasColor = {.red = 60, .green = 60, .blue = 60, .redJitter = 40, .greenJitter = 40, .blueJitter = 40, .dances = true};
// The feature catalog also points its flashTint at this colour, for the dewar of caustic gas (row
// 71) and the caustic potion (row 130). A change here therefore recolours those flashes too.
constexpr color poisonGasColor = {.red = 75, .green = 25, .blue = 85};
// Shared with the feature catalog, where row 74 flashes in this colour when a dewar of methane
// shatters.
constexpr color methaneColor = {.red = 45, .green = 60, .blue = 15};
constexpr color urineColor = {.red = 70, .green = 70, .blue = 40};
constexpr color vomitColor = {.red = 50, .green = 50, .blue = 10};
constexpr color insectBloodColor = {.red = 10, .green = 80, .blue = 20, .greenJitter = 10};
// Without dances, the random parts are not re-rolled on screen, so stains can differ from one
// another without flickering.
constexpr color humanBloodColor = {.red = 60, .green = 20, .blue = 10, .redJitter = 15, .sharedJitter = 15};

// Perception multipliers
constexpr color basicLightColor = {.red = 100, .green = 100, .blue = 100};
constexpr color omniscienceColor = {.red = 140, .green = 100, .blue = 60};
// Scales white, 100, 100, 100, to 30, 30, 130: red and green are cut to under a third while blue
// is raised by nearly a third. telepathyColor holds the same numbers as a light tint, and the two
// must be edited separately to stay alike.
constexpr color telepathyMultiplier = {.red = 30, .green = 30, .blue = 130};
constexpr color clairvoyanceColor = {.red = 50, .green = 90, .blue = 50};
constexpr color magicMapColor = {.red = 60, .green = 20, .blue = 60};
constexpr color memoryOverlay = {.red = 25, .green = 10, .blue = 50};
constexpr color memoryColor = {.red = 25, .green = 25, .blue = 50};
// The neutral multiplier: every channel is scaled by 100 percent, so the colour it is applied to
// comes out unchanged.
constexpr color colorMultiplier100 = {.red = 100, .green = 100, .blue = 100};
// Keeps a quarter of each channel, so 80, 40, 20 becomes 20, 10, 5 and the hue is preserved.
constexpr color colorDim25 = {.red = 25, .green = 25, .blue = 25};

// Flashes and flares
constexpr color slayingFlashColor = {.red = 100, .green = -50, .blue = -50};
// Green at -100 cancels a full green channel. Added to a light of 50, 100, 50, it gives 110, 0,
// 150.
constexpr color quietusFlashColor = {.red = 60, .green = -100, .blue = 100};
// The size matters when the light is weakened: at one percent of its strength this still gives
// 100, 60, 10, a full-strength orange. Lowering the values would make the outer part of the flare
// fade sooner.
constexpr color explosionFlareColor = {.red = 10000, .green = 6000, .blue = 1000};
constexpr color fireFlashColor = {.red = 70, .green = 53};
constexpr color summoningFlashColor = {.red = 60, .green = 20, .blue = 100};
constexpr color genericFlashColor = {.red = 60, .green = 60, .blue = 60};
constexpr color empowermentFlashColor = {.red = 40, .green = 60, .blue = 100};
constexpr color potionStrengthColor = {.red = 100, .green = 50, .blue = 30};
constexpr color scrollEnchantmentColor = {.red = 60, .green = 40, .blue = 100};
constexpr color scrollProtectionColor = {.red = 50, .green = 75, .blue = 100};

// Light tints
constexpr color algaeGreenLightColor = {.red = 15, .green = 50, .blue = 20};
constexpr color algaeBlueLightColor = {.red = 20, .green = 15, .blue = 50};
constexpr color descentLightColor = {.red = 20, .green = 20, .blue = 70};
constexpr color portalActivateLightColor = {.red = 300, .green = 400, .blue = 500};
constexpr color confusionLightColor = {.red = 25, .green = 15, .blue = 30};
constexpr color telepathyColor = {.red = 30, .green = 30, .blue = 130};
constexpr color sentinelLightColor = {.red = 20, .green = 20, .blue = 120};
// Repeats the numbers of magicMapColor, which is a separate constant among the multipliers.
constexpr color magicMapFlashColor = {.red = 60, .green = 20, .blue = 60};
// Takes 20 points off each channel it is added to. A cell lit at 60, 60, 60 falls to 40, 40, 40,
// and two such lights at full strength bring it to 20, 20, 20.
constexpr color darknessCloudColor = {.red = -20, .green = -20, .blue = -20};
constexpr color darknessPatchColor = {.red = -10, .green = -10, .blue = -10};
constexpr color redFlashColor = {.red = 100, .green = 10, .blue = 10};
constexpr color fungusTrampledLightColor = {.red = 10, .green = 30, .blue = 30};
constexpr color fungusForestLightColor = {.red = 30, .green = 40, .blue = 60};
constexpr color sunLightColor = {.red = 100, .green = 100, .blue = 75};
// Keep the jitter fields at zero. One non-zero field would cost a gameplay draw for each of these
// lights at every painting, and would shift the random results that come after it.
constexpr color crystalWallLightColor = {.red = 10, .green = 10, .blue = 35};
constexpr color forceFieldLightColor = {.red = 10, .green = 25, .blue = 15};
// This tint removes red while it adds green and blue. On a cell lit at 100, 100, 100, it gives 50,
// 180, 130.
constexpr color lichLightColor = {.red = -50, .green = 80, .blue = 30};
constexpr color dartFlashColor = {.red = 200, .green = 150, .blue = 50};
// Subtracting green and blue makes the red stand out even in bright light: 80, 80, 80 becomes 180,
// 20, 20, where a plain red tint would leave the other two channels at 80.
constexpr color sacrificeTargetColor = {.red = 100, .green = -60, .blue = -60};
constexpr color explosiveAuraColor = {.red = 150, .green = 50};
// Faint on its own, but lights add up: ten of these on one cell at full strength give 100, 80, 20.
constexpr color explosionColor = {.red = 10, .green = 8, .blue = 2};
constexpr color ectoplasmLightColor = {.red = 23, .green = 18, .blue = 28};
// Green is left out and so is zero: the light adds nothing to that channel and takes nothing from
// it.
constexpr color spectralBladeLightColor = {.red = 40, .blue = 230};
constexpr color summonedImageLightColor = {.red = 200, .blue = 75};
// Red and green carry jitter, so each painting of this light takes two gameplay draws; blue is
// fixed and takes none. Setting either field to zero, or giving blue a jitter, changes that number
// and so moves the later gameplay rolls.
constexpr color wispLightColor = {.red = 75, .green = 100, .blue = 250, .redJitter = 33, .greenJitter = 10, .dances = true};
// The low base and wide jitter let each channel swing between darkening and lighting. A draw of 30
// gives -20, a draw of 120 gives 70. All three channels are drawn separately, which makes three
// gameplay draws per painting and lets the hue wander.
constexpr color unicornLightColor = {.red = -50, .green = -50, .blue = -50, .redJitter = 200, .greenJitter = 200, .blueJitter = 200, .dances = true};
// A full green draw of 50 only brings that channel back to 0, so this light takes green away or
// leaves it alone, but does not add any. Red and blue provide the brightness. Three jitter fields
// mean three gameplay draws per painting.
constexpr color ifritLightColor = {.green = -50, .blue = 100, .redJitter = 100, .greenJitter = 50, .blueJitter = 100, .dances = true};
// Costs two gameplay draws per painting, against one for torchLightColor, so swapping one tint for
// the other also changes the sequence of random numbers.
constexpr color hauntedTorchLightColor = {.red = 67, .green = 10, .blue = 10, .redJitter = 20, .greenJitter = 4, .dances = true};
constexpr color hauntedTorchColor = {.red = 100, .green = 20, .blue = 20, .greenJitter = 20, .dances = true};
// Jitter on green alone is enough to move the flame between red-orange and yellow, and it keeps
// the cost to one gameplay draw per painting. A draw of 15 gives 75, 50, 10.
constexpr color torchLightColor = {.red = 75, .green = 35, .blue = 10, .greenJitter = 20, .dances = true};
constexpr color torchColor = {.red = 100, .green = 87, .blue = 58, .greenJitter = 20, .dances = true};
// At the deep end red and green are half of their shallow 180, but blue keeps two thirds, so the
// miner's light turns both dimmer and colder.
constexpr color minersLightEndColor = {.red = 90, .green = 90, .blue = 120};
constexpr color minersLightStartColor = {.red = 180, .green = 180, .blue = 180};

// Creatures
constexpr color phoenixColor = {.red = 100, .greenJitter = 100, .dances = true};
constexpr color ifritColor = {.red = 50, .green = 10, .blue = 100, .redJitter = 75, .blueJitter = 20, .dances = true};
constexpr color goblinMysticColor = {.red = 10, .green = 67, .blue = 100};
constexpr color sentinelColor = {.red = 60, .green = 40, .blue = 100};
constexpr color wormColor = {.red = 80, .green = 60, .blue = 40};
constexpr color pinkJellyColor = {.red = 100, .green = 40, .blue = 40};
constexpr color wraithColor = {.red = 66, .green = 66, .blue = 25};
constexpr color darMageColor = {.red = 80, .green = 20, .blue = 20};
constexpr color darPriestessColor = {.green = 70, .blue = 60};
// The same values as confusionGasColor. Each channel rolls on its own between 60 and 100, which
// gives pale, shifting hues and no dark moments.
constexpr color pixieColor = {.red = 60, .green = 60, .blue = 60, .redJitter = 40, .greenJitter = 40, .blueJitter = 40, .dances = true};
constexpr color salamanderColor = {.red = 100, .green = 50, .greenJitter = 50, .dances = true};
constexpr color krakenColor = {.red = 100, .green = 55, .blue = 55};
constexpr color dragonColor = {.red = 20, .green = 80, .blue = 15};
constexpr color centipedeColor = {.red = 75, .green = 25, .blue = 85};
constexpr color trollColor = {.red = 40, .green = 60, .blue = 15};
constexpr color toadColor = {.red = 40, .green = 65, .blue = 30};
constexpr color spectralImageColor = {.red = 80, .green = 20, .blue = 60};
// Blue is already at full before its jitter, so a draw pushes it above 100. The excess shows once
// the colour is scaled down: 150 at half strength is still 75.
constexpr color spectralBladeColor = {.red = 15, .blue = 100, .blueJitter = 70, .dances = true};
constexpr color goblinConjurerColor = {.red = 67, .green = 10, .blue = 100};
constexpr color eelColor = {.red = 30, .green = 12, .blue = 12};
constexpr color ogreColor = {.red = 60, .green = 25, .blue = 25};
constexpr color jackalColor = {.red = 60, .green = 42, .blue = 27};
constexpr color goblinColor = {.red = 40, .green = 30, .blue = 20};

// Terrain: machine parts
constexpr color pedestalBackColor = {.red = 10, .green = 5, .blue = 20};
constexpr color goldAltarBackColor = {.red = 25, .green = 24, .blue = 12};
constexpr color greenAltarBackColor = {.red = 15, .green = 25, .blue = 10};
constexpr color altarBackColor = {.red = 35, .green = 18, .blue = 18};
constexpr color altarForeColor = {.red = 100, .green = 100, .blue = 80};
constexpr color wallCrystalColor = {.red = 40, .green = 40, .blue = 60, .redJitter = 20, .greenJitter = 20, .blueJitter = 40, .dances = true};
// Green and blue have separate jitter fields, so the field drifts between greenish and bluish
// instead of merely changing brightness. Draws of 20 and 5 give 0, 45, 30.
constexpr color forceFieldColor = {.green = 25, .blue = 25, .greenJitter = 25, .blueJitter = 25, .dances = true};

// Terrain: surface debris and plants
constexpr color ectoplasmColor = {.red = 45, .green = 20, .blue = 55, .redJitter = 25, .blueJitter = 25, .sharedJitter = 5};
constexpr color bonesForeColor = {.red = 80, .green = 80, .blue = 30, .redJitter = 5, .greenJitter = 5, .blueJitter = 35, .sharedJitter = 5};
constexpr color ashForeColor = {.red = 20, .green = 20, .blue = 20, .sharedJitter = 20};
constexpr color hayColor = {.red = 70, .green = 55, .blue = 5, .greenJitter = 20, .blueJitter = 20};
constexpr color lichenColor = {.red = 50, .green = 5, .blue = 25, .redJitter = 10, .blueJitter = 5, .dances = true};
constexpr color deadFoliageColor = {.red = 80, .green = 70, .blue = 10, .redJitter = 20, .blueJitter = 30};
constexpr color foliageColor = {.red = 25, .green = 100, .blue = 25, .redJitter = 15, .blueJitter = 15};
constexpr color grayFungusColor = {.red = 30, .green = 30, .blue = 30, .sharedJitter = 10};
constexpr color fungusColor = {.red = 2, .green = 60, .blue = 60, .greenJitter = 30, .blueJitter = 30, .dances = true};
constexpr color deadGrassColor = {.red = 40, .green = 35, .blue = 15, .redJitter = 15, .greenJitter = 5, .blueJitter = 5, .sharedJitter = 5};
// Green has by far the widest jitter, so patches of grass vary mostly in how green they are. From
// its own field, a draw of 35 lifts green from 40 to 75.
constexpr color grassColor = {.red = 15, .green = 40, .blue = 15, .redJitter = 15, .greenJitter = 50, .blueJitter = 15, .sharedJitter = 10};

// Terrain: liquids, fire and light sources
constexpr color deepWaterLightColor = {.red = 10, .green = 30, .blue = 100};
// The movement of lava comes from lavaBackColor and lavaForeColor, which dance; this tint stays
// steady. Jitter here would spend gameplay draws for each lava light at every painting.
constexpr color lavaLightColor = {.red = 47, .green = 13};
constexpr color fungusLightColor = {.red = 2, .green = 11, .blue = 11};
constexpr color lightningColor = {.red = 100, .green = 150, .blue = 500};
constexpr color acidBackColor = {.red = 28, .green = 100, .blue = 35};
constexpr color lavaBackColor = {.red = 70, .green = 13, .redJitter = 20, .dances = true};
constexpr color brimstoneBackColor = {.red = 40, .green = 10, .blue = 5, .redJitter = 10, .dances = true};
constexpr color brimstoneForeColor = {.red = 100, .green = 50, .blue = 10, .greenJitter = 50, .blueJitter = 40, .dances = true};
constexpr color lavaForeColor = {.red = 100, .green = 50, .greenJitter = 20, .dances = true};
constexpr color fireForeColor = {.red = 70, .green = 20, .redJitter = 15, .greenJitter = 10, .dances = true};
// Between start and end only red and green fall, from 15 and 10 to 5 each. Blue stays at 25, so
// the brink looks bluer the deeper the level.
constexpr color chasmEdgeBackColorEnd = {.red = 5, .green = 5, .blue = 25, .redJitter = 2, .greenJitter = 2, .blueJitter = 2};
constexpr color chasmEdgeBackColorStart = {.red = 15, .green = 10, .blue = 25, .redJitter = 3, .greenJitter = 3, .blueJitter = 3};
constexpr color chasmForeColor = {.red = 7, .green = 7, .blue = 15, .redJitter = 4, .greenJitter = 4, .blueJitter = 8};
constexpr color mudBackColor = {.red = 23, .green = 20, .blue = 10, .redJitter = 5, .greenJitter = 3, .blueJitter = 3};
constexpr color mudForeColor = {.red = 18, .green = 14, .blue = 8, .redJitter = 5, .greenJitter = 5, .blueJitter = 5};
// The deep end keeps the blue jitter of the shallow end but halves the green one, while the base
// drops from 20, 35, 75 to 12, 20, 50. Both ends dance, so the water moves at either extreme.
constexpr color shallowWaterBackColorEnd = {.red = 12, .green = 20, .blue = 50, .greenJitter = 5, .blueJitter = 10, .dances = true};
constexpr color shallowWaterBackColorStart = {.red = 20, .green = 35, .blue = 75, .greenJitter = 10, .blueJitter = 10, .dances = true};
constexpr color shallowWaterForeColor = {.red = 25, .green = 35, .blue = 75, .greenJitter = 10, .blueJitter = 10, .dances = true};
// Green gains a higher base and a jitter of its own compared with the shallow end, while blue
// loses a little of both: full draws give 50 here and 60 there.
constexpr color deepWaterBackColorEnd = {.red = 5, .green = 15, .blue = 35, .greenJitter = 10, .blueJitter = 15, .dances = true};
constexpr color deepWaterBackColorStart = {.red = 5, .green = 5, .blue = 40, .blueJitter = 20, .dances = true};
constexpr color deepWaterForeColor = {.red = 5, .green = 20, .blue = 100, .blueJitter = 30, .sharedJitter = 10, .dances = true};
constexpr color sacredGlyphLightColor = {.red = 45, .green = 40, .blue = 5};
constexpr color sacredGlyphColor = {.red = 100, .green = 100, .blue = 25, .redJitter = 10, .greenJitter = 10, .dances = true};
constexpr color glyphLightColor = {.red = 100, .blue = 20};
constexpr color glyphColor = {.red = 90, .green = 10, .blue = 30, .redJitter = 10, .blueJitter = 10, .dances = true};

// Terrain: walls, floors, doors and bridges
constexpr color statueBackColor = {.red = 20, .green = 20, .blue = 20};
constexpr color bridgeBackColor = {.red = 18, .green = 13, .blue = 9, .redJitter = 8, .greenJitter = 5, .sharedJitter = 5};
// doorForeColor carries the same values in its own constant, so a new wood tone has to be entered
// in both places.
constexpr color bridgeFrontColor = {.red = 70, .green = 35, .blue = 15, .greenJitter = 10, .sharedJitter = 5};
constexpr color ironDoorBackColor = {.red = 15, .green = 10, .blue = 5};
// Five times full intensity keeps the metal bright in weak light: scaled to 20 percent, each
// channel is still 100. Under a red light the channels are scaled unequally, so the door can still
// take on a tint.
constexpr color ironDoorForeColor = {.red = 500, .green = 500, .blue = 500};
constexpr color doorBackColor = {.red = 25, .green = 17, .blue = 4, .redJitter = 4, .greenJitter = 4};
constexpr color doorForeColor = {.red = 70, .green = 35, .blue = 15, .greenJitter = 10, .sharedJitter = 5};
constexpr color marbleBackColor = {.red = 17, .green = 15, .blue = 20, .sharedJitter = 5};
constexpr color marbleForeColor = {.red = 87, .green = 90, .blue = 100, .sharedJitter = 10};
constexpr color carpetBackColor = {.red = 15, .green = 8, .blue = 5, .redJitter = 5, .sharedJitter = 3};
constexpr color carpetForeColor = {.red = 23, .green = 30, .blue = 38, .sharedJitter = 5};
constexpr color obsidianBackColor = {.red = 6, .blue = 8, .sharedJitter = 5};
constexpr color bedrollBackColor = {.red = 30, .green = 25, .blue = 15, .redJitter = 5, .greenJitter = 5};
constexpr color bloodflowerBackColor = {.red = 15, .green = 3, .blue = 10, .redJitter = 5};
constexpr color bloodflowerPodForeColor = {.red = 50, .green = 5, .blue = 25, .redJitter = 15, .dances = true};
constexpr color bloodflowerForeColor = {.red = 30, .green = 5, .blue = 40, .redJitter = 5, .blueJitter = 5};
constexpr color rubbleBackColor = {.red = 28, .green = 26, .blue = 24, .sharedJitter = 8};
constexpr color refuseBackColor = {.red = 8, .green = 7, .blue = 10, .redJitter = 3, .greenJitter = 3, .blueJitter = 3};
constexpr color firstStairsBackColor = {.red = 20, .green = 30, .blue = 50};
constexpr color stairsBackColor = {.red = 15, .green = 15, .blue = 5};
// The jitter fields match those of the shallow end, so the two differ only in their base: red and
// green lose 5 points, blue only 1. The floor grows darker and slightly more violet.
constexpr color floorBackColorEnd = {.red = 10, .green = 7, .blue = 14, .redJitter = 2, .greenJitter = 2, .blueJitter = 2, .sharedJitter = 4};
constexpr color floorBackColorStart = {.red = 15, .green = 12, .blue = 15, .redJitter = 2, .greenJitter = 2, .blueJitter = 2, .sharedJitter = 4};
constexpr color floorForeColor = {.red = 30, .green = 30, .blue = 30, .sharedJitter = 10};
constexpr color graniteBackColor = {.red = 10, .green = 10, .blue = 10};
constexpr color mudWallBackColor = {.red = 20, .green = 12, .blue = 3, .redJitter = 8, .greenJitter = 4};
constexpr color mudWallForeColor = {.red = 55, .green = 45, .redJitter = 5, .greenJitter = 5, .sharedJitter = 5};
// The jitter moves between channels as well as the base: red loses its own 15, green gains 20 and
// blue goes from 5 to 30. Walls at the deep end therefore vary towards green and blue, and those
// at the shallow end towards red.
constexpr color wallBackColorEnd = {.red = 40, .green = 30, .blue = 35, .greenJitter = 20, .blueJitter = 30, .sharedJitter = 20};
constexpr color wallBackColorStart = {.red = 45, .green = 40, .blue = 40, .redJitter = 15, .blueJitter = 5, .sharedJitter = 20};
constexpr color wallForeColor = {.red = 7, .green = 7, .blue = 7, .redJitter = 3, .greenJitter = 3, .blueJitter = 3};
// Empty braces leave each component and jitter field at zero, so the result is plain black without
// random parts.
constexpr color undiscoveredColor = {};

// Bolts and magic
constexpr color shieldingColor = {.red = 150, .green = 75};
constexpr color flamedancerCoronaColor = {.red = 500, .green = 150, .blue = 100, .redJitter = 45, .greenJitter = 30, .dances = true};
constexpr color dragonFireColor = {.red = 100, .green = 80, .blue = 50, .greenJitter = 30, .blueJitter = 20, .dances = true};
constexpr color ildrimLightColor = {.red = 50, .green = -100, .blue = 30, .dances = true};
// Has the red, green and jitter values of flamedancerCoronaColor but no blue. That light's blue of
// 100 makes it paler; this one stays pure orange-red even when it is dimmed.
constexpr color fireBoltColor = {.red = 500, .green = 150, .redJitter = 45, .greenJitter = 30, .dances = true};
constexpr color empowermentColor = {.red = 30, .green = 100, .blue = 40};
// Blue is fixed at full and only red rolls, so the colour moves between blue and purple. A red
// draw of 60 gives 60, 0, 100.
constexpr color dominationColor = {.blue = 100, .redJitter = 80, .dances = true};
constexpr color invulnerabilityColor = {.red = 100, .green = 100, .blue = 40};
constexpr color beckonColor = {.red = 10, .green = 10, .blue = 10, .redJitter = 5, .greenJitter = 5, .blueJitter = 5, .sharedJitter = 50, .dances = true};
constexpr color poisonColor = {.green = 80};
constexpr color discordColor = {.red = 25, .blue = 25, .redJitter = 66, .dances = true};
// The base darkens all channels, and the jitter has to overcome it. From blueJitter alone, a draw
// of 30 leaves blue at -10 and a draw of 60 lifts it to 20.
constexpr color descentBoltColor = {.red = -40, .green = -40, .blue = -40, .blueJitter = 80, .sharedJitter = 80, .dances = true};
// The base of -70 and jitter of 170 meet at exactly 100, so a full draw reaches full intensity
// without exceeding it. Draws below 70 leave a channel negative, which keeps the colours
// saturated: draws of 170, 70 and 20 give 100, 0, -50.
constexpr color rainbow = {.red = -70, .green = -70, .blue = -70, .redJitter = 170, .greenJitter = 170, .blueJitter = 170, .dances = true};

// Plain colours
constexpr color tanColor = {.red = 80, .green = 67, .blue = 15};
constexpr color darkRed = {.red = 50};
constexpr color red = {.red = 100};
constexpr color darkPink = {.red = 50, .green = 35, .blue = 35};
// The feature catalog uses this as the flashTint of paralytic gas, both for the shattered dewar
// (row 73) and for row 131, so it is more than a plain palette entry.
constexpr color pink = {.red = 100, .green = 60, .blue = 66};
constexpr color lightBlue = {.red = 40, .green = 40, .blue = 100};
constexpr color darkTurquoise = {.green = 40, .blue = 65};
// Row 135 of the feature catalog flashes in this colour as the ground turns translucent.
constexpr color darkBlue = {.blue = 50};
constexpr color blue = {.blue = 100};
constexpr color darkOrange = {.red = 50, .green = 25};
constexpr color orange = {.red = 100, .green = 50};
constexpr color darkGreen = {.green = 50};
constexpr color green = {.green = 100};
constexpr color brown = {.red = 60, .green = 40};
constexpr color darkPurple = {.red = 50, .blue = 50};
constexpr color purple = {.red = 100, .blue = 100};
constexpr color teal = {.red = 30, .green = 100, .blue = 100};
constexpr color darkYellow = {.red = 50, .green = 50};
// Row 137 of the feature catalog takes its flashTint from here, so the burst of flames there
// follows a change to this colour.
constexpr color yellow = {.red = 100, .green = 100};
constexpr color black = {};
constexpr color veryDarkGray = {.red = 10, .green = 10, .blue = 10};
constexpr color darkGray = {.red = 30, .green = 30, .blue = 30};
constexpr color gray = {.red = 50, .green = 50, .blue = 50};
constexpr color white = {.red = 100, .green = 100, .blue = 100};

// clang-format on

// The depth-dependent colours start at their shallow values; updateColors sets them for the
// current depth whenever the depth changes.
color minersLightColor = minersLightStartColor;
// The start colours are constants, so these variables are set before any start-up code runs and
// can be read before the first call to updateColors. They must stay non-const, because the table
// below hands out pointers for writing to them.
color wallBackColor = wallBackColorStart;
color deepWaterBackColor = deepWaterBackColorStart;
color shallowWaterBackColor = shallowWaterBackColorStart;
color floorBackColor = floorBackColorStart;
color chasmEdgeBackColor = chasmEdgeBackColorStart;

// Each row ties a live colour to its two ends. The table itself is constant, but the colours
// behind target are not. A new depth-dependent colour needs a variable, two ends, a row here and a
// matching DYNAMIC_COLOR_COUNT: too small a count does not compile, while too large a count
// compiles and leaves the last rows with null pointers. Swapping start and end in a row would give
// shallow levels the deep look.
constexpr dynamicColorRow dynamicColors[DYNAMIC_COLOR_COUNT] = {
    {.target = &minersLightColor, .start = &minersLightStartColor, .end = &minersLightEndColor},
    {.target = &wallBackColor, .start = &wallBackColorStart, .end = &wallBackColorEnd},
    {.target = &deepWaterBackColor,
     .start = &deepWaterBackColorStart,
     .end = &deepWaterBackColorEnd},
    {.target = &shallowWaterBackColor,
     .start = &shallowWaterBackColorStart,
     .end = &shallowWaterBackColorEnd},
    {.target = &floorBackColor, .start = &floorBackColorStart, .end = &floorBackColorEnd},
    {.target = &chasmEdgeBackColor,
     .start = &chasmEdgeBackColorStart,
     .end = &chasmEdgeBackColorEnd},
};
