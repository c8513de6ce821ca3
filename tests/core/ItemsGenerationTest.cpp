// Item generation: the draws of every category in their order and number, checked against the
// stream replayed draw by draw, and the category, kind and lottery draws.
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "Items.h"
#include "Math.h"
#include "support/InterfaceFixture.h"
#include "support/ItemFixture.h"

namespace {

// Checks that item generation uses the random stream in a fixed order. The main test makes an item
// from a seed, then sets the same seed again and lets a scripted function make the stated draws
// itself. The fields, the number of draws and the next number of the stream must all agree, so an
// extra, missing or moved draw shows up. The smaller tests cover the category, kind and lottery
// draws and the fixed properties of items in the same way. All of them share the one global
// generator and its draw counter, so a test sets the seed just before the part it compares.
class ItemsGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInterface();
        // Depth matters for the amount of gold, 100 to 175 here, and for the monster classes a
        // runic can be aimed at.
        tavrin.currentDepth = 5;
    }
    itemFixture items;
};

// What a generated item should hold, as the stream replayed draw by draw gives it.
struct expectedItem {
    int16_t kind = 0;
    int16_t enchantment = 0;
    int16_t auxValue = 0;
    int16_t charges = 0;
    int16_t armorValue = 0;
    // The defaults are those of a single plain item, so a script sets only what its category
    // changes.
    int16_t quantity = 1;
    uint16_t stackId = 0;
    uint32_t flags = 0; // only ITEM_CURSED and ITEM_RUNIC are compared
    int32_t runicClass = 0;
};

// Branches a script took, so that a test can tell that its seeds reached every one.
using branchTally = std::map<std::string, int>;

// The class that a slaying or immunity runic draws: one lottery over the class frequencies.
int32_t scriptedVorpalEnemy() {
    int16_t weights[NUMBER_MONSTER_CLASSES];
    int32_t sum = 0;
    for (int i = 0; i < NUMBER_MONSTER_CLASSES; i++) {
        const monsterClass &c = monsterClassCatalog[i];
        // A maxDepth of 0 means no limit, and a class still counts at its last depth: with a
        // maxDepth of 5 it is in at depth 5 and out at 6.
        weights[i] = (c.maxDepth > 0 && c.maxDepth < tavrin.currentDepth) ? 0 : c.frequency;
        sum += weights[i];
    }
    // One draw in 0 to sum - 1, whatever the number of classes.
    int32_t r = rand_range(0, sum - 1);
    for (int i = 0; i < NUMBER_MONSTER_CLASSES; i++) {
        // The strict comparison skips weights of 0. With weights 0 and 3 the rolls 0 to 2 all land
        // on the second.
        if (weights[i] > r) {
            return i;
        }
        r -= weights[i];
    }
    return 0;
}

// Each script makes the draws that its category's rules state, in their order, after the
// category draw and any kind draw.
expectedItem scriptedWeapon(int16_t kind, branchTally &tally) {
    expectedItem e{.kind = kind, .charges = 20};
    const clumpedRange damage = weaponTable[kind].range;
    // The order of these calls is the thing being tested. Merging or moving two of them would
    // shift every draw that follows, even where the chances stay the same.
    if (rand_percent(40)) {
        e.enchantment += (int16_t)rand_range(1, 3);
        if (rand_percent(50)) {
            e.enchantment = (int16_t)-e.enchantment;
            e.flags |= ITEM_CURSED;
            tally["cursed"]++;
            if (rand_percent(33)) {
                // Runics 8 and 9 are the bad ones, and 0 to 7 the good ones drawn further down.
                e.auxValue = (int16_t)rand_range(8, 9);
                e.flags |= ITEM_RUNIC;
                tally["bad runic"]++;
            }
        } else {
            // The threshold is drawn for every weapon that gets this far, before the kind is
            // looked at, so the draw count does not depend on the outcome.
            int32_t t = rand_range(3, 10);
            if (kind == WEAPON_MACE || kind == WEAPON_WAR_HAMMER) {
                // Mace and war hammer compare against 6 to 20, while rapier and whip compare
                // against 1 to 5, as halving drops the remainder.
                t *= 2;
            }
            if (kind == WEAPON_RAPIER) {
                t /= 2;
            }
            if (kind == WEAPON_WHIP) {
                t /= 2;
            }
            // The weaker the weapon, the likelier a good runic. A dagger's least damage of 3 is
            // below 7 of the 8 thresholds, while a sword's 7 is below 8, 9 and 10 alone.
            if (damage.low < t) {
                e.auxValue = (int16_t)rand_range(0, 7);
                e.flags |= ITEM_RUNIC;
                tally["good runic"]++;
                // Slaying needs a monster class, which costs one more draw right here.
                if (e.auxValue == 7) {
                    e.runicClass = scriptedVorpalEnemy();
                    tally["slaying"]++;
                }
            } else {
                // Further points are a consolation for weapons without a runic. Each success adds
                // 1 and rolls again, and the failing roll also uses up a draw.
                while (rand_percent(10)) {
                    e.enchantment++;
                    tally["extra enchantment"]++;
                }
            }
        }
    }
    // The kinds from the dart on are thrown in stacks. The rolls above have been made by then, so
    // they count in the stream although their enchantment and flags are thrown away below.
    if (kind >= WEAPON_DART) {
        e.quantity =
            (int16_t)(kind == WEAPON_INCENDIARY_DART ? rand_range(3, 6) : rand_range(5, 18));
        // The stack number comes from the same stream, after the quantity.
        e.stackId = (uint16_t)rand_range(1, 60000);
        if (e.flags) {
            tally["thrown weapon lost a curse or runic"]++;
        }
        // The runic number in auxValue is not cleared, and expectMatches compares it, so it must
        // be kept here too.
        e.flags = 0;
        e.enchantment = 0;
    }
    return e;
}

expectedItem scriptedArmor(int16_t kind, branchTally &tally) {
    expectedItem e{.kind = kind, .charges = 1000};
    e.armorValue = randClump(armorTable[kind].range); // before the 40% roll
    if (rand_percent(40)) {
        e.enchantment += (int16_t)rand_range(1, 3);
        if (rand_percent(50)) {
            e.enchantment = (int16_t)-e.enchantment;
            e.flags |= ITEM_CURSED;
            tally["cursed"]++;
            if (rand_percent(33)) {
                // Armor has three bad runics, 8 to 10, where weapons have two.
                e.auxValue = (int16_t)rand_range(8, 10);
                e.flags |= ITEM_RUNIC;
                tally["bad runic"]++;
            }
        } else if (rand_range(0, 95) > e.armorValue) {
            // The roll of 0 to 95 has to exceed the armor value. At a value of 30 that is 65
            // chances in 96.
            e.auxValue = (int16_t)rand_range(0, 7);
            e.flags |= ITEM_RUNIC;
            tally["good runic"]++;
            // Immunity draws its monster class as slaying does for weapons, right after the runic.
            if (e.auxValue == 4) {
                e.runicClass = scriptedVorpalEnemy();
                tally["immunity"]++;
            }
        } else {
            while (rand_percent(10)) {
                e.enchantment++;
                tally["extra enchantment"]++;
            }
        }
    }
    return e;
}

// Half of all staffs stay at 2 charges. Of the rest, 85 percent have 3, and the others have at
// least 4 because the loop adds one before its first roll.
expectedItem scriptedStaff(int16_t kind, branchTally &tally) {
    expectedItem e{.kind = kind, .charges = 2};
    if (rand_percent(50)) {
        e.charges++;
        if (rand_percent(15)) {
            tally["more than 3 charges"]++;
            do {
                e.charges++;
            } while (rand_percent(10));
        }
    }
    // A staff's level equals its charges when it is made, so one with 3 charges is level 3.
    e.enchantment = e.charges;
    // Settled by the kind alone, without a draw.
    e.auxValue = (kind == STAFF_BLINKING || kind == STAFF_OBSTRUCTION) ? 1000 : 500;
    return e;
}

expectedItem scriptedWand(int16_t kind, branchTally &) {
    return {.kind = kind, .charges = randClump(wandTable[kind].range)};
}

expectedItem scriptedRing(int16_t kind, branchTally &tally) {
    expectedItem e{.kind = kind, .charges = 1500};
    e.enchantment = randClump(ringTable[kind].range);
    // The sign is settled after the size. A cursed ring skips the extra points, so the two
    // branches use different numbers of draws.
    if (rand_percent(16)) {
        e.enchantment = (int16_t)-e.enchantment;
        e.flags |= ITEM_CURSED;
        tally["cursed"]++;
    } else {
        while (rand_percent(10)) {
            e.enchantment++;
            tally["extra enchantment"]++;
        }
    }
    return e;
}

expectedItem scriptedCharm(int16_t kind, branchTally &tally) {
    expectedItem e{.kind = kind};
    e.enchantment = randClump(charmTable[kind].range);
    // The same chain of extra points as for rings, at 7 percent, and a charm has no cursed branch.
    while (rand_percent(7)) {
        e.enchantment++;
        tally["extra enchantment"]++;
    }
    return e;
}

// Gold keeps the kind it was asked for.
expectedItem scriptedGold(int16_t kind, branchTally &) {
    // One draw whose bounds grow with depth: 100 to 175 at depth 5.
    return {.kind = kind,
            .quantity =
                (int16_t)rand_range(50 + 10 * tavrin.currentDepth, 100 + 15 * tavrin.currentDepth)};
}

// For kinds asked for by name that have no rolls of their own. What remains is the category draw,
// which the caller makes.
expectedItem drawsNothing(int16_t kind, branchTally &) {
    return {.kind = kind};
}

// One category under test: what to ask for, the script that replays it and the rare branches that
// must come up.
struct categoryCase {
    const char *label;
    uint16_t category;
    int16_t kind;
    int16_t categoryWeight; // the category draw is rand_range(1, weight); 0 draws nothing
    std::function<expectedItem(int16_t, branchTally &)> script;
    std::vector<std::string> branches; // each must be reached by some seed
};

void expectMatches(const item *made, const expectedItem &e, const std::string &where) {
    EXPECT_EQ(made->kind, e.kind) << where;
    EXPECT_EQ(made->enchantment, e.enchantment) << where;
    EXPECT_EQ(made->auxValue, e.auxValue) << where;
    EXPECT_EQ(made->charges, e.charges) << where;
    EXPECT_EQ(made->armorValue, e.armorValue) << where;
    EXPECT_EQ(made->quantity, e.quantity) << where;
    EXPECT_EQ(made->stackId, e.stackId) << where;
    // Other flags, such as attack flags, are not part of the script and would spoil a full
    // comparison.
    EXPECT_EQ(made->flags & (ITEM_CURSED | ITEM_RUNIC), e.flags) << where;
    EXPECT_EQ(made->runicClass, e.runicClass) << where;
}

TEST_F(ItemsGenerationTest, EveryCategoryDrawsInItsStatedOrder) {
    // clang-format off
    const std::vector<categoryCase> cases = {
        // A broadsword's least damage, 14, is above every threshold: it never gets a good runic.
        {"broadsword", WEAPON, WEAPON_BROADSWORD, 10, scriptedWeapon,
         {"cursed", "bad runic", "extra enchantment"}},
        {"dagger", WEAPON, WEAPON_DAGGER, 10, scriptedWeapon,
         {"cursed", "bad runic", "good runic", "slaying"}},
        {"mace", WEAPON, WEAPON_MACE, 10, scriptedWeapon, {"good runic", "extra enchantment"}},
        {"rapier", WEAPON, WEAPON_RAPIER, 10, scriptedWeapon, {"good runic", "extra enchantment"}},
        {"whip", WEAPON, WEAPON_WHIP, 10, scriptedWeapon, {"good runic", "extra enchantment"}},
        {"dart", WEAPON, WEAPON_DART, 10, scriptedWeapon, {"thrown weapon lost a curse or runic"}},
        {"incendiary dart", WEAPON, WEAPON_INCENDIARY_DART, 10, scriptedWeapon,
         {"thrown weapon lost a curse or runic"}},
        {"javelin", WEAPON, WEAPON_JAVELIN, 10, scriptedWeapon,
         {"thrown weapon lost a curse or runic"}},
        {"leather armor", ARMOR, ARMOR_LEATHER, 8, scriptedArmor,
         {"cursed", "bad runic", "good runic", "immunity", "extra enchantment"}},
        // Plate armor's value, 110, is above every roll: it never gets a good runic.
        {"plate armor", ARMOR, ARMOR_PLATE, 8, scriptedArmor, {"cursed", "extra enchantment"}},
        {"staff of lightning", STAFF, STAFF_LIGHTNING, 3, scriptedStaff, {"more than 3 charges"}},
        {"staff of blinking", STAFF, STAFF_BLINKING, 3, scriptedStaff, {}},
        {"staff of obstruction", STAFF, STAFF_OBSTRUCTION, 3, scriptedStaff, {}},
        {"wand of plenty", WAND, WAND_PLENTY, 3, scriptedWand, {}},
        {"wand of domination", WAND, WAND_DOMINATION, 3, scriptedWand, {}},
        {"ring of clairvoyance", RING, RING_CLAIRVOYANCE, 3, scriptedRing,
         {"cursed", "extra enchantment"}},
        {"health charm", CHARM, CHARM_HEALTH, 2, scriptedCharm, {"extra enchantment"}},
        {"recharging charm", CHARM, CHARM_RECHARGING, 2, scriptedCharm, {"extra enchantment"}},
        {"gold", GOLD, -1, 50, scriptedGold, {}},
        {"potion", POTION, POTION_TELEPATHY, 52, drawsNothing, {}},
        {"scroll", SCROLL, SCROLL_IDENTIFY, 42, drawsNothing, {}},
        {"mango", FOOD, FOOD_MANGO, 2, drawsNothing, {}},
        {"amulet", AMULET, -1, 0, drawsNothing, {}},
        {"lumenstone", GEM, -1, 0, drawsNothing, {}},
        {"cage key", KEY, KEY_CAGE, 0, drawsNothing, {}},
    };
    // clang-format on
    for (const categoryCase &c : cases) {
        // Counted afresh for each row, so a branch reached by one kind cannot stand in for
        // another.
        branchTally tally;
        for (uint64_t seed = 1; seed <= 400; seed++) {
            const std::string where = std::string(c.label) + ", seed " + std::to_string(seed);
            seedRandomGenerator(seed);
            randomNumbersGenerated = 0;
            item *made = generateItem(c.category, c.kind);
            // Saved before the probe on the next line, which adds to the counter.
            const uint32_t drawsMade = randomNumbersGenerated;
            // The probe reads where the stream stands after the item.
            const int32_t nextAfterItem = rand_range(0, 1000000);

            seedRandomGenerator(seed);
            randomNumbersGenerated = 0;
            if (c.categoryWeight > 0) {
                // generateItem rolls for the category even when a single one is asked for, so the
                // replay has to use up that draw although its value is ignored.
                rand_range(1, c.categoryWeight);
            }
            // The amulet and lumenstones are kind 0; everything else keeps the kind asked for.
            const bool kindZero = c.category == AMULET || c.category == GEM;
            const expectedItem e = c.script(kindZero ? 0 : c.kind, tally);
            // Must be compared before the probe in the next check, which draws once more in the
            // replay.
            EXPECT_EQ(drawsMade, randomNumbersGenerated) << where;
            EXPECT_EQ(nextAfterItem, rand_range(0, 1000000))
                << where << ": the stream goes on as after the stated draws";
            expectMatches(made, e, where);
            EXPECT_EQ(made->category, c.category) << where;
            deleteItem(made);
        }
        for (const std::string &branch : c.branches) {
            // A branch that never ran gets a count of 0 here. Without this check the test could
            // pass on seeds that never touched the rare rules.
            EXPECT_GT(tally[branch], 0) << c.label << " never reached " << branch;
        }
    }
}

TEST_F(ItemsGenerationTest, ARandomKindIsDrawnBeforeTheCategoryRules) {
    for (uint64_t seed = 1; seed <= 100; seed++) {
        seedRandomGenerator(seed);
        // A kind of -1 asks for a random one, which adds a draw between the category and the
        // category's own rolls.
        item *made = generateItem(STAFF, -1);

        seedRandomGenerator(seed);
        rand_range(1, 3); // the category
        int32_t total = 0;
        for (const itemKind &row : staffTable) {
            total += row.frequency;
        }
        int32_t r = rand_range(1, total);
        int16_t kind = 0;
        // The roll starts at 1, so a row is taken when its frequency reaches what is left. With
        // rows of 15 and 10 and a roll of 20, the first is passed and the remaining 5 falls into
        // the second.
        while (staffTable[kind].frequency < r) {
            r -= staffTable[kind].frequency;
            kind++;
        }
        branchTally tally;
        expectMatches(made, scriptedStaff(kind, tally), "seed " + std::to_string(seed));
        deleteItem(made);
    }
}

TEST_F(ItemsGenerationTest, CategoryWeightsAreWalkedInTableOrder) {
    // gold 50, scroll 42, potion 52, staff 3, wand 3, weapon 10, armor 8, food 2, ring 3, charm 2
    const struct {
        int32_t lastRoll;
        uint16_t category;
    } bands[] = {{50, GOLD},    {92, SCROLL}, {144, POTION}, {147, STAFF}, {150, WAND},
                 {160, WEAPON}, {168, ARMOR}, {170, FOOD},   {173, RING},  {175, CHARM}};
    std::map<uint16_t, int> seen;
    for (uint64_t seed = 1; seed <= 3000; seed++) {
        seedRandomGenerator(seed);
        // 175 is the sum of the ten weights in the comment above, and lastRoll is their running
        // total. A roll of 93 is past the scrolls' 92 and means a potion.
        const int32_t roll = rand_range(1, 175);
        uint16_t expected = 0;
        for (const auto &band : bands) {
            if (roll <= band.lastRoll) {
                expected = band.category;
                break;
            }
        }
        seedRandomGenerator(seed);
        // A mask of 0 stands for all categories.
        const uint16_t category = pickItemCategory(0);
        EXPECT_EQ(category, expected) << "roll " << roll;
        seen[category]++;
    }
    EXPECT_EQ(seen.size(), 10u) << "every category of positive weight comes up";

    seedRandomGenerator(7);
    randomNumbersGenerated = 0;
    // Nothing can be chosen by weight, so the mask comes back whole, even with several categories
    // in it. The error test further down shows what generateItem makes of that.
    EXPECT_EQ(pickItemCategory(AMULET | GEM | KEY), AMULET | GEM | KEY);
    EXPECT_EQ(pickItemCategory(AMULET), AMULET);
    EXPECT_EQ(randomNumbersGenerated, 0u) << "a mask of weight 0 comes back without a draw";
}

TEST_F(ItemsGenerationTest, TheAmuletIsMadeWithoutADraw) {
    randomNumbersGenerated = 0;
    item *amulet = generateItem(AMULET, -1);
    EXPECT_EQ(randomNumbersGenerated, 0u);
    EXPECT_EQ(amulet->category, AMULET);
    EXPECT_EQ(amulet->kind, 0);
    EXPECT_EQ(amulet->glyph, 201u);
    // Compared without a mask: the amulet must carry this flag and no other.
    EXPECT_EQ(amulet->flags, (uint32_t)ITEM_IDENTIFIED);
    deleteItem(amulet);
}

TEST_F(ItemsGenerationTest, SeveralCategoriesOfNoWeightAreAnError) {
    scriptFakeConsole({keyEvent(' ')});
    item *odd = generateItem(AMULET | GEM, -1);
    // The two categories never got narrowed to one, and the item keeps the raw mask as its
    // category.
    EXPECT_EQ(odd->category, AMULET | GEM);
    EXPECT_EQ(archivedText(), "something has gone terribly wrong!");
    deleteItem(odd);
}

TEST_F(ItemsGenerationTest, GlyphsAndFlagsPerCategory) {
    const struct {
        uint16_t category;
        int16_t kind;
        displayGlyph glyph;
        uint32_t flags; // among ITEM_IDENTIFIED, ITEM_IDENTIFIABLE, ITEM_FLAMMABLE
    } cases[] = {
        {FOOD, FOOD_RATION, 148, ITEM_IDENTIFIED},
        {WEAPON, WEAPON_SWORD, 204, ITEM_IDENTIFIABLE},
        {ARMOR, ARMOR_SCALE_MAIL, 173, ITEM_IDENTIFIABLE},
        {POTION, POTION_SPEED, 130, ITEM_IDENTIFIABLE},
        {SCROLL, SCROLL_SANCTUARY, 202, ITEM_IDENTIFIABLE | ITEM_FLAMMABLE},
        {STAFF, STAFF_FIREBOLT, 174, ITEM_IDENTIFIABLE},
        {WAND, WAND_SLOWNESS, 229, ITEM_IDENTIFIABLE},
        {RING, RING_LIGHT, 203, ITEM_IDENTIFIABLE},
        {CHARM, CHARM_HASTE, 210, ITEM_IDENTIFIED},
        {GOLD, -1, 135, ITEM_IDENTIFIABLE},
        {AMULET, -1, 201, ITEM_IDENTIFIED},
        {GEM, -1, 228, ITEM_IDENTIFIED},
        {KEY, KEY_CRYSTAL_ORB, 138, ITEM_IDENTIFIED},
    };
    // Limits the comparison to the three flags in the table, since weapons also carry attack
    // flags.
    const uint32_t compared = ITEM_IDENTIFIED | ITEM_IDENTIFIABLE | ITEM_FLAMMABLE;
    for (const auto &c : cases) {
        item *made = generateItem(c.category, c.kind);
        EXPECT_EQ(made->glyph, c.glyph) << "category " << c.category;
        EXPECT_EQ(made->flags & compared, c.flags) << "category " << c.category;
        deleteItem(made);
    }
}

TEST_F(ItemsGenerationTest, WeaponKindsCarryTheirAttackFlags) {
    const uint32_t attackFlags = ITEM_SNEAK_BONUS | ITEM_REACH | ITEM_QUICK_ATTACKS | ITEM_LUNGE |
                                 ITEM_PASSING_ATTACKS | ITEM_HEAVY_BLOW | ITEM_HITS_BEHIND |
                                 ITEM_HITS_ALL_ADJACENT;
    // Indexed by weapon kind, so the rows must stay in the order of the kinds. An entry left out
    // would count as 0 and expect a weapon with no special attack.
    const uint32_t expected[NUMBER_WEAPON_KINDS] = {
        ITEM_SNEAK_BONUS,
        0,
        0,
        ITEM_REACH,
        ITEM_QUICK_ATTACKS | ITEM_LUNGE,
        ITEM_PASSING_ATTACKS,
        ITEM_HEAVY_BLOW,
        ITEM_HEAVY_BLOW,
        ITEM_HITS_BEHIND,
        ITEM_HITS_BEHIND,
        ITEM_HITS_ALL_ADJACENT,
        ITEM_HITS_ALL_ADJACENT,
        0,
        0,
        0,
    };
    for (int16_t kind = 0; kind < NUMBER_WEAPON_KINDS; kind++) {
        item *made = generateItem(WEAPON, kind);
        EXPECT_EQ(made->flags & attackFlags, expected[kind]) << weaponTable[kind].name;
        EXPECT_EQ(made->damage.low, weaponTable[kind].range.low);
        EXPECT_EQ(made->damage.high, weaponTable[kind].range.high);
        // For weapons the table's parameter column is the strength they need.
        EXPECT_EQ(made->requiredStrength, weaponTable[kind].parameter);
        deleteItem(made);
    }
}

TEST_F(ItemsGenerationTest, GoldGrowsWithDepth) {
    for (int16_t depth : {1, 10, 26, 40}) {
        tavrin.currentDepth = depth;
        // Start values outside the possible range, so the first item replaces both.
        int low = 100000, high = 0;
        for (uint64_t seed = 1; seed <= 300; seed++) {
            seedRandomGenerator(seed);
            randomNumbersGenerated = 0;
            item *gold = generateItem(GOLD, -1);
            EXPECT_EQ(randomNumbersGenerated, 2u) << "the category and the amount";
            low = std::min<int>(low, gold->quantity);
            high = std::max<int>(high, gold->quantity);
            deleteItem(gold);
        }
        EXPECT_GE(low, 50 + 10 * depth) << "depth " << depth;
        EXPECT_LE(high, 100 + 15 * depth) << "depth " << depth;
        // Together with the bounds above, this asks that some seed come within ten of each end. At
        // depth 1 the range is 60 to 115, the least amount must lie below 70 and the greatest
        // above 105.
        EXPECT_LT(low, 60 + 10 * depth) << "depth " << depth;
        EXPECT_GT(high, 90 + 15 * depth) << "depth " << depth;
    }
}

TEST_F(ItemsGenerationTest, APotionOfAKnownKindHasNothingLeftToLearn) {
    // The kind has to be marked before the item is made, because generateItem decides then whether
    // there is anything left to learn.
    potionTable[POTION_SPEED].identified = true;
    scrollTable[SCROLL_SANCTUARY].identified = true;
    item *potion = generateItem(POTION, POTION_SPEED);
    item *scroll = generateItem(SCROLL, SCROLL_SANCTUARY);
    staffTable[STAFF_FIREBOLT].identified = true;
    item *staff = generateItem(STAFF, STAFF_FIREBOLT);
    EXPECT_FALSE(potion->flags & ITEM_IDENTIFIABLE);
    EXPECT_FALSE(scroll->flags & ITEM_IDENTIFIABLE);
    EXPECT_TRUE(staff->flags & ITEM_IDENTIFIABLE) << "a known staff still hides its charges";
    deleteItem(potion);
    deleteItem(scroll);
    deleteItem(staff);
}

TEST_F(ItemsGenerationTest, ChooseKindSkipsRowsOfNoWeight) {
    // Rows of 0 and of negative frequency must neither be chosen nor count in the total. It is 7
    // and not 4, so rolls 1 to 5 give row 1 and rolls 6 and 7 give row 3.
    const itemKind table[] = {
        {.frequency = 0}, {.frequency = 5}, {.frequency = -3}, {.frequency = 2}};
    for (uint64_t seed = 1; seed <= 200; seed++) {
        seedRandomGenerator(seed);
        // The same seed lets the test see the roll that chooseKind is about to make.
        const int32_t r = rand_range(1, 7);
        seedRandomGenerator(seed);
        EXPECT_EQ(chooseKind(table, 4), r <= 5 ? 1 : 3) << "roll " << r;
    }
    for (uint64_t seed = 1; seed <= 500; seed++) {
        seedRandomGenerator(seed);
        EXPECT_NE(chooseKind(weaponTable, NUMBER_WEAPON_KINDS), WEAPON_DART)
            << "darts are only made when asked for";
    }
}

TEST_F(ItemsGenerationTest, ALotteryOfNoEntriesStillDrawsOnce) {
    // An empty range draws nothing, but the lottery makes its one draw all the same.
    randomNumbersGenerated = 0;
    rand_range(0, -1);
    EXPECT_EQ(randomNumbersGenerated, 0u);
    const int16_t none[1] = {5};
    // With no entries the result falls back to 0, and the 5 in the array is never looked at
    // because the count is 0. A negative count behaves the same.
    EXPECT_EQ(lotteryDraw(none, 0), 0);
    EXPECT_EQ(randomNumbersGenerated, 1u);
    EXPECT_EQ(lotteryDraw(none, -2), 0);
    EXPECT_EQ(randomNumbersGenerated, 2u);

    // The weights add up to 4. Rolls 0 to 2 fall to entry 1 and roll 3 to entry 3, so the entries
    // of 0 cannot win.
    const int16_t weights[] = {0, 3, 0, 1};
    for (uint64_t seed = 1; seed <= 100; seed++) {
        seedRandomGenerator(seed);
        const int32_t r = rand_range(0, 3);
        seedRandomGenerator(seed);
        randomNumbersGenerated = 0;
        EXPECT_EQ(lotteryDraw(weights, 4), r < 3 ? 1 : 3);
        EXPECT_EQ(randomNumbersGenerated, 1u);
    }
}

TEST_F(ItemsGenerationTest, VorpalEnemiesAreClassesThatStillLiveThisDeep) {
    for (int16_t depth : {1, 11, 20, 30}) {
        tavrin.currentDepth = depth;
        std::vector<int> drawn(NUMBER_MONSTER_CLASSES, 0);
        // Enough seeds for even a class of low frequency to come up, since the check below wants
        // every class that is still allowed at least once.
        for (uint64_t seed = 1; seed <= 2000; seed++) {
            seedRandomGenerator(seed);
            drawn[chooseVorpalEnemy()]++;
        }
        for (int i = 0; i < NUMBER_MONSTER_CLASSES; i++) {
            const monsterClass &c = monsterClassCatalog[i];
            if (c.maxDepth > 0 && c.maxDepth < depth) {
                EXPECT_EQ(drawn[i], 0) << c.name << " at depth " << depth;
            } else {
                EXPECT_GT(drawn[i], 0) << c.name << " at depth " << depth;
            }
        }
    }
}

TEST_F(ItemsGenerationTest, KindCountsByPolarity) {
    const struct {
        uint16_t category;
        // The three counts match the second argument of itemKindCount: 0 for all kinds, 1 for the
        // good and -1 for the bad. Food, weapons and armor have kinds but none with a polarity,
        // hence 2, 0, 0 for food.
        int16_t all, good, bad;
    } cases[] = {
        {POTION, 16, 8, 8}, {SCROLL, 14, 12, 2}, {STAFF, 12, 9, 3}, {WAND, 9, 6, 3},
        {RING, 8, 8, 0},    {CHARM, 12, 12, 0},  {FOOD, 2, 0, 0},   {WEAPON, 15, 0, 0},
        {ARMOR, 6, 0, 0},   {GOLD, 0, 0, 0},     {KEY, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(itemKindCount(c.category, 0), c.all) << c.category;
        EXPECT_EQ(itemKindCount(c.category, 1), c.good) << c.category;
        EXPECT_EQ(itemKindCount(c.category, -1), c.bad) << c.category;
    }
    // The counts agree with the tables' own polarities.
    const struct {
        uint16_t category;
        const itemKind *table;
    } tables[] = {{POTION, potionTable}, {SCROLL, scrollTable}, {STAFF, staffTable},
                  {WAND, wandTable},     {RING, ringTable},     {CHARM, charmTable}};
    for (const auto &t : tables) {
        int good = 0, bad = 0;
        for (int i = 0; i < itemKindCount(t.category, 0); i++) {
            // Each comparison adds 1 or 0. A table row whose polarity is changed without its
            // category's count shows up here.
            good += t.table[i].magicPolarity == 1;
            bad += t.table[i].magicPolarity == -1;
        }
        EXPECT_EQ(good, itemKindCount(t.category, 1)) << t.category;
        EXPECT_EQ(bad, itemKindCount(t.category, -1)) << t.category;
    }
}

} // namespace
