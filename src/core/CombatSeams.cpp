// Placeholders for what combat calls in modules still to come. Each does the least that keeps a
// fight sound and draws nothing; a placeholder goes away when the module that owns the routine
// lands.
#include "CombatSeams.h"

// ---------------------------------------------------------------------------------------------
// Runics

// Armor runics do not answer blows yet.
void applyArmorRunicEffect(char *message, creature *, int16_t *, bool) {
    message[0] = '\0';
}

// Weapon runics do not fire yet.
void magicWeaponHit(creature *, item *, bool) {}
