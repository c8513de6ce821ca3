// What the files of the interface module share among themselves and with their tests alone.
#pragma once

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
    int16_t inputs[10] = {}; // the fore and back colours' channels, the light's, the percent
    int count = 0;
    uint32_t limits[6] = {};
};
// skipLitRandomization of the colours under the light through the record, which is worked out
// again when any of its inputs differs.
void skipLitRandomizationKept(keptLitRandomization *kept, const color *fore, const color *back,
                              const int16_t light[3], int16_t percent);
