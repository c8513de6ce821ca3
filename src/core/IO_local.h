// What the files of the interface module share among themselves and with their tests alone.
#pragma once

#include <cstring>

#include "Math.h"
#include "Varnok.h"

// The draws of randomizeColor(percent) on the fore and then the back colour, each multiplied as
// applyColorMultiplier multiplies it, leaving the colours as they are: the same steps of the
// selected stream, counted alike.
void skipLitRandomization(const color *fore, const color *back, const color *multiplier,
                          int16_t percent);
// The step limits of skipLitRandomization's draws on a pair of colours under a cell's light (the
// multiplier colorMultiplierFromDungeonLight makes of it), kept with all they are worked out from.
// The record as made holds colours and light of 0, which make no draw at any percent.
struct keptLitRandomization {
    uint64_t inputs[3] = {}; // as litRandomizationInputs makes them
    int count = 0;
    uint32_t limits[6] = {};
};

// Three channels (red, green, blue) in the low 48 bits of a word.
inline uint64_t channelWord(const int16_t channels[3]) {
    uint32_t low;
    uint16_t high;
    memcpy(&low, channels, sizeof low);
    memcpy(&high, channels + 2, sizeof high);
    return (uint64_t)high << 32 | low;
}

// The inputs of a kept record in three words: the fore colour's channels with the percent above
// them, the back colour's and the light's.
inline void litRandomizationInputs(const color *fore, const color *back, const int16_t light[3],
                                   int16_t percent, uint64_t inputs[3]) {
    inputs[0] = channelWord(&fore->red) | (uint64_t)(uint16_t)percent << 48;
    inputs[1] = channelWord(&back->red);
    inputs[2] = channelWord(light);
}

// Works the record out again for its inputs, given as litRandomizationInputs makes them.
void workOutLitRandomization(keptLitRandomization *kept, const color *fore, const color *back,
                             const int16_t light[3], int16_t percent, const uint64_t inputs[3]);

// The record brought up to date for the colours under the light: worked out again when any of
// its inputs differs. skipDraws of its limits makes skipLitRandomization's draws.
inline const keptLitRandomization &litRandomizationKept(keptLitRandomization *kept,
                                                        const color *fore, const color *back,
                                                        const int16_t light[3], int16_t percent) {
    uint64_t inputs[3];
    litRandomizationInputs(fore, back, light, percent, inputs);
    if (((inputs[0] ^ kept->inputs[0]) | (inputs[1] ^ kept->inputs[1]) |
         (inputs[2] ^ kept->inputs[2])) != 0) [[unlikely]] {
        workOutLitRandomization(kept, fore, back, light, percent, inputs);
    }
    return *kept;
}
