// What the turn engine calls in modules still to come. Each is declared here as its module will
// declare it; TimeSeams.cpp holds a placeholder for it. When the module lands, its declaration
// moves to the module's header and the placeholder is deleted.
#pragma once

#include "Recordings.h"
#include "TavrinMain.h"
#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Game flow and the interface.

// Ends the game: killedBy names the killer, or with useCustomPhrasing is the whole cause.
void gameOver(const char *killedBy, bool useCustomPhrasing);
// Shows the annotation due at this turn of a playback.
void displayAnnotation();
