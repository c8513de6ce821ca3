// The light catalog against its fixed rows, the rows that code names and what lighting costs.
#include <gtest/gtest.h>

#include <string>

#include "Varnok.h"

namespace {

std::string rowName(int row) {
    return "light row " + std::to_string(row);
}

// Any nonzero jitter field counts, a negative one too. The caller must pass a real color, so row
// 0, which has no tint, has to be left out.
bool hasJitter(const color &tint) {
    return tint.redJitter != 0 || tint.greenJitter != 0 || tint.blueJitter != 0 ||
           tint.sharedJitter != 0;
}

// Rows are given as plain numbers and not by their constants, so moving a row fails here even if
// its constant moves with it.
TEST(LightCatalogTest, FixedRowsHaveTheirValues) {
    const struct {
        int row;
        const color *tint;
        int low, high, fade;
        bool passesCreatures;
    } cases[] = {
        {0, nullptr, 0, 0, 0, false},
        {1, &minersLightColor, 0, 0, 35, true},
        {2, &fireBoltColor, 300, 400, 0, false},
        {3, &wispLightColor, 400, 800, 0, false},
        {4, &fireBoltColor, 300, 400, 0, false},
        {5, &pink, 600, 600, 0, true},
        {16, &summonedImageLightColor, 350, 350, 0, false},
        {22, &scrollProtectionColor, 600, 600, 0, true},
        {23, &scrollEnchantmentColor, 600, 600, 0, true},
        {24, &potionStrengthColor, 600, 600, 0, true},
        {26, &genericFlashColor, 300, 300, 0, true},
        {30, &quietusFlashColor, 300, 300, 0, true},
        {31, &slayingFlashColor, 300, 300, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rowName(c.row));
        const lightSource &light = lightCatalog[c.row];
        // Compares addresses: the row must refer to the named color itself, and another color with
        // equal channels would fail. For row 0 the expected pointer is null.
        EXPECT_EQ(light.tint, c.tint);
        EXPECT_EQ(light.radiusRange.low, c.low);
        EXPECT_EQ(light.radiusRange.high, c.high);
        EXPECT_EQ(light.radiusRange.clumps, 1);
        EXPECT_EQ(light.fadePercent, c.fade);
        EXPECT_EQ(light.passesCreatures, c.passesCreatures);
    }
}

TEST(LightCatalogTest, EveryRowIsAWholeLight) {
    for (int i = 0; i < NUMBER_LIGHT_KINDS; i++) {
        SCOPED_TRACE(rowName(i));
        const lightSource &light = lightCatalog[i];
        EXPECT_EQ(light.radiusRange.clumps, 1);
        EXPECT_GE(light.radiusRange.low, 0);
        // Equal bounds are valid and mean a fixed radius, such as 600 to 600 in row 5.
        EXPECT_LE(light.radiusRange.low, light.radiusRange.high);
        EXPECT_GE(light.fadePercent, 0);
        EXPECT_LE(light.fadePercent, 100);
        // Holds in both directions: the empty row must lack a tint and every other row must have
        // one. The tests below rely on this when they dereference the tint of other rows without a
        // null check.
        EXPECT_EQ(light.tint == nullptr, i == NO_LIGHT) << "only the empty row has no tint";
    }
}

TEST(LightCatalogTest, NamedRowsSitWhereCodeLooksForThem) {
    EXPECT_EQ(MINERS_LIGHT, 1);
    EXPECT_EQ(BURNING_CREATURE_LIGHT, 2);
    EXPECT_EQ(BOLT_LIGHT, 19);
    EXPECT_EQ(TELEPATHY_LIGHT, 20);
    EXPECT_EQ(SACRIFICE_MARK_LIGHT, 21);
    EXPECT_EQ(PROTECTION_FLASH_LIGHT, 22);
    EXPECT_EQ(ENCHANTMENT_FLASH_LIGHT, 23);
    EXPECT_EQ(STRENGTH_FLASH_LIGHT, 24);
    EXPECT_EQ(EMPOWERMENT_FLASH_LIGHT, 25);
    EXPECT_EQ(GENERIC_FLASH_LIGHT, 26);
    EXPECT_EQ(FIRE_FLASH_LIGHT, 27);
    EXPECT_EQ(SUMMONING_FLASH_LIGHT, 28);
    EXPECT_EQ(EXPLOSION_FLARE_LIGHT, 29);
    EXPECT_EQ(QUIETUS_FLASH_LIGHT, 30);
    EXPECT_EQ(SLAYING_FLASH_LIGHT, 31);
    // From here on the content is checked too, because a constant can keep its number while the
    // row under it is replaced.
    EXPECT_EQ(lightCatalog[TELEPATHY_LIGHT].tint, &telepathyMultiplier);
    EXPECT_TRUE(lightCatalog[TELEPATHY_LIGHT].passesCreatures);
    EXPECT_EQ(lightCatalog[SACRIFICE_MARK_LIGHT].tint, &sacrificeTargetColor);
    EXPECT_EQ(lightCatalog[EMPOWERMENT_FLASH_LIGHT].tint, &empowermentFlashColor);
    EXPECT_EQ(lightCatalog[FIRE_FLASH_LIGHT].tint, &fireFlashColor);
    EXPECT_EQ(lightCatalog[SUMMONING_FLASH_LIGHT].tint, &summoningFlashColor);
    EXPECT_EQ(lightCatalog[EXPLOSION_FLARE_LIGHT].tint, &explosionFlareColor);
}

TEST(LightCatalogTest, ExplosionsAndOpeningPortalsReachAcrossTheMap) {
    for (int row : {EXPLOSION_LIGHT, PORTAL_LIGHT}) {
        SCOPED_TRACE(rowName(row));
        EXPECT_EQ(lightCatalog[row].radiusRange.low, 7900);
        EXPECT_EQ(lightCatalog[row].radiusRange.high, 7900);
        // Radii are in hundredths of a cell, so 7900 reaches 79 cells. A map wider than 79 would
        // fail here and call for a larger radius in both rows.
        EXPECT_GE(lightCatalog[row].radiusRange.low / 100, MAP_WIDTH);
    }
}

TEST(LightCatalogTest, LightsThatLevelsHoldByTheDozenDrawNothing) {
    // Painting a light draws its radius unless both bounds are equal, and one number per jitter
    // field of its tint; these lights stand on many cells of one level at once.
    const int steadyLights[] = {
        LAVA_LIGHT,          SUN_LIGHT,           DARKNESS_PATCH_LIGHT, FUNGUS_LIGHT,
        FUNGUS_FOREST_LIGHT, BLUE_ALGAE_LIGHT,    GREEN_ALGAE_LIGHT,    ECTOPLASM_LIGHT,
        EMBER_LIGHT,         CONFUSION_GAS_LIGHT, DARKNESS_CLOUD_LIGHT, GREEN_CRYSTAL_LIGHT,
        CRYSTAL_WALL_LIGHT,  GLYPH_LIGHT_DIM,     GLYPH_LIGHT_BRIGHT,   SACRED_GLYPH_LIGHT,
        SENTINEL_LIGHT,      DESCENT_LIGHT,
    };
    for (int row : steadyLights) {
        SCOPED_TRACE(rowName(row));
        const lightSource &light = lightCatalog[row];
        // A row such as 2, with a radius from 300 to 400, would fail this check because each
        // painting would have to draw a radius.
        EXPECT_EQ(light.radiusRange.low, light.radiusRange.high);
        EXPECT_FALSE(hasJitter(*light.tint));
    }
    // The deepest depth holds hundreds of crystal formations and fungus patches.
    for (int row : {CRYSTAL_WALL_LIGHT, FUNGUS_LIGHT, GREEN_CRYSTAL_LIGHT}) {
        // At most three cells, which bounds the area that each of these many lights has to paint.
        EXPECT_LE(lightCatalog[row].radiusRange.high, 300) << rowName(row);
    }
}

TEST(LightCatalogTest, OnlyDarkLightsHaveNoPositiveChannel) {
    // Starts at 1 because row 0 has a null tint that must not be dereferenced.
    for (int i = 1; i < NUMBER_LIGHT_KINDS; i++) {
        const color &tint = *lightCatalog[i].tint;
        // Zero counts as not positive, so an all-zero tint is dark as well. Any jitter rules a
        // tint out, since a random addition could lift a channel above zero.
        const bool dark = tint.red <= 0 && tint.green <= 0 && tint.blue <= 0 && !hasJitter(tint);
        const bool darkens = i == DARKNESS_PATCH_LIGHT || i == DARKNESS_CLOUD_LIGHT;
        // Fails both when another light goes dark and when one of the two darkness lights gains a
        // positive channel or jitter.
        EXPECT_EQ(dark, darkens) << rowName(i);
    }
}

} // namespace
