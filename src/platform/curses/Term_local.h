// The terminal layer's own state and its colour arithmetic, shared by its files and its tests.
#pragma once

#include <cstdint>
#include <string>

#include "Term.h"

// Colour modes of the terminal.
enum termColorModes : int {
    TERM_COLORS_16 = 0,  // the eight basic colours, bold for the bright half
    TERM_COLORS_256 = 1, // the 240 palette entries 16..255: the 6 x 6 x 6 cube and 24 greys
    TERM_COLORS_24 = 2,  // 24-bit colour
};

// A colour as the terminal shows it, in the colour mode's own terms: with 16 colours a palette
// index (foreground 0..15, background 0..7), with 256 colours a palette entry 16..255, with
// 24-bit colour 0xRRGGBB.
using termShade = int32_t;
// The foreground of a blank: a blank shows none, so any foreground in force will do.
constexpr termShade TERM_ANY_SHADE = -1;

struct labColor {
    float L = 0;
    float a = 0;
    float b = 0;
};

// One cell as the terminal is to show it (or shows it): a printable character and its colours.
// A character that would not show against its background is a blank. Two cells are the same
// when character and colours are; the rest tells how near the colours come to those asked for.
struct termCell {
    int32_t ch = ' ';
    termShade fore = TERM_ANY_SHADE;
    termShade back = 0;
    // Drawn cells: the colours asked for, and how far the shades above are from them (the
    // nearest the terminal can show). Shown cells: the colours of the shades they show.
    labColor foreLab;
    labColor backLab;
    float foreMiss = 0;
    float backMiss = 0;

    bool operator==(const termCell &other) const {
        return ch == other.ch && fore == other.fore && back == other.back;
    }
};

// A character whose colours are this close (CIE 1976 distance) cannot be told from its
// background: the 16-colour choice draws it in its background colour, and every mode shows it
// as a blank.
constexpr float TERM_INVISIBLE_CONTRAST = 4.6f;
// A colour shown no further than this (about one just noticeable difference, in the distance of
// termShadeDistance) beyond the nearest the terminal can show looks the same: with 256 colours
// and 24-bit colour a cell is not sent again, and a colour in force is used on, while it stays
// this close.
constexpr float TERM_UNSEEN_CHANGE = 2.3f;
// With 256 colours, a shade kept on (within TERM_UNSEEN_CHANGE of the miss) is also no further
// than this from the nearest palette entry, so that cells of one colour never show far-apart
// entries: a close neighbour of the nearest shade (such as the next step of the grey ramp) may
// stay, a different hue may not.
constexpr float TERM_KEPT_SHADE_REACH = 6.0f;

extern int is_xterm;
extern int colormode;
extern int termInitialized;
// The terminal's picture was lost (started, resized, or the minimum-size screen shown): the next
// flush sends every cell, and assumes nothing of the cursor or the colours in force.
extern int termResized;
// The terminal repeats the character before ESC [ n b n times.
extern int termRepeats;
// Erasing (ESC [ J) leaves the cells in the background in force.
extern int termClearsInBackground;
// A line feed moves the cursor down one row and leaves its column (the terminal's own down move,
// with no carriage return added on the way out).
extern int termLineFeedMovesDown;
// ESC M moves the cursor up one row and leaves its column.
extern int termReverseIndexMovesUp;
extern int bufferColumns;
extern int bufferRows;
// What the game drew, as the terminal is to show it, bufferColumns x bufferRows, row after row.
extern termCell *cell_buffer;
// What the terminal shows now, in the same layout.
extern termCell *shown_buffer;

// Whether the terminal database describes the terminal type.
bool termTypeIsKnown(const char *term);
// Whether the started terminal's database entry says that ESC [ n b repeats the character
// before it n times.
bool termDatabaseRepeats();
// Whether its entry says that ESC [ J erases to the end of the screen, leaving the erased cells in
// the background in force.
bool termDatabaseClearsInBackground();
// Whether its entry says that the terminal moves the cursor down one row on a line feed.
bool termDatabaseMovesDownByLineFeed();
// Whether its entry says that ESC M moves the cursor up one row.
bool termDatabaseMovesUpByReverseIndex();
// How far a shade that shows shown is from the colour wanted, as the colour mode chooses its
// shades: with 256 colours paletteDistance, else the CIE 1976 distance.
float termShadeDistance(labColor wanted, labColor shown);
// Replaces the cell buffers by ones of columns x rows blank cells.
void termAllocateCells(int columns, int rows);
// Frees the cell buffers.
void termReleaseCells();
// A cell as the terminal shows ch in fore on back in the current colour mode.
termCell termShownCell(int ch, termColor fore, termColor back);
// The bytes that bring the terminal from what it shows to what was drawn: the cells that differ,
// each colour only where it differs from the one in force, the cursor moved the shortest way.
// Afterwards the terminal is taken to show what was drawn, and termResized is clear.
std::string termFlushText();
// Curses is about to write (the minimum-size screen, the end): the colours are reset to the
// terminal's defaults and the cursor put where curses left it, at the top left; then the cursor,
// the colours in force and the picture are forgotten.
std::string termHandOverText();

// Teaches curses the key sequences of xterm, tmux, screen and rxvt that the terminal database
// may lack (Home and End in their several forms, the keypad, modified arrows).
void termTeachKeySequences();
// A key that termTeachKeySequences taught with a code of its own: the key it stands for and its
// modifiers. False for any other code.
bool termTaughtKey(int code, int *key, int *shift, int *ctrl);

// Colour arithmetic.

struct xyzColor {
    float X = 0;
    float Y = 0;
    float Z = 0;
};

// The choice of a 16-colour mode cell's colours.
struct basicColorPair {
    int fore = 0; // 0..15; 8..15 are shown as 0..7 in bold
    int back = 0; // 0..7
};

extern const termColor palette[16];
extern xyzColor whitePoint;
extern xyzColor ciePalette[16];
extern labColor labPalette[16];

xyzColor srgbToXyz(termColor in);
labColor xyzToLab(xyzColor in);
float labDistance(labColor a, labColor b);
// How far a 256-colour palette entry that shows shown is from the colour wanted (CIE 1994
// colour difference): the dark and muted colours of the game find dark greys rather than the
// palette's few saturated or much lighter ones.
float paletteDistance(labColor wanted, labColor shown);
float cubeRoot(float t);
// Computes whitePoint, ciePalette and labPalette.
void termComputePalette();
// The foreground and background among the palette that show fore on back best.
basicColorPair choose16ColorPair(termColor fore, termColor back);
// The nearest of the 256-colour palette's entries 16..255 (the cube at the levels terminals
// show, 0, 95, 135, 175, 215 and 255, and the greys 8, 18, ..., 238) by paletteDistance.
int rgbTo256Color(termColor in);
// The colour that a 256-colour palette entry 16..255 shows.
termColor color256(int entry);
// The L*a*b* values of a colour, and of a 256-colour palette entry 16..255.
labColor labOf(termColor c);
labColor labOf256(int entry);
