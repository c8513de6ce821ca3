// The terminal layer's own state and its colour arithmetic, shared by its files and its tests.
#pragma once

#include <cstdint>
#include <string>

#include "Term.h"

// Colour modes of the terminal.
enum termColorModes : int {
    TERM_COLORS_16 = 0,  // the eight curses colours, bold for the bright half
    TERM_COLORS_256 = 1, // the 6 x 6 x 6 cube through 240 reassigned colour pairs
    TERM_COLORS_24 = 2,  // 24-bit colour by escape sequences; curses' own screen is unused
};

// One cell of the buffer. In 24-bit mode the components are 0..255 and the indices 0; in
// 256-colour mode they are cube levels 0..5 and the indices cube colour numbers; in 16-colour
// mode the indices are the chosen palette colours (foreground 0..15, background 0..7).
struct termCell {
    int32_t ch = 0;
    int32_t mark = 0; // 24-bit mode: changed since the last flush; 256 colours: the pair
    int32_t foreRed = 0;
    int32_t foreGreen = 0;
    int32_t foreBlue = 0;
    int32_t foreIndex = 0;
    int32_t backRed = 0;
    int32_t backGreen = 0;
    int32_t backBlue = 0;
    int32_t backIndex = 0;
};

// A curses colour pair of 256-colour mode, linked into the free or the used list.
struct colorPair {
    int32_t foreRed = 0;
    int32_t foreGreen = 0;
    int32_t foreBlue = 0;
    int32_t foreIndex = 0;
    int32_t backRed = 0;
    int32_t backGreen = 0;
    int32_t backBlue = 0;
    int32_t backIndex = 0;
    int32_t useCount = 0;
    int32_t next = 0; // the next entry of its list; 0 ends the list
};

constexpr int COLOR_PAIR_ENTRIES = 256;
constexpr int FIRST_CUBE_PAIR = 16;  // pairs 16..255 are handed out; 0 and 1 head the lists
constexpr int BASIC_PAIR_COUNT = 64; // pair 1 + 8 b + f: foreground f on background b

extern int is_xterm;
extern int colormode;
extern int termInitialized;
extern int termResized;
extern int bufferColumns;
extern int bufferRows;
extern termCell *cell_buffer;
extern colorPair prs[COLOR_PAIR_ENTRIES];

// Whether the terminal database describes the terminal type.
bool termTypeIsKnown(const char *term);
// Replaces the cell buffer by one of columns x rows blank cells.
void termAllocateCells(int columns, int rows);
// Frees the cell buffer.
void termReleaseCells();
// The escape sequences that one 24-bit flush sends, ending with an attribute reset when anything
// was sent; clears the cells' change marks and termResized.
std::string termTrueColorFlushText();
// Gives every cell of the buffer a colour pair of 256-colour mode (its mark), filling the used
// list with the pairs to define.
void termAssignColorPairs();

// Colour arithmetic.

struct cubeColor {
    int red = 0; // levels 0..5
    int green = 0;
    int blue = 0;
    int index = 16; // 16 + 36 red + 6 green + blue
};

struct xyzColor {
    float X = 0;
    float Y = 0;
    float Z = 0;
};

struct labColor {
    float L = 0;
    float a = 0;
    float b = 0;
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

void rgbToCubeColor(termColor in, cubeColor *out);
xyzColor srgbToXyz(termColor in);
labColor xyzToLab(xyzColor in);
float labDistance(labColor a, labColor b);
float cubeRoot(float t);
// Computes whitePoint, ciePalette and labPalette.
void termComputePalette();
// The foreground and background among the palette that show fore on back best.
basicColorPair choose16ColorPair(termColor fore, termColor back);
