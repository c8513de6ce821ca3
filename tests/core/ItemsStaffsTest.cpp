// Staffs and wands in use: empty ones, the blinking staff's range and the blink refused before
// anything is spent, identification by use, and the sentences of recharging.
#include <gtest/gtest.h>

#include <string>

#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "support/PlayFixture.h"

namespace {

// A text shorter than the prefix compares as unequal, so it yields false and needs no length check
// first.
bool startsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A lit room of nineteen by three floor cells from (11, 11) to (29, 13), the player at (11, 12),
// and a pack of the test's own.
class StaffsTest : public ::testing::Test {
protected:
    StaffsTest() { level.litRoom(19); }

    // Enchantment and charges are set apart, so a test can have a drained staff of any strength.
    // No flag is set: a test that needs the player to know the staff adds the flag itself, and
    // marks the kind in staffTable.
    item *staff(int16_t kind, int16_t enchantment, int16_t charges) {
        item *theItem = items.pack(STAFF, kind);
        theItem->enchantment = enchantment;
        theItem->charges = charges;
        return theItem;
    }

    // useStaffOrWand with the keys given; whether the keys count as recorded afterwards.
    bool use(item *theItem, const std::vector<inputEvent> &events, bool *keysRecorded) {
        level.script(events);
        // Read after the script is loaded and before the dialogue opens, so it marks where this
        // use begins. Both highlightedAt() and the check that no target was asked for count from
        // here.
        firstRequest = fakeConsoleEventRequests();
        *keysRecorded = false;
        return useStaffOrWand(theItem, keysRecorded);
    }

    // The cell was highlighted while the dialogue waited for its event n.
    bool highlightedAt(int n, int x, int y) const {
        // Compares the background as it stood during the wait with the background now, and takes a
        // drop of at least 15 in the summed colour parts as a highlight. The present screen has to
        // be free of the highlight, which is why callers run commitDraws() after the dialogue has
        // closed.
        const sentCell then =
            fakeConsoleCellAtRequest(firstRequest + n, x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
        const sentCell now = fakeConsoleCell(x + MAP_OFFSET_X, y + MAP_OFFSET_Y);
        return then.back[0] + then.back[1] + then.back[2] - now.back[0] - now.back[1] -
                   now.back[2] >=
               15;
    }

    playFixture level;
    itemFixture items;
    int firstRequest = 0;
};

// Both the staff and its kind are marked as known, so the refusal comes before targeting. The
// empty script fits that: no key is needed, no turn passes and nothing counts as recorded.
TEST_F(StaffsTest, AKnownEmptyStaffCostsNothing) {
    item *fire = staff(STAFF_FIREBOLT, 2, 0);
    fire->flags |= ITEM_IDENTIFIED;
    staffTable[STAFF_FIREBOLT].identified = true;
    bool keysRecorded;

    EXPECT_FALSE(use(fire, {}, &keysRecorded));

    EXPECT_EQ(lastMessage(), "Your staff of firebolt has no charges.");
    EXPECT_FALSE(keysRecorded);
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_EQ(fakeConsoleEventRequests(), firstRequest) << "no target is asked for";
}

TEST_F(StaffsTest, AnUnknownEmptyWandFizzlesAndTeachesThatItIsEmpty) {
    item *wand = items.pack(WAND, WAND_SLOWNESS);
    wand->charges = 0;
    bool keysRecorded;

    // The result is false although a turn was spent, so false alone does not mean that nothing
    // happened. It is keysRecorded that separates this fizzle from a cancelled or refused use,
    // where it stays false.
    EXPECT_FALSE(use(wand, {keyEvent('l'), keyEvent(KEY_RETURN)}, &keysRecorded));

    EXPECT_TRUE(keysRecorded);
    EXPECT_TRUE(wand->flags & ITEM_MAX_CHARGES_KNOWN);
    EXPECT_EQ(tavrin.playerTurnCount, 1u) << "the fizzle costs the turn";
    const std::string text = lastMessage();
    EXPECT_TRUE(startsWith(text, "Your ")) << text;
    // The wand's unidentified name stands between the two parts checked, so the test does not
    // depend on what that name is.
    EXPECT_NE(text.find(" wand fizzles; it must be depleted."), std::string::npos) << text;
}

TEST_F(StaffsTest, CancellingTheTargetCostsAndRecordsNothing) {
    item *fire = staff(STAFF_FIREBOLT, 2, 2);
    // Set beforehand so that the test can see it survive. A successful use clears it, as
    // AnEvidentEffectNamesTheKind shows, but a cancelled one must not.
    tavrin.featStatus[1] = true;
    bool keysRecorded;

    EXPECT_FALSE(use(fire, {keyEvent(KEY_ESCAPE)}, &keysRecorded));

    EXPECT_FALSE(keysRecorded);
    EXPECT_EQ(fire->charges, 2);
    EXPECT_TRUE(tavrin.featStatus[1]) << "Pure Warrior still holds";
}

TEST_F(StaffsTest, AnEvidentEffectNamesTheKind) {
    item *wand = items.pack(WAND, WAND_SLOWNESS);
    wand->charges = 3;
    char unknownName[ITEM_NAME_SIZE];
    // Taken before the use, because the use identifies the kind and the name would then come out
    // differently. The expected message still calls the wand by its old name.
    itemName(wand, unknownName, false, false, nullptr);
    creature *goblin = level.addMonster(14, 12);
    tavrin.featStatus[1] = true;
    bool keysRecorded;

    // Three steps east lead from the player at x = 11 to the goblin at x = 14, and Return confirms
    // the target.
    EXPECT_TRUE(use(wand, {keyEvent('l'), keyEvent('l'), keyEvent('l'), keyEvent(KEY_RETURN)},
                    &keysRecorded));

    EXPECT_TRUE(keysRecorded);
    EXPECT_GT(goblin->status[STATUS_SLOWED], 0);
    EXPECT_TRUE(wandTable[WAND_SLOWNESS].identified);
    EXPECT_EQ(lastMessage(), std::string("(Your ") + unknownName + " must be a wand of slowness.)");
    EXPECT_FALSE(tavrin.featStatus[1]) << "Pure Warrior is lost";
    EXPECT_EQ(wand->charges, 3) << "the caller spends the charge";
}

TEST_F(StaffsTest, AKnownBlinkingStaffLimitsTheTargetToItsReach) {
    staffTable[STAFF_BLINKING].identified = true;
    item *blink = staff(STAFF_BLINKING, 3, 3);
    blink->flags |= ITEM_MAX_CHARGES_KNOWN;
    // Three long moves push the cursor well past the staff's reach before Escape closes the
    // dialogue, so the highlight at the last wait shows whether the path was cut short.
    const std::vector<inputEvent> keys = {keyEvent('l', false, true), keyEvent('l', false, true),
                                          keyEvent('l', false, true), keyEvent(KEY_ESCAPE)};
    bool keysRecorded;

    use(blink, keys, &keysRecorded);
    commitDraws();
    // staffBlinkDistance(3) is 8 cells.
    EXPECT_TRUE(highlightedAt(3, 19, 12));
    EXPECT_FALSE(highlightedAt(3, 20, 12));

    // The kind stays identified and only the knowledge of this staff's maximum charges goes. That
    // alone lifts the limit, since the reach follows from the enchantment.
    blink->flags &= ~ITEM_MAX_CHARGES_KNOWN;
    use(blink, keys, &keysRecorded);
    commitDraws();
    EXPECT_TRUE(highlightedAt(3, 24, 12)) << "a reach the player does not know is no limit";
}

TEST_F(StaffsTest, ABlinkIntoAWallIsRefusedBeforeAnythingIsSpent) {
    staffTable[STAFF_BLINKING].identified = true;
    item *blink = staff(STAFF_BLINKING, 3, 3);
    blink->flags |= ITEM_IDENTIFIED;
    bool keysRecorded;

    // One step west of the player at x = 11 is x = 10, the room's wall. The refusal comes only
    // after the target is confirmed, yet charge, turn and recording all stay untouched.
    EXPECT_FALSE(use(blink, {keyEvent('h'), keyEvent(KEY_RETURN)}, &keysRecorded));

    EXPECT_FALSE(keysRecorded);
    EXPECT_EQ(blink->charges, 3);
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(player.location == (position{11, 12}));
    EXPECT_EQ(lastMessage(), "you cannot blink there.");
}

TEST_F(StaffsTest, AStaffFiresAtItsEnchantment) {
    staffTable[STAFF_BLINKING].identified = true;
    item *blink = staff(STAFF_BLINKING, 2, 2);
    bool keysRecorded;

    // The test does not mark the staff's strength as known, so the cursor may go further than the
    // staff carries. The landing cell therefore comes from the enchantment and not from the
    // target: 11 + 6 = 17.
    EXPECT_TRUE(use(blink,
                    {keyEvent('l', false, true), keyEvent('l', false, true),
                     keyEvent('l', false, true), keyEvent(KEY_RETURN)},
                    &keysRecorded));

    // A staff of blinking of 2 carries the player staffBlinkDistance(2) = 6 cells.
    EXPECT_TRUE(player.location == (position{17, 12}));
}

TEST_F(StaffsTest, AHallucinatingPlayerGetsNoAutomaticTarget) {
    staffTable[STAFF_HEALING].identified = true;
    item *healing = staff(STAFF_HEALING, 2, 2);
    creature *ally = level.addMonster(14, 12);
    ally->state = STATE_ALLY;
    ally->health = 3;
    refreshSideBar(-1, -1, false);
    bool keysRecorded;

    player.status[STATUS_HALLUCINATING] = 20;
    // Both uses send nothing but Return, so they accept whatever cell the dialogue opens on. With
    // hallucination that is the player's own cell and the use fails, which leaves the ally at 3
    // for the second half.
    EXPECT_FALSE(use(healing, {keyEvent(KEY_RETURN)}, &keysRecorded)) << "the player's own cell";
    EXPECT_EQ(ally->health, 3);

    player.status[STATUS_HALLUCINATING] = 0;
    EXPECT_TRUE(use(healing, {keyEvent(KEY_RETURN)}, &keysRecorded)) << "the ally is offered";
    EXPECT_GT(ally->health, 3);
}

// ---------------------------------------------------------------------------------------------
// Recharging

struct rechargeCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters and digits, without spaces.
    const char *what;
    int staffs;
    int wands;
    int charms;
    uint16_t categories;
    const char *sentence;
};

class RechargeTest : public StaffsTest, public ::testing::WithParamInterface<rechargeCase> {};

TEST_P(RechargeTest, TheSentenceNamesWhatWasRecharged) {
    const rechargeCase &c = GetParam();
    for (int i = 0; i < c.staffs; i++) {
        staff(STAFF_LIGHTNING, 3, 0);
    }
    for (int i = 0; i < c.wands; i++) {
        items.pack(WAND, WAND_SLOWNESS)->charges = 0;
    }
    for (int i = 0; i < c.charms; i++) {
        // A charm counts the other way from a staff or wand: recharging brings its charges down to
        // 0. A value of 50 is therefore a charm that still has something to gain.
        items.pack(CHARM, 0)->charges = 50;
    }

    rechargeItems(c.categories);

    EXPECT_EQ(lastMessage(), c.sentence);
}

// Singular or plural follows the number of items recharged. WandsAlone also carries an empty staff
// and Nothing carries two empty wands, but their masks omit those categories, so the sentence must
// not mention them.
INSTANTIATE_TEST_SUITE_P(
    Sentences, RechargeTest,
    ::testing::Values(
        rechargeCase{"StaffAndCharms", 1, 0, 2, STAFF | CHARM,
                     "a surge of energy courses through your pack, recharging your staff and "
                     "charms."},
        rechargeCase{"AllThree", 2, 1, 1, STAFF | WAND | CHARM,
                     "a surge of energy courses through your pack, recharging your staffs, wand "
                     "and charm."},
        rechargeCase{"WandsAlone", 1, 2, 0, WAND,
                     "a surge of energy courses through your pack, recharging your wands."},
        rechargeCase{"Nothing", 0, 2, 0, STAFF | CHARM,
                     "a surge of energy courses through your pack, but nothing happens."}),
    [](const ::testing::TestParamInfo<rechargeCase> &info) { return info.param.what; });

// A staff is filled up to its enchantment whatever it held, so 0 and 1 both become 3. A wand gains
// a single charge, 2 to 3, and a charm drops from 80 to 0.
TEST_F(StaffsTest, RechargingRefillsStaffsAndAddsAChargeToWands) {
    item *lightning = staff(STAFF_LIGHTNING, 3, 0);
    item *blink = staff(STAFF_BLINKING, 3, 1);
    item *obstruction = staff(STAFF_OBSTRUCTION, 4, 0);
    item *broken = staff(STAFF_FIREBOLT, 0, 0);
    item *wand = items.pack(WAND, WAND_SLOWNESS);
    wand->charges = 2;
    item *charm = items.pack(CHARM, 0);
    charm->charges = 80;

    rechargeItems(STAFF | WAND | CHARM);

    EXPECT_EQ(lightning->charges, 3);
    // Recharging also restarts auxValue, as a base divided by the enchantment in whole numbers:
    // 5000 / 3 = 1666 here. Blinking and obstruction use a base of 10000, giving 3333 for
    // enchantment 3 and 2500 for 4.
    EXPECT_EQ(lightning->auxValue, 5000 / 3);
    EXPECT_EQ(blink->charges, 3);
    EXPECT_EQ(blink->auxValue, 10000 / 3);
    EXPECT_EQ(obstruction->auxValue, 10000 / 4);
    EXPECT_EQ(broken->charges, 0) << "a staff of enchantment 0 is guarded, not divided by";
    EXPECT_EQ(broken->auxValue, 5000);
    EXPECT_EQ(wand->charges, 3);
    EXPECT_EQ(charm->charges, 0);
}

} // namespace
