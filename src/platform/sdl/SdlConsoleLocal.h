// The graphical console's own records and functions: the atlas, its alignment table, the window
// and the event reader. Private to the console, its tests and the atlas tool.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "Varnok.h"

constexpr int ATLAS_COLUMNS = 16;
constexpr int ATLAS_ROWS = 24;
constexpr int ATLAS_CELL_COUNT = ATLAS_COLUMNS * ATLAS_ROWS; // 0..255 font, 256..383 tiles
constexpr int ATLAS_CELL_WIDTH = 128;
constexpr int ATLAS_CELL_HEIGHT = 232;
constexpr int ATLAS_WIDTH = ATLAS_COLUMNS * ATLAS_CELL_WIDTH; // 2048
constexpr int ATLAS_HEIGHT = ATLAS_ROWS * ATLAS_CELL_HEIGHT;  // 5568
constexpr int ATLAS_FIRST_TILE = 256;                         // atlas cell of glyph 130
constexpr int ALIGNMENT_SIZES = 64;                           // sizes 1..64 have entries
constexpr int ALIGNMENT_POINTS = 3;                           // left/top, right/bottom, middle
constexpr int ALIGNMENT_TABLE_BYTES = ATLAS_CELL_COUNT * 2 * ALIGNMENT_SIZES * ALIGNMENT_POINTS;
constexpr int MAX_ATLAS_TEXTURES = 4;
// Room for the data directory, the assets folder and a file name.
constexpr int ASSET_PATH_LENGTH = PATH_MAX_LENGTH + 40;

// The kinds of atlas cell, as letters of atlasCellFit.
enum atlasCellKinds : char {
    CELL_KIND_FIT = 'f',     // centred in the cell with its blank margins allowed to fall outside
    CELL_KIND_STRETCH = 's', // stretched to fill the cell, so that neighbours join up
    CELL_KIND_TEXT = 't',    // laid out on the text's x-height and baseline
    CELL_KIND_SYMBOL = '#',  // laid out like text, bent like a tile
};

// One cell of the window: colours 0..100, the atlas cell drawn, changed since the last draw.
struct tileCell {
    int16_t foreRed = 0;
    int16_t foreGreen = 0;
    int16_t foreBlue = 0;
    int16_t backRed = 0;
    int16_t backGreen = 0;
    int16_t backBlue = 0;
    int16_t atlasCell = 0;
    int16_t dirty = 0;
};

extern const char atlasCellFit[ATLAS_ROWS][ATLAS_COLUMNS + 1];

// The font cells of the characters that are not their own cell (every other character below 256
// is its own cell).
struct fontCellEntry {
    uint32_t codePoint;
    int cell;
};
constexpr int FONT_CELL_TABLE_SIZE = 21;
extern const fontCellEntry fontCellTable[FONT_CELL_TABLE_SIZE];

extern SDL_Surface *atlasSurface; // the atlas as 32-bit ARGB, kept for the whole run
extern bool atlasCellBlank[ATLAS_ROWS][ATLAS_COLUMNS];
extern uint8_t atlasCellMargin[ATLAS_ROWS][ATLAS_COLUMNS];
// Shifts of the control points in tenths of an output pixel, [row][column][axis][size - 1][point]
// (axis 0 horizontal, 1 vertical); the layout of "tiles.bin".
extern int8_t glyphAlignment[ATLAS_ROWS][ATLAS_COLUMNS][2][ALIGNMENT_SIZES][ALIGNMENT_POINTS];

extern tileCell windowCells[SCREEN_HEIGHT][SCREEN_WIDTH];
extern int cellPixelWidth; // the cell size the textures were made for; -1 before the first
extern int cellPixelHeight;
extern SDL_Texture *atlasTextures[MAX_ATLAS_TEXTURES];
extern int atlasTextureCount;
extern SDL_Window *gameWindow;
extern SDL_Renderer *gameRenderer;

// Failures of SDL and of the image loader end the program with the message of SDL's error.
[[noreturn]] void sdlFatalError(const char *file, int line);
[[noreturn]] void imageFatalError(const char *file, int line);
[[noreturn]] void imageFatalErrorWithText(const char *file, int line, const char *text);

// Atlas (SdlTiles.cpp).

// Loads the atlas, measures blank cells and margins, loads "tiles.bin" or regenerates it.
void initTiles();
// Frees the atlas and the textures; the next initTiles starts afresh.
void releaseTiles();
// Marks blank cells and measures the margins of fit cells of atlasSurface.
void measureAtlasCells();
// Renders one atlas cell at W x H pixels into target at (column x W, row x H); target may be
// null when only the measure is wanted. Returns the blur measure when measure is set, else 0.
double renderAtlasCell(SDL_Surface *target, int width, int height, int row, int column,
                       bool measure);
// Where the 128 columns of an atlas cell land in a glyph box gw pixels wide with ex pixels to
// spare, bent by the horizontal points a0, a1, a2 (in tenths of a pixel), inside width pixels.
void atlasColumnMap(int gw, int ex, int a0, int a1, int a2, int width, int *xmap);
// Where the 232 rows of an atlas cell of a kind land in a glyph box gh pixels high starting at
// row oy, bent by the vertical points b0, b1, b2.
void atlasRowMap(char kind, int gh, int oy, int b0, int b1, int b2, int *ymap);
// Reads "tiles.bin"; false (and the table zeroed) when it is missing or of the wrong size.
bool loadAlignmentTable(const char *path);
// Brings every alignment value into the range the search can produce, so that every sample of
// renderAtlasCell lands inside its cell.
void clampAlignmentTable();
// Writes "tiles.bin"; false when the file cannot be written.
bool saveAlignmentTable(const char *path);
// Renders the textures for the current cellPixelWidth x cellPixelHeight.
void buildAtlasTextures();
void destroyAtlasTextures();
// Path of a file under the data directory's assets folder, in a buffer of ASSET_PATH_LENGTH.
void assetPath(char *path, const char *fileName);

// The search that fills glyphAlignment (SdlTilesSearch.cpp). showProgress opens the small
// window that shows each cell as it is searched (and lets the player abort).
void searchGlyphAlignment(bool showProgress);
// The search for one cell, rows and columns of the atlas.
void searchCellAlignment(int row, int column);
// The blur measure the search takes for a cell with the table's current points at one size of
// one axis (the other axis at 64 pixels): renderAtlasCell's measure, computed the search's way.
double alignmentMeasure(int row, int column, int axis, int size);

// Window (SdlWindow.cpp).

// The cell size in renderer pixels, for the textures, of an output of width x height pixels.
void cellSizeForOutput(int outputWidth, int outputHeight, int *cw, int *ch);
// Stores one cell of the window and marks it dirty.
void updateTile(int row, int column, int atlasCell, int foreRed, int foreGreen, int foreBlue,
                int backRed, int backGreen, int backBlue);
// Draws the window from windowCells and presents it.
void updateScreen();
// Makes or resizes the window (a negative value asks for the default size), applies the
// full-screen setting, then redraws everything.
void resizeWindow(int width, int height);
// A new 32-bit ARGB picture of the renderer's output; null without one.
SDL_Surface *captureScreen();
// Destroys the renderer and the window.
void closeWindow();
// Marks every window cell dirty, so that the next draw paints it again.
void markAllTilesDirty();

// Console (SdlConsole.cpp).

// Starts SDL's video and the PNG loader; a failure ends the program.
void startSdlVideo();
// The atlas cell that shows a glyph in a graphics mode.
int atlasCellForGlyph(displayGlyph glyph, int mode);

// Events (SdlEvents.cpp).

// Takes SDL's events until one is produced for the game; false when none was.
bool pollSdlEvent(inputEvent *returnEvent, bool textInput);
void zoomIn();
void zoomOut();
// Forgets the pending event and the pointer cell.
void resetSdlConsoleState();
// Forgets the key map's pairs.
void clearKeyRemaps();
// The console's operations that live with the events.
bool sdlPauseForMilliseconds(int16_t milliseconds);
void sdlNextKeyOrMouseEvent(inputEvent *returnEvent, bool textInput, bool colorsDance);
void sdlRemapKey(const char *fromText, const char *toText);
