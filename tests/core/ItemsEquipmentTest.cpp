// Equipment: the slots, curses and donning time, the commands and their recorded keys, the
// damage and defense that follow from what is worn, the strength warnings and the small
// enchantment rules.
#include <gtest/gtest.h>
#include <string>

#include "IO.h"
#include "Items.h"
#include "ItemsRings.h"
#include "PowerTables.h"
#include "TavrinMain.h"
#include "Time.h"
#include "support/GameFixture.h"
#include "support/PlayFixture.h"
#include "support/TempDirectory.h"

namespace {

// Checks what wearing and wielding items does to the player, through two layers of calls.
// equipItem and unequipItem change the slots directly, with a force flag that equipItem uses to
// skip donning and override a curse. equip, unequip and swapLastEquipment are the player's
// commands on top, which also spend a turn and record keys. A test packs its items, puts them on
// and reads slots, defense, damage and messages back from the globals tavrin and player. Strength
// and weakness must be set before the item goes on, because the figures are read straight
// afterwards.
class EquipmentTest : public ::testing::Test {
protected:
    EquipmentTest() {
        level.smallRoom();
        // The expected numbers count from 12 strength: a dagger needs exactly 12, a sword 14 and
        // leather armor 10.
        tavrin.strength = 12;
    }

    // One turn of waiting.
    static void waitOneTurn() {
        // 100 ticks is one turn at normal speed, so each call moves the donning countdown on by
        // one.
        player.ticksToNextTurn = 100;
        playerTurnEnded();
    }

    // Members are built in this order and destroyed in reverse, so the level exists before the
    // items and outlasts them.
    playFixture level;
    itemFixture items;
};

TEST_F(EquipmentTest, ASecondRingWithBothSlotsFullTakesNoTimeUntilOneIsChosen) {
    item *first = itemFixture::packKnown(RING, RING_CLAIRVOYANCE, 1);
    item *second = itemFixture::packKnown(RING, RING_STEALTH, 1);
    item *third = itemFixture::packKnown(RING, RING_REGENERATION, 1);
    // Both slots are filled through equipItem, which leaves the turn count at 0 for the checks on
    // the command below.
    ASSERT_TRUE(equipItem(first, true, nullptr));
    ASSERT_TRUE(equipItem(second, true, nullptr));

    EXPECT_FALSE(equipItem(third, false, nullptr)) << "no slot is free and no ring is named";
    EXPECT_FALSE(third->flags & ITEM_EQUIPPED);
    EXPECT_EQ(tavrin.equippedRing1, first);
    EXPECT_EQ(tavrin.equippedRing2, second);

    // Recording starts after the setup, so the recorded string holds nothing but the command under
    // test.
    startRecordingKeys();
    // Escape answers the question of which ring to remove. The command must then leave no trace:
    // no turn spent and no 'e' recorded, or a replay would run a command that never happened.
    level.script({keyEvent(KEY_ESCAPE)});
    EXPECT_FALSE(equip(third)) << "the question of which ring to take off was declined";
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_EQ(recordedKeys(), "");

    // The question is answered with the pack letter of the ring to take off.
    level.script({keyEvent(first->packLetter)});
    EXPECT_TRUE(equip(third));
    EXPECT_EQ(tavrin.equippedRing1, third) << "the freed slot";
    EXPECT_FALSE(first->flags & ITEM_EQUIPPED);
    // The answer is recorded after the command and the item, so a replay can get through the
    // question without asking. Taking one ring off and putting the other on costs a single turn.
    EXPECT_EQ(recordedKeys(), (std::string{'e', third->packLetter, first->packLetter}));
    EXPECT_EQ(tavrin.playerTurnCount, 1u);
    // These two pointers are what swapLastEquipment works from, as the swap test below shows.
    EXPECT_EQ(tavrin.lastUnequipped, first);
    EXPECT_EQ(tavrin.lastEquipped, third);
}

// The worn piece has to come off before another can go on, so a curse on it blocks equip as well
// as unequip. The refusal must leave both items as they were.
TEST_F(EquipmentTest, CursedArmorCannotComeOffSoNothingReplacesIt) {
    item *cursed = itemFixture::packKnown(ARMOR, ARMOR_SCALE_MAIL, -1);
    cursed->flags |= ITEM_CURSED;
    ASSERT_TRUE(equipItem(cursed, true, nullptr));
    item *leather = itemFixture::packKnown(ARMOR, ARMOR_LEATHER);

    EXPECT_FALSE(equip(leather));
    EXPECT_EQ(tavrin.equippedArmor, cursed);
    EXPECT_FALSE(leather->flags & ITEM_EQUIPPED);
    EXPECT_EQ(newestMessage(), "you can't; your scale mail appears to be cursed.");
    EXPECT_FALSE(unequip(cursed));
    EXPECT_TRUE(cursed->flags & ITEM_EQUIPPED);
    // Neither refused command may cost a turn.
    EXPECT_EQ(tavrin.playerTurnCount, 0u);

    // Force takes even a cursed item off.
    EXPECT_TRUE(equipItem(leather, true, nullptr));
    EXPECT_EQ(tavrin.equippedArmor, leather);
}

TEST_F(EquipmentTest, NewArmorCountsInFullOnlyOnceItIsDonned) {
    tavrin.strength = 15; // banded mail's strength: no modifier
    item *mail = itemFixture::packKnown(ARMOR, ARMOR_BANDED_MAIL);
    // Without force the armor goes on through the donning countdown. Banded mail is worth 70, so
    // it takes 70 / 10 = 7 turns, and defense starts from 0.
    ASSERT_TRUE(equipItem(mail, false, nullptr));
    EXPECT_EQ(player.status[STATUS_DONNING_ARMOR], 7) << "a tenth of its armor value";
    EXPECT_EQ(player.statusMax[STATUS_DONNING_ARMOR], 7);
    EXPECT_EQ(player.typeData.defense, 0);
    // The eighth turn lies past the countdown and shows that defense stops at 70 instead of
    // growing on.
    for (int turn = 1; turn <= 8; turn++) {
        waitOneTurn();
        // Each turn brings one tenth of the scale into effect: after turn 3 defense is 30 and the
        // display shows 3, and from turn 7 on they are 70 and 7.
        const int donned = turn < 7 ? turn : 7;
        EXPECT_EQ(player.typeData.defense, 10 * donned) << "after turn " << turn;
        EXPECT_EQ(displayedArmorValue(), donned) << "after turn " << turn;
    }

    // Put on by force, it counts at once.
    item *leather = itemFixture::packKnown(ARMOR, ARMOR_LEATHER);
    // Force also ends a countdown, so the status reads 0 right after the swap.
    ASSERT_TRUE(equipItem(leather, true, nullptr));
    EXPECT_EQ(player.status[STATUS_DONNING_ARMOR], 0);
    // 15 strength against the 10 that leather needs is 5 spare points of 0.25 enchantment each.
    // That makes 1.25, or 12.5 defense, and 42.5 is cut to 42.
    EXPECT_EQ(player.typeData.defense, 42) << "30, and 12.5 for five points of excess strength";
}

// One row of the damage table. Weakness is taken off strength before the comparison with what the
// weapon needs, and low and high are the expected whole numbers after cutting.
struct damageCase {
    const char *name;
    int16_t kind;
    int16_t enchantment;
    int16_t strength;
    int16_t weakness;
    int16_t low;
    int16_t high;
};

// Joining the fixture with the parameter interface gives each row a fresh room, pack and player.
class WeaponDamageTest : public EquipmentTest, public ::testing::WithParamInterface<damageCase> {};

// Net enchantment is the weapon's own plus 0.25 for each spare strength point, or minus 2.5 for
// each missing one. The weakened dagger has 12 - 5 = 7 strength against 12, so -12.5. The fraction
// is then about 0.455, and 3 to 4 becomes 1.37 to 1.82, cut to 1 and 1.
TEST_P(WeaponDamageTest, TheWieldedRangeIsTheWeaponsTimesItsDamageFraction) {
    const damageCase &c = GetParam();
    // Replaces the 12 that the fixture's constructor set.
    tavrin.strength = c.strength;
    player.weakness = c.weakness;
    ASSERT_TRUE(equipItem(itemFixture::packKnown(WEAPON, c.kind, c.enchantment), true, nullptr));
    EXPECT_EQ(player.typeData.damage.low, c.low);
    EXPECT_EQ(player.typeData.damage.high, c.high);
}

// damageFraction: 1.065 to the quarter steps of the net enchantment, from damagePowers.
INSTANTIATE_TEST_SUITE_P(
    Equipment, WeaponDamageTest,
    ::testing::Values(
        damageCase{"plainDagger", WEAPON_DAGGER, 0, 12, 0, 3, 4},
        // sword +4: 1.065^4 = 84309 / 65536; 7 x that is 9.005, 9 x that 11.578
        damageCase{"swordPlusFour", WEAPON_SWORD, 4, 14, 0, 9, 11},
        // sword with 2 strength to spare: +0.5, 1.065^0.5 = 67632 / 65536: 7.2 and 9.3
        damageCase{"swordWithExcessStrength", WEAPON_SWORD, 0, 16, 0, 7, 9},
        // at -20 the fraction is 18598 / 65536: both bounds fall below 1 and become 1
        damageCase{"boundsDrivenToZero", WEAPON_DART, -20, 10, 0, 1, 1},
        // weakness 5 leaves the dagger 5 strength short: -12.5
        damageCase{"weakened", WEAPON_DAGGER, 0, 12, 5, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EquipmentTest, TakingTheWeaponOffLeavesBareHandsOfOneToTwo) {
    // The +3 makes a sword's range left behind by mistake easy to tell from the bare hands' 1 to
    // 2.
    item *sword = itemFixture::packKnown(WEAPON, WEAPON_SWORD, 3);
    ASSERT_TRUE(equipItem(sword, true, nullptr));
    ASSERT_TRUE(unequipItem(sword, false));
    EXPECT_EQ(player.typeData.damage.low, 1);
    EXPECT_EQ(player.typeData.damage.high, 2);
    EXPECT_EQ(player.typeData.damage.clumps, 1);
    EXPECT_EQ(tavrin.equippedWeapon, nullptr);
    EXPECT_FALSE(unequipItem(sword, false)) << "it is no longer equipped";
}

// One row of the armor table. Defense is on the inner scale, ten times what the player is shown.
struct defenseCase {
    const char *name;
    int16_t kind;
    int16_t enchantment;
    int16_t strength;
    int16_t defense;
};

class ArmorDefenseTest : public EquipmentTest, public ::testing::WithParamInterface<defenseCase> {};

// Strength counts as for weapons, at ten defense per point of enchantment. Plate at +2 with its 19
// strength gives 110 + 20 = 130. Banded mail with 12 of its 15 strength loses 3 x 25 = 75 from 70,
// and the result stops at 0.
TEST_P(ArmorDefenseTest, DefenseIsTheArmorValuePlusTenTimesItsNetEnchantment) {
    const defenseCase &c = GetParam();
    tavrin.strength = c.strength;
    ASSERT_TRUE(equipItem(itemFixture::packKnown(ARMOR, c.kind, c.enchantment), true, nullptr));
    EXPECT_EQ(player.typeData.defense, c.defense);
    // Integer division drops the rest, so 35 shows as 3. This equality holds for identified armor;
    // the next test covers the other kind.
    EXPECT_EQ(displayedArmorValue(), c.defense / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, ArmorDefenseTest,
    ::testing::Values(defenseCase{"leatherWithExcessStrength", ARMOR_LEATHER, 0, 12, 35},
                      defenseCase{"leatherQuarterBonus", ARMOR_LEATHER, 0, 11, 32},
                      defenseCase{"leatherMinusOne", ARMOR_LEATHER, -1, 10, 20},
                      defenseCase{"plateWithTwoPlus", ARMOR_PLATE, 2, 19, 130},
                      defenseCase{"tooHeavyFallsToZero", ARMOR_BANDED_MAIL, 0, 12, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EquipmentTest, AnUnidentifiedArmorShowsItsKindsAverageAndTheStrengthModifier) {
    item *chain = itemFixture::packKnown(ARMOR, ARMOR_CHAIN_MAIL);
    chain->flags &= ~ITEM_IDENTIFIED;
    // The hidden +3 must not leak into the displayed value, although it already counts in the real
    // defense.
    chain->enchantment = 3;
    ASSERT_TRUE(equipItem(chain, true, nullptr));
    // 5.0 for the kind's 50, less 2.5 for the missing strength point: 2.5, shown as 2.
    EXPECT_EQ(displayedArmorValue(), 2);
    chain->flags |= ITEM_IDENTIFIED;
    // The display follows the flag at once, without putting the armor on again.
    EXPECT_EQ(displayedArmorValue(), player.typeData.defense / 10);
    // 50 for chain mail, plus 30 for +3, less 25 for the one missing strength point.
    EXPECT_EQ(player.typeData.defense, 55);
}

// The factor starts from 0 and each worn light ring adds its enchantment, so removing one leaves
// exactly the other's share.
TEST_F(EquipmentTest, TwoLightRingsOfMinusOneGiveMinusTwo) {
    item *first = itemFixture::packKnown(RING, RING_LIGHT, -1);
    ASSERT_TRUE(equipItem(first, true, nullptr));
    EXPECT_EQ(tavrin.lightRingFactor, -1);
    ASSERT_TRUE(equipItem(itemFixture::packKnown(RING, RING_LIGHT, -1), true, nullptr));
    EXPECT_EQ(tavrin.lightRingFactor, -2);
    ASSERT_TRUE(unequipItem(first, true));
    EXPECT_EQ(tavrin.lightRingFactor, -1);
    // packKnown identifies the item and not its kind, so the table entry was set by wearing the
    // ring.
    EXPECT_TRUE(ringTable[RING_LIGHT].identified) << "a light ring is known once worn";
}

// An unidentified ring must not give away its true bonus, so it works as enchantCount + 1, here 2
// instead of 3. The apparent bonus also stays 0 until the kind is known.
TEST_F(EquipmentTest, AnEnchantedUnknownRingCountsAsItsEnchantingPlusOne) {
    item *ring = itemFixture::packKnown(RING, RING_REGENERATION, 3);
    ring->flags &= ~ITEM_IDENTIFIED;
    ring->enchantCount = 1;
    ASSERT_TRUE(equipItem(ring, false, nullptr));
    EXPECT_EQ(tavrin.regenerationRingBonus, 2);
    EXPECT_EQ(apparentRingBonus(RING_REGENERATION), 0) << "the kind is unknown";
    ringTable[RING_REGENERATION].identified = true;
    EXPECT_EQ(apparentRingBonus(RING_REGENERATION), 2);
    // Identifying a worn ring has to refresh the bonus in use. It goes from 2 to 3 without the
    // ring coming off.
    identify(ring);
    EXPECT_EQ(tavrin.regenerationRingBonus, 3);
    EXPECT_EQ(apparentRingBonus(RING_REGENERATION), 3);
    // No ring of this kind is worn, so there is nothing to report.
    EXPECT_EQ(apparentRingBonus(RING_WISDOM), 0);
}

TEST_F(EquipmentTest, EquippingSaysWhatWasReplacedAndWhatIsCursed) {
    const struct {
        uint16_t category;
        int16_t kind;
        const char *now;
        const char *curse;
    } cases[] = {
        {WEAPON, WEAPON_SWORD, "Now wielding a -1 sword <14> instead of your dagger.",
         "you wince as your grip involuntarily tightens around your sword."},
        {ARMOR, ARMOR_SCALE_MAIL,
         "Now wearing -1 scale mail [3]<12> instead of your leather armor.",
         "your scale mail constricts around you painfully."},
        {RING, RING_STEALTH, "Now wearing a -1 ring of stealth.",
         "your ring of stealth tightens around your finger painfully."},
    };
    // The weapon and armor rows need something to replace for the "instead of" part. The ring goes
    // into a free slot, so its line has none.
    ASSERT_TRUE(equipItem(itemFixture::packKnown(WEAPON, WEAPON_DAGGER), true, nullptr));
    ASSERT_TRUE(equipItem(itemFixture::packKnown(ARMOR, ARMOR_LEATHER), true, nullptr));
    // With the kind known, the message can name the ring.
    ringTable[RING_STEALTH].identified = true;
    for (const auto &c : cases) {
        item *theItem = itemFixture::packKnown(c.category, c.kind, -1);
        theItem->flags |= ITEM_CURSED;
        ASSERT_TRUE(equipItem(theItem, false, nullptr)) << c.now;
        // archivedText(1) is the newest line. The curse is reported after the replacement, so the
        // replacement is at 2; the sword's strength warning comes before both and does not disturb
        // the count.
        EXPECT_EQ(archivedText(2), c.now);
        EXPECT_EQ(archivedText(1), c.curse);
    }
}

TEST_F(EquipmentTest, RemovingSaysWhatIsNoLongerWornAndRecordsItsKeys) {
    item *leather = itemFixture::packKnown(ARMOR, ARMOR_LEATHER);
    ASSERT_TRUE(equipItem(leather, true, nullptr));
    startRecordingKeys();
    EXPECT_TRUE(unequip(leather));
    EXPECT_EQ(newestMessage(), "you are no longer wearing +0 leather armor [3]<10>.");
    EXPECT_EQ(recordedKeys(), (std::string{'r', leather->packLetter}));
    EXPECT_EQ(tavrin.playerTurnCount, 1u);

    // A second removal is refused with a message and adds nothing to the recorded keys.
    EXPECT_FALSE(unequip(leather));
    EXPECT_EQ(newestMessage(), "your leather armor was not equipped.");
    EXPECT_EQ(recordedKeys(), (std::string{'r', leather->packLetter}));
}

// A swap turns lastUnequipped and lastEquipped round, so a second swap brings the first weapon
// back.
TEST_F(EquipmentTest, SwappingExchangesTheLastTwoWeapons) {
    item *dagger = itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    item *sword = itemFixture::packKnown(WEAPON, WEAPON_SWORD);
    EXPECT_FALSE(swapLastEquipment());
    EXPECT_EQ(newestMessage(), "You have nothing to swap.");

    ASSERT_TRUE(equipItem(dagger, true, nullptr));
    // Started after the forced dagger, so the string begins with the sword's command.
    startRecordingKeys();
    ASSERT_TRUE(equip(sword));
    EXPECT_EQ(tavrin.lastUnequipped, dagger);
    EXPECT_EQ(tavrin.lastEquipped, sword);

    EXPECT_TRUE(swapLastEquipment());
    EXPECT_EQ(tavrin.equippedWeapon, dagger);
    EXPECT_TRUE(swapLastEquipment());
    EXPECT_EQ(tavrin.equippedWeapon, sword);
    // A swap is recorded as 'w' alone, with no pack letter, because the replay can work out the
    // weapon from the same two pointers.
    EXPECT_EQ(recordedKeys(), (std::string{'e', sword->packLetter, 'w', 'w'}));
    EXPECT_EQ(tavrin.playerTurnCount, 3u);
    EXPECT_FALSE(equip(sword));
    EXPECT_EQ(newestMessage(), "already equipped.");
}

// The shortfall is the item's need less the effective strength: plate armor needs 19, and 12 - 2
// leaves 10, so 9 more. For the sword 12 - 15 is below 0 and counts as 0, which gives 14 and not
// 17.
TEST_F(EquipmentTest, TooHeavyAnItemAndThePlayerIsWarned) {
    const struct {
        uint16_t category;
        int16_t kind;
        int16_t weakness;
        const char *warning;
    } cases[] = {
        {WEAPON, WEAPON_WAR_HAMMER, 0,
         "You can barely lift the war hammer; 8 more strength would be ideal."},
        {ARMOR, ARMOR_PLATE, 2,
         "You stagger under the weight of the plate armor; 9 more strength would be ideal."},
        // An effective strength below 0 counts as 0.
        {WEAPON, WEAPON_SWORD, 15,
         "You can barely lift the sword; 14 more strength would be ideal."},
    };
    for (const auto &c : cases) {
        player.weakness = c.weakness;
        ASSERT_TRUE(equipItem(itemFixture::packKnown(c.category, c.kind), false, nullptr));
        // The warning is written before the "Now wielding" or "Now wearing" line, which makes it
        // the second newest.
        EXPECT_EQ(archivedText(2), c.warning);
    }
    player.weakness = 0;
    // The archive must be empty here, or an old warning would stand at position 2 and spoil the
    // last check.
    deleteMessages();
    clearMessageArchive();
    ASSERT_TRUE(equipItem(itemFixture::packKnown(WEAPON, WEAPON_DAGGER), false, nullptr));
    EXPECT_EQ(archivedText(1), "Now wielding a +0 dagger <12> instead of your sword.")
        << "no warning when strong enough";
    EXPECT_EQ(archivedText(2), "");
}

TEST_F(EquipmentTest, HasteHalvesAndSlownessDoublesTheDurations) {
    player.status[STATUS_HASTED] = 5;
    // Setting a status does not touch the durations. They are worked out from the normal 100 when
    // this is called.
    updateEncumbrance();
    EXPECT_EQ(player.moveTicks, 50);
    EXPECT_EQ(player.attackTicks, 50);
    // Haste is cleared first so that the two effects do not mix.
    player.status[STATUS_HASTED] = 0;
    player.status[STATUS_SLOWED] = 5;
    updateEncumbrance();
    EXPECT_EQ(player.moveTicks, 200);
    EXPECT_EQ(player.attackTicks, 200);
}

// An enchantment is worth 1 plus what one more point of strength would bring. That is 0.25 when
// the player is strong enough and 2.5 when the item is too heavy, so 5/4 and 7/2. Items that need
// no strength get exactly 1.
TEST_F(EquipmentTest, OneEnchantmentAddsMoreToAnItemTooHeavyToUseWell) {
    item *dagger = itemFixture::packKnown(WEAPON, WEAPON_DAGGER);
    // Multiplying before dividing keeps the quarter, which integer division would otherwise lose.
    EXPECT_EQ(enchantIncrement(dagger), FIXED_ONE * 5 / 4);
    player.weakness = 1;
    EXPECT_EQ(enchantIncrement(dagger), FIXED_ONE * 7 / 2);
    dagger->requiredStrength = 0;
    EXPECT_EQ(enchantIncrement(dagger), FIXED_ONE);
    EXPECT_EQ(enchantIncrement(itemFixture::packKnown(RING, RING_LIGHT)), FIXED_ONE);
}

TEST_F(EquipmentTest, EnchantLevelsKnownAndAsTheyWork) {
    item *staff = itemFixture::packKnown(STAFF, STAFF_LIGHTNING, 3);
    // Assigned and not added, so that the identified flag from packKnown is gone and the outcome
    // rests on this flag alone.
    staff->flags = ITEM_MAX_CHARGES_KNOWN;
    staff->charges = 1;
    EXPECT_TRUE(enchantLevelKnown(staff));
    // A staff works at its level of 3 although 1 charge is left, while the wand below works by its
    // charges.
    EXPECT_EQ(effectiveEnchantLevel(staff), 3);
    item *wand = itemFixture::packKnown(WAND, WAND_SLOWNESS, 0);
    wand->flags = ITEM_MAX_CHARGES_KNOWN;
    wand->charges = 4;
    EXPECT_FALSE(enchantLevelKnown(wand)) << "only a staff's maximum counts";
    EXPECT_EQ(effectiveEnchantLevel(wand), 4);
    wand->flags = ITEM_IDENTIFIED;
    EXPECT_TRUE(enchantLevelKnown(wand));
}

// One row of the disenchantment table: the sword's state going in, then what must remain and what
// must be said.
struct disenchantCase {
    const char *name;
    int16_t runic; // -1 none
    int16_t enchantment;
    bool identified;
    bool keepsRunic;
    bool staysCursed;
    const char *message;
};

class DisenchantmentTest : public EquipmentTest,
                           public ::testing::WithParamInterface<disenchantCase> {};

// A curse is lifted at 0 or above. A good runic is lost at 0 or below, while a bad one stays at
// -2. The fading is reported for an identified sword and passes silently otherwise.
TEST_P(DisenchantmentTest, RunicsAndCursesFollowTheEnchantment) {
    const disenchantCase &c = GetParam();
    item *sword = itemFixture::packKnown(WEAPON, WEAPON_SWORD, c.enchantment);
    // Every row starts out cursed, so staysCursed tells whether the call removed the flag.
    sword->flags = ITEM_CURSED | (c.identified ? ITEM_IDENTIFIED : 0u);
    if (c.runic >= 0) {
        sword->flags |= ITEM_RUNIC | ITEM_RUNIC_SEEN;
        sword->auxValue = c.runic;
    }
    // With an empty archive, an empty text at position 1 means that nothing was said.
    clearMessageArchive();
    checkForDisenchantment(sword);
    EXPECT_EQ((sword->flags & ITEM_RUNIC) != 0, c.keepsRunic);
    EXPECT_EQ((sword->flags & ITEM_CURSED) != 0, c.staysCursed);
    EXPECT_EQ(archivedText(1), c.message);
    if (c.runic >= 0 && !c.keepsRunic) {
        // A lost runic takes its number and the knowledge of it along, so no later code can read a
        // stale one.
        EXPECT_EQ(sword->auxValue, 0);
        EXPECT_FALSE(sword->flags & (ITEM_RUNIC_SEEN | ITEM_RUNIC_KNOWN));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, DisenchantmentTest,
    ::testing::Values(disenchantCase{"goodRunicAboveZeroLosesOnlyItsCurse", WEAPON_RUNIC_SPEED, 1,
                                     true, true, false, ""},
                      disenchantCase{"goodRunicAtZeroFades", WEAPON_RUNIC_QUIETUS, 0, true, false,
                                     false, "the runes fade from your sword."},
                      disenchantCase{"unidentifiedRunicFadesSilently", WEAPON_RUNIC_QUIETUS, -1,
                                     false, false, true, ""},
                      disenchantCase{"badRunicStays", WEAPON_RUNIC_MERCY, -2, true, true, true, ""},
                      disenchantCase{"noRunicAtZeroLosesItsCurse", -1, 0, false, false, false, ""},
                      disenchantCase{"noRunicBelowZeroStaysCursed", -1, -1, false, false, true,
                                     ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A plain TEST, because a real game start builds its own level, player and pack. The starting gear
// must be put on by force, or the player would begin with armor still being donned.
TEST(EquipmentStartTest, TheStartingPackIsWornAtOnce) {
    scratchDirectory scratch;
    startTestGame(1);
    // The pointers are read below, so a missing item has to stop the test here.
    ASSERT_NE(tavrin.equippedWeapon, nullptr);
    ASSERT_NE(tavrin.equippedArmor, nullptr);
    EXPECT_EQ(tavrin.equippedWeapon->kind, WEAPON_DAGGER);
    EXPECT_EQ(tavrin.equippedArmor->kind, ARMOR_LEATHER);
    EXPECT_TRUE(tavrin.equippedWeapon->flags & ITEM_EQUIPPED);
    EXPECT_EQ(player.status[STATUS_DONNING_ARMOR], 0);
    // 30 for leather, and 12 strength against 10 is 2 x 0.25 = 0.5, which adds 5.
    EXPECT_EQ(player.typeData.defense, 35) << "leather armor with half a point of excess";
    EXPECT_EQ(player.typeData.damage.low, 3);
    EXPECT_EQ(player.typeData.damage.high, 4);
    EXPECT_EQ(displayedArmorValue(), 3);
    freeEverything();
}

} // namespace
