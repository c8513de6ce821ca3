// The platform layer that both programs share: the console driver table and its wrappers, the
// glyph table, high scores, the key map and the directory listing. The game core reaches a
// front end only through what this header declares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "Varnok.h"

// The front end's table of operations. The first six are present in every console; the last
// three may be empty.
struct consoleDriver {
    // Sets up the window or terminal, runs the top-level loop, tears down.
    void (*runGame)() = nullptr;
    // Shows what was drawn and waits about ms milliseconds; true when input is waiting.
    bool (*pauseForMilliseconds)(int16_t ms) = nullptr;
    // Waits for the next key or mouse event. textInput: the player is typing text (no key
    // remapping, no zoom keys); colorsDance: animate dancing colours while waiting.
    void (*nextKeyOrMouseEvent)(inputEvent *returnEvent, bool textInput,
                                bool colorsDance) = nullptr;
    // Draws one screen cell; colours are 0..100.
    void (*plotChar)(displayGlyph glyph, int x, int y, int foreRed, int foreGreen, int foreBlue,
                     int backRed, int backGreen, int backBlue) = nullptr;
    // Registers one key translation from the key map file.
    void (*remapKey)(const char *fromText, const char *toText) = nullptr;
    // Whether a modifier is held now: 0 shift, 1 control.
    bool (*modifierKeyDown)(int which) = nullptr;
    // Tells the host of a game event; may be empty.
    void (*notifyEvent)(int16_t eventId, int32_t data1, int32_t data2, const char *text1,
                        const char *text2) = nullptr;
    // Saves a picture of the screen; true if saved. May be empty.
    bool (*takeScreenshot)() = nullptr;
    // Switches the display mode and redraws; returns the mode now in force. May be empty.
    int (*setGraphicsMode)(int mode) = nullptr;
};

extern consoleDriver currentConsole;
extern int graphicsMode; // a displayModes value, the mode in force
extern bool hasGraphics; // the console can change the graphics mode
extern char dataDirectory[PATH_MAX_LENGTH];
extern bool isCsvFormat;

// Wrappers through which the core reaches the console.
void plotChar(displayGlyph glyph, int16_t x, int16_t y, int16_t foreRed, int16_t foreGreen,
              int16_t foreBlue, int16_t backRed, int16_t backGreen, int16_t backBlue);
bool pauseForMilliseconds(int16_t milliseconds);
void nextKeyOrMouseEvent(inputEvent *returnEvent, bool textInput, bool colorsDance);
bool shiftKeyIsDown();
bool controlKeyIsDown();
void notifyEvent(int16_t eventId, int32_t data1, int32_t data2, const char *text1,
                 const char *text2);
bool takeScreenshot();
int setGraphicsMode(int mode);
bool isApplicationActive();
void pausingTimerStartsNow();
void initializeLaunchArguments(int32_t *request, char *path, uint64_t *seed);

// The character of a display glyph as a Unicode code point; 63 ('?') for a value with none.
uint32_t glyphToUnicode(displayGlyph glyph);
// False for the glyphs of items, creatures and two small terrain features.
bool isEnvironmentGlyph(displayGlyph glyph);

// High scores.

constexpr int HIGH_SCORE_COUNT = 30;

struct highScoreEntry {
    int32_t score = 0;
    char date[100] = "";
    char description[80] = "";
};

bool saveHighScore(highScoreEntry theEntry);
int getHighScoresList(highScoreEntry returnList[HIGH_SCORE_COUNT]);
void dumpScores();

// Key map.

void loadKeymap();

// Diagnostics (Diagnostics.cpp).

// Writes a diagnostic text (printf format) to the stream, standard output or standard error. While
// diagnostics are held, the text is kept and written, in order, when they are released.
void printDiagnostic(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
// A console that draws on the terminal's own screen holds diagnostics while it owns the screen
// and releases them once it has given the screen back; a program that exits meanwhile still
// writes them as it ends.
void holdDiagnostics();
void releaseDiagnostics();

// Directory listing.

struct fileEntry {
    char *path = nullptr;
    struct tm date = {};
};

// The files of the working directory with their modification times; the caller frees the
// returned array and *namesBlock with free(). Returns null with count 0 when the directory
// cannot be read.
fileEntry *listFiles(int16_t *count, char **namesBlock);
