// The item kind tables, category and runic names and flavour lists against their given values,
// and the invariants that item generation, names and descriptions rely on.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "Varnok.h"

namespace {

// One given kind row; `row` is the kind's named constant, which must equal its position.
struct givenKind {
    int row;
    const char *name;
    int frequency;
    int goldValue;
    // A plain number whose meaning depends on the category, such as 1800 for a ration of food, 12
    // for a dagger and 10 for a staff of lightning. The tests compare it and don't interpret it.
    int parameter;
    // Written as low, high, clumps: the javelin's {3, 11, 3} is a low of 3, a high of 11 and 3
    // clumps. Categories without a range use three zeros.
    clumpedRange range;
    // 1 marks a good kind, -1 a bad one and 0 a kind that is neither.
    int polarity;
    bool identified;
};

// Pairs a live catalog table with the rows it must hold. The table is borrowed through a pointer,
// so a test sees the catalog as it stands when the test runs, while the given rows are a separate
// copy of the expected values.
struct kindTable {
    // Appears in failure messages and also selects tables by text in the test for unflavoured
    // kinds, so renaming a label here means renaming it there too.
    const char *label;
    const itemKind *table;
    // Taken from the catalog's own constant and not from the given rows, which lets the two sizes
    // be checked against each other.
    int count;
    std::vector<givenKind> given;
};

// clang-format off
const std::vector<kindTable> &givenKindTables() {
    // Built on the first call and shared by the tests that loop over the kind tables. Position
    // matters: given row i is compared with catalog row i, so a new kind needs its row here at the
    // same place as in the catalog, with its named constant in the first column. A category
    // missing from this list is skipped by all of those loops.
    static const std::vector<kindTable> tables = {
        {"food", foodTable, NUMBER_FOOD_KINDS, {
            {FOOD_RATION, "ration of food", 3, 25, 1800, {0, 0, 0}, 0, true},
            {FOOD_MANGO, "mango", 1, 15, 1550, {0, 0, 0}, 0, true},
        }},
        {"weapon", weaponTable, NUMBER_WEAPON_KINDS, {
            {WEAPON_DAGGER, "dagger", 10, 190, 12, {3, 4, 1}, 0, true},
            {WEAPON_SWORD, "sword", 10, 440, 14, {7, 9, 1}, 0, true},
            {WEAPON_BROADSWORD, "broadsword", 10, 990, 19, {14, 22, 1}, 0, true},
            {WEAPON_WHIP, "whip", 10, 440, 14, {3, 5, 1}, 0, true},
            {WEAPON_RAPIER, "rapier", 10, 440, 15, {3, 5, 1}, 0, true},
            {WEAPON_FLAIL, "flail", 10, 440, 17, {9, 15, 1}, 0, true},
            {WEAPON_MACE, "mace", 10, 660, 16, {16, 20, 1}, 0, true},
            {WEAPON_WAR_HAMMER, "war hammer", 10, 1100, 20, {25, 35, 1}, 0, true},
            {WEAPON_SPEAR, "spear", 10, 330, 13, {4, 5, 1}, 0, true},
            {WEAPON_WAR_PIKE, "war pike", 10, 880, 18, {11, 15, 1}, 0, true},
            {WEAPON_AXE, "axe", 10, 550, 15, {7, 9, 1}, 0, true},
            {WEAPON_WAR_AXE, "war axe", 10, 990, 19, {12, 17, 1}, 0, true},
            {WEAPON_DART, "dart", 0, 15, 10, {2, 4, 1}, 0, true},
            {WEAPON_INCENDIARY_DART, "incendiary dart", 10, 25, 12, {1, 2, 1}, 0, true},
            {WEAPON_JAVELIN, "javelin", 10, 40, 15, {3, 11, 3}, 0, true},
        }},
        {"armor", armorTable, NUMBER_ARMOR_KINDS, {
            {ARMOR_LEATHER, "leather armor", 10, 250, 10, {30, 30, 0}, 0, true},
            {ARMOR_SCALE_MAIL, "scale mail", 10, 350, 12, {40, 40, 0}, 0, true},
            {ARMOR_CHAIN_MAIL, "chain mail", 10, 500, 13, {50, 50, 0}, 0, true},
            {ARMOR_BANDED_MAIL, "banded mail", 10, 800, 15, {70, 70, 0}, 0, true},
            {ARMOR_SPLINT_MAIL, "splint mail", 10, 1000, 17, {90, 90, 0}, 0, true},
            {ARMOR_PLATE, "plate armor", 10, 1300, 19, {110, 110, 0}, 0, true},
        }},
        {"potion", potionTable, NUMBER_POTION_KINDS, {
            {POTION_LIFE, "life", 0, 500, 0, {0, 0, 0}, 1, false},
            {POTION_STRENGTH, "strength", 0, 400, 0, {0, 0, 0}, 1, false},
            {POTION_TELEPATHY, "telepathy", 20, 350, 0, {0, 0, 0}, 1, false},
            {POTION_LEVITATION, "levitation", 15, 250, 0, {0, 0, 0}, 1, false},
            {POTION_DETECT_MAGIC, "detect magic", 20, 500, 0, {0, 0, 0}, 1, false},
            {POTION_SPEED, "speed", 10, 500, 0, {0, 0, 0}, 1, false},
            {POTION_FIRE_IMMUNITY, "fire immunity", 15, 500, 0, {0, 0, 0}, 1, false},
            {POTION_INVISIBILITY, "invisibility", 15, 400, 0, {0, 0, 0}, 1, false},
            {POTION_CAUSTIC_GAS, "caustic gas", 15, 200, 0, {0, 0, 0}, -1, false},
            {POTION_PARALYSIS, "paralysis", 10, 250, 0, {0, 0, 0}, -1, false},
            {POTION_HALLUCINATION, "hallucination", 10, 500, 0, {0, 0, 0}, -1, false},
            {POTION_CONFUSION, "confusion", 15, 450, 0, {0, 0, 0}, -1, false},
            {POTION_INCINERATION, "incineration", 15, 500, 0, {0, 0, 0}, -1, false},
            {POTION_DARKNESS, "darkness", 7, 150, 0, {0, 0, 0}, -1, false},
            {POTION_DESCENT, "descent", 15, 500, 0, {0, 0, 0}, -1, false},
            {POTION_CREEPING_DEATH, "creeping death", 7, 450, 0, {0, 0, 0}, -1, false},
        }},
        {"scroll", scrollTable, NUMBER_SCROLL_KINDS, {
            {SCROLL_ENCHANTING, "enchanting", 0, 550, 0, {0, 0, 0}, 1, false},
            {SCROLL_IDENTIFY, "identify", 30, 300, 0, {0, 0, 0}, 1, false},
            {SCROLL_TELEPORTATION, "teleportation", 10, 500, 0, {0, 0, 0}, 1, false},
            {SCROLL_REMOVE_CURSE, "remove curse", 15, 150, 0, {0, 0, 0}, 1, false},
            {SCROLL_RECHARGING, "recharging", 12, 375, 0, {0, 0, 0}, 1, false},
            {SCROLL_PROTECT_ARMOR, "protect armor", 10, 400, 0, {0, 0, 0}, 1, false},
            {SCROLL_PROTECT_WEAPON, "protect weapon", 10, 400, 0, {0, 0, 0}, 1, false},
            {SCROLL_SANCTUARY, "sanctuary", 10, 500, 0, {0, 0, 0}, 1, false},
            {SCROLL_MAGIC_MAPPING, "magic mapping", 12, 500, 0, {0, 0, 0}, 1, false},
            {SCROLL_NEGATION, "negation", 8, 400, 0, {0, 0, 0}, 1, false},
            {SCROLL_SHATTERING, "shattering", 8, 500, 0, {0, 0, 0}, 1, false},
            {SCROLL_DISCORD, "discord", 8, 400, 0, {0, 0, 0}, 1, false},
            {SCROLL_AGGRAVATE_MONSTERS, "aggravate monsters", 15, 50, 0, {0, 0, 0}, -1, false},
            {SCROLL_SUMMON_MONSTERS, "summon monsters", 10, 50, 0, {0, 0, 0}, -1, false},
        }},
        {"staff", staffTable, NUMBER_STAFF_KINDS, {
            {STAFF_LIGHTNING, "lightning", 15, 1300, 10, {2, 4, 1}, 1, false},
            {STAFF_FIREBOLT, "firebolt", 15, 1300, 11, {2, 4, 1}, 1, false},
            {STAFF_POISON, "poison", 10, 1200, 12, {2, 4, 1}, 1, false},
            {STAFF_TUNNELING, "tunneling", 10, 1000, 13, {2, 4, 1}, 1, false},
            {STAFF_BLINKING, "blinking", 11, 1200, 14, {2, 4, 1}, 1, false},
            {STAFF_ENTRANCEMENT, "entrancement", 6, 1000, 15, {2, 4, 1}, 1, false},
            {STAFF_OBSTRUCTION, "obstruction", 10, 1000, 16, {2, 4, 1}, 1, false},
            {STAFF_DISCORD, "discord", 10, 1000, 17, {2, 4, 1}, 1, false},
            {STAFF_CONJURATION, "conjuration", 8, 1000, 18, {2, 4, 1}, 1, false},
            {STAFF_HEALING, "healing", 5, 1100, 19, {2, 4, 1}, -1, false},
            {STAFF_HASTE, "haste", 5, 900, 20, {2, 4, 1}, -1, false},
            {STAFF_PROTECTION, "protection", 5, 900, 22, {2, 4, 1}, -1, false},
        }},
        {"wand", wandTable, NUMBER_WAND_KINDS, {
            {WAND_TELEPORTATION, "teleportation", 3, 800, 1, {3, 5, 1}, 1, false},
            {WAND_SLOWNESS, "slowness", 3, 800, 2, {2, 5, 1}, 1, false},
            {WAND_POLYMORPHISM, "polymorphism", 3, 700, 3, {3, 5, 1}, 1, false},
            {WAND_NEGATION, "negation", 3, 550, 4, {4, 6, 1}, 1, false},
            {WAND_DOMINATION, "domination", 1, 1000, 5, {1, 2, 1}, 1, false},
            {WAND_BECKONING, "beckoning", 3, 500, 6, {2, 4, 1}, 1, false},
            {WAND_PLENTY, "plenty", 2, 700, 7, {1, 2, 1}, -1, false},
            {WAND_INVISIBILITY, "invisibility", 3, 100, 8, {3, 5, 1}, -1, false},
            {WAND_EMPOWERMENT, "empowerment", 1, 100, 9, {1, 1, 1}, -1, false},
        }},
        {"ring", ringTable, NUMBER_RING_KINDS, {
            {RING_CLAIRVOYANCE, "clairvoyance", 1, 900, 0, {1, 3, 1}, 1, false},
            {RING_STEALTH, "stealth", 1, 800, 0, {1, 3, 1}, 1, false},
            {RING_REGENERATION, "regeneration", 1, 750, 0, {1, 3, 1}, 1, false},
            {RING_TRANSFERENCE, "transference", 1, 750, 0, {1, 3, 1}, 1, false},
            {RING_LIGHT, "light", 1, 600, 0, {1, 3, 1}, 1, false},
            {RING_AWARENESS, "awareness", 1, 700, 0, {1, 3, 1}, 1, false},
            {RING_WISDOM, "wisdom", 1, 700, 0, {1, 3, 1}, 1, false},
            {RING_REAPING, "reaping", 1, 700, 0, {1, 3, 1}, 1, false},
        }},
        {"charm", charmTable, NUMBER_CHARM_KINDS, {
            {CHARM_HEALTH, "health", 5, 900, 0, {1, 2, 1}, 1, true},
            {CHARM_PROTECTION, "protection", 5, 800, 0, {1, 2, 1}, 1, true},
            {CHARM_HASTE, "haste", 5, 750, 0, {1, 2, 1}, 1, true},
            {CHARM_FIRE_IMMUNITY, "fire immunity", 3, 750, 0, {1, 2, 1}, 1, true},
            {CHARM_INVISIBILITY, "invisibility", 5, 700, 0, {1, 2, 1}, 1, true},
            {CHARM_TELEPATHY, "telepathy", 3, 700, 0, {1, 2, 1}, 1, true},
            {CHARM_LEVITATION, "levitation", 1, 700, 0, {1, 2, 1}, 1, true},
            {CHARM_SHATTERING, "shattering", 1, 700, 0, {1, 2, 1}, 1, true},
            {CHARM_GUARDIAN, "guardian", 5, 700, 0, {1, 2, 1}, 1, true},
            {CHARM_TELEPORTATION, "teleportation", 4, 700, 0, {1, 2, 1}, 1, true},
            {CHARM_RECHARGING, "recharging", 5, 700, 0, {1, 2, 1}, 1, true},
            {CHARM_NEGATION, "negation", 5, 700, 0, {1, 2, 1}, 1, true},
        }},
        {"key", keyTable, NUMBER_KEY_KINDS, {
            {KEY_DOOR, "door key", 1, 0, 0, {0, 0, 0}, 0, true},
            {KEY_CAGE, "cage key", 1, 0, 0, {0, 0, 0}, 0, true},
            {KEY_CRYSTAL_ORB, "crystal orb", 1, 0, 0, {0, 0, 0}, 0, true},
        }},
    };
    // The reference stays valid because the vector is static; callers can loop over it without
    // copying the rows.
    return tables;
}
// clang-format on

TEST(ItemsTest, KindRowsMatchTheirGivenValues) {
    for (const kindTable &table : givenKindTables()) {
        // This has to be an ASSERT, since the loop below reads given[i] up to the catalog's count.
        // If food grew to 3 kinds with 2 given rows, given[2] would lie past the end of the
        // vector. A mismatch ends the whole test, so the tables after it go unchecked until the
        // sizes agree.
        ASSERT_EQ((int)table.given.size(), table.count) << table.label;
        for (int i = 0; i < table.count; i++) {
            const givenKind &given = table.given[i];
            const itemKind &kind = table.table[i];
            // Adds the table and row to each failure reported in this pass of the loop, because
            // the field checks below print bare values.
            SCOPED_TRACE(std::string(table.label) + " row " + std::to_string(i));
            // Checks the constant apart from the row's content. If the constants for dagger and
            // sword were swapped but the table was not, the names would still match, yet the
            // dagger's constant would be 1 at position 0 and fail here.
            EXPECT_EQ(given.row, i) << "the named constant of " << given.name;
            EXPECT_STREQ(kind.name, given.name);
            EXPECT_EQ(kind.frequency, given.frequency);
            EXPECT_EQ(kind.goldValue, given.goldValue);
            EXPECT_EQ(kind.parameter, given.parameter);
            EXPECT_EQ(kind.range.low, given.range.low);
            EXPECT_EQ(kind.range.high, given.range.high);
            EXPECT_EQ(kind.range.clumps, given.range.clumps);
            EXPECT_EQ(kind.magicPolarity, given.polarity);
            EXPECT_EQ(kind.identified, given.identified);
            // These last three fields have no column in the given rows because one value is
            // expected of every kind: not called, polarity not revealed, and an empty called name.
            // EXPECT_STREQ tells a null pointer from an empty string, so a null calledName fails
            // as well.
            EXPECT_FALSE(kind.called);
            EXPECT_FALSE(kind.polarityRevealed);
            EXPECT_STREQ(kind.calledName, "");
        }
    }
}

// Identification by elimination counts the good and bad kinds of each category.
TEST(ItemsTest, EachCategoryHasItsCountOfGoodAndBadKinds) {
    struct polarityCase {
        const char *label;
        const itemKind *table;
        int count;
        int good;
        int bad;
    };
    // The counts are written by hand and not summed from the given rows, so changing a kind's
    // polarity means changing both places. Good and bad together need not reach the table's size:
    // food, weapons and armor have polarity 0 throughout and expect 0 and 0, while wands split
    // into 6 and 3 for their 9 kinds.
    const polarityCase cases[] = {
        {"food", foodTable, NUMBER_FOOD_KINDS, 0, 0},
        {"weapon", weaponTable, NUMBER_WEAPON_KINDS, 0, 0},
        {"armor", armorTable, NUMBER_ARMOR_KINDS, 0, 0},
        {"potion", potionTable, NUMBER_POTION_KINDS, 8, 8},
        {"scroll", scrollTable, NUMBER_SCROLL_KINDS, 12, 2},
        {"staff", staffTable, NUMBER_STAFF_KINDS, 9, 3},
        {"wand", wandTable, NUMBER_WAND_KINDS, 6, 3},
        {"ring", ringTable, NUMBER_RING_KINDS, 8, 0},
        {"charm", charmTable, NUMBER_CHARM_KINDS, 12, 0},
    };
    for (const polarityCase &c : cases) {
        int good = 0;
        int bad = 0;
        for (int i = 0; i < c.count; i++) {
            // Each comparison adds 1 when true and 0 when false, so a kind with polarity 0 adds to
            // neither sum.
            good += c.table[i].magicPolarity == 1;
            bad += c.table[i].magicPolarity == -1;
        }
        EXPECT_EQ(good, c.good) << c.label;
        EXPECT_EQ(bad, c.bad) << c.label;
    }
}

// The good kinds come first in the potion and scroll tables: the discoveries screen and the
// drink and read warnings mark potion kinds 8 to 15 and scroll kinds 12 and 13 as bad.
TEST(ItemsTest, BadPotionsAndScrollsAreTheLastRows) {
    for (int i = 0; i < NUMBER_POTION_KINDS; i++) {
        // The first bad kind serves as the boundary: caustic gas is row 8, so rows 0 to 7 must be
        // 1 and rows 8 to 15 must be -1. A new good potion therefore belongs before it, and a
        // polarity of 0 fails on either side.
        EXPECT_EQ(potionTable[i].magicPolarity, i >= POTION_CAUSTIC_GAS ? -1 : 1) << i;
    }
    for (int i = 0; i < NUMBER_SCROLL_KINDS; i++) {
        // The same rule with aggravate monsters as the boundary at row 12, which leaves 12 good
        // scrolls before it and 2 bad ones from there on.
        EXPECT_EQ(scrollTable[i].magicPolarity, i >= SCROLL_AGGRAVATE_MONSTERS ? -1 : 1) << i;
    }
}

// Level population writes these weights while it works and sets them back to 0; the dart is
// only ever made on request.
TEST(ItemsTest, KindsOutsideRandomGenerationHaveNoWeight) {
    // Reads the live tables, so a weight left above 0 by code that ran earlier in the same process
    // fails here too.
    EXPECT_EQ(potionTable[POTION_LIFE].frequency, 0);
    EXPECT_EQ(potionTable[POTION_STRENGTH].frequency, 0);
    EXPECT_EQ(scrollTable[SCROLL_ENCHANTING].frequency, 0);
    // This applies to the plain dart; the incendiary dart beside it has a weight of 10 like the
    // other weapons.
    EXPECT_EQ(weaponTable[WEAPON_DART].frequency, 0);
}

// Random kind choice draws from 1 to the total weight, so every table that generation draws
// from must have a positive total and no negative weights.
TEST(ItemsTest, EveryGeneratedTableHasAPositiveTotalWeight) {
    for (const kindTable &table : givenKindTables()) {
        int total = 0;
        for (int i = 0; i < table.count; i++) {
            // Checked row by row because a sum can hide a negative weight: -5 and 10 still total
            // 5. Zero is allowed, as for the dart.
            EXPECT_GE(table.table[i].frequency, 0) << table.label << " row " << i;
            total += table.table[i].frequency;
        }
        // Food totals 3 + 1 = 4, which gives a draw from 1 to 4. A total of 0 would leave the draw
        // with an empty range.
        EXPECT_GT(total, 0) << table.label;
    }
}

// EXPECT_EQ on character pointers compares addresses and not text, so each kind has to refer to
// the very row of the list. A separate copy of the same word would fail.
TEST(ItemsTest, FlavouredKindsPointAtTheirRowOfThisGamesLists) {
    for (int k = 0; k < NUMBER_POTION_KINDS; k++) {
        // Potions start one row down: kind 0 uses row 1 and kind 15 uses row 16, so row 0 belongs
        // to no potion. The colour list therefore needs at least one row more than there are
        // potion kinds.
        EXPECT_EQ(potionTable[k].flavor, itemColors[k + 1]) << "potion " << k;
    }
    for (int k = 0; k < NUMBER_STAFF_KINDS; k++) {
        // Staffs skip row 2. Kinds 0 and 1 use rows 0 and 1, kind 2 uses row 3, and the last kind,
        // 11, uses row 12.
        EXPECT_EQ(staffTable[k].flavor, itemWoods[k < 2 ? k : k + 1]) << "staff " << k;
    }
    for (int k = 0; k < NUMBER_WAND_KINDS; k++) {
        // Wands, like the rings and scrolls below, use the row with their own number, so each of
        // these lists needs at least as many rows as its table has kinds.
        EXPECT_EQ(wandTable[k].flavor, itemMetals[k]) << "wand " << k;
    }
    for (int k = 0; k < NUMBER_RING_KINDS; k++) {
        EXPECT_EQ(ringTable[k].flavor, itemGems[k]) << "ring " << k;
    }
    for (int k = 0; k < NUMBER_SCROLL_KINDS; k++) {
        EXPECT_EQ(scrollTable[k].flavor, itemTitles[k]) << "scroll " << k;
    }
}

TEST(ItemsTest, UnflavouredKindsHaveAnEmptyFlavour) {
    // Matched against the labels in givenKindTables(). A spelling that differs from the label
    // there would make the loop pass over that table without any failure.
    const std::set<std::string> unflavoured = {"food", "weapon", "armor", "charm", "key"};
    for (const kindTable &table : givenKindTables()) {
        // Skips potions, scrolls, staffs, wands and rings, whose flavours are covered by the test
        // above.
        if (!unflavoured.count(table.label)) {
            continue;
        }
        for (int i = 0; i < table.count; i++) {
            // The flavour must be a real empty string and not a null pointer, so that it can be
            // read as text without a null check. A null ends the test here, before the text is
            // compared.
            ASSERT_NE(table.table[i].flavor, nullptr) << table.label << " row " << i;
            EXPECT_STREQ(table.table[i].flavor, "") << table.label << " row " << i;
        }
    }
}

// A description is one paragraph that the details text appends directly: it must not hold a
// line break or a format conversion, and it ends without trailing space.
TEST(ItemsTest, EveryKindHasADescriptionOfOneFinishedParagraph) {
    for (const kindTable &table : givenKindTables()) {
        for (int i = 0; i < table.count; i++) {
            const char *text = table.table[i].description;
            SCOPED_TRACE(std::string(table.label) + " " + table.table[i].name);
            const size_t length = std::strlen(text);
            // An ASSERT because the checks below read text[length - 1]. With a length of 0 the
            // unsigned subtraction would wrap to a huge index.
            ASSERT_GT(length, 0u);
            // The cast is needed because isupper is undefined for negative values, which a plain
            // char can hold for bytes outside ASCII.
            EXPECT_TRUE(std::isupper((unsigned char)text[0]));
            // Requiring one of these three marks as the last character also rules out trailing
            // space. strchr would match the terminating zero as well, but the length check above
            // guarantees a real character here.
            EXPECT_NE(std::strchr(".!?", text[length - 1]), nullptr);
            // strpbrk returns null when none of the listed characters occurs, so one call rejects
            // line breaks, tabs, percent signs and dollar signs.
            EXPECT_EQ(std::strpbrk(text, "\n\r\t%$"), nullptr);
            // Rejects two spaces in a row anywhere in the text, an easy slip when a long string is
            // split over several source lines.
            EXPECT_EQ(std::strstr(text, "  "), nullptr);
        }
    }
}

// Names are built into sentences ("a potion of descent"), so they are lower case and unique
// within their category.
TEST(ItemsTest, KindNamesAreLowerCaseAndUniqueInTheirTable) {
    for (const kindTable &table : givenKindTables()) {
        // A new set for each table, since a name may recur in other categories: "teleportation" is
        // a scroll, a wand and a charm.
        std::set<std::string> seen;
        for (int i = 0; i < table.count; i++) {
            const char *name = table.table[i].name;
            // Looks at the first letter; the rest of the spelling is held by the given rows.
            EXPECT_TRUE(std::islower((unsigned char)name[0])) << table.label << " " << name;
            // insert() returns a pair whose second part is false when the name was already
            // present, so the later of two equal names is the one reported.
            EXPECT_TRUE(seen.insert(name).second) << table.label << " " << name;
        }
    }
}

TEST(ItemsTest, CategoryNamesFollowTheCategoryBits) {
    // Listed in bit order, because the position in this array is the expected bit number and also
    // the index into itemCategoryNames. It must have an entry for each of the
    // NUMBER_ITEM_CATEGORIES positions the loop visits.
    const struct {
        uint16_t category;
        const char *name;
    } cases[] = {
        {FOOD, "food"},     {WEAPON, "weapon"}, {ARMOR, "armor"},   {POTION, "potion"},
        {SCROLL, "scroll"}, {STAFF, "staff"},   {WAND, "wand"},     {RING, "ring"},
        {CHARM, "charm"},   {GOLD, "gold"},     {AMULET, "amulet"}, {GEM, "gem"},
        {KEY, "key"},
    };
    uint16_t every = 0;
    for (int bit = 0; bit < NUMBER_ITEM_CATEGORIES; bit++) {
        // One bit per category, counted from food: food is 1, potion at position 3 is 8 and key at
        // position 12 is 4096.
        EXPECT_EQ(cases[bit].category, 1 << bit);
        EXPECT_STREQ(itemCategoryNames[bit], cases[bit].name);
        // Collects the bits seen so that the masks below are compared with the categories
        // themselves. With all 13 entries the result is 8191.
        every |= cases[bit].category;
    }
    EXPECT_EQ(ALL_ITEMS, every);
    // Gold is bit 9, or 512, so 8191 becomes 7679. The complement is computed as an int with its
    // high bits set, and the AND with every clears them again.
    EXPECT_EQ(ALL_ITEMS_BUT_GOLD, every & ~GOLD);
    // Food, potion, scroll and gem are 1 + 8 + 16 + 2048 = 2073. Weapons are left out of this
    // mask, darts and javelins included.
    EXPECT_EQ(ITEMS_STACKING_BY_KIND, FOOD | POTION | SCROLL | GEM);
}

TEST(ItemsTest, RunicNamesMatchTheirNumbers) {
    // The position is the runic's number, and the loops below read these arrays up to the
    // catalog's counts, so a new runic needs its name here at the same place. Weapons and armor
    // are numbered separately: "multiplicity" is 3 for weapons and 0 for armor.
    const char *weapon[] = {"speed",     "quietus", "paralysis", "multiplicity", "slowing",
                            "confusion", "force",   "slaying",   "mercy",        "plenty"};
    const char *armor[] = {"multiplicity", "mutuality",     "absorption",  "reprisal",
                           "immunity",     "reflection",    "respiration", "dampening",
                           "burden",       "vulnerability", "immolation"};
    for (int i = 0; i < NUMBER_WEAPON_RUNICS; i++) {
        EXPECT_STREQ(weaponRunicNames[i], weapon[i]) << i;
    }
    for (int i = 0; i < NUMBER_ARMOR_RUNICS; i++) {
        EXPECT_STREQ(armorRunicNames[i], armor[i]) << i;
    }
    // The loops above fix the order of the names but say nothing about the constants. These lines
    // tie four of them to their rows: slaying is 7 and mercy 8 among weapons, immunity 4 and
    // burden 8 among armor.
    EXPECT_STREQ(weaponRunicNames[WEAPON_RUNIC_SLAYING], "slaying");
    EXPECT_STREQ(weaponRunicNames[WEAPON_RUNIC_MERCY], "mercy");
    EXPECT_STREQ(armorRunicNames[ARMOR_RUNIC_IMMUNITY], "immunity");
    EXPECT_STREQ(armorRunicNames[ARMOR_RUNIC_BURDEN], "burden");
}

// The counterpart of kindTable for word lists: a borrowed catalog list, its size constant and the
// words it must hold.
struct flavourList {
    const char *label;
    // Points to rows of exactly FLAVOR_NAME_SIZE characters, not to an array of string pointers.
    // The row size is part of the type, so rows[i] lands on the start of word i.
    const char (*rows)[FLAVOR_NAME_SIZE];
    int count;
    std::vector<const char *> given;
};

const std::vector<flavourList> &givenFlavourLists() {
    // Uses the reference lists, whose order is fixed, and not the lists that kinds point into,
    // whose order can differ from game to game. The syllables are the building blocks of scroll
    // titles and not finished flavours.
    static const std::vector<flavourList> lists = {
        {"colours",
         itemColorsRef,
         NUMBER_ITEM_COLORS,
         {"crimson", "scarlet", "orange",   "yellow",   "green",     "blue",       "indigo",
          "violet",  "puce",    "mauve",    "burgundy", "turquoise", "aquamarine", "gray",
          "pink",    "white",   "lavender", "tan",      "brown",     "cyan",       "black"}},
        {"woods",
         itemWoodsRef,
         NUMBER_ITEM_WOODS,
         {"teak",   "oak",    "redwood",  "rowan",    "willow",     "mahogany", "pinewood",
          "maple",  "bamboo", "ironwood", "pearwood", "birch",      "cherry",   "eucalyptus",
          "walnut", "cedar",  "rosewood", "yew",      "sandalwood", "hickory",  "hemlock"}},
        {"metals",
         itemMetalsRef,
         NUMBER_ITEM_METALS,
         {"bronze", "steel", "brass", "pewter", "nickel", "copper", "aluminum", "tungsten",
          "titanium", "cobalt", "chromium", "silver"}},
        {"gems",
         itemGemsRef,
         NUMBER_ITEM_GEMS,
         {"diamond", "opal", "garnet", "ruby", "amethyst", "topaz", "onyx", "tourmaline",
          "sapphire", "obsidian", "malachite", "aquamarine", "emerald", "jade", "alexandrite",
          "agate", "bloodstone", "jasper"}},
        {"syllables",
         titlePhonemes,
         NUMBER_TITLE_PHONEMES,
         {"glorp", "snarg", "gana",  "flin",  "herba", "pora", "nuglo",
          "greep", "nur",   "lofa",  "poder", "nidge", "pus",  "wooz",
          "flem",  "bloto", "porta", "ermah", "gerd",  "nurt", "flurx"}},
    };
    return lists;
}

TEST(ItemsTest, FlavourReferenceListsMatchTheirGivenRows) {
    for (const flavourList &list : givenFlavourLists()) {
        // Stops before the loop can read past the end of the given words when a list has grown and
        // its expected rows have not.
        ASSERT_EQ((int)list.given.size(), list.count) << list.label;
        for (int i = 0; i < list.count; i++) {
            EXPECT_STREQ(list.rows[i], list.given[i]) << list.label << " row " << i;
        }
    }
}

// Shuffled lists hand each kind a different row, so two kinds can only look alike if a list
// holds the same word twice.
TEST(ItemsTest, FlavourListsHoldNoWordTwice) {
    for (const flavourList &list : givenFlavourLists()) {
        // Uniqueness is asked for within one list: "aquamarine" is both a colour and a gem, which
        // is allowed because potions and rings draw on different lists.
        std::set<std::string> seen;
        for (int i = 0; i < list.count; i++) {
            // Each row becomes a std::string, so the set compares text. A set of the row pointers
            // would find every row different.
            EXPECT_TRUE(seen.insert(list.rows[i]).second) << list.label << " " << list.rows[i];
        }
    }
}

// A scroll title is three or four syllables with a space before some of them: the longest
// possible title must fit a flavour row.
TEST(ItemsTest, TheLongestScrollTitleFitsItsRow) {
    size_t longest = 0;
    for (int i = 0; i < NUMBER_TITLE_PHONEMES; i++) {
        // Measures the real syllables, so a longer one added later raises the bound by itself. The
        // longest at present have five letters, such as "glorp".
        longest = std::max(longest, std::strlen(titlePhonemes[i]));
    }
    // Four syllables and the three gaps between them: 4 * 5 + 3 = 23 characters. The comparison is
    // strict to leave room for the terminating zero, so the row must hold at least 24. A single
    // six-letter syllable would raise the bound to 27.
    EXPECT_LT(4 * longest + 3, (size_t)FLAVOR_NAME_SIZE);
    // One title for each scroll kind, as the flavour test above pairs title k with scroll k.
    EXPECT_EQ(NUMBER_ITEM_TITLES, NUMBER_SCROLL_KINDS);
}

} // namespace
