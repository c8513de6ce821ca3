// What the combat files share among themselves: the rows of the feats that fights make and break.
#pragma once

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
