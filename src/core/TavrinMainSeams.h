// What the game flow calls in modules still to come. Each is declared here as its module will
// declare it; TavrinMainSeams.cpp holds a placeholder for it. When the module lands, its
// declaration moves to the module's header and the placeholder is deleted. Those that other
// modules need too are in their seams headers (MonstersSeams.h, TimeSeams.h).
#pragma once

#include "Architect.h"
#include "Cells.h"
#include "Items.h"
#include "Light.h"
#include "Time.h"
#include "TimeSeams.h"
#include "Varnok.h"

// ---------------------------------------------------------------------------------------------
// Title menu, file dialogs, saving and loading, playback controls. Placeholders that say what
// they stand for and do the least that keeps the game flow sound.

// Runs the title screen until a request is set.
void titleMenu();
// The chosen file's name in path; false when nothing was chosen.
bool dialogChooseFile(char *path, const char *suffix, const char *prompt);
// Shows the message until it is acknowledged.
void dialogAlert(const char *message);
// Replays the opened saved game and makes it a live game; false if the player cancelled.
bool loadSavedGame();
void saveGameNoPrompt();
void saveRecordingNoPrompt(char *filePath);
// The paused state of a playback.
void pausePlayback();
void displayAnnotation();
void loadNextAnnotation();
// Tells the viewer that the replay left its recorded course and hands over control.
void declareOutOfSync();
