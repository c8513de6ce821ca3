// The description tables of the creature flag words and the sidebar names of the status slots.
#include "Varnok.h"

namespace {

struct flagDescriptionTable {
    flagDescriptionTexts texts = {};
};

// Called only when a flag list is malformed; being no constant expression, it stops the
// compilation of the table that reached it.
void malformedFlagList() {}

struct flagListEntry {
    uint32_t bit;
    const char *text;
};

// Places each entry's text at the index of its bit. Every bit must be a single one, appear
// once, and the list must fill the low bits without a gap; every text must fit its entry.
template <size_t N>
constexpr flagDescriptionTable describeFlags(const flagListEntry (&entries)[N]) {
    static_assert(N <= FLAG_DESCRIPTION_COUNT);
    flagDescriptionTable table;
    uint32_t seen = 0;
    for (const flagListEntry &entry : entries) {
        if (entry.bit == 0 || (entry.bit & (entry.bit - 1)) != 0 || (seen & entry.bit) != 0) {
            malformedFlagList();
        }
        seen |= entry.bit;
        int index = 0;
        while ((entry.bit >> index) != 1) {
            index++;
        }
        int length = 0;
        while (entry.text[length] != '\0') {
            if (length + 1 >= FLAG_DESCRIPTION_LENGTH) {
                malformedFlagList();
            }
            table.texts[index][length] = entry.text[length];
            length++;
        }
    }
    const uint32_t contiguous = N == 32 ? 0xFFFFFFFFu : (1u << N) - 1;
    if (seen != contiguous) {
        malformedFlagList();
    }
    return table;
}

#define EXPAND_FLAG_ENTRY(name, bit, text) {name, text},

constexpr flagListEntry behaviorEntries[] = {MONSTER_BEHAVIOR_FLAGS(EXPAND_FLAG_ENTRY)};
constexpr flagListEntry abilityEntries[] = {MONSTER_ABILITY_FLAGS(EXPAND_FLAG_ENTRY)};
constexpr flagListEntry bookkeepingEntries[] = {MONSTER_BOOKKEEPING_FLAGS(EXPAND_FLAG_ENTRY)};

#undef EXPAND_FLAG_ENTRY

constexpr flagDescriptionTable behaviorTable = describeFlags(behaviorEntries);
constexpr flagDescriptionTable abilityTable = describeFlags(abilityEntries);
constexpr flagDescriptionTable bookkeepingTable = describeFlags(bookkeepingEntries);

} // namespace

const flagDescriptionTexts &monsterBehaviorFlagDescriptions = behaviorTable.texts;
const flagDescriptionTexts &monsterAbilityFlagDescriptions = abilityTable.texts;
const flagDescriptionTexts &monsterBookkeepingFlagDescriptions = bookkeepingTable.texts;

#define EXPAND_STATUS_NAME(name, sidebarName) sidebarName,
const char *const statusSidebarNames[STATUS_COUNT] = {CREATURE_STATUS_SLOTS(EXPAND_STATUS_NAME)};
#undef EXPAND_STATUS_NAME

// The record keeps one visited mark per possible waypoint of a level.
static_assert(sizeof(creature{}.waypointsVisited) == MAX_WAYPOINT_COUNT);
