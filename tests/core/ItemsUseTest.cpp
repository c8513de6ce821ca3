// Using items: every potion, scroll, charm and food through the apply command on a small level
// with its message and its effect; the confirmations, the recorded keys and what is used up;
// the enchanting and identify questions that repeat, the staff's new delay, summoning and the
// recharging scroll and charm.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Cells.h"
#include "IO.h"
#include "Items.h"
#include "Math.h"
#include "Monsters.h"
#include "PowerTables.h"
#include "Time.h"
#include "support/GameFixture.h"
#include "support/PlayFixture.h"

namespace {

// A cell of the level holds the feature's tile on the feature's layer.
bool featureTileOnLevel(int32_t feature) {
    // The tile id alone is not enough: the match is made on the one layer the catalog row names,
    // so the same number on another layer of a cell does not count. The scan covers the whole map
    // and stops at the first match, which lets a feature that spreads or lands off centre still be
    // found.
    const dungeonFeature &row = dungeonFeatureCatalog[feature];
    for (int x = 0; x < MAP_WIDTH; x++) {
        for (int y = 0; y < MAP_HEIGHT; y++) {
            if (pmap[x][y].terrainLayers[row.layer] == row.tileId) {
                return true;
            }
        }
    }
    return false;
}

// A lit room of nineteen by three floor cells from (11, 11) to (29, 13), the player at (11, 12)
// with forty hit points, strength 12 and a pack of the test's own.
class UseTest : public ::testing::Test {
protected:
    UseTest() {
        level.litRoom(19);
        // Maximum and current health are set together because the cases build on the exact forty.
        // The life potion adds 25%, so 40 becomes 50, and its check compares against that number.
        player.typeData.maxHealth = 40;
        player.health = 40;
        tavrin.strength = 12;
        // Feats start out as held, so a use that forfeits one shows up as a false entry
        // afterwards. The tests for potions, scrolls, charms and food each look at the entry their
        // kind of item should cost.
        for (bool &feat : tavrin.featStatus) {
            feat = true;
        }
    }

    // apply with the keys given, its keys recorded.
    bool use(item *theItem, const std::vector<inputEvent> &events = {}) {
        // The events are queued before apply runs because its questions read them as they come up.
        // The result tells whether the use went through: the tests expect false where a question
        // was declined or the item could not be used, and the player's turn count then stays at 0.
        level.script(events);
        startRecordingKeys();
        return apply(theItem, true);
    }

    // Members are built in this order and destroyed in reverse, so the level exists before the
    // items and outlives them. Both are ready by the time the constructor body above calls
    // litRoom.
    playFixture level;
    itemFixture items;
};

// ---------------------------------------------------------------------------------------------
// Every kind through apply

struct kindCase {
    // The kind indexes the category's table, and it is also what caseName turns into the name of
    // the test.
    int16_t kind;
    const char *text; // a message the use gives; none when the effect speaks for itself
    // Called after the use has finished. It captures nothing and reads the global game state, so
    // it depends on the numbers that the test body sets up first, such as the starting health and
    // the charm's enchantment.
    std::function<bool()> effect;
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so each other
// character is replaced: "detect magic" becomes "detect_magic". The names are asked for while
// tests are being registered, before a fixture is built, so the table must hold them from the
// start. The string is a copy, which leaves the table's own name alone.
std::string caseName(uint16_t category, int16_t kind) {
    std::string name = tableForItemCategory(category)[kind].name;
    for (char &c : name) {
        // The cast matters because isalnum is undefined for a negative value other than EOF, which
        // a plain char can hold.
        if (!isalnum((unsigned char)c)) {
            c = '_';
        }
    }
    return name;
}

// Where a case checks an exact duration it reads statusMax and not status, because apply also
// plays the turn that follows and the running count may have dropped by then. The gases and the
// burning are checked just for being above 0. The list is a local static, so it is built on the
// first call and the reference stays valid afterwards.
const std::vector<kindCase> &potionCases() {
    static const std::vector<kindCase> cases = {
        {POTION_LIFE, "you heal completely and your maximum health increases by 25%.",
         [] { return player.typeData.maxHealth == 50 && player.health == 50; }},
        {POTION_STRENGTH, "newfound strength surges through your body.",
         [] { return tavrin.strength == 13; }},
        {POTION_TELEPATHY, "you can somehow tell that you are alone on this depth at the moment.",
         [] { return player.statusMax[STATUS_TELEPATHIC] == 300; }},
        {POTION_LEVITATION, "you float into the air!",
         [] { return player.statusMax[STATUS_LEVITATING] == 100; }},
        {POTION_DETECT_MAGIC, "you can somehow feel the presence of magic in your pack.",
         [] { return potionTable[POTION_DETECT_MAGIC].polarityRevealed; }},
        {POTION_SPEED, "you feel yourself speed up.",
         [] { return player.status[STATUS_HASTED] > 0; }},
        {POTION_FIRE_IMMUNITY, "a comforting breeze envelops you, and you no longer fear fire.",
         [] { return player.statusMax[STATUS_IMMUNE_TO_FIRE] == 150; }},
        {POTION_INVISIBILITY, "you shiver as a chill runs up your spine.",
         [] { return player.statusMax[STATUS_INVISIBLE] == 75; }},
        {POTION_CAUSTIC_GAS, "caustic gas billows out of the open flask!",
         [] { return featureTileOnLevel(DF_CAUSTIC_POTION); }},
        {POTION_PARALYSIS,
         "your muscles stiffen as a cloud of pink gas bursts from the open flask!",
         [] { return player.statusMax[STATUS_PARALYZED] > 0; }},
        {POTION_HALLUCINATION, "colors are everywhere! The walls are singing!",
         [] { return player.statusMax[STATUS_HALLUCINATING] == 300; }},
        {POTION_CONFUSION,
         "a shimmering cloud of rainbow-colored gas billows out of the open flask!",
         [] { return player.statusMax[STATUS_CONFUSED] > 0; }},
        {POTION_INCINERATION, "as you uncork the flask, it explodes in flame!",
         [] { return player.statusMax[STATUS_BURNING] > 0; }},
        {POTION_DARKNESS, "your vision flickers as a cloak of darkness settles around you!",
         [] { return player.statusMax[STATUS_DARKENED] == 400; }},
        {POTION_DESCENT, "vapor pours out of the flask and causes the floor to disappear!",
         [] { return !levelChanges.empty(); }},
        {POTION_CREEPING_DEATH, "a handful of tiny spores burst out of the open flask!",
         [] { return featureTileOnLevel(DF_CREEPING_DEATH_POTION); }},
    };
    return cases;
}

class PotionKindTest : public UseTest, public ::testing::WithParamInterface<kindCase> {};

// Two potions are packed and one is drunk, so the item survives the use and its quantity and pack
// letter can still be read in the checks at the end.
TEST_P(PotionKindTest, DrinkingSaysWhatItDoesDoesItAndNamesTheKind) {
    const kindCase &c = GetParam();
    // Half of the maximum, so that healing is visible: the life case must climb from 20 to the new
    // maximum of 50.
    player.health = 20;
    item *potion = items.pack(POTION, c.kind, 2);
    char name[ITEM_NAME_SIZE];
    const int16_t quantity = potion->quantity;
    // The expected name is that of a single, identified potion, so both the quantity and the
    // kind's flag are changed for the call to itemName. Both are put back before the drinking: a
    // kind that was already identified would defeat the later check that drinking identifies it,
    // and a quantity left at 1 would leave no potion over.
    potion->quantity = 1;
    potionTable[c.kind].identified = true;
    itemName(potion, name, false, true, nullptr);
    potionTable[c.kind].identified = false;
    potion->quantity = quantity;

    // The spaces answer whatever waits for a key during the use. Four are queued for each kind
    // alike, and the check of the recorded keys shows that they do not end up in the record.
    ASSERT_TRUE(use(potion, std::vector<inputEvent>(4, keyEvent(' '))));

    EXPECT_TRUE(messageShown(c.text)) << c.text;
    EXPECT_TRUE(c.effect());
    EXPECT_TRUE(potionTable[c.kind].identified);
    EXPECT_TRUE(messageShown(std::string("(It must have been ") + name + ".)"));
    EXPECT_EQ(potion->quantity, 1);
    EXPECT_FALSE(tavrin.featStatus[3]) << "Archivist is lost";
    // The record holds the command and the item's letter and nothing else, which is what a replay
    // needs to repeat the use.
    EXPECT_EQ(recordedKeys(), std::string("a") + potion->packLetter);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PotionKindTest, ::testing::ValuesIn(potionCases()),
                         [](const ::testing::TestParamInfo<kindCase> &info) {
                             return caseName(POTION, info.param.kind);
                         });

// The expected numbers are worked out for enchantment 2, which the test gives the charm.
// charmProtection takes a fixed-point value, hence 2 * FIXED_ONE, while charmEffectDuration takes
// the plain integer. The shattering case looks at (10, 12), the wall cell directly left of the
// player's place at (11, 12). A case with no message or with an effect that returns true still has
// its recharge delay and use turn checked by the test.
const std::vector<kindCase> &charmCases() {
    static const std::vector<kindCase> cases = {
        {CHARM_HEALTH, "You feel much healthier.", [] { return player.health > 10; }},
        {CHARM_PROTECTION, "A shimmering shield coalesces around you.",
         [] { return player.statusMax[STATUS_SHIELDED] == charmProtection(2 * FIXED_ONE); }},
        {CHARM_HASTE, "you feel yourself speed up.",
         [] { return player.statusMax[STATUS_HASTED] == charmEffectDuration(CHARM_HASTE, 2); }},
        {CHARM_FIRE_IMMUNITY, "you no longer fear fire.",
         [] {
             return player.statusMax[STATUS_IMMUNE_TO_FIRE] ==
                    charmEffectDuration(CHARM_FIRE_IMMUNITY, 2);
         }},
        {CHARM_INVISIBILITY, "You shiver as a chill runs up your spine.",
         [] {
             return player.statusMax[STATUS_INVISIBLE] ==
                    charmEffectDuration(CHARM_INVISIBILITY, 2);
         }},
        {CHARM_TELEPATHY, "you can somehow tell that you are alone on this depth at the moment.",
         [] {
             return player.statusMax[STATUS_TELEPATHIC] == charmEffectDuration(CHARM_TELEPATHY, 2);
         }},
        {CHARM_LEVITATION, "you float into the air!",
         [] {
             return player.statusMax[STATUS_LEVITATING] == charmEffectDuration(CHARM_LEVITATION, 2);
         }},
        {CHARM_SHATTERING,
         "your charm emits a wave of turquoise light that pierces the nearby walls!",
         [] { return !cellHasTerrainFlag(10, 12, TERRAIN_BLOCKS_VISION); }},
        {CHARM_GUARDIAN, "your charm flashes and the form of a mythical guardian coalesces!",
         [] {
             // The guardian has to be found by searching the list, since apply does not hand it
             // back. Kind, allegiance, leader and a distance of 1 from the player's cell must all
             // hold for the same creature. nextCreature advances the iterator, so it is called
             // once per pass.
             for (creatureIterator it = iterateCreatures(monsters); hasNextCreature(it);) {
                 const creature *monst = nextCreature(&it);
                 if (monst->typeData.id == MONSTER_GUARDIAN_SPIRIT && monst->state == STATE_ALLY &&
                     monst->leader == &player &&
                     distanceBetween(monst->location.x, monst->location.y, 11, 12) == 1) {
                     return true;
                 }
             }
             return false;
         }},
        {CHARM_TELEPORTATION, nullptr, [] { return true; }},
        {CHARM_RECHARGING, "a surge of energy courses through your pack, recharging your staff.",
         [] { return packItems->next->category == STAFF && packItems->next->charges == 2; }},
        {CHARM_NEGATION, "your charm emits a numbing torrent of anti-magic!", [] { return true; }},
    };
    return cases;
}

class CharmKindTest : public UseTest, public ::testing::WithParamInterface<kindCase> {};

TEST_P(CharmKindTest, InvokingSaysWhatItDoesDoesItAndStartsTheWait) {
    const kindCase &c = GetParam();
    // The health case passes when health ends above this 10, so the starting value has to be well
    // below the maximum of 40.
    player.health = 10;
    // The staff is there for the recharging case, which expects it to be the first item of the
    // pack and to end with 2 charges, the enchantment set below. The other cases carry it along
    // unused.
    item *staff = items.pack(STAFF, STAFF_LIGHTNING);
    staff->enchantment = 2;
    item *charm = items.pack(CHARM, c.kind);
    charm->enchantment = 2;

    ASSERT_TRUE(use(charm, std::vector<inputEvent>(4, keyEvent(' '))));

    if (c.text) {
        EXPECT_TRUE(messageShown(c.text)) << c.text;
    }
    EXPECT_TRUE(c.effect());
    // The turn that followed took one turn of the wait, or none for a hasted player.
    const int16_t delay = charmRechargeDelay(c.kind, 2);
    EXPECT_EQ(charm->charges, c.kind == CHARM_HASTE ? delay : delay - 1);
    // The use is stamped with the turn count at the moment of invoking. The turn that follows
    // moves the count on by one, so the stamp lies one behind, and this holds for the haste charm
    // too although its wait has not yet gone down.
    EXPECT_EQ(charm->recentUseTurns[0], tavrin.totalTurnCount - 1);
    EXPECT_FALSE(tavrin.featStatus[1]) << "Pure Warrior is lost";
    (void)staff;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CharmKindTest, ::testing::ValuesIn(charmCases()),
                         [](const ::testing::TestParamInfo<kindCase> &info) {
                             return caseName(CHARM, info.param.kind);
                         });

// Scrolls: each case may prepare the pack and the level before the reading and answers the
// questions with its keys.
struct scrollCase {
    int16_t kind;
    const char *text;
    // Runs before the scroll itself is packed, so what it packs comes first and takes the first
    // letter.
    std::function<void(itemFixture &)> prepare;
    // The answers to the scroll's own questions. The test appends four spaces after them, so a
    // case lists just the keys up to its last real answer.
    std::vector<inputEvent> keys;
    std::function<bool()> effect;
};

// The search starts at packItems->next because packItems is the head of the list and not an item.
// The first match is returned, or null if there is none; the effects below use the result without
// a check, so their prepare step must have packed the item.
item *packed(uint16_t category, int16_t kind) {
    for (item *theItem = packItems->next; theItem; theItem = theItem->next) {
        if (theItem->category == category && theItem->kind == kind) {
            return theItem;
        }
    }
    return nullptr;
}

// The enchanting and identify cases answer with a space and then the letter 'a', which belongs to
// the item that their prepare step packed. A case whose effect returns true relies on the message,
// the identification and the using up that the test checks for each scroll.
const std::vector<scrollCase> &scrollCases() {
    static const std::vector<scrollCase> cases = {
        {SCROLL_ENCHANTING,
         "your leather armor gleams briefly in the darkness.",
         [](itemFixture &items) { items.pack(ARMOR, ARMOR_LEATHER); },
         {keyEvent(' '), keyEvent('a')},
         [] { return packed(ARMOR, ARMOR_LEATHER)->enchantment == 1; }},
        {SCROLL_IDENTIFY,
         "this is a potion of speed.",
         [](itemFixture &items) { items.pack(POTION, POTION_SPEED)->flags |= ITEM_IDENTIFIABLE; },
         {keyEvent(' '), keyEvent('a')},
         [] { return potionTable[POTION_SPEED].identified; }},
        {SCROLL_TELEPORTATION, nullptr, [](itemFixture &) {}, {}, [] { return true; }},
        {SCROLL_REMOVE_CURSE,
         "your pack glows with a cleansing light, and a malevolent energy disperses.",
         [](itemFixture &items) { items.pack(ARMOR, ARMOR_LEATHER)->flags |= ITEM_CURSED; },
         {},
         [] { return !(packed(ARMOR, ARMOR_LEATHER)->flags & ITEM_CURSED); }},
        {SCROLL_RECHARGING,
         "a surge of energy courses through your pack, recharging your staff.",
         [](itemFixture &items) { items.pack(STAFF, STAFF_LIGHTNING)->enchantment = 3; },
         {},
         [] { return packed(STAFF, STAFF_LIGHTNING)->charges == 3; }},
        {SCROLL_PROTECT_ARMOR,
         "a protective golden light surrounds you, but it quickly disperses.",
         [](itemFixture &) {},
         {},
         [] { return true; }},
        {SCROLL_PROTECT_WEAPON,
         "a protective golden light covers your dagger.",
         [](itemFixture &items) {
             item *dagger = items.pack(WEAPON, WEAPON_DAGGER);
             // The flag and the pointer in tavrin describe the same fact and are set together
             // here, because the dagger is put in hand without going through equipItem.
             dagger->flags |= ITEM_EQUIPPED;
             tavrin.equippedWeapon = dagger;
         },
         {},
         [] { return packed(WEAPON, WEAPON_DAGGER)->flags & ITEM_PROTECTED; }},
        {SCROLL_SANCTUARY,
         "sprays of color arc to the ground, forming glyphs where they alight.",
         [](itemFixture &) {},
         {},
         [] { return featureTileOnLevel(DF_SACRED_GLYPHS); }},
        {SCROLL_MAGIC_MAPPING,
         "this scroll has a map on it!",
         [](itemFixture &) {
             // A closed room away from the player, with floor at (41, 21) and (42, 21), and a lone
             // secret door elsewhere give the map something to reveal that the player has not
             // seen.
             drawMap(40, 20, {"WWWW", "W..W", "WWWW"});
             setTile(60, 5, LAYER_DUNGEON, TILE_SECRET_DOOR);
         },
         {},
         [] {
             // Mapping is not the same as seeing: the floor of the far room must be flagged as
             // mapped yet remain undiscovered. The secret door must have turned into another tile
             // and be mapped as well. Cell (2, 2), away from anything drawn, must stay unmapped,
             // and (12, 12) in the lit room must be marked as having no hidden trap.
             return (pmap[41][21].cellFlags & CELL_MAGIC_MAPPED) &&
                    !(pmap[41][21].cellFlags & CELL_DISCOVERED) &&
                    pmap[60][5].terrainLayers[LAYER_DUNGEON] != TILE_SECRET_DOOR &&
                    (pmap[60][5].cellFlags & CELL_MAGIC_MAPPED) &&
                    !(pmap[2][2].cellFlags & CELL_MAGIC_MAPPED) &&
                    (pmap[12][12].cellFlags & CELL_NO_HIDDEN_TRAP);
         }},
        {SCROLL_NEGATION,
         "the scroll emits a numbing torrent of anti-magic!",
         [](itemFixture &) {},
         {},
         [] { return true; }},
        {SCROLL_SHATTERING,
         "the scroll emits a wave of turquoise light that pierces the nearby walls!",
         [](itemFixture &) {},
         {},
         [] { return !cellHasTerrainFlag(10, 12, TERRAIN_BLOCKS_VISION); }},
        {SCROLL_DISCORD,
         "the scroll emits a wave of unsettling purple radiation!",
         [](itemFixture &) {},
         {},
         [] { return true; }},
        {SCROLL_AGGRAVATE_MONSTERS,
         "the scroll emits a piercing shriek that echoes throughout the dungeon!",
         [](itemFixture &) {},
         {},
         [] { return true; }},
        {SCROLL_SUMMON_MONSTERS,
         nullptr,
         [](itemFixture &) {},
         {},
         [] {
             // Which outcome comes depends on random draws, so any of the three messages counts:
             // several monsters, a single one, or none at all.
             return messageShown("the fabric of space ripples, and monsters appear!") ||
                    messageShown("the fabric of space ripples, and a monster appears!") ||
                    messageShown(
                        "the fabric of space boils violently around you, but nothing happens.");
         }},
    };
    return cases;
}

class ScrollKindTest : public UseTest, public ::testing::WithParamInterface<scrollCase> {};

TEST_P(ScrollKindTest, ReadingSaysWhatItDoesDoesItAndNamesTheKind) {
    const scrollCase &c = GetParam();
    // This has to come before the scroll is packed. If the scroll went in first it would take the
    // letter 'a', and the keys of the enchanting and identify cases would point at the scroll
    // instead of their target.
    c.prepare(items);
    item *scroll = items.pack(SCROLL, c.kind);
    char name[ITEM_NAME_SIZE];
    // The kind is identified just long enough for itemName to give the real name, then hidden
    // again so that the reading has something to reveal. Only one scroll is packed here, so the
    // quantity needs no change as it does for potions.
    scrollTable[c.kind].identified = true;
    itemName(scroll, name, false, true, nullptr);
    scrollTable[c.kind].identified = false;
    std::vector<inputEvent> keys = c.keys;
    keys.insert(keys.end(), 4, keyEvent(' '));

    ASSERT_TRUE(use(scroll, keys));

    if (c.text) {
        EXPECT_TRUE(messageShown(c.text)) << c.text;
    }
    EXPECT_TRUE(c.effect());
    EXPECT_TRUE(scrollTable[c.kind].identified);
    // Enchanting and identify name themselves; the others are named after their reading.
    EXPECT_EQ(messageShown(std::string("(It must have been ") + name + ".)"),
              c.kind > SCROLL_IDENTIFY);
    EXPECT_FALSE(itemIsCarried(scroll));
    EXPECT_FALSE(tavrin.featStatus[3]) << "Archivist is lost";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ScrollKindTest, ::testing::ValuesIn(scrollCases()),
                         [](const ::testing::TestParamInfo<scrollCase> &info) {
                             return caseName(SCROLL, info.param.kind);
                         });

TEST_F(UseTest, TheSanctuaryScrollIsNamedAsTheCatalogNamesIt) {
    EXPECT_STREQ(scrollTable[SCROLL_SANCTUARY].name, "sanctuary");
}

struct foodCase {
    int16_t kind;
    const char *text;
    // The stomach's level right after eating, before the following turn is taken off. From 300,
    // the ration's 2100 means a gain of 1800 and the mango's 1850 a gain of 1550.
    int16_t nutritionAfter;
};

class FoodKindTest : public UseTest, public ::testing::WithParamInterface<foodCase> {};

TEST_P(FoodKindTest, EatingFillsTheStomachAndSaysSo) {
    const foodCase &c = GetParam();
    // Low enough that no question is asked, so the test can call use without keys, and low enough
    // that the ration's 2100 stays under the full value of 2150. The whole gain is therefore
    // visible.
    player.status[STATUS_NUTRITION] = 300;
    item *food = items.pack(FOOD, c.kind);
    ASSERT_TRUE(use(food));
    EXPECT_EQ(newestMessage(), c.text);
    // The turn that follows takes one unit of nutrition.
    EXPECT_EQ(player.status[STATUS_NUTRITION], c.nutritionAfter - 1);
    EXPECT_FALSE(itemIsCarried(food));
    EXPECT_FALSE(tavrin.featStatus[8]) << "Ascetic is lost";
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, FoodKindTest,
    ::testing::Values(foodCase{FOOD_RATION, "That food tasted delicious!", 2100},
                      foodCase{FOOD_MANGO, "My, what a yummy mango!", 1850}),
    [](const ::testing::TestParamInfo<foodCase> &info) { return caseName(FOOD, info.param.kind); });

// ---------------------------------------------------------------------------------------------
// The command

TEST_F(UseTest, ARationAtFullNutritionAsksAndThenLeaves2150) {
    // Two rations let the same item be declined first and eaten second, with its letter still
    // readable at the end.
    item *ration = items.pack(FOOD, FOOD_RATION, 2);
    ASSERT_EQ(player.status[STATUS_NUTRITION], 2150);

    EXPECT_FALSE(use(ration, {keyEvent('n')}));
    EXPECT_EQ(ration->quantity, 2);
    EXPECT_EQ(recordedKeys(), "") << "a no records nothing";
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_TRUE(screenShowedWhileWaiting("hungry enough"));

    player.status[STATUS_NUTRITION] = 2150;
    EXPECT_TRUE(use(ration, {keyEvent('y')}));
    EXPECT_EQ(ration->quantity, 1);
    // The gain is cut off at the full value: 2150 plus the ration's 1800 would be 3950, but the
    // stomach holds 2150, and the turn leaves 2149.
    EXPECT_EQ(player.status[STATUS_NUTRITION], 2150 - 1) << "2150, less the turn that followed";
    EXPECT_EQ(recordedKeys(), std::string("a") + ration->packLetter);
}

TEST_F(UseTest, ARechargingCharmTakesNoTimeAndRecordsNothing) {
    item *charm = items.pack(CHARM, CHARM_HEALTH);
    charm->enchantment = 1;
    // On a charm, charges counts the turns still to wait, so 40 means not ready and 0 means ready.
    // The value must still be 40 at the end, because a refused use passes no turn that could lower
    // it.
    charm->charges = 40;
    EXPECT_FALSE(use(charm));
    EXPECT_EQ(newestMessage(), "Your health charm hasn't finished recharging.");
    EXPECT_EQ(recordedKeys(), "");
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
    EXPECT_EQ(charm->charges, 40);
}

TEST_F(UseTest, AKnownOrSensedBadPotionAsksFirst) {
    item *sensed = items.pack(POTION, POTION_INCINERATION);
    // Only the item's magic has been sensed; its kind is still unknown. The question can therefore
    // warn of something cursed but cannot name the potion.
    sensed->flags |= ITEM_MAGIC_DETECTED;
    EXPECT_FALSE(use(sensed, {keyEvent('n')}));
    EXPECT_TRUE(screenShowedWhileWaiting("Really drink a cursed"));
    EXPECT_EQ(recordedKeys(), "");

    // The other way to the question: here the kind itself is known, so the scroll is named. Escape
    // counts as a no, just as 'n' does above.
    scrollTable[SCROLL_AGGRAVATE_MONSTERS].identified = true;
    item *known = items.pack(SCROLL, SCROLL_AGGRAVATE_MONSTERS);
    EXPECT_FALSE(use(known, {keyEvent(KEY_ESCAPE)}));
    EXPECT_TRUE(screenShowedWhileWaiting("Really read a scroll of"));
    EXPECT_TRUE(itemIsCarried(known));
    EXPECT_EQ(tavrin.playerTurnCount, 0u);
}

TEST_F(UseTest, ADrunkPotionNamesItselfEvenWhenItsEffectDid) {
    item *potion = items.pack(POTION, POTION_DETECT_MAGIC);
    ASSERT_TRUE(use(potion, {keyEvent(' ')}));
    EXPECT_EQ(newestMessage(), "(It must have been a potion of detect magic.)");
}

TEST_F(UseTest, AnItemThatCannotBeAppliedSaysSo) {
    item *armor = items.pack(ARMOR, ARMOR_LEATHER);
    EXPECT_FALSE(use(armor));
    EXPECT_EQ(newestMessage(), "you can't apply leather armor.");
    EXPECT_EQ(recordedKeys(), "");
}

TEST_F(UseTest, TheEnchantingQuestionCannotBeCancelled) {
    item *armor = items.pack(ARMOR, ARMOR_LEATHER);
    item *scroll = items.pack(SCROLL, SCROLL_ENCHANTING);
    // Taken before the use, because the single scroll is used up by it and the item should not be
    // read afterwards.
    const char scrollLetter = scroll->packLetter;
    // Each Escape is refused with a message and the question comes back, with a space queued
    // between the rounds. Two Escapes thus give two refusals before the armor's letter is
    // accepted. The refused keys leave no trace in the record, which holds the command, the scroll
    // and the armor.
    ASSERT_TRUE(use(scroll, {keyEvent(' '), keyEvent(KEY_ESCAPE), keyEvent(' '),
                             keyEvent(KEY_ESCAPE), keyEvent(' '), keyEvent(armor->packLetter)}));
    EXPECT_EQ(messagesContaining("Can't enchant that."), 2);
    EXPECT_EQ(armor->enchantment, 1);
    EXPECT_EQ(armor->enchantCount, 1);
    EXPECT_EQ(recordedKeys(), std::string("a") + scrollLetter + armor->packLetter);
    EXPECT_FALSE(messageShown("(It must have been a scroll of enchanting.)"));
}

TEST_F(UseTest, TheRepeatingQuestionsStopWhenInputHasEnded) {
    item *armor = items.pack(ARMOR, ARMOR_LEATHER);
    item *enchanting = items.pack(SCROLL, SCROLL_ENCHANTING, 2);
    // After the one space there are no more keys, so the question can never be answered. The loop
    // must notice this and give up instead of asking forever; the use still counts as done, but
    // the armor stays at 0.
    EXPECT_TRUE(use(enchanting, {keyEvent(' ')}));
    EXPECT_EQ(armor->enchantment, 0);
    EXPECT_LE(messagesContaining("Can't enchant that."), 1);

    items.pack(POTION, POTION_SPEED);
    item *identifying = items.pack(SCROLL, SCROLL_IDENTIFY);
    EXPECT_TRUE(use(identifying, {keyEvent(' ')}));
    EXPECT_FALSE(potionTable[POTION_SPEED].identified);
}

TEST_F(UseTest, TheIdentifyQuestionRepeatsOverWhatIsKnown) {
    item *known = items.pack(POTION, POTION_SPEED);
    potionTable[POTION_SPEED].identified = true;
    updateIdentifiableItems();
    // What may be picked is decided by this flag on the item, so it is cleared on the known potion
    // and set on the ring by hand to make the ring the one valid answer.
    known->flags &= ~ITEM_IDENTIFIABLE;
    item *unknown = items.pack(RING, RING_STEALTH);
    unknown->flags |= ITEM_IDENTIFIABLE;
    unknown->enchantment = 2;
    item *scroll = items.pack(SCROLL, SCROLL_IDENTIFY);
    const char scrollLetter = scroll->packLetter;

    ASSERT_TRUE(use(scroll, {keyEvent(' '), keyEvent(KEY_ESCAPE), keyEvent(unknown->packLetter),
                             keyEvent(' ')}));
    EXPECT_TRUE(unknown->flags & ITEM_IDENTIFIED);
    EXPECT_EQ(recordedKeys(), std::string("a") + scrollLetter + unknown->packLetter);
    EXPECT_TRUE(messageShown("this is a +2 ring of stealth."));
}

TEST_F(UseTest, WithNothingToEnchantTheScrollSaysSoAndIsUsedUp) {
    item *scroll = items.pack(SCROLL, SCROLL_ENCHANTING);
    ASSERT_TRUE(use(scroll, {keyEvent(' ')}));
    EXPECT_EQ(newestMessage(), "you have nothing that can be enchanted.");
    EXPECT_FALSE(itemIsCarried(scroll));
}

// The name goes straight into the test's name, so it may hold only letters, digits and
// underscores. prepare adjusts the freshly packed item before the scroll is packed, and effect
// examines that same item after the reading.
struct enchantCase {
    const char *what;
    uint16_t category;
    int16_t kind;
    std::function<void(item *)> prepare;
    std::function<bool(const item *)> effect;
};

class EnchantTest : public UseTest, public ::testing::WithParamInterface<enchantCase> {};

TEST_P(EnchantTest, EachCategoryTakesItsEnchantment) {
    const enchantCase &c = GetParam();
    item *target = items.pack(c.category, c.kind);
    c.prepare(target);
    item *scroll = items.pack(SCROLL, SCROLL_ENCHANTING);
    level.script({keyEvent(' '), keyEvent(target->packLetter), keyEvent(' ')});
    // The scroll is read directly and not through apply, so no turn follows. The checks can then
    // compare exact values, such as a charm's wait of 0 or a staff's auxValue of 166, without
    // allowing for a turn's countdown.
    readScroll(scroll);
    EXPECT_TRUE(c.effect(target));
    EXPECT_EQ(target->enchantCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, EnchantTest,
    ::testing::Values(
        // A staff enchanted from 2 to 3 waits 500 / 3 turns for a charge.
        enchantCase{"Staff", STAFF, STAFF_LIGHTNING,
                    [](item *staff) {
                        staff->enchantment = 2;
                        staff->charges = 1;
                    },
                    [](const item *staff) {
                        return staff->enchantment == 3 && staff->charges == 2 &&
                               staff->auxValue == 166;
                    }},
        enchantCase{"Wand", WAND, WAND_SLOWNESS, [](item *wand) { wand->charges = 1; },
                    [](const item *wand) {
                        // A wand gains charges in place of an enchantment: the low end of its
                        // table range is added to the 1 it had, and its enchantment stays 0.
                        return wand->charges == 1 + wandTable[WAND_SLOWNESS].range.low &&
                               wand->enchantment == 0;
                    }},
        enchantCase{
            "RechargingCharm", CHARM, CHARM_HEALTH,
            [](item *charm) {
                charm->enchantment = 1;
                charm->charges = 77;
            },
            [](const item *charm) { return charm->enchantment == 2 && charm->charges == 0; }},
        enchantCase{"CursedArmor", ARMOR, ARMOR_BANDED_MAIL,
                    [](item *armor) {
                        // One step up from -2 leaves the armor at -1, still negative, and yet the
                        // curse must go. The strength it asks for also drops by one from the
                        // table's value.
                        armor->enchantment = -2;
                        armor->flags |= ITEM_CURSED;
                    },
                    [](const item *armor) {
                        return armor->enchantment == -1 && !(armor->flags & ITEM_CURSED) &&
                               armor->requiredStrength ==
                                   armorTable[ARMOR_BANDED_MAIL].parameter - 1 &&
                               messageShown("a malevolent force leaves your banded mail.");
                    }},
        enchantCase{"ThrownWeapon", WEAPON, WEAPON_DART,
                    [](item *darts) {
                        // The stack's id must change, so that the enchanted darts no longer share
                        // 9 with plain ones from the same stack. A strength requirement already at
                        // 0 must stay there and not become -1.
                        darts->quantity = 5;
                        darts->stackId = 9;
                        darts->requiredStrength = 0;
                    },
                    [](const item *darts) {
                        return darts->enchantment == 1 && darts->stackId != 9 &&
                               darts->requiredStrength == 0 &&
                               messageShown("your darts gleam briefly in the darkness.");
                    }},
        enchantCase{
            "JavelinWithoutAStack", WEAPON, WEAPON_JAVELIN,
            [](item *javelin) { javelin->stackId = 0; },
            [](const item *javelin) { return javelin->enchantment == 1 && javelin->stackId != 0; }},
        enchantCase{"Specialist", RING, RING_STEALTH, [](item *ring) { ring->enchantment = 15; },
                    [](const item *ring) {
                        // The ring is in the pack but not worn, so its enchantment rises from 15
                        // to 16 without touching the player's stealth bonus. The worn case is the
                        // next test.
                        return ring->enchantment == 16 && tavrin.featStatus[5] &&
                               tavrin.stealthRingBonus == 0;
                    }}),
    [](const ::testing::TestParamInfo<enchantCase> &info) { return info.param.what; });

TEST_F(UseTest, AnEnchantedWornRingAddsToItsBonus) {
    item *ring = items.pack(RING, RING_STEALTH);
    ring->enchantment = 2;
    ring->flags |= ITEM_IDENTIFIED;
    ASSERT_TRUE(equipItem(ring, true, nullptr));
    // Read after equipping, so it already includes the ring's +2. The scroll must update the bonus
    // of a worn ring at once, without the ring being taken off and put on again.
    const int16_t before = tavrin.stealthRingBonus;
    item *scroll = items.pack(SCROLL, SCROLL_ENCHANTING);
    ASSERT_TRUE(use(scroll, {keyEvent(' '), keyEvent(ring->packLetter)}));
    EXPECT_EQ(tavrin.stealthRingBonus, before + 1);
}

TEST_F(UseTest, RechargingScrollAndCharmRestoreWhatTheyShould) {
    item *staff = items.pack(STAFF, STAFF_LIGHTNING);
    staff->enchantment = 3;
    item *wand = items.pack(WAND, WAND_SLOWNESS);
    wand->charges = 0;
    item *waiting = items.pack(CHARM, CHARM_HEALTH);
    waiting->enchantment = 1;
    waiting->charges = 50;

    readScroll(items.pack(SCROLL, SCROLL_RECHARGING));
    EXPECT_EQ(staff->charges, 3);
    EXPECT_EQ(wand->charges, 0) << "the scroll leaves wands alone";
    EXPECT_EQ(waiting->charges, 0);

    // Both are emptied again so that the charm starts from the same state as the scroll did. The
    // difference lies in the waiting charm: the scroll brings 50 down to 0, while the recharging
    // charm leaves it at 50. useCharm is called directly, so no turn lowers that 50.
    staff->charges = 0;
    waiting->charges = 50;
    item *charm = items.pack(CHARM, CHARM_RECHARGING);
    charm->enchantment = 1;
    useCharm(charm);
    EXPECT_EQ(staff->charges, 3);
    EXPECT_EQ(waiting->charges, 50) << "the charm recharges staffs alone";
    EXPECT_EQ(wand->charges, 0);
}

TEST_F(UseTest, AUsedWandCountsItsUse) {
    item *wand = items.pack(WAND, WAND_SLOWNESS);
    wand->charges = 2;
    // Three cells to the right of the player at (11, 12) and in the same row, so a bolt sent along
    // the row meets it.
    level.addMonster(14, 12);
    ASSERT_TRUE(use(wand, {keyEvent('l'), keyEvent('l'), keyEvent('l'), keyEvent(KEY_RETURN)}));
    EXPECT_EQ(wand->charges, 1);
    // A wand keeps its number of uses in auxValue, so one zap takes charges from 2 to 1 and raises
    // this count to 1.
    EXPECT_EQ(wand->auxValue, 1);
}

TEST_F(UseTest, SummoningWithWallsAllRoundDrawsNothing) {
    // The box's single floor cell is (31, 6), where the player is placed. With no free neighbour
    // there is nothing to roll for, so the reading must leave the random stream untouched.
    level.replaceMap(30, 5, {"WWW", "W.W", "WWW"}, 31, 6);
    item *scroll = items.pack(SCROLL, SCROLL_SUMMON_MONSTERS);
    EXPECT_EQ(drawsOf([&] { readScroll(scroll); }), 0u);
    EXPECT_EQ(newestMessage(),
              "the fabric of space boils violently around you, but nothing happens.");
}

// A free neighbour draws one percent roll a round; with no horde the 25 rounds all run.
TEST_F(UseTest, SummoningDrawsOnceARoundForEachFreeNeighbour) {
    bool sawNothing = false;
    for (uint64_t seed = 1; seed < 200 && !sawNothing; seed++) {
        // The map has two floor cells, (31, 6) for the player and (32, 6) as the one free
        // neighbour. It is laid anew for each seed, since an earlier reading may have put a
        // monster in that cell.
        level.replaceMap(30, 5, {"WWWW", "W..W", "WWWW"}, 31, 6);
        clearMessageArchive();
        seedRandomGenerator(seed);
        item *scroll = items.pack(SCROLL, SCROLL_SUMMON_MONSTERS);
        const uint32_t draws = drawsOf([&] { readScroll(scroll); });
        if (messageShown("the fabric of space boils violently around you, but nothing happens.")) {
            sawNothing = true;
            // One neighbour times 25 rounds makes 25 draws. The count is checked just for the seed
            // that summons nothing, because a reading that brings a monster does not run through
            // all the rounds in the same way.
            EXPECT_EQ(draws, 25u);
        }
    }
    // Without this the test would pass even if none of the seeds tried, 1 to 199, had led to the
    // outcome being counted.
    EXPECT_TRUE(sawNothing);
}

TEST_F(UseTest, AGuardianWithNowhereToStandDoesNotCome) {
    level.replaceMap(30, 5, {"WWW", "W.W", "WWW"}, 31, 6);
    item *charm = items.pack(CHARM, CHARM_GUARDIAN);
    charm->enchantment = 1;
    // With no cell to stand on, the call returns null, and the next check makes sure that a
    // creature made along the way was also taken off the monster list.
    EXPECT_EQ(summonGuardian(charm), nullptr);
    EXPECT_EQ(firstCreature(monsters), nullptr) << "no guardian is left on the list";
}

TEST_F(UseTest, AGuardianComesBesideThePlayerForItsLifespan) {
    item *charm = items.pack(CHARM, CHARM_GUARDIAN);
    charm->enchantment = 3;
    creature *guardian = summonGuardian(charm);
    ASSERT_NE(guardian, nullptr);
    EXPECT_EQ(distanceBetween(guardian->location.x, guardian->location.y, 11, 12), 1);
    // The creature's location and the flag on its cell have to agree, as other code finds monsters
    // through the map.
    EXPECT_TRUE(pmap[guardian->location.x][guardian->location.y].cellFlags & CELL_HAS_MONSTER);
    // The lifespan is computed from the enchantment as a fixed-point number, hence 3 * FIXED_ONE
    // for a charm of enchantment 3.
    EXPECT_EQ(guardian->status[STATUS_LIFESPAN], charmGuardianLifespan(3 * FIXED_ONE));
    EXPECT_EQ(guardian->ticksToNextTurn, guardian->typeData.attackTicks + 1);
    EXPECT_TRUE(guardian->bookkeepingFlags & MARK_BOUND_TO_LEADER);
    EXPECT_FALSE(guardian->bookkeepingFlags & MARK_JUST_SPAWNED);
}

TEST_F(UseTest, AMagicMappedCellRemembersItsLiquidWhenItLiesOnTop) {
    drawMap(40, 20, {"~"});
    magicMapCell(40, 20);
    EXPECT_TRUE(pmap[40][20].cellFlags & CELL_MAGIC_MAPPED);
    // The remembered tile comes from the liquid layer because the deep water lies on top of
    // whatever the dungeon layer holds. The neighbour at (41, 20) has no liquid drawn, so there
    // the dungeon layer's granite is remembered.
    EXPECT_EQ(pmap[40][20].memoryTerrain, pmap[40][20].terrainLayers[LAYER_LIQUID]);
    EXPECT_TRUE(pmap[40][20].memoryTerrainFlags & TERRAIN_DEEP_WATER);
    magicMapCell(41, 20);
    EXPECT_EQ(pmap[41][20].memoryTerrain, TILE_GRANITE);
}

TEST_F(UseTest, DetectMagicMarksTheMagicOnTheFloorAndSaysWhere) {
    item *armor = items.floor(ARMOR, ARMOR_LEATHER, 15, 12);
    // This +2 is what makes the leather armor magical. The scale mail keeps its plain state, so
    // its cell gets no mark, but the potion settles that it is ordinary and identifies it.
    armor->enchantment = 2;
    item *plain = items.floor(ARMOR, ARMOR_SCALE_MAIL, 16, 12);
    // The potion is the one item in the pack, and drinking it directly does not go through the
    // command. It is what the message means by magic in the pack, while the leather armor accounts
    // for the level.
    drinkPotion(items.pack(POTION, POTION_DETECT_MAGIC));
    EXPECT_TRUE(pmap[15][12].cellFlags & CELL_ITEM_DETECTED);
    EXPECT_FALSE(pmap[16][12].cellFlags & CELL_ITEM_DETECTED);
    EXPECT_TRUE(plain->flags & ITEM_IDENTIFIED) << "a plain armor is known for what it is";
    EXPECT_EQ(newestMessage(),
              "you can somehow feel the presence of magic on the level and in your pack.");
}

} // namespace
