// What the sidebar, the equipment and the item texts read from modules still to come: the
// strength and enchantment arithmetic of combat. Each is declared here as its module declares it;
// IODisplaySeams.cpp holds a placeholder for it. When the module lands, the placeholder is
// deleted and the callers include the module's own header instead.
#pragma once

#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Combat.

// What the player's strength does to an item that needs strength: a quarter per point above
// the requirement, minus two and a half per point below.
fixedPoint strengthModifier(const item *theItem);
// The item's enchantment, with the strength modifier for a weapon or armor, within -20 to 50.
fixedPoint netEnchant(const item *theItem);
