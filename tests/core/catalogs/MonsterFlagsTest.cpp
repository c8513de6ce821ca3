// The creature flag words, their description tables and the status slots against their given
// values.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Varnok.h"

namespace {

// One expected flag. A row pairs the program's own constant with a literal bit and text, so a
// constant that is renumbered disagrees with its row instead of taking the expectation along with
// it.
struct givenFlag {
    uint32_t value;
    // Must have exactly one bit set. The table index is derived from this literal and not from
    // value, so a wrong constant still has its description looked up in the intended slot.
    uint32_t bit;
    // Compared character for character, so escapes such as $HISHER stay unexpanded here. An empty
    // text has to meet an empty string in the table; a null pointer would not match it.
    const char *text; // empty: the bit has no description
};

// Checks each flag's bit and the description table entry for it, and that every entry of the
// table that no flag names is empty.
void expectFamily(const std::vector<givenFlag> &given, const flagDescriptionTexts &table,
                  const char *family) {
    // Remembers which slots a given flag has claimed, so the second loop can tell a bit that
    // belongs to no flag from a flag whose description is empty.
    bool described[FLAG_DESCRIPTION_COUNT] = {};
    for (const givenFlag &flag : given) {
        // The EXPECT macros record a failure and carry on, so one wrong constant does not hide the
        // rows after it.
        EXPECT_EQ(flag.value, flag.bit) << family << " " << flag.text;
        int index = 0;
        // Shifts until the set bit reaches position 0: 0x100 takes eight shifts and gives index 8.
        // A bit of zero would never become 1, so each row needs a nonzero bit. The index also has
        // to stay below FLAG_DESCRIPTION_COUNT, because it subscripts both table and described.
        while ((flag.bit >> index) != 1) {
            index++;
        }
        EXPECT_STREQ(table[index], flag.text) << family << " bit " << index;
        described[index] = true;
    }
    for (int i = 0; i < FLAG_DESCRIPTION_COUNT; i++) {
        // For the ability family, whose highest given bit is 17, this covers bit 18 onward. A text
        // added for a new flag fails here until the flag gets its row.
        if (!described[i]) {
            EXPECT_STREQ(table[i], "") << family << " bit " << i << " is no flag";
        }
    }
}

// Bits 0 to 30 are given without a gap. Flags with an empty text, such as BEHAVIOR_ALWAYS_AWARE,
// are listed too, so that their bit is checked as well.
TEST(MonsterFlagsTest, BehaviorFlagsHaveTheirBitsAndDescriptions) {
    // clang-format off
    expectFamily({
        {BEHAVIOR_INVISIBLE, 0x1, "is invisible"},
        {BEHAVIOR_INANIMATE, 0x2, "is an inanimate object"},
        {BEHAVIOR_CANNOT_MOVE, 0x4, "cannot move"},
        {BEHAVIOR_ALWAYS_CARRIES_ITEM, 0x8, ""},
        {BEHAVIOR_SOMETIMES_CARRIES_ITEM, 0x10, ""},
        {BEHAVIOR_ALWAYS_AWARE, 0x20, ""},
        {BEHAVIOR_FLEES_AT_LOW_HEALTH, 0x40, "flees at low health"},
        {BEHAVIOR_HITTABLE_IN_WALLS, 0x80, ""},
        {BEHAVIOR_CORRODES_WEAPONS, 0x100, "corrodes weapons when hit"},
        {BEHAVIOR_IMMUNE_TO_WEAPONS, 0x200, "is immune to weapon damage"},
        {BEHAVIOR_FLIES, 0x400, "flies"},
        {BEHAVIOR_MOVES_ERRATICALLY, 0x800, "moves erratically"},
        {BEHAVIOR_IMMUNE_TO_FIRE, 0x1000, "is immune to fire"},
        {BEHAVIOR_SLOW_CASTER, 0x2000, ""},
        {BEHAVIOR_CANNOT_BE_ENTANGLED, 0x4000, "cannot be entangled"},
        {BEHAVIOR_REFLECTS_SPELLS, 0x8000, "can reflect magic spells"},
        {BEHAVIOR_NEVER_SLEEPS, 0x10000, "never sleeps"},
        {BEHAVIOR_BURNS_UNCEASINGLY, 0x20000, "burns unceasingly"},
        {BEHAVIOR_INVULNERABLE, 0x40000, "is invulnerable"},
        {BEHAVIOR_AT_HOME_IN_WATER, 0x80000, "is at home in water"},
        {BEHAVIOR_LIQUID_ONLY, 0x100000, "cannot venture onto dry land"},
        {BEHAVIOR_SUBMERGES, 0x200000, "submerges"},
        {BEHAVIOR_KEEPS_DISTANCE, 0x400000, "keeps $HISHER distance"},
        {BEHAVIOR_STAYS_ON_LEVEL, 0x800000, ""},
        {BEHAVIOR_ANIMATED_BY_MAGIC, 0x1000000, "is animated purely by magic"},
        {BEHAVIOR_MALE, 0x2000000, ""},
        {BEHAVIOR_FEMALE, 0x4000000, ""},
        {BEHAVIOR_NOT_LISTED, 0x8000000, ""},
        {BEHAVIOR_MOVES_ONLY_WHEN_ACTIVATED, 0x10000000, "moves only when activated"},
        {BEHAVIOR_ALWAYS_USES_ABILITY, 0x20000000, ""},
        {BEHAVIOR_NOT_POLYMORPH_TARGET, 0x40000000, ""},
    }, monsterBehaviorFlagDescriptions, "behavior");
    // clang-format on
}

// Row order does not matter to expectFamily, since a row finds its slot from its bit. Moving a
// flag to another bit means changing the literal here and the place of its text in the table
// together.
TEST(MonsterFlagsTest, AbilityFlagsHaveTheirBitsAndDescriptions) {
    // clang-format off
    expectFamily({
        {ABILITY_HIT_HALLUCINATES, 0x1, "can induce hallucinations"},
        {ABILITY_HIT_STEALS, 0x2, "can steal items"},
        {ABILITY_HIT_BURNS, 0x4, "lights enemies on fire when $HESHE hits"},
        {ABILITY_POSSESSES_SUMMONS, 0x8, "can possess $HISHER summoned allies"},
        {ABILITY_HIT_CORRODES_ARMOR, 0x10, "corrodes armor when $HESHE hits"},
        {ABILITY_SUMMONS, 0x20, "can summon allies"},
        {ABILITY_SEIZES, 0x40, "immobilizes $HISHER prey"},
        {ABILITY_HIT_POISONS, 0x80, "injects poison when $HESHE hits"},
        {ABILITY_FEATURE_ON_DEATH, 0x100, ""},
        {ABILITY_SPLITS, 0x200, "divides in two when struck"},
        {ABILITY_DIES_ON_ATTACK, 0x400, "dies when $HESHE attacks"},
        {ABILITY_DRAINS_HEALTH, 0x800, "recovers health when $HESHE inflicts damage"},
        {ABILITY_HIT_WEAKENS, 0x1000, "saps strength when $HESHE inflicts damage"},
        {ABILITY_HITS_TWO_IN_LINE, 0x2000, "attacks up to two opponents in a line"},
        {ABILITY_HITS_ALL_ADJACENT, 0x4000, "attacks all adjacent opponents at once"},
        {ABILITY_WHIP, 0x8000, "attacks with a whip"},
        {ABILITY_HIT_KNOCKS_BACK, 0x10000, "pushes opponents backward when $HESHE hits"},
        {ABILITY_AVOIDS_CORRIDORS, 0x20000, "avoids attacking in corridors in a group"},
    }, monsterAbilityFlagDescriptions, "ability");
    // clang-format on
}

// Six of the 26 marks have a text. Giving one to another mark, say MARK_LEADER, fails until its
// row here says the same.
TEST(MonsterFlagsTest, BookkeepingMarksHaveTheirBitsAndDescriptions) {
    // clang-format off
    expectFamily({
        {MARK_WAS_VISIBLE, 0x1, ""},
        {MARK_TELEPATHIC_BOND, 0x2, "is telepathically bonded with you"},
        {MARK_IN_TRANSIT, 0x4, ""},
        {MARK_TAKES_UP_STAIRS, 0x8, ""},
        {MARK_TAKES_DOWN_STAIRS, 0x10, ""},
        {MARK_TAKES_PIT, 0x20, ""},
        {MARK_LEADER, 0x40, ""},
        {MARK_FOLLOWER, 0x80, ""},
        {MARK_CAPTIVE, 0x100, ""},
        {MARK_SEIZED, 0x200, "has been immobilized"},
        {MARK_SEIZING, 0x400, "is currently holding $HISHER prey immobile"},
        {MARK_SUBMERGED, 0x800, "is submerged"},
        {MARK_JUST_SPAWNED, 0x1000, ""},
        {MARK_WILL_FLASH, 0x2000, ""},
        {MARK_BOUND_TO_LEADER, 0x4000, "is anchored to reality by $HISHER summoner"},
        {MARK_SACRIFICE_TARGET, 0x8000, "is marked for demonic sacrifice"},
        {MARK_ABSORBING, 0x10000, ""},
        {MARK_DOES_NOT_FOLLOW, 0x20000, ""},
        {MARK_FALLING, 0x40000, ""},
        {MARK_DYING, 0x80000, ""},
        {MARK_LOST_SCENT, 0x100000, ""},
        {MARK_DORMANT, 0x200000, ""},
        {MARK_HAS_SOUL, 0x400000, ""},
        {MARK_SEEN_BEFORE_TRAVEL, 0x800000, ""},
        {MARK_REMOVED_SILENTLY, 0x1000000, ""},
        {MARK_DIED, 0x2000000, ""},
    }, monsterBookkeepingFlagDescriptions, "bookkeeping");
    // clang-format on
}

// Status slots are plain array indexes, not bits, so the order of the rows is itself part of the
// expectation: the row at position i has to name slot i.
TEST(MonsterFlagsTest, StatusSlotsHaveTheirNumbersAndSidebarNames) {
    struct {
        int slot;
        const char *sidebarName;
    } const given[] = {
        {STATUS_SEARCHING, "Searching"},
        {STATUS_DONNING_ARMOR, "Donning Armor"},
        {STATUS_WEAKENED, "Weakened: -"},
        {STATUS_TELEPATHIC, "Telepathic"},
        {STATUS_HALLUCINATING, "Hallucinating"},
        {STATUS_LEVITATING, "Levitating"},
        {STATUS_SLOWED, "Slowed"},
        {STATUS_HASTED, "Hasted"},
        {STATUS_CONFUSED, "Confused"},
        {STATUS_BURNING, "Burning"},
        {STATUS_PARALYZED, "Paralyzed"},
        {STATUS_POISONED, "Poisoned"},
        {STATUS_STUCK, "Stuck"},
        {STATUS_NAUSEOUS, "Nauseous"},
        {STATUS_DISCORDANT, "Discordant"},
        {STATUS_IMMUNE_TO_FIRE, "Immune to Fire"},
        {STATUS_BLAST_COOLDOWN, ""},
        {STATUS_NUTRITION, ""},
        {STATUS_ARRIVAL_DELAY, ""},
        {STATUS_PROVOKED, ""},
        {STATUS_FRIGHTENED, "Frightened"},
        {STATUS_ENTRANCED, "Entranced"},
        {STATUS_DARKENED, "Darkened"},
        {STATUS_LIFESPAN, "Lifespan"},
        {STATUS_SHIELDED, "Shielded"},
        {STATUS_INVISIBLE, "Invisible"},
        {STATUS_NOISY, ""},
    };
    // Stops the build when a status is added without a row, and keeps the loop below, which runs
    // to STATUS_COUNT, inside given.
    static_assert(sizeof(given) / sizeof(given[0]) == STATUS_COUNT);
    // The assertion above compares two counts that can grow together. This literal pins the number
    // itself, so a new slot also needs a change here.
    EXPECT_EQ(STATUS_COUNT, 27);
    for (int i = 0; i < STATUS_COUNT; i++) {
        // STATUS_WEAKENED is in the third row and so has to be 2; STATUS_NOISY, in the last, has
        // to be 26. Two swapped constants fail in both of their rows.
        EXPECT_EQ(given[i].slot, i);
        // Looked up by position and not through given[i].slot, so a wrong constant cannot shift
        // which name is compared.
        EXPECT_STREQ(statusSidebarNames[i], given[i].sidebarName) << "slot " << i;
    }
}

} // namespace
