// Putting on a weapon or armour without a word, for the starting pack.
#pragma once

#include "Varnok.h"

// Wields a weapon or wears an armour as equipping by force does: into its slot at once, marked
// equipped, with no message, no donning delay and nothing to take off first. Any other item is
// left alone. The caller recalculates the equipment bonuses afterwards.
void equipItemQuietly(item *theItem);
