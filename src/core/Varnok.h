// The records, constants, flag words and globals that every module of the game core shares.
//
// This is the one header that core modules include for shared state. It is split into parts
// that share its name (VarnokTerrain.h, VarnokMachines.h, VarnokColors.h, VarnokCreatures.h,
// VarnokItems.h, VarnokInterface.h); those are included from here only. Each module declares
// its own functions in a small header of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Dimensions

constexpr int MAP_WIDTH = 79;  // columns of the dungeon map
constexpr int MAP_HEIGHT = 29; // rows of the dungeon map
constexpr int SCREEN_WIDTH = 100;
constexpr int SCREEN_HEIGHT = 34;
constexpr int MAP_OFFSET_X = 21; // screen column of map column 0
constexpr int MAP_OFFSET_Y = 3;  // screen row of map row 0

constexpr int DEEPEST_LEVEL = 40;      // the portal's depth
constexpr int AMULET_LEVEL = 26;       // the depth that holds the amulet
constexpr int LEVEL_RECORD_COUNT = 41; // one record per depth, and one beyond the deepest
constexpr int PATH_MAX_LENGTH = 260;   // buffers for file names and paths, terminator included

constexpr const char *VARNOK_VERSION = "QZ 1.11.0";

// ---------------------------------------------------------------------------------------------
// Small shared types

// A map cell, x then y; (-1, -1) stands for no cell at all.
struct position {
    int16_t x = 0;
    int16_t y = 0;
};
constexpr bool operator==(position a, position b) {
    return a.x == b.x && a.y == b.y;
}
constexpr position NO_POSITION = {-1, -1};

// A map-sized array of signed 16-bit values, indexed [x][y]: 79 column pointers into one block.
using grid = int16_t **;

// A map-sized array of bytes, indexed [x][y]: masks, passability and zone maps.
using charGrid = char[MAP_WIDTH][MAP_HEIGHT];

// Signed fixed point with 16 fraction bits.
using fixedPoint = int64_t;
constexpr fixedPoint FIXED_ONE = 65536;

// The state of one random stream: four 32-bit words, a, b, c and d.
struct randomState {
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
};

enum randomStreams : int16_t {
    RNG_GAMEPLAY = 0, // every decision that changes the game
    RNG_DISPLAY = 1,  // what is only drawn or said
};

// A random quantity between low and high formed as the sum of `clumps` dice.
struct clumpedRange {
    int16_t low = 0;
    int16_t high = 0;
    int16_t clumps = 0;
};

// A colour in percentages with random parts resolved at draw time.
struct color {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
    int16_t redJitter = 0;
    int16_t greenJitter = 0;
    int16_t blueJitter = 0;
    int16_t sharedJitter = 0; // one random part added to all three channels
    bool dances = false;      // the random parts are re-rolled on screen
};

struct lightSource {
    const color *tint = nullptr;
    clumpedRange radiusRange;     // hundredths of a cell, drawn each time the light is painted
    int16_t fadePercent = 0;      // brightness at the edge, percent of the centre
    bool passesCreatures = false; // creatures do not stop the light
};

// A display glyph: a plain character below 128, a named symbol from 128 to 257.
using displayGlyph = uint32_t;

// One cell of a screen picture.
struct screenCell {
    displayGlyph glyph = ' ';
    int8_t foreRgb[3] = {0, 0, 0}; // red, green, blue, 0..100 once committed
    int8_t backRgb[3] = {0, 0, 0};
    uint8_t opacity = 0; // overlays only: 0 transparent, 100 opaque
};

using screenBuffer = screenCell[SCREEN_WIDTH][SCREEN_HEIGHT];

enum eventKind : int32_t {
    keyPressEvent = 0,
    leftButtonUpEvent = 1,
    leftButtonDownEvent = 2,
    rightButtonDownEvent = 3,
    rightButtonUpEvent = 4,
    pointerEnteredCellEvent = 5,
    randomCheckEvent = 6,
    savedGameLoadedMark = 7,
    endOfRecordingEvent = 8,
    invalidEvent = 9,
};

struct inputEvent {
    int32_t type = invalidEvent; // an eventKind
    int32_t data1 = 0;           // key code, or screen column of a mouse event
    int32_t data2 = 0;           // screen row of a mouse event
    bool ctrlHeld = false;
    bool shiftHeld = false;
};

enum keyCodes : int32_t {
    KEY_TAB = 9,
    KEY_RETURN = 10,
    KEY_ESCAPE = 27,
    KEY_DELETE = 127,
    ARROW_UP = 63232,
    ARROW_DOWN = 63233,
    ARROW_LEFT = 63234,
    ARROW_RIGHT = 63235,
};

enum displayModes : int {
    DISPLAY_TEXT = 0,
    DISPLAY_TILES = 1,
    DISPLAY_HYBRID = 2,
};

// Records owned by later parts of this header, or by modules, that are referred to by pointer.
struct creature;
struct item;
struct flare;

// ---------------------------------------------------------------------------------------------
// Directions and feats

constexpr int DIRECTION_COUNT = 8;
enum directions : int8_t {
    NO_DIRECTION = -1,
    UP = 0,
    DOWN = 1,
    LEFT = 2,
    RIGHT = 3,
    UPLEFT = 4,
    DOWNLEFT = 5,
    UPRIGHT = 6,
    DOWNRIGHT = 7,
};

// The eight neighbour offsets {dx, dy}, the four cardinal ones first; scans break ties in this
// order, so it is part of what a seed produces.
extern const int nbDirs[DIRECTION_COUNT][2];
// The same eight offsets in circular order around a cell.
extern const int cDirs[DIRECTION_COUNT][2];
// The opposite of each direction.
extern const int8_t oppositeDirection[DIRECTION_COUNT];

constexpr int FEAT_COUNT = 12;
struct feat {
    char name[100] = "";
    char description[200] = "";
    bool initialValue = false; // true: a conduct held from the start; false: an achievement
};
extern const feat featTable[FEAT_COUNT];

// ---------------------------------------------------------------------------------------------
// The parts of this header

#include "VarnokTerrain.h"

#include "VarnokColors.h"

#include "VarnokMachines.h"

#include "VarnokCreatures.h"

#include "VarnokItems.h"

#include "VarnokInterface.h"

#include "VarnokGame.h"
