// What the combat files share among themselves: the rows of the feats that fights make and break,
// the abilities of special hits, and the choice of an attack verb.
#pragma once

#include "Varnok.h"

// Rows of featTable.
enum combatFeats : int {
    FEAT_PURE_MAGE = 0,
    FEAT_PACIFIST = 2,
    FEAT_INDOMITABLE = 7,
    FEAT_DRAGONSLAYER = 9,
    FEAT_PALADIN = 10,
};

// The abilities whose hits do more than their damage.
constexpr uint32_t SPECIAL_HIT_ABILITIES =
    ABILITY_HIT_HALLUCINATES | ABILITY_HIT_STEALS | ABILITY_HIT_BURNS | ABILITY_HIT_CORRODES_ARMOR |
    ABILITY_HIT_POISONS | ABILITY_DRAINS_HEALTH | ABILITY_HIT_WEAKENS | ABILITY_HIT_KNOCKS_BACK;

// Which of a kind's verbCount attack verbs (1 to 5) a hit at the percentile of the damage range
// takes: the range is cut into equal steps, and the percentile clamped into them.
int16_t attackVerbIndex(int16_t verbCount, int16_t hitPercentile);
