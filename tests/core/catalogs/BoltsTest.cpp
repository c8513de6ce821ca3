// The bolt catalog against its given rows, and the invariants that bolt flight, monster magic and
// the staffs and wands rely on.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "Varnok.h"

namespace {

// One given bolt row; `row` is the row's named constant, which must equal its position.
struct givenBolt {
    // The rows below fill these fields by position, so the order here must stay the order of the
    // values in each row. The constant is compared with the array index: lightning stands at index
    // 10, so BOLT_ROW_LIGHTNING has to equal 10.
    int row;
    // Row 0 gives its three texts as empty strings, not null. EXPECT_STREQ treats those two as
    // different, so the catalog has to hold real empty strings there as well.
    const char *name;
    const char *castText;
    const char *abilityText;
    // A glyph of 0 means the bolt has no character of its own. In the table, the rows with a glyph
    // have a foreColor and no backColor, and the rows without one, apart from row 0, have only a
    // backColor.
    displayGlyph glyph;
    const color *foreColor;
    const color *backColor;
    int effect;
    // This number alone separates the two slowing rows: BOLT_ROW_SLOW has 10 and
    // BOLT_ROW_SLOW_WEAK has 2, while their texts, colour, effect and flags are the same.
    int effectLevel;
    // Both feature fields are row numbers in dungeonFeatureCatalog, not tile ids. The spiderweb,
    // for example, has row 57 for its path and row 58 for its target.
    int pathFeature;
    int targetFeature;
    // Takes BEHAVIOR_ bits, while the next field takes BOLT_ bits. Both are plain uint32_t, so the
    // compiler accepts a row that has the two swapped.
    uint32_t invalidTargetFlags;
    uint32_t flags;
};

// Shared by the web, the arrow, the dart and the whip, which adds BOLT_DRAWS_WHOLE_PATH. The vines
// spell out their flags instead, because they leave out BOLT_ALLIES_CANNOT_LEARN.
constexpr uint32_t MISSILE_FLAGS = BOLT_AT_ENEMIES | BOLT_UNREFLECTABLE | BOLT_ALLIES_CANNOT_LEARN;

// clang-format off
const givenBolt givenBolts[NUMBER_BOLT_KINDS] = {
    {BOLT_ROW_NONE, "", "", "", 0, nullptr, nullptr, BOLT_EFFECT_NONE, 0, 0, 0, 0, 0},
    {BOLT_ROW_TELEPORTATION, "teleportation spell", "casts a teleport spell",
     "can teleport other creatures", 0, nullptr, &blue, BOLT_EFFECT_TELEPORT, 10, 0, 0,
     BEHAVIOR_CANNOT_MOVE, BOLT_AT_ENEMIES},
    {BOLT_ROW_SLOW, "slowing spell", "casts a slowing spell", "can slow $HISHER enemies", 0,
     nullptr, &green, BOLT_EFFECT_SLOW, 10, 0, 0, BEHAVIOR_INANIMATE, BOLT_AT_ENEMIES},
    {BOLT_ROW_POLYMORPH, "polymorph spell", "casts a polymorphism spell",
     "can polymorph other creatures", 0, nullptr, &purple, BOLT_EFFECT_POLYMORPH, 10, 0, 0,
     BEHAVIOR_INANIMATE, BOLT_AT_ENEMIES},
    {BOLT_ROW_NEGATION, "negation magic", "casts a negation spell", "can cast negation", 0,
     nullptr, &pink, BOLT_EFFECT_NEGATION, 10, 0, 0, 0, BOLT_AT_ENEMIES},
    {BOLT_ROW_DOMINATION, "domination spell", "casts a domination spell",
     "can dominate other creatures", 0, nullptr, &dominationColor, BOLT_EFFECT_DOMINATION, 10, 0,
     0, BEHAVIOR_INANIMATE, BOLT_AT_ENEMIES},
    {BOLT_ROW_BECKONING, "beckoning spell", "casts a beckoning spell", "can cast beckoning", 0,
     nullptr, &beckonColor, BOLT_EFFECT_BECKONING, 10, 0, 0, BEHAVIOR_CANNOT_MOVE,
     BOLT_AT_ENEMIES},
    {BOLT_ROW_PLENTY, "spell of plenty", "casts a spell of plenty",
     "can duplicate other creatures", 0, nullptr, &rainbow, BOLT_EFFECT_PLENTY, 10, 0, 0,
     BEHAVIOR_INANIMATE, BOLT_BENEFITS_TARGET | BOLT_ALLIES_CANNOT_LEARN},
    {BOLT_ROW_INVISIBILITY, "invisibility magic", "casts invisibility magic",
     "can turn creatures invisible", 0, nullptr, &darkBlue, BOLT_EFFECT_INVISIBILITY, 10, 0, 0,
     BEHAVIOR_INANIMATE, BOLT_BENEFITS_TARGET},
    {BOLT_ROW_EMPOWERMENT, "empowerment sorcery", "casts empowerment", "can cast empowerment", 0,
     nullptr, &empowermentColor, BOLT_EFFECT_EMPOWERMENT, 10, 0, 0, BEHAVIOR_INANIMATE,
     BOLT_BENEFITS_TARGET | BOLT_ALLIES_CANNOT_LEARN},
    {BOLT_ROW_LIGHTNING, "lightning", "casts lightning", "can hurl lightning bolts", 0, nullptr,
     &lightningColor, BOLT_EFFECT_DAMAGE, 10, 0, 0, 0,
     BOLT_PIERCES_CREATURES | BOLT_AT_ENEMIES | BOLT_LIGHTNING},
    {BOLT_ROW_FIRE, "flame", "casts a gout of flame", "can hurl gouts of flame", 0, nullptr,
     &fireBoltColor, BOLT_EFFECT_DAMAGE, 4, 0, 0, BEHAVIOR_IMMUNE_TO_FIRE,
     BOLT_AT_ENEMIES | BOLT_BURNS},
    {BOLT_ROW_POISON, "poison ray", "casts a poison ray", "can cast poisonous bolts", 0, nullptr,
     &poisonColor, BOLT_EFFECT_POISON, 10, 0, 0, BEHAVIOR_INANIMATE, BOLT_AT_ENEMIES},
    {BOLT_ROW_TUNNELING, "tunneling magic", "casts tunneling", "can tunnel", 0, nullptr, &brown,
     BOLT_EFFECT_TUNNELING, 10, 0, 0, 0, BOLT_PIERCES_CREATURES},
    {BOLT_ROW_BLINKING, "blink trajectory", "blinks", "can blink", 0, nullptr, &white,
     BOLT_EFFECT_BLINKING, 5, 0, 0, 0, BOLT_STOPS_BEFORE_WALL},
    {BOLT_ROW_ENTRANCEMENT, "entrancement ray", "casts entrancement", "can cast entrancement", 0,
     nullptr, &yellow, BOLT_EFFECT_ENTRANCEMENT, 10, 0, 0, BEHAVIOR_INANIMATE, BOLT_AT_ENEMIES},
    {BOLT_ROW_OBSTRUCTION, "obstruction magic", "casts obstruction", "can cast obstruction", 0,
     nullptr, &forceFieldColor, BOLT_EFFECT_OBSTRUCTION, 10, 0, 0, 0, BOLT_STOPS_BEFORE_WALL},
    {BOLT_ROW_DISCORD, "spell of discord", "casts a spell of discord", "can cast discord", 0,
     nullptr, &discordColor, BOLT_EFFECT_DISCORD, 10, 0, 0, BEHAVIOR_INANIMATE, BOLT_AT_ENEMIES},
    {BOLT_ROW_CONJURATION, "conjuration magic", "casts a conjuration bolt",
     "can cast conjuration", 0, nullptr, &spectralBladeColor, BOLT_EFFECT_CONJURATION, 10, 0, 0,
     BEHAVIOR_IMMUNE_TO_WEAPONS, BOLT_STOPS_BEFORE_WALL | BOLT_AT_ENEMIES},
    {BOLT_ROW_HEALING, "healing magic", "casts healing", "can heal $HISHER allies", 0, nullptr,
     &darkRed, BOLT_EFFECT_HEALING, 5, 0, 0, 0, BOLT_BENEFITS_TARGET},
    {BOLT_ROW_HASTE, "haste spell", "casts a haste spell", "can haste $HISHER allies", 0, nullptr,
     &orange, BOLT_EFFECT_HASTE, 2, 0, 0, BEHAVIOR_INANIMATE, BOLT_BENEFITS_TARGET},
    {BOLT_ROW_SLOW_WEAK, "slowing spell", "casts a slowing spell", "can slow $HISHER enemies", 0,
     nullptr, &green, BOLT_EFFECT_SLOW, 2, 0, 0, BEHAVIOR_INANIMATE, BOLT_AT_ENEMIES},
    {BOLT_ROW_SHIELDING, "protection magic", "casts protection", "can cast protection", 0,
     nullptr, &shieldingColor, BOLT_EFFECT_SHIELDING, 5, 0, 0, BEHAVIOR_INANIMATE,
     BOLT_BENEFITS_TARGET},
    {BOLT_ROW_SPIDERWEB, "spiderweb", "launches a sticky web", "can launch sticky webs", 42,
     &white, nullptr, BOLT_EFFECT_NONE, 10, 57, 58,
     BEHAVIOR_CANNOT_MOVE | BEHAVIOR_CANNOT_BE_ENTANGLED, MISSILE_FLAGS},
    {BOLT_ROW_SPARK, "spark", "shoots a spark", "can throw sparks of lightning", 0, nullptr,
     &lightningColor, BOLT_EFFECT_DAMAGE, 1, 0, 0, 0,
     BOLT_PIERCES_CREATURES | BOLT_AT_ENEMIES | BOLT_LIGHTNING},
    {BOLT_ROW_DRAGONFIRE, "dragonfire", "breathes a gout of white-hot flame",
     "can breathe gouts of white-hot flame", 0, nullptr, &dragonFireColor, BOLT_EFFECT_DAMAGE, 18,
     109, 0, BEHAVIOR_IMMUNE_TO_FIRE, BOLT_AT_ENEMIES | BOLT_BURNS | BOLT_ALLIES_CANNOT_LEARN},
    {BOLT_ROW_ARROW, "arrow", "shoots an arrow", "attacks from a distance", 204, &gray, nullptr,
     BOLT_EFFECT_ATTACK, 1, 0, 0, BEHAVIOR_IMMUNE_TO_WEAPONS, MISSILE_FLAGS},
    {BOLT_ROW_POISON_DART, "poisoned dart", "fires a dart", "fires strength-sapping darts", 204,
     &centipedeColor, nullptr, BOLT_EFFECT_ATTACK, 1, 0, 0, 0, MISSILE_FLAGS},
    {BOLT_ROW_VINES, "growing vines", "releases carnivorous vines into the ground",
     "conjures carnivorous vines", 131, &tanColor, nullptr, BOLT_EFFECT_NONE, 5, 60, 59,
     BEHAVIOR_INANIMATE | BEHAVIOR_CANNOT_BE_ENTANGLED, BOLT_AT_ENEMIES | BOLT_UNREFLECTABLE},
    {BOLT_ROW_WHIP, "whip", "whips", "wields a whip", 42, &tanColor, nullptr, BOLT_EFFECT_ATTACK,
     1, 0, 0, BEHAVIOR_IMMUNE_TO_WEAPONS, MISSILE_FLAGS | BOLT_DRAWS_WHOLE_PATH},
};
// clang-format on

TEST(BoltsTest, RowsMatchTheirGivenValues) {
    // The table is declared with NUMBER_BOLT_KINDS entries, so one row too many does not compile.
    // A row too few leaves a zeroed last entry, whose row number 0 then differs from its index.
    for (int i = 0; i < NUMBER_BOLT_KINDS; i++) {
        const givenBolt &given = givenBolts[i];
        const bolt &row = boltCatalog[i];
        // The checks below are the same lines for every row and do not stop the loop when they
        // fail, so only this trace tells which row a failure belongs to.
        SCOPED_TRACE("bolt row " + std::to_string(i));
        // Compares the enum with the test's own table and does not touch the catalog. If a
        // constant moves, this fails even where the catalog row at that index still has the right
        // values.
        EXPECT_EQ(given.row, i) << "the named constant of " << given.name;
        EXPECT_STREQ(row.name, given.name);
        EXPECT_STREQ(row.castText, given.castText);
        EXPECT_STREQ(row.abilityText, given.abilityText);
        EXPECT_EQ(row.glyph, given.glyph);
        // Colours are compared by address. A row pointing at another colour object fails even if
        // that object has the same channel values.
        EXPECT_EQ(row.foreColor, given.foreColor);
        EXPECT_EQ(row.backColor, given.backColor);
        EXPECT_EQ(row.effect, given.effect);
        EXPECT_EQ(row.effectLevel, given.effectLevel);
        EXPECT_EQ(row.pathFeature, given.pathFeature);
        EXPECT_EQ(row.targetFeature, given.targetFeature);
        EXPECT_EQ(row.invalidTargetFlags, given.invalidTargetFlags);
        EXPECT_EQ(row.flags, given.flags);
    }
}

// Flight spawns these rows of the feature catalog; row 0 means none.
TEST(BoltsTest, FeatureReferencesAreInRange) {
    // Row 0 is included, since its two zeros are valid rows. The upper bound is exclusive because
    // NUMBER_DUNGEON_FEATURES is one past the last row, and this range is what makes a
    // targetFeature usable as an index in the next test.
    for (int i = 0; i < NUMBER_BOLT_KINDS; i++) {
        EXPECT_GE(boltCatalog[i].pathFeature, 0) << i;
        EXPECT_LT(boltCatalog[i].pathFeature, NUMBER_DUNGEON_FEATURES) << i;
        EXPECT_GE(boltCatalog[i].targetFeature, 0) << i;
        EXPECT_LT(boltCatalog[i].targetFeature, NUMBER_DUNGEON_FEATURES) << i;
    }
}

// The web and the vines do nothing to the creature they reach: what holds it is the entangling
// terrain that their target feature places.
TEST(BoltsTest, WebAndVinesEndInEntanglingTerrain) {
    // Apart from row 0, these are the rows of the given table whose effect is BOLT_EFFECT_NONE.
    for (int row : {BOLT_ROW_SPIDERWEB, BOLT_ROW_VINES}) {
        // The check takes two lookups: the bolt gives a feature row, and that feature gives a
        // tile. The web leads to feature 58 and the vines to feature 59.
        const dungeonFeature &feature = dungeonFeatureCatalog[boltCatalog[row].targetFeature];
        // Both range checks are fatal because tileId indexes tileCatalog right after them. Tile 0
        // is refused too, since a feature with it places nothing. A failure for the web ends the
        // test before the vines are looked at.
        ASSERT_GT(feature.tileId, 0) << boltCatalog[row].name;
        ASSERT_LT(feature.tileId, NUMBER_TILETYPES) << boltCatalog[row].name;
        // Tests the one bit, so the tile may carry other terrain flags as well.
        EXPECT_TRUE(tileCatalog[feature.tileId].terrainFlags & TERRAIN_ENTANGLES)
            << boltCatalog[row].name;
    }
}

// A bolt that does nothing to creatures must do its work through a feature; every bolt but row 0
// must be seen in flight, by its light or by a coloured glyph; and aiming treats a bolt as meant
// either for friends or for foes, never both.
TEST(BoltsTest, EveryBoltActsAndCanBeSeen) {
    // Starts at 1 because row 0 has neither a light nor a glyph and its texts are empty, so it
    // would fail several of the checks below.
    for (int i = 1; i < NUMBER_BOLT_KINDS; i++) {
        const bolt &row = boltCatalog[i];
        SCOPED_TRACE(row.name);
        EXPECT_GE(row.effect, BOLT_EFFECT_NONE);
        // The bound is the named effect, not a count, so an effect numbered above
        // BOLT_EFFECT_SHIELDING fails here until the bound is moved.
        EXPECT_LE(row.effect, BOLT_EFFECT_SHIELDING);
        if (row.effect == BOLT_EFFECT_NONE) {
            // Either feature is enough. Dragonfire also has a path feature but never gets here,
            // because its effect is damage.
            EXPECT_TRUE(row.pathFeature != 0 || row.targetFeature != 0);
        }
        // A glyph counts only together with its colour. Flame passes through its backColor, and
        // the arrow through glyph 204 drawn in gray.
        EXPECT_TRUE(row.backColor != nullptr || (row.glyph != 0 && row.foreColor != nullptr));
        // Having neither flag is allowed: tunneling, blinking and obstruction are aimed at no side
        // and pass.
        EXPECT_FALSE((row.flags & BOLT_BENEFITS_TARGET) && (row.flags & BOLT_AT_ENEMIES));
        EXPECT_GT(std::strlen(row.name), 0u);
        EXPECT_GT(std::strlen(row.castText), 0u);
        EXPECT_GT(std::strlen(row.abilityText), 0u);
    }
}

// Ability texts pass through pronoun resolution, which knows only these escapes.
TEST(BoltsTest, AbilityTextsUseOnlyPronounEscapes) {
    const char *escapes[] = {"$HESHE", "$HIMHER", "$HISHER", "$HIMSELFHERSELF"};
    for (int i = 0; i < NUMBER_BOLT_KINDS; i++) {
        // The condition moves c to the next '$' and ends the loop when strchr returns null. The
        // c++ then steps past that '$', or it would be found again for ever. In "can slow $HISHER
        // enemies" the first search stops at index 9 and the second, from index 10, finds nothing.
        for (const char *c = boltCatalog[i].abilityText; (c = std::strchr(c, '$')); c++) {
            bool known = false;
            for (const char *escape : escapes) {
                // Only as many characters as the escape has are compared, so the text after it
                // does not matter: "$HISHER enemies" matches on its first 7. No escape in the list
                // is the beginning of another, so their order is free.
                known = known || std::strncmp(c, escape, std::strlen(escape)) == 0;
            }
            EXPECT_TRUE(known) << boltCatalog[i].abilityText;
        }
        // Null means the character is absent, which is the passing result. A name may not hold
        // even one of the known escapes.
        EXPECT_EQ(std::strchr(boltCatalog[i].name, '$'), nullptr) << i;
        EXPECT_EQ(std::strchr(boltCatalog[i].castText, '%'), nullptr) << i;
    }
}

// A flying creature effect flashes in the light colour of the row that its wand or staff
// fires, whatever row is flying; those rows must carry the effect and a light.
TEST(BoltsTest, FlashRowsCarryTheirEffectAndALight) {
    // The slowing entry names row 2, not the weak row 21, although both carry BOLT_EFFECT_SLOW.
    const struct {
        int row;
        int effect;
    } cases[] = {
        {BOLT_ROW_SLOW, BOLT_EFFECT_SLOW},
        {BOLT_ROW_NEGATION, BOLT_EFFECT_NEGATION},
        {BOLT_ROW_DOMINATION, BOLT_EFFECT_DOMINATION},
        {BOLT_ROW_PLENTY, BOLT_EFFECT_PLENTY},
        {BOLT_ROW_INVISIBILITY, BOLT_EFFECT_INVISIBILITY},
        {BOLT_ROW_POISON, BOLT_EFFECT_POISON},
        {BOLT_ROW_ENTRANCEMENT, BOLT_EFFECT_ENTRANCEMENT},
        {BOLT_ROW_DISCORD, BOLT_EFFECT_DISCORD},
        {BOLT_ROW_HASTE, BOLT_EFFECT_HASTE},
        {BOLT_ROW_SHIELDING, BOLT_EFFECT_SHIELDING},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(boltCatalog[c.row].effect, c.effect) << c.row;
        EXPECT_NE(boltCatalog[c.row].backColor, nullptr) << c.row;
    }
}

// Staffs and wands fire the row in their kind's parameter. The good-or-bad mark of a staff or
// wand kind is read from its bolt (one that benefits its target is bad in the player's hands),
// so it must agree with the kind's polarity.
TEST(BoltsTest, StaffsAndWandsFireBoltsThatMatchTheirPolarity) {
    // The count travels with the table because the array becomes a bare pointer here and loses its
    // length.
    const struct {
        const char *label;
        const itemKind *table;
        int count;
    } tables[] = {
        {"staff", staffTable, NUMBER_STAFF_KINDS},
        {"wand", wandTable, NUMBER_WAND_KINDS},
    };
    for (const auto &t : tables) {
        for (int k = 0; k < t.count; k++) {
            const itemKind &kind = t.table[k];
            SCOPED_TRACE(std::string(t.label) + " of " + kind.name);
            // Fatal, because the parameter indexes boltCatalog two lines on. Row 0 is excluded as
            // well, since a staff or wand firing it would do nothing.
            ASSERT_GT(kind.parameter, BOLT_ROW_NONE);
            ASSERT_LT(kind.parameter, NUMBER_BOLT_KINDS);
            // Converting to bool turns the masked bit into plain true or false, whatever its
            // position in the word.
            const bool benefits = boltCatalog[kind.parameter].flags & BOLT_BENEFITS_TARGET;
            // The healing bolt benefits its target, so its staff must have -1, while the flame
            // bolt gives 1. A bolt with neither aiming flag, such as blinking, also counts as 1,
            // and 0 is not accepted for any kind.
            EXPECT_EQ(kind.magicPolarity, benefits ? -1 : 1);
        }
    }
    // Staffs fire rows 10 to 20 and then 22: row 21 is the creatures' weaker slowing spell.
    for (int k = 0; k < NUMBER_STAFF_KINDS; k++) {
        // For k = 0 this expects row 10 and for k = 10 row 20. At the protection staff the plain
        // sum would reach row 21, so the row is named instead. A staff kind added after protection
        // would be held to that same row.
        EXPECT_EQ(staffTable[k].parameter,
                  k < STAFF_PROTECTION ? BOLT_ROW_LIGHTNING + k : BOLT_ROW_SHIELDING);
    }
    for (int k = 0; k < NUMBER_WAND_KINDS; k++) {
        // Wand kinds must keep the order of the bolt rows: k = 0 expects row 1 and k = 6 row 7,
        // the spell of plenty.
        EXPECT_EQ(wandTable[k].parameter, BOLT_ROW_TELEPORTATION + k);
    }
}

} // namespace
