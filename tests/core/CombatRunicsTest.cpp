// Runics in combat: when a weapon's runic fires and what each does, the spectral images and where
// they stand, the force blow's flight and impact, and the armor runics' answers to a blow.
#include <gtest/gtest.h>

#include <string>

#include "Cells.h"
#include "Combat.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "support/PlayFixture.h"

namespace {

// The tests call magicWeaponHit, forceWeaponHit and applyArmorRunicEffect directly, on items whose
// runic is written straight into auxValue, and then read back health, statuses, messages and the
// ITEM_RUNIC_KNOWN flag. Chance is taken out by picking a seed whose first percent roll has the
// wanted outcome, so the seeding has to come right before the blow. The fixture works on the
// game's global state (player, tavrin, pmap, monsters), and creatures called up by a runic are
// found by listing the monsters other than the goblin.
constexpr int16_t GOBLIN_CLASS = 3;
// Stands for a class the goblin does not belong to, so a slaying weapon set to it must leave the
// goblin alone.
constexpr int16_t ANIMAL_CLASS = 2;

// Seeds the streams so that the next percent roll at the chance comes out as asked.
void seedNextRoll(int16_t chance, bool succeeds) {
    // The search ends only if the outcome is possible: a chance of 0 can't succeed and a chance of
    // 100 can't fail, so neither may be asked for.
    for (uint64_t seed = 1;; seed++) {
        // Rolls run from 0 to 99 and succeed below the chance: at 10, rolls 0 to 9 succeed and 10
        // to 99 fail.
        if ((firstRandRangeAfterSeeding(seed, 0, 99) < chance) == succeeds) {
            return;
        }
    }
}

// A lit room of nineteen by three floor cells from (11, 11) to (29, 13), the player at (11, 12)
// with strength 12, and a goblin beside it at (12, 12).
class RunicTest : public ::testing::Test {
protected:
    // The room is laid out before the goblin is added, since the goblin needs its floor cell at
    // (12, 12).
    RunicTest() {
        level.litRoom(19);
        tavrin.strength = 12;
        goblin = level.addMonster(12, 12);
    }
    // Only the daggers from runicDagger are listed in made. Items from items.pack stay out of the
    // list and are not deleted here.
    ~RunicTest() override {
        for (item *theItem : made) {
            deleteItem(theItem);
        }
    }

    // A +enchantment dagger with the runic, identified apart from its runic.
    item *runicDagger(int16_t runic, int16_t enchantment = 3) {
        item *dagger = itemFixture::make(WEAPON, WEAPON_DAGGER);
        // ITEM_RUNIC_KNOWN is not set, so a test can tell from that flag whether the blow revealed
        // the runic.
        dagger->flags |= ITEM_RUNIC | ITEM_IDENTIFIED;
        dagger->auxValue = runic;
        dagger->enchantment = enchantment;
        made.push_back(dagger);
        return dagger;
    }

    // Worn leather armor of the runic at its strength, +2.
    item *wornArmor(int16_t runic, int16_t enchantment = 2) {
        item *armor = items.pack(ARMOR, ARMOR_LEATHER);
        armor->flags |= ITEM_RUNIC;
        armor->auxValue = runic;
        armor->enchantment = enchantment;
        // Strength equal to the requirement gives a strength modifier of 0, so netEnchant is just
        // the enchantment, provided the player is not weakened. It replaces the 12 set by the
        // constructor.
        tavrin.strength = armor->requiredStrength;
        equipItem(armor, true, nullptr);
        return armor;
    }

    // The weapon's runic fires on this blow.
    void fires(item *weapon, creature *defender, bool sneakAttack = false) {
        // Success at a chance of 1 means a roll of 0, which passes at any chance from 1 up. The
        // weapon's real chance therefore doesn't matter, as long as its roll is the first draw
        // after the seeding.
        seedNextRoll(1, true);
        magicWeaponHit(defender, weapon, sneakAttack);
    }

    // The living monsters of the level other than the goblin.
    std::vector<creature *> others() const {
        std::vector<creature *> found;
        for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
            creature *monst = nextCreature(&it);
            if (monst != goblin) {
                found.push_back(monst);
            }
        }
        return found;
    }
    // The 1 stands for the goblin and is added even when it is marked as dying, so use the result
    // to compare before and after a blow.
    int livingMonsters() const { return (int)others().size() + 1; }

    // Members are built in this order and destroyed in reverse, so level exists before items and
    // outlives it. The destructor's body runs before either goes, so the daggers are deleted while
    // the level still stands.
    playFixture level;
    itemFixture items;
    creature *goblin;
    std::vector<item *> made;
};

// ---------------------------------------------------------------------------------------------
// Weapon runics

TEST_F(RunicTest, SlayingAlwaysFiresOnItsClassAndStillDraws) {
    item *sword = runicDagger(WEAPON_RUNIC_SLAYING);
    sword->runicClass = ANIMAL_CLASS;
    // Zero draws means the class is checked before any roll, so a slaying weapon used on the wrong
    // class doesn't move the random stream.
    EXPECT_EQ(drawsOf([&] { magicWeaponHit(goblin, sword, false); }), 0u) << "not its class";
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth);

    sword->runicClass = GOBLIN_CLASS;
    // Every roll is below 100, so the very first seed is taken. The call only puts the stream in a
    // known state.
    seedNextRoll(100, true);
    // The kill is certain, yet the percent roll is still made. The bound is a minimum because the
    // death that follows may draw as well.
    EXPECT_GE(drawsOf([&] { magicWeaponHit(goblin, sword, false); }), 1u);
    EXPECT_TRUE(goblin->bookkeepingFlags & (MARK_DYING | MARK_DIED));
    EXPECT_TRUE(messageShown("the goblin suddenly dies"));
    EXPECT_TRUE(sword->flags & ITEM_RUNIC_KNOWN);
}

TEST_F(RunicTest, SlayingFiresOnAnInvulnerableMemberOfItsClass) {
    creature *totem = level.addMonster(13, 11, MONSTER_GOBLIN_TOTEM);
    // Guards the second half of the test: if the totem were not inanimate, the paralysis dagger's
    // zero draws would prove nothing about inanimate defenders.
    ASSERT_TRUE(totem->typeData.behaviorFlags & BEHAVIOR_INANIMATE);
    item *sword = runicDagger(WEAPON_RUNIC_SLAYING);
    sword->runicClass = GOBLIN_CLASS;
    // Exactly one draw, the percent roll itself. An inanimate victim also gets its own wording,
    // shattering instead of dying.
    EXPECT_EQ(drawsOf([&] { magicWeaponHit(totem, sword, false); }), 1u);
    EXPECT_TRUE(messageShown("the goblin totem suddenly shatters"));

    item *paralysis = runicDagger(WEAPON_RUNIC_PARALYSIS);
    EXPECT_EQ(drawsOf([&] { magicWeaponHit(totem, paralysis, false); }), 0u)
        << "the other runics pass the inanimate by without a draw";
}

// The expected values fit the smaller of twice the chance and the midpoint between the chance and
// 100, never below the chance itself. For 60 that is 120 against 80, giving 80; for 30 it is 60
// against 65, giving 60. At 120 the midpoint would be 110, so the chance stays as it was.
TEST(SneakAttackChance, DoublesButStopsHalfwayTo100) {
    EXPECT_EQ(sneakAttackRunicChance(60), 80);
    EXPECT_EQ(sneakAttackRunicChance(30), 60);
    EXPECT_EQ(sneakAttackRunicChance(50), 75);
    EXPECT_EQ(sneakAttackRunicChance(1), 2);
    EXPECT_EQ(sneakAttackRunicChance(100), 100);
    EXPECT_EQ(sneakAttackRunicChance(120), 120);
}

TEST_F(RunicTest, ASneakAttackRaisesTheChanceOfTheRoll) {
    item *dagger = runicDagger(WEAPON_RUNIC_CONFUSION, 1);
    const int16_t chance = runicWeaponChance(dagger, false, 0);
    // A low chance leaves room above it for the sneak attack to raise: 20, for example, would
    // become 40, and rolls 20 to 39 would tell the two blows apart.
    ASSERT_LT(chance, 50);
    const int16_t raised = sneakAttackRunicChance(chance);
    // A roll between the two chances fails an open blow and succeeds in a sneak attack.
    uint64_t seed = 1;
    // Ends only if some roll lies between the two chances, so the chance must be above 0, since 0
    // doubled is still 0.
    for (;; seed++) {
        const int32_t roll = firstRandRangeAfterSeeding(seed, 0, 99);
        if (roll >= chance && roll < raised) {
            break;
        }
    }
    seedRandomGenerator(seed);
    magicWeaponHit(goblin, dagger, false);
    EXPECT_EQ(goblin->status[STATUS_CONFUSED], 0);
    // The same seed is set again because the first blow has already used up draws. Both blows must
    // see the same roll, so that only the sneak attack flag differs.
    seedRandomGenerator(seed);
    magicWeaponHit(goblin, dagger, true);
    EXPECT_GT(goblin->status[STATUS_CONFUSED], 0);
}

TEST_F(RunicTest, ADyingDefenderTriggersSpeedAndMultiplicityOnly) {
    // The mark is set by hand without killing the goblin, so it keeps its place on the level and
    // can be struck again for each of the three runics.
    goblin->bookkeepingFlags |= MARK_DYING;
    item *paralysis = runicDagger(WEAPON_RUNIC_PARALYSIS);
    EXPECT_EQ(drawsOf([&] { magicWeaponHit(goblin, paralysis, false); }), 0u);
    EXPECT_EQ(goblin->status[STATUS_PARALYZED], 0);

    item *speed = runicDagger(WEAPON_RUNIC_SPEED, 50);
    // Starts well away from -1, so the change made by the speed runic shows.
    player.ticksToNextTurn = 100;
    fires(speed, goblin);
    EXPECT_EQ(player.ticksToNextTurn, -1);
    EXPECT_TRUE(messageShown("your dagger trembles and time freezes for a moment"));
    EXPECT_TRUE(speed->flags & ITEM_RUNIC_KNOWN);

    item *multiplicity = runicDagger(WEAPON_RUNIC_MULTIPLICITY, 50);
    const int before = livingMonsters();
    fires(multiplicity, goblin);
    // Only an increase is checked, as the number of images at this enchantment isn't the point
    // here.
    EXPECT_GT(livingMonsters(), before);
}

TEST_F(RunicTest, SpeedAgainstASubmergedDefenderWhenTimeIsAlreadyFrozenSaysNothing) {
    goblin->bookkeepingFlags |= MARK_SUBMERGED;
    item *speed = runicDagger(WEAPON_RUNIC_SPEED, 50);
    // The player already has the value that the speed runic sets, so firing changes nothing the
    // player could notice. With the defender submerged as well, the runic must stay unknown.
    player.ticksToNextTurn = -1;
    fires(speed, goblin);
    EXPECT_FALSE(speed->flags & ITEM_RUNIC_KNOWN);
    EXPECT_FALSE(messageShown("your dagger trembles and time freezes for a moment"));
}

struct statusRunicCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // characters that GoogleTest accepts in names, with no spaces.
    const char *what;
    int16_t runic;
    int16_t slot;
    // The power table function that turns net enchantment into turns. The test compares the status
    // with its result instead of a fixed number, so retuning the table doesn't break the rows.
    int (*duration)(fixedPoint);
    const char *text;
};

// RunicTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time.
class StatusRunicTest : public RunicTest, public ::testing::WithParamInterface<statusRunicCase> {};

TEST_P(StatusRunicTest, TheStatusLastsItsDurationAndTheTextSaysSo) {
    const statusRunicCase &c = GetParam();
    item *dagger = runicDagger(c.runic, 50);
    fires(dagger, goblin);
    // The duration is worked out from netEnchant, not from the 50 passed in, because strength and
    // the clamp can make the two differ.
    const int16_t expected = (int16_t)c.duration(netEnchant(dagger));
    // For slowing only the maximum is compared, not the turns remaining.
    if (c.slot == STATUS_SLOWED) {
        EXPECT_EQ(goblin->statusMax[c.slot], expected);
    } else {
        EXPECT_EQ(goblin->status[c.slot], expected);
        EXPECT_EQ(goblin->statusMax[c.slot], expected);
    }
    EXPECT_TRUE(messageShown(c.text)) << c.text;
    EXPECT_TRUE(dagger->flags & ITEM_RUNIC_KNOWN);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusRunicTest,
    ::testing::Values(statusRunicCase{"Paralysis", WEAPON_RUNIC_PARALYSIS, STATUS_PARALYZED,
                                      weaponParalysisDuration, "the goblin is frozen in place"},
                      statusRunicCase{"Slowing", WEAPON_RUNIC_SLOWING, STATUS_SLOWED,
                                      weaponSlowDuration, "the goblin slows down"},
                      statusRunicCase{"Confusion", WEAPON_RUNIC_CONFUSION, STATUS_CONFUSED,
                                      weaponConfusionDuration, "the goblin looks very confused"}),
    [](const ::testing::TestParamInfo<statusRunicCase> &info) { return info.param.what; });

TEST_F(RunicTest, MercyHealsAndPlentyClones) {
    // Leaves the goblin wounded, since healing at full health would not show.
    goblin->health = 2;
    item *mercy = runicDagger(WEAPON_RUNIC_MERCY, 50);
    fires(mercy, goblin);
    EXPECT_GT(goblin->health, 2);
    EXPECT_TRUE(mercy->flags & ITEM_RUNIC_KNOWN);

    item *plenty = runicDagger(WEAPON_RUNIC_PLENTY, 50);
    const int before = livingMonsters();
    fires(plenty, goblin);
    // Exactly one more: plenty adds a single copy, even at this high enchantment.
    EXPECT_EQ(livingMonsters(), before + 1);
}

TEST_F(RunicTest, MultiplicityBringsSpectralAlliesShapedByTheWeapon) {
    item *dagger = runicDagger(WEAPON_RUNIC_MULTIPLICITY, 6);
    const int count = weaponImageCount(netEnchant(dagger));
    // Pins the table at +6 and stops the test if it changes, so that the loop and the count below
    // speak of two images.
    ASSERT_EQ(count, 2);
    fires(dagger, goblin);

    // No other monster was added to the room, so whatever others returns came from the runic.
    const std::vector<creature *> images = others();
    for (const creature *image : images) {
        EXPECT_EQ(image->typeData.id, MONSTER_SPECTRAL_IMAGE);
        EXPECT_STREQ(image->typeData.name, "spectral dagger");
        EXPECT_EQ(image->state, STATE_ALLY);
        EXPECT_EQ(image->leader, &player);
        EXPECT_TRUE(image->bookkeepingFlags & MARK_BOUND_TO_LEADER);
        EXPECT_TRUE(image->bookkeepingFlags & MARK_TELEPATHIC_BOND);
        // Each point of enchantment adds 5 to the player's accuracy, so +6 gives 30 more.
        EXPECT_EQ(image->typeData.accuracy, player.typeData.accuracy + 5 * 6);
        EXPECT_EQ(image->status[STATUS_LIFESPAN], weaponImageDuration(netEnchant(dagger)));
        EXPECT_TRUE(pmap[image->location.x][image->location.y].cellFlags & CELL_HAS_MONSTER);
        EXPECT_NE(image->location.x, -1);
    }
    // The loop above passes on an empty list, so this count is what proves that the images were
    // made.
    EXPECT_EQ((int)images.size(), count);
    EXPECT_TRUE(
        messageShown("Your dagger emits a flash of light, and spectral duplicates appear!"));
}

TEST_F(RunicTest, ALongWeaponNameGivesImagesNamedAfterTheWieldedKind) {
    item *hammer = items.pack(WEAPON, WEAPON_WAR_HAMMER);
    hammer->flags |= ITEM_RUNIC | ITEM_IDENTIFIED | ITEM_HEAVY_BLOW;
    hammer->auxValue = WEAPON_RUNIC_MULTIPLICITY;
    tavrin.strength = hammer->requiredStrength;
    // Wielding matters here, unlike in the tests with a loose dagger: the image's name is taken
    // from the wielded kind when the weapon's own name is too long.
    ASSERT_TRUE(equipItem(hammer, true, nullptr));
    fires(hammer, goblin);
    const std::vector<creature *> hammers = others();
    EXPECT_FALSE(hammers.empty());
    for (const creature *image : hammers) {
        EXPECT_STREQ(image->typeData.name, "spectral hammer");
        // ITEM_HEAVY_BLOW, set on the hammer above, carries over to the image as knockback and as
        // attacks that take twice as long.
        EXPECT_TRUE(image->typeData.abilityFlags & ABILITY_HIT_KNOCKS_BACK);
        EXPECT_EQ(image->typeData.attackTicks,
                  monsterCatalog[MONSTER_SPECTRAL_IMAGE].attackTicks * 2);
    }

    // A long name and a wielded kind without a name of its own.
    item *dagger = items.pack(WEAPON, WEAPON_INCENDIARY_DART);
    dagger->flags |= ITEM_RUNIC | ITEM_IDENTIFIED;
    dagger->auxValue = WEAPON_RUNIC_MULTIPLICITY;
    dagger->enchantment = 3;
    ASSERT_TRUE(equipItem(dagger, true, nullptr));
    char name[ITEM_NAME_SIZE];
    itemName(dagger, name, false, false, nullptr);
    // Makes sure that the name really is too long to use. A shorter one would be copied into the
    // image's name, as "dagger" is in the test above, and the fallback would go untested.
    ASSERT_GT(strLenWithoutEscapes(name), 8) << name;
    // Clears away the first images so that others returns only those of the second weapon.
    for (creature *image : hammers) {
        killCreature(image, true);
    }
    fires(dagger, goblin);
    const std::vector<creature *> weapons = others();
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_FALSE(weapons.empty());
    EXPECT_STREQ(weapons[0]->typeData.name, "spectral weapon");
}

TEST_F(RunicTest, AnImageWithNowhereToStandIsNotMade) {
    // The middle row has just two floor cells, (11, 12) and (12, 12), and the player and the
    // goblin fill them, so no cell is left for an image.
    level.replaceMap(10, 11, {"WWWW", "W..W", "WWWW"}, 11, 12);
    goblin->location = {12, 12};
    // The map has been replaced, so the goblin's cell is marked as occupied by hand. Otherwise it
    // could pass for a free cell.
    pmap[12][12].cellFlags |= CELL_HAS_MONSTER;
    item *dagger = runicDagger(WEAPON_RUNIC_MULTIPLICITY, 6);
    const int before = livingMonsters();
    fires(dagger, goblin);
    EXPECT_EQ(livingMonsters(), before);
    EXPECT_FALSE(
        messageShown("Your dagger emits a flash of light, and spectral duplicates appear!"));
    // An image that finds no place must not leave its mark on the map's corner cell either.
    EXPECT_FALSE(pmap[0][0].cellFlags & CELL_HAS_MONSTER);
}

// ---------------------------------------------------------------------------------------------
// Force

TEST_F(RunicTest, AForceBlowsFullFlightDealsNoImpactDamage) {
    item *dagger = runicDagger(WEAPON_RUNIC_FORCE, 2);
    const int16_t distance = (int16_t)weaponForceDistance(netEnchant(dagger));
    // From x = 12 a flight of 6 ends at 18, well inside the floor that reaches to 29, so nothing
    // stops the goblin early.
    ASSERT_EQ(distance, 6);
    EXPECT_TRUE(forceWeaponHit(goblin, dagger));
    EXPECT_EQ(goblin->location.x, 12 + distance);
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth);
    EXPECT_TRUE(messageShown("you launch the goblin backward with the force of your blow"));
    EXPECT_FALSE(messageShown("the goblin slams against the ground"));
}

TEST_F(RunicTest, AWallTwoCellsAwayDealsTwo) {
    // The floor runs from x = 11 to 14 with a wall at 15. The goblin starts at 12 and stops at 14
    // after two of its six cells, and those two cells are the damage.
    level.replaceMap(10, 11, {"WWWWWW", "W....W", "WWWWWW"}, 11, 12);
    goblin->location = {12, 12};
    pmap[12][12].cellFlags |= CELL_HAS_MONSTER;
    item *dagger = runicDagger(WEAPON_RUNIC_FORCE, 2);
    EXPECT_TRUE(forceWeaponHit(goblin, dagger));
    EXPECT_EQ(goblin->location.x, 14);
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth - 2);
    // The wall's name is read from the tile at the cell that stopped the flight, so the test
    // doesn't depend on its wording.
    const std::string expected = std::string("the goblin slams against ") +
                                 tileCatalog[pmap[15][12].terrainLayers[0]].description;
    EXPECT_TRUE(messageShown(expected)) << expected;
}

TEST_F(RunicTest, AMonsterStruckInFlightTakesTheSameDamage) {
    creature *other = level.addMonster(16, 12);
    // Stands next to the cell of the struck monster but off the line of flight, to show that the
    // impact doesn't turn a bystanding ally.
    creature *ally = level.addMonster(16, 11);
    ally->state = STATE_ALLY;
    item *dagger = runicDagger(WEAPON_RUNIC_FORCE, 2);
    forceWeaponHit(goblin, dagger);
    EXPECT_EQ(goblin->location.x, 15);
    // The goblin flies from x = 12 to 15, the last cell before the other monster at 16. Both of
    // them lose one health for each cell flown.
    const int16_t moved = 3;
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth - moved);
    EXPECT_EQ(other->health, other->typeData.maxHealth - moved);
    EXPECT_TRUE(messageShown("the goblin slams against the goblin"));
    EXPECT_EQ(ally->state, STATE_ALLY);
}

// ---------------------------------------------------------------------------------------------
// Armor runics

TEST_F(RunicTest, NoRunicArmorLeavesTheBlowAlone) {
    // Filled beforehand to show that the call empties the text even when no armor is worn.
    char text[TEXT_ROW_LENGTH] = "left over";
    int16_t damage = 7;
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_EQ(damage, 7);
    EXPECT_STREQ(text, "");
}

TEST_F(RunicTest, MutualitySharesTheBlowWithTheOtherAdjacentEnemies) {
    item *armor = wornArmor(ARMOR_RUNIC_MUTUALITY);
    creature *north = level.addMonster(11, 11);
    creature *south = level.addMonster(11, 13);
    creature *ally = level.addMonster(12, 11);
    ally->state = STATE_ALLY;
    char text[TEXT_ROW_LENGTH];
    int16_t damage = 10;
    applyArmorRunicEffect(text, goblin, &damage, true);
    // The blow is split three ways, between the player, north and south. Adding 2 before dividing
    // by 3 rounds up, so 12 / 3 gives 4 each. The attacker and the ally are next to the player too
    // but are not counted.
    EXPECT_EQ(damage, 4) << "(10 + 2) / 3";
    EXPECT_EQ(north->health, north->typeData.maxHealth - 4);
    EXPECT_EQ(south->health, south->typeData.maxHealth - 4);
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth) << "not the attacker";
    EXPECT_EQ(ally->health, ally->typeData.maxHealth);
    // The text is cut to 79 characters.
    EXPECT_STREQ(text, "Your leather armor pulses, and the damage is shared with the other "
                       "adjacent ene");
    EXPECT_TRUE(armor->flags & ITEM_RUNIC_KNOWN);
}

TEST_F(RunicTest, AbsorptionIdentifiesOnlyWhenItTakesTheWholeBlow) {
    item *armor = wornArmor(ARMOR_RUNIC_ABSORPTION);
    char text[TEXT_ROW_LENGTH];
    // Far more than the armor can absorb, so part of the blow is sure to get through.
    int16_t damage = 500;
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_LT(damage, 500);
    // The same as saying that at most armorAbsorptionMax was taken off; the - 1 only turns "at
    // least" into "greater than".
    EXPECT_GT(damage, 500 - armorAbsorptionMax(netEnchant(armor)) - 1);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(armor->flags & ITEM_RUNIC_KNOWN);

    // The smallest blow is swallowed whole by an absorption of 1, the least that the check above
    // accepts.
    damage = 1;
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_EQ(damage, 0);
    EXPECT_STREQ(text, "your leather armor pulses and absorbs the blow!");
    EXPECT_TRUE(armor->flags & ITEM_RUNIC_KNOWN);
}

TEST_F(RunicTest, ReprisalOfTenPercentOnFiveStillDealsOne) {
    item *armor = wornArmor(ARMOR_RUNIC_REPRISAL);
    // Ten percent of 5 is 0.5, which whole numbers would cut to 0. The goblin still loses 1, so
    // the answer has a floor of 1.
    ASSERT_EQ(armorReprisalPercent(netEnchant(armor)), 10);
    char text[TEXT_ROW_LENGTH];
    int16_t damage = 5;
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_EQ(damage, 5);
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth - 1);
    EXPECT_STREQ(text, "your leather armor pulses and the goblin shudders in pain!");
    EXPECT_TRUE(armor->flags & ITEM_RUNIC_KNOWN);

    // A thrown blow is not answered.
    damage = 5;
    applyArmorRunicEffect(text, goblin, &damage, false);
    // Still down by only the 1 from the first blow: with the last argument false, the armor does
    // nothing to the goblin.
    EXPECT_EQ(goblin->health, goblin->typeData.maxHealth - 1);
}

TEST_F(RunicTest, ImmunityStopsItsClassAndVulnerabilityDoubles) {
    item *armor = wornArmor(ARMOR_RUNIC_IMMUNITY);
    armor->runicClass = GOBLIN_CLASS;
    char text[TEXT_ROW_LENGTH];
    int16_t damage = 6;
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_EQ(damage, 0);
    EXPECT_TRUE(armor->flags & ITEM_RUNIC_KNOWN);

    // Changes the runic on the armor already worn, so it need not be equipped again. The known
    // flag must be cleared as well, or the new runic would give no text.
    armor->auxValue = ARMOR_RUNIC_VULNERABILITY;
    armor->flags &= ~ITEM_RUNIC_KNOWN;
    damage = 6;
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_EQ(damage, 12);
    EXPECT_STREQ(text, "your leather armor pulses and you are wracked with pain!");
    // The damage is set anew because each call overwrites it. The call before has made the runic
    // known, which is why this one leaves the text empty.
    damage = 6;
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_STREQ(text, "") << "once known it says nothing";
}

TEST_F(RunicTest, BurdenAndImmolationFireOneTimeInTen) {
    item *armor = wornArmor(ARMOR_RUNIC_BURDEN);
    // Kept from before the blows, because burden changes the armor's own requirement for good.
    const int16_t strength = armor->requiredStrength;
    char text[TEXT_ROW_LENGTH];
    int16_t damage = 3;
    // The seed makes the first roll 10 or more, so the burden must not fire and the requirement
    // must stay.
    seedNextRoll(10, false);
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_EQ(armor->requiredStrength, strength);
    seedNextRoll(10, true);
    applyArmorRunicEffect(text, goblin, &damage, true);
    EXPECT_EQ(armor->requiredStrength, strength + 1);
    EXPECT_STREQ(text, "your leather armor suddenly feels heavier!");

    armor->auxValue = ARMOR_RUNIC_IMMOLATION;
    armor->flags |= ITEM_RUNIC_KNOWN;
    seedNextRoll(10, true);
    applyArmorRunicEffect(text, goblin, &damage, true);
    // Immolation sends its line to the messages itself and leaves the caller's text empty, so the
    // caller has nothing to show a second time.
    EXPECT_STREQ(text, "") << "the flames are announced at once";
    EXPECT_TRUE(messageShown("flames suddenly explode out of your leather armor!"));
    // The cell checked is the player's own, where the fire starts.
    EXPECT_TRUE(cellHasTerrainFlag(11, 12, TERRAIN_FIRE));
}

TEST_F(RunicTest, ArmorMultiplicityMakesFrailSpectralClones) {
    item *armor = wornArmor(ARMOR_RUNIC_MULTIPLICITY);
    char text[TEXT_ROW_LENGTH];
    int16_t damage = 3;
    // The roll is made to fall below 33, the chance this runic is tested at.
    seedNextRoll(33, true);
    applyArmorRunicEffect(text, goblin, &damage, true);
    const std::vector<creature *> images = others();
    for (const creature *image : images) {
        EXPECT_STREQ(image->typeData.name, "spectral goblin");
        EXPECT_EQ(image->state, STATE_ALLY);
        // One health and a lifespan of 3, whatever the health of the goblin they are copied from.
        EXPECT_EQ(image->health, 1);
        EXPECT_EQ(image->status[STATUS_LIFESPAN], 3);
        EXPECT_EQ(image->typeData.id, MONSTER_SPECTRAL_IMAGE);
        EXPECT_TRUE(image->typeData.behaviorFlags & BEHAVIOR_ANIMATED_BY_MAGIC);
    }
    // Needed beside the loop, which would pass without a single image.
    EXPECT_EQ((int)images.size(), armorImageCount(netEnchant(armor)));
    EXPECT_STREQ(text, "Your leather armor flashes, and spectral images of the goblin appear!");
}

} // namespace
