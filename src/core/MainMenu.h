// The title screen with its flames and buttons, and the two small dialogs of the game flow: the
// file chooser and the alert.
#pragma once

#include "Platform.h"
#include "Varnok.h"

// The flame field is the screen and two rows below it, which are never drawn.
constexpr int FLAME_COLUMNS = SCREEN_WIDTH;
constexpr int FLAME_ROWS = SCREEN_HEIGHT + 2;
// The jitter states of the flames' colour sources: the bottom row's 100 and the title's cells
// together never exceed this.
constexpr int COLOR_SOURCE_COUNT = 1136;

// Intensity in tenths of a colour unit: red, green, blue.
using flameCell = int16_t[3];
// One source's jitter state, each 0 to 1000: shared, red, green and blue.
using colorSourceState = int16_t[4];

struct menuFlames {
    flameCell flames[FLAME_COLUMNS][FLAME_ROWS];
    const color *colors[FLAME_COLUMNS][FLAME_ROWS]; // the source that feeds a cell, or none
    colorSourceState colorSources[COLOR_SOURCE_COUNT];
    color colorStorage[FLAME_COLUMNS];         // the bottom row's source colours
    uint8_t mask[SCREEN_WIDTH][SCREEN_HEIGHT]; // 100 on a title cell; darkening next to it
};

// The title lettering: 19 lines of 74 characters placed from column 9, row 6; every character
// but a space is a title cell.
constexpr int TITLE_LINES = 19;
constexpr int TITLE_LINE_LENGTH = 74;
constexpr int TITLE_COLUMN = 9;
constexpr int TITLE_ROW = 6;
extern const char titleLettering[TITLE_LINES][TITLE_LINE_LENGTH + 1];

// Runs the title screen until tavrin.requestedGame is set.
void titleMenu();
// Fills the arrays (with the title's cells when includeTitle) and runs 100 animation steps.
// Draws 4,544 values from the selected stream, then those of the steps.
void initializeMenuFlames(bool includeTitle, const color *colors[FLAME_COLUMNS][FLAME_ROWS],
                          color colorStorage[FLAME_COLUMNS],
                          colorSourceState colorSources[COLOR_SOURCE_COUNT],
                          flameCell flames[FLAME_COLUMNS][FLAME_ROWS],
                          uint8_t mask[SCREEN_WIDTH][SCREEN_HEIGHT]);
// One animation step: flames rise a row, spread sideways, fade, and the sources feed them, four
// draws per source cell.
void updateMenuFlames(const color *colors[FLAME_COLUMNS][FLAME_ROWS],
                      colorSourceState colorSources[COLOR_SOURCE_COUNT],
                      flameCell flames[FLAME_COLUMNS][FLAME_ROWS]);
// Draws the whole screen from the flames, the title in black and the version text at the bottom
// right.
void drawMenuFlames(flameCell flames[FLAME_COLUMNS][FLAME_ROWS],
                    uint8_t mask[SCREEN_WIDTH][SCREEN_HEIGHT]);
// Gives the cells beside the title their darkening: 35, 50 or 60 percent for two, three or four
// title cells among their four neighbours.
void antiAlias(uint8_t mask[SCREEN_WIDTH][SCREEN_HEIGHT]);

// Lists the regular files of the working directory whose names end in suffix, newest first, 26
// to a page; true with the chosen name in path (PATH_MAX_LENGTH), false when nothing was chosen.
// The file the running game is written to is never offered.
bool dialogChooseFile(char *path, const char *suffix, const char *prompt);
// Negative when a is the newer file.
int fileEntryCompareDates(const fileEntry *a, const fileEntry *b);
// Shows the message in a box until return, space or a click on its button.
void dialogAlert(const char *message);
