// Messages, buttons, the screen picture and the other records of the interface. Part of
// Varnok.h; include that instead.
#pragma once

// ---------------------------------------------------------------------------------------------
// The screen

// The screen as drawn so far; commitDraws sends what changed to the console. Every cell carries
// opacity 100, so a copy of it laid back with overlayDisplayBuffer restores it exactly. A write of
// a cell's glyph or colours outside the drawing routines is noted with noteScreenCellWritten.
extern screenBuffer displayBuffer;

// Screen rows of the interface regions.
constexpr int MESSAGE_LINES = 3;     // rows 0 to 2, the newest on row 2
constexpr int FLAVOR_TEXT_ROW = 32;  // the description line under the map
constexpr int BUTTON_BAR_ROW = 33;   // the bottom button row
constexpr int SIDEBAR_WIDTH = 20;    // columns 0 to 19
constexpr int HIGHEST_GLYPH = 257;   // display glyphs run from 0 to this
constexpr int TEXT_ROW_LENGTH = 200; // a message line or a shaped line of text, terminator in

// Per map cell, the fixed random values 0 to 1000 of its terrain colours: fore red, green, blue;
// back red, green, blue; fore shared; back shared. Drawn on the display stream when a game
// starts.
constexpr int TERRAIN_RANDOM_VALUE_COUNT = 8;
extern int16_t terrainRandomValues[MAP_WIDTH][MAP_HEIGHT][TERRAIN_RANDOM_VALUE_COUNT];

// ---------------------------------------------------------------------------------------------
// Colour escapes

// Inside any text, this byte and three more (25 + red, green, blue, each 0 to 100) switch the
// colour of what follows. Escapes take no room on screen.
constexpr char COLOR_ESCAPE = 25;
constexpr int COLOR_ESCAPE_LENGTH = 4;
constexpr int COLOR_VALUE_INTERCEPT = 25;

// ---------------------------------------------------------------------------------------------
// Messages

// Message flags (the `flags` of message, temporaryMessage and an archived message).
enum messageFlagBits : uint32_t {
    MSG_ACKNOWLEDGE = 0x1,     // refresh the sidebar first; after showing, "--MORE--" and a wait
    MSG_REFRESH_SIDEBAR = 0x2, // refresh the sidebar first
    MSG_COMBINE = 0x4,         // folds into the other foldable messages of its turn
};

constexpr int MESSAGE_ARCHIVE_ENTRIES = 1360;
constexpr int MESSAGE_ARCHIVE_VIEW_LINES = SCREEN_HEIGHT; // the tallest archive view
constexpr int MESSAGE_ARCHIVE_LINES = MESSAGE_ARCHIVE_VIEW_LINES * 10;
constexpr int MAX_FOLDED_MESSAGE_LENGTH = 2000; // a run of folded messages, terminator in
constexpr int MESSAGE_REPEAT_LIMIT = 100;       // a count that stops growing: "(many)"

// One posted message, counted when it is posted again.
struct archivedMessage {
    char text[TEXT_ROW_LENGTH] = ""; // with its colour escapes
    uint8_t count = 0;               // 1 to 100: how often it was posted
    uint32_t turn = 0;               // playerTurnCount when last posted
    uint32_t flags = 0;              // messageFlagBits
};

// The last 1,360 messages, used as a ring; the newest is at messageArchivePosition - 1. An entry
// with an empty text is empty: folding and the message lines stop at it.
extern archivedMessage messageArchive[MESSAGE_ARCHIVE_ENTRIES];
extern int16_t messageArchivePosition; // the slot written next
// The three message lines; index 0 is the newest, shown on row 2.
extern char displayedMessage[MESSAGE_LINES][TEXT_ROW_LENGTH];
// How many displayed lines, from the newest, belong to the current turn and are shown bright.
extern int16_t messagesUnconfirmed;
// Combat messages collected during a turn, one line each, each opening with a colour escape;
// they become foldable messages before the next message is posted.
extern char combatText[TEXT_ROW_LENGTH];

// ---------------------------------------------------------------------------------------------
// Buttons

// Button flags (a button's `flags`).
enum buttonFlagBits : uint32_t {
    BUTTON_DRAWN = 0x1,       // drawn at all
    BUTTON_ENABLED = 0x2,     // reacts to the mouse; full-colour text
    BUTTON_GRADIENT = 0x4,    // background shaded from the ends to the middle
    BUTTON_HOVER_TINT = 0x8,  // hovering tints text and background
    BUTTON_TALL_CLICK = 0x10, // the rows just above and below count for the mouse
    BUTTON_KEY_FLASH = 0x20,  // shown pressed for a moment when its hotkey is typed
};

// How a button is drawn.
enum buttonLook : int16_t {
    BUTTON_STATE_NORMAL = 0,
    BUTTON_STATE_HOVER = 1,
    BUTTON_STATE_PRESSED = 2,
};

constexpr int BUTTON_TEXT_LENGTH = 300;
constexpr int BUTTON_HOTKEY_COUNT = 10;
constexpr int BUTTON_SYMBOL_COUNT = 100;
constexpr int MAX_BUTTON_COUNT = 50;

// One clickable element of the interface.
struct button {
    char text[BUTTON_TEXT_LENGTH] = "";        // label; escapes allowed; '*' takes the next symbol
    int16_t x = 0;                             // screen column of the label's first character
    int16_t y = 0;                             // screen row
    int32_t hotkeys[BUTTON_HOTKEY_COUNT] = {}; // key codes that choose it; ends at the first 0
    color buttonColor;                         // background
    int16_t opacity = 0;                       // 0 to 100
    int32_t symbols[BUTTON_SYMBOL_COUNT] = {}; // glyphs for the '*'s in order; 0 keeps the '*'
    uint32_t flags = 0;                        // buttonFlagBits
};

// A group of buttons that follows the mouse and the keyboard and reports the button chosen.
struct buttonState {
    int16_t focused = -1;   // the button under the pointer
    int16_t depressed = -1; // the button pressed and not yet released
    int16_t chosen = -1;    // the last button chosen
    int16_t count = 0;
    button buttons[MAX_BUTTON_COUNT]; // copies
    int16_t winX = 0;                 // the window the group belongs to: a release outside it
    int16_t winY = 0;                 // with nothing pressed cancels
    int16_t winWidth = 0;
    int16_t winHeight = 0;
    screenBuffer drawingBuffer; // the buttons as they look now
    screenBuffer restoreBuffer; // the screen under the buttons, opaque where they are drawn
};
