// The arithmetic of a mutation on a creature's own copy of its kind.
#pragma once

#include "Varnok.h"

// Applies mutation m to kind: adds its flags, scales maximum health, move and attack time,
// defence and the damage bounds by its factors (percent, truncating) and replaces the feature
// chance and feature where m gives them. A damage bound above 0 stays at least 1, and the upper
// bound at least 2 when the kind then injects poison; a bound of 0 stays 0. Current health is
// the caller's.
void applyMutation(monsterKind *kind, const mutation *m);
