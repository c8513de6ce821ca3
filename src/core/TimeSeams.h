// What the turn engine calls in modules still to come. Each is declared here as its module will
// declare it; TimeSeams.cpp holds a placeholder for it. When the module lands, its declaration
// moves to the module's header and the placeholder is deleted.
#pragma once

#include "Recordings.h"
#include "TavrinMain.h"
#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Damage and death.

// One status tick of a monster.
void decrementMonsterStatus(creature *monst);
// True if the defender died. A negative damage heals.
bool inflictDamage(creature *attacker, creature *defender, int16_t damage, const color *flashColor,
                   bool ignoresProtectionShield);
void addPoison(creature *monst, int16_t totalDamage, int16_t concentrationDamage);
// The colour of a message about something that befell the creature.
const color *messageColorFromVictim(const creature *monst);

// ---------------------------------------------------------------------------------------------
// Arrivals from other depths.

// The arrival countdowns of creatures on their way to this depth; once per environment update.
void monstersApproachStairs();
// Moves the amulet's guardian one depth toward the player.
void updateIldrimWardenTracking();

// ---------------------------------------------------------------------------------------------
// Game flow and the interface.

// Ends the game: killedBy names the killer, or with useCustomPhrasing is the whole cause.
void gameOver(const char *killedBy, bool useCustomPhrasing);
// Shows the annotation due at this turn of a playback.
void displayAnnotation();
// The sentence that describes what lies at (x, y), possibly empty.
void describeLocation(char *buffer, int16_t x, int16_t y);
